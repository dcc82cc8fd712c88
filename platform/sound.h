// Speaker, delay and clock of the emulated PC.
#pragma once

#include <cstdint>

namespace pc {

void Sound(unsigned hz);  // tone on
void No_Sound();          // tone off
void Ring_Bell();         // an audible beep (the terminal bell)
void Delay(unsigned ms);  // presents the screen, then pauses
uint64_t Now_Ms();        // milliseconds, from the backend's clock

}  // namespace pc
