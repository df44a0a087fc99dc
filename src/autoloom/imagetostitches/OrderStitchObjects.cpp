#include "autoloom/imagetostitches/OrderStitchObjects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fundamentals/Progress.h"
#include "fundamentals/ThreadScratch.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using ObjectType = CImageToCanConverter::ObjectType;

namespace {

std::size_t Extent(std::int32_t low, std::int32_t high) {
  return high > low ? static_cast<std::size_t>(std::int64_t{high} - low) : 0;
}

// The mask runs a stretch of areas gathers, kept on the thread for its next stretch.
struct MaskRuns {
  std::vector<Maths::Sline> runs;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
  std::size_t HeldBytes() const { return runs.capacity() * sizeof(Maths::Sline); }
};

}  // namespace

COrderStitchObjects::COrderStitchObjects(ImageAreaList& areaList, const std::vector<ColourData>& colourList)
    : colours(&colourList), areas(areaList) {
  areaRect = GetAreaTotalRect();
  stitchableRect = GetStitchableAreaTotalRect();
  areaMap.Reset(Extent(areaRect.left, areaRect.right), Extent(areaRect.top, areaRect.bottom));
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
  return areaMap.At(std::int64_t{point.x} - areaRect.left, std::int64_t{point.y} - areaRect.top);
}

void COrderStitchObjects::SetupWholeAreaBitmap() {
  const std::size_t width = Extent(areaRect.left, areaRect.right);
  const std::size_t height = Extent(areaRect.top, areaRect.bottom);
  areaMap.Reset(width, height);
  // Each area's runs clipped to the map, in map pixels: the tiles they touch are made,
  // then they are painted.
  struct Run {
    std::int64_t y, x1, x2;
  };
  // Each area's runs, in row order, are found on the cores, those of a stretch of areas
  // in one list sized once: a list an area cost the cores more at the allocator than the
  // gathering.
  constexpr std::size_t kAreasAStretch = 16;
  std::vector<std::vector<Run>> stretches((areas.size() + kAreasAStretch - 1) / kAreasAStretch);
  std::vector<std::size_t> ends(areas.size(), 0);  // where each area's runs end in its stretch's list
  // The part of an area's mask inside the map, and where the mask lies in it; joining keeps
  // areas inside areaRect, anything else is not mapped.
  struct Window {
    std::int64_t left, top, xFirst, xEnd, yFirst, yEnd;
    bool Empty() const { return xFirst >= xEnd || yFirst >= yEnd; }
  };
  auto windowOf = [&](const CImageArea& area) {
    const CommonTypes::SizeI size = area.mask->GetSize();
    const std::int64_t left = std::int64_t{area.position.x} - areaRect.left;
    const std::int64_t top = std::int64_t{area.position.y} - areaRect.top;
    return Window{left,
                  top,
                  std::max<std::int64_t>(0, -left),
                  std::min<std::int64_t>(size.width, static_cast<std::int64_t>(width) - left),
                  std::max<std::int64_t>(0, -top),
                  std::min<std::int64_t>(size.height, static_cast<std::int64_t>(height) - top)};
  };
  ForEachStretchOnCores(areas.size(), kAreasAStretch, [&](std::size_t firstArea, std::size_t endArea) {
    // The mask runs of the stretch's areas one after another, then clipped into its list.
    const ThreadScratch<MaskRuns> kept;
    std::vector<Maths::Sline>& runs = kept->runs;
    runs.clear();
    std::size_t runEnds[kAreasAStretch];
    for (std::size_t i = firstArea; i < endArea; ++i) {
      const CImageArea& area = *areas[i];
      if (area.mask)
        if (const Window w = windowOf(area); !w.Empty())
          for (std::int64_t y = w.yFirst; y < w.yEnd; ++y)
            area.mask->AppendSetRunsOfRow(static_cast<std::uint32_t>(y), runs);
      runEnds[i - firstArea] = runs.size();
    }
    std::vector<Run>& out = stretches[firstArea / kAreasAStretch];
    out.reserve(runs.size());
    std::size_t k = 0;
    for (std::size_t i = firstArea; i < endArea; ++i) {
      const std::size_t end = runEnds[i - firstArea];
      if (k < end) {
        const Window w = windowOf(*areas[i]);
        for (; k < end; ++k) {
          const Maths::Sline& run = runs[k];
          const std::int64_t from = std::max<std::int64_t>(run.x1, w.xFirst), to = std::min<std::int64_t>(run.x2, w.xEnd - 1);
          if (from <= to) out.push_back({w.top + run.y, w.left + from, w.left + to});
        }
      }
      ends[i] = out.size();
    }
  });
  auto runsOf = [&](std::size_t i) {
    const Run* list = stretches[i / kAreasAStretch].data();
    return std::pair<const Run*, const Run*>{list + (i % kAreasAStretch == 0 ? 0 : ends[i - 1]), list + ends[i]};
  };
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (auto [run, end] = runsOf(i); run != end; ++run) areaMap.WantRun(run->y, run->x1, run->x2);
  areaMap.MakeWantedTiles();
  // Where masks overlap the later area owns the pixel. Bands of whole tile rows are painted
  // at once, each with its runs in list order; a few for each core.
  constexpr std::int64_t side = AreaOwnerMap::kTileSide;
  const std::int64_t tileRows = (static_cast<std::int64_t>(height) + side - 1) / side;
  const std::int64_t bands = std::min<std::int64_t>(tileRows, 2 * std::int64_t{WorkPool::Shared().Threads()});
  const std::int64_t bandTileRows = bands > 0 ? (tileRows + bands - 1) / bands : 0;
  ForEachOnCores(static_cast<std::size_t>(bands), [&](std::size_t band) {
    const std::int64_t first = static_cast<std::int64_t>(band) * bandTileRows * side, end = first + bandTileRows * side;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const auto [begin, last] = runsOf(i);
      auto run = std::lower_bound(begin, last, first, [](const Run& r, std::int64_t y) { return r.y < y; });
      for (; run != last && run->y < end; ++run) areaMap.FillRun(run->y, run->x1, run->x2, static_cast<int>(i));
    }
  });
}

