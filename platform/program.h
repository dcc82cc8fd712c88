// The program environment: command-line parameters, the chain of exit steps,
// program end with an exit code, and the run-time error report.
//
// A program body runs inside Run_Program. Halt runs the exit chain (newest
// step first) and unwinds to Run_Program, which returns the exit code; so a
// test can run a whole program in-process and get its code back.
#pragma once

#include <functional>
#include <string>

namespace pc {

void Set_Params(int argc, char** argv);
int Param_Count();                 // parameters after the program name
std::string Param_Str(int index);  // 1-based; "" when absent

// Puts a step in front of the exit chain. Steps run once, newest first.
void Push_Exit_Step(std::function<void()> step);

// Ends the program with the code: runs the exit chain and unwinds.
[[noreturn]] void Halt(int code);

// Ends the program after an input/output failure: the exit chain runs, then
// "Runtime error N: text" goes to standard error; the exit code is N.
// N: 2 file not found, 3 path not found, 5 access denied, 100 disk read
// error, 101 disk write error (others report their number alone).
[[noreturn]] void Run_Time_Error(int number);
const char* Run_Time_Error_Text(int number);

// Maps an errno value to the run-time's error number.
int Error_Number_From_Errno(int err);

// Runs body; returns its exit code (0 when it returns normally, after the
// exit chain ran).
int Run_Program(int argc, char** argv, const std::function<void()>& body);

// Thrown by Halt and caught by Run_Program only.
struct Program_Halt {
    int code;
};

void Reset_Program();

}  // namespace pc
