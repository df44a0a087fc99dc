#pragma once
// An empty document with its own new-object fill and line and a repeat mode, a scripted
// canvas delegate that can report Escape, and one creation tool, with the undo steps and
// drawn shapes recorded. View and document points coincide (zoom 1) unless a test zooms.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DrawObjectCreateSettings.h"
#include "document/IMultiply.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/Multiply.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "tools/ToolTestFixture.h"

namespace CreateToolTest {

namespace Tools = KyvSoftware::Tools;

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::Tools::KeysState;
using KyvSoftware::Tools::ModifierFlags;
using ToolTest::PointF;

constexpr std::uint32_t kNewFill = 0xFF112233;
constexpr std::uint32_t kNewLine = 0xFF445566;

inline ModifierFlags Flag(const std::string& name) {
  ModifierFlags flags;
  flags[name] = true;
  return flags;
}

inline KeysState Return() {
  KeysState keys;
  keys.enter = true;
  return keys;
}

struct RecordingContext : KyvSoftware::Tools::IDrawContext {
  void RenderShape(const KyvSoftware::Tools::Shape& shape,
                   const KyvSoftware::Tools::RenderProperties& properties) override {
    shapes.push_back({shape, properties});
  }
  std::vector<std::pair<KyvSoftware::Tools::Shape, KyvSoftware::Tools::RenderProperties>> shapes;
};

// GetKeyDown reports Escape while escape is set; a hook runs at every wait of the loop.
struct SceneDelegate : ToolTest::FakeToolDelegate {
  using FakeToolDelegate::FakeToolDelegate;
  bool GetKeyDown(KyvSoftware::Tools::KeyFlag key) override {
    return escape && key == KyvSoftware::Tools::KeyFlag::Escape;
  }
  optional<KyvSoftware::Tools::MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) override {
    if (duringLoop) duringLoop();
    return FakeToolDelegate::NextMouseTrackingEvent(left, withKeyUps);
  }
  bool escape = false;
  std::function<void()> duringLoop;
};

struct Scene {
  template <class Make>
  explicit Scene(Make make, bool withDocument = true)
      : document(withDocument ? MakeDocument() : nullptr), delegate(document.get()), tool(make()) {
    if (document) {
      auto fill = std::make_shared<FillProperties>();
      fill->m_colour = kNewFill;
      auto line = std::make_shared<LineProperties>();
      line->m_colour = kNewLine;
      SetDrawObjectCreateSettingsForDocument(document.get(), {fill, line, 0});
      repeat = std::make_shared<Multiply>();
      document->Multiply()->SetMultiplyMode(repeat);
      document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
          [this](IDocument*, const Localization::LocalizableString& name) { undo.push_back(name); });
    }
    tool->SetDelegate(delegate);
  }

  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }
  template <class Path>
  std::vector<Path*> Paths() {
    std::vector<Path*> out;
    for (CNode& node : NodeRange(Root()))
      if (auto* path = dynamic_cast<Path*>(&node)) out.push_back(path);
    return out;
  }
  std::size_t PathCount() { return Paths<CPathBase>().size(); }
  // The fill, line and repeat of new objects, and the path the only selected node.
  void ExpectNewObject(CPathBase& path) {
    EXPECT_EQ(path.GetFill().m_colour, kNewFill);
    EXPECT_EQ(path.GetLine().m_colour, kNewLine);
    EXPECT_EQ(path.GetMultiply(), repeat);
    for (CNode& node : NodeRange(Root()))
      EXPECT_EQ((node.GetFlags() & kNodeSelected) != 0, &node == &path || node.GetParent() == &path);
  }

  KyvSoftware::Tools::IMouseTool& Mouse() { return *tool->GetMouseTool(); }
  KyvSoftware::Tools::IKeyboardTool& Keys() { return *tool->GetKeyboardTool(); }

  // A press at p, the script already queued, delivered as the canvas does; what no
  // tracking loop took is dropped.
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
  // Press at from, steps even drags to to, release at to.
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
  RecordingContext Draw(KyvSoftware::Tools::EDrawLayer layer) {
    RecordingContext context;
    KyvSoftware::Tools::DrawParams params;
    params.layer = layer;
    tool->GetDrawTool()->OnDraw(context, params);
    return context;
  }
  std::vector<std::string> MenuKeys() {
    std::vector<std::string> keys;
    for (const auto& item : tool->GetContextMenuTool()->GetContextMenuItems()) keys.push_back(item.key);
    return keys;
  }
  void Menu(const std::string& key) {
    for (const auto& item : tool->GetContextMenuTool()->GetContextMenuItems())
      if (item.key == key) item.action();
  }

  std::unique_ptr<IDocument> document;
  SceneDelegate delegate;
  std::unique_ptr<KyvSoftware::Tools::ITool> tool;
  std::shared_ptr<const Multiply> repeat;
  std::vector<Localization::LocalizableString> undo;
};

}  // namespace CreateToolTest
