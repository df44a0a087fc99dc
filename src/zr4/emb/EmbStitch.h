#pragma once
// One stitch of a sub-design: position, kind, two flag bytes and an optional payload that
// the stitch owns alone.
#include <cstdint>
#include <memory>

#include "fundamentals/CommonTypes.h"
#include "maths/AffineTransform.h"

namespace KyvSoftware::Zr4 {

using CommonTypes::PointI;
using CommonTypes::RectI;

// Other values may come from outside; code meeting one treats it as none of these.
enum class EmbStitchType : std::uint8_t {
  Normal = 0,
  ColourChange = 1,  // the n-th colour change begins the block of colour n
  Stop = 2,          // payload: StopData
  Trim = 3,
  Applique = 4,  // payload: AppliqueData
};

// What a stop or applique stitch carries beside its position.
class IEmbStitchSupplementary {
 public:
  virtual ~IEmbStitchSupplementary() = default;
  virtual std::unique_ptr<IEmbStitchSupplementary> Clone() const = 0;
  // Moves every coordinate the payload holds.
  virtual void Transform(const Maths::AffineTransform& t) = 0;
  // Grows the rectangle to take in the payload's extent.
  virtual void UpdateBounds(RectI& bounds) const = 0;
};

// A copy gets its own clone of the payload.
class CEmbStitch {
 public:
  CEmbStitch() = default;
  CEmbStitch(PointI position, EmbStitchType type, bool flag = true, bool visible = true,
             std::unique_ptr<IEmbStitchSupplementary> payload = nullptr)
      : position(position), type(type), flag(flag), visible(visible), payload(std::move(payload)) {}

  CEmbStitch(const CEmbStitch& other)
      : position(other.position),
        type(other.type),
        flag(other.flag),
        visible(other.visible),
        payload(other.payload ? other.payload->Clone() : nullptr) {}
  CEmbStitch& operator=(const CEmbStitch& other) {
    if (this != &other) {
      payload = other.payload ? other.payload->Clone() : nullptr;
      position = other.position;
      type = other.type;
      flag = other.flag;
      visible = other.visible;
    }
    return *this;
  }
  CEmbStitch(CEmbStitch&&) noexcept = default;
  CEmbStitch& operator=(CEmbStitch&&) noexcept = default;

  PointI position{0, 0};  // design stitch units
  EmbStitchType type = EmbStitchType::Normal;
  bool flag = true;     // carried unchanged; the classic stitch's first flag
  bool visible = true;  // false: hidden by the long-jump clean-up
  std::unique_ptr<IEmbStitchSupplementary> payload;
};

}  // namespace KyvSoftware::Zr4
