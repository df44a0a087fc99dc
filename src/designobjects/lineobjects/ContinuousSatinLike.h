#pragma once
// The composite that wraps one column satin (continuous, feathered, Richelieu bars or
// tapered motifs) so that it can stand where composites are expected. The wrapped column
// stitches; the composite offers the column's emboss lines as the point group "emboss",
// records the column as a nested object followed by those lines, and can change the kind
// of the column it holds.
#include <memory>
#include <string>

#include "designobjects/lineobjects/OneObjComposite.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class SContinuousSatinLike : public SOneObjComposite {
 public:
  using MyObject::EnumPointData;
  static constexpr ObjectTypes kObjectType = eContinuousSatinLike;
  static constexpr unsigned kSchema = 1;

  SContinuousSatinLike() = default;
  explicit SContinuousSatinLike(std::unique_ptr<MyObject> innerObject)
      : SOneObjComposite(std::move(innerObject)) {}

  // Gives the inner column source's settings: copied when it is of the same type, else
  // the inner column is converted to source's type first (and kept when it cannot be).
  void Apply(std::unique_ptr<MyObject> source);
  // Converts the inner column to the type of the other composite's inner column; false,
  // nothing changed, for anything but another composite with an inner column or when the
  // conversion gives nothing. The dirty flag is left alone.
  bool MakeSameCompositeType(MyObject& other, unsigned second);
  // Replaces the inner column by its conversion to type; false when there is none.
  bool ConvertInternalSatin(unsigned type, unsigned second);

  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2: schema 0 (the same layout).
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reading throws CBaseArchiver::BadSchema for a schema above 1, a nested record that
  // gives no object, or nesting deeper than a sound file has.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;

  SContinuousSatinLike* GetAsContinuousSatinLike() override { return this; }
  const SContinuousSatinLike* GetAsContinuousSatinLike() const override { return this; }

  void Accept(MyObjectVisitorBase& visitor) override { AcceptIfVisitorOf(*this, visitor); }
  void AcceptConst(MyObjectVisitorBase& visitor) const override {
    AcceptIfVisitorOf(*this, visitor);
  }
};

// A new column satin of kind 0 (continuous), 1 (feathered), 2 (Richelieu bars) or 3
// (tapered motifs) with default settings over the points; null for any other kind. With
// two points or more, kinds 0 of the first two and last two points become corners.
std::unique_ptr<MyObject> MakeSatinContinuous(const PointI* points, const int* kinds, int count, int kind);

// The number formed by the digits that end name ("hole.12" gives 12); empty when name
// does not end in a digit or the number does not fit.
KyvSoftware::optional<int> ExtractLastIndex(std::string name);

}  // namespace ShapeListObjects
