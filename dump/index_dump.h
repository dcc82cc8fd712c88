// KORADUMP: every record of a help database's index file as plain text on
// standard output, five lines and an empty line per record, CR LF line ends.
#pragma once

#include <string>

#include "common/help_index.h"

namespace dump {

// The six lines of one record, exactly as printed: the stored bytes as they
// are, or, for a terminal, with their control bytes written out (\e, \xHH),
// so that a title cannot retitle or clear the terminal.
std::string Format_Record(long number, const helpdb::HelpNDX& record, bool for_terminal = false);

// The program: reads the database name from the first parameter and writes
// to the descriptor (standard output). Returns when done (exit code 0); a
// missing index ends it with exit code 1 after its message, a read failure
// with run-time error 100 after what was printed.
void Dump_Main(int output_fd);

}  // namespace dump
