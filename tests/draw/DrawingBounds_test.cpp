/*
 * Compares the bounds that DrawingBoundsOnCores finds on a thread pool with those of the recursive
 * walk GetBBoxRecurse, on trees of random paths and groups. The walk's answer is the expected
 * value, so no box is written out by hand. One seeded generator is passed by reference through the
 * builders, so adding or moving a draw changes every tree after it.
 */
#include "draw/DrawingBounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "fundamentals/WorkPool.h"

namespace drawing_bounds_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

// Comparing the bit patterns tells -0.0 from 0.0 and lets a NaN match the same NaN; comparing
// floats does neither.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

void ExpectSameBits(const RectF& got, const RectF& expected, int round) {
  EXPECT_EQ(Bits(got.x), Bits(expected.x)) << round;
  EXPECT_EQ(Bits(got.y), Bits(expected.y)) << round;
  EXPECT_EQ(Bits(got.width), Bits(expected.width)) << round;
  EXPECT_EQ(Bits(got.height), Bits(expected.height)) << round;
}

// A random path of corner and curve points, or none, with a line of random width.
std::shared_ptr<CNode> RandomPath(std::mt19937& random) {
  std::uniform_real_distribution<float> place(-5000.0f, 5000.0f);
  // Gives 0 to 6 points. With none, AddCurve is not called and the path stays empty.
  const int count = static_cast<int>(random() % 7);
  std::vector<PointF> points;
  std::vector<int> kinds;
  for (int i = 0; i < count; ++i) {
    points.push_back({place(random), place(random)});
    kinds.push_back(static_cast<int>(random() % 2));
  }
  std::shared_ptr<CPathBase> path;
  if (random() % 2 == 0) {
    auto curve = MakeKyvCurvePath();
    if (count > 0) curve->AddCurve(points.data(), kinds.data(), points.size());
    path = std::move(curve);
  } else {
    auto cardinal = MakeCardinalPath();
    if (count > 0) cardinal->AddCurve(points.data(), kinds.data(), points.size());
    path = std::move(cardinal);
  }
  path->GetLine().m_visible = random() % 3 != 0;
  path->GetLine().m_width = static_cast<float>(random() % 400) / 10.0f;
  path->GetFill().m_type = random() % 2 == 0 ? FillSolid : FillNone;
  return path;
}

// The last row 0, 0, 1 keeps the transform affine. Braces evaluate left to right, so the order of
// the draws is fixed.
CMatrix3x3 RandomMatrix(std::mt19937& random) {
  std::uniform_real_distribution<float> near(-1.5f, 1.5f);
  std::uniform_real_distribution<float> move(-300.0f, 300.0f);
  return CMatrix3x3({near(random), near(random), move(random), near(random), near(random), move(random), 0, 0, 1});
}

// Paths in nested groups, each node under a transform of its own now and then.
void AddRandomNodes(CNode& parent, std::mt19937& random, int depth) {
  const int children = 1 + static_cast<int>(random() % 12);
  for (int i = 0; i < children; ++i) {
    std::shared_ptr<CNode> child;
    // Depth is tested first, so at depth 3 there are only paths and no number is drawn for this
    // choice.
    if (depth < 3 && random() % 4 == 0) {
      child = std::make_shared<CGroup>();
      AddRandomNodes(*child, random, depth + 1);
    } else {
      child = RandomPath(random);
    }
    if (random() % 3 == 0) child->SetMatrix(RandomMatrix(random));
    dynamic_cast<CGroupBase&>(parent).ChildAdd(child);
  }
}

}  // namespace

TEST(DrawingBoundsOnCores, EveryDrawingsBoundsAreThoseOfTheWalkBitForBit) {
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    CRoot root;
    if (round % 4 == 1) root.SetMatrix(RandomMatrix(random));
    AddRandomNodes(root, random, 0);
    for (const bool withLine : {true, false}) {
      const RectF expected = GetBBoxRecurse(root, withLine, CMatrix3x3());
      for (const unsigned threads : {1u, 4u}) {
        // The scope lives for one comparison, so the pool of one thread is gone before the pool of
        // four is made.
        const SharedThreadsScope pool(threads);
        ExpectSameBits(DrawingBoundsOnCores(root, withLine), expected, round);
      }
    }
  }
}

// The tree is a root holding one empty group, a case the random trees miss because each of their
// groups gets at least one child.
TEST(DrawingBoundsOnCores, ADrawingWithoutPathsHasTheBoxOfNone) {
  CRoot root;
  root.ChildAdd(std::make_shared<CGroup>());
  const SharedThreadsScope pool(4);
  ExpectSameBits(DrawingBoundsOnCores(root, true), GetBBoxRecurse(root, true, CMatrix3x3()), 0);
}

}  // namespace drawing_bounds_test
