/*
 * Checks which labels and ticks a ruler produces for metric and inch documents. Two callbacks, one
 * measuring text and one mapping points to the view, decide how far apart the labels stand; the
 * document size and the origin decide which range is covered. Marker positions are in document
 * units, with 100 to ten millimetres and 254 to an inch. SplitMarkers separates the mixed list so
 * that labels and ticks can be compared on their own.
 */
#include "document/canvas/Ruler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ruler_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;

namespace {

// 6 view units per character (code point).
float SixPerCharacter(const std::string& text) {
  // Continuation bytes of UTF-8 are not counted, so a fraction sign, two bytes long, adds 6 and
  // not 12.
  float width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) width += 6;
  return width;
}

// The shifts of 7 and -3 turn up in no expected value: only distances between mapped points may
// influence the ruler.
Ruler::PointMap Scale(float sx, float sy) {
  return [sx, sy](PointF p) { return PointF{p.x * sx + 7, p.y * sy - 3}; };
}

// Origin 0 puts the zero in the middle of the length, 1 at its start.
Ruler MakeRuler(bool metric, SizeI size, RulerOrigin origin, float scale = 1) {
  return Ruler(SixPerCharacter, Scale(scale, scale), metric, size, origin);
}

struct Split {
  std::vector<std::string> labels;
  std::vector<float> labelPositions;
  std::vector<int> kinds;  // of the ticks, in order
  std::vector<float> tickPositions;
};

Split SplitMarkers(const std::vector<RulerMarker>& markers) {
  Split s;
  for (const RulerMarker& m : markers) {
    if (m.kind == RulerMarker::Label) {
      s.labels.push_back(m.label);
      s.labelPositions.push_back(m.position);
    } else {
      EXPECT_TRUE(m.label.empty());
      s.kinds.push_back(m.kind);
      s.tickPositions.push_back(m.position);
    }
  }
  return s;
}

// Multiplies instead of adding up, so rounding errors don't build up and the lists can be compared
// exactly.
std::vector<float> Range(float from, float step, int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(from + step * static_cast<float>(i));
  return values;
}

// The label spacing a ruler chose.
float StepOf(const std::vector<RulerMarker>& markers) {
  const Split s = SplitMarkers(markers);
  EXPECT_GE(s.labelPositions.size(), 2u);
  return s.labelPositions.size() < 2 ? 0 : s.labelPositions[1] - s.labelPositions[0];
}

}  // namespace

TEST(Ruler, MetricCentredTenMillimetres) {
  const std::vector<RulerMarker> markers = MakeRuler(true, {1000, 600}, 0).CalculateHorizontal();
  // 11 labels and 101 ticks: ten intervals of ten, plus the major that closes the range.
  EXPECT_EQ(markers.size(), 112u);
  const Split s = SplitMarkers(markers);
  EXPECT_EQ(s.labels, (std::vector<std::string>{"-50", "-40", "-30", "-20", "-10", "0", "10", "20", "30", "40", "50"}));
  EXPECT_EQ(s.labelPositions, Range(-500, 100, 11));
  // Each interval: the major tick, then nine ticks with the fifth a half tick; the major at
  // 500 has its tick and nothing after it.
  ASSERT_EQ(s.kinds.size(), 101u);
  for (int interval = 0; interval < 10; ++interval)
    EXPECT_EQ(std::vector<int>(s.kinds.begin() + interval * 10, s.kinds.begin() + interval * 10 + 10),
              (std::vector<int>{1, 3, 3, 3, 3, 2, 3, 3, 3, 3}));
  EXPECT_EQ(s.kinds.back(), 1);
  EXPECT_EQ(s.tickPositions, Range(-500, 10, 101));
  // A label comes before the ticks of its major.
  EXPECT_EQ(markers[0].kind, RulerMarker::Label);
  EXPECT_EQ(markers[1].kind, RulerMarker::MajorTick);
  EXPECT_EQ(markers[1].position, -500);
}

