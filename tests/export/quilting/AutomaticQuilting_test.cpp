#include "export/quilting/AutomaticQuilting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/shapelist/ShapeList.h"
#include "export/ExportTestDrawings.h"
#include "export/quilting/NearestPixelIndex.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColourMap32bit.h"

namespace automatic_quilting_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::ExportQuilting;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

using ExportTesting::PixelAt;

// A bitmap for quilting drawn by hand; one pixel maps to (x + 100, y - 20).
struct Canvas {
  Canvas(int width, int height) : width(width), height(height), pixels(static_cast<std::size_t>(width * height), 0) {}
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y * width + x)] = 1;
  }
  // A line two pixels thick, as the quilting bitmap paints outlines.
  void Line(PointI a, PointI b) {
    for (const PointI& p : BresenhamLine(a, b)) {
      Set(p.x, p.y);
      Set(p.x + 1, p.y);
      Set(p.x, p.y + 1);
      Set(p.x + 1, p.y + 1);
    }
  }
  void Box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y);
  }
  EmbroideryBitmapForQuilting Bitmap() const {
    EmbroideryBitmapForQuilting bitmap;
    bitmap.pixels.assign(pixels.begin(), pixels.end());
    bitmap.size = {width, height};
    bitmap.pixelToDocument = [](PointF p) { return PointF{p.x + 100.0f, p.y - 20.0f}; };
    return bitmap;
  }
  int width;
  int height;
  std::vector<std::int32_t> pixels;
};

// The same area in a region as large as the whole bitmap, at offset (0, 0).
TracePart FullSize(const TracePart& part, SizeI bitmap) {
  TracePart full;
  full.size = bitmap;
  full.bitmapSize = bitmap;
  full.region.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);
  for (int y = 0; y < part.size.height; ++y)
    for (int x = 0; x < part.size.width; ++x)
      if (part.region[static_cast<std::size_t>(y * part.size.width + x)] != 0)
        full.region[static_cast<std::size_t>((y + part.offset.y) * bitmap.width + x + part.offset.x)] = 1;
  return full;
}

std::vector<PointI> AreaPixels(const TracePart& part) {
  std::vector<PointI> pixels;
  for (int y = 0; y < part.size.height; ++y)
    for (int x = 0; x < part.size.width; ++x)
      if (part.region[static_cast<std::size_t>(y * part.size.width + x)] != 0)
        pixels.push_back({x + part.offset.x, y + part.offset.y});
  return pixels;
}

// A tracer that records what it is asked and answers fixed objects, in region positions.
struct FakeTracer {
  struct Call {
    PointI offset;
    PointI start;
    PointI end;
  };
  std::vector<Call> calls;
  // By the part's offset: the objects to append; no entry fails the trace.
  std::map<std::pair<int, int>, std::vector<std::shared_ptr<ShapeListObjects::MyObject>>> answers;

  PartTracer Function() {
    return [this](const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list) {
      calls.push_back({part.offset, start, end});
      const auto it = answers.find({part.offset.x, part.offset.y});
      if (it == answers.end()) return false;
      for (const auto& object : it->second) list.push_back(object);
      return true;
    };
  }
};

template <class Line>
std::shared_ptr<ShapeListObjects::MyObject> LineOf(const std::vector<PointI>& points) {
  const std::vector<int> corners(points.size(), 1);
  return std::make_shared<Line>(points.data(), ShapeListObjects::PointTypeView{corners.data(), nullptr},
                                static_cast<int>(points.size()));
}
std::shared_ptr<ShapeListObjects::MyObject> Running(const std::vector<PointI>& points) {
  return LineOf<ShapeListObjects::SRunningStitch>(points);
}
std::shared_ptr<ShapeListObjects::MyObject> Double(const std::vector<PointI>& points) {
  return LineOf<ShapeListObjects::SDoubleStitch>(points);
}

}  // namespace

TEST(AutomaticQuiltingColours, KnownSequence) {
  const auto colours = MakeRandColourMaker();
  EXPECT_EQ(colours(), 0xFF787DC2u);
  EXPECT_EQ(colours(), 0xFFAF8BA9u);
  // A fresh source starts again.
  EXPECT_EQ(MakeRandColourMaker()(), 0xFF787DC2u);
}

TEST(AutomaticQuiltingAreas, RowOrderCroppedRegionsAndConnectivity) {
  Canvas canvas(120, 60);
  canvas.Box(40, 10, 45, 12);  // first met at (40, 10)
  canvas.Box(5, 30, 6, 40);    // first met at (5, 30)
  canvas.Box(90, 10, 91, 11);  // first met at (90, 10)
  const std::vector<TracePart> parts = ExtractTracePartsByFloodFill(canvas.Bitmap());
  ASSERT_EQ(parts.size(), 3u);
  const std::vector<PointI> firsts{{40, 10}, {90, 10}, {5, 30}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::vector<PointI> pixels = AreaPixels(parts[i]);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels.front(), firsts[i]);
    // Cropped to the area's box plus one pixel all round.
    EXPECT_EQ(parts[i].offset, (PointI{firsts[i].x - 1, firsts[i].y - 1}));
    EXPECT_EQ(parts[i].bitmapSize, (SizeI{120, 60}));
    EXPECT_TRUE(parts[i].extremesFound);
  }
  EXPECT_EQ(parts[0].size, (SizeI{8, 5}));
  EXPECT_EQ(AreaPixels(parts[2]).size(), 22u);

  // Touching only at a corner: two parts; a plus: one part.
  Canvas corner(10, 10);
  corner.Box(1, 1, 3, 3);
  corner.Box(4, 4, 6, 6);
  EXPECT_EQ(ExtractTracePartsByFloodFill(corner.Bitmap()).size(), 2u);
  Canvas plus(10, 10);
  plus.Box(4, 0, 5, 9);
  plus.Box(0, 4, 9, 5);
  const std::vector<TracePart> one = ExtractTracePartsByFloodFill(plus.Bitmap());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(AreaPixels(one[0]).size(), 36u);
  // Areas at the bitmap's edges keep their border outside it.
  EXPECT_EQ(one[0].offset, (PointI{-1, -1}));

  // Nothing marked, or a pixel list shorter than its size: no parts.
  EXPECT_TRUE(ExtractTracePartsByFloodFill(Canvas(30, 30).Bitmap()).empty());
  EmbroideryBitmapForQuilting shortList = plus.Bitmap();
  shortList.pixels.resize(50);
  EXPECT_TRUE(ExtractTracePartsByFloodFill(shortList).empty());
}

