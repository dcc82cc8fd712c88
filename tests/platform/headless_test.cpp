// The headless backend: script parsing, delivery of keys and mouse reports
// per wait, the virtual clock, the sound log, snapshots and the end of the
// script ending the program through its exit chain.
#include "platform/headless/headless.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform_fixture.h"

namespace {

using pc::headless::Headless_Backend;
using pc::headless::Parse_Script;
using pc::headless::Script_Error;
using pc::headless::Script_Item;
using Kind = Script_Item::Kind;

using Headless_Test = Platform_Test;

// Keeps the key items in script order and leaves out the other kinds, so a comparison of its
// result says nothing about waits, snapshots or mouse items.
std::vector<uint16_t> Keys_Of(const std::vector<Script_Item>& items) {
    std::vector<uint16_t> keys;
    for (const Script_Item& item : items) {
        if (item.kind == Kind::Key) keys.push_back(item.key);
    }
    return keys;
}

// In a key word the high byte is the scan code and the low byte the character: Enter is 0x1C0D,
// scan code 1C with CR. Keys without a character, such as F1, have 0 in the low byte. The "ä" is
// UTF-8 in the script and becomes 0x84 with scan code 0, as does a byte given as \xB0. "key 4a2d"
// gives the word itself in hex, here the same one as Grey-Minus, and "Down*3" stands for three
// presses.
TEST(Key_Script, NamesTextAndRawWordsGiveTheirKeyWords) {
    struct Case {
        const char* script;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"Enter Esc Tab Shift-Tab Backspace", {0x1C0D, 0x011B, 0x0F09, 0x0F00, 0x0E08}},
        {"F1 F10 F11 F12 Shift-F1 Ctrl-F1 Alt-F1 Alt-F12",
         {0x3B00, 0x4400, 0x8500, 0x8600, 0x5400, 0x5E00, 0x6800, 0x8C00}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
        {"Ctrl-Left ctrl-right CTRL-PGUP Ctrl-PgDn", {0x7300, 0x7400, 0x8400, 0x7600}},
        {"Alt-M Alt-Q Alt-1 Alt-0 Ctrl-A Ctrl-J Ctrl-Z Ctrl-2",
         {0x3200, 0x1000, 0x7800, 0x8100, 0x1E01, 0x240A, 0x2C1A, 0x0300}},
        {"Grey-Minus Grey-Plus", {0x4A2D, 0x4E2B}},
        {"\"aZ1 -\"", {0x1E61, 0x2C5A, 0x0231, 0x3920, 0x0C2D}},
        {"\"\\r\\t\\e\\\"\\\\\"", {0x1C0D, 0x0F09, 0x011B, 0x2822, 0x2B5C}},
        {"\"ä\\xB0\"", {0x0084, 0x00B0}},
        {"key 4a2d Down*3", {0x4A2D, 0x5000, 0x5000, 0x5000}},
        {"# only a comment\n  Enter # and one after a key", {0x1C0D}},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys_Of(Parse_Script(c.script)), c.keys) << c.script;
}

TEST(Key_Script, WaitsSnapshotsAndMouseItems) {
    const auto items = Parse_Script(
        "wait 500\n"
        "snapshot form_1\n"
        "mouse 40 13 left\n"
        "mouse 1 25\n"
        "wheel down  wheel UP\n");
    // The lines below index the list without a check, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].kind, Kind::Wait);
    EXPECT_EQ(items[0].ms, 500u);
    EXPECT_EQ(items[1].kind, Kind::Snapshot);
    EXPECT_EQ(items[1].name, "form_1");
    EXPECT_EQ(items[2].kind, Kind::Mouse);
    EXPECT_EQ(items[2].col, 40);
    EXPECT_EQ(items[2].row, 13);
    EXPECT_EQ(items[2].buttons, pc::Left_Button);
    // A mouse item that names no button means that none is held.
    EXPECT_EQ(items[3].buttons, 0);
    // Lines count from 1, and this item stands on the fourth.
    EXPECT_EQ(items[3].line, 4);
    EXPECT_EQ(items[4].wheel, 1);
    // Up is negative and down positive, and the direction may be written in capitals.
    EXPECT_EQ(items[5].wheel, -1);
}

TEST(Key_Script, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"Enter\nF13", 2},  {"wait", 1},     {"wait\n500", 1},        {"wait -5", 1},  {"\n\n\"open", 3},
        {"\"bad \\q\"", 1}, {"\"\\x4\"", 1}, {"mouse 81 1", 1},       {"mouse 10", 1}, {"wheel sideways", 1},
        {"key 12345", 1},   {"Down*0", 1},   {"\"\xE2\x82\xAC\"", 1},  // the euro sign has no code page 437 byte
        {"snapshot", 1},    {"terminal", 1}, {"\nterminal Esc", 2},
    };
    for (const Case& c : cases) {
        try {
            // The items are of no interest, just the exception. If none comes, the next line
            // records a failure and the loop goes on with the next script.
            Parse_Script(c.script);
            ADD_FAILURE() << "parsed: " << c.script;
        } catch (const Script_Error& error) {
            EXPECT_EQ(error.line, c.line) << c.script << ": " << error.what();
        }
    }
}

