#pragma once
// Two fills that cover a shape with running lines instead of a pattern: the crosshatch
// fill (one or two families of straight parallel lines joined into one path) and the
// echo fill (copies of the outline repeated at a gap, each its own tied and trimmed
// line). Both offer the outline, the holes and the start and end index for editing.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"

namespace KyvSoftware {
class CCrossHatchFill;
class CEchoFill;
}  // namespace KyvSoftware

namespace ShapeListObjects {

// The contours as the line-fill engines take them: every contour scaled (halves away from
// zero), corner-and-curve contours closed on their first point with kind 1, and the
// scaled outline points at the start and end index (an index outside the outline acts
// as 0; both (0, 0) without a contour).
struct LineFillShape {
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds;
  std::vector<std::int32_t> contourSizes;
  std::int32_t startIndex = 0;
  std::int32_t endIndex = 0;
  PointI start{0, 0};
  PointI end{0, 0};
};
LineFillShape PrepareLineFillShape(const MyObjShapeWithHoles& shape, double sx, double sy);

// The point protocol, copying and stitching frame the fills over a shape share.
class SLineFillObject : public MyObjectWithHoles {
 public:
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
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  // Write version 2: schema 0 (the same layout).
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void CreateStitches(ICreateStitchesContext& ctx) const override;

 protected:
  SLineFillObject();
  virtual void StitchShapeImpl(ICreateStitchesContext& ctx) const = 0;
  // The clone's shape and indices from this object's.
  void CopyShapeInto(MyObjectWithHoles& copy) const;
};

class SCrosshatchFill : public SLineFillObject {
 public:
  static constexpr ObjectTypes kObjectType = eCrosshatchFill;
  static constexpr unsigned kSchema = 1;

  SCrosshatchFill();
  SCrosshatchFill(const PointI* points, PointTypeView kinds, int count);

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  // Gap 50, angles 60 and 150, inner stitch length 20, zigzag width 6, stitch type 0.
  void SetDefaults();
  // 2 equal angles, 0 the pair 0 and 90, 1 mirrored angles (a = 180 - b), 3 any other.
  int DetermineAngleType() const;
  // Hands the scaled shape and the settings to the engine; false when there is nothing
  // to fill. start and end receive the path's ends.
  bool SetUpEngine(KyvSoftware::CCrossHatchFill& engine, double sx, double sy, PointI& start,
                   PointI& end) const;

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> Clone() const override;
  // Reads schemas 0 and 1; a stored angle count of 1 gives the second angle -1.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t gap = 50;
  std::int32_t angles[2] = {60, 150};  // degrees; a second angle of -1: one family
  std::int32_t stitchLengthOutline = 20;  // travel along the contours; never stored
  std::uint32_t stitchLengthInner = 20;
  std::uint32_t zigzagWidth = 6;  // stitch type 2
  std::uint32_t stitchType = 0;   // 0 running, 1 return stitches, 2 zigzag returns, 3 triple

 protected:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const override;
};

class SEchoFill : public SLineFillObject {
 public:
  static constexpr ObjectTypes kObjectType = eEchoFill;
  static constexpr unsigned kSchema = 1;

  SEchoFill() = default;
  SEchoFill(const PointI* points, PointTypeView kinds, int count);

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  void SetDefaults();
  // Hands the scaled shape and the settings to the engine; false when nothing is to be
  // written (no shape, or echoes that fill the outline at a gap of 0).
  bool SetUpEngine(KyvSoftware::CEchoFill& engine, double sx, double sy) const;
  // Four stitches from the first point back and forth along the line, at its start or
  // towards its end; nothing when the line stays within two thirds of length of its start.
  static void AddSmartTieStitch(ICreateStitchesContext& ctx, const PointI* points, int count,
                                bool atStart, int length);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> Clone() const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t gap = 50;
  std::uint32_t echoCount = 5;  // with a direction other than 0
  std::uint32_t echoStyle = 0;  // corners: 0 round, 1 mitred, 2 square
  // 0 inwards until the outline is used up, 1 inwards, 2 outwards, 3 both; above 3 acts as 1.
  std::uint32_t echoDirection = 0;
  std::uint32_t stitchType = 0;  // 0 running, 1 double, 2 triple, other values no line
  std::uint32_t stitchLength = 15;

 protected:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const override;
};

}  // namespace ShapeListObjects
