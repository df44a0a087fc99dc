/*
 * Checks the crosshatch and echo fills on three levels: the settings they hand to their stitch
 * engines, the stitches that come out, and the records and key-value text they are stored as.
 * Rectangles serve as outlines, so expected points and counts can be worked out by hand. Each
 * stitch run uses a fresh context and is read back from the object's cache. Conversions between
 * these fills, the pattern fill and the area are covered too, including which settings are carried
 * along.
 */
#include "designobjects/fillobjects/CrosshatchEchoFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/specialityfills/CrossHatchFill.h"
#include "designobjects/specialityfills/EchoFill.h"
#include "fundamentals/BaseArchiver.h"

namespace crosshatch_echo_fills_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

// Starts at the origin and doesn't repeat the first point, so index 1 is the far end of the width
// and index 3 the far end of the height.
std::vector<PointI> Rectangle(int width, int height) { return {{0, 0}, {width, 0}, {width, height}, {0, height}}; }

template <class T>
std::unique_ptr<T> Fill(const std::vector<PointI>& points) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return std::make_unique<T>(points.data(), PointTypeView{nullptr, kinds.data()}, static_cast<int>(points.size()));
}

Bytes Body(MyObject& object) {
  MemoryWriteArchiverT<> archiver;
  object.Serialize(archiver, SerializationTuple(0, 1, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Appends the lowest byte first, whatever the machine's own byte order: 60 becomes 60, 0, 0, 0. A
// negative angle has to be cast first, and -1 then gives four bytes of 0xFF.
void PutU32(Bytes& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A new context for each call keeps thread, connection and position of an earlier run out of the
// result. The scale applies to both axes.
std::vector<CEmbStitch> StitchesOf(const MyObject& object, double scale = 1.0) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

// The stitches a tie adds, from a fresh context.
std::vector<std::pair<int, int>> Tie(const std::vector<PointI>& line, bool atStart, int length) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  TestObject holder;
  // The context adds stitches to its current object, so a holder has to be pushed before the tie
  // is added and popped before its cache is read.
  context->PushCurrentObject(&holder);
  SEchoFill::AddSmartTieStitch(*context, line.data(), static_cast<int>(line.size()), atStart, length);
  context->PopCurrentObject();
  return Positions(CachedStitches(holder));
}

}  // namespace

TEST(CrosshatchFill, DefaultsAndAngleTypes) {
  SCrosshatchFill fill;
  EXPECT_EQ(fill.ObjectName(), eCrosshatchFill);
  EXPECT_EQ(fill.ObjectSchema(), 1u);
  EXPECT_EQ(fill.gap, 50u);
  EXPECT_EQ(fill.angles[0], 60);
  EXPECT_EQ(fill.angles[1], 150);
  EXPECT_EQ(fill.stitchLengthOutline, 20);
  EXPECT_EQ(fill.stitchLengthInner, 20u);
  EXPECT_EQ(fill.zigzagWidth, 6u);
  EXPECT_EQ(fill.stitchType, 0u);
  EXPECT_EQ(fill.ExposedPoints(),
            (std::vector<std::pair<int, std::string>>{{7, "outline"}, {8, "hole"}, {1, "startEndIndex"}}));

  // Two equal angles give type 2 whatever their value. A right angle between them isn't enough to
  // settle the type: 0 and 90 give 0, while the default pair 60 and 150 gives 3.
  const struct {
    int a, b, type;
  } cases[] = {{45, 45, 2}, {0, 90, 0}, {30, 150, 1}, {60, 150, 3}, {90, 90, 2}};
  for (const auto& c : cases) {
    fill.angles[0] = c.a;
    fill.angles[1] = c.b;
    EXPECT_EQ(fill.DetermineAngleType(), c.type) << c.a << " " << c.b;
  }
}

TEST(CrosshatchFill, SettingsHandedToTheEngine) {
  auto fill = Fill<SCrosshatchFill>(Rectangle(400, 300));
  fill->angles[0] = 45;
  fill->angles[1] = 45;
  fill->stitchType = 2;
  fill->zigzagWidth = 9;
  KyvSoftware::CCrossHatchFill engine;
  PointI start, end;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0, start, end));
  // The engine turns the other way, so an angle a is passed as 360 - a: 45 becomes 315, and 135
  // further down becomes 225. Two equal angles are passed only once, as the same lines would
  // otherwise be stitched twice.
  EXPECT_EQ(engine.angles, (std::vector<int>{315}));
  EXPECT_EQ(engine.zigzagWidth, 9);
  EXPECT_FALSE(engine.travelAlongOutline);
  EXPECT_EQ(engine.spacing, 50);

  // An angle of -1 stands for no second direction. The engine object is used again on purpose: its
  // zigzag width must go from 9 back to 0, so each setup has to write this field even when the
  // stitch type doesn't need it.
  fill->angles[1] = -1;
  fill->stitchType = 1;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0, start, end));
  EXPECT_EQ(engine.angles, (std::vector<int>{315}));
  EXPECT_EQ(engine.zigzagWidth, 0);
  EXPECT_FALSE(engine.travelAlongOutline);

  fill->angles[1] = 135;
  fill->stitchType = 3;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0, start, end));
  EXPECT_EQ(engine.angles, (std::vector<int>{315, 225}));
  EXPECT_TRUE(engine.travelAlongOutline);

  SCrosshatchFill empty;
  // Without an outline the setup returns false, and stitching then gives an empty result instead
  // of failing.
  EXPECT_FALSE(empty.SetUpEngine(engine, 1.0, 1.0, start, end));
  EXPECT_TRUE(StitchesOf(empty).empty());
}

