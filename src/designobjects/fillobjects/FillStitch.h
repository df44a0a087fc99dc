#pragma once
// The pattern fill: an area filled with rows of stitches laid out by a repeating fill
// pattern at an angle, over an optional underlay, as one density, a density gradient or
// a gradient across several threads. Its record, key-value form and point protocol come
// with the fill objects.
#include <cstdint>

#include "designobjects/FillDensityData.h"
#include "designobjects/MyObjectWithHoles.h"

namespace ShapeListObjects {

namespace Properties {

struct FillStitch {
  std::int32_t angle = 0;  // degrees
  // 0 none; 1, 2, 3 rows 15, 12, 10 apart; any other value as 1.
  std::uint32_t underlay = 1;
  std::uint32_t compensation = 0;  // pixels added each side of a row
  std::uint32_t pattern = 3;
  FillDensityData2 densityData;
  PointI tileBitmapPoint{0, 0};  // pattern anchor, object units
};

}  // namespace Properties

class SFillStitch : public MyObjectWithHolesT<eFillStitch, 6>,
                    public IInternalThreads,
                    public Properties::FillStitch {
 public:
  // Lets the user fill-pattern store notice a changed store file before fills are
  // generated; called once per generation run in which a pattern fill is dirty.
  static void BumpUserFillsDB();

  void CreateStitches(ICreateStitchesContext& ctx) const override;
  // True when at least one underlay shape was sewn.
  bool StitchShapeUnderlay(ICreateStitchesContext& ctx, double sx, double sy) const;
  // True when the area could be prepared, whether or not it gave stitches.
  bool StitchShapeNormal(ICreateStitchesContext& ctx, double sx, double sy) const;

  // The marker threads of a multi-colour fill; nothing for other fills.
  unsigned GetInternalThreadCount() const override;
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override;
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override;

 private:
  // The outline point at the start index, or the first when the index lies outside.
  int SafeStartIndex() const;
};

}  // namespace ShapeListObjects
