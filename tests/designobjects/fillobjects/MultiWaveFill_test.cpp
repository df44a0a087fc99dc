/*
 * Checks SMultiWaveFill as a stored and editable object: its serialized bytes, records, copies,
 * key-value text, visitors and named point groups. Sample supplies a square with one hole and two
 * guide lines, and Body and ReadBody move a fill to and from bare bytes, so whole objects can be
 * compared by their bytes. The point tests address groups by names such as hole.0 or
 * multiWaveLine.1, with a further number for a single point. Many of them clear the dirty flag
 * first, because a successful edit must set it and a refused one must not.
 */
#include "designobjects/fillobjects/MultiWaveFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/base/ObjectRecords.h"
#include "fundamentals/BaseArchiver.h"

namespace multi_wave_fill_test {

using namespace DesignObjectTests;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using Bytes = std::vector<std::uint8_t>;

namespace {

MyObjPtsWithCorners Line(std::vector<PointI> points, ECurvePointType kind = eCornerPoint) {
  MyObjPtsWithCorners line;
  // The kinds are sized before the points are moved out; in the other order the count would be
  // lost.
  line.kinds.assign(points.size(), kind);
  line.points = std::move(points);
  return line;
}

// A square outline of corners with a hole and two guide lines.
std::unique_ptr<SMultiWaveFill> Sample() {
  const std::vector<PointI> square = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
  const std::vector<int> kinds(4, eCornerPoint);
  PointTypeView view;
  view.intKinds = kinds.data();
  auto fill = std::make_unique<SMultiWaveFill>(square.data(), view, 4);
  fill->GetShape()->AddHole(Line({{100, 100}, {200, 100}, {150, 200}}));
  // Start 1 and end 3 differ from each other and from the default 0, so a swapped or dropped index
  // shows.
  fill->GetShape()->startIndex = 1;
  fill->GetShape()->endIndex = 3;
  // One guide line is curved and the other has corners, so that lost kinds show in the round trip
  // and the key-value text.
  fill->GuideLines().lines.push_back(Line({{10, 10}, {150, 40}, {290, 10}}, eCurvePoint));
  fill->GuideLines().lines.push_back(Line({{10, 250}, {290, 260}}));
  return fill;
}

// Writes the bare fields with no record header. The second number of the tuple is the schema to
// write.
Bytes Body(SMultiWaveFill& fill, SchemaWriteVersion version = eWriteCurrentSchemas) {
  MemoryWriteArchiverT<> archiver;
  fill.Serialize(archiver, SerializationTuple(0, 1, version));
  return archiver.TakeBytes();
}

// The first number of the tuple is the schema the bytes are read as. A failed read throws through
// this helper.
void ReadBody(SMultiWaveFill& fill, const Bytes& bytes, unsigned schema = 1) {
  MemoryReadArchiverT<> archiver(bytes);
  fill.Serialize(archiver, SerializationTuple(schema, 0, eWriteCurrentSchemas));
}

// Appends the lowest byte first, the order of the serialized form: 575, or 0x23F, becomes 3F 02 00
// 00.
void PutU32(Bytes& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// What an enumeration offered: group name -> points.
using Groups = std::map<std::string, std::vector<PointI>>;

// Collects what EnumPointData offers for a name. The callback returns false to say that it changed
// no point; returning true would mark the fill dirty. The points are copied, and the map sorts the
// groups by name, so the order of the calls is not kept.
Groups Enumerate(SMultiWaveFill& fill, const char* name, EnumPointParameters parameters = {}) {
  Groups groups;
  fill.EnumPointData(
      [&groups](const char* group, const EnumData& data, MyObject*) {
        groups[group].assign(data.points, data.points + data.count);
        return false;
      },
      name, parameters);
  return groups;
}

std::vector<std::string> Names(const Groups& groups) {
  std::vector<std::string> names;
  for (const auto& [name, points] : groups) names.push_back(name);
  return names;
}

// Records every key-value call.
class RecordingWriter : public IKeyValueTreeWriter {
 public:
  void OpenScope(std::string name) override { calls.push_back("open " + name); }
  void CloseScope(std::string name) override { calls.push_back("close " + name); }
  void WriteKeyValue(std::string key, std::string value) override {
    if (key == throwOn) throw std::runtime_error("refused");
    calls.push_back(key + "=" + value);
  }
  std::vector<std::string> calls;
  std::string throwOn;
};

}  // namespace

TEST(MultiWaveFill, DefaultsAndTypeIds) {
  SMultiWaveFill fill;
  EXPECT_EQ(fill.ObjectName(), eMultiWaveFill);
  EXPECT_EQ(fill.ObjectSchema(), 1u);
  // 7 sets the three lowest bits, and the checks below show that these are mirror, flip and
  // randomize.
  EXPECT_EQ(fill.flags, 7u);
  EXPECT_TRUE(fill.GetFlag(SMultiWaveFill::kMirror));
  EXPECT_TRUE(fill.GetFlag(SMultiWaveFill::kFlip));
  EXPECT_TRUE(fill.GetFlag(SMultiWaveFill::kRandomize));
  EXPECT_FALSE(fill.GetFlag(SMultiWaveFill::kRegeneratePts));
  EXPECT_FALSE(fill.GetFlag(SMultiWaveFill::kUseMotif));
  EXPECT_FALSE(fill.GetShape()->outline);
  EXPECT_TRUE(fill.GuideLines().lines.empty());
  EXPECT_EQ(fill.Create()->ObjectName(), eMultiWaveFill);
}

TEST(MultiWaveFill, ConstructorFromPointsTakesTheGivenKindArray) {
  const std::vector<PointI> points = {{0, 0}, {10, 0}, {10, 10}};
  const std::vector<ECurvePointType> curveKinds = {eCornerPoint, eCurvePoint, eCornerPoint};
  PointTypeView view;
  view.curveKinds = curveKinds.data();
  SMultiWaveFill fill(points.data(), view, 3);
  ASSERT_TRUE(fill.GetShape()->outline);
  EXPECT_EQ(fill.GetShape()->outline->points, points);
  EXPECT_EQ(fill.GetShape()->outline->kinds, curveKinds);
}

TEST(MultiWaveFill, DefaultBodyHasTheKnownBytes) {
  SMultiWaveFill fill;
  Bytes expected;
  // The settings come to 45 bytes: five values (20), a bool (21), three values (33), two bools
  // (35), one value (39), two bools (41) and the last value (45).
  for (std::uint32_t v : {7u, 0u, 20u, 20u, 36u}) PutU32(expected, v);
  expected.push_back(1);
  PutU32(expected, 80);
  PutU32(expected, 80);
  PutU32(expected, 0);
  expected.insert(expected.end(), {0, 0});
  PutU32(expected, 575);
  expected.insert(expected.end(), {0, 0});
  PutU32(expected, 20);
  ASSERT_EQ(expected.size(), 45u);
  // The empty shape (no points, no holes, indices 0 and 0) and no guide lines.
  for (int i = 0; i < 5; ++i) PutU32(expected, 0);
  EXPECT_EQ(Body(fill), expected);
}

TEST(MultiWaveFill, BodyRoundTripKeepsEverything) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->flags = 0x1A | 0x100;  // a higher bit rides along
  fill->density = 33;
  fill->stitchLength = 44;
  fill->fillPattern = 5;
  // Negative values are kept: only the upper side of smooth is bounded on reading.
  fill->smooth = -2;
  fill->motifIsSingleRun = false;
  fill->motifWidth = 61;
  fill->motifHeight = 62;
  fill->motifMinimumGap = -7;
  fill->motifFitToLine = true;
  fill->motifPatternNumber = 10001;
  fill->motifReverse = true;
  fill->motifMirror = true;
  fill->motifKerning = true;
  fill->motifStitchLength = 17;
  const Bytes bytes = Body(*fill);

