/*
 * Checks how the colour sort brings blocks of one colour in a Zr4 sub-design together without
 * letting a block pass another it overlaps. Small designs go through ColourSortDesign, and the
 * stitches and thread codes left behind are compared with written-out lists or with a copy. The
 * sort edits its argument, so a copy has to be taken before the call. True does not mean that
 * something moved; false is expected just for stop requests.
 */
#include "stitchalgorithms/coloursort/ColorSortZr4.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stitchalgorithms/coloursort/ColourSortTestSupport.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/StopData.h"

namespace color_sort_zr4_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithms::Testing;
using KyvSoftware::StitchAlgorithms::CColorSortZr4;
using KyvSoftware::StitchAlgorithms::ColourSortDesign;

namespace {

using Codes = std::vector<std::string>;
S Trim(int x, int y) { return Of(EmbStitchType::Trim, x, y); }

// A, B, A, where B lies apart from both A blocks; the first A block ends at (20, 0), the
// second begins at (secondAt, 0).
DesignBuilder ApartABA(int secondAt) {
  DesignBuilder b;
  AddBlock(b, "A", {{0, 0}, {10, 0}, {20, 0}});
  AddBlock(b, "B", {{0, 100}, {10, 100}, {20, 100}});
  AddBlock(b, "A", {{secondAt, 0}, {secondAt + 10, 0}, {secondAt + 20, 0}});
  return b;
}

}  // namespace

TEST(ColourSortZr4, SeparatedBlocksOfAColourJoinAcrossABlockTheyDoNotOverlap) {
  // A gap of 4.0 is simply closed by a stitch; a longer one takes a trim and a hidden move.
  DesignBuilder near = ApartABA(24);
  // The first A block moves behind B. The second one's colour change at (24, 0) turns into a plain
  // stitch, so nine stitches stay nine.
  EXPECT_TRUE(ColourSortDesign(near.design, nullptr));
  std::vector<S> expected{CC(0, 100), N(10, 100), N(20, 100), CC(0, 0), N(10, 0),
                          N(20, 0),   N(24, 0),   N(34, 0),   N(44, 0)};
  EXPECT_EQ(Stitches(near.design), expected);
  EXPECT_EQ(ThreadCodes(near.design), (Codes{"B", "A"}));

  DesignBuilder far = ApartABA(25);
  EXPECT_TRUE(ColourSortDesign(far.design, nullptr));
  // Ten stitches now: the trim is added at the first A block's last position, and the former
  // colour change at (25, 0) becomes the hidden move.
  expected = {CC(0, 100), N(10, 100),  N(20, 100),    CC(0, 0), N(10, 0),
              N(20, 0),   Trim(20, 0), Hidden(25, 0), N(35, 0), N(45, 0)};
  EXPECT_EQ(Stitches(far.design), expected);
  EXPECT_EQ(ThreadCodes(far.design), (Codes{"B", "A"}));
}

TEST(ColourSortZr4, ABlockThatCrossesTheBlockBetweenStaysAndTheLaterOneComesBack) {
  DesignBuilder b;
  AddBlock(b, "A", {{0, 0}, {10, 0}, {20, 0}});
  AddBlock(b, "B", {{15, -10}, {15, 10}});  // crosses the first A block
  AddBlock(b, "A", {{100, 0}, {110, 0}, {120, 0}});
  // B's segment at x = 15 cuts the first A block between 10 and 20, so that block cannot go behind
  // B. The second A lies clear of B and comes forward; its gap from 20 to 100 needs the trim.
  EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
  const std::vector<S> expected{CC(0, 0),  N(10, 0),  N(20, 0),    Trim(20, 0), Hidden(100, 0),
                                N(110, 0), N(120, 0), CC(15, -10), N(15, 10)};
  EXPECT_EQ(Stitches(b.design), expected);
  EXPECT_EQ(ThreadCodes(b.design), (Codes{"A", "B"}));

  // When B crosses both, nothing moves.
  DesignBuilder both;
  AddBlock(both, "A", {{0, 0}, {10, 0}, {20, 0}});
  AddBlock(both, "B", {{15, -10}, {15, 10}, {115, 10}, {115, -10}});
  AddBlock(both, "A", {{100, 0}, {110, 0}, {120, 0}});
  const std::vector<S> before = Stitches(both.design);
  EXPECT_TRUE(ColourSortDesign(both.design, nullptr));
  EXPECT_EQ(Stitches(both.design), before);
  EXPECT_EQ(ThreadCodes(both.design), (Codes{"A", "B", "A"}));
}

