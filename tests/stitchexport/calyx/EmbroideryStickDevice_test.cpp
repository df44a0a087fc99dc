/*
 * Runs the stick device on temporary folders that FakeRemovableMedia presents as mounted sticks,
 * mostly comparing folder contents before and after a call. A stick holds 13 images, VFD.bin and
 * VFD00.bin to VFD11.bin. Unpacking turns them into folders below USBExtracted and packing goes
 * the other way, with the numbered folders counted one higher than their images. Calls that take
 * null for the stick, and WriteDisk, need a stick to have been found first. Results are plain
 * integers with 0 for success, and many refusals are paired with a check that the old images are
 * unchanged.
 */
#include "stitchexport/calyx/EmbroideryStickDevice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/CalyxTestSupport.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/VFDDir.h"
#include "stitchexport/calyx/fat12/DiskToolsSupport.h"
#include "stitchexport/calyx/fat12/VFDImage.h"

namespace embroidery_stick_device_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;
namespace fs = std::filesystem;
using Device = CEmbroideryStickDevice;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }
fs::path P(const std::wstring& w) { return fs::path(Utf16ToUtf8(w)); }

std::string ImageName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "VFD%02d.bin", n);
  return name;
}

std::string Text(const fs::path& p) {
  const std::vector<std::uint8_t> bytes = ReadBytes(p);
  return std::string(bytes.begin(), bytes.end());
}

// Every file below a folder with its content, by path relative to it.
std::map<std::string, std::string> Contents(const fs::path& root) {
  // A folder is entered as "<dir>", so one that appears or vanishes makes two maps differ even
  // when it is empty.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    out[relative] = entry.is_directory() ? std::string("<dir>") : Text(entry.path());
  }
  return out;
}

// The device is given pointers to these two functions, and they capture this, so the object must
// outlive its device and stay where it is.
struct Progress {
  int announced = 0;
  int stepped = 0;
  Device::ProgressFunction step = [this](int n) { stepped += n; };
  Device::ProgressFunction add = [this](int n) { announced += n; };
};

// A temp folder mounted as a stick, formatted by the device.
struct Stick {
  // Members are initialised in this order, and mount is built from tmp.path(), so tmp must come
  // first. On destruction media goes before the folder it refers to.
  TempFolder tmp;
  fs::path mount = tmp.path() / "STICK";
  FakeRemovableMedia media;
  Stick() {
    fs::create_directories(mount);
    media.AddStick(mount);
  }
  std::wstring Path() const { return W(mount); }
};

}  // namespace

TEST(StickDeviceRecognition, CheckForVFDFilesNeedsTheRootImage) {
  TempFolder tmp;
  // The numbers are the results expected with the second argument false and true. VFD.bin alone
  // gives 4 for both, one numbered image more turns the first into 0, and the full 13 names give 0
  // for both.
  struct Case {
    std::vector<std::string> files;
    int some, all;
  };
  std::vector<std::string> everything{"VFD.bin"};
  for (int n = 0; n < 12; ++n) everything.push_back(ImageName(n));
  const Case cases[] = {
      {{"VFD.bin"}, 4, 4}, {{"VFD.bin", "VFD07.bin"}, 0, 4}, {{"VFD07.bin"}, 4, 4}, {everything, 0, 0}, {{}, 4, 4}};
  int i = 0;
  for (const Case& c : cases) {
    const fs::path folder = tmp.path() / std::to_string(i++);
    fs::create_directories(folder);
    // One character is enough content, because the check goes by the names of the files.
    for (const std::string& f : c.files) tmp.Write(fs::relative(folder / f, tmp.path()), "x");
    EXPECT_EQ(Device::CheckForVFDFiles(W(folder), false), c.some) << i;
    EXPECT_EQ(Device::CheckForVFDFiles(W(folder), true), c.all) << i;
  }
}

