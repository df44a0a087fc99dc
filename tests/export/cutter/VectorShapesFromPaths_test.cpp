/*
 * Runs small drawing trees through the two converters that turn a tree into pairs of a colour and
 * a vector shape, and checks what they have in common and where they part. Most tests loop over
 * kVariants, so one set of expectations holds for both converters. The trees are built by
 * PointPath, which passes points with corner flags, and by BezierPolygon, which passes anchors as
 * point triples. The results are judged by their outlines, their optional curveData and their
 * render parameters. Near compares flattened points with a tolerance, while transformed or copied
 * control points are compared exactly.
 */
#include "export/cutter/VectorShapesFromPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PolyBezierFlattening.h"

namespace vector_shapes_from_paths_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Graphics::ARGB;

namespace {

using ExportTesting::Points;
using ExportTesting::Square;

// kinds: 1 corner, 0 curve point; empty means all corners.
template <class Path>
std::shared_ptr<Path> PointPath(const std::vector<Points>& curves, const std::vector<std::vector<int>>& kinds = {}) {
  // Each curve in the list becomes one sub-path of the same path. The flags are handed over as a
  // bare pointer with the curve's length, so a given kinds entry must be at least as long as its
  // curve.
  auto path = std::make_shared<Path>();
  for (std::size_t i = 0; i < curves.size(); ++i) {
    // The list of kinds may be shorter than the list of curves; a curve without an entry gets a 1
    // for each of its points.
    const std::vector<int> k = i < kinds.size() ? kinds[i] : std::vector<int>(curves[i].size(), 1);
    path->AddCurve(curves[i].data(), k.data(), curves[i].size());
  }
  return path;
}

// One triple per anchor with the handles on it: a polygon of corner anchors.
std::shared_ptr<CKyvBezierPath> BezierPolygon(const std::vector<Points>& anchorRuns) {
  // The length passed on counts points, not anchors: three anchors become nine points and nine
  // states. With both handles lying on the anchor the segments are straight, so the expected
  // outlines can be read off the anchors.
  auto path = std::make_shared<CKyvBezierPath>();
  for (const Points& anchors : anchorRuns) {
    Points triples;
    std::vector<StatesBezierPoint> states;
    for (const PointF& a : anchors) {
      triples.insert(triples.end(), {a, a, a});
      states.insert(states.end(), {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle});
    }
    path->AddCurveWithPointTriples(triples.data(), states.data(), triples.size());
  }
  return path;
}

// The tolerance applies to each axis by itself, not to the distance. A coordinate that is not a
// number fails the comparison.
bool Near(const PointF& a, const PointF& b, float tolerance = 1e-3f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The smallest rectangle around an outline: left, top, right, bottom.
std::vector<float> Box(const Points& outline) {
  // Starts from the first point, so the outline must not be empty. A flat line is fine: (200, 0)
  // to (300, 0) gives 200, 0, 300, 0.
  std::vector<float> box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
  for (const PointF& p : outline) {
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
  }
  return box;
}

using Convert = std::vector<ColourAndShape> (*)(const CNode&, bool);
// Pairs a converter with the label that SCOPED_TRACE prints, so that a failure inside a loop shows
// which of the two broke. Both converters must keep the signature of Convert to fit in the table.
struct Variant {
  const char* name;
  Convert convert;
};
const Variant kVariants[] = {{"cutter export", &getColoursAndShapesFromRoot},
                             {"cutting-machine file", &getShapesFromRoot}};

}  // namespace

TEST(VectorShapesFromPaths, EmptyTreesAndPathsWithoutSubPathsGiveNothing) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    CRoot empty;
    EXPECT_TRUE(v.convert(empty, true).empty());

    // A group inside a group has children to walk but no path in it, so nesting alone must not
    // produce a pair.
    CRoot groupsOnly;
    auto group = std::make_shared<CGroup>();
    group->ChildAdd(std::make_shared<CGroup>());
    groupsOnly.ChildAdd(group);
    EXPECT_TRUE(v.convert(groupsOnly, true).empty());

