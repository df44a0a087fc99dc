/*
 * Exercises a fill that lays one or two families of curved lines over an outline, from its
 * defaults through handle geometry, records and copying to the finished stitches. The tests build
 * a fill over a rectangle, change it through its setters and compare exact points, bytes and
 * flags. Four curve radii between -1 and 1 place drag handles along segments derived from the
 * outline's box and the two angles, so the geometry, dragging and enumeration tests share their
 * numbers for a 200 by 200 square at angles 0 and 90. Where a test expects an edit to mark the
 * fill dirty, it clears the flag first.
 */
#include "designobjects/fillobjects/CurvedCrosshatchFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/BaseArchiver.h"

namespace curved_crosshatch_fill_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

std::vector<PointI> Rectangle(int width, int height) { return {{0, 0}, {width, 0}, {width, height}, {0, height}}; }

// The point kinds travel as a bare pointer, so the count argument is what bounds both arrays, and
// the two must have equal length. The kinds vector lives only until this function returns.
std::unique_ptr<SCurvedCrosshatchFill> Fill(const std::vector<PointI>& points) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return std::make_unique<SCurvedCrosshatchFill>(points.data(), PointTypeView{nullptr, kinds.data()},
                                                 static_cast<int>(points.size()));
}

// Gives the serialized fields without a record header, so that a test can patch bytes at fixed
// offsets and wrap the result again with MakeRecord.
Bytes Body(SCurvedCrosshatchFill& fill) {
  MemoryWriteArchiverT<> archiver;
  fill.Serialize(archiver, SerializationTuple(0, 1, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Writes the float's bit pattern low byte first, whatever the byte order of the host. 3.0f has the
// bits 0x40400000 and becomes 00 00 40 40. An offset past the end throws from at() instead of
// writing outside the body.
void PutFloat(Bytes& bytes, std::size_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(bits >> (8 * i));
}

// CreateStitches leaves its result in the object's cache, even for a const object, so the stitches
// are read back from there after the call.
std::vector<CEmbStitch> StitchesOf(const MyObject& object, double scale = 1.0) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

double Length(const std::array<float, 2>& a, const std::array<float, 2>& b) {
  return std::hypot(double(a[0]) - b[0], double(a[1]) - b[1]);
}

}  // namespace

TEST(CurvedCrosshatchFill, DefaultsAndAngleTypes) {
  SCurvedCrosshatchFill fill;
  EXPECT_EQ(fill.ObjectName(), eCurvedCrosshatchFill);
  EXPECT_EQ(fill.ObjectSchema(), 1u);
  EXPECT_EQ(fill.GetSpacing(), 50u);
  EXPECT_EQ(fill.GetAngle1(), 45);
  EXPECT_EQ(fill.GetAngle2(), 135);
  EXPECT_EQ(fill.GetInnerStitchLength(), 20u);
  EXPECT_EQ(fill.GetCurveRadius3(), 0.5f);
  EXPECT_EQ(fill.GetStitchType(), eCurvedCrosshatchPlain);
  EXPECT_TRUE(fill.isSingleRun);
  EXPECT_EQ(fill.motifId, 575);
  EXPECT_EQ(fill.ExposedPoints(), (std::vector<std::pair<int, std::string>>{
                                      {7, "outline"}, {8, "hole"}, {3, "curveRadius"}, {1, "startEndIndex"}}));

  // A second angle of -1, or two equal angles, gives type 2, the single family. 0 with 90 gives 0,
  // and pairs adding up to 180, such as 30 and 150, give 1. The rest give 3, including -1 as the
  // first angle: the two angles are not interchangeable.
  const struct {
    int a1, a2, type;
  } cases[] = {{10, -1, 2}, {70, 70, 2}, {0, 90, 0}, {30, 150, 1}, {45, 135, 1}, {20, 100, 3}, {-1, 90, 3}};
  for (const auto& c : cases) {
    fill.SetAngle1(c.a1);
    fill.SetAngle2(c.a2);
    EXPECT_EQ(fill.DetermineAngleType(), c.type) << c.a1 << " " << c.a2;
  }
  // Spacing is moved off its default first, otherwise SetDefaults could do nothing and still pass.
  fill.SetSpacing(9);
  fill.SetDefaults();
  EXPECT_EQ(fill.GetSpacing(), 50u);
  EXPECT_NE(dynamic_cast<SCurvedCrosshatchFill*>(Factory::FactorySingleton::Create(eCurvedCrosshatchFill).get()),
            nullptr);
}

TEST(CurvedCrosshatchFill, HandlesSitAcrossTheTurnedBoxSides) {
  const std::vector<PointI> square = Rectangle(200, 200);
  std::array<PointI, 4> handles{};
  std::array<int, 4> values{};
  const std::array<float, 4> defaults{0.5f, 0.5f, 0.5f, 0.5f};
  // Unturned: handle 0 across the left side, 2 the right, 1 the top, 3 the bottom.
  CalculateCurveRadiusPoints(defaults, handles, values, square.data(), 4, 0, 90);
  // A radius r sits at (r + 1) / 2 along its segment. Handle 0 runs from (-100, 100) to (100,
  // 100), so 0.5 lands three quarters along, at x = -100 + 150 = 50. The value is r times half the
  // segment length, here 0.5 * 100 = 50.
  EXPECT_EQ(handles, (std::array<PointI, 4>{PointI{50, 100}, PointI{100, 50}, PointI{250, 100}, PointI{100, 250}}));
  EXPECT_EQ(values, (std::array<int, 4>{50, 50, 50, 50}));

  // Covers both ends, the middle and a quarter point. Growing radii move handles right or down, so
  // handles 0 and 1 go into the box while 2 and 3 go away from it: handle 3 runs from y = 100 to
  // 300, and -0.5 puts it at 150.
  const std::array<float, 4> ends{-1.0f, 1.0f, 0.0f, -0.5f};
  CalculateCurveRadiusPoints(ends, handles, values, square.data(), 4, 0, 90);
  EXPECT_EQ(handles, (std::array<PointI, 4>{PointI{-100, 100}, PointI{100, 100}, PointI{200, 100}, PointI{100, 150}}));
  EXPECT_EQ(values, (std::array<int, 4>{-100, 100, 0, -50}));

  // Turned: every default handle still three quarters along a segment as long as the box
  // is across its side, its value a quarter of that length.
  const std::vector<PointI> wide = Rectangle(300, 120);
  CurveRadiusInfo info;
  info.Calculate(wide.data(), 4, 45, 135);
  CalculateCurveRadiusPoints(defaults, handles, values, wide.data(), 4, 45, 135);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& [p, q] = info.handles[i];
    const double length = Length(p, q);
    // Handles are whole points, so their distance along a slanted segment can miss the exact
    // figure slightly; the tolerance of 1 absorbs that.
    EXPECT_NEAR(Length(p, {float(handles[i].x), float(handles[i].y)}), 0.75 * length, 1.0);
    EXPECT_NEAR(values[i], 0.25 * length, 0.5);
  }
  // A different box gives different values for the same radii.
  std::array<int, 4> otherValues{};
  CalculateCurveRadiusPoints(defaults, handles, otherValues, square.data(), 4, 45, 135);
  EXPECT_NE(values, otherValues);
}

TEST(CurvedCrosshatchFill, DraggingAHandleSetsItsRadius) {
  auto fill = Fill(Rectangle(200, 200));
  fill->SetAngle1(0);
  fill->SetAngle2(90);
  // The dragged point is projected onto the handle's segment and clamped to its ends, so the
  // coordinate across the segment has no effect. For handle 1, which runs from y = -100 to 100, y
  // = -50 is a quarter along and gives 2 * 0.25 - 1 = -0.5. For handle 0, x = 500 lies past the
  // end at 100 and gives 1.
  const struct {
    const char* name;
    PointI point;
    float radius;
  } cases[] = {{"curveRadius.0", {500, 100}, 1.0f},  {"curveRadius.0", {-900, 40}, -1.0f},
               {"curveRadius.0", {0, 0}, 0.0f},      {"curveRadius.3", {7, 300}, 1.0f},
               {"curveRadius.1", {100, -50}, -0.5f}, {"curveRadius.2", {150, 100}, -0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the dirty check below speaks for this drag and not for an earlier
    // one.
    fill->SetDirty(false);
    fill->SetPoint(c.name, &c.point, CurvePointType{}, EnumPointParameters{});
    const std::string name = c.name;
    // Point names count from 0 while the getters count from 1, so "curveRadius.0" belongs to
    // GetCurveRadius1.
    const float radius = name == "curveRadius.0"   ? fill->GetCurveRadius1()
                         : name == "curveRadius.1" ? fill->GetCurveRadius2()
                         : name == "curveRadius.2" ? fill->GetCurveRadius3()
                                                   : fill->GetCurveRadius4();
    EXPECT_FLOAT_EQ(radius, c.radius);
    EXPECT_TRUE(fill->IsDirty());
  }

  // Without an outline no handle moves.
  SCurvedCrosshatchFill empty;
  empty.SetDirty(false);
  const PointI p{10, 10};
  empty.SetPoint("curveRadius.0", &p, CurvePointType{}, EnumPointParameters{});
  EXPECT_EQ(empty.GetCurveRadius1(), 0.5f);
  EXPECT_FALSE(empty.IsDirty());
}

TEST(CurvedCrosshatchFill, EnumeratesTheHandlesAndTakesTheirMoves) {
  auto fill = Fill(Rectangle(200, 200));
  fill->SetAngle1(0);
  fill->SetAngle2(90);
  std::vector<std::string> groups;
  // An empty group name visits the groups in turn. The callback's return value says whether it
  // changed the points, and false leaves the fill as it was.
  fill->EnumPointData(
      [&](const char* group, const EnumData& data, MyObject*) {
        groups.push_back(group);
        if (std::string(group) != "curveRadius") return false;
        EXPECT_EQ(data.count, 4u);
        EXPECT_EQ(data.type, EnumData::eSeparatePoints);
        EXPECT_EQ(data.flags, 2u);
        EXPECT_EQ(data.points[0], (PointI{50, 100}));
        return false;
      },
      "", EnumPointParameters{});
  EXPECT_NE(std::find(groups.begin(), groups.end(), "outline"), groups.end());
  EXPECT_EQ(groups.back(), "curveRadius");
  EXPECT_EQ(fill->Parameters().curveRadiusPoints[2], (PointI{250, 100}));

  fill->SetDirty(false);
  groups.clear();
  // Naming a group limits the visit to it. Returning true hands the edited points back to the
  // fill, which turns them into radii; the untouched handle 1 must come back as 0.5 although it
  // passes through the same conversion.
  fill->EnumPointData(
      [&](const char* group, const EnumData& data, MyObject*) {
        groups.push_back(group);
        data.points[0] = {-100, 100};  // handle 0 to its segment's start
        return true;
      },
      "curveRadius", EnumPointParameters{});
  EXPECT_EQ(groups, (std::vector<std::string>{"curveRadius"}));
  EXPECT_FLOAT_EQ(fill->GetCurveRadius1(), -1.0f);
  EXPECT_FLOAT_EQ(fill->GetCurveRadius2(), 0.5f);
  EXPECT_TRUE(fill->IsDirty());
}

TEST(CurvedCrosshatchFill, RecordRoundTripAndFaults) {
  auto fill = Fill(Rectangle(300, 200));
  fill->SetSpacing(40);
  // The record keeps 16 bits of the angle and reads them as signed, so 40000 returns as 40000 -
  // 65536 = -25536. The -1 of the second angle survives, which keeps the single family.
  fill->SetAngle1(40000);  // beyond 16 bits
  fill->SetAngle2(-1);
  fill->SetInnerStitchLength(30);
  fill->SetStitchType(eCurvedCrosshatchMotif);
  fill->SetCurveRadius1(-0.25f);
  fill->SetCurveRadius4(0.75f);
  fill->motifHeight = 60;
  fill->motifWidth = 70;
  fill->motifId = 10003;
  fill->motifMinimumGap = 4;
  fill->motifMirror = true;
  fill->motifKerning = true;
  fill->isSingleRun = false;
  // The older version writes schema 0 and the current one schema 1, yet both must carry the same
  // settings. The radii are exact binary fractions, so they can be compared for equality.
  for (const auto version : {eWriteCurrentSchemas, eWriteVersion2}) {
    const Bytes record = RecordOf(*fill, version);
    EXPECT_EQ(SchemaOf(record), version == eWriteVersion2 ? 0u : 1u);
    const auto read = ReadAs<SCurvedCrosshatchFill>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAngle1(), 40000 - 65536);
    EXPECT_EQ(read->GetAngle2(), -1);
    EXPECT_EQ(read->GetSpacing(), 40u);
    EXPECT_EQ(read->GetInnerStitchLength(), 30u);
    EXPECT_EQ(read->GetStitchType(), eCurvedCrosshatchMotif);
    EXPECT_EQ(read->GetCurveRadius1(), -0.25f);
    EXPECT_EQ(read->GetCurveRadius4(), 0.75f);
    EXPECT_EQ(read->motifHeight, 60);
    EXPECT_EQ(read->motifWidth, 70);
    EXPECT_EQ(read->motifId, 10003);
    EXPECT_EQ(read->motifMinimumGap, 4);
    EXPECT_TRUE(read->motifMirror);
    EXPECT_TRUE(read->motifKerning);
    EXPECT_FALSE(read->motifReverse);
    EXPECT_FALSE(read->isSingleRun);
    EXPECT_EQ(read->GetShape()->outline->points, Rectangle(300, 200));
  }

  // spacing 4, angles 2 + 2, length 4, type 4, radii 16 from 16, motif fields 16, flags 48.
  Bytes body = Body(*fill);
  // Bit 0x10 alone stands for the single run flag; the four motif flags occupy other bits and must
  // read as false.
  body.at(48) = 0x10;
  // A radius that is not finite falls back to the default 0.5, whereas a finite one out of range
  // is clamped: 3 becomes 1 and -7 becomes -1.
  PutFloat(body, 16, std::numeric_limits<float>::quiet_NaN());
  PutFloat(body, 20, std::numeric_limits<float>::infinity());
  PutFloat(body, 24, 3.0f);
  PutFloat(body, 28, -7.0f);
  const auto read = ReadAs<SCurvedCrosshatchFill>(MakeRecord(eCurvedCrosshatchFill, 1, body));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->isSingleRun);
  EXPECT_FALSE(read->motifReverse || read->motifMirror || read->motifFitToLine || read->motifKerning);
  EXPECT_EQ(read->GetCurveRadius1(), 0.5f);
  EXPECT_EQ(read->GetCurveRadius2(), 0.5f);
  EXPECT_EQ(read->GetCurveRadius3(), 1.0f);
  EXPECT_EQ(read->GetCurveRadius4(), -1.0f);

  // A schema newer than the reader knows yields no object and raises the lowest bit of the archive
  // state.
  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(MakeRecord(eCurvedCrosshatchFill, 2, body), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
}

TEST(CurvedCrosshatchFill, KeyValueFormHoldsOnlyThePoints) {
  auto fill = Fill(Rectangle(200, 200));
  fill->SetAngle1(0);
  fill->SetAngle2(90);
  KeyValueRecorder writer;
  fill->WriteKeyValue(writer);
  // Outline points carry their kind as a third number, handles are bare pairs. Spacing, angles and
  // radii do not appear; the radii show only through the handle positions.
  const std::vector<std::string> expected = {"open SCurvedCrosshatchFill",
                                             "open pointData",
                                             "outline=0,0,1;200,0,1;200,200,1;0,200,1;",
                                             "curveRadius=50,100;100,50;250,100;100,250;",
                                             "close pointData",
                                             "close SCurvedCrosshatchFill"};
  EXPECT_EQ(writer.calls, expected);
}

TEST(CurvedCrosshatchFill, CopyCloneAndConvert) {
  auto source = Fill(Rectangle(200, 100));
  source->SetAngle1(10);
  source->SetCurveRadius2(-0.75f);
  source->motifId = 12;
  source->SetStartIndex(2, eAcceptAnyKind);
  auto target = Fill(Rectangle(50, 50));
  // A different fill type is no source for properties, so the target keeps its angle of 45.
  SCrosshatchFill other;
  target->CopyProperties(&other);
  EXPECT_EQ(target->GetAngle1(), 45);
  target->CopyProperties(source.get());
  EXPECT_EQ(target->GetAngle1(), 10);
  EXPECT_EQ(target->GetCurveRadius2(), -0.75f);
  EXPECT_EQ(target->motifId, 12);
  // Copying properties leaves the target's own outline in place, unlike Clone below, which also
  // takes over the start index.
  EXPECT_EQ(target->GetShape()->outline->points, Rectangle(50, 50));

  const auto clone = source->Clone();
  const auto& typed = dynamic_cast<const SCurvedCrosshatchFill&>(*clone);
  EXPECT_EQ(typed.GetStartIndex(), 2);
  EXPECT_EQ(typed.GetCurveRadius2(), -0.75f);

  // Converting to the type the object already has gives null, not a copy.
  EXPECT_EQ(source->ConvertObject(eCurvedCrosshatchFill, 0), nullptr);
  const auto converted = other.ConvertObject(eCurvedCrosshatchFill, 0);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->ObjectName(), eCurvedCrosshatchFill);
  const auto back = source->ConvertObject(eCrosshatchFill, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ObjectName(), eCrosshatchFill);
}

