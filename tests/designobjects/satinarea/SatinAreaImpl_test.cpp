#include "designobjects/satinarea/SatinAreaImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "designobjects/PointPrinter.h"
#include "designobjects/satinarea/SatinAreaTestShapes.h"

namespace satin_area_impl_test {

using namespace SatinAreaTests;

namespace {

// The 600 x 60 rectangle as the editing state's outline.
void LoadRectangle(CSatinArea_Impl& impl) {
  impl.MarkPixelLineAsOld(kRectangle.data(), IntKinds(kCorners), static_cast<int>(kRectangle.size()));
}

double Position1(const SatinAreaDirectionLine& line) { return line.segment1 + line.fraction1; }
double Position2(const SatinAreaDirectionLine& line) { return line.segment2 + line.fraction2; }

double Distance(const PointI& a, const PointI& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(CSatinAreaData, AnUnchangedOutlineKeepsItsPixelLine) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  EXPECT_EQ(impl.GetEdgePoint(1, 0.5), (PointI{300, 0}));
  const CSatinArea_Data* first = &impl.Data();
  const PointI* firstPixels = first->pixels.data();
  LoadRectangle(impl);
  EXPECT_EQ(&impl.Data(), first);
  EXPECT_EQ(impl.Data().pixels.data(), firstPixels);
  EXPECT_FALSE(impl.Data().pixelsStale);

  std::vector<int> kinds = kCorners;
  kinds[2] = 0;
  impl.MarkPixelLineAsOld(kRectangle.data(), IntKinds(kinds), static_cast<int>(kRectangle.size()));
  EXPECT_NE(&impl.Data(), first);
  EXPECT_TRUE(impl.Data().pixelsStale);
}

TEST(CSatinAreaData, AClosingCopyOfTheFirstPointIsNotAControlPoint) {
  std::vector<PointI> closed = kRectangle;
  closed.push_back(kRectangle.front());
  const std::vector<int> kinds(closed.size(), 1);
  CSatinArea_Data open;
  CSatinArea_Data withCopy;
  open.SetupFromPoints(kRectangle.data(), IntKinds(kCorners), static_cast<int>(kRectangle.size()));
  withCopy.SetupFromPoints(closed.data(), IntKinds(kinds), static_cast<int>(closed.size()));
  EXPECT_EQ(withCopy.pointCount, 8);
  EXPECT_EQ(withCopy.controlPoints, open.controlPoints);
  EXPECT_EQ(withCopy.controlPoints.size(), 9u);
  EXPECT_TRUE(withCopy.SameOutline(open));
}

TEST(CSatinAreaData, PositionsMapToOutlinePixels) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  EXPECT_EQ(impl.GetEdgePoint(0, 0.25), (PointI{50, 0}));
  const int n = static_cast<int>(impl.Data().pixels.size());
  ASSERT_GT(n, 1300);
  // Pixel i of the bottom edge is (i, 0); the control points 0 to 3 lie on it.
  EXPECT_EQ(impl.Data().controlPixelIndex.front(), 0);
  EXPECT_EQ(impl.Data().controlPixelIndex[3], 600);
  EXPECT_EQ(impl.Data().controlPixelIndex.back(), n);
  EXPECT_EQ(impl.GetEdgePoint(0, 0.25), (PointI{50, 0}));
  EXPECT_EQ(impl.GetEdgePoint(3, 0.5), (PointI{600, 30}));
  EXPECT_EQ(impl.GetEdgePoint(-1, 0.5), (PointI{0, 0}));
  EXPECT_EQ(impl.GetEdgePoint(9, 0.0), (PointI{0, 0}));
  // A fraction just below 1 on the last segment is a pixel of that segment.
  const PointI nearEnd = impl.GetEdgePoint(7, 0.9);
  EXPECT_EQ(nearEnd.x, 0);
  EXPECT_GT(nearEnd.y, 0);
  // The very end of the closed outline is where it starts.
  EXPECT_EQ(impl.GetEdgePoint(7, 1.0), impl.Data().pixels.front());
  EXPECT_EQ(impl.GetEdgePoint(8, 0.0), impl.Data().pixels.front());

