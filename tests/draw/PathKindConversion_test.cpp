/*
 * Checks the conversions between the path kinds: which node fields the new path takes over and how
 * closely its outline follows the source. Sources are built by writing points and states straight
 * into the curve lists, and each converter returns a new path that is compared with the source it
 * leaves unchanged. Shapes are compared by sampling both outlines, so the point lists may differ.
 * Most conversions must agree to 1e-3; the two that turn a KyvBezier path into corner curves refit
 * the outline on an integer lattice and are allowed 2 units. Further tests pin down exact points
 * and states.
 */
#include "draw/PathKindConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw/Group.h"

namespace path_kind_conversion_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;
constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;
constexpr auto S = StatesBezierPoint::Smooth;
constexpr auto Y = StatesBezierPoint::Symmetric;

using CornerStates = std::vector<StatesCornerNonCorner>;

// Fills the curve directly, without AddCurve, so the states reach the converter exactly as the
// test wrote them, including ends that are not corners.
template <class Path>
void AddCornerCurve(Path& path, const std::vector<PointF>& points, const CornerStates& states) {
  auto& curve = path.GetCurves().emplace_back();
  curve.m_points = points;
  curve.m_states = states;
}

// Points come in threes, a handle, the anchor and a handle. The one count passed on is that of the
// points, so there must be at least as many states.
void AddTriples(CKyvBezierPath& path, const std::vector<PointF>& points, const std::vector<StatesBezierPoint>& states) {
  path.AddCurveWithPointTriples(points.data(), states.data(), points.size());
}

PointF Lerp(PointF a, PointF b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Repeated interpolation between the four points. For x values 0, 10, 30, 40 at t = 0.5 the steps
// give 5, 20, 35, then 12.5, 27.5, and at last 20. The caller must pass four points.
PointF CubicAt(const std::vector<PointF>& q, float t) {
  const PointF ab = Lerp(q[0], q[1], t), bc = Lerp(q[1], q[2], t), cd = Lerp(q[2], q[3], t);
  return Lerp(Lerp(ab, bc, t), Lerp(bc, cd, t), t);
}

// The drawn outline of one curve, sampled densely.
std::vector<PointF> Samples(const CPathBase& path, std::size_t index) {
  std::vector<PointF> out;
  for (const auto& [points, type] : path.BreakupCurveAtIndex(index)) {
    // Both ends of each section are included, 49 points in all, so a joint between sections
    // appears twice and forms a segment of zero length.
    for (int i = 0; i <= 48; ++i) {
      const float t = static_cast<float>(i) / 48;
      out.push_back(type == PathCurveType::Cubic ? CubicAt(points, t) : Lerp(points[0], points[1], t));
    }
  }
  return out;
}

// Projects the point on each segment and keeps the smallest distance. For the segment (0, 0) to
// (10, 0), the point (13, 4) gives t = 1.3, which is clamped to 1, and a distance of 5 to the end.
// A line of fewer than two points returns 1e30, which no tolerance here accepts.
double DistanceToPolyline(PointF p, const std::vector<PointF>& line) {
  double best = 1e30;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y, dx = line[i + 1].x - ax, dy = line[i + 1].y - ay;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero, so its start point is used instead.
    double t = len2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
  }
  return best;
}

// Largest distance from either outline to the other, curve by curve.
void ExpectSameGeometry(const CPathBase& a, const CPathBase& b, double tolerance, const std::string& what) {
  ASSERT_EQ(a.GetCurveCount(), b.GetCurveCount()) << what;
  for (std::size_t i = 0; i < a.GetCurveCount(); ++i) {
    const std::vector<PointF> sa = Samples(a, i), sb = Samples(b, i);
    // Two empty outlines would otherwise leave the worst distance at 0 and count as equal.
    ASSERT_FALSE(sa.empty()) << what << " curve " << i;
    ASSERT_FALSE(sb.empty()) << what << " curve " << i;
    double worst = 0;
    // Both directions are needed: if one outline lacked a section, all its own points would still
    // lie on the other, and only the way back shows the gap.
    for (PointF p : sa) worst = std::max(worst, DistanceToPolyline(p, sb));
    for (PointF p : sb) worst = std::max(worst, DistanceToPolyline(p, sa));
    EXPECT_LE(worst, tolerance) << what << " curve " << i;
  }
}

