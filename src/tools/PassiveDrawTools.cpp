/*
 * Builds four passive canvas tools by wrapping a drawing function in a DrawTool, which checks the
 * context and delegate types before calling it. Each drawing function asks the delegate for what
 * it needs at draw time: the document and its current settings for the graphics, grid and multiply
 * tools, the view scale for the frame time. Grid and multiply geometry is computed in document
 * units around an origin at the document's centre, with line widths converted from view pixels so
 * that they look the same at each zoom. State that outlives a draw sits behind shared pointers
 * captured by the functions: the graphics parameters and the frame time stamps.
 */
#include "tools/PassiveDrawTools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "document/IPath.h"
#include "document/IProperties.h"
#include "draw/KyvBezierPath.h"
#include "draw/render/DrawRenderer.h"
#include "maths/Angles.h"
#include "tools/VectorText.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::DrawParams;
using Tools::EDrawLayer;
using Tools::IDrawContext;
using Tools::PointF;
using Tools::RectF;
using Tools::RenderProperties;
using Tools::Shape;

constexpr EDrawLayer kDocumentLayer = Tools::kDrawingLayer;
constexpr EDrawLayer kFrameTimeLayer = 42;
constexpr EDrawLayer kGridLayer = 80;
constexpr EDrawLayer kMultiplyLayer = 81;
using Maths::kPi;

// Adapts a plain function to the tool interfaces. The object is its own draw facet, so a function
// receives the same tool twice, once as ITool and once as IDrawTool.
class DrawTool final : public Tools::ITool, public Tools::IDrawTool {
 public:
  DrawTool(DrawToolFunction function, EDrawLayer layer, std::string name)
      : m_function(std::move(function)), m_layers{layer}, m_name(std::move(name)) {}

  Tools::IDrawTool* GetDrawTool() override { return this; }
  void OnDraw(IDrawContext& context, const DrawParams& params) override {
    // Both casts cross from one interface to another and give null for a null pointer or an object
    // of another kind, so a tool without a delegate yet draws nothing instead of failing.
    auto* graphics = dynamic_cast<IGraphicsContext*>(&context);
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    if (graphics == nullptr || pd == nullptr || !m_function) return;
    m_function(params.layer, *graphics, *pd, *this, *this, params);
  }
  // The returned pointer aims into this object, so it stays valid only as long as the tool lives.
  std::pair<const EDrawLayer*, std::size_t> GetDrawLayers() const override { return {m_layers.data(), 1}; }
  std::string DrawToolName() const override { return m_name; }

 private:
  DrawToolFunction m_function;
  std::array<EDrawLayer, 1> m_layers;
  std::string m_name;
};

// The length in document units that covers one view pixel at the current zoom.
float ViewPixel(IToolDelegatePD& delegate) { return Tools::ToolViewPixels(delegate, 1); }

void StrokeLine(IDrawContext& context, PointF from, PointF to, const RenderProperties& properties) {
  context.RenderShape(Shape::FromPolyline({from, to}, false), properties);
}

// Grid.

enum SpecialLine : int {
  // Of these kinds, GridPainter gives a different look to two: kSubdivision is half transparent
  // and kCentreAxis is twice as wide. The edges are painted like ordinary grid lines.
  kGridLine = 0,
  kLeftEdge = 1,
  kTopEdge = 2,
  kRightEdge = 3,
  kBottomEdge = 4,
  kCentreAxis = 5,
  kSubdivision = 6,
};

// Maps the division setting to a count of cells, for example 6 to 8. Values outside the table give
// 1, so the result is never zero and can be divided by.
int Subdivisions(IProperties::GridDivisions divisions) {
  static constexpr int kCounts[] = {1, 2, 3, 4, 5, 6, 8, 10, 16};
  return divisions >= 0 && divisions < 9 ? kCounts[divisions] : 1;
}

// Strokes lines in one colour and drops those outside the clip. Without a clip it paints whatever
// it is given. It holds a reference to the context and so must not outlive the draw call.
class GridPainter {
 public:
  GridPainter(IDrawContext& context, IProperties::RGB colour, float px, optional<RectF> clip)
      : m_context(context), m_colour(colour), m_px(px), m_clip(clip) {}

