/*
 * Copies and moves sub-paths, numbers their contents, cuts converted splines into cubic sections
 * and stores curves as records. Changes to points or states run callbacks that drop the bounds and
 * take a new stamp, so the copying code sets those two after the vectors. Both state types share
 * one writer and one reader, in which packed picks bits or bytes for the states. A record is read
 * and checked in full before the curve receives it; a failure leaves the curve empty.
 */
#include "draw/Curve.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "draw/ChunkIO.h"
#include "draw/DrawingRange.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {
// One count for both kinds: a stamp is never given twice in a process. Set before any
// curve of a static's constructor can ask.
constinit std::atomic<std::uint64_t> g_nextStamp{1};
// Each thread takes numbers in blocks, so that curves edited on the cores at once do not
// contend for the count.
constexpr std::uint64_t kStampBlock = 4096;
constinit thread_local std::uint64_t t_nextStamp = 0;
constinit thread_local std::uint64_t t_endStamp = 0;
}  // namespace

std::uint64_t NextCurveStamp() {
  if (t_nextStamp == t_endStamp) {
    // Relaxed order is enough, as only the add has to be atomic. The first block is 1 to 4096 and
    // the next starts at 4097, so a larger stamp from another thread does not mean a later change.
    t_nextStamp = g_nextStamp.fetch_add(kStampBlock, std::memory_order_relaxed);
    t_endStamp = t_nextStamp + kStampBlock;
  }
  return t_nextStamp++;
}

template <class States>
CCurve<States>::CCurve() : m_points(MakeResetBoundsFn<PointF>()), m_states(MakeResetBoundsFn<States>()) {}

// Goes through the default constructor so that the callbacks capture this curve and not the
// source. Bounds and stamp come last because assigning the vectors resets them.
template <class States>
CCurve<States>::CCurve(const CCurve& other) : CCurve() {
  m_points = other.m_points;
  m_states = other.m_states;
  m_bounds = other.m_bounds;
  m_polyBezier = other.m_polyBezier;
  m_stamp = other.m_stamp;
}

template <class States>
CCurve<States>& CCurve<States>::operator=(const CCurve& other) {
  if (this == &other) {
    m_bounds.reset();  // the callbacks run even then
    return *this;
  }
  m_points = other.m_points;
  m_states = other.m_states;
  m_bounds = other.m_bounds;
  m_polyBezier = other.m_polyBezier;
  m_stamp = other.m_stamp;
  return *this;
}

// Unlike a copy, this takes no stamp from the source: the curve goes on with one of its own.
template <class States>
CCurve<States>::CCurve(CCurve&& other) noexcept : CCurve() {
  m_points = std::move(other.m_points);
  m_states = std::move(other.m_states);
  m_bounds = other.m_bounds;
  m_polyBezier = other.m_polyBezier;
}

template <class States>
CCurve<States>& CCurve<States>::operator=(CCurve&& other) noexcept {
  m_points = std::move(other.m_points);
  m_states = std::move(other.m_states);
  m_bounds = other.m_bounds;
  m_polyBezier = other.m_polyBezier;
  return *this;
}

template class CCurve<StatesCornerNonCorner>;
template class CCurve<StatesBezierPoint>;

std::shared_ptr<const std::vector<PointF>> PolyCubicBezierOf(const CCurve<StatesCornerNonCorner>& curve,
                                                             Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour,
                                                             const Maths::PolyBezierReach** reach) {
  // The states are handed on as raw bytes, which works only while the enum is one byte wide. Their
  // count goes along separately, since it may differ from the point count.
  static_assert(sizeof(StatesCornerNonCorner) == 1);
  return curve.m_polyBezier.Get(curve.m_points.data(), curve.m_points.size(),
                                reinterpret_cast<const std::uint8_t*>(curve.m_states.data()), curve.m_states.size(),
                                behaviour, reach);
}

BrokenUpCurve CubicSectionsOf(const std::vector<PointF>& poly) {
  BrokenUpCurve sections;
  // The test keeps size() - 1 from wrapping on an empty poly. Seven points make (7 - 1) / 3 = 2
  // sections, which share the fourth point.
  if (poly.size() >= 4) sections.reserve((poly.size() - 1) / 3);
  VisitCubicSectionsOf(poly, [&sections](const PointF* p) {
    sections.push_back({{p[0], p[1], p[2], p[3]}, PathCurveType::Cubic});
  });
  return sections;
}

void VisitCubicSectionsOf(const std::vector<PointF>& poly, const CubicSectionVisitor& visit) {
  // k is the last point of a section: points 0 to 3, then 3 to 6. Fewer than four points give no
  // visit, and one or two left over at the end are passed by. The pointer leads into poly, so it
  // is good only while poly is unchanged.
  for (std::size_t k = 3; k < poly.size(); k += 3) visit(&poly[k - 3]);
}

namespace {

static_assert(sizeof(PointF) == 8);

void WritePoints(const MutationCheckedVector<PointF>& points, IArchiverStream& stream) {
  std::vector<std::uint8_t> bytes(points.size() * 8);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::uint32_t xy[2] = {std::bit_cast<std::uint32_t>(points[i].x), std::bit_cast<std::uint32_t>(points[i].y)};
    // k / 4 picks x or y and k % 4 the byte in it, lowest first: 1.0 (0x3F800000) is stored as 00
    // 00 80 3F.
    for (int k = 0; k < 8; ++k) bytes[i * 8 + k] = static_cast<std::uint8_t>(xy[k / 4] >> (8 * (k % 4)));
  }
  if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
}

