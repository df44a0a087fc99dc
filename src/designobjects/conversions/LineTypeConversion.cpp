// The conversions between line types. Here rather than beside the line objects because
// one target, the area composite, is of the fill family above them.
#include <cstddef>
#include <memory>
#include <vector>

#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"

namespace ShapeListObjects {

std::unique_ptr<MyObject> ConvertBetweenLineTypes(unsigned targetType, const PointI* points,
                                                  PointTypeView kinds, int count,
                                                  const MyObject* source) {
  if (count < 0 || (count > 0 && points == nullptr)) return nullptr;
  switch (targetType) {
    case eRunningStitch: return std::make_unique<SRunningStitch>(points, kinds, count);
    case eDoubleStitch: return std::make_unique<SDoubleStitch>(points, kinds, count);
    case eTripleStitch: {
      auto triple = std::make_unique<STripleStitch>();
      SetLinePointsImpl(*triple, points, kinds, count);
      return triple;
    }
    case eSatinLine: return std::make_unique<SSatinLine>(points, kinds, count, 40, 4);
    case eArea: {
      if (source == nullptr) return nullptr;
      std::vector<int> intKinds(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) intKinds[static_cast<std::size_t>(i)] = kinds[static_cast<std::size_t>(i)];
      return SArea::CreateFromLineType(*source, points, intKinds.data(), count);
    }
    case eDoubleStitchZZR: return std::make_unique<SDoubleStitchZZR>(points, kinds, count);
    case eMotifLine: return std::make_unique<SMotifLine>(points, kinds, count);
    default: return nullptr;
  }
}

}  // namespace ShapeListObjects
