// Thinning of CIpBmp: lines of one colour are stripped from the north, west, south and
// east down to one pixel wide, keeping them connected and keeping their ends. A stripped
// pixel takes the colour of its neighbour on the stripped side.
#include "graphics/IpBmp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

constexpr std::uint8_t kThinBit = 1, kListedBit = 2;

// The passes over a byte map of the thinned colour. Only thin pixels with a 4-neighbour of
// another colour can be stripped, so each pass looks at those alone; a stripped pixel
// makes its thin 4-neighbours such pixels for the passes after it.
class CFastStripper {
 public:
  CFastStripper(std::vector<CMyRGB>& pixels, std::int32_t width, std::int32_t height, const std::uint8_t* thin)
      : m_pixels(pixels), m_width(width), m_height(height), m_map(thin, thin + pixels.size()) {
    m_candidates.reserve(1024);
    // Every pass range lies within x, y from 3 to the far edge less 3.
    for (std::int32_t y = 3; y <= height - 3; ++y)
      for (std::int32_t x = 3; x <= width - 3; ++x) Enlist(Index(x, y));
  }

  void Run() {
    static constexpr std::int32_t kEndFromEdge[4][2] = {{4, 4}, {4, 3}, {3, 3}, {3, 4}};
    bool finished = false;
    while (!finished) {
      for (int pass = 0; pass < 4; ++pass) {
        const std::int32_t lastX = m_width - kEndFromEdge[pass][0];
        const std::int32_t lastY = m_height - kEndFromEdge[pass][1];
        Mark(pass, lastX, lastY);
        if (m_marked.empty()) finished = true;
        Purge(pass);
      }
    }
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
  }

  void Enlist(std::size_t i) {
    std::uint8_t& m = m_map[i];
    if (m != kThinBit) return;  // not thin, or listed already
    const std::size_t w = static_cast<std::size_t>(m_width);
    if ((m_map[i - 1] & m_map[i + 1] & m_map[i - w] & m_map[i + w] & kThinBit) != 0) return;
    m |= kListedBit;
    m_candidates.push_back(static_cast<std::uint32_t>(i));
  }

  void Mark(int pass, std::int32_t lastX, std::int32_t lastY) {
    m_marked.clear();
    const std::size_t w = static_cast<std::size_t>(m_width);
    const std::uint8_t* map = m_map.data();
    const unsigned bit = 1u << pass;
    std::size_t kept = 0;
    for (const std::uint32_t c : m_candidates) {
      const std::size_t i = c;
      if ((map[i] & kThinBit) == 0) continue;  // stripped: drops out of the list
      m_candidates[kept++] = c;
      const std::uint8_t* above = map + i - w;
      const std::uint8_t* below = map + i + w;
      const unsigned code = (map[i + 1] & 1u) | (above[1] & 1u) << 1 | (above[0] & 1u) << 2 |
                            (above[-1] & 1u) << 3 | (map[i - 1] & 1u) << 4 | (below[-1] & 1u) << 5 |
                            (below[0] & 1u) << 6 | (below[1] & 1u) << 7;
      if ((kStrips.strips[code] & bit) == 0) continue;
      const std::int32_t y = static_cast<std::int32_t>(i / w), x = static_cast<std::int32_t>(i % w);
      if (x <= lastX && y <= lastY) m_marked.push_back(c);
    }
    m_candidates.resize(kept);
  }

  void Purge(int pass) {
    const std::ptrdiff_t w = m_width;
    const std::ptrdiff_t from = pass == 0 ? -w : pass == 1 ? -1 : pass == 2 ? w : 1;
    // The neighbour taken from is never thin, so never stripped in the same purge.
    for (const std::uint32_t c : m_marked) {
      const std::size_t i = c;
      const CMyRGB& source = m_pixels[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + from)];
      CMyRGB& pixel = m_pixels[i];
      pixel.blue = source.blue;
      pixel.green = source.green;
      pixel.red = source.red;
      m_map[i] = 0;
    }
    for (const std::uint32_t c : m_marked) {
      const std::size_t i = c;
      const std::int32_t y = static_cast<std::int32_t>(i / static_cast<std::size_t>(w));
      const std::int32_t x = static_cast<std::int32_t>(i % static_cast<std::size_t>(w));
      if (x > 3) Enlist(i - 1);
      if (x < m_width - 3) Enlist(i + 1);
      if (y > 3) Enlist(i - static_cast<std::size_t>(w));
      if (y < m_height - 3) Enlist(i + static_cast<std::size_t>(w));
    }
  }

  std::vector<CMyRGB>& m_pixels;
  const std::int32_t m_width;
  const std::int32_t m_height;
  std::vector<std::uint8_t> m_map;  // kThinBit, and kListedBit once in m_candidates
  std::vector<std::uint32_t> m_candidates;
  std::vector<std::uint32_t> m_marked;
};

}  // namespace

void CIpBmp::SStripping() {
  // One byte per pixel for the thinned colour; a pixel marked beforehand sends the
  // picture through the general passes, whose first purge strips it too.
  std::vector<std::uint8_t> thin(pixels.size());
  bool allUnmarked = true;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const CMyRGB& p = pixels[i];
    thin[i] = p.SameColour(thinColour) ? kThinBit : 0;
    allUnmarked &= p.mark == kUnmarked;
  }
  if (allUnmarked) {
    // Below 6 x 6 every pass range is empty.
    if (width >= 6 && height >= 6) CFastStripper(pixels, width, height, thin.data()).Run();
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
