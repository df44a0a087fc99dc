#include <algorithm>
#include <climits>
#include <cstdint>

#include "autoloom/creators/StitchCreators.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "designobjects/satintrace/SatinTrace.h"
#include "graphics/ImageIO.h"

namespace StitchCreatorClasses {

namespace {

// Start points this far out are no position at all.
constexpr std::int64_t kFarAway = 100000000;

bool IsFarAway(const PointI& p) {
  return std::max(std::int64_t{p.x} < 0 ? -std::int64_t{p.x} : std::int64_t{p.x},
                  std::int64_t{p.y} < 0 ? -std::int64_t{p.y} : std::int64_t{p.y}) > kFarAway;
}

// The trace's "no point" (INT_MAX) stays what it is; anything else is moved, within range.
int Moved(int value, int by) {
  if (value == INT_MAX) return value;
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + by, INT_MIN, INT_MAX));
}

PointI Moved(const PointI& p, const PointI& by) { return {Moved(p.x, by.x), Moved(p.y, by.y)}; }

}  // namespace

CBorderOrRunCreator::CBorderOrRunCreator(const CITCParameters& p, bool border, bool heavy)
    : CBaseCreator(p), satinTrace(std::make_unique<KyvSoftware::SatinTrace::CSatinTrace>()), border(border),
      heavy(heavy) {}

CBorderOrRunCreator::~CBorderOrRunCreator() = default;

void CBorderOrRunCreator::SetupFromBitmap(const KyvSoftware::CImageArea* area) {
  if (area == nullptr) return;
  areaPosition = area->position;
  if (area->mask) mask = *area->mask;
  else mask.SetSizeAndClear(0, 0);
  const SizeI size = mask.GetSize();
  gridSize = {Moved(areaPosition.x, size.width), Moved(areaPosition.y, size.height)};
}

std::vector<int> CBorderOrRunCreator::BuildPixelGrid() const {
  if (gridSize.width <= 0 || gridSize.height <= 0) return {};
  const std::uint64_t count = std::uint64_t(gridSize.width) * std::uint64_t(gridSize.height);
  // A picture no reader would have decoded cannot be traced either.
  if (count > KyvSoftware::Graphics::kMaxDecodedPixels) return {};
  std::vector<int> grid(static_cast<std::size_t>(count), 0);
  const SizeI size = mask.GetSize();
  for (int y = 0; y < size.height; ++y) {
    const std::int64_t row = std::int64_t{areaPosition.y} + y;
    if (row < 0 || row >= gridSize.height) continue;
    for (int x = 0; x < size.width; ++x) {
      const std::int64_t column = std::int64_t{areaPosition.x} + x;
      if (column < 0 || column >= gridSize.width) continue;
      grid[static_cast<std::size_t>(row * gridSize.width + column)] = mask.GetPixelUnchecked(x, y);
    }
  }
  return grid;
}

void CBorderOrRunCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool, bool,
                                            PointI start, PointI end, std::bitset<64>& warnings) {
  if (IsFarAway(start)) start = fallbackStart;
  using namespace KyvSoftware::SatinTrace;
  CSatinTrace& trace = *satinTrace;
  trace.function = border ? eBorder : heavy ? eQuadTrace : eDoubleTrace;
  trace.satinWidth = parameters.satinWidth;
  trace.satinUnderlay = parameters.satinUnderlay;
  trace.satinDensity = parameters.satinDensity;
  trace.stitchLength = border ? parameters.travelRunLength : parameters.runLength;
  trace.startPoint = Moved(start, areaPosition);
  trace.endPoint = Moved(end, areaPosition);
  trace.reducePrecision = parameters.reducePrecision;

  // One grid at a time, alive only while tracing.
  const std::vector<int> grid = BuildPixelGrid();
  if (grid.empty() || !trace.CreateTrace(grid.data(), gridSize, trace.startPoint, &list, connectObjects))
    warnings.set(0);
}

}  // namespace StitchCreatorClasses
