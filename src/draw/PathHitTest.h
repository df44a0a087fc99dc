#pragma once
// Selection tests of path nodes in document coordinates: by area and by point. Curves are
// flattened after their path kind's breakup rule and the node's GetCTM(); nodes that are
// not paths never hit.
#include <cstddef>

#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

// Whether the path's first curve lies inside the polygon (open or closed; even-odd).
// An open curve counts as closed from its last point back to its first when its outline
// is checked against the polygon's edges. False for fewer than one polygon point.
bool IsPathNodeInPolygon(const CNode& node, const CommonTypes::PointF* polygon, std::size_t count);

// The pixels one click may draw over all the paths it tests. A path near the point
// draws its outline at the coarsest step its share needs: the whole of what is left, but
// never less than kLeastPixels, so that a click costs at most kClickPixels plus
// kLeastPixels a path however large the paths are.
class HitTestBudget {
 public:
  static constexpr double kClickPixels = 524288.0;
  static constexpr double kLeastPixels = 4096.0;

  // The step (1, 2, 4, ...) for an outline of at most pixels pixels, the pixels it then
  // draws taken from what is left; 0 for pixels that are not finite.
  int Spend(double pixels);
  double Left() const { return m_left; }

 private:
  double m_left = kClickPixels;
};

// Whether the point lies within half the line width plus tolerance (document units) of a
// vertex of the path's pixel outline, when the line is visible, or inside its area by the
// even-odd rule over all its curves, when it has a fill. An outline beyond the budget is
// drawn at a coarser step, the point and the stroke scaled alike. Without a budget the
// test is a click of its own.
bool IsPathNodeUnderPoint(const CNode& node, const CommonTypes::PointF& point, float tolerance);
bool IsPathNodeUnderPoint(const CNode& node, const CommonTypes::PointF& point, float tolerance,
                          HitTestBudget& budget);

}  // namespace KyvSoftware::RorodIdev