TEST(StickDeviceRecognition, SticksComeOnlyFromTheRemovableMounts) {
  TempFolder tmp;
  FakeRemovableMedia media;
  Device device(nullptr, nullptr);
  EXPECT_EQ(device.FindEmbroideryStick(false), 8);
  std::vector<std::wstring> mounts;
  EXPECT_EQ(device.GetUSBDeviceDriversLetter(mounts), 8);

  const fs::path plain = tmp.path() / "plain", first = tmp.path() / "first", second = tmp.path() / "second";
  const fs::path floppy = tmp.path() / "floppy";
  for (const fs::path& f : {plain, first, second, floppy}) fs::create_directories(f);
  for (const fs::path& f : {first, second, floppy}) {
    tmp.Write(fs::relative(f / "VFD.bin", tmp.path()), "x");
    tmp.Write(fs::relative(f / "VFD00.bin", tmp.path()), "x");
  }
  media.AddFloppy(floppy);
  media.AddStick(plain);
  // The floppy folder carries the same two images as a stick, so only its kind of mount keeps it
  // from being found; the plain stick has no images.
  EXPECT_EQ(device.FindEmbroideryStick(false), 8);
  EXPECT_EQ(device.GetUSBDeviceDriversLetter(mounts), 0);
  EXPECT_EQ(mounts, std::vector<std::wstring>{W(plain)});
  media.AddStick(first);
  EXPECT_EQ(device.FindEmbroideryStick(false), 0);
  EXPECT_EQ(device.GetStickPath(), W(first));
  // Two of the 13 images are enough for the loose search but not for the complete one, and the
  // failed search also clears the path found just before.
  EXPECT_EQ(device.FindEmbroideryStick(true), 8);
  EXPECT_TRUE(device.GetStickPath().empty());
  media.AddStick(second);
  // Two mounts qualify now. The device picks neither of them, answers 5 and leaves the path empty.
  EXPECT_EQ(device.FindEmbroideryStick(false), 5);
  EXPECT_TRUE(device.GetStickPath().empty());
}

TEST(StickDeviceSelection, ClearedEntriesMakeTheKnownFile) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "DISK_SEL.uze";
  Device::Selection info;
  info[4].name = L"changed";
  Device::ClearDiskSelectionInfo(info);
  EXPECT_TRUE(info[4].name.empty());
  EXPECT_EQ(info[4].state, 255);
  ASSERT_EQ(Device::WriteDiskSelectionFile(W(file), info), 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  // The names start after 73 + 2 + 12 + 13 = 100 bytes. Twelve disks with 16 copies of 24 bytes
  // add 4608, and two closing bytes make 4710.
  ASSERT_EQ(bytes.size(), 4710u);
  std::vector<std::uint8_t> expected(Device::m_szEmbroideryFileID, Device::m_szEmbroideryFileID + 73);
  expected.push_back(1);
  expected.push_back(12);
  expected.insert(expected.end(), 12, 0xFF);
  expected.insert(expected.end(), 13, 0x00);
  expected.insert(expected.end(), 4608, 0x00);
  expected.push_back(7);
  expected.push_back(0xD3);
  EXPECT_EQ(bytes, expected);
}

