/*
 * Keeps files and directories on a 1.44 MB FAT12 floppy image, sector by sector through m_image,
 * with one current directory, one open file and one listing at a time. A name becomes an 11-byte
 * field, FindSlot looks for it in the current directory, and the entry's cluster leads through the
 * FAT to the data. The disk is opened first, then the root directory, then files. Links are
 * followed in the first FAT and changes go to both copies. The FAT is read from the image whenever
 * it is needed, so the order of writes decides what a failure midway leaves behind. Failures
 * gather as bits in m_status until GetAndResetStatus.
 */
#include "stitchexport/calyx/fat12/Fat12Volume.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fundamentals/TextEncoding.h"
#include "fundamentals/Trace.h"

namespace KyvSoftware {

namespace {

constexpr std::uint32_t kFatBytes = HL_FAT12::kFatSectors * HL_FAT12::kSectorSize;
constexpr std::uint8_t kFreeSlot = 0x00;
constexpr std::uint8_t kDeletedSlot = 0xE5;
constexpr std::uint8_t kDotName[11] = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr std::uint8_t kDotDotName[11] = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Low byte first, put together by shifts, so neither the alignment of p nor the byte order of the
// host matters.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Put16 keeps only the low 16 bits of what it gets, so the halves need no masking: 0x0FFD3D59 is
// stored as 59 3D FD 0F.
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Both kinds of slot may be reused, but a listing treats them differently: 0x00 also ends the
// directory, 0xE5 is only skipped.
bool IsFree(const std::uint8_t* entry) { return entry[0] == kFreeSlot || entry[0] == kDeletedSlot; }
// Tests the one bit, not the whole attribute. Long-name entries carry that bit too, so lookups and
// listings pass over them as they do over the label.
bool IsLabel(const std::uint8_t* entry) { return (entry[11] & HL_FAT12::kAttrVolumeLabel) != 0; }
bool IsDirectory(const std::uint8_t* entry) { return (entry[11] & HL_FAT12::kAttrDirectory) != 0; }
bool InClusterRange(std::uint32_t cluster) {
  return cluster >= HL_FAT12::kFirstCluster && cluster <= HL_FAT12::kLastCluster;
}

// Builds the boot sector a formatted disk gets. LayoutMismatch compares images with the same
// bytes, so changing a layout field here also changes which images OpenDisk accepts.
std::array<std::uint8_t, 512> MakeBootSector() {
  std::array<std::uint8_t, 512> b{};
  const std::uint8_t head[] = {0xEB, 0x3E, 0x90, ')', 'h', 'z', '1', 'r', 'I', 'H', 'C'};
  std::copy(std::begin(head), std::end(head), b.begin());
  // The layout follows from these fields: 1 reserved sector and 2 FATs of 9 sectors put the root
  // at sector 19; 224 entries of 32 bytes fill 14 sectors, so the clusters begin at sector 33. The
  // first cluster is number 2, hence the cluster + 31 used for sectors further down.
  Put16(&b[0x0B], 512);
  b[0x0D] = 1;
  Put16(&b[0x0E], 1);
  b[0x10] = 2;
  Put16(&b[0x11], 224);
  Put16(&b[0x13], 2880);
  b[0x15] = 0xF0;
  Put16(&b[0x16], 9);
  Put16(&b[0x18], 18);
  Put16(&b[0x1A], 2);
  b[0x26] = 0x29;
  Put32(&b[0x27], 0x0FFD3D59);
  std::memcpy(&b[0x2B], HL_FAT12::kVolumeLabel, 11);
  std::memcpy(&b[0x36], "FAT12   ", 8);
  b[0x3E] = 0x00;
  b[0x3F] = 0x90;
  // Prints the message through the video BIOS, waits for a key and restarts.
  const std::uint8_t program[] = {
      0xFA, 0xB8, 0x30, 0x00, 0x8E, 0xD0, 0xBC, 0xFC, 0x00, 0xFB, 0x0E, 0x1F, 0xBB, 0x07,
      0x00, 0xBE, 0x76, 0x7C, 0x90, 0x8A, 0x04, 0x46, 0x3C, 0x00, 0x74, 0x08, 0xB4, 0x0E,
      0x56, 0xCD, 0x10, 0x5E, 0xEB, 0xF1, 0xB4, 0x01, 0xCD, 0x16, 0x74, 0x06, 0xB4, 0x00,
      0xCD, 0x16, 0xEB, 0xF4, 0xB4, 0x00, 0xCD, 0x16, 0x33, 0xD2, 0xCD, 0x19};
  static_assert(sizeof(program) == 54);
  // The 54 bytes fill 0x40 to 0x75 and the message follows directly at 0x76. The asserts hold both
  // lengths, since a longer program would be overwritten by the message.
  std::copy(std::begin(program), std::end(program), b.begin() + 0x40);
  const char message[] =
      "\r\nThis disk can't boot: it was\r\nformatted without the /S (system) option.\r\n\r\n"
      "To make it bootable, use the DOS utility SYS x:\r\n\r\nChange disks & press a key.\r\n\n";
  static_assert(sizeof(message) - 1 == 158);
  // Copied without its terminator; the array starts out zeroed, so a zero follows the text all the
  // same.
  std::memcpy(&b[0x76], message, 158);
  // The two closing bytes by which a PC BIOS knows a boot sector.
  b[0x1FE] = 0x55;
  b[0x1FF] = 0xAA;
  return b;
}

}  // namespace

// Filled at start-up by a function that is not constexpr, so static initialisers in other source
// files cannot count on it being ready.
const std::array<std::uint8_t, 512> HL_FAT12::byBPB = MakeBootSector();

// Picks each field from its offset instead of casting the bytes to the struct, so padding and host
// byte order play no part. An entry is 32 bytes, 16 to a sector.
tDIRENTRY tDIRENTRY::FromBytes(const std::uint8_t* bytes) {
  tDIRENTRY e;
  std::memcpy(e.name, bytes, 11);
  e.attribute = bytes[11];
  std::memcpy(e.reserved, bytes + 12, 10);
  e.time = Get16(bytes + 22);
  e.date = Get16(bytes + 24);
  e.cluster = Get16(bytes + 26);
  e.size = Get32(bytes + 28);
  return e;
}

// Covers all 32 bytes, so nothing of a deleted entry survives in a reused slot.
void tDIRENTRY::ToBytes(std::uint8_t* bytes) const {
  std::memcpy(bytes, name, 11);
  bytes[11] = attribute;
  std::memcpy(bytes + 12, reserved, 10);
  Put16(bytes + 22, time);
  Put16(bytes + 24, date);
  Put16(bytes + 26, cluster);
  Put32(bytes + 28, size);
}

// ---- Sectors and the FAT

bool HL_FAT12::ReadSector(std::uint32_t sector, std::uint8_t* buffer) {
  if (sector >= kSectors) return false;
  // Splits the running number into cylinder, head and sector, each from 0, with 18 sectors a track
  // and 36 a cylinder. Sector 33 gives cylinder 0, head 1, sector 15.
  return m_image.LL_ReadSector(sector / 36, (sector / 18) % 2, sector % 18, buffer);
}

bool HL_FAT12::WriteSector(std::uint32_t sector, const std::uint8_t* data) {
  if (sector >= kSectors) return false;
  return m_image.LL_WriteSector(sector / 36, (sector / 18) % 2, sector % 18, data);
}

bool HL_FAT12::ReadFat(std::uint32_t firstSector, std::uint8_t* fat) {
  for (std::uint32_t i = 0; i < kFatSectors; ++i) {
    if (!ReadSector(firstSector + i, fat + i * kSectorSize)) return false;
  }
  return true;
}

// The sectors go out one by one, so a failure midway leaves this copy partly new.
bool HL_FAT12::WriteFat(std::uint32_t firstSector, const std::uint8_t* fat) {
  for (std::uint32_t i = 0; i < kFatSectors; ++i) {
    if (!WriteSector(firstSector + i, fat + i * kSectorSize)) return false;
  }
  return true;
}

// Two 12-bit entries share three bytes. Cluster 2 starts at byte 3 and takes the low 12 bits of
// the word there, cluster 3 starts at byte 4 and takes the high 12. The bytes 03 40 00 from byte 3
// on thus read as 0x003 for cluster 2 and 0x004 for cluster 3.
std::uint16_t HL_FAT12::FatEntry(const std::uint8_t* fat, std::uint32_t cluster) {
  const std::uint32_t offset = cluster + cluster / 2;
  const std::uint16_t word = Get16(fat + offset);
  return (cluster & 1) != 0 ? static_cast<std::uint16_t>(word >> 4) : static_cast<std::uint16_t>(word & 0xFFF);
}

void HL_FAT12::SetFatEntry(std::uint8_t* fat, std::uint32_t cluster, std::uint16_t value) {
  const std::uint32_t offset = cluster + cluster / 2;
  std::uint16_t word = Get16(fat + offset);
  // Cut to 12 bits first, or a larger value would spill into the neighbouring entry.
  value &= 0xFFF;
  if ((cluster & 1) != 0) {
    // The four bits kept belong to the neighbour. Setting cluster 3 to 0xFFF in the word 0x0040
    // gives 0xFFF0, and the low four bits, which are the top of cluster 2's entry, stay as they
    // were.
    word = static_cast<std::uint16_t>((word & 0x000F) | (value << 4));
  } else {
    word = static_cast<std::uint16_t>((word & 0xF000) | value);
  }
  Put16(fat + offset, word);
}

// Reads one step of a chain. Broken covers both a bad link and a FAT that cannot be read;
// readFailed tells them apart. next means something only when the answer is Link or End by way of
// a FAT that was read, so callers use it after Link::Next alone.
HL_FAT12::Link HL_FAT12::NextLink(std::uint32_t cluster, std::uint32_t& next, bool& readFailed) {
  readFailed = false;
  if (!InClusterRange(cluster)) return Link::Broken;
  std::uint8_t fat[kFatBytes];
  if (!ReadFat(kFirstFatSector, fat)) {
    readFailed = true;
    return Link::Broken;
  }
  next = FatEntry(fat, cluster);
  if (next > 0xFF7) return Link::End;
  // A chain in use must not lead to 0, 1, 0xFF7 or a number past the last cluster, so all of these
  // count as broken.
  return InClusterRange(next) ? Link::Next : Link::Broken;
}

// Answers the lowest free cluster without reserving it: until SetClusterEnt marks it, the next
// call answers the same one. 0 can stand for none because clusters start at 2; it also stands for
// a failed read, which sets StFatFailed.
std::uint32_t HL_FAT12::FindFreeFileCluster() {
  std::uint8_t fat[kFatBytes];
  if (!ReadFat(kFirstFatSector, fat)) {
    Fail(StFatFailed);
    return 0;
  }
  for (std::uint32_t c = kFirstCluster; c <= kLastCluster; ++c) {
    if (FatEntry(fat, c) == 0) return c;
  }
  return 0;
}

std::uint32_t HL_FAT12::FindNextFileCluster(std::uint32_t cluster) {
  std::uint32_t next = 0;
  bool readFailed = false;
  switch (NextLink(cluster, next, readFailed)) {
    case Link::Next:
      return next;
    case Link::End:
      return 0;
    case Link::Broken:
      // The end of a chain answers 0 as well, so only the status bits tell it from a broken one.
      Fail(readFailed ? StFatFailed : StReadFailed);
      return 0;
  }
  return 0;
}

std::uint32_t HL_FAT12::FreeSpace() {
  std::uint8_t fat[kFatBytes];
  if (!ReadFat(kFirstFatSector, fat)) {
    Fail(StFatFailed);
    // Kept apart from 0, which is a full disk.
    return 0xFFFFFFFF;
  }
  std::uint32_t free = 0;
  for (std::uint32_t c = kFirstCluster; c <= kLastCluster; ++c) {
    if (FatEntry(fat, c) == 0) ++free;
  }
  // One sector a cluster, so an empty volume of 2847 clusters has 1457664 bytes free.
  return free * kSectorSize;
}

bool HL_FAT12::SetClusterEnt(std::uint32_t cluster, std::uint16_t value) {
  if (!InClusterRange(cluster)) {
    Fail(StWriteFailed);
    return false;
  }
  // Each copy is read, changed and written by itself, so only this one entry changes even where
  // the copies differ. If the second copy fails, the first already holds the new value.
  for (std::uint32_t first : {kFirstFatSector, kSecondFatSector}) {
    std::uint8_t fat[kFatBytes];
    if (!ReadFat(first, fat)) {
      Fail(StReadFailed);
      return false;
    }
    SetFatEntry(fat, cluster, value);
    if (!WriteFat(first, fat)) {
      Fail(StWriteFailed);
      return false;
    }
  }
  return true;
}

bool HL_FAT12::FreeChainIn(std::uint32_t fatSector, std::uint32_t cluster) {
  std::uint8_t fat[kFatBytes];
  if (!ReadFat(fatSector, fat)) {
    Fail(StReadFailed);
    return false;
  }
  // A chain from an image may loop; no chain is longer than the clusters there are.
  for (std::uint32_t steps = 0; InClusterRange(cluster) && steps < kClusters; ++steps) {
    const std::uint16_t value = FatEntry(fat, cluster);
    // A free entry ends the walk. A loop normally ends here too, as it comes back to an entry just
    // set to 0.
    if (value == 0) break;
    SetFatEntry(fat, cluster, 0);
    if (value > 0xFF7) break;
    cluster = value;
  }
  // Written once after the whole walk, so a failed read leaves this copy untouched.
  if (!WriteFat(fatSector, fat)) {
    Fail(StWriteFailed);
    return false;
  }
  return true;
}

bool HL_FAT12::DeleteClusterChain(std::uint32_t cluster) {
  // An empty file has cluster 0 and owns no chain, so there is nothing to free and that is a
  // success.
  if (cluster < kFirstCluster) return true;
  return FreeChainIn(kFirstFatSector, cluster) && FreeChainIn(kSecondFatSector, cluster);
}

bool HL_FAT12::ChainLength(std::uint32_t first, std::uint32_t limit, std::uint32_t& length) {
  length = 0;
  if (!InClusterRange(first)) return false;
  std::uint8_t fat[kFatBytes];
  if (!ReadFat(kFirstFatSector, fat)) return false;
  std::uint32_t cluster = first;
  // Counts no further than limit, which also ends the walk on a loop. With limit 2 and the chain
  // 5, 6, 7 the answer is 2: the caller learns that the chain is long enough, not how long it is.
  for (length = 1; length < limit; ++length) {
    const std::uint16_t next = FatEntry(fat, cluster);
    if (!InClusterRange(next)) break;
    cluster = next;
  }
  return true;
}

// ---- Directories

void HL_FAT12::RewindDir(DirCursor& cursor) {
  cursor.currentCluster = cursor.firstCluster;
  cursor.currentSector = cursor.firstSector;
  cursor.visited = 0;
}

// Moves the cursor one sector on. False with failed unset is the plain end, and the cursor then
// still stands on the last sector, which FindFreeSlot needs to link a new cluster there.
bool HL_FAT12::NextDirSector(DirCursor& cursor, bool& failed) {
  failed = false;
  // First cluster 0 stands for the root, which has no chain: its sectors lie side by side, from 19
  // to 32.
  if (cursor.firstCluster == 0) {
    if (cursor.currentSector + 1 >= kRootSector + kRootSectors) return false;
    ++cursor.currentSector;
    return true;
  }
  std::uint32_t next = 0;
  bool readFailed = false;
  switch (NextLink(cursor.currentCluster, next, readFailed)) {
    case Link::End:
      return false;
    case Link::Broken:
      failed = true;
      return false;
    case Link::Next:
      break;
  }
  // A looping chain: no directory is longer than the clusters there are.
  if (++cursor.visited >= kClusters) {
    failed = true;
    return false;
  }
  cursor.currentCluster = static_cast<std::uint16_t>(next);
  cursor.currentSector = CluToSect(next);
  return true;
}

// Moves m_dir itself, unlike the lookups, which work on a copy. The answer is a sector number in
// the root and a cluster number in a subdirectory.
std::uint32_t HL_FAT12::FindNextDirCluster() {
  bool failed = false;
  if (!NextDirSector(m_dir, failed)) {
    if (failed) Fail(StReadFailed);
    return 0;
  }
  return m_dir.firstCluster == 0 ? m_dir.currentSector : m_dir.currentCluster;
}

// Searches the whole current directory from its start, on a copy of m_dir, so the current position
// is neither used nor moved. The match also gets free slots and labels and has to rule them out
// itself. On a hit, slot keeps the full sector, so a caller can change one entry and write the
// sector back with its neighbours intact.
template <class Match>
HL_FAT12::Walk HL_FAT12::FindSlot(Slot& slot, Match&& match) {
  DirCursor cursor = m_dir;
  RewindDir(cursor);
  for (;;) {
    if (!ReadSector(cursor.currentSector, slot.bytes.data())) {
      Fail(StReadFailed);
      return Walk::Failed;
    }
    slot.sector = cursor.currentSector;
    for (unsigned i = 0; i < 16; ++i) {
      if (match(slot.bytes.data() + 32 * i)) {
        slot.index = i;
        return Walk::Found;
      }
    }
    bool failed = false;
    if (!NextDirSector(cursor, failed)) {
      if (failed) {
        Fail(StReadFailed);
        return Walk::Failed;
      }
      return Walk::NotFound;
    }
  }
}

HL_FAT12::Walk HL_FAT12::FindFreeSlot(Slot& slot) {
  const Walk walk = FindSlot(slot, [](const std::uint8_t* e) { return IsFree(e); });
  if (walk != Walk::NotFound) return walk;
  // The root has a fixed number of sectors and cannot grow.
  if (m_dir.firstCluster == 0) {
    Fail(StNoSpace);
    return Walk::Failed;
  }
  // A full subdirectory grows by one zeroed cluster at the end of its chain.
  DirCursor cursor = m_dir;
  RewindDir(cursor);
  bool failed = false;
  // The empty body is meant: the loop only brings the cursor to the last cluster of the chain.
  while (NextDirSector(cursor, failed)) {
  }
  if (failed) {
    Fail(StReadFailed);
    return Walk::Failed;
  }
  const std::uint32_t cluster = FindFreeFileCluster();
  if (cluster == 0) {
    Fail(StNoSpace);
    return Walk::Failed;
  }
  if (!SetClusterEnt(cluster, kEndOfChain)) {
    Fail(StNoDisk);
    return Walk::Failed;
  }
  // Zeroed before it is linked, or the directory would for a moment end in whatever the cluster
  // held before, read as entries.
  if (!WriteSector(CluToSect(cluster), nullptr)) {
    Fail(StWriteFailed);
    return Walk::Failed;
  }
  if (!SetClusterEnt(cursor.currentCluster, static_cast<std::uint16_t>(cluster))) {
    Fail(StNoDisk);
    return Walk::Failed;
  }
  // The new sector is known to be all zeros, so the slot is filled in without reading it back.
  slot.sector = CluToSect(cluster);
  slot.index = 0;
  slot.bytes.fill(0);
  return Walk::Found;
}

bool HL_FAT12::CheckName(const char* name) {
  if (name == nullptr || name[0] == '\0' || strnlen(name, 14) > 13 || !Is83Name(name)) {
    Fail(StBadName);
    return false;
  }
  return true;
}

bool HL_FAT12::CheckCurrentDirAndNoFile() {
  if (!HasCurrentDir() || !m_file.name.empty()) {
    Fail(StNoDisk);
    return false;
  }
  return true;
}

bool HL_FAT12::NameExists(const std::uint8_t* field, bool& failed) {
  Slot slot;
  // Files and directories both match, so the two cannot share a name in one directory.
  const Walk walk = FindSlot(slot, [field](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && DirEntryCmpName(e, field);
  });
  failed = walk == Walk::Failed;
  return walk == Walk::Found;
}

std::uint32_t HL_FAT12::OpenDirectory(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    // A null or empty name selects the root without reading anything. This is also the way back
    // up, since . and .. do not pass CheckName.
    m_dir = DirCursor{"/", 0, kRootSector, 0, kRootSector, 0};
    return kRootSector;
  }
  if (!CheckName(name)) return 0;
  if (!HasCurrentDir()) {
    Fail(StNoDisk);
    return 0;
  }
  std::uint8_t field[11];
  Parse83Name(field, name);
  Slot slot;
  const Walk walk = FindSlot(slot, [&field](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && IsDirectory(e) && DirEntryCmpName(e, field);
  });
  // A name that is not there answers 0 without setting a status bit; a failed walk has set its
  // own.
  if (walk != Walk::Found) return 0;
  const tDIRENTRY entry = slot.Entry();
  if (!InClusterRange(entry.cluster)) {
    Fail(StReadFailed);
    return 0;
  }
  DirCursor cursor;
  cursor.name.assign(reinterpret_cast<const char*>(field), 11);
  cursor.firstCluster = entry.cluster;
  cursor.firstSector = CluToSect(entry.cluster);
  RewindDir(cursor);
  // Replaced only now, so a failed call leaves the current directory as it was.
  m_dir = cursor;
  return m_dir.firstSector;
}

