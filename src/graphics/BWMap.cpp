/*
 * Keeps, draws, packs and converts a map of one bit per pixel. Pixels lie eight to a byte, the
 * leftmost in the top bit, in rows of bytesPerRow bytes. Drawing comes down to single pixels
 * through Plot or horizontal runs through SetLinePixels; both clip x themselves and ask Row for
 * the row's bytes, so shapes may reach past the edges. Free functions turn a map into run lengths
 * and back, make one from a colour map by brightness, and expand one to a colour map, which is
 * also the way to a TGA file.
 */
#include "graphics/BWMap.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "fundamentals/BaseArchiver.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ThickLine.h"
#include "maths/LinePoints.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;
using CommonTypes::SizeI;

namespace {

// The largest side a TGA header can state.
constexpr std::uint32_t kMaxTgaSide = 0xFFFF;

// Masks by x & 7: the first table picks the pixel's bit, the second every bit but that one. Pixel
// 10 is in byte 1 under mask 0x20.
constexpr std::uint8_t bitz[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr std::uint8_t not_bitz[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};

// Runs are made from a line of this many bytes; longer ones are refused.
constexpr std::int64_t kFakeLineBytes = 1'048'576;

const char kLineDataTooSmall[] = "lineData is too small.";

// Narrows by saturating, where a plain cast would wrap a far coordinate round to the other side of
// the map.
std::int32_t ClampToInt32(std::int64_t v) {
  return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Pixel x of a row, as GetPixel answers it: set when off the map or beyond the bytes.
int BitAt(const BWMap& map, std::uint64_t x, std::uint64_t y) {
  if (x >= map.width || y >= map.height) return 1;
  // Worked out in 64 bits, as the product of two 32-bit values can pass 32. The bytes are tested
  // as well as the sides because bits may be shorter than width and height promise.
  const std::uint64_t index = y * map.bytesPerRow + (x >> 3);
  if (index >= map.bits.size()) return 1;
  return (map.bits[index] >> (7 - (x & 7))) & 1;
}

// Checks nothing: x must be at least 0 and its byte inside the row. Callers clip first.
void PutBit(std::uint8_t* row, std::int64_t x, bool set) {
  if (set) row[x >> 3] |= bitz[x & 7];
  else row[x >> 3] &= not_bitz[x & 7];
}

// Pixels a..b (inclusive, inside the row) set or cleared: single bits up to the first byte
// boundary, whole bytes, then single bits.
void FillRun(std::uint8_t* row, std::int64_t a, std::int64_t b, bool set) {
  // Pixels 3..20, for example: 3..7 singly, then (20 - 8 + 1) / 8 = 1 whole byte for 8..15, then
  // 16..20 singly. A run that ends before the first byte boundary leaves x at b + 1, so the count
  // of whole bytes is 0 and the last loop does nothing.
  std::int64_t x = a;
  for (; x <= b && (x & 7) != 0; ++x) PutBit(row, x, set);
  const std::int64_t wholeBytes = (b - x + 1) / 8;
  if (wholeBytes > 0) {
    std::memset(row + (x >> 3), set ? 0xFF : 0, std::size_t(wholeBytes));
    x += wholeBytes * 8;
  }
  for (; x <= b; ++x) PutBit(row, x, set);
}

}  // namespace

// Old pixels are dropped, not carried over, even when the size stays the same.
void BWMap::SetSizeAndClear(std::uint32_t newWidth, std::uint32_t newHeight) {
  width = newWidth;
  height = newHeight;
  rows = newHeight;
  // Rounded up to whole bytes, so 9 pixels take 2. The sum is made in 64 bits because a width near
  // the 32-bit limit would wrap to a tiny row.
  bytesPerRow = std::uint32_t((std::uint64_t{newWidth} + 7) / 8);
  bits.assign(std::size_t{rows} * bytesPerRow, 0);
}

SizeI BWMap::GetSize() const { return SizeI{std::int32_t(width), std::int32_t(height)}; }

void BWMap::SetPixel(std::int32_t x, std::int32_t y) { Plot(x, y, true); }

void BWMap::ResetPixel(std::int32_t x, std::int32_t y) { Plot(x, y, false); }

// Takes 64-bit coordinates so that line walkers can pass points beyond 32 bits without their
// wrapping back onto the map. Points off the map are dropped here (x) or by Row (y).
void BWMap::Plot(std::int64_t x, std::int64_t y, bool set) {
  if (x < 0 || x >= std::int64_t{width}) return;
  if (std::uint8_t* row = Row(y)) PutBit(row, x, set);
}

// Shares the checks of the const overload; casting const away is sound because this object is not
// const here.
std::uint8_t* BWMap::Row(std::int64_t y) {
  return const_cast<std::uint8_t*>(static_cast<const BWMap*>(this)->Row(y));
}

// The one gate to a row's bytes for most drawing: null when y is off the map, when bits ends
// before the row does, or when bytesPerRow is too small for the width. A caller with a row in hand
// need only keep x within the width.
const std::uint8_t* BWMap::Row(std::int64_t y) const {
  if (y < 0 || y >= std::int64_t{height}) return nullptr;
  const std::uint64_t start = std::uint64_t(y) * bytesPerRow;
  if (start + bytesPerRow > bits.size() || bytesPerRow < (std::uint64_t{width} + 7) / 8)
    return nullptr;
  return bits.data() + start;
}

// The getter holds a bare pointer into bits, so it must not outlive the map or any resizing of it,
// and it does not check x. For a row that Row refuses the function returned is empty and must be
// tested before it is called.
std::function<int(std::int32_t)> BWMap::MakePixelGetter(std::int32_t row) const {
  const std::uint8_t* p = Row(row);
  if (p == nullptr) return {};
  return [p](std::int32_t x) { return (p[x >> 3] >> (7 - (x & 7))) & 1; };
}

void BWMap::ExtractBitmapData(std::vector<int>& values, std::uint32_t& outWidth,
                              std::uint32_t& outHeight) const {
  outWidth = width;
  outHeight = height;
  // One int of 0 or 1 for each pixel, row after row without padding. Pixels whose bytes are
  // missing come out as 1, the answer of BitAt.
  values.assign(std::size_t{width} * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    int* out = values.data() + std::size_t{y} * width;
    for (std::uint32_t x = 0; x < width; ++x) out[x] = BitAt(*this, x, y);
  }
}

// Runs come out by row from the top and from left to right within a row, both ends inclusive.
std::vector<Maths::Sline> BWMap::SetRuns() const {
  std::vector<Maths::Sline> runs;
  for (std::uint32_t y = 0; y < height; ++y) AppendSetRunsOfRow(y, runs);
  return runs;
}

// Appends to runs without clearing it. Reads the row directly, without Row's checks, so y must be
// below height and bits must hold the whole row.
void BWMap::AppendSetRunsOfRow(std::uint32_t y, std::vector<Maths::Sline>& runs) const {
  const std::uint8_t* row = bits.data() + std::size_t{y} * bytesPerRow;
  std::int64_t start = -1;
  std::uint64_t before = 0;  // the pixel left of the word, in the top bit
  // 64 pixels at a time, pixel x0 + i in bit 63 - i: every bit that differs from the
  // pixel on its left starts or ends a run.
  for (std::uint32_t x0 = 0; x0 < width; x0 += 64) {
    const std::uint32_t count = std::min<std::uint32_t>(64, width - x0);
    std::uint64_t word = 0;
    if (count == 64) {
      std::memcpy(&word, row + x0 / 8, 8);
      // Puts the leftmost byte on top, so that counting leading zeros below counts pixels from the
      // left.
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    } else {
      for (std::uint32_t b = 0; b < (count + 7) / 8; ++b) word |= std::uint64_t{row[x0 / 8 + b]} << (56 - 8 * b);
      // count is 1 to 63 here, so the shift stays below the word's size. Padding bits that happen
      // to be set would otherwise lengthen the last run past the width.
      word &= ~std::uint64_t{0} << (64 - count);  // bits past the width are no pixels
    }
    // Shifting right by one lines each pixel up with its left neighbour. Pixels 0110 against 0011
    // differ at 1 and 3: a run starts at 1 and ends at 3 - 1 = 2.
    for (std::uint64_t changes = word ^ (word >> 1 | before); changes != 0;) {
      const int i = std::countl_zero(changes);
      changes ^= std::uint64_t{1} << (63 - i);
      const std::int64_t x = std::int64_t{x0} + i;
      // Changes alternate between start and end, and start stays set from word to word, so a run
      // may span several of them.
      if (start < 0) {
        start = x;
      } else {
        runs.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x - 1), static_cast<std::int32_t>(y)});
        start = -1;
      }
    }
    // Keeps the word's last pixel as the left neighbour of the next word's first; without it a run
    // crossing the boundary would seem to start anew there.
    before = word << 63;
  }
  // Closes a run that reaches the right edge when the width is a multiple of 64. In a shorter last
  // word the cleared bits after the width already end it.
  if (start >= 0)
    runs.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(width) - 1, static_cast<std::int32_t>(y)});
}

