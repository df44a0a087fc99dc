// The stitch walk, watched through the sides' stitches and elements it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/StopData.h"

namespace design_splitter_zr4_walk_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::Zr4::AppliqueData;

namespace {

using Element = CDesignSplitter::Element;

// One element of a side, reduced to what these tests compare. The indices first and last point
// into the side's stitch list, while start and end are distances along the cut line from its first
// vertex. An end that was given no segment of the line has -1.
struct Span {
  std::int32_t first, last, start, end, colour;
  friend bool operator==(const Span&, const Span&) = default;
};

// Lets gtest print readable spans when a comparison fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Span& s) {
  return os << '[' << s.first << ".." << s.last << " at " << s.start << ".." << s.end << " colour "
            << s.colour << ']';
}

// Leaves out the bounds, the open flag and the stitch list of an element; the tests that depend on
// those read the element directly.
std::vector<Span> Spans(const CDesignSplitter::VectorOfElements& elements) {
  std::vector<Span> out;
  for (const Element& e : elements) out.push_back({e.first, e.last, e.startPosition, e.endPosition, e.colour});
  return out;
}

// Distances along this line run 0 to 100 on the top edge, 100 to 200 down the right, 200 to 300
// back along the bottom and 300 to 400 up the left. So (100, 50) is at 150 and (0, 50) is at 350,
// which is where the expected positions below come from.
const std::vector<PointI> kSquare = Square(0, 0, 100);

// The count of 5 includes the repeated first vertex, without which the line would not be closed.
// The probe still holds both sides' stitches and elements after the call, so a test can look at
// the walk as well as at the finished parts.
std::unique_ptr<SplitDesignResult> SplitBoth(SplitterProbe& splitter, const CEmbSubDesign& design) {
  return splitter.SplitDesign(design, kSquare.data(), 5, ESplitDesignContains::Both);
}

// An applique whose one outline is the closed square from (left, top).
CEmbStitch Applique(PointI at, float left, float top, float side) {
  auto data = std::make_unique<AppliqueData>();
  std::vector<AppliqueData::Point_Corner> outline;
  // The corner (left, top) comes first and last, so the outline is closed in the same way as the
  // cut line.
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{
           {left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}, {left, top}})
    outline.push_back({{x, y}, true});
  data->shapes.push_back(outline);
  return CEmbStitch(at, EmbStitchType::Applique, true, true, std::move(data));
}

}  // namespace

TEST(DesignSplitterWalk, AStitchCrossingTwiceIsCutAtBothCrossings) {
  DesignBuilder b;
  b.Colour("A", {-50, 50}).Stitch({150, 50});
  SplitterProbe splitter;
  ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
  // Side 0 is the side the design starts on, not a fixed inside or outside, so this has to hold
  // for the expectations on sides 0 and 1 to mean what they say.
  EXPECT_FALSE(splitter.FirstStitchInside());
  // Side 0 (outside) leaves at (0, 50) and comes back at (100, 50) with a long stitch.
  EXPECT_EQ(Stitches(splitter.SideStitches(0)),
            (std::vector<S>{CC(-50, 50), CC(-50, 50), N(0, 50), N(100, 50), N(150, 50)}));
  // The opening colour change is stored twice and the first element begins at the second copy,
  // index 1. Its outer ends are -1 because the design starts and ends away from the line.
  EXPECT_EQ(Spans(splitter.Elements(0)), (std::vector<Span>{{1, 2, -1, 350, 0}, {3, 4, 150, -1, 0}}));
  // The middle piece lies inside.
  EXPECT_EQ(Stitches(splitter.SideStitches(1)), (std::vector<S>{N(0, 50), N(100, 50)}));
  // The inside piece shares its cut points with the outside ones, so its start, 350, is the end of
  // the first outside piece and its end, 150, is the start of the second.
  EXPECT_EQ(Spans(splitter.Elements(1)), (std::vector<Span>{{0, 1, 350, 150, 0}}));
}

