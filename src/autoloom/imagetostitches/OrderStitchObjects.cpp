#include "autoloom/imagetostitches/OrderStitchObjects.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fundamentals/Progress.h"
#include "graphics/BWMap.h"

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
  // Unpainted: SetupWholeAreaBitmap then has only the masks to paint.
  areaMap.Resize(Extent(areaRect.left, areaRect.right) * Extent(areaRect.top, areaRect.bottom));
  std::fill(areaMap.begin(), areaMap.end(), -1);
  areaMapUnpainted = true;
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
  if (!areaMapUnpainted || areaMap.size() != width * height) {
    areaMap.Resize(width * height);
    std::fill(areaMap.begin(), areaMap.end(), -1);
  }
  areaMapUnpainted = false;
  paintedRects.clear();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const CImageArea& area = *areas[i];
    if (!area.mask) continue;
    const Graphics::BWMap& mask = *area.mask;
    const CommonTypes::SizeI size = mask.GetSize();
    // Joining keeps areas inside areaRect; anything else is not mapped.
    const std::int64_t left = std::int64_t{area.position.x} - areaRect.left;
    const std::int64_t top = std::int64_t{area.position.y} - areaRect.top;
    const std::int64_t xFirst = std::max<std::int64_t>(0, -left);
    const std::int64_t xEnd = std::min<std::int64_t>(size.width, static_cast<std::int64_t>(width) - left);
    const std::int64_t yFirst = std::max<std::int64_t>(0, -top);
    const std::int64_t yEnd = std::min<std::int64_t>(size.height, static_cast<std::int64_t>(height) - top);
    if (xFirst >= xEnd || yFirst >= yEnd) continue;
    paintedRects.push_back(RectI{static_cast<std::int32_t>(left + xFirst), static_cast<std::int32_t>(top + yFirst),
                                 static_cast<std::int32_t>(left + xEnd), static_cast<std::int32_t>(top + yEnd)});
    for (std::int64_t y = yFirst; y < yEnd; ++y) {
      const std::uint8_t* bits = mask.bits.data() + static_cast<std::size_t>(y) * mask.bytesPerRow;
      int* row = areaMap.data() + static_cast<std::size_t>(top + y) * width + left;
      // Eight mask pixels at a time: most bytes are all clear or all set.
      for (std::int64_t x = xFirst & ~std::int64_t{7}; x < xEnd; x += 8) {
        const unsigned byte = bits[static_cast<std::size_t>(x >> 3)];
        if (byte == 0) continue;
        const std::int64_t from = std::max(x, xFirst), to = std::min(x + 8, xEnd);
        if (byte == 0xFF) {
          std::fill(row + from, row + to, static_cast<int>(i));
          continue;
        }
        for (std::int64_t k = from; k < to; ++k)
          if ((byte >> (7 - (k & 7))) & 1) row[k] = static_cast<int>(i);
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
  // A window reaching no painted pixel is -1 throughout and marks nothing, so only the
  // windows (by their top-left pixel) over the painted rectangles are visited, in the scan
  // order of the whole map: row by row, each row's stretches left to right.
  struct Stretch {
    std::int64_t top, bottom, left, right;  // inclusive window corners
  };
  std::vector<Stretch> stretches;
  const auto lastRow = static_cast<std::int64_t>(height) - 2, lastColumn = static_cast<std::int64_t>(width) - 2;
  for (const RectI& r : paintedRects) {
    const Stretch s{std::max<std::int64_t>(0, std::int64_t{r.top} - 1), std::min<std::int64_t>(lastRow, r.bottom - 1),
                    std::max<std::int64_t>(0, std::int64_t{r.left} - 1),
                    std::min<std::int64_t>(lastColumn, r.right - 1)};
    if (s.top <= s.bottom && s.left <= s.right) stretches.push_back(s);
  }
  std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.top < b.top; });

  bool anyWindow = false;
  int lastA = -1, lastB = -1, lastC = -1, lastD = -1;
  std::vector<Stretch> active;
  std::vector<std::pair<std::int64_t, std::int64_t>> columns;
  std::size_t next = 0;
  for (std::int64_t y = 0; y <= lastRow;) {
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Stretch& s) { return s.bottom < y; }),
                 active.end());
    if (active.empty()) {
      if (next == stretches.size()) break;
      y = std::max(y, stretches[next].top);
    }
    while (next < stretches.size() && stretches[next].top <= y) active.push_back(stretches[next++]);
    columns.clear();
    for (const Stretch& s : active) columns.emplace_back(s.left, s.right);
    std::sort(columns.begin(), columns.end());
    const int* row = areaMap.data() + static_cast<std::size_t>(y) * width;
    const int* below = row + width;
    std::int64_t done = -1;  // windows of this row up to here are visited
    auto window = [&](std::int64_t x) {
      const int a = row[x], b = row[x + 1], c = below[x], d = below[x + 1];
      if (a == b && a == c && a == d) return;
      mark(a, b);
      mark(a, c);
      mark(a, d);
      mark(b, c);
      anyWindow = true;
      lastA = a;
      lastB = b;
      lastC = c;
      lastD = d;
    };
    for (const auto& [first, last] : columns) {
      std::int64_t x = std::max(first, done + 1);
#if defined(__SSE2__)
      // Most windows lie inside one area: four at a time are passed when all are.
      for (; x + 3 <= last; x += 4) {
        const auto at = [](const int* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i a = at(row + x);
        const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, at(row + x + 1)), _mm_cmpeq_epi32(a, at(below + x))),
                                           _mm_cmpeq_epi32(a, at(below + x + 1)));
        if (_mm_movemask_epi8(same) == 0xFFFF) continue;
        for (int k = 0; k < 4; ++k) window(x + k);
      }
#endif
      for (; x <= last; ++x) window(x);
      done = std::max(done, last);
    }
    ++y;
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
