/*
 * Checks the grid of marked line pixels that automatic quilting traces, and the shortcut that
 * yields the grid's runs without the grid. The long way draws the visible lines into pixels of 0
 * and 1 and finds connected parts by flood fill. The short way takes runs out of the line picture,
 * clears that picture and hands it back for the preview. A plain run finder and the flood fill
 * serve as the measure for the short way. Further tests pin the grid's margin, its mapping to
 * document units, what fills hide, and the traced centre lines.
 */
#include "export/quilting/EmbroideryBitmapForQuilting.h"

#include "export/quilting/AutomaticQuilting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <vector>

#include "document/IDocument.h"
#include "draw/BezierPath.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/EmbThread.h"

namespace embroidery_bitmap_for_quilting_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::SizeI;

namespace {

std::shared_ptr<CBezierPath> Polyline(const std::vector<PointF>& points, FillType fill, bool lineVisible) {
  auto path = std::make_shared<CBezierPath>();
  path->AddSplitUpCurve(points, std::vector<StatesCornerNonCorner>(points.size(), StatesCornerNonCorner::Corner));
  path->GetFill().m_type = fill;
  path->GetLine().m_visible = lineVisible;
  path->GetLine().m_width = 9;  // painted two units wide whatever its width
  return path;
}

// Pixels lie row after row without padding, so column 60 of row 49 on a grid 200 wide is pixel 49
// * 200 + 60 = 9860. Nothing checks the bounds: x and y must lie inside the grid.
std::int32_t At(const EmbroideryBitmapForQuilting& bitmap, int x, int y) {
  return bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.size.width) +
                       static_cast<std::size_t>(x)];
}

// The rows of column x that are marked.
std::vector<int> MarkedRows(const EmbroideryBitmapForQuilting& bitmap, int x) {
  std::vector<int> rows;
  for (int y = 0; y < bitmap.size.height; ++y)
    if (At(bitmap, x, y) != 0) rows.push_back(y);
  return rows;
}

// Parts must agree in order as well as in content. The size assertion leaves only this function
// when it fails, not the calling test, and it keeps the loop from indexing past the shorter list.
void ExpectSameParts(const std::vector<ExportQuilting::TracePart>& got,
                     const std::vector<ExportQuilting::TracePart>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].offset, want[k].offset) << k;
    EXPECT_EQ(got[k].size, want[k].size) << k;
    EXPECT_EQ(got[k].bitmapSize, want[k].bitmapSize) << k;
    EXPECT_TRUE(got[k].region == want[k].region) << k;
  }
}

// The grid's runs the plain way: every longest stretch of 1 of each row, in row order.
std::vector<QuiltingLineRun> PlainRuns(const std::vector<std::int32_t>& grid, SizeI size) {
  std::vector<QuiltingLineRun> runs;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      const auto at = [&](int column) { return grid[static_cast<std::size_t>(y * size.width + column)]; };
      // A run starts only at a marked pixel whose left neighbour is unmarked or absent. The row 0
      // 1 1 0 1 thus starts runs at columns 1 and 4 and gives x1..x2 of 1..2 and 4..4, the end
      // column included.
      if (at(x) == 0 || (x > 0 && at(x - 1) != 0)) continue;
      int end = x;
      while (end + 1 < size.width && at(end + 1) != 0) ++end;
      runs.push_back({y, x, end});
    }
  return runs;
}

}  // namespace

