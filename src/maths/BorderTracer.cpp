#include "maths/BorderTracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>

#include "fundamentals/ScratchBuffer.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

constexpr int kDefaultWindow = 4;
constexpr double kDefaultLowAngle = 60.0;
constexpr double kDefaultHighAngle = 115.0;
// Angles this close to the sharpest of a bend count as the same.
constexpr double kTieTolerance = 1e-5;

// Neighbour steps by direction, clockwise on screen from east.
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Direction of a step, indexed by (dx + 1) + 3 * (dy + 1); -1 for no step.
constexpr int kDirectionOfStep[9] = {5, 6, 7, 4, -1, 0, 3, 2, 1};

constexpr std::size_t kChainReserve = 2000;
constexpr int kRawWindow = 4;
constexpr double kRawLowAngle = 60.0;
constexpr double kRawHighAngle = 115.0;

// The first foreground neighbour of current, searched clockwise: from startDirection when
// it is 0 or 1, else from two steps past the way back to previous. visit(x, y) answers
// whether a neighbour on the bitmap is foreground, and marks it when it is not.
// The first foreground neighbour of current, searched clockwise from direction, and the
// direction it lies in.
template <class Visit>
bool ScanNeighbours(std::int64_t width, std::int64_t height, const PointI& current, int direction, Visit& visit,
                    PointI& next, int& foundDirection) {
  for (int i = 0; i < 8; ++i) {
    const int d = (direction + i) & 7;
    const std::int64_t x = std::int64_t{current.x} + kStepX[d];
    const std::int64_t y = std::int64_t{current.y} + kStepY[d];
    // Negative coordinates become too large.
    if (static_cast<std::uint64_t>(x) >= static_cast<std::uint64_t>(width) ||
        static_cast<std::uint64_t>(y) >= static_cast<std::uint64_t>(height))
      continue;
    if (!visit(x, y)) continue;
    next = PointI{static_cast<int>(x), static_cast<int>(y)};
    foundDirection = d;
    return true;
  }
  return false;
}

template <class Visit>
bool NextBorderPixel(std::int64_t width, std::int64_t height, const PointI& current, int startDirection,
                     const PointI& previous, Visit visit, PointI& next) {
  int direction = 0;
  if (static_cast<unsigned>(startDirection) <= 1u) {
    direction = startDirection;
  } else {
    const std::int64_t dx = std::int64_t{previous.x} - current.x;
    const std::int64_t dy = std::int64_t{previous.y} - current.y;
    // A previous pixel that is no neighbour gives no direction: start east.
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
      const int back = kDirectionOfStep[(dx + 1) + 3 * (dy + 1)];
      if (back >= 0) direction = (back + 2) % 8;
    }
  }
  int found = 0;
  return ScanNeighbours(width, height, current, direction, visit, next, found);
}

// The outline through start into chain, walked with visit (as NextBorderPixel takes it)
// until it meets its first step again.
template <class Visit>
void TraceBorder(PointI start, bool isOuter, std::int64_t width, std::int64_t height, Visit visit,
                 std::vector<PointI>& chain) {
  chain.clear();
  chain.push_back(start);
  PointI found{};
  int step = 0;
  if (!ScanNeighbours(width, height, start, isOuter ? 0 : 1, visit, found, step)) return;
  // A closed outline passes each pixel at most once per incoming direction; the bound
  // only guards against a walk that never meets its start again.
  const std::int64_t longest = 8 * width * height + 2;
  PointI current = found;
  for (;;) {
    chain.push_back(current);
    // The way back to the previous pixel is the step taken, reversed; the search starts
    // two steps past it.
    const bool more = ScanNeighbours(width, height, current, (step + 6) & 7, visit, found, step);
    if (current == start && more && found == chain[1]) break;
    if (!more || static_cast<std::int64_t>(chain.size()) >= longest) break;
    current = found;
  }
}

// The angle in degrees between the summed offsets back and forward along a line.
double AngleBetweenSums(double bx, double by, double fx, double fy) {
  if ((bx == 0.0 && by == 0.0) || (fx == 0.0 && fy == 0.0)) return 180.0;
  double c = (bx * fx + by * fy) / (std::sqrt(bx * bx + by * by) * std::sqrt(fx * fx + fy * fy));
  // Rounding may carry c just past the range of the arc cosine.
  if (c < -1.0 && c > -1.00001) c = -1.0;
  if (c > 1.0 && c < 1.00001) c = 1.0;
  return std::acos(c) * 180.0 / std::numbers::pi;
}

}  // namespace

CBorderTracer::CBorderTracer() = default;
CBorderTracer::~CBorderTracer() = default;

