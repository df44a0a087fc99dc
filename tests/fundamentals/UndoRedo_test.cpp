/*
 * Checks the undo and redo stacks with closures that append a letter to a log, so the log shows
 * which closures ran and in what order. Applying a step runs its closure and puts the caller's
 * return closure on the opposite stack under the same label. Further tests cover empty stacks, the
 * state limit, throwing closures and closures that record new steps while running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/UndoRedo.h"

namespace undo_redo_test {

using namespace KyvSoftware;

namespace {

struct Runs {
  std::string log;
  // The closure holds a pointer to this Runs, so the Runs must outlive any call of it.
  CUndoRedo::Closure Step(char name) {
    return [this, name] { log.push_back(name); };
  }
};

}  // namespace

TEST(UndoRedo, UndoAndRedoSwapClosuresAndKeepLabels) {
  CUndoRedo stacks(4294967295u);
  Runs runs;
  stacks.AddPreUndo(runs.Step('A'), "a");
  stacks.AddPreUndo(runs.Step('B'), "b");
  EXPECT_EQ(stacks.UndoAvailable(), std::string("b"));
  EXPECT_FALSE(stacks.RedoAvailable().has_value());

  // B runs now. C is only stored, on the redo stack under B's label, and runs at the redo below.
  EXPECT_TRUE(stacks.ApplyUndo(runs.Step('C')));
  EXPECT_EQ(runs.log, "B");
  EXPECT_EQ(stacks.RedoAvailable(), std::string("b"));
  EXPECT_EQ(stacks.UndoAvailable(), std::string("a"));

  EXPECT_TRUE(stacks.ApplyRedo(runs.Step('D')));
  EXPECT_EQ(runs.log, "BC");
  EXPECT_EQ(stacks.UndoAvailable(), std::string("b"));
  EXPECT_FALSE(stacks.RedoAvailable().has_value());

  // D went on the undo stack under b, above A.
  EXPECT_TRUE(stacks.ApplyUndo(runs.Step('E')));
  EXPECT_TRUE(stacks.ApplyUndo(runs.Step('F')));
  EXPECT_EQ(runs.log, "BCDA");
  EXPECT_FALSE(stacks.ApplyUndo(runs.Step('G')));
  EXPECT_EQ(stacks.RedoAvailable(), std::string("a"));
}

TEST(UndoRedo, EmptyStacksRefuseAndRunNothing) {
  CUndoRedo stacks(10);
  Runs runs;
  EXPECT_FALSE(stacks.ApplyUndo(runs.Step('X')));
  EXPECT_FALSE(stacks.ApplyRedo(runs.Step('Y')));
  EXPECT_EQ(runs.log, "");
  EXPECT_FALSE(stacks.UndoAvailable().has_value());
  EXPECT_FALSE(stacks.RedoAvailable().has_value());
}

TEST(UndoRedo, NewStepEmptiesRedo) {
  CUndoRedo stacks(10);
  Runs runs;
  stacks.AddPreUndo(runs.Step('A'), "a");
  stacks.ApplyUndo(runs.Step('R'));
  ASSERT_TRUE(stacks.RedoAvailable().has_value());
  // Recording a new step discards R, so the redo below has nothing to run.
  stacks.AddPreUndo(runs.Step('B'), "b");
  EXPECT_FALSE(stacks.RedoAvailable().has_value());
  EXPECT_FALSE(stacks.ApplyRedo(runs.Step('Z')));
  EXPECT_EQ(runs.log, "A");
}

TEST(UndoRedo, MaxStatesDropsTheOldest) {
  CUndoRedo stacks(2);
  Runs runs;
  stacks.AddPreUndo(runs.Step('A'), "a");
  stacks.AddPreUndo(runs.Step('B'), "b");
  stacks.AddPreUndo(runs.Step('C'), "c");
  // With room for two states, A was dropped when C was added. A null return closure is accepted
  // here because it is stored and not called.
  EXPECT_TRUE(stacks.ApplyUndo(nullptr));
  EXPECT_TRUE(stacks.ApplyUndo(nullptr));
  EXPECT_FALSE(stacks.ApplyUndo(nullptr));
  EXPECT_EQ(runs.log, "CB");
}

TEST(UndoRedo, FailingStepIsLostAndReturnClosureDropped) {
  CUndoRedo stacks(10);
  Runs runs;
  stacks.AddPreUndo(runs.Step('A'), "a");
  stacks.AddPreUndo([] { throw std::runtime_error("restore failed"); }, "bad");
  stacks.AddPreUndo(nullptr, "empty");
  // The step leaves the stack even though its closure throws, so "bad" is on top afterwards. X
  // never reaches the redo stack.
  EXPECT_THROW(stacks.ApplyUndo(runs.Step('X')), std::bad_function_call);
  EXPECT_EQ(stacks.UndoAvailable(), std::string("bad"));
  EXPECT_THROW(stacks.ApplyUndo(runs.Step('Y')), std::runtime_error);
  EXPECT_EQ(stacks.UndoAvailable(), std::string("a"));
  EXPECT_FALSE(stacks.RedoAvailable().has_value());
  EXPECT_EQ(runs.log, "");
}

TEST(UndoRedo, ClosureMayRecordIntoTheSameStacks) {
  CUndoRedo stacks(10);
  Runs runs;
  // The nested AddPreUndo empties the redo stack while the undo is running. "outer" is still
  // available for redo afterwards, so its return closure must be stored after the step's closure
  // has returned.
  stacks.AddPreUndo([&] { stacks.AddPreUndo(runs.Step('N'), "nested"); }, "outer");
  EXPECT_TRUE(stacks.ApplyUndo(runs.Step('R')));
  EXPECT_EQ(stacks.UndoAvailable(), std::string("nested"));
  EXPECT_EQ(stacks.RedoAvailable(), std::string("outer"));
}

}  // namespace undo_redo_test
