/*
 * Turns points, polylines and marks into stitches appended to a context, and prepares curve points
 * and index tables for callers. Many of the output methods take the context's newest stitch as the
 * current needle position, so the order of calls decides where the next segment starts. Segments
 * are cut to a maximum length through one shared helper, which works in a per-thread point buffer.
 * Point sets can be sewn directly, or split first without a context and handed over later in
 * batches. The integer and curve helpers at the end touch no context.
 */
#include "designobjects/engines/StitchManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "fundamentals/ThreadScratch.h"
#include "maths/CardinalSpline.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/StopData.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// An offset whose origin depends on the table: alignment marks count from the previous stitch,
// ties from the stitch where the tie began.
struct Move {
  int dx;
  int dy;
};

// False means the context has no stitch to continue from; callers then either add nothing or place
// a first stitch themselves.
bool NewestStitch(const ICreateStitchesContext& ctx, CEmbStitch& out) {
  return ctx.GetRecentStitches(1, &out) == 1;
}

// The points of one segment, kept on the thread: every stitch of every fill and line passes
// here, one small list a segment.
struct SegmentScratch {
  std::vector<PointI> points;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointI); }
};
using SegmentPoints = KyvSoftware::ThreadScratch<SegmentScratch>;

// Sews A -> B in stitches of at most maxLength into ctx.
void StitchSegment(ICreateStitchesContext& ctx, const PointI& a, const PointI& b,
                   EmbStitchType between, EmbStitchType last, double maxLength,
                   const SegmentPoints& segment) {
  // A segment of no length adds nothing, not even a stitch of type last.
  if (a == b) return;
  std::vector<PointI>& scratch = segment->points;
  KyvSoftware::Maths::GetStitchPointsAlongLine(a, b, scratch, maxLength);
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    // Only the final point gets last: a segment cut into three gives between, between, last.
    ctx.Add(CEmbStitch(scratch[i], i + 1 == scratch.size() ? last : between));
  }
}

// Each list is relative to the stitch before; every mark ends where it started.
const std::vector<Move>& AlignmentMoves(unsigned type) {
  // Mark 0 visits -50 and +50 on x, then on y, passing through the start each time, which draws a
  // cross. Mark 5 has one zero move, so it only repeats the position.
  static const std::array<std::vector<Move>, 6> kMoves = {{
      {{-50, 0}, {50, 0}, {50, 0}, {-50, 0}, {0, -50}, {0, 50}, {0, 50}, {0, -50}},
      {{0, 50}, {0, -50}, {50, 0}, {-50, 0}},
      {{-50, 0}, {50, 0}, {0, 50}, {0, -50}},
      {{50, 0}, {-50, 0}, {0, -50}, {0, 50}},
      {{0, -50}, {0, 50}, {-50, 0}, {50, 0}},
      {{0, 0}},
  }};
  // There is no range check here; the caller must keep type at 5 or below.
  return kMoves[type];
}

}  // namespace

void CStitchManager::EnsureNeedleDown(ICreateStitchesContext& ctx, const PointI& point,
                                      EIsFirstStitch mode) {
  const CEmbStitch needleDown(point, EmbStitchType::Normal, true, false);
  switch (mode) {
    case eNeedleDownAlways:
      ctx.Add(needleDown);
      return;
    // An empty object gets the stitch at once. One that already has stitches is handled like
    // eNeedleDownOnLastStitch.
    case eNeedleDownFirstOfObject:
      if (ctx.StitchesInCurrentObject() == 0) {
        ctx.Add(needleDown);
        return;
      }
      [[fallthrough]];
    case eNeedleDownOnLastStitch: {
      CEmbStitch last;
      // The stitch is doubled only where a Normal stitch already sits on this very point; after a
      // jump to another spot or a different stitch type nothing is added.
      if (NewestStitch(ctx, last) && last.position == point &&
          last.type == EmbStitchType::Normal) {
        ctx.Add(needleDown);
      }
      return;
    }
  }
}