// Sets or clears x0..x1, both inclusive, cut to the map. Ends given in the wrong order draw
// nothing, so callers sort them.
void BWMap::SetLinePixels(std::int32_t x0, std::int32_t x1, std::int32_t y, bool set) {
  if (y < 0 || std::uint32_t(y) >= height) return;
  // The limit applies to the length as given, before clipping: a run from 0 to 8388608 needs
  // 1048577 bytes and throws even on a narrow map. On a row off the map the same run returns
  // quietly.
  const std::int64_t span = std::int64_t{x1} - x0;
  if (span >= -7 && span / 8 + 1 > kFakeLineBytes) throw std::runtime_error(kLineDataTooSmall);
  const std::int64_t a = std::max<std::int64_t>(x0, 0);
  const std::int64_t b = std::min<std::int64_t>(x1, std::int64_t{width} - 1);
  if (b < a) return;
  if (std::uint8_t* row = Row(y)) FillRun(row, a, b, set);
}

// Reaches the same pixels through a mask of the whole row, which is then merged byte by byte.
// Unlike SetLinePixels it has no limit on the run's length.
void BWMap::SetLinePixels_Old(std::int32_t x0, std::int32_t x1, std::int32_t y, bool set) {
  std::uint8_t* row = Row(y);
  if (row == nullptr) return;
  const std::int64_t a = std::max<std::int64_t>(x0, 0);
  const std::int64_t b = std::min<std::int64_t>(x1, std::int64_t{width} - 1);
  if (b < a) return;
  std::vector<std::uint8_t> mask(bytesPerRow, 0);
  FillRun(mask.data(), a, b, true);
  for (std::size_t i = std::size_t(a >> 3); i <= std::size_t(b >> 3); ++i)
    row[i] = set ? std::uint8_t(row[i] | mask[i]) : std::uint8_t(row[i] & ~mask[i]);
}

