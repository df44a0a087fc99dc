#include "vectors/SVGPathObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "vectors/SVGUnits.h"

namespace svg_path_object_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto H = StatesBezierPoint::Handle;
constexpr auto C = StatesBezierPoint::Corner;
constexpr auto S = StatesBezierPoint::Smooth;

// Drawing units of user units.
float U(double v) { return static_cast<float>(v * 254.0 / 96.0); }
PointF P(double x, double y) { return {U(x), U(y)}; }

PathObjSVG Path(const std::wstring& data, const wchar_t* fill = nullptr) {
  PathObjSVG path;
  if (fill != nullptr) path.style.fill = fill;
  EXPECT_TRUE(path.AssignObjSpecificAttribute(L"d", data));
  path.ApplyDefaultStyleIfNotPresent();
  return path;
}

std::vector<CCardinalPathData> Cardinal(const std::wstring& data, const wchar_t* fill = L"none") {
  bool keep = false;
  auto records = Path(data, fill).ExtractCardinalPathData(keep);
  EXPECT_FALSE(keep) << std::string(data.begin(), data.end());
  return records;
}

std::vector<CKyvBezierPathData> Bezier(const std::wstring& data, const wchar_t* fill = L"none") {
  bool keep = false;
  auto records = Path(data, fill).ExtractBezierPathData(keep);
  EXPECT_FALSE(keep) << std::string(data.begin(), data.end());
  return records;
}

