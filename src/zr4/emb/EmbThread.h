#pragma once
// The thread of one colour block: variegation runs, texts, material, weight and an
// optional colour effect shared between copies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KyvSoftware::Zr4 {

// 0 to 10; each value picks a rendering material. Values without a name here are
// valid: 0, 1 and 10 cotton, 2 fluorescent, 4 and 5 metallic sliver, 6 metallic sparkle,
// 9 rayon. Conversions replace values above 10 by rayon.
enum MaterialType : std::uint8_t {
  kMaterialMetallic = 3,
  kMaterialPolyester = 7,
  kMaterialRayon = 8,
};

class IColourEffect;

struct CEmbThread {
  struct RGB_Length {
    std::uint32_t colour = 0;  // red | green << 8 | blue << 16
    std::uint32_t length = 1;
    friend bool operator==(const RGB_Length&, const RGB_Length&) = default;
  };

  std::vector<RGB_Length> colours{RGB_Length{}};  // in sewing order
  std::uint8_t blend = 0;                         // 1: the runs blend into one another
  std::string manufacturerName;                   // UTF-8, as are the other two texts
  std::string serialNumber;
  std::string nickName;
  MaterialType materialType = kMaterialRayon;
  std::uint8_t threadWeight = 40;
  // Never changed once attached: code wanting another effect attaches a new one.
  std::shared_ptr<const IColourEffect> colourEffect;
};

// One run {red | green << 8 | blue << 16, 1}, no blend, no effect.
CEmbThread MakeEmbThread(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t weight, MaterialType material,
                         const std::string& manufacturerName, const std::string& serialNumber,
                         const std::string& nickName);

// The engine's fallback thread, Robison-Anton Rayon 40 "2527" Soldier Blue.
CEmbThread MakeSoldierBlue();

// True for a cutwork-needle effect, or for a manufacturer name holding "Cutwork" (the
// pseudo-threads of the cutwork needles). The needle number, when asked for, comes from
// the effect or from the leading decimal number of the serial number; 0 when the serial
// number starts with none or one above 255.
bool HasThreadCutworkNeedle(const CEmbThread& thread, std::uint8_t* needle = nullptr);

// The same thread when manufacturer name and serial number are byte-equal; with
// compareEffects the colour effects must also be equal.
bool Equal_Simple(const CEmbThread& a, const CEmbThread& b, bool compareEffects);

// A copy of second that takes over a clone of first's twin, dual, wing-needle or
// puffy-foam effect when second has no effect of its own.
CEmbThread CombineThreads(const CEmbThread& first, const CEmbThread& second);

// The leading decimal number of a text, or 0 when it starts with none or with one above
// 255. Needle numbers are kept in the serial numbers of cutwork pseudo-threads.
std::uint8_t LeadingNeedleNumber(const std::string& text);

}  // namespace KyvSoftware::Zr4