TEST(CurvedCrosshatchFill, StitchesOneOrTwoFamiliesInsideTheShape) {
  auto fill = Fill(Rectangle(300, 200));
  fill->SetDirty(true);
  const std::vector<CEmbStitch> both = StitchesOf(*fill);
  ASSERT_GT(both.size(), 10u);
  // Stitching begins at the outline point the start index names, which is corner 0 here. The
  // bounds below allow one unit beyond the outline.
  EXPECT_EQ(both.front().position, (PointI{0, 0}));
  EXPECT_FALSE(fill->IsDirty());
  for (const CEmbStitch& s : both) {
    EXPECT_GE(s.position.x, -1);
    EXPECT_LE(s.position.x, 301);
    EXPECT_GE(s.position.y, -1);
    EXPECT_LE(s.position.y, 201);
  }
  fill->SetAngle2(-1);
  EXPECT_EQ(fill->DetermineAngleType(), 2);
  const std::vector<CEmbStitch> one = StitchesOf(*fill);
  EXPECT_GT(one.size(), 2u);
  EXPECT_LT(one.size(), both.size());

  // A start index outside the outline acts as 0.
  fill->GetShape()->startIndex = 17;
  EXPECT_EQ(StitchesOf(*fill).front().position, (PointI{0, 0}));

  SCurvedCrosshatchFill empty;
  EXPECT_TRUE(StitchesOf(empty).empty());
}

}  // namespace curved_crosshatch_fill_test