  int segment = -1;
  double fraction = -1;
  impl.Data().PositionOfPixel(300, segment, fraction);
  EXPECT_EQ(segment, 1);
  EXPECT_DOUBLE_EQ(fraction, 0.5);
  impl.Data().PositionOfPixel(400, segment, fraction);
  EXPECT_EQ(segment, 2);
  EXPECT_DOUBLE_EQ(fraction, 0.0);
}

TEST(CSatinAreaData, AnOutlineOfNoFormHasNoPixels) {
  for (const int first : {-1, 6}) {
    std::vector<int> kinds = kCorners;
    kinds[0] = first;
    CSatinArea_Impl impl;
    impl.MarkPixelLineAsOld(kRectangle.data(), IntKinds(kinds), static_cast<int>(kRectangle.size()));
    SCOPED_TRACE(first);
    EXPECT_EQ(impl.GetEdgePoint(1, 0.5), (PointI{0, 0}));
    EXPECT_EQ(impl.GetEdgePoint(0, 0.0), (PointI{0, 0}));
    EXPECT_TRUE(impl.Data().pixels.empty());
    EXPECT_FALSE(impl.AddDirectionLine(PointI{300, -20}, PointI{300, 80}));
  }
}

TEST(CSatinAreaData, PositionsInsideOneTripleMapToItsAnchor) {
  // A square of four triples (control, anchor, control) with the controls on the anchors.
  const std::vector<PointI> anchors{{0, 0}, {200, 0}, {200, 200}, {0, 200}};
  std::vector<PointI> points;
  std::vector<int> kinds;
  for (const PointI& a : anchors) {
    points.insert(points.end(), {a, a, a});
    kinds.insert(kinds.end(), {2, 3, 2});
  }
  CSatinArea_Impl impl;
  impl.MarkPixelLineAsOld(points.data(), IntKinds(kinds), static_cast<int>(points.size()));
  EXPECT_EQ(impl.Data().pointCount, 12);
  EXPECT_EQ(impl.Data().controlPoints.size(), 15u);
  for (const double position : {3.0, 3.5, 4.0, 4.7, 4.99, 5.0}) {
    SCOPED_TRACE(position);
    const int segment = static_cast<int>(position);
    EXPECT_EQ(impl.GetEdgePoint(segment, position - segment), (PointI{200, 0}));
  }
  // From the out-control of one anchor to the in-control of the next the pixel moves on.
  EXPECT_EQ(impl.GetEdgePoint(5, 0.5), (PointI{200, 100}));
  const PointI between = impl.GetEdgePoint(2, 0.5);
  EXPECT_EQ(between.y, 0);
  EXPECT_GT(between.x, 80);
  EXPECT_LT(between.x, 120);
}

TEST(EdoCurve, FormsOfOutline) {
  const auto pixels = EdoCurveToPixels(kRectangle.data(), IntKinds(kCorners), 8, eEdoCurveClosed,
                                       eEdoCurvePixels);
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->front(), (PointI{0, 0}));
  EXPECT_EQ(pixels->back(), (PointI{0, 60}));
  std::vector<int> kinds = kCorners;
  kinds[0] = 6;
  EXPECT_FALSE(EdoCurveToPixels(kRectangle.data(), IntKinds(kinds), 8, eEdoCurveClosed, eEdoCurvePixels));
  EXPECT_FALSE(EdoCurveToPolyCubicBezier(kRectangle.data(), IntKinds(kinds), 8, eEdoCurveOpen));
  // Open: a closing segment back to the first point is added.
  const auto bezier = EdoCurveToPolyCubicBezier(kRectangle.data(), IntKinds(kCorners), 8, eEdoCurveOpen);
  ASSERT_TRUE(bezier.has_value());
  EXPECT_EQ(bezier->size(), 3u * 8 + 1);
  EXPECT_EQ(bezier->back().x, 0.0f);
  EXPECT_EQ(bezier->back().y, 0.0f);
}

