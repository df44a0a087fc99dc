/*
 * Traces small drawn bitmaps with CQuickSatin, CSatinTrace and the one-call SatinTrace function,
 * and checks which stitch objects arrive in a CShapeList. A test draws a region, picks a mode,
 * traces from a seed and reads the result, mostly through Lines or Traced, which drop the colour
 * stitch put first in many lists. Later tests send one trace down different routes, such as in
 * steps, through a window, on a reused thread or with objects left unmade, and demand equal types,
 * points and kinds. In the stepped route TraceSkeleton comes first and a call that creates objects
 * follows; DeleteMaps may run between them.
 */
#include "designobjects/satintrace/SatinTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <typeinfo>
#include <vector>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/satintrace/QuickSatin.h"
#include "designobjects/shapelist/ShapeList.h"
#include "designobjects/satintrace/SatinTraceTestSupport.h"

namespace SatinTraceTests {
namespace satin_trace_test {
namespace {

using KyvSoftware::CQuickSatin;
using KyvSoftware::ISubThreadProgress;
using KyvSoftware::SatinTrace::CSatinTrace;
using namespace ShapeListObjects;
using Precision = KyvSoftware::Maths::ReduceControlPointsPrecision;

// Given as start or end, it leaves the place to the tracer: near the list's last object, or at the
// seed when the list is empty. Given as a seed, it traces nothing.
constexpr PointI kUnset = CQuickSatin::kUnsetPoint;

// Two strokes three pixels thick: the upper from x 4 to 44, the lower from 4 to 34.
Bitmap TwoStrokes() {
  // Fill includes both bounds, so rows 3 to 5 make three pixels. Rows 6 to 12 stay blank and keep
  // the two strokes from touching.
  Bitmap bitmap(50, 20);
  bitmap.Fill(4, 3, 44, 5);
  bitmap.Fill(4, 13, 34, 15);
  return bitmap;
}

// The pointers are borrowed from the list's objects, so the list must outlive the result. Objects
// that are not lines, such as a leading colour stitch, are left out, and the order of the list is
// kept.
std::vector<const SLineObject*> Lines(const CShapeList& list) {
  std::vector<const SLineObject*> out;
  for (const auto& entry : list)
    if (const auto* line = dynamic_cast<const SLineObject*>(entry->object.get())) out.push_back(line);
  return out;
}

// Keeps every reported percentage in order and can ask the tracer to stop once the latest one
// reaches a limit.
class RecordingSink : public ISubThreadProgress {
 public:
  explicit RecordingSink(int stopAfter = -1) : m_stopAfter(stopAfter) {}
  void ReportPercent(std::int32_t percent) override { percents.push_back(percent); }
  // The default limit of -1 never stops. The empty check must come before back(), which is
  // undefined on an empty vector, so no stop is asked for before the first report.
  bool StopRequested() override { return m_stopAfter >= 0 && !percents.empty() && percents.back() >= m_stopAfter; }
  std::vector<int> percents;

 private:
  int m_stopAfter;
};

// The seed lies inside the stroke while start and end name its two tips, so one pass from left to
// right covers it and a single running stitch is enough.
TEST(SatinTrace, SingleTraceOfAStrokeFromEndToEnd) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  // An empty setting turns control-point reduction off, which the pixel-by-pixel checks below
  // depend on.
  tracer.SetReduceControlPoints({});
  CShapeList list;
  list.push_back(std::make_shared<SColourStitch>(PointI{0, 0}));
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {10, 4}, &list, false, {4, 4}, {44, 4}));
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(lines[0]), nullptr);
  EXPECT_EQ(lines[0]->stitchLength, 20u);
  const auto& points = lines[0]->points->points;
  // The stroke is 41 pixels long, but the traced line may stop short of its tips, so the count and
  // the end positions leave some room.
  ASSERT_GE(points.size(), 30u);
  EXPECT_LT(points.front().x, 10);
  EXPECT_GT(points.back().x, 38);
  // Without control-point reduction every pixel of the path is a corner.
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Kind 1 is the corner kind; points and kinds run in parallel, one kind for each point.
    EXPECT_EQ(lines[0]->points->kinds[i], 1);
    EXPECT_TRUE(points[i].y >= 3 && points[i].y <= 5) << points[i].x << ", " << points[i].y;
    // Neighbouring points may differ by at most one pixel on each axis, so the path has no gaps.
    if (i > 0) {
      EXPECT_TRUE(Adjacent(points[i - 1], points[i])) << i;
    }
  }
}

// A T of strokes three pixels thick: the bar from x 2 to 33 at y 2 to 4, the stem at x
// 17 to 19 down to y 17.
Bitmap TeeStrokes() {
  Bitmap bitmap(36, 20);
  bitmap.Fill(2, 2, 33, 4);
  bitmap.Fill(17, 5, 19, 17);
  return bitmap;
}

// Allows one pixel on either side of the stem's x 17 to 19, and starts at the bar's top row so
// that an object beginning at the junction still counts as lying in the stem.
bool InStem(const PointI& p) { return p.x >= 16 && p.x <= 20 && p.y >= 2 && p.y <= 17; }