// Runs of two, three, five and six points between corners, an open pair and a loop.
void AddCardinalShapes(CPathBaseT<StatesCornerNonCorner>& path) {
  // The first curve has corners at 0, 4, 5 and 10 and ends on a point that is not a corner, so a
  // converter must also finish a run at the end of the list. The loop repeats its first point and
  // has corners at the seam.
  AddCornerCurve(path, {{0, 0}, {50, 40}, {100, 0}, {150, 60}, {200, 0}, {220, 50}, {260, 70}, {300, 20}, {330, 90},
                        {360, 30}, {380, 60}, {400, 0}},
                 {C, N, N, N, C, C, N, N, N, N, C, N});
  AddCornerCurve(path, {{0, 200}, {80, 260}}, {C, C});
  AddCornerCurve(path, {{0, 400}, {40, 360}, {100, 380}, {140, 440}, {90, 480}, {30, 470}, {0, 400}},
                 {C, N, N, N, N, N, C});
}

}  // namespace

TEST(PathKindConversion, NodeFieldsOfTheNewPath) {
  // takesFlags and takesParent record where the conversions differ: all but cardinal to KyvCurve
  // copy the flags, and only those whose source is not a cardinal path set the parent.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CPathBase>(CGroup& parent)> makeSource;
    std::function<std::unique_ptr<CPathBase>(const CPathBase&)> convert;
    bool takesFlags;
    bool takesParent;
  };
  // The source makers ignore the group; the loop below links each source to it. The explicit
  // return value gives the makers one common type.
  const auto cardinal = [](CGroup&) {
    auto p = MakeCardinalPath();
    AddCardinalShapes(*p);
    return std::unique_ptr<CPathBase>(std::move(p));
  };
  const auto kyvCurve = [](CGroup&) {
    auto p = MakeKyvCurvePath();
    AddCardinalShapes(*p);
    return std::unique_ptr<CPathBase>(std::move(p));
  };
  const auto bezier = [](CGroup&) {
    auto p = MakeBezierPath();
    AddCornerCurve(*p, {{0, 0}, {10, 20}, {30, 20}, {40, 0}}, {C, N, N, C});
    return std::unique_ptr<CPathBase>(std::move(p));
  };
  const auto kyvBezier = [](CGroup&) {
    auto p = MakeKyvBezierPath();
    AddTriples(*p, {{0, 0}, {0, 0}, {30, 40}, {70, 40}, {100, 0}, {100, 0}}, {H, K, H, H, K, H});
    return std::unique_ptr<CPathBase>(std::move(p));
  };
  // The casts throw if a row pairs a conversion with a source of another kind.
  const Case cases[] = {
      {"cardinal to Bezier", cardinal,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertCardinalToBezierPath(dynamic_cast<const CCardinalPath&>(s));
       },
       true, false},
      {"cardinal to KyvBezier", cardinal,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertCardinalToKyvBezierPath(dynamic_cast<const CCardinalPath&>(s));
       },
       true, false},
      {"KyvCurve to KyvBezier", kyvCurve,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertKyvCurvePathToKyvBezierPath(dynamic_cast<const CKyvCurvePath&>(s));
       },
       true, true},
      {"Bezier to KyvBezier", bezier,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertBezierPathToKyvBezierPath(dynamic_cast<const CBezierPath&>(s));
       },
       true, true},
      {"KyvBezier to cardinal", kyvBezier,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertKyvBezierPathToCardinal(dynamic_cast<const CKyvBezierPath&>(s));
       },
       true, true},
      {"KyvBezier to KyvCurve", kyvBezier,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return ConvertKyvBezierPathToKyvCurvePath(dynamic_cast<const CKyvBezierPath&>(s));
       },
       true, true},
      {"cardinal to KyvCurve", cardinal,
       [](const CPathBase& s) -> std::unique_ptr<CPathBase> {
         return MakeKyvCurveFromCardinalPath(dynamic_cast<const CCardinalPath&>(s));
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGroup parent;
    // With a moved parent, a path's full transform differs from its own matrix, which gives the
    // GetCTM check below something to detect.
    parent.SetMatrix(CMatrix3x3::MakeTranslation(5, 6));
    std::shared_ptr<CPathBase> source = c.makeSource(parent);
    parent.ChildAdd(source);
    // Name, flags, matrix, fill and line get distinctive values, so that a field the conversion
    // forgets shows up as a difference.
    source->SetMatrix(CMatrix3x3({2, 0, 10, 0, 3, 20, 0, 0, 1}));
    source->SetName(L"Outline 7");
    source->SetFlags(kNodeSelected | kNodeFlagStoredMarker);
    source->SetChangeID(9);
    source->GetFill().m_colour = 0xFF102030;
    source->GetFill().m_type = FillGradient;
    source->GetLine().m_width = 12;
    source->GetLine().m_visible = false;
    const std::size_t sourceCurves = source->GetCurveCount();

    const std::unique_ptr<CPathBase> result = c.convert(*source);
    ASSERT_NE(result, nullptr);
    // The look of the source is copied but not its identity: the new path has its own identifier,
    // and its change ID is 1 and not the source's 9.
    EXPECT_NE(result->GetUuid(), source->GetUuid());
    EXPECT_EQ(result->GetChangeID(), 1);
    EXPECT_EQ(result->GetMultiply(), nullptr);
    EXPECT_EQ(result->GetName(), L"Outline 7");
    EXPECT_EQ(result->GetMatrix(), source->GetMatrix());
    EXPECT_EQ(result->GetFill().m_colour, 0xFF102030u);
    EXPECT_EQ(result->GetFill().m_type, FillGradient);
    EXPECT_EQ(result->GetLine().m_width, 12);
    EXPECT_FALSE(result->GetLine().m_visible);
    EXPECT_EQ(result->GetFlags(), c.takesFlags ? kNodeSelected | kNodeFlagStoredMarker : 0u);
    // A result that names the parent is still not among its kids, as the count of 1 below shows,
    // so adding it is left to the caller.
    EXPECT_EQ(result->GetParent(), c.takesParent ? &parent : nullptr);
    if (c.takesParent) {
      EXPECT_EQ(result->GetCTM(), source->GetCTM());
    }
    EXPECT_TRUE(result->GetKids().empty());
    EXPECT_GT(result->GetCurveCount(), 0u);

    // The source and its parent are untouched.
    EXPECT_EQ(parent.GetKids().size(), 1u);
    EXPECT_EQ(source->GetChangeID(), 9);
    EXPECT_EQ(source->GetCurveCount(), sourceCurves);
  }
}

