/*
 * Cuts the stitches of a sub-design along a closed polygon into an inside part and an outside
 * part. SplitDesign checks its input, copies the stitches and sets up the cut line, its arc
 * positions and the side flags before it calls Split; it then turns m_output into the two result
 * designs. The geometry helpers read m_cutLine and m_arcPositions as parallel arrays, so both must
 * be filled first. Sides are numbered relative to the first stitch: side 0 is the side it lies on,
 * whether inside or outside.
 */
#include "stitchalgorithms/designcutter/DesignSplitterZr4.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "stitchalgorithms/designcutter/DecorationSplitZr4.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Maths::DistanceBetween2Points;
using Maths::RoundHalfAwayFromZero;
using Zr4::CEmbStitch;

namespace {

// A point this far from the cut line still locates onto it.
constexpr double kLocateTolerance = 40;

// Boxes that merely touch count as overlapping, so a stitch that ends exactly on the cut line
// still reaches the intersection test.
bool BoxesOverlap(const PointI& a1, const PointI& a2, const PointI& b1, const PointI& b2) {
  return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) &&
         std::min(a1.x, a2.x) <= std::max(b1.x, b2.x) &&
         std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) &&
         std::min(a1.y, a2.y) <= std::max(b1.y, b2.y);
}

// Whether the foot of p on the segment a-b lies on it within the tolerance of p; a
// segment without length has its foot at b.
bool ProjectsNear(const PointI& a, const PointI& b, const PointI& p) {
  const double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
  const double length2 = abx * abx + aby * aby;
  // Stays in range for a segment without length, so that the distance alone decides.
  double t = 0.5;
  double footX = b.x, footY = b.y;
  if (length2 != 0) {
    t = ((static_cast<double>(p.x) - a.x) * abx + (static_cast<double>(p.y) - a.y) * aby) / length2;
    footX = a.x + t * abx;
    footY = a.y + t * aby;
  }
  // A foot beyond either end is refused even when p is close to that end; LocatePointOnCutLine
  // tests the distance to the nearest vertex separately.
  if (t < 0 || t > 1) return false;
  return std::hypot(footX - p.x, footY - p.y) <= kLocateTolerance;
}

struct Unit {
  double x = 0, y = 0;
};

// A vector of no length stays zero.
Unit UnitVector(const PointI& from, const PointI& to) {
  const double x = static_cast<double>(to.x) - from.x, y = static_cast<double>(to.y) - from.y;
  const double length = std::hypot(x, y);
  if (length == 0) return {};
  return {x / length, y / length};
}

double Dot(const Unit& a, const Unit& b) { return a.x * b.x + a.y * b.y; }

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// SplitDesign clears the element vectors without a null check, so they have to exist from
// construction on.
CDesignSplitter::CDesignSplitter() {
  for (SideRecord& side : m_sides) side.elements = std::make_unique<VectorOfElements>();
}

CDesignSplitter::~CDesignSplitter() = default;

// Hands over raw pointers into m_cutLine and m_arcPositions, so neither vector may be resized
// while they are in use.
CDesignSplitterZr4Navi CDesignSplitter::MakeNavi() const {
  return CDesignSplitterZr4Navi{m_cutLine.data(), static_cast<std::int32_t>(m_cutLine.size()),
                                m_arcPositions.data(), m_skirt};
}

// Rounds each segment before adding it, which keeps the positions whole numbers. A square of side
// 100 gives 0, 100, 200, 300, 400: the closing point holds the full perimeter although it
// coincides with the start.
void CDesignSplitter::CalculateDistanceToShapeStart() {
  m_arcPositions.resize(m_cutLine.size());
  std::int64_t length = 0;
  for (std::size_t i = 0; i < m_cutLine.size(); ++i) {
    if (i > 0) length += RoundHalfAwayFromZero(DistanceBetween2Points(m_cutLine[i], m_cutLine[i - 1]));
    m_arcPositions[i] = ClampToInt32(length);
  }
}

void CDesignSplitter::GetSortedShapePixels(std::vector<PointI>& pixels) const {
  const std::vector<int> corners(m_cutLine.size(), 1);
  Maths::KyvCurveToPixels2(pixels, m_cutLine.data(), corners.data(),
                           static_cast<int>(m_cutLine.size()), nullptr);
  std::sort(pixels.begin(), pixels.end(), CommonTypes::LessYX);
}

