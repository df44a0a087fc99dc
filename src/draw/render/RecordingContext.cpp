/*
 * Records path fills, strokes and compositing modes, then replays them into row bands on the
 * cores. The fill and stroke methods pass each path to Keep, which appends its points, sections
 * and curves to arrays shared by the whole record and notes the rows it can touch. Replay rebuilds
 * each path with LayOut and can pass over calls outside a band. The same row ranges let
 * BandRowsSharingWork place cuts so that bands cost about the same. Recording must be finished
 * before bands replay, since they read one record at once.
 */
#include "draw/render/RecordingContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "draw/render/GraphicsContextCairo.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Below this many rows a band would not pay for its share of the paths.
constexpr std::int32_t kLeastBandRows = 256;

// top and bottom widened over row y; the first row sets both.
void WidenRows(double y, double& top, double& bottom, bool& any) {
  if (!any) {
    // Starting from the first point rather than from 0 keeps a path on rows 500 to 600 from being
    // stretched up to row 0.
    top = bottom = y;
    any = true;
    return;
  }
  if (y < top) top = y;
  if (y > bottom) bottom = y;
}

}  // namespace

// The row limit can win: 4 threads with 2 bands each ask for 8, but 1000 rows give 1000 / 256 = 3.
// Below 256 rows the answer is 0 when there are several threads, so callers must take 0 as well as
// 1 for no split.
std::int32_t BandsOnCores(std::int32_t height, std::int32_t bandsAThread) {
  const auto threads = static_cast<std::int32_t>(WorkPool::Shared().Threads());
  if (threads < 2) return 1;
  return std::min(threads * std::max(bandsAThread, 1), height / kLeastBandRows);
}

// The product is taken in 64 bits so that a tall picture cannot overflow it. 1000 rows in 3 bands
// start at 0, 333 and 666, and band 3 gives 1000, the end of the last.
std::int32_t BandFirstRow(std::int32_t height, std::int32_t band, std::int32_t bands) {
  return static_cast<std::int32_t>(std::int64_t{height} * band / bands);
}

void ReplayInBands(std::span<const RecordingContext> records, std::int32_t height, std::int32_t bands,
                   double offset, double deviceRow, bool leaveOut, const PlatformBitmapRenderer& renderer,
                   const MakeBandRows& makeRows) {
  std::vector<std::int32_t> firstRows;
  for (std::int32_t band = 0; band <= bands; ++band) firstRows.push_back(BandFirstRow(height, band, bands));
  ReplayInBands(records, firstRows, offset, deviceRow, leaveOut, renderer, makeRows);
}

void ReplayInBands(std::span<const RecordingContext> records, std::span<const std::int32_t> firstRows, double offset,
                   double deviceRow, bool leaveOut, const PlatformBitmapRenderer& renderer,
                   const MakeBandRows& makeRows, const AfterBandRows& afterBand) {
  // Each neighbouring pair of entries is one band, so a single entry describes none.
  if (firstRows.size() < 2) return;
  ForEachOnCores(firstRows.size() - 1, [&](std::size_t i) {
    ThrowIfStopRequested();
    const std::int32_t first = firstRows[i];
    const std::int32_t end = firstRows[i + 1];
    {
      renderer.saveState();
      // Declared before the context, so the state is put back after the context is gone, also when
      // making it or replaying throws.
      ScopeGuard restore(renderer.restoreState);
      std::unique_ptr<IGraphicsContext> rows = makeRows(first, end - first);
      if (!rows) throw std::runtime_error("A band of the picture could not be made.");
      // Takes device rows back to the recorded coordinates, the inverse of y / deviceRow + offset
      // in AddRowWork. With offset 10 and deviceRow 0.5, row 30 is y 10.
      const double from = (static_cast<double>(first) - offset) * deviceRow;
      const double to = (static_cast<double>(end) - offset) * deviceRow;
      for (const RecordingContext& record : records) record.Replay(*rows, from, to, leaveOut);
      // The context must be gone before the state is restored and before afterBand works on the
      // rows.
      rows.reset();
    }
    if (afterBand) afterBand(first, end - first);
  });
}