TEST(StickDeviceSelection, NamesRoundTripAsUtf8) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "DISK_SEL.uze";
  Device::Selection info;
  const std::wstring thirty = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  info[0] = {thirty, 1};
  info[1] = {L"Disque \u00E9t\u00E9", 2};
  info[2] = {std::wstring(23, L'x') + L"\u00E9", 1};  // the accent would straddle byte 24
  info[3] = {L"\u2603 snow", 255};
  ASSERT_EQ(Device::WriteDiskSelectionFile(W(file), info), 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  // These are the 16 copies of disk 0's name. The field holds 24 bytes, so the last six of its 30
  // characters are lost in each copy.
  for (int slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(std::string(bytes.begin() + 100 + 24 * slot, bytes.begin() + 124 + 24 * slot),
              Utf16ToUtf8(thirty.substr(0, 24)));
  }
  EXPECT_EQ(bytes[75], 1);
  EXPECT_EQ(bytes[76], 2);
  // In UTF-8 the accent would take bytes 23 and 24 of the name and only the first of them fits, so
  // the whole character is dropped and a zero stands in its place.
  EXPECT_EQ(bytes[100 + 2 * 384 + 23], 0);

  // Reading and writing again changes nothing: accents do not grow.
  for (int round = 0; round < 3; ++round) {
    // A fresh object in each round means the values can come only from the file, which the end of
    // the round writes again from them.
    Device::Selection back;
    ASSERT_EQ(Device::ReadDiskSelectionFile(W(file), back), 0);
    EXPECT_EQ(back[0].name, thirty.substr(0, 24));
    EXPECT_EQ(back[1].name, L"Disque \u00E9t\u00E9");
    EXPECT_EQ(back[2].name, std::wstring(23, L'x'));
    EXPECT_EQ(back[3].name, L"\u2603 snow");
    EXPECT_EQ(back[3].state, -1);  // a signed byte
    EXPECT_EQ(back[1].state, 2);
    ASSERT_EQ(Device::WriteDiskSelectionFile(W(file), back), 0);
  }
  // A byte that is no UTF-8 is kept as the character of its value.
  std::vector<std::uint8_t> raw = ReadBytes(file);
  // 0xE9 opens a sequence of three bytes in UTF-8, but 'A' cannot continue it. Only the first of
  // the 16 copies is altered, and that is the one the reader takes; the 'C' after it is left from
  // the name written before.
  raw[100] = 0xE9;
  raw[101] = 'A';
  {
    // The inner block closes the stream, which puts the bytes on disk before the file is read.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  }
  Device::Selection back;
  ASSERT_EQ(Device::ReadDiskSelectionFile(W(file), back), 0);
  EXPECT_EQ(back[0].name.substr(0, 3), L"\u00E9AC");
}

TEST(StickDeviceSelection, ForeignOrShortFilesAreRefused) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "DISK_SEL.uze";
  Device::Selection info;
  info[0] = {L"kept?", 1};
  ASSERT_EQ(Device::WriteDiskSelectionFile(W(file), info), 0);
  std::vector<std::uint8_t> bytes = ReadBytes(file);
  // Byte 40 lies within the 73 identification bytes. Flipping the same bit again further down
  // restores it, so the second refusal is due to the length alone.
  bytes[40] ^= 0x01;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Device::Selection back;
  back[0] = {L"old", 1};
  EXPECT_EQ(Device::ReadDiskSelectionFile(W(file), back), 15);
  // A refused file does not leave the caller's old entries standing; they come back in the cleared
  // state.
  for (const auto& disk : back) {
    EXPECT_TRUE(disk.name.empty());
    EXPECT_EQ(disk.state, 255);
  }
  bytes[40] ^= 0x01;
  // 90 bytes hold the identification and the 12 state bytes at 75 to 86, but end before the names
  // at 100.
  bytes.resize(90);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(Device::ReadDiskSelectionFile(W(file), back), 7);
  EXPECT_EQ(Device::ReadDiskSelectionFile(W(tmp.path() / "none"), back), 7);
  EXPECT_EQ(Device::WriteDiskSelectionFile(W(tmp.path() / "no" / "folder"), info), 7);
}

