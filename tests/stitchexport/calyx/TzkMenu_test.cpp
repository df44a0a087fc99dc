#include "stitchexport/calyx/TzkMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/calyx/TzkFDD.h"

namespace tzk_menu_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using Testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const CSimpleDesign kSmall = Zigzag(300, 200, 8, 10, 20);

// A blank menu with the given slots filled.
void FillSlots(CTzkMenu& menu, const std::vector<unsigned>& slots) {
  for (unsigned i : slots) ASSERT_EQ(menu.ReadObjFromDesignToIndex(kSmall, i, L"x"), 1) << i;
}

std::vector<unsigned> Range(unsigned from, unsigned to) {
  std::vector<unsigned> out;
  for (unsigned i = from; i < to; ++i) out.push_back(i);
  return out;
}

// A menu file whose type byte is type, as the machine's font disks carry.
void WriteMenuFile(const fs::path& path, unsigned char type) {
  std::string bytes(400, '\0');
  bytes[CStitchMenuFile::kTypeOffset] = static_cast<char>(type);
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(TzkMenu, ConstructedAndBlank) {
  CTzkMenu menu;
  EXPECT_EQ(menu.GetObjectType(), 24);
  EXPECT_EQ(menu.GetStatus(), 0u);
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid6);
  EXPECT_EQ(menu.GetNumberOfObjects(), 36u);
  EXPECT_EQ(menu.GetTzkObject(35)->GetParent(), &menu);
  EXPECT_EQ(menu.GetTzkObject(36), nullptr);
  EXPECT_FALSE(menu.CanInitFrom({&menu.Slot(0)}));

  menu.SetMenuIndex(6);
  menu.SetGridFormat(CTzkMenu::Grid36);
  menu.SetFontScale(3);
  menu.DeleteData();
  EXPECT_EQ(menu.GetTitle(), L"Menu07");
  EXPECT_EQ(menu.GetStatus(), CTzkObject::StateBlank | CTzkObject::StateChangeable);
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid6);
  EXPECT_EQ(menu.GetFontScale(), 0);
}

TEST(TzkMenu, MinimumGridFollowsTheHighestUsedSlot) {
  const struct {
    unsigned highest;
    CTzkMenu::GridFormats format;
    unsigned size;
  } cases[] = {{0, CTzkMenu::Grid6, 6},   {5, CTzkMenu::Grid6, 6},    {6, CTzkMenu::Grid9, 9},
               {8, CTzkMenu::Grid9, 9},   {9, CTzkMenu::Grid12, 12},  {11, CTzkMenu::Grid12, 12},
               {12, CTzkMenu::Grid16, 16}, {15, CTzkMenu::Grid16, 16}, {16, CTzkMenu::Grid25, 25},
               {24, CTzkMenu::Grid25, 25}, {25, CTzkMenu::Grid36, 36}, {35, CTzkMenu::Grid36, 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highest);
    CTzkMenu menu;
    menu.DeleteData();
    FillSlots(menu, {c.highest});
    EXPECT_EQ(menu.GetMinimumGridSize(), c.format);
    EXPECT_EQ(menu.GetGridFormat(), c.format);
    EXPECT_EQ(menu.GetGridSize(), c.size);
  }
}

TEST(TzkMenu, GridsGrowButNeverShrink) {
  CTzkFDD floppy;
  CTzkMenu& menu = floppy.Menu(0);
  menu.DeleteData();
  FillSlots(menu, Range(0, 6));
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid6);
  unsigned index = 0;
  EXPECT_EQ(menu.ReadObjFromDesign(kSmall, index), 1);
  EXPECT_EQ(index, 6u);
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid9);
  EXPECT_TRUE(menu.CheckStatus(CTzkObject::StateUsed));
  EXPECT_TRUE(floppy.CheckStatus(CTzkObject::StateUsed));
  menu.Slot(6).DeleteData();
  EXPECT_FALSE(menu.UpdateGridFormat());
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid9);
  EXPECT_TRUE(menu.CheckStatus(CTzkObject::StateUsed));

  CTzkMenu font;
  font.DeleteData();
  font.SetGridFormat(CTzkMenu::GridFont);
  FillSlots(font, {0, 20, 35});
  EXPECT_EQ(font.GetGridFormat(), CTzkMenu::GridFont);
  EXPECT_EQ(font.GetGridSize(), 36u);
}