std::size_t CBorderTracer::HeldBytes() const {
  return (controlPoints.capacity() + borderPoints.capacity()) * sizeof(CommonTypes::PointI) +
         (controlPointCounts.capacity() + cornerMarks.capacity() + borderPointCounts.capacity() +
          shapeLabels.capacity()) *
             sizeof(int);
}

bool CBorderTracer::FindNextPixel(const PointI& current, int startDirection, const PointI& previous,
                                  int* labels, PointI& next) {
  const std::int64_t width = size.width;
  return NextBorderPixel(
      width, size.height, current, startDirection, previous,
      [&](std::int64_t x, std::int64_t y) {
        const std::size_t i = static_cast<std::size_t>(y * width + x);
        if (bitmap[i] != 0) return true;
        labels[i] = -1;
        return false;
      },
      next);
}

void CBorderTracer::BorderTracing(PointI start, bool isOuter, int* labels, std::vector<PointI>& chain) {
  const std::int64_t width = size.width;
  TraceBorder(
      start, isOuter, width, size.height,
      [&](std::int64_t x, std::int64_t y) {
        const std::size_t i = static_cast<std::size_t>(y * width + x);
        if (bitmap[i] != 0) return true;
        labels[i] = -1;
        return false;
      },
      chain);
}

bool CBorderTracer::IsThisOutlineAcceptable(const std::vector<PointI>& chain) const {
  return !seedPoint || CheckPointInPolygon(chain.data(), static_cast<int>(chain.size()), *seedPoint);
}

bool CBorderTracer::IsThisHoleAcceptable(const std::vector<PointI>& chain, bool belongsToLastOutline) const {
  if (static_cast<std::int64_t>(chain.size()) < minHoleLength) return false;
  return !seedPoint || (belongsToLastOutline && !borderPointCounts.empty());
}

void CBorderTracer::CreateBorderPoints() {
  std::vector<PointI> chain;
  chain.reserve(kChainReserve);
  borderPoints.clear();
  borderPointCounts.clear();
  shapeLabels.clear();
  holeCursor = 0;
  int nextLabel = 1;
  int lastOutlineLabel = 1;

  const std::int64_t width = size.width, height = size.height;
  if (bitmap != nullptr && width > 0 && height > 0) {
    // Reused from call to call: a fresh buffer of the picture's size costs more in page
    // faults than the whole scan.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > std::numeric_limits<std::size_t>::max() / sizeof(int)) throw std::bad_alloc();
    ScratchBuffer<int> labels(static_cast<std::size_t>(pixels));
    std::fill(labels.begin(), labels.end(), 0);

    auto store = [&](int label) {
      borderPoints.insert(borderPoints.end(), chain.begin(), chain.end());
      borderPointCounts.push_back(static_cast<int>(chain.size()));
      shapeLabels.push_back(label);
    };
    auto labelChain = [&](int label) {
      for (const PointI& p : chain) labels[static_cast<std::size_t>(p.y * width + p.x)] = label;
    };

    for (std::int64_t y = 0; y < height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y * width);
      for (std::int64_t x = 0; x < width; ++x) {
        const std::size_t i = row + static_cast<std::size_t>(x);
        int& label = labels[i];
        if (bitmap[i] == 0) {
          if (label == 0) label = -1;
          continue;
        }
        const bool leftIsBackground = x == 0 || bitmap[i - 1] == 0;
        const PointI pixel{static_cast<int>(x), static_cast<int>(y)};
        if (label == 0 && leftIsBackground) {
          BorderTracing(pixel, true, labels.data(), chain);
          labelChain(nextLabel);
          if (!chain.empty() && IsThisOutlineAcceptable(chain)) {
            if (seedPoint) selectedLabel = nextLabel;
            store(nextLabel);
            lastOutlineLabel = nextLabel;
          }
          ++nextLabel;  // a rejected outline still uses up its label
        } else if (x < width - 1 && labels[i + 1] == 0 && bitmap[i + 1] == 0) {
          const int holeLabel = label != 0 ? label : labels[i - 1];
          BorderTracing(pixel, false, labels.data(), chain);
          labelChain(holeLabel);
          if (IsThisHoleAcceptable(chain, holeLabel == lastOutlineLabel)) store(holeLabel);
        } else if (label == 0) {
          label = labels[i - 1];
        }
      }
    }
  }

  CreateControlPointsSet();
  shapeCount = nextLabel - 1;
  borderPoints.clear();
  borderPointCounts.clear();
}

