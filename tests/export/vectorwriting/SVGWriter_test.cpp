/*
 * Checks the exact text of the SVG writers: one takes shapes made of point outlines, the other
 * takes paths made of line and cubic sections. WriteShapes and WritePaths run them into a memory
 * stream with a black line of width 2 as the fallback style, and small helpers cut the path
 * definitions and the view box out of the document. Coordinates are tenths of a millimetre, so in
 * the default unit each number is written at a tenth of its value. The number and style texts that
 * the writers build on are also tested directly.
 */
#include "export/vectorwriting/SVGWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "WrittenText.h"

namespace svg_writer_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::optional;
using KyvSoftware::Archivers::MemoryStreamRW;
using KyvSoftware::CommonTypes::RectF;
using VectorsTest::TextOf;

namespace {

// The fill stays unset, which is why the default style below reads fill:none.
VectorRenderParameters BlackLine(std::uint16_t width) {
  VectorRenderParameters p;
  p.strokeColour = {255, 0, 0, 0};
  p.hasStroke = true;
  p.strokeWidth = width;
  return p;
}

const VectorWriteUnits kMillimetres{EVectorUnit::Millimetres, {}};

std::string WriteShapes(const std::vector<VectorShape>& shapes, VectorWriteUnits units = kMillimetres,
                        optional<RectF> area = {}) {
  MemoryStreamRW<> stream;
  // A failed expectation is recorded but does not stop the helper, so the caller still gets
  // whatever text was written.
  EXPECT_TRUE(WriteSVG(shapes, stream, units, BlackLine(2), area));
  return TextOf(stream);
}

std::string WritePaths(const std::vector<PathNodeData>& paths, VectorWriteUnits units = kMillimetres,
                       optional<RectF> area = {}) {
  MemoryStreamRW<> stream;
  EXPECT_TRUE(WriteCurveDataToSVG(paths, stream, units, BlackLine(2), area));
  return TextOf(stream);
}

VectorShape ShapeOf(std::vector<std::vector<PointF>> outlines) {
  VectorShape shape;
  shape.outlines = std::move(outlines);
  return shape;
}

// The d attribute of every path element, in order.
std::vector<std::string> PathDefinitions(const std::string& document) {
  std::vector<std::string> defs;
  for (std::size_t at = document.find("<path d=\""); at != std::string::npos;
       at = document.find("<path d=\"", at + 1)) {
    // The nine characters of the search text are skipped, so the value runs from there to the next
    // quote.
    const std::size_t start = at + 9;
    defs.push_back(document.substr(start, document.find('"', start) - start));
  }
  return defs;
}

std::string ViewBox(const std::string& document) {
  const std::size_t start = document.find("viewBox=\"") + 9;
  return document.substr(start, document.find('"', start) - start);
}

std::string Printed(float value) {
  // The largest float has 39 digits before the point; with the sign, the point and six decimals
  // that is 47 characters, so 80 hold every finite value.
  char text[80];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The line width of 2 is scaled like a coordinate, giving 0.2 millimetres.
const std::string kDefaultStyle =
    "style=\"fill:none; stroke:#000000; stroke-opacity:1; stroke-width:0.200000; stroke-linejoin:round; "
    "fill-rule:evenodd; \"";

}  // namespace

TEST(SVGWriter, SquareInMillimetresIsWrittenWhole) {
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"10.000000mm\" height=\"10.000000mm\" "
      "viewBox=\"0.000000 0.000000 10.000000 10.000000\">\n"
      "<g>\n"
      "<path d=\"M0,0 L10,0 10,10 0,0  z \" " +
      kDefaultStyle +
      " />\n"
      "</g>\n"
      "</svg>\n";
  // The last point equals the first, which closes the outline with z; the repeated point is still
  // written. One L serves all the points after the first. Unlike curve data, shapes get no margin,
  // so the view box starts at 0.
  EXPECT_EQ(WriteShapes({ShapeOf({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}})}), expected);

  // The single-shape form writes the same document, and each text goes out in one write.
  VectorsTest::CountingStream stream;
  WriteSVG(ShapeOf({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}}), stream, kMillimetres, BlackLine(2), {});
  EXPECT_EQ(TextOf(stream), expected);
  // The document has six lines and takes six writes; splitting a line into pieces would raise the
  // count.
  EXPECT_EQ(stream.writes, 6);
  EXPECT_EQ(stream.flushes, 0);
}