TEST(DesignSplitterWalk, ADesignStartingOnTheLineDropsAStitchAlongIt) {
  // The first stitch lies on the line and belongs to no element; the stitch along the top
  // edge is dropped.
  DesignBuilder b;
  b.Colour("A", {50, 0}).Stitches({{80, 0}, {80, 50}, {40, 50}});
  SplitterProbe splitter;
  const auto parts = SplitBoth(splitter, b.design);
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(Stitches(splitter.SideStitches(0)),
            (std::vector<S>{CC(50, 0), CC(50, 0), N(80, 0), N(80, 50), N(40, 50)}));
  // The element opens at index 2, the stitch (80, 0) where the walk leaves the line, and so starts
  // at distance 80. The two colour changes at (50, 0) stay in the side's list but lie outside the
  // element.
  EXPECT_EQ(Spans(splitter.Elements(0)), (std::vector<Span>{{2, 4, 80, -1, 0}}));
  // In the finished part the element's first stitch has become the colour change, so the part
  // opens at (80, 0) and not at the design's own start.
  EXPECT_EQ(Stitches(*parts->first), (std::vector<S>{CC(80, 0), N(80, 50), N(40, 50)}));
  EXPECT_EQ(parts->second->GetStitchCount(), 0u);
}

// The stitch to (100, 50) ends on the line and the next goes back inside. Nothing has changed
// sides, so one element runs from index 1 to 4 and neither end gets a position on the line,
// although a stitch in the middle lies on it.
TEST(DesignSplitterWalk, TouchingTheLineAndReturningKeepsTheElementOpen) {
  DesignBuilder b;
  b.Colour("A", {50, 50}).Stitches({{100, 50}, {60, 60}, {60, 80}});
  SplitterProbe splitter;
  ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
  EXPECT_EQ(Spans(splitter.Elements(0)), (std::vector<Span>{{1, 4, -1, -1, 0}}));
  EXPECT_TRUE(splitter.Elements(1).empty());
}

// Both sides need the change because each is later put together from its own list. The walk is
// outside when colour B begins, so the inside gets its change at its own last point, (100, 50),
// and the outside gets it where the design has it, at (150, 20).
TEST(DesignSplitterWalk, ColourChangesAreRepeatedOnBothSides) {
  DesignBuilder b;
  b.Colour("A", {50, 50}).Stitches({{150, 50}, {150, 80}});
  b.Colour("B", {150, 20}).Stitches({{50, 20}, {30, 20}});
  SplitterProbe splitter;
  ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
  EXPECT_EQ(Stitches(splitter.SideStitches(0)),
            (std::vector<S>{CC(50, 50), CC(50, 50), N(100, 50), CC(100, 50), N(100, 20), N(50, 20),
                            N(30, 20)}));
  // Index 3, the repeated change at (100, 50), falls between the two elements. The second one
  // opens at the crossing (100, 20), distance 120, and already carries colour 1.
  EXPECT_EQ(Spans(splitter.Elements(0)),
            (std::vector<Span>{{1, 2, -1, 150, 0}, {4, 6, 120, -1, 1}}));
  EXPECT_EQ(Stitches(splitter.SideStitches(1)),
            (std::vector<S>{N(100, 50), N(150, 50), N(150, 80), CC(150, 20), CC(150, 20),
                            N(100, 20)}));
  // Here the change happens in the middle of a piece: the first element closes on the first copy
  // of the colour change, index 3, and the next opens on the second copy, index 4. Neither of
  // these ends is on the line, hence the -1 on both.
  EXPECT_EQ(Spans(splitter.Elements(1)),
            (std::vector<Span>{{0, 3, 150, -1, 0}, {4, 5, -1, 120, 1}}));
}

