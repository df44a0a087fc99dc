/*
 * Tests HL_FAT12, which keeps a 1.44 MB FAT12 volume inside a track image. The tests act through
 * the volume and then read the image file directly, sector by sector, to check both FAT copies and
 * the directory entries. Sector 0 is the boot sector, 1 to 9 and 10 to 18 are the two FATs, 19 to
 * 32 the root, and cluster c lies in sector c + 31. Names are looked up in the current directory,
 * so one must be opened first, and only one file can be open at a time. Status bits pile up until
 * GetAndResetStatus collects them.
 */
#include "stitchexport/calyx/fat12/Fat12Volume.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/fat12/DiskToolsSupport.h"

namespace fat12_volume_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }

// Decodes one FAT entry from the image itself, so that the check does not lean on the code under
// test. firstSector is 1 for the first FAT copy and 10 for the second.
std::uint16_t Fat(const std::vector<std::uint8_t>& file, std::uint32_t firstSector, std::uint32_t cluster) {
  std::vector<std::uint8_t> fat;
  for (std::uint32_t s = 0; s < 9; ++s) {
    const std::vector<std::uint8_t> sector = LogicalSector(file, firstSector + s);
    fat.insert(fat.end(), sector.begin(), sector.end());
  }
  // Entries are 12 bits wide, one and a half bytes each: entry 2 starts at byte 3, entry 3 at byte
  // 4.
  const std::uint32_t at = cluster + cluster / 2;
  const std::uint16_t word = static_cast<std::uint16_t>(fat[at] | (fat[at + 1] << 8));
  // Two entries share the middle byte. For bytes 03 F0 FF from offset 3, entry 2 is the low part
  // of 0xF003, which is 3, and entry 3 the high part of 0xFFF0, which is 0xFFF.
  return (cluster & 1) ? static_cast<std::uint16_t>(word >> 4) : static_cast<std::uint16_t>(word & 0xFFF);
}

// Overwrites bytes of a logical sector's data in place, leaving its CRC stale (reads
// never look at it). The volume must not hold the file open meanwhile.
void PatchFile(const fs::path& image, std::uint32_t sector, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  // Opened for reading as well as writing because out alone would empty the image.
  std::fstream io(image, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(cLL_Image::SectorDataOffset(sector / 36, (sector / 18) % 2, sector % 18) + offset));
  io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The raw field of eleven bytes: padded with blanks, without a dot, as in "DES01_01DZE".
std::string Name(const tDIRENTRY& e) { return std::string(reinterpret_cast<const char*>(e.name), 11); }

struct Volume {
  // The order of these members matters: the path needs the folder, and the volume, declared last,
  // is destroyed before the folder under its image is removed.
  TempFolder tmp;
  fs::path path = tmp.path() / "vol.vfd";
  HL_FAT12 fat;
  Volume() {
    // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(fat.FormatNewDisk(W(path).c_str()), 0x00000002u);
    // A null name opens the root, and the result is the directory's first sector. Without this
    // call there is no current directory for the files to go into.
    EXPECT_EQ(fat.OpenDirectory(nullptr), 19u);
    fat.GetAndResetStatus();
  }
  // Reading the status also clears it, so a second call in a row gives 0.
  std::uint32_t Status() { return fat.GetAndResetStatus().status; }
  // Declares the size when opening, then hands over whole sectors. 1000 bytes take two writes, the
  // second with 488 bytes of data and 24 zeros.
  bool Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    if (fat.OpenFileWrite(name, static_cast<std::uint32_t>(bytes.size())) == 0) return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size(); at += 512) {
      std::vector<std::uint8_t> sector(512, 0);
      std::memcpy(sector.data(), bytes.data() + at, std::min<std::size_t>(512, bytes.size() - at));
      ok = fat.WriteFileSector(sector.data());
    }
    // Reached after a failed sector write too; a file left open would make the next open fail.
    fat.CloseFile();
    return ok;
  }
  // An empty result can mean an empty file or a refused open; tests that care look at the status.
  std::vector<std::uint8_t> Read(const char* name) {
    std::uint32_t size = 0;
    if (fat.OpenFileRead(name, size) == 0) return {};
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> sector(512);
    // The size is compared first, so no read is tried past the end of the file. The last sector is
    // then cut to what remains, for 1000 bytes 488.
    while (out.size() < size && fat.ReadFileSector(sector.data())) {
      out.insert(out.end(), sector.begin(), sector.begin() + std::min<std::size_t>(512, size - out.size()));
    }
    fat.CloseFile();
    return out;
  }
  std::vector<std::string> List() {
    std::vector<std::string> names;
    tDIRENTRY e;
    for (bool more = fat.FindFirstDirEntry(e); more; more = fat.FindNextDirEntry(e)) {
      // Behind the last entry the listing goes on returning blank names and true, so the loop must
      // stop at the first blank one.
      if (Name(e) == std::string(11, ' ')) break;
      names.push_back(Name(e));
    }
    return names;
  }
  std::vector<std::uint8_t> File() { return ReadBytes(path); }
  // Changes the image behind the volume's back, as a damaged stick would hand it over.
  void Patch(std::uint32_t sector, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    // The image must be closed before it is changed and opened again afterwards, so that the
    // volume works from the patched bytes. The root is then current, whichever directory was open
    // before.
    fat.CloseDisk();
    PatchFile(path, sector, offset, bytes);
    fat.OpenDisk(W(path).c_str());
    fat.OpenDirectory(nullptr);
    fat.GetAndResetStatus();
  }
};

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // i * 31 alone repeats every 256 bytes, which would make all sectors alike. The i / 512 term
  // shifts each sector by one, so swapped or repeated sectors show up.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 512);
  return bytes;
}

}  // namespace