  SMultiWaveFill read;
  ReadBody(read, bytes);
  // Writing the copy again compares every byte, which also covers the fields not checked one by
  // one below.
  EXPECT_EQ(Body(read), bytes);
  EXPECT_EQ(read.flags, fill->flags);
  EXPECT_EQ(read.smooth, -2);
  EXPECT_EQ(read.motifMinimumGap, -7);
  EXPECT_EQ(read.motifPatternNumber, 10001);
  ASSERT_TRUE(read.GetShape()->outline);
  EXPECT_EQ(read.GetShape()->outline->points, fill->GetShape()->outline->points);
  ASSERT_EQ(read.GetShape()->holes.size(), 1u);
  EXPECT_EQ(read.GetShape()->holes[0].points, fill->GetShape()->holes[0].points);
  EXPECT_EQ(read.GetStartIndex(), 1);
  EXPECT_EQ(read.GetEndIndex(), 3);
  ASSERT_EQ(read.GuideLines().lines.size(), 2u);
  EXPECT_EQ(read.GuideLines().lines[0].points, fill->GuideLines().lines[0].points);
  EXPECT_EQ(read.GuideLines().lines[0].kinds, fill->GuideLines().lines[0].kinds);

  // Schema 0 reads the same layout.
  SMultiWaveFill old;
  // The same bytes are read as schema 0 and then written again as schema 1, so a difference in
  // layout would show.
  ReadBody(old, bytes, 0);
  EXPECT_EQ(Body(old), bytes);
}

TEST(MultiWaveFill, AnyNonZeroBoolByteReadsTrue) {
  SMultiWaveFill fill;
  Bytes bytes = Body(fill);
  // Byte 20 follows five 4-byte values, 33 follows three more after that bool, and 40 is the
  // second of the two bools after the pattern number in bytes 35 to 38.
  bytes[20] = 2;     // motifIsSingleRun
  bytes[33] = 2;     // motifMirror
  bytes[40] = 0xFF;  // motifKerning
  SMultiWaveFill read;
  ReadBody(read, bytes);
  EXPECT_TRUE(read.motifIsSingleRun);
  EXPECT_TRUE(read.motifMirror);
  EXPECT_TRUE(read.motifKerning);
  EXPECT_FALSE(read.motifFitToLine);
}

TEST(MultiWaveFill, SmoothingPassesReadUpToTheirBound) {
  struct Case {
    std::uint32_t stored;
    std::int32_t read;
  };
  // The bound is 100 and works on the signed value: 101 and 0x7FFFFFFF come down to 100, while
  // 0xFFFFFFFF is -1 and passes.
  for (const Case& c : {Case{7, 7}, Case{100, 100}, Case{101, 100}, Case{0x7FFFFFFF, 100},
                        Case{0xFFFFFFFF, -1}}) {
    SMultiWaveFill fill;
    Bytes bytes = Body(fill);
    // smooth sits in bytes 4 to 7, right after flags, lowest byte first.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(c.stored >> (8 * i));
    SMultiWaveFill read;
    ReadBody(read, bytes);
    EXPECT_EQ(read.smooth, c.read) << c.stored;
  }
}

TEST(MultiWaveFill, NewerSchemaIsRefusedBeforeReading) {
  SMultiWaveFill fill;
  const Bytes bytes = Body(*Sample());
  MemoryReadArchiverT<> archiver(bytes);
  EXPECT_THROW(fill.Serialize(archiver, SerializationTuple(2, 0, eWriteCurrentSchemas)),
               CBaseArchiver::BadSchema);
  // The schema is checked before the first byte is taken, so the archiver has not moved and the
  // shape stays empty.
  EXPECT_EQ(archiver.GetPos(), 0u);
  EXPECT_FALSE(fill.GetShape()->outline);
}

TEST(MultiWaveFill, TruncatedBodyThrowsAndChangesNothing) {
  const Bytes bytes = Body(*Sample());
  // 0 and 3 end before the first value is complete, 44 is one byte short of the settings, 50 stops
  // inside the shape, and the last size lacks a single byte.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{44}, std::size_t{50},
                                 bytes.size() - 1}) {
    SCOPED_TRACE(size);
    SMultiWaveFill fill;
    // 99 is neither the default 20 nor the density in the bytes. It survives even a cut in the
    // last byte, so fields may be taken over only after the whole body has been read.
    fill.density = 99;
    EXPECT_THROW(ReadBody(fill, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))),
                 KyvSoftware::Archivers::ReadRanOutOfBytes);
    EXPECT_EQ(fill.density, 99u);
    EXPECT_FALSE(fill.GetShape()->outline);
  }
}

