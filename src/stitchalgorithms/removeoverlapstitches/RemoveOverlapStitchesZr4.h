#pragma once
// Removal of overlapped stitches over Zr4 sub-designs: where a later sub-design covers an
// earlier one, the earlier stitches there are sewn only to be hidden. Each earlier
// sub-design is cut with the coverage of every later one that overlaps it (traced into
// polygons, moved inward by a border inset), keeping its stitches outside the covered
// area; its stitches inside holes of the coverage come back at the end of its sequence.
// Overlaps that are only thin bands can be left alone.
//
// Lengths are design units; a coverage mask has one pixel per unit.
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Progress.h"
#include "graphics/BWMap.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

// The sub-designs in stitching order (later ones lie on top) are changed in place. True
// when the pair pass ran to its end. False, nothing changed and nothing reported, when
// any sub-design holds an applique stitch; false with progress 100 for fewer than two;
// false with the sink's status 1 when it asked to stop (cuts made so far stay).
bool RemoveOverlapStitches(const std::vector<Zr4::IEmbSubDesign*>& designs,
                           bool skipThinOverlaps, bool wrapAround, int borderInset,
                           ISubThreadProgress* progress);

// The area the design covers as polygons (closed), moved inward by borderInset pixels
// (outward when negative): points one polygon after another, the point count of each and
// the ascending indices of the outlines, each other polygon being a hole of the outline
// before it. Without holes only outlines are given, and a region lying in the hole of an
// earlier one gives none. Empty for a design without stitches or too large a mask.
void GetDesignCutlines(const Zr4::IEmbSubDesign& design, std::vector<PointI>& points,
                       std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                       int borderInset, bool withHoles);

// The worker of one run. The members both models share (the pair pass, the cut by another
// sub-design, the thin test, the progress and the three fields) are those of
// CRemoveOverlapStitchesCore.
class CRemoveOverlapStitches
    : public StitchAlgorithms::OverlapRemoval::CRemoveOverlapStitchesCore<
          CRemoveOverlapStitches, Zr4::IEmbSubDesign, false, false> {
 public:
  using CRemoveOverlapStitchesCore::CRemoveOverlapStitchesCore;

  // Cuts design (replaced in place) with the polygons: outlines cut away what lies inside
  // them, holes give back the stitches of the design at entry that lie inside them,
  // appended at the end. True when any polygon changed it.
  bool RemoveStitchesInShape(const std::vector<PointI>& points, const std::vector<int>& pointCounts,
                             const std::vector<int>& outlineIndices,
                             std::unique_ptr<Zr4::IEmbSubDesign>& design, const ProgressBlock* block);
  static void AttachAdditionalDesign(Zr4::IEmbSubDesign& design, const Zr4::IEmbSubDesign& additional);

  // Coverage masks and cut lines.

  // The coverage of the design's stitches over rect; null for a design without stitches
  // or too large a mask.
  static std::unique_ptr<Graphics::BWMap> CreateDesignMonoDrawing(const Zr4::IEmbSubDesign& design,
                                                                  RectI rect);
  // The line width in pixels by the thread's weight number: 6 for 0 to 2, 5 for 3 and 4,
  // 4 for 5 and 6, 3 for 7 and 8, and 4 for every heavier number (an ordinary 40).
  static int GetThreadWidth(const Zr4::CEmbThread& thread);
  static void GetDesignCutlines(const Zr4::IEmbSubDesign& design, std::vector<PointI>& points,
                                std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                                int borderInset, bool withHoles);
  // Traces the image (changed on the way for a negative inset, which grows the coverage by
  // stamping a ring round every boundary pixel).
  static void GetBorderPolygons(int* image, SizeI size, std::vector<PointI>& points,
                                std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                                bool withHoles, int borderInset);
  // Traces the image and moves the polygons inward by borderInset >= 0 with rounded
  // joins; shapes and holes of an area below 30 go.
  static void GetShrunkBorderPolygons(const int* image, SizeI size, std::vector<PointI>& points,
                                      std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                                      bool withHoles, int borderInset);

  // What the shared pair pass asks of this model: the stitch bounds (inverted for none),
  // and the content replaced by a cut keeping the notes and settings texts (an empty one
  // when absent) and dropping every other text.
  static RectI Bounds(const Zr4::IEmbSubDesign* design);
  void ReplaceContent(Zr4::IEmbSubDesign& design, const Zr4::IEmbSubDesign& cut) const;

 private:
  friend CRemoveOverlapStitchesCore;
  static std::unique_ptr<Zr4::IEmbSubDesign> CopyOf(const Zr4::IEmbSubDesign& design);
};

}  // namespace KyvSoftware::StitchAlgorithmsZr4
