#include "stitchexport/calyx/TzkHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "stitchexport/calyx/CalyxTestSupport.h"

namespace tzk_helpers_test {

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(TzkHelpersPaths, PathAppendJoinsWithOneSeparatorAndTrimsTheTail) {
  struct Case {
    std::wstring path, tail, joined, tailAfter;
  };
  const Case cases[] = {
      {L"A", L"/B", L"A/B", L"B"},      {L"A/", L"B", L"A/B", L"B"},
      {L"", L"\\B", L"B", L"B"},        {L"A\\", L"B", L"A\\/B", L"B"},
      {L"A", L"//B", L"A//B", L"/B"},   {L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    std::wstring path = c.path, tail = c.tail;
    CTzkHelpers::PathAppend(path, tail);
    EXPECT_EQ(path, c.joined) << Utf16ToUtf8(c.path) << " + " << Utf16ToUtf8(c.tail);
    EXPECT_EQ(tail, c.tailAfter) << Utf16ToUtf8(c.path) << " + " << Utf16ToUtf8(c.tail);
  }
}

TEST(TzkHelpersPaths, BackslashHelpersTouchOneSeparator) {
  std::wstring empty;
  CTzkHelpers::AddBackslash(empty);
  EXPECT_EQ(empty, L"");
  std::wstring folder = L"F";
  CTzkHelpers::AddBackslash(folder);
  CTzkHelpers::AddBackslash(folder);
  EXPECT_EQ(folder, L"F/");
  std::wstring twice = L"F//";
  CTzkHelpers::RemoveBackslash(twice);
  EXPECT_EQ(twice, L"F/");
  std::wstring none = L"F";
  CTzkHelpers::RemoveBackslash(none);
  EXPECT_EQ(none, L"F");
}

TEST(TzkHelpersPaths, NameAndExtensionParts) {
  EXPECT_EQ(CTzkHelpers::FindFileName(L"/disk/MENU_01/DES01_02.DZE"), L"DES01_02");
  EXPECT_EQ(CTzkHelpers::FindFileName(L"MENU_SEL"), L"MENU_SEL");
  EXPECT_EQ(CTzkHelpers::FindFileName(L"a.b/c.tar.gz"), L"c.tar");
  EXPECT_EQ(CTzkHelpers::FindExtension(L"/disk/MENU_01.MZE"), L"MZE");
  EXPECT_EQ(CTzkHelpers::FindExtension(L"DIR.X/FILE"), L"");
  EXPECT_EQ(CTzkHelpers::FindExtension(L"VFD.bin"), L"bin");

  struct Case {
    std::wstring in, out;
  };
  for (const Case& c : {Case{L"MENU_01.MZE", L"MENU_01"}, Case{L"DIR.X/FILE", L"DIR"},
                        Case{L"NODOT", L"NODOT"}}) {
    std::wstring path = c.in;
    CTzkHelpers::RemoveExtension(path);
    EXPECT_EQ(path, c.out) << Utf16ToUtf8(c.in);
  }
}

TEST(TzkHelpersPaths, FormatStringGrowsPastTheOldBuffer) {
  EXPECT_EQ(CTzkHelpers::FormatString(L"MENU_%02d.MZE", 7), L"MENU_07.MZE");
  const std::wstring longText(12000, L'x');
  const std::wstring formatted = CTzkHelpers::FormatString(L"%ls/%d", longText.c_str(), 42);
  EXPECT_EQ(formatted, longText + L"/42");
}

TEST(TzkHelpersPaths, UuidIsUpperCaseAndFresh) {
  const std::wstring a = CTzkHelpers::CreateUUID();
  const std::wstring b = CTzkHelpers::CreateUUID();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(a[i], L'-');
    } else {
      EXPECT_TRUE((a[i] >= L'0' && a[i] <= L'9') || (a[i] >= L'A' && a[i] <= L'F')) << i;
    }
  }
}

TEST(TzkHelpersPaths, MatchesPatternWildcards) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool match;
  };
  const Case cases[] = {
      {L"DES01_01.DZE", L"DES*.DZE", true},  {L"MENU_SEL.PZE", L"DES*.DZE", false},
      {L"des01_01.dze", L"DES*.DZE", false}, {L"D_MEM07.YZE", L"D_MEM??.YZE", true},
      {L"D_MEM7.YZE", L"D_MEM??.YZE", false}, {L"", L"*", true},
      {L"a", L"", false},                    {L"abcabcabd", L"*abd", true},
      {L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", L"*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTzkHelpers::MatchesPattern(c.name, c.pattern), c.match)
        << Utf16ToUtf8(c.name) << " ~ " << Utf16ToUtf8(c.pattern);
  }
}

