#include "graphics/FiltersHandler.h"

#include <algorithm>
#include <limits>

#include "graphics/IpBmp.h"

namespace KyvSoftware::Graphics {

namespace {

constexpr std::uint32_t kLastFilter = 4;
const CMyRGB kWhite(0xFFFFFFu);

// Margin width and colour of each filter's working picture.
std::int32_t MarginOf(std::uint32_t type) { return type == 3 ? 1 : type == 4 ? 5 : 0; }

CMyRGB MarginColourOf(std::uint32_t type, std::uint32_t objectColour) {
  // Thinning frames the picture with its own colour, so lines running off the edge stay joined.
  return type == 4 ? CMyRGB(objectColour) : kWhite;
}

void RunFilter(CIpBmp& processor, std::uint32_t type, std::int32_t parameter, std::uint32_t objectColour) {
  switch (type) {
    case 0: processor.Process(IP_DEPIXELATOR, parameter); break;
    case 1: processor.Process(IP_GROW_OBJECT); break;
    case 2: processor.Process(IP_GROW_BACKGROUND); break;
    case 3:
      processor.Process(IP_EDGE_ENHANCER);
      processor.Process(IP_EDGE_FINDER);
      break;
    case 4:
      processor.SetAllMarkFlags(255);
      processor.SThin(objectColour);
      break;
  }
}

}  // namespace

bool CFiltersHandler::ApplyFilter(CColourMap32bit* map, std::uint32_t objectColour,
                                  std::uint32_t backgroundColour) const {
  if (filterType > kLastFilter || map == nullptr) return false;
  if (filterType == 1) {
    // Growing has no margin and reads only the original picture: it runs straight in the
    // map, with the processor's colours (alpha dropped) and its opaque write-back.
    const CommonTypes::SizeI size = map->GetSize();
    const std::int64_t width = std::max(size.width, 0), height = std::max(size.height, 0);
    // The processor works on nothing beyond its counters' range.
    if (map->GetData() == nullptr || width * height > std::numeric_limits<std::int32_t>::max()) return true;
    const std::uint32_t object = objectColour & 0xFFFFFFu;
    GrowObjectInPlace(
        map->GetData(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
        [object](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == object; },
        [object](std::uint32_t& pixel, bool near) { pixel = (near ? object : pixel & 0xFFFFFFu) | 0xFF000000u; });
    return true;
  }
  if (filterType == 4) {
    // Thinning needs nothing of the processor but its frame: it runs on a byte map of the
    // thinned colour and writes the map's colours back once.
    const CommonTypes::SizeI size = map->GetSize();
    ThinColourMapInPlace(map->GetData(), static_cast<std::size_t>(std::max(size.width, 0)),
                         static_cast<std::size_t>(std::max(size.height, 0)), objectColour,
                         static_cast<std::size_t>(MarginOf(filterType)));
    return true;
  }
  CIpBmp processor;
  processor.InitBitmap(map, objectColour, backgroundColour, MarginOf(filterType),
                       MarginColourOf(filterType, objectColour));
  RunFilter(processor, filterType, filterParameter, objectColour);
  processor.MakeBitmap(map);
  return true;
}

void CFiltersHandler::ApplyFilter(CMyRGB* pixels, const CommonTypes::SizeI& size, std::uint32_t objectColour,
                                  std::uint32_t backgroundColour) const {
  if (filterType > kLastFilter || pixels == nullptr) return;
  if (filterType == 1) {
    // As on maps, straight in the array: whole values compared, the mark included, and
    // near pixels become the object colour with mark 0.
    const std::int64_t width = std::max(size.width, 0), height = std::max(size.height, 0);
    if (width * height > std::numeric_limits<std::int32_t>::max()) return;
    const CMyRGB object(objectColour);
    GrowObjectInPlace(
        pixels, static_cast<std::size_t>(width), static_cast<std::size_t>(height),
        [object](const CMyRGB& pixel) { return pixel == object; },
        [object](CMyRGB& pixel, bool near) {
          if (near) pixel = object;
        });
    return;
  }
  CIpBmp processor;
  processor.InitBitmap(pixels, size, objectColour, backgroundColour, MarginOf(filterType),
                       MarginColourOf(filterType, objectColour));
  RunFilter(processor, filterType, filterParameter, objectColour);
  processor.MakeBitmap(pixels);
}

}  // namespace KyvSoftware::Graphics
