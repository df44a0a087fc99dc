#include "stitchalgorithms/designcutter/DesignSplitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stitchalgorithms/ClassicStitchTestSupport.h"
#include "zr4/designcutter/SplitterTestSupport.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace design_splitter_test {

using namespace KyvSoftware;
using namespace KyvSoftware::StitchAlgorithms::ClassicTesting;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::StitchAlgorithms::CDesignSplitter;
using KyvSoftware::StitchAlgorithmsZr4::Testing::Square;

namespace {

CAbsStitch Make(const S& s) { return CAbsStitch(s.at, s.colour, s.type, 0, s.visible ? 1 : 0); }

CAbsStitchList List(std::initializer_list<CAbsStitch> stitches) {
  CAbsStitchList list;
  list.insert(list.end(), stitches);
  return list;
}

// A design of the stitches; each colour change brings a thread coded by its colour.
CSimpleDesign Design(const std::vector<S>& stitches) {
  CSimpleDesign d;
  for (const S& s : stitches) {
    if (s.type == kAbsStitchColourChange)
      d.AddColourStitch(Thread(std::to_string(s.colour)), s.at, false);
    else
      d.AddStitch(Make(s));
  }
  return d;
}

// The closed polygon round everything above the line y = 0 (within the far limits).
std::vector<PointI> AboveXAxis() {
  return {{-29, 0}, {29, 0}, {6000, 0}, {6000, -6000}, {-6000, -6000}, {-6000, 0}, {-29, 0}};
}

// A design that counts how often its stitches are asked for.
class CountingDesign : public CSimpleDesign {
 public:
  std::unique_ptr<IIterator<const CAbsStitch>> GetStitchReader() const override {
    ++reads;
    return CSimpleDesign::GetStitchReader();
  }
  std::size_t GetStitchCount() const override {
    ++reads;
    return CSimpleDesign::GetStitchCount();
  }
  using CSimpleDesign::GetStitchReader;
  mutable int reads = 0;
};

class ClassicProbe : public CDesignSplitter {
 public:
  using CDesignSplitter::AddNavigationStitches;
  using CDesignSplitter::CloseElement;
  using CDesignSplitter::CreateOutputDesign;
  using CDesignSplitter::LocatePointOnCutLine;
  using CDesignSplitter::OpenElement;
  using CDesignSplitter::StitchAnElement;
  using CDesignSplitter::StitchAnElementReversed;

  void SetCutLine(std::vector<PointI> line) {
    m_cutLine = std::move(line);
    CalculateDistanceToShapeStart();
  }
  // Splits without giving the cut line back, so that the working state stays in reach.
  void Walk(const IDesign& design, const std::vector<PointI>& line) {
    SetCutLine(line);
    CAbsStitchList stitches;
    stitches.Assign(design.GetStitchReader());
    m_firstStitchInside = Maths::CheckPointInPolygon(
        m_cutLine.data(), static_cast<int>(m_cutLine.size()), stitches.front().position);
    Split(stitches);
  }
  VectorOfElements& Elements(int side) { return m_sides[side].elements; }
  const CAbsStitchList& Output(int side) const { return m_output[side]; }
};

}  // namespace

TEST(ClassicDesignSplitter, SplitsBothPartsAcrossAStraightCut) {
  CSimpleDesign d = Design(
      {CC(0, -100), N(0, -70), N(0, -40), N(0, -10), N(0, 20), N(0, 50), N(0, 80), N(0, 110)});
  d.SetDesignNotes(L"notes");
  CSimpleDesign first, second;
  // A wide area is cut from its left to its right through its middle, y = 0.
  ASSERT_TRUE(
      StitchAlgorithms::SplitDesignIntoTwo(d, RectI{-30, -10, 30, 10}, 2, 0, 5, first, second));
  EXPECT_EQ(Of(first), (std::vector<S>{CC(0, -100), N(0, -70), N(0, -40), N(0, -10), N(0, 0)}));
  EXPECT_EQ(Of(second), (std::vector<S>{CC(0, 0), N(0, 20), N(0, 50), N(0, 80), N(0, 110)}));
  EXPECT_EQ(first.GetColourCount(), 1u);
  EXPECT_EQ(second.GetColourCount(), 1u);
  EXPECT_EQ(first.GetDesignNotes(), L"notes");
  EXPECT_EQ(second.GetDesignNotes(), L"notes");

  // Method 1 widens each part by 2 x 5 towards the cut, anchored at its outer edge.
  CSimpleDesign wideFirst, wideSecond;
  ASSERT_TRUE(StitchAlgorithms::SplitDesignIntoTwo(d, RectI{-30, -10, 30, 10}, 1, 0, 5, wideFirst,
                                                   wideSecond));
  EXPECT_EQ(Of(wideFirst), (std::vector<S>{CC(0, -100), N(0, -67), N(0, -34), N(0, -1), N(0, 10)}));
  EXPECT_EQ(Of(wideSecond), (std::vector<S>{CC(0, -10), N(0, 12), N(0, 45), N(0, 77), N(0, 110)}));
}

