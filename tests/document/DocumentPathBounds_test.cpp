// The boxes a document keeps of its paths against GetBoundBox itself, after every kind of
// change a drawing meets: edits through the facets, edits in place that raise no change id,
// undo and redo, and a whole new tree.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBoundsCache.h"

namespace document_path_bounds_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;
using CommonTypes::RectF;
using DocumentTest::Root;

namespace {

// Compares bit patterns instead of using ==, so 0.0 and -0.0 count as different and a NaN equals
// the same NaN. Two empty boxes are equal; an empty one never equals a present one.
bool SameBits(const optional<RectF>& a, const optional<RectF>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return std::bit_cast<std::uint32_t>(a->x) == std::bit_cast<std::uint32_t>(b->x) &&
         std::bit_cast<std::uint32_t>(a->y) == std::bit_cast<std::uint32_t>(b->y) &&
         std::bit_cast<std::uint32_t>(a->width) == std::bit_cast<std::uint32_t>(b->width) &&
         std::bit_cast<std::uint32_t>(a->height) == std::bit_cast<std::uint32_t>(b->height);
}

// The pointers lead into the live tree and hold only until it next changes, so they are gathered
// again for each round of questions.
std::vector<const CNode*> Paths(IDocument& document) {
  std::vector<const CNode*> paths;
  for (const CNode& node : NodeRangeC(Root(document)))
    if (node.IsPathNode()) paths.push_back(&node);
  return paths;
}

// Gives write access to the first path of that name in walk order. The cast relies on the drawing
// holding only paths made by Square. A name that is not found throws, so a mistyped step cannot
// pass unnoticed.
CKyvCurvePath& PathNamed(IDocument& document, const std::wstring& name) {
  for (CNode& node : NodeRange(Root(document)))
    if (node.IsPathNode() && node.GetName() == name) return static_cast<CKyvCurvePath&>(node);
  throw std::runtime_error("no such path");
}

}  // namespace

// Each step changes the drawing, then every path is asked: the kept answer is the fresh
// one, and only the paths that step changed are bounded again. Undo and redo put back
// copies of what was, which are known without bounding.
TEST(DocumentPathBounds, EveryKindOfChangeAnswersTheFreshBoxAndUndoneStepsBoundNothing) {
  auto doc = MakeDocument();
  // Fetched once and used to the end, even after the root tree is replaced: the cache goes with
  // the document, not with a tree.
  PathBoundsCache* kept = doc->PathBounds();
  ASSERT_NE(kept, nullptr);
  doc->Editing()->AddNewNodes({DocumentTest::Square(0, 0, 10, L"a"), DocumentTest::Square(30, 5, 20, L"b"),
                               DocumentTest::Square(-40, 60, 7, L"c")},
                              {"undo.add", "Add"});
  const auto askAll = [&](const std::string& step) {
    // Computed is a running total, so the work of one round is the difference across it.
    const std::size_t before = kept->Computed();
    for (const CNode* path : Paths(*doc))
      EXPECT_TRUE(SameBits(kept->BoundBox(*path), GetBoundBox(*path, false, CMatrix3x3()))) << step;
    kept->EndPass();
    return kept->Computed() - before;
  };
  // Three new paths cost three computations; asking again with nothing changed costs none.
  EXPECT_EQ(askAll("added"), 3u);
  EXPECT_EQ(askAll("asked again"), 0u);

  struct Step {
    const char* name;
    std::function<void()> change;
    // How many boxes have to be computed again after the change.
    std::size_t bounded;
  };
  // The steps build on each other, so their order matters. The second undo, for instance, leaves
  // the squares unscaled, so that the next step moves the corner (50, 25) of "b" to (90, 95).
  const std::vector<Step> steps = {
      {"scaled, not uniformly",
       [&] {
         doc->Selection()->SelectAll(nullptr, EDryRun::Perform);
         doc->Selection()->ApplyTransform(CMatrix3x3::MakeScale(0.4f, 1.7f, 3, 2), true, nullptr, {"undo.scale", "Scale"});
       },
       3},
      {"undo of the scale", [&] { doc->UndoRedo()->ApplyUndo(); }, 0},
      {"redo of the scale", [&] { doc->UndoRedo()->ApplyRedo(); }, 0},
      {"undo again", [&] { doc->UndoRedo()->ApplyUndo(); }, 0},
      {"one point moved in place, no change id",
       [&] { PathNamed(*doc, L"b").GetCurves()[0].m_points[2] = PointF{90, 95}; }, 1},
      {"one state changed in place", [&] { PathNamed(*doc, L"c").GetCurves()[0].m_states[1] = StatesCornerNonCorner::Corner; },
       1},
      {"a point moved and moved back in place",
       [&] {
         // The corner goes from x 10 to 11 and back, so the outline ends as it began, yet one
         // computation is expected: equal points alone do not save the work after write access.
         PointF& p = PathNamed(*doc, L"a").GetCurves()[0].m_points[1];
         p.x += 1;
         p.x -= 1;
       },
       1},
      {"one path moved by the selection",
       [&] {
         // Everything is deselected first, so the move reaches one path and the other two keep
         // their boxes.
         doc->Selection()->SelectNone(nullptr, EDryRun::Perform);
         doc->Selection()->SelectByIndices({1});
         doc->Selection()->ApplyTransform(CMatrix3x3::MakeTranslation(5, -3), true, nullptr, {"undo.move", "Move"});
       },
       1},
      {"its undo", [&] { doc->UndoRedo()->ApplyUndo(); }, 0},
      {"a curve added in place",
       [&] {
         // The new curve lies far outside the square, so a stale box could not pass for the fresh
         // one.
         const PointF points[2] = {{500, 500}, {510, 520}};
         const int kinds[2] = {0, 0};
         PathNamed(*doc, L"a").AddCurve(points, kinds, 2);
       },
       1},
      {"a whole new tree of the same paths",
       [&] {
         // The cloned nodes have new addresses, yet nothing is computed, so a kept box must be
         // found by something other than where its node lives.
         std::unique_ptr<CNode> copy = Root(*doc).Clone();
         doc->RootNode()->Set(std::move(copy));
       },
       0},
      {"a group above them transformed",
       [&] {
         // Only the root's matrix is written, but a path's box depends on the transforms above it,
         // so all three are out of date.
         Root(*doc).SetMatrix(CMatrix3x3::MakeTranslation(0.25f, 0));
       },
       3},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(askAll(step.name), step.bounded) << step.name;
  }
}

}  // namespace document_path_bounds_test