namespace {

// The foreground of a bitmap as runs of each row: sorted, disjoint and never touching.
class RowRuns {
 public:
  // What was held before is dropped; the storage stays for the next bitmap.
  void Reset(const std::vector<Sline>& spans, std::int64_t width, std::int64_t height) {
    m_start.assign(static_cast<std::size_t>(height) + 1, 0);
    m_runs.clear();
    std::vector<Sline>& clipped = m_clipped;
    clipped.clear();
    clipped.reserve(spans.size());
    for (const Sline& s : spans) {
      if (s.y < 0 || s.y >= height) continue;
      const std::int64_t a = std::max<std::int64_t>(s.x1, 0), b = std::min<std::int64_t>(s.x2, width - 1);
      if (a <= b) clipped.push_back({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), s.y});
    }
    // Spans mostly come row by row already; equal starts merge alike in any order.
    auto byRowAndStart = [](const Sline& p, const Sline& q) { return p.y != q.y ? p.y < q.y : p.x1 < q.x1; };
    if (!std::is_sorted(clipped.begin(), clipped.end(), byRowAndStart))
      std::sort(clipped.begin(), clipped.end(), byRowAndStart);
    for (const Sline& s : clipped) {
      if (!m_runs.empty() && m_runs.back().y == s.y && std::int64_t{s.x1} <= std::int64_t{m_runs.back().x2} + 1) {
        m_runs.back().x2 = std::max(m_runs.back().x2, s.x2);
        continue;
      }
      m_runs.push_back(s);
    }
    for (const Sline& s : m_runs) ++m_start[static_cast<std::size_t>(s.y) + 1];
    for (std::size_t y = 1; y < m_start.size(); ++y) m_start[y] += m_start[y - 1];
    m_hint.assign(m_start.begin(), m_start.end() - 1);
  }

  std::size_t HeldBytes() const {
    return (m_start.capacity() + m_hint.capacity()) * sizeof(std::size_t) + (m_runs.capacity() + m_clipped.capacity()) * sizeof(Sline);
  }

  const Sline* RowBegin(std::int64_t y) const { return m_runs.data() + m_start[static_cast<std::size_t>(y)]; }
  const Sline* RowEnd(std::int64_t y) const { return m_runs.data() + m_start[static_cast<std::size_t>(y) + 1]; }
  std::size_t Count() const { return m_runs.size(); }
  std::size_t IndexOf(const Sline* run) const { return static_cast<std::size_t>(run - m_runs.data()); }

  // The last run of row y that starts at or left of x, or kNoRun; y on the bitmap. The
  // search starts from the row's last answer: a trace asks about neighbouring pixels.
  std::size_t RunFromNear(std::int64_t x, std::int64_t y) {
    const std::size_t begin = m_start[static_cast<std::size_t>(y)], end = m_start[static_cast<std::size_t>(y) + 1];
    if (begin == end) return kNoRun;
    std::size_t& hint = m_hint[static_cast<std::size_t>(y)];
    std::size_t k = hint;
    while (k + 1 < end && m_runs[k + 1].x1 <= x) ++k;
    while (k > begin && m_runs[k].x1 > x) --k;
    hint = k;
    return m_runs[k].x1 <= x ? k : kNoRun;
  }

  // The run of x, from the run of x + 1 in the same row (both as RunFromNear answers).
  std::size_t StepLeft(std::size_t k, std::int64_t x, std::int64_t y) const {
    if (k == kNoRun || m_runs[k].x1 <= x) return k;
    return k == m_start[static_cast<std::size_t>(y)] ? kNoRun : k - 1;
  }

  const Sline& Run(std::size_t k) const { return m_runs[k]; }
  // Row y's runs are RowFirst(y) .. RowLimit(y) - 1.
  std::size_t RowFirst(std::int64_t y) const { return m_start[static_cast<std::size_t>(y)]; }
  std::size_t RowLimit(std::int64_t y) const { return m_start[static_cast<std::size_t>(y) + 1]; }

  static constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();

 private:
  std::vector<std::size_t> m_start;
  std::vector<std::size_t> m_hint;  // by row: the run last found there
  std::vector<Sline> m_runs;
  std::vector<Sline> m_clipped;
};

// The labels traces write, as a label buffer would hold them (the last write to a pixel
// wins), where the scan reads them: a run's first pixel, its last, and the rightmost of
// those between. The scan reads a run's labels only when it reaches the run, so writes
// to runs it has passed need not be told apart.
class RunLabels {
 public:
  void Reset(std::size_t runs) { m_labels.assign(runs, Labels{}); }
  std::size_t HeldBytes() const { return m_labels.capacity() * sizeof(Labels); }

  void Set(std::int64_t x, const Sline& run, std::size_t k, int label) {
    Labels& l = m_labels[k];
    if (x == run.x1) l.first = label;
    if (x == run.x2) l.last = label;
    if (x > run.x1 && x < run.x2 && x >= l.innerX) {
      l.innerX = static_cast<std::int32_t>(x);
      l.inner = label;
    }
  }

  // 0 where unwritten.
  int First(std::size_t k) const { return m_labels[k].first; }
  int Last(std::size_t k) const { return m_labels[k].last; }
  int Inner(std::size_t k) const { return m_labels[k].inner; }

