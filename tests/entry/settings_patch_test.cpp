// The installable settings block lives in the viewer's program file: a copy
// of the built program with Preferred_Mode patched to 2 runs in black and
// white, with the black-and-white colour table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "toolkit/screen/settings_block.h"

namespace {

namespace fs = std::filesystem;
namespace scr = toolkit::screen;

std::string Read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write_File(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Places of a start marker followed, at the block's end-marker offset, by the end marker.
std::vector<std::size_t> Find_Blocks(const std::string& program) {
    const std::string start_marker = "\x06QZKWVX";
    const std::string end_marker = "\x06WVXQZK";
    std::vector<std::size_t> found;
    for (std::size_t at = program.find(start_marker); at != std::string::npos;
         at = program.find(start_marker, at + 1)) {
        if (program.compare(at + scr::End_Marker_Offset, end_marker.size(), end_marker) == 0) found.push_back(at);
    }
    return found;
}

struct Run_Result {
    int exit_code = -1;
    std::string labels;  // the snapshot taken with the function-key row showing
};

// Runs program headless in dir on an empty database: past the banner into
// the query form, F2 for the function-key row, Esc to end.
Run_Result Run_Viewer(const fs::path& program, const fs::path& dir) {
    fs::create_directories(dir);
    Write_File(dir / "DB.NDX", "");
    Write_File(dir / "DB.HLP", "");
    Write_File(dir / "keys", "Enter F2 snapshot labels Esc\n");
    const std::string command = "cd '" + dir.string() + "' && KORA_HEADLESS_KEYS=keys " +
                                "KORA_HEADLESS_SNAPSHOTS=out/ '" + program.string() + "' DB >/dev/null 2>&1";
    Run_Result result;
    const int status = std::system(command.c_str());
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.labels = Read_File(dir / "out" / "labels.txt");
    return result;
}

// The attributes of screen row 25 in a snapshot: 80 two-digit hexadecimal values.
std::string Bottom_Attributes(const std::string& snapshot) {
    const std::size_t at = snapshot.find("\n25 ", snapshot.find("-- attributes"));
    return at == std::string::npos ? "" : snapshot.substr(at + 4, 160);
}

TEST(Settings_Patch, PreferredModeTwoGivesTheBlackAndWhiteTable) {
    const fs::path built = fs::path(KORA_BINARY_DIR) / "koralook";
    if (!fs::exists(built)) GTEST_SKIP() << "koralook is not built in " << KORA_BINARY_DIR;

    const std::string program = Read_File(built);
    const std::vector<std::size_t> blocks = Find_Blocks(program);
    ASSERT_EQ(blocks.size(), 1u) << "the settings block must be in the program file once";
    const std::size_t block = blocks.front();
    EXPECT_EQ(static_cast<uint8_t>(program[block + scr::Preferred_Mode_Offset]), 255);

    const fs::path work = fs::temp_directory_path() / ("kora_patch_" + std::to_string(::getpid()));
    fs::remove_all(work);
    std::string patched = program;
    patched[block + scr::Preferred_Mode_Offset] = 2;
    const fs::path patched_program = work / "koralook";
    fs::create_directories(work);
    Write_File(patched_program, patched);
    fs::permissions(patched_program, fs::perms::owner_all);

    const Run_Result plain = Run_Viewer(built, work / "plain");
    const Run_Result bw = Run_Viewer(patched_program, work / "bw");
    fs::remove_all(work);

    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(bw.exit_code, 0);
    ASSERT_FALSE(plain.labels.empty()) << "no snapshot of the query form";
    ASSERT_FALSE(bw.labels.empty()) << "no snapshot of the query form";
    EXPECT_NE(plain.labels.find("; mode 3\n"), std::string::npos) << plain.labels.substr(0, 80);
    EXPECT_NE(bw.labels.find("; mode 2\n"), std::string::npos) << bw.labels.substr(0, 80);
    EXPECT_NE(plain.labels.find(" 1 Help  2BotmLn"), std::string::npos);
    EXPECT_NE(bw.labels.find(" 1 Help  2BotmLn"), std::string::npos);
    // Key numbers in entry 24, labels in entry 25 of the table in use:
    // colour 4F and 70, black and white 07 and 70.
    EXPECT_EQ(Bottom_Attributes(plain.labels).substr(0, 16), "4F4F707070707070");
    EXPECT_EQ(Bottom_Attributes(bw.labels).substr(0, 16), "0707707070707070");
}

}  // namespace
