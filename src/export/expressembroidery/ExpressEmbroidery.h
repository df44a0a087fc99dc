#pragma once
// A drawing turned into one embroidery sub-design: its layers painted, each layer's colour
// areas made into design objects by the automatic design engine (as it decides, as
// applique areas, or as traced lines of one fixed kind), stitched, moved back to document
// coordinates and merged.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "autoloom/creation/AutoloomSizing.h"
#include "autoloom/imagetoareas/PictureToAreas.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "designobjects/shapelist/ShapeList.h"
#include "draw/Node.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/expressembroidery/Embroidery.h"
#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

// Stitch coordinates of the result are document coordinates. A drawing that paints
// nothing, or whose layers give no stitch, gives a null embroidery; failed stays false.
ExpressEmbroideryResult MakeExpressEmbroideryFromDrawing(const CNode& root, const ExpressEmbroideryParams& params);

// The steps below are those of MakeExpressEmbroideryFromDrawing, open to their tests.

// A layer bitmap as one colour index per pixel: alpha 0x80 or less is the background
// index, a known colour key its index, any other colour, blended over mid grey, the index
// of the nearest key (the first of equally near ones in key order).
Graphics::CColourMap32bit LayerIndexMap(const Layer& layer, std::uint32_t backgroundIndex);

// The smallest area kept, in pixels, of an index map of 10 pixels per millimetre: 4, 1 or
// 0.25 square millimetres for the detail levels 0, other and 2.
std::size_t LayerAreaThreshold(const Graphics::CColourMap32bit& indexMap, const ImageOptions::CPictureOptions& options);

// The layer's colour areas; appends the background thread to the layer's threads and
// makes it the parameters' underlay colour. A picture that the layer alone holds becomes
// the layer's index map. Colours beyond those the area search takes are joined first
// (FitLayerColours), and the layer's colourMerge says how.
AutoloomCreation::ImageAreaList LayerImageAreas(Layer& layer, const ExpressEmbroideryParams& params,
                                                std::uint32_t backgroundIndex,
                                                const ImageOptions::CPictureOptions& options,
                                                CITCParameters& parameters);

// The design objects and stitches of one layer, in picture coordinates, by its route:
// fixed lines for a kind of bias 8 when lines are fixed, applique areas for the other
// kinds when applique is asked, else the engine's own choice. transform receives what the
// engine applied. Nothing without a bitmap or a thread mapper.
void MakeLayerObjects(Layer& layer, const ExpressEmbroideryParams& params, std::uint32_t backgroundIndex,
                      ShapeListObjects::CShapeList& list, AutoloomCreation::Transform& transform,
                      Zr4::IEmbSubDesign& design);

// A creation transform this close to the identity needs no re-stitching: scale within
// 0.01 of 1 and offsets of at most half a unit.
bool IsNearIdentity(const AutoloomCreation::Transform& transform);

// Moves the list's objects back by the inverse of the creation transform (each coordinate
// rounded half away from zero) and stitches them again into a new design; false, nothing
// changed, when the transform cannot be inverted.
bool RestitchWithoutTransform(const AutoloomCreation::Transform& transform, ShapeListObjects::CShapeList& list,
                              std::unique_ptr<Zr4::IEmbSubDesign>& design);

}  // namespace KyvSoftware::RorodIdev
