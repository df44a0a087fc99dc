#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/WorkPool.h"
#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/ColourEffects.h"

namespace remove_short_stitches_zr4_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using CommonTypes::PointI;
using KyvSoftware::StitchAlgorithms::CRemoveShortStitchesZr4;
using KyvSoftware::StitchAlgorithms::RemoveShortStitches;

namespace {

constexpr double kShortAtFull = 180.0 + 1.0 + 160.0 / 6.0;  // one unit straight on

// A colour change at the first point and stitches at the others.
DesignBuilder Block(const std::string& code, std::initializer_list<PointI> points) {
  DesignBuilder b;
  auto p = points.begin();
  b.Colour(code, *p);
  for (++p; p != points.end(); ++p) b.Stitch(*p);
  return b;
}

}  // namespace

TEST(ShortStitchScore, KnownScores) {
  const CRemoveShortStitchesZr4 worker;
  const struct {
    const char* label;
    float x1, y1, x2, y2, x3, y3;
    double score;
  } cases[] = {
      {"straight on, one unit each side", 0, 0, 1, 0, 2, 0, 2 * kShortAtFull},
      {"right angle, two units each side", 0, 0, 2, 0, 2, 2, 91.0},
      {"straight on, eight units each side", 0, 0, 8, 0, 16, 0, 2 * 21.0 / 8},
      {"eight units at a turn of 30 degrees no longer counts", 0, 0, 8, 0, 14.928203f, 4, 0.0},
      {"nine units never count", 0, 0, 9, 0, 18, 0, 0.0},
      {"satin stitches 40 apart", 0, 0, 0, 40, 4, 0, 0.0},
      {"two stitches at one position", 3, 3, 3, 3, 9, 3, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Degrees come from radians with pi as 3.141592654.
    EXPECT_NEAR(worker.Score(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.score, 1e-6);
  }
  EXPECT_NEAR(kShortAtFull, 207.7, 0.05);
}

TEST(RemoveShortStitchesZr4, DeletionWalkKnownResults) {
  const struct {
    const char* label;
    std::vector<PointI> block;
    std::vector<PointI> kept;
  } cases[] = {
      {"the middle of three points one apart", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
      {"a right angle of twos", {{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {2, 2}}},
      {"a stitch on its predecessor goes at once",
       {{0, 0}, {30, 0}, {30, 0}, {60, 0}},
       {{0, 0}, {30, 0}, {60, 0}}},
      {"eights in a line go one after another until the segments are longer",
       {{8, 0}, {16, 0}, {24, 0}, {32, 0}},
       {{8, 0}, {32, 0}}},
      // 9 scores first, 10 higher: 10 goes, and then 9 no longer has a short segment.
      {"the best of a run goes first",
       {{0, 0}, {9, 0}, {10, 0}, {18, 0}, {40, 0}},
       {{0, 0}, {9, 0}, {18, 0}, {40, 0}}},
      {"satin 40 apart",
       {{0, 0}, {0, 40}, {4, 0}, {4, 40}, {8, 0}},
       {{0, 0}, {0, 40}, {4, 0}, {4, 40}, {8, 0}}},
      {"two stitches stay", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
  };
  CRemoveShortStitchesZr4 worker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<CEmbStitch> block;
    for (const PointI& p : c.block) block.emplace_back(p, EmbStitchType::Normal);
    worker.RemoveShortStitchesInBlock(block);
    std::vector<PointI> kept;
    for (const CEmbStitch& s : block) kept.push_back(s.position);
    EXPECT_EQ(kept, c.kept);
  }
}

// A long walk of short and long steps, turning now and then, as fills and satins end in
// one colour block: the kept stitches recorded once, so that the deletion walk keeps its
// choices whatever the block's length.
TEST(RemoveShortStitchesZr4, LongBlockKnownAnswer) {
  std::vector<CEmbStitch> block;
  std::uint32_t state = 12345;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(range));
  };
  PointI at{0, 0};
  int dx = 1, dy = 0;
  for (int i = 0; i < 20000; ++i) {
    block.emplace_back(at, EmbStitchType::Normal);
    if (next(8) == 0) {
      dx = next(5) - 2;
      dy = next(5) - 2;
    }
    const int step = next(4) == 0 ? 30 : 1 + next(6);
    at = {at.x + dx * step + next(3) - 1, at.y + dy * step + next(3) - 1};
  }
  CRemoveShortStitchesZr4 worker;
  worker.RemoveShortStitchesInBlock(block);
  std::uint64_t hash = 14695981039346656037ull;
  for (const CEmbStitch& s : block)
    for (const std::int32_t v : {s.position.x, s.position.y})
      hash = (hash ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
  EXPECT_EQ(block.size(), 12103u);
  EXPECT_EQ(hash, 6495459646042717949ull);
}

// Many blocks between trims, stops and stitches outside the range, the blocks cleaned on
// one core and on four: the stitches of cleaning one block after the other.
TEST(RemoveShortStitchesZr4, BlocksOnCoresGiveTheBlocksOneAfterTheOther) {
  std::vector<CEmbStitch> stitches;
  std::uint32_t state = 777;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(range));
  };
  PointI at{0, 0};
  for (int i = 0; i < 30000; ++i) {
    const int kind = next(40);
    const EmbStitchType type =
        kind == 0 ? EmbStitchType::Trim : kind == 1 ? EmbStitchType::Stop : EmbStitchType::Normal;
    stitches.emplace_back(at, type);
    at = {at.x + 1 + next(5), at.y + next(3) - 1};
  }
  std::pair<unsigned, unsigned> range{5, 29000};
  CRemoveShortStitchesZr4 worker;
  // Block by block, as the blocks are defined.
  std::vector<CEmbStitch> expected, block;
  unsigned number = 0;
  for (const CEmbStitch& s : stitches) {
    ++number;
    if (s.type == EmbStitchType::Normal && number >= range.first && number <= range.second) {
      block.push_back(s);
    } else {
      worker.ProcessBlock(block, expected);
      expected.push_back(s);
    }
  }
  worker.ProcessBlock(block, expected);
  ASSERT_LT(expected.size(), stitches.size());
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    std::vector<CEmbStitch> cleaned = stitches;
    ASSERT_TRUE(worker.RemoveShortStitches(cleaned, range, StitchAlgorithms::ProcessingScope::Visible));
    EXPECT_EQ(Stitches(cleaned), Stitches(expected));
  }
}

