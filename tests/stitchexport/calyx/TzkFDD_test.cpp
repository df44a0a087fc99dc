/*
 * Checks a floppy of sixteen menus as a whole: its blank state, its used and free space, and its
 * way to a folder on disk and back. Designs are put into menu slots, WriteTo turns them into a
 * selection file and numbered menu folders, and ReadFrom rebuilds the floppy from these or leaves
 * it blank. Font disks take another path, in which the files are cached and written back byte for
 * byte. Further tests cover what may be copied into a floppy, the values shared by groups of four
 * menus, and which old files are removed when writing to a real floppy mount.
 */
#include "stitchexport/calyx/TzkFDD.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/CalyxTestSupport.h"
#include "stitchexport/calyx/DiskMenuFile.h"
#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace tzk_fdd_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using CommonTypes::PointI;
using Testing::FakeRemovableMedia;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

// n stitches of one colour: all on (0, 0) but the last, which lies at corner.
CSimpleDesign Dense(int n, PointI corner) {
  // n must be at least 1, since n - 1 is converted to an unsigned size and 0 would wrap to a huge
  // count. Stacking the stitches on one point lets a test choose the stitch count and the box
  // independently of each other.
  std::vector<PointI> points(static_cast<std::size_t>(n - 1), PointI{0, 0});
  points.push_back(corner);
  return Design({{Thread(9, 9, 9), points}});
}

const CSimpleDesign kSmall = Zigzag(300, 200, 8, 10, 20);

// A blank floppy titled "Sampler" with designs in the given slots of the given menus.
void Fill(CTzkFDD& floppy, const std::vector<std::pair<unsigned, unsigned>>& slots) {
  // The blanking comes first because it resets the titles and marks the menus changeable; after
  // the designs it would remove them again. Menu and slot numbers here count from 0, while names
  // on disk count from 1: {1, 4} becomes MENU_02/DES02_05.DZE.
  floppy.DeleteData();
  floppy.SetTitle(L"Sampler");
  for (const auto& [menu, slot] : slots)
    ASSERT_EQ(floppy.Menu(menu).ReadObjFromDesignToIndex(kSmall, slot, L"rose"), 1) << menu << "/" << slot;
}

}  // namespace

TEST(TzkFDD, ConstructedWithSixteenIndexedMenus) {
  CTzkFDD floppy;
  EXPECT_EQ(floppy.GetObjectType(), 23);
  EXPECT_EQ(floppy.GetStatus(), 0u);
  EXPECT_EQ(floppy.GetNumberOfObjects(), 16u);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(floppy.Menu(i).GetMenuIndex(), static_cast<int>(i));
    EXPECT_EQ(floppy.GetTzkObject(i), &floppy.Menu(i));
    EXPECT_EQ(floppy.GetTzkObjectConst(i)->GetParent(), &floppy);
  }
  // An index just past the last menu gives a null pointer, so callers can probe without knowing
  // the count.
  EXPECT_EQ(floppy.GetTzkObject(16), nullptr);
  EXPECT_EQ(floppy.GetDiskCode(), 0);
  EXPECT_EQ(floppy.GetDiskType(), 0);
  EXPECT_EQ(floppy.GetDiskFormatByte(), 0);
  EXPECT_FALSE(floppy.IsFontDisk());
}

TEST(TzkFDD, DeleteDataGivesTheBlankFloppy) {
  CTzkFDD floppy;
  floppy.SetStatus(CTzkObject::StateUsed);
  floppy.SetTitle(L"Disk");
  floppy.DeleteData();
  EXPECT_EQ(floppy.GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateBlank));
  EXPECT_TRUE(floppy.GetTitle().empty());
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(floppy.Menu(i).GetTitle(), CTzkHelpers::FormatString(L"Menu%02d", i + 1));
    // The menus become changeable as well as blank, whereas the floppy itself is only blank.
    EXPECT_EQ(floppy.Menu(i).GetStatus(), CTzkObject::StateBlank | CTzkObject::StateChangeable);
  }
}

