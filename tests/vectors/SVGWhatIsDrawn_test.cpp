// What SVG's own rules draw of small documents, and what they leave out: sub-paths of
// zero length, the containers "switch" and "a" with their transforms and opacity, what
// an element of no drawing kind holds, paints that refer to no paint server, lengths in
// error and colour functions that mix numbers and percentages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/KyvBezierPath.h"
#include "vectors/SVGTestDocuments.h"

namespace svg_what_is_drawn_test {

using namespace svg_test_documents;

TEST(SVGWhatIsDrawn, ASubPathOfZeroLengthIsNotDrawn) {
  const std::string line = " stroke=\"red\" stroke-width=\"6\"/>";
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const std::string d : {"M8 8L8 8", "M8 8l0 0", "M8 8h0v0", "M8 8L8 8z", "M8 8C8 8 8 8 8 8", "M8 8Q8 8 8 8z",
                                "M8 8L8 8M9 9"}) {
      const auto read = ReadSvg("<path d=\"" + d + "\"" + line, "width=\"16\" height=\"16\"", type);
      EXPECT_TRUE(PathsOf(*read->node).empty()) << d << " " << type;
      EXPECT_EQ(Picture(*read->node, 16, 16).PaintedCount(), 0) << d;
      EXPECT_TRUE(read->reader.skippedValues.empty()) << d;
    }
    // Filled, it has no area either; beside a sub-path of some length it leaves the path as
    // that one alone.
    const auto filled = ReadSvg("<path d=\"M8 8L8 8z\" fill=\"red\"/>", "", type);
    EXPECT_TRUE(PathsOf(*filled->node).empty());
    const auto beside = ReadSvg("<path fill=\"none\" d=\"M8 8L8 8M0 0h4\"" + line, "", type);
    ASSERT_EQ(PathsOf(*beside->node).size(), 1u) << type;
    ExpectBox(BoxOf(*beside->node), {0, 0, 4, 0});
    EXPECT_EQ(PathsOf(*beside->node)[0]->GetCurveCount(), 1u);
  }
  // A loop that ends where it starts has a length.
  const auto loop = ReadSvg("<path d=\"M8 8C20 20 -4 20 8 8\"" + line);
  EXPECT_EQ(PathsOf(*loop->node).size(), 1u);
  // A step that does not move adds no corner: three anchors, the sides straight.
  const auto stepped = ReadSvg("<path fill=\"none\" d=\"M0 0L10 0L10 0L10 10\"" + line);
  ASSERT_EQ(PathsOf(*stepped->node).size(), 1u);
  const auto& curves = dynamic_cast<const CKyvBezierPath&>(*PathsOf(*stepped->node)[0]).GetCurves();
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].m_points.size(), 9u);
}