// Bit i of lineData, top bit first, goes to pixel x0 + i, and both set and clear bits are written.
// Clipping on the left skips data bits rather than shifting them: with x0 = -3 pixel 0 takes bit
// 3.
void BWMap::SetLinePixelsFromData(std::int32_t x0, std::int32_t x1, std::int32_t y,
                                  const std::vector<std::uint8_t>& lineData) {
  if (y < 0 || std::uint32_t(y) >= height) return;
  const std::int64_t span = std::int64_t{x1} - x0;
  // Asked for the whole run, including what clipping drops, and before any pixel is written, so a
  // throw leaves the row as it was. Pixels 0..8 need 8 / 8 + 1 = 2 bytes.
  if (std::int64_t(lineData.size()) < std::max<std::int64_t>(0, span / 8 + 1))
    throw std::runtime_error(kLineDataTooSmall);
  const std::int64_t a = std::max<std::int64_t>(x0, 0);
  const std::int64_t b = std::min<std::int64_t>(x1, std::int64_t{width} - 1);
  if (b < a) return;
  std::uint8_t* row = Row(y);
  if (row == nullptr) return;

  const std::uint8_t* data = lineData.data();
  auto dataBit = [data](std::int64_t i) { return (data[i >> 3] & bitz[i & 7]) != 0; };
  std::int64_t x = a;
  for (; x <= b && (x & 7) != 0; ++x) PutBit(row, x, dataBit(x - x0));
  for (; b - x + 1 >= 8; x += 8) {
    // Bits i..i+7 of the data; all lie within the bytes checked above.
    const std::int64_t i = x - x0;
    const unsigned shift = unsigned(i & 7);
    const std::uint8_t* d = data + (i >> 3);
    // With shift 3 the byte joins the low five bits of d[0] to the top three of d[1]. Shift 0 is
    // kept apart because d[1] may then lie past the end of the data.
    row[x >> 3] = shift == 0 ? d[0] : std::uint8_t(d[0] << shift | d[1] >> (8 - shift));
  }
  for (; x <= b; ++x) PutBit(row, x, dataBit(x - x0));
}

