/*
 * Exercises a 32-bit colour map through its whole life: construction, copying, handing over its
 * pixels, dumping to a file and back, drawing, resizing, cropping, flipping and blending. Small
 * maps are built from row-by-row pixel lists, one operation is run, and the pixels, the size and
 * often the premultiplied flag are compared. That flag is state of its own: it selects the
 * blending formula, and several operations that replace the pixels leave it as it was. The tests
 * set it directly through the pointers that ImplData hands out. Refused operations are checked as
 * closely as successful ones, since they must leave the map unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapTesting.h"

namespace colour_map32bit_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;
using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

namespace {

// Pixel layout: red in bits 0-7, blue in 16-23.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // Channels must lie in 0 to 255; a larger value would spill into the bits of the next channel.
  return r | g << 8 | b << 16 | a << 24;
}

// Owns a temporary file that the system deletes on closing, so a test leaves nothing behind even
// when an ASSERT ends it early.
struct TempFile {
  std::FILE* f = std::tmpfile();
  ~TempFile() {
    if (f) std::fclose(f);
  }
  std::vector<unsigned char> Bytes() {
    // Reading starts from the first byte wherever the last write stopped. The C library also
    // requires a repositioning call between writing and reading the same stream.
    std::rewind(f);
    std::vector<unsigned char> out;
    // An int, because EOF has to stay distinct from a data byte of 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  void Write(const std::vector<unsigned char>& bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Leaves the position at the start, so that UnDump meets the tag first.
    std::rewind(f);
  }
};

// Passes only if UnDump throws a runtime_error with exactly this text. An exception of another
// type leaves the helper and fails the test. FAIL returns from the helper alone, so the caller
// still goes on to check the map.
void ExpectLoadError(CColourMap32bit& map, std::FILE* f) {
  try {
    map.UnDump(f);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to load CColourMap32bit");
  }
}

}  // namespace

TEST(ColourMap32bit, ConstructionAndDeepCopies) {
  CColourMap32bit empty;
  EXPECT_EQ(empty.GetData(), nullptr);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(empty.GetSize(), (SizeI{0, 0}));
  EXPECT_FALSE(empty.IsPremultiplied());

  CColourMap32bit map(3, 2, 0x11223344u);
  EXPECT_EQ(map.GetSize(), (SizeI{3, 2}));
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(6, 0x11223344u));
  *map.ImplData().premultiplied = true;

  CColourMap32bit copy(map);
  // Writing to the copy must not show up in the source, which proves the pixels are not shared.
  copy.GetData()[0] = 7;
  EXPECT_EQ(At(map, 0, 0), 0x11223344u);
  EXPECT_TRUE(copy.IsPremultiplied());
  CColourMap32bit assigned;
  assigned = map;
  EXPECT_EQ(PixelsOf(assigned), PixelsOf(map));
  EXPECT_NE(assigned.GetData(), map.GetData());
  EXPECT_TRUE(assigned.IsPremultiplied());
}

TEST(ColourMap32bit, SetDataSwapDetach) {
  const std::vector<std::uint32_t> pixels{1, 2, 3, 4, 5, 6};
  CColourMap32bit map;
  *map.ImplData().premultiplied = true;
  map.SetData(pixels.data(), 2, 3);
  EXPECT_EQ(map.GetSize(), (SizeI{2, 3}));
  EXPECT_EQ(PixelsOf(map), pixels);
  EXPECT_TRUE(map.IsPremultiplied());  // SetData keeps the flag

  CColourMap32bit other(1, 1, 9);
  // The swap has to exchange pixels, size and flag together: map ends up with the single 9 and a
  // clear flag, other with the six pixels and the set flag.
  map.swap(other);
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{9});
  EXPECT_FALSE(map.IsPremultiplied());
  EXPECT_EQ(PixelsOf(other), pixels);

  // Detaching hands out the pixels with their size and flag and leaves the source at 0 x 0 with no
  // data. The source keeps its flag, as the last check shows.
  auto detached = other.detach();
  EXPECT_EQ(std::vector<std::uint32_t>(detached.pixels.begin(), detached.pixels.end()), pixels);
  EXPECT_EQ(detached.width, 2u);
  EXPECT_EQ(detached.height, 3u);
  EXPECT_TRUE(detached.premultiplied);
  EXPECT_EQ(other.GetSize(), (SizeI{0, 0}));
  EXPECT_EQ(other.GetData(), nullptr);
  EXPECT_TRUE(other.IsPremultiplied());
}

TEST(ColourMap32bit, InitAndDeinitKeepSizeAndPixelsAgreeing) {
  CColourMap32bit map(2, 2, 3);
  // On a map that already has pixels, InitImpl keeps them.
  map.InitImpl();
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(4, 3));
  map.DeinitImpl();
  EXPECT_EQ(map.GetSize(), (SizeI{0, 0}));
  EXPECT_EQ(map.GetData(), nullptr);
  // With the size at 0 x 0 there is nothing to walk, so both calls must return without touching
  // the missing buffer.
  map.Fill(1);
  map.FlipY();
  map.InitImpl();
  const std::vector<std::uint32_t> pixels{1, 2};
  map.SetData(pixels.data(), 2, 1);
  EXPECT_EQ(PixelsOf(map), pixels);
}

TEST(ColourMap32bit, ResizeAndFillNeverLeavesFewerPixelsThanTheSize) {
  CColourMap32bit map;
  // These are pointers into the map, so the writes below change its size without allocating
  // pixels, and refs.pixels shows the live buffer after each resize.
  auto refs = map.ImplData();
  *refs.width = 3;
  *refs.height = 2;
  struct Case {
    std::uint32_t count;
    std::size_t expected;
  };
  // The buffer gets the larger of the count asked for and width * height: a count of 2 still
  // yields 3 * 2 = 6 pixels, while 9 yields 9. The 9 comes last because the Fill below relies on
  // those surplus pixels.
  for (const Case c : {Case{6, 6}, Case{2, 6}, Case{0, 6}, Case{9, 9}}) {
    map.ResizeAndFill(c.count, 0xABu);
    EXPECT_EQ(refs.pixels->size(), c.expected) << "count " << c.count;
    EXPECT_EQ(std::vector<std::uint32_t>(refs.pixels->begin(), refs.pixels->end()), std::vector<std::uint32_t>(c.expected, 0xABu))
        << "count " << c.count;
  }
  map.Fill(5);  // walks width x height: the 3 extra pixels stay
  EXPECT_EQ(std::vector<std::uint32_t>(refs.pixels->begin(), refs.pixels->end()),
            (std::vector<std::uint32_t>{5, 5, 5, 5, 5, 5, 0xAB, 0xAB, 0xAB}));

  CColourMap32bit one;
  *one.ImplData().width = 1;
  *one.ImplData().height = 1;
  one.ResizeAndFill(1, 0);
  EXPECT_EQ(PixelsOf(one), std::vector<std::uint32_t>{0});
}

TEST(ColourMap32bit, PremultipliesOnce) {
  // Colours are scaled by alpha / 255 and rounded to nearest: 64 * 128 / 255 = 32.13 gives 32, and
  // 1 * 128 / 255 = 0.502 gives 1. Alpha 255 changes nothing, alpha 0 clears the colour.
  CColourMap32bit map = MapOf(3, 1, {Rgba(255, 64, 1, 128), Rgba(10, 20, 30, 255), Rgba(200, 100, 50, 0)});
  map.ConvertToPremultipliedAlpha();
  const std::vector<std::uint32_t> once{Rgba(128, 32, 1, 128), Rgba(10, 20, 30, 255), Rgba(0, 0, 0, 0)};
  EXPECT_EQ(PixelsOf(map), once);
  EXPECT_TRUE(map.IsPremultiplied());
  // The flag must stop a second pass; otherwise red 128 would drop to 64.
  map.ConvertToPremultipliedAlpha();
  EXPECT_EQ(PixelsOf(map), once);
}

TEST(ColourMap32bit, DumpBytesAndRoundTrip) {
  CColourMap32bit map = MapOf(2, 1, {0x04030201u, 0xFFEEDDCCu});
  TempFile file;
  map.Dump(file.f);
  // The layout is the 15-letter tag without a terminating zero, width and height as four bytes
  // each, then the pixels. Numbers go low byte first, which makes 15 + 8 + 8 = 31 bytes here.
  std::vector<unsigned char> expected{'C', 'C', 'o', 'l', 'o', 'u', 'r', 'M', 'a', 'p', '3', '2', 'b', 'i', 't',
                                      2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(file.Bytes(), expected);

  CColourMap32bit loaded(5, 5, 1);
  *loaded.ImplData().premultiplied = true;
  // Bytes() has read to the end, so the position must go back before loading.
  std::rewind(file.f);
  loaded.UnDump(file.f);
  EXPECT_EQ(loaded.GetSize(), (SizeI{2, 1}));
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(map));
  EXPECT_TRUE(loaded.IsPremultiplied());  // not stored, left alone

  // A null file is ignored in both directions, without an exception and without changing the map.
  map.Dump(nullptr);
  loaded.UnDump(nullptr);
  EXPECT_EQ(loaded.GetSize(), (SizeI{2, 1}));
}

TEST(ColourMap32bit, UnDumpOfOneSideZeroIsTheEmptyMap) {
  const std::vector<unsigned char> tag{'C', 'C', 'o', 'l', 'o', 'u', 'r', 'M', 'a', 'p', '3', '2', 'b', 'i', 't'};
  // The other side is 2^32-1, yet the product is zero pixels, so a file that ends after its header
  // is complete. The size must come back as 0 x 0, not with one huge side.
  for (const std::vector<unsigned char>& sides : {std::vector<unsigned char>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                                                  std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}}) {
    std::vector<unsigned char> bytes = tag;
    bytes.insert(bytes.end(), sides.begin(), sides.end());
    TempFile file;
    file.Write(bytes);
    // Starts with nine pixels, so the checks below show that the load really emptied it.
    CColourMap32bit map(3, 3, 1);
    map.UnDump(file.f);
    EXPECT_EQ(map.GetSize(), (SizeI{0, 0}));
    EXPECT_TRUE(PixelsOf(map).empty());
  }
}

TEST(ColourMap32bit, UnDumpRejectsBadFilesAndKeepsTheMap) {
  CColourMap32bit source = MapOf(2, 2, {1, 2, 3, 4});
  TempFile good;
  source.Dump(good.f);
  const std::vector<unsigned char> bytes = good.Bytes();

  std::vector<unsigned char> wrongTag = bytes;
  // The tag is compared with regard to case; the rest of this file is intact.
  wrongTag[1] = 'c';
  // 15 tag bytes plus 8 size bytes, with no pixels after them.
  std::vector<unsigned char> hugeHeader(bytes.begin(), bytes.begin() + 23);
  for (int i = 15; i < 23; ++i) hugeHeader[std::size_t(i)] = 0xFF;  // 2^32-1 squared pixels
  const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases{
      {"wrong tag", wrongTag},
      {"empty", {}},
      {"tag cut", {bytes.begin(), bytes.begin() + 10}},
      {"header cut", {bytes.begin(), bytes.begin() + 20}},
      {"pixels cut", {bytes.begin(), bytes.end() - 1}},
      {"lying header", hugeHeader},
  };
  for (const auto& [name, content] : cases) {
    TempFile file;
    file.Write(content);
    // A one-pixel map with a known value: a load that fails at any stage must not have changed the
    // size or the pixel.
    CColourMap32bit map(1, 1, 0x55u);
    ExpectLoadError(map, file.f);
    EXPECT_EQ(map.GetSize(), (SizeI{1, 1})) << name;
    EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>{0x55u}) << name;
  }
}

TEST(ColourMap32bit, ThickHorizontalAndVerticalLinesCoverThreeRows) {
  struct Case {
    int x0, y0, x1, y1;
    // Right and bottom lie one past the last covered pixel. A line from x = 10 to 20 includes both
    // ends, so right is 21; thickness 3 around y = 10 covers rows 9 to 11, so bottom is 12.
    RectI covered;  // edges
  };
  const Case cases[] = {
      {10, 10, 20, 10, {10, 9, 21, 12}},
      {20, 10, 10, 10, {10, 9, 21, 12}},
      {10, 10, 10, 20, {9, 10, 12, 21}},
      {10, 20, 10, 10, {9, 10, 12, 21}},
  };
  for (const Case& c : cases) {
    CColourMap32bit map(32, 32, 0);
    map.DrawThickenedLine(0xFF0000FFu, c.x0, c.y0, c.x1, c.y1, 3.0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool inside = x >= c.covered.left && x < c.covered.right && y >= c.covered.top &&
                            y < c.covered.bottom;
        // ASSERT stops at the first wrong pixel instead of reporting up to 1024 of them.
        ASSERT_EQ(At(map, x, y), inside ? 0xFF0000FFu : 0u)
            << "line " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
  }
}

TEST(ColourMap32bit, ThickLinesLeaveNoHoles) {
  // Every pixel whose centre lies well inside the band is set, whatever the direction.
  const int ends[][4] = {{5, 5, 40, 40}, {5, 40, 40, 5}, {5, 10, 40, 30}, {10, 5, 30, 40}, {40, 30, 5, 10}};
  for (const auto& e : ends) {
    CColourMap32bit map(48, 48, 0);
    const double thickness = 5.0;
    map.DrawThickenedLine(1, e[0], e[1], e[2], e[3], thickness);
    const double dx = e[2] - e[0], dy = e[3] - e[1], len = std::hypot(dx, dy);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        // Measures the pixel against the line: along is its projection on the direction, counted
        // from the start point, and across its distance from the line, taken from the cross
        // product.
        const double along = ((x - e[0]) * dx + (y - e[1]) * dy) / len;
        const double across = std::fabs((x - e[0]) * dy - (y - e[1]) * dx) / len;
        // With thickness 5, pixels less than 1.5 from the line must be set and those more than 4
        // away must be clear. The range between is left open, because edge rounding may go either
        // way there.
        if (along > 1 && along < len - 1 && across < thickness / 2 - 1) {
          ASSERT_EQ(At(map, x, y), 1u) << "line " << e[0] << "," << e[1] << " " << e[2] << "," << e[3]
                                       << " hole at " << x << "," << y;
        }
        if (across > thickness / 2 + 1.5) {
          ASSERT_EQ(At(map, x, y), 0u) << "stray at " << x << "," << y;
        }
      }
  }
}

TEST(ColourMap32bit, DegenerateAndClippedLines) {
  CColourMap32bit map(8, 8, 0);
  map.DrawThickenedLine(1, 1, 1, 6, 6, 0.0);
  // Both ends coincide, so the line has no direction to thicken across; nothing is drawn.
  map.DrawThickenedLine(1, 3, 3, 3, 3, 4.0);
  map.DrawThickenedLine(1, 1, 1, 6, 6, -2.0);
  // NaN makes every ordered comparison false, so a plain test for thickness <= 0 would let it
  // through.
  map.DrawThickenedLine(1, 1, 1, 6, 6, std::nan(""));
  map.DrawThickenedLine(1, 1, 1, 6, 6, HUGE_VAL);  // would never finish
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(64, 0));
  // Far outside and across the whole map: clipped, never written out of bounds.
  map.DrawThickenedLine(1, -1000000, 4, 1000000, 4, 1.0);
  map.DrawParallelLine(2, -5, -5, 100, 100, 0);
  // The diagonal drawn second crosses this row at x = 4, so the row is checked at its two ends,
  // away from the crossing.
  EXPECT_EQ(At(map, 0, 4), 1u);
  EXPECT_EQ(At(map, 7, 4), 1u);
  EXPECT_EQ(At(map, 3, 3), 2u);
  CColourMap32bit empty;
  empty.DrawThickenedLine(1, 0, 0, 5, 5, 3.0);
}

TEST(ColourMap32bit, BackgroundColourIsTheCommonestBorderColour) {
  const std::uint32_t A = 0xFF0000FFu, B = 0xFF00FF00u, C = 0xFFFFFFFFu;
  // 4 x 3: 10 border pixels, five A and five B; the centre is not counted.
  CColourMap32bit tie = MapOf(4, 3, {B, A, A, B, A, C, C, B, A, B, B, A});
  std::uint32_t colour = 0;
  ASSERT_TRUE(tie.FindBackgroundColor(colour));
  // On a tie the smaller number wins: A is 0xFF0000FF, below B at 0xFF00FF00.
  EXPECT_EQ(colour, A);

  // One column is both the left and the right one: its inner pixels count twice, so B
  // ties with A and the smaller value wins.
  CColourMap32bit column = MapOf(1, 3, {B, A, B});
  ASSERT_TRUE(column.FindBackgroundColor(colour));
  EXPECT_EQ(colour, A);

  CColourMap32bit one = MapOf(1, 1, {C});
  ASSERT_TRUE(one.FindBackgroundColor(colour));
  EXPECT_EQ(colour, C);

  CColourMap32bit empty;
  // A known value that shows the output is left alone when there is no border to count.
  colour = 42;
  EXPECT_FALSE(empty.FindBackgroundColor(colour));
  EXPECT_EQ(colour, 42u);
}

TEST(ColourMap32bit, ResizeNearestColour) {
  CColourMap32bit map = MapOf(2, 2, {1, 2, 3, 4});
  EXPECT_FALSE(map.ResizeNearestColour({0, 5}));
  EXPECT_FALSE(map.ResizeNearestColour({5, -1}));
  EXPECT_EQ(map.GetSize(), (SizeI{2, 2}));
  EXPECT_TRUE(map.ResizeNearestColour({2, 2}));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  ASSERT_TRUE(map.ResizeNearestColour({4, 3}));
  // The source index is rounded down: columns x * 2 / 4 give 0, 0, 1, 1 and rows y * 2 / 3 give 0,
  // 0, 1.
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}));
  ASSERT_TRUE(map.ResizeNearestColour({1, 1}));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{1}));

  // Maps without pixels have no pixel to take: refused, not read from nothing.
  for (const SizeI size : {SizeI{0, 0}, SizeI{0, 5}, SizeI{5, 0}}) {
    CColourMap32bit empty;
    // A null pointer goes with zero pixels here, since one side is 0; the other side is still
    // stored as given.
    empty.SetData(nullptr, std::uint32_t(size.width), std::uint32_t(size.height));
    EXPECT_FALSE(empty.ResizeNearestColour({3, 3})) << size.width << "x" << size.height;
    EXPECT_EQ(empty.GetSize(), size);
    // Asking for the current size succeeds even without pixels, because nothing has to be sampled.
    EXPECT_TRUE(empty.ResizeNearestColour(size));
  }
}

TEST(ColourMap32bit, RemoveTransparency) {
  struct Case {
    bool premultiplied;
    std::uint32_t pixel, expected;
  };
  // Straight pixels are blended as c * A / 255 over black, so blue 100 at alpha 51, a fifth,
  // becomes 20. The result is opaque even where alpha was 0.
  const Case cases[] = {
      {false, Rgba(255, 0, 0, 128), Rgba(128, 0, 0, 255)},
      {false, Rgba(1, 2, 3, 255), Rgba(1, 2, 3, 255)},
      {false, Rgba(9, 9, 9, 0), Rgba(0, 0, 0, 255)},
      {false, Rgba(0, 255, 100, 51), Rgba(0, 51, 20, 255)},
      // premultiplied: c + bg - floor(A * bg / 255), bg black keeps c
      {true, Rgba(128, 7, 0, 128), Rgba(128, 7, 0, 255)},
  };
  for (const Case& c : cases) {
    CColourMap32bit map = MapOf(1, 1, {c.pixel});
    *map.ImplData().premultiplied = c.premultiplied;
    map.RemoveTransparency(std::uint32_t{0});
    EXPECT_EQ(At(map, 0, 0), c.expected) << std::hex << c.pixel;
  }
  CColourMap32bit white = MapOf(2, 1, {Rgba(0, 0, 0, 0), Rgba(100, 0, 200, 128)});
  *white.ImplData().premultiplied = true;
  white.RemoveTransparency(255, 255, 255);
  // 100 + 255 - 128 = 227; 200 + 255 - 128 = 327 wraps to 71
  EXPECT_EQ(PixelsOf(white), (std::vector<std::uint32_t>{Rgba(255, 255, 255, 255), Rgba(227, 127, 71, 255)}));
}

TEST(ColourMap32bit, MakeOpaqueHonoursTheMinimumAlpha) {
  const std::vector<std::uint32_t> pixels{Rgba(0, 0, 0, 0), Rgba(50, 50, 50, 100), Rgba(200, 0, 100, 200),
                                          Rgba(1, 2, 3, 255)};
  CColourMap32bit map = MapOf(4, 1, pixels);
  // Pixels with alpha below 128 stay untouched, so the first two keep their transparency. The
  // background's own alpha of 0 plays no part.
  MakeOpaque(map, Rgba(255, 255, 255, 0), optional<unsigned char>(128));
  EXPECT_EQ(At(map, 0, 0), pixels[0]);
  EXPECT_EQ(At(map, 1, 0), pixels[1]);
  // straight: (c * A + bg * 255) * 255 + 32512 - 255 * A * bg over 65025
  EXPECT_EQ(At(map, 2, 0), Rgba(212, 55, 133, 255));
  EXPECT_EQ(At(map, 3, 0), pixels[3]);

  // Without a minimum even alpha 0 is blended, which leaves the plain background colour.
  MakeOpaque(map, Rgba(10, 20, 30, 0), {});
  EXPECT_EQ(At(map, 0, 0), Rgba(10, 20, 30, 255));

  CColourMap32bit pm = MapOf(1, 1, {Rgba(100, 0, 0, 128)});
  *pm.ImplData().premultiplied = true;
  MakeOpaque(pm, Rgba(255, 0, 0, 0), {});
  // The premultiplied rule applies: 100 + 255 - 128 = 227.
  EXPECT_EQ(At(pm, 0, 0), Rgba(227, 0, 0, 255));
}

TEST(ColourMap32bit, AutoCropping) {
  const std::uint32_t T = 0, W = 0xFFFFFFFFu, R = 0xFF0000FFu;
  CColourMap32bit map = MapOf(4, 3, {T, T, T, T, T, R, R, T, T, T, W, T});
  CColourMap32bit out;
  *out.ImplData().premultiplied = true;
  // The box encloses the pixels with non-zero alpha, at (1,1), (2,1) and (2,2), with right and
  // bottom one past the last.
  EXPECT_EQ(map.MakeAutoCroppingForTransparent(&out), (RectI{1, 1, 3, 3}));
  EXPECT_EQ(out.GetSize(), (SizeI{2, 2}));
  EXPECT_EQ(PixelsOf(out), (std::vector<std::uint32_t>{R, R, T, W}));
  // The flag was set before the call and stays set: cropping replaces the pixels and the size of
  // the output, not its flag.
  EXPECT_TRUE(out.IsPremultiplied());

  // Exact match with alpha forced to 255: white written without alpha is background.
  CColourMap32bit onWhite = MapOf(3, 2, {W, W, W, W, R, W});
  // A null output asks for the rectangle alone.
  EXPECT_EQ(onWhite.MakeAutoCropping(0x00FFFFFFu, nullptr), (RectI{1, 1, 2, 2}));
  EXPECT_EQ(MakeAutoCroppedWithBackgroundCriteria(
                onWhite, [](std::uint32_t p) { return p == 0xFFFFFFFFu; }, nullptr),
            (RectI{1, 1, 2, 2}));

  CColourMap32bit clear(3, 2, 0x00123456u);
  // With nothing but background the whole map is returned, not an empty rectangle.
  EXPECT_EQ(clear.MakeAutoCroppingForTransparent(&out), (RectI{0, 0, 3, 2}));
  EXPECT_EQ(PixelsOf(out), PixelsOf(clear));
}

TEST(ColourMap32bit, CropBitmap) {
  CColourMap32bit map = MapOf(3, 2, {1, 2, 3, 4, 5, 6});
  *map.ImplData().premultiplied = true;
  struct Case {
    RectI rect;
    bool made;
    SizeI size;
    std::vector<std::uint32_t> pixels;
  };
  // The rectangle is clipped to the map first: {-5, 1, 2, 9} becomes {0, 1, 2, 2}. Starting
  // exactly at the right edge gives a valid map of width 0, while starting beyond it, or having
  // the edges out of order, is refused.
  const Case cases[] = {
      {{1, 0, 3, 2}, true, {2, 2}, {2, 3, 5, 6}},
      {{-5, 1, 2, 9}, true, {2, 1}, {4, 5}},
      {{3, 0, 7, 2}, true, {0, 2}, {}},
      {{4, 0, 7, 2}, false, {}, {}},
      {{0, 0, -1, 2}, false, {}, {}},
      {{0, 3, 3, 4}, false, {}, {}},
      {{2, 0, 1, 2}, false, {}, {}},   // right < left
      {{0, 2, 3, 1}, false, {}, {}},   // bottom < top
      {{2, -3, 0, -1}, false, {}, {}},
  };
  for (const Case& c : cases) {
    const auto crop = map.CropBitmap(c.rect);
    const std::string name = std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
                             std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom);
    ASSERT_EQ(crop != nullptr, c.made) << name;
    if (!crop) continue;
    EXPECT_EQ(crop->GetSize(), c.size) << name;
    EXPECT_EQ(PixelsOf(*crop), c.pixels) << name;
    EXPECT_TRUE(crop->IsPremultiplied()) << name;
  }
  // In place the same, and a refusal leaves the map as it was.
  for (const Case& c : cases) {
    // Each case needs its own copy, as a successful crop changes the map it runs on.
    CColourMap32bit own = map;
    const std::string name = std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
                             std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom);
    ASSERT_EQ(own.CropInPlace(c.rect), c.made) << name;
    EXPECT_EQ(own.GetSize(), c.made ? c.size : map.GetSize()) << name;
    EXPECT_EQ(PixelsOf(own), c.made ? c.pixels : PixelsOf(map)) << name;
    EXPECT_TRUE(own.IsPremultiplied()) << name;
  }
  // Rows that overlap where they are moved: a 5 x 4 map cropped to its lower right 4 x 3.
  CColourMap32bit wide = MapOf(5, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  // Taken before the in-place crop, which overwrites the source.
  const auto copied = wide.CropBitmap({1, 1, 5, 4});
  // The rows at indices 6-9, 11-14 and 16-19 move to 0-3, 4-7 and 8-11. The second target overlaps
  // the first row's old place, so the rows must move from top to bottom.
  ASSERT_TRUE(wide.CropInPlace({1, 1, 5, 4}));
  EXPECT_EQ(PixelsOf(wide), PixelsOf(*copied));
  EXPECT_EQ(PixelsOf(wide), (std::vector<std::uint32_t>{7, 8, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20}));
}

TEST(ColourMap32bit, Flips) {
  CColourMap32bit map = MapOf(3, 2, {1, 2, 3, 4, 5, 6});
  map.FlipX();
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{3, 2, 1, 6, 5, 4}));
  map.FlipY();
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{6, 5, 4, 3, 2, 1}));
  CColourMap32bit three = MapOf(1, 3, {1, 2, 3});
  // With an odd height the middle row has no partner and stays where it is.
  three.FlipY();
  EXPECT_EQ(PixelsOf(three), (std::vector<std::uint32_t>{3, 2, 1}));
  CColourMap32bit one = MapOf(1, 1, {7});
  one.FlipX();
  one.FlipY();
  EXPECT_EQ(PixelsOf(one), std::vector<std::uint32_t>{7});
}

TEST(ColourMap32bit, CopyRectangleAreaTo) {
  // t has alpha 0, so copying it leaves the destination pixel as it was; that is why a 9 shows
  // through in the first case.
  const std::uint32_t a = 0xFF000001u, b = 0xFF000002u, t = 0x00000003u;
  const CColourMap32bit source = MapOf(3, 2, {a, t, b, b, a, a});
  struct Case {
    RectI rect;
    PointI at;
    std::vector<std::uint32_t> expected;  // 3 x 3 destination filled with 9
  };
  // Clipping keeps the offset between source and destination. With the corner at (-2, -2), source
  // pixel (0, 0) lands at (2, 2); with the target at (-2, -1), source pixel (2, 1) is the one that
  // reaches (0, 0).
  const Case cases[] = {
      {{0, 0, 3, 2}, {0, 0}, {a, 9, b, b, a, a, 9, 9, 9}},
      {{3, 2, 0, 0}, {0, 1}, {9, 9, 9, a, 9, b, b, a, a}},   // unordered edges
      {{0, 0, 3, 2}, {2, 2}, {9, 9, 9, 9, 9, 9, 9, 9, a}},   // clipped by the destination
      {{0, 0, 3, 2}, {-2, -1}, {a, 9, 9, 9, 9, 9, 9, 9, 9}},
      {{1, 1, 3, 2}, {0, 0}, {a, a, 9, 9, 9, 9, 9, 9, 9}},
      {{-2, -2, 5, 5}, {0, 0}, {9, 9, 9, 9, 9, 9, 9, 9, a}},  // beyond the source: skipped
      {{0, 0, 3, 2}, {3, 0}, {9, 9, 9, 9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    CColourMap32bit dest(3, 3, 9);
    source.CopyRectangleAreaTo(dest, c.rect, c.at);
    EXPECT_EQ(PixelsOf(dest), c.expected) << c.rect.left << "," << c.rect.top << " at " << c.at.x << ","
                                          << c.at.y;
  }
}

}  // namespace colour_map32bit_test