TEST(CrosshatchFill, StitchesStartAndEndOnTheIndexPoints) {
  auto fill = Fill<SCrosshatchFill>(Rectangle(400, 300));
  fill->GetShape()->startIndex = 1;
  fill->GetShape()->endIndex = 3;
  // At scale 2 the start point {400, 0} becomes {800, 0} and the end point {0, 300} becomes {0,
  // 600}. The comparison allows a summed distance of 10.
  const std::vector<CEmbStitch> stitches = StitchesOf(*fill, 2.0);
  ASSERT_GT(stitches.size(), 10u);
  // The engine's path begins and ends on the outline's pixel line at the scaled points.
  auto near = [](const PointI& a, const PointI& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 10; };
  EXPECT_TRUE(near(stitches.front().position, {800, 0}));
  EXPECT_TRUE(near(stitches.back().position, {0, 600}));
  EXPECT_FALSE(fill->IsDirty());

  // An index from a file that lies outside the outline acts as 0.
  fill->GetShape()->startIndex = 99;
  fill->GetShape()->endIndex = -4;
  const LineFillShape shape = PrepareLineFillShape(*fill->GetShape(), 1.0, 1.0);
  EXPECT_EQ(shape.start, (PointI{0, 0}));
  EXPECT_EQ(shape.end, (PointI{0, 0}));
  EXPECT_FALSE(StitchesOf(*fill).empty());
}

TEST(CrosshatchFill, ShapePreparationClosesCornerContours) {
  MyObjShapeWithHoles shape;
  MyObjPtsWithCorners outline;
  outline.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  outline.kinds = {eCurvePoint, eCurvePoint, eCurvePoint, eCurvePoint};
  shape.SetOutline(outline);
  MyObjPtsWithCorners hole;
  hole.points = {{2, 2}, {4, 2}, {4, 4}, {2, 2}};
  hole.kinds.assign(4, eCornerPoint);
  shape.AddHole(hole);
  shape.startIndex = 2;
  const LineFillShape prepared = PrepareLineFillShape(shape, 1.5, 1.5);
  // The open outline grows from four points to five, while the hole already ends on its first
  // point and stays at four. The closing point becomes a corner although its source is a curve
  // point; its neighbour at index 3 keeps its kind.
  EXPECT_EQ(prepared.contourSizes, (std::vector<std::int32_t>{5, 4}));
  EXPECT_EQ(prepared.points[4], (PointI{0, 0}));
  EXPECT_EQ(prepared.kinds[4], eCornerPoint);
  EXPECT_EQ(prepared.kinds[3], eCurvePoint);
  EXPECT_EQ(prepared.start, (PointI{15, 15}));
  // All contours lie in one array, one after the other. The outline takes indexes 0 to 4, so index
  // 6 is the second hole point, {4, 2} times 1.5.
  EXPECT_EQ(prepared.points[6], (PointI{6, 3}));
}