TEST(StickDeviceTransfer, FormatUnpackChangePackAndReadBack) {
  Stick stick;
  Progress progress;
  fs::path localFolder;
  {
    Device device(&progress.step, &progress.add);
    localFolder = P(device.GetLocalFolder());
    ASSERT_TRUE(fs::is_directory(localFolder));
    ASSERT_EQ(device.FormatUSBStick(stick.Path(), false), 0);
    // The stick already carries the images, and with the second argument false they are not
    // formatted over.
    EXPECT_EQ(device.FormatUSBStick(stick.Path(), false), 13);
    ASSERT_EQ(Device::CheckForVFDFiles(stick.Path(), true), 0);
    EXPECT_EQ(fs::file_size(stick.mount / "VFD.bin"), 1999040u);
    EXPECT_EQ(progress.announced, 180 + 1);  // the root image lists its selection file
    // Twelve numbered images take 15 steps each and the root image one, 181 in all. The refused
    // second call has added nothing to either counter.
    EXPECT_EQ(progress.stepped, 12 * 15 + 1);

    // The search stores the stick's path, and the null arguments below stand for that path.
    ASSERT_EQ(device.FindEmbroideryStick(true), 0);
    ASSERT_EQ(device.ReadFromUSBToLocalFolder(nullptr), 0);
    const fs::path extracted = localFolder / "USBExtracted";
    ASSERT_TRUE(fs::is_regular_file(extracted / "VFD.bin" / "DISK_SEL.UZE"));
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(fs::is_directory(extracted / ImageName(i))) << i;
    Device::Selection info;
    ASSERT_EQ(Device::ReadDiskSelectionFile(W(extracted / "VFD.bin" / "DISK_SEL.UZE"), info), 0);
    EXPECT_EQ(info[0].state, -1);

    // Change what the machine would see: a floppy in the first and last image.
    std::ofstream(extracted / "VFD01.bin" / "MENU_SEL.PZE") << "menus";
    fs::create_directories(extracted / "VFD01.bin" / "MENU_01");
    // 3000 bytes need six sectors of 512 bytes, so reading this file back has to follow a chain of
    // clusters.
    std::ofstream(extracted / "VFD01.bin" / "MENU_01" / "DES01_01.DZE") << std::string(3000, 'd');
    std::ofstream(extracted / "VFD12.bin" / "MENU_SEL.PZE") << "last";
    std::ofstream(extracted / "VFD.bin" / "D_MEM01.YZE") << "memory";
    ASSERT_EQ(device.WriteToUSBFromLocalFolder(nullptr), 0);
  }
  EXPECT_FALSE(fs::exists(localFolder));  // the device cleans up after itself

  // Nothing but the images is left on the stick, and the first image holds the floppy.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(stick.mount)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), 13u);
  CVFDDir first;
  ASSERT_TRUE(first.Dir(W(stick.mount / "VFD00.bin")));
  // Paths in the listing begin with a backslash, and a folder has an entry of its own that also
  // ends in one.
  EXPECT_EQ(first.m_List, (std::vector<std::wstring>{L"\\MENU_01\\DES01_01.DZE", L"\\MENU_SEL.PZE", L"\\MENU_01\\"}));

  Device reader(nullptr, nullptr);
  // This device has not searched for a stick, so the path is passed in. It unpacks into a local
  // folder of its own, so the contents below can come only from the images.
  ASSERT_EQ(reader.ReadFromUSBToLocalFolder(stick.Path().c_str()), 0);
  const fs::path extracted = P(reader.GetLocalFolder()) / "USBExtracted";
  const auto contents = Contents(extracted);
  EXPECT_EQ(contents.at("VFD01.bin/MENU_SEL.PZE"), "menus");
  EXPECT_EQ(contents.at("VFD01.bin/MENU_01/DES01_01.DZE"), std::string(3000, 'd'));
  EXPECT_EQ(contents.at("VFD12.bin/MENU_SEL.PZE"), "last");
  EXPECT_EQ(contents.at("VFD.bin/D_MEM01.YZE"), "memory");
  EXPECT_EQ(contents.count("VFD02.bin/MENU_SEL.PZE"), 0u);

  // The skip leaves the test at this point; the checks above need no outside tools and have
  // already run.
  if (!DiskToolsAvailable()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  for (const std::string& image : {std::string("VFD.bin"), ImageName(0), ImageName(11)}) {
    const fs::path plain = stick.tmp.path() / (image + ".img");
    WritePlainImage(stick.mount / image, plain);
    const ToolRun check = CheckPlainImage(plain);
    EXPECT_EQ(check.exitCode, 0) << image << "\n" << check.output;
    const ToolRun list = ListPlainImage(plain);
    EXPECT_EQ(list.exitCode, 0) << image << "\n" << list.output;
  }
  // Reads the plain copy that the loop has just written for ImageName(0).
  const ToolRun list = ListPlainImage(stick.tmp.path() / "VFD00.bin.img");
  EXPECT_NE(list.output.find("DES01_01 DZE"), std::string::npos) << list.output;
}

TEST(StickDeviceTransfer, FormatRefusals) {
  TempFolder tmp;
  const fs::path mount = tmp.path() / "S";
  fs::create_directories(mount);
  Device device(nullptr, nullptr);
  {
    // The inner block ends the state without any stick before the other mounts are registered.
    FakeRemovableMedia none;
    EXPECT_EQ(device.FormatUSBStick(L"", false), 2);
    EXPECT_EQ(device.FormatUSBStick(W(mount), false), 8);
  }
  FakeRemovableMedia media;
  media.AddStick(mount, 14680063);
  EXPECT_EQ(device.FormatUSBStick(W(tmp.path()), false), 2);
  // One byte below 14 * 1024 * 1024 = 14680064 is refused with 16 and nothing is written; exactly
  // that number is accepted further down.
  EXPECT_EQ(device.FormatUSBStick(W(mount), false), 16);
  EXPECT_TRUE(fs::is_empty(mount));
  media.SetFreeBytes(mount, 14680064);
  EXPECT_EQ(device.FormatUSBStick(W(mount), false), 0);
  // With true the images made by the call before may be replaced, where false would give 13.
  EXPECT_EQ(device.FormatUSBStick(W(mount), true), 0);
  EXPECT_EQ(Device::DeleteAllVFDFiles(W(mount)), 0);
  EXPECT_TRUE(fs::is_empty(mount));
  // Having nothing to delete counts as success.
  EXPECT_EQ(Device::DeleteAllVFDFiles(W(mount)), 0);
}

TEST(StickDeviceTransfer, ImagesMapToFoldersOneHigher) {
  TempFolder tmp;
  Device device(nullptr, nullptr);
  const fs::path folders = tmp.path() / "folders", images = tmp.path() / "images", back = tmp.path() / "back";
  fs::create_directories(folders / "VFD.bin");
  std::ofstream(folders / "VFD.bin" / "DISK_SEL.uze") << "sel";
  fs::create_directories(folders / "VFD01.bin");
  std::ofstream(folders / "VFD01.bin" / "A.DZE") << "first";
  fs::create_directories(folders / "VFD12.bin");
  std::ofstream(folders / "VFD12.bin" / "B.DZE") << "last";
  // Packing creates the images folder itself and writes an image just for the folders that exist,
  // here VFD.bin, VFD00.bin and VFD11.bin.
  ASSERT_EQ(device.WriteAllFilesToVFDs(W(folders), W(images)), 0);
  EXPECT_TRUE(fs::exists(images / "VFD00.bin"));
  EXPECT_TRUE(fs::exists(images / "VFD11.bin"));
  EXPECT_FALSE(fs::exists(images / "VFD01.bin"));
  EXPECT_FALSE(fs::exists(images / "VFD12.bin"));
  ASSERT_EQ(device.ReadAllFilesFromVFDs(W(images), W(back)), 0);
  fs::rename(folders / "VFD.bin" / "DISK_SEL.uze", folders / "VFD.bin" / "DISK_SEL.UZE");  // names come back upper case
  EXPECT_EQ(Contents(back), Contents(folders));

  // A source folder that does not exist gives 11, and so does packing without a VFD.bin folder
  // below; unpacking without the VFD.bin image gives 4.
  EXPECT_EQ(device.ReadAllFilesFromVFDs(W(tmp.path() / "none"), W(back)), 11);
  fs::remove(images / "VFD.bin");
  EXPECT_EQ(device.ReadAllFilesFromVFDs(W(images), W(back)), 4);
  fs::remove_all(folders / "VFD.bin");
  EXPECT_EQ(device.WriteAllFilesToVFDs(W(folders), W(images)), 11);
}

TEST(StickDeviceTransfer, OverFullFolderReportsItsImageAndReplacesNone) {
  TempFolder tmp;
  Device device(nullptr, nullptr);
  const fs::path folders = tmp.path() / "folders", images = tmp.path() / "images";
  fs::create_directories(folders / "VFD.bin");
  std::ofstream(folders / "VFD.bin" / "DISK_SEL.uze") << "old";
  fs::create_directories(folders / "VFD04.bin");
  std::ofstream(folders / "VFD04.bin" / "OLD.DZE") << "old";
  ASSERT_EQ(device.WriteAllFilesToVFDs(W(folders), W(images)), 0);
  const auto before = Contents(images);
  // These are VFD.bin and VFD03.bin, the image that belongs to folder VFD04.bin.
  ASSERT_EQ(before.size(), 2u);

  // Three files of 600,000 bytes: the last packed no longer fits the 1,457,664 bytes.
  std::ofstream(folders / "VFD.bin" / "DISK_SEL.uze") << "new";
  for (int i = 0; i < 3; ++i) {
    std::string content(600000, '\0');
    for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>(k * 13 + i);
    std::ofstream(folders / "VFD04.bin" / ("F" + std::to_string(i) + ".DZE"), std::ios::binary) << content;
  }
  // The code is 16 plus the number of the folder that is too full, here 4; a later test gets 22
  // for folder 6.
  EXPECT_EQ(device.WriteAllFilesToVFDs(W(folders), W(images)), 20);
  // Every old image as it was, the one before the full one too, and nothing beside them.
  EXPECT_TRUE(Contents(images) == before);
}

TEST(StickDeviceTransfer, NamesFromAnImageStayInsideTheTarget) {
  TempFolder tmp;
  Device device(nullptr, nullptr);
  const fs::path folder = tmp.path() / "floppy";
  fs::create_directories(folder / "SUB");
  std::ofstream(folder / "SUB" / "A.DZE") << "a";
  const fs::path image = tmp.path() / "VFD00.bin";
  ASSERT_EQ(device.WriteFilesToVFD(W(folder), W(image)), 0);
  const std::vector<std::uint8_t> clean = ReadBytes(image);

  // The root's slot 1 holds SUB; its name is rewritten as a hostile image would.
  const std::size_t at = cLL_Image::SectorDataOffset(19 / 36, (19 / 18) % 2, 19 % 18) + 32;
  // The last name is split into two literals because "\x01B" would be read as the one character
  // 0x1B.
  struct Case {
    const char* name;
    int result;
  };
  // Names beginning with "." are never listed, so they are never unpacked either.
  const Case cases[] = {{"..         ", 0}, {".HIDDEN    ", 0}, {"A/B        ", 7}, {"A\\B        ", 7},
                        {"a b        ", 7}, {"\x01" "B         ", 7}};
  for (const auto& [name, result] : cases) {
    std::vector<std::uint8_t> bytes = clean;
    // Just the 11 name bytes change. The rest of the directory entry still leads to SUB's content,
    // so a name that was accepted would really unpack something.
    std::memcpy(bytes.data() + at, name, 11);
    {
      std::ofstream out(image, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const fs::path target = tmp.path() / "target";
    fs::remove_all(target);
    EXPECT_EQ(device.ReadFilesFromVFD(W(image), W(target) + L"/"), result) << name;
    // is_empty throws for a path that does not exist, so this also relies on the target folder
    // being there after a refusal.
    EXPECT_TRUE(fs::is_empty(target)) << name;
  }
  // A folder name of ".." taken literally would have put A.DZE beside the target, directly in the
  // temporary folder.
  EXPECT_EQ(Contents(tmp.path()).count("A.DZE"), 0u);
}

TEST(StickDeviceWriteDisk, OneFloppyReplacesItsImageOnly) {
  Stick stick;
  Device device(nullptr, nullptr);
  ASSERT_EQ(device.FormatUSBStick(stick.Path(), false), 0);
  // WriteDisk has no argument for the stick and writes to the one found here.
  ASSERT_EQ(device.FindEmbroideryStick(false), 0);
  const std::vector<std::uint8_t> root = ReadBytes(stick.mount / "VFD.bin");
  const std::vector<std::uint8_t> other = ReadBytes(stick.mount / "VFD03.bin");

  const fs::path floppy = stick.tmp.path() / "floppy";
  fs::create_directories(floppy / "MENU_01");
  std::ofstream(floppy / "MENU_SEL.PZE") << "sel";
  std::ofstream(floppy / "MENU_01" / "DES01_01.DZE") << "design";
  // Disks are counted from 0 to 11, so 12 is one past the last; the refusal must not have touched
  // the selection file inside the root image.
  EXPECT_EQ(device.WriteDisk(W(floppy), 12, L"X", 1, false), 2);
  EXPECT_EQ(ReadBytes(stick.mount / "VFD.bin"), root);

  // Disk 2 means image VFD02.bin and entry 2 of the selection file, so this one call replaces two
  // images: its own and VFD.bin, which holds the name and state.
  ASSERT_EQ(device.WriteDisk(W(floppy), 2, L"F\u00FCnf", 1, false), 0);
  EXPECT_EQ(ReadBytes(stick.mount / "VFD03.bin"), other);
  CVFDDir listing;
  ASSERT_TRUE(listing.Dir(W(stick.mount / "VFD02.bin")));
  EXPECT_EQ(listing.m_List.size(), 3u);
  Device reader(nullptr, nullptr);
  ASSERT_EQ(reader.ReadFromUSBToLocalFolder(stick.Path().c_str()), 0);
  Device::Selection info;
  const std::wstring unpacked = W(P(reader.GetLocalFolder()) / "USBExtracted" / "VFD.bin");
  EXPECT_EQ(Device::FindSelectionFile(unpacked), unpacked + L"/DISK_SEL.UZE");
  ASSERT_EQ(Device::ReadDiskSelectionFile(Device::FindSelectionFile(unpacked), info), 0);
  EXPECT_EQ(info[2].name, L"F\u00FCnf");
  EXPECT_EQ(info[2].state, 1);
  // The neighbouring entry still has the state that formatting gave it.
  EXPECT_EQ(info[1].state, -1);

  // A floppy that holds designs is kept unless overwriting was asked for.
  const std::vector<std::uint8_t> written = ReadBytes(stick.mount / "VFD02.bin");
  std::ofstream(floppy / "MENU_SEL.PZE") << "changed";
  EXPECT_EQ(device.WriteDisk(W(floppy), 2, L"again", 1, false), 13);
  EXPECT_EQ(ReadBytes(stick.mount / "VFD02.bin"), written);
  EXPECT_EQ(device.WriteDisk(W(floppy), 2, L"again", 1, true), 0);
  EXPECT_NE(ReadBytes(stick.mount / "VFD02.bin"), written);
}

TEST(StickDeviceTransfer, FailedCopyKeepsTheOldImages) {
  Stick stick;
  Device device(nullptr, nullptr);
  ASSERT_EQ(device.FormatUSBStick(stick.Path(), false), 0);
  const auto before = Contents(stick.mount);
  const fs::path source = stick.tmp.path() / "source";
  fs::create_directories(source);
  // Plain text does here, because the copy does not require its files to be real images.
  std::ofstream(source / "VFD.bin") << "new root";
  std::ofstream(source / "VFD00.bin") << "new first";
  ASSERT_EQ(::mkfifo((source / "VFD05.bin").c_str(), 0600), 0);  // exists, yet cannot be copied
  EXPECT_EQ(device.CopyAllVirtualFiles(W(source), stick.Path(), false), 7);
  // VFD.bin and VFD00.bin could be copied, yet neither has replaced its old image once another
  // file fails.
  EXPECT_EQ(Contents(stick.mount), before);
  fs::remove(source / "VFD05.bin");
  EXPECT_EQ(device.CopyAllVirtualFiles(W(source), stick.Path(), false), 0);
  EXPECT_EQ(Text(stick.mount / "VFD00.bin"), "new first");
  // Images without a counterpart in the source stay on the stick, so the count is still 13.
  EXPECT_EQ(Contents(stick.mount).size(), 13u);
}

TEST(StickDeviceFolders, EmptyingAndLocalFolders) {
  TempFolder tmp;
  tmp.Write("f/a", "1");
  tmp.Write("f/s/b", "2");
  EXPECT_EQ(Device::MakeEmptyFolder(W(tmp.path() / "f")), 0);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "f"));
  EXPECT_TRUE(fs::is_empty(tmp.path() / "f"));
  // A folder that does not exist is reported as success too.
  EXPECT_EQ(Device::MakeEmptyFolder(W(tmp.path() / "none")), 0);

  Device device(nullptr, nullptr);
  const std::wstring made = device.GetLocalFolder();
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.back(), L'/');
  // A folder that is refused leaves the one already in use in place.
  EXPECT_EQ(device.SetTempLocalFolder(W(tmp.path() / "none")), 11);
  EXPECT_EQ(device.GetLocalFolder(), made);
  EXPECT_EQ(device.SetTempLocalFolder(W(tmp.path() / "f")), 0);
  // No search for a stick has run on this device, so there is no path for null to stand for.
  EXPECT_EQ(device.ReadFromUSBToLocalFolder(nullptr), 10);
  EXPECT_EQ(device.WriteToUSBFromLocalFolder(nullptr), 10);
  EXPECT_EQ(device.WriteDisk(W(tmp.path()), 0, L"", 1, false), 10);
  std::wstring usb;
  // The base may end in a slash or not; the result has one slash before the added folder and one
  // at the end.
  Device::GetUSBPath(L"/base/", usb);
  EXPECT_EQ(usb, L"/base/USB/");
  Device::GetUSBExtractedPath(L"/base", usb);
  EXPECT_EQ(usb, L"/base/USBExtracted/");
  std::wstring text;
  const std::uint8_t bytes[] = {0x41, 0x00, 0xE9};
  DataToString(text, bytes, 3);
  // Each byte becomes the character of its value. The length is given because a plain literal
  // would end at the zero character.
  EXPECT_EQ(text, std::wstring(L"A\0\u00E9", 3));
}

