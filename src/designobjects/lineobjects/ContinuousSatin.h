#pragma once
// The two column satins stitched rung by rung along the column: the continuous satin,
// with density data (one density, a density gradient or one thread per marker), pull
// compensation, a satin pattern and optional edge-walk and zigzag underlays; and the
// feathered satin, a feather stitch along the column.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/lineobjects/ContinuousSatinBase.h"

namespace ShapeListObjects {

class SContinuousSatin : public SContinuousSatinBase, public IInternalThreads {
 public:
  static constexpr ObjectTypes kObjectType = eContinuousSatin;
  static constexpr unsigned kSchema = 3;
  static constexpr std::uint32_t kZigzagUnderlay = 1;
  static constexpr std::uint32_t kEdgewalkUnderlay = 2;

  SContinuousSatin();
  // Compensation, pattern and flags 0; one density of 4.
  void SetDefaults();

  bool MakeEdgewalkUnderlay(ICreateStitchesContext& context) const;
  bool MakeZigzagUnderlay(ICreateStitchesContext& context) const;
  // The two sides moved inset units towards each other (at most to the middle), every
  // third pixel kept and skip pixels left out at either end.
  void GetShrinkLines(ICreateStitchesContext& context, std::array<std::vector<PointI>, 2>& lines, int widen,
                      int inset, int skip) const;

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned subType) const override;
  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1: schema 0; 2: schema 2.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;
  void CopySettingsToSatinArea(SSatinArea& area) const override;

  // The marker threads of multi-colour density data.
  unsigned GetInternalThreadCount() const override;
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override;
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override;

  std::uint32_t compensation = 0;  // percent of each rung added at both ends
  std::uint32_t patternNumber = 0;
  std::uint32_t flags = 0;
  Properties::FillDensityData2 densityData;
};

class SFeatheredSatin : public SContinuousSatinBase {
 public:
  static constexpr ObjectTypes kObjectType = eFeatheredSatin;
  static constexpr unsigned kSchema = 1;

  SFeatheredSatin() = default;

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
  void CopySettingsToSatinArea(SSatinArea& area) const override;

  std::uint32_t featherSide = 0;  // 0 both sides, 1 side A, 2 and above side B
  std::uint32_t stitchLength = 300;
  std::uint32_t density = 15;
};

}  // namespace ShapeListObjects