void COrderStitchObjects::CheckAreaConnections(std::uint8_t* matrix) const {
  const std::size_t n = areas.size();
  if (n == 0 || matrix == nullptr) return;
  std::memset(matrix, 0, n * n);
  const std::size_t width = Extent(areaRect.left, areaRect.right);
  const std::size_t height = Extent(areaRect.top, areaRect.bottom);
  if (width < 2 || height < 2 || areaMap.Width() != width || areaMap.Height() != height) return;

  auto mark = [&](int p, int q) {
    if (p < 0 || q < 0 || p == q || static_cast<std::size_t>(p) >= n || static_cast<std::size_t>(q) >= n) return;
    // Bands of tiles mark at once; a mark is the same from whichever band.
    std::atomic_ref<std::uint8_t>(matrix[static_cast<std::size_t>(p) * n + static_cast<std::size_t>(q)])
        .store(1, std::memory_order_relaxed);
    std::atomic_ref<std::uint8_t>(matrix[static_cast<std::size_t>(q) * n + static_cast<std::size_t>(p)])
        .store(1, std::memory_order_relaxed);
  };
  // Every 2 x 2 window (by its top-left pixel) whose pixels are not all one owner marks
  // its pairs, and the last of them in the map's scan order also joins its bottom-right
  // pixel's owner to the other three. Marks do not depend on the order, so the windows
  // are visited tile by tile, keeping the last in scan order apart. A window of pixels in
  // no tile is -1 throughout; every other window has its top-left pixel in a tile or just
  // above or left of one.
  const auto lastRow = static_cast<std::int64_t>(height) - 2, lastColumn = static_cast<std::int64_t>(width) - 2;
  // The last differing window in scan order that a band of tile rows saw.
  struct Last {
    std::int64_t key = -1;
    int a = -1, b = -1, c = -1, d = -1;
  };
  constexpr std::int64_t side = AreaOwnerMap::kTileSide;
  const std::int64_t across = areaMap.TilesAcross(), down = areaMap.TilesDown();
  // A tile's row and the row below it, each with the next pixel to the right, so that
  // every window of the tile reads from two plain rows; -1 where there is no tile.
  static constexpr int kNoTile[side] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  constexpr std::int64_t kBandTileRows = 8;
  const auto bands = static_cast<std::size_t>((down + kBandTileRows - 1) / kBandTileRows);
  std::vector<Last> lasts(bands);
  ForEachOnCores(bands, [&](std::size_t band) {
    Last& last = lasts[band];
    // Windows along one border mostly repeat the owners of the one before, whose marks
    // are made already.
    int marked[4] = {-1, -1, -1, -1};
    auto differing = [&](std::int64_t x, std::int64_t y, int a, int b, int c, int d) {
      if (a != marked[0] || b != marked[1] || c != marked[2] || d != marked[3]) {
        mark(a, b);
        mark(a, c);
        mark(a, d);
        mark(b, c);
        marked[0] = a;
        marked[1] = b;
        marked[2] = c;
        marked[3] = d;
      }
      const std::int64_t key = y * static_cast<std::int64_t>(width) + x;
      if (key > last.key) last = {key, a, b, c, d};
    };
    int upper[side + 4], lower[side + 4];
    const std::int64_t tyFirst = static_cast<std::int64_t>(band) * kBandTileRows;
    for (std::int64_t ty = tyFirst; ty < std::min(down, tyFirst + kBandTileRows); ++ty)
      for (std::int64_t tx = 0; tx < across; ++tx) {
        const int* tile = areaMap.Tile(tx, ty);
        if (tile == nullptr) continue;
        const std::int64_t x0 = tx * side, y0 = ty * side;
        const int* around[3][3];
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) {
            const std::int64_t nx = tx + dx - 1, ny = ty + dy - 1;
            around[dy][dx] = nx < 0 || ny < 0 || nx >= across || ny >= down ? nullptr : areaMap.Tile(nx, ny);
          }
        const int* right = around[1][2] != nullptr ? around[1][2] : kNoTile;
        const int* below = around[2][1] != nullptr ? around[2][1] : kNoTile;
        const int* belowRight = around[2][2] != nullptr ? around[2][2] : kNoTile;
        const bool rightTile = around[1][2] != nullptr, belowRightTile = around[2][2] != nullptr;
        const std::int64_t cLast = std::min(side - 1, lastColumn - x0), rLast = std::min(side - 1, lastRow - y0);
        // Inside an area a tile, the column right of it and the row below it are all one
        // owner: no window of the tile differs.
        const int first = tile[0];
        bool uniform = rightTile && belowRightTile && around[2][1] != nullptr && belowRight[0] == first;
        for (std::int64_t k = 0; uniform && k < side; ++k) uniform = right[k * side] == first && below[k] == first;
        for (std::int64_t k = 1; uniform && k < side * side; ++k) uniform = tile[k] == first;
        for (std::int64_t r = 0; !uniform && r <= rLast; ++r) {
          std::copy(tile + r * side, tile + (r + 1) * side, upper);
          upper[side] = rightTile ? right[r * side] : -1;
          if (r + 1 < side) {
            std::copy(tile + (r + 1) * side, tile + (r + 2) * side, lower);
            lower[side] = rightTile ? right[(r + 1) * side] : -1;
          } else {
            std::copy(below, below + side, lower);
            lower[side] = belowRightTile ? belowRight[0] : -1;
          }
          auto visit = [&](std::int64_t c) {
            const int wa = upper[c], wb = upper[c + 1], wc = lower[c], wd = lower[c + 1];
            if (!(wa == wb && wa == wc && wa == wd)) differing(x0 + c, y0 + r, wa, wb, wc, wd);
          };
          std::int64_t c = 0;
  #if defined(__SSE2__)
          // Most windows lie inside one area: four at a time are passed when all are.
          for (; c + 3 <= cLast; c += 4) {
            const auto at = [](const int* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
            const __m128i a = at(upper + c);
            const __m128i same =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, at(upper + c + 1)), _mm_cmpeq_epi32(a, at(lower + c))),
                              _mm_cmpeq_epi32(a, at(lower + c + 1)));
            if (_mm_movemask_epi8(same) == 0xFFFF) continue;
            for (int k = 0; k < 4; ++k) visit(c + k);
          }
  #endif
          for (; c <= cLast; ++c) visit(c);
        }
        // The windows of the pixels just left and above, when no tile of their own visits
        // them.
        auto pixel = [&](std::int64_t lx, std::int64_t ly) {
          const int* t = around[ly < 0 ? 0 : ly < side ? 1 : 2][lx < 0 ? 0 : lx < side ? 1 : 2];
          return t == nullptr ? -1 : t[((ly & (side - 1)) << AreaOwnerMap::kTileShift) + (lx & (side - 1))];
        };
        auto edgeWindow = [&](std::int64_t lx, std::int64_t ly) {
          const std::int64_t x = x0 + lx, y = y0 + ly;
          if (x < 0 || y < 0 || x > lastColumn || y > lastRow) return;
          const int a = pixel(lx, ly), b = pixel(lx + 1, ly), c = pixel(lx, ly + 1), d = pixel(lx + 1, ly + 1);
          if (!(a == b && a == c && a == d)) differing(x, y, a, b, c, d);
        };
        if (around[1][0] == nullptr)
          for (std::int64_t r = 0; r < side; ++r) edgeWindow(-1, r);
        if (around[0][1] == nullptr)
          for (std::int64_t c = 0; c < side; ++c) edgeWindow(c, -1);
        edgeWindow(-1, -1);
      }
  });
  Last last;
  for (const Last& seen : lasts)
    if (seen.key > last.key) last = seen;
  if (last.key >= 0) {
    mark(last.a, last.d);
    mark(last.b, last.d);
    mark(last.c, last.d);
  }
}

