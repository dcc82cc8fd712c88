// What the fuzz targets that work with files share: a failed property
// aborts (libFuzzer reports it with the input), and each target runs in a
// scratch folder of its own, removed when the fuzzer ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

inline void Enter_Scratch_Directory() {
    static std::string dir = (std::filesystem::temp_directory_path() / "kora-fuzz-XXXXXX").string();
    Check(::mkdtemp(dir.data()) != nullptr);
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

}  // namespace fuzz_support
