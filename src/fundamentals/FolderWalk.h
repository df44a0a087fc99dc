#pragma once
// Breadth-first walk of a folder tree, one call per folder with its regular files.
#include <functional>
#include <string>
#include <vector>

namespace KyvSoftware {

// visit(folder, full paths of its files) returns false to stop the walk. Folders that
// cannot be opened are visited with no files; symbolic links are never followed.
void FindFilesInFolder(std::wstring folder,
                       std::function<bool(std::wstring folder, std::vector<std::wstring> files)> visit,
                       bool recurse);

}  // namespace KyvSoftware