std::vector<std::int32_t> BandRowsSharingWork(std::span<const RecordingContext> records, std::int32_t height,
                                              std::int32_t bands, double offset, double deviceRow,
                                              std::int32_t leastRows) {
  height = std::max(height, 0);
  leastRows = std::max(leastRows, 1);
  // Every band must be able to hold leastRows, or the limits below would cross. 1000 rows with
  // leastRows 256 allow 3 bands; a picture lower than leastRows gets one.
  bands = std::clamp(bands, 1, std::max(1, height / leastRows));
  std::vector<double> work(static_cast<std::size_t>(height) + 1, 0.0);
  for (const RecordingContext& record : records) record.AddRowWork(work, offset, deviceRow);
  // AddRowWork leaves only the changes between rows; the running sum turns them into the work of
  // each row. The extra last entry takes the change after the bottom row.
  for (std::size_t r = 1; r < work.size(); ++r) work[r] += work[r - 1];
  // A row without paths still costs its band a little: empty stretches are shared out too.
  double total = 0;
  for (std::int32_t r = 0; r < height; ++r) total += work[static_cast<std::size_t>(r)];
  // A quarter of the mean work of a row: a total of 8000 over 1000 rows adds 2 to each, making
  // 10000 to share.
  const double base = std::max(total, 1.0) / (4.0 * std::max(height, 1));
  std::vector<std::int32_t> firstRows{0};
  double sum = 0, all = 0;
  for (std::int32_t r = 0; r < height; ++r) all += work[static_cast<std::size_t>(r)] + base;
  std::int32_t row = 0;
  for (std::int32_t band = 1; band < bands; ++band) {
    const double share = all * band / bands;
    // At least leastRows after the band before, and room for the bands after.
    const std::int32_t lowest = firstRows.back() + leastRows;
    const std::int32_t highest = height - (bands - band) * leastRows;
    // Up to lowest, rows are taken whatever they cost; after that, only while the sum stays within
    // this band's share. The sum runs on from band to band, so an expensive stretch in one does
    // not shift the later targets.
    while (row < height && (row < lowest || sum + work[static_cast<std::size_t>(row)] + base <= share) &&
           row < highest) {
      sum += work[static_cast<std::size_t>(row)] + base;
      ++row;
    }
    firstRows.push_back(std::max(row, lowest));
  }
  firstRows.push_back(height);
  return firstRows;
}

// Spreads a call's points evenly over its rows by marking just two entries, so a tall call costs
// no more than a low one. 100 points on rows 10 to 13 weigh 116 with the set-up, 29 a row: entry
// 10 gains 29 and entry 14 loses 29.
void RecordingContext::AddRowWork(std::vector<double>& rowWork, double offset, double deviceRow) const {
  if (rowWork.size() < 2 || !(deviceRow > 0)) return;
  const auto rows = static_cast<double>(rowWork.size() - 1);
  // A call's own set-up weighs as many points.
  constexpr double kCallWork = 16;
  for (const Call& call : m_calls) {
    if (call.kind == Call::Kind::mode || call.empty) continue;
    double points = kCallWork;
    for (std::size_t c = 0; c < call.curves; ++c) {
      const SubPath& curve = m_curves[call.firstCurve + c];
      for (std::size_t k = 0; k < curve.count; ++k) points += m_sections[curve.first + k].count;
    }
    double top = std::floor(call.top / deviceRow + offset), bottom = std::floor(call.bottom / deviceRow + offset);
    if (!(top <= bottom) || bottom < 0 || top >= rows) {
      // Calls wholly outside the picture are skipped, but one whose range is not a number may lie
      // anywhere and is spread over every row.
      if (!std::isnan(top) && !std::isnan(bottom)) continue;
      top = 0;
      bottom = rows - 1;
    }
    top = std::max(top, 0.0);
    bottom = std::min(bottom, rows - 1);
    const auto a = static_cast<std::size_t>(top), b = static_cast<std::size_t>(bottom);
    const double each = points / static_cast<double>(b - a + 1);
    rowWork[a] += each;
    rowWork[b + 1] -= each;
  }
}

