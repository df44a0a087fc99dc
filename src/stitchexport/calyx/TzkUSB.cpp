/*
 * Moves a whole stick between its mount path and a tree of floppies and memory designs, with the
 * stick device's local folder as the halfway point. Reading unpacks the stick, empties the tree,
 * names the root after the unpacked folder and fills each child from its own subfolder. Writing
 * takes the same path back and needs that name, so a tree with an empty name writes nothing. The
 * folder names count from 1 while the arrays count from 0.
 */
#include "stitchexport/calyx/TzkUSB.h"

#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware {

namespace {

std::wstring FloppyFolderName(unsigned number) {
  return CTzkHelpers::FormatString(CTzkObject::m_szVirtualDiskNameFormat, static_cast<int>(number));
}

std::wstring WithSlash(std::wstring path) {
  CTzkHelpers::AddBackslash(path);
  return path;
}

}  // namespace

CTzkUSB::CTzkUSB(CTzkObject* parent) : CTzkFolder(parent) {
  Adopt(m_Floppies);
  m_MemoryMenu.SetParent(this);
}

CTzkUSB::~CTzkUSB() = default;

// The device is made on first use with the callback pointers the root holds at that moment and is
// then kept, so SetProgressFunctions has to come before the first read or write to reach it.
CEmbroideryStickDevice& CTzkUSB::Device() {
  if (!m_pDevice)
    m_pDevice = std::make_unique<CEmbroideryStickDevice>(GetStepInRootObject(), GetAddProgressInRootObject());
  return *m_pDevice;
}

void CTzkUSB::DeleteData() {
  // The base call empties the floppies and this object's own name and title, so the titles are put
  // back only afterwards. The memory menu is not among the children it visits and is emptied
  // separately.
  CTzkFolder::DeleteData();
  for (unsigned i = 0; i < kFloppyCount; ++i)
    m_Floppies[i].SetTitle(CTzkHelpers::FormatString(m_DiskNameFormat.c_str(), static_cast<int>(i + 1)));
  m_Title = m_StickTitle;
  m_MemoryMenu.DeleteData();
  m_MemoryMenu.ClearStatus(0xFFFFFFFFu);
  m_MemoryMenu.SetStatus(StateMemoryMenu | StateChangeable);
  m_MemoryMenu.SetTitle(m_MemoryMenuTitle);
  m_MemoryMenu.SetGridFormat(CTzkMenu::Grid16);
}

unsigned CTzkUSB::GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const {
  unsigned count = CountObjectsWithFlag(flag, how);
  // With CountDescendants alone, 2 & 1 is 0 and the menu is left out.
  if ((how & CountChildren) != 0) count += m_MemoryMenu.GetNumberOfObjectsWithFlag(flag, how);
  return count;
}

int CTzkUSB::ReadFrom(const wchar_t* stick, int option) {
  CEmbroideryStickDevice& device = Device();
  if (stick == nullptr || CTzkHelpers::PathAccess(stick, 0) != 0) return 0;
  if (device.ReadFromUSBToLocalFolder(stick) != CEmbroideryStickDevice::ResOk) {
    // Only a stick without virtual floppies is formatted; one whose floppies cannot be
    // read keeps them.
    if (device.FormatUSBStick(stick, false) != CEmbroideryStickDevice::ResOk ||
        device.ReadFromUSBToLocalFolder(stick) != CEmbroideryStickDevice::ResOk) {
      AddErrorFlag(ErrorStickRead);
      return 0;
    }
  }
  // Has to come before m_Name is set, for it empties the name that GetObjectFullPath builds the
  // root path from.
  DeleteData();
  std::wstring extracted;
  CEmbroideryStickDevice::GetUSBExtractedPath(device.GetLocalFolder(), extracted);
  m_Name = extracted;
  std::wstring root;
  GetObjectFullPath(root);

  int result = 1;
  for (unsigned i = 0; i < kFloppyCount; ++i) {
    const int read = m_Floppies[i].ReadFrom(FloppyFolderName(i + 1).c_str(), option);
    // A code above 1 ends the read and becomes the result; 0 lets the read go on, and the floppy
    // gets its default title, Disk03 for i = 2.
    if (read > 1) {
      result = read;
      break;
    }
    if (read == 0)
      m_Floppies[i].SetTitle(CTzkHelpers::FormatString(m_DiskNameFormat.c_str(), static_cast<int>(i + 1)));
  }
  if (result < 2) {
    const int memory = ReadFromYZEFiles(root.c_str(), option);
    if (memory >= 2) result = memory;
  }
  if (result < 2) {
    SetStatus(StateUsed);
  } else {
    // Emptying the name as well makes a later WriteTo answer 0, so a half-read tree cannot replace
    // the stick's contents.
    DeleteData();
    ClearStatus(StateUsed);
  }
  return result;
}

