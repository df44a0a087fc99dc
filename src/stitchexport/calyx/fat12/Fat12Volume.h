#pragma once
// A FAT12 file system of one fixed geometry (the 1.44 MB diskette) on a raw track image:
// format, a current directory, files of 8.3 names created, read, written and deleted one
// sector at a time, subdirectories, listings and the free space. Nothing of the volume is
// kept between calls but the cursors. Every failure adds bits to a status word; nothing
// throws. Whatever is read from an image is checked against the geometry, so that a
// damaged or hostile image gives failed reads, never a loop or a read out of bounds.
#include <array>
#include <cstdint>
#include <string>

#include "stitchexport/calyx/fat12/TrackImage.h"

namespace KyvSoftware {

// One 32-byte directory entry as it lies in a directory sector (little-endian numbers).
struct tDIRENTRY {
  std::uint8_t name[11] = {};  // 8 name and 3 extension bytes, space-padded
  std::uint8_t attribute = 0;
  std::uint8_t reserved[10] = {};
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint16_t cluster = 0;
  std::uint32_t size = 0;

  static tDIRENTRY FromBytes(const std::uint8_t* bytes);
  void ToBytes(std::uint8_t* bytes) const;
};

// The volume's status word, the track image's error code and its operation record.
struct tERROR {
  std::uint32_t status = 0;
  std::uint32_t imageError = 0;
  std::uint32_t imageOperation = 0;
};

class HL_FAT12 {
 public:
  static constexpr std::uint32_t kSectors = 2880;
  static constexpr std::uint32_t kSectorSize = 512;
  static constexpr std::uint32_t kFirstFatSector = 1;
  static constexpr std::uint32_t kSecondFatSector = 10;
  static constexpr std::uint32_t kFatSectors = 9;
  static constexpr std::uint32_t kRootSector = 19;
  static constexpr std::uint32_t kRootSectors = 14;
  static constexpr std::uint32_t kFirstCluster = 2;
  static constexpr std::uint32_t kLastCluster = 2848;
  static constexpr std::uint32_t kClusters = kLastCluster - kFirstCluster + 1;  // 2847
  // No file can be larger than all clusters together.
  static constexpr std::uint32_t kLargestFile = kClusters * kSectorSize;  // 1,457,664
  static constexpr std::uint16_t kEndOfChain = 0xFFF;
  static constexpr std::uint8_t kAttrVolumeLabel = 0x08;
  static constexpr std::uint8_t kAttrDirectory = 0x10;

  // Status bits.
  enum Status : std::uint32_t {
    StOpened = 0x00000001,
    StFormatted = 0x00000002,
    StDeleteFailed = 0x00000200,
    StDirNotEmpty = 0x00000300,  // with DeleteDirectory
    StNoBuffer = 0x00000800,
    StDirExists = 0x00001000,
    StFileExists = 0x00002000,  // also CurrentDirEmpty: not empty
    StWrongMode = 0x00004000,
    StNoDisk = 0x00010000,  // image not opened; no current directory; a file open; no listing
    StFormatFailed = 0x00020000,
    StWriteFailed = 0x00040000,
    StNoSpace = 0x00080000,
    StReadFailed = 0x00100000,
    StNotFound = 0x00200000,
    StFatFailed = 0x00800000,
    StBadName = 0x01000000,
    StError = 0x80000000,
  };

  // The boot sector every format writes.
  static const std::array<std::uint8_t, 512> byBPB;
  // The label of the boot sector, also kept as the root's first entry.
  static constexpr const char* kVolumeLabel = "4125650-01 ";

  HL_FAT12() = default;
  HL_FAT12(const HL_FAT12&) = delete;
  HL_FAT12& operator=(const HL_FAT12&) = delete;

  // Each answers the status word. OpenDisk refuses an image whose boot sector declares
  // another layout than this volume's (0x80010000, as an image that does not open), since
  // read by this one's fixed places its sectors would be taken for the wrong things.
  std::uint32_t OpenDisk(const wchar_t* imagePath);
  std::uint32_t FormatNewDisk(const wchar_t* imagePath);
  std::uint32_t FormatDisk();
  std::uint32_t CloseDisk();
  // Answers the three words and clears them.
  tERROR GetAndResetStatus();
  // Looks without clearing.
  std::uint32_t PeekStatus() const { return m_status; }

  // Null (or empty) opens the root. The first sector of the new current directory, 0 on
  // failure (the current directory is then kept).
  std::uint32_t OpenDirectory(const char* name);
  // The first sector (non-zero) and the size; 0 when not found or on failure.
  std::uint32_t OpenFileRead(const char* name, std::uint32_t& size);
  std::uint32_t OpenFileWrite(const char* name, std::uint32_t size);
  bool ReadFileSector(std::uint8_t* buffer);
  bool WriteFileSector(const std::uint8_t* data);
  // Forgets the open file; nothing is written.
  void CloseFile();
  // The new directory's cluster, 0 on failure.
  std::uint32_t MakeDirectory(const char* name);
  // A missing file counts as deleted (0x00200000 alone).
  bool DeleteFile(const char* name);
  bool DeleteDirectory(const char* name);
  // True when only free slots, "." and ".." (and the volume label) are there.
  bool CurrentDirEmpty();
  // 0xFFFFFFFF when the FAT cannot be read.
  std::uint32_t FreeSpace();
  // Every used slot but the volume label, "." and ".." included; the end is an entry of
  // 11 blank name bytes, still answered true.
  bool FindFirstDirEntry(tDIRENTRY& entry);
  bool FindNextDirEntry(tDIRENTRY& entry);

