#include "stitchexport/calyx/fat12/VFDImage.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "fundamentals/FileAccess.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware {

namespace {

bool IsNameCharacter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'_';
}

bool IsBlank(const tDIRENTRY& entry) {
  return std::all_of(std::begin(entry.name), std::end(entry.name), [](std::uint8_t b) { return b == ' '; });
}

void Convert(const tDIRENTRY& from, tFILEENTRY& to) {
  to = tFILEENTRY{};
  for (std::size_t i = 0, n = 0; i < 8 && from.name[i] != ' ' && from.name[i] != 0; ++i) {
    to.name[n++] = static_cast<wchar_t>(from.name[i]);
  }
  for (std::size_t i = 8, n = 0; i < 11 && from.name[i] != ' ' && from.name[i] != 0; ++i) {
    to.extension[n++] = static_cast<wchar_t>(from.name[i]);
  }
  to.attribute = from.attribute;
  to.size = from.size;
}

// The size of an open file, kept to 32 bits (anything larger can never fit anyway).
bool FileSize(std::FILE* file, std::uint32_t& size) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file);
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  size = static_cast<unsigned long>(end) > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end);
  return true;
}

}  // namespace

VFDImage::~VFDImage() {
  if (m_open) CloseVFD();
}

std::string VFDImage::Narrow(const wchar_t* text) {
  std::string out;
  for (; *text != L'\0'; ++text) out += static_cast<char>(static_cast<std::uint32_t>(*text) & 0xFF);
  return out;
}

bool VFDImage::Ready(bool pathsGiven) {
  if (!m_open) {
    Add(ErrNotOpen);
    return false;
  }
  if (!pathsGiven) {
    Add(ErrMissingArgument);
    return false;
  }
  return true;
}

bool VFDImage::CanOpen(const wchar_t* imagePath) {
  if (m_open) {
    Add(ErrAlreadyOpen);
    return false;
  }
  if (imagePath == nullptr) {
    Add(ErrMissingArgument);
    return false;
  }
  return true;
}

bool VFDImage::OpenVFD(const wchar_t* imagePath) {
  if (!CanOpen(imagePath)) return false;
  m_fat.GetAndResetStatus();  // what a closed image left behind must not block this one
  m_fat.OpenDisk(imagePath);
  if (!m_fat.IsDiskOpen()) {
    Add(ErrVolume);
    return false;
  }
  m_open = 1;
  m_error = 0;
  return true;
}

bool VFDImage::OpenNewVFD(const wchar_t* imagePath) {
  if (!CanOpen(imagePath)) return false;
  m_fat.GetAndResetStatus();
  const std::uint32_t status = m_fat.FormatNewDisk(imagePath);
  if ((status & HL_FAT12::StError) != 0 || !m_fat.IsDiskOpen()) {
    // A format that stopped part-way leaves its file open.
    if (m_fat.IsDiskOpen()) m_fat.CloseDisk();
    Add(ErrVolume);
    return false;
  }
  m_open = 1;
  m_error = 0;
  return true;
}

bool VFDImage::CloseVFD() {
  if (!Ready(true)) return false;
  m_fat.CloseFile();
  m_fat.CloseDisk();
  m_open = m_fat.IsDiskOpen() ? 1 : 0;
  if (m_open || m_fat.LastCloseFailed()) {
    Add(ErrVolume);
    return false;
  }
  return true;
}

bool VFDImage::CheckName(wchar_t* name) {
  if (name == nullptr) {
    Add(ErrMissingArgument);
    return false;
  }
  if (name[0] == L'\0') {
    Add(ErrBadName);
    return false;
  }
  for (std::size_t i = 0; i < 13 && name[i] != L'\0'; ++i) {
    if (name[i] >= L'a' && name[i] <= L'z') name[i] = static_cast<wchar_t>(name[i] - L'a' + L'A');
    if (!IsNameCharacter(name[i])) {
      Add(ErrBadName);
      return false;
    }
  }
  if (!HL_FAT12::Is83Name(Narrow(name).c_str())) {
    Add(ErrBadName);
    return false;
  }
  return true;
}

