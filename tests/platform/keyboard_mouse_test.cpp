// The keyboard ring (extended keys, bound, flushing, waiting rules) and the
// mouse driver's virtual pointer.
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform_fixture.h"

namespace {

// Counts the backend calls and pushes a key on a chosen wait.
class Counting_Backend final : public pc::Backend {
public:
    int presents = 0;
    int waits = 0;
    // Number of the wait that delivers the key, counted from the start of the test because waits
    // is not set back in between.
    int key_on_wait = 0;  // 0: never
    uint16_t key = 0;
    std::vector<uint32_t> dropped;  // the batches the program dropped
    void Present() override { ++presents; }
    void Wait_Input(int) override {
        // The count goes up before the comparison, so the first wait is number 1 and a key_on_wait
        // of 0 can't match.
        if (++waits == key_on_wait) pc::Push_Key(key);
    }
    void Drop_Batch(uint32_t batch) override { dropped.push_back(batch); }
    void Sleep(unsigned) override {}
    void Tone(unsigned) override {}
    void Bell() override {}
    uint64_t Now_Ms() override { return 0; }
};

class Keyboard_Test : public Platform_Test {
protected:
    Counting_Backend backend;
    void SetUp() override {
        Platform_Test::SetUp();
        // Comes after the base class has reset the PC, so that the reset can't undo it.
        pc::Set_Backend(&backend);
    }
};

TEST_F(Keyboard_Test, ReadKeyGivesZeroThenTheScanCodeForExtendedKeys) {
    // A word with a zero low byte is read as two bytes, 0 and then the scan code; the others give
    // just their character. Five words therefore become seven bytes.
    for (uint16_t word : {0x1E61, 0x3B00, 0x4A2D, 0x5000, 0x1C0D}) pc::Push_Key(word);
    std::vector<int> bytes;
    uint16_t peeked = 0;
    while (pc::Key_Waiting()) {
        ASSERT_TRUE(pc::Peek_Key(peeked));
        // The bytes 0x61 and 0 have been read, so 0x3B00 is half consumed. Peeking must still find
        // a key here, or a program would miss the second byte.
        if (bytes.size() == 2) {
            EXPECT_EQ(peeked, 0x3B00) << "the pending scan code still counts as a key";
        }
        // The next key is now 0x4A2D. Read_Key will hand out only 0x2D, the same as for the
        // ordinary minus, so the peeked word is what tells the two keys apart.
        if (bytes.size() == 3) {
            EXPECT_EQ(peeked >> 8, 0x4A) << "grey minus shows its scan code";
        }
        bytes.push_back(pc::Read_Key());
    }
    EXPECT_EQ(bytes, (std::vector<int>{0x61, 0, 0x3B, 0x2D, 0, 0x50, 0x0D}));
    EXPECT_EQ(backend.waits, 0) << "no wait while keys are there";
}

TEST_F(Keyboard_Test, KeyPressedWaitsOnceThenAnswers) {
    EXPECT_FALSE(pc::Key_Pressed());
    EXPECT_EQ(backend.presents, 1);
    EXPECT_EQ(backend.waits, 1);
    uint16_t word = 0;
    // One wait has already happened, so 2 means the very next one.
    backend.key_on_wait = 2;
    backend.key = 0x4E2B;
    // The ring is empty, so Peek_Key waits once, and the key pushed during that wait is seen in
    // the same call. Peeking leaves it in the ring, which is why Key_Pressed below answers without
    // a third wait.
    EXPECT_TRUE(pc::Peek_Key(word));
    EXPECT_EQ(word, 0x4E2B);
    EXPECT_EQ(backend.waits, 2);
    EXPECT_TRUE(pc::Key_Pressed());
    EXPECT_EQ(backend.waits, 2) << "a waiting key answers at once";
}

TEST_F(Keyboard_Test, ReadKeyWaitsUntilAKeyArrives) {
    backend.key_on_wait = 3;
    backend.key = 0x011B;
    // Unlike Key_Pressed, a read keeps presenting and waiting until there is a key: two waits
    // bring nothing, the third brings 0x011B, and its character 0x1B is returned.
    EXPECT_EQ(pc::Read_Key(), 0x1B);
    EXPECT_EQ(backend.waits, 3);
    EXPECT_EQ(backend.presents, 3) << "presents before each wait";
    backend.key_on_wait = 4;
    backend.key = 0x4800;
    // The whole word comes back in one call, where Read_Key would give 0 and keep 0x48 for later.
    EXPECT_EQ(pc::Read_Key_Word(), 0x4800);
}

TEST_F(Keyboard_Test, TheRingIsBoundedAndFlushDiscardsEverything) {
    // Bounded, so that a ring that never reports full fails here instead of
    // pushing for ever; the reads below would wait for ever on a broken ring.
    std::size_t accepted = 0;
    // The low byte counts up from 0, so the oldest key can be recognised as 0x1E00.
    while (accepted < pc::Keyboard_Capacity && pc::Push_Key(static_cast<uint16_t>(0x1E00 | (accepted & 0xFF))))
        ++accepted;
    // One slot stays unused, because equal head and tail already mean an empty ring.
    ASSERT_EQ(accepted, pc::Keyboard_Capacity - 1);
    EXPECT_FALSE(pc::Push_Key(0x1C0D)) << "a full ring drops, never blocks";
    EXPECT_EQ(pc::Read_Key_Word(), 0x1E00) << "the oldest key stays first";
    EXPECT_TRUE(pc::Push_Key(0x1C0D)) << "one read frees one slot";

    pc::Flush_Keyboard();
    EXPECT_FALSE(pc::Key_Waiting());
    EXPECT_EQ(pc::Keyboard_Head(), pc::Keyboard_Tail());

    // A pending scan code byte goes too.
    pc::Push_Key(0x4800);
    // This leaves the scan code 0x48 pending. If the flush emptied only the ring, the next read
    // would return that stale byte.
    EXPECT_EQ(pc::Read_Key(), 0);
    pc::Flush_Keyboard();
    EXPECT_FALSE(pc::Key_Waiting());
}

TEST_F(Keyboard_Test, HeadAndTailWrapAndEmptyingByHand) {
    // Walk the indices round the ring so that tail < head.
    for (std::size_t i = 0; i < pc::Keyboard_Capacity - 2; ++i) {
        pc::Push_Key(0x3920);
        pc::Read_Key_Word();
    }
    for (uint16_t word : {0x1E61, 0x3062, 0x2E63, 0x2064}) pc::Push_Key(word);
    EXPECT_LT(pc::Keyboard_Tail(), pc::Keyboard_Head());
    EXPECT_EQ(pc::Read_Key_Word(), 0x1E61);
    EXPECT_EQ(pc::Read_Key_Word(), 0x3062);
    // Moving the head up to the tail discards the two unread keys, 0x2E63 and 0x2064, without
    // reading them.
    pc::Set_Keyboard_Head(pc::Keyboard_Tail());
    EXPECT_FALSE(pc::Key_Waiting());
}

TEST_F(Keyboard_Test, DroppingABatchTakesTheRestOfItAndWhatOfItStillArrives) {
    const auto push = [](const char* text, pc::Key_Batch batch) {
        // The words carry scan code 0 and a nonzero character, so one Read_Key takes one whole
        // key.
        for (const char* c = text; *c; ++c) pc::Push_Key(static_cast<uint8_t>(*c), batch);
    };
    const auto read = [] { return static_cast<char>(pc::Read_Key()); };
    push("abc", 7);
    push("d", 0);
    EXPECT_EQ(read(), 'a');
    // The batch dropped is that of the key read last. 'a' came from batch 7, so 'b' and 'c' leave
    // the ring and the backend is told about 7, while 'd' has batch 0, a key on its own, and
    // stays.
    pc::Drop_Key_Batch();
    EXPECT_EQ(backend.dropped, std::vector<uint32_t>{7}) << "the backend drops what is still on its way";
    // Batch 7 stays dropped after the call, so this late key is refused on arrival; batch 8 is not
    // affected.
    push("e", 7);
    push("f", 8);
    EXPECT_EQ(read(), 'd') << "the rest of the batch is gone, the key typed after it is not";
    pc::Drop_Key_Batch();  // after a key on its own nothing goes
    EXPECT_EQ(read(), 'f') << "a late key of the dropped batch is not taken; one of another batch is";
    EXPECT_FALSE(pc::Key_Waiting());
    EXPECT_EQ(backend.dropped, std::vector<uint32_t>{7});
}

// ---- Mouse ------------------------------------------------------------------

using Mouse_Test = Platform_Test;

struct Pointer {
    int x, y;
    uint8_t buttons;
};

Pointer Status() {
    Pointer p{};
    pc::Mouse_Status(p.buttons, p.x, p.y);
    return p;
}

TEST_F(Mouse_Test, ReportsMoveTheVirtualPointerByCellDifferences) {
    struct Step {
        int col, row, wheel;
        int x, y;
    };
    // The pointer lives on a plane of 640 by 200 points, in which a cell is 8 points wide and 8
    // high.
    pc::Mouse_Set_Position(319, 103);
    const Step steps[] = {
        {10, 10, 0, 319, 103},  // first report: only recorded
        {11, 9, 0, 327, 95},    // one cell right and up
        {11, 9, 1, 327, 119},   // wheel down: three rows
        {11, 9, -1, 327, 95},   // wheel up
        {90, 9, 0, 639, 95},    // clamped at the right
        {0, 9, 0, 0, 95},       // far left: clamped at 0 (639 - 90 * 8 < 0)
        {0, 40, 0, 0, 199},     // clamped at the bottom
        {0, 40, -1, 0, 175},    // the wheel moves from the clamped place
        {5, 40, 0, 40, 175},
    };
    for (const Step& s : steps) {
        // A report moves the pointer by the change of cell since the last one, times 8, plus 24
        // points for each wheel step. From column 11 to 90 that is 327 + 79 * 8 = 959, clamped to
        // 639. The excess is forgotten, so the next move starts from 639.
        pc::Mouse_Report(s.col, s.row, 0, s.wheel);
        const Pointer p = Status();
        EXPECT_EQ(p.x, s.x) << s.col << "," << s.row << " wheel " << s.wheel;
        EXPECT_EQ(p.y, s.y) << s.col << "," << s.row << " wheel " << s.wheel;
    }
    // Setting a position clamps in the same way as a report.
    pc::Mouse_Set_Position(700, -3);
    EXPECT_EQ(Status().x, 639);
    EXPECT_EQ(Status().y, 0);
}

TEST_F(Mouse_Test, PressCountsCountTransitionsToDown) {
    const uint8_t both = pc::Left_Button | pc::Right_Button;
    // The left button goes down in the first, fourth and last report; the second only holds it, so
    // the count is 3. The right one goes down in the fourth and last, and is merely held in the
    // fifth, so its count is 2.
    for (uint8_t buttons : {pc::Left_Button, pc::Left_Button, uint8_t(0), both, pc::Right_Button, uint8_t(0), both}) {
        pc::Mouse_Report(1, 1, buttons, 0);
    }
    EXPECT_EQ(Status().buttons, both);
    EXPECT_EQ(pc::Mouse_Press_Count(0), 3u);
    EXPECT_EQ(pc::Mouse_Press_Count(0), 0u) << "reading clears the count";
    EXPECT_EQ(pc::Mouse_Press_Count(1), 2u);
    // An index without a button counts nothing.
    EXPECT_EQ(pc::Mouse_Press_Count(5), 0u);
}

TEST_F(Mouse_Test, ResetAndAbsence) {
    // Leaves a press behind, so that the reset has something to clear.
    pc::Mouse_Report(1, 1, pc::Left_Button, 0);
    EXPECT_TRUE(pc::Mouse_Vector_Installed());
    // 0xFFFF says that a driver is there; without one the reset answers 0.
    EXPECT_EQ(pc::Mouse_Reset(), 0xFFFF);
    EXPECT_EQ(pc::Mouse_Press_Count(0), 0u) << "reset clears the counts";
    pc::Set_Mouse_Installed(false);
    EXPECT_FALSE(pc::Mouse_Vector_Installed());
    EXPECT_EQ(pc::Mouse_Reset(), 0);
    pc::Mouse_Report(5, 5, pc::Right_Button, 0);
    EXPECT_EQ(Status().buttons, 0) << "no driver, no reports";
}

}  // namespace
