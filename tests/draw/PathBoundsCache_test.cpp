// The cache of path boxes against GetBoundBox itself, over edits that do and do not raise
// change ids.
#include "draw/PathBoundsCache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "fundamentals/WorkPool.h"

namespace path_bounds_cache_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

std::shared_ptr<CKyvCurvePath> Curvy(float x, float y) {
  std::shared_ptr<CKyvCurvePath> p = MakeKyvCurvePath();
  const PointF pts[4] = {{x, y}, {x + 40, y - 10}, {x + 50, y + 30}, {x + 5, y + 45}};
  const int kinds[4] = {0, 1, 1, 0};
  p->AddCurve(pts, kinds, 4);
  return p;
}

std::shared_ptr<CKyvBezierPath> Triples(float x, float y) {
  std::shared_ptr<CKyvBezierPath> p = MakeKyvBezierPath();
  const PointF pts[6] = {{x - 5, y}, {x, y}, {x + 20, y - 30}, {x + 30, y + 40}, {x + 40, y}, {x + 45, y}};
  const StatesBezierPoint states[6] = {StatesBezierPoint::Handle, StatesBezierPoint::Smooth,
                                       StatesBezierPoint::Handle, StatesBezierPoint::Handle,
                                       StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  p->AddCurveWithPointTriples(pts, states, 6);
  return p;
}

bool SameBits(const optional<RectF>& a, const optional<RectF>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return std::bit_cast<std::uint32_t>(a->x) == std::bit_cast<std::uint32_t>(b->x) &&
         std::bit_cast<std::uint32_t>(a->y) == std::bit_cast<std::uint32_t>(b->y) &&
         std::bit_cast<std::uint32_t>(a->width) == std::bit_cast<std::uint32_t>(b->width) &&
         std::bit_cast<std::uint32_t>(a->height) == std::bit_cast<std::uint32_t>(b->height);
}

struct Scene {
  Scene() {
    group->ChildAdd(curvy);
    group->ChildAdd(triples);
    root.ChildAdd(group);
    root.ChildAdd(loose);
  }
  std::vector<const CNode*> Paths() const { return {curvy.get(), triples.get(), loose.get()}; }
  CRoot root;
  std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> curvy = Curvy(10, 20);
  std::shared_ptr<CKyvBezierPath> triples = Triples(100, 50);
  std::shared_ptr<CKyvCurvePath> loose = Curvy(-30, 200);
};

}  // namespace

TEST(PathBoundsCache, EveryEditIsSeenAndTheAnswerIsTheUncachedOne) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> edit;
    std::size_t recomputed;  // of the three paths
  };
  const std::vector<Case> cases = {
      {"nothing", [](Scene&) {}, 0},
      {"moved by its matrix", [](Scene& s) { ApplyMatrix(*s.loose, CMatrix3x3::MakeTranslation(7, -3)); }, 1},
      {"point moved, change id kept",
       [](Scene& s) { s.curvy->GetCurves()[0].m_points[2] = PointF{90, 95}; }, 1},
      {"point moved by a bit",
       [](Scene& s) {
         PointF& p = s.triples->GetCurves()[0].m_points[3];
         p.x = std::bit_cast<float>(std::bit_cast<std::uint32_t>(p.x) + 1);
       },
       1},
      {"state changed",
       [](Scene& s) {
         StatesCornerNonCorner& state = s.curvy->GetCurves()[0].m_states[1];
         state = state == StatesCornerNonCorner::Corner ? StatesCornerNonCorner::NonCorner
                                                        : StatesCornerNonCorner::Corner;
       },
       1},
      {"curve added",
       [](Scene& s) {
         const PointF pts[2] = {{500, 500}, {510, 520}};
         const int kinds[2] = {0, 0};
         s.loose->AddCurve(pts, kinds, 2);
       },
       1},
      {"group transformed", [](Scene& s) { s.group->SetMatrix(CMatrix3x3::MakeScale(2, 0.5f, 3, 4)); }, 2},
      {"group matrix set back", [](Scene& s) { s.group->SetMatrix(CMatrix3x3()); }, 2},
      {"path emptied", [](Scene& s) { s.loose->GetCurves().clear(); }, 1},
  };
  Scene scene;
  // Keeping nothing beyond a pass: each edit counts its own work.
  PathBoundsCache cache(0);
  for (const CNode* path : scene.Paths()) cache.BoundBox(*path);
  cache.EndPass();
  for (const Case& c : cases) {
    c.edit(scene);
    const std::size_t before = cache.Computed();
    for (const CNode* path : scene.Paths())
      EXPECT_TRUE(SameBits(cache.BoundBox(*path), GetBoundBox(*path, false, CMatrix3x3()))) << c.name;
    cache.EndPass();
    EXPECT_EQ(cache.Computed() - before, c.recomputed) << c.name;
  }
}

