#pragma once
// The outline of a satin area as its editing state keeps it: the control points and
// kinds, and, built lazily once per outline shape, the closed outline as a connected
// pixel line with the pixel of every control point. Outline positions (a segment index
// plus a fraction along it) turn into outline pixels and back through it. Also the two
// conversions of an object outline to a poly cubic Bezier and to points.
#include <cstdint>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/FastPixelLookup.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectI;

// 0 open; 1 as given; 2 and more closed (the point-triple form only).
enum EEdoCurveCloseBehaviour : std::int32_t {
  eEdoCurveOpen = 0,
  eEdoCurveAsGiven = 1,
  eEdoCurveClosed = 2,
};

enum EEdoCurvePixelsOrPolyline : std::int32_t {
  eEdoCurvePolyline = 0,
  eEdoCurvePixels = 1,
};

// How an outline is read, from its first kind.
enum class EEdoCurveForm { None, KyvCurve, PointTriples, Unusable };
EEdoCurveForm EdoCurveFormOf(ECurvePointType firstKind);

// Empty for no points, no kinds or a first kind of no form. The corner/curve form gets a
// closing copy of the first point with close behaviour 0 when the last point differs.
KyvSoftware::optional<std::vector<PointF>> EdoCurveToPolyCubicBezier(
    const PointI* points, PointTypeView kinds, int count, EEdoCurveCloseBehaviour closeBehaviour);
// The corner/curve form as its pixel line; the point-triple form through its poly cubic
// Bezier, as a pixel line or a flattened polyline.
KyvSoftware::optional<std::vector<PointI>> EdoCurveToPixels(
    const PointI* points, PointTypeView kinds, int count, EEdoCurveCloseBehaviour closeBehaviour,
    EEdoCurvePixelsOrPolyline pixelsOrPolyline);

class CSatinArea_Data {
 public:
  CSatinArea_Data() = default;
  CSatinArea_Data(const CSatinArea_Data&) = delete;
  CSatinArea_Data& operator=(const CSatinArea_Data&) = delete;

  // Records an outline and marks the pixel data stale. Nothing for no points or kinds;
  // a first kind outside -1 to 5 records nothing more after the reset.
  void SetupFromPoints(const PointI* points, PointTypeView kinds, int count);
  // Rebuilds the pixel data from the control points when stale; an unusable outline
  // leaves it stale with no pixels.
  void RegeneratePixelLineIfNeeded();
  void SetupPixels_KyvCurve(const PointI* points, int count);
  void SetupPixels_KyvBezierCurve(const PointI* points, int count);

  // Whether the recorded outline is the same as the other's.
  bool SameOutline(const CSatinArea_Data& other) const;
  EEdoCurveForm Form() const;

  // The outline pixel at position (segment, fraction); (0, 0) off the table or the
  // pixels. The closing position (segment pointCount with fraction 0, or the last
  // segment with fraction 1) is pixel 0, where the closed line starts again.
  PointI PixelAt(int segment, double fraction) const;
  // The outline position of pixel index u.
  void PositionOfPixel(int u, int& segment, double& fraction) const;

  KyvSoftware::Maths::CFastPixelLookup pixelLookup;
  std::vector<PointI> pixels;
  std::int32_t runLength = 20;
  std::int32_t runCount = 0;
  std::vector<RectI> runBounds;
  bool pixelsStale = true;
  std::vector<std::int32_t> controlPixelIndex;  // one per control point, closing one included
  std::vector<PointI> controlPoints;            // with a closing entry
  std::vector<ECurvePointType> pointKinds;
  std::int32_t pointCount = 0;                  // without the closing entry

 private:
  void SetupRuns();
};

}  // namespace ShapeListObjects