TEST(TzkFDD, CountsMenusAndSlotsWithAFlag) {
  CTzkFDD floppy;
  floppy.DeleteData();
  const CSimpleDesign design = Zigzag(100, 100);
  for (unsigned slot : {0u, 1u, 2u}) ASSERT_EQ(floppy.Menu(0).ReadObjFromDesignToIndex(design, slot, L"a"), 1);
  ASSERT_EQ(floppy.Menu(5).ReadObjFromDesignToIndex(design, 9, L"b"), 1);
  const struct {
    std::uint32_t how;
    // Three designs in menu 0 and one in menu 5 make two used menus and four used slots. Children
    // are the menus alone and descendants the slots alone. 255 sets both bits and gives 2 + 4 = 6,
    // and 0 visits nothing.
    unsigned count;
  } cases[] = {{CTzkFolder::CountChildren, 2}, {CTzkFolder::CountDescendants, 4}, {255, 6}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed,
                                                static_cast<CTzkFolder::RecursionForFlagOpp>(c.how)),
              c.count)
        << c.how;
}

TEST(TzkFDD, FreeSpaceKeepsAReserve) {
  CTzkFDD floppy;
  floppy.DeleteData();
  EXPECT_EQ(floppy.GetFreeFDDSpace(), 1319936u);

  // 2 x 657,185 stitches + 14 + 550, plus the box: 1 x 1 for 1 byte, 2 x 1 for 2.
  const struct {
    PointI corner;
    std::uint32_t free;
  } cases[] = {{{5, 5}, 5001u}, {{15, 5}, CTzkFDD::kFull}};
  // The first case uses 1,314,370 + 14 + 550 + 1 = 1,314,935 bytes of 1,319,936 and leaves 5,001,
  // which is reported. One byte more leaves 5,000, and the floppy then counts as full, so the edge
  // of the reserve lies exactly between the two cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    floppy.DeleteData();
    // Straight into the slot: the menu would refuse what leaves no room.
    ASSERT_EQ(floppy.Menu(7).Slot(0).LoadFromDesign(Dense(657185, c.corner), L"big"), 1);
    EXPECT_EQ(floppy.Menu(7).GetMenuFileSize(), 1319936u - 5001u + (c.free == 5001u ? 0u : 1u));
    EXPECT_EQ(floppy.GetFreeFDDSpace(), c.free);
    // The design sits in menu 7, yet menu 0 reports the lack of room: the space is shared by the
    // whole floppy.
    EXPECT_EQ(floppy.Menu(0).CheckFreeSpace(), c.free != CTzkFDD::kFull);
  }
}

