// Raw terminal bytes in a headless script: they go through the real key
// decoder and the terminal's delivery, so pastes, bursts, split reads, a
// lone Esc and mouse reports behave as they do on a terminal.
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform_fixture.h"

namespace {

using pc::headless::Headless_Backend;

using Headless_Terminal_Test = Platform_Test;

// Every key the script gives, read until its end halts the program; after
// a key whose character is among refused the program drops the rest of its
// batch and pauses, as a field that refuses a key does.
std::vector<uint16_t> Keys_Read(const std::string& script, std::string_view refused = "", unsigned pause_ms = 0) {
    Headless_Backend backend(script);
    std::vector<uint16_t> read;
    pc::headless::Run_Headless(backend, [&] {
        for (;;) {
            read.push_back(pc::Read_Key_Word());
            if (refused.find(static_cast<char>(read.back() & 0xFF)) == std::string_view::npos) continue;
            pc::Drop_Key_Batch();
            pc::Delay(pause_ms);
        }
    });
    return read;
}

TEST(Key_Script, TerminalItemsKeepTheirBytesRaw) {
    const auto items = pc::headless::Parse_Script("terminal \"\\e[200~\xC3\xA9\\x01\\r\\e[201~\" \"\xC3\xA9\"");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, pc::headless::Script_Item::Kind::Terminal);
    EXPECT_EQ(items[0].bytes, "\x1b[200~\xC3\xA9\x01\r\x1b[201~") << "UTF-8 stays UTF-8, as a terminal sends it";
    EXPECT_EQ(items[1].key, 0x0082) << "typed text is still code page 437";
}

// What a terminal's bytes decode into, and how reads that come together
// (no wait between the items) or apart (a wait, a key) are told.
TEST_F(Headless_Terminal_Test, BytesDecodeAsOnATerminal) {
    struct Case {
        const char* script;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"terminal \"\\em\"", {0x3200}},                                 // Alt-M as Esc and the letter
        {"terminal \"\\e\" terminal \"m\"", {0x3200}},                   // the same over two reads together
        {"terminal \"\\e\" wait 10 terminal \"m\"", {0x3200}},           // a wait shorter than the Esc delay
        {"terminal \"\\e\" wait 100 terminal \"m\"", {0x011B, 0x326D}},  // a lone Esc, then m
        {"terminal \"\\e\" Enter", {0x011B, 0x1C0D}},                    // a lone Esc before the next key
        {"terminal \"\\e\"", {0x011B}},                                  // and at the script's end
        {"terminal \"\\e[\" terminal \"1;5D\"", {0x7300}},               // Ctrl-Left split over two reads
        {"terminal \"\\e[\" wait 500 terminal \"A\"", {0x1E41}},         // half a sequence dropped: A typed
        {"terminal \"\\e[200~a\\r\xC3\xA9\\e[201~\"", {0x1E61, 0x1C0D, 0x0082}},
        {"terminal \"\\e[99z\" \"b\"", {0x3062}},  // an unknown sequence is dropped whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        pc::headless::Reset_Pc();
        EXPECT_EQ(Keys_Read(c.script), c.keys);
    }
}

// A refused key takes the rest of its paste or burst with it; keys typed
// on their own stay. The rest of a burst still arriving during the refusal's
// pause is dropped too; what comes after a wait is typed anew, and so are
// keys typed during the pause after a refused paste, which has an end.
TEST_F(Headless_Terminal_Test, ARefusedKeyDropsTheRestOfItsBatchOnly) {
    const std::string burst = "terminal \"" + std::string(40, 'x') + "\" ";
    struct Case {
        std::string script;
        unsigned pause_ms;
        std::vector<uint16_t> keys;
        std::string refused = "ax";
    };
    const Case cases[] = {
        {"terminal \"\\e[200~abc\\e[201~\" \"d\"", 0, {0x1E61, 0x2064}},
        {"terminal \"\\e[200~ab\" terminal \"c\\e[201~d\"", 0, {0x1E61, 0x2064}},
        {"terminal \"abc\" \"d\"", 0, {0x1E61, 0x3062, 0x2E63, 0x2064}},
        {burst + "terminal \"yy\" \"d\"", 500, {0x2D78, 0x2064}},
        {burst + "terminal \"yy\" \"d\"", 0, {0x2D78, 0x2064}},
        {burst + "wait 500 terminal \"yy\" \"d\"", 500, {0x2D78, 0x1579, 0x1579, 0x2064}},
        {burst + "wait 500 terminal \"\\e[200~ab\\e[201~\" terminal \"cd\"",
         500,
         {0x2D78, 0x1E61, 0x2E63, 0x2064},
         "xac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        pc::headless::Reset_Pc();
        EXPECT_EQ(Keys_Read(c.script, c.refused, c.pause_ms), c.keys);
    }
}

// A press and its release in one read: the program sees the button down at
// its first look and up at the next, so the click is not lost.
TEST_F(Headless_Terminal_Test, APressWaitsToBeSeenBeforeItsRelease) {
    Headless_Backend backend("terminal \"\\e[<0;10;5M\\e[<0;12;5m\"");
    pc::headless::Scoped_Backend installed(backend);
    pc::Mouse_Set_Position(80, 40);
    backend.Wait_Input(-1);
    uint8_t buttons = 0;
    int x = 0, y = 0;
    pc::Mouse_Status(buttons, x, y);
    EXPECT_EQ(buttons, pc::Left_Button);
    EXPECT_EQ(x, 80);
    pc::Mouse_Status(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 80 + 16) << "the release two cells on moves the pointer";
    EXPECT_EQ(pc::Mouse_Press_Count(0), 1u);
}

// A loop that repeats while a button is held never waits, so the script's
// next terminal item comes during its pause; at the script's end the button
// is let go.
TEST_F(Headless_Terminal_Test, AButtonHeldByTerminalBytesChangesDuringAPause) {
    struct Case {
        const char* script;
        uint8_t held_after_pause;
    };
    const Case cases[] = {
        {"terminal \"\\e[<0;10;5M\"", 0},
        {"terminal \"\\e[<0;10;5M\" terminal \"\\e[<32;11;5M\" Enter", pc::Left_Button},
        {"terminal \"\\e[<0;10;5M\" terminal \"\\e[<0;11;5m\" Enter", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        pc::Reset_Mouse();
        Headless_Backend backend(c.script);
        pc::headless::Scoped_Backend installed(backend);
        backend.Wait_Input(-1);
        uint8_t buttons = 0;
        int x = 0, y = 0;
        pc::Mouse_Status(buttons, x, y);
        ASSERT_EQ(buttons, pc::Left_Button);
        pc::Delay(50);
        pc::Mouse_Status(buttons, x, y);
        EXPECT_EQ(buttons, c.held_after_pause);
    }
}

}  // namespace
