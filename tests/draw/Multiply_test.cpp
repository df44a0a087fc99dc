/*
 * Follows repeat settings from numbers to nodes. A Multiply object yields one matrix per extra
 * copy, never one for the original, and every new object draws a fresh counter. Nodes hold such
 * objects through shared pointers to const, and the tree functions use the counter to decide which
 * nodes to clear or finalise. Finalising inserts real clones behind each matching node and then
 * removes its settings; the copying and clearing steps are also tested separately and must add up
 * to the same tree.
 */
#include "draw/Multiply.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"

namespace multiply_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;

namespace {

// Taken before any test runs: the first settings object of the process.
const std::uint32_t kFirstCounter = Multiply().m_counter;

using Six = std::array<float, 6>;

std::string Show(const std::vector<CMatrix3x3>& ms) {
  std::string out;
  for (const auto& m : ms) {
    out += "(";
    for (int i = 0; i < 6; ++i) out += std::to_string(m[i]) + (i < 5 ? "," : ")");
  }
  return out;
}

// The ASSERT leaves just this helper, but that is enough to keep the loop within actual. The six
// affine values get a tolerance because they come from sines and cosines; the bottom row must be
// exactly 0, 0, 1.
void ExpectMatrices(const std::vector<CMatrix3x3>& actual, const std::vector<Six>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what << " " << Show(actual);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(actual[k][i], expected[k][static_cast<std::size_t>(i)], 1e-6) << what << " matrix " << k << " value " << i;
    EXPECT_EQ(actual[k][6], 0) << what;
    EXPECT_EQ(actual[k][7], 0) << what;
    EXPECT_EQ(actual[k][8], 1) << what;
  }
}

Multiply Mode(EMultiplyMode mode) {
  Multiply m;
  m.m_mode = mode;
  return m;
}

// An empty method or count stays unset, which is different from passing 0: method 0 is a valid
// choice.
Multiply Circle(optional<std::uint8_t> method, std::int32_t count) {
  Multiply m = Mode(MultiplyCircle);
  m.m_circleMethod = method;
  m.m_circleCount = count;
  return m;
}

Multiply Tiles(EMultiplyMode mode, optional<MultiplyTileOptions> h, optional<MultiplyTileOptions> v) {
  Multiply m = Mode(mode);
  m.m_horizontal = h;
  m.m_vertical = v;
  return m;
}

// A single corner point is enough here: the tests follow that one point to see where a node or its
// copy ends up.
std::shared_ptr<CCardinalPath> PointPath(PointF p, const wchar_t* name) {
  std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
  const int corner = 1;
  path->AddCurve(&p, &corner, 1);
  path->SetName(name);
  return path;
}

// Copies the settings together with their counter, so later changes to the caller's object do not
// reach nodes that already hold the shared one.
std::shared_ptr<const Multiply> Shared(Multiply m) { return std::make_shared<const Multiply>(m); }

// Paths a and b under root, multiplied by copies of setting numbered 5 and 6.
std::pair<std::shared_ptr<CCardinalPath>, std::shared_ptr<CCardinalPath>> CountedPaths(CRoot& root,
                                                                                    Multiply setting) {
  auto a = PointPath({0, 0}, L"a");
  auto b = PointPath({0, 0}, L"b");
  // The drawn counter is overwritten so that tests can name 5 and 6 whatever ran before. Path a
  // got its own copy, so raising the counter to 6 afterwards does not affect it.
  setting.m_counter = 5;
  a->SetMultiply(Shared(setting));
  setting.m_counter = 6;
  b->SetMultiply(Shared(setting));
  root.ChildAdd(a);
  root.ChildAdd(b);
  return {a, b};
}

}  // namespace