// The areas of a bitmap with hundreds of thousands of runs, joined in stretches on the
// cores and across the stretches' edges, are those a plain fill from each first pixel in
// row order finds: the same areas in the same order, with the same boxes, pixels and
// extremes, on one core and on four.
TEST(AutomaticQuiltingAreas, AreasOfManyRunsAreThoseOfAPlainFill) {
  struct Case {
    int width, height;
    double density;  // of the random pixels
    int bars;        // long upright bars, crossing many rows
  };
  const Case cases[] = {{600, 600, 0.30, 0}, {600, 600, 0.50, 3}, {600, 600, 0.62, 0}, {2000, 160, 0.45, 5},
                        {40, 9000, 0.55, 1}, {1500, 700, 0.08, 12}, {3, 40000, 0.70, 0}};
  std::mt19937 random(1806);
  for (const Case& c : cases) {
    Canvas canvas(c.width, c.height);
    std::bernoulli_distribution set(c.density);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (set(random)) canvas.Set(x, y);
    std::uniform_int_distribution<int> column(0, c.width - 1);
    for (int b = 0; b < c.bars; ++b) {
      const int x = column(random);
      canvas.Box(x, 0, x, c.height - 1);
    }

    // The plain labelling: a 4-connected fill from each unlabelled pixel in row order.
    const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    std::vector<int> label(count, -1);
    std::vector<std::vector<PointI>> areas;
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < count; ++i) {
      if (canvas.pixels[i] == 0 || label[i] >= 0) continue;
      const int area = static_cast<int>(areas.size());
      areas.emplace_back();
      label[i] = area;
      stack.assign(1, i);
      while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const int x = static_cast<int>(at % static_cast<std::size_t>(c.width));
        const int y = static_cast<int>(at / static_cast<std::size_t>(c.width));
        areas.back().push_back({x, y});
        const PointI next[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const PointI& n : next) {
          if (n.x < 0 || n.y < 0 || n.x >= c.width || n.y >= c.height) continue;
          const std::size_t j = static_cast<std::size_t>(n.y) * static_cast<std::size_t>(c.width) + n.x;
          if (canvas.pixels[j] == 0 || label[j] >= 0) continue;
          label[j] = area;
          stack.push_back(j);
        }
      }
    }
    for (std::vector<PointI>& pixels : areas)
      std::sort(pixels.begin(), pixels.end(), [](PointI a, PointI b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    ASSERT_GT(areas.size(), 1u);

    for (const unsigned threads : {1u, 4u}) {
      const SharedThreadsScope pool(threads);
      const std::vector<TracePart> parts = ExtractTracePartsByFloodFill(canvas.Bitmap());
      ASSERT_EQ(parts.size(), areas.size()) << c.width << " x " << c.height << " on " << threads;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::vector<PointI>& pixels = areas[k];
        int left = pixels[0].x, right = pixels[0].x, bottom = pixels[0].y;
        PointI leftmost = pixels[0], rightmost = pixels[0];
        for (const PointI& p : pixels) {
          if (p.x < left) leftmost = p;
          if (p.x > right) rightmost = p;
          left = std::min(left, p.x);
          right = std::max(right, p.x);
          bottom = std::max(bottom, p.y);
        }
        const TracePart& part = parts[k];
        ASSERT_EQ(part.offset, (PointI{left - 1, pixels[0].y - 1})) << k << " on " << threads;
        ASSERT_EQ(part.size, (SizeI{right - left + 3, bottom - pixels[0].y + 3})) << k << " on " << threads;
        ASSERT_EQ(AreaPixels(part), pixels) << k << " on " << threads;
        EXPECT_EQ(part.pixelCount, pixels.size());
        EXPECT_EQ(part.leftmost, leftmost) << k << " on " << threads;
        EXPECT_EQ(part.rightmost, rightmost) << k << " on " << threads;
      }
    }
  }
}

namespace {

// The canvas's longest runs of line pixels of each row, in row order, as the grid gives them.
std::vector<QuiltingLineRun> RunsOf(const Canvas& canvas) {
  std::vector<QuiltingLineRun> runs;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width;) {
      if (canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)] == 0) {
        ++x;
        continue;
      }
      const int x1 = x;
      while (x < canvas.width && canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)] != 0) ++x;
      runs.push_back({y, x1, x - 1});
    }
  return runs;
}

std::vector<std::int32_t> RegionOfRuns(const TracePart& part) {
  std::vector<std::int32_t> region(static_cast<std::size_t>(part.size.width) * static_cast<std::size_t>(part.size.height), 0);
  for (const QuiltingLineRun& run : part.runs)
    for (int x = run.x1; x <= run.x2; ++x) region[static_cast<std::size_t>(run.y * part.size.width + x)] = 1;
  return region;
}

}  // namespace

