#pragma once
// The base of the format objects that read and write whole classic designs: the
// designs, one relative form of each, and the thread brand colours are matched to.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/RelativeStitches.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware {

class CBaseReadWrite {
 public:
  explicit CBaseReadWrite(int brand = kDefaultThreadBrand) : m_brand(brand) {}
  virtual ~CBaseReadWrite() = default;

  // Appends a copy of the design and its relative form.
  void AddOutputDesign(const IDesign& design);
  const std::vector<std::shared_ptr<IDesign>>& GetDesigns() const { return m_designs; }
  const std::vector<CRelativeStitches>& GetRelativeStitches() const { return m_relative; }

  int GetBrand() const { return m_brand; }
  void SetBrand(int brand) { m_brand = brand; }

  // Records and colours counted over the designs in order; 0 beyond the end.
  int GetStitchCount() const;
  std::uint32_t GetStitch(int i) const;  // packed as CRelativeStitches::GetStitch
  int GetColorCount() const;
  std::uint32_t GetColorRGB(int i) const;

  // Extents over all relative forms (y growing upwards); 0 without designs.
  int GetMinX() const { return Extents().left; }
  int GetMinY() const { return Extents().top; }
  int GetMaxX() const { return Extents().right; }
  int GetMaxY() const { return Extents().bottom; }

  // The union of the designs' own rectangles (y growing downwards); inverted when no
  // design has stitches.
  CommonTypes::RectI GetDesignRectangle() const;
  int GetDesignWidth() const;
  int GetDesignHeight() const;

  // Applies one relative record to the running stitch and the design: 0x80 moves by
  // (dx, -dy) and adds a stitch; 0x81 moves and adds a jump only with keepJumps; 0x82
  // and 0x88 move by their steps and add a stop or trim; 0x84 moves, advances the running
  // colour index and adds a colour change in that entry of the colour table. Any other
  // command changes nothing. Before the first stitch the design gets the colour change of
  // the running colour index, where the running stitch stood. Colours outside the table
  // are black; added stitches carry the design's colour index.
  void AddStitchToDesign(IDesign& design, const CStitch& record,
                         std::span<const std::uint32_t> colours, CAbsStitch& running,
                         bool keepJumps) const;

 protected:
  // The thread record given to a colour of the colour table.
  ColourData ColourRecordFor(std::uint32_t rgb) const;

  std::vector<std::shared_ptr<IDesign>> m_designs;
  std::vector<CRelativeStitches> m_relative;
  int m_brand;

 private:
  CommonTypes::RectI Extents() const;
};

}  // namespace KyvSoftware
