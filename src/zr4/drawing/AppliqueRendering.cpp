/*
 * Draws appliques by turning their outlines into Bezier curves, mapping these to pixels and having
 * them filled with a tiled or a fitted picture. MakeImage is the common path: it chooses the
 * picture, hands over to Tiled or Printed by applique type and then applies the opacity. Callers
 * get either the whole image in map order, or one clipped to the renderer and kept in Cairo's
 * order, which LayAppliqueImage then writes row by row. Decoded pictures sit in a cache inside the
 * applique, guarded by its lock; filling it ahead of drawing lets Tiled reuse them. The row range
 * and the hit test work from the outline alone.
 */
#include "zr4/drawing/AppliqueRendering.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/FabricTextures.h"
#include "maths/Angles.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/drawing/cairo/AppliqueDrawing.h"

namespace KyvSoftware::Zr4 {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;
using Curves = std::vector<std::vector<PointF>>;

constexpr double kPi = Maths::kPiTenDigits;
constexpr float kCurveTension = 0.6f;
// Start value for an extent. If no point is added, the minimum stays above the maximum, which is
// how an empty outline is recognised.
constexpr float kNoBound = 1.7014117e38f;
constexpr std::uint32_t kLastFabric = 7;

// Toward zero, saturating at the int range; NaN gives INT_MIN.
std::int32_t TruncSaturated(double v) {
  // Written as a negated comparison because comparisons with NaN are false; "v < INT_MIN" would
  // let NaN through to the cast, which is undefined for it.
  if (!(v >= static_cast<double>(INT_MIN))) return INT_MIN;
  if (v > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<std::int32_t>(v);
}

bool IsDrawableImage(AppliqueData::ImageType type) {
  return type == AppliqueData::ImageType::PNG || type == AppliqueData::ImageType::JPEG;
}

// Takes the curves by value, so it works in place on its own copy and the caller's design
// coordinates stay as they were.
Curves ToPixels(Curves curves, const BitmapFromDesignTransform& t) {
  for (auto& curve : curves)
    for (PointF& p : curve) p = {p.x * t.sx + t.ox, p.y * t.sy + t.oy};
  return curves;
}

struct Extent {
  float minX = kNoBound, minY = kNoBound, maxX = -kNoBound, maxY = -kNoBound;
};

// Control points count as well as curve points. A Bezier curve lies within the hull of its control
// points, so the extent may be larger than the curve but not smaller.
Extent ExtentOf(const Curves& curves) {
  Extent e;
  for (const auto& curve : curves) {
    for (const PointF& p : curve) {
      // The running value comes first on purpose: std::min and std::max return their first
      // argument when the comparison fails, so a NaN coordinate leaves the extent unchanged.
      e.minX = std::min(e.minX, p.x);
      e.minY = std::min(e.minY, p.y);
      e.maxX = std::max(e.maxX, p.x);
      e.maxY = std::max(e.maxY, p.y);
    }
  }
  return e;
}

// The part of rect inside clip (when one is given); empty parts keep an extent of 0.
LTRB Visible(const LTRB& rect, const LTRB* clip) {
  if (clip == nullptr) return rect;
  LTRB v{std::max(rect.left, clip->left), std::max(rect.top, clip->top),
         std::min(rect.right, clip->right), std::min(rect.bottom, clip->bottom)};
  // A rect from 50 to 80 against a clip from 0 to 40 gives left 50 and right 40; right is raised
  // to 50, so the width is 0 and not -10.
  if (v.right < v.left) v.right = v.left;
  if (v.bottom < v.top) v.bottom = v.top;
  return v;
}

// Saturated edges can lie almost 2^32 apart, which a 32-bit difference could not hold.
std::int64_t Extent64(std::int32_t from, std::int32_t to) { return std::int64_t{to} - from; }

int ToInt(std::int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// What fills an applique: its encoded bytes, or the picture they decode to.
struct Picture {
  // Both pointers are borrowed; what they point to has to outlive the drawing call.
  const std::vector<std::uint8_t>* bytes = nullptr;
  const Graphics::ICachedSurface* decoded = nullptr;

  void Describe(Graphics::DrawAppliqueInfo& info) const {
    info.decoded = decoded;
    if (bytes == nullptr) return;
    info.bytes = bytes->data();
    info.byteCount = static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), UINT32_MAX));
  }
};

