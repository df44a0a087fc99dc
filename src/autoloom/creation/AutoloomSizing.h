#pragma once
// Stitching a shape list into a sub-design at the scale that makes it fit a requested
// size, and the transform from the list's space to the stitched design's.
#include <cstdint>
#include <functional>
#include <memory>

#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbSubDesign.h"

namespace StitchParameters {

struct TiesAndTrims {
  bool ties = true;
  std::int32_t trimLength = 10;
};

}  // namespace StitchParameters

namespace AutoloomCreation {

// Maps p to p x scale + (offsetX, offsetY), in single precision.
struct Transform {
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;

  // The function objects refer to this transform, which must outlive them.
  std::function<void(KyvSoftware::CommonTypes::PointI&)> MakeTransformI() const;
  std::function<void(KyvSoftware::CommonTypes::PointF&)> MakeTransformF() const;
};

enum ECreateWarnings : int {
  TraceFailed = 0,  // a border or run area could not be traced
};

// A new sub-design of the list stitched at pixelSize x 10 x factor design units per list
// unit; off scale 1 it is centred on the origin. size becomes the design's extent and
// transform the mapping of the list onto it.
std::unique_ptr<KyvSoftware::Zr4::IEmbSubDesign> ConvertCanToDesign(
    const ShapeListObjects::CShapeList& list, KyvSoftware::CommonTypes::SizeI& size, double pixelSize,
    double factor, const StitchParameters::TiesAndTrims& ties, Transform& transform);

// Without a target one pass at factor 1. With one, at most ten passes close in on the
// largest design below the target in both sides; a side of the target of 2 or less takes
// no part in the search (both: one pass). Null for an empty list.
std::unique_ptr<KyvSoftware::Zr4::IEmbSubDesign> CreateSizedOutputDesign(
    const ShapeListObjects::CShapeList& list, double pixelSize,
    KyvSoftware::optional<KyvSoftware::CommonTypes::SizeI> target,
    const StitchParameters::TiesAndTrims& ties, Transform& transform);

// list.AlterPoints(alter, true), the objects a stretch at a time on the cores: alter must
// change each point by itself alone, and no object may stand in the list twice.
void AlterPointsOnCores(ShapeListObjects::CShapeList& list,
                        const std::function<void(KyvSoftware::CommonTypes::PointI&)>& alter);

// Whether the transform CreateSizedOutputDesign reports depends on the stitches it makes:
// false at one design unit a list unit with no side of the target above 2, where it is
// always the identity.
bool SizingDependsOnStitches(double pixelSize, KyvSoftware::optional<KyvSoftware::CommonTypes::SizeI> target);

}  // namespace AutoloomCreation