TEST(Fat12Format, NewVolumeIsTheTemplateAndPassesTheLinuxTools) {
  Volume v;
  // 2880 sectors less the 33 before the data area leave 2847 clusters of 512 bytes.
  EXPECT_EQ(v.fat.FreeSpace(), 1457664u);
  const std::vector<std::uint8_t> file = v.File();
  const std::vector<std::uint8_t> boot = LogicalSector(file, 0);
  // The sector is compared with the template first and then with literal values, which also notice
  // a change to the template itself.
  EXPECT_EQ(std::vector<std::uint8_t>(HL_FAT12::byBPB.begin(), HL_FAT12::byBPB.end()), boot);
  const std::uint8_t head[] = {0xEB, 0x3E, 0x90, ')', 'h', 'z', '1', 'r', 'I', 'H', 'C', 0x00, 0x02, 1, 1, 0, 2,
                               224, 0, 0x40, 0x0B, 0xF0, 9, 0, 18, 0, 2, 0};
  EXPECT_EQ(std::memcmp(boot.data(), head, sizeof(head)), 0);
  const std::uint8_t serial[] = {0x29, 0x59, 0x3D, 0xFD, 0x0F};
  EXPECT_EQ(std::memcmp(boot.data() + 0x26, serial, 5), 0);
  EXPECT_EQ(std::string(boot.begin() + 0x2B, boot.begin() + 0x36), "4125650-01 ");
  EXPECT_EQ(std::string(boot.begin() + 0x36, boot.begin() + 0x3E), "FAT12   ");
  EXPECT_EQ(boot[0x40], 0xFA);
  EXPECT_EQ(boot[0x75], 0x19);
  EXPECT_EQ(std::string(boot.begin() + 0x76, boot.begin() + 0x76 + 30), "\r\nThis disk can't boot: it was");
  EXPECT_EQ(boot[0x113], '\n');
  EXPECT_EQ(boot[0x114], 0);
  EXPECT_EQ(boot[0x1FE], 0x55);
  EXPECT_EQ(boot[0x1FF], 0xAA);
  // Both FAT copies must start alike: the first three bytes fill the reserved entries 0 and 1, and
  // the zeros behind them mark all other clusters as free.
  for (std::uint32_t s : {1u, 10u}) {
    std::vector<std::uint8_t> expected(512, 0);
    expected[0] = 0xF0;
    expected[1] = expected[2] = 0xFF;
    EXPECT_EQ(LogicalSector(file, s), expected) << s;
  }
  // The label of the boot sector also stands in the root's first slot.
  const std::vector<std::uint8_t> root = LogicalSector(file, 19);
  EXPECT_EQ(std::string(root.begin(), root.begin() + 11), "4125650-01 ");
  EXPECT_EQ(root[11], 0x08);
  // The label takes a slot in the root but is no file: the listing leaves it out, and the
  // directory still counts as empty.
  EXPECT_TRUE(v.List().empty());
  EXPECT_TRUE(v.fat.CurrentDirEmpty());

  // The checks above have already run; without the tools only the outside opinion is skipped.
  if (!DiskToolsAvailable()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  const fs::path plain = v.tmp.path() / "plain.img";
  WritePlainImage(v.path, plain);
  // 2880 * 512 bytes: the plain image has the sector data without the track format around it.
  EXPECT_EQ(fs::file_size(plain), 1474560u);
  const ToolRun check = CheckPlainImage(plain);
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(Fat12Files, ThousandBytesTakeTheTwoLowestFreeClusters) {
  Volume v;
  const std::vector<std::uint8_t> data = Pattern(1000);
  ASSERT_TRUE(v.Write("DES01_01.DZE", data));
  EXPECT_EQ(v.Status(), 0u);
  const std::vector<std::uint8_t> file = v.File();
  // Both copies are read, since a volume with differing FATs would still pass a check of the first
  // one.
  for (std::uint32_t first : {1u, 10u}) {
    EXPECT_EQ(Fat(file, first, 2), 3);
    EXPECT_EQ(Fat(file, first, 3), 0xFFF);
    EXPECT_EQ(Fat(file, first, 4), 0);
  }
  // Byte 32 is the second slot of the root; the label is in the first.
  const tDIRENTRY entry = tDIRENTRY::FromBytes(LogicalSector(file, 19).data() + 32);
  EXPECT_EQ(Name(entry), "DES01_01DZE");
  EXPECT_EQ(entry.attribute, 0);
  EXPECT_EQ(entry.cluster, 2);
  EXPECT_EQ(entry.size, 1000u);
  EXPECT_EQ(entry.time, 0);
  EXPECT_EQ(entry.date, 0);
  // Space goes by whole clusters, so 1000 bytes cost 1024.
  EXPECT_EQ(v.fat.FreeSpace(), 1457664u - 1024u);
  EXPECT_EQ(v.Read("DES01_01.DZE"), data);
  EXPECT_EQ(v.fat.FindNextFileCluster(2), 3u);
  EXPECT_EQ(v.fat.FindNextFileCluster(3), 0u);

  // Clusters are taken one at a time, each the lowest free one.
  ASSERT_TRUE(v.Write("B", Pattern(512)));
  ASSERT_TRUE(v.fat.DeleteFile("DES01_01.DZE"));
  // B took cluster 4, and the deletion freed 2 and 3. Three clusters are needed for 1500 bytes, so
  // the chain is 2, 3, 5 and steps over B.
  ASSERT_TRUE(v.Write("C", Pattern(1500)));
  const std::vector<std::uint8_t> after = v.File();
  EXPECT_EQ(Fat(after, 1, 2), 3);
  EXPECT_EQ(Fat(after, 1, 3), 5);
  EXPECT_EQ(Fat(after, 1, 5), 0xFFF);
  EXPECT_EQ(Fat(after, 10, 3), 5);
  EXPECT_EQ(v.Read("C"), Pattern(1500));
  EXPECT_EQ(v.Status(), 0u);
}

TEST(Fat12Files, EmptyFileHasNoClusterAndDeletingItChangesNoFat) {
  Volume v;
  ASSERT_TRUE(v.Write("EMPTY.TXT", {}));
  const std::vector<std::uint8_t> before = v.File();
  const tDIRENTRY entry = tDIRENTRY::FromBytes(LogicalSector(before, 19).data() + 32);
  EXPECT_EQ(entry.cluster, 0);
  EXPECT_EQ(entry.size, 0u);
  EXPECT_EQ(v.fat.FreeSpace(), 1457664u);
  // Starts at 99 so that the 0 found afterwards must have been set by the call.
  std::uint32_t size = 99;
  // Opening succeeds even though there is no cluster to return; the result only has to differ from
  // 0, which stands for failure.
  EXPECT_NE(v.fat.OpenFileRead("EMPTY.TXT", size), 0u);
  EXPECT_EQ(size, 0u);
  std::vector<std::uint8_t> sector(512);
  EXPECT_FALSE(v.fat.ReadFileSector(sector.data()));
  v.fat.CloseFile();
  // Writing into it writes nowhere, so the root it lies in stays whole.
  ASSERT_NE(v.fat.OpenFileWrite("E2", 0), 0u);
  EXPECT_FALSE(v.fat.WriteFileSector(sector.data()));
  v.fat.CloseFile();
  ASSERT_TRUE(v.fat.DeleteFile("EMPTY.TXT"));
  const std::vector<std::uint8_t> after = v.File();
  // Sectors 1 to 18 are the two FATs. An empty file's entry names cluster 0, so deleting must not
  // walk or free a chain from there.
  for (std::uint32_t s = 1; s <= 18; ++s) EXPECT_EQ(LogicalSector(after, s), LogicalSector(before, s)) << s;
  // The refused read and write above returned false without raising a bit: reaching the end of an
  // empty file is no error.
  EXPECT_EQ(v.Status(), 0u);
}

TEST(Fat12Files, RefusalsCarryTheirBits) {
  Volume v;
  ASSERT_NE(v.fat.MakeDirectory("DIR01"), 0u);
  ASSERT_TRUE(v.Write("A.DZE", Pattern(10)));
  v.Status();
  // The cases share one volume and run in order, so the status has to be collected after each or
  // its bits would show up in the next.
  struct Case {
    const char* what;
    std::function<bool(HL_FAT12&)> run;
    std::uint32_t status;
  };
  std::vector<std::uint8_t> sector(512);
  std::uint32_t size = 0;
  // Bit 31 is set in each expected word but one: deleting a missing file gives 0x00200000 alone. A
  // null buffer adds 0x800 to the bits for having no open file, so both conditions are reported at
  // once.
  const Case cases[] = {
      {"file named as a folder", [](HL_FAT12& f) { return f.OpenFileWrite("DIR01", 5) != 0; }, 0x80002000},
      {"folder named as a file", [](HL_FAT12& f) { return f.MakeDirectory("A.DZE") != 0; }, 0x80001000},
      {"missing file deleted", [](HL_FAT12& f) { return !f.DeleteFile("NONE.DZE"); }, 0x00200000},
      {"missing folder deleted", [](HL_FAT12& f) { return f.DeleteDirectory("NONE"); }, 0x80200000},
      {"name too long", [](HL_FAT12& f) { return f.OpenFileWrite("ABCDEFGHIJ.TXT", 1) != 0; }, 0x81000000},
      {"no name", [](HL_FAT12& f) { return f.MakeDirectory(nullptr) != 0; }, 0x81000000},
      {"read without a file", [&](HL_FAT12& f) { return f.ReadFileSector(sector.data()); }, 0x80100000},
      {"read without a buffer", [](HL_FAT12& f) { return f.ReadFileSector(nullptr); }, 0x80100800},
      {"write without a file", [&](HL_FAT12& f) { return f.WriteFileSector(sector.data()); }, 0x80040000},
      {"write without data", [](HL_FAT12& f) { return f.WriteFileSector(nullptr); }, 0x80040800},
      {"next listing never started", [](HL_FAT12& f) { tDIRENTRY e; return f.FindNextDirEntry(e); }, 0x80010000},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.run(v.fat)) << c.what;
    EXPECT_EQ(v.Status(), c.status) << c.what;
  }
  ASSERT_NE(v.fat.OpenFileRead("A.DZE", size), 0u);
  EXPECT_FALSE(v.fat.WriteFileSector(sector.data()));
  // Writing to a file opened for reading adds 0x4000 to the bits of a failed write. Reading from
  // one opened for writing, below, adds the same bit to 0x80100000.
  EXPECT_EQ(v.Status(), 0x80044000u);
  EXPECT_EQ(v.fat.OpenFileWrite("X", 1), 0u);  // one file at a time
  EXPECT_EQ(v.Status(), 0x80010000u);
  v.fat.CloseFile();
  ASSERT_NE(v.fat.OpenFileWrite("W", 600), 0u);
  EXPECT_FALSE(v.fat.ReadFileSector(sector.data()));
  EXPECT_EQ(v.Status(), 0x80104000u);
  v.fat.CloseFile();

  // Never opened a disk, so the calls must fail by status and not reach for an image.
  HL_FAT12 closed;
  EXPECT_EQ(closed.OpenFileRead("A", size), 0u);  // no current directory yet
  EXPECT_EQ(closed.GetAndResetStatus().status, 0x80010000u);
  EXPECT_FALSE(closed.DeleteDirectory("A"));
  EXPECT_EQ(closed.GetAndResetStatus().status, 0x80000000u);
  // OpenDisk returns the status word itself, unlike the calls that return a cluster, a sector or a
  // bool.
  EXPECT_EQ(closed.OpenDisk(W(v.tmp.path() / "none.vfd").c_str()), 0x80010000u);
}

TEST(Fat12Directories, NonEmptyFolderStaysAndTheCurrentDirectoryIsKept) {
  Volume v;
  ASSERT_NE(v.fat.MakeDirectory("DIR01"), 0u);
  ASSERT_NE(v.fat.OpenDirectory("DIR01"), 0u);
  ASSERT_TRUE(v.Write("B.DZE", Pattern(3)));
  ASSERT_EQ(v.fat.OpenDirectory(nullptr), 19u);
  v.Status();
  EXPECT_FALSE(v.fat.DeleteDirectory("DIR01"));
  // Masked: these three bits must be there, others may come with them.
  EXPECT_EQ(v.Status() & 0x80000300u, 0x80000300u);
  // Cluster 0 stands for the root: the refused deletion must not leave the caller inside DIR01.
  EXPECT_EQ(v.fat.CurrentDirCluster(), 0);
  EXPECT_EQ(v.List(), std::vector<std::string>{"DIR01      "});

  ASSERT_NE(v.fat.OpenDirectory("DIR01"), 0u);
  ASSERT_TRUE(v.fat.DeleteFile("B.DZE"));
  // The folder's own two dot entries remain, and they do not keep it from being deleted.
  EXPECT_EQ(v.List(), (std::vector<std::string>{".          ", "..         "}));
  ASSERT_EQ(v.fat.OpenDirectory(nullptr), 19u);
  const std::uint32_t free = v.fat.FreeSpace();
  EXPECT_TRUE(v.fat.DeleteDirectory("DIR01"));
  // The folder had a single cluster, which goes back to the free space.
  EXPECT_EQ(v.fat.FreeSpace(), free + 512);
  EXPECT_TRUE(v.List().empty());
  EXPECT_EQ(v.Status(), 0u);
}

TEST(Fat12Directories, EmptyFolderListsItsDotsThenABlankEntry) {
  Volume v;
  const std::uint32_t cluster = v.fat.MakeDirectory("SUB");
  ASSERT_EQ(cluster, 2u);
  // Cluster 2 is the first of the data area, which begins at sector 33.
  ASSERT_EQ(v.fat.OpenDirectory("SUB"), 33u);
  tDIRENTRY e;
  ASSERT_TRUE(v.fat.FindFirstDirEntry(e));
  EXPECT_EQ(Name(e), ".          ");
  EXPECT_EQ(e.attribute, 0x10);
  // The single dot names the folder's own cluster; the double dot below names 0, because the
  // parent is the root.
  EXPECT_EQ(e.cluster, 2);
  ASSERT_TRUE(v.fat.FindNextDirEntry(e));
  EXPECT_EQ(Name(e), "..         ");
  EXPECT_EQ(e.cluster, 0);
  ASSERT_TRUE(v.fat.FindNextDirEntry(e));
  EXPECT_EQ(Name(e), std::string(11, ' '));
  // Asking again after a blank entry gives another blank one and still true, so a caller has to
  // check the name and not wait for false.
  EXPECT_TRUE(v.fat.FindNextDirEntry(e));
  EXPECT_EQ(Name(e), std::string(11, ' '));
  EXPECT_TRUE(v.fat.CurrentDirEmpty());
  // "." and ".." are not folders one can open by name.
  EXPECT_EQ(v.fat.OpenDirectory(".."), 0u);
  EXPECT_EQ(v.fat.CurrentDirCluster(), 2);
}

TEST(Fat12Directories, RootHoldsTheLabelAndTwoHundredTwentyThreeEntries) {
  Volume v;
  // Slots 1 to 207 fill the first 13 root sectors; the folder lands in the last one.
  for (int i = 1; i <= 207; ++i) ASSERT_TRUE(v.Write(("F" + std::to_string(i)).c_str(), {})) << i;
  ASSERT_NE(v.fat.MakeDirectory("LAST"), 0u);
  // Slot 208 is 13 * 16, so the folder is the first entry of sector 19 + 13 = 32.
  EXPECT_EQ(tDIRENTRY::FromBytes(LogicalSector(v.File(), 32).data()).attribute, 0x10);
  // Slots 209 to 223 complete the 224 that the root can hold, counting the label.
  for (int i = 209; i <= 223; ++i) ASSERT_TRUE(v.Write(("F" + std::to_string(i)).c_str(), {})) << i;
  EXPECT_EQ(v.Status(), 0u);
  EXPECT_FALSE(v.Write("F224", {}));
  // The root cannot grow, and a file and a folder are refused with the same bits.
  EXPECT_EQ(v.Status(), 0x80080000u);
  EXPECT_EQ(v.fat.MakeDirectory("D2"), 0u);
  EXPECT_EQ(v.Status(), 0x80080000u);
  EXPECT_EQ(v.List().size(), 223u);
  // The name search has to reach the last root sector to find this one.
  EXPECT_NE(v.fat.OpenDirectory("LAST"), 0u);

  if (!DiskToolsAvailable()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  const fs::path plain = v.tmp.path() / "plain.img";
  WritePlainImage(v.path, plain);
  const ToolRun check = CheckPlainImage(plain);
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(Fat12Directories, FullSubdirectoryGrowsByOneZeroedCluster) {
  Volume v;
  ASSERT_EQ(v.fat.MakeDirectory("SUB"), 2u);
  ASSERT_TRUE(v.Write("SPACER", Pattern(512)));  // cluster 3
  // Old bytes in cluster 4 must not show up as entries once it joins the folder.
  ASSERT_TRUE(v.Write("OLD", std::vector<std::uint8_t>(512, 'Q')));
  ASSERT_TRUE(v.fat.DeleteFile("OLD"));
  ASSERT_NE(v.fat.OpenDirectory("SUB"), 0u);
  // A sector has 16 slots. The two dot entries and these 14 files fill the folder's first cluster
  // exactly, so its chain must still end at 2.
  for (int i = 1; i <= 14; ++i) ASSERT_TRUE(v.Write(("E" + std::to_string(i)).c_str(), {}));
  EXPECT_EQ(Fat(v.File(), 1, 2), 0xFFF);
  ASSERT_TRUE(v.Write("E15", {}));
  const std::vector<std::uint8_t> file = v.File();
  // Cluster 3 belongs to SPACER, so the folder goes on in 4 and its chain is not contiguous. Code
  // that simply took the next sector would read SPACER's bytes as entries.
  EXPECT_EQ(Fat(file, 1, 2), 4);
  EXPECT_EQ(Fat(file, 1, 4), 0xFFF);
  EXPECT_EQ(Fat(file, 10, 2), 4);
  const std::vector<std::uint8_t> grown = LogicalSector(file, 4 + 31);
  EXPECT_EQ(std::string(grown.begin(), grown.begin() + 11), "E15        ");
  // The other 15 slots must be zero; the old Q bytes would otherwise be listed as names.
  EXPECT_TRUE(std::all_of(grown.begin() + 32, grown.end(), [](std::uint8_t b) { return b == 0; }));
  // The two dot entries and 15 files, read across both clusters.
  EXPECT_EQ(v.List().size(), 17u);
  EXPECT_EQ(v.Status(), 0u);
}

TEST(Fat12Names, EightDotThreeBothWays) {
  struct Case {
    const char* name;
    const char* field;
    const char* back;
  };
  const Case cases[] = {
      {"readme.txt", "readme  txt", "readme.txt"},
      {"DES01_01.DZE", "DES01_01DZE", "DES01_01.DZE"},
      {"NOEXT", "NOEXT      ", "NOEXT"},
      {"A-1_~.T$", "A-1_~   T$ ", "A-1_~.T$"},
  };
  for (const Case& c : cases) {
    std::uint8_t field[11];
    // The field has exactly eleven bytes and no closing zero, hence the explicit length in the
    // comparison.
    ASSERT_TRUE(HL_FAT12::Parse83Name(field, c.name));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 11), c.field) << c.name;
    // Eight characters, a dot, three more and the closing zero are the longest result.
    char text[13];
    ASSERT_TRUE(HL_FAT12::Parse83NameInv(text, field));
    EXPECT_STREQ(text, c.back) << c.name;
  }
  std::uint8_t field[11];
  EXPECT_FALSE(HL_FAT12::Parse83Name(field, nullptr));
  EXPECT_FALSE(HL_FAT12::DirEntryCmpName(field, nullptr));
  // Nothing is cut to fit: a name that is not an 8.3 name has no field.
  for (const char* name : {"ABCDEFGHIJ.TXT", "ABCDEFGHI", ".TXT", ".DZE", "A.B.C", "A.DZEX", "A.", "A B.DZE",
                           "A+B.DZE", "A/B", "A\tB", "\xE5X.DZE", "A.D Z", "A.D*"}) {
    // Filled with x first, to show that a refused name leaves the field blank and not half
    // written. One refused name starts with 0xE5, the byte that marks a deleted slot.
    std::memset(field, 'x', 11);
    EXPECT_FALSE(HL_FAT12::Parse83Name(field, name)) << name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 11), std::string(11, ' ')) << name;
  }

  Volume v;
  ASSERT_TRUE(v.Write("readme.txt", Pattern(5)));
  EXPECT_EQ(v.List(), std::vector<std::string>{"readme  txt"});
  EXPECT_EQ(v.Read("README.TXT"), std::vector<std::uint8_t>{});  // no case folding
  EXPECT_EQ(v.Read("readme.txt"), Pattern(5));
}

