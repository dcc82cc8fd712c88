/*
 * Runs the topic compiler in-process on source files written into a fresh folder and checks what
 * it leaves: the transcript on a recording console, the warnings collected in the compile state,
 * and the index and text files. The fixture resets the program and compile state before each test
 * and installs the console; a test then writes .RAW files, calls Koramake and reads the results
 * back. The cases cover positions and field limits, line ends and encodings the viewer shows
 * badly, failed or interrupted runs, and the running count on a terminal.
 */
#include "compiler/compile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "common/help_index.h"
#include "common/test_support.h"
#include "common/topic_match.h"
#include "compiler/info_pages.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/stream_console.h"

namespace {

using helpdb::HelpNDX;
using test_support::Read_File;
using test_support::Write_File;

const std::string Hyphens = std::string(26, '-');

// The example topic: two text lines of 8 characters with CR LF.
const std::string Print_Raw =
    "APPLICATION:\r\nEDITOR DOS\r\nKEYWORDS:\r\nprint printer\r\nTITLE:\r\nPrinting a file\r\n"
    "ADDED:\r\n010590\r\nTEXT:\r\nline one\r\nline two\r\n";

// A topic the viewer can find, with the given text.
std::string Topic(const std::string& text, const std::string& title = "T") {
    // The text is the last thing in the file and gets no line end of its own, so its size in the
    // database equals text.size(). The title is pasted in as it is, so a caller can slip further
    // lines and sections in through it.
    return "APPLICATION:\r\nED\r\nKEYWORDS:\r\nKEY\r\nTITLE:\r\n" + title + "\r\nADDED:\r\n010101\r\nTEXT:\r\n" + text;
}

// Texts of many kilobytes are far too long for the viewer's window; tests
// of other warnings leave that one out.
void Drop_Window_Warnings(std::vector<std::string>& warnings) {
    std::erase_if(warnings, [](const std::string& w) { return w.find("window") != std::string::npos; });
}

// Goes on one character after each match, so overlapping matches would count separately.
std::size_t Count_Of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Shared setup: members are built before SetUp, so the working folder and the console exist by the
// time the state is reset and the console installed.
class Compile : public testing::Test {
protected:
    void SetUp() override {
        pc::Reset_Program();
        compiler::Reset_Compile_State();
        pc::Set_Console(&console);
    }
    // The installed console is a member of the fixture, so it has to be taken out before the
    // fixture is destroyed or the program would keep a dangling pointer.
    void TearDown() override { pc::Set_Console(nullptr); }

    test_support::Run_Result Koramake(const std::vector<std::string>& params) {
        return test_support::Run_With_Params(params, compiler::Koramake_Main);
    }

    // Reads the records back through the index scan, which leaves out record zero, so at(0) is the
    // first compiled topic. A scan error fails the test but still returns what was read.
    std::vector<HelpNDX> Records(const std::string& database = "DB") {
        std::vector<HelpNDX> records;
        EXPECT_EQ(helpdb::Scan_Records(database, [&](long, const HelpNDX& r) { records.push_back(r); }), 0);
        return records;
    }

    test_support::Temp_Dir dir;
    test_support::Recording_Console console;
    // Refers to the list in the compile state itself, so warnings show up here without copying.
    // Loops that check warnings clear it between cases, or those of the case before would be
    // counted again.
    std::vector<std::string>& warnings = compiler::State().Warnings;
};

TEST_F(Compile, ExampleTopicGivesItsRecordTextAndTranscript) {
    Write_File("PRINT.RAW", Print_Raw);
    auto run = Koramake({"MYDB"});
    EXPECT_EQ(run.code, 0);
    // Positions count from 1 and the end is inclusive: two lines of 8 characters with CR LF are 20
    // bytes, hence 1 to 20. The whole transcript is compared, so a change of wording or order
    // shows here.
    EXPECT_EQ(console.text,
              "Processing 1 RAW files.\r\nPRINT.RAW\r\nAPPLICATIONS: 2\r\nKEYWORDS: 2\r\n"
              "TITLE: Printing a file\r\nADDED: 010590\r\nSTARTING POS=1\r\nENDING POS=20\r\n"
              "TEXT SIZE =20\r\nPRINT.RAW closed\r\nMYDB.NDX updated\r\n" +
                  Hyphens + "\r\n");
    EXPECT_EQ(console.Attribute_At("Processing"), 0x07);
    EXPECT_EQ(console.Attribute_At("PRINT.RAW"), 0x0F);
    EXPECT_EQ(console.Attribute_At("APPLICATIONS"), 0x07);
    EXPECT_EQ(console.Attribute_At("MYDB.NDX"), 0x07);
    EXPECT_EQ(console.Attribute_At("---"), 0x0C);

    EXPECT_EQ(std::filesystem::file_size("MYDB.NDX"), 630u);
    EXPECT_EQ(Read_File("MYDB.HLP"), "line one\r\nline two\r\n");
    const HelpNDX r = Records("MYDB").at(0);
    EXPECT_EQ(r.Application, (std::array<std::string, 5>{"EDITOR", "DOS", "", "", ""}));
    EXPECT_EQ(r.Keywords[0], "print");
    EXPECT_EQ(r.Keywords[1], "printer");
    EXPECT_EQ(r.Keywords[2], "");
    EXPECT_EQ(r.Title, "Printing a file");
    EXPECT_EQ(r.Added, "010590");
    EXPECT_EQ(r.StartingAt, 1);
    EXPECT_EQ(r.EndingAt, 20);
    EXPECT_EQ(r.CharQty, 20);
    EXPECT_EQ(r.TimesAccd, 0);
}

TEST_F(Compile, PositionsRunOverTheWholeRun) {
    // Files compile in name order; B has an empty text section, C none at all.
    Write_File("A.RAW", Topic("0123456789"));
    Write_File("B.RAW", Topic(""));
    Write_File("C.RAW", "TITLE:\r\nno text\r\n");
    Write_File("D.RAW", Topic("abcde"));
    Koramake({"DB"});
    struct Expected {
        int32_t start, end;
        uint16_t size;
    };
    // The end is start + size - 1 and the count runs on across files. A takes 1 to 10; B's empty
    // section starts at 11 and so ends at 10, one before its start; C has no text section and gets
    // zeros, using up no position; D goes on at 11.
    const Expected expected[] = {{1, 10, 10}, {11, 10, 0}, {0, 0, 0}, {11, 15, 5}};
    auto records = Records();
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].StartingAt, expected[i].start) << i;
        EXPECT_EQ(records[i].EndingAt, expected[i].end) << i;
        EXPECT_EQ(records[i].CharQty, expected[i].size) << i;
    }
    EXPECT_EQ(Read_File("DB.HLP"), "0123456789abcde");
}

