#pragma once
// The plain records every imported SVG shape becomes before any drawing node exists: one
// sub-path with one state per point, line and fill colours and the line width, all in
// drawing units. A record is closed when its first and last points (a Bezier record: its
// first and last anchors) are equal; a colour with alpha 0 means no line or no fill.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

class CNode;
class Style;

inline constexpr std::size_t kNoViewports = static_cast<std::size_t>(-1);

class CCardinalPathData {
 public:
  CCardinalPathData() = default;
  CCardinalPathData(const std::vector<CommonTypes::PointF>& points, const std::vector<int>& cornerFlags,
                    const Color& lineColour, const Color& fillColour, const float& lineWidth);

  // Stroke and fill colours, their opacities folded into alpha, and the stroke width from
  // the style's texts.
  void ApplyStyle(const Style& style);
  // Every point through the matrix's first two rows; the width is scaled by sqrt(|det|).
  void ApplyMatrixTransformOnPoints(const CMatrix3x3& matrix);

  std::vector<CommonTypes::PointF> points;
  std::vector<int> cornerFlags;  // nonzero: corner
  Color lineColour = 0;
  Color fillColour = 0;
  float lineWidth = 0;
  // One more sub-path of the path the record before it in its group makes: the records of
  // one shape's fill, or of its line, make one compound path among the group's others.
  bool joinsPrevious = false;
  // The viewports whose edge it crosses, to be cut to: an entry of its import's list of
  // them (CSVGReader), or none.
  std::size_t viewports = kNoViewports;
  // The disc a round cap draws of a sub-path of zero length: one too wide for the drawing
  // is left out, not refused with its file.
  bool roundCapDot = false;
};

class CKyvBezierPathData {
 public:
  CKyvBezierPathData() = default;
  CKyvBezierPathData(const std::vector<CommonTypes::PointF>& points, const std::vector<StatesBezierPoint>& states,
                     const Color& lineColour, const Color& fillColour, const float& lineWidth);

  void ApplyStyle(const Style& style);
  void ApplyMatrixTransformOnPoints(const CMatrix3x3& matrix);
  // Appends the first triple again unless the last anchor already equals the first; the
  // side that closes is straight, its handles on its ends.
  void ClosePath();

  std::vector<CommonTypes::PointF> points;  // triples: incoming handle, anchor, outgoing handle
  std::vector<StatesBezierPoint> states;
  Color lineColour = 0;
  Color fillColour = 0;
  float lineWidth = 0;
  bool joinsPrevious = false;  // as for CCardinalPathData
  std::size_t viewports = kNoViewports;
  bool roundCapDot = false;
};

// A sub-path of zero length: all its points (handles too) within a thousandth of a unit
// of drawing space (as near as ends that meet) of its first, or none; toDrawing maps the
// points' space there. SVG draws nothing of it, neither a line (the cap the drawing gives
// lines would make a dot of it) nor a fill.
bool IsOfZeroLength(const std::vector<CommonTypes::PointF>& points, const CMatrix3x3& toDrawing = CMatrix3x3());

class CSubGroupData {
 public:
  CSubGroupData() = default;
  CSubGroupData(const CSubGroupData&) = default;
  CSubGroupData& operator=(const CSubGroupData&) = default;
  ~CSubGroupData() = default;

  // The node made of the group's records: nothing for no records or one without points,
  // one path for one record, else a compound path or a group of paths.
  std::unique_ptr<CNode> MakeKyvCurveNodeChild() const;
  std::unique_ptr<CNode> MakeKyvBezierNodeChild() const;

  std::vector<CCardinalPathData> cardinalPaths;
  std::vector<CKyvBezierPathData> bezierPaths;
  std::wstring groupID;  // names the node made from the group when not empty
  bool combineIntoOnePath = false;
};

}  // namespace KyvSoftware::RorodIdev