// Goes pixel by pixel and checks the data only for pixels on the map, so data too short for the
// clipped-off right part is accepted. When it does throw, the pixels before the missing one are
// already written.
void BWMap::SetLinePixelsFromData_Old(std::int32_t x0, std::int32_t x1, std::int32_t y,
                                      const std::vector<std::uint8_t>& lineData) {
  if (y < 0 || std::uint32_t(y) >= height || x0 > x1) return;
  // Pixels off the map are skipped without a check, so start at the first one on it.
  const std::int64_t a = std::max<std::int64_t>(x0, 0);
  const std::int64_t b = std::min<std::int64_t>(x1, std::int64_t{width} - 1);
  for (std::int64_t x = a; x <= b; ++x) {
    const std::uint64_t i = std::uint64_t(x - x0);
    if ((i >> 3) >= lineData.size()) throw std::runtime_error(kLineDataTooSmall);
    const std::uint64_t index = std::uint64_t(y) * bytesPerRow + std::uint64_t(x >> 3);
    if (index >= bits.size()) throw std::runtime_error("Internal error.");
    if (lineData[i >> 3] & bitz[i & 7]) bits[index] |= bitz[x & 7];
    else bits[index] &= not_bitz[x & 7];
  }
}

// Calls next exactly width times, left to right, even when y is off the map, so a source read row
// by row keeps its place. The row is gathered first and written in one go.
void BWMap::SetLinePixelsFrom01Data_(const std::function<bool()>& next, std::int32_t y) {
  std::vector<std::uint8_t> row((std::uint64_t{width} + 7) / 8, 0);
  for (std::uint32_t x = 0; x < width; ++x)
    if (next()) row[x >> 3] |= bitz[x & 7];
  if (width == 0) return;  // an empty row has nothing to write
  SetLinePixelsFromData(0, ClampToInt32(std::int64_t{width} - 1), y, row);
}

// Points off the map are passed to Plot too and dropped there.
void BWMap::DrawParallelLine(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                             std::int32_t phase, bool set) {
  ThickLine::ParallelLine(x, y, dx, dy, phase,
                          [&](std::int64_t px, std::int64_t py) { Plot(px, py, set); });
}

void BWMap::DrawThickenedLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              double thickness, bool set) {
  ThickLine::Thickened(x0, y0, x1, y1, thickness,
                       [&](std::int64_t px, std::int64_t py) { Plot(px, py, set); });
}