 private:
  struct Labels {
    int first = 0, last = 0, inner = 0;
    std::int32_t innerX = -1;
  };
  std::vector<Labels> m_labels;
};

// TraceBorder over runs: the same chain and the same marks. A neighbour in the pixel's
// own row is read from the pixel's run, one in the row above or below from the run found
// there last, which is at or next to the one asked for: the trace moves a pixel a step.
// Each pixel of the chain gets label as it is walked: the walk reads no labels.
void TraceRunBorder(PointI start, std::size_t startRun, bool isOuter, std::int64_t width, std::int64_t height,
                    RowRuns& runs, std::vector<char>& passedAfter, RunLabels& labels, int label,
                    std::vector<PointI>& chain) {
  chain.clear();
  chain.push_back(start);
  labels.Set(start.x, runs.Run(startRun), startRun, label);
  // One neighbour of (x, y) in run own, direction d: whether it is foreground, and its
  // run when it is.
  auto probe = [&]<int d>(std::int64_t x, std::int64_t y, std::size_t own, std::size_t& foundRun) {
    constexpr int dx = kStepX[d], dy = kStepY[d];
    const std::int64_t nx = x + dx;
    const Sline& mine = runs.Run(own);
    if constexpr (dy == 0 && dx > 0) {
      if (nx <= mine.x2) {
        foundRun = own;
        return true;
      }
      if (nx < width) passedAfter[own] = 1;
      return false;
    } else if constexpr (dy == 0) {
      if (nx >= mine.x1) {
        foundRun = own;
        return true;
      }
      if (const std::size_t left = runs.StepLeft(own, nx, y);
          left != RowRuns::kNoRun && nx == std::int64_t{runs.Run(left).x2} + 1)
        passedAfter[left] = 1;
      return false;
    } else {
      const std::int64_t ny = y + dy;
      // Negative coordinates become too large.
      if (static_cast<std::uint64_t>(ny) >= static_cast<std::uint64_t>(height) ||
          static_cast<std::uint64_t>(nx) >= static_cast<std::uint64_t>(width))
        return false;
      const std::size_t k = runs.RunFromNear(nx, ny);
      if (k == RowRuns::kNoRun) return false;
      const std::int64_t end = runs.Run(k).x2;
      if (nx <= end) {
        foundRun = k;
        return true;
      }
      if (nx == end + 1) passedAfter[k] = 1;
      return false;
    }
  };
  // ScanNeighbours from (x, y) in run own: the direction found and the run of its pixel.
  // The directions from direction to 7, then from 0 on, each probed with its own step.
  auto scan = [&](std::int64_t x, std::int64_t y, std::size_t own, int direction, int& found,
                  std::size_t& foundRun) {
    auto at = [&]<int d>(bool asked) {
      if (!asked || !probe.template operator()<d>(x, y, own, foundRun)) return false;
      found = d;
      return true;
    };
    return at.template operator()<0>(direction <= 0) || at.template operator()<1>(direction <= 1) ||
           at.template operator()<2>(direction <= 2) || at.template operator()<3>(direction <= 3) ||
           at.template operator()<4>(direction <= 4) || at.template operator()<5>(direction <= 5) ||
           at.template operator()<6>(direction <= 6) || at.template operator()<7>(direction <= 7) ||
           at.template operator()<0>(direction > 0) || at.template operator()<1>(direction > 1) ||
           at.template operator()<2>(direction > 2) || at.template operator()<3>(direction > 3) ||
           at.template operator()<4>(direction > 4) || at.template operator()<5>(direction > 5) ||
           at.template operator()<6>(direction > 6);
  };
  // One call of the search, for the start and for every later pixel.
  const std::int64_t longest = 8 * width * height + 2;
  PointI current = start;
  std::size_t run = startRun;
  int direction = isOuter ? 0 : 1;
  int step = 0;
  // Along the top of a run, walking east under background, every step searches north,
  // north-east and finds east; along the bottom, walking west, south, south-west and
  // west. Such stretches are walked whole: the row beyond tells how far, and the only
  // background pixel passed just right of a run is at the stretch's first or last search.
  auto stretch = [&](std::int64_t s0) {
    const std::int64_t x = current.x, y = current.y;
    const Sline& mine = runs.Run(run);
    std::int64_t m = 0;
    if (direction == 6) {
      m = mine.x2 - x;
      if (m <= 0) return;
      if (y > 0) {
        const std::size_t k = runs.RunFromNear(x, y - 1);
        std::size_t after = k == RowRuns::kNoRun ? runs.RowFirst(y - 1) : k;
        if (k != RowRuns::kNoRun && runs.Run(k).x2 < x) ++after;
        if (after < runs.RowLimit(y - 1)) m = std::min<std::int64_t>(m, runs.Run(after).x1 - x - 1);
        if (m <= 0) return;
        if (start.y == y && start.x >= x && start.x < x + m) m = start.x - x;
        m = std::min(m, longest - s0);
        if (m <= 0) return;
        if (k != RowRuns::kNoRun && runs.Run(k).x2 + std::int64_t{1} == x) passedAfter[k] = 1;
      } else {
        if (start.y == y && start.x >= x && start.x < x + m) m = start.x - x;
        m = std::min(m, longest - s0);
        if (m <= 0) return;
      }
      for (std::int64_t i = 1; i <= m; ++i) {
        chain.push_back(PointI{static_cast<int>(x + i), static_cast<int>(y)});
        labels.Set(x + i, mine, run, label);
      }
    } else if (direction == 2) {
      m = x - mine.x1;
      if (m <= 0) return;
      const std::size_t k = y + 1 < height ? runs.RunFromNear(x, y + 1) : RowRuns::kNoRun;
      if (k != RowRuns::kNoRun) m = std::min<std::int64_t>(m, x - runs.Run(k).x2 - 1);
      if (m <= 0) return;
      if (start.y == y && start.x <= x && start.x > x - m) m = x - start.x;
      m = std::min(m, longest - s0);
      if (m <= 0) return;
      if (k != RowRuns::kNoRun && runs.Run(k).x2 + std::int64_t{1} == x - m) passedAfter[k] = 1;
      for (std::int64_t i = 1; i <= m; ++i) {
        chain.push_back(PointI{static_cast<int>(x - i), static_cast<int>(y)});
        labels.Set(x - i, mine, run, label);
      }
    } else {
      return;
    }
    current = chain.back();
  };
  for (bool first = true;; first = false) {
    if (!first) stretch(static_cast<std::int64_t>(chain.size()));
    if (!scan(current.x, current.y, run, direction, step, run)) break;
    const PointI found{current.x + kStepX[step], current.y + kStepY[step]};
    if (!first && ((current == start && found == chain[1]) || static_cast<std::int64_t>(chain.size()) >= longest))
      break;
    current = found;
    chain.push_back(current);
    labels.Set(current.x, runs.Run(run), run, label);
    direction = (step + 6) & 7;
  }
}

