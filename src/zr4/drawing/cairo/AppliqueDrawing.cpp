#include "zr4/drawing/cairo/AppliqueDrawing.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace KyvSoftware::Zr4::Graphics {

namespace {

bool Finite(double v) { return std::isfinite(v); }

thread_local PrivateAppliquePictures* t_private = nullptr;

// An image surface of the same format, size and pixels; null when one cannot be made.
cairo_surface_t* CopyOf(cairo_surface_t* picture) {
  if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  const cairo_format_t format = cairo_image_surface_get_format(picture);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* from = cairo_image_surface_get_data(picture);
  cairo_surface_t* copy = cairo_image_surface_create(format, width, height);
  if (from == nullptr || cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(copy) != stride) {
    cairo_surface_destroy(copy);
    return nullptr;
  }
  cairo_surface_flush(copy);
  std::memcpy(cairo_image_surface_get_data(copy), from,
              static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  cairo_surface_mark_dirty(copy);
  return copy;
}

// The picture to draw: the given surface, else the colour, else the bytes decoded; own
// keeps what was made for this drawing alone.
cairo_surface_t* PictureOf(const DrawAppliqueInfo& info, const ICachedSurface* surface,
                           std::unique_ptr<ICachedSurface>& own) {
  if (surface == nullptr && info.colour) {
    own = MakeCachedCairoSurfaceOnColour(*info.colour);
    surface = own.get();
  } else if (surface == nullptr && info.decoded != nullptr) {
    surface = info.decoded;
  } else if (surface == nullptr) {
    own = MakeCachedCairoSurface(info.bytes, info.byteCount);
    surface = own.get();
  }
  cairo_surface_t* picture = CairoSurfaceOf(surface);
  if (picture != nullptr && !own) picture = PrivateAppliquePictures::Of(picture);
  if (picture == nullptr || cairo_image_surface_get_width(picture) <= 0 ||
      cairo_image_surface_get_height(picture) <= 0)
    return nullptr;
  return picture;
}

// Ends the drawing: the target's words become the rendering's pixels, in the map's order
// when asked.
bool Finish(cairo_t* cr, std::vector<std::uint32_t>& pixels, bool mapOrder) {
  cairo_surface_flush(cairo_get_target(cr));
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!ok) {
    pixels.clear();
    return false;
  }
  if (mapOrder) SwapRedAndBlue(pixels.data(), pixels.size());
  return true;
}

bool SizeFits(std::int64_t width, std::int64_t height) {
  // Cairo's own limit on a side; the area is what the caller asked to see.
  return width > 0 && height > 0 && width <= 32767 && height <= 32767;
}

}  // namespace

PrivateAppliquePictures::PrivateAppliquePictures() : m_outer(t_private) { t_private = this; }

PrivateAppliquePictures::~PrivateAppliquePictures() {
  t_private = m_outer;
  for (const auto& [shared, copy] : m_copies) cairo_surface_destroy(copy);
}

cairo_surface_t* PrivateAppliquePictures::Of(cairo_surface_t* shared) {
  if (t_private == nullptr || shared == nullptr) return shared;
  auto& copies = t_private->m_copies;
  const auto found = copies.find(shared);
  if (found != copies.end()) return found->second;
  cairo_surface_t* copy = CopyOf(shared);
  if (copy == nullptr) return shared;
  copies.emplace(shared, copy);
  return copy;
}

cairo_t* CreateDestinationCairoContext(std::vector<std::uint32_t>& pixels, int left, int top,
                                       int width, int height) {
  if (!SizeFits(width, height) ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return nullptr;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride != 4 * width) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps it
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  cairo_translate(cr, -static_cast<double>(left), -static_cast<double>(top));
  return cr;
}