// An empty source gives a path without curves, not null; the results are dereferenced without a
// check.
TEST(PathKindConversion, SourcesWithoutCurvesGiveEmptyPaths) {
  CCardinalPath cardinal;
  cardinal.SetName(L"n");
  EXPECT_EQ(ConvertCardinalToBezierPath(cardinal)->GetCurveCount(), 0u);
  EXPECT_EQ(ConvertCardinalToKyvBezierPath(cardinal)->GetCurveCount(), 0u);
  EXPECT_EQ(MakeKyvCurveFromCardinalPath(cardinal)->GetName(), L"n");
  EXPECT_EQ(ConvertKyvCurvePathToKyvBezierPath(CKyvCurvePath())->GetCurveCount(), 0u);
  EXPECT_EQ(ConvertBezierPathToKyvBezierPath(CBezierPath())->GetCurveCount(), 0u);
  EXPECT_EQ(ConvertKyvBezierPathToCardinal(CKyvBezierPath())->GetCurveCount(), 0u);
  EXPECT_EQ(ConvertKyvBezierPathToKyvCurvePath(CKyvBezierPath())->GetCurveCount(), 0u);
}

TEST(PathKindConversion, GeometryIsKept) {
  CCardinalPath cardinal;
  AddCardinalShapes(cardinal);
  CKyvCurvePath kyvCurve;
  AddCardinalShapes(kyvCurve);
  // A closed smooth loop: its seam is a curve point at both ends.
  AddCornerCurve(kyvCurve, {{500, 0}, {600, 50}, {580, 150}, {480, 140}, {450, 60}, {500, 0}}, {N, N, N, N, N, N});

  // Covers a straight side, a cubic and a run with a single inner point in one curve, then two
  // cubics that share the corner (100, 200).
  CBezierPath bezier;
  AddCornerCurve(bezier, {{0, 0}, {40, 0}, {50, 30}, {90, 30}, {100, 0}, {150, 50}, {130, 90}, {160, 100}},
                 {C, C, N, N, C, N, C, C});
  AddCornerCurve(bezier, {{0, 200}, {30, 260}, {70, 260}, {100, 200}, {130, 140}, {170, 140}, {200, 200}},
                 {C, N, N, C, N, N, C});

  // The middle anchor (120, 60) has handles 40 to either side, which fits its symmetric state. In
  // the second curve the handles of (100, 300) are offset by (-40, -50) and (50, 62.5): one
  // direction line but different lengths, so that anchor is only smooth.
  CKyvBezierPath kyvBezier;
  AddTriples(kyvBezier,
             {{0, 0}, {0, 0}, {40, 60}, {80, 60}, {120, 60}, {160, 60}, {200, 20}, {200, 0}, {200, 0}},
             {H, K, H, H, Y, H, H, K, H});
  AddTriples(kyvBezier, {{0, 300}, {0, 300}, {0, 300}, {60, 250}, {100, 300}, {150, 362.5f}, {250, 300}, {250, 300},
                         {250, 300}},
             {H, K, H, H, S, H, H, K, H});

  // The sources are held by reference, so the paths above must outlive the table; the results are
  // owned by it.
  struct Case {
    const char* name;
    const CPathBase& source;
    std::unique_ptr<CPathBase> result;
    double tolerance;  // document units
  };
  Case cases[] = {
      // The same cubics, computed the same way or through the same spline.
      {"cardinal to Bezier", cardinal, ConvertCardinalToBezierPath(cardinal), 1e-3},
      {"Bezier to KyvBezier", bezier, ConvertBezierPathToKyvBezierPath(bezier), 1e-3},
      {"cardinal to KyvBezier", cardinal, ConvertCardinalToKyvBezierPath(cardinal), 1e-3},
      {"KyvCurve to KyvBezier", kyvCurve, ConvertKyvCurvePathToKyvBezierPath(kyvCurve), 1e-3},
      {"cardinal to KyvCurve", cardinal, MakeKyvCurveFromCardinalPath(cardinal), 1e-3},
      // Refitted to a pixel line on the integer lattice at a mean fitting error of 0.75.
      {"KyvBezier to cardinal", kyvBezier, ConvertKyvBezierPathToCardinal(kyvBezier), 2},
      {"KyvBezier to KyvCurve", kyvBezier, ConvertKyvBezierPathToKyvCurvePath(kyvBezier), 2},
  };
  for (const Case& c : cases) ExpectSameGeometry(c.source, *c.result, c.tolerance, c.name);
}

