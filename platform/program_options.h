// The options every program answers in the same way: -h or --help and -V
// or --version. Any other argument that begins with '-' is an option the
// program does not know: an error, so that a mistyped option never becomes
// a database name.
#pragma once

#include <string>
#include <string_view>

namespace pc {

enum class Standard_Option { None, Help, Version, Unknown };

struct Standard_Choice {
    Standard_Option option = Standard_Option::None;
    std::string argument;  // the unknown option, as typed
};

// The first argument that begins with '-' decides.
Standard_Choice Find_Standard_Option(int argc, char** argv);

// Writes the text on standard output. Returns the exit status: 0 when all
// of it went out, else 2 with one line on standard error, so that
// `koradump -h > /dev/full` is no success.
int Print_Text(std::string_view program, std::string_view text);
// "NAME (KORA) VERSION" and a line end, by Print_Text.
int Print_Version(std::string_view program);

// The one line for an unknown option on standard error, with how to name a
// database that begins with '-'. Returns the exit status, 2.
int Report_Unknown_Option(std::string_view program, std::string_view argument);

}  // namespace pc
