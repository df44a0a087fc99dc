#pragma once
// The Calyx machine's menu pictures: the shared four-plane screen raster with the y axis
// pointing up (row 0 is the screen's bottom row), plus push buttons, cleared text bands,
// digit glyphs and the fixed-size text fields of the menu files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "stitchformats/AbsStitch.h"
#include "stitchformats/DzeRaster.h"

namespace KyvSoftware {

class CBaseImage : protected Dze::CPlaneRaster {
 public:
  // Colour values of the menu pictures.
  static constexpr int kBackground = 0;
  static constexpr int kDigitColour = 1;        // also the edge of an unused button
  static constexpr int kUnusedButtonFill = 10;
  static constexpr int kUsedButtonFill = 11;    // also the grid of a design menu
  static constexpr int kUsedButtonEdge = 15;

  // The button's size with its shadow edge.
  static constexpr int kButtonWidth = 29;
  static constexpr int kButtonHeight = 23;

  // Digits 0 to 9, eight rows from the top, bits 0x10 to 0x01 the five pixels from left
  // to right of a six-pixel cell; row 7 is empty.
  static constexpr std::array<std::array<std::uint8_t, 8>, 10> _Numbers = {{
      {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00},
      {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00},
      {0x0E, 0x11, 0x01, 0x0E, 0x10, 0x10, 0x1F, 0x00},
      {0x0E, 0x11, 0x01, 0x0F, 0x01, 0x11, 0x0E, 0x00},
      {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00},
      {0x1F, 0x10, 0x10, 0x1E, 0x01, 0x11, 0x0E, 0x00},
      {0x0E, 0x11, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00},
      {0x1F, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x00},
      {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0x00},
      {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E, 0x00},
  }};

  CBaseImage() = default;
  virtual ~CBaseImage() = default;

  // Size, row bytes and the clip box over the whole picture; the planes are kept. The
  // base ignores format.
  virtual void Create(int width, int height, int format);

  using CPlaneRaster::ClearScreen;
  // Inside the clip box only; nothing past the planes is ever touched.
  using CPlaneRaster::SetPixel;
  // 0 outside the clip box.
  using CPlaneRaster::GetPixel;
  // Both end points drawn, each point through SetPixel.
  using CPlaneRaster::DrawLine;
  using CPlaneRaster::GetHeight;
  using CPlaneRaster::GetPlane;
  using CPlaneRaster::GetRowBytes;
  using CPlaneRaster::GetWidth;
  using CPlaneRaster::GetWidthRemainder;

  // Inclusive; top is the larger y.
  void SetClipBox(int left, int right, int top, int bottom) { SetClip(left, right, bottom, top); }
  void ResetClipBox() { ResetClip(); }
  int GetClipLeft() const { return GetClipMinX(); }
  int GetClipRight() const { return GetClipMaxX(); }
  int GetClipBottom() const { return GetClipMinY(); }
  int GetClipTop() const { return GetClipMaxY(); }

  // A rounded 29 x 23 button whose lower-left corner is (x, y), its shadow edge on the
  // lower and right sides.
  void DrawButton(int x, int y, int fill, int edge);
  // Clears, in the raster's byte order and regardless of the clip box, 20 - 2 (x mod 8)
  // pixels from x in each of the rows y down to y - 7 (rows below 0 skipped): room for a
  // label. Nothing unless 0 <= x <= width and 0 <= y <= height.
  void TextBlock(int x, int y);

  // A fixed-size text field: one byte per character (its low 8 bits), zero-padded, no
  // terminator when the text fills it.
  static void StringToData(const std::wstring& text, unsigned char* out, int size);
  // Exactly size characters, zero bytes included.
  static void DataToString(std::wstring& text, const unsigned char* in, int size);

  // Column by column, two rows per byte, the lower row in the high nibble: width x
  // ceil(height / 2) bytes. False for a null stream or one that took fewer bytes.
  bool WriteImage(IArchiverStream* stream) const;

  // Type byte: 1 jump, 2 colour change, 0 ordinary. A run of at most three stitches that
  // starts with a jump and lies on a nearly straight path between two sharp turns becomes
  // ordinary stitches, so that the run is drawn.
  static void ProcessJumps(CAbsStitch* stitches, int count);
  // The turn at b between the directions to a and to c: 0 (a reversal) to 180; a straight
  // continuation gives 179.
  static int GetJumpAngle(CommonTypes::PointI a, CommonTypes::PointI b, CommonTypes::PointI c) {
    return Dze::GetJumpAngle(a, b, c);
  }
  // The screen colour value of the nearest Brl palette entry.
  static int GetMachineColour(unsigned rgb) { return Dze::MachineColour(rgb); }

 protected:
  // Appends the picture's width and height bytes and its pixels to a menu file's leading
  // bytes and writes the whole file; false unless every byte reached it.
  bool WriteFileWithPicture(std::vector<std::uint8_t>& bytes, const wchar_t* path) const;

 private:
  void HorizontalLine(int y, int fromX, int toX, int colour) { DrawLine(fromX, y, toX, y, colour); }
  void VerticalLine(int x, int fromY, int toY, int colour) { DrawLine(x, fromY, x, toY, colour); }
};

}  // namespace KyvSoftware