TEST(CrosshatchFill, RecordAngleCounts) {
  auto fill = Fill<SCrosshatchFill>(Rectangle(100, 100));
  fill->angles[0] = 30;
  fill->angles[1] = -1;
  fill->gap = 60;
  const Bytes body = Body(*fill);
  // gap, count 2, both angles.
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 16),
            (Bytes{60, 0, 0, 0, 2, 0, 0, 0, 30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The body is cut at fixed offsets: 4 bytes of gap, 4 of count and 8 for two angles make 16,
  // then come 12 bytes of further settings, and the shape starts at 28. A new field in front of
  // the shape shifts these numbers.
  const Bytes shape(body.begin() + 28, body.end());
  const Bytes settings(body.begin() + 16, body.begin() + 28);

  auto make = [&](std::vector<std::int32_t> angles) {
    Bytes b;
    PutU32(b, 60);
    PutU32(b, static_cast<std::uint32_t>(angles.size()));
    for (const std::int32_t a : angles) PutU32(b, static_cast<std::uint32_t>(a));
    b.insert(b.end(), settings.begin(), settings.end());
    b.insert(b.end(), shape.begin(), shape.end());
    return b;
  };
  // A single stored angle leaves the second at -1, extra angles are read but dropped, and an empty
  // list keeps the defaults 60 and 150. The outline is compared each time because it lies behind
  // the angles: reading too few or too many of them would garble it.
  const struct {
    std::vector<std::int32_t> stored;
    std::int32_t first, second;
  } cases[] = {{{30}, 30, -1}, {{10, 20, 30}, 10, 20}, {{}, 60, 150}, {{5, 6}, 5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.size());
    const auto read = ReadAs<SCrosshatchFill>(MakeRecord(eCrosshatchFill, 1, make(c.stored)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->angles[0], c.first);
    EXPECT_EQ(read->angles[1], c.second);
    EXPECT_EQ(read->GetShape()->outline->points, fill->GetShape()->outline->points);
  }
  // A record with just one angle is written back with two, the second being -1, so the result
  // equals the body from the start of the test. Schema 0 has the same layout.
  EXPECT_EQ(Body(*ReadAs<SCrosshatchFill>(MakeRecord(eCrosshatchFill, 0, make({30})))), body);

  // A count that promises more angles than the record holds.
  Bytes huge;
  PutU32(huge, 60);
  // At four bytes per angle this count stands for 2 to the power of 32 bytes, which would wrap to
  // 0 in 32-bit arithmetic. Reading has to end with the archiver's out-of-bytes exception.
  PutU32(huge, 0x40000000u);
  SCrosshatchFill target;
  MemoryReadArchiverT<> archiver(huge);
  EXPECT_THROW(target.Serialize(archiver, SerializationTuple(1, 0, eWriteCurrentSchemas)),
               KyvSoftware::Archivers::ReadRanOutOfBytes);
  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(MakeRecord(eCrosshatchFill, 2, body), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
  EXPECT_EQ(SchemaOf(RecordOf(*fill, eWriteVersion2)), 0u);
  EXPECT_EQ(SchemaOf(RecordOf(*fill)), 1u);
}

TEST(CrosshatchFill, KeyValueForm) {
  auto fill = Fill<SCrosshatchFill>(Rectangle(10, 10));
  fill->angles[1] = -1;
  KeyValueRecorder writer;
  fill->WriteKeyValue(writer);
  // The angles are written under their index, and -1 appears as it is. Each outline point is x, y
  // and kind, and the point without a repeat at the end shows that the stored outline isn't closed
  // for writing.
  const std::vector<std::string> expected = {
      "open SCrosshatchFill", "gap=50", "open angles", "0=60", "1=-1", "close angles", "stitchLengthInner=20",
      "stitchType=0", "zigzagWidth=6", "startIndex=0", "endIndex=0", "open pointData",
      "outline=0,0,1;10,0,1;10,10,1;0,10,1;", "close pointData", "close SCrosshatchFill"};
  EXPECT_EQ(writer.calls, expected);
}

TEST(CrosshatchFill, CopyCloneAndConvert) {
  auto source = Fill<SCrosshatchFill>(Rectangle(200, 100));
  source->gap = 70;
  source->stitchLengthOutline = 33;
  // The temporary rectangle lives until the end of this full statement, so its data pointer is
  // valid only while the hole is being built.
  source->GetShape()->AddHole(MyObjPtsWithCorners(Rectangle(10, 10).data(), PointTypeView{}, 4));
  source->GetShape()->endIndex = 2;
  SCrosshatchFill target;
  target.SetDirty(false);
  target.CopyProperties(source.get());
  EXPECT_EQ(target.gap, 70u);
  // CopyProperties leaves the outline stitch length at its default 20 instead of taking 33, and it
  // doesn't mark the target dirty. A fill of another type takes nothing: the echo fill keeps its
  // gap of 50.
  EXPECT_EQ(target.stitchLengthOutline, 20);
  EXPECT_FALSE(target.IsDirty());
  SEchoFill echo;
  echo.CopyProperties(source.get());
  EXPECT_EQ(echo.gap, 50u);

  const auto clone = source->Clone();
  EXPECT_EQ(RecordOf(*clone), RecordOf(*source));
  EXPECT_EQ(source->ConvertObject(eCrosshatchFill, 0), nullptr);
  const auto pattern = source->ConvertObject(eFillStitch, 0);
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(dynamic_cast<SFillStitch&>(*pattern).GetEndIndex(), 2);
  EXPECT_EQ(dynamic_cast<SFillStitch&>(*pattern).GetShape()->holes.size(), 1u);
  EXPECT_NE(dynamic_cast<SCrosshatchFill*>(Factory::FactorySingleton::Create(eCrosshatchFill).get()), nullptr);
  EXPECT_NE(dynamic_cast<SEchoFill*>(Factory::FactorySingleton::Create(eEchoFill).get()), nullptr);
}

TEST(FillTypeConversion, CrosshatchEchoAndAreaRows) {
  auto pattern = Fill<SFillStitch>(Rectangle(300, 200));
  pattern->GetShape()->AddHole(MyObjPtsWithCorners(Rectangle(10, 10).data(), PointTypeView{}, 4));
  pattern->GetShape()->startIndex = 1;
  pattern->GetShape()->endIndex = 3;
  for (const ObjectTypes target : {eCrosshatchFill, eEchoFill}) {
    SCOPED_TRACE(target);
    const auto made = pattern->ConvertObject(target, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ObjectName(), target);
    // Outline, holes and both indexes have to survive the conversion, so the indexes are set to 1
    // and 3, which differ from the default 0.
    const auto& withHoles = dynamic_cast<MyObjectWithHoles&>(*made);
    EXPECT_EQ(withHoles.GetShape()->outline->points, pattern->GetShape()->outline->points);
    EXPECT_EQ(withHoles.GetShape()->holes.size(), 1u);
    EXPECT_EQ(withHoles.GetStartIndex(), 1);
    EXPECT_EQ(withHoles.GetEndIndex(), 3);
  }
  const auto area = pattern->ConvertObject(eArea, 0);
  ASSERT_NE(area, nullptr);
  const auto& typed = dynamic_cast<SArea&>(*area);
  EXPECT_TRUE(typed.hasFill);
  EXPECT_FALSE(typed.hasLine);
  EXPECT_EQ(typed.fill->ObjectName(), eFillStitch);
  EXPECT_EQ(typed.fill->GetShape()->holes.size(), 1u);
  // The area gets a line part without points, and it is switched off. The outline is held by the
  // fill part alone.
  ASSERT_NE(typed.line, nullptr);
  EXPECT_EQ(dynamic_cast<SRunningStitch&>(*typed.line).GetCount(), 0);
  // The area is made by ConvertObject; calling the fill conversion directly with these arguments
  // gives null.
  EXPECT_EQ(ConvertBetweenFillTypes(eArea, *pattern->GetShape(), false, *pattern), nullptr);

  auto echo = Fill<SEchoFill>(Rectangle(50, 50));
  EXPECT_EQ(echo->ConvertObject(eEchoFill, 0), nullptr);
  EXPECT_NE(echo->ConvertObject(eCrosshatchFill, 0), nullptr);
}

TEST(EchoFill, DefaultsRecordAndKeyValueForm) {
  auto fill = Fill<SEchoFill>(Rectangle(10, 10));
  EXPECT_EQ(fill->ObjectName(), eEchoFill);
  EXPECT_EQ(fill->echoCount, 5u);
  EXPECT_EQ(fill->stitchLength, 15u);
  fill->gap = 40;
  fill->echoCount = 3;
  fill->echoStyle = 2;
  fill->echoDirection = 3;
  fill->stitchType = 1;
  fill->stitchLength = 25;
  const Bytes body = Body(*fill);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), (Bytes{40, 0, 0, 0, 3, 0, 0, 0}));
  // Both schemas share one layout, so the same body must read back under either number. Schema 2
  // is unknown and gives no object.
  for (const unsigned schema : {0u, 1u}) {
    const auto read = ReadAs<SEchoFill>(MakeRecord(eEchoFill, schema, body));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Body(*read), body);
  }
  EXPECT_EQ(ReadRecord(MakeRecord(eEchoFill, 2, body)), nullptr);
  KeyValueRecorder writer;
  fill->WriteKeyValue(writer);
  const std::vector<std::string> head(writer.calls.begin(), writer.calls.begin() + 9);
  const std::vector<std::string> expected = {"open SEchoFill", "gap=40", "echoCount=3", "echoStyle=2",
                                             "echoDirection=3", "stitchType=1", "stitchLength=25", "startIndex=0",
                                             "endIndex=0"};
  EXPECT_EQ(head, expected);
  const auto clone = fill->Clone();
  EXPECT_EQ(Body(*clone), body);
}