TEST(TzkMenu, FillingAFullMenu) {
  CTzkMenu menu;
  menu.DeleteData();
  FillSlots(menu, Range(0, 36));
  EXPECT_EQ(menu.GetFirstFreeSlot(), 36u);
  unsigned index = 7;
  EXPECT_EQ(menu.OpenFile(L"/nowhere.dze", index, 0), 3);
  EXPECT_EQ(menu.ReadObjFromDesign(kSmall, index), 3);
  EXPECT_EQ(menu.ReadObjFromDesignToIndex(kSmall, 4, L"y"), 3);
  MemoryReadArchiverT<> archive(std::vector<std::uint8_t>{1, 0, 0, 0, 'a'});
  EXPECT_EQ(menu.ReadObjFromArchive(archive, index), 3);
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(menu.Slot(4).GetTitle(), L"x");
}

TEST(TzkMenu, ExplicitIndexFillsTheGivenSlot) {
  CTzkMenu menu;
  menu.DeleteData();
  FillSlots(menu, Range(0, 35));
  EXPECT_EQ(menu.ReadObjFromDesignToIndex(kSmall, 10, L"Ten"), 1);
  EXPECT_EQ(menu.Slot(10).GetTitle(), L"Ten");
  EXPECT_FALSE(menu.Slot(35).CheckStatus(CTzkObject::StateUsed));

  // An index past the slots changes nothing.
  EXPECT_EQ(menu.ReadObjFromDesignToIndex(kSmall, 36, L"Past"), 0);
  MemoryReadArchiverT<> archive(std::vector<std::uint8_t>{1, 0, 0, 0, 'a'});
  EXPECT_EQ(menu.ReadObjFromArchiveToIndex(archive, 1000), 0);
  EXPECT_FALSE(menu.Slot(35).CheckStatus(CTzkObject::StateUsed));
}

TEST(TzkMenu, FailedFillsLeaveTheSlotEmpty) {
  CTzkMenu menu;
  menu.DeleteData();
  unsigned index = 99;
  EXPECT_EQ(menu.ReadObjFromDesign(Zigzag(2000, 2000), index), 2);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(menu.Slot(0).GetStatus(), 0u);
  EXPECT_FALSE(menu.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(menu.GetErrorFlags(), CTzkObject::ErrorDesignTooLarge);

  MemoryWriteArchiverT<> storing;
  EXPECT_EQ(menu.ReadObjFromArchiveToIndex(storing, 0), 0);
  MemoryReadArchiverT<> damaged(std::vector<std::uint8_t>{9, 0, 0, 0, 'a'});
  EXPECT_EQ(menu.ReadObjFromArchive(damaged, index), 0);
  EXPECT_EQ(menu.Slot(0).GetStatus(), 0u);

  // An archive of a used slot fills the next free slot.
  CTzkDZEDataFile source;
  ASSERT_EQ(source.LoadFromDesign(kSmall, L"Arch"), 1);
  MemoryWriteArchiverT<> written;
  ASSERT_EQ(source.SerializeObj(written), 1);
  MemoryReadArchiverT<> archive(written.TakeBytes());
  EXPECT_EQ(menu.ReadObjFromArchive(archive, index), 1);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(menu.Slot(0).GetTitle(), L"Arch");
}

TEST(TzkMenu, CanInitFromSources) {
  CTzkMenu menu, other;
  menu.DeleteData();
  other.DeleteData();
  FillSlots(menu, {0});
  FillSlots(other, {0, 1});
  CTzkDZEDataFile unused;
  CTzkObject plain;
  plain.SetStatus(CTzkObject::StateUsed);

  EXPECT_TRUE(menu.CanInitFrom({&other}));
  EXPECT_TRUE(menu.CanInitFrom({&other.Slot(0)}));
  EXPECT_TRUE(menu.CanInitFrom({&other.Slot(0), &other.Slot(1)}));
  EXPECT_FALSE(menu.CanInitFrom({}));
  EXPECT_FALSE(menu.CanInitFrom({&menu}));
  EXPECT_FALSE(menu.CanInitFrom({&menu.Slot(0)}));
  EXPECT_FALSE(menu.CanInitFrom({&other.Slot(0), &menu.Slot(0)}));
  EXPECT_FALSE(menu.CanInitFrom({&other.Slot(0), &other}));
  EXPECT_FALSE(menu.CanInitFrom({&unused}));
  EXPECT_FALSE(menu.CanInitFrom({&plain}));
  menu.SetStatus(CTzkObject::StateMemoryMenu);
  EXPECT_FALSE(menu.CanInitFrom({&other}));
}

TEST(TzkMenu, CopiesDesignsAndMenus) {
  CTzkMenu source;
  source.DeleteData();
  source.SetTitle(L"Flowers");
  FillSlots(source, {0, 7, 20});

  CTzkFDD floppy;
  floppy.DeleteData();
  CTzkMenu& menu = floppy.Menu(1);
  EXPECT_EQ(menu.InitFrom(std::vector<CTzkObject*>{&source}), 1);
  EXPECT_EQ(menu.GetTitle(), L"Flowers");
  for (unsigned i : {0u, 7u, 20u}) EXPECT_TRUE(menu.Slot(i).CheckStatus(CTzkObject::StateUsed)) << i;
  EXPECT_EQ(menu.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 3u);
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid25);
  EXPECT_TRUE(floppy.CheckStatus(CTzkObject::StateUsed));
  EXPECT_TRUE(menu.CheckStatus(CTzkObject::StateChangeable));

  // Single design files go to the first free slots.
  EXPECT_EQ(menu.InitFrom(std::vector<CTzkObject*>{&source.Slot(7), &source.Slot(20)}), 1);
  EXPECT_TRUE(menu.Slot(1).CheckStatus(CTzkObject::StateImported));
  EXPECT_TRUE(menu.Slot(2).CheckStatus(CTzkObject::StateUsed));

  // A menu copied onto itself keeps its slots.
  EXPECT_EQ(menu.InitFrom(menu), 0);
  EXPECT_EQ(menu.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 5u);

  CTzkMenu empty;
  empty.DeleteData();
  EXPECT_EQ(menu.InitFrom(empty), 0);
  EXPECT_EQ(menu.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 0u);
}