// False both when an entry is found, which sets StFileExists, and when the directory cannot be
// read to its end, so DeleteDirectory removes nothing it could not check.
bool HL_FAT12::CurrentDirEmpty() {
  if (!HasCurrentDir()) {
    Fail(StNoDisk);
    return false;
  }
  Slot slot;
  const Walk walk = FindSlot(slot, [](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && !DirEntryCmpName(e, kDotName) && !DirEntryCmpName(e, kDotDotName);
  });
  if (walk == Walk::Found) Fail(StFileExists);
  return walk == Walk::NotFound;
}

// ---- Files

std::uint32_t HL_FAT12::OpenFileRead(const char* name, std::uint32_t& size) {
  if (!CheckName(name) || !CheckCurrentDirAndNoFile()) return 0;
  std::uint8_t field[11];
  Parse83Name(field, name);
  Slot slot;
  const Walk walk = FindSlot(slot, [&field](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && !IsDirectory(e) && DirEntryCmpName(e, field);
  });
  if (walk != Walk::Found) return 0;
  const tDIRENTRY entry = slot.Entry();
  // An image's entry must fit the volume and its chain must hold the whole size.
  if (entry.size > kLargestFile) {
    Fail(StReadFailed);
    return 0;
  }
  // Rounds up to whole sectors: 1000 bytes need (1000 + 511) / 512 = 2, an empty file 0.
  const std::uint32_t needed = (entry.size + kSectorSize - 1) / kSectorSize;
  if (needed > 0) {
    std::uint32_t length = 0;
    if (!ChainLength(entry.cluster, needed, length) || length < needed) {
      Fail(StReadFailed);
      return 0;
    }
  }
  m_file = OpenFile{};
  // A name that is not empty marks the file as open for the checks in the other methods; CheckName
  // has already refused an empty one.
  m_file.name.assign(name, strnlen(name, 10));
  m_file.currentCluster = needed > 0 ? entry.cluster : 0;
  // Also the answer, where 0 means failure. An empty file with cluster 0 still gives 31, so
  // opening it counts as a success.
  m_file.firstSector = entry.cluster + 31;
  // An empty file has no sector to read, whatever its entry names.
  m_file.currentSector = needed > 0 ? CluToSect(entry.cluster) : 0;
  m_file.size = entry.size;
  m_file.sectorsNeeded = needed;
  m_file.mode = 0;
  size = entry.size;
  return m_file.firstSector;
}

