/*
 * Exercises the records that hold a finished outline: closing a Bezier record, moving points
 * through a matrix, taking colours and width from a style, and copying a group. A Bezier record
 * holds three entries per anchor, with the anchor in the middle of its two handles, and its points
 * and states must stay the same length. Several tests start from TwoTriples, whose coordinates
 * mostly equal their index, so a moved or repeated point shows where it came from.
 */
#include "vectors/SVGPathRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vectors/SVGStyle.h"

namespace svg_path_records_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto H = StatesBezierPoint::Handle;
constexpr auto C = StatesBezierPoint::Corner;
constexpr auto S = StatesBezierPoint::Smooth;

// The anchors sit at indices 1 and 4. Passing {1, 1} as lastAnchor makes the record closed from
// the start; {4, 4} leaves it open.
CKyvBezierPathData TwoTriples(PointF lastAnchor) {
  return CKyvBezierPathData({{0, 0}, {1, 1}, {2, 2}, {3, 3}, lastAnchor, {5, 5}}, {H, C, H, H, S, H}, 0xFF000000,
                            0xFF00FF00, 2);
}

TEST(SVGPathRecords, ClosePathRepeatsTheFirstTripleOnce) {
  CKyvBezierPathData record = TwoTriples({4, 4});
  record.ClosePath();
  ASSERT_EQ(record.points.size(), 9u);
  ASSERT_EQ(record.states.size(), 9u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(record.points[6 + i].x, record.points[i].x);
    EXPECT_EQ(record.points[6 + i].y, record.points[i].y);
    EXPECT_EQ(record.states[6 + i], record.states[i]);
  }
  // The last anchor, now at index 7, equals the first, so a second call finds the record closed
  // and adds nothing.
  record.ClosePath();
  EXPECT_EQ(record.points.size(), 9u);
  EXPECT_EQ(record.states.size(), 9u);
  // The closing side is straight: the handles at its ends lie on them.
  EXPECT_EQ(record.points[5], (PointF{4, 4}));
  // The appended incoming handle was {0, 0} in the first triple. It is pulled onto its anchor {1,
  // 1}, and point 0 with it, so both ends remain the same triple.
  EXPECT_EQ(record.points[6], (PointF{1, 1}));
  EXPECT_EQ(record.points[0], (PointF{1, 1}));
  EXPECT_EQ(record.points[8], (PointF{2, 2}));
  EXPECT_EQ(record.points[3], (PointF{3, 3}));
}

// Closing needs more than one triple and compares the two end anchors exactly, without a
// tolerance.
TEST(SVGPathRecords, ClosePathLeavesClosedAndShortRecords) {
  const struct {
    CKyvBezierPathData record;
    std::size_t points;
  } cases[] = {
      {TwoTriples({1, 1}), 6},                         // anchors equal, handles differ
      {TwoTriples({1, 1.0000001f}), 9},                // differs by however little
      {TwoTriples({std::nanf(""), 1}), 9},             // NaN is never equal
      {CKyvBezierPathData({{0, 0}, {1, 1}, {2, 2}}, {H, C, H}, 0, 0, 0), 3},
      {CKyvBezierPathData({}, {}, 0, 0, 0), 0},
  };
  // Copied by value, because ClosePath changes the record and the table is const.
  for (auto c : cases) {
    c.record.ClosePath();
    EXPECT_EQ(c.record.points.size(), c.points);
    EXPECT_EQ(c.record.states.size(), c.points);
  }
}

TEST(SVGPathRecords, TransformMovesEveryPointAndScalesTheWidth) {
  CKyvBezierPathData bezier = TwoTriples({4, 4});
  bezier.ApplyMatrixTransformOnPoints(CMatrix3x3::MakeTranslation(10, -20));
  for (std::size_t i = 0; i < bezier.points.size(); ++i) {
    EXPECT_FLOAT_EQ(bezier.points[i].x, static_cast<float>(i) + 10);
    EXPECT_FLOAT_EQ(bezier.points[i].y, static_cast<float>(i) - 20);
  }
  EXPECT_FLOAT_EQ(bezier.lineWidth, 2);

  CCardinalPathData cardinal({{1, 2}}, {1}, 0xFF000000, 0, 3);
  // The entries run row by row: x = 2 * 1 + 1 = 3 and y = 8 * 2 = 16.
  cardinal.ApplyMatrixTransformOnPoints(CMatrix3x3({2, 0, 1, 0, 8, 0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(cardinal.points[0].x, 3);
  EXPECT_FLOAT_EQ(cardinal.points[0].y, 16);
  EXPECT_FLOAT_EQ(cardinal.lineWidth, 12);  // sqrt(16) x 3

  CCardinalPathData mirrored({{1, 2}}, {1}, 0, 0, 3);
  // Swapping x and y has determinant -1. The width stays 3, so the sign must be dropped before the
  // root is taken.
  mirrored.ApplyMatrixTransformOnPoints(CMatrix3x3({0, 1, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(mirrored.points[0].x, 2);
  EXPECT_FLOAT_EQ(mirrored.points[0].y, 1);
  EXPECT_FLOAT_EQ(mirrored.lineWidth, 3);
}

TEST(SVGPathRecords, ApplyStyleReadsColoursAndWidth) {
  Style style;
  style.ProcessStyleInfo(std::string("stroke:#fc0;stroke-width:2mm"), true);
  CCardinalPathData cardinal({{0, 0}}, {1}, 0, 0, 0);
  cardinal.ApplyStyle(style);
  EXPECT_EQ(cardinal.lineColour, 0xFFFFCC00u);
  EXPECT_EQ(cardinal.fillColour, 0xFF000000u);  // an empty fill reads as black
  // Lengths end up in tenths of a millimetre, so 2mm gives 20.
  EXPECT_FLOAT_EQ(cardinal.lineWidth, 20);
  style.ProcessStyleInfo(std::string("fill:none"), true);
  CKyvBezierPathData bezier = TwoTriples({4, 4});
  bezier.ApplyStyle(style);
  EXPECT_EQ(bezier.fillColour, ColorTransparent);
  EXPECT_EQ(bezier.points.size(), 6u);
}

TEST(SVGPathRecords, GroupsCopyWhole) {
  CSubGroupData group;
  group.cardinalPaths.push_back(CCardinalPathData({{0, 0}, {1, 1}}, {1, 1}, 1, 2, 3));
  group.groupID = L"g1";
  // Set against its default of false, so that a copy which missed the field would show.
  group.combineIntoOnePath = true;
  const CSubGroupData copy(group);
  ASSERT_EQ(copy.cardinalPaths.size(), 1u);
  EXPECT_EQ(copy.cardinalPaths[0].points.size(), 2u);
  EXPECT_EQ(copy.groupID, L"g1");
  EXPECT_TRUE(copy.combineIntoOnePath);
  EXPECT_FALSE(CSubGroupData().combineIntoOnePath);
}

}  // namespace

}  // namespace svg_path_records_test
