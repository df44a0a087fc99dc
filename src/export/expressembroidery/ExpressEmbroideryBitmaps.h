#pragma once
// The painting stage of express embroidery: the drawing rendered once per pass into a
// bitmap of one pixel per document unit, without anti-aliasing, with the table of the
// colours the pass found and the chart thread of each.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "draw/Node.h"
#include "draw/render/GraphicsContext.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/expressembroidery/Embroidery.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::RorodIdev {

// Other values paint nothing and yield no layer.
enum class Pass : std::int32_t {
  fill = 0,         // fills of closed paths; an area layer
  line = 1,         // outlines, each path's fill area cleared before its outline; a line layer
  fillAndLine = 2,  // each path's fill then its outline; an area layer
};

struct Layer {
  // Premultiplied; 0 where nothing was painted.
  std::shared_ptr<Graphics::CColourMap32bit> bitmap;
  // (colour key, 1-based index) in the order first met, starting with (0, 1). The key is
  // the pixel word of the colour: a Color 0xAARRGGBB with red and blue exchanged.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> colourIndices;
  // threads[i] is the thread of index i + 1; the first is the pass's base thread.
  std::vector<ColourData> threads;
  std::int32_t kind = kExpressAreaLayer;
  // Set by the area step when the colours had to be joined to fit the area search.
  optional<ExpressColourMerge> colourMerge;
  // The bitmap's words keep the renderer's order: red and blue exchanged against the keys.
  bool redBlueExchanged = false;
};

struct ExpressEmbroideryBitmaps_t {
  // One per pass that found a colour and could be painted, in pass order.
  std::vector<Layer> layers;
  // 0 once any pass ran.
  optional<std::uint32_t> backgroundIndex;
  CommonTypes::SizeI size{0, 0};
};

// Pixel (c, r) shows document point (left + c, top + r) of params.area (absent: its
// default). A pass whose bitmap cannot be made (a side of 0 or less, more pixels than a
// decoded picture may hold) yields no layer.
// The thread mapper must be set. With keysOnly the bitmaps are read only through the
// layers' colour keys, and may keep the renderer's order (the layer says which).
ExpressEmbroideryBitmaps_t MakeExpressEmbroideryBitmapsWithPasses(CommonTypes::SizeI size, const CNode& root,
                                                                  const ExpressEmbroideryParams& params,
                                                                  std::vector<Pass> passes, bool keysOnly = false);

// The outline of one path node where it stands in the document, without its fill; in
// white-line mode opaque white, two units wide. Paths with an invisible line paint nothing.
void RenderLineOnly(IGraphicsContext& context, const CNode& node, bool whiteLines);
// The fill of one path node with a closed sub-path, without its outline.
void RenderFillOnly(IGraphicsContext& context, const CNode& node);

}  // namespace KyvSoftware::RorodIdev
