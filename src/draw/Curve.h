#pragma once
// One sub-path of a path node: points with one state byte each, and a cached bounding
// box that every change of points or states drops. Sub-paths have no closed flag.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "draw/MutationCheckedVector.h"
#include "draw/PolyBezierCache.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// Cardinal, Bezier and KyvCurve paths. Any byte may be held; only 0 means corner.
enum class StatesCornerNonCorner : std::uint8_t {
  Corner = 0,     // a sharp point; in a Bezier path, where a run of control points ends
  NonCorner = 1,  // a smooth curve point; in a Bezier path, a control point inside a run
};

// KyvBezier paths: runs of triples (incoming handle, anchor, outgoing handle).
enum class StatesBezierPoint : std::uint8_t {
  Handle = 2,
  Corner = 3,     // handles independent
  Smooth = 4,     // handles on one line through the anchor
  Symmetric = 5,  // handles mirrored through the anchor
};

// One broken-up section: a straight line of two points or a cubic Bezier of four.
enum class PathCurveType : std::int32_t {
  Line = 2,
  Cubic = 4,
};

using PathSection = std::pair<std::vector<CommonTypes::PointF>, PathCurveType>;
// Sections in drawing order; the end of one is normally the start of the next.
using BrokenUpCurve = std::vector<PathSection>;

// A number of the process-wide count that names curve contents (CCurve::Stamp).
std::uint64_t NextCurveStamp();

template <class States>
class CCurve {
 public:
  CCurve();
  // Points and states are assigned through this curve's own callbacks; the source's
  // cached bounds, flag included, are copied.
  CCurve(const CCurve& other);
  CCurve& operator=(const CCurve& other);
  // Takes the source's points and states; both curves end with invalid cached bounds.
  CCurve(CCurve&& other) noexcept;
  CCurve& operator=(CCurve&& other) noexcept;

  // A callback that drops this curve's cached bounds and gives it a new stamp.
  template <class T>
  typename MutationCheckedVector<T>::OnMutation MakeResetBoundsFn() {
    return [this](const MutationCheckedVector<T>*) {
      m_bounds.reset();
      m_stamp = NextCurveStamp();
    };
  }

  // Names what the points and states hold: every change takes a number never given
  // before, and a copy keeps its source's, so curves of one stamp hold the same. Caches
  // know a curve unchanged by it without reading the points.
  std::uint64_t Stamp() const { return m_stamp; }

  // A cache, also of a curve held constant; valid only while set.
  mutable optional<CommonTypes::RectF> m_bounds;
  MutationCheckedVector<CommonTypes::PointF> m_points;  // in the path node's own space
  MutationCheckedVector<States> m_states;               // one per point
  // The converted form of KyvCurve and Cardinal paths, checked against the points and
  // states on every use; copies share it.
  PolyBezierCache m_polyBezier;

 private:
  std::uint64_t m_stamp = NextCurveStamp();
};

extern template class CCurve<StatesCornerNonCorner>;
extern template class CCurve<StatesBezierPoint>;

// Maths::KyvCurveToPolyCubicBezier2 of the curve at its default tension, a point without a
// state or with state Corner a corner; from the curve's cache while its input is unchanged.
// With reach, also its Maths::ReachOfPolyCubicBezier, which lives as long as the answer.
std::shared_ptr<const std::vector<CommonTypes::PointF>> PolyCubicBezierOf(
    const CCurve<StatesCornerNonCorner>& curve, Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour,
    const Maths::PolyBezierReach** reach = nullptr);

// Takes the four points of one cubic section.
using CubicSectionVisitor = std::function<void(const CommonTypes::PointF* points)>;

// One cubic section per four points [3k, 3k + 3] of a poly cubic Bezier.
BrokenUpCurve CubicSectionsOf(const std::vector<CommonTypes::PointF>& poly);
// Those sections' points in turn, in place.
void VisitCubicSectionsOf(const std::vector<CommonTypes::PointF>& poly, const CubicSectionVisitor& visit);

// No limit beyond the stream's own size.
inline constexpr std::uint64_t kNoRecordLimit = std::numeric_limits<std::uint64_t>::max();

// Curve record: packed point count n; the states (packed: ceil(n / 8) bytes, bit i mod 8
// of byte i / 8 set for a corner; unpacked: one byte each); then n points as f32 x, y.
// Exactly n states are written (missing ones as 0, extra ones dropped).
void WriteChunk(const CCurve<StatesCornerNonCorner>& curve, IArchiverStream& stream, bool packed);
// Packed states read back as 1 minus the bit. False, with the curve left empty, when the
// stored count needs more bytes than lie before endPos (the end of the enclosing chunk)
// or the data ends inside the record.
bool ReadChunk(CCurve<StatesCornerNonCorner>& curve, IArchiverStream& stream, bool packed,
               std::uint64_t endPos = kNoRecordLimit);

// The same for triple curves, states always one byte each.
void WriteChunk(const CCurve<StatesBezierPoint>& curve, IArchiverStream& stream);
bool ReadChunk(CCurve<StatesBezierPoint>& curve, IArchiverStream& stream, std::uint64_t endPos = kNoRecordLimit);

}  // namespace KyvSoftware::RorodIdev
