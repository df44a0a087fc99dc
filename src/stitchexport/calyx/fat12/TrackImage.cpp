#include "stitchexport/calyx/fat12/TrackImage.h"

#include <algorithm>
#include <cstring>

#include "fundamentals/FileAccess.h"

namespace KyvSoftware {

void cLLCRC::cLLCRC_Add1(std::uint8_t byte) {
  std::uint16_t crc = static_cast<std::uint16_t>((m_crc >> 8) | (m_crc << 8));
  crc ^= byte;
  crc ^= static_cast<std::uint16_t>((crc & 0xFF) >> 4);
  crc ^= static_cast<std::uint16_t>(crc << 12);
  crc ^= static_cast<std::uint16_t>((crc & 0xFF) << 5);
  m_crc = crc;
}

namespace {

template <std::size_t N>
void Fill(std::array<std::uint8_t, N>& bytes, std::size_t from, std::size_t count, std::uint8_t value) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count, value);
}

// The CRC of a field from its first 0xA1 up to, not including, offset end.
template <std::size_t N>
std::uint16_t FieldCrc(const std::array<std::uint8_t, N>& bytes, std::size_t from, std::size_t end) {
  cLLCRC crc;
  crc.cLLCRC_Init(0xFFFF);
  for (std::size_t i = from; i < end; ++i) crc.cLLCRC_Add1(bytes[i]);
  return crc.cLLCRC_Get();
}

}  // namespace

cLLIAF::cLLIAF() {
  Fill(m_bytes, 0, 80, 0x4E);
  Fill(m_bytes, 80, 12, 0x00);
  Fill(m_bytes, 92, 3, 0xC2);
  m_bytes[95] = 0xFC;
}

const std::uint8_t* cLLIAF::cLLIAF_Get(std::uint32_t& length) const {
  length = kLength;
  return m_bytes.data();
}

// The 50-byte gap, then the ID part: sync 0-11, marks 12-15, C H R N 16-19, CRC 20-21,
// gap 22-43 (offsets within the ID part).
cLLAF::cLLAF() {
  Fill(m_bytes, 0, 50, 0x4E);
  Fill(m_bytes, 50, 12, 0x00);
  Fill(m_bytes, 62, 3, 0xA1);
  m_bytes[65] = 0xFE;
  m_bytes[69] = 2;
  Fill(m_bytes, 72, 22, 0x4E);
  cLLAF_Set(0, 0, 0);
}

const std::uint8_t* cLLAF::cLLAF_Get(std::uint32_t& length, bool shortForm) const {
  length = shortForm ? kShortLength : kLength;
  return m_bytes.data() + (kLength - length);
}

void cLLAF::cLLAF_Set(std::uint8_t cylinder, std::uint8_t head, std::uint8_t sectorIndex) {
  m_bytes[66] = cylinder;
  m_bytes[67] = head;
  m_bytes[68] = static_cast<std::uint8_t>(sectorIndex + 1);
  m_bytes[69] = 2;
  const std::uint16_t crc = FieldCrc(m_bytes, 62, 70);
  m_bytes[70] = static_cast<std::uint8_t>(crc >> 8);
  m_bytes[71] = static_cast<std::uint8_t>(crc & 0xFF);
}

cLLDF::cLLDF() {
  Fill(m_bytes, 0, 12, 0x00);
  Fill(m_bytes, 12, 3, 0xA1);
  m_bytes[15] = 0xFB;
  Fill(m_bytes, 530, 112, 0x4E);
  cLLDF_Set(nullptr);
}

void cLLDF::cLLDF_Set(const std::uint8_t* data) {
  if (data != nullptr) {
    std::memcpy(m_bytes.data() + 16, data, 512);
  } else {
    Fill(m_bytes, 16, 512, 0x00);
  }
  const std::uint16_t crc = FieldCrc(m_bytes, 12, 528);
  m_bytes[528] = static_cast<std::uint8_t>(crc >> 8);
  m_bytes[529] = static_cast<std::uint8_t>(crc & 0xFF);
}

const std::uint8_t* cLLDF::cLLDF_Get(std::uint32_t& length) const {
  length = kLength;
  return m_bytes.data();
}

cLL_Image::~cLL_Image() {
  if (m_file != nullptr) std::fclose(m_file);
}

std::uint32_t cLL_Image::LL_GetErrorCode() {
  const std::uint32_t code = m_errorCode;
  m_errorCode = 0;
  return code;
}

std::uint32_t cLL_Image::LL_GetFunctionID() {
  const std::uint32_t record = m_operationRecord;
  m_operationRecord = 0;
  return record;
}

void cLL_Image::LL_AddErrorFlag(std::uint32_t bits) {
  m_errorCode |= bits;
  m_operationRecord |= m_operation;
}

bool cLL_Image::OpenImageFile(const wchar_t* path, const wchar_t* mode, std::uint32_t operation) {
  m_operation = operation;
  if (m_open) {
    LL_AddErrorFlag(ErrAlreadyOpen);
    return false;
  }
  m_file = path != nullptr ? wfopen(path, mode) : nullptr;
  if (m_file == nullptr) {
    LL_AddErrorFlag(ErrOpen);
    return false;
  }
  m_open = 1;
  return true;
}

bool cLL_Image::LL_ImageFileCreate(const wchar_t* path) { return OpenImageFile(path, L"wb+", OpCreate); }

