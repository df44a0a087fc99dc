#pragma once
// Points printed as (x, y) in failure messages.
#include <ostream>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::CommonTypes {

inline void PrintTo(const PointI& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace KyvSoftware::CommonTypes