TEST(TzkFDD, WrittenDiskReadsBack) {
  TempFolder tmp;
  CTzkFDD floppy;
  Fill(floppy, {{0, 0}, {0, 1}, {1, 4}, {4, 0}});
  floppy.Menu(0).SetTitle(L"Flowers");
  ASSERT_EQ(floppy.WriteTo(W(tmp.path()).c_str()), 1);

  // Menus 1 to 4 are written, used or not; the designs of menu 5 stay off the disk.
  EXPECT_TRUE(fs::is_regular_file(tmp.path() / "MENU_SEL.PZE"));
  EXPECT_TRUE(fs::is_regular_file(tmp.path() / "MENU_01" / "DES01_02.DZE"));
  EXPECT_TRUE(fs::is_regular_file(tmp.path() / "MENU_02" / "DES02_05.DZE"));
  EXPECT_FALSE(fs::exists(tmp.path() / "MENU_05"));
  // Two designs of menu 1 and one of menu 2 were written. The fourth, in menu 5, is not on the
  // disk and so is not counted.
  EXPECT_EQ(CTzkFDD::GetFileCount(W(tmp.path()).c_str()), 3u);

  CTzkFDD read;
  ASSERT_EQ(read.ReadFrom(W(tmp.path()).c_str(), 0), 1);
  EXPECT_TRUE(read.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(read.GetTitle(), L"Sampler");
  EXPECT_EQ(read.GetDiskFormatByte(), 1);
  EXPECT_FALSE(read.IsFontDisk());
  EXPECT_EQ(read.Menu(0).GetTitle(), L"Flowers");
  // Only menu 1 was given a title, so menu 2 comes back with the default one from DeleteData.
  EXPECT_EQ(read.Menu(1).GetTitle(), L"Menu02");
  EXPECT_EQ(read.Menu(0).GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 2u);
  EXPECT_TRUE(read.Menu(1).Slot(4).CheckStatus(CTzkObject::StateUsed));
  EXPECT_TRUE(read.Menu(1).CheckStatus(CTzkObject::StateChangeable));
  EXPECT_EQ(read.Menu(1).GetGridFormat(), CTzkMenu::Grid6);
  EXPECT_EQ(read.Menu(1).Slot(4).GetTitle(), L"rose");
  EXPECT_GT(read.Menu(1).Slot(4).GetDesign().GetStitchCount(), 0);
  // Menus 3 and 4 have files on the disk but no designs, and they read back as blank just like the
  // menus without a folder. Menu 5 is among them, so its design does not survive the round trip.
  for (unsigned i = 2; i < 16; ++i) {
    EXPECT_FALSE(read.Menu(i).CheckStatus(CTzkObject::StateUsed)) << i;
    EXPECT_TRUE(read.Menu(i).CheckStatus(CTzkObject::StateBlank)) << i;
  }
}

TEST(TzkFDD, FileCountTakesOnlyDesignFilesOfMenuFolders) {
  TempFolder tmp;
  // Three of these names are designs of menu 2. The menu file and the text file next to them must
  // not count, nor may a design name outside a menu folder.
  for (const char* name : {"DES02_01.DZE", "DES02_02.DZE", "DES02_07.DZE", "MENU_02.MZE", "notes.txt"})
    Put(tmp.path() / "MENU_02" / name, "x");
  Put(tmp.path() / "OTHER" / "DES01_01.DZE", "x");
  Put(tmp.path() / "DES01_01.DZE", "x");
  // This creates a folder with the name of a design. A matching name is not enough; the entry must
  // be a file.
  fs::create_directories(tmp.path() / "MENU_03" / "DES03_01.DZE");
  EXPECT_EQ(CTzkFDD::GetFileCount(W(tmp.path()).c_str()), 3u);
  EXPECT_EQ(CTzkFDD::GetFileCount(W(tmp.path() / "none").c_str()), 0u);
  EXPECT_EQ(CTzkFDD::GetFileCount(nullptr), 0u);
}

TEST(TzkFDD, UnreadableDisksLeaveAnEmptyFloppy) {
  TempFolder tmp;
  {
    CTzkFDD floppy;
    Fill(floppy, {{0, 0}, {1, 0}});
    ASSERT_EQ(floppy.WriteTo(W(tmp.path()).c_str()), 1);
  }
  const auto expectEmpty = [](const CTzkFDD& floppy) {
    // A newly constructed floppy has status 0, so finding StateBlank shows that the failed read
    // itself put the floppy into the state DeleteData gives.
    EXPECT_EQ(floppy.GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateBlank));
    EXPECT_TRUE(floppy.GetTitle().empty());
    EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, static_cast<CTzkFolder::RecursionForFlagOpp>(255)), 0u);
  };
  CTzkFDD floppy;
  EXPECT_EQ(floppy.ReadFrom(W(tmp.path() / "none").c_str(), 0), 0);
  expectEmpty(floppy);

  // A menu folder without a readable menu file stops the reading.
  fs::create_directories(tmp.path() / "MENU_06");
  // Result 2 sets a broken menu apart from 0, which stands for no usable disk. The two intact
  // menus are dropped as well; a partly read floppy is never kept here.
  EXPECT_EQ(floppy.ReadFrom(W(tmp.path()).c_str(), 0), 2);
  expectEmpty(floppy);
  // The broken folder has to go before the next case, which would otherwise stop at it again and
  // give 2 instead of 0.
  fs::remove_all(tmp.path() / "MENU_06");

  // Without any design there is no disk.
  fs::remove(tmp.path() / "MENU_01" / "DES01_01.DZE");
  fs::remove(tmp.path() / "MENU_02" / "DES02_01.DZE");
  EXPECT_EQ(floppy.ReadFrom(W(tmp.path()).c_str(), 0), 0);
  expectEmpty(floppy);

  // A selection file of something else.
  Put(tmp.path() / "MENU_SEL.PZE", std::string(2000, 'z'));
  EXPECT_EQ(floppy.ReadFrom(W(tmp.path()).c_str(), 0), 0);
  expectEmpty(floppy);
}

