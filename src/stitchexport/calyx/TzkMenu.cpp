#include "stitchexport/calyx/TzkMenu.h"

#include <algorithm>

#include "stitchexport/calyx/StitchMenuFile.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware {

namespace {

constexpr const wchar_t* kMenuFolderFormat = L"MENU_%02d";
constexpr const wchar_t* kDesignFileFormat = L"DES%02d_%02d.DZE";

}  // namespace

CTzkMenu::CTzkMenu(CTzkObject* parent) : CTzkFolder(parent) {
  m_ObjectType = kTypeMenu;
  Adopt(m_Slots);
}

void CTzkMenu::DeleteData() {
  CTzkFolder::DeleteData();
  m_GridFormat = m_DefaultGridFormat;
  m_FontScale = 0.0;
  m_GroupCount = 0;
  m_Title = CTzkHelpers::FormatString(L"Menu%02d", GetMenuNumber());
  m_Status = StateBlank | StateChangeable;
}

unsigned CTzkMenu::GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp /*how*/) const {
  return static_cast<unsigned>(
      std::count_if(m_Slots.begin(), m_Slots.end(), [flag](const CTzkDZEDataFile& s) { return s.CheckStatus(flag); }));
}

CTzkObject* CTzkMenu::Get1stObjectWithFlag(ObjectState flag) {
  for (CTzkDZEDataFile& slot : m_Slots)
    if (slot.CheckStatus(flag)) return &slot;
  return nullptr;
}

unsigned CTzkMenu::GetFirstFreeSlot() const {
  for (unsigned i = 0; i < kSlotCount; ++i)
    if (!m_Slots[i].CheckStatus(StateUsed)) return i;
  return kSlotCount;
}

unsigned CTzkMenu::GetGridSize() const {
  switch (m_GridFormat) {
    case Grid25: return 25;
    case Grid16: return 16;
    case Grid12: return 12;
    case Grid9: return 9;
    case Grid6: return 6;
    default: return 36;
  }
}

CTzkMenu::GridFormats CTzkMenu::GetMinimumGridSize() const {
  int highest = -1;
  for (unsigned i = 0; i < kSlotCount; ++i)
    if (m_Slots[i].CheckStatus(StateUsed)) highest = static_cast<int>(i);
  if (highest < 6) return Grid6;
  if (highest < 9) return Grid9;
  if (highest < 12) return Grid12;
  if (highest < 16) return Grid16;
  if (highest < 25) return Grid25;
  return Grid36;
}

bool CTzkMenu::UpdateGridFormat() {
  if (m_GridFormat == GridFont) return false;
  const GridFormats smaller = std::min(m_GridFormat, GetMinimumGridSize());
  if (smaller == m_GridFormat) return false;
  m_GridFormat = smaller;
  return true;
}

bool CTzkMenu::CheckFreeSpace() const {
  const auto* floppy = dynamic_cast<const CTzkFDD*>(m_pParent);
  return floppy == nullptr || floppy->GetFreeFDDSpace() != CTzkFDD::kFull;
}

std::uint64_t CTzkMenu::GetMenuFileSize() const {
  std::uint64_t total = 0;
  for (const CTzkDZEDataFile& slot : m_Slots)
    if (slot.CheckStatus(StateUsed)) total += static_cast<std::uint64_t>(slot.GetUsedSpace());
  return total;
}

void CTzkMenu::MarkUsed() {
  SetStatus(StateUsed);
  if (m_pParent != nullptr) m_pParent->SetStatus(StateUsed);
}

