/*
 * Grows a route over a grid of cells with up to six neighbours each, so that it covers as much of
 * a shape as it can. A route is a list of cell indexes, and a cell's used flag says that the route
 * has taken it. The path starts from the outline contours, bulges into free cells, links in
 * skipped ones, and splices in the borders of pockets the route does not touch. These steps share
 * the used flags and the random state, so the order in MakePath matters: growth needs the outline
 * route marked as used first.
 */
#include <algorithm>
#include <cstdlib>

#include "designobjects/specialityfills/VermicelliFill.h"
#include "maths/BorderTracer.h"

namespace KyvSoftware {

namespace {

// Starting from a fixed value makes the same shape grow the same route each time. The first draw
// from it is 1000 * 1664525 + 1013904223 = 2678429223, whose top four bits give 9.
constexpr std::uint32_t kSeed = 1000;
// Plays the part of the draw before the first one, so that Draw has a value to compare with.
constexpr int kFirstPreviousDraw = 8;

// Gives the first visit, since a route may pass a cell more than once, and -1 when the cell is not
// on it.
int FirstPosition(const std::vector<int>& route, int cell) {
  const auto it = std::find(route.begin(), route.end(), cell);
  return it == route.end() ? -1 : static_cast<int>(it - route.begin());
}

}  // namespace

// Steps a linear congruential generator and keeps the top four bits, a number from 0 to 15. A draw
// equal to last is replaced, so no two successive draws with the same last are equal: after 13,
// another 13 becomes (13 + 5) & 15 = 2. Growth and straight-section jitter pass their own last but
// share randomState.
int CVermicelliFill::Draw(int& last) {
  randomState = randomState * 1664525u + 1013904223u;
  int r = static_cast<int>(randomState >> 28);
  if (r == last) r = (last + 5) & 15;
  last = r;
  return r;
}

// Expects y to be a neighbour of both x and z; the sums do not check that. Steps of one along a
// row count as a line, and so does turning back, as in 5, 6, 5. Across rows the test depends on
// the row's parity: with 10 columns, 2, 12, 23 gives 2 + 23 - 24 = 1, which is a line in odd row
// 1.
bool CVermicelliFill::IsThreeCellsInOneLine(int x, int y, int z) const {
  if (std::abs(x - y) == 1 && std::abs(y - z) == 1) return true;
  const bool oddRow = (y / columns) % 2 != 0;
  return x + z - 2 * y == (oddRow ? 1 : -1);
}

int CVermicelliFill::CountUnusedNonemptyCells() const {
  int count = 0;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].used == 0 && IsFull(static_cast<int>(i))) ++count;
  return count;
}

// Steps from a and b in the same direction k, so c1 and c2 form a shifted copy of the edge a, b
// and the detour a, c1, c2, b stays connected. The first direction that fits wins; c1 and c2 are
// left alone when none does.
bool CVermicelliFill::FoundTwoNearbyUnusedCells(int a, int b, int& c1, int& c2) const {
  for (int k = 0; k < 6; ++k) {
    const int first = NeighbourInGrid(a, k), second = NeighbourInGrid(b, k);
    if (first < 0 || second < 0) continue;
    if (cells[static_cast<std::size_t>(first)].used != 0 || cells[static_cast<std::size_t>(second)].used != 0)
      continue;
    // In the direction that leads from a to b, or from b to a, the pair would contain an end of
    // the edge itself.
    if (first == b || second == a || !IsFull(first) || !IsFull(second)) continue;
    c1 = first;
    c2 = second;
    return true;
  }
  return false;
}

bool CVermicelliFill::FoundOneNearbyUnusedCell(int a, int b, int& c) const {
  for (int k = 0; k < 6; ++k) {
    const int cell = NeighbourInGrid(a, k);
    if (cell < 0 || cells[static_cast<std::size_t>(cell)].used != 0 || !IsFull(cell)) continue;
    if (!TwoCellCanBeConnected(cell, b)) continue;
    c = cell;
    return true;
  }
  return false;
}

