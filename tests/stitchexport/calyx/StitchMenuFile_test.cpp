/*
 * Draws stitch menus in seven formats and compares pixels, or writes the menu's file and compares
 * bytes. The order is Create for the format, DrawImage with the menu, the slot count and a drawing
 * size, then WriteToDisk with the same menu, its number and a group count. In the picture y grows
 * upwards, so the first row of cells lies at the highest y. A drawing size of 0 also draws the
 * slot numbers and scales designs as for 1400 units.
 */
#include "stitchexport/calyx/StitchMenuFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/MenuFileIdentification.h"
#include "stitchexport/calyx/TzkMenu.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace stitch_menu_file_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

// Writes the menu's file for the format and gives back its bytes.
std::vector<std::uint8_t> MenuFileBytes(const CTzkMenu& menu, int format, const wchar_t* name, int menuNumber,
                                        int groupCount, double size = 0) {
  TempFolder temp;
  CStitchMenuFile file;
  file.Create(0, 0, format);
  file.SetMenuName(name);
  file.DrawImage(menu, static_cast<int>(CStitchMenuFile::GridOf(format).slots), size);
  const fs::path path = temp.path() / "MENU_01.MZE";
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that has one to give.
  EXPECT_TRUE(file.WriteToDisk(W(path).c_str(), menu, menuNumber, groupCount));
  return ReadAll(path);
}

// The non-zero pixels of one raster row between x = from and x = to.
std::vector<std::pair<int, int>> Row(const CBaseImage& image, int y, int from, int to) {
  // The pixels come in order of x with their colours, so comparing the whole list also proves that
  // the pixels between them are dark.
  std::vector<std::pair<int, int>> lit;
  for (int x = from; x <= to; ++x)
    if (image.GetPixel(x, y) != 0) lit.push_back({x, image.GetPixel(x, y)});
  return lit;
}

}  // namespace

TEST(StitchMenuFile, LayoutOfEveryFormat) {
  const struct {
    int format, width, height;
    std::size_t size;
  } cases[] = {{0, 235, 242, 28754}, {1, 236, 242, 28875}, {2, 237, 242, 28996}, {3, 237, 244, 29233},
               {4, 238, 244, 29355}, {5, 238, 244, 29355}, {6, 199, 218, 22010}};
  CTzkMenu menu;
  menu.DeleteData();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::vector<std::uint8_t> bytes = MenuFileBytes(menu, c.format, L"Menu01", 1, 0);
    // The size is 319 bytes before the picture plus half a byte for each pixel: 319 + 235 * 242 /
    // 2 = 28754. The odd width shows that rows are packed without padding.
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_TRUE(std::equal(kMenuFileIdentification.begin(), kMenuFileIdentification.end(), bytes.begin()));
    EXPECT_EQ(bytes[278], c.width / 2);
    EXPECT_EQ(bytes[279], 251);
    EXPECT_EQ(bytes[280], c.format + 1);
    EXPECT_EQ(bytes[317], c.width);
    EXPECT_EQ(bytes[318], c.height);
    // There are 36 slot bytes in every format, even where the grid has only 6 cells.
    for (int k = 0; k < 36; ++k) EXPECT_EQ(bytes[281 + static_cast<std::size_t>(k)], k + 1) << k;
  }
}

TEST(StitchMenuFile, MenuNameFieldsAreTwelveBytesSixteenTimes) {
  CTzkMenu menu;
  menu.DeleteData();
  const struct {
    const wchar_t* name;
    std::string field;
  } cases[] = {{L"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"}, {L"Abc", std::string("Abc") + std::string(9, '\0')}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = MenuFileBytes(menu, 2, c.name, 1, 0);
    for (int copy = 0; copy < 16; ++copy)
      EXPECT_EQ(std::string(bytes.begin() + 86 + 12 * copy, bytes.begin() + 98 + 12 * copy), c.field) << copy;
  }
}

TEST(StitchMenuFile, FontMenuSlotBytesEndWithTheGroupPages) {
  CTzkMenu menu;
  menu.DeleteData();
  const struct {
    int menuNumber, groupCount;
    std::vector<int> last;
  } cases[] = {{6, 3, {132, 133, 134}}, {1, 4, {128, 129, 130, 131}}, {16, 1, {140}}, {20, 2, {140, 141}}, {9, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuNumber);
    const std::vector<std::uint8_t> bytes = MenuFileBytes(menu, 6, L"F", c.menuNumber, c.groupCount, 500);
    // The page numbers take the place of the last slot bytes. For menu 6 with 3 groups the first
    // 33 bytes stay 1 to 33, followed by 132, 133 and 134. Menus 16 and 20 both start at 140.
    const std::size_t first = 36 - c.last.size();
    for (std::size_t k = 0; k < first; ++k) EXPECT_EQ(bytes[281 + k], k + 1);
    for (std::size_t j = 0; j < c.last.size(); ++j) EXPECT_EQ(bytes[281 + first + j], c.last[j]);
  }
  // A design menu ignores the group count.
  const std::vector<std::uint8_t> design = MenuFileBytes(menu, 0, L"D", 6, 3);
  EXPECT_EQ(design[316], 36);
}