TEST_F(Compile, WithoutAnyTextSectionTheTextFileIsNotTouched) {
    Write_File("DB.HLP", "older text");
    // There is no TEXT: line, so the run has no text to store and must leave the existing text
    // file alone while it still writes a new index.
    Write_File("A.RAW", "TITLE:\r\nonly a title\r\nADDED:\r\n123199\r\n");
    Koramake({"DB"});
    EXPECT_EQ(Read_File("DB.HLP"), "older text");
    EXPECT_EQ(Records().at(0).Title, "only a title");
}

TEST_F(Compile, NoSourceFilesDeletesTheIndexAndSaysSo) {
    // Having nothing to compile is no failure, so the exit code is 0, yet the old index goes. Only
    // the index is deleted; the text file stays.
    Write_File("DB.NDX", std::string(630, 'x'));
    Write_File("DB.HLP", "kept");
    auto run = Koramake({"DB"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(console.text, "No .RAW files were available.");
    EXPECT_FALSE(std::filesystem::exists("DB.NDX"));
    EXPECT_EQ(Read_File("DB.HLP"), "kept");
}

// Keyword and value lines may end in CR LF, a bare LF or a bare CR; the
// text is stored as it stands, and only the line ends the viewer cannot
// show are warned about.
TEST_F(Compile, LineEndsOfEveryKindReadTheSameAndTheTextStaysAsItIs) {
    struct Line_End_Case {
        const char* name;
        const char* end;
        const char* warning;  // nullptr: none
    };
    const Line_End_Case cases[] = {
        {"CR LF", "\r\n", nullptr},
        {"LF", "\n", "KORAMAKE: A.RAW: LF line ends show as a staircase; make them CR LF: sed -i 's/\\r*$/\\r/' A.RAW"},
        {"CR", "\r",
         "KORAMAKE: A.RAW: CR line ends without LF print the lines over each other; make them CR LF: "
         "sed -z -i 's/\\r/\\r\\n/g; s/\\r\\n\\n/\\r\\n/g' A.RAW"}};
    for (const Line_End_Case& c : cases) {
        warnings.clear();
        const std::string e = c.end;
        Write_File("A.RAW", "APPLICATION:" + e + "ED DOS" + e + "KEYWORDS:" + e + "KEY" + e + "TITLE:" + e +
                                "Printing" + e + "ADDED:" + e + "010590" + e + "TEXT:" + e + "one" + e + "two" + e);
        Koramake({"DB"});
        auto r = Records().at(0);
        EXPECT_EQ(r.Application[1], "DOS") << c.name;
        EXPECT_EQ(r.Title, "Printing") << c.name;
        EXPECT_EQ(r.Added, "010590") << c.name;
        // The stored text keeps its own line ends, so the size depends on them: 10 bytes with CR
        // LF, but 8 with a bare LF or a bare CR.
        const std::string text = "one" + e + "two" + e;
        EXPECT_EQ(Read_File("DB.HLP"), text) << c.name;
        EXPECT_EQ(r.CharQty, text.size()) << c.name;
        EXPECT_EQ(r.EndingAt, static_cast<int32_t>(text.size())) << c.name;
        if (c.warning != nullptr) {
            ASSERT_EQ(warnings.size(), 1u) << c.name;
            EXPECT_EQ(warnings[0], c.warning);
        } else {
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.at(0);
        }
    }
}

// The warning is given once per file that needs it, in the order the files
// are compiled, and never lands in the transcript.
TEST_F(Compile, BareLineFeedWarningNamesEachFileOnce) {
    Write_File("A.RAW", Topic("a\nb\nc\n"));
    Write_File("B.RAW", Topic("dos\r\nlines\r\n"));
    // The text begins with the LF, so the byte before it in the file is the LF that ends the TEXT:
    // line; it must count as bare although nothing of the text precedes it.
    Write_File("C.RAW", Topic("\nfirst byte"));
    Koramake({"DB"});
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].starts_with("KORAMAKE: A.RAW: ")) << warnings[0];
    EXPECT_TRUE(warnings[1].starts_with("KORAMAKE: C.RAW: ")) << warnings[1];
    EXPECT_EQ(console.text.find("carriage return"), std::string::npos);
    EXPECT_EQ(Read_File("DB.HLP"), "a\nb\nc\ndos\r\nlines\r\n\nfirst byte");
}

