/*
 * Finds a route through a stitched area from top to bottom, or from left to right, that keeps to
 * free pixels where a band of stitches lets it and otherwise crosses the stitches at a low cost.
 * Lines drawn through the stamper add weight to an image made by MakeEmptyImage, and FinishBitmap
 * cuts that image into bands of stitched rows held in m_sections. GetOptimalRoute then takes the
 * bands in order, picks one of two searches for each, simplifies the result and maps it back to
 * area coordinates. BeginBitmap has to come before FinishBitmap, and both before GetOptimalRoute,
 * because the area and direction it stores decide how the image is turned and how the route is
 * turned back.
 */
#include "zr4/designcutter/CutRouteFinderCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iterator>

#include "maths/GraphAlgorithms.h"
#include "maths/LinePoints.h"
#include "maths/Rounding.h"

namespace KyvSoftware::CutRouteFinding {

using Image = CCutRouteFinderCore::CIntensityImage;

namespace {

// Free pixels reached from a band's top while it is tested for a corridor.
constexpr std::uint32_t kCorridorMark = 0xFF000000u;
// Stamped sums stop below the marker, so that no stitched pixel is taken for one.
constexpr std::uint32_t kMaxWeight = kCorridorMark - 1;
// The stamp reaches this far from its centre.
constexpr std::int64_t kStampRadius = 3;

// Weights fall off from the centre: each axis gives 4 minus the distance from the middle cell, and
// the two are squared and added. The centre is 16 + 16 = 32, the middle of an edge 1 + 16 = 17 and
// a corner 1 + 1 = 2, so no cell is zero and every stamped pixel counts as stitched.
constexpr std::array<std::array<std::uint32_t, 7>, 7> MakeAddBuf() {
  std::array<std::array<std::uint32_t, 7>, 7> table{};
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int dr = 4 - (r < 3 ? 3 - r : r - 3);
      const int dc = 4 - (c < 3 ? 3 - c : c - 3);
      table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          static_cast<std::uint32_t>(dr * dr + dc * dc);
    }
  return table;
}

int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

// Saturates instead of wrapping, so a coordinate that leaves the 32-bit range ends at its limit
// and keeps its sign.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

const std::array<std::array<std::uint32_t, 7>, 7> CCutRouteFinderCore::AddBuf = MakeAddBuf();

// ---- Stamping

CCutRouteFinderCore::CIntensityStamper::CIntensityStamper(CIntensityImage& image, const RectI& area,
                                                          const SizeI& offset)
    : m_image(image),
      m_dx(static_cast<std::int64_t>(offset.width) - area.left),
      m_dy(static_cast<std::int64_t>(offset.height) - area.top) {}

// Area coordinates become image pixels, with the area's left top corner landing on offset: with
// left 100 and offset 0, x 130 becomes 30. The result is 64 bits wide and may lie far outside the
// image; LineTo and AddPointToMap do the clipping.
CCutRouteFinderCore::CIntensityStamper::Point64 CCutRouteFinderCore::CIntensityStamper::ToImage(
    const PointI& position) const {
  return {position.x + m_dx, position.y + m_dy};
}

// Places the pen without stamping; the start point is stamped by the LineTo that follows.
void CCutRouteFinderCore::CIntensityStamper::MoveTo(const PointI& position) {
  m_pen = ToImage(position);
  m_placed = true;
}

// Stamps every point of the line, both ends included, so a joint between two consecutive lines is
// stamped twice and its centre pixel gains 64 from those two stamps. Without an earlier MoveTo the
// first call only places the pen.
void CCutRouteFinderCore::CIntensityStamper::LineTo(const PointI& position) {
  const Point64 to = ToImage(position);
  if (!m_placed) {
    m_pen = to;
    m_placed = true;
    return;
  }
  // The points of the digital straight line from the pen to the point (as GetPointsInLine
  // gives them), visited only where a stamp can still reach the image: a line from a far
  // outside position costs no more than one across the image.
  const Point64 a = m_pen;
  // The pen moves before any early return, so a line that misses the image still sets the start of
  // the next one.
  m_pen = to;
  const std::int64_t width = m_image.width, height = m_image.height;
  const std::int64_t dx = to.x - a.x, dy = to.y - a.y;
  const std::int64_t DX = std::llabs(dx), DY = std::llabs(dy);
  // The major axis is the one with the longer extent, and the line has one point per step along
  // it. A tie goes to y, so a major step of zero means that the line is a single point.
  const bool xMajor = DX > DY;
  const std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  const int majorStep = Sign(xMajor ? dx : dy), minorStep = Sign(xMajor ? dy : dx);
  const std::int64_t majorLength = xMajor ? DX : DY, minorLength = xMajor ? DY : DX;
  const std::int64_t majorLo = -kStampRadius, minorLo = -kStampRadius;
  // A centre up to three pixels outside the image still touches it, so the bounds are widened by
  // the stamp radius: a width of 100 admits centres from -3 to 102.
  const std::int64_t majorHi = (xMajor ? width : height) + kStampRadius - 1;
  const std::int64_t minorHi = (xMajor ? height : width) + kStampRadius - 1;

  // The range of k is cut down to the steps whose major coordinate is within those bounds. For a
  // width of 100 and a line from x = -1000 to 1000, k runs from 997 to 1102 instead of 0 to 2000.
  std::int64_t kLo = 0, kHi = majorLength;
  if (majorStep > 0) {
    kLo = std::max(kLo, majorLo - major0);
    kHi = std::min(kHi, majorHi - major0);
  } else if (majorStep < 0) {
    kLo = std::max(kLo, major0 - majorHi);
    kHi = std::min(kHi, major0 - majorLo);
  } else if (major0 < majorLo || major0 > majorHi) {
    return;
  }
  if (kLo > kHi) return;

  // Point k lies at major0 + k steps and minor0 + m(k) steps, m(k) =
  // floor((2 minorLength k + majorLength) / (2 majorLength)); r is the remainder.
  const std::int64_t twoMajor = 2 * majorLength, twoMinor = 2 * minorLength;
  std::int64_t m = 0, r = 0;
  if (majorLength > 0) {
    // The walk starts in the middle of the line, so m and r are computed directly for kLo. Extents
    // can need 33 bits, and twice one times the other no longer fits in 64, hence the wider type.
    // With lengths 5 and 2, k = 2 gives (4 * 2 + 5) / 10, which is m = 1 and r = 3.
    const __int128 numerator = static_cast<__int128>(twoMinor) * kLo + majorLength;
    m = static_cast<std::int64_t>(numerator / twoMajor);
    r = static_cast<std::int64_t>(numerator % twoMajor);
  }
  for (std::int64_t k = kLo; k <= kHi; ++k) {
    const std::int64_t major = major0 + majorStep * k;
    const std::int64_t minor = minor0 + minorStep * m;
    // A point off the image on the minor axis is skipped while the line still approaches. The loop
    // ends once the line runs parallel to the image or away from it.
    if (minor >= minorLo && minor <= minorHi) {
      if (xMajor)
        AddPointToMap(major, minor, m_image);
      else
        AddPointToMap(minor, major, m_image);
    } else if (minorStep == 0 || (minorStep > 0) == (minor > minorHi)) {
      break;  // past the image for good
    }
    // The minor length never exceeds the major one, so m grows by at most one per step and a
    // single subtraction brings r back below twoMajor.
    r += twoMinor;
    if (r >= twoMajor) {
      ++m;
      r -= twoMajor;
    }
  }
}

// Adds one stamp centred on x, y, leaving out the pixels that fall outside the image. The reach of
// 3 has to agree with kStampRadius, or LineTo would clip away centres that still touch the image.
void CCutRouteFinderCore::AddPointToMap(std::int64_t x, std::int64_t y, CIntensityImage& image) {
  for (int dy = -3; dy <= 3; ++dy) {
    const std::int64_t py = y + dy;
    if (py < 0 || py >= image.height) continue;
    for (int dx = -3; dx <= 3; ++dx) {
      const std::int64_t px = x + dx;
      if (px < 0 || px >= image.width) continue;
      std::uint32_t& pixel = image.At(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
      const std::uint32_t add = AddBuf[static_cast<std::size_t>(dy + 3)][static_cast<std::size_t>(dx + 3)];
      // The comparison is made before adding, so the sum cannot wrap; a pixel that would pass
      // kMaxWeight stays at it.
      pixel = pixel > kMaxWeight - add ? kMaxWeight : pixel + add;
    }
  }
}

// ---- Image and sections

bool CCutRouteFinderCore::MakeEmptyImage(const RectI& area, CIntensityImage& image) {
  // Reset first, so that a refused area leaves an image of 0 by 0. FinishBitmap ignores such an
  // image, and GetOptimalRoute then returns false for want of sections.
  image = CIntensityImage{};
  const std::int64_t width = static_cast<std::int64_t>(area.right) - area.left;
  const std::int64_t height = static_cast<std::int64_t>(area.bottom) - area.top;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return false;
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.pixels.assign(static_cast<std::size_t>(width * height), 0);
  return true;
}

// Drops the bands of the previous bitmap. The area and direction must stay unchanged until the
// route has been read, as GetOptimalRoute undoes the turn and the offset with them.
void CCutRouteFinderCore::BeginBitmap(const RectI& area, bool topToBottom) {
  m_sections.clear();
  m_area = area;
  m_topToBottom = topToBottom;
}

void CCutRouteFinderCore::FinishBitmap(CIntensityImage&& built) {
  if (built.width <= 0 || built.height <= 0) return;
  if (m_topToBottom) {
    SplitBitmapToSimplify(built, m_sections);
    return;
  }
  // A quarter turn: the built image's top row becomes the rightmost column, its left
  // column the top row, so that the search from top to bottom runs left to right.
  CIntensityImage turned;
  // Pixel (x, y) moves to (height - 1 - y, x): in an image 40 high, (30, 10) becomes (29, 30).
  // GetOptimalRoute reverses this with x = row and y = 40 - 1 - 29 = 10, which relies on the built
  // image being as high as the area.
  turned.width = built.height;
  turned.height = built.width;
  turned.pixels.assign(built.pixels.size(), 0);
  for (std::int32_t y = 0; y < built.height; ++y)
    for (std::int32_t x = 0; x < built.width; ++x) turned.At(built.height - 1 - y, x) = built.At(x, y);
  // Releases the unturned pixels before the bands are copied, so that three copies are not held at
  // once.
  built = CIntensityImage{};
  SplitBitmapToSimplify(turned, m_sections);
}

// Appends one section for each unbroken run of rows holding any weight. Blank rows between runs
// are dropped, and an entirely blank image adds no section.
void CCutRouteFinderCore::SplitBitmapToSimplify(const CIntensityImage& image,
                                                std::vector<std::shared_ptr<CStitchSection>>& sections) {
  std::vector<RowState> rows(static_cast<std::size_t>(std::max(image.height, 0)), 0);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    rows[static_cast<std::size_t>(y)] =
        std::any_of(begin, begin + image.width, [](std::uint32_t v) { return v != 0; }) ? 1 : 0;
  }
  const auto width = static_cast<std::size_t>(image.width);
  for (std::int32_t p = 0; p < image.height;) {
    if (rows[static_cast<std::size_t>(p)] == 0) {
      ++p;
      continue;
    }
    std::int32_t q = p;
    while (q < image.height && rows[static_cast<std::size_t>(q)] != 0) ++q;
    auto section = std::make_shared<CStitchSection>();
    section->image = std::make_unique<CIntensityImage>();
    CIntensityImage& band = *section->image;
    band.width = image.width;
    // One blank row is added above and below the band, so a route can enter and leave at any
    // column. Stitched rows 5 to 7 give p = 5, q = 8 and a height of 5.
    band.height = q - p + 2;
    band.pixels.assign(width * static_cast<std::size_t>(band.height), 0);
    std::copy(image.pixels.begin() + static_cast<std::ptrdiff_t>(p) * image.width,
              image.pixels.begin() + static_cast<std::ptrdiff_t>(q) * image.width,
              band.pixels.begin() + static_cast<std::ptrdiff_t>(width));
    // Band row 0 is the added blank row, so the band's row 1 falls on image row p. For a band that
    // begins at the image's top this is -1.
    section->firstRow = p - 1;
    sections.push_back(std::move(section));
    p = q;
  }
}

// Replaces the region of oldValue joined to the seed through its four sides and returns the number
// of pixels changed. Diagonal contact does not join, which matches the overlap test in
// GetRouteWithoutCut: a corridor found here is also connected there.
std::uint32_t CCutRouteFinderCore::FloodFill4(CIntensityImage& image, const PointI& seed,
                                              std::uint32_t oldValue, std::uint32_t newValue) {
  // Equal values have to be turned away, since filled pixels would keep matching oldValue and be
  // queued without end.
  if (oldValue == newValue || seed.x < 0 || seed.y < 0 || seed.x >= image.width ||
      seed.y >= image.height)
    return 0;
  std::uint32_t filled = 0;
  std::deque<PointI> queue{seed};
  while (!queue.empty()) {
    const PointI p = queue.front();
    queue.pop_front();
    // A pixel can be queued from the row above and the row below, or be filled as part of a run
    // before its turn comes.
    if (image.At(p.x, p.y) != oldValue) continue;
    std::int32_t left = p.x, right = p.x;
    while (left > 0 && image.At(left - 1, p.y) == oldValue) --left;
    while (right + 1 < image.width && image.At(right + 1, p.y) == oldValue) ++right;
    for (std::int32_t x = right; x >= left; --x) {
      image.At(x, p.y) = newValue;
      ++filled;
      if (p.y > 0 && image.At(x, p.y - 1) == oldValue) queue.push_back({x, p.y - 1});
      if (p.y + 1 < image.height && image.At(x, p.y + 1) == oldValue) queue.push_back({x, p.y + 1});
    }
  }
  return filled;
}

// ---- Routes

bool CCutRouteFinderCore::GetOptimalRoute(std::vector<PointI>& route) {
  if (m_sections.empty()) return false;
  const std::int64_t areaHeight = static_cast<std::int64_t>(m_area.bottom) - m_area.top;
  // New points go behind whatever the caller already has in route; only those from here on are
  // shifted by the area's origin at the end.
  const std::size_t begin = route.size();
  for (const std::shared_ptr<CStitchSection>& section : m_sections) {
    CIntensityImage& image = *section->image;
    // The top row is blank, so one fill from its corner reaches every free pixel connected to the
    // top. A corridor exists when the mark shows up in the last row.
    FloodFill4(image, {0, 0}, 0, kCorridorMark);
    const auto lastRow = image.pixels.begin() + static_cast<std::ptrdiff_t>(image.height - 1) * image.width;
    const bool corridor = std::find(lastRow, lastRow + image.width, kCorridorMark) != lastRow + image.width;
    // Turns the marks back into free pixels. Both searches read nonzero as stitched, and a second
    // call must find the image unchanged.
    FloodFill4(image, {0, 0}, kCorridorMark, 0);

    std::vector<PointI> band;
    if (corridor)
      GetRouteWithoutCut(*section, band);
    else
      GetRouteWithCut(*section, band);
    SimplifyRoute(band, 1000, m_splitSpan);
    for (const PointI& p : band) {
      // A band ends on the blank row below it and the next starts on the blank row above it. With
      // a single blank row between them, both have points on that same row.
      const std::int64_t row = static_cast<std::int64_t>(p.y) + section->firstRow;
      if (m_topToBottom)
        route.push_back({p.x, ClampToInt32(row)});
      else
        route.push_back({ClampToInt32(row), ClampToInt32(areaHeight - 1 - p.x)});
    }
  }
  for (std::size_t i = begin; i < route.size(); ++i)
    route[i] = {ClampToInt32(static_cast<std::int64_t>(route[i].x) + m_area.left),
                ClampToInt32(static_cast<std::int64_t>(route[i].y) + m_area.top)};
  return true;
}

// Treats each horizontal run of free pixels as a graph node, joins runs that overlap in
// neighbouring rows and takes the path with the fewest runs from the top row to the bottom row.
// The route is left as it was when the rows are not connected.
void CCutRouteFinderCore::GetRouteWithoutCut(const CStitchSection& section, std::vector<PointI>& route) {
  const CIntensityImage& image = *section.image;
  std::vector<CScanline> scanlines;
  // Runs of row y occupy rowStart[y] up to rowStart[y + 1]; the extra last entry closes the final
  // row.
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(image.height) + 1, 0);
  for (std::int32_t y = 0; y < image.height; ++y) {
    rowStart[static_cast<std::size_t>(y)] = scanlines.size();
    for (std::int32_t x = 0; x < image.width;) {
      if (image.At(x, y) != 0) {
        ++x;
        continue;
      }
      std::int32_t end = x;
      while (end + 1 < image.width && image.At(end + 1, y) == 0) ++end;
      scanlines.push_back({x, end, y});
      x = end + 1;
    }
  }
  rowStart[static_cast<std::size_t>(image.height)] = scanlines.size();