void CStitchManager::AddNeedlePoint0(ICreateStitchesContext& ctx, const PointI& point) {
  ctx.Add(CEmbStitch(point, EmbStitchType::Normal));
}

void CStitchManager::AddNeedlePoint(ICreateStitchesContext& ctx, const PointI&,
                                    const PointI& point) {
  ctx.Add(CEmbStitch(point, EmbStitchType::Normal));
}

void CStitchManager::StitchOutPut(ICreateStitchesContext& ctx, const PointI& target,
                                  EmbStitchType between, EmbStitchType last, double maxLength) {
  CEmbStitch newest;
  if (!NewestStitch(ctx, newest)) {
    // With nothing to start from there is no segment to cut, so target becomes a single stitch and
    // maxLength plays no part.
    ctx.Add(CEmbStitch(target, last));
    return;
  }
  const SegmentPoints scratch;
  StitchSegment(ctx, newest.position, target, between, last, maxLength, scratch);
}

// Starts at from whatever the newest stitch is, so the caller must know that the needle is there.
void CStitchManager::StitchOutPut(ICreateStitchesContext& ctx, const PointI& from,
                                  const PointI& target, EmbStitchType between,
                                  EmbStitchType last, double maxLength) {
  const SegmentPoints scratch;
  StitchSegment(ctx, from, target, between, last, maxLength, scratch);
}

// Sews from the newest stitch through the points in order. maxLengths[i] limits the segment that
// ends at points[i], so entry 0 belongs to the way from the newest stitch to the first point.
void CStitchManager::StitchOutPutPointSet(ICreateStitchesContext& ctx,
                                          const std::vector<PointI>& points,
                                          const std::vector<double>& maxLengths) {
  if (points.empty()) return;
  // Checked before the first Add, so a refused call leaves the context as it was.
  if (maxLengths.size() < points.size()) {
    throw std::invalid_argument("StitchOutPutPointSet: fewer maximum lengths than points");
  }
  CEmbStitch last;
  const bool hasLast = NewestStitch(ctx, last);
  bool firstConsumed = false;
  // Taken now because last may be moved from below. When there is no stitch yet, the block below
  // replaces this value.
  PointI position = last.position;
  // The stitch that leaves a colour change goes straight to the first point.
  if (!hasLast || last.type == EmbStitchType::ColourChange) {
    // Starting from the colour change stitch carries over its other fields; position, type and
    // visibility are then set for a sewn stitch.
    CEmbStitch first = hasLast ? std::move(last) : CEmbStitch();
    first.position = points[0];
    first.type = EmbStitchType::Normal;
    first.visible = true;
    ctx.Add(first);
    firstConsumed = true;
    position = points[0];
  }
  const SegmentPoints scratch;
  // When the first point was reached directly, the loop starts at 1 and maxLengths[0] goes unused.
  for (std::size_t i = firstConsumed ? 1 : 0; i < points.size(); ++i) {
    StitchSegment(ctx, position, points[i], EmbStitchType::Normal, EmbStitchType::Normal,
                  maxLengths[i], scratch);
    position = points[i];
  }
}

// Does the cutting of StitchOutPutPointSet for points 1 onwards without needing a context. Results
// are appended to out, and the way to points[0] is left out because it depends on the newest
// stitch; StitchOutPutSplitPointSet adds that part later.
void CStitchManager::SplitPointSetAfterFirst(const PointI* points, const double* maxLengths, std::size_t count,
                                             std::vector<PointI>& out) {
  const SegmentPoints scratch;
  std::vector<PointI>& segment = scratch->points;
  for (std::size_t i = 1; i < count; ++i) {
    // Repeated points add nothing, the same rule StitchSegment applies.
    if (points[i - 1] == points[i]) continue;
    KyvSoftware::Maths::GetStitchPointsAlongLine(points[i - 1], points[i], segment, maxLengths[i]);
    out.insert(out.end(), segment.begin(), segment.end());
  }
}

