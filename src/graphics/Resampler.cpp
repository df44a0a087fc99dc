/*
 * Resizes one channel as two one-dimensional passes, each a weighted sum of source samples.
 * make_clist works out beforehand which source samples each destination column and row reads and
 * with what weight, using a kernel from the filter table. Rows then stream through: put_line
 * stores a source row in a free slot, and get_line combines stored rows once the next destination
 * row has all it needs, freeing each slot after its last use. Callers should drain get_line until
 * it returns null before offering another row, or the slots can run out. Once status leaves
 * StatusOk, put_line, get_line and restart do nothing more.
 */
#include "graphics/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "maths/Angles.h"

namespace KyvSoftware::Graphics {

namespace {

// Kernels compute in double with single-precision constants and answer floats.
constexpr float kPi = Maths::kPiF;
constexpr double kTiny = 0.0000125f;

// At x = 0 the quotient would be 0 / 0, so small arguments use the series 1 - u^2/6 + u^4/120
// instead.
double Sinc(double x) {
  const double u = x * double(kPi);
  if (std::fabs(u) < 0.01) return 1.0 + u * u * (u * u / 120.0 - 1.0 / 6.0);
  return std::sin(u) / u;
}

// Blackman window.
double Window(double x) {
  return double(0.42659071f) + double(0.49656063f) * std::cos(double(kPi) * x) +
         double(0.07684867f) * std::cos(2.0 * double(kPi) * x);
}

// Turns values within kTiny of zero into an exact 0, so that make_clist, which drops taps of
// weight 0, does not keep taps that are only rounding noise, such as those at the whole-number
// zeros of Sinc.
float Clean(double v) { return std::fabs(v) < kTiny ? 0.0f : float(v); }

// Half open, so a source sample exactly midway between two destination samples counts for one of
// them only: -0.5 gives 1 and 0.5 gives 0.
float BoxFilter(float t) { return (t >= -0.5f && t < 0.5f) ? 1.0f : 0.0f; }

float TentFilter(float t) {
  const double a = std::fabs(double(t));
  return a < 1.0 ? float(1.0 - a) : 0.0f;
}

float BellFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a < 0.5) return float(0.75 - t2);
  if (a < 1.5) return float(0.5 * (a - 1.5) * (a - 1.5));
  return 0.0f;
}

float BSplineFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a < 1.0) return float(0.5 * a * a * a - t2 + double(0.6666667f));
  if (a < 2.0) return float((2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0);
  return 0.0f;
}

float MitchellFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a < 1.0) return float((7.0 * a * a * a - 12.0 * t2 + double(5.3333335f)) / 6.0);
  if (a < 2.0)
    return float((-double(2.3333333f) * a * a * a + 12.0 * t2 - 20.0 * a + double(10.666667f)) / 6.0);
  return 0.0f;
}

template <int N>
float LanczosFilter(float t) {
  if (std::fabs(t) >= float(N)) return 0.0f;
  return Clean(Sinc(t) * Sinc(double(t) / N));
}

float BlackmanFilter(float t) {
  if (std::fabs(t) >= 3.0f) return 0.0f;
  return Clean(Sinc(t) * Window(double(t) / 3.0));
}

// I0(2y) as the series 1 + sum (y^k / k!)^2.
double Bessel0Half(double y) {
  double sum = 1.0, term = 1.0, added;
  int k = 1;
  // term is y^k / k!, which shrinks once k passes y; the loop ends when another square no longer
  // matters to the sum.
  do {
    term *= y / k++;
    added = term * term;
    sum += added;
  } while (added > 1e-16 * sum);
  return sum;
}

// The early return also keeps 1 - r * r above zero for the square root. den is the series at alpha
// / 2, the value num takes at t = 0, so the window is 1 in the centre.
float KaiserFilter(float t) {
  if (std::fabs(t) >= 3.0f) return 0.0f;
  constexpr double alpha = 4.1225877f;
  const double r = double(t) / 3.0;
  const double num = Bessel0Half(alpha * std::sqrt(1.0 - r * r) / 2.0);
  const double den = Bessel0Half(double(2.0612938f));
  return Clean(Sinc(t) * num / den);
}

float GaussianFilter(float t) {
  if (std::fabs(t) >= 1.25f) return 0.0f;
  const double t2 = double(t) * t;
  return Clean(std::exp(-2.0 * t2) * double(0.79788456f) * Window(double(t) / 1.25));
}

