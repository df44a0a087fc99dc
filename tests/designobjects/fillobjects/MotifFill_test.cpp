/*
 * Pins down the motif fill's behaviour: its defaults, record layout, key-value form, copying,
 * conversion, and its stitches when there is no motif to lay out. Sample builds a fill whose
 * settings differ from the defaults, and the tests send it through writing, reading, cloning or
 * stitching and compare what comes out. Body yields just the serialized fields, so a test can
 * alter single bytes and wrap them in a record header again. Stitches are read from the object's
 * cache after CreateStitches has run.
 */
#include "designobjects/fillobjects/MotifFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/CrosshatchEchoFills.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/BaseArchiver.h"

namespace motif_fill_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

// The kind array lives only until this function returns, so the fill must not keep the pointer
// past its constructor.
std::unique_ptr<SMotifFill> Fill(const std::vector<PointI>& points, int angle = 0) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return std::make_unique<SMotifFill>(points.data(), PointTypeView{nullptr, kinds.data()},
                                      static_cast<int>(points.size()), angle);
}

const std::vector<PointI> kSquare = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};

std::unique_ptr<SMotifFill> Sample() {
  auto fill = Fill(kSquare, 30);
  // One motif is only reversed and the other only mirrored, so a mix-up of the two flags or the
  // two motifs shows after a round trip.
  fill->motifs[0] = {12, 60, 50, true, false};
  fill->motifs[1] = {10001, 40, 45, false, true};
  fill->isTripleRun = true;
  fill->stitchLength = 25;
  fill->gapHeight = 3;
  fill->gapWidth = -4;
  fill->offsetHeight = 5;
  fill->offsetWidth = 6;
  fill->usingMotif2 = true;
  fill->centreOnMotif = true;
  fill->SetStartIndex(1, eAcceptAnyKind);
  fill->SetEndIndex(2, eAcceptAnyKind);
  return fill;
}

Bytes Body(SMotifFill& fill) {
  MemoryWriteArchiverT<> archiver;
  fill.Serialize(archiver, SerializationTuple(0, 3, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

std::vector<CEmbStitch> StitchesOf(const MyObject& object, double scale = 1.0) {
  // CreateStitches leaves its result in the object, so it has to run before the cache is read.
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

}  // namespace

TEST(MotifFill, DefaultsAndConstruction) {
  SMotifFill fill;
  EXPECT_EQ(fill.ObjectName(), eMotifFill);
  EXPECT_EQ(fill.ObjectSchema(), 3u);
  EXPECT_EQ(fill.motifs[1].motifId, 575u);
  EXPECT_EQ(fill.motifs[0].width, 80u);
  EXPECT_EQ(fill.stitchLength, 20u);
  EXPECT_FALSE(fill.usingMotif2);
  EXPECT_EQ(fill.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{7, "outline"}, {8, "hole"},
                                                                           {1, "startEndIndex"}}));
  const auto made = Fill(kSquare, 30);
  EXPECT_EQ(made->angle, 30);
  EXPECT_EQ(made->GetCount(), 4);
  auto sample = Sample();
  sample->SetDefaults();
  EXPECT_EQ(sample->angle, 0);
  EXPECT_EQ(sample->motifs[1].motifId, 575u);
  EXPECT_FALSE(sample->centreOnMotif);
  EXPECT_NE(dynamic_cast<SMotifFill*>(Factory::FactorySingleton::Create(eMotifFill).get()), nullptr);
}

TEST(MotifFill, RecordRoundTripAndFlagBytes) {
  const auto fill = Sample();
  const struct {
    SchemaWriteVersion version;
    unsigned schema;
  } versions[] = {{eWriteCurrentSchemas, 3}, {eWriteVersion1, 3}, {eWriteVersion2, 2}};
  // eWriteVersion2 lowers the schema to 2 and the other two versions write 3, but the fields
  // checked here must read back the same from each.
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    const Bytes record = RecordOf(*fill, v.version);
    EXPECT_EQ(SchemaOf(record), v.schema);
    const auto read = ReadAs<SMotifFill>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->angle, 30);
    EXPECT_EQ(read->motifs[0].motifId, 12u);
    EXPECT_EQ(read->motifs[0].width, 60u);
    EXPECT_EQ(read->motifs[0].height, 50u);
    EXPECT_TRUE(read->motifs[0].bReverse);
    EXPECT_TRUE(read->motifs[1].bMirror);
    EXPECT_EQ(read->motifs[1].motifId, 10001u);
    EXPECT_TRUE(read->isTripleRun);
    EXPECT_EQ(read->stitchLength, 25u);
    EXPECT_EQ(read->gapWidth, -4);
    EXPECT_EQ(read->offsetWidth, 6);
    EXPECT_TRUE(read->usingMotif2);
    EXPECT_TRUE(read->centreOnMotif);
    EXPECT_EQ(read->GetStartIndex(), 1);
    EXPECT_EQ(read->GetEndIndex(), 2);
    EXPECT_EQ(read->GetShape()->outline->points, kSquare);
  }

  // angle, then motif 0 width, height and id, then its flags byte at 16.
  const struct {
    std::uint8_t flags;
    bool reverse, mirror;
  } cases[] = {{0x03, true, true}, {0x02, false, true}, {0x01, true, false}, {0x00, false, false}};
  for (const auto& c : cases) {
    Bytes body = Body(*fill);
    // Bit 0 is reverse and bit 1 is mirror, so 0x02 gives mirror alone. The four 4-byte values
    // before it fill bytes 0 to 15.
    body.at(16) = c.flags;
    // Motif 1 takes bytes 17 to 29: three 4-byte values and its own flags.
    body.at(30) = 9;  // isTripleRun: any non-zero byte is true
    // A body written for schema 3 is labelled 2 here, and the fields checked read the same.
    const auto read = ReadAs<SMotifFill>(MakeRecord(eMotifFill, 2, body));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->motifs[0].bReverse, c.reverse);
    EXPECT_EQ(read->motifs[0].bMirror, c.mirror);
    EXPECT_TRUE(read->isTripleRun);
  }

  // Schemas on both sides of 2 and 3 are refused: the read gives null and sets bit 0 of the state.
  for (const unsigned schema : {0u, 1u, 4u}) {
    std::uint32_t state = 0;
    EXPECT_EQ(ReadRecord(MakeRecord(eMotifFill, schema, Body(*fill)), &state), nullptr) << schema;
    EXPECT_EQ(state & 1u, 1u);
  }
}

