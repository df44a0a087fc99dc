// Thinning of CIpBmp: lines of one colour are stripped from the north, west, south and
// east down to one pixel wide, keeping them connected and keeping their ends. A stripped
// pixel takes the colour of its neighbour on the stripped side.
#include "graphics/IpBmp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "fundamentals/ScratchBuffer.h"

namespace KyvSoftware::Graphics {

namespace {

constexpr std::uint8_t kUnmarked = 255;

// Where a pixel marked by each pass takes its colour from: north, west, south, east.
constexpr int kTakeFrom[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

}  // namespace

void CIpBmp::SThin(std::uint32_t colour) {
  thinColour = CMyRGB(colour);
  SStripping();
}

bool CIpBmp::SSM1(std::int32_t x, std::int32_t y) const {
  return IsThin(x, y) && IsThin(x, y + 1) && !IsThin(x, y - 1);
}

bool CIpBmp::SSM2(std::int32_t x, std::int32_t y) const {
  return IsThin(x, y) && IsThin(x + 1, y) && !IsThin(x - 1, y);
}

bool CIpBmp::SSM3(std::int32_t x, std::int32_t y) const {
  return IsThin(x, y) && IsThin(x, y - 1) && !IsThin(x, y + 1);
}

bool CIpBmp::SSM4(std::int32_t x, std::int32_t y) const {
  return IsThin(x, y) && IsThin(x - 1, y) && !IsThin(x + 1, y);
}

std::int32_t CIpBmp::Neighbours(std::int32_t x, std::int32_t y) const {
  std::int32_t count = 0;
  for (std::int32_t dy = -1; dy <= 1; ++dy)
    for (std::int32_t dx = -1; dx <= 1; ++dx)
      if (Inside(x + dx, y + dy) && IsThin(x + dx, y + dy)) ++count;
  return count - 1;
}

std::int32_t CIpBmp::SSConectivity(std::int32_t x, std::int32_t y) const {
  // Around the pixel from north-east to east, counting the ends of runs of thin pixels.
  static constexpr int kRing[8][2] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
  bool previous = IsThin(x + 1, y);
  std::int32_t runs = 0;
  for (const auto& step : kRing) {
    const bool current = IsThin(x + step[0], y + step[1]);
    if (previous && !current) ++runs;
    previous = current;
  }
  return runs;
}

void CIpBmp::ThinningPass(int pass) {
  // Last x and last y of the pass's range, counted back from the far edges.
  static constexpr int kEndFromEdge[4][2] = {{4, 4}, {4, 3}, {3, 3}, {3, 4}};
  const std::int32_t lastX = width - kEndFromEdge[pass][0];
  const std::int32_t lastY = height - kEndFromEdge[pass][1];
  for (std::int32_t y = 3; y <= lastY; ++y)
    for (std::int32_t x = 3; x <= lastX; ++x) {
      bool border = false;
      switch (pass) {
        case 0: border = SSM1(x, y); break;
        case 1: border = SSM2(x, y); break;
        case 2: border = SSM3(x, y); break;
        default: border = SSM4(x, y); break;
      }
      // Line ends (one neighbour) stay, and so do pixels whose removal would cut a line.
      if (border && Neighbours(x, y) > 1 && SSConectivity(x, y) == 1)
        pixels[Index(x, y)].mark = static_cast<std::uint8_t>(pass);
    }
}

bool CIpBmp::SSPurge() {
  bool none = true;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      CMyRGB& pixel = pixels[Index(x, y)];
      if (pixel.mark == kUnmarked) continue;
      none = false;
      const std::int32_t fromX = pixel.mark < 4 ? x + kTakeFrom[pixel.mark][0] : -1;
      const std::int32_t fromY = pixel.mark < 4 ? y + kTakeFrom[pixel.mark][1] : -1;
      if (Inside(fromX, fromY)) {
        // The neighbour is never thin, so never marked itself: the order does not matter.
        const CMyRGB& from = pixels[Index(fromX, fromY)];
        pixel.blue = from.blue;
        pixel.green = from.green;
        pixel.red = from.red;
      }
      pixel.mark = kUnmarked;
    }
  return none;
}

namespace {

// Neighbourhood codes: one bit per neighbour that has the thinned colour, in the order
// east, north-east, north, north-west, west, south-west, south, south-east.
enum : unsigned { kE = 1, kNE = 2, kN = 4, kNW = 8, kW = 16, kSW = 32, kS = 64, kSE = 128 };

// Whether a thin pixel with this neighbourhood is stripped by each pass: it lies on the
// pass's border, has at least two thin neighbours and its thin neighbours form one run.
struct StripTable {
  std::uint8_t strips[256];
  constexpr StripTable() : strips{} {
    for (unsigned code = 0; code < 256; ++code) {
      int neighbours = 0, runs = 0;
      bool previous = (code & 1) != 0;
      for (int k = 1; k <= 8; ++k) {
        const bool current = (code >> (k % 8) & 1) != 0;
        if (previous && !current) ++runs;
        previous = current;
        neighbours += current;
      }
      if (neighbours <= 1 || runs != 1) continue;
      const bool border[4] = {(code & kS) && !(code & kN), (code & kE) && !(code & kW),
                              (code & kN) && !(code & kS), (code & kW) && !(code & kE)};
      for (int pass = 0; pass < 4; ++pass)
        if (border[pass]) strips[code] = static_cast<std::uint8_t>(strips[code] | 1u << pass);
    }
  }
};
constexpr StripTable kStrips;

// Per pixel of the byte map: thin; listed as a candidate (set for good outside the pass
// ranges, so those pixels are never listed); in the last column or last row of the ranges,
// which the north and west, or the north and east passes, leave out; stripped, with the
// pass that stripped it in the two bits above.
constexpr std::uint8_t kThinBit = 1, kListedBit = 2, kLastColumnBit = 4, kLastRowBit = 8, kStrippedBit = 16;
constexpr int kStripPassShift = 5;

// The passes whose range holds a pixel, by its last-column and last-row bits.
constexpr std::uint8_t kPassesAt[4] = {15, 12, 6, 4};

// The passes over a byte map of the thinned colour. A pixel changes only when one of its
// eight neighbours is stripped, so the candidates are the thin pixels that some pass could
// strip as they stand; one that no pass can strip leaves the list until a neighbour goes.
// Only the map changes while the passes run; the colours are taken afterwards.
class CFastStripper {
 public:
  // map: kThinBit for each pixel of the thinned colour, rows of width bytes; at least 6 x 6.
  CFastStripper(ScratchBuffer<std::uint8_t> map, std::size_t width, std::size_t height)
      : m_width(width), m_height(height), m_map(std::move(map)) {
    const std::size_t w = width, h = height;
    // Every pass range lies within x, y from 3 to the far edge less 3.
    for (std::size_t y = 0; y < h; ++y) {
      std::uint8_t* row = m_map.data() + y * w;
      if (y < 3 || y > h - 3) {
        for (std::size_t x = 0; x < w; ++x) row[x] |= kListedBit;
        continue;
      }
      for (std::size_t x = 0; x < 3; ++x) row[x] |= kListedBit;
      for (std::size_t x = w - 2; x < w; ++x) row[x] |= kListedBit;
      row[w - 3] |= kLastColumnBit;
      if (y == h - 3)
        for (std::size_t x = 3; x <= w - 3; ++x) row[x] |= kLastRowBit;
    }
    m_candidates.reserve(1024);
    for (std::size_t y = 3; y <= h - 3; ++y)
      for (std::size_t x = 3; x <= w - 3; ++x) Enlist(y * w + x);
  }