TEST(SVGWhatIsDrawn, ARoundCapDrawsADiscOfASubPathOfZeroLength) {
  const std::string round = " stroke=\"#0000ff\" stroke-width=\"20\" stroke-linecap=\"round\"";
  const struct {
    std::string body;
    std::vector<RectF> discs;     // user units, in order
    std::vector<RectF> others;    // the other paths, before the discs
    std::vector<std::string> named;
  } cases[] = {
      {"<path d=\"M100 70 L100 70\"" + round + "/>", {{90, 60, 20, 20}}, {}, {}},
      {"<path d=\"M100 70z\"" + round + "/>", {{90, 60, 20, 20}}, {}, {}},
      {"<path d=\"M100 70C100 70 100 70 100 70\"" + round + " transform=\"translate(5 0)\"/>", {{95, 60, 20, 20}}, {}, {}},
      // Inherited; a lone move-to has no cap.
      {"<g stroke-linecap=\"round\"><path d=\"M100 70h0M0 0\" stroke=\"#0000ff\" stroke-width=\"20\"/></g>",
       {{90, 60, 20, 20}}, {}, {}},
      // Dots apart, each a path of its own, after the fill and line of the square.
      {"<path d=\"M0 0h10v10h-10zM30 5l0 0M36 5l0 0\" fill=\"#008000\"" + round + "/>",
       {{20, -5, 20, 20}, {26, -5, 20, 20}}, {{0, 0, 10, 10}}, {}},
      // A line, a polyline and a polygon of no length, under their transform.
      {"<line x1=\"5\" y1=\"5\" x2=\"5\" y2=\"5\" transform=\"scale(2 1)\"" + round + "/>", {{-10, -5, 40, 20}}, {}, {}},
      {"<polyline points=\"5 5 5 5\"" + round + "/>", {{-5, -5, 20, 20}}, {}, {}},
      {"<polygon points=\"5 5\"" + round + " fill=\"red\"/>", {{-5, -5, 20, 20}}, {}, {}},
      // Butt caps draw nothing; square ones nothing either, named.
      {"<path d=\"M100 70 L100 70\" stroke=\"#0000ff\" stroke-width=\"20\" stroke-linecap=\"butt\"/>", {}, {}, {}},
      {"<path d=\"M100 70 L100 70\" stroke=\"#0000ff\" stroke-width=\"20\" stroke-linecap=\"square\"/>", {}, {},
       {"stroke-linecap square: a sub-path of zero length is not drawn"}},
      // No line, no dot.
      {"<path d=\"M100 70 L100 70\" stroke-linecap=\"round\"/>", {}, {}, {}},
      {"<path d=\"M100 70 L100 70\" stroke=\"#0000ff\" stroke-width=\"0\" stroke-linecap=\"round\"/>", {}, {}, {}},
      // A cap that does not read is named and is none: butt.
      {"<path d=\"M100 70 L100 70\" stroke=\"#0000ff\" stroke-width=\"20\" stroke-linecap=\"rounded\"/>", {}, {},
       {"path stroke-linecap: rounded"}},
  };
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const auto& c : cases) {
      const auto read = ReadSvg(c.body, "", type);
      ASSERT_NE(read->node, nullptr) << c.body;
      const std::vector<const CPathBase*> paths = PathsOf(*read->node);
      ASSERT_EQ(paths.size(), c.others.size() + c.discs.size()) << c.body << " " << type;
      for (std::size_t i = 0; i < c.others.size(); ++i) ExpectBox(BoxOf(*paths[i]), c.others[i], 0.05f);
      for (std::size_t i = 0; i < c.discs.size(); ++i) {
        const CPathBase& disc = *paths[c.others.size() + i];
        ExpectBox(BoxOf(disc), c.discs[i], 0.05f);
        EXPECT_EQ(disc.GetFill().m_type, FillSolid) << c.body;
        EXPECT_EQ(disc.GetFill().m_colour, 0xFF0000FFu) << c.body;
        EXPECT_FALSE(disc.GetLine().m_visible) << c.body;
        ASSERT_EQ(disc.GetCurveCount(), 1u);
        const SectionCount sections = CountSections(disc);
        EXPECT_EQ(sections.straight, 0u) << c.body << " " << type;
        if (type == CurveType_Bezier) {
          EXPECT_EQ(sections.all, 4u) << c.body;
        }
      }
      EXPECT_EQ(read->reader.skippedValues, c.named) << c.body;
    }
  }
  // The disc takes the line's opacity; the paint is right where the dot stands.
  const auto faded = ReadSvg("<path d=\"M8 8h0\" stroke=\"#0000ff\" stroke-opacity=\"0.5\" stroke-width=\"10\" "
                             "stroke-linecap=\"round\"/>");
  ASSERT_EQ(PathsOf(*faded->node).size(), 1u);
  EXPECT_EQ(PathsOf(*faded->node)[0]->GetFill().m_colour, 0x800000FFu);
  Picture picture(*faded->node, 16, 16);
  EXPECT_TRUE(picture.Painted(8, 8));
  EXPECT_TRUE(picture.Painted(4, 8));
  EXPECT_FALSE(picture.Painted(2, 2));
}