TEST(DesignSplitterWalk, StopsAndTrimsStayOnTheSideTheyAreOn) {
  DesignBuilder b;
  b.Colour("A", {50, 50})
      .Stitch({60, 50})
      .Add(CEmbStitch({60, 50}, EmbStitchType::Stop, true, true,
                      std::make_unique<KyvSoftware::Zr4::StopData>("stop")))
      .Of(EmbStitchType::Trim, {60, 50})
      .Stitch({70, 50})
      .Of(EmbStitchType::Stop, {150, 50})
      .Stitch({160, 50});
  SplitterProbe splitter;
  ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
  // A stop that moves is cut like any stitch: its piece up to the line stays a stop.
  EXPECT_EQ(Stitches(splitter.SideStitches(0)),
            (std::vector<S>{CC(50, 50), CC(50, 50), N(60, 50), Of(EmbStitchType::Stop, 60, 50),
                            Of(EmbStitchType::Trim, 60, 50), Hidden(70, 50),
                            Of(EmbStitchType::Stop, 100, 50)}));
  // Index 3 is the stop at (60, 50), which was added with a StopData; the payload has to come
  // along when the stitch is put in the side's list.
  EXPECT_NE(splitter.SideStitches(0)[3].payload, nullptr);
  EXPECT_EQ(Stitches(splitter.SideStitches(1)),
            (std::vector<S>{N(100, 50), Of(EmbStitchType::Stop, 150, 50), N(160, 50)}));
}

// After a trim the thread is cut, so the move to the next stitch sews nothing. The outside
// therefore begins with the hidden stitch (150, 60) itself, and no stitch is added where the move
// passes over the line.
TEST(DesignSplitterWalk, TheMoveAfterATrimIsHiddenAndCutsNothing) {
  const struct {
    const char* label;
    PointI beforeTrim;
    std::int32_t insideEnd;  // of the element the trim leaves
    // The 178 is measured to a point off the line. The right edge starts at distance 100 from
    // (100, 0), and from there to (150, 60) it is 78.1, which gives 100 + 78.
    std::int32_t outsideStart;
  } cases[] = {
      {"trim inside: the element ends off the line", {80, 20}, -1, -1},
      // The other side's piece starts from the segment the walk left the line by.
      {"trim on the line: the element ends there", {100, 20}, 120, 178},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DesignBuilder b;
    b.Colour("A", {50, 20}).Stitch(c.beforeTrim).Of(EmbStitchType::Trim, c.beforeTrim);
    b.Stitches({{150, 60}, {150, 80}});
    SplitterProbe splitter;
    ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
    ASSERT_EQ(splitter.Elements(0).size(), 1u);
    // With the trim at (80, 20) the element holds indices 1 to 3 and ends with -1. With the trim
    // at (100, 20) it ends at index 2, on the line at distance 120.
    EXPECT_EQ(splitter.Elements(0)[0].endPosition, c.insideEnd);
    // The trim at the line's point is dropped while on the line.
    EXPECT_EQ(splitter.Elements(0)[0].last, c.beforeTrim.x == 100 ? 2 : 3);
    EXPECT_EQ(Stitches(splitter.SideStitches(1)), (std::vector<S>{Hidden(150, 60), N(150, 80)}));
    EXPECT_EQ(Spans(splitter.Elements(1)), (std::vector<Span>{{0, 1, c.outsideStart, -1, 0}}));
  }
}

// Drives opening and closing by hand, without a design. The same Element is used twice, which
// works because closing resets it even when the piece is thrown away.
TEST(DesignSplitterWalk, ElementsOfOneStitchAreDropped) {
  SplitterProbe splitter;
  splitter.SetCutLine(kSquare);
  std::vector<CEmbStitch> side{CEmbStitch({5, 5}, EmbStitchType::Normal)};
  CDesignSplitter::VectorOfElements elements;
  std::vector<CDesignSplitter::OverlapElementPair> links;
  Element e;
  // The last two arguments are the colour and the segment of the line the piece starts from. The
  // element begins at the newest stitch of the list, so the stitch has to be there before the
  // call.
  splitter.OpenElement(e, side, 3, 0);
  EXPECT_TRUE(e.open);
  EXPECT_EQ(e.startPosition, 7);  // 0 + |(0, 0) - (5, 5)| rounded
  splitter.CloseElement(e, side, 0, elements, links, true);
  EXPECT_TRUE(elements.empty());
  EXPECT_FALSE(e.open);
  EXPECT_EQ(e.colour, -1);
  EXPECT_EQ(e.startPosition, -1);

  // A segment of -1 means the piece does not start on the line, so its start position stays -1.
  splitter.OpenElement(e, side, 3, -1);
  side.emplace_back(PointI{9, 2}, EmbStitchType::Normal);
  splitter.CloseElement(e, side, 1, elements, links, true);
  ASSERT_EQ(elements.size(), 1u);
  // The end is measured from the vertex that starts segment 1: 100 + |(100, 0) - (9, 2)| is
  // 191.02, so 191.
  EXPECT_EQ(Spans(elements), (std::vector<Span>{{0, 1, -1, 191, 3}}));
  // The box around (5, 5) and (9, 2) is widened by one unit on each side.
  EXPECT_EQ(elements[0].bounds, (RectI{4, 1, 10, 6}));
  EXPECT_FALSE(elements[0].open);
  EXPECT_FALSE(e.open);
}

