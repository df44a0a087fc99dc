/*
 * Checks how one design slot takes in a design, fits it to the hoop, stores it and gives it back.
 * A design enters through LoadFromDesign, an archive, a file or a copy from another slot, and each
 * test then compares the result code, the status and error flags, the title and the stitches.
 * Result 1 is success, 0 a failure, 2 a design too large for the hoop and 4 a copy refused for
 * lack of disk space. Slots inside a menu or floppy also show that errors reach the parent and
 * that the parent supplies the folder and the free space.
 */
#include "stitchexport/calyx/TzkDZEDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkMenu.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "stitchexport/calyx/CalyxDesigns.h"

namespace tzk_dze_data_file_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using CommonTypes::PointI;
using Testing::TempFolder;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Archive(const CTzkDZEDataFile& slot) {
  // SerializeObj serves storing and loading alike, so it is not const; the cast lets tests archive
  // a const slot. EXPECT rather than ASSERT is needed here because a fatal assertion cannot be
  // used in a function that returns a value.
  MemoryWriteArchiverT<> storing;
  EXPECT_EQ(const_cast<CTzkDZEDataFile&>(slot).SerializeObj(storing), 1);
  return storing.TakeBytes();
}

int LoadArchive(CTzkDZEDataFile& slot, std::vector<std::uint8_t> bytes) {
  MemoryReadArchiverT<> loading(std::move(bytes));
  return slot.SerializeObj(loading);
}

// A used slot whose design is a zigzag of the given size, off the origin (a Zr3 stream
// moves a first stitch at the origin).
void Fill(CTzkDZEDataFile& slot, int width, int height, const wchar_t* title = L"Rose") {
  // A fatal assertion in a helper ends only the helper. The calling test goes on with whatever the
  // slot then holds.
  ASSERT_EQ(slot.LoadFromDesign(Zigzag(width, height, 8, 10, 20), title), 1);
}

}  // namespace

TEST(TzkDZEDataFile, ConstructedEmpty) {
  CTzkDZEDataFile slot;
  EXPECT_EQ(slot.GetObjectType(), 12);
  EXPECT_EQ(slot.GetStatus(), 0u);
  EXPECT_EQ(slot.GetDesign().GetStitchCount(), 0u);
  EXPECT_EQ(slot.GetUsedSpace(), 0);
}

