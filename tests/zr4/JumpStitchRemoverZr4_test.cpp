#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "fundamentals/WorkPool.h"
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

// A long design of every kind of stretch, each after any break: fill rows, satin zig-zags,
// runs, medium stitches (the first right after a break, then short ones), long jumps,
// stitches that came in hidden. Held to the flags first made, on one core and on four.
TEST(HideIrrelevantLongStitches, LongMixedDesignKeepsItsKnownFlags) {
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % n);
  };
  Builder b;
  b.Colour();
  for (int stretch = 0; stretch < 1500; ++stretch) {
    switch (next(6)) {
      case 0:
        b.Colour();
        break;
      case 1:
        b.Trim();
        break;
      default:
        break;
    }
    const int kind = next(6);
    const int n = 2 + next(30);
    for (int i = 0; i < n; ++i) {
      if (kind == 0) b.Step(i % 2 == 0 ? 60 + next(20) : -(60 + next(20)), 4);  // rows
      else if (kind == 1) b.Step(i % 2 == 0 ? 30 : -30, 3);                      // satin
      else if (kind == 2) b.Step(20 + next(10), next(7) - 3);                      // run
      else if (kind == 3) b.Step(i == 0 ? 130 + next(200) : 10 + next(5), 2);     // medium start
      else if (kind == 4) b.Step(next(900) - 450, next(900) - 450);                // jumps
      else b.Step(40 + next(30), 0, next(3) != 0);                                 // came in hidden
    }
  }
  ASSERT_GT(b.d.GetStitchCount(), 20000u);

  const auto digest = [](const Flags& flags) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char f : flags) h = (h ^ f) * 1099511628211ull;
    return h;
  };
  for (unsigned threads : {1u, 4u}) {
    SharedThreadsScope scope(threads);
    Flags result;
    HideIrrelevantLongStitches(static_cast<const IEmbSubDesign&>(b.d), result);
    ASSERT_EQ(result.size(), b.d.GetStitchCount()) << threads;
    std::size_t hidden = 0;
    for (unsigned char f : result) hidden += f == 0 ? 1 : 0;
    EXPECT_EQ(hidden, 3521u) << threads;
    EXPECT_EQ(digest(result), 15149056078489846304ull) << threads;
    // The working copies, which any other kind of sub-design is read into, decide as the
    // plain sub-design's stitches read in place.
    KyvSoftware::StitchAlgorithms::CJumpStitchRemoverZr4 copies(b.d);
    copies.SetRangeToAll();
    copies.ProcessAll();
    EXPECT_EQ(copies.Stitches().entries.size(), result.size()) << threads;
    EXPECT_EQ(copies.Result(), result) << threads;
  }
}

