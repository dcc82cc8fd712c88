/*
 * Checks the bytes a Stream_Console puts out as a plain file and as a terminal, with and without
 * colour. Through_Stream points a console at a temporary file, runs the writes, calls Finish and
 * returns what the file holds, so terminal mode depends on the flag alone. Transcript_Sample feeds
 * the same writes to three tests with different flags; the last test checks the attribute mapping
 * without a console.
 */
#include "platform/stream_console.h"

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace {

// Writes through a stream console into a file and returns the bytes.
std::string Through_Stream(bool terminal, bool colour, const std::function<void(pc::Stream_Console&)>& write) {
    test_support::Temp_Dir dir;
    std::FILE* file = std::fopen("out", "w+b");
    {
        // The inner scope destroys the console before fclose, while its descriptor is still open.
        pc::Stream_Console console(fileno(file), terminal, colour);
        write(console);
        console.Finish();
    }
    std::fclose(file);
    return test_support::Read_File("out");
}

void Transcript_Sample(pc::Stream_Console& con) {
    con.Write_Line("Processing 1 RAW files.");
    con.Text_Color(15);
    con.Write("X.RAW");
    con.Text_Color(7);
    con.Write(std::string(" \x11 could not be opened for input."));
    con.Write_Line("DB.NDX updated");
    con.Text_Color(12);
    con.Write("   20");
    // Steps back over the five characters just written, so that the next text overwrites the first
    // three.
    con.GotoXY(con.WhereX() - 5, con.WhereY());
    con.Write_Line("\x82t\xE9");
}

TEST(Stream_Console, NotATerminalGetsOnlyTheCharacters) {
    const std::string out = Through_Stream(false, true, Transcript_Sample);
    // The step back leaves no trace here, so the overwriting text simply follows the 20.
    EXPECT_EQ(out,
              "Processing 1 RAW files.\n"
              "X.RAW \u25C4 could not be opened for input.DB.NDX updated\n"
              "   20\u00E9t\u0398\n");
}

TEST(Stream_Console, TerminalGetsColoursAndInPlaceMoves) {
    const std::string out = Through_Stream(true, true, Transcript_Sample);
    EXPECT_EQ(out,
              "Processing 1 RAW files.\r\n"
              "\x1b[0;1mX.RAW\x1b[0m \u25C4 could not be opened for input.DB.NDX updated\r\n"
              "\x1b[0;91m   20\x1b[5D\u00E9t\u0398\r\n"
              "\x1b[0m");
}

TEST(Stream_Console, AnOpenLastLineIsEndedOnATerminalOnly) {
    const auto no_files = [](pc::Stream_Console& con) { con.Write("No .RAW files were available."); };
    const auto whole_line = [](pc::Stream_Console& con) { con.Write_Line("DB.NDX updated"); };
    EXPECT_EQ(Through_Stream(true, false, no_files), "No .RAW files were available.\r\n");
    EXPECT_EQ(Through_Stream(false, false, no_files), "No .RAW files were available.");
    EXPECT_EQ(Through_Stream(true, false, whole_line), "DB.NDX updated\r\n");
}

TEST(Stream_Console, TerminalWithoutColourHasNoSgr) {
    std::string out = Through_Stream(true, false, Transcript_Sample);
    const std::size_t move = out.find("\x1b[5D");
    ASSERT_NE(move, std::string::npos);
    // The cursor move is itself an escape sequence, four bytes long, and has to go before the
    // search for others.
    out.erase(move, 4);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

TEST(Stream_Console, AttributesMapToSgr) {
    // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink: 4Eh is 14
    // on 4, hence 93;41.
    const std::pair<uint8_t, const char*> cases[] = {
        {0x07, "\x1b[0m"},       {0x0F, "\x1b[0;1m"},     {0x70, "\x1b[0;7m"},
        {0x0C, "\x1b[0;91m"},    {0x0E, "\x1b[0;93m"},    {0x01, "\x1b[0;34m"},
        {0x4E, "\x1b[0;93;41m"}, {0x17, "\x1b[0;37;44m"}, {0x87, "\x1b[0;5m"}};
    for (auto [attribute, sgr] : cases) EXPECT_EQ(pc::Sgr_For_Attribute(attribute), sgr) << int(attribute);
}

}  // namespace
