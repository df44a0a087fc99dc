/*
 * Builds, saves and reloads a floppy's menu selection file around one 180 x 172 picture. Names and
 * header values come from the setters or from ReadFromDisk, DrawImage renders the four buttons
 * into the raster, and WriteToDisk writes the members followed by whatever the raster holds at
 * that moment. WriteToDisk does not draw, so DrawImage has to run first with the same flags if
 * picture and button records are to agree. Field positions follow only from the order of the
 * appends, and ReadFromDisk depends on them through the header's offsets.
 */
#include "stitchexport/calyx/DiskMenuFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "stitchexport/calyx/MenuFileIdentification.h"

namespace KyvSoftware {

namespace {

constexpr int kNameCopies = 16;
constexpr int kButtonX = 26;
// Lower-left corners with y pointing up, so button 0 at 120 is the topmost. Each entry of
// kMenuNameY lies 10 above its button's corner, 130 for 120.
constexpr std::array<int, 4> kButtonY = {120, 82, 44, 6};
constexpr int kMenuNameX = 57;
constexpr std::array<int, 4> kMenuNameY = {130, 92, 54, 16};
constexpr int kDiskNameX = 90;
constexpr int kDiskNameY = 160;

// A field's text ends at its first zero byte.
std::wstring FieldText(const unsigned char* bytes, int size) {
  std::wstring text;
  CBaseImage::DataToString(text, bytes, size);
  const std::size_t zero = text.find(L'\0');
  if (zero != std::wstring::npos) text.erase(zero);
  return text;
}

// Every copy is padded to size bytes, which keeps later offsets fixed whatever the text: 16 copies
// of the 24-byte disk name take 384 bytes, 90 to 473.
void PutField(std::vector<std::uint8_t>& bytes, const std::wstring& text, int size, int copies) {
  std::vector<unsigned char> field(static_cast<std::size_t>(size));
  CBaseImage::StringToData(text, field.data(), size);
  for (int i = 0; i < copies; ++i) bytes.insert(bytes.end(), field.begin(), field.end());
}

}  // namespace

CDiskMenuFile::CDiskMenuFile() { Create(kWidth, kHeight, 0); }

void CDiskMenuFile::SetDiskName(const wchar_t* name, int usedMenuCount) {
  m_DiskName = name != nullptr ? name : L"";
  m_UsedMenuCount = usedMenuCount;
}

void CDiskMenuFile::SetMenuName(const std::wstring names[kButtonCount]) {
  for (int i = 0; i < kButtonCount; ++i) m_MenuNames[static_cast<std::size_t>(i)] = names[i];
}

void CDiskMenuFile::GetMenuName(std::wstring names[kButtonCount]) const {
  for (int i = 0; i < kButtonCount; ++i) names[i] = m_MenuNames[static_cast<std::size_t>(i)];
}

void CDiskMenuFile::DrawImage(const bool used[], bool groupsOfFour) {
  ClearScreen();
  for (int k = 0; k < kButtonCount; ++k) {
    // Menus count from 1, hence the - 1: with groupsOfFour, button 3 stands for menu 13 and reads
    // used[12]. A null used draws all four as unused.
    const bool on = used != nullptr && used[ButtonMenu(k, groupsOfFour) - 1];
    DrawButton(kButtonX, kButtonY[static_cast<std::size_t>(k)], on ? kUsedButtonFill : kUnusedButtonFill,
               on ? kUsedButtonEdge : kDigitColour);
  }
}

bool CDiskMenuFile::WriteToDisk(const wchar_t* path, const bool used[], bool groupsOfFour) {
  std::vector<std::uint8_t> bytes(kMenuFileIdentification.begin(), kMenuFileIdentification.end());
  bytes.push_back(static_cast<std::uint8_t>(m_DiskCode));
  bytes.push_back(static_cast<std::uint8_t>(m_DiskFormatByte));
  // High byte first and only the low 16 bits: 0x8001 is stored as 0x80, 0x01.
  bytes.push_back(static_cast<std::uint8_t>(m_DiskType >> 8));
  bytes.push_back(static_cast<std::uint8_t>(m_DiskType));
  PutField(bytes, m_DiskName, kDiskNameLength, kNameCopies);
  bytes.push_back(kDiskNameX);
  bytes.push_back(kDiskNameY);
  for (int k = 0; k < kButtonCount; ++k) {
    bytes.push_back(kMenuNameX);
    bytes.push_back(static_cast<std::uint8_t>(kMenuNameY[static_cast<std::size_t>(k)]));
    PutField(bytes, m_MenuNames[static_cast<std::size_t>(k)], kMenuNameLength, kNameCopies);
  }
  bytes.push_back(static_cast<std::uint8_t>(m_UsedMenuCount));
  for (int k = 0; k < kButtonCount; ++k) {
    const int menu = ButtonMenu(k, groupsOfFour);
    const bool on = used != nullptr && used[menu - 1];
    const std::uint8_t record[5] = {kButtonX, static_cast<std::uint8_t>(kButtonY[static_cast<std::size_t>(k)]),
                                    kButtonWidth, kButtonHeight, static_cast<std::uint8_t>(on ? menu : 0)};
    bytes.insert(bytes.end(), record, record + 5);
  }
  return WriteFileWithPicture(bytes, path);
}

bool CDiskMenuFile::ReadFromDisk(const wchar_t* path) {
  std::FILE* file = path != nullptr ? wfopen(path, L"rb") : nullptr;
  if (file == nullptr) return false;
  // Ends after the first copy of the last menu name, 1060 + 12 = 1072 bytes. The used-menu count
  // lies beyond that, so m_UsedMenuCount keeps its old value.
  constexpr std::size_t kNeeded = static_cast<std::size_t>(kMenuNameOffsets.back() + kMenuNameLength);
  std::vector<unsigned char> bytes(kNeeded);
  const std::size_t got = std::fread(bytes.data(), 1, kNeeded, file);
  std::fclose(file);
  if (got < kMenuFileIdentificationLength ||
      std::memcmp(bytes.data(), kMenuFileIdentification.data(), kMenuFileIdentificationLength) != 0)
    return false;
  // Both length checks come before the first assignment; that order is what leaves the object
  // unchanged on failure.
  if (got < kNeeded) return false;
  m_DiskCode = bytes[kDiskCodeOffset];
  m_DiskFormatByte = bytes[kDiskCodeOffset + 1];
  m_DiskType = bytes[kDiskCodeOffset + 2] << 8 | bytes[kDiskCodeOffset + 3];
  m_DiskName = FieldText(&bytes[kDiskNameOffset], kDiskNameLength);
  for (std::size_t k = 0; k < m_MenuNames.size(); ++k)
    m_MenuNames[k] = FieldText(&bytes[static_cast<std::size_t>(kMenuNameOffsets[k])], kMenuNameLength);
  return true;
}

}  // namespace KyvSoftware
