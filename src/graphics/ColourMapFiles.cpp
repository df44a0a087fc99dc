/*
 * Converts pixels between the map's channel order and that of the files, and carries pictures in
 * and out through streams. Path overloads open the file and hand a stream to the same worker as
 * the stream overloads. Saving works on a converted copy, so the map stays as it was. Loading
 * decodes into a separate store and swaps it into the map as the last step, which is what leaves
 * the map unchanged when reading or decoding fails. Size checks come before copies and before a
 * file is opened.
 */
#include "graphics/ColourMapFiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ARGBu32le.h"

namespace KyvSoftware::Graphics {

using Archivers::FileStreamRW;
using Archivers::MemStreamReadFromBuf;

namespace {

constexpr std::uint32_t kMaxTgaSide = 0xFFFF;
constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::uint8_t kTgaDescriptorTopLeft = 0x20;
constexpr std::uint8_t kTgaDescriptorRightToLeft = 0x10;
constexpr char kTgaFooterSignature[] = "TRUEVISION-XFILE.";

// The exchange is its own inverse, so saving and loading share it: opaque red is 0xFF0000FF in the
// map and 0xFFFF0000 in the file layout. Alpha and green keep their places.
void SwapRedAndBlue(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] = ARGBu32le::FromABGR(pixels[i]).value;
}

// The decoded pixels, red and blue exchanged, as a map's store.
CColourMap32bit::Pixels SwappedRedAndBlue(std::vector<std::uint32_t>&& decoded, std::size_t count) {
  // decoded must hold at least count values; values beyond count are dropped.
  CColourMap32bit::Pixels pixels(count);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = ARGBu32le::FromABGR(decoded[i]).value;
  // Swapping with an empty temporary gives the decoded memory back here, while clear() would keep
  // the capacity for as long as the caller's vector lives.
  std::vector<std::uint32_t>().swap(decoded);
  return pixels;
}

std::size_t PixelCount(const CColourMap32bit& map) {
  const CommonTypes::SizeI size = map.GetSize();
  // Widened before multiplying: 70,000 x 70,000 is 4,900,000,000, which would wrap in 32 bits but
  // fits a 64-bit size_t.
  return std::size_t(std::uint32_t(size.width)) * std::uint32_t(size.height);
}

// The map's pixels in the file layout, straight.
std::vector<std::uint32_t> FileLayoutPixels(const CColourMap32bit& map, bool unpremultiply) {
  const std::uint32_t* data = map.GetData();
  // GetData is null for an empty map; the added length is then 0 and the vector comes out empty.
  std::vector<std::uint32_t> pixels(data, data + (data != nullptr ? PixelCount(map) : 0));
  if (unpremultiply) {
    for (std::uint32_t& p : pixels) {
      const std::uint32_t a = p >> 24;
      // No colour can be recovered from alpha 0, and the division below would be by zero, so the
      // pixel keeps its value.
      if (a == 0) continue;
      std::uint32_t out = p & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        // The division truncates: a sample of 64 under alpha 128 gives 64 * 255 / 128 = 127. A
        // sample of 200 under alpha 100 would give 510 and is held at 255, since a larger value
        // would spill into the next channel's bits.
        const std::uint32_t c = (p >> shift) & 0xFFu;
        // Samples above alpha are no valid premultiplied data: limit them to a byte.
        out |= (c == 0 ? 0 : std::min<std::uint32_t>(255, c * 255 / a)) << shift;
      }
      p = out;
    }
  }
  SwapRedAndBlue(pixels.data(), pixels.size());
  return pixels;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Runs write over a stream on a new file; false when the file cannot be created.
template <class Write>
bool WithNewFile(const char* path, Write&& write) {
  if (path == nullptr) return false;
  // Mode "wb" empties an existing file at once, and a write that fails afterwards does not bring
  // the old content back. The TGA path overloads therefore test the sides before they come here.
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  FileStreamRW<> stream(file, true);
  return write(stream);
}

template <class Read>
bool WithExistingFile(const char* path, Read&& read) {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  FileStreamRW<> stream(file, true);
  return read(stream);
}

// Takes over the pixels by swapping, without a copy; the map's former pixels end up in the
// caller's object and go with it. Precondition: pixels holds width x height values. The
// premultiplied flag is left to the caller.
void SetMapPixels(CColourMap32bit& map, CColourMap32bit::Pixels&& pixels, std::uint32_t width,
                  std::uint32_t height) {
  auto refs = map.ImplData();
  refs.pixels->swap(pixels);
  *refs.width = width;
  *refs.height = height;
}


bool SaveEncoded(const CColourMap32bit& map, IArchiverStream& stream,
                 const ImageIOParameters& parameters, bool jpeg) {
  const CommonTypes::SizeI size = map.GetSize();
  const std::uint32_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  // The row length 4 * width is passed on in 32 bits; beyond 1,073,741,823 pixels a row it would
  // wrap.
  if (width > UINT_MAX / 4) return false;
  // Unlike the TGA path, premultiplied pixels are not straightened here: they go to the encoder as
  // they are, together with the map's flag.
  const std::vector<std::uint32_t> pixels = FileLayoutPixels(map, false);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  const auto io = MakeImageIO();
  const std::vector<unsigned char> encoded =
      jpeg ? io->EncodedJpgBytesFromARGB(width, height, bytes, 4 * width, map.IsPremultiplied(),
                                         parameters)
           : io->EncodedPngBytesFromARGB(width, height, bytes, 4 * width, map.IsPremultiplied(),
                                         parameters);
  if (encoded.empty()) return false;
  return stream.Write(encoded.data(), encoded.size()) != 0;
}

}  // namespace

