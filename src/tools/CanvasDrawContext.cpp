/*
 * Turns a tool's shapes into Cairo paths and paints them on the thread's current target, while
 * path calls from the renderer go on to an inner graphics context. RenderShape builds the path,
 * RenderPath closes, fills and strokes it, and SetDash turns dash lengths in view pixels into the
 * target's units through the delegate's zoom. The one state carried between shapes is the line
 * width, so the order of calls matters to strokes that set none.
 */
#include "tools/CanvasDrawContext.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "draw/render/GraphicsContextCairo.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::Tools {

namespace {

using RorodIdev::Brush;
using RorodIdev::GraphicsContextCompositingMode;
using RorodIdev::GraphicsPath;
using RorodIdev::IGraphicsContext;
using RorodIdev::Pen;

// Control-point distance of a quarter circle of radius 1 drawn as one cubic.
constexpr double kQuarterArc = 0.5522847498307936;

// Four cubics, from the rightmost point round and back to it. A width of 7 gives rx 3.5 and
// control points about 1.93 from the axis points. The path is left open; RenderPath closes it if
// the shape asks.
void AddOval(cairo_t* cr, PointF topLeft, SizeF size) {
  const double rx = size.width / 2.0, ry = size.height / 2.0;
  const double cx = topLeft.x + rx, cy = topLeft.y + ry;
  const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
  cairo_move_to(cr, cx + rx, cy);
  cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

class DrawContext final : public IDrawContext, public IGraphicsContext {
 public:
  DrawContext(std::unique_ptr<IGraphicsContext> inner, IToolDelegate& delegate)
      : m_inner(std::move(inner)), m_delegate(delegate) {}

  void RenderShape(const Shape& shape, const RenderProperties& properties) override {
    // Looked up for each shape, never kept. Without a target nothing is painted and the carried
    // line width stays as it was.
    cairo_t* cr = RorodIdev::CairoGraphicsContextCurrentTarget();
    if (cr == nullptr) return;
    cairo_new_path(cr);
    // The first form set wins, in the order tested here; a shape with none set paints nothing.
    if (shape.rectCtr) {
      const DCRectCtr& r = *shape.rectCtr;
      cairo_rectangle(cr, r.centre.x - r.size.width / 2.0, r.centre.y - r.size.height / 2.0, r.size.width,
                      r.size.height);
      RenderPath(cr, shape.closed, properties);
    } else if (shape.rectTL) {
      const DCRectTL& r = *shape.rectTL;
      cairo_rectangle(cr, r.topLeft.x, r.topLeft.y, r.size.width, r.size.height);
      RenderPath(cr, shape.closed, properties);
    } else if (shape.polyline) {
      const PointSpan& span = *shape.polyline;
      // An empty polyline still reaches RenderPath: it paints nothing, but its stroke width is
      // carried on to later shapes. An empty polyBezier skips that step.
      if (span.points != nullptr && span.count > 0) {
        cairo_move_to(cr, span.points[0].x, span.points[0].y);
        for (std::size_t i = 1; i < span.count; ++i) cairo_line_to(cr, span.points[i].x, span.points[i].y);
      }
      RenderPath(cr, shape.closed, properties);
    } else if (shape.ellipse) {
      const DCEllipse& e = *shape.ellipse;
      AddOval(cr, {e.centre.x - e.size.width / 2, e.centre.y - e.size.height / 2}, e.size);
      RenderPath(cr, shape.closed, properties);
    } else if (shape.polyBezier) {
      const PointSpan& span = *shape.polyBezier;
      if (span.points != nullptr && span.count > 0) RenderPolyBezier(cr, span.points, span.count, shape.closed, properties);
    } else if (shape.kyvCurve) {
      const auto& entries = *shape.kyvCurve;
      if (!entries.empty()) {
        const std::vector<PointF> curve = Maths::KyvCurveToPolyCubicBezier2(
            [&](unsigned i) { return entries[i].first; }, [&](unsigned i) { return entries[i].second != 0; },
            static_cast<unsigned>(entries.size()), Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet);
        if (!curve.empty()) RenderPolyBezier(cr, curve.data(), curve.size(), shape.closed, properties);
      }
    }
    cairo_new_path(cr);
  }

  void FillPath(Brush* brush, GraphicsPath* path) override { m_inner->FillPath(brush, path); }
  void DrawPath(Pen* pen, GraphicsPath* path) override { m_inner->DrawPath(pen, path); }
  // A requested mode is dropped, not passed to the inner context, and the getter answers
  // SourceOver whatever was asked.
  void SetCompositingMode(GraphicsContextCompositingMode) override {}
  GraphicsContextCompositingMode GetCompositingMode() const override { return RorodIdev::SourceOver; }

 private:
  // Points after the last whole segment are left out.
  void RenderPolyBezier(cairo_t* cr, const PointF* points, std::size_t count, bool closed,
                        const RenderProperties& properties) {
    cairo_move_to(cr, points[0].x, points[0].y);
    // Each step takes two control points and an end point: 8 points give curves ending at points 3
    // and 6, and point 7 is dropped.
    for (std::size_t k = 3; k < count; k += 3)
      cairo_curve_to(cr, points[k - 2].x, points[k - 2].y, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
    RenderPath(cr, closed, properties);
  }

  void RenderPath(cairo_t* cr, bool closed, const RenderProperties& properties) {
    if (closed) cairo_close_path(cr);
    // Keeps the operator, source, width and dash set below from leaking into the caller's drawing.
    // The path is not part of Cairo's saved state, so RenderShape clears it itself.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (properties.fill) {
      SetSource(cr, *properties.fill);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr);
    }
    if (properties.stroke) {
      // Stored as given, even if unusable: later strokes without a width of their own then fall
      // back to 1 as well.
      if (properties.strokeWidth) m_lineWidth = *properties.strokeWidth;
      SetSource(cr, *properties.stroke);
      // A width Cairo refuses would leave the target in an error state for good.
      cairo_set_line_width(cr, std::isfinite(m_lineWidth) && m_lineWidth >= 0 ? m_lineWidth : 1.0);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      cairo_set_miter_limit(cr, 10);
      SetDash(cr, properties.dash);
      cairo_stroke_preserve(cr);
    }
    cairo_restore(cr);
  }

  // Dash lengths are view pixels, kept at their screen length at every zoom.
  void SetDash(cairo_t* cr, const optional<EDashPattern>& dash) {
    // Clears any dash the target already had, so the early returns below stroke solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (!dash) return;
    double length;
    switch (*dash) {
      case 0:
      case 1: length = 8; break;
      case 2:
      case 3: length = 3; break;
      default: return;
    }
    const double zoom = m_delegate.GetZoomScale();
    // At zoom 2 a 3 pixel dash becomes 1.5 units. A zoom of 0 gives infinity and a negative one a
    // negative length; the test below turns both away.
    const double scaled = length / zoom;
    // A zoom that gives no usable length strokes solid rather than break the target.
    if (!(scaled > 0) || !std::isfinite(scaled)) return;
    const double pattern[2] = {scaled, scaled};
    // Odd patterns start one dash length in, at the gap. Stroked over the even pattern of the same
    // length, they fill exactly what it left open.
    const bool shifted = *dash == 1 || *dash == 3;
    cairo_set_dash(cr, pattern, 2, shifted ? scaled : 0);
  }

  static void SetSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

  std::unique_ptr<IGraphicsContext> m_inner;
  IToolDelegate& m_delegate;
  double m_lineWidth = 1;  // the last width set in this pass
};

}  // namespace

std::unique_ptr<IDrawContext> MakeDrawContext(IToolDelegate& delegate) {
  RorodIdev::DrawRendererSettings settings;  // scale 1, offset 0, no options
  return std::make_unique<DrawContext>(RorodIdev::MakeCairoGraphicsContext(settings), delegate);
}

}  // namespace KyvSoftware::Tools
