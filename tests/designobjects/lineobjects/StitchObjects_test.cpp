/*
 * Tests the small objects that stand for one command or one stitch run: stop, tie, alignment, jump
 * and normal stitch, with the colour stitch in a few places. They share a protocol of records,
 * key-value text, named points, copying and conversion, which most tests run through tables of
 * cases. The sewing tests depend on order within a context: tie and stop act on its newest stitch
 * and add nothing when there is none, so StitchAt is called first. Normal stitches and alignment
 * marks sew from their own scaled points instead.
 */
#include "designobjects/lineobjects/StitchObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/Localization.h"

namespace stitch_objects_test {

using namespace DesignObjectTests;

namespace {

// Each call gives a context without stitches, which the tests of tie, stop and jump rely on when
// they count.
std::unique_ptr<ICreateStitchesContext> Context(double scale = 1.0) {
  return ICreateStitchesContext::MakeDefault(scale, scale, {});
}

// Puts one stitch at p into the context, so that the commands have a newest stitch.
void StitchAt(ICreateStitchesContext& context, PointI p) {
  // From p to p gives just one stitch, the hidden one at the start, which is enough to be the
  // newest stitch. The length of 60 plays no part at zero distance.
  const SNormalStitch stitch(p, p, 60);
  stitch.CreateStitches(context);
}

// Collects the names of the groups that pass the filter; null for group lets them all through. The
// callback returns false, which tells the object that nothing was changed, so it is not marked
// dirty.
std::vector<std::string> EnumeratedGroups(MyObject& object, const char* group) {
  std::vector<std::string> names;
  object.EnumPointData(
      [&](const char* name, const EnumData&, MyObject*) {
        names.emplace_back(name);
        return false;
      },
      group, EnumPointParameters());
  return names;
}

}  // namespace

TEST(SingleCommandObjects, KnownRecordBodies) {
  // Coordinates are stored doubled, negative ones as twice their size minus one, in groups of
  // seven bits with the low group first: 5 becomes 0x0A, -2 becomes 0x03, and 64 becomes 128,
  // stored as 0x80 0x01. The leading numbers of tie and normal stitch take four bytes, low byte
  // first. The alignment type takes one byte in schema 1 and four in schema 0. A stop of schema 2
  // ends with a two-byte text length, which schema 1 lacks.
  const struct {
    std::shared_ptr<MyObject> object;
    SchemaWriteVersion version;
    unsigned schema;
    Bytes body;
  } cases[] = {
      {std::make_shared<STieStitch>(PointI{5, -2}, 3u), eWriteCurrentSchemas, 0, {0x03, 0, 0, 0, 0x0A, 0x03}},
      {std::make_shared<SAlignment>(PointI{0, 64}, SAlignment::eTopRight), eWriteCurrentSchemas, 1,
       {0x02, 0x00, 0x80, 0x01}},
      {std::make_shared<SAlignment>(PointI{0, 64}, SAlignment::eTopRight), eWriteVersion1, 0,
       {0x02, 0, 0, 0, 0x00, 0x80, 0x01}},
      {std::make_shared<SAlignment>(PointI{0, 64}, SAlignment::ePoint), eWriteVersion1, 0,
       {0x00, 0, 0, 0, 0x00, 0x80, 0x01}},
      {std::make_shared<SStopStitch>(PointI{1, 0}), eWriteCurrentSchemas, 2, {0x02, 0x00, 0x00, 0x00}},
      {std::make_shared<SStopStitch>(PointI{1, 0}), eWriteVersion1, 1, {0x02, 0x00}},
      {std::make_shared<SJumpStitch>(PointI{0, 0}, PointI{-1, 64}), eWriteCurrentSchemas, 0,
       {0x00, 0x00, 0x01, 0x80, 0x01}},
      {std::make_shared<SNormalStitch>(PointI{0, 0}, PointI{-1, 64}, 60), eWriteVersion2, 2,
       {0x3C, 0, 0, 0, 0x00, 0x00, 0x01, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KeyValueText(*c.object));
    const Bytes record = RecordOf(*c.object, c.version);
    EXPECT_EQ(SchemaOf(record), c.schema);
    EXPECT_EQ(BodyOf(record), c.body);
  }
}

TEST(SingleCommandObjects, RecordsReadBackInEverySchema) {
  SStopStitch stop(PointI{-7, 9});
  // The accented letter takes two bytes in UTF-8, so the stored length must count bytes and not
  // characters.
  stop.stopText = "Cut around the appliqu\xC3\xA9";
  const STieStitch tie(PointI{3, 4}, 9u);
  const SAlignment point(PointI{-1, 2}, SAlignment::ePoint);
  const SNormalStitch stitch(PointI{1, 2}, PointI{300, -400}, 35);
  const SJumpStitch jump(PointI{-5, 6}, PointI{7, -8});

  auto readStop = ReadAs<SStopStitch>(RecordOf(stop));
  ASSERT_TRUE(readStop);
  EXPECT_EQ(readStop->point, stop.point);
  EXPECT_EQ(readStop->stopText, stop.stopText);
  // The older stop schema stores the point alone: the position survives, the text does not.
  readStop = ReadAs<SStopStitch>(RecordOf(stop, eWriteVersion1));
  ASSERT_TRUE(readStop);
  EXPECT_EQ(readStop->point, stop.point);
  EXPECT_EQ(readStop->stopText, "");

  auto readTie = ReadAs<STieStitch>(RecordOf(tie));
  ASSERT_TRUE(readTie);
  EXPECT_EQ(readTie->tieType, 9u);
  EXPECT_EQ(readTie->point, tie.point);

  for (const SchemaWriteVersion version : {eWriteCurrentSchemas, eWriteVersion1, eWriteVersion2}) {
    const auto readPoint = ReadAs<SAlignment>(RecordOf(point, version));
    ASSERT_TRUE(readPoint);
    EXPECT_EQ(readPoint->point, point.point);
    // Version 1 has no value for a plain point mark, so it is written as 0 and comes back as a
    // cross. The other two write versions keep it.
    EXPECT_EQ(readPoint->alignmentType, version == eWriteVersion1 ? SAlignment::eCross : SAlignment::ePoint);
  }

  const auto readStitch = ReadAs<SNormalStitch>(RecordOf(stitch));
  ASSERT_TRUE(readStitch);
  EXPECT_EQ(readStitch->stitchLength, 35u);
  EXPECT_EQ(readStitch->from, stitch.from);
  EXPECT_EQ(readStitch->to, stitch.to);

  const auto readJump = ReadAs<SJumpStitch>(RecordOf(jump));
  ASSERT_TRUE(readJump);
  EXPECT_EQ(readJump->from, jump.from);
  EXPECT_EQ(readJump->to, jump.to);
}

TEST(SingleCommandObjects, UnknownSchemasAreSkippedByTheirLength) {
  const struct {
    unsigned type;
    unsigned schema;
  } cases[] = {{eColourStitch, 4}, {eColourStitch, 1}, {eStopStitch, 0}, {eStopStitch, 3},
               {eTieStitch, 1},    {eAlignment, 2},    {eNormalStitch, 1}, {eJumpStitch, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " schema " << c.schema);
    Bytes bytes = MakeRecord(c.type, c.schema, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // A valid record placed right behind the unknown one shows whether reading goes on at the
    // correct byte.
    const Bytes after = RecordOf(SJumpStitch(PointI{1, 1}, PointI{2, 2}));
    bytes.insert(bytes.end(), after.begin(), after.end());
    KyvSoftware::MemoryReadArchiverT<> archiver(bytes);
    EXPECT_EQ(ReadObject(archiver), nullptr);
    EXPECT_EQ(archiver.GetState() & 1u, 1u);
    // Eight bytes of header and twelve of body: the whole body is skipped by its length, though
    // none of it was understood.
    EXPECT_EQ(archiver.GetPos(), 20u);
    const auto next = ReadObject(archiver);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ObjectName(), eJumpStitch);
  }
}

TEST(SingleCommandObjects, ShortStopTextFailsTheRead) {
  // The count promises five bytes, the record holds three.
  const Bytes record = MakeRecord(eStopStitch, 2, {0x00, 0x00, 0x05, 0x00, 'a', 'b', 'c'});
  // A text cut short is an error that throws, unlike an unknown schema, which gives null and lets
  // reading go on.
  EXPECT_THROW(ReadRecord(record), KyvSoftware::Archivers::ReadRanOutOfBytes);
}

TEST(SStopStitch, OverlongTextIsCutAtACharacterBoundary) {
  SStopStitch stop;
  // 65,534 ASCII bytes and a two-byte character: the character does not fit.
  stop.stopText = std::string(65534, 'x') + "\xC3\xA9" + "tail";
  Bytes body = BodyOf(RecordOf(stop));
  // Two bytes for the point (0, 0), two for the text length, then the text.
  ASSERT_EQ(body.size(), 2u + 2u + 65534u);
  EXPECT_EQ(body[2] | (body[3] << 8), 65534);
  auto read = ReadAs<SStopStitch>(RecordOf(stop));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->stopText, std::string(65534, 'x'));

  // With one-byte characters no boundary gets in the way, so the text is cut at exactly the limit.
  stop.stopText = std::string(70000, 'y');
  read = ReadAs<SStopStitch>(RecordOf(stop));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->stopText.size(), SStopStitch::kMaxStopTextBytes);
}

