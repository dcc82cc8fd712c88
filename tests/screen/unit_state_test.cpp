/*
 * Checks that a Unit_State can be used as the struct it holds and that Reset_Units puts back the
 * start value of the units of one layer. The units are globals tagged with a layer type, so what
 * one test changes is still there for the next. The tests that read start values therefore reset
 * the layers they use first.
 */
#include "toolkit/unit_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Empty tags: they hold no data and only tell the layers apart as template arguments.
struct Test_Layer {};
struct Other_Layer {};

struct Counter_State {
    int count = 3;
    std::string name = "start";
    std::vector<int> seen;
};

// Leaves name at its default, so the tests can tell a value built here (7, "start", {1, 2}) from a
// plain Counter_State (3, "start", empty).
Counter_State Numbered() {
    Counter_State state;
    state.count = 7;
    state.seen = {1, 2};
    return state;
}

toolkit::Unit_State<Test_Layer, Counter_State> Plain_Unit;
toolkit::Unit_State<Test_Layer, Counter_State> Built_Unit{Numbered};
toolkit::Unit_State<Other_Layer, Counter_State> Other_Layer_Unit;

TEST(Unit_State, StartsFromItsDefaults) {
    toolkit::Reset_Units<Test_Layer>();
    toolkit::Reset_Units<Other_Layer>();
    EXPECT_EQ(Plain_Unit.count, 3);
    EXPECT_EQ(Plain_Unit.name, "start");
    EXPECT_TRUE(Plain_Unit.seen.empty());
    EXPECT_EQ(Built_Unit.count, 7);
    EXPECT_EQ(Built_Unit.name, "start");
    EXPECT_EQ(Built_Unit.seen, (std::vector<int>{1, 2}));
}

TEST(Unit_State, LayerResetPutsBackEveryUnitOfTheLayerAndNoOther) {
    Plain_Unit.count = 10;
    Plain_Unit.name = "changed";
    Plain_Unit.seen.push_back(5);
    // Overwrites the whole struct with the plain defaults, count 3, so the 7 seen after the reset
    // can only come from Numbered.
    Built_Unit = Counter_State{};
    Other_Layer_Unit.count = 99;

    toolkit::Reset_Units<Test_Layer>();
    EXPECT_EQ(Plain_Unit.count, 3);
    EXPECT_EQ(Plain_Unit.name, "start");
    EXPECT_TRUE(Plain_Unit.seen.empty());
    // A unit made by a function gets that function's value back, not T{}.
    EXPECT_EQ(Built_Unit.count, 7);
    EXPECT_EQ(Built_Unit.seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Other_Layer_Unit.count, 99);

    toolkit::Reset_Units<Other_Layer>();
    EXPECT_EQ(Other_Layer_Unit.count, 3);
}

TEST(Unit_State, AssignsAndCopiesAsTheStructItHolds) {
    toolkit::Reset_Units<Test_Layer>();
    Counter_State saved = Built_Unit;
    Built_Unit.count = 1;
    Built_Unit.name = "other";
    EXPECT_EQ(saved.count, 7);
    Built_Unit = saved;
    EXPECT_EQ(Built_Unit.count, 7);
    EXPECT_EQ(Built_Unit.name, "start");
    // A reference, not a copy: the write through it must show in the unit itself.
    Counter_State& as_struct = Plain_Unit;
    as_struct.count = 4;
    EXPECT_EQ(Plain_Unit.count, 4);
}

}  // namespace
