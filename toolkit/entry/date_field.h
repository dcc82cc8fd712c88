// The date field (MMDDYY, each part right-aligned in two positions) and the
// tolerant number readers it uses.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit::entry {

// Edits a date held as up to six characters. Leaves the exit code in
// Key_Code and sets Field_Changed. A bad date cannot be left except by a
// confirmed Abort.
void Edit_Date(std::string& Value);

// True for an empty value or a valid month/day/two-digit-year date.
bool Date_Is_Good(const std::string& Value);

// Reads S (at most 10 characters) with Str_To_Real and truncates; N is left
// unchanged when Err is set.
void Str_To_Int(const std::string& S, int16_t& N, bool& Err);

// Reads a decimal number from S (at most 80 characters), dropping stray
// characters one by one and completing a bare "."; an empty text reads 0.
void Str_To_Real(const std::string& S, double& R, bool& Err);

}  // namespace toolkit::entry
