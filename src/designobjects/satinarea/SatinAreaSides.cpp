// Shaping the two sides of every section: pull compensation and the minimum width. Both
// move pixels but never add or remove any, so the sections stay valid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::Maths::RoundHalfAwayFromZero;
using Section = CSatinArea::CStitchingSection;

// A coordinate moved by a shift; a compensation from a record can be any int.
std::int32_t Shifted(std::int32_t v, std::int64_t shift) {
  // The sum is formed in 64 bits and stops at the int limits instead of wrapping: 2147483000 moved
  // by 1000 becomes 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + shift, INT32_MIN, INT32_MAX));
}

// Copies side A of a section, walking forward from its start to its end with both included. The
// walk may pass pixel 0: with 100 pixels, 95 to 4 gives (4 - 95 + 100) % 100 + 1 = 10 pixels.
std::vector<PointI> SideA(const std::vector<PointI>& line, const Section& s) {
  const int n = static_cast<int>(line.size());
  const int count = (s.sideAEnd - s.sideAStart + n) % n + 1;
  std::vector<PointI> side;
  side.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) side.push_back(line[static_cast<std::size_t>((s.sideAStart + k) % n)]);
  return side;
}

// Side B is walked backward, so element 0 of both sides lies on the section's first rung and the
// last elements on its second. The partner calculations rely on this shared direction.
std::vector<PointI> SideB(const std::vector<PointI>& line, const Section& s) {
  const int n = static_cast<int>(line.size());
  const int count = (s.sideBStart - s.sideBEnd + n) % n + 1;
  std::vector<PointI> side;
  side.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    side.push_back(line[static_cast<std::size_t>((s.sideBStart - k % n + n) % n)]);
  return side;
}

// Writes back in the walking order of SideA, so the side must keep the length it was read with. A
// rung pixel belongs to two sections and is written by both; the later section wins.
void PutSideA(std::vector<PointI>& line, const Section& s, const std::vector<PointI>& side) {
  const int n = static_cast<int>(line.size());
  for (std::size_t k = 0; k < side.size(); ++k)
    line[static_cast<std::size_t>((s.sideAStart + static_cast<int>(k)) % n)] = side[k];
}

void PutSideB(std::vector<PointI>& line, const Section& s, const std::vector<PointI>& side) {
  const int n = static_cast<int>(line.size());
  for (std::size_t k = 0; k < side.size(); ++k)
    line[static_cast<std::size_t>((s.sideBStart - static_cast<int>(k) % n + n) % n)] = side[k];
}

// The partner of pixel k of a side of m pixels on a side of mo pixels, rounded to the
// nearer index.
int CompensationPartner(int k, int m, int mo) {
  // A side of one pixel would divide by zero below, so it is paired with the middle of the
  // opposite side.
  if (m == 1) return mo / 2;
  const long long q = static_cast<long long>(k) * (mo - 1);
  const int h = static_cast<int>(q / (m - 1));
  // For k = 3, m = 11 and mo = 16, q is 45, which gives h = 4 and r = 5; r reaches half of 10, so
  // the partner is 5. The test h + 1 < mo keeps the result on the opposite side.
  const int r = static_cast<int>(q % (m - 1));
  return r >= (m - 1) / 2 && h + 1 < mo ? h + 1 : h;
}

// Moves each pixel by compensation percent of its distance to its partner, outward when positive
// and inward when negative. Reading comes from original and opposite, writing goes to side, so
// pixels already moved don't affect later ones.
void CompensateSide(PointI* side, int count, const std::vector<PointI>& opposite,
                    const std::vector<PointI>& original, int compensation, SizeI endOffset,
                    int sign) {
  const int mo = static_cast<int>(opposite.size());
  const double c = compensation;
  const double el = std::hypot(static_cast<double>(endOffset.width), static_cast<double>(endOffset.height));
  for (int k = 0; k < count; ++k) {
    const PointI& pixel = original[static_cast<std::size_t>(k)];
    const PointI& partner = opposite[static_cast<std::size_t>(CompensationPartner(k, count, mo))];
    const double dx = static_cast<double>(pixel.x) - partner.x;
    const double dy = static_cast<double>(pixel.y) - partner.y;
    // Without an end offset the pixel moves along the line to its own partner: 100 units apart
    // with compensation 10, it moves 10 units away. The sign of dx and dy already gives the
    // direction, so sign isn't needed.
    if (el == 0.0) {
      side[k] = {Shifted(pixel.x, RoundHalfAwayFromZero(dx * 0.01 * c)),
                 Shifted(pixel.y, RoundHalfAwayFromZero(dy * 0.01 * c))};
    } else {
      // In a tip all pixels move parallel to the end rung, by a share of their own width, so the
      // shift fades as the sides come together. With offset (30, 40), w = 20 and c = 10, the shift
      // is (1.2, 1.6), rounded to (1, 2).
      const double w = std::hypot(dx, dy);
      const int sx = RoundHalfAwayFromZero(endOffset.width * w / el * 0.01 * c);
      const int sy = RoundHalfAwayFromZero(endOffset.height * w / el * 0.01 * c);
      side[k] = {Shifted(pixel.x, std::int64_t{sign} * sx), Shifted(pixel.y, std::int64_t{sign} * sy)};
    }
  }
}

}  // namespace

