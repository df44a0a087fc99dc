/*
 * Draws stitch records as small one-bit pictures inside an octagonal frame and writes them to a
 * stream. MakeCardBmp maps running positions to pixels through a scale taken from the whole source
 * or the hoop, so blocks drawn one by one line up, and it hands the end position on to the next
 * block. Drawings and outlines keep the leftmost pixel in bit 7, while the run scans and the
 * stream keep it in bit 0. WriteDisplayData therefore reverses a buffer before writing it and
 * reverses it back before outlining it.
 */
#include "stitchformats/BrotherDisplayData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"
#include "stitchformats/BrotherStitchSource.h"

namespace KyvSoftware::StitchFormats {

namespace {

// Far beyond any picture, so that pixel positions stay ints whatever the design.
constexpr double kPixelLimit = 1 << 30;

// How running positions become pixels of a W x H picture.
struct Mapping {
  // Stitch position that lands on pixel (offX, offY); the differences to it are taken in 64 bits
  // before scaling.
  std::int64_t refX;
  std::int64_t refY;
  double sx;
  double sy;
  int offX;
  int offY;

  // Adds a half and truncates, so 3.6 becomes 4 and 3.4 becomes 3. The clamp comes before the cast
  // because converting a double outside the int range is undefined. The y difference is taken the
  // other way round, so a greater stitch y gives a smaller row.
  CommonTypes::PointI Pixel(std::int64_t x, std::int64_t y) const {
    const auto place = [](double v) {
      return static_cast<int>(std::clamp(std::trunc(v + 0.5), -kPixelLimit, kPixelLimit));
    };
    return {place(static_cast<double>(x - refX) * sx) + offX,
            place(static_cast<double>(refY - y) * sy) + offY};
  }
};

// None where no stitch can be drawn: a design or hoop of no width or height, or a
// picture too small for the drawing area.
template <class Source>
std::optional<Mapping> MappingFor(const Source& source, int width, int height, const int* hoopWidth,
                                  const int* hoopHeight) {
  std::int64_t w = 0, h = 0, refX = 0, refY = 0;
  if (hoopWidth && hoopHeight) {
    // Hoop sides are millimetres and stitches tenths of one: a 100 mm hoop spans 1000 units, and
    // its reference corner lies at (-500, 500).
    w = std::int64_t{*hoopWidth} * 10;
    h = std::int64_t{*hoopHeight} * 10;
    refX = std::int64_t{*hoopWidth} * -5;
    refY = std::int64_t{*hoopHeight} * 5;
  } else {
    const BrotherSource::Extent extent = BrotherSource::ExtentOf(source);
    w = extent.Width();
    h = extent.Height();
    refX = extent.left;
    refY = extent.bottom;
  }
  // Room kept for the frame and a gap: a 48 x 38 picture leaves a drawing area of 39 x 31.
  const std::int64_t aw = std::int64_t{width} - 9;
  const std::int64_t ah = std::int64_t{height} - 7;
  if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return std::nullopt;

  // Exact, in products that cannot overflow.
  using Wide = __int128;
  // The tighter side fills its area and the other follows in proportion. A 2000 x 500 design in 39
  // x 31 compares 62000 with 19500, so dw is 39 and dh is 39 * 500 / 2000 = 9.
  std::int64_t dw = 0, dh = 0;
  if (Wide{w} * ah > Wide{aw} * h) {  // w / h > aw / ah
    dw = aw;
    dh = static_cast<std::int64_t>(Wide{aw} * h / w);
  } else {
    dh = ah;
    dw = static_cast<std::int64_t>(Wide{ah} * w / h);
  }
  // Even sizes halve without a remainder when the picture is centred. The 39 x 9 above becomes 38
  // x 8, which in 48 x 38 gives the offsets 4 and 14. A very flat design can come down to 0 here;
  // its scale is then 0 and it collapses into one row or column.
  if (dw % 2 != 0) --dw;
  if (dh % 2 != 0) --dh;
  return Mapping{refX,
                 refY,
                 static_cast<double>(dw) / static_cast<double>(w),
                 static_cast<double>(dh) / static_cast<double>(h),
                 static_cast<int>((width - dw) / 2 - 1),
                 static_cast<int>((height - dh) / 2 - 1)};
}

// The eight corners go round in order, and the modulo joins the last to the first. The frame stays
// one pixel inside the border and cuts 3 pixels off each corner: at 48 x 38 it spans columns 1 to
// 46 and rows 1 to 36.
void DrawFrame(Graphics::BWMap& map, int w, int h) {
  const CommonTypes::PointI corners[] = {{1, 4},         {4, 1},         {w - 5, 1}, {w - 2, 4},
                                         {w - 2, h - 5}, {w - 5, h - 2}, {4, h - 2}, {1, h - 5}};
  constexpr int n = static_cast<int>(std::size(corners));
  for (int i = 0; i < n; ++i) {
    const CommonTypes::PointI& a = corners[i];
    const CommonTypes::PointI& b = corners[(i + 1) % n];
    map.DrawOnePixelLine(a.x, a.y, b.x, b.y, false, true);
  }
}

// Saturates instead of wrapping when many records add up to more than an int holds.
int ClampedInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// An empty buffer counts as written without touching the stream.
bool WriteAll(IArchiverStream& stream, const std::vector<std::uint8_t>& bytes) {
  return bytes.empty() || stream.Write(bytes.data(), bytes.size()) == bytes.size();
}

// Yields 0 for a side below 1, which the callers take as "no picture". Both factors are widened
// first, so the product is not computed in int.
std::size_t ImageSize(int rows, int bytesPerRow) {
  if (rows <= 0 || bytesPerRow <= 0) return 0;
  return static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytesPerRow);
}

// Reads a pixel in file order: column 10 is bit 2 of the row's second byte. There is no range
// check, so the caller must have compared the buffer with ImageSize.
bool FileBit(std::span<const std::uint8_t> image, int bytesPerRow, int row, int column) {
  const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(bytesPerRow) +
                         static_cast<std::size_t>(column / 8);
  return CheckBitSet(image[at], column % 8);
}

void MarkFileBit(std::span<std::uint8_t> image, int bytesPerRow, int row, int column) {
  const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(bytesPerRow) +
                         static_cast<std::size_t>(column / 8);
  SetBit(&image[at], column % 8);
}

}  // namespace

