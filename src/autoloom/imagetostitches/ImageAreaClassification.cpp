/*
 * Turns the lengths of an area's width edges into a stitch decision by way of a histogram.
 * ClassifyImageArea counts the edges first and then judges the counts together with the mask's
 * size and the hole count. The histogram stays in the object between calls, so the counting has to
 * come before the decision and one object serves one area at a time.
 */
#include "autoloom/imagetostitches/ImageAreaClassification.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "autoloom/lxcommon/ImageArea.h"

namespace KyvSoftware {

namespace {

// Edges of a mask can be no longer than its diagonal; the cap only keeps an absurd scale
// from asking for an absurd histogram.
constexpr double kMaxBin = 1.0e6;

int TruncatedTenths(double millimetres, double cap) {
  const double tenths = millimetres * 10;
  if (!(tenths > 0)) return 0;  // also NaN
  // Capped before the cast, because converting a double beyond int's range is undefined. 1.25 mm
  // gives 12.
  return static_cast<int>(std::min(tenths, cap));
}

}  // namespace

CImageAreaClassification::CImageAreaClassification() { histogram.reserve(100); }

int CImageAreaClassification::ClassifyImageArea(CImageArea& area, WidthEdges& widthEdges, int holeCount) {
  if (area.pixelCount == 0 || !area.mask) return NotClassified;
  CountDistributionOnLength(widthEdges);
  const SizeI maskSize = area.mask->GetSize();
  const SizeI tenths{TruncatedTenths(maskSize.width * scaleX, INT_MAX),
                     TruncatedTenths(maskSize.height * scaleY, INT_MAX)};
  bool thinBand = false;
  const int answer = DecideObjectType(holeCount, tenths, thinBand);
  area.SetFlag(CImageArea::ThinBand, thinBand);
  return answer;
}

void CImageAreaClassification::CountDistributionOnLength(WidthEdges& widthEdges) {
  histogram.clear();
  histogram.reserve(100);
  for (const auto& [a, b] : widthEdges) {
    const double dx = (double(a.x) - double(b.x)) * scaleX;
    const double dy = (double(a.y) - double(b.y)) * scaleY;
    const auto bin = static_cast<std::size_t>(TruncatedTenths(std::hypot(dx, dy), kMaxBin));
    // The histogram grows only for an edge that lands in its new last bin, so that bin is never
    // zero and its index stands for the longest edge. Pixels (0,0) and (3,4) at 0.5 mm per pixel
    // are 2.5 mm apart: bin 25.
    if (bin >= histogram.size()) histogram.resize(bin + 1, 0);
    ++histogram[bin];
  }
}

int CImageAreaClassification::DecideObjectType(int holeCount, const SizeI& sizeTenths, bool& thinBand) {
  const int n = static_cast<int>(histogram.size());
  const int last = n - 1;
  std::int64_t total = 0;
  for (int count : histogram) total += count;
  windowEndBin = last;
  thinBand = false;

  if (n > 0 && holeCount > 0 && n <= std::min(sizeTenths.width, sizeTenths.height) / 2) {
    // The window of the dominant width: grown from the highest bin (the lowest of equals)
    // towards the larger neighbour, the upper one on equal counts.
    const int peak = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    int low = peak, high = peak;
    std::int64_t sum = histogram[static_cast<std::size_t>(peak)];
    // The window holds fewer than n bins before each step, so one neighbour always exists and the
    // else branch cannot pass bin 0. With 12 bins or fewer it ends up covering them all.
    for (int step = 1; step < std::min(n, kWindowBins); ++step) {
      const bool lowerExists = low > 0, upperExists = high < last;
      bool takeUpper = upperExists;
      if (lowerExists && upperExists)
        takeUpper = histogram[static_cast<std::size_t>(high + 1)] >= histogram[static_cast<std::size_t>(low - 1)];
      if (takeUpper) sum += histogram[static_cast<std::size_t>(++high)];
      else sum += histogram[static_cast<std::size_t>(--low)];
    }
    windowEndBin = high;
    // Strictly more than 90 percent: 91 edges of 100 pass, 90 do not. The flag stays set even when
    // the test below refuses a band answer.
    if (sum * 10 > total * 9) {
      thinBand = true;
      if (n <= kMaxBandBins && last - windowEndBin <= kWindowBins)
        return windowEndBin <= kRunningLineBins ? RunningLine : BorderBand;
    }
  }
  // An empty histogram has last at -1 and so falls through to preferFill.
  if (last > maxSatinBin) return FillRegion;
  return preferFill ? FillRegion : SatinRegion;
}

}  // namespace KyvSoftware
