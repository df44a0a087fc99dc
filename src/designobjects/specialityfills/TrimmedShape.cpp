/*
 * Turns a fill pattern that covers more than the area into stitches inside it. SetShapePoints
 * comes first and stores the area as polygons with its start and end points. MakeStitches and
 * MakeMotifStitches then obtain a canvas, make a design of it, cut that design with the polygons
 * and send the rest to the context. Derived fills replace the canvas and design steps, while
 * trimming and output stay here. The random state is shared by the step generators, so their
 * results depend on the calls made since it was last set.
 */
#include "designobjects/specialityfills/TrimmedShape.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "designobjects/motifs/MotifRunHelper.h"
#include "maths/Rounding.h"
#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using Maths::RoundHalfAwayFromZero;
using ShapeListObjects::CStitchManager;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;

namespace {

// The polygons' resampling step, in pixels of the connected line.
constexpr int kShapeStep = 15;
// Longest travel stitch from the entry point, and longest stitch along the canvas.
constexpr double kEntryStitchLength = 20.0;
// Applied when the canvas becomes a design and again when the trimmed stitches are sent out, so
// legs between the remaining points are limited too.
constexpr double kCanvasStitchLength = 80.0;

// Sizes of lines taken one after the other from count points; throws when they need more.
void CheckLineSizes(const std::vector<int>& lineSizes, std::size_t count, const char* what) {
  // The sum is checked after each line, so it stops at the first excess and cannot wrap round.
  // Sizes 4 and 3 with 6 points pass at 4 and throw at 7; points left over are accepted.
  std::size_t needed = 0;
  for (const int size : lineSizes) {
    if (size < 0) throw std::invalid_argument(std::string(what) + ": negative line size");
    needed += static_cast<std::size_t>(size);
    if (needed > count) {
      throw std::invalid_argument(std::string(what) + ": the lines need more points than given");
    }
  }
}

// Needs at least one point, since the first is read unconditionally. Right and bottom are
// coordinates of actual points, not one past them.
RectI BoundsOf(const PointI* points, std::size_t count) {
  RectI r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (std::size_t i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  return r;
}

// Edges that touch count as overlapping.
bool Overlap(const RectI& a, const RectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

void CTrimmedShape::SetShapePoints(const std::vector<PointI>& points, const std::vector<int>& kinds,
                                   const std::vector<int>& lineSizes, int startIndex,
                                   int endIndex, bool reversed, bool) {
  // Both lists are read at the same offsets, so the shorter one sets the limit. The check comes
  // before any member changes, so a throw leaves the previous area intact.
  CheckLineSizes(lineSizes, std::min(points.size(), kinds.size()), "SetShapePoints");
  // The indices come from records: one outside the points stands for the first point.
  const auto pointAt = [&points](int index) {
    if (points.empty()) return PointI{0, 0};
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < points.size();
    return points[inside ? static_cast<std::size_t>(index) : 0];
  };
  m_reversed = reversed;
  // Reversal swaps the two points here, and CreateStitches swaps them back. With startIndex 2,
  // endIndex 7 and reversed set, m_startPoint is point 7 and the trimming works from there, while
  // the output enters at m_endPoint, point 2, as the caller asked.
  m_startPoint = pointAt(reversed ? endIndex : startIndex);
  m_endPoint = pointAt(reversed ? startIndex : endIndex);
  m_shapePoints.clear();
  m_lineSizes.clear();
  std::size_t offset = 0;
  for (const int size : lineSizes) {
    const auto n = static_cast<std::size_t>(size);
    // An empty line keeps its entry, so the lines after it keep their index; the outline is later
    // picked by index. It also has no point whose address could be taken.
    if (n == 0) {
      m_lineSizes.push_back(0);
      continue;
    }
    const ShapeListObjects::CCurveRep line(&points[offset],
                                           ShapeListObjects::PointTypeView{&kinds[offset], nullptr},
                                           n, true);
    const std::vector<PointI> polygon = line.PolylineN(kShapeStep).first;
    m_shapePoints.insert(m_shapePoints.end(), polygon.begin(), polygon.end());
    // The resampled count is stored, not n, so the sizes add up to the length of m_shapePoints.
    // The offset below still moves by n, because it counts input points.
    m_lineSizes.push_back(static_cast<int>(polygon.size()));
    offset += n;
  }
}

// Both steps before the trimming are virtual, so a derived fill supplies its own pattern. When no
// design comes back, nothing is added to the context.
void CTrimmedShape::MakeStitches(ICreateStitchesContext& ctx) {
  std::vector<PointI> canvas;
  canvas.reserve(50);
  MakeCanvasStitchPoints(canvas);
  const std::unique_ptr<IEmbSubDesign> design = CreateDesignFromStitchPoints(canvas);
  if (design) GetStitchesInShape(ctx, design.get());
}

void CTrimmedShape::MakeMotifStitches(ICreateStitchesContext& ctx, MotifLineParams& params) {
  std::vector<PointI> canvas;
  canvas.reserve(50);
  MakeMotifCanvas(canvas, params);
  const std::unique_ptr<IEmbSubDesign> design = CreateDesignFromStitchPoints(canvas);
  if (design) GetStitchesInShape(ctx, design.get());
}

void CTrimmedShape::MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) {
  MakeCanvasStitchPoints(canvas);
  if (canvas.empty()) return;
  // Only the points from the second on form the motif line. If that line yields nothing, the
  // canvas is left with one point, which the base CreateDesignFromStitchPoints turns down.
  const PointI first = canvas.front();
  canvas.erase(canvas.begin());
  ApplyMotif(canvas, params);
  canvas.insert(canvas.begin(), first);
}

void CTrimmedShape::ApplyMotif(std::vector<PointI>& canvas, MotifLineParams& params) {
  MotifRun::CMotifRunHelper run;
  const MotifRun::MotifIdentifier id{true, static_cast<std::int32_t>(params.motifId), {}, {}};
  run.SetMotif(id,
               {static_cast<std::int32_t>(params.motifWidth),
                static_cast<std::int32_t>(params.motifHeight)},
               params.reverse, params.mirror);
  run.SetRunningLengthFromMotif();
  run.SetUsingKerning(params.kerning);
  run.SetSpacing(static_cast<int>(params.minimumGap));
  run.SetFitToCurve(params.fitToLine);
  // The helper gets a pointer into canvas, so the result is collected in a separate list and
  // canvas is replaced only afterwards.
  run.SetOutline_Polyline(canvas.data(), static_cast<int>(canvas.size()));
  std::vector<PointI> out;
  MotifRun::CSimpleGetMotif getter;
  run.GenerateMotifRunningLine(&getter, out, false, ShapeListObjects::eKyvCurveToPixels, 1.0, {},
                               {});
  // The empty case has to leave here: 3 * 0 - 2 below would wrap to a huge unsigned size, and
  // out[0] would not exist.
  if (out.empty() || params.stitchType == MotifLineParams::eSingleRun) {
    canvas = std::move(out);
    return;
  }
  canvas.clear();
  // One point plus three for each leg, which is sewn forward, back and forward again. Points A, B,
  // C become A B A B C B C, 7 = 3 * 3 - 2.
  canvas.reserve(3 * out.size() - 2);
  canvas.push_back(out[0]);
  for (std::size_t i = 1; i < out.size(); ++i) {
    canvas.push_back(out[i]);
    canvas.push_back(out[i - 1]);
    canvas.push_back(out[i]);
  }
}

std::unique_ptr<IEmbSubDesign> CTrimmedShape::CreateDesignFromStitchPoints(
    std::vector<PointI>& canvas) {
  if (canvas.size() < 3) return nullptr;
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  // Only positions and kinds are used later: the thread never reaches the output.
  design->AddColourStitch(Zr4::CEmbThread(), canvas[0]);
  // Starts at 1 because the first point is already in the design as the colour change.
  for (std::size_t i = 1; i < canvas.size(); ++i) {
    Zr4::StitchAlgorithms::StitchOutPut(canvas[i], EmbStitchType::Normal, EmbStitchType::Normal,
                                        kCanvasStitchLength, *design);
  }
  return design;
}

std::unique_ptr<IEmbSubDesign> CTrimmedShape::GetStitchesInShape(
    const std::vector<PointI>& points, const std::vector<int>& lineSizes,
    const std::vector<int>& outlineIndices, const IEmbSubDesign* design) const {
  if (design == nullptr || lineSizes.empty()) return nullptr;
  CheckLineSizes(lineSizes, points.size(), "GetStitchesInShape");
  // Taken once from the untrimmed design, so the overlap test below does not change as cuts are
  // made.
  const RectI bounds = Zr4::GetBounds(*design, Zr4::EGetBounds::Stitches);
  std::unique_ptr<IEmbSubDesign> trimmed = design->Clone();
  std::size_t k = 0;
  std::size_t offset = 0;
  for (std::size_t line = 0; line < lineSizes.size(); ++line) {
    const auto n = static_cast<std::size_t>(lineSizes[line]);
    const PointI* polygon = points.data() + offset;
    // Advanced before a line can be skipped, otherwise the following polygons would start at the
    // wrong point.
    offset += n;
    const bool isOutline = k < outlineIndices.size() &&
                           outlineIndices[k] == static_cast<int>(line);
    if (isOutline) ++k;
    // The count is tested first because BoundsOf cannot take an empty polygon.
    if (n == 0 || !Overlap(BoundsOf(polygon, n), bounds)) continue;
    if (isOutline) {
      trimmed = StitchAlgorithmsZr4::CutOutDesignWithPolygon(
          *trimmed, polygon, static_cast<int>(n), true, m_optimisedOrder, true, true,
          &m_startPoint, &m_endPoint);
    } else {
      trimmed = StitchAlgorithmsZr4::CutOutDesignWithPolygon(
          *trimmed, polygon, static_cast<int>(n), false, m_optimisedOrder, true, false, nullptr,
          nullptr);
    }
    // The next round dereferences the result, so a cut that returns nothing ends the work here.
    if (!trimmed) return nullptr;
  }
  // An empty design is reported as null too, so callers need a single check.
  return trimmed->GetStitchCount() > 0 ? std::move(trimmed) : nullptr;
}

std::unique_ptr<IEmbSubDesign> CTrimmedShape::GetStitchesInShape(ICreateStitchesContext& ctx,
                                                                 const IEmbSubDesign* design) {
  // Index 0 makes the first line given to SetShapePoints the outline; the others are cut with the
  // opposite setting.
  std::unique_ptr<IEmbSubDesign> trimmed =
      GetStitchesInShape(m_shapePoints, m_lineSizes, {0}, design);
  if (trimmed) CreateStitches(ctx, *trimmed);
  return trimmed;
}

void CTrimmedShape::CreateStitches(ICreateStitchesContext& ctx, const IEmbSubDesign& trimmed) const {
  const std::uint64_t count = trimmed.GetStitchCount();
  // Everything below relies on a first and a last stitch.
  if (count == 0) return;
  std::vector<CEmbStitch> stitches;
  stitches.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    stitches.push_back(trimmed.GetStitchAt(static_cast<unsigned>(i)));
  }
  if (m_reversed) {
    std::reverse(stitches.begin(), stitches.end());
    // The canvas's own start, now at the end, is sewn like any other point.
    if (stitches.back().type == EmbStitchType::ColourChange) {
      stitches.back().type = EmbStitchType::Normal;
    }
  }
  // Reversed sewing starts from the swapped end point, the caller's own start.
  const PointI entry = m_reversed ? m_endPoint : m_startPoint;
  const CEmbStitch& first = stitches.front();
  if (!(entry == first.position)) {
    // A normal first stitch is reached from the entry in steps of at most 20 units. With another
    // type, such as the colour change at the canvas's start, one stitch at its position is added
    // instead. If the entry already lies on that position, neither is needed.
    if (first.type == EmbStitchType::Normal) {
      CStitchManager::StitchOutPut(ctx, entry, first.position, EmbStitchType::Normal,
                                   EmbStitchType::Normal, kEntryStitchLength);
    } else {
      ctx.Add(CEmbStitch(first.position, EmbStitchType::Normal));
    }
  }
  PointI previous = first.position;
  for (std::size_t i = 1; i < stitches.size(); ++i) {
    const CEmbStitch& current = stitches[i];
    if (current.type == EmbStitchType::Normal) {
      CStitchManager::StitchOutPut(ctx, previous, current.position, EmbStitchType::Normal,
                                   EmbStitchType::Normal, kCanvasStitchLength);
    }
    // A stitch of another type adds nothing itself but becomes the start of the next leg. With A
    // and C normal and B of another type between them, the leg from B to C is sewn and the one
    // from A to B is not.
    previous = current.position;
  }
}

RectI CTrimmedShape::GetShapeBoundingRect() const {
  // BoundsOf needs a point, so an area without any is given as an empty rectangle at the origin.
  if (m_shapePoints.empty()) return {0, 0, 0, 0};
  return BoundsOf(m_shapePoints.data(), m_shapePoints.size());
}

// Checking the vertices is enough, because the furthest point of a straight edge is one of its
// ends. Without points the result is 0.
double CTrimmedShape::GetMaxRadius(PointI centre) const {
  double radius = 0.0;
  for (const PointI& p : m_shapePoints) {
    const double dx = static_cast<double>(p.x) - centre.x;
    const double dy = static_cast<double>(p.y) - centre.y;
    radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
  }
  return radius;
}

void CTrimmedShape::GetRandomizedSteps(PointI from, PointI to, double length,
                                       std::vector<PointI>* out) {
  // The list receives the intermediate points and then the target, never the start, so legs can be
  // chained without doubled points. Up to a length of 50 the target is the only entry and the
  // generator does not advance.
  out->clear();
  // An infinite length would never be used up.
  if (length > 50.0 && std::isfinite(length)) {
    const double dx = static_cast<double>(from.x) - to.x;
    const double dy = static_cast<double>(from.y) - to.y;
    double covered = 0.0;
    double rest = 0.0;
    do {
      // The linear congruential generator of Numerical Recipes.
      m_randomState = m_randomState * 1664525u + 1013904223u;
      // The top four bits add 0 to 28.125 to the fixed 20, so a step is at most 48.125. Since more
      // than 50 remains before each step, the target is never passed.
      covered = covered + 20.0 + static_cast<double>(m_randomState >> 28) * 30.0 * 0.0625;
      // Avoids a very short last stitch. For a length of 60 and a step of 48.125 only 11.875 would
      // remain; going back 15 leaves 26.875.
      if (length - covered <= 12.0) covered = covered - 15.0;
      rest = length - covered;
      // dx and dy point from the target back to the start, so the remaining distance is laid off
      // from the target. length is the divisor and should be the distance between the two points.
      out->push_back({RoundHalfAwayFromZero(to.x + dx * rest / length),
                      RoundHalfAwayFromZero(to.y + dy * rest / length)});
    } while (rest > 50.0);
  }
  out->push_back(to);
}

bool CTrimmedShape::CalculateTiePoints(PointI a, PointI b, PointI& p1, PointI& p2, PointI& p3,
                                       double length) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Coincident points give no direction and would divide by zero; the three outputs are then left
  // untouched.
  if (!(d >= 0.5)) return false;
  const auto along = [&](double part) {
    return PointI{RoundHalfAwayFromZero(a.x + part * dx * length / d),
                  RoundHalfAwayFromZero(a.y + part * dy * length / d)};
  };
  // The points lie on the line from a towards b, at the whole length, a quarter and three quarters
  // of it. From (0, 0) towards (10, 0) with length 8 they are (8, 0), (2, 0) and (6, 0).
  p1 = along(1.0);
  p2 = along(0.25);
  p3 = along(0.75);
  return true;
}

}  // namespace KyvSoftware