TEST(PathKindConversion, CardinalToBezierRuns) {
  struct Case {
    const char* name;
    std::vector<PointF> points;
    CornerStates states;
    CornerStates expected;  // output states; points checked at the run ends
  };
  const PointF a{0, 0}, b{30, 40}, c{60, 0}, d{90, 40}, e{120, 0}, f{150, 40}, g{180, 0};
  // Four points have three spans, and each becomes a cubic: 3 * 3 + 1 = 10 points, with corners
  // only at the ends.
  const CornerStates cubicRun{C, N, N, N, N, N, N, N, N, C};
  CornerStates twoRuns = cubicRun;
  // Skips the first state of the second run because the corner between the runs is shared, which
  // gives 10 + 9 = 19 states.
  twoRuns.insert(twoRuns.end(), cubicRun.begin() + 1, cubicRun.end());
  CornerStates lineThenRun{C, C};
  // The second corner ends the line and starts the run. Five points make four cubics, 13 points,
  // and the line's start brings the total to 14.
  lineThenRun.insert(lineThenRun.end(), 11, N);
  lineThenRun.push_back(C);
  // A single point yields a curve with no points, which still counts as a curve. Two points become
  // corners whatever their states were, and a run with one inner point stays a polyline, not a
  // cubic.
  const Case cases[] = {
      {"one point", {a}, {C}, {}},
      {"two points", {a, b}, {N, N}, {C, C}},
      {"corner, curve point, corner", {a, b, c}, {C, N, C}, {C, C, C}},
      {"four points, ends corners", {a, b, c, d}, {C, N, N, C}, cubicRun},
      {"two cardinal runs meeting at a corner", {a, b, c, d, e, f, g}, {C, N, N, C, N, N, C}, twoRuns},
      {"a line, then a run of five", {a, b, c, d, e, f}, {C, C, N, N, N, C}, lineThenRun},
  };
  for (const Case& k : cases) {
    CCardinalPath source;
    AddCornerCurve(source, k.points, k.states);
    const auto result = ConvertCardinalToBezierPath(source);
    ASSERT_EQ(result->GetCurveCount(), 1u) << k.name;
    const auto& curve = result->GetCurves()[0];
    EXPECT_EQ(curve.m_states.items(), k.expected) << k.name;
    ASSERT_EQ(curve.m_points.size(), k.expected.size()) << k.name;
    // The single point case has no output points, so front and back must not be called on it.
    if (k.expected.empty()) continue;
    EXPECT_EQ(curve.m_points.front(), k.points.front()) << k.name;
    EXPECT_EQ(curve.m_points.back(), k.points.back()) << k.name;
  }
  // The joint of two cardinal runs is the source corner, held once.
  CCardinalPath source;
  AddCornerCurve(source, {a, b, c, d, e, f, g}, {C, N, N, C, N, N, C});
  // The first run fills indices 0 to 9, so index 9 is its end and the start of the second run at
  // once.
  EXPECT_EQ(ConvertCardinalToBezierPath(source)->GetCurves()[0].m_points[9], d);
}