// Runs the clearing pass over 120 random pictures and compares it twice: run by run with
// PlainRuns, and through the parts built from the runs with the parts that flood fill finds in the
// same grid.
TEST(QuiltingLineRuns, RandomPicturesGiveTheRunsAndPartsOfTheirGrid) {
  std::mt19937 random(181);
  // Index 1, all bits set, is the one word that counts as a line. The last three are near misses:
  // 0xFFFFFFFE differs from it in the lowest bit only, so a pass testing for nonzero words or for
  // a single high bit would mark pixels it should not.
  constexpr std::uint32_t kWords[] = {0u, 0xFFFFFFFFu, 0xFF000000u, 0x00FFFFFFu, 0xFFFFFFFEu};
  for (int round = 0; round < 120; ++round) {
    // Up to three bands of rows, rows narrower and wider than eight words.
    const SizeI size{std::uniform_int_distribution<int>(1, 90)(random),
                     std::uniform_int_distribution<int>(1, 200)(random)};
    const double lines = std::uniform_real_distribution<double>(0.0, 0.7)(random);
    const double others = round % 3 == 0 ? 0.05 : 0.0;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(size.width * size.height));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::uint32_t& word : words) {
      const double u = unit(random);
      // With lines at 0.4 and others at 0.05, a draw of 0.3 gives a line word, 0.42 a near miss
      // and 0.5 a blank.
      word = u < lines ? kWords[1] : u < lines + others ? kWords[2 + random() % 3] : kWords[0];
    }
    // Stretches of lines across the rows and down the columns, as outlines are.
    if (round % 2 == 0)
      for (int y = 0; y < size.height; y += 7)
        for (int x = 0; x < size.width; ++x) words[static_cast<std::size_t>(y * size.width + x)] = kWords[1];
    // Taken before TakeLineRunsClearing runs, because that call wipes the words the grid is
    // derived from.
    std::vector<std::int32_t> grid(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) grid[i] = words[i] == kWords[1] ? 1 : 0;

    const std::vector<QuiltingLineRun> runs = TakeLineRunsClearing(words.data(), size);
    const std::vector<QuiltingLineRun> plain = PlainRuns(grid, size);
    ASSERT_EQ(runs.size(), plain.size()) << round;
    for (std::size_t j = 0; j < runs.size(); ++j) {
      EXPECT_EQ(runs[j].y, plain[j].y);
      EXPECT_EQ(runs[j].x1, plain[j].x1);
      EXPECT_EQ(runs[j].x2, plain[j].x2);
    }
    EXPECT_EQ(std::count(words.begin(), words.end(), 0u), static_cast<std::ptrdiff_t>(words.size())) << round;

    EmbroideryBitmapForQuilting bitmap;
    bitmap.size = size;
    bitmap.pixels.assign(grid.begin(), grid.end());
    ExpectSameParts(ExportQuilting::ExtractTracePartsFromRuns(runs, size),
                    ExportQuilting::ExtractTracePartsByFloodFill(bitmap));
  }
  // A null picture gives no runs, even with a size that is not empty.
  EXPECT_TRUE(TakeLineRunsClearing(nullptr, {10, 10}).empty());
}

