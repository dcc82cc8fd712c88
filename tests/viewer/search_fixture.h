// A small world for the search and result display tests: the emulated PC
// with the headless backend, the window and list units started as the
// viewer starts them, and a scratch directory holding small databases.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/help_index.h"
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "toolkit/windows/fast_write.h"
#include "toolkit/windows/flash_box.h"
#include "toolkit/windows/framed_windows.h"
#include "toolkit/windows/input_keys.h"
#include "toolkit/windows/pick_list.h"
#include "toolkit/windows/text_reader.h"
#include "toolkit/windows/windows_layer.h"
#include "viewer/topic_search.h"
#include "viewer/viewer_layer.h"

namespace search_test {

using Words = std::vector<std::string>;

struct Topic {
    Words applications;
    Words keywords;
    std::string title;
    std::string text;
    // Where the record says the text is; by default where it was written.
    int32_t starting_at = -1;
    int32_t char_qty = -1;
};

class Search_World : public ::testing::Test {
protected:
    void SetUp() override {
        old_directory = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory =
            std::filesystem::temp_directory_path() / ("kora_search_" + std::to_string(::getpid()) + "_" +
                                                      std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        std::filesystem::current_path(directory);
        Start_Units();
    }
    void TearDown() override {
        pc::Set_Backend(nullptr);
        std::filesystem::current_path(old_directory);
        std::filesystem::remove_all(directory);
    }

    // The window and viewer units at their defaults, then the window units
    // started in the order the viewer starts them; window sounds off, as the
    // viewer has them.
    static void Start_Units() {
        namespace tw = toolkit::windows;
        pc::headless::Reset_Pc();
        tw::Reset_Layer();
        viewer::Reset_Layer();
        tw::Start_Fast_Write();
        tw::Start_Mouse();
        tw::Start_Screen_Rows();
        tw::Start_Pick_List();
        tw::Start_Text_Reader();
        tw::Start_Framed_Windows();
        tw::Start_Border_Frames();
        tw::Framed_Windows.Window_Sounds = false;
    }

    // NAME.NDX with one record per topic and NAME.HLP with their texts.
    static void Write_Database(const std::string& name, const std::vector<Topic>& topics) {
        std::filesystem::remove(helpdb::Index_File_Name(name));
        std::ofstream text(helpdb::Text_File_Name(name), std::ios::binary | std::ios::trunc);
        int32_t position = 0;
        for (const Topic& topic : topics) {
            helpdb::HelpNDX record;
            for (std::size_t i = 0; i < topic.applications.size(); ++i) record.Application[i] = topic.applications[i];
            for (std::size_t i = 0; i < topic.keywords.size(); ++i) record.Keywords[i] = topic.keywords[i];
            record.Title = topic.title;
            record.Added = "010190";
            record.StartingAt = topic.starting_at >= 0 ? topic.starting_at : position + 1;
            record.CharQty = uint16_t(topic.char_qty >= 0 ? topic.char_qty : int(topic.text.size()));
            position += int32_t(topic.text.size());
            record.EndingAt = position;
            text << topic.text;
            helpdb::Append_Record(name, record);
        }
    }

    // Runs body as a program with a headless backend reading the script;
    // the exit code. The backend stays for the test to inspect.
    int Run(const std::string& script, const std::function<void()>& body) {
        backend = std::make_unique<pc::headless::Headless_Backend>(script);
        return pc::headless::Run_Headless(*backend, body);
    }

    const pc::headless::Screen_Image& Shot(const std::string& name) const {
        const pc::headless::Snapshot* shot = backend->Find_Snapshot(name);
        if (shot == nullptr) throw std::runtime_error("no snapshot " + name);
        return shot->screen;
    }

    std::unique_ptr<pc::headless::Headless_Backend> backend;

private:
    std::filesystem::path old_directory;
    std::filesystem::path directory;
};

}  // namespace search_test
