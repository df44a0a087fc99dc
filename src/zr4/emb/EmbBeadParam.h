#pragma once
// Bead decorations laid on a design: single beads at points and rows of beads along
// curves, with the thread of the stitches that hold them. A sub-design carrying these
// parameters is a bead sub-design.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbRecreationParameters.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::Zr4::RecreationParams {

struct BeadsElement {
  std::uint8_t type = 0;  // 0 one bead at point, 1 a row along points; others make no beads
  std::vector<std::pair<libZr4::Zr4PointF, std::uint8_t>> points;  // non-zero flag: corner
  CommonTypes::PointF point{0, 0};
  std::string beadUuid;         // of the bead's resource description
  std::uint16_t size = 100;     // design units: picture variant and side of one bead's square
  std::uint16_t spacing = 105;  // nominal distance between the beads of a row
  libZr4::Zr4Rgb colour{0, 0, 0};
  std::uint16_t angle = 0;  // tenths of a degree
  bool followPath = true;   // a row's beads turn with the curve, plus angle

  // Maps the positions; the angle turns with the transform unless the element follows its
  // path as a row. Angles are not reduced below 360 degrees here.
  void Transform(const Maths::AffineTransform& t);
};

class CEmbBeadParam : public CEmbRecreationParameters {
 public:
  std::unique_ptr<libZr4::RecreationParameters> Clone() const override;
  // Grows the rectangle to every bead's square, turned by its element's angle; pass an
  // inverted rectangle to start from nothing.
  void UpdateBounds(CommonTypes::RectI& bounds) const override;
  // Transforms every element.
  void Transform(const Maths::AffineTransform& t) override;
  // Replaces every row by its single beads; elements that make no beads are dropped.
  void ConvertToSingleBeads();
  // Enters the "bead" chunk in the chunk registry; again changes nothing.
  static void Register();

  CEmbThread thread = MakeSoldierBlue();
  std::vector<BeadsElement> elements;
};

}  // namespace KyvSoftware::Zr4::RecreationParams