TEST_F(Compile, LineEndsAcrossTheReadBufferEdge) {
    // A CR LF, and then a bare LF, with the edge of the reader's buffer at
    // every place around them.
    const std::string head = Topic("");
    struct Edge_Case {
        const char* tail;
        bool warned;
    };
    const Edge_Case cases[] = {{"\r\nline end", false}, {"\nline end", true}};
    for (const Edge_Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            warnings.clear();
            // Sized so that the tail starts 2 bytes before the 0xFE00-byte edge, 1 before it, or
            // right on it. With CR LF and i = 1 the CR is the last byte of one buffer and the LF
            // the first of the next, so the reader has to remember the CR or it would warn
            // wrongly.
            const std::string text = std::string(0xFE00 - head.size() - 2 + i, 'x') + c.tail;
            Write_File("A.RAW", head + text);
            Koramake({"DB"});
            EXPECT_EQ(Read_File("DB.HLP"), text) << i;
            EXPECT_EQ(Records().at(0).CharQty, text.size()) << i;
            // Texts of about 65,000 bytes also draw the warning about the window, which is not
            // what is counted here.
            Drop_Window_Warnings(warnings);
            EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.tail << " " << i;
        }
    }
}

// The viewer shows a text's first 65,535 bytes, but a bare LF past them is
// still a file with LF line ends; a CR LF split by that limit is none.
TEST_F(Compile, LineEndsPastTheShownPartAreCheckedToo) {
    struct Far_Case {
        std::size_t at;  // where the tail starts in the text
        const char* tail;
        bool warned;
    };
    // Offsets count from 0, so byte 65534 is the last one shown. The middle case puts the CR there
    // and its LF just past the limit, which must still count as one line end; the last case puts a
    // bare LF on the first byte that is not shown.
    const Far_Case cases[] = {{68000, "\nmore", true}, {65534, "\r\nmore", false}, {65535, "\nmore", true}};
    for (const Far_Case& c : cases) {
        warnings.clear();
        std::string text;
        while (text.size() + 10 <= c.at) text += "12345678\r\n";
        // Fills up to exactly the wanted offset. For 65534 the rows give 65530 bytes and four x's
        // the rest.
        text += std::string(c.at - text.size(), 'x') + c.tail;
        Write_File("A.RAW", Topic(text));
        Koramake({"DB"});
        // Only this warning is counted, because texts this long bring others as well, such as
        // those about the window and the size.
        const auto staircase = [](const std::string& w) { return w.find("staircase") != std::string::npos; };
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(), staircase), c.warned ? 1 : 0) << c.at;
    }
}

// Only a LF right after a CR counts as a DOS line end, and only a CR that
// sends what follows over what its row already holds prints lines over
// each other, wherever they lie in the eight-byte steps of the search.
TEST_F(Compile, OnlyLineEndsTheViewerCannotShowAreWarnedAbout) {
    struct Pattern {
        const char* bytes;
        bool bare_lf;
        bool overprints;  // after the x's before it
    };
    // In the third pattern the CR follows a LF that has just moved to a fresh row, so there is
    // nothing to print over. In the fourth the x after the CR lands on the x's before it, and the
    // LF that follows is bare too.
    const Pattern patterns[] = {{"\r\n", false, false}, {"\r\r\n", false, false}, {"\n\r", true, false},
                                {"\rx\n", true, true},  {"\n", true, false},      {"\r", false, true}};
    for (const Pattern& p : patterns) {
        // 17 offsets move each pattern through two whole eight-byte steps and one place more, so
        // it falls on either side of a step's edge and across it.
        for (std::size_t offset = 0; offset < 17; ++offset) {
            warnings.clear();
            Write_File("A.RAW", Topic(std::string(offset, 'x') + p.bytes + "ab\r\ncd\r\nef"));
            Koramake({"DB"});
            const auto count = [this](const char* what) {
                return std::count_if(warnings.begin(), warnings.end(),
                                     [what](const std::string& w) { return w.find(what) != std::string::npos; });
            };
            EXPECT_EQ(count("staircase"), p.bare_lf ? 1 : 0) << "pattern " << &p - patterns << " at " << offset;
            // At offset 0 the row is still empty when the CR comes, so going back to its start
            // covers nothing and no warning is due.
            EXPECT_EQ(count("over each other"), p.overprints && offset > 0 ? 1 : 0)
                << "pattern " << &p - patterns << " at " << offset;
            EXPECT_EQ(warnings.size(), static_cast<std::size_t>(count("staircase") + count("over each other")));
        }
    }
}

