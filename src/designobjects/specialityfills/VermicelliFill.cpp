/*
 * Turns a shape into a honeycomb of cells and finds the cell routes along its outline and holes
 * that the stitch line grows from. MakeStitches runs the stages in a fixed order, since each reads
 * members the one before has set: pixel chains and scan lines, bitmap, cell grid, route, stitch
 * points. Every outline chain becomes a cell route in the same way: FindCellPathAlongPixelRoute
 * lists the cells, ReduceEdgeCellsFromPath drops needless edge cells, and
 * GetInShapeAlternativeRoute bends what is left round cells that are not full. Once GetScanLines
 * has succeeded, pixels, scan lines and cell centres are relative to origin.
 */
#include "designobjects/specialityfills/VermicelliFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/FillShape.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

std::int64_t SquaredDistance(const PointI& a, const PointI& b) {
  // Widened before subtracting, so the difference of two far apart 32-bit coordinates cannot
  // overflow.
  const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Index of p in the chain, or of the nearest chain pixel when p is not on it.
std::size_t NearestOnChain(const PointI* chain, std::size_t n, const PointI& p) {
  // Equal distances keep the lower index. An empty chain also answers 0, so callers that index
  // with the result must rule out n == 0 first.
  std::size_t best = 0;
  std::int64_t bestDistance = INT64_MAX;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t d = SquaredDistance(chain[i], p);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

void CVermicelliFill::MakeStitches(const std::vector<PointI>& points,
                                   const std::vector<std::int32_t>& pointTypes,
                                   const std::vector<std::int32_t>& sizes, std::vector<PointI>& out) {
  // A row height of 0 would divide by zero; such spacings come only from damaged records.
  if (cellWidth < 1 || rowHeight < 1) return;
  if (cellWidth > kMaxCellSize || rowHeight > kMaxCellSize) return;
  if (!GetScanLines(points, pointTypes, sizes)) return;
  Maths::CreateBitmapFromScanlines(scanLines, bitmapSize, bitmap);
  SetCellValuesInGrid();
  std::vector<int> route;
  MakePath(route);
  MakeStitchPoints(route, false, out);
}

bool CVermicelliFill::GetScanLines(const std::vector<PointI>& points,
                                   const std::vector<std::int32_t>& pointTypes,
                                   const std::vector<std::int32_t>& sizes) {
  auto chains = GetShapePixelOnKyvOrBezierCurve(points, pointTypes, sizes);
  outlinePixels = std::move(chains.first);
  contourSizes = std::move(chains.second);
  if (contourSizes.empty()) return false;
  if (!Maths::GetScanLinesToFillPolygon(outlinePixels, contourSizes, scanLines, Maths::eScanLineGapTwo))
    return false;

  // The bounds come from the outline alone. Hole pixels can therefore end up negative or past the
  // bitmap after the shift, and later steps have to tolerate that.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(contourSizes[0]), outlinePixels.size());
  if (n == 0) return false;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (std::size_t i = 0; i < n; ++i) {
    left = std::min(left, outlinePixels[i].x);
    right = std::max(right, outlinePixels[i].x);
    top = std::min(top, outlinePixels[i].y);
    bottom = std::max(bottom, outlinePixels[i].y);
  }
  // Computed in 64 bits so that the size limit is tested on the true area before anything is
  // narrowed to 32 bits.
  const std::int64_t width = std::int64_t{right} - left + 1, height = std::int64_t{bottom} - top + 1;
  if (width * height > kMaxBitmapPixels) return false;
  origin = {left, top};
  bitmapSize = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};

  // Scan lines and pixels move by the same amount; from here on both have the outline's top left
  // corner at (0, 0).
  Maths::OffsetScanLines(scanLines, -left, -top);
  for (PointI& p : outlinePixels) p = {p.x - left, p.y - top};
  // Indices outside the caller's points act as 0.
  const auto at = [&](std::int32_t index) {
    const std::size_t i = index >= 0 && static_cast<std::size_t>(index) < points.size()
                              ? static_cast<std::size_t>(index)
                              : 0;
    // Answers in caller coordinates, so left and top are still to be subtracted; with no points at
    // all the result becomes (0, 0).
    return points.empty() ? origin : points[i];
  };
  startPoint = {at(startIndex).x - left, at(startIndex).y - top};
  endPoint = {at(endIndex).x - left, at(endIndex).y - top};
  // The routes begin and end on the outline chain: a point off it is taken to its
  // nearest outline pixel.
  startPoint = outlinePixels[NearestOnChain(outlinePixels.data(), n, startPoint)];
  endPoint = outlinePixels[NearestOnChain(outlinePixels.data(), n, endPoint)];
  return true;
}

void CVermicelliFill::SetCellValuesInGrid() {
  // Centres start at 0, so one more column is needed than cells fit: width 90 at cell width 30
  // gives 4 columns with centres 0, 30, 60 and 90, and pixel 89 falls into the last.
  columns = static_cast<std::int32_t>(std::ceil(double(bitmapSize.width) / cellWidth) + 1);
  rows = static_cast<std::int32_t>(std::ceil(double(bitmapSize.height) / rowHeight) + 1);
  const std::int32_t c = columns;
  // Index offsets of the six neighbours. Odd rows are shifted right by halfCell, so their diagonal
  // offsets differ, but k means the same direction in both tables: previous row left, left, next
  // row left, next row right, right, previous row right. Successive k are themselves neighbours,
  // which GetExpandedPath relies on. With 5 columns, cell 7 (row 1) has 2, 6, 12, 13, 8 and 3.
  const std::int32_t odd[6] = {-c, -1, c, c + 1, 1, 1 - c};
  const std::int32_t even[6] = {-c - 1, -1, c - 1, c, 1, -c};
  std::copy(odd, odd + 6, oddRowNeighbours);
  std::copy(even, even + 6, evenRowNeighbours);
  cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{0, 0, 0, 0});

  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < columns; ++col) {
      Cell& cell = cells[static_cast<std::size_t>(CellIndex(r, col))];
      cell.row = r;
      cell.column = col;
    }
  // One bitmap row at a time, summed once, is added to the cells whose boxes it crosses.
  const int w = bitmapSize.width, h = bitmapSize.height;
  // prefix[x] is the number of inside pixels left of x in the current row, so the count in x0 to
  // x1 - 1 is one subtraction however wide the cell is.
  std::vector<std::int32_t> prefix(static_cast<std::size_t>(w) + 1, 0);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = bitmap.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) prefix[static_cast<std::size_t>(x) + 1] = prefix[static_cast<std::size_t>(x)] + (src[x] != 0 ? 1 : 0);
    if (prefix[static_cast<std::size_t>(w)] == 0) continue;
    // Boxes are centred on r * rowHeight while the division truncates: at height 30, y 50 gives 1
    // but lies in the box of row 2 (45 to 74), so the rows either side are tried too.
    for (int r = std::max(0, y / rowHeight - 1); r <= std::min(rows - 1, y / rowHeight + 1); ++r) {
      const int cy = r * rowHeight;
      if (y < cy - rowHeight / 2 || y >= cy + rowHeight / 2) continue;
      const int shift = r % 2 != 0 ? halfCell : 0;
      for (int col = 0; col < columns; ++col) {
        const int cx = col * cellWidth + shift;
        // Left edge included, right edge excluded, clipped to the bitmap. At 30 by 30 the cell
        // centred on (0, 0) counts at most 15 * 15 = 225 pixels, so with a cellArea of 900 it can
        // never be full.
        const int x0 = std::max(0, cx - cellWidth / 2), x1 = std::min(w, cx + cellWidth / 2);
        if (x0 < x1)
          cells[static_cast<std::size_t>(CellIndex(r, col))].pixelCount +=
              prefix[static_cast<std::size_t>(x1)] - prefix[static_cast<std::size_t>(x0)];
      }
    }
  }
}