bool HL_FAT12::CanTransferFileSector(const void* bytes, std::uint8_t mode, std::uint32_t failBit) {
  if (bytes == nullptr) {
    Fail(failBit | StNoBuffer);
    return false;
  }
  if (m_file.name.empty()) {
    Fail(failBit);
    return false;
  }
  if (m_file.mode != mode) {
    Fail(failBit | StWrongMode);
    return false;
  }
  // Sector 0 marks the end of the file. This is the one false that sets no status bit, which is
  // how a caller tells the end from a failure.
  return m_file.currentSector != 0;
}

// Delivers a full sector and then moves along the chain, not by the size. The caller cuts the last
// one to the size from OpenFileRead: of a 1000-byte file, the second sector holds 488 bytes.
bool HL_FAT12::ReadFileSector(std::uint8_t* buffer) {
  if (!CanTransferFileSector(buffer, 0, StReadFailed)) return false;
  if (!ReadSector(m_file.currentSector, buffer)) {
    Fail(StReadFailed);
    return false;
  }
  std::uint32_t next = 0;
  bool readFailed = false;
  if (NextLink(m_file.currentCluster, next, readFailed) == Link::Next) {
    m_file.currentCluster = static_cast<std::uint16_t>(next);
    m_file.currentSector = CluToSect(next);
  } else {
    // The sector already read is good, so the answer stays true; the failed step shows in the
    // status, and the next call finds the end.
    if (readFailed) Fail(StFatFailed);
    m_file.currentSector = 0;
  }
  return true;
}

