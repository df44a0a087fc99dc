// The grey fabric textures, drawn by a small deterministic procedural generator on first
// use: each fabric has a pattern of threads, loops or fibres that repeats seamlessly over
// 128 pixels, and its levels are then spread over the fabric's range of greys with its
// chosen mean. Integer hashing and plain double arithmetic keep the bytes the same on
// every build.
#include "graphics/FabricTextureTables.h"

#include <vector>

namespace KyvSoftware::Graphics::Textures {

namespace {

constexpr int kSide = kTextureSide;
constexpr int kPixels = kSide * kSide;

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  h *= 0x27D4EB2Du;
  h ^= h >> 16;
  return h;
}

// 0 <= r < 1.
double Random(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  return static_cast<double>(Hash(x, y, seed) >> 8) / 16777216.0;
}

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// Value noise of cellsX x cellsY lattice cells over the texture (divisors of 128),
// wrapping at the edges so that the texture tiles.
double Noise(int x, int y, int cellsX, int cellsY, std::uint32_t seed) {
  const int w = kSide / cellsX, h = kSide / cellsY;
  const int cx = x / w, cy = y / h;
  const int nx = (cx + 1) % cellsX, ny = (cy + 1) % cellsY;
  const double fx = Smooth((x % w + 0.5) / w), fy = Smooth((y % h + 0.5) / h);
  const double top = Mix(Random(cx, cy, seed), Random(nx, cy, seed), fx);
  const double bottom = Mix(Random(cx, ny, seed), Random(nx, ny, seed), fx);
  return Mix(top, bottom, fy);
}

double Noise(int x, int y, int cells, std::uint32_t seed) { return Noise(x, y, cells, cells, seed); }

// Across a thread: 0 at its edges, 1 in its middle; u from 0 to 1.
double Ridge(double u) {
  const double d = 2.0 * u - 1.0;
  return 1.0 - d * d;
}

double Fraction(double v) { return v - static_cast<double>(static_cast<long long>(v)); }

// Blocks of threads with a hole line between them every 8 pixels.
double AidaPattern(int x, int y) {
  const int u = x % 8, v = y % 8;
  const double grain = Noise(x, y, 32, 11);
  if (u == 0 && v == 0) return 0.10 + 0.1 * grain;
  if (u == 0 || v == 0) return 0.30 + 0.1 * grain;
  const double bump = Ridge((u - 0.5) / 7.0) * Ridge((v - 0.5) / 7.0);
  return 0.45 + 0.35 * bump + 0.08 * ((u + v) % 2) + 0.12 * grain;
}

// Coarse plain weave: threads 4 pixels wide passing over and under each other.
double CanvasPattern(int x, int y) {
  const int i = x / 4, j = y / 4;
  const double u = (x % 4 + 0.5) / 4.0, v = (y % 4 + 0.5) / 4.0;
  const bool weftOnTop = (i + j) % 2 == 0;
  const double across = weftOnTop ? Ridge(v) : Ridge(u);
  const double along = weftOnTop ? Ridge(u) : Ridge(v);
  return across * (0.7 + 0.3 * along) * (0.8 + 0.2 * Noise(x, y, 16, 23)) + 0.1 * Noise(x, y, 64, 29);
}

// Soft fibres: noise at several scales.
double FleecePattern(int x, int y) {
  return 0.45 * Noise(x, y, 8, 31) + 0.25 * Noise(x, y, 16, 37) + 0.18 * Noise(x, y, 32, 41) +
         0.12 * Noise(x, y, 64, 43);
}

// Columns of V-shaped stitches, 8 pixels wide and 8 high, dark between the columns.
double KnitPattern(int x, int y) {
  const int u = x % 8, v = y % 8;
  const double slant = u < 4 ? 3.5 - u : u - 3.5;
  const double leg = Ridge(Fraction((v + slant) / 8.0));
  const double column = 0.35 + 0.65 * Ridge((u + 0.5) / 8.0);
  return leg * leg * column * (0.85 + 0.15 * Noise(x, y, 16, 47)) + 0.05 * Noise(x, y, 64, 53);
}

// An open mesh of fine threads every 4 pixels; the holes are dark.
double SheerPattern(int x, int y) {
  const bool warp = x % 4 == 0, weft = y % 4 == 0;
  const double grain = Noise(x, y, 16, 59);
  if (warp && weft) return 0.85 + 0.15 * grain;
  if (warp || weft) return 0.55 + 0.2 * grain;
  return 0.05 + 0.2 * grain;
}

// Long horizontal fibres with a slow sheen across them.
double SilkPattern(int x, int y) {
  return 0.5 * Noise(x, y, 2, 64, 61) + 0.3 * Noise(x, y, 4, 8, 67) + 0.12 * ((x + 3 * y) % 4 == 0) +
         0.08 * Noise(x, y, 32, 71);
}

// Bright round loops, one per 8 x 8 cell at a random spot, standing over a darker pile.
double TowellingPattern(int x, int y) {
  double loops = 0.0;
  for (int layer = 0; layer < 2; ++layer) {
    const int shift = layer * 4;
    const int cellX = ((x + shift) / 8) % 16, cellY = ((y + shift) / 8) % 16;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int cx = (cellX + dx + 16) % 16, cy = (cellY + dy + 16) % 16;
        const std::uint32_t h = Hash(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy), 73u + layer);
        // Loop centre in the shifted frame, then the shortest wrapped distance to it.
        const int centreX = cx * 8 + 2 + static_cast<int>(h % 4) - shift;
        const int centreY = cy * 8 + 2 + static_cast<int>((h >> 8) % 4) - shift;
        int ddx = (x - centreX) % kSide, ddy = (y - centreY) % kSide;
        if (ddx < 0) ddx += kSide;
        if (ddy < 0) ddy += kSide;
        if (ddx > kSide / 2) ddx -= kSide;
        if (ddy > kSide / 2) ddy -= kSide;
        const double d2 = static_cast<double>(ddx * ddx + ddy * ddy);
        const double loop = 1.0 - d2 / 12.0;
        if (loop > loops) loops = loop;
      }
  }
  return 0.65 * loops + 0.35 * Noise(x, y, 32, 79);
}

