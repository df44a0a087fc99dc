/*
 * Checks that the cubic sections and bounds a path answers, cached or not, equal a direct
 * conversion of its points and states bit for bit. Converted gives the expected sections and
 * Uncached a path for the expected bounds, neither drawing on what a curve has cached; Bits
 * flattens both so that plain vector comparison suffices. A curve carries its cache along when
 * copied, and may be asked for either the cyclic or the open conversion. The tests therefore ask
 * again after a repeat, a change in place, a copy to another kind, a clone, and from several
 * threads at once.
 */
#include "draw/PolyBezierCache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Matrix3x3.h"
#include "draw/PathBounds.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace poly_bezier_cache_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::RectF;
using Behaviour = KyvSoftware::Maths::EKyvCurveToPolyCubicBezierBehaviour;
using Curve = CCurve<StatesCornerNonCorner>;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

// Floats as bits, so that -0 against 0 or a changed NaN payload counts as a difference.
std::vector<std::uint32_t> Bits(const BrokenUpCurve& sections) {
  // A cubic section gives nine words, its type and then four x, y pairs, so a differing type or
  // number of sections also shows.
  std::vector<std::uint32_t> bits;
  for (const PathSection& s : sections) {
    bits.push_back(static_cast<std::uint32_t>(s.second));
    for (const PointF& p : s.first) {
      bits.push_back(std::bit_cast<std::uint32_t>(p.x));
      bits.push_back(std::bit_cast<std::uint32_t>(p.y));
    }
  }
  return bits;
}

std::vector<std::uint32_t> Bits(const optional<RectF>& r) {
  // Missing bounds give an empty vector, which differs from the four zero words of a rectangle at
  // the origin without size.
  if (!r) return {};
  return {std::bit_cast<std::uint32_t>(r->x), std::bit_cast<std::uint32_t>(r->y),
          std::bit_cast<std::uint32_t>(r->width), std::bit_cast<std::uint32_t>(r->height)};
}

// The conversion itself, never cached: what every cached answer must equal.
BrokenUpCurve Converted(const Curve& curve, Behaviour behaviour) {
  const auto& points = curve.m_points;
  const auto& states = curve.m_states;
  // A point without a state counts as a corner; the size is tested first, so states is never read
  // past its end.
  const std::vector<PointF> bezier = KyvSoftware::Maths::KyvCurveToPolyCubicBezier2(
      [&](unsigned i) { return points[i]; }, [&](unsigned i) { return i >= states.size() || states[i] == C; },
      static_cast<unsigned>(points.size()), behaviour);
  BrokenUpCurve sections;
  // Neighbouring sections share an end point, so the list advances by three: seven points give
  // sections 0 to 3 and 3 to 6. Fewer than four points give none.
  for (std::size_t k = 3; k < bezier.size(); k += 3)
    sections.push_back({{bezier[k - 3], bezier[k - 2], bezier[k - 1], bezier[k]}, PathCurveType::Cubic});
  return sections;
}

Curve MakeCurve(const std::vector<PointF>& points, const std::vector<StatesCornerNonCorner>& states) {
  Curve curve;
  curve.m_points = points;
  curve.m_states = states;
  return curve;
}

// A curve of twelve points round a circle, every third from the second a corner, its ends meeting
// on a curve point, where closing the curve smooths the seam.
Curve Ring() {
  std::vector<PointF> points;
  std::vector<StatesCornerNonCorner> states;
  for (int k = 0; k <= 12; ++k) {
    // The remainder gives the thirteenth point the same angle as the first, so the two are equal
    // to the bit and the ends really meet. Both are curve points; the corners fall at 1, 4, 7 and
    // 10.
    const double t = 2 * 3.141592653589793 * (k % 12) / 12;
    points.push_back({static_cast<float>(10 + 7 * std::cos(t)), static_cast<float>(-4 + 5 * std::sin(t))});
    states.push_back(k % 3 == 1 ? C : N);
  }
  return MakeCurve(points, states);
}

// The same curves without their caches.
std::unique_ptr<CKyvCurvePath> Uncached(const CKyvCurvePath& path) {
  // Only points and states are carried over. The matrix and line settings are not, so a comparison
  // of bounds holds only for a path that keeps the defaults.
  auto copy = MakeKyvCurvePath();
  for (const Curve& c : path.GetCurves()) copy->GetCurves().push_back(MakeCurve(c.m_points.items(), c.m_states.items()));
  return copy;
}

