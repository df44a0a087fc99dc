#include "fundamentals/RemovableMounts.h"

#include <limits.h>
#include <mntent.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>

#include "fundamentals/Trace.h"

namespace KyvSoftware::FileSystem {

namespace {

constexpr std::uint64_t kLargestFloppy = 0x200000;

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

bool ReadsOne(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "r"), &std::fclose);
  return f && std::fgetc(f.get()) == '1';
}

// A block device counts as removable when its disk says so, or when it hangs on a USB
// bus (USB disks often report fixed media).
bool IsRemovableDevice(const std::string& device) {
  if (device.rfind("/dev/", 0) != 0) return false;
  const std::string node = RealPath(device);
  const std::size_t slash = node.rfind('/');
  if (node.empty() || slash == std::string::npos) return false;
  std::string sys = RealPath("/sys/class/block/" + node.substr(slash + 1));
  if (sys.empty()) return false;
  if (access((sys + "/partition").c_str(), F_OK) == 0) sys = sys.substr(0, sys.rfind('/'));
  return ReadsOne(sys + "/removable") || sys.find("/usb") != std::string::npos;
}

}  // namespace

std::string FileSystemTypeText(const std::string& linuxType) {
  if (linuxType == "vfat" || linuxType == "msdos") return "msdos";
  if (linuxType == "hfs" || linuxType == "hfsplus") return "hfs";
  return linuxType;
}

std::vector<MountProbe> ProbeMountedVolumes() {
  std::vector<MountProbe> result;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(setmntent("/proc/self/mounts", "r"),
                                                         &endmntent);
  if (!table) return result;
  std::set<std::string> seenDevices;
  mntent entry;
  char buffer[4096];
  while (getmntent_r(table.get(), &entry, buffer, sizeof buffer) != nullptr) {
    // A device mounted again (bind mounts) is still one volume.
    if (entry.mnt_fsname[0] == '/' && !seenDevices.insert(entry.mnt_fsname).second) continue;
    MountProbe probe;
    probe.path = entry.mnt_dir;
    probe.description = entry.mnt_fsname;
    probe.type = FileSystemTypeText(entry.mnt_type);
    struct statvfs info;
    if (statvfs(entry.mnt_dir, &info) == 0) {
      probe.infoRead = true;
      probe.writable = (info.f_flag & ST_RDONLY) == 0;
      probe.size = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
      probe.removable = IsRemovableDevice(entry.mnt_fsname);
    }
    result.push_back(std::move(probe));
  }
  return result;
}

std::vector<RemovableMount> SelectRemovableWritableMounts(const std::vector<MountProbe>& mounts,
                                                          bool log) {
  using Debugging::TraceAlways;
  using Debugging::TraceAlways0;
  std::vector<RemovableMount> result;
  for (const MountProbe& mount : mounts) {
    if (!mount.infoRead || !mount.removable || !mount.writable) continue;
    EMountType kind = EMountType::Other;
    if (mount.type == "msdos") kind = mount.size > kLargestFloppy ? EMountType::Stick : EMountType::Floppy;
    if (mount.type == "hfs") kind = EMountType::Stick;
    result.emplace_back(mount.path, kind);
    if (log) {
      TraceAlways0(mount.path.c_str());
      TraceAlways("  isRemovable=%d", int{mount.removable}, 0, 0, 0);
      TraceAlways("  isWritable=%d", int{mount.writable}, 0, 0, 0);
      TraceAlways("  description=%s", mount.description.c_str(), 0, 0, 0);
      TraceAlways("  type=%s", mount.type.c_str(), 0, 0, 0);
    }
  }
  return result;
}

std::vector<RemovableMount> EnumerateRemovableWritableMounts(bool log) {
  return SelectRemovableWritableMounts(ProbeMountedVolumes(), log);
}

}  // namespace KyvSoftware::FileSystem
