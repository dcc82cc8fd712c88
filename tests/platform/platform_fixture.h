// Puts every unit of the emulated PC back to its start state around a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/video.h"

class Platform_Test : public ::testing::Test {
protected:
    void SetUp() override { Reset_All(); }
    void TearDown() override { Reset_All(); }

    static void Reset_All() { pc::headless::Reset_Pc(); }

    // Character and attribute of a 1-based screen cell of the displayed page.
    static uint8_t Char_At(int col, int row) { return pc::Display_Memory()[(row - 1) * pc::Row_Bytes + (col - 1) * 2]; }
    static uint8_t Attr_At(int col, int row) {
        return pc::Display_Memory()[(row - 1) * pc::Row_Bytes + (col - 1) * 2 + 1];
    }
    // Characters of a row from a column on (count cells).
    static std::string Chars(int col, int row, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>(Char_At(col + i, row));
        return text;
    }
};
