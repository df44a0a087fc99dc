#pragma once
// The only way into and out of compressed picture files: decoding PNG and JPEG files into
// 32-bit ARGB words (alpha in bits 24-31, red 16-23, green 8-15, blue 0-7) and encoding such
// words as PNG or JPEG. The service holds no state; make one, call it, drop it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware::Graphics {

struct BitmapImageDesc;

// What a file's leading bytes say it is.
enum ImageFileFormat : std::uint32_t { kImageFilePNG = 0, kImageFileJPEG = 1, kImageFileOther = 2 };

// Pictures of more pixels than this are refused, so that a small hostile file cannot claim
// gigabytes of memory.
constexpr std::uint64_t kMaxDecodedPixels = 100'000'000;

// A decoded picture: width x height ARGB words, rows from the top, no gap between rows.
struct DIB_ARGB {
  std::vector<std::uint32_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float xDpi = 0;
  float yDpi = 0;
  ImageFileFormat fileFormat = kImageFileOther;
  // Set by the caller before decoding: true (as made) asks for colour premultiplied by
  // alpha, false for straight colour. Decoders read it and never change it.
  bool premultiplied = true;
};

// Encoding options; a default value gives the defaults.
struct ImageIOParameters {
  struct RGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
  };
  // Dots per inch recorded in the file; absent (or not positive) records none, which reads
  // back as 72.
  optional<float> resolution;
  // Put under transparent pixels for JPEG; absent means white.
  optional<RGB> background;
  // JPEG: 0 sets the quality to 90, 1 to 80, other values change nothing; wins over jpegQuality.
  optional<std::uint8_t> jpegQualityLevel;
  // JPEG quality in percent; absent means 90, above 100 counts as 100.
  optional<std::uint8_t> jpegQuality;
};

class IImageIO {
 public:
  virtual ~IImageIO();
  // Decodes a whole picture file held in memory; the bytes are not kept. False for bytes that
  // are no PNG or JPEG picture, are damaged or cut short, or hold more than kMaxDecodedPixels
  // pixels; dib is then not to be used (its fileFormat may be set).
  virtual bool CreateDIBFromImageFileBytes(const unsigned char* bytes, unsigned length,
                                           DIB_ARGB& dib) = 0;
  // The same for the file at path (UTF-16 or code points); false when it cannot be read.
  virtual bool CreateDIBFromFilePath(std::wstring path, DIB_ARGB& dib) = 0;
  // A PNG file of the ARGB words; row y begins at pixels + y * stride (bytes). Empty on failure.
  virtual std::vector<unsigned char> EncodedPngBytesFromARGB(unsigned width, unsigned height,
                                                             const unsigned char* pixels,
                                                             unsigned stride, bool premultiplied,
                                                             ImageIOParameters parameters) = 0;
  // A JPEG file of the ARGB words, transparent pixels laid over the background. Empty on failure.
  virtual std::vector<unsigned char> EncodedJpgBytesFromARGB(unsigned width, unsigned height,
                                                             const unsigned char* pixels,
                                                             unsigned stride, bool premultiplied,
                                                             ImageIOParameters parameters) = 0;

  // A copy of height x stride bytes with every pixel whose alpha is not 255 composited over
  // the background and made opaque.
  static std::vector<unsigned char> MakeOpaqueARGB(ImageIOParameters::RGB background,
                                                   unsigned width, unsigned height,
                                                   const unsigned char* pixels, unsigned stride,
                                                   bool premultiplied);
};

// Never null.
std::unique_ptr<IImageIO> MakeImageIO();

// 0 after the eight-byte PNG signature, 1 after FF D8, else 2.
ImageFileFormat ImageFormatFromImageFileBytes(const unsigned char* bytes, unsigned length);

// The width and height a PNG or JPEG file's header declares, read without decoding, so that
// a refusal can tell a picture over kMaxDecodedPixels from a damaged one. Empty when the bytes
// are neither or the header is cut short.
struct PictureDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
optional<PictureDimensions> DeclaredPictureDimensions(const unsigned char* bytes, std::size_t length);
// True when the header declares more pixels than the decoders take.
bool ExceedsDecodedPixelLimit(const PictureDimensions& dimensions);

// The compression factor (0.0 worst, 1.0 best) that the JPEG quality options ask for,
// interpolated in the table of quality percents.
float JpegCompressionFactor(const ImageIOParameters& parameters);
// The quality percent (28 to 100) of a compression factor, the inverse of the table.
int JpegQualityFromCompressionFactor(float factor);

// Fills dib from a decoded bitmap: size, resolution from the bitmap's size in points, and
// the pixels, premultiplied when dib asks for it. False when the bitmap cannot be read.
bool CreateDIBFromBitmap(const BitmapImageDesc& bitmap, DIB_ARGB& dib);

}  // namespace KyvSoftware::Graphics
