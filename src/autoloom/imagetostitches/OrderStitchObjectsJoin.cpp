// Joining areas that running objects cut apart, and filling small holes of fills.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "autoloom/creators/StitchCreators.h"
#include "autoloom/imagetostitches/ImageToStitches.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/StopRequest.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using ObjectType = CImageToCanConverter::ObjectType;

namespace {

// Merges stitch areas that a running object separates and paints small enclosed areas into the
// fill around them. Joining walks the running objects: a sole neighbour takes the object's pixels,
// while same-coloured neighbours are grown towards each other, tested and merged through the
// object's pixels. Areas are named by their index in the shared list, and the area map and
// neighbour matrix use the same numbers. Merged areas are therefore only noted during the walk,
// then survivors get their fill data rebuilt, and removal comes last.
constexpr double kJoinGapMm = 1.5;
constexpr double kWideRegionMm = 8.0;
constexpr float kTinyOutlineArea = 30.0f;

bool Holds(const CArray_MFC<int>& list, int value) {
  return std::find(list.vec.begin(), list.vec.end(), value) != list.vec.end();
}

// Right and bottom are exclusive, so a rectangle from 0 to 10 holds x = 9 but not x = 10. The size
// computations with right - left rely on the same convention.
bool InsideRect(const RectI& r, const PointI& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool RectInside(const RectI& inner, const RectI& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::size_t Cells(const RectI& r) {
  if (r.IsEmpty()) return 0;
  // Each side is widened to 64 bits before subtracting, so the difference cannot overflow int.
  return static_cast<std::size_t>(std::int64_t{r.right} - r.left) * static_cast<std::size_t>(std::int64_t{r.bottom} - r.top);
}

// Pixels of a length in millimetres, rounded half away from zero and kept within [0, limit];
// a scale that gives no number (zero, negative, not a number) gives limit, so that nothing
// reaches further than the picture and no conversion overflows.
int ScaledPixels(double millimetres, double scale, int limit, bool truncate) {
  const double pixels = millimetres / scale;
  // Written as a negated comparison because NaN fails every comparison and so lands on the limit
  // too. With a scale of 0.3, 8 mm is 26.67 pixels: 26 truncated, 27 rounded.
  if (!(pixels >= 0) || pixels >= limit) return limit;
  return static_cast<int>(truncate ? pixels : std::round(pixels));
}

// Rows of cells (nonzero = set): whether more than t + 2 consecutive rows hold a run longer than t.
template <typename Cell>
bool WideRegion(const Cell* grid, int width, int height, double t) {
  // Example with t = 2: a block 3 cells wide and 5 rows high passes. Its first row is recorded,
  // the next four raise the counter to 4, and 4 > 3 returns true. With 4 rows the counter stops at
  // 3 and the answer is false.
  if (grid == nullptr || width <= 0 || height <= 0) return false;
  int recorded = -1;
  bool haveRecorded = false;
  double counter = 0;
  for (int y = 0; y < height; ++y) {
    const Cell* row = grid + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int runStart = -1;
    for (int x = 0; x < width; ++x) {
      int length = -1;
      if (row[x]) {
        if (runStart < 0) {
          if (x + 1 < width) runStart = x;  // a lone last cell starts no run
        } else if (x + 1 == width) {
          length = x + 1 - runStart;
        }
      } else if (runStart >= 0) {
        length = x - runStart;
        runStart = -1;
      }
      // Length stays -1 until a run ends, either at an empty cell or at the right edge. A run of
      // exactly t cells does not count.
      if (length < 0 || !(length > t)) continue;
      if (!haveRecorded) {
        recorded = y;
        haveRecorded = true;
      } else if (recorded == y - 1) {
        // Only a row directly below the recorded one counts. A second long run in the same row
        // finds recorded equal to y and changes nothing, so a row is counted once.
        counter += 1;
        if (counter > t + 1) return true;
        recorded = y;
      } else if (recorded != y) {
        haveRecorded = false;
        counter = 0;
      }
    }
  }
  return false;
}

}  // namespace

bool COrderStitchObjects::FastTestFillType(const bool* grid, const SizeI& size, double threshold) {
  return WideRegion(grid, size.width, size.height, threshold);
}

// Adds the source's pixels to the destination and leaves the source as it is. The area map is not
// touched, so it goes on naming the source as owner of those pixels; CombineShapes reads the masks
// as well for that reason.
void COrderStitchObjects::JoinImageArea(CImageArea* destination, const CImageArea* source) {
  if (destination == nullptr || source == nullptr || !destination->mask) return;
  RectI u = AreaRectangle(*destination);
  const RectI s = AreaRectangle(*source);
  u.Union(s);
  if (u.IsEmpty()) return;
  const int width = u.right - u.left, height = u.bottom - u.top;
  // Both masks are collected in a separate grid first, because resizing the destination's mask
  // clears it.
  std::vector<std::uint8_t> grid(Cells(u), 0);
  auto paint = [&](const CImageArea& area) {
    if (!area.mask) return;
    const SizeI size = area.mask->GetSize();
    const int ox = area.position.x - u.left, oy = area.position.y - u.top;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        if (area.mask->GetPixelUnchecked(x, y))
          grid[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ox + x)] = 1;
  };
  paint(*destination);
  paint(*source);
  destination->mask->SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)])
        destination->mask->SetPixel(x, y);
  // Seed, start and end are relative to the area's position, so they move by old corner minus new
  // corner. If the corner goes from (10, 10) to (7, 10), a seed at (2, 2) becomes (5, 2) and still
  // names picture point (12, 12). The shift must be taken before position is overwritten.
  const PointI shift = destination->position - PointI{u.left, u.top};
  destination->seedPoint = destination->seedPoint + shift;
  destination->startPoint = destination->startPoint + shift;
  destination->endPoint = destination->endPoint + shift;
  destination->position = PointI{u.left, u.top};
  // A plain sum, which is exact only while the two masks have no pixel in common.
  destination->pixelCount += source->pixelCount;
}

