/*
 * Checks the pass that turns cardinal paths into KyvCurvePath nodes and the one that reduces fills
 * and lines to plain ones. Both walk a tree from its root and change it in place, so the tests
 * build small trees, run one pass and look at the same nodes or child positions afterwards.
 * Properties are also tested on single paths, with tables that pair each starting type with its
 * expected result.
 */
#include "draw/io/LoadFilter.h"

#include <gtest/gtest.h>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/io/ImportTestSupport.h"

namespace load_filter_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointI;
using ImportTest::PointsOf;

namespace {

std::shared_ptr<CCardinalPath> Cardinal(int x, const wchar_t* name) {
  std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
  // Points and translation both depend on x, so a swapped or wrongly converted path can be told
  // from its siblings.
  const PointI points[3] = {{x, 0}, {x + 10, 5}, {x + 20, 0}};
  const int types[3] = {0, 0, 0};
  path->AddCurve(points, types, 3);
  path->SetName(name);
  path->SetMatrix(CMatrix3x3::MakeTranslation(static_cast<float>(x), 1));
  return path;
}

// A cardinal kind that is no CCardinalPath: nothing can be made from it.
class ForeignCardinal : public CKyvCurvePath {
 public:
  // The name claims a cardinal path while a cast to CCardinalPath gives null, so a conversion that
  // relied on the name alone would go wrong here.
  std::string GetTypeName() const override { return "CardinalPath"; }
};

}  // namespace

