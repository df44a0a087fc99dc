#include "maths/PixelLineFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FYX_FILTER_AVX 1
#endif

#include "fundamentals/ThreadScratch.h"
#include "maths/Angles.h"

namespace KyvSoftware::Maths::PixelLineFeatures {

using CommonTypes::PointI;

namespace {

// Samples either side of a point that take part in its tangent.
constexpr int kReach = 10;

// The directions between pixels of a line within reach of each other, made once by the
// very function the tangents would call: each angle is the one atan2 gives.
constexpr int kTableReach = 2 * kReach;
constexpr std::int64_t kTableRow = 2 * kTableReach + 1;
struct DirectionTable {
  double angle[kTableRow * kTableRow];
  DirectionTable() {
    for (int dy = -kTableReach; dy <= kTableReach; ++dy)
      for (int dx = -kTableReach; dx <= kTableReach; ++dx)
        angle[(dy + kTableReach) * kTableRow + dx + kTableReach] = std::atan2(double(dy), double(dx));
  }
  // The direction of (dx, dy) is centre()[dy * kTableRow + dx].
  const double* centre() const { return angle + kTableReach * kTableRow + kTableReach; }
};

const DirectionTable& Directions() {
  static const DirectionTable table;
  return table;
}

// The differences of two int coordinates, exact in 64 bits as in double.
inline double Direction(const DirectionTable& table, std::int64_t dy, std::int64_t dx) {
  if (dy >= -kTableReach && dy <= kTableReach && dx >= -kTableReach && dx <= kTableReach)
    return table.centre()[dy * kTableRow + dx];
  return std::atan2(double(dy), double(dx));
}

// Far-off values are brought near in one step, so that a wild input cannot keep the
// turning loops below running for long.
constexpr double kFarOff = 1024.0 * kTwoPi;

// Whole turns that bring value within pi of reference.
double NearTo(double value, double reference) {
  if (!std::isfinite(value) || !std::isfinite(reference)) return value;
  if (std::fabs(value - reference) > kFarOff)
    value = reference + std::remainder(value - reference, kTwoPi);
  while (value - reference > kPi) value -= kTwoPi;
  while (reference - value > kPi) value += kTwoPi;
  return value;
}

// Every direction is within pi of zero and each sample within pi of the one before, so no
// sample of a point strays 2 * kReach * pi from zero: NearTo without its far-off step.
inline double NearToSample(double value, double reference) {
  while (value - reference > kPi) value -= kTwoPi;
  while (reference - value > kPi) value += kTwoPi;
  return value;
}

// The angle of point i of n, whose directions are looked up by direction(a, b), from
// point a to a later point b.
template <class DirectionOf>
double TangentAngle(int i, int n, DirectionOf direction) {
  int samples[2 * kReach];
  int count = 0;
  double previous = 0.0;
  auto collect = [&](double sample) {
    if (count > 0) sample = NearToSample(sample, previous);
    previous = sample;
    samples[count++] = static_cast<int>(sample * 10000.0);
  };
  for (int j = std::max(0, i - kReach); j < i; ++j) collect(direction(j, i));
  const int before = count;
  for (int k = i + 1; k <= i + kReach && k < n; ++k) collect(direction(i, k));

  double angle;
  if (count == 1) {
    angle = samples[0];
  } else if (count == 2) {
    // Both samples are the middle pair.
    angle = (samples[0] + samples[1]) * 0.5;
  } else {
    // The values at sorted places count / 2 and the one after. The samples on each side
    // of a point follow its line round and come nearly in order, rising or falling as
    // the line turns, so each side is put in order by insertion (a falling one turned
    // round first) and the two are merged as far as the pair.
    const auto insertionSort = [](int* first, int* last) {
      if (last - first > 1 && *first > last[-1]) std::reverse(first, last);
      for (int* p = first + 1; p < last; ++p) {
        const int value = *p;
        int* q = p;
        for (; q > first && q[-1] > value; --q) *q = q[-1];
        *q = value;
      }
    };
    insertionSort(samples, samples + before);
    insertionSort(samples + before, samples + count);
    const int* a = samples;
    const int* const aEnd = samples + before;
    const int* b = aEnd;
    const int* const bEnd = samples + count;
    const auto take = [&] { return b == bEnd || (a != aEnd && *a <= *b) ? *a++ : *b++; };
    for (int k = 0; k < count / 2; ++k) take();
    const int middle = take();
    angle = (middle + take()) * 0.5;
  }
  return angle / 10000.0;
}

template <class DirectionOf>
void TangentAngles(int n, double* out, DirectionOf direction) {
  for (int i = 0; i < n; ++i) out[i] = TangentAngle(i, n, direction);
}

// A point with all its samples has an angle set by the 2 * kReach steps of the line
// around it alone. Lines along outlines repeat the same runs of steps over and over, so
// each thread remembers the angles of the step runs it has met. A run of unit steps
// (nine kinds, (0, 0) included) is one number below 9^20, which fits 64 bits.
constexpr int kWindowSteps = 2 * kReach;
constexpr std::uint64_t kNoWindow = ~std::uint64_t{0};

constexpr std::uint64_t PowerOfNine(int e) {
  std::uint64_t v = 1;
  for (int i = 0; i < e; ++i) v *= 9;
  return v;
}
constexpr std::uint64_t kTopStep = PowerOfNine(kWindowSteps - 1);
static_assert(PowerOfNine(kWindowSteps - 1) <= (kNoWindow - 8) / 9, "a run of steps must fit below kNoWindow");

// Two ways a set, the one met last first: step runs that share a slot by chance would
// otherwise keep putting each other out.
template <int kBits>
struct AngleMemo {
  static constexpr std::size_t kSets = std::size_t{1} << kBits;
  std::vector<std::uint64_t> windows;  // kSets pairs
  std::vector<double> angles;