TEST(MultiplyCounter, StartsAtOneAndNeverRepeats) {
  // Holds as long as nothing in the process, static initialisers elsewhere included, takes a
  // counter earlier.
  EXPECT_EQ(kFirstCounter, 1u);
  const Multiply a;
  const Multiply b;
  // Consecutive values can be expected here because no other thread is drawing counters yet.
  EXPECT_EQ(b.m_counter, a.m_counter + 1);

  // Each thread appends to its own vector, so the counter is the one thing they contend for.
  std::vector<std::uint32_t> seen[4];
  std::vector<std::thread> threads;
  for (auto& s : seen)
    threads.emplace_back([&s] {
      for (int i = 0; i < 1000; ++i) s.push_back(Multiply::NextMultiplyCounter());
    });
  // The vectors may be read only after every thread has been joined.
  for (auto& t : threads) t.join();
  std::set<std::uint32_t> all;
  for (const auto& s : seen) all.insert(s.begin(), s.end());
  // 4 threads * 1000 draws; a value handed out twice would shrink the set.
  EXPECT_EQ(all.size(), 4000u);
}

TEST(MultiplySettings, NewSettingsHoldNothingButTheirCounter) {
  const Multiply m;
  EXPECT_EQ(m.m_mode, MultiplyMirrorX);
  EXPECT_FALSE(m.m_circleCount.has_value());
  EXPECT_FALSE(m.m_circleMethod.has_value());
  // This optional may be dereferenced while empty and then yields a default value, here 0 and
  // below {2, false, 100}. std::optional gives no such guarantee, so swapping the type would break
  // code that relies on it.
  EXPECT_EQ(*m.m_circleCount, 0);
  for (const auto* tiles : {&m.m_horizontal, &m.m_vertical}) {
    EXPECT_FALSE(tiles->has_value());
    EXPECT_EQ(**tiles, (MultiplyTileOptions{2, false, 100}));
  }
  EXPECT_EQ(MultiplyTileOptions(), (MultiplyTileOptions{2, false, 100}));
}

TEST(MultiplyMatrices, ByMode) {
  // Tile options are given as count, mirroring and step. The count includes the original.
  const MultiplyTileOptions h3{3, true, 100};
  const MultiplyTileOptions h4{4, true, 100};
  const MultiplyTileOptions h4plain{4, false, 100};
  const MultiplyTileOptions v3{3, true, 50};
  const MultiplyTileOptions none{0, false, 100};
  const Six x{-1, 0, 0, 0, 1, 0};
  const Six r90{0, -1, 0, 1, 0, 0};
  const Six r180{-1, 0, 0, 0, -1, 0};
  // A kaleidoscope copy is mirrored in x first and then rotated: the 90 degree rotation with its
  // first column negated gives k90. Every other copy is mirrored, which is why the 180 degree one
  // equals plain r180.
  const Six k90{0, -1, 0, -1, 0, 0};
  const Six k270{0, 1, 0, 1, 0, 0};
  const float c = std::cos(2.0943951f);  // 120 degrees
  const float s = std::sin(2.0943951f);
  struct Case {
    const char* what;
    Multiply m;
    std::vector<Six> expected;
  };
  // Rows place copies alternately right and left: +100, -100, +200. With mirroring and an odd
  // count the odd steps are mirrored, so x = 10 lands at 90 and -110. With a mirrored count of 4
  // the first copy is the plain mirror, and x = 10 lands at -10, -210 and 210. A grid goes through
  // the original's row first, then the rows at +50 and -50, leaving out the original: 3 * 3 - 1 =
  // 8. Missing options, a count of 0, and unknown methods or modes give an empty list.
  const Case cases[] = {
      {"mirror x", Mode(MultiplyMirrorX), {x}},
      {"mirror y", Mode(MultiplyMirrorY), {{1, 0, 0, 0, -1, 0}}},
      {"rotate 4", Mode(MultiplyRotate4), {r90, r180, {0, 1, 0, -1, 0, 0}}},
      {"kaleidoscope 4", Mode(MultiplyKaleidoscope4), {k90, r180, k270}},
      {"circle of 1", Circle(std::uint8_t{0}, 1), {}},
      {"circle of 3", Circle(std::uint8_t{0}, 3), {{c, -s, 0, s, c, 0}, {c, s, 0, -s, c, 0}}},
      {"circle kaleidoscope of 4", Circle(std::uint8_t{2}, 4), {k90, r180, k270}},
      {"circle method 3", Circle(std::uint8_t{3}, 4), {}},
      {"circle without method", Circle({}, 4), {}},
      {"row of 3 mirrored", Tiles(MultiplyHorizontal, h3, {}), {{-1, 0, 100, 0, 1, 0}, {-1, 0, -100, 0, 1, 0}}},
      {"row of 4 mirrored", Tiles(MultiplyHorizontal, h4, {}), {x, {-1, 0, -200, 0, 1, 0}, {1, 0, 200, 0, 1, 0}}},
      {"row of 4", Tiles(MultiplyHorizontal, h4plain, {}),
       {{1, 0, 100, 0, 1, 0}, {1, 0, -100, 0, 1, 0}, {1, 0, 200, 0, 1, 0}}},
      {"column of 3", Tiles(MultiplyVertical, {}, MultiplyTileOptions{3, false, 50}),
       {{1, 0, 0, 0, 1, 50}, {1, 0, 0, 0, 1, -50}}},
      {"grid 3 x 3 mirrored",
       Tiles(MultiplyTile, h3, v3),
       {{-1, 0, 100, 0, 1, 0},
        {-1, 0, -100, 0, 1, 0},
        {1, 0, 0, 0, -1, 50},
        {-1, 0, 100, 0, -1, 50},
        {-1, 0, -100, 0, -1, 50},
        {1, 0, 0, 0, -1, -50},
        {-1, 0, 100, 0, -1, -50},
        {-1, 0, -100, 0, -1, -50}}},
      {"row without options", Tiles(MultiplyHorizontal, {}, h3), {}},
      {"grid without rows", Tiles(MultiplyTile, h3, {}), {}},
      {"row of 0", Tiles(MultiplyHorizontal, none, {}), {}},
      {"grid of 0 rows", Tiles(MultiplyTile, h3, none), {}},
      {"unknown mode", Mode(static_cast<EMultiplyMode>(12)), {}},
  };
  for (const Case& t : cases) ExpectMatrices(t.m.GetMatrices(), t.expected, t.what);
}