// Alternates two passes until no free cell is left or a pass of single cells adds nothing. A
// further round needs at least one insertion, which lowers remaining, so the loop ends. The new
// route is built in grown and swapped in, so the tests on neighbouring cells see the route as it
// was before the pass.
void CVermicelliFill::ExpandPathToCoverShape(std::vector<int>& route) {
  int remaining = CountUnusedNonemptyCells();
  if (remaining == 0 || route.size() < 2) return;
  std::vector<int> grown;
  for (;;) {
    // Pairs: random bulges a, c1, c2, b.
    const std::size_t size = route.size();
    grown.clear();
    grown.reserve(size * 2);
    for (std::size_t j = 0; j + 1 < size; ++j) {
      const int a = route[j], b = route[j + 1];
      if (a == b) continue;
      grown.push_back(a);
      // The draw is made before looking for free cells, so the random sequence advances once per
      // edge whether or not a bulge fits. Draws of 0 to 6 allow one, about 7 edges in 16.
      const int r = Draw(expandRandLast);
      int c1 = -1, c2 = -1;
      if (r <= 6 && FoundTwoNearbyUnusedCells(a, b, c1, c2)) {
        // A bulge is refused when both its sides would run straight on from the route. Near the
        // route's ends the outer cells do not exist, so the test is left out and the bulge is
        // taken.
        if (j > 0 && j < size - 2 && IsThreeCellsInOneLine(route[j - 1], a, c1) &&
            IsThreeCellsInOneLine(c2, b, route[j + 2]))
          continue;
        grown.push_back(c1);
        grown.push_back(c2);
        cells[static_cast<std::size_t>(c1)].used = 1;
        cells[static_cast<std::size_t>(c2)].used = 1;
        remaining -= 2;
      }
    }
    // The loop adds the start of each edge, so the last cell has to be added here.
    grown.push_back(route.back());
    route.swap(grown);
    if (remaining <= 0 || route.size() < 2) break;

    // Single cells a, c, b.
    const std::size_t size2 = route.size();
    bool inserted = false;
    grown.clear();
    grown.reserve(size2 * 2);
    for (std::size_t j = 0; j + 1 < size2; ++j) {
      const int a = route[j], b = route[j + 1];
      grown.push_back(a);
      int c = -1;
      if (!FoundOneNearbyUnusedCell(a, b, c)) continue;
      // A single cell is refused when the edge into it continues a straight run and the route is
      // also straight just past b. The next test is the same seen from the other end. The index
      // conditions keep both tests within the route.
      const bool straightBefore = j >= 1 && j + 3 < size2 && IsThreeCellsInOneLine(route[j - 1], a, c) &&
                                  IsThreeCellsInOneLine(b, route[j + 2], route[j + 3]);
      const bool straightAfter = j >= 2 && j + 2 < size2 && IsThreeCellsInOneLine(route[j - 2], route[j - 1], a) &&
                                 IsThreeCellsInOneLine(c, b, route[j + 2]);
      if (straightBefore || straightAfter) continue;
      grown.push_back(c);
      cells[static_cast<std::size_t>(c)].used = 1;
      --remaining;
      inserted = true;
    }
    grown.push_back(route.back());
    route.swap(grown);
    if (remaining <= 0 || !inserted) break;
  }
}

// Returns 0 as soon as one neighbour is used, else the number of complete neighbours. So 0 means
// either that the cell touches a used cell or that nothing complete lies around it.
int CVermicelliFill::GetIsolateLevelOfCell(int x) const {
  int level = 0;
  for (int k = 0; k < 6; ++k) {
    const int n = NeighbourInGrid(x, k);
    if (n < 0) continue;
    if (cells[static_cast<std::size_t>(n)].used != 0) return 0;
    if (IsComplete(n)) ++level;
  }
  return level;
}