TEST(TzkHelpersFiles, ExistenceTestsTellFilesFromFolders) {
  Testing::TempFolder tmp;
  const fs::path file = tmp.Write("a/MENU_SEL.PZE", "x");
  const fs::path folder = tmp.path() / "a";
  EXPECT_TRUE(CTzkHelpers::FileExists(W(file)));
  EXPECT_FALSE(CTzkHelpers::FileExists(W(folder)));
  EXPECT_TRUE(CTzkHelpers::IsDirectory(W(folder)));
  EXPECT_FALSE(CTzkHelpers::IsDirectory(W(file)));
  EXPECT_EQ(CTzkHelpers::PathAccess(W(file), 0), 0);
  EXPECT_EQ(CTzkHelpers::PathAccess(W(folder), 6), 0);
  EXPECT_EQ(CTzkHelpers::PathAccess(W(tmp.path() / "none"), 0), -1);
  // A backslash reaches the file system as "/".
  const std::wstring backslashed = W(tmp.path()) + L"\\a\\MENU_SEL.PZE";
  EXPECT_TRUE(CTzkHelpers::FileExists(backslashed));
}

TEST(TzkHelpersFiles, MakeAndDeleteFolders) {
  Testing::TempFolder tmp;
  const fs::path deep = tmp.path() / "x" / "y" / "z";
  EXPECT_TRUE(CTzkHelpers::MakeDirectory(W(deep)));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(CTzkHelpers::MakeDirectory(W(deep)));  // already there
  tmp.Write("x/y/z/f.bin", "1");
  EXPECT_EQ(CTzkHelpers::DeleteDirectory(W(tmp.path() / "x")), 0);
  EXPECT_FALSE(fs::exists(tmp.path() / "x"));
  EXPECT_EQ(CTzkHelpers::DeleteDirectory(W(tmp.path() / "x")), -1);

  const fs::path file = tmp.Write("g.bin", "1");
  EXPECT_FALSE(CTzkHelpers::MakeDirectory(W(file)));
  EXPECT_EQ(CTzkHelpers::DeleteFile(W(file)), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(CTzkHelpers::DeleteFile(W(file)), -1);
}

TEST(TzkHelpersFiles, RemovalNeverFollowsALink) {
  Testing::TempFolder outside;
  const fs::path kept = outside.Write("keep/precious.bin", "data");
  Testing::TempFolder tmp;
  fs::create_directory(tmp.path() / "disk");
  fs::create_directory_symlink(outside.path() / "keep", tmp.path() / "disk" / "linked");
  fs::create_symlink(kept, tmp.path() / "disk" / "file-link");

  EXPECT_EQ(CTzkHelpers::DeleteFile(W(tmp.path() / "disk" / "file-link")), 0);
  EXPECT_TRUE(CTzkHelpers::ClearFolder(W(tmp.path() / "disk").c_str()));
  EXPECT_TRUE(fs::is_empty(tmp.path() / "disk"));
  EXPECT_TRUE(fs::exists(kept));

  // A link named as the folder to delete goes itself, with or without a trailing "/".
  fs::create_directory_symlink(outside.path() / "keep", tmp.path() / "folder-link");
  EXPECT_EQ(CTzkHelpers::DeleteDirectory(W(tmp.path() / "folder-link") + L"/"), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.path() / "folder-link")));
  EXPECT_TRUE(fs::exists(kept));

  fs::create_directory_symlink(outside.path() / "keep", tmp.path() / "disk" / "again");
  EXPECT_EQ(CTzkHelpers::DeleteDirectory(W(tmp.path() / "disk")), 0);
  EXPECT_FALSE(fs::exists(tmp.path() / "disk"));
  EXPECT_TRUE(fs::exists(kept));
}

TEST(TzkHelpersFiles, ClearFolderStopsAtTheFirstEntryItCannotRemove) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  Testing::TempFolder tmp;
  tmp.Write("a.bin", "1");
  tmp.Write("b/locked.bin", "1");
  tmp.Write("c.bin", "1");
  fs::permissions(tmp.path() / "b", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(CTzkHelpers::ClearFolder(W(tmp.path()).c_str()));
  EXPECT_FALSE(fs::exists(tmp.path() / "a.bin"));
  EXPECT_TRUE(fs::exists(tmp.path() / "b" / "locked.bin"));
  EXPECT_TRUE(fs::exists(tmp.path() / "c.bin"));
  fs::permissions(tmp.path() / "b", fs::perms::owner_all);
}

TEST(TzkHelpersFiles, ClearFolderOfNothingIsDone) {
  Testing::TempFolder tmp;
  EXPECT_TRUE(CTzkHelpers::ClearFolder(W(tmp.path()).c_str()));
  EXPECT_TRUE(CTzkHelpers::ClearFolder(W(tmp.path() / "missing").c_str()));
}

