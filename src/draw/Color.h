#pragma once
#include <cstdint>

namespace KyvSoftware::RorodIdev {

// 0xAARRGGBB: alpha in the top byte. Records store the bytes A, R, G, B in that order.
using Color = std::uint32_t;

}  // namespace KyvSoftware::RorodIdev