TEST(StitchMenuFile, EmptyMenuHasGridAndNumbers) {
  CTzkMenu menu;
  menu.DeleteData();
  CStitchMenuFile file;
  file.Create(0, 0, 0);
  file.DrawImage(menu, 36, 0);
  // Grid lines in colour 11 between the cells.
  for (int c = 1; c < 6; ++c) EXPECT_EQ(file.GetPixel(39 * c, 100), 11) << c;
  // x = 100 lies between the upright lines at 78 and 117, so only the level lines can answer here.
  for (int r = 1; r < 6; ++r) EXPECT_EQ(file.GetPixel(100, 40 * r), 11) << r;
  // Slot 1's digit in the top-left cell's upper right corner: rows 238 down to 231 from
  // x = 32; the glyph of 1 starts with the single pixel of its top row.
  EXPECT_EQ(Row(file, 238, 32, 38), (std::vector<std::pair<int, int>>{{35, 1}}));
  EXPECT_EQ(Row(file, 232, 32, 38), (std::vector<std::pair<int, int>>{{34, 1}, {35, 1}, {36, 1}}));
  // Slot 12: tens at x = 39 * 6 - 13, units 6 pixels on, in the second row of cells.
  EXPECT_EQ(Row(file, 198, 221, 233), (std::vector<std::pair<int, int>>{{224, 1}, {229, 1}, {230, 1}, {231, 1}}));

  // With a size given no numbers are drawn.
  file.DrawImage(menu, 36, 500);
  EXPECT_TRUE(Row(file, 238, 32, 38).empty());
  EXPECT_EQ(file.GetPixel(39, 100), 11);
}

TEST(StitchMenuFile, DesignIsScaledIntoItsCell) {
  CTzkMenu menu;
  menu.DeleteData();
  const ColourData red = Thread(255, 0, 0);
  const int colour = CBaseImage::GetMachineColour(red.colours[0]);
  ASSERT_EQ(menu.ReadObjFromDesignToIndex(Design({{red, {{0, 0}, {1000, 0}}}}), 0, L"line"), 1);
  CStitchMenuFile file;
  file.Create(0, 0, 5);
  file.DrawImage(menu, 6, 0);
  // Cell 79 x 121, k = 79 / 1400: the line runs from x = 39 - 28 to 11 + 56 in row 183.
  const auto row = Row(file, 183, 0, 78);
  // 1000 * 79 / 1400 is 56 after rounding down, and both end pixels count, which makes 57.
  ASSERT_EQ(row.size(), 57u);
  EXPECT_EQ(row.front(), (std::pair<int, int>{11, colour}));
  EXPECT_EQ(row.back(), (std::pair<int, int>{67, colour}));
}

TEST(StitchMenuFile, JumpsMoveThePenWithoutDrawing) {
  CTzkMenu menu;
  menu.DeleteData();
  CSimpleDesign design = Design({{Thread(0, 0, 255), {{0, 0}}}});
  design.AddStitch(CAbsStitch({1000, 0}, 0, kAbsStitchJump));
  design.AddStitch(CAbsStitch({1000, 500}, 0, kAbsStitchNormal));
  ASSERT_EQ(menu.ReadObjFromDesignToIndex(design, 0, L"j"), 1);
  CStitchMenuFile file;
  file.Create(0, 0, 5);
  file.DrawImage(menu, 6, 0);
  // The pen starts at (11, 169); the first stitch lies at (11, 197), the jump ends at
  // (67, 197) and the last stitch at (67, 169).
  EXPECT_NE(file.GetPixel(11, 169), 0);
  EXPECT_NE(file.GetPixel(11, 183), 0);
  // Just the two ends of the jump are lit, at x = 11 and x = 67; a drawn line would have filled 57
  // pixels.
  EXPECT_EQ(Row(file, 197, 0, 78).size(), 2u);
  EXPECT_NE(file.GetPixel(67, 183), 0);
}