// A binary search for the exact pixel, so the pixels must be in the LessYX order that
// GetSortedShapePixels leaves them in.
bool CDesignSplitter::CheckPointOnCutLine(const std::vector<PointI>& pixels, const PointI& point) {
  const auto it = std::lower_bound(pixels.begin(), pixels.end(), point, CommonTypes::LessYX);
  return it != pixels.end() && *it == point;
}

// The two ends must differ, since the fraction divides by the stitch length. Crossings already in
// the vector are kept and merged with, so the caller decides when to empty it.
void CDesignSplitter::FindCutPositionsOnStitch(const PointI& from, const PointI& to,
                                               VectorOfIntersects& crossings) const {
  const auto n = static_cast<std::int32_t>(m_cutLine.size());
  const double stitchLength = DistanceBetween2Points(from, to);
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const PointI& a = m_cutLine[static_cast<std::size_t>(i)];
    const PointI& b = m_cutLine[static_cast<std::size_t>(i) + 1];
    if (!BoxesOverlap(from, to, a, b)) continue;
    double x = 0, y = 0;
    if (Maths::LineIntersectExt(from, to, a, b, &x, &y) != 1) continue;
    Intersect crossing{{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)}, i, 0.0};
    // A crossing at a vertex belongs to the segment starting there, the closing vertex
    // to segment 0.
    if (crossing.position == b) crossing.segment = i + 1 == n - 1 ? 0 : i + 1;
    // Measured from the unrounded crossing: on a stitch from (0,0) to (10,0), a crossing at x = 4
    // gets 0.4.
    crossing.fraction = std::hypot(x - from.x, y - from.y) / stitchLength;

    auto it = crossings.begin();
    for (; it != crossings.end(); ++it) {
      if (it->position == crossing.position) break;
      if (!(it->fraction < crossing.fraction)) {
        crossings.insert(it, crossing);
        break;
      }
    }
    if (it == crossings.end()) crossings.push_back(crossing);
  }
}

// Takes the nearest vertex, then whichever neighbouring segment points more towards p, and adds
// the distance from that segment's start. On the square (0,0), (100,0), (100,100), (0,100), (0,0),
// the point (30,0) gives 0 + 30 = 30, while (0,30) lies on the last segment and gives 300 + 70 =
// 370.
std::int32_t CDesignSplitter::LocatePointOnCutLine(const PointI& p) const {
  const auto n = static_cast<std::int32_t>(m_cutLine.size());
  if (n < 2) return -1;
  const PointI* P = m_cutLine.data();
  std::int32_t f = 0;
  int nearest = RoundHalfAwayFromZero(DistanceBetween2Points(P[0], p));
  for (std::int32_t i = 1; i < n; ++i) {
    const int distance = RoundHalfAwayFromZero(DistanceBetween2Points(P[i], p));
    // Strictly less, so the closing vertex never displaces vertex 0 and the start of the line
    // locates at 0, not at the perimeter.
    if (distance < nearest) {
      nearest = distance;
      f = i;
    }
  }
  if (nearest == 0) return m_arcPositions[static_cast<std::size_t>(f)];

  // The last point repeats the first, so the neighbour before vertex 0 is P[n - 2]; P[n - 1] would
  // give a direction without length.
  const PointI& prev = f == 0 ? P[n - 2] : P[f - 1];
  const PointI& next = f == n - 1 ? P[1] : P[f + 1];
  // A point can be far from both vertices yet near the middle of a long segment: 20 off the middle
  // of one 1000 long, it is about 500 from either end and still locates.
  if (nearest > kLocateTolerance && !ProjectsNear(prev, P[f], p) && !ProjectsNear(next, P[f], p))
    return -1;

  const Unit u = UnitVector(P[f], p);
  const Unit v = UnitVector(P[f], prev);
  const Unit w = UnitVector(P[f], next);
  std::int32_t s = f;
  if (Dot(u, v) > Dot(u, w)) s = f == 0 ? n - 2 : f - 1;
  // The cap keeps the conversion to a 64-bit integer in range.
  const double along = std::trunc(DistanceBetween2Points(P[s], p));
  return ClampToInt32(m_arcPositions[static_cast<std::size_t>(s)] +
                      static_cast<std::int64_t>(std::min(along, 4294967296.0)));
}

