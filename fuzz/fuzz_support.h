// What the fuzz targets that work with files share: a failed property
// aborts (libFuzzer reports it with the input), and each target runs in a
// scratch folder of its own, removed when the fuzzer ends, while the paths
// it was given still mean what they meant where it was started.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// libFuzzer reads its path arguments only after LLVMFuzzerInitialize, so
// they are made absolute here, before the working directory changes: the
// corpus folders and files, and the flags that name a file or folder.
// Without -artifact_prefix a finding would be written into the scratch
// folder; it goes to the folder the fuzzer was started in instead.
inline void Resolve_Path_Arguments(int* argc, char*** argv) {
    static const std::string path_flags[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=",           "-merge_control_file=",
        "-features_dir=",    "-mutation_graph_file=", "-data_flow_trace="};
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    const std::filesystem::path start = std::filesystem::current_path();
    const auto absolute = [&](std::string_view path) { return (start / path).string(); };
    bool has_prefix = false;
    args.assign(*argv, *argv + *argc);
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string& arg = args[i];
        if (!arg.starts_with('-')) {
            arg = absolute(arg);
        } else {
            for (const std::string& flag : path_flags) {
                if (!arg.starts_with(flag)) continue;
                arg = flag + absolute(std::string_view(arg).substr(flag.size()));
                has_prefix = has_prefix || flag == "-artifact_prefix=";
                break;
            }
        }
    }
    if (!has_prefix) args.push_back("-artifact_prefix=" + absolute(""));
    pointers.clear();
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

// Call from LLVMFuzzerInitialize with its arguments.
inline void Enter_Scratch_Directory(int* argc, char*** argv) {
    Resolve_Path_Arguments(argc, argv);
    static std::string dir = (std::filesystem::temp_directory_path() / "kora-fuzz-XXXXXX").string();
    Check(::mkdtemp(dir.data()) != nullptr);
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

}  // namespace fuzz_support
