#include "designobjects/engines/RichelieuBars.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "designobjects/engines/ColumnCentreCurve.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using Maths::RoundHalfAwayFromZero;

// Bars closer than this along the centre come from damaged settings (an absurd count, or
// a centre without length) and would pile up by the million on the same pixels.
constexpr double kMinBarGap = 0.5;
// A bar that would land this close to the centre's end is left to the end bar.
constexpr double kEndTolerance = 0.001;
constexpr int kMaxStepTries = 30;

// Where each section's pixels start in a list of pixel lines laid one after another.
// Sections stop at the first count that is not positive or overruns the pixels.
std::vector<std::size_t> SectionOffsets(const std::vector<int>& counts, std::size_t pixelCount,
                                        std::size_t limit) {
  std::vector<std::size_t> offsets;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < counts.size() && i < limit; ++i) {
    if (counts[i] <= 0 || offset + static_cast<std::size_t>(counts[i]) > pixelCount) break;
    offsets.push_back(offset);
    offset += static_cast<std::size_t>(counts[i]);
  }
  return offsets;
}

int Sign(long long v) { return (v > 0) - (v < 0); }

// The first pixel from index 1 on the other side of the line p1-p2 than pixel 0 (or on
// it while pixel 0 is not); -1 when there is none.
int FirstCrossing(const PointI* pixels, int count, const PointI& p1, const PointI& p2) {
  const long long x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  auto side = [&](const PointI& p) {
    return Sign(p.x * (y2 - y1) - p.y * (x2 - x1) + (x2 * y1 - x1 * y2));
  };
  const int first = side(pixels[0]);
  for (int j = 1; j < count; ++j)
    if (side(pixels[j]) != first) return j;
  return -1;
}

}  // namespace

void CRichelieuBars::GetRichelieuBars(double spacing, std::vector<PointI>& bars,
                                      std::vector<PointI>& travel, std::vector<int>& counts) {
  // A spacing of 0 or less (or not a number) has no number of intervals.
  if (!(spacing > 0)) return;
  PlaceBars([spacing](double length) { return length / (std::trunc(length / spacing) + 1.0); },
            bars, travel, counts);
}

void CRichelieuBars::GetRichelieuBars(int count, std::vector<PointI>& bars,
                                      std::vector<PointI>& travel, std::vector<int>& counts) {
  // Below -1 the gap turns negative and the walk along the centre never ends; -1 itself
  // gives an endless gap, that is no inner bar.
  if (count < -1) return;
  PlaceBars([count](double length) { return length / (static_cast<double>(count) + 1.0); }, bars,
            travel, counts);
}

void CRichelieuBars::PlaceBars(const std::function<double(double)>& gapForLength,
                               std::vector<PointI>& bars, std::vector<PointI>& travel,
                               std::vector<int>& counts) {
  if (columnPoints.empty()) return;
  std::vector<PointI> centre;
  std::vector<int> centreCounts;
  MakeCardinalCentreCurve(columnPoints, columnKinds, centre, centreCounts);
  if (centre.empty()) return;
  std::vector<double> lengths;
  const double gap = gapForLength(CalculateCentreLineLength(centre, centreCounts, lengths));
  if (!(gap >= kMinBarGap)) return;
  CreateRichelieuBars(centre, centreCounts, lengths, gap, bars, travel, counts);
}