struct Kind {
  const char* name;
  // A plain function pointer, which the captureless lambdas below convert to; their spelled-out
  // return type brings both makers to the common base.
  std::unique_ptr<CPathBaseT<StatesCornerNonCorner>> (*make)();
  Behaviour behaviour;
};

const Kind kKinds[] = {
    {"KyvCurvePath", []() -> std::unique_ptr<CPathBaseT<StatesCornerNonCorner>> { return MakeKyvCurvePath(); },
     Behaviour::CyclicIfEndsMeet},
    {"CardinalPath", []() -> std::unique_ptr<CPathBaseT<StatesCornerNonCorner>> { return MakeCardinalPath(); },
     Behaviour::Open},
};

struct CurveCase {
  const char* name;
  Curve curve;
};

std::vector<CurveCase> Curves() {
  Curve open = Ring();
  open.m_points.pop_back();
  open.m_states.pop_back();
  Curve fewStates = Ring();
  fewStates.m_states.resize(5);  // the points after the fifth count as corners
  // The -0.0f among the two points would pass for 0 in a float comparison, so only the bits show
  // whether it was kept. One point or none is expected to give no sections.
  return {
      {"closed ring", Ring()},
      {"open arc", open},
      {"states missing", fewStates},
      {"smooth run of five", MakeCurve({{0, 0}, {4, 3}, {8, -1}, {12, 5}, {16, 0}}, {C, N, N, N, C})},
      {"two points", MakeCurve({{1, 1}, {-0.0f, 2}}, {N, N})},
      {"one point", MakeCurve({{1, 1}}, {C})},
      {"empty", MakeCurve({}, {})},
  };
}

}  // namespace

// Asked twice (the second from the cache), each kind's sections and bounds are the
// conversion's, bit for bit; a curve handed to the other kind answers for that kind.
TEST(PolyBezierCache, AnswersWhatTheConversionAnswers) {
  for (const Kind& kind : kKinds) {
    for (const CurveCase& c : Curves()) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      auto path = kind.make();
      path->GetCurves().push_back(c.curve);
      path->SetMatrix(CMatrix3x3::MakeScale(2, 3, 0, 0));
      // Taken from the unscaled points: the sections are answered in the path's own coordinates,
      // whatever its matrix.
      const auto expected = Bits(Converted(c.curve, kind.behaviour));
      // Asked before any section, so the bounds meet the new curve first; the later call must
      // repeat them once the sections have been asked as well.
      const auto firstBounds = Bits(GetBoundBoxT(*path, true, CMatrix3x3()));
      EXPECT_EQ(Bits(path->BreakupCurveAtIndex(0)), expected);
      EXPECT_EQ(Bits(path->BreakupCurveAtIndex(0)), expected);
      EXPECT_EQ(Bits(GetBoundBoxT(*path, true, CMatrix3x3())), firstBounds);

      for (const Kind& other : kKinds) {
        if (&other == &kind) continue;
        auto second = other.make();
        // For the closed ring the two kinds differ at the seam, so a cached conversion must not be
        // taken for the other behaviour's.
        second->GetCurves() = path->GetCurves();  // the filled cache comes along
        EXPECT_EQ(Bits(second->BreakupCurveAtIndex(0)), Bits(Converted(c.curve, other.behaviour)));
      }
    }
  }
}

