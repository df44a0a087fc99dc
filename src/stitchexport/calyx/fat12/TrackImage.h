#pragma once
// A whole 3.5-inch high-density floppy as the raw bytes of its 160 MFM tracks (gaps, sync,
// address marks, ID and data fields with their CRCs), one file byte per track byte and no
// header. Sectors are reached by cylinder, head and 0-based sector index at fixed places;
// nothing here knows a file system. Nothing throws: results are false with error bits kept
// until fetched.
#include <array>
#include <cstdint>
#include <cstdio>

namespace KyvSoftware {

// CRC-16/CCITT-FALSE (polynomial 0x1021, no reflection, no final XOR), a byte at a time.
class cLLCRC {
 public:
  void cLLCRC_Init(std::uint16_t value) { m_crc = value; }
  void cLLCRC_Add1(std::uint8_t byte);
  std::uint16_t cLLCRC_Get() const { return m_crc; }

 private:
  std::uint16_t m_crc = 0;
};

// The index field: the gap, sync and index mark that open every track.
class cLLIAF {
 public:
  static constexpr std::uint32_t kLength = 96;
  cLLIAF();
  const std::uint8_t* cLLIAF_Get(std::uint32_t& length) const;

 private:
  std::array<std::uint8_t, kLength> m_bytes{};
};

// The gap after the index field followed by one sector's ID part; sector index 0 is
// written with the gap, the others without.
class cLLAF {
 public:
  static constexpr std::uint32_t kLength = 94;
  static constexpr std::uint32_t kShortLength = 44;
  cLLAF();
  const std::uint8_t* cLLAF_Get(std::uint32_t& length, bool shortForm) const;
  // Sector index is 0-based; the ID field holds index + 1.
  void cLLAF_Set(std::uint8_t cylinder, std::uint8_t head, std::uint8_t sectorIndex);

 private:
  std::array<std::uint8_t, kLength> m_bytes{};
};

// One sector's data field: sync, mark, 512 data bytes, CRC and the gap after it.
class cLLDF {
 public:
  static constexpr std::uint32_t kLength = 642;
  cLLDF();
  // Null data gives 512 zero bytes.
  void cLLDF_Set(const std::uint8_t* data);
  const std::uint8_t* cLLDF_Get(std::uint32_t& length) const;
  static constexpr std::uint32_t cLLDF_DataOffset() { return 16; }

 private:
  std::array<std::uint8_t, kLength> m_bytes{};
};

class cLL_Image {
 public:
  static constexpr std::uint32_t kCylinders = 80;
  static constexpr std::uint32_t kHeads = 2;
  static constexpr std::uint32_t kSectorsPerTrack = 18;
  static constexpr std::uint32_t kSectorSize = 512;
  static constexpr std::uint32_t kTrackLength = 12494;
  static constexpr std::uint32_t kImageLength = kTrackLength * kHeads * kCylinders;  // 1,999,040
  static constexpr std::uint32_t kSectorRecordLength = 686;
  static constexpr std::uint32_t kFirstRecordOffset = 146;

  // Operation bits: the current-operation word and the operation record.
  enum Operation : std::uint32_t {
    OpCreate = 0x01,  // also formatting a new disk
    OpOpen = 0x02,
    OpFormatTrack = 0x04,
    OpFormatFailed = 0x08,  // formatting a new disk after one of its tracks failed
    OpWriteSector = 0x10,
    OpReadSector = 0x20,
    OpClose = 0x40,
  };

  // Error bits.
  enum Error : std::uint32_t {
    ErrOpen = 0x0001,
    ErrAlreadyOpen = 0x0004,
    ErrNotOpen = 0x0008,
    ErrClose = 0x0010,
    ErrWrite = 0x0020,
    ErrRead = 0x0040,
    ErrCylinder = 0x0100,
    ErrHead = 0x0200,
    ErrSector = 0x0400,
    ErrFormatTrack = 0x10000,
  };

  cLL_Image() = default;
  cLL_Image(const cLL_Image&) = delete;
  cLL_Image& operator=(const cLL_Image&) = delete;
  // Closes an image left open.
  ~cLL_Image();

  // "wb+": creates or empties the file and keeps it open.
  bool LL_ImageFileCreate(const wchar_t* path);
  // "rb+": an existing image for reading and writing.
  bool LL_ImageFileOpen(const wchar_t* path);
  // The image counts as closed even when closing fails.
  bool LL_ImageFileClose();
  bool LL_ImageFileFormatTrack(std::uint32_t cylinder, std::uint32_t head);
  // Creates the file, formats all 160 tracks and closes it; left open when a track fails.
  bool LL_ImageFileFormatNewDisk(const wchar_t* path);
  // Rewrites the whole sector record; null data writes zeros.
  bool LL_WriteSector(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex,
                      const std::uint8_t* data);
  // By position alone, no CRC check; null buffer only checks the sector can be reached.
  bool LL_ReadSector(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex,
                     std::uint8_t* buffer);

  // Both answer and clear.
  std::uint32_t LL_GetErrorCode();
  std::uint32_t LL_GetFunctionID();
  // Adds the bits to the error code and the current operations to the record.
  void LL_AddErrorFlag(std::uint32_t bits);

  bool IsOpen() const { return m_open != 0; }

  // Where the data of a sector lie in the file.
  static constexpr std::uint32_t TrackOffset(std::uint32_t cylinder, std::uint32_t head) {
    return cylinder * kTrackLength * kHeads + head * kTrackLength;
  }
  static constexpr std::uint32_t SectorDataOffset(std::uint32_t cylinder, std::uint32_t head,
                                                  std::uint32_t sectorIndex) {
    return TrackOffset(cylinder, head) + kFirstRecordOffset + 60 + kSectorRecordLength * sectorIndex;
  }

 private:
  // Opens the file in the given mode unless an image is open already; errors are recorded
  // under the operation.
  bool OpenImageFile(const wchar_t* path, const wchar_t* mode, std::uint32_t operation);
  bool CheckArguments(std::uint32_t cylinder, std::uint32_t head, const std::uint32_t* sectorIndex);
  bool Seek(std::uint32_t offset);
  bool WriteBytes(const std::uint8_t* bytes, std::uint32_t length);
  // Where a write or read of the sector starts: sector index 0 from the gap before it.
  static std::uint32_t RecordStart(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex);

  std::FILE* m_file = nullptr;
  std::uint8_t m_open = 0;
  std::uint32_t m_operation = 0;
  std::uint32_t m_errorCode = 0;
  std::uint32_t m_operationRecord = 0;
};

}  // namespace KyvSoftware