TEST_F(Headless_Test, EachWaitDeliversOneKeyThenTheEndHaltsThroughTheExitChain) {
    // Kept by address, so that the end of the test can tell whether this same backend is installed
    // again.
    const pc::Backend* quiet = &pc::Current_Backend();
    // Three keys in all: the two letters and Alt-M. The fourth read in the loop below finds the
    // script at its end.
    Headless_Backend backend("\"ab\" Alt-M");
    std::vector<uint16_t> read;
    bool exit_step_ran = false;
    const int code = pc::headless::Run_Headless(backend,
                                                [&] {
                                                    EXPECT_EQ(pc::Param_Count(), 1);
                                                    EXPECT_EQ(pc::Param_Str(1), "HELP");
                                                    // Runs when the program halts. The loop below has no
                                                    // exit of its own, so this flag shows that the halt
                                                    // went through the exit steps and did not just drop
                                                    // the program.
                                                    pc::Push_Exit_Step([&] { exit_step_ran = true; });
                                                    for (;;) {
                                                        // Checked before each read: had one wait delivered
                                                        // the whole script, the second round would find a
                                                        // key here.
                                                        EXPECT_FALSE(pc::Key_Waiting())
                                                            << "keys arrive one wait at a time";
                                                        read.push_back(pc::Read_Key_Word());
                                                    }
                                                },
                                                {"HELP"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(exit_step_ran);
    EXPECT_EQ(read, (std::vector<uint16_t>{0x1E61, 0x3062, 0x3200}));
    EXPECT_TRUE(backend.Script_Finished());
    // Three waits that brought a key and a fourth that met the end of the script.
    EXPECT_EQ(backend.Presents(), 4u) << "every wait presents first";
    EXPECT_EQ(&pc::Current_Backend(), quiet) << "the default backend is back";
}

TEST_F(Headless_Test, VirtualClockAndSoundLog) {
    Headless_Backend backend("wait 250 Enter");
    // Installs the backend for the rest of the test body; it is declared after the backend and
    // therefore goes first.
    pc::headless::Scoped_Backend installed(backend);
    pc::Sound(80);
    pc::Delay(80);
    pc::No_Sound();
    pc::Delay(1001);
    pc::Ring_Bell();
    // 80 ms and 1001 ms of delays. The bell and the tone calls take no time on this clock.
    EXPECT_EQ(pc::Now_Ms(), 1081u);
    EXPECT_EQ(pc::Read_Key_Word(), 0x1C0D);
    // 1081 plus the script's 250 ms.
    EXPECT_EQ(pc::Now_Ms(), 1331u) << "the script's wait passed before Enter";
    pc::Sound(440);
    // The tone is left on, so its length has to be worked out from the clock: 1351 minus 1331.
    pc::Delay(20);

    const auto tones = backend.Tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].hz, 80u);
    EXPECT_EQ(tones[0].start_ms, 0u);
    EXPECT_EQ(tones[0].length_ms, 80u);
    EXPECT_EQ(tones[1].hz, 440u);
    EXPECT_EQ(tones[1].length_ms, 20u) << "a tone still on lasts until now";
    // Lists the program's own delays; the 250 ms spent waiting for Enter are not among them.
    EXPECT_EQ(backend.Sleeps(), (std::vector<unsigned>{80, 1001, 20}));
    EXPECT_EQ(backend.Bells(), 1u);
    // The log has no line for the script's wait either, which shows just as the jump from 1081 to
    // 1331. The last tone has no "tone off", since it was not switched off.
    EXPECT_EQ(backend.Sound_Log_Text(),
              "0 ms: tone 80 Hz\n"
              "0 ms: sleep 80 ms\n"
              "80 ms: tone off\n"
              "80 ms: sleep 1001 ms\n"
              "1081 ms: bell\n"
              "1331 ms: tone 440 Hz\n"
              "1331 ms: sleep 20 ms\n");
}

