#pragma once
// A motif of the motif stores repeated along a column and stretched to its changing
// width: the tapered-motif engine fits the copies (a gap apart, or a number of them) and
// the object sews their points as one line.
#include <cstdint>
#include <memory>

#include "designobjects/lineobjects/ContinuousSatinBase.h"

namespace ShapeListObjects {

class STaperedMotifs : public SContinuousSatinBase {
 public:
  static constexpr ObjectTypes kObjectType = eTaperedMotifs;
  static constexpr unsigned kSchema = 1;

  enum ECreateType : std::uint32_t {
    eMotifsByGap = 0,    // minGapSize apart
    eMotifsByCount = 1,  // motifCount copies
  };

  STaperedMotifs() = default;
  void SetDefaults();

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2: schema 0 (the same layout).
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::uint32_t motifId = 575;
  bool motifReverse = false;
  bool motifMirror = false;
  std::uint32_t createType = eMotifsByGap;  // any other value: no motifs
  std::int32_t minGapSize = 0;
  std::uint32_t motifCount = 6;
  bool proportional = true;
  std::uint32_t stitchLength = 60;
  bool tripleStitch = false;
  bool fitToLine = false;
  std::uint32_t fixedWidth = 150;
};

}  // namespace ShapeListObjects