  // One to eight name characters, optionally a dot and one to three extension characters,
  // none of them a control character, a space or one a short name cannot hold.
  static bool Is83Name(const char* name);
  // False (the field left blank) for a missing field or name and for a name that is not
  // an 8.3 name: nothing is ever cut to fit.
  static bool Parse83Name(std::uint8_t* field, const char* name);
  // text receives at least 13 bytes.
  static bool Parse83NameInv(char* text, const std::uint8_t* field);
  static bool DirEntryCmpName(const std::uint8_t* a, const std::uint8_t* b);

  // The lowest free cluster, 0 when none.
  std::uint32_t FindFreeFileCluster();
  // The next cluster of the chain, 0 at its end (or at a broken link, with a failed read).
  std::uint32_t FindNextFileCluster(std::uint32_t cluster);
  // The next sector of the current directory, 0 at its end.
  std::uint32_t FindNextDirCluster();
  bool SetClusterEnt(std::uint32_t cluster, std::uint16_t value);
  bool DeleteClusterChain(std::uint32_t cluster);
  // Boot sector, the FATs' first bytes and the volume label.
  bool AddFormatData();
  // Empty when the boot sector (512 bytes) declares this volume's layout; otherwise what it
  // declares instead, for a message.
  static std::string LayoutMismatch(const std::uint8_t* bootSector);

  // The current directory's first cluster (0 for the root); what lists a whole image
  // uses to tell a directory it has already met.
  std::uint16_t CurrentDirCluster() const { return m_dir.firstCluster; }
  bool HasCurrentDir() const { return !m_dir.name.empty(); }
  bool IsDiskOpen() const { return m_image.IsOpen(); }
  // The last CloseDisk could not close the image cleanly (what was written may be lost).
  bool LastCloseFailed() const { return m_closeFailed; }

  static constexpr std::uint32_t CluToSect(std::uint32_t cluster) { return cluster == 0 ? 0 : cluster + 31; }

 private:
  struct DirCursor {
    std::string name;  // "/" for the root; empty before any directory was opened
    std::uint16_t firstCluster = 0;
    std::uint32_t firstSector = 0;
    std::uint16_t currentCluster = 0;
    std::uint32_t currentSector = 0;
    std::uint32_t visited = 0;
  };

  struct OpenFile {
    std::string name;  // empty while no file is open
    std::uint32_t firstSector = 0;
    std::uint16_t currentCluster = 0;
    std::uint32_t currentSector = 0;
    std::uint32_t sectorsWritten = 0;
    std::uint32_t sectorsNeeded = 0;
    std::uint32_t size = 0;
    int mode = 0;  // 0 read, 1 write
  };

  // A slot of a directory: its sector, the index in it and the sector's bytes.
  struct Slot {
    std::uint32_t sector = 0;
    unsigned index = 0;
    std::array<std::uint8_t, 512> bytes{};
    tDIRENTRY Entry() const { return tDIRENTRY::FromBytes(bytes.data() + 32 * index); }
  };

  enum class Walk { Found, NotFound, Failed };
  enum class Link { Next, End, Broken };

  bool ReadSector(std::uint32_t sector, std::uint8_t* buffer);
  bool WriteSector(std::uint32_t sector, const std::uint8_t* data);
  bool ReadFat(std::uint32_t firstSector, std::uint8_t* fat);
  bool WriteFat(std::uint32_t firstSector, const std::uint8_t* fat);
  static std::uint16_t FatEntry(const std::uint8_t* fat, std::uint32_t cluster);
  static void SetFatEntry(std::uint8_t* fat, std::uint32_t cluster, std::uint16_t value);
  // The entry after cluster: the next cluster, the end, or a link out of range.
  Link NextLink(std::uint32_t cluster, std::uint32_t& next, bool& readFailed);

  // Moves a directory cursor to its next sector; false at the end, or (failed set) when
  // its chain is broken.
  bool NextDirSector(DirCursor& cursor, bool& failed);
  static void RewindDir(DirCursor& cursor);
  // The first slot of the current directory for which match holds, walking every sector.
  template <class Match>
  Walk FindSlot(Slot& slot, Match&& match);
  // The first free slot; a full subdirectory grows by one cluster.
  Walk FindFreeSlot(Slot& slot);
  bool CheckName(const char* name);
  bool CheckCurrentDirAndNoFile();
  bool NameExists(const std::uint8_t* field, bool& failed);
  // The checks before a new file or folder of the current directory: a valid name not yet
  // there (else existsStatus) and a free slot; field gets the 8.3 name.
  bool PrepareNewEntry(const char* name, std::uint32_t existsStatus, std::uint8_t* field, Slot& slot);
  // Frees the chain in one FAT copy.
  bool FreeChainIn(std::uint32_t fatSector, std::uint32_t cluster);
  // Counts the clusters of a chain from first, at most limit + 1.
  bool ChainLength(std::uint32_t first, std::uint32_t limit, std::uint32_t& length);
  void Fail(std::uint32_t bits) { m_status |= StError | bits; }
  // The open file's checks before a sector moves: a buffer, a file and the right mode
  // (0 read, 1 write); false without a status once the file has no sector left.
  bool CanTransferFileSector(const void* bytes, std::uint8_t mode, std::uint32_t failBit);

  cLL_Image m_image;
  std::uint32_t m_status = 0;
  OpenFile m_file;
  DirCursor m_dir;
  DirCursor m_list;
  std::array<std::uint8_t, 512> m_listBuffer{};
  int m_listPosition = -1;  // the last slot returned in the buffer
  bool m_listing = false;
  bool m_closeFailed = false;
};

}  // namespace KyvSoftware
