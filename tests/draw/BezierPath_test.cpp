/*
 * Checks how Bezier paths split into drawable sections and how they are stored as chunks of type
 * 273. Curves go in as points with corner states and come out as line and cubic sections, which
 * are compared with a hand-written table. The chunk tests write one sample path, then cut,
 * re-version or lengthen its bytes and read them into a fresh path or root. They rely on a layout
 * of 8 header bytes, the node fields, then the curves.
 */
#include "draw/BezierPath.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"
#include "draw/Group.h"
#include "draw/Root.h"

namespace bezier_path_test {

using namespace KyvSoftware::RorodIdev;
using namespace DrawTest;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;
constexpr auto L = PathCurveType::Line;
constexpr auto B = PathCurveType::Cubic;

const PointF A{0, 0}, P1{1, 1}, P2{2, 2}, P3{3, 3}, P4{4, 4}, P5{5, 5}, P6{6, 6};

// The states C N N C C give both section kinds: points 0 to 3 form a cubic and points 3 to 4 a
// line. The matrix flips y and moves by (12, 4), so a lost sign or offset shows after a round
// trip.
std::unique_ptr<CBezierPath> Sample() {
  auto p = MakeBezierPath();
  p->SetName(L"Wave");
  p->SetMatrix(CMatrix3x3({1, 0, 12, 0, -1, 4, 0, 0, 1}));
  p->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {150, 0}}, {C, N, N, C, C});
  return p;
}

}  // namespace

TEST(BezierPath, NewPath) {
  auto p = MakeBezierPath();
  EXPECT_EQ(p->GetTypeName(), "BezierPath");
  EXPECT_EQ(p->GetName(), L"Path");
  EXPECT_TRUE(p->PathOverlapsRect({1e6f, 1e6f, 1, 1}));
}

TEST(BezierPath, SplitUp) {
  struct Case {
    const char* name;
    std::vector<PointF> points;
    std::vector<StatesCornerNonCorner> states;
    BrokenUpCurve sections;
  };
  // Two inner points in a row make a cubic, while a lone one acts as a corner. In a run of three,
  // the third ends the cubic and the corner after it gets no section from there: C N N N C C draws
  // A to P3, then starts again with a line from P4 to P5.
  const Case cases[] = {
      {"one cubic", {A, P1, P2, P3}, {C, N, N, C}, {{{A, P1, P2, P3}, B}}},
      {"corners", {A, P1, P2}, {C, C, C}, {{{A, P1}, L}, {{P1, P2}, L}}},
      {"one inner point", {A, P1, P2}, {C, N, C}, {{{A, P1}, L}, {{P1, P2}, L}}},
      {"two cubics", {A, P1, P2, P3, P4, P5, P6}, {C, N, N, C, N, N, C}, {{{A, P1, P2, P3}, B}, {{P3, P4, P5, P6}, B}}},
      {"line then cubic", {A, P1, P2, P3, P4}, {C, C, N, N, C}, {{{A, P1}, L}, {{P1, P2, P3, P4}, B}}},
      {"run of four", {A, P1, P2, P3, P4}, {C, N, N, N, C}, {{{A, P1, P2, P3}, B}}},
      {"run of four, then a line", {A, P1, P2, P3, P4, P5}, {C, N, N, N, C, C}, {{{A, P1, P2, P3}, B}, {{P4, P5}, L}}},
      {"two cubics in one run", {A, P1, P2, P3, P4, P5, P6}, {C, N, N, N, N, N, C},
       {{{A, P1, P2, P3}, B}, {{P3, P4, P5, P6}, B}}},
      {"first state ignored", {A, P1, P2, P3}, {N, N, N, N}, {{{A, P1, P2, P3}, B}}},
      {"open end", {A, P1, P2}, {C, N, N}, {{{A, P1}, L}, {{P1, P2}, L}}},
      {"one point", {A}, {C}, {}},
      {"empty", {}, {}, {}},
      {"missing states count as corners", {A, P1, P2}, {C}, {{{A, P1}, L}, {{P1, P2}, L}}},
  };
  for (const Case& c : cases) {
    CBezierPath p;
    p.AddSplitUpCurve(c.points, c.states);
    EXPECT_EQ(p.BreakupCurveAtIndex(0), c.sections) << c.name;
    EXPECT_EQ(SplitUpCornerNonCornerCurve(p.GetCurves()[0]), c.sections) << c.name;
  }
}

