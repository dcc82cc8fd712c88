// The two options every program answers in the same way: --help and
// --version, recognised only as the one and only argument so that nothing
// else of a command line changes meaning.
#pragma once

#include <string_view>

namespace pc {

enum class Standard_Option { None, Help, Version };

Standard_Option Find_Standard_Option(int argc, char** argv);

// "NAME (KORA) VERSION" and a line end on standard output.
void Print_Version(std::string_view program);

}  // namespace pc
