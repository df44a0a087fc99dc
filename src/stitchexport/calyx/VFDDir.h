#pragma once
// Every entry of a virtual floppy image as full image paths: files without and folders
// with a trailing backslash, each subfolder's contents before the files of the folder
// that holds it (\DIR01\B.DZE, \A.DZE, \DIR01\). A damaged image whose folders loop or
// hold more entries than a volume can is refused instead of listed forever.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace KyvSoftware {

class VFDImage;

class CVFDDir {
 public:
  // Root plus every entry a volume can hold (223 beside the label, 16 a cluster).
  static constexpr std::size_t kMostEntries = 223 + 2847 * 16;

  CVFDDir() = default;
  virtual ~CVFDDir() = default;

  // False, with the list kept, when the file does not exist; otherwise the list is
  // replaced. True when the image could be opened and listed.
  bool Dir(const std::wstring& imagePath);
  // Lists the stored image again, adding to the list.
  bool DoSearch();
  // The recursive step over one directory of an open image.
  bool DoSearchInternal(VFDImage& image, const std::wstring& directory);

  const std::wstring& GetImagePath() const { return m_imagePath; }

  std::vector<std::wstring> m_List;

 private:
  std::wstring m_imagePath;
  std::set<unsigned> m_visited;  // first clusters of the directories met in this search
  std::size_t m_entries = 0;
};

}  // namespace KyvSoftware