    // The Bezier path matters most here: with an open sub-path it still yields a pair without
    // outlines, as the next test shows, but with no sub-path at all it yields nothing.
    CRoot bare;
    bare.ChildAdd(std::make_shared<CCardinalPath>());
    bare.ChildAdd(std::make_shared<CKyvCurvePath>());
    bare.ChildAdd(std::make_shared<CKyvBezierPath>());
    for (const bool includeOpen : {false, true}) EXPECT_TRUE(v.convert(bare, includeOpen).empty());
  }
}

TEST(VectorShapesFromPaths, OpenSubPathsAreAdmittedOnlyOnRequest) {
  // The first and last points differ, which is what makes the sub-path open.
  const Points open{{0, 0}, {100, 0}, {100, 50}};
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    CRoot root;
    root.ChildAdd(PointPath<CCardinalPath>({open}));
    root.ChildAdd(PointPath<CKyvCurvePath>({open}));
    root.ChildAdd(BezierPolygon({open}));

    // Only the Bezier path keeps a pair, without outlines, so that its colour still counts.
    const auto closedOnly = v.convert(root, false);
    ASSERT_EQ(closedOnly.size(), 1u);
    EXPECT_TRUE(closedOnly[0].second.outlines.empty());
    EXPECT_FALSE(closedOnly[0].second.curveData);

    const auto all = v.convert(root, true);
    // The pairs follow the order in which the children were added, so indices 0, 1 and 2 are the
    // cardinal, the curve and the Bezier path.
    ASSERT_EQ(all.size(), 3u);
    for (const auto& [colour, shape] : all) {
      // No colour is set on these paths, so the value comes from the defaults of a new path.
      EXPECT_EQ(colour, 0xFF0000FFu);
      ASSERT_EQ(shape.outlines.size(), 1u);
      EXPECT_TRUE(Near(shape.outlines[0].front(), {0, 0}));
      EXPECT_TRUE(Near(shape.outlines[0].back(), {100, 50}));
      // An open path has no area to fill, whatever its fill says.
      ASSERT_TRUE(shape.renderParameters);
      EXPECT_FALSE(shape.renderParameters->hasFill);
      EXPECT_TRUE(shape.renderParameters->hasStroke);
    }
    // The two point-based paths carry their control points along in curveData; the Bezier path has
    // outlines alone.
    EXPECT_TRUE(all[0].second.curveData && all[1].second.curveData);
    EXPECT_FALSE(all[2].second.curveData);
  }
}

TEST(VectorShapesFromPaths, OneClosedAndOneOpenSubPath) {
  const Points closed = Square(0, 0, 100, 100);
  const Points open{{200, 0}, {300, 0}};
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    CRoot root;
    // The open line is added before the square so that the order of outlines can be told: the
    // square is the last outline with or without the line.
    root.ChildAdd(PointPath<CKyvCurvePath>({open, closed}));
    root.ChildAdd(BezierPolygon({open, closed}));
    for (const bool includeOpen : {false, true}) {
      const auto pairs = v.convert(root, includeOpen);
      ASSERT_EQ(pairs.size(), 2u);
      for (const auto& [colour, shape] : pairs) {
        ASSERT_EQ(shape.outlines.size(), includeOpen ? 2u : 1u);
        // In sub-path order: the open one first when admitted.
        EXPECT_EQ(Box(shape.outlines.back()), (std::vector<float>{0, 0, 100, 100}));
        if (includeOpen) {
          EXPECT_EQ(Box(shape.outlines.front()), (std::vector<float>{200, 0, 300, 0}));
        }
        // One closed sub-path is enough for the whole path to count as filled, even with an open
        // one beside it.
        EXPECT_TRUE(shape.renderParameters->hasFill);
      }
      ASSERT_TRUE(pairs[0].second.curveData);
      // curveData runs parallel to the outlines, so a sub-path that is left out must be missing
      // from both. Without a matrix on the path the points come back exactly as they went in.
      EXPECT_EQ(pairs[0].second.curveData->size(), pairs[0].second.outlines.size());
      EXPECT_EQ(pairs[0].second.curveData->back().first, closed);
    }
  }
}