// Through a reference taken before the first answer, so that no change notice of the
// point vector can have helped.
TEST(PolyBezierCache, CurveChangedInPlaceAnswersAnew) {
  struct Change {
    const char* name;
    void (*apply)(Curve&, PointF&);
  };
  // Each entry alters something the conversion depends on. Negative zero equals the old 0 under
  // ==, so a cache that compared floats by value would miss it. Cutting the states to 4 turns
  // every later point into a corner, and both the added point and the parted ends stop the ring
  // from closing.
  const Change changes[] = {
      {"point moved", [](Curve&, PointF& p) { p.x += 0.5f; }},
      {"zero made negative zero", [](Curve&, PointF& p) { p.y = -0.0f; }},
      {"state changed", [](Curve& c, PointF&) { c.m_states[5] = C; }},
      {"states cut short", [](Curve& c, PointF&) { c.m_states.resize(4); }},
      {"point added", [](Curve& c, PointF&) { c.m_points.push_back({3, 3}); }},
      {"ends parted", [](Curve& c, PointF&) { c.m_points[c.m_points.size() - 1].x += 1; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    CKyvCurvePath path;
    path.GetCurves().push_back(Ring());
    path.GetCurves()[0].m_points[2] = {5, 0};
    Curve& curve = path.GetCurves()[0];
    // Must not be used once a change has been applied: adding a point may move the vector's
    // storage and leave this reference dangling.
    PointF& held = curve.m_points[2];
    const auto before = Bits(path.BreakupCurveAtIndex(0));
    change.apply(curve, held);
    const auto after = Bits(path.BreakupCurveAtIndex(0));
    EXPECT_EQ(after, Bits(Converted(curve, Behaviour::CyclicIfEndsMeet)));
    // Makes sure the change shows in the sections at all; otherwise a stale answer would pass as
    // well.
    EXPECT_NE(after, before);
    EXPECT_EQ(Bits(GetBoundBoxT(path, false, CMatrix3x3())), Bits(GetBoundBoxT(*Uncached(path), false, CMatrix3x3())));
  }
}

TEST(PolyBezierCache, ChangedCloneLeavesTheOriginalAlone) {
  CKyvCurvePath original;
  original.GetCurves().push_back(Ring());
  const auto answer = Bits(original.BreakupCurveAtIndex(0));
  const std::unique_ptr<CNode> node = original.Clone();
  auto& clone = static_cast<CKyvCurvePath&>(*node);
  EXPECT_EQ(Bits(clone.BreakupCurveAtIndex(0)), answer);

  clone.GetCurves()[0].m_points[1].y -= 2;
  EXPECT_EQ(Bits(clone.BreakupCurveAtIndex(0)), Bits(Converted(clone.GetCurves()[0], Behaviour::CyclicIfEndsMeet)));
  EXPECT_EQ(Bits(original.BreakupCurveAtIndex(0)), answer);
  // Asked again after the original has answered, so that a cache the two shared would show up here
  // with the original's sections.
  EXPECT_EQ(Bits(clone.BreakupCurveAtIndex(0)), Bits(Converted(clone.GetCurves()[0], Behaviour::CyclicIfEndsMeet)));
}

// Threads reading one path at once, its caches empty at the start and then asked of
// different behaviours in turn, so that fills race with reads.
TEST(PolyBezierCache, ConcurrentReadsAgree) {
  CKyvCurvePath kyv;
  for (int k = 0; k < 8; ++k) {
    Curve c = Ring();
    // Each ring has a different point moved, by 0 to 7, so an answer given for the wrong curve is
    // noticed. The first point moves by 0 and the last is never touched, so all eight stay closed.
    c.m_points[static_cast<std::size_t>(k)].x += static_cast<float>(k);
    kyv.GetCurves().push_back(c);
  }
  const CKyvCurvePath& path = kyv;
  std::vector<std::vector<std::uint32_t>> cyclic, open;
  for (const Curve& c : path.GetCurves()) {
    // The expected answers are worked out without asking path itself, so its caches are still
    // empty when the threads start.
    cyclic.push_back(Bits(Converted(c, Behaviour::CyclicIfEndsMeet)));
    open.push_back(Bits(Converted(c, Behaviour::Open)));
  }
  const auto bounds = Bits(GetBoundBoxT(*Uncached(path), true, CMatrix3x3()));

  constexpr int kThreads = 6;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        const std::size_t i = static_cast<std::size_t>(round + t) % path.GetCurves().size();
        const Curve& c = path.GetCurves()[i];
        // The curve repeats every 8 steps and the behaviour every 3, so each curve is asked both
        // ways: curve 0 as open at step 0 and as cyclic at step 8. Neighbouring threads are one
        // step apart and so keep meeting on the same curves.
        const bool asOpen = (round + t) % 3 == 0;
        const auto poly = PolyCubicBezierOf(c, asOpen ? Behaviour::Open : Behaviour::CyclicIfEndsMeet);
        // Each thread counts in its own element, which needs no lock; the totals are checked on
        // the main thread.
        if (Bits(CubicSectionsOf(*poly)) != (asOpen ? open[i] : cyclic[i])) ++failures[static_cast<std::size_t>(t)];
        if (round % 50 == 0 && Bits(GetBoundBoxT(path, true, CMatrix3x3())) != bounds)
          ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  // All threads must have ended before failures is read and before the locals they captured by
  // reference go away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace poly_bezier_cache_test