namespace {

// Stitches handed to the context a batch at a time: its object's lock taken once a batch.
struct StitchBatch {
  std::vector<CEmbStitch> stitches;
  static constexpr std::size_t kSize = 512;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return stitches.capacity() * sizeof(CEmbStitch); }
};

}  // namespace

// Second half of the split route: reaches first from the context's newest stitch, then adds the
// points cut beforehand. afterFirst must therefore continue from first, as SplitPointSetAfterFirst
// leaves it.
void CStitchManager::StitchOutPutSplitPointSet(ICreateStitchesContext& ctx, const PointI& first,
                                               double firstMaxLength, const std::vector<PointI>& afterFirst) {
  CEmbStitch last;
  const bool hasLast = NewestStitch(ctx, last);
  if (!hasLast || last.type == EmbStitchType::ColourChange) {
    CEmbStitch reach = hasLast ? std::move(last) : CEmbStitch();
    reach.position = first;
    reach.type = EmbStitchType::Normal;
    reach.visible = true;
    // After a colour change, or with no stitch at all, the first point is reached in one stitch
    // and firstMaxLength is not applied.
    ctx.Add(reach);
  } else {
    const SegmentPoints scratch;
    StitchSegment(ctx, last.position, first, EmbStitchType::Normal, EmbStitchType::Normal, firstMaxLength, scratch);
  }
  AddNormalStitches(ctx, afterFirst);
}

void CStitchManager::AddNormalStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& points) {
  const KyvSoftware::ThreadScratch<StitchBatch> batch;
  std::vector<CEmbStitch>& stitches = batch->stitches;
  for (std::size_t at = 0; at < points.size(); at += StitchBatch::kSize) {
    // The last batch takes what remains: 1200 points go out as 512, 512 and 176. An empty list
    // makes no call.
    const std::size_t n = std::min(StitchBatch::kSize, points.size() - at);
    // Clearing keeps the capacity, so later batches reuse the same memory.
    stitches.clear();
    for (std::size_t k = 0; k < n; ++k) stitches.emplace_back(points[at + k], EmbStitchType::Normal);
    ctx.AddStitches(stitches.data(), n);
  }
}

PointI CStitchManager::PolylineOutPut(ICreateStitchesContext& ctx, PointI start,
                                      const PointI* points, unsigned long count,
                                      EmbStitchType kind, bool triple) {
  return PolylineOutPut_(ctx, start, points, count, kind, kind, kUnsplitLength, triple);
}

// Sews from start through the points and returns where it ended, which a caller can pass as the
// start of the next polyline. With no points, or only points equal to start, it adds nothing and
// returns start.
PointI CStitchManager::PolylineOutPut_(ICreateStitchesContext& ctx, PointI start,
                                       const PointI* points, unsigned long count,
                                       EmbStitchType between, EmbStitchType last,
                                       double maxLength, bool triple) {
  const SegmentPoints scratch;
  PointI current = start;
  for (unsigned long i = 0; i < count; ++i) {
    const PointI& point = points[i];
    if (point == current) continue;
    StitchSegment(ctx, current, point, between, last, maxLength, scratch);
    // Each segment is sewn forth, back and forth again, so the needle still ends on point and the
    // next segment joins up. From A through B and C the path is A B A B C B C.
    if (triple) {
      StitchSegment(ctx, point, current, between, last, maxLength, scratch);
      StitchSegment(ctx, current, point, between, last, maxLength, scratch);
    }
    current = point;
  }
  return current;
}

void CStitchManager::ColourOutPut(ICreateStitchesContext& ctx, const CEmbThread& thread,
                                  const PointI& point) {
  // The thread goes in ahead of the colour change stitch in both overloads.
  ctx.Add(thread);
  ctx.Add(CEmbStitch(point, EmbStitchType::ColourChange));
}

