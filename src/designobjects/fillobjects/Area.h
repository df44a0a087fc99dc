#pragma once
// The area composite: one closed region stitched by an optional fill part (which holds
// the shape) and an optional line part along its outline and holes, optionally preceded
// by applique steps. Its settings, point protocol, record, stitching and break-apart come
// with the fill objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/MyObject.h"
#include "designobjects/MyObjectWithHoles.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace ShapeListObjects {

class SArea : public MyObjectT<eArea, 4>, public IInternalThreads {
 public:
  // Applique steps stitched before the area.
  enum AppliqueMethod : std::uint8_t {
    NoApplique = 0,
    StandardApplique = 1,  // placement line, fabric placed, tack-down, cut around
    PreCutPiece = 2,       // placement line, a pre-cut piece placed, tack-down
    PrePlacedPiece = 3,    // tack-down of a piece placed beforehand, cut around
    CutOut = 4,            // tack-down, a hole cut in the fabric
  };

  bool IsApplique() const { return appliqueMethod != NoApplique; }

  // The pieces that stitch the area, in stitching order: applique steps, fill, lines, with
  // the thread changes to and from the line's thread (returning to thread). With
  // toComposites fill and line pieces become area composites carrying the area's emboss
  // lines; with addJumpsAndTies jumps join pieces that do not meet and ties end the runs.
  // The area is not changed.
  virtual std::vector<std::unique_ptr<MyObject>> BreakApart(
      const CEmbThread& thread, bool toComposites, bool addJumpsAndTies,
      KyvSoftware::Maths::ReduceControlPointsPrecision precision) const = 0;

  // The flags say whether a part is stitched; a part may exist unstitched and a flag may
  // be set for a missing part.
  bool hasLine = true;
  bool hasFill = true;
  std::unique_ptr<MyObject> line;
  std::unique_ptr<MyObjectWithHoles> fill;
  AppliqueMethod appliqueMethod = NoApplique;
};

}  // namespace ShapeListObjects
