/*
 * Checks WriteFileAtomically against real files in a scratch folder, through its returned
 * std::error_code and the state of the disk afterwards. The code converts to false on success, so
 * EXPECT_FALSE means the write worked. The tests go from plain writes, through a symbolic link, to
 * targets that cannot be written, and end by comparing the folder's entries with an exact set,
 * where a leftover temporary file would show as an extra name.
 */
#include "export/run/AtomicFileWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "export/run/RunTestSupport.h"

namespace KyvSoftware::RorodIdev {
namespace atomic_file_write_test {
namespace {

using RunTesting::BytesOf;
using RunTesting::ScratchFolder;
namespace fs = std::filesystem;

TEST(AtomicFileWrite, NewFileAndReplacementKeepPermissionsAndLeaveNoTemporaryFile) {
  ScratchFolder folder;
  EXPECT_FALSE(WriteFileAtomically(folder / "new.dst", BytesOf("first")));
  EXPECT_EQ(folder.Text("new.dst"), "first");

  folder.Put("old.dst", "a much longer old content");
  // 0640 differs from the usual 0644 of a new file, so a replacement that did not carry the old
  // mode over would normally show.
  fs::permissions(folder / "old.dst", fs::perms(0640));
  EXPECT_FALSE(WriteFileAtomically(folder / "old.dst", BytesOf("new")));
  EXPECT_EQ(folder.Text("old.dst"), "new");
  EXPECT_EQ(fs::status(folder / "old.dst").permissions(), fs::perms(0640));

  EXPECT_FALSE(WriteFileAtomically(folder / "empty.dst", {}));
  EXPECT_EQ(fs::file_size(folder / "empty.dst"), 0u);
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"empty.dst", "new.dst", "old.dst"}));
}

TEST(AtomicFileWrite, LinkIsFollowedAndStaysALink) {
  ScratchFolder folder;
  fs::create_directory(folder / "real");
  folder.Put("real/design.pes", "old");
  fs::create_symlink(folder / "real" / "design.pes", folder / "link.pes");
  EXPECT_FALSE(WriteFileAtomically(folder / "link.pes", BytesOf("new")));
  EXPECT_TRUE(fs::is_symlink(folder / "link.pes"));
  EXPECT_EQ(folder.Text("real/design.pes"), "new");
  // Entries names the top level only, hence real without its design.pes.
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"link.pes", "real"}));
}

TEST(AtomicFileWrite, FailuresLeaveTargetAsItWasAndNothingBehind) {
  ScratchFolder folder;
  // A rename over a folder fails after the new file is written, whoever runs the test.
  fs::create_directory(folder / "taken.dst");
  folder.Put("taken.dst/inside", "kept");
  const std::error_code overFolder = WriteFileAtomically(folder / "taken.dst", BytesOf("bytes"));
  EXPECT_EQ(overFolder.value(), EISDIR);
  EXPECT_FALSE(overFolder.message().empty());
  EXPECT_TRUE(fs::is_directory(folder / "taken.dst"));
  EXPECT_EQ(folder.Text("taken.dst/inside"), "kept");

  const std::error_code noFolder = WriteFileAtomically(folder / "missing" / "x.dst", BytesOf("bytes"));
  EXPECT_EQ(noFolder.value(), ENOENT);

  folder.Put("file", "plain");
  // Here a plain file stands where a folder is needed, which gives ENOTDIR, unlike the ENOENT of a
  // missing folder.
  const std::error_code fileAsFolder = WriteFileAtomically(folder / "file" / "x.dst", BytesOf("bytes"));
  EXPECT_EQ(fileAsFolder.value(), ENOTDIR);

  // Appending an empty path leaves a trailing separator and no file name; the test asks for an
  // error without fixing which.
  EXPECT_TRUE(WriteFileAtomically(folder.path / "", BytesOf("bytes")));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"file", "taken.dst"}));
}

}  // namespace
}  // namespace atomic_file_write_test
}  // namespace KyvSoftware::RorodIdev
