#pragma once
// Bead decorations described by ".kyvres" items of type bead: names, tags, sizes with their
// geometry files, and per size a top-down and a perspective picture tinted to a colour.
// Lives beside the picture decoder and the tinting it needs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/Optional.h"
#include "fundamentals/ResourceItem.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::KyvResources {

// A tinted bead picture ready for drawing; the renderer scales the rendering size.
class CBead2D {
 public:
  float renderingSizeX = 1.0f;
  float renderingSizeY = 1.0f;
  std::int32_t imgCentreX = 0;  // pixels
  std::int32_t imgCentreY = 0;
  // Premultiplied; red in bits 0-7, blue in 16-23, alpha in 24-31.
  Graphics::CColourMap32bit image;
};

// Colours (default colour and the rgb arguments) hold red in bits 0-7, green 8-15 and blue
// 16-23; bits 24-31 are not used.
class IBeadInfo {
 public:
  virtual ~IBeadInfo();

  // Bead descriptions keep no language: throws std::logic_error.
  virtual std::string GetLanguageCode() const;
  virtual std::string GetDisplayName() const = 0;
  virtual std::string GetTooltip() const = 0;
  virtual std::string GetBeadType() const = 0;
  virtual int GetDisplayOrder() const = 0;
  // The tags of the description's language, or the English ones.
  virtual std::vector<std::string> GetTags(bool localised) const = 0;
  virtual std::string GetUUID() const = 0;
  virtual std::string GetSurfaceImage() const = 0;
  // In the order the geometries are listed, duplicates kept (not sorted).
  virtual std::vector<std::uint32_t> GetSortedAvailableSizes() const = 0;
  virtual std::uint32_t GetDefaultRGB() const = 0;
  virtual int GetDefaultSize() const = 0;
  virtual float GetBlendMultiplyOverlay() const = 0;
  virtual float GetBlendSolid() const = 0;
  // The geometry file name as written, for that exact size.
  virtual optional<std::string> GetPathOfGeomFileForSize(unsigned int size) const = 0;
  // The top-down picture of that exact size tinted to rgb, read afresh; null when the size
  // has no pictures or the picture cannot be read.
  virtual std::unique_ptr<CBead2D> GetColorizedBead2dImage_ABGR(unsigned int size,
                                                                unsigned int rgb) const = 0;
  // The top-down or the perspective picture, likewise.
  virtual std::unique_ptr<Graphics::CColourMap32bit> GetColorizedThumbnail_ABGR(
      unsigned int size, unsigned int rgb, bool topDown) const = 0;
  virtual std::unique_ptr<CBead2D> GetColorizedBead2dImage(unsigned int size,
                                                           unsigned int rgb) const;
  virtual std::unique_ptr<Graphics::CColourMap32bit> GetColorizedThumbnail(unsigned int size,
                                                                           unsigned int rgb,
                                                                           bool topDown) const;
  // The stone and pearl size label of hot-fix round beads; empty for other beads and sizes.
  virtual std::string GetSizeExtString(int size) const = 0;
};

// Reads a bead description in the language. Throws IItem::NotFoundException for a missing
// "beadType", "UUID", "defaultSize", "displayOrder" or material parameter (or no description),
// std::out_of_range for a missing "defaultRGB", and std::invalid_argument for a size or order
// that is no number. A 2-D picture entry that cannot be read is left out.
std::unique_ptr<IBeadInfo> ExtractBeadInfo(const IItem& item, const std::string& languageCode);

}  // namespace KyvSoftware::KyvResources