// Parts that hold their pixels as runs are the parts with regions, and every step answers
// them alike: the index's pixels, the extremes found again, the sewing on one core and on
// four with and without its finish, the whole trace and the areas' picture.
TEST(AutomaticQuiltingAreas, PartsHeldAsRunsAnswerAsThePartsWithRegions) {
  std::mt19937 random(3180);
  std::size_t lines = 0, areas = 0;
  const PartTracer whole = [](const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list) {
    return ExtractQuickSatin(part, start, end, list);
  };
  for (int drawing = 0; drawing < 10; ++drawing) {
    const int width = 30 + drawing * 23, height = 25 + drawing * 13;
    Canvas canvas(width, height);
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), reach(-30, 30);
    for (int k = 0; k < 3 + drawing * 3; ++k) {
      const int x0 = x(random), y0 = y(random);
      switch (k % 4) {
        case 0: canvas.Set(x0, y0); break;  // specks, at the edges too
        case 1: canvas.Box(x0, y0, std::min(x0 + 6, width - 1), std::min(y0 + 3, height - 1)); break;
        default:
          canvas.Line({x0, y0}, {std::clamp(x0 + reach(random), 0, width - 1), std::clamp(y0 + reach(random), 0, height - 1)});
          break;
      }
    }
    const EmbroideryBitmapForQuilting bitmap = canvas.Bitmap();
    const std::vector<QuiltingLineRun> runs = RunsOf(canvas);
    const std::vector<TracePart> regions = ExtractTracePartsFromRuns(runs, bitmap.size);
    const std::vector<TracePart> held = ExtractTracePartsAsRuns(runs, bitmap.size);
    ASSERT_EQ(held.size(), regions.size()) << drawing;
    areas += held.size();
    for (std::size_t k = 0; k < held.size(); ++k) {
      const TracePart& a = held[k];
      const TracePart& b = regions[k];
      EXPECT_TRUE(a.region.empty());
      EXPECT_EQ(RegionOfRuns(a), b.region) << drawing << " part " << k;
      EXPECT_EQ(a.offset, b.offset);
      EXPECT_EQ(a.size, b.size);
      EXPECT_EQ(a.leftmost, b.leftmost);
      EXPECT_EQ(a.rightmost, b.rightmost);
      EXPECT_EQ(a.pixelCount, b.pixelCount);
      const NearestPixelIndex::PartPixels pa = NearestPixelIndex::PixelsOf(a), pb = NearestPixelIndex::PixelsOf(b);
      EXPECT_EQ(pa.places, pb.places) << drawing << " part " << k;
      EXPECT_EQ(pa.rowStarts, pb.rowStarts) << drawing << " part " << k;
      ASSERT_EQ(pa.box.has_value(), pb.box.has_value());
      if (pa.box) {
        EXPECT_TRUE(pa.box->left == pb.box->left && pa.box->top == pb.box->top && pa.box->right == pb.box->right &&
                    pa.box->bottom == pb.box->bottom);
      }
    }
    // Extremes found again from the runs.
    std::vector<TracePart> unfound = held;
    for (TracePart& part : unfound) {
      part.extremesFound = false;
      part.leftmost.reset();
      part.rightmost.reset();
    }
    unfound = ReorderTraceParts(std::move(unfound), kQuiltingDirectionRight);
    const std::vector<TracePart> reordered = ReorderTraceParts(std::vector<TracePart>(regions), kQuiltingDirectionRight);
    for (std::size_t k = 0; k < unfound.size(); ++k) {
      EXPECT_EQ(unfound[k].offset, reordered[k].offset) << drawing << " part " << k;
      EXPECT_EQ(unfound[k].leftmost, reordered[k].leftmost) << drawing << " part " << k;
      EXPECT_EQ(unfound[k].rightmost, reordered[k].rightmost) << drawing << " part " << k;
    }
    for (const EExportQuiltingDirection d : {kQuiltingDirectionNone, kQuiltingDirectionLeft, kQuiltingDirectionRight}) {
      const std::vector<TracePart> r = ReorderTraceParts(std::vector<TracePart>(regions), d);
      const std::vector<TracePart> h = ReorderTraceParts(std::vector<TracePart>(held), d);
      const StitchLines plain = StitchInSequence(r, d);
      lines += plain.size();
      EXPECT_EQ(StitchInSequence(h, d, whole), StitchInSequence(r, d, whole)) << drawing << " direction " << d;
      StitchLines finished = plain;
      for (StitchLine& line : finished) BreakupPixelLine(line);
      for (const unsigned threads : {1u, 4u}) {
        const SharedThreadsScope pool(threads);
        EXPECT_EQ(StitchInSequence(h, d), plain) << drawing << " direction " << d << " on " << threads;
        SewingLeftovers leftovers;
        EXPECT_EQ(StitchInSequence(h, d, leftovers, [](StitchLine& line) { BreakupPixelLineInItsRoom(line); }), finished)
            << drawing << " direction " << d << " on " << threads;
      }
    }
    std::shared_ptr<CColourMap32bit> a, b;
    RectF ra, rb;
    ProducePreviewFromTraceParts(held, bitmap, a, ra);
    ProducePreviewFromTraceParts(regions, bitmap, b, rb);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ra, rb);
    EXPECT_TRUE(std::equal(a->GetData(), a->GetData() + static_cast<std::size_t>(width * height), b->GetData()))
        << drawing;
  }
  EXPECT_GT(areas, 150u);
  EXPECT_GT(lines, 150u);
}

