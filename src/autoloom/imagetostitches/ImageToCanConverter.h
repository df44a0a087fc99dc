#pragma once
// The stitch creator of one image area: it turns the area into design objects appended
// to a shape list. Owned by exactly one area and destroyed through this interface.
#include <bitset>

#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {
class CShapeList;
}

namespace KyvSoftware {

class CImageToCanConverter {
 public:
  // The stitch type of an area. 4 has no name and is never reported.
  enum ObjectType : int {
    Run = 0,
    Border = 1,
    Fill = 2,
    Satin = 3,
    Null = 5,
    Underlay = 6,
    QuickBorder = 7,
    QuickRun = 8,
    QuickDoubleRun = 9,
    QuickTripleRun = 10,
    QuickMotif = 11,
  };

  virtual ~CImageToCanConverter() = default;
  virtual ObjectType GetType() const = 0;
  // Appends the area's objects. start and end are area-local; startFree and endFree say
  // whether the area is left unjoined to its neighbours; warnings collects the run's
  // warning bits.
  virtual void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree,
                                 bool endFree, CommonTypes::PointI start, CommonTypes::PointI end,
                                 std::bitset<64>& warnings) = 0;
  virtual bool CanStartEndBeAdjusted() const = 0;
  // The part of ExtractCanObjects for this start and end that needs neither the list nor
  // the neighbours, worked out ahead, on any thread; nothing for most creators.
  virtual void PrepareCanObjects(CommonTypes::PointI /*start*/, CommonTypes::PointI /*end*/) {}
};

}  // namespace KyvSoftware