bool SaveAsTgaImpl(std::uint32_t width, std::uint32_t height, const TgaPixelGetter& pixel,
                   IArchiverStream& stream, TGAVersion version) {
  if (width > kMaxTgaSide || height > kMaxTgaSide) return false;
  // Sides are split low byte first: a width of 800 (0x0320) becomes 0x20, 0x03. The descriptor
  // 0x28 includes the top-left bit, so LoadTGAFile does not turn the rows over when it reads the
  // file back.
  const std::uint8_t header[kTgaHeaderSize] = {
      0, 0, 2,  // no image ID, no colour map, uncompressed true colour
      0, 0, 0, 0, 0,
      0, 0, 0, 0,  // origin
      std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8),
      32, 0x28,  // 8 alpha bits, rows from the top
  };
  for (std::uint8_t byte : header) stream.Write(&byte, 1);
  // One row is gathered at a time, so the extra memory is a row and not a second picture. The
  // getter must give four readable bytes for each x below width and y below height.
  std::vector<std::uint8_t> row(std::size_t{width} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) std::memcpy(&row[4 * x], pixel(x, y), 4);
    if (!row.empty()) stream.Write(row.data(), row.size());
  }
  if (version == TGAVersion::Version2) {
    std::uint8_t footer[26] = {};  // extension and developer offsets 0
    // The signature's 17 characters and its closing zero make 18 bytes; after the 8 offset bytes
    // they fill the 26-byte footer exactly.
    std::memcpy(footer + 8, kTgaFooterSignature, sizeof kTgaFooterSignature);
    stream.Write(footer, sizeof footer);
  }
  return true;
}

bool SaveAsTga(const CColourMap32bit& map, IArchiverStream& stream, TGAVersion version) {
  const CommonTypes::SizeI size = map.GetSize();
  const std::uint32_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  // Tested ahead of FileLayoutPixels, so that a picture too large for the header does not cost a
  // full copy first.
  if (width > kMaxTgaSide || height > kMaxTgaSide) return false;
  const std::vector<std::uint32_t> pixels = FileLayoutPixels(map, map.IsPremultiplied());
  return SaveAsTga(pixels.data(), width, height, stream, version);
}

bool SaveAsTga(const CColourMap32bit& map, const char* path, TGAVersion version) {
  const CommonTypes::SizeI size = map.GetSize();
  if (std::uint32_t(size.width) > kMaxTgaSide || std::uint32_t(size.height) > kMaxTgaSide)
    return false;
  return WithNewFile(path, [&](IArchiverStream& s) { return SaveAsTga(map, s, version); });
}

