#pragma once
// Special needles and materials attached to a thread. Effects are compared by their
// dynamic type; those that hold a second thread compare it through the caller's comparer.
#include <cstdint>
#include <functional>
#include <memory>

#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4 {

// The manufacturer names of the needles' pseudo-threads, by which the classic thread
// record keeps the effect.
inline constexpr const char kCutworkNeedleManufacturer[] = "Velmora Cutwork Needle";
inline constexpr const char kFeltingNeedleManufacturer[] = "Velmora Felting Needle";

class IColourEffect {
 public:
  using ThreadComparer = std::function<bool(const CEmbThread&, const CEmbThread&)>;

  virtual ~IColourEffect() = default;
  virtual int Type() const = 0;
  virtual std::unique_ptr<IColourEffect> Clone() const = 0;
  // Calls the comparer only for effects of the same kind holding a second thread; an
  // empty comparer then throws std::bad_function_call.
  virtual bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const = 0;
};

class CE_PuffyFoam final : public IColourEffect {
 public:
  static constexpr int kType = 0;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  std::uint16_t height = 0;
};

class CE_TwinNeedle final : public IColourEffect {
 public:
  static constexpr int kType = 1;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  std::uint16_t distanceBetweenNeedles = 0;
  CEmbThread colour;  // the second needle's thread
};

class CE_DualNeedle final : public IColourEffect {
 public:
  static constexpr int kType = 2;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  CEmbThread colour;  // the second needle's thread
};

class CE_WingNeedle final : public IColourEffect {
 public:
  static constexpr int kType = 3;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  std::uint16_t wingWidth = 0;
};

class CE_CutworkNeedle final : public IColourEffect {
 public:
  static constexpr int kType = 4;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  // The pseudo-thread of needles 1 to 4 (red, yellow, green, blue; "Velmora Cutwork
  // Needle", the needle number as serial number); a default thread for any other number.
  // The effect itself is not attached.
  CEmbThread AsEmbThread() const;

  std::uint8_t needle = 0;  // 1 to 4
};

class CE_FeltingNeedle final : public IColourEffect {
 public:
  static constexpr int kType = 5;
  int Type() const override { return kType; }
  std::unique_ptr<IColourEffect> Clone() const override;
  bool Equals(const IColourEffect& other, const ThreadComparer& compareThreads) const override;

  // A thread of the felting colour ("Velmora Felting Needle"); the effect is not attached.
  CEmbThread AsEmbThread() const;

  std::uint32_t colour = 0;  // red | green << 8 | blue << 16
};

}  // namespace KyvSoftware::Zr4