// Twill: threads 4 pixels wide, the warp over two wefts, each row shifted by one thread.
double WovenPattern(int x, int y) {
  const int i = x / 4, j = y / 4;
  const bool warpOnTop = (i + j) % 4 < 2;
  const double across = warpOnTop ? Ridge((x % 4 + 0.5) / 4.0) : Ridge((y % 4 + 0.5) / 4.0);
  return (warpOnTop ? 0.9 : 0.7) * (0.45 + 0.55 * across) + 0.12 * Noise(x, y, 32, 83);
}

struct Spread {
  int low, high, mean;  // grey levels
};

// Maps the pattern onto [low, high], its lowest value at low and its highest at high,
// bending the map at the pattern's mean so that the levels' mean is the wanted one.
template <typename Pattern>
TextureTable MakeTable(Pattern pattern, Spread spread) {
  std::vector<double> t(kPixels);
  double lowest = 1e300, highest = -1e300;
  for (int i = 0; i < kPixels; ++i) {
    t[i] = pattern(i % kSide, i / kSide);
    lowest = t[i] < lowest ? t[i] : lowest;
    highest = t[i] > highest ? t[i] : highest;
  }
  double sum = 0.0;
  for (int i = 0; i < kPixels; ++i) {
    t[i] = (t[i] - lowest) / (highest - lowest);
    sum += t[i];
  }
  const double mean = sum / kPixels;
  // The map is linear in the knee k: below the mean t -> k * t / mean, above it
  // t -> s + k * (1 - s) with s = (t - mean) / (1 - mean). Solve for the wanted mean.
  double slope = 0.0, base = 0.0;
  for (int i = 0; i < kPixels; ++i) {
    if (t[i] <= mean) {
      slope += t[i] / mean;
    } else {
      const double s = (t[i] - mean) / (1.0 - mean);
      slope += 1.0 - s;
      base += s;
    }
  }
  const double range = spread.high - spread.low;
  const double wanted = (spread.mean - spread.low) / range;
  const double knee = (wanted - base / kPixels) / (slope / kPixels);

  TextureTable table{};
  for (int i = 0; i < kPixels; ++i) {
    const double mapped = t[i] <= mean ? knee * t[i] / mean
                                       : knee + (t[i] - mean) / (1.0 - mean) * (1.0 - knee);
    const auto level = static_cast<std::uint64_t>(spread.low + static_cast<int>(mapped * range + 0.5));
    table[i / 8] |= level << (8 * (i % 8));
  }
  return table;
}

}  // namespace

// Each table is built once, on first use, by whichever thread asks first.
namespace Aida {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(AidaPattern, {48, 80, 70});
  return table;
}
}  // namespace Aida

namespace Canvas {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(CanvasPattern, {26, 102, 71});
  return table;
}
}  // namespace Canvas

namespace Fleece {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(FleecePattern, {40, 107, 73});
  return table;
}
}  // namespace Fleece

namespace Knit {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(KnitPattern, {43, 133, 69});
  return table;
}
}  // namespace Knit

namespace Sheer {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(SheerPattern, {21, 141, 67});
  return table;
}
}  // namespace Sheer

namespace Silk {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(SilkPattern, {47, 100, 75});
  return table;
}
}  // namespace Silk

namespace Towelling {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(TowellingPattern, {49, 99, 72});
  return table;
}
}  // namespace Towelling

namespace Woven {
const TextureTable& hexData() {
  static const TextureTable table = MakeTable(WovenPattern, {45, 85, 68});
  return table;
}
}  // namespace Woven

}  // namespace KyvSoftware::Graphics::Textures
