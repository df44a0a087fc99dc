/*
 * Fills and strokes paths with Cairo on a target that belongs to the calling thread, not to the
 * context object. A context holds a colour maker, a flag that stops its drawing and sometimes a
 * bitmap; FillPath and DrawPath look up the thread's current target at every call. The functions
 * that create a drawing state make it current on the thread that calls them, so from then on other
 * contexts used on that thread paint there too. Saving and restoring put targets, colours and
 * Cairo states on a per-thread stack and must be paired. Fills inside a CairoFillRun share one
 * saved state, which has to be closed before anything else touches the target.
 */
#include "draw/render/GraphicsContextCairo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "draw/render/Brush.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "fundamentals/LargePages.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

// A Cairo context made current on this thread, with the colours Cairo cannot hold apart.
struct CairoTarget {
  // Takes over the caller's reference: the destructor releases it, so whoever wraps a borrowed
  // context must add a reference first.
  explicit CairoTarget(cairo_t* context) : cr(context) {}
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;
  ~CairoTarget() {
    // Others may hold references to the same Cairo context and go on using it, so the save made
    // for a run is undone before this reference goes.
    EndFills();
    cairo_destroy(cr);
  }

  // Back to the state from before a run of fills.
  void EndFills() {
    // Does nothing when no run is open, so callers need not test for one.
    if (!filling) return;
    filling = false;
    cairo_restore(cr);
  }

  cairo_t* cr;  // one reference of our own
  // The last colour set by a solid brush. It stays for fills whose brush is of another kind, and
  // is kept apart from stroke because Cairo has a single source for both.
  CairoColor fill;
  CairoColor stroke;
  // A run of fills: the state saved, the matrix the identity, map the one before.
  bool filling = false;
  // Valid only while filling is true; the points of the run's paths go through it, since Cairo's
  // own matrix is then the identity.
  cairo_matrix_t map{};
  // The two flags tell whether source and rule describe what Cairo holds in this run; while one is
  // false, the value beside it means nothing.
  bool sourceSet = false;
  CairoColor source;
  cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
  bool ruleSet = false;
};

// The two colours are stored here because cairo_save knows nothing of them. The shared pointer
// keeps a target alive while another one is current.
struct SavedState {
  std::shared_ptr<CairoTarget> target;
  CairoColor fill;
  CairoColor stroke;
};

struct ThreadGraphicsState {
  std::shared_ptr<CairoTarget> current;
  std::vector<SavedState> stack;
  int fillRuns = 0;  // CairoFillRun objects alive
};

// Each thread has its own target, stack and run count, so threads that draw at the same time need
// no lock for this state.
ThreadGraphicsState& ThreadState() {
  thread_local ThreadGraphicsState state;
  return state;
}

// The current target, no run of fills open on it.
CairoTarget* CurrentTarget() {
  CairoTarget* target = ThreadState().current.get();
  if (target != nullptr) target->EndFills();
  return target;
}

// The outgoing target may live on in the stack, so its run is closed here; otherwise it would come
// back later with the identity matrix still set. A null target leaves the thread with nothing to
// draw on.
void MakeCurrent(std::shared_ptr<CairoTarget> target) {
  ThreadGraphicsState& state = ThreadState();
  if (state.current) state.current->EndFills();
  state.current = std::move(target);
}