// Words a capitals-only search can never find, and UTF-8 letters the PC
// screen would show as signs, are each named once per file with what to do;
// a PC text with accents or box drawing is code page 437 already.
TEST_F(Compile, LowerCaseWordsAndUtf8TextsAreWarnedAbout) {
    struct Warning_Case {
        const char* name;
        std::string source;
        const char* warning;  // nullptr: none
    };
    const std::string head = "APPLICATION:\r\nSSH\r\nKEYWORDS:\r\nKEY LOGIN\r\n";
    // Everything before the letter is one byte short of the buffer, so C3h is its last byte and
    // A9h the first of the next. Judging each buffer alone would see two broken halves instead of
    // a letter.
    const std::string utf8_edge = std::string(0xFE00 - 1 - (head + "TEXT:\r\n").size(), 'x') + "\xC3\xA9";
    // A text counts as UTF-8 only if all of it is valid: a lone 82h after a good letter, or a
    // letter cut off at the end, makes it a PC text and no warning is given. Keywords are judged
    // by what ends up in the record, so a lower-case word that a later section replaces is not
    // reported.
    const Warning_Case cases[] = {
        {"capitals", head + "TEXT:\r\nplain\r\n", nullptr},
        {"lower case", "APPLICATION:\r\nssh DOS\r\nKEYWORDS:\r\nkey LOGIN Copy\r\nTEXT:\r\n",
         "KORAMAKE: A.RAW: the viewer searches in capitals: application ssh and keyword key can never be found, "
         "keyword Copy is found by its capital beginning C, never by COPY; write them in capitals"},
        {"overwritten by capitals", "APPLICATION:\r\nED\r\nKEYWORDS:\r\nkey\r\nKEYWORDS:\r\nKEY\r\n", nullptr},
        {"UTF-8 letters", head + "TEXT:\r\ncaf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80\r\n",
         "KORAMAKE: A.RAW: UTF-8 letters show as code page 437 signs; convert: "
         "iconv -f UTF-8 -t CP437//TRANSLIT A.RAW > kora.tmp && mv kora.tmp A.RAW"},
        {"UTF-8 across the buffer edge", head + "TEXT:\r\n" + utf8_edge, "UTF-8 letters"},
        {"code page 437 accents",
         head + "TEXT:\r\ncaf\x82 \x81"
                "ber\r\n",
         nullptr},
        {"code page 437 box", head + "TEXT:\r\n\xC4\xC4\xB3\xDA\r\n", nullptr},
        {"UTF-8 then a PC byte", head + "TEXT:\r\n\xC3\xA9 and \x82\r\n", nullptr},
        {"cut UTF-8 letter at the end", head + "TEXT:\r\n\xC3\xA9\xE2\x80", nullptr},
    };
    for (const Warning_Case& c : cases) {
        warnings.clear();
        Write_File("A.RAW", c.source);
        Koramake({"DB"});
        Drop_Window_Warnings(warnings);
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.at(0);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << c.name << ": " << warnings[0];
    }
    EXPECT_EQ(console.text.find("KORAMAKE"), std::string::npos) << "a warning in the transcript";
}

std::string Lines(int count, const std::string& end = "\r\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + end;
    return text;
}

// Each file the viewer will not show or find as meant is named with what
// to do, and the database is the one a compile without the checks writes.
TEST_F(Compile, FaultyTopicsAreWarnedAboutAndCompiledAsTheyStand) {
    struct Fault_Case {
        const char* name;
        std::string file;
        std::string source;
        std::vector<std::string> warnings;  // a part of each line, in order
    };
    const std::string Mark = "\xEF\xBB\xBF";
    // The window cases rest on 21 rows of 76 columns, where a closing line end needs a row of its
    // own. So 21 lines with one take 22 rows and lose the first, and 32 lines take 33 and lose 12.
    // With bare LFs the columns add up: the 32 lines hold 215 characters, which pass the right
    // edge twice, so 34 rows and the closing one lose 14. A text of 21 * 76 characters fills the
    // last row and runs on into another, one character fewer does not.
    const Fault_Case cases[] = {
        {"byte-order mark",
         "A.RAW",
         Mark + Topic("text\r\n"),
         {"byte-order mark before its first line hides that line's APPLICATION: keyword, and the topic can never be "
          "found; remove the mark: sed -i '1s/^\\xEF\\xBB\\xBF//' A.RAW"}},
        {"byte-order mark before a note", "A.RAW", Mark + "notes\r\n" + Topic("text\r\n"), {}},
        {"byte-order mark before the title",
         "A.RAW",
         Mark + "TITLE:\r\nT\r\nAPPLICATION:\r\nED\r\nKEYWORDS:\r\nK\r\n",
         {"hides that line's TITLE: keyword; remove"}},
        {"CR CR LF",
         "A.RAW",
         Lines(1) + "APPLICATION:\r\r\nED\r\r\nKEYWORDS:\r\r\nKEY\r\r\nTEXT:\r\r\none\r\r\n",
         {"CR CR LF line ends read as a line and an empty one: the value after a keyword line reads empty, and the "
          "topic can never be found; make them CR LF: sed -i 's/\\r*$/\\r/' A.RAW"}},
        {"CR CR LF only in the text", "A.RAW", Topic("one\r\r\ntwo\r\r\n"), {}},
        {"CR line ends",
         "A.RAW",
         "APPLICATION:\rED\rKEYWORDS:\rKEY\rTEXT:\rone\rtwo\r",
         {"CR line ends without LF print the lines over each other"}},
        {"20 lines", "A.RAW", Topic(Lines(20)), {}},
        {"21 lines, the last without a line end", "A.RAW", Topic(Lines(21).substr(0, Lines(21).size() - 2)), {}},
        {"21 lines", "A.RAW", Topic(Lines(21)), {"the first 1 of the text's 21 lines (76 columns a line) scroll out"}},
        {"32 lines", "A.RAW", Topic(Lines(32)), {"the first 12 of the text's 32 lines"}},
        // Each LF steps down without going back: a staircase wraps at the right edge.
        {"32 lines with LF", "A.RAW", Topic(Lines(32, "\n")), {"staircase", "the first 14 of the text's 34 lines"}},
        {"21 rows of one line", "A.RAW", Topic(std::string(21 * 76, 'x')), {"the first 1 of the text's 21 lines"}},
        {"a line one short of 21 rows", "A.RAW", Topic(std::string(21 * 76 - 1, 'x')), {}},
        {"title of 41 characters",
         "A.RAW",
         Topic("", std::string(41, 't')),
         {"the title has 41 characters; the viewer shows its first 40"}},
        {"title of 40 characters", "A.RAW", Topic("", std::string(40, 't')), {}},
        {"no keyword",
         "A.RAW",
         "APPLICATION:\r\nED\r\nTEXT:\r\n",
         {"the topic has no keyword and can never be found: a search needs both; write its KEYWORDS: section"}},
        {"no application", "A.RAW", "APPLICATION:\r\n\r\nKEYWORDS:\r\nKEY\r\n", {"the topic has no application and"}},
        {"empty file", "A.RAW", "", {"the topic has no application and no keyword and can never be found"}},
        {"keyword with a capital beginning",
         "A.RAW",
         "APPLICATION:\r\nED\r\nKEYWORDS:\r\nPRINTer\r\n",
         {"keyword PRINTer is found by its capital beginning PRINT or a shorter one, never by PRINTER"}},
        {"file name beginning with a hyphen", "-x.RAW", Topic("a\nb\n"), {"CR LF: sed -i 's/\\r*$/\\r/' ./'-x.RAW'"}},
    };
    for (const Fault_Case& c : cases) {
        Write_File(c.file, c.source);
        // The first compile, without the checks, gives the reference files; the second must
        // produce the same bytes. This shows that the checks only report and never alter what is
        // stored.
        compiler::State().Check_Sources = false;
        Koramake({"DB"});
        EXPECT_TRUE(warnings.empty()) << c.name;
        const std::string index = Read_File("DB.NDX"), text = Read_File("DB.HLP");
        compiler::State().Check_Sources = true;
        Koramake({"DB"});
        EXPECT_EQ(Read_File("DB.NDX"), index) << c.name;
        EXPECT_EQ(Read_File("DB.HLP"), text) << c.name;
        ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << (warnings.empty() ? "" : ": " + warnings[0]);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_TRUE(warnings[i].starts_with("KORAMAKE: " + c.file + ": ")) << c.name << ": " << warnings[i];
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << c.name << ": " << warnings[i];
        }
        warnings.clear();
        // One case uses another file name, so a source left lying would be compiled along with the
        // next case. The text file has to go as well, because a case without a text section would
        // leave the previous case's text in place.
        std::filesystem::remove(c.file);
        std::filesystem::remove("DB.HLP");
    }
}