// The value times the scale is rounded to whole thousandths, halves away from zero, then printed
// with six significant digits: 12345.678 becomes 12345.7. Where that form would need an exponent,
// as for 1234567, three fixed decimals are written instead. A negative value that rounds to
// nothing loses its sign.
TEST(SVGWriter, FloatFormat3dpRoundsToThousandths) {
  struct Case {
    float value, scale;
    const char* text;
  };
  for (const Case& c : {Case{12.5f, 1, "12.5"}, Case{0.0004f, 1, "0"}, Case{0.0005f, 1, "0.001"},
                        Case{-0.0004f, 1, "0"}, Case{-0.0006f, 1, "-0.001"}, Case{-0.0f, 1, "0"},
                        Case{12345.678f, 1, "12345.7"}, Case{1234567, 1, "1234567.000"}, Case{999999, 1, "999999"},
                        Case{100, 0.1f, "10"}, Case{-254, 1.0f / 254.0f, "-1"},
                        // Past 2,147,483.6 the thousandths no longer fit 32 bits.
                        Case{2147484, 1, "2147484.000"}, Case{-5000000, 1, "-5000000.000"},
                        Case{3e8f, 10, "3000000000.000"}, Case{1e20f, 1, "100000002004087734272.000"},
                        // Beyond a thousandth of the float range the thousandths overflow:
                        // the value itself is written, where it was "inf".
                        Case{0x1p120f, 1, "1329227995784915872903807060280344576.000"},
                        Case{-0x1p120f, 1, "-1329227995784915872903807060280344576.000"}}) {
    EXPECT_EQ(FloatFormat3dp(c.value, c.scale), c.text) << c.value << " x " << c.scale;
  }
}

TEST(SVGWriter, StyleText) {
  VectorRenderParameters p;
  p.hasFill = true;
  p.fillColour = {255, 10, 171, 255};
  p.hasStroke = true;
  p.strokeColour = {128, 1, 2, 3};
  p.strokeWidth = 5;
  // The scale acts on the width alone: 5 * 0.1 = 0.5. Alpha 128 becomes 128 / 255 = 0.501961, and
  // each colour byte takes two hex digits, so 10 is 0A.
  EXPECT_EQ(ToSvgStyleString(p, 0.1f),
            "fill:#0AABFF; fill-opacity:1.000000; stroke:#010203; stroke-opacity:0.501961; stroke-width:0.500000; "
            "stroke-linejoin:round; ");
  p.fillColour.a = 0;
  p.strokeColour.a = 255;
  // A fill with alpha 0 is still written with its colour, since the flag decides and not the
  // alpha. A full alpha reads 1 for the stroke but 1.000000 for the fill.
  EXPECT_EQ(ToSvgStyleString(p, 1.0f),
            "fill:#0AABFF; fill-opacity:0.000000; stroke:#010203; stroke-opacity:1; stroke-width:5.000000; "
            "stroke-linejoin:round; ");
  p.hasFill = false;
  p.hasStroke = false;
  // Without a stroke the opacity, width and join entries go too.
  EXPECT_EQ(ToSvgStyleString(p, 1.0f), "fill:none; stroke:none; ");
  // The fill rule is added here and not by ToSvgStyleString, so it follows any style text.
  EXPECT_EQ(MakeStyleAttribute("fill:none; "), "style=\"fill:none; fill-rule:evenodd; \"");
}

TEST(SVGWriter, ShapesWithTheirOwnStyleAndOddOutlines) {
  VectorShape own = ShapeOf({{{10, 20}}, {{0, 0}, {0, 0}}});
  VectorRenderParameters red;
  red.hasFill = true;
  red.fillColour = {255, 255, 0, 0};
  own.renderParameters = red;
  const std::string document = WriteShapes({own, ShapeOf({}), ShapeOf({{}, {{10, 10}, {20, 10}}})});
  // One point never closes; two equal points do; an empty outline adds nothing.
  EXPECT_EQ(PathDefinitions(document), (std::vector<std::string>{"M1,2 M0,0 L0,0  z ", "", "M1,1 L2,1 "}));
  // A shape's own parameters replace the fallback entirely: they have no stroke, so stroke:none
  // appears and not the black line.
  EXPECT_NE(document.find("<path d=\"M1,2 M0,0 L0,0  z \" style=\"fill:#FF0000; fill-opacity:1.000000; "
                          "stroke:none; fill-rule:evenodd; \" />\n"),
            std::string::npos);
  // A shape without outlines still gets an element, in the fallback style.
  EXPECT_NE(document.find("<path d=\"\" " + kDefaultStyle + " />\n"), std::string::npos);
}