void RecordingContext::FillPath(Brush* brush, GraphicsPath* path) {
  if (path == nullptr) return;
  Call call{Call::Kind::fill, brush != nullptr ? brush->Clone() : nullptr, {}, 0, 0, path->fillMode, SourceOver, 0, 0, true};
  // A null brush also lands here, as the cast then gives null.
  if (dynamic_cast<SolidBrush*>(brush) == nullptr) m_everyCallCounts = true;
  Keep(call, *path, m_deviceRow);
  m_calls.push_back(std::move(call));
}

void RecordingContext::DrawPath(Pen* pen, GraphicsPath* path) {
  if (pen == nullptr || path == nullptr) return;
  Call call{Call::Kind::stroke, nullptr, *pen, 0, 0, path->fillMode, SourceOver, 0, 0, true};
  // Miter joins reach out at most the miter limit's (10) half-widths; a line of no width is
  // one device row.
  Keep(call, *path, 5.0 * std::max(m_deviceRow, static_cast<double>(pen->width)) + 2.0 * m_deviceRow);
  m_calls.push_back(std::move(call));
}

void RecordingContext::SetCompositingMode(GraphicsContextCompositingMode mode) {
  // Other modes are ignored, leaving the mode before in force. Accepted ones are recorded as
  // calls, to take effect at the same place in the order on replay.
  if (mode != SourceOver && mode != SourceCopy) return;
  m_mode = mode;
  m_calls.push_back(Call{Call::Kind::mode, nullptr, {}, 0, 0, GraphicsPath::NonZero, mode, 0, 0, true});
}

void RecordingContext::Replay(IGraphicsContext& target, double firstRow, double endRow, bool leaveOut) const {
  const CairoFillRun fills;
  GraphicsPath path;
  for (const Call& call : m_calls) {
    if (call.kind == Call::Kind::mode) {
      // Mode changes are replayed in every band, even with leaveOut, because the calls after them
      // depend on them.
      target.SetCompositingMode(call.mode);
      continue;
    }
    // The band includes firstRow but not endRow: a call from 10 to 20 is left out of a band ending
    // at 10, but kept in one starting at 20.
    if (leaveOut && (call.empty || call.bottom < firstRow || call.top >= endRow)) continue;
    LayOut(call, path);
    if (call.kind == Call::Kind::fill)
      target.FillPath(call.brush.get(), &path);
    else
      target.DrawPath(const_cast<Pen*>(&call.pen), &path);
  }
}

// Calls index into the other arrays, so all are emptied together. The budget is dropped too and
// has to be set again after this.
void RecordingContext::Clear(double deviceRow) {
  m_calls.clear();
  m_curves.clear();
  m_sections.clear();
  m_points.clear();
  m_deviceRow = deviceRow;
  m_mode = SourceOver;
  m_everyCallCounts = false;
  m_budget = nullptr;
  m_overBudget = false;
}