TEST(MultiplyMatrices, CountsAndFirstCopies) {
  struct Case {
    EMultiplyMode mode;
    std::size_t count;
    float firstAngle;
    bool mirrored;
  };
  const float pi = 3.14159265f;
  // An n-fold mode has n - 1 copies and its first angle is 360 / n degrees, so six-fold means 5
  // copies starting at 60 degrees.
  const Case cases[] = {
      {MultiplyRotate6, 5, pi / 3, false},     {MultiplyRotate8, 7, pi / 4, false},
      {MultiplyKaleidoscope6, 5, pi / 3, true}, {MultiplyKaleidoscope8, 7, pi / 4, true},
  };
  for (const Case& c : cases) {
    const auto ms = Mode(c.mode).GetMatrices();
    ASSERT_EQ(ms.size(), c.count) << c.mode;
    // Entries 0 and 3 form the first column, the one a mirror in x negates; that is why both
    // cosine and sine change sign.
    EXPECT_NEAR(ms[0][0], (c.mirrored ? -1 : 1) * std::cos(c.firstAngle), 1e-6) << c.mode;
    EXPECT_NEAR(ms[0][3], (c.mirrored ? -1 : 1) * std::sin(c.firstAngle), 1e-6) << c.mode;
  }
  // Method 1: the first copy is the plain mirror, then a rotation.
  const auto ms = Circle(std::uint8_t{1}, 4).GetMatrices();
  ExpectMatrices({ms[0], ms[1]}, {{-1, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, -1, 0}}, "circle method 1");
}