// Shared start of new files and directories. On success, field holds the padded name and slot a
// free place in a sector held in memory; the entry itself is not yet on the image, though a full
// subdirectory may already have grown by a cluster.
bool HL_FAT12::PrepareNewEntry(const char* name, std::uint32_t existsStatus, std::uint8_t* field, Slot& slot) {
  if (!CheckName(name) || !CheckCurrentDirAndNoFile()) return false;
  Parse83Name(field, name);
  bool failed = false;
  if (NameExists(field, failed)) {
    Fail(existsStatus);
    return false;
  }
  if (failed) return false;
  return FindFreeSlot(slot) == Walk::Found;
}

std::uint32_t HL_FAT12::OpenFileWrite(const char* name, std::uint32_t size) {
  std::uint8_t field[11];
  Slot slot;
  // The slot comes before the data cluster because finding it may use up a cluster; what the file
  // gets is then sought among those left.
  if (!PrepareNewEntry(name, StFileExists, field, slot)) return 0;
  std::uint32_t cluster = 0;
  if (size > 0) {
    // More than the whole volume can never fit.
    cluster = size <= kLargestFile ? FindFreeFileCluster() : 0;
    if (cluster == 0) {
      Fail(StNoSpace);
      return 0;
    }
    // Claims the first cluster only. WriteFileSector adds the others as the data arrives, so the
    // size in the entry is a promise the caller keeps by writing every sector.
    if (!SetClusterEnt(cluster, kEndOfChain)) return 0;
  }
  tDIRENTRY entry;
  std::memcpy(entry.name, field, 11);
  entry.attribute = 0;
  entry.cluster = static_cast<std::uint16_t>(cluster);
  entry.size = size;
  entry.ToBytes(slot.bytes.data() + 32 * slot.index);
  if (!WriteSector(slot.sector, slot.bytes.data())) {
    Fail(StWriteFailed);
    return 0;
  }
  m_file = OpenFile{};
  m_file.name.assign(name, strnlen(name, 10));
  m_file.currentCluster = static_cast<std::uint16_t>(cluster);
  m_file.firstSector = cluster + 31;
  // An empty file has no sector to write, so its entry's directory is never written over.
  m_file.currentSector = CluToSect(cluster);
  m_file.size = size;
  m_file.sectorsNeeded = (size + kSectorSize - 1) / kSectorSize;
  m_file.sectorsWritten = 0;
  m_file.mode = 1;
  return m_file.firstSector;
}