TEST(MultiWaveFill, WriteSchemaFollowsTheWriteVersion) {
  SMultiWaveFill fill;
  // Of the three versions, only eWriteVersion2 asks for schema 1; the other two give 0.
  EXPECT_EQ(fill.AdjustedWriteSchema(SerializationTuple(0, 0, eWriteVersion2)), KyvSoftware::optional<unsigned>(1u));
  EXPECT_EQ(fill.AdjustedWriteSchema(SerializationTuple(0, 0, eWriteVersion1)), KyvSoftware::optional<unsigned>(0u));
  EXPECT_EQ(fill.AdjustedWriteSchema(SerializationTuple(0, 0, eWriteCurrentSchemas)),
            KyvSoftware::optional<unsigned>(0u));
}

TEST(MultiWaveFill, RecordsAreReadByTypeAndATruncatedOneIsSkipped) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->density = 31;
  MemoryWriteArchiverT<> writer;
  WriteObject(writer, fill.get(), SerializationTuple(0, 0, eWriteVersion2));
  const Bytes record = writer.TakeBytes();
  ASSERT_GE(record.size(), 8u);
  // The header is 8 bytes: type (2), schema (2) and body length (4), lowest byte first. The body
  // starts at 8.
  EXPECT_EQ(record[0] | record[1] << 8, 40);
  EXPECT_EQ(record[2] | record[3] << 8, 1);

  {
    MemoryReadArchiverT<> archiver(record);
    const std::unique_ptr<MyObject> read = ReadObject(archiver);
    ASSERT_NE(read, nullptr);
    const auto* wave = dynamic_cast<const SMultiWaveFill*>(read.get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->density, 31u);
    EXPECT_EQ(wave->GuideLines().lines.size(), 2u);
  }

  // The length names a shorter body; the next record follows it.
  SMultiWaveFill next;
  next.density = 77;
  MemoryWriteArchiverT<> nextWriter;
  WriteObject(nextWriter, &next, SerializationTuple(0, 0, eWriteCurrentSchemas));
  const Bytes nextRecord = nextWriter.TakeBytes();
  // The last length is the body minus one byte, as the header takes 8 and one more is dropped.
  for (const std::uint32_t length : {0u, 20u, 60u, static_cast<std::uint32_t>(record.size() - 9)}) {
    SCOPED_TRACE(length);
    // Type and schema are kept, the length is replaced, and just that many body bytes follow
    // before the next complete record.
    Bytes bytes(record.begin(), record.begin() + 4);
    PutU32(bytes, length);
    bytes.insert(bytes.end(), record.begin() + 8, record.begin() + 8 + length);
    bytes.insert(bytes.end(), nextRecord.begin(), nextRecord.end());
    MemoryReadArchiverT<> archiver(bytes);
    EXPECT_EQ(ReadObject(archiver), nullptr);
    // The reader moves by the stated length, however far the body was read: for 20 it stands at
    // 28, where the next record begins.
    EXPECT_EQ(archiver.GetPos(), 8u + length);
    EXPECT_EQ(archiver.GetState() & 1u, 1u);
    const std::unique_ptr<MyObject> read = ReadObject(archiver);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<const SMultiWaveFill&>(*read).density, 77u);
  }

  // Cut off in the last record, the data is cut-off data.
  Bytes last(record.begin(), record.begin() + 4);
  // The 20 bytes promised are present, but nothing follows them. Here the read throws instead of
  // returning null as above.
  PutU32(last, 20);
  last.insert(last.end(), record.begin() + 8, record.begin() + 28);
  MemoryReadArchiverT<> archiver(last);
  EXPECT_THROW(ReadObject(archiver), KyvSoftware::Archivers::ReadRanOutOfBytes);
}

