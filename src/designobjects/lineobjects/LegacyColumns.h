#pragma once
// The column, feather and circle objects of the older object model, still read from old
// records and shape lists. Each has a few settings, a fixed set of points in one point
// group ("column" or "circle"), a record of one schema and one stitch-manager operation
// that sews it; the columns and feathers convert into today's column satins.
//
// The list-based objects address 4 points (straight column, rungs 0-1 and 2-3) or 8
// (curved column and feathers, rungs 0-1 to 6-7, even points one side). Records may hold
// lists of any length: such a list is kept and written back as read, but its points are
// neither enumerated nor set, it converts to nothing and stitches nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObject.h"

namespace ShapeListObjects {

// The constructor argument that asks for a setting's default.
constexpr std::uint32_t kLegacyDefaultMarker = 0xBADCF00D;

// The point list and its "column" group, shared by the list-based objects.
template <ObjectTypes Type, unsigned Schema, std::size_t Count>
class LegacyColumnObject : public MyObjectT<Type, Schema> {
 public:
  using MyObject::EnumPointData;
  static constexpr std::size_t kPointCount = Count;

  // The first point; an empty list first gets the point (0, 0).
  PointI* GetPoints();
  int GetCount() const { return static_cast<int>(points.size()); }
  // Whether the list holds the number of points every operation addresses.
  bool HasFixedCount() const { return points.size() == Count; }

  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(MyObject::EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;

  std::vector<PointI> points;
};

class _Legacy_SColumnStitch : public LegacyColumnObject<eLegacyColumnStitch, 0, 4> {
 public:
  _Legacy_SColumnStitch() = default;
  _Legacy_SColumnStitch(const PointI (&fourPoints)[4], std::uint32_t density, std::uint32_t patternNumber,
                        std::uint32_t compensation);
  _Legacy_SColumnStitch(std::uint32_t density, std::uint32_t patternNumber, std::uint32_t compensation);
  // kLegacyDefaultMarker gives the default of that setting.
  void SetDefaults(std::uint32_t density, std::uint32_t patternNumber, std::uint32_t compensation);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t density = 4;
  std::uint32_t compensation = 0;  // percent of each rung added at both ends
  std::uint32_t patternNumber = 0;  // 0: no pattern
};

class _Legacy_SCurvedColumn : public LegacyColumnObject<eLegacyCurvedColumn, 0, 8> {
 public:
  _Legacy_SCurvedColumn() = default;
  _Legacy_SCurvedColumn(const PointI* points, std::uint32_t density, std::uint32_t patternNumber,
                        std::uint32_t compensation, int count);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  // Bit 0 of subType fits cardinal sides to the curves for the continuous satin.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t density = 4;
  std::uint32_t compensation = 0;
  std::uint32_t patternNumber = 0;  // 0: no pattern
};

class _Legacy_SCurvedFeather : public LegacyColumnObject<eLegacyCurvedFeather, 0, 8> {
 public:
  _Legacy_SCurvedFeather() = default;
  _Legacy_SCurvedFeather(const PointI* points, std::uint32_t density, std::uint32_t stitchLength, int count);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t density = 4;
  std::uint32_t stitchLength = 30;
};

class _Legacy_SCurvedFeatherOneSide : public LegacyColumnObject<eLegacyCurvedFeatherOneSide, 0, 8> {
 public:
  _Legacy_SCurvedFeatherOneSide() = default;
  _Legacy_SCurvedFeatherOneSide(const PointI* points, std::uint32_t density, std::uint32_t stitchLength,
                                std::int32_t side, int count);

  // The side handed to the feather operation for scaled y values of points 0 and 1.
  int FeatherSide(int y0, int y1) const;

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::int32_t side = 0;
  std::uint32_t density = 4;
  std::uint32_t stitchLength = 30;
};

// A satin ring: P1 the centre, P0 on the inner ring, P2 on the outer ring where it starts.
class _Legacy_SCircleColumn : public MyObjectT<eLegacyCircleColumn, 0> {
 public:
  using MyObject::EnumPointData;

  _Legacy_SCircleColumn() = default;
  _Legacy_SCircleColumn(PointI p0, PointI p1, PointI p2, std::uint32_t density, std::uint32_t patternNumber,
                        std::uint32_t compensation);
  _Legacy_SCircleColumn(std::uint32_t density, std::uint32_t patternNumber, std::uint32_t compensation);

  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t density = 4;
  std::uint32_t compensation = 0;
  std::uint32_t patternNumber = 0;  // 0: no pattern
  PointI P0{0, 0};
  PointI P1{0, 0};
  PointI P2{0, 0};
};

// A ring of running stitches around the centre P1, starting and ending at P0.
class _Legacy_SCircleStitch : public MyObjectT<eLegacyCircleStitch, 1> {
 public:
  using MyObject::EnumPointData;

  _Legacy_SCircleStitch() = default;
  _Legacy_SCircleStitch(PointI p0, PointI p1, std::uint32_t stitchLength);

  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t stitchLength = 20;
  PointI P0{0, 0};
  PointI P1{0, 0};
};

}  // namespace ShapeListObjects
