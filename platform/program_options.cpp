#include "platform/program_options.h"

#include <cstdio>
#include <string_view>

#include "platform/escaped_text.h"

#ifndef KORA_VERSION
#define KORA_VERSION "unknown"
#endif

namespace pc {

Standard_Choice Find_Standard_Option(int argc, char** argv) {
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument.empty() || argument[0] != '-') continue;
        if (argument == "-h" || argument == "--help") return {Standard_Option::Help, {}};
        if (argument == "-V" || argument == "--version") return {Standard_Option::Version, {}};
        return {Standard_Option::Unknown, std::string(argument)};
    }
    return {};
}

void Print_Version(std::string_view program) {
    std::printf("%.*s (KORA) %s\n", int(program.size()), program.data(), KORA_VERSION);
}

int Report_Unknown_Option(std::string_view program, std::string_view argument) {
    const std::string shown = Escape_Controls(argument);
    std::fprintf(stderr,
                 "%.*s: unknown option '%s' (a database named %s is written ./%s; %.*s --help tells the usage)\n",
                 int(program.size()), program.data(), shown.c_str(), shown.c_str(), shown.c_str(), int(program.size()),
                 program.data());
    std::fflush(stderr);
    return 2;
}

}  // namespace pc
