// How the structure of an SVG document places and chooses what is drawn: nested
// viewports, switch and conditions, percentages, what shapes and other vocabularies hold,
// the CSS transform, opacity on the root, line widths of zero, paint fallbacks, comments
// in style attributes, and the naming of what is left out. Small documents, checked by
// their geometry and by the pixels our renderer paints of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vectors/SVGTestDocuments.h"

namespace svg_structure_test {

using namespace svg_test_documents;

namespace {

// The left edges of the paths drawn, in user units.
std::vector<float> Lefts(const CNode& node) {
  std::vector<float> lefts;
  for (const CPathBase* path : PathsOf(node)) lefts.push_back(std::round(BoxOf(*path).x * 100) / 100);
  return lefts;
}

}  // namespace

TEST(SVGStructure, ANestedSvgStandsAtItsXAndY) {
  const auto read = ReadSvg("<svg x=\"8\" y=\"8\" width=\"8\" height=\"8\" viewBox=\"0 0 4 4\">"
                            "<rect width=\"4\" height=\"4\"/></svg>",
                            "width=\"16\" height=\"16\"");
  ExpectBox(BoxOf(*read->node), {8, 8, 8, 8});
  const Picture picture(*read->node, 16, 16);
  EXPECT_TRUE(picture.Painted(12, 12));
  EXPECT_FALSE(picture.Painted(4, 4));
  EXPECT_EQ(picture.PaintedCount(), 64);  // the bottom right quarter

  const struct {
    std::string body, attributes;
    RectF box;
  } cases[] = {
      // In the space of where it stands: the root's view box and the group's transform.
      {"<g transform=\"translate(5 5)\"><svg x=\"8\" y=\"8\"><rect width=\"4\" height=\"4\"/></svg></g>",
       "width=\"16\" height=\"16\" viewBox=\"0 0 8 8\"", {26, 26, 8, 8}},
      // A size in percentages of where it stands, its view box fitted into it.
      {"<svg x=\"25%\" width=\"50%\" height=\"50%\" viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/></svg>",
       "viewBox=\"0 0 40 20\"", {15, 0, 10, 10}},
      // Used, it stands at its x and y in the use's space.
      {"<defs><svg id=\"s\" x=\"8\" y=\"8\" width=\"8\" height=\"8\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>"
       "</defs><use href=\"#s\" x=\"-8\"/>",
       "", {0, 8, 8, 8}},
  };
  for (const auto& c : cases) {
    const auto placed = ReadSvg(c.body, c.attributes);
    ASSERT_EQ(PathsOf(*placed->node).size(), 1u) << c.body;
    ExpectBox(BoxOf(*placed->node), c.box);
    EXPECT_TRUE(placed->reader.skippedValues.empty()) << c.body;
  }
  // A viewport without width shows nothing.
  const auto empty = ReadSvg("<svg x=\"10\" width=\"0\"><rect width=\"1\" height=\"1\"/></svg><rect width=\"1\" height=\"1\"/>");
  EXPECT_EQ(PathsOf(*empty->node).size(), 1u);
}

TEST(SVGStructure, ASwitchDrawsItsFirstChildWhoseConditionsHold) {
  const std::string r = " width=\"1\" height=\"1\"/>";
  const struct {
    std::string body;
    std::vector<float> lefts;
  } cases[] = {
      {"<switch><rect x=\"0\"" + r + "<rect x=\"5\"" + r + "</switch>", {0}},
      {"<switch><rect systemLanguage=\"zz\"" + r + "<rect x=\"5\"" + r + "<rect x=\"9\"" + r + "</switch>", {5}},
      // English is always the user's; a language matches its regional forms.
      {"<switch><rect systemLanguage=\"fr, en-US\"" + r + "<rect x=\"5\"" + r + "</switch>", {0}},
      {"<switch><rect systemLanguage=\"\"" + r + "<rect x=\"5\"" + r + "</switch>", {5}},
      // No extension is supported; features are not tested.
      {"<switch><foreignObject requiredExtensions=\"http://ns.adobe.com/AdobeIllustrator/10.0/\">"
       "<rect x=\"2\"" + r + "</foreignObject><g><rect x=\"5\"" + r + "</g><rect x=\"9\"" + r + "</switch>",
       {5}},
      {"<switch><rect requiredFeatures=\"http://www.w3.org/TR/SVG11/feature#Shape\"" + r + "<rect x=\"5\"" + r + "</switch>",
       {0}},
      // What is no choice is passed by; display does not change the choice.
      {"<switch><title>t</title><desc>d</desc><rect x=\"3\"" + r + "<rect x=\"5\"" + r + "</switch>", {3}},
      {"<switch><rect display=\"none\"" + r + "<rect x=\"5\"" + r + "</switch>", {}},
      {"<switch><switch><rect systemLanguage=\"zz\"" + r + "<rect x=\"2\"" + r + "</switch><rect x=\"5\"" + r + "</switch>",
       {2}},
      // Outside a switch, an element whose conditions fail is not drawn either.
      {"<rect systemLanguage=\"zz\"" + r + "<g requiredExtensions=\"urn:x\"><rect x=\"2\"" + r + "</g><rect x=\"5\"" + r,
       {5}},
  };
  for (const auto& c : cases) {
    const auto read = ReadSvg(c.body);
    EXPECT_EQ(Lefts(*read->node), c.lefts) << c.body;
  }
}

TEST(SVGStructure, PercentagesAreOfTheViewport) {
  const auto read = ReadSvg("<rect x=\"12.5%\" y=\"10%\" width=\"25%\" height=\"50%\"/>"
                            "<circle cx=\"50%\" cy=\"50%\" r=\"10%\" fill=\"none\" stroke=\"black\" stroke-width=\"1%\"/>"
                            "<rect id=\"r\" width=\"1\" height=\"1\"/><use href=\"#r\" x=\"50%\" y=\"100%\"/>"
                            "<line x1=\"10%\" y1=\"10%\" x2=\"90%\" y2=\"90%\"/>",
                            "width=\"200\" height=\"100\"");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 5u);
  ExpectBox(BoxOf(*paths[0]), {25, 10, 50, 50});
  // Other lengths: of the diagonal over the square root of two, here sqrt(25000).
  const float diagonal = std::sqrt(25000.0f);
  ExpectBox(BoxOf(*paths[1]), {100 - diagonal / 10, 50 - diagonal / 10, diagonal / 5, diagonal / 5});
  EXPECT_NEAR(paths[1]->GetLine().m_width / kPx, diagonal / 100, 1e-4);
  ExpectBox(BoxOf(*paths[3]), {100, 100, 1, 1});
  ExpectBox(BoxOf(*paths[4]), {20, 10, 160, 80});
  // With a view box, of the view box; without any size, of 100 user units.
  const auto boxed = ReadSvg("<rect width=\"50%\" height=\"50%\"/>", "width=\"200\" height=\"100\" viewBox=\"0 0 400 200\"");
  ExpectBox(BoxOf(*boxed->node), {0, 0, 100, 50});
  const auto unsized = ReadSvg("<rect x=\"10%\" width=\"50%\" height=\"20%\"/>");
  ExpectBox(BoxOf(*unsized->node), {10, 0, 50, 20});
}

