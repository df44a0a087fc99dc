#pragma once
// The graphics context over Cairo. Every context paints into the calling thread's current
// Cairo target, the one in use at the time of each call: a view's target pushed by its
// owner, or the bitmap that MakeCairoGraphicsContextOnBitmap made current. The target
// keeps a fill colour and a stroke colour of its own (Cairo has one source), so a fill
// with a brush that is not solid uses the last fill colour. Save and restore work on a
// per-thread stack and must come in pairs.
#include <cairo.h>

#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "draw/render/GraphicsContext.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/PlatformImageConversions.h"

namespace KyvSoftware::RorodIdev {

// Channels 0..1, colour not premultiplied.
struct CairoColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const CairoColor&, const CairoColor&) = default;
};
using CairoColorMaker = std::function<CairoColor(const Color&)>;

class GraphicsContextCairo : public IGraphicsContext {
 public:
  // On the current target, sRGB colours.
  GraphicsContextCairo();
  // bitmap may be null. A context told to draw nothing keeps its target untouched (its
  // transform could not be applied).
  GraphicsContextCairo(CairoColorMaker colorMaker, Graphics::CairoSurfacePtr bitmap, bool drawsNothing);
  // The same over a bitmap whose pixels the context holds itself (bitmap is made on them).
  GraphicsContextCairo(CairoColorMaker colorMaker, Graphics::CairoSurfacePtr bitmap,
                       Graphics::CColourMap32bit::Pixels pixels, bool drawsNothing);
  ~GraphicsContextCairo() override;
  GraphicsContextCairo(const GraphicsContextCairo&) = delete;
  GraphicsContextCairo& operator=(const GraphicsContextCairo&) = delete;

  void FillPath(Brush* brush, GraphicsPath* path) override;
  void DrawPath(Pen* pen, GraphicsPath* path) override;
  // Both act on the current target; without one the mode reads SourceOver.
  GraphicsContextCompositingMode GetCompositingMode() const override;
  void SetCompositingMode(GraphicsContextCompositingMode mode) override;

  // Without colour management both give the same channels, each 8-bit value / 255.
  static CairoColorMaker Make_sRGBColorMaker();
  static CairoColorMaker Make_DeviceColorMaker();

  // A PNG file of the bitmap; empty without a bitmap or when encoding fails.
  std::vector<unsigned char> ExtractPngData() const;
  // A premultiplied copy of the bitmap; null without one.
  std::unique_ptr<Graphics::CColourMap32bit> ExtractBitmap() const;
  // The bitmap itself, premultiplied, without a copy when the context holds its pixels;
  // null without one. The context keeps no bitmap afterwards and draws nothing more.
  std::unique_ptr<Graphics::CColourMap32bit> TakeBitmap();
  std::span<std::uint32_t> Rows(std::int32_t firstRow, std::int32_t rows);
  // TakeBitmap without the exchange of red and blue where no copy is made: Cairo's ARGB
  // words as drawn, for callers that only tell words apart whose red equals their blue.
  std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapAsDrawn();

  // A context on rows [firstRow, firstRow + rows) of this context's own bitmap, made the
  // current target of the calling thread, drawing every point on the very pixel this
  // context would (settings as this context was made with, the rows shifted by whole
  // rows): bands drawn on several threads at once give the picture drawn whole. Null
  // when the context holds no bitmap of its own or the rows lie outside it. The context
  // must go before this one, its thread's target restored.
  std::unique_ptr<IGraphicsContext> MakeContextOnRows(std::int32_t firstRow, std::int32_t rows,
                                                      const DrawRendererSettings& settings);
  // The same for any scale, offset and antialiasing: the band draws over the whole bitmap
  // with this context's very transform, clipped to its rows, so that no coordinate is
  // computed otherwise than the whole picture computes it.
  std::unique_ptr<IGraphicsContext> MakeContextClippedToRows(std::int32_t firstRow, std::int32_t rows,
                                                             const DrawRendererSettings& settings);

 private:
  // mapOrder: red and blue exchanged into the map's order.
  std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapIn(bool mapOrder);

  Graphics::CairoSurfacePtr m_bitmap;
  Graphics::CColourMap32bit::Pixels m_pixels;  // m_bitmap's pixels when the context holds them
  CairoColorMaker m_colorMaker;
  bool m_drawsNothing = false;
  bool m_rowsOfAnother = false;  // m_bitmap lies over another context's pixels
};

// A context on the current target: the settings transform is concatenated onto the
// target's own, no flip, and NoAntialiasing switches the target's antialiasing off. Both
// stay in the target's state until its owner restores it. A transform that is singular
// or not finite gives a context that draws nothing. Never null.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContext(const DrawRendererSettings& settings);

