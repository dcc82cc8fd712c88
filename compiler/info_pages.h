// KORAMAKE's command line and the information pages it prints instead of
// compiling.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

// True when some parameter, upper-cased (ASCII letters), equals the word
// upper-cased. Whole words only.
bool Param_Present(std::string_view word);

// Writes text at the cursor; each tilde switches highlighting (foreground
// attribute mod 16, background attribute div 16) on or off. A tilde right
// after a tilde is written as an ordinary character. A tilde that switches
// highlighting on as the last character writes a line end. The colours in
// force at the call are in force after it.
void Write_Highlighted(std::string_view text, int attribute);

void Usage_Page();
void Record_Page();   // /R
void Sample_Page();   // /S
void Purpose_Page();  // /W
void Design_Page();   // /L
void Author_Page();   // /A

// KORAMAKE's start-up: selects the console output mode, prints the page the
// command line asks for, or compiles the database named by the first
// parameter. Returns when done; the exit code is 0.
void Koramake_Main();

}  // namespace compiler