bool ReadPoints(IArchiverStream& stream, std::size_t n, std::vector<PointF>& points) {
  points.clear();
  if (n == 0) return true;
  if constexpr (std::endian::native == std::endian::little) {
    // The stored bytes are the points as this machine holds them.
    points.resize(n);
    if (stream.Read(points.data(), n * 8) == n * 8) return true;
    points.clear();
    return false;
  }
  std::vector<std::uint8_t> bytes(n * 8);
  if (stream.Read(bytes.data(), bytes.size()) != bytes.size()) return false;
  points.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t xy[2] = {0, 0};
    for (int k = 0; k < 8; ++k) xy[k / 4] |= static_cast<std::uint32_t>(bytes[i * 8 + k]) << (8 * (k % 4));
    points[i] = {std::bit_cast<float>(xy[0]), std::bit_cast<float>(xy[1])};
  }
  return true;
}

template <class States>
std::vector<std::uint8_t> StateBytes(const CCurve<States>& curve, bool packed) {
  const std::size_t n = curve.m_points.size();
  const auto& states = curve.m_states;
  if (!packed) {
    std::vector<std::uint8_t> bytes(n, 0);
    for (std::size_t i = 0; i < n && i < states.size(); ++i) bytes[i] = static_cast<std::uint8_t>(states[i]);
    return bytes;
  }
  // Rounded up to whole bytes: ten points take 2, and point 9 is bit 1 of the second. Only zero or
  // not zero survives, so a state of 7 reads back as 1.
  std::vector<std::uint8_t> bytes((n + 7) / 8, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const bool corner = i >= states.size() || static_cast<std::uint8_t>(states[i]) == 0;
    if (corner) bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | 1u << (i % 8));
  }
  return bytes;
}

template <class States>
void WriteCurve(const CCurve<States>& curve, IArchiverStream& stream, bool packed) {
  const std::size_t n = curve.m_points.size();
  Chunks::WritePackedUInteger(stream, n);
  if (n == 0) return;
  const std::vector<std::uint8_t> states = StateBytes(curve, packed);
  stream.Write(states.data(), states.size());
  WritePoints(curve.m_points, stream);
}

// The count is stored data: it must fit before the end of the enclosing chunk, or a
// few hostile bytes could ask for gigabytes.
template <class States>
bool ReadCurve(CCurve<States>& curve, IArchiverStream& stream, bool packed, std::uint64_t endPos) {
  std::uint64_t n = 0;
  bool ok = Chunks::TryReadPackedUInteger(stream, n);
  if (ok && n > 0) {
    const std::uint64_t stateBytes = packed ? (n + 7) / 8 : n;
    const std::uint64_t left = Chunks::BytesLeft(stream, endPos);
    // Ten points need 2 + 80 bytes packed and 10 + 80 unpacked. The buffers below are sized from
    // n, so this test has to come before them.
    ok = n <= left / 8 && stateBytes + 8 * n <= left;
  }
  if (!ok) {
    curve.m_points.clear();
    curve.m_states.clear();
    return false;
  }
  const auto count = static_cast<std::size_t>(n);
  std::vector<std::uint8_t> stateBytes(packed ? (count + 7) / 8 : count);
  std::vector<PointF> points;
  if ((count > 0 && stream.Read(stateBytes.data(), stateBytes.size()) != stateBytes.size()) ||
      !ReadPoints(stream, count, points)) {
    curve.m_points.clear();
    curve.m_states.clear();
    return false;
  }
  // A point beyond the drawing range (or not a number) fails the curve.
  if (!std::all_of(points.begin(), points.end(), [](const PointF& p) { return InDrawingRange(p); })) {
    curve.m_points.clear();
    curve.m_states.clear();
    return false;
  }
  std::vector<States> states(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Packed bits turn over, 1 to Corner (0) and 0 to NonCorner (1); unpacked bytes are taken as
    // they are, named in the enum or not.
    if (packed)
      states[i] = static_cast<States>(1 - ((stateBytes[i / 8] >> (i % 8)) & 1u));
    else
      states[i] = static_cast<States>(stateBytes[i]);
  }
  curve.m_points = std::move(points);
  curve.m_states = std::move(states);
  return true;
}

}  // namespace

void WriteChunk(const CCurve<StatesCornerNonCorner>& curve, IArchiverStream& stream, bool packed) {
  WriteCurve(curve, stream, packed);
}

bool ReadChunk(CCurve<StatesCornerNonCorner>& curve, IArchiverStream& stream, bool packed, std::uint64_t endPos) {
  return ReadCurve(curve, stream, packed, endPos);
}

void WriteChunk(const CCurve<StatesBezierPoint>& curve, IArchiverStream& stream) {
  // Not packed: a single bit could not tell the states 2 to 5 apart.
  WriteCurve(curve, stream, false);
}

bool ReadChunk(CCurve<StatesBezierPoint>& curve, IArchiverStream& stream, std::uint64_t endPos) {
  return ReadCurve(curve, stream, false, endPos);
}

}  // namespace KyvSoftware::RorodIdev
