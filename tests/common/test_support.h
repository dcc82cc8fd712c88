// Helpers shared by the tests of the database, compiler and dump: a fresh
// working folder per test, whole-file reads and writes, a console that
// records what is written, and running a program body in-process.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/program.h"

namespace test_support {

// Creates an empty folder, makes it the working folder, and on destruction
// goes back and removes it.
class Temp_Dir {
public:
    Temp_Dir() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kora-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~Temp_Dir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline void Write_File(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string Read_File(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records every character with its attribute; CR and LF are kept as they
// are written, so line ends can be checked too.
class Recording_Console final : public pc::Console {
public:
    std::string text;
    std::vector<uint8_t> attributes;  // one per byte of text

    void Window(int, int, int, int) override {}
    void GotoXY(int x, int) override { column = x; }
    int WhereX() override { return column; }
    int WhereY() override { return 1; }
    void Write_Char(uint8_t ch) override {
        text += static_cast<char>(ch);
        attributes.push_back(Text_Attr);
        column = ch == '\r' ? 1 : ch == '\n' ? column : column + 1;
    }
    void ClrScr() override {}
    void ClrEol() override {}
    void Text_Mode(uint16_t) override {}
    uint16_t Last_Mode() override { return 3; }

    // The attribute of the first occurrence of needle's first character.
    uint8_t Attribute_At(const std::string& needle) const {
        std::size_t at = text.find(needle);
        EXPECT_NE(at, std::string::npos) << needle;
        return at == std::string::npos ? 0 : attributes[at];
    }

private:
    int column = 1;
};

// While it lives, files grow to at most `bytes`, as on a full disk: a write
// past the limit fails (EFBIG) instead of ending the process.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~File_Size_Limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    void (*handler_)(int);
    rlimit saved_{};
};

// The number of descriptors the process holds open now.
inline std::size_t Open_Descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

struct Run_Result {
    int code = 0;
    std::string err;  // what went to standard error
};

// Runs body as a program with these parameters (after the program name).
inline Run_Result Run_With_Params(const std::vector<std::string>& params, const std::function<void()>& body) {
    std::vector<std::string> words{"program"};
    words.insert(words.end(), params.begin(), params.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    testing::internal::CaptureStderr();
    Run_Result result;
    result.code = pc::Run_Program(static_cast<int>(argv.size()), argv.data(), body);
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

}  // namespace test_support
