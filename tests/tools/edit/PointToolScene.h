/*
 * Builds paths from short literals and drives a chosen point tool through presses, cursor queries
 * and single-layer draws. A gesture is queued as a script on the delegate first and then played by
 * one button-down call, so the events must be in place before the press. The scene registers its
 * tools on construction but selects none: Use has to come before any press, cursor query or draw.
 * Undo names arrive through a callback from the document, while painting during a drag is observed
 * by drawing into a Recorder from the delegate's hook.
 */
#pragma once
// A document, a scripted canvas delegate and one tool manager holding the five point
// tools under their names, sharing one set of draw parameters; undo steps are recorded,
// and a hook can run at every invalidation (as the canvas repaints between drag steps).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/IUndoRedo.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "tools/CanvasDrawContext.h"
#include "tools/ToolTestFixture.h"
#include "tools/edit/EditPointHelper.h"
#include "tools/edit/EditTools.h"

namespace PointToolTest {

namespace Tools = KyvSoftware::Tools;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;

// Names that aren't set are simply absent from the map. To hold several modifiers, copy the result
// and set further entries on it.
inline ModifierFlags Flag(const std::string& name) {
  ModifierFlags flags;
  flags[name] = true;
  return flags;
}

struct HookedDelegate : ToolTest::FakeToolDelegate {
  using FakeToolDelegate::FakeToolDelegate;
  // The base records the invalidation before the hook runs. There is no guard against re-entry, so
  // a hook that itself invalidates the view would call itself again.
  void InvalidateView(optional<RectF> rect) override {
    FakeToolDelegate::InvalidateView(rect);
    if (hook) hook();
  }
  std::function<void()> hook;
};

// Records the shapes a tool paints and counts the renderer's fills and strokes.
class Recorder : public Tools::IDrawContext, public IGraphicsContext {
 public:
  // Shapes are stored apart from the fill and stroke counts, so a test can tell point markers from
  // painting of the path itself.
  void RenderShape(const Tools::Shape& shape, const Tools::RenderProperties& properties) override {
    shapes.emplace_back(shape, properties);
  }
  // Only counts and forwards nothing, so no bitmap or real renderer is needed behind it.
  void FillPath(Brush*, GraphicsPath*) override { ++fills; }
  void DrawPath(Pen*, GraphicsPath*) override { ++strokes; }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}

  std::vector<std::pair<Tools::Shape, Tools::RenderProperties>> shapes;
  int fills = 0;
  int strokes = 0;
};

// One KyvBezier triple: incoming handle, anchor, outgoing handle, the anchor's state.
struct Triple {
  PointF in, anchor, out;
  StatesBezierPoint state = StatesBezierPoint::Corner;
};

inline std::shared_ptr<CKyvBezierPath> BezierPath(const std::vector<std::vector<Triple>>& subPaths) {
  auto path = std::make_shared<CKyvBezierPath>();
  for (const auto& triples : subPaths) {
    std::vector<PointF> points;
    std::vector<StatesBezierPoint> states;
    for (const Triple& t : triples) {
      // Points and states are filled in step, three entries per triple, which puts anchor i at
      // index 3 * i + 1 in both lists. The handles' own entries are marked Handle.
      points.insert(points.end(), {t.in, t.anchor, t.out});
      states.insert(states.end(), {StatesBezierPoint::Handle, t.state, StatesBezierPoint::Handle});
    }
    // The length is the number of points, not of triples: two triples pass 6.
    path->AddCurveWithPointTriples(points.data(), states.data(), points.size());
  }
  return path;
}

// A triple with both handles on its anchor.
inline Triple Corner(PointF p) { return {p, p, p, StatesBezierPoint::Corner}; }

// Corner flags: 1 corner, 0 curve point.
template <class Path>
std::shared_ptr<Path> PointPath(std::shared_ptr<Path> path, const std::vector<std::vector<std::pair<PointF, int>>>& subPaths) {
  // Each inner list becomes a separate sub-path through its own AddCurve call, with points and
  // corner flags in parallel arrays of equal length.
  for (const auto& entries : subPaths) {
    std::vector<PointF> points;
    std::vector<int> corners;
    for (const auto& [p, corner] : entries) {
      points.push_back(p);
      corners.push_back(corner);
    }
    path->AddCurve(points.data(), corners.data(), points.size());
  }
  return path;
}

inline std::shared_ptr<CKyvCurvePath> CurvePath(const std::vector<std::vector<std::pair<PointF, int>>>& subPaths) {
  // Making the shared_ptr here settles Path, so the caller gets the concrete path type back.
  return PointPath(std::shared_ptr<CKyvCurvePath>(MakeKyvCurvePath()), subPaths);
}

