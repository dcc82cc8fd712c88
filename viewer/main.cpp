// koralook, the help database viewer.
#include <iostream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/program.h"
#include "platform/terminal/terminal.h"
#include "viewer/query_loop.h"

int main(int argc, char** argv) {
    return pc::Run_Program(argc, argv, [] {
        if (!pc::headless::Install_From_Environment()) {
            std::string error;
            if (!pc::terminal::Install(error)) {
                std::cerr << "koralook: " << error << '\n';
                pc::Halt(1);
            }
        }
        viewer::Koralook_Main();
    });
}
