#pragma once
// Colour maps as picture files: TGA (uncompressed 32-bit, top-left origin) of our own, and
// PNG and JPEG through the image service, over streams or paths. TGA files and the image
// service hold pixels with blue in bits 0-7 and red in 16-23, the other way round from the map.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::Graphics {

// Version2 adds the TGA 2.0 footer after the pixels.
enum class TGAVersion { Version1 = 0, Version2 = 1 };

// The four bytes (blue, green, red, alpha) of the pixel at x, y.
using TgaPixelGetter = std::function<const std::uint8_t*(std::uint32_t x, std::uint32_t y)>;

// Writes header, pixels (rows from the top) and, for Version2, the footer. The header holds
// 16 bits a side: false, nothing written, for a width or height of 65,536 or more.
bool SaveAsTgaImpl(std::uint32_t width, std::uint32_t height, const TgaPixelGetter& pixel,
                   IArchiverStream& stream, TGAVersion version);

// Premultiplied maps are written straight; the map is not changed.
bool SaveAsTga(const CColourMap32bit& map, IArchiverStream& stream, TGAVersion version);
// False when the file cannot be created.
bool SaveAsTga(const CColourMap32bit& map, const char* path, TGAVersion version);
// Words already in the file's layout, written as they lie in memory, rows width words apart.
bool SaveAsTga(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
               IArchiverStream& stream, TGAVersion version);
// False as well when the vector holds fewer than width x height words.
bool SaveAsTga(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height,
               IArchiverStream& stream, TGAVersion version);
bool SaveAsTga(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height,
               const char* path, TGAVersion version);

// A TGA file as read: the pixel bytes come rows from the top, left to right.
struct TGAFILE {
  std::uint8_t imageType = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t bitsPerPixel = 0;
  std::vector<std::uint8_t> pixels;
};

// Uncompressed true-colour (2) and grey (3) files; the image ID and any colour map are
// skipped and bottom-up or right-to-left files turned to top-left. False for other image
// types, for depths other than 8, 16, 24 and 32 bits and for files cut short.
bool LoadTGAFile(IArchiverStream& stream, TGAFILE& file);

// 32-bit files only; the map's premultiplied flag is not changed. False, map unchanged, for
// anything else.
bool LoadFromTgaARGB32(CColourMap32bit& map, const std::uint8_t* bytes, std::size_t count);
bool LoadFromTgaARGB32(CColourMap32bit& map, const char* path);

// Encoded through the image service; false when nothing could be encoded or written.
bool SaveAsPng(const CColourMap32bit& map, IArchiverStream& stream, ImageIOParameters parameters);
bool SaveAsPng(const CColourMap32bit& map, const char* path, ImageIOParameters parameters);
bool SaveAsJpg(const CColourMap32bit& map, IArchiverStream& stream, ImageIOParameters parameters);
bool SaveAsJpg(const CColourMap32bit& map, const char* path, ImageIOParameters parameters);

// Any picture the image service decodes, as straight pixels; the map's premultiplied flag is
// not changed, so read into maps whose flag is clear. False, map unchanged, on failure.
bool LoadFromPng(CColourMap32bit& map, IArchiverStream& stream);
bool LoadFromPng(CColourMap32bit& map, const char* path);

// A map of the decoded picture's size, pixels and premultiplied flag; null when the picture
// has no pixels (or fewer than its size says).
std::unique_ptr<CColourMap32bit> Cm32FromDIB(DIB_ARGB&& image);

}  // namespace KyvSoftware::Graphics
