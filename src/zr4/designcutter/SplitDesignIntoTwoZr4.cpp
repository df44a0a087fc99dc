// Splitting a design too large for one hooping into two parts: the cut line through the
// overlap area of the two hoopings and the widening that lets the parts overlap.
#include <cstdint>

#include "zr4/designcutter/CutRouteFinderZr4.h"
#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Zr4::CEmbStitch;
using Zr4::IEmbSubDesign;

void CDesignSplitter::GetStraightSplitLine(const RectI& area, bool topToBottom,
                                           std::vector<PointI>& line) {
  DesignSplitting::GetStraightSplitLine(area, topToBottom, line);
}

void CDesignSplitter::GetAutoSplitLine(const IEmbSubDesign& design, const RectI& area,
                                       bool topToBottom, std::vector<PointI>& line, bool close) {
  DesignSplitting::GetAutoSplitLine<CCutRouteFinderFast>(design, area, topToBottom, line, close);
}

namespace Private {

// The bounds are measured once, before the reader is handed on, so the whole part is rescaled
// against one fixed extent.
void RescaleDesign(IEmbSubDesign& design, bool horizontal, int compensation, int side) {
  const RectI bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  const std::unique_ptr<Zr4::IIterator<CEmbStitch>> reader = design.GetStitchReader();
  DesignSplitting::RescaleStitches(*reader, bounds, horizontal, compensation, side);
}

}  // namespace Private

std::unique_ptr<SplitDesignResult> SplitDesignIntoTwo(const IEmbSubDesign& design, const RectI& rect,
                                                      int splitMethod, int intelligentTolerance,
                                                      int straightLineCompensation,
                                                      ESplitDesignContains contains) {
  // SplitArea receives this flag together with the area, and the steps below read it, so that call
  // has to come first.
  bool topToBottom = false;
  const RectI area =
      DesignSplitting::SplitArea(rect, splitMethod, intelligentTolerance, topToBottom);
  // A design whose stitch bounds do not reach across the area yields null, so callers must test
  // the result before using it.
  if (!DesignSplitting::ReachesAcross(Zr4::GetBounds(design, Zr4::EGetBounds::Stitches), area,
                                      topToBottom))
    return nullptr;

  CDesignSplitter splitter;
  splitter.SetAllowReverse(false);
  // The parts are joined by hidden moves, never along the cut.
  splitter.SetSkirt(false);
  std::vector<PointI> polygon;
  // Method 0 lets the line follow the design; any other value takes the straight line.
  if (splitMethod != 0)
    CDesignSplitter::GetStraightSplitLine(area, topToBottom, polygon);
  else
    CDesignSplitter::GetAutoSplitLine(design, area, topToBottom, polygon, true);
  std::unique_ptr<SplitDesignResult> parts =
      splitter.SplitDesign(design, polygon.data(), static_cast<int>(polygon.size()), contains);
  if (!parts) return nullptr;
  // Widening needs method 1 and a positive compensation. Method 2, for example, also cuts straight
  // but leaves both parts at their size, and so does method 1 with compensation 0.
  if (splitMethod == 1 && straightLineCompensation > 0) {
    // Either part may be null, so each is tested by itself. The last argument tells the sides
    // apart: 0 for the first part, 1 for the second.
    if (parts->first) Private::RescaleDesign(*parts->first, topToBottom, straightLineCompensation, 0);
    if (parts->second) Private::RescaleDesign(*parts->second, topToBottom, straightLineCompensation, 1);
  }
  return parts;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