TEST_F(Headless_Test, TimedWaitsRunOutInsideAScriptWait) {
    // The 500 ms are used up over three waits of at most 200 ms, so the backend has to remember
    // how much of a script wait is left.
    Headless_Backend backend("wait 500 Esc");
    pc::headless::Scoped_Backend installed(backend);
    backend.Wait_Input(200);
    EXPECT_FALSE(pc::Key_Waiting());
    EXPECT_EQ(backend.Clock(), 200u);
    backend.Wait_Input(200);
    EXPECT_FALSE(pc::Key_Waiting());
    EXPECT_EQ(backend.Clock(), 400u);
    backend.Wait_Input(200);
    EXPECT_TRUE(pc::Key_Waiting()) << "the rest of the wait passed, then Esc";
    // 500 and not 600: the key ends the third wait after the 100 ms that were still due.
    EXPECT_EQ(backend.Clock(), 500u);
    EXPECT_EQ(pc::Read_Key_Word(), 0x011B);
    EXPECT_TRUE(backend.Script_Finished());
    // Adding items to a script that has run out makes it unfinished again, and the clock goes on
    // from 500 to 507.
    backend.Append_Script("wait 7 F1");
    EXPECT_FALSE(backend.Script_Finished());
    EXPECT_EQ(pc::Read_Key_Word(), 0x3B00);
    EXPECT_EQ(backend.Clock(), 507u);
}

// A key due exactly when a timed wait runs out arrives in that wait, not in
// the next one.
TEST_F(Headless_Test, AKeyDueAtATimedWaitsDeadlineArrivesInThatWait) {
    Headless_Backend backend("wait 400 Esc");
    pc::headless::Scoped_Backend installed(backend);
    backend.Wait_Input(200);
    EXPECT_FALSE(pc::Key_Waiting());
    // The limit of this wait and the key both fall at 400 ms, and the key has to win.
    backend.Wait_Input(200);
    ASSERT_TRUE(pc::Key_Waiting());
    EXPECT_EQ(backend.Clock(), 400u);
    EXPECT_EQ(pc::Read_Key_Word(), 0x011B);
}

TEST_F(Headless_Test, SnapshotsShowTheScreenAtThatMoment) {
    // Snapshots are taken on the way to the next key, so the first read takes "empty" and the
    // second, behind the writing, takes "typed" and, 30 ms later, "later".
    Headless_Backend backend("snapshot empty Enter snapshot typed wait 30 snapshot later");
    pc::headless::Scoped_Backend installed(backend);
    pc::Console& con = pc::Screen_Console();
    pc::Read_Key_Word();  // takes "snapshot empty", Enter
    con.GotoXY(3, 2);
    con.Text_Attr = 0x1E;
    // Bytes 0x01 and 0xB0 are shown as the code page 437 characters ☺ and ░. The five cells fill
    // columns 3 to 7 and leave the cursor in column 8.
    con.Write("\x01 Hi\xB0");
    pc::Set_Cursor_Shape(0x2000);
    // This read runs into the end of the script, which halts the program. Run_Program takes the
    // halt and returns its code, so the test can go on and look at the snapshots.
    EXPECT_EQ(pc::Run_Program(0, nullptr, [] { pc::Read_Key_Word(); }), 0);

    ASSERT_EQ(backend.Snapshots().size(), 3u);
    // Blanks at the end of a row are left out, so an empty screen is 25 line ends and nothing
    // else.
    EXPECT_EQ(backend.Find_Snapshot("empty")->screen.Text(), std::string(25, '\n'));
    const auto& typed = backend.Find_Snapshot("typed")->screen;
    EXPECT_EQ(typed.Row_Text(2), "  ☺ Hi░");
    // The length counts cells and not bytes; the ☺ alone is three bytes of UTF-8.
    EXPECT_EQ(typed.Text_At(3, 2, 3), "☺ H");
    EXPECT_EQ(typed.Attr_At(3, 2), 0x1E);
    // The first cell behind the written text, which still has the attribute it had before.
    EXPECT_EQ(typed.Attr_At(8, 2), 0x07);
    // Two hex digits for each cell: columns 1 and 2 at 07, the five written ones at 1E, then
    // column 8 at 07 again.
    EXPECT_EQ(typed.Attr_Row(2).substr(0, 16), "07071E1E1E1E1E07");
    EXPECT_EQ(typed.Cursor_Kind(), "hidden");
    EXPECT_EQ(typed.cursor_col, 8);
    int col = 0;
    int row = 0;
    ASSERT_TRUE(typed.Find("Hi░", col, row));
    // The ☺ is in column 3 and a blank in column 4, so the H is in column 5. Counting bytes would
    // give a higher number.
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(typed.Contains("Hi there"));
    EXPECT_EQ(backend.Find_Snapshot("later")->time_ms, 30u);
    // An unknown name gives a null pointer, so a test has to be sure of the name before it uses
    // the result directly.
    EXPECT_EQ(backend.Find_Snapshot("missing"), nullptr);

    const std::string rendered = typed.Render("typed");
    EXPECT_EQ(rendered.substr(0, rendered.find('\n')), "== typed; cursor 8,2 hidden (2000); mode 3");
    // A rendered row is filled up to 80 columns: two blanks, five written cells and 73 more
    // blanks.
    EXPECT_NE(rendered.find("\n 2|  ☺ Hi░" + std::string(73, ' ') + "|\n"), std::string::npos);
    EXPECT_NE(rendered.find("\n 2 07071E1E1E1E1E07"), std::string::npos);
}