namespace {

// Whether an area of this type may be sewn, given whether a waiting area it lies on is of
// a type that blocks it (anyWaiting(isBlocking)).
template <class AnyWaiting>
bool StitchableWhile(ObjectType type, bool thinBand, AnyWaiting anyWaiting) {
  if (type == CImageToCanConverter::Border || thinBand)
    return !anyWaiting([](ObjectType t) { return t == CImageToCanConverter::Satin || t == CImageToCanConverter::Fill; });
  if (type == CImageToCanConverter::Satin)
    return !anyWaiting([](ObjectType t) { return t == CImageToCanConverter::Fill; });
  if (type != CImageToCanConverter::Run) return true;
  return !anyWaiting([](ObjectType t) {
    return t == CImageToCanConverter::Fill || t == CImageToCanConverter::Satin || t == CImageToCanConverter::Border;
  });
}

}  // namespace

bool COrderStitchObjects::CanBeStitchedNow(const int* list, const int& count, const int& position,
                                           const std::uint8_t* matrix) const {
  const std::size_t n = areas.size();
  const int v = list[position];
  const CImageArea& area = Area(v);
  return StitchableWhile(TypeOf(area), area.HasFlag(CImageArea::ThinBand), [&](auto isBlocking) {
    if (matrix == nullptr) return false;
    for (int i = 0; i < count; ++i) {
      const int u = list[i];
      if (matrix[static_cast<std::size_t>(v) * n + static_cast<std::size_t>(u)] != 0 && isBlocking(TypeOf(Area(u))))
        return true;
    }
    return false;
  });
}