// Has to run after an area's mask has changed, since the border trace and the fill setup are
// derived from the area. An area without a fill creator only gets its start and end put back on
// the seed.
void COrderStitchObjects::RegenerateFillAreaData(CImageArea* area) {
  if (area == nullptr) return;
  auto* fill = dynamic_cast<StitchCreatorClasses::CFillCreator*>(area->creator.get());
  if (fill != nullptr) {
    std::unique_ptr<Maths::CBorderTracer> tracer = CImageToStitches::RunBorderTrace(area, &area->seedPoint);
    fill->SetupFromBitmap(area);
    fill->SetAngle(0);
    // A colour index naming no colour leaves the angle at 0 rather than failing the run.
    if (colours != nullptr && area->colourIndex < colours->size())
      fill->SetFillAngleFromColour((*colours)[area->colourIndex].colours[0]);
    // Copied after the trace, which receives the seed's address and can move it.
    area->startPoint = area->seedPoint;
    area->endPoint = area->seedPoint;
    // release() gives up ownership here, so from this call on the tracer belongs to the fill
    // creator.
    fill->SetBorderTracer(tracer.release());
    return;
  }
  area->startPoint = area->seedPoint;
  area->endPoint = area->seedPoint;
}

// Finds which candidates area x can reach within gap pixels across the running object r, and which
// pixels of r would bridge them. The outline of x is grown by gap; a candidate owning a point on
// the grown outline is a hit if the straight way back to x is free. Both results are cleared
// first, so an early return means nothing was found.
void COrderStitchObjects::ExpandOutlineForMeetingShapes(int x, const int* others, int othersCount, int r, int gap,
                                                        std::vector<PointI>& bridgePoints, IndexList& found) {
  found.clear();
  bridgePoints.clear();
  bridgePoints.reserve(200);
  if (others == nullptr || othersCount <= 0) return;
  // 0 means not a candidate, 1 a candidate still sought, 2 one already found. The step to 2 keeps
  // an area from entering found twice.
  std::vector<int> marks(areas.size(), 0);
  for (int k = 0; k < othersCount; ++k)
    if (others[k] >= 0 && static_cast<std::size_t>(others[k]) < marks.size()) marks[static_cast<std::size_t>(others[k])] = 1;

  const CImageArea& area = Area(x);
  std::vector<PointI> outline;
  GetOutlinePoints(&area, outline);
  if (outline.empty()) return;
  std::vector<std::vector<std::vector<PointI>>> grown;
  Maths::OffsetPolygon({outline}, gap, Maths::eJoinTypeRound, grown, true);
  Maths::FilterOutTinyOutlineOrHole(grown, kTinyOutlineArea);

  const int outlineCount = static_cast<int>(outline.size());
  std::vector<PointI> line;
  bool done = false;
  for (const auto& shape : grown) {
    for (const auto& loop : shape) {
      for (const PointI& p : loop) {
        // Outline points are relative to the area, whereas OwnerAt is asked with picture
        // coordinates, hence the added position.
        const PointI g = p + area.position;
        const int m = OwnerAt(g);
        if (m < 0 || marks[static_cast<std::size_t>(m)] != 1) continue;
        const PointI c = GetClosestPointOnOutline(outline.data(), outlineCount, p, PointI{0, 0}) + area.position;
        line.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(g, c)));
        const int count = Maths::GetPointsInLine(g, c, line.data());
        bool clear = true;
        for (int k = 0; k < count && clear; ++k) {
          const int owner = OwnerAt(line[static_cast<std::size_t>(k)]);
          // The way may cross only the running object, x itself and the candidate. A pixel of any
          // other owner blocks this point, but a later point of the outline can still reach the
          // same candidate.
          clear = owner == r || owner == x || owner == m;
        }
        if (!clear) continue;
        found.push_back(m);
        marks[static_cast<std::size_t>(m)] = 2;
        if (static_cast<int>(found.size()) >= othersCount) {
          done = true;
          break;
        }
      }
      if (done) break;
    }
    if (done) break;
  }
  if (found.size() == 0) return;

  std::vector<RectI> reach;
  for (std::size_t k = 0; k < found.size(); ++k) {
    RectI rect = AreaRectangle(Area(found[k]));
    // Grown by the same gap as the outline, so that bridge pixels are taken only near the areas
    // found and not all around x.
    rect.left -= gap;
    rect.top -= gap;
    rect.right += gap;
    rect.bottom += gap;
    reach.push_back(rect);
  }
  std::vector<PointI> rings;
  std::vector<int> counts;
  // The value grown.size() stands for "no shape contains the outline". Otherwise the containing
  // shape's first ring is put ahead of the others.
  std::size_t containing = grown.size();
  for (std::size_t k = 0; k < grown.size(); ++k) {
    if (grown[k].empty() || grown[k][0].empty()) continue;
    if (Maths::CheckPointInPolygon(grown[k][0].data(), static_cast<int>(grown[k][0].size()), outline[0])) {
      containing = k;
      break;
    }
  }
  auto addRing = [&](const std::vector<PointI>& ring) {
    rings.insert(rings.end(), ring.begin(), ring.end());
    counts.push_back(static_cast<int>(ring.size()));
  };
  if (containing < grown.size()) addRing(grown[containing][0]);
  for (std::size_t k = 0; k < grown.size(); ++k)
    if (k != containing && !grown[k].empty()) addRing(grown[k][0]);
  addRing(outline);
  std::vector<Maths::Sline> spans;
  Maths::GetScanLinesToFillPolygon(rings, counts, spans, Maths::eScanLineGapTwo);
  for (const Maths::Sline& span : spans) {
    for (std::int32_t sx = span.x1; sx <= span.x2; ++sx) {
      const PointI g = PointI{sx, span.y} + area.position;
      // Only pixels of the running object can become bridge, so spans crossing x, a neighbour or a
      // third area take nothing from them.
      if (OwnerAt(g) != r) continue;
      for (const RectI& rect : reach) {
        if (InsideRect(rect, g)) {
          bridgePoints.push_back(g);
          // Leaving at the first match keeps a pixel lying in two rectangles from being listed
          // twice.
          break;
        }
      }
    }
  }
}

