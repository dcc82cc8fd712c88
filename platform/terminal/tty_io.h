// What the terminal backend and its signal handlers share: the terminal's
// descriptor, the modes it had and the raw ones it gets, and the self-pipe
// that wakes the backend's wait. Set before any handler is installed;
// everything here is async-signal-safe.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace pc::terminal {

struct Tty {
    int fd = -1;
    termios saved_modes{};
    termios raw_modes{};
    int wake_pipe[2] = {-1, -1};
};

Tty& The_Tty();

// Writes all of data, waiting while the terminal is full; stops quietly
// when the terminal is gone.
void Write_All(int fd, const char* data, std::size_t size);
void Write_All(int fd, const std::string& data);

// Wakes the backend's wait (from a signal handler).
void Wake();

// The poll() timeout that waits at least left: rounded up to whole
// milliseconds (rounded down, a wait would end before its time and spin
// through zero timeouts), none below 0.
int Poll_Timeout(std::chrono::steady_clock::duration left);

}  // namespace pc::terminal