// Start and end sit at the two tips of the bar, so the stem is a detour that must be stitched down
// and back up again. The two modes differ in how they make that return: one double line, or a
// running line followed by a triple one.
TEST(SatinTrace, TeesStemIsADeadEnd) {
  const Bitmap bitmap = TeeStrokes();
  for (int mode : {CQuickSatin::eSingleTrace, CQuickSatin::eQuadTrace}) {
    CQuickSatin tracer;
    if (mode == CQuickSatin::eSingleTrace)
      tracer.SetSingleTraceParams(20);
    else
      tracer.SetQuadTraceParams(20);
    tracer.SetReduceControlPoints({});
    CShapeList list;
    list.push_back(std::make_shared<SColourStitch>(PointI{0, 3}));
    ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {18, 10}, &list, false, {2, 3}, {33, 3}))
        << mode;
    const auto lines = Lines(list);
    // Objects that lie in the stem and reach down to its end.
    std::vector<const SLineObject*> stem;
    for (const auto* line : lines) {
      const auto& points = line->points->points;
      // all_of is true for an empty list of points, but any_of is false for it, so an object
      // without points is not taken for the stem. Reaching y 14 means coming within three pixels
      // of the stem's last row, 17.
      if (std::all_of(points.begin(), points.end(), InStem) &&
          std::any_of(points.begin(), points.end(), [](const PointI& p) { return p.y >= 14; }))
        stem.push_back(line);
    }
    if (mode == CQuickSatin::eSingleTrace) {
      // Running along the bar, once there and back down the stem.
      ASSERT_EQ(stem.size(), 1u);
      EXPECT_NE(dynamic_cast<const SDoubleStitch*>(stem[0]), nullptr);
      for (const auto* line : lines)
        if (line != stem[0]) {
          // With the stem covered by its double line, all the other lines belong to the bar and
          // are run once.
          EXPECT_NE(dynamic_cast<const SRunningStitch*>(line), nullptr);
        }
      // The double line starts at the top, near the bar, because it goes down and comes back to
      // where it began.
      EXPECT_LE(stem[0]->points->points.front().y, 6);
    } else {
      // Running down the stem, then a triple line back up.
      ASSERT_EQ(stem.size(), 2u);
      EXPECT_NE(dynamic_cast<const SRunningStitch*>(stem[0]), nullptr);
      EXPECT_NE(dynamic_cast<const STripleStitch*>(stem[1]), nullptr);
      // The triple line starts on the very point where the running line ended, so there is no jump
      // at the foot of the stem.
      EXPECT_EQ(stem[0]->points->points.back(), stem[1]->points->points.front());
      EXPECT_GE(stem[1]->points->points.front().y, 14);
      EXPECT_LE(stem[1]->points->points.back().y, 6);
    }
  }
}

// The seed picks the lower stroke, which spans x 4 to 34 and y 13 to 15. The limits allow one
// pixel of slack, and a point from the upper stroke, at y 3 to 5, would fail the first one.
TEST(SatinTrace, OnlyTheSeedsStrokeIsTraced) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetDoubleTraceParams(20);
  CShapeList list;
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 14}, &list, false, kUnset, kUnset));
  const auto lines = Lines(list);
  ASSERT_FALSE(lines.empty());
  for (const auto* line : lines) {
    for (const PointI& p : line->points->points) {
      EXPECT_GE(p.y, 12);
      EXPECT_LE(p.x, 35);
    }
  }
}

// The list's last object lies at {45, 4}, one pixel beyond the upper stroke's right tip. Start and
// end both fall back to it, so the trace has to run to the far end and return, which a double line
// does in one object.
TEST(SatinTrace, UnsetStartAndEndContinueFromTheListsLastObject) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  CShapeList list;
  list.push_back(std::make_shared<SColourStitch>(PointI{45, 4}));
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {10, 4}, &list, false, kUnset, kUnset));
  const auto lines = Lines(list);
  // Entered and left at the right end: one double line from there.
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_NE(dynamic_cast<const SDoubleStitch*>(lines[0]), nullptr);
  const PointI first = lines[0]->points->points.front();
  // The line need not reach the tip itself, so its first point may lie up to four pixels from the
  // list's last point.
  EXPECT_LE(std::hypot(first.x - 45, first.y - 4), 4.0);
}

// With no object to continue from, the seed takes that part. It is placed on the right tip here,
// so the expected line is the same kind as when continuing from a nearby object.
TEST(SatinTrace, UnsetStartAndEndOnAnEmptyListBeginAtTheSeed) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  CShapeList list;
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {44, 4}, &list, false, kUnset, kUnset));
  // In and out at the seed's end of the stroke: one double line from there.
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_NE(dynamic_cast<const SDoubleStitch*>(lines[0]), nullptr);
  const PointI first = lines[0]->points->points.front();
  EXPECT_LE(std::hypot(first.x - 44, first.y - 4), 4.0);
}

// Points outside the bitmap are valid as start and end, unlike seeds: the far left one selects the
// left tip and the far right one the right tip, and the line keeps that direction.
TEST(SatinTrace, StartAndEndFarOffTheBitmapTakeTheNearestEnds) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  CShapeList list;
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 4}, &list, false, {-100000, -100000},
                                   {100000, -100000}));
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(lines[0]), nullptr);
  EXPECT_LT(lines[0]->points->points.front().x, 10);
  EXPECT_GT(lines[0]->points->points.back().x, 38);

  // At the ends of the coordinate range the squared distances pass 64 bits.
  constexpr int kMin = -2147483647 - 1;
  constexpr int kMax = 2147483647;
  // Between kMin and kMax a coordinate differs by 2^32 - 1, whose square is already close to 2^64,
  // and the distance adds two such squares.
  const PointI corners[] = {{kMin, kMin}, {kMax, kMin}, {kMin, kMax}, {kMax, kMax - 1}};
  // All 16 pairs are tried, including those whose start and end are the same corner. Which end
  // wins is not checked, just that the trace succeeds and leaves objects.
  for (const PointI& start : corners) {
    for (const PointI& end : corners) {
      CQuickSatin far;
      far.SetSingleTraceParams(20);
      CShapeList farList;
      EXPECT_TRUE(far.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 4}, &farList, false, start, end));
      EXPECT_FALSE(farList.empty());
    }
  }
}