TEST(QuiltingLineRuns, DrawingsGiveTheGridOfTheirBitmapAndABlankPicture) {
  const auto lattice = ExportTesting::GridOfFilledShapes(30);
  ExportTesting::ShowLines(*lattice);
  CRoot crossed;
  // The two open lines cross each other and both meet the square's outline, so all the marked
  // pixels hang together and the part count below is 1, against 30 separate shapes in the lattice.
  crossed.ChildAdd(Polyline({{0, 0}, {400, 300}}, FillNone, true));
  crossed.ChildAdd(Polyline({{50, 250}, {350, 20}, {380, 290}}, FillNone, true));
  // A filled square hiding what lies under it.
  crossed.ChildAdd(Polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}}, FillSolid, true));
  for (const CNode* root : {static_cast<const CNode*>(lattice->RootNode()->Get()), static_cast<const CNode*>(&crossed)}) {
    const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(*root);
    const optional<QuiltingLineRuns> runs = MakeQuiltingLineRuns(*root);
    ASSERT_TRUE(bitmap.has_value());
    ASSERT_TRUE(runs.has_value());
    EXPECT_EQ(runs->grid.size, bitmap->size);
    EXPECT_TRUE(runs->grid.pixels.empty());
    for (const PointF p : {PointF{0, 0}, PointF{17.5f, 3.25f}})
      EXPECT_EQ(runs->grid.pixelToDocument(p), bitmap->pixelToDocument(p));
    const std::vector<std::int32_t> grid(bitmap->pixels.begin(), bitmap->pixels.end());
    const std::vector<QuiltingLineRun> plain = PlainRuns(grid, bitmap->size);
    ASSERT_EQ(runs->runs.size(), plain.size());
    EXPECT_GT(plain.size(), 100u);
    const std::vector<ExportQuilting::TracePart> parts = ExportQuilting::ExtractTracePartsFromRuns(runs->runs, runs->grid.size);
    EXPECT_EQ(parts.size(), root == &crossed ? 1u : 30u);
    ExpectSameParts(parts, ExportQuilting::ExtractTracePartsByFloodFill(*bitmap));

    ASSERT_NE(runs->blank, nullptr);
    EXPECT_EQ(runs->blank->GetSize(), bitmap->size);
    EXPECT_FALSE(runs->blank->IsPremultiplied());
    const std::uint32_t* data = runs->blank->GetData();
    const std::size_t count = grid.size();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::count(data, data + count, 0u), static_cast<std::ptrdiff_t>(count));

    // The preview drawn on it is the preview on a fresh picture.
    using namespace ExportQuilting;
    const StitchLines lines = StitchInSequence(ReorderTraceParts(std::vector<TracePart>(parts), kQuiltingDirectionNone),
                                               kQuiltingDirectionNone);
    ASSERT_FALSE(lines.empty());
    std::shared_ptr<Graphics::CColourMap32bit> fresh, onBlank;
    RectF freshRect, blankRect;
    ProducePreviewFromResult(lines, bitmap, fresh, freshRect);
    // Made a second time because runs is const and its blank cannot be moved out, while the
    // preview takes the blank over.
    optional<QuiltingLineRuns> taken = MakeQuiltingLineRuns(*root);
    ASSERT_NE(taken->blank, nullptr);
    // Noted before the move, after which taken->blank no longer holds the picture. The same
    // address on the result proves that the preview was drawn in place and not on a new picture.
    const std::uint32_t* blankData = taken->blank->GetData();
    ProducePreviewFromResultOn(std::move(taken->blank), lines, bitmap, onBlank, blankRect);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(onBlank, nullptr);
    EXPECT_EQ(onBlank->GetData(), blankData);
    EXPECT_EQ(freshRect, blankRect);
    EXPECT_EQ(onBlank->GetSize(), fresh->GetSize());
    EXPECT_EQ(onBlank->IsPremultiplied(), fresh->IsPremultiplied());
    EXPECT_TRUE(std::equal(fresh->GetData(), fresh->GetData() + count, onBlank->GetData()));
    // Equal pictures could both be blank; more than 100 opaque black pixels show that lines were
    // drawn.
    EXPECT_GT(std::count(fresh->GetData(), fresh->GetData() + count, 0xFF000000u), 100);
  }
  // A blank of another size, or premultiplied, is not drawn on.
  for (const bool premultiplied : {false, true}) {
    // Each round spoils one property only: first the width, 199 against the grid's 200, then the
    // right size with the premultiplied flag set.
    auto blank = std::make_unique<Graphics::CColourMap32bit>(premultiplied ? 200u : 199u, 100u, 0u);
    *blank->ImplData().premultiplied = premultiplied;
    const std::uint32_t* data = blank->GetData();
    EmbroideryBitmapForQuilting grid;
    grid.size = {200, 100};
    std::shared_ptr<Graphics::CColourMap32bit> picture;
    RectF rect;
    ExportQuilting::ProducePreviewFromResultOn(std::move(blank), {}, grid, picture, rect);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetData(), data);
    EXPECT_EQ(picture->GetSize(), grid.size);
    EXPECT_FALSE(picture->IsPremultiplied());
  }
  CRoot empty;
  EXPECT_FALSE(MakeQuiltingLineRuns(empty).has_value());
}

namespace {

// Drawings whose line pictures are cut in several bands on four cores: a lattice, crossing
// lines over a tall grid with blank stretches between them, and lines under a fill.
std::vector<std::unique_ptr<CRoot>> BandedDrawings() {
  std::vector<std::unique_ptr<CRoot>> drawings;
  const auto lattice = ExportTesting::GridOfFilledShapes(60);
  ExportTesting::ShowLines(*lattice);
  // The lattice document ends with this function, so the list keeps a clone of its root.
  drawings.push_back(lattice->RootNode()->CloneAndFinalise());
  auto tall = std::make_unique<CRoot>();
  tall->ChildAdd(Polyline({{0, 0}, {300, 2600}}, FillNone, true));
  tall->ChildAdd(Polyline({{300, 0}, {0, 2600}, {150, 2650}}, FillNone, true));
  tall->ChildAdd(Polyline({{10, 900}, {290, 901}}, FillNone, true));
  tall->ChildAdd(Polyline({{20, 1500}, {280, 1500}, {280, 1900}, {20, 1900}, {20, 1500}}, FillSolid, true));
  drawings.push_back(std::move(tall));
  return drawings;
}

}  // namespace

