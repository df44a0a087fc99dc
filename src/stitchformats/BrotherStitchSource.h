#pragma once
// One view of the two relative stitch sources that the Brother card data and its
// pictures are made from: the buffer of a single file and the relative form of a design.
#include <cstdint>

#include "stitchformats/RelativeStitches.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats::BrotherSource {

// Running sums of the steps from (0, 0), y growing upwards.
struct Extent {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
};

inline int Count(const CStitches& source) { return source.GetCount(); }
inline int Count(const CRelativeStitches& source) { return source.GetCount(); }

// Past the last record: the buffer's kNoStitch, the list's command 0.
inline CStitch Record(const CStitches& source, int i) { return source.GetStitch(i); }
inline CStitch Record(const CRelativeStitches& source, int i) {
  if (i < 0 || i >= source.GetCount()) return {0, 0, 0};
  return source.GetRecords()[static_cast<std::size_t>(i)];
}

// The buffer's extents as last measured; the list's rectangle.
inline Extent ExtentOf(const CStitches& source) {
  return {source.GetMinX(), source.GetMinY(), source.GetMaxX(), source.GetMaxY()};
}
inline Extent ExtentOf(const CRelativeStitches& source) {
  const CommonTypes::RectI rect = source.GetRect();
  return {rect.left, rect.top, rect.right, rect.bottom};
}

inline int ColourCount(const CStitches& source) { return source.GetNumberColours(); }
inline int ColourCount(const CRelativeStitches& source) { return source.GetColorCount(); }
// 0 outside the colours.
inline std::uint32_t Colour(const CStitches& source, int i) { return source.GetColour(i); }
inline std::uint32_t Colour(const CRelativeStitches& source, int i) {
  return source.GetColorRGB(i);
}

}  // namespace KyvSoftware::StitchFormats::BrotherSource
