#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointContainers.h"
#include "fundamentals/BaseArchiver.h"

namespace point_containers_test {

using namespace ShapeListObjects;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Archivers::ReadRanOutOfBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

template <class Container>
Bytes Written(Container& container) {
  MemoryWriteArchiverT<> archiver;
  container.Serialize(archiver);
  return archiver.TakeBytes();
}

Bytes Written(Private::MyObjMultiLines& lines) {
  MemoryWriteArchiverT<> archiver;
  lines.Serialize(archiver, 0);
  return archiver.TakeBytes();
}

template <class Container>
void ReadInto(const Bytes& bytes, Container& container) {
  MemoryReadArchiverT<> archiver(bytes);
  container.Serialize(archiver);
}

void ReadInto(const Bytes& bytes, Private::MyObjMultiLines& lines) {
  MemoryReadArchiverT<> archiver(bytes);
  lines.Serialize(archiver, 0);
}

MyObjPtsWithCorners Line(std::vector<PointI> points, std::vector<ECurvePointType> kinds) {
  MyObjPtsWithCorners line;
  line.points = std::move(points);
  line.kinds = std::move(kinds);
  return line;
}

// Three Bezier triples: anchors at (0,0), (100,0), (200,0), controls 30 to either side.
MyObjPtsWithCorners BezierLine() {
  return Line({{-30, 0}, {0, 0}, {30, 0}, {70, 0}, {100, 0}, {130, 0}, {170, 0}, {200, 0}, {230, 0}},
              {eBezierControl, eBezierSmooth, eBezierControl, eBezierControl, eBezierSmooth,
               eBezierControl, eBezierControl, eBezierCorner, eBezierControl});
}

MyObjShapeWithHoles SampleShape() {
  MyObjShapeWithHoles shape;
  shape.SetOutline(Line({{0, 0}, {-300, 64}, {300, -64}}, {eCornerPoint, eCurvePoint, eBezierSmooth}));
  shape.AddHole(Line({{1, 2}}, {eCornerPoint}));
  shape.AddHole(Line({{3, 4}, {5, 6}}, {eCurvePoint, eBezierCorner}));
  shape.startIndex = 1;
  shape.endIndex = 2;
  return shape;
}

void ExpectSame(const MyObjShapeWithHoles& a, const MyObjShapeWithHoles& b) {
  ASSERT_EQ(a.outline != nullptr, b.outline != nullptr);
  if (a.outline) {
    EXPECT_EQ(a.outline->points, b.outline->points);
    EXPECT_EQ(a.outline->kinds, b.outline->kinds);
  }
  ASSERT_EQ(a.holes.size(), b.holes.size());
  for (std::size_t i = 0; i < a.holes.size(); ++i) {
    EXPECT_EQ(a.holes[i].points, b.holes[i].points);
    EXPECT_EQ(a.holes[i].kinds, b.holes[i].kinds);
  }
  EXPECT_EQ(a.startIndex, b.startIndex);
  EXPECT_EQ(a.endIndex, b.endIndex);
}

}  // namespace

// ---- Coordinates

TEST(PointArchive, CoordinatesAreZigZagVarints) {
  const struct {
    std::int32_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},         {-1, {0x01}},        {1, {0x02}},         {-3, {0x05}},
      {63, {0x7E}},        {-64, {0x7F}},       {64, {0x80, 0x01}},  {300, {0xD8, 0x04}},
      {-300, {0xD7, 0x04}}, {INT_MAX, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
      {INT_MIN, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MemoryWriteArchiverT<> out;
    WriteVarintCoordinate(out, c.value);
    EXPECT_EQ(out.Bytes(), c.bytes);
    MemoryReadArchiverT<> in(c.bytes);
    EXPECT_EQ(ReadVarintCoordinate(in), c.value);
    EXPECT_EQ(in.BytesRemaining(), 0u);
  }
}

TEST(PointArchive, UnsignedVarints) {
  const struct {
    std::uint32_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {16384, {0x80, 0x80, 0x01}},
      {UINT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MemoryWriteArchiverT<> out;
    WriteVarintUnsigned(out, c.value);
    EXPECT_EQ(out.Bytes(), c.bytes);
    MemoryReadArchiverT<> in(c.bytes);
    EXPECT_EQ(ReadVarintUnsigned(in), c.value);
  }
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF}, Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}) {
    MemoryReadArchiverT<> in(bytes);
    EXPECT_THROW(ReadVarintUnsigned(in), ReadRanOutOfBytes);
  }
}

