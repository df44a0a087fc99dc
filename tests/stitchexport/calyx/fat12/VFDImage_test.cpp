#include "stitchexport/calyx/fat12/VFDImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/EmbroideryStickDevice.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/VFDDir.h"
#include "stitchexport/calyx/fat12/DiskToolsSupport.h"

namespace vfd_image_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Testing;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }

std::string Bytes(std::size_t size, char seed = 'a') {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i % 23 + i / 700);
  return out;
}

std::string ReadText(const fs::path& p) {
  const std::vector<std::uint8_t> bytes = ReadBytes(p);
  return std::string(bytes.begin(), bytes.end());
}

struct Image {
  TempFolder tmp;
  fs::path path = tmp.path() / "VFD00.bin";
  VFDImage vfd;
  Image() { EXPECT_TRUE(vfd.OpenNewVFD(W(path).c_str())); }
  std::wstring Local(const std::string& name, const std::string& content) { return W(tmp.Write(name, content)); }
  std::wstring Out(const std::string& name) { return W(tmp.path() / name); }
  std::uint32_t Error(tERROR* e = nullptr) { return vfd.GetLastError(e); }
  std::vector<std::wstring> List(const wchar_t* folder) {
    std::vector<std::wstring> out;
    tFILEENTRY e;
    for (bool more = vfd.FindFirstDirEntry(folder, &e); more; more = vfd.FindNextDirEntry(&e)) {
      std::wstring name = e.name;
      if (e.extension[0] != L'\0') name += L"." + std::wstring(e.extension);
      if (e.attribute & 0x10) name += L"\\";
      out.push_back(name);
    }
    return out;
  }
};

}  // namespace

TEST(VFDImageFiles, SectorsWrittenFollowTheSize) {
  Image img;
  const std::uint32_t fresh = img.vfd.DrvSpace();
  ASSERT_EQ(fresh, 1457664u);
  struct Case {
    std::size_t size;
    std::uint32_t sectors;
  };
  for (const Case& c : {Case{1024, 2}, Case{1025, 3}, Case{0, 0}, Case{513, 2}}) {
    const std::string name = "F" + std::to_string(c.size) + ".DZE";
    const std::string content = Bytes(c.size);
    const std::uint32_t before = img.vfd.DrvSpace();
    ASSERT_TRUE(img.vfd.PutFile(img.Local(name, content).c_str(), (L"\\" + makeWString(name)).c_str(), false));
    EXPECT_EQ(before - img.vfd.DrvSpace(), 512 * c.sectors) << c.size;
    const std::wstring out = img.Out("back_" + name);
    ASSERT_TRUE(img.vfd.GetFile((L"\\" + makeWString(name)).c_str(), out.c_str(), false));
    EXPECT_EQ(ReadText(Utf16ToUtf8(out)), content) << c.size;
  }
  EXPECT_EQ(img.Error(), 0u);
}

TEST(VFDImageFiles, ExistingFileNeedsTheReplaceFlag) {
  Image img;
  const std::wstring first = img.Local("one", "first");
  const std::wstring second = img.Local("two", "second version");
  ASSERT_TRUE(img.vfd.PutFile(first.c_str(), L"\\A.DZE", false));
  tERROR error;
  EXPECT_FALSE(img.vfd.PutFile(second.c_str(), L"\\A.DZE", false));
  EXPECT_EQ(img.Error(&error), 0x80000000u);
  EXPECT_EQ(error.status & 0x80002000u, 0x80002000u);
  ASSERT_TRUE(img.vfd.PutFile(second.c_str(), L"\\A.DZE", true));
  ASSERT_TRUE(img.vfd.GetFile(L"\\A.DZE", img.Out("back").c_str(), false));
  EXPECT_EQ(ReadText(img.tmp.path() / "back"), "second version");
  EXPECT_EQ(img.List(L"\\"), std::vector<std::wstring>{L"A.DZE"});
}

