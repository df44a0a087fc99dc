#include "stitchexport/calyx/TzkHelpers.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fundamentals/SettingsProvider.h"
#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/UuidGenerator.h"

namespace KyvSoftware {

namespace fs = std::filesystem;

std::wstring makeWString(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  return ExpandUtf8<wchar_t>(std::string(text));
}

std::wstring makeWString(const std::string& text) {
  if (text.empty()) return {};
  return ExpandUtf8<wchar_t>(text);
}

namespace {

// The folder component that keeps this program's temporary files apart from others'.
constexpr const char* kApplicationId = "org.corvian-fyx";

std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}

CTzkHelpers::MountSource& MountSourceSlot() {
  static CTzkHelpers::MountSource source;
  return source;
}

CTzkHelpers::FreeSpaceSource& FreeSpaceSlot() {
  static CTzkHelpers::FreeSpaceSource source;
  return source;
}

std::vector<FileSystem::RemovableMount> CurrentMounts() {
  CTzkHelpers::MountSource source;
  {
    std::lock_guard<std::mutex> guard(SourceLock());
    source = MountSourceSlot();
  }
  if (source) return source();
  return FileSystem::EnumerateRemovableWritableMounts(false);
}

std::optional<std::uint64_t> SystemFreeSpace(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

// The file-system path of a wide path, every "\" read as "/".
fs::path Normalised(const std::wstring& path) {
  std::wstring copy = path;
  findAndReplace(copy, L"\\", L"/");
  return fs::path(makeNSString(copy.c_str()));
}

fs::path Normalised(const wchar_t* path) { return Normalised(std::wstring(path ? path : L"")); }

bool ExistsNoFollow(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool RemoveItem(fs::path path) {
  // "link/" would name the link's target; the link itself is what goes.
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  path = text;
  if (path.empty() || !ExistsNoFollow(path)) return false;
  std::error_code error;
  fs::remove_all(path, error);
  return !error;
}

// Entry names of a folder, sorted; nothing when it cannot be listed.
std::optional<std::vector<std::string>> ListFolder(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<std::string> names;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  if (error) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L'/'); }

}  // namespace

void CTzkHelpers::SetMountSource(MountSource source) {
  std::lock_guard<std::mutex> guard(SourceLock());
  MountSourceSlot() = std::move(source);
}

void CTzkHelpers::SetFreeSpaceSource(FreeSpaceSource source) {
  std::lock_guard<std::mutex> guard(SourceLock());
  FreeSpaceSlot() = std::move(source);
}

void CTzkHelpers::PathAppend(std::wstring& path, std::wstring& tail) {
  if (!path.empty() && path.back() != L'/') path += L'/';
  if (!tail.empty() && (tail.front() == L'\\' || tail.front() == L'/')) tail.erase(0, 1);
  path += tail;
}

void CTzkHelpers::AddBackslash(std::wstring& path) {
  if (!path.empty() && path.back() != L'/') path += L'/';
}

void CTzkHelpers::RemoveBackslash(std::wstring& path) {
  if (!path.empty() && path.back() == L'/') path.pop_back();
}

bool CTzkHelpers::IsDirectory(const std::wstring& path) {
  std::error_code error;
  return fs::is_directory(Normalised(path), error);
}

bool CTzkHelpers::FileExists(const std::wstring& path) {
  std::error_code error;
  fs::file_status status = fs::status(Normalised(path), error);
  return fs::exists(status) && !fs::is_directory(status);
}

std::wstring CTzkHelpers::FindFileName(const std::wstring& path) {
  std::wstring name = path;
  // A trailing separator belongs to no component.
  while (name.size() > 1 && name.back() == L'/') name.pop_back();
  std::size_t slash = LastSeparator(name);
  if (slash != std::wstring::npos && name.size() > 1) name.erase(0, slash + 1);
  std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

std::wstring CTzkHelpers::FindExtension(const std::wstring& path) {
  std::wstring name = path;
  while (name.size() > 1 && name.back() == L'/') name.pop_back();
  std::size_t slash = LastSeparator(name);
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  std::size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

void CTzkHelpers::RemoveExtension(std::wstring& path) {
  std::size_t dot = path.find_last_of(L'.');
  if (dot != std::wstring::npos) path.erase(dot);
}

int CTzkHelpers::PathAccess(const std::wstring& path, int /*mode*/) {
  std::error_code error;
  return fs::exists(Normalised(path), error) ? 0 : -1;
}

bool CTzkHelpers::MakeDirectory(const std::wstring& path) {
  fs::path folder = Normalised(path);
  if (folder.empty()) return false;
  std::error_code error;
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

int CTzkHelpers::DeleteDirectory(const std::wstring& path) {
  return RemoveItem(Normalised(path)) ? 0 : -1;
}

int CTzkHelpers::DeleteFile(const std::wstring& path) {
  return RemoveItem(Normalised(path)) ? 0 : -1;
}

std::wstring CTzkHelpers::FormatString(const wchar_t* format, ...) {
  if (format == nullptr) return {};
  // vswprintf tells no needed size, only failure; a failure at this size is an encoding
  // error rather than a short buffer.
  constexpr std::size_t kLargest = std::size_t{1} << 22;
  std::vector<wchar_t> buffer(5000);
  for (;;) {
    va_list args;
    va_start(args, format);
    int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written >= 0) return std::wstring(buffer.data(), static_cast<std::size_t>(written));
    if (buffer.size() >= kLargest) return {};
    buffer.resize(buffer.size() * 4);
  }
}

std::wstring CTzkHelpers::CreateUUID() {
  std::string text = UuidAsHexString2(MakeUuid());
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += static_cast<wchar_t>(std::towupper(static_cast<unsigned char>(c)));
  return out;
}

std::wstring CTzkHelpers::GetTempFolder() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  fs::path folder = base / kApplicationId;
  if (!fs::is_directory(folder, error)) fs::create_directories(folder, error);
  std::wstring out = makeWString(folder.string());
  RemoveBackslash(out);
  return out;
}

std::vector<std::wstring> CTzkHelpers::GetRemovableMounts(RemovableMountsType type) {
  std::vector<std::wstring> out;
  if (type != RemovableFloppy && type != RemovableStick) return out;
  const auto wanted = static_cast<FileSystem::EMountType>(type);
  for (const auto& [path, kind] : CurrentMounts()) {
    if (kind == wanted) out.push_back(makeWString(path));
  }
  return out;
}

bool CTzkHelpers::IsUSBDrive(const std::wstring& path) {
  std::vector<std::wstring> sticks = GetRemovableMounts(RemovableStick);
  return std::find(sticks.begin(), sticks.end(), path) != sticks.end();
}

bool CTzkHelpers::CheckForDiskSpace(const wchar_t* path) {
  FreeSpaceSource source;
  {
    std::lock_guard<std::mutex> guard(SourceLock());
    source = FreeSpaceSlot();
  }
  std::string where = Normalised(path).string();
  std::optional<std::uint64_t> free = source ? source(where) : SystemFreeSpace(where);
  return free && *free >= kRequiredFreeSpace;
}

bool CTzkHelpers::ClearFolder(const wchar_t* folder) {
  fs::path root = Normalised(folder);
  std::optional<std::vector<std::string>> names = ListFolder(root);
  if (!names) return true;
  for (const std::string& name : *names) {
    if (!RemoveItem(root / name)) return false;
  }
  return true;
}

bool CTzkHelpers::CopyFile(const wchar_t* from, const wchar_t* to, bool failIfExists) {
  fs::path source = Normalised(from);
  fs::path target = Normalised(to);
  if (source.empty() || target.empty()) return false;
  if (ExistsNoFollow(target)) {
    if (failIfExists) return false;
    if (!RemoveItem(target)) return false;
  }
  std::error_code error;
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  return !error;
}

bool CTzkHelpers::MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
  // Greedy with one backtrack point: the last "*" seen absorbs one more character when
  // the rest fails, which keeps the match linear in practice and never exponential.
  std::size_t n = 0, p = 0;
  std::size_t star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

bool CTzkHelpers::CFileFind::FindFile(const std::wstring& pattern) {
  std::wstring normalised = pattern;
  findAndReplace(normalised, L"\\", L"/");
  m_searching = false;
  m_matches.clear();
  m_folder.clear();
  m_index = 0;

  std::size_t slash = LastSeparator(normalised);
  if (slash == std::wstring::npos) return false;
  std::wstring folder = normalised.substr(0, slash);
  if (folder.empty()) folder = L"/";
  std::wstring namePattern = normalised.substr(slash + 1);

  std::optional<std::vector<std::string>> names = ListFolder(Normalised(folder));
  if (!names) return false;
  std::vector<std::wstring> matches;
  for (const std::string& name : *names) {
    std::wstring wide = makeWString(name);
    if (MatchesPattern(wide, namePattern)) matches.push_back(std::move(wide));
  }
  if (matches.empty()) return false;
  m_folder = std::move(folder);
  m_matches = std::move(matches);
  m_searching = true;
  return true;
}

bool CTzkHelpers::CFileFind::FindNextFile() {
  if (!m_searching) return false;
  if (++m_index < m_matches.size()) return true;
  m_searching = false;
  m_matches.clear();
  return false;
}

bool CTzkHelpers::CFileFind::IsDirectory() const {
  if (!HasCurrent()) return false;
  std::error_code error;
  return fs::is_directory(fs::symlink_status(Normalised(GetFilePath()), error));
}

std::wstring CTzkHelpers::CFileFind::GetFilePath() const {
  if (!HasCurrent()) return {};
  std::wstring path = m_folder;
  std::wstring name = m_matches[m_index];
  PathAppend(path, name);
  return path;
}

std::wstring CTzkHelpers::CFileFind::GetFileName() const {
  if (!HasCurrent()) return {};
  return m_matches[m_index];
}

CDirList::CDirList(const wchar_t* root) : m_root(root ? root : L"") {
  if (!m_root.empty()) Reset(m_root.c_str());
}

bool CDirList::Reset(const wchar_t* root) {
  m_root = root ? root : L"";
  m_List.clear();
  CTzkHelpers::AddBackslash(m_root);
  return DoSearchInternal(m_root.c_str());
}

bool CDirList::DoSearch() { return DoSearchInternal(m_root.c_str()); }

bool CDirList::DoSearchInternal(const wchar_t* folder) {
  std::wstring path = folder ? folder : L"";
  CTzkHelpers::AddBackslash(path);
  if (!CTzkHelpers::IsDirectory(path)) return false;

  std::vector<std::wstring> files;
  CTzkHelpers::CFileFind finder;
  if (finder.FindFile(path + L"*")) {
    do {
      std::wstring entry = finder.GetFilePath();
      if (finder.IsDirectory()) {
        if (!DoSearchInternal(entry.c_str())) return false;
      } else {
        files.push_back(std::move(entry));
      }
    } while (finder.FindNextFile());
  }
  m_List.insert(m_List.end(), files.begin(), files.end());
  m_List.push_back(path);
  return true;
}

}  // namespace KyvSoftware
