/*
 * Sorts the command line into one choice and writes the answers to it. The finder prints nothing,
 * and the printing functions return an exit status, 0 or 2, without ending the program. Version
 * text takes the same checked path as other Print_Text output.
 */
#include "platform/program_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/escaped_text.h"

#ifndef KORA_VERSION
#define KORA_VERSION "unknown"
#endif

namespace pc {

Standard_Choice Find_Standard_Option(int argc, char** argv) {
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        // The empty test comes first because argument[0] must not be read on an empty view. A lone
        // '-' goes on and ends up as Unknown.
        if (argument.empty() || argument[0] != '-') continue;
        if (argument == "-h" || argument == "--help") return {Standard_Option::Help, {}};
        if (argument == "-V" || argument == "--version") return {Standard_Option::Version, {}};
        return {Standard_Option::Unknown, std::string(argument)};
    }
    return {};
}

int Print_Text(std::string_view program, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // fwrite may only fill the buffer, so a full disk can first show at the flush; ferror also
    // catches an earlier failed write.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%.*s: standard output: %s\n", int(program.size()), program.data(), std::strerror(errno));
    return 2;
}

int Print_Version(std::string_view program) {
    return Print_Text(program, std::string(program) + " (KORA) " + KORA_VERSION + "\n");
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