// A tracer that never had its mode set must give the same objects as one set to double trace with
// stitch length 15.
TEST(SatinTrace, TracerWithoutModeTracesAsDoubleTrace) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin unset;
  EXPECT_EQ(unset.Mode(), CQuickSatin::eDoubleTrace);
  CQuickSatin doubled;
  doubled.SetDoubleTraceParams(15);
  CShapeList a, b;
  ASSERT_TRUE(unset.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 4}, &a, false, {4, 4}, {44, 4}));
  ASSERT_TRUE(doubled.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 4}, &b, false, {4, 4}, {44, 4}));
  const auto linesA = Lines(a), linesB = Lines(b);
  ASSERT_EQ(linesA.size(), linesB.size());
  // From one tip to the other, double trace gives a running line and then a double line. The size
  // checks are fatal so that the indexing below stays in range.
  ASSERT_EQ(linesA.size(), 2u);
  EXPECT_NE(dynamic_cast<const SRunningStitch*>(linesA[0]), nullptr);
  EXPECT_NE(dynamic_cast<const SDoubleStitch*>(linesA[1]), nullptr);
  for (std::size_t i = 0; i < linesA.size(); ++i) {
    EXPECT_EQ(linesA[i]->points->points, linesB[i]->points->points);
    // linesA comes from the tracer without parameters, so this fixes 15 as the default stitch
    // length.
    EXPECT_EQ(linesA[i]->stitchLength, 15u);
  }
}

// The second trace must start from fresh state: any path kept from the upper stroke would show up
// as an extra line or as points outside y 13 to 15.
TEST(SatinTrace, ASecondTraceOnTheSameTracerStitchesOnlyItsOwnStroke) {
  const Bitmap bitmap = TwoStrokes();
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  CShapeList upper, lower;
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 4}, &upper, false, {4, 4}, {44, 4}));
  ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {20, 14}, &lower, false, {4, 14}, {34, 14}));
  const auto lines = Lines(lower);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(lines[0]), nullptr);
  for (const PointI& p : lines[0]->points->points) EXPECT_TRUE(p.y >= 13 && p.y <= 15) << p.x << ", " << p.y;
  // The graph describes the latest trace alone; paths gathered over both calls would make this
  // larger than one.
  EXPECT_EQ(tracer.PathGraph().Paths().size(), 1u);
}

// A failed trace returns false and leaves the list as it was, whether the seed is on a blank
// pixel, outside the bitmap or unset.
TEST(SatinTrace, SeedOffTheRegionTracesNothing) {
  const Bitmap bitmap = TwoStrokes();
  // The bitmap is 50 by 20, so x 50 and y 20 are the first values past its edges. The smallest int
  // checks a seed far outside the range as well.
  const PointI seeds[] = {{0, 0}, {-1, 4}, {50, 4}, {4, 20}, kUnset, {-2147483647 - 1, 4}};
  for (const PointI& seed : seeds) {
    CQuickSatin tracer;
    tracer.SetSingleTraceParams(20);
    CShapeList list;
    list.push_back(std::make_shared<SColourStitch>(PointI{0, 0}));
    EXPECT_FALSE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, seed, &list, false, kUnset, kUnset))
        << seed.x << ", " << seed.y;
    EXPECT_EQ(list.size(), 1u);
  }
  CQuickSatin tracer;
  CShapeList list;
  // A null bitmap, an empty size and a null list are each refused with false.
  EXPECT_FALSE(tracer.ProcessSilent(nullptr, bitmap.size, {10, 4}, &list, false, kUnset, kUnset));
  EXPECT_FALSE(tracer.ProcessSilent(bitmap.bits.data(), {0, 0}, {10, 4}, &list, false, kUnset, kUnset));
  EXPECT_FALSE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {10, 4}, nullptr, false, kUnset, kUnset));
}

// The seed is on the region here, so the trace gets past the seed check, but a lone pixel has no
// neighbour to form a path with. That counts as failure and adds nothing to the list.
TEST(SatinTrace, OnePixelRegionFindsNoPath) {
  Bitmap bitmap(9, 9);
  bitmap.Set(4, 4);
  CQuickSatin tracer;
  CShapeList list;
  EXPECT_FALSE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {4, 4}, &list, false, kUnset, kUnset));
  EXPECT_TRUE(list.empty());
}

// The holder passes its own settings on to the objects: width, density and underlay go to the
// satin line, and the stitch length goes to the running lines that lead to it.
TEST(SatinTrace, CreateTraceMakesSatinLinesOfTheHoldersSettings) {
  const Bitmap bitmap = TwoStrokes();
  CSatinTrace holder;
  holder.function = KyvSoftware::SatinTrace::eBorder;
  holder.satinWidth = 33;
  holder.satinDensity = 5;
  holder.satinUnderlay = 1;
  holder.stitchLength = 18;
  CShapeList list;
  ASSERT_TRUE(holder.CreateTrace(bitmap.bits.data(), bitmap.size, {4, 4}, &list, true));
  int satins = 0;
  for (const auto* line : Lines(list)) {
    if (const auto* satin = dynamic_cast<const SSatinLine*>(line)) {
      ++satins;
      EXPECT_EQ(satin->width, 33);
      EXPECT_EQ(satin->density, 5);
      // The holder's underlay is the number 1, while the line keeps it as a flag.
      EXPECT_TRUE(satin->underlay);
    } else {
      // Any line that is not satin must be a running stitch. The loop accepts several of these,
      // but the count after it allows exactly one satin line.
      ASSERT_NE(dynamic_cast<const SRunningStitch*>(line), nullptr);
      EXPECT_EQ(line->stitchLength, 18u);
    }
  }
  EXPECT_EQ(satins, 1);
}

// Start and end are at opposite tips, so the stroke is passed once and gives one motif line
// carrying the id, width and kerning set on the holder.
TEST(SatinTrace, CreateTraceMakesMotifLinesOfTheHoldersMotif) {
  const Bitmap bitmap = TwoStrokes();
  CSatinTrace holder;
  holder.function = KyvSoftware::SatinTrace::eMotif;
  MotifParameters::MotifLineParams motif;
  motif.motifId = 42;
  motif.motifWidth = 30;
  motif.kerning = true;
  holder.SetMotifParameters(motif);
  holder.startPoint = {4, 4};
  holder.endPoint = {44, 4};
  CShapeList list;
  ASSERT_TRUE(holder.CreateTrace(bitmap.bits.data(), bitmap.size, {20, 4}, &list, false));
  const auto lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u);
  const auto* line = dynamic_cast<const SMotifLine*>(lines[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->motifId, 42);
  EXPECT_EQ(line->motifWidth, 30u);
  EXPECT_TRUE(line->kerning);
  // This flag is not among the values set above; it goes with the stroke being passed a single
  // time.
  EXPECT_TRUE(line->isSingleRun);
}