TEST(SVGWriter, UnitsScaleAndName) {
  const std::vector<VectorShape> shapes{ShapeOf({{{0, 0}, {254, 508}}})};
  struct Case {
    VectorWriteUnits units;
    std::uint32_t scaleBits;  // 0: not checked
    const char* name;
  };
  for (const Case& c :
       {Case{{EVectorUnit::Inches, {}}, 0x3B810204u, "in"}, Case{{EVectorUnit::Points, {}}, 0x3E912245u, "pt"},
        Case{{EVectorUnit::Pixels, {}}, 0x3E912245u, ""},
        Case{{EVectorUnit::Pixels, 96.0f}, std::bit_cast<std::uint32_t>(96.0f / 254.0f), ""},
        Case{{EVectorUnit::Millimetres, {}}, std::bit_cast<std::uint32_t>(0.1f), "mm"},
        Case{{static_cast<EVectorUnit>(9), {}}, std::bit_cast<std::uint32_t>(0.1f), "mm"}}) {
    const float s = SvgWriterDetail::ScaleOf(c.units).scale;
    // The bits are compared, so even a difference in the last place of the scale shows. Points and
    // pixels without a resolution share one scale, pixels at 96 use 96 / 254, and an unknown unit
    // falls back to millimetres.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s), c.scaleBits) << c.name;
    const std::string document = WriteShapes(shapes, c.units);
    const std::string size = "width=\"" + Printed(254 * s) + c.name + "\" height=\"" + Printed(508 * s) + c.name + "\"";
    EXPECT_NE(document.find(size), std::string::npos) << document;
  }
  EXPECT_NE(WriteShapes(shapes, {EVectorUnit::Inches, {}}).find("width=\"1.000000in\" height=\"2.000000in\""),
            std::string::npos);
}

TEST(SVGWriter, DocumentRectangle) {
  // Given: only scaled, for both writers (no margin).
  const RectF area{-100, 50, 300, 200};
  // The last two numbers of the rectangle are its width and height, so 300 by 200 becomes 30 by
  // 20. The shape's single point has no say in it.
  EXPECT_EQ(ViewBox(WriteShapes({ShapeOf({{{0, 0}}})}, kMillimetres, area)), "-10.000000 5.000000 30.000000 20.000000");
  EXPECT_EQ(ViewBox(WritePaths({}, kMillimetres, area)), "-10.000000 5.000000 30.000000 20.000000");

  // Nothing to bound: the start values of the bounds, unchanged by the margin.
  const std::string x = Printed(std::bit_cast<float>(0x7E7FFFFFu)), w = Printed(std::bit_cast<float>(0xFEFFFFFFu));
  // Neighbouring floats of this size lie far more than 1 apart, so adding the margin changes
  // nothing. The negative width and height show that no point was counted.
  const std::string start = x + " " + x + " " + w + " " + w;
  const std::string emptyShapes = WriteShapes({});
  EXPECT_EQ(ViewBox(emptyShapes), start);
  EXPECT_EQ(emptyShapes.find("<path"), std::string::npos);
  EXPECT_NE(emptyShapes.find("width=\"" + w + "mm\""), std::string::npos);
  EXPECT_EQ(ViewBox(WritePaths({})), start);
  EXPECT_EQ(ViewBox(WritePaths({PathNodeData{}})), start);

  // The outlines' exact bounds, without margin.
  EXPECT_EQ(ViewBox(WriteShapes({ShapeOf({{{-50, 30}, {150, 20}}}), ShapeOf({{{0, 130}}})})),
            "-5.000000 2.000000 20.000000 11.000000");
}

