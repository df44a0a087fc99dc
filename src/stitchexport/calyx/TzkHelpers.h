#pragma once
// The file-system helpers of the Calyx media: wide-string paths with "/" between folders
// ("\" is read as "/"), a wildcard finder over one folder and a recursive folder lister.
// Nothing here throws; failures are answered as false, -1, or empty results.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/RemovableMounts.h"

namespace KyvSoftware {

// UTF-8 text of the platform to a wide string of code points; null or empty gives empty.
std::wstring makeWString(const char* text);
std::wstring makeWString(const std::string& text);

class CTzkHelpers {
 public:
  // The kind of removable volume GetRemovableMounts answers.
  enum RemovableMountsType : std::int32_t {
    RemovableFloppy = 0,  // a small FAT volume
    RemovableStick = 1,   // a larger FAT volume, or "hfs"
  };

  // Where the removable volumes and the free size of a volume come from. Tests put temp
  // folders in their place; an empty function restores the system's.
  using MountSource = std::function<std::vector<FileSystem::RemovableMount>()>;
  // The free bytes of the volume that holds a UTF-8 path; nothing when unreadable.
  using FreeSpaceSource = std::function<std::optional<std::uint64_t>(const std::string& path)>;
  static void SetMountSource(MountSource source);
  static void SetFreeSpaceSource(FreeSpaceSource source);

  // The free size CheckForDiskSpace asks for: 14 MiB.
  static constexpr std::uint64_t kRequiredFreeSpace = 14680064;

  // Joins with one "/"; a leading "\" or "/" is taken off tail itself.
  static void PathAppend(std::wstring& path, std::wstring& tail);
  // Appends "/" unless empty or already ending with "/".
  static void AddBackslash(std::wstring& path);
  // Removes one trailing "/".
  static void RemoveBackslash(std::wstring& path);

  // Both follow a symbolic link to what it names.
  static bool IsDirectory(const std::wstring& path);
  static bool FileExists(const std::wstring& path);
  // The last component without its extension.
  static std::wstring FindFileName(const std::wstring& path);
  // The last component's extension without the dot; empty without one.
  static std::wstring FindExtension(const std::wstring& path);
  // Cuts at the last "." of the whole string.
  static void RemoveExtension(std::wstring& path);
  // 0 when the path exists, -1 otherwise; mode is not used.
  static int PathAccess(const std::wstring& path, int mode);
  // With every missing folder above it; true when the folder exists afterwards.
  static bool MakeDirectory(const std::wstring& path);
  // Removal with everything inside; a symbolic link is removed itself, never followed.
  // 0 on success, -1 on failure (a missing path included).
  static int DeleteDirectory(const std::wstring& path);
  static int DeleteFile(const std::wstring& path);
  // Wide printf into a buffer that grows to fit; empty when the conversion fails.
  static std::wstring FormatString(const wchar_t* format, ...);
  // 36 upper-case characters, 8-4-4-4-12.
  static std::wstring CreateUUID();
  // The system's temporary folder plus the application's own component, made when
  // missing; no trailing "/".
  static std::wstring GetTempFolder();
  // The mount paths of that kind, in the order of the mount source.
  static std::vector<std::wstring> GetRemovableMounts(RemovableMountsType type);
  // Exactly one of the stick mount paths.
  static bool IsUSBDrive(const std::wstring& path);
  // More than 14,680,063 free bytes on the path's volume.
  static bool CheckForDiskSpace(const wchar_t* path);
  // Removes every entry of the folder in name order, links as links (the folder itself
  // may be reached through one); false at the first that cannot be removed, the rest kept.
  static bool ClearFolder(const wchar_t* folder);
  // Copies a file or folder (links as links); an existing target is removed first, or
  // with failIfExists nothing is done and the answer is false.
  static bool CopyFile(const wchar_t* from, const wchar_t* to, bool failIfExists);

  // "*" any run of characters, "?" one character; case-sensitive.
  static bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);

  // The matches of one wildcard pattern in one folder, in name order.
  class CFileFind {
   public:
    CFileFind() = default;
    // The last component of the pattern is matched against the entries of the folder
    // before it; true with the first match current when there is at least one.
    bool FindFile(const std::wstring& pattern);
    // True when there was a further match; at the end the search stops.
    bool FindNextFile();
    // The listing holds no "." or "..".
    bool IsDots() const { return false; }
    // The current match is a folder itself; a symbolic link never counts as one.
    bool IsDirectory() const;
    // Empty without a current match.
    std::wstring GetFilePath() const;
    std::wstring GetFileName() const;

   private:
    bool HasCurrent() const { return m_searching && m_index < m_matches.size(); }

    bool m_searching = false;
    std::vector<std::wstring> m_matches;
    std::wstring m_folder;  // without a trailing "/"
    unsigned m_index = 0;
  };
};

// Every entry below a root folder as full paths: a folder's subfolders (each with all
// inside it) first, then its files, then the folder itself with a trailing "/", so that
// deleting in list order always meets empty folders. Links are listed as files.
class CDirList {
 public:
  // A non-empty root is searched at once.
  explicit CDirList(const wchar_t* root);
  virtual ~CDirList() = default;

  // Clears the list and searches the new root.
  bool Reset(const wchar_t* root);
  // Searches the current root again, adding to the list.
  bool DoSearch();
  // False, and this folder left out, when it or a folder below it is not a folder.
  bool DoSearchInternal(const wchar_t* folder);

  const std::wstring& GetRoot() const { return m_root; }

  std::vector<std::wstring> m_List;

 private:
  std::wstring m_root;
};

}  // namespace KyvSoftware
