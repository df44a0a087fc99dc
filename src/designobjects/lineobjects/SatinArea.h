#pragma once
// The satin area: a closed shape with holes filled with satin stitches whose direction
// is steered by direction lines across the shape. Its engine state, point protocol and
// record come with the satin objects; the satin-area stitcher reads the settings below,
// the stitch-generation driver the pattern number, and the conversion of object lines
// restores direction lines through the operations below.
#include <cstddef>
#include <cstdint>

#include "designobjects/MyObjectWithHoles.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class SSatinArea : public MyObjectWithHolesT<eSatinArea, 3> {
 public:
  // Removes every direction line; the dirty flag is not touched.
  virtual void ClearDirectionLines() = 0;
  // Maps the line drawn from first to second onto the outline; false when it cannot, or
  // when the lines would no longer be usable together.
  virtual bool AddDirectionLine(const PointI& first, const PointI& second) = 0;
  // Generates the direction lines anew; when it answers true the caller adds one more
  // with GenerateArbitraryDirectionLine.
  virtual bool GenerateDirectionLines() = 0;
  virtual void GenerateArbitraryDirectionLine() = 0;
  // A copy of direction line i; empty when i is not below the line count. The lines are
  // kept by the engine state, which comes with the satin objects; until then there are none.
  virtual KyvSoftware::optional<SatinAreaDirectionLine> GetDirectionLine(std::size_t i) const;

  // The satin-area stitcher's underlays and column, joined run to run with hidden moves
  // (tied when longer than 4 mm).
  void CreateStitches(ICreateStitchesContext& context) const override;

  bool centreLineTravel = true;     // kept with the object; stitching does not read it
  std::int32_t stitchLength = 20;   // running stitches of the underlays and travel
  std::int32_t density = 4;         // satin spacing
  std::int32_t compensation = 0;    // pull compensation, percent of the local width
  std::int32_t patternNumber = 0;   // satin fill pattern; 0: none
  bool zigZagUnderlay = true;
  bool edgeWalkUnderlay = false;
};

}  // namespace ShapeListObjects
