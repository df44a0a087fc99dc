// Sewing order, start and end, and the output sub-designs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/StopData.h"

namespace design_splitter_zr4_output_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;

namespace {

using Element = CDesignSplitter::Element;
using Link = CDesignSplitter::OverlapElementPair;

// Start and end are distances along the cut line, -1 standing for an end that is not on it. The
// coordinates Pieces makes up are unrelated to them and serve as labels.
struct Piece {
  std::int32_t start, end, colour;
};

// Elements of two stitches each over one side; element i lies at x = 100 i + 1 and
// 100 i + 2 (y = 500), so the visible output tells the order and the direction.
struct Pieces {
  // The elements point at this object's own side vector, so a Pieces must stay in place while they
  // are used; those of a copy would still refer to the original. Piece 3 gets stitches 6 and 7, at
  // x = 301 and 302.
  explicit Pieces(const std::vector<Piece>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const int x = 100 * static_cast<int>(i);
      side.emplace_back(PointI{x + 1, 500}, EmbStitchType::Normal);
      side.emplace_back(PointI{x + 2, 500}, EmbStitchType::Normal);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Element e;
      e.stitches = &side;
      e.first = static_cast<std::int32_t>(2 * i);
      e.last = e.first + 1;
      e.startPosition = pieces[i].start;
      e.endPosition = pieces[i].end;
      e.colour = pieces[i].colour;
      elements.push_back(e);
    }
  }
  std::vector<CEmbStitch> side;
  CDesignSplitter::VectorOfElements elements;
};

// "3" forwards, "3R" backwards, in sewing order; hidden stitches left out.
std::vector<std::string> Order(const std::vector<CEmbStitch>& output) {
  std::vector<std::string> order;
  // The first visible stitch of a pair names the piece: x = 301 gives "3", while x = 302 means the
  // last stitch came first and gives "3R". The extra increment skips the partner, which relies on
  // the two being adjacent in the output. Line vertices drop out because their y is not 500.
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    if (!output[i].visible || output[i].position.y != 500) continue;
    const int x = output[i].position.x;
    order.push_back(std::to_string(x / 100) + (x % 100 == 2 ? "R" : ""));
    ++i;
  }
  return order;
}

int HiddenCount(const std::vector<CEmbStitch>& output) {
  int n = 0;
  for (const CEmbStitch& s : output) n += s.visible ? 0 : 1;
  return n;
}

void OnSquare(SplitterProbe& splitter, bool skirt) {
  splitter.SetCutLine(Square(0, 0, 1000));  // 4000 round
  splitter.SetSkirt(skirt);
}

}  // namespace