  CGraphAlgorithms graph;
  graph.SetNumberOfNodes(scanlines.size());
  for (std::int32_t y = 0; y + 1 < image.height; ++y) {
    std::size_t i = rowStart[static_cast<std::size_t>(y)];
    std::size_t j = rowStart[static_cast<std::size_t>(y) + 1];
    const std::size_t iEnd = j, jEnd = rowStart[static_cast<std::size_t>(y) + 2];
    // Both rows are sorted by column, so one merge finds all overlaps by dropping the run that
    // ends first. For [0,4] and [6,9] above [3,7], the lower run is linked to the first, stays
    // because 4 < 7, and is then linked to the second.
    while (i < iEnd && j < jEnd) {
      const CScanline& a = scanlines[i];
      const CScanline& b = scanlines[j];
      if (a.start <= b.end && b.start <= a.end) graph.AddEdge(i, j, 1, false);
      if (a.end < b.end)
        ++i;
      else
        ++j;
    }
  }
  graph.PrepareEdgesForOptimization();

  const std::size_t lastRow = static_cast<std::size_t>(image.height) - 1;
  int best = CGraphAlgorithms::CostUndef();
  std::size_t bestSource = 0, bestTarget = 0, searched = SIZE_MAX;
  // Bands from SplitBitmapToSimplify have blank first and last rows, each a single run, so there
  // is one source and one target. The loops also cope with several, and a tie keeps the first
  // pair.
  for (std::size_t source = rowStart[0]; source < rowStart[1]; ++source) {
    graph.BreadthFirstSearch(source, 0x40000000);
    searched = source;
    for (std::size_t target = rowStart[lastRow]; target < rowStart[lastRow + 1]; ++target) {
      const int cost = graph.GetCost(target);
      if (cost < best) {
        best = cost;
        bestSource = source;
        bestTarget = target;
      }
    }
  }
  if (best == CGraphAlgorithms::CostUndef()) return;
  // The route is read from the latest search, so the best source is searched again if another came
  // after it.
  if (searched != bestSource) graph.BreadthFirstSearch(bestSource, 0x40000000);