TEST(AutomaticQuiltingAreas, RegionsGrowWithTheAreasNotWithTheBitmap) {
  // A hundred short lines on a 300 x 300 bitmap hold less than one bitmap between them.
  Canvas canvas(300, 300);
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 10; ++column)
      canvas.Line({5 + column * 29, 5 + row * 29}, {25 + column * 29, 20 + row * 29});
  const std::vector<TracePart> parts = ExtractTracePartsByFloodFill(canvas.Bitmap());
  ASSERT_EQ(parts.size(), 100u);
  std::size_t held = 0;
  for (const TracePart& part : parts) {
    EXPECT_EQ(part.region.size(), static_cast<std::size_t>(part.size.width * part.size.height));
    EXPECT_EQ(part.size, (SizeI{24, 19}));
    held += part.region.size();
  }
  EXPECT_LT(held, 300u * 300u);  // full-size regions: a hundred bitmaps
}

TEST(AutomaticQuiltingReorder, ExtremesAreThoseOfAScanOfEveryPixelInRowOrder) {
  std::mt19937 random(117);
  std::vector<TracePart> parts(400);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    TracePart& part = parts[k];
    part.size = {std::uniform_int_distribution<int>(0, 40)(random), std::uniform_int_distribution<int>(0, 40)(random)};
    part.offset = {std::uniform_int_distribution<int>(-5, 500)(random), std::uniform_int_distribution<int>(-5, 500)(random)};
    const double density = k % 4 == 0 ? 0.0 : std::uniform_real_distribution<double>(0.0, 0.3)(random);
    std::bernoulli_distribution set(density);
    part.region.assign(static_cast<std::size_t>(part.size.width * part.size.height), 0);
    for (std::int32_t& value : part.region) value = set(random) ? (random() % 2 == 0 ? 1 : 7) : 0;
    // A region shorter than its size is read only as far as it goes.
    if (k % 9 == 1 && !part.region.empty()) part.region.resize(part.region.size() - part.region.size() / 3);
  }
  const std::vector<TracePart> reordered = ReorderTraceParts(std::vector<TracePart>(parts), kQuiltingDirectionNone);
  ASSERT_EQ(reordered.size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const TracePart& part = parts[k];
    optional<PointI> leftmost, rightmost;
    const std::size_t count =
        std::min(part.region.size(), static_cast<std::size_t>(std::max(part.size.width, 0) * std::max(part.size.height, 0)));
    for (std::size_t i = 0; i < count; ++i) {
      if (part.region[i] == 0) continue;
      const auto width = static_cast<std::size_t>(part.size.width);
      const PointI p{static_cast<std::int32_t>(i % width) + part.offset.x,
                     static_cast<std::int32_t>(i / width) + part.offset.y};
      if (!leftmost || p.x < leftmost->x) leftmost = p;
      if (!rightmost || p.x > rightmost->x) rightmost = p;
    }
    EXPECT_EQ(reordered[k].leftmost.has_value(), leftmost.has_value()) << k;
    EXPECT_EQ(reordered[k].rightmost.has_value(), rightmost.has_value()) << k;
    if (leftmost && reordered[k].leftmost) {
      EXPECT_EQ(*reordered[k].leftmost, *leftmost) << k;
    }
    if (rightmost && reordered[k].rightmost) {
      EXPECT_EQ(*reordered[k].rightmost, *rightmost) << k;
    }
  }
}

TEST(AutomaticQuiltingReorder, ExtremesFoundWithTheRegionsAreThoseOfTheScan) {
  std::mt19937 random(106);
  const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  for (int round = 0; round < 40; ++round) {
    // Lines, boxes and combs (rows of several runs, columns met again lower down).
    Canvas canvas(pick(1, 160), pick(1, 120));
    const int shapes = round == 0 ? 0 : pick(1, 30);
    for (int s = 0; s < shapes; ++s) {
      const int x = pick(-5, canvas.width), y = pick(-5, canvas.height);
      switch (pick(0, 3)) {
        case 0:
          canvas.Line({x, y}, {pick(-5, canvas.width), pick(-5, canvas.height)});
          break;
        case 1:
          canvas.Box(x, y, x + pick(0, 12), y + pick(0, 12));
          break;
        case 2:
          for (int tooth = 0; tooth < pick(1, 6); ++tooth) canvas.Box(x + 3 * tooth, y, x + 3 * tooth, y + pick(1, 9));
          canvas.Box(x, y + 10, x + 18, y + 10);
          break;
        default:
          canvas.Set(x, y);
      }
    }
    for (const EExportQuiltingDirection direction :
         {kQuiltingDirectionNone, kQuiltingDirectionLeft, kQuiltingDirectionRight}) {
      const std::vector<TracePart> extracted = ExtractTracePartsByFloodFill(canvas.Bitmap());
      std::vector<TracePart> scanned = extracted;
      for (TracePart& part : scanned) {
        part.leftmost.reset();
        part.rightmost.reset();
        part.extremesFound = false;
      }
      const std::vector<TracePart> fast = ReorderTraceParts(std::vector<TracePart>(extracted), direction);
      const std::vector<TracePart> plain = ReorderTraceParts(std::move(scanned), direction);
      ASSERT_EQ(fast.size(), plain.size());
      for (std::size_t k = 0; k < fast.size(); ++k) {
        ASSERT_EQ(fast[k].offset, plain[k].offset) << round << " " << direction << " " << k;
        ASSERT_EQ(fast[k].leftmost, plain[k].leftmost) << round << " " << direction << " " << k;
        ASSERT_EQ(fast[k].rightmost, plain[k].rightmost) << round << " " << direction << " " << k;
      }
    }
  }
}

