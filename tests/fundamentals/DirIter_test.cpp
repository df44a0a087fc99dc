/*
 * Checks folder listing against real entries in a temporary folder, as complete lists from
 * FindFilesAndFolders and step by step through DirIter. Expected paths are built from the folder's
 * own path converted to a wide string, so nothing depends on where it lies. Paths that name no
 * folder must give empty results, not errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fundamentals/DirIter.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/TempFolder.h"

namespace dir_iter_test {

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

// The order of directory entries is unspecified, so found files are sorted before comparing. The
// expected list must already be written in that order, plain "a" before the accented letter.
std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::wstring W(const fs::path& p) { return Utf8ToUtf16(p.string()); }

}  // namespace

TEST(FindFilesAndFolders, ListsFilesAndFoldersButNoLinks) {
  Testing::TempFolder tmp;
  tmp.Write("a.txt", "a");
  tmp.Write("sub/inner.txt", "i");
  tmp.Write("\xC3\xA9t\xC3\xA9.txt", "e");
  fs::create_symlink(tmp.path() / "a.txt", tmp.path() / "link-file");
  fs::create_directory_symlink(tmp.path() / "sub", tmp.path() / "link-folder");

  const std::wstring root = W(tmp.path());
  const std::vector<std::wstring> files = {root + L"/a.txt", root + L"/\u00e9t\u00e9.txt"};
  // With a single folder expected, the found list needs no sorting.
  const std::vector<std::wstring> folders = {root + L"/sub"};

  // Trailing backslashes are ignored; a trailing slash gets no second one.
  for (const std::wstring& spelling : {root, root + L"\\", root + L"\\\\"}) {
    const FilesAndFolders found = FindFilesAndFolders(spelling);
    EXPECT_EQ(Sorted(found.files), files) << Utf16ToUtf8(spelling);
    EXPECT_EQ(found.folders, folders) << Utf16ToUtf8(spelling);
  }
  const FilesAndFolders slashed = FindFilesAndFolders(root + L"/");
  EXPECT_EQ(Sorted(slashed.files), files);
}

TEST(FindFilesAndFolders, EmptyOrMissingFolderGivesNothing) {
  for (const std::wstring& path : {std::wstring(), std::wstring(L"\\"),
                                   std::wstring(L"/no/such/folder/fyx")}) {
    const FilesAndFolders found = FindFilesAndFolders(path);
    EXPECT_TRUE(found.files.empty()) << Utf16ToUtf8(path);
    EXPECT_TRUE(found.folders.empty()) << Utf16ToUtf8(path);
  }
}

TEST(DirIter, StepsThroughEntriesAndStaysAtTheEnd) {
  Testing::TempFolder tmp;
  tmp.Write("only.txt", "x");
  DirIter iter(W(tmp.path()));
  EXPECT_EQ(iter.Folder(), W(tmp.path()) + L"/");
  // No entry is current until the first Next, and none again once Next has returned false.
  EXPECT_FALSE(iter.Current().has_value());
  ASSERT_TRUE(iter.Next());
  EXPECT_EQ(*iter.Current(), DirIter::Entry(false, L"only.txt", W(tmp.path()) + L"/only.txt"));
  EXPECT_FALSE(iter.Next());
  EXPECT_FALSE(iter.Current().has_value());
  EXPECT_FALSE(iter.Next());

  // An empty path reports "/" as its folder but yields no entries: the root of the file system
  // must not be listed in its place.
  DirIter empty(L"");
  EXPECT_EQ(empty.Folder(), L"/");
  EXPECT_FALSE(empty.Next());
}

}  // namespace dir_iter_test
