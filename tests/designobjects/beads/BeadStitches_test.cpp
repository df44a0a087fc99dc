/*
 * Checks the stitches made from bead parameters by comparing whole stitch sequences, so the order
 * of stitches counts as much as their positions. Small builders make single beads and rows, the
 * generator runs on them, and the result is flattened to plain values. Row tests take their bead
 * centres from the placement code itself, so they check the stitching around the beads, not where
 * the beads fall. The last two tests call the placement functions directly on a sub-design, which
 * needs a first stitch before they write anything.
 */
#include "designobjects/beads/BeadStitches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../DesignObjectTestSupport.h"
#include "../StitchDescriptions.h"

namespace bead_stitches_test {

using namespace DesignObjectTests;
using namespace KyvSoftware::StitchCreation::Beads;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::RecreationParams::BeadsElement;
using KyvSoftware::Zr4::RecreationParams::CEmbBeadParam;
using V = StitchValue;

namespace {

constexpr int kColour = 1;
constexpr int kTrim = 3;

// The angle is in tenths of a degree, so 900 is a quarter turn. With the default size of 30 a line
// placement reaches 15 to each side of the centre.
BeadsElement Single(float x, float y, std::uint16_t angleTenths = 0, std::uint16_t size = 30) {
  BeadsElement e;
  e.type = 0;
  e.point = {x, y};
  e.angle = angleTenths;
  e.size = size;
  return e;
}

BeadsElement Row(std::vector<PointF> points, std::uint16_t size, std::uint16_t spacing) {
  BeadsElement e;
  e.type = 1;
  e.size = size;
  e.spacing = spacing;
  for (const auto& p : points) e.points.push_back({{p.x, p.y}, 0});
  return e;
}

CEmbBeadParam Params(std::vector<BeadsElement> elements) {
  CEmbBeadParam params;
  params.thread = NamedThread("beads");
  params.elements = std::move(elements);
  return params;
}

// An empty trim switches trimming off, however long the move.
std::vector<V> Stitched(const CEmbBeadParam& params, bool linePlacement,
                        optional<unsigned> trim = {}) {
  return Values(StitchesOf(*StitchesForBeads(params, linePlacement, trim)));
}

// The rounded bead centres of a row, as the placement lays them.
std::vector<KyvSoftware::CommonTypes::PointI> Centres(const BeadsElement& row) {
  std::vector<KyvSoftware::CommonTypes::PointI> out;
  PerformOpForEachBead(row, [&](const PlacementAndAngle& p, unsigned, unsigned) {
    // Rounds half away from zero, as the generated stitches do, so the centres can be compared
    // exactly.
    out.push_back({static_cast<int>(std::lround(p.position.x)),
                   static_cast<int>(std::lround(p.position.y))});
  });
  return out;
}

// The stitches of one centre placement: the flagged centre, arms of 5 in y and then in x, and the
// centre again. Because it ends on the centre, the move to the next bead is measured from there.
std::vector<V> Cross(int x, int y) {
  return {{x, y, 0, true, false}, {x, y - 5}, {x, y + 5}, {x + 5, y}, {x - 5, y}, {x, y}};
}

void Append(std::vector<V>& to, const std::vector<V>& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

TEST(StitchesForBeads, ParametersWithoutBeadsGiveAnEmptySubDesign) {
  // Two ways to have no bead: an element of type 7, and a row with a single point, which has no
  // length to lay beads on. Not even the colour stitch is written for them.
  BeadsElement other = Single(5, 5);
  other.type = 7;
  for (const CEmbBeadParam& params : {Params({}), Params({other, Row({{0, 0}}, 30, 100)})}) {
    const auto design = StitchesForBeads(params, false, 300u);
    EXPECT_EQ(design->GetStitchCount(), 0u);
    EXPECT_EQ(design->GetColourCount(), 0u);
  }
}

TEST(StitchesForBeads, CentrePlacementIsAHiddenCentreAndACross) {
  const auto design = StitchesForBeads(Params({Single(100, 100)}), false, {});
  std::vector<V> expected{{100, 100, kColour}};
  Append(expected, Cross(100, 100));
  EXPECT_EQ(Values(StitchesOf(*design)), expected);
  ASSERT_EQ(design->GetColourCount(), 1u);
  EXPECT_EQ(design->GetColour(0).serialNumber, "beads");
}

// The first end lies half the size back from the centre against the bead's direction, the second
// half the size forward. At 1800 tenths the same two points are therefore visited in reverse
// order.
TEST(StitchesForBeads, LinePlacementStitchesAlongTheBeadsAngle) {
  const struct {
    std::uint16_t tenths;
    std::vector<V> stitches;
  } cases[] = {
      {0, {{100, 100, kColour}, {85, 100}, {115, 100}}},
      {900, {{100, 100, kColour}, {100, 85}, {100, 115}}},
      {1800, {{100, 100, kColour}, {115, 100}, {85, 100}}},
      {3600 + 900, {{100, 100, kColour}, {100, 85}, {100, 115}}},  // reduced to 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    EXPECT_EQ(Stitched(Params({Single(100, 100, c.tenths)}), true), c.stitches);
  }
}

TEST(StitchesForBeads, PositionsRoundHalfAwayFromZero) {
  // Rounding half to even would give (0, 2) here, so the two halves tell the rules apart.
  std::vector<V> expected{{-1, 3, kColour}};
  Append(expected, Cross(-1, 3));
  EXPECT_EQ(Stitched(Params({Single(-0.5f, 2.5f)}), false), expected);
}

TEST(StitchesForBeads, OneColourStitchAtTheFirstBeadForAllElements) {
  // The leading element makes no bead, so the colour stitch has to wait for the bead at (10, 20)
  // and must not land on (0, 0).
  BeadsElement none = Single(0, 0);
  none.type = 2;
  const auto design =
      StitchesForBeads(Params({none, Single(10, 20), Single(30, 40), Row({{50, 50}, {60, 50}}, 4, 100)}),
                       false, {});
  const std::vector<V> stitches = Values(StitchesOf(*design));
  ASSERT_FALSE(stitches.empty());
  EXPECT_EQ(stitches[0], (V{10, 20, kColour}));
  int colours = 0;
  for (const V& s : stitches) colours += s.type == kColour;
  EXPECT_EQ(colours, 1);
  EXPECT_EQ(design->GetColourCount(), 1u);
}

// The comparison is strict: with a limit of 300 a move of 301 is trimmed and one of exactly 300 is
// not.
TEST(StitchesForBeads, TrimOnlyWhenTheMoveIsLongerThanTheTrimDistance) {
  const struct {
    float secondX;
    optional<unsigned> trim;
    bool trimmed;
  } cases[] = {
      {301, 300u, true},
      {300, 300u, false},
      {5000, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondX);
    const int x = static_cast<int>(c.secondX);
    std::vector<V> expected{{0, 0, kColour}};
    Append(expected, Cross(0, 0));
    // The trim sits at the last stitch before the move, not at the bead it leads to.
    if (c.trimmed) expected.push_back({0, 0, kTrim});
    Append(expected, Cross(x, 0));
    EXPECT_EQ(Stitched(Params({Single(0, 0), Single(c.secondX, 0)}), false, c.trim), expected);
  }
}

TEST(StitchesForBeads, LinePlacementMeasuresTheTrimToTheBeadsFirstEnd) {
  // The second bead's first end (331, 0) lies 301 from the last stitch (30, 0), its
  // centre only 286.
  const std::vector<V> stitches = Stitched(Params({Single(15, 0), Single(316, 0, 1800)}), true, 300u);
  const std::vector<V> expected{{15, 0, kColour}, {0, 0},   {30, 0},
                                {30, 0, kTrim},   {331, 0}, {301, 0}};
  EXPECT_EQ(stitches, expected);
}

// With one bead there is no previous bead to tie off towards, so only the colour stitch and the
// cross remain.
TEST(StitchesForBeads, RowOfOneBeadHasNoLeadInOrTieOff) {
  const BeadsElement row = Row({{0, 0}, {60, 0}}, 20, 105);
  const auto centres = Centres(row);
  ASSERT_EQ(centres.size(), 1u);
  std::vector<V> expected{{centres[0].x, centres[0].y, kColour}};
  Append(expected, Cross(centres[0].x, centres[0].y));
  EXPECT_EQ(Stitched(Params({row}), false), expected);
}

TEST(StitchesForBeads, RowLeadsInAlongTheFirstBeadAndTiesOffTowardsThePreviousOne) {
  // A row along +x and one along +y: the lead-in runs along the bead's direction, the
  // tie-off back towards the bead before the last.
  const struct {
    const char* name;
    std::vector<PointF> points;
    int dx, dy;
  } cases[] = {
      {"along x", {{0, 0}, {400, 0}}, 1, 0},
      {"along y", {{0, 0}, {0, 400}}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BeadsElement row = Row(c.points, 20, 100);
    const auto centres = Centres(row);
    // Three beads keep the first, the last and the one before the last distinct.
    ASSERT_GE(centres.size(), 3u);
    const auto first = centres.front();
    const auto last = centres.back();
    std::vector<V> expected{{first.x, first.y, kColour}};
    // Steps out and back along the row, for x = 10 giving 10, 14, 11, 13, 10, and so ends on the
    // first centre where its cross begins.
    for (int k : {0, 4, 1, 3, 0}) expected.push_back({first.x + k * c.dx, first.y + k * c.dy});
    for (const auto& centre : centres) Append(expected, Cross(centre.x, centre.y));
    // The same steps without the opening 0, because the last cross has already ended on this
    // centre.
    for (int k : {4, 1, 3, 0}) expected.push_back({last.x - k * c.dx, last.y - k * c.dy});
    EXPECT_EQ(Stitched(Params({row}), false), expected);
  }
}

TEST(StitchesForBeads, RowBeadsFarApartAreTrimmedBetween) {
  const BeadsElement row = Row({{0, 0}, {1300, 0}}, 20, 400);
  const auto centres = Centres(row);
  ASSERT_GE(centres.size(), 3u);
  const std::vector<V> stitches = Stitched(Params({row}), false, 300u);
  std::vector<V> trims;
  for (const V& s : stitches)
    if (s.type == kTrim) trims.push_back(s);
  // Each bead after the first is reached from the previous bead's centre.
  std::vector<V> expected;
  // Stops one short of the end: n beads have n - 1 moves between them.
  for (std::size_t i = 0; i + 1 < centres.size(); ++i)
    expected.push_back({centres[i].x, centres[i].y, kTrim});
  EXPECT_EQ(trims, expected);
}

TEST(StitchesForBeads, LinePlacementOfARowUsesEachBeadsEnds) {
  const BeadsElement row = Row({{0, 0}, {400, 0}}, 20, 100);
  const auto centres = Centres(row);
  ASSERT_GE(centres.size(), 3u);
  const std::vector<V> stitches = Stitched(Params({row}), true);
  // One colour stitch, five lead-in stitches, two per bead and four for the tie-off. The stitches
  // of bead i therefore start at index 6 + 2 * i.
  ASSERT_EQ(stitches.size(), 1 + 5 + 2 * centres.size() + 4);
  for (std::size_t i = 0; i < centres.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stitches[6 + 2 * i], (V{centres[i].x - 10, 0}));
    EXPECT_EQ(stitches[7 + 2 * i], (V{centres[i].x + 10, 0}));
  }
}

// The design has no stitch to continue from, so neither function writes a placement or a trim,
// although a limit of 10 is given.
TEST(MakeCenterPlacementStitches, WritesNothingIntoAnEmptySubDesign) {
  CEmbSubDesign design;
  MakeCenterPlacementStitches(design, 10u, {100, 100});
  MakeLinePlacementStitches(design, 10u, PlacementAndAngle{{100, 100}, 0, 30});
  EXPECT_EQ(design.GetStitchCount(), 0u);
}

TEST(MakeCenterPlacementStitches, CentreAtTheEdgeOfTheRangeSaturates) {
  CEmbSubDesign design;
  design.AddColourStitch(NamedThread("t"), {0, 0});
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
  // Without a trim distance the long move from (0, 0) adds no stitch, which keeps the count at one
  // colour stitch plus six.
  MakeCenterPlacementStitches(design, {}, {2147483647, -2147483647 - 1});
  const std::vector<V> stitches = Values(StitchesOf(design));
  ASSERT_EQ(stitches.size(), 7u);
  EXPECT_EQ(stitches[3], (V{2147483647, -2147483647 - 1 + 5}));  // y + 5
  EXPECT_EQ(stitches[4], (V{2147483647, -2147483647 - 1}));      // x + 5 saturates
}

}  // namespace bead_stitches_test
