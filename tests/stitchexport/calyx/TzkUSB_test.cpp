/*
 * Runs CTzkUSB against a temporary folder that poses as a mounted stick. ReadFrom formats a blank
 * stick and unpacks its disk images into a working folder; the tests then change floppies and
 * slots in the object tree, and WriteTo puts the result back on the stick. WriteTo depends on an
 * earlier successful ReadFrom and writes nothing without it. The unpacked VFD.bin folder holds the
 * memory designs and the selection file, while the numbered images belong to the twelve floppies.
 */
#include "stitchexport/calyx/TzkUSB.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/CalyxDesigns.h"
#include "stitchexport/calyx/CalyxTestSupport.h"
#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/ExportFileTestSupport.h"

namespace tzk_usb_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using Testing::FakeRemovableMedia;
using Testing::TempFolder;
namespace fs = std::filesystem;
using namespace KyvSoftware::ExportFileTesting;

namespace {

// One design serves for all slots in these tests; titles and slot positions tell the copies apart.
const CSimpleDesign kSmall = Zigzag(300, 200, 8, 10, 20);

fs::path P(const std::wstring& w) { return fs::path(Utf16ToUtf8(w)); }

// Wraps the out parameter so that the path can be used inside an expression. After a ReadFrom it
// names the folder the stick was unpacked into.
std::wstring FullPath(const CTzkObject& object) {
  std::wstring path;
  object.GetObjectFullPath(path);
  return path;
}

// Images are large: each file by its size and a hash of its bytes.
std::map<std::string, std::pair<std::size_t, std::size_t>> Digests(const fs::path& root) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> out;
  // The values of std::hash need not be the same in another run of the program, so these maps are
  // only compared within one test.
  for (const auto& [name, text] : Contents(root)) out[name] = {text.size(), std::hash<std::string>{}(text)};
  return out;
}

// A temp folder mounted as a stick.
struct Stick {
  // Declared first because the mount path is built from it, and destroyed last, after the fake
  // media that refers to the folder.
  TempFolder tmp;
  // A subfolder and not the temp folder itself, so that a test can name a sibling path that is not
  // on the stick.
  fs::path mount = tmp.path() / "STICK";
  FakeRemovableMedia media;
  Stick() {
    fs::create_directories(mount);
    media.AddStick(mount);
  }
  std::wstring Path() const { return W(mount); }
};

// A Dze file of one design, as a slot writes it.
void WriteDze(const fs::path& path, const wchar_t* title) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the test would go on
  // without the file.
  CTzkDZEDataFile slot;
  ASSERT_EQ(slot.LoadFromDesign(kSmall, title), 1);
  ASSERT_EQ(slot.WriteTo(W(path).c_str()), 1);
}

}  // namespace

TEST(TzkUSB, DeleteDataGivesTheEmptyStick) {
  CTzkUSB stick;
  EXPECT_EQ(stick.GetObjectType(), 256);
  EXPECT_TRUE(stick.GetTitle().empty());
  // The memory menu has the stick as its parent but is not among the twelve indexed objects; it is
  // reached through MemoryMenu alone.
  EXPECT_EQ(stick.GetNumberOfObjects(), 12u);
  EXPECT_EQ(stick.GetTzkObject(11), &stick.Floppy(11));
  EXPECT_EQ(stick.GetTzkObject(12), nullptr);
  EXPECT_EQ(stick.MemoryMenu().GetParent(), &stick);
  EXPECT_EQ(stick.Floppy(3).GetParent(), &stick);

  stick.DeleteData();
  // Indexes start at 0 and titles at 1: floppy 0 is Disk01, floppy 11 is Disk12.
  for (unsigned i = 0; i < 12; ++i) EXPECT_EQ(stick.Floppy(i).GetTitle(), CTzkHelpers::FormatString(L"Disk%02d", i + 1));
  EXPECT_EQ(stick.GetTitle(), L"USB Embroidery Stick");
  EXPECT_EQ(stick.MemoryMenu().GetStatus(), 0x48u);
  EXPECT_EQ(stick.MemoryMenu().GetTitle(), L"YZE Embroideries");
  EXPECT_EQ(stick.MemoryMenu().GetGridFormat(), CTzkMenu::Grid16);
}

