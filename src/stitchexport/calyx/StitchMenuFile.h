#pragma once
// The picture file of one design menu, "MENU_nn.MZE": the menu's designs drawn as small
// line drawings in a grid of slots, with the menu name and type for the machine.
#include <cstdint>
#include <string>

#include "stitchexport/calyx/BaseImage.h"

namespace KyvSoftware {

class CTzkMenu;

class CStitchMenuFile : public CBaseImage {
 public:
  // Byte offsets of the file.
  static constexpr int kNameOffset = 86;
  static constexpr int kNameLength = 12;
  static constexpr int kNameCopies = 16;
  static constexpr int kTypeOffset = 280;
  static constexpr int kSlotBytesOffset = 281;
  static constexpr int kPictureOffset = 319;

  struct Grid {
    int slots, rows, columns, cellWidth, cellHeight, width, height;
  };
  // The grid of a format; formats past 6 are taken as 6, below 0 as 0.
  static const Grid& GridOf(int format);

  // Picture size and grid come from the format alone; width and height are not used. The
  // planes are kept.
  void Create(int width, int height, int format) override;
  void SetMenuName(const wchar_t* name) { m_MenuName = name != nullptr ? name : L""; }
  const std::wstring& GetMenuName() const { return m_MenuName; }
  int GetGridFormat() const { return m_GridFormat; }

  // The menu type byte (grid format + 1) of a menu file; 0 when the file is shorter. False
  // only when the file cannot be opened.
  static bool ReadMenuTypeFromFile(const wchar_t* path, unsigned char& type);

  // Draws the first count slots of the menu, each design scaled so that size (or, when
  // size is 0, 1.4 times the design's larger side) fills the cell's smaller side; below a
  // size of 0.1 the slots are numbered. Then the grid lines.
  void DrawImage(const CTzkMenu& menu, int count, double size);
  // The digit's 6 x 8 glyph with its upper-left corner at (x, y), on a cleared band.
  void DrawLetter(int digit, int x, int y);
  // The whole file; false when it cannot be created or written.
  bool WriteToDisk(const wchar_t* path, const CTzkMenu& menu, int menuNumber, int groupCount);

 private:
  void DrawSlot(const CTzkMenu& menu, int slot, double size);

  int m_GridFormat = 0;
  int m_Rows = 0;
  int m_Columns = 0;
  int m_CellWidth = 0;
  int m_CellHeight = 0;
  std::wstring m_MenuName;
};

}  // namespace KyvSoftware