TEST(ClassicDesignSplitter, TheAutomaticRouteCutsWithinTheArea) {
  const CSimpleDesign d = Design(
      {CC(0, -100), N(0, -70), N(0, -40), N(0, -10), N(0, 20), N(0, 50), N(0, 80), N(0, 110)});
  CSimpleDesign first, second;
  ASSERT_TRUE(
      StitchAlgorithms::SplitDesignIntoTwo(d, RectI{-30, -10, 30, 10}, 0, 0, 5, first, second));
  // The route runs from the area's left edge to its right: the top part above it, the
  // bottom part below, each ending where the column crosses it.
  ASSERT_FALSE(first.Stitches().empty());
  ASSERT_FALSE(second.Stitches().empty());
  EXPECT_EQ(first.Stitches().front().position, (PointI{0, -100}));
  EXPECT_EQ(second.Stitches().back().position, (PointI{0, 110}));
  EXPECT_EQ(first.Stitches().back().position, second.Stitches().front().position);
  const int cutY = first.Stitches().back().position.y;
  EXPECT_GE(cutY, -9);
  EXPECT_LE(cutY, 9);
}

TEST(ClassicDesignSplitter, AFailedSplitLeavesTheGivenDesignsAsTheyWere) {
  const CSimpleDesign d = Design({CC(0, -100), N(0, -70), N(0, -40)});
  CSimpleDesign first = Design({CC(5, 5), N(6, 6)}), second;
  const std::vector<S> before = Of(first);
  // The design does not reach across the area.
  EXPECT_FALSE(
      StitchAlgorithms::SplitDesignIntoTwo(d, RectI{-30, -10, 30, 10}, 2, 0, 0, first, second));
  // An open cut line, and too few points.
  CDesignSplitter splitter;
  const std::vector<PointI> open{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_FALSE(splitter.SplitDesign(&d, &first, &second, open.data(), 3));
  EXPECT_FALSE(splitter.SplitDesign(&d, &first, &second, open.data(), 1));
  EXPECT_EQ(Of(first), before);
  EXPECT_EQ(second.GetStitchCount(), 0u);
}

TEST(ClassicDesignSplitter, NoOutputsMeansNothingIsRead) {
  CountingDesign d;
  d.AddColourStitch(Thread("1"), PointI{0, -10}, false);
  d.AddStitch(CAbsStitch({0, 10}, 0, kAbsStitchNormal));
  const std::vector<PointI> line = AboveXAxis();
  CDesignSplitter splitter;
  EXPECT_FALSE(
      splitter.SplitDesign(&d, nullptr, nullptr, line.data(), static_cast<int>(line.size())));
  EXPECT_EQ(d.reads, 0);
}

TEST(ClassicDesignSplitter, AChangeOfColourIndexMakesANewElement) {
  // One colour change only; the later stitches carry colour 1 without one.
  const CSimpleDesign d =
      Design({CC(-50, -50), N(-40, -50), N(-30, -50), N(-20, -50, 1), N(-10, -50, 1)});
  ClassicProbe splitter;
  splitter.Walk(d, AboveXAxis());
  const auto& elements = splitter.Elements(0);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].colour, 0);
  EXPECT_EQ(elements[1].colour, 1);
  EXPECT_EQ(elements[1].first->position, (PointI{-20, -50}));
  EXPECT_EQ(elements[1].first->type, kAbsStitchColourChange);

  // The output design changes colour there too; an index past the source's colours takes
  // its first.
  const std::unique_ptr<CSimpleDesign> part = StitchAlgorithms::CutOutDesignWithPolygon(
      &d, AboveXAxis().data(), static_cast<int>(AboveXAxis().size()), true, true, false, false,
      nullptr, nullptr);
  ASSERT_TRUE(part);
  EXPECT_EQ(Of(*part), (std::vector<S>{CC(-50, -50), N(-40, -50), N(-30, -50), CC(-20, -50, 1),
                                       N(-10, -50, 1)}));
  EXPECT_EQ(part->GetColourCount(), 2u);
  EXPECT_EQ(ColourDataText(part->GetColour(1).code), "0");
}