const std::int32_t* CVermicelliFill::TableOf(int cell) const {
  return (cell / columns) % 2 != 0 ? oddRowNeighbours : evenRowNeighbours;
}

// Relative to origin. With 5 columns, 30 by 30 cells and a halfCell of 15, cell 7 is row 1, column
// 2 and its centre is (75, 30).
PointI CVermicelliFill::GetCellCenterPoint(int cell) const {
  const int r = cell / columns, c = cell % columns;
  return {c * cellWidth + (r % 2 != 0 ? halfCell : 0), r * rowHeight};
}

// Inverts GetCellCenterPoint by rectangles, not hexagons: (50, 20) in 30 by 30 cells gives row 35
// / 30 = 1, then column (50 - 15 + 15) / 30 = 1. Row and column may have been written even when
// the answer is false, so use them only on true.
bool CVermicelliFill::GetCellColRowPosition(const PointI& p, int& column, int& row) const {
  if (p.x < 0 || p.y < 0) return false;
  row = (p.y + rowHeight / 2) / rowHeight;
  const int s = row % 2 != 0 ? halfCell : 0;
  const int shifted = p.x - s + cellWidth / 2;
  // Division truncates towards zero, so without this test a small negative value would land in
  // column 0.
  if (shifted < 0) return false;
  column = shifted / cellWidth;
  return row < rows && column < columns;
}

