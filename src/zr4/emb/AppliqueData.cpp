/*
 * Copies, moves and measures an applique, gives it a printed picture and sets the directions of
 * its outlines. A picture from a path is read whole and passed to the overload for bytes, which
 * decodes it to learn format and size before SetToPrintedApplique stores it. Copies share the
 * encoded bytes through a shared pointer, while the list of surfaces is copied under
 * imageSurfacesLock, the one member guarded by a lock here.
 */
#include "zr4/emb/AppliqueData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "fundamentals/FileAccess.h"
#include "graphics/ImageIO.h"
#include "maths/BezierBounds.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Zr4 {

namespace {

// Outline curves are smoothed with the tension the applique record uses.
constexpr float kOutlineTension = 0.6f;

// Whole units outward, saturating at the int range; NaN gives INT_MIN as a cast would.
int ToIntSaturated(double v) {
  // Written as a negated comparison because comparisons with NaN are false, which sends NaN down
  // this branch. Casting a value outside the int range would be undefined.
  if (!(v >= static_cast<double>(INT_MIN))) return INT_MIN;
  if (v > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

int Sign(float v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

AppliqueData::AppliqueData(const AppliqueData& other)
    : IEmbStitchSupplementary(other),
      shapes(other.shapes),
      appliqueType(other.appliqueType),
      imageType(other.imageType),
      thickness(other.thickness),
      renderingSize(other.renderingSize),
      position(other.position),
      rotation(other.rotation),
      fabricUUID(other.fabricUUID),
      quickAppliqueColor(other.quickAppliqueColor),
      quickAppliqueTexture(other.quickAppliqueTexture),
      opacity(other.opacity),
      imageData(other.imageData) {
  // The mutex itself is not copied; each object has its own. The members above are read before the
  // lock is taken, so it covers the surfaces alone.
  std::lock_guard<std::mutex> lock(other.imageSurfacesLock);
  imageSurfaces = other.imageSurfaces;
}

AppliqueData& AppliqueData::operator=(const AppliqueData& other) {
  // Needed for more than speed: the scoped lock below would otherwise take the same mutex twice. A
  // member added to the class has to be listed here and in the copy constructor.
  if (this == &other) return *this;
  shapes = other.shapes;
  appliqueType = other.appliqueType;
  imageType = other.imageType;
  thickness = other.thickness;
  renderingSize = other.renderingSize;
  position = other.position;
  rotation = other.rotation;
  fabricUUID = other.fabricUUID;
  quickAppliqueColor = other.quickAppliqueColor;
  quickAppliqueTexture = other.quickAppliqueTexture;
  opacity = other.opacity;
  imageData = other.imageData;
  // Takes both locks without deadlock, even when another thread assigns the same two objects the
  // other way round.
  std::scoped_lock lock(imageSurfacesLock, other.imageSurfacesLock);
  imageSurfaces = other.imageSurfaces;
  return *this;
}

std::unique_ptr<IEmbStitchSupplementary> AppliqueData::Clone() const {
  return std::make_unique<AppliqueData>(*this);
}

void AppliqueData::Transform(const Maths::AffineTransform& t) {
  if (appliqueType == AppliqueType::Fabric) {
    // Rotation is stored in tenths of a degree. With 300 stored, a turn of -45 degrees gives 30 -
    // 45 = -15, then 345, stored as 3450. Appliques of another type keep their rotation.
    double angle = Maths::RotationInDegrees(t) + rotation / 10.0;
    if (angle < 0) angle += 360.0;
    // Kept in 16 bits; angles are only ever used through sine and cosine.
    rotation = static_cast<std::uint16_t>(Maths::RoundHalfAwayFromZero(angle * 10.0));
  }
  for (auto& shape : shapes) {
    for (auto& p : shape) p.point = Maths::TransformPoint(t, p.point);
  }
  position = Maths::TransformPoint(t, position);
}

void AppliqueData::UpdateBounds(RectI& bounds) const {
  for (const auto& shape : shapes) {
    const std::vector<PointF> bezier =
        Maths::KyvCurveToPolyCubicBezier([&shape](unsigned i) { return shape[i].point; },
                                         [&shape](unsigned i) { return shape[i].isCorner; },
                                         static_cast<unsigned>(shape.size()), kOutlineTension);
    // A shape of fewer than two points has no curve; its empty bounds would otherwise
    // pull the rectangle out to the origin.
    if (bezier.empty()) continue;
    const CommonTypes::RectF box =
        Maths::BoundsOfPolyCubicBezier(bezier.data(), static_cast<unsigned>(bezier.size()));
    const int x0 = ToIntSaturated(std::floor(static_cast<double>(box.x)));
    const int y0 = ToIntSaturated(std::floor(static_cast<double>(box.y)));
    const int x1 = ToIntSaturated(std::ceil(static_cast<double>(box.x) + box.width));
    const int y1 = ToIntSaturated(std::ceil(static_cast<double>(box.y) + box.height));
    bounds.left = std::min({bounds.left, x0, x1});
    bounds.top = std::min({bounds.top, y0, y1});
    bounds.right = std::max({bounds.right, x0, x1});
    bounds.bottom = std::max({bounds.bottom, y0, y1});
  }
}

// Shapes, position, rotation, thickness and the fabric fields keep their values. The surfaces go
// first, since they belong to the previous picture.
void AppliqueData::SetToPrintedApplique(std::vector<std::uint8_t>&& bytes, SizeI pictureSize,
                                        ImageType type) {
  {
    std::lock_guard<std::mutex> lock(imageSurfacesLock);
    imageSurfaces.clear();
  }
  appliqueType = AppliqueType::Picture;
  imageType = type;
  opacity = 1.0f;
  imageData = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  renderingSize =
      SizeF{static_cast<float>(pictureSize.width), static_cast<float>(pictureSize.height)};
}

bool SetAppliqueDataToPrintedApplique(AppliqueData& applique, std::vector<std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > UINT_MAX) return false;
  KyvSoftware::Graphics::DIB_ARGB picture;
  // Decoded only to check the bytes and learn format and size; the encoded bytes are what is kept.
  // Each failure returns before the applique is touched.
  if (!KyvSoftware::Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(
          bytes.data(), static_cast<unsigned>(bytes.size()), picture)) {
    return false;
  }
  AppliqueData::ImageType type;
  switch (picture.fileFormat) {
    case KyvSoftware::Graphics::kImageFilePNG:
      type = AppliqueData::ImageType::PNG;
      break;
    case KyvSoftware::Graphics::kImageFileJPEG:
      type = AppliqueData::ImageType::JPEG;
      break;
    default:
      return false;
  }
  const SizeI size{static_cast<std::int32_t>(picture.width),
                   static_cast<std::int32_t>(picture.height)};
  applique.SetToPrintedApplique(std::move(bytes), size, type);
  return true;
}

bool SetAppliqueDataToPrintedApplique(AppliqueData& applique, const std::wstring& path) {
  std::FILE* file = wfopen(path.c_str(), L"rb");
  if (!file) return false;
  constexpr std::size_t kBlock = 1048576;
  std::vector<std::uint8_t> bytes;
  bool failed = false;
  for (;;) {
    // The buffer grows by a block and is cut back to what arrived. A short read means the end or
    // an error; a file of exactly 1048576 bytes takes a second round that reads nothing.
    const std::size_t before = bytes.size();
    bytes.resize(before + kBlock);
    const std::size_t got = std::fread(bytes.data() + before, 1, kBlock, file);
    bytes.resize(before + got);
    if (got < kBlock) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  std::fclose(file);
  // A read error part way would hand on a cut picture.
  if (failed || bytes.empty()) return false;
  return SetAppliqueDataToPrintedApplique(applique, std::move(bytes));
}

// Makes the other shapes run against a reference shape, judging direction by the sign of the area.
// A keep index names a shape that must not be reversed; it is checked only when there are at least
// two shapes, and before anything changes.
bool CorrectAppliqueCurveDirections(AppliqueData& applique, optional<unsigned> keep) {
  auto& shapes = applique.shapes;
  const std::size_t n = shapes.size();
  if (n < 2) return false;
  if (keep && *keep >= n) {
    throw std::out_of_range("CorrectAppliqueCurveDirections: no shape " + std::to_string(*keep) +
                            " among " + std::to_string(n));
  }

  std::vector<float> areas(n);
  std::vector<CommonTypes::PointI> points;
  std::vector<int> corners;
  for (std::size_t s = 0; s < n; ++s) {
    points.clear();
    corners.clear();
    for (const auto& p : shapes[s]) {
      points.push_back(
          {Maths::RoundHalfAwayFromZero(p.point.x), Maths::RoundHalfAwayFromZero(p.point.y)});
      corners.push_back(p.isCorner ? 1 : 0);
    }
    // Areas come from rounded, flattened copies, so the stored points keep their fractions.
    const std::vector<CommonTypes::PointI> flat =
        Maths::FlattenCurve(points.data(), corners.data(), static_cast<int>(points.size()), -1.0f);
    areas[s] = Maths::AreaOfPolygon(flat.data(), static_cast<unsigned>(flat.size()), false);
  }

  std::size_t reference = 0;
  // Of two shapes the first is the reference whatever its area; of more, the largest, and the
  // earlier one on a tie.
  if (n > 2) {
    for (std::size_t s = 1; s < n; ++s) {
      if (std::fabs(areas[s]) > std::fabs(areas[reference])) reference = s;
    }
  }

  std::vector<bool> reverse(n, false);
  std::size_t marked = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (s != reference && Sign(areas[s]) == Sign(areas[reference])) {
      reverse[s] = true;
      ++marked;
    }
  }
  // Reverse the fewest: when most agree with the reference, the reference is the odd one.
  if (marked > n / 2) reverse.flip();
  // Flipping all marks keeps the shapes' directions relative to each other. Areas 100, 20, 10 mark
  // the last two; 2 > 3 / 2, so only the first is reversed. If keep is 0, the marks flip back and
  // the last two are reversed instead.
  if (keep && reverse[*keep]) reverse.flip();

  bool changed = false;
  for (std::size_t s = 0; s < n; ++s) {
    if (reverse[s]) {
      // Each point takes its corner flag along.
      std::reverse(shapes[s].begin(), shapes[s].end());
      changed = true;
    }
  }
  return changed;
}

}  // namespace KyvSoftware::Zr4
