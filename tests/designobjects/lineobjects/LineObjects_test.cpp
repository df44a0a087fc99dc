/*
 * Checks the running, double, triple and zigzag line objects from construction through editing,
 * records and conversion to the stitches they make. Small helpers build lines from a table of
 * points and kinds, sew them in a context of their own and turn the cached stitches into values
 * that compare easily. Lines prepared ahead are sewn next to lines sewn in turn and must give the
 * same stitches. Cutwork lines need a thread to return to, so their helper sews a colour change
 * first in the same context.
 */
#include "designobjects/lineobjects/LineObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "zr4/emb/ColourEffects.h"

namespace line_objects_test {

using namespace DesignObjectTests;

namespace {

// The view holds a pointer into the kinds of this object, so the object has to outlive it. The
// count comes from the points alone, so both lists need the same length.
struct Points {
  std::vector<PointI> points;
  std::vector<int> kinds;
  PointTypeView View() const {
    PointTypeView view;
    view.intKinds = kinds.data();
    return view;
  }
  int Count() const { return static_cast<int>(points.size()); }
};

// The kinds are all 0, so a 1 found at the ends of a line built from this comes from the
// constructor.
const Points kABC = {{{0, 0}, {100, 0}, {100, 100}}, {0, 0, 0}};

std::vector<int> KindsOf(const SLineObject& line) {
  return std::vector<int>(line.points->kinds.begin(), line.points->kinds.end());
}

std::unique_ptr<ICreateStitchesContext> Context() { return ICreateStitchesContext::MakeDefault(1, 1, {}); }

std::vector<StitchValue> StitchesOf(const MyObject& object) {
  auto context = Context();
  object.CreateStitches(*context);
  return Values(CachedStitches(object));
}

// The needle number of a cutwork pseudo-thread, 0 for any other thread.
int NeedleOf(const CEmbThread& thread) {
  const auto* needle = dynamic_cast<const KyvSoftware::Zr4::CE_CutworkNeedle*>(thread.colourEffect.get());
  return needle != nullptr ? needle->needle : 0;
}

struct Cut {
  std::vector<int> needles;  // per thread change, 0 for the thread restored
  std::vector<StitchValue> stitches;
};

// Cuts the line after a colour change to a thread named "before".
Cut CutLine(const SRunningStitch& line) {
  auto context = Context();
  // The colour change and the line share one context. That makes "before" the current thread when
  // the cut starts, and so the one to be restored after it.
  const SColourStitch before(PointI{0, 0}, NamedThread("before"));
  before.CreateStitches(*context);
  line.CreateStitches(*context);
  Cut cut;
  for (const CEmbThread& thread : CachedThreads(line)) {
    // Needle 0 stands for a thread that is no needle, and the check below makes sure that it is
    // the thread from before the cut.
    cut.needles.push_back(NeedleOf(thread));
    if (NeedleOf(thread) == 0) {
      EXPECT_EQ(thread.serialNumber, "before");
    }
  }
  cut.stitches = Values(CachedStitches(line));
  return cut;
}

std::unique_ptr<SRunningStitch> CutworkLine(const Points& p, std::int32_t type, bool tabs,
                                            std::uint32_t length = 50) {
  // The cutwork fields are set after construction; a new line starts with cutwork off, type 0 and
  // tabs on.
  auto line = std::make_unique<SRunningStitch>(p.points.data(), p.View(), p.Count(), static_cast<int>(length));
  line->isCutworkNeedle = true;
  line->cutworkType = type;
  line->cutworkLeaveTabs = tabs;
  return line;
}

}  // namespace

TEST(LineObjects, ConstructorsGiveTheEndsKind1) {
  const SRunningStitch running(kABC.points.data(), kABC.View(), 3);
  EXPECT_EQ(KindsOf(running), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(running.stitchLength, 20u);
  EXPECT_FALSE(running.isCutworkNeedle);
  EXPECT_TRUE(running.cutworkLeaveTabs);
  EXPECT_EQ(running.cutworkTabDistance, 300);
  EXPECT_EQ(running.cutworkType, 0);

  // The end kinds 3 and 4 come through unchanged, so the constructor turns an end of kind 0 into 1
  // but leaves these alone.
  const Points bezier = {{{0, 0}, {1, 1}, {2, 2}}, {3, 2, 4}};
  const STripleStitch triple(bezier.points.data(), bezier.View(), 3, 35);
  EXPECT_EQ(KindsOf(triple), (std::vector<int>{3, 2, 4}));
  EXPECT_EQ(triple.stitchLength, 35u);

  const SDoubleStitchZZR zigzag(kABC.points.data(), kABC.View(), 3);
  EXPECT_EQ(zigzag.zigzagWidth, 6u);
  EXPECT_EQ(zigzag.isLinkingStitch, 1u);
  EXPECT_EQ(zigzag.ObjectName(), eDoubleStitchZZR);
  EXPECT_EQ(zigzag.ObjectSchema(), 1u);

  // The view carries no kinds although three points are announced, which throws. With a count of 0
  // the same empty view is accepted and the line simply has no points.
  EXPECT_THROW(SDoubleStitch(kABC.points.data(), PointTypeView(), 3), std::out_of_range);
  const SDoubleStitch empty(nullptr, PointTypeView(), 0);
  EXPECT_EQ(empty.GetPoints(), nullptr);
  EXPECT_EQ(empty.GetCorners(), nullptr);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(LineObjects, FirstAndLastPoints) {
  const SDoubleStitch doubled(kABC.points.data(), kABC.View(), 3);
  std::string first, last;
  EXPECT_EQ(doubled.GetFirstPoint(&first), &doubled.points->points[0]);
  // A double line returns to where it began, so its last point is the first one again, under the
  // same name. An object sewn after it starts from there.
  EXPECT_EQ(doubled.GetLastPoint(&last), &doubled.points->points[0]);
  EXPECT_EQ(first, "outline.0");
  EXPECT_EQ(last, "outline.0");
  const SDoubleStitchZZR zigzag(kABC.points.data(), kABC.View(), 3);
  // The name is optional: with null only the point is returned.
  EXPECT_EQ(zigzag.GetLastPoint(nullptr), &zigzag.points->points[0]);

  const SRunningStitch running(kABC.points.data(), kABC.View(), 3);
  EXPECT_EQ(running.GetLastPoint(&last), &running.points->points[2]);
  EXPECT_EQ(last, "outline.2");

  // An index of -1 means that no point was found. A single point has neither a first nor a last,
  // and points of kind 2 are passed over: kinds 2, 3, 4, 2 give 1 and 2. With 5, 2, 2 the first is
  // 0, but index 0 is not taken as the last one.
  const struct {
    Points line;
    int first;
    int last;
  } cases[] = {
      {{{{0, 0}}, {1}}, -1, -1},
      {{{{0, 0}, {1, 1}}, {2, 2}}, -1, -1},
      {{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {2, 3, 4, 2}}, 1, 2},
      {{{{0, 0}, {1, 1}, {2, 2}}, {5, 2, 2}}, 0, -1},
  };
  for (const auto& c : cases) {
    MyObjPtsWithCorners line(c.line.points.data(), c.line.View(), c.line.points.size());
    const FirstLastPointIndexPath firstPath = MakeFirstLastPointIndexPath(line, eFirstIndex, StrPointIx("g"));
    const FirstLastPointIndexPath lastPath = MakeFirstLastPointIndexPath(line, eLastIndex, StrPointIx("g"));
    EXPECT_EQ(firstPath.found ? firstPath.index : -1, c.first);
    EXPECT_EQ(lastPath.found ? lastPath.index : -1, c.last);
    if (lastPath.found) {
      EXPECT_EQ(lastPath.name, "g." + std::to_string(c.last));
    }
  }
  // A search that finds nothing returns null and must leave the caller's name as it was.
  std::string untouched = "x";
  MyObjPtsWithCorners one(kABC.points.data(), kABC.View(), 1);
  EXPECT_EQ(GetFirstLastPointIndexPath(&one, &untouched, eFirstIndex, StrPointIx(sOutline)), nullptr);
  EXPECT_EQ(untouched, "x");
  EXPECT_EQ(GetFirstLastPointIndexPath(nullptr, &untouched, eLastIndex, StrPointIx(sOutline)), nullptr);
  MyObjPtsWithCorners shortKinds(kABC.points.data(), kABC.View(), 3);
  // Three points with only one kind left: the lookup throws instead of reading past the end of the
  // kinds.
  shortKinds.kinds.resize(1);
  EXPECT_THROW(MakeFirstLastPointIndexPath(shortKinds, eLastIndex, StrPointIx(sOutline)), std::out_of_range);
  // Dividing a group name by a number appends a dot and the number, which is the form the point
  // names have.
  EXPECT_EQ((StrPointIx(sOutline) / 12).str(), "outline.12");
  EXPECT_EQ((StrPointIx(sOutline) / 0).str(), "outline.0");
}

TEST(LineObjects, GroupOperations) {
  SRunningStitch line(kABC.points.data(), kABC.View(), 3);
  line.SetDirty(false);
  const Points replacement = {{{5, 5}, {6, 6}}, {0, 0}};
  // A line has a single group, so adding one is refused, and replacing needs the bare group name
  // without a point index. Neither attempt may mark the line dirty.
  EXPECT_FALSE(line.ModifyPointGroup("outline", replacement.points.data(), replacement.View(), 2, eAddPointGroup));
  EXPECT_FALSE(line.ModifyPointGroup("outline.0", replacement.points.data(), replacement.View(), 2,
                                     eReplacePointGroup));
  EXPECT_FALSE(line.IsDirty());
  EXPECT_TRUE(line.ModifyPointGroup("outline", replacement.points.data(), replacement.View(), 2,
                                    eReplacePointGroup));
  EXPECT_TRUE(line.IsDirty());
  EXPECT_EQ(line.points->points, replacement.points);
  // Unlike the constructor, replacing the group keeps the end kinds as given, here 0 and not 1.
  EXPECT_EQ(KindsOf(line), (std::vector<int>{0, 0}));

  line.SetDirty(false);
  EXPECT_FALSE(line.DeletePointGroup("hole"));
  EXPECT_TRUE(line.DeletePointGroup("outline"));
  EXPECT_EQ(line.GetCount(), 0);
  // Deleting the group empties the line without marking it dirty, so a caller cannot tell from the
  // mark that the points are gone.
  EXPECT_FALSE(line.IsDirty());
  // The group is already empty, so there is nothing to delete and the answer is false.
  EXPECT_FALSE(line.DeletePointGroup("outline"));
  EXPECT_FALSE(SRunningStitch::DeleteOutlineImpl(nullptr, "outline"));
}

TEST(LineObjects, PointEditing) {
  STripleStitch line(kABC.points.data(), kABC.View(), 3);
  line.SetDirty(false);
  const PointI p{50, 50};
  // A foreign group and a name without a point index are both ignored silently; the clear dirty
  // mark is the only sign.
  line.SetPoint("hole.1", &p, CurvePointType(0), EnumPointParameters());
  line.SetPoint("outline", &p, CurvePointType(0), EnumPointParameters());
  EXPECT_FALSE(line.IsDirty());
  // Moving a point works without giving a kind, since the point already has one.
  line.SetPoint("outline.1", &p, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(line.points->points[1], p);
  EXPECT_TRUE(line.IsDirty());

  line.SetDirty(false);
  EXPECT_FALSE(line.InsertPoint("hole.1", p, CurvePointType(0), eInsertAsGiven));
  // A new point needs a kind, so the empty one that was enough for moving a point is refused here.
  EXPECT_FALSE(line.InsertPoint("outline.1", p, CurvePointType(), eInsertAsGiven));
  EXPECT_FALSE(line.IsDirty());
  // Index -1 appends: three points become four and the new one is at the back.
  EXPECT_TRUE(line.InsertPoint("outline.-1", PointI{7, 7}, CurvePointType(1), eInsertAsGiven));
  EXPECT_EQ(line.GetCount(), 4);
  EXPECT_EQ(line.points->points.back(), (PointI{7, 7}));
  EXPECT_TRUE(line.IsDirty());

  line.SetDirty(false);
  EXPECT_FALSE(line.DeletePoint("outline.9"));
  EXPECT_TRUE(line.DeletePoint("outline.0"));
  EXPECT_TRUE(line.DeletePoint("outline.0"));
  // Two deletions have taken the line from four points to two, and it does not give up another.
  // Index 0 still exists, so it is the number of points that refuses and not the name.
  EXPECT_FALSE(line.DeletePoint("outline.0"));
  EXPECT_EQ(line.GetCount(), 2);
  EXPECT_TRUE(line.IsDirty());
}

TEST(LineObjects, Enumeration) {
  SDoubleStitch line(kABC.points.data(), kABC.View(), 3);
  std::vector<std::string> groups;
  auto collect = [&](const char* name, const EnumData& data, MyObject* owner) {
    groups.emplace_back(name);
    // The callback gets kinds in the curve form only, the integer pointer being null, so code that
    // reads the enumeration has to look at the right one of the two.
    EXPECT_EQ(data.count, 3u);
    EXPECT_EQ(data.intKinds, nullptr);
    EXPECT_NE(data.curveKinds, nullptr);
    EXPECT_EQ(data.type, EnumData::eOpenLine);
    EXPECT_EQ(data.flags, 1u);
    EXPECT_EQ(owner, &line);
    return false;
  };
  line.EnumPointData(collect, "hole", EnumPointParameters());
  EXPECT_TRUE(groups.empty());
  // An empty name and a null name both mean every group, so together with the exact name the
  // callback runs three times.
  line.EnumPointData(collect, "", EnumPointParameters());
  line.EnumPointData(collect, nullptr, EnumPointParameters());
  line.EnumPointData(collect, "outline", EnumPointParameters());
  EXPECT_EQ(groups, (std::vector<std::string>{"outline", "outline", "outline"}));
  EXPECT_EQ(line.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{1, "outline"}}));

  line.SetDirty(false);
  // The callback writes to the offered points and returns true to say so, and that return value is
  // what marks the line dirty.
  line.EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        data.points[2] = {1, 2};
        return true;
      },
      nullptr, EnumPointParameters());
  EXPECT_EQ(line.points->points[2], (PointI{1, 2}));
  EXPECT_TRUE(line.IsDirty());
  // An empty callback throws as soon as it is called for the line with points. The line without
  // points below never gets as far as calling it, so nothing is thrown there.
  EXPECT_THROW(line.EnumPointData(MyObject::EnumPointCallback(), nullptr, EnumPointParameters()),
               std::bad_function_call);
  SDoubleStitch empty;
  empty.EnumPointData(MyObject::EnumPointCallback(), nullptr, EnumPointParameters());
}

