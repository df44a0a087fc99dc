#pragma once
// Tints a grey texture level to a colour by a hue-lightness-saturation recolouring, so that
// light and dark threads keep their relief in the new colour. Colours have red in bits 0-7,
// green 8-15, blue 16-23; alpha is ignored.
#include <cstdint>
#include <memory>

namespace KyvSoftware::Graphics {

class CNorvekRecolour {
 public:
  // The tint's HLS on a 240 hue scale, cached for the last colour asked for.
  struct Impl {
    std::uint16_t hue = 0;         // 0 to 240
    std::uint16_t lightness = 0;   // 0 to 255
    std::uint16_t saturation = 0;  // 0 to 255
    std::uint32_t colour = 0;
    bool hasColour = false;

    void SetColor(std::uint32_t colour);
  };

  CNorvekRecolour();
  ~CNorvekRecolour();
  CNorvekRecolour(const CNorvekRecolour&) = delete;
  CNorvekRecolour& operator=(const CNorvekRecolour&) = delete;

  // The tinted colour of a grey level, alpha 0. The texture's mean grey of about 70 lands
  // near the tint's own lightness; pixels further from it are less saturated.
  std::uint32_t operator()(std::uint8_t grey, std::uint32_t colour);

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace KyvSoftware::Graphics
