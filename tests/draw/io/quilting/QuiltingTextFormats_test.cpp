/*
 * Checks five plain-text stitch formats against complete expected files. A table of writers drives
 * the checks for empty input, and separate tests cover each format's origin, y direction, number
 * layout and grouping of polylines. Input is in tenths of a millimetre and 254 units make an inch,
 * or 1000 in the QLI format.
 */
#include <gtest/gtest.h>

#include <functional>

#include "draw/io/quilting/CommaLocale.h"
#include "draw/io/quilting/QuiltingTestText.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace quilting_text_formats_test {

using namespace KyvSoftware::RorodIdev;
using QuiltingTest::AsText;

namespace {

// Lets one loop call different save functions; the name just labels a failure.
struct Writer {
  const char* name;
  std::function<std::vector<std::uint8_t>(const QuiltingPolylines&)> save;
};

const Writer kWriters[] = {
    {"QLI", SaveQLIGraphics},
    {"PC Quilter", SavePCQuilterTXT},
    {"CompuQuilter", SaveCompuQuilterCMDCQP},
    {"QCC", SaveShirleyStitcherQCC},
    {"HQF", SaveHandiQuilterHQF},
};

}  // namespace

TEST(QuiltingTextFormats, EmptyListGivesNoFile) {
  for (const Writer& w : kWriters) EXPECT_TRUE(w.save({}).empty()) << w.name;
}

TEST(QuiltingTextFormats, OnlyEmptyPolylinesGiveHeadersAndClosings) {
  // Entries follow the order of kWriters, so a writer added there needs its text at the same
  // position here. The last two formats have neither header nor closing and yield nothing.
  const std::string expected[] = {
      "#CAD2DMC\nCS\nVMXY\nEN\n",
      "*Exported stitch data for CompuQuilter\n",
      "Exported stitch data for CompuQuilter\nEND\nREPEAT=NO\nPNOTE\nENOTE\n",
      "",
      "",
  };
  for (std::size_t i = 0; i < std::size(kWriters); ++i)
    EXPECT_EQ(AsText(kWriters[i].save({{}, {}})), expected[i]) << kWriters[i].name;
}

TEST(QuiltingTextFormats, QliIsRelativeToThePreviousEndInThousandthsOfAnInch) {
  // The reference stays fixed for a whole polyline: the second one is measured from (254,0), so
  // (508,254) gives 1000,-1000 with y flipped. The first polyline is measured from its own start.
  EXPECT_EQ(AsText(SaveQLIGraphics({{{0, 0}, {254, 0}}, {{508, 0}, {508, 254}}})),
            "#CAD2DMC\nCS\nVMXY\n"
            "VP 0000,0000\nVP 1000,0000\nVE\nBGS\nAMS\n"
            "VP 1000,0000\nVP 1000,-1000\nVE\nBGS\nAMS\n"
            "EN\n");
}

TEST(QuiltingTextFormats, QliSignsAndWideValues) {
  // Empty polylines neither move the reference nor write anything.
  EXPECT_EQ(AsText(SaveQLIGraphics({{}, {{10, 10}, {-244, -244}, {2550, 10}}})),
            "#CAD2DMC\nCS\nVMXY\n"
            "VP 0000,0000\nVP -1000,1000\nVP 10000,0000\nVE\nBGS\nAMS\n"
            "EN\n");
}

TEST(QuiltingTextFormats, PcQuilterInchesFromTheLeftEdgeCentredVertically) {
  // The extent is 127 high with its centre at 63.5, so y 0 lies 0.25 inch above it. Numbers are
  // padded to six characters, which leaves a blank where a minus sign would stand.
  EXPECT_EQ(AsText(SavePCQuilterTXT({{{0, 0}, {254, 127}}})),
            "*Exported stitch data for CompuQuilter\nsegment 0\n 0.000  0.250\n 1.000 -0.250\n");
  // A point on the centre line has a negative zero.
  EXPECT_EQ(AsText(SavePCQuilterTXT({{{0, 0}, {254, 0}}})),
            "*Exported stitch data for CompuQuilter\nsegment 0\n 0.000 -0.000\n 1.000 -0.000\n");
  // Segments are numbered by their place in the list, empty polylines included.
  EXPECT_EQ(AsText(SavePCQuilterTXT({{}, {{5, 5}}})),
            "*Exported stitch data for CompuQuilter\nsegment 1\n 0.000 -0.000\n");
}

