// koramake: builds a help database from the *.RAW files of the current
// directory, or prints one of its information pages.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "compiler/compile.h"
#include "compiler/info_pages.h"
#include "platform/console.h"
#include "platform/escaped_text.h"
#include "platform/program.h"
#include "platform/program_options.h"
#include "platform/stream_console.h"

int main(int argc, char** argv) {
    const pc::Standard_Choice choice = pc::Find_Standard_Option(argc, argv);
    const pc::Standard_Option option = choice.option;
    if (option == pc::Standard_Option::Version) return pc::Print_Version("koramake");
    if (option == pc::Standard_Option::Unknown) return pc::Report_Unknown_Option("koramake", choice.argument);
    // A transcript nobody reads any more (koramake DB | head) is dropped;
    // the compile goes on to the end instead of dying half-way.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit (ulimit -f) is a full disk to the compile: a write
    // past it fails and ends the run with its report, the old database kept.
    std::signal(SIGXFSZ, SIG_IGN);
    pc::Stream_Console transcript(STDOUT_FILENO);
    pc::Set_Console(&transcript);
    auto& state = compiler::State();
    state.Live_Count = transcript.Is_Terminal();
    return pc::Run_Program(argc, argv, [&transcript, &state, option] {
        // Steps run newest first: the warnings come after the whole transcript.
        // One write for all of them: standard error is unbuffered, and a
        // compile of many long topics has a warning for each.
        pc::Push_Exit_Step([&state] {
            std::string text;
            for (const std::string& warning : state.Warnings) text += pc::Escape_Controls(warning) + "\n";
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fflush(stderr);
        });
        pc::Push_Exit_Step([&transcript] { transcript.Finish(); });
        if (option == pc::Standard_Option::Help)
            compiler::Usage_Page();  // the page koramake shows without a parameter
        else
            compiler::Koramake_Main();
    });
}