// Builds the union of x, the found areas and the bridge in a grid, and accepts it only if it is
// one connected piece and x is a fill or the result is wide enough. Area and map are changed only
// after the last test, so on false the caller can go on to another area with everything as it was.
bool COrderStitchObjects::CombineShapes(int x, IndexList& found, std::vector<PointI>& bridgePoints) {
  CImageArea& area = Area(x);
  RectI u = AreaRectangle(area);
  for (std::size_t k = 0; k < found.size(); ++k) u.Union(AreaRectangle(Area(found[k])));
  const int width = u.IsEmpty() ? 0 : u.right - u.left;
  const int height = u.IsEmpty() ? 0 : u.bottom - u.top;
  std::vector<std::uint8_t> grid(Cells(u), 0);
  auto cell = [&](const PointI& p) -> std::uint8_t& {
    return grid[static_cast<std::size_t>(p.y - u.top) * static_cast<std::size_t>(width) + static_cast<std::size_t>(p.x - u.left)];
  };
  unsigned count = 0;
  auto set = [&](const PointI& p) {
    std::uint8_t& c = cell(p);
    // Map, masks and bridge overlap, so only the first setting of a cell counts. The total serves
    // both the connection test and the new pixelCount.
    if (c == 0) {
      c = 1;
      ++count;
    }
  };
  for (int y = u.top; y < u.bottom; ++y)
    for (int px = u.left; px < u.right; ++px) {
      const int owner = OwnerAt(PointI{px, y});
      if (owner >= 0 && (owner == x || Holds(found, owner))) set(PointI{px, y});
    }
  // The map does not hold pixels a running object gave by a plain join; the masks do.
  auto paintMask = [&](const CImageArea& a) {
    if (!a.mask) return;
    const SizeI size = a.mask->GetSize();
    for (int y = 0; y < size.height; ++y)
      for (int px = 0; px < size.width; ++px)
        if (a.mask->GetPixelUnchecked(px, y)) set(a.position + PointI{px, y});
  };
  paintMask(area);
  for (std::size_t k = 0; k < found.size(); ++k) paintMask(Area(found[k]));
  for (const PointI& p : bridgePoints)
    if (InsideRect(u, p)) set(p);

  if (!u.IsEmpty()) {
    std::size_t first = grid.size();
    for (std::size_t k = 0; k < grid.size(); ++k)
      if (grid[k]) {
        first = k;
        break;
      }
    if (first < grid.size()) {
      // Flood fill from the first set cell through its four side neighbours; cells touching only
      // at a corner are not connected. Reaching fewer cells than were set means the bridge left a
      // gap.
      std::vector<std::uint8_t> reached(grid.size(), 0);
      std::vector<std::size_t> stack{first};
      reached[first] = 1;
      std::size_t reachedCount = 0;
      const std::size_t w = static_cast<std::size_t>(width);
      while (!stack.empty()) {
        const std::size_t k = stack.back();
        stack.pop_back();
        ++reachedCount;
        const std::size_t cx = k % w;
        auto visit = [&](std::size_t next) {
          if (grid[next] && !reached[next]) {
            reached[next] = 1;
            stack.push_back(next);
          }
        };
        // The column test stops a step from wrapping into another row: with a width of 5, cell 5
        // starts row 1 and must not visit cell 4, the end of row 0.
        if (cx > 0) visit(k - 1);
        if (cx + 1 < w) visit(k + 1);
        if (k >= w) visit(k - w);
        if (k + w < grid.size()) visit(k + w);
      }
      if (reachedCount != count) return false;
    }
  }

  bool accepted = TypeOf(area) == CImageToCanConverter::Fill;
  // At a scale of 0.1 the 8 mm become 80 pixels, so more than 82 consecutive rows need a run
  // longer than 80.
  if (!accepted && allowNonFillJoins)
    accepted = WideRegion(grid.data(), width, height, ScaledPixels(kWideRegionMm, scaleX, INT_MAX, true));
  if (!accepted) return false;

  for (int y = u.top; y < u.bottom; ++y)
    for (int px = u.left; px < u.right; ++px) {
      const PointI p{px, y};
      const int owner = OwnerAt(p);
      // Hands the merged areas' pixels to x, so later searches see x as owner. Bridge pixels keep
      // the running object as their owner in the map.
      if (owner >= 0 && owner != x && Holds(found, owner))
        areaMap.Set(std::int64_t{px} - areaRect.left, std::int64_t{y} - areaRect.top, x);
    }
  const PointI shift = area.position - PointI{u.left, u.top};
  area.seedPoint = area.seedPoint + shift;
  area.startPoint = area.startPoint + shift;
  area.endPoint = area.endPoint + shift;
  area.position = PointI{u.left, u.top};
  area.pixelCount = count;
  if (!area.mask) area.mask = std::make_unique<Graphics::BWMap>();
  area.mask->SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  for (int y = 0; y < height; ++y)
    for (int px = 0; px < width; ++px)
      if (grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)])
        area.mask->SetPixel(px, y);
  return true;
}

