/*
 * Holds a list of pixel offsets with one integer code for each; Set always replaces both lists
 * together, so their lengths stay equal to count, which SetInfo relies on.
 */
#include "graphics/StructuringElement.h"

#include <algorithm>

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;

namespace {

// Row by row from the top left, with the centre at index 4; codes passed to Set or SetInfo follow
// this order.
constexpr PointI k3x3[9] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr PointI kCross[5] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};

}  // namespace

CStructuringElement::CStructuringElement(std::int32_t count, const PointI* offsets, const std::int32_t* info) {
  if (count > 0) Set(count, offsets, info);
}

void CStructuringElement::Set(std::int32_t newCount, const PointI* newOffsets, const std::int32_t* newInfo) {
  if (newCount <= 0 || newOffsets == nullptr) {
    offsets.clear();
    info.clear();
    count = 0;
    return;
  }
  count = newCount;
  offsets.assign(newOffsets, newOffsets + newCount);
  if (newInfo != nullptr)
    info.assign(newInfo, newInfo + newCount);
  else
    info.assign(static_cast<std::size_t>(newCount), kUntested);
}

void CStructuringElement::Set3x3() { Set(9, k3x3); }

// codes must hold at least count values.
void CStructuringElement::SetInfo(const std::int32_t* codes) {
  if (codes != nullptr) std::copy(codes, codes + count, info.begin());
}

std::span<const PointI> CStructuringElement::Get3x3Array() { return k3x3; }

// Built on first use and then shared by all callers, hence the const reference.
const CStructuringElement& CStructuringElement::Get3x3() {
  static const CStructuringElement square(9, k3x3);
  return square;
}

const CStructuringElement& CStructuringElement::Get3x3Cross() {
  static const CStructuringElement cross(5, kCross);
  return cross;
}

}  // namespace KyvSoftware::Graphics
