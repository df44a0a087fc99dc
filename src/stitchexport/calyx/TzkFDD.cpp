#include "stitchexport/calyx/TzkFDD.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fundamentals/SettingsProvider.h"
#include "stitchexport/calyx/DiskMenuFile.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware {

namespace {

constexpr const wchar_t* kMenuFolderFormat = L"MENU_%02d";
constexpr const wchar_t* kDesignFileFormat = L"DES%02d_%02d.DZE";
constexpr const wchar_t* kDesignFileSearch = L"DES*.DZE";
constexpr unsigned kGroupSize = 4;
constexpr unsigned kWrittenMenus = 4;

std::wstring MenuFolderName(unsigned number) {
  return CTzkHelpers::FormatString(kMenuFolderFormat, static_cast<int>(number));
}

std::wstring DesignFileName(unsigned menuNumber, unsigned slotNumber) {
  return CTzkHelpers::FormatString(kDesignFileFormat, static_cast<int>(menuNumber), static_cast<int>(slotNumber));
}

std::wstring WithSlash(const wchar_t* folder) {
  std::wstring out = folder != nullptr ? folder : L"";
  CTzkHelpers::AddBackslash(out);
  return out;
}

std::wstring WithoutTrailingSlashes(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
  return path;
}

// lstat, so that a link is seen as the link itself.
bool LinkStatus(const std::wstring& path, struct stat& info) {
  return ::lstat(makeNSString(path.c_str()).c_str(), &info) == 0;
}

// A folder is taken for a floppy only when it is the mount of a small removable volume;
// any other folder may hold what is not ours.
bool IsFloppyMount(const std::wstring& folder) {
  const std::wstring wanted = WithoutTrailingSlashes(folder);
  if (wanted.empty()) return false;
  for (const std::wstring& mount : CTzkHelpers::GetRemovableMounts(CTzkHelpers::RemovableFloppy))
    if (WithoutTrailingSlashes(mount) == wanted) return true;
  return false;
}

// Removes a plain file, or a link in its place; a missing one is fine.
bool RemoveOwnFile(const std::wstring& path) {
  struct stat info {};
  if (!LinkStatus(path, info)) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  return ::unlink(makeNSString(path.c_str()).c_str()) == 0;
}

// Only the files an earlier disk of the machine left: the selection file and, in each
// menu folder, its menu file and design files; then the menu folders that are left empty.
bool ClearEarlierDisk(const std::wstring& folder) {
  const std::wstring root = WithSlash(folder.c_str());
  if (!RemoveOwnFile(root + CTzkObject::m_szDiskFileName)) return false;
  for (unsigned n = 1; n <= CTzkFDD::kMenuCount; ++n) {
    const std::wstring menuFolder = root + MenuFolderName(n);
    struct stat info {};
    // Through a link the files would be removed elsewhere.
    if (!LinkStatus(menuFolder, info) || !S_ISDIR(info.st_mode)) continue;
    const std::wstring inside = menuFolder + L"/";
    if (!RemoveOwnFile(inside + CTzkHelpers::FormatString(CTzkObject::m_szMenuFileNameFormat, static_cast<int>(n))))
      return false;
    for (unsigned k = 1; k <= CTzkMenu::kSlotCount; ++k)
      if (!RemoveOwnFile(inside + DesignFileName(n, k))) return false;
    // Fails, as wanted, while anything else is inside.
    ::rmdir(makeNSString(menuFolder.c_str()).c_str());
  }
  return true;
}

}  // namespace

CTzkFDD::CTzkFDD(CTzkObject* parent) : CTzkFolder(parent) {
  m_ObjectType = kTypeFloppy;
  Adopt(m_Menus);
  for (unsigned i = 0; i < kMenuCount; ++i) m_Menus[i].SetMenuIndex(static_cast<int>(i));
}

void CTzkFDD::DeleteData() {
  m_Status = StateBlank;
  m_DiskType = 0;
  m_FontDisk = false;
  CTzkFolder::DeleteData();
}

unsigned CTzkFDD::GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const {
  return CountObjectsWithFlag(flag, how);
}