TEST(SVGStructure, ALineWidthOfZeroOrLessDrawsNoLine) {
  const auto read = ReadSvg(
      "<rect stroke=\"red\" stroke-width=\"0\" width=\"4\" height=\"4\"/>"
      "<path stroke=\"red\" stroke-width=\"0px\" d=\"M0 0h4v4z\"/>"
      "<line x2=\"10\" stroke=\"red\" stroke-width=\"-1\"/>"
      "<g stroke-width=\"0\"><path stroke=\"red\" d=\"M0 0h4v4z\"/></g>"
      // Unset, a path takes its 1 px, a line its 4 mm.
      "<path stroke=\"red\" d=\"M0 0h4v4z\"/><line x2=\"10\" stroke=\"red\"/>");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 6u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(paths[i]->GetLine().m_visible) << i;
  EXPECT_TRUE(paths[4]->GetLine().m_visible);
  EXPECT_FLOAT_EQ(paths[4]->GetLine().m_width, kPx);
  EXPECT_TRUE(paths[5]->GetLine().m_visible);
  EXPECT_FLOAT_EQ(paths[5]->GetLine().m_width, 40);
  EXPECT_EQ(read->reader.skippedValues, (std::vector<std::string>{"line stroke-width: -1"}));

  const auto outline =
      ReadSvg("<rect x=\"2\" y=\"2\" fill=\"none\" stroke=\"red\" stroke-width=\"0\" width=\"8\" height=\"8\"/>");
  EXPECT_EQ(Picture(*outline->node, 12, 12).PaintedCount(), 0);
}

