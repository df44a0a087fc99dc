/*
 * Scales a 32-bit image without filtering by working out once, for each axis, which source index
 * every target index reads, then copying pixels through those two tables. The target's pixel count
 * is checked before anything is allocated, and a zero-filled target is returned when there is
 * nothing to copy.
 */
#include "document/NearestNeighbourScale.h"

#include <algorithm>
#include <vector>

#include "graphics/ImageIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Source index of every target index along one axis.
std::vector<std::uint32_t> SampleIndices(std::uint32_t sourceSize, std::uint32_t targetSize) {
  std::vector<std::uint32_t> indices(targetSize, 0);
  if (targetSize < 2 || sourceSize == 0) return indices;
  // Maps the last target index onto the last source index. A side of 3 scaled to 5 gives the
  // factor 0.5 and the indices 0, 1, 1, 2, 2. A target side of 1 has returned above, since it
  // would divide by zero here.
  const float factor = static_cast<float>(sourceSize - 1) / static_cast<float>(targetSize - 1);
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    const auto index = static_cast<std::uint32_t>(static_cast<float>(i) * factor + 0.5f);
    // Single precision can overshoot the last index on very large sides.
    indices[i] = std::min(index, sourceSize - 1);
  }
  return indices;
}

}  // namespace

std::unique_ptr<Graphics::CColourMap32bit> NearestNeighbourScale(const Graphics::CColourMap32bit& source,
                                                                 std::uint32_t width, std::uint32_t height) {
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the test.
  if (std::uint64_t{width} * height > Graphics::kMaxDecodedPixels) return nullptr;
  auto target = std::make_unique<Graphics::CColourMap32bit>(width, height, 0u);
  *target->ImplData().premultiplied = source.IsPremultiplied();
  if (width == 0 || height == 0) return target;
  const CommonTypes::SizeI sourceSize = source.GetSize();
  const std::uint32_t* from = source.GetData();
  if (from == nullptr || sourceSize.width <= 0 || sourceSize.height <= 0) return target;

  const auto sw = static_cast<std::uint32_t>(sourceSize.width);
  const std::vector<std::uint32_t> columns = SampleIndices(sw, width);
  const std::vector<std::uint32_t> rows = SampleIndices(static_cast<std::uint32_t>(sourceSize.height), height);
  std::uint32_t* to = target->GetData();
  for (std::uint32_t r = 0; r < height; ++r) {
    const std::uint32_t* sourceRow = from + std::size_t{rows[r]} * sw;
    std::uint32_t* targetRow = to + std::size_t{r} * width;
    for (std::uint32_t c = 0; c < width; ++c) targetRow[c] = sourceRow[columns[c]];
  }
  return target;
}

}  // namespace KyvSoftware::RorodIdev
