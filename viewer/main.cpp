// koralook, the help database viewer.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/escaped_text.h"
#include "platform/headless/headless.h"
#include "platform/program.h"
#include "platform/program_options.h"
#include "platform/terminal/terminal.h"
#include "viewer/query_loop.h"

namespace {

// Handed whole to Print_Text for the help option. The text repeats facts that other code holds,
// such as the limit of 8 characters (Kept_Length in viewer/missing_database.cpp), so a change
// there has to be made here by hand too.
constexpr const char* Help_Text =
    "Usage: koralook NAME\n"
    "Opens the help database NAME (NAME.NDX and NAME.HLP; the name is cut to 8\n"
    "characters) in a full-screen query form on the terminal. Fill in\n"
    "applications and keywords, press Esc to search, pick a title with the\n"
    "arrows and Enter to read it; Esc on a form with no application ends.\n"
    "Environment: NO_COLOR (monochrome), COLORTERM=truecolor (exact colours),\n"
    "ESCDELAY (ms a lone Esc waits), KORA_NO_MOUSE=1 (no mouse),\n"
    "KORAPATH (folders, separated by colons, where NAME is looked for when it is\n"
    "not in the current folder), KORA_PACING=off (no click or pause per topic),\n"
    "KORA_HEADLESS_KEYS and KORA_HEADLESS_SNAPSHOTS (run from a key script,\n"
    "without a terminal).\n"
    "Options: -h, --help (this text); -V, --version (the version).\n"
    "Exit status: 0; 1 when the database would not open (a line on standard\n"
    "error names the files tried and why); 2 for an unknown option.\n"
    "See the manual page koralook(1).\n";

}  // namespace

int main(int argc, char** argv) {
    // Options are settled before Run_Program starts, so help, version and an unknown option need
    // neither a terminal nor a key script. What each printing call returns becomes the exit
    // status.
    const pc::Standard_Choice choice = pc::Find_Standard_Option(argc, argv);
    switch (choice.option) {
        case pc::Standard_Option::Help: return pc::Print_Text("koralook", Help_Text);
        case pc::Standard_Option::Version: return pc::Print_Version("koralook");
        case pc::Standard_Option::Unknown: return pc::Report_Unknown_Option("koralook", choice.argument);
        case pc::Standard_Option::None: break;
    }
    return pc::Run_Program(argc, argv, [] {
        // The headless set-up is tried first, and the terminal is installed only when it returns
        // false. Koralook_Main comes last because it needs one of the two in place.
        if (!pc::headless::Install_From_Environment()) {
            std::string error;
            if (!pc::terminal::Install(error)) {
                // The message goes through Escape_Controls so that control bytes in it do not
                // reach the terminal raw.
                std::cerr << "koralook: " << pc::Escape_Controls(error) << '\n';
                pc::Halt(1);
            }
        }
        viewer::Koralook_Main();
    });
}