// The line pass drawn in bands hands over each band, once, with the rows the whole picture
// ends with; drawn whole it hands nothing.
TEST(QuiltingLineRuns, BandsHandedOverAreTheRowsOfThePicture) {
  for (const std::unique_ptr<CRoot>& root : BandedDrawings()) {
    ExpressEmbroideryParams params;
    params.outlineCreationMethod = 1;
    params.outlineLineType = 0;
    params.redBlueUnread = true;
    params.threadMapper = [](std::uint8_t, std::uint8_t, std::uint8_t) {
      return Zr4::MakeEmbThread(0, 0, 0, 40, Zr4::kMaterialRayon, "", "", "");
    };
    const RectF bounds = GetBBoxRecurse(*root, false, CMatrix3x3());
    // A margin of 20 units goes on each side: bounds starting at x 0 and 300 wide give a left edge
    // of -20 and a width of 340. The area carries only the corner; the size is passed by itself.
    params.area = CommonTypes::RectI{static_cast<std::int32_t>(bounds.x) - 20, static_cast<std::int32_t>(bounds.y) - 20, 0, 0};
    const SizeI size{static_cast<std::int32_t>(bounds.width) + 40, static_cast<std::int32_t>(bounds.height) + 40};
    ExpressEmbroideryBitmaps_t plain;
    {
      const SharedThreadsScope pool(1);
      plain = MakeExpressEmbroideryBitmapsWithPasses(size, *root, params, {Pass::line});
    }
    ASSERT_EQ(plain.layers.size(), 1u);
    const std::uint32_t* whole = plain.layers[0].bitmap->GetData();
    const auto width = static_cast<std::size_t>(size.width);
    for (const unsigned threads : {1u, 2u, 4u}) {
      const SharedThreadsScope pool(threads);
      // Keeps a copy of the pixels as they were at handover, since the span is only a view of
      // them; later changes to the picture then show up as a difference.
      struct Band {
        std::int32_t first, rows;
        std::vector<std::uint32_t> pixels;
      };
      // Bands may arrive from several pool threads at once, and they all append to one list.
      std::mutex lock;
      std::vector<Band> bands;
      ExpressEmbroideryParams sinking = params;
      sinking.lineBandRows = [&](std::int32_t first, std::int32_t rows, std::span<std::uint32_t> pixels) {
        const std::lock_guard<std::mutex> hold(lock);
        bands.push_back({first, rows, {pixels.begin(), pixels.end()}});
      };
      const ExpressEmbroideryBitmaps_t banded = MakeExpressEmbroideryBitmapsWithPasses(size, *root, sinking, {Pass::line});
      ASSERT_EQ(banded.layers.size(), 1u);
      const std::uint32_t* drawn = banded.layers[0].bitmap->GetData();
      ASSERT_TRUE(std::equal(whole, whole + width * static_cast<std::size_t>(size.height), drawn)) << threads;
      if (threads == 1) {
        EXPECT_TRUE(bands.empty());
        continue;
      }
      ASSERT_GE(bands.size(), 2u) << threads;
      // The order of arrival depends on the threads, so the bands are sorted by first row before
      // the walk below.
      std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.first < b.first; });
      // The first row not yet covered. If a band of 700 rows starts at 0, the next must start at
      // 700; a gap, an overlap or a repeated band breaks the chain, and the end must be the
      // picture's height.
      std::int32_t next = 0;
      for (const Band& band : bands) {
        ASSERT_EQ(band.first, next) << threads;
        ASSERT_EQ(band.pixels.size(), width * static_cast<std::size_t>(band.rows));
        EXPECT_TRUE(std::equal(band.pixels.begin(), band.pixels.end(), whole + width * static_cast<std::size_t>(band.first)))
            << "band from row " << band.first << " on " << threads;
        next += band.rows;
      }
      EXPECT_EQ(next, size.height);
    }
  }
}

