/*
 * Checks the help pages and the choice between them and a compile. The first tests call
 * Write_Highlighted directly, to fix how tildes switch the colour and when a line end is added.
 * The others run Koramake_Main with a parameter list and look at the text and attributes it wrote.
 * The recording console keeps one attribute for each character, so a position found in the text is
 * also the index of its colour.
 */
#include "compiler/info_pages.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "compiler/compile.h"
#include "platform/console.h"
#include "platform/program.h"

namespace {

using test_support::Recording_Console;

class Info_Pages : public testing::Test {
protected:
    void SetUp() override {
        pc::Reset_Program();
        compiler::Reset_Compile_State();
        pc::Set_Console(&console);
    }
    // Drops the global pointer before the console it points to is destroyed with the fixture.
    void TearDown() override { pc::Set_Console(nullptr); }

    test_support::Temp_Dir dir;
    Recording_Console console;
};

// Each character written, with H for highlighted and . for normal.
std::string Highlighting(const Recording_Console& con, uint8_t normal) {
    std::string marks;
    // A carriage return and a line feed each have an attribute as well and give a mark of their
    // own.
    for (uint8_t a : con.attributes) marks += a == normal ? '.' : 'H';
    return marks;
}

TEST_F(Info_Pages, WriteHighlightedTogglesOnTildes) {
    struct Case {
        const char* text;
        const char* written;
        const char* marks;
    };
    // A tilde that switches the highlight on as the last character stands for a line end, written
    // in the normal colour: "~HELP SWITCHES~  ~" gives 13 highlighted characters and then 4 normal
    // ones, two blanks, CR and LF. In "a~~b" the highlight is still on at the end, but the last
    // character is a letter, so no line end follows.
    const Case cases[] = {
        {"plain", "plain", "....."},
        {"a~b~c", "abc", ".H."},
        {"~HELP SWITCHES~  ~", "HELP SWITCHES  \r\n", "HHHHHHHHHHHHH...."},
        {"   ~/R~  To see~", "   /R  To see\r\n", "...HH.........."},
        {"~on~", "on", "HH"},    // switched off at the end: no line end
        {"a~~b", "a~b", ".HH"},  // the doubled tilde is written, highlighted
        {"~x~~", "x~", "H."},    // written in the state the tilde before it set
    };
    for (const Case& c : cases) {
        console.text.clear();
        // Text and attributes are cleared together, or their positions would no longer agree.
        console.attributes.clear();
        console.Text_Attr = 0x07;
        compiler::Write_Highlighted(c.text, 15);
        EXPECT_EQ(console.text, c.written) << c.text;
        EXPECT_EQ(Highlighting(console, 0x07), c.marks) << c.text;
        EXPECT_EQ(console.Text_Attr, 0x07) << c.text;  // colours as they were
    }
}

TEST_F(Info_Pages, HighlightAttributeSplitsIntoForegroundAndBackground) {
    console.Text_Attr = 0x07;
    compiler::Write_Highlighted("~K~", 112);
    ASSERT_EQ(console.attributes.size(), 1u);
    // 112 is 0x70: foreground 0 in the low four bits and background 7 in the high ones.
    EXPECT_EQ(console.attributes[0], 0x70);
}

TEST_F(Info_Pages, TheCommandLineChoosesOnePageOrTheCompile) {
    struct Case {
        std::vector<std::string> params;
        const char* first_line;  // "" when the compile ran
    };
    // Switches are read in either case, and a page takes the place of the compile even when a
    // database name is given. In both rows with two page switches, only the second one's page is
    // expected.
    const Case cases[] = {
        {{}, "KORAMAKE - "},
        {{"MYDB", "/r"}, "Here is what the .NDX file contains"},
        {{"/S", "/R"}, "Here is what the .NDX file contains"},
        {{"/s"}, "KORAMAKE reads the .RAW files"},
        {{"/W"}, "Why KORAMAKE and KORALOOK"},
        {{"/L", "/A"}, "About the author"},
        {{"/L"}, "Design Theory"},
        {{"MYDB", "/RX"}, ""},  // whole words only: /RX is no /R
        {{"MYDB", "bios"}, ""},
    };
    for (const Case& c : cases) {
        console.text.clear();
        // An index left by an earlier row would look as if this one had compiled. The source below
        // is there for every row, so a compile would have something to work on.
        std::filesystem::remove("MYDB.NDX");
        test_support::Write_File("A.RAW", "TITLE:\r\nx\r\n");
        auto run = test_support::Run_With_Params(c.params, compiler::Koramake_Main);
        EXPECT_EQ(run.code, 0);
        const std::string label = c.params.empty() ? "(none)" : c.params[0];
        if (*c.first_line) {
            // Searching backwards from position 0 can only match at the very start, so the page
            // must be the first thing written.
            EXPECT_EQ(console.text.rfind(c.first_line, 0), 0u) << label << ": " << console.text;
            EXPECT_FALSE(std::filesystem::exists("MYDB.NDX")) << label;
        } else {
            EXPECT_EQ(console.text.rfind("Processing 1 RAW files.", 0), 0u) << label;
        }
    }
}

TEST_F(Info_Pages, BiosSwitchIsAcceptedAndTheFirstParameterStaysTheName) {
    test_support::Write_File("A.RAW", "TITLE:\r\nx\r\n");
    // The same word serves as the switch and as the database name, so the run must set the flag
    // and still write BIOS.NDX.
    test_support::Run_With_Params({"BIOS"}, compiler::Koramake_Main);
    EXPECT_TRUE(compiler::State().Bios_Output);
    EXPECT_TRUE(std::filesystem::exists("BIOS.NDX"));
}

TEST_F(Info_Pages, UsagePageShowsTheSwitchesHighlighted) {
    test_support::Run_With_Params({}, compiler::Koramake_Main);
    EXPECT_NE(console.text.find("\r\nUsage: KORAMAKE filename  (sans extension)\r\n\r\nHELP SWITCHES  \r\n\r\n"),
              std::string::npos);
    for (const char* line :
         {"   /R  To see what the NDX record contains\r\n", "   /S  A sample of .RAW file\r\n",
          "   /W  Why was KORAMAKE, KORALOOK written\r\n", "   /L  Limitations and design theory\r\n", "   /A  "}) {
        const std::size_t at = console.text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Three blanks come first, so offset 3 is the slash of the switch and offset 5 the blank
        // right after its letter, back in the normal colour.
        EXPECT_EQ(console.attributes[at + 3], 0x0F) << line;
        EXPECT_EQ(console.attributes[at + 5], 0x07) << line;
    }
    EXPECT_EQ(console.text.find('~'), std::string::npos);
    EXPECT_EQ(console.Attribute_At("HELP SWITCHES"), 0x0E);
}

TEST_F(Info_Pages, RecordPageListsTheFieldsInFileOrder) {
    test_support::Run_With_Params({"/R"}, compiler::Koramake_Main);
    std::size_t at = 0;
    for (const char* field : {"Application :", "Keywords    :", "Title       :", "CharQty     :", "Added       :",
                              "StartingAt  :", "EndingAt    :", "TimesAccd   :", "        END;\r\n"}) {
        // Each search starts at the previous hit, so a field that is out of order is not found.
        const std::size_t next = console.text.find(field, at);
        ASSERT_NE(next, std::string::npos) << field;
        at = next;
    }
}

TEST_F(Info_Pages, SamplePageHighlightsTheReservedKeywords) {
    test_support::Run_With_Params({"/S"}, compiler::Koramake_Main);
    for (const char* keyword : {"APPLICATION:", "KEYWORDS:", "TITLE:", "ADDED:", "TEXT:"}) {
        // The blank and line end belong to the search, so that a keyword named elsewhere on the
        // page is not taken for the sample's own line.
        const std::string line = std::string(keyword) + " \r\n";
        const std::size_t at = console.text.find(line);
        ASSERT_NE(at, std::string::npos) << keyword;
        EXPECT_EQ(console.attributes[at], 0x70) << keyword;
        // Third from the end, before CR and LF: in "TITLE: " with its line end, 9 characters, that
        // is offset 6.
        EXPECT_EQ(console.attributes[at + line.size() - 3], 0x07) << keyword;  // the blank after it
    }
}

}  // namespace
