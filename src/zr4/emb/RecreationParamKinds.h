#pragma once
// The recreation parameters of lettering, monograms, Morlane designs and transformed
// designs. They come from files, move with their sub-design and are written back as they
// were read, apart from what Transform does to them. Each kind registers its chunk:
// "ltrg", "emng", "mrln" and "trns".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbRecreationParameters.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::RecreationParams {

// A thread that replaces a palette entry when the design is made again.
struct ThreadReplacement {
  std::int16_t colourIndex = 0;
  CEmbThread thread;
};

class CEmbLetteringParam : public CEmbRecreationParameters {
 public:
  std::unique_ptr<libZr4::RecreationParameters> Clone() const override;
  // Lettering covers nothing beyond its stitches.
  void UpdateBounds(CommonTypes::RectI&) const override {}
  // Moves the translation and turns the rotation.
  void Transform(const Maths::AffineTransform& t) override;
  // Enters "ltrg" in the chunk registry; again changes nothing.
  static void Register();

  std::string FontUUID;
  std::string Text;  // UTF-8
  bool IsReverse = false;
  std::uint16_t Height = 0;
  std::int16_t Gap = 0;
  std::uint16_t Rotation = 0;  // tenths of a degree
  CommonTypes::PointF Translation{0, 0};
  float ScaleWidth = 0;
  float ScaleHeight = 0;
  std::uint8_t ConnectionType = 0;
  std::uint8_t Alignment = 0;
  std::uint16_t LineSpacing = 0;
  bool IsFlipLeftRight = false;
  bool IsFlipTopBottom = false;
  bool ColorSort = false;
  std::uint16_t EnvelopeType = 0;
  std::vector<std::uint8_t> EnvelopeData;          // kept as read
  std::vector<std::uint8_t> StitchAttributesData;  // kept as read
  std::vector<ThreadReplacement> replacements;
};

class CEmbMonogramParam : public CEmbRecreationParameters {
 public:
  std::unique_ptr<libZr4::RecreationParameters> Clone() const override;
  void UpdateBounds(CommonTypes::RectI&) const override {}
  // Moves the translation; a monogram keeps its rotation.
  void Transform(const Maths::AffineTransform& t) override;
  static void Register();  // "emng"

  std::uint16_t Rotation = 0;  // tenths of a degree
  CommonTypes::PointF Translation{0, 0};
  bool IsResize = false;
  std::vector<std::uint8_t> MonogramData;  // kept as read
  std::vector<ThreadReplacement> replacements;
};

class CEmbMorlaneParam : public CEmbRecreationParameters {
 public:
  std::unique_ptr<libZr4::RecreationParameters> Clone() const override;
  void UpdateBounds(CommonTypes::RectI&) const override {}
  void Transform(const Maths::AffineTransform& t) override;
  static void Register();  // "mrln"

  std::uint8_t Type = 0;
  std::string FontUUID;
  std::uint8_t DesignIndex = 0;
  std::uint16_t Height = 0;
  std::uint16_t Rotation = 0;  // tenths of a degree
  CommonTypes::PointF Translation{0, 0};
  float ScaleWidth = 0;
  float ScaleHeight = 0;
  bool IsFlipLeftRight = false;
  bool IsFlipTopBottom = false;
  std::vector<std::uint8_t> StitchAttributesData;  // kept as read
  std::vector<ThreadReplacement> replacements;
};

// Copies and clones share subDesign.
class CEmbTransformationParam : public CEmbRecreationParameters {
 public:
  std::unique_ptr<libZr4::RecreationParameters> Clone() const override;
  void UpdateBounds(CommonTypes::RectI&) const override {}
  // Moves the translation and turns the rotation; subDesign's stitches stay.
  void Transform(const Maths::AffineTransform& t) override;
  static void Register();  // "trns"

  std::shared_ptr<IEmbSubDesign> subDesign;  // the design before transforming
  float ScaleX = 0;
  float ScaleY = 0;
  std::uint16_t Rotation = 0;  // tenths of a degree
  CommonTypes::PointF Translation{0, 0};
  bool IsResize = false;
  bool IsFlipLeftToRight = false;
  bool IsFlipTopToBottom = false;
  std::vector<ThreadReplacement> replacements;
};

// Every kind of recreation parameters the files carry, beads included, in the order the
// loaders want them.
void RegisterRecreationParameterKinds();

}  // namespace KyvSoftware::Zr4::RecreationParams
