#pragma once
// Removal of overlapped stitches over classic designs, as over Zr4 sub-designs
// (RemoveOverlapStitchesZr4.h): each earlier design is cut with the coverage of every later
// one whose bounds overlap or touch it. Here jumps are never coverage, a colour record
// names cutwork by its manufacturer text, an outward inset dilates the coverage, and
// designs keep only their notes.
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Progress.h"
#include "graphics/BWMap.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"
#include "stitchformats/Design.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::StitchAlgorithms {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

// The designs in stitching order are changed in place. True when the pair pass ran to its
// end; false with progress 100 for fewer than two, false with the sink's status 1 when it
// asked to stop (cuts made so far stay).
bool RemoveOverlapStitches(const std::vector<IDesign*>& designs, bool skipThinOverlaps,
                           bool wrapAround, int borderInset, ISubThreadProgress* progress);

// The covered area as polygons, as over a Zr4 sub-design, each traced outline and hole
// one polygon: moved inward by a positive borderInset, the coverage dilated first by a
// negative one.
void GetDesignCutlines(IDesign* design, std::vector<PointI>& points, std::vector<int>& pointCounts,
                       std::vector<int>& outlineIndices, int borderInset, bool withHoles);

// The members both models share (the pair pass, the cut by another design, the thin
// test, the progress and the three fields) are those of CRemoveOverlapStitchesCore.
class CRemoveOverlapStitches
    : public OverlapRemoval::CRemoveOverlapStitchesCore<CRemoveOverlapStitches, IDesign, true,
                                                        true> {
 public:
  using CRemoveOverlapStitchesCore::CRemoveOverlapStitchesCore;

  // Cuts design in place with the polygons; stitches restored from holes continue the
  // design's last colour block when they are of its colour. True when any polygon changed it.
  bool RemoveStitchesInShape(const std::vector<PointI>& points, const std::vector<int>& pointCounts,
                             const std::vector<int>& outlineIndices, IDesign* design,
                             const ProgressBlock* block);
  static void AttachAdditionalDesign(IDesign& design, const IDesign& additional);

  // The coverage over rect; null for a design without stitches or too large a mask.
  static std::unique_ptr<Graphics::BWMap> CreateDesignMonoDrawing(IDesign* design, RectI rect);
  // The line width in pixels by the weight class: 6 for 0 to 2, 5 for 3 and 4, 4 for 5 and
  // 6, 3 for 7 and 8, 4 for any other value.
  static int GetThreadWidth(const ColourData& colour);
  // The manufacturer text (up to its first zero, at most 39 characters) has at least 7
  // characters and holds "Cutwork".
  static bool BlockIsCutwork(const ColourData& colour);
  static void GetDesignCutlines(IDesign* design, std::vector<PointI>& points,
                                std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                                int borderInset, bool withHoles);
  // Every traced outline and hole becomes one closed polygon, moved inward by a positive
  // borderInset with the own ring offset.
  static void GetBorderPolygons(const int* image, SizeI size, std::vector<PointI>& points,
                                std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                                bool withHoles, int borderInset);

  // What the shared pair pass asks of this model: the design rectangle (inverted for
  // none), and the content replaced by a cut keeping the notes.
  static RectI Bounds(const IDesign* design);
  void ReplaceContent(IDesign& design, const IDesign& cut) const;

 private:
  friend CRemoveOverlapStitchesCore;
  // A simple design with the notes.
  static std::unique_ptr<IDesign> CopyOf(const IDesign& design);
};

}  // namespace KyvSoftware::StitchAlgorithms