TEST(PathBoundsCache, AReplacedPathAndForgottenPaths) {
  Scene scene;
  PathBoundsCache cache(0);
  for (const CNode* path : scene.Paths()) cache.BoundBox(*path);
  cache.EndPass();
  EXPECT_EQ(cache.Size(), 3u);

  // As an undo puts back a copy made before an edit: another node, maybe at the address
  // of the one it replaces.
  const optional<RectF> original = GetBoundBox(*scene.loose, false, CMatrix3x3());
  std::unique_ptr<CNode> copy = scene.loose->Clone();
  ApplyMatrix(*scene.loose, CMatrix3x3::MakeTranslation(100, 100));
  EXPECT_TRUE(SameBits(cache.BoundBox(*scene.loose), GetBoundBox(*scene.loose, false, CMatrix3x3())));
  scene.root.ChildRemove(scene.loose.get());
  scene.loose.reset();
  CNode* back = copy.get();
  scene.root.ChildAdd(std::move(copy));
  EXPECT_TRUE(SameBits(cache.BoundBox(*back), original));
  cache.BoundBox(*scene.curvy);
  cache.EndPass();

  // An unchanged copy in its original's place is known by its UUID.
  std::unique_ptr<CNode> same = scene.curvy->Clone();
  const CNode* sameAt = same.get();
  scene.group->ChildRemove(scene.curvy.get());
  scene.group->ChildInsert(std::shared_ptr<CNode>(std::move(same)), 0);
  const std::size_t computed = cache.Computed();
  EXPECT_TRUE(SameBits(cache.BoundBox(*sameAt), GetBoundBox(*sameAt, false, CMatrix3x3())));
  EXPECT_EQ(cache.Computed(), computed);
  cache.EndPass();
  EXPECT_EQ(cache.Size(), 1u);
}

// Within the bound, paths not asked for a while are still known when asked again, and an
// edit undone brings back the answer before it; past the bound, what was not asked in the
// last pass is forgotten. Every answer is the uncached one.
TEST(PathBoundsCache, PathsAskedAgainAndEditsUndoneAreKnownWithinTheBound) {
  Scene scene;
  PathBoundsCache cache;
  const auto askAll = [&] {
    for (const CNode* path : scene.Paths())
      EXPECT_TRUE(SameBits(cache.BoundBox(*path), GetBoundBox(*path, false, CMatrix3x3())));
    cache.EndPass();
  };
  askAll();
  ASSERT_EQ(cache.Computed(), 3u);
  // A selection of one path for a few passes, then all of them again.
  for (int pass = 0; pass < 5; ++pass) {
    cache.BoundBox(*scene.triples);
    cache.EndPass();
  }
  EXPECT_EQ(cache.Size(), 3u);
  askAll();
  EXPECT_EQ(cache.Computed(), 3u);
  // Scaled, then set back as an undo does: the scale is computed, its undo and redo not.
  const CMatrix3x3 was = scene.group->GetMatrix();
  scene.group->SetMatrix(CMatrix3x3::MakeScale(0.4f, 0.4f, 0, 0));
  askAll();
  EXPECT_EQ(cache.Computed(), 5u);
  scene.group->SetMatrix(was);
  askAll();
  scene.group->SetMatrix(CMatrix3x3::MakeScale(0.4f, 0.4f, 0, 0));
  askAll();
  EXPECT_EQ(cache.Computed(), 5u);
  // A third place is new.
  scene.group->SetMatrix(CMatrix3x3::MakeTranslation(7, 7));
  askAll();
  EXPECT_EQ(cache.Computed(), 7u);

  // Past the bound the paths not asked go, and the answers before the last.
  PathBoundsCache small(1);
  for (const CNode* path : scene.Paths()) small.BoundBox(*path);
  small.EndPass();
  small.BoundBox(*scene.loose);
  small.EndPass();
  EXPECT_EQ(small.Size(), 1u);
  const std::size_t computed = small.Computed();
  scene.loose->GetCurves()[0].m_points[0].x += 1;
  small.BoundBox(*scene.loose);
  small.EndPass();
  scene.loose->GetCurves()[0].m_points[0].x -= 1;
  EXPECT_TRUE(SameBits(small.BoundBox(*scene.loose), GetBoundBox(*scene.loose, false, CMatrix3x3())));
  EXPECT_EQ(small.Computed(), computed + 2);
}

