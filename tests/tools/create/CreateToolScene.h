#pragma once
// An empty document with its own new-object fill and line and a repeat mode, a scripted
// canvas delegate that can report Escape, and one creation tool, with the undo steps and
// drawn shapes recorded (ToolTest::ToolScene). View and document points coincide (zoom 1)
// unless a test zooms.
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
using ToolTest::Flag;
using ToolTest::RecordingContext;

constexpr std::uint32_t kNewFill = 0xFF112233;
constexpr std::uint32_t kNewLine = 0xFF445566;

inline KeysState Return() {
  KeysState keys;
  keys.enter = true;
  return keys;
}

struct Scene : ToolTest::ToolScene {
  template <class Make>
  explicit Scene(Make make, bool withDocument = true)
      : ToolScene(withDocument ? MakeDocument() : nullptr) {
    tool = make();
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

  std::vector<std::string> MenuKeys() {
    std::vector<std::string> keys;
    for (const auto& item : tool->GetContextMenuTool()->GetContextMenuItems()) keys.push_back(item.key);
    return keys;
  }
  void Menu(const std::string& key) {
    for (const auto& item : tool->GetContextMenuTool()->GetContextMenuItems())
      if (item.key == key) item.action();
  }

  std::shared_ptr<const Multiply> repeat;
  std::vector<Localization::LocalizableString> undo;
};

}  // namespace CreateToolTest