void CVermicelliFill::LocateSurroundingCells(int x, const std::vector<int>& route, int neighbourCells[6],
                                             int positions[6]) const {
  for (int k = 0; k < 6; ++k) {
    const int n = NeighbourInGrid(x, k);
    neighbourCells[k] = n;
    // A cell can be marked used without being on the route while CheckAndLinkBackSkippedCell runs;
    // it gets -1 here, like a free cell.
    positions[k] = n >= 0 && cells[static_cast<std::size_t>(n)].used != 0 ? FirstPosition(route, n) : -1;
  }
}

// Looks for two successive neighbours of x that also follow each other on the route, and puts x
// between them. With positions 4 and 5, x goes in at 5. The positions are out of date after the
// insertion.
bool CVermicelliFill::JoinCellIntoRouteMethod1(int x, std::vector<int>& route, const int positions[6]) const {
  for (int k = 0; k < 6; ++k) {
    const int p = positions[k], q = positions[(k + 1) % 6];
    if (p == -1 || q == -1 || std::abs(p - q) != 1) continue;
    route.insert(route.begin() + std::max(p, q), x);
    return true;
  }
  return false;
}

// Moves a neighbour n of x to another place on the route, together with x. This needs the cells
// before and after n to be connectable without it, and an edge elsewhere from a cell e, next to x,
// to a cell around n. The route grows by one cell.
bool CVermicelliFill::JoinCellIntoRouteMethod2(int x, std::vector<int>& route, const int neighbourCells[6],
                                               const int positions[6]) const {
  const int size = static_cast<int>(route.size());
  for (int i = 0; i < 6; ++i) {
    const int v = positions[i], n = neighbourCells[i];
    const int p = positions[(i + 5) % 6], q = positions[(i + 1) % 6];
    if (!(v > 0 && v <= size - 2)) continue;
    if (p != -1 && std::abs(p - v) == 1) continue;
    if (q != -1 && std::abs(v - q) == 1) continue;
    if (!TwoCellCanBeConnected(route[static_cast<std::size_t>(v - 1)], route[static_cast<std::size_t>(v + 1)]))
      continue;

    int set[6];
    int setSize = 0;
    for (int k = 0; k < 6; ++k) {
      const int m = NeighbourInGrid(n, k);
      if (m < 0 || m == x || m == neighbourCells[(i + 5) % 6] || m == neighbourCells[(i + 1) % 6]) continue;
      set[setSize++] = m;
    }
    // The set holds the cells around n except x and the two neighbours of x on either side of n.
    const auto inSet = [&](int cell) { return std::find(set, set + setSize, cell) != set + setSize; };

    for (const int e : {p, q}) {
      if (e == -1) continue;
      int at = -1;
      int first = 0, second = 0;
      if (e > 0 && inSet(route[static_cast<std::size_t>(e - 1)])) {
        at = e;
        // The order of the pair keeps the chain connected: route[e - 1], n, x, e here, and e, x,
        // n, route[e + 1] in the other case.
        first = n;
        second = x;
      } else if (e < size - 1 && inSet(route[static_cast<std::size_t>(e + 1)])) {
        at = e + 1;
        first = x;
        second = n;
      }
      if (at < 0) continue;
      const int pair[2] = {first, second};
      route.insert(route.begin() + at, pair, pair + 2);
      // Takes out the old visit to n, which the insertion has moved by two when it lay at or
      // behind the insertion point: with v = 7 and at = 3 it is now at 9.
      route.erase(route.begin() + (at <= v ? v + 2 : v));
      return true;
    }
  }
  return false;
}

