#pragma once
// The objects that stitch an open line: running (also cut with cutwork needles), double,
// zigzag-double and triple lines. Their line is the point group "outline", one kind per
// point, its points "outline.<i>"; an insertion at "outline.-1" appends. The protocol and
// the conversion between line types are shared with the other line-like objects.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/base/StrPointIx.h"
#include "designobjects/engines/RunningStitches.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

// The name of the one point group of line objects.
extern const std::string sOutline;

enum EFirstLastIndexType : std::int32_t {
  eFirstIndex = 0,
  eLastIndex = 1,
};

struct FirstLastPointIndexPath {
  bool found = false;
  std::string name;  // "<group>.<index>"
  int index = 0;
  const PointI* point = nullptr;
};

// The first (the point 0, else 1) or last (the last point, else the one before) point a
// line can start or end on: of kind 0, 1, 3, 4 or 5. Not found below two points. Throws
// std::out_of_range when the kinds are fewer than the points it looks at.
FirstLastPointIndexPath MakeFirstLastPointIndexPath(const MyObjPtsWithCorners& line,
                                                    EFirstLastIndexType which,
                                                    const StrPointIx& group);
// The point or null (null line, nothing found); name, when given and found, gets its name.
const PointI* GetFirstLastPointIndexPath(const MyObjPtsWithCorners* line, std::string* name,
                                         EFirstLastIndexType which, const StrPointIx& group);

// Replaces the line's points and kinds when name is exactly "outline" and operation is 1
// (no end-kind rule); marks nothing dirty.
bool ModifyPointGroup_LineType(MyObjPtsWithCorners* line, const char* name, const PointI* points,
                               PointTypeView kinds, int count, EModifyPointGroupOperation operation);

// Appends the points one by one through the object's InsertPoint("outline.-1", mode 0),
// stopping at the first refused one.
void SetLinePointsImpl(MyObject& object, const PointI* points, PointTypeView kinds, int count);

// The curve handling line objects stitch with; always the cardinal one.
EKyvCurveHandling CurveHandlingFromAreaConnection(const ICreateStitchesContext& context);

// A new object of the target type from the points, or null for a target without one.
// Only an area conversion takes anything of the source object. Defined in
// conversions/LineTypeConversion.cpp.
std::unique_ptr<MyObject> ConvertBetweenLineTypes(unsigned targetType, const PointI* points,
                                                  PointTypeView kinds, int count,
                                                  const MyObject* source);

// The point protocol of a line object over its one owned line.
class SLineObject : public MyObject {
 public:
  using MyObject::EnumPointData;
  static constexpr std::uint32_t kDefaultStitchLength = 20;

  ~SLineObject() override;

  // Only operation 1 on "outline": the line becomes the given points and kinds as they are.
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  // Only "outline" with points: empties the line; the dirty flag is left as it was.
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  // Nothing for an empty line; an empty callback on a line with points throws
  // std::bad_function_call.
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  // Of a line with points: the type's own stitching of the line scaled by the context.
  void CreateStitches(ICreateStitchesContext& context) const override;
  // A type that sews its line as one plain run finds the needle points ahead.
  std::unique_ptr<PreparedStitches> PrepareStitches(double sx, double sy) const override;
  void CreateStitchesPrepared(ICreateStitchesContext& context, const PreparedStitches* prepared) const override;

  // The first point (kind), or null for an empty line.
  const PointI* GetPoints() const;
  const ECurvePointType* GetCorners() const;
  int GetCount() const;

  std::uint32_t stitchLength = kDefaultStitchLength;
  std::unique_ptr<MyObjPtsWithCorners> points;  // never null

 protected:
  SLineObject();
  // Copies the points and kinds; a line starting with kind 0 or 1 gets kind 1 at both
  // ends. Throws std::out_of_range for points without kinds.
  SLineObject(const PointI* source, PointTypeView kinds, int count,
              KyvSoftware::optional<int> length);

