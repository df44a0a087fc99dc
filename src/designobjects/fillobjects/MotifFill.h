#pragma once
// The motif fill: a shape (outline with holes) filled with rows of small stitched
// figures from the motif store, one motif or two alternating, laid in a grid of gaps and
// offsets at an angle by the motif-fill engine and joined into one running path. When
// the engine places no motif the shape is bridged by a stitch at its start and end point.
// Lengths are tenths of a millimetre.
#include <array>
#include <cstdint>
#include <memory>

#include "designobjects/fillobjects/CrosshatchEchoFills.h"

namespace ShapeListObjects {

class SMotifFill : public SLineFillObject {
 public:
  static constexpr ObjectTypes kObjectType = eMotifFill;
  static constexpr unsigned kSchema = 3;

  struct Motif {
    std::uint32_t motifId = 575;  // 0 to 9999 the system store, 10000 to 19999 the user store
    std::uint32_t width = 80;
    std::uint32_t height = 80;
    bool bReverse = false;
    bool bMirror = false;
  };

  SMotifFill() = default;
  SMotifFill(const PointI* points, PointTypeView kinds, int count, int angleIn);

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  void SetDefaults();

  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2: schema 2 (the same layout).
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 2 and 3 only.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  std::array<Motif, 2> motifs{};
  std::int32_t angle = 0;  // of the motif rows, degrees
  bool isTripleRun = false;
  std::uint32_t stitchLength = 20;
  std::int32_t gapHeight = 0;
  std::int32_t gapWidth = 0;
  std::int32_t offsetHeight = 0;
  std::int32_t offsetWidth = 0;
  bool usingMotif2 = false;  // the second motif alternates with the first
  bool centreOnMotif = false;

 protected:
  void StitchShapeImpl(ICreateStitchesContext& ctx) const override;
};

}  // namespace ShapeListObjects