TEST(EchoFill, EchoCountFillsTheOutline) {
  auto fill = Fill<SEchoFill>(Rectangle(1000, 601));
  KyvSoftware::CEchoFill engine;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0));
  // The default count of 5 isn't used with direction 0; the count comes from the outline. Half of
  // the shorter side 601 is about 300, which has room for six gaps of 50.
  EXPECT_EQ(engine.count, 6);
  EXPECT_EQ(engine.direction, 0);
  EXPECT_EQ(engine.gap, 50);

  // Values outside the known range don't reach the engine: direction 7 becomes 1 and style 9
  // becomes 0. With that direction the count is taken from the setting, here 4.
  fill->echoDirection = 7;
  fill->echoStyle = 9;
  fill->echoCount = 4;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0));
  EXPECT_EQ(engine.direction, 1);
  EXPECT_EQ(engine.style, 0);
  EXPECT_EQ(engine.count, 4);

  fill->echoDirection = 0;
  // No number of echoes can be worked out from a gap of 0, so the setup is refused and no stitches
  // are made.
  fill->gap = 0;
  EXPECT_FALSE(fill->SetUpEngine(engine, 1.0, 1.0));
  EXPECT_TRUE(StitchesOf(*fill).empty());
}

TEST(EchoFill, Ties) {
  // The tie works in thirds of the length, 10 / 3 = 3 in whole numbers: out to 9, back to 3, on to
  // 6 and back to 0. At the end of a line it runs back along the last segment, so the second case
  // also starts at {9, 0}.
  EXPECT_EQ(Tie({{0, 0}, {100, 0}}, true, 10), (std::vector<std::pair<int, int>>{{9, 0}, {3, 0}, {6, 0}, {0, 0}}));
  EXPECT_EQ(Tie({{0, 0}, {100, 0}, {0, 0}}, false, 10).front(), (std::pair<int, int>{9, 0}));
  // This line is only 5 long and can't hold a tie of 10, so nothing is added at either end. A
  // single point and a length of 0 give nothing either.
  EXPECT_TRUE(Tie({{0, 0}, {3, 0}, {5, 0}}, true, 10).empty());
  EXPECT_TRUE(Tie({{0, 0}, {3, 0}, {5, 0}}, false, 10).empty());
  EXPECT_TRUE(Tie({{0, 0}}, true, 10).empty());
  EXPECT_TRUE(Tie({{0, 0}, {100, 0}}, true, 0).empty());
  // A short tie goes out and back whole.
  EXPECT_EQ(Tie({{0, 0}, {100, 0}}, true, 2), (std::vector<std::pair<int, int>>{{2, 0}, {0, 0}, {2, 0}, {0, 0}}));
}