int CVermicelliFill::NeighbourInGrid(int cell, int k) const {
  const int C = columns;
  const int r = cell / C, c = cell % C;
  const int t = TableOf(cell)[k];
  // Adding an offset at a border can give a valid index in the wrong place. With 5 columns, cell 5
  // (row 1, column 0) minus 1 is cell 4, the far end of row 0; (-1 + 1) % 5 == 0 rejects it. The
  // first two tests do the same for the top and bottom rows.
  if (r == 0 && t <= 1 - C) return -1;
  if (r == rows - 1 && t >= C - 1) return -1;
  if (c == 0 && (t + 1) % C == 0) return -1;
  if (c == C - 1 && (t - 1) % C == 0) return -1;
  const int index = cell + t;
  if (index < 0 || index >= C * rows) return -1;
  return index;
}

// A matching index difference is not enough, because it also occurs across the grid's edge;
// NeighbourInGrid confirms the match. A cell is not its own neighbour.
int CVermicelliFill::DirectionOf(int cell, int other) const {
  if (cell < 0 || other < 0) return -1;
  const std::int32_t* table = TableOf(cell);
  for (int k = 0; k < 6; ++k)
    if (cell + table[k] == other) return NeighbourInGrid(cell, k) == other ? k : -1;
  return -1;
}

// Nine tenths of cellArea is enough, 810 pixels of 900, so a cell the outline barely clips still
// counts as full.
bool CVermicelliFill::IsFull(int cell) const {
  return cells[static_cast<std::size_t>(cell)].pixelCount >= cellArea * 9 / 10;
}

bool CVermicelliFill::IsComplete(int cell) const {
  return cells[static_cast<std::size_t>(cell)].pixelCount >= cellArea;
}

// Lists the cells a pixel chain passes through, without immediate repeats, though a cell may come
// back later. Because skipped pixels leave gaps, two successive cells need not be neighbours.
void CVermicelliFill::FindCellPathAlongPixelRoute(const std::vector<PointI>& pixelRoute,
                                                  std::vector<int>& cellRoute) const {
  cellRoute.clear();
  cellRoute.reserve(200);
  std::size_t i = 0;
  int column = 0, row = 0;
  // Pixels outside the grid (a hole reaching past the outline) are passed over.
  while (i < pixelRoute.size() && !GetCellColRowPosition(pixelRoute[i], column, row)) ++i;
  if (i == pixelRoute.size()) return;
  int current = CellIndex(row, column);
  cellRoute.push_back(current);
  PointI centre = GetCellCenterPoint(current);
  for (++i; i < pixelRoute.size(); ++i) {
    const PointI& p = pixelRoute[i];
    // Both edges are included here, unlike in GetCellColRowPosition, so the chain must get past
    // the border before the cell changes: with centre 30 and width 30, x 45 stays, although a
    // lookup would give the next column.
    if (p.x >= centre.x - cellWidth / 2 && p.x <= centre.x + cellWidth / 2 &&
        p.y >= centre.y - rowHeight / 2 && p.y <= centre.y + rowHeight / 2)
      continue;
    if (!GetCellColRowPosition(p, column, row)) continue;
    current = CellIndex(row, column);
    if (current != cellRoute.back()) cellRoute.push_back(current);
    centre = GetCellCenterPoint(current);
  }
}

