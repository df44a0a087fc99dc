#pragma once
// The motif line: a chain of small stitched figures from the motif store laid along an
// open line (the group "outline", stored like the other lines), each end square or
// mitred. The motif-run engine lays the motifs; when it finds no motif the line is
// bridged by a stitch at each end. Lengths are tenths of a millimetre.
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/MiteredEndParams.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/motifs/MotifParameters.h"

namespace ShapeListObjects {

class SMotifLine : public SLineObjectT<eMotifLine, 2> {
 public:
  SMotifLine();
  // A line starting with kind 0 or 1 gets kind 1 at both ends.
  SMotifLine(const PointI* points, PointTypeView kinds, int count);

  // The motif settings back to their defaults; the ends and the line stay.
  void SetDefaults();
  // Run kind 0 single, 1 triple, any other leaves isSingleRun; the dirty flag stays.
  void SetParameters(const MotifParameters::MotifLineParams& params);
  void GetParameters(MotifParameters::MotifLineParams& params) const;

  std::unique_ptr<MyObject> Create() const override;
  // Settings of another motif line; the dirty flag stays.
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2: schema 0, without the end settings.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 0 to 2; 0 and 1 keep the end settings as they are.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // stitchLength (the running length of the run, default 60) is the line's own.
  std::uint32_t motifWidth = 80;
  std::uint32_t motifHeight = 80;
  std::int32_t minimumGap = 0;  // between motifs
  bool fitToLine = false;       // bend the motifs along the line
  bool isSingleRun = true;      // false: every motif stitch sewn forward, back, forward
  std::int32_t motifId = 575;   // 0 to 9999 the system store, 10000 to 19999 the user store
  bool reverse = false;
  bool mirror = false;
  bool kerning = false;
  // Lets the engine search the spacing that fits best; set by the constructors only.
  bool bestFit = true;
  MiteredEndParams mitreFront;
  MiteredEndParams mitreBack;

 protected:
  // The needle down at the start and the engine's run, or a stitch at the last point
  // when the engine lays nothing. A line without a first or last point makes nothing.
  void StitchScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled) const override;
};

}  // namespace ShapeListObjects