// Merges within one group of same-coloured neighbours of r. For {3, 5, 8, 9}, if 3 takes 8, the
// list shrinks to {3, 5, 9} and the search resumes with 5 against 9. Each area looks only at those
// after it, and a full pass without a merge ends the work. The caller's list is copied and stays
// unchanged.
void COrderStitchObjects::MultiShapeCombine(int* run, int count, int r, IndexList& deleted, IndexList& refreshed) {
  deleted.clear();
  refreshed.clear();
  if (run == nullptr || count < 2) return;
  std::vector<int> work(run, run + count);
  const int extent = std::max(areaRect.right - areaRect.left, areaRect.bottom - areaRect.top);
  const int gap = ScaledPixels(kJoinGapMm, scaleX, std::max(extent, 0), false);
  std::vector<PointI> bridge;
  IndexList found;
  int i = 0;
  while (i < count - 1) {
    int j = i;
    bool merged = false;
    for (; j <= count - 2; ++j) {
      ExpandOutlineForMeetingShapes(work[static_cast<std::size_t>(j)], work.data() + j + 1, count - 1 - j, r, gap,
                                    bridge, found);
      if (found.size() != 0 && CombineShapes(work[static_cast<std::size_t>(j)], found, bridge)) {
        merged = true;
        break;
      }
    }
    if (!merged) return;
    for (std::size_t k = 0; k < found.size(); ++k) deleted.push_back(found[k]);
    refreshed.push_back(work[static_cast<std::size_t>(j)]);
    // Runs backwards so that erasing an entry does not shift those still to be checked.
    for (int k = static_cast<int>(work.size()) - 1; k > j; --k)
      if (Holds(deleted, work[static_cast<std::size_t>(k)])) work.erase(work.begin() + k);
    count = static_cast<int>(work.size());
    i = j + 1;
  }
}