bool HL_FAT12::WriteFileSector(const std::uint8_t* data) {
  if (!CanTransferFileSector(data, 1, StWriteFailed)) return false;
  if (!WriteSector(m_file.currentSector, data)) {
    Fail(StWriteFailed);
    return false;
  }
  // Checked before another cluster is claimed, so none is left over. A 1000-byte file needs 2
  // sectors: the first write gives 1 and claims a cluster, the second gives 2 and sets the end,
  // after which further writes are refused.
  if (++m_file.sectorsWritten >= m_file.sectorsNeeded) {
    m_file.currentSector = 0;
    return true;
  }
  const std::uint32_t cluster = FindFreeFileCluster();
  if (cluster == 0) {
    Fail(StWriteFailed | StNoSpace);
    return false;
  }
  // Marked before it is linked, so the chain never ends in a free cluster.
  if (!SetClusterEnt(cluster, kEndOfChain) ||
      !SetClusterEnt(m_file.currentCluster, static_cast<std::uint16_t>(cluster))) {
    Fail(StWriteFailed);
    return false;
  }
  m_file.currentCluster = static_cast<std::uint16_t>(cluster);
  m_file.currentSector = CluToSect(cluster);
  return true;
}

// Writes nothing: the entry went out in OpenFileWrite and the links with each sector. Without this
// call the next file cannot be opened, created or deleted.
void HL_FAT12::CloseFile() { m_file = OpenFile{}; }

