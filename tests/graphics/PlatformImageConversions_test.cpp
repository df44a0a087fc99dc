/*
 * Checks the conversions between 32-bit colour maps, bitmap descriptions and Cairo surfaces by
 * feeding in a few known pixels and comparing whole words that come out. The two helpers for
 * packed words keep the layouts apart: colour maps are compared in one, Cairo surface data in the
 * other. Another helper sets the map's premultiplied flag before a conversion, since that flag
 * decides which form of alpha the pixels arrive in. Refused input is checked through the return
 * value and through a map or pointer that must show no result. The last test compares the red and
 * blue exchange in place with the same exchange into a second buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/PlatformImageConversions.h"
#include "graphics/ColourMapTesting.h"

namespace platform_image_conversions_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

namespace {

// Colour map pixel: red in bits 0-7, blue in 16-23.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // Each argument must lie in 0 to 255: nothing is masked here, so a larger value would run into
  // the next sample.
  return r | g << 8 | b << 16 | a << 24;
}
// Image service and Cairo word: blue in bits 0-7, red in 16-23.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// The flag is written through the map's implementation data while the map is still empty. No
// pixels are converted by this, so a test can choose the target form first and let the conversion
// fill it in.
CColourMap32bit MapWithFlag(bool premultiplied) {
  CColourMap32bit map;
  *map.ImplData().premultiplied = premultiplied;
  return map;
}

// A 1 x 1 RGBA bitmap over the given bytes.
BitmapImageDesc OnePixel(const std::uint8_t* bytes, unsigned format) {
  // Fields not set here keep their defaults, which the tests use as four 8-bit samples with alpha
  // last. The description only points at the bytes, so the caller's array must outlive it.
  BitmapImageDesc d;
  d.data = bytes;
  d.pixelsWide = d.pixelsHigh = 1;
  d.bytesPerRow = 4;
  d.format = format;
  return d;
}

std::vector<std::uint32_t> SurfaceWords(cairo_surface_t* s) {
  // Cairo asks for a flush before the pixel memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const std::uint8_t* data = cairo_image_surface_get_data(s);
  std::vector<std::uint32_t> out(std::size_t(w) * h);
  // Rows are taken one at a time because the stride may exceed the width times four. Copying four
  // bytes per pixel limits this helper to surfaces in a 32-bit format.
  for (int y = 0; y < h; ++y) std::memcpy(out.data() + y * w, data + y * stride, std::size_t(w) * 4);
  return out;
}

}  // namespace

TEST(PlatformImageConversions, CopyMovesBetweenStraightAndPremultiplied) {
  constexpr unsigned kStraight = kBitmapFormatAlphaNonpremultiplied;
  struct Case {
    std::uint8_t r, a;
    // A format of 0 has no flag for straight alpha, so its samples are read as premultiplied.
    unsigned format;
    bool mapPremultiplied;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {200, 128, kStraight, false, Rgba(200, 10, 20, 128)},  // kept exactly
      {200, 128, kStraight, true, Rgba(100, 5, 10, 128)},    // (200 * 128 + 127) / 255
      {100, 128, 0, false, Rgba(199, 20, 40, 128)},          // (100 * 255 + 64) / 128
      {100, 128, 0, true, Rgba(100, 10, 20, 128)},
      // Not valid premultiplied data: limited to 255 instead of spilling into green.
      {200, 100, 0, false, Rgba(255, 26, 51, 100)},
      {7, 0, 0, false, Rgba(7, 10, 20, 0)},  // alpha 0 is taken as it is
  };
  // Green is 10 and blue 20 in each case, so their results show the same rounding. Undoing alpha
  // 100, for instance, gives (10 * 255 + 50) / 100 = 26 and (20 * 255 + 50) / 100 = 51, while red
  // reaches 510 and is limited.
  for (const Case& c : cases) {
    const std::uint8_t bytes[4] = {c.r, 10, 20, c.a};
    CColourMap32bit map = MapWithFlag(c.mapPremultiplied);
    ASSERT_TRUE(BitmapImageToCM32(OnePixel(bytes, c.format), map));
    EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{c.expected})
        << "r " << int(c.r) << " a " << int(c.a) << " format " << c.format << " premultiplied map "
        << c.mapPremultiplied;
    // The conversion obeys the flag of the target and must not change it to match the source.
    EXPECT_EQ(map.IsPremultiplied(), c.mapPremultiplied);
  }
}

TEST(PlatformImageConversions, ThreeSamplesGiveOpaquePixelsAndOtherSizesGiveZeros) {
  // Two pixels per row, rows padded to 8 bytes.
  const std::uint8_t rgb24[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  BitmapImageDesc d;
  d.data = rgb24;
  d.pixelsWide = d.pixelsHigh = 2;
  // Two pixels need 6 bytes, so the last two of every row are padding. If rows were taken as
  // packed, 0xEE would turn up in the second row's pixels.
  d.bytesPerRow = 8;
  d.samplesPerPixel = 3;
  d.bitsPerPixel = 24;
  CColourMap32bit map;
  ASSERT_TRUE(BitmapImageToCM32(d, map));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{Rgba(1, 2, 3, 255), Rgba(4, 5, 6, 255),
                                                        Rgba(7, 8, 9, 255), Rgba(10, 11, 12, 255)}));

  d.bitsPerPixel = 32;  // the fourth byte is skipped
  // A row of 8 bytes would hold two such pixels; with a width of 1 the second row still starts at
  // byte 8, which gives 7, 8, 9.
  d.pixelsWide = 1;
  ASSERT_TRUE(CopyPixelsToCm32(d, map));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{Rgba(1, 2, 3, 255), Rgba(7, 8, 9, 255)}));

  // Three samples in 48 bits are no layout that the copy reads. It still reports success and
  // clears the map, which keeps its size of 1 x 2.
  d.bitsPerPixel = 48;
  ASSERT_TRUE(CopyPixelsToCm32(d, map));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{0, 0}));
}

TEST(PlatformImageConversions, DescriptionsThatDoNotFitTheirDataAreRefused) {
  const std::uint8_t bytes[8] = {};
  BitmapImageDesc d = OnePixel(bytes, 0);
  d.pixelsWide = 3;  // 12 bytes a row needed, 4 given
  // The map starts with a recognisable pixel, so that a refusal which had already resized or
  // cleared it would be noticed.
  CColourMap32bit map(1, 1, 0x12345678);
  EXPECT_FALSE(BitmapImageToCM32(d, map));
  d = OnePixel(nullptr, 0);
  EXPECT_FALSE(BitmapImageToCM32(d, map));
  d = OnePixel(bytes, kBitmapFormatFloatingPoint);
  EXPECT_FALSE(BitmapImageToCM32(d, map));
  d = OnePixel(bytes, 0);
  d.colourSpace = EBitmapColourSpace::Other;  // CMYK and the like
  EXPECT_FALSE(BitmapImageToCM32(d, map));
  // One check after the four refusals is enough, because none of the later calls would bring back
  // a pixel that an earlier one had overwritten.
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{0x12345678});
}

TEST(PlatformImageConversions, SixteenBitGreyAndAlphaFirstBitmapsAreRendered) {
  // Grey and alpha, 16-bit, straight alpha: grey 0xFFFF under alpha 0x8080 (128).
  const std::uint16_t greyAlpha[2] = {0xFFFF, 0x8080};
  BitmapImageDesc d;
  d.data = reinterpret_cast<const std::uint8_t*>(greyAlpha);
  d.pixelsWide = d.pixelsHigh = 1;
  d.bytesPerRow = 4;
  d.samplesPerPixel = 2;
  d.bitsPerSample = 16;
  d.bitsPerPixel = 32;
  d.format = kBitmapFormatAlphaNonpremultiplied;
  d.colourSpace = EBitmapColourSpace::DeviceWhite;
  CColourMap32bit map;
  ASSERT_TRUE(BitmapImageToCM32(d, map));
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{Rgba(255, 255, 255, 128)});

  // Alpha first, 8-bit RGBA, opaque.
  const std::uint8_t argb[4] = {255, 10, 20, 30};
  // Read with alpha last, these bytes would give red 255 and alpha 30, so the expected pixel also
  // proves that the flag for the order is obeyed.
  d = OnePixel(argb, kBitmapFormatAlphaFirst | kBitmapFormatAlphaNonpremultiplied);
  ASSERT_TRUE(BitmapImageToCM32(d, map));
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{Rgba(10, 20, 30, 255)});
}

TEST(PlatformImageConversions, SurfacesFromPixelsPremultiplyAndFlip) {
  // Straight ABGR rows: row 0 opaque colour, row 1 transparent.
  const std::uint32_t abgr[2] = {Rgba(10, 20, 30, 255), Rgba(40, 50, 60, 0)};
  CairoSurfacePtr s = CairoSurfaceFromABGR(1, 2, abgr, false, kImageNotFlipped);
  ASSERT_TRUE(s);
  // The second pixel loses its colour: premultiplying by alpha 0 leaves the whole word at 0.
  EXPECT_EQ(SurfaceWords(s.get()), (std::vector<std::uint32_t>{Argb(255, 10, 20, 30), 0}));

  s = CairoSurfaceFromABGR(1, 2, abgr, false, kImageYFlipped);
  ASSERT_TRUE(s);
  EXPECT_EQ(SurfaceWords(s.get()), (std::vector<std::uint32_t>{0, Argb(255, 10, 20, 30)}));

  // Premultiplied red is 255 * 128 / 255 = 128, so in the surface it equals the alpha.
  const std::uint32_t argb[1] = {Argb(128, 255, 0, 0)};
  s = CairoSurfaceFromARGB(1, 1, argb, false, kImageNotFlipped);
  ASSERT_TRUE(s);
  EXPECT_EQ(SurfaceWords(s.get()), std::vector<std::uint32_t>{Argb(128, 128, 0, 0)});

  // The array holds a single word, so the width of 40000 has to be refused before any pixels are
  // read.
  EXPECT_FALSE(CairoSurfaceFromARGB(0, 5, argb, false, kImageNotFlipped));
  EXPECT_FALSE(CairoSurfaceFromARGB(40000, 1, argb, false, kImageNotFlipped));  // Cairo's limit
}

TEST(PlatformImageConversions, ColourMapRoundTripsThroughASurface) {
  // No sample exceeds its alpha, which makes these valid premultiplied pixels. Cairo's ARGB32
  // format is premultiplied too, so the trip there and back needs no rounding and can be compared
  // exactly.
  const std::vector<std::uint32_t> pixels = {Rgba(1, 2, 3, 255), Rgba(200, 100, 50, 255),
                                             Rgba(0, 0, 0, 0), Rgba(128, 64, 0, 128)};
  CColourMap32bit premultiplied = MapWithFlag(true);
  // The flag set beforehand has to survive SetData. Were the pixels taken as straight, the last
  // one would be multiplied by its alpha again and red would fall from 128 to 64.
  premultiplied.SetData(pixels.data(), 2, 2);
  CairoSurfacePtr s = CairoSurfaceFromCM32(premultiplied, kImageNotFlipped);
  ASSERT_TRUE(s);
  CColourMap32bit back = MapWithFlag(true);
  ASSERT_TRUE(CairoSurfaceToCM32(s.get(), back));
  EXPECT_EQ(PixelsOf(back), pixels);

  CColourMap32bit straight = MapWithFlag(false);
  ASSERT_TRUE(CairoSurfaceToCM32(s.get(), straight));
  // Green comes out even, as (64 * 255 + 64) / 128 = 128. The other three pixels are opaque or
  // empty and would not show the division.
  EXPECT_EQ(PixelsOf(straight)[3], Rgba(255, 128, 0, 128));  // (128 * 255 + 64) / 128
}

TEST(PlatformImageConversions, OtherSurfaceFormatsAreRendered) {
  // This format stores one byte of alpha per pixel and no colour, so its rows cannot be taken over
  // as words. Opaque alpha has to come out as opaque black.
  CairoSurfacePtr a8(cairo_image_surface_create(CAIRO_FORMAT_A8, 3, 2));
  cairo_t* cr = cairo_create(a8.get());
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  // The context holds its own reference to the surface and is given up here; the smart pointer
  // keeps the surface alive for the conversion.
  cairo_destroy(cr);
  CColourMap32bit map;
  ASSERT_TRUE(CairoSurfaceToCM32(a8.get(), map));
  EXPECT_EQ(map.GetSize().width, 3);
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(6, Rgba(0, 0, 0, 255)));
}

TEST(PlatformImageConversions, RenderingKeepsWithinTheSizeLimits) {
  const std::vector<std::uint32_t> red(200 * 100, Rgba(255, 0, 0, 255));
  CairoSurfacePtr s = CairoSurfaceFromABGR(200, 100, red.data(), true, kImageNotFlipped);
  ASSERT_TRUE(s);
  struct Case {
    int min, max, width, height;
  };
  // The maximum bounds the longer side: 200 shrinks to 100, and 100 to 50 with it. The minimum
  // applies to the shorter side: 100 grows to 300, a factor of 3, which makes the width 600. In
  // the second case both limits are already met and the size stays.
  const Case cases[] = {{0, 100, 100, 50}, {0, 1000, 200, 100}, {300, 1000, 600, 300}};
  for (const Case& c : cases) {
    CColourMap32bit map;
    ASSERT_TRUE(CairoSurfaceToCM32LimitSize(s.get(), map, c.min, c.max)) << c.min << " " << c.max;
    EXPECT_EQ(map.GetSize().width, c.width) << c.min << " " << c.max;
    EXPECT_EQ(map.GetSize().height, c.height) << c.min << " " << c.max;
    // Scaled images keep solid edges.
    EXPECT_EQ(PixelsOf(map).back(), Rgba(255, 0, 0, 255)) << c.min << " " << c.max;
  }
  // A fresh 1 x 1 map with the word 7 shows whether the refused calls leave their target alone.
  CColourMap32bit map(1, 1, 7);
  EXPECT_FALSE(CairoSurfaceToCM32LimitSize(s.get(), map, 0, 0));  // nothing of a pixel
  EXPECT_FALSE(CairoSurfaceToCM32LimitSize(nullptr, map, 0, 100));
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{7});
}

TEST(PlatformImageConversions, RecordingSurfacesRenderAtTheirExtents) {
  // The extents do not start at the origin. Rendering must shift the drawing by (-10, -20), or the
  // blue rectangle would fall outside the 4 x 2 result and leave it empty.
  cairo_rectangle_t extents = {10, 20, 4, 2};
  CairoSurfacePtr rec(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
  cairo_t* cr = cairo_create(rec.get());
  cairo_set_source_rgba(cr, 0, 0, 1, 1);
  cairo_rectangle(cr, 10, 20, 2, 2);  // left half blue
  cairo_fill(cr);
  cairo_destroy(cr);
  CColourMap32bit map;
  ASSERT_TRUE(CairoSurfaceToCM32(rec.get(), map));
  const std::uint32_t blue = Rgba(0, 0, 255, 255);
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{blue, blue, 0, 0, blue, blue, 0, 0}));
}

TEST(PlatformImageConversions, AutoCropCutsTheTransparentBorder) {
  std::vector<std::uint32_t> pixels(4 * 3, 0);
  // The only visible pixel is in column 2 of row 1, so the crop has to cut all four sides.
  pixels[1 * 4 + 2] = Rgba(9, 8, 7, 255);
  CairoSurfacePtr s = CairoSurfaceFromABGR(4, 3, pixels.data(), false, kImageNotFlipped);
  CairoSurfacePtr cropped = AutoCropTransparencyInCairoSurface(s.get());
  ASSERT_TRUE(cropped);
  EXPECT_NE(cropped.get(), s.get());
  // A single word in the result also proves that the cropped surface measures 1 x 1.
  EXPECT_EQ(SurfaceWords(cropped.get()), std::vector<std::uint32_t>{Argb(255, 9, 8, 7)});

  // Entirely transparent: a new surface of the full size.
  const std::vector<std::uint32_t> clear(6, 0);
  s = CairoSurfaceFromABGR(3, 2, clear.data(), false, kImageNotFlipped);
  cropped = AutoCropTransparencyInCairoSurface(s.get());
  ASSERT_TRUE(cropped);
  EXPECT_NE(cropped.get(), s.get());
  EXPECT_EQ(cairo_image_surface_get_width(cropped.get()), 3);
  EXPECT_EQ(cairo_image_surface_get_height(cropped.get()), 2);

  // No area: the same surface.
  CairoSurfacePtr empty(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
  cropped = AutoCropTransparencyInCairoSurface(empty.get());
  // Both smart pointers now hold one surface, so the function has to return it with a reference of
  // its own.
  EXPECT_EQ(cropped.get(), empty.get());
  EXPECT_FALSE(AutoCropTransparencyInCairoSurface(nullptr));
}

TEST(PlatformImageConversions, ColoursResolveByRendering) {
  struct Case {
    const char* name;
    cairo_pattern_t* pattern;
    std::uint32_t expected;  // within 1 per sample
  };
  // The ramp runs across 16 units and should give its middle grey. A reading near its left end
  // would be almost black, so this case tells an average or centre from a corner.
  cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 16, 0);  // black to white
  cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgb(ramp, 1, 1, 1, 1);
  const Case cases[] = {
      {"opaque red", cairo_pattern_create_rgb(1, 0, 0), Rgba(255, 0, 0, 255)},
      {"half blue over white", cairo_pattern_create_rgba(0, 0, 1, 0.5), Rgba(128, 128, 255, 255)},
      {"clear", cairo_pattern_create_rgba(0, 1, 0, 0), Rgba(255, 255, 255, 255)},
      {"ramp", ramp, Rgba(128, 128, 128, 255)},
  };
  for (const Case& c : cases) {
    const RGBAViaBitmap result = CairoPatternToRGBAViaBitmap(c.pattern, Rgba(255, 255, 255, 255));
    // The patterns are created in the table and released here, once each; the function under test
    // only borrows them.
    cairo_pattern_destroy(c.pattern);
    EXPECT_EQ(result.status, 0) << c.name;
    // Samples are compared byte by byte, as a tolerance of 1 on the whole word would cover only
    // the lowest one.
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int((result.colour >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
          << c.name << " sample at bit " << shift;
  }
  // Samples come back as rendered: premultiplied over a transparent square.
  cairo_pattern_t* half = cairo_pattern_create_rgba(1, 0, 0, 0.5);
  // With nothing behind it, half red stays at 255 * 0.5, about 128. Straight alpha would have
  // given 255.
  const RGBAViaBitmap over = CairoPatternToRGBAViaBitmap(half, 0);
  cairo_pattern_destroy(half);
  EXPECT_EQ(over.status, 0);
  EXPECT_NEAR(int(over.colour & 0xFF), 128, 1);
  EXPECT_NEAR(int(over.colour >> 24), 128, 1);

  // Without a pattern the background comes back unchanged, and the status tells this from a
  // rendered colour.
  const RGBAViaBitmap none = CairoPatternToRGBAViaBitmap(nullptr, 0x12345678u);
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.colour, 0x12345678u);
}

// In place only the words whose red and blue differ need writing: the result is the
// exchange into other storage, for grey runs broken anywhere by a coloured word, at every
// length and start about the sixteen-word steps and the stretches the cores take.
TEST(PlatformImageConversions, ExchangeInPlaceIsTheExchangeIntoOtherStorage) {
  std::uint32_t state = 12345;
  // A fixed seed repeats the same words in each run. The shift drops the low bits, which have
  // short periods in a generator of this kind with a power of two as modulus.
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  // Only red and blue are equal here; green and alpha vary freely, so the words are not grey in
  // the usual sense but are unchanged by the exchange.
  const auto grey = [&] {
    const std::uint32_t v = next() & 0xFF;
    return (next() & 0xFF) << 24 | v << 16 | (next() & 0xFF) << 8 | v;
  };
  struct Case {
    std::size_t count;
    std::size_t start;
    int colouredEvery;  // 0: none
  };
  const Case cases[] = {{0, 0, 0},   {1, 0, 1},    {15, 1, 0},   {16, 0, 0},  {16, 0, 16}, {17, 3, 17},
                        {31, 0, 5},  {32, 2, 32},  {33, 1, 31},  {47, 0, 47}, {64, 7, 63}, {100, 5, 3},
                        {257, 0, 0}, {1000, 9, 999}, {(std::size_t{1} << 18) + 19, 4, 40000},
                        {(std::size_t{1} << 19) + 5, 0, 1}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> words(c.start + c.count);
    for (std::size_t i = 0; i < words.size(); ++i) {
      words[i] = grey();
      // The test for 0 comes first because it also guards the remainder against a division by
      // zero.
      const bool coloured = c.colouredEvery != 0 && next() % static_cast<std::uint32_t>(c.colouredEvery) == 0;
      // The value mixed in is 1 to 128 and goes into either red or blue, never both, so the two
      // are certain to differ afterwards.
      if (coloured) words[i] ^= (1u + (next() & 0x7F)) << ((next() & 1) != 0 ? 0 : 16);
    }
    std::vector<std::uint32_t> apart(words.size(), 0);
    // The separate result must be made first, since the next call overwrites its source.
    SwapRedAndBlue(words.data() + c.start, apart.data() + c.start, c.count);
    SwapRedAndBlue(words.data() + c.start, words.data() + c.start, c.count);
    // Words before the start take no part in the exchange. Copying them over lets the whole
    // vectors be compared, so that a difference can only come from the exchanged words.
    for (std::size_t i = 0; i < c.start; ++i) apart[i] = words[i];
    EXPECT_EQ(words, apart) << c.count << " words from " << c.start << ", a coloured one in " << c.colouredEvery;
  }
}

}  // namespace platform_image_conversions_test