TEST(ColourSortZr4, EveryColourUsedOnceLeavesTheSubDesignUntouched) {
  DesignBuilder b;
  AddBlock(b, "A", {{0, 0}, {10, 0}});
  AddBlock(b, "B", {{20, 0}});  // would be dropped by a rebuild
  const std::vector<S> before = Stitches(b.design);
  // No colour occurs twice, so nothing can join and B keeps its lone colour stitch. The next test
  // repeats a colour, and there such a block is dropped.
  EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
  EXPECT_EQ(Stitches(b.design), before);
  EXPECT_EQ(ThreadCodes(b.design), (Codes{"A", "B"}));

  Zr4::CEmbSubDesign empty;
  EXPECT_TRUE(ColourSortDesign(empty, nullptr));
  EXPECT_EQ(empty.GetStitchCount(), 0u);
}

TEST(ColourSortZr4, ABlockOfOnlyItsColourStitchIsDroppedWithItsThread) {
  DesignBuilder b;
  AddBlock(b, "A", {{0, 0}, {10, 0}});
  AddBlock(b, "B", {{5, 5}});
  AddBlock(b, "A", {{12, 0}, {20, 0}});
  // With B gone the A blocks meet. The gap from 10 to 12 is short enough for a plain stitch
  // without a trim.
  EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
  const std::vector<S> expected{CC(0, 0), N(10, 0), N(12, 0), N(20, 0)};
  EXPECT_EQ(Stitches(b.design), expected);
  EXPECT_EQ(ThreadCodes(b.design), Codes{"A"});
}

TEST(ColourSortZr4, ThreadsOfOneManufacturerAndCodeAreOneColourWhateverTheirRgb) {
  DesignBuilder b = ApartABA(24);
  Zr4::CEmbThread other = b.design.GetColour(2);
  other.colours = {{0x0000FF, 1}};
  other.nickName = "Another name";
  b.design.SetColour(2, other);
  // Copied before the sort, because the merged A ends at index 1, behind B. It must carry the
  // first A block's record, not the altered one of the second.
  const Zr4::CEmbThread first = b.design.GetColour(0);
  EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
  ASSERT_EQ(b.design.GetColourCount(), 2u);
  EXPECT_EQ(b.design.GetColour(1).colours, first.colours);
  EXPECT_EQ(b.design.GetColour(1).nickName, first.nickName);

  // Another code is another colour, whatever the RGB.
  DesignBuilder distinct = ApartABA(24);
  Zr4::CEmbThread renamed = distinct.design.GetColour(2);
  renamed.serialNumber = "C";
  distinct.design.SetColour(2, renamed);
  const std::vector<S> before = Stitches(distinct.design);
  EXPECT_TRUE(ColourSortDesign(distinct.design, nullptr));
  EXPECT_EQ(Stitches(distinct.design), before);
}

TEST(ColourSortZr4, SpecialNeedleBlocksNeverMove) {
  for (const Zr4::CEmbThread& special : SpecialNeedleThreads()) {
    SCOPED_TRACE(special.serialNumber);
    DesignBuilder b = ApartABA(24);
    // The middle block overlaps neither A, and with a plain thread the two would join as in the
    // first test. The unchanged result therefore comes from the needle alone.
    b.design.SetColour(1, special);
    const std::vector<S> before = Stitches(b.design);
    EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
    EXPECT_EQ(Stitches(b.design), before);
    EXPECT_EQ(b.design.GetColourCount(), 3u);
  }
}