TEST(SVGStructure, WhatIsLeftOutIsNamed) {
  const auto read = ReadSvg(
      "<defs><pattern id=\"p\" width=\"2\" height=\"2\"><rect width=\"1\" height=\"1\"/></pattern>"
      "<clipPath id=\"c\"><rect width=\"2\" height=\"2\"/></clipPath>"
      "<marker id=\"m\"><path d=\"M0 0h1v1z\"/></marker></defs>"
      "<rect fill=\"url(#p)\" width=\"4\" height=\"4\"/>"
      "<g clip-path=\"url(#c)\"><rect x=\"10\" width=\"4\" height=\"4\"/></g>"
      "<path marker-end=\"url(#m)\" d=\"M0 0h4v4z\"/><path style=\"marker: url(#m)\" d=\"M0 0h4v4z\"/>"
      "<rect filter=\"blur(2)\" width=\"4\" height=\"4\"/>"
      "<rect clip-path=\"none\" filter=\"none\" marker-start=\"none\" width=\"1\" height=\"1\"/>");
  EXPECT_EQ(read->reader.skippedValues,
            (std::vector<std::string>{"pattern fill: drawn in one plain colour",
                                      "clip-path: dropped, so what it clips is drawn whole and the look changes",
                                      "marker: not drawn", "filter functions: not applied"}));
  // The clipped rect is drawn whole, the patterned one in light grey.
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 6u);
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFFCCCCCCu);
  ExpectBox(BoxOf(*paths[1]), {10, 0, 4, 4});
  // A filter element is named where it stands, not again at its use.
  const auto filter = ReadSvg("<filter id=\"f\"/><rect filter=\"url(#f)\" width=\"1\" height=\"1\"/>");
  EXPECT_TRUE(filter->reader.skippedValues.empty());
  EXPECT_EQ(filter->reader.unsupportedTypes, (std::vector<std::string>{"filter"}));
  // Foreign content a switch chooses is named too, and the fallback after it not drawn.
  const auto foreign = ReadSvg("<switch><foreignObject><p xmlns=\"http://www.w3.org/1999/xhtml\">x</p></foreignObject>"
                               "<rect width=\"1\" height=\"1\"/></switch><rect x=\"5\" width=\"1\" height=\"1\"/>");
  EXPECT_EQ(Lefts(*foreign->node), (std::vector<float>{5}));
  EXPECT_EQ(foreign->reader.unsupportedTypes, (std::vector<std::string>{"foreignObject"}));
}

TEST(SVGStructure, CommentsInAStyleAttribute) {
  const auto read = ReadSvg("<rect style=\"/*a*/fill:green/*b*/\" width=\"1\" height=\"1\"/>"
                            "<rect style=\"fill:#ff0000; /* stroke:blue; */ stroke-width:2\" stroke=\"#00ff00\""
                            " width=\"1\" height=\"1\"/>"
                            "<rect style=\"fi/**/ll:#ff0000\" width=\"1\" height=\"1\"/>"
                            "<style>/* rect{fill:blue} */ .c{fill:/*x*/#0000ff}</style>"
                            "<rect class=\"c\" width=\"1\" height=\"1\"/>");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFF008000u);
  EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFFFF0000u);
  EXPECT_EQ(paths[1]->GetLine().m_colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(paths[1]->GetLine().m_width, 2 * kPx);
  EXPECT_EQ(paths[2]->GetFill().m_colour, 0xFF000000u);  // a comment parts a name
  EXPECT_EQ(paths[3]->GetFill().m_colour, 0xFF0000FFu);
}

TEST(SVGStructure, TheRootsOpacityFadesEverything) {
  const auto read = ReadSvg("<rect fill=\"#008000\" width=\"1\" height=\"1\"/>"
                            "<g opacity=\"0.5\"><rect fill=\"#008000\" width=\"1\" height=\"1\"/></g>"
                            "<svg opacity=\"0.5\"><rect fill=\"#008000\" width=\"1\" height=\"1\"/></svg>"
                            "<rect id=\"r\" x=\"5\" fill=\"#008000\" width=\"1\" height=\"1\"/><use href=\"#r\" y=\"5\"/>",
                            "opacity=\"0.5\"");
  std::vector<Color> fills;
  for (const CPathBase* path : PathsOf(*read->node)) fills.push_back(path->GetFill().m_colour);
  EXPECT_EQ(fills, (std::vector<Color>{0x80008000u, 0x40008000u, 0x40008000u, 0x80008000u, 0x80008000u}));
}