  void Run() {
    bool finished = false;
    while (!finished) {
      for (int pass = 0; pass < 4; ++pass) {
        Mark(pass);
        if (m_marked.empty()) finished = true;
        Purge(pass);
      }
    }
  }

  // A stripped pixel takes the colour its neighbour on the stripped side had then. That
  // neighbour was not thin, so its colour was already final: either it never was thin, or
  // it was stripped earlier and took its own neighbour's colour. Each chain of stripped
  // pixels thus ends in a pixel that never was thin. For every stripped pixel, in rows
  // from the top, take(x, y, endX, endY) is called with the end of its chain; from then on
  // the pixel counts as such an end itself when keep(x, y) holds.
  template <class Take, class Keep>
  void TakeColours(Take take, Keep keep) {
    static constexpr int kStep[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    struct Link {
      std::size_t index, x, y;
    };
    std::vector<Link> chain;
    const std::size_t w = m_width;
    for (std::size_t y = 0; y < m_height; ++y)
      for (std::size_t x = 0; x < w; ++x) {
        if ((m_map[y * w + x] & kStrippedBit) == 0) continue;
        chain.clear();
        std::size_t at = y * w + x, ax = x, ay = y;
        do {
          chain.push_back({at, ax, ay});
          const auto& step = kStep[m_map[at] >> kStripPassShift & 3];
          ax = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(ax) + step[0]);
          ay = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(ay) + step[1]);
          at = ay * w + ax;
        } while ((m_map[at] & kStrippedBit) != 0);
        for (const Link& link : chain) {
          take(link.x, link.y, ax, ay);
          if (keep(link.x, link.y)) m_map[link.index] = 0;
        }
      }
  }