TEST(SStopStitch, BuiltInTextsComeFromTheDefaultLocalization) {
  const struct {
    SStopStitch::EStopText which;
    const char* text;
  } cases[] = {
      {SStopStitch::ePlaceApplique, "Place the appliqu\xC3\xA9 shape onto the placement line"},
      {SStopStitch::eCutAroundApplique, "Cut around the appliqu\xC3\xA9"},
      {SStopStitch::eCutHoleInFabric, "Cut the hole in your fabric"},
      {SStopStitch::ePlaceAppliqueFabric, "Place the appliqu\xC3\xA9 fabric now"},
  };
  SStopStitch stop;
  for (const auto& c : cases) {
    stop.SetStopText(c.which);
    EXPECT_EQ(stop.stopText, c.text);
  }
  // A value past the four listed ones is accepted and ends with the fabric text, which is also the
  // last one set by the loop.
  stop.SetStopText(static_cast<SStopStitch::EStopText>(4));
  EXPECT_EQ(stop.stopText, "Place the appliqu\xC3\xA9 fabric now");
}

TEST(SStopStitch, AHookSetAfterEarlierTextsAnswersTheNextOnes) {
  using namespace KyvSoftware::Localization;
  SStopStitch stop;
  // Fetches a text once before the hook exists, so a text remembered from this call would show up
  // as a failure after the hook is set.
  stop.SetStopText(SStopStitch::eCutHoleInFabric);
  EXPECT_EQ(stop.stopText, "Cut the hole in your fabric");
  // The hook answers for one text and returns an empty optional for the rest, which means that the
  // built-in text is to be used.
  SetLocalizationHook([](StringID id, HookContext) -> KyvSoftware::optional<std::string> {
    if (id == static_cast<StringID>(3)) return std::string("Schneiden");
    return {};
  });
  stop.SetStopText(SStopStitch::eCutHoleInFabric);
  const std::string hooked = stop.stopText;
  stop.SetStopText(SStopStitch::eCutAroundApplique);
  const std::string notHooked = stop.stopText;
  // The hook is not tied to this stop and would affect later tests, so it is taken down before the
  // results are compared; that is why the texts are kept in hooked and notHooked.
  SetLocalizationHook(nullptr);
  EXPECT_EQ(hooked, "Schneiden");
  EXPECT_EQ(notHooked, "Cut around the appliqu\xC3\xA9");
  // With the hook gone the built-in text is back, so the hook's answer was not remembered either.
  stop.SetStopText(SStopStitch::eCutHoleInFabric);
  EXPECT_EQ(stop.stopText, "Cut the hole in your fabric");
}

