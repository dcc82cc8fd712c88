// Random-access reading of text files: open with the shared 256-byte buffer,
// move the read or write position to any byte, close.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

constexpr uint16_t Shared_Text_Buffer_Size = 256;

struct Text_Reader_State {
    // One buffer for every file opened with Open_Text: one such file at a time.
    std::array<uint8_t, Shared_Text_Buffer_Size> Shared_Text_Buffer{};
    bool Started = false;
};

extern Unit_State<Windows_Layer, Text_Reader_State> Text_Reader;

// Start-up step: obtains the shared buffer.
void Start_Text_Reader();

// True when the file was opened (for writing, created or cut to 0, when
// create is set; otherwise for reading). A buffer_size above 256 is used as 256.
bool Open_Text(pc::Text_File& file, const std::string& name, bool create, uint16_t buffer_size);
// The same for reading a file already open: the descriptor becomes the
// file's (Close_Text closes it) and reading starts at its first byte, as
// after an open. False, with the descriptor closed, when it is not open or
// cannot be moved to its start.
bool Open_Text_Handle(pc::Text_File& file, const std::string& name, int handle, uint16_t buffer_size);
// Method 0 from the start, 1 from the current position, 2 from the end.
// A failed move is ignored.
void Seek_Text(pc::Text_File& file, int32_t offset, uint8_t method);
void Close_Text(pc::Text_File& file);

}  // namespace toolkit::windows