// What the lower-case warning says a search finds is what the search finds.
TEST_F(Compile, TheLowerCaseWarningSaysWhatASearchStillFinds) {
    Write_File("A.RAW", "APPLICATION:\r\nEd\r\nKEYWORDS:\r\nPRINTer\r\n");
    Koramake({"DB"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("application Ed can never be found, keyword PRINTer is found by its capital beginning PRINT "
                         "or a shorter one, never by PRINTER"),
        std::string::npos)
        << warnings[0];
    const HelpNDX record = Records().at(0);
    // Asks the search's own matching code about the compiled record, so that the wording of the
    // warning cannot drift away from what a search does. PRINT matches the beginning of PRINTer,
    // while PRINTER differs from it at the lower-case "er".
    const auto found_by = [&record](const std::string& keyword) {
        const std::string word[] = {keyword};
        return helpdb::Keywords_Match(word, helpdb::Search_Logic::AND, record);
    };
    EXPECT_TRUE(found_by("PRINT"));
    EXPECT_FALSE(found_by("PRINTER"));
    const std::string application[] = {"ED"};
    EXPECT_FALSE(helpdb::Applications_Match(application, helpdb::Search_Logic::AND, record));
}

// The viewer keeps 8 characters of the name it is given; in its folder a
// database is given without the folder.
TEST_F(Compile, ADatabaseNameTheViewerCutsIsWarnedAbout) {
    struct Name_Case {
        const char* database;
        const char* warning;  // nullptr: none
    };
    // Only the part after the last slash is measured: MYDATABA has just 8 characters and passes,
    // MYDATABASE has 10 and is cut to MYDATABA, and a long folder name in front of HELP does no
    // harm.
    const Name_Case cases[] = {
        {"MYDATABA", nullptr},
        {"MYDATABASE",
         "KORAMAKE: MYDATABASE: the viewer keeps 8 characters of a database name: koralook MYDATABASE looks for "
         "MYDATABA.NDX and MYDATABA.HLP; give the database a name of at most 8 characters"},
        {"a_long_folder/HELP", nullptr},
        {"a_long_folder/MYDATABASE", "koralook MYDATABASE, run in a_long_folder/, looks for MYDATABA.NDX"},
    };
    std::filesystem::create_directory("a_long_folder");
    Write_File("A.RAW", Topic("text"));
    for (const Name_Case& c : cases) {
        warnings.clear();
        Koramake({c.database});
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.empty()) << c.database << ": " << warnings.at(0);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.database;
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    }
}

// The mending command names the file as one shell word.
TEST_F(Compile, WarningsQuoteFileNamesForTheShell) {
    Write_File("it's here.RAW", Topic("a\nb\n"));
    Koramake({"DB"});
    ASSERT_EQ(warnings.size(), 1u);
    // A quote cannot stand inside single quotes in a shell, so the name is closed, an escaped
    // quote is added and the quotes are opened again. Without this the suggested command would
    // break at the apostrophe or at the space.
    EXPECT_TRUE(warnings[0].ends_with("sed -i 's/\\r*$/\\r/' 'it'\\''s here.RAW'")) << warnings[0];
}

TEST_F(Compile, TextIsCopiedByteForByteUpToACtrlZ) {
    std::string binary;
    // Every byte value but 26, which is Ctrl-Z and ends the text, gives 255 bytes; zero bytes,
    // lone CRs and LFs and high bytes must all come through unchanged.
    for (int b = 0; b < 256; ++b)
        if (b != 26) binary += static_cast<char>(b);
    // The Ctrl-Z is a literal of its own because a hex escape takes in every hex digit that
    // follows, and "after" begins with two of them.
    Write_File("A.RAW", Topic(binary + "\x1A" + "after"));
    Koramake({"DB"});
    EXPECT_EQ(Read_File("DB.HLP"), binary);
    EXPECT_EQ(Records().at(0).CharQty, binary.size());
    EXPECT_EQ(Records().at(0).EndingAt, static_cast<int32_t>(binary.size()));
}