// The runs taken from the bands as they are drawn, and from the rest after, are the runs
// of the whole grid, and the picture left behind is blank, on one core and on several.
TEST(QuiltingLineRuns, RunsOfTheBandsAsDrawnAreThoseOfTheWholeGrid) {
  // The full bitmap drawn on one thread gives the expected runs. MakeQuiltingLineRuns is then
  // tried on 1 to 4 threads, where a run lost, doubled or out of order at a band edge would shift
  // the lists against each other.
  for (const std::unique_ptr<CRoot>& root : BandedDrawings()) {
    optional<EmbroideryBitmapForQuilting> bitmap;
    {
      const SharedThreadsScope pool(1);
      bitmap = MakeEmbroideryBitmapForQuilting(*root);
    }
    ASSERT_TRUE(bitmap.has_value());
    const std::vector<std::int32_t> grid(bitmap->pixels.begin(), bitmap->pixels.end());
    const std::vector<QuiltingLineRun> plain = PlainRuns(grid, bitmap->size);
    ASSERT_GT(plain.size(), 1000u);
    for (const unsigned threads : {1u, 2u, 3u, 4u}) {
      const SharedThreadsScope pool(threads);
      const optional<QuiltingLineRuns> runs = MakeQuiltingLineRuns(*root);
      ASSERT_TRUE(runs.has_value());
      ASSERT_EQ(runs->grid.size, bitmap->size);
      ASSERT_EQ(runs->runs.size(), plain.size()) << threads;
      for (std::size_t j = 0; j < plain.size(); ++j) {
        ASSERT_EQ(runs->runs[j].y, plain[j].y) << j << " on " << threads;
        ASSERT_EQ(runs->runs[j].x1, plain[j].x1) << j << " on " << threads;
        ASSERT_EQ(runs->runs[j].x2, plain[j].x2) << j << " on " << threads;
      }
      ASSERT_NE(runs->blank, nullptr);
      const std::uint32_t* data = runs->blank->GetData();
      EXPECT_TRUE(std::all_of(data, data + grid.size(), [](std::uint32_t w) { return w == 0; })) << threads;
    }
  }
}

// No grid is made unless some line is visible: an empty drawing, a filled shape without a line and
// a path with neither all give none.
TEST(EmbroideryBitmapForQuilting, NothingToTraceGivesNoBitmap) {
  CRoot empty;
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(empty).has_value());

  CRoot lineless;
  lineless.ChildAdd(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0}}, FillSolid, false));
  lineless.ChildAdd(Polyline({{10, 10}, {60, 10}}, FillNone, false));
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(lineless).has_value());

  // Bounds too far out to be held in whole units.
  CRoot far;
  // 3.0e9 is above 2147483647, the largest 32-bit signed integer.
  far.ChildAdd(Polyline({{3.0e9f, 0}, {3.0e9f + 100, 0}}, FillNone, true));
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(far).has_value());
}

// The bounds, 100 by 0, grow by 50 on each side to 200 by 100, with the corner at (30 - 50, 200 -
// 50) = (-20, 150).
TEST(EmbroideryBitmapForQuilting, HorizontalLineOnAGridWithItsMargin) {
  CRoot root;
  root.ChildAdd(Polyline({{30, 200}, {130, 200}}, FillNone, true));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->size, (SizeI{200, 100}));
  ASSERT_EQ(bitmap->pixels.size(), 200u * 100u);
  // Only 0 and 1: no partly covered pixel.
  EXPECT_EQ(std::set<std::int32_t>(bitmap->pixels.begin(), bitmap->pixels.end()), (std::set<std::int32_t>{0, 1}));
  // Two pixels thick about document y 200, which is row 50.
  for (const int x : {60, 100, 140}) EXPECT_EQ(MarkedRows(*bitmap, x), (std::vector<int>{49, 50})) << x;
  EXPECT_TRUE(MarkedRows(*bitmap, 20).empty());
  const PointF corner = bitmap->pixelToDocument({0, 0});
  EXPECT_EQ(corner.x, -20.0f);
  EXPECT_EQ(corner.y, 150.0f);
  const PointF inside = bitmap->pixelToDocument({80.5f, 50.0f});
  EXPECT_EQ(inside.x, 60.5f);
  EXPECT_EQ(inside.y, 200.0f);
}

