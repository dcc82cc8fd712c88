#include "platform/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace pc {
namespace {

struct Program_State {
    std::vector<std::string> params;                // without the program name
    std::vector<std::function<void()>> exit_chain;  // oldest first
    int run_depth = 0;                              // Run_Program calls in progress
};

Program_State& State() {
    static Program_State state;
    return state;
}

// Runs every step once, newest first. A step that halts in turn only ends
// its own part of the chain; the rest still runs. Returns code, or the code
// of a step that failed when code is 0, so that a failure at the very end
// (the last flush of a listing onto a full disk) is not reported as success.
int Run_Exit_Chain(int code = 0) {
    auto& chain = State().exit_chain;
    while (!chain.empty()) {
        std::function<void()> step = std::move(chain.back());
        chain.pop_back();
        try {
            step();
        } catch (const Program_Halt& halt) {
            if (code == 0) code = halt.code;
        }
    }
    return code;
}

[[noreturn]] void Unwind(int code) {
    if (State().run_depth > 0) throw Program_Halt{code};
    std::fflush(stdout);
    std::exit(code);
}

// A standard descriptor left closed by the caller would be the number the
// next open file gets, and the program's output or its run-time report
// would then be written into that file (a database, say). A closed one is
// taken by the null device before anything is opened.
void Keep_Standard_Descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd >= 0 && null_fd != fd) ::close(null_fd);  // fd was taken meanwhile
    }
}

}  // namespace

void Set_Params(int argc, char** argv) {
    auto& params = State().params;
    params.clear();
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i] ? argv[i] : "");
}

int Param_Count() { return static_cast<int>(State().params.size()); }

std::string Param_Str(int index) {
    const auto& params = State().params;
    if (index < 1 || index > static_cast<int>(params.size())) return "";
    return params[index - 1];
}

void Push_Exit_Step(std::function<void()> step) { State().exit_chain.push_back(std::move(step)); }

void Halt(int code) { Unwind(Run_Exit_Chain(code)); }

const char* Run_Time_Error_Text(int number) {
    switch (number) {
        case 2: return "file not found";
        case 3: return "path not found";
        case 4: return "too many open files";
        case 5: return "access denied";
        case 6: return "invalid file handle";
        case 100: return "disk read error";
        case 101: return "disk write error";
        case 103: return "file not open";
        default: return "";
    }
}

void Run_Time_Error(int number) {
    // The exit chain restores the screen and flushes what the program wrote,
    // so the report lands after it and stays readable.
    Run_Exit_Chain();
    std::fflush(stdout);
    const char* text = Run_Time_Error_Text(number);
    if (*text)
        std::fprintf(stderr, "Runtime error %d: %s\n", number, text);
    else
        std::fprintf(stderr, "Runtime error %d\n", number);
    std::fflush(stderr);
    Unwind(number);
}

int Error_Number_From_Errno(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EBADF: return 6;
        case EIO: return 100;
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return 101;
        default: return 5;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the rest
    }
}

int Run_Program(int argc, char** argv, const std::function<void()>& body) {
    Keep_Standard_Descriptors();
    Set_Params(argc, argv);
    auto& state = State();
    ++state.run_depth;
    int code = 0;
    try {
        body();
        code = Run_Exit_Chain();
    } catch (const Program_Halt& halt) {
        code = halt.code;
    } catch (...) {
        // Anything else still gives the terminal back before it propagates.
        --state.run_depth;
        Run_Exit_Chain();
        throw;
    }
    --state.run_depth;
    std::fflush(stdout);
    return code;
}

void Reset_Program() {
    auto& state = State();
    state.params.clear();
    state.exit_chain.clear();
}

}  // namespace pc
