/*
 * Stitches a 600 x 60 rectangle with SSatinArea's own generation and compares the resulting
 * stitches with fixed expectations. A subclass takes the direction lines through its constructor
 * and hands them out by index, so the result depends on the rungs listed here and not on a line
 * generator. Generate runs the stitching first and reads the object's stitch buffer afterwards.
 * One case has three usable rungs, the other none.
 */
#include "designobjects/satinarea/SatinArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/StitchDescriptions.h"

namespace satin_area_test {

using namespace DesignObjectTests;

namespace {

// A satin area stitched by its own generation, with its direction lines given here.
class LinedSatinArea : public FinishedArea<SSatinArea> {
 public:
  // Start and end are outline indices: with kRectangle, 3 is the corner (600, 0) and 7 is (0, 60).
  // Every outline point is given the corner kind.
  LinedSatinArea(const std::vector<PointI>& outline, int start, int end,
                 std::vector<SatinAreaDirectionLine> lines)
      : m_lines(std::move(lines)) {
    const std::vector<ECurvePointType> kinds(outline.size(), eCornerPoint);
    SetFillPoints(outline.data(), {nullptr, kinds.data()}, static_cast<int>(outline.size()));
    SetStartIndex(start, eAcceptAnyKind);
    SetEndIndex(end, eAcceptAnyKind);
  }
  // The qualified call matters: an unqualified one would dispatch back to this override and
  // recurse without end.
  void CreateStitches(ICreateStitchesContext& context) const override {
    SSatinArea::CreateStitches(context);
  }
  // An index past the last line gives an empty optional, so an area built without lines answers
  // empty for every index.
  KyvSoftware::optional<SatinAreaDirectionLine> GetDirectionLine(std::size_t i) const override {
    if (i >= m_lines.size()) return {};
    return m_lines[i];
  }
  // This and the next three overrides leave m_lines as the constructor set it; those that return
  // bool report that nothing was added or generated.
  void ClearDirectionLines() override {}
  bool AddDirectionLine(const PointI&, const PointI&) override { return false; }
  bool GenerateDirectionLines() override { return false; }
  void GenerateArbitraryDirectionLine() override {}

 private:
  std::vector<SatinAreaDirectionLine> m_lines;
};

// 600 x 60 with points every 200 along the long sides; rungs at x = 200, 300 and 400.
const std::vector<PointI> kRectangle{{0, 0},   {200, 0},  {400, 0},  {600, 0},
                                     {600, 60}, {400, 60}, {200, 60}, {0, 60}};

// A rung end is a segment index plus a fraction along that segment. Rung(1, 0.5, 5, 0.5) joins the
// middle of (200, 0)-(400, 0) to the middle of (400, 60)-(200, 60), which is the vertical at x =
// 300.
SatinAreaDirectionLine Rung(int s1, double f1, int s2, double f2) {
  SatinAreaDirectionLine line;
  line.segment1 = s1;
  line.fraction1 = f1;
  line.segment2 = s2;
  line.fraction2 = f2;
  return line;
}

const std::vector<SatinAreaDirectionLine> kRungs{Rung(1, 0.0, 6, 0.0), Rung(1, 0.5, 5, 0.5),
                                                 Rung(2, 0.0, 5, 0.0)};

// A null begin pointer means no stitches. Otherwise they are copied out while the buffer object is
// still in scope.
std::vector<CEmbStitch> Generate(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  const LockedStitchBuffer buffer = object.GetStitchBuffer();
  if (buffer->BeginStitch() == nullptr) return {};
  return {buffer->BeginStitch(), buffer->EndStitch()};
}

}  // namespace

TEST(SSatinArea, StitchesItsUnderlaysAndColumnAlongTheDirectionLines) {
  LinedSatinArea area(kRectangle, 3, 7, kRungs);
  area.edgeWalkUnderlay = true;
  const std::vector<CEmbStitch> stitches = Generate(area);
  // Stops the test on a short result, since front() and back() below need a stitch to read.
  ASSERT_GT(stitches.size(), 300u);
  EXPECT_FALSE(area.IsDirty());
  EXPECT_EQ(stitches.front().position, (PointI{600, 0}));
  EXPECT_EQ(stitches.back().position, (PointI{0, 60}));
  // The needle goes down at the start, then each of the three runs (edge walk, zig-zag
  // underlay, column) begins with a hidden move; all lie close together, so no ties.
  const auto hidden = std::count_if(stitches.begin(), stitches.end(),
                                    [](const CEmbStitch& s) { return !s.visible; });
  EXPECT_EQ(hidden, 4);
  EXPECT_TRUE(std::all_of(stitches.begin(), stitches.end(), [](const CEmbStitch& s) {
    return s.type == EmbStitchType::Normal && s.position.x >= 0 && s.position.x <= 600 &&
           s.position.y >= 0 && s.position.y <= 60;
  }));
  // Runs have no repeated points; only the hidden moves repeat a neighbour.
  for (std::size_t i = 1; i < stitches.size(); ++i) {
    if (stitches[i].visible && stitches[i - 1].visible) {
      EXPECT_NE(stitches[i].position, stitches[i - 1].position) << i;
    }
  }
}

// The outline is valid but no line crosses it, so no column is sewn: three stitches stand at the
// start point and the fourth goes straight to the end point.
TEST(SSatinArea, WithoutUsableLinesMovesFromStartToEnd) {
  LinedSatinArea area(kRectangle, 3, 7, {});
  const std::vector<StitchValue> expected{{600, 0, 0, true, false},
                                          {600, 0, 0, true, false},
                                          {600, 0},
                                          {0, 60}};
  EXPECT_EQ(Values(Generate(area)), expected);
}

}  // namespace satin_area_test