  void Line(double x1, double y1, double x2, double y2, int kind) {
    if (m_clip) {
      // A coordinate test decides only for lines parallel to an axis; a slanted line would pass
      // both tests and be stroked. A line exactly on the clip's border is kept.
      if (std::fabs(x1 - x2) < 0.01 && (x1 < m_clip->x || x1 > double(m_clip->x) + m_clip->width)) return;
      if (std::fabs(y1 - y2) < 0.01 && (y1 < m_clip->y || y1 > double(m_clip->y) + m_clip->height)) return;
    }
    // Colour components run alpha, red, green, blue, with the document's 0 to 255 values scaled to
    // 0 to 1.
    RenderProperties properties = RenderProperties::Stroke(
        {kind == kSubdivision ? 0.5f : 1.0f, m_colour.red / 255.0f, m_colour.green / 255.0f, m_colour.blue / 255.0f},
        kind == kCentreAxis ? 2 * m_px : m_px);
    StrokeLine(m_context, {static_cast<float>(x1), static_cast<float>(y1)},
               {static_cast<float>(x2), static_cast<float>(y2)}, properties);
  }

  const optional<RectF>& Clip() const { return m_clip; }

 private:
  IDrawContext& m_context;
  IProperties::RGB m_colour;
  float m_px;
  optional<RectF> m_clip;
};

// The grid lines of one direction: at start - d and start + d for d = i * size / n, within
// the document half-width `half` across them and spanning -span..span along. Only the
// indices whose lines can fall inside the clip are walked.
void GridLines(GridPainter& painter, bool vertical, double start, double half, double span, float size, int n,
               bool centreOrigin) {
  // The distance between neighbouring lines, subdivisions included. Size and n must both be
  // positive; DrawGrid checks the size and Subdivisions provides n.
  const double step = static_cast<double>(size) / n;
  // The interval across the lines that is worth painting: the document's extent, narrowed to the
  // clip if there is one.
  double low = -half, high = half;
  if (const optional<RectF>& clip = painter.Clip()) {
    low = std::max(low, vertical ? double(clip->x) : double(clip->y));
    high = std::min(high, vertical ? double(clip->x) + clip->width : double(clip->y) + clip->height);
  }
  // Index ranges (one index of slack each way; every line is still tested exactly below).
  const double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 4);
  // Turns a distance from the start into a line index, rounded outwards. The clamp comes before
  // the cast because converting a double beyond the integer's range is undefined, and the
  // quartered limit leaves room for the later last - first + 1.
  const auto index = [&](double distance, bool up) {
    const double i = up ? std::ceil(distance / step) + 1 : std::floor(distance / step) - 1;
    return static_cast<std::int64_t>(std::clamp(i, -limit, limit));
  };
  // Last below first marks an empty range, which is how include recognises its first contribution
  // and how the check below sees that nothing is visible.
  std::int64_t first = 0, last = -1;
  // Widens the index range to cover one side's distances. With the origin at 0, a step of 10 and a
  // clip from 200 to 250, the minus side runs from 0 to -200 and is rejected, while the plus side
  // gives 19 to 26. Index 19 also yields a line at -190, which the painter's clip test then drops.
  const auto include = [&](double fromDistance, double toDistance, std::int64_t minimum) {
    // Written as a negation so that a NaN distance is rejected as well.
    if (!(fromDistance <= toDistance)) return;
    const std::int64_t a = std::max(index(fromDistance, false), minimum), b = index(toDistance, true);
    if (a > b) return;
    if (first > last) {
      first = a;
      last = b;
    } else {
      first = std::min(first, a);
      last = std::max(last, b);
    }
  };
  include(start - std::min(start, high), start - low, 0);   // lines at start - d
  include(std::max(start, low) - start, high - start, 1);  // lines at start + d
  // The cap is checked before anything is painted, so a tiny grid size on a large document costs
  // no long loop. It counts indices, each of which stands for up to two lines.
  if (first > last || last - first + 1 > kMaxGridLinesPerPass) return;

  // Paints one line at the given position across the direction, swapping the coordinates for
  // horizontal lines.
  const auto draw = [&](double across, int kind) {
    // A line on a document edge gives way to the edge itself, unless the document is flat.
    if ((std::fabs(across + half) < 0.01 || std::fabs(across - half) < 0.01) && 2 * span > 0.5) return;
    if (vertical)
      painter.Line(across, -span, across, span, kind);
    else
      painter.Line(-span, across, span, across, kind);
  };
  for (std::int64_t i = first; i <= last; ++i) {
    // Computed afresh from the index, not by adding steps, so rounding errors do not build up over
    // a long grid.
    const double d = static_cast<double>(i) * size / n;
    // With 4 divisions, indices 0, 4 and 8 are whole grid lines and those between are
    // subdivisions. Index 0 becomes the axis only when the grid starts at the centre.
    int kind = n >= 2 && i % n != 0 ? kSubdivision : kGridLine;
    if (i == 0 && centreOrigin) kind = kCentreAxis;
    const double minus = start - d, plus = start + d;
    // Index 0 is the same line on both sides, so the plus side starts at 1. The comparisons with
    // half drop the slack indices: for half 50 and step 10, index 6 would fall at 60.
    if (i >= 0 && minus >= -half) draw(minus, kind);
    if (i >= 1 && plus <= half) draw(plus, kind);
  }
}