TEST(TzkFDD, FontDiskIsCopiedFileByFile) {
  TempFolder tmp;
  const fs::path original = tmp.path() / "font";
  fs::create_directories(original);
  {
    CTzkFDD floppy;
    Fill(floppy, {{0, 0}, {0, 1}, {1, 0}});
    floppy.Menu(0).SetTitle(L"Script");
    ASSERT_EQ(floppy.WriteTo(W(original).c_str()), 1);
  }
  // What the machine's own font disks carry: the disk type and menus of a font type.
  PutByte(original / "MENU_SEL.PZE", 88, 0x81);
  PutByte(original / "MENU_SEL.PZE", 89, 0x23);
  PutByte(original / "MENU_01" / "MENU_01.MZE", CStitchMenuFile::kTypeOffset, 7);
  PutByte(original / "MENU_02" / "MENU_02.MZE", CStitchMenuFile::kTypeOffset, 7);

  CTzkFDD floppy;
  ASSERT_EQ(floppy.ReadFrom(W(original).c_str(), 0), 1);
  EXPECT_TRUE(floppy.IsFontDisk());
  EXPECT_EQ(floppy.GetDiskType(), 0x8123);
  EXPECT_FALSE(floppy.CheckStatus(CTzkObject::StateBlank));
  for (unsigned i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(floppy.Menu(i).GetGridFormat(), CTzkMenu::GridFont);
    EXPECT_FALSE(floppy.Menu(i).CheckStatus(CTzkObject::StateChangeable | CTzkObject::StateBlank));
    // Four menus a name: the selection file names the groups.
    EXPECT_EQ(floppy.Menu(i).GetTitle(),
              i < 4 ? std::wstring(L"Script") : CTzkHelpers::FormatString(L"Menu%02d", i / 4 + 1));
  }
  // The slot keeps the file's bytes as they are, and the equal size shows that nothing was cut or
  // added. The byte for byte writing below depends on this cache.
  EXPECT_EQ(floppy.Menu(0).Slot(1).GetMemoryCacheSize(),
            fs::file_size(original / "MENU_01" / "DES01_02.DZE"));
  // It takes no designs.
  CTzkFDD other;
  Fill(other, {{0, 0}, {0, 1}});
  // An ordinary floppy accepts these same kinds of sources: one design, several designs or one
  // menu. Here it is the font disk as the target that refuses them.
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&other.Menu(0).Slot(0)}));
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&other.Menu(0).Slot(0), &other.Menu(0).Slot(1)}));
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&other.Menu(0)}));

  // Written from its caches, also after a copy into another floppy: the same bytes.
  CTzkFDD copy;
  ASSERT_EQ(copy.InitFrom(floppy), 1);
  EXPECT_TRUE(copy.IsFontDisk());
  const fs::path written = tmp.path() / "copy";
  fs::create_directories(written);
  ASSERT_EQ(copy.WriteTo(W(written).c_str()), 1);
  std::map<std::string, std::string> expected = Contents(original);
  // The original was written as an ordinary disk, which gets files for menus 3 and 4 even when
  // they are unused. A font disk is written without them, so they are taken out of the expected
  // files.
  for (const char* unused : {"MENU_03/MENU_03.MZE", "MENU_04/MENU_04.MZE"}) expected.erase(unused);
  EXPECT_EQ(Contents(written), expected);

  // A folder that cannot take the files.
  EXPECT_EQ(copy.WriteTo(W(tmp.path() / "none" / "deeper").c_str()), 0);
}