TEST(MultiWaveFill, CopyPropertiesTakesSettingsOnlyFromItsOwnType) {
  std::unique_ptr<SMultiWaveFill> source = Sample();
  // The flags are replaced, not merged: mirror, flip and randomize of the target are gone
  // afterwards.
  source->flags = SMultiWaveFill::kUseMotif | SMultiWaveFill::kRegeneratePts;
  source->density = 41;
  source->smooth = 3;
  source->motifWidth = 12;
  source->motifStitchLength = 9;
  SMultiWaveFill target;
  target.CopyProperties(source.get());
  EXPECT_EQ(target.flags, source->flags);
  EXPECT_EQ(target.density, 41u);
  EXPECT_EQ(target.smooth, 3);
  EXPECT_EQ(target.motifWidth, 12u);
  EXPECT_EQ(target.motifStitchLength, 9u);
  // Settings move across, but the outline and guide lines stay with their owner.
  EXPECT_FALSE(target.GetShape()->outline);
  EXPECT_TRUE(target.GuideLines().lines.empty());

  SMultiWaveFill untouched;
  untouched.CopyProperties(nullptr);
  // A leaf with another type id plays the foreign object; like null, it must leave the target
  // alone.
  FinishedLeaf<MyObjectT<eEchoFill, 1>> other;
  untouched.CopyProperties(&other);
  EXPECT_EQ(untouched.density, 20u);
  EXPECT_EQ(untouched.flags, 7u);
}

