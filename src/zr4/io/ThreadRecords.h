#pragma once
// The thread of a colour block and its colour effects as the Zr4 file holds them. A
// thread owns its effect; copies get their own clone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::libZr4 {

// Material code 0 to 10, as the design model's material type.
using EMaterialType = std::uint8_t;

class ColourEffect {
 public:
  virtual ~ColourEffect() = default;
  virtual std::unique_ptr<ColourEffect> Clone() const = 0;
};

struct VariegationThread {
  Zr4Rgb Colour;
  std::uint16_t Length = 0;
  friend bool operator==(const VariegationThread&, const VariegationThread&) = default;
};

struct Thread {
  Thread() = default;
  Thread(const Thread& other);
  Thread& operator=(const Thread& other);
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&&) noexcept = default;
  ~Thread();

  std::string Manufacturer;  // UTF-8, as are the code and the name
  std::string Identifier;
  std::string Name;
  EMaterialType MaterialType = 0;
  std::uint8_t Weight = 0;
  Zr4Rgb PrimaryColour;
  std::uint16_t PrimaryColourLength = 0;  // 0 unless variegated
  std::uint8_t IsBlended = 0;
  std::vector<VariegationThread> Variegation;  // the runs after the first colour, at most 255
  std::unique_ptr<ColourEffect> Effect;        // none: a plain thread
};

// Field by field, effects by kind and content.
bool operator==(const Thread& a, const Thread& b);
bool operator==(const ColourEffect& a, const ColourEffect& b);

template <class Derived>
class ColourEffectOf : public ColourEffect {
 public:
  std::unique_ptr<ColourEffect> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

struct PuffyFoam final : ColourEffectOf<PuffyFoam> {
  std::uint16_t Height = 0;
};

// Kept by the file only; the design model has no such effect.
struct CordingAndRibbon final : ColourEffectOf<CordingAndRibbon> {
  std::uint16_t MaterialType = 0;
  std::uint16_t Width = 0;
};

struct TwinNeedle final : ColourEffectOf<TwinNeedle> {
  std::uint16_t Width = 0;  // distance between the needles
  Thread SecondThread;
};

struct DualNeedle final : ColourEffectOf<DualNeedle> {
  Thread SecondThread;
};

struct WingNeedle final : ColourEffectOf<WingNeedle> {
  std::uint16_t Width = 0;
};

struct FeltingNeedle final : ColourEffectOf<FeltingNeedle> {
  Zr4Rgb Colour;
};

struct CutworkNeedle final : ColourEffectOf<CutworkNeedle> {
  std::uint8_t Type = 0;  // needle number 1 to 4
};

}  // namespace KyvSoftware::libZr4