TEST_F(Compile, CtrlZBeforeTheTextEndsTheFile) {
    // The Ctrl-Z stands right after the title's only letter, so the title is kept, but the date
    // and text sections behind it are never read and their fields stay empty and zero.
    Write_File("A.RAW", "TITLE:\r\nT\x1A\r\nADDED:\r\n111111\r\nTEXT:\r\nx");
    Koramake({"DB"});
    auto r = Records().at(0);
    EXPECT_EQ(r.Title, "T");
    EXPECT_EQ(r.Added, "");
    EXPECT_EQ(r.StartingAt, 0);
}

TEST_F(Compile, FieldLimitsAndKeywordLines) {
    // 79 letters and a space fill the 80 characters that are read of a value line, so WORD begins
    // with the 81st and is lost.
    const std::string long_line = std::string(79, 'a') + " WORD";  // the word lies past 80 characters
    // Section names are accepted in either case and the rest of their line is ignored, so the x
    // after KEYWORDS: is no keyword. A name inside a line, as in the one with "text:", is an
    // ordinary word. After the first TEXT: line nothing is a section any more, so the closing
    // TITLE: is stored as text.
    Write_File("A.RAW",
               "notes before the first keyword\r\n"
               "applications: anything here is ignored\r\n"
               "a b c d e f\r\n"
               "Keywords:\r\n"
               "k1 k2 k3 k4 k5 k6 k7 k8 k9 k10 k11 k12\r\n"
               "APPLICATION:\r\n" +
                   long_line +
                   "\r\n"
                   "TITLE:\r\n" +
                   std::string(45, 't') +
                   "\r\n"
                   "added:\r\n"
                   "0105901999\r\n"
                   "KEYWORDS: x\r\n"
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ text: not a keyword line\r\n"
                   "TEXT: and more words\r\n"
                   "TITLE:\r\n");
    Koramake({"DB"});
    auto r = Records().at(0);
    EXPECT_EQ(r.Application[0], std::string(16, 'a'));  // the later section overwrote a..f
    EXPECT_EQ(r.Application[1], "");                    // the word past 80 characters is lost
    EXPECT_EQ(r.Keywords[0], "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(r.Keywords[1], "text:");
    // The first keyword section filled all ten slots; the second gives six words, and the slots it
    // does not use must be emptied instead of keeping k7 to k10.
    EXPECT_EQ(r.Keywords[9], "");
    EXPECT_EQ(r.Title, std::string(40, 't'));
    EXPECT_EQ(r.Added, "010590");
    EXPECT_EQ(Read_File("DB.HLP"), "TITLE:\r\n");
    // The counts are those of the words kept: six applications count as 5 and twelve keywords as
    // 10.
    EXPECT_NE(console.text.find("\r\nAPPLICATIONS: 5\r\nKEYWORDS: 10\r\n"), std::string::npos) << console.text;
    EXPECT_NE(console.text.find("KEYWORDS: 6\r\n"), std::string::npos);
}

TEST_F(Compile, EmptyTitleOrDateCountsEveryLineUntilTheNextSection) {
    struct Error_Case {
        std::string source;
        std::string report;  // "" when no error line is expected
    };
    // While the title or date is still empty, each line read for it counts as an error. Two blank
    // lines make 2; a blank line and two notes make 3, as the notes come too late to serve as the
    // date; a file that ends right after TITLE: makes 1. Once a value has been read, a blank line
    // after it does no harm.
    const Error_Case cases[] = {
        {"TITLE:\r\n\r\n\r\nADDED:\r\n010101\r\n", "2 errors in file format of A.RAW\r\n"},
        {"ADDED:\r\n\r\nnote\r\nnote\r\nTEXT:\r\n", "3 errors in file format of A.RAW\r\n"},
        {"TITLE:\r\n", "1 errors in file format of A.RAW\r\n"},
        {"TITLE:\r\nfine\r\n\r\n", ""},
    };
    for (const Error_Case& c : cases) {
        Write_File("A.RAW", c.source);
        console.text.clear();
        Koramake({"DB"});
        const std::string closed = "A.RAW closed\r\n";
        // The report has to stand exactly between the two lines around it, so an empty report also
        // proves that no error line was printed.
        EXPECT_NE(console.text.find(closed + c.report + "DB.NDX updated"), std::string::npos) << console.text;
    }
}

TEST_F(Compile, ASourceThatCannotBeOpenedStillGetsARecord) {
    // Calls the step for one file directly with a name that does not exist, then appends the
    // state's record by hand. The record must be an empty one, not the remains of something
    // earlier.
    compiler::Compile_Source_File("GONE.RAW");
    helpdb::Append_Record("DB", compiler::State().Record);
    EXPECT_EQ(console.text, " \x11 could not be opened for input.");
    auto r = Records().at(0);
    EXPECT_EQ(r.Title, "");
    EXPECT_EQ(r.StartingAt, 0);
}

// File names are UTF-8 on this system while the console shows PC
// characters: a name shows as the same letters, not as its UTF-8 bytes.
TEST_F(Compile, NonAsciiNamesShowAsTheirLetters) {
    // The letter is C3h A9h in the file name and the single byte 82h on the console. The empty
    // title brings out the error line, so that message is checked with the name as well.
    Write_File("Caf\xC3\xA9.RAW", "TITLE:\r\n\r\n");
    Koramake({"d\xC3\xA9"});
    EXPECT_TRUE(std::filesystem::exists("d\xC3\xA9.NDX"));
    for (const char* line : {"Caf\x82.RAWTITLE: \r\n", "Caf\x82.RAW closed\r\n",
                             "1 errors in file format of Caf\x82.RAW\r\n", "d\x82.NDX updated\r\n"})
        EXPECT_NE(console.text.find(line), std::string::npos) << line << " in " << console.text;
}

TEST_F(Compile, AtMost255FilesAreCompiledAndTheRestIsReported) {
    // Four-digit numbers make name order the same as number order: F1000 to F1254 are the 255
    // files compiled, F1255 and F1256 the two left out.
    for (int i = 0; i < 257; ++i) Write_File("F" + std::to_string(1000 + i) + ".RAW", Topic(""));
    Koramake({"DB"});
    EXPECT_EQ(console.text.substr(0, 27), "Processing 255 RAW files.\r\n");
    EXPECT_EQ(Records().size(), 255u);
    EXPECT_EQ(console.text.find("F1255.RAW"), std::string::npos);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("2 .RAW files left out"), std::string::npos);
}

