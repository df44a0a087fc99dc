#include "draw/render/DrawRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/NodeAlgorithms.h"
#include "draw/NodeClassAnswers.h"
#include "draw/render/Brush.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"

using KyvSoftware::RorodIdev::Color;

Color MakeGhostOutColor(float factor, Color color) {
  const float alpha = static_cast<float>(color >> 24) * factor;
  // Out-of-range factors saturate instead of wrapping the 8 alpha bits.
  const std::uint32_t scaled = alpha > 0 ? static_cast<std::uint32_t>(std::min(alpha, 255.0f)) : 0;
  return (color & 0x00ffffffu) | (scaled << 24);
}

namespace KyvSoftware::RorodIdev {

namespace {

// What a thread keeps of its path's stores between draws: this many sections and
// sub-paths and as many cubic sections' points. A larger path lays out the rest afresh
// and gives it back after its draw; kept, the million sections of a traced picture would
// stay on every thread that ever drew it, for the thread's life.
constexpr std::size_t kKeptSections = 32768;
// A cubic section's points.
constexpr std::size_t kKeptPoints = 4 * kKeptSections;

// A store grown past kept is given back for one of kept.
template <class T>
void GiveBackPast(std::vector<T>& v, std::size_t kept) {
  if (v.capacity() <= kept) return;
  std::vector<T> bounded;
  bounded.reserve(kept);
  v.swap(bounded);
}

// A path's sections as the renderer lays them out flat, one path after another on a
// thread: the stores of the path drawn before serve the next, so that a drawing of
// thousands of paths is not thousands of allocations per draw.
class PathScratch {
 public:
  // Fills path with the sections of the node in drawing coordinates (extra applied after
  // ctm, the node's GetCTM()); false without curves. hasClosed tells whether any sub-path
  // ends exactly where it starts.
  template <class States>
  bool Prepare(const CPathBaseT<States>& node, GraphicsPath& path, bool& hasClosed, const CMatrix3x3& extra,
               const CMatrix3x3& ctm) {
    Release(path);
    if (node.GetCurves().empty()) return false;
    // Stored fill rule 0 is even-odd.
    path.fillMode = node.GetFill().m_option == 0 ? GraphicsPath::EvenOdd : GraphicsPath::NonZero;
    hasClosed = false;
    auto& points = path.points;
    auto& sections = path.sections;
    for (const auto& curve : node.GetCurves()) {
      const std::size_t firstSection = sections.size();
      const std::size_t firstPoint = points.size();
      const auto addCubic = [&points, &sections](const CommonTypes::PointF* p) {
        sections.push_back(GraphicsPath::Section{points.size(), 4, PathCurveType::Cubic});
        points.insert(points.end(), p, p + 4);
      };
      if (const auto poly = node.CubicPolyOf(curve)) {
        // The sections share their ends in the poly's one copy of its points.
        const std::size_t cubics = poly->size() >= 4 ? (poly->size() - 1) / 3 : 0;
        if (cubics > 0)
          points.insert(points.end(), poly->begin(), poly->begin() + static_cast<std::ptrdiff_t>(3 * cubics + 1));
        for (std::size_t k = 0; k < cubics; ++k)
          sections.push_back(GraphicsPath::Section{firstPoint + 3 * k, 4, PathCurveType::Cubic});
      } else if (!node.VisitCubicSections(curve, addCubic)) {
        sections.resize(firstSection);
        points.resize(firstPoint);
        for (const PathSection& section : node.BreakupCurve(curve)) {
          sections.push_back(GraphicsPath::Section{points.size(), static_cast<std::uint32_t>(section.first.size()),
                                                   section.second});
          points.insert(points.end(), section.first.begin(), section.first.end());
        }
      }
      if (sections.size() == firstSection) continue;
      const GraphicsPath::Section& head = sections[firstSection];
      const GraphicsPath::Section& tail = sections.back();
      bool closed = false;
      if (head.count > 0 && tail.count > 0) {
        const CommonTypes::PointF& a = points[head.first];
        const CommonTypes::PointF& b = points[tail.first + tail.count - 1];
        closed = a.x == b.x && a.y == b.y;
      }
      hasClosed = hasClosed || closed;
      path.subPaths.push_back(GraphicsPath::SubPath{firstSection, sections.size() - firstSection, closed});
    }
    // Every point lies in a section; an end two sections share is mapped once.
    const CMatrix3x3 r = extra * ctm;
    for (CommonTypes::PointF& p : points) p = r.Transform(p);
    return true;
  }