TEST(TzkMenu, FillingAFullFloppyIsRefused) {
  CTzkFDD floppy;
  floppy.DeleteData();
  const CSimpleDesign tall = Design({{Thread(1, 2, 3), {{0, 0}, {1500, 3600}}}});
  for (unsigned i = 0; i < 47; ++i) ASSERT_EQ(floppy.Menu(i / 36).ReadObjFromDesignToIndex(tall, i % 36, L"t"), 1);
  unsigned index = 0;
  CTzkMenu& menu = floppy.Menu(3);
  EXPECT_EQ(menu.ReadObjFromDesign(tall, index), 4);
  EXPECT_EQ(menu.Slot(0).GetStatus(), 0u);
  EXPECT_FALSE(menu.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(menu.GetErrorFlags(), CTzkObject::ErrorDiskFull);
  EXPECT_EQ(floppy.GetErrorFlags(), CTzkObject::ErrorDiskFull);
  EXPECT_TRUE(floppy.Menu(1).CheckFreeSpace());

  CTzkMenu source;
  source.DeleteData();
  FillSlots(source, {0});
  ASSERT_EQ(source.Slot(0).LoadFromDesign(tall, L"t"), 1);
  CTzkMenu& copyTarget = floppy.Menu(4);
  EXPECT_EQ(copyTarget.InitFrom(source), 4);
  EXPECT_EQ(copyTarget.Slot(0).GetStatus(), 0u);
  EXPECT_EQ(copyTarget.GetErrorFlags(), CTzkObject::ErrorDiskFull);
  CTzkMenu& single = floppy.Menu(5);
  EXPECT_EQ(single.InitFrom(source.Slot(0)), 4);
  EXPECT_EQ(single.GetErrorFlags(), CTzkObject::ErrorDiskFull);
  EXPECT_EQ(single.Slot(0).GetStatus(), 0u);
}

TEST(TzkMenu, WrittenMenuReadsBack) {
  TempFolder temp;
  CTzkFDD floppy;
  floppy.DeleteData();
  floppy.SetName(makeWString(temp.path().string()));
  CTzkMenu& menu = floppy.Menu(2);
  const std::vector<std::pair<unsigned, CSimpleDesign>> designs = {
      {0, Zigzag(180, 10, 10)}, {4, Zigzag(1000, 700, 12)}, {9, Design({{Thread(0, 0, 200), {{0, 0}, {50, 80}}},
                                                                      {Thread(0, 200, 0), {{50, 80}, {400, 10}}}})}};
  const wchar_t* titles[] = {L"First", L"Second", L"Third"};
  for (std::size_t i = 0; i < designs.size(); ++i)
    ASSERT_EQ(menu.ReadObjFromDesignToIndex(designs[i].second, designs[i].first, titles[i]), 1);
  EXPECT_EQ(menu.GetGridFormat(), CTzkMenu::Grid12);

  int steps = 0;
  CTzkObject::ProgressFunction step = [&steps](int n) { steps += n; };
  floppy.SetProgressFunctions(&step, nullptr);
  EXPECT_EQ(menu.WriteTo(makeWString(temp.path().string()).c_str()), 1);
  EXPECT_EQ(steps, 3);
  const fs::path folder = temp.path() / "MENU_03";
  EXPECT_TRUE(fs::exists(folder / "MENU_03.MZE"));
  EXPECT_EQ(fs::file_size(folder / "MENU_03.MZE"), 319u + 237u * 122u);
  for (const char* name : {"DES03_01.DZE", "DES03_05.DZE", "DES03_10.DZE"}) EXPECT_TRUE(fs::exists(folder / name)) << name;

  CTzkFDD other;
  other.DeleteData();
  other.SetName(makeWString(temp.path().string()));
  CTzkMenu& read = other.Menu(2);
  EXPECT_EQ(read.ReadFrom(L"MENU_03", 0), 1);
  EXPECT_EQ(read.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 3u);
  EXPECT_EQ(read.GetGridFormat(), CTzkMenu::Grid12);
  EXPECT_TRUE(other.CheckStatus(CTzkObject::StateUsed));
  // Long steps are hidden as travel: each design sews the same needles in the same threads.
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const CTzkDZEDataFile& slot = read.Slot(designs[i].first);
    const IDesign& written = menu.Slot(designs[i].first).GetDesign();
    EXPECT_EQ(slot.GetTitle(), titles[i]);
    EXPECT_EQ(Needles(slot.GetDesign()), Needles(written)) << i;
    EXPECT_EQ(SewnColours(slot.GetDesign()), SewnColours(written, true)) << i;
  }
  // A running stitch of short steps (none hidden as travel) comes back stitch for stitch.
  EXPECT_EQ(Positions(read.Slot(0).GetDesign()), Positions(designs[0].second));
}