// Equals 1 at 0 and 0 at 1, so an unscaled pass returns the samples as they were. Between 1 and 2
// it is negative (-0.0625 at 1.5), so results can leave the source range.
float CatmullRomFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a < 1.0) return float((9.0 * a * a * a - 15.0 * t2 + 6.0) / 6.0);
  if (a < 2.0) return float((-3.0 * a * a * a + 15.0 * t2 - 24.0 * a + 12.0) / 6.0);
  return 0.0f;
}

float QuadraticInterpFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a <= 0.5) return float(1.0 - 2.0 * t2);
  if (a < 1.5) return float(t2 - 2.5 * a + 1.5);
  return 0.0f;
}

float QuadraticApproxFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a <= 0.5) return float(0.75 - t2);
  if (a < 1.5) return float(0.5 * t2 - 1.5 * a + 1.125);
  return 0.0f;
}

float QuadraticMixFilter(float t) {
  const double a = std::fabs(double(t)), t2 = double(t) * t;
  if (a <= 0.5) return float(double(0.9f) - double(1.6f) * t2);
  if (a < 1.5) return float(double(0.8f) * t2 - double(2.1f) * a + double(1.35f));
  return 0.0f;
}

struct Filter {
  char name[32];
  float (*kernel)(float);
  float support;
};

// Looked up by exact, case-sensitive name; the position is the index get_filter_name takes.
// support must reach as far as the kernel is non-zero, because make_clist sizes its tap window
// from it.
const Filter g_filters[] = {
    {"box", BoxFilter, 0.5f},
    {"tent", TentFilter, 1.0f},
    {"bell", BellFilter, 1.5f},
    {"b-spline", BSplineFilter, 2.0f},
    {"mitchell", MitchellFilter, 2.0f},
    {"lanczos3", LanczosFilter<3>, 3.0f},
    {"blackman", BlackmanFilter, 3.0f},
    {"lanczos4", LanczosFilter<4>, 4.0f},
    {"lanczos6", LanczosFilter<6>, 6.0f},
    {"lanczos12", LanczosFilter<12>, 12.0f},
    {"kaiser", KaiserFilter, 3.0f},
    {"gaussian", GaussianFilter, 1.25f},
    {"catmullrom", CatmullRomFilter, 2.0f},
    {"quadratic_interp", QuadraticInterpFilter, 1.5f},
    {"quadratic_approx", QuadraticApproxFilter, 1.5f},
    {"quadratic_mix", QuadraticMixFilter, 1.5f},
};
constexpr int kFilterCount = int(sizeof(g_filters) / sizeof(g_filters[0]));
static_assert(kFilterCount == 16);

}  // namespace

int Resampler::get_filter_num() { return kFilterCount; }

const char* Resampler::get_filter_name(int index) {
  return index >= 0 && index < kFilterCount ? g_filters[index].name : nullptr;
}

// Wrap with n = 4 sends -1 to 3 and 5 to 1. Reflect treats the two ends differently: -1 reads
// sample 1, leaving out the edge sample, while n reads n - 1, repeating it. Reflected positions
// that overshoot the far end stop at that end, so the result is a valid index for any n of at
// least 1.
int Resampler::reflect(int j, int n, Boundary_Op op) {
  if (j >= 0 && j < n) return j;
  switch (op) {
    case BoundaryWrap:
      if (j < 0) {
        // Widened first, because the negation of the smallest int does not fit in an int.
        const int r = int((-std::int64_t{j}) % n);
        return r == 0 ? 0 : n - r;
      }
      return j % n;
    case BoundaryReflect:
      if (j < 0) return -std::int64_t{j} >= n ? n - 1 : -j;
      {
        const std::int64_t r = 2 * std::int64_t{n} - j - 1;
        return r < 0 ? 0 : int(r);
      }
    default:
      return j < 0 ? 0 : n - 1;
  }
}