TEST(SingleCommandObjects, KeyValueForms) {
  // A stop without a text has no stopText line. The tie's type does not appear in its text form at
  // all, so that form alone cannot tell two ties apart.
  SStopStitch stop(PointI{1, -2});
  EXPECT_EQ(KeyValueText(stop), "SStopStitch: \n  pointData: \n    single: 1,-2;\n");
  stop.stopText = "Now";
  EXPECT_EQ(KeyValueText(stop), "SStopStitch: \n  pointData: \n    single: 1,-2;\n  stopText: Now\n");
  EXPECT_EQ(KeyValueText(STieStitch(PointI{5, -2}, 3u)), "STieStitch: \n  pointData: \n    single: 5,-2;\n");
  EXPECT_EQ(KeyValueText(SAlignment(PointI{0, 64}, SAlignment::eTopRight)),
            "SAlignment: \n  pointData: \n    single: 0,64;\n  type: eTopRight\n");
  // Type 9 names no alignment; the text form shows question marks instead of failing.
  EXPECT_EQ(KeyValueText(SAlignment(PointI{0, 0}, 9u)),
            "SAlignment: \n  pointData: \n    single: 0,0;\n  type: ???\n");
  EXPECT_EQ(KeyValueText(SNormalStitch(PointI{0, 0}, PointI{-1, 64}, 60)),
            "SNormalStitch: \n  stitchLength: 60\n  pointData: \n    outline: 0,0,1;-1,64,1;\n");
  EXPECT_EQ(KeyValueText(SJumpStitch(PointI{0, 0}, PointI{-1, 64})),
            "SJumpStitch: \n  pointData: \n    outline: 0,0,1;-1,64,1;\n");

  const std::string colour = KeyValueText(SColourStitch(PointI{3, 4}));
  // A prefix test: only the beginning is fixed, and the point group is looked for further on.
  EXPECT_EQ(colour.rfind("SColourStitch: \n  colourData: \n    manufacturerName: Robison-Anton Rayon 40\n", 0), 0u)
      << colour;
  EXPECT_NE(colour.find("\n  pointData: \n    single: 3,4;\n"), std::string::npos) << colour;
}