TEST(DesignSplitterOutput, OptimizedOrder) {
  // In the first case piece 0 ends at 100. Start 101 is 1 away, 500 is 400 away and 3000 is 1100
  // away back round the 4000, so piece 3 follows. The link {2, 3} makes piece 3 wait for piece 2,
  // so there 2 goes first. In the blocked case piece 1 ends off the line and piece 2 waits for
  // piece 1; neither qualifies, and the first one left is taken.
  const struct {
    const char* label;
    std::vector<Piece> pieces;
    std::vector<Link> links;
    bool allowReverse;
    std::vector<std::string> order;
    int hidden;  // navigations
  } cases[] = {
      {"nearest start next", {{-1, 100, 0}, {3000, 3100, 0}, {500, 600, 0}, {101, 200, 0}}, {}, false,
       {"0", "3", "2", "1"}, 3},
      {"a link holds the later piece back", {{-1, 100, 0}, {3000, 3100, 0}, {500, 600, 0}, {101, 200, 0}},
       {{2, 3}}, false, {"0", "2", "3", "1"}, 3},
      // The first distance below 3 ends the search, though a start 2 away comes later.
      {"backwards when the end is 2 away", {{-1, 100, 0}, {1000, 102, 0}, {98, 2000, 0}}, {}, true,
       {"0", "1R", "2"}, 2},
      {"forwards only", {{-1, 100, 0}, {1000, 102, 0}, {98, 2000, 0}}, {}, false, {"0", "2", "1"}, 2},
      {"the short way round the closing point", {{-1, 100, 0}, {2000, 2100, 0}, {3950, 3990, 0}}, {}, false,
       {"0", "2", "1"}, 2},
      {"a piece ending off the line waits for the last step", {{-1, 100, 0}, {101, -1, 0}, {500, 600, 0}},
       {}, false, {"0", "2", "1"}, 2},
      {"not backwards from off the line", {{-1, 100, 0}, {3000, -1, 0}}, {}, true, {"0", "1"}, 1},
      {"all blocked: the first not yet sewn", {{-1, 100, 0}, {101, -1, 0}, {102, 300, 0}}, {{1, 2}},
       false, {"0", "1", "2"}, 2},
      // A new colour block starts with its first piece, and its colour change moves there.
      {"a new colour starts with the block's first piece",
       {{-1, 100, 0}, {3000, 3100, 1}, {101, 200, 1}}, {}, false, {"0", "1", "2"}, 1},
      {"blocks in walk order", {{-1, 100, 0}, {3000, 3100, 1}, {101, 200, 0}, {102, 300, 0}}, {}, false,
       {"0", "1", "2", "3"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SplitterProbe splitter;
    OnSquare(splitter, false);
    splitter.SetAllowReverse(c.allowReverse);
    Pieces pieces(c.pieces);
    std::vector<Link> links = c.links;
    // Both lists start with an old entry. It lies at y = 9, so Order skips it; that old entries
    // are cleared is checked in NoElementsGiveNoOutput.
    std::vector<CEmbStitch> output{CEmbStitch({9, 9}, EmbStitchType::Normal)};
    std::vector<std::int32_t> colours{9};
    splitter.CreateOptimizedStitchList(output, colours, pieces.elements, links);
    EXPECT_EQ(Order(output), c.order);
    // A move into a new colour block has no navigation, so the colour cases expect fewer hidden
    // stitches than joins: blocks 0, 1 and 2-3 leave only the join from 2 to 3.
    EXPECT_EQ(HiddenCount(output), c.hidden);
    EXPECT_EQ(colours.size(), output.size());
    for (const Element& e : pieces.elements) EXPECT_TRUE(e.stitched);
  }
}

TEST(DesignSplitterOutput, PlainOrderJoinsPiecesOfOneColourOnly) {
  SplitterProbe splitter;
    OnSquare(splitter, false);
  Pieces pieces({{-1, 100, 0}, {3000, 3100, 0}, {101, 200, 1}, {500, 600, 1}});
  std::vector<CEmbStitch> output;
  std::vector<std::int32_t> colours;
  splitter.CreateNoOptimizedStitchList(output, colours, pieces.elements);
  // The hidden stitch goes to the next piece's first position, which is then sewn again as a
  // visible stitch. It takes the colour of the pieces it joins, giving five entries of 0 and five
  // of 1. Between pieces 1 and 2 the colour changes, so no hidden stitch stands there.
  EXPECT_EQ(Stitches(output), (std::vector<S>{N(1, 500), N(2, 500), Hidden(101, 500), N(101, 500),
                                              N(102, 500), N(201, 500), N(202, 500),
                                              Hidden(301, 500), N(301, 500), N(302, 500)}));
  EXPECT_EQ(colours, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST(DesignSplitterOutput, PlainOrderSkirtsAlongTheLine) {
  SplitterProbe splitter;
    OnSquare(splitter, true);
  // From the top edge at 100 to the right edge at 1500.
  Pieces pieces({{-1, 100, 0}, {1500, -1, 0}});
  std::vector<CEmbStitch> output;
  std::vector<std::int32_t> colours;
  splitter.CreateNoOptimizedStitchList(output, colours, pieces.elements);
  // Forwards from 100 to 1500 is 1400, the other way 2600, so the skirt passes only the corner at
  // 1000. That corner takes the place of the hidden stitch and is visible like the stitch it
  // follows.
  EXPECT_EQ(Stitches(output),
            (std::vector<S>{N(1, 500), N(2, 500), N(1000, 0), N(101, 500), N(102, 500)}));
}

TEST(DesignSplitterOutput, NoElementsGiveNoOutput) {
  SplitterProbe splitter;
    OnSquare(splitter, true);
  CDesignSplitter::VectorOfElements none;
  std::vector<Link> links;
  std::vector<CEmbStitch> output{CEmbStitch({9, 9}, EmbStitchType::Normal)};
  std::vector<std::int32_t> colours{9};
  splitter.CreateOptimizedStitchList(output, colours, none, links);
  EXPECT_TRUE(output.empty());
  EXPECT_TRUE(colours.empty());
}

namespace {

// Two rows from the right, entering the square 0..100 and leaving it again.
DesignBuilder TwoRows() {
  DesignBuilder b;
  // The thread crosses x = 100 at y = 20, 40, 60 and 80, which are distances 120, 140, 160 and 180
  // along the square 0..100. The inside therefore gets two pieces, and no corner lies between the
  // end of the first and the start of the second.
  b.Colour("A", {150, 20}).Stitches({{60, 20}, {60, 40}, {150, 40}, {150, 60}, {60, 60}, {60, 80}, {150, 80}});
  return b;
}

}  // namespace

TEST(DesignSplitterOutput, StartAndEndRunAlongTheLine) {
  const DesignBuilder b = TwoRows();
  const std::vector<PointI> square = Square(0, 0, 100);
  const PointI start{0, 0};
  const PointI end{50, 100};
  const PointI nowhere{500, 500};
  const std::vector<S> inner{N(100, 20), N(60, 20), N(60, 40), N(100, 40),
                             N(100, 60), N(60, 60), N(60, 80), N(100, 80)};
  // The first inner stitch is left out because each front supplies that position itself, either as
  // the colour change or as the plain stitch that ends the way in.
  const auto with = [&inner](std::vector<S> front, std::vector<S> back) {
    front.insert(front.end(), inner.begin() + 1, inner.end());
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  // The start lies at distance 0 and the end at 250. From 0 to 120 the way passes the corner at
  // 100, from 180 to 250 the one at 200, and just these vertices are added. A point off the line
  // leaves the other in force, whereas a null end switches the start off too.
  const struct {
    const char* label;
    bool use;
    const PointI* start;
    const PointI* end;
    std::vector<S> expected;
  } cases[] = {
      {"neither", true, nullptr, nullptr, with({CC(100, 20)}, {})},
      {"not asked for", false, &start, &end, with({CC(100, 20)}, {})},
      {"only one of them given", true, &start, nullptr, with({CC(100, 20)}, {})},
      // In at the start point and along the top edge; out to the last vertex before the end.
      {"both", true, &start, &end, with({CC(0, 0), N(100, 0), N(100, 20)}, {N(100, 100)})},
      {"a start off the line", true, &nowhere, &end, with({CC(100, 20)}, {N(100, 100)})},
      {"an end off the line", true, &start, &nowhere, with({CC(0, 0), N(100, 0), N(100, 20)}, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto inside = CutOutDesignWithPolygon(b.design, square.data(), 5, true, true, true, c.use,
                                                c.start, c.end);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(Stitches(*inside), c.expected);
  }
}

TEST(DesignSplitterOutput, OnePieceIsOutputAsItIs) {
  DesignBuilder b;
  b.Colour("A", {150, 20}).Stitches({{60, 20}, {60, 40}, {150, 40}});
  const std::vector<PointI> square = Square(0, 0, 100);
  const PointI start{0, 0};
  const PointI end{50, 100};
  // With a single inside piece there is nothing to order, and the start and end that take effect
  // for two rows leave no trace here, whichever order is asked for.
  for (const bool optimize : {true, false}) {
    const auto inside =
        CutOutDesignWithPolygon(b.design, square.data(), 5, true, optimize, true, true, &start, &end);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(Stitches(*inside), (std::vector<S>{CC(100, 20), N(60, 20), N(60, 40), N(100, 40)}));
  }
}

TEST(DesignSplitterOutput, AStartBeforeAColourChangeKeepsTheChangeFirst) {
  DesignBuilder b;
  b.Colour("A", {50, 20}).Stitches({{150, 20}, {150, 60}, {50, 60}});
  const std::vector<PointI> square = Square(0, 0, 100);
  const PointI start{0, 0};
  const PointI end{50, 50};  // too far from the line to be reached
  const auto inside =
      CutOutDesignWithPolygon(b.design, square.data(), 5, true, true, false, true, &start, &end);
  ASSERT_NE(inside, nullptr);
  // The change moves to the start point; the needle goes on from there to the line.
  EXPECT_EQ(Stitches(*inside), (std::vector<S>{CC(0, 0), N(100, 20), N(100, 60), N(50, 60)}));
  EXPECT_EQ(ThreadCodes(*inside), (std::vector<std::string>{"A"}));
}

TEST(DesignSplitterOutput, OutputDesignPlacesStopsAndChangesColours) {
  DesignBuilder source;
  source.Colour("A", {0, 0}).Colour("B", {0, 0});
  SplitterProbe splitter;
  std::vector<CEmbStitch> output;
  std::vector<std::int32_t> colours;
  // Keeps one colour per stitch, since the output design is built from the two lists in parallel.
  const auto add = [&](PointI at, EmbStitchType type, std::int32_t colour) {
    output.emplace_back(at, type, true, true);
    colours.push_back(colour);
  };
  output.emplace_back(PointI{1, 1}, EmbStitchType::Normal, true, true);
  colours.push_back(0);
  add({2, 2}, EmbStitchType::Normal, 0);
  output.emplace_back(PointI{9, 9}, EmbStitchType::Stop, true, true,
                      std::make_unique<KyvSoftware::Zr4::StopData>("stop"));
  colours.push_back(0);
  add({8, 8}, EmbStitchType::Trim, 0);
  add({2, 2}, EmbStitchType::Normal, 0);        // does not move
  add({5, 5}, EmbStitchType::ColourChange, 0);  // changes of the list are not sewn
  add({6, 6}, static_cast<EmbStitchType>(9), 0);
  add({3, 3}, EmbStitchType::ColourChange, 1);  // a new block opens where it stands
  add({4, 4}, EmbStitchType::Normal, 1);
  add({5, 5}, EmbStitchType::Normal, 7);  // beyond the palette: the first thread
  add({6, 6}, EmbStitchType::Normal, -1);
  // The stop and the trim land at (2, 2), where the needle last was, and not at their own
  // positions. The repeated (2, 2), the colour change within colour 0 and the type 9 entry vanish.
  // Colours 7 and -1 both fall back to thread A, but because they differ each opens its own block,
  // hence A twice at the end.
  const auto design = splitter.CreateOutputDesign(source.design, output, colours);
  EXPECT_EQ(Stitches(*design),
            (std::vector<S>{CC(1, 1), N(2, 2), Of(EmbStitchType::Stop, 2, 2), Of(EmbStitchType::Trim, 2, 2),
                            CC(3, 3), N(4, 4), CC(5, 5), CC(6, 6)}));
  EXPECT_EQ(ThreadCodes(*design), (std::vector<std::string>{"A", "B", "A", "A"}));
  EXPECT_NE(design->GetStitchAt(2).payload, nullptr);
  // The changes the output adds are not selected.
  EXPECT_FALSE(design->GetStitchAt(0).flag);
}

TEST(DesignSplitterOutput, PiecesBeforeTheFirstColourChangeLoseNoStitch) {
  // No colour change: the pieces that the walk opens later carry colour -1.
  DesignBuilder b;
  // The run crosses the right edge at (100, 20) and (100, 60), which makes two pieces inside and
  // one outside.
  b.Stitches({{50, 20}, {150, 20}, {150, 60}, {50, 60}});
  const std::vector<PointI> square = Square(0, 0, 100);
  {
    SCOPED_TRACE("without threads: no colour change at all");
    CDesignSplitter splitter;
    const auto parts = splitter.SplitDesign(b.design, square.data(), 5, ESplitDesignContains::Both);
    ASSERT_NE(parts, nullptr);
    // The inside pieces carry different colours, so no hidden stitch joins them even though no
    // colour change is put out.
    EXPECT_EQ(Stitches(*parts->first), (std::vector<S>{N(50, 20), N(100, 20), N(100, 60), N(50, 60)}));
    EXPECT_EQ(Stitches(*parts->second),
              (std::vector<S>{N(100, 20), N(150, 20), N(150, 60), N(100, 60)}));
    EXPECT_EQ(parts->first->GetColourCount(), 0u);
  }
  {
    SCOPED_TRACE("with threads: the first thread");
    DesignBuilder threaded = b;
    threaded.design.SetColourCount(2);
    threaded.design.SetColour(0, Thread("A"));
    threaded.design.SetColour(1, Thread("B"));
    CDesignSplitter splitter;
    const auto parts =
        splitter.SplitDesign(threaded.design, square.data(), 5, ESplitDesignContains::Both);
    ASSERT_NE(parts, nullptr);
    // With a palette the same difference opens a second block. Each block's first stitch turns
    // into the colour change at its own position, so no position is lost, and both blocks use
    // thread A.
    EXPECT_EQ(Stitches(*parts->first), (std::vector<S>{CC(50, 20), N(100, 20), CC(100, 60), N(50, 60)}));
    EXPECT_EQ(ThreadCodes(*parts->first), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(Stitches(*parts->second),
              (std::vector<S>{CC(100, 20), N(150, 20), N(150, 60), N(100, 60)}));
    EXPECT_EQ(ThreadCodes(*parts->second), (std::vector<std::string>{"A"}));
  }
}

}  // namespace design_splitter_zr4_output_test