TEST(ClassicDesignSplitter, AShortJumpStartingAnElementOfTheSameColourIsSewn) {
  struct Case {
    const char* label;
    int jumpX;
    bool newColour;
    bool outputEmpty;
    S sewn;
  } cases[] = {
      {"29 away", 29, false, false, N(29, 0)},
      {"30 away", 30, false, false, J(30, 0, 0, false)},
      {"a new colour", 5, true, false, J(5, 0, 0, false)},
      {"nothing sewn yet", 5, false, true, J(5, 0, 0, false)},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      // Backwards, the element is sewn from its last stitch: the jump goes there.
      CAbsStitchList side = List({Make(J(c.jumpX, 0, 0, false)), Make(N(c.jumpX + 10, 0))});
      if (reversed) side.reverse();
      CDesignSplitter::Element e;
      e.first = side.begin();
      e.last = std::prev(side.end());
      CAbsStitchList output;
      if (!c.outputEmpty) output.push_back(Make(N(0, 0)));
      const int added = reversed ? ClassicProbe::StitchAnElementReversed(output, e, c.newColour)
                                 : ClassicProbe::StitchAnElement(output, e, c.newColour);
      EXPECT_EQ(added, 2) << c.label;
      EXPECT_TRUE(e.stitched);
      EXPECT_EQ(Of(output)[c.outputEmpty ? 0 : 1], c.sewn)
          << c.label << (reversed ? " reversed" : "");
    }
  }
}

TEST(ClassicDesignSplitter, ElementsTurnAShownJumpAtTheirEndsIntoAStitch) {
  ClassicProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  CAbsStitchList side = List({Make(N(0, 0)), Make(J(10, 0))});
  CDesignSplitter::Element e;
  splitter.OpenElement(e, side, 0, -1);
  EXPECT_EQ(Of(side).back(), N(10, 0));
  side.push_back(Make(J(20, 0, 0, false)));  // a hidden jump stays
  CDesignSplitter::VectorOfElements elements;
  std::vector<CDesignSplitter::OverlapElementPair> links;
  splitter.CloseElement(e, side, -1, elements, links, false);
  EXPECT_EQ(Of(side).back(), J(20, 0, 0, false));
  side.push_back(Make(J(30, 0)));
  splitter.CloseElement(e, side, -1, elements, links, false);  // closed: only the jump changes
  EXPECT_EQ(Of(side).back(), N(30, 0));
  ASSERT_EQ(elements.size(), 1u);
}

TEST(ClassicDesignSplitter, NavigationWithoutSkirtIsOneHiddenStitch) {
  ClassicProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  splitter.SetSkirt(false);
  CAbsStitchList output = List({CAbsStitch({0, 0}, 3, kAbsStitchNormal, 1, 1, 7)});
  splitter.AddNavigationStitches(output, 0, 200, PointI{100, 100}, false);
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output.back(), CAbsStitch({100, 100}, 3, kAbsStitchNormal, 1, 0, 7));

  CDesignSplitter::AddJumpStitchToNewPosition(output, PointI{5, 5});
  EXPECT_EQ(output.back(), CAbsStitch({5, 5}, 3, kAbsStitchJump, 1, 0, 7));

  // Along the cut line the skirt takes the last stitch's colour and flags.
  splitter.SetSkirt(true);
  CAbsStitchList skirt = List({CAbsStitch({0, 0}, 2, kAbsStitchNormal, 1, 1, 7)});
  splitter.AddNavigationStitches(skirt, 50, 150, PointI{100, 50}, false);
  EXPECT_EQ(Of(skirt), (std::vector<S>{N(0, 0, 2), N(100, 0, 2)}));
}

TEST(ClassicDesignSplitter, PointsWithin80OfTheCutLineAreLocated) {
  ClassicProbe classic;
  classic.SetCutLine(Square(0, 0, 1000));
  StitchAlgorithmsZr4::Testing::SplitterProbe zr4;
  zr4.SetCutLine(Square(0, 0, 1000));
  EXPECT_EQ(classic.LocatePointOnCutLine({500, -60}), 503);
  EXPECT_EQ(zr4.LocatePointOnCutLine({500, -60}), -1);
  EXPECT_EQ(classic.LocatePointOnCutLine({500, -81}), -1);

  double distance = 0;
  EXPECT_DOUBLE_EQ(StitchAlgorithms::GetDistancePointToLine({0, 0}, {100, 0}, {25, 30}, distance),
                   0.25);
  EXPECT_DOUBLE_EQ(distance, 30);
  EXPECT_DOUBLE_EQ(StitchAlgorithms::GetDistancePointToLine({10, 10}, {10, 10}, {13, 14}, distance),
                   0.5);
  EXPECT_DOUBLE_EQ(distance, 5);
}