// The cursor a snapshot names is the one a terminal shows for the shape: a
// start line after the end line shows none, and a cursor over half the
// cell's scan lines or more (8 in the colour modes, 14 in mode 7) is a block.
TEST(Screen_Image, CursorKindFollowsTheCellOfTheMode) {
    struct Case {
        uint16_t shape;
        uint16_t mode;
        const char* kind;
    };
    const Case cases[] = {
        {0x0607, pc::Mode_CO80, "underline"}, {0x0007, pc::Mode_CO80, "block"},
        {0x0407, pc::Mode_CO80, "block"},     {0x0507, pc::Mode_CO80, "underline"},
        {0x0C0D, pc::Mode_Mono, "underline"}, {0x000D, pc::Mode_Mono, "block"},
        {0x070D, pc::Mode_Mono, "block"},     {0x080D, pc::Mode_Mono, "underline"},
        {0x0407, pc::Mode_Mono, "underline"}, {0x2000, pc::Mode_CO80, "hidden"},
        {0x2607, pc::Mode_CO80, "hidden"},    {0x0706, pc::Mode_CO80, "hidden"},
    };
    for (const Case& c : cases) {
        pc::headless::Screen_Image image;
        image.cursor_shape = c.shape;
        image.mode = c.mode;
        EXPECT_EQ(image.Cursor_Kind(), c.kind) << std::hex << c.shape << " in mode " << c.mode;
        EXPECT_EQ(image.Cursor_Hidden(), std::string(c.kind) == "hidden") << std::hex << c.shape;
    }
}

TEST_F(Headless_Test, MouseItemsReachTheDriver) {
    Headless_Backend backend("mouse 41 14 mouse 43 12 left wheel down");
    pc::headless::Scoped_Backend installed(backend);
    // The pointer starts away from the cell of the first report, which shows that reports move it
    // by their distance from the last one and do not place it.
    pc::Mouse_Set_Position(319, 103);
    uint8_t buttons = 0;
    int x = 0;
    int y = 0;
    backend.Wait_Input(-1);  // the first report only records its cell
    backend.Wait_Input(-1);
    pc::Mouse_Status(buttons, x, y);
    // From column 41 to 43 is two cells of 8 pixels.
    EXPECT_EQ(x, 319 + 16);
    // Row 14 to row 12 is two cells up, so y gets smaller.
    EXPECT_EQ(y, 103 - 16);
    EXPECT_EQ(buttons, pc::Left_Button);
    backend.Wait_Input(-1);
    pc::Mouse_Status(buttons, x, y);
    // One wheel step moves the pointer three rows of 8 pixels down.
    EXPECT_EQ(y, 103 - 16 + 24);
    EXPECT_EQ(buttons, pc::Left_Button) << "a wheel turn keeps the buttons held";
    // The button stays down through the wheel report, which must not count as a second press.
    EXPECT_EQ(pc::Mouse_Press_Count(0), 1u);
}