// Each mode must show its own kind of line and none of the other's: double lines without triple
// ones, or triple lines without double ones. Start and end stay as a new holder has them.
TEST(SatinTrace, CreateTraceOfQuadAndDoubleTrace) {
  const Bitmap bitmap = TwoStrokes();
  struct Case {
    int function;
    bool triple;
  };
  for (const Case c : {Case{KyvSoftware::SatinTrace::eDoubleTrace, false}, Case{KyvSoftware::SatinTrace::eQuadTrace, true}}) {
    CSatinTrace holder;
    holder.function = c.function;
    CShapeList list;
    ASSERT_TRUE(holder.CreateTrace(bitmap.bits.data(), bitmap.size, {4, 4}, &list, false));
    bool sawTriple = false, sawDouble = false;
    for (const auto* line : Lines(list)) {
      // The flags gather over all lines, so one matching object anywhere in the list is enough to
      // set them.
      sawTriple |= dynamic_cast<const STripleStitch*>(line) != nullptr;
      sawDouble |= dynamic_cast<const SDoubleStitch*>(line) != nullptr;
    }
    EXPECT_EQ(sawTriple, c.triple);
    EXPECT_EQ(sawDouble, !c.triple);
  }
}

// A bar 26 pixels thick with a stem below it, far from the origin of a wide bitmap, and
// the window of that bitmap that holds them.
struct WindowedBar {
  // The members are initialised in the order they are declared, so all three are ready when the
  // constructor body draws into whole and copies from it.
  Bitmap whole{1600, 90};
  PointI origin{995, 5};
  Bitmap window{120, 80};
  WindowedBar() {
    whole.Fill(1000, 20, 1100, 45);
    whole.Fill(1040, 46, 1046, 80);
    // Window pixel {x, y} is whole pixel {995 + x, 5 + y}: the bar's corner {1000, 20} becomes {5,
    // 15}. The window reaches to {1114, 84}, past the bar's right side at 1100 and the stem's foot
    // at 80.
    for (int y = 0; y < window.size.height; ++y)
      for (int x = 0; x < window.size.width; ++x) window.Set(x, y, whole.At(origin.x + x, origin.y + y));
  }
};

// Seeds, starts and ends are given in the whole bitmap's coordinates for both calls, and the
// resulting points must come back in those coordinates too. An offset left in or applied twice
// would make the point lists differ.
TEST(SatinTrace, ATraceInAWindowIsTheTraceOfItsWholeBitmap) {
  const WindowedBar bar;
  struct Case {
    int function;
    PointI start, end;
  };
  const Case cases[] = {
      {KyvSoftware::SatinTrace::eDoubleTrace, {1000, 30}, {1046, 80}},
      {KyvSoftware::SatinTrace::eQuadTrace, {1100, 20}, {1000, 45}},
      {KyvSoftware::SatinTrace::eBorder, kUnset, kUnset},
      {KyvSoftware::SatinTrace::eMotif, {1043, 85}, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    CSatinTrace holder;
    holder.function = c.function;
    holder.startPoint = c.start;
    holder.endPoint = c.end;
    CShapeList whole, windowed;
    // Both lists end on the same point, because an unset start or end is taken from there and the
    // two traces would otherwise have different aims.
    for (CShapeList* list : {&whole, &windowed}) list->push_back(std::make_shared<SColourStitch>(PointI{1200, 50}));
    ASSERT_TRUE(holder.CreateTrace(bar.whole.bits.data(), bar.whole.size, {1050, 30}, &whole, false));
    ASSERT_TRUE(holder.CreateTraceInWindow(bar.window.bits.data(), bar.window.size, bar.origin, bar.whole.size,
                                           {1050, 30}, &windowed, false));
    const auto expected = Lines(whole), lines = Lines(windowed);
    ASSERT_EQ(lines.size(), expected.size());
    // Two empty results would also be equal, so the comparison needs at least one line.
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& line = *lines[i];
      const auto& want = *expected[i];
      // typeid on a reference to a polymorphic object gives its actual class, so a running and a
      // double stitch with the same points still differ.
      EXPECT_EQ(typeid(line), typeid(want)) << i;
      EXPECT_EQ(lines[i]->points->points, expected[i]->points->points) << i;
      EXPECT_EQ(lines[i]->points->kinds, expected[i]->points->kinds) << i;
    }
  }
}

TEST(SatinTrace, AWindowThinsWithItsWholesAllowanceAndMustLieInIt) {
  const WindowedBar bar;
  const auto trace = [&](PointI origin, SizeI whole, PointI seed) {
    CQuickSatin tracer;
    tracer.SetSingleTraceParams(20);
    tracer.SetInputWindow(origin, whole);
    CShapeList list;
    const bool traced = tracer.ProcessSilent(bar.window.bits.data(), bar.window.size, seed, &list, false,
                                             {1000, 30}, {1100, 30});
    // Checked on each call: a refused trace leaves the list empty, and a successful one adds
    // something.
    EXPECT_EQ(list.empty(), !traced);
    return traced;
  };
  // The seed {1050, 30} is window pixel {55, 25}, as 1050 - 995 = 55 and 30 - 5 = 25. The call
  // after this one seeds that same pixel, but declares the window to be its own whole.
  EXPECT_TRUE(trace(bar.origin, bar.whole.size, {1050, 30}));
  // The window's own map allows too few thinning rounds for a bar this thick.
  EXPECT_FALSE(trace({0, 0}, bar.window.size, {55, 25}));
  // Seeds off the window, on the whole's blank pixels or off the whole.
  EXPECT_FALSE(trace(bar.origin, bar.whole.size, {100, 30}));
  // The whole is 90 rows high, so y 95 is outside both it and the window.
  EXPECT_FALSE(trace(bar.origin, bar.whole.size, {1050, 95}));
  // Windows reaching past their whole.
  EXPECT_FALSE(trace({1500, 5}, bar.whole.size, {1550, 30}));
  // The window is 120 wide: 1500 + 120 = 1620 passes the whole's 1600, and 995 + 120 = 1115 passes
  // a whole of 1100. An origin of -1 begins to the left of the whole.
  EXPECT_FALSE(trace({-1, 5}, bar.whole.size, {50, 30}));
  EXPECT_FALSE(trace(bar.origin, {1100, 90}, {1050, 30}));
}

