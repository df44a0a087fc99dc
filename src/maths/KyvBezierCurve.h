#pragma once
// Editable Bezier curves held as point triples (incoming control point, anchor, outgoing
// control point) with a type coupling the two control points of each anchor. Segment k
// runs from anchor k to anchor k + 1; a closed curve is not flagged in the object, the
// readers take `closed` and then add the segment from the last anchor to the first.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

// Other values are carried along, but no coupling rule applies to them.
enum class EPointTripleType : std::int32_t {
  Corner = 3,     // independent control points
  Smooth = 4,     // opposite control point on the line through the anchor, own length
  Symmetric = 5,  // opposite control point mirrored through the anchor
};

enum class EPointTripleIndex : int { ControlIn = 0, Anchor = 1, ControlOut = 2 };

struct PointTriple {
  EPointTripleType type;
  CommonTypes::PointF controlIn;
  CommonTypes::PointF point;
  CommonTypes::PointF controlOut;
};

// Fitting a pixel line costs about the square of its length. One conversion of several
// curves keeps the sum of the squares of their pixels within the square of this budget,
// which a single curve fits in a fraction of a second: a square of side 8192 still
// converts on the whole lattice.
inline constexpr double kFittingPixelBudget = 32768.0;

// The smallest power of two (1, 2, 4, ...) by which the coordinates of curves of these
// pixel bounds are divided so that they fit together within kFittingPixelBudget; 0 when
// none does (a bound that is not finite).
int FittingStep(const std::vector<double>& curvePixels);

class CKyvBezierCurve {
 public:
  std::vector<PointTriple> pointTriples;  // the anchors in curve order

  // From a corner/curve point list (type 0 a curve point, any other a corner) through
  // its poly cubic Bezier at tension 0.6; fewer than two points give an empty curve.
  static CKyvBezierCurve MakeFromKyvCurve(const CommonTypes::PointF* points, const int* types,
                                          std::size_t count);
  static CKyvBezierCurve MakeFromKyvCurve(const CommonTypes::PointI* points, const int* types,
                                          std::size_t count);

  // Replaces the triples from a flat list in, anchor, out, in, anchor, out, ...; the
  // type of each triple is read at its anchor. A trailing incomplete group is ignored.
  template <class PointAt, class TypeAt>
  void Assign(std::size_t count, PointAt point, TypeAt type) {
    pointTriples.clear();
    for (std::size_t k = 2; k < count; k += 3) {
      pointTriples.push_back(PointTriple{static_cast<EPointTripleType>(type(k - 1)), ToPointF(point(k - 2)),
                                         ToPointF(point(k - 1)), ToPointF(point(k))});
    }
  }

  // Poly cubic Bezier (3n - 2 points, 3n + 1 when closed); empty below two anchors.
  // cornerIndices, when given, receives the output positions of the Corner anchors.
  std::vector<CommonTypes::PointF> GetPolyCubicBezierPointsF(bool closed,
                                                             std::vector<std::size_t>* cornerIndices) const;
  // The same rounded half away from zero.
  std::vector<CommonTypes::PointI> GetPolyCubicBezierPointsI(bool closed,
                                                             std::vector<std::size_t>* cornerIndices) const;

  // Corner/curve point list (types 1 corner, 0 curve point) fitted to the flattened curve,
  // with the Corner anchors kept as corners. The curve is fitted on a lattice at least
  // leastStep apart (coarser past the pixel budget) and scaled back.
  std::pair<std::vector<CommonTypes::PointI>, std::vector<int>> ConvertToKyvCurve(bool closed,
                                                                                  int leastStep = 1) const;
  // An upper bound of the pixels of the flattened curve (PolyBezierPixelBound).
  double PixelBound(bool closed) const;

  // Moves an anchor (its control points follow) or a control point (the other one follows
  // the anchor's type). Nothing on an empty curve; an index past the end throws
  // std::out_of_range.
  void MovePoint(std::size_t index, EPointTripleIndex which, const CommonTypes::PointF& position);
  // As MovePoint, coupling by the given type; the stored type stays.
  void MovePointWithGivenType(std::size_t index, EPointTripleIndex which, const CommonTypes::PointF& position,
                              EPointTripleType type);

  // Adds an anchor on the nearest segment with control points 5 units along the curve
  // (none for a Corner), or at the end when there is no segment. False when an anchor
  // already lies exactly there.
  bool InsertPoint(const CommonTypes::PointF& position, EPointTripleType type);

  // Sets an anchor's type and reshapes its control points to suit; an index past the end
  // throws std::out_of_range.
  void ChangeType(std::size_t index, EPointTripleType type);

  // Same types, coordinates within 1e-5.
  bool operator==(const CKyvBezierCurve& other) const;

 private:
  static CommonTypes::PointF ToPointF(const CommonTypes::PointF& p) { return p; }
  static CommonTypes::PointF ToPointF(const CommonTypes::PointI& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
  }
};

// Control points (in, out) proposed for a new anchor at position between two anchors;
// only their points are read. Both on the position for a Corner.
std::pair<CommonTypes::PointF, CommonTypes::PointF> DetermineKyvBezierCurveInsertPositions(
    const CommonTypes::PointF& position, const PointTriple& previous, const PointTriple& next,
    EPointTripleType type);

}  // namespace KyvSoftware::Maths
