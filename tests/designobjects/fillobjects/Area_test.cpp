/*
 * Checks the composite area object, which holds a fill part, a line part, emboss lines and
 * applique settings, by building small areas in memory and comparing what they write, read,
 * enumerate and stitch. Helpers build the parts and turn an area into raw bytes and back, so a
 * test can change single bytes or read one body under another schema number. Expectations then
 * follow the area through point editing, thread access, conversion, property copying and stitch
 * creation. Many tests clear the dirty flag first, because the step after it is judged by whether
 * it sets the flag again.
 */
#include "designobjects/fillobjects/Area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/DefaultThreads.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/AppliqueDrawing.h"
#include "designobjects/fillobjects/AreaBreakApart.h"
#include "designobjects/fillobjects/CrosshatchEchoFills.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "fundamentals/BaseArchiver.h"

namespace area_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

// Four corners without a repeated first point, so the outline is open as stored. Tests compare
// against it by value and also rely on its order: index 1 is {300, 0} and index 3 is {0, 300}.
const std::vector<PointI> kSquare = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};

// The kinds go into the first slot of PointTypeView because they are an int array; arrays of
// ECurvePointType go into the second slot, with the other one null. Both arrays must have as many
// entries as the count that is passed.
std::unique_ptr<SFillStitch> PatternFill(std::vector<PointI> points = kSquare) {
  const std::vector<int> kinds(points.size(), eCornerPoint);
  return std::make_unique<SFillStitch>(points.data(), PointTypeView{kinds.data(), nullptr},
                                       static_cast<int>(points.size()));
}

std::unique_ptr<SRunningStitch> RunningLine(std::vector<PointI> points = {{0, 0}, {100, 0}}) {
  const std::vector<int> kinds(points.size(), eCornerPoint);
  return std::make_unique<SRunningStitch>(points.data(), PointTypeView{kinds.data(), nullptr},
                                          static_cast<int>(points.size()));
}

// Angle 30 and stitch length 33 are markers: the round-trip and CopyProperties tests look for them
// to prove that the settings of each part travelled along. Both parts are switched on, and the
// applique method stays at its NoApplique default.
std::unique_ptr<SArea> FilledArea() {
  auto fill = PatternFill();
  fill->angle = 30;
  auto line = RunningLine();
  line->stitchLength = 33;
  auto area = std::make_unique<SArea>(std::move(fill), true, std::move(line), true);
  area->GetFillShapeData();
  return area;
}

// The kinds are sized before the points are moved. In the other order points.size() would be read
// from a moved-from vector and the two arrays could differ in length.
MyObjPtsWithCorners Corners(std::vector<PointI> points) {
  MyObjPtsWithCorners line;
  line.kinds.assign(points.size(), eCornerPoint);
  line.points = std::move(points);
  return line;
}

using Groups = std::map<std::string, std::vector<PointI>>;

// Collects the points by group name. The callback returns false so that the enumeration goes on to
// the next group, and a null name asks for all groups. The points are copied into the map during
// the callback, so the result doesn't depend on the buffer behind EnumData.
Groups Enumerate(MyObject& object, const char* name) {
  Groups groups;
  object.EnumPointData(
      [&groups](const char* group, const EnumData& data, MyObject*) {
        groups[group].assign(data.points, data.points + data.count);
        return false;
      },
      name, EnumPointParameters(1.0f));
  return groups;
}