void CStitchManager::ColourOutPut(ICreateStitchesContext& ctx, const CEmbThread& thread) {
  CEmbStitch last;
  // Without a stitch there is no position for the change, so the thread is not added either.
  if (!NewestStitch(ctx, last)) return;
  ctx.Add(thread);
  ctx.Add(CEmbStitch(last.position, EmbStitchType::ColourChange));
}

void CStitchManager::StopOutPut(ICreateStitchesContext& ctx, std::string text) {
  CEmbStitch stop;
  if (!NewestStitch(ctx, stop)) return;
  // The stop is a copy of the newest stitch, so it stays on the same spot; only its type and
  // payload are replaced.
  stop.type = EmbStitchType::Stop;
  stop.payload = std::make_unique<KyvSoftware::Zr4::StopData>(std::move(text));
  ctx.Add(stop);
}

void CStitchManager::AlignmentStitch(ICreateStitchesContext& ctx, int type) {
  // Only the low byte counts: 256 selects mark 0, while -1 becomes 255 and is refused.
  const unsigned markType = static_cast<std::uint8_t>(type);
  if (markType > 5) return;
  CEmbStitch mark;
  if (!NewestStitch(ctx, mark)) return;
  mark.type = EmbStitchType::Normal;
  mark.visible = true;
  for (const Move& move : AlignmentMoves(markType)) {
    // The position accumulates from move to move, which is why each list in the table has to sum
    // to zero.
    mark.position.x += move.dx;
    mark.position.y += move.dy;
    ctx.Add(mark);
  }
}

// Types 0 to 8 use a fixed pattern, 9 takes its direction from the stitches already there, and 10
// uses the direction passed in. Any other type leaves at most the needle-down stitch.
void CStitchManager::TieStitch(ICreateStitchesContext& ctx, int type, const PointF* direction) {
  static const std::array<std::array<Move, 4>, 9> kTies = {{
      {{{0, 8}, {-4, 4}, {4, 4}, {0, 0}}},
      {{{-8, 0}, {-2, 0}, {-6, 0}, {0, 0}}},
      {{{8, 0}, {2, 0}, {6, 0}, {0, 0}}},
      {{{0, -8}, {0, -2}, {0, -6}, {0, 0}}},
      {{{0, 8}, {0, 2}, {0, 6}, {0, 0}}},
      {{{-8, -8}, {-2, -2}, {-6, -6}, {0, 0}}},
      {{{8, -8}, {2, -2}, {6, -6}, {0, 0}}},
      {{{-8, 8}, {-2, 2}, {-6, 6}, {0, 0}}},
      {{{8, 8}, {2, 2}, {6, 6}, {0, 0}}},
  }};
  CEmbStitch tie;
  if (!NewestStitch(ctx, tie) && direction == nullptr) return;
  const PointI start = tie.position;
  EnsureNeedleDown(ctx, start, eNeedleDownFirstOfObject);
  tie.type = EmbStitchType::Normal;
  if (type >= 0 && type <= 8) {
    for (const Move& move : kTies[static_cast<std::size_t>(type)]) {
      // Offsets count from start, not from the previous stitch: type 2 at (100, 50) sews x = 108,
      // 102, 106 and 100. The closing {0, 0} brings the needle back for whatever follows.
      tie.position = {start.x + move.dx, start.y + move.dy};
      ctx.Add(tie);
    }
  } else if (type == 9) {
    AutoTieStitch(ctx, nullptr);
  } else if (type == 10) {
    AutoTieStitch(ctx, direction);
  }
}