TEST(DesignSplitterWalk, LinksJoinALaterPieceOfOneColourToEarlierOnesItCrosses) {
  // Pieces along x = 0, 10, 20, ...: piece 3 crosses pieces 0 and 1 and runs along 2.
  std::vector<CEmbStitch> side;
  CDesignSplitter::VectorOfElements elements;
  // Builds a two-stitch element as closing one would, with the bounds widened by one. The element
  // points at the vector and not at its storage, so the later emplace_back calls leave earlier
  // elements usable.
  const auto piece = [&](PointI a, PointI b, std::int32_t colour) {
    Element e;
    e.stitches = &side;
    e.first = static_cast<std::int32_t>(side.size());
    side.emplace_back(a, EmbStitchType::Normal);
    side.emplace_back(b, EmbStitchType::Normal);
    e.last = e.first + 1;
    e.colour = colour;
    e.bounds = RectI{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                     std::max(a.y, b.y) + 1};
    elements.push_back(e);
  };
  piece({0, 0}, {0, 100}, 0);
  piece({10, 0}, {10, 100}, 0);
  piece({20, 0}, {20, 100}, 1);
  std::vector<CDesignSplitter::OverlapElementPair> links;
  SplitterProbe::GetLinks(elements, links);
  EXPECT_TRUE(links.empty());  // fewer than three pieces are never linked
  // This piece reaches from x = -5 to 25 and so meets the lines at 0, 10 and 20. What is left
  // after the rules on colour and on the first piece is the single link from 1 to 3.
  piece({-5, 50}, {25, 50}, 0);
  SplitterProbe::GetLinks(elements, links);
  // Piece 0 is sewn first anyway; piece 2 has another colour.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].first, 1);
  EXPECT_EQ(links[0].second, 3);
  piece({30, 0}, {30, 100}, 0);
  // The newest piece has bounds from x = 29, while piece 3 ends at 26. The count staying at one
  // also shows that another call does not add the pair 1 and 3 again.
  SplitterProbe::GetLinks(elements, links);
  EXPECT_EQ(links.size(), 1u);  // bounds apart
}