TEST(AutomaticQuiltingReorder, ExtremesAndTheFrontPart) {
  Canvas canvas(100, 40);
  canvas.Line({30, 5}, {60, 30});  // reaches right to 61
  canvas.Box(10, 15, 20, 16);
  canvas.Line({70, 10}, {90, 10});
  struct Case {
    std::int64_t direction;
    PointI frontLeftmost;
  };
  for (const Case& c : std::vector<Case>{{0, {30, 5}}, {1, {10, 15}}, {2, {70, 10}}, {5, {30, 5}}}) {
    std::vector<TracePart> parts = ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()),
                                                     static_cast<EExportQuiltingDirection>(c.direction));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].leftmost, c.frontLeftmost) << c.direction;
    for (const TracePart& part : parts) {
      ASSERT_TRUE(part.leftmost && part.rightmost);
      for (const PointI& p : AreaPixels(part)) {
        EXPECT_GE(p.x, part.leftmost->x);
        EXPECT_LE(p.x, part.rightmost->x);
        if (p.x == part.leftmost->x) {
          EXPECT_GE(p.y, part.leftmost->y);
        }
        if (p.x == part.rightmost->x) {
          EXPECT_GE(p.y, part.rightmost->y);
        }
      }
    }
  }
}

TEST(AutomaticQuiltingSequence, WhatTheTracerIsAskedAndWhatItsLinesGive) {
  Canvas canvas(100, 50);
  canvas.Box(25, 10, 35, 11);  // A, first in row order
  canvas.Box(5, 20, 20, 21);   // B, reaches furthest left
  canvas.Box(70, 30, 80, 31);  // C
  canvas.Box(30, 40, 35, 41);  // D, its trace fails
  const std::vector<TracePart> parts =
      ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), kQuiltingDirectionLeft);
  ASSERT_EQ(parts.size(), 4u);
  ASSERT_EQ(parts[0].offset, (PointI{4, 19}));  // B moved to the front
  FakeTracer tracer;
  // Region positions: B's region starts at (4, 19), A's at (24, 9), C's at (69, 29).
  tracer.answers[{4, 19}] = {Running({{1, 1}, {16, 1}})};
  tracer.answers[{24, 9}] = {Double({{1, 1}, {4, 1}})};
  tracer.answers[{69, 29}] = {Running({{1, 2}, {1, 1}}), Running({{3, 1}})};

  const StitchLines lines = StitchInSequence(parts, kQuiltingDirectionLeft, tracer.Function());
  ASSERT_EQ(tracer.calls.size(), 4u);
  // First: from the topmost pixel of the leftmost column to that of the rightmost.
  EXPECT_EQ(tracer.calls[0].offset, (PointI{4, 19}));
  EXPECT_EQ(tracer.calls[0].start, (PointI{1, 1}));
  EXPECT_EQ(tracer.calls[0].end, (PointI{16, 1}));
  // Then the part nearest to (20, 20): A's pixel (25, 11) is nearer than D's (30, 40).
  EXPECT_EQ(tracer.calls[1].offset, (PointI{24, 9}));
  EXPECT_EQ(tracer.calls[1].start, (PointI{1, 2}));
  EXPECT_EQ(tracer.calls[1].end, kNoTracePoint);
  // From A's end (25, 10), back where its double line began: D is nearer than C.
  EXPECT_EQ(tracer.calls[2].offset, (PointI{29, 39}));
  // D failed: C is chosen from the same position, at its pixel nearest to (25, 10).
  EXPECT_EQ(tracer.calls[3].offset, (PointI{69, 29}));
  EXPECT_EQ(tracer.calls[3].start, (PointI{1, 1}));

  ASSERT_EQ(lines.size(), 3u);
  std::vector<PointI> b;
  for (int x = 5; x <= 20; ++x) b.push_back({x, 20});
  EXPECT_EQ(lines[0], b);
  EXPECT_EQ(lines[1], (std::vector<PointI>{{25, 10}, {26, 10}, {27, 10}, {28, 10}, {28, 10}, {27, 10}, {26, 10}, {25, 10}}));
  EXPECT_EQ(lines[2], (std::vector<PointI>{{70, 31}, {70, 30}, {72, 30}}));

  // A failing first trace: the next part is taken from the front as a first part.
  FakeTracer second;
  second.answers[{24, 9}] = {Running({{1, 1}, {2, 1}})};
  const StitchLines later = StitchInSequence(parts, kQuiltingDirectionRight, second.Function());
  ASSERT_GE(second.calls.size(), 2u);
  EXPECT_EQ(second.calls[1].offset, (PointI{24, 9}));
  EXPECT_EQ(second.calls[1].start, (PointI{11, 1}));  // direction 2: from the right
  EXPECT_EQ(second.calls[1].end, (PointI{1, 1}));
  EXPECT_EQ(later.size(), 1u);
  EXPECT_TRUE(StitchInSequence({}, kQuiltingDirectionNone, second.Function()).empty());
}

TEST(AutomaticQuiltingSequence, LeftoversHoldWhatTheSewingIsDoneWithAndGiveTheSameLines) {
  Canvas canvas(140, 70);
  canvas.Line({10, 10}, {120, 12});
  canvas.Line({10, 40}, {100, 55});
  canvas.Box(60, 25, 61, 30);
  const std::vector<TracePart> parts =
      ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), kQuiltingDirectionLeft);
  ASSERT_EQ(parts.size(), 3u);
  const StitchLines plain = StitchInSequence(parts, kQuiltingDirectionLeft);
  ASSERT_GE(plain.size(), 2u);
  SewingLeftovers leftovers;
  const StitchLines kept = StitchInSequence(parts, kQuiltingDirectionLeft, leftovers);
  EXPECT_EQ(kept, plain);
  EXPECT_EQ(leftovers.parts.size(), 3u);
  EXPECT_EQ(leftovers.lists.size(), 3u);
  EXPECT_EQ(leftovers.tracers.size(), 3u);
  leftovers.LetGo();
  EXPECT_TRUE(leftovers.parts.empty() && leftovers.lists.empty() && leftovers.tracers.empty());
  // Used again, what it held from before is let go first.
  EXPECT_EQ(StitchInSequence(parts, kQuiltingDirectionLeft, leftovers), plain);
  EXPECT_EQ(StitchInSequence(parts, kQuiltingDirectionLeft, leftovers), plain);
  EXPECT_EQ(leftovers.lists.size(), 3u);
}

