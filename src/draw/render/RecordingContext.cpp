#include "draw/render/RecordingContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KyvSoftware::RorodIdev {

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
