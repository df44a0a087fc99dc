// Thinning of CIpBmp: lines of one colour are stripped from the north, west, south and
// east down to one pixel wide, keeping them connected and keeping their ends. A stripped
// pixel takes the colour of its neighbour on the stripped side.
#include "graphics/IpBmp.h"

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

void CIpBmp::SStripping() {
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