TEST(VectorShapesFromPaths, EndsATinyBitApartMakeAnOpenSubPath) {
  Points almost = Square(0, 0, 100, 100);
  // The smallest float above zero, so the closing point misses the start by the least amount
  // possible. This pins that closedness is decided by exact equality; any tolerance would make the
  // sub-path closed.
  almost.back().x = std::nextafter(0.0f, 1.0f);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    CRoot root;
    root.ChildAdd(PointPath<CCardinalPath>({almost}));
    EXPECT_TRUE(v.convert(root, false).empty());
    const auto pairs = v.convert(root, true);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_FALSE(pairs[0].second.renderParameters->hasFill);
  }
}

TEST(VectorShapesFromPaths, ColourAndRenderParameters) {
  // The first four fields are set on the path and the last three are expected back. The colour is
  // the fill's if there is one, else the visible line's, else 0. Widths round to the nearest whole
  // number with halves going up (2.5 to 3, 7.5 to 8), and are held within 0 to 65535; a width that
  // is not a number gives 0.
  struct Case {
    const char* name;
    FillType fill;
    bool lineVisible;
    float width;
    std::uint32_t colour;
    bool hasFill;
    std::uint16_t strokeWidth;
  };
  // Fill 0x80112233, line 0xFF445566.
  const Case cases[] = {
      {"filled and stroked", FillSolid, true, 2.5f, 0x80112233u, true, 3},
      {"width rounds down", FillGradient, true, 2.4f, 0x80112233u, true, 2},
      {"line only", FillNone, true, 7.5f, 0xFF445566u, false, 8},
      {"neither", FillNone, false, 5.0f, 0u, false, 0},
      {"fill only", FillSolid, false, 5.0f, 0x80112233u, true, 0},
      {"negative width", FillNone, true, -3.0f, 0xFF445566u, false, 0},
      {"width beyond 16 bits", FillNone, true, 70000.0f, 0xFF445566u, false, 65535},
      {"width not a number", FillNone, true, std::numeric_limits<float>::quiet_NaN(), 0xFF445566u, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = PointPath<CKyvCurvePath>({Square(0, 0, 10, 10)});
    path->GetFill().m_type = c.fill;
    path->GetFill().m_colour = 0x80112233u;
    path->GetLine().m_visible = c.lineVisible;
    path->GetLine().m_colour = 0xFF445566u;
    path->GetLine().m_width = c.width;
    CRoot root;
    root.ChildAdd(path);
    const auto pairs = getShapesFromRoot(root, false);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, c.colour);
    const Graphics::VectorRenderParameters& p = *pairs[0].second.renderParameters;
    EXPECT_EQ(p.hasFill, c.hasFill);
    // A fill or stroke that is off must leave its colour at the default rather than carry over the
    // one set on the path, since whole parameter sets are compared further down.
    EXPECT_EQ(p.fillColour, c.hasFill ? (ARGB{0x80, 0x11, 0x22, 0x33}) : ARGB{});
    EXPECT_EQ(p.hasStroke, c.lineVisible);
    EXPECT_EQ(p.strokeColour, c.lineVisible ? (ARGB{0xFF, 0x44, 0x55, 0x66}) : ARGB{});
    EXPECT_EQ(p.strokeWidth, c.strokeWidth);
    // The function for a single path must agree with what the tree conversion attached to the
    // shape.
    EXPECT_EQ(getPathNodeVectorRenderParameters(*path, true), p);
  }
}