TEST(MultiWaveFill, CloneCopiesShapeIndicesSettingsAndGuideLines) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->density = 55;
  const std::unique_ptr<MyObject> copy = fill->Clone();
  const auto& clone = dynamic_cast<const SMultiWaveFill&>(*copy);
  // Comparing bodies covers shape, indices, settings and guide lines at once. The cast is needed
  // because Body takes a fill that is not const.
  EXPECT_EQ(Body(const_cast<SMultiWaveFill&>(clone)), Body(*fill));

  // Without an outline: a default object with the settings and guide lines.
  SMultiWaveFill bare;
  bare.density = 66;
  bare.GuideLines().lines.push_back(Line({{0, 0}, {5, 5}}));
  const std::unique_ptr<MyObject> bareCopy = bare.Clone();
  const auto& bareClone = dynamic_cast<const SMultiWaveFill&>(*bareCopy);
  EXPECT_FALSE(bareClone.GetShape()->outline);
  EXPECT_EQ(bareClone.density, 66u);
  ASSERT_EQ(bareClone.GuideLines().lines.size(), 1u);
  EXPECT_EQ(bareClone.GuideLines().lines[0].points, bare.GuideLines().lines[0].points);
}

TEST(MultiWaveFill, CloneDropsIndicesOutsideTheOutline) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  // The outline has points 0 to 3, so 9 is past its end and -1 before it. Both fall back to 0.
  fill->GetShape()->startIndex = 9;
  fill->GetShape()->endIndex = -1;
  const std::unique_ptr<MyObject> copy = fill->Clone();
  const auto& clone = dynamic_cast<const SMultiWaveFill&>(*copy);
  EXPECT_EQ(clone.GetStartIndex(), 0);
  EXPECT_EQ(clone.GetEndIndex(), 0);
}

TEST(MultiWaveFill, NoConversionToItsOwnType) {
  EXPECT_EQ(Sample()->ConvertObject(eMultiWaveFill, 0), nullptr);
}

TEST(MultiWaveFill, KeyValueFormOrderAndDefaults) {
  SMultiWaveFill fill;
  RecordingWriter writer;
  fill.WriteKeyValue(writer);
  // Settings come in alphabetical order, with the flags word split into one key per flag. The
  // indices and pointData follow, and the pointData scope is written even when it is empty.
  const std::vector<std::string> expected = {
      "open SMultiWaveFill", "density=20", "fillPattern=36", "flip=1", "mirror=1",
      "motifFitToLine=0", "motifHeight=80", "motifIsSingleRun=1", "motifKerning=0",
      "motifMinimumGap=0", "motifMirror=0", "motifPatternNumber=575", "motifReverse=0",
      "motifStitchLength=20", "motifWidth=80", "randomize=1", "regeneratePts=0", "smooth=0",
      "stitchLength=20", "useMotif=0", "startIndex=0", "endIndex=0", "open pointData",
      "close pointData", "close SMultiWaveFill"};
  EXPECT_EQ(writer.calls, expected);
}

TEST(MultiWaveFill, KeyValuePointDataHoldsTheGroupsButNotTheMarkers) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->smooth = -1;
  RecordingWriter writer;
  fill->WriteKeyValue(writer);
  // The order is outline, holes, then guide lines. Each point is x,y,kind with 1 for a corner and
  // 0 for a curve point; the start and end appear only as indices.
  const std::vector<std::string> tail(writer.calls.end() - 8, writer.calls.end());
  const std::vector<std::string> expected = {
      "endIndex=3",
      "open pointData",
      "outline=0,0,1;300,0,1;300,300,1;0,300,1;",
      "hole.0=100,100,1;200,100,1;150,200,1;",
      "multiWaveLine.0=10,10,0;150,40,0;290,10,0;",
      "multiWaveLine.1=10,250,1;290,260,1;",
      "close pointData",
      "close SMultiWaveFill"};
  EXPECT_EQ(tail, expected);
  EXPECT_NE(std::find(writer.calls.begin(), writer.calls.end(), "smooth=-1"), writer.calls.end());
}

TEST(MultiWaveFill, KeyValueScopeClosesWhenAWriteThrows) {
  SMultiWaveFill fill;
  RecordingWriter writer;
  // smooth is written partway through, while the scope is open. The scope must still be closed, or
  // the writer's tree would be left unbalanced.
  writer.throwOn = "smooth";
  EXPECT_THROW(fill.WriteKeyValue(writer), std::runtime_error);
  EXPECT_EQ(writer.calls.back(), "close SMultiWaveFill");
}

