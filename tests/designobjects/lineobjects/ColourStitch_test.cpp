/*
 * Checks the object that changes the thread at one point of a design. The tests build it from a
 * point and a thread, then follow that thread through copying, cloning, stitch creation, binary
 * records and key-value text. The dirty flag ties them together: a new object starts dirty,
 * CopyProperties, SetColourData and SetPoint raise the flag, and CreateStitches clears it. Tests
 * that watch for a change therefore lower the flag first.
 */
#include "designobjects/lineobjects/ColourStitch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "zr4/emb/ColourDataEx.h"

namespace colour_stitch_test {

using namespace DesignObjectTests;

namespace {

// A source of another object type, so that CopyProperties has something it must ignore.
class OtherObject : public FinishedLeaf<MyObject> {
 public:
  ObjectTypes ObjectName() const override { return eStopStitch; }
  unsigned ObjectSchema() const override { return 2; }
};

// Goes through GetEmbThread, which fills a caller-owned thread, so a test sees what the object
// really holds and not what it was given.
std::string Serial(const SColourStitch& colour) {
  CEmbThread thread;
  colour.GetEmbThread(thread);
  return thread.serialNumber;
}

KyvSoftware::ColourData Record(const char* code) {
  return KyvSoftware::ColourDataEx(1, 2, 3, KyvSoftware::kCd_Weight40,
                                   KyvSoftware::kCd_MaterialRayon, "Maker", code, "Name");
}

}  // namespace

TEST(SColourStitch, StartsWithSoldierBlueAtTheOrigin) {
  const TestColourStitch colour;
  EXPECT_EQ(colour.ObjectName(), eColourStitch);
  EXPECT_EQ(colour.ObjectSchema(), 3u);
  EXPECT_EQ(colour.point, (PointI{0, 0}));
  EXPECT_TRUE(colour.IsDirty());
  CEmbThread thread;
  colour.GetEmbThread(thread);
  EXPECT_EQ(thread.nickName, "Soldier Blue");
  EXPECT_EQ(thread.serialNumber, "2527");
  EXPECT_EQ(thread.manufacturerName, "Robison-Anton Rayon 40");
  ASSERT_EQ(thread.colours.size(), 1u);
  // The first component sits in the lowest byte: 0x00, 0x43, 0xB1 read from low to high.
  EXPECT_EQ(thread.colours[0].colour, 0xB14300u);
}

TEST(SColourStitch, ConstructorsTakeThePointAndThread) {
  const TestColourStitch atPoint(PointI{3, -4});
  EXPECT_EQ(atPoint.point, (PointI{3, -4}));
  EXPECT_EQ(Serial(atPoint), "2527");
  const TestColourStitch fromRecord(PointI{1, 2}, Record("1801"));
  EXPECT_EQ(fromRecord.point, (PointI{1, 2}));
  EXPECT_EQ(Serial(fromRecord), "1801");
  const TestColourStitch fromThread(PointI{5, 6}, NamedThread("77"));
  EXPECT_EQ(Serial(fromThread), "77");
}

TEST(SColourStitch, SetEmbThreadCopiesWithoutMarkingDirty) {
  TestColourStitch colour;
  colour.SetDirty(false);
  CEmbThread given = NamedThread("1801");
  colour.SetEmbThread(given);
  given.serialNumber = "changed";
  // Unlike SetColourData, this setter leaves the flag down, so a caller that relies on the flag
  // must raise it itself.
  EXPECT_FALSE(colour.IsDirty());
  EXPECT_EQ(Serial(colour), "1801");
}

TEST(SColourStitch, ColourDataRoundTripsAndMarksDirty) {
  TestColourStitch colour;
  colour.SetDirty(false);
  colour.SetColourData(Record("1234"));
  EXPECT_TRUE(colour.IsDirty());
  EXPECT_EQ(Serial(colour), "1234");
  KyvSoftware::ColourData out;
  colour.GetColourData(out);
  EXPECT_STREQ(out.code, "1234");
  EXPECT_STREQ(out.manufacturer, "Maker");
  // The components 1, 2 and 3 come back packed low byte first: 1 + (2 << 8) + (3 << 16) =
  // 0x030201.
  EXPECT_EQ(out.colours[0], 0x030201u);
}

TEST(SColourStitch, CloneCopiesPointAndThreadIntoTheSameClass) {
  const TestColourStitch colour(PointI{7, 8}, NamedThread("42"));
  const std::unique_ptr<MyObject> clone = colour.Clone();
  // The cast fails if Clone builds the base class, which would lose whatever the derived class
  // adds.
  const auto* copy = dynamic_cast<const TestColourStitch*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->point, (PointI{7, 8}));
  EXPECT_EQ(Serial(*copy), "42");
}

TEST(SColourStitch, CopyPropertiesTakesOnlyAColourObjectsThread) {
  TestColourStitch colour(PointI{1, 1}, NamedThread("1"));
  colour.SetDirty(false);
  const OtherObject other;
  // A source of another type and a null source are both ignored, without raising the flag.
  colour.CopyProperties(&other);
  colour.CopyProperties(nullptr);
  EXPECT_FALSE(colour.IsDirty());
  EXPECT_EQ(Serial(colour), "1");

  const TestColourStitch source(PointI{9, 9}, NamedThread("2"));
  colour.CopyProperties(&source);
  EXPECT_TRUE(colour.IsDirty());
  EXPECT_EQ(Serial(colour), "2");
  // The position is not among the copied properties: it stays at (1, 1) although the source lies
  // at (9, 9).
  EXPECT_EQ(colour.point, (PointI{1, 1}));
}

