#pragma once
// Fabric pictures for appliques: a 128 x 128 built-in grey texture tinted to a colour.
#include <cstdint>
#include <string>

#include "graphics/ColourMap32bit.h"
#include "graphics/FabricTextureTables.h"

namespace KyvSoftware::Graphics {

// Values outside 0-7 stand for Aida.
enum class FabricTypes : std::int32_t {
  Aida = 0,
  Canvas = 1,
  Fleece = 2,
  Knit = 3,
  Sheer = 4,
  Silk = 5,
  Towelling = 6,  // shown as "Terrycloth"
  Woven = 7,
};

// Replaces the map by the fabric's texture tinted to colour (red in bits 0-7; alpha
// ignored): 128 x 128 opaque pixels. The premultiplied flag is kept.
void MakeTexture(CColourMap32bit& map, std::uint32_t colour, FabricTypes fabric);
void MakeTextureImpl(CColourMap32bit& map, std::uint32_t colour, const Textures::TextureTable& table);

// The fabric's display name from the default localization; empty without one.
std::wstring GetTextureName(FabricTypes fabric);

}  // namespace KyvSoftware::Graphics
