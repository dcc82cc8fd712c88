// Random packed screen images through Unpack_Image. The unpacker trusts its
// image and writes as many cells as the codes say, so the destination is sized
// for the worst case of the input: a run code (255, count, character) writes
// up to 255 cells for 3 bytes, more than any other code. The source is an
// exact-size copy, so a read past the image's last byte is caught too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/screen/coded_strings.h"

namespace {

// Cells that an image of `size` bytes can write at most: byte 0 is the
// attribute, and the codes after it are at best all runs of 255 cells,
// 3 bytes each (rounded up, so a run cut off at the end is covered too).
std::size_t Worst_Case_Cells(std::size_t size) { return size <= 1 ? 0 : 255 * ((size - 1 + 2) / 3); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Both buffers are exactly as large as they may be, so the address
    // sanitizer reports any cell written beyond the bound.
    const std::vector<uint8_t> image(data, data + size);
    std::vector<uint8_t> cells(2 * Worst_Case_Cells(size));
    toolkit::screen::Unpack_Image(image.data(), cells.data(), static_cast<int>(size));
    return 0;
}
