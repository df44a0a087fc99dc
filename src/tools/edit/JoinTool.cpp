/*
 * Draws markers on the ends of open single-curve paths and joins two of them, by two clicks or by
 * one drag. Each press gets its own MouseLogic, which turns the mouse positions into a Result;
 * JoinTool acts on that result and keeps the end remembered between two clicks. Selected values
 * hold bare path pointers, so Join looks both ends up in the document again before it passes them
 * to the editing interface. A redraw starts at layer -10, where Prepare clones the paths and tries
 * a pending drag join in a scratch document. Layers 40 and 50 draw those clones and the markers,
 * and layer 1000000 drops them.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IEditing.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/render/DrawRenderer.h"
#include "fundamentals/NotificationCentre.h"
#include "tools/MouseTracking.h"
#include "tools/edit/EditTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;

// One end of a path: the path (an identity until validated) and whether it is the start.
struct Selected {
  CPathBase* path = nullptr;
  bool start = false;
  // Both members count, so the two ends of one path are different ends. That lets a path be closed
  // by joining its start to its own end.
  friend bool operator==(const Selected&, const Selected&) = default;
};

// The ends are in document coordinates, with the path's CTM already applied, so they compare
// directly with mouse positions.
struct EligibleObject {
  CPathBase* path;
  PointF start;
  PointF end;
};

// 0: the ends must lie at least 0.1 apart; 1: they may meet.
enum EEligibleObject : int {
  kEndsApart = 0,
  kEndsMayMeet = 1,
};

// MouseDown yields kForget, kClickJoin or kNothing, or no result when the press has to be tracked;
// Release then yields kRemember, kDragJoin or kNothing.
enum Result : int {
  kRemember = 0,
  kForget = 1,
  kClickJoin = 2,
  kDragJoin = 3,
  kNothing = 4,
};

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

IEditing::JoinPos PositionOf(const Selected& end) {
  return end.start ? IEditing::JoinPos::Start : IEditing::JoinPos::End;
}

// The untransformed start and end of a single-curve path of the two joinable kinds.
optional<std::pair<PointF, PointF>> RawEnds(const CNode& node) {
  if (const auto* curve = dynamic_cast<const CKyvCurvePath*>(&node)) {
    // A path with several curves has more than two ends, which a single start flag could not tell
    // apart.
    if (curve->GetCurves().size() != 1) return {};
    const auto& points = curve->GetCurves()[0].m_points;
    if (points.size() < 2) return {};
    return std::pair{points.front(), points.back()};
  }
  if (const auto* bezier = dynamic_cast<const CKyvBezierPath*>(&node)) {
    if (bezier->GetCurves().size() != 1) return {};
    const auto& points = bezier->GetCurves()[0].m_points;
    // Points come in threes of handle, anchor, handle, so two anchors need six points. With six
    // points the end anchors are at 1 and 4, with nine at 1 and 7.
    if (points.size() < 6) return {};
    return std::pair{points[1], points[points.size() - 2]};
  }
  return {};
}

optional<EligibleObject> EligibleObjectPointExtract(CPathBase* path, EEligibleObject kind) {
  const optional<std::pair<PointF, PointF>> ends = RawEnds(*path);
  if (!ends) return {};
  // Measured before the CTM is applied, so scaling does not count: raw ends 0.05 apart are refused
  // even when a scale of 100 shows them 5 apart.
  if (kind == kEndsApart && Distance(ends->first, ends->second) < 0.1f) return {};
  const CMatrix3x3 ctm = path->GetCTM();
  return EligibleObject{path, ctm.Transform(ends->first), ctm.Transform(ends->second)};
}

std::vector<EligibleObject> GetEligibleObjects(IDocument* document) {
  std::vector<EligibleObject> objects;
  CNode* root = document != nullptr ? document->RootNode()->GetAsNode() : nullptr;
  if (root == nullptr) return objects;
  for (CNode& node : NodeRange(*root)) {
    // The test must come before the static_cast below, which does not check the type itself.
    if (!node.IsPathNode()) continue;
    if (const optional<EligibleObject> object = EligibleObjectPointExtract(static_cast<CPathBase*>(&node), kEndsApart))
      objects.push_back(*object);
  }
  return objects;
}

// The end's place in the document, while its path is still there with its ends.
optional<PointF> ValidateHandle(IDocument& document, const Selected& end) {
  // The stored pointer is only compared with the nodes of the tree, and the ends are read through
  // the node found. A path that has left the document therefore gives an empty result.
  CNode* root = document.RootNode()->GetAsNode();
  if (root == nullptr || end.path == nullptr) return {};
  for (CNode& node : NodeRange(*root)) {
    if (&node != static_cast<CNode*>(end.path)) continue;
    const optional<std::pair<PointF, PointF>> ends = RawEnds(node);
    if (!ends) return {};
    return node.GetCTM().Transform(end.start ? ends->first : ends->second);
  }
  return {};
}

// A path node copied with its place in the drawing as its own transform.
std::unique_ptr<CNode> PlacedClone(const CNode& node) {
  std::unique_ptr<CNode> clone = node.Clone();
  // A clone has no parent, so the transforms of the groups around the original would be lost; with
  // the full CTM as its own matrix it can stand directly under a bare root.
  if (clone) clone->SetMatrix(node.GetCTM());
  return clone;
}

// Moves the chosen end of the path (with its handles) so that it lies on m.
void ModifyPathForMove(CNode& node, bool start, PointF m) {
  // The first offset names the anchor, the others the points that follow it. The points are
  // changed in a copy and stored back whole, so an early return leaves the path untouched.
  const auto move = [&](auto& stored, const std::vector<int>& offsets) {
    std::vector<PointF> points(stored.begin(), stored.end());
    if (points.size() < 2) return;
    const int count = static_cast<int>(points.size());
    // Negative offsets count from the back: with 6 points, -2 gives (-2 + 6) % 6 = 4, the last
    // anchor of a bezier curve.
    const auto index = [count](int o) { return static_cast<std::size_t>(((count + o) % count + count) % count); };
    const CMatrix3x3 ctm = node.GetCTM();
    const optional<CMatrix3x3> inverse = InverseOf(ctm);
    // A matrix without an inverse gives no way back from document to path coordinates, so the path
    // stays where it is.
    if (!inverse) return;
    // Taken before the loop, whose first step overwrites this very point. With the anchor at (10,
    // 10) and m at (15, 10), a handle at (12, 10) goes to (17, 10).
    const PointF anchor = ctm.Transform(points[index(offsets[0])]);
    for (int o : offsets) {
      const PointF placed = ctm.Transform(points[index(o)]);
      points[index(o)] = inverse->Transform({placed.x + m.x - anchor.x, placed.y + m.y - anchor.y});
    }
    stored = points;
  };
  if (auto* bezier = dynamic_cast<CKyvBezierPath*>(&node)) {
    if (!bezier->GetCurves().empty())
      move(bezier->GetCurves()[0].m_points, start ? std::vector<int>{1, 0, 2} : std::vector<int>{-2, -1, -3});
  } else if (auto* curve = dynamic_cast<CKyvCurvePath*>(&node)) {
    if (!curve->GetCurves().empty()) move(curve->GetCurves()[0].m_points, start ? std::vector<int>{0} : std::vector<int>{-1});
  }
}

// The outcome of one press: a click on an end, a second click, or a drag onto an end.
class MouseLogic {
 public:
  using HitTest = std::function<optional<Selected>(PointF, optional<Selected>)>;
  MouseLogic(optional<Selected> initialEnd, HitTest hitTest, std::function<bool(const Selected&)> validate,
             Tools::IToolDelegate& delegate)
      : m_hitTest(std::move(hitTest)), m_validate(std::move(validate)), m_delegate(delegate), m_initialEnd(initialEnd) {}

  void MouseDown(PointF p) {
    // The positions are in document coordinates, so the 4 view pixels are converted for the
    // comparison, once for each press.
    m_clickTolerance = Tools::ToolViewPixels(m_delegate, 4);
    // With an end remembered the press is decided here and not tracked: the outcome is either
    // kForget or kClickJoin.
    if (m_initialEnd) {
      if (!m_validate(*m_initialEnd)) {
        result = kForget;
        return;
      }
      const optional<Selected> hit = m_hitTest(p, m_initialEnd);
      // The hit test gives back the excluded end when no other end is near, so a second click on
      // the remembered end drops it, as a click on empty space does.
      if (!hit || *hit == *m_initialEnd) {
        result = kForget;
        return;
      }
      pickedEnd = hit;
      result = kClickJoin;
      return;
    }
    const optional<Selected> hit = m_hitTest(p, {});
    if (!hit) {
      result = kNothing;
      return;
    }
    // No result is set on this path; the caller takes that as the sign to track the mouse until
    // the release.
    pickedEnd = hit;
    m_pressPoint = p;
  }

  void UpdateAtMouseMoveOrUp(PointF p) {
    // Judged anew at each position: 6 view pixels away is a drag, but coming back to within 4
    // makes it a click again and clears the target.
    if (m_pressPoint && Distance(p, *m_pressPoint) <= m_clickTolerance) {
      m_stillClick = true;
      targetEnd.reset();
      return;
    }
    m_stillClick = false;
    const optional<Selected> hit = m_hitTest(p, pickedEnd);
    if (hit && pickedEnd && *hit == *pickedEnd) return;
    targetEnd = hit;
  }

  void Release(PointF p) {
    // The release position is evaluated like a move, so a target reached only at the last moment
    // still counts.
    if (!m_initialEnd) UpdateAtMouseMoveOrUp(p);
    if (!pickedEnd)
      result = kNothing;
    else if (targetEnd)
      result = kDragJoin;
    else
      result = m_stillClick ? kRemember : kNothing;
  }

  bool HasInitialEnd() const { return m_initialEnd.has_value(); }
  const optional<Selected>& InitialEnd() const { return m_initialEnd; }

  // Empty after MouseDown while the press is undecided; Release fills it on each of its branches,
  // so it can be read without a check afterwards.
  optional<int> result;
  optional<Selected> pickedEnd;
  optional<Selected> targetEnd;

 private:
  HitTest m_hitTest;
  std::function<bool(const Selected&)> m_validate;
  Tools::IToolDelegate& m_delegate;
  optional<Selected> m_initialEnd;
  optional<PointF> m_pressPoint;
  float m_clickTolerance = 0;
  bool m_stillClick = true;
};

// A changed copy shown during a drag. standsFor is the path in the document whose end markers the
// copy's markers replace.
struct Preview {
  std::unique_ptr<CNode> node;
  CPathBase* standsFor = nullptr;
};

class JoinTool final : public Tools::ITool,
                       public Tools::IActionTool,
                       public Tools::IDrawTool,
                       public Tools::IMouseTool {
 public:
  explicit JoinTool(std::shared_ptr<DrawGraphicsParameters> parameters) : m_drawParameters(std::move(parameters)) {
    m_observers.AddObserver(
        [this](IDocument* document, const DocumentChangeFlags& flags, void*) {
          if (!flags.Contains(EDocumentChangeFlag::Objects) && !flags.Contains(EDocumentChangeFlag::Selection)) return;
          // The notification centre also reports other documents, whose changes leave the
          // remembered end valid.
          if (document == nullptr || document != Document()) return;
          m_rememberedEnd.reset();
          // Out of use the tool shows nothing the change could make stale.
          if (m_active && delegate != nullptr) delegate->InvalidateView({});
        },
        g_ntfyDocumentDidChange);
  }

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50, 60, 40, -10, 1000000};
    return {layers, 5};
  }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    // Layers -10 and 1000000 are handled before the checks on context and delegate, so the shared
    // mode is cleared at the end even if nothing could be drawn. Layer -10 has to run before 40
    // and 50, which use what it prepares.
    switch (params.layer) {
      case -10:
        Prepare();
        return;
      case 1000000:
        if (m_drawParameters) m_drawParameters->mode.reset();
        m_previewRoot.reset();
        m_dragPreview.reset();
        m_joinPreview.reset();
        return;
      default:
        break;
    }
    auto* graphics = dynamic_cast<IGraphicsContext*>(&context);
    if (graphics == nullptr || delegate == nullptr) return;
    if (params.layer == 40) {
      if (m_previewRoot) DrawFromRoot(*graphics, *m_previewRoot, nullptr, EDrawStyle::Ghost, params.dirtyRect, nullptr);
    } else if (params.layer == 50) {
      DrawFeedback(context, *graphics, params);
    }
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    if (delegate == nullptr) return true;
    const auto setCursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    // Shared because both tracking callbacks below hold it. It works on a copy of the remembered
    // end, so changes to m_rememberedEnd do not affect a press under way.
    auto logic = std::make_shared<MouseLogic>(m_rememberedEnd, HitTestFunction(), ValidateFunction(), *delegate);
    logic->MouseDown(p);
    if (logic->result) {
      if (*logic->result == kForget) {
        Forget();
      } else if (*logic->result == kClickJoin) {
        Join(*logic->InitialEnd(), *logic->pickedEnd, IEditing::JoinMode::Connect);
      }
      return true;
    }
    // m_tracking is set only while ButtonDown runs further down, so this catches a second press
    // arriving inside that call.
    if (m_tracking) return true;
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this, logic, setCursor](const ModifierFlags&, PointF q) {
      if (!logic->HasInitialEnd()) logic->UpdateAtMouseMoveOrUp(q);
      m_draggedEnd = logic->pickedEnd;
      m_dragTarget = logic->targetEnd;
      if (m_dragTarget) {
        setCursor("close");
      } else {
        // Not updated over a target, so the last free position is kept and the dragged path can
        // still be drawn there if the trial join fails.
        m_dragPoint = q;
        setCursor("default_one");
      }
      delegate->InvalidateView({});
    };
    info.onUp = [this, logic](const ModifierFlags&, PointF q) {
      logic->Release(q);
      // Cleared before the switch so that a redraw caused by the join no longer shows the drag;
      // logic keeps its own copies of both ends.
      m_draggedEnd.reset();
      m_dragTarget.reset();
      m_dragPoint.reset();
      switch (*logic->result) {
        case kRemember:
          m_rememberedEnd = logic->pickedEnd;
          delegate->InvalidateView({});
          break;
        case kForget:
          Forget();
          break;
        case kDragJoin:
          Join(*logic->pickedEnd, *logic->targetEnd, IEditing::JoinMode::Merge);
          break;
        case kNothing:
          delegate->InvalidateView({});
          break;
        default:
          break;
      }
    };
    m_tracking = Tools::MakeMouseTracking(info);
    m_tracking->ButtonDown(true);
    m_tracking.reset();
    delegate->InvalidateView({});
    return true;
  }

  void OnCaptureChanged() override {
    // Reaches the tracking only when called from within ButtonDown, as m_tracking is empty before
    // and after it.
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  void OnSetActive() override { m_active = true; }
  void OnKillActive() override { m_active = false; }

  bool OnSetCursor(const ModifierFlags&, PointF p) override {
    if (delegate == nullptr) return true;
    std::string cursor = "default_one";
    if (m_rememberedEnd && Document() != nullptr) {
      // A trial press on a temporary MouseLogic: it answers whether a click here would join,
      // without changing the tool's state.
      MouseLogic logic(m_rememberedEnd, HitTestFunction(), ValidateFunction(), *delegate);
      logic.MouseDown(p);
      if (logic.result && *logic.result == kClickJoin) cursor = "close";
    }
    delegate->SetCursorPermanent(cursor);
    return true;
  }

 private:
  IDocument* Document() const {
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    return pd != nullptr ? pd->GetDocument() : nullptr;
  }
  float ViewPixels(float n) const { return Tools::ToolViewPixels(*delegate, n); }

  // The eligible end within 9 view pixels, from the last object to the first and the end
  // before the start; the excluded end only when no other is near.
  optional<Selected> GetHandleForPoint(PointF p, optional<Selected> excluded) const {
    const float tolerance = ViewPixels(9);
    // The list is built anew for each test, so the pointers in it come from the document as it is
    // now.
    const std::vector<EligibleObject> objects = GetEligibleObjects(Document());
    optional<Selected> excludedHit;
    // The first match wins, not the nearest: an end of a later path 8 view pixels away beats one
    // of an earlier path at 5. This mirrors the drawing order of the markers, so where they
    // overlap the upper one is taken.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      for (const bool start : {false, true}) {
        if (Distance(start ? it->start : it->end, p) > tolerance) continue;
        const Selected hit{it->path, start};
        if (excluded && hit == *excluded) {
          // Set aside instead of returned, so that another end lying on the same spot can still be
          // reached.
          excludedHit = hit;
          continue;
        }
        return hit;
      }
    }
    return excludedHit;
  }

  MouseLogic::HitTest HitTestFunction() const {
    return [this](PointF p, optional<Selected> excluded) { return GetHandleForPoint(p, excluded); };
  }
  std::function<bool(const Selected&)> ValidateFunction() const {
    return [document = Document()](const Selected& end) {
      return document != nullptr && ValidateHandle(*document, end).has_value();
    };
  }

  void Forget() {
    m_rememberedEnd.reset();
    delegate->InvalidateView({});
  }

  void Join(const Selected& first, const Selected& second, IEditing::JoinMode mode) {
    IDocument* document = Document();
    // Either path may have gone since its end was picked, and the pointers must not reach the
    // editing interface then.
    if (document == nullptr || !ValidateHandle(*document, first) || !ValidateHandle(*document, second)) {
      Forget();
      return;
    }
    // The order matters: first is the remembered or dragged end, and in a merge it is the one that
    // gives way to second. A refused join leaves the remembered end in place.
    if (document->Editing()->JoinPathAtEnds(first.path, PositionOf(first), second.path, PositionOf(second), mode))
      Forget();
  }

  // The joined path, run in a scratch document; its first path node, placed.
  static std::unique_ptr<CNode> ScratchJoin(std::shared_ptr<CNode> first, const Selected& firstEnd,
                                            std::shared_ptr<CNode> second, const Selected& secondEnd) {
    std::unique_ptr<IDocument> scratch = MakeDocument();
    auto root = std::make_unique<CRoot>();
    root->ChildAdd(first);
    // When a path is closed onto itself both pointers are the same node, which must be added only
    // once; a and b below are then equal too.
    if (second != first) root->ChildAdd(second);
    scratch->RootNode()->Set(std::move(root));
    auto* a = dynamic_cast<CPathBase*>(first.get());
    auto* b = dynamic_cast<CPathBase*>(second.get());
    if (a == nullptr || b == nullptr ||
        !scratch->Editing()->JoinPathAtEnds(a, PositionOf(firstEnd), b, PositionOf(secondEnd),
                                            IEditing::JoinMode::Merge))
      return nullptr;
    // The joined node belongs to the scratch document, which ends with this function, so a placed
    // copy is handed out.
    for (CNode& node : NodeRange(*scratch->RootNode()->GetAsNode()))
      if (node.IsPathNode()) return PlacedClone(node);
    return nullptr;
  }

  void Prepare() {
    // Set before the early return below, so it applies without a document too; layer 1000000 takes
    // it back.
    if (m_drawParameters) m_drawParameters->mode = 2;
    m_previewRoot = std::make_unique<CRoot>();
    m_dragPreview.reset();
    m_joinPreview.reset();
    IDocument* document = delegate != nullptr ? Document() : nullptr;
    CNode* root = document != nullptr ? document->RootNode()->GetAsNode() : nullptr;
    if (root == nullptr) return;
    CPathBase* a = m_draggedEnd ? m_draggedEnd->path : nullptr;
    CPathBase* b = m_dragTarget ? m_dragTarget->path : nullptr;
    std::shared_ptr<CNode> asideA, asideB;
    for (CNode& node : NodeRange(*root)) {
      if (!node.IsPathNode()) continue;
      const bool isA = &node == static_cast<CNode*>(a), isB = &node == static_cast<CNode*>(b);
      std::unique_ptr<CNode> clone = PlacedClone(node);
      if (!clone) continue;
      if (isA) {
        // A second clone is needed because the first one becomes the drag preview, whose end is
        // moved while drawing; the trial join starts from the unmoved path.
        asideA = PlacedClone(node);
        // When an end is dragged onto the other end of its own path, only the joined result is
        // previewed.
        if (a != b) m_dragPreview = Preview{std::move(clone), a};
      } else if (isB) {
        asideB = std::move(clone);
      } else {
        // The paths taking part in the drag stay out of this root, so their old shape is not drawn
        // as a ghost beneath the preview.
        m_previewRoot->ChildAdd(std::shared_ptr<CNode>(std::move(clone)));
      }
    }
    if (!asideA || !b) return;
    // The same pointer is passed twice for a path closed onto itself, which ScratchJoin
    // recognises. If the join fails, the drag preview prepared above remains.
    std::unique_ptr<CNode> joined = a == b ? ScratchJoin(asideA, *m_draggedEnd, asideA, *m_dragTarget)
                                           : (asideB ? ScratchJoin(asideA, *m_draggedEnd, asideB, *m_dragTarget) : nullptr);
    if (!joined) return;
    m_joinPreview = Preview{std::move(joined), a};
    // The joined path already contains the dragged one, so drawing both would show it twice.
    m_dragPreview.reset();
  }

  void DrawFeedback(Tools::IDrawContext& context, IGraphicsContext& graphics, const Tools::DrawParams& params) {
    if (m_dragPreview) {
      // The end is put onto the drag point, not shifted by a step, and the clone is new for each
      // redraw, so repeated drawing adds up no error.
      if (m_dragPoint && m_draggedEnd) ModifyPathForMove(*m_dragPreview->node, m_draggedEnd->start, *m_dragPoint);
      DrawFromRoot(graphics, *m_dragPreview->node, nullptr, EDrawStyle::Outline, params.dirtyRect, nullptr);
    }
    if (m_joinPreview)
      DrawFromRoot(graphics, *m_joinPreview->node, nullptr, EDrawStyle::Outline, params.dirtyRect, nullptr);

    std::vector<EligibleObject> objects = GetEligibleObjects(Document());
    // Swaps the original's markers for the preview's, so that they follow the drag. If the preview
    // has no usable ends, the original's markers stay.
    const auto standIn = [&objects](const std::optional<Preview>& preview, EEligibleObject kind) {
      if (!preview) return;
      auto* path = dynamic_cast<CPathBase*>(preview->node.get());
      const optional<EligibleObject> object = path != nullptr ? EligibleObjectPointExtract(path, kind) : optional<EligibleObject>();
      if (!object) return;
      objects.push_back(*object);
      for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (it->path == preview->standsFor) {
          objects.erase(it);
          // The erase invalidates the iterator, so the loop must stop here.
          break;
        }
      }
    };
    standIn(m_dragPreview, kEndsApart);
    // A path closed by the join has its ends on one spot, which kEndsApart would refuse.
    standIn(m_joinPreview, kEndsMayMeet);

    // Wider than the 9-pixel ring with its 1-pixel outline, so a marker whose centre lies just
    // outside the dirty rectangle is still drawn where it reaches in.
    const float margin = ViewPixels(12);
    for (const EligibleObject& object : objects) {
      // The end is drawn after the start and so lies above it, matching the hit test, which tries
      // the end first.
      for (const bool start : {true, false}) {
        const PointF point = start ? object.start : object.end;
        if (params.dirtyRect) {
          const Tools::RectF& r = *params.dirtyRect;
          if (point.x < r.x - margin || point.x > r.x + r.width + margin || point.y < r.y - margin ||
              point.y > r.y + r.height + margin)
            continue;
        }
        const bool remembered = m_rememberedEnd && *m_rememberedEnd == Selected{object.path, start};
        DrawMarker(context, point, remembered);
      }
    }
  }

  void DrawMarker(Tools::IDrawContext& context, PointF point, bool remembered) const {
    // Sizes in view pixels keep the markers equally large at each zoom; the ring uses the same 9
    // pixels as the hit tolerance.
    const float large = ViewPixels(9), small = ViewPixels(3);
    Tools::Shape ring;
    ring.ellipse = Tools::DCEllipse{point, {large, large}, {}};
    Tools::RenderProperties fill;
    fill.fill = remembered ? Tools::Color{1, 1, 0.647f, 0} : Tools::Color{1, 1, 1, 1};
    context.RenderShape(ring, fill);
    context.RenderShape(ring, Tools::RenderProperties::Stroke({1, 0, 0, 0}, ViewPixels(1)));
    Tools::Shape dot;
    dot.ellipse = Tools::DCEllipse{point, {small, small}, {}};
    Tools::RenderProperties black;
    black.fill = Tools::Color{1, 0, 0, 0};
    context.RenderShape(dot, black);
  }

  // Outlives a press, unlike the three drag fields after it, which are set by onDrag and cleared
  // at the release.
  optional<Selected> m_rememberedEnd;
  optional<Selected> m_draggedEnd;
  optional<Selected> m_dragTarget;
  optional<PointF> m_dragPoint;
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
  std::shared_ptr<DrawGraphicsParameters> m_drawParameters;
  bool m_active = false;  // in the tool stack: the only time it draws
  std::unique_ptr<CRoot> m_previewRoot;
  std::optional<Preview> m_dragPreview;
  std::optional<Preview> m_joinPreview;
  // Last, so that the observer goes before everything it reads.
  CNotifierBucket m_observers;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeJoinTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<JoinTool>(std::move(parameters));
}

}  // namespace KyvSoftware::RorodIdev