  void Ready() {
    if (!windows.empty()) return;
    windows.assign(2 * kSets, kNoWindow);
    angles.assign(2 * kSets, 0.0);
  }
  std::size_t HeldBytes() const {
    return windows.capacity() * sizeof(std::uint64_t) + angles.capacity() * sizeof(double);
  }
  // The angle remembered for window, or else the one work() gives, then remembered.
  template <class Work>
  double Angle(std::uint64_t window, Work work) {
    const std::size_t set = 2 * static_cast<std::size_t>((window * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
    std::uint64_t* keys = windows.data() + set;
    double* values = angles.data() + set;
    if (keys[0] == window) return values[0];
    if (keys[1] == window) return values[1];
    const double angle = work();
    keys[1] = keys[0];
    values[1] = values[0];
    keys[0] = window;
    values[0] = angle;
    return angle;
  }
};

struct WindowAngles {
  // Points with all their samples; points within reach of the first, and of the last.
  AngleMemo<17> inner;
  AngleMemo<13> first;
  AngleMemo<13> last;

  static constexpr std::size_t kKeptBytes =
      2 * ((std::size_t{1} << 17) + 2 * (std::size_t{1} << 13)) * (sizeof(std::uint64_t) + sizeof(double));
  std::size_t HeldBytes() const { return inner.HeldBytes() + first.HeldBytes() + last.HeldBytes(); }
};

// Steps from..to - 1 of a line as a run below 9^(to - from), or kNoWindow when one is longer
// than a unit step.
inline std::uint64_t RunOfSteps(const std::uint8_t* codes, int from, int to, std::uint8_t longStep) {
  std::uint64_t run = 0;
  for (int m = from; m < to; ++m) {
    if (codes[m] == longStep) return kNoWindow;
    run = run * 9 + codes[m];
  }
  return run;
}

// A line's places, step codes and filter buffer, kept on each thread from line to line.
struct LineScratch {
  std::vector<std::int64_t> place;
  std::vector<std::uint8_t> stepCodes;
  std::vector<double> other;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const {
    return place.capacity() * sizeof(std::int64_t) + stepCodes.capacity() + other.capacity() * sizeof(double);
  }
};

#if defined(FYX_FILTER_AVX)
// The inner values of a filter pass from index 2, four at a time: the same sums in the
// same order, lane for lane. Answers the first index left.
[[gnu::target("avx")]] int FilterFourAtATime(const double* from, double* to, int n) {
  const __m256d quarter = _mm256_set1_pd(0.25);
  int i = 2;
  for (; i + 3 <= n - 3; i += 4) {
    __m256d sum = _mm256_add_pd(_mm256_loadu_pd(from + i - 2), _mm256_loadu_pd(from + i - 1));
    sum = _mm256_add_pd(sum, _mm256_loadu_pd(from + i + 1));
    sum = _mm256_add_pd(sum, _mm256_loadu_pd(from + i + 2));
    _mm256_storeu_pd(to + i, _mm256_mul_pd(sum, quarter));
  }
  return i;
}

bool HasAvx() {
  static const bool has = __builtin_cpu_supports("avx") != 0;
  return has;
}
#endif

}  // namespace

bool GetCurveTangentAngles(const PointI* points, int n, CArray_MFC<double>& angles) {
  if (n < 1) return true;
  if (n == 1) return false;
  if (angles.size() < static_cast<std::size_t>(n))
    throw std::out_of_range("GetCurveTangentAngles: angle array smaller than the point count");

  double* out = angles.vec.data();
  const DirectionTable& table = Directions();
  // A line of steps of at most kTableReach / kReach keeps every difference within reach in
  // the table, which is then read without bounds. Each point's place in a grid as wide as
  // a row of the table (the difference of two places within reach is the place of their
  // difference in the table) and each step as one of nine, or kLongStep for a longer one,
  // are had in the same walk, which only such a line then uses.
  constexpr std::uint8_t kLongStep = 9;
  const ThreadScratch<LineScratch> line;
  std::vector<std::int64_t>& place = line->place;
  std::vector<std::uint8_t>& stepCodes = line->stepCodes;
  place.resize(static_cast<std::size_t>(n));
  stepCodes.resize(static_cast<std::size_t>(n - 1));
  place[0] = std::int64_t{points[0].y} * kTableRow + points[0].x;
  bool steps = true;
  for (int i = 1; i < n; ++i) {
    const std::int64_t dx = std::int64_t{points[i].x} - points[i - 1].x;
    const std::int64_t dy = std::int64_t{points[i].y} - points[i - 1].y;
    steps &= dx >= -kTableReach / kReach && dx <= kTableReach / kReach && dy >= -kTableReach / kReach &&
             dy <= kTableReach / kReach;
    place[static_cast<std::size_t>(i)] = std::int64_t{points[i].y} * kTableRow + points[i].x;
    stepCodes[static_cast<std::size_t>(i - 1)] = dx < -1 || dx > 1 || dy < -1 || dy > 1
                                                     ? kLongStep
                                                     : static_cast<std::uint8_t>((dx + 1) + 3 * (dy + 1));
  }
  if (steps) {
    const double* centre = table.centre();
    const std::int64_t* at = place.data();
    const auto direction = [centre, at](int a, int b) { return centre[at[b] - at[a]]; };
    if (n <= kWindowSteps) {
      TangentAngles(n, out, direction);
      return true;
    }
    const std::uint8_t* codes = stepCodes.data();
    const auto stepOf = [codes](int m) -> std::uint64_t { return codes[m]; };
    const ThreadScratch<WindowAngles> memo;
    memo->inner.Ready();
    memo->first.Ready();
    memo->last.Ready();
    // A point i within reach of the first (n > 2 * kReach) has its samples set by steps
    // 0 .. i + kReach - 1; one within reach of the last by steps i - kReach .. n - 2. The
    // run and the place within reach make the key: 10 * 9^19 stays below kNoWindow.
    static_assert(PowerOfNine(kWindowSteps - 1) <= (kNoWindow - 1) / kReach - 1, "a key of an end must fit");
    for (int i = 0; i < kReach; ++i) {
      const std::uint64_t run = RunOfSteps(codes, 0, i + kReach, kLongStep);
      out[i] = run == kNoWindow ? TangentAngle(i, n, direction)
                                : memo->first.Angle(run * kReach + static_cast<std::uint64_t>(i),
                                                    [&] { return TangentAngle(i, n, direction); });
    }
    // Points kReach .. n - kReach - 1 have all their samples: steps i - kReach .. i + kReach - 1.
    std::uint64_t window = 0;
    int longSteps = 0;
    for (int m = 0; m < kWindowSteps - 1; ++m) {
      const std::uint64_t step = stepOf(m);
      longSteps += step == kLongStep ? 1 : 0;
      window = window * 9 + (step == kLongStep ? 0 : step);
    }
    for (int i = kReach; i + kReach < n; ++i) {
      const int first = i - kReach;
      const std::uint64_t step = stepOf(first + kWindowSteps - 1);
      longSteps += step == kLongStep ? 1 : 0;
      window = window * 9 + (step == kLongStep ? 0 : step);
      if (longSteps == 0) {
        out[i] = memo->inner.Angle(window, [&] { return TangentAngle(i, n, direction); });
      } else {
        out[i] = TangentAngle(i, n, direction);
      }
      // The first step leaves the window.
      const std::uint64_t leaving = stepOf(first);
      longSteps -= leaving == kLongStep ? 1 : 0;
      window -= (leaving == kLongStep ? 0 : leaving) * kTopStep;
    }
    for (int i = n - kReach; i < n; ++i) {
      const std::uint64_t run = RunOfSteps(codes, i - kReach, n - 1, kLongStep);
      out[i] = run == kNoWindow ? TangentAngle(i, n, direction)
                                : memo->last.Angle(run * kReach + static_cast<std::uint64_t>(n - 1 - i),
                                                   [&] { return TangentAngle(i, n, direction); });
    }
  } else {
    // Differences in 64 bits: far-apart points must not overflow an int.
    TangentAngles(n, out, [&](int a, int b) {
      return Direction(table, std::int64_t{points[b].y} - points[a].y, std::int64_t{points[b].x} - points[a].x);
    });
  }
  return true;
}

void MakeAngleContinuous(double* values, int n) {
  if (n < 5) return;
  double& first = values[0];
  if (std::isfinite(first)) {
    if (std::fabs(first) > kFarOff) first = std::remainder(first, kTwoPi);
    while (first > kPi) first -= kTwoPi;
    while (first < -kPi) first += kTwoPi;
  }
  for (int i = 1; i < n; ++i) {
    // Most values already lie within pi of the one before, which NearTo leaves as they are.
    const double step = values[i] - values[i - 1];
    if (step <= kPi && step >= -kPi) continue;
    values[i] = NearTo(values[i], values[i - 1]);
  }
}

void ApplyFilter(double* values, int n, int passes) {
  if (n < 3 || passes <= 0) return;
  // Each pass reads one buffer and writes the other, the sums in the order of one value at
  // a time, two values a step.
  const ThreadScratch<LineScratch> line;
  std::vector<double>& other = line->other;
  other.resize(static_cast<std::size_t>(n));
  double* from = values;
  double* to = other.data();
#if defined(FYX_FILTER_AVX)
  const bool avx = HasAvx();
#endif
  for (int pass = 0; pass < passes; ++pass) {
    to[0] = from[0];
    to[n - 1] = from[n - 1];
    to[1] = (from[0] + from[2]) / 2;
    to[n - 2] = (from[n - 1] + from[n - 3]) / 2;
    int i = 2;
#if defined(FYX_FILTER_AVX)
    if (avx) i = FilterFourAtATime(from, to, n);
#endif
#if defined(__SSE2__)
    const __m128d quarter = _mm_set1_pd(0.25);
    for (; i + 1 <= n - 3; i += 2) {
      __m128d sum = _mm_add_pd(_mm_loadu_pd(from + i - 2), _mm_loadu_pd(from + i - 1));
      sum = _mm_add_pd(sum, _mm_loadu_pd(from + i + 1));
      sum = _mm_add_pd(sum, _mm_loadu_pd(from + i + 2));
      _mm_storeu_pd(to + i, _mm_mul_pd(sum, quarter));
    }
#endif
    for (; i <= n - 3; ++i) to[i] = (from[i - 2] + from[i - 1] + from[i + 1] + from[i + 2]) / 4;
    std::swap(from, to);
  }
  if (from != values) std::copy(from, from + n, values);
}

void ConvertAnglesToCurvature(double* values, int n) {
  if (n < 1) return;
  for (int i = n - 1; i >= 1; --i) values[i] = std::fabs(values[i] - values[i - 1]);
  values[0] = n >= 2 ? values[1] : 0.0;
}

}  // namespace KyvSoftware::Maths::PixelLineFeatures
