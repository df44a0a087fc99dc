#pragma once
// The editing model of one Bezier line of point triples, as the creation and
// point-editing tools hold it, in document coordinates. Only its data is here so far.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Tools {

// One point of the line. Kinds: 0 corner (handles independent), 1 smooth (the other
// handle turns opposite, keeping its length), 2 and 3 symmetric (mirrored handles; the
// two map to different document point states).
struct BezierTriple {
  CommonTypes::PointF in;
  CommonTypes::PointF anchor;
  CommonTypes::PointF out;
  std::int32_t kind = 0;
};

class CBezierCurveManager {
 public:
  enum class EMode : std::int32_t {
    Create = 0,  // a new line is being drawn
    Edit = 1,    // an existing line is edited
  };

  explicit CBezierCurveManager(EMode mode) : m_mode(mode) {}
  // Edit mode over a copy of the triples.
  CBezierCurveManager(const BezierTriple* triples, std::size_t count)
      : m_mode(EMode::Edit), m_triples(triples, triples + count) {}

  EMode GetMode() const { return m_mode; }
  // First to last along the line; a closed line repeats its first triple at the end.
  const std::vector<BezierTriple>& GetTriples() const { return m_triples; }

 private:
  EMode m_mode;
  std::vector<BezierTriple> m_triples;
};

}  // namespace KyvSoftware::Tools
