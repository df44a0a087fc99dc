#pragma once
// A document with a few paths and a group, a scripted canvas delegate and one selection
// tool over the shared select tracker, with the undo steps, tracker reports and drawn
// shapes recorded. View and document points coincide (zoom 1) unless a test zooms.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "tools/ToolTestFixture.h"
#include "tools/selection/SelectTracker.h"

namespace SelectionToolTest {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::Tools::KeysState;
using KyvSoftware::Tools::ModifierFlags;

inline std::shared_ptr<CKyvCurvePath> Path(std::vector<PointF> points) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

inline std::shared_ptr<CKyvCurvePath> Rectangle(float x, float y, float w, float h) {
  return Path({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

// Every shape a tool renders, with its properties.
struct RecordingContext : KyvSoftware::Tools::IDrawContext {
  void RenderShape(const KyvSoftware::Tools::Shape& shape,
                   const KyvSoftware::Tools::RenderProperties& properties) override {
    shapes.push_back({shape, properties});
  }
  std::vector<std::pair<KyvSoftware::Tools::Shape, KyvSoftware::Tools::RenderProperties>> shapes;
};

// Runs a function each time the tracking loop waits for the next event, to look at the
// tool in the middle of a drag.
struct SceneDelegate : ToolTest::FakeToolDelegate {
  using FakeToolDelegate::FakeToolDelegate;
  optional<KyvSoftware::Tools::MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) override {
    if (duringLoop) duringLoop();
    return FakeToolDelegate::NextMouseTrackingEvent(left, withKeyUps);
  }
  std::function<void()> duringLoop;
};

struct Report {
  std::set<ESelectionTransformType> changed;
  SelectionTransformValue value;
  IDocument* document;
  ESelectionNotifyContext context;
};

// The drawing: a (0,0 200x100) on its own, a group of b (300,0 50x50) and c (400,0 50x50),
// and d (0,300 100x100) drawn over e (20,320 40x40).
struct Scene {
  template <class Make>
  explicit Scene(Make make) : document(MakeDocument()), delegate(document.get()), tracker(MakeSelectTracker()) {
    a = Add(Rectangle(0, 0, 200, 100));
    group = std::make_shared<CGroup>();
    Root().ChildAdd(group);
    b = Add(Rectangle(300, 0, 50, 50), group.get());
    c = Add(Rectangle(400, 0, 50, 50), group.get());
    e = Add(Rectangle(20, 320, 40, 40));
    d = Add(Rectangle(0, 300, 100, 100));
    document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](IDocument*, const Localization::LocalizableString& name) {
          undoKeys.push_back(name.key);
          undoNames.push_back(name.defaultText);
        });
    tokens.AddObserver(
        [this](const std::set<ESelectionTransformType>& changed, const SelectionTransformValue& value, IDocument* doc,
               ESelectionNotifyContext context) { reports.push_back({changed, value, doc, context}); },
        g_selectionTransformNotification);
    tool = make(tracker);
    tool->SetDelegate(delegate);
  }

  std::shared_ptr<CKyvCurvePath> Add(std::shared_ptr<CKyvCurvePath> path, CGroupBase* parent = nullptr) {
    (parent != nullptr ? *parent : Root()).ChildAdd(path);
    return path;
  }
  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }

  // Selects exactly the given nodes (with their subtrees) and lets the tracker follow.
  void Select(std::vector<CNode*> nodes) {
    for (CNode& node : NodeRange(Root())) node.RemoveFlags(kNodeSelected);
    for (CNode* node : nodes)
      for (CNode& inner : NodeRange(*node)) inner.AddFlags(kNodeSelected);
    tracker->UpdateSelection({});
  }
  static bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }
  // The selected flags of a, the group, d and e, in that order.
  std::vector<bool> Selection() const {
    return {IsSelected(*a), IsSelected(*group), IsSelected(*d), IsSelected(*e)};
  }

  KyvSoftware::Tools::IMouseTool& Mouse() { return *tool->GetMouseTool(); }
  KyvSoftware::Tools::IKeyboardTool& Keys() { return *tool->GetKeyboardTool(); }

  // A press at p with flags, the script already queued, delivered as the canvas does;
  // what no tracking loop took is dropped, as the canvas would deliver it elsewhere.
  bool Press(PointF p, ModifierFlags flags = {}) {
    delegate.Press(p, flags);
    delegate.currentFlags = flags;
    const bool answer = Mouse().OnLButtonDown(flags, p);
    delegate.script.clear();
    return answer;
  }
  bool Click(PointF p, ModifierFlags flags = {}) {
    delegate.Release(p, flags);
    return Press(p, flags);
  }
  // Press at from, steps drags evenly to to, release at to.
  bool DragFromTo(PointF from, PointF to, int steps = 1, ModifierFlags flags = {}) {
    for (int i = 1; i <= steps; ++i)
      delegate.Drag({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, flags);
    delegate.Release(to, flags);
    return Press(from, flags);
  }
  std::string Cursor(PointF p, ModifierFlags flags = {}) {
    delegate.permanentCursor.reset();
    Mouse().OnSetCursor(flags, p);
    return delegate.permanentCursor.value_or("");
  }
  // Paints one layer (layer 50 also recomputes the handles' visibility).
  RecordingContext Draw(KyvSoftware::Tools::EDrawLayer layer) {
    RecordingContext context;
    KyvSoftware::Tools::DrawParams params;
    params.layer = layer;
    tool->GetDrawTool()->OnDraw(context, params);
    return context;
  }
  RectF Bounds(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }
  std::size_t PartOfType(ESelectTrackerType type) const {
    for (std::size_t i = 0; i < tracker->parts.size(); ++i)
      if (tracker->parts[i]->GetTrackerType() == type) return i;
    return tracker->parts.size();
  }

  std::unique_ptr<IDocument> document;
  SceneDelegate delegate;
  std::shared_ptr<SelectTracker> tracker;
  std::unique_ptr<KyvSoftware::Tools::ITool> tool;
  std::shared_ptr<CKyvCurvePath> a, b, c, d, e;
  std::shared_ptr<CGroup> group;
  std::vector<std::string> undoKeys;
  std::vector<std::string> undoNames;
  std::vector<Report> reports;
  KyvSoftware::CNotifierBucket tokens;
};

inline ModifierFlags Flag(const std::string& name) {
  ModifierFlags flags;
  flags[name] = true;
  return flags;
}

inline KeysState Arrows(bool left, bool up, bool right, bool down) {
  KeysState keys;
  keys.left = left;
  keys.up = up;
  keys.right = right;
  keys.down = down;
  return keys;
}

}  // namespace SelectionToolTest