TEST(MultiWaveFill, VisitorsOfTheClassOnly) {
  // Inheriting both forms lets one visitor show that Accept reaches the mutable overload and
  // AcceptConst the const one.
  struct Visitor : MyObjectVisitorBaseT<SMultiWaveFill>, MyObjectVisitorBaseT<const SMultiWaveFill> {
    void Visit(SMultiWaveFill&) override { ++mutableVisits; }
    void Visit(const SMultiWaveFill&) override { ++constVisits; }
    int mutableVisits = 0;
    int constVisits = 0;
  } visitor;
  SMultiWaveFill fill;
  fill.Accept(visitor);
  static_cast<const SMultiWaveFill&>(fill).AcceptConst(visitor);
  EXPECT_EQ(visitor.mutableVisits, 1);
  EXPECT_EQ(visitor.constVisits, 1);
  struct Other : MyObjectVisitorBaseT<SArea> {
    void Visit(SArea&) override { ADD_FAILURE(); }
  } other;
  // A visitor without a Visit for SMultiWaveFill is passed over without a call.
  fill.Accept(other);
}

TEST(MultiWaveFill, FactoryMakesTheClass) {
  const std::unique_ptr<MyObject> made = Factory::FactorySingleton::Create(eMultiWaveFill);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<SMultiWaveFill*>(made.get()), nullptr);
}

// ---- Point names

TEST(MultiWaveFillPoints, ExposedGroups) {
  const std::vector<std::pair<int, std::string>> expected = {
      {7, "outline"}, {8, "hole"}, {8, "multiWaveLine"}, {1, "startEndIndex"}};
  EXPECT_EQ(SMultiWaveFill().ExposedPoints(), expected);
}

TEST(MultiWaveFillPoints, EnumerationByName) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->GuideLines().lines.push_back(Line({{1, 1}, {2, 2}}));
  // A null name selects every group, a bare name its whole numbered family, and a numbered name
  // one member. An unknown name or a number past the end gives nothing, not an error. The lists
  // are in map order.
  const struct {
    const char* name;
    std::vector<std::string> groups;
  } cases[] = {
      {nullptr, {"hole.0", "multiWaveLine.0", "multiWaveLine.1", "multiWaveLine.2", "outline", "startEndIndex"}},
      {"", {"hole.0", "multiWaveLine.0", "multiWaveLine.1", "multiWaveLine.2", "outline", "startEndIndex"}},
      {"outline", {"outline"}},
      {"hole", {"hole.0"}},
      {"multiWaveLine", {"multiWaveLine.0", "multiWaveLine.1", "multiWaveLine.2"}},
      {"multiWaveLine.2", {"multiWaveLine.2"}},
      {"multiWaveLine.7", {}},
      {"startEndIndex", {"startEndIndex"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(Names(Enumerate(*fill, c.name)), c.groups);
  }
  EXPECT_EQ(Enumerate(*fill, "multiWaveLine.2")["multiWaveLine.2"], (std::vector<PointI>{{1, 1}, {2, 2}}));
}

TEST(MultiWaveFillPoints, WithoutOutlineNoOutlineAndNoMarkers) {
  SMultiWaveFill fill;
  fill.GetShape()->AddHole(Line({{0, 0}, {10, 0}, {5, 5}}));
  fill.GuideLines().lines.push_back(Line({{0, 0}, {10, 0}}));
  // Holes and guide lines are offered without an outline, but the markers need outline points to
  // sit beside.
  EXPECT_EQ(Names(Enumerate(fill, nullptr)), (std::vector<std::string>{"hole.0", "multiWaveLine.0"}));
}

TEST(MultiWaveFillPoints, MarkersLieBesideTheStartAndEndPoints) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  const MyObjPtsWithCorners& outline = *fill->GetShape()->outline;
  EnumPointParameters parameters(1.0f);
  std::vector<EnumData> seen;
  fill->EnumPointData(
      [&](const char* group, const EnumData& data, MyObject*) {
        if (std::string(group) == "startEndIndex") {
          EXPECT_EQ(data.count, 2u);
          EXPECT_EQ(data.type, EnumData::eSeparatePoints);
          EXPECT_EQ(data.flags, 0u);
          EXPECT_FALSE(data.HasKinds());
          // Start is moved along its perpendicular and end against it. The outline's point 1 is
          // (300, 0) and point 3 is (0, 300).
          const PointI start = outline.PerpendicularAt(1, 12);
          const PointI end = outline.PerpendicularAt(3, 12);
          EXPECT_EQ(data.points[0], (PointI{300 + start.x, 0 + start.y}));
          EXPECT_EQ(data.points[1], (PointI{0 - end.x, 300 - end.y}));
        } else {
          EXPECT_EQ(data.flags, std::string(group).rfind("multiWaveLine", 0) == 0 ? 0u : 1u);
        }
        seen.push_back(data);
        return false;
      },
      nullptr, parameters);
  EXPECT_EQ(seen.size(), 5u);
}

