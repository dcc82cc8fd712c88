// The compile writes the new database beside the old one, under temporary
// names in the database's folder, and puts it in place only when the whole
// run has succeeded: both files flushed to disk, a commit record written
// and flushed (common/database_pair.h), the two renamed over NAME.HLP and
// NAME.NDX, the record removed. A run that ends before the record is
// written (a run-time error, a signal that ends the program) removes its
// temporary files and leaves the old database as it was; one that ends
// after it is completed by whoever opens the database next.
//
// Runs on the same folder never mix: each holds an advisory lock on the
// folder from Begin_Staging to the end of the program. The next run removes
// the temporary files that a run killed outright (SIGKILL) left behind.
// The staged files are written only through the descriptors that created
// them, so no name swapped meanwhile can redirect a write. A symbolic link
// named NAME.NDX or NAME.HLP is replaced, its target never written.
#pragma once

#include <string>

#include "common/help_index.h"
#include "platform/files.h"

namespace compiler {

// Takes the folder's lock (saying on standard error when it has to wait
// for another run), completes a replacement an ended run left, removes
// stale temporary files of this database, and arranges for this run's to
// be removed if it ends before Commit_Staging.
void Begin_Staging(const std::string& database);

// The new text file, open for writing at its end for the whole run. The
// first call checks that the database may be replaced (an existing file
// that cannot be opened for writing, or that a sticky folder would not let
// this run rename over, is the run-time error 5 before anything is
// written) and creates the temporary file.
pc::Text_File& Staged_Text_File();

// Told how many bytes of text the run has given the text file so far:
// every few megabytes the disk starts writing them, so that the flush at
// the end has little left to wait for.
void Text_Written(int64_t bytes);

// Adds a record to the new index (checked and created as above on the
// first call); records go out in large blocks.
void Stage_Record(const helpdb::HelpNDX& record);

// Flushes the staged files to disk and replaces the database's files with
// them as one; a text file that was never staged leaves the old one alone.
void Commit_Staging();

// Removes the staged files and gives up the lock (also an exit step).
void Abandon_Staging();

}  // namespace compiler