TEST(EmbroideryBitmapForQuilting, RenderedFromWholeUnitsMappedFromTheExactCorner) {
  // The grid is rendered from whole unit -37 (truncated toward zero), while column 0 maps
  // to the exact corner; a 2-unit line covers document x - 1 to x + 1.
  struct Case {
    float x;
    std::vector<int> columns;  // marked in row 100
  };
  // For 12.2 the line covers 11.2 to 13.2, which is 48.2 to 50.2 counted from -37 and takes in the
  // centres of columns 48 and 49. For 12.7 it is 48.7 to 50.7, hence columns 49 and 50. The exact
  // corners are -37.8 and -37.3, and both truncate to -37.
  for (const Case& c : {Case{12.2f, {48, 49}}, Case{12.7f, {49, 50}}}) {
    SCOPED_TRACE(c.x);
    CRoot root;
    root.ChildAdd(Polyline({{c.x, 0}, {c.x, 100}}, FillNone, true));
    const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->size, (SizeI{100, 200}));
    EXPECT_FLOAT_EQ(bitmap->pixelToDocument({0, 0}).x, c.x - 50.0f);
    std::vector<int> columns;
    for (int x = 0; x < bitmap->size.width; ++x)
      if (At(*bitmap, x, 100) != 0) columns.push_back(x);
    EXPECT_EQ(columns, c.columns);
  }
}

TEST(EmbroideryBitmapForQuilting, LaterFillsHideTheLinesBeneath) {
  CRoot root;
  root.ChildAdd(Polyline({{0, 100}, {200, 100}}, FillNone, true));
  // A filled square above it without a line of its own.
  root.ChildAdd(Polyline({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}, FillSolid, false));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  // Origin (-50, 0): document y 100 is row 100, document x 20 is column 70.
  EXPECT_EQ(MarkedRows(*bitmap, 70), (std::vector<int>{99, 100}));
  // Column 150 is document x 100, inside the square. Its fill hides the line and marks nothing
  // itself, and without a visible line its edges at rows 50 and 150 stay unmarked too.
  EXPECT_TRUE(MarkedRows(*bitmap, 150).empty());
  EXPECT_EQ(MarkedRows(*bitmap, 230), (std::vector<int>{99, 100}));
}

// Follows the whole automatic path: grid, parts, order, stitch lines, then back to document units.
// The vertical line is drawn first but lies further right, so the left direction has to swap the
// two.
TEST(EmbroideryBitmapForQuilting, TracedIntoCentreLinesOnTheDrawing) {
  CRoot root;
  root.ChildAdd(Polyline({{300, 50}, {300, 200}}, FillNone, true));
  root.ChildAdd(Polyline({{100, 100}, {250, 100}}, FillNone, true));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  using namespace ExportQuilting;
  std::vector<TracePart> parts =
      ReorderTraceParts(ExtractTracePartsByFloodFill(*bitmap), kQuiltingDirectionLeft);
  // The horizontal line ends at x 250 and the vertical one stands at 300, so they do not touch and
  // form two parts.
  ASSERT_EQ(parts.size(), 2u);
  StitchLines lines = StitchInSequence(std::move(parts), kQuiltingDirectionLeft);
  ASSERT_EQ(lines.size(), 2u);
  for (StitchLine& line : lines) BreakupPixelLine(line);
  // Traced points are whole pixels of the grid, so they must pass through pixelToDocument before
  // they can be held against the drawing.
  const auto document = [&](const PointI& p) {
    return bitmap->pixelToDocument({static_cast<float>(p.x), static_cast<float>(p.y)});
  };
  // The horizontal line first, from its left end; then the vertical one.
  EXPECT_NEAR(document(lines[0].front()).x, 100, 3);
  EXPECT_NEAR(document(lines[0].back()).x, 250, 3);
  for (const PointI& p : lines[0]) EXPECT_NEAR(document(p).y, 100, 2);
  for (const PointI& p : lines[1]) EXPECT_NEAR(document(p).x, 300, 2);
  EXPECT_GT(lines[0].size(), 2u);
}

}  // namespace embroidery_bitmap_for_quilting_test