bool COrderStitchObjects::StitchableAmongMarked(int v) const {
  for (const int u : keptBackBy[static_cast<std::size_t>(v)])
    if (waitingMarks[static_cast<std::size_t>(u)] != 0) return false;
  return true;
}

std::vector<char> COrderStitchObjects::StitchableNow(const int* list, int count, const std::uint8_t* matrix) const {
  std::vector<char> result(static_cast<std::size_t>(std::max(count, 0)), 0);
  if (matrix == nullptr || matrix != touchingMatrix) {
    for (int k = 0; k < count; ++k) result[static_cast<std::size_t>(k)] = CanBeStitchedNow(list, count, k, matrix);
    return result;
  }
  // A list about the last one followed costs its few changes; any other its touches.
  const std::size_t last = kept.list.size();
  if (last != 0 && (static_cast<std::size_t>(count) == last || static_cast<std::size_t>(count) + 1 == last)) {
    FollowWaiting(list, count);
    for (int k = 0; k < count; ++k) result[static_cast<std::size_t>(k)] = blockers[static_cast<std::size_t>(list[k])] == 0;
    return result;
  }
  for (int i = 0; i < count; ++i) waitingMarks[static_cast<std::size_t>(list[i])] = 1;
  for (int k = 0; k < count; ++k) result[static_cast<std::size_t>(k)] = StitchableAmongMarked(list[k]);
  for (int i = 0; i < count; ++i) waitingMarks[static_cast<std::size_t>(list[i])] = 0;
  return result;
}

void COrderStitchObjects::KeepTouching(const std::uint8_t* matrix) {
  touchedBy.clear();
  keptBackBy.clear();
  touchingOf.clear();
  touchingColours.clear();
  touchingRects.clear();
  waitingMarks.clear();
  blockers.clear();
  kept = {};
  touchingMatrix = matrix;
  if (matrix == nullptr) return;
  const std::size_t n = areas.size();
  touchedBy.resize(n);
  keptBackBy.resize(n);
  touchingOf.resize(n);
  waitingMarks.assign(n, 0);
  touchingColours.resize(n);
  blockers.assign(n, 0);
  kept.stamps.assign(n, 0);
  kept.waiting.assign(n, 0);
  touchingRects.resize(n);
  std::vector<ObjectType> types(n);
  for (std::size_t v = 0; v < n; ++v) {
    touchingColours[v] = areas[v]->colourIndex;
    touchingRects[v] = AreaRectangle(*areas[v]);
    types[v] = TypeOf(*areas[v]);
  }
  for (std::size_t v = 0; v < n; ++v) {
    const std::uint8_t* row = matrix + v * n;
    const CImageArea& area = Area(static_cast<int>(v));
    const ObjectType type = types[v];
    const bool thinBand = area.HasFlag(CImageArea::ThinBand);
    ForEachMarked(row, n, [&](std::size_t u) {
      touchingOf[v].push_back(static_cast<int>(u));
      const ObjectType other = types[u];
      if (!StitchableWhile(type, thinBand, [&](auto isBlocking) { return isBlocking(other); })) {
        touchedBy[u].push_back(static_cast<int>(v));
        keptBackBy[v].push_back(static_cast<int>(u));
      }
      return true;
    });
  }
}

