// The whole viewer in-process: every unit's state back to its defaults, a
// scratch directory with a small database, and the program run headless
// with a key script.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "search_fixture.h"
#include "toolkit/entry/entry_layer.h"
#include "toolkit/screen/screen_layer.h"
#include "viewer/query_loop.h"

namespace viewer_test {

using search_test::Topic;

// Screen rows of the form's text fields and the columns of the fields.
constexpr int Name_Row = 4, Name_Column = 35;
constexpr int Application_Row_1 = 6, Application_Row_2 = 7;
constexpr int Keyword_Row_1 = 9, Keyword_Row_2 = 10;
constexpr int Text_Column = 22;
constexpr int Logic_Row = 17, Application_Logic_Column = 37, Keyword_Logic_Column = 53;

// Keeps the text of every screen presented, so that a test sees what was
// shown during a pause as well as at a wait for a key.
class Recording_Backend : public pc::headless::Headless_Backend {
public:
    using Headless_Backend::Headless_Backend;
    void Present() override {
        Headless_Backend::Present();
        screens.push_back(pc::headless::Screen_Text());
    }
    std::vector<std::string> screens;
};

class Koralook_World : public search_test::Search_World {
protected:
    void SetUp() override {
        Search_World::SetUp();
        // Two topics share EDITOR/PRINT, one is alone under WRITER.
        Write_Database("SAMPLE", {
                                     {{"EDITOR"}, {"PRINT", "MARGINS"}, "Printing a file", "How to print.\r\n"},
                                     {{"EDITOR", "WRITER"}, {"PRINTER"}, "Choosing a printer", "Printers.\r\n"},
                                     {{"WRITER"}, {"SPELLING"}, "Checking the spelling", "Spelling text.\r\n"},
                                 });
    }

    // Every run starts from power-on and the defaults of every layer's units.
    static void Reset_Every_Unit() {
        Start_Units();
        toolkit::screen::Reset_Layer();
        toolkit::entry::Reset_Layer();
    }

    // Runs body as the program koralook SAMPLE; the exit code.
    int Run_Viewer(const std::string& script, const std::function<void()>& body,
                   const std::vector<std::string>& arguments = {"SAMPLE"}) {
        Reset_Every_Unit();
        auto recording = std::make_unique<Recording_Backend>(script);
        presented = &recording->screens;
        backend = std::move(recording);
        return pc::headless::Run_Headless(*backend, body, arguments);
    }

    int Run_Koralook(const std::string& script) {
        return Run_Viewer(script, [] { viewer::Koralook_Main(); });
    }

    // True when some screen presented during the last run held the text.
    bool Ever_Shown(const std::string& text) const {
        for (const std::string& screen : *presented)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }

private:
    const std::vector<std::string>* presented = nullptr;
};

// A text field's cells on the screen, trailing blanks removed.
inline std::string Field_Text(const pc::headless::Screen_Image& screen, int row, int column = Text_Column,
                              int width = 40) {
    std::string text = screen.Text_At(column, row, width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace viewer_test
