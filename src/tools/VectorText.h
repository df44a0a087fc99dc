#pragma once
// A short text in a built-in outline font of digits, capitals and a few signs, drawn as
// path nodes through the drawing renderer, so it scales with the canvas and needs no
// platform font.
#include <string>

#include "draw/FillProperties.h"
#include "draw/LineProperties.h"
#include "draw/render/GraphicsContext.h"

namespace KyvSoftware::RorodIdev {

// The first cell's baseline-left corner at (x, y), document units; size is the height of
// 100 glyph units (capitals are 0.9 size tall, cells 0.75 size apart). Each byte is one
// character; bytes without a glyph draw as "?".
void RenderSomeText(IGraphicsContext& context, FillProperties fill, LineProperties line, float x, float y, float size,
                    std::string text);

}  // namespace KyvSoftware::RorodIdev