// Serializes only the body, without the record header that RecordOf adds. Schema 0 has to be
// paired with eWriteVersion1, while the other schema numbers used here go with the current write
// version.
Bytes Body(SArea& area, unsigned schema) {
  MemoryWriteArchiverT<> archiver;
  area.Serialize(archiver, SerializationTuple(0, schema, schema == 0 ? eWriteVersion1 : eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Puts a fresh header with the given schema in front of the body. This is how one set of bytes can
// be read as schema 3 or 4, or a shortened body as schema 1 or 2.
std::unique_ptr<SArea> ReadBody(const Bytes& body, unsigned schema) {
  return ReadAs<SArea>(MakeRecord(eArea, schema, body));
}

}  // namespace

TEST(Area, DefaultRecordRoundTripsWithoutAppliqueData) {
  SArea area;
  const Bytes record = RecordOf(area);
  EXPECT_EQ(SchemaOf(record), 4u);
  // Read from the left, the eight bytes are the closing flag 1, the margin 10 as a two-byte
  // little-endian number, the matching flag 0 and a four-byte emboss line count of 0. The schema
  // tests below cut bytes out of this tail by position, so a new field here moves their offsets
  // too.
  const Bytes body = BodyOf(record);
  // closing, margin 10, not matching, no emboss lines: nothing of the applique between.
  EXPECT_EQ(Bytes(body.end() - 8, body.end()), (Bytes{1, 10, 0, 0, 0, 0, 0, 0}));
  const auto read = ReadAs<SArea>(record);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->fill, nullptr);
  EXPECT_EQ(read->line, nullptr);
  EXPECT_TRUE(read->hasFill);
  EXPECT_TRUE(read->hasLine);
  EXPECT_EQ(read->appliqueMethod, SArea::NoApplique);
  EXPECT_EQ(read->appliquePieceMargin, 10);
  EXPECT_FALSE(read->appliqueMatchPlacementLine);
  EXPECT_TRUE(read->closeStitchingLines);
  EXPECT_EQ(RecordOf(*read), record);
  // Schema 3 reads the same bytes.
  const auto three = ReadBody(body, 3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(RecordOf(*three), record);
  // A new area already has a thread for its line, even though hasColourForLine is off by default.
  EXPECT_EQ(area.colourForLine.serialNumber, KyvSoftware::LookupThread7D(KyvSoftware::eLookupSoldierBlue).serialNumber);
}

TEST(Area, SchemaZeroMethodNumbering) {
  SArea area;
  const Bytes body = Body(area, 0);
  // Null fill record, flag, null line record, flag, then the method byte.
  ASSERT_GT(body.size(), 18u);
  // Schema 0 numbers the methods in its own way: 1 and 2 have a meaning, and the other values
  // tried, 0 and the unknown 7, are read as NoApplique instead of making the read fail.
  const struct {
    std::uint8_t stored;
    SArea::AppliqueMethod read;
  } cases[] = {{1, SArea::PrePlacedPiece}, {2, SArea::StandardApplique}, {7, SArea::NoApplique}, {0, SArea::NoApplique}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.stored));
    Bytes patched = body;
    patched[18] = c.stored;
    const auto read = ReadBody(patched, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->appliqueMethod, c.read);
  }
  // Writing schema 0 loses detail. CutOut has no number of its own there, is stored as 2 and
  // therefore comes back as StandardApplique; PrePlacedPiece keeps its 1.
  area.appliqueMethod = SArea::CutOut;
  const Bytes cutOut = Body(area, 0);
  EXPECT_EQ(cutOut[18], 2);
  EXPECT_EQ(ReadBody(cutOut, 0)->appliqueMethod, SArea::StandardApplique);
  area.appliqueMethod = SArea::PrePlacedPiece;
  EXPECT_EQ(Body(area, 0)[18], 1);
}

TEST(Area, OlderAndNewerSchemas) {
  SArea area;
  // All three values differ from the defaults 10, false and true, so a field that was really read
  // can be told from one left at its default.
  area.appliquePieceMargin = 25;
  area.appliqueMatchPlacementLine = true;
  area.closeStitchingLines = false;
  const Bytes body = Body(area, 4);
  std::uint32_t state = 0;
  // Schema 5 is one above the newest, 4. Such a record gives no object at all, and the reader
  // reports it in the lowest bit of state.
  EXPECT_EQ(ReadRecord(MakeRecord(eArea, 5, body), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);

  // Schema 2: no matching flag; schema 1: no margin either.
  Bytes two = body;
  // With four count bytes at the end, the matching flag is the fifth byte from the end. Removing
  // it gives the schema 2 layout, and the flag then reads as its default false although the area
  // had it set.
  two.erase(two.end() - 5);
  const auto read2 = ReadBody(two, 2);
  ASSERT_NE(read2, nullptr);
  EXPECT_EQ(read2->appliquePieceMargin, 25);
  EXPECT_FALSE(read2->appliqueMatchPlacementLine);
  EXPECT_FALSE(read2->closeStitchingLines);
  Bytes one = two;
  // With the matching flag gone, the two margin bytes are the sixth and fifth from the end. Schema
  // 1 without them falls back to margin 10, while the closing flag in front of them is still read
  // as false.
  one.erase(one.end() - 6, one.end() - 4);
  const auto read1 = ReadBody(one, 1);
  ASSERT_NE(read1, nullptr);
  EXPECT_EQ(read1->appliquePieceMargin, 10);
  EXPECT_FALSE(read1->closeStitchingLines);
}

TEST(Area, PartsRoundTripInEverySchema) {
  const auto area = FilledArea();
  area->hasColourForLine = true;
  area->colourForLine = NamedThread("1234");
  area->GetSelfEmboss()->lines.push_back(Corners({{10, 10}, {200, 250}}));
  area->GetAppliqueEdoData().tileBitmapPoint = {7, 8};
  // The write version picks the schema: eWriteVersion1 gives 0 and eWriteVersion2 gives 3 for an
  // area, so the two numbers must not be taken for each other.
  const struct {
    SchemaWriteVersion version;
    unsigned schema;
  } cases[] = {{eWriteCurrentSchemas, 4}, {eWriteVersion1, 0}, {eWriteVersion2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema);
    const Bytes record = RecordOf(*area, c.version);
    EXPECT_EQ(SchemaOf(record), c.schema);
    const auto read = ReadAs<SArea>(record);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->fill, nullptr);
    ASSERT_NE(read->line, nullptr);
    EXPECT_EQ(dynamic_cast<SFillStitch&>(*read->fill).angle, 30);
    EXPECT_EQ(read->fill->GetShape()->outline->points, kSquare);
    EXPECT_EQ(dynamic_cast<SRunningStitch&>(*read->line).stitchLength, 33u);
    EXPECT_TRUE(read->hasColourForLine);
    EXPECT_EQ(read->colourForLine.serialNumber, "1234");
    ASSERT_EQ(read->GetSelfEmboss()->lines.size(), 1u);
    EXPECT_EQ(read->GetSelfEmboss()->lines[0].points, (std::vector<PointI>{{10, 10}, {200, 250}}));
    // Schema 0 works this flag out instead of storing it. The result is still true there because
    // the area has its fill switched on, though the square outline is open.
    EXPECT_TRUE(read->closeStitchingLines);
    // Writing the object again in the same version must give the same bytes, which also covers
    // fields that have no expectation of their own above.
    EXPECT_EQ(RecordOf(*read, c.version), record);
  }
}

