#pragma once
// A document with a few paths and a group, a scripted canvas delegate and one selection
// tool over the shared select tracker, with the undo steps, tracker reports and drawn
// shapes recorded (ToolTest::ToolScene). View and document points coincide (zoom 1)
// unless a test zooms.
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
using ToolTest::ExpectRect;
using ToolTest::Flag;
using ToolTest::RecordingContext;

inline std::shared_ptr<CKyvCurvePath> Path(std::vector<PointF> points) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

inline std::shared_ptr<CKyvCurvePath> Rectangle(float x, float y, float w, float h) {
  return Path({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

struct Report {
  std::set<ESelectionTransformType> changed;
  SelectionTransformValue value;
  IDocument* document;
  ESelectionNotifyContext context;
};

// The drawing: a (0,0 200x100) on its own, a group of b (300,0 50x50) and c (400,0 50x50),
// and d (0,300 100x100) drawn over e (20,320 40x40).
struct Scene : ToolTest::ToolScene {
  template <class Make>
  explicit Scene(Make make) : ToolScene(MakeDocument()), tracker(MakeSelectTracker()) {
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

  RectF Bounds(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }
  std::size_t PartOfType(ESelectTrackerType type) const {
    for (std::size_t i = 0; i < tracker->parts.size(); ++i)
      if (tracker->parts[i]->GetTrackerType() == type) return i;
    return tracker->parts.size();
  }

  std::shared_ptr<SelectTracker> tracker;
  std::shared_ptr<CKyvCurvePath> a, b, c, d, e;
  std::shared_ptr<CGroup> group;
  std::vector<std::string> undoKeys;
  std::vector<std::string> undoNames;
  std::vector<Report> reports;
  KyvSoftware::CNotifierBucket tokens;
};

inline KeysState Arrows(bool left, bool up, bool right, bool down) {
  KeysState keys;
  keys.left = left;
  keys.up = up;
  keys.right = right;
  keys.down = down;
  return keys;
}

}  // namespace SelectionToolTest
