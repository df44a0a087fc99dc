#pragma once
// One classic design as relative stitch records, the form every machine format writes:
// moves from (0, 0) split into steps of at most kRelativeStepLength (the rest of up to 5
// folded into a step, so no step exceeds 125), y negated, one colour per colour block.
//
// The conversion: a colour change moves there by jumps and, except for the first block,
// writes 0x84 with no step; a visible type-0 stitch writes 0x80 (a zero move included);
// a jump, and a type-0 stitch that is not visible, move by jumps (a zero move writes
// nothing); a stop or trim moves there by jumps and writes 0x82 or 0x88 with no step;
// 0x90 ends the records. Stitches before the first colour change form a block of
// colour 0; a design that never opens a block still gets one colour, so that there is
// always one colour more than there are colour-change records. A design without
// stitches gives no records and no colours.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/Stitch.h"

namespace KyvSoftware {

inline constexpr double kRelativeStepLength = 120;

class CRelativeStitches {
 public:
  CRelativeStitches() = default;
  explicit CRelativeStitches(const IDesign& design);

  int GetCount() const { return static_cast<int>(m_records.size()); }
  const std::vector<CStitch>& GetRecords() const { return m_records; }
  // Record i as command | x step << 8 | y step << 16 (the steps' bytes); 0 outside.
  std::uint32_t GetStitch(int i) const;

  int GetColorCount() const { return static_cast<int>(m_colours.size()); }
  // red | green << 8 | blue << 16; 0 outside.
  std::uint32_t GetColorRGB(int i) const;
  // The index of the record that opens the block (0 for the first); -1 outside.
  int GetColorStart(int i) const;

  // Smallest and largest running sums of the steps from (0, 0), as left, top, right,
  // bottom; computed once.
  CommonTypes::RectI GetRect() const;
  void Rotate180();
  // For formats without a stop: each stop becomes a colour change to the thread of the
  // block it lies in, where the machine halts all the same.
  void TurnStopsIntoColourChanges();

  const std::wstring& GetDesignNotes() const { return m_notes; }

 private:
  struct Colour {
    int start;
    std::uint32_t rgb;
  };

  std::vector<CStitch> m_records;
  std::vector<Colour> m_colours;
  std::wstring m_notes;
  mutable std::optional<CommonTypes::RectI> m_rect;
};

}  // namespace KyvSoftware
