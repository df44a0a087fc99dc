#include "designobjects/base/FillTypeConversion.h"

#include "designobjects/conversions/PointKindConversion.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/CrosshatchEchoFills.h"
#include "designobjects/fillobjects/CurvedCrosshatchFill.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/fillobjects/MotifFill.h"
#include "designobjects/fillobjects/MultiWaveFill.h"
#include "designobjects/fillobjects/SpecialityFill.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/satinarea/SatinArea.h"

namespace ShapeListObjects {

namespace {

bool IsBezierKind(ECurvePointType kind) { return kind >= eBezierControl && kind <= eBezierSymmetric; }

// The satin stitcher follows corner and curve outlines; a Bezier outline is converted on a
// copy first.
std::unique_ptr<MyObject> ConvertToSatinArea(const MyObjShapeWithHoles& sourceShape,
                                             const MyObjectWithHoles& source) {
  const MyObjShapeWithHoles* shape = &sourceShape;
  MyObjShapeWithHoles converted;
  if (sourceShape.outline && !sourceShape.outline->kinds.empty() &&
      !sourceShape.outline->points.empty() && IsBezierKind(sourceShape.outline->kinds.front())) {
    std::unique_ptr<MyObject> clone = source.Clone();
    auto* withHoles = dynamic_cast<MyObjectWithHoles*>(clone.get());
    if (withHoles != nullptr && RIR_ConvertLinesToKyvCurve(*withHoles) && withHoles->GetShape() != nullptr) {
      converted = *withHoles->GetShape();
      shape = &converted;
    }
  }
  if (shape->outline) shape->outline->CheckKinds();
  const PointI* points = shape->outline ? shape->outline->points.data() : nullptr;
  const PointTypeView kinds{nullptr, shape->outline ? shape->outline->kinds.data() : nullptr};
  const int count = shape->outline ? static_cast<int>(shape->outline->points.size()) : 0;
  auto made = std::make_unique<SSatinArea>(points, kinds, count, 4, 0, 0);
  if (!made->GenerateDirectionLines()) made->GenerateArbitraryDirectionLine();
  made->SetStartIndex(shape->startIndex, eAcceptAnyKind);
  made->SetEndIndex(shape->endIndex, eAcceptAnyKind);
  made->CopyHoleData(shape);
  return made;
}

}  // namespace

std::unique_ptr<MyObject> ConvertBetweenFillTypes(unsigned targetType, const MyObjShapeWithHoles& shape,
                                                  bool makeAreaWrapper, const MyObjectWithHoles& source) {
  if (targetType == static_cast<unsigned>(source.ObjectName())) return nullptr;
  if (targetType == static_cast<unsigned>(eArea)) {
    if (!makeAreaWrapper) return nullptr;
    std::unique_ptr<MyObject> clone = source.Clone();
    auto* fill = dynamic_cast<MyObjectWithHoles*>(clone.get());
    if (fill == nullptr) return nullptr;
    clone.release();
    return std::make_unique<SArea>(std::unique_ptr<MyObjectWithHoles>(fill), true,
                                   std::make_unique<SRunningStitch>(), false);
  }
  if (targetType == static_cast<unsigned>(eSatinArea)) return ConvertToSatinArea(shape, source);
  if (shape.outline) shape.outline->CheckKinds();
  const PointI* points = shape.outline ? shape.outline->points.data() : nullptr;
  const PointTypeView kinds{nullptr, shape.outline ? shape.outline->kinds.data() : nullptr};
  const int count = shape.outline ? static_cast<int>(shape.outline->points.size()) : 0;

  std::unique_ptr<MyObjectWithHoles> made;
  switch (targetType) {
    case eFillStitch:
      made = std::make_unique<SFillStitch>(points, kinds, count);
      break;
    case eMotifFill:
      made = std::make_unique<SMotifFill>(points, kinds, count, 10);
      break;
    case eSpecialityFill:
      made = std::make_unique<SSpecialityFill>(points, kinds, count, 20);
      break;
    case eSpecialityStipple:
    case eSpecialityRadial:
    case eSpecialitySpiral:
    case eSpecialityShape:
    case eSpecialityContour: {
      auto speciality = std::make_unique<SSpecialityFill>(points, kinds, count, 20);
      speciality->specialityStyle = targetType - eSpecialityStipple;
      made = std::move(speciality);
      break;
    }
    case eCurvedCrosshatchFill:
      made = std::make_unique<SCurvedCrosshatchFill>(points, kinds, count);
      break;
    case eCrosshatchFill:
      made = std::make_unique<SCrosshatchFill>(points, kinds, count);
      break;
    case eMultiWaveFill:
      made = std::make_unique<SMultiWaveFill>(points, kinds, count);
      break;
    case eEchoFill:
      made = std::make_unique<SEchoFill>(points, kinds, count);
      break;
    default:
      return nullptr;
  }
  made->SetStartIndex(shape.startIndex, eAcceptAnyKind);
  made->SetEndIndex(shape.endIndex, eAcceptAnyKind);
  made->CopyHoleData(&shape);
  return made;
}

}  // namespace ShapeListObjects
