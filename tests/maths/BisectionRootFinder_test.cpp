/*
 * Tests a bisection search that halves a bracket and consults two predicates, each given the
 * bracket's width and the function's value. The first accepts a midpoint and ends the search as
 * converged; the second decides which midpoints may be remembered as the fallback when the
 * iterations run out. The last test covers the memo that calls a function once per argument.
 */
#include "maths/BisectionRootFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace bisection_root_finder_test {

using namespace KyvSoftware::Maths;

namespace {

const float kTiny = 1.0f / 1048576.0f;  // 2^-20

std::function<bool(float, float)> NarrowerThan(float w) {
  // The comparison is strict, so a bracket exactly as wide as the limit needs one more halving.
  return [w](float width, float) { return width < w; };
}

const std::function<bool(float, float)> kNever = [](float, float) { return false; };
const std::function<bool(float, float)> kAlways = [](float, float) { return true; };

}  // namespace

TEST(BisectionRootFinder, ConvergesAndEvaluatesEachArgumentOnce) {
  int calls = 0;
  auto f = [&calls](float x) {
    ++calls;
    return x - 0.3f;
  };
  // An empty second predicate is allowed and means that no fallback candidate is kept.
  const auto r = FindRootByBisectionMethod(f, 0, 1, 100, NarrowerThan(kTiny), {});
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.root, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(r.value, r.root - 0.3f);
  // The width at iteration i is 2^(1-i): below 2^-20 at the 22nd.
  EXPECT_EQ(r.iterations, 22u);
  // The lower bound is always an argument seen before, except the very first.
  EXPECT_EQ(calls, 23);
}

TEST(BisectionRootFinder, BracketOfOneScanStepClosesAtTheSixteenthIteration) {
  const auto r = FindRootByBisectionMethod([](float x) { return x - 0.3f; }, 0.296875f, 0.3125f, 20,
                                           NarrowerThan(kTiny), NarrowerThan(kTiny));
  EXPECT_TRUE(r.found && r.converged);
  // The bracket starts 2^-6 wide, so the width at iteration i is 2^(-5-i): equal to the limit at
  // the 15th and below it at the 16th.
  EXPECT_EQ(r.iterations, 16u);
  EXPECT_NEAR(r.root, 0.3f, 2e-6f);
}

TEST(BisectionRootFinder, NoIterationsEvaluatesNothing) {
  int calls = 0;
  const auto r = FindRootByBisectionMethod(
      [&calls](float x) {
        ++calls;
        return x;
      },
      -1, 1, 0, kAlways, kAlways);
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(calls, 0);
}

TEST(BisectionRootFinder, NotFoundWhenNothingIsAcceptedInTime) {
  int calls = 0;
  const auto r = FindRootByBisectionMethod(
      [&calls](float x) {
        ++calls;
        return x - 0.3f;
      },
      0, 1, 7, kNever, {});
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.converged);
  // Seven midpoints and the first lower bound.
  EXPECT_EQ(calls, 8);
}

TEST(BisectionRootFinder, BestCandidateHasTheSmallestMagnitude) {
  struct Case {
    const char* name;
    float offset;
    float root;
    unsigned iteration;
  } cases[] = {
      // Midpoints 0.5, 0.25, 0.375, 0.3125, 0.28125.
      {"positive best", 0.3f, 0.3125f, 4},
      // Midpoints 0.5, 0.75, 0.625, 0.6875, 0.71875: the first candidate is negative
      // and must still give way to smaller magnitudes.
      {"negative best", 0.7f, 0.6875f, 4},
  };
  for (const Case& c : cases) {
    const float offset = c.offset;
    const auto r = FindRootByBisectionMethod([offset](float x) { return x - offset; }, 0, 1, 5,
                                             kNever, kAlways);
    EXPECT_TRUE(r.found) << c.name;
    EXPECT_FALSE(r.converged) << c.name;
    EXPECT_FLOAT_EQ(r.root, c.root) << c.name;
    EXPECT_FLOAT_EQ(r.value, c.root - c.offset) << c.name;
    // The count is that of the iteration which gave the candidate, not of all five. For 0.3 the
    // values are 0.2, -0.05, 0.075, 0.0125 and -0.01875, so the fourth wins.
    EXPECT_EQ(r.iterations, c.iteration) << c.name;
  }
  // The better-predicate decides what may become a candidate at all.
  const auto onlyPositive = FindRootByBisectionMethod(
      [](float x) { return x - 0.7f; }, 0, 1, 5, kNever, [](float, float v) { return v >= 0; });
  // Of the values, 0.05 at 0.75 and 0.01875 at 0.71875 are positive; the smaller comes at the
  // fifth midpoint.
  EXPECT_FLOAT_EQ(onlyPositive.root, 0.71875f);
  EXPECT_EQ(onlyPositive.iterations, 5u);
}

TEST(BisectionRootFinder, EmptyFunctionsAndPredicates) {
  // The accepting predicate, unlike the other one, has to be set.
  EXPECT_THROW(FindRootByBisectionMethod([](float x) { return x; }, -1, 1, 3, {}, {}),
               std::bad_function_call);
  // An empty function reads as 0 everywhere: the first midpoint is accepted.
  const auto r = FindRootByBisectionMethod({}, 2, 4, 3, [](float, float v) { return v == 0; }, {});
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.root, 3.0f);
}

TEST(FCacher, CallsTheFunctionOncePerArgument) {
  int calls = 0;
  FCacher<float> memo([&calls](float x) {
    ++calls;
    return x * 2;
  });
  EXPECT_EQ(memo.get(1.5f), 3.0f);
  EXPECT_EQ(memo.get(1.5f), 3.0f);
  EXPECT_EQ(memo.get(-0.25f), -0.5f);
  EXPECT_EQ(calls, 2);
  // NaN is unordered with every key, which can confuse a sorted lookup, so an ordinary argument is
  // asked for afterwards.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(memo.get(nan)));
  EXPECT_EQ(memo.get(2.0f), 4.0f);  // the memo stays usable after a NaN
  EXPECT_EQ(FCacher<float>().get(7.0f), 0.0f);
}

}  // namespace bisection_root_finder_test
