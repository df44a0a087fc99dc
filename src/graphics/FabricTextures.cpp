/*
 * Tints a built-in grey texture to a colour and looks up fabric names. Both tasks reduce the
 * fabric value to an index from 0 to 7 in the same way, so picture and name agree even for
 * unlisted values. The index picks a table, whose grey levels are recoloured one by one into an
 * opaque picture for the map.
 */
#include "graphics/FabricTextures.h"

#include <vector>

#include "fundamentals/Localization.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/NorvekRecolour.h"

namespace KyvSoftware::Graphics {

namespace {

// Only the low 16 bits of a fabric value take part in the choice.
std::uint16_t FabricIndex(FabricTypes fabric) {
  // The cast drops the high bits before the range test: 65537 becomes 1 and selects Canvas, while
  // 8 and -1 (65535) fall back to 0.
  const auto index = static_cast<std::uint16_t>(static_cast<std::int32_t>(fabric));
  return index <= 7 ? index : 0;
}

const Textures::TextureTable& TableOf(FabricTypes fabric) {
  switch (FabricIndex(fabric)) {
    case 1: return Textures::Canvas::hexData();
    case 2: return Textures::Fleece::hexData();
    case 3: return Textures::Knit::hexData();
    case 4: return Textures::Sheer::hexData();
    case 5: return Textures::Silk::hexData();
    case 6: return Textures::Towelling::hexData();
    case 7: return Textures::Woven::hexData();
    default: return Textures::Aida::hexData();
  }
}

// Ids of the fabric names "Aida" to "Woven" in the localization table.
constexpr std::int32_t kFirstFabricNameId = 4;

}  // namespace

void MakeTextureImpl(CColourMap32bit& map, std::uint32_t colour, const Textures::TextureTable& table) {
  CNorvekRecolour recolour;
  constexpr std::uint32_t side = Textures::kTextureSide;
  std::vector<std::uint32_t> pixels(side * side);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = recolour(Textures::TextureLevel(table, i), colour) | 0xFF000000u;
  map.SetData(pixels.data(), side, side);
}

void MakeTexture(CColourMap32bit& map, std::uint32_t colour, FabricTypes fabric) {
  MakeTextureImpl(map, colour, TableOf(fabric));
}

std::wstring GetTextureName(FabricTypes fabric) {
  const auto localization = Localization::MakeDefaultOSLocalization();
  if (!localization) return {};
  // The names must have consecutive ids in enum order: Silk, index 5, has id 9.
  const Localization::StringID id{kFirstFabricNameId + FabricIndex(fabric)};
  return Utf8ToUtf16(localization->GetLocalizedString(id));
}

}  // namespace KyvSoftware::Graphics