// The first row leaves at distance 110 and the second enters at 160. The third enters at 124 when
// it crosses and at 115 when it does not, so by nearness alone it would come second in both cases.
TEST(DesignSplitterWalk, ALinkedPieceWaitsForThePieceItCrosses) {
  // Three rows of the square's inside, each entering and leaving; the third starts nearest
  // to where the first ends. When it crosses the second it must wait for it.
  const auto build = [](bool crossing) {
    DesignBuilder b;
    b.Colour("A", {50, 10}).Stitches({{150, 10}, {150, 60}, {20, 60}, {20, -20}, {150, -20}, {150, 15}});
    if (crossing)
      b.Stitches({{10, 40}, {-20, 40}});
    else
      b.Stitches({{30, 15}, {30, -20}});
    return b;
  };
  const std::vector<PointI> square = Square(0, 0, 100);
  // Compares the first places at which the two points occur. Both iterators come from the same
  // local vector, and a point that is missing is reported by the checks before the comparison.
  const auto sewnBefore = [](const KyvSoftware::Zr4::IEmbSubDesign& design, PointI a, PointI b) {
    const std::vector<S> stitches = Stitches(design);
    const auto at = [&stitches](PointI p) {
      return std::find_if(stitches.begin(), stitches.end(), [p](const S& s) { return s.at == p; });
    };
    EXPECT_NE(at(a), stitches.end());
    EXPECT_NE(at(b), stitches.end());
    return at(a) < at(b);
  };
  // The corner of the second row lies well inside the square, so it is an original stitch and not
  // a cut point.
  const PointI second{20, 60};
  {
    SCOPED_TRACE("crossing");
    const auto inside = CutOutDesignWithPolygon(build(true).design, square.data(), 5, true, true,
                                                false, false, nullptr, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(sewnBefore(*inside, second, {10, 40}));
  }
  {
    SCOPED_TRACE("apart");
    const auto inside = CutOutDesignWithPolygon(build(false).design, square.data(), 5, true, true,
                                                false, false, nullptr, nullptr);
    ASSERT_NE(inside, nullptr);
    // The bounds of the two rows still overlap here, since the third runs at y = 15 within the
    // second's box. It is free to go first because no stitches meet.
    EXPECT_TRUE(sewnBefore(*inside, {30, 15}, second));
    // With optimizing off, the same design keeps its sewing order, which shows that the reordering
    // above comes from the optimizer.
    const auto plain = CutOutDesignWithPolygon(build(false).design, square.data(), 5, true, false,
                                               false, false, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(sewnBefore(*plain, second, {30, 15}));
  }
}

TEST(DesignSplitterWalk, NoLinksWithoutOptimizing) {
  // The same crossing rows, walked without optimizing: the links stay empty, and the
  // plain order leaves them unused.
  DesignBuilder b;
  b.Colour("A", {50, 10}).Stitches({{150, 10}, {150, 60}, {20, 60}, {20, -20}, {150, -20}, {150, 15},
                                    {10, 40}, {-20, 40}});
  SplitterProbe splitter;
  splitter.SetOptimize(false);
  ASSERT_NE(SplitBoth(splitter, b.design), nullptr);
  // Makes sure that the crossing rows did become three pieces; with fewer, empty links would prove
  // nothing.
  EXPECT_EQ(splitter.Elements(0).size(), 3u);
  EXPECT_TRUE(splitter.Links(0).empty());
  EXPECT_TRUE(splitter.Links(1).empty());
}

// The four points form an X: one segment from (0, 0) to (10, 10), the other from (0, 10) to (10,
// 0), meeting at (5, 5).
TEST(DesignSplitterWalk, StitchOverlapLooksOnlyInsideTheArea) {
  std::vector<CEmbStitch> side;
  for (const PointI p : {PointI{0, 0}, PointI{10, 10}, PointI{0, 10}, PointI{10, 0}})
    side.emplace_back(p, EmbStitchType::Normal);
  Element a;
  a.stitches = &side;
  a.first = 0;
  a.last = 1;
  Element b = a;
  b.first = 2;
  b.last = 3;
  EXPECT_TRUE(SplitterProbe::CheckStitchesOverlapping(a, b, {0, 0, 10, 10}));
  // The area is closed: a single point is enough when the crossing lies on it.
  EXPECT_TRUE(SplitterProbe::CheckStitchesOverlapping(a, b, {5, 5, 5, 5}));
  // Both ends of a segment beyond one edge: the segment is not looked at.
  EXPECT_FALSE(SplitterProbe::CheckStitchesOverlapping(a, b, {11, 0, 20, 10}));
  // Parallel segments never meet.
  b.first = 0;
  b.last = 1;
  // Here b covers the very same stitch as a, so even segments lying on top of each other count as
  // not meeting.
  EXPECT_FALSE(SplitterProbe::CheckStitchesOverlapping(a, b, {0, 0, 10, 10}));
}

// The walk is inside when it reaches the applique, so the inside gets it in both cases. The second
// outline spans x = 80 to 120 and crosses the right edge at 100, so the outside needs a copy too.
TEST(DesignSplitterWalk, AppliquesGoToTheSidesTheirOutlinesLieOn) {
  const struct {
    const char* label;
    float left, top, side;
    bool outsideGetsIt;
  } cases[] = {
      {"wholly inside", 70, 30, 20, false},
      {"across the edge", 80, 30, 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DesignBuilder b;
    b.Colour("A", {150, 20}).Stitches({{120, 20}, {60, 20}});
    b.Add(Applique({60, 20}, c.left, c.top, c.side)).Stitches({{60, 80}, {150, 80}});
    SplitterProbe splitter;
    const auto parts = SplitBoth(splitter, b.design);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(Stitches(*parts->first),
              (std::vector<S>{CC(100, 20), N(60, 20), Of(EmbStitchType::Applique, 60, 20),
                              N(60, 80), N(100, 80)}));
    std::vector<S> outside{CC(150, 20), N(120, 20), N(100, 20)};
    // Attached to the outside piece before it, where that piece left the square.
    if (c.outsideGetsIt) outside.push_back(Of(EmbStitchType::Applique, 100, 20));
    outside.insert(outside.end(), {N(100, 80), N(150, 80)});
    EXPECT_EQ(Stitches(*parts->second), outside);
    for (const auto* part : {parts->first.get(), parts->second.get()}) {
      part->VisitStitches([](const CEmbStitch& s, unsigned, unsigned) {
        if (s.type == EmbStitchType::Applique) {
          // Both copies must keep their outline data, not just the stitch type.
          EXPECT_NE(dynamic_cast<AppliqueData*>(s.payload.get()), nullptr);
        }
        return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
      });
    }
  }
}

TEST(DesignSplitterWalk, AnAppliqueBeforeTheFirstPieceOfASideStartsThatPiece) {
  // The outside gets the applique before it has any piece to attach it to: it is sewn
  // after the outside part's opening colour change.
  DesignBuilder b;
  b.Colour("A", {20, 20}).Stitch({60, 20}).Add(Applique({60, 20}, 80, 30, 40));
  b.Stitches({{150, 20}, {150, 60}});
  SplitterProbe splitter;
  const auto parts = SplitBoth(splitter, b.design);
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(Stitches(*parts->first), (std::vector<S>{CC(20, 20), N(60, 20),
                                                     Of(EmbStitchType::Applique, 60, 20), N(100, 20)}));
  EXPECT_EQ(Stitches(*parts->second), (std::vector<S>{CC(100, 20), Of(EmbStitchType::Applique, 100, 20),
                                                      N(150, 20), N(150, 60)}));
  // Starts as false so that a part without an applique fails the check as well.
  bool payloadKept = false;
  parts->second->VisitStitches([&payloadKept](const CEmbStitch& s, unsigned, unsigned) {
    if (s.type == EmbStitchType::Applique) payloadKept = dynamic_cast<AppliqueData*>(s.payload.get()) != nullptr;
    return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  EXPECT_TRUE(payloadKept);
}

// With no outline to compare with the square, the position of the walk decides, here inside at
// (60, 20).
TEST(DesignSplitterWalk, AnAppliqueWithoutOutlinesGoesWhereTheWalkIs) {
  DesignBuilder b;
  b.Colour("A", {20, 20}).Stitch({60, 20}).Of(EmbStitchType::Applique, {60, 20}).Stitch({70, 20});
  SplitterProbe splitter;
  const auto parts = SplitBoth(splitter, b.design);
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(Stitches(*parts->first),
            (std::vector<S>{CC(20, 20), N(60, 20), Of(EmbStitchType::Applique, 60, 20), N(70, 20)}));
}

// A lone colour change has nothing to sew, yet the split succeeds: the result is a pair of empty
// parts and not null.
TEST(DesignSplitterWalk, ASingleStitchMakesNoElement) {
  DesignBuilder b;
  b.Colour("A", {20, 20});
  SplitterProbe splitter;
  const auto parts = SplitBoth(splitter, b.design);
  ASSERT_NE(parts, nullptr);
  EXPECT_TRUE(splitter.Elements(0).empty());
  EXPECT_EQ(parts->first->GetStitchCount(), 0u);
  EXPECT_EQ(parts->second->GetStitchCount(), 0u);
}

}  // namespace design_splitter_zr4_walk_test