TEST(Area, AppliqueRecordFollowsTheMethod) {
  SArea area;
  // The applique settings are written only when there is a method. With the default NoApplique the
  // type, rotation and tile point set below would not survive the round trip.
  area.appliqueMethod = SArea::StandardApplique;
  area.SetAplqType(PictureApplique);
  area.SetAplqFabricRotation(33);
  // The coordinates are chosen so that -1 needs its sign and 300 doesn't fit in one byte.
  area.GetAppliqueEdoData().tileBitmapPoint = {-1, 300};
  const auto read = ReadAs<SArea>(RecordOf(area));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetAplqType(), PictureApplique);
  EXPECT_EQ(read->GetAplqFabricRotation(), 33);
  EXPECT_EQ(read->GetAppliqueEdoData().tileBitmapPoint, (PointI{-1, 300}));
  // Schema 0 has no applique record.
  const auto old = ReadAs<SArea>(RecordOf(area, eWriteVersion1));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetAplqType(), QuickApplique);
}

TEST(Area, SchemaZeroDerivesTheClosingFlag) {
  // The rows spell out the rule. With only the line switched on, the lines are closed if a line
  // part exists and the outline ends on its first point; the third row has a closed outline but no
  // line part and gives false. With the fill switched on as well, the flag is true even for the
  // open outline of the last row.
  const struct {
    bool hasFill;
    bool hasLine;
    bool withLine;
    std::vector<PointI> outline;
    bool closing;
  } cases[] = {
      {false, true, true, {{0, 0}, {100, 0}, {100, 100}, {0, 0}}, true},
      {false, true, true, {{0, 0}, {100, 0}, {100, 100}}, false},
      {false, true, false, {{0, 0}, {100, 0}, {100, 100}, {0, 0}}, false},
      {true, true, true, {{0, 0}, {100, 0}, {100, 100}}, true},
  };
  for (const auto& c : cases) {
    SArea area(PatternFill(c.outline), c.hasFill, c.withLine ? RunningLine() : nullptr, c.hasLine);
    // The area starts with the opposite of the expected value, so a flag that was carried over
    // instead of derived would fail the test.
    area.closeStitchingLines = !c.closing;
    const auto read = ReadAs<SArea>(RecordOf(area, eWriteVersion1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->closeStitchingLines, c.closing);
  }
  // With neither flag it keeps what it has.
  SArea area(PatternFill(), false, RunningLine(), false);
  area.closeStitchingLines = false;
  area.SetCloseStitchingLinesForOldVersion();
  EXPECT_FALSE(area.closeStitchingLines);
}

TEST(Area, HostilePartRecords) {
  // A fill record whose object has no shape gives no fill part.
  SArea wrong(nullptr, true, RunningLine(), true);
  Bytes body = Body(wrong, 4);
  {
    MemoryWriteArchiverT<> archiver;
    SRunningStitch running;
    WriteObject(archiver, &running, SerializationTuple(0, 0, eWriteCurrentSchemas));
    Bytes lineRecord = archiver.TakeBytes();
    // The null record is swapped for a complete running-stitch record. It has its own valid
    // header, so reading can go on behind it; that is why the line part must still arrive although
    // the fill part is dropped.
    body.erase(body.begin(), body.begin() + 8);
    body.insert(body.begin(), lineRecord.begin(), lineRecord.end());
  }
  const auto read = ReadBody(body, 4);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->fill, nullptr);
  EXPECT_NE(read->line, nullptr);

  // Areas nested as line parts far deeper than any real file: reading stops descending.
  std::unique_ptr<MyObject> nested = RunningLine();
  // Each round moves the object built so far into a new area as its line part, giving 200 areas
  // around one running stitch.
  for (int i = 0; i < 200; ++i) nested = std::make_unique<SArea>(nullptr, false, std::move(nested), true);
  const auto deep = ReadRecord(RecordOf(*nested));
  ASSERT_NE(deep, nullptr);
  int depth = 0;
  // Counts the areas from the outside in, following the line parts until one is null or isn't an
  // area. The bounds after the loop leave the exact limit open: some nesting has to survive, but
  // not all 200 levels.
  for (const MyObject* at = deep.get(); at != nullptr && at->ObjectName() == eArea; ++depth) {
    at = dynamic_cast<const SArea&>(*at).line.get();
  }
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 200);
}