TEST(StitchMenuFile, DesignOnOnePointIsDrawnAsThatPoint) {
  CTzkMenu menu;
  menu.DeleteData();
  ASSERT_EQ(menu.ReadObjFromDesignToIndex(Design({{Thread(0, 255, 0), {{500, 500}, {500, 500}, {500, 500}}}}), 4,
                                          L"dot"),
            1);
  CStitchMenuFile file;
  file.Create(0, 0, 5);
  file.DrawImage(menu, 6, 0);
  // Slot 4 is the second row's middle cell: its centre is (79 + 39, 243 - 60 - 121).
  EXPECT_NE(file.GetPixel(118, 62), 0);
  // Columns 80 to 157 lie between the grid lines at 79 and 158. Three equal stitches must leave a
  // single pixel, with no scale worked out from a design of no extent.
  int lit = 0;  // below the slot number
  for (int y = 0; y < 110; ++y)
    for (int x = 80; x < 158; ++x) lit += file.GetPixel(x, y) != 0;
  EXPECT_EQ(lit, 1);
}

TEST(StitchMenuFile, DrawLetterClearsItsBandAndDrawsTheGlyph) {
  CStitchMenuFile file;
  file.Create(0, 0, 0);
  file.ResetClipBox();
  // A ground of colour 5 tells cleared pixels, which become 0, from pixels never touched.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) file.SetPixel(x, y, 5);
  file.DrawLetter(7, 8, 20);
  // 7: 1F 01 02 02 04 04 08 00, top row at y = 20.
  const char* rows[] = {".11111", ".....1", "....1.", "....1.", "...1..", "...1..", "..1...", "......"};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(file.GetPixel(8 + j, 20 - i), rows[i][j] == '1' ? 1 : 0) << i << "," << j;
  EXPECT_EQ(file.GetPixel(8 + 19, 20), 0);  // the cleared band runs 20 pixels
  EXPECT_EQ(file.GetPixel(8 + 20, 20), 5);
  // The eight rows end at y = 13, so the row below keeps its colour.
  EXPECT_EQ(file.GetPixel(8, 12), 5);
}

TEST(StitchMenuFile, WrittenPictureIsTheDrawnOne) {
  CTzkMenu menu;
  menu.DeleteData();
  ASSERT_EQ(menu.ReadObjFromDesignToIndex(Zigzag(800, 500), 2, L"z"), 1);
  TempFolder temp;
  CStitchMenuFile file;
  file.Create(0, 0, 5);
  file.DrawImage(menu, 6, 0);
  ASSERT_TRUE(file.WriteToDisk(W(temp.path() / "m.mze").c_str(), menu, 1, 0));
  Archivers::MemoryStreamRW<> picture;
  ASSERT_TRUE(file.WriteImage(&picture));
  const std::vector<std::uint8_t> bytes = ReadAll(temp.path() / "m.mze");
  // The picture begins right behind the two size bytes at 317 and 318 and runs to the end of the
  // file.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 319, bytes.end()), picture.Bytes());
  EXPECT_FALSE(file.WriteToDisk(W(temp.path() / "missing" / "m.mze").c_str(), menu, 1, 0));
}

TEST(StitchMenuFile, ReadMenuType) {
  TempFolder temp;
  unsigned char type = 9;
  EXPECT_FALSE(CStitchMenuFile::ReadMenuTypeFromFile(W(temp.path() / "none").c_str(), type));
  EXPECT_EQ(type, 9);
  temp.Write("short", std::string(280, 'x'));
  EXPECT_TRUE(CStitchMenuFile::ReadMenuTypeFromFile(W(temp.path() / "short").c_str(), type));
  // The type is byte 280, which a file of 280 bytes does not have. The call still succeeds and
  // gives 0, a value that formats 0 to 6 do not write, since they store the format plus one. A
  // file that cannot be opened leaves the variable alone.
  EXPECT_EQ(type, 0);
  temp.Write("long", std::string(280, 'x') + "\x07");
  EXPECT_TRUE(CStitchMenuFile::ReadMenuTypeFromFile(W(temp.path() / "long").c_str(), type));
  EXPECT_EQ(type, 7);
}

TEST(StitchMenuFile, TinyDrawingSizeStillDrawsQuickly) {
  CTzkMenu menu;
  menu.DeleteData();
  ASSERT_EQ(menu.ReadObjFromDesignToIndex(Design({{Thread(255, 0, 0), {{-700, 0}, {700, 0}}}}), 0, L"w"), 1);
  CStitchMenuFile file;
  file.Create(0, 0, 5);
  // Scaled by 79 / 1e-9, the line reaches far beyond the cell both ways: the cell's row
  // through its centre is drawn from edge to edge.
  file.DrawImage(menu, 6, 1e-9);
  // The ends lie about 700 * 7.9e10 = 5.5e13 pixels from the centre, more than a 32-bit int holds
  // and far too many to walk one by one. What remains is the cell's 79 columns.
  EXPECT_EQ(Row(file, 183, 0, 78).size(), 79u);

}

}  // namespace stitch_menu_file_test