TEST(PathBoundsCache, GroupBoxesFromTheCacheEqualTheDirectOnes) {
  Scene scene;
  PathBoundsCache cache;
  const auto boxOf = [&cache](const CNode& n) { return cache.BoundBox(n); };
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(SameBits(GetBoundBoxOfGroupDirectPathNodesOnly(*scene.group, boxOf),
                         GetBoundBoxOfGroupDirectPathNodesOnly(*scene.group, false)))
        << round;
    cache.EndPass();
    scene.group->SetMatrix(CMatrix3x3::MakeTranslation(float(round), 2));
  }
  CGroup empty;
  EXPECT_FALSE(GetBoundBoxOfGroupDirectPathNodesOnly(empty, boxOf).has_value());
}

// Boxes worked out ahead on the cores are those BoundBox gives, each computed once: asked
// then, they come from the cache; a path changed since is computed again when asked.
TEST(PathBoundsCache, BoxesPreparedOnTheCoresAreTheUncachedOnes) {
  const KyvSoftware::SharedThreadsScope cores(4);
  CRoot root;
  std::vector<const CNode*> nodes;
  for (int i = 0; i < 600; ++i) {
    std::shared_ptr<CNode> path = i % 3 == 0 ? std::shared_ptr<CNode>(Triples(7.0f * i, 1)) : Curvy(3.0f * i, -2);
    path->SetMatrix(CMatrix3x3::MakeScale(1.0f + 0.01f * static_cast<float>(i % 7), 1, 0, 0));
    root.ChildAdd(path);
    nodes.push_back(path.get());
  }
  PathBoundsCache cache;
  cache.Prepare(nodes);
  EXPECT_EQ(cache.Computed(), nodes.size());
  for (const CNode* node : nodes) EXPECT_TRUE(SameBits(cache.BoundBox(*node), GetBoundBox(*node, false, CMatrix3x3())));
  EXPECT_EQ(cache.Computed(), nodes.size());
  cache.EndPass();
  // Prepared again unchanged: nothing to work out.
  cache.Prepare(nodes);
  EXPECT_EQ(cache.Computed(), nodes.size());
  root.SetMatrix(CMatrix3x3::MakeTranslation(5, 5));
  cache.Prepare(nodes);
  EXPECT_EQ(cache.Computed(), 2 * nodes.size());
  for (const CNode* node : nodes) EXPECT_TRUE(SameBits(cache.BoundBox(*node), GetBoundBox(*node, false, CMatrix3x3())));
  EXPECT_EQ(cache.Computed(), 2 * nodes.size());
}