TEST(SColourStitch, IsItsOwnSinglePointAndConvertsIntoNothing) {
  const TestColourStitch colour(PointI{4, 5});
  std::string first, last;
  // The result points at the object's own member, so it must not outlive the object. The name is
  // the group plus an index, and GetLastPoint also takes null when the name isn't wanted.
  EXPECT_EQ(colour.GetFirstPoint(&first), &colour.point);
  EXPECT_EQ(colour.GetLastPoint(&last), &colour.point);
  EXPECT_EQ(first, "single.0");
  EXPECT_EQ(last, "single.0");
  EXPECT_EQ(colour.GetLastPoint(nullptr), &colour.point);
  EXPECT_EQ(colour.ConvertObject(eNormalStitch, 0), nullptr);
}

TEST(SColourStitch, CreateStitchesChangesThreadAtTheScaledPoint) {
  // Halves round away from zero: 15 * 1.5 = 22.5 gives 23 and -22.5 gives -23, while 1 * 0.5 = 0.5
  // gives 1.
  const struct {
    PointI point;
    double scale;
    PointI expected;
  } cases[] = {
      {{15, -15}, 1.5, {23, -23}},
      {{1, -1}, 0.5, {1, -1}},
  };
  for (const auto& c : cases) {
    const TestColourStitch colour(c.point, NamedThread("9"));
    auto context = ICreateStitchesContext::MakeDefault(c.scale, c.scale, {});
    // Starts from a non-zero phase, or the reset checked at the end would go unnoticed.
    context->GetStitchManagerContext()->patternPhase = 1;
    colour.CreateStitches(*context);
    EXPECT_FALSE(colour.IsDirty());
    const auto stitches = CachedStitches(colour);
    ASSERT_EQ(stitches.size(), 1u);
    EXPECT_EQ(stitches[0].type, EmbStitchType::ColourChange);
    EXPECT_EQ(stitches[0].position, c.expected);
    const auto threads = CachedThreads(colour);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].serialNumber, "9");
    // A colour object starts its block's satin-pattern state afresh.
    EXPECT_EQ(context->GetStitchManagerContext()->patternPhase, 0);
  }
}

TEST(SColourStitch, RecordsInBothSchemas) {
  CEmbThread thread = NamedThread("1801");
  thread.manufacturerName = "Maker";
  thread.nickName = "Red";
  thread.colours = {{0x0000FF, 1}};
  const SColourStitch colour(PointI{-7, 300}, thread);

  const Bytes current = RecordOf(colour);
  EXPECT_EQ(SchemaOf(current), 3u);
  const Bytes body = BodyOf(current);
  ASSERT_GT(body.size(), 4u);
  // Coordinates are packed with the sign in the lowest bit and seven bits to a byte: -7 becomes
  // 13, or 0x0D; 300 becomes 600, whose low seven bits are 0x58, marked with 0x80 for a following
  // byte, and then 600 >> 7 = 4.
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 3), (Bytes{0x0D, 0xD8, 0x04}));
  auto read = ReadAs<SColourStitch>(current);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->point, colour.point);
  CEmbThread back;
  read->GetEmbThread(back);
  EXPECT_EQ(back.serialNumber, "1801");
  EXPECT_EQ(back.manufacturerName, "Maker");
  EXPECT_EQ(back.colours, thread.colours);

  const Bytes old = RecordOf(colour, eWriteVersion1);
  EXPECT_EQ(SchemaOf(old), 2u);
  read = ReadAs<SColourStitch>(old);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->point, colour.point);
  read->GetEmbThread(back);
  EXPECT_EQ(back.serialNumber, "1801");
  EXPECT_EQ(back.nickName, "Red");
  EXPECT_EQ(back.colours, thread.colours);

  std::uint32_t state = 0;
  std::uint64_t position = 0;
  // Schema 4 is newer than the reader knows: it gives no object and sets bit 0 of the state, yet
  // the position moves over the whole body, which lets a caller go on behind the record.
  EXPECT_EQ(ReadRecord(MakeRecord(eColourStitch, 4, body), &state, &position), nullptr);
  EXPECT_EQ(state & 1u, 1u);
  EXPECT_EQ(position, 8u + body.size());
  // A cut-off thread fails as cut-off data, not as a good object.
  const Bytes oldBody = BodyOf(old);
  const Bytes cut = MakeRecord(eColourStitch, 2, Bytes(oldBody.begin(), oldBody.begin() + 5));
  EXPECT_ANY_THROW(ReadRecord(cut));
}

TEST(SColourStitch, KeyValueFormAndPointProtocol) {
  CEmbThread thread = NamedThread("9");
  thread.manufacturerName = "M";
  thread.nickName = "N";
  thread.threadWeight = 30;
  SColourStitch colour(PointI{3, -4}, thread);
  EXPECT_EQ(KeyValueText(colour),
            "SColourStitch: \n  colourData: \n    manufacturerName: M\n    serialNumber: 9\n"
            "    nickName: N\n    materialType: 8\n    threadWeight: 30\n    blend: 0\n"
            "    colours: \n      0: \n        colour: 0\n        length: 1\n"
            "  pointData: \n    single: 3,-4;\n");
  EXPECT_EQ(colour.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{0, "single"}}));
  const PointI p{1, 1};
  colour.SetDirty(false);
  colour.SetPoint("single", &p, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(colour.point, p);
  EXPECT_TRUE(colour.IsDirty());
  EXPECT_EQ(colour.Create()->ObjectName(), eColourStitch);
}

}  // namespace colour_stitch_test
