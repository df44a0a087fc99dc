/*
 * Turns the path nodes below a drawing root into pairs of grouping colour and flattened shape. The
 * walk gathers the childless path nodes on the calling thread, then stretches of them are
 * converted on the cores and joined again in walk order. Each path goes by its kind either through
 * the corner/curve conversion or through the Bezier one, and both end in the same poly-Bezier
 * flattening. Points are mapped by the node's full transform before they are flattened, so curves
 * are divided at their final size. The two root functions differ only in how corner/curve
 * sub-paths get their outlines.
 */
#include "export/cutter/VectorShapesFromPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "document/ClosedCurves.h"
#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "fundamentals/ThreadScratch.h"
#include "fundamentals/WorkPool.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PolyBezierFlattening.h"
#include "export/vectorwriting/SVGGraphicsSaving.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using Graphics::VectorShape;

namespace {

std::uint32_t PathColour(const CPathBase& path) {
  if (path.GetFill().m_type != FillNone) return path.GetFill().m_colour;
  if (path.GetLine().m_visible) return path.GetLine().m_colour;
  return 0;
}

// The sections as one poly-Bezier, the point two sections share stored once. A straight
// section stands as a cubic with its controls on its ends.
std::vector<PointF> JoinSections(const BrokenUpCurve& sections) {
  std::vector<PointF> joined;
  for (const auto& [points, kind] : sections) {
    std::vector<PointF> cubic;
    // The point counts are checked with the kind because a section of another shape would break
    // the groups of three the poly-Bezier relies on; such a section is left out.
    if (kind == PathCurveType::Cubic && points.size() == 4)
      cubic = points;
    else if (kind == PathCurveType::Line && points.size() == 2)
      cubic = {points[0], points[0], points[1], points[1]};
    else
      continue;
    // The previous end gives way to the next section's start, so n sections make 3n + 1 points: a
    // cubic and then a line give 4 - 1 + 4 = 7.
    if (!joined.empty()) joined.pop_back();
    joined.insert(joined.end(), cubic.begin(), cubic.end());
  }
  return joined;
}

// The flattened points of one outline before they are copied out at their size: outlines
// are flattened on every core at once, and growing a fresh list for each makes the cores
// wait on the allocator's lock.
struct FlatteningScratch {
  std::vector<PointF> points;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
  // Counted by capacity, not size, since a vector keeps its memory when its points are cleared.
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointF); }
};

std::vector<PointF> FlattenedPolyBezier(const std::vector<PointF>& polyBezier) {
  const ThreadScratch<FlatteningScratch> scratch;
  Maths::PolyBezierToPolylinePoints(polyBezier.data(), polyBezier.size(), scratch->points);
  // Copied rather than moved: a move would give the scratch's buffer away, and the next outline
  // would have to grow a new one.
  return std::vector<PointF>(scratch->points.begin(), scratch->points.end());
}

std::vector<PointF> FlattenSections(const BrokenUpCurve& sections, const CMatrix3x3& ctm) {
  return FlattenedPolyBezier(TransformedPointArray(JoinSections(sections), ctm));
}

void CollectFromBezierPath(std::vector<ColourAndShape>& result, const CKyvBezierPath& path, const CMatrix3x3& ctm,
                           bool includeOpen) {
  const auto& curves = path.GetCurves();
  if (curves.empty()) return;
  // Nodes are compared from the second point and the second to last, exactly: with 6 points, p[1]
  // against p[4]. With 3 points both would be p[1], and a lone node would pass as closed, hence
  // the minimum of 6. One closed curve is enough to style the whole path as closed.
  const bool closed = std::any_of(curves.begin(), curves.end(), [](const CCurve<StatesBezierPoint>& curve) {
    const auto& p = curve.m_points;
    return p.size() >= 6 && p[1].x == p[p.size() - 2].x && p[1].y == p[p.size() - 2].y;
  });
  VectorShape shape;
  shape.renderParameters = getPathNodeVectorRenderParameters(path, closed);
  for (const auto& curve : curves)
    if (includeOpen || isKyvBezierCurveClosed(curve))
      shape.outlines.push_back(FlattenSections(path.BreakupCurve(curve), ctm));
  // Kept without outlines too, so that its colour still forms a group.
  result.emplace_back(PathColour(path), std::move(shape));
}

void CollectFromPath(std::vector<ColourAndShape>& result, const CNode& node, bool includeOpen,
                     EPointCurveFlattening flattening) {
  // A path node of none of these three kinds adds nothing to the result.
  if (const auto* cardinal = dynamic_cast<const CCardinalPath*>(&node))
    collectShapesFromPointCurvePath(result, *cardinal, node.GetCTM(), includeOpen, flattening);
  else if (const auto* curve = dynamic_cast<const CKyvCurvePath*>(&node))
    collectShapesFromPointCurvePath(result, *curve, node.GetCTM(), includeOpen, flattening);
  else if (const auto* bezier = dynamic_cast<const CKyvBezierPath*>(&node))
    CollectFromBezierPath(result, *bezier, node.GetCTM(), includeOpen);
}

