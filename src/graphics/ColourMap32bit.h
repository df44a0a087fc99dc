#pragma once
// The raster type of the whole system: width x height 32-bit pixels, rows from the top,
// each pixel red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (bytes R, G, B, A in
// memory). Copies are deep. Drawing outside the map is dropped, never an error.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Graphics {

class CColourMap32bit {
 public:
  // Values made by resize are left unset: every writer of the store sets what it sizes.
  using Pixels = PixelStore;

  // Raw access to the insides for code that fills a map itself.
  struct ImplDataRefs {
    std::uint32_t* width;
    std::uint32_t* height;
    bool* premultiplied;
    Pixels* pixels;
  };

  struct DetachedPixels {
    Pixels pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool premultiplied = false;
  };

  CColourMap32bit();
  CColourMap32bit(std::uint32_t width, std::uint32_t height, std::uint32_t fill);
  CColourMap32bit(const CColourMap32bit& other);
  CColourMap32bit& operator=(const CColourMap32bit& other);
  virtual ~CColourMap32bit();

  // Creates the empty pixel store; every constructor calls it. A store already there is
  // kept, so that the pixels never fall short of width x height.
  void InitImpl();
  // Frees the pixel store and leaves a 0 x 0 map; the destructor calls it.
  void DeinitImpl();

  CommonTypes::SizeI GetSize() const;
  // Null when the map holds no pixels.
  std::uint32_t* GetData();
  const std::uint32_t* GetData() const;
  bool IsPremultiplied() const { return m_premultiplied; }

  // Sets the size and copies width x height pixels in; the premultiplied flag stays.
  void SetData(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height);
  // Replaces the pixels by count copies of value; the size stays as the caller set it.
  // Never leaves fewer than width x height pixels: a shorter count is padded with value.
  void ResizeAndFill(std::uint32_t count, std::uint32_t value);
  void Fill(std::uint32_t value);
  // Multiplies red, green and blue by alpha / 255 once; a second call does nothing.
  void ConvertToPremultipliedAlpha();
  void swap(CColourMap32bit& other) noexcept;
  ImplDataRefs ImplData();
  // Moves the pixels out and leaves a 0 x 0 map; the premultiplied flag stays.
  DetachedPixels detach();

  // Dump file: "CColourMap32bit", u32 width, u32 height, the pixels, all little-endian.
  // A null handle does nothing. UnDump throws std::runtime_error
  // "Unable to load CColourMap32bit" on a wrong tag or a short file, map unchanged.
  void Dump(std::FILE* file) const;
  void UnDump(std::FILE* file);

  // One line of the thick-line stepper starting with the given error term.
  void DrawParallelLine(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t dx,
                        std::int32_t dy, std::int32_t phase);
  // The band of the given thickness around the segment; nothing for thickness <= 0.
  void DrawThickenedLine(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, double thickness);

  // The most frequent colour of the border pixels; the smallest value wins ties.
  // False, colour untouched, for an empty map.
  bool FindBackgroundColor(std::uint32_t& colour) const;
  // Nearest-pixel resize in place; false for a width or height below 1, and for a map
  // without pixels (other than to its own size).
  bool ResizeNearestColour(CommonTypes::SizeI size);
  // Composites every pixel over an opaque background; alpha becomes 255.
  void RemoveTransparency(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void RemoveTransparency(std::uint32_t colour);

  // Bounds (edges) of the pixels that are not background; the whole map when all are.
  // When out is given it receives that part of the map (its premultiplied flag stays).
  CommonTypes::RectI MakeAutoCroppingForTransparent(CColourMap32bit* out) const;
  CommonTypes::RectI MakeAutoCropping(std::uint32_t colour, CColourMap32bit* out) const;
  // Copy of the rectangle (edges) clamped to the map; null when nothing of it lies on the map.
  std::unique_ptr<CColourMap32bit> CropBitmap(const CommonTypes::RectI& rect) const;
  // The same crop made in this map's own store, the rows moved up in place: no second
  // picture's worth of memory. False, nothing changed, where CropBitmap gives nothing.
  bool CropInPlace(const CommonTypes::RectI& rect);
  void FlipX();
  void FlipY();
  // Copies the pixels of rect whose alpha is not 0 to dest at the given point, no blending.
  // Parts falling outside either map are skipped.
  void CopyRectangleAreaTo(CColourMap32bit& dest, const CommonTypes::RectI& rect,
                           const CommonTypes::PointI& at) const;

 private:
  std::size_t PixelCount() const { return std::size_t{m_width} * m_height; }
  // The store, made again if DeinitImpl dropped it.
  Pixels& Store() const;

  mutable std::unique_ptr<Pixels> m_impl;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  bool m_premultiplied = false;
};

// A map whose pixels go to the process's kept memory when it goes, for pictures of tens of
// megabytes made run after run: the next run's picture finds its memory faulted in.
class CKeptColourMap32bit final : public CColourMap32bit {
 public:
  CKeptColourMap32bit() = default;
  CKeptColourMap32bit(const CKeptColourMap32bit&) = delete;
  CKeptColourMap32bit& operator=(const CKeptColourMap32bit&) = delete;
  ~CKeptColourMap32bit() override;
};

// Background tests of the automatic cropping.
struct FullyTransparentCriteria {
  bool operator()(std::uint32_t pixel) const { return (pixel >> 24) == 0; }
};
struct ExactMatchCriteria {
  std::uint32_t colour;
  bool operator()(std::uint32_t pixel) const { return pixel == colour; }
};

// The general cropping: background is what the criteria answers true for.
CommonTypes::RectI MakeAutoCroppedWithBackgroundCriteria(
    const CColourMap32bit& map, const std::function<bool(std::uint32_t)>& isBackground,
    CColourMap32bit* out);

// Makes every pixel with alpha below 255 and at least minimumAlpha (0 when absent) opaque,
// composited over colour (red in bits 0-7); pixels below the minimum stay as they are.
void MakeOpaque(CColourMap32bit& map, std::uint32_t colour, optional<unsigned char> minimumAlpha);

}  // namespace KyvSoftware::Graphics