  std::vector<std::uint64_t> nodes;
  graph.GetReverseRoute(bestSource, bestTarget, std::back_inserter(nodes));
  std::reverse(nodes.begin(), nodes.end());
  std::vector<PointI> points;
  std::vector<RectI> ranges;
  points.reserve(nodes.size());
  ranges.reserve(nodes.size());
  for (const std::uint64_t node : nodes) {
    const CScanline& s = scanlines[static_cast<std::size_t>(node)];
    // The middle of each run is the starting point, and the run itself is the range within which
    // smoothing may move it.
    points.push_back({(s.start + s.end) / 2, s.row});
    ranges.push_back({s.start, s.row, s.end, s.row});
  }
  SmoothOutPoints(points, ranges);
  route = std::move(points);
}

// Pulls each column towards its neighbours in repeated passes until nothing moves or the pass
// limit is reached. Points change in place, so each one already sees the new position of the one
// before it; an end point stands in for its missing neighbour.
void CCutRouteFinderCore::SmoothOutPoints(std::vector<PointI>& points, const std::vector<RectI>& ranges) {
  const std::size_t n = std::min(points.size(), ranges.size());
  if (n == 0) return;
  for (int pass = 0; pass < 20000; ++pass) {
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t x = points[i].x;
      const std::int64_t previous = i == 0 ? x : points[i - 1].x;
      const std::int64_t next = i + 1 == n ? x : points[i + 1].x;
      // Each quotient is truncated separately: 8, 20 and 16 give 2 + 10 + 4 = 16 for the middle
      // point.
      std::int64_t value = previous / 4 + x / 2 + next / 4;
      const RectI& r = ranges[i];
      // Wide runs keep the point four pixels clear of both ends, so 0 to 11 allows 4 to 7.
      // Narrower runs are used in full, as the margin could leave little or no room, and lo never
      // exceeds hi.
      const bool wide = static_cast<std::int64_t>(r.right) - r.left > 10;
      const std::int64_t lo = wide ? static_cast<std::int64_t>(r.left) + 4 : r.left;
      const std::int64_t hi = wide ? static_cast<std::int64_t>(r.right) - 4 : r.right;
      value = std::max(lo, std::min(hi, value));
      if (value != x) {
        points[i].x = static_cast<std::int32_t>(value);
        changed = true;
      }
    }
    if (!changed) break;
  }
}

