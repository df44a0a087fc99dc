#pragma once
// One-level folder listing: only folders and regular files, never "." and "..", never
// symbolic links or devices. Paths are wide strings of UTF-16 units.
#include <dirent.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware {

class DirIter {
 public:
  // is-folder, name, full path
  using Entry = std::tuple<bool, std::wstring, std::wstring>;

  // A folder that cannot be opened, or an empty path, behaves as an empty folder.
  explicit DirIter(const std::wstring& folder);

  // Moves to the next folder or regular file; false at the end, and ever after.
  bool Next();

  // Empty before the first step and after the end.
  const optional<Entry>& Current() const { return m_current; }
  // The folder as given, always ending with '/'.
  const std::wstring& Folder() const { return m_folder; }

 private:
  struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
  };

  std::unique_ptr<DIR, CloseDir> m_dir;
  optional<Entry> m_current;
  std::wstring m_folder;
};

struct FilesAndFolders {
  std::vector<std::wstring> files;    // regular files, in directory order
  std::vector<std::wstring> folders;  // sub-folders, in directory order
};

// Full paths of the folder's entries; trailing backslashes of the path are ignored.
FilesAndFolders FindFilesAndFolders(std::wstring folder);

}  // namespace KyvSoftware