TEST(TzkMenu, ReadFromResults) {
  TempFolder temp;
  CTzkDZEDataFile design;
  ASSERT_EQ(design.LoadFromDesign(Zigzag(300, 200), L"D"), 1);
  fs::create_directories(temp.path() / "MENU_01");
  WriteMenuFile(temp.path() / "MENU_01" / "MENU_01.MZE", 7);
  ASSERT_EQ(design.WriteTo(W(temp.path() / "MENU_01" / "DES01_01.DZE").c_str()), 1);
  ASSERT_EQ(design.WriteTo(W(temp.path() / "MENU_01" / "DES01_03.DZE").c_str()), 1);
  fs::create_directories(temp.path() / "MENU_02");
  WriteMenuFile(temp.path() / "MENU_02" / "MENU_02.MZE", 1);
  fs::create_directories(temp.path() / "MENU_03");
  WriteMenuFile(temp.path() / "MENU_03" / "MENU_03.MZE", 0);
  ASSERT_EQ(design.WriteTo(W(temp.path() / "MENU_03" / "DES03_01.DZE").c_str()), 1);

  const struct {
    int index;
    int result;
  } cases[] = {{0, 255}, {1, 0}, {2, 2}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CTzkFDD floppy;
    floppy.DeleteData();
    floppy.SetName(W(temp.path()));
    CTzkMenu& menu = floppy.Menu(static_cast<unsigned>(c.index));
    EXPECT_EQ(menu.ReadFrom(CTzkHelpers::FormatString(L"MENU_%02d", c.index + 1).c_str(), 0), c.result);
  }
}

TEST(TzkMenu, EmptyMenuWritesItsMenuFileOnly) {
  TempFolder temp;
  CTzkMenu menu;
  menu.DeleteData();
  EXPECT_EQ(menu.WriteTo(W(temp.path()).c_str()), 0);
  const fs::path file = temp.path() / "MENU_01" / "MENU_01.MZE";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 319u + 238u * 122u);
  unsigned char type = 0;
  EXPECT_TRUE(CStitchMenuFile::ReadMenuTypeFromFile(W(file).c_str(), type));
  EXPECT_EQ(type, 6);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "MENU_01"), fs::directory_iterator()), 1);
}

}  // namespace tzk_menu_test