TEST(MultiWaveFillPoints, EnumerationThatChangesPointsMarksDirtyAndCornerizes) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->SetDirty(false);
  fill->GetShape()->outline->kinds.back() = eCurvePoint;
  EnumPointParameters parameters;
  parameters.cornerizeLastPoints = true;
  // The callback reports no change, so the dirty flag stays off, although the last kind is turned
  // into a corner on the way.
  fill->EnumPointData([](const char*, const EnumData&, MyObject*) { return false; }, "outline",
                      parameters);
  EXPECT_EQ(fill->GetShape()->outline->kinds.back(), eCornerPoint);
  EXPECT_FALSE(fill->IsDirty());
  fill->EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        data.points[0].x += 1;
        return true;
      },
      "multiWaveLine.1", parameters);
  EXPECT_TRUE(fill->IsDirty());
  EXPECT_EQ(fill->GuideLines().lines[1].points[0].x, 11);
  // Guide lines keep a last curve point.
  EXPECT_EQ(fill->GuideLines().lines[0].kinds.back(), eCurvePoint);
}

TEST(MultiWaveFillPoints, DeletePointGroupByName) {
  // A group is removed only when its name ends in a number that exists. With two holes, hole.2 is
  // past the end; bare names and names without a number remove nothing, while a doubled dot is
  // accepted.
  const struct {
    const char* name;
    bool removed;
    std::size_t holes;
    std::size_t lines;
  } cases[] = {
      {"hole.", false, 2, 2},         {"hole.x", false, 2, 2},
      {"hole..1", true, 1, 2},        {"hole.0", true, 1, 2},
      {"hole.2", false, 2, 2},        {"hole", false, 2, 2},
      {"multiWaveLine.1", true, 2, 1}, {"multiWaveLine.", false, 2, 2},
      {"multiWaveLine.5", false, 2, 2}, {"outline", false, 2, 2},
      {nullptr, false, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    std::unique_ptr<SMultiWaveFill> fill = Sample();
    fill->GetShape()->AddHole(Line({{120, 120}, {130, 120}, {125, 130}}));
    fill->SetDirty(false);
    EXPECT_EQ(fill->DeletePointGroup(c.name), c.removed);
    EXPECT_EQ(fill->IsDirty(), c.removed);
    EXPECT_EQ(fill->GetShape()->holes.size(), c.holes);
    EXPECT_EQ(fill->GuideLines().lines.size(), c.lines);
  }
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->GetShape()->AddHole(Line({{120, 120}, {130, 120}, {125, 130}}));
  ASSERT_TRUE(fill->DeletePointGroup("hole..1"));
  // The first hole is still there, so hole..1 was read as number 1, not as 0.
  EXPECT_EQ(fill->GetShape()->holes[0].points[0], (PointI{100, 100}));
}

TEST(MultiWaveFillPoints, ModifyPointGroupOfGuideLines) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  const std::vector<PointI> points = {{5, 5}, {50, 60}, {90, 5}};
  const std::vector<int> kinds = {1, 0, 1};
  PointTypeView view;
  view.intKinds = kinds.data();
  fill->SetDirty(false);
  // Adding takes the bare name and appends, so the new line gets index 2.
  ASSERT_TRUE(fill->ModifyPointGroup("multiWaveLine", points.data(), view, 3, eAddPointGroup));
  EXPECT_TRUE(fill->IsDirty());
  ASSERT_EQ(fill->GuideLines().lines.size(), 3u);
  EXPECT_EQ(fill->GuideLines().lines[2].points, points);
  EXPECT_EQ(fill->GuideLines().lines[2].kinds[1], eCurvePoint);

  // Replacing needs a number. The count of 2 uses only the first two of the three points.
  EXPECT_TRUE(fill->ModifyPointGroup("multiWaveLine.0", points.data(), view, 2, eReplacePointGroup));
  EXPECT_EQ(fill->GuideLines().lines[0].points.size(), 2u);
  EXPECT_FALSE(fill->ModifyPointGroup("multiWaveLine", points.data(), view, 3, eReplacePointGroup));
  EXPECT_FALSE(fill->ModifyPointGroup("multiWaveLine.3", points.data(), view, 3, eReplacePointGroup));

  // Bezier guide lines are refused; Bezier outlines are not.
  const std::vector<ECurvePointType> bezier = {eBezierControl, eBezierCorner, eBezierControl};
  PointTypeView bezierView;
  bezierView.curveKinds = bezier.data();
  EXPECT_FALSE(fill->ModifyPointGroup("multiWaveLine", points.data(), bezierView, 3, eAddPointGroup));
  EXPECT_TRUE(fill->ModifyPointGroup("outline", points.data(), bezierView, 3, eReplacePointGroup));
  EXPECT_TRUE(fill->ModifyPointGroup("hole", points.data(), view, 3, eAddPointGroup));
  EXPECT_EQ(fill->GetShape()->holes.size(), 2u);
  EXPECT_FALSE(fill->ModifyPointGroup("other", points.data(), view, 3, eAddPointGroup));
}