TEST(PointArchive, VarintThatEndsEarlyOrRunsPastFiveBytesThrows) {
  const Bytes cases[] = {{}, {0x80}, {0xD8}, {0x80, 0x80, 0x80, 0x80}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}};
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    MemoryReadArchiverT<> in(bytes);
    EXPECT_THROW(ReadVarintCoordinate(in), ReadRanOutOfBytes);
  }
}

// ---- Archive forms

TEST(PointContainersArchive, PointListBytes) {
  MyObjPts pts;
  pts.points = {{0, -1}, {64, 300}};
  EXPECT_EQ(Written(pts), (Bytes{0x02, 0, 0, 0, 0x00, 0x01, 0x80, 0x01, 0xD8, 0x04}));
  MyObjPts back;
  back.points = {{9, 9}};
  ReadInto(Written(pts), back);
  EXPECT_EQ(back.points, pts.points);
}

TEST(PointContainersArchive, KindsGoOutAsTheirLowByteAndComeBackZeroExtended) {
  MyObjPtsWithCorners line = Line({{0, 0}, {-300, 1}}, {eBezierSmooth, eNoPointKind});
  const Bytes bytes = Written(line);
  EXPECT_EQ(bytes, (Bytes{0x02, 0, 0, 0, 0x00, 0x00, 0x04, 0xD7, 0x04, 0x02, 0xFF}));
  MyObjPtsWithCorners back;
  ReadInto(bytes, back);
  EXPECT_EQ(back.points, line.points);
  EXPECT_EQ(back.kinds, (std::vector<ECurvePointType>{eBezierSmooth, static_cast<ECurvePointType>(255)}));
}

TEST(PointContainersArchive, ShapeRoundTripsWholeAndCopiesDeeply) {
  MyObjShapeWithHoles shape = SampleShape();
  MyObjShapeWithHoles back;
  back.holes.push_back(Line({{7, 7}}, {eCurvePoint}));
  ReadInto(Written(shape), back);
  ExpectSame(back, shape);

  MyObjShapeWithHoles copy(shape);
  ASSERT_NE(copy.outline.get(), shape.outline.get());
  copy.outline->points[0] = {5, 5};
  EXPECT_EQ(shape.outline->points[0], (PointI{0, 0}));
  const MyObjShapeWithHoles& same = copy;
  copy = same;  // self-assignment keeps everything
  EXPECT_EQ(copy.outline->points[0], (PointI{5, 5}));
  copy = shape;
  ExpectSame(copy, shape);
}

TEST(PointContainersArchive, HolesWithoutOutlineAreWrittenAsAnEmptyShape) {
  MyObjShapeWithHoles shape;
  shape.AddHole(Line({{1, 1}, {2, 2}}, {eCornerPoint, eCornerPoint}));
  shape.startIndex = 3;
  shape.endIndex = -2;
  const Bytes bytes = Written(shape);
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  MyObjShapeWithHoles back;
  ReadInto(bytes, back);
  ASSERT_NE(back.outline, nullptr);
  EXPECT_TRUE(back.outline->points.empty());
  EXPECT_TRUE(back.holes.empty());
  EXPECT_EQ(back.startIndex, 3);
  EXPECT_EQ(back.endIndex, -2);
}

TEST(PointContainersArchive, MultiLinesDropEmptyLinesAndAppend) {
  Private::MyObjMultiLines lines;
  lines.lines = {Line({{1, 2}}, {eCornerPoint}), MyObjPtsWithCorners(), Line({{-1, 0}}, {eCurvePoint})};
  const Bytes bytes = Written(lines);
  EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 0x02, 0x04, 0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0x01, 0x00, 0x00}));
  Private::MyObjMultiLines back;
  back.lines = {Line({{9, 9}}, {eCornerPoint})};
  ReadInto(bytes, back);
  ASSERT_EQ(back.lines.size(), 3u);
  EXPECT_EQ(back.lines[0].points, (std::vector<PointI>{{9, 9}}));
  EXPECT_EQ(back.lines[1].points, (std::vector<PointI>{{1, 2}}));
  EXPECT_EQ(back.lines[2].points, (std::vector<PointI>{{-1, 0}}));
}

