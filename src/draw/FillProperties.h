#pragma once
// How the inside of a path is painted, and its stored record.
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/Color.h"
#include "draw/ZoltRecords.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

enum FillType : std::int32_t {
  FillNone = 0,
  FillSolid = 1,
  FillGradient = 2,
  FillZolt = 3,  // a robot fill; its parameters are in m_zoltFill
};

struct GradientColor {
  Color colour = 0;
  std::uint8_t byteParam = 0;
  float position = 0;        // 0..1 along the gradient
  float secondFraction = 0;  // 0..1
};

class FillProperties {
 public:
  // Reductions of a fill and a line for an outline-only view; see the filters.
  enum OutlineMode : std::int32_t {
    OutlineMode0 = 0,  // fill none
    OutlineMode1 = 1,  // keep only robot fills
    OutlineMode2 = 2,  // every fill solid, every line plain
    OutlineMode3 = 3,  // robot solid fills become solid, robot lines of type 11 plain
  };

  FillProperties() = default;

  // Appends three stops: black, green, white (the vector is not cleared first).
  void InitializeDefaultGradientColours();

  // Version-1 record. A robot fill without its record is written with an empty one of
  // robot type 248 so that the record stays readable.
  void WriteChunk(IArchiverStream& stream) const;
  // 0 on success, also for a skipped newer record; Chunks::kStatusBadRecord for a fill
  // type above 3, a robot record that cannot be read, and a record that is malformed or
  // cut short by the end of the data.
  std::uint32_t ReadChunk(IArchiverStream& stream);

  static void FilterFillForOutlineMode(FillProperties& fill, OutlineMode mode);

  CommonTypes::PointF m_gradientStart{0, 0};
  CommonTypes::PointF m_gradientEnd{100, 200};
  Color m_colour = 0xFF0000FF;
  std::vector<GradientColor> m_gradientColours;
  std::uint32_t m_zoltFillParams[4] = {0, 0, 0, 0};  // stored only for robot fills
  FillType m_type = FillSolid;                        // any stored value is kept
  // Stored as a byte for every fill. The renderer takes it as the fill rule: 0 even-odd,
  // 1 non-zero winding.
  std::int32_t m_option = 0;
  std::int32_t m_gradientOptionA = 0;                 // stored as a byte, gradients only
  std::int32_t m_gradientOptionB = 1;
  std::shared_ptr<IZoltFill> m_zoltFill;  // shared by copies, never changed once attached
};

}  // namespace KyvSoftware::RorodIdev
