#include <span>
#include <string>

#include "stitchformats/Stitches.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware {

namespace {

using StitchFormats::RGBEntry;

constexpr int kBrandCount = 9;
constexpr std::uint32_t kUnknownCodeColour = StitchFormats::MakeRGB(255, 0, 0);

bool IsBrand(int brand) { return brand >= 0 && brand < kBrandCount; }

// The threads of a brand 0 to 8, entry i with code i + 1. No brand's own chart is known to
// this program, so every brand has the Brl palette; a brand's chart would go in here.
std::span<const RGBEntry> BrandPalette(int brand) {
  static_cast<void>(brand);
  return StitchFormats::BrlqCols;
}

}  // namespace

void CStitches::GetNearestColourData(ColourData& record, unsigned rgb, int brand) {
  const std::span<const RGBEntry> palette =
      BrandPalette(IsBrand(brand) ? brand : kDefaultThreadBrand);
  const int index =
      StitchFormats::GetNearestColour(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF, palette);
  const RGBEntry& thread = palette[static_cast<std::size_t>(index)];
  record = ColourDataEx(thread[0], thread[1], thread[2], kCd_Weight40, kCd_MaterialRayon, "",
                        std::to_string(index + 1), "");
}

std::uint32_t CStitches::GetOldColourRGB(int brand, int code) {
  if (!IsBrand(brand)) return kUnknownCodeColour;
  const std::span<const RGBEntry> palette = BrandPalette(brand);
  if (code < 1 || static_cast<std::size_t>(code) > palette.size()) return kUnknownCodeColour;
  const RGBEntry& thread = palette[static_cast<std::size_t>(code - 1)];
  return StitchFormats::MakeRGB(thread[0], thread[1], thread[2]);
}

}  // namespace KyvSoftware