TEST(LineObjects, RecordsInEverySchema) {
  SRunningStitch running(kABC.points.data(), kABC.View(), 3, 33);
  running.isCutworkNeedle = true;
  running.cutworkLeaveTabs = false;
  running.cutworkTabDistance = 250;
  running.cutworkType = 2;
  const Bytes current = RecordOf(running);
  EXPECT_EQ(SchemaOf(current), 3u);
  // Both write versions give this same body; only the schema number differs, 3 for the current one
  // and 2 for version 2.
  const Bytes expectedBody = {33, 0, 0, 0, 3, 0, 0, 0, 0x00, 0x00, 1, 0xC8, 0x01, 0x00, 0, 0xC8, 0x01, 0xC8, 0x01,
                              1, 1, 0, 0xFA, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(BodyOf(current), expectedBody);
  const Bytes old = RecordOf(running, eWriteVersion2);
  EXPECT_EQ(SchemaOf(old), 2u);
  EXPECT_EQ(BodyOf(old), expectedBody);
  // Only version 2 asks for the older number. Version 1 gets the current schema, so the numbers do
  // not rise with the version.
  EXPECT_EQ(SchemaOf(RecordOf(running, eWriteVersion1)), 3u);

  for (const Bytes& record : {current, old}) {
    const auto read = ReadAs<SRunningStitch>(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stitchLength, 33u);
    EXPECT_EQ(read->points->points, kABC.points);
    EXPECT_EQ(KindsOf(*read), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(read->isCutworkNeedle);
    EXPECT_FALSE(read->cutworkLeaveTabs);
    EXPECT_EQ(read->cutworkTabDistance, 250);
    EXPECT_EQ(read->cutworkType, 2);
  }

  // Schema 1 has no cutwork settings: they keep their defaults.
  const Bytes schema1 = MakeRecord(eRunningStitch, 1, Bytes(expectedBody.begin(), expectedBody.begin() + 20));
  // The record ends after the points, so reading any cutwork field for schema 1 would run past its
  // end.
  const auto read1 = ReadAs<SRunningStitch>(schema1);
  ASSERT_TRUE(read1);
  EXPECT_EQ(read1->GetCount(), 3);
  EXPECT_FALSE(read1->isCutworkNeedle);
  EXPECT_TRUE(read1->cutworkLeaveTabs);
  EXPECT_EQ(read1->cutworkTabDistance, 300);

  SDoubleStitchZZR zigzag(kABC.points.data(), kABC.View(), 2);
  zigzag.zigzagWidth = 9;
  // The value needs more than one byte, so a field stored as a flag or cut to a byte would not
  // come back as 0x102.
  zigzag.isLinkingStitch = 0x102;
  const Bytes zz = RecordOf(zigzag);
  EXPECT_EQ(SchemaOf(zz), 1u);
  EXPECT_EQ(SchemaOf(RecordOf(zigzag, eWriteVersion2)), 0u);
  EXPECT_EQ(BodyOf(zz), (Bytes{20, 0, 0, 0, 9, 0, 0, 0, 2, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0xC8, 0x01, 0, 1}));
  // The body written for schema 1 is read under schema 0, which works because both have the same
  // layout.
  const auto readZigzag = ReadAs<SDoubleStitchZZR>(MakeRecord(eDoubleStitchZZR, 0, BodyOf(zz)));
  ASSERT_TRUE(readZigzag);
  EXPECT_EQ(readZigzag->zigzagWidth, 9u);
  EXPECT_EQ(readZigzag->isLinkingStitch, 0x102u);
  EXPECT_EQ(readZigzag->GetCount(), 2);

  for (const auto& line : std::vector<std::shared_ptr<SLineObject>>{
           std::make_shared<SDoubleStitch>(kABC.points.data(), kABC.View(), 3, 44),
           std::make_shared<STripleStitch>(kABC.points.data(), kABC.View(), 3, 44)}) {
    const Bytes record = RecordOf(*line);
    EXPECT_EQ(SchemaOf(record), 2u);
    EXPECT_EQ(SchemaOf(RecordOf(*line, eWriteVersion2)), 1u);
    // Schemas 1 and 2 of these two types share one body, and whichever number was read, writing
    // again gives the current record.
    for (const unsigned schema : {1u, 2u}) {
      const auto read = ReadRecord(MakeRecord(line->ObjectName(), schema, BodyOf(record)));
      ASSERT_TRUE(read);
      EXPECT_EQ(RecordOf(*read), record);
    }
  }
}

TEST(LineObjects, UnknownSchemasAreRefused) {
  const struct {
    unsigned type;
    unsigned schema;
  } cases[] = {{eRunningStitch, 0}, {eRunningStitch, 4}, {eDoubleStitch, 0}, {eDoubleStitch, 3},
               {eTripleStitch, 0},  {eTripleStitch, 3},  {eDoubleStitchZZR, 2}};
  for (const auto& c : cases) {
    std::uint32_t state = 0;
    std::uint64_t position = 0;
    EXPECT_EQ(ReadRecord(MakeRecord(c.type, c.schema, {20, 0, 0, 0, 0, 0, 0, 0}), &state, &position), nullptr);
    EXPECT_EQ(state & 1u, 1u);
    EXPECT_EQ(position, 16u);
  }
  // Refused before anything is read, after the line was emptied.
  SDoubleStitch line(kABC.points.data(), kABC.View(), 3);
  KyvSoftware::MemoryReadArchiverT<> archiver(Bytes{1, 2, 3});
  EXPECT_THROW(line.Serialize(archiver, SerializationTuple(7, 0, eWriteCurrentSchemas)),
               KyvSoftware::CBaseArchiver::BadSchema);
  EXPECT_EQ(line.GetCount(), 0);
  EXPECT_EQ(archiver.GetPos(), 0u);
}

TEST(LineObjects, KeyValueForms) {
  const Points two = {{{10, 20}, {-3, 4}}, {0, 0}};
  SRunningStitch running(two.points.data(), two.View(), 2);
  // Each point is written as x, y and kind. The points were given kind 0, and the 1 in the text is
  // what the constructor made of the two ends.
  EXPECT_EQ(KeyValueText(running),
            "SRunningStitch: \n  stitchLength: 20\n  cutworkLeaveTabs: 1\n  cutworkTabDistance: 300\n"
            "  cutworkType: 0\n  isCutworkNeedle: 0\n  pointData: \n    outline: 10,20,1;-3,4,1;\n");
  EXPECT_EQ(KeyValueText(SDoubleStitch(two.points.data(), two.View(), 2, 30)),
            "SDoubleStitch: \n  stitchLength: 30\n  pointData: \n    outline: 10,20,1;-3,4,1;\n");
  SDoubleStitchZZR zigzag(two.points.data(), two.View(), 2);
  // The text shows 0 for a linking value of 2, so it does not carry the raw number. The binary
  // record does, as the round trip of 0x102 shows.
  zigzag.isLinkingStitch = 2;
  EXPECT_EQ(KeyValueText(zigzag),
            "SDoubleStitchZZR: \n  stitchLength: 20\n  isLinkingStitch: 0\n  zigzagWidth: 6\n"
            "  pointData: \n    outline: 10,20,1;-3,4,1;\n");
  // Without points the heading for the point data still appears, but no outline line follows it.
  EXPECT_EQ(KeyValueText(STripleStitch()), "STripleStitch: \n  stitchLength: 20\n  pointData: \n");
}

TEST(LineObjects, Conversions) {
  const SDoubleStitch doubled(kABC.points.data(), kABC.View(), 3, 44);
  const auto triple = doubled.ConvertObject(eTripleStitch, 0);
  const auto* asTriple = dynamic_cast<const STripleStitch*>(triple.get());
  ASSERT_NE(asTriple, nullptr);
  // The source has a stitch length of 44, yet the result has the default of 20: a conversion takes
  // over points and kinds, not settings.
  EXPECT_EQ(asTriple->stitchLength, 20u);
  EXPECT_EQ(asTriple->points->points, kABC.points);
  EXPECT_EQ(KindsOf(*asTriple), KindsOf(doubled));

  const SRunningStitch running(kABC.points.data(), kABC.View(), 3, 44);
  // Converting to the type it already has gives null and not a copy, so a caller that wants a copy
  // has to clone.
  EXPECT_EQ(running.ConvertObject(eRunningStitch, 0), nullptr);
  EXPECT_EQ(running.ConvertObject(eFillStitch, 0), nullptr);
  for (const ObjectTypes target : {eDoubleStitch, eTripleStitch, eDoubleStitchZZR}) {
    const auto converted = running.ConvertObject(target, 0);
    ASSERT_TRUE(converted) << target;
    EXPECT_EQ(converted->ObjectName(), target);
    const auto* line = dynamic_cast<const SLineObject*>(converted.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points->points, kABC.points);
    EXPECT_EQ(line->stitchLength, 20u);
  }
  const auto back = doubled.ConvertObject(eRunningStitch, 0);
  ASSERT_TRUE(back);
  EXPECT_FALSE(dynamic_cast<const SRunningStitch&>(*back).isCutworkNeedle);
  for (const ObjectTypes target : {eSatinLine, eArea, eMotifLine}) {
    const auto made = ConvertBetweenLineTypes(target, kABC.points.data(), kABC.View(), 3, &doubled);
    ASSERT_TRUE(made) << target;
    EXPECT_EQ(made->ObjectName(), target);
  }
  // Only the area takes the source object, and needs one.
  EXPECT_EQ(ConvertBetweenLineTypes(eArea, kABC.points.data(), kABC.View(), 3, nullptr), nullptr);
  const auto fromEmpty = SDoubleStitch().ConvertObject(eRunningStitch, 0);
  // An empty line still converts, into an empty line of the new type; null would mean that the
  // conversion is not offered.
  ASSERT_TRUE(fromEmpty);
  EXPECT_EQ(dynamic_cast<const SLineObject&>(*fromEmpty).GetCount(), 0);
}

TEST(LineObjects, CopyPropertiesAndClone) {
  SRunningStitch source(kABC.points.data(), kABC.View(), 3, 70);
  source.isCutworkNeedle = true;
  source.cutworkType = 3;
  source.cutworkTabDistance = 120;
  source.cutworkLeaveTabs = false;
  SRunningStitch target;
  target.CopyProperties(&source);
  EXPECT_EQ(target.stitchLength, 70u);
  EXPECT_TRUE(target.isCutworkNeedle);
  EXPECT_EQ(target.cutworkType, 3);
  EXPECT_EQ(target.cutworkTabDistance, 120);
  EXPECT_FALSE(target.cutworkLeaveTabs);
  // Copying the properties takes over the settings but leaves the target's points alone, here
  // none.
  EXPECT_EQ(target.GetCount(), 0);

  SDoubleStitchZZR zigzag;
  zigzag.zigzagWidth = 3;
  // The source is of another type, so its stitch length of 90 is not taken over. The cast to a
  // reference gives the temporary an address, and the temporary lives until the call has returned.
  zigzag.CopyProperties(&static_cast<const MyObject&>(SDoubleStitch(kABC.points.data(), kABC.View(), 3, 90)));
  EXPECT_EQ(zigzag.stitchLength, 20u);
  EXPECT_EQ(zigzag.zigzagWidth, 3u);
  SDoubleStitch plain;
  plain.CopyProperties(&zigzag);
  EXPECT_EQ(plain.stitchLength, 20u);

  auto cutwork = std::make_shared<SRunningStitch>(kABC.points.data(), kABC.View(), 3, 70);
  cutwork->CopyProperties(&source);
  const std::vector<std::shared_ptr<SLineObject>> lines = {
      cutwork, std::make_shared<SDoubleStitch>(kABC.points.data(), kABC.View(), 3, 9),
      std::make_shared<SDoubleStitchZZR>(kABC.points.data(), kABC.View(), 3),
      std::make_shared<STripleStitch>(kABC.points.data(), kABC.View(), 3, 9)};
  for (const auto& line : lines) {
    const auto clone = line->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->ObjectName(), line->ObjectName());
    // Equal records mean that every written field was cloned, including the cutwork settings of
    // the first line.
    EXPECT_EQ(RecordOf(*clone), RecordOf(*line));
  }
}

TEST(LineObjects, SetLinePointsStopsAtTheFirstRefusal) {
  STripleStitch line;
  const Points points = {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0, 0, -1, 0}};
  // The kind -1 of the third point is refused, and the fourth is not tried although its kind is
  // valid. The two points before it stay, so a refusal leaves a shortened line and not an empty
  // one.
  SetLinePointsImpl(line, points.points.data(), points.View(), 4);
  EXPECT_EQ(line.GetCount(), 2);
  EXPECT_EQ(KindsOf(line), (std::vector<int>{0, 0}));
}