TEST(SVGStructure, WhatAShapeOrAnotherVocabularyHoldsIsNotDrawn) {
  const auto read = ReadSvg(
      "<rect id=\"r\" width=\"4\" height=\"4\"><rect x=\"10\" width=\"4\" height=\"4\"/></rect>"
      "<path d=\"M0 0h1v1z\"><g><circle cx=\"30\" r=\"1\"/></g></path>"
      "<x:layer xmlns:x=\"urn:x\"><rect x=\"20\" width=\"4\" height=\"4\"/>"
      "<g><rect x=\"20\" width=\"4\" height=\"4\"/></g></x:layer>"
      "<use href=\"#r\" y=\"10\"/><rect x=\"40\" width=\"1\" height=\"1\"/>");
  EXPECT_EQ(Lefts(*read->node), (std::vector<float>{0, 0, 0, 40}));
  ExpectBox(BoxOf(*PathsOf(*read->node)[2]), {0, 10, 4, 4});
}

TEST(SVGStructure, TheCSSTransformProperty) {
  const auto read = ReadSvg(
      "<style>.moved{transform:translate(10px, 20px) scale(2)}</style>"
      "<g class=\"moved\" transform=\"translate(100 100)\"><rect width=\"1\" height=\"1\"/></g>"
      "<rect style=\"transform: rotate(90deg)\" width=\"2\" height=\"1\"/>"
      "<rect style=\"transform:none\" transform=\"translate(50)\" width=\"1\" height=\"1\"/>"
      "<rect style=\"transform:translate(5 5)\" transform=\"translate(30)\" width=\"1\" height=\"1\"/>"
      "<rect id=\"r\" x=\"60\" width=\"1\" height=\"1\"/>"
      "<use href=\"#r\" style=\"transform:translateY(3px)\" transform=\"translate(9)\"/>");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 6u);
  ExpectBox(BoxOf(*paths[0]), {10, 20, 2, 2});  // the property wins over the attribute
  ExpectBox(BoxOf(*paths[1]), {-1, 0, 1, 2});
  ExpectBox(BoxOf(*paths[2]), {0, 0, 1, 1});
  ExpectBox(BoxOf(*paths[3]), {30, 0, 1, 1});  // not CSS: passed over, the attribute kept
  ExpectBox(BoxOf(*paths[5]), {60, 3, 1, 1});
  EXPECT_EQ(read->reader.skippedValues, (std::vector<std::string>{"rect transform: translate(5 5)"}));
}

TEST(SVGStructure, APaintsFallbackColour) {
  const auto read = ReadSvg("<rect fill=\"url(#none) #008000\" width=\"1\" height=\"1\"/>"
                            "<rect fill=\"url(#none)\" width=\"1\" height=\"1\"/>"
                            "<rect fill=\"url(#none) none\" stroke=\"url(#g) currentColor\" color=\"#0000ff\""
                            " width=\"1\" height=\"1\"/>"
                            "<g fill=\"#ff0000\"><rect fill=\"url(#none) bluish\" width=\"1\" height=\"1\"/></g>");
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFF008000u);
  EXPECT_EQ(paths[1]->GetFill().m_type, FillNone);  // no paint server of that id, no fallback: no paint
  EXPECT_EQ(paths[2]->GetFill().m_type, FillNone);
  EXPECT_EQ(paths[2]->GetLine().m_colour, 0xFF0000FFu);
  EXPECT_EQ(paths[3]->GetFill().m_colour, 0xFFFF0000u);  // a fallback that does not read: the paint is ignored
  EXPECT_EQ(read->reader.skippedValues, (std::vector<std::string>{"rect fill: url(#none) (no paint server of that id)",
                                                                  "rect fill: url(#none) bluish"}));
  const Picture picture(*read->node, 2, 2);
  EXPECT_EQ(picture.At(0, 0), 0xFF0000FFu);  // the last rect drawn: opaque red, red in the low byte
}

}  // namespace svg_structure_test