void COrderStitchObjects::RemoveAreas(IndexList& deleted) {
  std::sort(deleted.vec.begin(), deleted.vec.end());
  deleted.vec.erase(std::unique(deleted.vec.begin(), deleted.vec.end()), deleted.vec.end());
  // Erases from the highest index down, since each erase renumbers what follows: with {2, 5},
  // removing 5 first leaves 2 valid. Duplicates had to go beforehand, or a repeated index would
  // remove the area that moved into its place.
  for (std::size_t k = deleted.size(); k-- > 0;) {
    const int index = deleted[k];
    if (index < 0 || static_cast<std::size_t>(index) >= areas.size()) continue;
    CImageArea& gone = Area(index);
    gone.creator.reset();
    gone.mask.reset();
    areas.erase(areas.begin() + index);
  }
}

// Expects one matrix row of n marks per area. True means areas were removed, after which the
// remaining indices no longer match that matrix or the area map.
bool COrderStitchObjects::JoinAreasAroundRunningObject(std::uint8_t* matrix) {
  const std::size_t n = areas.size();
  if (n == 0 || matrix == nullptr) return false;
  IndexList deletedAll, refreshAll, deleted, refreshed;
  for (std::size_t r = 0; r < n; ++r) {
    ThrowIfStopRequested();
    if (TypeOf(Area(static_cast<int>(r))) != CImageToCanConverter::Run) continue;
    std::vector<int> neighbours;
    // The row is mostly empty: its marks are found eight at a time.
    ForEachMarked(matrix + r * n, n, [&](std::size_t j) {
      if (j == r) return true;
      const ObjectType t = TypeOf(Area(static_cast<int>(j)));
      if (t != CImageToCanConverter::Border && t != CImageToCanConverter::Fill && t != CImageToCanConverter::Satin)
        return true;
      // An area already merged away takes part in no further join: its pixels live on in the
      // area that took it, and it would otherwise be deleted with whatever it took next.
      if (!Holds(deletedAll, static_cast<int>(j))) neighbours.push_back(static_cast<int>(j));
      return true;
    });
    if (neighbours.empty()) continue;
    // Counted after dropping merged areas: if B went into A earlier, an object touching both now
    // has A alone and gives it its pixels. The running object itself stays in the list.
    if (neighbours.size() == 1) {
      CImageArea& q = Area(neighbours[0]);
      if (TypeOf(q) == CImageToCanConverter::Fill || allowNonFillJoins) {
        JoinImageArea(&q, &Area(static_cast<int>(r)));
        refreshAll.push_back(neighbours[0]);
      }
      continue;
    }
    std::size_t start = 0;
    while (start < neighbours.size()) {
      std::size_t end = start + 1;
      // Groups only neighbours that stand side by side in the list: colours 4, 4, 7, 4 give a pair
      // and two single areas, and single areas are not joined.
      const std::uint32_t colour = Area(neighbours[start]).colourIndex;
      while (end < neighbours.size() && Area(neighbours[end]).colourIndex == colour) ++end;
      if (end - start >= 2) {
        MultiShapeCombine(neighbours.data() + start, static_cast<int>(end - start), static_cast<int>(r), deleted,
                          refreshed);
        for (std::size_t k = 0; k < deleted.size(); ++k) deletedAll.push_back(deleted[k]);
        for (std::size_t k = 0; k < refreshed.size(); ++k) refreshAll.push_back(refreshed[k]);
      }
      start = end;
    }
  }
  // Must precede RemoveAreas, while the noted indices still hold. An area that took others and was
  // later taken itself is skipped.
  for (std::size_t k = 0; k < refreshAll.size(); ++k)
    if (!Holds(deletedAll, refreshAll[k])) RegenerateFillAreaData(&Area(refreshAll[k]));
  const bool removed = deletedAll.size() != 0;
  RemoveAreas(deletedAll);
  return removed;
}