// Tries to join each free cell of level 0, and picks as key cell the complete cell with the
// highest level above 0, the first one on a tie. The result is true when no attempted join failed,
// which does not mean that the shape is covered. keyCell is written only when foundKey becomes
// true.
bool CVermicelliFill::CheckAndLinkBackSkippedCell(std::vector<int>& route, bool& foundKey, int& keyCell) {
  std::vector<int> candidates;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].used == 0 && IsFull(static_cast<int>(i))) candidates.push_back(static_cast<int>(i));
  foundKey = false;
  int best = -1;
  std::vector<int> failed;
  int neighbourCells[6], positions[6];
  for (int e : candidates) {
    const int level = GetIsolateLevelOfCell(e);
    if (level == 0) {
      LocateSurroundingCells(e, route, neighbourCells, positions);
      if (!JoinCellIntoRouteMethod1(e, route, positions) &&
          !JoinCellIntoRouteMethod2(e, route, neighbourCells, positions))
        failed.push_back(e);
      // Failed cells are marked too, so later candidates next to them get level 0 and are tried in
      // the same pass. The marks are taken back after the loop.
      cells[static_cast<std::size_t>(e)].used = 1;
    } else if (IsComplete(e) && (best == -1 || level > best)) {
      foundKey = true;
      keyCell = e;
      best = level;
    }
  }
  for (int e : failed) cells[static_cast<std::size_t>(e)].used = 0;
  ReduceEdgeCellsFromPath(route);
  return failed.empty();
}

// Links a pocket of free cells to the route: traces a border from the key cell, finds where a
// crossing contour passes between used and free cells, and inserts the border there as a round
// trip.
bool CVermicelliFill::TakeInUnusedKeyCellToPath(std::vector<int>& route, const std::vector<int>& secondRoute,
                                                const std::vector<int>& holeRoutes,
                                                const std::vector<int>& holeSizes,
                                                const std::vector<int>& crossings, int keyCell) {
  if (secondRoute.empty() && holeRoutes.empty()) return false;
  if (keyCell < 0 || static_cast<std::size_t>(keyCell) >= cells.size()) return false;
  const std::size_t oldSize = route.size();

  // The routes of the contours that cross another, as [begin, end) ranges.
  std::vector<std::pair<const int*, const int*>> contours;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    const int* begin = nullptr;
    const int* end = nullptr;
    if (i == 0) {
      begin = secondRoute.data();
      end = begin + secondRoute.size();
    } else if (i - 1 < holeSizes.size()) {
      const std::size_t n = static_cast<std::size_t>(std::max(holeSizes[i - 1], 0));
      if (offset + n > holeRoutes.size()) break;
      begin = holeRoutes.data() + offset;
      end = begin + n;
      // The offset must move on even for holes that are not taken, as holeRoutes holds the routes
      // end to end: with sizes 12 and 9 the second hole is [12, 21).
      offset += n;
    } else {
      break;
    }
    if (crossings[i] == 1 && end - begin > 1) contours.emplace_back(begin, end);
  }

  std::vector<int> marks(cells.size(), 0);
  for (const auto& [begin, end] : contours)
    for (const int* c = begin; c + 1 < end; ++c)
      if (cells[static_cast<std::size_t>(*c)].used == 0) marks[static_cast<std::size_t>(*c)] = 1;

  Maths::CBorderTracer tracer;
  tracer.size = {columns, rows};
  tracer.bitmap = marks.data();
  tracer.createControlPoints = false;
  // The tracer works on the grid with one pixel per cell: key cell 47 with 20 columns starts at
  // (7, 2).
  tracer.seedPoint = std::make_unique<CommonTypes::PointI>(CommonTypes::PointI{keyCell % columns, keyCell / columns});
  tracer.CreateBorderPoints();
  const Maths::CBorderTracer::BorderInfo* info = tracer.GetBorderPoints();
  if (info == nullptr || info->count <= 0 || info->points == nullptr) return false;
  std::vector<int> border;
  border.reserve(static_cast<std::size_t>(info->count));
  for (int i = 0; i < info->count; ++i) border.push_back(CellIndex(info->points[i].y, info->points[i].x));

  std::fill(marks.begin(), marks.end(), 0);
  for (int c : border) marks[static_cast<std::size_t>(c)] = 1;
  if (border.size() > 1 && border.back() == border.front()) border.pop_back();

  int bestScore = -1;
  int E = -1, B = -1;
  for (const auto& [begin, end] : contours) {
    for (const int* c = begin; c + 1 < end; ++c) {
      const int O = c[0], N = c[1];
      const bool usedO = cells[static_cast<std::size_t>(O)].used != 0;
      const bool usedN = cells[static_cast<std::size_t>(N)].used != 0;
      const bool markO = marks[static_cast<std::size_t>(O)] == 1, markN = marks[static_cast<std::size_t>(N)] == 1;
      // One cell must be used and the other free, which marks the step between route and pocket,
      // and at least one must lie on the border. The pair with the most pixels wins.
      if (usedO == usedN || !(markO || markN)) continue;
      const int score = cells[static_cast<std::size_t>(O)].pixelCount + cells[static_cast<std::size_t>(N)].pixelCount;
      if (score <= bestScore) continue;
      bestScore = score;
      E = markO ? O : N;
      B = markO ? N : O;
    }
  }
  if (E < 0) return false;

  const auto at = std::find(border.begin(), border.end(), E);
  if (at == border.end()) return false;
  std::rotate(border.begin(), at, border.end());
  const int i = FirstPosition(route, B);
  if (i < 0) return false;

  // The route goes from B once round the border and back to B. Route 3, 4, 5 with B = 4, E = 8 and
  // border 8, 7, 9 becomes 3, 4, 8, 7, 9, 8, 4, 5.
  std::vector<int> joined(route.begin(), route.begin() + i + 1);
  joined.insert(joined.end(), border.begin(), border.end());
  joined.push_back(E);
  joined.insert(joined.end(), route.begin() + i, route.end());
  route.swap(joined);
  for (int c : border) cells[static_cast<std::size_t>(c)].used = 1;
  ReduceEdgeCellsFromPath(route);
  return route.size() != oldSize;
}