TEST(TzkFDD, WritingOntoAFloppyRemovesOnlyTheMachinesOwnFiles) {
  TempFolder tmp;
  const fs::path mount = tmp.path() / "FLOPPY";
  const fs::path elsewhere = tmp.path() / "elsewhere";
  // An earlier disk, and what is not the machine's.
  const std::vector<std::string> stale = {"MENU_SEL.PZE", "MENU_03/MENU_03.MZE", "MENU_03/DES03_01.DZE",
                                          "MENU_09/MENU_09.MZE", "MENU_09/DES09_02.DZE"};
  // Each name misses the machine's pattern in one way. DES09_01 lies in the folder of menu 10,
  // DES11_37 goes past the 36 slots of a menu, and OTHER is no menu folder. The text file in
  // MENU_03 also checks that a folder is not removed together with foreign content.
  const std::vector<std::string> foreign = {"notes.txt", "MENU_03/keep.txt", "OTHER/DES01_01.DZE",
                                            "MENU_10/DES09_01.DZE", "MENU_11/DES11_37.DZE"};
  for (const fs::path& root : {mount, elsewhere}) {
    for (const std::string& name : stale) Put(root / name, "old");
    for (const std::string& name : foreign) Put(root / name, "mine");
  }
  Put(elsewhere / "linked" / "DES12_01.DZE", "mine");
  // The link looks like a menu folder, and the file behind it has a fitting design name. Following
  // the link would delete a file that lies outside the floppy.
  fs::create_directory_symlink(elsewhere / "linked", mount / "MENU_12");

  FakeRemovableMedia media;
  // Old files are removed only from a folder known as a floppy mount, so the mount has to be
  // registered before the writing starts.
  media.AddFloppy(mount);
  CTzkFDD floppy;
  Fill(floppy, {{0, 0}});
  // A folder below the mount, or one that is no mount, keeps everything.
  fs::create_directories(mount / "sub");
  for (const fs::path& folder : {elsewhere, mount / "sub"}) {
    ASSERT_EQ(floppy.WriteTo(W(folder).c_str()), 1);
    EXPECT_EQ(Text(folder / "MENU_01" / "DES01_01.DZE").empty(), false);
  }
  for (const std::string& name : stale)
    if (name != "MENU_SEL.PZE" && name != "MENU_03/MENU_03.MZE") {
      EXPECT_EQ(Text(elsewhere / name), "old") << name;
    }

  // The trailing slash checks that the path is still recognised as the mount when it is spelled
  // differently from the registered one.
  ASSERT_EQ(floppy.WriteTo((W(mount) + L"/").c_str()), 1);
  EXPECT_FALSE(fs::exists(mount / "MENU_03" / "DES03_01.DZE"));
  // MENU_09 held only the machine's files and disappears as a folder. MENU_03 stays because of the
  // text file in it.
  EXPECT_FALSE(fs::exists(mount / "MENU_09"));
  for (const std::string& name : foreign) EXPECT_EQ(Text(mount / name), "mine") << name;
  EXPECT_EQ(Text(elsewhere / "linked" / "DES12_01.DZE"), "mine");
  EXPECT_TRUE(fs::is_directory(mount / "sub"));
  EXPECT_TRUE(fs::is_regular_file(mount / "MENU_01" / "DES01_01.DZE"));
  EXPECT_NE(Text(mount / "MENU_SEL.PZE"), "old");
}

