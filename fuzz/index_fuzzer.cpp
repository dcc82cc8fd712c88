// Reads fuzzed index files the way the dump does: whole records list,
// a partial one ends with error 100, and no string runs past its field.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/help_index.h"
#include "dump/index_dump.h"
#include "fuzz/fuzz_support.h"
#include "platform/program.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::Enter_Scratch_Directory(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream("DB.NDX", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    long records = 0;
    auto scan = [&] {
        helpdb::Scan_Records("DB", [&](long number, const helpdb::HelpNDX& r) {
            Check(number == ++records);
            for (const auto& s : r.Application) Check(s.size() <= helpdb::Word_Capacity);
            for (const auto& s : r.Keywords) Check(s.size() <= helpdb::Word_Capacity);
            Check(r.Title.size() <= helpdb::Title_Capacity && r.Added.size() <= helpdb::Added_Capacity);
            Check(!dump::Format_Record(number, r).empty());
        });
    };
    pc::Reset_Program();
    char program[] = "koradump", name[] = "DB";
    char* argv[] = {program, name};
    const int code = pc::Run_Program(2, argv, scan);
    const long whole = static_cast<long>(size / helpdb::Record_Size);
    // A partial record after record 0 is read and fails; one inside the
    // record 0 gap is never reached.
    const bool partial_read = size > helpdb::Record_Size && size % helpdb::Record_Size != 0;
    Check(code == (partial_read ? 100 : 0));
    Check(records == (whole > 0 ? whole - 1 : 0));

    static int null_fd = ::open("/dev/null", O_WRONLY);
    pc::Reset_Program();
    Check(pc::Run_Program(2, argv, [] { dump::Dump_Main(null_fd); }) == code);
    return 0;
}
