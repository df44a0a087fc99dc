#pragma once
// Cut shapes recognised in a picture rather than taken from the drawing's own paths: the
// satin lines the automatic design engine traces in line work, and the applique outlines
// of an express embroidery. Also the white ground of the cutter's render passes.
#include <memory>
#include <vector>

#include "autoloom/creation/AutoloomSizing.h"
#include "designobjects/shapelist/ShapeList.h"
#include "draw/KyvCurvePath.h"
#include "draw/Matrix3x3.h"
#include "draw/render/GraphicsContext.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "export/vectorwriting/VectorShape.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::RorodIdev {

// The line work of the picture traced as constant-width satin lines, each answered as its
// centre line: one shape with a black line and no fill. Points are the picture's pixel
// positions, mapped through the first two rows of transform when one is given. Empty when
// no line is found. The picture is only read.
std::vector<Graphics::VectorShape> ObtainLinesFromImage(const Graphics::CColourMap32bit& picture,
                                                        optional<CMatrix3x3> transform);
// The same for a picture nobody reads afterwards: the engine writes over its pixels (its
// size stays), where a picture-sized copy would be taken afresh beside it.
std::vector<Graphics::VectorShape> ObtainLinesFromImageOverPicture(Graphics::CColourMap32bit& picture,
                                                                   optional<CMatrix3x3> transform);

// The centre lines of the satin lines of an engine's shape list, in list order. A list of
// fewer than two objects (a trace always begins with its thread change) gives none.
// created maps picture pixels to the list's points; its inverse brings them back, then
// transform, when given, maps them on.
std::vector<Graphics::VectorShape> SatinLineShapes(const ShapeListObjects::CShapeList& list,
                                                   const AutoloomCreation::Transform& created,
                                                   const optional<CMatrix3x3>& transform);

// One filled shape per applique stitch of the design that carries an outline, in stitch
// order, one outline per outline curve, filled with the first colour of its block's thread.
// A stitch before the first thread change takes the default thread (black).
std::vector<Graphics::VectorShape> AppliqueFillShapes(const Zr4::IEmbSubDesign& design);

// The style of a traced line: opaque black stroke of 2, no fill.
Graphics::VectorRenderParameters LineShapeStyle();
// The style of an applique fill: the thread colour (red in the low byte) with a black
// stroke of 2.
Graphics::VectorRenderParameters FillShapeStyle(std::uint32_t threadColour);

// Paints rect (document units) opaque white.
void SetGraphicsContextWithWhiteBackground(IGraphicsContext& context, const CommonTypes::RectF& rect);
// The path that paints so: rect filled opaque white, without a line.
std::unique_ptr<CKyvCurvePath> MakeWhiteGround(const CommonTypes::RectF& rect);

}  // namespace KyvSoftware::RorodIdev