TEST_F(Compile, ATextOf64KiBOrMoreStoresTheLargestSize) {
    // 65535 is the largest value the 16-bit size field holds; stored without a limit, 65536 would
    // wrap round to 0. The positions are 32-bit and keep the true length, so the next topic starts
    // at size + 1 whatever the size field says.
    const std::size_t sizes[] = {65535, 65536, 70000};
    for (std::size_t size : sizes) {
        warnings.clear();
        Write_File("A.RAW", Topic(std::string(size, 'x')));
        Write_File("B.RAW", Topic("y"));
        Koramake({"DB"});
        auto records = Records();
        EXPECT_EQ(records[0].CharQty, 65535) << size;
        EXPECT_EQ(records[0].EndingAt, static_cast<int32_t>(size)) << size;
        EXPECT_EQ(records[1].StartingAt, static_cast<int32_t>(size + 1)) << size;
        const auto split = [](const std::string& w) { return w.find("split it into two topics") != std::string::npos; };
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(), split), size > 65535 ? 1 : 0) << size;
        if (size > 65535) {
            EXPECT_NE(std::find_if(warnings.begin(), warnings.end(), split)->find("A.RAW"), std::string::npos);
        }
    }
}

TEST_F(Compile, ALineOfMegabytesBeforeTheText) {
    // The title line is 3,145,728 characters long, far more than one read buffer. The reader has
    // to pass over what it does not keep and still find the TEXT: line after it.
    Write_File("A.RAW", "TITLE:\r\n" + std::string(3 << 20, 'w') + "\r\nTEXT:\r\nend");
    Koramake({"DB"});
    auto r = Records().at(0);
    EXPECT_EQ(r.Title, std::string(40, 'w'));
    EXPECT_EQ(Read_File("DB.HLP"), "end");
}

// A compile that fails part-way leaves the old database exactly as it was
// and no temporary file behind; the error report and code are the run-time
// error's.
TEST_F(Compile, AFailedCompileLeavesTheOldDatabaseAsItWas) {
    Write_File("A.RAW", Topic("the old text"));
    Koramake({"DB"});
    const std::string old_index = Read_File("DB.NDX"), old_text = Read_File("DB.HLP");
    // Together the new texts are 40,000 bytes: under the limit of 30,000 the first fits and the
    // second does not, so the compile fails with part of its output already written.
    Write_File("A.RAW", Topic(std::string(20000, 'a')));
    Write_File("B.RAW", Topic(std::string(20000, 'b')));
    std::filesystem::create_directory("sub");
    struct Failure {
        const char* name;
        const char* database;
        int code;
        bool full_disk;
    };
    const Failure failures[] = {{"no such folder", "nofolder/DB", 3, false},
                                {"disk full", "DB", 101, true},
                                {"index is a directory", "sub", 5, false}};
    std::filesystem::create_directory("sub.NDX");
    for (const Failure& f : failures) {
        // Counted before and after the run, because a failed run leaves by the error path, which
        // has to close its files too.
        const std::size_t descriptors = test_support::Open_Descriptors();
        test_support::Run_Result run;
        {
            // The limit applies to the whole process, so it is held in an optional whose scope
            // ends with the run and is lifted before the checks. It is set only in the case that
            // needs it.
            std::optional<test_support::File_Size_Limit> full;
            if (f.full_disk) full.emplace(30000);  // room for the report only
            run = Koramake({f.database});
        }
        EXPECT_EQ(test_support::Open_Descriptors(), descriptors) << f.name;
        EXPECT_EQ(run.code, f.code) << f.name;
        EXPECT_EQ(run.err.rfind("Runtime error " + std::to_string(f.code) + ": ", 0), 0u) << f.name << run.err;
        EXPECT_EQ(Read_File("DB.NDX"), old_index) << f.name;
        EXPECT_EQ(Read_File("DB.HLP"), old_text) << f.name;
        // The temporary files have names beginning with a dot and the test creates none itself, so
        // one found here was left by the failed run.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string()[0], '.') << f.name << ": left " << entry.path();
    }
}

// The new files are renamed into place: a link named like the database is
// replaced, its target never written; an old file's permissions carry over.
TEST_F(Compile, TheDatabaseReplacesLinksAndKeepsPermissions) {
    Write_File("target.txt", "not a database");
    std::filesystem::create_symlink("target.txt", "DB.HLP");
    // This link points into a folder that does not exist, so writing through it would fail.
    // Renaming a finished file over the name replaces the link itself and works.
    std::filesystem::create_symlink("nowhere/at/all", "DB.NDX");
    Write_File("OTHER.NDX", "x");
    std::filesystem::permissions("OTHER.NDX", std::filesystem::perms(0640));
    Write_File("A.RAW", Topic("text"));
    EXPECT_EQ(Koramake({"DB"}).code, 0);
    EXPECT_EQ(Koramake({"OTHER"}).code, 0);
    EXPECT_EQ(Read_File("target.txt"), "not a database");
    EXPECT_FALSE(std::filesystem::is_symlink("DB.HLP"));
    EXPECT_FALSE(std::filesystem::is_symlink("DB.NDX"));
    EXPECT_EQ(Read_File("DB.HLP"), "text");
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(std::filesystem::status("OTHER.NDX").permissions(), std::filesystem::perms(0640));
}