TEST(SingleCommandObjects, DefaultsAndTheDefaultMarker) {
  // The marker selects the class's default: type 0 for a tie, a cross for an alignment, length 60
  // for a normal stitch. A plain 0 is a real value and is kept, as the stitch of length 0 shows.
  EXPECT_EQ(STieStitch(PointI{0, 0}, kDefaultSettingMarker).tieType, 0u);
  EXPECT_EQ(SAlignment(kDefaultSettingMarker).alignmentType, SAlignment::eCross);
  EXPECT_EQ(SAlignment(PointI{1, 1}, 4u).alignmentType, SAlignment::eBottomRight);
  EXPECT_EQ(SNormalStitch(static_cast<int>(kDefaultSettingMarker)).stitchLength, 60u);
  EXPECT_EQ(SNormalStitch(0).stitchLength, 0u);
  EXPECT_EQ(SAlignment::ToString(SAlignment::eBottomLeft), "eBottomLeft");
  EXPECT_EQ(SAlignment::ToString(static_cast<SAlignment::AlignmentType>(6)), "???");
}

TEST(SingleCommandObjects, SinglePointProtocol) {
  SStopStitch stop(PointI{1, 1});
  // New objects may count as changed, so the mark is cleared before checking which calls set it.
  stop.SetDirty(false);
  const PointI moved{7, 8};
  // The name has to match in full: another group, another index or a longer word moves nothing and
  // leaves the object unmarked.
  for (const char* name : {"outline.0", "single.1", "singles", ""}) {
    stop.SetPoint(name, &moved, CurvePointType(), EnumPointParameters());
  }
  // A null position under the correct name is ignored as well.
  stop.SetPoint("single.0", nullptr, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(stop.point, (PointI{1, 1}));
  EXPECT_FALSE(stop.IsDirty());
  stop.SetPoint("single.0", &moved, CurvePointType(), EnumPointParameters());
  EXPECT_EQ(stop.point, moved);
  EXPECT_TRUE(stop.IsDirty());

  EXPECT_TRUE(EnumeratedGroups(stop, "outline").empty());
  EXPECT_EQ(EnumeratedGroups(stop, nullptr), std::vector<std::string>{"single"});
  EXPECT_EQ(EnumeratedGroups(stop, "single"), std::vector<std::string>{"single"});
  EXPECT_EQ(stop.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{0, "single"}}));

  STieStitch tie(PointI{2, 3}, 1u);
  tie.SetDirty(false);
  tie.EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        // The callback may edit the points it is given; returning true makes the object take them
        // over and marks it as changed.
        data.points[0] = {-4, -5};
        return true;
      },
      "", EnumPointParameters());
  EXPECT_EQ(tie.point, (PointI{-4, -5}));
  EXPECT_TRUE(tie.IsDirty());
  std::string name;
  // The address of the member itself is returned, not that of a copy, so it is valid no longer
  // than the tie.
  EXPECT_EQ(tie.GetLastPoint(&name), &tie.point);
  EXPECT_EQ(name, "single.0");
  // A command needs its one point, so deleting it is refused.
  EXPECT_FALSE(tie.DeletePoint("single.0"));
}