// The fillings, limited to the pixels of clip when one is given: the same pixels come out
// there, and no buffer larger than what is shown gets made.
void Tiled(const AppliqueData& applique, const BitmapFromDesignTransform& t, const Picture& picture,
           AppliqueData::ImageType type, std::vector<std::uint32_t>& pixels, LTRB& rect,
           optional<unsigned> colour, const LTRB* clip, bool mapOrder) {
  Graphics::DrawAppliqueInfo info;
  info.curves = ToPixels(BeziersFromCardinal(applique), t);
  // Returns with pixels and rect untouched, which MakeImage still reports as success.
  if (!IsDrawableImage(type)) return;
  const Extent e = ExtentOf(info.curves);
  // The margin is added before truncation so the outline stays inside on both sides of zero: 10.5
  // to 20.2 becomes 9 to 21, and a left edge of -0.5 becomes -1.
  rect = Visible({TruncSaturated(e.minX - 1.01), TruncSaturated(e.minY - 1.01),
                  TruncSaturated(e.maxX + 1.01), TruncSaturated(e.maxY + 1.01)},
                 clip);

  info.imageType = static_cast<int>(type);
  info.tiled = true;
  picture.Describe(info);
  // Tile size and origin go through the same transform as the curves, so the pattern stays fixed
  // to the design at any zoom.
  info.tileSize = {applique.renderingSize.width * t.sx, applique.renderingSize.height * t.sy};
  info.origin = {t.ox + applique.position.x * t.sx, t.oy + applique.position.y * t.sy};
  // The rotation is in tenths of a degree: 450 is 45 degrees, about 0.785 radians.
  info.angle = static_cast<float>(applique.rotation / 10.0 * kPi / 180.0);
  info.colour = colour;

  const int width = ToInt(Extent64(rect.left, rect.right));
  const int height = ToInt(Extent64(rect.top, rect.bottom));
  {
    std::lock_guard guard(applique.imageSurfacesLock);
    const auto cached = applique.imageSurfaces.find(kCachedAppliqueImage);
    if (cached != applique.imageSurfaces.end() && cached->second) {
      // Drawn under the lock: the surface is shared with every copy of the applique.
      Graphics::DrawImageForApplique(pixels, rect.left, rect.top, width, height, info,
                                     cached->second.get(), mapOrder);
      return;
    }
  }
  // Reached when the cache holds no surface, with the lock already released; the picture described
  // in info is used instead.
  Graphics::DrawImageForApplique(pixels, rect.left, rect.top, width, height, info, nullptr, mapOrder);
}

void Printed(const AppliqueData& applique, const BitmapFromDesignTransform& t, const Picture& picture,
             std::vector<std::uint32_t>& pixels, LTRB& rect, optional<unsigned> colour,
             const LTRB* clip, bool mapOrder) {
  Graphics::DrawAppliqueInfo info;
  info.curves = ToPixels(BeziersFromCardinal(applique), t);
  const Extent e = ExtentOf(info.curves);
  const double extentX = double{e.maxX} - e.minX, extentY = double{e.maxY} - e.minY;
  // The negated test also rejects NaN. An outline without points has a negative extent and ends
  // here too.
  if (!(extentX >= 1e-16 && extentY >= 1e-16)) return;
  const double renderX = applique.renderingSize.width, renderY = applique.renderingSize.height;
  // A rendering size without extent has no scale to fit it by.
  if (!(std::isfinite(renderX) && std::isfinite(renderY) && renderX != 0 && renderY != 0)) return;
  // The smaller ratio makes the picture fit in both directions: an outline of 200 x 100 and a
  // rendering size of 50 x 50 give min(4, 2) = 2, a picture of 100 x 100.
  const double g = std::min(extentX / renderX, extentY / renderY);
  // A negative rendering width or height makes the smaller ratio negative, and nothing is drawn.
  if (!(g >= 0) || !std::isfinite(g)) return;

  const LTRB whole{TruncSaturated(e.minX - 1.0), TruncSaturated(e.minY - 1.0),
                   TruncSaturated(e.maxX + 1.0), TruncSaturated(e.maxY + 1.0)};
  const double W = static_cast<double>(Extent64(whole.left, whole.right));
  const double H = static_cast<double>(Extent64(whole.top, whole.bottom));
  // From here on the curves are relative to the corner of whole, like the offsets of the shown
  // part passed below.
  for (auto& curve : info.curves)
    for (PointF& p : curve)
      p = {static_cast<float>(p.x - static_cast<double>(whole.left)),
           static_cast<float>(p.y - static_cast<double>(whole.top))};
  const AppliqueData::ImageType type = applique.imageType;
  if (!IsDrawableImage(type)) return;
  info.imageType = static_cast<int>(type);
  picture.Describe(info);
  info.colour = colour;

  // Clipping selects which pixels are made. Scale and centring still come from whole, so the
  // picture does not shift when part of it is off the renderer.
  const LTRB shown = Visible(whole, clip);
  const double w = renderX * g, h = renderY * g;
  // The halved differences centre the picture: with whole 202 wide and the picture 100 wide it
  // starts at 51. The cache is not consulted here, so null is passed for the surface.
  Graphics::DrawImageForAppliqueWithRectPart(
      pixels, static_cast<unsigned>(std::min(H, double{UINT_MAX})),
      ToInt(Extent64(whole.left, shown.left)), ToInt(Extent64(whole.top, shown.top)),
      ToInt(Extent64(shown.left, shown.right)), ToInt(Extent64(shown.top, shown.bottom)),
      static_cast<float>((W - w) / 2), static_cast<float>((H - h) / 2), static_cast<float>(w),
      static_cast<float>(h), info, nullptr, mapOrder);
  // Set last, so the early returns above leave the caller's rect alone.
  rect = shown;
}

