// Running a program body in-process under a headless backend.
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"

namespace pc::headless {

// Wraps one program run: builds a C-style argument list, installs the backend, and hands the body
// to Run_Program, whose result it returns; a second function clears the backend and resets the
// device state.
int Run_Headless(Headless_Backend& backend, const std::function<void()>& body,
                 const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"kora"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // The closing null is not counted in argc.
    argv.push_back(nullptr);
    Scoped_Backend installed(backend);
    return Run_Program(static_cast<int>(words.size()), argv.data(), body);
}

void Reset_Pc() {
    Set_Backend(nullptr);
    Reset_Video();
    Reset_Console();
    Reset_Keyboard();
    Reset_Mouse();
    Reset_Program();
}

}  // namespace pc::headless