// The seed and bitmap would do for a trace, so it is the function number alone that makes
// CreateTrace return false and leave the list empty.
TEST(SatinTrace, UnknownFunctionTracesNothing) {
  const Bitmap bitmap = TwoStrokes();
  for (int function : {2, 5, -1}) {
    CSatinTrace holder;
    holder.function = function;
    CShapeList list;
    EXPECT_FALSE(holder.CreateTrace(bitmap.bits.data(), bitmap.size, {10, 4}, &list, false));
    EXPECT_TRUE(list.empty());
  }
}

// A full trace reports in steps of ten and ends with status 2. A stop must take effect at the
// report that triggers it and leave no objects behind.
TEST(SatinTrace, ProgressReportsAndStops) {
  const Bitmap bitmap = TwoStrokes();
  {
    RecordingSink sink;
    CQuickSatin tracer;
    tracer.SetProgressSink(&sink);
    CShapeList list;
    ASSERT_TRUE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {10, 4}, &list, false, kUnset, kUnset));
    EXPECT_EQ(sink.percents, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(sink.status, 2);
  }
  // An early, a middle and the last report before completion are tried. The last recorded
  // percentage equals the limit, so nothing is reported after the stop is asked for, and even at
  // 90 the list is still empty.
  for (int stop : {10, 30, 90}) {
    RecordingSink sink(stop);
    CQuickSatin tracer;
    tracer.SetProgressSink(&sink);
    CShapeList list;
    EXPECT_FALSE(tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, {10, 4}, &list, false, kUnset, kUnset));
    EXPECT_EQ(sink.percents.back(), stop);
    EXPECT_TRUE(list.empty());
  }
  {
    RecordingSink sink;
    CQuickSatin tracer;
    tracer.SetProgressSink(&sink);
    const KyvSoftware::ProgressBlock block{0.25, 0.5};
    tracer.AssignProgressPosition(&block, 0.5);
    EXPECT_EQ(sink.percents, (std::vector<int>{50}));
  }
}

// The one-call form reports just the final 100, without the steps in between. It does so on
// failure as well, so the status tells the outcomes apart: 2 for a trace, 0 for none.
TEST(SatinTrace, OneCallTraceReportsCompletion) {
  const Bitmap bitmap = TwoStrokes();
  RecordingSink sink;
  CShapeList list;
  ASSERT_TRUE(KyvSoftware::SatinTrace::SatinTrace(KyvSoftware::SatinTrace::eDoubleTrace, &list, bitmap.bits.data(),
                                                  bitmap.size, {4, 4}, 4, 20, 0, 20, kUnset, kUnset, false,
                                                  Precision::Medium, {}, &sink));
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(sink.percents, (std::vector<int>{100}));
  EXPECT_EQ(sink.status, 2);

  // The same call with a blank pixel as its seed, which finds no region.
  RecordingSink failed;
  CShapeList empty;
  EXPECT_FALSE(KyvSoftware::SatinTrace::SatinTrace(KyvSoftware::SatinTrace::eDoubleTrace, &empty, bitmap.bits.data(),
                                                   bitmap.size, {0, 0}, 4, 20, 0, 20, kUnset, kUnset, false,
                                                   Precision::Medium, {}, &failed));
  EXPECT_EQ(failed.percents, (std::vector<int>{100}));
  EXPECT_EQ(failed.status, 0);
}

// No seed is passed here, and the lines that come back all lie in the upper stroke, not in the
// lower one.
TEST(SatinTrace, PixelLinesOnly) {
  Bitmap bitmap = TwoStrokes();
  const auto [found, lines] = CQuickSatin::ProcessPathsToPixelLinesOnly(bitmap.bits.data(), bitmap.size);
  ASSERT_TRUE(found);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    for (const PointI& p : line) {
      EXPECT_TRUE(p.x >= 4 && p.x <= 44 && p.y >= 3 && p.y <= 5) << p.x << ", " << p.y;
    }

  // Setting every region pixel to 2 keeps the picture but makes the call find nothing, so a
  // nonzero value alone is not enough for this entry point.
  for (int& v : bitmap.bits)
    if (v != 0) v = 2;
  EXPECT_FALSE(CQuickSatin::ProcessPathsToPixelLinesOnly(bitmap.bits.data(), bitmap.size).first);
  EXPECT_FALSE(CQuickSatin::ProcessPathsToPixelLinesOnly(nullptr, bitmap.size).first);
}

// The objects of one trace as their types, points and kinds.
struct TracedLine {
  // The pointer stays valid without the traced object, since type_info objects live until the
  // program ends.
  const std::type_info* type;
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
  bool operator==(const TracedLine& other) const {
    // The types are compared by value, because one type may have more than one type_info object
    // and equal addresses are not guaranteed.
    return *type == *other.type && points == other.points && kinds == other.kinds;
  }
};