TEST(TzkHelpersFiles, CopyFileReplacesOrRefuses) {
  Testing::TempFolder tmp;
  const fs::path from = tmp.Write("from.bin", "new");
  const fs::path to = tmp.Write("to.bin", "old");
  EXPECT_FALSE(CTzkHelpers::CopyFile(W(from).c_str(), W(to).c_str(), true));
  EXPECT_EQ(ReadAll(to), "old");
  EXPECT_TRUE(CTzkHelpers::CopyFile(W(from).c_str(), W(to).c_str(), false));
  EXPECT_EQ(ReadAll(to), "new");

  tmp.Write("tree/sub/f.bin", "f");
  EXPECT_TRUE(CTzkHelpers::CopyFile(W(tmp.path() / "tree").c_str(), W(tmp.path() / "copy").c_str(), true));
  EXPECT_TRUE(fs::exists(tmp.path() / "copy" / "sub" / "f.bin"));
  EXPECT_FALSE(CTzkHelpers::CopyFile(W(tmp.path() / "none").c_str(), W(tmp.path() / "n2").c_str(), false));
}

TEST(TzkHelpersFiles, TempFolderExistsWithoutTrailingSeparator) {
  const std::wstring folder = CTzkHelpers::GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), L'/');
  EXPECT_TRUE(CTzkHelpers::IsDirectory(folder));
  EXPECT_EQ(CTzkHelpers::GetTempFolder(), folder);
}

TEST(TzkHelpersMedia, MountsComeFromTheReplaceableSource) {
  Testing::TempFolder floppy, stick;
  Testing::FakeRemovableMedia media;
  media.AddFloppy(floppy.path());
  media.AddStick(stick.path());
  media.Add("/elsewhere", FileSystem::EMountType::Other, 0);

  EXPECT_EQ(CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableFloppy),
            std::vector<std::wstring>{W(floppy.path())});
  EXPECT_EQ(CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableStick),
            std::vector<std::wstring>{W(stick.path())});
  EXPECT_TRUE(CTzkHelpers::GetRemovableMounts(static_cast<CTzkHelpers::RemovableMountsType>(2)).empty());
  EXPECT_TRUE(CTzkHelpers::IsUSBDrive(W(stick.path())));
  EXPECT_FALSE(CTzkHelpers::IsUSBDrive(W(stick.path()) + L"/"));
  EXPECT_FALSE(CTzkHelpers::IsUSBDrive(W(floppy.path())));
}

TEST(TzkHelpersMedia, DiskSpaceNeedsFourteenMebibytes) {
  Testing::TempFolder stick;
  Testing::FakeRemovableMedia media;
  media.AddStick(stick.path(), 14680064);
  const std::wstring inside = W(stick.path() / "VFD01");
  EXPECT_TRUE(CTzkHelpers::CheckForDiskSpace(inside.c_str()));
  media.SetFreeBytes(stick.path(), 14680063);
  EXPECT_FALSE(CTzkHelpers::CheckForDiskSpace(inside.c_str()));
  // A volume whose attributes cannot be read has no room.
  EXPECT_FALSE(CTzkHelpers::CheckForDiskSpace(L"/not/a/fake/mount"));
}

TEST(TzkHelpersMedia, SystemFreeSpaceIsAskedWhenNoSourceIsSet) {
  Testing::TempFolder tmp;
  CTzkHelpers::CheckForDiskSpace(W(tmp.path()).c_str());  // any answer, never a crash
  EXPECT_FALSE(CTzkHelpers::CheckForDiskSpace(L"/no/such/volume/fyx"));
}

TEST(TzkFileFind, VisitsTheMatchesInNameOrder) {
  Testing::TempFolder tmp;
  tmp.Write("DES01_03.DZE", "3");
  tmp.Write("DES01_01.DZE", "1");
  tmp.Write("DES01_02.DZE", "2");
  tmp.Write("MENU_01.MZE", "m");

  CTzkHelpers::CFileFind finder;
  ASSERT_TRUE(finder.FindFile(W(tmp.path()) + L"/DES*.DZE"));
  std::vector<std::wstring> names{finder.GetFileName()};
  EXPECT_EQ(finder.GetFilePath(), W(tmp.path() / "DES01_01.DZE"));
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());
  EXPECT_TRUE(finder.FindNextFile());
  names.push_back(finder.GetFileName());
  EXPECT_TRUE(finder.FindNextFile());
  names.push_back(finder.GetFileName());
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"DES01_01.DZE", L"DES01_02.DZE", L"DES01_03.DZE"}));
  EXPECT_EQ(finder.GetFileName(), L"");
  EXPECT_EQ(finder.GetFilePath(), L"");
  EXPECT_FALSE(finder.FindNextFile());
}