TEST(VectorShapesFromPaths, PlainBezierPathsAreLeftOutInvisibleOnesKept) {
  CRoot root;
  auto plain = std::make_shared<CBezierPath>();
  // Square returns five points, the last repeating the first, hence five states. The path is
  // therefore closed, and its absence from the result is due to its type.
  plain->AddSplitUpCurve(Square(0, 0, 10, 10), std::vector<StatesCornerNonCorner>(5, StatesCornerNonCorner::Corner));
  root.ChildAdd(plain);
  auto invisible = PointPath<CCardinalPath>({Square(0, 0, 10, 10)});
  invisible->GetFill().m_type = FillNone;
  invisible->GetLine().m_visible = false;
  invisible->SetFlags(0xFFFFFFFFu);  // no node flag keeps a path out
  root.ChildAdd(invisible);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const auto pairs = v.convert(root, true);
    ASSERT_EQ(pairs.size(), 1u);
    // With neither fill nor line there is no colour to take, so the pair is kept with 0.
    EXPECT_EQ(pairs[0].first, 0u);
    EXPECT_EQ(pairs[0].second.outlines.size(), 1u);
  }
}

TEST(VectorShapesFromPaths, PreOrderAndTransformedGroupsInDocumentUnits) {
  // A group that doubles and moves by (100, 50), a path inside it that moves by (5, 0).
  CRoot root;
  auto group = std::make_shared<CGroup>();
  // The rows map x to 2x + 100 and y to 2y + 50. The path's own move comes first and the group's
  // matrix second: (10, 0) goes to (15, 0) and then to (130, 50). In the other order it would end
  // at (125, 50).
  group->SetMatrix(CMatrix3x3({2, 0, 100, 0, 2, 50, 0, 0, 1}));
  auto inner = PointPath<CCardinalPath>({Square(0, 0, 10, 10)}, {{1, 0, 1, 0, 1}});
  inner->SetMatrix(CMatrix3x3::MakeTranslation(5, 0));
  inner->GetFill().m_colour = 0xFF000001u;
  group->ChildAdd(inner);
  auto outer = PointPath<CCardinalPath>({Square(0, 0, 10, 10)});
  outer->GetFill().m_colour = 0xFF000002u;
  root.ChildAdd(group);
  root.ChildAdd(outer);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const auto pairs = v.convert(root, false);
    ASSERT_EQ(pairs.size(), 2u);
    // The inner path lies deeper but its group was added first, so it comes before the outer one.
    EXPECT_EQ(pairs[0].first, 0xFF000001u);
    EXPECT_EQ(pairs[1].first, 0xFF000002u);
    const Graphics::VectorShape& shape = pairs[0].second;
    ASSERT_TRUE(shape.curveData);
    // Exact comparison works because these small whole numbers are held exactly in a float.
    EXPECT_EQ(shape.curveData->at(0).first, (Points{{110, 50}, {130, 50}, {130, 70}, {110, 70}, {110, 50}}));
    EXPECT_EQ(shape.curveData->at(0).second, (std::vector<std::int32_t>{1, 0, 1, 0, 1}));
    const Points& outline = shape.outlines.at(0);
    EXPECT_TRUE(Near(outline.front(), {110, 50}));
    EXPECT_TRUE(Near(outline.back(), {110, 50}));
    // The curve points round the corners off but stay near the square.
    for (const PointF& p : outline) {
      // The square spans x 110 to 130 and y 50 to 70, so the limits leave 10 units on each side
      // for the curve to swing out.
      EXPECT_GT(p.x, 100.0f);
      EXPECT_LT(p.x, 140.0f);
      EXPECT_GT(p.y, 40.0f);
      EXPECT_LT(p.y, 80.0f);
    }
  }
}

