/*
 * Checks the contour spiral fill stage by stage and then as a whole. A shape is scanned into a
 * bitmap, its outline is walked, further pixels are appended to the same path, and sections index
 * that path as a forward and a return run. Tests of the later stages skip the scanning and build
 * path, sections and settings by hand. The section order must be in place, from SetupSectionOrder
 * or set directly, before AdjustSectionOrder or MakeStitchPoints works on it. The last two tests
 * go through MakeStitches alone and judge the finished runs.
 */
#include "designobjects/specialityfills/ContourSpiralFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "ScanLineFillShape.h"
#include "maths/ScanLineFill.h"

namespace contour_spiral_fill_test {

using KyvSoftware::CContourSpiralFill;
using KyvSoftware::CommonTypes::PointI;
using ScanLineFillTests::Rect;
using ScanLineFillTests::Shape;
using Section = CContourSpiralFill::Section;
using Runs = std::deque<std::vector<PointI>>;

namespace {

// The walk as MakeStitches runs it; outline receives the outline path.
std::vector<PointI> Walk(CContourSpiralFill& f, const Shape& shape, std::vector<PointI>& outline) {
  // This call comes first because it sets the scan lines and the bitmap size that the next one
  // reads. EXPECT is used since ASSERT can leave only a function that returns nothing.
  EXPECT_TRUE(f.GetScanLines(shape.points, shape.kinds, shape.sizes));
  KyvSoftware::Maths::CreateBitmapFromScanlines(f.scanLines, f.bitmapSize, f.bitmap);
  f.CreateSubsectionPixels();
  // The outline's pixels are the first contourSizes[0] entries, so the pixels of any hole stay out
  // of the copy.
  outline.assign(f.outlinePixels.begin(), f.outlinePixels.begin() + f.contourSizes[0]);
  // This can shorten outline to the pixels really walked, so path must be copied from it
  // afterwards.
  f.MarkPixelsForOutlinePath(outline);
  std::vector<PointI> path = outline;
  f.FindFurtherPath(path);
  return path;
}

double Distance(const PointI& a, const PointI& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// A path of four straight runs of 40 pixels: along x, down a branch, back up it and back
// along x to the start; section 0 is the outer run and section 1 the branch.
CContourSpiralFill BranchedWalk(std::vector<PointI>& path) {
  CContourSpiralFill f;
  path.clear();
  // Indices 0 to 40 run out along x, 41 to 80 down the branch, 81 to 120 back up and 121 to 160
  // home. A turning pixel is laid once, so neighbouring runs share its index: 40 ends the first
  // run and begins the branch.
  for (int i = 0; i <= 40; ++i) path.push_back({i, 0});
  for (int i = 1; i <= 40; ++i) path.push_back({40, i});
  for (int i = 39; i >= 0; --i) path.push_back({40, i});
  for (int i = 39; i >= 0; --i) path.push_back({i, 0});
  // The first four numbers are path indices: where the forward run begins and ends, then where the
  // return run begins and ends.
  f.sections = {Section{0, 40, 120, 160, 0}, Section{40, 80, 80, 120, 0}};
  f.stitchLength = 15;
  f.startPoint = {-5, 0};
  // Path and start point are relative to the origin, so the start (-5, 0) is sewn at (995, 2000).
  f.origin = {1000, 2000};
  return f;
}

}  // namespace

// Half the spacing, 10, is the radius. Each arc checked covers an eighth of the circle and the
// first begins at (10, 0); 10 / sqrt(2) is 7.07, hence (7, 7) where arc 0 ends and arc 1 begins.
// Probes go outwards from the circle by one pixel a step, on a diagonal by one in both axes, so
// the fifth of direction 1 is (11, 11).
TEST(ContourSpiralFill, ArcsAndProbesOfSpacing20) {
  CContourSpiralFill f;
  f.spacing = 20;
  f.CreateSubsectionPixels();
  f.SetupProbingPoints();
  EXPECT_EQ(f.arcs[0], (std::vector<PointI>{{10, 0}, {10, 1}, {10, 2}, {10, 3}, {9, 4}, {9, 5}, {8, 6}, {7, 7}}));
  EXPECT_EQ(f.arcs[1], (std::vector<PointI>{{7, 7}, {6, 8}, {5, 9}, {4, 9}, {3, 10}, {2, 10}, {1, 10}, {0, 10}}));
  EXPECT_EQ(f.arcs[2].front(), (PointI{0, 10}));
  EXPECT_EQ(f.arcs[2].back(), (PointI{-7, 7}));
  EXPECT_EQ(f.arcs[7].back(), (PointI{10, 0}));
  EXPECT_EQ(f.probes[0], (std::vector<PointI>{{10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}));
  EXPECT_EQ(f.probes[1][0], (PointI{7, 7}));
  EXPECT_EQ(f.probes[1][4], (PointI{11, 11}));
  EXPECT_EQ(f.probes[2][1], (PointI{0, 11}));
  EXPECT_EQ(f.probes[6][0], (PointI{0, -10}));

  // The direction 90 degrees to the left of a step; 8 for no step.
  EXPECT_EQ(CContourSpiralFill::StartingSection({0, 0}, {1, 0}), 6);
  // With y down, a step along +y has its left at +x, which is direction 0, where the probes begin
  // at (10, 0).
  EXPECT_EQ(CContourSpiralFill::StartingSection({0, 0}, {0, 1}), 0);
  EXPECT_EQ(CContourSpiralFill::StartingSection({0, 0}, {1, 1}), 7);
  EXPECT_EQ(CContourSpiralFill::StartingSection({0, 0}, {-1, -1}), 3);
  EXPECT_EQ(CContourSpiralFill::StartingSection({3, 3}, {3, 3}), 8);
}

// The origin is the top left corner less the spacing: (100 - 20, 50 - 20) = (80, 30). The width is
// 200 + 2 * 20 + 1 = 241 and the height 100 + 2 * 20 + 1 = 141. Start and end are shape points
// moved by the origin, so corner 2 at (300, 150) becomes (220, 120).
TEST(ContourSpiralFill, BitmapHasAMarginOfTheSpacing) {
  CContourSpiralFill f;
  f.spacing = 20;
  Shape shape;
  shape.Add(Rect(100, 50, 300, 150));
  f.endIndex = 2;
  ASSERT_TRUE(f.GetScanLines(shape.points, shape.kinds, shape.sizes));
  EXPECT_EQ(f.origin, (PointI{80, 30}));
  EXPECT_EQ(f.bitmapSize.width, 241);
  EXPECT_EQ(f.bitmapSize.height, 141);
  EXPECT_EQ(f.startPoint, (PointI{20, 20}));
  EXPECT_EQ(f.endPoint, (PointI{220, 120}));
  KyvSoftware::Maths::CreateBitmapFromScanlines(f.scanLines, f.bitmapSize, f.bitmap);
  EXPECT_TRUE(f.IsFree({20, 20}));
  EXPECT_FALSE(f.IsFree({19, 20}));  // outside the shape
  EXPECT_TRUE(f.IsFree({-1, 20}));   // beyond the bitmap
}

// A band 10 high leaves no room for a second turn, so the path is the outline and its reverse. The
// turning pixel at n - 1 is shared by both runs, which gives 2n - 1 pixels and makes index 2n - 2
// the start again.
TEST(ContourSpiralFill, NarrowShapeWalksTheOutlineAndBackToItsStart) {
  CContourSpiralFill f;
  f.spacing = 20;
  f.stitchLength = 15;
  Shape shape;
  shape.Add(Rect(0, 0, 200, 10));
  std::vector<PointI> outline;
  const std::vector<PointI> path = Walk(f, shape, outline);
  const int n = static_cast<int>(outline.size());
  // The outline path stops short of its own start.
  EXPECT_LT(n, f.contourSizes[0]);
  EXPECT_GT(n, f.contourSizes[0] - 25);
  ASSERT_EQ(f.sections.size(), 1u);
  EXPECT_EQ(f.sections[0], (Section{0, n - 1, n - 1, 2 * n - 2, 0}));
  ASSERT_EQ(path.size(), static_cast<std::size_t>(2 * n - 1));
  for (int i = 0; i < n; ++i) EXPECT_EQ(path[static_cast<std::size_t>(2 * n - 2 - i)], outline[static_cast<std::size_t>(i)]) << i;

  f.SetupSectionOrder();
  EXPECT_EQ(f.sectionOrder, (std::vector<int>{0, 0}));
}

// The branch shows as 1 on the way out and -1 on the way back. Section 0 has no negative, so both
// of its runs read 0.
TEST(ContourSpiralFill, SectionOrderFollowsThePath) {
  std::vector<PointI> path;
  CContourSpiralFill f = BranchedWalk(path);
  f.SetupSectionOrder();
  EXPECT_EQ(f.sectionOrder, (std::vector<int>{0, 1, -1, 0}));
  EXPECT_EQ(f.sections[0].e, 2);
  EXPECT_EQ(f.sections[1].e, 2);
}

// The end point (12, 3) is nearest to pixel 12 of the first run, which belongs to section 0. The
// outputs begin at -1, so the expected values must have been written by the call.
TEST(ContourSpiralFill, EndPointOnTheFirstRunCutsTheLastEntry) {
  std::vector<PointI> path;
  CContourSpiralFill f = BranchedWalk(path);
  f.SetupSectionOrder();
  const std::vector<PointI> outline(path.begin(), path.begin() + 41);
  f.endPoint = {12, 3};
  int endSection = -1, endPosition = -1;
  f.AdjustSectionOrder(outline, endSection, endPosition);
  EXPECT_EQ(endSection, 0);
  EXPECT_EQ(endPosition, 12);
  EXPECT_EQ(f.sectionOrder, (std::vector<int>{0, 1, -1}));
}

// The pixel nearest to the end point is number 50, beyond both 0 to 3 and 5 to 8, so no section
// holds it and no entry is cut.
TEST(ContourSpiralFill, EndPointBeyondTheRunsLeavesTheOrder) {
  CContourSpiralFill f;
  f.sections = {Section{0, 3, 5, 8, 0}};
  f.sectionOrder = {0, 0};
  std::vector<PointI> outline;
  for (int i = 0; i < 100; ++i) outline.push_back({i, 0});
  f.endPoint = {50, 0};
  int endSection = 0, endPosition = 0;
  f.AdjustSectionOrder(outline, endSection, endPosition);
  EXPECT_EQ(endSection, 0);
  EXPECT_EQ(endPosition, 0);
  EXPECT_EQ(f.sectionOrder, (std::vector<int>{0, 0}));
}

TEST(ContourSpiralFill, PointsOnFixedStepKeepCornersAndTheStep) {
  std::vector<PointI> line;
  for (int i = 0; i <= 100; ++i) line.push_back({i, 0});
  std::vector<int> corners(line.size(), 0);
  // The corner at 15 cuts the second step short, and counting begins afresh from there: 25, 35 and
  // so on to 95. The last pixel is added although just 5 remain, while the first pixel is never
  // among the points.
  corners[15] = 1;
  std::vector<PointI> out;
  std::vector<int> indices;
  CContourSpiralFill::CollectPointsOnFixedStep(line.data(), 101, corners.data(), out, 10, &indices);
  EXPECT_EQ(indices, (std::vector<int>{10, 15, 25, 35, 45, 55, 65, 75, 85, 95, 100}));
  EXPECT_EQ(out.front(), (PointI{10, 0}));

  // Diagonal steps: the stretch is shortened until it measures the step.
  std::vector<PointI> diagonal;
  // Seven diagonal pixels measure 9.9, eight 11.3. From 42 the stretch goes straight to the last
  // pixel, 50, rather than leaving a single pixel after 49.
  for (int i = 0; i <= 50; ++i) diagonal.push_back({i, i});
  CContourSpiralFill::CollectPointsOnFixedStep(diagonal.data(), 51, nullptr, out, 10, &indices);
  EXPECT_EQ(indices, (std::vector<int>{7, 14, 21, 28, 35, 42, 50}));

  // Pixels 3 apart never measure 10: the 30th try is taken as it stands.
  std::vector<PointI> sparse;
  // Three pixels measure 9 and four 12, so no stretch hits 10.
  for (int i = 0; i <= 40; ++i) sparse.push_back({3 * i, 0});
  CContourSpiralFill::CollectPointsOnFixedStep(sparse.data(), 41, nullptr, out, 10, &indices);
  ASSERT_FALSE(indices.empty());
  EXPECT_EQ(indices.front(), 4);

  // A step beyond the line gives its last pixel only; one pixel gives nothing.
  CContourSpiralFill::CollectPointsOnFixedStep(line.data(), 101, nullptr, out, 500, &indices);
  EXPECT_EQ(out, (std::vector<PointI>{{100, 0}}));
  CContourSpiralFill::CollectPointsOnFixedStep(line.data(), 1, nullptr, out, 10, nullptr);
  EXPECT_TRUE(out.empty());
}

TEST(ContourSpiralFill, StitchTypesSewTheRuns) {
  {
    std::vector<PointI> path;
    CContourSpiralFill f = BranchedWalk(path);
    f.stitchType = 1;
    f.SetupSectionOrder();
    Runs out;
    f.MakeStitchPoints(path, false, 0, 0, out);
    ASSERT_EQ(out.size(), 1u);
    const std::vector<PointI>& run = out[0];
    EXPECT_EQ(run[0], (PointI{995, 2000}));
    EXPECT_EQ(run[1], (PointI{1000, 2000}));
    // Down the branch, back up and home: the line walks back over every run.
    EXPECT_NE(std::find(run.begin(), run.end(), PointI{1040, 2040}), run.end());
    EXPECT_LE(Distance(run.back(), {1000, 2000}), 15.0);
  }
  // These types sew no return run, so the lead-in from the start point, the outer run and the
  // branch come out as three separate runs.
  for (const int type : {0, 2}) {
    SCOPED_TRACE(type);
    std::vector<PointI> path;
    CContourSpiralFill f = BranchedWalk(path);
    f.stitchType = type;
    f.SetupSectionOrder();
    Runs out;
    f.MakeStitchPoints(path, false, 0, 0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (std::vector<PointI>{{995, 2000}, {1000, 2000}}));
    // Forward runs only: along x, then down the branch.
    for (const PointI& p : out[1]) EXPECT_EQ(p.y, 2000);
    for (const PointI& p : out[2]) EXPECT_EQ(p.x, 1040);
    EXPECT_GT(out[2].back().y, 2020);
    if (type == 2) {
      // Forward, back, forward: p0, p1, p0, p1, p2, p1, p2, ...
      const std::vector<PointI>& run = out[1];
      // Each step forward adds three points after p0, so the size less one divides by three. With
      // seven points, k takes 1 and 4.
      ASSERT_GE(run.size(), 4u);
      EXPECT_EQ((run.size() - 1) % 3, 0u);
      for (std::size_t k = 1; k + 2 < run.size(); k += 3) {
        EXPECT_EQ(run[k + 1], run[k - 1]) << k;
        EXPECT_EQ(run[k + 2], run[k]) << k;
      }
    } else {
      for (std::size_t k = 1; k < out[1].size(); ++k) EXPECT_GT(Distance(out[1][k], out[1][k - 1]), 10.0) << k;
    }
  }
}

// The branch of 40 pixels is shorter than one stitch, so both of its entries, 1 and -1, leave the
// order. MakeStitchPoints changes sectionOrder itself, which is why the order is checked after the
// call.
TEST(ContourSpiralFill, ShortBranchWalkedInAndOutIsNotSewn) {
  std::vector<PointI> path;
  CContourSpiralFill f = BranchedWalk(path);
  f.stitchLength = 50;  // longer than the 40 pixels of the branch
  f.SetupSectionOrder();
  Runs out;
  f.MakeStitchPoints(path, true, 0, 0, out);
  EXPECT_EQ(f.sectionOrder, (std::vector<int>{0, 0}));
  ASSERT_EQ(out.size(), 1u);
  for (const PointI& p : out[0]) EXPECT_EQ(p.y, 2000);
}

// The added points go back along the last step and finish on the old last point, so the end
// position does not move. With a last step of just 5, nothing is added.
TEST(ContourSpiralFill, TieOffAfterTheLastPoint) {
  CContourSpiralFill f;
  f.stitchLength = 15;
  std::vector<PointI> points{{20, 0}, {0, 0}};
  f.InsertAutoTieOff(points);
  EXPECT_EQ(points, (std::vector<PointI>{{20, 0}, {0, 0}, {8, 0}, {2, 0}, {6, 0}, {0, 0}}));
  std::vector<PointI> close{{5, 0}, {0, 0}};
  f.InsertAutoTieOff(close);
  EXPECT_EQ(close.size(), 2u);
}

TEST(ContourSpiralFill, FillsASquareFromItsStartPoint) {
  Shape shape;
  shape.Add(Rect(100, 100, 300, 260));
  Runs first;
  // Two fresh objects must give identical runs, so the result may not depend on anything left from
  // an earlier fill.
  for (int round = 0; round < 2; ++round) {
    CContourSpiralFill f;
    f.spacing = 20;
    f.stitchLength = 15;
    f.stitchType = 1;
    Runs out;
    f.MakeStitches(shape.points, shape.kinds, shape.sizes, out);
    ASSERT_EQ(out.size(), 1u);
    if (round == 0) {
      first = out;
      continue;
    }
    EXPECT_EQ(out, first);
  }
  const std::vector<PointI>& run = first[0];
  ASSERT_GT(run.size(), 100u);
  EXPECT_EQ(run[0], (PointI{100, 100}));
  for (const PointI& p : run) {
    EXPECT_GE(p.x, 100);
    EXPECT_LE(p.x, 300);
    EXPECT_GE(p.y, 100);
    EXPECT_LE(p.y, 260);
  }
  // Start equal to end: the line walks back to near its start.
  EXPECT_LE(Distance(run.back(), run[1]), 20.0);
  // Every inside point lies within the spacing of the line.
  for (int y = 120; y <= 240; y += 20)
    for (int x = 120; x <= 280; x += 20) {
      double nearest = 1e9;
      // Distance is taken to the stitch points, not to the line between them. This is the stricter
      // test, as the line is never farther away than its own points.
      for (const PointI& p : run) nearest = std::min(nearest, Distance(p, {x, y}));
      EXPECT_LE(nearest, 20.0) << x << "," << y;
    }
}

TEST(ContourSpiralFill, SpacingOrStitchLengthBelowOneGivesNothing) {
  Shape shape;
  shape.Add(Rect(100, 100, 300, 260));
  for (const auto& [spacing, length] : {std::pair{0, 15}, std::pair{20, 0}, std::pair{-5, 15}}) {
    CContourSpiralFill f;
    f.spacing = spacing;
    f.stitchLength = length;
    Runs out;
    f.MakeStitches(shape.points, shape.kinds, shape.sizes, out);
    EXPECT_TRUE(out.empty()) << spacing << " " << length;
  }
  CContourSpiralFill f;
  Runs out;
  // An empty shape has no outline to walk, so the entry must give no run.
  f.MakeStitches({}, {}, {}, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace contour_spiral_fill_test