bool SameColor(const CairoColor& a, const CairoColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Splits an ARGB word into channels from 0 to 1: 0x80FF4000 gives alpha 128/255, red 1, green
// 64/255 and blue 0.
CairoColor ChannelsOf(const Color& c) {
  return {((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, ((c >> 24) & 0xff) / 255.0};
}

// Concatenates (scaleX, 0, 0, scaleY, offsetX, offsetY) onto the target's transform. A
// result Cairo cannot invert would put the target into a lasting error state, so such a
// transform is refused (false) and the target left as it was.
bool ConcatSettingsTransform(cairo_t* cr, double xx, double yy, double x0, double y0) {
  if (!std::isfinite(xx) || !std::isfinite(yy) || !std::isfinite(x0) || !std::isfinite(y0)) return false;
  cairo_matrix_t settings, current, product;
  cairo_matrix_init(&settings, xx, 0, 0, yy, x0, y0);
  cairo_get_matrix(cr, &current);
  // Cairo applies the first factor first, so a point goes through the settings and then through
  // the transform already in place.
  cairo_matrix_multiply(&product, &settings, &current);
  // cairo_matrix_invert works in place, so it is tried on a copy. A scale of 0, for example, has
  // no inverse and is refused here, before cr is touched.
  cairo_matrix_t inverse = product;
  if (!std::isfinite(product.x0) || !std::isfinite(product.y0) ||
      cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
    return false;
  cairo_transform(cr, &settings);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Lays the path's sections into cr's current path, each point as map gives it. Each curve
// starts a sub-path at the first point of its first section; sections too short for their
// kind add no segment. False when no curve had a section.
template <class Map>
bool AppendPathOf(cairo_t* cr, const GraphicsPath& path, const Map& map) {
  // Drops whatever path was left on cr, so that only this path's curves are painted.
  cairo_new_path(cr);
  bool any = false;
  bool first = true;
  path.VisitSections(
      [&](const CommonTypes::PointF* p, std::size_t count, PathCurveType kind) {
        any = true;
        // Only the first section of a curve moves the pen. Later sections continue from Cairo's
        // current point, and their own first point is not used.
        if (first && count > 0) {
          const auto [x, y] = map(p[0]);
          cairo_move_to(cr, x, y);
          first = false;
        }
        if (kind == PathCurveType::Cubic && count >= 4) {
          const auto [x1, y1] = map(p[1]);
          const auto [x2, y2] = map(p[2]);
          const auto [x3, y3] = map(p[3]);
          cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
        } else if (kind == PathCurveType::Line && count >= 2) {
          // A line section goes straight to its last point; any points between the first and the
          // last are not visited.
          const auto [x, y] = map(p[count - 1]);
          cairo_line_to(cr, x, y);
        }
      },
      [&](bool closed, std::size_t) {
        if (closed) cairo_close_path(cr);
        // The next curve has to begin with a move of its own, or it would be joined to the end of
        // this one.
        first = true;
      });
  return any;
}

// The points as they stand, for Cairo to map through its own matrix.
bool AppendPath(cairo_t* cr, const GraphicsPath& path) {
  // Used for strokes, where the matrix must stay in force so that the pen width is scaled along
  // with the points.
  return AppendPathOf(cr, path, [](const auto& p) { return std::pair<double, double>(p.x, p.y); });
}

// The points in device space as Cairo maps them (in double, the linear part first, then
// the offset), for a state whose matrix is the identity: the same device points, without
// Cairo mapping each one through its own calls.
bool AppendMappedPath(cairo_t* cr, const GraphicsPath& path, const cairo_matrix_t& m) {
  return AppendPathOf(cr, path, [&m](const auto& p) {
    // With xx 2, xy 0 and x0 10, a point whose x is 3 lands at device x 16.
    double x = m.xx * p.x + m.xy * p.y;
    double y = m.yx * p.x + m.yy * p.y;
    x += m.x0;
    y += m.y0;
    return std::pair<double, double>(x, y);
  });
}

void SetSource(cairo_t* cr, const CairoColor& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// A fill of a run (CairoFillRun) on target: the state is saved once, at the run's first.
void FillInRun(CairoTarget& target, const CairoColorMaker& colorMaker, Brush* brush, const GraphicsPath& path) {
  cairo_t* cr = target.cr;
  if (!target.filling) {
    // The matrix is read before the identity replaces it, and the save comes before the change so
    // that EndFills can bring it back.
    cairo_get_matrix(cr, &target.map);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    target.filling = true;
    // The restore at the end of an earlier run also took back the source and rule set in it, so
    // the remembered values no longer match Cairo's state and the first fill must set both again.
    target.sourceSet = false;
    target.ruleSet = false;
  }
  if (AppendMappedPath(cr, path, target.map)) {
    if (auto* solid = dynamic_cast<SolidBrush*>(brush)) target.fill = colorMaker(solid->color);
    const cairo_fill_rule_t rule =
        path.fillMode == GraphicsPath::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    // Cairo is told the rule, and below it the source, only when it differs from the last one in
    // this run; a row of fills in one colour sets the source once.
    if (!target.ruleSet || rule != target.rule) {
      cairo_set_fill_rule(cr, rule);
      target.rule = rule;
      target.ruleSet = true;
    }
    if (!target.sourceSet || !SameColor(target.source, target.fill)) {
      SetSource(cr, target.fill);
      target.source = target.fill;
      target.sourceSet = true;
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
}

}  // namespace

// Has no bitmap of its own: it paints on whatever target is current, and the functions that
// extract or take a bitmap return nothing for it.
GraphicsContextCairo::GraphicsContextCairo() : m_colorMaker(Make_sRGBColorMaker()) {}

GraphicsContextCairo::GraphicsContextCairo(CairoColorMaker colorMaker, Graphics::CairoSurfacePtr bitmap,
                                           bool drawsNothing)
    : m_bitmap(std::move(bitmap)), m_colorMaker(std::move(colorMaker)), m_drawsNothing(drawsNothing) {}

// The bitmap was created over the memory of pixels, so this relies on the move handing over the
// store without changing its address.
GraphicsContextCairo::GraphicsContextCairo(CairoColorMaker colorMaker, Graphics::CairoSurfacePtr bitmap,
                                           Graphics::CColourMap32bit::Pixels pixels, bool drawsNothing)
    : m_bitmap(std::move(bitmap)),
      m_pixels(std::move(pixels)),
      m_colorMaker(std::move(colorMaker)),
      m_drawsNothing(drawsNothing) {}

void GraphicsContextCairo::FillPath(Brush* brush, GraphicsPath* path) {
  ThreadGraphicsState& state = ThreadState();
  // CurrentTarget is not called on this branch because it would close the run, and every fill
  // would then save and restore again.
  if (state.fillRuns > 0 && state.current) {
    if (path == nullptr || m_drawsNothing) return;
    FillInRun(*state.current, m_colorMaker, brush, *path);
    return;
  }
  CairoTarget* target = CurrentTarget();
  if (path == nullptr || target == nullptr || m_drawsNothing) return;
  cairo_t* cr = target->cr;
  cairo_matrix_t map;
  // Read before the identity is set below, because the points are mapped here and not by Cairo.
  cairo_get_matrix(cr, &map);
  cairo_save(cr);
  // A fill takes nothing else from the matrix: its source is a plain colour and its
  // tolerance is in device pixels.
  cairo_identity_matrix(cr);
  if (AppendMappedPath(cr, *path, map)) {
    if (auto* solid = dynamic_cast<SolidBrush*>(brush)) target->fill = m_colorMaker(solid->color);
    cairo_set_fill_rule(cr, path->fillMode == GraphicsPath::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                     : CAIRO_FILL_RULE_WINDING);
    SetSource(cr, target->fill);
    cairo_fill(cr);
  }
  // Cairo's current path is not part of the state that cairo_save keeps, so the restore alone
  // would not clear it.
  cairo_new_path(cr);
  cairo_restore(cr);
}

void GraphicsContextCairo::DrawPath(Pen* pen, GraphicsPath* path) {
  // Closes an open run of fills, so the line is drawn with the target's real matrix. A later fill
  // in the same CairoFillRun simply opens the run again.
  CairoTarget* target = CurrentTarget();
  if (pen == nullptr || path == nullptr || target == nullptr || m_drawsNothing) return;
  cairo_t* cr = target->cr;
  cairo_save(cr);
  if (AppendPath(cr, *path)) {
    target->stroke = m_colorMaker(pen->color);
    SetSource(cr, target->stroke);
    // Cairo has one cap setting for both ends of a line, so startCap decides for both. Values
    // other than 1 and 2 give a butt cap.
    switch (pen->startCap) {
      case 1: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
      case 2: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
      default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    }
    switch (pen->lineJoin) {
      case 1: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
      case 2: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
      default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    }
    // Every pen strokes a continuous line with the usual miter limit, whatever the
    // target's owner set.
    cairo_set_miter_limit(cr, 10);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A positive width is in drawing units and grows with the matrix: width 2 under a scale of 3
    // paints 6 device units.
    if (pen->width > 0) {
      cairo_set_line_width(cr, pen->width);
    } else {
      // No width is the thinnest line the device shows: one device unit. The path is
      // already laid down in device space.
      cairo_identity_matrix(cr);
      cairo_set_line_width(cr, 1);
    }
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

// Only Cairo's SOURCE operator reads as SourceCopy; every other operator, and a thread without a
// target, reads as SourceOver.
GraphicsContextCompositingMode GraphicsContextCairo::GetCompositingMode() const {
  const CairoTarget* target = CurrentTarget();
  if (target != nullptr && cairo_get_operator(target->cr) == CAIRO_OPERATOR_SOURCE) return SourceCopy;
  return SourceOver;
}

void GraphicsContextCairo::SetCompositingMode(GraphicsContextCompositingMode mode) {
  // Ending the run first matters here: an operator set inside it would be undone by the run's
  // cairo_restore. The mode lives in the target, so it applies to every context that draws there,
  // until a restored state takes it back.
  CairoTarget* target = CurrentTarget();
  if (target == nullptr) return;
  if (mode == SourceOver) cairo_set_operator(target->cr, CAIRO_OPERATOR_OVER);
  if (mode == SourceCopy) cairo_set_operator(target->cr, CAIRO_OPERATOR_SOURCE);
}

CairoColorMaker GraphicsContextCairo::Make_sRGBColorMaker() { return ChannelsOf; }

// Both makers are the same function and convert nothing, so choosing one or the other does not
// change the painted colours.
CairoColorMaker GraphicsContextCairo::Make_DeviceColorMaker() { return ChannelsOf; }

std::vector<unsigned char> GraphicsContextCairo::ExtractPngData() const {
  if (!m_bitmap) return {};
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
  cairo_surface_flush(m_bitmap.get());
  // Cairo's ARGB32 pixel is the encoder's ARGB word, premultiplied.
  return Graphics::MakeImageIO()->EncodedPngBytesFromARGB(
      static_cast<unsigned>(cairo_image_surface_get_width(m_bitmap.get())),
      static_cast<unsigned>(cairo_image_surface_get_height(m_bitmap.get())),
      cairo_image_surface_get_data(m_bitmap.get()),
      static_cast<unsigned>(cairo_image_surface_get_stride(m_bitmap.get())), true, {});
}

// The result is a copy and the context can go on drawing. Null when there is no bitmap or the
// conversion fails.
std::unique_ptr<Graphics::CColourMap32bit> GraphicsContextCairo::ExtractBitmap() const {
  if (!m_bitmap) return nullptr;
  auto map = std::make_unique<Graphics::CColourMap32bit>();
  *map->ImplData().premultiplied = true;
  if (!Graphics::CairoSurfaceToCM32(m_bitmap.get(), *map)) return nullptr;
  return map;
}

GraphicsContextCairo::~GraphicsContextCairo() {
  // The thread's target may outlive the context: its surface must not write into pixels
  // that go with the context.
  if (m_bitmap && m_rowsOfAnother) cairo_surface_finish(m_bitmap.get());
  if (m_bitmap && !m_pixels.empty()) {
    // The surface still points into m_pixels, so it is finished before the store is given away.
    // After TakeBitmapIn the store is empty and this branch is skipped.
    cairo_surface_finish(m_bitmap.get());
    KeptMemory::GivePixels(m_pixels);
  }
}

// A view into the context's own pixels, valid until they are taken or the context goes. Rows lie
// end to end, since such a store is used only when the stride is exactly four bytes per pixel.
std::span<std::uint32_t> GraphicsContextCairo::Rows(std::int32_t firstRow, std::int32_t rows) {
  if (!m_bitmap || m_pixels.empty()) return {};
  const std::int32_t width = cairo_image_surface_get_width(m_bitmap.get());
  const std::int32_t height = cairo_image_surface_get_height(m_bitmap.get());
  // Compares with height - rows so that firstRow + rows cannot overflow. With 10 rows in all and 4
  // wanted, the last accepted firstRow is 6.
  if (firstRow < 0 || rows < 0 || firstRow > height - rows) return {};
  const std::size_t w = static_cast<std::size_t>(width);
  return {m_pixels.data() + w * static_cast<std::size_t>(firstRow), w * static_cast<std::size_t>(rows)};
}

std::unique_ptr<Graphics::CColourMap32bit> GraphicsContextCairo::TakeBitmap() { return TakeBitmapIn(true); }

std::unique_ptr<Graphics::CColourMap32bit> GraphicsContextCairo::TakeBitmapAsDrawn() { return TakeBitmapIn(false); }

// Hands the pixels over without copying when the context owns them. Afterwards the context has no
// bitmap and ignores further drawing.
std::unique_ptr<Graphics::CColourMap32bit> GraphicsContextCairo::TakeBitmapIn(bool mapOrder) {
  if (!m_bitmap) return nullptr;
  // Here the pixels are not in a store of this context that could be handed over, so the result is
  // a copy.
  if (m_pixels.empty()) {
    std::unique_ptr<Graphics::CColourMap32bit> copy = ExtractBitmap();
    m_bitmap.reset();
    m_drawsNothing = true;
    return copy;
  }
  // A finished surface is never drawn into again, whoever still holds it.
  cairo_surface_flush(m_bitmap.get());
  // The size is read now because the surface is dropped before the map's fields are filled in.
  const auto width = static_cast<std::uint32_t>(cairo_image_surface_get_width(m_bitmap.get()));
  const auto height = static_cast<std::uint32_t>(cairo_image_surface_get_height(m_bitmap.get()));
  cairo_surface_finish(m_bitmap.get());
  m_bitmap.reset();
  m_drawsNothing = true;
  // Cairo's word is ARGB, the map's ABGR: red and blue change places.
  if (mapOrder) Graphics::SwapRedAndBlue(m_pixels.data(), m_pixels.data(), m_pixels.size());
  std::unique_ptr<Graphics::CColourMap32bit> map = std::make_unique<Graphics::CKeptColourMap32bit>();
  const Graphics::CColourMap32bit::ImplDataRefs refs = map->ImplData();
  // The swap passes the store itself to the map. Clearing what came back leaves m_pixels empty,
  // which tells the destructor and Rows that nothing is left here.
  refs.pixels->swap(m_pixels);
  m_pixels.clear();
  *refs.width = width;
  *refs.height = height;
  *refs.premultiplied = true;
  return map;
}

namespace {

// A drawing state on the surface with the settings' antialiasing, or null when Cairo refuses.
cairo_t* CreateDrawingOn(cairo_surface_t* surface, const DrawRendererSettings& settings) {
  // cairo_create never returns null; on failure it returns a context in an error state, which
  // still has to be destroyed.
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  if (settings.Has(DrawRendererSettings::Option::NoAntialiasing)) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

}  // namespace

// Makes a surface over a band of this bitmap's rows and makes it current on the calling thread. It
// shares the pixel memory without owning it, so this context and its pixels must outlive the new
// one. Every failure returns before MakeCurrent, leaving the thread's target as it was.
std::unique_ptr<IGraphicsContext> GraphicsContextCairo::MakeContextOnRows(std::int32_t firstRow, std::int32_t rows,
                                                                       const DrawRendererSettings& settings) {
  if (!m_bitmap || m_pixels.empty() || m_drawsNothing) return nullptr;
  const std::int32_t width = cairo_image_surface_get_width(m_bitmap.get());
  const std::int32_t height = cairo_image_surface_get_height(m_bitmap.get());
  if (firstRow < 0 || rows < 1 || firstRow > height - rows) return nullptr;
  const int stride = cairo_image_surface_get_stride(m_bitmap.get());
  // The stride is in bytes: for a width of 100 it is 400, so a band from row 8 starts 3200 bytes
  // in.
  auto* first = reinterpret_cast<unsigned char*>(m_pixels.data()) + std::size_t(stride) * std::size_t(firstRow);
  Graphics::CairoSurfacePtr band(cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, width, rows, stride));
  if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = CreateDrawingOn(band.get(), settings);
  if (cr == nullptr) return nullptr;
  // Whole rows and offsets of whole pixels: every device coordinate moves by an integer,
  // exactly, and so does every pixel's coverage.
  const double offsetY = static_cast<double>(settings.offsetY) - static_cast<double>(firstRow);
  // The band counts its rows from its own top: with firstRow 64, what the whole picture paints on
  // row 70 goes to row 6 here.
  if (!ConcatSettingsTransform(cr, settings.scaleX, settings.scaleY, settings.offsetX, offsetY)) {
    cairo_destroy(cr);
    return nullptr;
  }
  MakeCurrent(std::make_shared<CairoTarget>(cr));
  auto context = std::make_unique<GraphicsContextCairo>(m_colorMaker, std::move(band), false);
  // Makes the destructor finish the surface, because the thread's target can still refer to it
  // when the rows are gone.
  context->m_rowsOfAnother = true;
  return context;
}

// Unlike MakeContextOnRows, the surface covers the whole bitmap and keeps its coordinates; a clip
// confines the drawing to the rows. Each call has a surface and a Cairo context of its own, with
// only the pixel memory shared, and that memory must outlive the result.
std::unique_ptr<IGraphicsContext> GraphicsContextCairo::MakeContextClippedToRows(std::int32_t firstRow,
                                                                              std::int32_t rows,
                                                                              const DrawRendererSettings& settings) {
  if (!m_bitmap || m_pixels.empty() || m_drawsNothing) return nullptr;
  const std::int32_t width = cairo_image_surface_get_width(m_bitmap.get());
  const std::int32_t height = cairo_image_surface_get_height(m_bitmap.get());
  if (firstRow < 0 || rows < 1 || firstRow > height - rows) return nullptr;
  const int stride = cairo_image_surface_get_stride(m_bitmap.get());
  Graphics::CairoSurfacePtr over(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.data()),
                                                                     CAIRO_FORMAT_ARGB32, width, height, stride));
  if (cairo_surface_status(over.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = CreateDrawingOn(over.get(), settings);
  if (cr == nullptr) return nullptr;
  // Whole rows of the whole width: a clip Cairo keeps as pixel boxes, leaving every pixel
  // inside as the whole picture paints it and every pixel outside untouched.
  cairo_rectangle(cr, 0, firstRow, width, rows);
  // Clipped while the matrix is still the identity, so the rectangle counts device pixels; after
  // the settings transform it would be scaled and shifted.
  cairo_clip(cr);
  if (!ConcatSettingsTransform(cr, settings.scaleX, settings.scaleY, settings.offsetX, settings.offsetY)) {
    cairo_destroy(cr);
    return nullptr;
  }
  MakeCurrent(std::make_shared<CairoTarget>(cr));
  auto context = std::make_unique<GraphicsContextCairo>(m_colorMaker, std::move(over), false);
  context->m_rowsOfAnother = true;
  return context;
}

// Gathers what is needed to open a second drawing state over the same pixels. It works only for
// image surfaces, whose memory can be reached, and takes no reference to the surface, so the
// target must stay alive while the result is in use.
optional<CairoTargetState> CairoTargetStateOf(cairo_t* target) {
  if (target == nullptr || cairo_status(target) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_t* surface = cairo_get_target(target);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  cairo_surface_flush(surface);
  CairoTargetState state;
  state.data = cairo_image_surface_get_data(surface);
  state.format = cairo_image_surface_get_format(surface);
  state.width = cairo_image_surface_get_width(surface);
  state.height = cairo_image_surface_get_height(surface);
  state.stride = cairo_image_surface_get_stride(surface);
  cairo_get_matrix(target, &state.matrix);
  state.antialias = cairo_get_antialias(target);
  state.tolerance = cairo_get_tolerance(target);
  state.op = cairo_get_operator(target);
  // A surface that has been finished has no data pointer any more.
  if (state.data == nullptr) return {};
  return state;
}

// Opens another surface over the memory described by like, confined to a rectangle in device
// pixels, and makes it current on the calling thread. The thread's earlier target is replaced, not
// saved, so a caller that needs it back saves the state first.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextLikeOnRows(const CairoTargetState& like, std::int32_t x,
                                                                     std::int32_t width, std::int32_t firstRow,
                                                                     std::int32_t rows) {
  if (width < 1 || rows < 1) return nullptr;
  Graphics::CairoSurfacePtr over(
      cairo_image_surface_create_for_data(like.data, like.format, like.width, like.height, like.stride));
  if (cairo_surface_status(over.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = cairo_create(over.get());
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  // Whole device pixels: a clip Cairo keeps as pixel boxes.
  cairo_rectangle(cr, x, firstRow, width, rows);
  cairo_clip(cr);
  // Set only after the clip, which is given in device pixels. Antialiasing, tolerance and operator
  // are copied too, so that edges and blending follow those of the target described.
  cairo_set_matrix(cr, &like.matrix);
  cairo_set_antialias(cr, like.antialias);
  cairo_set_tolerance(cr, like.tolerance);
  cairo_set_operator(cr, like.op);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  // The target holds the surface; it goes when the thread's state is restored.
  MakeCurrent(std::make_shared<CairoTarget>(cr));
  return std::make_unique<GraphicsContextCairo>(GraphicsContextCairo::Make_sRGBColorMaker(), nullptr, false);
}

// Null for a context of another kind, as well as when the rows or the settings are refused.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextClippedToRows(IGraphicsContext& whole,
                                                                        std::int32_t firstRow, std::int32_t rows,
                                                                        const DrawRendererSettings& settings) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&whole);
  return cairoContext != nullptr ? cairoContext->MakeContextClippedToRows(firstRow, rows, settings) : nullptr;
}

std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnRows(IGraphicsContext& whole, std::int32_t firstRow,
                                                                 std::int32_t rows,
                                                                 const DrawRendererSettings& settings) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&whole);
  return cairoContext != nullptr ? cairoContext->MakeContextOnRows(firstRow, rows, settings) : nullptr;
}

// Draws on the target already current on this thread. The settings stay in that target's transform
// after the context is gone, so bracket the call with a save and a restore to get the old
// transform back.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContext(const DrawRendererSettings& settings) {
  bool drawsNothing = false;
  if (CairoTarget* target = CurrentTarget()) {
    // A refused transform does not fail the call: the caller gets a context that ignores drawing.
    drawsNothing = !ConcatSettingsTransform(target->cr, settings.scaleX, settings.scaleY, settings.offsetX,
                                            settings.offsetY);
    if (settings.Has(DrawRendererSettings::Option::NoAntialiasing))
      cairo_set_antialias(target->cr, CAIRO_ANTIALIAS_NONE);
  }
  return std::make_unique<GraphicsContextCairo>(GraphicsContextCairo::Make_sRGBColorMaker(), nullptr,
                                                drawsNothing);
}

// An empty text means that the size is accepted, which is how MakeContextOnBitmap uses it. Both
// limits are included.
std::string CairoBitmapSizeRefusal(CommonTypes::SizeI size) {
  if (size.width >= 1 && size.height >= 1 && size.width <= kMostCairoBitmapSide &&
      size.height <= kMostCairoBitmapSide)
    return {};
  return "A picture of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
         " pixels cannot be made: each side must be 1 to " + std::to_string(kMostCairoBitmapSide) + " pixels.";
}

namespace {

std::unique_ptr<IGraphicsContext> MakeContextOnBitmap(CommonTypes::SizeI size, const DrawRendererSettings& settings,
                                                      bool cleared) {
  if (!CairoBitmapSizeRefusal(size).empty()) return nullptr;
  // The pixels are the context's own, rows without padding, so that the bitmap can later be
  // handed over as it is. Whether Cairo takes the size is asked first, on no memory at all.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.width);
  Graphics::CColourMap32bit::Pixels pixels;
  Graphics::CairoSurfacePtr bitmap;
  if (std::int64_t{stride} == std::int64_t{4} * size.width) {
    // One word is enough as an address: the surface is only created to see whether Cairo accepts
    // the size, and nothing is drawn before it is dropped.
    std::uint32_t probe = 0;
    Graphics::CairoSurfacePtr sized(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(&probe), CAIRO_FORMAT_ARGB32, size.width, size.height, stride));
    if (cairo_surface_status(sized.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    sized.reset();
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // Transparent black, whether the store is kept or new.
    if (count * sizeof(std::uint32_t) >= kLargePagesFrom && !cleared)
      KeptMemory::TakeUnsetPixels(pixels, count);
    else if (count * sizeof(std::uint32_t) >= kLargePagesFrom)
      KeptMemory::TakePixels(pixels, count, 0u);
    else
      pixels.assign(count, 0u);
    // Made only once pixels has its full size, because the surface keeps this address.
    bitmap.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                     CAIRO_FORMAT_ARGB32, size.width, size.height, stride));
  } else {
    // Cairo owns the memory in this case and pixels stays empty, so Rows and the contexts on rows
    // return nothing and taking the bitmap makes a copy.
    bitmap.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
  }
  if (cairo_surface_status(bitmap.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = CreateDrawingOn(bitmap.get(), settings);
  if (cr == nullptr) return nullptr;
  // From here the target owns cr, so a transform refused below needs no cleanup; the caller gets a
  // context with its bitmap that draws nothing.
  MakeCurrent(std::make_shared<CairoTarget>(cr));
  // Cairo's rows already count down from the top: no flip.
  const bool drawsNothing =
      !ConcatSettingsTransform(cr, settings.scaleX, settings.scaleY, settings.offsetX, settings.offsetY);
  CairoColorMaker maker = settings.Has(DrawRendererSettings::Option::UseSRGB)
                              ? GraphicsContextCairo::Make_sRGBColorMaker()
                              : GraphicsContextCairo::Make_DeviceColorMaker();
  return std::make_unique<GraphicsContextCairo>(std::move(maker), std::move(bitmap), std::move(pixels), drawsNothing);
}

}  // namespace

std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnBitmap(CommonTypes::SizeI size,
                                                                   const DrawRendererSettings& settings) {
  return MakeContextOnBitmap(size, settings, true);
}

// Only a store of at least kLargePagesFrom bytes is taken unset and may hold old values; smaller
// ones start transparent. The caller has to overwrite each pixel it will read.
std::unique_ptr<IGraphicsContext> MakeCairoGraphicsContextOnUnclearedBitmap(CommonTypes::SizeI size,
                                                                            const DrawRendererSettings& settings) {
  return MakeContextOnBitmap(size, settings, false);
}

std::vector<unsigned char> ExtractPngFromCairoGraphicsContext(IGraphicsContext& context) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&context);
  return cairoContext != nullptr ? cairoContext->ExtractPngData() : std::vector<unsigned char>{};
}

std::unique_ptr<Graphics::CColourMap32bit> ExtractBitmapFromCairoGraphicsContext(IGraphicsContext& context) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&context);
  return cairoContext != nullptr ? cairoContext->ExtractBitmap() : nullptr;
}

// Writing through the span changes the bitmap itself; the words are Cairo's premultiplied ARGB.
// Empty for contexts of another kind.
std::span<std::uint32_t> CairoBitmapRows(IGraphicsContext& context, std::int32_t firstRow, std::int32_t rows) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&context);
  return cairoContext != nullptr ? cairoContext->Rows(firstRow, rows) : std::span<std::uint32_t>{};
}