TEST(Fat12Names, NamesThatAreNot83AreRefusedAndWriteNothing) {
  Volume v;
  ASSERT_TRUE(v.Write("A.DZE", Pattern(700)));
  ASSERT_NE(v.fat.MakeDirectory("SUB"), 0u);
  ASSERT_EQ(v.Status(), 0u);
  // The whole image is kept, so that any byte changed by the refused calls shows up at the end.
  const std::vector<std::uint8_t> before = v.File();
  // A.DZEX and A.DZEY would both be cut to A.DZE, so cutting would let two different names hit the
  // same file. Six calls take each name and must refuse it with the same status.
  for (const char* name : {"A.DZEX", "A.DZEY", "A.B.C", ".DZE", "ABCDEFGHI.DZE", "A B"}) {
    EXPECT_EQ(v.fat.OpenFileWrite(name, 10), 0u) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
    EXPECT_EQ(v.fat.MakeDirectory(name), 0u) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
    // Cut to 8.3 these would name A.DZE and SUB: neither may go.
    EXPECT_FALSE(v.fat.DeleteFile(name)) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
    EXPECT_FALSE(v.fat.DeleteDirectory(name)) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
    std::uint32_t size = 0;
    EXPECT_EQ(v.fat.OpenFileRead(name, size), 0u) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
    EXPECT_EQ(v.fat.OpenDirectory(name), 0u) << name;
    EXPECT_EQ(v.Status(), 0x81000000u) << name;
  }
  EXPECT_EQ(v.File(), before);
  EXPECT_EQ(v.Read("A.DZE"), Pattern(700));
}