// Copies points and kinds, so the result can be kept after the list is gone, as the thread tests
// do. Objects that are not lines are skipped, so a failed trace gives an empty vector.
std::vector<TracedLine> Traced(const CShapeList& list) {
  std::vector<TracedLine> out;
  for (const auto& entry : list) {
    const auto* line = dynamic_cast<const SLineObject*>(entry->object.get());
    if (line == nullptr) continue;
    out.push_back({&typeid(*line), line->points->points, line->points->kinds});
  }
  return out;
}

// The mode's parameters as the traces of these tests take them.
void SetUpMode(CQuickSatin& tracer, int mode) {
  if (mode == CQuickSatin::eSatinBorder)
    tracer.SetBorderParams(4, 10, 1, 20);
  else if (mode == CQuickSatin::eQuadTrace)
    tracer.SetQuadTraceParams(20);
  else if (mode == CQuickSatin::eDoubleTrace)
    tracer.SetDoubleTraceParams(20);
  else
    tracer.SetSingleTraceParams(20);
}

// The same trace is made by three routes: in one call, as TraceSkeleton then CreateObjects on the
// list, and as TraceSkeleton then CreateObjectsAhead with AppendObjects adding the result later.
// Snapping the first object onto the list's end must come out alike in all of them.
TEST(SatinTrace, TracedInStepsOrAheadOfTheListTheObjectsAreTheSame) {
  const Bitmap bitmap = TeeStrokes();
  const PointI end{33, 3};
  // From the bar's end, and from the stem beside the bar, where the trace first runs down
  // the stem and back: a double line, which ends where it starts, so that its snapped
  // start is what the next object snaps onto.
  for (const PointI from : {PointI{2, 3}, PointI{18, 6}}) {
    for (int mode : {CQuickSatin::eSingleTrace, CQuickSatin::eDoubleTrace, CQuickSatin::eQuadTrace,
                     CQuickSatin::eSatinBorder}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " from " << from.x);
      // Where the first object begins when nothing is near enough to snap onto.
      CQuickSatin first;
      SetUpMode(first, mode);
      CShapeList far;
      far.push_back(std::make_shared<SColourStitch>(PointI{200, 200}));
      ASSERT_TRUE(first.ProcessSilent(bitmap.bits.data(), bitmap.size, {18, 10}, &far, false, from, end));
      ASSERT_GE(far.size(), 2u);
      // The list begins with the colour stitch, so the first traced object is the second entry.
      // The size check above makes sure that it exists.
      const PointI begin = *(*std::next(far.begin()))->object->GetFirstPoint(nullptr);

      // The list ends far off, on the first point, or beside it, where the first object
      // snaps onto it.
      for (const PointI last : {PointI{200, 200}, begin, PointI{begin.x + 1, begin.y + 1}}) {
        // Each route needs its own list with the same last point, since tracing appends to it.
        const auto start = [&] {
          CShapeList list;
          list.push_back(std::make_shared<SColourStitch>(last));
          return list;
        };
        CShapeList whole = start();
        CQuickSatin once;
        SetUpMode(once, mode);
        ASSERT_TRUE(once.ProcessSilent(bitmap.bits.data(), bitmap.size, {18, 10}, &whole, false, from, end));

        CShapeList stepped = start();
        CQuickSatin steps;
        SetUpMode(steps, mode);
        ASSERT_TRUE(steps.TraceSkeleton(bitmap.bits.data(), bitmap.size, {18, 10}));
        ASSERT_TRUE(steps.CreateObjects(stepped, from, end));
        // Must return false without adding anything, because the list is compared with the
        // one-call result further down.
        EXPECT_FALSE(steps.CreateObjects(stepped, from, end));  // once per skeleton

        CShapeList ahead = start();
        CQuickSatin early;
        SetUpMode(early, mode);
        ASSERT_TRUE(early.TraceSkeleton(bitmap.bits.data(), bitmap.size, {18, 10}));
        // The objects are made from what TraceSkeleton worked out, so the maps can go before that
        // step.
        early.DeleteMaps();
        // No list is passed, so the objects are made before the list's end is known. Fitting them
        // to it is left to AppendObjects.
        ASSERT_TRUE(early.CreateObjectsAhead(from, end));
        early.AppendObjects(ahead);

        const std::vector<TracedLine> expected = Traced(whole);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Traced(stepped), expected);
        EXPECT_EQ(Traced(ahead), expected);
        // Traced skips objects that are not lines, so the sizes are compared as well to catch
        // those.
        EXPECT_EQ(ahead.size(), whole.size());
        if (last != PointI{200, 200}) {
          // When the list ends on the first point or diagonally beside it, the first object must
          // begin exactly at the list's end, even though its own start was one pixel away.
          EXPECT_EQ(expected.front().points.front(), last);
        }
      }
    }
  }
  // Ahead of the list both ends must be set.
  CQuickSatin unset;
  // With no list at hand there is nothing an unset start could be taken from, so the call must
  // refuse.
  unset.SetSingleTraceParams(20);
  ASSERT_TRUE(unset.TraceSkeleton(bitmap.bits.data(), bitmap.size, {18, 10}));
  EXPECT_FALSE(unset.CreateObjectsAhead(kUnset, {33, 3}));
}