void CSatinArea::CompensateSatinSides(PointI* sideA, PointI* sideB, int countA, int countB,
                                      int compensation, SizeI endOffset) {
  if (sideA == nullptr || sideB == nullptr || countA < 1 || countB < 1) return;
  // Partners come from the sides as they were, so both move against the same column.
  const std::vector<PointI> a(sideA, sideA + countA);
  const std::vector<PointI> b(sideB, sideB + countB);
  // The end offset points from side B to side A, hence plus for A and minus for B.
  CompensateSide(sideA, countA, b, a, compensation, endOffset, 1);
  CompensateSide(sideB, countB, a, b, compensation, endOffset, -1);
}

void CSatinArea::CompensatePixelLine() {
  if (pixelLine.empty()) return;
  // Sections read from pixelLine and write to the copy, so a rung shared by two sections is still
  // unmoved when the second one reads it.
  std::vector<PointI> copy = pixelLine;
  for (std::size_t j = 0; j < sections.size(); ++j) {
    const Section& s = sections[j];
    std::vector<PointI> a = SideA(pixelLine, s);
    std::vector<PointI> b = SideB(pixelLine, s);
    SizeI endOffset{0, 0};
    // The first section ends at its rung and the last one begins there, so the offset is taken
    // from the back in one case and from the front in the other. Sections between them keep a zero
    // offset.
    if (j == 0) {
      endOffset = {a.back().x - b.back().x, a.back().y - b.back().y};
    } else if (j + 1 == sections.size()) {
      endOffset = {a.front().x - b.front().x, a.front().y - b.front().y};
    }
    CompensateSatinSides(a.data(), b.data(), static_cast<int>(a.size()), static_cast<int>(b.size()),
                         compensation, endOffset);
    PutSideA(copy, s, a);
    PutSideB(copy, s, b);
  }
  // The lookup was set up on the old pixels, so it must be renewed before the next Nearest.
  pixelLine = std::move(copy);
  ResetLookup();
}

void CSatinArea::PostThickenPoints(int minWidth) {
  if (pixelLine.empty()) return;
  std::vector<PointI> copy = pixelLine;
  bool anyChanged = false;
  const std::size_t last = sections.size() - 1;
  for (std::size_t j = 0; j < sections.size(); ++j) {
    const Section& s = sections[j];
    std::vector<PointI> a = SideA(pixelLine, s);
    std::vector<PointI> b = SideB(pixelLine, s);
    bool changed = false;
    // Side A is widened first, and side B then measures against the moved A. In a middle section
    // with pixels 6 apart and a minimum of 10, A takes half of the missing 4 and makes it 8, then
    // B takes the whole rest and reaches 10.
    const auto thicken = [&](std::vector<PointI>& side, const std::vector<PointI>& opposite,
                             bool isSideA) {
      const int m = static_cast<int>(side.size());
      const int mo = static_cast<int>(opposite.size());
      for (int k = 0; k < m; ++k) {
        PointI& pixel = side[static_cast<std::size_t>(k)];
        const long long index = static_cast<long long>(k) * (mo - 1) / m;
        const PointI& partner = opposite[static_cast<std::size_t>(index)];
        // Coinciding pixels, as at a tip, give no direction to widen in and would make d zero in
        // the division below.
        if (pixel == partner) continue;
        const double dx = static_cast<double>(pixel.x) - partner.x;
        const double dy = static_cast<double>(pixel.y) - partner.y;
        const double d = std::hypot(dx, dy);
        if (d >= minWidth) continue;
        // The share of the missing width this side takes; the tips fade it out.
        double share;
        // In the first section the share grows from 0 at the tip towards 1 at the rung; in the
        // last it falls the other way. This keeps the tips pointed.
        if (j == 0) {
          share = static_cast<double>(k) / m;
          if (isSideA) share *= 0.5;
        } else if (j == last) {
          share = 1.0 - static_cast<double>(k) / m;
          if (isSideA) share *= 0.5;
        } else {
          share = isSideA ? 0.5 : 1.0;
        }
        // The pixel is set anew from its partner at distance d plus the share of the missing
        // width, so apart from rounding it doesn't go beyond minWidth.
        const double scale = ((minWidth - d) * share + d) / d;
        pixel = {partner.x + RoundHalfAwayFromZero(dx * scale),
                 partner.y + RoundHalfAwayFromZero(dy * scale)};
        changed = true;
      }
    };
    thicken(a, b, true);
    thicken(b, a, false);
    if (changed) {
      PutSideA(copy, s, a);
      PutSideB(copy, s, b);
      anyChanged = true;
    }
  }
  // With nothing widened, the pixel line and its lookup remain valid as they are.
  if (!anyChanged) return;
  pixelLine = std::move(copy);
  ResetLookup();
}

}  // namespace ShapeListObjects