TEST(VectorShapesFromPaths, VariantsDifferOnlyForCurvePathsWhoseEndsMeet) {
  // Curve points on a rough circle whose last point lies 0.005 from its first.
  Points ring;
  // Six steps of a sixth of a turn, starting at (100, 0). The closing point is added by hand below
  // instead of being computed, so that the gap is known.
  for (int i = 0; i < 6; ++i)
    ring.push_back({100 * std::cos(static_cast<float>(i) * 1.0471976f), 100 * std::sin(static_cast<float>(i) * 1.0471976f)});
  ring.push_back({100.005f, 0});
  const std::vector<int> curvePoints(ring.size(), 0);

  // Works out the expected outline straight from the maths functions, without a drawing tree. The
  // second callback answers false for each index, matching the zeros in curvePoints.
  const auto flatten = [&](Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour) {
    return Maths::PolyBezierToPolylineAndVectors(
               Maths::KyvCurveToPolyCubicBezier2([&](unsigned i) { return ring[i]; }, [](unsigned) { return false; },
                                                 static_cast<unsigned>(ring.size()), behaviour))
        .first;
  };
  const Points openEnds = flatten(Maths::EKyvCurveToPolyCubicBezierBehaviour::Open);
  const Points loop = flatten(Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet);
  // If both behaviours gave the same polyline, the comparisons below could not tell the converters
  // apart.
  ASSERT_NE(openEnds, loop);

  // Open sub-paths are requested because the ends of the ring are not equal. The count is checked
  // with EXPECT since ASSERT cannot be used in a lambda that returns a value; an empty result then
  // comes back as no points instead of being indexed.
  const auto outlineOf = [&](auto path, Convert convert) {
    CRoot root;
    root.ChildAdd(path);
    const auto pairs = convert(root, true);
    EXPECT_EQ(pairs.size(), 1u);
    return pairs.empty() ? Points{} : pairs[0].second.outlines.at(0);
  };
  const auto curvePath = [&] { return PointPath<CKyvCurvePath>({ring}, {curvePoints}); };
  const auto cardinalPath = [&] { return PointPath<CCardinalPath>({ring}, {curvePoints}); };
  // The size check leaves the lambda on a mismatch, which keeps b[i] within range.
  const auto expectSame = [](const Points& a, const Points& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Near(a[i], b[i])) << i;
  };
  // Of the four combinations this is the one that joins the ends smoothly: a curve path through
  // getShapesFromRoot. The cardinal path stays open in both converters.
  expectSame(outlineOf(curvePath(), &getShapesFromRoot), loop);
  expectSame(outlineOf(curvePath(), &getColoursAndShapesFromRoot), openEnds);
  expectSame(outlineOf(cardinalPath(), &getShapesFromRoot), openEnds);
  expectSame(outlineOf(cardinalPath(), &getColoursAndShapesFromRoot), openEnds);
}

TEST(VectorShapesFromPaths, FlattenPointCurveAndTransformedPointArray) {
  const Points corners{{0, 0}, {10, 0}, {10, 10}};
  const std::int32_t flags[] = {1, 1, 1};
  const Points line = FlattenPointCurve(corners.data(), flags, 3);
  ASSERT_GE(line.size(), 3u);
  EXPECT_TRUE(Near(line.front(), {0, 0}));
  EXPECT_TRUE(Near(line.back(), {10, 10}));
  // Corner points must give straight legs, so each flattened point lies either on y = 0 or on x =
  // 10.
  for (const PointF& p : line) EXPECT_TRUE(std::fabs(p.y) < 1e-3f || std::fabs(p.x - 10) < 1e-3f);
  // A single point has no segment to flatten and gives no outline.
  EXPECT_TRUE(FlattenPointCurve(corners.data(), flags, 1).empty());
  EXPECT_TRUE(FlattenPointCurve(nullptr, nullptr, 0).empty());

  // A quarter turn followed by a move: x becomes 10 - y and y becomes x + 20, so (1, 2) goes to
  // (8, 21).
  EXPECT_EQ(TransformedPointArray({{1, 2}, {3, 4}}, CMatrix3x3({0, -1, 10, 1, 0, 20, 0, 0, 1})),
            (Points{{8, 21}, {6, 23}}));
  EXPECT_TRUE(TransformedPointArray({}, CMatrix3x3()).empty());
}

}  // namespace vector_shapes_from_paths_test
