// The one seam between the emulated PC and the world it runs in: a real
// terminal (platform/terminal) or a scripted, clock-less test world
// (platform/headless). Nothing above platform/ knows which one is in use.
#pragma once

#include <cstdint>

namespace pc {

class Backend {
public:
    virtual ~Backend() = default;

    // Show video memory and the BIOS cursor as they are now. Called whenever
    // the program could be looked at: before key waits and delays.
    virtual void Present() = 0;

    // Block until input of any kind arrives (a key, a mouse report, a resize,
    // a signal) or timeout_ms passes (negative: no limit). What arrives is
    // pushed into the keyboard buffer (Push_Key) and the mouse driver
    // (Mouse_Report). A headless backend answers at once from its script and
    // ends the program through Halt when the script is used up.
    virtual void Wait_Input(int timeout_ms) = 0;

    // Takes input that has already arrived, without waiting, as a PC's
    // interrupts would have: the mouse driver's state is read as it is now.
    // Script items come only with the waits, so a headless backend takes
    // here only what its terminal items decoded and held back.
    virtual void Poll_Input() {}

    // The program has dropped what is left of a batch of keys (keyboard.h):
    // keys of it still on their way are to be delivered with that batch, so
    // that they are dropped too. A backend whose keys all come on their own
    // has nothing to do.
    virtual void Drop_Batch(uint32_t /*batch*/) {}

    // Pause for ms milliseconds (virtual time in the headless backend).
    virtual void Sleep(unsigned ms) = 0;

    // Speaker: hz > 0 starts a tone, 0 stops it.
    virtual void Tone(unsigned hz) = 0;

    // A burst of tones that a PC user would have heard as a beep.
    virtual void Bell() = 0;

    // Milliseconds since an arbitrary start (virtual in the headless backend).
    virtual uint64_t Now_Ms() = 0;
};

// The backend in use; a quiet default (no input: a key wait ends the program)
// until a program or test installs another.
Backend& Current_Backend();
void Set_Backend(Backend* backend);  // nullptr restores the default

}  // namespace pc