TEST(TzkUSB, CountsFloppiesAndMemoryDesigns) {
  CTzkUSB stick;
  stick.DeleteData();
  // Reading a design into a slot also marks the menu and the floppy above it as used, which the
  // counts below rely on.
  ASSERT_EQ(stick.Floppy(0).Menu(0).ReadObjFromDesignToIndex(kSmall, 0, L"a"), 1);
  ASSERT_EQ(stick.Floppy(0).Menu(1).ReadObjFromDesignToIndex(kSmall, 0, L"b"), 1);
  ASSERT_EQ(stick.Floppy(4).Menu(0).ReadObjFromDesignToIndex(kSmall, 2, L"c"), 1);
  ASSERT_EQ(stick.MemoryMenu().ReadObjFromDesignToIndex(kSmall, 5, L"m"), 1);
  // With 255, floppy 0 gives itself, two menus and two slots (5), floppy 4 gives itself, one menu
  // and one slot (3), and the memory design adds 1, in total 9. The memory menu itself is not
  // counted.
  const struct {
    std::uint32_t how;
    unsigned count;
  } cases[] = {{0, 0}, {CTzkFolder::CountChildren, 2 + 1}, {CTzkFolder::CountDescendants, 2 + 1},
               {255, (1 + 2 + 2) + (1 + 1 + 1) + 1}};
  for (const auto& c : cases)
    EXPECT_EQ(stick.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed,
                                               static_cast<CTzkFolder::RecursionForFlagOpp>(c.how)),
              c.count)
        << c.how;
}

TEST(TzkUSB, SelectionFileStatesAndNames) {
  TempFolder tmp;
  // A font floppy, read from a disk the machine would make.
  const fs::path disk = tmp.path() / "font";
  fs::create_directories(disk);
  {
    CTzkFDD floppy;
    floppy.DeleteData();
    floppy.SetTitle(L"Letters");
    ASSERT_EQ(floppy.Menu(0).ReadObjFromDesignToIndex(kSmall, 0, L"A"), 1);
    ASSERT_EQ(floppy.WriteTo(W(disk).c_str()), 1);
  }
  // An ordinary floppy is written first and then two bytes of its files are patched; the check of
  // IsFontDisk after reading confirms that this gives a font floppy.
  PutByte(disk / "MENU_SEL.PZE", 88, 0x80);
  PutByte(disk / "MENU_01" / "MENU_01.MZE", CStitchMenuFile::kTypeOffset, 7);
  CTzkFDD font;
  ASSERT_EQ(font.ReadFrom(W(disk).c_str(), 0), 1);
  ASSERT_TRUE(font.IsFontDisk());

  CTzkUSB stick;
  stick.DeleteData();
  ASSERT_EQ(stick.Floppy(2).InitFrom(font), 1);
  const fs::path file = tmp.path() / "DISK_SEL.uze";
  ASSERT_EQ(stick.WriteSelectionFile(W(file).c_str()), 1);
  std::string bytes = Text(file);
  // Twelve name fields of 16 * 24 = 384 bytes after the first 100 make 4708, and two more bytes
  // end the file at 4710.
  ASSERT_EQ(bytes.size(), 4710u);
  EXPECT_EQ(bytes.substr(73, 2), std::string("\x01\x0C", 2));
  // One state byte for each floppy starts at offset 75: 2 for the font floppy at index 2, 0xFF for
  // the eleven empty ones.
  EXPECT_EQ(bytes.substr(75, 12), std::string("\xFF\xFF\x02") + std::string(9, '\xFF'));
  // The name field of floppy i starts at 100 + 384 * i, so that of floppy 2 starts at 868. The
  // length 8 includes the closing zero byte.
  EXPECT_EQ(bytes.substr(100 + 2 * 16 * 24, 8), std::string("Letters\0", 8));
  // An empty floppy still has its default title written: index 1 gives Disk02.
  EXPECT_EQ(bytes.substr(100 + 16 * 24, 7), std::string("Disk02\0", 7));

  ASSERT_EQ(stick.Floppy(0).Menu(3).ReadObjFromDesignToIndex(kSmall, 0, L"x"), 1);
  ASSERT_EQ(stick.WriteSelectionFile(W(file).c_str()), 1);
  // Floppy 0 now holds an ordinary design and goes from 0xFF to 1; its neighbours keep their
  // states.
  EXPECT_EQ(Text(file).substr(75, 3), std::string("\x01\xFF\x02"));
  EXPECT_EQ(stick.WriteSelectionFile(W(tmp.path() / "none" / "DISK_SEL.uze").c_str()), 0);
}

