/*
 * Turns PNG and JPEG bytes into pictures of 32-bit ARGB words and encodes such words back, and
 * reads a picture's size from its header without decoding it. The format is chosen from the
 * leading bytes, never from a file name; loading from a path reads the whole file and then takes
 * the same route as bytes in memory. The decoding calls read dib.premultiplied as a request, so
 * the caller must set it beforehand. Encoders report unusable input by an empty vector, the
 * loaders by false. The implementation class holds no state, so its calls need no order.
 */
#include "graphics/ImageIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "fundamentals/TextEncoding.h"
#include "graphics/ARGBu32le.h"
#include "graphics/AlphaPremultiplication.h"
#include "graphics/PictureCodecs.h"
#include "graphics/PlatformImageConversions.h"

namespace KyvSoftware::Graphics {

namespace {

// Quality percent against the compression factor it matches (1.0 the best).
struct QualityRow {
  // Both columns of the table must rise strictly from row to row: the two lookups below search one
  // column each and divide by the difference between neighbouring rows.
  float factor;
  int quality;
};
constexpr QualityRow kJpegQualityTable[] = {
    {0.0f, 28},  {0.1f, 30},  {0.2f, 36},  {0.3f, 52},  {0.35f, 53},
    {0.4f, 64},  {0.5f, 78},  {0.55f, 83}, {0.65f, 89}, {0.7f, 91},
    {0.75f, 93}, {0.8f, 94},  {0.9f, 96},  {0.95f, 97}, {1.0f, 100},
};
constexpr float kFallbackFactor = 0.7f;

enum class AlphaMode { Straight, Premultiplied };

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The resolution recorded for a picture encoded at dpi: the one read back from its size in
// points. 0 records none.
float RecordedResolution(unsigned pixels, const optional<float>& dpi) {
  if (!dpi.has_value() || !(*dpi > 0) || !std::isfinite(*dpi)) return 0;
  const float points = float(pixels) / *dpi * 72.0f;
  return float(double(float(pixels) * 72.0f) / points);
}

// Rows of width x 4 bytes red, green, blue, alpha from ARGB words; empty for input that
// cannot be a picture.
std::vector<std::uint8_t> RgbaRows(unsigned width, unsigned height, const unsigned char* pixels,
                                   unsigned stride, AlphaMode mode) {
  // The row size is computed in 64 bits, because 4 * width could wrap in 32 bits and let a stride
  // that is too short pass.
  if (width == 0 || height == 0 || pixels == nullptr || std::uint64_t{stride} < 4ull * width)
    return {};
  std::vector<std::uint8_t> rows(std::size_t{width} * height * 4);
  std::uint8_t* out = rows.data();
  for (std::size_t y = 0; y < height; ++y) {
    const unsigned char* in = pixels + y * stride;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
      std::uint32_t word;
      // Copied bytewise since the caller's buffer and stride need not be aligned for 32-bit
      // access.
      std::memcpy(&word, in + 4 * x, 4);
      // PNG stores straight alpha, so premultiplied input is divided out before it is written.
      if (mode == AlphaMode::Premultiplied) word = UnPremultiplyARGB(word);
      // In ABGR order red is the lowest byte, which little-endian memory puts first, as the
      // encoder's rows need it.
      word = ARGBu32le{word}.ToABGR();
      std::memcpy(out, &word, 4);
    }
  }
  return rows;
}

// Looks at byte 3 of each pixel, the alpha of a little-endian ARGB word, and stops at the first
// one below 255. It checks neither pointer nor stride; the caller must have done so.
bool HasTransparency(unsigned width, unsigned height, const unsigned char* pixels, unsigned stride) {
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x)
      if (pixels[y * stride + 4 * x + 3] < 255) return true;
  return false;
}

// The resolution of a picture of the dib's size whose physical size is given in points.
void SetResolution(double pointsWide, double pointsHigh, DIB_ARGB& dib) {
  dib.xDpi = float(double(float(dib.width) * 72.0f) / pointsWide);
  dib.yDpi = float(double(float(dib.height) * 72.0f) / pointsHigh);
}

