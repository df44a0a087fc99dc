/*
 * Checks cardinal paths: how integer types become corner states, how curves break into cubics, and
 * how the path is stored in chunks of type 272. One sample path is written to bytes, and other
 * versions are derived from them by inserting or cutting fields at an offset measured with
 * WriteChunkBasic. Version 0 has only the matrix before the curves, version 1 the full node
 * fields, and version 2 a flags word after those. The stored marker flag decides between versions
 * 1 and 2 when writing.
 */
#include "draw/CardinalPath.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"

namespace cardinal_path_test {

using namespace KyvSoftware::RorodIdev;
using namespace DrawTest;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

// The second curve has a count of 0, so a round trip also covers a curve without points, and a
// reader must still report two curves.
std::unique_ptr<CCardinalPath> Sample() {
  auto p = MakeCardinalPath();
  p->SetName(L"Leaf");
  p->SetMatrix(CMatrix3x3({2, 0, 5, 0, 3, 7, 0, 0, 1}));
  const PointF pts[4] = {{0, 0}, {10, 5}, {20, 0}, {30, 10}};
  const int types[4] = {1, 0, 0, 1};
  p->AddCurve(pts, types, 4);
  p->AddCurve(pts, types, 0);
  return p;
}

}  // namespace

TEST(CardinalPath, NewPath) {
  auto p = MakeCardinalPath();
  EXPECT_EQ(p->GetTypeName(), "CardinalPath");
  EXPECT_EQ(p->GetName(), L"Path");
  EXPECT_TRUE(p->IsPathNode());
  EXPECT_TRUE(p->PathOverlapsRect({1e6f, 1e6f, 1, 1}));
}

TEST(CardinalPath, AddCurveStatesFromTypes) {
  CCardinalPath p;
  const PointI pts[3] = {{1, -2}, {3, 4}, {5, 6}};
  // Zero gives NonCorner and 5 gives Corner, so a type need not be 1 to mark a corner.
  const int types[3] = {0, 5, 0};
  p.AddCurve(pts, types, 3);
  EXPECT_EQ(p.GetCurves()[0].m_states.items(), (std::vector{N, C, N}));
  EXPECT_EQ(p.GetCurves()[0].m_points.items(), (std::vector<PointF>{{1, -2}, {3, 4}, {5, 6}}));
}