// A loop that repeats while a button is held (the pick list's) never waits
// for input again, so the hand acts during its pauses: the script's next
// mouse item arrives then, and at the script's end the button is let go.
TEST_F(Headless_Test, AHeldButtonChangesDuringTheNextDelay) {
    struct Case {
        const char* script;
        uint8_t held_after_delay;
        // Presses of the left and the right button together.
        unsigned presses;
    };
    // The second script has Enter next and no mouse item, so the right button is still down after
    // the delay. In the last one the left button gives way to the right, which makes one press on
    // each, two in all.
    const Case cases[] = {{"mouse 40 13 left", 0, 1},
                          {"mouse 40 13 right Enter", pc::Right_Button, 1},
                          {"mouse 40 13 left mouse 40 13 none Esc", 0, 1},
                          {"mouse 40 13 left mouse 40 13 right", pc::Right_Button, 2}};
    for (const Case& c : cases) {
        // Without this, buttons and press counts left by one case would carry over into the next.
        pc::Reset_Mouse();
        Headless_Backend backend(c.script);
        pc::headless::Scoped_Backend installed(backend);
        backend.Wait_Input(-1);
        // This call has to bring in the next mouse item, because no further wait for input
        // follows.
        pc::Delay(200);
        uint8_t buttons = 0;
        int x = 0, y = 0;
        pc::Mouse_Status(buttons, x, y);
        EXPECT_EQ(buttons, c.held_after_delay) << c.script;
        EXPECT_EQ(pc::Mouse_Press_Count(0) + pc::Mouse_Press_Count(1), c.presses)
            << c.script << ": the presses still count";
    }
}

TEST_F(Headless_Test, FullKeyboardDropsAndCounts) {
    std::ostringstream script;
    // The sum is worked out before it is written, as + binds tighter than <<, so the script holds
    // one "Enter*N" item.
    script << "Enter*" << pc::Keyboard_Capacity + 4;
    Headless_Backend backend(script.str());
    // Nothing reads the keys, so they pile up. Of capacity + 4 presses, capacity - 1 fit, and the
    // other 5 are counted as dropped.
    for (std::size_t i = 0; i < pc::Keyboard_Capacity + 4; ++i) backend.Wait_Input(-1);
    EXPECT_EQ(backend.Keys_Dropped(), 5u) << "the ring holds capacity - 1 words";
}

// The real program path runs in a child process: the final snapshot and the
// sound log are written when the process ends.
class Environment_Install : public Platform_Test {
protected:
    // One folder per test and process: CTest runs the tests side by side.
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("headless_env_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        Platform_Test::SetUp();
        // A run that broke off may have left its files behind, and a test could take them for its
        // own output.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete on disk before a child reads it.
        std::ofstream(dir / "keys.txt") << "snapshot start \"x\"\n";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Platform_Test::TearDown();
    }

    // Runs a small program headless in a child; snapshots go to place.
    void Run_Child(const std::string& place, const char* no_color = "") {
        // The variables are set inside the death test and so in the child alone; the test process
        // keeps its own environment. Code 9 marks a backend that was not installed, and differs
        // from the 0 that is expected. A failed assertion leaves just this helper, and the calling
        // test goes on.
        ASSERT_EXIT(
            {
                setenv("KORA_HEADLESS_KEYS", (dir / "keys.txt").c_str(), 1);
                setenv("KORA_HEADLESS_SNAPSHOTS", place.c_str(), 1);
                setenv("NO_COLOR", no_color, 1);
                if (!pc::headless::Install_From_Environment()) std::exit(9);
                std::exit(pc::Run_Program(0, nullptr, [] {
                    pc::Con().Write("hello");
                    pc::Sound(100);
                    pc::Delay(5);
                    pc::No_Sound();
                    // Takes the snapshot "start" and then the key x. The clock stands at 5 ms from
                    // the delay above, the time the tests look for.
                    pc::Read_Key_Word();
                    pc::Con().Write("!");
                    // The script is at its end here, so this read halts the program with code 0.
                    // The "!" written just before is therefore in the final screen and not in
                    // "start".
                    pc::Read_Key_Word();
                }));
            },
            ::testing::ExitedWithCode(0), "");
    }