// Without mapOrder the pixels keep Cairo's order: red and blue exchanged against the map's.
bool MakeImage(const AppliqueData& applique, const BitmapFromDesignTransform& t,
               std::vector<std::uint32_t>& pixels, LTRB& rect, const Drawing::CutOutFill& fill,
               optional<unsigned> colour, const LTRB* clip, bool mapOrder) {
  // Cut-outs change the rendering size and empty the surface cache below, which must not reach the
  // caller's applique.
  AppliqueData copy = applique;
  // Declared outside the branch because picture keeps a pointer to it until the drawing is done.
  std::vector<std::uint8_t> texture;
  Picture picture;
  AppliqueData::ImageType type = copy.imageType;
  if (copy.appliqueType == AppliqueType::CutOut) {
    // This size is in design units and is scaled later: at sx = 0.5 a tile is 64 pixels wide.
    copy.renderingSize = {128, 128};
    // The range is checked before the value is cast to FabricTypes.
    if (fill.fabric > kLastFabric) return false;
    KyvSoftware::Graphics::CColourMap32bit fabric;
    KyvSoftware::Graphics::MakeTexture(fabric, fill.colour,
                                       static_cast<KyvSoftware::Graphics::FabricTypes>(fill.fabric));
    // The fabric is encoded as PNG in memory so that it can take the same path as an applique's
    // own picture bytes.
    Archivers::MemoryStreamRW<> png;
    if (!KyvSoftware::Graphics::SaveAsPng(fabric, png, {})) return false;
    texture = std::move(png.Bytes());
    picture.bytes = &texture;
    type = AppliqueData::ImageType::PNG;
    // A picture decoded for the applique is not this fabric.
    std::lock_guard guard(copy.imageSurfacesLock);
    copy.imageSurfaces.clear();
  } else if (copy.imageData.Decoded() != nullptr) {
    // Promised bytes need not be made to be drawn; the copy keeps the picture alive.
    picture.decoded = copy.imageData.Decoded().get();
  } else {
    if (!copy.imageData || copy.imageData->empty()) return false;
    picture.bytes = copy.imageData.get();
  }

  switch (copy.appliqueType) {
    case AppliqueType::Fabric:
    case AppliqueType::CutOut:
    case AppliqueType::Quick:
      Tiled(copy, t, picture, type, pixels, rect, colour, clip, mapOrder);
      break;
    case AppliqueType::Picture:
      Printed(copy, t, picture, pixels, rect, colour, clip, mapOrder);
      break;
    // An applique type without a filling reports failure, and no pixels are made.
    default:
      return false;
  }

  if (copy.opacity < 1.0f) {
    // A negative opacity shows nothing rather than bytes out of range.
    const float opacity = std::max(copy.opacity, 0.0f);
    for (std::uint32_t& p : pixels) {
      std::uint32_t out = 0;
      // All four bytes are scaled, alpha included, as premultiplied pixels need. At opacity 0.5
      // the pixel 0xFF804020 becomes 0x7F402010; 127.5 is cut to 127.
      for (int k = 0; k < 4; ++k) {
        const float channel = static_cast<float>(p >> (8 * k) & 0xFFu) * opacity;
        out |= static_cast<std::uint32_t>(channel) << (8 * k);
      }
      p = out;
    }
  }
  return true;
}

}  // namespace