// The working memory of a trace over runs, kept on each thread for its next trace: the
// traces of many small areas run on every core at once, where taking it afresh each time
// makes the cores wait on the allocator's lock.
struct SpanTraceScratch {
  std::vector<PointI> chain;
  RowRuns runs;
  RunLabels labels;
  std::vector<char> passedAfter;

  // Past this much it goes back rather than being kept.
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

  std::size_t HeldBytes() const {
    return chain.capacity() * sizeof(PointI) + runs.HeldBytes() + labels.HeldBytes() + passedAfter.capacity();
  }
};

}  // namespace

void CBorderTracer::CreateBorderPointsFromSpans(const std::vector<Sline>& spans) {
  const ThreadScratch<SpanTraceScratch> kept;
  SpanTraceScratch& scratch = *kept;
  std::vector<PointI>& chain = scratch.chain;
  chain.clear();
  chain.reserve(kChainReserve);
  borderPoints.clear();
  borderPointCounts.clear();
  shapeLabels.clear();
  holeCursor = 0;
  int nextLabel = 1;
  int lastOutlineLabel = 1;

  const std::int64_t width = size.width, height = size.height;
  if (width > 0 && height > 0) {
    RowRuns& runs = scratch.runs;
    runs.Reset(spans, width, height);
    RunLabels& labels = scratch.labels;
    labels.Reset(runs.Count());
    // Of the background a trace marks, the scan reads only the pixel right after each
    // run: a mark there is kept by the run, and the others are not kept at all.
    std::vector<char>& passedAfter = scratch.passedAfter;
    passedAfter.assign(runs.Count(), 0);

    auto passedAfterRun = [&](const Sline* run) { return passedAfter[runs.IndexOf(run)] != 0; };
    auto trace = [&](const Sline* run, std::int64_t x, std::int64_t y, bool isOuter, int label) {
      TraceRunBorder(PointI{static_cast<int>(x), static_cast<int>(y)}, runs.IndexOf(run), isOuter, width, height,
                     runs, passedAfter, labels, label, chain);
    };
    auto store = [&](int label) {
      borderPoints.insert(borderPoints.end(), chain.begin(), chain.end());
      borderPointCounts.push_back(static_cast<int>(chain.size()));
      shapeLabels.push_back(label);
    };
    auto outer = [&](const Sline* run, std::int64_t x, std::int64_t y) {
      trace(run, x, y, true, nextLabel);
      if (!chain.empty() && IsThisOutlineAcceptable(chain)) {
        if (seedPoint) selectedLabel = nextLabel;
        store(nextLabel);
        lastOutlineLabel = nextLabel;
      }
      ++nextLabel;
    };
    auto hole = [&](const Sline* run, std::int64_t x, std::int64_t y, int holeLabel) {
      trace(run, x, y, false, holeLabel);
      if (IsThisHoleAcceptable(chain, holeLabel == lastOutlineLabel)) store(holeLabel);
    };

    // The raster scan run by run. Inside a run no pixel starts a trace (its left and right
    // neighbours are foreground); what carries over is the label a pixel takes from the
    // left, that is the label of the last written pixel before it. Background pixels of
    // the scan are never read again.
    for (std::int64_t y = 0; y < height; ++y) {
      for (const Sline* run = runs.RowBegin(y); run != runs.RowEnd(y); ++run) {
        const std::size_t k = runs.IndexOf(run);
        const std::int64_t a = run->x1, b = run->x2;
        int carried = labels.First(k);
        if (carried == 0) {
          outer(run, a, y);
          carried = labels.First(k);
        } else if (a == b && b < width - 1 && !passedAfterRun(run)) {
          hole(run, b, y, carried);
        }
        if (a == b) continue;
        if (const int inside = labels.Inner(k); inside != 0) carried = inside;
        const int last = labels.Last(k);
        if (b < width - 1 && !passedAfterRun(run)) hole(run, b, y, last != 0 ? last : carried);
      }
    }
  }

  CreateControlPointsSet();
  shapeCount = nextLabel - 1;
  borderPoints.clear();
  borderPointCounts.clear();
}