// A run killed outright leaves its temporary files; the next run of the
// same database removes them, and only them.
TEST_F(Compile, TheNextRunRemovesWhatAKilledRunLeft) {
    // Only the first two have the form of this database's temporary names, with six characters
    // after the hyphen. The others have seven, belong to a database called DBX, or have none, and
    // must survive.
    for (const char* name : {".DB.NDX-a1b2c3", ".DB.HLP-zzzzzz", ".DB.NDX-toolong", ".DBX.NDX-a1b2c3", ".DB.NDX-"})
        Write_File(name, "left");
    Write_File("A.RAW", Topic("text"));
    Koramake({"DB"});
    EXPECT_FALSE(std::filesystem::exists(".DB.NDX-a1b2c3"));
    EXPECT_FALSE(std::filesystem::exists(".DB.HLP-zzzzzz"));
    for (const char* kept : {".DB.NDX-toolong", ".DBX.NDX-a1b2c3", ".DB.NDX-"})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

// Text positions are 32-bit: a file whose text would end past the limit
// is left out with a warning, the files after it still fit.
TEST_F(Compile, ATextPastThePositionLimitIsLeftOut) {
    // A takes positions 1 to 60. B would end at 110 and is left out, using up no position, so C
    // runs from 61 to exactly 100, which is still allowed.
    compiler::State().Position_Limit = 100;
    Write_File("A.RAW", Topic(std::string(60, 'a')));
    Write_File("B.RAW", Topic(std::string(50, 'b')));
    // The title brings in a date line of 300 characters, which makes the file far longer than the
    // limit while its text is only 40 bytes. This shows that the text is measured and not the
    // whole file.
    Write_File("C.RAW", Topic(std::string(40, 'c'), "cut\r\nADDED:\r\n" + std::string(300, 'c')));
    Koramake({"DB"});
    EXPECT_EQ(console.text.substr(0, 25), "Processing 2 RAW files.\r\n");
    EXPECT_EQ(console.text.find("B.RAW"), std::string::npos);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[1].EndingAt, 100);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("KORAMAKE: B.RAW: left out: its text would end past byte 100 ")) << warnings[0];
}

// On a terminal the count is shown in place; elsewhere nothing of it shows.
TEST_F(Compile, TheInPlaceCountOnlyOnATerminal) {
    Write_File("A.RAW", Topic(std::string(200000, 'x')));
    for (bool terminal : {false, true}) {
        // A real file behind the stream console, since the test is about the bytes sent out,
        // cursor moves included. Colours are left out so that each ESC found belongs to the count.
        std::FILE* out = std::tmpfile();
        {
            pc::Stream_Console stream(fileno(out), terminal, false);  // every ESC is a move
            pc::Set_Console(&stream);
            compiler::State().Live_Count = stream.Is_Terminal();
            compiler::State().Count_Interval_Ms = 0;  // every span
            Koramake({"DB"});
            stream.Finish();
            // The stream console ends with this block, so the recording one is put back first;
            // leaving its address installed would let later output go to a destroyed object.
            pc::Set_Console(&console);
        }
        std::rewind(out);
        std::string bytes;
        for (int c; (c = std::fgetc(out)) != EOF;) bytes += static_cast<char>(c);
        std::fclose(out);
        if (terminal) {
            // Several updates, the last one the full size, each moved back over.
            EXPECT_NE(bytes.find("STARTING POS=1\r\n"), std::string::npos);
            // 200,000 bytes fill the 65,024-byte buffer three times with some left over, so there
            // are at least four updates.
            EXPECT_GE(Count_Of(bytes, "\x1b["), 4u);  // one update per buffer span
            // The number has six digits and the cursor then moves back six columns, so the ENDING
            // POS line is written over the count and no trace of it stays on the screen.
            EXPECT_NE(bytes.find("200000\x1b[6DENDING POS=200000\r\n"), std::string::npos) << bytes;
        } else {
            EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
            EXPECT_NE(bytes.find("STARTING POS=1\nENDING POS=200000\nTEXT SIZE =200000\n"), std::string::npos);
        }
    }
}

TEST_F(Compile, ThrottledCountStillShowsTheLastValue) {
    Write_File("A.RAW", Topic(std::string(300000, 'x')));
    std::FILE* out = std::tmpfile();
    {
        pc::Stream_Console stream(fileno(out), true, false);
        pc::Set_Console(&stream);
        compiler::State().Live_Count = true;
        // An interval of a minute is far longer than the compile takes, so only the first update
        // is due by time; the final one has to be shown regardless of the interval.
        compiler::State().Count_Interval_Ms = 60000;
        Koramake({"DB"});
        stream.Finish();
        pc::Set_Console(&console);
    }
    std::rewind(out);
    std::string bytes;
    for (int c; (c = std::fgetc(out)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(out);
    // The first value at once, then nothing until the last.
    const std::size_t from = bytes.find("STARTING POS=1\r\n"), to = bytes.find("ENDING POS=");
    // Stops the test if the first marker is missing: its position would then be npos, and substr
    // would throw.
    ASSERT_LT(from, to);
    const std::string counts = bytes.substr(from, to - from);
    EXPECT_EQ(Count_Of(counts, "\x1b["), 2u) << counts;
    EXPECT_TRUE(counts.ends_with("300000\x1b[6D")) << counts;
}

}  // namespace
