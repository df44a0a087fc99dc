/*
 * Makes the Cairo surfaces that pictures are drawn from and onto, and gives access to their words.
 * The makers from a picture, a colour or encoded bytes all end in Wrap, which turns a missing or
 * failed surface into null, so callers test only the pointer. CairoSurfaceOf leads back from the
 * general interface to Cairo's surface, which stays owned by the cached object.
 */
#include "zr4/drawing/cairo/CairoSurfaces.h"

#include <climits>

#include "graphics/ImageIO.h"

namespace KyvSoftware::Zr4::Graphics {

namespace {

std::unique_ptr<ICachedSurface> Wrap(CairoSurfacePtr surface) {
  if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return std::make_unique<CachedCairoSurface>(std::move(surface));
}

}  // namespace

cairo_surface_t* CairoSurfaceOf(const ICachedSurface* surface) {
  const auto* cairo = dynamic_cast<const CachedCairoSurface*>(surface);
  return cairo != nullptr ? cairo->Get() : nullptr;
}

std::unique_ptr<ICachedSurface> MakeCachedCairoImageSurface(
    const KyvSoftware::Graphics::CColourMap32bit& picture) {
  return Wrap(KyvSoftware::Graphics::CairoSurfaceFromCM32(picture,
                                                          KyvSoftware::Graphics::kImageNotFlipped));
}

// The colour's top byte is ignored: 0x000000FF, pure red, becomes the word 0xFFFF0000. At full
// alpha the premultiplied and plain values are equal.
std::unique_ptr<ICachedSurface> MakeCachedCairoSurfaceOnColour(std::uint32_t colour) {
  CairoSurfacePtr surface = CreateImageSurface(1, 1);
  if (!surface) return nullptr;
  *data(surface.get(), 0) = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) |
                            (colour >> 16 & 0xFFu);
  // Cairo must be told of words written directly, or it may go on using what it holds about the
  // surface.
  cairo_surface_mark_dirty(surface.get());
  return Wrap(std::move(surface));
}

std::unique_ptr<ICachedSurface> MakeCachedCairoSurface(const std::uint8_t* bytes,
                                                       std::size_t count) {
  if (bytes == nullptr || count == 0 || count > UINT_MAX) return nullptr;
  KyvSoftware::Graphics::DIB_ARGB picture;
  picture.premultiplied = true;  // Cairo's own layout
  if (!KyvSoftware::Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(
          bytes, static_cast<unsigned>(count), picture))
    return nullptr;
  // The pointer is handed on without a length, so the buffer must hold width x height words.
  if (picture.pixels.size() < std::size_t{picture.width} * picture.height) return nullptr;
  return Wrap(KyvSoftware::Graphics::CairoSurfaceFromARGB(
      picture.width, picture.height, picture.pixels.data(), true,
      KyvSoftware::Graphics::kImageNotFlipped));
}

CairoSurfacePtr CreateImageSurface(unsigned width, unsigned height) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return nullptr;
  CairoSurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                 static_cast<int>(height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;  // Cairo clears new image surfaces
}

// Flushes first so that finished drawing is in memory. The stride counts bytes, hence the offset
// is added before the cast.
std::uint32_t* data(cairo_surface_t* surface, unsigned row) {
  cairo_surface_flush(surface);
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          std::size_t{row} *
                                              cairo_image_surface_get_stride(surface));
}

// Its own inverse: 0x11223344 becomes 0x11443322 and back again.
void SwapRedAndBlue(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
  }
}

}  // namespace KyvSoftware::Zr4::Graphics
