#pragma once
// The options of express embroidery (a drawing turned into one embroidery design).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "export/threadmapper/ThreadMapper.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

// Layer kinds of the rendered drawing; they index the per-kind lists below.
enum ExpressLayerKind : std::int32_t {
  kExpressAreaLayer = 0,
  kExpressLineLayer = 1,
};

struct ExpressEmbroideryParams {
  using BitmapSink = std::function<void(const Graphics::CColourMap32bit&, const std::string&)>;

  // Called with every rendered layer bitmap and its name; may be empty.
  BitmapSink renderedBitmapSink;
  // The layer bitmaps are only read for words whose red equals their blue (white lines
  // on transparent): they may keep the renderer's own channel order, unless a sink sees them.
  bool redBlueUnread = false;
  // Where set, a line pass drawn in row bands on the cores hands each band to it on the
  // band's thread as soon as its rows are drawn: the band's first row, its row count and
  // its pixels, rows without padding, in the renderer's order. Bands come in any order,
  // several at once; a pass drawn whole hands nothing.
  using BandRowsSink =
      std::function<void(std::int32_t firstRow, std::int32_t rows, std::span<std::uint32_t> pixels)>;
  BandRowsSink lineBandRows;
  // The part of the drawing to render (document units); absent means
  // (-1000, -1000, 1000, 1000).
  optional<CommonTypes::RectI> area;
  // Its thread is every layer's background thread; absent means white.
  optional<Color> backgroundColour;
  // Picks the thread for a drawing colour; empty means the plain RGB thread.
  ThreadMapper threadMapper;
  // 0 fills and lines in one image, 1 fills then lines, 2 lines only.
  std::int32_t method = 0;
  // 0 the engine decides how lines are stitched; 1 lines are traced with the fixed line
  // below.
  std::int32_t outlineCreationMethod = 0;
  std::int32_t outlineLineType = 2;    // 0 double, 1 quad, 2 satin
  std::int32_t outlineLineValue = 40;  // run length or satin width, tenths of a millimetre
  std::uint32_t outlineLineColour = 0xFF0000FFu;  // red in bits 16-23, blue in bits 0-7
  bool applique = false;                          // area layers become applique areas
  bool appliqueUseOption2 = true;                 // applique option 2, else 1
  std::uint16_t appliquePieceMargin = 0;          // tenths of a millimetre
  bool appliqueMatchPlacementLine = true;
  // 0 Sheer, 1 Woven, 2 Knit, 3 Fleece, 4 Towelling.
  std::int32_t fabricType = 1;
  // By layer kind: 1 chooses the fabric settings with underlay.
  std::vector<std::uint8_t> designUnderlay;
  // By layer kind: 0 (fill stitches) to 8 (satin); 8 also marks a kind for the fixed line.
  std::vector<std::uint8_t> fillSatinBias;

  // An index beyond the list reads as 0.
  std::uint8_t FillSatinBiasOf(std::int32_t kind) const;
  // An index beyond the list reads as no underlay.
  bool UnderlayOf(std::int32_t kind) const;

  // The mapper over the Robison-Anton Rayon 40 chart, for a stored range id that matches
  // no range.
  static ThreadMapper MakeRARayon40ThreadMapper();
  // The plain thread of a colour: manufacturer "RGB", code "RGB(r,g,b" (the closing
  // parenthesis never was written, and stored designs carry the code as it is).
  static ThreadMapper MakeRGBThreadMapper();
};

}  // namespace KyvSoftware::RorodIdev