bool SaveAsTga(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height,
               IArchiverStream& stream, TGAVersion version) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
  return SaveAsTgaImpl(
      width, height,
      [bytes, width](std::uint32_t x, std::uint32_t y) {
        // The offset is computed in size_t, in whole words first: for width 4, pixel (1, 2) starts
        // at byte 4 * (2 * 4 + 1) = 36. The pointer carries no length, so the caller must supply
        // width x height words.
        return bytes + 4 * (std::size_t{y} * width + x);
      },
      stream, version);
}

bool SaveAsTga(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height,
               IArchiverStream& stream, TGAVersion version) {
  // The pointer overload cannot know how many words there are, so the length is checked here. A
  // longer vector is accepted and its tail ignored.
  if (pixels.size() < std::size_t{width} * height) return false;
  return SaveAsTga(pixels.data(), width, height, stream, version);
}

bool SaveAsTga(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height,
               const char* path, TGAVersion version) {
  if (pixels.size() < std::size_t{width} * height || width > kMaxTgaSide || height > kMaxTgaSide)
    return false;
  return WithNewFile(path, [&](IArchiverStream& s) {
    return SaveAsTga(pixels, width, height, s, version);
  });
}

bool LoadTGAFile(IArchiverStream& stream, TGAFILE& file) {
  std::uint8_t header[kTgaHeaderSize];
  if (stream.Read(header, sizeof header) != sizeof header) return false;
  const std::uint8_t imageType = header[2];
  // Masking the lowest bit lets 2 and 3 through together; the run-length types 10 and 11 keep a
  // higher bit and are refused.
  if ((imageType & 0xFE) != 2) return false;
  const std::uint8_t idLength = header[0];
  // The length counts only when the header says a colour map is present; otherwise a leftover
  // value would move the start of the pixels.
  const std::uint32_t mapLength = header[1] != 0 ? header[5] | header[6] << 8 : 0;
  // Entry sizes in bits are rounded up to whole bytes: 15 bits take (15 + 7) / 8 = 2 bytes.
  const std::uint32_t mapEntryBytes = (header[7] + 7u) / 8;
  const std::uint16_t width = std::uint16_t(header[12] | header[13] << 8);
  const std::uint16_t height = std::uint16_t(header[14] | header[15] << 8);
  const std::uint8_t bitsPerPixel = header[16], descriptor = header[17];
  // Whole bytes per pixel only (8-bit grey, 16, 24 or 32-bit colour): any other depth
  // rounds to a byte count that does not describe the pixels, down to none at all.
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;

  // Counted from the current position, just behind the header, so a picture may also begin in the
  // middle of a stream.
  const std::uint64_t start = stream.GetPos() + idLength + std::uint64_t{mapLength} * mapEntryBytes;
  const std::size_t pixelBytes = bitsPerPixel / 8;
  const std::size_t rowBytes = std::size_t{width} * pixelBytes;
  const std::size_t size = rowBytes * height;
  // Bounded by the bytes there are before anything is allocated.
  const std::uint64_t total = stream.GetSize();
  // The first test must come first: with start beyond total the unsigned subtraction would wrap to
  // a huge number and pass the second.
  if (start > total || total - start < size) return false;
  stream.SetPos(start);
  std::vector<std::uint8_t> pixels(size);
  if (size != 0 && stream.Read(pixels.data(), size) != size) return false;

  // Rows are exchanged in pairs from the outside in, with bottom one past the lower row. Height 5
  // swaps rows 0 and 4, then 1 and 3, and leaves the middle; heights 0 and 1 swap nothing.
  if ((descriptor & kTgaDescriptorTopLeft) == 0)
    for (std::size_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom)
      std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                       pixels.begin() + (bottom - 1) * rowBytes);
  // Whole pixels change places, so the byte order inside a pixel is kept.
  if ((descriptor & kTgaDescriptorRightToLeft) != 0 && pixelBytes != 0)
    for (std::size_t y = 0; y < height; ++y)
      for (std::size_t l = 0, r = width; l + 1 < r; ++l, --r)
        std::swap_ranges(pixels.begin() + y * rowBytes + l * pixelBytes,
                         pixels.begin() + y * rowBytes + (l + 1) * pixelBytes,
                         pixels.begin() + y * rowBytes + (r - 1) * pixelBytes);

  // The result is filled in only after the last step that can fail, so on false the caller's file
  // is untouched.
  file.imageType = imageType;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = bitsPerPixel;
  file.pixels = std::move(pixels);
  return true;
}

