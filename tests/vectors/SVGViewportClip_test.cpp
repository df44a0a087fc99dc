// A nested "svg" moves by its transform and clips what it holds to its viewport as far as
// a drawing can: what lies wholly outside is left out, what lies wholly inside is kept,
// and what crosses the edge is drawn whole and named.
#include "vectors/SVGViewportClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vectors/SVGTestDocuments.h"

namespace svg_viewport_clip_test {

using namespace svg_test_documents;
using KyvSoftware::CommonTypes::PointF;

namespace {

std::vector<float> Lefts(const CNode& node) {
  std::vector<float> lefts;
  for (const CPathBase* path : PathsOf(node)) lefts.push_back(std::round(BoxOf(*path).x * 100) / 100);
  return lefts;
}

bool Named(const CSVGReader& reader) {
  for (const std::string& what : reader.skippedValues)
    if (what == kViewportClipDropped) return true;
  return false;
}

CCardinalPathData Square(float x, float y, float side, float lineWidth = 0) {
  CCardinalPathData record;
  record.points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
  record.cornerFlags.assign(5, 1);
  record.lineColour = lineWidth > 0 ? 0xFFFF0000 : 0;
  record.lineWidth = lineWidth;
  return record;
}

}  // namespace

TEST(SVGViewportClip, PlacesAShapeWithItsLineAndItsTrueCurve) {
  const std::vector<SVGViewportClip> clips{{CMatrix3x3(), {0, 0, 10, 10}, 3}};
  const auto place = [&](const CCardinalPathData& record, const CMatrix3x3& toDrawing = {}) {
    return PlaceInViewports(std::span<const CCardinalPathData>(&record, 1), toDrawing, clips);
  };
  EXPECT_FALSE(place(Square(1, 1, 2)).outsideOf);
  EXPECT_FALSE(place(Square(1, 1, 2)).crossing);
  EXPECT_TRUE(place(Square(9, 1, 2)).crossing);
  EXPECT_EQ(place(Square(11, 1, 2)).outsideOf, 3u);
  // The record's space is taken to drawing space first.
  EXPECT_EQ(place(Square(1, 1, 2), CMatrix3x3::MakeTranslation(20, 0)).outsideOf, 3u);
  // A line 4 wide reaches 2 past a square's sides, and a sharp miter farther.
  EXPECT_TRUE(place(Square(1, 1, 8, 4)).crossing);
  EXPECT_TRUE(place(Square(11, 1, 2, 4)).crossing);
  EXPECT_EQ(place(Square(19, 1, 2, 4)).outsideOf, 3u);

  // Handles beyond the edge, the curve itself inside.
  CKyvBezierPathData arch;
  arch.points = {{1, 5}, {1, 5}, {3, -1}, {7, -1}, {9, 5}, {9, 5}};
  arch.states.assign(6, StatesBezierPoint::Handle);
  const ViewportPlacement curve = PlaceInViewports(std::span<const CKyvBezierPathData>(&arch, 1), {}, clips);
  EXPECT_FALSE(curve.outsideOf);
  EXPECT_FALSE(curve.crossing);

  // Outside of two viewports, the deeper one counts.
  const std::vector<SVGViewportClip> nested{{CMatrix3x3(), {0, 0, 10, 10}, 2}, {CMatrix3x3(), {0, 0, 5, 5}, 6}};
  const CCardinalPathData far = Square(20, 20, 1);
  EXPECT_EQ(PlaceInViewports(std::span<const CCardinalPathData>(&far, 1), {}, nested).outsideOf, 6u);
}

TEST(SVGViewportClip, WhatANestedSvgHoldsIsClippedToItsViewport) {
  const std::string r = "<rect width=\"2\" height=\"2\" ";
  const struct {
    std::string body;
    std::vector<float> lefts;
    bool named;
  } cases[] = {
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"2\" y=\"2\"/>" + r + "x=\"10\"/></svg>", {2}, false},
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"7\"/></svg>", {7}, true},
      // What fills it, and what only touches it from outside.
      {"<svg width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/>" + r + "x=\"8\"/></svg>", {0}, false},
      // A line that reaches in or out crosses the edge.
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"9\" fill=\"none\" stroke=\"red\" stroke-width=\"4\"/></svg>", {9}, true},
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"6\" y=\"3\" stroke=\"red\" stroke-width=\"1\"/></svg>", {6}, true},
      // Overflow that shows leaves everything.
      {"<svg width=\"8\" height=\"8\" overflow=\"visible\">" + r + "x=\"10\"/></svg>", {10}, false},
      {"<svg width=\"8\" height=\"8\" style=\"overflow:auto\">" + r + "x=\"10\"/></svg>", {10}, false},
      // The viewport, not the view box: sliced, the box's top and bottom lie outside.
      {"<svg width=\"8\" height=\"4\" viewBox=\"0 0 4 4\" preserveAspectRatio=\"xMidYMid slice\">"
       "<rect width=\"4\" height=\"1\"/><rect x=\"1\" y=\"1.5\" width=\"2\" height=\"1\"/>"
       "<rect y=\"3\" width=\"4\" height=\"1\"/></svg>",
       {2}, false},
      // Within a nested one, outside the one around it.
      {"<svg width=\"8\" height=\"8\"><svg x=\"4\" width=\"8\" height=\"8\">" + r + "x=\"5\"/>" + r +
           "x=\"1\"/></svg></svg>",
       {5}, false},
      // Copies where a use stands inside it.
      {"<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs><svg width=\"8\" height=\"8\"><use href=\"#r\" x=\"20\"/>"
       "<use href=\"#r\" x=\"2\"/><use href=\"#r\" x=\"7\"/></svg>",
       {2, 7}, true},
      // A copy of the nested svg clips as it does; a copy of what it holds stands outside it.
      {"<defs><svg id=\"s\" width=\"4\" height=\"4\">" + r + "x=\"6\"/>" + r + "/></svg></defs><use href=\"#s\" x=\"10\"/>",
       {10}, false},
      {"<svg width=\"4\" height=\"4\"><g id=\"g\">" + r + "x=\"6\"/></g></svg><use href=\"#g\" y=\"10\"/>", {6}, false},
      {"<defs><g id=\"d\"><svg width=\"4\" height=\"4\"><use href=\"#r\" x=\"6\"/><use href=\"#r\"/></svg></g>"
       "<rect id=\"r\" width=\"2\" height=\"2\"/></defs><use href=\"#d\" x=\"20\"/>",
       {20}, false},
      // The root shows everything.
      {r + "x=\"100\"/>", {100}, false},
  };
  for (const auto& c : cases) {
    const auto read = ReadSvg(c.body, "width=\"8\" height=\"8\"");
    EXPECT_EQ(Lefts(*read->node), c.lefts) << c.body;
    EXPECT_EQ(Named(read->reader), c.named) << c.body;
  }
  // What is left out is not painted; the two rects inside are.
  const auto read = ReadSvg("<svg width=\"8\" height=\"8\">" + r + "x=\"2\" y=\"2\"/>" + r + "x=\"10\"/>" + r +
                            "x=\"4\" y=\"12\"/>" + r + "x=\"5\" y=\"5\"/></svg>");
  EXPECT_EQ(Picture(*read->node, 16, 16).PaintedCount(), 8);
}

