#pragma once
// The integer stepper behind thick lines, shared by the colour map and the 1-bit map:
// a thick line is a run of parallel Bresenham lines stepped across the band, with an
// extra line wherever a diagonal step would leave a gap. plot(x, y) gets 64-bit
// coordinates, possibly outside the map; it clips.
#include <cmath>
#include <cstdint>

namespace KyvSoftware::Graphics::ThickLine {

inline std::int64_t Sign(std::int64_t v) { return (v > 0) - (v < 0); }
inline std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

// phase is the starting error term; its sign is flipped unless dx and dy have strictly
// opposite signs.
template <class Plot>
void ParallelLine(std::int64_t x, std::int64_t y, std::int64_t dx, std::int64_t dy,
                  std::int64_t phase, Plot&& plot) {
  std::int64_t p = phase;
  if ((dx >= 0 && dy >= 0) || (dx <= 0 && dy <= 0)) p = -p;
  const std::int64_t sx = Sign(dx), sy = Sign(dy);
  const std::int64_t adx = Abs(dx), ady = Abs(dy);
  if (adx < ady) {
    const std::int64_t t = ady - 2 * adx;
    for (std::int64_t i = 0; i <= ady; ++i) {
      plot(x, y);
      y += sy;
      if (p > t) {
        x += sx;
        p += 2 * adx - 2 * ady;
      } else {
        p += 2 * adx;
      }
    }
  } else {
    const std::int64_t t = adx - 2 * ady;
    for (std::int64_t i = 0; i <= adx; ++i) {
      plot(x, y);
      x += sx;
      if (p > t) {
        y += sy;
        p += 2 * ady - 2 * adx;
      } else {
        p += 2 * ady;
      }
    }
  }
}

template <class Plot>
void Thickened(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               double thickness, Plot&& plot) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t sx = Sign(dx), sy = Sign(dy);
  const std::int64_t adx = Abs(dx), ady = Abs(dy);
  const double len = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
  const double D = 2.0 * thickness * len;
  const double h = thickness / 2.0;
  // Zero length, thickness <= 0 or NaN; an infinite band would be stepped across forever.
  if (!(D > 0.0) || !std::isfinite(D)) return;
  // Offsets beyond any 32-bit coordinate only move the band off the map.
  auto offset = [](double v) -> std::int64_t {
    if (!(std::fabs(v) < 4.0e18)) return v < 0 ? -(std::int64_t{1} << 62) : (std::int64_t{1} << 62);
    return static_cast<std::int64_t>(v);
  };
  const std::int64_t ox = offset(double(dy) * h / len);
  const std::int64_t oy = offset(double(dx) * h / len);

  const bool steep = adx < ady;
  const std::int64_t M = steep ? ady : adx;
  const std::int64_t m = steep ? adx : ady;
  std::int64_t px = steep ? x0 - ox : x0 + ox;
  std::int64_t py = steep ? y0 + oy : y0 - oy;
  auto across = [&] {
    if (steep) px += sy;
    else py += sx;
  };
  auto diagonal = [&] {
    if (steep) py -= sx;
    else px -= sy;
  };

  const std::int64_t t = M - 2 * m;
  std::int64_t e = 0, phase = 0;
  double acc = 0.0;
  do {
    ParallelLine(px, py, dx, dy, phase, plot);
    if (e < t) {
      e += 2 * m;
    } else {
      acc += double(2 * m);
      diagonal();
      if (phase < t) {
        phase += 2 * m;
        e += 2 * m - 2 * M;
      } else {
        if (acc > D) break;
        phase += 2 * m - 2 * M;
        ParallelLine(px, py, dx, dy, phase, plot);
        e += 2 * m - 2 * M;
      }
    }
    across();
    acc += double(2 * M);
  } while (acc < D);
}

}  // namespace KyvSoftware::Graphics::ThickLine
