// Decoded terminal input into the PC's keyboard buffer and mouse driver.
#include "platform/terminal/input_delivery.h"

#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace pc::terminal {

Input_Delivery::Input_Delivery(Ms esc_delay) : esc_delay_(esc_delay), decoder_(esc_delay) {}

void Input_Delivery::Feed(std::string_view bytes, Ms now) {
    // Each read inside the gap restarts the quiet time, so a dropped burst drains for as long as
    // its reads keep coming.
    if (Draining(now)) {
        decoder_.Join_Last_Burst();
        drain_last_ = now;
    }
    decoder_.Feed(bytes);
}

bool Input_Delivery::Deliver(int band_top) {
    bool any = false;
    Input_Event event;
    // The press is tested first, so no event is taken from the decoder and lost while one is
    // unseen.
    while (!press_unseen_ && decoder_.Next(event)) {
        if (event.kind == Input_Event::Kind::Reply) {
            if (on_reply) on_reply(event.reply);
            continue;
        }
        any = true;
        if (event.kind == Input_Event::Kind::Key) {
            Push_Key(event.key, event.batch);  // a full buffer drops the key
            continue;
        }
        const Mouse_Event& mouse = event.mouse;
        // Only newly pressed bits stop the loop: buttons 1 then 3 give 3 & ~1 = 2, while 3 then 1
        // give 0.
        press_unseen_ = (mouse.buttons & ~buttons_) != 0;
        buttons_ = mouse.buttons;
        col_ = mouse.col;
        row_ = mouse.row + band_top;
        Mouse_Report(col_, row_, mouse.buttons, mouse.wheel);
    }
    return any;
}

void Input_Delivery::Release_Buttons() {
    if (buttons_ == 0) return;
    buttons_ = 0;
    press_unseen_ = false;
    Mouse_Report(col_, row_, 0, 0);
}

void Input_Delivery::Drop_Batch(uint32_t batch, Ms now) {
    if (batch != decoder_.Last_Burst()) return;
    draining_ = true;
    drain_last_ = now;
}

bool Input_Delivery::Draining(Ms now) {
    // A read exactly Burst_Gap after the last still belongs; once it is exceeded, draining stays
    // off until the next Drop_Batch.
    if (draining_ && now - drain_last_ > Burst_Gap()) draining_ = false;
    return draining_;
}

}  // namespace pc::terminal
