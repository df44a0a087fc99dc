#pragma once
// The payload of an applique stitch: the outline shapes of a piece of fabric or printed
// picture, what fills them and how that is placed, with a cache of prepared surfaces
// that the rendering fills.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/drawing/CachedSurface.h"
#include "zr4/emb/AppliqueImageBytes.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::Zr4 {

using CommonTypes::PointF;
using CommonTypes::SizeF;
using CommonTypes::SizeI;

enum class AppliqueType : std::int32_t {
  Fabric = 0,   // the fabric resource tiled over the outline
  Picture = 1,  // a printed picture fitted into the outline
  CutOut = 2,   // shows the fabric the renderer is given for cut-outs
  Quick = 3,    // colour and texture only
};

class AppliqueData final : public IEmbStitchSupplementary {
 public:
  struct Point_Corner {
    PointF point{0, 0};     // design stitch coordinates
    bool isCorner = false;  // false: a curve point
    friend bool operator==(const Point_Corner&, const Point_Corner&) = default;
  };

  enum class ImageType : std::uint8_t { None = 0, PNG = 1, JPEG = 2 };

  // Textures of a quick applique, 0 to 7.
  enum TextureType : std::uint8_t { kTextureDefault = 7 };

  using SurfaceCache = std::map<std::string, std::shared_ptr<const Graphics::ICachedSurface>>;

  AppliqueData() = default;
  // Copies the cache under the source's lock; the copy has a lock of its own.
  AppliqueData(const AppliqueData& other);
  AppliqueData& operator=(const AppliqueData& other);

  std::unique_ptr<IEmbStitchSupplementary> Clone() const override;
  // A fabric takes up the transform's rotation; shapes and position are mapped in floats.
  void Transform(const Maths::AffineTransform& t) override;
  // Grows the rectangle to the whole units around the shapes' curves.
  void UpdateBounds(RectI& bounds) const override;

  // Empties the surface cache and makes this a printed picture of the given bytes.
  void SetToPrintedApplique(std::vector<std::uint8_t>&& bytes, SizeI pictureSize, ImageType type);

  std::vector<std::vector<Point_Corner>> shapes;  // closed corner-and-curve lists
  AppliqueType appliqueType = AppliqueType::Quick;
  ImageType imageType = ImageType::None;
  std::uint16_t thickness = 0;
  SizeF renderingSize{0, 0};   // size of the drawn picture or fabric tile
  PointF position{0, 0};       // origin of the picture or fabric tile
  std::uint16_t rotation = 0;  // of the fabric, tenths of a degree
  std::string fabricUUID;
  libZr4::Zr4Rgb quickAppliqueColor{128, 128, 128};
  TextureType quickAppliqueTexture = kTextureDefault;
  float opacity = 1.0f;
  AppliqueImageBytes imageData;  // PNG or JPEG file bytes, shared by copies

  // Prepared surfaces by name; the rendering may reach them from another thread, so every
  // read, copy and change of the map holds the lock.
  SurfaceCache imageSurfaces;
  mutable std::mutex imageSurfacesLock;
};

// Decodes the bytes; a PNG or JPEG picture makes the applique a printed picture of its
// pixel size. False, the applique unchanged, for bytes of any other kind.
bool SetAppliqueDataToPrintedApplique(AppliqueData& applique, std::vector<std::uint8_t> bytes);
// The same with the bytes of a file; false for a file that cannot be read or is empty.
bool SetAppliqueDataToPrintedApplique(AppliqueData& applique, const std::wstring& path);

// Makes the outer shape and the holes run in opposite directions, reversing as few shapes
// as it can; the shape at keep, when given, keeps its direction. True when a shape was
// reversed. A keep naming no shape throws std::out_of_range and changes nothing.
bool CorrectAppliqueCurveDirections(AppliqueData& applique, optional<unsigned> keep = {});

}  // namespace KyvSoftware::Zr4