TEST(PathKindConversion, BezierToKyvBezierFollowsTheBezierBreakup) {
  // Well-formed runs: the triples of the curve's own points and corner states.
  CBezierPath wellFormed;
  const std::vector<PointF> points{{0, 0}, {40, 0}, {50, 30}, {90, 30}, {100, 0}, {120, 20}, {140, 40}, {160, 0},
                                   {180, -40}, {200, -20}, {220, 0}};
  // Corners at 0, 1, 4 and 10 give a line, one cubic and a run of two cubics; no inner point is
  // left over.
  const CornerStates states{C, C, N, N, C, N, N, N, N, N, C};
  AddCornerCurve(wellFormed, points, states);
  std::vector<int> flags;
  for (auto s : states) flags.push_back(s == C ? 1 : 0);
  // The expected triples come from the library's own helper, so this checks that the conversion
  // agrees with it. The outlines themselves are compared in GeometryIsKept.
  const auto expected = GetPointTriplesFromBezierSplitUpCurve(points.data(), flags.data(), static_cast<int>(flags.size()));
  const auto result = ConvertBezierPathToKyvBezierPath(wellFormed);
  ASSERT_EQ(result->GetCurveCount(), 1u);
  EXPECT_EQ(result->GetCurves()[0].m_points.items(), expected->first);
  EXPECT_EQ(result->GetCurves()[0].m_states.items(), expected->second);

  // One point inside a run is a polyline vertex: the run's end is kept.
  CBezierPath polyline;
  AddCornerCurve(polyline, {{0, 0}, {50, 40}, {100, 0}}, {C, N, C});
  // The ends here are not marked as corners, yet they must still end their runs: one inner point,
  // then a cubic, then a line.
  AddCornerCurve(polyline, {{0, 100}, {30, 140}, {60, 140}, {90, 100}, {120, 100}, {150, 140}, {180, 100}},
                 {N, N, C, N, N, C, N});
  ExpectSameGeometry(polyline, *ConvertBezierPathToKyvBezierPath(polyline), 1e-3, "polyline runs");
  const auto vertices = ConvertBezierPathToKyvBezierPath(polyline);
  // Each vertex becomes an anchor with both handles on it, which makes the sections between them
  // straight.
  EXPECT_EQ(vertices->GetCurves()[0].m_points.items(),
            (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}, {50, 40}, {50, 40}, {50, 40}, {100, 0}, {100, 0}, {100, 0}}));

  // Points a long run passes over after its last cubic give way to a line to its end.
  CBezierPath skipped;
  // One cubic uses the first four of the six points. Only two remain and a second cubic needs
  // three, so (50, 10) is dropped and the line goes from (40, 0) to (60, 0).
  AddCornerCurve(skipped, {{0, 0}, {10, 30}, {30, 30}, {40, 0}, {50, 10}, {60, 0}}, {C, N, N, N, N, C});
  const auto bridged = ConvertBezierPathToKyvBezierPath(skipped);
  const BrokenUpCurve sections = bridged->BreakupCurveAtIndex(0);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].first, (std::vector<PointF>{{0, 0}, {10, 30}, {30, 30}, {40, 0}}));
  EXPECT_EQ(sections[1].first, (std::vector<PointF>{{40, 0}, {40, 0}, {60, 0}, {60, 0}}));
}