// With keepEnd the pixel at (x1, y1) keeps the value it had, so that joined segments need not
// touch a shared point twice. A line of a single point is plotted whatever keepEnd says.
void BWMap::DrawOnePixelLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             bool keepEnd, bool set) {
  auto line = [&] {
    ThickLine::ParallelLine(x0, y0, std::int64_t{x1} - x0, std::int64_t{y1} - y0, 0,
                            [&](std::int64_t px, std::int64_t py) { Plot(px, py, set); });
  };
  if (x0 == x1 && y0 == y1) {
    Plot(x0, y0, set);
    return;
  }
  const bool endInside =
      x1 >= 0 && y1 >= 0 && std::uint32_t(x1) < width && std::uint32_t(y1) < height;
  if (!keepEnd || x1 < 0 || !endInside) {
    line();
    return;
  }
  // Read before drawing, since the line itself overwrites that pixel. An end off the map has
  // nothing to restore and takes the plain path above.
  const bool endWasSet = GetPixel(x1, y1) != 0;
  line();
  Plot(x1, y1, endWasSet);
}

void BWMap::DrawRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          double thickness) {
  // Only a thickness of exactly 1 takes the quick way of two runs and two columns; any other draws
  // four thick lines round the corners.
  if (thickness != 1.0) {
    DrawThickenedLine(x0, y0, x1, y0, thickness, true);
    DrawThickenedLine(x1, y0, x1, y1, thickness, true);
    DrawThickenedLine(x1, y1, x0, y1, thickness, true);
    DrawThickenedLine(x0, y1, x0, y0, thickness, true);
    return;
  }
  SetLinePixels(std::min(x0, x1), std::max(x0, x1), y0, true);
  SetLinePixels(std::min(x0, x1), std::max(x0, x1), y1, true);
  // The columns visit only rows on the map, so a rectangle reaching far outside costs no more than
  // the map's height.
  const std::int64_t top = std::max<std::int64_t>(std::min(y0, y1), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y0, y1), std::int64_t{height} - 1);
  for (std::int64_t y = top; y <= bottom; ++y) {
    Plot(x0, y, true);
    Plot(x1, y, true);
  }
}

// Corners may come in any order. Both edges are filled, so equal corners give one pixel.
void BWMap::DrawFilledRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                std::int32_t y1) {
  // Rows off the map draw nothing, so only the rows on it are visited.
  const std::int64_t top = std::max<std::int64_t>(std::min(y0, y1), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y0, y1), std::int64_t{height} - 1);
  for (std::int64_t y = top; y <= bottom; ++y)
    SetLinePixels(std::min(x0, x1), std::max(x0, x1), std::int32_t(y), true);
}