std::uint32_t HL_FAT12::MakeDirectory(const char* name) {
  std::uint8_t field[11];
  Slot slot;
  if (!PrepareNewEntry(name, StDirExists, field, slot)) return 0;
  const std::uint32_t cluster = FindFreeFileCluster();
  if (cluster == 0) {
    Fail(StNoSpace);
    return 0;
  }
  if (!SetClusterEnt(cluster, kEndOfChain)) return 0;

  // The new directory's own sector first, so that its entry never names garbage.
  std::array<std::uint8_t, 512> sector{};
  tDIRENTRY dot;
  std::memcpy(dot.name, kDotName, 11);
  dot.attribute = kAttrDirectory;
  dot.cluster = static_cast<std::uint16_t>(cluster);
  dot.ToBytes(sector.data());
  tDIRENTRY dotdot;
  std::memcpy(dotdot.name, kDotDotName, 11);
  dotdot.attribute = kAttrDirectory;
  // The parent's first cluster, which is 0 when the parent is the root, as FAT expects.
  dotdot.cluster = m_dir.firstCluster;
  dotdot.ToBytes(sector.data() + 32);
  if (!WriteSector(CluToSect(cluster), sector.data())) {
    Fail(StWriteFailed);
    return 0;
  }
  tDIRENTRY entry;
  std::memcpy(entry.name, field, 11);
  entry.attribute = kAttrDirectory;
  entry.cluster = static_cast<std::uint16_t>(cluster);
  entry.ToBytes(slot.bytes.data() + 32 * slot.index);
  if (!WriteSector(slot.sector, slot.bytes.data())) {
    Fail(StWriteFailed);
    return 0;
  }
  return cluster;
}

bool HL_FAT12::DeleteFile(const char* name) {
  if (!CheckName(name) || !CheckCurrentDirAndNoFile()) return false;
  std::uint8_t field[11];
  Parse83Name(field, name);
  Slot slot;
  const Walk walk = FindSlot(slot, [&field](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && !IsDirectory(e) && DirEntryCmpName(e, field);
  });
  if (walk == Walk::NotFound) {
    // A missing file counts as deleted. The bit is set directly and not through Fail, so the
    // caller can still see that there was none.
    m_status |= StNotFound;
    return true;
  }
  if (walk == Walk::Failed) {
    Fail(StDeleteFailed);
    return false;
  }
  const tDIRENTRY entry = slot.Entry();
  slot.bytes[32 * slot.index] = kDeletedSlot;
  // The entry goes first and the chain second. If freeing fails, some clusters stay taken, but no
  // entry points at clusters that a new file could claim.
  if (!WriteSector(slot.sector, slot.bytes.data()) || !DeleteClusterChain(entry.cluster)) {
    Fail(StDeleteFailed);
    return false;
  }
  return true;
}

bool HL_FAT12::DeleteDirectory(const char* name) {
  if (!HasCurrentDir()) {
    m_status |= StError;
    return false;
  }
  if (!CheckName(name)) return false;
  std::uint8_t field[11];
  Parse83Name(field, name);
  Slot slot;
  const Walk walk = FindSlot(slot, [&field](const std::uint8_t* e) {
    return !IsFree(e) && !IsLabel(e) && IsDirectory(e) && DirEntryCmpName(e, field);
  });
  // Unlike DeleteFile, a missing directory is a failure here.
  if (walk == Walk::NotFound) Fail(StNotFound);
  if (walk != Walk::Found) return false;

  // The check for emptiness needs the directory to be current, so it is entered for a moment and
  // m_dir is put back on every way out. slot was filled before and still holds the sector of the
  // parent.
  const DirCursor saved = m_dir;
  if (OpenDirectory(name) == 0) {
    m_dir = saved;
    Fail(StDeleteFailed);
    return false;
  }
  const bool empty = CurrentDirEmpty();
  m_dir = saved;
  if (!empty) {
    Fail(StDirNotEmpty);
    return false;
  }
  const tDIRENTRY entry = slot.Entry();
  slot.bytes[32 * slot.index] = kDeletedSlot;
  if (!WriteSector(slot.sector, slot.bytes.data()) || !DeleteClusterChain(entry.cluster)) {
    Fail(StDeleteFailed);
    return false;
  }
  return true;
}

// ---- Listing