std::unique_ptr<Resampler::ContribLists> Resampler::make_clist(int srcSize, int dstSize, Boundary_Op op,
                                                               Kernel kernel, float support,
                                                               float filterScale, float srcOffset) {
  // Source indices are stored in 16 bits.
  if (srcSize < 1 || srcSize > MaxSourceSize || dstSize < 1) return nullptr;
  if (!(filterScale > 0.0f) || !std::isfinite(filterScale) || !std::isfinite(srcOffset)) return nullptr;

  const float scale = float(dstSize) / float(srcSize);
  const bool down = scale < 1.0f;
  // When shrinking, the window grows by 1 / scale and the kernel argument shrinks by scale, so the
  // kernel averages over more samples instead of skipping some. Four samples to two with box:
  // scale 0.5, half 1, first centre 0.5, window -1 to 2; the arguments 0.75, 0.25, -0.25 and -0.75
  // leave samples 0 and 1 with weight 0.5 each.
  const float half = down ? (support / scale) * filterScale : support * filterScale;
  auto argument = [&](float centre, int j) {
    return down ? (centre - float(j)) * scale / filterScale : (centre - float(j)) / filterScale;
  };
  // Sample centres lie at half positions: at double size, destination 0 sits at source -0.25 and
  // destination 1 at 0.25. Without the two halves the image would shift.
  auto centreOf = [&](int i) { return (float(i) + 0.5f) / scale - 0.5f + srcOffset; };

  // Tap windows; the bound keeps the integer conversions defined.
  const std::size_t count = static_cast<std::size_t>(dstSize);
  std::vector<std::int64_t> lefts(count), rights(count);
  std::size_t total = 0;
  for (int i = 0; i < dstSize; ++i) {
    const float centre = centreOf(i);
    const double lo = std::floor(double(centre - half)), hi = std::ceil(double(centre + half));
    if (!(std::fabs(lo) < 1e9 && std::fabs(hi) < 1e9)) return nullptr;
    lefts[std::size_t(i)] = std::int64_t(lo);
    rights[std::size_t(i)] = std::int64_t(hi);
    total += std::size_t(rights[std::size_t(i)] - lefts[std::size_t(i)] + 1);
  }
  if (total == 0) return nullptr;

  auto result = std::make_unique<ContribLists>();
  result->lists.resize(std::size_t(dstSize));
  // Sized once, before the lists take pointers into it, since growing it later would leave them
  // dangling. Taps dropped for zero weight only leave its tail unused.
  result->pool.resize(total);
  Contributor* next = result->pool.data();
  for (int i = 0; i < dstSize; ++i) {
    const float centre = centreOf(i);
    const std::int64_t left = lefts[std::size_t(i)], right = rights[std::size_t(i)];
    float sum = 0.0f;
    for (std::int64_t j = left; j <= right; ++j) sum += kernel(argument(centre, int(j)));
    if (sum == 0.0f) return nullptr;
    const float norm = 1.0f / sum;

    Contrib_List& list = result->lists[std::size_t(i)];
    list.p = next;
    std::size_t kept = 0, maxIndex = 0;
    float maxWeight = 0.0f, weightSum = 0.0f;
    for (std::int64_t j = left; j <= right; ++j) {
      const float w = kernel(argument(centre, int(j))) * norm;
      if (w == 0.0f) continue;
      if (kept == 0 || w > maxWeight) {
        maxWeight = w;
        maxIndex = kept;
      }
      next[kept++] = {w, std::uint16_t(reflect(int(j), srcSize, op))};
      weightSum += w;
    }
    // The tap count is 16-bit as well.
    if (kept == 0 || kept > 0xFFFF) return nullptr;
    list.n = std::uint16_t(kept);
    // Rounding can leave the sum slightly off 1, which would change the level of flat areas; the
    // largest tap takes the difference, where it matters least.
    if (weightSum != 1.0f) next[maxIndex].weight += 1.0f - weightSum;
    next += kept;
  }
  return result;
}

Resampler::Resampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight, Boundary_Op boundaryOp,
                     float sampleLow, float sampleHigh, const char* filterName, Contrib_List* clistX,
                     Contrib_List* clistY, float filterXScale, float filterYScale, float srcXOffset,
                     float srcYOffset)
    : m_srcX(srcWidth),
      m_srcY(srcHeight),
      m_dstX(dstWidth),
      m_dstY(dstHeight),
      m_boundaryOp(boundaryOp),
      m_lo(sampleLow),
      m_hi(sampleHigh) {
  try {
    Construct(filterName, clistX, clistY, filterXScale, filterYScale, srcXOffset, srcYOffset);
  } catch (const std::bad_alloc&) {
    status = StatusOutOfMemory;
  }
}