// Paints a small area's pixels into the fill that is its only neighbour. The small area keeps its
// own mask and its place in the list. The matrix must match the current list of areas.
void COrderStitchObjects::FillSmallHolesInFillObjects(const double& limit, const std::uint8_t* matrix) {
  const std::size_t n = areas.size();
  if (n == 0 || matrix == nullptr) return;
  for (std::size_t i = 0; i < n; ++i) {
    CImageArea& small = Area(static_cast<int>(i));
    // Pixel count times both scales gives the area in the unit of limit: 150 pixels at 0.1 by 0.1
    // are 1.5.
    if (!(limit >= scaleX * scaleY * small.pixelCount) || TypeOf(small) == CImageToCanConverter::Run) continue;
    // A second neighbour rules the area out.
    int neighbour = -1, neighbours = 0;
    ForEachMarked(matrix + i * n, n, [&](std::size_t j) {
      neighbour = static_cast<int>(j);
      return ++neighbours < 2;
    });
    if (neighbours != 1) continue;
    CImageArea& fill = Area(neighbour);
    if (TypeOf(fill) != CImageToCanConverter::Fill || !fill.mask || !small.mask) continue;
    // Needed for the unchecked pixel access below: with the small rectangle inside the fill's,
    // every offset position falls within the fill's mask.
    if (!RectInside(AreaRectangle(small), AreaRectangle(fill))) continue;
    const SizeI size = small.mask->GetSize();
    const PointI offset = small.position - fill.position;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        if (small.mask->GetPixelUnchecked(x, y) && !fill.mask->GetPixelUnchecked(offset.x + x, offset.y + y)) {
          fill.mask->SetPixel(offset.x + x, offset.y + y);
          ++fill.pixelCount;
        }
    RegenerateFillAreaData(&fill);
  }
}

}  // namespace KyvSoftware
