// Random terminal input through the key decoder: it must never crash, never
// produce an impossible event, and decode the same events however the bytes
// are split into reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using pc::terminal::Input_Event;
using pc::terminal::Key_Decoder;
using Ms = std::chrono::milliseconds;

struct Seen {
    uint16_t key;
    int col, row, buttons, wheel;
    pc::terminal::Terminal_Reply reply;
    bool operator==(const Seen&) const = default;
};

void Collect(Key_Decoder& decoder, std::vector<Seen>& seen) {
    Input_Event event;
    while (decoder.Next(event)) {
        if (event.kind == Input_Event::Kind::Key) {
            if (event.key == 0) std::abort();  // "no key" is never reported
            seen.push_back({event.key, 0, 0, 0, 0, {}});
        } else if (event.kind == Input_Event::Kind::Reply) {
            seen.push_back({0, 0, 0, 0, 0, event.reply});
        } else {
            const auto& m = event.mouse;
            if (m.col < 0 || m.row < 0 || m.buttons > 3 || m.wheel < -1 || m.wheel > 1) std::abort();
            seen.push_back({0, m.col, m.row, m.buttons, m.wheel, {}});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the read size of the split run, and whether
    // the answers to the start's questions are expected (two position
    // reports among them).
    const std::size_t chunk = 1 + data[0] % 16;
    const bool expecting = (data[0] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto start = [&](Key_Decoder& decoder) {
        decoder.Expect_Replies(expecting);
        for (int k = 0; k < 2 && expecting; ++k) decoder.Expect_Position_Report();
    };
    Key_Decoder whole;
    start(whole);
    whole.Feed(bytes);
    std::vector<Seen> from_whole;
    Collect(whole, from_whole);

    Key_Decoder split;
    start(split);
    std::vector<Seen> from_split;
    for (std::size_t pos = 0; pos < bytes.size(); pos += chunk) {
        split.Feed(bytes.substr(pos, chunk));
        Collect(split, from_split);
    }
    if (from_whole != from_split) std::abort();

    // Whatever is left undecided settles once its wait has passed.
    whole.Wait_Elapsed(Ms(1000));
    if (whole.Pending_Wait() != Ms::max()) std::abort();
    Collect(whole, from_whole);
    return 0;
}
