#include "draw/render/RecordingContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Below this many rows a band would not pay for its share of the paths.
constexpr std::int32_t kLeastBandRows = 256;

}  // namespace

std::int32_t BandsOnCores(std::int32_t height) {
  return std::min(static_cast<std::int32_t>(WorkPool::Shared().Threads()), height / kLeastBandRows);
}

std::int32_t BandFirstRow(std::int32_t height, std::int32_t band, std::int32_t bands) {
  return static_cast<std::int32_t>(std::int64_t{height} * band / bands);
}

void ReplayInBands(const std::vector<RecordingContext>& records, std::int32_t height, std::int32_t bands,
                   double offset, double deviceRow, bool leaveOut, const PlatformBitmapRenderer& renderer,
                   const MakeBandRows& makeRows) {
  ForEachOnCores(static_cast<std::size_t>(bands), [&](std::size_t i) {
    ThrowIfStopRequested();
    const auto band = static_cast<std::int32_t>(i);
    const std::int32_t first = BandFirstRow(height, band, bands);
    const std::int32_t end = BandFirstRow(height, band + 1, bands);
    renderer.saveState();
    ScopeGuard restore(renderer.restoreState);
    std::unique_ptr<IGraphicsContext> rows = makeRows(first, end - first);
    if (!rows) throw std::runtime_error("A band of the picture could not be made.");
    const double from = (static_cast<double>(first) - offset) * deviceRow;
    const double to = (static_cast<double>(end) - offset) * deviceRow;
    for (const RecordingContext& record : records) record.Replay(*rows, from, to, leaveOut);
    rows.reset();
  });
}

void RecordingContext::FillPath(Brush* brush, GraphicsPath* path) {
  if (path == nullptr) return;
  Call call{Call::Kind::fill, brush != nullptr ? brush->Clone() : nullptr, {}, *path, SourceOver, 0, 0, true};
  if (dynamic_cast<SolidBrush*>(brush) == nullptr) m_everyCallCounts = true;
  Rows(call, m_deviceRow);
  m_calls.push_back(std::move(call));
}

void RecordingContext::DrawPath(Pen* pen, GraphicsPath* path) {
  if (pen == nullptr || path == nullptr) return;
  Call call{Call::Kind::stroke, nullptr, *pen, *path, SourceOver, 0, 0, true};
  // Miter joins reach out at most the miter limit's (10) half-widths; a line of no width is
  // one device row.
  Rows(call, 5.0 * std::max(m_deviceRow, static_cast<double>(pen->width)) + 2.0 * m_deviceRow);
  m_calls.push_back(std::move(call));
}

void RecordingContext::SetCompositingMode(GraphicsContextCompositingMode mode) {
  if (mode != SourceOver && mode != SourceCopy) return;
  m_mode = mode;
  m_calls.push_back(Call{Call::Kind::mode, nullptr, {}, {}, mode, 0, 0, true});
}

void RecordingContext::Replay(IGraphicsContext& target, double firstRow, double endRow, bool leaveOut) const {
  for (const Call& call : m_calls) {
    if (call.kind == Call::Kind::mode) {
      target.SetCompositingMode(call.mode);
      continue;
    }
    if (leaveOut && (call.empty || call.bottom < firstRow || call.top >= endRow)) continue;
    auto& path = const_cast<GraphicsPath&>(call.path);
    if (call.kind == Call::Kind::fill)
      target.FillPath(call.brush.get(), &path);
    else
      target.DrawPath(const_cast<Pen*>(&call.pen), &path);
  }
}

void RecordingContext::Rows(Call& call, double margin) const {
  double top = 0, bottom = 0;
  bool any = false;
  for (const GraphicsPath::Curve& curve : call.path.curves)
    for (const PathSection& section : curve.sections)
      for (const auto& p : section.first) {
        const double y = p.y;
        if (!any || y < top) top = y;
        if (!any || y > bottom) bottom = y;
        any = true;
      }
  // A curve's points hold it; a point not finite keeps the call in every band.
  call.empty = !any;
  if (any && (!std::isfinite(top) || !std::isfinite(bottom))) {
    top = -std::numeric_limits<double>::infinity();
    bottom = std::numeric_limits<double>::infinity();
  }
  call.top = top - margin - m_deviceRow;
  call.bottom = bottom + margin + m_deviceRow;
}

}  // namespace KyvSoftware::RorodIdev