TEST(CardinalPath, Breakup) {
  CCardinalPath p;
  const PointF two[2] = {{0, 0}, {10, 0}};
  const int corners[2] = {1, 1};
  p.AddCurve(two, corners, 2);
  p.AddCurve(two, corners, 1);
  const BrokenUpCurve line = p.BreakupCurveAtIndex(0);
  ASSERT_EQ(line.size(), 1u);
  // Both control points lie on the section's ends, which makes the cubic a straight line from (0,
  // 0) to (10, 0).
  EXPECT_EQ(line[0], (PathSection{{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, PathCurveType::Cubic}));
  // A lone point gives no section. Index 2 is past the last curve here, and that gives an empty
  // result too, not an error.
  EXPECT_TRUE(p.BreakupCurveAtIndex(1).empty());
  EXPECT_TRUE(p.BreakupCurveAtIndex(2).empty());

  // A curve whose last point lies on its first stays open: its start does not depend
  // on the closing point, so it begins as the curve without that point begins.
  const PointF loop[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const int curve[5] = {0, 0, 0, 0, 0};
  // These two become curves 2 and 3. Five points give four sections and four points give three.
  p.AddCurve(loop, curve, 5);
  p.AddCurve(loop, curve, 4);
  const BrokenUpCurve closedLoop = p.BreakupCurveAtIndex(2);
  const BrokenUpCurve shorter = p.BreakupCurveAtIndex(3);
  ASSERT_EQ(closedLoop.size(), 4u);
  ASSERT_EQ(shorter.size(), 3u);
  EXPECT_EQ(closedLoop[0], shorter[0]);
  EXPECT_EQ(closedLoop.back().first.back(), (PointF{0, 0}));
}

TEST(CardinalPath, FlagMarkerSelectsVersion2) {
  auto p = Sample();
  const Bytes v1 = ChunkOf(*p);
  ASSERT_EQ(v1[2], 1);
  // The selected bit is set as well, to show that the writer drops it: the word expected below is
  // 0x10 alone.
  p->SetFlags(kNodeFlagStoredMarker | kNodeSelected);
  const Bytes v2 = ChunkOf(*p);
  ASSERT_EQ(v2[2], 2);
  // Version 2 is version 1 with the masked flags word after the node fields.
  const std::size_t basic = Written([&](Stream& s) { p->WriteChunkBasic(s); }).size();
  Bytes expected = v1;
  expected[2] = 2;
  const Bytes flags = U32Bytes(0x10);
  expected.insert(expected.begin() + 8 + static_cast<long>(basic), flags.begin(), flags.end());
  // The length field at offset 4 counts the whole chunk, so it is computed after the four flag
  // bytes are in; the version 1 value would be 4 too small.
  const Bytes length = U32Bytes(static_cast<std::uint32_t>(expected.size()));
  std::copy(length.begin(), length.end(), expected.begin() + 4);
  EXPECT_EQ(v2, expected);

  CCardinalPath back;
  // Reading replaces the flags already there: neither the selected bit nor 0x100 survives.
  back.SetFlags(kNodeSelected | 0x100);
  Stream in(v2);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(back.GetFlags(), kNodeFlagStoredMarker);
  EXPECT_EQ(in.GetPos(), v2.size());
  EXPECT_EQ(ChunkOf(back), v2);
}

// Only the bit the writer stores comes from the file: a path never arrives selected.
TEST(CardinalPath, FlagsWordKeepsOnlyTheStoredMarker) {
  auto p = Sample();
  p->SetFlags(kNodeFlagStoredMarker);
  Bytes v2 = ChunkOf(*p);
  const std::size_t basic = Written([&](Stream& s) { p->WriteChunkBasic(s); }).size();
  const Bytes hostile = U32Bytes(0xFFFFFFFFu);
  // The word is overwritten in place just after the node fields, so the chunk's length still holds
  // while all 32 bits are set.
  std::copy(hostile.begin(), hostile.end(), v2.begin() + 8 + static_cast<long>(basic));
  CCardinalPath back;
  Stream in(v2);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(back.GetFlags(), kNodeFlagStoredMarker);
  EXPECT_EQ(back.GetFlags() & kNodeSelected, 0u);
}

TEST(CardinalPath, Version0HoldsOnlyTheMatrix) {
  auto p = Sample();
  const Bytes v1 = ChunkOf(*p);
  const std::size_t basic = Written([&](Stream& s) { p->WriteChunkBasic(s); }).size();
  Bytes body(v1.begin() + 8, v1.begin() + 32);  // the six matrix values
  body.insert(body.end(), v1.begin() + 8 + static_cast<long>(basic), v1.end());
  const Bytes v0 = Chunk(272, 0, body);

  CCardinalPath back;
  const auto uuid = back.GetUuid();
  Stream in(v0);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(back.GetName(), L"Path");
  EXPECT_EQ(back.GetUuid(), uuid);
  EXPECT_EQ(back.GetMatrix(), p->GetMatrix());
  ASSERT_EQ(back.GetCurveCount(), 2u);
  EXPECT_EQ(back.GetCurves()[0].m_points.items(), p->GetCurves()[0].m_points.items());
}

TEST(CardinalPath, SkippedChunks) {
  const Bytes body = BodyOf(ChunkOf(*Sample()));
  struct Case {
    std::uint16_t type, version;
    std::uint32_t status;
  };
  for (const Case c : {Case{272, 3, Chunks::kNoteSkipped}, Case{273, 1, Chunks::kStatusWrongChunk}}) {
    // The 0xEE byte lies outside the chunk. Stopping at size minus 1 shows that the skip follows
    // the length field and leaves the next data unread.
    const Bytes chunk = Cat({Chunk(c.type, c.version, body), {0xEE}});
    CCardinalPath p;
    Stream in(chunk);
    EXPECT_EQ(p.ReadChunk(in, nullptr), c.status) << c.type << " v" << c.version;
    EXPECT_EQ(in.GetPos(), chunk.size() - 1);
    EXPECT_EQ(p.GetCurveCount(), 0u);
  }
}

TEST(CardinalPath, LongerChunkEndsAtItsLength) {
  // The three surplus bytes are inside the length and the 0xEE after them is outside, so the
  // position must land between the two.
  const Bytes chunk = Chunk(272, 1, Cat({BodyOf(ChunkOf(*Sample())), {1, 2, 3}}));
  const Bytes data = Cat({chunk, {0xEE}});
  CCardinalPath p;
  Stream in(data);
  EXPECT_EQ(p.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(in.GetPos(), chunk.size());
  EXPECT_EQ(p.GetCurveCount(), 2u);
}

TEST(CardinalPath, CloneSharesRobotRecords) {
  auto p = Sample();
  p->GetLine().m_zoltLine = std::make_shared<GenericZoltLine>(0xFB, std::vector<std::uint8_t>{1, 2});
  p->SetFlags(kNodeFlagStoredMarker);
  const auto copy = p->Clone();
  auto& c = static_cast<CCardinalPath&>(*copy);
  // Shared pointers compare by address, so this holds only if the clone points to the same record
  // and not to an equal copy.
  EXPECT_EQ(c.GetLine().m_zoltLine, p->GetLine().m_zoltLine);
  EXPECT_EQ(c.GetUuid(), p->GetUuid());
  EXPECT_EQ(ChunkOf(c), ChunkOf(*p));
}

}  // namespace cardinal_path_test