TEST(SVGWhatIsDrawn, ARoundCapDotPastTheDrawingsRangeIsLeftOutAndNamed) {
  const std::string square = "<rect width=\"3\" height=\"3\"/>";
  const auto dot = [](const std::string& width) {
    return "<path d=\"M5 5z\" stroke=\"#0000ff\" stroke-width=\"" + width + "\" stroke-linecap=\"round\"/>";
  };
  const std::string named = kRoundCapDotLeftOut;
  const struct {
    std::string body;
    std::vector<RectF> boxes;  // user units: the square, then the disc when it is drawn
    std::vector<std::string> named;
  } cases[] = {
      {square + dot("1e30"), {{0, 0, 3, 3}}, {named}},
      // 13e6 user units are 3.44e7 in the drawing, a radius past its 2^24; 12e6 are not.
      {square + dot("13e6"), {{0, 0, 3, 3}}, {named}},
      {square + dot("12e6"), {{0, 0, 3, 3}, {-6e6 + 5, -6e6 + 5, 12e6, 12e6}}, {}},
      // In the drawing's space: a group that makes it small brings it in.
      {square + "<g transform=\"scale(1e-24)\">" + dot("1e30") + "</g>", {{0, 0, 3, 3}, {-5e5, -5e5, 1e6, 1e6}}, {}},
      // A copy that makes it large leaves it out; the one in the definition is not drawn.
      {square + "<defs>" + dot("20").insert(5, " id=\"d\"") + "</defs><use href=\"#d\" transform=\"scale(1e6)\"/>",
       {{0, 0, 3, 3}}, {named}},
      // Too large where it is defined, in defs or a symbol: left out of its copies, named.
      {square + "<defs>" + dot("1e30").insert(5, " id=\"d\"") + "</defs><use href=\"#d\"/>", {{0, 0, 3, 3}}, {named}},
      {square + "<symbol id=\"s\">" + dot("1e30") + "</symbol><use href=\"#s\"/>", {{0, 0, 3, 3}}, {named}},
      {square + "<defs><g id=\"g\">" + dot("1e30") + "</g></defs><use href=\"#g\" x=\"4\"/>", {{0, 0, 3, 3}}, {named}},
      // Nothing draws it: no word.
      {square + "<defs>" + dot("1e30").insert(5, " id=\"d\"") + "</defs>", {{0, 0, 3, 3}}, {}},
      {square + "<defs><g id=\"g\" display=\"none\">" + dot("1e30") + "</g></defs><use href=\"#g\"/>",
       {{0, 0, 3, 3}}, {}},
  };
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const auto& c : cases) {
      const auto read = ReadSvg(c.body, "", type);
      ASSERT_NE(read->node, nullptr) << c.body << " " << type;
      const std::vector<const CPathBase*> paths = PathsOf(*read->node);
      ASSERT_EQ(paths.size(), c.boxes.size()) << c.body << " " << type;
      const SectionCount sides = CountSections(*paths[0]);
      EXPECT_EQ(sides.all, 4u) << c.body;
      EXPECT_EQ(sides.straight, 4u) << c.body;
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const RectF box = BoxOf(*paths[i]);
        ExpectBox(box, c.boxes[i], std::max(0.05f, c.boxes[i].width * 1e-5f));
      }
      if (paths.size() == 2) {
        EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFF0000FFu) << c.body;
        EXPECT_EQ(CountSections(*paths[1]).straight, 0u) << c.body;
      }
      EXPECT_EQ(read->reader.skippedValues, c.named) << c.body << " " << type;
    }
  }
  // A line of that width has no disc to pass the range: it comes in as it did.
  const auto line = ReadSvg(square + "<path d=\"M5 5h1\" stroke=\"#0000ff\" stroke-width=\"1e30\" stroke-linecap=\"round\"/>");
  ASSERT_NE(line->node, nullptr);
  EXPECT_EQ(PathsOf(*line->node).size(), 3u);
  EXPECT_TRUE(line->reader.skippedValues.empty());
}