// Many colours, each with blocks of every length between trims, and a cutwork needle among
// them: the blocks of every colour cleaned at once on the cores give what each colour's
// stretch gives cleaned alone, one after the other.
TEST(RemoveShortStitchesZr4, TheColoursCleanedAtOnceGiveEachColourCleanedAlone) {
  std::uint32_t state = 4242;
  const auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(range));
  };
  Zr4::CEmbThread cutwork = Thread("C");
  cutwork.manufacturerName = "Velmora Cutwork Needle";
  Zr4::CEmbSubDesign d;
  std::vector<CEmbStitch> expected;
  PointI at{0, 0};
  for (int colour = 0; colour < 24; ++colour) {
    const Zr4::CEmbThread thread = colour % 7 == 3 ? cutwork : Thread(std::to_string(colour));
    std::vector<CEmbStitch> stretch;
    stretch.emplace_back(at, EmbStitchType::ColourChange);
    d.AddColourStitch(thread, at);
    const int count = 1 + next(colour % 5 == 0 ? 9000 : 400);
    for (int i = 0; i < count; ++i) {
      at = {at.x + 1 + next(4), at.y + next(3) - 1};
      const EmbStitchType type = next(60) == 0 ? EmbStitchType::Trim : EmbStitchType::Normal;
      stretch.emplace_back(at, type);
      d.AddStitch(CEmbStitch(at, type));
    }
    if (thread.manufacturerName != cutwork.manufacturerName) {
      std::pair<unsigned, unsigned> range{0, static_cast<unsigned>(stretch.size() - 1)};
      ASSERT_TRUE(StitchAlgorithms::RemoveShortStitchesInVisible(stretch, range, 160, 8));
    }
    for (CEmbStitch& s : stretch) expected.push_back(std::move(s));
  }
  ASSERT_LT(expected.size(), d.GetStitchCount());
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    std::unique_ptr<Zr4::IEmbSubDesign> cleaned = d.Clone();
    EXPECT_TRUE(RemoveShortStitches(cleaned.get(), 160, 8, false));
    EXPECT_EQ(Stitches(*cleaned), Stitches(expected));
    EXPECT_EQ(cleaned->GetColourCount(), 24u);
  }
}