TEST(SVGViewportClip, ANestedSvgMovesByItsTransform) {
  const struct {
    std::string body;
    RectF box;
  } cases[] = {
      {"<svg transform=\"translate(8 0)\" x=\"2\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>",
       {10, 0, 4, 4}},
      // Its viewport turns with it: the second rect lies below it, outside.
      {"<svg transform=\"rotate(90)\" width=\"4\" height=\"2\"><rect width=\"4\" height=\"2\"/>"
       "<rect y=\"3\" width=\"1\" height=\"1\"/></svg>",
       {-2, 0, 2, 4}},
      {"<svg style=\"transform: translate(3px)\" transform=\"translate(50)\" width=\"4\" height=\"4\">"
       "<rect width=\"4\" height=\"4\"/></svg>",
       {3, 0, 4, 4}},
      {"<defs><svg id=\"s\" transform=\"translate(5 0)\" width=\"4\" height=\"4\"><rect width=\"1\" height=\"1\"/></svg>"
       "</defs><use href=\"#s\" y=\"3\"/>",
       {5, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    const auto read = ReadSvg(c.body);
    ASSERT_EQ(PathsOf(*read->node).size(), 1u) << c.body;
    ExpectBox(BoxOf(*read->node), c.box);
    EXPECT_TRUE(read->reader.skippedValues.empty()) << c.body;
  }
  // One that does not read is none, and named.
  const auto unread = ReadSvg("<svg transform=\"translate(\" width=\"4\" height=\"4\"><rect width=\"1\" height=\"1\"/></svg>");
  ExpectBox(BoxOf(*unread->node), {0, 0, 1, 1});
  EXPECT_EQ(unread->reader.skippedValues, (std::vector<std::string>{"svg transform: translate("}));
}

}  // namespace svg_viewport_clip_test
