// Running a real program headless: the key script and the place for the
// snapshots come from the environment.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/escaped_text.h"
#include "platform/headless/headless.h"

namespace pc::headless {

namespace {

// Writes snapshots as they are taken, and the final screen and the sound log
// when the process ends.
class Snapshot_Writer {
public:
    Snapshot_Writer(Headless_Backend& source, std::string where) : backend(source), place(std::move(where)) {
        namespace fs = std::filesystem;
        std::error_code error;
        as_directory = !place.empty() && (place.back() == '/' || fs::is_directory(place, error));
        if (as_directory) {
            fs::create_directories(place, error);
            usable = fs::is_directory(place, error);
        } else if (!place.empty()) {
            usable = std::ofstream(place, std::ios::trunc).good();  // a fresh file for this run
        }
    }

    // False when the place can be neither created nor written.
    bool Usable() const { return usable; }

    void Write_Snapshot(const Snapshot& snapshot) {
        Write(snapshot.name,
              snapshot.screen.Render("snapshot " + snapshot.name + " at " + std::to_string(snapshot.time_ms) + " ms"));
    }

    void Write_Final() {
        Write("final", backend.Last_Presented().Render("final at " + std::to_string(backend.Clock()) + " ms"));
        Write("sounds", "== sounds\n" + backend.Sound_Log_Text());
    }

private:
    Headless_Backend& backend;
    std::string place;
    bool as_directory = false;
    bool usable = true;

    void Write(const std::string& name, const std::string& text) {
        if (place.empty()) return;
        if (as_directory) {
            // A snapshot name is a file name here: no directories.
            std::string file_name = name;
            std::replace(file_name.begin(), file_name.end(), '/', '_');
            std::ofstream(std::filesystem::path(place) / (file_name + ".txt"), std::ios::trunc) << text;
        } else {
            std::ofstream(place, std::ios::app) << text;
        }
    }
};

// Both live until the process ends: the final write runs from atexit.
Headless_Backend* installed_backend = nullptr;
Snapshot_Writer* installed_writer = nullptr;

void Write_Final_At_Exit() {
    if (installed_writer != nullptr) installed_writer->Write_Final();
}

// False when the file cannot be opened or a read fails; a directory opens
// but cannot be read.
bool Read_Whole_File(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "headless: %s\n", pc::Escape_Controls(message).c_str());
    std::exit(2);
}

}  // namespace

bool Install_From_Environment() {
    const char* keys = std::getenv("KORA_HEADLESS_KEYS");
    if (keys == nullptr || *keys == '\0') return false;
    if (installed_backend != nullptr) {
        Set_Backend(installed_backend);
        return true;
    }
    std::string script;
    if (!Read_Whole_File(keys, script)) Fail(std::string("cannot read the key script ") + keys);
    try {
        installed_backend = new Headless_Backend(script);
    } catch (const Script_Error& error) {
        Fail(std::string(keys) + ": " + error.what());
    }
    const char* place = std::getenv("KORA_HEADLESS_SNAPSHOTS");
    installed_writer = new Snapshot_Writer(*installed_backend, place != nullptr ? place : "");
    if (!installed_writer->Usable()) Fail(std::string("cannot write the snapshots to ") + place);
    installed_backend->on_snapshot = [](const Snapshot& snapshot) { installed_writer->Write_Snapshot(snapshot); };
    std::atexit(Write_Final_At_Exit);
    Set_Backend(installed_backend);
    // As on a terminal: a non-empty NO_COLOR starts the PC in monochrome.
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && *no_color != '\0') Set_Video_Mode(Mode_Mono);
    return true;
}

}  // namespace pc::headless
