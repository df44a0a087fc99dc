#pragma once
// The stitch-type decision of an image area: the cheap pixel test that finds thin lines
// and solid blocks, the outline list an area is triangulated from, the reading of the
// triangulation's widths, and the functions that attach an area's creator.
#include <algorithm>
#include <memory>
#include <vector>

#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "fundamentals/CommonTypes.h"
#include "maths/BorderTracer.h"
#include "maths/PlanarGeometry.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {
class CImageArea;
class CITCParameters;
}

namespace KyvSoftware::ImageToStitches_DTS {

using CommonTypes::PointI;

// An outline's box widened by 2 pixels on every side and its points sorted by x, then y:
// two outlines can only share a point when their boxes overlap, and sorted lists are
// compared in one walk.
struct OutlineInfo_t {
  PointI topLeft{0, 0};
  PointI bottomRight{0, 0};
  std::vector<PointI> sortedPoints;

  template <class It>
  OutlineInfo_t(It first, It last) : sortedPoints(first, last) {
    const CommonTypes::RectI box =
        Maths::GetBoundingRectangle(sortedPoints.data(), static_cast<int>(sortedPoints.size()));
    topLeft = PointI{box.left - 2, box.top - 2};
    bottomRight = PointI{box.right + 2, box.bottom + 2};
    std::sort(sortedPoints.begin(), sortedPoints.end(), CommonTypes::LessXY);
  }

  bool BoxOverlaps(const OutlineInfo_t& other) const {
    return topLeft.x <= other.bottomRight.x && topLeft.y <= other.bottomRight.y &&
           other.topLeft.x <= bottomRight.x && other.topLeft.y <= bottomRight.y;
  }
  // At least one point in common.
  bool Touches(const OutlineInfo_t& other) const;
};

// Appends the positions of the outlines (0 the outer one, hole k at k) that share a point
// with another outline to touching, sorted without repeats. Returns 1 + the number of
// holes, or 0 when the tracer has no outer outline.
int CheckBordersToThin(Maths::CBorderTracer* tracer, std::vector<int>& touching);

// Replaces outlines with the outer outline and the holes of the traced shape. With
// checkThin, a hole touching another outline is replaced by the pixel row on its inner
// side, or dropped when that row touches an outline or leaves the outer one. Consecutive
// repeated points are removed. A null tracer leaves outlines as it is; one without an outer
// outline empties it.
void GetOutlines(Maths::CBorderTracer* tracer, std::vector<std::vector<PointI>>& outlines, bool checkThin);

// Pixel test of an area with the limits in pixels: 0 (Run) when all but at most ten set
// pixels lie in stretches of at most thinLimit in some direction, 2 (Fill) on a solid block
// more than wideLimit wide and high, else 1000 (undetermined). The area is not changed.
int FastTestRunningOrFillType(const CImageArea* area, double thinLimit, double wideLimit);

// The value of a decision not (yet) settled; it ends as Fill and never reaches a creator.
constexpr int kUndeterminedType = 1000;

// Classifies an area whose outlines outlineToSatin has initialised and triangulated, by
// the widths of the triangulation: an object type, or kUndeterminedType for no width edge.
// borderWidth (millimetres) is written for a Border only; maxSatinWidth is in 0.1 mm.
int SetupStitchTypeFromHistogram(CImageArea* area, COutlineToSatin* outlineToSatin, const CITCParameters* parameters,
                                 double& borderWidth, int holeCount, int maxSatinWidth);

// Each replaces the area's creator. All but the null one set the area's start and end
// points to its seed point; the border and run creators also start from it when the order
// gives them no start. Tracers are area-local and taken over by the creator.
void SetForNullStitches(CImageArea* area);
// Underlay mode 0 keeps the creator but flags the area NoStitches; 1 makes one pass at 45
// degrees, 2 passes at 45 and 135, any other mode one at 90.
void SetForUnderlayStitches(CImageArea* area, const CITCParameters& parameters,
                            std::unique_ptr<Maths::CBorderTracer> tracer);
// The fill angle follows the area's colour, so that neighbouring colours cross; a colour
// index that names no colour throws std::out_of_range before anything changes.
void SetForFillStitches(CImageArea* area, const CITCParameters& parameters, const std::vector<ColourData>& colours,
                        std::unique_ptr<Maths::CBorderTracer> tracer);
// The outline-to-satin engine is handed over afterwards (CSatinCreator::SetOTS).
void SetForSatinStitches(CImageArea* area, const CITCParameters& parameters);
// width in millimetres; the creator's satinWidth becomes that width grown by the satin
// compensation, in 0.1 mm rounded up from 0.01.
void SetForBorderStitches(CImageArea* area, const CITCParameters& parameters, double width);
// A satin border's satinWidth in 0.1 mm for a width in millimetres: grown by the satin
// compensation (percent, by 1 + value / 50), rounded up from 0.01.
int BorderWidthTenths(double width, int satinCompensation);
// Heavy (a quad trace) when wider than 0.8 mm.
void SetForRunStitches(CImageArea* area, const CITCParameters& parameters, double width);
void SetForRunStitches(CImageArea* area, const CITCParameters& parameters, bool heavy);

// The values the satin conversion takes from the run's parameters.
void CopyParameters(const CITCParameters& from, COutlineToSatin::CParameters& to);

}  // namespace KyvSoftware::ImageToStitches_DTS
