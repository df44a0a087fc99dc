#pragma once
// The preferred direction of a quilting path: which line is sewn first and from which end.
#include <cstdint>

namespace KyvSoftware::RorodIdev {

// Carried as a 64-bit integer; values other than these are legal and move no line to the
// front (the first line then starts at (0, 0) as seen by the sequencing).
enum EExportQuiltingDirection : std::int64_t {
  kQuiltingDirectionNone = 0,   // first line as it comes, from its left end
  kQuiltingDirectionLeft = 1,   // the line reaching furthest left first, from its left end
  kQuiltingDirectionRight = 2,  // the line reaching furthest right first, from its right end
};

}  // namespace KyvSoftware::RorodIdev
