#pragma once
// Pictures of a node of the drawing: the node is rendered at a resolution into a
// transparent bitmap just large enough for it, trimmed to its content plus a transparent
// border, optionally laid over a colour, and encoded as PNG or JPEG. The node is drawn
// with its full transform, so a node inside a tree is pictured where it sits.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "draw/Node.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContext.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

struct ExportAsPNGOptions {
  optional<float> dpi;  // 72 when absent; must be positive
  // Transparent pixels to keep around the content: width left and right, height top and
  // bottom. Absent, negative or (0, 0): trimmed to the content.
  optional<CommonTypes::SizeI> margin;
  // Laid under every pixel: red in bits 0-7, green 8-15, blue 16-23, as a colour map
  // pixel; the top byte is not used.
  optional<unsigned int> background;
  bool makeFileBytes = false;  // false: only the bitmap and the mapping
  // At most this many pixels in a bitmap rendered: a drawing that would need more at dpi
  // is pictured at the highest resolution within it. Absent: dpi whatever the size.
  optional<std::uint64_t> pixelBudget;
  // Other work run once, on the cores beside the picture's bands once their calls are
  // recorded, or after the picture where it is drawn whole; not run when the picture
  // throws. It must not throw.
  std::function<void()> alongside;
};

struct ExportAsJPGOptions {
  optional<float> dpi;
  optional<CommonTypes::SizeI> margin;
  optional<unsigned int> background;  // also the colour under transparent pixels; white when absent
  bool makeFileBytes = false;         // not used: a JPEG export always encodes
  optional<std::int64_t> jpegQuality;  // 0 low, 1 medium, 2 high; others the encoder's default
};

// Maps a pixel position of the returned picture (x right, y down) in place to drawing
// coordinates: pixel (0, 0) and (width, height) span the drawing rectangle it shows.
using PixelToDrawing = std::function<void(float& x, float& y)>;

struct ExportAsPNGResult {
  std::vector<unsigned char> fileBytes;  // empty unless makeFileBytes
  std::shared_ptr<Graphics::CColourMap32bit> bitmap;
  PixelToDrawing pixelToDrawing;
};

struct ExportAsJPGResult {
  std::vector<unsigned char> fileBytes;
  PixelToDrawing pixelToDrawing;
};

// Empty when node is null or holds no path, for a resolution that is not positive, when
// no bitmap can be made (more than kMostPictureSide pixels a side), when the content still
// touches an edge after three tries with more room, or when encoding fails. Throws
// std::bad_alloc when the memory for the bitmap runs out.
optional<ExportAsPNGResult> ExportAsPNG(CNode* node, const ExportAsPNGOptions& options);

// node drawn over whole, a bitmap context of height rows, in row bands on the cores, every
// pixel the one drawing it whole gives. False, nothing drawn, where one band would do (one
// core, a small picture) or bands cannot be made (whole is no bitmap context). With
// rowsUnset, whole's pixels are not yet cleared: each band clears its rows before it draws
// them and puts them in the colour map's order (red and blue exchanged) after, so that the
// picture is taken as drawn; when false, whole is left as it was. A non-empty alongside is
// run beside the bands and emptied.
bool DrawInBands(IGraphicsContext& whole, const PlatformBitmapRenderer& renderer, std::int32_t height,
                 const DrawRendererSettings& settings, CNode& node, bool rowsUnset = false,
                 std::function<void()>* alongside = nullptr);
optional<ExportAsJPGResult> ExportAsJPG(CNode* node, const ExportAsJPGOptions& options);

// The first device rows of bands bands of a picture height rows high (and height last), as
// BandRowsSharingWork cuts them, each cut then moved within a third of its bands to the row
// nearest it that the fewest recorded calls cross: a call across a cut is laid by both
// bands, and between rows of shapes often none is.
std::vector<std::int32_t> BandRowsBetweenShapes(std::span<const RecordingContext> records, std::int32_t height,
                                                std::int32_t bands, double offset, double deviceRow,
                                                std::int32_t leastRows);

// map.CropInPlace(rect), the rows moved in bands on the cores: the same pixels, size and
// answer.
bool CropInPlaceOnCores(Graphics::CColourMap32bit& map, const CommonTypes::RectI& rect);

// The renderer's largest bitmap side, in pixels.
inline constexpr std::int32_t kMostPictureSide = 32767;

// About the size of node's picture at dpi with margin pixels kept around the content, as
// the functions above make it; empty when node holds no path or the size is beyond int.
optional<CommonTypes::SizeI> PictureSizeInPixels(const CNode* node, float dpi, CommonTypes::SizeI margin);

// The encoder quality in percent for a jpegQuality option; empty for the encoder's default.
optional<std::uint8_t> JpegQualityPercent(const optional<std::int64_t>& jpegQuality);

}  // namespace KyvSoftware::RorodIdev