TEST(MotifFill, KeyValueForm) {
  SMotifFill fill;
  KeyValueRecorder writer;
  fill.WriteKeyValue(writer);
  const std::vector<std::string> head = {
      "open SMotifFill", "angle=0", "centreOnMotif=0", "gapHeight=0", "gapWidth=0", "isTripleRun=0",
      "offsetWidth=0", "offsetHeight=0", "stitchLength=20", "usingMotif2=0", "motifs.0.motifId=575",
      "motifs.0.width=80", "motifs.0.height=80", "motifs.0.bReverse=0", "motifs.0.bMirror=0",
      "motifs.1.motifId=575", "motifs.1.width=80", "motifs.1.height=80", "motifs.1.bReverse=0",
      "motifs.1.bMirror=0", "startIndex=0", "endIndex=0"};
  // The extra one is the closing call. The check must stop the test first, since begin() +
  // head.size() would run past the end of a shorter list.
  ASSERT_GE(writer.calls.size(), head.size() + 1);
  EXPECT_EQ(std::vector<std::string>(writer.calls.begin(), writer.calls.begin() + head.size()), head);
  EXPECT_EQ(writer.calls.back(), "close SMotifFill");
}

TEST(MotifFill, CopyCloneAndConvert) {
  const auto source = Sample();
  auto target = Fill({{5, 5}, {50, 5}, {50, 50}});
  SCrosshatchFill other;
  target->CopyProperties(&other);
  EXPECT_EQ(target->angle, 0);
  // Cleared here so that the check below shows that copying settings does not mark the target
  // dirty. Its three points stay too, though the source has four.
  target->SetDirty(false);
  target->CopyProperties(source.get());
  EXPECT_EQ(target->angle, 30);
  EXPECT_EQ(target->motifs[1].motifId, 10001u);
  EXPECT_EQ(target->GetCount(), 3);
  EXPECT_FALSE(target->IsDirty());

  const auto clone = source->Clone();
  const auto& typed = dynamic_cast<const SMotifFill&>(*clone);
  EXPECT_EQ(typed.angle, 30);
  EXPECT_EQ(typed.GetStartIndex(), 1);
  EXPECT_EQ(typed.GetShape()->outline->points, kSquare);

  EXPECT_EQ(source->ConvertObject(eMotifFill, 0), nullptr);
  const auto crosshatch = source->ConvertObject(eCrosshatchFill, 0);
  ASSERT_NE(crosshatch, nullptr);
  EXPECT_EQ(crosshatch->ObjectName(), eCrosshatchFill);
  const auto back = crosshatch->ConvertObject(eMotifFill, 0);
  ASSERT_NE(back, nullptr);
  // The conversion hands the motif fill the angle 10.
  EXPECT_EQ(dynamic_cast<const SMotifFill&>(*back).angle, 10);
}

TEST(MotifFill, NoMotifGivesTheStartAndEndStitches) {
  auto fill = Sample();
  fill->SetDirty(true);
  const std::vector<CEmbStitch> stitches = StitchesOf(*fill, 1.5);
  ASSERT_EQ(stitches.size(), 2u);
  // The start index 1 is the corner (200, 0), which the scale of 1.5 turns into (300, 0); the end
  // index 2, (200, 200), becomes (300, 300).
  EXPECT_EQ(stitches[0].position, (PointI{300, 0}));
  EXPECT_EQ(stitches[1].position, (PointI{300, 300}));
  EXPECT_TRUE(stitches[1].flag);
  EXPECT_TRUE(stitches[1].visible);
  EXPECT_FALSE(fill->IsDirty());

  SMotifFill empty;
  EXPECT_TRUE(StitchesOf(empty).empty());
}

}  // namespace motif_fill_test