std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapFromCairoGraphicsContext(IGraphicsContext& context) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&context);
  return cairoContext != nullptr ? cairoContext->TakeBitmap() : nullptr;
}

std::unique_ptr<Graphics::CColourMap32bit> TakeBitmapAsDrawnFromCairoGraphicsContext(IGraphicsContext& context) {
  auto* cairoContext = dynamic_cast<GraphicsContextCairo*>(&context);
  return cairoContext != nullptr ? cairoContext->TakeBitmapAsDrawn() : nullptr;
}

void CairoGraphicsContextSaveState() {
  // Called for its effect of closing a run: left open, the run's own cairo_restore would later
  // undo the save made below instead of its own.
  CurrentTarget();
  ThreadGraphicsState& state = ThreadState();
  SavedState saved{state.current, {}, {}};
  if (state.current) {
    saved.fill = state.current->fill;
    saved.stroke = state.current->stroke;
    cairo_save(state.current->cr);
  }
  // An entry is pushed even when there is no target, so each save has its restore.
  state.stack.push_back(std::move(saved));
}

void CairoGraphicsContextRestoreState() {
  CurrentTarget();
  ThreadGraphicsState& state = ThreadState();
  // A restore without a matching save changes nothing.
  if (state.stack.empty()) return;
  SavedState saved = std::move(state.stack.back());
  state.stack.pop_back();
  state.current = std::move(saved.target);
  if (state.current) {
    // Acts on the target from the stack entry, the one whose state was saved, even if another
    // target has been made current since.
    cairo_restore(state.current->cr);
    state.current->fill = saved.fill;
    state.current->stroke = saved.stroke;
  }
}

