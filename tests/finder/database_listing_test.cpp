// korafind --databases and a NAME found on the search path, in-process.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "finder/korafind.h"

namespace {

namespace fs = std::filesystem;
using test_support::Read_File;
using test_support::Write_File;

// A database of `topics` records (the record 0 gap and empty records).
void Write_Database(const std::string& name, std::size_t topics) {
    // The topic count follows from the index file's size less the record 0 gap: 3 topics take four
    // records, and even 0 topics take one.
    Write_File(name + ".NDX", std::string((topics + 1) * helpdb::Record_Size, '\0'));
    // The text file may be empty but has to exist, or the name does not count as a database.
    Write_File(name + ".HLP", "");
}

struct Result {
    int status;
    std::string out, err;
};

// Runs the finder inside the test process with real descriptors, then reads back what it wrote.
// Both files are created in the current folder and truncated on each call, so output from an
// earlier run cannot mix in.
Result Korafind(const std::vector<std::string>& arguments, std::string_view search_path) {
    const int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    finder::Environment environment;
    environment.search_path = search_path;
    const int status = finder::Run_Find(finder::Parse_Command_Line(arguments), out, err, environment);
    ::close(out);
    ::close(err);
    return {status, Read_File("out"), Read_File("err")};
}

class Databases_Test : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"shelf", "more", "empty"}) fs::create_directory(folder);
        Write_Database("HERE", 1);
        Write_Database("shelf/ZED", 3);
        Write_Database("shelf/HERE", 2);  // hidden by the current folder's
        Write_Database("more/TOOLS", 0);
        Write_File("more/HALF.NDX", "");  // no text file: no database
    }
    test_support::Temp_Dir dir;
};

// Each line holds name, folder and topic count, with names in order inside a folder. The empty and
// the nonexistent path entries add nothing and raise no error, and "more/" is shown without its
// slash. The hidden HERE in shelf is still listed.
TEST_F(Databases_Test, ListsTheCurrentFolderThenThePathsFolders) {
    const Result result = Korafind({"--databases"}, "shelf::gone:more/");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "HERE\t.\t1\nHERE\tshelf\t2\nZED\tshelf\t3\nTOOLS\tmore\t0\n");
    EXPECT_EQ(result.err, "");
}

// Status 1 means nothing was found, 2 a damaged database or arguments that do not go together. A
// damaged index does not stop the others from being listed.
TEST_F(Databases_Test, StatusesOfTheListing) {
    Write_File("BAD.NDX", std::string(helpdb::Record_Size + 1, '\0'));  // not whole records
    Write_File("BAD.HLP", "");
    Write_Database("T\x1b]2;X\aB", 0);
    // The literal is split because a hexadecimal escape would otherwise swallow the following "2".
    // The valid é stays as it is, while each control character becomes a single question mark,
    // whether it took one byte or two.
    Write_Database(
        "U\xc3\xa9\xc2\x9b"
        "2J\x9b"
        "X",
        0);  // a C1 CSI in UTF-8 and a raw one
    // Moves away only after the files are written, so that the current folder holds no database
    // and they are reached solely through "..".
    fs::current_path("empty");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* search_path;
        int status;
        const char* out;
    } cases[] = {
        {"none anywhere", {"--databases"}, "", 1, ""},
        {"a damaged one, and control bytes in a name",
         {"--databases"},
         "..",
         2,
         "HERE\t..\t1\nT?]2;X?B\t..\t0\nU\xc3\xa9?2J?X\t..\t0\n"},
        {"a NAME too", {"HERE", "--databases"}, "..", 2, ""},
        {"with a query", {"--databases", "-a", "TOOL"}, "..", 2, ""},
        {"with a text", {"--databases", "-t", "word"}, "..", 2, ""},
        {"with a page", {"--databases", "--html"}, "..", 2, ""},
    };
    for (const auto& c : cases) {
        const Result result = Korafind(c.arguments, c.search_path);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.out, c.out) << c.what;
        // Something is written to the error output exactly when the status is 2.
        EXPECT_EQ(result.err.empty(), c.status != 2) << c.what << ": " << result.err;
    }
}

// A search opens the first database of the name: the current folder's,
// else the path's, else it reports the name as typed.
TEST_F(Databases_Test, ASearchOpensTheFirstDatabaseOfTheName) {
    // Without a query every topic is a hit on its own line, so the line count tells which database
    // was opened: HERE has 1 topic here and 2 in shelf.
    const auto topics = [](const Result& result) { return std::count(result.out.begin(), result.out.end(), '\n'); };
    EXPECT_EQ(topics(Korafind({"HERE"}, "shelf")), 1);
    EXPECT_EQ(topics(Korafind({"ZED"}, "more:shelf")), 3);
    const Result missing = Korafind({"ZED"}, "more");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "korafind: ZED.NDX: No such file or directory\n");
}

}  // namespace