void ExpectNear(PointF a, PointF b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(SVGPathData, TokensNeedNoSeparatorsBetweenNumbersAndCommands) {
  const struct {
    const wchar_t* data;
    std::vector<std::wstring> tokens;
  } cases[] = {
      {L"M10-5L.5.5", {L"M", L"10", L"-5", L"L", L".5", L".5"}},
      {L"M1.5.5", {L"M", L"1.5", L".5"}},
      {L"M1e-5 2E+3,-.5e1 6", {L"M", L"1e-5", L"2E+3", L"-.5e1", L"6"}},
      {L"\t,\n  ", {}},
      {L"m0 0zZ", {L"m", L"0", L"0", L"z", L"Z"}},
      {L"M3. 0", {L"M", L"3.", L"0"}},
      {L"M 1 2\r\fL3\r\n4", {L"M", L"1", L"2", L"L", L"3", L"4"}},
      // Each arc flag is one character, so optimisers leave out the separators.
      {L"m0 0a20 20 0 10-20 20", {L"m", L"0", L"0", L"a", L"20", L"20", L"0", L"1", L"0", L"-20", L"20"}},
      {L"m0 0a20 20 0 1040 0", {L"m", L"0", L"0", L"a", L"20", L"20", L"0", L"1", L"0", L"40", L"0"}},
      {L"M0 0A1 1 0 0,1 2 2 1 1 0 10.5.5", {L"M", L"0", L"0", L"A", L"1", L"1", L"0", L"0", L"1", L"2", L"2", L"1",
                                             L"1", L"0", L"1", L"0", L".5", L".5"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TokenizeSVGPath<SVGReaderException>(c.data), c.tokens) << std::wstring(c.data).size();
  for (const wchar_t* bad : {L"M.", L"M-", L"M+", L"M1e", L"M 1 x", L"M1e+", L"M0 0A 1 1 0 2 0 3 3", L"M 1 L 2 3",
                             // Path data begins with a move-to.
                             L"L 1 2", L"1 2", L"z", L" C 1 2 3 4 5 6"}) {
    try {
      TokenizeSVGPath<SVGReaderException>(bad);
      ADD_FAILURE() << std::wstring(bad).size();
    } catch (const SVGReaderException& e) {
      EXPECT_EQ(e.place, "TokenizeSVGPath");
      EXPECT_EQ(e.message, "Failed in read xml/svg path data");
    }
  }
  std::size_t at = 2;
  EXPECT_TRUE(TrySlurpNumber(L"L 12.5e3x", at));
  EXPECT_EQ(at, 8u);
  at = 0;
  EXPECT_FALSE(TrySlurpNumber(L"-e5", at));
  EXPECT_EQ(at, 0u);
  // Data with an error is taken up to it, and the rest is named; only "d" is taken.
  const SVGPathTokens read = ReadSVGPathTokens(L"M 1 2 L 3 ? 4");
  EXPECT_EQ(read.tokens, (std::vector<std::wstring>{L"M", L"1", L"2", L"L", L"3"}));
  EXPECT_EQ(read.errorAt, 10u);
  // Data that does not begin with a move-to draws nothing, and is named whole.
  const SVGPathTokens noMove = ReadSVGPathTokens(L"  L 1 2");
  EXPECT_TRUE(noMove.tokens.empty());
  EXPECT_EQ(noMove.errorAt, 2u);
  PathObjSVG path;
  EXPECT_TRUE(path.AssignObjSpecificAttribute(L"d", L"M 1 2"));
  EXPECT_TRUE(path.skipped.empty());
  EXPECT_TRUE(path.AssignObjSpecificAttribute(L"d", L"M 1 ?"));
  EXPECT_EQ(path.pathTokens, (std::vector<std::wstring>{L"M", L"1"}));
  EXPECT_EQ(path.skipped, (std::vector<std::wstring>{L"d: from \"?\""}));
  PathObjSVG lineFirst;
  EXPECT_TRUE(lineFirst.AssignObjSpecificAttribute(L"d", L"L5 5 10 0z"));
  EXPECT_TRUE(lineFirst.pathTokens.empty());
  EXPECT_EQ(lineFirst.skipped, (std::vector<std::wstring>{L"d: from \"L5 5 10 0z\""}));
  EXPECT_FALSE(path.AssignObjSpecificAttribute(L"D", L"M 3 4"));
  EXPECT_EQ(path.ExtractTransformedCardinalCurveData(), nullptr);
  EXPECT_EQ(path.ExtractTransformedKyvBezierCurveData(), nullptr);
}

TEST(SVGPathData, DefaultFillIsBlackOrTheGreyOfItsOpacity) {
  const struct {
    const wchar_t* opacity;
    const wchar_t* fill;
  } cases[] = {
      {L"", L"black"},         {L"0.25", L"#bfbfbf"}, {L"0.98", L"#050505"}, {L"0.5", L"#808080"},
      {L"1", L"#000000"},      {L"1.5", L"#000000"},  {L"-2", L"#ffffff"},   {L" 0.25px", L"#bfbfbf"},
  };
  for (const auto& c : cases) {
    PathObjSVG path;
    path.style.fillOpacity = c.opacity;
    path.ApplyDefaultStyleIfNotPresent();
    EXPECT_EQ(path.style.fill, c.fill) << std::wstring(c.opacity).size();
    EXPECT_EQ(path.style.stroke, L"none");
    EXPECT_EQ(path.style.strokeWidth, L"1px");
  }
  // An opacity that is no number leaves the fill black.
  PathObjSVG bad;
  bad.style.fillOpacity = L"half";
  bad.ApplyDefaultStyleIfNotPresent();
  EXPECT_EQ(bad.style.fill, L"black");
  PathObjSVG set;
  set.style.fill = L"red";
  set.style.fillOpacity = L"half";
  set.ApplyDefaultStyleIfNotPresent();
  EXPECT_EQ(set.style.fill, L"red");
}

TEST(SVGPathData, FilledOpenSubPathsAreFilledAsIfClosed) {
  // Without a line the fill is all there is: the open sub-path closed by a straight side.
  bool keep = false;
  const auto filled = Path(L"M 0 0 L 10 0 L 10 10").ExtractCardinalPathData(keep);
  EXPECT_FALSE(keep);
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].points, (std::vector<PointF>{P(0, 0), P(10, 0), P(10, 10), P(0, 0)}));
  EXPECT_EQ(filled[0].fillColour, 0xFF000000u);
  EXPECT_EQ(filled[0].lineColour, ColorTransparent);  // stroke "none"
  EXPECT_FLOAT_EQ(filled[0].lineWidth, U(1));

  // With a line the fill and the line are two parts, each of every sub-path.
  PathObjSVG stroked = Path(L"M 0 0 L 10 0 L 10 10 M 20 0 h 5 v 5 z");
  stroked.style.stroke = L"red";
  const auto parts = stroked.ExtractCardinalPathData(keep);
  EXPECT_TRUE(keep);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].points, (std::vector<PointF>{P(0, 0), P(10, 0), P(10, 10), P(0, 0)}));
  EXPECT_EQ(parts[2].points, (std::vector<PointF>{P(0, 0), P(10, 0), P(10, 10)}));
  EXPECT_EQ(parts[1].points, parts[3].points);
  const struct {
    Color line, fill;
    bool joins;
  } expected[] = {{ColorTransparent, 0xFF000000u, false}, {ColorTransparent, 0xFF000000u, true},
                  {0xFFFF0000u, ColorTransparent, false}, {0xFFFF0000u, ColorTransparent, true}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i].lineColour, expected[i].line) << i;
    EXPECT_EQ(parts[i].fillColour, expected[i].fill) << i;
    EXPECT_EQ(parts[i].joinsPrevious, expected[i].joins) << i;
  }

  bool keepBezier = false;
  PathObjSVG triples = Path(L"M 0 0 L 10 0 L 10 10");
  triples.style.stroke = L"red";
  const auto bezier = triples.ExtractBezierPathData(keepBezier);
  EXPECT_TRUE(keepBezier);
  ASSERT_EQ(bezier.size(), 2u);
  EXPECT_EQ(bezier[0].points.size(), 12u);
  EXPECT_EQ(bezier[1].points.size(), 9u);
  // Closed sub-paths in a line and a fill stay one compound path.
  keepBezier = false;
  PathObjSVG closed = Path(L"M 0 0 L 10 0 L 10 10 z M 2 1 v 2 h 2 z");
  closed.style.stroke = L"red";
  const auto compound = closed.ExtractBezierPathData(keepBezier);
  EXPECT_FALSE(keepBezier);
  ASSERT_EQ(compound.size(), 2u);
  EXPECT_EQ(compound[0].lineColour, 0xFFFF0000u);
  EXPECT_EQ(compound[0].fillColour, 0xFF000000u);
  EXPECT_FALSE(compound[0].joinsPrevious);
  EXPECT_TRUE(compound[1].joinsPrevious);
  // keepSeparate is never cleared.
  bool stays = true;
  Path(L"M 0 0 L 10 0 Z", L"none").ExtractCardinalPathData(stays);
  EXPECT_TRUE(stays);
}

