#pragma once
// A Calyx machine menu: 36 design slots shown in a grid that grows with the highest used
// slot, read from and written to its folder "MENU_nn" of a disk.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "stitchexport/calyx/TzkDZEDataFile.h"
#include "stitchexport/calyx/TzkObject.h"
#include "stitchformats/Design.h"

namespace KyvSoftware {

class CTzkMenu : public CTzkFolder {
 public:
  // Slots shown: 36, 25, 16, 12, 9, 6; a font menu shows 36 letters and never changes.
  enum GridFormats : std::int32_t {
    Grid36 = 0,
    Grid25 = 1,
    Grid16 = 2,
    Grid12 = 3,
    Grid9 = 4,
    Grid6 = 5,
    GridFont = 6,
  };
  static constexpr GridFormats m_DefaultGridFormat = Grid6;
  static constexpr unsigned kSlotCount = 36;

  // Results of the filling operations besides 1 (done) and 0 (nothing done); any other
  // value is the slot's own result.
  static constexpr int kResultMenuFull = 3;
  static constexpr int kResultDiskFull = 4;
  // What ReadFrom answers for a menu file of a font menu.
  static constexpr int kResultFontMenu = 255;

  explicit CTzkMenu(CTzkObject* parent = nullptr);

  // Every slot emptied, format 5, title "Menu%02d", status StateBlank | StateChangeable.
  void DeleteData() override;
  unsigned GetNumberOfObjects() const override { return kSlotCount; }
  CTzkObject* GetTzkObject(unsigned index) override { return ChildAt(m_Slots, index); }
  const CTzkObject* GetTzkObjectConst(unsigned index) const override { return ChildAt(m_Slots, index); }
  // The slots carrying any of the bits, whatever how says.
  unsigned GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const override;
  CTzkObject* Get1stObjectWithFlag(ObjectState flag) override;

  CTzkDZEDataFile& Slot(unsigned index) { return m_Slots.at(index); }
  const CTzkDZEDataFile& Slot(unsigned index) const { return m_Slots.at(index); }

  // The first slot without StateUsed; 36 when all are used.
  unsigned GetFirstFreeSlot() const;
  void SetGridFormat(GridFormats format) { m_GridFormat = format; }
  GridFormats GetGridFormat() const { return m_GridFormat; }
  // The slot count of the format; 36 for a font menu.
  unsigned GetGridSize() const;
  // The smallest grid that shows the highest used slot.
  GridFormats GetMinimumGridSize() const;
  // Grows the grid to the minimum, never shrinks it; a font menu stays. True when changed.
  bool UpdateGridFormat();
  // False when the menu lies on a floppy that has no room left.
  bool CheckFreeSpace() const;
  // The bytes the used slots are counted for on the floppy.
  std::uint64_t GetMenuFileSize() const;

  int GetMenuIndex() const { return m_MenuIndex; }
  void SetMenuIndex(int index) { m_MenuIndex = index; }
  // The number in file names: index + 1.
  int GetMenuNumber() const { return m_MenuIndex + 1; }
  double GetFontScale() const { return m_FontScale; }
  void SetFontScale(double scale) { m_FontScale = scale; }
  int GetGroupCount() const { return m_GroupCount; }
  void SetGroupCount(int count) { m_GroupCount = count; }

  bool CanInitFrom(const std::vector<CTzkObject*>& sources) const override;
  int InitFrom(const std::vector<CTzkObject*>& sources) override;
  int InitFrom(const CTzkObject& source) override;
  // Copies every used slot into the slot of the same index: 1, 0 when none was copied, 4
  // when the floppy ran out of room, else the failing slot's result.
  int InitFrom(const CTzkMenu& source);
  // Fills the first free slot from a used design file.
  int InitFrom(const CTzkDZEDataFile& source);

  // Fills the first free slot from a Dze file; index receives the slot.
  int OpenFile(const wchar_t* path, unsigned& index, int option) override;
  int ReadObjFromArchive(CBaseArchiver& archive, unsigned& index);
  // 0 for a storing archive or an index past the slots.
  int ReadObjFromArchiveToIndex(CBaseArchiver& archive, unsigned index);
  int ReadObjFromDesign(const IDesign& design, unsigned& index);
  // 0 for an index past the slots.
  int ReadObjFromDesignToIndex(const IDesign& design, unsigned index, const wchar_t* name);

  // Reads the folder folderName below the parent's: 1, 255 for a font menu, 0 when no
  // design was read or the folder is missing, 2 without a readable menu file.
  int ReadFrom(const wchar_t* folderName, int option) override;
  // Writes "MENU_nn" into diskFolder with its menu file and one Dze file per used slot:
  // 1 when a design was written, else 0 (the menu file is written regardless).
  int WriteTo(const wchar_t* diskFolder) override;

  void RWHelpCalculateFontScale(double& a, double& b) const;

 private:
  template <class Load>
  int FillSlot(unsigned index, Load&& load);
  void MarkUsed();

  GridFormats m_GridFormat = m_DefaultGridFormat;
  std::array<CTzkDZEDataFile, kSlotCount> m_Slots;
  std::int32_t m_MenuIndex = 0;
  double m_FontScale = 0.0;
  std::int32_t m_GroupCount = 0;
};

}  // namespace KyvSoftware
