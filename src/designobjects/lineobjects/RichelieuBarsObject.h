#pragma once
// Cutwork bars across a column: the bar engine places the bars (every so far, or a fixed
// number of them) and the travel runs between them; each bar is sewn as a small satin
// column over optional edge-walk, double-zigzag and linking-stitch underlays, and the
// travel runs as straight stitches. Widths and lengths are stitch units.
#include <cstdint>
#include <memory>

#include "designobjects/lineobjects/ContinuousSatinBase.h"

namespace ShapeListObjects {

class SRichelieuBars : public SContinuousSatinBase {
 public:
  static constexpr ObjectTypes kObjectType = eRichelieuBars;
  static constexpr unsigned kSchema = 1;

  enum EBarPlacement : std::uint32_t {
    eBarsBySpacing = 0,  // minGapSize apart
    eBarsByCount = 1,    // barCount bars
  };

  SRichelieuBars() = default;
  void SetDefaults();

  // One bar from start to end in scaled units: the underlays the flags ask for, then the
  // satin across a width of width.
  void MakeSatinColumnBar(ICreateStitchesContext& context, PointI start, PointI end, int width,
                          int density) const;
  // A walk around the bar 4 units inside its ends and sides; nothing below width 10 or
  // for a bar of 8 units or less.
  void MakeEdgeWalkUnderlayForColumnBar(ICreateStitchesContext& context, PointI start, PointI end,
                                        int width) const;
  // Out along the bar and back in a zigzag of the given width, about every 20 units.
  void MakeDoulbeZZRForColumnBar(ICreateStitchesContext& context, PointI start, PointI end,
                                 int width) const;
  // A double zigzag whose far turn links across two thirds of the bar's width.
  void MakeDZRwithLinkingStitch(ICreateStitchesContext& context, PointI start, PointI end, int width,
                                int zigzagWidth) const;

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

  std::uint32_t satinWidth = 20;
  std::uint32_t satinDensity = 4;
  std::uint32_t type = eBarsBySpacing;  // any other value: no bars
  std::uint32_t minGapSize = 60;
  std::uint32_t barCount = 6;
  bool includeFirstLastBar = false;
  bool edgeWalkUnderlay = true;
  bool additionalDZRUnderlay = true;
  bool withLinkStitchUnderlay = true;
};

}  // namespace ShapeListObjects
