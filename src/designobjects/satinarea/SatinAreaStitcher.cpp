/*
 * Turns an outline and the direction lines drawn across it into a row of sections, each bounded by
 * two rungs, for the passes to sew. Initialize checks and orders the lines, MakePixelLine draws
 * the outline as pixels, and SetupDirectionLineExtraData needs the results of both to place the
 * rungs and build the sections. Line ends are first positions along the control points and then
 * indices into pixelLine. The pixels form a ring: side A runs forward and side B backward, and
 * index arithmetic wraps at the pixel count. Whenever pixelLine is replaced, ResetLookup has to
 * follow.
 */
#include "designobjects/satinarea/SatinAreaStitcher.h"

#include <algorithm>
#include <cmath>

#include "designobjects/satinarea/RemoveEndPointsEqualToFirst.h"
#include "maths/KyvCurve2.h"
#include "maths/KyvCurveFlattening.h"

namespace ShapeListObjects {

namespace {

// A position is one number along the outline: segment 3 with fraction 0.25 is 3.25, and segment 3
// with fraction 1 equals segment 4 with fraction 0.
double Position1(const CSatinArea::DirectionLine& line) { return line.segment1 + line.fraction1; }
double Position2(const CSatinArea::DirectionLine& line) { return line.segment2 + line.fraction2; }

// The length of the run from x forward to y.
int RunLength(int x, int y, int n) { return y < x ? y - x + n : y - x; }

// The middle pixel of the run from first forward to second.
int MiddleOfRun(int first, int second, int n) {
  // A run that wraps is extended by n before halving: from 90 to 20 with n = 100 gives 210 / 2 %
  // 100 = 5.
  return second < first ? (first + second + n) / 2 % n : (first + second) / 2;
}

// Both limits count, so a line may end exactly on either control point of its segment.
bool FractionUsable(double f) { return std::isfinite(f) && f >= 0.0 && f <= 1.0; }

}  // namespace

// Returns true when the lines can be put in order and form one unbranched ladder. Sections are not
// built here but later, once there are pixels.
bool CSatinArea::Initialize(const PointI* points, PointTypeView kinds, int count,
                            const std::vector<SatinAreaDirectionLine>& lines) {
  directionLines.clear();
  sections.clear();
  if (lines.empty() || points == nullptr || count < 1) return false;

  outlineCount = count;
  outlinePoints.assign(points, points + count);
  // The first point is repeated at the end to close the outline. Trailing points equal to it are
  // then taken off outlineCount but stay in the list: A B C A gives a count of 3, and the first
  // count + 1 entries still close the outline.
  outlinePoints.push_back(points[0]);
  outlineKinds.clear();
  for (int i = 0; i < count; ++i) outlineKinds.push_back(static_cast<int>(kinds[i]));
  outlineKinds.push_back(outlineKinds.front());
  while (outlineCount > 1 && points[outlineCount - 1] == points[0]) --outlineCount;

  // The lines come from records; a segment past the outline's control-point table or a
  // fraction that is no fraction would index pixels that are not there.
  for (const SatinAreaDirectionLine& line : lines) {
    // A segment equal to outlineCount is accepted, because the pixel table built later has spare
    // entries for it. One bad line rejects the whole set.
    if (line.segment1 < 0 || line.segment1 > outlineCount || line.segment2 < 0 ||
        line.segment2 > outlineCount || !FractionUsable(line.fraction1) ||
        !FractionUsable(line.fraction2)) {
      directionLines.clear();
      return false;
    }
    directionLines.push_back({line.segment1, line.segment2, line.fraction1, line.fraction2, 0, 0});
  }

  if (!SortDirectionLines()) return false;
  // A single line would count as one end rung in the loop below and fail the test for two, so it
  // is accepted here.
  if (directionLines.size() == 1) return true;

  int endRungs = 0;
  for (std::size_t i = 0; i < directionLines.size(); ++i) {
    const double p1 = Position1(directionLines[i]);
    const double p2 = Position2(directionLines[i]);
    const double lo = std::min(p1, p2);
    const double hi = std::max(p1, p2);
    bool noneInside = true;
    bool allInside = true;
    bool allAtLo = true;
    for (std::size_t j = 0; j < directionLines.size(); ++j) {
      if (j == i) continue;
      for (const double p : {Position1(directionLines[j]), Position2(directionLines[j])}) {
        const bool inside = p >= lo && p <= hi;
        noneInside = noneInside && !inside;
        allInside = allInside && inside;
        allAtLo = allAtLo && p == lo;
      }
    }
    if (lo == hi ? allAtLo : (noneInside || allInside)) ++endRungs;
  }
  return endRungs == 2;
}

// Orders the lines from one end of the ladder to the other and turns them so that their first ends
// lie on side A. Fails when no line can serve as an end or when lines cross.
bool CSatinArea::SortDirectionLines() {
  const int n = outlineCount;
  const DirectionLine* reference = nullptr;
  // The reference is the first line with no other line's end between its positions, so it can
  // stand at the end of the ladder.
  for (std::size_t i = 0; i < directionLines.size() && reference == nullptr; ++i) {
    const double p1 = Position1(directionLines[i]);
    const double p2 = Position2(directionLines[i]);
    const double lo = std::min(p1, p2);
    const double hi = std::max(p1, p2);
    bool serves = true;
    for (std::size_t j = 0; j < directionLines.size() && serves; ++j) {
      if (j == i) continue;
      for (const double p : {Position1(directionLines[j]), Position2(directionLines[j])})
        serves = serves && (lo == hi ? p == lo : (p < lo || p > hi));
    }
    if (serves) reference = &directionLines[i];
  }
  if (reference == nullptr) return false;

  const double lo = std::min(Position1(*reference), Position2(*reference));
  const double hi = std::max(Position1(*reference), Position2(*reference));
  const double r = std::fmod(lo + (hi - lo) * 0.5, n);
  const auto fromReference = [r, n](double p) {
    const double d = p - r;
    return d < 0 ? d + n : d;
  };

  // The end met first going forward from r becomes end 1. In the example the lines turn into 6-3,
  // 7-2 and 8-1, and sorting by end 1 keeps that order.
  for (DirectionLine& line : directionLines) {
    if (fromReference(Position2(line)) < fromReference(Position1(line))) {
      std::swap(line.segment1, line.segment2);
      std::swap(line.fraction1, line.fraction2);
    }
  }
  std::stable_sort(directionLines.begin(), directionLines.end(),
                   [&](const DirectionLine& a, const DirectionLine& b) {
                     return fromReference(Position1(a)) < fromReference(Position1(b));
                   });

  // Along the sorted lines the second ends must run backward in less than one full turn. Ends 3,
  // 2, 1 drop by 2 and pass; 3, 1, 2 with n = 10 continue as 3, 1, -8, a drop of 11, so these
  // lines cross.
  const double first = Position2(directionLines.front());
  double previous = first;
  for (std::size_t j = 1; j < directionLines.size(); ++j) {
    double u = Position2(directionLines[j]);
    while (n > 0 && u > previous) u -= n;
    previous = u;
  }
  return first - previous < n;
}

void CSatinArea::MakePixelLine(EKyvCurveHandling handling) {
  if (outlinePoints.empty()) {
    pixelLine.clear();
  } else if (handling == eKyvCurveSectionsOpen) {
    // This curve is given outlineCount points, without the closing one, while KyvCurveToPixels
    // below is given the repeated first point as well.
    const KyvSoftware::Maths::CKyvCurve2 curve{outlinePoints.data(), {}, outlineKinds.data(),
                                              static_cast<std::uint32_t>(outlineCount), 1};
    pixelLine = KyvSoftware::Maths::ToPixelline(curve.ToCurveSections());
  } else {
    pixelLine = KyvSoftware::Maths::KyvCurveToPixels(outlinePoints.data(), outlineKinds.data(),
                                                     outlineCount + 1, nullptr);
  }
  // The pixels are used as a ring, where a repeated first pixel at the end would take up a second
  // index for the same place.
  RemoveEndPointsEqualToFirst(pixelLine);
  ResetLookup();
}

void CSatinArea::ResetLookup() {
  pixelLookup.ResetLookup();
  pixelLookup.SetPoints(pixelLine.data(), PixelCount());
}

int CSatinArea::Nearest(const PointI& p) const { return pixelLookup.GetNearestPoint(p); }

void CSatinArea::SetupDirectionLineExtraData(const KyvSoftware::optional<PointI>& endPoint) {
  // Cleared before the early return, so that callers can tell from empty sections that there is
  // nothing to sew.
  sections.clear();
  const int n = PixelCount();
  ResetLookup();
  if (n == 0 || directionLines.empty()) return;

  // Pixel index of every control point, searched in order along the line; the four
  // trailing entries let a segment one past the last point still be looked up.
  std::vector<int> table;
  table.reserve(static_cast<std::size_t>(outlineCount) + 4);
  // The search resumes at the last pixel found, not after it, so equal neighbouring control points
  // can share a pixel. Once a point is missing, all later ones count as missing too.
  int from = 0;
  bool lost = false;
  for (int i = 0; i < outlineCount; ++i) {
    int found = n;
    if (!lost) {
      for (int j = from; j < n; ++j) {
        if (pixelLine[static_cast<std::size_t>(j)] == outlinePoints[static_cast<std::size_t>(i)]) {
          found = j;
          break;
        }
      }
    }
    if (found == n) lost = true;
    else from = found;
    table.push_back(found);
  }
  table.insert(table.end(), 4, n - 1);
  const auto entry = [&table](int s) {
    return table[static_cast<std::size_t>(std::clamp(s, 0, static_cast<int>(table.size()) - 1))];
  };
  // A control point missing from the line stands at n; keep every end on a pixel.
  const auto pixelAt = [&](int s, double f) {
    // The fraction is applied to pixel indices: between control points at pixels 40 and 60, a
    // fraction of 0.25 gives pixel 45.
    const int p = static_cast<int>(entry(s + 1) * f + entry(s) * (1.0 - f));
    return std::clamp(p, 0, n - 1);
  };
  for (DirectionLine& line : directionLines) {
    line.pixel1 = pixelAt(line.segment1, line.fraction1);
    line.pixel2 = pixelAt(line.segment2, line.fraction2);
  }

  const int lineCount = static_cast<int>(directionLines.size());
  int pA = 0;
  int pB = 0;
  int k = endPoint.has_value() ? InsertDirectionLineAtEndPoint(*endPoint, pA, pB) : -1;
  // An extra rung in a tip is dropped when either way round between its ends has fewer than 20
  // pixels, both ends counted: pixels 100 and 110 make 11. Rungs between two lines have no such
  // limit.
  if ((k == 0 || k == lineCount) &&
      ((pB - pA + n) % n + 1 < 20 || (pA - pB + n) % n + 1 < 20))
    k = -1;

  // The leading 0 holds the place of the first tip, which can't be worked out until the outermost
  // rung is known. It also explains the + 1 when the extra rung is inserted.
  std::vector<int> a{0};
  std::vector<int> b{0};
  for (const DirectionLine& line : directionLines) {
    a.push_back(line.pixel1);
    b.push_back(line.pixel2);
  }
  if (k >= 0) {
    a.insert(a.begin() + k + 1, pA);
    b.insert(b.begin() + k + 1, pB);
  }
  // With n = 100 and rungs 10/90 and 40/60, the first tip is (90 + 10 + 100) / 2 % 100 = 0 and the
  // second is 50. The sections then run 0-10, 10-40, 40-50 on side A and 0-90, 90-60, 60-50 on
  // side B.
  const int tip1 = MiddleOfRun(b[1], a[1], n);
  a[0] = tip1;
  b[0] = tip1;
  const int tip2 = MiddleOfRun(a.back(), b.back(), n);
  a.push_back(tip2);
  b.push_back(tip2);
  for (std::size_t j = 1; j < a.size(); ++j) sections.push_back({a[j - 1], a[j], b[j - 1], b[j], n});
}

// Finds where a rung through point would belong. Returns the index among the lines at which to
// insert it and sets both pixels, or returns -1 when the point is not on the pixel line or gives
// no rung.
int CSatinArea::InsertDirectionLineAtEndPoint(const PointI& point, int& pixelA,
                                              int& pixelB) const {
  const int n = PixelCount();
  if (n == 0 || directionLines.empty()) return -1;
  const auto search = [&](int x, int y) {
    for (int i = x, steps = 0; steps < n; i = (i + 1) % n, ++steps) {
      if (pixelLine[static_cast<std::size_t>(i)] == point) return i;
      if (i == y) break;
    }
    return -1;
  };
  const auto len = [n](int x, int y) { return RunLength(x, y, n); };
  // The partner at the same proportional place on the other side, measured from base.
  const auto partner = [n](double t, int length, int base) {
    return static_cast<int>((1.0 - t) * length + base) % n;
  };

  const int lineCount = static_cast<int>(directionLines.size());
  for (int i = 1; i < lineCount; ++i) {
    const int a0 = directionLines[static_cast<std::size_t>(i - 1)].pixel1;
    const int a1 = directionLines[static_cast<std::size_t>(i)].pixel1;
    const int b0 = directionLines[static_cast<std::size_t>(i - 1)].pixel2;
    const int b1 = directionLines[static_cast<std::size_t>(i)].pixel2;
    // A side without length has no proportional place, and its run would be a division by zero.
    if (a0 == a1 || b0 == b1) continue;
    if (const int k = search(a0, a1); k >= 0) {
      pixelA = k;
      // Side B runs the other way, hence 1 - t. With side A from 10 to 30 and side B from 90 to
      // 70, a point at 15 has t = 0.25, and its partner is 0.75 * 20 + 70 = 85, also 5 pixels from
      // its rung.
      pixelB = partner(static_cast<double>(len(a0, k)) / len(a0, a1), len(b1, b0), b1);
      return i;
    }
    if (const int k = search(b1, b0); k >= 0) {
      pixelB = k;
      pixelA = partner(static_cast<double>(len(b1, k)) / len(b1, b0), len(a0, a1), a0);
      return i;
    }
  }

  // In a tip: from one side of the end rung to the tip pixel, then on to the other.
  // A run of one pixel has no proportional place, so it gives no rung.
  const auto tip = [&](int first, int c, int last, int& pFirst, int& pLast, int index) {
    // Three results are told apart: the index when a rung was found, -1 when the point lies here
    // but gives no rung, and -2 when it isn't in this tip, so that the search goes on.
    if (const int k = search(first, c); k >= 0) {
      if (len(first, c) == 0) return -1;
      pFirst = k;
      pLast = partner(static_cast<double>(len(first, k)) / len(first, c), len(c, last), c);
      return index;
    }
    if (const int k = search(c, last); k >= 0) {
      if (len(c, last) == 0) return -1;
      pLast = k;
      pFirst = partner(static_cast<double>(len(c, k)) / len(c, last), len(first, c), first);
      return index;
    }
    return -2;
  };
  {
    const int a = directionLines.front().pixel1;
    const int b = directionLines.front().pixel2;
    // The front tip is passed from side B to side A and the back tip from A to B, as both runs go
    // forward along the ring. The output pixels are swapped to match.
    const int result = tip(b, MiddleOfRun(b, a, n), a, pixelB, pixelA, 0);
    if (result != -2) return result;
  }
  const int a = directionLines.back().pixel1;
  const int b = directionLines.back().pixel2;
  const int result = tip(a, MiddleOfRun(a, b, n), b, pixelA, pixelB, lineCount);
  return result == -2 ? -1 : result;
}

// Finds the first section with pixel p on either side, so a shared rung pixel belongs to the
// earlier one; -1 if there is none. Wrapped runs are unrolled by n: for side A from 95 to 4 with n
// = 100, pixel 2 becomes 102 and lies within 95 to 104.
int CSatinArea::SectionOfPixel(int p) const {
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const CStitchingSection& sec = sections[s];
    const int n = sec.pixelCount;
    const int pa = p < sec.sideAStart ? p + n : p;
    const int a1 = sec.sideAEnd < sec.sideAStart ? sec.sideAEnd + n : sec.sideAEnd;
    if (sec.sideAStart <= pa && pa <= a1) return static_cast<int>(s);
    const int pb = p < sec.sideBEnd ? p + n : p;
    const int b0 = sec.sideBStart < sec.sideBEnd ? sec.sideBStart + n : sec.sideBStart;
    if (sec.sideBEnd <= pb && pb <= b0) return static_cast<int>(s);
  }
  return -1;
}

bool CSatinArea_Initialize(const PointI* points, PointTypeView kinds, int count,
                           const std::vector<SatinAreaDirectionLine>& lines) {
  // A temporary stitcher is enough here, as only the verdict on the lines is wanted.
  CSatinArea stitcher;
  return stitcher.Initialize(points, kinds, count, lines);
}

}  // namespace ShapeListObjects
