#include <gtest/gtest.h>

#include <vector>

#include "zr4/emb/JumpStitchRemoverZr4.h"

namespace jump_stitch_remover_zr4_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using KyvSoftware::StitchAlgorithms::HideIrrelevantLongStitches;

namespace {

// Builds a sub-design by relative moves from the last position.
class Builder {
 public:
  Builder& Colour() {
    d.AddColourStitch(CEmbThread{}, at);
    return *this;
  }
  Builder& Trim() { return Add(EmbStitchType::Trim, 0, 0); }
  Builder& Step(int dx, int dy, bool visible = true) {
    return Add(EmbStitchType::Normal, dx, dy, visible);
  }
  Builder& Steps(int n, int dx, int dy) {
    for (int i = 0; i < n; ++i) Step(dx, dy);
    return *this;
  }
  std::vector<unsigned char> Drawn() {
    HideIrrelevantLongStitches(d);
    std::vector<unsigned char> flags;
    d.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
      flags.push_back(s.visible ? 1 : 0);
      return IEmbSubDesign::VisitContinuation::Continue;
    });
    return flags;
  }

  CEmbSubDesign d;

 private:
  Builder& Add(EmbStitchType type, int dx, int dy, bool visible = true) {
    at = {at.x + dx, at.y + dy};
    d.AddStitch(CEmbStitch(at, type, true, visible));
    return *this;
  }
  PointI at{0, 0};
};

using Flags = std::vector<unsigned char>;

}  // namespace

TEST(HideIrrelevantLongStitches, EvenShortStitchesStayDrawn) {
  EXPECT_EQ(Builder().Colour().Steps(8, 20, 0).Drawn(), Flags(9, 1));
}

TEST(HideIrrelevantLongStitches, StitchesLongerThanTheThresholdAreHidden) {
  const struct {
    const char* label;
    int last;
    unsigned char drawn;
  } cases[] = {
      {"beyond 450 whatever the average", 460, 0},
      {"threshold limited to 125 after five stitches of 30", 126, 0},
      {"at the threshold", 125, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Flags flags = Builder().Colour().Steps(6, 30, 0).Step(c.last, 0).Drawn();
    EXPECT_EQ(flags.back(), c.drawn);
    EXPECT_EQ(Flags(flags.begin(), flags.end() - 1), Flags(7, 1));
  }
  // Before five stitches are accepted the threshold is 450.
  EXPECT_EQ(Builder().Colour().Steps(2, 30, 0).Step(300, 0).Drawn().back(), 1);
}

TEST(HideIrrelevantLongStitches, LoneStitchBetweenColourChangesIsAJumpBeyond80) {
  EXPECT_EQ(Builder().Colour().Step(90, 0).Colour().Drawn(), (Flags{1, 0, 1}));
  EXPECT_EQ(Builder().Colour().Step(80, 0).Colour().Drawn(), (Flags{1, 1, 1}));
}

TEST(HideIrrelevantLongStitches, FillRowsFormAGroupWhoseLongEntryHidesTheFirstRow) {
  // Rows of ten stitches of 130 running back and forth; the row after a row starts right
  // after it and runs back within 15 degrees.
  const auto fill = [](int entry) {
    Builder b;
    b.Colour().Step(entry, 0).Steps(9, 130, 0);
    b.Step(-130, 10).Steps(9, -130, 0);
    b.Step(130, 10).Steps(9, 130, 0);
    return b.Drawn();
  };
  EXPECT_EQ(fill(130), Flags(31, 1));
  // An entry of 440 is longer than three times the mean stitch at the end (421).
  const Flags flags = fill(440);
  EXPECT_EQ(Flags(flags.begin() + 1, flags.begin() + 11), Flags(10, 0));
  EXPECT_EQ(Flags(flags.begin() + 11, flags.end()), Flags(20, 1));
}

TEST(HideIrrelevantLongStitches, MovesAfterATrimAndTheStitchEndingThemAreHidden) {
  EXPECT_EQ(Builder().Colour().Steps(3, 20, 0).Trim().Step(150, 0).Step(150, 0).Step(20, 0)
                .Step(20, 0).Drawn(),
            (Flags{1, 1, 1, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(Builder().Colour().Steps(3, 20, 0).Trim().Step(20, 0).Drawn(), Flags(6, 1));
}

TEST(HideIrrelevantLongStitches, RunsAlreadyHiddenComeBackDrawnExceptRightAfterATrim) {
  // Two hidden stitches after a drawn one: drawn, although each is a long jump.
  EXPECT_EQ(Builder().Colour().Step(20, 0).Step(460, 0, false).Step(460, 0, false).Drawn(),
            (Flags{1, 1, 1, 1}));
  // One alone keeps what the rules decided.
  EXPECT_EQ(Builder().Colour().Step(20, 0).Step(460, 0, false).Step(20, 0).Drawn(),
            (Flags{1, 1, 0, 1}));
  // After a trim the run counts one lower.
  EXPECT_EQ(Builder().Colour().Step(20, 0).Trim().Step(460, 0, false).Step(460, 0, false).Drawn(),
            (Flags{1, 1, 1, 0, 0}));
}

TEST(HideIrrelevantLongStitches, ReadingFormLeavesTheDesignAlone) {
  Builder b;
  b.Colour().Steps(3, 30, 0).Step(460, 0);
  std::vector<unsigned char> result{7, 7, 7, 7, 7, 7, 7, 7, 7};
  HideIrrelevantLongStitches(static_cast<const IEmbSubDesign&>(b.d), result);
  EXPECT_EQ(result, (Flags{1, 1, 1, 1, 0}));
  EXPECT_TRUE(b.d.GetStitchAt(4).visible);

  CEmbSubDesign empty;
  HideIrrelevantLongStitches(empty);
  HideIrrelevantLongStitches(static_cast<const IEmbSubDesign&>(empty), result);
  EXPECT_TRUE(result.empty());
}

}  // namespace jump_stitch_remover_zr4_test
