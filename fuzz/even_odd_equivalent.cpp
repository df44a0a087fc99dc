// Bytes decoded into rings filled under the non-zero rule, told for an even-odd filler:
// at sample points off every edge, the kept rings and the outlines filled even-odd cover
// what the rings' exact winding count fills, and every side said to run along a ring
// does.
//
// Layout: a byte whose low 3 bits k move the last ring 2^(8 + k) away (0: not moved) and
// whose next 2 bits lay all the rings again 23 times, 3 on each time, along x, y or both
// (0: once), so that large groups are cut into bands; then points as x, y bytes of 0 to
// 63; a byte 0xff ends a ring.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "maths/EvenOddEquivalent.h"
#include "maths/RingWinding.h"

using namespace KyvSoftware;
using CommonTypes::PointF;
using Ring = std::vector<PointF>;

namespace {

using MathsTest::Winding;

double Distance(PointF p, PointF a, PointF b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

PointF At(const Ring& ring, double position) {
  const double n = double(ring.size());
  position = std::fmod(std::fmod(position, n) + n, n);
  const auto i = std::min(static_cast<std::size_t>(position), ring.size() - 1);
  const double t = position - double(i);
  const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
  return {static_cast<float>(a.x + t * (double(b.x) - a.x)), static_cast<float>(a.y + t * (double(b.y) - a.y))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1024) return 0;
  std::vector<Ring> rings(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xff) {
      rings.emplace_back();
    } else if (i + 1 < size && data[i + 1] != 0xff) {
      rings.back().push_back({float(data[i] & 63), float(data[i + 1] & 63)});
      ++i;
    }
  }
  const int far = data[0] & 7;
  if (far != 0)
    for (PointF& p : rings.back()) p.x += float(1 << (8 + far)), p.y += float(1 << (8 + far));
  const int row = (data[0] >> 3) & 3, copies = row != 0 ? 24 : 1;
  const float across = row & 1 ? 3 : 0, down = row & 2 ? 3 : 0;
  const std::size_t given = rings.size();
  for (int c = 1; c < copies; ++c)
    for (std::size_t r = 0; r < given; ++r) {
      Ring copy = rings[r];
      for (PointF& p : copy) p.x += c * across, p.y += c * down;
      rings.push_back(std::move(copy));
    }
  double work = double(std::size_t{1} << 27);
  const Maths::EvenOddEquivalent answer = Maths::EvenOddEquivalentOfNonZero(rings, {}, &work);
  if (answer.keep.size() != rings.size()) std::abort();
  if (answer.kind == Maths::EvenOddEquivalent::Kind::TooComplex) return 0;
  std::vector<Ring> even;
  for (std::size_t i = 0; i < rings.size(); ++i)
    if (answer.keep[i]) even.push_back(rings[i]);
  even.insert(even.end(), answer.outlines.begin(), answer.outlines.end());
  if (answer.along.size() != answer.outlines.size() || answer.placeOf.size() != answer.outlines.size()) std::abort();
  float extent = 64;
  for (const Ring& ring : rings)
    for (const PointF& p : ring) extent = std::max({extent, p.x, p.y});
  for (std::size_t o = 0; o < answer.outlines.size(); ++o) {
    const Ring& outline = answer.outlines[o];
    if (answer.along[o].size() != outline.size()) std::abort();
    for (std::size_t k = 0; k < outline.size(); ++k) {
      const Maths::EvenOddEquivalent::Along& side = answer.along[o][k];
      if (side.ring == Maths::EvenOddEquivalent::kNoRing) continue;
      if (side.ring >= rings.size() || rings[side.ring].empty() || std::fabs(side.to - side.from) > 2) std::abort();
      const PointF a = At(rings[side.ring], side.from), b = At(rings[side.ring], side.to);
      const PointF p = outline[k], q = outline[(k + 1) % outline.size()];
      if (std::hypot(double(a.x) - p.x, double(a.y) - p.y) > 1e-5 * extent ||
          std::hypot(double(b.x) - q.x, double(b.y) - q.y) > 1e-5 * extent)
        std::abort();
    }
  }
  // A sample in each square of the grid, a little off its corner, and far enough from
  // every edge of the rings that snapping cannot move an edge across it; over rings laid
  // again, a coarser grid over all of them. A ring whose box is farther away winds round
  // none.
  const float tolerance = 1e-5f * extent;
  std::vector<std::pair<PointF, PointF>> boxes;
  for (const Ring& ring : rings) {
    PointF low{0, 0}, high{0, 0};
    if (!ring.empty()) low = high = ring[0];
    for (const PointF& p : ring) low = {std::min(low.x, p.x), std::min(low.y, p.y)}, high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    boxes.push_back({{low.x - tolerance, low.y - tolerance}, {high.x + tolerance, high.y + tolerance}});
  }
  const int side = copies == 1 ? 64 : 32;
  const float wide = (64 + (copies - 1) * across) / float(side), high = (64 + (copies - 1) * down) / float(side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const PointF p{(x + 0.3917f) * wide, (y + 0.6533f) * high};
      bool near = false;
      int winding = 0;
      for (std::size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        if (p.x < boxes[r].first.x || p.y < boxes[r].first.y || p.x > boxes[r].second.x || p.y > boxes[r].second.y) continue;
        for (std::size_t i = 0; i < ring.size() && !near; ++i)
          near = Distance(p, ring[i], ring[(i + 1) % ring.size()]) < tolerance;
        winding += Winding(ring, p);
      }
      if (near) continue;
      int parity = 0;
      for (const Ring& ring : even) parity += Winding(ring, p);
      if ((winding != 0) != (parity % 2 != 0)) std::abort();
    }
  }
  return 0;
}
