/*
 * Exercises a satin area through its public members and its stored bytes: defaults, direction
 * lines, outline edits, access by name, records, copies and conversions. The fixtures derive from
 * an eight-point rectangle, and a line end is given as one number, span plus fraction, so 2.25 is
 * a quarter of the way along the span from point 2 to point 3. Tests that watch the dirty flag
 * clear it after their setup, because adding a line sets it. The record tests write an object,
 * alter copies of its body and wrap them in headers of a chosen schema, so one body shows how each
 * schema reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/satinarea/SatinAreaImpl.h"
#include "fundamentals/BaseArchiver.h"

namespace satin_area_object_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

// 600 x 60 with points every 200 along the long sides.
const std::vector<PointI> kRectangle{{0, 0},   {200, 0},  {400, 0},  {600, 0},
                                     {600, 60}, {400, 60}, {200, 60}, {0, 60}};

// Gives each point the corner kind, so spans are straight and positions can be worked out by hand:
// 1.5 is midway between (200, 0) and (400, 0), which is (300, 0).
std::unique_ptr<SSatinArea> Area(const std::vector<PointI>& points = kRectangle) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return std::make_unique<SSatinArea>(points.data(), PointTypeView{nullptr, kinds.data()},
                                      static_cast<int>(points.size()));
}

struct Position {
  double first;
  double second;
};

// Reads lines by rising index until GetDirectionLine returns an empty optional, so it relies on
// the indices having no gaps. Span and fraction are summed: span 6 with fraction 0.75 gives 6.75.
// The sum can't tell fraction 1.0 on span 1 from 0.0 on span 2, so tests that care about the split
// read the line itself.
std::vector<Position> Positions(const SSatinArea& area) {
  std::vector<Position> positions;
  for (std::size_t i = 0;; ++i) {
    const auto line = area.GetDirectionLine(i);
    if (!line.has_value()) break;
    positions.push_back({line->segment1 + line->fraction1, line->segment2 + line->fraction2});
  }
  return positions;
}

// Serializes the members alone, without the record header, so the result can be compared with the
// body cut out of a full record.
Bytes Body(SSatinArea& area, unsigned schema) {
  MemoryWriteArchiverT<> archiver;
  area.Serialize(archiver, SerializationTuple(0, schema, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Offset of the pattern number in every schema's body.
constexpr std::size_t kPatternOffset = 8;

// Stores the value low byte first, whatever the byte order of the host: 0x40000000 becomes 0, 0,
// 0, 0x40. An offset past the end throws from at() rather than writing outside the vector.
void SetU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

TEST(SatinAreaObject, DefaultsFromPoints) {
  const auto area = Area();
  EXPECT_EQ(area->ObjectName(), eSatinArea);
  EXPECT_EQ(area->ObjectSchema(), 3u);
  EXPECT_EQ(area->stitchLength, 20);
  EXPECT_EQ(area->density, 4);
  EXPECT_EQ(area->compensation, 0);
  EXPECT_EQ(area->patternNumber, 0);
  EXPECT_TRUE(area->centreLineTravel);
  EXPECT_TRUE(area->zigZagUnderlay);
  EXPECT_FALSE(area->edgeWalkUnderlay);
  EXPECT_FALSE(area->GetDirectionLine(0).has_value());
  EXPECT_EQ(area->GetOutline()->points, kRectangle);

  // The trailing arguments are density, pattern number and compensation, in that order; the three
  // distinct values would expose a swap. Stitch length isn't among them and keeps its default of
  // 20.
  const SSatinArea given(kRectangle.data(), {}, 8, 7, 3, 11);
  EXPECT_EQ(given.density, 7);
  EXPECT_EQ(given.patternNumber, 3);
  EXPECT_EQ(given.compensation, 11);
  EXPECT_EQ(given.stitchLength, 20);
  EXPECT_NE(dynamic_cast<SSatinArea*>(Factory::FactorySingleton::Create(eSatinArea).get()), nullptr);
}

TEST(SatinAreaObject, DirectionLineAtPositionsAndItsKeyValue) {
  const auto area = Area();
  // The flag is cleared first, so that finding it set afterwards can only come from
  // AddDirectionLine.
  area->SetDirty(false);
  EXPECT_TRUE(area->AddDirectionLine(2.25, 7.5));
  EXPECT_TRUE(area->IsDirty());
  const auto line = area->GetDirectionLine(0);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->segment1, 2);
  EXPECT_EQ(line->segment2, 7);
  EXPECT_DOUBLE_EQ(line->fraction1, 0.25);
  EXPECT_DOUBLE_EQ(line->fraction2, 0.5);
  EXPECT_FALSE(area->GetDirectionLine(1).has_value());

  const std::string text = KeyValueText(*area);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The text after "outline: " is left open, while the order and spelling of the keys before
  // it are fixed.
  EXPECT_EQ(text.rfind("SSatinArea: \n  directionLines: \n    count: 1\n    0: 2.25,7.5\n"
                       "  density: 4\n  patternNumber: 0\n  compensation: 0\n  centreLineTravel: 1\n"
                       "  edgeWalkUnderlay: 0\n  stitchLength: 20\n  zigZagUnderlay: 1\n"
                       "  startIndex: 0\n  endIndex: 0\n  pointData: \n    outline: ",
                       0),
            0u)
      << text;
  // Direction lines are not point data.
  EXPECT_EQ(text.find("directionLine."), std::string::npos);
}

// Point i is joined to point n - 1 - i. With eight points the pairs are 0-7, 1-6, 2-5 and 3-4, and
// the first and last are moved 0.001 inwards, giving 0.001 to 6.999 and 2.999 to 4.001. With two
// or three points the single line stays exactly on its points; in the case of three, point 1 has
// no partner. One point yields no line, yet the call still succeeds.
TEST(SatinAreaObject, LinesOnControlPairs) {
  struct Case {
    std::size_t points;
    std::vector<Position> lines;
  };
  const std::vector<Case> cases{
      {8, {{0.001, 6.999}, {1, 6}, {2, 5}, {2.999, 4.001}}},
      {2, {{0, 1}}},
      {3, {{0, 2}}},
      {1, {}},
  };
  for (const Case& c : cases) {
    const auto area = Area(std::vector<PointI>(kRectangle.begin(), kRectangle.begin() + static_cast<long>(c.points)));
    // This line has to vanish: the counts checked below hold only if generating replaces the
    // existing lines instead of adding to them.
    area->AddDirectionLine(1.5, 5.5);
    area->SetDirty(false);
    EXPECT_TRUE(area->GenerateDirectionLinesOnControlPairs());
    // Unlike AddDirectionLine, generating lines leaves the dirty flag alone, so a caller that
    // needs the change noted must set it.
    EXPECT_FALSE(area->IsDirty());
    const std::vector<Position> lines = Positions(*area);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].first, c.lines[i].first, 1e-9) << c.points << " line " << i;
      EXPECT_NEAR(lines[i].second, c.lines[i].second, 1e-9) << c.points << " line " << i;
    }
  }
  SSatinArea empty;
  EXPECT_TRUE(empty.GenerateDirectionLinesOnControlPairs());
  EXPECT_FALSE(empty.GetDirectionLine(0).has_value());
}

// Line ends are stored by span number, so an outline edit has to renumber them or they would slide
// to other spans. The two lines cover both cases: ends before the edited point, which keep their
// numbers, and ends after it, which shift by one.
TEST(SatinAreaObject, OutlineEditsMoveTheLineSpans) {
  const auto area = Area();
  area->AddDirectionLine(0.5, 6.5);
  area->AddDirectionLine(2.5, 4.5);
  area->SetDirty(false);

  // A line ends on span 0: its first point stays.
  EXPECT_FALSE(area->DeletePoint("outline.0"));
  EXPECT_EQ(area->GetOutline()->points.size(), 8u);
  EXPECT_FALSE(area->IsDirty());

  // Spans 2 and 3 merge into span 2 and later spans drop by one, so 6.5 becomes 5.5 and 4.5
  // becomes 3.5. The ends at 0.5 and 2.5 keep their numbers, though span 2 now runs on to (600,
  // 60).
  EXPECT_TRUE(area->DeletePoint("outline.3"));
  EXPECT_TRUE(area->IsDirty());
  EXPECT_EQ(area->GetOutline()->points.size(), 7u);
  std::vector<Position> lines = Positions(*area);
  EXPECT_DOUBLE_EQ(lines[0].first, 0.5);
  EXPECT_DOUBLE_EQ(lines[0].second, 5.5);
  EXPECT_DOUBLE_EQ(lines[1].first, 2.5);
  EXPECT_DOUBLE_EQ(lines[1].second, 3.5);

  // The new point takes index 3 and later points move up, which undoes the deletion: 5.5 returns
  // to 6.5 and 3.5 to 4.5.
  EXPECT_TRUE(area->InsertPoint("outline.3", PointI{600, 0}, CurvePointType(eCornerPoint), eInsertAsGiven));
  EXPECT_EQ(area->GetOutline()->points.size(), 8u);
  lines = Positions(*area);
  EXPECT_DOUBLE_EQ(lines[0].second, 6.5);
  EXPECT_DOUBLE_EQ(lines[1].first, 2.5);
  EXPECT_DOUBLE_EQ(lines[1].second, 4.5);
  // The end points follow the outline: span 4 now starts at (600, 60).
  EXPECT_EQ(area->GetDirectionLine(1)->edgePoint2, (PointI{500, 60}));

  // After the first deletion the other line moves to index 0, so the second call does name an
  // existing line. It is refused because that line is the last one left; index 7 fails because it
  // is beyond the list.
  EXPECT_TRUE(area->DeletePoint("directionLine.0"));
  EXPECT_FALSE(area->DeletePoint("directionLine.0"));
  EXPECT_FALSE(area->DeletePoint("directionLine.7"));
  ASSERT_EQ(Positions(*area).size(), 1u);
  EXPECT_DOUBLE_EQ(Positions(*area)[0].first, 2.5);
  EXPECT_FALSE(area->DeletePoint("somethingElse.1"));
  EXPECT_FALSE(area->DeletePointGroup("outline"));
  EXPECT_FALSE(area->DeletePointGroup("directionLine"));
}

TEST(SatinAreaObject, DirectionLineEndsByName) {
  const auto area = Area();
  area->AddDirectionLine(1.5, 5.5);
  area->AddDirectionLine(2.5, 4.5);
  area->SetDirty(false);
  const PointI p{300, 0};
  // In turn: an end other than 0 or 1, no end given, an index that is not a number, and an index
  // beyond the list. The clean flag shows that each name is ignored without a change.
  for (const char* name : {"directionLine.1.2", "directionLine.1", "directionLine.x.0", "directionLine.9.0"}) {
    area->SetPoint(name, &p, CurvePointType(), EnumPointParameters());
    EXPECT_FALSE(area->IsDirty()) << name;
  }
  EXPECT_DOUBLE_EQ(Positions(*area)[1].first, 2.5);

  std::vector<std::string> names;
  std::vector<std::vector<PointI>> points;
  // Copies names and points out, so they can be checked after the enumeration is over. Returning
  // false lets the enumeration go on to the next item.
  auto collect = [&](const char* group) {
    names.clear();
    points.clear();
    area->EnumPointData(
        [&](const char* name, const EnumData& data, MyObject* owner) {
          EXPECT_EQ(owner, area.get());
          names.emplace_back(name);
          points.emplace_back(data.points, data.points + data.count);
          // The 14 characters include the dot, so only names of single lines, such as
          // "directionLine.0", get the checks for type, flags and corner kinds.
          if (std::strncmp(name, "directionLine.", 14) == 0) {
            EXPECT_EQ(data.type, EnumData::eOpenLine);
            EXPECT_EQ(data.flags, EnumData::kDirectionLines);
            EXPECT_EQ(data.intKinds[0], eCornerPoint);
            EXPECT_EQ(data.intKinds[1], eCornerPoint);
          }
          return false;
        },
        group, EnumPointParameters());
  };
  // The name filter has three forms: a name with an index gives that line, a bare group name gives
  // the whole group in list order, and null gives everything, outline first and direction lines
  // last.
  collect("directionLine.1");
  EXPECT_EQ(names, (std::vector<std::string>{"directionLine.1"}));
  EXPECT_EQ(points[0], (std::vector<PointI>{{500, 0}, {500, 60}}));
  collect("directionLine");
  EXPECT_EQ(names, (std::vector<std::string>{"directionLine.0", "directionLine.1"}));
  collect("outline");
  EXPECT_EQ(names, (std::vector<std::string>{"outline"}));
  collect(nullptr);
  // The size check must stop the test on failure, since names.size() - 2 below would wrap around
  // on a shorter list.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "outline");
  EXPECT_EQ(names[names.size() - 2], "directionLine.0");
  EXPECT_EQ(names.back(), "directionLine.1");

  // Ends pushed apart along the line by the first length.
  area->EnumPointData(
      [&](const char* name, const EnumData& data, MyObject*) {
        // A length of 1.0 moves each end 12 units outwards along the line: (300, 0) goes to y =
        // -12 and (300, 60) to y = 72. Only the reported points move; the stored line does not.
        if (std::strcmp(name, "directionLine.0") == 0) {
          EXPECT_EQ(data.points[0], (PointI{300, -12}));
          EXPECT_EQ(data.points[1], (PointI{300, 72}));
        }
        return false;
      },
      "directionLine.0", EnumPointParameters(1.0f));
  EXPECT_FALSE(area->IsDirty());
  // The list names the kinds of points an area can have, not those present: "hole" appears
  // although this area has none.
  EXPECT_EQ(area->ExposedPoints(),
            (std::vector<std::pair<int, std::string>>{{7, "outline"}, {8, "hole"}, {6, "directionLine"}}));
}

// Ends at the same place give no direction to push them along, and dividing by the zero length
// would yield no usable point. Both must be reported unmoved, even with a length of 1.0.
TEST(SatinAreaObject, LineWithCoincidingEndsEnumeratesWhereItIs) {
  const auto area = Area();
  area->AddDirectionLine(1.5, 1.5);
  // The checks sit inside the callback, so without this flag the test would also pass if the line
  // were not enumerated at all.
  bool seen = false;
  area->EnumPointData(
      [&](const char*, const EnumData& data, MyObject*) {
        seen = true;
        EXPECT_EQ(data.points[0], (PointI{300, 0}));
        EXPECT_EQ(data.points[1], (PointI{300, 0}));
        return false;
      },
      "directionLine.0", EnumPointParameters(1.0f));
  EXPECT_TRUE(seen);
}

// The members are set away from their defaults, so one that was not stored would come back with
// its default and be noticed.
TEST(SatinAreaObject, RecordRoundTripAndOldSchemas) {
  auto area = Area();
  area->AddDirectionLine(0.25, 6.75);
  area->AddDirectionLine(2.5, 4.5);
  area->density = 6;
  area->compensation = 12;
  area->patternNumber = 10;
  area->centreLineTravel = false;
  area->stitchLength = 33;
  area->edgeWalkUnderlay = true;
  area->zigZagUnderlay = false;
  area->SetEndIndex(4, eAcceptAnyKind);

  const Bytes record = RecordOf(*area);
  EXPECT_EQ(SchemaOf(record), 3u);
  const auto back = ReadAs<SSatinArea>(record);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->density, 6);
  EXPECT_EQ(back->compensation, 12);
  EXPECT_EQ(back->patternNumber, 10);
  EXPECT_FALSE(back->centreLineTravel);
  EXPECT_EQ(back->stitchLength, 33);
  EXPECT_TRUE(back->edgeWalkUnderlay);
  EXPECT_FALSE(back->zigZagUnderlay);
  EXPECT_EQ(back->GetEndIndex(), 4);
  EXPECT_EQ(back->GetOutline()->points, kRectangle);
  ASSERT_EQ(Positions(*back).size(), 2u);
  // Compares the raw bytes of the line, which is stricter than comparing positions: end points and
  // the split into span and fraction must match too.
  EXPECT_EQ(std::memcmp(&*back->GetDirectionLine(1), &*area->GetDirectionLine(1), sizeof(SatinAreaDirectionLine)), 0);
  EXPECT_EQ(RecordOf(*back), record);

  const Bytes body = BodyOf(record);
  EXPECT_EQ(body, Body(*area, 3));
  // The same body is read under different schemas. Schema 1 passes the pattern number through the
  // old table, where 10 maps to 13; schema 2 takes the 10 as it stands.
  EXPECT_EQ(ReadAs<SSatinArea>(MakeRecord(eSatinArea, 1, body))->patternNumber, 13);
  EXPECT_EQ(ReadAs<SSatinArea>(MakeRecord(eSatinArea, 2, body))->patternNumber, 10);
  Bytes unknownPattern = body;
  SetU32(unknownPattern, kPatternOffset, 20);
  // 20 is outside the old table of 0 to 12, so schema 1 falls back to 0, whereas schema 3 keeps
  // it.
  EXPECT_EQ(ReadAs<SSatinArea>(MakeRecord(eSatinArea, 1, unknownPattern))->patternNumber, 0);
  EXPECT_EQ(ReadAs<SSatinArea>(MakeRecord(eSatinArea, 3, unknownPattern))->patternNumber, 20);

  std::uint32_t state = 0;
  // Schemas 0 and 4 lie just outside the accepted range of 1 to 3 and yield no object.
  EXPECT_EQ(ReadRecord(MakeRecord(eSatinArea, 0, body), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
  EXPECT_EQ(ReadRecord(MakeRecord(eSatinArea, 4, body)), nullptr);

  // 40 has no place in the old numbering, so version 1 writes 12, the highest old number, and the
  // original value is lost. Version 2 still writes 40.
  area->patternNumber = 40;
  const Bytes old = RecordOf(*area, eWriteVersion1);
  EXPECT_EQ(SchemaOf(old), 1u);
  const Bytes oldBody = BodyOf(old);
  EXPECT_EQ(oldBody.at(kPatternOffset), 12u);
  EXPECT_EQ(SchemaOf(RecordOf(*area, eWriteVersion2)), 2u);
  EXPECT_EQ(BodyOf(RecordOf(*area, eWriteVersion2)).at(kPatternOffset), 40u);
}

TEST(SatinAreaObject, StoredLineCountIsCheckedAgainstTheBytes) {
  auto area = Area();
  area->AddDirectionLine(0.25, 6.75);
  Bytes body = BodyOf(RecordOf(*area));
  // The lines come last in the body: a four-byte count, then the line records. With one line,
  // stepping back one record and four bytes lands on the count; the assertion after it confirms
  // the offset.
  const std::size_t countAt = body.size() - SatinAreaDirectionLine::kRecordSize - 4;
  ASSERT_EQ(body.at(countAt), 1u);

  Bytes tooMany = body;
  // The count claims 1,073,741,824 lines where bytes for one follow. It has to be held against the
  // remaining bytes without 32-bit multiplication, in which this count times any multiple of four
  // wraps to 0.
  SetU32(tooMany, countAt, 0x40000000u);
  EXPECT_THROW(ReadRecord(MakeRecord(eSatinArea, 3, tooMany)), KyvSoftware::Archivers::ReadRanOutOfBytes);
  // Here the count is right, but the last line record is one byte short.
  Bytes cut(body.begin(), body.end() - 1);
  EXPECT_THROW(ReadRecord(MakeRecord(eSatinArea, 3, cut)), KyvSoftware::Archivers::ReadRanOutOfBytes);
  // Followed by another record, the cut one is skipped and the next one read.
  Bytes two = MakeRecord(eSatinArea, 3, tooMany);
  const Bytes next = RecordOf(*area);
  two.insert(two.end(), next.begin(), next.end());
  KyvSoftware::MemoryReadArchiverT<> archiver(two);
  // ReadObject turns the failure into a null result, where ReadRecord above lets the exception
  // through, and leaves the archiver at the start of the next record.
  EXPECT_EQ(ReadObject(archiver), nullptr);
  EXPECT_NE(ReadObject(archiver), nullptr);

  // A fraction that is no number reads as the start of its span.
  Bytes notANumber = body;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Skips the four-byte count and the first eight bytes of the line record to reach the first
  // fraction. The second fraction is untouched and must still read as 0.75.
  std::memcpy(&notANumber.at(countAt + 4 + 8), &nan, sizeof nan);
  const auto read = ReadAs<SSatinArea>(MakeRecord(eSatinArea, 3, notANumber));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetDirectionLine(0)->fraction1, 0.0);
  EXPECT_DOUBLE_EQ(read->GetDirectionLine(0)->fraction2, 0.75);
}

TEST(SatinAreaObject, CloneCopyPropertiesAndConversions) {
  auto area = Area();
  area->AddDirectionLine(0.5, 6.5);
  area->stitchLength = 30;
  area->density = 9;
  area->patternNumber = 5;
  area->edgeWalkUnderlay = true;
  const std::vector<PointI> hole{{250, 20}, {350, 20}, {300, 40}};
  ASSERT_TRUE(area->AddHole(hole.data(), {}, 3, MyObjectWithHoles::eNoCheck));

  const auto clone = area->Clone();
  auto* copy = dynamic_cast<SSatinArea*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->stitchLength, 30);
  // Equal records cover all that is serialized, including the hole and the direction line, without
  // comparing members one by one.
  EXPECT_EQ(RecordOf(*copy), RecordOf(*area));

  auto receiver = Area();
  receiver->SetDirty(false);
  // Copies density, pattern number and underlay, but neither stitch length, which stays 20 instead
  // of 30, nor direction lines. The receiver isn't marked dirty.
  receiver->CopyProperties(area.get());
  EXPECT_EQ(receiver->stitchLength, 20);
  EXPECT_EQ(receiver->density, 9);
  EXPECT_EQ(receiver->patternNumber, 5);
  EXPECT_TRUE(receiver->edgeWalkUnderlay);
  EXPECT_FALSE(receiver->GetDirectionLine(0).has_value());
  EXPECT_FALSE(receiver->IsDirty());

  // Converting to the object's own kind returns null rather than a copy, so callers must handle a
  // null result.
  EXPECT_EQ(area->ConvertObject(eSatinArea, 0), nullptr);
  const auto fill = area->ConvertObject(eFillStitch, 0);
  ASSERT_NE(dynamic_cast<SFillStitch*>(fill.get()), nullptr);

  // Any fill converts to a satin area with lines of its own over the same shape.
  const auto satin = fill->ConvertObject(eSatinArea, 0);
  auto* converted = dynamic_cast<SSatinArea*>(satin.get());
  ASSERT_NE(converted, nullptr);
  // Density 9 and pattern 5 of the first area don't survive the trip through the fill; the new
  // area has the defaults. Outline and hole do carry over.
  EXPECT_EQ(converted->density, 4);
  EXPECT_EQ(converted->patternNumber, 0);
  EXPECT_EQ(converted->GetOutline()->points, kRectangle);
  EXPECT_EQ(converted->GetShape()->holes.size(), 1u);
  EXPECT_TRUE(converted->GetDirectionLine(0).has_value());
}

// The mapping can't be reversed, because several old numbers share a new one: 1 and 2 both give 1,
// and 9 and 10 both give 13. Numbers on either side of 0 to 12 give 0.
TEST(SatinAreaObject, OldPatternNumbers) {
  const int expected[] = {0, 1, 1, 2, 3, 5, 5, 6, 7, 13, 13, 14, 15};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(MapToNewPatternNumber(i), expected[i]) << i;
  EXPECT_EQ(MapToNewPatternNumber(13), 0);
  EXPECT_EQ(MapToNewPatternNumber(-1), 0);
}

}  // namespace satin_area_object_test