namespace {

// Corners sorted and held in 64 bits, so neither their sum nor their difference overflows. w and h
// are computed from the members before them and must stay declared after them. They are
// differences, not pixel counts: x from 0 to 10 gives w = 10, centre 5 and radius 5.
struct EllipseBox {
  std::int64_t left, right, top, bottom, w, h;
  EllipseBox(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
      : left(std::min(x0, x1)), right(std::max(x0, x1)), top(std::min(y0, y1)),
        bottom(std::max(y0, y1)), w(right - left), h(bottom - top) {}
  // Centre and radii; they fit 32 bits whatever the corners.
  std::int32_t cx() const { return std::int32_t((left + right) / 2); }
  std::int32_t cy() const { return std::int32_t((top + bottom) / 2); }
  // Halving drops the odd unit: x from 0 to 5 gives centre 2 and radius 2, which covers 0..4.
  std::int32_t rx() const { return std::int32_t(w / 2); }
  std::int32_t ry() const { return std::int32_t(h / 2); }
};

// The thin boxes, a line or a pixel at (left, top); true when the box is one of them.
template <class Plot>
bool DrawThinEllipse(const EllipseBox& box, Plot&& plot) {
  // An extent of 1 would halve to radius 0, so these boxes are drawn as straight lines before any
  // radius is used.
  if (box.w == 1) {
    ThickLine::ParallelLine(box.left, box.top, 0, box.h, 0, plot);  // h = 0 plots one pixel
    return true;
  }
  if (box.h == 1) {
    ThickLine::ParallelLine(box.left, box.top, box.w, 0, 0, plot);
    return true;
  }
  return false;
}

}  // namespace

// Only the outline: Maths::GetPointsOfEllipse supplies the points from centre and radii, and Plot
// drops those off the map.
void BWMap::DrawEllipse(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const EllipseBox box(x0, y0, x1, y1);
  auto plot = [this](std::int64_t x, std::int64_t y) { Plot(x, y, true); };
  if (DrawThinEllipse(box, plot)) return;
  std::vector<PointI> points;
  Maths::GetPointsOfEllipse(&points, box.cx(), box.cy(), box.rx(), box.ry());
  for (const PointI& p : points) Plot(p.x, p.y, true);
}

void BWMap::DrawFilledEllipse(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                              std::int32_t y1) {
  const EllipseBox box(x0, y0, x1, y1);
  auto plot = [this](std::int64_t x, std::int64_t y) { Plot(x, y, true); };
  if (DrawThinEllipse(box, plot)) return;
  const std::int64_t cx = box.cx(), cy = box.cy();
  const double rx = box.rx(), ry = box.ry();
  // Reached with h = 0, since h = 1 was drawn above; going on would divide by zero. A box with w =
  // 0 does go on and gets one pixel in each row.
  if (ry == 0) return;  // a flat box other than the thin ones has no defined rows
  const std::int64_t top = std::max<std::int64_t>(box.top, 0);
  const std::int64_t bottom = std::min<std::int64_t>(box.bottom, std::int64_t{height} - 1);
  for (std::int64_t y = top; y <= bottom; ++y) {
    const double d = double(y - cy);
    // Solves the ellipse equation for the row's half width. With centre 5 and both radii 5, row 2
    // has d = -3, q = 1 - 9/25 = 0.64 and r = int(5 * 0.8 + 0.5) = 4: pixels 1..9.
    const double q = 1.0 - d * d / (ry * ry);
    // An odd height puts the bottom row one past the radius; it has no run.
    if (q < 0) continue;
    const std::int64_t r = std::int64_t(rx * std::sqrt(q) + 0.5);
    SetLinePixels(ClampToInt32(cx - r), ClampToInt32(cx + r), std::int32_t(y), true);
  }
}

// Leaves the line open: the last point is not joined to the first. Fewer than two points draw
// nothing, not even a dot.
void BWMap::DrawPolyline(const PointI* points, int count, bool set) {
  if (points == nullptr) return;
  for (int i = 0; i + 1 < count; ++i)
    DrawOnePixelLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, false, set);
}

// Each segment is walked in both directions, so the pixels drawn are those of either walk; where
// the two round differently the line gets thicker instead of leaving a diagonal step.
void BWMap::DrawPolylineNoGap(const PointI* points, int count, bool set) {
  if (points == nullptr) return;
  for (int i = 0; i + 1 < count; ++i) {
    const PointI& a = points[i];
    const PointI& b = points[i + 1];
    DrawOnePixelLine(a.x, a.y, b.x, b.y, false, set);
    DrawOnePixelLine(b.x, b.y, a.x, a.y, false, set);
  }
}

void BWMap::DrawFilledPolygon(const PointI* points, int count,
                              EDrawFilledPolygonGapHandling gapHandling, bool set) {
  if (points == nullptr || count < 3) return;
  std::vector<PointI> outline(points, points + count);
  // The outline must end where it starts. A caller's closing point is recognised and not doubled.
  if (!(outline.back() == outline.front())) outline.push_back(outline.front());
  const std::vector<int> types(outline.size(), 1);
  // One count for one closed shape, matching the single type given to each point.
  const std::vector<int> counts{int(outline.size())};
  const auto [pixels, pixelCounts] = Maths::GetShapePixelPointsOnKyvCurves(outline, types, counts);
  std::vector<Maths::Sline> spans;
  // Only eDrawFilledPolygonGapOne picks the first filler; every other value gets the second.
  const auto filler = gapHandling == eDrawFilledPolygonGapOne ? Maths::eScanLineGapOne
                                                              : Maths::eScanLineGapTwo;
  // A failed fill draws nothing at all, not even the outline.
  if (!Maths::GetScanLinesToFillPolygon(pixels, pixelCounts, spans, filler)) return;
  for (const Maths::Sline& s : spans) SetLinePixels(s.x1, s.x2, s.y, set);
}