template <class Source>
void MakeCardBmp(const Source& source, int rows, int bytesPerRow, int first, int last, int x, int y,
                 int* endX, int* endY, std::span<std::uint8_t> out, const int* hoopWidth,
                 const int* hoopHeight) {
  const int count = BrotherSource::Count(source);
  // The range is cut to the records that exist; a last before first becomes an empty range, which
  // returns the start position.
  first = std::clamp(first, 0, count);
  last = std::clamp(last, first, count);
  std::int64_t posX = x;
  std::int64_t posY = y;

  // The picture is drawn only into a buffer that holds it; the end position is given in
  // any case.
  const std::size_t size = ImageSize(rows, bytesPerRow);
  // The limit on bytesPerRow keeps the pixel width, eight times as large, within an int.
  const bool draw = size > 0 && out.size() >= size && bytesPerRow <= INT_MAX / 8;
  Graphics::BWMap map;
  std::optional<Mapping> mapping;
  if (draw) {
    const int width = bytesPerRow * 8;
    map.SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows));
    DrawFrame(map, width, rows);
    mapping = MappingFor(source, width, rows, hoopWidth, hoopHeight);
  }

  CommonTypes::PointI previous{};
  if (mapping) previous = mapping->Pixel(posX, posY);
  for (int i = first; i < last; ++i) {
    // Positions are summed even when nothing is drawn, since the next block needs them. Records
    // other than stitches move the pen without leaving a line.
    const CStitch record = BrotherSource::Record(source, i);
    posX += record.dx;
    posY += record.dy;
    if (!mapping) continue;
    const CommonTypes::PointI pixel = mapping->Pixel(posX, posY);
    if (record.command == kCmdStitch)
      map.DrawOnePixelLine(previous.x, previous.y, pixel.x, pixel.y, false, true);
    previous = pixel;
  }

  // Replaces what out held instead of adding to it; a caller that collects several drawings has to
  // combine them itself.
  if (draw) std::copy_n(map.bits.begin(), size, out.begin());
  if (endX) *endX = ClampedInt(posX);
  if (endY) *endY = ClampedInt(posY);
}