TEST(SingleCommandObjects, CopyPropertiesOnlyFromTheSameType) {
  STieStitch tie(PointI{0, 0}, 2u);
  tie.SetDirty(false);
  tie.CopyProperties(nullptr);
  // The cast turns the temporary into something whose address can be taken; it lives until the end
  // of this statement, which covers the call. Its setting of 4 differs from the tie's 2, so
  // copying across classes would be noticed.
  tie.CopyProperties(&static_cast<const MyObject&>(SAlignment(4u)));
  EXPECT_EQ(tie.tieType, 2u);
  EXPECT_FALSE(tie.IsDirty());
  tie.CopyProperties(&static_cast<const MyObject&>(STieStitch(PointI{9, 9}, 7u)));
  EXPECT_EQ(tie.tieType, 7u);
  // The setting moves from 2 to 7, while the point stays where it was and the object is not marked
  // as changed.
  EXPECT_EQ(tie.point, (PointI{0, 0}));
  EXPECT_FALSE(tie.IsDirty());

  SStopStitch stop;
  SStopStitch other;
  other.stopText = "x";
  stop.CopyProperties(&other);
  EXPECT_EQ(stop.stopText, "x");

  SNormalStitch stitch(PointI{1, 1}, PointI{2, 2}, 10);
  stitch.SetDirty(false);
  stitch.CopyProperties(&static_cast<const MyObject&>(SNormalStitch(25)));
  EXPECT_EQ(stitch.stitchLength, 25u);
  EXPECT_FALSE(stitch.IsDirty());
  // A jump has no stitch length to give, and being of another class it leaves the 25 alone.
  stitch.CopyProperties(&static_cast<const MyObject&>(SJumpStitch()));
  EXPECT_EQ(stitch.stitchLength, 25u);
}

TEST(SingleCommandObjects, ClonesAndCreatesKeepTheClass) {
  auto stop = std::make_shared<SStopStitch>(PointI{4, 4});
  stop->stopText = "t";
  const std::vector<std::shared_ptr<MyObject>> objects = {
      stop, std::make_shared<STieStitch>(PointI{1, 2}, 5u),
      std::make_shared<SAlignment>(PointI{3, 4}, 3u), std::make_shared<SNormalStitch>(PointI{1, 2}, PointI{3, 4}, 9),
      std::make_shared<SJumpStitch>(PointI{1, 2}, PointI{3, 4})};
  for (const auto& object : objects) {
    const auto clone = object->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->ObjectName(), object->ObjectName());
    // Both forms are compared because neither is enough alone for all classes: the text of a tie,
    // for one, leaves out its type.
    EXPECT_EQ(KeyValueText(*clone), KeyValueText(*object));
    EXPECT_EQ(RecordOf(*clone), RecordOf(*object));
    // Create gives an object of the same class, and nothing is asked of its settings; Clone above
    // has to match the original in full.
    const auto created = object->Create();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->ObjectName(), object->ObjectName());
    EXPECT_EQ(object->ConvertObject(eColourStitch, 0), nullptr);
  }
}

