// A nested "svg" moves by its transform and clips what it holds to its viewport as far as
// a drawing can: what lies wholly outside is left out, what lies wholly inside is kept,
// and what crosses the edge is cut there, fills to their part inside, lines where they
// leave.
#include "vectors/SVGViewportClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draw/KyvCurvePath.h"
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
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"7\"/></svg>", {7}, false},
      // What fills it, and what only touches it from outside.
      {"<svg width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/>" + r + "x=\"8\"/></svg>", {0}, false},
      // A line is cut where its path leaves, not by its width.
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"9\" fill=\"none\" stroke=\"red\" stroke-width=\"4\"/></svg>", {}, false},
      {"<svg width=\"8\" height=\"8\">" + r + "x=\"6\" y=\"3\" stroke=\"red\" stroke-width=\"1\"/></svg>", {6}, false},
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
       {2, 7}, false},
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

TEST(SVGViewportClip, WhatCrossesTheEdgeIsCutThere) {
  const std::string svg = "<svg width=\"8\" height=\"8\">";
  const std::string red = " fill=\"none\" stroke=\"red\" stroke-width=\"0.5\"";
  struct Path {
    RectF box;
    std::size_t curves, sections, straight;  // sections and straight: of the first curve, Bezier paths
    bool filled;                              // else a line in red
  };
  const struct {
    std::string body;
    std::vector<Path> paths;
  } cases[] = {
      // A fill is closed along the edge; what lies inside stays as written.
      {svg + "<rect x=\"6\" y=\"2\" width=\"4\" height=\"2\" fill=\"#008000\"/></svg>", {{{6, 2, 2, 2}, 1, 4, 4, true}}},
      {svg + "<circle cx=\"8\" cy=\"4\" r=\"2\" fill=\"#008000\"/></svg>", {{{6, 2, 2, 4}, 1, 3, 1, true}}},
      {svg + "<path d=\"M6 4A2 2 0 0 1 10 4A2 2 0 0 1 6 4z\" fill=\"#008000\"/></svg>", {{{6, 2, 2, 4}, 1, 3, 1, true}}},
      // A line is cut where it leaves, into open pieces of one path.
      {svg + "<path d=\"M2 4H12\"" + red + "/></svg>", {{{2, 4, 6, 0}, 1, 1, 1, false}}},
      {svg + "<path d=\"M2 6C2 2 14 2 14 6\"" + red + "/></svg>", {{{2, 3, 6, 3}, 1, 1, 0, false}}},
      {svg + "<path d=\"M2 2L12 4L2 6\"" + red + "/></svg>", {{{2, 2, 6, 4}, 2, 1, 1, false}}},
      // A fill with its line: the fill closed along the edge, the line open.
      {svg + "<rect x=\"6\" y=\"2\" width=\"4\" height=\"2\" fill=\"#008000\" stroke=\"red\" stroke-width=\"0.5\"/></svg>",
       {{{6, 2, 2, 2}, 1, 4, 4, true}, {{6, 2, 2, 2}, 1, 3, 3, false}}},
      // A fill round the whole viewport fills all of it.
      {"<svg x=\"2\" y=\"2\" width=\"4\" height=\"4\"><rect x=\"-10\" y=\"-10\" width=\"30\" height=\"30\" fill=\"#008000\"/></svg>",
       {{{2, 2, 4, 4}, 1, 4, 4, true}}},
      // Under its transform, turned a quarter: the viewport turns with it.
      {"<svg transform=\"rotate(90)\" width=\"4\" height=\"2\"><rect width=\"6\" height=\"2\" fill=\"#008000\"/></svg>",
       {{{-2, 0, 2, 4}, 1, 4, 4, true}}},
      // A use of an svg: the copy is cut where it stands, also when made anew in the
      // use's style; what stands in a nested svg is whole in a copy outside it.
      {"<defs><svg id=\"s\" width=\"4\" height=\"4\"><rect x=\"2\" width=\"4\" height=\"2\" fill=\"#008000\"/></svg></defs>"
       "<use href=\"#s\" x=\"10\"/>",
       {{{12, 0, 2, 2}, 1, 4, 4, true}}},
      {"<defs><svg id=\"s\" width=\"4\" height=\"4\"><rect x=\"2\" width=\"4\" height=\"2\"/></svg></defs>"
       "<use href=\"#s\" x=\"10\" fill=\"#008000\"/>",
       {{{12, 0, 2, 2}, 1, 4, 4, true}}},
      {"<svg width=\"4\" height=\"4\"><rect id=\"r\" x=\"2\" width=\"4\" height=\"2\" fill=\"#008000\"/></svg>"
       "<use href=\"#r\" y=\"10\"/>",
       {{{2, 0, 2, 2}, 1, 4, 4, true}, {{2, 10, 4, 2}, 1, 4, 4, true}}},
      // Inside a use's viewport.
      {"<defs><rect id=\"r\" width=\"4\" height=\"2\" fill=\"#008000\"/></defs>" + svg + "<use href=\"#r\" x=\"6\"/></svg>",
       {{{6, 0, 2, 2}, 1, 4, 4, true}}},
  };
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const auto& c : cases) {
      const auto read = ReadSvg(c.body, "", type);
      ASSERT_NE(read->node, nullptr) << c.body;
      const std::vector<const CPathBase*> paths = PathsOf(*read->node);
      ASSERT_EQ(paths.size(), c.paths.size()) << c.body << " " << type;
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const CPathBase& path = *paths[i];
        const Path& expected = c.paths[i];
        // Corner/curve points cut between two of them, on their polygon, not on the curve.
        ExpectBox(BoxOf(path), expected.box, type == CurveType_Bezier ? 0.01f : 0.15f);
        EXPECT_EQ(path.GetCurveCount(), expected.curves) << c.body;
        if (expected.filled) {
          EXPECT_EQ(path.GetFill().m_type, FillSolid) << c.body;
          EXPECT_EQ(path.GetFill().m_colour, 0xFF008000u) << c.body;
          EXPECT_FALSE(path.GetLine().m_visible) << c.body;
        } else {
          EXPECT_EQ(path.GetFill().m_type, FillNone) << c.body;
          EXPECT_TRUE(path.GetLine().m_visible) << c.body;
          EXPECT_EQ(path.GetLine().m_colour, 0xFFFF0000u) << c.body;
        }
        const SectionCount sections = CountSections(path);
        if (type == CurveType_Bezier) {
          EXPECT_EQ(sections.all, expected.sections) << c.body << " " << i;
          EXPECT_EQ(sections.straight, expected.straight) << c.body << " " << i;
        } else {
          // Curves as corner/curve points: samples on them between corners.
          const auto& states = dynamic_cast<const CKyvCurvePath&>(path).GetCurves()[0].m_states;
          const bool curved = std::any_of(states.begin(), states.end(),
                                          [](StatesCornerNonCorner state) { return state == StatesCornerNonCorner::NonCorner; });
          EXPECT_EQ(curved, expected.straight < expected.sections) << c.body << " " << i;
        }
      }
      EXPECT_TRUE(read->reader.skippedValues.empty()) << c.body;
    }
  }
  // A ring with a hole, cut: the hole stays a hole.
  const auto holed = ReadSvg(svg + "<path fill-rule=\"evenodd\" d=\"M4 2h8v4H4zM5 3h6v2H5z\"/></svg>", "width=\"16\" height=\"16\"");
  Picture picture(*holed->node, 16, 16);
  EXPECT_EQ(picture.PaintedCount(), 10);
  EXPECT_TRUE(picture.Painted(4, 2));
  EXPECT_FALSE(picture.Painted(6, 4));
  EXPECT_FALSE(picture.Painted(9, 4));
}

