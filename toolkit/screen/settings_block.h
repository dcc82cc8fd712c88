// The toolkit's installable settings: one block of initialised data in the
// program file, framed by two length-prefixed markers so that an installer
// can find it and patch the values. The settings are read from the block
// each time they are needed, so a patched program file takes effect.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit::screen {

constexpr std::size_t Settings_Block_Size = 415;

// Byte offsets of the fields inside the block.
constexpr std::size_t Start_Marker_Offset = 0;  // 6, "QZKWVX"
constexpr std::size_t Snow_Guard_Offset = 16;
constexpr std::size_t Preferred_Mode_Offset = 17;
constexpr std::size_t Color_Palette_Offset = 18;
constexpr std::size_t BW_Palette_Offset = 146;
constexpr std::size_t Mono_Palette_Offset = 274;
constexpr std::size_t Beep_Ms_Offset = 404;     // 16 bits, little-endian
constexpr std::size_t Message_Ms_Offset = 406;  // 16 bits, little-endian
constexpr std::size_t End_Marker_Offset = 408;  // 6, "WVXQZK"
constexpr std::size_t Palette_Size = 128;

// The block as it lies in the program's data.
const volatile uint8_t* Settings_Block();

// Which built-in colour table.
enum class Palette_Table : uint8_t { Color, BW, Mono };

bool Snow_Guard();
void Set_Snow_Guard(bool on);
uint8_t Preferred_Mode();  // 255 follow the start mode, 3 colour, 2 black-and-white
void Set_Preferred_Mode(uint8_t mode);
// Entry 1..128 of a built-in colour table.
uint8_t Palette_Table_Entry(Palette_Table table, int entry);
uint16_t Beep_Ms();
void Set_Beep_Ms(uint16_t ms);
uint16_t Message_Ms();
void Set_Message_Ms(uint16_t ms);

// Puts every byte of the block back to what it held when the program
// started (the program file's values), so that a test starts clean.
void Reset_Settings_Block();

}  // namespace toolkit::screen