TEST(MultiWaveFillPoints, DeleteAndInsertPointsOfGuideLines) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  // The name holds the line first and the point second. Three points drop to two, the least a
  // guide line may have, so the next call is refused.
  EXPECT_TRUE(fill->DeletePoint("multiWaveLine.0.1"));
  EXPECT_EQ(fill->GuideLines().lines[0].points, (std::vector<PointI>{{10, 10}, {290, 10}}));
  // Two points stay, and the ends stay.
  EXPECT_FALSE(fill->DeletePoint("multiWaveLine.0.0"));
  EXPECT_FALSE(fill->DeletePoint("multiWaveLine.4.0"));

  EXPECT_TRUE(fill->InsertPoint("multiWaveLine.0.1", PointI{150, 20}, CurvePointType(eCurvePoint),
                                eInsertAsGiven));
  EXPECT_EQ(fill->GuideLines().lines[0].points[1], (PointI{150, 20}));
  EXPECT_FALSE(fill->InsertPoint("multiWaveLine.9.1", PointI{1, 1}, CurvePointType(eCornerPoint),
                                 eInsertAsGiven));
  // Three points become four. One may then go again, and the second deletion below is refused.
  EXPECT_TRUE(fill->InsertPoint("hole.0.1", PointI{160, 110}, CurvePointType(eCornerPoint),
                                eInsertAsGiven));
  EXPECT_EQ(fill->GetShape()->holes[0].points.size(), 4u);
  EXPECT_TRUE(fill->InsertPoint("outline.1", PointI{150, -5}, CurvePointType(eCornerPoint),
                                eInsertAsGiven));
  EXPECT_EQ(fill->GetShape()->outline->points.size(), 5u);
  EXPECT_TRUE(fill->DeletePoint("outline.1"));
  // A hole keeps three points.
  EXPECT_TRUE(fill->DeletePoint("hole.0.1"));
  EXPECT_FALSE(fill->DeletePoint("hole.0.1"));
}

TEST(MultiWaveFillPoints, SetPointByName) {
  std::unique_ptr<SMultiWaveFill> fill = Sample();
  fill->SetDirty(false);
  const PointI moved{280, 290};
  fill->SetPoint(nullptr, &moved, CurvePointType(), EnumPointParameters());
  EXPECT_FALSE(fill->IsDirty());

  // The marker does not rest where it is dropped: the end index becomes 2, whose point (300, 300)
  // is the outline point nearest to (280, 290).
  fill->SetPoint("startEndIndex.1", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(fill->GetEndIndex(), 2);
  EXPECT_EQ(fill->GetStartIndex(), 1);
  EXPECT_TRUE(fill->IsDirty());

  fill->SetPoint("multiWaveLine.1.0", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(fill->GuideLines().lines[1].points[0], moved);
  fill->SetPoint("hole.0.2", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(fill->GetShape()->holes[0].points[2], moved);
  // A kind given with the position is stored too; the calls above pass an empty CurvePointType.
  fill->SetPoint("outline.0", &moved, CurvePointType(eCurvePoint), EnumPointParameters());
  EXPECT_EQ(fill->GetShape()->outline->points[0], moved);
  EXPECT_EQ(fill->GetShape()->outline->kinds[0], eCurvePoint);

  // Cleared so that the two names past the end can be seen to change nothing.
  fill->SetDirty(false);
  fill->SetPoint("multiWaveLine.5.0", &moved, CurvePointType(), EnumPointParameters());
  fill->SetPoint("hole.3.0", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_FALSE(fill->IsDirty());
}

}  // namespace multi_wave_fill_test