template void MakeCardBmp(const CStitches&, int, int, int, int, int, int, int*, int*,
                          std::span<std::uint8_t>, const int*, const int*);
template void MakeCardBmp(const CRelativeStitches&, int, int, int, int, int, int, int*, int*,
                          std::span<std::uint8_t>, const int*, const int*);

template <class Source>
bool WriteDisplayData(const Source& source, int rows, int bytesPerRow, bool perColour,
                      IArchiverStream& stream, const int* hoopWidth, const int* hoopHeight) {
  const std::size_t size = ImageSize(rows, bytesPerRow);
  if (size == 0) return true;
  const int count = BrotherSource::Count(source);
  // ReverseBitArray takes its length as an int.
  const int n = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
  std::vector<std::uint8_t> image(size);
  int x = 0;
  int y = 0;

  // With a single colour the full drawing stands in for the union, and the same bytes serve again
  // as the picture of the one block.
  if (BrotherSource::ColourCount(source) == 1) {
    MakeCardBmp(source, rows, bytesPerRow, 0, count, 0, 0, &x, &y, image, hoopWidth, hoopHeight);
    ReverseBitArray(image.data(), n);
    return WriteAll(stream, image) && (!perColour || WriteAll(stream, image));
  }

  const std::uint64_t unionPosition = stream.GetPos();
  // Zeros reserve the place of the union, which is known only after the last block, so that the
  // block pictures land behind it.
  std::vector<std::uint8_t> all(size, 0);
  bool written = WriteAll(stream, all);
  int blockFirst = 0;
  // Draws one block from where the last one ended. The colour change at blockEnd opens the next
  // block, so its movement is counted there. The picture goes out before GetOutline, which
  // overwrites it, and returns to drawing order because GetOutline expects that. The write stands
  // left of the && so that it still happens after an earlier failure.
  const auto drawBlock = [&](int blockEnd) {
    MakeCardBmp(source, rows, bytesPerRow, blockFirst, blockEnd, x, y, &x, &y, image, hoopWidth,
                hoopHeight);
    blockFirst = blockEnd;
    if (perColour) {
      ReverseBitArray(image.data(), n);
      written = WriteAll(stream, image) && written;
      ReverseBitArray(image.data(), n);
    }
    GetOutline(image, rows, bytesPerRow);
    for (std::size_t k = 0; k < size; ++k) all[k] |= image[k];
  };
  for (int i = 0; i < count; ++i) {
    if (BrotherSource::Record(source, i).command == kCmdColourChange) drawBlock(i);
  }
  // The last block has no colour change behind it, so there is one block more than there are
  // colour changes.
  drawBlock(count);

  ReverseBitArray(all.data(), n);
  stream.SetPos(unionPosition);
  return WriteAll(stream, all) && written;
}

template bool WriteDisplayData(const CStitches&, int, int, bool, IArchiverStream&, const int*,
                               const int*);
template bool WriteDisplayData(const CRelativeStitches&, int, int, bool, IArchiverStream&,
                               const int*, const int*);