// Saves twice: first the thread's earlier target, then the new target's own state, so that changes
// to the caller's matrix, clip or operator can be undone.
void CairoGraphicsContextPushTarget(cairo_t* cr) {
  CairoGraphicsContextSaveState();
  // The extra reference is the one CairoTarget releases, so the caller keeps its own. A null cr
  // makes drawing do nothing until the pop.
  MakeCurrent(cr != nullptr ? std::make_shared<CairoTarget>(cairo_reference(cr)) : nullptr);
  CairoGraphicsContextSaveState();
}

void CairoGraphicsContextPopTarget() {
  // The first restore undoes the changes made to the pushed target, the second brings back the
  // target from before the push.
  CairoGraphicsContextRestoreState();
  CairoGraphicsContextRestoreState();
}

// The pointer is borrowed; the thread's target keeps the reference. An open run is closed first,
// so the caller sees the real matrix.
cairo_t* CairoGraphicsContextCurrentTarget() {
  const CairoTarget* target = CurrentTarget();
  return target != nullptr ? target->cr : nullptr;
}

// Opens nothing by itself: the first fill does. The count is per thread, so the object must be
// destroyed on the thread that made it.
CairoFillRun::CairoFillRun() { ++ThreadState().fillRuns; }

CairoFillRun::~CairoFillRun() {
  ThreadGraphicsState& state = ThreadState();
  // Runs can nest: with two alive, the inner one only lowers the count to 1, and the outer one
  // brings it to 0 and restores the state.
  if (--state.fillRuns == 0 && state.current) state.current->EndFills();
}

}  // namespace KyvSoftware::RorodIdev