// The record is width, height and byte count, 32 bits each, then the bytes of bits. Storing or
// loading is chosen by the archiver.
void BWMap::Serialize(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    archiver << width << height << std::uint32_t(bits.size());
    if (!bits.empty()) archiver.Write(bits.size(), bits.data());
    return;
  }
  std::uint8_t header[12];
  if (archiver.Read(sizeof header, header) != sizeof header)
    throw std::runtime_error("1-bit map record cut short.");
  // Put together low byte first, so the result does not depend on the machine's byte order.
  auto u32 = [&header](int at) {
    return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
           std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
  };
  const std::uint32_t newWidth = u32(0), newHeight = u32(4), count = u32(8);
  const std::uint64_t perRow = (std::uint64_t{newWidth} + 7) / 8;
  // Compared in 64 bits, so sides whose product passes 32 bits cannot match a wrapped count. A
  // width of 9 and height of 4 need exactly 8.
  if (count != perRow * newHeight)
    throw std::runtime_error("1-bit map record: byte count does not match width and height.");
  // Tested before the buffer is allocated: a count the archive cannot supply would otherwise claim
  // up to 4 GiB first.
  if (archiver.BytesRemaining() < count) throw std::runtime_error("1-bit map record cut short.");
  std::vector<std::uint8_t> newBits(count);
  if (count != 0 && archiver.Read(count, newBits.data()) != count)
    throw std::runtime_error("1-bit map record cut short.");
  // A map with one side 0 holds nothing: it is the empty map, whatever the other side says.
  const bool empty = newWidth == 0 || newHeight == 0;
  // The map changes only from here on; a throw above leaves it as it was.
  bits = std::move(newBits);
  width = empty ? 0 : newWidth;
  height = empty ? 0 : newHeight;
  rows = height;
  bytesPerRow = empty ? 0 : std::uint32_t(perRow);
}

// Each code counts clear pixels: below 255 it is followed by one set pixel, unless the row ends
// there; 255 stands for 255 clear pixels and nothing more. Rows are coded apart, with no mark
// between them, so unpacking needs the same width.
void CompressRLE(const BWMap& map, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (map.width == 0 || map.height == 0) return;
  const std::uint64_t width = map.width;
  for (std::uint64_t y = 0; y < map.height; ++y) {
    // x is where the current code begins and count the clear pixels seen since. A row of 10 with
    // only pixel 3 set gives 3, then 6 for pixels 4..9.
    std::uint64_t x = 0, count = 0;
    while (x < width) {
      if (BitAt(map, x + count, y)) {
        bytes.push_back(std::uint8_t(count));
        x += count + 1;
        count = 0;
      } else if (x + count + 1 >= width) {
        bytes.push_back(std::uint8_t(count + 1));
        break;
      } else if (count == 254) {
        bytes.push_back(255);
        x += 255;
        count = 0;
      } else {
        ++count;
      }
    }
  }
}