TEST(PathKindConversion, KyvBezierToCornerCurveLists) {
  // One y value is 60.4, off the integer lattice, so the whole coordinates checked below can only
  // come from the fitting.
  const std::vector<PointF> points{{0, 0}, {0, 0}, {40, 60}, {80, 60}, {120, 60.4f}, {160, 60}, {200, 20}, {200, 0}, {200, 0}};
  // Runs both conversions on one source; first is the cardinal result and second the KyvCurve one.
  const auto convert = [&](const std::vector<StatesBezierPoint>& states) {
    CKyvBezierPath source;
    AddTriples(source, points, states);
    return std::make_pair(ConvertKyvBezierPathToCardinal(source), ConvertKyvBezierPathToKyvCurvePath(source));
  };
  // Looks at the first curve only, so both paths must have one. The parameters are generic so that
  // a cardinal result can be compared with a KyvCurve one.
  const auto same = [](const auto& a, const auto& b) {
    return a->GetCurves()[0].m_points.items() == b->GetCurves()[0].m_points.items() &&
           a->GetCurves()[0].m_states.items() == b->GetCurves()[0].m_states.items();
  };
  const auto corner = convert({H, K, H, H, K, H, H, K, H});
  const auto smooth = convert({H, S, H, H, S, H, H, K, H});
  ASSERT_EQ(corner.first->GetCurveCount(), 1u);
  ASSERT_EQ(smooth.first->GetCurveCount(), 1u);
  // The two results have to differ, or the equalities that follow would prove nothing about how a
  // state is read.
  EXPECT_FALSE(same(corner.first, smooth.first));
  // A stray anchor state repeats the previous anchor's kind, smooth before the first.
  EXPECT_TRUE(same(convert({H, K, H, H, static_cast<StatesBezierPoint>(0), H, H, K, H}).first, corner.first));
  EXPECT_TRUE(same(convert({H, static_cast<StatesBezierPoint>(1), H, H, S, H, H, K, H}).first, smooth.first));
  // A handle state in an anchor's place is stray as well. The first anchor then reads as smooth,
  // yet the result equals the all-corner one, so the kind of this open curve's first end makes no
  // difference here.
  EXPECT_TRUE(same(convert({H, H, H, H, K, H, H, K, H}).second, corner.second));
  EXPECT_TRUE(same(corner.first, corner.second));

  for (const auto& path : {corner.first->GetCurves()[0].m_points.items(), smooth.second->GetCurves()[0].m_points.items()})
    for (PointF p : path) {
      EXPECT_EQ(p.x, std::round(p.x));
      EXPECT_EQ(p.y, std::round(p.y));
    }

  // Sub-paths that are not whole triples with a state each are left out, without a gap.
  CKyvBezierPath mixed;
  // Four points are not a multiple of three. The only usable curve is the one added next.
  AddTriples(mixed, {{0, 0}, {0, 0}, {0, 0}, {50, 0}}, {H, K, H, H});
  AddTriples(mixed, points, {H, K, H, H, K, H, H, K, H});
  // Six points with five states cannot be made through AddTriples, which passes a single count for
  // both, so the curve is filled by hand.
  mixed.GetCurves().emplace_back().m_points = std::vector<PointF>(6);
  mixed.GetCurves().back().m_states = std::vector<StatesBezierPoint>(5, H);
  mixed.GetCurves().emplace_back();
  const float inf = std::numeric_limits<float>::infinity();
  // Whole triples with a state each, but one coordinate is infinite. The curve after it is finite
  // and is left out too, because 3e7 lies too far out.
  AddTriples(mixed, {{0, 0}, {0, 0}, {0, 0}, {inf, 0}, {1, 1}, {1, 1}}, {H, K, H, H, K, H});
  AddTriples(mixed, {{0, 0}, {0, 0}, {0, 0}, {3e7f, 0}, {3e7f, 0}, {3e7f, 0}}, {H, K, H, H, K, H});
  const auto cardinal = ConvertKyvBezierPathToCardinal(mixed);
  // The usable curve was second in the source and is now at index 0, so curve indices of source
  // and result need not match.
  ASSERT_EQ(cardinal->GetCurveCount(), 1u);
  EXPECT_TRUE(cardinal->GetCurves()[0].m_points.items() == corner.first->GetCurves()[0].m_points.items());
  EXPECT_EQ(ConvertKyvBezierPathToKyvCurvePath(mixed)->GetCurveCount(), 1u);
}