TEST(Ruler, MetricFromTheOrigin) {
  const std::vector<RulerMarker> markers = MakeRuler(true, {1000, 600}, 1).CalculateHorizontal();
  EXPECT_EQ(markers.size(), 112u);
  const Split s = SplitMarkers(markers);
  EXPECT_EQ(s.labels, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  EXPECT_EQ(s.labelPositions, Range(0, 100, 11));
  EXPECT_EQ(s.tickPositions, Range(0, 10, 101));
}

TEST(Ruler, InchCentredQuarterInches) {
  const Split s = SplitMarkers(MakeRuler(false, {1000, 1000}, 0).CalculateHorizontal());
  EXPECT_EQ(s.labels, (std::vector<std::string>{"-1\u00BE", "-1\u00BD", "-1\u00BC", "-1", "-\u00BE", "-\u00BD",
                                                "-\u00BC", "0", "\u00BC", "\u00BD", "\u00BE", "1", "1\u00BC",
                                                "1\u00BD", "1\u00BE"}));
  // A quarter inch is 63.5 units, and 7 * 63.5 = 444.5. The eighth major, at 508, lies outside the
  // 500 on either side.
  EXPECT_EQ(s.labelPositions.front(), -444.5f);
  EXPECT_EQ(s.labelPositions.back(), 444.5f);
  // Eight subdivisions of 63.5 / 8, the half tick at the fourth; ticks of the major below
  // the first label reach into the range.
  // The major at -508 keeps its last six ticks.
  EXPECT_EQ(std::vector<int>(s.kinds.begin(), s.kinds.begin() + 14),
            (std::vector<int>{3, 3, 2, 3, 3, 3, 1, 3, 3, 3, 2, 3, 3, 3}));
  EXPECT_EQ(s.tickPositions[6], -444.5f);
  EXPECT_FLOAT_EQ(s.tickPositions[7], -444.5f + 7.9375f);
  // The first subdivision after -508 is at -500.0625, just outside the range, so the ticks begin
  // with the second, at -492.125.
  EXPECT_FLOAT_EQ(s.tickPositions.front(), -500.0625f + 7.9375f);
  EXPECT_LE(s.tickPositions.back(), 500);
  EXPECT_GT(s.tickPositions.back(), 500 - 7.9375f);
}

TEST(Ruler, InchFromTheOriginByWholeInches) {
  // Labels of 100 units need 150 between majors: a quarter and a half inch are too close.
  Ruler ruler([](const std::string&) { return 100.0f; }, Scale(1, 1), false, {1000, 1000}, 1);
  const Split s = SplitMarkers(ruler.CalculateHorizontal());
  EXPECT_EQ(s.labels, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(s.labelPositions, (std::vector<float>{0, 254, 508, 762}));
  // Four majors with eight ticks each, 254 / 8 = 31.75 apart. The last is at 984.25; the next
  // would be the major at 1016, beyond 1000.
  EXPECT_EQ(s.tickPositions.size(), 32u);
  EXPECT_FLOAT_EQ(s.tickPositions.back(), 762 + 7 * 31.75f);
}

TEST(Ruler, TheStepFollowsTheZoom) {
  struct Case {
    bool metric;
    float scale;
    float labelWidth;  // of any text
    float step;
  };
  // A label needs one and a half times its width. At scale 0.5 and width 48 that is 72 view units:
  // 100 units give only 50, 200 give 100, so 200 is chosen. The rows with width 0 leave the tick
  // spacing as the only limit.
  const Case cases[] = {
      {true, 1, 24, 100},     {true, 0.5f, 48, 200},   {true, 0.25f, 0, 200},  // 10 mm subdivides below 3 units
      {true, 0.1f, 24, 500},  {true, 0.05f, 24, 1000}, {false, 1, 24, 63.5f},  {false, 0.5f, 24, 127},
      {false, 0.2f, 24, 254}, {false, 0.1f, 24, 508},  {false, 0.05f, 24, 1270}, {false, 0.01f, 0, 1270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.metric ? "mm at " : "inch at ") + std::to_string(c.scale));
    const float width = c.labelWidth;
    // The length of 10000 leaves room for at least two labels even at the largest step, which
    // StepOf needs.
    Ruler ruler([width](const std::string&) { return width; }, Scale(c.scale, c.scale), c.metric, {10000, 10000}, 1);
    EXPECT_FLOAT_EQ(StepOf(ruler.CalculateHorizontal()), c.step);
    EXPECT_FLOAT_EQ(StepOf(ruler.CalculateVertical()), c.step);
  }
}

TEST(Ruler, TheVerticalRulerTakesTheHeightAndTheYAxis) {
  // On the y axis 100 units are 30 view units, less than the 36 that a four-character text needs,
  // so the step becomes 200. The x axis keeps its own scale and its 11 labels.
  Ruler ruler(SixPerCharacter, Scale(1, 0.3f), true, {1000, 600}, 0);
  const Split s = SplitMarkers(ruler.CalculateVertical());
  EXPECT_EQ(s.labels, (std::vector<std::string>{"-20", "0", "20"}));
  EXPECT_EQ(s.tickPositions.front(), -300);
  EXPECT_EQ(s.tickPositions.back(), 300);
  EXPECT_EQ(SplitMarkers(ruler.CalculateHorizontal()).labels.size(), 11u);
}

TEST(Ruler, AnAxisRunningBackwardsFallsBackToTheLargestStep) {
  std::vector<std::string> measured;
  const auto width = [&](const std::string& text) {
    measured.push_back(text);
    return 0.0f;
  };
  Ruler metric(width, Scale(-1, -1), true, {3000, 3000}, 1);
  const Split m = SplitMarkers(metric.CalculateHorizontal());
  EXPECT_EQ(m.labels, (std::vector<std::string>{"0", "100", "200", "300"}));
  EXPECT_EQ(m.kinds.size(), 31u);
  // One measurement for each step that was tried and rejected; the largest step is taken without
  // measuring. The text is a fixed wide sample, not a label of this ruler.
  EXPECT_EQ(measured, (std::vector<std::string>(3, "-999")));

  // Both rulers write to the same list through the captured reference.
  measured.clear();
  Ruler inch(width, Scale(-1, -1), false, {3000, 3000}, 1);
  const Split i = SplitMarkers(inch.CalculateVertical());
  EXPECT_EQ(i.labels, (std::vector<std::string>{"0", "5", "10"}));
  EXPECT_EQ(measured, (std::vector<std::string>(4, "-99\u00BE")));
}

TEST(Ruler, OddLengthsAndEmptyDocuments) {
  // Centred on an odd length the ends are half units: -500.5 ... 500.5.
  const Split odd = SplitMarkers(MakeRuler(true, {1001, 1001}, 0).CalculateHorizontal());
  // Majors stay on multiples of the step and don't move to the ends of the range.
  EXPECT_EQ(odd.labelPositions.front(), -500);
  EXPECT_EQ(odd.tickPositions.back(), 500);

  const Split empty = SplitMarkers(MakeRuler(true, {0, 0}, 0).CalculateHorizontal());
  // A range of length zero still contains the point 0, so it gets one label and its major tick.
  // The negative length below contains nothing.
  EXPECT_EQ(empty.labels, (std::vector<std::string>{"0"}));
  EXPECT_EQ(empty.kinds, (std::vector<int>{1}));
  EXPECT_TRUE(MakeRuler(false, {-100, -100}, 1).CalculateVertical().empty());
}

TEST(Ruler, EmptyCallbacksThrow) {
  // Constructing with an empty callback is accepted; the exception comes when the ruler first
  // tries to measure a text.
  Ruler ruler(nullptr, Scale(1, 1), true, {1000, 1000}, 0);
  EXPECT_THROW(ruler.CalculateHorizontal(), std::bad_function_call);
}

}  // namespace ruler_test
