/*
 * Builds, compares and combines the threads of colour blocks, and clones and compares the colour
 * effects attached to them. Equal_Simple and the effects' Equals methods call each other: an
 * effect that holds a second thread passes it to the comparer it was given, which leads back to
 * Equal_Simple. Cutwork and felting needles can also be turned into plain threads, and a cutwork
 * needle is recognised from its effect or from the thread's texts. Nothing here keeps state
 * between calls.
 */
#include "zr4/emb/EmbThread.h"

#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::Zr4 {

namespace {

// Red goes into the lowest byte, so 0, 67, 177 gives 0xB14300. CE_FeltingNeedle::AsEmbThread takes
// colours apart in the same order; the two must change together.
std::uint32_t PackColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(blue) << 16;
}

// The effect's own dynamic type, so that an effect of another kind is never equal.
template <class Effect>
const Effect* SameKind(const IColourEffect& other) {
  // A pointer cast yields null for another kind, where a reference cast would throw.
  return dynamic_cast<const Effect*>(&other);
}

}  // namespace

// The effect is left null; a caller that wants one attaches it afterwards.
CEmbThread MakeEmbThread(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t weight, MaterialType material,
                         const std::string& manufacturerName, const std::string& serialNumber,
                         const std::string& nickName) {
  CEmbThread thread;
  thread.colours = {CEmbThread::RGB_Length{PackColour(red, green, blue), 1}};
  thread.blend = 0;
  thread.manufacturerName = manufacturerName;
  thread.serialNumber = serialNumber;
  thread.nickName = nickName;
  thread.materialType = material;
  thread.threadWeight = weight;
  return thread;
}

CEmbThread MakeSoldierBlue() {
  return MakeEmbThread(0, 67, 177, 40, kMaterialRayon, "Robison-Anton Rayon 40", "2527",
                       "Soldier Blue");
}

std::uint8_t LeadingNeedleNumber(const std::string& text) {
  unsigned value = 0;
  std::size_t digits = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    value = value * 10 + static_cast<unsigned>(ch - '0');
    // Tested after each digit, so value stays below 2560 and a long run of digits cannot overflow:
    // "2527" goes 2, 25, 252, 2527 and returns 0.
    if (value > 255) return 0;
    ++digits;
  }
  // "0" and a text without a leading number give the same answer, so 0 cannot tell them apart.
  return digits == 0 ? 0 : static_cast<std::uint8_t>(value);
}

// The effect wins over the texts when both are present. On false, *needle is left as it was.
bool HasThreadCutworkNeedle(const CEmbThread& thread, std::uint8_t* needle) {
  if (const auto* cutwork = dynamic_cast<const CE_CutworkNeedle*>(thread.colourEffect.get())) {
    if (needle) *needle = cutwork->needle;
    return true;
  }
  if (thread.manufacturerName.find("Cutwork") != std::string::npos) {
    if (needle) *needle = LeadingNeedleNumber(thread.serialNumber);
    return true;
  }
  return false;
}

bool Equal_Simple(const CEmbThread& a, const CEmbThread& b, bool compareEffects) {
  // Runs, nickname, material and weight play no part in the comparison.
  if (a.manufacturerName != b.manufacturerName || a.serialNumber != b.serialNumber) return false;
  if (!compareEffects) return true;
  // Two threads without effects match; an effect on one side alone does not. Past this line both
  // pointers can be dereferenced.
  if (!a.colourEffect || !b.colourEffect) return !a.colourEffect && !b.colourEffect;
  return a.colourEffect->Equals(*b.colourEffect, [](const CEmbThread& x, const CEmbThread& y) {
    return Equal_Simple(x, y, true);
  });
}