TEST(TzkDZEDataFile, DesignsAreFittedIntoTheHoop) {
  struct Case {
    int width, height;
    int result;
    std::uint64_t errors;
    int keptWidth, keptHeight;  // 0 x 0 for an emptied slot
  };
  // A design that fits 1500 x 3600 upright is kept as it is. Otherwise a quarter turn is tried:
  // 2000 x 1000 is too wide but fits as 1000 x 2000. A 2000 x 2000 design is too wide either way,
  // and 1501 x 3601 exceeds a limit in both positions, so these give 2. The cases at 1500 x 3600
  // show that the limits themselves are allowed.
  const Case cases[] = {
      {2000, 1000, 1, CTzkObject::ErrorDesignRotated, 1000, 2000},
      {2000, 2000, 2, CTzkObject::ErrorDesignTooLarge, 0, 0},
      {1500, 3600, 1, 0, 1500, 3600},
      {3600, 1500, 1, CTzkObject::ErrorDesignRotated, 1500, 3600},
      {1501, 3601, 2, CTzkObject::ErrorDesignTooLarge, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    CTzkMenu root;
    // The slot belongs to a menu so that the test can see its error flags arrive at the parent as
    // well. A rotation raises a flag although the load succeeds with 1.
    CTzkDZEDataFile& slot = root.Slot(3);
    EXPECT_EQ(slot.LoadFromDesign(Zigzag(c.width, c.height), L"Design"), c.result);
    EXPECT_EQ(slot.GetErrorFlags(), c.errors);
    EXPECT_EQ(root.GetErrorFlags(), c.errors);
    if (c.result == 1) {
      EXPECT_TRUE(slot.CheckStatus(CTzkObject::StateUsed));
      EXPECT_EQ(BoxSize(slot.GetDesign()), (CommonTypes::SizeI{c.keptWidth, c.keptHeight}));
    } else {
      EXPECT_EQ(slot.GetStatus(), 0u);
      EXPECT_EQ(slot.GetDesign().GetStitchCount(), 0u);
      EXPECT_TRUE(slot.GetTitle().empty());
    }
  }
}

TEST(TzkDZEDataFile, TurningIsAQuarterAboutTheFirstStitch) {
  CTzkDZEDataFile slot;
  ASSERT_EQ(slot.LoadFromDesign(Design({{Thread(1, 2, 3), {{100, 50}, {2100, 50}, {2100, 1050}}}}), L"t"), 1);
  // An offset (dx, dy) from the first stitch becomes (-dy, dx). The last stitch lies at offset
  // (2000, 1000), which turns into (-1000, 2000) and lands on (100 - 1000, 50 + 2000) = (-900,
  // 2050). The first stitch stays at (100, 50), so coordinates may become negative.
  EXPECT_EQ(Positions(slot.GetDesign()), (std::vector<PointI>{{100, 50}, {100, 2050}, {-900, 2050}}));
}

TEST(TzkDZEDataFile, TitlesAreCutToTwelveCharacters) {
  CTzkDZEDataFile slot;
  Fill(slot, 100, 100, L"ABCDEFGHIJKLMN");
  EXPECT_EQ(slot.GetTitle(), L"ABCDEFGHIJKL");
  EXPECT_EQ(CTzkDZEDataFile::GetShortFilename(L"ABC", 12), L"ABC");
  EXPECT_EQ(CTzkDZEDataFile::GetShortFilename(L"ABCDEFGHIJKLMN", 12), L"ABCDEFGHIJKL");
}

TEST(TzkDZEDataFile, UsedSpaceCountsStitchesBoxAndColours) {
  // 100 stitches in two colours over a box of 95 x 41.
  std::vector<PointI> first, second;
  // The last stitch of each colour reaches out to set one side of the box: x = 95 in the first, y
  // = 41 in the second. The other stitches stay within 0 to 49 on the x axis and add only to the
  // count.
  for (int i = 0; i < 50; ++i) first.push_back({i == 49 ? 95 : i, 0});
  for (int i = 0; i < 50; ++i) second.push_back({i, i == 49 ? 41 : 0});
  CTzkDZEDataFile slot;
  ASSERT_EQ(slot.LoadFromDesign(Design({{Thread(1, 2, 3), first}, {Thread(4, 5, 6), second}}), L"s"), 1);
  ASSERT_EQ(slot.GetDesign().GetStitchCount(), 100u);
  // The total agrees with 2 x 100 for the stitches, 2 x 14 for the colours, 550 fixed and 10 x 3
  // for the box, where 95 / 10 and 41 / 20 are rounded up. The same sum gives the 27,568 of the
  // 1500 x 3600 design in the full floppy test: 4 + 14 + 550 + 150 x 180.
  EXPECT_EQ(slot.GetUsedSpace(), 808);
}

TEST(TzkDZEDataFile, FontScaleRaisesToTheBox) {
  CTzkDZEDataFile slot;
  double width = 500, height = 100;
  // The result follows the height, not the larger value: an empty slot gives back 100 although the
  // width is 500.
  EXPECT_EQ(slot.RWHelpCalculateFontScale(width, height), 100);
  Fill(slot, 300, 700);
  // The design's 700 is above the height of 100 and raises the result, while its width of 300 is
  // below 500 and leaves the width alone.
  EXPECT_EQ(slot.RWHelpCalculateFontScale(width, height), 700);
  EXPECT_EQ(width, 500);
}

TEST(TzkDZEDataFile, ArchiveRoundTripKeepsTitleAndStitches) {
  CTzkDZEDataFile source;
  Fill(source, 400, 300, L"Tulip\u0141");  // a character above U+00FF keeps its low 8 bits
  const std::vector<std::uint8_t> bytes = Archive(source);
  ASSERT_GE(bytes.size(), 15u);
  // The archive begins with the title length as four bytes, lowest first, then one byte for each
  // character. U+0141 is cut to 0x41, which is why the title reads back as "TulipA" below. The
  // design stream follows directly, with its own marker at offset 10.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10),
            (std::vector<std::uint8_t>{6, 0, 0, 0, 'T', 'u', 'l', 'i', 'p', 0x41}));
  EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 15), "%kyv%");

  CTzkDZEDataFile copy;
  EXPECT_EQ(LoadArchive(copy, bytes), 1);
  EXPECT_EQ(copy.GetTitle(), L"TulipA");
  EXPECT_TRUE(copy.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(Positions(copy.GetDesign()), Positions(source.GetDesign()));
  EXPECT_EQ(copy.GetDesign().GetColour(0).colours[0], source.GetDesign().GetColour(0).colours[0]);
}

