/*
 * Swaps descriptor 2 for an in-memory file, then swaps it back and copies the held bytes out;
 * held_stderr is set only once the swap has worked, so Release_Stderr without a hold returns at
 * once.
 */
#include "platform/terminal/held_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal/tty_io.h"

namespace pc::terminal {
namespace {

int held_stderr = -1;   // memory file standing in for standard error
int saved_stderr = -1;  // the real standard error meanwhile

}  // namespace

bool Hold_Stderr() {
    if (!isatty(STDERR_FILENO)) return false;
    const int memory = memfd_create("held-stderr", MFD_CLOEXEC);
    if (memory < 0) return false;
    // Text buffered before the hold belongs on the real terminal, so it leaves ahead of the swap.
    std::fflush(stderr);
    saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_stderr < 0 || dup2(memory, STDERR_FILENO) < 0) {
        close(memory);
        if (saved_stderr >= 0) close(saved_stderr);
        saved_stderr = -1;
        return false;
    }
    held_stderr = memory;
    return true;
}

void Release_Stderr() {
    if (held_stderr < 0) return;
    dup2(saved_stderr, STDERR_FILENO);
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    // Writes through descriptor 2 moved the file offset it shares with held_stderr, so pread reads
    // from its own offset, starting at 0.
    while ((n = pread(held_stderr, buffer, sizeof buffer, offset)) > 0) {
        Write_All(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    close(held_stderr);
    close(saved_stderr);
    held_stderr = saved_stderr = -1;
}

}  // namespace pc::terminal
