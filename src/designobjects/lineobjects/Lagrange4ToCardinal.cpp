/*
 * Searches for two cardinal-curve point lists that follow two four-point Lagrange sides closely
 * and have the same number of points. Each side is sampled into a reference line, and candidates
 * of four to six points are picked from both lines at matching proportions. CalculateError
 * measures how far a candidate's curve strays from its line, and the worse of the two sides
 * decides. The search stops early at a good enough fit, and the same input gives the same result.
 */
#include "designobjects/lineobjects/Lagrange4ToCardinal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "designobjects/engines/StitchManager.h"
#include "maths/InterpolatedCurve.h"
#include "maths/KyvCurveFlattening.h"

namespace ShapeListObjects {

namespace {

constexpr int kSamplesPerSpan = 20;
constexpr int kTrials = 64;
constexpr int kAttempts = 256;
// Negative, so that sorting brings an unfilled entry to the front where it is noticed, and far
// enough below 0 that FarFromAll does not count it as a neighbour.
constexpr int kUnset = -1024;
// Points of a candidate stay at least this many pixels apart along the reference line.
constexpr int kMinSpacing = 8;
// Matches the shift by 3 of the 32-bit state below, which leaves 29 bits: a drawn number divided
// by 2^29 is a fraction from 0 up to but not including 1.
constexpr int kFractionBits = 29;
constexpr double kGoodEnough = 0.2;
// A candidate with more points must beat the best so far by more than this factor.
constexpr double kBetterBy = 1.1;

// The sampled Lagrange curve through the side, ending on its fourth point, without
// repeated neighbours; empty when the curve gives no samples.
std::vector<PointI> ReferenceLine(KyvSoftware::Maths::IInterpolatedCurve& curve, const PointI (&side)[4]) {
  const int n = curve.GetPointCount(side, 4);
  if (n < 0) return {};
  // The count serves as the last index, hence one element more than n.
  std::vector<PointI> line(static_cast<std::size_t>(n) + 1);
  const int g = curve.GetPoints(side, 4, line.data());
  if (g < 0) return {};
  line.resize(static_cast<std::size_t>(std::min(g, n)) + 1);
  if (g >= 1 && line.back() != side[3]) line.push_back(side[3]);
  line.erase(std::unique(line.begin(), line.end()), line.end());
  return line;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool FarFromAll(const std::vector<int>& list, int value) {
  for (const int v : list)
    if (std::abs(static_cast<long long>(v) - value) < kMinSpacing) return false;
  return true;
}

// Expects sorted indices. The end points are taken from the side itself, so they are kept exactly,
// and just the inner entries are looked up in the line.
std::vector<PointI> Candidate(const PointI (&side)[4], const std::vector<PointI>& line,
                              const std::vector<int>& indices) {
  std::vector<PointI> out{side[0]};
  for (std::size_t j = 1; j + 1 < indices.size(); ++j) out.push_back(line[static_cast<std::size_t>(indices[j])]);
  out.push_back(side[3]);
  return out;
}

// The largest deviation weighs more than the mean, so one bad bulge cannot hide behind a good
// average: 2 and 10 give 0.6 + 7 = 7.6.
double SideError(const std::vector<PointI>& line, const std::vector<PointI>& candidate) {
  const auto [average, maximum] = CalculateError(line.data(), static_cast<int>(line.size()), candidate);
  return 0.3 * average + 0.7 * maximum;
}

}  // namespace

std::pair<double, double> CalculateError(const PointI* reference, int count, const std::vector<PointI>& candidate) {
  std::vector<PointI> curve;
  KyvSoftware::Maths::CardinalCurveToPixelLine(curve, candidate.data(), static_cast<int>(candidate.size()), false);
  // With nothing to compare, the error is so large that the search below cannot accept the
  // candidate.
  if (curve.empty() || reference == nullptr || count <= 0) return {1e300, 1e300};
  const std::size_t size = curve.size();
  std::size_t lastMatch = 0;
  double sum = 0;
  long long largest = 0;
  for (int r = 0; r < count; ++r) {
    const PointI& p = reference[r];
    long long best = -1;
    for (std::size_t k = 0; k < size; ++k) {
      // Starts at the last exact hit and wraps round, since the next reference point tends to lie
      // close by. Just an exact hit ends the scan early, so the starting place affects speed and
      // not the result.
      const std::size_t at = (lastMatch + k) % size;
      const long long dx = std::llabs(static_cast<long long>(curve[at].x) - p.x);
      const long long dy = std::llabs(static_cast<long long>(curve[at].y) - p.y);
      // Twice an approximate distance, kept in integers and halved on return: an offset of 3 and 4
      // gives 7 + 4 = 11, so 5.5 where the true distance is 5.
      const long long d = dx + dy + std::max(dx, dy);
      if (best < 0 || d < best) best = d;
      if (d == 0) {
        lastMatch = at;
        break;
      }
    }
    sum += static_cast<double>(best);
    largest = std::max(largest, best);
  }
  return {sum * 0.5 / count, static_cast<double>(largest) * 0.5};
}

void Lagrange4ToCardinal(const PointI (&sideA)[4], const PointI (&sideB)[4], std::vector<PointI>& outA,
                         std::vector<PointI>& outB) {
  // The original points are the fallback: they remain when a line is empty or no candidate is
  // accepted.
  outA.assign(std::begin(sideA), std::end(sideA));
  outB.assign(std::begin(sideB), std::end(sideB));
  const auto sampler = KyvSoftware::Maths::MakeInterpolatedCurve(kSamplesPerSpan);
  const std::vector<PointI> lineA = ReferenceLine(*sampler, sideA);
  const std::vector<PointI> lineB = ReferenceLine(*sampler, sideB);
  if (lineA.empty() || lineB.empty()) return;
  const int sizeA = static_cast<int>(lineA.size());
  const int sizeB = static_cast<int>(lineB.size());

  double best = 1e300;
  std::uint32_t state = 0;
  for (int h = 4; h <= 6; ++h) {
    for (int t = 0; t < kTrials; ++t) {
      std::vector<int> ia(static_cast<std::size_t>(h), kUnset);
      std::vector<int> ib(static_cast<std::size_t>(h), kUnset);
      ia.front() = 0;
      ia.back() = sizeA - 1;
      ib.front() = 0;
      ib.back() = sizeB - 1;
      for (int j = 1; j <= h - 2; ++j) {
        const auto at = static_cast<std::size_t>(j);
        // The first trial spaces the points evenly. With 62 line points and h = 4 the inner
        // indices are 60 / 3 + 1 = 21 and 120 / 3 + 1 = 41. On a short line they may coincide; the
        // entry then stays unset and the trial is skipped.
        if (t == 0) {
          const int a = CStitchManager::MulDiv(j, sizeA - 2, h - 1) + 1;
          const int b = CStitchManager::MulDiv(j, sizeB - 2, h - 1) + 1;
          if (!Contains(ia, a) && !Contains(ib, b)) {
            ia[at] = a;
            ib[at] = b;
          }
          continue;
        }
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
          // Unsigned arithmetic, so the overflow wraps as defined. The state starts at 0 on each
          // call, which makes the draws repeatable.
          state = state * 1664525u + 1013904223u;
          const int x = static_cast<int>(state >> 3);
          // Both sides use the same x, so the new points lie at the same proportion of each line
          // and remain a matching pair.
          const int a = CStitchManager::MulDiv(x, sizeA - 2, 1 << kFractionBits) + 1;
          const int b = CStitchManager::MulDiv(x, sizeB - 2, 1 << kFractionBits) + 1;
          if (FarFromAll(ia, a) && FarFromAll(ib, b)) {
            ia[at] = a;
            ib[at] = b;
            break;
          }
        }
      }
      // Draws come in any order. As each pair shares one proportion, sorting the two lists
      // separately still keeps partners at the same position.
      std::sort(ia.begin(), ia.end());
      std::sort(ib.begin(), ib.end());
      // An entry left unset, or one past the end of a line of one or two pixels.
      if (ia.front() < 0 || ib.front() < 0 || ia.back() >= sizeA || ib.back() >= sizeB) continue;
      std::vector<PointI> ca = Candidate(sideA, lineA, ia);
      std::vector<PointI> cb = Candidate(sideB, lineB, ib);
      const double e = std::max(SideError(lineA, ca), SideError(lineB, cb));
      // The factor applies to candidates of the same length too: a best of 2.2 gives way to 1.9
      // (2.09 after the factor) but not to 2.1 (2.31).
      if (best > kBetterBy * e) {
        outA = std::move(ca);
        outB = std::move(cb);
        best = e;
        if (e < kGoodEnough) return;
      }
    }
  }
}

}  // namespace ShapeListObjects