namespace {

bool LoadTga32(CColourMap32bit& map, IArchiverStream& stream) {
  TGAFILE file;
  if (!LoadTGAFile(stream, file) || file.bitsPerPixel != 32) return false;
  CColourMap32bit::Pixels pixels(std::size_t{file.width} * file.height);
  // An empty picture is skipped because its data pointers may be null, which memcpy does not allow
  // even for 0 bytes.
  if (!pixels.empty()) std::memcpy(pixels.data(), file.pixels.data(), pixels.size() * 4);
  SwapRedAndBlue(pixels.data(), pixels.size());
  SetMapPixels(map, std::move(pixels), file.width, file.height);
  return true;
}

}  // namespace

bool LoadFromTgaARGB32(CColourMap32bit& map, const std::uint8_t* bytes, std::size_t count) {
  if (bytes == nullptr) return false;
  MemStreamReadFromBuf<> stream(bytes, count);
  return LoadTga32(map, stream);
}

bool LoadFromTgaARGB32(CColourMap32bit& map, const char* path) {
  return WithExistingFile(path, [&](IArchiverStream& s) { return LoadTga32(map, s); });
}

bool SaveAsPng(const CColourMap32bit& map, IArchiverStream& stream, ImageIOParameters parameters) {
  return SaveEncoded(map, stream, parameters, false);
}

bool SaveAsPng(const CColourMap32bit& map, const char* path, ImageIOParameters parameters) {
  return WithNewFile(path, [&](IArchiverStream& s) { return SaveEncoded(map, s, parameters, false); });
}

bool SaveAsJpg(const CColourMap32bit& map, IArchiverStream& stream, ImageIOParameters parameters) {
  return SaveEncoded(map, stream, parameters, true);
}

bool SaveAsJpg(const CColourMap32bit& map, const char* path, ImageIOParameters parameters) {
  return WithNewFile(path, [&](IArchiverStream& s) { return SaveEncoded(map, s, parameters, true); });
}

bool LoadFromPng(CColourMap32bit& map, IArchiverStream& stream) {
  const std::uint64_t size = stream.GetSize();
  // The decoder takes its byte count as unsigned, so longer streams are refused instead of being
  // cut by the cast below.
  if (size == 0 || size > UINT_MAX) return false;
  // Reads the whole stream from its start wherever it stands, whereas LoadTGAFile continues from
  // the current position.
  stream.SetPos(0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // A short read is not an error by itself: the decoder gets the bytes that arrived and decides.
  const std::size_t got = stream.Read(bytes.data(), bytes.size());
  DIB_ARGB image;
  image.premultiplied = false;
  if (!MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), unsigned(got), image)) return false;
  const std::size_t count = image.pixels.size();
  SetMapPixels(map, SwappedRedAndBlue(std::move(image.pixels), count), image.width, image.height);
  return true;
}

bool LoadFromPng(CColourMap32bit& map, const char* path) {
  return WithExistingFile(path, [&](IArchiverStream& s) { return LoadFromPng(map, s); });
}

std::unique_ptr<CColourMap32bit> Cm32FromDIB(DIB_ARGB&& image) {
  const std::size_t count = std::size_t{image.width} * image.height;
  // Surplus decoded pixels are tolerated, since only the first count are converted.
  if (count == 0 || image.pixels.size() < count) return nullptr;
  auto map = std::make_unique<CColourMap32bit>();
  SetMapPixels(*map, SwappedRedAndBlue(std::move(image.pixels), count), image.width, image.height);
  *map->ImplData().premultiplied = image.premultiplied;
  return map;
}

}  // namespace KyvSoftware::Graphics
