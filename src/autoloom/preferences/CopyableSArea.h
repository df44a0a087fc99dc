#pragma once
// An area object that can live inside value records: copying goes through the area's
// own CopyProperties, so only its settings (the applique ones among them) travel, never
// its parts' shapes.
#include <cstdint>

#include "designobjects/fillobjects/Area.h"

namespace StitchParameters {

class CopyableSArea : public ShapeListObjects::SArea {
 public:
  // A default area with standard applique.
  CopyableSArea();
  CopyableSArea(const CopyableSArea& other);
  CopyableSArea& operator=(const CopyableSArea& other);
  ~CopyableSArea() override;

  unsigned ObjectSchema() const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, ShapeListObjects::SerializationTuple tuple) override;

  AppliqueMethod GetAppliqueMethod() const { return appliqueMethod; }
  void SetAppliqueMethod(AppliqueMethod method) { appliqueMethod = method; }
  // Tenths of a millimetre the fabric piece reaches beyond the shape.
  short GetAppliquePieceMargin() const { return appliquePieceMargin; }
  void SetAppliquePieceMargin(short margin) { appliquePieceMargin = margin; }
  bool GetAppliqueMatchPlacementLine() const { return appliqueMatchPlacementLine; }
  void SetAppliqueMatchPlacementLine(bool match) { appliqueMatchPlacementLine = match; }
};

}  // namespace StitchParameters