  virtual void StitchScaledLine(ICreateStitchesContext& context,
                                const std::vector<PointI>& scaled) const = 0;
  struct PlainRun {
    ERunType run = eRunTypeRunning;
    IStitchManager_RunningStitches::DoubleParams params;
  };
  // The run a type's StitchScaledLine sews the whole line with when that is all it does;
  // none otherwise. A type that answers one sews by it.
  virtual KyvSoftware::optional<PlainRun> PlainRunOfLine() const { return {}; }
  // The running-stitch service over the scaled line.
  void RunScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled,
                     ERunType run, IStitchManager_RunningStitches::DoubleParams params) const;
  // ConvertBetweenLineTypes over the own line; null for the own type.
  std::unique_ptr<MyObject> ConvertLine(unsigned targetType) const;
  // Empties the line, then throws BadSchema unless the schema is read.
  void BeginReading(bool schemaRead);
  // The record of a line holding only its stitch length and points.
  void SerializeLengthAndPoints(KyvSoftware::CBaseArchiver& archiver, bool schemaRead);
};

template <ObjectTypes Type, unsigned Schema>
class SLineObjectT : public SLineObject {
 public:
  static constexpr ObjectTypes kObjectType = Type;
  static constexpr unsigned kSchema = Schema;

  ObjectTypes ObjectName() const override { return Type; }
  unsigned ObjectSchema() const override { return Schema; }

 protected:
  using SLineObject::SLineObject;
};

class SRunningStitch : public SLineObjectT<eRunningStitch, 3> {
 public:
  SRunningStitch() = default;
  SRunningStitch(const PointI* points, PointTypeView kinds, int count,
                 KyvSoftware::optional<int> length = {});

  // The group-clearing rule on a bare line.
  static bool DeleteOutlineImpl(MyObjPtsWithCorners* line, const char* group);

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2 puts schema 2 in the header; the body is the same.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // Cut with cutwork needles 1 to 4 instead of sewn with the current thread.
  bool isCutworkNeedle = false;
  bool cutworkLeaveTabs = true;  // uncut tabs 20 long, cutworkTabDistance apart
  // 0: the whole line by needles 1 and 2; else shared out to the needles by direction.
  std::int32_t cutworkType = 0;
  std::int32_t cutworkTabDistance = 300;

 protected:
  void StitchScaledLine(ICreateStitchesContext& context,
                        const std::vector<PointI>& scaled) const override;
  KyvSoftware::optional<PlainRun> PlainRunOfLine() const override;

 private:
  void CutScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled) const;
};

class SDoubleStitch : public SLineObjectT<eDoubleStitch, 2> {
 public:
  SDoubleStitch() = default;
  SDoubleStitch(const PointI* points, PointTypeView kinds, int count,
                KyvSoftware::optional<int> length = {});

  // The line ends where it began: the last point is the first.
  const PointI* GetLastPoint(std::string* name) const override;

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

 protected:
  void StitchScaledLine(ICreateStitchesContext& context,
                        const std::vector<PointI>& scaled) const override;
  KyvSoftware::optional<PlainRun> PlainRunOfLine() const override;
};

class SDoubleStitchZZR : public SDoubleStitch {
 public:
  static constexpr ObjectTypes kObjectType = eDoubleStitchZZR;
  static constexpr unsigned kSchema = 1;

  SDoubleStitchZZR() = default;
  SDoubleStitchZZR(const PointI* points, PointTypeView kinds, int count);

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t zigzagWidth = 6;  // 0: a plain double line
  // Bit 0 selects the linking turn at the far end; the record keeps all 32 bits.
  std::uint32_t isLinkingStitch = 1;

 protected:
  void StitchScaledLine(ICreateStitchesContext& context,
                        const std::vector<PointI>& scaled) const override;
  KyvSoftware::optional<PlainRun> PlainRunOfLine() const override;
};

class STripleStitch : public SLineObjectT<eTripleStitch, 2> {
 public:
  STripleStitch() = default;
  STripleStitch(const PointI* points, PointTypeView kinds, int count,
                KyvSoftware::optional<int> length = {});

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

 protected:
  void StitchScaledLine(ICreateStitchesContext& context,
                        const std::vector<PointI>& scaled) const override;
  KyvSoftware::optional<PlainRun> PlainRunOfLine() const override;
};

// The cutwork needles (1 to 4) whose direction intervals hold a direction in degrees
// (-180 to 180), as bits 0 to 3.
unsigned CutworkNeedlesForDirection(double degrees);

}  // namespace ShapeListObjects