TEST(SingleCommandObjects, TieAroundTheNewestStitch) {
  auto context = Context();
  const STieStitch early(PointI{0, 0}, 3u);
  // Sewn into an empty context: with no newest stitch to tie around, nothing is added to the cache
  // or the context.
  early.CreateStitches(*context);
  EXPECT_TRUE(CachedStitches(early).empty());
  EXPECT_EQ(context->GetStitchesCount(), 0u);

  StitchAt(*context, PointI{100, 50});
  const STieStitch tie(PointI{5, -2}, 3u);
  tie.CreateStitches(*context);
  EXPECT_FALSE(tie.IsDirty());
  const auto stitches = CachedStitches(tie);
  ASSERT_EQ(stitches.size(), 5u);
  // The tie gathers around the newest stitch at (100, 50), not around its own point (5, -2). It
  // moves along y alone, by 0, -8, -2, -6 and back to 0, so the next object starts where the last
  // one ended.
  const std::vector<std::pair<int, int>> expected = {{100, 50}, {100, 42}, {100, 48}, {100, 44}, {100, 50}};
  EXPECT_EQ(Positions(stitches), expected);

  const STieStitch unknown(PointI{0, 0}, 0xFFFFFFFFu);
  const auto before = context->GetStitchesCount();
  unknown.CreateStitches(*context);
  // Whatever an unknown type lays, the context and the object's cache have to agree on the number.
  EXPECT_EQ(context->GetStitchesCount() - before, CachedStitches(unknown).size());
}

TEST(SingleCommandObjects, StopAtTheNewestStitch) {
  auto context = Context();
  SStopStitch stop(PointI{9, 9});
  stop.stopText = "Cut";
  // The same stop is sewn twice: first with no stitch before it, which adds nothing, then again
  // after one at (10, 20). The second run puts the stop there and not at its own point (9, 9).
  stop.CreateStitches(*context);
  EXPECT_TRUE(CachedStitches(stop).empty());
  StitchAt(*context, PointI{10, 20});
  stop.CreateStitches(*context);
  const auto stitches = CachedStitches(stop);
  ASSERT_EQ(stitches.size(), 1u);
  EXPECT_EQ(stitches[0].type, EmbStitchType::Stop);
  EXPECT_EQ(stitches[0].position, (PointI{10, 20}));
}

