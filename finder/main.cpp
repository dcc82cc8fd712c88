// korafind: searches a help database from the command line.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "finder/korafind.h"
#include "platform/program_options.h"
#include "platform/terminal/terminal_settings.h"

namespace {

// UTF-8 or ASCII, and NO_COLOR, by the terminal backend's own rules, so
// that korafind and the viewer draw the PC's characters alike.
finder::Environment Read_Environment() {
    const pc::terminal::Settings settings =
        pc::terminal::Read_Settings([](const char* name) { return std::getenv(name); }, pc::terminal::Locale_Codeset());
    const char* search_path = std::getenv("KORAPATH");
    return {::isatty(STDOUT_FILENO) == 1, !settings.ascii, settings.monochrome, search_path ? search_path : ""};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const finder::Parsed_Command_Line command = finder::Parse_Command_Line(arguments);
    if (command.error.empty() && command.options.version) return pc::Print_Version("korafind");
    return finder::Run_Find(command, STDOUT_FILENO, STDERR_FILENO, Read_Environment());
}
