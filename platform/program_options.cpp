/*
 * Compares the sole argument, whole and case-sensitive, with the two option spellings, and prints
 * a version line that ends in KORA_VERSION, or in "unknown" where the build defines none.
 */
#include "platform/program_options.h"

#include <cstdio>
#include <string_view>

#ifndef KORA_VERSION
#define KORA_VERSION "unknown"
#endif

namespace pc {

Standard_Option Find_Standard_Option(int argc, char** argv) {
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) return Standard_Option::None;
    const std::string_view argument = argv[1];
    if (argument == "--help") return Standard_Option::Help;
    if (argument == "--version") return Standard_Option::Version;
    return Standard_Option::None;
}

void Print_Version(std::string_view program) {
    std::printf("%.*s (KORA) %s\n", int(program.size()), program.data(), KORA_VERSION);
}

}  // namespace pc