void CVermicelliFill::MakePath(std::vector<int>& route) {
  route.clear();
  if (outlinePixels.empty() || cells.empty()) return;
  std::vector<int> secondRoute, holeRoutes, holeSizes, crossings;
  MakeMainPathUsingOutline(route, secondRoute);
  MakeRoundPathForHoles(holeRoutes, holeSizes);
  ExamineRouteIntersection(route, secondRoute, holeRoutes, holeSizes, crossings);
  // Contour cells that are not on the main route stay unmarked, and TakeInUnusedKeyCellToPath
  // later relies on finding them free.
  for (int cell : route) cells[static_cast<std::size_t>(cell)].used = 1;
  randomState = kSeed;
  expandRandLast = kFirstPreviousDraw;
  straightRandLast = kFirstPreviousDraw;

  ExpandPathToCoverShape(route);
  bool foundKey = false;
  int keyCell = -1;
  bool ok = CheckAndLinkBackSkippedCell(route, foundKey, keyCell);
  // Repeats while joins fail but the route's length still changes, because a newly joined cell can
  // offer a place to one that failed before.
  const auto repeatCheck = [&] {
    std::size_t length;
    do {
      length = route.size();
      ok = CheckAndLinkBackSkippedCell(route, foundKey, keyCell);
    } while (!ok && route.size() != length);
  };
  // Every pass takes at least one pocket border cell onto the route for good; the bound
  // only guards against a grid that keeps changing without progress.
  for (std::size_t rounds = 0; foundKey && rounds <= cells.size(); ++rounds) {
    if (!ok) repeatCheck();
    if (!TakeInUnusedKeyCellToPath(route, secondRoute, holeRoutes, holeSizes, crossings, keyCell)) break;
    ExpandPathToCoverShape(route);
    ok = CheckAndLinkBackSkippedCell(route, foundKey, keyCell);
  }
  if (!ok) repeatCheck();
}

}  // namespace KyvSoftware
