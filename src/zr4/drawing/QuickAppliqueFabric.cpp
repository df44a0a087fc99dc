#include "zr4/drawing/QuickAppliqueFabric.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/FabricTextures.h"
#include "zr4/drawing/cairo/CairoSurfaces.h"

namespace KyvSoftware::Zr4 {

namespace {

// A design rarely has more colours of quick appliques; each kept picture is about 64 kB
// of pixels and, once a file asked for them, its PNG bytes.
constexpr std::size_t kRecentPictures = 16;

struct Recent {
  std::uint32_t colour;
  std::uint16_t fabric;
  AppliqueImageBytes picture;
};

KyvSoftware::Graphics::CColourMap32bit Texture(std::uint32_t colour, std::uint16_t fabric) {
  KyvSoftware::Graphics::CColourMap32bit map;
  KyvSoftware::Graphics::MakeTexture(map, colour, static_cast<KyvSoftware::Graphics::FabricTypes>(fabric));
  return map;
}

AppliqueImageBytes MakePicture(std::uint32_t colour, std::uint16_t fabric) {
  std::shared_ptr<const Graphics::ICachedSurface> decoded =
      Graphics::MakeCachedCairoImageSurface(Texture(colour, fabric));
  return AppliqueImageBytes::Promised(
      [colour, fabric] {
        Archivers::MemoryStreamRW<> png;
        KyvSoftware::Graphics::SaveAsPng(Texture(colour, fabric), png, {});
        return std::move(png.Bytes());
      },
      std::move(decoded));
}

}  // namespace

AppliqueImageBytes QuickAppliqueFabricPicture(std::uint32_t colour, std::uint16_t fabric) {
  // Stitch generation makes appliques on several threads.
  static std::mutex lock;
  static std::vector<Recent> recent;  // the most recently asked last
  std::lock_guard guard(lock);
  const auto found = std::find_if(recent.begin(), recent.end(),
                                  [&](const Recent& r) { return r.colour == colour && r.fabric == fabric; });
  if (found != recent.end()) {
    std::rotate(found, found + 1, recent.end());
    return recent.back().picture;
  }
  if (recent.size() == kRecentPictures) recent.erase(recent.begin());
  recent.push_back({colour, fabric, MakePicture(colour, fabric)});
  return recent.back().picture;
}

}  // namespace KyvSoftware::Zr4