TEST(MultiplyNodes, ApplyToSelectedTopMostAndToCarriers) {
  CRoot root;
  auto g = std::make_shared<CGroup>();
  auto inner = PointPath({0, 0}, L"inner");
  auto other = PointPath({0, 0}, L"other");
  g->ChildAdd(inner);
  root.ChildAdd(g);
  root.ChildAdd(other);
  const auto first = Shared(Multiply());
  // With nothing selected and no node carrying settings, both calls report that they changed
  // nothing.
  EXPECT_FALSE(ApplyMultiplyToSelectedNodes(root, first));
  EXPECT_FALSE(ApplyMultiplyToMultiplyNodes(root, first));

  g->AddFlags(kNodeSelected);
  // Group and child are both selected, but only the group receives the settings: repeating it
  // already repeats what it contains.
  inner->AddFlags(kNodeSelected);
  EXPECT_TRUE(ApplyMultiplyToSelectedNodes(root, first));
  // Comparing shared pointers checks identity, so the node must hold this very object and not an
  // equal copy.
  EXPECT_EQ(g->GetMultiply(), first);
  EXPECT_EQ(inner->GetMultiply(), nullptr);
  EXPECT_EQ(other->GetMultiply(), nullptr);

  const auto second = Shared(Multiply());
  // Needs no selection: it replaces settings on nodes that already have some and leaves the others
  // without.
  EXPECT_TRUE(ApplyMultiplyToMultiplyNodes(root, second));
  EXPECT_EQ(g->GetMultiply(), second);
  EXPECT_EQ(other->GetMultiply(), nullptr);
}

TEST(MultiplyNodes, ClearKeepsOnlyTheMatchingCounter) {
  CRoot root;
  const auto [a, b] = CountedPaths(root, Multiply());
  // The root gets settings too, which shows that clearing covers the start node and not just its
  // descendants.
  root.SetMultiply(b->GetMultiply());
  ClearMultiplyNotMatchingCounter(root, 5u);
  EXPECT_NE(a->GetMultiply(), nullptr);
  EXPECT_EQ(b->GetMultiply(), nullptr);
  EXPECT_EQ(root.GetMultiply(), nullptr);
  // An empty counter matches nothing, so this clears every remaining setting.
  ClearMultiplyNotMatchingCounter(root, {});
  EXPECT_EQ(a->GetMultiply(), nullptr);
}

TEST(MultiplyFinalise, InsertsOneCloneAfterTheNodePerMatrix) {
  CRoot root;
  auto g = std::make_shared<CGroup>();
  // The group's translation separates document space from the node's parent space; a repeat
  // applied in the wrong one would miss by a multiple of 100.
  g->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto before = PointPath({0, 0}, L"before");
  auto node = PointPath({10, 0}, L"node");
  auto after = PointPath({0, 0}, L"after");
  node->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  g->ChildAdd(before);
  g->ChildAdd(node);
  g->ChildAdd(after);
  root.ChildAdd(g);
  const auto settings = Shared(Mode(MultiplyRotate4));
  node->SetMultiply(settings);
  // An unusual change ID makes it visible that clones start again at 1 and that the original keeps
  // its 7.
  node->SetChangeID(7);

  FinaliseMultiplyMatchingCounter(root, settings->m_counter);
  // Three children plus three copies, inserted between the node and its next sibling.
  ASSERT_EQ(g->GetKids().size(), 6u);
  EXPECT_EQ(g->GetChild(0), before);
  EXPECT_EQ(g->GetChild(1), node);
  EXPECT_EQ(g->GetChild(5), after);
  const PointF doc = node->GetCTM().Transform({10, 0});  // (120, 0)
  const auto matrices = settings->GetMatrices();
  // The bytes are turned into a string because std::set needs an ordering. The four entries
  // expected below mean that the clones share no UUID with the original or with each other.
  std::set<std::string> uuids{std::string(node->GetUuid().bytes.begin(), node->GetUuid().bytes.end())};
  for (unsigned k = 0; k < 3; ++k) {
    const auto clone = g->GetChild(2 + k);
    EXPECT_EQ(clone->GetName(), L"node");
    EXPECT_EQ(clone->GetChangeID(), 1);
    EXPECT_EQ(clone->GetParent(), g.get());
    uuids.insert(std::string(clone->GetUuid().bytes.begin(), clone->GetUuid().bytes.end()));
    // The repeat acts on the document position, after all transforms: (120, 0) goes to (0, 120),
    // (-120, 0) and (0, -120). Each clone's own matrix has to compensate for the group it still
    // lives in.
    const PointF expected = matrices[k].Transform(doc);
    const PointF actual = clone->GetCTM().Transform({10, 0});
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << k;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << k;
  }
  EXPECT_EQ(uuids.size(), 4u);
  for (const CNode& n : NodeRangeC(root)) EXPECT_EQ(n.GetMultiply(), nullptr);
  EXPECT_EQ(node->GetChangeID(), 7);
}