std::uint32_t CTzkFDD::GetFreeFDDSpace() const {
  std::uint64_t free = kCapacity;
  for (const CTzkMenu& menu : m_Menus) {
    const std::uint64_t size = menu.GetMenuFileSize();
    if (size > free) return kFull;
    free -= size;
    if (free < kReserve) return kFull;
  }
  return static_cast<std::uint32_t>(free);
}

unsigned CTzkFDD::GetFileCount(const wchar_t* diskFolder) {
  if (diskFolder == nullptr || diskFolder[0] == L'\0') return 0;
  const std::wstring root = WithSlash(diskFolder);
  unsigned count = 0;
  for (unsigned n = 1; n <= kMenuCount; ++n) {
    const std::wstring folder = root + MenuFolderName(n);
    if (!CTzkHelpers::IsDirectory(folder)) continue;
    CTzkHelpers::CFileFind find;
    for (bool found = find.FindFile(folder + L"/" + kDesignFileSearch); found; found = find.FindNextFile())
      if (!find.IsDirectory()) ++count;
  }
  return count;
}

bool CTzkFDD::CanInitFrom(const std::vector<CTzkObject*>& sources) const {
  if (CheckStatus(StateMemoryMenu) || sources.empty()) return false;
  if (std::any_of(sources.begin(), sources.end(), [](const CTzkObject* s) { return s == nullptr; })) return false;
  if (sources.size() > 1) {
    if (m_FontDisk) return false;
    return std::all_of(sources.begin(), sources.end(), [](const CTzkObject* s) {
      return dynamic_cast<const CTzkDZEDataFile*>(s) != nullptr && s->CheckStatus(StateUsed);
    });
  }
  const CTzkObject* source = sources.front();
  if (!source->CheckStatus(StateUsed)) return false;
  if (dynamic_cast<const CTzkFDD*>(source) != nullptr) return source != this;
  if (m_FontDisk) return false;
  if (const auto* menu = dynamic_cast<const CTzkMenu*>(source)) {
    const int index = menu->GetMenuIndex();
    if (index < 0 || index >= static_cast<int>(kMenuCount)) return false;
    return m_Menus[static_cast<unsigned>(index)].CanInitFrom(sources);
  }
  if (dynamic_cast<const CTzkDZEDataFile*>(source) != nullptr) return m_Menus[0].CanInitFrom(sources);
  return false;
}

int CTzkFDD::InitFrom(const std::vector<CTzkObject*>& sources) {
  if (!CanInitFrom(sources)) return 0;
  for (const CTzkObject* source : sources)
    if (InitFrom(*source) != 1) return 0;
  return 1;
}

int CTzkFDD::InitFrom(const CTzkObject& source) {
  if (const auto* menu = dynamic_cast<const CTzkMenu*>(&source)) return InitFrom(*menu);
  if (const auto* file = dynamic_cast<const CTzkDZEDataFile*>(&source)) return InitFrom(*file);
  if (const auto* floppy = dynamic_cast<const CTzkFDD*>(&source)) return InitFrom(*floppy);
  return 0;
}

int CTzkFDD::InitFrom(const CTzkMenu& source) {
  const int index = source.GetMenuIndex();
  if (index < 0 || index >= static_cast<int>(kMenuCount)) return 0;
  return m_Menus[static_cast<unsigned>(index)].InitFrom(source);
}

int CTzkFDD::InitFrom(const CTzkDZEDataFile& source) { return m_Menus[0].InitFrom(source); }

int CTzkFDD::InitFrom(const CTzkFDD& source) {
  // Emptying first would lose what is to be copied.
  if (&source == this) return 0;
  DeleteData();
  CTzkObject::InitFrom(source);
  m_DiskCode = source.m_DiskCode;
  m_DiskType = source.m_DiskType;
  m_DiskFormatByte = source.m_DiskFormatByte;
  m_FontDisk = source.m_FontDisk;
  if (!source.CheckStatus(StateChangeable)) ClearStatus(StateChangeable);
  if (!source.CheckStatus(StateBlank)) ClearStatus(StateBlank);
  for (unsigned i = 0; i < kMenuCount; ++i) m_Menus[i].InitFrom(source.m_Menus[i]);
  if (GetNumberOfObjectsWithFlag(StateUsed, static_cast<RecursionForFlagOpp>(255)) == 0) return 0;
  SetStatus(StateUsed);
  return 1;
}