// One fitting budget for the whole path: curves that fit it alone come back exactly, but
// sixteen of them together are fitted on a lattice of two.
TEST(PathKindConversion, AWholePathSharesOneFittingBudget) {
  // A corner square of odd side at odd coordinates, 16004 pixels round.
  const auto addSquare = [](CKyvBezierPath& path, float x) {
    std::vector<PointF> points;
    std::vector<StatesBezierPoint> states;
    // Tripled points put the handles on the anchor and make the sides straight; the fifth corner
    // repeats the first to close the square.
    for (PointF corner : {PointF{x, 1}, PointF{x + 4001, 1}, PointF{x + 4001, 4002}, PointF{x, 4002}, PointF{x, 1}}) {
      points.insert(points.end(), {corner, corner, corner});
      states.insert(states.end(), {H, K, H});
    }
    AddTriples(path, points, states);
  };
  CKyvBezierPath one, sixteen;
  addSquare(one, 1);
  // The even spacing of 8002 keeps the left side of every square at an odd x, and the squares do
  // not touch. Together they are 16 * 16004 = 256064 pixels round.
  for (int k = 0; k < 16; ++k) addSquare(sixteen, 1 + 8002.0f * k);

  const auto alone = ConvertKyvBezierPathToKyvCurvePath(one);
  ASSERT_EQ(alone->GetCurveCount(), 1u);
  // The odd coordinate 1 comes back unchanged, which a lattice of two could not give.
  EXPECT_EQ(alone->GetCurves()[0].m_points.items(),
            (std::vector<PointF>{{1, 1}, {4002, 1}, {4002, 4002}, {1, 4002}, {1, 1}}));

  const auto together = ConvertKyvBezierPathToCardinal(sixteen);
  ASSERT_EQ(together->GetCurveCount(), 16u);
  for (std::size_t c = 0; c < 16; ++c) {
    const auto& points = together->GetCurves()[c].m_points.items();
    ASSERT_EQ(points.size(), 5u) << c;
    for (PointF p : points) {
      // Every coordinate is even, the mark of a step of two. The budget thus coarsens all the
      // curves, the first as well as the last.
      EXPECT_EQ(std::fmod(p.x, 2.0f), 0.0f) << c;
      EXPECT_EQ(std::fmod(p.y, 2.0f), 0.0f) << c;
    }
    // Each corner lies within the step of where it was.
    EXPECT_NEAR(points[2].x, 4002 + 8002.0f * c, 1) << c;
    EXPECT_NEAR(points[2].y, 4002, 1) << c;
  }
}

