#include "draw/render/DrawRenderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "draw/NodeAlgorithms.h"
#include "draw/render/Brush.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "fundamentals/StopRequest.h"

using KyvSoftware::RorodIdev::Color;

Color MakeGhostOutColor(float factor, Color color) {
  const float alpha = static_cast<float>(color >> 24) * factor;
  // Out-of-range factors saturate instead of wrapping the 8 alpha bits.
  const std::uint32_t scaled = alpha > 0 ? static_cast<std::uint32_t>(std::min(alpha, 255.0f)) : 0;
  return (color & 0x00ffffffu) | (scaled << 24);
}

namespace KyvSoftware::RorodIdev {

namespace {

// The path in drawing coordinates (extra applied after GetCTM()); null without curves.
// hasClosed tells whether any sub-path ends exactly where it starts.
template <class States>
std::unique_ptr<GraphicsPath> PreparePath(const CPathBaseT<States>& path, bool& hasClosed, const CMatrix3x3& extra) {
  if (path.GetCurves().empty()) return nullptr;
  auto gpath = std::make_unique<GraphicsPath>();
  // Stored fill rule 0 is even-odd.
  gpath->fillMode = path.GetFill().m_option == 0 ? GraphicsPath::EvenOdd : GraphicsPath::NonZero;
  hasClosed = false;
  for (const auto& curve : path.GetCurves()) {
    BrokenUpCurve sections = path.BreakupCurve(curve);
    if (sections.empty()) continue;
    const auto& head = sections.front().first;
    const auto& tail = sections.back().first;
    const bool closed = !head.empty() && !tail.empty() && head.front().x == tail.back().x &&
                        head.front().y == tail.back().y;
    gpath->AddCurveBits(std::move(sections), closed);
    hasClosed = hasClosed || closed;
  }
  const CMatrix3x3 r = extra * path.GetCTM();
  for (auto& curve : gpath->curves)
    for (auto& section : curve.sections)
      for (CommonTypes::PointF& p : section.first) p = r.Transform(p);
  return gpath;
}

template <class States>
void PaintPath(const CPathBaseT<States>& path, GraphicsPath& gpath, bool hasClosed, IGraphicsContext& ctx,
               const CMatrix3x3& transform, EDrawStyle style, optional<float> opacity) {
  const FillProperties& fill = path.GetFill();
  const LineProperties& line = path.GetLine();

  if (style != EDrawStyle::Outline && hasClosed && fill.m_type != FillNone && fill.m_type != FillZolt) {
    std::unique_ptr<Brush> brush;
    if (opacity) {
      brush = std::make_unique<SolidBrush>(MakeGhostOutColor(*opacity, fill.m_colour));
    } else if (style == EDrawStyle::Ghost) {
      FillProperties ghost = fill;
      const Color alpha = std::min<Color>(ghost.m_colour >> 24, kGhostFillAlphaCap);
      ghost.m_colour = (ghost.m_colour & 0x00ffffffu) | (alpha << 24);
      brush = CreateBrush(ghost, transform);
    } else {
      brush = CreateBrush(fill, transform);
    }
    if (brush) ctx.FillPath(brush.get(), &gpath);
  }

  if (line.m_visible) {
    Pen pen = CreatePen(line);
    if (opacity) pen.color = MakeGhostOutColor(*opacity, pen.color);
    // Robot lines show only on the selected path.
    if (line.m_type == LineZolt && (path.GetFlags() & kNodeSelected) == 0) return;
    ctx.DrawPath(&pen, &gpath);
    return;
  }
  if (hasClosed && fill.m_type != FillNone) return;
  // Without a line or a fill the path still shows as a hairline.
  Pen hairline;
  if (opacity) hairline.color = MakeGhostOutColor(*opacity, hairline.color);
  ctx.DrawPath(&hairline, &gpath);
}

template <class States>
void DrawT(IGraphicsContext& ctx, const CPathBaseT<States>& path, EDrawStyle style, optional<float> opacity) {
  bool hasClosed = false;
  const std::unique_ptr<GraphicsPath> gpath = PreparePath(path, hasClosed, CMatrix3x3());
  if (gpath) PaintPath(path, *gpath, hasClosed, ctx, path.GetCTM(), style, opacity);
}

void DrawFromRootRecursive(IGraphicsContext& ctx, CNode& node, bool isRepeat, CNode* exclude,
                           const optional<CommonTypes::RectF>& visible, EDrawStyle style) {
  optional<float> opacity;
  if (isRepeat) opacity = kRepeatOpacity;
  const std::vector<CNode*> paths =
      TopMostByNodesMeetingCriteria(node, [](CNode* n) { return dynamic_cast<CPathBase*>(n) != nullptr; });
  for (CNode* n : paths) {
    ThrowIfStopRequested();
    if (n == exclude) continue;
    auto& path = static_cast<CPathBase&>(*n);
    if (visible && !path.PathOverlapsRect(*visible)) continue;
    Draw(ctx, path, style, opacity);
  }
}

}  // namespace

void Draw(IGraphicsContext& ctx, const CPathBase& path, EDrawStyle style, optional<float> opacity) {
  if (auto* corners = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&path))
    DrawT(ctx, *corners, style, opacity);
  else if (auto* triples = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&path))
    DrawT(ctx, *triples, style, opacity);
}

void DrawFromRoot(IGraphicsContext& ctx, CNode& root, std::shared_ptr<const Multiply> multiply, EDrawStyle style,
                  const optional<CommonTypes::RectF>& visible, CNode* exclude) {
  const auto isRepeatOwner = [&multiply](const CNode* n) {
    return multiply && n->GetMultiply() && n->GetMultiply()->m_counter == multiply->m_counter;
  };
  const std::vector<CNode*> chosen = TopMostByNodesMeetingCriteria(
      root, [&isRepeatOwner](CNode* n) { return isRepeatOwner(n) || n->IsPathNode(); });
  for (CNode* n : chosen) {
    if (n == exclude) continue;
    DrawFromRootRecursive(ctx, *n, false, exclude, visible, style);
    if (!isRepeatOwner(n)) continue;
    for (const CMatrix3x3& m : n->GetMultiply()->GetMatrices()) {
      // A free-standing copy placed where n's full transform followed by m puts it.
      const std::unique_ptr<CNode> copy = n->Clone();
      copy->SetMatrix(m * n->GetPTM() * copy->GetMatrix());
      DrawFromRootRecursive(ctx, *copy, true, exclude, visible, style);
    }
  }
}

}  // namespace KyvSoftware::RorodIdev