void CBorderTracer::CreateControlPointsSet() {
  cornerMarks.clear();
  controlPoints.clear();
  controlPointCounts.clear();
  if (createControlPoints) {
    std::vector<PointI> points;
    std::vector<int> types;
    std::size_t start = 0;
    for (int count : borderPointCounts) {
      points.clear();
      types.clear();
      GetControlPointsFromPixelLine(borderPoints.data() + start, count, points, types, precision, nullptr);
      controlPoints.insert(controlPoints.end(), points.begin(), points.end());
      cornerMarks.insert(cornerMarks.end(), types.begin(), types.end());
      controlPointCounts.push_back(static_cast<int>(points.size()));
      start += static_cast<std::size_t>(count);
    }
    return;
  }
  // The chains are the results as they stand: taken over rather than copied, which on
  // every core at once cost two rounds of the allocator's shared lock a trace.
  controlPoints.swap(borderPoints);
  controlPointCounts.swap(borderPointCounts);
  cornerMarks.assign(controlPoints.size(), allCorners ? 1 : 0);
  if (allCorners) return;
  // Kept on the thread for its next trace, as the corner finder's sums are.
  thread_local std::vector<int> corners;
  struct Trim {
    ~Trim() {
      if (corners.capacity() > (std::size_t{1} << 16)) std::vector<int>().swap(corners);
    }
  } trim;
  std::size_t start = 0;
  for (int count : controlPointCounts) {
    FindCorners(controlPoints.data() + start, count, corners, kRawWindow, kRawLowAngle, kRawHighAngle);
    for (int index : corners) cornerMarks[start + static_cast<std::size_t>(index)] = 1;
    start += static_cast<std::size_t>(count);
  }
}

int CBorderTracer::LocateShape(int label, int occurrence, int& offset) const {
  std::size_t first = 0;
  const std::size_t shapes = std::min(shapeLabels.size(), controlPointCounts.size());
  for (std::size_t i = 0; i < shapes; ++i) {
    if (shapeLabels[i] == label && occurrence-- == 0) {
      offset = static_cast<int>(first);
      return static_cast<int>(i);
    }
    first += static_cast<std::size_t>(controlPointCounts[i]);
  }
  return -1;
}

CBorderTracer::BorderInfo* CBorderTracer::GetBorderPoints() {
  int offset = 0;
  const int shape = LocateShape(selectedLabel, 0, offset);
  if (shape < 0) return nullptr;
  info.points = controlPoints.data() + offset;
  info.cornerMarks = cornerMarks.data() + offset;
  info.count = controlPointCounts[static_cast<std::size_t>(shape)];
  return &info;
}

bool CBorderTracer::GetFirstHole() {
  int offset = 0;
  holeCursor = LocateShape(selectedLabel, 1, offset) >= 0 ? 1 : 0;
  return holeCursor == 1;
}