TEST(TzkFDD, InitFromFloppiesMenusAndDesigns) {
  CTzkFDD source;
  Fill(source, {{0, 0}, {2, 3}});
  source.Menu(2).SetTitle(L"Leaves");
  CTzkFDD floppy;
  floppy.DeleteData();

  EXPECT_FALSE(floppy.CanInitFrom({}));
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&floppy}));
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&source.Menu(1)}));  // not used
  EXPECT_TRUE(floppy.CanInitFrom(std::vector<CTzkObject*>{&source}));
  EXPECT_TRUE(floppy.CanInitFrom(std::vector<CTzkObject*>{&source.Menu(2)}));
  EXPECT_TRUE(floppy.CanInitFrom(std::vector<CTzkObject*>{&source.Menu(0).Slot(0), &source.Menu(2).Slot(3)}));
  // Designs and menus cannot be mixed in one copy, although each of the two sources is accepted by
  // itself.
  EXPECT_FALSE(floppy.CanInitFrom(std::vector<CTzkObject*>{&source.Menu(0).Slot(0), &source.Menu(2)}));

  // A menu goes to the menu of its index, designs to the first free slots of menu 1.
  ASSERT_EQ(floppy.InitFrom(std::vector<CTzkObject*>{&source.Menu(2)}), 1);
  EXPECT_TRUE(floppy.Menu(2).Slot(3).CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(floppy.Menu(2).GetTitle(), L"Leaves");
  ASSERT_EQ(floppy.InitFrom(std::vector<CTzkObject*>{&source.Menu(0).Slot(0), &source.Menu(2).Slot(3)}), 1);
  // The two designs come from slot 0 and slot 3 of different menus but fill slots next to each
  // other in menu 1. Their old positions are not kept, unlike those of a design copied as part of
  // its menu.
  EXPECT_EQ(floppy.Menu(0).GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 2u);
  EXPECT_EQ(floppy.InitFrom(floppy), 0);
  EXPECT_TRUE(floppy.Menu(2).Slot(3).CheckStatus(CTzkObject::StateUsed));

  CTzkFDD copy;
  // This target was never blanked, so a whole floppy can be copied into one that has only been
  // constructed.
  ASSERT_EQ(copy.InitFrom(std::vector<CTzkObject*>{&source}), 1);
  EXPECT_EQ(copy.GetTitle(), L"Sampler");
  EXPECT_TRUE(copy.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(copy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 2u);
  CTzkFDD blank;
  blank.DeleteData();
  // A blank floppy has nothing used in it and is refused as a source, with result 0.
  EXPECT_EQ(copy.InitFrom(blank), 0);
}

TEST(TzkFDD, GroupsOfFourShareCountAndFontScale) {
  CTzkFDD floppy;
  floppy.DeleteData();
  ASSERT_EQ(floppy.Menu(1).ReadObjFromDesignToIndex(Zigzag(300, 200), 0, L"a"), 1);
  ASSERT_EQ(floppy.Menu(2).ReadObjFromDesignToIndex(Zigzag(100, 500), 0, L"b"), 1);
  ASSERT_EQ(floppy.Menu(9).ReadObjFromDesignToIndex(Zigzag(120, 80), 0, L"c"), 1);
  floppy.RWHelpSetGroupCount();
  // Menus 1 and 2 are used in the first group and menu 9 in the third. All four menus of a group
  // carry the group's count, so the unused menu 0 also reports 2.
  const int counts[] = {2, 0, 1, 0};
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(floppy.Menu(i).GetGroupCount(), counts[i / 4]) << i;
  bool used[16];
  floppy.RWHelpGetMenuUse(used);
  EXPECT_TRUE(used[1] && used[2] && used[9] && !used[0] && !used[15]);

  EXPECT_EQ(floppy.RWHelpCalculateFontScale(), 0.0);
  // The scale is the largest side of any design in the group. The first group takes 500 from the
  // height of menu 2 rather than 300 from the width of menu 1, and the third takes 120 from a
  // width. Groups without designs stay at 0. The results are left on the menus, and the call
  // itself returns 0.
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(floppy.Menu(i).GetFontScale(), 500.0) << i;
  for (unsigned i = 8; i < 12; ++i) EXPECT_EQ(floppy.Menu(i).GetFontScale(), 120.0) << i;
  EXPECT_EQ(floppy.Menu(4).GetFontScale(), 0.0);
}

}  // namespace tzk_fdd_test
