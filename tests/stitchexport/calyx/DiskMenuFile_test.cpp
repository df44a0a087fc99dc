/*
 * Checks the disk menu file by comparing bytes at fixed offsets after a write into a temporary
 * folder, and by reading a file back into a fresh object. Filled sets header and names, DrawImage
 * paints the picture from the used flags, and WriteToDisk takes the flags again for the button
 * records, so both calls need the same array and grouping flag. The reading tests need only header
 * and names and skip the drawing.
 */
#include "stitchexport/calyx/DiskMenuFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/MenuFileIdentification.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace disk_menu_file_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Keeps zero bytes, so the padding of a field is compared too; at + n must not pass the end of
// bytes.
std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// The third name has 17 characters for a field of 12 bytes and the fourth is empty, which covers
// both cutting and zero filling.
const std::wstring kNames[4] = {L"Flowers", L"Animals", L"LettersAndNumbers", L""};

CDiskMenuFile Filled() {
  CDiskMenuFile file;
  file.SetDiskName(L"My disk", 3);
  file.SetMenuName(kNames);
  file.SetDiskCode(0x2A);
  file.SetDiskFormatByte(1);
  file.SetDiskType(0x8123);
  return file;
}

}  // namespace

TEST(DiskMenuFile, FileLayout) {
  TempFolder temp;
  CDiskMenuFile file = Filled();
  bool used[16] = {true, false, true, true};
  file.DrawImage(used, false);
  const fs::path path = temp.path() / "MENU_SEL.PZE";
  ASSERT_TRUE(file.WriteToDisk(W(path).c_str(), used, false));
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  // The fixed indices below rely on this size, so a mismatch must end the test. It is 1275 bytes
  // before the picture plus 180 * 172 / 2 = 15480, two pixels to a byte.
  ASSERT_EQ(bytes.size(), 16755u);
  EXPECT_TRUE(std::equal(kMenuFileIdentification.begin(), kMenuFileIdentification.end(), bytes.begin()));
  EXPECT_EQ(bytes[86], 0x2A);
  EXPECT_EQ(bytes[87], 1);
  EXPECT_EQ(bytes[88], 0x81);
  EXPECT_EQ(bytes[89], 0x23);
  for (int copy = 0; copy < 16; ++copy)
    EXPECT_EQ(Text(bytes, 90 + 24 * static_cast<std::size_t>(copy), 24), std::string("My disk") + std::string(17, '\0'));
  // A named record takes 2 position bytes and 16 copies of 12 bytes, 194 in all, so 476 + 194 =
  // 670 starts the next. The record at 474 is a position only, because 476 already begins another.
  const struct {
    std::size_t at;
    int x, y;
    std::string name;
  } names[] = {{474, 90, 160, ""},
               {476, 57, 130, std::string("Flowers") + std::string(5, '\0')},
               {670, 57, 92, std::string("Animals") + std::string(5, '\0')},
               {864, 57, 54, "LettersAndNu"},
               {1058, 57, 16, std::string(12, '\0')}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.at);
    EXPECT_EQ(bytes[n.at], n.x);
    EXPECT_EQ(bytes[n.at + 1], n.y);
    if (n.at == 474) continue;
    for (std::size_t copy = 0; copy < 16; ++copy) EXPECT_EQ(Text(bytes, n.at + 2 + 12 * copy, 12), n.name);
  }
  EXPECT_EQ(bytes[1252], 3);
  // Four records of x, y, width, height and menu number. The buttons lie 38 rows apart, and the
  // second record ends in 0 because used[1] is false.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1253, bytes.begin() + 1273),
            (std::vector<std::uint8_t>{26, 120, 29, 23, 1, 26, 82, 29, 23, 0, 26, 44, 29, 23, 3, 26, 6, 29, 23, 4}));
  EXPECT_EQ(bytes[1273], 180);
  EXPECT_EQ(bytes[1274], 172);
}

TEST(DiskMenuFile, GroupsOfFourShowEveryFourthMenu) {
  TempFolder temp;
  CDiskMenuFile file = Filled();
  bool used[16] = {};
  used[4] = used[12] = true;
  file.DrawImage(used, true);
  const fs::path path = temp.path() / "MENU_SEL.PZE";
  ASSERT_TRUE(file.WriteToDisk(W(path).c_str(), used, true));
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  // The buttons stand for menus 0, 4, 8 and 12 here; used[4] gives 5 and used[12] gives 13, one
  // more than the index.
  EXPECT_EQ(bytes[1257], 0);
  EXPECT_EQ(bytes[1262], 5);
  EXPECT_EQ(bytes[1267], 0);
  EXPECT_EQ(bytes[1272], 13);
}