  // Empties path; what passes the bound is given back.
  void Release(GraphicsPath& path) {
    path.Clear();
    if (path.curves.capacity() > 0) std::vector<GraphicsPath::Curve>().swap(path.curves);
    GiveBackPast(path.subPaths, kKeptSections);
    GiveBackPast(path.sections, kKeptSections);
    GiveBackPast(path.points, kKeptPoints);
  }
};

// The thread's path and its scratch while a draw uses them; a draw inside a draw (a
// context that draws nodes itself) makes its own.
struct ThreadPath {
  PathScratch scratch;
  GraphicsPath path;
  bool busy = false;
};

ThreadPath& ThisThreadPath() {
  thread_local ThreadPath shared;
  return shared;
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

// work(the thread's path and its store), or fresh ones where a draw on this thread is
// already using them.
template <class Work>
auto WithThreadPath(const Work& work) {
  ThreadPath& shared = ThisThreadPath();
  std::unique_ptr<ThreadPath> own;
  ThreadPath& use = shared.busy ? *(own = std::make_unique<ThreadPath>()) : shared;
  use.busy = true;
  // The path keeps no points of this node once it is drawn, whatever the context threw.
  const ScopeGuard release([&use] {
    use.scratch.Release(use.path);
    use.busy = false;
  });
  return work(use);
}

template <class States>
void DrawT(IGraphicsContext& ctx, const CPathBaseT<States>& path, EDrawStyle style, optional<float> opacity) {
  WithThreadPath([&](ThreadPath& use) {
    bool hasClosed = false;
    // Walked up once: the sections and the brush take the same matrix.
    const CMatrix3x3 ctm = path.GetCTM();
    if (use.scratch.Prepare(path, use.path, hasClosed, CMatrix3x3(), ctm))
      PaintPath(path, use.path, hasClosed, ctx, ctm, style, opacity);
  });
}

template <class States>
bool FillAreaInModeT(IGraphicsContext& ctx, const CPathBaseT<States>& path, Color colour,
                     GraphicsContextCompositingMode mode) {
  return WithThreadPath([&](ThreadPath& use) {
    bool hasClosed = false;
    // Times the identity, as a parentless copy carrying the whole transform has it: the
    // very same numbers, zeros' signs included.
    const CMatrix3x3 ctm = path.GetCTM() * CMatrix3x3();
    if (!use.scratch.Prepare(path, use.path, hasClosed, CMatrix3x3(), ctm) || !hasClosed) return false;
    const GraphicsContextCompositingMode before = ctx.GetCompositingMode();
    ctx.SetCompositingMode(mode);
    SolidBrush brush(colour);
    ctx.FillPath(&brush, &use.path);
    ctx.SetCompositingMode(before);
    return true;
  });
}

void DrawOfKind(IGraphicsContext& ctx, const CPathBase& path, PathPointKind kind, EDrawStyle style,
                optional<float> opacity) {
  if (kind == PathPointKind::kCorners)
    DrawT(ctx, static_cast<const CPathBaseT<StatesCornerNonCorner>&>(path), style, opacity);
  else if (kind == PathPointKind::kTriples)
    DrawT(ctx, static_cast<const CPathBaseT<StatesBezierPoint>&>(path), style, opacity);
}


// skip: how many paths are still to be passed over, counted down.
void DrawFromRootRecursive(IGraphicsContext& ctx, CNode& node, bool isRepeat, CNode* exclude,
                           const optional<CommonTypes::RectF>& visible, EDrawStyle style, std::size_t& skip) {
  optional<float> opacity;
  if (isRepeat) opacity = kRepeatOpacity;
  const auto drawOne = [&](CNode* n, PathPointKind kind) {
    ThrowIfStopRequested();
    if (skip > 0) {
      --skip;
      return;
    }
    if (n == exclude) return;
    auto& path = static_cast<CPathBase&>(*n);
    if (visible && !path.PathOverlapsRect(*visible)) return;
    DrawOfKind(ctx, path, kind, style, opacity);
  };
  // A path is its own one path: most of a drawing's top-level nodes need no walk.
  if (const PathPointKind kind = PointKindOf(node); kind != PathPointKind::kNone) {
    drawOne(&node, kind);
    return;
  }
  std::vector<CNode*> paths;
  TopMostNodes(node, [](CNode* n) { return PointKindOf(*n) != PathPointKind::kNone; }, paths);
  for (CNode* n : paths) drawOne(n, PointKindOf(*n));
}

}  // namespace

std::size_t ThisThreadKeptPathBytes() {
  const ThreadPath& shared = ThisThreadPath();
  const GraphicsPath& path = shared.path;
  return path.curves.capacity() * sizeof(GraphicsPath::Curve) +
         path.subPaths.capacity() * sizeof(GraphicsPath::SubPath) +
         path.sections.capacity() * sizeof(GraphicsPath::Section) +
         path.points.capacity() * sizeof(CommonTypes::PointF);
}

void Draw(IGraphicsContext& ctx, const CPathBase& path, EDrawStyle style, optional<float> opacity) {
  DrawOfKind(ctx, path, PointKindOf(path), style, opacity);
}

bool FillAreaInMode(IGraphicsContext& ctx, const CPathBase& path, Color colour, GraphicsContextCompositingMode mode) {
  switch (PointKindOf(path)) {
    case PathPointKind::kCorners:
      return FillAreaInModeT(ctx, static_cast<const CPathBaseT<StatesCornerNonCorner>&>(path), colour, mode);
    case PathPointKind::kTriples:
      return FillAreaInModeT(ctx, static_cast<const CPathBaseT<StatesBezierPoint>&>(path), colour, mode);
    default:
      return false;
  }
}

namespace {

bool IsRepeatOwner(const CNode& n, const Multiply* multiply) {
  return multiply != nullptr && n.GetMultiply() && n.GetMultiply()->m_counter == multiply->m_counter;
}

// chosen[from, to) drawn in order, skip paths passed over first.
void DrawChosen(IGraphicsContext& ctx, const std::vector<CNode*>& chosen, std::size_t from, std::size_t to,
                const Multiply* multiply, EDrawStyle style, const optional<CommonTypes::RectF>& visible,
                CNode* exclude, std::size_t skip) {
  const CairoFillRun fills;
  // The owners mostly share one settings object: its matrices are worked out once.
  const Multiply* matricesOf = nullptr;
  std::vector<CMatrix3x3> matrices;
  for (std::size_t i = from; i < to; ++i) {
    CNode* n = chosen[i];
    if (n == exclude) continue;
    DrawFromRootRecursive(ctx, *n, false, exclude, visible, style, skip);
    if (!IsRepeatOwner(*n, multiply)) continue;
    if (n->GetMultiply().get() != matricesOf) {
      matrices = n->GetMultiply()->GetMatrices();
      matricesOf = n->GetMultiply().get();
    }
    // A free-standing copy placed where n's full transform followed by m puts it; drawing
    // leaves it as it was, so one copy serves every repeat with its matrix set anew.
    std::unique_ptr<CNode> copy;
    const CMatrix3x3 parent = n->GetPTM();
    for (const CMatrix3x3& m : matrices) {
      if (!copy) copy = n->Clone();
      copy->SetMatrix(m * parent * n->GetMatrix());
      DrawFromRootRecursive(ctx, *copy, true, exclude, visible, style, skip);
    }
  }
}

// The paths chosen node n stands for in the drawing order, its repeats counted.
std::size_t PathsOf(CNode& n, const Multiply* multiply) {
  std::size_t paths = 1;
  if (PointKindOf(n) == PathPointKind::kNone) {
    std::vector<CNode*> below;
    TopMostNodes(n, [](CNode* p) { return PointKindOf(*p) != PathPointKind::kNone; }, below);
    paths = below.size();
  }
  if (!IsRepeatOwner(n, multiply)) return paths;
  return paths * (1 + n.GetMultiply()->GetMatrices().size());
}

// Below this many top-level nodes to draw the records' set-up outweighs what the cores share.
constexpr std::size_t kLeastNodesOnCores = 64;
constexpr std::size_t kStretchesAThread = 8;

// The chosen nodes recorded on the cores into the target's records; false where the
// target takes them call by call.
bool DrawOnCores(IRecordsOnCores& target, const std::vector<CNode*>& chosen, const Multiply* multiply,
                 EDrawStyle style, const optional<CommonTypes::RectF>& visible, CNode* exclude, std::size_t skip) {
  const std::size_t threads = WorkPool::Shared().Threads();
  if (threads < 2 || chosen.size() < kLeastNodesOnCores) return false;
  // The paths passed over are counted off here, so that each stretch begins at its node.
  std::size_t from = 0;
  for (; from < chosen.size() && skip > 0; ++from) {
    CNode* n = chosen[from];
    if (n == exclude) continue;
    const std::size_t paths = PathsOf(*n, multiply);
    if (paths > skip) break;
    skip -= paths;
  }
  const std::size_t count = chosen.size() - from;
  if (count < kLeastNodesOnCores) return false;
  const std::size_t stretch = std::max<std::size_t>(1, count / (threads * kStretchesAThread));
  const std::span<RecordingContext> records = target.RecordsToFill((count + stretch - 1) / stretch);
  if (records.empty()) return false;
  ForEachStretchOnCores(count, stretch, [&](std::size_t a, std::size_t b) {
    DrawChosen(records[a / stretch], chosen, from + a, from + b, multiply, style, visible, exclude,
               a == 0 ? skip : 0);
  });
  return true;
}

}  // namespace

void DrawFromRoot(IGraphicsContext& ctx, CNode& root, std::shared_ptr<const Multiply> multiply, EDrawStyle style,
                  const optional<CommonTypes::RectF>& visible, CNode* exclude, std::size_t first) {
  const Multiply* settings = multiply.get();
  std::vector<CNode*> chosen;
  TopMostNodes(root, [settings](CNode* n) { return IsRepeatOwner(*n, settings) || n->IsPathNode(); }, chosen);
  if (auto* cores = dynamic_cast<IRecordsOnCores*>(&ctx);
      cores != nullptr && DrawOnCores(*cores, chosen, settings, style, visible, exclude, first))
    return;
  DrawChosen(ctx, chosen, 0, chosen.size(), settings, style, visible, exclude, first);
}

void DrawPaths(IGraphicsContext& ctx, const std::vector<CNode*>& paths, EDrawStyle style,
               const optional<CommonTypes::RectF>& visible) {
  if (auto* cores = dynamic_cast<IRecordsOnCores*>(&ctx);
      cores != nullptr && DrawOnCores(*cores, paths, nullptr, style, visible, nullptr, 0))
    return;
  DrawChosen(ctx, paths, 0, paths.size(), nullptr, style, visible, nullptr, 0);
}

}  // namespace KyvSoftware::RorodIdev