class ImageIO_Linux final : public IImageIO {
 public:
  bool CreateDIBFromImageFileBytes(const unsigned char* bytes, unsigned length,
                                   DIB_ARGB& dib) override {
    if (bytes == nullptr || length == 0) return false;
    const ImageFileFormat format = ImageFormatFromImageFileBytes(bytes, length);
    // Decoded (PNG also premultiplied) and ordered in one pass over each row, into the
    // picture's own buffer. JPEG pictures are opaque: premultiplying changes nothing.
    std::vector<std::uint32_t> pixels;
    PngPictureInfo picture;
    if (format == kImageFilePNG) {
      if (!DecodePngARGB(bytes, length, dib.premultiplied, pixels, picture)) return false;
    } else if (format == kImageFileJPEG) {
      if (!DecodeJpegARGB(bytes, length, pixels, picture)) return false;
    } else {
      return false;
    }
    dib.fileFormat = format;
    dib.width = picture.width;
    dib.height = picture.height;
    // The decoded dpi is turned into points and back, so that the resolution is derived in the
    // same way as for a bitmap with a size in points.
    SetResolution(picture.width * 72.0 / picture.xDpi, picture.height * 72.0 / picture.yDpi, dib);
    dib.pixels = std::move(pixels);
    return true;
  }

  bool CreateDIBFromFilePath(std::wstring path, DIB_ARGB& dib) override {
    const std::string utf8 = Utf16ToUtf8(path);
    // The deleter closes the file on every return below; unique_ptr does not call it for a failed
    // open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(utf8.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    // Covers an empty file and ftell's -1 on failure. The upper bound keeps the size within the
    // unsigned length that the decoding call takes, where a larger one would be cut short.
    if (size <= 0 || std::uint64_t(size) > std::numeric_limits<unsigned>::max()) return false;
    std::rewind(file.get());
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // A short read counts as failure, so a partly filled buffer never reaches the decoder.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    return CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib);
  }

  std::vector<unsigned char> EncodedPngBytesFromARGB(unsigned width, unsigned height,
                                                     const unsigned char* pixels, unsigned stride,
                                                     bool premultiplied,
                                                     ImageIOParameters parameters) override {
    const auto rows = RgbaRows(width, height, pixels, stride,
                               premultiplied ? AlphaMode::Premultiplied : AlphaMode::Straight);
    if (rows.empty()) return {};
    return EncodePng(rows.data(), width, height, RecordedResolution(width, parameters.resolution),
                     RecordedResolution(height, parameters.resolution));
  }

  std::vector<unsigned char> EncodedJpgBytesFromARGB(unsigned width, unsigned height,
                                                     const unsigned char* pixels, unsigned stride,
                                                     bool premultiplied,
                                                     ImageIOParameters parameters) override {
    if (width == 0 || height == 0 || pixels == nullptr || std::uint64_t{stride} < 4ull * width)
      return {};
    // A picture with transparency is flattened a row at a time as the encoder asks for it,
    // exactly as MakeOpaqueARGB would have flattened it whole.
    JpegRowConverter flatten;
    // When every alpha is 255, straight and premultiplied values are the same, so the flag matters
    // only for flattening and the converter may stay empty.
    if (HasTransparency(width, height, pixels, stride)) {
      const ImageIOParameters::RGB white{255, 255, 255};
      const ImageIOParameters::RGB rgb = parameters.background.has_value() ? *parameters.background : white;
      // The background has red in the low byte, unlike the ARGB picture words it is combined with.
      const std::uint32_t background = std::uint32_t{rgb.red} | std::uint32_t{rgb.green} << 8 |
                                       std::uint32_t{rgb.blue} << 16;
      // Captured by value because the encoder calls this after the block's locals, background
      // among them, are gone.
      flatten = [width, background, premultiplied](const std::uint8_t* in, std::uint8_t* out) {
        for (unsigned x = 0; x < width; ++x) {
          std::uint32_t word;
          std::memcpy(&word, in + 4 * std::size_t{x}, 4);
          word = MakeOpaqueARGBPixel(background, word, premultiplied);
          std::memcpy(out + 4 * std::size_t{x}, &word, 4);
        }
      };
    }
    const int quality = JpegQualityFromCompressionFactor(JpegCompressionFactor(parameters));
    // ARGB words lie in memory as blue, green, red, alpha: the encoder reads them in place.
    return EncodeJpeg(pixels, stride, width, height, quality,
                      RecordedResolution(width, parameters.resolution),
                      RecordedResolution(height, parameters.resolution), flatten);
  }
};

}  // namespace