TEST(TzkDZEDataFile, ArchiveOfAnEmptyDesignIsTheTitleAlone) {
  CTzkDZEDataFile source;
  ASSERT_EQ(source.LoadFromDesign(CSimpleDesign(), L"Blank"), 1);
  const std::vector<std::uint8_t> bytes = Archive(source);
  // The archive ends after 4 + 5 bytes, with no design stream. A reader must therefore accept the
  // end of the data right after the title as an empty design and not as a damaged archive.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{5, 0, 0, 0, 'B', 'l', 'a', 'n', 'k'}));
  CTzkDZEDataFile copy;
  EXPECT_EQ(LoadArchive(copy, bytes), 1);
  EXPECT_EQ(copy.GetTitle(), L"Blank");
  EXPECT_EQ(copy.GetDesign().GetStitchCount(), 0u);
}

TEST(TzkDZEDataFile, BadArchivesLeaveTheSlotEmpty) {
  CTzkDZEDataFile source;
  Fill(source, 400, 300);
  std::vector<std::uint8_t> good = Archive(source);
  std::vector<std::uint8_t> damaged = good;
  // The title "Rose" takes 4 + 4 bytes, so a cut at 30 leaves the title and the stream's marker
  // whole and breaks off inside the design stream.
  damaged.resize(30);
  std::vector<std::uint8_t> notZr3 = {2, 0, 0, 0, 'a', 'b', 'x', 'y', 'z'};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"short length", {1, 0}},
      {"title past the end", {200, 0, 0, 0, 'a', 'b'}},
      {"huge title length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"not a Zr3 stream", notZr3},
      {"Zr3 stream cut short", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTzkDZEDataFile slot;
    // The slot holds a design and a title before each load, so the checks below prove that a
    // failed load clears the old content, including when the archive has no bytes at all.
    Fill(slot, 100, 100);
    EXPECT_EQ(LoadArchive(slot, c.bytes), 0);
    EXPECT_EQ(slot.GetStatus(), 0u);
    EXPECT_EQ(slot.GetDesign().GetStitchCount(), 0u);
    EXPECT_TRUE(slot.GetTitle().empty());
  }
}

TEST(TzkDZEDataFile, ArchiveLoadFitsTheDesign) {
  CSimpleDesign large = Zigzag(2000, 2000);
  MemoryWriteArchiverT<> storing;
  // The archive is put together by hand, with a title of length 1 and then the stream, because a
  // slot would refuse a 2000 x 2000 design in LoadFromDesign and could never store one.
  storing << std::uint32_t{1};
  storing.Write(1, "L");
  Zr3Lib::CZR3ReadWrite writer;
  const PointI origin{0, 0};
  // This writer reports success as 0, unlike the slot methods, which return 1.
  ASSERT_EQ(writer.WriteToStream(Zr3Lib::CDesignHolder(static_cast<const IDesign&>(large)), *storing.GetStream(),
                                 &origin, true),
            0u);
  CTzkMenu root;
  // Loading applies the same hoop check as LoadFromDesign: the stream is readable, but the result
  // is 2 and the menu receives the error flag.
  EXPECT_EQ(LoadArchive(root.Slot(0), storing.TakeBytes()), 2);
  EXPECT_EQ(root.GetErrorFlags(), CTzkObject::ErrorDesignTooLarge);
  EXPECT_EQ(root.Slot(0).GetStatus(), 0u);
}