TEST(VFDImageFiles, LowerCasePathsReachTheImageUpperCased) {
  Image img;
  ASSERT_TRUE(img.vfd.MakeDir(L"\\dir01"));
  ASSERT_TRUE(img.vfd.PutFile(img.Local("d", "design").c_str(), L"\\dir01\\des01_01.dze", false));
  EXPECT_EQ(img.List(L"\\"), std::vector<std::wstring>{L"DIR01\\"});
  EXPECT_EQ(img.List(L"\\Dir01"), (std::vector<std::wstring>{L".\\", L"..\\", L"DES01_01.DZE"}));
  EXPECT_TRUE(img.vfd.DelFile(L"\\DIR01\\DES01_01.DZE"));
  EXPECT_TRUE(img.vfd.DelFile(L"\\DIR01\\DES01_01.DZE"));  // gone already counts as deleted
  // A folder with only its dots lists them and then ends.
  EXPECT_EQ(img.List(L"\\DIR01"), (std::vector<std::wstring>{L".\\", L"..\\"}));
  EXPECT_TRUE(img.vfd.DelDir(L"\\DIR01"));
  EXPECT_TRUE(img.List(L"\\").empty());
  EXPECT_EQ(img.Error(), 0u);
}

TEST(VFDImagePaths, MalformedPathsAndNamesAreRefused) {
  Image img;
  ASSERT_TRUE(img.vfd.MakeDir(L"\\DIR01"));
  const std::wstring local = img.Local("x", "x");
  struct Case {
    const wchar_t* path;
    std::uint32_t error;
  };
  const std::wstring tooLong = L"\\DIR01\\" + std::wstring(45, L'A') + L"\\" + std::wstring(47, L'B');
  const Case cases[] = {
      {L"\\DIR01\\", 0x100},         {L"DIR01", 0x100},           {L"\\A B.DZE", 0x200},
      {L"\\ABCDEFGHIJKLM", 0x100},   {L"\\DIR01\\A*.DZE", 0x200}, {L"\\DIR01\\\\A.DZE", 0x100},
      {L"\\ABCDEFGHIJKLM\\A", 0x100}, {tooLong.c_str(), 0x100},   {L"", 0x100},
      // Not 8.3 names: none is cut to one.
      {L"\\A.DZEX", 0x200},         {L"\\A.B.C", 0x200},         {L"\\.DZE", 0x200},
      {L"\\ABCDEFGHI.D", 0x200},    {L"\\DIR01.X.Y\\A", 0x200},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(img.vfd.PutFile(local.c_str(), c.path, false)) << Utf16ToUtf8(c.path);
    EXPECT_EQ(img.Error(), c.error) << Utf16ToUtf8(c.path);
  }
  EXPECT_FALSE(img.vfd.SetCurrentDir(L"\\DIR01\\"));
  EXPECT_EQ(img.Error(), 0x100u);
  EXPECT_TRUE(img.vfd.SetCurrentDir(L"\\"));
  EXPECT_FALSE(img.vfd.SetCurrentDir(L"\\NONE"));
  EXPECT_EQ(img.Error(), 0x80000000u);

  wchar_t name[13], folder[100];
  ASSERT_TRUE(img.vfd.SplitNameAndPath(L"\\dir01\\des01_01.dze", name, folder));
  EXPECT_STREQ(name, L"DES01_01.DZE");
  EXPECT_STREQ(folder, L"\\dir01");
  ASSERT_TRUE(img.vfd.SplitNameAndPath(L"\\A", name, folder));
  EXPECT_STREQ(folder, L"\\");
  std::wstring blank = L" ";
  EXPECT_FALSE(img.vfd.CheckName(blank.data()));
  EXPECT_EQ(img.Error(), 0x200u);
}

TEST(VFDImageState, OpenAndArgumentRules) {
  TempFolder tmp;
  VFDImage vfd;
  EXPECT_FALSE(vfd.OpenVFD(W(tmp.path() / "none.bin").c_str()));
  EXPECT_FALSE(vfd.IsOpen());
  EXPECT_EQ(vfd.GetLastError(nullptr), 0x80000000u);
  EXPECT_FALSE(vfd.MakeDir(L"\\A"));
  EXPECT_EQ(vfd.DrvSpace(), 0xFFFFFFFFu);
  EXPECT_EQ(vfd.GetLastError(nullptr), 0x20u);
  ASSERT_TRUE(vfd.OpenNewVFD(W(tmp.path() / "new.bin").c_str()));
  EXPECT_FALSE(vfd.OpenVFD(W(tmp.path() / "new.bin").c_str()));
  EXPECT_EQ(vfd.GetLastError(nullptr), 0x40u);
  EXPECT_FALSE(vfd.PutFile(nullptr, L"\\A", false));
  EXPECT_EQ(vfd.GetLastError(nullptr), 0x80u);
  EXPECT_TRUE(vfd.CloseVFD());
  EXPECT_FALSE(vfd.IsOpen());
  EXPECT_TRUE(vfd.OpenVFD(W(tmp.path() / "new.bin").c_str()));
  EXPECT_EQ(vfd.DrvSpace(), 1457664u);
}