TEST(QuiltingTextFormats, CompuQuilterLiftsThePenBeforeEveryPolyline) {
  // The pen goes down after the first point, so a lone point still gets its PD. For (5,5), x is
  // 5/254 = 0.020 and y is (63.5-5)/254 = 0.230. The empty polyline leaves no trace.
  EXPECT_EQ(AsText(SaveCompuQuilterCMDCQP({{{0, 0}, {254, 127}}, {}, {{5, 5}}})),
            "Exported stitch data for CompuQuilter\n"
            "PU\nX0.000 Y0.250\nPD\nX1.000 Y-0.250\n"
            "PU\nX0.020 Y0.230\nPD\n"
            "END\nREPEAT=NO\nPNOTE\nENOTE\n");
}

TEST(QuiltingTextFormats, QccStartsANewRunFrom2Point5Millimetres) {
  // The gap runs from the last written point to the next start, ignoring the empty polyline
  // between: 100 to 124 is 24 units and stays in the run, while 125 reaches the limit of 25.
  EXPECT_EQ(AsText(SaveShirleyStitcherQCC({{{0, 0}, {100, 0}}, {}, {{124, 0}, {250, 0}}})),
            "c s\n"
            "c e s\np X0.000 Y0.000\np X0.394 Y0.000\nc e e\n"
            "c e s\np X0.488 Y0.000\np X0.984 Y0.000\nc e e\n");
  EXPECT_EQ(AsText(SaveShirleyStitcherQCC({{{0, 0}, {100, 0}}, {{125, 0}, {250, 0}}})),
            "c s\n"
            "c e s\np X0.000 Y0.000\np X0.394 Y0.000\nc e e\n"
            "c s\n"
            "c e s\np X0.492 Y0.000\np X0.984 Y0.000\nc e e\n");

  struct Case {
    KyvSoftware::CommonTypes::PointI secondStart;
    int runs;
  };
  // The straight-line distance decides, in either direction: (15,20) is exactly 25 away, whereas
  // (15,19) is about 24.2.
  for (const Case c : {Case{{15, 20}, 2}, Case{{-15, -20}, 2}, Case{{15, 19}, 1}, Case{{0, 0}, 1}}) {
    const std::string text = AsText(SaveShirleyStitcherQCC({{{0, 0}}, {c.secondStart}}));
    int runs = 0;
    // The opening of a polyline, "c e s", does not contain "c s", so just the run headers are
    // counted.
    for (std::size_t at = text.find("c s\n"); at != std::string::npos; at = text.find("c s\n", at + 1)) ++runs;
    EXPECT_EQ(runs, c.runs) << c.secondStart.x << "," << c.secondStart.y;
  }
}

TEST(QuiltingTextFormats, QccAndHqfKeepYDownward) {
  EXPECT_EQ(AsText(SaveShirleyStitcherQCC({{{0, 0}, {0, 254}}})),
            "c s\nc e s\np X0.000 Y-0.500\np X0.000 Y0.500\nc e e\n");
  // Each line holds one segment as start and end, so three points give two lines and the middle
  // point appears in both.
  EXPECT_EQ(AsText(SaveHandiQuilterHQF({{{0, 0}, {254, 0}, {254, 254}}})),
            "0.000 -0.500 1.000 -0.500\n1.000 -0.500 1.000 0.500\n");
}

TEST(QuiltingTextFormats, HqfSkipsPolylinesWithoutASegment) {
  // One point makes no segment, and with nothing else to write the result is empty.
  EXPECT_TRUE(SaveHandiQuilterHQF({{{5, 5}}}).empty());
  EXPECT_EQ(AsText(SaveHandiQuilterHQF({{{0, 0}}, {{0, 0}, {254, 0}}})), "0.000 0.000 1.000 0.000\n");
}

TEST(QuiltingTextFormats, NumbersKeepTheirPointUnderACommaLocale) {
  QuiltingTest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be set up";
  EXPECT_EQ(AsText(SavePCQuilterTXT({{{0, 0}, {254, 127}}})),
            "*Exported stitch data for CompuQuilter\nsegment 0\n 0.000  0.250\n 1.000 -0.250\n");
  EXPECT_EQ(AsText(SaveHandiQuilterHQF({{{0, 0}, {254, 0}, {254, 254}}})),
            "0.000 -0.500 1.000 -0.500\n1.000 -0.500 1.000 0.500\n");
}

}  // namespace quilting_text_formats_test
