/*
 * Lists a floppy image by walking its directories depth first from the root, with m_visited and
 * m_entries shared by the whole walk as guards. A failed walk can leave the entries of subfolders
 * already finished in m_List.
 */
#include "stitchexport/calyx/VFDDir.h"

#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchexport/calyx/fat12/VFDImage.h"

namespace KyvSoftware {

bool CVFDDir::Dir(const std::wstring& imagePath) {
  if (!CTzkHelpers::FileExists(imagePath)) return false;
  m_imagePath = imagePath;
  m_List.clear();
  return DoSearch();
}

bool CVFDDir::DoSearch() {
  VFDImage image;
  if (!image.OpenVFD(m_imagePath.c_str())) return false;
  // Reset for each search, or a second one would find the root already visited.
  m_visited.clear();
  m_entries = 0;
  const bool listed = DoSearchInternal(image, L"\\");
  image.CloseVFD();
  return listed;
}

bool CVFDDir::DoSearchInternal(VFDImage& image, const std::wstring& directory) {
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  // A folder that cannot be entered, or one reached a second time (the image's folders
  // loop), spoils the whole listing.
  if (!image.SetCurrentDir(directory.c_str())) return false;
  if (!m_visited.insert(image.CurrentDirCluster()).second) return false;
  tFILEENTRY entry;
  bool more = image.FindFirstDirEntry(directory.c_str(), &entry);
  for (; more; more = image.FindNextDirEntry(&entry)) {
    if (++m_entries > kMostEntries) return false;
    // The entries . and .. lead back to directories already visited, which would fail the listing.
    if (entry.name[0] == L'.') continue;
    std::wstring path = directory;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    path += entry.name;
    if (entry.extension[0] != L'\0') {
      path += L'.';
      path += entry.extension;
    }
    ((entry.attribute & 0x10) != 0 ? folders : files).push_back(std::move(path));
  }
  // The image holds a single running search, so subfolders are entered only once this directory
  // has been read to its end.
  for (std::wstring& folder : folders) {
    if (!DoSearchInternal(image, folder)) return false;
    folder += L'\\';
  }
  m_List.insert(m_List.end(), files.begin(), files.end());
  m_List.insert(m_List.end(), folders.begin(), folders.end());
  return true;
}

}  // namespace KyvSoftware