// Answers worked out by another cache (a drawing bounded where it was read) are taken in
// as asked in the pass: asked next they come from the cache, a path changed since is
// computed again, and an answer the cache held already stays.
TEST(PathBoundsCache, AnswersTakenInFromAnotherCacheAreTheUncachedOnes) {
  Scene scene;
  const auto readAll = [&] {
    PathBoundsCache read;
    for (const CNode* path : scene.Paths()) read.BoundBox(*path);
    return read;
  };
  const auto heldLoose = [&] {
    PathBoundsCache held(1);
    held.BoundBox(*scene.loose);
    held.EndPass();
    return held;
  };
  PathBoundsCache held = heldLoose();
  PathBoundsCache read = readAll();
  ASSERT_EQ(read.Computed(), 3u);
  held.Adopt(std::move(read));
  EXPECT_EQ(read.Size(), 0u);
  EXPECT_EQ(read.Computed(), 0u);
  EXPECT_EQ(held.Size(), 3u);
  EXPECT_EQ(held.Computed(), 1u);
  for (const CNode* path : scene.Paths())
    EXPECT_TRUE(SameBits(held.BoundBox(*path), GetBoundBox(*path, false, CMatrix3x3())));
  EXPECT_EQ(held.Computed(), 1u);
  held.EndPass();
  EXPECT_EQ(held.Size(), 3u);
  scene.curvy->GetCurves()[0].m_points[1].y -= 30;
  scene.group->SetMatrix(CMatrix3x3::MakeTranslation(3, 4));
  for (const CNode* path : scene.Paths())
    EXPECT_TRUE(SameBits(held.BoundBox(*path), GetBoundBox(*path, false, CMatrix3x3())));
  EXPECT_EQ(held.Computed(), 3u);

  // Past the bound, what was taken in is kept as asked in the pass; the held answer that
  // was not asked goes.
  PathBoundsCache bounded = heldLoose();
  PathBoundsCache curvyOnly;
  curvyOnly.BoundBox(*scene.curvy);
  bounded.Adopt(std::move(curvyOnly));
  bounded.EndPass();
  EXPECT_EQ(bounded.Size(), 1u);
  const std::size_t computed = bounded.Computed();
  EXPECT_TRUE(SameBits(bounded.BoundBox(*scene.curvy), GetBoundBox(*scene.curvy, false, CMatrix3x3())));
  EXPECT_EQ(bounded.Computed(), computed);
}

// Paths of corner and curve points of every size, turned, skewed and scaled (the turns of
// a circle of copies among them): the box around each holds its bounds as the running box
// takes them, and a group's box that passes over the paths inside what the others span is
// the box of all of them, bit for bit, while asking for few of the paths' bounds.
TEST(PathBoundsCache, AGroupsBoxPassingOverInnerPathsIsTheBoxOfAllItsPaths) {
  // Hundreds of paths a group, whose boxes around are made on the cores where there are
  // several: the same paths asked on one thread and on four.
  std::vector<std::size_t> askedOnOne;
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const KyvSoftware::SharedThreadsScope cores(threads);
    std::mt19937 random(180);
    const auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int round = 0; round < 40; ++round) {
      CGroup group;
      const float scale = round % 4 == 0 ? 1e-3f : round % 4 == 1 ? 1.0f : round % 4 == 2 ? 300.0f : 1e5f;
      for (int i = 0; i < 300; ++i) {
        std::shared_ptr<CCardinalPath> cardinal;
        std::shared_ptr<CKyvCurvePath> curvy;
        if (i % 3 == 2)
          cardinal = std::shared_ptr<CCardinalPath>(MakeCardinalPath());
        else
          curvy = MakeKyvCurvePath();
        CPathBaseT<StatesCornerNonCorner>* path = cardinal ? static_cast<CPathBaseT<StatesCornerNonCorner>*>(cardinal.get())
                                                           : curvy.get();
        const int curves = 1 + i % 2;
        for (int c = 0; c < curves; ++c) {
          const int n = 1 + static_cast<int>(random() % 9);
          std::vector<PointF> pts;
          std::vector<int> kinds;
          const PointF at{uniform(-50, 50) * scale, uniform(-50, 50) * scale};
          for (int k = 0; k < n; ++k) {
            pts.push_back({at.x + uniform(-8, 8) * scale, at.y + uniform(-8, 8) * scale});
            kinds.push_back(static_cast<int>(random() % 2));
          }
          // Closed now and then, so that the curve's ends meet.
          if (n > 2 && random() % 3 == 0) pts.back() = pts.front();
          if (cardinal)
            cardinal->AddCurve(pts.data(), kinds.data(), pts.size());
          else
            curvy->AddCurve(pts.data(), kinds.data(), pts.size());
        }
        const float turn = i % 4 == 0 ? 0.0f : static_cast<float>(i % 4) * (6.2831855f / 4.0f) + uniform(-0.01f, 0.01f);
        const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
        const float skew = round % 5 == 0 ? uniform(-0.5f, 0.5f) : 0.0f;
        const float size = uniform(0.5f, 2.0f);
        path->SetMatrix(CMatrix3x3({c * size, -s * size + skew, uniform(-20, 20) * scale, s * size, c * size,
                                    uniform(-20, 20) * scale, 0, 0, 1}));
        if (cardinal)
          group.ChildAdd(cardinal);
        else
          group.ChildAdd(curvy);
      }
      std::size_t untold = 0;
      for (const auto& kid : group.GetKids()) {
        const optional<RectF> box = GetBoundBox(*kid, false, CMatrix3x3());
        const optional<RectLTRB> around = BoxAroundBoundBox(*kid);
        ASSERT_TRUE(box) << round;
        if (!around) {
          ++untold;
          continue;
        }
        EXPECT_TRUE(around->left <= box->x && around->top <= box->y && box->x + box->width <= around->right &&
                    box->y + box->height <= around->bottom)
            << round;
      }
      // Only curves of one point have none.
      EXPECT_LT(untold, group.GetKids().size() / 3) << round;
      std::size_t asked = 0;
      const auto boxOf = [&asked](const CNode& n) {
        ++asked;
        return GetBoundBox(n, false, CMatrix3x3());
      };
      EXPECT_TRUE(SameBits(GetBoundBoxOfGroupDirectPathNodesOnly(group, boxOf),
                           GetBoundBoxOfGroupDirectPathNodesOnly(group, false)))
          << round;
      EXPECT_LT(asked, group.GetKids().size()) << round;
      if (threads == 1)
        askedOnOne.push_back(asked);
      else
        EXPECT_EQ(asked, askedOnOne[static_cast<std::size_t>(round)]) << round;
    }
  }
}