void CRichelieuBars::CreateRichelieuBars(const std::vector<PointI>& centre,
                                         const std::vector<int>& centreCounts,
                                         const std::vector<double>& sectionLengths, double gap,
                                         std::vector<PointI>& bars, std::vector<PointI>& travel,
                                         std::vector<int>& counts) {
  bars.clear();
  bars.reserve(50);
  travel.clear();
  travel.reserve(200);
  counts.clear();
  counts.reserve(20);

  std::size_t sections = std::min(sectionLengths.size(), centreCounts.size());
  const std::vector<std::size_t> centreOffsets = SectionOffsets(centreCounts, centre.size(), sections);
  const std::vector<std::size_t> aOffsets = SectionOffsets(railACounts, railAPixels.size(), sections);
  const std::vector<std::size_t> bOffsets = SectionOffsets(railBCounts, railBPixels.size(), sections);
  sections = std::min({centreOffsets.size(), aOffsets.size(), bOffsets.size()});
  if (sections == 0) return;

  bool sideA = (startSide & 0xFF) != 0;
  if (includeFirstLastBar) {
    bars.push_back(sideA ? railAPixels.front() : railBPixels.front());
    bars.push_back(sideA ? railBPixels.front() : railAPixels.front());
    sideA = !sideA;
  }

  auto collectRun = [&](bool onRailA, int fromSection, int fromIndex, int toSection, int toIndex) {
    const std::size_t before = travel.size();
    CollectTravelingPixels(onRailA, fromSection, fromIndex, toSection, toIndex, travel);
    counts.push_back(static_cast<int>(travel.size() - before));
  };

  int previousSection = 0, previousIndex = 0;
  double pos = 0.0, rem = gap;
  const double lastPos = static_cast<double>(sections) - kEndTolerance;
  bool stop = false;
  for (std::size_t i = 0; i < sections && !stop; ++i) {
    const int n = centreCounts[i], nA = railACounts[i], nB = railBCounts[i];
    const double li = sectionLengths[i];
    const PointI* sectionCentre = centre.data() + centreOffsets[i];
    const PointI* railA = railAPixels.data() + aOffsets[i];
    const PointI* railB = railBPixels.data() + bOffsets[i];
    const auto section = static_cast<double>(i);

    double dEnd = (std::trunc(pos) + 1.0 - pos) * li;
    // A section without length holds no bar (and would divide by its length).
    while (li > 0 && rem <= dEnd) {
      pos += rem / li;
      if (pos >= lastPos) {
        stop = true;
        break;
      }
      // A bar exactly on the section's end belongs to this section, at its last pixel.
      const double f = std::min(1.0, pos - section);
      const PointI c = sectionCentre[RoundHalfAwayFromZero((n - 1) * f)];
      const PointI a0 = railA[0], al = railA[nA - 1], b0 = railB[0], bl = railB[nB - 1];
      const PointI v{
          RoundHalfAwayFromZero((static_cast<double>(b0.x) - a0.x) * (1.0 - f) +
                                (static_cast<double>(bl.x) - al.x) * f),
          RoundHalfAwayFromZero((static_cast<double>(b0.y) - a0.y) * (1.0 - f) +
                                (static_cast<double>(bl.y) - al.y) * f)};
      int ia = -1, ib = -1;
      if (v.x != 0 || v.y != 0) {
        const PointI p1{c.x + v.x, c.y + v.y}, p2{c.x - v.x, c.y - v.y};
        ia = FirstCrossing(railA, nA, p1, p2);
        ib = FirstCrossing(railB, nB, p1, p2);
      }
      if (ia < 0 || ib < 0) {
        ia = RoundHalfAwayFromZero((nA - 1) * f);
        ib = RoundHalfAwayFromZero((nB - 1) * f);
      }
      const int si = static_cast<int>(i);
      if (sideA) {
        collectRun(true, previousSection, previousIndex, si, ia);
        bars.push_back(railA[ia]);
        bars.push_back(railB[ib]);
        previousIndex = ib;
      } else {
        collectRun(false, previousSection, previousIndex, si, ib);
        bars.push_back(railB[ib]);
        bars.push_back(railA[ia]);
        previousIndex = ia;
      }
      previousSection = si;
      sideA = !sideA;
      dEnd = (section + 1.0 - pos) * li;
      rem = gap;
    }
    if (stop) break;
    pos = section + 1.0;
    rem -= dEnd;
  }

  collectRun(sideA, previousSection, previousIndex, static_cast<int>(sections), 0);
  if (includeFirstLastBar) {
    const PointI lastA = railAPixels[aOffsets.back() + static_cast<std::size_t>(railACounts[sections - 1]) - 1];
    const PointI lastB = railBPixels[bOffsets.back() + static_cast<std::size_t>(railBCounts[sections - 1]) - 1];
    bars.push_back(sideA ? lastA : lastB);
    bars.push_back(sideA ? lastB : lastA);
  }
}

