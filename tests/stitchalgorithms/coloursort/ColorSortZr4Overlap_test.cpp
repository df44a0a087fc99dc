#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "graphics/PictureCodecs.h"
#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "stitchalgorithms/coloursort/ColourSortTestSupport.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/ColourEffects.h"

namespace color_sort_zr4_overlap_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithms::Testing;
using KyvSoftware::StitchAlgorithms::CColorSortZr4;

namespace {

using Array = CColorSortZr4::COverlapArray;
using Queue = std::deque<std::pair<std::uint64_t, std::uint64_t>>;

// Runs the sort up to its first stop checkpoint: blocks split, the table sized and the
// special needles pinned, nothing asked yet. The sub-design stays as it was. The worker
// keeps reporting to the sink, which must outlive it.
void StopBeforeTheSearch(CColorSortZr4& worker, Zr4::IEmbSubDesign& design, RecordingSink& sink) {
  ASSERT_FALSE(worker.ColourSortDesign(design, &sink));
}

// A square applique of the given side at (left, top); its stitch lies at the square's
// first corner.
CEmbStitch Applique(int left, int top, int side) {
  auto data = std::make_unique<Zr4::AppliqueData>();
  const auto corner = [](int x, int y) {
    return Zr4::AppliqueData::Point_Corner{{static_cast<float>(x), static_cast<float>(y)}, true};
  };
  data->shapes = {{corner(left, top), corner(left + side, top), corner(left + side, top + side),
                   corner(left, top + side)}};
  return CEmbStitch({left, top}, EmbStitchType::Applique, true, true, std::move(data));
}

// The same square printed with a small opaque picture, so the rendering draws fabric over
// the whole of it.
CEmbStitch PrintedApplique(int left, int top, int side) {
  CEmbStitch stitch = Applique(left, top, side);
  const std::vector<std::uint8_t> rgba(4 * 4 * 4, 0xFF);
  std::vector<std::uint8_t> png = Graphics::EncodePng(rgba.data(), 4, 4, 72, 72);
  EXPECT_FALSE(png.empty());
  auto& data = static_cast<Zr4::AppliqueData&>(*stitch.payload);
  EXPECT_TRUE(Zr4::SetAppliqueDataToPrintedApplique(data, std::move(png)));
  return stitch;
}

}  // namespace

TEST(BlockOverlapTable, TriangularCells) {
  EXPECT_EQ(Array::GetTriArrayIndex(2, 1), 4u);
  EXPECT_EQ(Array::GetTriArrayIndex(1, 2), 4u);
  EXPECT_EQ(Array::GetTriArrayIndex(3, 3), 9u);
  EXPECT_EQ(Array::GetTriArraySize(4), 10u);
  EXPECT_EQ(Array::GetTriArrayIndex(100000, 99999), 5000050000u + 99999u);

  Array table(nullptr);
  table.SetOverlapCalculationCounters(4);
  EXPECT_EQ(table.ExpectedPairs(), 10u);
  table.SetSize(4);
  EXPECT_EQ(table.Size(), 4u);
  table.SetNoSwapable(0, 3);
  table.SetNoSwapable(3, 0);
  EXPECT_EQ(table.CellAt(0, 3), Array::kFixed);
  EXPECT_EQ(table.SetCount(), 1u);
  EXPECT_EQ(table.CellAt(1, 2), Array::kUndecided);
  table.CleanUp();
  EXPECT_EQ(table.Size(), 0u);
}

TEST(BlockOverlapTable, FixedPairsSpreadThroughTheBlockBetween) {
  // i < j < k with (i, j) and (j, k) fixed: (i, k) is forced, whichever pair came last.
  for (const bool lastIsRight : {true, false}) {
    SCOPED_TRACE(lastIsRight);
    Array table(nullptr);
    table.SetOverlapCalculationCounters(3);
    table.SetSize(3);
    table.SetNoSwapable(0, 1);
    table.SetNoSwapable(1, 2);
    Queue queue{lastIsRight ? std::pair<std::uint64_t, std::uint64_t>{1, 2}
                            : std::pair<std::uint64_t, std::uint64_t>{0, 1}};
    table.SpreadOverlapRelations(queue);
    EXPECT_EQ(table.CellAt(0, 2), Array::kFixed);
    EXPECT_EQ(table.SetCount(), 3u);
  }

  // The ends fixed against each other force nothing on the block between.
  Array table(nullptr);
  table.SetOverlapCalculationCounters(3);
  table.SetSize(3);
  table.SetNoSwapable(0, 1);
  table.SetNoSwapable(0, 2);
  Queue queue{{0, 2}};
  table.SpreadOverlapRelations(queue);
  EXPECT_EQ(table.CellAt(1, 2), Array::kUndecided);

  // Nothing spreads once the expected pairs are all set.
  Array full(nullptr);
  full.SetOverlapCalculationCounters(1);
  full.SetSize(3);
  full.SetNoSwapable(0, 1);
  full.SetNoSwapable(1, 2);
  Queue again{{1, 2}};
  full.SpreadOverlapRelations(again);
  EXPECT_EQ(full.CellAt(0, 2), Array::kUndecided);
}