// Splits the closed outline at the start and end pixels into two ways round, both running from
// start to end. Needs the outline at the front of outlinePixels.
void CVermicelliFill::CreateOutlineRoute(std::vector<PointI>& routeA, std::vector<PointI>& routeB) const {
  routeA.clear();
  routeB.clear();
  if (contourSizes.empty()) return;
  const int n = std::min<int>(contourSizes[0], static_cast<int>(outlinePixels.size()));
  if (n <= 0) return;
  const PointI* pixels = outlinePixels.data();
  int s = -1, e = -1;
  for (int i = 0; i < n; ++i) {
    if (pixels[i] == startPoint) {
      s = i;
      if (e >= 0) break;
    }
    if (pixels[i] == endPoint) {
      e = i;
      if (s >= 0) break;
    }
  }
  if (s < 0) s = static_cast<int>(NearestOnChain(pixels, static_cast<std::size_t>(n), startPoint));
  if (e < 0) e = static_cast<int>(NearestOnChain(pixels, static_cast<std::size_t>(n), endPoint));

  // With 10 pixels, s = 2 and e = 6, routeA is 2 to 6 and routeB goes 2, 1, 0, 9, 8, 7, 6 through
  // the end of the chain.
  if (s < e) {
    for (int i = s; i <= e; ++i) routeA.push_back(pixels[i]);
    for (int i = s; i >= 0; --i) routeB.push_back(pixels[i]);
    for (int i = n - 1; i >= e; --i) routeB.push_back(pixels[i]);
  } else {
    // Equal start and end also come here: routeA is one pixel and routeB the whole loop, which the
    // swap below then hands out as routeA.
    for (int i = s; i >= e; --i) routeA.push_back(pixels[i]);
    for (int i = s; i < n; ++i) routeB.push_back(pixels[i]);
    for (int i = 0; i <= e; ++i) routeB.push_back(pixels[i]);
  }
  if (routeA.size() < routeB.size()) routeA.swap(routeB);
}

// Leaves out a cell that is not full when the route merely steps in and back, or when its
// neighbours on the route touch and the next holds more pixels: with counts 900, 300, 700 the
// middle one goes. The first and last cells stay, and prev is the last cell kept, so removals can
// follow one another.
void CVermicelliFill::ReduceEdgeCellsFromPath(std::vector<int>& route) const {
  if (route.size() < 3) return;
  std::vector<int> reduced{route[0]};
  reduced.reserve(route.size());
  int prev = route[0];
  int next = route.back();
  for (std::size_t pos = 1; pos + 1 < route.size(); ++pos) {
    const int item = route[pos];
    next = route[pos + 1];
    bool keep = true;
    if (!IsFull(item)) {
      if (next == prev ||
          (TwoCellCanBeConnected(prev, next) &&
           cells[static_cast<std::size_t>(next)].pixelCount > cells[static_cast<std::size_t>(item)].pixelCount))
        keep = false;
    }
    if (keep) {
      if (item != reduced.back()) reduced.push_back(item);
      prev = item;
    }
  }
  if (next != reduced.back()) reduced.push_back(next);
  route.swap(reduced);
}

