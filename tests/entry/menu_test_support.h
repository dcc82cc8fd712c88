// Fixture of the menu and choice-field tests: every toolkit unit at its
// defaults and the headless backend running a key script, whose snapshots
// show what the user saw before each scripted key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "toolkit/entry/entry_fields.h"
#include "toolkit/entry/entry_layer.h"
#include "toolkit/entry/field_params.h"
#include "toolkit/entry/line_editor.h"
#include "toolkit/entry/pop_up_field.h"
#include "toolkit/screen/box_images.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/screen_layer.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace menu_test {

namespace scr = toolkit::screen;
namespace entry = toolkit::entry;
using pc::headless::Screen_Image;

class Menu_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        pc::headless::Reset_Pc();
        scr::Reset_Layer();
        entry::Reset_Layer();
    }
    void TearDown() override { pc::Set_Backend(nullptr); }

    // Installs a backend running script; a later call replaces it.
    void Script(std::string_view script) {
        pc::Set_Backend(nullptr);
        world = std::make_unique<pc::headless::Headless_Backend>(script);
        pc::Set_Backend(world.get());
    }

    const Screen_Image& Snap(std::string_view name) const {
        const pc::headless::Snapshot* snapshot = world->Find_Snapshot(name);
        if (snapshot == nullptr) {
            ADD_FAILURE() << "no snapshot " << name;
            static const Screen_Image none{};
            return none;
        }
        return snapshot->screen;
    }

    uint8_t Code() const { return scr::Keys.Key_Code; }

    std::unique_ptr<pc::headless::Headless_Backend> world;
};

}  // namespace menu_test