// Tries every start column in both directions with three preferences each and keeps the cheapest
// walk. Within a direction a tie keeps the earlier preference; between directions a tie goes to
// the upward walk.
void CCutRouteFinderCore::GetRouteWithCut(const CStitchSection& section, std::vector<PointI>& route) {
  const CIntensityImage& image = *section.image;
  const int lastColumn = image.width - 1;
  std::int64_t downCost = kNoRoute, upCost = kNoRoute;
  std::vector<PointI> down, up;
  for (const Direction lean : {Right, Down, Left}) {
    std::vector<PointI> path;
    const std::int64_t cost = GetRouteByNearestNeighbour(0, lastColumn, image, path, true, lean);
    if (cost < downCost) {
      downCost = cost;
      down = std::move(path);
    }
  }
  for (const Direction lean : {Right, Up, Left}) {
    std::vector<PointI> path;
    const std::int64_t cost = GetRouteByNearestNeighbour(0, lastColumn, image, path, false, lean);
    if (cost < upCost) {
      upCost = cost;
      up = std::move(path);
    }
  }
  // The upward walk starts at the bottom, whereas GetOptimalRoute joins bands from top to bottom.
  std::reverse(up.begin(), up.end());
  route = downCost < upCost ? std::move(down) : std::move(up);
}