TEST(StickDeviceTransfer, FilesSharingClustersCannotUnpackPastAFloppy) {
  TempFolder tmp;
  Device device(nullptr, nullptr);
  const fs::path folder = tmp.path() / "floppy";
  fs::create_directories(folder);
  // One file of 490000 bytes fits a floppy, and two would as well; three entries count as
  // 1,470,000 and pass the limit.
  std::ofstream(folder / "A.DZE") << std::string(490000, 'a');
  const fs::path image = tmp.path() / "VFD00.bin";
  ASSERT_EQ(device.WriteFilesToVFD(W(folder), W(image)), 0);
  ASSERT_EQ(device.ReadFilesFromVFD(W(image), W(tmp.path() / "once") + L"/"), 0);

  // Two more entries naming the same clusters: together over 1,457,664 bytes.
  std::vector<std::uint8_t> bytes = ReadBytes(image);
  // Sector 19, counted from 0, is where the root directory of a 1.44 MB floppy starts: cylinder 0,
  // head 1, second sector of the track.
  const std::size_t root = cLL_Image::SectorDataOffset(0, 1, 1);
  for (std::size_t slot : {2u, 3u}) {
    // Copying the 32-byte entry keeps its start cluster and size. The new first letter makes the
    // names C.DZE and D.DZE, so the entries do not clash by name.
    std::copy(bytes.begin() + root + 32, bytes.begin() + root + 64, bytes.begin() + root + 32 * slot);
    bytes[root + 32 * slot] = static_cast<std::uint8_t>('A' + slot);
  }
  {
    std::ofstream out(image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(device.ReadFilesFromVFD(W(image), W(tmp.path() / "twice") + L"/"), 7);
}

TEST(StickDeviceTransfer, RefusedPacksLeaveTheOldImageAsItWas) {
  TempFolder tmp;
  Device device(nullptr, nullptr);
  const fs::path old = tmp.path() / "old";
  fs::create_directories(old / "SUB");
  std::ofstream(old / "KEEP.DZE") << "kept";
  std::ofstream(old / "SUB" / "ALSO.DZE") << "kept too";
  const fs::path image = tmp.path() / "images" / "VFD00.bin";
  fs::create_directories(image.parent_path());
  ASSERT_EQ(device.WriteFilesToVFD(W(old), W(image)), 0);
  const auto before = Contents(image.parent_path());

  struct Case {
    const char* what;
    std::vector<std::string> files;  // relative paths; each gets a little content
    int result;
  };
  // Eleven folders of eight characters: the image path is 105 characters long.
  std::string deep = "FOLDER01";
  // Eleven names of eight characters and ten slashes make 98, "/A.DZE" adds 6, and the leading
  // separator of the image path makes 105.
  for (int i = 2; i <= 11; ++i) deep += (i < 10 ? "/FOLDER0" : "/FOLDER") + std::to_string(i);
  const Case cases[] = {
      {"not 8.3", {"A.DZE", "A.DZEX"}, 1},
      {"meeting once upper-cased", {"a.dze", "A.DZE"}, 1},
      {"a space", {"A B.DZE"}, 1},
      {"a name not 8.3 in a subfolder", {"MENU_01/DES01_01.DZE", "MENU_01/LONGNAME01.DZE"}, 1},
      {"a folder not 8.3", {"MENU_0001/A.DZE"}, 1},
      {"a path too long for the image", {deep + "/A.DZE"}, 1},
      {"more than the image holds", {"F0.DZE", "F1.DZE", "F2.DZE"}, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = tmp.path() / "floppy";
    fs::remove_all(folder);
    for (const std::string& file : c.files) {
      fs::create_directories((folder / file).parent_path());
      // Three files of 600000 bytes exceed the 1,457,664 of an image; in the other cases the size
      // must not be the cause, so 10 bytes do.
      const std::size_t size = c.result == 17 ? 600000 : 10;
      std::ofstream(folder / file, std::ios::binary) << std::string(size, 'x');
    }
    EXPECT_EQ(device.WriteFilesToVFD(W(folder), W(image)), c.result);
    // Comparing inside EXPECT_TRUE keeps a failure from printing whole images, which EXPECT_EQ
    // would do.
    EXPECT_TRUE(Contents(image.parent_path()) == before);

    // Packing a whole stick's folders: no image is replaced.
    const fs::path folders = tmp.path() / "folders";
    fs::remove_all(folders);
    fs::create_directories(folders / "VFD.bin");
    std::ofstream(folders / "VFD.bin" / "DISK_SEL.UZE") << "new";
    // The rename moves the same files, so what was just refused alone is now refused as folder 6
    // of a stick. The next round has to build its folder again.
    fs::rename(folder, folders / "VFD06.bin");
    EXPECT_EQ(device.WriteAllFilesToVFDs(W(folders), W(image.parent_path())), c.result == 17 ? 22 : c.result);
    EXPECT_TRUE(Contents(image.parent_path()) == before);
  }
}

TEST(StickDeviceTransfer, RefusedPackLeavesTheStickAsItWas) {
  Stick stick;
  Device device(nullptr, nullptr);
  ASSERT_EQ(device.FormatUSBStick(stick.Path(), false), 0);
  ASSERT_EQ(device.ReadFromUSBToLocalFolder(stick.Path().c_str()), 0);
  const auto before = Contents(stick.mount);
  const fs::path extracted = P(device.GetLocalFolder()) / "USBExtracted";
  // This valid change sits in a lower folder than the bad name, so it would show on the stick if
  // images were replaced one at a time.
  std::ofstream(extracted / "VFD01.bin" / "MENU_SEL.PZE") << "menus";
  std::ofstream(extracted / "VFD05.bin" / "NOT AN 8.3 NAME") << "x";
  EXPECT_EQ(device.WriteToUSBFromLocalFolder(nullptr), 1);
  EXPECT_TRUE(Contents(stick.mount) == before);
}

}  // namespace embroidery_stick_device_test