 private:
  // The passes that can strip pixel i as the map stands.
  unsigned Strips(std::size_t i) const {
    const std::size_t w = m_width;
    const std::uint8_t* map = m_map.data();
    const std::uint8_t* above = map + i - w;
    const std::uint8_t* below = map + i + w;
    const unsigned code = (map[i + 1] & 1u) | (above[1] & 1u) << 1 | (above[0] & 1u) << 2 | (above[-1] & 1u) << 3 |
                          (map[i - 1] & 1u) << 4 | (below[-1] & 1u) << 5 | (below[0] & 1u) << 6 |
                          (below[1] & 1u) << 7;
    return kStrips.strips[code] & kPassesAt[map[i] >> 2 & 3];
  }

  void Enlist(std::size_t i) {
    std::uint8_t& m = m_map[i];
    if ((m & (kThinBit | kListedBit)) != kThinBit) return;  // not thin, listed, or out of range
    if (Strips(i) == 0) return;
    m |= kListedBit;
    m_candidates.push_back(static_cast<std::uint32_t>(i));
  }

  void Mark(int pass) {
    m_marked.clear();
    const unsigned bit = 1u << pass;
    std::size_t kept = 0;
    for (const std::uint32_t c : m_candidates) {
      std::uint8_t& m = m_map[c];
      if ((m & kThinBit) == 0) continue;  // stripped: drops out of the list
      const unsigned strips = Strips(c);
      if (strips == 0) {
        m = static_cast<std::uint8_t>(m & ~kListedBit);  // listed again when a neighbour is stripped
        continue;
      }
      m_candidates[kept++] = c;
      if ((strips & bit) != 0) m_marked.push_back(c);
    }
    m_candidates.resize(kept);
  }

  void Purge(int pass) {
    const std::uint8_t stripped = static_cast<std::uint8_t>(kStrippedBit | pass << kStripPassShift);
    for (const std::uint32_t c : m_marked) m_map[c] = stripped;
    const std::ptrdiff_t w = static_cast<std::ptrdiff_t>(m_width);
    const std::ptrdiff_t around[8] = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    for (const std::uint32_t c : m_marked)
      for (const std::ptrdiff_t d : around) {
        const std::size_t j = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c) + d);
        if ((m_map[j] & (kThinBit | kListedBit)) == kThinBit) Enlist(j);
      }
  }

  const std::size_t m_width;
  const std::size_t m_height;
  ScratchBuffer<std::uint8_t> m_map;  // reused from call to call, as big as the picture
  std::vector<std::uint32_t> m_candidates;
  std::vector<std::uint32_t> m_marked;
};

}  // namespace