// Each line finished as the later ones are sewn is the plain sewing's line finished, in the
// same order, on one core and on four, whatever the parts.
TEST(AutomaticQuiltingSequence, LinesFinishedBesideTheSewingAreThePlainLinesFinished) {
  std::mt19937 random(180);
  const auto finished = [](StitchLine line) {
    std::int64_t sum = 0;
    for (const PointI& p : line) sum += 3 * p.x + p.y;
    std::reverse(line.begin(), line.end());
    line.push_back({static_cast<std::int32_t>(sum % 1000), static_cast<std::int32_t>(line.size())});
    return line;
  };
  for (int drawing = 0; drawing < 12; ++drawing) {
    const int width = 40 + drawing * 17, height = 30 + drawing * 9;
    Canvas canvas(width, height);
    std::uniform_int_distribution<int> x(0, width - 2), y(0, height - 2);
    for (int k = 0; k < drawing * 3; ++k) {
      if (k % 4 == 3) {
        const int x0 = x(random), y0 = y(random);
        canvas.Box(x0, y0, std::min(x0 + 2, width - 1), std::min(y0 + 1, height - 1));
      } else {
        canvas.Line({x(random), y(random)}, {x(random), y(random)});
      }
    }
    for (const EExportQuiltingDirection d : {kQuiltingDirectionNone, kQuiltingDirectionLeft, kQuiltingDirectionRight}) {
      const std::vector<TracePart> parts = ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), d);
      const StitchLines plain = StitchInSequence(parts, d);
      for (const unsigned threads : {1u, 4u}) {
        const SharedThreadsScope pool(threads);
        std::atomic<std::size_t> calls{0};
        SewingLeftovers leftovers;
        const StitchLines lines = StitchInSequence(parts, d, leftovers, [&](StitchLine& line) {
          ++calls;
          line = finished(std::move(line));
        });
        ASSERT_EQ(lines.size(), plain.size()) << drawing << " on " << threads;
        EXPECT_EQ(calls.load(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
          EXPECT_EQ(lines[i], finished(plain[i])) << drawing << " line " << i << " on " << threads;
        EXPECT_EQ(leftovers.parts.size(), parts.size());
      }
    }
  }
}

// A finish that works in the line's own room, which each core keeps for its next line, gives
// the plain lines finished: on one core and on four, lines short and long in turn.
TEST(AutomaticQuiltingSequence, LinesFinishedInTheirRoomAreThePlainLinesFinished) {
  std::mt19937 random(2180);
  std::size_t shorter = 0;
  for (int drawing = 0; drawing < 12; ++drawing) {
    const int width = 60 + drawing * 19, height = 40 + drawing * 11;
    Canvas canvas(width, height);
    std::uniform_int_distribution<int> x(1, width - 3), y(1, height - 3), reach(-25, 25);
    for (int k = 0; k < 4 + drawing * 3; ++k) {
      const int x0 = x(random), y0 = y(random);
      if (k % 3 == 2)
        canvas.Box(x0, y0, std::min(x0 + 1, width - 1), y0);
      else
        canvas.Line({x0, y0}, {std::clamp(x0 + reach(random), 0, width - 2), std::clamp(y0 + reach(random), 0, height - 2)});
    }
    for (const EExportQuiltingDirection d : {kQuiltingDirectionNone, kQuiltingDirectionRight}) {
      const std::vector<TracePart> parts = ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), d);
      StitchLines plain = StitchInSequence(parts, d);
      for (std::size_t i = 1; i < plain.size(); ++i) shorter += plain[i].size() < plain[i - 1].size() ? 1 : 0;
      for (StitchLine& line : plain) BreakupPixelLine(line);
      for (const unsigned threads : {1u, 4u}) {
        const SharedThreadsScope pool(threads);
        SewingLeftovers leftovers;
        const StitchLines lines = StitchInSequence(parts, d, leftovers, [](StitchLine& line) {
          BreakupPixelLineInItsRoom(line);
        });
        EXPECT_EQ(lines, plain) << drawing << " direction " << d << " on " << threads;
      }
    }
  }
  // Lines that follow longer ones, whose room holds more than they do.
  EXPECT_GT(shorter, 40u);
}

// The sewing that reads its lines off the tracers' unmade objects gives the lines of the
// objects a whole trace of each part makes, on one core and on four: crossing and
// branching lines, loops, blobs and specks, in every direction.
TEST(AutomaticQuiltingSequence, LinesOfUnmadeObjectsAreTheLinesOfTheTracedObjects) {
  std::mt19937 random(1180);
  std::size_t lines = 0;
  const PartTracer whole = [](const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list) {
    return ExtractQuickSatin(part, start, end, list);
  };
  for (int drawing = 0; drawing < 10; ++drawing) {
    const int width = 50 + drawing * 13, height = 40 + drawing * 7;
    Canvas canvas(width, height);
    std::uniform_int_distribution<int> x(1, width - 3), y(1, height - 3);
    for (int k = 0; k < 3 + drawing * 3; ++k) {
      const int x0 = x(random), y0 = y(random);
      switch (k % 5) {
        case 0: canvas.Box(x0, y0, std::min(x0 + 1, width - 1), y0); break;
        case 1: canvas.Box(x0, y0, std::min(x0 + 5, width - 1), std::min(y0 + 4, height - 1)); break;
        case 2: {
          // A closed loop.
          const int x1 = std::min(x0 + 12, width - 1), y1 = std::min(y0 + 9, height - 1);
          canvas.Line({x0, y0}, {x1, y0});
          canvas.Line({x1, y0}, {x1, y1});
          canvas.Line({x1, y1}, {x0, y1});
          canvas.Line({x0, y1}, {x0, y0});
          break;
        }
        default: canvas.Line({x0, y0}, {x(random), y(random)}); break;
      }
    }
    for (const EExportQuiltingDirection d : {kQuiltingDirectionNone, kQuiltingDirectionLeft, kQuiltingDirectionRight}) {
      const std::vector<TracePart> parts = ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), d);
      const StitchLines traced = StitchInSequence(parts, d, whole);
      lines += traced.size();
      for (const unsigned threads : {1u, 4u}) {
        const SharedThreadsScope pool(threads);
        EXPECT_EQ(StitchInSequence(parts, d), traced) << drawing << " direction " << d << " on " << threads;
      }
    }
  }
  EXPECT_GT(lines, 80u);
}