inline std::shared_ptr<CCardinalPath> CardinalPath(const std::vector<std::vector<std::pair<PointF, int>>>& subPaths) {
  return PointPath(std::shared_ptr<CCardinalPath>(MakeCardinalPath()), subPaths);
}

struct Scene {
  // The delegate takes the document's raw pointer, which works because document is declared, and
  // therefore built, before it.
  Scene() : document(MakeDocument()), delegate(document.get()), parameters(std::make_shared<DrawGraphicsParameters>()) {
    document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](IDocument*, const Localization::LocalizableString& name) { undo.push_back(name); });
    // The manager must exist before the Add calls below, as each of them registers its tool with
    // it.
    manager = Tools::MakeTools();
    delegate.tools = manager.get();
    Add("editPoint", MakeEditPointTool(parameters));
    Add("insertPoint", MakeInsertPointTool(parameters));
    Add("deletePoint", MakeDeletePointTool(parameters));
    Add("convertPointToCorner", MakeConvertPointToCornerTool(parameters));
    Add("convertPointToCurve", MakeConvertPointToCurveTool(parameters));
  }

  void Add(const std::string& name, std::unique_ptr<Tools::ITool> tool) {
    std::shared_ptr<Tools::ITool> shared = std::move(tool);
    // The tool gets its delegate before the manager can select it. Manager and map then share
    // ownership of it.
    shared->SetDelegate(delegate);
    manager->RegisterActionTool(name, shared);
    tools[name] = shared;
  }
  void Use(const std::string& name) {
    manager->SelectActionTool(name);
    current = name;
  }
  // Throws std::out_of_range if Use hasn't been called yet, since current is then empty and names
  // no tool.
  Tools::ITool& Tool() { return *tools.at(current); }
  Tools::IMouseTool& Mouse() { return *Tool().GetMouseTool(); }

  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }
  template <class Path>
  std::shared_ptr<Path> Add(std::shared_ptr<Path> path, bool selected = false) {
    // Flagged before it joins the tree, so the path is already selected when the document receives
    // it.
    if (selected) path->AddFlags(kNodeSelected);
    Root().ChildAdd(path);
    return path;
  }
  std::size_t PathCount() {
    std::size_t count = 0;
    for (CNode& node : NodeRange(Root())) count += node.IsPathNode() ? 1 : 0;
    return count;
  }

  // A press at p, the script already queued, delivered as the canvas does.
  void Press(PointF p, ModifierFlags flags = {}) {
    // The button-down handler runs its tracking loop over the queued script before it returns.
    // Whatever it leaves unread is cleared afterwards, so it can't leak into the next press.
    delegate.Press(p, flags);
    delegate.currentFlags = flags;
    Mouse().OnLButtonDown(flags, p);
    delegate.script.clear();
  }
  void Click(PointF p, ModifierFlags flags = {}) {
    // Queues a release at the press point with the same flags and no drag step between them.
    delegate.Release(p, flags);
    Press(p, flags);
  }
  // Press at from, one drag step to to, release at to with the release flags.
  void Drag(PointF from, PointF to, ModifierFlags flags = {}, ModifierFlags releaseFlags = {}) {
    // The release flags are separate and default to none, so a modifier held during the drag
    // counts as let go at the end unless it is passed twice.
    delegate.Drag(to, flags);
    delegate.Release(to, releaseFlags);
    Press(from, flags);
  }
  std::string Cursor(PointF p, ModifierFlags flags = {}) {
    // Reset first, so an empty answer means that the tool set no cursor this time and not that an
    // older one is being reported.
    delegate.permanentCursor.reset();
    Mouse().OnSetCursor(flags, p);
    return delegate.permanentCursor.value_or("");
  }
  // Paints one layer only. A test that needs a full pass has to call this for each layer in
  // ascending order itself.
  void Draw(Tools::IDrawContext& context, Tools::EDrawLayer layer) {
    Tools::DrawParams params;
    params.layer = layer;
    Tool().GetDrawTool()->OnDraw(context, params);
  }
  std::vector<std::string> UndoKeys() const {
    std::vector<std::string> keys;
    // Joins the key and the default text, as in "undo.edit_point / Edit Point", so one comparison
    // checks both.
    for (const auto& name : undo) keys.push_back(name.key + " / " + name.defaultText);
    return keys;
  }

  std::unique_ptr<IDocument> document;
  HookedDelegate delegate;
  std::shared_ptr<DrawGraphicsParameters> parameters;
  std::unique_ptr<Tools::ITools> manager;
  std::map<std::string, std::shared_ptr<Tools::ITool>> tools;
  std::string current;
  std::vector<Localization::LocalizableString> undo;
};

}  // namespace PointToolTest
