/*
 * Works through a growing list of folders from the front, so a folder's subfolders wait behind
 * those already found and deep trees need no recursion.
 */
#include "fundamentals/FolderWalk.h"

#include "fundamentals/DirIter.h"

namespace KyvSoftware {

void FindFilesInFolder(std::wstring folder,
                       std::function<bool(std::wstring folder, std::vector<std::wstring> files)> visit,
                       bool recurse) {
  std::vector<std::wstring> work;
  work.push_back(std::move(folder));
  // Indexed because push_back may move the list's storage, which would invalidate iterators.
  for (std::size_t i = 0; i < work.size(); ++i) {
    std::wstring current = std::move(work[i]);
    FilesAndFolders listing = FindFilesAndFolders(current);
    if (recurse) {
      for (std::wstring& sub : listing.folders) work.push_back(std::move(sub));
    }
    if (!visit(std::move(current), std::move(listing.files))) return;
  }
}

}  // namespace KyvSoftware
