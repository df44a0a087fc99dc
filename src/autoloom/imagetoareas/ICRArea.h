#pragma once
// A connected area of one value of a colour-reduced picture, kept as horizontal runs rather
// than pixels, with the union of two areas, the touch test between two areas and the
// conversion to a 1-bit mask with a seed point deep inside it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {
class CImageArea;
}

namespace KyvSoftware::Graphics {

class BWMap;

class CICRArea {
 public:
  // One run of equal value in one picture row.
  struct CICRHorizontalLine {
    std::uint32_t x = 0;       // first column
    std::uint32_t y = 0;       // row
    std::uint32_t length = 0;  // at least 1
    // Rows only: a sort orders by row and leaves the order within a row open.
    bool operator<(const CICRHorizontalLine& other) const { return y < other.y; }
  };
  using Lines = std::vector<CICRHorizontalLine>;

  std::uint32_t colour = 0;  // pixel value in the reduced picture; 0 for layers
  // Bounding box of the runs; right and bottom exclusive.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  Lines lines;                   // in stored order
  bool sorted = false;           // lines are in row order
  std::uint64_t pixelCount = 0;  // sum of the runs' lengths
  bool merged = false;           // absorbed into another area, or left out of a search
  bool background = false;
  bool layer = false;

  // Same colour, merged and background flags; runs re-added in row order, box and count
  // recomputed; never a layer.
  std::unique_ptr<CICRArea> Clone() const;
  // Sorts this area's runs once, then inserts the other's runs after those of their row.
  void AddArea(const CICRArea& other);
  // AddArea with the other's runs held back until FlushAddedAreas, so that many small
  // areas taken into one large one cost one merge rather than one each. The box and the
  // count grow at once; once flushed the runs are those AddArea would have made. The
  // other's own held-back runs are flushed first.
  void AddAreaDeferred(CICRArea& other);
  void FlushAddedAreas();
  // AddAreaDeferred of each of others in turn, then FlushAddedAreas: the same runs, box and
  // count, placed in one pass.
  void AddAreas(CICRArea* const* others, std::size_t count);
  // Runs of deferred additions wait to be flushed.
  bool HasHeldBack() const { return !m_heldBack.empty(); }
  // Appends one run as found (clears sorted) and grows the box and the count.
  void AppendLine(const CICRHorizontalLine& line);
  // AppendLine of runs[order[0]], runs[order[1]], ... in turn.
  void AppendLines(const CICRHorizontalLine* runs, const std::size_t* order, std::size_t count);
  // True when a run of each lies on the same or adjacent rows and they share a column.
  // Runs are compared in row order whatever order they are stored in.
  bool IsCloseArea(const CICRArea& other) const;

  // Narrow [first, last) of lines to the runs within two rows of [top, bottom].
  void FindCloseTopBottomLine(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                              Lines::const_iterator& first, Lines::const_iterator& last) const;
  static void FindCloseTopBottomLine2(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                                      Lines::const_iterator& first, Lines::const_iterator& last);

  // The area's mask (box sized); with a record, its seed point becomes the first run pixel
  // and its pixel count the low 32 bits of ours. Always true.
  bool ConvertTo(std::unique_ptr<BWMap>& mask, CImageArea* record) const;
  // A new record with mask, position, seed point (deep inside when possible), pixel count
  // and the Background flag. Always true.
  bool ConvertTo(std::unique_ptr<CImageArea>& record) const;

 private:
  // The mask of the box with every run set; seed becomes the mask position of the first run
  // pixel, (0, 0) without one.
  std::unique_ptr<BWMap> MakeMask(CommonTypes::PointI& seed) const;
  // The box and pixel count taking in the run; first starts the box at it.
  void GrowBox(const CICRHorizontalLine& line, bool first);

  Lines m_heldBack;  // runs of deferred additions, each addition's in row order
};

// The column ranges of the two runs overlap by at least one column.
bool RunsShareColumn(const CICRArea::CICRHorizontalLine& a, const CICRArea::CICRHorizontalLine& b);

// Finds the first pixel, row by row, whose whole 3 x 3 neighbourhood is set.
class CFindInBitmap {
 public:
  explicit CFindInBitmap(const BWMap* map) : bitmap(map) {}

  // False for no mask, a side below 3 or no such pixel.
  bool Run(CommonTypes::PointI& point);
  // Moves the window to (x, y): with reload reads the two left columns afresh, else shifts
  // them; then reads the right column.
  void ShiftWindow(unsigned char reload);

  unsigned char window[9] = {};  // entry 3c + r is pixel (x - 1 + c, y - 1 + r)
  std::int32_t x = -1;
  std::int32_t y = -1;
  const BWMap* bitmap = nullptr;  // not owned
};

}  // namespace KyvSoftware::Graphics