// Designs long enough for the closing passes to go to the cores in stretches: colour changes
// and stops rare or often or never, trims often, jumps, runs that came in hidden thousands of
// stitches long, so that travel and hidden runs cross the stretches' edges: on four cores
// the flags of one.
TEST(HideIrrelevantLongStitches, LongDesignsOnCoresKeepTheFlagsOfOneCore) {
  struct Case {
    int breakEvery;   // a colour change or a stop every so many stretches; 0 never
    int hiddenShare;  // of ten stretches, so many came in hidden
    int longestHidden;
    std::size_t leastHidden;  // runs that came hidden are drawn again: in the last case nearly all
    int longestTravel;        // jumps after a trim
  };
  const Case cases[] = {{0, 2, 40, 1000, 3},     {3000, 3, 5000, 1000, 3}, {40, 5, 300, 1000, 3},
                        {2, 1, 20, 1000, 3},     {0, 9, 70000, 1, 3},      {0, 2, 40, 1000, 4000},
                        {50, 2, 40, 1000, 4000}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(c);
    const Case& k = cases[c];
    std::mt19937 random(7 + static_cast<std::uint32_t>(c));
    CEmbSubDesign d;
    d.AddColourStitch(CEmbThread{}, {0, 0});
    PointI at{0, 0};
    const auto add = [&](EmbStitchType type, int dx, int dy, bool visible) {
      at = {at.x + dx, at.y + dy};
      d.AddStitch(CEmbStitch(at, type, true, visible));
    };
    for (int stretch = 0; d.GetStitchCount() < 300000; ++stretch) {
      if (k.breakEvery != 0 && stretch % k.breakEvery == 0) {
        if (random() % 2 == 0)
          d.AddColourStitch(CEmbThread{}, at);
        else
          add(EmbStitchType::Stop, 0, 0, true);
      }
      if (random() % 4 == 0) {
        add(EmbStitchType::Trim, 0, 0, true);
        const int travel = static_cast<int>(random() % static_cast<unsigned>(k.longestTravel));
        for (int i = 0; i < travel; ++i)
          add(EmbStitchType::Normal, 0, 105 + static_cast<int>(random() % 15), random() % 3 != 0);
      }
      const bool hidden = static_cast<int>(random() % 10) < k.hiddenShare;
      const int n = 1 + static_cast<int>(random() % static_cast<unsigned>(hidden ? k.longestHidden : 40));
      const bool jumps = random() % 5 == 0;
      for (int i = 0; i < n; ++i) {
        const int dx = jumps ? static_cast<int>(random() % 600) - 300 : 20 + static_cast<int>(random() % 30);
        const int dy = jumps ? static_cast<int>(random() % 600) - 300 : static_cast<int>(random() % 7) - 3;
        add(EmbStitchType::Normal, dx, dy, !hidden || random() % 50 == 0);
      }
    }
    Flags seen[2];
    for (const unsigned threads : {1u, 4u}) {
      SharedThreadsScope scope(threads);
      HideIrrelevantLongStitches(static_cast<const IEmbSubDesign&>(d), seen[threads == 1 ? 0 : 1]);
    }
    ASSERT_EQ(seen[0].size(), d.GetStitchCount());
    std::size_t hidden = 0;
    for (unsigned char f : seen[0]) hidden += f == 0 ? 1 : 0;
    EXPECT_GE(hidden, k.leastHidden);
    EXPECT_LT(hidden, seen[0].size());
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (std::size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[0][i], seen[1][i]) << "stitch " << i;
  }
}

TEST(HideIrrelevantLongStitches, RunsThatCameHiddenAreDrawnAsByCountsKeptAndCarriedBack) {
  // The counts of every stitch kept, then carried back over each stretch above 0, then
  // every stitch whose count came to more than 1 drawn.
  const auto byCounts = [](const std::vector<CEmbStitch>& stitches, Flags result) {
    const std::size_t n = stitches.size();
    std::vector<std::int32_t> value(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const CEmbStitch& s = stitches[i];
      if (s.type == EmbStitchType::Normal && !s.visible)
        value[i] = (i == 0 ? 0 : value[i - 1]) + 1;
      else if (s.type == EmbStitchType::ColourChange)
        value[i] = 1;
      else if (s.type == EmbStitchType::Trim)
        value[i] = -1;
    }
    for (std::size_t i = n; i-- > 1;)
      if (value[i] > 0 && value[i - 1] > 0) value[i - 1] = std::max(value[i - 1], value[i]);
    for (std::size_t i = 0; i < n; ++i)
      if (value[i] > 1) result[i] = 1;
    return result;
  };
  using Remover = KyvSoftware::StitchAlgorithms::CJumpStitchRemoverZr4Of<const CEmbStitch>;
  std::mt19937 random(180);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = static_cast<std::size_t>(random() % 200);
    const unsigned hiddenShare = random() % 10;  // from runs of a few to runs of hundreds
    std::vector<CEmbStitch> stitches;
    Flags result;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned kind = random() % 20;
      const EmbStitchType type = kind < 15   ? EmbStitchType::Normal
                                 : kind < 17 ? EmbStitchType::ColourChange
                                 : kind < 19 ? EmbStitchType::Trim
                                             : EmbStitchType::Stop;
      stitches.emplace_back(PointI{0, 0}, type, true, random() % 10 >= hiddenShare);
      result.push_back(static_cast<unsigned char>(random() % 2));
    }
    Flags drawn = result;
    Remover::DrawRunsThatCameHidden(stitches.data(), n, drawn.data());
    ASSERT_EQ(drawn, byCounts(stitches, result)) << round;
  }
}

}  // namespace jump_stitch_remover_zr4_test
