/*
 * Lays bead pictures one over another on a transparent image surface held by the object, then
 * copies the result out as pixels. A bead is first made into a cached surface, which can be drawn
 * many times at different places, angles and sizes. Each drawing has a Cairo context of its own,
 * so no transform carries over to the next.
 */
#include "zr4/drawing/cairo/BeadDrawing.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"

namespace KyvSoftware::Zr4::Graphics {

namespace {

constexpr double kPi = Maths::kPiTenDigits;

}  // namespace

DrawBeads::DrawBeads(int width, int height) {
  if (width > 0 && height > 0)
    m_target = CreateImageSurface(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

std::unique_ptr<ICachedSurface> DrawBeads::CreateBeadImage(
    const std::shared_ptr<const KyvResources::CBead2D>& bead) {
  if (!bead) return nullptr;
  return MakeCachedCairoImageSurface(bead->image);
}

void DrawBeads::DrawBead(const ICachedSurface* surface, CommonTypes::PointF centre,
                         int angleDegrees, CommonTypes::SizeF size) {
  cairo_surface_t* picture = CairoSurfaceOf(surface);
  if (picture == nullptr || !m_target) return;
  const int pw = cairo_image_surface_get_width(picture);
  const int ph = cairo_image_surface_get_height(picture);
  const double w = size.width, h = size.height;
  if (pw <= 0 || ph <= 0 || !std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0 ||
      !std::isfinite(centre.x) || !std::isfinite(centre.y))
    return;
  cairo_t* cr = cairo_create(m_target.get());
  // Cairo applies the transform set last first: a picture pixel is scaled, shifted so that the
  // middle is the origin, turned, then moved to the centre. For a 10 x 10 picture at size 20 x 20,
  // pixel (5, 5) becomes (10, 10), then (0, 0), and lands on the centre at any angle.
  cairo_translate(cr, centre.x, centre.y);
  cairo_rotate(cr, angleDegrees * kPi / 180.0);
  cairo_translate(cr, -w / 2, -h / 2);
  cairo_scale(cr, w / pw, h / ph);
  cairo_set_source_surface(cr, picture, 0, 0);
  // The edge pixels reach the rectangle's edge rather than fading out beside it.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, 0, 0, pw, ph);
  cairo_fill(cr);
  cairo_destroy(cr);
}

std::tuple<bool, int, int> DrawBeads::FinishDrawImage(std::vector<std::uint32_t>& pixels) {
  if (!m_target) return {false, 0, 0};
  const int width = cairo_image_surface_get_width(m_target.get());
  const int height = cairo_image_surface_get_height(m_target.get());
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source = data(m_target.get(), static_cast<unsigned>(row));
    std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    std::copy(source, source + width, out);
    // Exchanged in the copy, so the target keeps Cairo's order and can take further beads
    // afterwards.
    SwapRedAndBlue(out, static_cast<std::size_t>(width));
  }
  return {true, width, height};
}

}  // namespace KyvSoftware::Zr4::Graphics