TEST(ColourSortZr4, InputOutsideTheModelsPairingComesOutUnchanged) {
  // Two ways to break the pairing: a stitch ahead of the first colour change, and three colour
  // changes with two threads. Both still return true.
  DesignBuilder leading = ApartABA(24);
  const CEmbStitch lead({-5, 0}, EmbStitchType::Normal);
  leading.design.InsertStitchesAt(&lead, 1, 0);
  DesignBuilder fewer = ApartABA(24);
  fewer.design.SetColourCount(2);
  for (DesignBuilder* b : {&leading, &fewer}) {
    const std::vector<S> before = Stitches(b->design);
    const Codes threads = ThreadCodes(b->design);
    EXPECT_TRUE(ColourSortDesign(b->design, nullptr));
    EXPECT_EQ(Stitches(b->design), before);
    EXPECT_EQ(ThreadCodes(b->design), threads);
  }
}

TEST(ColourSortZr4, SurplusThreadsPinNothingAndAreNotRebuilt) {
  DesignBuilder b = ApartABA(24);
  Zr4::CEmbThread twin = Thread("T");
  twin.colourEffect = std::make_shared<Zr4::CE_TwinNeedle>();
  // Three colour changes against four threads: T belongs to no block, so its needle must not hold
  // back blocks 0 to 2.
  b.design.SetColourCount(4);
  b.design.SetColour(3, twin);
  EXPECT_TRUE(ColourSortDesign(b.design, nullptr));
  EXPECT_EQ(ThreadCodes(b.design), (Codes{"B", "A"}));
}

TEST(ColourSortZr4, ProgressPhasesAndStopRequests) {
  {
    RecordingSink sink;
    DesignBuilder b = ApartABA(24);
    EXPECT_TRUE(ColourSortDesign(b.design, &sink));
    // 38: the overlap phase at 20 percent (one pair of the five beyond the first); then
    // the rebuild of three blocks from 70.
    EXPECT_EQ(sink.percents, (std::vector<int>{10, 20, 30, 38, 70, 80, 90, 100}));
    EXPECT_EQ(sink.status, 2);
  }
  // The sink asks for a stop from its first or second query on; both come before the sub-design is
  // changed.
  for (int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    RecordingSink sink(stopAt);
    DesignBuilder b = ApartABA(24);
    const std::vector<S> before = Stitches(b.design);
    EXPECT_FALSE(ColourSortDesign(b.design, &sink));
    EXPECT_EQ(sink.status, 1);
    EXPECT_EQ(Stitches(b.design), before);
    EXPECT_EQ(ThreadCodes(b.design), (Codes{"A", "B", "A"}));
  }
}

TEST(ColourSortZr4, APlainSubDesignLendsItsStitchesAndEndsAsOneSortedThroughTheInterface) {
  // Rows of five colours, each row a block apart from every other; some stitches carry a
  // stop note, which must come through with its stitch.
  class Wrapped final : public Zr4::CEmbSubDesign {};
  const auto fill = [](Zr4::IEmbSubDesign& design) {
    const char* const codes[] = {"A", "B", "C", "D", "E"};
    for (int row = 0; row < 40; ++row) {
      const int y = 100 * row;
      // The expression row * 7 % 5 runs 0, 2, 4, 1, 3, so the colours appear as A, C, E, B, D,
      // which is also the order expected after sorting.
      design.AddColourStitch(Thread(codes[(row * 7) % 5]), {0, y}, true, true);
      for (int i = 1; i <= 6; ++i) {
        Zr4::CEmbStitch stitch({10 * i, y}, EmbStitchType::Normal, true, i != 3);
        if (i == 2 && row % 3 == 0) stitch.payload = std::make_unique<Zr4::StopData>("row " + std::to_string(row));
        design.AddStitch(std::move(stitch));
      }
    }
  };
  // Keeps the stitch index with each note, so a note that ends up on the wrong stitch shows as a
  // difference. Stitches without a StopData payload fail the cast and are skipped.
  const auto notes = [](const Zr4::IEmbSubDesign& design) {
    std::vector<std::string> out;
    design.VisitStitches([&out](const Zr4::CEmbStitch& s, unsigned index, unsigned) {
      if (const auto* stop = dynamic_cast<const Zr4::StopData*>(s.payload.get()))
        out.push_back(std::to_string(index) + " " + stop->text);
      return Zr4::IEmbSubDesign::VisitContinuation::Continue;
    });
    return out;
  };
  // Wrapped adds nothing, so the two designs hold the same content and differ just in dynamic
  // type, which must not affect the result.
  Wrapped through;
  fill(through);
  Zr4::CEmbSubDesign plain;
  fill(plain);
  EXPECT_TRUE(ColourSortDesign(through, nullptr));
  EXPECT_TRUE(ColourSortDesign(plain, nullptr));
  EXPECT_EQ(ThreadCodes(through), (Codes{"A", "C", "E", "B", "D"}));
  EXPECT_EQ(Stitches(plain), Stitches(through));
  EXPECT_EQ(ThreadCodes(plain), ThreadCodes(through));
  EXPECT_EQ(notes(plain), notes(through));
  // Rows 0, 3, up to 39 carry a note, 14 in all. Without this check two empty lists would pass as
  // equal.
  EXPECT_EQ(notes(plain).size(), 14u);
}