TEST(SVGWhatIsDrawn, ZeroLengthIsJudgedInTheDrawingPastEveryTransform) {
  const std::string tiny = "d=\"M1e-5 1e-5h8e-5v8e-5h-8e-5z\"";
  const std::string round = " stroke=\"#0000ff\" stroke-width=\"2e-6\" stroke-linecap=\"round\"";
  const struct {
    std::string body;
    RectF box;  // user units
    bool disc;  // a round cap's dot, else a square
    bool line;  // the square with its line
  } cases[] = {
      // 80 units square once scaled, by the path's own transform, a group's, or the view box.
      {"<path transform=\"scale(1e6)\" " + tiny + "/>", {10, 10, 80, 80}, false, false},
      {"<g transform=\"scale(1e6)\"><path " + tiny + "/></g>", {10, 10, 80, 80}, false, false},
      {"<svg viewBox=\"0 0 1e-4 1e-4\" width=\"100\" height=\"100\"><path " + tiny + "/></svg>", {10, 10, 80, 80},
       false, false},
      {"<g transform=\"scale(1e6)\"><rect x=\"1e-5\" y=\"1e-5\" width=\"8e-5\" height=\"8e-5\"/></g>",
       {10, 10, 80, 80}, false, false},
      {"<g transform=\"scale(1e6)\"><polygon points=\"1e-5 1e-5 9e-5 1e-5 9e-5 9e-5 1e-5 9e-5\"/></g>",
       {10, 10, 80, 80}, false, false},
      // With a round cap's line: the square and its line, not a dot.
      {"<path transform=\"scale(1e6)\" " + tiny + round + "/>", {10, 10, 80, 80}, false, true},
      {"<g transform=\"scale(1e6)\"><line x1=\"1e-5\" y1=\"1e-5\" x2=\"9e-5\" y2=\"1e-5\"" + round + "/></g>",
       {10, 10, 80, 0}, false, true},
      // And the other way: a line made a ten-thousandth of a unit long is a round cap's dot.
      {"<g transform=\"scale(1e-7)\"><path d=\"M0 0h100\" stroke=\"#0000ff\" stroke-width=\"2e7\" "
       "stroke-linecap=\"round\"/></g>",
       {-1, -1, 2, 2}, true, false},
  };
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const auto& c : cases) {
      const auto read = ReadSvg(c.body, "", type);
      ASSERT_NE(read->node, nullptr) << c.body;
      const std::vector<const CPathBase*> paths = PathsOf(*read->node);
      ASSERT_EQ(paths.size(), 1u) << c.body << " " << type;
      const CPathBase& path = *paths[0];
      ExpectBox(BoxOf(path), c.box, 0.05f);
      const SectionCount sections = CountSections(path);
      if (c.disc) {
        if (type == CurveType_Bezier) {
          EXPECT_EQ(sections.all, 4u) << c.body;
          EXPECT_EQ(sections.straight, 0u) << c.body;
        }
        EXPECT_EQ(path.GetFill().m_colour, 0xFF0000FFu) << c.body;
        EXPECT_FALSE(path.GetLine().m_visible) << c.body;
      } else {
        const bool open = c.body.find("<line") != std::string::npos;
        EXPECT_EQ(sections.all, open ? 1u : 4u) << c.body << " " << type;
        EXPECT_EQ(sections.straight, sections.all) << c.body;
        EXPECT_EQ(path.GetLine().m_visible, c.line) << c.body;
        if (!open) {
          EXPECT_EQ(path.GetFill().m_type, FillSolid) << c.body;
        }
      }
      EXPECT_TRUE(read->reader.skippedValues.empty()) << c.body;
    }
  }
  // A copy judges it where the copy stands: in its own style or in another, scaled; one
  // that does not scale it has nothing to draw, as where it is defined.
  for (const std::string use : {"<use href=\"#p\" fill=\"#00ff00\" transform=\"scale(1e6)\"/>",
                                "<use href=\"#p\" transform=\"scale(1e6)\"/>", "<use href=\"#p\" x=\"5\"/>"}) {
    const auto copy = ReadSvg("<defs><path id=\"p\" " + tiny + "/></defs>" + use);
    ASSERT_NE(copy->node, nullptr) << use;
    const std::vector<const CPathBase*> paths = PathsOf(*copy->node);
    ASSERT_EQ(paths.size(), use.find("scale") != std::string::npos ? 1u : 0u) << use;
    if (!paths.empty()) {
      ExpectBox(BoxOf(*paths[0]), {10, 10, 80, 80}, 0.05f);
      EXPECT_EQ(paths[0]->GetFill().m_colour, use.find("fill") != std::string::npos ? 0xFF00FF00u : 0xFF000000u);
    }
  }
}

TEST(SVGWhatIsDrawn, ADashedLineIsNamedAsDrawnSolid) {
  const std::string dashed = "stroke-dasharray: drawn as a solid line";
  const struct {
    std::string body;
    std::vector<std::string> named;
  } cases[] = {
      {"<path d=\"M0 0h10\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"4 2\"/>", {dashed}},
      {"<line x2=\"10\" stroke=\"red\" style=\"stroke-dasharray: 5%, 1mm\"/>", {dashed}},
      {"<g stroke-dasharray=\"3\"><rect width=\"4\" height=\"4\" stroke=\"red\"/></g>", {dashed}},
      {"<defs><path id=\"p\" d=\"M0 0h10\"/></defs><use href=\"#p\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"2\"/>", {dashed}},
      // Nothing dashed: no line, no dash of any length, or none at all.
      {"<path d=\"M0 0h10v10z\" stroke-dasharray=\"4 2\"/>", {}},
      {"<path d=\"M0 0h10\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"0 0\"/>", {}},
      {"<path d=\"M0 0h10\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"none\"/>", {}},
      // A value in error is passed over as any other.
      {"<path d=\"M0 0h10\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"4 -2\"/>", {"path stroke-dasharray: 4 -2"}},
  };
  for (const auto& c : cases) {
    const auto read = ReadSvg(c.body);
    ASSERT_NE(read->node, nullptr) << c.body;
    ASSERT_EQ(PathsOf(*read->node).size(), 1u) << c.body;
    EXPECT_TRUE(PathsOf(*read->node)[0]->GetLine().m_visible || c.body.find("stroke=") == std::string::npos) << c.body;
    EXPECT_EQ(read->reader.skippedValues, c.named) << c.body;
  }
}