TEST(TzkUSB, BlankStickIsFormattedAndRoundTrips) {
  Stick media;
  CTzkUSB stick;
  // The mount folder is empty at this point, so the read itself has to create the images before it
  // can unpack them.
  ASSERT_EQ(stick.ReadFrom(media.Path().c_str(), 0), 1);
  EXPECT_EQ(stick.GetErrorFlags(), 0u);
  EXPECT_TRUE(stick.CheckStatus(CTzkObject::StateUsed));
  EXPECT_TRUE(fs::is_regular_file(media.mount / "VFD.bin"));
  EXPECT_TRUE(fs::is_regular_file(media.mount / "VFD11.bin"));
  for (unsigned i = 0; i < 12; ++i) EXPECT_EQ(stick.Floppy(i).GetTitle(), CTzkHelpers::FormatString(L"Disk%02d", i + 1));
  const fs::path unpacked = P(FullPath(stick));
  EXPECT_EQ(unpacked.parent_path().filename(), "USBExtracted");
  // A newly formatted stick counts no designs, whatever other files its folders hold.
  EXPECT_EQ(CTzkUSB::GetFileCount(FullPath(stick).c_str()), 0u);

  // Designs on the first floppy, and memory designs as the machine keeps them.
  stick.Floppy(0).SetTitle(L"Flowers");
  ASSERT_EQ(stick.Floppy(0).Menu(0).ReadObjFromDesignToIndex(kSmall, 0, L"rose"), 1);
  ASSERT_EQ(stick.Floppy(0).Menu(1).ReadObjFromDesignToIndex(kSmall, 2, L"tulip"), 1);
  // These go straight into the unpacked folder and not through MemoryMenu, so WriteTo must pack
  // what lies there. Number 2 is left out on purpose to test the gap.
  WriteDze(unpacked / "VFD.bin" / "D_MEM01.YZE", L"m1");
  WriteDze(unpacked / "VFD.bin" / "D_MEM03.YZE", L"m3");
  ASSERT_EQ(stick.WriteTo(media.Path().c_str()), 1);

  // A second object, so that what it shows can only come from the images on the stick.
  CTzkUSB read;
  ASSERT_EQ(read.ReadFrom(media.Path().c_str(), 0), 1);
  EXPECT_EQ(read.GetErrorFlags(), 0u);
  EXPECT_EQ(read.Floppy(0).GetTitle(), L"Flowers");
  EXPECT_TRUE(read.Floppy(0).Menu(1).Slot(2).CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(read.Floppy(0).Menu(1).Slot(2).GetTitle(), L"tulip");
  EXPECT_GT(read.Floppy(0).Menu(0).Slot(0).GetDesign().GetStitchCount(), 0);
  EXPECT_EQ(read.Floppy(1).GetTitle(), L"Disk02");
  EXPECT_FALSE(read.Floppy(1).CheckStatus(CTzkObject::StateUsed));
  // Memory designs into the slots of their numbers.
  const CTzkMenu& memory = read.MemoryMenu();
  EXPECT_TRUE(memory.CheckStatus(CTzkObject::StateUsed));
  // The number in the file name picks the slot: D_MEM01 goes to slot 0 and D_MEM03 to slot 2, and
  // slot 1 stays empty instead of closing up.
  EXPECT_EQ(memory.Slot(0).GetStatus(), CTzkObject::StateUsed | CTzkObject::StateMemoryDesign);
  EXPECT_EQ(memory.Slot(1).GetStatus(), 0u);
  EXPECT_EQ(memory.Slot(2).GetStatus(), CTzkObject::StateUsed | CTzkObject::StateMemoryDesign);
  // Two designs on the first floppy and two memory designs.
  EXPECT_EQ(CTzkUSB::GetFileCount(FullPath(read).c_str()), 2u + 2u);

  // The selection file was replaced, not joined by a second one.
  const fs::path readUnpacked = P(FullPath(read));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(readUnpacked / "VFD.bin")) names.push_back(entry.path().filename().string());
  // Two memory designs and one selection file; a second selection file would make it four.
  EXPECT_EQ(names.size(), 3u);
  CEmbroideryStickDevice::Selection selection;
  ASSERT_EQ(CEmbroideryStickDevice::ReadDiskSelectionFile(
                CEmbroideryStickDevice::FindSelectionFile(W(readUnpacked / "VFD.bin")), selection),
            0);
  EXPECT_EQ(selection[0].name, L"Flowers");
  // The mask keeps the low byte alone, so that 0xFF compares equal even if the state is held as a
  // signed value.
  EXPECT_EQ(selection[0].state & 0xFF, 1);
  EXPECT_EQ(selection[1].state & 0xFF, 0xFF);
}