// Sews four short stitches along one line and ends on the anchor, the newest stitch. Without a
// given direction the line runs back over the stitches that led there.
void CStitchManager::AutoTieStitch(ICreateStitchesContext& ctx, const PointF* direction) {
  // 45 degrees, for stitches that all lie on one spot.
  static const double kDefaultDirection[2] = {0.7071067811865475, 0.7071067811865475};
  CEmbStitch anchor;
  double ux = 0;
  double uy = 0;
  if (direction != nullptr && NewestStitch(ctx, anchor)) {
    // The sign is turned because the factors below are negative, so the tie runs forward along
    // direction. The vector is not normalised: its length scales the steps, and length 1 gives a
    // reach of 8.
    ux = -static_cast<double>(direction->x);
    uy = -static_cast<double>(direction->y);
  } else {
    // recent[0] is the oldest fetched, recent[n - 1] the anchor.
    std::array<CEmbStitch, 6> recent;
    if (ctx.GetRecentStitches(2, recent.data()) < 2) return;
    // A copy, because the wider fetches below refill recent.
    anchor = recent[1];
    const PointI* reference = recent[0].position != anchor.position ? &recent[0].position : nullptr;
    // Looks further back, up to six stitches, until one lies off the anchor's spot. The pointer
    // into recent stays valid because the loop ends as soon as it is set.
    for (std::size_t n = 3; reference == nullptr && n <= 6; ++n) {
      if (ctx.GetRecentStitches(n, recent.data()) < n) break;
      if (recent[0].position != anchor.position) reference = &recent[0].position;
    }
    if (reference != nullptr) {
      const double length = KyvSoftware::Maths::DistanceBetween2Points(*reference, anchor.position);
      // Unit vector from the reference to the anchor; the two differ here, so length is not zero.
      // From (0, 0) to (30, 40) it is (0.6, 0.8), and the tie visits (25, 34), (29, 38), (26, 35)
      // and (30, 40).
      ux = (static_cast<double>(anchor.position.x) - reference->x) / length;
      uy = (static_cast<double>(anchor.position.y) - reference->y) / length;
    } else {
      ux = kDefaultDirection[0];
      uy = kDefaultDirection[1];
    }
  }
  const PointI p = anchor.position;
  anchor.type = EmbStitchType::Normal;
  for (const double f : {-8.0, -2.0, -6.0, 0.0}) {
    anchor.position = {p.x + RoundHalfAwayFromZero(f * ux), p.y + RoundHalfAwayFromZero(f * uy)};
    ctx.Add(anchor);
  }
}

// Moves both ends outwards by percent of the stitch's extent and returns that shift. With 10
// percent, (0, 0) and (100, 0) become (-10, 0) and (110, 0), and the result is (10, 0). A negative
// percent draws the ends together.
PointI CStitchManager::WidenStitch(PointI& a, PointI& b, int percent) {
  // 64-bit products and wrapping sums: no overflow whatever the coordinates.
  const auto half = [percent](std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(percent) *
                                     (static_cast<std::int64_t>(to) - from) / 100);
  };
  const auto add = [](std::int32_t v, std::int32_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
  };
  // Computed before either end moves, so both shift by the same amount.
  const PointI d{half(a.x, b.x), half(a.y, b.y)};
  a = {add(a.x, -d.x), add(a.y, -d.y)};
  b = {add(b.x, d.x), add(b.y, d.y)};
  return d;
}

// Computes a * b / c, truncated toward zero, in 32-bit steps with no wide product. A zero divisor
// counts as 1, and a quotient too large for 32 bits wraps.
int CStitchManager::MulDiv(int a, int b, int c) {
  if (c == 0) c = 1;
  if (a == 0) return 0;
  const auto magnitude = [](int v) {
    // Negating as unsigned also covers the smallest int, whose magnitude does not fit in an int.
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  };
  std::uint32_t ua = magnitude(a);
  const std::uint32_t ub = magnitude(b);
  const std::uint32_t uc = magnitude(c);
  // Long multiplication of |b| / |c| (kept as quotient and remainder) by the bits of |a|.
  std::uint32_t q = ub / uc;
  // Both r and remainder stay below uc throughout. For 3 * 7 / 2, q and r start at 3 and 1, double
  // to 7 and 0, and the quotients add up to 10 with remainder 1.
  std::uint32_t r = ub % uc;
  std::uint32_t quotient = 0;
  std::uint32_t remainder = 0;
  while (ua != 0) {
    if (ua & 1u) {
      quotient += q;
      // Comparing with uc - r tests whether the sum reaches uc without forming remainder + r,
      // which could overflow.
      if (remainder >= uc - r) {
        remainder -= uc - r;
        ++quotient;
      } else {
        remainder += r;
      }
    }
    ua >>= 1;
    q <<= 1;
    if (r >= uc - r) {
      r -= uc - r;
      ++q;
    } else {
      r <<= 1;
    }
  }
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  return static_cast<int>(negative ? 0u - quotient : quotient);
}

