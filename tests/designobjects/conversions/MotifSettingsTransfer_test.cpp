/*
 * Checks how the settings and shapes of motif fills and motif lines are handed to the helpers that
 * lay out the motifs. Each test fills in a source object, copies it into a new helper and reads
 * the values back. Contours with a Bezier form are converted to a closed curve on the way and
 * their start and end indices adjusted, while other contours go over as they are. A line is handed
 * over as a flattened path instead.
 */
#include "designobjects/motifs/MotifSettingsTransfer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "designobjects/PointPrinter.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/fillobjects/MotifFill.h"
#include "designobjects/lineobjects/MotifLine.h"

namespace motif_settings_transfer_test {

using namespace ShapeListObjects;
using MotifRun::CMotifFillHelper;
using MotifRun::CMotifRunHelper;
using MotifRun::MotifIdentifier;

namespace {

// Short names, so that a list of kinds can be read as control, anchor, control triples.
constexpr ECurvePointType C = eBezierControl;
constexpr ECurvePointType K = eBezierCorner;

// Points and kinds run in parallel, but their lengths are not compared here. Some tests leave the
// kinds empty or too short on purpose.
MyObjPtsWithCorners Line(std::vector<PointI> points, std::vector<ECurvePointType> kinds) {
  MyObjPtsWithCorners line;
  line.points = std::move(points);
  line.kinds = std::move(kinds);
  return line;
}

// A square of corner points: it has no Bezier form.
MyObjPtsWithCorners CornerSquare() {
  return Line({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
              {eCornerPoint, eCornerPoint, eCornerPoint, eCornerPoint});
}

// Three straight Bezier segments: triples of in-control, anchor, out-control.
MyObjPtsWithCorners BezierTriangle() {
  // The control points coincide with their anchors, which makes the segments straight. The anchors
  // (0, 0), (90, 0) and (0, 90) are at indices 1, 4 and 7, and the third segment runs back to the
  // first anchor.
  return Line({{0, 0}, {0, 0}, {0, 0}, {90, 0}, {90, 0}, {90, 0}, {0, 90}, {0, 90}, {0, 90}},
              {C, K, C, C, K, C, C, K, C});
}

}  // namespace

TEST(MotifSettingsTransfer, FillWithoutHolesHandsOverItsRawOutlineOnce) {
  SMotifFill fill;
  fill.GetShape()->SetOutline(CornerSquare());
  // Without a Bezier form nothing is converted, so these indices must arrive as 2 and 3.
  fill.GetShape()->startIndex = 2;
  fill.GetShape()->endIndex = 3;
  CMotifFillHelper target;
  MotifParameters::CopySettings(fill, target);
  ASSERT_EQ(target.Contours().size(), 1u);
  const CMotifFillHelper::Contour& outline = target.Contours()[0];
  EXPECT_FALSE(outline.isHole);
  EXPECT_EQ(outline.points, CornerSquare().points);
  EXPECT_EQ(outline.kinds, CornerSquare().kinds);
  EXPECT_EQ(outline.startIndex, 2);
  EXPECT_EQ(outline.endIndex, 3);
}

TEST(MotifSettingsTransfer, BezierContoursGoOverClosedWithTheIndicesOneLess) {
  SMotifFill fill;
  fill.GetShape()->SetOutline(BezierTriangle());
  // A hole of corner points beside a Bezier outline: each contour is judged by itself, so this one
  // goes over raw.
  fill.GetShape()->AddHole(
      Line({{20, 20}, {40, 20}, {20, 40}}, {eCornerPoint, eCornerPoint, eCornerPoint}));
  // The second and third anchors of the triangle. In the closed form they are found at 3 and 6.
  fill.GetShape()->startIndex = 4;
  fill.GetShape()->endIndex = 7;
  CMotifFillHelper target;
  MotifParameters::CopySettings(fill, target);
  ASSERT_EQ(target.Contours().size(), 2u);

  const CMotifFillHelper::Contour& outline = target.Contours()[0];
  // Both calls of the builder return temporaries that live only until the end of this statement.
  // The conversion has to stay in the same statement, or the curve would be left with pointers to
  // freed data.
  const auto bezier = CCurveRep(BezierTriangle().points.data(),
                                PointTypeView{nullptr, BezierTriangle().kinds.data()}, 9, true)
                          .AsClosedPolyCubicBezier();
  ASSERT_TRUE(bezier.has_value());
  EXPECT_FALSE(outline.isHole);
  EXPECT_EQ(outline.points, bezier->first);
  EXPECT_EQ(outline.kinds, bezier->second);
  EXPECT_EQ(outline.points.front(), (PointI{0, 0}));
  // The closed form repeats its start point at the end.
  EXPECT_EQ(outline.points.back(), (PointI{0, 0}));
  EXPECT_EQ(outline.startIndex, 3);
  EXPECT_EQ(outline.endIndex, 6);

  const CMotifFillHelper::Contour& hole = target.Contours()[1];
  EXPECT_TRUE(hole.isHole);
  EXPECT_EQ(hole.points, (std::vector<PointI>{{20, 20}, {40, 20}, {20, 40}}));
  // The shape's start and end belong to the outline, so a hole gets 0 for both.
  EXPECT_EQ(hole.startIndex, 0);
  EXPECT_EQ(hole.endIndex, 0);
}

TEST(MotifSettingsTransfer, FillSettingsAndBothMotifSlots) {
  SMotifFill fill;
  fill.GetShape()->SetOutline(CornerSquare());
  // Width and height differ within each slot, and the reverse and mirror flags are opposite in the
  // two slots, so a swapped field or slot shows up.
  fill.motifs[0] = {12, 70, 60, true, false};
  fill.motifs[1] = {10007, 50, 40, false, true};
  fill.usingMotif2 = false;
  fill.centreOnMotif = true;
  fill.isTripleRun = true;
  fill.angle = -30;
  fill.stitchLength = 25;
  fill.gapWidth = 5;
  fill.gapHeight = 6;
  fill.offsetWidth = 7;
  fill.offsetHeight = -8;
  CMotifFillHelper target;
  MotifParameters::CopySettings(fill, target);

  const MotifIdentifier first{true, 12, {}, {}}, second{true, 10007, {}, {}};
  EXPECT_EQ(target.GetMotif(0).id, first);
  EXPECT_EQ(target.GetMotif(0).size.width, 70);
  EXPECT_EQ(target.GetMotif(0).size.height, 60);
  EXPECT_TRUE(target.GetMotif(0).reverse);
  EXPECT_FALSE(target.GetMotif(0).mirror);
  // The second slot is set although it is not used.
  EXPECT_EQ(target.GetMotif(1).id, second);
  EXPECT_EQ(target.GetMotif(1).size.width, 50);
  EXPECT_EQ(target.GetMotif(1).size.height, 40);
  EXPECT_FALSE(target.GetMotif(1).reverse);
  EXPECT_TRUE(target.GetMotif(1).mirror);
  EXPECT_TRUE(target.TripleRun());
  EXPECT_FALSE(target.UsingMotif2());
  EXPECT_TRUE(target.CentreOnMotif());
  EXPECT_EQ(target.Gap().width, 5);
  EXPECT_EQ(target.Gap().height, 6);
  EXPECT_EQ(target.Offset().width, 7);
  EXPECT_EQ(target.Offset().height, -8);
  EXPECT_EQ(target.Angle(), -30);
  EXPECT_EQ(target.StitchLength(), 25);

  // The second copy goes into a new helper, so the flag seen there cannot be left over from the
  // first.
  fill.isTripleRun = false;
  CMotifFillHelper single;
  MotifParameters::CopySettings(fill, single);
  EXPECT_FALSE(single.TripleRun());
}

TEST(MotifSettingsTransfer, FillWithoutPointsOrKinds) {
  SMotifFill empty;
  CMotifFillHelper none;
  MotifParameters::CopySettings(empty, none);
  // A fill without an outline hands over no contour at all, yet its motif slots are still set.
  EXPECT_TRUE(none.Contours().empty());
  EXPECT_EQ(none.GetMotif(1).id, (MotifIdentifier{true, 575, {}, {}}));

  SMotifFill noKinds;
  noKinds.GetShape()->SetOutline(Line({{0, 0}, {10, 0}, {0, 10}}, {}));
  // An empty hole still becomes a contour of its own, so the holes keep their number and order.
  noKinds.GetShape()->AddHole(Line({}, {}));
  CMotifFillHelper target;
  MotifParameters::CopySettings(noKinds, target);
  ASSERT_EQ(target.Contours().size(), 2u);
  EXPECT_EQ(target.Contours()[0].points.size(), 3u);
  EXPECT_TRUE(target.Contours()[0].kinds.empty());
  EXPECT_TRUE(target.Contours()[1].points.empty());
  EXPECT_TRUE(target.Contours()[1].isHole);

  SMotifFill fewKinds;
  // Having no kinds is accepted, but one kind for three points is refused with an exception.
  fewKinds.GetShape()->SetOutline(Line({{0, 0}, {10, 0}, {0, 10}}, {eCornerPoint}));
  CMotifFillHelper refused;
  EXPECT_THROW(MotifParameters::CopySettings(fewKinds, refused), std::out_of_range);
}

TEST(MotifSettingsTransfer, LineHandsOverItsPixelPathAndSettings) {
  SMotifLine line;
  line.motifId = 10042;
  line.motifWidth = 90;
  line.motifHeight = 45;
  line.reverse = false;
  line.mirror = true;
  line.stitchLength = 33;
  line.kerning = true;
  line.minimumGap = 12;
  line.fitToLine = true;
  line.isSingleRun = false;
  const std::vector<PointI> points = {{0, 0}, {30, 20}, {60, 0}};
  const std::vector<int> kinds = {eCornerPoint, eCurvePoint, eCornerPoint};
  // The view has one place for int kinds and one for ECurvePointType kinds, and one of them is
  // filled. This line uses the first, the triangle above the second. The final false marks the
  // curve as open.
  CCurveRep curve(points.data(), PointTypeView{kinds.data(), nullptr}, points.size(), false);
  CMotifRunHelper target;
  MotifParameters::CopySettings(line, target, curve);

  EXPECT_EQ(target.Outline(), curve.Polyline(true).first);
  // The path is already flattened, so every point in it counts as a corner, whatever kind the
  // source point had.
  EXPECT_EQ(target.OutlineKinds(), std::vector<int>(target.Outline().size(), eCornerPoint));
  EXPECT_EQ(target.Motif(), (MotifIdentifier{true, 10042, {}, {}}));
  EXPECT_EQ(target.MotifSize().width, 90);
  EXPECT_EQ(target.MotifSize().height, 45);
  EXPECT_FALSE(target.Reverse());
  EXPECT_TRUE(target.Mirror());
  // Has to stop the test when it fails, because the next line reads the value.
  ASSERT_TRUE(target.RunningLength().has_value());
  EXPECT_EQ(*target.RunningLength(), 33);
  EXPECT_TRUE(target.UsingKerning());
  EXPECT_EQ(target.Spacing(), 12);
  EXPECT_TRUE(target.FitToCurve());
}

}  // namespace motif_settings_transfer_test