TEST(SVGPathData, CornerCurveSubPaths) {
  const struct {
    const wchar_t* data;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {L"", {}},
      {L"M 10 20", {}},
      {L"M 0 0 10 0 10 10", {3}},                  // a move-to, then two line-tos
      {L"M 0 0 Q 10 10 20 0", {10}},
      {L"M 0 0 C 0 10 10 10 10 0", {19}},
      {L"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", {37}},
      {L"M 0 0 H 5 V 5 h -5 z", {5}},
      {L"M 0 0 L 1 1 z H 5", {3, 2}},               // after a close, the start point comes first
      {L"M 0 0 L 1 1 z L 5 5 Q 6 6 7 5", {3, 11}},
      {L"M 0 0 L 1 1 z C 1 1 2 2 3 0", {3, 19}},
      {L"H 5", {}},                                 // no move-to: nothing
      {L"M 0 0 L 1 1 M 5 5 L 6 6 L 7 7", {2, 3}},
      {L"M 0 0 L 1 1 M", {2}},                      // missing arguments end the walk
      {L"M 0 0 L 1 1 L 2", {2}},
      {L"M 10 L 20 30", {}},                        // a letter where a number belongs
      {L"M 0 0 L 1e39 0", {}},                      // beyond single precision
  };
  for (const auto& c : cases) {
    const auto records = Cardinal(c.data);
    std::vector<std::size_t> sizes;
    for (const auto& r : records) sizes.push_back(r.points.size());
    EXPECT_EQ(sizes, c.sizes) << std::wstring(c.data).size() << " " << c.sizes.size();
  }
  // Flags: curve samples are curve points, the ends corners; S keeps its junction a corner,
  // T turns it into a curve point.
  auto flags = Cardinal(L"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0")[0].cornerFlags;
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 3);
  EXPECT_EQ(flags[18], 1);
  flags = Cardinal(L"M 0 0 Q 10 10 20 0 T 40 0")[0].cornerFlags;
  ASSERT_EQ(flags.size(), 19u);
  EXPECT_EQ(flags[9], 0);
  EXPECT_EQ(flags[18], 1);
  const auto quadratic = Cardinal(L"M 0 0 Q 10 10 20 0")[0];
  ExpectNear(quadratic.points[9], P(20, 0));
  ExpectNear(quadratic.points[4], {static_cast<float>(U(10) * 8.0 / 9), static_cast<float>(U(10) * 40.0 / 81)});
  // The reflected control point of T: (10, 10) through (20, 0) is (30, -10).
  const auto smooth = Cardinal(L"M 0 0 Q 10 10 20 0 T 40 0")[0];
  EXPECT_LT(smooth.points[13].y, 0);
}