TEST(SVGWhatIsDrawn, SwitchAndAnchorCarryTheirTransformAndOpacity) {
  const auto read = ReadSvg(
      "<switch transform=\"translate(0 8)\" opacity=\"0.5\"><rect width=\"4\" height=\"4\" fill=\"#008000\"/></switch>"
      "<a href=\"#x\" transform=\"translate(8 8)\" opacity=\"0.5\"><rect width=\"4\" height=\"4\" fill=\"#008000\"/></a>"
      "<a style=\"transform: translateX(12px)\" transform=\"translate(90)\"><rect width=\"4\" height=\"4\"/></a>",
      "width=\"16\" height=\"16\"");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 3u);
  ExpectBox(BoxOf(*paths[0]), {0, 8, 4, 4});
  ExpectBox(BoxOf(*paths[1]), {8, 8, 4, 4});
  ExpectBox(BoxOf(*paths[2]), {12, 0, 4, 4});  // the CSS property wins, as on "g"
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(paths[i]->GetFill().m_colour, 0x80008000u) << i;
  EXPECT_TRUE(read->reader.skippedValues.empty());
  // The switch still draws only its first child whose conditions hold, and a copy of a
  // switch fades as the switch does.
  const auto chosen =
      ReadSvg("<defs><switch id=\"s\" opacity=\"0.5\" transform=\"translate(2 0)\">"
              "<rect systemLanguage=\"zz\" width=\"1\" height=\"1\"/><rect x=\"5\" width=\"1\" height=\"1\"/></switch></defs>"
              "<use href=\"#s\" y=\"3\"/>");
  ASSERT_EQ(PathsOf(*chosen->node).size(), 1u);
  ExpectBox(BoxOf(*chosen->node), {7, 3, 1, 1});
  EXPECT_EQ(PathsOf(*chosen->node)[0]->GetFill().m_colour, 0x80000000u);
}

TEST(SVGWhatIsDrawn, WhatAnElementOfNoDrawingKindHoldsIsNotDrawn) {
  const std::string r = " width=\"4\" height=\"4\"/>";
  const auto read = ReadSvg("<unknown><rect x=\"1\"" + r + "<g><rect x=\"2\"" + r + "</g></unknown>"
                            "<title><rect x=\"3\"" + r + "</title>"
                            "<linearGradient id=\"lg\"><rect x=\"4\"" + r + "</linearGradient>"
                            "<use href=\"#u\"><rect x=\"5\"" + r + "</use>"
                            "<unknown><rect id=\"u\" x=\"6\"" + r + "</unknown>"
                            "<g><rect x=\"7\"" + r + "</g><a><rect x=\"8\"" + r + "</a>");
  std::vector<float> lefts;
  for (const CPathBase* path : PathsOf(*read->node)) lefts.push_back(std::round(BoxOf(*path).x * 100) / 100);
  // A use still copies what such an element holds.
  EXPECT_EQ(lefts, (std::vector<float>{6, 7, 8}));
}

