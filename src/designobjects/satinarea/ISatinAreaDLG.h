#pragma once
// The automatic direction-line generator of satin areas. It sees the area only through
// ISatinArea: it reads the outline, clears the lines, offers candidate lines that the
// area keeps or refuses, and reads or replaces the first line.
#include <memory>

#include "designobjects/base/PointContainers.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"

namespace ShapeListObjects {

class ISatinAreaDLG {
 public:
  class ISatinArea {
   public:
    virtual ~ISatinArea() = default;
    // Null when the area has no outline.
    virtual const MyObjPtsWithCorners* GetOutline() const = 0;
    virtual void ClearDirectionLines() = 0;
    // Derives a line from the segment first-second and keeps it unless the lines are
    // then unusable; whether it was kept.
    virtual bool AddDirectionLine(const PointI& first, const PointI& second) = 0;
    // Only called when there is a line.
    virtual SatinAreaDirectionLine GetDirectionLine0() const = 0;
    // The lines become exactly this one, its end pixels recomputed from its positions.
    virtual void ReplaceDirectionLine0(const SatinAreaDirectionLine& line) = 0;
  };

  virtual ~ISatinAreaDLG() = default;
  // Replaces the area's lines by automatic ones; true when they are complete: the
  // outline gave candidates and at most four of them were refused.
  virtual bool GenerateDirectionLines(ISatinArea& area) = 0;
  // One line from outline point 0 to point count / 2; nothing below three points.
  virtual void GenerateArbitraryDirectionLine(ISatinArea& area) = 0;
};

std::unique_ptr<ISatinAreaDLG> MakeSatinAreaDLG();

}  // namespace ShapeListObjects