TEST(LoadFilter, CardinalPathsAreReplacedInPlaceAtEveryDepth) {
  CRoot root;
  root.ChildAdd(std::shared_ptr<CNode>(Cardinal(0, L"a")));
  auto square = MakeKyvCurvePath();
  // Taken before the move, since the smart pointer is null afterwards. The address later proves
  // that a path of another kind is kept, not copied.
  CNode* untouched = square.get();
  root.ChildAdd(std::shared_ptr<CNode>(std::move(square)));
  root.ChildAdd(std::shared_ptr<CNode>(Cardinal(100, L"b")));
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(std::shared_ptr<CNode>(Cardinal(200, L"c")));
  root.ChildAdd(group);

  ConvertObjectsForMirelo(root);

  const std::wstring names[4] = {L"a", L"Path", L"b", L"Group"};
  unsigned i = 0;
  for (const auto& kid : root.GetKids()) EXPECT_EQ(kid->GetName(), names[i++]);
  EXPECT_EQ(root.GetChild(1).get(), untouched);
  for (unsigned index : {0u, 2u}) {
    const auto& kid = *root.GetChild(index);
    EXPECT_EQ(kid.GetTypeName(), "KyvCurvePath");
    EXPECT_EQ(kid.GetParent(), &root);
  }
  // Points and matrix are carried over separately. Had the translation been applied to the points,
  // the first would read (200,1) and not (100,0).
  EXPECT_EQ(PointsOf(*root.GetChild(2)), "(100,0) (110,5) (120,0)");
  EXPECT_EQ(root.GetChild(2)->GetMatrix(), CMatrix3x3::MakeTranslation(100, 1));
  const auto& inner = *group->GetChild(0);
  EXPECT_EQ(inner.GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(inner.GetName(), L"c");
  EXPECT_EQ(inner.GetParent(), group.get());
  // Ends become corners; the inner point keeps its curve state.
  const auto& states = dynamic_cast<const CKyvCurvePath&>(inner).GetCurves()[0].m_states;
  EXPECT_EQ(states[0], StatesCornerNonCorner::Corner);
  EXPECT_EQ(states[1], StatesCornerNonCorner::NonCorner);
  EXPECT_EQ(states[2], StatesCornerNonCorner::Corner);
}

TEST(LoadFilter, APathThatCannotBeConvertedStays) {
  CRoot root;
  auto foreign = std::make_shared<ForeignCardinal>();
  root.ChildAdd(foreign);
  root.ChildAdd(std::shared_ptr<CNode>(Cardinal(0, L"after")));
  ConvertObjectsForMirelo(root);
  EXPECT_EQ(root.GetChild(0).get(), foreign.get());
  // The failure before it must not end the walk: the next sibling is still converted.
  EXPECT_EQ(root.GetChild(1)->GetTypeName(), "KyvCurvePath");
}

TEST(LoadFilter, FillsBecomePlainAndKeepTheirColour) {
  struct Case {
    FillType type;
    FillType expected;
  };
  // FillNone has to stay, or an unfilled path would turn solid; the other types become solid.
  const Case cases[] = {{FillNone, FillNone}, {FillSolid, FillSolid}, {FillGradient, FillSolid}, {FillZolt, FillSolid}};
  for (const Case& c : cases) {
    auto path = MakeKyvCurvePath();
    FillProperties& fill = path->GetFill();
    fill.m_type = c.type;
    fill.m_colour = 0xFF336699;
    fill.m_option = 1;
    fill.m_zoltFill = std::make_shared<GenericZoltFill>();
    fill.InitializeDefaultGradientColours();
    AdjustFillForMirelo(*path);
    EXPECT_EQ(fill.m_type, c.expected) << c.type;
    EXPECT_EQ(fill.m_colour, 0xFF336699u);
    EXPECT_EQ(fill.m_option, 0);
    EXPECT_EQ(fill.m_zoltFill, nullptr);
    // The gradient's colours stay in the list although the type no longer uses them.
    EXPECT_EQ(fill.m_gradientColours.size(), 3u);
  }
}

TEST(LoadFilter, LinesBecomePlainVisibleWithRoundJoinAndCap) {
  struct Case {
    std::int32_t type;
    bool visible;
    std::int32_t expectedType;
    bool expectedVisible;
  };
  // Visibility is switched on only along with a change of type. Types 5, 1 and 4 become 0 and
  // visible, whereas a hidden line already of type 0 stays hidden, and type 6 keeps both values.
  // Join and cap are set in all six cases, type 6 included.
  const Case cases[] = {
      {5, false, 0, true}, {1, false, 0, true}, {4, false, 0, true},
      {0, false, 0, false}, {0, true, 0, true}, {6, false, 6, false},
  };
  for (const Case& c : cases) {
    auto path = MakeKyvCurvePath();
    LineProperties& line = path->GetLine();
    line.m_type = static_cast<LineType>(c.type);
    line.m_visible = c.visible;
    line.m_join = 0;
    line.m_cap = 1;
    line.m_width = 12;
    line.m_zoltLine = std::make_shared<GenericZoltLine>();
    AdjustLineForMirelo(*path);
    EXPECT_EQ(line.m_type, c.expectedType) << c.type;
    EXPECT_EQ(line.m_visible, c.expectedVisible) << c.type;
    EXPECT_EQ(line.m_join, 2);
    EXPECT_EQ(line.m_cap, 2);
    EXPECT_EQ(line.m_width, 12);
    EXPECT_EQ(line.m_zoltLine, nullptr);
  }
}

TEST(LoadFilter, EveryPathOfTheTreeIsAdjusted) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  auto nested = MakeKyvCurvePath();
  nested->GetFill().m_type = FillGradient;
  nested->GetLine().m_type = LineZolt;
  nested->GetLine().m_visible = false;
  // The pointer stays good after the move because the group, held by the root, then owns the same
  // path.
  CPathBase* path = nested.get();
  group->ChildAdd(std::shared_ptr<CNode>(std::move(nested)));
  root.ChildAdd(group);
  AdjustPathPropertiesForMirelo(root);
  EXPECT_EQ(path->GetFill().m_type, FillSolid);
  EXPECT_EQ(path->GetLine().m_type, 0);
  EXPECT_TRUE(path->GetLine().m_visible);
}

}  // namespace load_filter_test
