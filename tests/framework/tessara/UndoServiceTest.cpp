/*
 * Checks an undo history that groups records by the frame they were made in, and a wrapper that
 * holds a single callback. The fixture supplies the frame number from its own counter, so a test
 * decides which records form one step by setting it before recording. Undone actions append to a
 * list, whose order shows how a step was played back.
 */
#include "framework/tessara/utilities/UndoService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/tessara/utilities/CallbackWrapper.h"

using Tessara::Utilities::CallbackWrapper;
using Tessara::Utilities::UndoService;

namespace {
struct Pot {
    std::string name;
};

class UndoServiceTest : public ::testing::Test {
protected:
    int frame = 0;
    std::vector<std::string> ran;
    Pot a{"A"}, b{"B"}, c{"C"}, d{"D"};
    UndoService undo;

    void SetUp() override {
        UndoService::SetFrameSource([this] { return frame; });
    }
    // The frame source is static and its lambda captures this fixture, so it must be dropped
    // before the fixture is destroyed.
    void TearDown() override { UndoService::SetFrameSource(nullptr); }
    // Undoing the record appends the pot's name and state, so pot A with state 1 gives "A1".
    void Record(Pot* pot, int state) {
        undo.Record<Pot*, int>(pot, state, [this](Pot* p, int s) { ran.push_back(p->name + std::to_string(s)); });
    }
    // A, B, C in frame 10 and D in frame 12.
    void RecordFrames() {
        frame = 10;
        Record(&a, 1);
        Record(&b, 2);
        Record(&c, 3);
        frame = 12;
        Record(&d, 4);
    }
};
}  // namespace

TEST_F(UndoServiceTest, EachInvokeUndoesOneFrameNewestFirst) {
    EXPECT_FALSE(undo.Invoke());
    RecordFrames();
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran, (std::vector<std::string>{"D4"}));
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran, (std::vector<std::string>{"D4", "C3", "B2", "A1"}));
    EXPECT_FALSE(undo.Invoke());
}

TEST_F(UndoServiceTest, ExtrudeTakesWholeStepsOut) {
    RecordFrames();
    undo.Extrude<Pot*, std::string>([](Pot* const&, const std::string&) { return true; });  // no such state type
    EXPECT_EQ(undo.Count(), 4u);
    // Only B matches, but its whole frame-10 step goes with it: A, B and C leave, and the count
    // falls from 4 to 1.
    undo.Extrude<Pot*, int>([&](Pot* const& p, const int&) { return p == &b; });
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran, (std::vector<std::string>{"D4"}));
    EXPECT_FALSE(undo.Invoke());
}

TEST_F(UndoServiceTest, AnActionThatRecordsCannotLoopAndItsRecordStays) {
    frame = 5;
    undo.Record<Pot*, int>(&a, 1, [this](Pot* p, int s) {
        ran.push_back(p->name);
        // The new record carries the same frame as the step being undone, yet it waits for the
        // next Invoke, which then yields "A2".
        Record(p, s + 1);  // same history, same frame
    });
    Record(&b, 7);
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran, (std::vector<std::string>{"B7", "A"}));
    EXPECT_EQ(undo.Count(), 1u);  // the record the action made
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran.back(), "A2");
    EXPECT_TRUE(undo.Empty());
}

TEST_F(UndoServiceTest, AnActionMayExtrudeTheRestOfItsOwnStep) {
    frame = 3;
    undo.Record<Pot*, int>(&a, 1, [this](Pot*, int) { ran.push_back("A"); });
    undo.Record<Pot*, int>(&b, 2, [this](Pot*, int) {
        ran.push_back("B");
        // B is newer and runs first; it removes A's record, state 1, while that is still waiting
        // in the same step, so A never runs.
        undo.Extrude<Pot*, int>([](Pot* const&, const int& s) { return s == 1; });
    });
    EXPECT_TRUE(undo.Invoke());
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    EXPECT_TRUE(undo.Empty());
    undo.Dispose();
}

TEST(CallbackWrapperTest, HoldsOneCallbackUntilReleased) {
    CallbackWrapper w;
    Pot pot{"P"};
    std::vector<std::string> calls;
    w.Add<Pot>(&pot, [&](Pot* p) { calls.push_back("first " + p->name); });
    w.Add<Pot>(&pot, [&](Pot* p) { calls.push_back("second " + p->name); });
    EXPECT_EQ(&w.Execute(), &w);
    w.Execute();
    // The second Add replaced the first callback, and running it does not use it up, so two
    // Execute calls give two equal entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"second P", "second P"}));
    w.Add<Pot>(std::string("not a pot"), [&](Pot* p) { calls.push_back(p ? "pot" : "null"); });
    w.Execute();
    EXPECT_EQ(calls.back(), "null");
    w.Release();
    // After Release, Execute runs nothing but still returns the wrapper, and the count stays at 3.
    EXPECT_EQ(&w.Execute(), &w);
    EXPECT_EQ(calls.size(), 3u);
}