TEST(SVGViewportClip, WhatCannotBeCutStaysAsItWas) {
  CCardinalPathData square = Square(6, 2, 4, 1);
  square.fillColour = 0xFF008000;
  const std::vector<SVGViewportClip> clips{{CMatrix3x3(), {0, 0, 8, 8}, 1}};
  const auto cut = [&](const std::vector<SVGViewportClip>& to, ViewportCutWork work) {
    std::vector<CCardinalPathData> path{square};
    const ViewportCut outcome = CutToViewports(path, to, work);
    if (outcome != ViewportCut::Cut) {
      EXPECT_EQ(path[0].points, square.points);
    }
    return std::pair{outcome, path.size()};
  };
  // The fill's part, then the line's.
  EXPECT_EQ(cut(clips, {}), std::pair(ViewportCut::Cut, std::size_t{2}));
  EXPECT_EQ(cut(clips, {0}).first, ViewportCut::Uncut);
  CMatrix3x3 flat;
  flat[4] = 0;
  EXPECT_EQ(cut({{flat, {0, 0, 8, 8}, 1}}, {}).first, ViewportCut::Uncut);
  EXPECT_EQ(cut({{CMatrix3x3(), {0, 0, 20, 20}, 1}}, {}).first, ViewportCut::Unchanged);
}

