/*
 * Tests file access by wide path on real files: opening, checking readability and replacing whole
 * contents. Names start as UTF-8 in a temporary folder and are converted to wide strings for the
 * calls, while results are read back through the standard library. Failure is reported as false or
 * a null pointer, also for a null path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fundamentals/FileAccess.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/TempFolder.h"

namespace file_access_test {

using namespace KyvSoftware;

TEST(FileAccess, OpensWidePathsOutsideTheBasicPlane) {
  Testing::TempFolder tmp;
  // U+1F600 in the name: a path of UTF-16 units must name the same file.
  const std::string name = "smile-\xF0\x9F\x98\x80.txt";
  tmp.Write(name, "hello");
  const std::wstring path = Utf8ToUtf16((tmp.path() / name).string());

  EXPECT_TRUE(waccess_read(path.c_str()));
  std::FILE* file = wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  // Zeroed and larger than the five bytes read, so the text is terminated when it is turned into a
  // string below.
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 5u);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer), "hello");

  const std::wstring missing = Utf8ToUtf16((tmp.path() / "missing.txt").string());
  EXPECT_FALSE(waccess_read(missing.c_str()));
  EXPECT_EQ(wfopen(missing.c_str(), L"rb"), nullptr);
  EXPECT_FALSE(waccess_read(nullptr));
  EXPECT_EQ(wfopen(nullptr, L"rb"), nullptr);
}

namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the direct entries without descending, which shows whether a replacement left a second
// file beside its target.
std::size_t Entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

}  // namespace

TEST(FileAccess, ReplaceFileContentsWritesBesideAndRenames) {
  Testing::TempFolder tmp;
  const std::filesystem::path file = tmp.Write("old.bin", "old contents");
  // Set explicitly because the umask reduces the mode given at creation; the replaced file must
  // keep exactly 0640.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const std::wstring path = Utf8ToUtf16(file.string());
  ASSERT_TRUE(ReplaceFileContents(path.c_str(), "new", 3));
  EXPECT_EQ(Contents(file), "new");
  // The keyword is needed because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(tmp.path()), 1u);

  // Through a link the file it names is replaced; the link stays.
  const std::filesystem::path link = tmp.path() / "link.bin";
  std::filesystem::create_symlink(file, link);
  ASSERT_TRUE(ReplaceFileContents(Utf8ToUtf16(link.string()).c_str(), "", 0));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Contents(file), "");

  // The target need not exist beforehand.
  const std::wstring fresh = Utf8ToUtf16((tmp.path() / "fresh.bin").string());
  EXPECT_TRUE(ReplaceFileContents(fresh.c_str(), "abc", 3));
  EXPECT_EQ(Contents(tmp.path() / "fresh.bin"), "abc");
}

TEST(FileAccess, ReplaceFileContentsFailsWithoutLeavingAnything) {
  Testing::TempFolder tmp;
  // The parent folder is missing, so no new file can be created beside the target either.
  const std::wstring missing = Utf8ToUtf16((tmp.path() / "no folder" / "x.bin").string());
  EXPECT_FALSE(ReplaceFileContents(missing.c_str(), "x", 1));
  // A folder in the way: the new file is written, the rename fails and it is removed.
  std::filesystem::create_directory(tmp.path() / "folder");
  const std::wstring folder = Utf8ToUtf16((tmp.path() / "folder").string());
  EXPECT_FALSE(ReplaceFileContents(folder.c_str(), "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "folder"));
  // Only the folder itself remains; a second entry would be the new file left behind.
  EXPECT_EQ(Entries(tmp.path()), 1u);
  EXPECT_FALSE(ReplaceFileContents(nullptr, "x", 1));
}

}  // namespace file_access_test