TEST(RemoveShortStitchesZr4, BreaksAndStitchesOutsideTheScopeEndBlocks) {
  std::vector<CEmbStitch> stitches;
  const auto add = [&](int x, EmbStitchType type, bool flag = true) {
    stitches.emplace_back(PointI{x, 0}, type, flag);
  };
  add(0, EmbStitchType::ColourChange);
  add(1, EmbStitchType::Normal);
  add(2, EmbStitchType::Normal);
  add(3, EmbStitchType::Trim);
  add(4, EmbStitchType::Normal);
  add(5, EmbStitchType::Normal, false);
  add(6, EmbStitchType::Normal);
  add(7, EmbStitchType::Normal);
  add(8, EmbStitchType::Normal);

  // Visible within numbers 2 to 8: the run 4 to 7 (8 is number 9) keeps its ends.
  std::vector<CEmbStitch> visible = stitches;
  std::pair<unsigned, unsigned> range{2, 8};
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitchesInVisible(visible, range, 160, 8));
  std::vector<S> expected{CC(0, 0), N(1, 0), N(2, 0), Of(EmbStitchType::Trim, 3, 0),
                          N(4, 0),  N(7, 0), N(8, 0)};
  EXPECT_EQ(Stitches(visible), expected);

  // Selected: the unselected stitch at 5 splits the run.
  std::vector<CEmbStitch> selected = stitches;
  EXPECT_TRUE(StitchAlgorithms::RemoveShortStitchesInSelected(selected, range, 160, 8));
  expected = {CC(0, 0), N(1, 0), N(2, 0), Of(EmbStitchType::Trim, 3, 0),
              N(4, 0),  N(5, 0), N(6, 0), N(8, 0)};
  EXPECT_EQ(Stitches(selected), expected);
}

TEST(RemoveShortStitchesZr4, ColourBlocksLoseShortStitchesButNeverTheirLast) {
  DesignBuilder b = Block("A", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {31, 0}, {41, 0}});
  b.Colour("B", {50, 0}).Stitches({{60, 0}, {70, 0}, {71, 0}});
  EXPECT_TRUE(RemoveShortStitches(&b.design, 160, 8, false));
  // 30 goes (its segment to 31 is short, straight on); 71, however short its segment, is
  // the last stitch before the next colour change, like 41, and stays.
  const std::vector<S> expected{CC(0, 0),  N(10, 0), N(20, 0), N(31, 0), N(41, 0),
                                CC(50, 0), N(60, 0), N(70, 0), N(71, 0)};
  EXPECT_EQ(Stitches(b.design), expected);
  EXPECT_EQ(ThreadCodes(b.design), (std::vector<std::string>{"A", "B"}));
}

TEST(RemoveShortStitchesZr4, NothingToRemoveAnswersFalseAndKeepsTheDesign) {
  // A satin column with stitches 40 apart.
  DesignBuilder satin =
      Block("A", {{0, 0}, {0, 40}, {4, 0}, {4, 40}, {8, 0}, {8, 40}, {12, 0}, {12, 40}});
  const std::vector<S> before = Stitches(satin.design);
  EXPECT_FALSE(RemoveShortStitches(&satin.design, 160, 8, false));
  EXPECT_EQ(Stitches(satin.design), before);
  EXPECT_EQ(ThreadCodes(satin.design), std::vector<std::string>{"A"});
}

TEST(RemoveShortStitchesZr4, CutworkAndFeltingNeedlesKeepEveryStitch) {
  Zr4::CEmbThread cutwork = Thread("1");
  cutwork.manufacturerName = "Velmora Cutwork Needle";
  Zr4::CEmbThread felting = Thread("F");
  felting.colourEffect = std::make_shared<Zr4::CE_FeltingNeedle>();
  for (const Zr4::CEmbThread& thread : {cutwork, felting}) {
    SCOPED_TRACE(thread.serialNumber);
    Zr4::CEmbSubDesign d;
    d.AddColourStitch(thread, {0, 0});
    for (int x : {1, 2, 3, 4, 10}) d.AddStitch(CEmbStitch({x, 0}, EmbStitchType::Normal));
    const std::vector<S> before = Stitches(d);
    EXPECT_FALSE(RemoveShortStitches(&d, 160, 8, false));
    EXPECT_EQ(Stitches(d), before);
  }
}

