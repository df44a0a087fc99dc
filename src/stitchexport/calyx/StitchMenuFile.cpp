#include "stitchexport/calyx/StitchMenuFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "stitchexport/calyx/MenuFileIdentification.h"
#include "stitchexport/calyx/TzkMenu.h"

namespace KyvSoftware {

namespace {

constexpr std::array<CStitchMenuFile::Grid, 7> kGrids = {{
    {36, 6, 6, 39, 40, 235, 242},
    {25, 5, 5, 47, 48, 236, 242},
    {16, 4, 4, 59, 60, 237, 242},
    {12, 3, 4, 59, 81, 237, 244},
    {9, 3, 3, 79, 81, 238, 244},
    {6, 2, 3, 79, 121, 238, 244},
    {36, 6, 6, 33, 36, 199, 218},  // font menu
}};

constexpr std::uint8_t kFileMarker = 251;
constexpr int kGridColour = CBaseImage::kUsedButtonFill;

// Truncation toward zero, kept far inside 64 bits so that a tiny drawing size cannot
// overflow; such points lie far outside every cell anyway.
std::int64_t Trunc(double v) {
  constexpr double kLimit = 1e15;
  return static_cast<std::int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

int ToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Lines are stepped pixel by pixel, clipped only when plotted. A drawing size far below the
// design's makes lines of billions of pixels; those are cut to the cell first. Lines that
// fit a cell are never cut, so ordinary pictures keep every pixel of the stepping.
constexpr std::int64_t kLongLine = std::int64_t{1} << 14;

struct Segment {
  std::int64_t x0, y0, x1, y1;
};

// The part of the segment inside the box, by the parametric (Liang-Barsky) cut; false when
// none of it is.
bool CutToBox(Segment& s, double left, double right, double bottom, double top) {
  const double dx = static_cast<double>(s.x1 - s.x0), dy = static_cast<double>(s.y1 - s.y0);
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(s.x0) - left, right - static_cast<double>(s.x0),
                       static_cast<double>(s.y0) - bottom, top - static_cast<double>(s.y0)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = static_cast<double>(s.x0), ay = static_cast<double>(s.y0);
  s = {std::llround(ax + t0 * dx), std::llround(ay + t0 * dy), std::llround(ax + t1 * dx), std::llround(ay + t1 * dy)};
  return true;
}

}  // namespace

const CStitchMenuFile::Grid& CStitchMenuFile::GridOf(int format) {
  return kGrids[static_cast<std::size_t>(std::clamp(format, 0, 6))];
}

void CStitchMenuFile::Create(int /*width*/, int /*height*/, int format) {
  const Grid& grid = GridOf(format);
  m_GridFormat = std::clamp(format, 0, 6);
  m_Rows = grid.rows;
  m_Columns = grid.columns;
  m_CellWidth = grid.cellWidth;
  m_CellHeight = grid.cellHeight;
  CBaseImage::Create(grid.width, grid.height, m_GridFormat);
}

bool CStitchMenuFile::ReadMenuTypeFromFile(const wchar_t* path, unsigned char& type) {
  std::FILE* file = path != nullptr ? wfopen(path, L"rb") : nullptr;
  if (file == nullptr) return false;
  type = 0;
  unsigned char byte = 0;
  if (std::fseek(file, kTypeOffset, SEEK_SET) == 0 && std::fread(&byte, 1, 1, file) == 1) type = byte;
  std::fclose(file);
  return true;
}

void CStitchMenuFile::DrawLetter(int digit, int x, int y) {
  if (digit < 0 || digit > 9) return;
  TextBlock(x, y);
  const auto& glyph = _Numbers[static_cast<std::size_t>(digit)];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 6; ++j)
      SetPixel(x + j, y - i, ((glyph[static_cast<std::size_t>(i)] & (0x20 >> j)) != 0) ? kDigitColour : kBackground);
}

void CStitchMenuFile::DrawSlot(const CTzkMenu& menu, int slot, double size) {
  const int column = slot % m_Columns;
  const int row = slot / m_Columns;
  const int height = GetHeight();
  SetClipBox(m_CellWidth * column, m_CellWidth * (column + 1), height - m_CellHeight * row,
             height - 1 - m_CellHeight * (row + 1));

  const CSimpleDesign& design = menu.Slot(static_cast<unsigned>(slot)).GetDesign();
  std::vector<CAbsStitch> stitches = design.Stitches();
  if (!stitches.empty()) {
    const CommonTypes::RectI rect = design.GetDesignRectangle();
    const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const double larger = static_cast<double>(std::max(right - left, bottom - top));
    const double drawn = size > 0 ? size : 1.4 * larger;
    // A design on a single point has no size: it is drawn as that point.
    const double k = drawn > 0 ? std::min(m_CellWidth, m_CellHeight) / drawn : 0.0;

    for (CAbsStitch& s : stitches) s.position.y = ToInt(top + bottom - s.position.y);
    ProcessJumps(stitches.data(), static_cast<int>(std::min<std::size_t>(stitches.size(), INT_MAX)));

    const std::int64_t x0 = std::int64_t{m_CellWidth} * column + m_CellWidth / 2 +
                            Trunc(static_cast<double>((right - left) / 2 - right) * k);
    const std::int64_t y0 = std::int64_t{height} - 1 - m_CellHeight / 2 - std::int64_t{m_CellHeight} * row +
                            Trunc(static_cast<double>((bottom - top) / 2 - bottom) * k);
    const int clipLeft = GetClipLeft(), clipRight = GetClipRight();
    const int clipBottom = GetClipBottom(), clipTop = GetClipTop();
    auto colourOf = [&design](std::int32_t index) {
      return GetMachineColour(design.GetColour(index < 0 ? design.GetColourCount() : static_cast<std::size_t>(index))
                                  .colours[0]);
    };

    std::int64_t penX = x0, penY = y0;
    int colour = colourOf(stitches.front().colourIndex);
    for (const CAbsStitch& s : stitches) {
      const std::int64_t x = Trunc(s.position.x * k) + x0;
      const std::int64_t y = Trunc(s.position.y * k) + y0;
      if (s.type == kAbsStitchColourChange) colour = colourOf(s.colourIndex);
      if (s.type != kAbsStitchJump) {
        Segment line{penX, penY, x, y};
        const bool drawn = std::max(std::llabs(x - penX), std::llabs(y - penY)) <= kLongLine ||
                           CutToBox(line, clipLeft - 1, clipRight + 1, clipBottom - 1, clipTop + 1);
        if (drawn) DrawLine(ToInt(line.x0), ToInt(line.y0), ToInt(line.x1), ToInt(line.y1), colour);
      }
      penX = x;
      penY = y;
    }
  }

  if (size < 0.1) {
    const int number = slot + 1;
    const int y = height - 4 - m_CellHeight * row;
    const int right = m_CellWidth * (column + 1);
    if (number < 10) {
      DrawLetter(number, right - 7, y);
    } else {
      DrawLetter(number / 10, right - 13, y);
      DrawLetter(number % 10, right - 7, y);
    }
  }
}

void CStitchMenuFile::DrawImage(const CTzkMenu& menu, int count, double size) {
  ClearScreen();
  if (m_Columns <= 0) return;
  const int slots = std::clamp(count, 0, static_cast<int>(CTzkMenu::kSlotCount));
  for (int i = 0; i < slots; ++i) DrawSlot(menu, i, size);
  ResetClipBox();
  const int width = GetWidth(), height = GetHeight();
  for (int c = 1; c < m_Columns; ++c) DrawLine(m_CellWidth * c, 0, m_CellWidth * c, height, kGridColour);
  for (int r = 1; r < m_Rows; ++r) DrawLine(0, m_CellHeight * r, width, m_CellHeight * r, kGridColour);
}

bool CStitchMenuFile::WriteToDisk(const wchar_t* path, const CTzkMenu& /*menu*/, int menuNumber, int groupCount) {
  std::vector<std::uint8_t> bytes(kMenuFileIdentification.begin(), kMenuFileIdentification.end());
  std::array<unsigned char, kNameLength> name{};
  StringToData(m_MenuName, name.data(), kNameLength);
  for (int i = 0; i < kNameCopies; ++i) bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(static_cast<std::uint8_t>(GetWidth() / 2));
  bytes.push_back(kFileMarker);
  bytes.push_back(static_cast<std::uint8_t>(m_GridFormat + 1));

  // A font menu's last slots carry its group's letter pages: 128 + 4 per group of four.
  const int group = std::clamp((menuNumber - 1) / 4, 0, 3);
  const int pages = m_GridFormat == CTzkMenu::GridFont ? std::clamp(groupCount, 0, 36) : 0;
  for (int k = 0; k < 36; ++k) {
    const int j = k - (36 - pages);
    bytes.push_back(static_cast<std::uint8_t>(j >= 0 ? 128 + 4 * group + j : k + 1));
  }
  return WriteFileWithPicture(bytes, path);
}

}  // namespace KyvSoftware