// A finish that fails, or a stop asked for by one, ends the sewing with its failure, on one
// core and on four, never waiting for lines that are not coming.
TEST(AutomaticQuiltingSequence, AFailureBesideTheSewingEndsIt) {
  Canvas canvas(400, 200);
  for (int k = 0; k < 30; ++k) canvas.Line({10 + 12 * k, 10}, {14 + 12 * k, 180});
  const std::vector<TracePart> parts = ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), kQuiltingDirectionLeft);
  ASSERT_EQ(parts.size(), 30u);
  for (const unsigned threads : {1u, 4u}) {
    const SharedThreadsScope pool(threads);
    for (const std::size_t failing : {std::size_t{0}, std::size_t{7}, std::size_t{29}}) {
      std::atomic<std::size_t> calls{0};
      SewingLeftovers leftovers;
      EXPECT_THROW(StitchInSequence(parts, kQuiltingDirectionLeft, leftovers,
                                    [&](StitchLine& line) {
                                      if (calls++ == failing) throw std::runtime_error("finish");
                                      line.clear();
                                    }),
                   std::runtime_error)
          << failing << " on " << threads;
    }
    const auto request = std::make_shared<StopRequest>();
    const StopRequestScope scope(request);
    SewingLeftovers leftovers;
    // Stopped, or sewn whole before the first finish asked.
    try {
      const StitchLines lines = StitchInSequence(parts, kQuiltingDirectionLeft, leftovers, [&](StitchLine&) {
        request->Request();
      });
      EXPECT_EQ(lines.size(), 30u);
    } catch (const StoppedOnRequest&) {
    }
  }
}

TEST(AutomaticQuiltingSequence, TheNextPartIsSoughtFromWhereTheLastLineOfAListEnds) {
  Canvas canvas(100, 20);
  canvas.Box(5, 5, 20, 6);   // A, first and leftmost
  canvas.Box(40, 5, 45, 6);  // B: its trace ends back at its left end, beyond more objects
  canvas.Box(60, 5, 62, 6);  // C: its trace holds no line
  canvas.Box(40, 14, 42, 15);  // D: nearest to where B's line ends
  canvas.Box(52, 5, 54, 6);  // E: nearest to where B's last object lies
  const std::vector<TracePart> parts =
      ReorderTraceParts(ExtractTracePartsByFloodFill(canvas.Bitmap()), kQuiltingDirectionLeft);
  ASSERT_EQ(parts.size(), 5u);
  FakeTracer tracer;
  tracer.answers[{4, 4}] = {Running({{1, 1}, {16, 1}})};
  tracer.answers[{39, 4}] = {Running({{6, 1}, {3, 1}}), Double({{2, 1}, {6, 1}}),
                             std::make_shared<ShapeListObjects::SColourStitch>(PointI{14, 1})};
  tracer.answers[{59, 4}] = {std::make_shared<ShapeListObjects::SColourStitch>(PointI{1, 1})};
  tracer.answers[{39, 13}] = {Running({{1, 1}})};
  tracer.answers[{51, 4}] = {Running({{1, 1}, {3, 1}})};
  const StitchLines lines = StitchInSequence(parts, kQuiltingDirectionLeft, tracer.Function());
  ASSERT_EQ(tracer.calls.size(), 5u);
  // From A's end (20, 5): B nearest, then from (41, 5), where B's double line began, D:
  // from its end or from B's last object E would be nearer.
  EXPECT_EQ(tracer.calls[1].offset, (PointI{39, 4}));
  EXPECT_EQ(tracer.calls[2].offset, (PointI{39, 13}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], (std::vector<PointI>{{45, 5}, {44, 5}, {43, 5}, {42, 5}, {41, 5}, {42, 5}, {43, 5}, {44, 5},
                                           {45, 5}, {45, 5}, {44, 5}, {43, 5}, {42, 5}, {41, 5}}));
  EXPECT_EQ(lines[2], (std::vector<PointI>{{40, 14}}));
}