CBorderTracer::BorderInfo* CBorderTracer::GetNextHole() {
  if (holeCursor <= 0 || static_cast<std::size_t>(holeCursor) >= shapeLabels.size()) return nullptr;
  int offset = 0;
  const int shape = LocateShape(selectedLabel, holeCursor, offset);
  if (shape < 0) return nullptr;
  ++holeCursor;
  info.points = controlPoints.data() + offset;
  info.cornerMarks = cornerMarks.data() + offset;
  info.count = controlPointCounts[static_cast<std::size_t>(shape)];
  return &info;
}

double CBorderTracer::GetInsideAngleOnContour(unsigned int index, const PointI* points, int n,
                                              int window) {
  if (n <= 0 || index >= static_cast<unsigned int>(n))
    throw std::out_of_range("GetInsideAngleOnContour: index outside the line");
  const PointI& p = points[index];
  const std::int64_t count = n;

  // The sums hold integers, exact in any order; a window past the line's length adds
  // whole rounds at once.
  double bx = 0.0, by = 0.0, fx = 0.0, fy = 0.0;
  int steps = window;
  if (window >= n) {
    double roundX = 0.0, roundY = 0.0;
    for (int i = 0; i < n; ++i) {
      roundX += double(points[i].x) - double(p.x);
      roundY += double(points[i].y) - double(p.y);
    }
    const double rounds = window / n;
    bx = fx = rounds * roundX;
    by = fy = rounds * roundY;
    steps = window % n;
  }
  // steps < n: one wrap at most either way, without a division.
  for (int i = 1; i <= steps; ++i) {
    const std::int64_t back = std::int64_t{index} - i, forward = std::int64_t{index} + i;
    const PointI& b = points[back < 0 ? back + count : back];
    const PointI& f = points[forward >= count ? forward - count : forward];
    bx += double(b.x) - double(p.x);
    by += double(b.y) - double(p.y);
    fx += double(f.x) - double(p.x);
    fy += double(f.y) - double(p.y);
  }
  return AngleBetweenSums(bx, by, fx, fy);
}