TEST(CSatinAreaImpl, AddsLinesByPosition) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  EXPECT_TRUE(impl.AddDirectionLine(2.25, 7.5));
  ASSERT_EQ(impl.directionLines.size(), 1u);
  const SatinAreaDirectionLine& line = impl.directionLines.front();
  EXPECT_EQ(line.segment1, 2);
  EXPECT_EQ(line.segment2, 7);
  EXPECT_DOUBLE_EQ(line.fraction1, 0.25);
  EXPECT_DOUBLE_EQ(line.fraction2, 0.5);
  EXPECT_EQ(line.edgePoint1, (PointI{450, 0}));
  EXPECT_EQ(line.point1, line.edgePoint1);
  EXPECT_EQ(line.edgePoint2, (PointI{0, 30}));
  EXPECT_EQ(line.point2, line.edgePoint2);

  // Stored positions that are no numbers or beyond every segment give lines that fail
  // validation, not undefined segments.
  impl.ClearDirectionLines();
  EXPECT_TRUE(impl.AddDirectionLine(std::nan(""), 1e300));
  const SatinAreaDirectionLine& odd = impl.directionLines.front();
  EXPECT_EQ(odd.segment1, 0);
  EXPECT_EQ(odd.fraction1, 0.0);
  EXPECT_EQ(odd.segment2, 2147483647);
  EXPECT_EQ(odd.edgePoint2, (PointI{0, 0}));
  impl.AddDirectionLine(1.5, 5.5);
  EXPECT_FALSE(impl.AreDirectionLinesOK());
}

TEST(CSatinAreaImpl, SnapsDrawnLinesOntoTheOutline) {
  struct Case {
    const char* what;
    PointI p1, p2;
    PointI end1, end2;
  };
  const Case cases[] = {
      // No crossing: probed both ways from the middle.
      {"inside", {250, 20}, {250, 40}, {250, 0}, {250, 60}},
      // Two crossings: probed from between them, though the drawn middle is outside.
      {"across", {300, -20}, {300, 200}, {300, 0}, {300, 60}},
      // One crossing with the middle outside: probed from the end inside.
      {"one side", {400, 30}, {400, 200}, {400, 0}, {400, 60}},
      {"reversed", {120, 70}, {120, 10}, {120, 60}, {120, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSatinArea_Impl impl;
    LoadRectangle(impl);
    ASSERT_TRUE(impl.AddDirectionLine(c.p1, c.p2));
    ASSERT_EQ(impl.directionLines.size(), 1u);
    EXPECT_EQ(impl.directionLines[0].edgePoint1, c.end1);
    EXPECT_EQ(impl.directionLines[0].edgePoint2, c.end2);
  }
}

TEST(CSatinAreaImpl, RefusesLinesThatCannotBePlaced) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  ASSERT_TRUE(impl.AddDirectionLine(1.5, 5.5));
  // Wholly outside, and outside with its middle and both ends.
  EXPECT_FALSE(impl.AddDirectionLine(PointI{700, 10}, PointI{800, 50}));
  EXPECT_FALSE(impl.AddDirectionLine(PointI{-50, 100}, PointI{650, 100}));
  EXPECT_EQ(impl.directionLines.size(), 1u);
  impl.RemoveLastDirectionLine();
  impl.RemoveLastDirectionLine();
  EXPECT_TRUE(impl.directionLines.empty());
}

TEST(CSatinAreaImpl, MergesNeighbouringCrossings) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  std::vector<PointI> crossings;
  EXPECT_EQ(impl.GetPolygonIntersects({300, -20}, {300, 200}, crossings), 2);
  EXPECT_EQ(crossings, (std::vector<PointI>{{300, 0}, {300, 60}}));
  // Through the corner pixel both steps that meet there cross; they count once.
  EXPECT_EQ(impl.GetPolygonIntersects({-10, -10}, {10, 10}, crossings), 1);
  EXPECT_EQ(crossings, (std::vector<PointI>{{0, 0}}));
  EXPECT_EQ(impl.GetPolygonIntersects({700, 30}, {800, 30}, crossings), 0);
  EXPECT_TRUE(crossings.empty());
}

TEST(CSatinAreaImpl, TheOnlyLinesEndStopsShortOfTheOtherEnd) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  impl.AddDirectionLine(1.5, 5.5);
  ASSERT_TRUE(impl.SetOnePoint({300, 60}, 0, 0));
  const SatinAreaDirectionLine& line = impl.directionLines[0];
  EXPECT_NE(Position1(line), Position2(line));
  EXPECT_NE(line.edgePoint1, line.edgePoint2);
  EXPECT_LE(Distance(line.edgePoint1, {300, 60}), 2.0);
  EXPECT_DOUBLE_EQ(Position2(line), 5.5);
}