bool CRichelieuBars::CollectTravelingPixels(bool onRailA, int fromSection, int fromIndex,
                                            int toSection, int toIndex,
                                            std::vector<PointI>& run) const {
  if (toSection < fromSection || fromSection < 0) return false;
  const std::vector<PointI>& pixels = onRailA ? railAPixels : railBPixels;
  const std::vector<int>& sectionCounts = onRailA ? railACounts : railBCounts;
  const std::vector<std::size_t> offsets =
      SectionOffsets(sectionCounts, pixels.size(), sectionCounts.size());
  const auto sections = static_cast<int>(offsets.size());

  std::vector<PointI> line;
  std::vector<int> corners;
  // Pixels first .. last (clamped) of section s.
  auto take = [&](int s, int first, int last) {
    if (s >= sections) return;
    last = std::min(last, sectionCounts[static_cast<std::size_t>(s)] - 1);
    const PointI* p = pixels.data() + offsets[static_cast<std::size_t>(s)];
    for (int j = std::max(first, 0); j <= last; ++j) line.push_back(p[j]);
  };
  if (fromSection == toSection) {
    if (toIndex < fromIndex) return false;
    take(fromSection, fromIndex, toIndex);
  } else {
    take(fromSection, fromIndex, sections > fromSection
                                     ? sectionCounts[static_cast<std::size_t>(fromSection)] - 1
                                     : -1);
    // Only sections that exist start on a rung; the one past the last does not.
    for (int s = fromSection + 1; s <= toSection && s < sections; ++s) {
      const std::size_t point = 2 * static_cast<std::size_t>(s) + (onRailA ? 0 : 1);
      if (!line.empty() && point < columnKinds.size() && columnKinds[point] == 1)
        corners.push_back(static_cast<int>(line.size()) - 1);
      take(s, 1, s == toSection ? toIndex - 1 : sectionCounts[static_cast<std::size_t>(s)] - 1);
    }
  }
  AddStitchPointAlongPixelLine(line, corners, run, travelStitchLength, false);
  return true;
}

void CRichelieuBars::AddStitchPointAlongPixelLine(const std::vector<PointI>& pixels,
                                                  const std::vector<int>& corners,
                                                  std::vector<PointI>& out, int step,
                                                  bool includeFirst) {
  const auto n = static_cast<long long>(pixels.size());
  if (n < 2) return;
  // A step below 1 would never move on.
  const long long length = std::max(step, 1);
  if (includeFirst) out.push_back(pixels[0]);
  long long base = 0, adjustment = 0;
  int tries = 0;
  std::size_t c = 0;
  for (;;) {
    // A pixel line with a jump wider than the step could otherwise pull the candidate
    // back onto the base for good.
    const long long candidate = std::max(base + length + adjustment, base + 1);
    while (c < corners.size() && (corners[c] < 0 || corners[c] >= n)) ++c;
    if (c == corners.size()) {
      if (candidate >= n) {
        // The last pixel ends the run once, also when a step just landed on it.
        if (base != n - 1) out.push_back(pixels[static_cast<std::size_t>(n - 1)]);
        return;
      }
    } else if (corners[c] <= candidate) {
      base = corners[c++];
      out.push_back(pixels[static_cast<std::size_t>(base)]);
      continue;
    }
    const long long d = RoundHalfAwayFromZero(Maths::DistanceBetween2Points(
        pixels[static_cast<std::size_t>(candidate)], pixels[static_cast<std::size_t>(base)]));
    if (d == length || tries >= kMaxStepTries) {
      out.push_back(pixels[static_cast<std::size_t>(candidate)]);
      base = candidate;
      adjustment = 0;
      tries = 0;
    } else {
      adjustment += d < length ? 1 : -1;
      ++tries;
    }
  }
}

void CRichelieuBars::MakeCardinalCentreCurve(const std::vector<PointI>& points,
                                             std::vector<int>& kinds, std::vector<PointI>& centre,
                                             std::vector<int>& counts) {
  ColumnCentreCurveTargets targets;
  targets.centre = &centre;
  targets.centreCounts = &counts;
  targets.railAPixels = &railAPixels;
  targets.railACounts = &railACounts;
  targets.railBPixels = &railBPixels;
  targets.railBCounts = &railBCounts;
  MakeColumnCentreCurve(points, kinds, targets);
}

double CRichelieuBars::CalculateCentreLineLength(const std::vector<PointI>& centre,
                                                 const std::vector<int>& counts,
                                                 std::vector<double>& lengths) {
  double total = 0.0;
  std::size_t offset = 0;
  for (int count : counts) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)),
                                   centre.size() - std::min(offset, centre.size()));
    const double length = PixelStepLength(centre.data() + offset, n);
    lengths.push_back(length);
    total += length;
    offset += n;
  }
  return total;
}

void CRichelieuBars::RemoveStairs(std::vector<PointI>& line) { ::KyvSoftware::RemoveStairs(line); }

}  // namespace KyvSoftware