bool cLL_Image::LL_ImageFileOpen(const wchar_t* path) { return OpenImageFile(path, L"rb+", OpOpen); }

bool cLL_Image::LL_ImageFileClose() {
  m_operation = OpClose;
  if (!m_open) {
    LL_AddErrorFlag(ErrNotOpen);
    return false;
  }
  m_open = 0;
  const int closed = std::fclose(m_file);
  m_file = nullptr;
  if (closed != 0) {
    LL_AddErrorFlag(ErrClose);
    return false;
  }
  return true;
}

bool cLL_Image::CheckArguments(std::uint32_t cylinder, std::uint32_t head, const std::uint32_t* sectorIndex) {
  bool ok = true;
  if (cylinder >= kCylinders) {
    LL_AddErrorFlag(ErrCylinder);
    ok = false;
  }
  if (head >= kHeads) {
    LL_AddErrorFlag(ErrHead);
    ok = false;
  }
  if (sectorIndex != nullptr && *sectorIndex >= kSectorsPerTrack) {
    LL_AddErrorFlag(ErrSector);
    ok = false;
  }
  if (!m_open) {
    LL_AddErrorFlag(ErrNotOpen);
    ok = false;
  }
  return ok;
}

bool cLL_Image::Seek(std::uint32_t offset) {
  return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0;
}

bool cLL_Image::WriteBytes(const std::uint8_t* bytes, std::uint32_t length) {
  return std::fwrite(bytes, 1, length, m_file) == length;
}

std::uint32_t cLL_Image::RecordStart(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex) {
  const std::uint32_t track = TrackOffset(cylinder, head);
  if (sectorIndex == 0) return track + cLLIAF::kLength;
  return track + kFirstRecordOffset + kSectorRecordLength * sectorIndex;
}

bool cLL_Image::LL_ImageFileFormatTrack(std::uint32_t cylinder, std::uint32_t head) {
  m_operation |= OpFormatTrack;
  if (!CheckArguments(cylinder, head, nullptr)) return false;

  bool ok = Seek(TrackOffset(cylinder, head));
  cLLIAF index;
  std::uint32_t length = 0;
  const std::uint8_t* bytes = index.cLLIAF_Get(length);
  ok = ok && WriteBytes(bytes, length);

  cLLDF data;
  data.cLLDF_Set(nullptr);
  cLLAF address;
  for (std::uint32_t s = 0; ok && s < kSectorsPerTrack; ++s) {
    address.cLLAF_Set(static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head),
                      static_cast<std::uint8_t>(s));
    bytes = address.cLLAF_Get(length, s != 0);
    ok = WriteBytes(bytes, length);
    bytes = data.cLLDF_Get(length);
    ok = ok && WriteBytes(bytes, length);
  }
  // A full disk may only show when the buffer goes out; a track counts once it is there.
  ok = ok && std::fflush(m_file) == 0;
  if (!ok) {
    LL_AddErrorFlag(ErrWrite);
    return false;
  }
  return true;
}

bool cLL_Image::LL_ImageFileFormatNewDisk(const wchar_t* path) {
  if (!OpenImageFile(path, L"wb+", OpCreate)) return false;
  for (std::uint32_t head = 0; head < kHeads; ++head) {
    for (std::uint32_t cylinder = 0; cylinder < kCylinders; ++cylinder) {
      if (!LL_ImageFileFormatTrack(cylinder, head)) {
        m_operation = OpFormatFailed;
        LL_AddErrorFlag(ErrFormatTrack);
        return false;
      }
    }
  }
  // A failing close is recorded, yet every track was already flushed out.
  LL_ImageFileClose();
  return true;
}

bool cLL_Image::LL_WriteSector(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex,
                               const std::uint8_t* data) {
  m_operation |= OpWriteSector;
  if (!CheckArguments(cylinder, head, &sectorIndex)) return false;

  cLLDF field;
  field.cLLDF_Set(data);
  cLLAF address;
  address.cLLAF_Set(static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head),
                    static_cast<std::uint8_t>(sectorIndex));
  std::uint32_t length = 0;
  bool ok = Seek(RecordStart(cylinder, head, sectorIndex));
  const std::uint8_t* bytes = address.cLLAF_Get(length, sectorIndex != 0);
  ok = ok && WriteBytes(bytes, length);
  bytes = field.cLLDF_Get(length);
  ok = ok && WriteBytes(bytes, length);
  ok = ok && std::fflush(m_file) == 0;
  if (!ok) {
    LL_AddErrorFlag(ErrWrite);
    return false;
  }
  return true;
}

bool cLL_Image::LL_ReadSector(std::uint32_t cylinder, std::uint32_t head, std::uint32_t sectorIndex,
                              std::uint8_t* buffer) {
  m_operation |= OpReadSector;
  if (!CheckArguments(cylinder, head, &sectorIndex)) return false;

  std::uint32_t offset = RecordStart(cylinder, head, sectorIndex);
  if (buffer != nullptr) {
    offset += (sectorIndex == 0 ? cLLAF::kLength : cLLAF::kShortLength) + cLLDF::cLLDF_DataOffset();
  }
  bool ok = Seek(offset);
  if (ok && buffer != nullptr) ok = std::fread(buffer, 1, kSectorSize, m_file) == kSectorSize;
  if (!ok) {
    LL_AddErrorFlag(ErrRead);
    return false;
  }
  return true;
}

}  // namespace KyvSoftware