void Resampler::Construct(const char* filterName, Contrib_List* clistX, Contrib_List* clistY,
                          float filterXScale, float filterYScale, float srcXOffset, float srcYOffset) {
  if (m_srcX < 1 || m_srcY < 1 || m_dstX < 1 || m_dstY < 1 || m_srcX > MaxSourceSize ||
      m_srcY > MaxSourceSize) {
    status = StatusOutOfMemory;
    return;
  }
  m_dstBuf.assign(std::size_t(m_dstX), 0.0f);

  if (filterName == nullptr) filterName = "lanczos4";
  const Filter* filter = nullptr;
  for (const Filter& f : g_filters)
    if (std::strcmp(f.name, filterName) == 0) filter = &f;
  if (filter == nullptr) {
    status = StatusBadFilterName;
    return;
  }

  // Borrowed lists are used in place, so their owner must outlive this object, and there must be
  // one list per destination sample with indices inside the source.
  if (clistX != nullptr) {
    m_clistX = clistX;
  } else {
    m_ownClistX = make_clist(m_srcX, m_dstX, m_boundaryOp, filter->kernel, filter->support, filterXScale,
                             srcXOffset);
    if (!m_ownClistX) {
      status = StatusOutOfMemory;
      return;
    }
    m_clistX = m_ownClistX->lists.data();
  }
  if (clistY != nullptr) {
    m_clistY = clistY;
  } else {
    m_ownClistY = make_clist(m_srcY, m_dstY, m_boundaryOp, filter->kernel, filter->support, filterYScale,
                             srcYOffset);
    if (!m_ownClistY) {
      status = StatusOutOfMemory;
      return;
    }
    m_clistY = m_ownClistY->lists.data();
  }

  m_srcYCount.assign(std::size_t(m_srcY), 0);
  m_srcYFlag.assign(std::size_t(m_srcY), 0);
  m_srcYSlot.assign(std::size_t(m_srcY), -1);
  // Only empty slots are made here; put_line allocates the samples of a slot when it first uses
  // it.
  m_scanBuf.resize(MaxScanBufSize);
  CountNeededRows();

  // Do first the pass that costs fewer multiplies.
  std::int64_t xOps = 0, yOps = 0;
  for (int i = 0; i < m_dstX; ++i) xOps += m_clistX[i].n;
  for (int i = 0; i < m_dstY; ++i) yOps += m_clistY[i].n;
  // Multiplies for x first and for y first, with those of the y pass weighted 4/3. Shrinking 100 x
  // 100 to 10 x 100 with box gives xOps 100 and yOps 100, so xy = 10000 + 1333 and yx = 13333 +
  // 10000: x goes first and the slots hold only 10 samples each.
  const std::int64_t xy = xOps * m_srcY + (4 * yOps * m_dstX) / 3;
  const std::int64_t yx = (4 * yOps * m_srcX) / 3 + xOps * m_dstY;
  m_delayXResample = xy > yx || (xy == yx && m_srcX < m_dstX);
  if (m_delayXResample) {
    m_intermediateX = m_srcX;
    m_tmpBuf.assign(std::size_t(m_srcX), 0.0f);
  } else {
    m_intermediateX = m_dstX;
  }
}

Resampler::~Resampler() = default;

// Counts taps, not destination rows: at a clamped edge several taps of one list can read the same
// row. resample_y takes off one per tap, so both must count alike or a row would be freed too
// early or never.
void Resampler::CountNeededRows() {
  std::fill(m_srcYCount.begin(), m_srcYCount.end(), 0);
  for (int i = 0; i < m_dstY; ++i)
    for (int k = 0; k < m_clistY[i].n; ++k) ++m_srcYCount[m_clistY[i].p[k].pixel];
}

// The counts were used up by the previous image and have to be rebuilt. The sample memory is
// released too, and put_line allocates it again.
void Resampler::restart() {
  if (status != StatusOk) return;
  m_curSrcY = 0;
  m_curDstY = 0;
  CountNeededRows();
  std::fill(m_srcYFlag.begin(), m_srcYFlag.end(), 0);
  std::fill(m_srcYSlot.begin(), m_srcYSlot.end(), -1);
  for (ScanSlot& slot : m_scanBuf) {
    slot.row = -1;
    std::vector<float>().swap(slot.samples);
  }
}