// Walks greedily from each start column, looking one row ahead at a time, and returns the lowest
// cost with its walk in path. The result is therefore the best of these walks, not necessarily the
// cheapest route there is. A lean that does not fit the direction, or an empty range or image,
// returns kNoRoute and leaves path alone.
std::int64_t CCutRouteFinderCore::GetRouteByNearestNeighbour(int firstStart, int lastStart,
                                                            const CIntensityImage& image,
                                                            std::vector<PointI>& path, bool downward,
                                                            Direction lean) {
  // Candidates are compared with a strict less-than, so among equal pixels the first in this order
  // wins; that is how lean steers the walk.
  std::array<Direction, 3> order{};
  if (downward && lean == Right)
    order = {DownRight, Down, DownLeft};
  else if (downward && lean == Down)
    order = {Down, DownRight, DownLeft};
  else if (downward && lean == Left)
    order = {DownLeft, Down, DownRight};
  else if (!downward && lean == Right)
    order = {UpRight, Up, UpLeft};
  else if (!downward && lean == Up)
    order = {Up, UpRight, UpLeft};
  else if (!downward && lean == Left)
    order = {UpLeft, Up, UpRight};
  else
    return kNoRoute;
  if (firstStart > lastStart || image.width <= 0 || image.height <= 0) return kNoRoute;
  firstStart = std::max(firstStart, 0);
  lastStart = std::min(lastStart, image.width - 1);

  const auto columnStep = [](Direction d) {
    return d == DownRight || d == UpRight ? 1 : d == DownLeft || d == UpLeft ? -1 : 0;
  };
  const std::int32_t startRow = downward ? 0 : image.height - 1;
  const std::int32_t endRow = downward ? image.height - 1 : 0;
  const std::int32_t rowStep = downward ? 1 : -1;
  std::int64_t best = kNoRoute;
  std::vector<PointI> walk;
  for (std::int32_t x0 = firstStart; x0 <= lastStart; ++x0) {
    std::int32_t x = x0, y = startRow;
    std::int64_t cost = 0;
    Direction previous = NoMove;
    walk.clear();
    walk.push_back({x, y});
    while (y != endRow) {
      const std::int32_t nextRow = y + rowStep;
      std::int64_t candidateCost = kNoRoute;
      std::int32_t candidateColumn = x;
      Direction candidate = NoMove;
      for (const Direction d : order) {
        const std::int32_t column = x + columnStep(d);
        if (column < 0 || column >= image.width) continue;
        // A free pixel costs 1 and a pixel of weight 32 costs 97. The widening comes before the
        // multiplication because three times a large weight does not fit in 32 bits.
        const std::int64_t c = 3 * static_cast<std::int64_t>(image.At(column, nextRow)) + 1;
        if (c < candidateCost) {
          candidateCost = c;
          candidateColumn = column;
          candidate = d;
        }
      }
      Direction sideways = NoMove;
      // A cost above 1 means that all reachable pixels of the next row are stitched. The walk then
      // slides along free pixels of its own row, looking for a gap.
      if (candidateCost > 1) {
        // A slide may not turn back on the one just made. It thus goes one way until a gap, a
        // stitch or the image edge stops it, which bounds the steps spent in a row.
        const bool right = x + 1 < image.width && previous != Left && image.At(x + 1, y) == 0;
        const bool left = x > 0 && previous != Right && image.At(x - 1, y) == 0;
        if (lean == Left)
          sideways = left ? Left : right ? Right : NoMove;
        else
          sideways = right ? Right : left ? Left : NoMove;
      }
      if (sideways != NoMove) {
        x += sideways == Right ? 1 : -1;
        cost += 1;
        previous = sideways;
      } else {
        x = candidateColumn;
        y = nextRow;
        cost += candidateCost;
        previous = candidate;
      }
      walk.push_back({x, y});
    }
    if (cost < best) {
      best = cost;
      path = walk;
    }
  }
  return best;
}