int CTzkFDD::ReadFrom(const wchar_t* diskFolder, int option) {
  DeleteData();
  m_Name = diskFolder != nullptr ? diskFolder : L"";
  if (m_Name.empty()) return 0;
  std::wstring root;
  GetObjectFullPath(root);
  const std::wstring selectionFile = root + m_szDiskFileName;
  if (!CTzkHelpers::FileExists(selectionFile)) {
    DeleteData();
    return 0;
  }
  CDiskMenuFile selection;
  if (!selection.ReadFromDisk(selectionFile.c_str())) {
    DeleteData();
    return 0;
  }
  m_DiskCode = selection.GetDiskCode();
  m_DiskType = selection.GetDiskType();
  m_DiskFormatByte = selection.GetDiskFormatByte();
  m_FontDisk = CDiskMenuFile::IsFontDiskType(m_DiskType);
  selection.GetDiskName(m_Title);
  std::wstring names[CDiskMenuFile::kButtonCount];
  selection.GetMenuName(names);

  AddProgressRange(static_cast<int>(kMenuCount * 4), "floppy read");
  int result = 0;
  for (unsigned i = 0; i < kMenuCount; ++i) {
    CTzkMenu& menu = m_Menus[i];
    const int read = menu.ReadFrom(MenuFolderName(i + 1).c_str(), option);
    StepProgress(4, "floppy read");
    const auto makeFontMenu = [&menu, this] {
      menu.SetGridFormat(CTzkMenu::GridFont);
      menu.ClearStatus(StateChangeable | StateBlank);
      m_FontDisk = true;
    };
    if (read == 0) {
      if (m_FontDisk) makeFontMenu();
    } else if (read == 1) {
      menu.SetStatus(StateChangeable);
      menu.UpdateGridFormat();
      result = 1;
    } else if (read == CTzkMenu::kResultFontMenu) {
      makeFontMenu();
      result = 1;
    } else {
      result = read;
      break;
    }
  }

  // A disk that failed is emptied below; reading its files would be for nothing.
  if (result == 1) {
    if (m_FontDisk) {
      for (unsigned i = 0; i < kMenuCount; ++i) m_Menus[i].SetTitle(names[i / kGroupSize]);
      ClearStatus(StateBlank);
      if (ReadFilesToMemoryForFontDisk(selectionFile.c_str()) != 1) result = 0;
    } else {
      for (unsigned i = 0; i < CDiskMenuFile::kButtonCount; ++i) m_Menus[i].SetTitle(names[i]);
    }
  }
  if (result == 1) {
    SetStatus(StateUsed);
  } else {
    DeleteData();
  }
  return result;
}

int CTzkFDD::WriteTo(const wchar_t* diskFolder) {
  std::wstring folder;
  if (diskFolder != nullptr) {
    folder = diskFolder;
  } else {
    GetObjectFullPath(folder);
  }
  if (m_FontDisk) return WriteFilesFromMemoryForFontDisk(folder.c_str()) ? 1 : 0;

  if (diskFolder != nullptr && IsFloppyMount(folder) && !ClearEarlierDisk(folder)) {
    // Old designs left beside the new ones would show on the machine as part of the disk.
    AddErrorFlag(ErrorFileAccess);
    return 0;
  }

  bool used[kMenuCount];
  RWHelpGetMenuUse(used);
  CDiskMenuFile selection;
  selection.SetDiskName(m_Title.c_str(),
                        static_cast<int>(GetNumberOfObjectsWithFlag(StateUsed, CountChildren)));
  std::wstring names[CDiskMenuFile::kButtonCount];
  for (unsigned i = 0; i < CDiskMenuFile::kButtonCount; ++i) names[i] = m_Menus[i].GetTitle();
  selection.SetMenuName(names);
  selection.DrawImage(used, false);
  selection.SetDiskCode(m_DiskCode);
  selection.SetDiskType(m_DiskType);
  selection.SetDiskFormatByte(1);
  const std::wstring root = WithSlash(folder.c_str());
  if (!selection.WriteToDisk((root + m_szDiskFileName).c_str(), used, false)) return 0;

  bool written = false;
  for (unsigned i = 0; i < kWrittenMenus; ++i) {
    const int result = m_Menus[i].WriteTo(folder.c_str());
    if (result > 1) return result;
    if (result == 1) written = true;
  }
  return written ? 1 : 0;
}