template <class Load>
int CTzkMenu::FillSlot(unsigned index, Load&& load) {
  if (index >= kSlotCount) return 0;
  if (GetFirstFreeSlot() == kSlotCount) return kResultMenuFull;
  CTzkDZEDataFile& slot = m_Slots[index];
  const int result = load(slot);
  if (result != 1) {
    // A copy finds the floppy full itself; the menu carries the error as well.
    if (result == kResultDiskFull) AddErrorFlag(ErrorDiskFull);
    slot.DeleteData();
    return result;
  }
  if (!CheckFreeSpace()) {
    AddErrorFlag(ErrorDiskFull);
    slot.DeleteData();
    return kResultDiskFull;
  }
  MarkUsed();
  UpdateGridFormat();
  return 1;
}

bool CTzkMenu::CanInitFrom(const std::vector<CTzkObject*>& sources) const {
  if (!CheckStatus(StateChangeable) || CheckStatus(StateMemoryMenu) || sources.empty()) return false;
  const auto isOwnSlot = [this](const CTzkObject* object) { return GetChildIndex(object) != 0xFFFFFFFFu; };
  if (sources.size() == 1) {
    const CTzkObject* source = sources.front();
    if (source == nullptr || source == this || !source->CheckStatus(StateUsed) || isOwnSlot(source)) return false;
    return dynamic_cast<const CTzkDZEDataFile*>(source) != nullptr ||
           dynamic_cast<const CTzkMenu*>(source) != nullptr;
  }
  return std::all_of(sources.begin(), sources.end(), [&](const CTzkObject* source) {
    return dynamic_cast<const CTzkDZEDataFile*>(source) != nullptr && source->CheckStatus(StateUsed) &&
           !isOwnSlot(source);
  });
}

int CTzkMenu::InitFrom(const std::vector<CTzkObject*>& sources) {
  if (!CanInitFrom(sources)) return 0;
  for (const CTzkObject* source : sources)
    if (InitFrom(*source) != 1) return 0;
  return 1;
}

int CTzkMenu::InitFrom(const CTzkObject& source) {
  if (const auto* menu = dynamic_cast<const CTzkMenu*>(&source)) return InitFrom(*menu);
  if (const auto* file = dynamic_cast<const CTzkDZEDataFile*>(&source)) return InitFrom(*file);
  return 0;
}

int CTzkMenu::InitFrom(const CTzkMenu& source) {
  // Emptying first would lose the very slots to be copied.
  if (&source == this) return 0;
  DeleteData();
  CTzkObject::InitFrom(source);
  bool copied = false;
  for (unsigned i = 0; i < kSlotCount; ++i) {
    const CTzkDZEDataFile& from = source.m_Slots[i];
    if (!from.CheckStatus(StateUsed)) continue;
    CTzkDZEDataFile& slot = m_Slots[i];
    const int result = slot.InitFrom(from);
    if (result != 1) {
      if (result == kResultDiskFull) AddErrorFlag(ErrorDiskFull);
      slot.DeleteData();
      return result;
    }
    if (!CheckFreeSpace()) {
      slot.DeleteData();
      AddErrorFlag(ErrorDiskFull);
      return kResultDiskFull;
    }
    copied = true;
    MarkUsed();
    if (!source.CheckStatus(StateChangeable)) ClearStatus(StateChangeable);
    if (!source.CheckStatus(StateBlank)) ClearStatus(StateBlank);
    UpdateGridFormat();
  }
  return copied ? 1 : 0;
}

int CTzkMenu::InitFrom(const CTzkDZEDataFile& source) {
  if (!source.CheckStatus(StateUsed)) return 0;
  return FillSlot(GetFirstFreeSlot(), [&](CTzkDZEDataFile& slot) { return slot.InitFrom(source); });
}

int CTzkMenu::OpenFile(const wchar_t* path, unsigned& index, int option) {
  const unsigned free = GetFirstFreeSlot();
  if (free == kSlotCount) return kResultMenuFull;
  index = free;
  return FillSlot(free, [&](CTzkDZEDataFile& slot) {
    unsigned unused = 0;
    return slot.OpenFile(path, unused, option);
  });
}

