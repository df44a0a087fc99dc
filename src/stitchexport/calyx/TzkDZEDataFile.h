#pragma once
// One design slot of a Calyx menu: a classic design kept in memory and stored on the disk
// as a Dze file. Every design that enters the slot has its irrelevant long stitches
// hidden and must fit the machine hoop, turned a quarter when only that makes it fit.
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "fundamentals/CommonTypes.h"
#include "stitchexport/calyx/TzkObject.h"
#include "stitchformats/SimpleDesign.h"

namespace KyvSoftware {

class CTzkDZEDataFile : public CTzkObject {
 public:
  // The machine hoop, width by height in tenths of a millimetre.
  static constexpr CommonTypes::SizeI m_HoopSize{1500, 3600};
  // Titles taken from files and designs are cut to this many characters.
  static constexpr int kTitleLength = 12;

  explicit CTzkDZEDataFile(CTzkObject* parent = nullptr);

  // Writes a used slot as a Dze file named by its title: 1, else 0. A file the writer
  // left half-written is removed; nothing else is ever removed.
  int WriteTo(const wchar_t* path) override;
  // Reads the Dze file at the full path followed by name: 1, else 0 (ErrorDesignLoad for
  // a file that opens but does not load). Title and name come from the stored design name.
  int ReadFrom(const wchar_t* name, int brand) override;
  // Takes the design of an outside Dze file, titled by the file name: 1, 2 when it fits
  // the hoop in neither orientation, 0 when it cannot be read. index is not used.
  int OpenFile(const wchar_t* path, unsigned& index, int brand) override;
  // As WriteTo, but a failed file is left as it is.
  int SaveFile(const wchar_t* path) override;
  // The archive form: a 32-bit title length, the title's bytes, then the design as a Zr3
  // stream (nothing for a design without stitches). Storing: 1, 0 when the design cannot
  // be written. Loading: 1, 2 too large, 0 for bytes that do not make a design (the slot
  // then empty).
  int SerializeObj(CBaseArchiver& archiver) override;
  // Copies from exactly one used design file: 1 copied, 0 refused, 2 too large, 4 no room
  // left on the floppy (ErrorDiskFull, the slot empty).
  int InitFrom(const std::vector<CTzkObject*>& sources) override;
  bool CanInitFrom(const std::vector<CTzkObject*>& sources) const override;
  int InitFrom(const CTzkObject& source) override;
  int InitFrom(const CTzkDZEDataFile& source);
  // Status to 0, the design, name, title and cache emptied.
  void DeleteData() override;

  // Takes a design handed over by the export: 1, 2 too large, 0 on failure.
  int LoadFromDesign(const IDesign& design, const wchar_t* title);
  // A quarter turn about the first stitch.
  void RotateDesign();
  // The bytes the slot's file is counted for on the floppy; 0 without stitches.
  int GetUsedSpace() const;
  // Raises width and height to the design box's where these are larger; answers height.
  double RWHelpCalculateFontScale(double& width, double& height) const;
  static std::wstring GetShortFilename(const std::wstring& name, int n);

  const CSimpleDesign& GetDesign() const { return m_Design; }

 private:
  // 1 kept, 1 after a quarter turn (ErrorDesignRotated), 2 too large (ErrorDesignTooLarge,
  // slot emptied).
  int FitIntoHoop();
  // The storing half of the archive form, also used to copy from a const source.
  int Store(CBaseArchiver& archiver) const;
  int Load(CBaseArchiver& archiver);
  // 1 when the Dze writer wrote the whole file; 3 when it failed part-way.
  int WriteDze(const wchar_t* path, bool removeHalfWritten);
  void EmptyDesign();

  CSimpleDesign m_Design;
};

}  // namespace KyvSoftware