// The curves stay in design units and in the order of the shapes; callers map them with ToPixels.
Curves BeziersFromCardinal(const AppliqueData& applique) {
  Curves curves;
  curves.reserve(applique.shapes.size());
  for (const auto& shape : applique.shapes) {
    curves.push_back(Maths::KyvCurveToPolyCubicBezier(
        [&shape](unsigned i) { return shape[i].point; },
        [&shape](unsigned i) { return shape[i].isCorner; }, static_cast<unsigned>(shape.size()),
        kCurveTension));
  }
  return curves;
}

bool MakeImageOfAppliqueDrawing(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                                std::vector<std::uint32_t>& pixels, LTRB& rect,
                                const Drawing::CutOutFill& fill, optional<unsigned> colour) {
  // Without a clip the image covers the whole outline, so its size grows with the scale of the
  // transform.
  return MakeImage(applique, t, pixels, rect, fill, colour, nullptr, true);
}

void RenderTex_Tiled(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                     const std::vector<std::uint8_t>& bytes, AppliqueData::ImageType type,
                     std::vector<std::uint32_t>& pixels, LTRB& rect, optional<unsigned> colour) {
  Tiled(applique, t, Picture{&bytes, nullptr}, type, pixels, rect, colour, nullptr, true);
}

void RenderTex_Printed(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                       const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t>& pixels,
                       LTRB& rect, optional<unsigned> colour) {
  Printed(applique, t, Picture{&bytes, nullptr}, pixels, rect, colour, nullptr, true);
}

AppliqueImage MakeAppliqueImage(int width, int height, const AppliqueData& applique,
                                const BitmapFromDesignTransform& t, const Drawing::CutOutFill& fill,
                                optional<unsigned> colour) {
  // Only the renderer's size is needed here, not the renderer itself, so the image can be made
  // before anything is painted.
  AppliqueImage image;
  const LTRB shown{0, 0, width, height};
  // Laid over the renderer's rows as Cairo drew it: no pass of its own to reorder it.
  image.made = MakeImage(applique, t, image.pixels, image.rect, fill, colour, &shown, false);
  // Has to agree with the false passed as mapOrder above; if one changes without the other, red
  // and blue trade places on screen.
  image.redBlueExchanged = true;
  return image;
}

void LayAppliqueImage(Drawing::DibPmaRenderer& renderer, const AppliqueImage& image) {
  if (!image.made) return;
  const LTRB& rect = image.rect;
  const std::int64_t width = Extent64(rect.left, rect.right);
  const std::int64_t height = Extent64(rect.top, rect.bottom);
  // An image can be made and still have no pixels, for instance with an image type that cannot be
  // drawn. The size test keeps the row loop from reading past the buffer, and the product is
  // formed in 64 bits.
  if (image.pixels.empty() || width <= 0 || height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(width * height))
    return;
  // Rows are packed without padding: at width 40, row 3 starts at pixel 120 and goes to y = top +
  // 3.
  for (std::int64_t i = 0; i < height; ++i)
    renderer.SetPixelRow255_PMA(rect.left, static_cast<int>(width),
                                image.pixels.data() + static_cast<std::size_t>(i * width),
                                static_cast<int>(rect.top + i), image.redBlueExchanged);
}

void RenderTex(Drawing::DibPmaRenderer& renderer, const AppliqueData& applique,
               const BitmapFromDesignTransform& t, const Drawing::CutOutFill& fill,
               optional<unsigned> colour) {
  LayAppliqueImage(renderer, MakeAppliqueImage(renderer.width, renderer.height, applique, t, fill, colour));
}