TEST(CSatinAreaImpl, AnEndSlidesNoFurtherThanTheNextEnd) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  for (const SatinAreaDirectionLine& line : ThreeRungs()) impl.AddDirectionLine(Position1(line), Position2(line));
  ASSERT_TRUE(impl.AreDirectionLinesOK());
  // Line 1 starts at (300, 0); line 2's end lies at (400, 0).
  ASSERT_TRUE(impl.SetOnePoint({500, 0}, 1, 0));
  const SatinAreaDirectionLine& line = impl.directionLines[1];
  EXPECT_GT(Position1(line), 1.9);
  EXPECT_LT(Position1(line), 2.0);
  EXPECT_EQ(line.edgePoint1.y, 0);
  EXPECT_GE(line.edgePoint1.x, 395);
  EXPECT_LT(line.edgePoint1.x, 400);
  EXPECT_TRUE(impl.AreDirectionLinesOK());
  // A free drag within the window lands on the first outline pixel within a whole unit
  // of the nearest distance.
  ASSERT_TRUE(impl.SetOnePoint({350, 20}, 1, 0));
  EXPECT_EQ(impl.directionLines[1].edgePoint1.y, 0);
  EXPECT_NEAR(impl.directionLines[1].edgePoint1.x, 350, 6);
}

TEST(CSatinAreaImpl, EndMovesOutsideTheListOrOfNoEndFail) {
  CSatinArea_Impl impl;
  LoadRectangle(impl);
  EXPECT_FALSE(impl.SetOnePoint({300, 0}, 0, 0));
  impl.AddDirectionLine(1.5, 5.5);
  EXPECT_FALSE(impl.SetOnePoint({300, 0}, 1, 0));
  EXPECT_FALSE(impl.SetOnePoint({300, 0}, 0, 2));
  EXPECT_DOUBLE_EQ(Position1(impl.directionLines[0]), 1.5);
}

TEST(CSatinAreaImpl, RedrawnEndsOfPointTripleOutlinesAreValidated) {
  const std::vector<PointI> anchors{{0, 0}, {600, 0}, {600, 60}, {0, 60}};
  std::vector<PointI> points;
  std::vector<int> kinds;
  for (const PointI& a : anchors) {
    points.insert(points.end(), {a, a, a});
    kinds.insert(kinds.end(), {2, 3, 2});
  }
  CSatinArea_Impl impl;
  impl.MarkPixelLineAsOld(points.data(), IntKinds(kinds), static_cast<int>(points.size()));
  ASSERT_TRUE(impl.AddDirectionLine(PointI{150, -10}, PointI{150, 70}));
  ASSERT_TRUE(impl.AddDirectionLine(PointI{450, -10}, PointI{450, 70}));
  ASSERT_TRUE(impl.AreDirectionLinesOK());
  EXPECT_EQ(impl.directionLines[1].edgePoint1, (PointI{450, 0}));
  EXPECT_EQ(impl.directionLines[1].edgePoint2, (PointI{450, 60}));
  // Moving end 1 of the second line to x = 300 keeps the ladder; the line is redrawn
  // from the point to the other end and snapped where it meets the outline.
  ASSERT_TRUE(impl.SetOnePoint({300, 0}, 1, 0));
  EXPECT_EQ(impl.directionLines[1].edgePoint1.y, 0);
  EXPECT_NEAR(impl.directionLines[1].edgePoint1.x, 300, 4);
  EXPECT_EQ(impl.directionLines[1].edgePoint2, (PointI{450, 60}));
  // Crossing the first line is refused and the line restored.
  const SatinAreaDirectionLine before = impl.directionLines[1];
  EXPECT_FALSE(impl.SetOnePoint({100, 5}, 1, 0));
  EXPECT_EQ(impl.directionLines[1].edgePoint1, before.edgePoint1);
  EXPECT_DOUBLE_EQ(Position1(impl.directionLines[1]), Position1(before));
}

TEST(CSatinAreaImpl, CopyTakesOutlineAndLines) {
  CSatinArea_Impl source;
  LoadRectangle(source);
  source.AddDirectionLine(1.5, 5.5);
  CSatinArea_Impl copy;
  copy.Copy(source);
  EXPECT_TRUE(copy.Data().pixelsStale);
  EXPECT_EQ(copy.Data().controlPoints, source.Data().controlPoints);
  ASSERT_EQ(copy.directionLines.size(), 1u);
  EXPECT_EQ(copy.GetEdgePoint(1, 0.5), (PointI{300, 0}));
  EXPECT_TRUE(copy.AreDirectionLinesOK());
}

}  // namespace satin_area_impl_test
