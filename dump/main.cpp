// koradump: prints every record of a help database's index as plain text.
#include <unistd.h>

#include <cstdio>
#include "dump/index_dump.h"

#include "platform/program.h"
#include "platform/program_options.h"

namespace {

// Joined by the compiler into one string, so each piece that ends a line of the text carries its
// own \n; the lines end in LF here, unlike the CR LF of the records themselves.
constexpr const char* Help_Text =
    "Usage: koradump NAME\n"
    "Prints every record of the help database index NAME.NDX as plain text on\n"
    "standard output, five lines and an empty line per record (number and title,\n"
    "applications, keywords, size and date, text positions and times viewed),\n"
    "with CR LF line ends and the stored bytes as they are. A NAME without a slash\n"
    "that is not in the current folder is looked for in the folders of KORAPATH\n"
    "(separated by colons), in order.\n"
    "Options: -h, --help (this text); -V, --version (the version).\n"
    "Exit status: 0; 1 when NAME.NDX is missing; 2 for an unknown option; an\n"
    "index that cannot be read to its end (for example one cut inside a record)\n"
    "ends with the report \"Runtime error 100: disk read error\" on standard\n"
    "error and exit status 100.\n";

}  // namespace

// Standard options are settled first, and each of them returns its own exit code, so help, version
// and an unknown option end here without a database being opened. With none of them the switch is
// left and the dump runs.
int main(int argc, char** argv) {
    const pc::Standard_Choice choice = pc::Find_Standard_Option(argc, argv);
    switch (choice.option) {
        case pc::Standard_Option::Help: return pc::Print_Text("koradump", Help_Text);
        case pc::Standard_Option::Version: return pc::Print_Version("koradump");
        case pc::Standard_Option::Unknown: return pc::Report_Unknown_Option("koradump", choice.argument);
        case pc::Standard_Option::None: break;
    }
    // NAME is not handed to Dump_Main, which reads it through pc::Param_Str.
    return pc::Run_Program(argc, argv, [] { dump::Dump_Main(STDOUT_FILENO); });
}