bool HL_FAT12::FindFirstDirEntry(tDIRENTRY& entry) {
  // Cleared first, so that after a failed start FindNextDirEntry refuses instead of continuing an
  // older listing.
  m_listing = false;
  if (!HasCurrentDir()) {
    Fail(StNoDisk);
    return false;
  }
  // The listing has its own cursor and buffer, so opening another directory or looking up a name
  // does not move it.
  m_list = m_dir;
  RewindDir(m_list);
  if (!ReadSector(m_list.currentSector, m_listBuffer.data())) {
    Fail(StReadFailed);
    return false;
  }
  // One before the first entry, since FindNextDirEntry steps on before it looks.
  m_listPosition = -1;
  m_listing = true;
  return FindNextDirEntry(entry);
}

// False means a failure only. The end of the directory is a true answer with a name of 11 spaces,
// so a caller has to test for it to stop.
bool HL_FAT12::FindNextDirEntry(tDIRENTRY& entry) {
  if (!m_listing) {
    Fail(StNoDisk);
    return false;
  }
  for (;;) {
    if (m_listPosition >= 15) {
      bool failed = false;
      // Position 15 is the last entry of a sector and asks for the next one; 16 is the end and
      // must not move the cursor again.
      const bool more = m_listPosition < 16 && NextDirSector(m_list, failed);
      if (failed) {
        m_listing = false;
        Fail(StReadFailed);
        return false;
      }
      if (!more) {
        // Stays at the end: every later call answers the blank entry again.
        m_listPosition = 16;
        entry = tDIRENTRY{};
        std::memset(entry.name, ' ', 11);
        return true;
      }
      if (!ReadSector(m_list.currentSector, m_listBuffer.data())) {
        m_listing = false;
        Fail(StReadFailed);
        return false;
      }
      m_listPosition = -1;
    }
    ++m_listPosition;
    const std::uint8_t* bytes = m_listBuffer.data() + 32 * m_listPosition;
    if (bytes[0] == kFreeSlot) {
      // The end of the directory: what a foreign image keeps behind it is no entry.
      m_listPosition = 16;
      continue;
    }
    if (!IsFree(bytes) && !IsLabel(bytes)) {
      entry = tDIRENTRY::FromBytes(bytes);
      return true;
    }
  }
}

// ---- Names

bool HL_FAT12::Is83Name(const char* name) {
  if (name == nullptr) return false;
  // Characters a short name cannot hold; a space would end the name when it is read back,
  // and 0xE5 first would mark the slot deleted.
  static constexpr char kForbidden[] = "\"*+,/:;<=>?[\\]|";
  auto allowed = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Control characters and the space fall out by the first test, which also keeps a zero byte
    // away from strchr, where it would match the terminator. Bytes above 0x7F are allowed.
    return b > 0x20 && b != 0x7F && std::strchr(kForbidden, c) == nullptr;
  };
  if (static_cast<unsigned char>(name[0]) == kDeletedSlot) return false;
  std::size_t i = 0;
  for (; name[i] != '\0' && name[i] != '.'; ++i) {
    // Refuses the ninth character before a dot: DESIGN01.DZE passes, DESIGN001.DZE does not.
    if (i == 8 || !allowed(name[i])) return false;
  }
  if (i == 0) return false;
  if (name[i] == '\0') return true;
  const char* extension = name + i + 1;
  std::size_t k = 0;
  for (; extension[k] != '\0'; ++k) {
    if (k == 3 || extension[k] == '.' || !allowed(extension[k])) return false;
  }
  // A dot needs at least one character after it, so "A." is refused; read back it would be "A".
  return k > 0;
}

// Pads both parts with spaces and drops the dot: MENU_01.MZE becomes "MENU_01 MZE". A refused name
// leaves the field all spaces.
bool HL_FAT12::Parse83Name(std::uint8_t* field, const char* name) {
  if (field == nullptr || name == nullptr) return false;
  std::memset(field, ' ', 11);
  // Cutting a longer name to 8.3 would let two names meet in one entry.
  if (!Is83Name(name)) return false;
  std::size_t i = 0;
  for (; i < 8 && name[i] != '\0' && name[i] != '.'; ++i) field[i] = static_cast<std::uint8_t>(name[i]);
  if (name[i] == '.') {
    const char* extension = name + i + 1;
    for (std::size_t k = 0; k < 3 && extension[k] != '\0'; ++k) field[8 + k] = static_cast<std::uint8_t>(extension[k]);
  }
  return true;
}

// The longest result is 8 + 1 + 3 characters and a terminator, so text needs 13 bytes. The blank
// entry that ends a listing gives an empty string.
bool HL_FAT12::Parse83NameInv(char* text, const std::uint8_t* field) {
  if (text == nullptr || field == nullptr) return false;
  std::size_t n = 0;
  for (std::size_t i = 0; i < 8 && field[i] != ' '; ++i) text[n++] = static_cast<char>(field[i]);
  if (field[8] != ' ' && field[8] != 0) {
    text[n++] = '.';
    for (std::size_t i = 8; i < 11 && field[i] != ' ' && field[i] != 0; ++i) text[n++] = static_cast<char>(field[i]);
  }
  text[n] = '\0';
  return true;
}

bool HL_FAT12::DirEntryCmpName(const std::uint8_t* a, const std::uint8_t* b) {
  if (a == nullptr || b == nullptr) return false;
  // Compared byte for byte, and Parse83Name does not change case, so a.dze and A.DZE are two
  // names.
  return std::memcmp(a, b, 11) == 0;
}

// ---- The disk