TEST(SVGPathData, CloseAndRelativeCommands) {
  const auto closed = Cardinal(L"M 0 0 L 10 0 Z l 0 10 l 5 0");
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0].points, (std::vector<PointF>{P(0, 0), P(10, 0), P(0, 0)}));
  EXPECT_EQ(closed[0].cornerFlags, (std::vector<int>{1, 1, 1}));
  // After Z the current point is the sub-path's start again, and the next one starts there.
  EXPECT_EQ(closed[1].points, (std::vector<PointF>{P(0, 0), P(0, 10), {U(5), U(10)}}));
  EXPECT_EQ(Cardinal(L"m 5 5 l 1 0")[0].points, (std::vector<PointF>{P(5, 5), {U(5) + U(1), U(5)}}));
  EXPECT_EQ(Cardinal(L"m 5 5 1 0")[0].points, Cardinal(L"m 5 5 l 1 0")[0].points);
  // Ends within 0.001 make the sub-path closed: one record even when filled.
  bool keep = false;
  const auto nearlyClosed = Path(L"M 0 0 L 10 0 L 10 10 L 0.0003 0").ExtractCardinalPathData(keep);
  EXPECT_FALSE(keep);
  ASSERT_EQ(nearlyClosed.size(), 1u);
  EXPECT_EQ(nearlyClosed[0].points.size(), 4u);
  EXPECT_EQ(nearlyClosed[0].fillColour, 0xFF000000u);
}

TEST(SVGPathData, NearlyClosedSubPathsAreClosedExactly) {
  // Relative steps that come back to the start only up to rounding.
  const std::wstring square = L"M10.1 10.1h70.7v70.7h-70.7v-70.7";
  for (const auto& records : {Bezier(square, nullptr)}) {
    ASSERT_EQ(records.size(), 1u);
    const std::vector<PointF>& p = records[0].points;
    EXPECT_EQ(p[p.size() - 2], p[1]);
    EXPECT_EQ(records[0].fillColour, 0xFF000000u);
  }
  bool keep = false;
  const auto cardinal = Path(square).ExtractCardinalPathData(keep);
  EXPECT_FALSE(keep);
  ASSERT_EQ(cardinal.size(), 1u);
  EXPECT_EQ(cardinal[0].points.back(), cardinal[0].points.front());
  // The same with a close: no sliver of a segment is added.
  EXPECT_EQ(Bezier(square + L"z", nullptr)[0].points.size(), 15u);
  EXPECT_EQ(Cardinal(square + L"z")[0].points.size(), 5u);
}