TEST(LineObjects, StitchingByRunType) {
  const Points line = {{{0, 0}, {100, 0}}, {1, 1}};
  const std::vector<StitchValue> running =
      StitchesOf(SRunningStitch(line.points.data(), line.View(), 2, 50));
  ASSERT_FALSE(running.empty());
  // The first needle point is the move to the start of the line and is not visible.
  EXPECT_EQ(running.front(), (StitchValue{0, 0, 0, true, false}));
  EXPECT_EQ(running.back(), (StitchValue{100, 0}));

  const std::vector<StitchValue> doubled = StitchesOf(SDoubleStitch(line.points.data(), line.View(), 2, 50));
  EXPECT_EQ(doubled.back(), (StitchValue{0, 0}));
  EXPECT_GT(doubled.size(), running.size());

  SDoubleStitchZZR plainZigzag(line.points.data(), line.View(), 2);
  plainZigzag.stitchLength = 50;
  plainZigzag.zigzagWidth = 0;
  // With a width of 0 there is no zigzag to sew, so the result must equal the double line at
  // either setting of the linking value.
  for (const std::uint32_t linking : {0u, 1u}) {
    plainZigzag.isLinkingStitch = linking;
    EXPECT_EQ(StitchesOf(plainZigzag), doubled);
  }

  const std::vector<StitchValue> triple = StitchesOf(STripleStitch(line.points.data(), line.View(), 2, 50));
  // A triple line goes there, back and there again. It therefore has more stitches than the double
  // line and ends at the far end, where the double line ends at its start.
  EXPECT_GT(triple.size(), doubled.size());
  EXPECT_EQ(triple.back(), (StitchValue{100, 0}));

  // An empty line adds nothing and still leaves the object clean.
  auto context = Context();
  const SRunningStitch empty;
  empty.CreateStitches(*context);
  EXPECT_FALSE(empty.IsDirty());
  EXPECT_EQ(context->GetStitchesCount(), 0u);
}

