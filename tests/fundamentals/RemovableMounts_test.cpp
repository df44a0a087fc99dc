#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fundamentals/RemovableMounts.h"

namespace removable_mounts_test {

using namespace KyvSoftware::FileSystem;

TEST(RemovableMounts, KindsAndFilter) {
  struct Case {
    MountProbe probe;
    bool listed;
    EMountType kind;
  };
  auto probe = [](std::string type, std::uint64_t size, bool removable = true, bool writable = true,
                  bool infoRead = true) {
    return MountProbe{"/media/" + type + std::to_string(size), "/dev/sdz1", type,
                      infoRead, removable, writable, size};
  };
  const std::vector<Case> cases = {
      {probe("msdos", 1474560), true, EMountType::Floppy},
      {probe("msdos", 0x200000), true, EMountType::Floppy},
      {probe("msdos", 0x200001), true, EMountType::Stick},
      {probe("msdos", 0), true, EMountType::Floppy},  // size unknown counts as 0
      {probe("msdos", 4000000000ull), true, EMountType::Stick},
      {probe("hfs", 1000), true, EMountType::Stick},
      {probe("exfat", 1000), true, EMountType::Other},
      {probe("ext4", 4000000000ull), true, EMountType::Other},
      {probe("msdos", 1000, true, false), false, EMountType::Other},
      {probe("msdos", 1000, false, true), false, EMountType::Other},
      {probe("msdos", 1000, true, true, false), false, EMountType::Other},
  };
  for (const Case& c : cases) {
    const std::vector<RemovableMount> result = SelectRemovableWritableMounts({c.probe}, false);
    const std::string what = c.probe.type + " " + std::to_string(c.probe.size) +
                             " removable=" + std::to_string(c.probe.removable) +
                             " writable=" + std::to_string(c.probe.writable);
    ASSERT_EQ(result.size(), c.listed ? 1u : 0u) << what;
    if (c.listed) {
      EXPECT_EQ(result[0].first, c.probe.path) << what;
      EXPECT_EQ(result[0].second, c.kind) << what;
    }
  }
}

TEST(RemovableMounts, KeepsTheOrderOfTheMountTable) {
  const std::vector<MountProbe> mounts = {
      {"/b", "/dev/sdb1", "hfs", true, true, true, 10},
      {"/", "/dev/sda1", "ext4", true, false, true, 10},
      {"/a", "/dev/sdc1", "msdos", true, true, true, 10},
  };
  const std::vector<RemovableMount> result = SelectRemovableWritableMounts(mounts, true);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], RemovableMount("/b", EMountType::Stick));
  EXPECT_EQ(result[1], RemovableMount("/a", EMountType::Floppy));
}

TEST(RemovableMounts, LinuxTypeNames) {
  EXPECT_EQ(FileSystemTypeText("vfat"), "msdos");
  EXPECT_EQ(FileSystemTypeText("msdos"), "msdos");
  EXPECT_EQ(FileSystemTypeText("hfsplus"), "hfs");
  EXPECT_EQ(FileSystemTypeText("hfs"), "hfs");
  EXPECT_EQ(FileSystemTypeText("exfat"), "exfat");
}

TEST(RemovableMounts, ProbesThisMachine) {
  // Only what holds everywhere: the probe runs and the selection is a subset of it.
  const std::vector<MountProbe> mounts = ProbeMountedVolumes();
  const std::vector<RemovableMount> selected = EnumerateRemovableWritableMounts(false);
  EXPECT_LE(selected.size(), mounts.size());
  bool rootSeen = false;
  for (const MountProbe& m : mounts) rootSeen = rootSeen || (m.path == "/" && m.infoRead && m.size > 0);
  EXPECT_TRUE(rootSeen);
}

}  // namespace removable_mounts_test
