// What the viewer's own screens share: the colour of their frames and the
// wait for a key that closes them.
#pragma once

#include <cstdint>

namespace viewer {

// Yellow on red: the frame of the banner, the attention box and the topic
// window.
constexpr uint16_t Yellow_On_Red = 78;

// Waits until a key is pressed; the key stays waiting.
void Wait_For_Key();

// Waits for a key and takes the whole of it, so an extended key leaves
// nothing behind for whatever reads keys next.
void Take_Any_Key();

}  // namespace viewer