TEST(VFDImageFiles, FailedCopiesLeaveNothingHalfDone) {
  Image img;
  // A missing image file: no local file is left behind.
  const std::wstring out = img.Out("missing.out");
  EXPECT_FALSE(img.vfd.GetFile(L"\\NONE.DZE", out.c_str(), false));
  EXPECT_EQ(img.Error(), 0x10u);
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(out)));
  // A missing local source adds nothing and creates no entry.
  EXPECT_FALSE(img.vfd.PutFile(img.Out("nothing").c_str(), L"\\N.DZE", false));
  EXPECT_EQ(img.Error(), 0u);
  EXPECT_TRUE(img.List(L"\\").empty());
  img.vfd.CloseVFD();

  // A volume with four free clusters: a five-sector file fails and goes again entirely.
  {
    std::vector<std::uint8_t> track = ReadBytes(img.path);
    std::vector<std::uint8_t> fat(9 * 512, 0);
    fat[0] = 0xF0;
    fat[1] = fat[2] = 0xFF;
    for (std::uint32_t c = 2; c <= 2844; ++c) {
      const std::uint32_t at = c + c / 2;
      if (c & 1) {
        fat[at] |= 0xF0;
        fat[at + 1] = 0xFF;
      } else {
        fat[at] = 0xFF;
        fat[at + 1] |= 0x0F;
      }
    }
    for (std::uint32_t first : {1u, 10u}) {
      for (std::uint32_t s = 0; s < 9; ++s) {
        const std::uint32_t sector = first + s;
        std::copy(fat.begin() + 512 * s, fat.begin() + 512 * (s + 1),
                  track.begin() + cLL_Image::SectorDataOffset(sector / 36, (sector / 18) % 2, sector % 18));
      }
    }
    std::ofstream write(img.path, std::ios::binary | std::ios::trunc);
    write.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
  }
  ASSERT_TRUE(img.vfd.OpenVFD(W(img.path).c_str()));
  ASSERT_EQ(img.vfd.DrvSpace(), 4u * 512u);
  tERROR error;
  EXPECT_FALSE(img.vfd.PutFile(img.Local("big", Bytes(5 * 512)).c_str(), L"\\BIG.DZE", false));
  EXPECT_EQ(img.Error(&error), 0x80000000u);
  EXPECT_EQ(error.status & 0x800C0000u, 0x800C0000u);
  EXPECT_TRUE(img.List(L"\\").empty());
  EXPECT_EQ(img.vfd.DrvSpace(), 4u * 512u);
  ASSERT_TRUE(img.vfd.PutFile(img.Local("fits", Bytes(4 * 512)).c_str(), L"\\FITS.DZE", false));
  EXPECT_EQ(img.vfd.DrvSpace(), 0u);
  EXPECT_EQ(img.Error(), 0x04u);
}

