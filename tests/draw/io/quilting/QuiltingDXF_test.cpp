/*
 * Checks the two DXF writers, which share the layer table and entity framing but differ in units
 * and decoration. SaveDXFGraphics works in inches from the lower left corner and adds text
 * markers, whereas the silhouette variant works in millimetres and writes bare polylines. Small
 * files are compared whole, and larger input is checked by counting entities. Input units are
 * tenths of a millimetre, so 254 is one inch.
 */
#include <gtest/gtest.h>

#include "draw/io/quilting/CommaLocale.h"
#include "draw/io/quilting/QuiltingTestText.h"
#include "draw/io/quilting/QuiltingWriters.h"

namespace quilting_dxf_test {

using namespace KyvSoftware::RorodIdev;
using QuiltingTest::AsText;

namespace {

// Identical in the output of both writers, directly after their headers. DXF alternates a group
// code line with a value line, so the padding of the codes is part of the comparison.
const char* const kTablesAndEntities =
    "  0\nSECTION\n  2\nTABLES\n"
    "  0\nTABLE\n  2\nLAYER\n 70\n  1\n"
    "  0\nLAYER\n  2\n0\n 70\n  0\n 62\n  7\n  6\nCONTINUOUS\n"
    "  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n";

}  // namespace

TEST(QuiltingDXF, OneLineInInchesFromTheLowerLeftCorner) {
  // The drawing is 1 by 0.5 inch and the header extents add half an inch on each side, giving -0.5
  // to 1.5 across and -0.5 to 1.0 up. With y flipped, the input's top point (0,0) lands at 0.5 and
  // (254,127) at 0.
  const std::string expected = std::string(
                                   "999\nDXF created by ZOLT Designer\n"
                                   "  0\nSECTION\n  2\nHEADER\n"
                                   "  9\n$EXTMIN\n 10\n-0.500000\n 20\n-0.500000\n"
                                   "  9\n$EXTMAX\n 10\n1.500000\n 20\n1.000000\n"
                                   "  9\n$PDSIZE\n 40\n0.000000\n"
                                   "  0\nENDSEC\n") +
                               kTablesAndEntities +
                               "  0\nTEXT\n  8\n0\n  6\nCONTINUOUS\n"
                               " 10\n0.000000\n 20\n0.500000\n 30\n0.000000\n 40\n0.030000\n  1\nFirst\n"
                               "  0\nPOLYLINE\n  8\n0\n 66\n1\n"
                               "  0\nVERTEX\n  8\n0\n 10\n0.000000\n 20\n0.500000\n 30\n0.000000\n"
                               "  0\nVERTEX\n  8\n0\n 10\n1.000000\n 20\n0.000000\n 30\n0.000000\n"
                               "  0\nSEQEND\n  8\n0\n"
                               "  0\nTEXT\n  8\n0\n  6\nCONTINUOUS\n"
                               " 10\n1.000000\n 20\n0.000000\n 30\n0.000000\n 40\n0.030000\n  1\nLast\n"
                               "  0\nTEXT\n  8\n0\n  6\nCONTINUOUS\n"
                               " 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n 40\n0.030000\n  1\nsnap=.001\n"
                               "  0\nENDSEC\n  0\nEOF\n";
  EXPECT_EQ(AsText(SaveDXFGraphics({{{0, 0}, {254, 127}}})), expected);
}

TEST(QuiltingDXF, EveryPolylineIsMarkedAndAnEmptyOneWithoutMarkers) {
  const std::string text = AsText(SaveDXFGraphics({{{0, 0}}, {}, {{254, 254}, {508, 0}}}));
  // The search strings include the surrounding line breaks, so a name is counted just where it
  // fills a whole line.
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nPOLYLINE\n"), 3);
  EXPECT_EQ(count("\nSEQEND\n"), 3);
  // One vertex from the first polyline, none from the empty one and two from the last.
  EXPECT_EQ(count("\nVERTEX\n"), 3);
  // The single-point polyline gets both markers, the empty one neither, so each marker occurs
  // twice.
  EXPECT_EQ(count("\nFirst\n"), 2);
  EXPECT_EQ(count("\nLast\n"), 2);
  EXPECT_EQ(count("\nsnap=.001\n"), 1);
  // The empty polyline sits between the first one's "Last" and the next one's "First".
  EXPECT_NE(text.find("  1\nLast\n  0\nPOLYLINE\n  8\n0\n 66\n1\n  0\nSEQEND\n  8\n0\n  0\nTEXT\n"),
            std::string::npos);
}

TEST(QuiltingDXF, SilhouetteInMillimetresWithYNegated) {
  // Tenths of a millimetre divided by 10, measured from the input's own origin: x 10 becomes 1.0
  // and a vertex y of -30 becomes 3.0. Negating y 0 prints as -0.000000. The empty polyline still
  // yields a POLYLINE and SEQEND pair.
  const std::string expected = std::string(
                                   "999\nDXF created by ZOLT Designer\n"
                                   "  0\nSECTION\n  2\nHEADER\n"
                                   "  9\n$EXTMIN\n 10\n1.000000\n 20\n-3.000000\n"
                                   "  9\n$EXTMAX\n 10\n2.000000\n 20\n0.000000\n"
                                   "  9\n$PDSIZE\n 40\n0.000000\n"
                                   "  0\nENDSEC\n") +
                               kTablesAndEntities +
                               "  0\nPOLYLINE\n  8\n0\n 66\n1\n"
                               "  0\nVERTEX\n  8\n0\n 10\n1.000000\n 20\n-0.000000\n 30\n0.000000\n"
                               "  0\nVERTEX\n  8\n0\n 10\n2.000000\n 20\n3.000000\n 30\n0.000000\n"
                               "  0\nSEQEND\n  8\n0\n"
                               "  0\nPOLYLINE\n  8\n0\n 66\n1\n"
                               "  0\nSEQEND\n  8\n0\n"
                               "  0\nENDSEC\n  0\nEOF\n";
  EXPECT_EQ(AsText(SaveDXFGraphics_Silhouette({{{10, 0}, {20, -30}}, {}})), expected);
}

TEST(QuiltingDXF, NoPointGivesNoFile) {
  // A list holding nothing but empty polylines counts as having no point, so not even the header
  // is written.
  for (const QuiltingPolylines& p : {QuiltingPolylines{}, QuiltingPolylines{{}, {}}}) {
    EXPECT_TRUE(SaveDXFGraphics(p).empty());
    EXPECT_TRUE(SaveDXFGraphics_Silhouette(p).empty());
  }
}

TEST(QuiltingDXF, NumbersKeepTheirPointUnderACommaLocale) {
  // Has to exist before the writer runs and stays in force until the test ends. Without a usable
  // locale the test is skipped, since it would prove nothing.
  QuiltingTest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be set up";
  const std::string text = AsText(SaveDXFGraphics({{{0, 0}, {254, 127}}}));
  EXPECT_NE(text.find(" 10\n-0.500000\n 20\n-0.500000\n"), std::string::npos);
  // Nothing in this output legitimately contains a comma, so a single one would betray a localised
  // number.
  EXPECT_EQ(text.find(','), std::string::npos);
}

}  // namespace quilting_dxf_test
