/*
 * Pushes small float pictures through Resampler one row at a time and compares what comes out with
 * values worked out by hand or with another run. Control alternates: put_line hands over a source
 * row, then get_line is called until it returns null, because one source row may complete no
 * destination row or several. The constructor reports bad arguments through status instead of
 * throwing, so the tests read that field as well as the rows. The last tests cover a used-up, a
 * restarted and an overfilled resampler.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/Resampler.h"

namespace resampler_test {

using namespace KyvSoftware::Graphics;

namespace {

using Image = std::vector<float>;  // rows of samples

// Feeds every source row, collecting destination rows as soon as they come.
Image Resample(Resampler& r, const Image& src, int srcWidth, int dstWidth) {
  Image out;
  // The height is not passed but derived, so srcWidth must not be 0: 30 samples at width 6 make 5
  // rows.
  const int srcHeight = int(src.size()) / srcWidth;
  for (int y = 0; y < srcHeight; ++y) {
    // Finished rows are drained and copied before the next put_line, which keeps the resampler
    // from having to hold more source rows than the filter needs.
    EXPECT_TRUE(r.put_line(src.data() + y * srcWidth)) << "row " << y;
    while (const float* row = r.get_line()) out.insert(out.end(), row, row + dstWidth);
  }
  return out;
}

void ExpectNear(const Image& actual, const Image& expected, float tolerance, const std::string& name) {
  // ASSERT leaves only this helper, not the calling test; it is needed because the loop indexes
  // expected by the size of actual.
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << name << " sample " << i;
}

}  // namespace

TEST(Resampler, FilterTable) {
  EXPECT_EQ(Resampler::get_filter_num(), 16);
  // Valid indexes run from 0 to 15, so 16 and -1 are the nearest ones outside on either side.
  EXPECT_EQ(Resampler::get_filter_name(16), nullptr);
  EXPECT_EQ(Resampler::get_filter_name(-1), nullptr);
  EXPECT_STREQ(Resampler::get_filter_name(0), "box");
  EXPECT_STREQ(Resampler::get_filter_name(7), "lanczos4");
  EXPECT_STREQ(Resampler::get_filter_name(15), "quadratic_mix");
  // Every filter builds and keeps a flat picture flat, up and down.
  const Image flat(6 * 5, 42.0f);
  for (int i = 0; i < Resampler::get_filter_num(); ++i) {
    const char* name = Resampler::get_filter_name(i);
    for (const auto& [w, h] : {std::pair{9, 7}, std::pair{3, 2}}) {
      // The limits 0 and 0 mean no clamping, otherwise 42 could not come through. 9 x 7 enlarges
      // the 6 x 5 source and 3 x 2 shrinks it.
      Resampler r(6, 5, w, h, Resampler::BoundaryClamp, 0.0f, 0.0f, name);
      ASSERT_EQ(r.status, Resampler::StatusOk) << name;
      ExpectNear(Resample(r, flat, 6, w), Image(std::size_t(w * h), 42.0f), 1e-3f, name);
    }
  }
}

TEST(Resampler, FilterNamesCompareExactly) {
  // Differs from the known name "lanczos4" in the case of one letter only. The object still
  // exists, and must then refuse rows and deliver none.
  Resampler bad(4, 4, 8, 8, Resampler::BoundaryClamp, 0.0f, 0.0f, "Lanczos4");
  EXPECT_EQ(bad.status, Resampler::StatusBadFilterName);
  const float row[4] = {};
  EXPECT_FALSE(bad.put_line(row));
  EXPECT_EQ(bad.get_line(), nullptr);
  Resampler byDefault(4, 4, 8, 8);
  EXPECT_EQ(byDefault.status, Resampler::StatusOk);
}

TEST(Resampler, ReflectBoundaries) {
  struct Case {
    int j, n;
    Resampler::Boundary_Op op;
    int expected;
  };
  // Reflection is not symmetric: -1 gives 1, so the first sample is not repeated, while 5 of 5
  // gives 4, so the last one is. It folds once and then clamps: -7 folds to 7 and stops at 4, 12
  // folds to -3 and stops at 0. Wrapping is a true modulo, so -5 of 5 gives 0.
  const Case cases[] = {
      {-1, 5, Resampler::BoundaryReflect, 1}, {5, 5, Resampler::BoundaryReflect, 4},
      {-7, 5, Resampler::BoundaryReflect, 4}, {12, 5, Resampler::BoundaryReflect, 0},
      {-1, 5, Resampler::BoundaryWrap, 4},    {-5, 5, Resampler::BoundaryWrap, 0},
      {7, 5, Resampler::BoundaryWrap, 2},     {7, 5, Resampler::BoundaryClamp, 4},
      {-3, 5, Resampler::BoundaryClamp, 0},   {3, 5, Resampler::BoundaryWrap, 3},
      // Any other value clamps.
      {7, 5, Resampler::Boundary_Op(-1), 4},  {-3, 5, Resampler::Boundary_Op(9), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Resampler::reflect(c.j, c.n, c.op), c.expected) << c.j << " of " << c.n << " op " << c.op;
}

TEST(Resampler, BoxAndTentWeights) {
  struct Case {
    const char* filter;
    int srcW, dstW;
    Image src, expected;
  };
  // Box from 4 to 2 averages pairs: (1 + 5) / 2 = 3 and (-2 + 8) / 2 = 3. Tent from 2 to 4 puts
  // the centres at -0.25, 0.25, 0.75 and 1.25; the second gives 0.75 * 0 + 0.25 * 4 = 1, and the
  // outer two clamp to the end samples.
  const Case cases[] = {
      {"box", 4, 4, {1, 5, -2, 7}, {1, 5, -2, 7}},
      {"box", 4, 2, {1, 5, -2, 8}, {3, 3}},
      {"tent", 2, 4, {0, 4}, {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    // The same along x (one row) and along y (one column).
    Resampler rx(c.srcW, 1, c.dstW, 1, Resampler::BoundaryClamp, 0.0f, 0.0f, c.filter);
    ExpectNear(Resample(rx, c.src, c.srcW, c.dstW), c.expected, 1e-6f, std::string(c.filter) + " x");
    Resampler ry(1, c.srcW, 1, c.dstW, Resampler::BoundaryClamp, 0.0f, 0.0f, c.filter);
    ExpectNear(Resample(ry, c.src, 1, 1), c.expected, 1e-6f, std::string(c.filter) + " y");
  }
}

TEST(Resampler, ImpulseResponsesFollowTheKernels) {
  // At scale 1 destination sample i reads the impulse at 4 with the weight
  // kernel(i + offset - 4) / (sum of the kernel over the taps).
  struct Case {
    const char* filter;
    // An offset of 0.5 puts samples 3 and 4 at -0.5 and 0.5 from the impulse. Lanczos3 weighs both
    // alike, while box takes only the first because its interval is half open.
    float offset;
    Image expected;
  };
  // The mitchell row counts in units of 1/18: 16/18 in the centre and 1/18 on either side, which
  // add up to 1.
  const float sixth = 1.0f / 6.0f, ninth = 1.0f / 18.0f;
  const Case cases[] = {
      {"b-spline", 0.0f, {0, 0, 0, sixth, 4 * sixth, sixth, 0, 0, 0}},
      {"mitchell", 0.0f, {0, 0, 0, ninth, 16 * ninth, ninth, 0, 0, 0}},
      {"catmullrom", 0.0f, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"bell", 0.0f, {0, 0, 0, 0.125f, 0.75f, 0.125f, 0, 0, 0}},
      {"quadratic_interp", 0.0f, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"quadratic_approx", 0.0f, {0, 0, 0, 0.125f, 0.75f, 0.125f, 0, 0, 0}},
      {"quadratic_mix", 0.0f, {0, 0, 0, 0.05f, 0.9f, 0.05f, 0, 0, 0}},
      {"gaussian", 0.0f, {0, 0, 0, 0.00649f, 0.98701f, 0.00649f, 0, 0, 0}},
      {"lanczos3", 0.5f, {0, 0.02446f, -0.13587f, 0.61141f, 0.61141f, -0.13587f, 0.02446f, 0, 0}},
      {"box", 0.5f, {0, 0, 0, 1, 0, 0, 0, 0, 0}},  // -0.5 <= t < 0.5
  };
  const Image impulse{0, 0, 0, 0, 1, 0, 0, 0, 0};
  for (const Case& c : cases) {
    Resampler r(9, 1, 9, 1, Resampler::BoundaryClamp, 0.0f, 0.0f, c.filter, nullptr, nullptr, 1.0f, 1.0f,
                c.offset);
    ExpectNear(Resample(r, impulse, 9, 9), c.expected, 2e-5f, c.filter);
  }
}

TEST(Resampler, ClampLimitsOvershoot) {
  const Image step{0, 0, 0, 255, 255, 255};
  Resampler free(6, 1, 24, 1, Resampler::BoundaryClamp, 0.0f, 0.0f, "lanczos4");
  const Image unclamped = Resample(free, step, 6, 24);
  float highest = 0.0f, lowest = 0.0f;
  for (float v : unclamped) {
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
  }
  // Without overshoot on both sides of the step the comparison with the clamped run below would
  // prove nothing.
  EXPECT_GT(highest, 255.0f);
  EXPECT_LT(lowest, 0.0f);
  Resampler limited(6, 1, 24, 1, Resampler::BoundaryClamp, 0.0f, 255.0f, "lanczos4");
  const Image clamped = Resample(limited, step, 6, 24);
  // Equality is exact because both runs do the same arithmetic; the limits apply to the finished
  // samples, not to the steps between the two axes.
  for (std::size_t i = 0; i < clamped.size(); ++i)
    EXPECT_EQ(clamped[i], std::min(255.0f, std::max(0.0f, unclamped[i]))) << i;
}

TEST(Resampler, RowProtocol) {
  // 3 -> 6 rows with tent: the first destination row needs source rows 0 and 1.
  Resampler r(2, 3, 2, 6, Resampler::BoundaryClamp, 0.0f, 0.0f, "tent");
  const float rows[3][2] = {{0, 0}, {4, 4}, {8, 8}};
  EXPECT_EQ(r.get_line(), nullptr);
  ASSERT_TRUE(r.put_line(rows[0]));
  ASSERT_NE(r.get_line(), nullptr);  // centre -0.25: row 0 only, clamped
  // Destination row 1 has its centre at 0.25 and so also needs source row 1, which has not been
  // put yet. Null here means "feed more", not an error.
  EXPECT_EQ(r.get_line(), nullptr);
  ASSERT_TRUE(r.put_line(rows[1]));
  ASSERT_TRUE(r.put_line(rows[2]));
  // Starts at 1 because the first destination row was already collected above.
  int produced = 1;
  while (r.get_line()) ++produced;
  EXPECT_EQ(produced, 6);
  // All three source rows are in, so a fourth is refused, yet status stays Ok: running out of rows
  // is not a failure.
  EXPECT_FALSE(r.put_line(rows[0]));
  EXPECT_EQ(r.get_line(), nullptr);
  EXPECT_EQ(r.status, Resampler::StatusOk);
}

TEST(Resampler, RestartAndSharedListsRepeatTheResult) {
  Image src(7 * 5);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = float((i * 37) % 11);
  Resampler first(7, 5, 4, 9, Resampler::BoundaryReflect, 0.0f, 0.0f, "mitchell");
  const Image once = Resample(first, src, 7, 4);
  ASSERT_EQ(once.size(), 36u);
  // The first pass used up the five source rows; without the restart put_line would refuse the
  // next one.
  first.restart();
  EXPECT_EQ(Resample(first, src, 7, 4), once);

  Resampler::Contrib_List *x = nullptr, *y = nullptr;
  first.get_clists(&x, &y);
  ASSERT_NE(x, nullptr);
  // The second resampler takes the weight lists of the first instead of building its own. The
  // first is declared earlier and therefore outlives it, which keeps the lists valid while they
  // are in use.
  Resampler second(7, 5, 4, 9, Resampler::BoundaryReflect, 0.0f, 0.0f, "mitchell", x, y);
  EXPECT_EQ(Resample(second, src, 7, 4), once);
}

TEST(Resampler, OversizedSourcesReportFailure) {
  // 65535 is accepted as a width further down, so 65536 is the first one refused. Zero and
  // negative sizes end in the same status.
  for (const auto& [w, h] : {std::pair{65536, 1}, std::pair{1, 70000}, std::pair{0, 4}, std::pair{4, -1}}) {
    Resampler r(w, h, 2, 2, Resampler::BoundaryClamp, 0.0f, 0.0f, "box");
    EXPECT_EQ(r.status, Resampler::StatusOutOfMemory) << w << " x " << h;
    const float row[1] = {};
    EXPECT_FALSE(r.put_line(row));
    EXPECT_EQ(r.get_line(), nullptr);
  }
  Resampler largest(65535, 1, 1, 1, Resampler::BoundaryClamp, 0.0f, 0.0f, "box");
  EXPECT_EQ(largest.status, Resampler::StatusOk);
  Resampler noDestination(4, 4, 0, 4, Resampler::BoundaryClamp, 0.0f, 0.0f, "box");
  EXPECT_EQ(noDestination.status, Resampler::StatusOutOfMemory);
}

TEST(Resampler, ScanBufferFull) {
  // Wrapping makes the first destination rows need the last source rows, so every
  // source row must be held: more than the scan buffer takes.
  const int rows = Resampler::MaxScanBufSize + 100;
  Resampler r(1, rows, 1, rows / 2, Resampler::BoundaryWrap, 0.0f, 0.0f, "b-spline");
  ASSERT_EQ(r.status, Resampler::StatusOk);
  const float sample = 1.0f;
  // The loop ends at the first refusal. Finished rows are drained after each put, so the refusal
  // cannot come from output left waiting.
  bool accepted = true;
  for (int y = 0; y < rows && accepted; ++y) {
    accepted = r.put_line(&sample);
    while (r.get_line()) {
    }
  }
  EXPECT_FALSE(accepted);
  EXPECT_EQ(r.status, Resampler::StatusScanBufferFull);
}

}  // namespace resampler_test