void RecordingContext::Keep(Call& call, const GraphicsPath& path, double margin) {
  if (m_budget != nullptr && !m_overBudget) {
    const auto points = static_cast<std::int64_t>(path.PointCount());
    // fetch_sub returns the balance before the subtraction: 100 left covers a path of 100 points,
    // and the next point finds 0 and goes over. From then on this record keeps no more geometry
    // until Clear.
    if (m_budget->fetch_sub(points, std::memory_order_relaxed) < points) m_overBudget = true;
  }
  if (m_overBudget) return;
  call.firstCurve = m_curves.size();
  call.curves = path.curves.size() + path.subPaths.size();
  double top = 0, bottom = 0;
  bool any = false;
  call.firstPoint = m_points.size();
  call.firstSection = m_sections.size();
  // The fast copy is tried first. It adds nothing when it refuses, so the walk can start from the
  // same array sizes.
  if (!KeepFlat(path, top, bottom, any)) {
    path.VisitSections(
        [&](const CommonTypes::PointF* points, std::size_t count, PathCurveType kind) {
          m_sections.push_back(Section{m_points.size(), static_cast<std::uint32_t>(count), kind});
          // A section's points in one copy rather than a growth check each.
          m_points.insert(m_points.end(), points, points + count);
          for (std::size_t i = 0; i < count; ++i) WidenRows(points[i].y, top, bottom, any);
        },
        [&](bool closed, std::size_t count) { m_curves.push_back(SubPath{m_sections.size() - count, count, closed}); });
  }
  // A curve's points hold it; a point not finite keeps the call in every band.
  call.empty = !any;
  // Infinite limits make every band's row test pass, and AddRowWork clamps them to the whole
  // height.
  if (any && (!std::isfinite(top) || !std::isfinite(bottom))) {
    top = -std::numeric_limits<double>::infinity();
    bottom = std::numeric_limits<double>::infinity();
  }
  call.top = top - margin - m_deviceRow;
  call.bottom = bottom + margin + m_deviceRow;
}

// Copies the path's arrays in bulk, shifting their indices by what is already recorded. All checks
// come before the first insert, so false leaves the record and the row range untouched.
bool RecordingContext::KeepFlat(const GraphicsPath& path, double& top, double& bottom, bool& any) {
  if (!path.curves.empty()) return false;
  // Sections that run through the points in order, each beginning where the one before
  // ended or on its last point, read the points as the walk would, less points repeated
  // at once, which move neither edge.
  std::size_t next = 0;
  for (const GraphicsPath::SubPath& sub : path.subPaths) {
    if (sub.first != next) return false;
    next += sub.count;
  }
  if (next != path.sections.size()) return false;
  std::size_t end = 0;
  for (const GraphicsPath::Section& section : path.sections) {
    // With 4 points in the first section, the next may begin at 4, or at 3 to share the last
    // point. Any other start means a gap or a reordering, which only the walk handles.
    if (section.first != end && !(section.count > 0 && end > 0 && section.first == end - 1)) return false;
    end = section.first + section.count;
  }
  if (end != path.points.size()) return false;
  const std::size_t base = m_points.size(), firstSection = m_sections.size();
  m_points.insert(m_points.end(), path.points.begin(), path.points.end());
  for (const GraphicsPath::Section& section : path.sections)
    m_sections.push_back(Section{base + section.first, section.count, section.kind});
  for (const GraphicsPath::SubPath& sub : path.subPaths)
    m_curves.push_back(SubPath{firstSection + sub.first, sub.count, sub.closed});
  for (const CommonTypes::PointF& p : path.points) WidenRows(p.y, top, bottom, any);
  return true;
}

// Undoes the shift made when the call was kept: with firstPoint 50, a section stored at 53 begins
// at point 3 again. The path is cleared first, since Replay uses one for all its calls.
void RecordingContext::LayOut(const Call& call, GraphicsPath& path) const {
  path.Clear();
  path.fillMode = call.fillMode;
  std::size_t sections = 0;
  for (std::size_t c = 0; c < call.curves; ++c) {
    const SubPath& kept = m_curves[call.firstCurve + c];
    path.subPaths.push_back(GraphicsPath::SubPath{kept.first - call.firstSection, kept.count, kept.closed});
    sections += kept.count;
  }
  std::size_t points = 0;
  for (std::size_t k = 0; k < sections; ++k) {
    const Section& section = m_sections[call.firstSection + k];
    path.sections.push_back(GraphicsPath::Section{section.first - call.firstPoint, section.count, section.kind});
    // The point count is not stored with the call; the furthest section end gives it, so no points
    // of the next call are copied.
    points = std::max(points, section.first + section.count - call.firstPoint);
  }
  const auto from = m_points.begin() + static_cast<std::ptrdiff_t>(call.firstPoint);
  path.points.assign(from, from + static_cast<std::ptrdiff_t>(points));
}

}  // namespace KyvSoftware::RorodIdev