TEST(ColourSortZr4, OrderListWalkers) {
  // Colours by block: A A B A C A, as canonical colours 0 0 1 0 2 0.
  DesignBuilder b;
  for (const char* code : {"A", "A", "B", "A", "C", "A"}) AddRow(b, code, 0, 0, 1);
  CColorSortZr4 worker;
  // The walkers need just the block colours, which these two calls load without a search.
  worker.GetColourData(b.design);
  worker.GetColourFrequencyData();
  // A colour is known by the first block that uses it, so B is 2 and C is 4. The colour arguments
  // below are such numbers.
  EXPECT_EQ(worker.BlockColours(), (std::vector<int>{0, 0, 2, 0, 4, 0}));
  EXPECT_EQ(worker.DistinctColours(), (std::vector<int>{0, 2, 4}));

  CColorSortZr4::OrderList list{0, 1, 2, 3, 4, 5};
  const auto at = [&list](int i) { return std::next(list.begin(), i); };
  EXPECT_EQ(worker.NextDiffColFromList(list, at(0)), at(2));
  EXPECT_EQ(worker.NextDiffColFromList(list, at(5)), list.end());
  EXPECT_EQ(worker.NextColFromList(list, at(0)), at(1));
  EXPECT_EQ(worker.NextColFromList(list, at(1)), at(3));
  EXPECT_EQ(worker.NextColFromList(list, at(2)), list.end());
  EXPECT_EQ(worker.GetFirstCol(list, 2), at(2));
  EXPECT_EQ(worker.GetLastCol(list, 0), at(5));
  EXPECT_EQ(worker.GetLastCol(list, 7), list.end());
  // The entry is advanced in place to the end of the leading A run. B comes next, so a further
  // step in the same colour fails.
  CColorSortZr4::Entry x = at(0);
  worker.ProceedToLastOfCurrentColourSequence(list, x);
  EXPECT_EQ(x, at(1));
  EXPECT_FALSE(worker.ProceedToNextBlockInSameColour(list, x));

  // Block 1 travels forward to block 3; block 5 travels back to the end of 3's run.
  worker.JoinLeftToRight(list, at(1), at(3));
  EXPECT_EQ(list, (CColorSortZr4::OrderList{0, 2, 1, 3, 4, 5}));
  // The helper counts from the current list, so at(2) is now block 1. After the move the entry
  // still refers to block 5, wherever that now stands.
  CColorSortZr4::Entry moved = at(5);
  worker.JoinRightToLeft(list, at(2), moved);
  EXPECT_EQ(list, (CColorSortZr4::OrderList{0, 2, 1, 3, 5, 4}));
  EXPECT_EQ(*moved, 5);
}

}  // namespace color_sort_zr4_test