// Looks for a detour round item through its ring of neighbours, from prev to next with both left
// out. Each ring cell must be in the grid and full. Read alternative only on true; an early false
// leaves its old content.
bool CVermicelliFill::GetExpandedPath(int prev, int item, int next, std::vector<int>& alternative) const {
  const int kp = DirectionOf(item, prev), kn = DirectionOf(item, next);
  if (kp < 0 || kn < 0) return false;
  alternative.clear();
  if (kp == kn) return false;

  // Walks the ring from one direction to another, both included, by step +1 or -1.
  const auto walk = [&](int from, int to, int step) {
    alternative.clear();
    for (int k = from;; k += step) {
      const int cell = NeighbourInGrid(item, ((k % 6) + 6) % 6);
      if (cell < 0 || !IsFull(cell)) {
        alternative.clear();
        return false;
      }
      alternative.push_back(cell);
      if (k == to) break;
    }
    return true;
  };

  bool ok;
  // The arc that does not pass from direction 5 to 0 is tried first, even if longer, then the
  // other. For kp = 1 and kn = 4 that is 2, 3 and then 0, 5; the + 5 keeps k running evenly
  // through the wrap, which walk undoes with its modulo.
  if (kp < kn) {
    ok = kp + 1 <= kn - 1 && walk(kp + 1, kn - 1, 1);
    if (!ok || alternative.empty()) ok = kp + 5 >= kn + 1 && walk(kp + 5, kn + 1, -1);
  } else {
    ok = kp - 1 >= kn + 1 && walk(kp - 1, kn + 1, -1);
    if (!ok || alternative.empty()) ok = kp + 1 <= kn + 5 && walk(kp + 1, kn + 5, 1);
  }
  return ok && !alternative.empty();
}

// Replaces route by one that avoids cells that are not full where a full detour exists; a cell
// without one is kept so the route does not break. The end cells are not tested. With temporary
// set, the used marks it adds are taken back at the end.
void CVermicelliFill::GetInShapeAlternativeRoute(std::vector<int>& route, bool temporary) {
  const std::size_t size = route.size();
  if (size < 3) return;
  std::vector<int> result{route[0]};
  result.reserve(size + 16);
  std::vector<int> remembered;
  std::vector<int> alternative;
  int prev = route[0];
  int next = route[0];
  for (std::size_t i = 1; i + 1 < size; ++i) {
    const int item = route[i];
    next = route[i + 1];
    if (next == item) {
      std::size_t j = i + 1;
      while (j < size && route[j] == item) ++j;
      i = j - 1;
      next = j < size ? route[j] : item;
    }
    if (IsFull(item)) {
      result.push_back(item);
      prev = item;
    } else if (next == prev) {
      prev = item;
    } else if (TwoCellCanBeConnected(prev, next) &&
               cells[static_cast<std::size_t>(next)].pixelCount > cells[static_cast<std::size_t>(item)].pixelCount) {
      // left out; prev stays
    } else if (GetExpandedPath(prev, item, next, alternative)) {
      for (int cell : alternative) {
        Cell& c = cells[static_cast<std::size_t>(cell)];
        // Remembers just the cells this call marks, so marks set earlier by the main route survive
        // the cleanup.
        if (temporary && c.used == 0) remembered.push_back(cell);
        c.used = 1;
        result.push_back(cell);
      }
      prev = result.back();
    } else {
      result.push_back(item);
      prev = item;
    }
  }
  result.push_back(next);
  route.swap(result);
  for (int cell : remembered) cells[static_cast<std::size_t>(cell)].used = 0;
}

void CVermicelliFill::MakeMainPathUsingOutline(std::vector<int>& mainRoute, std::vector<int>& secondRoute) {
  std::vector<PointI> routeA, routeB;
  CreateOutlineRoute(routeA, routeB);
  FindCellPathAlongPixelRoute(routeA, mainRoute);
  // Marked before the route is reduced, so cells dropped from it afterwards still count as used.
  for (int cell : mainRoute) cells[static_cast<std::size_t>(cell)].used = 1;
  ReduceEdgeCellsFromPath(mainRoute);
  GetInShapeAlternativeRoute(mainRoute, false);
  secondRoute.clear();
  // With one common point the main route is already the whole loop and there is no second way
  // round. Otherwise the second route is worked out without leaving marks.
  if (startPoint != endPoint) {
    FindCellPathAlongPixelRoute(routeB, secondRoute);
    ReduceEdgeCellsFromPath(secondRoute);
    GetInShapeAlternativeRoute(secondRoute, true);
  }
}

