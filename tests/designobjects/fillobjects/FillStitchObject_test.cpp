/*
 * Checks the pattern fill object in its key values, records, point editing, copying and cloning,
 * then conversion between fill types and the static functions that draw samples and previews.
 * Helpers build a square or a holed shape, and read points back through the same enumeration
 * callback that an editor of the points would use. Record tests compare a written and reread fill
 * field by field and then by its key value text, which also catches settings not named singly. The
 * sample tests replace the system fills with a mock held behind a lock; that is shared state, so
 * each of them removes its mock at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/engines/GradientDistribution.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/fillobjects/MultiWaveFill.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "graphics/SystemFills.h"
#include "zr4/emb/ClassicConversions.h"

namespace fill_stitch_object_test {

using namespace DesignObjectTests;
using ShapeListObjects::Properties::FillDensityData2;

namespace {

// Kept at namespace scope because Kinds hands out a bare pointer into it.
const std::vector<ECurvePointType> kFourCorners(4, eCornerPoint);

// The view does not own the kinds, so the vector must outlive the call that uses the view. A
// temporary passed directly inside that call is fine, as it lives to the end of the full
// expression.
PointTypeView Kinds(const std::vector<ECurvePointType>& kinds) { return PointTypeView{nullptr, kinds.data()}; }

std::unique_ptr<SFillStitch> Square(int side) {
  const std::vector<PointI> points = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  return std::make_unique<SFillStitch>(points.data(), Kinds(kFourCorners), 4);
}

MyObjPtsWithCorners Corners(const std::vector<PointI>& points) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return MyObjPtsWithCorners(points.data(), Kinds(kinds), points.size());
}

// Plain coordinate pairs let two stitched fills be compared with a single equality.
std::vector<std::pair<int, int>> Stitched(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  return Positions(CachedStitches(object));
}

// Another fill type over a shape, to convert from.
class OtherFill : public FinishedArea<MyObjectWithHolesT<eEchoFill, 1>> {};

// The starting value (-99, -99) remains if the group is never offered, so a missing tile point
// fails the comparison. Returning false keeps this a pure read.
PointI TilePoint(SFillStitch& fill) {
  PointI seen{-99, -99};
  fill.EnumPointData(
      [&](const char* group, const EnumData& data, MyObject*) {
        if (std::string(group) == "tilePoint") seen = data.points[0];
        return false;
      },
      "tilePoint", EnumPointParameters());
  return seen;
}

// Copies the points during the callback and relies on the group name to filter, so the callback
// doesn't check which group it was given.
std::vector<PointI> HandlePoints(SFillStitch& fill, float scale) {
  std::vector<PointI> points;
  fill.EnumPointData(
      [&](const char*, const EnumData& data, MyObject*) {
        points.assign(data.points, data.points + data.count);
        return false;
      },
      "rotationHandles", EnumPointParameters(scale));
  return points;
}

}  // namespace

TEST(SFillStitch, DefaultsRecordAndKeyValues) {
  const SFillStitch fill;
  EXPECT_EQ(fill.ObjectName(), eFillStitch);
  EXPECT_EQ(fill.ObjectSchema(), 6u);
  const Bytes body = BodyOf(RecordOf(fill));
  const Bytes start = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  // Must be an assertion: the next line forms an iterator 18 bytes in, which a shorter body would
  // not have.
  ASSERT_GE(body.size(), start.size());
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 18), start);
  const std::string text = KeyValueText(fill);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this block, fields in this order.
  EXPECT_EQ(text.rfind("SFillStitch: \n  angle: 0\n  compensation: 0\n  gradientType: Single Density\n"
                       "  overallDensity: 2\n  pattern: 3\n  underlay: 1\n  tileBitmapPoint: 0,0;\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  startIndex: 0\n  endIndex: 0\n"), std::string::npos) << text;
  // The two indices are written as named settings, so they must not turn up again as a point
  // group.
  EXPECT_EQ(text.find("startEndIndex"), std::string::npos);
}

TEST(SFillStitch, KeyValuesNameTheGradientAndThePoints) {
  auto fill = Square(10);
  fill->angle = -15;
  fill->densityData.type = FillDensityData2::eMultiColour;
  const std::string text = KeyValueText(*fill);
  EXPECT_NE(text.find("  angle: -15\n"), std::string::npos);
  EXPECT_NE(text.find("  gradientType: Multicolored\n"), std::string::npos);
  EXPECT_NE(text.find("  tileBitmapPoint: 5,5;\n"), std::string::npos);
  EXPECT_NE(text.find("outline: 0,0,1;10,0,1;10,10,1;0,10,1;"), std::string::npos) << text;
  EXPECT_NE(text.find("tilePoint: 5,5;"), std::string::npos) << text;
  EXPECT_NE(text.find("rotationHandles: "), std::string::npos) << text;
  // A gradient type outside the known ones is written as a question mark and does not fail.
  fill->densityData.type = 7;
  EXPECT_NE(KeyValueText(*fill).find("  gradientType: ?\n"), std::string::npos);
}

TEST(SFillStitch, TilePointIsTheOutlineCentreTruncated) {
  // Halves are cut towards zero, not rounded down: a centre of -1.5 becomes -1 and -2.5 becomes
  // -2. Rounding down would give -2 and -3, which is why the last two shapes lie on the negative
  // side.
  const struct {
    std::vector<PointI> points;
    PointI tile;
  } cases[] = {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}},
               {{{-3, 0}, {0, 0}, {0, 4}, {-3, 4}}, {-1, 2}},
               {{{-5, -5}, {0, -5}, {0, 0}, {-5, 0}}, {-2, -2}}};
  for (const auto& c : cases) {
    SFillStitch fill(c.points.data(), Kinds(kFourCorners), 4);
    EXPECT_EQ(fill.tileBitmapPoint, c.tile);
    EXPECT_EQ(TilePoint(fill), c.tile);
  }
}

TEST(SFillStitch, RecordsRoundTripInEverySchemaWritten) {
  auto fill = Square(100);
  fill->angle = -30;
  fill->underlay = 2;
  fill->compensation = 4;
  fill->pattern = 17;
  // Moved off the centre (50, 50) that the constructor chose, so a reader that recomputed the
  // point would be caught. The negative value covers the sign.
  fill->tileBitmapPoint = {-7, 64};
  fill->AddHole(Corners({{20, 20}, {40, 20}, {40, 40}}).points.data(), Kinds(std::vector<ECurvePointType>(3, eCornerPoint)),
                3, MyObjectWithHoles::eNoCheck);
  fill->SetStartIndex(2, eAcceptAnyKind);
  fill->SetEndIndex(3, eAcceptAnyKind);
  // Three densities give three markers, and the first of them also becomes the base density,
  // checked as 3 below.
  const int densities[] = {3, 6, 9};
  fill->SetMultiDensity(densities, 3);
  const struct {
    SchemaWriteVersion version;
    // Each write version has its own schema, and the reader must restore the same fill from 4, 5
    // and 6 alike.
    unsigned schema;
  } cases[] = {{eWriteCurrentSchemas, 6}, {eWriteVersion1, 4}, {eWriteVersion2, 5}};
  for (const auto& c : cases) {
    const Bytes record = RecordOf(*fill, c.version);
    EXPECT_EQ(SchemaOf(record), c.schema);
    std::uint64_t position = 0;
    std::uint32_t state = 0;
    auto read = ReadRecord(record, &state, &position);
    auto* back = dynamic_cast<SFillStitch*>(read.get());
    ASSERT_NE(back, nullptr) << c.schema;
    // The reader has to end exactly at the record's end; stopping short or running over would
    // misplace whatever follows in an archive.
    EXPECT_EQ(position, record.size());
    EXPECT_EQ(back->angle, -30);
    EXPECT_EQ(back->underlay, 2u);
    EXPECT_EQ(back->compensation, 4u);
    EXPECT_EQ(back->pattern, 17u);
    EXPECT_EQ(back->tileBitmapPoint, (PointI{-7, 64}));
    EXPECT_EQ(back->GetStartIndex(), 2);
    EXPECT_EQ(back->GetEndIndex(), 3);
    ASSERT_EQ(back->GetShape()->holes.size(), 1u);
    EXPECT_EQ(back->GetShape()->outline->points, fill->GetShape()->outline->points);
    EXPECT_EQ(back->densityData.markers.size(), 3u);
    EXPECT_EQ(back->densityData.type, fill->densityData.type);
    EXPECT_EQ(back->densityData.baseDensity, 3);
    EXPECT_EQ(KeyValueText(*back), KeyValueText(*fill)) << c.schema;
  }
}

TEST(SFillStitch, StoredPattern491ReadsAsThree) {
  auto fill = Square(10);
  fill->pattern = 491;
  // The replacement takes place whichever schema carried the number. The source fill keeps 491
  // throughout, as it is only written.
  for (SchemaWriteVersion version : {eWriteVersion2, eWriteVersion1, eWriteCurrentSchemas}) {
    const auto back = ReadAs<SFillStitch>(RecordOf(*fill, version));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pattern, 3u);
  }
}

TEST(SFillStitch, UnknownSchemasAreSkipped) {
  const Bytes body = BodyOf(RecordOf(*Square(10)));
  // 3 and 7 lie directly outside the readable range of 4 to 6.
  for (unsigned schema : {0u, 3u, 7u}) {
    Bytes bytes = MakeRecord(eFillStitch, schema, body);
    // A second record follows, so the position check can tell a reader that skips one record from
    // one that runs to the end of the data.
    const Bytes after = RecordOf(SJumpStitch(PointI{1, 1}, PointI{2, 2}));
    bytes.insert(bytes.end(), after.begin(), after.end());
    KyvSoftware::MemoryReadArchiverT<> archiver(bytes);
    EXPECT_EQ(ReadObject(archiver), nullptr) << schema;
    EXPECT_EQ(archiver.GetState() & 1u, 1u);
    // 8 bytes of record header plus the body: the archive stands at the start of the next record,
    // and reading could go on from there.
    EXPECT_EQ(archiver.GetPos(), 8 + body.size());
  }
  // With a known schema the body is really read, so a body of 10 bytes throws instead of giving a
  // partly filled object.
  const Bytes cut(body.begin(), body.begin() + 10);
  EXPECT_THROW(ReadRecord(MakeRecord(eFillStitch, 6, cut)), KyvSoftware::Archivers::ReadRanOutOfBytes);
}

TEST(SFillStitch, RotationHandleShowsTheAngleTurnedBack) {
  // The handle angle is 360 minus the fill angle, brought into 0 to 360 with both ends possible. 0
  // gives 360, 390 gives -30 and then 330, and -360 gives 720 and then 0.
  const struct {
    int angle, handle;
  } shown[] = {{30, 330}, {0, 360}, {-30, 30}, {360, 360}, {390, 330}, {-360, 0}};
  for (const auto& c : shown) EXPECT_EQ(SFillStitch::HandleAngleFromAngle(c.angle), c.handle) << c.angle;
  // The way back is again 360 minus the value, but reduced to 0 up to 359, so 360, 0, -360 and 720
  // all come back as 0. -90 gives 450 and then 90.
  const struct {
    int handle, angle;
  } set[] = {{330, 30}, {360, 0}, {0, 0}, {-360, 0}, {-90, 90}, {720, 0}, {90, 270}};
  for (const auto& c : set) EXPECT_EQ(SFillStitch::AngleFromHandleAngle(c.handle), c.angle) << c.handle;

  auto fill = Square(100);  // tile (50, 50)
  fill->angle = 30;
  // The first handle is the tile point, the second shows the direction. An angle of 30 is shown at
  // 330, where 22 * cos is 19.05 and 22 * sin is -11.
  const std::vector<PointI> handles = HandlePoints(*fill, 1.0f);
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_EQ(handles[0], (PointI{50, 50}));
  EXPECT_EQ(handles[1], (PointI{50 + 19, 50 - 11}));  // 22 away at 330 degrees

  fill->SetDirty(false);
  const PointI above{50, 28};  // -90 degrees from the tile point
  // Only the direction from the tile point matters for the angle: straight up is -90, which the
  // table above turns into 90.
  fill->SetPoint("rotationHandles.1", &above, CurvePointType(), EnumPointParameters(1.0f));
  EXPECT_EQ(fill->angle, 90);
  EXPECT_TRUE(fill->IsDirty());
}

TEST(SFillStitch, TilePointMovesByNameOrThroughTheCallback) {
  auto fill = Square(100);
  fill->SetDirty(false);
  const PointI to{7, 8};
  fill->SetPoint("tilePoint.0", &to, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(fill->tileBitmapPoint, to);
  EXPECT_TRUE(fill->IsDirty());

  fill->SetDirty(false);
  // Without a group name the other groups reach the callback too, so it has to pick the tile point
  // itself and return false for the rest, or it would overwrite outline points.
  fill->EnumPointData(
      [](const char* group, const EnumData& data, MyObject*) {
        if (std::string(group) != "tilePoint") return false;
        data.points[0] = {-3, 4};
        return true;
      },
      nullptr, EnumPointParameters());
  EXPECT_EQ(fill->tileBitmapPoint, (PointI{-3, 4}));
  EXPECT_TRUE(fill->IsDirty());

  std::vector<std::string> groups;
  fill->EnumPointData(
      [&](const char* group, const EnumData&, MyObject*) {
        groups.emplace_back(group);
        return false;
      },
      "", EnumPointParameters());
  // No hole group is offered because this fill has none, although the exposed points below still
  // list it as a possible kind.
  EXPECT_EQ(groups, (std::vector<std::string>{"outline", "startEndIndex", "tilePoint", "rotationHandles"}));
  EXPECT_EQ(fill->ExposedPoints(), (std::vector<std::pair<int, std::string>>{
                                       {7, "outline"}, {8, "hole"}, {1, "startEndIndex"}, {0, "tilePoint"},
                                       {0, "rotationHandles"}}));
}

TEST(SFillStitch, OutlineEditingMarksTheFillDirty) {
  auto fill = Square(100);
  fill->SetDirty(false);
  // The tile point is set from the outline at construction and not followed up afterwards, so
  // stretching the square to x = 120 must leave it at (50, 50).
  const PointI moved{120, 0};
  fill->SetPoint("outline.1", &moved, CurvePointType(eCornerPoint), EnumPointParameters());
  EXPECT_EQ(fill->GetShape()->outline->points[1], moved);
  EXPECT_TRUE(fill->IsDirty());
  EXPECT_EQ(fill->tileBitmapPoint, (PointI{50, 50}));  // the tile point stays
  fill->SetDirty(false);
  // Inserting and deleting under the same name bring the count from 4 to 5 and back to 4.
  EXPECT_TRUE(fill->InsertPoint("outline.1", PointI{60, -10}, CurvePointType(eCornerPoint), eInsertAsGiven));
  EXPECT_EQ(fill->GetShape()->outline->points.size(), 5u);
  EXPECT_TRUE(fill->IsDirty());
  EXPECT_TRUE(fill->DeletePoint("outline.1"));
  EXPECT_EQ(fill->GetShape()->outline->points.size(), 4u);
}

TEST(SFillStitch, CopyPropertiesTakesSettingsOnlyFromAPatternFill) {
  auto source = Square(10);
  source->angle = 45;
  source->underlay = 0;
  source->compensation = 2;
  source->pattern = 502;
  source->SetSingleDensity(7);
  source->tileBitmapPoint = {1, 1};

  auto target = Square(50);
  target->SetDirty(false);
  // Settings and density are taken over, but the tile point belongs to the shape: the target keeps
  // its own centre (25, 25), not the source's (1, 1). The dirty flag is left as it was.
  target->CopyProperties(source.get());
  EXPECT_EQ(target->angle, 45);
  EXPECT_EQ(target->underlay, 0u);
  EXPECT_EQ(target->compensation, 2u);
  EXPECT_EQ(target->pattern, 502u);
  EXPECT_EQ(target->densityData.baseDensity, 7);
  EXPECT_EQ(target->tileBitmapPoint, (PointI{25, 25}));
  EXPECT_EQ(target->GetShape()->outline->points[2], (PointI{50, 50}));
  EXPECT_FALSE(target->IsDirty());

  // Another object type and null are both ignored, so a caller can pass whatever is selected.
  const SRunningStitch line;
  target->CopyProperties(&line);
  target->CopyProperties(nullptr);
  EXPECT_EQ(target->angle, 45);
}

TEST(SFillStitch, CloneKeepsShapeIndicesTileAndSettings) {
  auto fill = Square(100);
  fill->AddHole(Corners({{20, 20}, {40, 20}, {40, 40}}).points.data(), Kinds(std::vector<ECurvePointType>(3, eCornerPoint)),
                3, MyObjectWithHoles::eNoCheck);
  fill->SetStartIndex(3, eAcceptAnyKind);
  fill->SetEndIndex(2, eAcceptAnyKind);
  // A clone must keep a tile point that was moved by hand; recomputing the centre would give (50,
  // 50).
  fill->tileBitmapPoint = {-1, -2};
  fill->pattern = 12;
  const auto clone = fill->Clone();
  auto* copy = dynamic_cast<SFillStitch*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetStartIndex(), 3);
  EXPECT_EQ(copy->GetEndIndex(), 2);
  EXPECT_EQ(copy->tileBitmapPoint, (PointI{-1, -2}));
  EXPECT_EQ(KeyValueText(*copy), KeyValueText(*fill));
  // A fill without an outline can be cloned as well.
  EXPECT_EQ(SFillStitch().Clone()->ObjectName(), eFillStitch);
}

TEST(FillTypeConversion, APatternFillOverTheSameShape) {
  OtherFill source;
  const std::vector<PointI> outline = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  source.SetFillPoints(outline.data(), Kinds(kFourCorners), 4);
  const std::vector<ECurvePointType> holeKinds(3, eCornerPoint);
  const std::vector<PointI> hole = {{5, 5}, {10, 5}, {10, 10}};
  source.AddHole(hole.data(), Kinds(holeKinds), 3, MyObjectWithHoles::eNoCheck);
  source.SetStartIndex(2, eAcceptAnyKind);
  source.SetEndIndex(3, eAcceptAnyKind);

  // The new fill takes outline, hole and both indices from the shape, then places its tile point
  // afresh at the centre, (30 / 2, 20 / 2). It starts out dirty, as it has no stitches yet.
  const auto made = ConvertBetweenFillTypes(eFillStitch, *source.GetShape(), true, source);
  auto* fill = dynamic_cast<SFillStitch*>(made.get());
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetShape()->outline->points, outline);
  ASSERT_EQ(fill->GetShape()->holes.size(), 1u);
  EXPECT_EQ(fill->GetShape()->holes[0].points, hole);
  EXPECT_EQ(fill->GetStartIndex(), 2);
  EXPECT_EQ(fill->GetEndIndex(), 3);
  EXPECT_EQ(fill->tileBitmapPoint, (PointI{15, 10}));
  EXPECT_TRUE(fill->IsDirty());

  // Null is the answer for a target the conversion does not offer, and callers have to check for
  // it.
  EXPECT_EQ(ConvertBetweenFillTypes(eEchoFill, *source.GetShape(), true, source), nullptr);
  for (unsigned target : {0u, 3u, 16u, 99u}) {
    EXPECT_EQ(ConvertBetweenFillTypes(target, *source.GetShape(), true, source), nullptr) << target;
  }
  EXPECT_EQ(fill->ConvertObject(eFillStitch, 0), nullptr);
}

TEST(FillTypeConversion, AnIndexOutsideTheNewOutlineIsNotTakenOver) {
  OtherFill source;
  const std::vector<PointI> outline = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  source.SetFillPoints(outline.data(), Kinds(kFourCorners), 4);
  // Working on a copy of the shape allows indices to be set directly that the outline's four
  // points cannot satisfy: 10 is past the end and -1 before the start. Both end up as 0.
  MyObjShapeWithHoles shape = *source.GetShape();
  shape.startIndex = 10;
  shape.endIndex = -1;
  const auto made = ConvertBetweenFillTypes(eFillStitch, shape, true, source);
  ASSERT_TRUE(made);
  auto* fill = dynamic_cast<SFillStitch*>(made.get());
  EXPECT_EQ(fill->GetStartIndex(), 0);
  EXPECT_EQ(fill->GetEndIndex(), 0);

  // A source with no outline still converts; the result is a fill whose outline is unset, not
  // null.
  OtherFill empty;
  const auto none = ConvertBetweenFillTypes(eFillStitch, *empty.GetShape(), false, empty);
  ASSERT_TRUE(none);
  EXPECT_FALSE(static_cast<SFillStitch*>(none.get())->GetShape()->outline);
}

TEST(FillTypeConversion, PatternAndMultiWaveFillsConvertBothWays) {
  const std::vector<PointI> outline = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  SFillStitch pattern(outline.data(), Kinds(kFourCorners), 4);
  const std::vector<ECurvePointType> holeKinds(3, eCornerPoint);
  const std::vector<PointI> hole = {{5, 5}, {10, 5}, {10, 10}};
  pattern.AddHole(hole.data(), Kinds(holeKinds), 3, MyObjectWithHoles::eNoCheck);
  // Neither index is the default 0, so a conversion that dropped them would show. The same values
  // must survive the trip there and back.
  pattern.SetStartIndex(1, eAcceptAnyKind);
  pattern.SetEndIndex(3, eAcceptAnyKind);

  const auto wave = pattern.ConvertObject(eMultiWaveFill, 0);
  auto* multiWave = dynamic_cast<SMultiWaveFill*>(wave.get());
  ASSERT_NE(multiWave, nullptr);
  EXPECT_EQ(multiWave->GetShape()->outline->points, outline);
  ASSERT_EQ(multiWave->GetShape()->holes.size(), 1u);
  EXPECT_EQ(multiWave->GetShape()->holes[0].points, hole);
  EXPECT_EQ(multiWave->GetStartIndex(), 1);
  EXPECT_EQ(multiWave->GetEndIndex(), 3);
  EXPECT_EQ(multiWave->ConvertObject(eMultiWaveFill, 0), nullptr);

  const auto back = multiWave->ConvertObject(eFillStitch, 0);
  auto* fill = dynamic_cast<SFillStitch*>(back.get());
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetShape()->outline->points, outline);
  ASSERT_EQ(fill->GetShape()->holes.size(), 1u);
  EXPECT_EQ(fill->GetShape()->holes[0].points, hole);
  EXPECT_EQ(fill->GetStartIndex(), 1);
  EXPECT_EQ(fill->GetEndIndex(), 3);
}

TEST(FillTypeConversion, AConvertedFillIsRecordedAndStitched) {
  OtherFill source;
  const std::vector<PointI> outline = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
  source.SetFillPoints(outline.data(), Kinds(kFourCorners), 4);
  const auto made = ConvertBetweenFillTypes(eFillStitch, *source.GetShape(), true, source);
  ASSERT_TRUE(made);
  const auto back = ReadAs<SFillStitch>(RecordOf(*made));
  ASSERT_TRUE(back);
  // Stitches come from the reread fill, and the comparison further down needs the unrecorded one
  // to give the identical list. The record must therefore carry everything that stitching depends
  // on.
  const auto stitches = Stitched(*back);
  ASSERT_GT(stitches.size(), 50u);
  for (const auto& [x, y] : stitches) {
    EXPECT_GE(x, -2);
    EXPECT_LE(x, 302);
    EXPECT_GE(y, -2);
    EXPECT_LE(y, 202);
  }
  EXPECT_EQ(stitches, Stitched(*made));
  EXPECT_FALSE(back->IsDirty());
}

TEST(SFillStitchSamples, PlainColumns) {
  std::vector<std::pair<int, int>> out;
  const auto collect = [&](int x, int y) { out.emplace_back(x, y); };
  // A width of 25 at spacing 10 is split into three equal gaps of 8.33, so the columns fall at 0,
  // 8.33, 16.67 and 25, cut to 0, 8, 16 and 25. Each column runs from 0 to 5, and the last one
  // always lands on the far edge.
  SFillStitch::GetStitchesForFillPattern0(10, 1234, 25, 5, collect);
  EXPECT_EQ(out, (std::vector<std::pair<int, int>>{{0, 0}, {0, 5}, {8, 0}, {8, 5}, {16, 0}, {16, 5}, {25, 0}, {25, 5}}));
  // A spacing of zero or less cannot be divided into columns, so nothing is emitted.
  for (int spacing : {0, -4}) {
    out.clear();
    SFillStitch::GetStitchesForFillPattern0(spacing, 0, 25, 5, collect);
    EXPECT_TRUE(out.empty()) << spacing;
  }
}

TEST(SFillStitchSamples, SampleSquaresAreSizedByTheBitmap) {
  auto pattern = std::make_shared<KyvSoftware::Graphics::BWMap>();
  pattern->SetSizeAndClear(16, 16);
  for (int i = 0; i < 16; ++i) pattern->SetPixel(i, i);
  {
    KyvSoftware::ISystemFills::Lock lock;
    // The lambda shares ownership of the bitmap, since it is called long after this block. Each
    // answer gets a fresh copy because the result owns its bitmap. Index 35 alone has one; other
    // queries get just the count.
    lock.get().SetMock([pattern](const KyvSoftware::FillMock::Data& query) {
      KyvSoftware::FillMock::Result answer;
      answer.count = 30;
      if (query.kind == KyvSoftware::FillMock::kBitmap && query.index == 35)
        answer.bitmap = std::make_unique<KyvSoftware::Graphics::BWMap>(*pattern);
      return answer;
    });
  }
  // The minimum and maximum apply to both sides of the sample. The result pairs the function's own
  // verdict with the points it emitted.
  const auto sample = [](int number, bool require, int min, int max) {
    std::vector<std::pair<int, int>> out;
    const bool made = SFillStitch::GetStitchesForFillPattern(
        number, 4, 0, min, min, max, max, [&](int x, int y) { out.emplace_back(x, y); }, require);
    return std::make_pair(made, out);
  };
  // Stitches may stray two units past the square. An empty list counts as a failure, so a sample
  // that drew nothing cannot pass.
  const auto bounded = [](const std::vector<std::pair<int, int>>& points, int side) {
    for (const auto& [x, y] : points) {
      if (x < -2 || y < -2 || x > side + 2 || y > side + 2) return false;
    }
    return !points.empty();
  };
  const auto builtIn = sample(3, true, 20, 100);  // 128 + 64 + 10 kept to 100
  EXPECT_TRUE(builtIn.first);
  EXPECT_TRUE(bounded(builtIn.second, 100));
  const auto system = sample(35, true, 20, 200);  // 16 + 8 + 10 = 34
  EXPECT_TRUE(system.first);
  EXPECT_TRUE(bounded(system.second, 34));
  // Pins the size from below: with the slack of 2, some point must lie beyond 32, so the sample
  // really fills its 34 units.
  EXPECT_FALSE(bounded(system.second, 30));
  // Number 36 has no bitmap in the mock. The last argument decides what that means: failure when
  // the pattern is required, success when it is not.
  EXPECT_FALSE(sample(36, true, 20, 200).first);
  EXPECT_TRUE(sample(36, false, 20, 200).first);
  EXPECT_FALSE(sample(777, true, 20, 200).first);  // no such user pattern
  {
    KyvSoftware::ISystemFills::Lock lock;
    // Takes the mock out again so that later tests do not see it. The checks above are non-fatal,
    // so a failing one does not skip this step.
    lock.get().SetMock({});
  }
}

TEST(SFillStitchSamples, CatalogueNumbers) {
  {
    KyvSoftware::ISystemFills::Lock lock;
    lock.get().SetMock([](const KyvSoftware::FillMock::Data&) {
      KyvSoftware::FillMock::Result answer;
      answer.count = 3;
      return answer;
    });
  }
  int counts[2] = {-1, -1};
  // Sized for the 23 numbers expected, because the function receives a bare pointer and no
  // capacity. The two null arguments are outputs this test does not ask for.
  std::vector<int> numbers(23, 0);
  SFillStitch::GetSystemFillNumbers(counts, numbers.data(), nullptr, nullptr);
  EXPECT_EQ(counts[0], 23);
  EXPECT_EQ(numbers.front(), 1);
  EXPECT_EQ(numbers.back(), 23);
  SFillStitch::FillsInformation system, user;
  // The -1 shows that numbers are appended: 23 new ones make 24, and the first of them stands at
  // index 1.
  system.fillNumbers = {-1};
  user.fillNumbers = {-1};
  SFillStitch::GetFillsInformation(system, user);
  EXPECT_EQ(system.fillNumbers.size(), 24u);
  EXPECT_EQ(system.fillNumbers[1], 1);
  EXPECT_EQ(system.categoryNames.size(), static_cast<std::size_t>(counts[1]));
  {
    KyvSoftware::ISystemFills::Lock lock;
    lock.get().SetMock({});
  }
}

TEST(SFillStitchPreview, TheGradientOfTheMarkers) {
  // Records the draw calls as one flat list of numbers. The x position is kept in rounded
  // hundredths, so two runs can be compared exactly without float noise.
  struct Recorder : IFillStitchDraw {
    void FillBackground(std::uint32_t colour, float, float, float, float) override { calls.push_back(colour); }
    void DrawLine(std::uint32_t colour, float x1, float, float, float) override {
      calls.push_back(colour);
      calls.push_back(static_cast<std::uint32_t>(std::lround(x1 * 100)));
    }
    std::vector<std::uint32_t> calls;
  };
  const float positions[] = {0.0f, 1.0f};
  const float halfWay[] = {0.0f, 0.0f};
  const float densities[] = {1.0f, 3.0f};
  const CEmbThread threads[] = {NamedThread("a"), NamedThread("b")};
  for (bool colour : {false, true}) {
    Recorder drawn;
    // The static preview takes loose arrays; the block below puts the same values into density
    // data and draws through the distribution itself. Both must issue the same calls in the same
    // order.
    SFillStitch::DrawPreview(drawn, 0, 0, 100, 20, colour, 4, positions, halfWay, threads, densities, 2);
    FillDensityData2 data;
    data.type = colour ? FillDensityData2::eMultiColour : FillDensityData2::eMultiDensity;
    data.baseDensity = 4;
    data.markers.resize(2);
    for (int i = 0; i < 2; ++i) FillDensityData2::Initialize(data.markers[i], positions[i], densities[i], halfWay[i], threads[i]);
    KyvSoftware::CanFileManager::Private::CGradientDistribution distribution;
    distribution.SetDensityData(data);
    Recorder expected;
    distribution.GeneratePreview(expected, 0, 0, 100, 20);
    // Two empty recordings would also be equal, so the reference has to contain something.
    EXPECT_FALSE(expected.calls.empty());
    EXPECT_EQ(drawn.calls, expected.calls) << colour;

    // The overload for colour records must draw exactly what the one for threads does, once the
    // threads have been converted.
    KyvSoftware::ColourData records[2] = {KyvSoftware::Zr4::ConvertEmbThreadToColourData(threads[0]),
                                          KyvSoftware::Zr4::ConvertEmbThreadToColourData(threads[1])};
    Recorder fromRecords;
    SFillStitch::DrawPreview(fromRecords, 0, 0, 100, 20, colour, 4, positions, halfWay, records, densities, 2);
    EXPECT_EQ(fromRecords.calls, expected.calls) << colour;
  }
}

}  // namespace fill_stitch_object_test