TEST(SVGPathData, BezierSubPathsAreTidied) {
  const auto open = Bezier(L"M 0 0 L 10 0 L 10 10");
  ASSERT_EQ(open.size(), 1u);
  const std::vector<PointF>& p = open[0].points;
  ASSERT_EQ(p.size(), 9u);
  EXPECT_EQ(p[0], P(0, 0));
  EXPECT_EQ(p[8], P(10, 10));
  const PointF corner = P(10, 0);
  EXPECT_EQ(p[3], (PointF{corner.x + (0 - corner.x) / 3, corner.y}));
  EXPECT_EQ(p[5], (PointF{corner.x, corner.y + (U(10) - corner.y) / 3}));
  EXPECT_EQ(open[0].states, (std::vector<StatesBezierPoint>{H, C, H, H, C, H, H, C, H}));

  EXPECT_EQ(Bezier(L"M 0 0 L 10 0 L 10 10 Z")[0].points.size(), 12u);
  // A close right after a move-to makes nothing, and the current point stays there.
  const auto afterClose = Bezier(L"M 5 5 Z l 10 0 l 0 10");
  ASSERT_EQ(afterClose.size(), 1u);
  EXPECT_EQ(afterClose[0].points[1], P(5, 5));
  EXPECT_EQ(afterClose[0].points[4], (PointF{U(5) + U(10), U(5)}));

  // A quadratic becomes its exact cubic; T reflects its control point.
  const auto q = Bezier(L"M 0 0 Q 10 10 20 0 T 40 0")[0];
  ASSERT_EQ(q.points.size(), 9u);
  ExpectNear(q.points[2], {2 * U(10) / 3, 2 * U(10) / 3});
  ExpectNear(q.points[3], {U(20) + 2 * (U(10) - U(20)) / 3, 2 * U(10) / 3});
  EXPECT_EQ(q.states[4], S);
  ExpectNear(q.points[5], {U(20) + 2 * (U(30) - U(20)) / 3, 2 * -U(10) / 3});

  // S reflects the previous incoming handle and marks the junction smooth.
  const auto s = Bezier(L"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0")[0];
  ASSERT_EQ(s.points.size(), 9u);
  EXPECT_EQ(s.states[4], S);
  ExpectNear(s.points[5], {2 * U(10) - U(10), 2 * 0 - U(10)});

  // A curve with no move-to is in error: nothing is drawn.
  EXPECT_TRUE(Bezier(L"C 0 10 10 10 10 0").empty());
}

TEST(SVGPathData, AHandleOnItsAnchorKeepsTheCurveAsWritten) {
  // Optimisers write a curve's first control point on its start.
  const auto curve = Bezier(L"M 0 0 L 10 0 c 0 0 0 -8 14 -8 l 0 8");
  ASSERT_EQ(curve.size(), 1u);
  const std::vector<PointF>& p = curve[0].points;
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[5], P(10, 0));
  EXPECT_EQ(p[6], P(10, -8));
  // The sides that are straight still get their handles a third of the way along.
  const PointF corner = P(10, 0);
  EXPECT_EQ(p[3], (PointF{corner.x + (0 - corner.x) / 3, corner.y}));
  const PointF top = P(24, -8);
  EXPECT_EQ(p[8], (PointF{top.x, top.y + (0 - top.y) / 3}));
}

TEST(SVGPathData, PointsMadeFromOthersFollowTheWalksRule) {
  // Handles reflected or moved along a side, quadratics as cubics, and curve samples that
  // would not fit single precision end the walk as an argument that does not fit does.
  const wchar_t* data[] = {L"M0 0H1e38", L"M0 0H1e38H-1e38", L"M-1e38 0Q1e38 0 0 0", L"M-1e38 0 T1e38 0",
                           L"M0 0C-1e38 0 1e38 0 1e38 1e38", L"M0 0 L1e38 0 L-1e38 0 L1e38 0", L"M0 0S1e38 0 -1e38 0",
                           L"M1e38 1e38 A1 1 0 0 1 -1e38 -1e38", L"M0 0 l 1e38 1e38 s 1e38 1e38 1e38 1e38"};
  for (const wchar_t* d : data) {
    for (const wchar_t* fill : {L"none", L"black"}) {
      bool keep = false;
      for (const auto& r : Path(d, fill).ExtractCardinalPathData(keep))
        for (const PointF& q : r.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << std::wstring(d).size();
      for (const auto& r : Path(d, fill).ExtractBezierPathData(keep))
        for (const PointF& q : r.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << std::wstring(d).size();
    }
  }
  // What came before stays.
  const auto before = Bezier(L"M 0 0 L 10 0 H 1e38");
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].points.size(), 6u);
  EXPECT_EQ(before[0].points[4], P(10, 0));
  EXPECT_EQ(Cardinal(L"M 0 0 L 10 0 Q 1e38 0 -1e38 0")[0].points, (std::vector<PointF>{P(0, 0), P(10, 0)}));
}

