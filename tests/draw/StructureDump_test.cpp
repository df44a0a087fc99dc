/*
 * Compares the text of DumpStructure with exact strings, in its one-line and its multi-line form,
 * for small trees built by hand. The expected strings fix the numbering, the star for selected
 * nodes, the names between bars and the indenting. A last test nests groups deeper than the
 * closing braces go.
 */
#include "draw/StructureDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"

namespace structure_dump_test {

using namespace KyvSoftware::RorodIdev;

namespace {

// Takes over the path and returns it as a shared node. The name is always set, even to an empty
// one, which is why unnamed paths show as C2|| when names are asked for.
template <class P>
std::shared_ptr<CNode> Node(std::unique_ptr<P> p, const wchar_t* name = L"", bool selected = false) {
  if (selected) p->AddFlags(kNodeSelected);
  p->SetName(name);
  return std::shared_ptr<CNode>(std::move(p));
}

}  // namespace

TEST(StructureDump, SelectedGroupWithAPathThenAKyvBezierPath) {
  CRoot root;
  auto g = std::make_shared<CGroup>();
  g->AddFlags(kNodeSelected);
  g->ChildAdd(Node(MakeCardinalPath()));
  root.ChildAdd(g);
  root.ChildAdd(Node(MakeKyvBezierPath()));
  // One count runs through all kinds in the order the nodes are met, parent before children: G1,
  // C2, B3.
  EXPECT_EQ(DumpStructure(root, true, false), "{ G1* { C2 } B3 }");
  EXPECT_EQ(DumpStructure(root, false, false), "\n{\n  G1* {\n    C2 \n  }\n  B3 \n}\n");
}

TEST(StructureDump, OneLineAndMultiLineForms) {
  struct Case {
    const char* what;
    std::function<void(CRoot&)> build;
    bool fromGroup;
    bool withNames;
    std::string oneLine;
    std::string lines;
  };
  const Case cases[] = {
      {"empty root", [](CRoot&) {}, false, false, "{ }", "\n{\n}\n"},
      {"Bezier paths take no number",
       [](CRoot& r) {
         // This path leaves no text and uses up no number, so the curve path after it is c1.
         r.ChildAdd(Node(MakeBezierPath()));
         r.ChildAdd(Node(MakeKyvCurvePath()));
       },
       false, false, "{ c1 }", "\n{\n  c1 \n}\n"},
      {"two selected cardinal paths",
       [](CRoot& r) {
         r.ChildAdd(Node(MakeCardinalPath(), L"", true));
         r.ChildAdd(Node(MakeCardinalPath(), L"", true));
       },
       false, false, "{ C1* C2* }", "\n{\n  C1* C2* \n}\n"},
      {"names",
       [](CRoot& r) {
         r.ChildAdd(Node(MakeCardinalPath(), L"a"));
         // The wide name is expected as UTF-8, two bytes for each accented letter.
         r.ChildAdd(Node(MakeKyvCurvePath(), L"\u00e9t\u00e9", true));
       },
       false, true, "{ C1|a| c2*|\xc3\xa9t\xc3\xa9| }", "\n{\n  C1|a| c2*|\xc3\xa9t\xc3\xa9| \n}\n"},
      {"started at a group",
       [](CRoot& r) {
         // Never given a name here, yet expected as G1|Group|, so that is the name a new group
         // has.
         auto g = std::make_shared<CGroup>();
         g->ChildAdd(Node(MakeCardinalPath()));
         g->ChildAdd(Node(MakeKyvCurvePath()));
         r.ChildAdd(g);
       },
       true, true, "G1|Group| { C2|| c3|| }", "\nG1|Group| {\n  C2|| c3|| \n}\n"},
      {"groups side by side and nested",
       [](CRoot& r) {
         // The nested group is numbered before its next sibling: G1, G2, B3, then G4. An empty
         // group still takes a number and a pair of braces.
         auto a = std::make_shared<CGroup>();
         auto b = std::make_shared<CGroup>();
         b->ChildAdd(Node(MakeKyvBezierPath()));
         a->ChildAdd(b);
         r.ChildAdd(a);
         r.ChildAdd(std::make_shared<CGroup>());
       },
       false, false, "{ G1 { G2 { B3 } } G4 { } }",
       "\n{\n  G1 {\n    G2 {\n      B3 \n    }\n  }\n  G4 {\n  }\n}\n"},
  };
  for (const Case& c : cases) {
    CRoot root;
    c.build(root);
    CNode& start = c.fromGroup ? *root.GetChild(0) : root;
    EXPECT_EQ(DumpStructure(start, true, c.withNames), c.oneLine) << c.what;
    EXPECT_EQ(DumpStructure(start, false, c.withNames), c.lines) << c.what;
  }
}

TEST(StructureDump, DeepNestingEndsWithoutEveryBrace) {
  CRoot root;
  // A plain pointer is enough, since each group is kept alive by the parent it was added to.
  CGroupBase* parent = &root;
  for (int i = 0; i < 150; ++i) {
    auto g = std::make_shared<CGroup>();
    parent->ChildAdd(g);
    parent = g.get();
  }
  const std::string text = DumpStructure(root, true, false);
  // The innermost group is still opened in the text, so the limit is on closing and not on depth.
  EXPECT_NE(text.find("G150 {"), std::string::npos);
  // The final close stops after 100 containers of the 151 open.
  EXPECT_EQ(std::count(text.begin(), text.end(), '}'), 100);
}

}  // namespace structure_dump_test
