#pragma once
// Outline to satin: one closed outline with holes becomes satin areas, satin-like and
// packing fills and connecting runs. A thin facade over COutlineToSatin_Impl that fixes the
// calling order: SetOutlineParams, SetCoordDivide, Initialize, Triangulate, then width edges.
#include <memory>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace ShapeListObjects {
class CShapeList;
}

namespace KyvSoftware {

namespace Graphics {
class CColourMap32bit;
}

class IOutlineDataSource;
class COutlineToSatin_Impl;

class COutlineToSatin {
 public:
  // Lengths in tenths of a millimetre, densities and patterns as the emitted design objects
  // take them.
  class CParameters {
   public:
    bool createStitches = false;  // stitch the emitted objects at once
    int satinLikeFillPattern = 36;
    int packingFillPattern = 4;
    int packingFillDensity = 10;
    int satinLikeFillDensity = 2;
    int satinLikeFillUnderlay = 0;
    int satinLikeFillCompensation = 0;
    Maths::ReduceControlPointsPrecision reducePrecision = Maths::ReduceControlPointsPrecision::Coarse;
    int satinDensity = 4;
    int satinCompensation = 0;
    bool zigZagUnderlay = true;
    bool edgeWalkUnderlay = true;
    int packingRunLength = 15;
    int travelRunLength = 15;
    int outlineRunLength = 15;
    int outlineStep = 5;  // sampling step of the outer outline's pixels
    int holeStep = 3;     // sampling step of the holes' pixels
    CommonTypes::PointI position{0, 0};  // picture position of the area

    CParameters();
  };

  std::unique_ptr<COutlineToSatin_Impl> impl;  // never null; bound to parameters below
  CParameters parameters;

  explicit COutlineToSatin(const CParameters& parameters);
  ~COutlineToSatin();
  COutlineToSatin(const COutlineToSatin&) = delete;
  COutlineToSatin& operator=(const COutlineToSatin&) = delete;

  // Starts afresh with a copy of the record; the coordinate divisor goes back to 1.
  void SetOutlineParams(const CParameters& parameters);
  // The grid factor of the data source; set after SetOutlineParams.
  void SetCoordDivide(int divide);
  // The source needs to live during this call only.
  bool Initialize(const IOutlineDataSource* source);
  bool Triangulate();
  bool EvaluateSatinQuality() { return true; }
  // Width segments at the spacing (outlineStep + holeStep) / 2; with divide, in picture pixels.
  void GetTriangulationWidthEdges(std::vector<std::pair<CommonTypes::PointI, CommonTypes::PointI>>& edges,
                                  bool divide);
  // Simplifies (once) and appends the shape's objects to the list, from start to end (picture
  // pixels). Returns 0; the last argument is not used.
  int ProcessSatin(ShapeListObjects::CShapeList& list, const CommonTypes::PointI& start,
                   const CommonTypes::PointI& end, bool connectObjects, unsigned int);

  // The whole chain over one source, sampled every 4 (outline) and 2 (hole) pixels,
  // unconnected; adds nothing when the outline cannot be triangulated. Returns 0.
  static int CreateSatin(CParameters parameters, const IOutlineDataSource* source,
                         const CommonTypes::PointI& point, ShapeListObjects::CShapeList& list);
  // The same over the region of the seed's colour around the seed, holes widened first;
  // -1 when the picture gives no outline, else 0.
  static int CreateFromImage(const Graphics::CColourMap32bit* picture, const CommonTypes::PointI& point,
                             ShapeListObjects::CShapeList& list, const CParameters& parameters,
                             const CommonTypes::PointI* seed);

 private:
  static void CreateSatin(CParameters parameters, const IOutlineDataSource* source, int coordDivide,
                          const CommonTypes::PointI& point, ShapeListObjects::CShapeList& list);
};

}  // namespace KyvSoftware
