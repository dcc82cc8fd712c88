// The terminal's poll timeouts: a wait never ends before its time.
#include "platform/terminal/tty_io.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(PollTimeout, RoundsUpToWholeMillisecondsAndNeverBelowZero) {
    struct Case {
        std::chrono::steady_clock::duration left;
        int timeout;
    };
    // Thirty days is 2,592,000,000 ms, more than a 32-bit int holds, so a capped 1 << 30 is
    // expected; 1001us needs 2, since 1 would end the wait early.
    const Case cases[] = {
        {0ns, 0},    {-3ms, 0},     {1us, 1},   {400us, 1},          {1ms, 1},
        {1001us, 2}, {49999us, 50}, {50ms, 50}, {24h * 30, 1 << 30},
    };
    for (const Case& c : cases) {
        // Labelled in microseconds because 1us and 400us would both print as 0 in milliseconds.
        EXPECT_EQ(pc::terminal::Poll_Timeout(c.left), c.timeout)
            << std::chrono::duration_cast<std::chrono::microseconds>(c.left).count() << " us";
    }
}

}  // namespace