std::string HL_FAT12::LayoutMismatch(const std::uint8_t* bootSector) {
  if (bootSector == nullptr) return "no boot sector";
  struct Field {
    const char* what;
    std::size_t offset;
    int bytes;
  };
  // The fields that place the FATs, the root and the clusters, and the media byte.
  static constexpr Field kFields[] = {
      {"bytes a sector", 0x0B, 2}, {"sectors a cluster", 0x0D, 1}, {"reserved sectors", 0x0E, 2},
      {"FAT copies", 0x10, 1},     {"root entries", 0x11, 2},      {"total sectors", 0x13, 2},
      {"media byte", 0x15, 1},     {"sectors a FAT", 0x16, 2},
  };
  const auto value = [](const std::uint8_t* b, const Field& f) -> std::uint32_t {
    if (f.bytes == 1) return b[f.offset];
    const std::uint32_t v = Get16(b + f.offset);
    // A total of 0 defers to the 32-bit total.
    return v == 0 && f.offset == 0x13 ? Get32(b + 0x20) : v;
  };
  // Gathers every field that differs, for example "sectors a cluster 2, not 1; total sectors 1440,
  // not 2880"; an empty text means the layout fits.
  std::string out;
  for (const Field& f : kFields) {
    const std::uint32_t found = value(bootSector, f);
    const std::uint32_t wanted = value(byBPB.data(), f);
    if (found == wanted) continue;
    char text[96];
    const bool hex = f.offset == 0x15;
    std::snprintf(text, sizeof text, hex ? "%s 0x%02X, not 0x%02X" : "%s %u, not %u", f.what, found, wanted);
    if (!out.empty()) out += "; ";
    out += text;
  }
  return out;
}

std::uint32_t HL_FAT12::OpenDisk(const wchar_t* imagePath) {
  if (!m_image.LL_ImageFileOpen(imagePath)) {
    Fail(StNoDisk);
    return m_status;
  }
  std::array<std::uint8_t, kSectorSize> boot{};
  const std::string mismatch =
      ReadSector(0, boot.data()) ? LayoutMismatch(boot.data()) : std::string("its boot sector cannot be read");
  // Sector numbers are worked out from a fixed layout, so on any other image the FAT and the data
  // would be sought in the wrong places. Such an image is closed again before anything else can
  // use it.
  if (!mismatch.empty()) {
    m_image.LL_ImageFileClose();
    Fail(StNoDisk);
    const std::string path = Utf16ToUtf8(imagePath);
    Debugging::TraceAlways("FAT12: %s is not a floppy of the 1.44 MB layout: %s", path.c_str(), mismatch.c_str(), 0, 0);
    return m_status;
  }
  m_status |= StOpened;
  return m_status;
}

std::uint32_t HL_FAT12::CloseDisk() {
  m_closeFailed = !m_image.LL_ImageFileClose();
  // After a failed close the bit stays set, so the status still shows the disk as open.
  if (!m_closeFailed) m_status &= ~static_cast<std::uint32_t>(StOpened);
  return m_status;
}

tERROR HL_FAT12::GetAndResetStatus() {
  tERROR out;
  out.status = m_status;
  out.imageError = m_image.LL_GetErrorCode();
  out.imageOperation = m_image.LL_GetFunctionID();
  // Clears StOpened along with the errors; FormatDisk asks for that bit, so it refuses until
  // OpenDisk sets it again.
  m_status = 0;
  return out;
}

// Writes only the first sector of each FAT and of the root, so the disk must have been formatted
// just before; both callers see to that.
bool HL_FAT12::AddFormatData() {
  if (!WriteSector(0, byBPB.data())) return false;
  std::array<std::uint8_t, 512> fat{};
  // These bytes are entries 0 and 1, which belong to no cluster: 0xFF0 with the media byte of the
  // boot sector in its low bits, and 0xFFF.
  fat[0] = 0xF0;
  fat[1] = 0xFF;
  fat[2] = 0xFF;
  if (!WriteSector(kFirstFatSector, fat.data()) || !WriteSector(kSecondFatSector, fat.data())) return false;
  // The boot sector names a label; file-system checkers want it in the root as well.
  std::array<std::uint8_t, 512> root{};
  tDIRENTRY label;
  std::memcpy(label.name, kVolumeLabel, 11);
  label.attribute = kAttrVolumeLabel;
  label.ToBytes(root.data());
  return WriteSector(kRootSector, root.data());
}

std::uint32_t HL_FAT12::FormatNewDisk(const wchar_t* imagePath) {
  // An error still pending keeps a new disk from being made; it has to be taken with
  // GetAndResetStatus first.
  if ((m_status & StError) != 0) return m_status;
  // The order matters: the image is created, then opened, and only then can AddFormatData write
  // sectors to it.
  if (m_image.LL_ImageFileFormatNewDisk(imagePath) && m_image.LL_ImageFileOpen(imagePath) && AddFormatData()) {
    m_status |= StFormatted;
  } else {
    Fail(StFormatFailed);
  }
  return m_status;
}

std::uint32_t HL_FAT12::FormatDisk() {
  if ((m_status & StOpened) == 0 || (m_status & StError) != 0) {
    Fail(StFormatFailed);
    return m_status;
  }
  bool ok = true;
  // Stops at the first track that fails, and the boot sector and FATs are then not written.
  for (std::uint32_t head = 0; ok && head < cLL_Image::kHeads; ++head) {
    for (std::uint32_t cylinder = 0; ok && cylinder < cLL_Image::kCylinders; ++cylinder) {
      ok = m_image.LL_ImageFileFormatTrack(cylinder, head);
    }
  }
  if (ok && AddFormatData()) {
    m_status |= StFormatted;
  } else {
    Fail(StFormatFailed);
  }
  return m_status;
}

}  // namespace KyvSoftware
