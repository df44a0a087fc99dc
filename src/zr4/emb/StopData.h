#pragma once
// The payload of a stop stitch: the message shown when the machine stops.
#include <memory>
#include <string>

#include "zr4/emb/EmbStitch.h"

namespace KyvSoftware::Zr4 {

class StopData final : public IEmbStitchSupplementary {
 public:
  StopData() = default;
  explicit StopData(std::string text) : text(std::move(text)) {}

  std::unique_ptr<IEmbStitchSupplementary> Clone() const override {
    return std::make_unique<StopData>(*this);
  }
  // A message has no place in the design.
  void Transform(const Maths::AffineTransform&) override {}
  void UpdateBounds(RectI&) const override {}

  std::string text;  // UTF-8
};

}  // namespace KyvSoftware::Zr4