TEST(BlockOverlapTable, OverlapsFoundByGeometrySpreadWithoutGeometry) {
  // A crosses B, B crosses the second A; the two A blocks lie far apart.
  DesignBuilder b;
  AddBlock(b, "A", {{0, 0}, {10, 0}, {20, 0}});
  AddBlock(b, "B", {{15, -10}, {15, 10}, {115, 10}, {115, -10}});
  AddBlock(b, "A", {{100, 0}, {110, 0}, {120, 0}});
  RecordingSink sink(1);
  CColorSortZr4 worker;
  StopBeforeTheSearch(worker, b.design, sink);
  Array& table = worker.OverlapTable();
  EXPECT_FALSE(worker.OverlapBlock(0, 2));
  EXPECT_TRUE(table.GetAt(0, 1));
  EXPECT_EQ(table.CellAt(0, 2), Array::kUndecided);
  EXPECT_TRUE(table.GetAt(2, 1));
  EXPECT_EQ(table.CellAt(0, 2), Array::kFixed);
  EXPECT_TRUE(table.GetAt(0, 2));
  EXPECT_EQ(table.SetCount(), 3u);
}

TEST(BlockOverlapTable, SpecialNeedlesArePinnedBeforeAnyPairIsAsked) {
  struct Case {
    Zr4::CEmbThread thread;
    bool pinned;
  };
  std::vector<Case> cases;
  for (const Zr4::CEmbThread& special : SpecialNeedleThreads()) cases.push_back({special, true});
  Zr4::CEmbThread felting = Thread("F");
  felting.colourEffect = std::make_shared<Zr4::CE_FeltingNeedle>();
  cases.push_back({felting, false});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thread.serialNumber);
    DesignBuilder b;
    AddRow(b, "A", 0, 0, 2);
    AddRow(b, "B", 0, 100, 2);
    AddRow(b, "A", 0, 200, 2);
    AddRow(b, "C", 0, 300, 2);
    b.design.SetColour(1, c.thread);
    RecordingSink sink(1);
    CColorSortZr4 worker;
    StopBeforeTheSearch(worker, b.design, sink);
    const Array& table = worker.OverlapTable();
    for (std::uint64_t j : {0u, 2u, 3u})
      EXPECT_EQ(table.CellAt(1, j), c.pinned ? Array::kFixed : Array::kUndecided) << j;
    EXPECT_EQ(table.CellAt(0, 2), Array::kUndecided);
    EXPECT_EQ(table.SetCount(), c.pinned ? 3u : 0u);
  }
}

