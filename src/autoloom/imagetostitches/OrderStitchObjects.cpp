#include "autoloom/imagetostitches/OrderStitchObjects.h"

#include <algorithm>
#include <cstring>

#include "fundamentals/Progress.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using ObjectType = CImageToCanConverter::ObjectType;

namespace {

std::size_t Extent(std::int32_t low, std::int32_t high) {
  return high > low ? static_cast<std::size_t>(std::int64_t{high} - low) : 0;
}

}  // namespace

COrderStitchObjects::COrderStitchObjects(ImageAreaList& areaList, const std::vector<ColourData>& colourList)
    : colours(&colourList), areas(areaList) {
  areaRect = GetAreaTotalRect();
  stitchableRect = GetStitchableAreaTotalRect();
  areaMap.resize(Extent(areaRect.left, areaRect.right) * Extent(areaRect.top, areaRect.bottom));
}

COrderStitchObjects::~COrderStitchObjects() = default;

ObjectType COrderStitchObjects::TypeOf(const CImageArea& area) {
  return area.creator ? area.creator->GetType() : CImageToCanConverter::Null;
}

bool COrderStitchObjects::IsAdjustable(const CImageArea& area) {
  return area.creator && area.creator->CanStartEndBeAdjusted();
}

RectI COrderStitchObjects::AreaRectangle(const CImageArea& area) {
  const CommonTypes::SizeI size = area.mask ? area.mask->GetSize() : CommonTypes::SizeI{0, 0};
  return RectI{area.position.x, area.position.y, area.position.x + size.width, area.position.y + size.height};
}

RectI COrderStitchObjects::GetAreaTotalRect() const {
  if (areas.empty()) return RectI{0, 0, 0, 0};
  RectI total = AreaRectangle(*areas.front());
  for (std::size_t i = 1; i < areas.size(); ++i) {
    const RectI r = AreaRectangle(*areas[i]);
    total.left = std::min(total.left, r.left);
    total.top = std::min(total.top, r.top);
    total.right = std::max(total.right, r.right);
    total.bottom = std::max(total.bottom, r.bottom);
  }
  return total;
}

RectI COrderStitchObjects::GetStitchableAreaTotalRect() const {
  RectI total{0, 0, 0, 0};
  for (const auto& area : areas)
    if (!area->HasFlag(CImageArea::NoStitches)) total.Union(AreaRectangle(*area));
  return total;
}

int COrderStitchObjects::OwnerAt(const PointI& point) const {
  if (point.x < areaRect.left || point.x >= areaRect.right || point.y < areaRect.top ||
      point.y >= areaRect.bottom)
    return -1;
  const std::size_t width = Extent(areaRect.left, areaRect.right);
  const std::size_t index = static_cast<std::size_t>(std::int64_t{point.y} - areaRect.top) * width +
                            static_cast<std::size_t>(std::int64_t{point.x} - areaRect.left);
  return index < areaMap.size() ? areaMap[index] : -1;
}

void COrderStitchObjects::SetupWholeAreaBitmap() {
  const std::size_t width = Extent(areaRect.left, areaRect.right);
  const std::size_t height = Extent(areaRect.top, areaRect.bottom);
  areaMap.assign(width * height, -1);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const CImageArea& area = *areas[i];
    if (!area.mask) continue;
    const CommonTypes::SizeI size = area.mask->GetSize();
    for (std::int32_t y = 0; y < size.height; ++y) {
      const std::int64_t row = std::int64_t{area.position.y} - areaRect.top + y;
      if (row < 0 || row >= static_cast<std::int64_t>(height)) continue;
      for (std::int32_t x = 0; x < size.width; ++x) {
        if (area.mask->GetPixelUnchecked(x, y) == 0) continue;
        const std::int64_t column = std::int64_t{area.position.x} - areaRect.left + x;
        // Joining keeps areas inside areaRect; anything else is not mapped.
        if (column < 0 || column >= static_cast<std::int64_t>(width)) continue;
        areaMap[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] = static_cast<int>(i);
      }
    }
  }
}

