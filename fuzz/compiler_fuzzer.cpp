// Compiles fuzzed source files and checks what every database must satisfy:
// one record per file, positions that add up, the text file as long as
// the last position, and each topic's text the exact bytes that end its
// source file (up to a Ctrl-Z).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_index.h"
#include "compiler/compile.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/stream_console.h"

namespace {

using fuzz_support::Check;

std::string Read_All(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Up to four source files, separated in the input by "\xFF\xFF\xFF".
std::vector<std::string_view> Split_Sources(std::string_view input) {
    std::vector<std::string_view> sources;
    while (sources.size() < 3) {
        std::size_t at = input.find("\xFF\xFF\xFF");
        if (at == std::string_view::npos) break;
        sources.push_back(input.substr(0, at));
        input.remove_prefix(at + 3);
    }
    sources.push_back(input);
    return sources;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::Enter_Scratch_Directory(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
    const auto sources = Split_Sources(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < sources.size(); ++i)
        std::ofstream("S" + std::to_string(i) + ".RAW", std::ios::binary) << sources[i];

    static int null_fd = ::open("/dev/null", O_WRONLY);
    pc::Stream_Console console(null_fd, false, false);
    pc::Set_Console(&console);
    pc::Reset_Program();
    compiler::Reset_Compile_State();
    char program[] = "koramake", name[] = "DB";
    char* argv[] = {program, name};
    Check(pc::Run_Program(2, argv, [] { compiler::Compile_Database("DB"); }) == 0);
    pc::Set_Console(nullptr);

    std::vector<helpdb::HelpNDX> records;
    Check(helpdb::Scan_Records("DB", [&](long, const helpdb::HelpNDX& r) { records.push_back(r); }) == 0);
    Check(records.size() == sources.size());
    const std::string text = Read_All("DB.HLP");
    int64_t position = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const helpdb::HelpNDX& r = records[i];
        Check(r.TimesAccd == 0);
        if (r.StartingAt == 0) {  // no text section
            Check(r.EndingAt == 0 && r.CharQty == 0);
            continue;
        }
        Check(r.StartingAt == position + 1);
        const int64_t length = int64_t(r.EndingAt) - r.StartingAt + 1;
        Check(length >= 0 && r.CharQty == (length > 65535 ? 65535 : length));
        Check(r.EndingAt <= static_cast<int64_t>(text.size()));
        // The text is copied unchanged: it is what stands at the end of the
        // source file before any Ctrl-Z, after the line end of the TEXT line.
        const std::string_view source = sources[i].substr(0, sources[i].find('\x1A'));
        const std::string_view topic = std::string_view(text).substr(position, length);
        Check(source.size() > topic.size() && source.ends_with(topic));
        if (length > 0) {
            const char before = source[source.size() - topic.size() - 1];
            Check(before == '\r' || before == '\n');
        }
        position = r.EndingAt;
    }
    Check(static_cast<int64_t>(text.size()) == position);
    Check(text.find('\x1A') == std::string::npos);
    return 0;
}