// Where the box around a path cannot be told, its bounds are asked: an empty curve (whose
// bounds take in the origin), a path without curves, a robot fill, points beyond the
// floats, a matrix value not a number and paths of other kinds.
TEST(PathBoundsCache, PathsWithoutABoxAroundThemAreBoundedInAGroupsBox) {
  const auto square = [](float x, float y, float side) {
    std::shared_ptr<CKyvCurvePath> p = MakeKyvCurvePath();
    const PointF pts[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    const int kinds[4] = {0, 0, 0, 0};
    p->AddCurve(pts, kinds, 4);
    return p;
  };
  std::shared_ptr<CKyvCurvePath> emptyCurve = square(50, 50, 10);
  emptyCurve->GetCurves()[0].m_points.clear();
  emptyCurve->GetCurves()[0].m_states.clear();
  std::shared_ptr<CKyvCurvePath> noCurves = MakeKyvCurvePath();
  std::shared_ptr<CKyvCurvePath> robot = square(40, 40, 5);
  robot->GetFill().m_type = FillZolt;
  std::shared_ptr<CKyvCurvePath> huge = square(40, 40, 5);
  huge->SetMatrix(CMatrix3x3::MakeScale(3e37f, 3e37f, 0, 0));
  std::shared_ptr<CKyvCurvePath> notANumber = square(40, 40, 5);
  notANumber->SetMatrix(CMatrix3x3({1, std::nanf(""), 0, 0, 1, 0, 0, 0, 1}));
  std::shared_ptr<CKyvBezierPath> triples = Triples(45, 45);
  for (const CNode* node : std::initializer_list<const CNode*>{emptyCurve.get(), noCurves.get(), robot.get(),
                                                               huge.get(), notANumber.get(), triples.get()}) {
    EXPECT_FALSE(BoxAroundBoundBox(*node).has_value());
    CGroup group;
    group.ChildAdd(square(20, 20, 100));
    group.ChildAdd(node == emptyCurve.get()   ? std::shared_ptr<CNode>(emptyCurve)
                   : node == noCurves.get()   ? std::shared_ptr<CNode>(noCurves)
                   : node == robot.get()      ? std::shared_ptr<CNode>(robot)
                   : node == huge.get()       ? std::shared_ptr<CNode>(huge)
                   : node == notANumber.get() ? std::shared_ptr<CNode>(notANumber)
                                              : std::shared_ptr<CNode>(triples));
    std::size_t asked = 0;
    const auto boxOf = [&asked](const CNode& n) {
      ++asked;
      return GetBoundBox(n, false, CMatrix3x3());
    };
    EXPECT_TRUE(SameBits(GetBoundBoxOfGroupDirectPathNodesOnly(group, boxOf),
                         GetBoundBoxOfGroupDirectPathNodesOnly(group, false)));
    EXPECT_EQ(asked, 2u);
  }
}

}  // namespace path_bounds_cache_test