TEST(TzkFileFind, NoMatchOrNoFolderIsFalse) {
  Testing::TempFolder tmp;
  tmp.Write("MENU_SEL.PZE", "m");
  CTzkHelpers::CFileFind finder;
  EXPECT_FALSE(finder.FindFile(W(tmp.path()) + L"/DES*.DZE"));
  EXPECT_FALSE(finder.FindFile(W(tmp.path() / "missing") + L"/*"));
  EXPECT_FALSE(finder.FindFile(L"DES*.DZE"));
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_EQ(finder.GetFileName(), L"");
  // A backslash pattern is read with "/".
  EXPECT_TRUE(finder.FindFile(W(tmp.path()) + L"\\MENU_*"));
  EXPECT_EQ(finder.GetFilePath(), W(tmp.path() / "MENU_SEL.PZE"));
}

TEST(TzkFileFind, ALinkToAFolderIsNoFolder) {
  Testing::TempFolder tmp;
  fs::create_directory(tmp.path() / "real");
  fs::create_directory_symlink(tmp.path() / "real", tmp.path() / "zlink");
  CTzkHelpers::CFileFind finder;
  ASSERT_TRUE(finder.FindFile(W(tmp.path()) + L"/*"));
  EXPECT_EQ(finder.GetFileName(), L"real");
  EXPECT_TRUE(finder.IsDirectory());
  ASSERT_TRUE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), L"zlink");
  EXPECT_FALSE(finder.IsDirectory());
}

TEST(TzkDirList, ListsContentsBeforeTheirFolder) {
  Testing::TempFolder tmp;
  const fs::path root = tmp.path() / "R";
  // Made in an order that is not the listing's.
  tmp.Write("R/a", "a");
  tmp.Write("R/S/b", "b");
  const std::wstring r = W(root);
  const std::vector<std::wstring> expected = {r + L"/S/b", r + L"/S/", r + L"/a", r + L"/"};

  CDirList list(r.c_str());
  EXPECT_EQ(list.m_List, expected);
  EXPECT_EQ(list.GetRoot(), r + L"/");
  EXPECT_TRUE(list.DoSearch());
  EXPECT_EQ(list.m_List.size(), 2 * expected.size());
  EXPECT_TRUE(list.Reset((r + L"/").c_str()));
  EXPECT_EQ(list.m_List, expected);
}

TEST(TzkDirList, LinksAreListedAsFilesAndNeverEntered) {
  Testing::TempFolder outside;
  outside.Write("inner/secret", "s");
  Testing::TempFolder tmp;
  tmp.Write("R/f", "f");
  fs::create_directory_symlink(outside.path() / "inner", tmp.path() / "R" / "L");
  const std::wstring r = W(tmp.path() / "R");
  CDirList list(r.c_str());
  EXPECT_EQ(list.m_List, (std::vector<std::wstring>{r + L"/L", r + L"/f", r + L"/"}));

  // Deleting in list order empties the tree and leaves the link's target alone.
  for (const std::wstring& entry : list.m_List) EXPECT_EQ(CTzkHelpers::DeleteFile(entry), 0);
  EXPECT_FALSE(fs::exists(tmp.path() / "R"));
  EXPECT_TRUE(fs::exists(outside.path() / "inner" / "secret"));
}

TEST(TzkDirList, ARootReachedThroughALinkIsListedUnderTheLinksName) {
  Testing::TempFolder tmp;
  tmp.Write("R/a", "a");
  fs::create_directory_symlink(tmp.path() / "R", tmp.path() / "via");
  const std::wstring via = W(tmp.path() / "via");
  CDirList list(via.c_str());
  EXPECT_EQ(list.m_List, (std::vector<std::wstring>{via + L"/a", via + L"/"}));
}

TEST(TzkDirList, MissingRootFails) {
  Testing::TempFolder tmp;
  const fs::path file = tmp.Write("plain", "p");
  CDirList none(L"");
  EXPECT_TRUE(none.m_List.empty());
  EXPECT_FALSE(none.Reset(W(tmp.path() / "missing").c_str()));
  EXPECT_FALSE(none.Reset(W(file).c_str()));
  EXPECT_TRUE(none.m_List.empty());
}

TEST(MakeWString, DecodesUtf8) {
  EXPECT_EQ(makeWString(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(makeWString(std::string()), L"");
  EXPECT_EQ(makeWString("D\xC3\xA9s"), L"D\u00e9s");
  EXPECT_EQ(makeWString(std::string("\xF0\x9F\x98\x80")), std::wstring(1, static_cast<wchar_t>(0x1F600)));
}

}  // namespace tzk_helpers_test