std::vector<ColourAndShape> ShapesFromRoot(const CNode& root, bool includeOpen, EPointCurveFlattening flattening) {
  std::vector<const CNode*> paths;
  for (const CNode& node : NodeRangeC(root))
    if (node.GetKids().empty() && node.IsPathNode()) paths.push_back(&node);
  // A path's shapes are its own: stretches of paths are flattened on the cores and joined in
  // the drawing's order.
  constexpr std::size_t kStretch = 32;
  // Rounded up so a last short stretch has its part: 70 paths give (70 + 31) / 32 = 3. The outer
  // list gets its full size before the work starts, so no core resizes it while another writes.
  std::vector<std::vector<ColourAndShape>> parts((paths.size() + kStretch - 1) / kStretch);
  ForEachStretchOnCores(paths.size(), kStretch, [&](std::size_t from, std::size_t to) {
    // Each stretch fills its own part, so no lock is needed: the one starting at path 64 writes
    // part 2. Stretches must start at multiples of kStretch for this to hold.
    std::vector<ColourAndShape>& part = parts[from / kStretch];
    for (std::size_t i = from; i < to; ++i) CollectFromPath(part, *paths[i], includeOpen, flattening);
  });
  std::size_t count = 0;
  for (const auto& part : parts) count += part.size();
  std::vector<ColourAndShape> result;
  result.reserve(count);
  for (auto& part : parts)
    for (ColourAndShape& shape : part) result.push_back(std::move(shape));
  return result;
}

}  // namespace

std::vector<ColourAndShape> getColoursAndShapesFromRoot(const CNode& root, bool includeOpen) {
  return ShapesFromRoot(root, includeOpen, EPointCurveFlattening::OpenEnds);
}

std::vector<ColourAndShape> getShapesFromRoot(const CNode& root, bool includeOpen) {
  return ShapesFromRoot(root, includeOpen, EPointCurveFlattening::PathSections);
}

void collectShapesFromPointCurvePath(std::vector<ColourAndShape>& result, const CPathBaseT<StatesCornerNonCorner>& path,
                                     const CMatrix3x3& ctm, bool includeOpen, EPointCurveFlattening flattening) {
  const auto& curves = path.GetCurves();
  if (curves.empty()) return;
  const bool closed = std::any_of(curves.begin(), curves.end(), [](const CCurve<StatesCornerNonCorner>& curve) {
    const auto& p = curve.m_points;
    // A single point equals itself, so at least two are asked for before the ends are compared.
    return p.size() >= 2 && p.front().x == p.back().x && p.front().y == p.back().y;
  });
  VectorShape shape;
  shape.renderParameters = getPathNodeVectorRenderParameters(path, closed);
  for (const auto& curve : curves) {
    // Only decides which sub-paths are admitted; the style above was already settled from all the
    // curves, admitted or not.
    if (!includeOpen && !isPointCurveClosed(curve)) continue;
    std::vector<PointF> points = TransformedPointArray(curve.m_points.items(), ctm);
    std::vector<std::int32_t> flags;
    flags.reserve(curve.m_states.size());
    for (const StatesCornerNonCorner state : curve.m_states)
      flags.push_back(state == StatesCornerNonCorner::Corner ? 1 : 0);
    // A sub-path stored with fewer states than points has curve points at its end.
    flags.resize(points.size(), 0);
    // The outline must be made before points and flags are moved into the shape below.
    // PathSections starts again from the curve's unmapped points, so the transform is applied once
    // on either way.
    std::vector<PointF> outline = flattening == EPointCurveFlattening::OpenEnds
                                      ? FlattenPointCurve(points.data(), flags.data(), static_cast<unsigned>(points.size()))
                                      : FlattenSections(path.BreakupCurve(curve), ctm);
    shape.push_back(std::move(outline), {std::move(points), std::move(flags)});
  }
  // Unlike a Bezier path, a path left without outlines adds no pair, so its colour forms no group.
  if (!shape.outlines.empty()) result.emplace_back(PathColour(path), std::move(shape));
}

Graphics::VectorRenderParameters getPathNodeVectorRenderParameters(const CPathBase& path, bool closed) {
  return SvgGraphicsDetail::getPathNodeVectorRenderParameters(path, closed);
}

// Keeps count and order, so flags gathered by index still match the mapped points.
std::vector<PointF> TransformedPointArray(const std::vector<PointF>& points, CMatrix3x3 matrix) {
  std::vector<PointF> mapped;
  mapped.reserve(points.size());
  for (const PointF& p : points) mapped.push_back(matrix.Transform(p));
  return mapped;
}

std::vector<PointF> FlattenPointCurve(const PointF* points, const std::int32_t* flags, unsigned count) {
  // Returns before either pointer is read, so both may be null when count is 0; otherwise each
  // must hold count entries.
  if (count == 0) return {};
  const std::vector<PointF> bezier = Maths::KyvCurveToPolyCubicBezier2(
      [points](unsigned i) { return points[i]; }, [flags](unsigned i) { return flags[i] != 0; }, count,
      Maths::EKyvCurveToPolyCubicBezierBehaviour::Open);
  return FlattenedPolyBezier(bezier);
}

}  // namespace KyvSoftware::RorodIdev