void DrawGrid(EDrawLayer, IGraphicsContext& graphics, IToolDelegatePD& delegate, Tools::ITool&, Tools::IDrawTool&,
              const DrawParams& params) {
  IDocument* document = delegate.GetDocument();
  if (document == nullptr) return;
  const IProperties& properties = *document->Properties();
  auto* context = dynamic_cast<IDrawContext*>(&graphics);
  // A hidden grid returns here, before the document's edges are drawn too.
  if (context == nullptr || !properties.GetGridIsVisible()) return;
  const float px = ViewPixel(delegate);
  optional<RectF> clip;
  if (params.dirtyRect) {
    const RectF& r = *params.dirtyRect;
    // Grown by 4 view pixels on each side, so that a line just outside the dirty area whose stroke
    // reaches into it is still painted.
    clip = RectF{r.x - 4 * px, r.y - 4 * px, r.width + 8 * px, r.height + 8 * px};
  }
  GridPainter painter(*context, properties.GetGridColor(), px, clip);
  const CommonTypes::SizeI documentSize = properties.GetDocumentSize();
  const double halfW = documentSize.width / 2.0, halfH = documentSize.height / 2.0;
  const float size = properties.GetGridSize();
  // Below this size the lines are skipped, which also keeps a zero or negative size out of the
  // division by the step. The edges below do not depend on it.
  if (size > 0.01f) {
    const bool centre = properties.GetGridOrigin() == IProperties::GridOriginCentre;
    const int n = Subdivisions(properties.GetGridDivisions());
    // The grid counts outwards from the centre, or from the left and top edges when start is minus
    // the half extent. The second call swaps the half extents, since horizontal lines are spaced
    // over the height and span the width.
    GridLines(painter, true, centre ? 0 : -halfW, halfW, halfH, size, n, centre);
    GridLines(painter, false, centre ? 0 : -halfH, halfH, halfW, size, n, centre);
  }
  // Stroked after the grid so that the edges lie on top of it; GridLines leaves these positions
  // free for them.
  painter.Line(-halfW, -halfH, -halfW, halfH, kLeftEdge);
  painter.Line(halfW, -halfH, halfW, halfH, kRightEdge);
  painter.Line(-halfW, -halfH, halfW, -halfH, kTopEdge);
  painter.Line(-halfW, halfH, halfW, halfH, kBottomEdge);
}

// Multiply preview.

const Tools::Color kPreviewBlue{1, 0, 0, 1};

// Positions a * spacing (+ half a spacing for an odd count) for a = 0, -1, 1, -2, 2, ...
std::vector<double> TilePositions(const MultiplyTileOptions& options) {
  // Three repeats of size 10 give 5, -5, 15, -15; two repeats give 0, -10, 10. There is one more
  // position than repeats, and the first two bound the tile being repeated, an order that
  // DrawTileLines relies on.
  std::vector<double> positions;
  const std::int64_t count = options.repeats;
  if (count < 0) return positions;
  const double spacing = static_cast<double>(options.size);
  const double offset = count % 2 != 0 ? spacing / 2 : 0;
  for (std::int64_t j = 0; j <= count; ++j) {
    // Odd j gives the negative side and even j the positive: 1 to -1, 2 to 1, 3 to -2.
    const std::int64_t a = j % 2 != 0 ? -(j + 1) / 2 : j / 2;
    positions.push_back(static_cast<double>(a) * spacing + offset);
  }
  return positions;
}

// Lines across the tiling direction at each position, from..to along it; with thicken,
// the two sides of the repeated tile are thick.
void DrawTileLines(IDrawContext& context, const MultiplyTileOptions& options, double from, double to, bool vertical,
                   bool thicken, float thin, float thick) {
  const std::vector<double> positions = TilePositions(options);
  for (std::size_t k = 0; k < positions.size(); ++k) {
    // The first two positions are the sides of the source tile, so the choice of width goes by
    // list order and not by coordinate.
    const float width = thicken && k < 2 ? thick : thin;
    const float p = static_cast<float>(positions[k]);
    if (vertical)
      StrokeLine(context, {p, static_cast<float>(from)}, {p, static_cast<float>(to)},
                 RenderProperties::Stroke(kPreviewBlue, width));
    else
      StrokeLine(context, {static_cast<float>(from), p}, {static_cast<float>(to), p},
                 RenderProperties::Stroke(kPreviewBlue, width));
  }
}