// Line objects whose needle points were found ahead sew what they sew in turn, after a
// line ending elsewhere, at the context's scale; a plan of another scale is not used.
TEST(LineObjects, LinesPreparedAheadSewWhatTheySewInTurn) {
  const Points curved = {{{0, 0}, {130, 40}, {260, 0}, {300, 170}, {90, 210}}, {1, 0, 1, 0, 1}};
  const Points straight = {{{5, 5}, {205, 5}}, {1, 1}};
  std::vector<std::pair<std::string, std::unique_ptr<SLineObject>>> lines;
  for (const Points* p : {&curved, &straight}) {
    const std::string of = p == &curved ? " (curved)" : " (straight)";
    lines.emplace_back("running" + of, std::make_unique<SRunningStitch>(p->points.data(), p->View(), p->Count(), 35));
    lines.emplace_back("double" + of, std::make_unique<SDoubleStitch>(p->points.data(), p->View(), p->Count(), 35));
    lines.emplace_back("triple" + of, std::make_unique<STripleStitch>(p->points.data(), p->View(), p->Count(), 35));
    // Width 0 takes the plain double path, so both ways of sewing a zigzag line are compared, each
    // with both linking values.
    for (const std::uint32_t width : {0u, 6u, 15u})
      for (const std::uint32_t linking : {0u, 1u}) {
        auto zigzag = std::make_unique<SDoubleStitchZZR>(p->points.data(), p->View(), p->Count());
        zigzag->stitchLength = 30;
        zigzag->zigzagWidth = width;
        zigzag->isLinkingStitch = linking;
        lines.emplace_back("zigzag " + std::to_string(width) + "/" + std::to_string(linking) + of, std::move(zigzag));
      }
  }
  lines.emplace_back("empty", std::make_unique<SRunningStitch>());
  const SRunningStitch before(straight.points.data(), straight.View(), straight.Count(), 50);
  for (const double scale : {1.0, 1.5}) {
    for (const auto& [name, line] : lines) {
      // Sews the line after another one in a fresh context and returns its stitches with the
      // context's total, so stitches that ended up elsewhere would show as well. A null plan means
      // sewing in turn, which gives the reference.
      const auto sew = [&](const PreparedStitches* plan) {
        auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
        before.CreateStitches(*context);
        // The dirty mark is set by hand so that the check after sewing shows this very run cleared
        // it, also when the line was sewn before.
        line->SetDirty(true);
        line->CreateStitchesPrepared(*context, plan);
        EXPECT_FALSE(line->IsDirty()) << name;
        return std::make_pair(Values(CachedStitches(*line)), context->GetStitchesCount());
      };
      const auto inTurn = sew(nullptr);
      if (name != "empty") {
        EXPECT_FALSE(inTurn.first.empty()) << name;
      }
      const std::unique_ptr<PreparedStitches> plan = line->PrepareStitches(scale, scale);
      // Even the empty line gets a plan. Null is kept for lines that cannot be prepared, such as
      // the cutwork line at the end.
      ASSERT_NE(plan, nullptr) << name;
      EXPECT_EQ(sew(plan.get()), inTurn) << name << " at " << scale;
      // Only the first of the two scales is doubled, so a plan has to match in both before it may
      // be used.
      const std::unique_ptr<PreparedStitches> otherScale = line->PrepareStitches(scale * 2, scale);
      EXPECT_EQ(sew(otherScale.get()), inTurn) << name << " at " << scale;
    }
  }
  // A cutwork line changes threads as it goes: it is sewn in turn only.
  auto cutwork = CutworkLine(straight, 1, true);
  EXPECT_EQ(cutwork->PrepareStitches(1, 1), nullptr);
}