// The longest side of a bitmap Cairo makes.
inline constexpr std::int32_t kMostCairoBitmapSide = 32767;

// Why no bitmap of size can be made, in words; empty when its sides are 1 to
// kMostCairoBitmapSide.
std::string CairoBitmapSizeRefusal(CommonTypes::SizeI size);

// A context on a new transparent ARGB32 bitmap of size pixels, made the current target
// (the previous one is not saved here), drawing point (x, y) at pixel column
// scaleX * x + offsetX, row scaleY * y + offsetY from the top. Null, current target
// unchanged, for a size CairoBitmapSizeRefusal refuses or Cairo cannot make.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnBitmap(CommonTypes::SizeI size,
                                                                   const DrawRendererSettings& settings);
// The same, but a large bitmap may hold what a kept store last held, for a caller that
// writes every pixel before it is read.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnUnclearedBitmap(CommonTypes::SizeI size,
                                                                            const DrawRendererSettings& settings);

// The pixels of rows [firstRow, firstRow + rows) of a Cairo bitmap context holding its own
// pixels, in Cairo's order; empty for any other context or rows outside it.
std::span<std::uint32_t> CairoBitmapRows(IGraphicsContext& context, std::int32_t firstRow, std::int32_t rows);

// MakeContextOnRows of a Cairo bitmap context; null for any other context.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnRows(IGraphicsContext& whole, std::int32_t firstRow,
                                                                 std::int32_t rows,
                                                                 const DrawRendererSettings& settings);
// MakeContextClippedToRows of a Cairo bitmap context; null for any other context.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextClippedToRows(IGraphicsContext& whole,
                                                                        std::int32_t firstRow, std::int32_t rows,
                                                                        const DrawRendererSettings& settings);

// What a context over another target's pixels takes of it: read on the target's own
// thread, so that other threads never touch the target, whose state its thread may change
// meanwhile.
struct CairoTargetState {
  unsigned char* data = nullptr;
  cairo_format_t format = CAIRO_FORMAT_ARGB32;
  int width = 0;
  int height = 0;
  int stride = 0;
  cairo_matrix_t matrix{};
  cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
  double tolerance = 0.1;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
};
// The state of target over an image surface, its surface flushed; none for another kind.
optional<CairoTargetState> CairoTargetStateOf(cairo_t* target);

// A context over like's pixels, made this thread's current target (the previous one is not
// saved here), with like's transform, antialiasing, tolerance and operator, clipped to the
// device pixels of columns [x, x + width) and rows [firstRow, firstRow + rows): within them
// every pixel comes out as like's target would draw it (its own clip aside). Null where it
// cannot be made.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextLikeOnRows(const CairoTargetState& like, std::int32_t x,
                                                                     std::int32_t width, std::int32_t firstRow,
                                                                     std::int32_t rows);

// Empty / null for contexts that are not bitmap contexts of this kind.
std::vector<unsigned char> ExtractPngFromCairoGraphicsContext(IGraphicsContext& context);
std::unique_ptr<Graphics::CColourMap32bit> ExtractBitmapFromCairoGraphicsContext(IGraphicsContext& context);
// TakeBitmap of a Cairo context; null for any other context.
std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapFromCairoGraphicsContext(IGraphicsContext& context);
// TakeBitmapAsDrawn of a Cairo context; null for any other context.
std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapAsDrawnFromCairoGraphicsContext(IGraphicsContext& context);

// Pushes the current target (possibly none) with its Cairo state and colours.
void CairoGraphicsContextSaveState();
// Pops the stack: the saved target becomes current again with its saved state. Nothing
// happens on an empty stack.
void CairoGraphicsContextRestoreState();
// Saves the state, makes cr (which gets a reference of its own; may be null) the current
// target, starting with opaque black colours, and saves cr's own state. A view pushes its
// target for a draw pass and pops it afterwards, which undoes whatever contexts did to
// cr's state and brings back the previous target.
void CairoGraphicsContextPushTarget(cairo_t* cr);
void CairoGraphicsContextPopTarget();
// The calling thread's current target, or null.
cairo_t* CairoGraphicsContextCurrentTarget();

// While one is held on a thread, the fills of its current target one after another share
// one saved state in device space, with the colour and fill rule set only when they
// change: the pixels a fill at a time would give, without a save and restore each. Any
// other use of the target (a stroke, a save, the target asked for) ends the run first.
class CairoFillRun {
 public:
  CairoFillRun();
  CairoFillRun(const CairoFillRun&) = delete;
  CairoFillRun& operator=(const CairoFillRun&) = delete;
  ~CairoFillRun();
};

}  // namespace KyvSoftware::RorodIdev