TEST(Fat12Directories, ListingEndsAtTheEndOfDirectoryMark) {
  Volume v;
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(v.Write(name, Pattern(3)));
  ASSERT_EQ(v.List(), (std::vector<std::string>{"A          ", "B          ", "C          "}));
  // A foreign image ends its root at B's slot (slot 0 holds the label); C behind the mark
  // is no entry.
  v.Patch(19, 2 * 32, {0x00});
  // C's entry is still in the sector, but the zero byte before it ends the walk.
  EXPECT_EQ(v.List(), std::vector<std::string>{"A          "});
  // A deleted slot does not end it.
  v.Patch(19, 2 * 32, {0xE5});
  // The same byte now marks a deleted slot: the walk passes over it and reaches C again.
  EXPECT_EQ(v.List(), (std::vector<std::string>{"A          ", "C          "}));
  EXPECT_EQ(v.Status(), 0u);
}

TEST(Fat12Damage, ClustersAndSizesFromTheImageAreChecked) {
  Volume v;
  ASSERT_TRUE(v.Write("A", Pattern(1500)));  // clusters 2, 3, 4
  ASSERT_NE(v.fat.MakeDirectory("SUB"), 0u);  // cluster 5
  v.Status();
  // Slot 0 is the label, so A's entry starts at byte 32 of the root sector and SUB's at 64.
  const std::uint32_t fileEntry = 32, folderEntry = 64;
  // An entry keeps its first cluster at byte 26 and its size at byte 28, low byte first. The
  // volume is reopened by both patches, so the next call sees the new values.
  auto setEntry = [&](std::uint32_t entry, std::uint16_t cluster, std::uint32_t size) {
    v.Patch(19, entry + 26, {static_cast<std::uint8_t>(cluster), static_cast<std::uint8_t>(cluster >> 8)});
    v.Patch(19, entry + 28,
          {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size >> 16),
           static_cast<std::uint8_t>(size >> 24)});
  };
  std::uint32_t size = 0;
  struct Case {
    const char* what;
    std::uint16_t cluster;
    std::uint32_t size;
  };
  // The limits are met by one: clusters run from 2 to 2848, the data area has 1457664 bytes, and
  // three clusters hold 1536. A chain starting at 4 has one cluster, too few for 1000 bytes.
  for (const Case& c : {Case{"cluster below the data area", 1, 100}, Case{"cluster past the last", 2849, 100},
                        Case{"size past the volume", 2, 1457665}, Case{"size past the chain", 2, 1537},
                        Case{"chain into the end of the volume", 4, 1000}}) {
    setEntry(fileEntry, c.cluster, c.size);
    // The refusal comes at opening, so a caller never gets part of a file whose entry cannot be
    // true.
    EXPECT_EQ(v.fat.OpenFileRead("A", size), 0u) << c.what;
    EXPECT_EQ(v.Status(), 0x80100000u) << c.what;
  }
  // 1536 bytes fill the three clusters exactly and must be accepted, the counterpart to 1537
  // above.
  setEntry(fileEntry, 2, 1536);
  EXPECT_EQ(v.Read("A").size(), 1536u) << std::hex << v.Status();

  // A chain that loops back on itself: reads stop at the size, deleting stops anyway.
  v.Patch(1, 6, {0x02, 0xF0});  // entry 4 (low 12 bits of bytes 6-7) -> 2, entry 5 kept
  ASSERT_EQ(v.fat.FindNextFileCluster(4), 2u);
  EXPECT_EQ(v.Read("A").size(), 1536u);
  // The size does not limit a deletion, which follows the chain 2, 3, 4 and back to 2, so it has
  // to end by some other rule.
  EXPECT_TRUE(v.fat.DeleteFile("A"));

  // A folder entry naming no cluster, or one outside the volume, cannot be entered.
  for (std::uint16_t cluster : {std::uint16_t{0}, std::uint16_t{3000}}) {
    v.Patch(19, folderEntry + 26, {static_cast<std::uint8_t>(cluster), static_cast<std::uint8_t>(cluster >> 8)});
    EXPECT_EQ(v.fat.OpenDirectory("SUB"), 0u);
    // The same bits as for a file with a bad cluster. Accepting 0 would be worse than failing,
    // since that number stands for the root.
    EXPECT_EQ(v.Status(), 0x80100000u);
  }
}

