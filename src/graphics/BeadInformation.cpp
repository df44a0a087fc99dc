/*
 * Turns one resource item into an in-memory bead description and produces its tinted pictures on
 * request. The constructor copies names, tags, sizes, file paths and blend factors out of the
 * item, so the later getters only read members. Pictures are not kept: a request looks up the size
 * in a table of paths, decodes the file, tints it with the stored blend factors and hands the
 * result to the caller. Geometry files and 2-D pictures sit in separate tables filled from
 * separate parts of the description, so a size found in one may be absent from the other.
 */
#include "graphics/BeadInformation.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "fundamentals/JsonReader.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageEnhance.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::KyvResources {

using Graphics::CColourMap32bit;
using Json::ItemKey;

namespace {

// What the description gives for one size: where its two pictures lie and how the top-down one is
// to be placed. No pixels are held here.
struct AvailableBeads2d {
  std::string topdownImage;
  std::string perspectiveImage;
  float renderingSizeX = 0;
  float renderingSizeY = 0;
  std::int32_t imgCentreX = 0;
  std::int32_t imgCentreY = 0;
};

// Every ";" ends a tag; empty pieces are dropped, nothing is trimmed.
std::vector<std::string> SplitTags(const std::string& text) {
  // "hot-fix;;round;" gives "hot-fix" and "round". A blank after a separator stays part of the
  // tag, so "hot-fix; round" gives " round", which an exact comparison with "round" does not
  // match.
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) tags.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

// Red in the least significant byte: the text RRGGBB with its first and third bytes swapped.
std::uint32_t SwapFirstAndThirdBytes(std::uint32_t v) {
  // FF8000 reads as 0xFF8000 and becomes 0x0080FF: red FF lands in bits 0-7, green 80 stays, blue
  // 00 goes to bits 16-23. Bits 24-31 pass through unchanged, and a second application restores
  // the input.
  return (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | (v >> 16 & 0xFFu);
}

// Filled completely by its constructor and not changed afterwards. The strings and lists it
// returns are copies, so callers may alter them freely.
class CBeadInfo : public IBeadInfo {
 public:
  CBeadInfo(const IItem& item, const std::string& languageCode);

  std::string GetDisplayName() const override { return m_displayName; }
  std::string GetTooltip() const override { return m_tooltip; }
  std::string GetBeadType() const override { return m_beadType; }
  int GetDisplayOrder() const override { return m_displayOrder; }
  std::vector<std::string> GetTags(bool localised) const override {
    return localised ? m_tags : m_englishTags;
  }
  std::string GetUUID() const override { return m_uuid; }
  std::string GetSurfaceImage() const override { return m_surfaceImage; }
  std::vector<std::uint32_t> GetSortedAvailableSizes() const override { return m_availableSizes; }
  std::uint32_t GetDefaultRGB() const override { return m_defaultRGB; }
  int GetDefaultSize() const override { return m_defaultSize; }
  float GetBlendMultiplyOverlay() const override { return m_blendMultiplyOverlay; }
  float GetBlendSolid() const override { return m_blendSolid; }
  optional<std::string> GetPathOfGeomFileForSize(unsigned int size) const override;
  std::unique_ptr<CBead2D> GetColorizedBead2dImage_ABGR(unsigned int size,
                                                        unsigned int rgb) const override;
  std::unique_ptr<CColourMap32bit> GetColorizedThumbnail_ABGR(unsigned int size, unsigned int rgb,
                                                              bool topDown) const override;
  std::string GetSizeExtString(int size) const override;

 private:
  // The picture at path, premultiplied, tinted; null when it cannot be read.
  std::unique_ptr<CColourMap32bit> TintedPicture(const std::string& path, unsigned int rgb) const;

  std::string m_displayName;
  std::string m_tooltip;
  std::string m_beadType;
  // Kept beside the localised tags because GetSizeExtString matches English words whatever
  // language was asked for.
  std::vector<std::string> m_englishTags;
  std::vector<std::string> m_tags;
  std::string m_uuid;
  std::string m_surfaceImage;
  // One entry per geometry key, whereas the map below holds one per number: keys "8" and "08"
  // would give two entries here but a single file there, the one read last.
  std::vector<std::uint32_t> m_availableSizes;
  std::map<std::uint32_t, std::string> m_geometryFiles;
  // Keyed by size; a size whose entry could not be read is simply absent, which the picture
  // methods answer with null.
  std::map<std::uint32_t, AvailableBeads2d> m_beads2d;
  std::uint32_t m_defaultRGB = 0xFFFFFFFF;
  std::int32_t m_defaultSize = 0;
  std::int32_t m_displayOrder = 0;
  float m_blendMultiplyOverlay = 0;
  float m_blendSolid = 0;
};

CBeadInfo::CBeadInfo(const IItem& item, const std::string& languageCode) {
  m_displayName = item.GetDisplayName(languageCode);
  m_tooltip = item.GetLocalizedValue(languageCode, "tooltip");
  m_beadType = item.GetString(ItemKey("beadType"));
  m_englishTags = SplitTags(item.GetLocalizedValue("en", "tags"));
  m_tags = SplitTags(item.GetLocalizedValue(languageCode, "tags"));
  m_uuid = item.GetString(ItemKey("UUID"));

  const Json::CShNode& description = item.GetJsonNode();
  // An empty handle throws the reader's zero-pointer error.
  m_defaultRGB = SwapFirstAndThirdBytes(
      std::uint32_t(Json::asHex(description.TryGetNodeForKey("defaultRGB"))));
  m_defaultSize = item.GetInt(ItemKey("defaultSize"));
  m_displayOrder = item.GetInt(ItemKey("displayOrder"));

  // Without this node the size list and the geometry table stay empty and construction goes on.
  if (const Json::CShNode geometries = description.TryGetNodeForKey("availableBeadGeometries")) {
    for (const std::string& key : geometries.keys(true)) {
      // Not guarded, unlike the picture sizes below: a key that is no number throws out of the
      // constructor and no bead is made. std::stoi stops at the first non-digit, so "12mm" counts
      // as 12.
      const auto size = std::uint32_t(std::stoi(key));
      m_availableSizes.push_back(size);
      // Looked up by the key's own text, since the number may not spell the same: "08" becomes 8.
      m_geometryFiles[size] = item.GetString(ItemKey("availableBeadGeometries"), ItemKey(key));
    }
  }

  if (const Json::CShNode beads2d = description.TryGetNodeForKey("availableBeads2d")) {
    for (const std::string& key : beads2d.keys(false)) {
      // A member missing (empty handle) or a number that does not read skips the size.
      try {
        const Json::CShNode entry = beads2d.TryGetNodeForKey(key);
        auto member = [&entry](const char* name) { return entry.TryGetNodeForKey(name); };
        // Built aside and stored only once every member has been read, so a throw halfway leaves
        // no partly filled entry in the table.
        AvailableBeads2d bead;
        // Picture paths are resolved through the item here, once, so that TintedPicture can open
        // them later without the item.
        bead.topdownImage = item.JoinPath(member("topdownImage").asString());
        bead.perspectiveImage = item.JoinPath(member("perspectiveImage").asString());
        bead.renderingSizeX = float(member("renderingSizeX").asDouble());
        bead.renderingSizeY = float(member("renderingSizeY").asDouble());
        bead.imgCentreX = member("imgCentreX").asInt();
        bead.imgCentreY = member("imgCentreY").asInt();
        // std::stoi throws std::invalid_argument or std::out_of_range, both std::logic_error, so a
        // bad key is skipped by the handler below. It runs before the map is touched, hence no
        // empty entry remains.
        m_beads2d[std::uint32_t(std::stoi(key))] = std::move(bead);
      } catch (const std::logic_error&) {
      }
    }
  }

  m_surfaceImage = item.GetString(ItemKey("materialParameters"), ItemKey("surfaceImage"));
  m_blendMultiplyOverlay =
      float(item.GetFloat(ItemKey("materialParameters"), ItemKey("blendMultiplyOverlay")));
  m_blendSolid = float(item.GetFloat(ItemKey("materialParameters"), ItemKey("blendSolid")));
}

// Exact match only; a neighbouring size is not substituted.
optional<std::string> CBeadInfo::GetPathOfGeomFileForSize(unsigned int size) const {
  const auto it = m_geometryFiles.find(size);
  if (it == m_geometryFiles.end()) return {};
  return optional<std::string>(it->second);
}

std::unique_ptr<CColourMap32bit> CBeadInfo::TintedPicture(const std::string& path,
                                                          unsigned int rgb) const {
  Graphics::DIB_ARGB dib;  // asks for premultiplied colour
  // The file is opened and decoded on every call, so a caller that draws repeatedly should keep
  // the result.
  if (!Graphics::MakeImageIO()->CreateDIBFromFilePath(Utf8ToUtf16(path), dib)) return nullptr;
  std::unique_ptr<CColourMap32bit> picture = Graphics::Cm32FromDIB(std::move(dib));
  if (!picture) return nullptr;
  // Tints in place. The two factors come from the bead's material, so the same rgb can look
  // different on two beads.
  Graphics::CImageEnhance::Colorize(*picture, rgb, m_blendMultiplyOverlay, m_blendSolid);
  return picture;
}

std::unique_ptr<CBead2D> CBeadInfo::GetColorizedBead2dImage_ABGR(unsigned int size,
                                                                 unsigned int rgb) const {
  const auto it = m_beads2d.find(size);
  if (it == m_beads2d.end()) return nullptr;
  std::unique_ptr<CColourMap32bit> picture = TintedPicture(it->second.topdownImage, rgb);
  if (!picture) return nullptr;
  auto bead = std::make_unique<CBead2D>();
  bead->renderingSizeX = it->second.renderingSizeX;
  bead->renderingSizeY = it->second.renderingSizeY;
  bead->imgCentreX = it->second.imgCentreX;
  bead->imgCentreY = it->second.imgCentreY;
  // Moves the pixels into the bead by exchange instead of copying them; the local picture, now
  // holding the bead's former empty map, dies on return.
  bead->image.swap(*picture);
  return bead;
}

std::unique_ptr<CColourMap32bit> CBeadInfo::GetColorizedThumbnail_ABGR(unsigned int size,
                                                                       unsigned int rgb,
                                                                       bool topDown) const {
  const auto it = m_beads2d.find(size);
  if (it == m_beads2d.end()) return nullptr;
  // The size only selects the entry; the picture is not rescaled to it here.
  return TintedPicture(topDown ? it->second.topdownImage : it->second.perspectiveImage, rgb);
}

std::string CBeadInfo::GetSizeExtString(int size) const {
  auto tagged = [this](const char* tag) {
    return std::find(m_englishTags.begin(), m_englishTags.end(), tag) != m_englishTags.end();
  };
  // Both tags must be present, compared exactly and with case: "Round" does not count.
  if (!tagged("hot-fix") || !tagged("round")) return {};
  static const std::pair<int, const char*> kLabels[] = {
      {15, "SS 3-4, PP 7-10"},    {20, "SS 5-6, PP 11-15"},   {25, "SS 7-9, PP 16-20"},
      {30, "SS 10-12, PP 21-24"}, {35, "SS 13-14, PP 25-28"}, {40, "SS 15-17, PP 29-32"},
      {50, "SS 18-22"},           {60, "SS 23-28"},           {70, "SS 29-33"},
      {80, "SS 34-38"},           {90, "SS 39-42"},           {100, "SS 43-45"},
      {120, "SS 46-50"},
  };
  // Only listed sizes have a label: 20 gives "SS 5-6, PP 11-15", while 22 falls through to the
  // empty string.
  for (const auto& [labelSize, label] : kLabels)
    if (labelSize == size) return label;
  return {};
}

}  // namespace

IBeadInfo::~IBeadInfo() = default;

std::string IBeadInfo::GetLanguageCode() const {
  throw std::logic_error("Bead descriptions keep no language code.");
}

// Same channel order as the _ABGR form, red in the low byte. The call is virtual, so it reaches
// the implementation of the concrete bead.
std::unique_ptr<CBead2D> IBeadInfo::GetColorizedBead2dImage(unsigned int size,
                                                            unsigned int rgb) const {
  return GetColorizedBead2dImage_ABGR(size, rgb);
}

std::unique_ptr<CColourMap32bit> IBeadInfo::GetColorizedThumbnail(unsigned int size,
                                                                  unsigned int rgb,
                                                                  bool topDown) const {
  return GetColorizedThumbnail_ABGR(size, rgb, topDown);
}

// The result keeps no reference to the item, which may be destroyed afterwards. The language is
// fixed at this point; another language needs another extraction.
std::unique_ptr<IBeadInfo> ExtractBeadInfo(const IItem& item, const std::string& languageCode) {
  return std::make_unique<CBeadInfo>(item, languageCode);
}

}  // namespace KyvSoftware::KyvResources