TEST(TzkDZEDataFile, WrittenFileReadsBackUnderItsDesignName) {
  TempFolder temp;
  CTzkDZEDataFile source;
  ASSERT_EQ(source.LoadFromDesign(Zigzag(600, 400), L"Lily"), 1);
  const fs::path file = temp.path() / "DES01_01.DZE";
  ASSERT_EQ(source.WriteTo(W(file).c_str()), 1);
  ASSERT_TRUE(fs::exists(file));

  CTzkMenu menu;
  // ReadFrom is given a bare file name below, so the slot finds its folder through the name of its
  // parent menu.
  menu.SetName(W(temp.path()));
  CTzkDZEDataFile& slot = menu.Slot(0);
  EXPECT_EQ(slot.ReadFrom(L"DES01_01.DZE", 0), 1);
  // The title comes from inside the file and not from its name DES01_01. OpenFile, tested further
  // down, does the opposite.
  EXPECT_EQ(slot.GetTitle(), L"Lily");
  EXPECT_EQ(slot.GetName(), L"Lily.brl");
  EXPECT_TRUE(slot.CheckStatus(CTzkObject::StateUsed));
  // The long steps are hidden as travel: the same needles come back, in the same thread.
  EXPECT_EQ(Needles(slot.GetDesign()), Needles(source.GetDesign()));
  EXPECT_EQ(SewnColours(slot.GetDesign()), SewnColours(source.GetDesign(), true));
  EXPECT_EQ(slot.GetErrorFlags(), 0u);
}

TEST(TzkDZEDataFile, ReadFromMissingOrDamagedFiles) {
  TempFolder temp;
  temp.Write("DES01_02.DZE", "not a design");
  CTzkMenu menu;
  menu.SetName(W(temp.path()));
  EXPECT_EQ(menu.Slot(0).ReadFrom(L"DES01_01.DZE", 0), 0);
  // A missing file is an unused slot and raises no error flag, whereas an unreadable one does.
  // This check must come before the damaged file is read, because that sets ErrorDesignLoad on the
  // same menu.
  EXPECT_EQ(menu.GetErrorFlags(), 0u);
  EXPECT_EQ(menu.Slot(1).ReadFrom(L"DES01_02.DZE", 0), 0);
  EXPECT_EQ(menu.Slot(1).GetErrorFlags(), CTzkObject::ErrorDesignLoad);
  EXPECT_EQ(menu.GetErrorFlags(), CTzkObject::ErrorDesignLoad);
  EXPECT_FALSE(menu.Slot(1).CheckStatus(CTzkObject::StateUsed));
}