TEST(Fat12Damage, LoopingFolderChainEndsItsWalks) {
  Volume v;
  ASSERT_EQ(v.fat.MakeDirectory("SUB"), 2u);
  // A full first sector, so that the listing goes on along the chain.
  ASSERT_NE(v.fat.OpenDirectory("SUB"), 0u);
  // With the two dot entries these 14 files fill all 16 slots, so no blank name ends the listing
  // before the loop.
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(v.Write(std::to_string(i).c_str(), {}));
  // Entry 2 -> 2: the folder's chain loops on itself.
  v.Patch(1, 3, {0x02, 0x00});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_NE(v.fat.OpenDirectory("SUB"), 0u);
  std::size_t listed = 0;
  tDIRENTRY e;
  bool more = v.fat.FindFirstDirEntry(e);
  for (; more && Name(e) != std::string(11, ' '); more = v.fat.FindNextDirEntry(e)) ++listed;
  // The walk ended with false and not at a blank name, which is how a caller tells a broken chain
  // from the end of a directory.
  EXPECT_FALSE(more);
  EXPECT_EQ(v.Status() & 0x80100000u, 0x80100000u);
  // Creating an entry walks the same chain for the name and a slot, so it must give up too.
  EXPECT_FALSE(v.Write("NEW", {}));
  // A folder whose chain is broken is reported as not empty.
  EXPECT_FALSE(v.fat.CurrentDirEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Fat12Format, FormatDiskEmptiesAnOpenVolume) {
  Volume v;
  ASSERT_TRUE(v.Write("A.DZE", Pattern(5000)));
  ASSERT_NE(v.fat.MakeDirectory("SUB"), 0u);
  EXPECT_EQ(v.fat.FormatDisk(), 0x80020000u);  // this path left the disk without the open bit
  v.fat.GetAndResetStatus();
  v.fat.CloseDisk();
  // Opened from an existing image, the volume has the open bit 0x1, which FormatDisk asks for.
  // After the format the word is 0x3, the open bit and the formatted bit 0x2 together.
  EXPECT_EQ(v.fat.OpenDisk(W(v.path).c_str()), 0x00000001u);
  EXPECT_EQ(v.fat.FormatDisk(), 0x00000003u);
  ASSERT_EQ(v.fat.OpenDirectory(nullptr), 19u);
  EXPECT_TRUE(v.List().empty());
  EXPECT_EQ(v.fat.FreeSpace(), 1457664u);
  // Formatting rewrites sectors in place, so the file keeps the size of a full track image.
  EXPECT_EQ(v.File().size(), 1999040u);
  // The root is walked sector by sector up to its last.
  for (std::uint32_t s = 20; s <= 32; ++s) EXPECT_EQ(v.fat.FindNextDirCluster(), s);
  EXPECT_EQ(v.fat.FindNextDirCluster(), 0u);
  // Closing takes away the open bit only; the formatted bit stays until the status is collected.
  EXPECT_EQ(v.fat.CloseDisk(), 0x00000002u);
  v.fat.GetAndResetStatus();
  // An error still uncollected keeps a new format from starting.
  EXPECT_EQ(v.fat.OpenDisk(W(v.tmp.path() / "none.vfd").c_str()), 0x80010000u);
  // The word returned is the old error, and no file is created. Callers have to collect the status
  // of a failed open before they format.
  EXPECT_EQ(v.fat.FormatNewDisk(W(v.tmp.path() / "other.vfd").c_str()), 0x80010000u);
  EXPECT_FALSE(fs::exists(v.tmp.path() / "other.vfd"));
}

TEST(Fat12Layout, TheBootSectorMustDeclareThisLayout) {
  std::array<std::uint8_t, 512> boot = HL_FAT12::byBPB;
  // An empty text means that the layout fits.
  EXPECT_EQ(HL_FAT12::LayoutMismatch(boot.data()), "");
  // A 16-bit total of 0 defers to the 32-bit one.
  boot[0x13] = boot[0x14] = 0;
  // The two bytes give 0x0B40, which is 2880.
  boot[0x20] = 0x40;
  boot[0x21] = 0x0B;
  EXPECT_EQ(HL_FAT12::LayoutMismatch(boot.data()), "");
  boot[0x0D] = 2;
  boot[0x10] = 1;
  boot[0x15] = 0xF8;
  // Clearing the low byte leaves 0x0B00, hence the 2816 in the text; the 16-bit total is still 0.
  boot[0x20] = 0;
  // The check does not stop at the first difference: all four are named, joined by semicolons.
  EXPECT_EQ(HL_FAT12::LayoutMismatch(boot.data()),
            "sectors a cluster 2, not 1; FAT copies 1, not 2; total sectors 2816, not 2880; media byte 0xF8, not 0xF0");
  // Only the layout counts: the rest of the boot sector is another program's to write.
  boot = HL_FAT12::byBPB;
  boot[0x03] = 'm';
  // The sectors per track are changed from 18 to 9, and this does not count as a mismatch.
  boot[0x18] = 9;
  boot[0x1FE] = 0;
  EXPECT_EQ(HL_FAT12::LayoutMismatch(boot.data()), "");

  // An image of another layout does not open, as if it were no image; ours again does.
  Volume v;
  v.fat.CloseDisk();
  v.fat.GetAndResetStatus();
  // Halves the number of root entries from 224 to 112, which would move the start of the data area
  // and make every cluster number point to the wrong sector.
  PatchFile(v.path, 0, 0x11, {112});
  EXPECT_EQ(v.fat.OpenDisk(W(v.path).c_str()), 0x80010000u);
  EXPECT_FALSE(v.fat.IsDiskOpen());
  v.fat.GetAndResetStatus();
  // Putting this one byte back is enough to open the image, so the refused open left it usable.
  PatchFile(v.path, 0, 0x11, {224});
  EXPECT_EQ(v.fat.OpenDisk(W(v.path).c_str()), 0x00000001u);
}

}  // namespace fat12_volume_test
