#include "toolkit/windows/text_reader.h"

#include <unistd.h>

#include <algorithm>

namespace toolkit::windows {

Unit_State<Windows_Layer, Text_Reader_State> Text_Reader;

void Start_Text_Reader() {
    Text_Reader.Shared_Text_Buffer.fill(0);
    Text_Reader.Started = true;
}

bool Open_Text(pc::Text_File& file, const std::string& name, bool create, uint16_t buffer_size) {
    pc::Assign_Text(file, name);
    // Reads fill up to the buffer size, so a larger size would run past the
    // shared buffer: it is held to the buffer's capacity.
    pc::Set_Text_Buffer(file, Text_Reader.Shared_Text_Buffer.data(), std::min(buffer_size, Shared_Text_Buffer_Size));
    const int error = create ? pc::Rewrite_Text(file) : pc::Reset_Text(file);
    return error == 0;
}

bool Open_Text_Handle(pc::Text_File& file, const std::string& name, int handle, uint16_t buffer_size) {
    pc::Assign_Text(file, name);
    if (handle < 0) return false;
    if (::lseek(handle, 0, SEEK_SET) != 0) {
        ::close(handle);
        return false;
    }
    pc::Set_Text_Buffer(file, Text_Reader.Shared_Text_Buffer.data(), std::min(buffer_size, Shared_Text_Buffer_Size));
    pc::Attach_Text(file, handle, pc::File_Mode::Reading);
    return true;
}

void Seek_Text(pc::Text_File& file, int32_t offset, uint8_t method) {
    const bool reading = file.mode == pc::File_Mode::Reading;
    const bool writing = file.mode == pc::File_Mode::Writing;
    if (method == 1) {
        // Inside the buffer no file access is needed.
        const int64_t target = int64_t(file.buffer_pos) + offset;
        if (target >= 0 && ((reading && target < file.buffer_end) || (writing && target <= file.buffer_pos))) {
            file.buffer_pos = uint16_t(target);
            return;
        }
    }
    if (writing) {
        pc::Flush_Text(file);
        file.buffer_pos = 0;
    }
    // The file pointer stands at the end of the buffered data, not at the
    // reading position.
    if (method == 1) offset = int32_t(offset + file.buffer_pos - file.buffer_end);
    if (pc::Move_File_Pointer(file, offset, method)) {
        file.buffer_pos = 0;
        file.buffer_end = 0;
    }
}

void Close_Text(pc::Text_File& file) { pc::Close_Text_File(file); }

}  // namespace toolkit::windows
