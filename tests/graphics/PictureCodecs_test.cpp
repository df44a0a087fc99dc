// The one-pass picture paths against the routes they replaced: PNG decoding through the
// sample bitmap and the colour map, and JPEG encoding from an opaque copy of RGBX rows.
#include "graphics/PictureCodecs.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "graphics/AlphaPremultiplication.h"
#include "graphics/ImageIO.h"

namespace picture_codecs_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

namespace {

using Bytes = std::vector<unsigned char>;

// Repeatable noise: the state wraps at 32 bits and the result drops the low eight, which repeat
// after at most 256 steps. Results are therefore 24 bits wide. The expected hash in
// KnownPictureKeepsItsPixels depends on this exact sequence.
struct Lcg {
  std::uint32_t state;
  std::uint32_t operator()() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Write callback for libpng. The io pointer is the Bytes object that WritePng hands to
// png_set_write_fn, and each call adds its piece at the end.
void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
// A vector needs no flushing, but a function must still be given: with a null one libpng falls
// back to its default, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

struct PngCase {
  int colourType;
  int bitDepth;
  bool interlaced;
  // For palette pictures this means an alpha per entry, for grey and RGB one colour key. PngCases
  // leaves it off for types that have an alpha channel.
  bool transparency;  // a tRNS chunk
  bool resolution;    // a pHYs chunk
  std::uint32_t width, height;
};

std::string Describe(const PngCase& c) {
  return "type " + std::to_string(c.colourType) + " depth " + std::to_string(c.bitDepth) +
         (c.interlaced ? " interlaced" : "") + (c.transparency ? " tRNS" : "") + (c.resolution ? " pHYs" : "") +
         " " + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// Noise with runs of one value, so that palette entries, grey levels and tRNS keys repeat.
Bytes WritePng(const PngCase& c, std::uint32_t seed) {
  Bytes bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. The result is then empty, which the caller asserts
  // against.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, c.width, c.height, c.bitDepth, c.colourType,
               c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  Lcg random{seed};
  // Depth 1 gives 1, depth 4 gives 15 and depth 16 gives 65535.
  const int maxSample = (1 << c.bitDepth) - 1;
  if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    // Values in a braced list are evaluated from left to right, so the three draws land in red,
    // green and blue in a fixed order.
    for (png_color& p : palette) p = {png_byte(random()), png_byte(random()), png_byte(random())};
    // The palette holds exactly as many entries as the depth can index, so no sample points past
    // its end.
    png_set_PLTE(png, info, palette, maxSample + 1);
    if (c.transparency) {
      png_byte alphas[256];
      for (png_byte& a : alphas) a = random() % 3 == 0 ? 255 : png_byte(random());
      // At depth 8 only 129 of the 256 entries get an alpha. The decoder must take the rest as
      // opaque, which is the PNG rule for a short tRNS chunk. At depth 1 both entries are covered.
      png_set_tRNS(png, info, alphas, (maxSample + 1) / 2 + 1, nullptr);
    }
  } else if (c.transparency) {
    png_color_16 key{};
    // The key is masked to fit the depth: 3 stays 3 from two bits upwards and becomes 1 at depth
    // 1.
    key.gray = png_uint_16(3 & maxSample);
    key.red = png_uint_16(3 & maxSample);
    key.green = png_uint_16(5 & maxSample);
    key.blue = png_uint_16(7 & maxSample);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // The two axes differ, about 300 and 150 to the inch, so a decoder that swaps them is caught.
  if (c.resolution) png_set_pHYs(png, info, 11811 + random() % 100, 5905 + random() % 100, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Rows must start as zeros, because samples below eight bits are ORed into their bytes.
  std::vector<Bytes> rows(c.height, Bytes(rowBytes));
  for (Bytes& row : rows) {
    std::uint32_t value = 0;
    for (std::uint32_t x = 0; x < c.width * std::uint32_t(channels); ++x) {
      // A quarter of the samples repeat the one before, and one new draw in eight is 3, the grey
      // key, so that transparent grey pixels really occur.
      if (random() % 4 != 0) value = random() % 8 == 0 ? 3 : random();
      const std::uint32_t sample = value & std::uint32_t(maxSample);
      // PNG stores 16-bit samples with the high byte first.
      if (c.bitDepth == 16) {
        row[2 * x] = png_byte(sample >> 8);
        row[2 * x + 1] = png_byte(sample);
      } else if (c.bitDepth == 8) {
        row[x] = png_byte(sample);
      } else {
        // Small samples fill a byte from the top bits down. At depth 2, sample 5 goes into byte 1
        // with a shift of 8 - 2 * (1 + 1) = 4.
        const std::uint32_t perByte = 8 / std::uint32_t(c.bitDepth);
        const std::uint32_t shift = 8 - std::uint32_t(c.bitDepth) * (x % perByte + 1);
        row[x / perByte] = png_byte(row[x / perByte] | sample << shift);
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  // png_write_image takes the whole picture at once and makes the Adam7 passes itself, so
  // interlaced and plain files share this code.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  const std::pair<int, std::vector<int>> kinds[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
      {PNG_COLOR_TYPE_RGB, {8, 16}},           {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
  };
  // Widths 7 and 33 end packed rows in the middle of a byte, and 33 x 17 reaches one pixel past
  // the 8 x 8 Adam7 tiles. A 1 x 1 picture leaves all but the first pass empty.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {7, 3}, {33, 17}};
  for (const auto& [type, depths] : kinds)
    for (int depth : depths)
      for (bool interlaced : {false, true})
        for (bool transparency : {false, true}) {
          // PNG forbids tRNS for types that already carry alpha. Palette pictures lack that bit
          // and stay in, which makes 156 cases in all.
          if (transparency && (type & PNG_COLOR_MASK_ALPHA) != 0) continue;
          for (const auto& [w, h] : sizes)
            cases.push_back({type, depth, interlaced, transparency, (w + h) % 2 == 0, w, h});
        }
  return cases;
}

// The route PNG pictures took before they were decoded straight into the picture: RGBA
// samples, the colour map, then premultiplying and reordering.
bool ReferenceDecode(const Bytes& bytes, DIB_ARGB& dib) {
  DecodedBitmap decoded;
  if (!DecodePng(bytes.data(), bytes.size(), decoded)) return false;
  // Set by hand so that the test can compare it with the format the file reader reports. The
  // caller chooses dib.premultiplied beforehand.
  dib.fileFormat = kImageFilePNG;
  return CreateDIBFromBitmap(decoded.Describe(), dib);
}

}  // namespace

TEST(PngDecoding, GivesTheSamePicturesAsTheSampleRoute) {
  std::uint32_t seed = 1;
  for (const PngCase& c : PngCases()) {
    const Bytes bytes = WritePng(c, seed++);
    ASSERT_FALSE(bytes.empty()) << Describe(c);
    for (bool premultiplied : {false, true}) {
      DIB_ARGB expected, actual;
      // The flag is an input: it asks both routes for the same form of pixels, so it has to be set
      // before decoding.
      expected.premultiplied = actual.premultiplied = premultiplied;
      ASSERT_TRUE(ReferenceDecode(bytes, expected)) << Describe(c);
      ASSERT_TRUE(MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), actual))
          << Describe(c);
      EXPECT_EQ(actual.width, expected.width) << Describe(c);
      EXPECT_EQ(actual.height, expected.height) << Describe(c);
      EXPECT_EQ(actual.xDpi, expected.xDpi) << Describe(c);
      EXPECT_EQ(actual.yDpi, expected.yDpi) << Describe(c);
      EXPECT_EQ(actual.fileFormat, expected.fileFormat) << Describe(c);
      // Pixels must match exactly. Even a difference of one in rounding the premultiplied channels
      // fails.
      EXPECT_EQ(actual.pixels, expected.pixels) << Describe(c) << (premultiplied ? " premultiplied" : "");
    }
  }
}

TEST(PngDecoding, DamagedFilesLeaveThePictureAlone) {
  const Bytes good = WritePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true, 40, 30}, 9);
  // The picture starts with recognisable contents and is reused for every cut, so a decoder that
  // writes before it knows the file is whole gets noticed.
  DIB_ARGB dib;
  dib.pixels = {1, 2, 3};
  dib.width = 3;
  dib.height = 1;
  // The cuts leave the bare signature, then 7 bytes past the signature and the 25-byte IHDR chunk,
  // then half the file. The last one removes the 12-byte IEND chunk and one byte of the checksum
  // before it, so nearly everything has been decoded when the damage shows.
  for (std::size_t cut : {std::size_t{8}, std::size_t{40}, good.size() / 2, good.size() - 13}) {
    const Bytes shortFile(good.begin(), good.begin() + std::ptrdiff_t(cut));
    EXPECT_FALSE(MakeImageIO()->CreateDIBFromImageFileBytes(shortFile.data(), unsigned(shortFile.size()), dib));
    EXPECT_EQ(dib.pixels, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(dib.width, 3u);
    EXPECT_EQ(dib.fileFormat, kImageFileOther);
  }
}

namespace {

// JPEG encoding as first written: the whole picture flattened into a copy when any pixel
// is not opaque, the copy turned into RGBX rows, the rows given to libjpeg.
struct ReferenceErrors {
  // Must stay the first member: libjpeg hands back a pointer to base, and ReferenceFail casts it
  // to the whole struct to reach jump.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so it jumps back to the setjmp in
// ReferenceLibjpeg.
[[noreturn]] void ReferenceFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ReferenceErrors*>(cinfo->err)->jump, 1); }

Bytes ReferenceLibjpeg(const std::vector<std::uint8_t>& rgbx, std::uint32_t width, std::uint32_t height, int quality,
                       float dpi) {
  jpeg_compress_struct cinfo;
  ReferenceErrors errors;
  cinfo.err = jpeg_std_error(&errors.base);
  // jpeg_std_error fills in the whole table, so the replacement has to come after it, and before
  // any call that may fail.
  errors.base.error_exit = ReferenceFail;
  // With a null buffer jpeg_mem_dest allocates and grows one itself, and the caller must release
  // it with free.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBX;
  // The defaults depend on in_color_space, which is set first, and they reset quality and density,
  // which therefore follow. The fourth byte of RGBX is ignored by the encoder.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (dpi > 0) {
    // Unit 1 is dots per inch. Without a resolution the library's default density stays in the
    // header.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = UINT16(std::lround(double(dpi)));
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgbx.data() + std::size_t{cinfo.next_scanline} * width * 4);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // out and size are final only once jpeg_finish_compress has flushed the stream, and the bytes
  // are copied before the buffer is freed.
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

Bytes ReferenceJpeg(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels, std::uint32_t stride,
                    bool premultiplied, const ImageIOParameters& parameters) {
  // Declared at function level because pixels may be pointed into it below and is read until the
  // rows are built.
  std::vector<std::uint8_t> opaque;
  bool transparent = false;
  for (std::size_t y = 0; y < height && !transparent; ++y)
    for (std::size_t x = 0; x < width && !transparent; ++x) transparent = pixels[y * stride + 4 * x + 3] < 255;
  if (transparent) {
    // Without a background the picture is flattened onto white. The result is read with the same
    // stride as the source, so MakeOpaqueARGB has to return rows with their padding.
    opaque = IImageIO::MakeOpaqueARGB(parameters.background.has_value() ? *parameters.background
                                                                        : ImageIOParameters::RGB{255, 255, 255},
                                      width, height, pixels, stride, premultiplied);
    pixels = opaque.data();
  }
  std::vector<std::uint8_t> rgbx(std::size_t{width} * height * 4);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = pixels + y * stride + 4 * x;
      std::uint8_t* o = rgbx.data() + (y * width + x) * 4;
      // ARGB words lie in memory as blue, green, red, alpha, so the outer two colours change
      // places.
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      o[3] = p[3];
    }
  float dpi = 0;
  if (parameters.resolution.has_value() && *parameters.resolution > 0) {
    // The resolution goes through a size in points and back, in float: 17 pixels at 300 are 4.08
    // points, and 17 * 72 / 4.08 is 300 again. ReferenceLibjpeg then rounds to a whole number,
    // which hides the small float error.
    const float points = float(width) / *parameters.resolution * 72.0f;
    dpi = float(double(float(width) * 72.0f) / points);
  }
  return ReferenceLibjpeg(rgbx, width, height, JpegQualityFromCompressionFactor(JpegCompressionFactor(parameters)),
                          dpi);
}

}  // namespace

TEST(JpegEncoding, WritesTheSameBytesAsTheCopyingRoute) {
  struct Case {
    std::uint32_t width, height, padding;  // padding: bytes after each row
    int transparentEvery;                  // 0: opaque
    bool premultiplied;
    ImageIOParameters parameters;
  };
  ImageIOParameters grey, lowQuality, printed;
  grey.background = ImageIOParameters::RGB{90, 120, 200};
  lowQuality.jpegQuality = 40;
  printed.resolution = 300.0f;
  // The cases mix padded and tight rows, default and given backgrounds, and transparency from
  // every pixel (1) to about six of 600 (97).
  const Case cases[] = {
      {1, 1, 0, 0, false, {}},        {17, 9, 0, 0, false, {}},      {17, 9, 12, 0, false, printed},
      {64, 48, 0, 7, false, {}},      {64, 48, 0, 7, true, grey},    {33, 20, 8, 3, true, lowQuality},
      {33, 20, 8, 1, false, grey},    {200, 3, 4, 97, true, {}},
  };
  Lcg random{77};
  for (const Case& c : cases) {
    const std::uint32_t stride = c.width * 4 + c.padding;
    std::vector<std::uint8_t> pixels(std::size_t{stride} * c.height);
    for (std::size_t y = 0; y < c.height; ++y)
      for (std::size_t x = 0; x < c.width; ++x) {
        std::uint32_t word = (random() & 0xFFFFFFu) | 0xFF000000u;
        if (c.transparentEvery != 0 && random() % std::uint32_t(c.transparentEvery) == 0) {
          const std::uint32_t a = random() % 256;
          word = a << 24 | (word & 0xFFFFFFu);
          // Premultiplying leaves opaque pixels as they are, so only the pixels given a new alpha
          // need it.
          if (c.premultiplied) word = PremultiplyARGB(word);
        }
        std::memcpy(pixels.data() + y * stride + 4 * x, &word, 4);
      }
    const Bytes expected = ReferenceJpeg(c.width, c.height, pixels.data(), stride, c.premultiplied, c.parameters);
    // Two empty results would compare equal, so the reference must have succeeded first.
    ASSERT_FALSE(expected.empty());
    const Bytes actual = MakeImageIO()->EncodedJpgBytesFromARGB(c.width, c.height, pixels.data(), stride,
                                                                c.premultiplied, c.parameters);
    EXPECT_EQ(actual, expected) << c.width << "x" << c.height << " transparent every " << c.transparentEvery;
  }
}

namespace {

// JPEG decoding as first written: RGB rows from libjpeg one at a time (CMYK turned into RGB
// by the Adobe rule), then opaque ARGB words.
struct JpegCase {
  std::uint32_t width, height;
  int components;  // 1 grey, 3 RGB (YCbCr in the file), 4 CMYK
  // Used for three components only: 1 is no subsampling, 2 halves the chroma across, 3 halves it
  // across and down.
  int sampling;    // horizontal and vertical factor of the first component
  bool progressive;
  int densityUnit;  // 0: no JFIF density
};

Bytes WriteJpeg(const JpegCase& c, std::uint32_t seed) {
  Lcg random{seed};
  std::vector<std::uint8_t> samples(std::size_t{c.width} * c.height * std::size_t(c.components));
  // A slope of 7 per column, 3 per row and 50 per component, with noise below 40, wrapped at 256.
  // For x 30, y 20 and component 1 that is 320, stored as 64 before the noise. The wraps give
  // sharp edges besides the smooth parts.
  for (std::size_t y = 0; y < c.height; ++y)
    for (std::size_t x = 0; x < c.width; ++x)
      for (int k = 0; k < c.components; ++k)
        samples[(y * c.width + x) * std::size_t(c.components) + std::size_t(k)] =
            std::uint8_t((x * 7 + y * 3 + std::size_t(k) * 50 + random() % 40) & 0xFF);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The standard handler ends the process on an error, so there is no failure result to test for.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = c.width;
  cinfo.image_height = c.height;
  cinfo.input_components = c.components;
  cinfo.in_color_space = c.components == 1 ? JCS_GRAYSCALE : c.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  // jpeg_set_defaults chooses 2 x 2 luma for colour pictures, so the factors are first put back to
  // 1 and then raised for the case.
  if (c.components == 3) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  if (c.components == 3 && c.sampling > 1) {
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = c.sampling == 2 ? 1 : 2;
  }
  if (c.progressive) jpeg_simple_progression(&cinfo);
  // A JFIF header is not meant for CMYK. For that colour space jpeg_set_defaults turns on the
  // Adobe marker instead, which the decoders look at to tell inverted ink values.
  cinfo.write_JFIF_header = c.components != 4;
  if (c.densityUnit != 0) {
    cinfo.density_unit = UINT8(c.densityUnit);
    // Different numbers for the two axes show up a swap.
    cinfo.X_density = 120;
    cinfo.Y_density = 300;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < c.height) {
    JSAMPROW row = samples.data() + std::size_t{cinfo.next_scanline} * c.width * std::size_t(c.components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

std::vector<std::uint32_t> ReferenceJpegPixels(const Bytes& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but goes no further, so the step from CMYK to RGB is done below.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::uint32_t width = cinfo.output_width;
  // Four bytes a pixel hold a CMYK row and leave room to spare for an RGB one.
  std::vector<std::uint8_t> row(std::size_t{width} * 4);
  std::vector<std::uint32_t> pixels;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned rgb[3];
      if (cmyk) {
        const std::uint8_t* p = row.data() + 4 * x;
        // With an Adobe marker 255 means no ink, so the samples already act as brightness.
        // Otherwise they are inverted first. Each colour is then scaled by black and rounded: 200
        // with k 128 gives (25600 + 127) / 255 = 100.
        const bool inverted = cinfo.saw_Adobe_marker != 0;
        const unsigned k = inverted ? p[3] : 255u - p[3];
        for (int i = 0; i < 3; ++i) rgb[i] = ((inverted ? p[i] : 255u - p[i]) * k + 127) / 255;
      } else {
        for (int i = 0; i < 3; ++i) rgb[i] = row[3 * x + std::size_t(i)];
      }
      pixels.push_back(0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

std::string Describe(const JpegCase& c) {
  return std::to_string(c.components) + " components, sampling " + std::to_string(c.sampling) +
         (c.progressive ? ", progressive " : " ") + std::to_string(c.width) + "x" + std::to_string(c.height);
}

}  // namespace

TEST(JpegDecoding, GivesTheSamePicturesAsTheRgbRowRoute) {
  // Both the smallest size and sizes just past a multiple of 8 or 16 occur, such as 17, 33, 65 and
  // 129, where the last block of a row or column is only partly used.
  const JpegCase cases[] = {
      {1, 1, 3, 3, false, 0},   {17, 9, 3, 3, false, 1},  {33, 20, 3, 2, false, 2}, {33, 20, 3, 1, true, 1},
      {250, 7, 3, 3, true, 0},  {64, 48, 1, 1, false, 1}, {19, 31, 1, 1, true, 0},  {40, 30, 4, 1, false, 0},
      {3, 130, 3, 3, false, 0}, {129, 65, 3, 3, false, 2},
  };
  std::uint32_t seed = 3;
  for (const JpegCase& c : cases) {
    const Bytes bytes = WriteJpeg(c, seed++);
    for (bool premultiplied : {false, true}) {
      DIB_ARGB dib;
      // JPEG pixels are opaque, so asking for premultiplied ones must not change a single word.
      dib.premultiplied = premultiplied;
      ASSERT_TRUE(MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib)) << Describe(c);
      EXPECT_EQ(dib.width, c.width) << Describe(c);
      EXPECT_EQ(dib.height, c.height) << Describe(c);
      EXPECT_EQ(dib.fileFormat, kImageFileJPEG);
      EXPECT_EQ(dib.pixels, ReferenceJpegPixels(bytes)) << Describe(c);
      // Unit 2 is dots per centimetre, so 120 becomes 304.8 and 300 becomes 762 per inch. A file
      // without a density unit reads as 72.
      const float xDpi = c.densityUnit == 1 ? 120.0f : c.densityUnit == 2 ? float(120 * 2.54) : 72.0f;
      const float yDpi = c.densityUnit == 1 ? 300.0f : c.densityUnit == 2 ? float(300 * 2.54) : 72.0f;
      EXPECT_FLOAT_EQ(dib.xDpi, xDpi) << Describe(c);
      EXPECT_FLOAT_EQ(dib.yDpi, yDpi) << Describe(c);
    }
  }
}

TEST(JpegDecoding, KnownPictureKeepsItsPixels) {
  // The pixels of a fixed 4:2:0 picture, as decoded before rows went straight into words.
  const Bytes bytes = WriteJpeg({61, 37, 3, 3, false, 1}, 42);
  DIB_ARGB dib;
  ASSERT_TRUE(MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib));
  // Bytes are taken from each word by shifting, lowest first, so the hash does not depend on the
  // machine's byte order. Unlike the comparison with ReferenceJpegPixels, it also notices a change
  // inside libjpeg that moves both routes together.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint32_t p : dib.pixels)
    for (int k = 0; k < 4; ++k) hash = (hash ^ (p >> (8 * k) & 0xFFu)) * 1099511628211ull;
  EXPECT_EQ(dib.pixels.size(), 61u * 37u);
  EXPECT_EQ(hash, 15047219845092803519ull);
}

}  // namespace picture_codecs_test
