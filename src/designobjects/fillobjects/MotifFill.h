#pragma once
// The motif fill: a shape (outline with holes) filled with rows of small stitched
// figures from the motif store, one motif or two alternating, laid in a grid of gaps and
// offsets at an angle. So far it holds its settings and shape, which the motif settings
// transfer hands to the motif-fill front end; the object protocol (points, record,
// key-value form, stitches) is still to come. Lengths are tenths of a millimetre.
#include <array>
#include <cstdint>
#include <memory>

#include "designobjects/PointContainers.h"

namespace ShapeListObjects {

class SMotifFill {
 public:
  struct Motif {
    std::uint32_t motifId = 575;  // 0 to 9999 the system store, 10000 to 19999 the user store
    std::uint32_t width = 80;
    std::uint32_t height = 80;
    bool bReverse = false;
    bool bMirror = false;
  };

  SMotifFill() : m_shape(std::make_unique<MyObjShapeWithHoles>()) {}

  MyObjShapeWithHoles* GetShape() { return m_shape.get(); }
  const MyObjShapeWithHoles* GetShape() const { return m_shape.get(); }

  std::array<Motif, 2> motifs{};
  std::int32_t angle = 0;  // of the motif rows, degrees
  bool isTripleRun = false;
  std::uint32_t stitchLength = 20;
  std::int32_t gapHeight = 0;
  std::int32_t gapWidth = 0;
  std::int32_t offsetHeight = 0;
  std::int32_t offsetWidth = 0;
  bool usingMotif2 = false;  // the second motif alternates with the first
  bool centreOnMotif = false;

 private:
  std::unique_ptr<MyObjShapeWithHoles> m_shape;
};

}  // namespace ShapeListObjects