void COrderStitchObjects::CheckAreaConnections(std::uint8_t* matrix) const {
  const std::size_t n = areas.size();
  if (n == 0 || matrix == nullptr) return;
  std::memset(matrix, 0, n * n);
  const std::size_t width = Extent(areaRect.left, areaRect.right);
  const std::size_t height = Extent(areaRect.top, areaRect.bottom);
  if (width < 2 || height < 2 || areaMap.size() < width * height) return;

  auto mark = [&](int p, int q) {
    if (p < 0 || q < 0 || p == q || static_cast<std::size_t>(p) >= n || static_cast<std::size_t>(q) >= n) return;
    matrix[static_cast<std::size_t>(p) * n + static_cast<std::size_t>(q)] = 1;
    matrix[static_cast<std::size_t>(q) * n + static_cast<std::size_t>(p)] = 1;
  };
  bool anyWindow = false;
  int lastA = -1, lastB = -1, lastC = -1, lastD = -1;
  for (std::size_t y = 0; y + 1 < height; ++y) {
    const int* row = areaMap.data() + y * width;
    const int* below = row + width;
    for (std::size_t x = 0; x + 1 < width; ++x) {
      const int a = row[x], b = row[x + 1], c = below[x], d = below[x + 1];
      if (a == b && a == c && a == d) continue;
      mark(a, b);
      mark(a, c);
      mark(a, d);
      mark(b, c);
      anyWindow = true;
      lastA = a;
      lastB = b;
      lastC = c;
      lastD = d;
    }
  }
  if (anyWindow) {
    mark(lastA, lastD);
    mark(lastB, lastD);
    mark(lastC, lastD);
  }
}

bool COrderStitchObjects::CanBeStitchedNow(const int* list, const int& count, const int& position,
                                           const std::uint8_t* matrix) const {
  const std::size_t n = areas.size();
  const int v = list[position];
  const ObjectType type = TypeOf(Area(v));

  auto waitingTouches = [&](auto isBlocking) {
    if (matrix == nullptr) return false;
    for (int i = 0; i < count; ++i) {
      const int u = list[i];
      if (matrix[static_cast<std::size_t>(v) * n + static_cast<std::size_t>(u)] != 0 && isBlocking(TypeOf(Area(u))))
        return true;
    }
    return false;
  };

  if (type == CImageToCanConverter::Border || Area(v).HasFlag(CImageArea::ThinBand))
    return !waitingTouches(
        [](ObjectType t) { return t == CImageToCanConverter::Satin || t == CImageToCanConverter::Fill; });
  if (type == CImageToCanConverter::Satin)
    return !waitingTouches([](ObjectType t) { return t == CImageToCanConverter::Fill; });
  if (type != CImageToCanConverter::Run) return true;
  return !waitingTouches([](ObjectType t) {
    return t == CImageToCanConverter::Fill || t == CImageToCanConverter::Satin || t == CImageToCanConverter::Border;
  });
}

void COrderStitchObjects::MoveShapeOfSameColourToFront(IndexList& list, const unsigned int& colourIndex,
                                                       const std::uint8_t* matrix) const {
  const int count = static_cast<int>(list.size());
  std::vector<int> front;
  std::vector<int> rest;
  for (int i = 0; i < count; ++i) {
    const int entry = list[static_cast<std::size_t>(i)];
    if (Area(entry).colourIndex == colourIndex && CanBeStitchedNow(list.data(), count, i, matrix))
      front.push_back(entry);
    else
      rest.push_back(entry);
  }
  std::reverse(front.begin(), front.end());
  front.insert(front.end(), rest.begin(), rest.end());
  list.vec = std::move(front);
}

void COrderStitchObjects::SetProgressNextStage() {
  // Share of the whole ordering per stage, in percent.
  static constexpr unsigned int s_StagePct[] = {5, 45, 5, 35, 10};
  const int old = stageCounter++;
  if (old == 0) {
    stageStart = 0;
    stageEnd = s_StagePct[0] * 10;
  } else if (stageCounter <= 5) {
    stageStart = stageEnd;
    stageEnd += s_StagePct[old] * 10;
  }
  SetProgress(stageStart);
}

void COrderStitchObjects::SetProgress(unsigned int done, unsigned int total) {
  if (total < 2) return;
  const std::uint64_t span = stageEnd > stageStart ? stageEnd - stageStart : 0;
  // A step past the last stays at the stage's end.
  const std::uint64_t step = std::min<std::uint64_t>(done, total - 1);
  const auto position = static_cast<unsigned int>(stageStart + span * step / (total - 1));
  if (static_cast<std::int64_t>(position) == lastProgress) return;
  lastProgress = static_cast<int>(position);
  SetProgress(position);
}

void COrderStitchObjects::SetProgress(unsigned int position) {
  if (progress != nullptr) progress->ReportPercent(static_cast<std::int32_t>(position / 10));
}

}  // namespace KyvSoftware