// With a first stitch outside, points outside give 0 and points inside give 1.
int CDesignSplitter::SideOf(const PointI& point) const {
  const bool inside =
      Maths::CheckPointInPolygon(m_cutLine.data(), static_cast<int>(m_cutLine.size()), point);
  return inside == m_firstStitchInside ? 0 : 1;
}

std::unique_ptr<SplitDesignResult> CDesignSplitter::SplitDesign(const Zr4::IEmbSubDesign& design,
                                                                const PointI* cutLine,
                                                                const int count,
                                                                ESplitDesignContains contains) {
  // The count is tested before the last point is read. A refusal here leaves the splitter's state
  // as it was.
  if (design.GetStitchCount() == 0 || cutLine == nullptr || count <= 1 ||
      cutLine[count - 1] != cutLine[0])
    return nullptr;
  // Bead decorations are split by their beads, not stitch by stitch.
  if (design.GetType() == Zr4::EmbSubDesignType::Beads) return SplitDesignDeco(design, cutLine, count);

  // Clears what an earlier call left, so one splitter can cut several designs in turn.
  for (int s = 0; s < 2; ++s) {
    m_sides[s].stitches.clear();
    m_sides[s].elements->clear();
    m_sides[s].links.clear();
    m_output[s].clear();
    m_outputColours[s].clear();
  }

  std::vector<CEmbStitch> stitches;
  stitches.reserve(static_cast<std::size_t>(design.GetStitchCount()));
  const std::unique_ptr<Zr4::IIterator<CEmbStitch>> reader = design.GetStitchReader();
  for (reader->First(); !reader->IsDone(); reader->Next()) stitches.push_back(reader->GetCurrentItem());
  if (stitches.empty()) return nullptr;

  m_cutLine.assign(cutLine, cutLine + count);
  CalculateDistanceToShapeStart();

  // Must be known before Split, because SideOf compares against it.
  m_firstStitchInside = Maths::CheckPointInPolygon(m_cutLine.data(), count, stitches[0].position);
  m_want[0] = m_want[1] = true;
  // m_want is indexed by side, not by inside and outside: for InsideOnly with a first stitch
  // outside it becomes {false, true}.
  if (contains == ESplitDesignContains::InsideOnly) {
    m_want[0] = m_firstStitchInside;
    m_want[1] = !m_firstStitchInside;
  } else if (contains == ESplitDesignContains::OutsideOnly) {
    m_want[0] = !m_firstStitchInside;
    m_want[1] = m_firstStitchInside;
  }

  Split(stitches);

  // Translates back from side numbers, so that first is the inside part wherever the design began.
  const int inside = InsideSide();
  auto result = std::make_unique<SplitDesignResult>();
  result->first = CreateOutputDesign(design, m_output[inside], m_outputColours[inside]);
  result->second = CreateOutputDesign(design, m_output[1 - inside], m_outputColours[1 - inside]);
  return result;
}

std::unique_ptr<Zr4::IEmbSubDesign> CutOutDesignWithPolygon(
    const Zr4::IEmbSubDesign& design, const PointI* polygon, int count, bool keepInside,
    bool optimize, bool allowReverse, bool useStartAndEnd, const PointI* startPoint,
    const PointI* endPoint) {
  if (design.GetStitchCount() == 0) return nullptr;
  CDesignSplitter splitter;
  splitter.SetOptimize(optimize);
  splitter.SetAllowReverse(allowReverse);
  // A start point without an end point, or the reverse, is ignored.
  if (useStartAndEnd && startPoint != nullptr && endPoint != nullptr)
    splitter.SetStartAndEnd(startPoint, endPoint);
  std::unique_ptr<SplitDesignResult> parts = splitter.SplitDesign(
      design, polygon, count,
      keepInside ? ESplitDesignContains::InsideOnly : ESplitDesignContains::OutsideOnly);
  if (!parts) return nullptr;
  // The conditional yields an lvalue, and a unique_ptr cannot be copied, hence the explicit move.
  return std::move(keepInside ? parts->first : parts->second);
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