bool AppliqueRows(const AppliqueData& applique, const BitmapFromDesignTransform& t, double& first,
                  double& last) {
  // Both fillings cover the outline's pixel extent and a pixel and a bit more about it.
  const Extent e = ExtentOf(ToPixels(BeziersFromCardinal(applique), t));
  // An outline without points passes the finite tests, as its start values are finite, and is
  // caught by the last comparison. The outputs are written only on success.
  if (!std::isfinite(e.minY) || !std::isfinite(e.maxY) || !(e.minY <= e.maxY)) return false;
  // Three rows are more than the fillings add: a minY of 10.4 gives 7, while a tiled picture
  // begins at row 9. At the other end 20.2 gives 24 against 21.
  first = std::floor(static_cast<double>(e.minY)) - 3.0;
  last = std::ceil(static_cast<double>(e.maxY)) + 3.0;
  return true;
}

// Works in whole design units: outline points and test points are rounded the same way before they
// are compared.
bool HitTestApplique(const AppliqueData& applique, float x, float y, float tolerance) {
  std::vector<std::vector<PointI>> polygons;
  for (const auto& shape : applique.shapes) {
    std::vector<PointI> points;
    std::vector<int> corners;
    points.reserve(shape.size());
    corners.reserve(shape.size());
    for (const auto& p : shape) {
      points.push_back({Maths::RoundHalfAwayFromZero(p.point.x),
                        Maths::RoundHalfAwayFromZero(p.point.y)});
      corners.push_back(p.isCorner ? 1 : 0);
    }
    std::vector<PointI> flat = Maths::FlattenCurve(points.data(), corners.data(),
                                                   static_cast<int>(points.size()), -1.0f);
    // Fewer than three points enclose no area, so such a shape cannot be hit.
    if (flat.size() >= 3) polygons.push_back(std::move(flat));
  }
  if (polygons.empty()) return false;
  // The rings point into the polygons' own buffers, so they are collected once polygons is
  // complete and will not grow again.
  std::vector<std::pair<const PointI*, unsigned>> rings;
  for (const auto& polygon : polygons)
    rings.emplace_back(polygon.data(), static_cast<unsigned>(polygon.size()));
  // A tolerance of 10 tests offsets of -10, -5, 0, 5 and 10 on each axis, so the corners of the
  // square are reached, not just a circle around the point.
  static constexpr float kSteps[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
  for (const float dx : kSteps) {
    for (const float dy : kSteps) {
      const PointI p{Maths::RoundHalfAwayFromZero(x + dx * tolerance),
                     Maths::RoundHalfAwayFromZero(y + dy * tolerance)};
      // The rings are tested together: an inner ring wound against the outer one is a hole, and
      // one wound the same way stays filled.
      if (Maths::PointInPolygons_Winding(rings, p)) return true;
    }
  }
  return false;
}

namespace Graphics {

void SetupImageSurfacesInAppliqueDatas(IEmbSubDesign& design) {
  design.MutateStitches([](CEmbStitch& stitch, unsigned, unsigned) {
    if (stitch.type != EmbStitchType::Applique) return MutateDidChange::No;
    const auto* applique = dynamic_cast<const AppliqueData*>(stitch.payload.get());
    if (applique == nullptr) return MutateDidChange::No;
    // The payload is seen as const here, so the cache is filled in a clone that then takes its
    // place in the stitch.
    std::unique_ptr<IEmbStitchSupplementary> clone = applique->Clone();
    auto& prepared = static_cast<AppliqueData&>(*clone);
    {
      std::lock_guard guard(prepared.imageSurfacesLock);
      // Indexing creates an empty entry when there is none, and it stays empty if decoding fails.
      // Tiled therefore tests the pointer as well as the key. An entry already filled is kept, so
      // a second run does not decode again.
      auto& entry = prepared.imageSurfaces[kCachedAppliqueImage];
      if (!entry && prepared.imageData.Decoded() != nullptr) {
        // The picture came with its bytes: drawing it needs them not.
        entry = prepared.imageData.Decoded();
      } else if (!entry && prepared.imageData && !prepared.imageData->empty()) {
        std::shared_ptr<const ICachedSurface> decoded =
            MakeCachedCairoSurface(prepared.imageData->data(), prepared.imageData->size());
        if (decoded) entry = std::move(decoded);
      }
    }
    // The clone is handed over after the block above has released its lock. The stitch is reported
    // as changed even if no picture could be decoded, since its payload is a new object.
    stitch.payload = std::move(clone);
    return MutateDidChange::Yes;
  });
}

}  // namespace Graphics

}  // namespace KyvSoftware::Zr4
