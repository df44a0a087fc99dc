#pragma once
// Point editing of the path being edited.
#include <cstdint>
#include <string>
#include <utility>

#include "document/LocalizableString.h"
#include "draw/Curve.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "fundamentals/Uuid.h"

namespace KyvSoftware::RorodIdev {

class CPathBase;
class CKyvBezierPath;
template <class States>
class CPathBaseT;

class IPath {
 public:
  // Exactly one pointer is set: the KyvBezier path, or the corner/curve point path (a
  // KyvCurve or Cardinal path). Valid until the tree changes.
  using EditPath = std::pair<CKyvBezierPath*, CPathBaseT<StatesCornerNonCorner>*>;
  // (curve index, point index); in a KyvBezier curve anchor i is point 3i + 1.
  using PointAddress = std::pair<std::uint32_t, std::uint32_t>;

  // The kind a KyvBezier anchor becomes; the values are the anchor states.
  enum class EConvertBezierPointType : std::int32_t {
    Corner = 3,     // both handles on the anchor
    Smooth = 4,     // handles on one line through the anchor, a third of the way to the
                    // neighbouring anchors and at least 10 long
    Symmetric = 5,  // as smooth, both as long as the shorter
  };

  virtual ~IPath() = default;

  // The top-most selected KyvBezier, KyvCurve or Cardinal path, else the top-most such
  // path; nothing when the drawing has none.
  virtual optional<EditPath> GetEditPath() = 0;
  // Names every node with the UUID (one undo step); false when there is none.
  virtual bool ChangeNameOfNode(const UUID& uuid, const std::wstring& name) = 0;
  // The point of the edit path's point path within tolerance (document units) of the
  // document point, searching from the last point of the last curve.
  virtual optional<PointAddress> FindPointOnKyvCurve(CommonTypes::PointF point, float tolerance) = 0;
  // Deletes the point (in a KyvBezier curve the anchor triple holding it); a closed curve
  // stays closed, and a curve left with too few points goes as a whole sub-path. With
  // testOnly only answers whether it could. One undo step ("undo.delete_point").
  virtual bool DeletePointOnEditPath(std::uint32_t curveIndex, std::uint32_t pointIndex, bool testOnly,
                                     void* sender) = 0;
  // The first anchor of the edit path's KyvBezier path nearer than tolerance to the
  // document point.
  virtual optional<PointAddress> CanConvertBezierPoint(CommonTypes::PointF point, float tolerance) = 0;
  // Sets the state of a point of the edit path's point path (one undo step); false when it
  // has that state already or the address is not valid.
  virtual bool ConvertKyvCurvePointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) = 0;
  virtual bool ConvertKyvCurvePointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) = 0;
  // Rebuilds the handles of an anchor (point index 3i + 1) of the edit path's KyvBezier
  // path as a corner, respectively a smooth point (one undo step).
  virtual bool ConvertKyvBezierPointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) = 0;
  virtual bool ConvertKyvBezierPointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) = 0;
  // The anchor CanConvertBezierPoint finds, converted to kind; no undo step and no notice,
  // which a caller provides when it needs them.
  virtual bool ConvertBezierPoint(CommonTypes::PointF point, float tolerance, EConvertBezierPointType kind) = 0;
  // Removes the curve from a KyvCurve, Cardinal, Bezier or KyvBezier path, or the whole
  // path when it is the only one (groups left with one child are unwrapped). One undo step
  // under name.
  virtual bool DeleteSubpathOnPath(CPathBase& path, std::uint32_t curveIndex, Localization::LocalizableString name,
                                   void* sender) = 0;
};

}  // namespace KyvSoftware::RorodIdev