// A cutwork or felting effect of first is not carried over, and an effect of second's own is kept.
CEmbThread CombineThreads(const CEmbThread& first, const CEmbThread& second) {
  CEmbThread result = second;
  if (!second.colourEffect && first.colourEffect) {
    const IColourEffect& effect = *first.colourEffect;
    if (SameKind<CE_TwinNeedle>(effect) || SameKind<CE_DualNeedle>(effect) ||
        SameKind<CE_WingNeedle>(effect) || SameKind<CE_PuffyFoam>(effect)) {
      result.colourEffect = effect.Clone();
    }
  }
  return result;
}

std::unique_ptr<IColourEffect> CE_PuffyFoam::Clone() const {
  return std::make_unique<CE_PuffyFoam>(*this);
}
// The second thread is copied with the effect, but an effect attached to that thread stays shared
// between the copies.
std::unique_ptr<IColourEffect> CE_TwinNeedle::Clone() const {
  return std::make_unique<CE_TwinNeedle>(*this);
}
std::unique_ptr<IColourEffect> CE_DualNeedle::Clone() const {
  return std::make_unique<CE_DualNeedle>(*this);
}
std::unique_ptr<IColourEffect> CE_WingNeedle::Clone() const {
  return std::make_unique<CE_WingNeedle>(*this);
}
std::unique_ptr<IColourEffect> CE_CutworkNeedle::Clone() const {
  return std::make_unique<CE_CutworkNeedle>(*this);
}
std::unique_ptr<IColourEffect> CE_FeltingNeedle::Clone() const {
  return std::make_unique<CE_FeltingNeedle>(*this);
}

bool CE_PuffyFoam::Equals(const IColourEffect& other, const ThreadComparer&) const {
  const auto* o = SameKind<CE_PuffyFoam>(other);
  return o && o->height == height;
}

// The second thread is judged by the caller's comparer, so nested effects count exactly when that
// comparer looks at them.
bool CE_TwinNeedle::Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const {
  const auto* o = SameKind<CE_TwinNeedle>(other);
  return o && o->distanceBetweenNeedles == distanceBetweenNeedles &&
         compareThreads(colour, o->colour);
}

bool CE_DualNeedle::Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const {
  const auto* o = SameKind<CE_DualNeedle>(other);
  return o && compareThreads(colour, o->colour);
}

bool CE_WingNeedle::Equals(const IColourEffect& other, const ThreadComparer&) const {
  const auto* o = SameKind<CE_WingNeedle>(other);
  return o && o->wingWidth == wingWidth;
}

bool CE_CutworkNeedle::Equals(const IColourEffect& other, const ThreadComparer&) const {
  const auto* o = SameKind<CE_CutworkNeedle>(other);
  return o && o->needle == needle;
}

bool CE_FeltingNeedle::Equals(const IColourEffect& other, const ThreadComparer&) const {
  const auto* o = SameKind<CE_FeltingNeedle>(other);
  return o && o->colour == colour;
}

CEmbThread CE_CutworkNeedle::AsEmbThread() const {
  struct Rgb {
    std::uint8_t r, g, b;
  };
  static constexpr Rgb kNeedleColours[4] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 0, 255}};
  // Guards the table read below, which has entries for needles 1 to 4 only; other numbers give a
  // default thread.
  if (needle < 1 || needle > 4) return CEmbThread{};
  const Rgb c = kNeedleColours[needle - 1];
  // The serial number is the needle number in decimal, which LeadingNeedleNumber reads back:
  // needle 3 gives a green thread with serial "3".
  return MakeEmbThread(c.r, c.g, c.b, 40, kMaterialMetallic, kCutworkNeedleManufacturer,
                       std::to_string(needle), "Cutwork Needle");
}

CEmbThread CE_FeltingNeedle::AsEmbThread() const {
  // Each cast keeps the low 8 bits, so 0xB14300 comes apart as 0, 67, 177.
  return MakeEmbThread(static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                       static_cast<std::uint8_t>(colour >> 16), 40, kMaterialMetallic,
                       kFeltingNeedleManufacturer, "", "Felting Needle");
}

}  // namespace KyvSoftware::Zr4