void CVermicelliFill::MakeRoundPathForHoles(std::vector<int>& holeRoutes, std::vector<int>& holeSizes) {
  holeRoutes.clear();
  holeSizes.clear();
  if (contourSizes.size() < 2) return;
  std::size_t offset = static_cast<std::size_t>(std::max(contourSizes[0], 0));
  std::vector<int> route;
  for (std::size_t h = 1; h < contourSizes.size(); ++h) {
    const std::size_t n = static_cast<std::size_t>(std::max(contourSizes[h], 0));
    const std::size_t end = std::min(offset + n, outlinePixels.size());
    const std::vector<PointI> chain(outlinePixels.begin() + static_cast<std::ptrdiff_t>(std::min(offset, end)),
                                    outlinePixels.begin() + static_cast<std::ptrdiff_t>(end));
    offset += n;
    FindCellPathAlongPixelRoute(chain, route);
    if (!route.empty()) {
      ReduceEdgeCellsFromPath(route);
      GetInShapeAlternativeRoute(route, true);
      // The loop is stored open, its closing cell removed. A route of a single cell has equal ends
      // too and so becomes empty.
      if (route.back() == route.front()) route.pop_back();
      holeRoutes.insert(holeRoutes.end(), route.begin(), route.end());
    }
    // Holes without cells get a 0, which keeps holeSizes in step with the contours.
    holeSizes.push_back(static_cast<int>(route.size()));
  }
}

// Joins holes that touch the main route into it and flags the other contacts. In crossings, 0
// stands for the second route and h for hole h. In owner, -1 is free, 0 the main route, 1 the
// second route and h + 1 hole h, hence the index o - 1 below.
void CVermicelliFill::ExamineRouteIntersection(std::vector<int>& mainRoute, const std::vector<int>& secondRoute,
                                               const std::vector<int>& holeRoutes,
                                               const std::vector<int>& holeSizes,
                                               std::vector<int>& crossings) const {
  crossings.assign(std::max<std::size_t>(contourSizes.size(), holeSizes.size() + 1), 0);
  std::vector<int> owner(cells.size(), -1);
  for (int cell : mainRoute) owner[static_cast<std::size_t>(cell)] = 0;

  if (startPoint != endPoint && !secondRoute.empty() && !mainRoute.empty()) {
    const std::size_t from = secondRoute.front() != mainRoute.front() ? 0 : 1;
    std::size_t to = secondRoute.size() - 1;
    if (secondRoute.back() == mainRoute.back() && to > 0) --to;
    for (std::size_t p = from; p < to; ++p) {
      int& o = owner[static_cast<std::size_t>(secondRoute[p])];
      if (o != -1) {
        crossings[0] = 1;
        break;
      }
      o = 1;
    }
  }

  std::size_t offset = 0;
  for (std::size_t hi = 0; hi < holeSizes.size(); ++hi) {
    const int h = static_cast<int>(hi) + 1;
    const std::size_t n = static_cast<std::size_t>(std::max(holeSizes[hi], 0));
    std::vector<int> hole(holeRoutes.begin() + static_cast<std::ptrdiff_t>(offset),
                          holeRoutes.begin() + static_cast<std::ptrdiff_t>(offset + n));
    offset += n;
    if (hole.empty()) continue;
    if (hole.size() > 1 && hole.back() == hole.front()) hole.pop_back();
    for (std::size_t k = 0; k < hole.size(); ++k) {
      const int cell = hole[k];
      int& o = owner[static_cast<std::size_t>(cell)];
      if (o == -1) {
        o = h + 1;
      } else if (o == 0) {
        // The loop is turned to begin at the shared cell and put in front of it: main 1 2 3 with
        // hole 7 2 8 becomes 1 2 8 7 2 3, so the line goes round the hole and returns to where it
        // left.
        const auto at = std::find(mainRoute.begin(), mainRoute.end(), cell);
        std::vector<int> loop(hole.begin() + static_cast<std::ptrdiff_t>(k), hole.end());
        loop.insert(loop.end(), hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(k));
        mainRoute.insert(at, loop.begin(), loop.end());
        // The whole hole now belongs to the main route, so a later hole touching any of its cells
        // can be joined through it.
        for (int c : hole) owner[static_cast<std::size_t>(c)] = 0;
        break;
      } else {
        // Also reached when a hole's route meets its own cell again; both flags are then the same
        // one.
        crossings[static_cast<std::size_t>(o - 1)] = 1;
        crossings[static_cast<std::size_t>(h)] = 1;
      }
    }
  }
}

}  // namespace KyvSoftware