void ThinColourMapInPlace(std::uint32_t* pixels, std::size_t width, std::size_t height, std::uint32_t colour,
                          std::size_t margin) {
  if (pixels == nullptr || width == 0 || height == 0) return;
  const std::size_t fullWidth = width + 2 * margin, fullHeight = height + 2 * margin;
  // Indices are 32-bit; beyond that the picture stays as it was.
  if (fullWidth * fullHeight > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return;
  if (fullWidth < 6 || fullHeight < 6) return;  // every pass range is empty
  const std::uint32_t thin = colour & 0xFFFFFFu;
  ScratchBuffer<std::uint8_t> map(fullWidth * fullHeight);
  // The frame has the thinned colour.
  std::fill(map.begin(), map.begin() + margin * fullWidth, kThinBit);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint32_t* in = pixels + y * width;
    std::uint8_t* row = map.data() + (y + margin) * fullWidth;
    std::fill(row, row + margin, kThinBit);
    std::uint8_t* out = row + margin;
    for (std::size_t x = 0; x < width; ++x) out[x] = (in[x] & 0xFFFFFFu) == thin ? kThinBit : 0;
    std::fill(out + width, out + width + margin, kThinBit);
  }
  std::fill(map.begin() + (margin + height) * fullWidth, map.end(), kThinBit);
  CFastStripper stripper(std::move(map), fullWidth, fullHeight);
  stripper.Run();
  // A chain never ends in the frame, which is all of the thinned colour; stripped frame
  // pixels are walked again by every chain through them, a step or two each.
  auto inner = [&](std::size_t x, std::size_t y) {
    return x >= margin && y >= margin && x < margin + width && y < margin + height;
  };
  auto at = [&](std::size_t x, std::size_t y) -> std::uint32_t& { return pixels[(y - margin) * width + (x - margin)]; };
  stripper.TakeColours(
      [&](std::size_t x, std::size_t y, std::size_t endX, std::size_t endY) {
        if (inner(x, y)) at(x, y) = at(endX, endY);
      },
      inner);
  // Written back opaque, as the working picture drops alpha.
  for (std::size_t i = 0; i < width * height; ++i) pixels[i] |= 0xFF000000u;
}

void CIpBmp::SStripping() {
  // One byte per pixel for the thinned colour; a pixel marked beforehand sends the
  // picture through the general passes, whose first purge strips it too.
  ScratchBuffer<std::uint8_t> thin(pixels.size());
  bool allUnmarked = true;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const CMyRGB& p = pixels[i];
    thin[i] = p.SameColour(thinColour) ? kThinBit : 0;
    allUnmarked &= p.mark == kUnmarked;
  }
  if (allUnmarked) {
    // Below 6 x 6 every pass range is empty.
    if (width < 6 || height < 6) return;
    const std::size_t w = static_cast<std::size_t>(width);
    CFastStripper stripper(std::move(thin), w, static_cast<std::size_t>(height));
    stripper.Run();
    stripper.TakeColours(
        [&](std::size_t x, std::size_t y, std::size_t endX, std::size_t endY) {
          CMyRGB& pixel = pixels[y * w + x];
          const CMyRGB& source = pixels[endY * w + endX];
          pixel.blue = source.blue;
          pixel.green = source.green;
          pixel.red = source.red;
        },
        [](std::size_t, std::size_t) { return true; });
    return;
  }
  // A cycle runs all four passes; the next one runs only when every pass stripped something.
  bool finished = false;
  while (!finished) {
    for (int pass = 0; pass < 4; ++pass) {
      ThinningPass(pass);
      if (SSPurge()) finished = true;
    }
  }
}

}  // namespace KyvSoftware::Graphics
