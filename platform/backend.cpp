// The backend in use, and the quiet default that serves until a program or a
// test installs another one.
#include "platform/backend.h"

#include <chrono>

#include "platform/program.h"

namespace pc {

namespace {

// No screen, no speaker, no input. A wait for input can never end, so an
// untimed one ends the program through its exit chain instead of hanging.
class Quiet_Backend final : public Backend {
public:
    void Present() override {}
    void Wait_Input(int timeout_ms) override {
        if (timeout_ms < 0) Halt(0);
    }
    void Sleep(unsigned) override {}
    void Tone(unsigned) override {}
    void Bell() override {}
    uint64_t Now_Ms() override {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Quiet_Backend quiet_backend;
Backend* current_backend = &quiet_backend;

}  // namespace

Backend& Current_Backend() { return *current_backend; }

void Set_Backend(Backend* backend) { current_backend = backend != nullptr ? backend : &quiet_backend; }

}  // namespace pc