TEST(LineObjects, CutworkNeedlesByDirection) {
  // The table fits needles at -45, 0, 45 and 90 degrees, each taking directions up to 30 degrees
  // away, with opposite directions alike. At 15 degrees needles 2 and 3 both cut, being 15 and 30
  // away; at 14.9 needle 3 is 30.1 away and drops out.
  const struct {
    double degrees;
    unsigned needles;  // bit k: needle k + 1
  } cases[] = {
      {0, 0b0010},   {45, 0b0100},  {20, 0b0110},   {-20, 0b0011},  {90, 0b1000},   {-90, 0b1000},
      {180, 0b0010}, {-180, 0b0010}, {135, 0b0001}, {-135, 0b0100}, {-45, 0b0001},  {30, 0b0110},
      {15, 0b0110},  {14.9, 0b0010}, {70, 0b1100},  {75, 0b1100},   {75.1, 0b1000}, {-60, 0b1001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutworkNeedlesForDirection(c.degrees), c.needles) << c.degrees;
  }
}

TEST(LineObjects, CutworkSplitsTheLineOverTheNeedles) {
  const Points horizontal = {{{0, 0}, {200, 0}}, {1, 1}};
  const Points diagonal = {{{0, 0}, {200, 200}}, {1, 1}};

  const Cut byDirection = CutLine(*CutworkLine(horizontal, 1, false));
  // A horizontal line has direction 0, which needle 2 cuts alone; the 0 after it is the return to
  // the thread from before.
  EXPECT_EQ(byDirection.needles, (std::vector<int>{2, 0}));
  EXPECT_EQ(byDirection.stitches.front(), (StitchValue{0, 0, 1}));
  // Back to the thread before, at the end of the cut.
  EXPECT_EQ(byDirection.stitches.back(), (StitchValue{200, 0, 1}));

  EXPECT_EQ(CutLine(*CutworkLine(diagonal, 1, false)).needles, (std::vector<int>{3, 0}));

  // Type 0: needles 1 and 2 each cut the whole path.
  const Cut twice = CutLine(*CutworkLine(horizontal, 0, false));
  EXPECT_EQ(twice.needles, (std::vector<int>{1, 2, 0}));
  // The last stitch belongs to the restored thread and is left out. What remains are two passes of
  // equal length, compared one against the other.
  const std::size_t half = (twice.stitches.size() - 1) / 2;
  ASSERT_EQ(twice.stitches.size(), 2 * half + 1);
  for (std::size_t i = 0; i < half; ++i) {
    EXPECT_EQ(twice.stitches[i].x, twice.stitches[half + i].x);
    EXPECT_EQ(twice.stitches[i].type, twice.stitches[half + i].type);
  }
  EXPECT_EQ(twice.stitches[half - 1], (StitchValue{200, 0}));

  // Nothing of the line is sewn with the thread before it.
  for (const StitchValue& s : twice.stitches) EXPECT_TRUE(s.flag);
}