void Resampler::get_clists(Contrib_List** x, Contrib_List** y) {
  if (x != nullptr) *x = m_clistX;
  if (y != nullptr) *y = m_clistY;
}

bool Resampler::put_line(const float* row) {
  if (status != StatusOk || m_curSrcY >= m_srcY || row == nullptr) return false;
  // No tap reads this row. It must not take a slot, because slots are freed only when a read
  // brings the count to 0.
  if (m_srcYCount[std::size_t(m_curSrcY)] == 0) {
    ++m_curSrcY;
    return true;
  }
  int free = -1;
  for (int i = 0; i < MaxScanBufSize; ++i)
    if (m_scanBuf[std::size_t(i)].row == -1) {
      free = i;
      break;
    }
  if (free < 0) {
    status = StatusScanBufferFull;
    return false;
  }
  ScanSlot& slot = m_scanBuf[std::size_t(free)];
  if (slot.samples.empty()) {
    try {
      slot.samples.resize(std::size_t(m_intermediateX));
    } catch (const std::bad_alloc&) {
      status = StatusOutOfMemory;
      return false;
    }
  }
  m_srcYFlag[std::size_t(m_curSrcY)] = 1;
  m_srcYSlot[std::size_t(m_curSrcY)] = free;
  slot.row = m_curSrcY;
  if (m_delayXResample)
    std::memcpy(slot.samples.data(), row, std::size_t(m_srcX) * sizeof(float));
  else
    resample_x(slot.samples.data(), row);
  ++m_curSrcY;
  return true;
}

const float* Resampler::get_line() {
  if (status != StatusOk || m_curDstY >= m_dstY) return nullptr;
  const Contrib_List& list = m_clistY[m_curDstY];
  for (int k = 0; k < list.n; ++k)
    if (!m_srcYFlag[list.p[k].pixel]) return nullptr;
  resample_y(m_dstBuf.data());
  ++m_curDstY;
  return m_dstBuf.data();
}

void Resampler::resample_x(float* dst, const float* src) const {
  for (int i = 0; i < m_dstX; ++i) {
    const Contrib_List& list = m_clistX[i];
    float sum = 0.0f;
    for (int k = 0; k < list.n; ++k) sum += src[list.p[k].pixel] * list.p[k].weight;
    dst[i] = sum;
  }
}

void Resampler::scale_y_mov(float* tmp, const float* src, float weight, int width) const {
  for (int i = 0; i < width; ++i) tmp[i] = src[i] * weight;
}

void Resampler::scale_y_add(float* tmp, const float* src, float weight, int width) const {
  for (int i = 0; i < width; ++i) tmp[i] += src[i] * weight;
}

void Resampler::clamp(float* samples, int count) const {
  for (int i = 0; i < count; ++i) {
    if (samples[i] < m_lo) samples[i] = m_lo;
    else if (samples[i] > m_hi) samples[i] = m_hi;
  }
}

// The first tap overwrites the accumulator and the others add to it, so it needs no clearing. With
// x delayed, the sum is built at source width in m_tmpBuf and narrowed or widened afterwards,
// because resample_x cannot work in place. The slot is looked up before the count drops, as the
// last read erases the mapping.
void Resampler::resample_y(float* dst) {
  const Contrib_List& list = m_clistY[m_curDstY];
  float* acc = m_delayXResample ? m_tmpBuf.data() : dst;
  for (int k = 0; k < list.n; ++k) {
    const std::size_t row = list.p[k].pixel;
    ScanSlot& slot = m_scanBuf[std::size_t(m_srcYSlot[row])];
    if (k == 0) scale_y_mov(acc, slot.samples.data(), list.p[k].weight, m_intermediateX);
    else scale_y_add(acc, slot.samples.data(), list.p[k].weight, m_intermediateX);
    if (--m_srcYCount[row] == 0) {
      m_srcYFlag[row] = 0;
      m_srcYSlot[row] = -1;
      slot.row = -1;  // the row memory stays for the next user of the slot
    }
  }
  if (m_delayXResample) resample_x(dst, acc);
  // The default bounds of 0 and 0 switch clamping off; real bounds catch the overshoot of kernels
  // with negative parts.
  if (m_lo < m_hi) clamp(dst, m_dstX);
}

}  // namespace KyvSoftware::Graphics