TEST(SingleCommandObjects, AlignmentMarks) {
  const struct {
    unsigned type;
    std::vector<std::pair<int, int>> positions;
  } cases[] = {
      {SAlignment::eTopRight, {{10, 20}, {-40, 20}, {10, 20}, {10, 70}, {10, 20}}},
      {SAlignment::ePoint, {{10, 20}, {10, 20}}},
      {9, {{10, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // At scale 2 the point (5, 10) lands on (10, 20). Each arm of the corner mark is 50 long in
    // the output, from 10 to -40 and from 20 to 70, with a return to the corner after each.
    // Unknown type 9 still sews the point once.
    auto context = Context(2.0);
    const SAlignment alignment(PointI{5, 10}, c.type);
    alignment.CreateStitches(*context);
    EXPECT_EQ(Positions(CachedStitches(alignment)), c.positions);
  }
}

TEST(SNormalStitch, StitchesBetweenTheScaledPoints) {
  // Equal points leave just the hidden stitch at the start. Length 0 does not split the line, so
  // 1000 units become one stitch, while length 50 splits 100 into two. At scale 0.5 halves are
  // rounded away from zero: -1.5 becomes -2 and 2.5 becomes 3.
  const struct {
    PointI from;
    PointI to;
    int length;
    double scale;
    std::vector<StitchValue> stitches;
  } cases[] = {
      {{0, 0}, {0, 0}, 60, 1.0, {{0, 0, 0, true, false}}},
      {{0, 0}, {1000, 0}, 0, 1.0, {{0, 0, 0, true, false}, {1000, 0}}},
      {{-3, 5}, {7, 9}, 60, 0.5, {{-2, 3, 0, true, false}, {4, 5}}},
      {{0, 0}, {100, 0}, 50, 1.0, {{0, 0, 0, true, false}, {50, 0}, {100, 0}}},
  };
  for (const auto& c : cases) {
    auto context = Context(c.scale);
    const SNormalStitch stitch(c.from, c.to, c.length);
    stitch.CreateStitches(*context);
    EXPECT_FALSE(stitch.IsDirty());
    EXPECT_EQ(Values(CachedStitches(stitch)), c.stitches);
  }
}

TEST(SJumpStitch, AddsNoStitchesAndConvertsBothWays) {
  auto context = Context();
  const SJumpStitch jump(PointI{1, 2}, PointI{30, 40});
  jump.CreateStitches(*context);
  // A jump adds nothing to the context, yet generation still counts as done and clears the mark.
  EXPECT_FALSE(jump.IsDirty());
  EXPECT_TRUE(CachedStitches(jump).empty());
  EXPECT_EQ(context->GetStitchesCount(), 0u);

  const SNormalStitch stitch(PointI{1, 2}, PointI{30, 40}, 35);
  const auto asJump = stitch.ConvertObject(eJumpStitch, 0);
  ASSERT_TRUE(asJump);
  const auto back = asJump->ConvertObject(eNormalStitch, 0);
  const auto* again = dynamic_cast<const SNormalStitch*>(back.get());
  ASSERT_NE(again, nullptr);
  // The jump has no stitch length, so the original 35 is lost on the way. The way back sets 80,
  // which is not the 60 that the default marker gives.
  EXPECT_EQ(again->stitchLength, 80u);
  EXPECT_EQ(again->from, (PointI{1, 2}));
  EXPECT_EQ(again->to, (PointI{30, 40}));
  EXPECT_EQ(stitch.ConvertObject(eRunningStitch, 0), nullptr);
  EXPECT_EQ(asJump->ConvertObject(eJumpStitch, 0), nullptr);
}

TEST(SNormalStitch, TwoPointProtocol) {
  // Index 0 moves the first point. Another index, or a dot with no number behind it, moves the
  // second one; without the dot, or in another group, nothing moves.
  const struct {
    const char* name;
    PointI from;
    PointI to;
  } cases[] = {
      {"outline.0", {9, 9}, {2, 2}}, {"outline.1", {1, 1}, {9, 9}}, {"outline.7", {1, 1}, {9, 9}},
      {"outline.", {1, 1}, {9, 9}},  {"outline", {1, 1}, {2, 2}},   {"single.0", {1, 1}, {2, 2}},
  };
  const PointI p{9, 9};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SNormalStitch stitch(PointI{1, 1}, PointI{2, 2}, 60);
    stitch.SetDirty(false);
    stitch.SetPoint(c.name, &p, CurvePointType(), EnumPointParameters());
    EXPECT_EQ(stitch.from, c.from);
    EXPECT_EQ(stitch.to, c.to);
    const bool moved = stitch.from != PointI{1, 1} || stitch.to != PointI{2, 2};
    // The mark must follow the points: a name that moved nothing must not make the object look
    // changed.
    EXPECT_EQ(stitch.IsDirty(), moved);
  }

  SJumpStitch jump(PointI{1, 1}, PointI{2, 2});
  jump.SetDirty(false);
  std::vector<int> kinds;
  jump.EnumPointData(
      [&](const char* name, const EnumData& data, MyObject*) {
        EXPECT_STREQ(name, "outline");
        kinds.assign(data.intKinds, data.intKinds + data.count);
        // This edit is to be thrown away, because the callback returns false: the object keeps (2,
        // 2) and stays unmarked. The same edit with true, further down, is taken over.
        data.points[1] = {5, 5};
        return false;
      },
      nullptr, EnumPointParameters());
  // Both points are reported as corners, the same 1 that closes each outline entry in the text
  // form.
  EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
  EXPECT_EQ(jump.to, (PointI{2, 2}));
  EXPECT_FALSE(jump.IsDirty());
  jump.EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        data.points[1] = {5, 5};
        return true;
      },
      "outline", EnumPointParameters());
  EXPECT_EQ(jump.to, (PointI{5, 5}));
  EXPECT_TRUE(jump.IsDirty());
  EXPECT_TRUE(EnumeratedGroups(jump, "single").empty());
  std::string first, last;
  // First and last give the addresses of the two members, with names that SetPoint accepts.
  EXPECT_EQ(jump.GetFirstPoint(&first), &jump.from);
  EXPECT_EQ(jump.GetLastPoint(&last), &jump.to);
  EXPECT_EQ(first, "outline.0");
  EXPECT_EQ(last, "outline.1");
}

TEST(SingleCommandObjects, TheFactoryMakesEveryClass) {
  for (const ObjectTypes type : {eNormalStitch, eJumpStitch, eStopStitch, eColourStitch, eTieStitch,
                                 eAlignment}) {
    // A class missing from the factory would give null here, and the type number is printed to
    // tell which one.
    const auto object = Factory::FactorySingleton::Create(type);
    ASSERT_TRUE(object) << type;
    EXPECT_EQ(object->ObjectName(), type);
  }
}

}  // namespace stitch_objects_test