TEST(Area, KeyValueForm) {
  SArea area;
  KeyValueRecorder writer;
  area.WriteKeyValue(writer);
  // The iterator arithmetic on the next line needs at least ten calls, so the test has to stop
  // here if there are fewer.
  ASSERT_GE(writer.calls.size(), 10u);
  const std::vector<std::string> head(writer.calls.begin(), writer.calls.begin() + 10);
  const std::vector<std::string> expected = {"open SArea",   "open fill",  "close fill",         "open line",
                                             "close line",   "hasFill=1",  "hasLine=1",          "appliqueMethod=0",
                                             "hasColourForLine=0", "open colourForLine"};
  EXPECT_EQ(head, expected);
  // The entries for the line's thread lie between head and tail and are skipped by searching for
  // the first applique key. The key-value form writes the applique settings even when the method
  // is 0, unlike the binary record, which leaves them out.
  const auto applique = std::find(writer.calls.begin(), writer.calls.end(), "appliqueType=QuickApplique");
  ASSERT_NE(applique, writer.calls.end());
  const std::vector<std::string> tail(applique, writer.calls.end());
  const std::vector<std::string> expectedTail = {
      "appliqueType=QuickApplique", "colourTileIndex=7", "rgbForColouredTile=8454058", "fabricRotation=0",
      "tileRenderSize_x=1000", "tileRenderSize_y=1000", "open pointData", "appliqueTilePoint=0,0;0,0;",
      "close pointData", "close SArea"};
  EXPECT_EQ(tail, expectedTail);
}