TEST(SVGViewportClip, OnceTheCutsWorkIsSpentWhatIsLeftIsDrawnWholeAndNamed) {
  // An arch across the edge x = 8 used once or three times, each 2 lower; its cut is the
  // arch's first half, the edge down, the foot and the side, one cubic and three straight
  // sections.
  const auto uses = [](int count, const std::string& overflow = "") {
    std::string body = "<defs><path id=\"p\" d=\"M6 2C6 0 10 0 10 2V4H6z\" fill=\"#008000\"/></defs><svg width=\"8\" "
                       "height=\"8\"" + overflow + ">";
    for (int i = 0; i < count; ++i) body += "<use href=\"#p\" y=\"" + std::to_string(2 * i) + "\"/>";
    return SvgText(body + "</svg>");
  };
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    const auto read = [&](int count, double left) {
      auto made = std::make_unique<Read>();
      made->reader.viewportCutWork.left = left;
      ReadInto(*made, uses(count), type);
      return made;
    };
    Read visible;
    ReadInto(visible, uses(3, " overflow=\"visible\""), type);
    const std::vector<const CPathBase*> wholes = PathsOf(*visible.node);
    ASSERT_EQ(wholes.size(), 3u);
    const double bound = ViewportCutWork().left;
    const double one = bound - read(1, bound)->reader.viewportCutWork.left;
    ASSERT_GT(one, 0);
    const struct {
      double left;
      std::vector<bool> cut;  // of the copies
    } cases[] = {
        {bound, {true, true, true}},
        // Just enough for the first: the others are drawn whole at once.
        {one, {true, false, false}},
        {one - 1, {false, false, false}},
        {0, {false, false, false}},
    };
    for (const auto& c : cases) {
      const auto three = read(3, c.left);
      ASSERT_NE(three->node, nullptr);
      const std::vector<const CPathBase*> paths = PathsOf(*three->node);
      ASSERT_EQ(paths.size(), 3u) << c.left << " " << type;
      for (std::size_t i = 0; i < 3; ++i) {
        const float lower = 2.0f * static_cast<float>(i);
        const SectionCount sections = CountSections(*paths[i]);
        EXPECT_EQ(paths[i]->GetFill().m_colour, 0xFF008000u);
        if (!c.cut[i]) {
          // As it is with the overflow shown.
          ExpectBox(BoxOf(*paths[i]), BoxOf(*wholes[i]), 0);
          EXPECT_EQ(sections.all, CountSections(*wholes[i]).all) << c.left << " " << i;
          continue;
        }
        const RectF box = BoxOf(*paths[i]);
        if (type == CurveType_Bezier) {
          ExpectBox(box, {6, 0.5f + lower, 2, 3.5f});
          EXPECT_EQ(sections.all, 4u) << c.left << " " << i;
          EXPECT_EQ(sections.straight, 3u) << c.left << " " << i;
        } else {
          // Its curve through corner/curve points reaches past the arch's top.
          EXPECT_NEAR(box.x, 6, 0.05f);
          EXPECT_NEAR(box.width, 2, 0.05f);
          EXPECT_NEAR(box.y + box.height, 4 + lower, 0.05f);
          EXPECT_GT(sections.all, sections.straight) << c.left << " " << i;
        }
      }
      const bool named = c.left < 3 * one;
      EXPECT_EQ(three->reader.skippedValues,
                named ? std::vector<std::string>{kViewportClipDropped} : std::vector<std::string>{})
          << c.left << " " << type;
      // Nothing is charged for the copies refused at once.
      if (named) {
        EXPECT_EQ(three->reader.viewportCutWork.left, read(1, c.left)->reader.viewportCutWork.left);
      }
    }
  }
}

TEST(SVGViewportClip, ACrossingIsChargedWithItsSearch) {
  // Eight cubics along the edge x = 8, clear of the height of the ray that tells the way
  // round (a third of the way down): once one of them crosses the edge, once each twice.
  std::string once = "M4.5 7", twice = "M7.5 0";
  for (int i = 0; i < 8; ++i) {
    once += "c.3 -1 .7 -1 1 0";
    twice += "c1.5 .3 1.5 .7 0 1";
  }
  const auto cost = [](const std::string& d) {
    Read read;
    ReadInto(read, SvgText("<svg width=\"8\" height=\"8\"><path d=\"" + d + "z\" fill=\"#008000\"/></svg>"));
    EXPECT_EQ(PathsOf(*read.node).size(), 1u);
    EXPECT_TRUE(read.reader.skippedValues.empty());
    return ViewportCutWork().left - read.reader.viewportCutWork.left;
  };
  EXPECT_GT(cost(twice), 2 * cost(once));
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
