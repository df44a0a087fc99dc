/*
 * Steps through one open directory stream, skipping whatever is neither a folder nor a regular
 * file, and FindFilesAndFolders drains such an iterator into two lists. The open stream doubles as
 * the state: once it is gone, every further step answers false.
 */
#include "fundamentals/DirIter.h"

#include <sys/stat.h>

#include <cstring>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

DirIter::DirIter(const std::wstring& folder) : m_folder(folder) {
  if (m_folder.empty() || m_folder.back() != L'/') m_folder.push_back(L'/');
  if (!folder.empty()) m_dir.reset(opendir(Utf16ToUtf8(folder).c_str()));
}

bool DirIter::Next() {
  // A folder that could not be opened has no stream, so the loop is skipped and the end is
  // reported at once.
  while (m_dir) {
    const dirent* entry = readdir(m_dir.get());
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;

    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      // Some Linux file systems leave the type out of the listing; lstat keeps links out.
      struct stat info;
      const std::string path = Utf16ToUtf8(m_folder) + entry->d_name;
      if (lstat(path.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        type = DT_DIR;
      } else if (S_ISREG(info.st_mode)) {
        type = DT_REG;
      }
    }
    if (type != DT_DIR && type != DT_REG) continue;

    std::wstring name = Utf8ToUtf16(entry->d_name);
    // m_folder already ends with '/', so the name is simply appended.
    std::wstring path = m_folder + name;
    m_current = Entry(type == DT_DIR, std::move(name), std::move(path));
    return true;
  }
  m_current.reset();
  m_dir.reset();
  return false;
}

FilesAndFolders FindFilesAndFolders(std::wstring folder) {
  FilesAndFolders result;
  // Checked before the constructor adds its '/', and a path of backslashes alone also ends up
  // listing nothing.
  if (folder.empty()) return result;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  DirIter iter(folder);
  while (iter.Next()) {
    const DirIter::Entry& entry = *iter.Current();
    (std::get<0>(entry) ? result.folders : result.files).push_back(std::get<2>(entry));
  }
  return result;
}

}  // namespace KyvSoftware
