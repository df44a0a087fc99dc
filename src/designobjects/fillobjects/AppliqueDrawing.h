#pragma once
// The applique piece itself: an outline with holes (the shape of the fabric piece) and
// its applique settings. It sews nothing: its stitching is one applique stitch whose
// payload carries the piece's outline and holes as curves with the fabric, picture or
// texture shown for it. Point groups "outline", "hole.<N>" and "appliqueTilePoint".
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/fillobjects/AppliqueEdoData.h"
#include "fundamentals/Optional.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbStitch.h"

namespace ShapeListObjects {

class SAppliqueDrawing : public MyObjectWithHolesT<eAppliqueDrawing, 3>,
                         public AppliqueSettingsAccess<SAppliqueDrawing> {
 public:
  SAppliqueDrawing();
  ~SAppliqueDrawing() override;
  // Shape, all applique data, margin and matching flag.
  SAppliqueDrawing& operator=(const SAppliqueDrawing& other);

  // A full copy, tile point included; image vectors are shared.
  void SetAppliqueEdoDataFromStruct(const AppliqueEdoData& data);
  // Replaces the outline; does not mark the object dirty.
  void SetOutlinePointsCorners(const PointI* points, const int* kinds, unsigned count);
  // The tile point beside the outline's centre; marks the object dirty.
  void SetAppliqueOriginFromOutline();
  PointI GetTileBitmapPoint() const { return m_applique->tileBitmapPoint; }
  // Marks the object dirty.
  void SetTileBitmapPoint(const PointI& point);

  // ---- Applique settings; none of these marks the object dirty.
  const AppliqueEdoData& GetAppliqueEdoData() const { return *m_applique; }
  AppliqueEdoData& GetAppliqueEdoData() { return *m_applique; }

  // The applique stitch at the scale; empty for an applique type outside 0 to 3.
  KyvSoftware::optional<KyvSoftware::Zr4::CEmbStitch> CreateAppliqueStitch(
      float sx, float sy, KyvSoftware::Maths::ReduceControlPointsPrecision precision) const;

  // ---- MyObject
  using MyObject::EnumPointData;
  using MyObjectWithHoles::InsertPoint;
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  // Only "hole.<N>" of an existing hole.
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                   bool closed) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  // From a drawing: its applique settings (not the tile point), margin and matching flag.
  // From an area: its margin and matching flag, then its applique settings.
  void CopyProperties(const MyObject* source) override;
  // Converts to nothing.
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  std::unique_ptr<MyObject> Clone() const override;
  // Version 2 labels the record schema 2; the body is the same.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 0 to 3.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // The piece has no stitch path of its own.
  const PointI* GetFirstPoint(std::string*) const override { return nullptr; }
  const PointI* GetLastPoint(std::string*) const override { return nullptr; }
  // One applique stitch into the context; the object's own cache stays empty.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // Grows (shrinks) the piece when its applique stitch is made; kept to 16 bits in
  // records.
  KyvSoftware::optional<int> appliquePieceMargin;
  bool appliqueMatchPlacementLine = false;

 private:
  std::unique_ptr<AppliqueEdoData> m_applique;
};

// A 16-bit margin as records and areas keep it: beyond the range it saturates, so that a
// grown piece is never stored shrunk.
std::int16_t SaturateMargin(int margin);

// The applique stitch of the data over the shape at the scale: at (0, 0), type 4, with
// the payload of SetupAppliqueClippingCurves filled from the data. Null for an applique
// type outside 0 to 3.
std::unique_ptr<KyvSoftware::Zr4::CEmbStitch> CreateAppliqueFromData(
    const AppliqueEdoData& data, const MyObjShapeWithHoles& shape, float sx, float sy,
    KyvSoftware::optional<int> appliquePieceMargin,
    KyvSoftware::Maths::ReduceControlPointsPrecision precision);

// A default payload whose curves are the shape scaled, grown by the margin and made into
// an applique piece as an area's break-apart makes it; no curves for an empty shape.
KyvSoftware::Zr4::AppliqueData SetupAppliqueClippingCurves(
    const MyObjShapeWithHoles& shape, float sx, float sy, KyvSoftware::optional<int> appliquePieceMargin,
    KyvSoftware::Maths::ReduceControlPointsPrecision precision);

// The drawing's applique settings to the payload and back. Neither touches the tile point
// or the curves. A rotation is taken to 0 to 359 degrees before it becomes tenths.
void Convert(const SAppliqueDrawing& drawing, KyvSoftware::Zr4::AppliqueData& payload);
void Convert(const KyvSoftware::Zr4::AppliqueData& payload, SAppliqueDrawing& drawing);

// A rotation in whole degrees as tenths of a degree in 0 to 3590.
std::uint16_t RotationTenths(std::int32_t degrees);

}  // namespace ShapeListObjects