TEST(TzkUSB, UnreadableOrAbsentSticksAreLeftAlone) {
  Stick media;
  CTzkUSB stick;
  // Never read: nothing is written.
  EXPECT_EQ(stick.WriteTo(media.Path().c_str()), 0);
  EXPECT_TRUE(fs::is_empty(media.mount));
  EXPECT_EQ(stick.ReadFrom(W(media.tmp.path() / "gone").c_str(), 0), 0);
  // An absent stick makes the read fail but is not recorded as an error.
  EXPECT_EQ(stick.GetErrorFlags(), 0u);

  ASSERT_TRUE(CTzkUSB::Format(media.Path().c_str(), false));
  // With false, Format refuses a stick that already has images; with true, as further down, it
  // formats it again.
  EXPECT_FALSE(CTzkUSB::Format(media.Path().c_str(), false));
  // One image that cannot be read: the stick keeps everything.
  fs::remove(media.mount / "VFD02.bin");
  // A FIFO takes the image's name: the entry exists, so the stick is not blank, but there is no
  // regular file to read.
  ASSERT_EQ(::mkfifo((media.mount / "VFD02.bin").c_str(), 0600), 0);
  const auto before = Digests(media.mount);
  EXPECT_EQ(stick.ReadFrom(media.Path().c_str(), 0), 0);
  // Masked, because other flags may be set along with ErrorStickRead.
  EXPECT_NE(stick.GetErrorFlags() & CTzkObject::ErrorStickRead, 0u);
  EXPECT_FALSE(stick.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(Digests(media.mount), before);
  // A failed read counts as no read: writing now would replace images whose contents were never
  // loaded.
  EXPECT_EQ(stick.WriteTo(media.Path().c_str()), 0);
  EXPECT_EQ(Digests(media.mount), before);

  fs::remove(media.mount / "VFD02.bin");
  EXPECT_TRUE(CTzkUSB::Format(media.Path().c_str(), true));
  // The same object can be used again after a failure, once the stick is readable.
  EXPECT_EQ(stick.ReadFrom(media.Path().c_str(), 0), 1);
}

TEST(TzkUSB, FileCountOfAnUnpackedStick) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "VFD.bin");
  // Only the two D_MEM files ending in .YZE count. The selection file and D_MEM.txt lie beside
  // them to be passed over.
  for (const char* name : {"D_MEM01.YZE", "D_MEM02.YZE", "DISK_SEL.UZE", "D_MEM.txt"})
    std::ofstream(tmp.path() / "VFD.bin" / name) << "x";
  for (int i = 1; i <= 12; ++i) fs::create_directories(tmp.path() / ("VFD" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bin"));
  EXPECT_EQ(CTzkUSB::GetFileCount(W(tmp.path()).c_str()), 2u);
  fs::create_directories(tmp.path() / "VFD12.bin" / "MENU_01");
  // Placed on the twelfth floppy, to show that the count goes up to the last folder: 2 + 1 = 3.
  std::ofstream(tmp.path() / "VFD12.bin" / "MENU_01" / "DES01_01.DZE") << "x";
  EXPECT_EQ(CTzkUSB::GetFileCount(W(tmp.path()).c_str()), 3u);
}

}  // namespace tzk_usb_test