// A pixel stays if it ends a run in either direction. A filled 4 x 4 square away from the border
// keeps its 12 edge pixels and loses the inner 4, while a line one pixel thick stays whole, since
// each of its pixels is a run of its own across the line.
void GetOutline(std::span<std::uint8_t> image, int rows, int bytesPerRow) {
  const std::size_t size = ImageSize(rows, bytesPerRow);
  if (size == 0 || image.size() < size || size > INT_MAX) return;
  ReverseBitArray(image.data(), static_cast<int>(size));
  std::vector<std::uint8_t> horizontal(size);
  std::vector<std::uint8_t> vertical(size);
  ScanHorizontal(image, horizontal, rows, bytesPerRow);
  ScanVertical(image, vertical, rows, bytesPerRow);
  for (std::size_t k = 0; k < size; ++k) {
    image[k] = horizontal[k] | vertical[k];
    ReverseBits(&image[k]);
  }
}

// The destination is cleared first, so it must not overlap the source. In a row of 8 pixels with
// columns 2 to 5 set, columns 2 and 5 are marked; with 5 to 7 set, column 5 alone is, as no clear
// pixel follows.
void ScanHorizontal(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    int rows, int bytesPerRow) {
  const std::size_t size = ImageSize(rows, bytesPerRow);
  if (size == 0 || source.size() < size || destination.size() < size || bytesPerRow > INT_MAX / 8)
    return;
  std::fill_n(destination.begin(), size, 0);
  const int width = bytesPerRow * 8;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < width; ++column) {
      if (!FileBit(source, bytesPerRow, row, column)) continue;
      const bool opens = column == 0 || !FileBit(source, bytesPerRow, row, column - 1);
      const bool closes = column + 1 < width && !FileBit(source, bytesPerRow, row, column + 1);
      if (opens || closes) MarkFileBit(destination, bytesPerRow, row, column);
    }
  }
}

// The same test as ScanHorizontal with the neighbours above and below; a run that reaches the last
// row has no closing mark.
void ScanVertical(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  int rows, int bytesPerRow) {
  const std::size_t size = ImageSize(rows, bytesPerRow);
  if (size == 0 || source.size() < size || destination.size() < size || bytesPerRow > INT_MAX / 8)
    return;
  std::fill_n(destination.begin(), size, 0);
  const int width = bytesPerRow * 8;
  for (int column = 0; column < width; ++column) {
    for (int row = 0; row < rows; ++row) {
      if (!FileBit(source, bytesPerRow, row, column)) continue;
      const bool opens = row == 0 || !FileBit(source, bytesPerRow, row - 1, column);
      const bool closes = row + 1 < rows && !FileBit(source, bytesPerRow, row + 1, column);
      if (opens || closes) MarkFileBit(destination, bytesPerRow, row, column);
    }
  }
}

void ReverseBitArray(std::uint8_t* bytes, int count) {
  if (!bytes) return;
  for (int i = 0; i < count; ++i) ReverseBits(bytes + i);
}

// Swaps the halves, then the pairs, then the single bits: 0x01 becomes 0x10, 0x40 and at last
// 0x80. A second call restores the byte.
void ReverseBits(std::uint8_t* byte) {
  if (!byte) return;
  std::uint8_t v = *byte;
  v = static_cast<std::uint8_t>((v & 0xF0) >> 4 | (v & 0x0F) << 4);
  v = static_cast<std::uint8_t>((v & 0xCC) >> 2 | (v & 0x33) << 2);
  v = static_cast<std::uint8_t>((v & 0xAA) >> 1 | (v & 0x55) << 1);
  *byte = v;
}

// The range test comes first because shifting by a negative count is undefined.
bool CheckBitSet(std::uint8_t byte, int n) { return n >= 0 && n < 8 && (byte >> n & 1) != 0; }

void SetBit(std::uint8_t* byte, int n) {
  if (byte && n >= 0 && n < 8) *byte = static_cast<std::uint8_t>(*byte | 1 << n);
}

}  // namespace KyvSoftware::StitchFormats
