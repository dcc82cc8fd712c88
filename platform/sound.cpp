// Speaker, delay and clock: all of them go to the backend in use.
#include "platform/sound.h"

#include "platform/backend.h"

namespace pc {

void Sound(unsigned hz) { Current_Backend().Tone(hz); }

void No_Sound() { Current_Backend().Tone(0); }

void Ring_Bell() { Current_Backend().Bell(); }

void Delay(unsigned ms) {
    Backend& backend = Current_Backend();
    // A pause is a moment the user looks at the screen.
    backend.Present();
    backend.Sleep(ms);
}

uint64_t Now_Ms() { return Current_Backend().Now_Ms(); }

}  // namespace pc