TEST(RemoveShortStitchesZr4, MaximumShortLengthOfTwoOrLessChangesNothing) {
  for (int maxShortLength : {2, 1, 0, -5}) {
    SCOPED_TRACE(maxShortLength);
    DesignBuilder b = Block("A", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    const std::vector<S> before = Stitches(b.design);
    EXPECT_FALSE(RemoveShortStitches(&b.design, 160, maxShortLength, false));
    EXPECT_EQ(Stitches(b.design), before);

    std::vector<CEmbStitch> stitches;
    for (int x : {0, 1, 2, 3}) stitches.emplace_back(PointI{x, 0}, EmbStitchType::Normal);
    std::pair<unsigned, unsigned> range{0, 9};
    EXPECT_FALSE(
        StitchAlgorithms::RemoveShortStitchesInVisible(stitches, range, 160, maxShortLength));
    EXPECT_EQ(stitches.size(), 4u);
  }
}

TEST(RemoveShortStitchesZr4, InputOutsideTheModelsPairingIsKept) {
  // Stitches before the first colour change, a colour change without a thread of its own
  // and a thread without a colour change all come through; the block with a thread is
  // cleaned.
  Zr4::CEmbSubDesign d;
  for (int x : {0, 1, 2, 3}) d.AddStitch(CEmbStitch({x, 0}, EmbStitchType::Normal));
  d.AddColourStitch(Thread("A"), {10, 0});
  for (int x : {11, 12, 13, 20}) d.AddStitch(CEmbStitch({x, 0}, EmbStitchType::Normal));
  // A second colour change, its thread removed below, and a third thread.
  d.AddColourStitch(Thread("B"), {30, 0});
  for (int x : {31, 32, 33, 40}) d.AddStitch(CEmbStitch({x, 0}, EmbStitchType::Normal));
  d.SetColourCount(1);

  EXPECT_TRUE(RemoveShortStitches(&d, 160, 8, false));
  const std::vector<S> expected{N(0, 0),  N(1, 0),  N(2, 0),  N(3, 0),   CC(10, 0),
                                N(11, 0), N(13, 0), N(20, 0), CC(30, 0), N(31, 0),
                                N(32, 0), N(33, 0), N(40, 0)};
  EXPECT_EQ(Stitches(d), expected);
  EXPECT_EQ(ThreadCodes(d), std::vector<std::string>{"A"});

  DesignBuilder surplus = Block("A", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {10, 0}});
  surplus.design.SetColourCount(2);
  surplus.design.SetColour(1, Thread("B"));
  EXPECT_TRUE(RemoveShortStitches(&surplus.design, 160, 8, false));
  EXPECT_EQ(ThreadCodes(surplus.design), (std::vector<std::string>{"A", "B"}));

  Zr4::CEmbSubDesign noThreads;
  noThreads.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Normal));
  EXPECT_FALSE(RemoveShortStitches(&noThreads, 160, 8, false));
  EXPECT_FALSE(RemoveShortStitches(nullptr, 160, 8, false));
}

TEST(RemoveShortStitchesZr4, SelectedScopeTouchesOnlySelectedStitches) {
  Zr4::CEmbSubDesign d;
  d.AddColourStitch(Thread("A"), {0, 0}, true, true);
  d.AddStitch(CEmbStitch({1, 0}, EmbStitchType::Normal, false));
  d.AddStitch(CEmbStitch({2, 0}, EmbStitchType::Normal, false));
  d.AddStitch(CEmbStitch({10, 0}, EmbStitchType::Normal, true));
  d.AddStitch(CEmbStitch({11, 0}, EmbStitchType::Normal, true));
  d.AddStitch(CEmbStitch({12, 0}, EmbStitchType::Normal, true));
  d.AddStitch(CEmbStitch({13, 0}, EmbStitchType::Normal, true));
  EXPECT_TRUE(RemoveShortStitches(&d, 160, 8, true));
  // The selected run 10 to 13 keeps only its ends; the unselected 1 and 2 stay, however
  // short.
  const std::vector<S> expected{CC(0, 0), N(1, 0), N(2, 0), N(10, 0), N(13, 0)};
  EXPECT_EQ(Stitches(d), expected);
}

}  // namespace remove_short_stitches_zr4_test