    // A file that does not exist reads as an empty string, which makes the searches in the tests
    // fail without a check of its own.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

constexpr const char* Expected_Sounds = "== sounds\n0 ms: tone 100 Hz\n0 ms: sleep 5 ms\n5 ms: tone off\n";

TEST_F(Environment_Install, ADirectoryGetsOneFilePerSnapshot) {
    // The slash at the end asks for a directory. SetUp does not make "out", so the child has to
    // create it.
    Run_Child((dir / "out").string() + "/");
    const std::string start = Read(dir / "out" / "start.txt");
    EXPECT_NE(start.find("== snapshot start at 5 ms;"), std::string::npos) << start;
    // The blank behind the word shows that the snapshot was taken before the "!" was written.
    EXPECT_NE(start.find(" 1|hello "), std::string::npos);
    const std::string final_screen = Read(dir / "out" / "final.txt");
    EXPECT_NE(final_screen.find(" 1|hello! "), std::string::npos) << final_screen;
    EXPECT_EQ(Read(dir / "out" / "sounds.txt"), Expected_Sounds);
}

TEST_F(Environment_Install, AFileGetsEverythingInOrder) {
    std::ofstream(dir / "all.txt") << "left from an earlier run\n";
    Run_Child((dir / "all.txt").string());
    const std::string all = Read(dir / "all.txt");
    const auto start = all.find("== snapshot start at 5 ms;");
    const auto final_screen = all.find("== final at 5 ms;");
    const auto sounds = all.find(Expected_Sounds);
    // Finding the first snapshot at offset 0 also proves that the old contents were replaced and
    // not added to.
    EXPECT_EQ(start, 0u) << all;
    // Needed beside the comparison below, because npos is larger than any offset and would pass
    // it.
    EXPECT_NE(final_screen, std::string::npos);
    EXPECT_LT(start, final_screen);
    EXPECT_LT(final_screen, sounds);
    // Starts looking at the final section, so that a match further up cannot count.
    EXPECT_NE(all.find(" 1|hello! ", final_screen), std::string::npos);
}

// NO_COLOR starts the PC in monochrome mode 7 here as on a terminal; empty, it does not.
TEST_F(Environment_Install, NoColorStartsInMonochrome) {
    for (const auto& [no_color, mode] : {std::pair{"1", "mode 7"}, {"", "mode 3"}}) {
        // Both rounds write to the same directory, and the second start.txt replaces the first
        // before it is read.
        Run_Child((dir / "out").string() + "/", no_color);
        const std::string start = Read(dir / "out" / "start.txt");
        EXPECT_NE(start.find(mode), std::string::npos) << "NO_COLOR=" << no_color << "\n" << start;
    }
}

// A place for the snapshots that cannot be made ends the run at once rather
// than losing every snapshot of it.
TEST_F(Environment_Install, UnwritableSnapshotPlaceEndsWithCode2) {
    // The first place lies in folders that do not exist; the second would need a directory below
    // keys.txt, which is a plain file.
    for (const std::filesystem::path& place : {dir / "no" / "such" / "all.txt", dir / "keys.txt" / "out/"}) {
        // The child has to end inside the install call. If that returned, the exit with 0 behind
        // it would fail the test.
        ASSERT_EXIT(
            {
                setenv("KORA_HEADLESS_KEYS", (dir / "keys.txt").c_str(), 1);
                setenv("KORA_HEADLESS_SNAPSHOTS", place.c_str(), 1);
                pc::headless::Install_From_Environment();
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), "cannot write the snapshots to")
            << place;
    }
}

TEST_F(Headless_Test, EnvironmentWithoutKeysInstallsNothing) {
    // The variable may be set in the shell that runs the tests, so it is removed first.
    unsetenv("KORA_HEADLESS_KEYS");
    EXPECT_FALSE(pc::headless::Install_From_Environment());
}

TEST_F(Headless_Test, BadScriptFromTheEnvironmentEndsWithCode2) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs side by side from writing to the same file.
    const fs::path keys = fs::path(::testing::TempDir()) / ("headless_bad_keys_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(keys) << "Enter\nNoSuchKey\n";
    ASSERT_EXIT(
        {
            setenv("KORA_HEADLESS_KEYS", keys.c_str(), 1);
            pc::headless::Install_From_Environment();
            std::exit(0);
        },
        ::testing::ExitedWithCode(2), "line 2: unknown key 'NoSuchKey'");
    fs::remove(keys);
}

// A script that cannot be read ends the run like one that does not parse,
// instead of running the program with no keys at all.
TEST_F(Headless_Test, UnreadableScriptFromTheEnvironmentEndsWithCode2) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / ("headless_keys_dir_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The second path is the folder itself. Opening a directory for reading can succeed on some
    // systems and fail just at the first read, so a test for a failed open alone would not be
    // enough.
    for (const fs::path& keys : {folder / "missing.txt", folder}) {
        ASSERT_EXIT(
            {
                setenv("KORA_HEADLESS_KEYS", keys.c_str(), 1);
                pc::headless::Install_From_Environment();
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), "cannot read the key script")
            << keys;
    }
    fs::remove_all(folder);
}

}  // namespace
