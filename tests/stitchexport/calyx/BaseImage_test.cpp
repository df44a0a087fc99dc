#include "stitchexport/calyx/BaseImage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/ThreadPalettes.h"

namespace base_image_test {

using namespace KyvSoftware;
using CommonTypes::PointI;

namespace {

using Pixel = std::pair<int, int>;

// Every pixel of the raster rows 0 ... height that is not 0, as (x, y).
std::set<Pixel> Lit(const CBaseImage& image) {
  std::set<Pixel> lit;
  for (int y = 0; y <= image.GetHeight(); ++y)
    for (int x = 0; x <= image.GetWidth(); ++x)
      if (image.GetPixel(x, y) != 0) lit.insert({x, y});
  return lit;
}

CAbsStitch At(int x, int y, std::uint8_t type = kAbsStitchNormal) { return CAbsStitch({x, y}, 0, type); }

std::vector<std::uint8_t> Types(const std::vector<CAbsStitch>& stitches) {
  std::vector<std::uint8_t> types;
  for (const CAbsStitch& s : stitches) types.push_back(s.type);
  return types;
}

}  // namespace

TEST(BaseImage, CreateSetsRowBytesAndTheClipBox) {
  struct Case {
    int width, height, rowBytes, remainder;
  };
  for (const Case& c : {Case{180, 172, 24, 4}, Case{235, 242, 30, 3}, Case{16, 4, 2, 0},
                        Case{17, 4, 4, 1}}) {
    CBaseImage image;
    image.SetClipBox(3, 4, 5, 1);
    image.Create(c.width, c.height, 0);
    EXPECT_EQ(image.GetRowBytes(), c.rowBytes) << c.width;
    EXPECT_EQ(image.GetWidthRemainder(), c.remainder) << c.width;
    EXPECT_EQ(image.GetClipLeft(), 0);
    EXPECT_EQ(image.GetClipRight(), c.width);
    EXPECT_EQ(image.GetClipBottom(), 0);
    EXPECT_EQ(image.GetClipTop(), c.height);
  }
}

TEST(BaseImage, PixelBitsLieInTheFourPlanes) {
  CBaseImage image;
  image.Create(180, 172, 0);
  image.ClearScreen();
  image.SetPixel(9, 2, 0xA);  // 8 in plane 0, 2 in plane 2
  const int byte = 2 * 24 + 1;
  EXPECT_EQ(image.GetPlane(0)[byte], 0x40);
  EXPECT_EQ(image.GetPlane(1)[byte], 0x00);
  EXPECT_EQ(image.GetPlane(2)[byte], 0x40);
  EXPECT_EQ(image.GetPlane(3)[byte], 0x00);
  EXPECT_EQ(image.GetPixel(9, 2), 0xA);
  image.SetPixel(9, 2, 0x5);
  EXPECT_EQ(image.GetPlane(0)[byte], 0x00);
  EXPECT_EQ(image.GetPlane(1)[byte], 0x40);
  EXPECT_EQ(image.GetPixel(9, 2), 0x5);
  // A pixel in column width lies in the row's padding and is still admitted.
  image.SetPixel(180, 0, 0xF);
  EXPECT_EQ(image.GetPlane(3)[22], 0x08);
}

TEST(BaseImage, ClipBoxLimitsDrawingAndReading) {
  CBaseImage image;
  image.Create(32, 32, 0);
  image.ClearScreen();
  image.SetClipBox(4, 10, 20, 8);
  image.DrawLine(0, 12, 31, 12, 7);
  image.SetPixel(2, 9, 7);
  image.SetPixel(5, 21, 7);
  EXPECT_EQ(image.GetPixel(3, 12), 0);
  EXPECT_EQ(image.GetPixel(4, 12), 7);
  image.ResetClipBox();
  std::set<Pixel> expected;
  for (int x = 4; x <= 10; ++x) expected.insert({x, 12});
  EXPECT_EQ(Lit(image), expected);
}

TEST(BaseImage, LineSteppingKnownAnswers) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<Pixel> pixels;
  };
  const Case cases[] = {
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {3, 3, 3, 3, {{3, 3}}},
      {5, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      // The minor step comes before the point: an exact diagonal ends one row high.
      {0, 0, 2, 2, {{0, 1}, {1, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    CBaseImage image;
    image.Create(20, 16, 0);  // a padded row, so column 20 aliases no pixel
    image.ClearScreen();
    image.DrawLine(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(Lit(image), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(BaseImage, ButtonShape) {
  CBaseImage image;
  image.Create(64, 40, 0);
  image.ClearScreen();
  const int x = 10, y = 5;
  image.DrawButton(x, y, 10, 15);
  int fill = 0, edge = 0;
  for (const Pixel& p : Lit(image)) {
    if (image.GetPixel(p.first, p.second) == 10) ++fill;
    if (image.GetPixel(p.first, p.second) == 15) ++edge;
  }
  EXPECT_EQ(fill, 536);
  EXPECT_EQ(edge, 82);

  struct Probe {
    int dx, dy, colour;
  };
  const Probe probes[] = {
      {0, 22, 0},  {3, 22, 0},  {4, 22, 10},  {22, 22, 10}, {23, 22, 0},  {0, 19, 0},
      {1, 19, 10}, {0, 18, 10}, {26, 18, 10}, {27, 18, 15}, {0, 5, 10},   {26, 5, 15},
      {0, 4, 0},   {26, 4, 15}, {25, 3, 15},  {3, 2, 15},   {22, 2, 10},  {23, 2, 15},
      {4, 1, 15},  {26, 1, 15}, {5, 0, 0},    {6, 0, 15},   {24, 0, 15},  {25, 0, 0},
      {28, 16, 15}, {28, 17, 0}, {28, 4, 15}, {28, 3, 0},   {27, 2, 15},  {26, 19, 15},
      {27, 19, 0},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(image.GetPixel(x + p.dx, y + p.dy), p.colour) << p.dx << "," << p.dy;
}

TEST(BaseImage, ButtonAtTheEdgeIsClipped) {
  CBaseImage image;
  image.Create(20, 10, 0);
  image.ClearScreen();
  image.DrawButton(-5, -5, 11, 15);
  for (const Pixel& p : Lit(image)) {
    EXPECT_LE(p.first, 20);
    EXPECT_LE(p.second, 10);
  }
  EXPECT_EQ(image.GetPixel(0, 0), 11);
}

TEST(BaseImage, TextBlockClearsABandOfBytes) {
  struct Case {
    int x;
    int first, last;
  };
  for (const Case& c : {Case{16, 16, 35}, Case{21, 21, 30}, Case{19, 19, 32}, Case{0, 0, 19}}) {
    CBaseImage image;
    image.Create(48, 24, 0);  // 6 row bytes: no padding, rows are 48 pixels
    for (int y = 0; y < 24; ++y) image.DrawLine(0, y, 47, y, 15);
    image.TextBlock(c.x, 12);
    std::set<Pixel> cleared;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x)
        if (image.GetPixel(x, y) == 0) cleared.insert({x, y});
    std::set<Pixel> expected;
    for (int y = 12; y >= 5; --y)
      for (int x = c.first; x <= c.last; ++x) expected.insert({x, y});
    EXPECT_EQ(cleared, expected) << c.x;
  }
}

TEST(BaseImage, TextBlockRunsOnIntoTheNextRowsBytesAndIgnoresTheClipBox) {
  CBaseImage image;
  image.Create(32, 16, 0);  // 4 row bytes, exactly the width
  for (int y = 0; y < 16; ++y) image.DrawLine(0, y, 31, y, 15);
  image.SetClipBox(0, 1, 1, 0);
  image.TextBlock(16, 10);
  image.ResetClipBox();
  std::set<Pixel> cleared;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      if (image.GetPixel(x, y) == 0) cleared.insert({x, y});
  std::set<Pixel> expected;
  for (int y = 10; y >= 3; --y) {
    for (int x = 16; x < 32; ++x) expected.insert({x, y});
    for (int x = 0; x < 4; ++x) expected.insert({x, y + 1});
  }
  EXPECT_EQ(cleared, expected);
}

TEST(BaseImage, TextBlockStaysInsideThePicture) {
  CBaseImage image;
  image.Create(32, 16, 0);
  for (int y = 0; y < 16; ++y) image.DrawLine(0, y, 31, y, 15);
  image.TextBlock(8, 3);  // rows 3 to 0; the rows below 0 are skipped
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(image.GetPixel(8, y), 0) << y;
  EXPECT_EQ(image.GetPixel(8, 4), 15);
  // Outside the picture nothing happens.
  image.TextBlock(33, 10);
  image.TextBlock(-1, 10);
  image.TextBlock(0, 17);
  EXPECT_EQ(image.GetPixel(0, 10), 15);
  EXPECT_EQ(image.GetPixel(0, 16 - 1), 15);
}

TEST(BaseImage, OversizedPictureKeepsToThePlanes) {
  CBaseImage image;
  image.Create(400, 400, 0);  // 50 row bytes: rows from 160 on lie past the planes
  image.ClearScreen();
  for (int y : {100, 159, 160, 399}) image.DrawLine(0, y, 400, y, 15);
  image.DrawButton(370, 370, 10, 15);
  image.TextBlock(392, 400);
  image.SetPixel(399, 399, 15);
  EXPECT_EQ(image.GetPixel(399, 399), 0);
  EXPECT_EQ(image.GetPixel(100, 100), 15);
  EXPECT_EQ(image.GetPixel(399, 159), 15);
  EXPECT_EQ(image.GetPixel(160, 160), 0);
  Archivers::MemoryStreamRW<> stream;
  EXPECT_TRUE(image.WriteImage(&stream));
  EXPECT_EQ(stream.GetSize(), 400u * 200u);
}

TEST(BaseImage, WriteImageGoesColumnByColumn) {
  CBaseImage image;
  image.Create(3, 4, 0);
  image.ClearScreen();
  image.SetPixel(0, 0, 1);
  image.SetPixel(0, 1, 2);
  image.SetPixel(1, 3, 0xF);
  image.SetPixel(2, 2, 0xC);
  image.SetPixel(3, 0, 0x7);  // column width never reaches the file
  Archivers::MemoryStreamRW<> stream;
  ASSERT_TRUE(image.WriteImage(&stream));
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0x12, 0x00, 0x00, 0x0F, 0x00, 0xC0}));

  // Pixels outside the clip box count as 0.
  image.SetClipBox(1, 3, 4, 0);
  Archivers::MemoryStreamRW<> clipped;
  ASSERT_TRUE(image.WriteImage(&clipped));
  EXPECT_EQ(clipped.Bytes(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x0F, 0x00, 0xC0}));
  EXPECT_FALSE(image.WriteImage(nullptr));
}

TEST(BaseImage, TextFieldsAreFixedSize) {
  unsigned char field[24];
  std::fill(std::begin(field), std::end(field), 0xEE);
  CBaseImage::StringToData(L"ROSES", field, 12);
  EXPECT_EQ(std::vector<unsigned char>(field, field + 13),
            (std::vector<unsigned char>{'R', 'O', 'S', 'E', 'S', 0, 0, 0, 0, 0, 0, 0, 0xEE}));

  const std::wstring thirty = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  CBaseImage::StringToData(thirty, field, 24);
  EXPECT_EQ(std::string(field, field + 24), "ABCDEFGHIJKLMNOPQRSTUVWX");

  // One byte per character: the low 8 bits.
  CBaseImage::StringToData(std::wstring(1, static_cast<wchar_t>(0x141)), field, 2);
  EXPECT_EQ(field[0], 0x41);
  EXPECT_EQ(field[1], 0x00);

  const unsigned char stored[] = {'M', 'E', 'N', 'U', 0, 0};
  std::wstring text = L"old";
  CBaseImage::DataToString(text, stored, 6);
  EXPECT_EQ(text, std::wstring(L"MENU\0\0", 6));
  CBaseImage::DataToString(text, stored, 0);
  EXPECT_EQ(text, L"");
}

TEST(BaseImage, DigitGlyphs) {
  EXPECT_EQ(CBaseImage::_Numbers[0], (std::array<std::uint8_t, 8>{0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00}));
  EXPECT_EQ(CBaseImage::_Numbers[4], (std::array<std::uint8_t, 8>{0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00}));
  EXPECT_EQ(CBaseImage::_Numbers[7], (std::array<std::uint8_t, 8>{0x1F, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x00}));
  for (const auto& glyph : CBaseImage::_Numbers) {
    EXPECT_EQ(glyph[7], 0);
    for (std::uint8_t row : glyph) EXPECT_EQ(row & 0xE0, 0);  // the sixth column stays clear
  }
}

TEST(BaseImage, JumpAngleKnownAnswers) {
  struct Case {
    PointI a, b, c;
    int angle;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {20, 0}, 179},  // straight on
      {{0, 0}, {10, 0}, {0, 0}, 0},     // reversal
      {{0, 0}, {10, 0}, {10, 0}, 179},  // c on b: the straight continuation of a
      {{10, 0}, {10, 0}, {20, 0}, 179},
      {{0, 0}, {0, 10}, {0, 20}, 179},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CBaseImage::GetJumpAngle(c.a, c.b, c.c), c.angle)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " " << c.c.x << "," << c.c.y;
}

TEST(BaseImage, ShortJumpRunsBetweenReversalsAreDrawn) {
  const auto J = kAbsStitchJump;
  // One jump between two reversals.
  std::vector<CAbsStitch> single = {At(0, 0), At(100, 0), At(50, 0, J), At(0, 0), At(100, 0)};
  CBaseImage::ProcessJumps(single.data(), static_cast<int>(single.size()));
  EXPECT_EQ(Types(single), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));

  // Three jumps in a row are drawn, four are not.
  std::vector<CAbsStitch> three = {At(0, 0),    At(100, 0),  At(75, 0, J), At(50, 0, J),
                                   At(25, 0, J), At(0, 0),   At(100, 0)};
  CBaseImage::ProcessJumps(three.data(), static_cast<int>(three.size()));
  EXPECT_EQ(Types(three), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0}));

  std::vector<CAbsStitch> four = {At(0, 0),     At(100, 0),   At(80, 0, J), At(60, 0, J),
                                  At(40, 0, J), At(20, 0, J), At(0, 0),     At(100, 0)};
  CBaseImage::ProcessJumps(four.data(), static_cast<int>(four.size()));
  EXPECT_EQ(Types(four), (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1, 0, 0}));
}

