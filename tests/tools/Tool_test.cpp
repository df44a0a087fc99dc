/*
 * Checks the callable that swaps a temporary cursor, and the answers IMouseTool gives for handlers
 * a tool leaves alone. The cursor tests read the delegate's cursorLog, where SetCursorTemporary
 * writes each push and the restore function it returns writes the pop.
 */
#include "document/canvas/Tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolTestFixture.h"

namespace tool_test {

using KyvSoftware::Tools::IToolDelegate;
using ToolTest::PlainToolDelegate;

TEST(ReplaceTemporaryCursor, PushesOncePerNameAndPopsBeforeTheNext) {
  PlainToolDelegate delegate;
  {
    // The callable lives in this inner block, so its destruction at the closing brace is what logs
    // "pop B" before the last check.
    auto replace = IToolDelegate::MakeReplaceTemporaryCursorFn(&delegate);
    replace("A");
    replace("A");
    EXPECT_EQ(delegate.cursorLog, (std::vector<std::string>{"push A"}));
    replace("B");
    EXPECT_EQ(delegate.cursorLog, (std::vector<std::string>{"push A", "pop A", "push B"}));
  }
  EXPECT_EQ(delegate.cursorLog, (std::vector<std::string>{"push A", "pop A", "push B", "pop B"}));
}

TEST(ReplaceTemporaryCursor, TheLastCopyPopsTheCursor) {
  PlainToolDelegate delegate;
  auto replace = IToolDelegate::MakeReplaceTemporaryCursorFn(&delegate);
  {
    auto copy = replace;
    copy("close");
  }
  // The copy is gone by now, yet no pop is logged, because replace still holds the shared cursor
  // state.
  EXPECT_EQ(delegate.cursorLog, (std::vector<std::string>{"push close"}));
  replace("close");  // the copies share what was pushed
  EXPECT_EQ(delegate.cursorLog.size(), 1u);
  // Dropping the last holder here makes the pop happen before the check instead of at the end of
  // the test.
  replace = nullptr;
  EXPECT_EQ(delegate.cursorLog, (std::vector<std::string>{"push close", "pop close"}));
}

namespace {

// Overrides three handlers and inherits the others, so the calls in the test below reach the base
// versions.
class NoDefaultsMouseTool : public KyvSoftware::Tools::IMouseTool {
 public:
  bool OnLButtonDown(const KyvSoftware::Tools::ModifierFlags&, KyvSoftware::Tools::PointF) override { return true; }
  void OnCaptureChanged() override {}
  bool OnSetCursor(const KyvSoftware::Tools::ModifierFlags&, KyvSoftware::Tools::PointF) override { return true; }
};

}  // namespace

TEST(MouseTool, DefaultButtonUpThrowsAndTheRestAnswerUnhandled) {
  NoDefaultsMouseTool tool;
  const KyvSoftware::Tools::ModifierFlags flags;
  EXPECT_THROW(tool.OnLButtonUp(flags, {0, 0}), KyvSoftware::Tools::IMouseTool::NotImplemented);
  EXPECT_FALSE(tool.OnMouseMove(flags, {0, 0}));
  EXPECT_FALSE(tool.OnLButtonDblClick(flags, {0, 0}));
  EXPECT_FALSE(tool.OnRButtonDown(flags, {0, 0}));
  EXPECT_FALSE(tool.OnRButtonUp(flags, {0, 0}));
}

}  // namespace tool_test
