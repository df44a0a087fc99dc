#pragma once
// The removable, writable volumes that are mounted, with a kind that tells a floppy disk
// from a larger stick. Probing the system and judging what it found are kept apart.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KyvSoftware::FileSystem {

enum class EMountType : std::int32_t {
  Floppy = 0,  // "msdos" of at most 0x200000 bytes
  Stick = 1,   // larger "msdos", or "hfs"
  Other = 2,
};

// What the system tells about one mounted volume.
struct MountProbe {
  std::string path;         // mount point, UTF-8
  std::string description;  // the device or source of the mount
  std::string type;         // file-system type text, see FileSystemTypeText
  bool infoRead = false;    // false: the volume's information could not be read
  bool removable = false;
  bool writable = false;
  std::uint64_t size = 0;   // total bytes; 0 when unknown
};

// Mount point path (UTF-8) and kind.
using RemovableMount = std::pair<std::string, EMountType>;

// The type text of a Linux file-system name: "vfat" and "msdos" give "msdos", "hfs" and
// "hfsplus" give "hfs", anything else is kept.
std::string FileSystemTypeText(const std::string& linuxType);

// Every mounted file system, in the order of the mount table.
std::vector<MountProbe> ProbeMountedVolumes();

// Keeps the volumes whose information was read and that are removable and writable, in
// order, with their kinds; with log set, five lines per kept volume go to the trace.
std::vector<RemovableMount> SelectRemovableWritableMounts(const std::vector<MountProbe>& mounts,
                                                          bool log);

std::vector<RemovableMount> EnumerateRemovableWritableMounts(bool log);

}  // namespace KyvSoftware::FileSystem