void COrderStitchObjects::FollowWaiting(const int* list, int count) const {
  // Types, flags and touches hold still while the picking runs, so each area's count of
  // waiting areas that keep it back changes only where the waiting list does.
  const std::size_t size = static_cast<std::size_t>(std::max(count, 0));
  const std::size_t last = kept.list.size();
  // The picking mostly asks of the list just seen, or of it less the one entry picked:
  // told apart by comparing the lists, dearer only where they differ.
  if (size == last && std::equal(list, list + size, kept.list.begin())) return;
  if (size + 1 == last) {
    const auto at = static_cast<std::size_t>(std::mismatch(list, list + size, kept.list.begin()).first - list);
    const int gone = kept.list[at];
    if (std::equal(list + at, list + size, kept.list.begin() + static_cast<std::ptrdiff_t>(at) + 1) &&
        std::find(list, list + size, gone) == list + size) {
      kept.waiting[static_cast<std::size_t>(gone)] = 0;
      for (const int v : touchedBy[static_cast<std::size_t>(gone)]) --blockers[static_cast<std::size_t>(v)];
      kept.list.erase(kept.list.begin() + static_cast<std::ptrdiff_t>(at));
      return;
    }
  }
  if (++kept.stamp == 0) {
    std::fill(kept.stamps.begin(), kept.stamps.end(), 0u);
    kept.stamp = 1;
  }
  for (std::size_t i = 0; i < size; ++i) kept.stamps[static_cast<std::size_t>(list[i])] = kept.stamp;
  for (const int u : kept.list)
    if (kept.stamps[static_cast<std::size_t>(u)] != kept.stamp && kept.waiting[static_cast<std::size_t>(u)] != 0) {
      kept.waiting[static_cast<std::size_t>(u)] = 0;
      for (const int v : touchedBy[static_cast<std::size_t>(u)]) --blockers[static_cast<std::size_t>(v)];
    }
  for (std::size_t i = 0; i < size; ++i) {
    const auto u = static_cast<std::size_t>(list[i]);
    if (kept.waiting[u] != 0) continue;
    kept.waiting[u] = 1;
    for (const int v : touchedBy[u]) ++blockers[static_cast<std::size_t>(v)];
  }
  kept.list.assign(list, list + size);
}

void COrderStitchObjects::MoveShapeOfSameColourToFront(IndexList& list, const unsigned int& colourIndex,
                                                       const std::uint8_t* matrix) const {
  const int count = static_cast<int>(list.size());
  const int* entries = list.data();
  const bool picking = matrix != nullptr && matrix == touchingMatrix;
  if (picking) FollowWaiting(entries, count);
  // Only entries of the colour can move, so only they are asked whether they may be sewn.
  std::vector<int>& moving = kept.moving;
  moving.clear();
  if (picking) {
    const unsigned int* colour = touchingColours.data();
    const int* blocked = blockers.data();
    for (int i = 0; i < count; ++i) {
      const auto entry = static_cast<std::size_t>(entries[i]);
      if (colour[entry] == colourIndex && blocked[entry] == 0) moving.push_back(i);
    }
  } else {
    for (int i = 0; i < count; ++i)
      if (Area(entries[i]).colourIndex == colourIndex && CanBeStitchedNow(entries, count, i, matrix))
        moving.push_back(i);
  }
  if (moving.empty()) return;
  // The moving entries in reverse, then the stretches between them in their order.
  std::vector<int>& moved = kept.moved;
  moved.resize(static_cast<std::size_t>(count));
  int* out = moved.data();
  for (std::size_t k = moving.size(); k-- > 0;) *out++ = entries[moving[k]];
  int from = 0;
  for (const int at : moving) {
    out = std::copy(entries + from, entries + at, out);
    from = at + 1;
  }
  std::copy(entries + from, entries + count, out);
  list.vec.swap(moved);
  // The same areas wait, in the new order the picking asks of next.
  if (picking) kept.list.assign(list.vec.begin(), list.vec.end());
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