TEST(BaseImage, JumpRunsNeedSharpTurnsAtBothEnds) {
  const auto J = kAbsStitchJump;
  // No sharp turn before the jump.
  std::vector<CAbsStitch> smooth = {At(0, 0), At(50, 0), At(100, 0, J), At(0, 0), At(100, 0)};
  CBaseImage::ProcessJumps(smooth.data(), 5);
  EXPECT_EQ(Types(smooth)[2], J);
  // The run reaches the last stitch before it turns.
  std::vector<CAbsStitch> open = {At(0, 0), At(100, 0), At(50, 0, J), At(0, 0)};
  CBaseImage::ProcessJumps(open.data(), 4);
  EXPECT_EQ(Types(open)[2], J);
  // A colour change is no start of a run, and an empty list is nothing to do.
  std::vector<CAbsStitch> colour = {At(0, 0), At(100, 0), At(50, 0, kAbsStitchColourChange),
                                    At(0, 0), At(100, 0)};
  CBaseImage::ProcessJumps(colour.data(), 5);
  EXPECT_EQ(Types(colour)[2], kAbsStitchColourChange);
  CBaseImage::ProcessJumps(nullptr, 0);
  CBaseImage::ProcessJumps(colour.data(), 0);
}

TEST(BaseImage, MachineColourOfThePalette) {
  const int table[29] = {1, 3, 6, 7, 8, 9, 10, 4, 6, 11, 13, 15, 2, 3, 5,
                         15, 13, 8, 8, 12, 9, 1, 10, 11, 12, 13, 14, 15, 11};
  int checked = 0;
  for (int i = 0; i < 29; ++i) {
    const unsigned rgb = StitchFormats::GetBrlqRGB(i);
    if (StitchFormats::GetClosestBrlqToRGB(rgb) != i) continue;  // a repeated palette colour
    EXPECT_EQ(CBaseImage::GetMachineColour(rgb), table[i]) << i;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

}  // namespace base_image_test