void CBorderTracer::FindCorners(const PointI* points, int n, std::vector<int>& corners, int window,
                                double lowAngle, double highAngle) {
  corners.clear();
  if (n < 2) return;
  if (window < 0) throw std::invalid_argument("FindCorners: negative window");

  const bool closed = points[n - 1] == points[0];
  int i = 0;
  int last = n - 1;
  if (!closed) {
    if (n - 1 <= 2 * std::int64_t{window}) return;
    corners.push_back(0);
    i = window;
    last = n - 1 - window;
  }

  // The window's offsets are sums of whole numbers, exact in any order: running sums of the
  // coordinates give the same angles as adding the window up at every point.
  // Kept on the thread for its next outline: outlines are found on every core at once.
  thread_local std::vector<std::int64_t> keptX, keptY;
  thread_local std::vector<int> keptTies;
  std::vector<std::int64_t>& sumX = keptX;
  std::vector<std::int64_t>& sumY = keptY;
  struct Trim {
    ~Trim() {
      constexpr std::size_t kKept = std::size_t{1} << 16;
      if (keptX.capacity() > kKept) std::vector<std::int64_t>().swap(keptX);
      if (keptY.capacity() > kKept) std::vector<std::int64_t>().swap(keptY);
      if (keptTies.capacity() > kKept) std::vector<int>().swap(keptTies);
    }
  } trim;
  if (window < n) {
    sumX.assign(static_cast<std::size_t>(n) + 1, 0);
    sumY.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int t = 0; t < n; ++t) {
      sumX[static_cast<std::size_t>(t) + 1] = sumX[static_cast<std::size_t>(t)] + points[t].x;
      sumY[static_cast<std::size_t>(t) + 1] = sumY[static_cast<std::size_t>(t)] + points[t].y;
    }
  }
  // The sum of the coordinates of count points from first on, around the line.
  auto around = [&](const std::vector<std::int64_t>& sums, std::int64_t first, std::int64_t count) {
    if (first < 0) first += n;
    if (first >= n) first -= n;
    const std::int64_t end = first + count;
    if (end <= n) return sums[static_cast<std::size_t>(end)] - sums[static_cast<std::size_t>(first)];
    return sums[static_cast<std::size_t>(n)] - sums[static_cast<std::size_t>(first)] + sums[static_cast<std::size_t>(end - n)];
  };
  // The offsets of the window behind and the window ahead of point k, summed.
  struct Offsets {
    double bx, by, fx, fy;
  };
  auto offsetsAt = [&](int k) {
    const PointI& p = points[k];
    const std::int64_t w = window;
    return Offsets{static_cast<double>(around(sumX, std::int64_t{k} - w, w) - w * p.x),
                   static_cast<double>(around(sumY, std::int64_t{k} - w, w) - w * p.y),
                   static_cast<double>(around(sumX, std::int64_t{k} + 1, w) - w * p.x),
                   static_cast<double>(around(sumY, std::int64_t{k} + 1, w) - w * p.y)};
  };
  auto angleAt = [&](int k) {
    if (window >= n) return GetInsideAngleOnContour(static_cast<unsigned int>(k), points, n, window);
    const auto [bx, by, fx, fy] = offsetsAt(k);
    return AngleBetweenSums(bx, by, fx, fy);
  };
  // Most points lie on runs far straighter than highAngle: the cosine of their angle tells
  // so, well clear of any rounding, without the arc cosine.
  const double straightCosine = std::cos(highAngle * std::numbers::pi / 180.0) - 1e-7;
  // The scan looks at point after point: the window sums of the last point looked at,
  // slid on by one, are the same whole numbers as the running sums give.
  struct Window {
    int k = -2;
    std::int64_t backX = 0, backY = 0, aheadX = 0, aheadY = 0;
  } slid;
  auto slidOffsetsAt = [&](int k) {
    const std::int64_t w = window;
    if (k == slid.k + 1) {
      const std::int64_t leaving = std::int64_t{k} - 1 - w, coming = std::int64_t{k} + w;
      const PointI& out = points[leaving < 0 ? leaving + n : leaving];
      const PointI& in = points[coming >= n ? coming - n : coming];
      slid.backX += std::int64_t{points[k - 1].x} - out.x;
      slid.backY += std::int64_t{points[k - 1].y} - out.y;
      slid.aheadX += std::int64_t{in.x} - points[k].x;
      slid.aheadY += std::int64_t{in.y} - points[k].y;
    } else {
      slid.backX = around(sumX, std::int64_t{k} - w, w);
      slid.backY = around(sumY, std::int64_t{k} - w, w);
      slid.aheadX = around(sumX, std::int64_t{k} + 1, w);
      slid.aheadY = around(sumY, std::int64_t{k} + 1, w);
    }
    slid.k = k;
    const PointI& p = points[k];
    return Offsets{static_cast<double>(slid.backX - w * p.x), static_cast<double>(slid.backY - w * p.y),
                   static_cast<double>(slid.aheadX - w * p.x), static_cast<double>(slid.aheadY - w * p.y)};
  };
  // Past a right angle the squares tell the same without roots: a hair stricter, so a
  // point they miss is only looked at more closely.
  const double straightCosineSquared = straightCosine * straightCosine * (1.0 + 1e-12);
  auto surelyStraight = [&](int k) {
    if (window >= n || !(highAngle > 0.0 && highAngle < 180.0)) return false;
    const auto [bx, by, fx, fy] = slidOffsetsAt(k);
    if ((bx == 0.0 && by == 0.0) || (fx == 0.0 && fy == 0.0)) return false;
    const double dot = bx * fx + by * fy;
    if (straightCosine < 0.0)
      return dot < 0.0 && dot * dot >= straightCosineSquared * ((bx * bx + by * by) * (fx * fx + fy * fy));
    const double c = dot / (std::sqrt(bx * bx + by * by) * std::sqrt(fx * fx + fy * fy));
    return c <= straightCosine;
  };
  std::vector<int>& ties = keptTies;
  ties.clear();
  while (i <= last) {
    if (surelyStraight(i)) {
      ++i;
      continue;
    }
    const double a = angleAt(i);
    if (a >= highAngle) {
      ++i;
      continue;
    }
    // A bend starts here: follow it until window points pass its sharpest point.
    double best = a;
    double angle = a;
    int bestIndex = i;
    ties.clear();
    int j = i;
    for (;;) {
      if (angle <= lowAngle) corners.push_back(j);
      ++j;
      if (j == n || j >= std::int64_t{bestIndex} + window) break;
      angle = angleAt(j);
      if (std::fabs(angle - best) <= kTieTolerance) {
        ties.push_back(j);
      } else if (angle < best) {
        best = angle;
        bestIndex = j;
        ties.clear();
      }
    }
    if (best > lowAngle) {
      corners.push_back(bestIndex);
      corners.insert(corners.end(), ties.begin(), ties.end());
    }
    i = j;
  }

  if (!closed && corners.back() != n - 1) corners.push_back(n - 1);
  RemoveAdjacentCorners(corners);
}

void CBorderTracer::FindCorners(const PointI* points, int n, std::vector<int>& corners) {
  FindCorners(points, n, corners, kDefaultWindow, kDefaultLowAngle, kDefaultHighAngle);
}

void CBorderTracer::RemoveAdjacentCorners(std::vector<int>& corners) {
  for (std::size_t k = corners.size() > 0 ? corners.size() - 1 : 0; k >= 1; --k) {
    if (std::llabs(std::int64_t{corners[k]} - corners[k - 1]) > 1) continue;
    if (k == corners.size() - 1)
      corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k - 1));
    else
      corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

}  // namespace KyvSoftware::Maths
