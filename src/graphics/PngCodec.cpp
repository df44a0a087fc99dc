/*
 * Reads PNG data from memory into 32-bit pixels and writes RGBA bytes out as PNG data, both
 * through libpng. The two decoding entry points share Decode, which creates the libpng structures
 * under a guard and passes them to ReadPng, where the RowTarget decides between bytes and words.
 * They fill local containers and hand them over only on success, so a failed decode leaves the
 * caller's output as it was. EncodePng sets up the row pointers, and WritePng sends the packed
 * bytes through WriteToSink into a vector.
 */
#include <png.h>

#include <cmath>
#include <cstring>

#include "graphics/AlphaPremultiplication.h"
#include "graphics/ImageIO.h"
#include "graphics/PictureCodecs.h"

// libpng reports errors by longjmp back to the setjmp of the calling function. The functions
// holding a setjmp keep no objects with destructors of their own: containers they fill belong
// to their callers, and the libpng structures are released by the callers' guards.

namespace KyvSoftware::Graphics {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The position never passes size, because ReadFromSource checks before it advances; size -
// position therefore cannot wrap.
struct ByteSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

struct ByteSink {
  std::vector<std::uint8_t>* bytes;
};

// libpng requires an error handler that does not return. The jump lands in the setjmp of ReadPng
// or WritePng, which then answers false.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  // Compared with what is left rather than as position + count, which could overflow. png_error
  // does not come back, so the copy runs only when enough bytes remain.
  if (count > source->size - source->position) png_error(png, "file cut short");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

void WriteToSink(png_structp png, png_bytep data, png_size_t count) {
  auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
  // An exception must not travel through libpng's C frames, and a longjmp must not leave a catch
  // block halfway. The failure is therefore noted here and raised once the handler has ended.
  bool stored = true;
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + count);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

// Nothing to flush for a vector, but the function is needed: given a null pointer, libpng falls
// back on its own flush, which takes the sink for a FILE.
void FlushSink(png_structp) {}

struct ReadGuard {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadGuard() {
    // info is still null when creating it failed; then the read structure alone is released.
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct WriteGuard {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteGuard() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

// Where the rows go: bytes red, green, blue, alpha (DecodedBitmap), or ARGB words
// (blue, green, red, alpha in memory), premultiplied or not.
struct RowTarget {
  // One of the two vectors must be set: ReadPng tests words and otherwise dereferences bytes. The
  // premultiply flag has an effect on words alone.
  std::vector<std::uint8_t>* bytes = nullptr;
  std::vector<std::uint32_t>* words = nullptr;
  bool premultiply = false;
};

void PremultiplyRow(std::uint32_t* row, std::size_t count) {
  for (std::size_t x = 0; x < count; ++x)
    if ((row[x] >> 24) != 255) row[x] = PremultiplyARGB(row[x]);
}

bool ReadPng(png_structp png, png_infop info, ByteSource& source, RowTarget target,
             PngPictureInfo& picture, std::vector<png_bytep>& rows) {
  // Any libpng error further down resumes here with a non-zero value. The vectors may then be
  // partly filled, and the callers discard them.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromSource);
  // Only the chunks the picture needs are read: libpng would allocate what the length field
  // of a text or profile chunk claims before finding the file too short.
  static constexpr png_byte kWantedChunks[] = "pHYs";
  // The general rule has to come first: it covers pHYs too, and the second call takes pHYs out
  // again. In the other order the resolution would be lost. The tRNS chunk, needed for
  // transparency below, is not affected by the rule.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kWantedChunks, 1);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Widened before multiplying: 65536 x 65536 is 0 in 32 bits and would slip under the limit.
  if (width == 0 || height == 0 || std::uint64_t{width} * height > kMaxDecodedPixels) return false;

  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // Deflate packs at most kMaxDeflateRatio bytes into one: a shorter file is cut short.
  const std::uint64_t packedBytes =
      std::uint64_t{width} * height * bitDepth * png_get_channels(png, info) / 8;
  // Tested before any pixel memory is reserved. For example, 1000 x 1000 pixels of 8-bit RGBA
  // unpack to 4000000 bytes; divided by 1032 that is 3875, so a file of fewer than 3875 bytes is
  // refused.
  if (packedBytes / kMaxDeflateRatio > source.size) return false;
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // These transforms bring every colour type and depth to four 8-bit samples. A 2-bit grey file
  // without transparency, for instance, has its value 1 expanded to 85, repeated for red, green
  // and blue, and followed by alpha 255.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Opaque alpha is added only when neither an alpha channel nor a tRNS chunk supplies one;
  // otherwise a pixel would have a sample too many.
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency)
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  if (target.words != nullptr) png_set_bgr(png);
  // Must be asked for before png_read_update_info, which fixes the row layout from the transforms
  // set so far. The answer is 1 for a plain file and 7 for an interlaced one.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = std::size_t{width} * 4;
  // The row pointers below step by four bytes a pixel, so any other layout would make libpng write
  // past a row.
  if (png_get_rowbytes(png, info) != rowBytes || png_get_channels(png, info) != 4) return false;

  // The whole picture is reserved but only touched as rows arrive, so a short file that
  // claims a big picture fails cheaply. Interlaced passes revisit every row.
  if (target.words != nullptr) {
    std::vector<std::uint32_t>& words = *target.words;
    words.reserve(std::size_t{width} * height);
    if (passes == 1) {
      for (png_uint_32 y = 0; y < height; ++y) {
        // Stays within the reserved capacity, so growing never moves the rows already read.
        words.resize(words.size() + width);
        std::uint32_t* row = words.data() + std::size_t{y} * width;
        png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
        // While the row is still in the cache.
        if (target.premultiply) PremultiplyRow(row, width);
      }
    } else {
      words.resize(std::size_t{width} * height);
      rows.resize(height);
      for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(words.data() + std::size_t{y} * width);
      png_read_image(png, rows.data());
      // Only after the last pass, because libpng keeps merging new pixels into these rows until
      // then.
      if (target.premultiply) PremultiplyRow(words.data(), words.size());
    }
  } else {
    std::vector<std::uint8_t>& samples = *target.bytes;
    samples.reserve(rowBytes * height);
    if (passes == 1) {
      for (png_uint_32 y = 0; y < height; ++y) {
        samples.resize(samples.size() + rowBytes);
        png_read_row(png, samples.data() + std::size_t{y} * rowBytes, nullptr);
      }
    } else {
      samples.resize(rowBytes * height);
      rows.resize(height);
      for (png_uint_32 y = 0; y < height; ++y) rows[y] = samples.data() + y * rowBytes;
      png_read_image(png, rows.data());
    }
  }
  // Reads on to the closing chunk, so a file that ends right after its pixel data still fails.
  png_read_end(png, nullptr);

  picture.width = width;
  picture.height = height;
  png_uint_32 xPerMetre = 0, yPerMetre = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) != 0 &&
      unit == PNG_RESOLUTION_METER && xPerMetre != 0 && yPerMetre != 0) {
    // 2835 pixels per metre give 2835 x 0.0254 = 72.009 dpi. Without a usable density in metres,
    // both values stay as the caller initialised them.
    picture.xDpi = xPerMetre * kMetresPerInch;
    picture.yDpi = yPerMetre * kMetresPerInch;
  }
  return true;
}

bool Decode(const std::uint8_t* bytes, std::size_t length, RowTarget target,
            PngPictureInfo& picture) {
  if (bytes == nullptr) return false;
  ReadGuard guard;
  guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (guard.png == nullptr) return false;
  guard.info = png_create_info_struct(guard.png);
  if (guard.info == nullptr) return false;
  ByteSource source{bytes, length, 0};
  std::vector<png_bytep> rows;
  return ReadPng(guard.png, guard.info, source, target, picture, rows);
}

// 300 dpi become 300 / 0.0254 = 11811.02, stored as 11811. The cap is the largest four-byte
// integer PNG permits, and it also keeps lround within a 32-bit long.
png_uint_32 PixelsPerMetre(float dpi) {
  return png_uint_32(std::lround(std::min(double(dpi) / kMetresPerInch, 2147483647.0)));
}

bool WritePng(png_structp png, png_infop info, ByteSink& sink, std::uint32_t width,
              std::uint32_t height, float xDpi, float yDpi, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, WriteToSink, FlushSink);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // With either value zero, negative or not a number, the file carries no density at all.
  if (xDpi > 0 && yDpi > 0)
    png_set_pHYs(png, info, PixelsPerMetre(xDpi), PixelsPerMetre(yDpi), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* bytes, std::size_t length, DecodedBitmap& out) {
  DecodedBitmap decoded;
  PngPictureInfo picture;
  RowTarget target;
  target.bytes = &decoded.samples;
  if (!Decode(bytes, length, target, picture)) return false;
  decoded.width = picture.width;
  decoded.height = picture.height;
  decoded.samplesPerPixel = 4;
  decoded.xDpi = picture.xDpi;
  decoded.yDpi = picture.yDpi;
  out = std::move(decoded);
  return true;
}

bool DecodePngARGB(const std::uint8_t* bytes, std::size_t length, bool premultiply,
                   std::vector<std::uint32_t>& pixels, PngPictureInfo& picture) {
  std::vector<std::uint32_t> words;
  PngPictureInfo info;
  RowTarget target;
  target.words = &words;
  target.premultiply = premultiply;
  if (!Decode(bytes, length, target, info)) return false;
  pixels = std::move(words);
  picture = info;
  return true;
}

std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, std::uint32_t width,
                                    std::uint32_t height, float xDpi, float yDpi) {
  // An empty vector is the answer for every failure, unusable input included.
  if (rgba == nullptr || width == 0 || height == 0) return {};
  WriteGuard guard;
  guard.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (guard.png == nullptr) return {};
  guard.info = png_create_info_struct(guard.png);
  if (guard.info == nullptr) return {};
  std::vector<png_bytep> rows(height);
  const std::size_t rowBytes = std::size_t{width} * 4;
  // libpng only reads the rows it is given.
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + y * rowBytes);
  std::vector<std::uint8_t> bytes;
  ByteSink sink{&bytes};
  // After an error the vector may hold the beginning of a file, which is dropped here.
  if (!WritePng(guard.png, guard.info, sink, width, height, xDpi, yDpi, rows)) return {};
  return bytes;
}

}  // namespace KyvSoftware::Graphics