int CTzkFDD::ReadFilesToMemoryForFontDisk(const wchar_t* selectionFile) {
  ReadFileToMemory(selectionFile);
  for (unsigned i = 0; i < kMenuCount; ++i) {
    CTzkMenu& menu = m_Menus[i];
    if (!menu.CheckStatus(StateUsed)) continue;
    const unsigned number = i + 1;
    std::wstring folder;
    menu.GetObjectFullPath(folder);
    const std::wstring menuFile =
        folder + CTzkHelpers::FormatString(m_szMenuFileNameFormat, static_cast<int>(number));
    if (!menu.ReadFileToMemory(menuFile.c_str())) return 0;
    menu.ClearStatus(StateChangeable);
    for (unsigned k = 0; k < CTzkMenu::kSlotCount; ++k) {
      CTzkDZEDataFile& slot = menu.Slot(k);
      if (!slot.CheckStatus(StateUsed)) continue;
      if (!slot.ReadFileToMemory((folder + DesignFileName(number, k + 1)).c_str())) return 0;
    }
  }
  return 1;
}

bool CTzkFDD::WriteFilesFromMemoryForFontDisk(const wchar_t* diskFolder) {
  if (diskFolder == nullptr || diskFolder[0] == L'\0') return false;
  const std::wstring root = WithSlash(diskFolder);
  // A disk without its selection file is no disk to the machine.
  if (!WriteFileFromMemory((root + m_szDiskFileName).c_str())) return false;
  for (unsigned i = 0; i < kMenuCount; ++i) {
    CTzkMenu& menu = m_Menus[i];
    if (!menu.CheckStatus(StateUsed)) continue;
    const unsigned number = i + 1;
    const std::wstring folder = root + MenuFolderName(number) + L"/";
    if (!CTzkHelpers::IsDirectory(folder) && !CTzkHelpers::MakeDirectory(folder)) return false;
    const std::wstring menuFile =
        folder + CTzkHelpers::FormatString(m_szMenuFileNameFormat, static_cast<int>(number));
    if (!menu.WriteFileFromMemory(menuFile.c_str())) return false;
    for (unsigned k = 0; k < CTzkMenu::kSlotCount; ++k) {
      CTzkDZEDataFile& slot = menu.Slot(k);
      if (!slot.CheckStatus(StateUsed)) continue;
      if (!slot.WriteFileFromMemory((folder + DesignFileName(number, k + 1)).c_str())) return false;
      StepProgress(1, "font disk write");
    }
  }
  return true;
}

void CTzkFDD::RWHelpGetMenuUse(bool used[kMenuCount]) const {
  for (unsigned i = 0; i < kMenuCount; ++i) used[i] = m_Menus[i].CheckStatus(StateUsed);
}

double CTzkFDD::RWHelpCalculateFontScale() {
  double scale = 0.0;
  for (unsigned group = 0; group < kMenuCount; group += kGroupSize) {
    double a = 0.0, b = 0.0;
    for (unsigned i = group; i < group + kGroupSize; ++i) m_Menus[i].RWHelpCalculateFontScale(a, b);
    scale = std::max(a, b);
    for (unsigned i = group; i < group + kGroupSize; ++i) m_Menus[i].SetFontScale(scale);
  }
  return scale;
}

void CTzkFDD::RWHelpSetGroupCount() {
  for (unsigned group = 0; group < kMenuCount; group += kGroupSize) {
    int count = 0;
    for (unsigned i = group; i < group + kGroupSize; ++i)
      if (m_Menus[i].CheckStatus(StateUsed)) ++count;
    for (unsigned i = group; i < group + kGroupSize; ++i) m_Menus[i].SetGroupCount(count);
  }
}

}  // namespace KyvSoftware
