// Compile mode: every *.RAW topic source file of the current directory
// becomes one record of a fresh index file and one text section of the
// text file, with a transcript on the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_index.h"
#include "compiler/source_warnings.h"

namespace compiler {

constexpr int Max_Source_Files = 255;
constexpr uint16_t Max_Char_Qty = 0xFFFF;

struct Compile_State {
    int32_t Text_Position = 0;  // text bytes written in this run
    helpdb::HelpNDX Record;     // the record being built
    uint8_t Error_Count = 0;    // of the current source file
    bool Fault_Flag = false;
    bool Bios_Output = false;  // the BIOS switch: accepted, nothing changes on a stream
    // The in-place byte count is shown only when a person watches.
    bool Live_Count = false;
    unsigned Count_Interval_Ms = 50;  // at most this often, plus the last value
    // The last byte a text may end at: text positions are 32-bit.
    int64_t Position_Limit = INT32_MAX;
    // What the user should mend, one line each, said after the transcript
    // (which has no line for them) on standard error.
    std::vector<std::string> Warnings;
    // The checks of each source behind the warnings; a compile without
    // them writes the same database.
    bool Check_Sources = true;
    Source_Facts Facts;  // of the current source file
};

Compile_State& State();
void Reset_Compile_State();

// The text with a..z raised to capitals; every other byte as it is.
std::string Upper_Ascii(std::string_view text);

// Compiles the database (the first parameter, used unchanged). Writes its
// transcript on pc::Con(); returns when done (exit code 0 in every case the
// run itself ends). Input/output failures end it with a run-time error.
void Compile_Database(const std::string& database);

// Compiles one source file into State().Record (already reset), copying its
// text section to the staged text file.
void Compile_Source_File(const std::string& file_name);

}  // namespace compiler