TEST(PathKindConversion, KyvCurveSeam) {
  const std::vector<PointF> loop{{0, 0}, {100, 20}, {120, 120}, {20, 100}, {0, 0}};
  struct Case {
    const char* name;
    std::vector<PointF> points;
    CornerStates states;
    bool sameHandlesAtEnds;
  };
  // Moves the last point by a thousandth, which is enough for the ends to count as apart: the
  // curve is then not treated as closed.
  std::vector<PointF> almost = loop;
  almost.back().x += 1e-3f;
  const Case cases[] = {
      {"closed, curve point ends", loop, {N, N, N, N, N}, true},
      {"closed, corner ends", loop, {C, N, N, N, C}, false},
      {"ends apart", almost, {N, N, N, N, N}, false},
  };
  for (const Case& c : cases) {
    CKyvCurvePath source;
    AddCornerCurve(source, c.points, c.states);
    const auto result = ConvertKyvCurvePathToKyvBezierPath(source);
    ASSERT_EQ(result->GetCurveCount(), 1u) << c.name;
    const auto& p = result->GetCurves()[0].m_points;
    ASSERT_EQ(p.size(), 15u) << c.name;
    // Index 0 and 2 are the handles of the first anchor, 12 and 14 those of the last. In a smooth
    // closed loop both anchors are the same point of the outline and must have the same handles.
    const bool same = p[0] == p[12] && p[2] == p[14];
    EXPECT_EQ(same, c.sameHandlesAtEnds) << c.name;

    // Away from a smooth seam the anchors are those of the cardinal conversion.
    CCardinalPath cardinal;
    AddCornerCurve(cardinal, c.points, c.states);
    const auto plain = ConvertCardinalToKyvBezierPath(cardinal);
    const auto& q = plain->GetCurves()[0].m_points;
    // Points 3 to 11 are the triples of the three inner anchors, which the seam must not affect in
    // any of the cases.
    for (std::size_t i = 3; i < 12; ++i) EXPECT_EQ(p[i], q[i]) << c.name << " point " << i;
    if (!c.sameHandlesAtEnds) {
      EXPECT_TRUE(p.items() == q.items()) << c.name;
    }
  }
  // The seam's handles are the tangent through its neighbours, mirrored about the anchor.
  CKyvCurvePath source;
  AddCornerCurve(source, loop, {N, N, N, N, N});
  const auto result = ConvertKyvCurvePathToKyvBezierPath(source);
  const auto& p = result->GetCurves()[0].m_points;
  // The seam's anchor is (0, 0), so handles mirrored about it add up to zero.
  EXPECT_NEAR(p[0].x + p[2].x, 0, 1e-4);
  EXPECT_NEAR(p[0].y + p[2].y, 0, 1e-4);
  // The cross product is zero when the handles run parallel to the line between the seam's
  // neighbours. These are points 1 and 3, because point 4 repeats point 0; the direction is (80,
  // -80).
  const float cross = (p[2].x - p[0].x) * (loop[1].y - loop[3].y) - (p[2].y - p[0].y) * (loop[1].x - loop[3].x);
  EXPECT_NEAR(cross, 0, 1e-2);
}

TEST(PathKindConversion, CardinalToKyvCurveMakesEndsCorners) {
  CCardinalPath source;
  AddCornerCurve(source, {{0, 0}, {10, 10}, {20, 0}, {30, 10}}, {N, N, C, N});
  AddCornerCurve(source, {{5, 5}}, {N});
  // An empty curve is kept in its place here, whereas the conversions from KyvBezier leave empty
  // curves out.
  source.GetCurves().emplace_back();
  source.SetFlags(kNodeSelected);
  const auto result = MakeKyvCurveFromCardinalPath(source);
  ASSERT_EQ(result->GetCurveCount(), 3u);
  EXPECT_EQ(result->GetCurves()[0].m_states.items(), (CornerStates{C, N, C, C}));
  EXPECT_EQ(result->GetCurves()[0].m_points.items(), source.GetCurves()[0].m_points.items());
  EXPECT_EQ(result->GetCurves()[1].m_states.items(), (CornerStates{C}));
  EXPECT_TRUE(result->GetCurves()[2].m_points.empty());
  EXPECT_EQ(result->GetFlags(), 0u);
  // The end states are changed in the copy only; the source still has its own.
  EXPECT_EQ(source.GetCurves()[0].m_states.items(), (CornerStates{N, N, C, N}));
}

}  // namespace path_kind_conversion_test