// ---- Simplification

PointI CCutRouteFinderCore::Rotate(const PointI& point, double c, double s) {
  // With the c and s that SimplifyRoute passes, this lays the chord along the positive x axis. A
  // chord to (3, 4) has c = 0.6 and s = -0.8, and its end becomes (5, 0).
  const double x = point.x, y = point.y;
  return {Maths::RoundHalfAwayFromZero(x * c - y * s), Maths::RoundHalfAwayFromZero(y * c + x * s)};
}

// The point (1, 0) about the origin goes to (0, -1), which is clockwise where y grows upwards.
PointI CCutRouteFinderCore::Rotate90CW(const PointI& point, const PointI& centre) {
  return {centre.x + (point.y - centre.y), centre.y - (point.x - centre.x)};
}

// Redraws the route pixel by pixel, then approximates it with chords, halving the worst one until
// the fit is good enough. A route of fewer than two points comes out empty.
void CCutRouteFinderCore::SimplifyRoute(std::vector<PointI>& route, int maxPoints, int minHalfSpan) {
  std::vector<PointI> raster;
  raster.reserve(1000);
  std::vector<PointI> line;
  for (std::size_t i = 1; i < route.size(); ++i) {
    line.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(route[i - 1], route[i])));
    const int count = Maths::GetPointsInLine(route[i - 1], route[i], line.data());
    for (int k = 0; k < count; ++k) {
      const PointI& p = line[static_cast<std::size_t>(k)];
      if (raster.empty() || raster.back() != p) raster.push_back(p);
    }
  }
  if (raster.empty()) {
    route.clear();
    return;
  }

  struct Chord {
    std::size_t first, last;
    bool measured;
    double deviation;
  };
  const auto measure = [&raster](Chord& chord) {
    chord.measured = true;
    chord.deviation = 0;
    const PointI P = raster[chord.first], Q = raster[chord.last];
    const double d = std::hypot(static_cast<double>(Q.x) - P.x, static_cast<double>(Q.y) - P.y);
    if (d == 0) return;  // no direction: never split
    // s is the negated sine of the chord's angle, because Rotate turns by the angle it is given
    // and the chord has to be turned back to the axis.
    const double c = (static_cast<double>(Q.x) - P.x) / d, s = (static_cast<double>(P.y) - Q.y) / d;
    const PointI end = Rotate({Q.x - P.x, Q.y - P.y}, c, s);
    // Pixels beside the chord count by their perpendicular distance, and pixels beyond either end
    // by their distance to that end.
    for (std::size_t i = chord.first; i <= chord.last; ++i) {
      const PointI r = Rotate({raster[i].x - P.x, raster[i].y - P.y}, c, s);
      double deviation = 0;
      if (r.x < 0)
        deviation = std::hypot(static_cast<double>(r.x), static_cast<double>(r.y));
      else if (r.x > end.x)
        deviation = std::hypot(static_cast<double>(r.x) - end.x, static_cast<double>(r.y) - end.y);
      else
        deviation = std::fabs(static_cast<double>(r.y));
      chord.deviation = std::max(chord.deviation, deviation);
    }
  };

  std::vector<Chord> chords{{0, raster.size() - 1, false, 0}};
  // The single chord already stands for two points and each split adds one, so the result never
  // exceeds maxPoints when that is at least 2.
  for (int iteration = 0; iteration < maxPoints - 2; ++iteration) {
    for (Chord& chord : chords)
      if (!chord.measured) measure(chord);
    std::size_t worst = 0;
    for (std::size_t i = 1; i < chords.size(); ++i)
      if (chords[i].deviation > chords[worst].deviation) worst = i;
    // Copied, since its slot is overwritten and the insertion may move the vector. If this chord
    // is too short to split, the whole loop ends, even when longer chords with a smaller deviation
    // remain.
    const Chord w = chords[worst];
    // The same chord stays the worst, so no later iteration would change anything.
    if (!(w.deviation > 1.0) ||
        static_cast<std::int64_t>(w.last - w.first) < 2 * static_cast<std::int64_t>(minHalfSpan))
      break;
    // The split is at the middle pixel of the chord, not at the farthest one: pixels 0 to 41
    // become 0 to 20 and 20 to 41. With a minHalfSpan of 20 that is still allowed, as 41 is not
    // below 40.
    const std::size_t middle = w.first + (w.last - w.first) / 2;
    chords[worst] = {w.first, middle, false, 0};
    chords.insert(chords.begin() + static_cast<std::ptrdiff_t>(worst) + 1, Chord{middle, w.last, false, 0});
  }

  // Neighbouring chords share an end pixel, so writing each first pixel and the final last one
  // gives every point once.
  route.clear();
  for (const Chord& chord : chords) route.push_back(raster[chord.first]);
  route.push_back(raster[chords.back().last]);
}

}  // namespace KyvSoftware::CutRouteFinding
