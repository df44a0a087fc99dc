/*
 * Checks the path type, a shared immutable text with a plain joining operator, and the lookup of
 * the working directory. Paths are built from bytes, joined or copied, and read back unchanged;
 * the last test briefly moves the whole process into a folder that it then deletes.
 */
#include "draw/os/Path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace path_test {

using KyvSoftware::RorodIdev::current_path;
using KyvSoftware::RorodIdev::path;

TEST(FileSystemPath, JoiningAlwaysInsertsOneSeparator) {
  struct Case {
    const char* base;
    const char* component;
    const char* joined;
  };
  // Nothing is normalised: a separator goes in even when the base is empty or ends in one, or when
  // the component starts with one.
  for (const Case c : {Case{"", "a", "/a"}, Case{"dir/", "b", "dir//b"}, Case{"/x", "", "/x/"},
                       Case{"a", "/b", "a//b"}}) {
    const path base = path::from_native_utf8(c.base);
    EXPECT_EQ((base / std::string(c.component)).to_native_utf8(), c.joined) << c.base << " " << c.component;
    EXPECT_EQ((base / path::from_native_utf8(c.component)).to_native_utf8(), c.joined);
    EXPECT_EQ(base.to_native_utf8(), c.base);
  }
  EXPECT_EQ((path() / "a").to_native_utf8(), "/a");
}

TEST(FileSystemPath, TextComesBackByteForByte) {
  // The explicit length of 10 keeps the zero byte, which is the last one taken. C3 followed by "("
  // is not valid UTF-8, so decoding and re-encoding would alter the text.
  const std::string invalid("caf\xC3(\xFF\xFE/x\0y", 10);
  const path p = path::from_native_utf8(invalid);
  EXPECT_EQ(p.to_native_utf8(), invalid);
  EXPECT_EQ(p.get().text, invalid);
  EXPECT_EQ(path().to_native_utf8(), "");
}

TEST(FileSystemPath, CopiesShareTheirTextAndNeverChange) {
  path a = path::from_native_utf8("base");
  const path copy = a;
  // Equal addresses, not merely equal text, show that a copy refers to the same object.
  EXPECT_EQ(&copy.get(), &a.get());
  const path moved = std::move(a);
  EXPECT_EQ(moved.to_native_utf8(), "base");
  // Moving leaves the source readable with its old text, unlike a moved-from std::string, whose
  // content is unspecified.
  EXPECT_EQ(a.to_native_utf8(), "base");
  a = a / "more";
  EXPECT_EQ(a.to_native_utf8(), "base/more");
  EXPECT_EQ(copy.to_native_utf8(), "base");
}

TEST(FileSystemPath, CurrentPathIsTheWorkingDirectory) {
  EXPECT_EQ(current_path().to_native_utf8(), std::filesystem::current_path().string());
}

TEST(FileSystemPath, CurrentPathOfARemovedDirectoryIsEmpty) {
  // The open descriptor is the way back: the working directory belongs to the process, so tests
  // run later would otherwise start in a deleted folder.
  const int back = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(back, 0);
  char folder[] = "/tmp/fyx-path-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  ASSERT_EQ(rmdir(folder), 0);
  // The text is stored first and compared after the directory has been restored.
  const std::string text = current_path().to_native_utf8();
  ASSERT_EQ(fchdir(back), 0);
  close(back);
  EXPECT_EQ(text, "");
}

}  // namespace path_test