// Rebuilds the map at the given size, replacing what it held. Codes left over after the last row
// are ignored.
void DecompressRLE(BWMap& map, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint8_t>& bytes) {
  map.SetSizeAndClear(width, height);
  if (width == 0 || height == 0) return;
  std::size_t pos = 0;
  for (std::uint64_t y = 0; y < height; ++y) {
    std::uint8_t* row = map.bits.data() + y * map.bytesPerRow;
    std::uint64_t sum = 0;
    do {
      if (pos == bytes.size()) return;  // the rest stays clear
      const std::uint8_t v = bytes[pos++];
      sum += v;
      // sum is the pixel reached. For the codes 3, 6 at width 10 it goes to 3, sets that pixel,
      // moves to 4, then to 10, where the row ends without a set pixel. A code running past the
      // width ends the row in the same way, which keeps the write inside it.
      if (v != 255 && sum < width) {
        row[sum >> 3] |= bitz[sum & 7];
        ++sum;
      }
    } while (sum < width);
  }
}

// Sets the pixels whose weighted brightness, 0 to about 1, is at least the threshold; alpha plays
// no part. At 0.25 pure red (0.299) is set and pure blue (0.114) stays clear.
BWMap MakeBWMapByThresholding(const CColourMap32bit& colourMap, float threshold) {
  const SizeI size = colourMap.GetSize();
  BWMap map;
  map.SetSizeAndClear(std::uint32_t(size.width), std::uint32_t(size.height));
  const std::uint32_t* pixels = colourMap.GetData();
  if (pixels == nullptr) return map;
  const float kRed = 0.299f / 255.0f, kGreen = 0.587f / 255.0f, kBlue = 0.114f / 255.0f;
  for (std::uint32_t y = 0; y < map.height; ++y) {
    std::uint8_t* row = map.bits.data() + std::size_t{y} * map.bytesPerRow;
    const std::uint32_t* in = pixels + std::size_t{y} * map.width;
    for (std::uint32_t x = 0; x < map.width; ++x) {
      const std::uint32_t p = in[x];
      const float luminance = kRed * float(p & 0xFF) + kGreen * float((p >> 8) & 0xFF) +
                              kBlue * float((p >> 16) & 0xFF);
      // Written as a negation so that equality sets the pixel, and so does a threshold that is not
      // a number.
      if (!(threshold > luminance)) row[x >> 3] |= bitz[x & 7];
    }
  }
  return map;
}

// Set pixels become opaque white, the others opaque black. It writes through the colour map's own
// references, so pixels, width and height must be changed together.
void ConvertToCm32(const BWMap& map, CColourMap32bit& colourMap) {
  const CColourMap32bit::ImplDataRefs refs = colourMap.ImplData();
  // A map with one side 0 has no rows worth walking.
  const bool empty = map.width == 0 || map.height == 0;
  // Filled with black first, so the loops below only have to write the white pixels.
  refs.pixels->assign(empty ? 0 : std::size_t{map.width} * map.height, 0xFF000000u);
  *refs.width = empty ? 0 : map.width;
  *refs.height = empty ? 0 : map.height;
  if (empty) return;
  std::uint32_t* out = refs.pixels->data();
  for (std::uint32_t y = 0; y < map.height; ++y)
    for (std::uint32_t x = 0; x < map.width; ++x, ++out)
      if (BitAt(map, x, y)) *out = 0xFFFFFFFFu;
}

// False is returned for a side above 65535 with the stream untouched; otherwise the answer is that
// of the colour map's own writer.
bool SaveAsTga(const BWMap& map, IArchiverStream& stream) {
  // Refused before converting: the conversion of an oversized map costs its every pixel.
  if (map.width > kMaxTgaSide || map.height > kMaxTgaSide) return false;
  CColourMap32bit colourMap;
  ConvertToCm32(map, colourMap);
  return SaveAsTga(colourMap, stream, TGAVersion::Version1);
}

bool SaveAsTga(const BWMap& map, const char* path) {
  // Tested before the path is used, so a refused map leaves a file already there alone.
  if (map.width > kMaxTgaSide || map.height > kMaxTgaSide) return false;
  CColourMap32bit colourMap;
  ConvertToCm32(map, colourMap);
  return SaveAsTga(colourMap, path, TGAVersion::Version1);
}

}  // namespace KyvSoftware::Graphics