void SetupClipping(cairo_t* cr, const DrawAppliqueInfo& info) {
  cairo_new_path(cr);
  for (const auto& curve : info.curves) {
    if (curve.empty()) continue;
    cairo_move_to(cr, curve[0].x, curve[0].y);
    // Points after the last full group of three are ignored.
    for (std::size_t i = 1; i + 2 < curve.size(); i += 3)
      cairo_curve_to(cr, curve[i].x, curve[i].y, curve[i + 1].x, curve[i + 1].y, curve[i + 2].x,
                     curve[i + 2].y);
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
}

namespace {

// A clear target of the asked area, clipped to the applique's outline; null, with no pixels,
// when Cairo cannot draw there.
cairo_t* StartDrawing(std::vector<std::uint32_t>& pixels, int left, int top, int width,
                      int height, const DrawAppliqueInfo& info) {
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  cairo_t* cr = CreateDestinationCairoContext(pixels, left, top, width, height);
  if (cr == nullptr) {
    pixels.clear();
    return nullptr;
  }
  SetupClipping(cr, info);
  return cr;
}

}  // namespace

bool DrawImageForApplique(std::vector<std::uint32_t>& pixels, int left, int top, int width,
                          int height, const DrawAppliqueInfo& info, const ICachedSurface* surface,
                          bool mapOrder) {
  pixels.clear();
  if (!SizeFits(width, height)) return false;
  std::unique_ptr<ICachedSurface> own;
  cairo_surface_t* picture = PictureOf(info, surface, own);
  if (picture == nullptr) return false;
  const double pw = cairo_image_surface_get_width(picture);
  const double ph = cairo_image_surface_get_height(picture);
  // Tiles without extent would collapse the pattern: nothing to show.
  const double sx = info.tileSize.width / pw, sy = info.tileSize.height / ph;
  if (!Finite(sx) || !Finite(sy) || sx == 0 || sy == 0 || !Finite(info.angle) ||
      !Finite(info.origin.x) || !Finite(info.origin.y))
    return false;

  // Pattern space is the picture's pixels; tile (i, j) lies at origin + (i, j) tiles,
  // turned by the angle about the origin. The user space is the drawing's pixels.
  cairo_matrix_t tiles;
  cairo_matrix_init_translate(&tiles, info.origin.x, info.origin.y);
  cairo_matrix_rotate(&tiles, info.angle);
  cairo_matrix_scale(&tiles, sx, sy);
  if (cairo_matrix_invert(&tiles) != CAIRO_STATUS_SUCCESS) return false;

  cairo_t* cr = StartDrawing(pixels, left, top, width, height, info);
  if (cr == nullptr) return false;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_matrix(pattern, &tiles);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  return Finish(cr, pixels, mapOrder);
}

bool DrawImageForAppliqueWithRectPart(std::vector<std::uint32_t>& pixels, unsigned bufferHeight,
                                      int left, int top, int width, int height, float x, float y,
                                      float w, float h, const DrawAppliqueInfo& info,
                                      const ICachedSurface* surface, bool mapOrder) {
  pixels.clear();
  if (!SizeFits(width, height)) return false;
  std::unique_ptr<ICachedSurface> own;
  cairo_surface_t* picture = PictureOf(info, surface, own);
  if (picture == nullptr) return false;
  const double pw = cairo_image_surface_get_width(picture);
  const double ph = cairo_image_surface_get_height(picture);
  if (!(Finite(x) && Finite(y) && Finite(w) && Finite(h) && w > 0 && h > 0)) return false;

  cairo_t* cr = StartDrawing(pixels, left, top, width, height, info);
  if (cr == nullptr) return false;
  // Counted from the bottom as the picture's rows were: rows height - y - h on.
  cairo_translate(cr, x, static_cast<double>(bufferHeight) - y - h);
  cairo_scale(cr, w / pw, h / ph);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, 0, 0, pw, ph);
  cairo_fill(cr);
  return Finish(cr, pixels, mapOrder);
}

bool DrawImageForAppliqueWithRect(std::vector<std::uint32_t>& pixels, unsigned width,
                                  unsigned height, float x, float y, float w, float h,
                                  const DrawAppliqueInfo& info, const ICachedSurface* surface) {
  if (width > INT_MAX || height > INT_MAX) return false;
  return DrawImageForAppliqueWithRectPart(pixels, height, 0, 0, static_cast<int>(width),
                                          static_cast<int>(height), x, y, w, h, info, surface);
}

}  // namespace KyvSoftware::Zr4::Graphics
