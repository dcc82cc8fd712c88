// The compile writes the new database beside the old one, under temporary
// names in the database's folder, and puts it in place only when the whole
// run has succeeded: both files flushed to disk, then renamed over
// NAME.HLP and NAME.NDX. A run that ends before that (a run-time error, a
// signal that ends the program) removes its temporary files and leaves the
// old database as it was.
//
// Runs on the same folder never mix: each holds an advisory lock on the
// folder from Begin_Staging to the end of the program. The next run removes
// the temporary files that a run killed outright (SIGKILL) left behind.
// A symbolic link named NAME.NDX or NAME.HLP is replaced, its target never
// written.
#pragma once

#include <string>

namespace compiler {

// Takes the folder's lock (saying on standard error when it has to wait
// for another run), removes stale temporary files of this database, and
// arranges for this run's to be removed if it ends before Commit_Staging.
void Begin_Staging(const std::string& database);

// The files to write the new index and text file to. The first call
// checks that the database may be replaced (an existing index or text file
// that cannot be opened for writing is the run-time error the program
// would meet writing it) and creates the temporary file.
const std::string& Staged_Index();
const std::string& Staged_Text();

// Flushes the staged files to disk and renames them over the database's
// files; a text file that was never staged leaves the old one alone.
void Commit_Staging();

// Removes the staged files and gives up the lock (also an exit step).
void Abandon_Staging();

}  // namespace compiler
