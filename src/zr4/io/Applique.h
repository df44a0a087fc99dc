#pragma once
// An applique as the Zr4 file holds it: outline shapes with their Bézier form, the kind
// of applique and its fabric or picture.
#include <cstdint>
#include <string>
#include <vector>

#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::libZr4 {

enum class EZr4ImgFmt : std::uint8_t { None = 0, PNG = 1, JPEG = 2 };

struct KyvCurve {
  Zr4PointF Point;
  std::uint8_t IsCorner = 0;  // 0: a curve point
  friend bool operator==(const KyvCurve&, const KyvCurve&) = default;
};

struct Applique {
  enum Kind : std::uint8_t { kFabric = 0, kPicture = 1, kCutOut = 2, kQuick = 3 };

  std::vector<std::vector<KyvCurve>> Shapes;
  std::vector<std::vector<Zr4PointF>> Beziers;  // one poly-Bézier list per shape
  std::uint8_t Type = 0;                        // a Kind
  std::uint16_t Thickness = 0;
  EZr4ImgFmt ImageType = EZr4ImgFmt::None;
  std::vector<std::uint8_t> ImageData;  // the encoded picture
  Zr4SizeF RenderingSize;
  Zr4PointF Position;
  std::uint16_t Rotation = 0;  // tenths of a degree
  std::string FabricUUID;
  Zr4Rgb QuickAppliqueColor;
  std::uint8_t QuickAppliqueTexture = 0;  // 0 to 7
  friend bool operator==(const Applique&, const Applique&) = default;
};

}  // namespace KyvSoftware::libZr4