IImageIO::~IImageIO() = default;

// Flattens the whole picture in one call, packing the background with red in the low byte as the
// row-wise JPEG path does.
std::vector<unsigned char> IImageIO::MakeOpaqueARGB(ImageIOParameters::RGB background,
                                                    unsigned width, unsigned height,
                                                    const unsigned char* pixels, unsigned stride,
                                                    bool premultiplied) {
  const std::uint32_t word = std::uint32_t{background.red} | std::uint32_t{background.green} << 8 |
                             std::uint32_t{background.blue} << 16;
  return MakeOpaqueARGBPixels(word, width, height, pixels, stride, premultiplied);
}

std::unique_ptr<IImageIO> MakeImageIO() { return std::make_unique<ImageIO_Linux>(); }

// Only the signature is tested, so a damaged file can still be reported as PNG or JPEG and fail
// later in the decoder. Each length test comes before the bytes are touched, so short input simply
// yields kImageFileOther.
ImageFileFormat ImageFormatFromImageFileBytes(const unsigned char* bytes, unsigned length) {
  if (bytes == nullptr) return kImageFileOther;
  if (length > 7 && std::memcmp(bytes, kPngSignature, 8) == 0) return kImageFilePNG;
  if (length > 1 && bytes[0] == 0xFF && bytes[1] == 0xD8) return kImageFileJPEG;
  return kImageFileOther;
}