TEST(VFDDirListing, SubfolderContentsComeFirst) {
  Image img;
  ASSERT_TRUE(img.vfd.PutFile(img.Local("a", "A").c_str(), L"\\A.DZE", false));
  ASSERT_TRUE(img.vfd.MakeDir(L"\\DIR01"));
  ASSERT_TRUE(img.vfd.PutFile(img.Local("b", "B").c_str(), L"\\DIR01\\B.DZE", false));
  ASSERT_TRUE(img.vfd.CloseVFD());
  CVFDDir two;
  ASSERT_TRUE(two.Dir(W(img.path)));
  EXPECT_EQ(two.m_List, (std::vector<std::wstring>{L"\\DIR01\\B.DZE", L"\\A.DZE", L"\\DIR01\\"}));
  ASSERT_TRUE(img.vfd.OpenVFD(W(img.path).c_str()));
  ASSERT_TRUE(img.vfd.MakeDir(L"\\DIR01\\SUB"));
  ASSERT_TRUE(img.vfd.PutFile(img.Local("c", "C").c_str(), L"\\DIR01\\SUB\\C", false));
  ASSERT_TRUE(img.vfd.CloseVFD());

  CVFDDir dir;
  ASSERT_TRUE(dir.Dir(W(img.path)));
  EXPECT_EQ(dir.m_List, (std::vector<std::wstring>{L"\\DIR01\\SUB\\C", L"\\DIR01\\B.DZE", L"\\DIR01\\SUB\\",
                                                    L"\\A.DZE", L"\\DIR01\\"}));
  EXPECT_TRUE(dir.DoSearch());
  EXPECT_EQ(dir.m_List.size(), 10u);
  EXPECT_FALSE(dir.Dir(W(img.tmp.path() / "none.bin")));
  EXPECT_EQ(dir.m_List.size(), 10u);

  if (!DiskToolsAvailable()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  const fs::path plain = img.tmp.path() / "plain.img";
  WritePlainImage(img.path, plain);
  const ToolRun check = CheckPlainImage(plain);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const ToolRun list = ListPlainImage(plain);
  EXPECT_EQ(list.exitCode, 0) << list.output;
  EXPECT_NE(list.output.find("DIR01"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("B        DZE"), std::string::npos) << list.output;
}

TEST(VFDImageFiles, SourceShorterThanItsSizeIsRefused) {
  // Kernel attribute files claim a size of a page yet read only a few bytes.
  const fs::path source = "/sys/kernel/profiling";
  std::error_code error;
  const auto claimed = fs::file_size(source, error);
  if (error || claimed <= ReadBytes(source).size()) GTEST_SKIP() << "no file that reads shorter than its size";
  Image img;
  EXPECT_FALSE(img.vfd.PutFile(W(source).c_str(), L"\\SHORT.DZE", false));
  EXPECT_EQ(img.Error(), 0x80000000u);
  EXPECT_TRUE(img.List(L"\\").empty());
  EXPECT_EQ(img.vfd.DrvSpace(), 1457664u);
}

TEST(VFDImageLayout, ImagesOfAnotherLayoutAreRefusedAtOpening) {
  if (!MkfsAvailable()) GTEST_SKIP() << "mkfs.fat or mcopy is not installed";
  TempFolder tmp;
  const std::string content = Bytes(1500);
  const fs::path file = tmp.Write("a.txt", content);
  const fs::path plain = tmp.path() / "plain.img";
  const fs::path image = tmp.path() / "VFD00.bin";
  const fs::path out = tmp.path() / "out";
  struct Case {
    const char* name;
    const char* options;  // for mkfs.fat, after those of our layout
    const char* mismatch;  // empty: the image opens
  };
  const Case cases[] = {
      {"our layout", "", ""},
      {"two sectors a cluster", "-s 2", "sectors a cluster 2, not 1"},
      {"one FAT", "-f 1", "FAT copies 1, not 2"},
      {"two reserved sectors", "-R 2", "reserved sectors 2, not 1"},
      {"112 root entries", "-r 112", "root entries 112, not 224"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun made = MakePlainImage(plain, c.options);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const ToolRun copied = CopyIntoPlainImage(plain, file, "A.TXT");
    ASSERT_EQ(copied.exitCode, 0) << copied.output;
    ASSERT_TRUE(WriteTrackImage(plain, image));
    const std::vector<std::uint8_t> boot = LogicalSector(ReadBytes(image), 0);
    const std::string mismatch = HL_FAT12::LayoutMismatch(boot.data());
    fs::remove_all(out);
    CEmbroideryStickDevice device(nullptr, nullptr);
    const int unpacked = device.ReadFilesFromVFD(W(image), W(out) + L"/");
    VFDImage vfd;
    if (*c.mismatch == '\0') {
      EXPECT_EQ(mismatch, "");
      EXPECT_EQ(unpacked, CEmbroideryStickDevice::ResOk);
      EXPECT_EQ(ReadText(out / "A.TXT"), content);
      ASSERT_TRUE(vfd.OpenVFD(W(image).c_str()));
      tFILEENTRY e;
      ASSERT_TRUE(vfd.FindFirstDirEntry(L"\\", &e));
      EXPECT_EQ(std::wstring(e.name) + L"." + e.extension, L"A.TXT");
      EXPECT_EQ(e.size, 1500u);
      EXPECT_FALSE(vfd.FindNextDirEntry(&e));
      EXPECT_TRUE(vfd.CloseVFD());
      continue;
    }
    EXPECT_NE(mismatch.find(c.mismatch), std::string::npos) << mismatch;
    EXPECT_FALSE(vfd.OpenVFD(W(image).c_str()));
    EXPECT_FALSE(vfd.IsOpen());
    tERROR error;
    EXPECT_EQ(vfd.GetLastError(&error), VFDImage::ErrVolume);
    EXPECT_EQ(error.status, 0x80010000u);
    // Nothing of it is unpacked either.
    EXPECT_EQ(unpacked, CEmbroideryStickDevice::ResFileFailed);
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
  }
}

}  // namespace vfd_image_test
