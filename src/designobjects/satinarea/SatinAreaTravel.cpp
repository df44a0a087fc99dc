// Travel inside a satin area: running stitches that the satin covers later, along the
// middle of the column section by section, or along the outline when that is not possible.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "designobjects/satinarea/SatinAreaStitcher.h"

namespace ShapeListObjects {

namespace {

// Whether pixel p lies on the run from x forward to y.
bool OnRun(int p, int x, int y, int n) {
  // Adding n unrolls a run that wraps past the end of the pixel line. With n = 100, x = 90 and y =
  // 5, y becomes 105; p = 3 becomes 103 and lies on the run, p = 50 becomes 150 and does not.
  const int pp = p < x ? p + n : p;
  const int yy = y < x ? y + n : y;
  return x <= pp && pp <= yy;
}

}  // namespace

// A target outside the pixel line is ignored. The outline route is taken only when either end's
// nearest pixel belongs to no section.
void CSatinArea::StitchChosenType(int targetPixel, Points& out) {
  if (targetPixel < 0 || targetPixel >= PixelCount()) return;
  const PointI target = pixelLine[static_cast<std::size_t>(targetPixel)];
  if (AddHiddenTravelByInterpolation(out, currentPoint, target)) return;
  EdgeTravel(currentPoint, target, out);
  currentPoint = target;
}

bool CSatinArea::AddHiddenTravelByInterpolation(Points& out, const PointI& from, const PointI& to) {
  if (pixelLine.empty()) return false;
  const int e = Nearest(from);
  const int i = SectionOfPixel(e);
  const int g = Nearest(to);
  const int k = SectionOfPixel(g);
  if (i < 0 || k < 0) return false;
  if (i < k) {
    // Only the first and last sections get a pixel limit; -1 makes those between run their whole
    // length.
    for (int s = i; s <= k; ++s) AddHiddenTravelForSection(out, s, 1, s == i ? e : -1, s == k ? g : -1);
  } else {
    for (int s = i; s >= k; --s)
      AddHiddenTravelForSection(out, s, -1, s == i ? e : -1, s == k ? g : -1);
  }
  return true;
}

void CSatinArea::AddHiddenTravelForSection(Points& out, int section, int direction, int fromPixel,
                                           int toPixel) {
  if (section < 0 || section >= static_cast<int>(sections.size())) return;
  const CStitchingSection& sec = sections[static_cast<std::size_t>(section)];
  const int n = PixelCount();
  // Section indices hold only for the pixel line length they were made for.
  if (n == 0 || sec.pixelCount != n) return;
  int s1, e1, s2, e2;
  if (direction >= 0) {
    s1 = sec.sideAStart;
    e1 = sec.sideAEnd;
    s2 = sec.sideBEnd;
    e2 = sec.sideBStart;
  } else {
    // Both runs are kept in increasing pixel order; run 1 is walked from s1 up and run 2 from e2
    // down, so swapping the sides reverses the travel.
    s1 = sec.sideBEnd;
    e1 = sec.sideBStart;
    s2 = sec.sideAStart;
    e2 = sec.sideAEnd;
  }
  // Inclusive length across the wrap: n = 100, s1 = 95, e1 = 4 gives 10.
  const int l1 = (e1 - s1 + n) % n + 1;
  const int l2 = (e2 - s2 + n) % n + 1;
  const int m = std::min(l1, l2);
  const int steps = m - 1;
  // The step at the proportional place of a pixel on either side.
  const auto stepOf = [&](int pixel, int fallback) {
    if (pixel < 0) return fallback;
    std::int64_t step = fallback;
    // With l1 = 10 and steps = 9, the run's first pixel gives 1 * 9 / 10 = 0 and its last 10 * 9 /
    // 10 = 9.
    if (OnRun(pixel, s1, e1, n)) step = std::int64_t{(pixel - s1 + n) % n + 1} * steps / l1;
    if (OnRun(pixel, s2, e2, n)) step = std::int64_t{(e2 - pixel + n) % n + 1} * steps / l2;
    return static_cast<int>(step);
  };
  const int first = stepOf(fromPixel, 0);
  const int last = stepOf(toPixel, steps);
  // A one-pixel side makes steps 0, which the divisions below could not take.
  if (m <= 1 || first == last) return;

  Points points{currentPoint};
  std::vector<int> kinds{1};
  if (first <= last) {
    for (int k = first; k <= last; ++k) {
      // The longer side advances faster: for l1 = 10, l2 = 20 and steps = 9, k = 3 gives 3 and 6.
      const std::int64_t along1 = std::int64_t{k} * l1 / steps;
      const std::int64_t along2 = std::int64_t{k} * l2 / steps;
      const PointI& p1 = pixelLine[static_cast<std::size_t>((s1 + along1) % n)];
      const PointI& p2 = pixelLine[static_cast<std::size_t>((e2 - along2 + n) % n)];
      // Summed in 64 bits, as two 32-bit coordinates could overflow.
      const PointI mid{static_cast<std::int32_t>((std::int64_t{p1.x} + p2.x) / 2),
                       static_cast<std::int32_t>((std::int64_t{p1.y} + p2.y) / 2)};
      if (mid == points.back()) continue;
      points.push_back(mid);
      kinds.push_back(0);
    }
  }
  if (points.size() < 2) return;
  CStitchManager::RunningStitch(points.data(), kinds.data(), static_cast<int>(points.size()),
                                travelStitchLength, out, true, eKyvCurveToPixels);
  // The next section's travel starts from here.
  if (!out.empty()) currentPoint = out.back();
}

void CSatinArea::EdgeTravel(const PointI& from, const PointI& to, Points& out) {
  const int n = PixelCount();
  if (n > 0) {
    const int f = Nearest(from);
    const int g = Nearest(to);
    // The shorter way round wins, and a tie goes backward. For n = 100, f = 90, g = 10, forward is
    // 20 against 80.
    const bool forward = (g - f + n) % n < (f - g + n) % n;
    Points list;
    CollectEdgePoints(f, g, forward, list);
    const std::vector<int> kinds(list.size(), 0);
    CStitchManager::RunningStitch(list.data(), kinds.data(), static_cast<int>(list.size()),
                                  travelStitchLength, out, true, eKyvCurveToPixels);
  }
  currentPoint = to;
}

// Appends both end pixels too, so equal ends give one point; an index out of range adds nothing.
void CSatinArea::CollectEdgePoints(int from, int to, bool forward, Points& out) const {
  const int n = PixelCount();
  if (n == 0 || from < 0 || from >= n || to < 0 || to >= n) return;
  const int count = forward ? (to - from + n) % n + 1 : (from - to + n) % n + 1;
  for (int k = 0; k < count; ++k) {
    const int i = forward ? (from + k) % n : (from - k + n) % n;
    out.push_back(pixelLine[static_cast<std::size_t>(i)]);
  }
}

}  // namespace ShapeListObjects