TEST(TzkDZEDataFile, OpenFileTakesTheFileNameAsTitle) {
  TempFolder temp;
  CTzkDZEDataFile source;
  Fill(source, 600, 400, L"Inner");
  const struct {
    const char* file;
    const wchar_t* title;
  } cases[] = {{"ABCDEFGHIJKLMN.dze", L"ABCDEFGHIJKL"}, {"ABCDEFGHIJKL.dze", L"ABCDEFGHIJKL"}, {"ab.dze", L"ab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = temp.path() / c.file;
    ASSERT_EQ(source.SaveFile(W(path).c_str()), 1);
    CTzkDZEDataFile slot;
    unsigned index = 99;
    EXPECT_EQ(slot.OpenFile(W(path).c_str(), index, 0), 1);
    // The index is left as the caller set it; 99 is merely a value that would show a change.
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(slot.GetTitle(), c.title);
    EXPECT_TRUE(slot.CheckStatus(CTzkObject::StateUsed));
    EXPECT_TRUE(slot.CheckStatus(CTzkObject::StateImported));
  }
  CTzkDZEDataFile slot;
  unsigned index = 0;
  EXPECT_EQ(slot.OpenFile(W(temp.path() / "missing.dze").c_str(), index, 0), 0);
  temp.Write("junk.dze", "junk");
  EXPECT_EQ(slot.OpenFile(W(temp.path() / "junk.dze").c_str(), index, 0), 0);
  // Unlike ReadFrom, OpenFile reports an unreadable file by its result alone and sets no error
  // flag on the slot.
  EXPECT_EQ(slot.GetErrorFlags(), 0u);
}

TEST(TzkDZEDataFile, WriteToOnlyRemovesWhatItLeftHalfWritten) {
  TempFolder temp;
  CTzkDZEDataFile unused;
  EXPECT_EQ(unused.WriteTo(W(temp.path() / "a.dze").c_str()), 0);
  EXPECT_FALSE(fs::exists(temp.path() / "a.dze"));

  // A folder at the path cannot be opened for writing and is not ours to remove.
  CTzkDZEDataFile slot;
  // The slot is used and has a title, so that only the path can be the reason for the refusal.
  Fill(slot, 100, 100, L"Named");
  fs::create_directory(temp.path() / "folder.dze");
  EXPECT_EQ(slot.WriteTo(W(temp.path() / "folder.dze").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(temp.path() / "folder.dze"));

  // Without a title the writer refuses the design: the file it was given is removed by
  // WriteTo and left by SaveFile.
  CTzkDZEDataFile untitled;
  Fill(untitled, 100, 100, L"");
  temp.Write("b.dze", "old");
  EXPECT_EQ(untitled.WriteTo(W(temp.path() / "b.dze").c_str()), 0);
  EXPECT_FALSE(fs::exists(temp.path() / "b.dze"));
  temp.Write("c.dze", "old");
  EXPECT_EQ(untitled.SaveFile(W(temp.path() / "c.dze").c_str()), 0);
  EXPECT_TRUE(fs::exists(temp.path() / "c.dze"));
}

TEST(TzkDZEDataFile, CanInitFromNeedsOneUsedDesignFileAndAChangeableTarget) {
  CTzkMenu menu;
  menu.DeleteData();
  CTzkDZEDataFile& target = menu.Slot(0);
  target.SetStatus(CTzkObject::StateChangeable);
  CTzkDZEDataFile used, other, unused;
  Fill(used, 100, 100);
  Fill(other, 100, 100);
  CTzkMenu notADesign;
  notADesign.SetStatus(CTzkObject::StateUsed);

  EXPECT_TRUE(target.CanInitFrom({&used}));
  EXPECT_FALSE(target.CanInitFrom({&used, &other}));
  EXPECT_FALSE(target.CanInitFrom({&notADesign}));
  EXPECT_FALSE(target.CanInitFrom({&unused}));
  EXPECT_FALSE(target.CanInitFrom({}));
  EXPECT_FALSE(target.CanInitFrom({&target}));

  CTzkDZEDataFile fixed;  // not changeable
  EXPECT_FALSE(fixed.CanInitFrom({&used}));
  target.SetStatus(CTzkObject::StateMemoryMenu);
  EXPECT_FALSE(target.CanInitFrom({&used}));
  CTzkMenu memoryMenu;
  memoryMenu.SetStatus(CTzkObject::StateMemoryMenu | CTzkObject::StateChangeable);
  // The slot itself is changeable here, so its own flags do not decide alone: a slot inside a
  // memory menu takes no design.
  memoryMenu.Slot(0).SetStatus(CTzkObject::StateChangeable);
  EXPECT_FALSE(memoryMenu.Slot(0).CanInitFrom({&used}));
}

TEST(TzkDZEDataFile, CopyTakesDesignTitleAndMarksImported) {
  CTzkDZEDataFile source;
  Fill(source, 800, 500, L"Daisy");
  CTzkMenu menu;
  CTzkDZEDataFile& target = menu.Slot(2);
  target.SetStatus(CTzkObject::StateChangeable);
  EXPECT_EQ(target.InitFrom(std::vector<CTzkObject*>{&source}), 1);
  EXPECT_EQ(target.GetTitle(), L"Daisy");
  EXPECT_TRUE(target.CheckStatus(CTzkObject::StateUsed));
  EXPECT_TRUE(target.CheckStatus(CTzkObject::StateImported));
  EXPECT_EQ(Positions(target.GetDesign()), Positions(source.GetDesign()));
  EXPECT_EQ(target.GetObjectType(), 12);

  // Copying onto itself keeps the design.
  EXPECT_EQ(target.InitFrom(target), 0);
  EXPECT_EQ(target.GetDesign().GetStitchCount(), source.GetDesign().GetStitchCount());

  CTzkDZEDataFile unused;
  // A result of 0 does not tell what became of the target. Copying a slot onto itself returns 0
  // and keeps the design, while copying from an unused slot returns 0 and clears the target down
  // to status 0.
  EXPECT_EQ(target.InitFrom(unused), 0);
  EXPECT_EQ(target.GetStatus(), 0u);
}

TEST(TzkDZEDataFile, CopyIntoAFullFloppyIsRefused) {
  // 47 designs of 1500 x 3600 with two stitches take 47 x 27,568 bytes, leaving 24,240;
  // one more leaves less than the reserve.
  CTzkFDD floppy;
  floppy.DeleteData();
  const CSimpleDesign tall = Design({{Thread(1, 2, 3), {{0, 0}, {1500, 3600}}}});
  for (unsigned i = 0; i < 47; ++i) {
    unsigned index = 0;
    // Dividing by 36 puts 36 designs in menu 0 and 11 in menu 1. Menu 2 stays empty, so the later
    // refusal comes from the disk space and not from a lack of slots.
    ASSERT_EQ(floppy.Menu(i / 36).ReadObjFromDesign(tall, index), 1) << i;
  }
  ASSERT_EQ(floppy.Menu(0).Slot(0).GetUsedSpace(), 27568);
  ASSERT_EQ(floppy.GetFreeFDDSpace(), 24240u);

  CTzkDZEDataFile source;
  ASSERT_EQ(source.LoadFromDesign(tall, L"Tall"), 1);
  CTzkDZEDataFile& target = floppy.Menu(2).Slot(0);
  // The copy needs 27,568 bytes and only 24,240 are free. The target must end up empty, or the
  // refused design would still count against the free space checked below.
  EXPECT_EQ(target.InitFrom(source), 4);
  EXPECT_EQ(target.GetStatus(), 0u);
  EXPECT_EQ(target.GetDesign().GetStitchCount(), 0u);
  EXPECT_EQ(floppy.GetErrorFlags() & CTzkObject::ErrorDiskFull, CTzkObject::ErrorDiskFull);
  EXPECT_EQ(floppy.GetFreeFDDSpace(), 24240u);
}

TEST(TzkDZEDataFile, StoringADesignTheZr3WriterRefusesFails) {
  // Small enough for the hoop, too far out for the Zr3 stream's units.
  CTzkDZEDataFile far;
  // The hoop check looks at the size of the box and not at its position, so a 100 x 100 design at
  // x = 30,000,000 is accepted and fails only when it is stored.
  ASSERT_EQ(far.LoadFromDesign(Zigzag(100, 100, 8, 30000000, 0), L"Far"), 1);
  MemoryWriteArchiverT<> storing;
  EXPECT_EQ(far.SerializeObj(storing), 0);

  CTzkMenu menu;
  CTzkDZEDataFile& target = menu.Slot(0);
  // A design that cannot be stored cannot be copied either, and the target is left empty rather
  // than half filled.
  EXPECT_EQ(target.InitFrom(far), 0);
  EXPECT_EQ(target.GetStatus(), 0u);
}

}  // namespace tzk_dze_data_file_test
