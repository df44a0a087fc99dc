#pragma once
// The 1-bit raster of masks and fill tiles: rows from the top, each packed into whole bytes,
// the leftmost pixel in the most significant bit. A set bit is 1 (white in conversions).
// Reads outside the map answer "set"; writes outside are dropped; runs and shapes clip.
#include <cstdint>
#include <functional>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware {
class CBaseArchiver;
class IArchiverStream;
}  // namespace KyvSoftware

namespace KyvSoftware::Graphics {

class CColourMap32bit;

// How DrawFilledPolygon joins outline pixels of one row: 0 those at most 1 pixel apart,
// 1 those at most 2 apart.
enum EDrawFilledPolygonGapHandling : int {
  eDrawFilledPolygonGapOne = 0,
  eDrawFilledPolygonGapTwo = 1,
};

class BWMap {
 public:
  // Plain fields, so that readers can fill a map in place; keep bytesPerRow = (width + 7) / 8,
  // rows = height and bits.size() = rows x bytesPerRow.
  std::vector<std::uint8_t> bits;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytesPerRow = 0;
  std::uint32_t rows = 0;

  // Sizes the map with every pixel clear.
  void SetSizeAndClear(std::uint32_t width, std::uint32_t height);

  CommonTypes::SizeI GetSize() const;
  // 1 or 0; 1 for every coordinate outside the map.
  // Inline: the fill engine asks it for every pixel along its rows.
  int GetPixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || std::uint32_t(x) >= width || std::uint32_t(y) >= height) return 1;
    const std::uint64_t index = std::uint64_t(y) * bytesPerRow + (std::uint32_t(x) >> 3);
    if (index >= bits.size()) return 1;
    return (bits[index] >> (7 - (x & 7))) & 1;
  }
  // The caller keeps (x, y) inside the map.
  int GetPixelUnchecked(std::int32_t x, std::int32_t y) const {
    return (bits[std::size_t(y) * bytesPerRow + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  }
  void SetPixel(std::int32_t x, std::int32_t y);
  void ResetPixel(std::int32_t x, std::int32_t y);
  // x to the bit of that row, x unchecked; empty for a row outside the map. Valid while the
  // map is neither resized nor destroyed.
  std::function<int(std::int32_t)> MakePixelGetter(std::int32_t row) const;
  // width x height values, 1 for set and 0 for clear, rows from the top.
  void ExtractBitmapData(std::vector<int>& values, std::uint32_t& width,
                         std::uint32_t& height) const;
  // The set pixels as runs, row by row from the top, each row from the left.
  std::vector<Maths::Sline> SetRuns() const;
  // The runs of row y (inside the map) appended to runs, from the left.
  void AppendSetRunsOfRow(std::uint32_t y, std::vector<Maths::Sline>& runs) const;

  // Runs x0..x1 (inclusive) of row y, clipped to the map. Runs of more than 8,388,608 pixels
  // throw std::runtime_error "lineData is too small.".
  void SetLinePixels(std::int32_t x0, std::int32_t x1, std::int32_t y, bool set);
  // The same effect through a mask row; never throws.
  void SetLinePixels_Old(std::int32_t x0, std::int32_t x1, std::int32_t y, bool set);
  // Pixel x0 + i takes bit i of lineData (most significant bit of byte 0 first); pixels off
  // the map use up their bits unwritten. Throws "lineData is too small." when lineData holds
  // fewer than (x1 - x0) / 8 + 1 bytes.
  void SetLinePixelsFromData(std::int32_t x0, std::int32_t x1, std::int32_t y,
                             const std::vector<std::uint8_t>& lineData);
  // The same pixel by pixel: throws "lineData is too small." at the first pixel whose bit lies
  // beyond lineData, "Internal error." at one whose byte lies beyond the map's bytes; pixels
  // written before stay written.
  void SetLinePixelsFromData_Old(std::int32_t x0, std::int32_t x1, std::int32_t y,
                                 const std::vector<std::uint8_t>& lineData);
  // The whole row from next(), called once per column.
  void SetLinePixelsFrom01Data_(const std::function<bool()>& next, std::int32_t y);
  // The whole row from integers, non-zero meaning set; clear once the range runs out.
  template <class It>
  void SetLinePixelsFrom01Data(It first, It last, std::int32_t y) {
    SetLinePixelsFrom01Data_(
        [&first, &last]() -> bool {
          if (first == last) return false;
          return *first++ != 0;
        },
        y);
  }

  // One line of the thick-line stepper starting with the given error term.
  void DrawParallelLine(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                        std::int32_t phase, bool set);
  // The band of the given thickness around the segment; nothing for thickness <= 0.
  void DrawThickenedLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         double thickness, bool set);
  // With keepEnd the end pixel keeps its state, so the line stops one pixel short.
  void DrawOnePixelLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                        bool keepEnd, bool set);
  void DrawRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     double thickness);
  void DrawFilledRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
  // Within the bounding corners (x0, y0) and (x1, y1).
  void DrawEllipse(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
  void DrawFilledEllipse(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
  void DrawPolyline(const CommonTypes::PointI* points, int count, bool set);
  // Each segment forward and backward, so that the pixels of both stepping directions count.
  void DrawPolylineNoGap(const CommonTypes::PointI* points, int count, bool set);
  // The polygon (closed if need be) and its inside.
  void DrawFilledPolygon(const CommonTypes::PointI* points, int count,
                         EDrawFilledPolygonGapHandling gapHandling, bool set);

  // Record: u32 width, u32 height, u32 byte count, the bytes. Loading throws
  // std::runtime_error, map unchanged, for a record cut short or whose byte count is not
  // height x ((width + 7) / 8).
  void Serialize(CBaseArchiver& archiver);

 private:
  // Start of row y, null when y is off the map or its bytes lie beyond the array.
  std::uint8_t* Row(std::int64_t y);
  const std::uint8_t* Row(std::int64_t y) const;
  void Plot(std::int64_t x, std::int64_t y, bool set);
};

// Each row on its own: a byte v below 255 is v clear pixels and one set pixel, 255 is 255
// clear pixels; a row's last byte counts the clear pixels up to its end unless the row ends
// with a set pixel. Replaces bytes; none for an empty map.
void CompressRLE(const BWMap& map, std::vector<std::uint8_t>& bytes);
// Sizes the map and decodes; pixels past the end of the bytes stay clear.
void DecompressRLE(BWMap& map, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint8_t>& bytes);

// Set where the luminance (0 to 1) reaches the threshold; alpha plays no part.
BWMap MakeBWMapByThresholding(const CColourMap32bit& colourMap, float threshold);
// Opaque white for set, opaque black for clear; the premultiplied flag stays.
void ConvertToCm32(const BWMap& map, CColourMap32bit& colourMap);
// Black and white TGA without footer; false when it cannot be written.
bool SaveAsTga(const BWMap& map, IArchiverStream& stream);
bool SaveAsTga(const BWMap& map, const char* path);

}  // namespace KyvSoftware::Graphics