int CTzkUSB::ReadFromYZEFiles(const wchar_t* folder, int option) {
  if (folder == nullptr) return 0;
  const std::wstring memoryFolder = WithSlash(WithSlash(folder) + m_szVirtualDiskNameRoot);
  int result = 0;
  for (unsigned i = 0; i < kMemoryDesignCount; ++i) {
    const std::wstring path = memoryFolder + CTzkHelpers::FormatString(m_szYZEFileFormat, static_cast<int>(i + 1));
    if (!CTzkHelpers::FileExists(path)) continue;
    CTzkDZEDataFile& slot = m_MemoryMenu.Slot(i);
    // OpenFile takes the index by reference, so it gets a copy and the loop counter stays
    // untouched.
    unsigned index = i;
    const int read = slot.OpenFile(path.c_str(), index, option);
    if (read >= 2) return read;
    if (read != 1) continue;
    m_MemoryMenu.SetStatus(StateUsed);
    slot.ClearStatus(StateImported);
    slot.SetStatus(StateUsed | StateMemoryDesign);
    result = 1;
  }
  return result;
}

int CTzkUSB::WriteTo(const wchar_t* stick) {
  CEmbroideryStickDevice& device = Device();
  std::wstring root;
  GetObjectFullPath(root);
  if (m_Name.empty() || stick == nullptr || stick[0] == L'\0') return 0;
  if (!CTzkHelpers::IsDirectory(root) && !CTzkHelpers::MakeDirectory(root)) return 0;
  // Only the selection file is written here; the memory designs in this folder are left as they
  // are.
  const std::wstring memoryFolder = root + m_szVirtualDiskNameRoot;
  if (!CTzkHelpers::IsDirectory(memoryFolder) && !CTzkHelpers::MakeDirectory(memoryFolder)) return 0;
  // Names unpacked from an image are upper-cased; the file read is the one to replace.
  const std::wstring selectionFile = CEmbroideryStickDevice::FindSelectionFile(memoryFolder);
  if (WriteSelectionFile(selectionFile.c_str()) != 1) return 0;

  for (unsigned i = 0; i < kFloppyCount; ++i) {
    const std::wstring folder = root + FloppyFolderName(i + 1) + L"/";
    if (!CTzkHelpers::IsDirectory(folder) && !CTzkHelpers::MakeDirectory(folder)) return 0;
    // Cleared first, or files of designs no longer in the tree would stay beside the new ones.
    if (!CTzkHelpers::ClearFolder(folder.c_str())) return 0;
    // A floppy written only in part must not replace the one on the stick.
    if (m_Floppies[i].WriteTo(folder.c_str()) >= 2) return 0;
  }
  if (device.WriteToUSBFromLocalFolder(stick) != CEmbroideryStickDevice::ResOk) {
    AddErrorFlag(ErrorStickWrite);
    return 0;
  }
  return 1;
}

int CTzkUSB::SelectionState(const CTzkFDD& floppy) {
  // Checked first, so a floppy with nothing used is empty even if it counts as a font disk.
  if (floppy.GetNumberOfObjectsWithFlag(StateUsed, CountDescendants) == 0) return kStateEmpty;
  return floppy.IsFontDisk() ? kStateFontDisk : kStateDisk;
}

int CTzkUSB::WriteSelectionFile(const wchar_t* path) const {
  if (path == nullptr) return 0;
  CEmbroideryStickDevice::Selection selection;
  for (unsigned i = 0; i < kFloppyCount; ++i) {
    selection[i].name = m_Floppies[i].GetTitle();
    selection[i].state = SelectionState(m_Floppies[i]);
  }
  return CEmbroideryStickDevice::WriteDiskSelectionFile(path, selection) == CEmbroideryStickDevice::ResOk ? 1 : 0;
}

unsigned CTzkUSB::GetFileCount(const wchar_t* folder) {
  if (folder == nullptr || folder[0] == L'\0') return 0;
  const std::wstring root = WithSlash(folder);
  unsigned count = 0;
  for (unsigned i = 0; i < kFloppyCount; ++i) count += CTzkFDD::GetFileCount((root + FloppyFolderName(i + 1)).c_str());
  CTzkHelpers::CFileFind find;
  for (bool found = find.FindFile(root + m_szVirtualDiskNameRoot + L"/" + m_szYZEFileSearch); found;
       found = find.FindNextFile())
    if (!find.IsDirectory()) ++count;
  return count;
}

bool CTzkUSB::Format(const wchar_t* stick, bool force) {
  if (stick == nullptr) return false;
  CEmbroideryStickDevice device(nullptr, nullptr);
  return device.FormatUSBStick(stick, force) == CEmbroideryStickDevice::ResOk;
}

}  // namespace KyvSoftware
