#pragma once
// The curved crosshatch fill: up to two families of curved parallel lines over a shape,
// laid by the curved cross-hatch canvas and trimmed to the shape. Each family bows by
// amounts the user sets with two of four curve handles; the handles sit across the sides
// of the shape's bounding box turned by the family's angle.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/fillobjects/CrosshatchEchoFills.h"

namespace ShapeListObjects {

enum ECurvedCrosshatchFillType : std::uint32_t {
  eCurvedCrosshatchPlain = 0,
  eCurvedCrosshatchDouble = 1,  // the canvas, then the same back
  eCurvedCrosshatchTriple = 3,  // every step forward, back and forward again
  eCurvedCrosshatchMotif = 4,
};

struct CurvedCrosshatchParameters {
  std::uint32_t spacing = 50;
  // Where each handle sits along its segment, -1 (its start) to 1 (its end).
  std::array<float, 4> curveRadius{0.5f, 0.5f, 0.5f, 0.5f};
  std::int32_t angle1 = 45;   // degrees; negative: no first family
  std::int32_t angle2 = 135;  // degrees; negative: no second family
  std::array<PointI, 4> curveRadiusPoints{};  // as last enumerated; never stored
  std::uint32_t innerStitchLength = 20;
  ECurvedCrosshatchFillType stitchType = eCurvedCrosshatchPlain;
};

// The handle segments (start, end) of handles 0 to 3 for an outline: 0 and 2 across the
// left and right side of the box turned by angle2 - 90 degrees, 1 and 3 across the top and
// bottom of the box turned by angle1; each as long as the box is across that side.
struct CurveRadiusInfo {
  std::array<std::pair<std::array<float, 2>, std::array<float, 2>>, 4> handles{};
  void Calculate(const PointI* points, int count, int angle1, int angle2);
};

// The handle points and curve values (the handle's distance from its side's midpoint,
// positive towards the segment's end) for the radii.
void CalculateCurveRadiusPoints(const std::array<float, 4>& radii, std::array<PointI, 4>& handlePoints,
                                std::array<int, 4>& values, const PointI* points, int count, int angle1,
                                int angle2);

class SCurvedCrosshatchFill : public SLineFillObject {
 public:
  static constexpr ObjectTypes kObjectType = eCurvedCrosshatchFill;
  static constexpr unsigned kSchema = 1;

  SCurvedCrosshatchFill();
  SCurvedCrosshatchFill(const PointI* points, PointTypeView kinds, int count);

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  void SetDefaults();

  float GetCurveRadius1() const { return m_params->curveRadius[0]; }
  float GetCurveRadius2() const { return m_params->curveRadius[1]; }
  float GetCurveRadius3() const { return m_params->curveRadius[2]; }
  float GetCurveRadius4() const { return m_params->curveRadius[3]; }
  void SetCurveRadius1(float r) { m_params->curveRadius[0] = r; }
  void SetCurveRadius2(float r) { m_params->curveRadius[1] = r; }
  void SetCurveRadius3(float r) { m_params->curveRadius[2] = r; }
  void SetCurveRadius4(float r) { m_params->curveRadius[3] = r; }
  int GetAngle1() const { return m_params->angle1; }
  int GetAngle2() const { return m_params->angle2; }
  void SetAngle1(int angle) { m_params->angle1 = angle; }
  void SetAngle2(int angle) { m_params->angle2 = angle; }
  unsigned GetSpacing() const { return m_params->spacing; }
  void SetSpacing(unsigned spacing) { m_params->spacing = spacing; }
  unsigned GetInnerStitchLength() const { return m_params->innerStitchLength; }
  void SetInnerStitchLength(unsigned length) { m_params->innerStitchLength = length; }
  ECurvedCrosshatchFillType GetStitchType() const { return m_params->stitchType; }
  void SetStitchType(ECurvedCrosshatchFillType type) { m_params->stitchType = type; }
  const CurvedCrosshatchParameters& Parameters() const { return *m_params; }

  // 2 one family (angle2 -1 or both equal), 0 the pair 0 and 90, 1 mirrored angles
  // (angle1 = 180 - angle2), 3 any other.
  int DetermineAngleType() const;

  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> Clone() const override;
  // Reads schemas 0 and 1 (one layout); radii that are not finite read as 0.5, others
  // are kept within -1 to 1.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // The motif settings of stitch type 4.
  bool isSingleRun = true;
  std::int32_t motifWidth = 80;
  std::int32_t motifHeight = 80;
  std::int32_t motifMinimumGap = 0;
  bool motifFitToLine = false;
  std::int32_t motifId = 575;
  bool motifReverse = false;
  bool motifMirror = false;
  bool motifKerning = false;

 protected:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const override;

 private:
  std::unique_ptr<CurvedCrosshatchParameters> m_params;
};

}  // namespace ShapeListObjects
