/*
 * Draws lines into four bit planes, reads them back as packed columns and measures the turn
 * between three points. Reading and writing a pixel both go through ByteOf, which alone applies
 * the clip rectangle and the plane size. Create must come before drawing, since it sets the row
 * stride and the clip, but old pixels stay until ClearScreen.
 */
#include "stitchformats/DzeRaster.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "maths/Angles.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware::Dze {

using CommonTypes::PointI;

void GetPixelsInLine(int x0, int y0, int x1, int y1, PointI* points, int& count) {
  int next = count;
  StepLine(x0, y0, x1, y1, [&](int x, int y) { points[next++] = PointI{x, y}; });
  // From count 0, a line (0,0) to (3,1) stores four points and leaves 3, so a next call with that
  // count overwrites the last point with its own first.
  count = next - 1;
}

namespace {

// The machine's value of pi, which decides where the angles near the axes fall.
constexpr double kPi = Maths::kPiTenDigits;

// The x difference goes first into atan2, so 0 points along +y and about 90 along +x.
double Degrees(PointI from, PointI to) {
  return std::atan2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y) / kPi *
         180.0;
}

// 179, not 180: a straight continuation so ends one degree short of a half turn.
double Heading(double a) { return a > 0 ? 179.0 - a + 90.0 : -90.0 - a; }

PointI Reflected(PointI through, PointI p) {
  return {static_cast<int>(2 * static_cast<std::int64_t>(through.x) - p.x),
          static_cast<int>(2 * static_cast<std::int64_t>(through.y) - p.y)};
}

}  // namespace

// With all three points equal the reflection changes nothing, both headings agree and the result
// is 0.
int GetJumpAngle(PointI p1, PointI p2, PointI p3) {
  if (p3 == p2)
    p3 = Reflected(p2, p1);
  else if (p1 == p2)
    p1 = Reflected(p2, p3);
  const double h1 = Heading(Degrees(p2, p1));
  const double h3 = Heading(Degrees(p2, p3));
  // Equal headings, a reversal, give 360 here and 0 after the wrap below.
  double d = h3 < h1 ? h1 - h3 : 360.0 - (h3 - h1);
  if (d > 180.0) d -= 360.0;
  return static_cast<int>(std::fabs(d));
}

std::uint8_t MachineColour(unsigned rgb) {
  const int index = StitchFormats::GetClosestBrlqToRGB(rgb);
  return colourTable[static_cast<std::size_t>(index)];
}

void CPlaneRaster::Create(int w, int h) {
  m_width = w;
  m_height = h;
  m_widthMod8 = w % 8;
  m_rowBytes = RowBytes(w);
  // Must follow the size, which ResetClip reads.
  ResetClip();
}

void CPlaneRaster::SetClip(int minX, int maxX, int minY, int maxY) {
  m_clipMinX = minX;
  m_clipMaxX = maxX;
  m_clipMinY = minY;
  m_clipMaxY = maxY;
}

// A width of 17 needs 3 bytes and gets 4.
int CPlaneRaster::RowBytes(int w) {
  int bytes = w / 8 + (w % 8 > 0 ? 1 : 0);
  if (bytes % 2 != 0) ++bytes;
  return bytes;
}

bool CPlaneRaster::FitsPlanes(int w, int h) {
  if (w < 0 || h < 0) return false;
  // Width 320 has 40-byte rows: height 198 ends at byte 7960 and fits, height 199 reaches 8000 and
  // does not.
  return static_cast<std::int64_t>(h) * RowBytes(w) + w / 8 < kPlaneBytes;
}

std::int64_t CPlaneRaster::ByteOf(int x, int y) const {
  if (x < m_clipMinX || x > m_clipMaxX || y < m_clipMinY || y > m_clipMaxY) return -1;
  const std::int64_t byte = static_cast<std::int64_t>(y) * m_rowBytes + x / 8;
  return x >= 0 && y >= 0 && byte < kPlaneBytes ? byte : -1;
}

void CPlaneRaster::SetPixel(int x, int y, std::uint8_t value) {
  const std::int64_t byte = ByteOf(x, y);
  if (byte < 0) return;
  const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
  for (int plane = 0; plane < 4; ++plane) {
    std::uint8_t& bits = m_planes[static_cast<std::size_t>(plane)][static_cast<std::size_t>(byte)];
    // Value 10 sets the bit in planes 0 and 2 and clears it in 1 and 3, so a later line replaces
    // the colour beneath it instead of mixing with it.
    if (value & (8 >> plane))
      bits = static_cast<std::uint8_t>(bits | mask);
    else
      bits = static_cast<std::uint8_t>(bits & ~mask);
  }
}

std::uint8_t CPlaneRaster::GetPixel(int x, int y) const {
  const std::int64_t byte = ByteOf(x, y);
  if (byte < 0) return 0;
  const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
  std::uint8_t value = 0;
  for (int plane = 0; plane < 4; ++plane)
    if (m_planes[static_cast<std::size_t>(plane)][static_cast<std::size_t>(byte)] & mask)
      value = static_cast<std::uint8_t>(value | (8 >> plane));
  return value;
}

void CPlaneRaster::DrawLine(int x0, int y0, int x1, int y1, int value) {
  StepLine(x0, y0, x1, y1,
           [&](int x, int y) { SetPixel(x, y, static_cast<std::uint8_t>(value)); });
}

bool CPlaneRaster::WriteColumns(IArchiverStream& stream) const {
  if (m_width <= 0 || m_height <= 0) return true;
  // Height 5 gives three bytes per column, the last pairing row 4 with row 5, which the default
  // clip still admits. A narrowed clip makes GetPixel return 0 for the pixels outside it, so they
  // are written as 0.
  const int pairs = (m_height + 1) / 2;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(pairs));
  for (int x = 0; x < m_width; ++x)
    for (int m = 0; m < pairs; ++m)
      bytes.push_back(static_cast<std::uint8_t>(GetPixel(x, 2 * m) << 4 | GetPixel(x, 2 * m + 1)));
  return stream.Write(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace KyvSoftware::Dze
