/*
 * Exercises in-place edits of a line held as parallel arrays of points and kinds.
 * RIR_ConvertPointsTo takes the raw arrays and changes the kind of one Bezier anchor, while
 * SetPointFn_Outline and SetPointFn_Column take the index as text and move a point, change its
 * kind or do both. The builders make either curve-form lines or Bezier lines stored as control,
 * anchor, control, so triple k covers indices 3k to 3k+2 with its anchor at 3k+1. Refused calls
 * are compared with a copy or a freshly built line, because they must leave the line as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "designobjects/base/PointSetting.h"

namespace point_setting_test {

using namespace ShapeListObjects;

namespace {

MyObjPtsWithCorners Line(std::vector<PointI> points, std::vector<ECurvePointType> kinds) {
  MyObjPtsWithCorners line;
  line.points = std::move(points);
  line.kinds = std::move(kinds);
  return line;
}

// A Bezier triple around an anchor, controls 10 to either side in x.
void AddTriple(MyObjPtsWithCorners& line, PointI anchor, ECurvePointType kind = eBezierSmooth) {
  // Points and kinds grow by three together, so the arrays stay parallel. An anchor at (100, 0) is
  // stored as (90, 0), (100, 0), (110, 0).
  line.points.insert(line.points.end(), {{anchor.x - 10, anchor.y}, anchor, {anchor.x + 10, anchor.y}});
  line.kinds.insert(line.kinds.end(), {eBezierControl, kind, eBezierControl});
}

MyObjPtsWithCorners Triples(std::vector<PointI> anchors) {
  MyObjPtsWithCorners line;
  for (const PointI& a : anchors) AddTriple(line, a);
  return line;
}

MyObjPtsWithCorners CurveLine() {
  // Five points without a Bezier kind, so index 4 is the last valid one.
  return Line({{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}},
              {eCornerPoint, eCurvePoint, eCurvePoint, eCurvePoint, eCornerPoint});
}

}  // namespace

// ---- Anchor conversion

TEST(RIR_ConvertPointsTo, CornerCollapsesTheControlsFromAnyPointOfTheTriple) {
  // Indices 3, 4 and 5 are the in-control, anchor and out-control of the middle triple. Naming
  // either control has to act on anchor 4.
  for (std::size_t index : {3u, 4u, 5u}) {
    SCOPED_TRACE(index);
    MyObjPtsWithCorners line = Triples({{0, 0}, {100, 0}, {200, 0}});
    // The in-control no longer lies opposite the out-control, which shows that a corner pulls both
    // onto the anchor whatever shape the triple had.
    line.points[3] = {70, 20};
    EXPECT_TRUE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), line.points.size(), false, index,
                                    eBezierCorner));
    EXPECT_EQ(line.points[3], (PointI{100, 0}));
    EXPECT_EQ(line.points[5], (PointI{100, 0}));
    EXPECT_EQ(line.kinds[4], eBezierCorner);
    EXPECT_EQ(line.kinds[3], eBezierControl);
  }
}

TEST(RIR_ConvertPointsTo, RefusesOtherKindsAndALoneTriple) {
  MyObjPtsWithCorners alone = Triples({{0, 0}});
  // A single triple has no other anchor to take a direction from: the closed line refuses the
  // smooth kind and the open one the symmetric kind.
  EXPECT_FALSE(RIR_ConvertPointsTo(alone.points.data(), alone.kinds.data(), 3, true, 1, eBezierSmooth));
  EXPECT_FALSE(RIR_ConvertPointsTo(alone.points.data(), alone.kinds.data(), 3, false, 1, eBezierSymmetric));
  MyObjPtsWithCorners line = Triples({{0, 0}, {100, 0}});
  const MyObjPtsWithCorners before = line;
  // Index 4 is a complete triple's anchor, so the refusal comes from the requested kind alone.
  for (ECurvePointType kind : {eCurvePoint, eCornerPoint, eBezierControl, eNoPointKind}) {
    EXPECT_FALSE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 6, false, 4, kind));
  }
  // The anchor of a triple cut short by the end of the line.
  EXPECT_FALSE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 5, false, 4, eBezierCorner));
  // One comparison covers the five refused calls before it, since they work on the same arrays.
  EXPECT_EQ(line.points, before.points);
  EXPECT_EQ(line.kinds, before.kinds);
}

TEST(RIR_ConvertPointsTo, OpenLineMirrorsTheOnlyNeighbour) {
  MyObjPtsWithCorners line = Triples({{0, 0}, {90, 0}});
  // The missing previous anchor is (90, 0) mirrored through (0, 0): controls 30 each way.
  EXPECT_TRUE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 6, false, 0, eBezierSmooth));
  // A third of the 90 between the anchors is 30, which replaces the 10 the triple was built with.
  EXPECT_EQ(line.points[0], (PointI{-30, 0}));
  EXPECT_EQ(line.points[2], (PointI{30, 0}));
  EXPECT_EQ(line.kinds[1], eBezierSmooth);
}

TEST(RIR_ConvertPointsTo, ClosedLineTakesTheNeighbourAcrossTheEnds) {
  MyObjPtsWithCorners line = Triples({{0, 0}, {90, 0}, {0, 90}});
  // Index 1 is the first anchor, so its predecessor has to be found across the start of the array,
  // at anchor 7.
  EXPECT_TRUE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 9, true, 1, eBezierSmooth));
  // Along the chord from the last anchor (0, 90) to the next (90, 0).
  EXPECT_EQ(line.points[0], (PointI{-21, 21}));
  // Both neighbours are 90 away, so the controls stand 30 from the anchor. Along this diagonal
  // that is about 21.2 in x and in y, stored as 21.
  EXPECT_EQ(line.points[2], (PointI{21, -21}));
  // The last triple's successor is the first: along the chord from (90, 0) to (0, 0),
  // both controls at the shorter third for a symmetric anchor.
  EXPECT_TRUE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 9, true, 7, eBezierSymmetric));
  EXPECT_EQ(line.kinds[7], eBezierSymmetric);
  // The previous anchor (90, 0) is about 127 away and the next (0, 0) is 90 away, giving thirds of
  // about 42 and 30. The shorter one, 30, is used on both sides, and as the chord runs towards
  // negative x the in-control lies at +30.
  EXPECT_EQ(line.points[6], (PointI{30, 90}));
  EXPECT_EQ(line.points[8], (PointI{-30, 90}));
}

TEST(RIR_ConvertPointsTo, ClosedLineWithTwoLoosePointsStaysInsideTheLine) {
  MyObjPtsWithCorners line = Triples({{0, 0}, {90, 0}});
  line.points.insert(line.points.end(), {{5, 5}, {6, 6}});
  // The second loose point carries an anchor kind but lacks its out-control, so it must not be
  // taken for the previous anchor when the search wraps round.
  line.kinds.insert(line.kinds.end(), {eBezierControl, eBezierSmooth});
  ASSERT_EQ(line.points.size(), 8u);
  EXPECT_TRUE(RIR_ConvertPointsTo(line.points.data(), line.kinds.data(), 8, true, 1, eBezierSmooth));
  // These are the same controls as in the open line of two triples, so (5, 5) and (6, 6) had no
  // influence.
  EXPECT_EQ(line.points[0], (PointI{-30, 0}));
  EXPECT_EQ(line.points[2], (PointI{30, 0}));
}

// ---- Setting points

TEST(SetPointFn_Outline, EmptyIndexMovesTheLastPoint) {
  MyObjPtsWithCorners line = CurveLine();
  const PointI to{44, 4};
  EXPECT_TRUE(SetPointFn_Outline(&line, "", &to, eNoPointKind));
  EXPECT_EQ(line.points[4], to);
  // eNoPointKind together with a point means a move that leaves the kinds alone.
  EXPECT_EQ(line.kinds, CurveLine().kinds);
}

TEST(SetPointFn_Outline, KindChangesStayWithinTheirFamily) {
  MyObjPtsWithCorners curve = CurveLine();
  // Leading dots are skipped, so the index is 3. A null point pointer asks for a change of kind
  // without a move.
  EXPECT_TRUE(SetPointFn_Outline(&curve, "..3", nullptr, eCornerPoint));
  EXPECT_EQ(curve.kinds[3], eCornerPoint);
  EXPECT_EQ(curve.points, CurveLine().points);

  MyObjPtsWithCorners bezier = Triples({{0, 0}, {100, 0}});
  // Index 3 is a control. The call succeeds, yet the control keeps its kind, because a curve-form
  // kind there would break the triple.
  EXPECT_TRUE(SetPointFn_Outline(&bezier, "..3", nullptr, eCornerPoint));
  EXPECT_EQ(bezier.kinds[3], eBezierControl);
  // The curve-form kind itself is not stored in a Bezier line; the anchor reads eBezierSmooth
  // afterwards.
  EXPECT_TRUE(SetPointFn_Outline(&bezier, ".4", nullptr, eCurvePoint));
  EXPECT_EQ(bezier.kinds[4], eBezierSmooth);
  EXPECT_TRUE(SetPointFn_Outline(&bezier, "4", nullptr, eBezierCorner));
  EXPECT_EQ(bezier.kinds[4], eBezierCorner);

  const PointI to{12, 12};
  // A Bezier kind does not fit a curve-form line, so it is dropped, but the move still happens and
  // the call counts as a success.
  EXPECT_TRUE(SetPointFn_Outline(&curve, "1", &to, eBezierSmooth));
  EXPECT_EQ(curve.kinds[1], eCurvePoint);
  EXPECT_EQ(curve.points[1], to);

  // A kind-only call that names no usable kind.
  EXPECT_FALSE(SetPointFn_Outline(&curve, "1", nullptr, eBezierControl));
  EXPECT_FALSE(SetPointFn_Outline(&curve, "1", nullptr, eNoPointKind));
  // The column function differs here: the same call with neither a point nor a kind returns true.
  EXPECT_TRUE(SetPointFn_Column(&curve, "1", nullptr, eNoPointKind));
}

TEST(SetPointFn_Outline, BadIndicesChangeNothing) {
  // The curve line ends at index 4, so "5" is just past it. "2147483648" is one above the largest
  // 32-bit signed value, and "99999999999" does not fit in 32 bits at all.
  const struct {
    const char* text;
    bool empty;
  } cases[] = {{"5", false}, {".99", false}, {"99999999999", false}, {"2147483648", false}, {"", true}, {"0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MyObjPtsWithCorners line = c.empty ? MyObjPtsWithCorners() : CurveLine();
    const MyObjPtsWithCorners before = line;
    const PointI to{1, 1};
    // Both a point and a kind are passed, so a partial write to either array would show in the
    // comparisons below.
    EXPECT_FALSE(SetPointFn_Outline(&line, c.text, &to, eCornerPoint));
    EXPECT_FALSE(SetPointFn_Column(&line, c.text, &to, eCornerPoint));
    EXPECT_EQ(line.points, before.points);
    EXPECT_EQ(line.kinds, before.kinds);
  }
  EXPECT_FALSE(SetPointFn_Outline(nullptr, "0", nullptr, eCornerPoint));
  // Digits end at the first other character.
  MyObjPtsWithCorners line = CurveLine();
  const PointI to{7, 7};
  EXPECT_TRUE(SetPointFn_Outline(&line, "2x", &to, eNoPointKind));
  EXPECT_EQ(line.points[2], to);
}

TEST(SetPointFn_Outline, MovingAControlRewritesOnlyItsTriple) {
  const MyObjPtsWithCorners before = Triples({{0, 0}, {100, 0}, {200, 0}});
  MyObjPtsWithCorners line = before;
  // Seen from the anchor (100, 0) the target is (30, 20), about 36.06 long. The in-control keeps
  // its length of 10 in the opposite direction, about (-8.32, -5.55), which rounds to (92, -6).
  const PointI to{130, 20};
  EXPECT_TRUE(SetPointFn_Outline(&line, "5", &to, eNoPointKind));
  EXPECT_EQ(line.points[5], to);
  EXPECT_EQ(line.points[4], (PointI{100, 0}));
  // A smooth anchor keeps its in-control opposite, at its own length.
  EXPECT_EQ(line.points[3], (PointI{92, -6}));
  for (std::size_t i : {0u, 1u, 2u, 6u, 7u, 8u}) EXPECT_EQ(line.points[i], before.points[i]);
  EXPECT_EQ(line.kinds, before.kinds);
}

TEST(SetPointFn_Outline, BezierPointOutsideAnyCompleteTripleIsRefused) {
  MyObjPtsWithCorners line = Triples({{0, 0}, {100, 0}});
  // The seventh point opens a third triple that has no anchor, so index 6 is inside the line but
  // belongs to no complete triple.
  line.points.push_back({300, 0});
  line.kinds.push_back(eBezierControl);
  const MyObjPtsWithCorners before = line;
  const PointI to{1, 1};
  EXPECT_FALSE(SetPointFn_Outline(&line, "6", &to, eNoPointKind));
  EXPECT_EQ(line.points, before.points);
}

TEST(SetPointFn_Outline, ShortKindsThrow) {
  MyObjPtsWithCorners line = CurveLine();
  // Index 0 still has its kind; the missing last entry alone makes the call throw, and it does so
  // before a point is written.
  line.kinds.pop_back();
  const PointI to{1, 1};
  EXPECT_THROW(SetPointFn_Outline(&line, "0", &to, eNoPointKind), std::out_of_range);
  EXPECT_EQ(line.points, CurveLine().points);
}

TEST(SetPointFn_Column, BezierPointMovesWithinItsOwnSide) {
  // Interleaved triples: 0 and 2 on side one, 1 and 3 on side two.
  const MyObjPtsWithCorners before = Triples({{0, 0}, {0, 50}, {100, 0}, {100, 50}});
  MyObjPtsWithCorners column = before;
  const PointI to{100, 10};
  // Index 7 is the anchor of triple 2, the second triple on side one. It moves by (0, 10), and its
  // controls are carried along by the same amount.
  EXPECT_TRUE(SetPointFn_Column(&column, "7", &to, eNoPointKind));
  EXPECT_EQ(column.points[6], (PointI{90, 10}));
  EXPECT_EQ(column.points[7], to);
  EXPECT_EQ(column.points[8], (PointI{110, 10}));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(column.points[i], before.points[i]);
  for (std::size_t i = 9; i < 12; ++i) EXPECT_EQ(column.points[i], before.points[i]);

  // The same point on the line as a whole also moves its triple only.
  MyObjPtsWithCorners asLine = before;
  EXPECT_TRUE(SetPointFn_Outline(&asLine, "7", &to, eNoPointKind));
  EXPECT_EQ(asLine.points, column.points);
}

TEST(SetPointFn_Column, CurveFormPointsAreSetAndMixedColumnsRefuseBezierMoves) {
  MyObjPtsWithCorners column = CurveLine();
  const PointI to{3, 3};
  EXPECT_TRUE(SetPointFn_Column(&column, "1", &to, eCornerPoint));
  EXPECT_EQ(column.points[1], to);
  EXPECT_EQ(column.kinds[1], eCornerPoint);

  MyObjPtsWithCorners mixed = CurveLine();
  // One Bezier kind among curve-form kinds leaves no whole triples to split between the sides, so
  // moving that point is refused.
  mixed.kinds[2] = eBezierControl;
  EXPECT_FALSE(SetPointFn_Column(&mixed, "2", &to, eNoPointKind));
  EXPECT_EQ(mixed.points, CurveLine().points);
}

}  // namespace point_setting_test