namespace {

// Each byte is widened to unsigned before the shift; as a promoted int, a first byte of 0x80 or
// more would be shifted into the sign bit.
std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t BigEndian16(const unsigned char* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

// The start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning) share their range but are not frames.
bool IsStartOfFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

// Reports what the header claims, which the picture data need not bear out. Input that is
// truncated, malformed or of another format gives an empty result.
optional<PictureDimensions> DeclaredPictureDimensions(const unsigned char* bytes, std::size_t length) {
  if (bytes == nullptr) return {};
  // Eight bytes are enough for the longest signature, and taking the minimum before the cast keeps
  // a length beyond 32 bits from wrapping to a small number.
  const unsigned probe = static_cast<unsigned>(std::min<std::size_t>(length, 8));
  switch (ImageFormatFromImageFileBytes(bytes, probe)) {
    case kImageFilePNG:
      // The signature, then the IHDR chunk's length and type, then width and height.
      if (length < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return {};
      return PictureDimensions{BigEndian32(bytes + 16), BigEndian32(bytes + 20)};
    case kImageFileJPEG: {
      std::size_t at = 2;
      // At the top of each turn, at is where a marker's 0xFF should stand, first right after the
      // two-byte start marker. Four readable bytes cover the marker and its segment length, and
      // each branch that continues moves forward, so the walk ends.
      while (at + 4 <= length) {
        if (bytes[at] != 0xFF) return {};
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
          ++at;
          continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // no length follows
          at += 2;
          continue;
        }
        const std::size_t segment = BigEndian16(bytes + at + 2);
        if (IsStartOfFrame(marker)) {
          // Length, precision, then height and width.
          if (segment < 7 || at + 9 > length) return {};
          return PictureDimensions{BigEndian16(bytes + at + 7), BigEndian16(bytes + at + 5)};
        }
        if (segment < 2) return {};
        // The segment length counts its own two bytes but not the marker's. A segment at 2 with
        // length 16 is followed by the next marker at 20. A length below 2 cannot be valid and is
        // refused above.
        at += 2 + segment;
      }
      return {};
    }
    case kImageFileOther:
      break;
  }
  return {};
}

bool ExceedsDecodedPixelLimit(const PictureDimensions& dimensions) {
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass. A picture of
  // exactly the limit is accepted.
  return std::uint64_t{dimensions.width} * dimensions.height > kMaxDecodedPixels;
}

// Maps a quality percent to a factor by linear interpolation in the table. The default 90 lies
// between 89 (0.65) and 91 (0.7) and gives 0.675; below 28 the factor is 0.
float JpegCompressionFactor(const ImageIOParameters& parameters) {
  int quality = parameters.jpegQuality.has_value() ? *parameters.jpegQuality : 90;
  // The level takes precedence over an explicit percentage: 0 means 90 and 1 means 80, while other
  // values leave the percentage as it is.
  if (parameters.jpegQualityLevel.has_value()) {
    if (*parameters.jpegQualityLevel == 0) quality = 90;
    else if (*parameters.jpegQualityLevel == 1) quality = 80;
  }
  // The last row stands at 100, so a larger value would match no row and drop to the fallback
  // factor of 0.7 instead of the best quality.
  quality = std::min(quality, 100);
  const auto& table = kJpegQualityTable;
  if (quality < table[0].quality) return table[0].factor;
  for (std::size_t i = 1; i < std::size(table); ++i) {
    if (table[i].quality < quality) continue;
    const QualityRow &a = table[i - 1], &b = table[i];
    return float(double(a.factor) + (double(b.factor) - double(a.factor)) *
                                        double(quality - a.quality) / double(b.quality - a.quality));
  }
  return kFallbackFactor;
}

// The inverse of JpegCompressionFactor, rounded to a whole percent: 0.675 lies halfway between
// 0.65 and 0.7 and gives 90 again. A percentage below 28 comes back as 28.
int JpegQualityFromCompressionFactor(float factor) {
  const auto& table = kJpegQualityTable;
  // Written as a negation so that NaN also ends here, with the lowest quality, as do zero and
  // negative factors.
  if (!(factor > table[0].factor)) return table[0].quality;
  for (std::size_t i = 1; i < std::size(table); ++i) {
    if (table[i].factor < factor) continue;
    const QualityRow &a = table[i - 1], &b = table[i];
    return int(std::lround(a.quality + double(b.quality - a.quality) * (double(factor) - a.factor) /
                                           (double(b.factor) - a.factor)));
  }
  return table[std::size(table) - 1].quality;
}

// The bitmap is first converted to a straight-alpha colour map, then copied into the dib and
// recoded there. A failed conversion returns before the dib is touched.
bool CreateDIBFromBitmap(const BitmapImageDesc& bitmap, DIB_ARGB& dib) {
  CColourMap32bit straight;
  if (!BitmapImageToCM32(bitmap, straight)) return false;
  const CommonTypes::SizeI size = straight.GetSize();
  dib.width = std::uint32_t(size.width);
  dib.height = std::uint32_t(size.height);
  // Without a size in points the pixel count stands in for it: 200 pixels over 200 points record
  // 72 dpi.
  SetResolution(bitmap.pointsWide > 0 ? bitmap.pointsWide : bitmap.pixelsWide,
                bitmap.pointsHigh > 0 ? bitmap.pointsHigh : bitmap.pixelsHigh, dib);
  const CColourMap32bit::Pixels detached = straight.detach().pixels;
  dib.pixels.assign(detached.begin(), detached.end());
  // Ensures exactly width x height words, filling any shortfall with transparent black.
  dib.pixels.resize(std::size_t{dib.width} * dib.height, 0);
  const bool premultiply = dib.premultiplied;
  for (std::uint32_t& pixel : dib.pixels) {
    // Premultiplying is blind to the channel order.
    if (premultiply) pixel = PremultiplyARGB(pixel);
    pixel = ARGBu32le::FromABGR(pixel).value;
  }
  return true;
}

}  // namespace KyvSoftware::Graphics