// Strokes three pixels thick wandering over the bitmap from random points, some crossing,
// some branching; the generator's raw words keep the pictures the same everywhere.
Bitmap Scribble(std::uint32_t seed) {
  // Every draw depends on the ones before it, so adding, dropping or reordering a call to random
  // changes the rest of the picture.
  std::mt19937 random(seed);
  Bitmap bitmap(64, 48);
  const int strokes = 1 + static_cast<int>(random() % 4);
  // Drawn once, outside the loop: each further stroke goes on from where the last one stopped,
  // which keeps the whole picture one connected region.
  int x = 8 + static_cast<int>(random() % 48), y = 8 + static_cast<int>(random() % 32);
  for (int s = 0; s < strokes; ++s) {
    const int steps = 10 + static_cast<int>(random() % 40);
    // Each step is -1, 0 or 1 on both axes. A draw of 0 on both would leave the stroke standing
    // still, so it is replaced by a move to the right here and by a move down at the later turns.
    int dx = static_cast<int>(random() % 3) - 1, dy = static_cast<int>(random() % 3) - 1;
    if (dx == 0 && dy == 0) dx = 1;
    for (int i = 0; i < steps; ++i) {
      if (random() % 6 == 0) {
        dx = static_cast<int>(random() % 3) - 1;
        dy = static_cast<int>(random() % 3) - 1;
        if (dx == 0 && dy == 0) dy = 1;
      }
      // The 3 by 3 brush reaches one pixel beyond its centre, so x 2 to 61 paints columns 1 to 62
      // of 64 and y 2 to 45 paints rows 1 to 46 of 48. The border stays blank and Fill stays in
      // range.
      x = std::clamp(x + dx, 2, 61);
      y = std::clamp(y + dy, 2, 45);
      bitmap.Fill(x - 1, y - 1, x + 1, y + 1);
    }
  }
  return bitmap;
}

// A large block and a wide bar, whose lists are more than a thread keeps.
Bitmap Block(int side) {
  Bitmap bitmap(side, side);
  // Leaves three blank pixels on every side: for a side of 40 the block covers 3 to 36.
  bitmap.Fill(3, 3, side - 4, side - 4);
  return bitmap;
}

// Compares traces made on a thread that has traced before with the same traces made on new
// threads. A difference would mean that something kept by the thread reached a later result.
TEST(SatinTrace, TracersOneAfterAnotherOnAThreadTraceAsEachOnAFreshThread) {
  // The 700-pixel block stands between small pictures, so small traces run both before and after a
  // very large one on the shared thread.
  std::vector<Bitmap> bitmaps = {TeeStrokes(), TwoStrokes(), Block(700), Block(40)};
  for (std::uint32_t seed = 20; seed <= 31; ++seed) bitmaps.push_back(Scribble(seed));
  // Takes the first region pixel in row order. In the T, 36 wide, it is index 74, giving {74 % 36,
  // 74 / 36} = {2, 2}. The bitmap must hold a set pixel, or the point falls below its last row.
  const auto seedOf = [](const Bitmap& bitmap) {
    const auto first = std::find(bitmap.bits.begin(), bitmap.bits.end(), 1);
    const int at = static_cast<int>(first - bitmap.bits.begin());
    return PointI{at % bitmap.size.width, at / bitmap.size.width};
  };
  const int modes[] = {CQuickSatin::eSingleTrace, CQuickSatin::eDoubleTrace, CQuickSatin::eSatinBorder};
  // Whole traces, and traces in steps whose maps go before the objects are made.
  const auto trace = [&](CQuickSatin& tracer, const Bitmap& bitmap, int mode, bool stepped) {
    SetUpMode(tracer, mode);
    CShapeList list;
    list.push_back(std::make_shared<SColourStitch>(PointI{0, 0}));
    const PointI from = kUnset, to = kUnset;
    if (!stepped) {
      // The return value is not needed: a trace that fails leaves just the colour stitch, which
      // becomes an empty vector, and both sides of the comparison must then be empty.
      tracer.ProcessSilent(bitmap.bits.data(), bitmap.size, seedOf(bitmap), &list, false, from, to);
      return Traced(list);
    }
    if (!tracer.TraceSkeleton(bitmap.bits.data(), bitmap.size, seedOf(bitmap))) return Traced(list);
    tracer.DeleteMaps();
    tracer.CreateObjects(list, from, to);
    return Traced(list);
  };
  // Filled in the order of the loops, so bitmap b, mode m and stepped s (0 or 1) are at (b * 3 +
  // m) * 2 + s. The lookups further down rely on that order.
  std::vector<std::vector<TracedLine>> fresh;
  for (const Bitmap& bitmap : bitmaps)
    for (const int mode : modes)
      for (const bool stepped : {false, true}) {
        // A new thread for every single trace, so nothing can be carried over from an earlier one.
        std::thread alone([&] {
          CQuickSatin tracer;
          fresh.push_back(trace(tracer, bitmap, mode, stepped));
        });
        // Joining before the next thread starts keeps the results in order and lets the threads
        // add to fresh without a lock.
        alone.join();
      }
  // On one thread: one after another, and two at once, the second traced while the first
  // holds what the thread kept.
  std::thread oneThread([&] {
    // Counts through fresh with the same nesting of loops that filled it, so both must change
    // together.
    std::size_t k = 0;
    for (const Bitmap& bitmap : bitmaps)
      for (const int mode : modes)
        for (const bool stepped : {false, true}) {
          CQuickSatin tracer;
          EXPECT_EQ(trace(tracer, bitmap, mode, stepped), fresh[k]) << "one after another, " << k;
          ++k;
        }
    for (std::size_t i = 0; i + 1 < bitmaps.size(); ++i) {
      // Both tracers are alive on one thread: holder stops after its skeleton, second runs a
      // complete trace, and then holder makes its objects. Neither may disturb the other's data.
      CQuickSatin holder, second;
      SetUpMode(holder, modes[0]);
      const bool traced = holder.TraceSkeleton(bitmaps[i].bits.data(), bitmaps[i].size, seedOf(bitmaps[i]));
      // Bitmap i + 1, the second mode, in steps: for i = 0 the index is (1 * 3 + 1) * 2 + 1 = 9.
      EXPECT_EQ(trace(second, bitmaps[i + 1], modes[1], true), fresh[((i + 1) * 3 + 1) * 2 + 1]) << "two at once, " << i;
      CShapeList list;
      list.push_back(std::make_shared<SColourStitch>(PointI{0, 0}));
      if (traced) {
        holder.DeleteMaps();
        holder.CreateObjects(list, kUnset, kUnset);
      }
      // Bitmap i, the first mode, in steps. If the skeleton was not traced, the list has no lines,
      // and the result from the fresh thread must be empty too.
      EXPECT_EQ(Traced(list), fresh[(i * 3 + 0) * 2 + 1]) << "the holder, " << i;
    }
  });
  oneThread.join();
}