bool VFDImage::SplitNameAndPath(const wchar_t* imagePath, wchar_t* name, wchar_t* directory) {
  if (imagePath == nullptr || name == nullptr || directory == nullptr) {
    Add(ErrMissingArgument);
    return false;
  }
  const std::wstring path = imagePath;
  if (path.size() > kLongestPath || path.empty() || path.front() != L'\\' || path.back() == L'\\') {
    Add(ErrBadPath);
    return false;
  }
  const std::size_t last = path.rfind(L'\\');
  const std::wstring leaf = path.substr(last + 1);
  // A longer name would not fit the name buffer, nor an 8.3 name.
  if (leaf.size() > kLongestComponent) {
    Add(ErrBadPath);
    return false;
  }
  const std::wstring folder = last == 0 ? std::wstring(L"\\") : path.substr(0, last);
  std::copy(folder.begin(), folder.end(), directory);
  directory[folder.size()] = L'\0';
  std::copy(leaf.begin(), leaf.end(), name);
  name[leaf.size()] = L'\0';
  return CheckName(name);
}

bool VFDImage::SetCurrentDir(const wchar_t* imageDirectory) {
  if (!Ready(imageDirectory != nullptr)) return false;
  if (m_fat.OpenDirectory(nullptr) == 0) {
    Add(ErrVolume);
    return false;
  }
  const std::wstring path = imageDirectory;
  if (path.size() > kLongestPath || path.empty() || path.front() != L'\\' ||
      (path.size() > 1 && path.back() == L'\\')) {
    Add(ErrBadPath);
    return false;
  }
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring component = path.substr(start, end - start);
    if (component.empty() || component.size() > kLongestComponent) {
      Add(ErrBadPath);
      return false;
    }
    if (!CheckName(component.data())) return false;
    if (m_fat.OpenDirectory(Narrow(component.c_str()).c_str()) == 0) {
      Add(ErrVolume);
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool VFDImage::EnterDirectoryOf(const wchar_t* imagePath, std::string& name) {
  if (!SplitNameAndPath(imagePath, m_name, m_directory) || !SetCurrentDir(m_directory)) return false;
  name = Narrow(m_name);
  return true;
}

bool VFDImage::PutFile(const wchar_t* localPath, const wchar_t* imagePath, bool replace) {
  if (!Ready(localPath != nullptr && imagePath != nullptr)) return false;
  if (replace && !DelFile(imagePath)) return false;
  std::string name;
  if (!EnterDirectoryOf(imagePath, name)) return false;

  std::FILE* local = wfopen(localPath, L"rb");
  if (local == nullptr) return false;
  std::uint32_t size = 0;
  if (!FileSize(local, size)) {
    std::fclose(local);
    return false;
  }
  if (m_fat.OpenFileWrite(name.c_str(), size) == 0) {
    std::fclose(local);
    Add(ErrVolume);
    return false;
  }
  bool ok = true;
  for (std::uint32_t remaining = size; ok && remaining > 0;) {
    const std::uint32_t want = std::min<std::uint32_t>(512, remaining);
    m_sector.fill(0);
    // A file that shrank since its size was taken would leave a hole of old bytes.
    ok = std::fread(m_sector.data(), 1, want, local) == want && m_fat.WriteFileSector(m_sector.data());
    remaining -= want;
  }
  m_fat.CloseFile();
  const bool closed = std::fclose(local) == 0;
  if (!ok || !closed) {
    // Half a file is worse than none: the entry and its clusters go again.
    m_fat.DeleteFile(name.c_str());
    Add(ErrVolume);
    return false;
  }
  return true;
}

bool VFDImage::GetFile(const wchar_t* imagePath, const wchar_t* localPath, bool /*unused*/) {
  if (!Ready(localPath != nullptr && imagePath != nullptr)) return false;
  if (!SplitNameAndPath(imagePath, m_name, m_directory)) {
    Add(ErrVolume);
    return false;
  }
  if (!SetCurrentDir(m_directory)) {
    Add(ErrNotFound);
    return false;
  }
  const std::string name = Narrow(m_name);
  std::FILE* local = wfopen(localPath, L"wb+");
  if (local == nullptr) return false;

  auto fail = [&](std::uint32_t bits) {
    m_fat.CloseFile();
    std::fclose(local);
    CTzkHelpers::DeleteFile(localPath);
    Add(bits);
    return false;
  };
  std::uint32_t size = 0;
  if (m_fat.OpenFileRead(name.c_str(), size) == 0) {
    const bool damaged = (m_fat.PeekStatus() & HL_FAT12::StReadFailed) != 0;
    return fail(damaged ? ErrNotFound | ErrVolume : static_cast<std::uint32_t>(ErrNotFound));
  }
  for (std::uint32_t copied = 0; copied < size;) {
    if (!m_fat.ReadFileSector(m_sector.data())) return fail(ErrVolume);
    const std::uint32_t count = std::min<std::uint32_t>(512, size - copied);
    if (std::fwrite(m_sector.data(), 1, count, local) != count) return fail(ErrVolume);
    copied += count;
  }
  m_fat.CloseFile();
  if (std::fclose(local) != 0) {
    CTzkHelpers::DeleteFile(localPath);
    return false;
  }
  return true;
}

template <class Operation>
bool VFDImage::OnEntry(const wchar_t* imagePath, Operation operation) {
  if (!Ready(imagePath != nullptr)) return false;
  std::string name;
  if (!EnterDirectoryOf(imagePath, name)) return false;
  if (!operation(name.c_str())) {
    Add(ErrVolume);
    return false;
  }
  return true;
}

bool VFDImage::DelFile(const wchar_t* imagePath) {
  return OnEntry(imagePath, [this](const char* name) { return m_fat.DeleteFile(name); });
}

bool VFDImage::MakeDir(const wchar_t* imagePath) {
  return OnEntry(imagePath, [this](const char* name) { return m_fat.MakeDirectory(name) != 0; });
}

bool VFDImage::DelDir(const wchar_t* imagePath) {
  return OnEntry(imagePath, [this](const char* name) { return m_fat.DeleteDirectory(name); });
}

bool VFDImage::FindFirstDirEntry(const wchar_t* imageDirectory, tFILEENTRY* entry) {
  if (!Ready(imageDirectory != nullptr && entry != nullptr)) return false;
  if (!SetCurrentDir(imageDirectory)) return false;
  tDIRENTRY found;
  if (!m_fat.FindFirstDirEntry(found)) {
    Add(ErrVolume);
    return false;
  }
  if (IsBlank(found)) return false;
  Convert(found, *entry);
  return true;
}

bool VFDImage::FindNextDirEntry(tFILEENTRY* entry) {
  if (!Ready(entry != nullptr)) return false;
  tDIRENTRY found;
  if (!m_fat.FindNextDirEntry(found)) {
    Add(ErrVolume);
    return false;
  }
  if (IsBlank(found)) return false;
  Convert(found, *entry);
  return true;
}

std::uint32_t VFDImage::DrvSpace() {
  if (!Ready(true)) return 0xFFFFFFFF;
  const std::uint32_t free = m_fat.FreeSpace();
  if (free == 0xFFFFFFFF) {
    Add(ErrVolume);
    return 0xFFFFFFFF;
  }
  if (free == 0) Add(ErrNoSpace);
  return free;
}

std::uint32_t VFDImage::GetLastError(tERROR* error) {
  const std::uint32_t out = m_error;
  m_error = 0;
  if (error != nullptr) *error = m_fat.GetAndResetStatus();
  return out;
}

}  // namespace KyvSoftware