TEST(EchoFill, LinesAreTiedAndTrimmed) {
  auto fill = Fill<SEchoFill>(Rectangle(1000, 1000));
  fill->echoDirection = 1;
  fill->echoCount = 3;
  KyvSoftware::CEchoFill engine;
  ASSERT_TRUE(fill->SetUpEngine(engine, 1.0, 1.0));
  std::vector<KyvSoftware::CEchoFill::Ring> rings;
  // The rings are taken from an engine set up in the same way as the one used for stitching, which
  // makes them an independent measure for the number of trims below.
  engine.MakeEchoFillPixelLines(rings);
  ASSERT_GE(rings.size(), 2u);

  auto trims = [](const std::vector<CEmbStitch>& stitches) {
    return std::count_if(stitches.begin(), stitches.end(),
                         [](const CEmbStitch& s) { return s.type == EmbStitchType::Trim; });
  };
  const std::vector<CEmbStitch> running = StitchesOf(*fill);
  // A trim separates each ring from the next and none follows the last, hence one less than the
  // number of rings.
  EXPECT_EQ(trims(running), static_cast<long>(rings.size() - 1));
  fill->stitchType = 5;
  const std::vector<CEmbStitch> none = StitchesOf(*fill);
  EXPECT_EQ(trims(none), static_cast<long>(rings.size() - 1));
  // Stitch type 5 keeps the trims but produces less than a quarter of the running stitches, and
  // its first stitch lies exactly on the first point of the first ring.
  EXPECT_LT(none.size() * 4, running.size());
  EXPECT_EQ(none.front().position, rings.front().front());
}

}  // namespace crosshatch_echo_fills_test
