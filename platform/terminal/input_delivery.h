// Terminal input handed to the emulated PC: the reads of terminal bytes go
// through the key decoder, and what comes of them goes into the keyboard
// buffer (with its batch) and the mouse driver. Both backends deliver this
// way: the terminal with what it reads, the headless one with the raw bytes
// of its script, so a paste, a burst or a mouse report behaves the same in
// both.
//
// Two rules sit here rather than in the decoder, because they depend on
// when the program looks:
// - A button press ends a delivery: the PC's driver is read for its state,
//   so a release that came in the same read must wait until the program has
//   looked (Press_Unseen), or the click would be lost.
// - When the program drops the rest of a burst (Drop_Batch), the reads that
//   follow it within Burst_Gap are the rest of that burst, still arriving.
//   A paste needs no such rule: its end marker says where it ends.
//
// Times are milliseconds since any start the backend likes, real or virtual.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

class Input_Delivery {
public:
    using Ms = std::chrono::milliseconds;

    explicit Input_Delivery(Ms esc_delay = Ms(25));

    Key_Decoder& Decoder() { return decoder_; }
    const Key_Decoder& Decoder() const { return decoder_; }

    // The terminal's answers to queries, taken from among the keys.
    std::function<void(const Terminal_Reply&)> on_reply;

    // One read of terminal bytes, at time now.
    void Feed(std::string_view bytes, Ms now);

    // Hands the decoded keys and mouse reports to the PC, up to and
    // including a button press. A terminal shorter than the PC screen shows
    // a band of its rows from band_top on, so a mouse row is moved by it.
    // True when a key or mouse report was handed over.
    bool Deliver(int band_top = 0);

    // The buttons the delivered mouse reports hold down.
    uint8_t Buttons() const { return buttons_; }
    // Lets every button go where the pointer last was (the hand of a script
    // that ends while holding one).
    void Release_Buttons();

    // A press delivered and its state not read yet.
    bool Press_Unseen() const { return press_unseen_; }
    // The program has looked: what waits behind the press may come.
    void Press_Seen() { press_unseen_ = false; }

    // The program dropped the rest of batch at time now.
    void Drop_Batch(uint32_t batch, Ms now);
    // Whether a read at time now still belongs to a dropped burst.
    bool Draining(Ms now);
    // The quiet time that ends a burst.
    Ms Burst_Gap() const { return Key_Decoder::Sequence_Delay(esc_delay_); }
    // When the last read of a dropped burst came.
    Ms Drain_Last() const { return drain_last_; }

private:
    Ms esc_delay_;
    Key_Decoder decoder_;
    uint8_t buttons_ = 0;    // as the last mouse report delivered left them
    int col_ = 0, row_ = 0;  // the cell of that report, as delivered
    bool press_unseen_ = false;
    bool draining_ = false;
    Ms drain_last_{0};
};

}  // namespace pc::terminal