int CTzkMenu::ReadObjFromArchive(CBaseArchiver& archive, unsigned& index) {
  const unsigned free = GetFirstFreeSlot();
  if (free == kSlotCount) return kResultMenuFull;
  index = free;
  return ReadObjFromArchiveToIndex(archive, free);
}

int CTzkMenu::ReadObjFromArchiveToIndex(CBaseArchiver& archive, unsigned index) {
  if (archive.IsStoring()) return 0;
  return FillSlot(index, [&](CTzkDZEDataFile& slot) { return slot.SerializeObj(archive); });
}

int CTzkMenu::ReadObjFromDesign(const IDesign& design, unsigned& index) {
  const unsigned free = GetFirstFreeSlot();
  if (free == kSlotCount) return kResultMenuFull;
  index = free;
  return ReadObjFromDesignToIndex(design, free, nullptr);
}

int CTzkMenu::ReadObjFromDesignToIndex(const IDesign& design, unsigned index, const wchar_t* name) {
  return FillSlot(index, [&](CTzkDZEDataFile& slot) { return slot.LoadFromDesign(design, name); });
}

int CTzkMenu::ReadFrom(const wchar_t* folderName, int option) {
  m_Name = folderName != nullptr ? folderName : L"";
  std::wstring folder;
  GetObjectFullPath(folder);
  if (m_Name.empty() || !CTzkHelpers::IsDirectory(folder)) return 0;
  const int number = GetMenuNumber();
  unsigned char type = 0;
  const std::wstring menuFile = folder + CTzkHelpers::FormatString(m_szMenuFileNameFormat, number);
  if (!CStitchMenuFile::ReadMenuTypeFromFile(menuFile.c_str(), type) || type == 0) return 2;

  bool read = false;
  for (unsigned k = 0; k < kSlotCount; ++k) {
    const std::wstring name = CTzkHelpers::FormatString(kDesignFileFormat, number, static_cast<int>(k + 1));
    const int result = m_Slots[k].ReadFrom(name.c_str(), option);
    if (result > 1) return result;
    if (result != 1) continue;
    read = true;
    StepProgress(1, "menu read");
    MarkUsed();
    if (m_GridFormat != GridFont) m_GridFormat = GetMinimumGridSize();
  }
  if (!read) return 0;
  return type > 6 ? kResultFontMenu : 1;
}

int CTzkMenu::WriteTo(const wchar_t* diskFolder) {
  if (diskFolder == nullptr) return 0;
  const int number = GetMenuNumber();
  std::wstring folder = diskFolder;
  CTzkHelpers::AddBackslash(folder);
  folder += CTzkHelpers::FormatString(kMenuFolderFormat, number);
  if (!CTzkHelpers::IsDirectory(folder)) CTzkHelpers::MakeDirectory(folder);
  folder += L"/";

  CStitchMenuFile picture;
  picture.Create(0, 0, m_GridFormat);
  picture.SetMenuName(m_Title.c_str());
  picture.DrawImage(*this, static_cast<int>(GetGridSize()), m_FontScale);
  const std::wstring menuFile = folder + CTzkHelpers::FormatString(m_szMenuFileNameFormat, number);
  if (!picture.WriteToDisk(menuFile.c_str(), *this, number, m_GroupCount)) return 0;

  bool written = false;
  for (unsigned k = 0; k < kSlotCount; ++k) {
    const std::wstring path =
        folder + CTzkHelpers::FormatString(kDesignFileFormat, number, static_cast<int>(k + 1));
    const int result = m_Slots[k].WriteTo(path.c_str());
    if (result > 1) return result;
    if (result != 1) continue;
    written = true;
    StepProgress(1, "menu write");
  }
  return written ? 1 : 0;
}

void CTzkMenu::RWHelpCalculateFontScale(double& a, double& b) const {
  for (const CTzkDZEDataFile& slot : m_Slots) slot.RWHelpCalculateFontScale(a, b);
}

}  // namespace KyvSoftware
