// The BIOS keyboard buffer: a ring of key words filled by the backend.
#include "platform/keyboard.h"

#include <array>

#include "platform/backend.h"

namespace pc {

namespace {

// One slot stays free so that head == tail always means "empty", as in the
// PC's own buffer; the ring therefore holds Keyboard_Capacity - 1 words.
struct Keyboard_State {
    std::array<uint16_t, Keyboard_Capacity> ring{};
    std::array<Key_Batch, Keyboard_Capacity> batches{};  // the batch of each word
    std::size_t head = 0;                                // next word to read
    std::size_t tail = 0;                                // next free slot
    // Scan code of an extended key whose 0 byte Read_Key has handed out.
    uint8_t pending_scan = 0;
    bool scan_pending = false;
    Key_Batch last_read = 0;  // batch of the word last taken
    Key_Batch dropped = 0;    // the batch last dropped
};

Keyboard_State keyboard;

std::size_t Next(std::size_t index) { return (index + 1) % Keyboard_Capacity; }

bool Ring_Empty() { return keyboard.head == keyboard.tail; }

uint16_t Take_Word() {
    const uint16_t word = keyboard.ring[keyboard.head];
    keyboard.last_read = keyboard.batches[keyboard.head];
    keyboard.head = Next(keyboard.head);
    return word;
}

// Shows the screen and waits for input of any kind.
void Wait_For_Input() {
    Backend& backend = Current_Backend();
    backend.Present();
    backend.Wait_Input(-1);
}

void Wait_Until_Key() {
    while (!Key_Waiting()) Wait_For_Input();
}

}  // namespace

bool Key_Waiting() { return keyboard.scan_pending || !Ring_Empty(); }

bool Peek_Key(uint16_t& word) {
    if (!Key_Waiting()) Wait_For_Input();
    if (keyboard.scan_pending) {
        word = static_cast<uint16_t>(keyboard.pending_scan << 8);
        return true;
    }
    if (Ring_Empty()) return false;
    word = keyboard.ring[keyboard.head];
    return true;
}

bool Key_Pressed() {
    uint16_t word = 0;
    return Peek_Key(word);
}

uint8_t Read_Key() {
    Wait_Until_Key();
    if (keyboard.scan_pending) {
        keyboard.scan_pending = false;
        return keyboard.pending_scan;
    }
    const uint16_t word = Take_Word();
    const uint8_t character = word & 0xFF;
    if (character == 0) {
        keyboard.pending_scan = static_cast<uint8_t>(word >> 8);
        keyboard.scan_pending = true;
    }
    return character;
}

uint16_t Read_Key_Word() {
    Wait_Until_Key();
    if (keyboard.scan_pending) {
        keyboard.scan_pending = false;
        return static_cast<uint16_t>(keyboard.pending_scan << 8);
    }
    return Take_Word();
}

void Flush_Keyboard() {
    keyboard.head = keyboard.tail;
    keyboard.scan_pending = false;
}

bool Push_Key(uint16_t word, Key_Batch batch) {
    if (batch != 0 && batch == keyboard.dropped) return true;
    const std::size_t next_tail = Next(keyboard.tail);
    if (next_tail == keyboard.head) return false;
    keyboard.ring[keyboard.tail] = word;
    keyboard.batches[keyboard.tail] = batch;
    keyboard.tail = next_tail;
    return true;
}

Key_Batch Last_Key_Batch() { return keyboard.last_read; }

void Drop_Key_Batch() {
    const Key_Batch batch = keyboard.last_read;
    if (batch == 0) return;
    keyboard.dropped = batch;
    while (!Ring_Empty() && keyboard.batches[keyboard.head] == batch) keyboard.head = Next(keyboard.head);
    Current_Backend().Drop_Batch(batch);
}

std::size_t Keyboard_Head() { return keyboard.head; }
std::size_t Keyboard_Tail() { return keyboard.tail; }

void Set_Keyboard_Head(std::size_t head) { keyboard.head = head % Keyboard_Capacity; }

void Reset_Keyboard() {
    keyboard.head = 0;
    keyboard.tail = 0;
    keyboard.scan_pending = false;
    keyboard.pending_scan = 0;
    keyboard.last_read = 0;
    keyboard.dropped = 0;
}

}  // namespace pc