// Several nodes of one list and of nested groups: each node's copies follow it, in the
// order of the repeats, and the lists keep every other node where it was.
TEST(MultiplyFinalise, EveryNodesCopiesFollowItInItsOwnList) {
  CRoot root;
  auto g = std::make_shared<CGroup>();
  auto inner = std::make_shared<CGroup>();
  const auto settings = Shared(Mode(MultiplyRotate4));  // three copies each
  // All repeated nodes share one settings object and hence one counter, so a single finalising
  // call must treat them all, inserting into lists while other matches in them are still pending.
  const auto path = [&](const wchar_t* name, bool repeated) {
    auto p = PointPath({10, 5}, name);
    if (repeated) p->SetMultiply(settings);
    return p;
  };
  root.ChildAdd(path(L"r1", true));
  root.ChildAdd(path(L"r2", false));
  root.ChildAdd(g);
  root.ChildAdd(path(L"r3", true));
  g->ChildAdd(path(L"g1", true));
  g->ChildAdd(inner);
  g->ChildAdd(path(L"g2", true));
  g->ChildAdd(path(L"g3", true));
  inner->ChildAdd(path(L"i1", false));
  inner->ChildAdd(path(L"i2", true));
  FinaliseMultiplyMatchingCounter(root, settings->m_counter);
  // Collects the child names in order and also checks each child's parent pointer, which an
  // insertion must set correctly.
  const auto names = [](const CNode& parent) {
    std::wstring all;
    for (const auto& kid : parent.GetKids()) {
      all += kid->GetName();
      all += L' ';
      EXPECT_EQ(kid->GetParent(), &parent);
    }
    return all;
  };
  EXPECT_EQ(names(root), L"r1 r1 r1 r1 r2 Group r3 r3 r3 r3 ");
  EXPECT_EQ(names(*g), L"g1 g1 g1 g1 Group g2 g2 g2 g2 g3 g3 g3 g3 ");
  EXPECT_EQ(names(*inner), L"i1 i2 i2 i2 i2 ");
  // In the order of the repeats.
  const std::vector<CMatrix3x3> repeats = settings->GetMatrices();
  // Skips i1 and the original i2, so the iterator starts at the first copy.
  auto copy = std::next(inner->GetKids().begin(), 2);
  for (const CMatrix3x3& m : repeats) {
    // No group here has a matrix of its own, so the point's document position is simply (10, 5).
    const PointF expected = m.Transform({10, 5});
    const PointF actual = (*copy++)->GetCTM().Transform({10, 5});
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
  }
  for (const CNode& n : NodeRangeC(root)) EXPECT_EQ(n.GetMultiply(), nullptr);
}

// Given the nodes the finalising would find, the copies alone go where it puts them, with
// the same matrices, every node keeping its settings until they are cleared.
TEST(MultiplyFinalise, CopiesOfTheNodesFoundAreThoseOfTheFinalising) {
  const auto settings = Shared(Circle(0, 5));
  // Builds the same tree twice: three paths under the root and three in a skewed group. Path 3
  // carries no settings, which leaves five carriers.
  const auto build = [&](CRoot& root) {
    auto g = std::make_shared<CGroup>();
    g->SetMatrix(CMatrix3x3({2, 0.5f, 3, -0.25f, 1.5f, -7, 0, 0, 1}));
    for (int i = 0; i < 6; ++i) {
      auto p = PointPath({static_cast<float>(i) * 3.5f, 1.25f - static_cast<float>(i)}, i % 2 == 0 ? L"e" : L"o");
      p->SetMatrix(CMatrix3x3({1, 0, static_cast<float>(i), 0, 1, 0.5f, 0, 0, 1}));
      if (i != 3) p->SetMultiply(settings);
      (i < 3 ? static_cast<CGroupBase&>(root) : static_cast<CGroupBase&>(*g)).ChildAdd(p);
    }
    root.ChildAdd(g);
  };
  CRoot finalised;
  CRoot copied;
  build(finalised);
  build(copied);
  FinaliseMultiplyMatchingCounter(finalised, settings->m_counter);
  const unsigned counter = settings->m_counter;
  // Picks the carriers by the same counter the finalising uses, but runs the insertion alone.
  InsertMultiplyCopies(TopMostByNodesMeetingCriteria(
      copied, [counter](CNode* n) { return n->GetMultiply() && n->GetMultiply()->m_counter == counter; }));
  std::size_t carrying = 0;
  for (const CNode& n : NodeRangeC(copied)) carrying += n.GetMultiply() == settings ? 1 : 0;
  // Each of the five carriers stands for itself plus four copies, and the copies hold the very
  // same settings object: 5 * 5 = 25.
  EXPECT_EQ(carrying, 5u * 5u);
  ClearMultiplyNotMatchingCounter(copied, {});
  std::vector<const CNode*> a;
  std::vector<const CNode*> b;
  for (const CNode& n : NodeRangeC(finalised)) a.push_back(&n);
  for (const CNode& n : NodeRangeC(copied)) b.push_back(&n);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->GetName(), b[i]->GetName()) << i;
    EXPECT_EQ(b[i]->GetMultiply(), nullptr) << i;
    // Exact equality is intended: both routes must do the same arithmetic, not merely arrive close
    // to each other.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(a[i]->GetMatrix()[k], b[i]->GetMatrix()[k]) << i << " " << k;
  }
}