TEST(BlockOverlapTable, SegmentTest) {
  const struct {
    const char* label;
    std::vector<PointI> b;
    bool hideCrossing;
    bool overlap;
  } cases[] = {
      {"crossing", {{15, -10}, {15, 10}}, false, true},
      {"crossing, but the crossing move is hidden", {{15, -10}, {15, 10}}, true, false},
      {"touching at a shared point", {{20, 0}, {20, 10}}, false, true},
      {"boxes touch, segments apart", {{0, 2}, {20, 2}, {25, -5}}, false, false},
      {"collinear and apart", {{22, 0}, {30, 0}, {30, -5}, {15, -5}}, false, false},
      {"only its colour stitch", {{15, 0}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DesignBuilder b;
    AddBlock(b, "A", {{0, 0}, {10, 0}, {20, 0}});
    b.Colour("B", c.b.front());
    for (std::size_t i = 1; i < c.b.size(); ++i) b.Stitch(c.b[i], !(c.hideCrossing && i == 1));
    AddBlock(b, "A", {{300, 0}, {310, 0}});
    RecordingSink sink(1);
    CColorSortZr4 worker;
    StopBeforeTheSearch(worker, b.design, sink);
    EXPECT_EQ(worker.OverlapBlock(0, 1), c.overlap);
    EXPECT_EQ(worker.OverlapBlock(1, 0), c.overlap);
  }
}

TEST(BlockOverlapTable, BlockBoxesLeaveAppliquesOut) {
  DesignBuilder b;
  b.Colour("A", {0, 0}).Stitch({10, 0}).Stitch({10, 10}).Add(Applique(500, 500, 100));
  AddRow(b, "B", 0, 100, 1);
  AddRow(b, "A", 0, 200, 1);
  RecordingSink sink(1);
  CColorSortZr4 worker;
  StopBeforeTheSearch(worker, b.design, sink);
  const CColorSortZr4::ColBlock& block = worker.Blocks()[0];
  EXPECT_EQ(block.count, 4);
  EXPECT_TRUE(block.applique);
  EXPECT_EQ((std::vector<int>{block.minX, block.minY, block.maxX, block.maxY}),
            (std::vector<int>{0, 0, 10, 10}));
  EXPECT_FALSE(worker.Blocks()[1].applique);
}

TEST(BlockOverlapTable, AppliqueThatMissesTheOtherBlockByAClearMargin) {
  // The applique lies 150 beyond the other block's box, which no segment reaches either.
  DesignBuilder b;
  b.Colour("A", {0, 0}).Stitch({10, 0}).Stitch({20, 0}).Add(Applique(300, 0, 100));
  AddBlock(b, "B", {{100, 50}, {150, 50}, {150, 80}});
  AddRow(b, "A", 0, 400, 1);
  RecordingSink sink(1);
  CColorSortZr4 worker;
  StopBeforeTheSearch(worker, b.design, sink);
  EXPECT_FALSE(worker.OverlapBlock(0, 1));
  EXPECT_FALSE(worker.OverlapBlock(1, 0));
}

TEST(BlockOverlapTable, UnderAnAppliqueThePicturesDecide) {
  // Two rows a unit apart that the segment test lets pass: only an applique over them
  // sends the two blocks to the pictures, where their threads lie on one another.
  for (const bool withApplique : {false, true}) {
    SCOPED_TRACE(withApplique);
    DesignBuilder b;
    AddBlock(b, "A", {{0, 10}, {45, 10}, {90, 10}});
    if (withApplique) b.Add(Applique(-20, -20, 160));
    AddBlock(b, "B", {{0, 11}, {45, 11}, {90, 11}, {100, 0}, {100, 50}});
    AddRow(b, "A", 0, 400, 1);
    RecordingSink sink(1);
    CColorSortZr4 worker;
    StopBeforeTheSearch(worker, b.design, sink);
    EXPECT_EQ(worker.OverlapBlock(0, 1), withApplique);
    EXPECT_EQ(worker.OverlapBlock(1, 0), withApplique);
  }
}

TEST(BlockOverlapTable, BoxesApartCanStillOverlapThroughAnAppliqueShape) {
  // Only the fabric can reach B here, so the rendering must draw it.
  Zr4::CEmbSubDesign probe;
  probe.AddColourStitch(Thread("A"), {0, 0});
  probe.AddStitch(PrintedApplique(0, 0, 100));
  std::vector<std::uint32_t> pixels;
  CommonTypes::SizeI size{0, 0};
  Make3dBitmapFromDesigns(
      Zr4::COneOrManyDesigns(probe),
      Zr4::Drawing::EmbStitchDrawingParams::Make3D(Zr4::Drawing::CutOutFill{}, -1.0f, 0, {}), 1.0f,
      pixels, size, 0, nullptr);
  ASSERT_TRUE(
      std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; }))
      << "the realistic rendering draws no applique fabric";

  // The applique square covers the whole of B, whose box lies 200 from A's stitches.
  DesignBuilder b;
  b.Colour("A", {0, 0}).Stitch({10, 0}).Stitch({20, 0}).Add(PrintedApplique(200, 0, 200));
  AddBlock(b, "B", {{250, 50}, {350, 50}, {350, 150}, {250, 150}});
  AddRow(b, "A", 0, 600, 1);
  RecordingSink sink(1);
  CColorSortZr4 worker;
  StopBeforeTheSearch(worker, b.design, sink);
  EXPECT_TRUE(worker.OverlapBlock(0, 1));
  EXPECT_TRUE(worker.OverlapBlock(1, 0));
}

}  // namespace color_sort_zr4_overlap_test
