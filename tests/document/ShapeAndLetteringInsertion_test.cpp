/*
 * Inserts palette shapes and lettering through the document's editing interface, then reads the
 * result back from the live tree. Each test makes its own document, so nothing carries over from
 * one to the next. Where the tree is inspected, the inserted node is taken as the last child of
 * the root. The refused inserts are checked from the other side: the call returns false, the root
 * stays empty and there is nothing to undo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/IEditing.h"
#include "document/ToolManagerStub.h"
#include "document/canvas/DrawShape.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/TextOutlines.h"

namespace shape_and_lettering_insertion_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using DocumentTest::Square;
using DocumentTest::ToolManagerStub;

namespace {

// A shape as the palette holds it: a root with a group of two paths, drawn away from the
// origin, in black lines without fill.
DrawShape TwoSquareShape(std::uint32_t id) {
  auto root = std::make_shared<CRoot>();
  auto group = std::make_shared<CGroup>();
  // Squares 50 wide at 500 and 600 give outlines from 500 to 650. The box of 150 expected after an
  // insert rests on these numbers.
  for (float x : {500.0f, 600.0f}) {
    auto path = Square(x, 500, 50, L"-1");
    path->GetFill().m_type = FillNone;
    path->GetLine().m_colour = 0xFF000000;
    path->GetLine().m_width = 5;
    group->ChildAdd(path);
  }
  root->ChildAdd(group);
  return {root, nullptr, id};
}

// The walk includes top itself and goes parent first, so the palette's tree gives four names: the
// root's empty one, the group's and the two paths'.
std::vector<std::wstring> AllNames(const CNode& top) {
  std::vector<std::wstring> names;
  for (const CNode& n : NodeRangeC(top)) names.push_back(n.GetName());
  return names;
}

TextParams Lettering(std::wstring text) {
  TextParams p;
  p.text = std::move(text);
  // The inserts that must succeed need this font to be found, since an unknown font name makes
  // InsertLettering return false.
  p.fontName = L"DejaVu Sans";
  p.pointSize = 36;
  return p;
}

TEST(InsertShape, NodesAreNamedAfterTheShapeOrTheGivenName) {
  const struct {
    // Names go in as UTF-8 and come out wide: the bytes C3 89 become the single character U+00C9.
    // An empty name falls back to "Shape " and the shape's id, here 7.
    std::string name;
    std::wstring expected;
  } cases[] = {{"", L"Shape 7"}, {"Star", L"Star"}, {"\xC3\x89toile", L"\u00C9toile"}};
  for (const auto& c : cases) {
    const auto document = MakeDocument();
    const DrawShape shape = TwoSquareShape(7);
    ASSERT_TRUE(document->Editing()->InsertShape(shape, nullptr, c.name));
    const CNode& inserted = *Root(*document).GetKids().back();
    // Three names, not four: the group and its two paths go into the drawing, while the palette's
    // root does not.
    EXPECT_EQ(AllNames(inserted), std::vector<std::wstring>(3, c.expected));
    EXPECT_EQ(AllNames(*shape.root), (std::vector<std::wstring>{L"", L"Group", L"-1", L"-1"}))
        << "the palette's shape stays as it was";
    EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.insert.shape"));
    for (const CNode& n : NodeRangeC(inserted)) EXPECT_TRUE(IsSelected(n));
  }
}

TEST(InsertShape, PathsTakeTheNewObjectSettingsThatArePresentWhereTheShapeDrewThem) {
  const auto document = MakeDocument();
  auto fill = std::make_shared<FillProperties>();
  // The shape's paths start with FillNone, so finding FillSolid below as well as this colour shows
  // that the fill's type is replaced too.
  fill->m_colour = 0xFF00AA00;
  SetDrawObjectCreateSettingsForDocument(document.get(), {fill, nullptr, 0});
  const DrawShape shape = TwoSquareShape(3);
  ASSERT_TRUE(document->Editing()->InsertShape(shape, nullptr, ""));

  const CNode& inserted = *Root(*document).GetKids().back();
  // Counted because the loop skips nodes that are not paths and would pass without checking
  // anything if there were none.
  int paths = 0;
  for (const CNode& n : NodeRangeC(inserted)) {
    const auto* path = dynamic_cast<const CPathBase*>(&n);
    if (path == nullptr) continue;
    ++paths;
    EXPECT_EQ(path->GetFill().m_colour, 0xFF00AA00u);
    EXPECT_EQ(path->GetFill().m_type, FillSolid);
    EXPECT_EQ(path->GetLine().m_colour, 0xFF000000u) << "no line settings: the shape's own line";
  }
  EXPECT_EQ(paths, 2);
  // Passing false leaves the line width out of the box, so the width is exactly 650 - 500 = 150,
  // and x shows that the shape was not moved.
  const KyvSoftware::CommonTypes::RectF box = GetBBoxRecurse(inserted, false, CMatrix3x3());
  EXPECT_EQ(box.x, 500.0f);
  EXPECT_EQ(box.width, 150.0f);
}

TEST(InsertShape, AShapeWithoutATreeInsertsNothing) {
  const auto document = MakeDocument();
  // Made after the document, so it holds only what the two refused inserts announce.
  EventLog log;
  EXPECT_FALSE(document->Editing()->InsertShape(DrawShape{nullptr, nullptr, 4}, nullptr, ""));
  // A tree that is not a whole drawing is refused too.
  EXPECT_FALSE(document->Editing()->InsertShape(DrawShape{std::make_shared<CGroup>(), nullptr, 4}, nullptr, ""));
  EXPECT_TRUE(Root(*document).GetKids().empty());
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(log.events.empty());
}

TEST(InsertShape, TheToolChangesOnlyWithAToolManager) {
  const auto document = MakeDocument();
  ToolManagerStub tools(std::string("createFreehand"), std::string("selectDefault"));
  ASSERT_TRUE(document->Editing()->InsertShape(TwoSquareShape(1), &tools, ""));
  // Comparing the whole list checks both that the default tool was chosen and that it was asked
  // for just once.
  EXPECT_EQ(tools.selected, std::vector<std::string>{"selectDefault"});
}

TEST(InsertLettering, TheGroupIsNamedAfterTheTextAndCentredOnTheOrigin) {
  const auto document = MakeDocument();
  ASSERT_TRUE(document->Editing()->InsertLettering(Lettering(L"A B\r\n\tC"), nullptr));

  const CNode& group = *Root(*document).GetKids().back();
  // Spaces, line breaks and tabs are left out of the name, and they add no child: three letters
  // give three paths.
  EXPECT_EQ(group.GetName(), L"ABC");
  EXPECT_EQ(group.GetKids().size(), 3u);
  const KyvSoftware::CommonTypes::RectF box = GetBBoxRecurse(group, true, CMatrix3x3());
  EXPECT_GT(box.width, 100.0f);
  EXPECT_NEAR(box.x + box.width * 0.5f, 0.0f, 0.01f);
  EXPECT_NEAR(box.y + box.height * 0.5f, 0.0f, 0.01f);
  for (const auto& k : group.GetKids()) {
    // A cast to a reference throws if a child is not a path, so a wrong node type fails the test.
    const auto& path = dynamic_cast<const CPathBase&>(*k);
    EXPECT_EQ(path.GetFill().m_colour, 0xFFD18EE5u);
    EXPECT_EQ(path.GetLine().m_colour, 0xFFA43CACu);
    EXPECT_TRUE(IsSelected(path));
  }
  EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.insert.lettering"));
}

// The line width counts: a wide line moves the box, and the box still comes out centred.
TEST(InsertLettering, WideLinesAreCentredWithTheOutlines) {
  const auto document = MakeDocument();
  UpdateDrawObjectsSettings(
      *document,
      [](LineProperties& line) {
        line.m_width = 100;
        return true;
      },
      [](FillProperties&) { return false; });
  ASSERT_TRUE(document->Editing()->InsertLettering(Lettering(L"L"), nullptr));
  const CNode& group = *Root(*document).GetKids().back();
  const KyvSoftware::CommonTypes::RectF withLine = GetBBoxRecurse(group, true, CMatrix3x3());
  EXPECT_NEAR(withLine.x + withLine.width * 0.5f, 0.0f, 0.01f);
  EXPECT_NEAR(withLine.y + withLine.height * 0.5f, 0.0f, 0.01f);
  const KyvSoftware::CommonTypes::RectF outline = GetBBoxRecurse(group, false, CMatrix3x3());
  EXPECT_NEAR(outline.x - withLine.x, 50.0f, 0.01f);
}

TEST(InsertLettering, BlankTextKeepsTheDefaultName) {
  const auto document = MakeDocument();
  ASSERT_TRUE(document->Editing()->InsertLettering(Lettering(L" \t  "), nullptr));
  // Blank text still inserts a group. With no visible characters to name it after, it keeps the
  // name a new CGroup has.
  EXPECT_EQ(Root(*document).GetKids().back()->GetName(), L"Group");
}

TEST(InsertLettering, NoFontInsertsNothing) {
  const auto document = MakeDocument();
  TextParams params = Lettering(L"AB");
  params.fontName = L"NoSuchFont";
  // A tool manager is passed so that the last check can show that a failed insert leaves the
  // current tool alone.
  ToolManagerStub tools(std::string("knife"), std::string("selectDefault"));
  EXPECT_FALSE(document->Editing()->InsertLettering(params, &tools));
  EXPECT_TRUE(Root(*document).GetKids().empty());
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(tools.selected.empty());
}

}  // namespace

}  // namespace shape_and_lettering_insertion_test