TEST(SVGWriter, CurveBoundsAreTightWithAMillimetreMargin) {
  // The controls lie at y = 100, the curve reaches only 75 (at t = 0.5).
  const PathNodeData arch{{{{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true}}}, {}};
  // The curve's highest point, 75, gives 7.5, and a margin of 1 on both sides makes the height
  // 9.5. Bounds taken from the control points would give 12.
  EXPECT_EQ(ViewBox(WritePaths({arch})), "-1.000000 -1.000000 12.000000 9.500000");
  // An S whose x runs past both ends through interior extrema: the box is the one the curve
  // itself spans, sampled densely.
  const float xs[4] = {0, 400, -300, 100};
  const PathNodeData s{{{{{{xs[0], 0}, {xs[1], 0}, {xs[2], 100}, {xs[3], 100}}, true}}}, {}};
  float lo = 0, hi = 0;
  // Starting lo and hi at 0 is sound because the curve begins at x = 0. Samples can miss an
  // extremum by half a step at most, and the curve is nearly flat there, so the tolerance of 1e-4
  // below is enough.
  for (int i = 0; i <= 10000; ++i) {
    const double t = i / 10000.0, mt = 1 - t;
    const double v = mt * mt * mt * xs[0] + 3 * mt * mt * t * xs[1] + 3 * mt * t * t * xs[2] + t * t * t * xs[3];
    lo = std::min(lo, static_cast<float>(v));
    hi = std::max(hi, static_cast<float>(v));
  }
  // Makes sure the curve really runs past its end points at 0 and 100; otherwise bounds taken from
  // the ends alone would pass.
  ASSERT_LT(lo, -20.0f);
  ASSERT_GT(hi, 120.0f);
  float x, y, w, h;
  ASSERT_EQ(std::sscanf(ViewBox(WritePaths({s})).c_str(), "%f %f %f %f", &x, &y, &w, &h), 4);
  EXPECT_NEAR(x, lo * 0.1f - 1, 1e-4);
  EXPECT_NEAR(x + w, hi * 0.1f + 1, 1e-4);
  EXPECT_FLOAT_EQ(y, -1.0f);
  EXPECT_FLOAT_EQ(h, 12.0f);
  // Lines count by their two points; a cubic of another point count is left out.
  const PathNodeData mixed{{{{{{0, 0}, {100, 50}}, false}, {{{500, 500}, {1, 1}, {2, 2}}, true}}}, {}};
  // Only the line counts: 100 by 50 becomes 10 by 5, plus 2 of margin each way. The point at 500
  // in the three-point cubic would have widened the box to 52.
  EXPECT_EQ(ViewBox(WritePaths({mixed})), "-1.000000 -1.000000 12.000000 7.000000");
}

TEST(SVGWriter, CurvePathDefinitions) {
  PathNodeData closed;
  // The first sub-path ends where it began and gets a Z; the second stays open. A later section
  // first draws a line to its own start, even if the pen is already there, hence L10,0 twice.
  closed.subPaths = {{{{{0, 0}, {100, 0}}, false}, {{{100, 0}, {100, 50}, {50, 100}, {0, 0}}, true}},
                     {{{{200, 0}, {300, 0}}, false}}};
  PathNodeData emptySubPaths;
  // Two sub-paths without sections differ from no sub-paths at all: this record still writes an
  // element, with an empty definition and its own style.
  emptySubPaths.subPaths = {{}, {}};
  VectorRenderParameters green;
  green.hasFill = true;
  green.fillColour = {51, 0, 255, 0};
  emptySubPaths.renderParameters = green;
  const std::string document = WritePaths({closed, PathNodeData{}, emptySubPaths});
  // A record without sub-paths writes no element.
  EXPECT_EQ(PathDefinitions(document),
            (std::vector<std::string>{"M0,0 L10,0 L10,0 C10,5 5,10 0,0 Z M20,0 L30,0 ", ""}));
  EXPECT_NE(document.find("<path d=\"\" style=\"fill:#00FF00; fill-opacity:0.200000; stroke:none; "
                          "fill-rule:evenodd; \" />\n"),
            std::string::npos);
}

TEST(SVGWriter, SectionsShortOfPointsArePassedOver) {
  PathNodeData path;
  // Sections with too few points are skipped one by one, and the rest of the sub-path is kept. The
  // first usable section supplies the M, so the path starts at 0,0 and not at the lone point 5,5.
  path.subPaths = {{{{{5, 5}}, false},  // a line of one point
                    {{{0, 0}, {10, 0}}, false},
                    {{{10, 0}, {20, 0}, {0, 0}}, true},  // a cubic of three points
                    {{}, false}},
                   {{{}, true}}};
  const std::string document = WritePaths({path});
  EXPECT_EQ(PathDefinitions(document), (std::vector<std::string>{"M0,0 L1,0 "}));
  // The skipped points do not count for the bounds either: the line of 10 gives a width of 1 + 2 =
  // 3, where the point at 20 would have made it 4.
  EXPECT_EQ(ViewBox(document), "-1.000000 -1.000000 3.000000 2.000000");
}

}  // namespace svg_writer_test
