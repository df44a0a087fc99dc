/*
 * Checks the conversion of a point group, open, closed or a column, into one poly-cubic Bezier
 * path. Group owns the arrays and hands them out as an EnumData view, which SetPoints and the two
 * AsPolyCubicBezier functions read. Bezier groups are compared with the path of a CKyvBezierCurve
 * filled from the same points, curve-form groups with KyvCurveToPolyCubicBezier, and the Bezier
 * column with a path written out by hand. An absent result means the group is no line, which
 * differs from a present but empty path.
 */
#include "designobjects/base/PolyCubicBezierViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "maths/KyvCurveToPolyCubicBezier.h"

namespace poly_cubic_bezier_views_test {

using namespace ShapeListObjects;
using KyvSoftware::Maths::CKyvBezierCurve;
using KyvSoftware::Maths::EPointTripleType;

namespace {

struct Group {
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
  EnumData::Type type;

  // The view points into this group's vectors without owning them, so it has to be taken again
  // after a point or kind is added. That is why the tests call Data() afresh for each conversion.
  EnumData Data() {
    EnumData data;
    data.points = points.data();
    // A group without kinds passes null rather than a pointer to an empty array; the noKinds case
    // relies on this.
    data.curveKinds = kinds.empty() ? nullptr : kinds.data();
    data.count = static_cast<std::uint32_t>(points.size());
    data.type = type;
    return data;
  }
};

PointF F(PointI p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// Builds the reference path for curve-form points, with corners[i] telling whether path[i] is a
// corner. Results are compared exactly as floats, so the 0.6f here has to agree with what the
// tested functions use.
std::vector<PointF> Expected(const std::vector<PointI>& path, const std::vector<bool>& corners) {
  return KyvSoftware::Maths::KyvCurveToPolyCubicBezier([&](unsigned i) { return F(path[i]); },
                                                       [&](unsigned i) { return corners[i]; },
                                                       static_cast<unsigned>(path.size()), 0.6f);
}

// One triple: in-control, anchor, out-control around the anchor.
void Triple(Group& g, PointI anchor, ECurvePointType kind) {
  g.points.insert(g.points.end(), {{anchor.x - 5, anchor.y}, anchor, {anchor.x + 5, anchor.y}});
  g.kinds.insert(g.kinds.end(), {eBezierControl, kind, eBezierControl});
}

}  // namespace

TEST(PolyCubicBezierViews, SetPointsReadsTriplesWithCornerForOtherKinds) {
  Group g{{}, {}, EnumData::eOpenLine};
  // eCurvePoint is not a Bezier anchor kind, so this triple is expected to be read as a corner.
  Triple(g, {0, 0}, eCurvePoint);
  Triple(g, {50, 0}, eBezierSmooth);
  CKyvBezierCurve curve;
  SetPoints(curve, g.points.data(), g.points.size(), g.Data());
  ASSERT_EQ(curve.pointTriples.size(), 2u);
  EXPECT_EQ(curve.pointTriples[0].type, EPointTripleType::Corner);
  EXPECT_EQ(curve.pointTriples[1].type, EPointTripleType::Smooth);
  EXPECT_EQ(curve.pointTriples[1].controlIn, (PointF{45, 0}));

  CKyvBezierCurve none;
  // Five is not a multiple of three, so the curve gets no triples at all, not even the complete
  // first one.
  SetPoints(none, g.points.data(), 5, g.Data());
  EXPECT_TRUE(none.pointTriples.empty());
}

TEST(PolyCubicBezierViews, BezierLines) {
  Group g{{}, {}, EnumData::eOpenLine};
  Triple(g, {0, 0}, eBezierCorner);
  Triple(g, {60, 30}, eBezierSymmetric);
  CKyvBezierCurve curve;
  SetPoints(curve, g.points.data(), g.points.size(), g.Data());
  EXPECT_EQ(AsPolyCubicBezierF(g.Data()), curve.GetPolyCubicBezierPointsF(false, nullptr));
  // The points stay the same; the changed type alone has to add the closing part that the
  // reference gets by passing true.
  g.type = EnumData::eClosedOutline;
  EXPECT_EQ(AsPolyCubicBezierF(g.Data()), curve.GetPolyCubicBezierPointsF(true, nullptr));

  // Seven points: a curve without triples, present and empty.
  g.points.push_back({1, 1});
  g.kinds.push_back(eBezierControl);
  const auto seven = AsPolyCubicBezierF(g.Data());
  ASSERT_TRUE(seven.has_value());
  EXPECT_TRUE(seven->empty());
}

TEST(PolyCubicBezierViews, CurveFormLineAndItsIntegerForm) {
  Group g{{{0, 0}, {33, 17}, {70, -9}, {101, 40}, {150, 0}},
          {eCornerPoint, eCurvePoint, eCurvePoint, eCornerPoint, eCurvePoint},
          EnumData::eOpenLine};
  // The flags follow the kinds: indices 0 and 3 are eCornerPoint. The last point is a curve point
  // and stays unflagged although it ends the line.
  const std::vector<PointF> expected = Expected(g.points, {true, false, false, true, false});
  const auto floats = AsPolyCubicBezierF(g.Data());
  EXPECT_EQ(floats, expected);
  const auto ints = AsPolyCubicBezier(g.Data());
  ASSERT_TRUE(ints.has_value());
  ASSERT_EQ(ints->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The integer form is the float path rounded per coordinate, with halves going away from zero,
    // not truncated and not computed from scratch.
    EXPECT_EQ((*ints)[i].x, static_cast<int>(std::round(expected[i].x))) << i;
    EXPECT_EQ((*ints)[i].y, static_cast<int>(std::round(expected[i].y))) << i;
  }
}

TEST(PolyCubicBezierViews, BezierColumnIsOneClosedPathRoundIt) {
  // Triples alternate between the sides: a0, b0, a1, b1.
  Group g{{}, {}, EnumData::eStraightColumn};
  Triple(g, {0, 0}, eBezierSmooth);
  Triple(g, {0, 40}, eBezierSmooth);
  Triple(g, {100, 0}, eBezierSmooth);
  Triple(g, {100, 40}, eBezierSmooth);
  const auto path = AsPolyCubicBezier(g.Data());
  ASSERT_TRUE(path.has_value());
  // The outer controls, such as (-5, 0) before a0 and (105, 0) after a1, are not needed, because
  // each side is an open run between its two anchors.
  const PointI a0{0, 0}, a0out{5, 0}, a1in{95, 0}, a1{100, 0};
  const PointI b0{0, 40}, b0out{5, 40}, b1in{95, 40}, b1{100, 40};
  // Thirteen points are a start and four segments of three: a0 to a1, straight across to b1, back
  // to b0, and straight across to a0. Side two runs backwards, so the in-control of b1 comes
  // before the out-control of b0. The straight links repeat their end points as controls.
  EXPECT_EQ(*path, (std::vector<PointI>{a0, a0out, a1in, a1, a1, b1, b1, b1in, b0out, b0, b0, a0, a0}));

  Group uneven = g;
  Triple(uneven, {200, 0}, eBezierSmooth);  // side one has three anchors, side two two
  EXPECT_FALSE(AsPolyCubicBezier(uneven.Data()).has_value());
  // The sides match here, but with one anchor each there is no segment to run along.
  Group shortSides{{}, {}, EnumData::eStraightColumn};
  Triple(shortSides, {0, 0}, eBezierSmooth);
  Triple(shortSides, {0, 40}, eBezierSmooth);
  EXPECT_FALSE(AsPolyCubicBezier(shortSides.Data()).has_value());
}

TEST(PolyCubicBezierViews, CurveFormColumnRunsUpOneSideAndBackTheOther) {
  const PointI a0{0, 0}, b0{0, 40}, a1{100, 0}, b1{100, 40};
  Group g{{a0, b0, a1, b1}, {eCurvePoint, eCurvePoint, eCurvePoint, eCurvePoint}, EnumData::eStraightColumn};
  // The points arrive alternating between the sides, so the second side is reversed to give a0,
  // a1, b1, b0. All four are expected as corners although their kinds say eCurvePoint, since each
  // is the end of a side.
  EXPECT_EQ(AsPolyCubicBezierF(g.Data()), Expected({a0, a1, b1, b0}, {true, true, true, true}));
}

TEST(PolyCubicBezierViews, AbsentForWhatIsNoLine) {
  Group separate{{{1, 2}, {3, 4}}, {eCornerPoint, eCornerPoint}, EnumData::eSeparatePoints};
  EXPECT_FALSE(AsPolyCubicBezierF(separate.Data()).has_value());
  // A single eNoPointKind among the kinds is enough to make the whole result absent.
  Group noKind{{{1, 2}, {3, 4}}, {eNoPointKind, eCornerPoint}, EnumData::eOpenLine};
  EXPECT_FALSE(AsPolyCubicBezierF(noKind.Data()).has_value());
  Group noKinds{{{1, 2}, {3, 4}}, {}, EnumData::eOpenLine};
  EXPECT_FALSE(AsPolyCubicBezier(noKinds.Data()).has_value());
  Group empty{{}, {}, EnumData::eOpenLine};
  EXPECT_FALSE(AsPolyCubicBezier(empty.Data()).has_value());
}

}  // namespace poly_cubic_bezier_views_test
