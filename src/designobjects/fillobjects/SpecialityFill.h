#pragma once
// The speciality fill: one area object type with five fill styles, each drawn by its own
// engine. Wherever a type is reported with its sub-type it shows as 21 to 25, one id per
// style. The object keeps the settings of every style, so a change of style loses none.
// Lengths and the radial point are tenths of a millimetre.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class SSpecialityFill : public MyObjectWithHolesT<eSpecialityFill, 4> {
 public:
  enum ESpecialityStyle : std::uint32_t {
    eStipple = 0,
    eRadial = 1,
    eSpiral = 2,
    eShape = 3,
    eContour = 4,
  };

  SSpecialityFill() = default;
  // The outline from the points; the radial point the middle of their bounds.
  SSpecialityFill(const PointI* points, PointTypeView kinds, int count,
                  KyvSoftware::optional<int> stitchLengthIn = {});

  // Everything but the density data and the radial point.
  void SetDefaults();

  // 20 + 1 + style: eSpecialityStipple to eSpecialityContour; 20 itself for a style
  // outside 0 to 4, which would otherwise name other types.
  unsigned ObjectNameWithSpecialitySubType() const {
    if (specialityStyle > eContour) return static_cast<unsigned>(ObjectName());
    return static_cast<unsigned>(ObjectName()) + specialityStyle + 1;
  }

  // The meander grid of the stipple style for a spacing: cell width, row height (the
  // height of the cell's hexagon), half width and 4 x half width x half height.
  struct StippleGrid {
    std::int32_t cellWidth = 0;
    std::int32_t rowHeight = 0;
    std::int32_t halfCell = 0;
    std::int32_t cellArea = 0;
  };
  static StippleGrid StippleGridFor(std::uint32_t spacing);

  void GetSpiralDensityData(Properties::FillDensityData2& out) const;
  // Marks the object dirty.
  void SetSpiralDensityData(const Properties::FillDensityData2& data);

  using MyObject::EnumPointData;
  using MyObjectWithHoles::InsertPoint;
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                   bool closed) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  // The area groups, then "radialPoint" for the styles that have a centre.
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1: schema 2 (threads as colour records); version 2: schema 3.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 2 to 4.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& ctx) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;
  // Offers the object under its sub-type.
  ExposePropertiesResult ExposeProperties(const ExposePropertiesCallback& callback,
                                          std::vector<std::shared_ptr<const MyObject>>& keeper) override;

  // The line of a style that makes one path: a run of stitches of at most stitchLength
  // to its first point, then the path as a running (or tripled) line through corners, or
  // with curveForm false stitch by stitch between its points.
  static void OutputStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& path,
                             int stitchLength, bool triple, bool curveForm);
  // The runs of a style that makes several: each begins with a plain stitch at its first
  // point and goes on in stitches of at most stitchLength.
  static void OutputStitches(ICreateStitchesContext& ctx, const std::deque<std::vector<PointI>>& polylines,
                             int stitchLength);

  Properties::FillDensityData2 densityData;  // spiral
  std::uint32_t specialityStyle = eShape;    // 0 to 4
  std::uint32_t stitchLength = 15;
  std::uint32_t spacing = 50;  // stipple cell width
  bool curveLine = true;       // stipple: smooth curve, else straight between cell centres
  bool isSingleRun = true;     // false triples the line
  // The motifs of the shape style.
  std::uint32_t width = 80;
  std::uint32_t height = 80;  // also added to the density when motifs are laid
  std::int32_t minimumGap = 0;
  bool fitToLine = false;
  std::uint32_t patternNumber = 575;
  bool reverse = false;
  bool mirror = false;
  bool kerning = false;
  PointI radialPoint{0, 0};  // centre of the radial, spiral and shape styles
  std::uint32_t shapeID = 10;  // border shape of the shape style
  bool useMotif = false;
  std::uint32_t stitchType = 1;      // contour: 0 separate runs, 1 one run, 2 tripled runs
  std::uint32_t singleDensity = 20;  // radial, shape and contour spacing

 private:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const;
};

}  // namespace ShapeListObjects