// CreateObjectsUnmade may hand over plain descriptions through Unmade instead of adding objects to
// the list. Rebuilt here as types, points and kinds, they must equal what CreateObjects makes from
// the same skeleton.
TEST(SatinTrace, ObjectsLeftUnmadeAreTheObjectsTheTraceMakes) {
  std::vector<Bitmap> bitmaps = {TeeStrokes(), TwoStrokes()};
  for (std::uint32_t seed = 1; seed <= 14; ++seed) bitmaps.push_back(Scribble(seed));
  const auto setUp = [](CQuickSatin& tracer, int mode, bool reduce) {
    SetUpMode(tracer, mode);
    // With reduce true the tracer keeps its own reduction setting.
    if (!reduce) tracer.SetReduceControlPoints({});
  };
  // Returns a reference to a type_info, which outlives the call, so TracedLine can keep its
  // address. Every type other than double and triple counts as a running stitch.
  const auto lineType = [](int type) -> const std::type_info& {
    if (type == KyvSoftware::CQuickSatin_Impl::eDoubleLine) return typeid(SDoubleStitch);
    if (type == KyvSoftware::CQuickSatin_Impl::eTripleLine) return typeid(STripleStitch);
    return typeid(SRunningStitch);
  };
  // Cases where neither route makes objects are skipped, so this counts the real comparisons.
  int compared = 0;
  for (std::size_t b = 0; b < bitmaps.size(); ++b) {
    const Bitmap& bitmap = bitmaps[b];
    const auto first = std::find(bitmap.bits.begin(), bitmap.bits.end(), 1);
    ASSERT_NE(first, bitmap.bits.end());
    const int at = static_cast<int>(first - bitmap.bits.begin());
    const PointI seed{at % bitmap.size.width, at / bitmap.size.width};
    std::vector<PointI> region;
    // Pixels are gathered in row order, so an index halfway or seven eighths along gives points on
    // the region at increasing depth, whatever its shape.
    for (int i = 0; i < static_cast<int>(bitmap.bits.size()); ++i)
      if (bitmap.bits[static_cast<std::size_t>(i)] != 0) region.push_back({i % bitmap.size.width, i / bitmap.size.width});
    const PointI middle = region[region.size() / 2];
    const PointI late = region[region.size() * 7 / 8];
    struct Ends {
      PointI from, to, listEnd;
    };
    // Starts and ends on the region and off it, or left to the list's last object, which
    // lies far off, on the start or beside it, where the first object snaps onto it.
    const Ends ends[] = {{middle, kUnset, {0, 0}},          {seed, late, {200, 200}},
                         {late, kUnset, late},              {kUnset, kUnset, {middle.x + 1, middle.y}},
                         {middle, seed, {middle.x + 1, middle.y + 1}}, {{-40, 90}, kUnset, {0, 0}}};
    for (int mode : {CQuickSatin::eSingleTrace, CQuickSatin::eDoubleTrace, CQuickSatin::eQuadTrace,
                     CQuickSatin::eSatinBorder}) {
      for (bool reduce : {false, true}) {
        for (const Ends& e : ends) {
          SCOPED_TRACE(testing::Message() << "bitmap " << b << " mode " << mode << " reduce " << reduce << " from "
                                          << e.from.x << "," << e.from.y << " list end " << e.listEnd.x);
          const auto start = [&] {
            CShapeList list;
            list.push_back(std::make_shared<SColourStitch>(e.listEnd));
            return list;
          };
          CShapeList made = start();
          CQuickSatin plain;
          setUp(plain, mode, reduce);
          const bool traced = plain.TraceSkeleton(bitmap.bits.data(), bitmap.size, seed);
          const bool madeAny = traced && plain.CreateObjects(made, e.from, e.to);

          CShapeList left = start();
          CQuickSatin unmade;
          setUp(unmade, mode, reduce);
          // Both tracers must agree at each stage, on the skeleton and then on whether any objects
          // came of it, before the contents are compared.
          ASSERT_EQ(unmade.TraceSkeleton(bitmap.bits.data(), bitmap.size, seed), traced);
          ASSERT_EQ(traced && unmade.CreateObjectsUnmade(left, e.from, e.to), madeAny);
          if (!madeAny) continue;
          // Starts with the lines that did reach the list and adds the unmade ones after them. One
          // of the two parts is empty, as the checks at the end show, so the order holds.
          std::vector<TracedLine> got = Traced(left);
          for (const CQuickSatin::UnmadeObject& object : unmade.Unmade()) {
            std::vector<ECurvePointType> kinds;
            // Unmade objects carry their kinds as plain ints, which need converting before they
            // can be compared.
            for (int kind : object.kinds) kinds.push_back(static_cast<ECurvePointType>(kind));
            got.push_back({&lineType(object.type), object.points, kinds});
          }
          const std::vector<TracedLine> expected = Traced(made);
          ASSERT_FALSE(expected.empty());
          EXPECT_EQ(got, expected);
          // Only line modes without reduction leave their objects unmade.
          const bool leaves = !reduce && mode != CQuickSatin::eSatinBorder;
          // A size of 1 is the colour stitch alone, so no object was added. Otherwise the list
          // must be as long as the one CreateObjects filled.
          EXPECT_EQ(left.size(), leaves ? 1u : made.size());
          EXPECT_EQ(unmade.Unmade().empty(), !leaves);
          ++compared;
        }
      }
    }
  }
  // There are 16 bitmaps, 4 modes, 2 reduction settings and 6 pairs of ends, or 768 cases. More
  // than 300 must have been compared, so the test cannot pass by skipping nearly everything.
  EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace satin_trace_test
}  // namespace SatinTraceTests
