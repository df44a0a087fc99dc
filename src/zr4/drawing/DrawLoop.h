#pragma once
// The loops that walk a sub-design's stitches colour block by colour block and hand
// them to the stitch drawer: the plain loop, and the loop of special threads (twin and
// dual needles, puffy foam, felting) that draws each stitch once per thread.
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/DrawEmbDesign3D.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4::Drawing {

// Draws the sub-design's stitches into the renderer as they lie, without beads, appliques
// beyond their stitches, callback or filter: the shaded thread at ambient 0.5.
void DrawLoopForMakeSatin(const IEmbSubDesign& design, DibPmaRenderer& renderer);

namespace DrawLoop {

// No limit: every stitch lies inside.
inline constexpr CommonTypes::RectI kNoClip{-536870911, -536870911, 1073741823, 1073741823};

// Draws the stitches of the sub-design, shifted by origin, with the drawer (whose
// renderer is set). Each colour block must begin with a colour change and have a thread
// of its own; the walk ends where one does not. Segments are left undrawn (the colour
// still runs on) when the pen is up (after a trim, or ending at a hidden stitch), when
// both ends lie beyond one side of the clip (shifted coordinates), when the filter
// rejects the stitch, or for stitches longer than 60 units of a cutwork needle with
// kSkipLongCutworkStitches. Appliques are drawn when the renderer is a bitmap renderer.
// Answers true when the callback stopped the drawing.
bool drawLoopT(const IEmbSubDesign& design, const CommonTypes::PointI& origin,
               CDrawEmbDesign3D& drawer, const EmbStitchDrawOp& drawOp,
               EmbStitchDrawingFlags flags, const EmbStitchFilter& filter,
               const BitmapFromDesignTransform& transform, const CutOutFill& fill,
               const CommonTypes::RectI& clip);

// The same walk without clip or filter, drawing every segment once per thread of its
// colour's draw data in the drawer (filled by CThreadEffectInfo::DrawDesign), each by a
// drawer of its own through a felting renderer over the drawer's renderer.
bool DrawDesign3DSpecial(const IEmbSubDesign& design, const CommonTypes::PointI& origin,
                         CDrawEmbDesign3D& drawer, const BitmapFromDesignTransform& transform,
                         const CutOutFill& fill, const EmbStitchDrawOp& drawOp,
                         EmbStitchDrawingFlags flags);

// The plain loop's walk (drawLoopT without callback or filter, shaded) recorded every so
// many stitches: where each stretch begins (the colour block, the pen, the roughness and
// the colour's place along the thread, which run on alike whether a stitch is drawn or
// not) and the rows its drawn stitches may paint.
struct WalkRecord;

// The record, made on the cores, for drawers like this one (its mode, its roughness so
// far, the geometry of its bitmap renderer) each painting the rows of one band (bandEdges:
// the first row of each and the end of the last). Appliques are drawn under the transform
// with the fill. Null when the walk cannot be taken up part-way so: stitches not held in
// one list, a texture mode, or a renderer other than a bitmap renderer.
std::shared_ptr<const WalkRecord> RecordWalk(const IEmbSubDesign& design,
                                             const CommonTypes::PointI& origin, CDrawEmbDesign3D& drawer,
                                             EmbStitchDrawingFlags flags, const CommonTypes::RectI& clip,
                                             const BitmapFromDesignTransform& transform, const CutOutFill& fill,
                                             const std::vector<int>& bandEdges);

// drawLoopT without callback or filter for a drawer whose bitmap renderer paints only the
// rows bandFirstRow ... bandEndRow - 1 of one of the record's bands: the same pixels there,
// with the stretches that paint nothing in them passed over. Bands may paint at once.
void drawLoopBand(const WalkRecord& record, const IEmbSubDesign& design,
                  const CommonTypes::PointI& origin, CDrawEmbDesign3D& drawer,
                  EmbStitchDrawingFlags flags, const CommonTypes::RectI& clip);

}  // namespace DrawLoop

}  // namespace KyvSoftware::Zr4::Drawing