// Gives each control point an index into the polyline. Controls are matched in order by exact
// equality, and equal neighbours share an index. From the first control that finds no match, the
// rest are spread evenly over the points after the last match.
void CStitchManager::GenerateIndices(const PointI* polyline, int polylineCount,
                                     const PointI* controls, int controlCount, int* indices) {
  int j = 0;
  for (int i = 0; i < polylineCount && j < controlCount; ++i) {
    while (j < controlCount && polyline[i] == controls[j]) indices[j++] = i;
  }
  if (j >= controlCount) return;
  int s = j;
  if (s == 0) {
    // With no match at all, control 0 is pinned to the start so that the spread has a base.
    indices[0] = 0;
    s = 1;
  }
  const int v = indices[s - 1];
  const int rest = polylineCount - v - 1;
  for (int i = s; i < controlCount; ++i) {
    // With 11 points, 4 controls and only the first matched at 0, rest is 10 and the others get 2,
    // 5 and 7.
    indices[i] = v + MulDiv(i - s + 1, rest, controlCount - s + 1);
  }
}

// Appends one segment and moves the caller's write pointers on. Each output may be null, so a
// caller can pass null buffers to count first and then fill buffers of that size.
void CStitchManager::AddLine(const PointI& a, const PointI& b, PointI*& points,
                             std::uint8_t*& kinds, int* pointCount, int* segmentCount) {
  if (points != nullptr) {
    *points++ = a;
    *points++ = b;
  }
  if (kinds != nullptr) *kinds++ = 0;
  if (pointCount != nullptr) *pointCount += 2;
  if (segmentCount != nullptr) *segmentCount += 1;
}

void CStitchManager::AddCubicBezier(const PointI& p0, const PointI& p1, const PointI& p2,
                                    const PointI& p3, PointI*& points, std::uint8_t*& kinds,
                                    int* pointCount, int* segmentCount) {
  if (points != nullptr) {
    *points++ = p0;
    *points++ = p1;
    *points++ = p2;
    *points++ = p3;
  }
  // Kind 1 stands for four points and kind 0 for two, which lets a reader of kinds step through
  // points.
  if (kinds != nullptr) *kinds++ = 1;
  if (pointCount != nullptr) *pointCount += 4;
  if (segmentCount != nullptr) *segmentCount += 1;
}

// Writes the curve as separate cubic segments of four points each. out must hold 4 * (count - 1)
// points, more than the spline itself produces; fewer than two points write nothing.
void CStitchManager::DrawCardinalCurve(const PointI* points, int count, PointI* out) {
  if (count < 2) return;
  KyvSoftware::Maths::CCardinalSpline spline;
  spline.points = points;
  spline.pointCount = count;
  spline.GetCardinalSplinePoints(out);
  // 3n - 2 points become n - 1 runs of four; from the end, so nothing is read after
  // being overwritten.
  for (int k = count - 2; k >= 0; --k) {
    // Neighbouring runs share a joint, which is duplicated: for 3 points, entries 0 to 6 become 0
    // to 3 followed by 3 to 6, eight in all.
    for (int i = 3; i >= 0; --i) out[4 * k + i] = out[3 * k + i];
  }
}

}  // namespace ShapeListObjects