TEST(AutomaticQuiltingTrace, CroppedRegionsTraceAsFullSizeRegions) {
  Canvas canvas(300, 220);
  canvas.Line({20, 20}, {200, 20});
  canvas.Line({200, 20}, {200, 120});
  canvas.Line({30, 60}, {150, 180});
  canvas.Line({90, 60}, {40, 200});
  canvas.Line({230, 150}, {280, 210});
  canvas.Line({250, 40}, {290, 40});
  canvas.Line({270, 30}, {270, 100});
  const EmbroideryBitmapForQuilting bitmap = canvas.Bitmap();
  const std::vector<TracePart> cropped = ExtractTracePartsByFloodFill(bitmap);
  ASSERT_EQ(cropped.size(), 4u);
  std::vector<TracePart> full;
  for (const TracePart& part : cropped) full.push_back(FullSize(part, bitmap.size));

  // Direction 5 starts the first trace at the bitmap's (0, 0), outside a cropped region.
  for (const std::int64_t direction : {0, 1, 2, 5}) {
    const auto d = static_cast<EExportQuiltingDirection>(direction);
    const StitchLines fromCropped = StitchInSequence(ReorderTraceParts(std::vector<TracePart>(cropped), d), d);
    const StitchLines fromFull = StitchInSequence(ReorderTraceParts(std::vector<TracePart>(full), d), d);
    EXPECT_EQ(fromCropped, fromFull) << direction;
    ASSERT_EQ(fromCropped.size(), 4u) << direction;
    // The centre lines run on the painted lines.
    for (const StitchLine& line : fromCropped)
      for (const PointI& p : line) {
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 300 && p.y < 220);
        EXPECT_EQ(bitmap.pixels[static_cast<std::size_t>(p.y * 300 + p.x)], 1) << p.x << "," << p.y;
      }
  }

  // Seen from the bitmap's (0, 0) the lower left end of this line is nearer; seen from
  // its cropped region's corner, the upper right one.
  Canvas steep(300, 220);
  steep.Line({200, 110}, {250, 10});
  const std::vector<TracePart> one = ExtractTracePartsByFloodFill(steep.Bitmap());
  ASSERT_EQ(one.size(), 1u);
  const auto other = static_cast<EExportQuiltingDirection>(5);
  const StitchLines fromCropped = StitchInSequence(ReorderTraceParts(std::vector<TracePart>(one), other), other);
  const StitchLines fromFull = StitchInSequence(ReorderTraceParts({FullSize(one[0], SizeI{300, 220})}, other), other);
  ASSERT_EQ(fromFull.size(), 1u);
  EXPECT_EQ(fromCropped, fromFull);
  EXPECT_GT(fromFull[0].front().y, 60);  // from the lower end
}

TEST(AutomaticQuiltingTrace, CroppedRegionKeepsTheThinningAllowanceOfTheWholeBitmap) {
  // A bar 24 pixels thick needs more thinning rounds than a small map allows.
  Canvas canvas(120, 60);
  canvas.Box(10, 10, 109, 33);
  std::vector<TracePart> parts = ExtractTracePartsByFloodFill(canvas.Bitmap());
  ASSERT_EQ(parts.size(), 1u);
  ShapeListObjects::CShapeList small;
  EXPECT_FALSE(ExtractQuickSatin(parts[0], {1, 1}, kNoTracePoint, small));
  parts[0].bitmapSize = {1600, 60};  // 0.16 m wide: the allowance of a large map
  ShapeListObjects::CShapeList large;
  EXPECT_TRUE(ExtractQuickSatin(parts[0], {1, 1}, kNoTracePoint, large));
  EXPECT_GT(large.size(), 1u);

  // On bitmaps long enough to allow more rounds, lying and standing, a cropped bar traces
  // as its full-size region does.
  struct Case {
    SizeI bitmap;
    CommonTypes::RectI bar;  // inclusive
  };
  for (const Case& c : {Case{{1500, 60}, {10, 10, 109, 33}}, Case{{60, 1500}, {10, 10, 33, 109}}}) {
    SCOPED_TRACE(c.bitmap.width);
    Canvas drawing(c.bitmap.width, c.bitmap.height);
    drawing.Box(c.bar.left, c.bar.top, c.bar.right, c.bar.bottom);
    const std::vector<TracePart> cropped = ExtractTracePartsByFloodFill(drawing.Bitmap());
    ASSERT_EQ(cropped.size(), 1u);
    const auto d = kQuiltingDirectionNone;
    const StitchLines fromCropped = StitchInSequence(ReorderTraceParts(std::vector<TracePart>(cropped), d), d);
    const StitchLines fromFull = StitchInSequence(ReorderTraceParts({FullSize(cropped[0], c.bitmap)}, d), d);
    ASSERT_EQ(fromCropped.size(), 1u);
    EXPECT_EQ(fromCropped, fromFull);
  }
}

TEST(AutomaticQuiltingPreview, LinesAndAreasOnTheBitmapsRectangle) {
  Canvas canvas(30, 20);
  canvas.Box(2, 2, 5, 3);
  const EmbroideryBitmapForQuilting bitmap = canvas.Bitmap();
  std::shared_ptr<CColourMap32bit> picture;
  RectF rect{1, 2, 3, 4};
  ProducePreviewFromResult({{{10, 10}, {20, 10}}}, {}, picture, rect);
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(rect, (RectF{1, 2, 3, 4}));

  ProducePreviewFromResult({{{10, 10}, {20, 10}}}, bitmap, picture, rect);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetSize(), (SizeI{30, 20}));
  EXPECT_EQ(rect, (RectF{100, -20, 30, 20}));
  EXPECT_EQ(PixelAt(*picture, 15, 9), 0xFF000000u);
  EXPECT_EQ(PixelAt(*picture, 9, 10), 0xFF000000u);
  EXPECT_EQ(PixelAt(*picture, 3, 3), 0u);

  const auto before = picture;
  ProducePreviewFromTraceParts(ExtractTracePartsByFloodFill(bitmap), bitmap, picture, rect);
  ASSERT_NE(picture, before);
  // 0xFF787DC2 with red in the picture's low byte.
  EXPECT_EQ(PixelAt(*picture, 2, 2), 0xFFC27D78u);
  EXPECT_EQ(PixelAt(*picture, 5, 3), 0xFFC27D78u);
  EXPECT_EQ(PixelAt(*picture, 15, 10), 0u);
}

}  // namespace automatic_quilting_test
