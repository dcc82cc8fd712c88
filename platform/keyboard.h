// The BIOS keyboard buffer: a ring of 16-bit key words (scan code << 8 |
// character; character 0 for extended keys) with a head and a tail. The
// backend fills it; the Parts read it exactly as they read the PC's.
// It holds thousands of key words so that a paste loses nothing; beyond that
// bound keys are dropped, never blocking.
//
// Below the PC's interface each key word also carries the batch it arrived
// with: keys that came together far faster than anyone types (a paste, a
// burst) share a batch number; a key typed on its own has batch 0. When the
// program refuses a key of a batch, Drop_Key_Batch throws the rest of that
// batch away, since every one of its keys would only be refused in turn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr std::size_t Keyboard_Capacity = 8192;

// 0: a key on its own. Others are chosen by the backend; keys of one batch
// arrive one after another.
using Key_Batch = uint32_t;

// Key-ready test. When no key waits, the screen is presented and the call
// blocks until input of any kind arrives, then answers.
bool Key_Pressed();
// Key-ready test with the waiting key's word (scan code = word >> 8); same
// waiting rule as Key_Pressed. False when none.
bool Peek_Key(uint16_t& word);
// Non-blocking test: is a key word waiting right now?
bool Key_Waiting();

// Reads one byte: the character, or 0 and then (next call) the scan code
// of an extended key. Blocks (presenting first) until a key is there.
uint8_t Read_Key();
// Reads one whole key word (BIOS read-key service). Blocks like Read_Key.
uint16_t Read_Key_Word();

// Empties the buffer (head := tail), including a pending scan code byte.
void Flush_Keyboard();

// Backend side: appends a key word; false when the buffer is full. A key of
// a batch that has been dropped is thrown away (and counts as taken).
bool Push_Key(uint16_t word, Key_Batch batch = 0);

// The batch of the key last read: 0 for a key typed on its own.
Key_Batch Last_Key_Batch();

// Drops what is left of the batch of the key last read: the keys of it that
// wait at the front of the buffer, and those the backend delivers later.
// Nothing happens after a key typed on its own.
void Drop_Key_Batch();

// Head and tail of the ring, for the Parts that empty the buffer by hand.
std::size_t Keyboard_Head();
std::size_t Keyboard_Tail();
void Set_Keyboard_Head(std::size_t head);

void Reset_Keyboard();

}  // namespace pc