TEST(PointContainersArchive, MultiLinesOfAnotherSchemaAreRefusedBeforeReading) {
  Private::MyObjMultiLines lines;
  lines.lines = {Line({{1, 2}}, {eCornerPoint})};
  const Bytes bytes = Written(lines);
  Private::MyObjMultiLines back;
  MemoryReadArchiverT<> archiver(bytes);
  EXPECT_THROW(back.Serialize(archiver, 1), CBaseArchiver::BadSchema);
  EXPECT_TRUE(back.lines.empty());
  EXPECT_EQ(archiver.GetPos(), 0u);
}

// Every proper prefix of a written record must fail cleanly and leave the target alone.
TEST(PointContainersArchive, EveryPrefixOfARecordFailsCleanly) {
  MyObjShapeWithHoles shape = SampleShape();
  Private::MyObjMultiLines lines;
  lines.lines = {Line({{300, -300}, {1, 1}}, {eCornerPoint, eCurvePoint}), Line({{2, 2}}, {eCornerPoint})};
  MyObjPts pts;
  pts.points = {{64, -64}, {0, 0}};

  const struct {
    const char* name;
    Bytes bytes;
    std::function<void(const Bytes&)> read;
  } records[] = {
      {"shape", Written(shape),
       [](const Bytes& b) {
         MyObjShapeWithHoles target = SampleShape();
         target.startIndex = 7;
         EXPECT_THROW(ReadInto(b, target), ReadRanOutOfBytes);
         EXPECT_EQ(target.startIndex, 7);
         EXPECT_EQ(target.holes.size(), 2u);
       }},
      {"multi-lines", Written(lines),
       [](const Bytes& b) {
         Private::MyObjMultiLines target;
         EXPECT_THROW(ReadInto(b, target), ReadRanOutOfBytes);
         EXPECT_TRUE(target.lines.empty());
       }},
      {"points", Written(pts),
       [](const Bytes& b) {
         MyObjPts target;
         target.points = {{5, 5}};
         EXPECT_THROW(ReadInto(b, target), ReadRanOutOfBytes);
         EXPECT_EQ(target.points, (std::vector<PointI>{{5, 5}}));
       }},
  };
  for (const auto& record : records) {
    for (std::size_t size = 0; size < record.bytes.size(); ++size) {
      SCOPED_TRACE(std::string(record.name) + " cut to " + std::to_string(size));
      record.read(Bytes(record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    }
  }
}

TEST(PointContainersArchive, CountsBeyondTheDataThrowBeforeAllocating) {
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"negative point count", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"largest point count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0}},
      {"two points, five bytes", {2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"hole count past the data", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"holes leaving no room for the indices", {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MyObjShapeWithHoles shape;
    EXPECT_THROW(ReadInto(c.bytes, shape), ReadRanOutOfBytes);
  }
  Private::MyObjMultiLines lines;
  EXPECT_THROW(ReadInto(Bytes{0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}, lines), ReadRanOutOfBytes);
}

TEST(PointContainersArchive, ShortKindsRefuseToBeWritten) {
  MyObjPtsWithCorners line = Line({{1, 1}, {2, 2}}, {eCornerPoint});
  try {
    Written(line);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Bad access in MyObjPtsWithCorners");
  }
  MyObjShapeWithHoles shape;
  shape.SetOutline(Line({{0, 0}}, {eCornerPoint}));
  shape.AddHole(line);
  MemoryWriteArchiverT<> archiver;
  EXPECT_THROW(shape.Serialize(archiver), std::out_of_range);
  EXPECT_TRUE(archiver.Bytes().empty());
}

// ---- Geometry helpers

TEST(PointContainers, ScaledPointsRoundHalfAwayFromZero) {
  MyObjPts pts;
  pts.points = {{3, -3}, {1, -1}, {0, 5}};
  EXPECT_EQ(pts.GetScaledPoints(0.5, 1.5), (std::vector<PointI>{{2, -5}, {1, -2}, {0, 8}}));
}

TEST(PointContainers, PerpendicularAt) {
  const MyObjPtsWithCorners square = Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {});
  // Chord from point 0 to point 2 is (10, 10); its perpendicular of length 10.
  EXPECT_EQ(square.PerpendicularAt(1, 10.0), (PointI{-7, 7}));
  // Point 0: neighbours 3 and 1, chord (10, -10).
  EXPECT_EQ(square.PerpendicularAt(0, 10.0), (PointI{7, 7}));

  const MyObjPtsWithCorners single = Line({{5, 5}}, {});
  const MyObjPtsWithCorners pair = Line({{0, 0}, {4, 4}}, {});  // neighbours of each coincide
  EXPECT_EQ(single.PerpendicularAt(0, 10.0), (PointI{10, 0}));
  EXPECT_EQ(square.PerpendicularAt(4, 10.0), (PointI{10, 0}));
  EXPECT_EQ(pair.PerpendicularAt(0, 2.4), (PointI{2, 0}));
  EXPECT_EQ(pair.PerpendicularAt(1, -2.7), (PointI{-2, 0}));  // truncation of d + 0.5
}

// ---- Insertion

TEST(PointContainersInsert, CurveFormInsertsThePointAsGiven) {
  MyObjPtsWithCorners line = Line({{0, 0}, {10, 0}}, {eCornerPoint, eCurvePoint});
  EXPECT_TRUE(line.InsertPoint_Checked(2, {20, 0}, eCornerPoint, false));
  EXPECT_TRUE(line.InsertPoint_Checked(1, {5, 5}, eNoPointKind, false));
  EXPECT_EQ(line.points, (std::vector<PointI>{{0, 0}, {5, 5}, {10, 0}, {20, 0}}));
  EXPECT_EQ(line.kinds, (std::vector<ECurvePointType>{eCornerPoint, eNoPointKind, eCurvePoint, eCornerPoint}));
  EXPECT_FALSE(line.InsertPoint_Checked(5, {0, 0}, eCornerPoint, false));
  EXPECT_EQ(line.points.size(), 4u);
}

TEST(PointContainersInsert, BezierLineTakesAWholeTripleInFrontOfTheTripleHit) {
  const MyObjPtsWithCorners before = BezierLine();
  MyObjPtsWithCorners line = before;
  EXPECT_TRUE(line.InsertPoint_Checked(4, {50, 30}, eBezierSmooth, false));
  ASSERT_EQ(line.points.size(), 12u);
  EXPECT_EQ(line.kinds[3], eBezierControl);
  EXPECT_EQ(line.kinds[4], eBezierSmooth);
  EXPECT_EQ(line.kinds[5], eBezierControl);
  EXPECT_EQ(line.points[4], (PointI{50, 30}));
  // Controls placed along the chord between the neighbouring anchors (0,0) and (100,0).
  EXPECT_EQ(line.points[3].y, 30);
  EXPECT_EQ(line.points[5].y, 30);
  EXPECT_LT(line.points[3].x, 50);
  EXPECT_GT(line.points[5].x, 50);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(line.points[i], before.points[i]);
  for (std::size_t i = 3; i < 9; ++i) {
    EXPECT_EQ(line.points[i + 3], before.points[i]);
    EXPECT_EQ(line.kinds[i + 3], before.kinds[i]);
  }

  for (unsigned index : {1u, 2u}) {
    MyObjPtsWithCorners refused = before;
    EXPECT_FALSE(refused.InsertPoint_Checked(index, {1, 1}, eBezierSmooth, false));
    EXPECT_EQ(refused.points, before.points);
  }
}

TEST(PointContainersInsert, RefusedAnchorKindLeavesTheTripleAsInserted) {
  MyObjPtsWithCorners line = BezierLine();
  EXPECT_FALSE(line.InsertPoint_KyvBezierCurve(9, {300, 0}, eNoPointKind, false));
  ASSERT_EQ(line.points.size(), 12u);
  EXPECT_EQ(std::vector<PointI>(line.points.begin() + 9, line.points.end()),
            (std::vector<PointI>{{300, 0}, {300, 0}, {300, 0}}));
  EXPECT_EQ(line.kinds[10], eBezierSmooth);
  EXPECT_FALSE(line.InsertPoint_KyvBezierCurve(20, {0, 0}, eBezierCorner, false));
  EXPECT_EQ(line.points.size(), 12u);
}

TEST(PointContainersInsert, ShortKindsThrow) {
  MyObjPtsWithCorners line = Line({{0, 0}, {1, 1}}, {eCornerPoint});
  EXPECT_THROW(line.InsertPoint_Checked(0, {0, 0}, eCornerPoint, false), std::out_of_range);
  EXPECT_EQ(line.points.size(), 2u);
}

// ---- Shape and multi-line editing

TEST(PointContainersShape, HoleEditing) {
  MyObjShapeWithHoles shape = SampleShape();
  EXPECT_FALSE(shape.SetHole(-1, Line({}, {})));
  EXPECT_FALSE(shape.SetHole(2, Line({}, {})));
  EXPECT_TRUE(shape.SetHole(1, shape.holes[1]));
  EXPECT_TRUE(shape.SetHole(0, Line({{8, 8}}, {eCurvePoint})));
  EXPECT_EQ(shape.holes[0].points, (std::vector<PointI>{{8, 8}}));

  const auto all = shape.OutlineAndHoles();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], shape.outline.get());
  EXPECT_EQ(all[2], &shape.holes[1]);

  EXPECT_FALSE(shape.RemoveHole(2));
  EXPECT_TRUE(shape.RemoveHole(0));
  EXPECT_EQ(shape.holes[0].points, (std::vector<PointI>{{3, 4}, {5, 6}}));

  MyObjShapeWithHoles other;
  other.startIndex = 9;
  other.CopyHoleData(&shape);
  EXPECT_EQ(other.outline->points, shape.outline->points);
  EXPECT_EQ(other.holes.size(), 1u);
  EXPECT_EQ(other.startIndex, 9);
  other.CopyHoleData(nullptr);
  EXPECT_EQ(other.holes.size(), 1u);
  const MyObjShapeWithHoles empty;
  other.CopyHoleData(&empty);
  EXPECT_EQ(other.outline, nullptr);
  EXPECT_TRUE(other.OutlineAndHoles().empty());
}

TEST(PointContainersMultiLines, BezierPermission) {
  const PointI points[] = {{0, 0}, {1, 1}, {2, 2}};
  const ECurvePointType curveFirst[] = {eCornerPoint, eBezierSmooth, eBezierControl};
  const ECurvePointType bezierFirst[] = {eBezierControl, eBezierSmooth, eBezierControl};
  const struct {
    const char* name;
    const ECurvePointType* kinds;
    int count;
    EIsKyvBezierCurveAllowed allowed;
    bool accepted;
  } cases[] = {
      {"curve first, not allowed", curveFirst, 3, eBezierNotAllowed, true},
      {"bezier first, not allowed", bezierFirst, 3, eBezierNotAllowed, false},
      {"no kinds, not allowed", nullptr, 3, eBezierNotAllowed, false},
      {"empty, not allowed", curveFirst, 0, eBezierNotAllowed, false},
      {"bezier first, allowed", bezierFirst, 3, eBezierAllowed, true},
      {"empty, allowed", nullptr, 0, eBezierAllowed, true},
      {"negative count", curveFirst, -1, eBezierAllowed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Private::MyObjMultiLines lines;
    lines.lines.push_back(Line({{9, 9}}, {eCornerPoint}));
    EXPECT_EQ(lines.AddLine(points, c.kinds, c.count, c.allowed), c.accepted);
    EXPECT_EQ(lines.lines.size(), c.accepted ? 2u : 1u);
    EXPECT_EQ(lines.ReplaceLine(0, points, c.kinds, c.count, c.allowed), c.accepted);
    EXPECT_EQ(lines.lines[0].points.size(), c.accepted ? static_cast<std::size_t>(c.count) : 1u);
  }
  Private::MyObjMultiLines lines;
  EXPECT_FALSE(lines.ReplaceLine(0, points, curveFirst, 3, eBezierAllowed));
  EXPECT_TRUE(lines.AddLine(points, nullptr, 2, eBezierAllowed));
  EXPECT_EQ(lines.lines[0].kinds, (std::vector<ECurvePointType>{eNoPointKind, eNoPointKind}));
  Private::MyObjMultiLines copy;
  copy.lines.resize(4);
  lines.CopyTo(copy);
  EXPECT_EQ(copy.lines.size(), 1u);
  EXPECT_FALSE(lines.RemoveLine(1));
  EXPECT_TRUE(lines.RemoveLine(0));
  EXPECT_TRUE(lines.lines.empty());
}

}  // namespace point_containers_test
