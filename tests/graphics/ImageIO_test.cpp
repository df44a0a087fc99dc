/*
 * Runs pictures through the image service and back: they are encoded to PNG or JPEG, decoded again
 * and compared, exactly for PNG and within a small difference for JPEG. Pixels are 32-bit words
 * with alpha on top, straight or premultiplied, and the premultiplied flag of a DIB_ARGB must be
 * set before decoding because it selects the form wanted. Kinds of file that the encoders are not
 * asked for are built here directly with libpng and libjpeg. Further tests cut files, change their
 * bytes or rewrite their headers, and expect a refusal, in one case with a bound on the memory
 * used.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fundamentals/TextEncoding.h"
#include "graphics/ImageIO.h"
#include "graphics/PlatformImageConversions.h"

namespace image_io_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

namespace {

using Bytes = std::vector<unsigned char>;

// Blue is in the lowest byte here, unlike in the colour maps, where red is.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// The pointer looks into the caller's vector, so the vector must outlive the use of the bytes.
const unsigned char* AsBytes(const std::vector<std::uint32_t>& words) {
  return reinterpret_cast<const unsigned char*>(words.data());
}

Bytes Png(const std::vector<std::uint32_t>& argb, unsigned w, unsigned h, bool premultiplied,
          ImageIOParameters parameters = {}) {
  // 4 * w is the length of a row in bytes, so rows follow each other without padding.
  return MakeImageIO()->EncodedPngBytesFromARGB(w, h, AsBytes(argb), 4 * w, premultiplied,
                                                parameters);
}

Bytes Jpg(const std::vector<std::uint32_t>& argb, unsigned w, unsigned h,
          ImageIOParameters parameters = {}) {
  return MakeImageIO()->EncodedJpgBytesFromARGB(w, h, AsBytes(argb), 4 * w, false, parameters);
}

// The default asks for straight pixels, which lets tests compare with the words they encoded.
bool Decode(const Bytes& bytes, DIB_ARGB& dib, bool premultiplied = false) {
  dib.premultiplied = premultiplied;
  return MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib);
}

// A smooth picture that JPEG keeps well.
std::vector<std::uint32_t> Gradient(unsigned w, unsigned h) {
  std::vector<std::uint32_t> pixels;
  // w and h must not exceed 64: 4 * 64 is 256, which no longer fits in eight bits and would spill
  // into the next channel.
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) pixels.push_back(Argb(255, 4 * x, 4 * y, 128));
  return pixels;
}

int MaxChannelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// The CRC-32 that PNG keeps at the end of each chunk, worked out bit by bit. Tests that rewrite a
// header need it, because a stale checksum would get the file refused for the wrong reason.
std::uint32_t Crc(const unsigned char* data, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= data[i];
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Most significant byte first, as PNG stores its integers; each assignment keeps the low eight
// bits.
void PutBE32(unsigned char* p, std::uint32_t v) {
  p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v;
}

// Writes a picture with libpng's simplified interface, for layouts the service never writes.
Bytes PngOfFormat(const void* pixels, unsigned w, unsigned h, png_uint_32 format,
                  const void* colourMap = nullptr, unsigned colours = 0) {
  png_image image{};
  // libpng checks the version, so it must be set before the first call.
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  image.colormap_entries = colours;
  png_alloc_size_t size = 0;
  // With no buffer the call only reports the size needed; the second call writes. The row stride
  // of 0 means rows without padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap)) return {};
  Bytes bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap)) return {};
  // The second call sets size to the number of bytes really written.
  bytes.resize(size);
  return bytes;
}

// A baseline JPEG of the samples (rows of w x components bytes); tune runs after the defaults.
Bytes CompressJpeg(unsigned w, unsigned h, int components, J_COLOR_SPACE space, const unsigned char* samples,
                   const std::function<void(jpeg_compress_struct&)>& tune) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and replaces the buffer when it grows; out and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on the input colour space, so that is set first; they would overwrite the
  // changes tune makes, so tune comes after.
  jpeg_set_defaults(&cinfo);
  tune(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < h) {
    // libjpeg's row type is not const, although compression only reads the samples. next_scanline
    // is advanced by the library, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(samples + std::size_t{cinfo.next_scanline} * w * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  // The buffer does not belong to cinfo, so it outlives jpeg_destroy_compress and must be freed
  // here.
  std::free(out);
  return bytes;
}

// A CMYK JPEG (libjpeg adds the Adobe marker, so the samples count as inverted).
Bytes CmykJpeg(const std::vector<unsigned char>& cmyk, unsigned w, unsigned h) {
  return CompressJpeg(w, h, 4, JCS_CMYK, cmyk.data(),
                      [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 95, TRUE); });
}

struct TempPath {
  std::string path;
  TempPath() {
    char name[] = "/tmp/fyx-imageio-XXXXXX";
    // mkstemp creates the file and writes the chosen name over the X's. Only the name is needed,
    // so the descriptor is closed at once.
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
  }
  // Runs also when an ASSERT leaves the test early, so the file does not stay behind.
  ~TempPath() { std::remove(path.c_str()); }
};

}  // namespace

TEST(ImageIO, FormatFromLeadingBytes) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2};
  struct Case {
    Bytes bytes;
    unsigned length;
    ImageFileFormat expected;
  };
  // The length passed decides, not the size of the vector: PNG needs all eight signature bytes, so
  // 7 of them are not enough, and JPEG needs two.
  const Case cases[] = {
      {png, 10, kImageFilePNG},   {png, 8, kImageFilePNG},         {png, 7, kImageFileOther},
      {{0xFF, 0xD8}, 2, kImageFileJPEG}, {{0xFF, 0xD8}, 1, kImageFileOther},
      {{'G', 'I', 'F', '8'}, 4, kImageFileOther},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageFormatFromImageFileBytes(c.bytes.data(), c.length), c.expected)
        << "length " << c.length << " first byte " << int(c.bytes[0]);
  // No bytes at all need a line of their own, because the loop's message reads the first byte of
  // its case.
  EXPECT_EQ(ImageFormatFromImageFileBytes(nullptr, 0), kImageFileOther);
}

TEST(ImageIO, JpegQualityToCompressionFactor) {
  struct Case {
    int quality;  // -1 absent
    int level;    // -1 absent
    float factor;
  };
  // With nothing given the factor is 0.675. Qualities of 28 and less give 0, and those of 100 and
  // more give 1. Levels 0 and 1 win over the quality: quality 100 with level 1 gives 0.52, not 1.
  const Case cases[] = {
      {-1, -1, 0.675f}, {80, -1, 0.52f}, {60, -1, 0.381818f}, {29, -1, 0.05f}, {28, -1, 0.0f},
      {3, -1, 0.0f},    {100, -1, 1.0f}, {150, -1, 1.0f},     {255, -1, 1.0f}, {100, 1, 0.52f},
      {30, 0, 0.675f},  {80, 7, 0.52f},
  };
  for (const Case& c : cases) {
    ImageIOParameters p;
    if (c.quality >= 0) p.jpegQuality = std::uint8_t(c.quality);
    if (c.level >= 0) p.jpegQualityLevel = std::uint8_t(c.level);
    EXPECT_NEAR(JpegCompressionFactor(p), c.factor, 1e-6) << c.quality << " level " << c.level;
  }
  // libjpeg is handed the quality the factor stands for.
  for (int q = 28; q <= 100; ++q) {
    ImageIOParameters p;
    p.jpegQuality = std::uint8_t(q);
    EXPECT_EQ(JpegQualityFromCompressionFactor(JpegCompressionFactor(p)), q);
  }
  // All qualities below 28 share the factor 0, so they cannot be recovered; 3 becomes 0 and comes
  // back as 28. The loop above therefore starts at 28.
  EXPECT_EQ(JpegQualityFromCompressionFactor(0.0f), 28);
}

TEST(ImageIO, DecodedBitmapResolutionAndPremultiplication) {
  std::vector<std::uint8_t> rgba(100 * 50 * 4, 0);
  rgba[0] = 255, rgba[3] = 128;  // half-transparent red at the top left
  BitmapImageDesc bitmap;
  bitmap.data = rgba.data();
  bitmap.pixelsWide = 100;
  bitmap.pixelsHigh = 50;
  bitmap.bytesPerRow = 400;
  bitmap.format = kBitmapFormatAlphaNonpremultiplied;
  // 100 pixels over 50 points are 2 pixels per point, and with 72 points to the inch that is 144
  // dpi.
  bitmap.pointsWide = 50;
  bitmap.pointsHigh = 25;

  DIB_ARGB fresh;
  EXPECT_EQ(fresh.fileFormat, kImageFileOther);
  EXPECT_EQ(fresh.xDpi, 0.0f);
  // Premultiplied is the default form, which is why the first conversion scales red down and the
  // second has to clear the flag.
  EXPECT_TRUE(fresh.premultiplied);
  ASSERT_TRUE(CreateDIBFromBitmap(bitmap, fresh));
  EXPECT_EQ(fresh.width, 100u);
  EXPECT_EQ(fresh.height, 50u);
  EXPECT_EQ(fresh.xDpi, 144.0f);
  EXPECT_EQ(fresh.yDpi, 144.0f);
  EXPECT_EQ(fresh.pixels[0], Argb(128, 128, 0, 0));  // (255 * 128 + 127) / 255

  DIB_ARGB straight;
  straight.premultiplied = false;
  ASSERT_TRUE(CreateDIBFromBitmap(bitmap, straight));
  EXPECT_EQ(straight.pixels[0], Argb(128, 255, 0, 0));
  EXPECT_FALSE(straight.premultiplied);
}

TEST(ImageIO, PngRoundTripsExactly) {
  std::vector<std::uint32_t> pixels;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 17 * 9; ++i) {
    // A fixed sequence that fills all 32 bits, so pixels of many different alphas are covered and
    // each run sees the same picture.
    seed = seed * 1103515245u + 12345u;
    pixels.push_back(seed);
  }
  pixels[0] = 0;  // alpha 0 keeps its colour in straight form
  pixels[1] = Argb(0, 10, 20, 30);
  ImageIOParameters p;
  p.resolution = 300.0f;
  const Bytes bytes = Png(pixels, 17, 9, false, p);
  ASSERT_FALSE(bytes.empty());
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(bytes, dib));
  EXPECT_EQ(dib.fileFormat, kImageFilePNG);
  EXPECT_EQ(dib.width, 17u);
  EXPECT_EQ(dib.height, 9u);
  EXPECT_EQ(dib.pixels, pixels);
  // PNG stores whole pixels per metre: 300 dpi is 11811.02, kept as 11811, which reads back as
  // about 299.9994.
  EXPECT_NEAR(dib.xDpi, 300.0f, 0.01f);
  EXPECT_NEAR(dib.yDpi, 300.0f, 0.01f);

  ASSERT_TRUE(Decode(Png(pixels, 17, 9, false), dib));
  EXPECT_EQ(dib.xDpi, 72.0f);  // no resolution recorded
}

TEST(ImageIO, PngOfPremultipliedInputIsWrittenStraight) {
  // Going back to straight form, 64 at alpha 128 becomes 64 * 255 / 128 = 127.5, rounded to 128.
  // 200 at alpha 100 is more than premultiplied colour can be and is held at 255. At alpha 0 the
  // colour cannot be recovered, so the whole word becomes 0.
  const std::vector<std::uint32_t> pixels = {Argb(128, 64, 0, 0), Argb(0, 9, 9, 9),
                                             Argb(100, 200, 0, 0), Argb(255, 1, 2, 3)};
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(Png(pixels, 4, 1, true), dib));
  EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{Argb(128, 128, 0, 0), 0, Argb(100, 255, 0, 0),
                                                     Argb(255, 1, 2, 3)}));
  // Asked for premultiplied pixels, the decoder gives them.
  ASSERT_TRUE(Decode(Png(pixels, 4, 1, true), dib, true));
  // 128 * 128 / 255 is a little over 64, so the first pixel returns to its value before encoding.
  EXPECT_EQ(dib.pixels[0], Argb(128, 64, 0, 0));
}

TEST(ImageIO, PngGreyPaletteAndSixteenBitPicturesExpandToRGBA) {
  const unsigned char grey[4] = {0, 85, 170, 255};
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(PngOfFormat(grey, 2, 2, PNG_FORMAT_GRAY), dib));
  EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{Argb(255, 0, 0, 0), Argb(255, 85, 85, 85),
                                                     Argb(255, 170, 170, 170),
                                                     Argb(255, 255, 255, 255)}));

  const unsigned char palette[2 * 4] = {255, 0, 0, 255, 0, 0, 255, 64};  // RGBA entries
  // The first index points at the half-clear blue entry, so both the palette lookup and the
  // entry's alpha must survive.
  const unsigned char indices[3] = {1, 0, 1};
  ASSERT_TRUE(Decode(PngOfFormat(indices, 3, 1, PNG_FORMAT_RGBA_COLORMAP, palette, 2), dib));
  EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{Argb(64, 0, 0, 255), Argb(255, 255, 0, 0),
                                                     Argb(64, 0, 0, 255)}));

  // Linear 16-bit samples. Only the two extremes are used, because a gamma curve leaves them in
  // place and the values between would depend on the conversion.
  const std::uint16_t wide[2 * 4] = {65535, 65535, 65535, 65535, 0, 0, 0, 65535};
  ASSERT_TRUE(Decode(PngOfFormat(wide, 2, 1, PNG_FORMAT_LINEAR_RGB_ALPHA), dib));
  EXPECT_EQ(dib.pixels,
            (std::vector<std::uint32_t>{Argb(255, 255, 255, 255), Argb(255, 0, 0, 0)}));
}

TEST(ImageIO, JpegRoundTripsWithinTolerance) {
  const auto pixels = Gradient(32, 24);
  ImageIOParameters p;
  p.resolution = 150.0f;
  const Bytes bytes = Jpg(pixels, 32, 24, p);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(ImageFormatFromImageFileBytes(bytes.data(), unsigned(bytes.size())), kImageFileJPEG);
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(bytes, dib));
  EXPECT_EQ(dib.fileFormat, kImageFileJPEG);
  ASSERT_EQ(dib.pixels.size(), pixels.size());
  int worst = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    worst = std::max(worst, MaxChannelDifference(dib.pixels[i], pixels[i]));
  EXPECT_LE(worst, 6);
  // JPEG can record whole dots per inch, so 150 comes back exactly, unlike the resolution of a
  // PNG.
  EXPECT_EQ(dib.xDpi, 150.0f);
  EXPECT_EQ(dib.yDpi, 150.0f);

  ASSERT_TRUE(Decode(Jpg(pixels, 32, 24), dib));
  EXPECT_EQ(dib.xDpi, 72.0f);

  // Better quality costs bytes.
  ImageIOParameters worstQuality, bestQuality;
  worstQuality.jpegQuality = 10;
  bestQuality.jpegQuality = 100;
  EXPECT_LT(Jpg(pixels, 32, 24, worstQuality).size(), Jpg(pixels, 32, 24, bestQuality).size());
}

TEST(ImageIO, JpegLaysTransparentPixelsOverTheBackground) {
  struct Case {
    std::uint32_t pixel;
    bool black;  // background black, else absent (white)
    std::uint32_t expected;
  };
  // At alpha 0 only the background remains, whatever the pixel's colour. Black at alpha 254 lets
  // 1/255 of the white through, which gives 1 in each channel.
  const Case cases[] = {
      {Argb(0, 10, 200, 30), false, Argb(255, 255, 255, 255)},
      {Argb(0, 10, 200, 30), true, Argb(255, 0, 0, 0)},
      {Argb(254, 0, 0, 0), false, Argb(255, 1, 1, 1)},
      {Argb(255, 0, 0, 0), false, Argb(255, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    ImageIOParameters p;
    if (c.black) p.background = ImageIOParameters::RGB{0, 0, 0};
    DIB_ARGB dib;
    // 64 equal pixels fill one 8 x 8 JPEG block, so there is no detail to lose and a difference of
    // 2 covers the rounding. Pixel 27 is in the fourth row and column.
    ASSERT_TRUE(Decode(Jpg(std::vector<std::uint32_t>(64, c.pixel), 8, 8, p), dib));
    EXPECT_LE(MaxChannelDifference(dib.pixels[27], c.expected), 2) << std::hex << c.pixel;
  }
}

TEST(ImageIO, CmykJpegIsTurnedIntoRGB) {
  // Inverted CMYK: 255 is no ink. Red is magenta and yellow without key.
  std::vector<unsigned char> cmyk;
  // Read without the inversion, these samples would mean full cyan and full key, which is black
  // rather than red.
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(CmykJpeg(cmyk, 8, 8), dib));
  EXPECT_LE(MaxChannelDifference(dib.pixels[9], Argb(255, 255, 0, 0)), 3) << std::hex << dib.pixels[9];
}

TEST(ImageIO, DamagedAndTruncatedFilesAreRefused) {
  const auto pixels = Gradient(40, 30);
  const Bytes png = Png(pixels, 40, 30, false);
  const Bytes jpg = Jpg(pixels, 40, 30);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpg.empty());
  for (const Bytes* file : {&png, &jpg}) {
    // Two bytes are enough to recognise a JPEG and eight a PNG, so for such cuts the refusal has
    // to come from decoding. With only the last byte gone, the picture data is complete but the
    // end mark is not, and the file must still be refused.
    for (std::size_t keep : {std::size_t{2}, std::size_t{8}, std::size_t{20}, std::size_t{40},
                             file->size() / 2, file->size() - 20, file->size() - 1}) {
      Bytes cut(file->begin(), file->begin() + keep);
      DIB_ARGB dib;
      EXPECT_FALSE(Decode(cut, dib)) << (file == &png ? "png" : "jpg") << " cut to " << keep;
    }
  }
  // A changed byte in the compressed data.
  Bytes damagedPng = png;
  // The exclusive or always alters the byte, so the chunk's checksum no longer matches.
  damagedPng[damagedPng.size() / 2] ^= 0x55;
  DIB_ARGB dib;
  EXPECT_FALSE(Decode(damagedPng, dib));
  // Begins like a JPEG and so passes the format check, but no valid marker follows.
  Bytes garbage(200, 0xA5);
  garbage[0] = 0xFF, garbage[1] = 0xD8;
  EXPECT_FALSE(Decode(garbage, dib));
  garbage = Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(Decode(garbage, dib));  // neither library reads it
  EXPECT_FALSE(MakeImageIO()->CreateDIBFromImageFileBytes(nullptr, 0, dib));
}

TEST(ImageIO, HugePicturesFromSmallFilesAreRefused) {
  // Headers rewritten to claim another size; the unchanged size shows the rewrite is sound.
  const Bytes png = Png(Gradient(4, 4), 4, 4, false);
  const Bytes jpg = Jpg(Gradient(8, 8), 8, 8);
  // Looks for the baseline frame header, FF C0, starting after the two opening bytes. The bound
  // keeps the size fields inside the file, and the assertion after the loop catches a search that
  // found nothing.
  std::size_t sof = 2;
  while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpg.size());
  struct Case {
    bool isPng;
    unsigned side;
    bool decodes;
  };
  // The sides 4 and 8 are the true ones and must still decode; otherwise a mistake in the
  // rewriting could pass for a refusal of the size.
  const Case cases[] = {{true, 4, true}, {true, 20000, false}, {false, 8, true}, {false, 60000, false}};
  for (const Case& c : cases) {
    Bytes bytes = c.isPng ? png : jpg;
    if (c.isPng) {
      // The PNG width is at byte 16 and the height at 20. The checksum at 29 covers 17 bytes from
      // 12: the chunk's type and its 13 bytes of data.
      PutBE32(&bytes[16], c.side);
      PutBE32(&bytes[20], c.side);
      PutBE32(&bytes[29], Crc(&bytes[12], 17));
    } else {
      // After the marker come two bytes of length and one of precision, so the height is at sof +
      // 5 and the width at sof + 7, each with its high byte first.
      for (std::size_t at : {sof + 5, sof + 7}) bytes[at] = c.side >> 8, bytes[at + 1] = c.side & 0xFF;
    }
    DIB_ARGB dib;
    EXPECT_EQ(Decode(bytes, dib), c.decodes) << (c.isPng ? "png " : "jpg ") << c.side;
    // The refusal can say why: the header's size is read without decoding.
    const optional<PictureDimensions> declared = DeclaredPictureDimensions(bytes.data(), bytes.size());
    ASSERT_TRUE(declared.has_value()) << c.side;
    EXPECT_EQ(declared->width, c.side);
    EXPECT_EQ(declared->height, c.side);
    // The limit check must agree with the decoder in both directions.
    EXPECT_EQ(ExceedsDecodedPixelLimit(*declared), !c.decodes) << c.side;
  }
}

TEST(ImageIO, DeclaredDimensionsComeFromTheFrameHeader) {
  const Bytes png = Png(Gradient(5, 3), 5, 3, false);
  const Bytes jpg = Jpg(Gradient(9, 7), 9, 7);
  struct Case {
    const char* name;
    Bytes bytes;
    bool found;
    std::uint32_t width, height;
  };
  // A JPEG whose tables come before a progressive frame (C2), and one cut inside its tables.
  Bytes progressive = jpg;
  // The data is still baseline and would not decode as progressive. That does not matter here, as
  // only the header is read. Compressed data cannot match by chance, because JPEG puts a zero
  // after an FF byte there.
  for (std::size_t at = 2; at + 1 < progressive.size(); ++at)
    if (progressive[at] == 0xFF && progressive[at + 1] == 0xC0) progressive[at + 1] = 0xC2;
  // Twenty bytes of PNG end after the width, before the height. In the last case the segment's
  // length is 0, although a length counts its own two bytes and cannot be less than 2.
  const Case cases[] = {
      {"png", png, true, 5, 3},
      {"jpeg", jpg, true, 9, 7},
      {"progressive jpeg", progressive, true, 9, 7},
      {"png cut in its header", Bytes(png.begin(), png.begin() + 20), false, 0, 0},
      {"jpeg cut before its frame", Bytes(jpg.begin(), jpg.begin() + 40), false, 0, 0},
      {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0, 0},
      {"jpeg of a zero-length segment", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xC0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const optional<PictureDimensions> declared = DeclaredPictureDimensions(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(declared.has_value(), c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(declared->width, c.width) << c.name;
    EXPECT_EQ(declared->height, c.height) << c.name;
  }
  EXPECT_FALSE(DeclaredPictureDimensions(nullptr, 10).has_value());
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that never falls, so a difference
// shows only growth beyond the earlier peak.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ImageIO, ShortFilesClaimingBigPicturesAreRefusedCheaply) {
  // 10000 x 10000 is within the pixel limit, but the files hold the data of a few pixels.
  Bytes png = Png(Gradient(4, 4), 4, 4, false);
  PutBE32(&png[16], 10000);
  PutBE32(&png[20], 10000);
  PutBE32(&png[29], Crc(&png[12], 17));
  Bytes jpg = Jpg(Gradient(8, 8), 8, 8);
  std::size_t sof = 2;
  while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpg.size());
  // 10000 is 0x2710, so the two bytes are 0x27 and 0x10.
  for (std::size_t at : {sof + 5, sof + 7}) jpg[at] = 10000 >> 8, jpg[at + 1] = 10000 & 0xFF;
  // A text chunk whose length field claims 1 GiB, after the header of a 4 x 4 picture.
  const Bytes small = Png(Gradient(4, 4), 4, 4, false);
  // 33 bytes are the 8 of the signature and the 25 of the header chunk, so the false chunk starts
  // exactly where the next one is expected.
  Bytes text(small.begin(), small.begin() + 33);
  // The length 0x40000000, the type zTXt, the keyword "a" with its closing zero, the compression
  // method 0, and a single byte of data.
  text.insert(text.end(), {0x40, 0, 0, 0, 'z', 'T', 'X', 't', 'a', 0, 0, 'x'});

  // Taken after the files are built, so that encoding them does not count.
  const long before = PeakResidentKilobytes();
  for (const Bytes* file : {&png, &jpg, &text}) {
    DIB_ARGB dib;
    EXPECT_FALSE(Decode(*file, dib)) << (file == &jpg ? "jpg" : "png");
  }
  // Filling a 10000 x 10000 picture would take hundreds of megabytes.
  EXPECT_LT(PeakResidentKilobytes() - before, 100 * 1024);
}

// A grey progressive JPEG whose scans each refine one bit of one coefficient band.
Bytes ProgressiveJpeg(int scans) {
  std::vector<jpeg_scan_info> script;
  // 64 bands of 11 bits allow 704 scans at most. Each band starts at bit 10 with no earlier bit
  // (0) and then goes down one bit at a time; 100 scans are nine full bands and the first scan of
  // the tenth.
  for (int band = 0; band < 64 && int(script.size()) < scans; ++band)
    for (int bit = 10; bit >= 0 && int(script.size()) < scans; --bit)
      script.push_back({1, {0}, band, band, bit == 10 ? 0 : bit + 1, bit});
  const std::vector<unsigned char> samples(16 * 16, 100);
  return CompressJpeg(16, 16, 1, JCS_GRAYSCALE, samples.data(), [&](jpeg_compress_struct& cinfo) {
    // cinfo keeps only the pointer, so script must live until CompressJpeg returns, as it does
    // here.
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
  });
}

TEST(ImageIO, ProgressiveJpegOfTooManyScansIsRefused) {
  // Each scan costs a pass over the whole picture.
  for (const auto& [scans, decodes] : {std::pair{100, true}, std::pair{101, false}, std::pair{704, false}}) {
    // 100 scans are the most that decode and 101 the fewest refused; 704 is the longest script
    // ProgressiveJpeg can build.
    DIB_ARGB dib;
    EXPECT_EQ(Decode(ProgressiveJpeg(scans), dib), decodes) << scans << " scans";
  }
}

TEST(ImageIO, EncodersRefuseInputThatIsNoPicture) {
  const std::vector<std::uint32_t> pixels(4, Argb(255, 1, 2, 3));
  auto io = MakeImageIO();
  // In turn: no width, rows of 4 bytes where two pixels need 8, no pixels, and a width of 70000,
  // which does not fit the 16 bits JPEG has for a side.
  EXPECT_TRUE(io->EncodedPngBytesFromARGB(0, 2, AsBytes(pixels), 0, false, {}).empty());
  EXPECT_TRUE(io->EncodedPngBytesFromARGB(2, 2, AsBytes(pixels), 4, false, {}).empty());
  EXPECT_TRUE(io->EncodedJpgBytesFromARGB(2, 2, nullptr, 8, false, {}).empty());
  EXPECT_TRUE(io->EncodedJpgBytesFromARGB(70000, 1, AsBytes(pixels), 0, false, {}).empty());
  // Rows wider than the pixels are fine.
  std::vector<std::uint32_t> padded = {Argb(255, 9, 8, 7), 0xDEADBEEF};
  // The row is 8 bytes long but holds one pixel of 4, so the second word is padding and must not
  // reach the file.
  const Bytes png = io->EncodedPngBytesFromARGB(1, 1, AsBytes(padded), 8, false, {});
  DIB_ARGB dib;
  ASSERT_TRUE(Decode(png, dib));
  EXPECT_EQ(dib.pixels, std::vector<std::uint32_t>{Argb(255, 9, 8, 7)});
}

TEST(ImageIO, DecodesFromAFilePath) {
  const std::vector<std::uint32_t> pixels = {Argb(255, 1, 2, 3), Argb(17, 4, 5, 6)};
  const Bytes png = Png(pixels, 2, 1, false);
  TempPath temp;
  std::FILE* f = std::fopen(temp.path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  // Closing flushes the data; decoding before this could meet an incomplete file.
  std::fclose(f);
  DIB_ARGB dib;
  // Must be cleared here because this test does not go through Decode: the default form would
  // scale the colour of the pixel with alpha 17.
  dib.premultiplied = false;
  ASSERT_TRUE(MakeImageIO()->CreateDIBFromFilePath(Utf8ToUtf16(temp.path), dib));
  EXPECT_EQ(dib.pixels, pixels);
  EXPECT_EQ(dib.fileFormat, kImageFilePNG);
  EXPECT_FALSE(MakeImageIO()->CreateDIBFromFilePath(Utf8ToUtf16(temp.path + "-missing"), dib));
}

}  // namespace image_io_test
