#pragma once
// The Calyx machine's screen pictures: four bit planes of at most 8000 bytes giving each
// pixel a colour value 0 to 15, the integer line stepping they are drawn with, the turning
// angle at a stitch and the clean-up that draws short jump runs between sharp turns. The
// Dze design image and the menu pictures of a Calyx disk share all of it.
#include <array>
#include <cstdint>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Dze {

// -1, 0 or 1.
inline int sign(int v) { return (v > 0) - (v < 0); }

// Calls emit(x, y) for every point from (x0, y0) towards (x1, y1), max(|dx|, |dy|) + 1 of
// them. The minor axis steps before its point is emitted, so an exact diagonal ends one
// step beyond (x1, y1) on the minor axis; every other slope ends on (x1, y1).
template <class Emit>
void StepLine(int x0, int y0, int x1, int y1, Emit&& emit) {
  // In 64 bits: the differences of two ints may not fit an int.
  const std::int64_t adx = x1 >= x0 ? std::int64_t{x1} - x0 : std::int64_t{x0} - x1;
  const std::int64_t ady = y1 >= y0 ? std::int64_t{y1} - y0 : std::int64_t{y0} - y1;
  const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
  const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
  int x = x0;
  int y = y0;
  std::int64_t a = 0;
  if (adx < ady) {
    for (std::int64_t k = 0; k <= ady; ++k) {
      a += adx;
      if (a >= ady) {
        x += sx;
        a -= ady;
      }
      emit(x, y);
      y += sy;
    }
  } else {
    for (std::int64_t k = 0; k <= adx; ++k) {
      a += ady;
      if (a >= adx) {
        y += sy;
        a -= adx;
      }
      emit(x, y);
      x += sx;
    }
  }
}

// The points of StepLine stored from points[count] on; count is left on the index of the
// last point stored. The array must hold count + max(|dx|, |dy|) + 1 points.
void GetPixelsInLine(int x0, int y0, int x1, int y1, CommonTypes::PointI* points, int& count);

// The turn at p2 between the directions to p1 and to p3, 0 (a reversal) to 180; a straight
// continuation gives 179. A p3 equal to p2 is taken as the straight continuation of p1,
// else a p1 equal to p2 as the one that leads straight into p3.
int GetJumpAngle(CommonTypes::PointI p1, CommonTypes::PointI p2, CommonTypes::PointI p3);

// Turns a run of at most three records that starts with a jump and lies on a nearly
// straight path between two sharp turns into ordinary stitches, so that the run is drawn.
// pointOf(record) gives its position, isJump(record) whether it is a jump, and
// makeStitch(record) makes it an ordinary stitch.
template <class Record, class PointOf, class IsJump, class MakeStitch>
void ProcessJumpRuns(Record* records, int count, PointOf pointOf, IsJump isJump,
                     MakeStitch makeStitch) {
  const auto angleAt = [&](int k) {
    return GetJumpAngle(pointOf(records[k - 1]), pointOf(records[k]), pointOf(records[k + 1]));
  };
  int i = 2;
  while (i <= count - 2) {
    if (!isJump(records[i]) || angleAt(i) < 130 || angleAt(i - 1) > 45) {
      ++i;
      continue;
    }
    int m = i + 1;
    int angle = 0;
    while (m < count - 1 && (angle = angleAt(m)) >= 131) ++m;
    if (m < count - 1 && m - i <= 3 && angle <= 45)
      for (int k = i; k < m; ++k) makeStitch(records[k]);
    i = m + 1;
  }
}

// The screen colour value of each of the 29 Brl palette entries, in palette order.
inline constexpr std::array<std::uint8_t, 29> colourTable = {
    1, 3, 6, 7, 8, 9, 10, 4, 6, 11, 13, 15, 2, 3, 5, 15, 13, 8, 8, 12, 9, 1, 10, 11, 12, 13, 14, 15, 11};

// The screen colour value of the Brl palette entry nearest to rgb.
std::uint8_t MachineColour(unsigned rgb);

inline constexpr int kPlaneBytes = 8000;

// Four bit planes, one bit per pixel, rows of row bytes, the most significant bit leftmost;
// pixel value bit 3 in plane 0 down to bit 0 in plane 3. Drawing touches only the pixels
// of the clip rectangle (bounds included), which Create sets to 0 ... width and
// 0 ... height: a pixel in column width lies in a row's padding, or for a width that is a
// multiple of 16 in the next row's first column.
class CPlaneRaster {
 public:
  // Width w mod 8, the row bytes, the clip rectangle; the planes are left as they are.
  void Create(int w, int h);
  void ClearScreen() { m_planes = {}; }
  void SetClip(int minX, int maxX, int minY, int maxY);
  void ResetClip() { SetClip(0, m_width, 0, m_height); }
  // Ignored outside the clip rectangle and beyond the planes.
  void SetPixel(int x, int y, std::uint8_t value);
  // 0 outside the clip rectangle and beyond the planes.
  std::uint8_t GetPixel(int x, int y) const;
  // The points of StepLine from (x0, y0) to (x1, y1), each through SetPixel.
  void DrawLine(int x0, int y0, int x1, int y1, int value);
  // Columns 0 to width - 1, each as ceil(height / 2) bytes of two pixels, the even row in
  // the high nibble. False when the stream took fewer bytes.
  bool WriteColumns(IArchiverStream& stream) const;

  // Width / 8, plus 1 for a remainder, rounded up to an even number.
  static int RowBytes(int w);
  // Whether the pixel (w, h), the last of a w x h raster's clip rectangle, lies within the
  // planes, so that nothing drawn is lost.
  static bool FitsPlanes(int w, int h);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetWidthRemainder() const { return m_widthMod8; }
  int GetRowBytes() const { return m_rowBytes; }
  int GetClipMinX() const { return m_clipMinX; }
  int GetClipMaxX() const { return m_clipMaxX; }
  int GetClipMinY() const { return m_clipMinY; }
  int GetClipMaxY() const { return m_clipMaxY; }
  const std::array<std::uint8_t, kPlaneBytes>& GetPlane(int i) const {
    return m_planes[static_cast<std::size_t>(i)];
  }

 private:
  // The byte of the pixel within each plane; -1 when it is not drawable.
  std::int64_t ByteOf(int x, int y) const;

  std::array<std::array<std::uint8_t, kPlaneBytes>, 4> m_planes{};
  int m_width = 0;
  int m_height = 0;
  int m_widthMod8 = 0;
  int m_rowBytes = 0;
  int m_clipMinX = 0;
  int m_clipMaxX = 0;
  int m_clipMinY = 0;
  int m_clipMaxY = 0;
};

}  // namespace KyvSoftware::Dze