TEST(ClassicDesignSplitter, OutputDesignColoursStopsAndJumps) {
  const CSimpleDesign source = Design({CC(0, 0, 0), N(1, 1), CC(2, 2, 1), N(3, 3, 1)});
  CAbsStitchList output;
  for (const S& s : {N(0, 0, 1), N(10, 0, 1), Stop(99, 99, 1), J(20, 0, 1), N(30, 0, 1),
                     N(30, 0, 1), N(40, 0, -1), N(50, 0, 7)})
    output.push_back(Make(s));
  CSimpleDesign design;
  ClassicProbe::CreateOutputDesign(source, design, output);
  // A stop goes where the needle is; a jump is left out but moves the needle. -1 and 7 lie
  // outside the source's colours: both take its first.
  EXPECT_EQ(Of(design), (std::vector<S>{CC(0, 0, 0), N(10, 0, 0), Stop(10, 0, 0), N(30, 0, 0),
                                        CC(40, 0, 1), CC(50, 0, 2)}));
  EXPECT_EQ(ColourDataText(design.GetColour(0).code), "1");
  EXPECT_EQ(ColourDataText(design.GetColour(1).code), "0");
  EXPECT_EQ(ColourDataText(design.GetColour(2).code), "0");
}

TEST(ClassicDesignSplitter, CutOutKeepsOnePartOrNothing) {
  // A row through a square: inside, the middle; outside, both ends joined by a hidden move
  // or along the square.
  const CSimpleDesign d =
      Design({CC(-50, 50), N(-20, 50), N(20, 50), N(80, 50), N(120, 50), N(150, 50)});
  const std::vector<PointI> square = Square(0, 0, 100);
  const int n = static_cast<int>(square.size());
  const auto inside = StitchAlgorithms::CutOutDesignWithPolygon(&d, square.data(), n, true, true,
                                                                false, false, nullptr, nullptr);
  ASSERT_TRUE(inside);
  EXPECT_EQ(Of(*inside), (std::vector<S>{CC(0, 50), N(20, 50), N(80, 50), N(100, 50)}));
  const auto outside = StitchAlgorithms::CutOutDesignWithPolygon(&d, square.data(), n, false, true,
                                                                 false, false, nullptr, nullptr);
  ASSERT_TRUE(outside);
  EXPECT_EQ(Of(*outside).front(), CC(-50, 50));
  EXPECT_EQ(Of(*outside).back(), N(150, 50));

  const CSimpleDesign empty;
  EXPECT_FALSE(StitchAlgorithms::CutOutDesignWithPolygon(&empty, square.data(), n, true, true,
                                                         false, false, nullptr, nullptr));
  EXPECT_FALSE(StitchAlgorithms::CutOutDesignWithPolygon(nullptr, square.data(), n, true, true,
                                                         false, false, nullptr, nullptr));
  EXPECT_FALSE(StitchAlgorithms::CutOutDesignWithPolygon(&d, square.data(), n - 1, true, true,
                                                         false, false, nullptr, nullptr));
}

TEST(ClassicDesignSplitter, APartWithoutExtentIsNotRescaled) {
  CSimpleDesign flat = Design({CC(0, 5), N(10, 5), N(20, 5)});
  const std::vector<S> before = Of(flat);
  StitchAlgorithms::RescaleDesign(flat, false, 5, 0);  // no height to scale
  EXPECT_EQ(Of(flat), before);
  StitchAlgorithms::RescaleDesign(flat, true, 5, 1);  // 20 wide: 30 wide about its right edge
  EXPECT_EQ(Of(flat), (std::vector<S>{CC(-10, 5), N(5, 5), N(20, 5)}));
}

TEST(ClassicDesignSplitter, TheStartPointComesInByAJumpBehindTheColourChange) {
  const CSimpleDesign d =
      Design({CC(-50, 50), N(-20, 50), N(20, 50), N(80, 50), N(120, 50), N(150, 50)});
  ClassicProbe splitter;
  const PointI start{0, 0}, end{100, 100};
  splitter.SetStartAndEnd(&start, &end);
  splitter.Walk(d, Square(0, 0, 100));
  // Outside: the colour change moves to the start point, a jump lands there, and the
  // skirt from the start to where the first piece began adds the vertex it passes.
  const std::vector<S> output = Of(splitter.Output(0));
  ASSERT_GE(output.size(), 4u);
  EXPECT_EQ(output[0], CC(0, 0));
  EXPECT_EQ(output[1], J(0, 0));
  EXPECT_EQ(output[2], N(0, 0));
  EXPECT_EQ(output[3], N(-20, 50));
  EXPECT_EQ(output.back(), N(150, 50));
}

}  // namespace design_splitter_test