TEST(MultiplyFinalise, NodesThatCannotBeRepeatedOnlyLoseTheirSettings) {
  const auto settings = Shared(Mode(MultiplyMirrorX));
  struct Case {
    const char* what;
    CMatrix3x3 parent;
    bool topIsRoot;
  };
  // A root has no parent list that could take a copy. With a singular parent no local matrix could
  // produce the wanted document position, and a parent scale of 1e-30 is treated likewise although
  // it is not zero. In all three cases the settings still go, so no stale counter stays behind.
  const Case cases[] = {
      {"no parent group", CMatrix3x3(), true},
      {"singular parent", CMatrix3x3::MakeScale(0, 1, 0, 0), false},
      {"tiny parent", CMatrix3x3::MakeScale(1e-30f, 1e-30f, 0, 0), false},
  };
  for (const Case& c : cases) {
    CRoot root;
    auto g = std::make_shared<CGroup>();
    g->SetMatrix(c.parent);
    auto node = PointPath({10, 0}, L"node");
    node->SetMatrix(CMatrix3x3::MakeTranslation(1e10f, 0));
    g->ChildAdd(node);
    root.ChildAdd(g);
    CNode& carrier = c.topIsRoot ? static_cast<CNode&>(root) : *node;
    carrier.SetMultiply(settings);
    FinaliseMultiplyMatchingCounter(root, settings->m_counter);
    EXPECT_EQ(root.GetKids().size(), 1u) << c.what;
    EXPECT_EQ(g->GetKids().size(), 1u) << c.what;
    EXPECT_EQ(carrier.GetMultiply(), nullptr) << c.what;
  }
}

TEST(MultiplyFinalise, NotMatchingLeavesTheGivenCounter) {
  CRoot root;
  const auto [a, b] = CountedPaths(root, Mode(MultiplyMirrorY));
  FinaliseMultiplyNotMatchingCounter(root, 5u);
  ASSERT_EQ(root.GetKids().size(), 3u);
  EXPECT_EQ(root.GetChild(0), a);
  EXPECT_EQ(root.GetChild(1), b);
  // Neither root nor b has a transform, so the copy's matrix is the plain mirror in y. It stands
  // after b, the node with counter 6.
  EXPECT_EQ(root.GetChild(2)->GetMatrix(), CMatrix3x3({1, 0, 0, 0, -1, 0, 0, 0, 1}));
  EXPECT_NE(a->GetMultiply(), nullptr);
  EXPECT_EQ(b->GetMultiply(), nullptr);

  // With no counter to spare, a is finalised as well and adds the fourth child.
  FinaliseMultiplyNotMatchingCounter(root, {});
  EXPECT_EQ(root.GetKids().size(), 4u);
  EXPECT_EQ(a->GetMultiply(), nullptr);
}

}  // namespace multiply_test