// The largest scale in [1e-7, 1] of (dx, dy) that stays inside the document, by bisection.
double SpokeScale(double dx, double dy, double halfW, double halfH, double reach) {
  // Tests the spoke's end alone; the document is a rectangle around the origin where the spoke
  // starts, so the rest of the spoke is then inside as well.
  const auto inside = [&](double s) { return std::fabs(dx * s) <= halfW && std::fabs(dy * s) <= halfH; };
  // At scale 1 the end lies outside, because reach is the document's longer side while the half
  // extents are at most half of it. The search therefore keeps lo inside and hi outside.
  double lo = 1e-7, hi = 1, candidate = lo;
  for (int step = 0; step < 100; ++step) {
    const double mid = (lo + hi) / 2;
    if (!inside(mid)) {
      hi = mid;
      candidate = lo;
    } else {
      candidate = mid;
    }
    // A spoke has length reach at scale 1, so this stops once the remaining uncertainty is under
    // half a document unit. A reach of zero stops on the first step.
    if (std::fabs(candidate - hi) * reach < 0.5) break;
    lo = candidate;
  }
  return candidate;
}

void DrawMultiply(EDrawLayer, IGraphicsContext& graphics, IToolDelegatePD& delegate, Tools::ITool&,
                  Tools::IDrawTool&, const DrawParams&) {
  IDocument* document = delegate.GetDocument();
  if (document == nullptr) return;
  const std::shared_ptr<const Multiply> multiply = document->Multiply()->GetMultiplyMode();
  auto* context = dynamic_cast<IDrawContext*>(&graphics);
  if (multiply == nullptr || context == nullptr) return;
  const CommonTypes::SizeI size = document->Properties()->GetDocumentSize();
  const double halfW = size.width / 2.0, halfH = size.height / 2.0;
  const float px = ViewPixel(delegate);
  const float thin = px, thick = 3 * px;
  switch (multiply->m_mode) {
    case MultiplyCircle: {
      if (!multiply->m_circleCount || !multiply->m_circleMethod) return;
      const std::int32_t count = *multiply->m_circleCount;
      // With y growing downwards, 3/2 pi points straight up. Method 2 turns the spokes by half
      // their spacing: 4 of them then stand at 45, 135, 225 and 315 degrees instead of on the
      // axes. A zero count is kept out of the division.
      const double start = 3 * kPi / 2 + (*multiply->m_circleMethod == 2 && count != 0 ? kPi / count : 0);
      const double reach = std::max(size.width, size.height);
      for (std::int32_t k = 1; k <= count; ++k) {
        const double a = k * 2 * kPi / count + start;
        const double dx = std::cos(a) * reach, dy = std::sin(a) * reach;
        const double s = SpokeScale(dx, dy, halfW, halfH, reach);
        StrokeLine(*context, {0, 0}, {static_cast<float>(dx * s), static_cast<float>(dy * s)},
                   RenderProperties::Stroke(kPreviewBlue, thick));
      }
      break;
    }
    case MultiplyHorizontal:
      // Horizontal tiling repeats along x, so its separators are vertical lines over the
      // document's full height; the next case is the same with the axes exchanged.
      if (multiply->m_horizontal) DrawTileLines(*context, *multiply->m_horizontal, -halfH, halfH, true, true, thin, thick);
      break;
    case MultiplyVertical:
      if (multiply->m_vertical) DrawTileLines(*context, *multiply->m_vertical, -halfW, halfW, false, true, thin, thick);
      break;
    case MultiplyTile: {
      if (!multiply->m_horizontal || !multiply->m_vertical) return;
      const MultiplyTileOptions& h = *multiply->m_horizontal;
      const MultiplyTileOptions& v = *multiply->m_vertical;
      const double gh = h.size, gv = v.size;
      const double nh = h.repeats, nv = v.repeats;
      // Each set of lines spans the total extent of the other direction's tiles, not the document.
      // Neither is thickened, since the source tile gets its own outline below.
      DrawTileLines(*context, h, -nv * gv / 2, nv * gv / 2, true, false, thin, thick);
      DrawTileLines(*context, v, -nh * gh / 2, nh * gh / 2, false, false, thin, thick);
      Shape tile;
      // The corner follows TilePositions: an odd count centres the tile on the origin, while an
      // even count puts the tile's right or bottom side on it.
      tile.rectTL = Tools::DCRectTL{{static_cast<float>(h.repeats % 2 != 0 ? -gh / 2 : -gh),
                                     static_cast<float>(v.repeats % 2 != 0 ? -gv / 2 : -gv)},
                                    {static_cast<float>(gh), static_cast<float>(gv)},
                                    {}};
      tile.closed = true;
      // Rendered last so the thick outline covers the thin lines along the same sides.
      context->RenderShape(tile, RenderProperties::Stroke(kPreviewBlue, thick));
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::unique_ptr<Tools::ITool> MakeDrawTool(DrawToolFunction function, EDrawLayer layer, std::string name) {
  return std::make_unique<DrawTool>(std::move(function), layer, std::move(name));
}

std::unique_ptr<Tools::ITool> MakeDrawGraphicsTool(std::shared_ptr<DrawGraphicsParameters> parameters,
                                                   EDrawLayer layer) {
  // The function shares ownership of the parameters and reads them at each draw, so a change shows
  // at the next repaint. Null parameters mean the normal mode with nothing excluded.
  return MakeDrawTool(
      [parameters](EDrawLayer drawn, IGraphicsContext& graphics, IToolDelegatePD& delegate, Tools::ITool&,
                   Tools::IDrawTool&, const DrawParams& params) {
        if (drawn != kDocumentLayer) return;
        const optional<std::int32_t> mode = parameters ? parameters->mode : optional<std::int32_t>();
        if (mode && *mode == 2) return;
        IDocument* document = delegate.GetDocument();
        if (document == nullptr) return;
        const std::shared_ptr<const Multiply> multiply = document->Multiply()->GetMultiplyMode();
        CNode* root = document->RootNode()->GetAsNode();
        if (root == nullptr) return;
        if (mode && *mode == 1) {
          // In mode 1 the edit path takes the place of excludedNode as the node left out, with the
          // pair's first pointer preferred. Without an edit path the code falls through to normal
          // drawing.
          if (const optional<IPath::EditPath> edit = document->Path()->GetEditPath()) {
            CNode* node = edit->first != nullptr ? static_cast<CNode*>(edit->first) : static_cast<CNode*>(edit->second);
            DrawFromRoot(graphics, *root, multiply, EDrawStyle::Normal, params.dirtyRect, node, params.firstPath);
            return;
          }
        }
        CNode* excluded = parameters && parameters->excludedNode ? *parameters->excludedNode : nullptr;
        // The given path list can stand in for the tree only when there is no repeat, no excluded
        // node and no starting path, because DrawPaths is passed none of these.
        if (params.drawingPaths != nullptr && multiply == nullptr && excluded == nullptr && params.firstPath == 0) {
          DrawPaths(graphics, *params.drawingPaths, EDrawStyle::Normal, params.dirtyRect);
          return;
        }
        DrawFromRoot(graphics, *root, multiply, EDrawStyle::Normal, params.dirtyRect, excluded, params.firstPath);
      },
      layer, "DrawGraphics");
}

std::unique_ptr<Tools::ITool> MakeDrawGridTool() { return MakeDrawTool(DrawGrid, kGridLayer, "DrawGrid"); }

std::unique_ptr<Tools::ITool> MakeDrawMultiplyTool() {
  return MakeDrawTool(DrawMultiply, kMultiplyLayer, "DrawMultiply");
}

std::unique_ptr<Tools::ITool> MakeDrawFrameRateTool(std::function<std::int64_t()> clock) {
  if (!clock) {
    clock = [] {
      return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
    };
  }
  // Shared because std::function may copy the lambda, and copies must append to one history.
  auto times = std::make_shared<std::deque<std::int64_t>>();
  return MakeDrawTool(
      [times, clock](EDrawLayer, IGraphicsContext& graphics, IToolDelegatePD& delegate, Tools::ITool&,
                     Tools::IDrawTool&, const DrawParams&) {
        times->push_back(clock());
        // Ten stamps are kept, so the figure averages at most nine intervals. These run from one
        // draw to the next and thus include any idle time between them.
        if (times->size() > 10) times->pop_front();
        if (times->size() < 2) return;
        // Nanoseconds become milliseconds by whole division and are then shared among the
        // intervals: 150000000 over ten stamps gives 150 / 9, shown as 16 MS.
        const std::int64_t milliseconds =
            (times->back() - times->front()) / 1000000 / static_cast<std::int64_t>(times->size() - 1);
        FillProperties fill;
        fill.m_type = FillSolid;
        fill.m_colour = 0xFF000000;
        LineProperties line;
        line.m_visible = false;
        RenderSomeText(graphics, fill, line, 0, 0, Tools::ToolViewPixels(delegate, 15),
                       std::to_string(milliseconds) + " MS");
      },
      kFrameTimeLayer, "DrawFrameRateTool");
}

}  // namespace KyvSoftware::RorodIdev