TEST(LineObjects, CutworkHidesMovesLongerThanTheStitchLengthAnd40) {
  // Stitch length 100 and a tab over the needle point at 100: the cut jumps from the start
  // to the end of the line.
  const struct {
    int length;
    bool visible;
  } cases[] = {{140, true}, {141, false}};
  for (const auto& c : cases) {
    const Points line = {{{0, 0}, {c.length, 0}}, {1, 1}};
    auto cutwork = CutworkLine(line, 0, true, 100);
    // The tab distance must leave a tab over the needle point at 100, or the cut would stop there
    // and the long move would not arise.
    cutwork->cutworkTabDistance = 190;
    const Cut cut = CutLine(*cutwork);
    EXPECT_EQ(cut.needles, (std::vector<int>{1, 2, 0}));
    // Stitch length 100 plus 40 makes the limit 140: a move of exactly 140 is still visible, and
    // one of 141 is hidden.
    const StitchValue end = {c.length, 0, 0, true, c.visible};
    // Each needle gives three stitches: the thread change at the start, a needle point there and
    // the jump to the end. The seventh is the change back to the old thread, at the end of the
    // line.
    const std::vector<StitchValue> expected = {{0, 0, 1}, {0, 0}, end, {0, 0, 1}, {0, 0}, end, {c.length, 0, 1}};
    EXPECT_EQ(cut.stitches, expected) << c.length;
  }
}

}  // namespace line_objects_test