TEST(BezierPath, AddSplitUpCurveFromIntegers) {
  CBezierPath p;
  p.AddSplitUpCurve(std::vector<PointI>{{1, -2}, {3, 4}}, {C, N});
  EXPECT_EQ(p.GetCurves()[0].m_points.items(), (std::vector<PointF>{{1, -2}, {3, 4}}));
  EXPECT_EQ(p.GetCurves()[0].m_states.items(), (std::vector{C, N}));
}

TEST(BezierPath, ChunkRoundTripAndVersions) {
  auto p = Sample();
  const Bytes bytes = ChunkOf(*p);
  ASSERT_EQ(bytes[0] | bytes[1] << 8, 273);
  ASSERT_EQ(bytes[2], 1);
  CBezierPath back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(ChunkOf(back), bytes);

  // Version 0: six raw matrix values, no UUID or name.
  const std::size_t basic = Written([&](Stream& s) { p->WriteChunkBasic(s); }).size();
  // Bytes 8 to 32 are the six 4-byte matrix values. The other node fields are left out, so the
  // curves follow directly.
  Bytes body(bytes.begin() + 8, bytes.begin() + 32);
  body.insert(body.end(), bytes.begin() + 8 + static_cast<long>(basic), bytes.end());
  CBezierPath v0;
  // Taken before the read, because the path must keep the identifier it was made with when the
  // chunk carries none.
  const auto uuid = v0.GetUuid();
  Stream in0(Chunk(273, 0, body));
  EXPECT_EQ(v0.ReadChunk(in0, nullptr), 0u);
  EXPECT_EQ(v0.GetMatrix(), p->GetMatrix());
  EXPECT_EQ(v0.GetName(), L"Path");
  EXPECT_EQ(v0.GetUuid(), uuid);
  EXPECT_EQ(v0.GetCurves()[0].m_points.items(), p->GetCurves()[0].m_points.items());

  // A later version and another path type differ only in the status: both leave the stream at the
  // chunk's end and the path without curves.
  for (const auto& [type, version, status] :
       {std::tuple{273, 2, Chunks::kNoteSkipped}, std::tuple{272, 1, Chunks::kStatusWrongChunk}}) {
    const Bytes chunk = Chunk(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(version), BodyOf(bytes));
    CBezierPath q;
    Stream s(chunk);
    EXPECT_EQ(q.ReadChunk(s, nullptr), status) << type << " v" << version;
    EXPECT_EQ(s.GetPos(), chunk.size());
    EXPECT_EQ(q.GetCurveCount(), 0u);
  }
}

// A chunk longer than its records (a later writer's extra fields) must not make the
// reader lose its place: the sibling after it is still found.
TEST(BezierPath, LongerChunkKeepsSiblingsInStep) {
  auto sibling = MakeBezierPath();
  sibling->SetName(L"Next");
  // Chunk counts the five extra bytes in the length field, which is what lets the reader step over
  // them.
  const Bytes longer = Chunk(273, 1, Cat({BodyOf(ChunkOf(*Sample())), {0x11, 0x22, 0x33, 0x44, 0x55}}));
  const Bytes root = Chunk(257, 0, Cat({{2}, longer, ChunkOf(*sibling)}));

  CRoot back;
  Stream in(root);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  ASSERT_EQ(back.GetKids().size(), 2u);
  EXPECT_EQ(back.GetChild(0)->GetName(), L"Wave");
  EXPECT_EQ(back.GetChild(1)->GetName(), L"Next");
  EXPECT_EQ(back.GetChild(1)->GetTypeName(), "BezierPath");
}

TEST(BezierPath, Clone) {
  auto p = Sample();
  const auto copy = p->Clone();
  EXPECT_EQ(copy->GetTypeName(), "BezierPath");
  EXPECT_EQ(ChunkOf(*copy), ChunkOf(*p));
}

}  // namespace bezier_path_test