TEST(SVGWhatIsDrawn, APaintOfNoPaintServerPaintsNothing) {
  const std::string r = " width=\"1\" height=\"1\"/>";
  const auto read = ReadSvg(
      "<rect fill=\"url(#missing)\"" + r +
      "<rect id=\"shape\" fill=\"#008000\" stroke=\"url(#shape)\"" + r +
      "<g fill=\"url( '#missing' )\"><rect" + r + "</g>"
      "<rect fill=\"url(#g)\"" + r + "<rect style=\"fill:url(&quot;#p&quot;)\"" + r +
      "<rect fill=\"url(#later)\"" + r + "<rect fill=\"url(#twice)\"" + r +
      "<rect fill=\"url(other.svg#g)\"" + r + "<rect fill=\"url(#missing) #0000ff\"" + r +
      "<defs><linearGradient id=\"g\"/><pattern id=\"p\"/><circle id=\"twice\"/><radialGradient id=\"twice\"/>"
      "</defs><radialGradient id=\"later\"/>");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 9u);
  EXPECT_EQ(paths[0]->GetFill().m_type, FillNone);
  EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFF008000u);
  EXPECT_FALSE(paths[1]->GetLine().m_visible);  // the id is a rect's
  EXPECT_EQ(paths[2]->GetFill().m_type, FillNone);  // inherited
  // Gradients and patterns, wherever they stand, and what another file holds (never
  // fetched) stay light grey; the first element of an id is the one referred to.
  for (std::size_t i : {3u, 4u, 5u, 7u}) EXPECT_EQ(paths[i]->GetFill().m_colour, 0xFFCCCCCCu) << i;
  EXPECT_EQ(paths[6]->GetFill().m_type, FillNone);
  EXPECT_EQ(paths[8]->GetFill().m_colour, 0xFF0000FFu);
  EXPECT_EQ(read->reader.skippedValues,
            (std::vector<std::string>{"rect fill: url(#missing) (no paint server of that id)",
                                      "rect stroke: url(#shape) (no paint server of that id)",
                                      "g fill: url( '#missing' ) (no paint server of that id)",
                                      "rect fill: url(#twice) (no paint server of that id)",
                                      "rect fill: url(other.svg#g) (not in this file)",
                                      "pattern fill: drawn in one plain colour"}));
  EXPECT_EQ(read->reader.unsupportedTypes, (std::vector<std::string>{"linearGradient", "radialGradient"}));
}

TEST(SVGWhatIsDrawn, ALengthInErrorIsAsIfNotGiven) {
  const auto read = ReadSvg("<rect x=\"12mmx\" width=\"4\" height=\"4\"/>"
                            "<rect x=\"2km\" y=\"1 mm\" width=\"4\" height=\"4\"/>"
                            "<rect x=\"3MM\" width=\"4\" height=\"4\" stroke=\"red\" stroke-width=\"2pxx\"/>"
                            "<circle cx=\"10\" cy=\"10\" r=\"2px3\"/><circle cx=\"10\" cy=\"10\" r=\"1e\"/>",
                            "width=\"16mmx\" height=\"16\"");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 3u);  // circles of radius 0 are not drawn
  ExpectBox(BoxOf(*paths[0]), {0, 0, 4, 4});
  ExpectBox(BoxOf(*paths[1]), {0, 0, 4, 4});
  ExpectBox(BoxOf(*paths[2]), {30 / kPx, 0, 4, 4});  // units in any case
  EXPECT_FLOAT_EQ(paths[2]->GetLine().m_width, 0);    // stroke-width as not given: a path's 0
  EXPECT_EQ(read->reader.skippedValues,
            (std::vector<std::string>{"svg width: 16mmx", "rect x: 12mmx", "rect x: 2km", "rect y: 1 mm",
                                      "rect stroke-width: 2pxx", "circle r: 2px3", "circle r: 1e"}));
}

TEST(SVGWhatIsDrawn, TheCommaFormOfRgbTakesNumbersOrPercentagesNotBoth) {
  const std::string r = " width=\"1\" height=\"1\"/>";
  const auto read = ReadSvg("<rect fill=\"rgba(0, 50%, 0, 0.5)\"" + r +
                            "<g fill=\"#0000ff\"><rect fill=\"rgb(100%, 0, 0)\"" + r + "</g>"
                            "<rect fill=\"rgba(0%, 50%, 0%, 0.5)\"" + r + "<rect fill=\"rgb(0 50% 0 / 50%)\"" + r +
                            "<rect fill=\"rgba(0, 128, 0, 50%)\"" + r);
  std::vector<Color> fills;
  for (const CPathBase* path : PathsOf(*read->node)) fills.push_back(path->GetFill().m_colour);
  // Refused, the fill keeps what it has without it: black, or the group's blue. The space
  // form mixes them; the alpha is a number or a percentage in either form.
  EXPECT_EQ(fills, (std::vector<Color>{0xFF000000u, 0xFF0000FFu, 0x80007F00u, 0x80007F00u, 0x80008000u}));
  EXPECT_EQ(read->reader.skippedValues,
            (std::vector<std::string>{"rect fill: rgba(0, 50%, 0, 0.5)", "rect fill: rgb(100%, 0, 0)"}));
}

}  // namespace svg_what_is_drawn_test
