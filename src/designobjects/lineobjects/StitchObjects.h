#pragma once
// The objects that stand for one machine command at one place (a stop with a message for
// the operator, a tie-off, an alignment mark) and the two that join two points (a single
// stitch sewn between them, a jump that only moves the frame). Settings taking an integer
// read 0xBADCF00D as a request for the default.
#include <cstdint>
#include <memory>
#include <string>

#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/SinglePointObject.h"

namespace ShapeListObjects {

// The value a constructor reads as "the default".
inline constexpr unsigned kDefaultSettingMarker = 0xBADCF00Du;

class SStopStitch : public SinglePointObjectT<eStopStitch, 2> {
 public:
  // The built-in operator messages.
  enum EStopText : unsigned {
    ePlaceApplique = 0,
    eCutAroundApplique = 1,
    eCutHoleInFabric = 2,
    ePlaceAppliqueFabric = 3,
  };
  // The longest text the record holds; a longer one is cut at a character boundary when
  // written.
  static constexpr std::size_t kMaxStopTextBytes = 65535;

  SStopStitch() = default;
  explicit SStopStitch(PointI point) : SinglePointObjectT(point) {}

  // The message of the default localization; unchanged for an unknown value or without one.
  void SetStopText(EStopText which);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1 asks for schema 1, which has no text.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // A stop at the newest stitch; nothing before the first stitch. The point is not used.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::string stopText;  // UTF-8
};

class STieStitch : public SinglePointObjectT<eTieStitch, 0> {
 public:
  STieStitch() = default;
  // Tie types 0 to 8 are fixed shapes around the newest stitch, 9 and 10 automatic.
  STieStitch(PointI point, unsigned type);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // The tie around the newest stitch; nothing before the first stitch. The point is not used.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t tieType = 0;
};

class SAlignment : public SinglePointObjectT<eAlignment, 1> {
 public:
  // The marks, in 50-unit arms from the point.
  enum AlignmentType : std::uint8_t {
    eCross = 0,
    eTopLeft = 1,
    eTopRight = 2,
    eBottomLeft = 3,
    eBottomRight = 4,
    ePoint = 5,
  };

  SAlignment() = default;
  explicit SAlignment(unsigned type);
  SAlignment(const PointI& point, unsigned type);

  // The enumerator name; "???" for any other value.
  static std::string ToString(AlignmentType type);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1 asks for schema 0, which knows only types 0 to 4.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // A stitch at the scaled point, then the mark's moves.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  AlignmentType alignmentType = eCross;
};

// Two points offered as the group "outline": "outline.0" the from point, "outline.1" the
// to point.
template <ObjectTypes Type, unsigned Schema>
class TwoPointObjectT : public MyObjectT<Type, Schema> {
 public:
  using MyObject::EnumPointData;

  TwoPointObjectT() = default;
  TwoPointObjectT(const PointI& from, const PointI& to) : from(from), to(to) {}

  // A name beginning "outline.": the character after the prefix '0' sets the from point,
  // anything else (the end of the name included) the to point.
  void SetPoint(const char* name, const PointI* point, CurvePointType,
                const EnumPointParameters&) override;
  // The callback gets a copy of the two points; they are taken back when it answers true.
  void EnumPointData(MyObject::EnumPointCallback callback, const char* group,
                     const EnumPointParameters&) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override {
    return {{1, "outline"}};
  }
  const PointI* GetFirstPoint(std::string* name) const override {
    return Helpers::GetOnePoint(from, name, "outline.0");
  }
  const PointI* GetLastPoint(std::string* name) const override {
    return Helpers::GetOnePoint(to, name, "outline.1");
  }

  PointI from{0, 0};
  PointI to{0, 0};
};

class SNormalStitch : public TwoPointObjectT<eNormalStitch, 2> {
 public:
  static constexpr std::uint32_t kDefaultStitchLength = 60;
  // The length a single stitch made from a jump gets.
  static constexpr std::uint32_t kFromJumpStitchLength = 80;

  SNormalStitch() = default;
  explicit SNormalStitch(int length);
  SNormalStitch(const PointI& from, const PointI& to, int length);

  void SetDefaults(int length);

  std::unique_ptr<MyObject> Create() const override;
  // The stitch length of another single stitch; the dirty flag is not touched.
  void CopyProperties(const MyObject* source) override;
  // Into a jump between the same points; null for any other target.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // A needle-down at the scaled from point, then stitches of at most the stitch length (0:
  // unsplit) to the scaled to point.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t stitchLength = kDefaultStitchLength;  // design units
};

class SJumpStitch : public TwoPointObjectT<eJumpStitch, 0> {
 public:
  SJumpStitch() = default;
  SJumpStitch(const PointI& from, const PointI& to) : TwoPointObjectT(from, to) {}

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  // Into a single stitch of length 80 between the same points; null for any other target.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // Adds nothing: the driver makes the moves between objects itself.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;
};

template <ObjectTypes Type, unsigned Schema>
void TwoPointObjectT<Type, Schema>::SetPoint(const char* name, const PointI* point, CurvePointType,
                                             const EnumPointParameters&) {
  constexpr char kPrefix[] = "outline.";
  if (name == nullptr || point == nullptr || std::strncmp(name, kPrefix, 8) != 0) return;
  (name[8] == '0' ? from : to) = *point;
  this->SetDirty(true);
}

template <ObjectTypes Type, unsigned Schema>
void TwoPointObjectT<Type, Schema>::EnumPointData(MyObject::EnumPointCallback callback,
                                                  const char* group, const EnumPointParameters&) {
  if (group != nullptr && *group != '\0' && std::strcmp(group, "outline") != 0) return;
  PointI points[2] = {from, to};
  int kinds[2] = {eCornerPoint, eCornerPoint};
  EnumData data;
  data.points = points;
  data.intKinds = kinds;
  data.count = 2;
  data.type = EnumData::eOpenLine;
  data.flags = EnumData::kShapePoints;
  if (!callback("outline", data, this)) return;
  from = points[0];
  to = points[1];
  this->SetDirty(true);
}

}  // namespace ShapeListObjects