TEST(SVGPathData, ArcsInBothTargets) {
  // Half a circle of radius 50 user units.
  const auto cardinal = Cardinal(L"M 0 0 A 50 50 0 0 1 100 0");
  ASSERT_EQ(cardinal.size(), 1u);
  const auto& c = cardinal[0];
  ASSERT_GE(c.points.size(), 4u);
  EXPECT_EQ(c.cornerFlags.front(), 1);
  EXPECT_EQ(c.cornerFlags.back(), 1);
  EXPECT_NEAR(c.points.back().x, U(100), 1.0);

  // The move-to's triple is dropped: the sub-path begins with the arc's own first anchor.
  const auto bezier = Bezier(L"M 0 0 A 50 50 0 0 1 100 0");
  ASSERT_EQ(bezier.size(), 1u);
  const auto& b = bezier[0];
  ASSERT_EQ(b.points.size(), 9u);  // left, top, right
  EXPECT_EQ(b.states, (std::vector<StatesBezierPoint>{H, C, H, H, S, H, H, C, H}));
  ExpectNear(b.points[1], P(0, 0), 0.01f);
  ExpectNear(b.points[4], P(50, -50), 0.01f);
  ExpectNear(b.points[7], P(100, 0), 0.01f);

  // A zero radius is a straight line; an arc to its own start adds nothing.
  EXPECT_EQ(Cardinal(L"M 0 0 A 0 5 0 0 1 10 0")[0].points, (std::vector<PointF>{P(0, 0), P(0, 0), P(10, 0)}));
  EXPECT_EQ(Bezier(L"M 0 0 A 0 5 0 0 1 10 0")[0].points.size(), 6u);
  EXPECT_TRUE(Cardinal(L"M 3 3 A 5 5 0 0 1 3 3").empty());
  EXPECT_TRUE(Bezier(L"M 3 3 A 5 5 0 0 1 3 3").empty());
  // Rotation reads its leading integer; a flag other than 0 or 1 ends the data.
  EXPECT_EQ(Cardinal(L"M 0 0 A 50 20 30.5 0 1 100 0")[0].points, Cardinal(L"M 0 0 A 50 20 30 0 1 100 0")[0].points);
  EXPECT_EQ(Cardinal(L"M 0 0 L 5 5 A 50 20 30 0 2 100 0")[0].points, Cardinal(L"M 0 0 L 5 5")[0].points);
  // Compact flags give the same arc as separated ones.
  EXPECT_EQ(Bezier(L"M10 30 a20 20 0 1040 0")[0].points, Bezier(L"M10 30 a20 20 0 10 40 0")[0].points);
}

TEST(SVGPathData, ArcsKeepTheirTrueSweep) {
  // A tenth of a degree, and the same arc the long way round.
  for (int large : {0, 1}) {
    const std::wstring data = L"M12 2 a10 10 0 " + std::to_wstring(large) + L" 0 -.05 0";
    for (const auto& records : {Bezier(data)}) {
      ASSERT_EQ(records.size(), 1u);
      const std::vector<PointF>& p = records[0].points;
      float left = p[1].x, right = p[1].x, top = p[1].y, bottom = p[1].y;
      for (const PointF& q : p) left = std::min(left, q.x), right = std::max(right, q.x), top = std::min(top, q.y),
                                bottom = std::max(bottom, q.y);
      ExpectNear(p[1], P(12, 2));
      ExpectNear(p[p.size() - 2], P(11.95, 2));
      if (large == 0) {
        EXPECT_LT(right - left, U(0.1)) << "a sliver, not a circle";
        EXPECT_LT(bottom - top, U(0.01));
      } else {
        EXPECT_NEAR(bottom - top, U(20), U(0.2)) << "the whole circle but the sliver";
      }
    }
    const auto cardinal = Cardinal(data)[0];
    ExpectNear(cardinal.points.front(), P(12, 2));
    EXPECT_EQ(cardinal.points.back(), (PointF{U(12) + U(-.05), U(2)}));
    float top = cardinal.points[0].y, bottom = top;
    for (const PointF& q : cardinal.points) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    EXPECT_EQ(bottom - top > U(10), large == 1);
  }
}

TEST(SVGPathData, ItoaInEveryBase) {
  const struct {
    int value, base;
    const char* text;
  } cases[] = {
      {255, 16, "ff"}, {-255, 16, "-ff"}, {5, 2, "101"}, {0, 10, "0"}, {7, 1, ""}, {7, 17, ""},
      {INT_MIN, 10, "-2147483648"}, {INT_MAX, 16, "7fffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathObjSVG::itoa(c.value, c.base), c.text) << c.value << " " << c.base;
}

}  // namespace svg_path_object_test