TEST(DiskMenuFile, ButtonsShowTheUsedMenus) {
  CDiskMenuFile file;
  bool used[16] = {false, true};
  file.DrawImage(used, false);
  // Fill inside each button, and the shadow edge on its right side.
  EXPECT_EQ(file.GetPixel(26 + 13, 120 + 10), CBaseImage::kUnusedButtonFill);
  EXPECT_EQ(file.GetPixel(26 + 27, 120 + 10), CBaseImage::kDigitColour);
  EXPECT_EQ(file.GetPixel(26 + 13, 82 + 10), CBaseImage::kUsedButtonFill);
  EXPECT_EQ(file.GetPixel(26 + 27, 82 + 10), CBaseImage::kUsedButtonEdge);
  EXPECT_EQ(file.GetPixel(10, 10), 0);
  EXPECT_EQ(file.GetWidth(), 180);
  EXPECT_EQ(file.GetHeight(), 172);
}

TEST(DiskMenuFile, ReadsBackHeaderAndNames) {
  TempFolder temp;
  CDiskMenuFile written = Filled();
  bool used[16] = {true};
  const fs::path path = temp.path() / "MENU_SEL.PZE";
  ASSERT_TRUE(written.WriteToDisk(W(path).c_str(), used, false));

  CDiskMenuFile read;
  ASSERT_TRUE(read.ReadFromDisk(W(path).c_str()));
  EXPECT_EQ(read.GetDiskCode(), 0x2A);
  EXPECT_EQ(read.GetDiskFormatByte(), 1);
  EXPECT_EQ(read.GetDiskType(), 0x8123);
  EXPECT_TRUE(CDiskMenuFile::IsFontDiskType(read.GetDiskType()));
  EXPECT_FALSE(CDiskMenuFile::IsFontDiskType(0x9123));
  std::wstring name;
  read.GetDiskName(name);
  EXPECT_EQ(name, L"My disk");
  std::wstring names[4];
  read.GetMenuName(names);
  EXPECT_EQ(names[0], L"Flowers");
  EXPECT_EQ(names[1], L"Animals");
  EXPECT_EQ(names[2], L"LettersAndNu");
  EXPECT_EQ(names[3], L"");
}

TEST(DiskMenuFile, ForeignOrShortFilesAreNotRead) {
  TempFolder temp;
  CDiskMenuFile written = Filled();
  bool used[16] = {};
  const fs::path path = temp.path() / "MENU_SEL.PZE";
  ASSERT_TRUE(written.WriteToDisk(W(path).c_str(), used, false));
  const std::vector<std::uint8_t> good = ReadAll(path);

  std::vector<std::uint8_t> changed = good;
  changed[40] ^= 1;
  // The first copy of the last name fills bytes 1060 to 1071, so a file of 1071 bytes lacks just
  // its final byte.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"changed identification", changed},
               {"cut in the identification", std::vector<std::uint8_t>(good.begin(), good.begin() + 50)},
               {"cut before the last name", std::vector<std::uint8_t>(good.begin(), good.begin() + 1071)},
               {"empty", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(path, c.bytes);
    CDiskMenuFile read;
    // Values set beforehand show that a failed read changes nothing in the object, even where the
    // file breaks off after a complete header.
    read.SetDiskName(L"kept", 0);
    read.SetDiskCode(7);
    EXPECT_FALSE(read.ReadFromDisk(W(path).c_str()));
    std::wstring name;
    read.GetDiskName(name);
    EXPECT_EQ(name, L"kept");
    EXPECT_EQ(read.GetDiskCode(), 7);
  }
  CDiskMenuFile read;
  EXPECT_FALSE(read.ReadFromDisk(W(temp.path() / "missing").c_str()));
  // These 1072 bytes end with the first copy of the last name, so the reader needs neither the
  // other 15 copies nor the picture.
  WriteAll(path, std::vector<std::uint8_t>(good.begin(), good.begin() + 1072));
  EXPECT_TRUE(read.ReadFromDisk(W(path).c_str()));
}

}  // namespace disk_menu_file_test