// Emboss lines are addressed as "emboss.line.point", both counted from 0, and the bare name
// "emboss" means the lines as a whole. The test changes one area step by step, so the expected
// counts depend on the order of the calls.
TEST(Area, EmbossPointGroups) {
  auto area = FilledArea();
  Private::MyObjMultiLines& emboss = *area->GetSelfEmboss();
  emboss.lines.push_back(Corners({{0, 0}, {10, 10}, {20, 0}}));
  area->SetDirty(false);

  const PointI moved{5, 5};
  area->SetPoint("emboss.1.2", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_FALSE(area->IsDirty());

  const std::vector<PointI> points = {{1, 1}, {2, 2}, {3, 3}};
  const std::vector<ECurvePointType> kinds(3, eCornerPoint);
  // Adding under the bare name appends a line, which becomes "emboss.1". The same SetPoint call
  // that had no effect above now finds its target.
  EXPECT_TRUE(area->ModifyPointGroup("emboss", points.data(), PointTypeView{nullptr, kinds.data()}, 3, eAddPointGroup));
  ASSERT_EQ(emboss.lines.size(), 2u);
  EXPECT_TRUE(area->IsDirty());
  area->SetDirty(false);
  area->SetPoint("emboss.1.2", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(emboss.lines[1].points[2], moved);
  EXPECT_TRUE(area->IsDirty());

  EXPECT_FALSE(area->ModifyPointGroup("emboss", points.data(), PointTypeView{nullptr, kinds.data()}, 3,
                                      eReplacePointGroup));
  EXPECT_TRUE(area->ModifyPointGroup("emboss", points.data(), PointTypeView{nullptr, kinds.data()}, 3, eAddPointGroup));
  EXPECT_FALSE(area->ModifyPointGroup("emboss.3", points.data(), PointTypeView{nullptr, kinds.data()}, 3,
                                      eReplacePointGroup));
  EXPECT_TRUE(area->ModifyPointGroup("emboss.2", points.data(), PointTypeView{nullptr, kinds.data()}, 2,
                                     eReplacePointGroup));

  // A full line name gives just that line, the bare name gives all three, and null also brings the
  // outline and the applique tile point. Asking for the outline must not bring emboss lines along.
  Groups one = Enumerate(*area, "emboss.1");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.begin()->first, "emboss.1");
  const Groups all = Enumerate(*area, "emboss");
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(all.count("emboss.2"), 1u);
  const Groups everything = Enumerate(*area, nullptr);
  EXPECT_EQ(everything.count("outline"), 1u);
  EXPECT_EQ(everything.count("appliqueTilePoint"), 1u);
  EXPECT_EQ(everything.count("emboss.0"), 1u);
  EXPECT_EQ(Enumerate(*area, "outline").count("emboss.0"), 0u);

  EXPECT_TRUE(area->InsertPoint("emboss.0.1", {4, 4}, CurvePointType(eCornerPoint), eInsertAsGiven));
  EXPECT_EQ(emboss.lines[0].points.size(), 4u);
  EXPECT_TRUE(area->DeletePoint("emboss.0.1"));
  EXPECT_EQ(emboss.lines[0].points.size(), 3u);
  EXPECT_FALSE(area->DeletePoint("emboss.9.1"));

  EXPECT_TRUE(area->DeletePointGroup("emboss.0"));
  ASSERT_EQ(emboss.lines.size(), 2u);
  EXPECT_EQ(emboss.lines[0].points[2], moved);
  EXPECT_FALSE(area->DeletePointGroup("emboss.5"));
  // Not an emboss line: the fill part answers (and has no such group).
  EXPECT_FALSE(area->DeletePointGroup("emboss"));
}

TEST(Area, FillPartPointsAndTilePoint) {
  auto area = FilledArea();
  area->SetDirty(false);
  const PointI p{7, 7};
  // Names that belong to the fill are passed on to the fill part, yet the area itself has to
  // become dirty, since its own stitches depend on that part.
  area->SetPoint("outline.1", &p, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(area->fill->GetShape()->outline->points[1], p);
  EXPECT_TRUE(area->IsDirty());

  area->SetDirty(false);
  const PointI tile{40, 50};
  area->SetPoint("appliqueTilePoint.0", &tile, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(area->GetAppliqueEdoData().tileBitmapPoint, tile);
  EXPECT_TRUE(area->IsDirty());

  // An area stitching only its line offers the fill's outline as a line.
  SArea lineOnly(PatternFill(), false, RunningLine(), true);
  EXPECT_EQ(Enumerate(lineOnly, "outline").at("outline"), kSquare);

  area->SetAppliqueOriginFromOutline();
  // This replaces the tile point {40, 50} set by hand above.
  EXPECT_EQ(area->GetAppliqueEdoData().tileBitmapPoint, (PointI{250, 250}));
  EXPECT_TRUE(area->InsertPoint("outline.1", {1, 1}, CurvePointType(eCornerPoint), eInsertAsGiven));
  EXPECT_EQ(area->fill->GetShape()->outline->points.size(), 5u);
}

TEST(Area, InternalThreads) {
  auto fill = PatternFill();
  fill->densityData.type = Properties::FillDensityData2::eMultiColour;
  // The count has to be taken here, because fill is null once it has been moved into the area.
  const unsigned fillThreads = fill->GetInternalThreadCount();
  ASSERT_GT(fillThreads, 0u);
  SArea area(std::move(fill), true, RunningLine(), true);
  area.hasColourForLine = true;
  area.colourForLine = NamedThread("line");
  // The area numbers the fill's threads first and puts its own line thread behind them, so the
  // line thread sits at index fillThreads. Reading and setting use the same numbering.
  EXPECT_EQ(area.GetInternalThreadCount(), fillThreads + 1);
  EXPECT_EQ(area.GetInternalThreadAt(fillThreads)->serialNumber, "line");
  area.SetDirty(false);
  EXPECT_TRUE(area.SetInternalThreadAt(fillThreads, NamedThread("new")));
  EXPECT_EQ(area.colourForLine.serialNumber, "new");
  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(area.SetInternalThreadAt(0, NamedThread("first")));
  EXPECT_EQ(area.GetInternalThreadAt(0)->serialNumber, "first");

  // Switching off the line colour removes the last index: reading it gives no value and setting it
  // returns false. Switching off the fill hides its threads too, although the part itself stays in
  // the area.
  area.hasColourForLine = false;
  EXPECT_EQ(area.GetInternalThreadCount(), fillThreads);
  EXPECT_FALSE(area.GetInternalThreadAt(fillThreads).has_value());
  EXPECT_FALSE(area.SetInternalThreadAt(fillThreads, NamedThread("x")));
  area.hasFill = false;
  EXPECT_EQ(area.GetInternalThreadCount(), 0u);
}

TEST(Area, CreateFromLineType) {
  const std::vector<PointI> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<int> kinds(4, eCornerPoint);
  SDoubleStitch twice(points.data(), PointTypeView{kinds.data(), nullptr}, 4);
  // The line keeps its type, and a new pattern fill takes the points as its outline. The fill is
  // present but switched off, because the outline lives in the fill part even for an area that
  // stitches only its line.
  const auto area = SArea::CreateFromLineType(twice, points.data(), kinds.data(), 4);
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->hasFill);
  EXPECT_TRUE(area->hasLine);
  EXPECT_FALSE(area->closeStitchingLines);
  ASSERT_NE(area->line, nullptr);
  EXPECT_EQ(area->line->ObjectName(), eDoubleStitch);
  ASSERT_NE(area->fill, nullptr);
  EXPECT_EQ(area->fill->ObjectName(), eFillStitch);
  EXPECT_EQ(area->fill->GetStartIndex(), 0);
  EXPECT_EQ(area->fill->GetEndIndex(), 0);

  SRunningStitch running(points.data(), PointTypeView{kinds.data(), nullptr}, 4);
  const auto converted = running.ConvertObject(eArea, 0);
  ASSERT_NE(converted, nullptr);
  const auto& fromRunning = dynamic_cast<SArea&>(*converted);
  // Converting through the running stitch sets the end index to 3, the last of the four points,
  // whereas the direct call above leaves both indexes at 0.
  EXPECT_EQ(fromRunning.fill->GetEndIndex(), 3);
  EXPECT_EQ(fromRunning.line->ObjectName(), eRunningStitch);
}

TEST(Area, GetFillPoints) {
  const std::vector<PointI> open = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // All points are curve points, so a point that the call turns into a corner shows up.
  const std::vector<ECurvePointType> kinds = {eCurvePoint, eCurvePoint, eCurvePoint, eCurvePoint};
  SArea area(std::make_unique<SFillStitch>(open.data(), PointTypeView{nullptr, kinds.data()}, 4), true, nullptr,
             false);
  std::unique_ptr<PointI[]> points;
  std::unique_ptr<ECurvePointType[]> outKinds;
  int count = 0;
  // Index -1 means the outline, and 0 and up mean the holes. With both flags set, four points
  // become five by repeating the first one, and the two ends become corners; with both off, the
  // points and kinds come back as they are.
  ASSERT_TRUE(area.GetFillPoints(-1, points, outKinds, count, true, true));
  ASSERT_EQ(count, 5);
  EXPECT_EQ(points[4], points[0]);
  EXPECT_EQ(outKinds[0], eCornerPoint);
  EXPECT_EQ(outKinds[4], eCornerPoint);
  EXPECT_EQ(outKinds[2], eCurvePoint);
  ASSERT_TRUE(area.GetFillPoints(-1, points, outKinds, count, false, false));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(outKinds[0], eCurvePoint);

  // The hole already ends on its first point, so closing adds nothing and the count stays 4. With
  // one hole, index 1 is past the end, and -2 is no valid index either; both return false.
  area.fill->GetShape()->AddHole(Corners({{10, 10}, {20, 10}, {20, 20}, {10, 10}}));
  ASSERT_TRUE(area.GetFillPoints(0, points, outKinds, count, true, true));
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(area.GetFillPoints(1, points, outKinds, count, true, true));
  EXPECT_FALSE(area.GetFillPoints(-2, points, outKinds, count, true, true));

  SArea noFill;
  EXPECT_FALSE(noFill.GetFillPoints(-1, points, outKinds, count, true, true));
  EXPECT_EQ(noFill.GetFirstPoint(nullptr), nullptr);
  EXPECT_EQ(noFill.GetFillShapeData(), nullptr);
  EXPECT_FALSE(noFill.CanAddHoles());
  EXPECT_TRUE(area.CanAddHoles());
}

TEST(Area, StartAndEndIndex) {
  auto area = FilledArea();
  area->SetDirty(false);
  area->SetStartIndex(2);
  EXPECT_EQ(area->fill->GetStartIndex(), 2);
  EXPECT_TRUE(area->IsDirty());
  // The outline has indexes 0 to 3. An index outside it is ignored and the old value 0 remains,
  // where the next call with 3 is accepted.
  area->SetEndIndex(9);
  EXPECT_EQ(area->fill->GetEndIndex(), 0);
  area->SetEndIndex(3);
  EXPECT_EQ(area->fill->GetEndIndex(), 3);
  std::string name;
  ASSERT_NE(area->GetFirstPoint(&name), nullptr);
  EXPECT_EQ(name, "outline.2");
  EXPECT_EQ(*area->GetLastPoint(nullptr), kSquare[3]);
}

TEST(Area, CopyPropertiesCloneAndConversions) {
  auto source = FilledArea();
  source->appliqueMethod = SArea::PreCutPiece;
  source->appliquePieceMargin = 4;
  source->hasColourForLine = true;
  source->SetAplqFabricRotation(12);
  source->GetAppliqueEdoData().tileBitmapPoint = {9, 9};
  source->GetSelfEmboss()->lines.push_back(Corners({{1, 1}, {2, 2}}));

  auto target = std::make_unique<SArea>(PatternFill(), true, RunningLine(), true);
  target->SetDirty(false);
  // Copying properties takes over the settings of the area and of both parts, but not the tile
  // point, which is a position and stays at {0, 0}. Clone, further down, does carry it over.
  target->CopyProperties(source.get());
  EXPECT_EQ(target->appliqueMethod, SArea::PreCutPiece);
  EXPECT_EQ(target->appliquePieceMargin, 4);
  EXPECT_EQ(target->GetAplqFabricRotation(), 12);
  EXPECT_EQ(target->GetAppliqueEdoData().tileBitmapPoint, (PointI{0, 0}));
  EXPECT_EQ(dynamic_cast<SFillStitch&>(*target->fill).angle, 30);
  EXPECT_EQ(dynamic_cast<SRunningStitch&>(*target->line).stitchLength, 33u);
  EXPECT_TRUE(target->IsDirty());

  const auto clone = source->Clone();
  EXPECT_EQ(RecordOf(*clone), RecordOf(*source));
  EXPECT_EQ(dynamic_cast<SArea&>(*clone).GetAppliqueEdoData().tileBitmapPoint, (PointI{9, 9}));

  // An area doesn't turn into a plain fill; only its inner part can change type.
  // ConvertInternalFillPart accepts fill types and refuses a line type such as eRunningStitch.
  EXPECT_EQ(source->ConvertObject(eFillStitch, 0), nullptr);
  EXPECT_NE(dynamic_cast<SArea*>(Factory::FactorySingleton::Create(eArea).get()), nullptr);

  EXPECT_TRUE(target->ConvertInternalFillPart(eCrosshatchFill, 0));
  EXPECT_EQ(target->fill->ObjectName(), eCrosshatchFill);
  EXPECT_FALSE(target->ConvertInternalFillPart(eRunningStitch, 0));
  EXPECT_TRUE(target->ConvertInternalLinePart(eSatinLine, 0));
  EXPECT_EQ(target->line->ObjectName(), eSatinLine);

  // The target's parts were just changed to crosshatch and satin, so there is something to bring
  // back to the source's types. The result is false when the area is compared with itself or with
  // one that has no parts.
  EXPECT_TRUE(target->MakeSameCompositeTypes(*source, true, true));
  EXPECT_EQ(target->fill->ObjectName(), eFillStitch);
  EXPECT_EQ(target->line->ObjectName(), eRunningStitch);
  EXPECT_FALSE(target->MakeSameCompositeTypes(*target, true, true));
  SArea bare;
  EXPECT_FALSE(target->MakeSameCompositeTypes(bare, true, true));
}

TEST(Area, Apply) {
  auto area = FilledArea();
  auto crosshatch = std::make_unique<SCrosshatchFill>();
  crosshatch->gap = 77;
  int calls = 0;
  area->SetDirty(false);
  // The templates supply type and settings, while the outline comes from the fill part being
  // replaced: gap 77 arrives together with the old square. The fill part is exchanged even though
  // the new flag switches it off, and the callback runs once.
  area->Apply(std::move(crosshatch), false, std::make_unique<STripleStitch>(), true,
              [&calls](MyObject*) { ++calls; });
  EXPECT_EQ(area->fill->ObjectName(), eCrosshatchFill);
  EXPECT_EQ(dynamic_cast<SCrosshatchFill&>(*area->fill).gap, 77u);
  EXPECT_EQ(area->fill->GetShape()->outline->points, kSquare);
  EXPECT_EQ(area->line->ObjectName(), eTripleStitch);
  EXPECT_FALSE(area->hasFill);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(area->IsDirty());

  // Without a fill part, or without a template, nothing changes.
  SArea empty;
  empty.SetDirty(false);
  empty.Apply(std::make_unique<SCrosshatchFill>(), false, RunningLine(), false, [&calls](MyObject*) { ++calls; });
  EXPECT_EQ(empty.line, nullptr);
  EXPECT_TRUE(empty.hasFill);
  EXPECT_EQ(calls, 1);
  area->Apply(nullptr, true, RunningLine(), false, {});
  EXPECT_EQ(area->line->ObjectName(), eTripleStitch);
}

TEST(Area, ConvertToCompositeTypeCarriesEmbossLines) {
  Private::MyObjMultiLines emboss;
  emboss.lines.push_back(Corners({{1, 1}, {50, 50}}));
  auto running = RunningLine();
  const auto area = ConvertToCompositeType(running.get(), &emboss);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->ObjectName(), eArea);
  ASSERT_EQ(area->GetSelfEmboss()->lines.size(), 1u);
  EXPECT_EQ(area->GetSelfEmboss()->lines[0].points, emboss.lines[0].points);

  auto fill = PatternFill();
  // Wrapping a fill also creates a running-stitch line part, but leaves it switched off. Without
  // emboss lines to pass on, the new area's list is empty.
  const auto wrapped = ConvertToCompositeType(fill.get(), nullptr);
  ASSERT_NE(wrapped, nullptr);
  const auto& typed = dynamic_cast<SArea&>(*wrapped);
  EXPECT_TRUE(typed.hasFill);
  EXPECT_FALSE(typed.hasLine);
  EXPECT_EQ(typed.fill->ObjectName(), eFillStitch);
  EXPECT_EQ(typed.line->ObjectName(), eRunningStitch);
  EXPECT_TRUE(typed.GetSelfEmboss()->lines.empty());

  // Legacy columns and stops have no composite form, so the result is null even when emboss lines
  // are given.
  TestObject legacy(eLegacyColumnStitch);
  EXPECT_EQ(ConvertToCompositeType(&legacy, &emboss), nullptr);
  TestObject stop(eStopStitch);
  EXPECT_EQ(ConvertToCompositeType(&stop, &emboss), nullptr);
}

TEST(Area, CreateStitchesCollectsThePiecesAndRestoresTheConnection) {
  // Two open line pieces: the outline and the hole.
  auto fill = PatternFill();
  const std::vector<PointI> hole = {{100, 100}, {200, 100}, {200, 200}};
  const std::vector<int> holeKinds(3, eCornerPoint);
  fill->AddHole(hole.data(), PointTypeView{holeKinds.data(), nullptr}, 3, MyObjectWithHoles::eNoCheck);
  SArea area(std::move(fill), false, RunningLine(), true);
  area.closeStitchingLines = false;
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  // The connection is set to a known value beforehand because stitching may change it on the
  // shared context; it has to be back to this value afterwards, or later objects would be
  // connected differently.
  context->SetAreaConnection(eConnectionNone);
  area.CreateStitches(*context);
  EXPECT_EQ(context->GetAreaConnection(), eConnectionNone);
  const auto stitches = CachedStitches(area);
  const auto& infos = area.GetSubObjectStitchInfos();
  ASSERT_EQ(infos.size(), 2u);
  // Each entry covers the stitches from firstStitch up to but not including endStitch. The pieces
  // follow each other without a gap, and the last end equals the total number of stitches.
  EXPECT_EQ(infos[0].firstStitch, 0);
  EXPECT_EQ(infos[1].firstStitch, infos[0].endStitch);
  EXPECT_EQ(static_cast<std::size_t>(infos[1].endStitch), stitches.size());
  EXPECT_GT(infos[0].endStitch, 3);
  EXPECT_EQ(*infos[1].firstPoint, (PointI{100, 100}));
  EXPECT_EQ(area.GetPieces().objs.size(), 2u);
  EXPECT_EQ(stitches.back().position, (PointI{200, 200}));  // open: the hole line is not closed
  EXPECT_FALSE(area.IsDirty());
  // Both lists describe the stitches of the last run, so making the area dirty has to empty them
  // along with it.
  area.SetDirty(true);
  EXPECT_TRUE(area.GetSubObjectStitchInfos().empty());
  EXPECT_TRUE(area.GetPieces().objs.empty());

  // With a thread before it and a thread of its own the line changes thread and back.
  area.hasColourForLine = true;
  CEmbThread before;
  before.colours[0].colour = 0x123456;
  TestObject colourObject;
  // Stitches and threads added to a context go to its current object. The holder takes this thread
  // so that it comes before the area without becoming part of it, and it must be popped before the
  // area is stitched.
  context->PushCurrentObject(&colourObject);
  context->Add(before);
  context->PopCurrentObject();
  area.CreateStitches(*context);
  // The two lines are now framed by a thread change before and one after, which gives 1 + 2 + 1 =
  // 4 pieces, with the change in first place.
  EXPECT_EQ(area.GetSubObjectStitchInfos().size(), 4u);
  ASSERT_EQ(area.GetPieces().objs.size(), 4u);
  EXPECT_EQ(area.GetPieces().objs[0].obj->ObjectName(), eColourStitch);

  SArea plain;
  plain.CreateStitches(*context);
  EXPECT_TRUE(CachedStitches(plain).empty());
}

TEST(Area, ConvertsToItsFabricPiece) {
  auto area = FilledArea();
  const auto piece = area->ConvertObject(eAppliqueDrawing, 0);
  ASSERT_NE(piece, nullptr);
  ASSERT_EQ(piece->ObjectName(), eAppliqueDrawing);
  const auto& outline = *dynamic_cast<const MyObjectWithHoles&>(*piece).GetShape()->outline;
  // The start values lie outside the expected range, so the first point replaces both. A margin of
  // 10 around the span 0 to 300 should give about -10 to 310, with two units allowed for rounding
  // of the offset line.
  int minX = 1000, maxX = -1000;
  for (const PointI& p : outline.points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, -10, 2);  // a standard applique with the default margin
  EXPECT_NEAR(maxX, 310, 2);
  // The method used for the piece is only a stand-by: the area itself still has none after the
  // conversion.
  EXPECT_EQ(area->appliqueMethod, SArea::NoApplique);
  EXPECT_EQ(area->ConvertObject(eFillStitch, 0), nullptr);

  // With its own method and margin the area keeps them.
  area->appliqueMethod = SArea::CutOut;
  area->appliquePieceMargin = 0;
  const auto own = area->ConvertObject(eAppliqueDrawing, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(dynamic_cast<const MyObjectWithHoles&>(*own).GetShape()->outline->points.front(), (PointI{0, 0}));
}

TEST(Area, ExposesItsAppliqueSettingsOnADrawing) {
  auto area = FilledArea();
  std::vector<std::shared_ptr<const MyObject>> keeper;
  std::vector<ObjectTypes> offered;
  const auto record = [&offered](MyObject& object, const ObjectTypes& type) {
    offered.push_back(type);
    EXPECT_EQ(object.ObjectName(), type);
    return eExposeUnchanged;
  };
  // Without a method the callback sees the fill part, the line part and then the area itself, and
  // nothing is put into keeper.
  EXPECT_EQ(area->ExposeProperties(record, keeper), eExposeUnchanged);
  EXPECT_EQ(offered, (std::vector<ObjectTypes>{eFillStitch, eRunningStitch, eArea}));
  EXPECT_TRUE(keeper.empty());

  area->appliqueMethod = SArea::StandardApplique;
  area->appliquePieceMargin = 12;
  area->SetDirty(false);
  offered.clear();
  // With a method, a drawing filled from the area's settings is offered last. It is a temporary
  // object whose ownership goes to keeper, and since the callback reports no change, the area must
  // stay clean.
  EXPECT_EQ(area->ExposeProperties(record, keeper), eExposeUnchanged);
  EXPECT_EQ(offered.back(), eAppliqueDrawing);
  ASSERT_EQ(keeper.size(), 1u);
  EXPECT_EQ(*dynamic_cast<const SAppliqueDrawing&>(*keeper[0]).appliquePieceMargin, 12);
  EXPECT_FALSE(area->IsDirty());

  // A change on the drawing comes back to the area.
  const auto change = [](MyObject& object, const ObjectTypes& type) {
    if (type != eAppliqueDrawing) return eExposeUnchanged;
    auto& drawing = dynamic_cast<SAppliqueDrawing&>(object);
    drawing.appliquePieceMargin = 25;
    drawing.appliqueMatchPlacementLine = true;
    drawing.SetAplqType(CutOutApplique);
    return eExposeChanged;
  };
  // Margin, matching flag and applique type are copied back from the drawing once the callback
  // reports a change. The method isn't among them and stays StandardApplique.
  EXPECT_EQ(area->ExposeProperties(change, keeper), eExposeChanged);
  EXPECT_EQ(area->appliquePieceMargin, 25);
  EXPECT_TRUE(area->appliqueMatchPlacementLine);
  EXPECT_EQ(area->GetAplqType(), CutOutApplique);
  EXPECT_EQ(area->appliqueMethod, SArea::StandardApplique);
  EXPECT_TRUE(area->IsDirty());

  // A drawing without a margin leaves the area's.
  SAppliqueDrawing bare;
  // The margin of a drawing is optional. An empty one leaves the 25 alone, but the applique type
  // is still copied and goes from CutOutApplique back to QuickApplique.
  area->CopyProperties(&bare);
  EXPECT_EQ(area->appliquePieceMargin, 25);
  EXPECT_EQ(area->GetAplqType(), QuickApplique);
}

}  // namespace area_test
