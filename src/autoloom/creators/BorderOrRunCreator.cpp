/*
 * Traces the mask of one area and turns the trace into border or run objects. SetupFromBitmap
 * comes first and copies the mask and position. PrepareCanObjects may then do the tracing ahead of
 * time and leave it in prepared; ExtractCanObjects picks that up if the ends match, or traces
 * anew, and adds the objects to the shape list. Start and end are given relative to the area,
 * while the tracer works in picture coordinates, so SetUpTrace shifts them before each trace.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "autoloom/creators/StitchCreators.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "designobjects/satintrace/QuickSatin.h"
#include "designobjects/satintrace/SatinTrace.h"
#include "graphics/ImageIO.h"

namespace StitchCreatorClasses {

namespace {

// Start points this far out are no position at all.
constexpr std::int64_t kFarAway = 100000000;

// Compared in 64 bits, as the negative of the smallest int does not fit in an int. One coordinate
// beyond the limit is enough.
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

// A null area leaves everything as it was; an area without a mask gives an empty one, which later
// yields no trace. The grid reaches from the picture's origin to the mask's far corner: a 20 x 30
// mask at (100, 50) makes 120 x 80.
void CBorderOrRunCreator::SetupFromBitmap(const KyvSoftware::CImageArea* area) {
  if (area == nullptr) return;
  areaPosition = area->position;
  if (area->mask) KyvSoftware::CopyMaskFaultedInOnCores(*area->mask, mask);
  else mask.SetSizeAndClear(0, 0);
  const SizeI size = mask.GetSize();
  gridSize = {Moved(areaPosition.x, size.width), Moved(areaPosition.y, size.height)};
}

// The part of the mask inside the grid. A 20 x 30 mask at (-5, 10) has a 15 x 40 grid, so the
// window starts at (0, 10), measures 15 x 30 and reads the mask from column 5.
CBorderOrRunCreator::PixelWindow CBorderOrRunCreator::BuildPixelWindow() const {
  if (gridSize.width <= 0 || gridSize.height <= 0) return {};
  const std::uint64_t count = std::uint64_t(gridSize.width) * std::uint64_t(gridSize.height);
  // A picture no reader would have decoded cannot be traced either.
  if (count > KyvSoftware::Graphics::kMaxDecodedPixels) return {};
  const SizeI size = mask.GetSize();
  const std::int64_t left = std::max<std::int64_t>(areaPosition.x, 0);
  const std::int64_t top = std::max<std::int64_t>(areaPosition.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{areaPosition.x} + size.width, gridSize.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{areaPosition.y} + size.height, gridSize.height);
  if (right <= left || bottom <= top) return {};
  PixelWindow window;
  window.origin = {static_cast<int>(left), static_cast<int>(top)};
  window.size = {static_cast<int>(right - left), static_cast<int>(bottom - top)};
  window.from = {static_cast<std::int32_t>(left - areaPosition.x), static_cast<std::int32_t>(top - areaPosition.y)};
  return window;
}

// Writes value for set pixels only and leaves the rest of out alone, so the caller supplies the
// background. The leftmost pixel is the highest bit: column 10 is byte 1, shifted right by 5.
void CBorderOrRunCreator::WindowRow(const PixelWindow& window, int y, unsigned char* out, unsigned char value) const {
  const std::uint8_t* bits = mask.bits.data() + std::size_t(window.from.y + y) * mask.bytesPerRow;
  int x = 0;
  while (x < window.size.width) {
    const std::int32_t mx = window.from.x + x;
    // Eight clear pixels at once where the bits are byte-aligned.
    if ((mx & 7) == 0 && x + 8 <= window.size.width && bits[mx >> 3] == 0) {
      x += 8;
      continue;
    }
    if ((bits[mx >> 3] >> (7 - (mx & 7))) & 1) out[x] = value;
    ++x;
  }
}

void CBorderOrRunCreator::SetUpTrace(PointI start, PointI end) {
  // A start with an INT_MAX coordinate counts as far away too and takes the fallback; the end gets
  // none and keeps INT_MAX through Moved.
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
}

std::unique_ptr<KyvSoftware::CQuickSatin> CBorderOrRunCreator::TraceSkeleton() const {
  // One window at a time, alive only while tracing.
  const PixelWindow window = BuildPixelWindow();
  if (window.size.width <= 0 || window.size.height <= 0) return nullptr;
  std::unique_ptr<KyvSoftware::CQuickSatin> tracer = satinTrace->MakeTracer();
  if (!tracer) return nullptr;
  tracer->SetInputWindow(window.origin, gridSize);
  // The mask's bits straight into the tracer's map: a grid of ints as large as the window
  // would cost four bytes a pixel of fresh memory for a region spread over the picture.
  const auto rows = [this, &window](int y, unsigned char* out, unsigned char value) {
    WindowRow(window, y, out, value);
  };
  if (!tracer->TraceSkeleton(rows, window.size, satinTrace->startPoint)) return nullptr;
  tracer->DeleteMaps();
  return tracer;
}

void CBorderOrRunCreator::PrepareCanObjects(PointI start, PointI end) {
  // A failed trace is stored as well, with a null tracer, so that an extraction with the same ends
  // warns instead of tracing again.
  auto made = std::make_unique<Prepared>();
  made->start = start;
  made->end = end;
  SetUpTrace(start, end);
  made->tracer = TraceSkeleton();
  // With both ends set the objects need nothing of the list but the point they snap to.
  using KyvSoftware::CQuickSatin;
  if (made->tracer && satinTrace->startPoint != CQuickSatin::kUnsetPoint &&
      satinTrace->endPoint != CQuickSatin::kUnsetPoint) {
    made->ahead = true;
    if (!made->tracer->CreateObjectsAhead(satinTrace->startPoint, satinTrace->endPoint)) made->tracer.reset();
  }
  prepared = std::move(made);
}

void CBorderOrRunCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool, bool, bool, PointI start,
                                            PointI end, std::bitset<64>& warnings) {
  // Taken out of prepared, so it serves one extraction; a further call without a new preparation
  // traces again.
  std::unique_ptr<Prepared> made = std::move(prepared);
  SetUpTrace(start, end);
  // Only the ends are compared, as passed in and before any fallback. Mask, position and
  // parameters must be unchanged since the preparation.
  if (!made || made->start != start || made->end != end) {
    made = std::make_unique<Prepared>();
    made->tracer = TraceSkeleton();
  }
  if (!made->tracer) {
    warnings.set(0);
  } else if (made->ahead) {
    made->tracer->AppendObjects(list);
  } else if (!made->tracer->CreateObjects(list, satinTrace->startPoint, satinTrace->endPoint)) {
    warnings.set(0);
  }
}

}  // namespace StitchCreatorClasses
