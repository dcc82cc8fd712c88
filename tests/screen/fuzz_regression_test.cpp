// Images found by fuzzing Unpack_Image.
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

TEST_F(Screen_Test, UnpackImageStopsAtACodeCutOffByTheImageEnd) {
    // Each image is the first N bytes of a longer buffer whose next bytes,
    // read as the missing operands, would write cells: none may appear.
    const struct {
        std::vector<uint8_t> buffer;
        int n;
    } cases[] = {
        {{0xC9, 255, 4, 'X'}, 2},       // the fuzzer's crash: a run code as the last byte
        {{0x07, 'A', 255, 4, 'X'}, 3},  // run code without count and character
        {{0x07, 'A', 255, 4, 'X'}, 4},  // run code without its character
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> dest(12, 0xEE);
        ts::Unpack_Image(c.buffer.data(), dest.data(), c.n);
        std::vector<uint8_t> expected(12, 0xEE);
        if (c.n > 2) expected[0] = 'A', expected[1] = 0x07;
        EXPECT_EQ(dest, expected) << "N = " << c.n;
    }
}

}  // namespace
}  // namespace screen_test
