/*
 * Keeps the single Tty record and works on descriptors through bare system calls, so normal code
 * and signal handlers can share the same path.
 */
#include "platform/terminal/tty_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc::terminal {

namespace {
Tty tty;  // constant-initialised: safe to read in a signal handler
}  // namespace

Tty& The_Tty() { return tty; }

void Write_All(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The result of poll is not needed: after room, an interruption or 100 ms, write is
            // tried again and decides.
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the terminal is gone
        }
    }
}

void Write_All(int fd, const std::string& data) { Write_All(fd, data.data(), data.size()); }

void Wake() {
    const char byte = 1;
    // write can change errno, so the handlers that call this save and restore it.
    [[maybe_unused]] const ssize_t n = write(The_Tty().wake_pipe[1], &byte, 1);
}

int Poll_Timeout(std::chrono::steady_clock::duration left) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // 1.2 ms left gives 2, a deadline already past gives 0.
    return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

}  // namespace pc::terminal
