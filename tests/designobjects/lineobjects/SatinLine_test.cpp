/*
 * Tests SSatinLine, a satin column laid along one line of points, from its constructor through
 * records, text, copying and conversion to the stitches. Line and Sample build the objects, Body
 * and the record helpers turn them into bytes, and StitchLine sews them in a fresh context. The
 * later tests use Sewn to compare two ways to the same stitches: CreateStitches on its own, and
 * PrepareStitches followed by CreateStitchesPrepared. The two must agree stitch for stitch, and on
 * one core the preparing step gives no plan at all.
 */
#include "designobjects/lineobjects/SatinLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/WorkPool.h"

namespace satin_line_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

// Passed as width or density, this asks the constructor for its own value, 40 and 4 respectively,
// as the first test checks.
constexpr int kDefault = SSatinLine::kDefaultMarker;

std::unique_ptr<SSatinLine> Line(const std::vector<PointI>& points, std::vector<ECurvePointType> kinds,
                                 int width = kDefault, int density = kDefault) {
  // The view merely points into kinds. That parameter is a copy owned by this function, so the
  // pointer holds until the constructor has returned.
  PointTypeView view;
  view.curveKinds = kinds.data();
  return std::make_unique<SSatinLine>(points.data(), view, static_cast<int>(points.size()), width, density);
}

// Each setting differs from its default and the two ends differ from each other, so a lost field
// or swapped ends would show in the tests that use this line.
std::unique_ptr<SSatinLine> Sample() {
  auto line = Line({{0, 0}, {200, 40}, {400, 0}}, {eCornerPoint, eCurvePoint, eCornerPoint});
  line->underlay = false;
  line->width = 33;
  line->density = 5;
  line->mitreFront = {eMiterPointed, 60};
  line->mitreBack = {eMiterSlantedRight, 35};
  return line;
}

// Writes the body alone, without a record header, and takes the schema directly, so layouts can be
// compared that a write version would not pick.
Bytes Body(SSatinLine& line, unsigned schema) {
  MemoryWriteArchiverT<> archiver;
  line.Serialize(archiver, SerializationTuple(0, schema, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// Uses one scale for both axes; the positions returned are in scaled units.
std::vector<CEmbStitch> StitchLine(const SSatinLine& line, double scale = 1.0) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  line.CreateStitches(*context);
  return CachedStitches(line);
}

}  // namespace

TEST(SatinLine, DefaultsAndEndKinds) {
  const auto line = Line({{0, 0}, {10, 0}, {20, 0}}, {eCurvePoint, eCurvePoint, eCurvePoint});
  EXPECT_EQ(line->ObjectName(), eSatinLine);
  EXPECT_EQ(line->ObjectSchema(), 2u);
  EXPECT_EQ(line->width, 40);
  EXPECT_EQ(line->density, 4);
  EXPECT_TRUE(line->underlay);
  EXPECT_EQ(line->mitreFront.type, eMiterNone);
  EXPECT_EQ(line->mitreFront.angle, 45u);
  EXPECT_EQ(line->mitreBack.angle, 45u);
  // The first and last points become corners whatever kind was given, while the middle keeps its
  // own: three curve points turn into corner, curve, corner.
  EXPECT_EQ(line->points->kinds, (std::vector<ECurvePointType>{eCornerPoint, eCurvePoint, eCornerPoint}));
  EXPECT_EQ(line->GetCount(), 3);
  EXPECT_EQ(line->GetPoints(), line->points->points.data());

  const auto bezier = Line({{0, 0}, {10, 0}, {20, 0}}, {eBezierControl, eCurvePoint, eCurvePoint}, 7, 9);
  // A line with a Bezier handle is left as it is, even at its last point, since turning ends into
  // corners would change what the handles mean.
  EXPECT_EQ(bezier->points->kinds, (std::vector<ECurvePointType>{eBezierControl, eCurvePoint, eCurvePoint}));
  EXPECT_EQ(bezier->width, 7);
  EXPECT_EQ(bezier->density, 9);

  // The view carries no kinds, so looking up the kind of the single point throws instead of
  // reading past the end. A single point with its kind given is accepted, as the comparison test
  // below does in its first round.
  const PointI p{1, 1};
  EXPECT_THROW(SSatinLine(&p, PointTypeView{}, 1, kDefault, kDefault), std::out_of_range);
  // A line without points hands out null for points and corners, yet still names its outline
  // group.
  SSatinLine empty;
  EXPECT_EQ(empty.GetPoints(), nullptr);
  EXPECT_EQ(empty.GetCorners(), nullptr);
  EXPECT_EQ(empty.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{7, "outline"}}));
}

TEST(SatinLine, RecordSchemas) {
  const auto line = Sample();
  // Schemas 0 and 1 share one layout without the ends.
  EXPECT_EQ(Body(*line, 0), Body(*line, 1));
  // The two mitred ends account for the ten extra bytes of schema 2.
  EXPECT_EQ(Body(*line, 2).size(), Body(*line, 0).size() + 10);

  const struct {
    SchemaWriteVersion version;
    unsigned schema;
    MiteredEndParams front;
  } cases[] = {
      {eWriteCurrentSchemas, 2, {eMiterPointed, 60}},
      {eWriteVersion1, 2, {eMiterPointed, 60}},
      {eWriteVersion2, 0, {eMiterNone, 45}},
  };
  // Version 1 still writes schema 2 and keeps the ends. Version 2 goes down to schema 0, which has
  // no place for them, so they read back as none with the default 45 degrees; the other fields
  // survive in each case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const Bytes record = RecordOf(*line, c.version);
    EXPECT_EQ(SchemaOf(record), c.schema);
    const auto read = ReadAs<SSatinLine>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mitreFront.type, c.front.type);
    EXPECT_EQ(read->mitreFront.angle, c.front.angle);
    EXPECT_FALSE(read->underlay);
    EXPECT_EQ(read->width, 33);
    EXPECT_EQ(read->density, 5);
    EXPECT_EQ(read->points->points, line->points->points);
    EXPECT_EQ(read->points->kinds, line->points->kinds);
  }

  Bytes body = Body(*line, 2);
  // The first byte is the underlay flag. Sample has it off, so the true read back below comes from
  // this byte.
  body[0] = 7;  // any non-zero byte is true
  std::uint32_t state = 0;
  const auto read = ReadAs<SSatinLine>(MakeRecord(16, 2, body));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->underlay);
  // Schema 3 is one past the newest: reading gives null and sets the lowest bit of the state.
  EXPECT_EQ(ReadRecord(MakeRecord(16, 3, body), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
}

TEST(SatinLine, KeyValueForm) {
  const auto line = Sample();
  KeyValueRecorder writer;
  line->WriteKeyValue(writer);
  // Each outline entry is x, y and a kind, where 1 marks a corner and 0 a curve point. The ends
  // are written with their angle before their type.
  const std::vector<std::string> expected = {
      "open SSatinLine", "width=33", "underlay=0", "density=5", "mitreFrontAngle=60", "mitreFrontType=2",
      "mitreBackAngle=35", "mitreBackType=3", "open pointData", "outline=0,0,1;200,40,0;400,0,1;",
      "close pointData", "close SSatinLine"};
  EXPECT_EQ(writer.calls, expected);
}

TEST(SatinLine, CopyCloneAndConvert) {
  const auto source = Sample();
  auto target = Line({{5, 5}, {50, 5}}, {eCornerPoint, eCornerPoint});
  // Cleared first, because the last check of this block is that copying properties does not mark
  // the object as changed.
  target->SetDirty(false);
  SRunningStitch running;
  // A running stitch is not a satin line, so nothing is copied and the width stays 40.
  target->CopyProperties(&running);
  EXPECT_EQ(target->width, 40);
  target->CopyProperties(source.get());
  EXPECT_EQ(target->width, 33);
  EXPECT_EQ(target->density, 5);
  EXPECT_FALSE(target->underlay);
  EXPECT_EQ(target->mitreBack.type, eMiterSlantedRight);
  // The target keeps its own two points, although the source has three.
  EXPECT_EQ(target->points->points, (std::vector<PointI>{{5, 5}, {50, 5}}));
  EXPECT_FALSE(target->IsDirty());

  const auto clone = source->Clone();
  EXPECT_EQ(RecordOf(*clone), RecordOf(*source));

  // As with the bars, converting to the object's own type gives null.
  EXPECT_EQ(source->ConvertObject(eSatinLine, 0), nullptr);
  const auto converted = source->ConvertObject(eRunningStitch, 0);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(dynamic_cast<SRunningStitch&>(*converted).points->points, source->points->points);

  // Every line type converts to a satin line of the default width and density.
  SRunningStitch runningLine(source->points->points.data(), PointTypeView{nullptr, source->points->kinds.data()}, 3);
  const auto satin = runningLine.ConvertObject(eSatinLine, 0);
  ASSERT_NE(satin, nullptr);
  const auto& typed = dynamic_cast<SSatinLine&>(*satin);
  EXPECT_EQ(typed.width, 40);
  EXPECT_EQ(typed.density, 4);
  EXPECT_EQ(typed.points->points, source->points->points);

  EXPECT_NE(dynamic_cast<SSatinLine*>(Factory::FactorySingleton::Create(eSatinLine).get()), nullptr);
}

TEST(SatinLine, ColumnEndsOnTheScaledLastPoint) {
  auto line = Line({{0, 0}, {100, 0}, {15, -15}}, {eCornerPoint, eCornerPoint, eCornerPoint});
  const std::vector<CEmbStitch> stitches = StitchLine(*line, 1.5);
  ASSERT_GE(stitches.size(), 3u);
  // 15 * 1.5 is 22.5 and becomes 23, and -22.5 becomes -23: halves are rounded away from zero.
  EXPECT_EQ(stitches.back().position, (PointI{23, -23}));
  // The first is the hidden needle-down at the start; the column repeats no point.
  EXPECT_EQ(stitches.front().position, (PointI{0, 0}));
  // Starts at 2, so the first stitch of the column may lie on the hidden one at index 0; from
  // there on, two neighbours must differ.
  for (std::size_t i = 2; i < stitches.size(); ++i) EXPECT_FALSE(stitches[i].position == stitches[i - 1].position);
  for (std::size_t i = 1; i < stitches.size(); ++i) EXPECT_EQ(stitches[i].type, EmbStitchType::Normal);
  EXPECT_FALSE(line->IsDirty());

  SSatinLine empty;
  EXPECT_TRUE(StitchLine(empty).empty());
}

TEST(SatinLine, UnderlayFromWidthTwentyAndMitreAnglesInRange) {
  auto line = Line({{0, 0}, {300, 0}, {300, 300}}, {eCornerPoint, eCornerPoint, eCornerPoint});
  auto count = [&](int width, bool underlay) {
    line->width = width;
    line->underlay = underlay;
    return StitchLine(*line).size();
  };
  // Width 19 ignores the flag and width 20 obeys it. Comparing the same width with the flag on and
  // off leaves the underlay as the sole cause of a difference.
  EXPECT_EQ(count(19, true), count(19, false));
  EXPECT_GT(count(20, true), count(20, false));

  // count has left its last width and flag in the shared line, so both are set again before the
  // ends are compared.
  line->width = 40;
  line->underlay = false;
  auto ends = [&](LineEndMiterType type, std::uint32_t angle) {
    line->mitreFront = {type, angle};
    line->mitreBack = {type, angle};
    return Positions(StitchLine(*line));
  };
  // 29 and 90 lie outside the usable angles and are treated alike, while 45 and 60 inside it each
  // shape the end differently. Without a mitre the angle has no effect.
  EXPECT_EQ(ends(eMiterSlantedLeft, 29), ends(eMiterSlantedLeft, 90));
  EXPECT_NE(ends(eMiterSlantedLeft, 45), ends(eMiterSlantedLeft, 60));
  EXPECT_EQ(ends(eMiterNone, 45), ends(eMiterNone, 60));
}

namespace {

using StitchDescription = std::tuple<PointI, EmbStitchType, bool, bool>;

// Reduces each stitch to a tuple, which compares with == and covers position, type and both marks;
// two sewings that differ only in visibility are still told apart.
std::vector<StitchDescription> Described(const std::vector<CEmbStitch>& stitches) {
  std::vector<StitchDescription> out;
  for (const CEmbStitch& s : stitches) out.emplace_back(s.position, s.type, s.flag, s.visible);
  return out;
}

// The line's cache and the context's window after it is sewn after a stitch at before
// (none: first in the context), plainly or from what it laid ahead for the scale given.
std::pair<std::vector<StitchDescription>, std::vector<StitchDescription>> Sewn(
    const SSatinLine& line, double scale, KyvSoftware::optional<PointI> before, bool prepared,
    double preparedScale) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  // A separate owner for the earlier stitch: it lands in the context, where the line can see it as
  // the newest stitch, but stays out of the line's own cache.
  SSatinLine previous;
  if (before.has_value()) {
    context->PushCurrentObject(&previous);
    context->Add(CEmbStitch(*before, EmbStitchType::Normal, true, true));
    context->PopCurrentObject();
  }
  if (prepared) {
    // The plan is made before the line is sewn and without the context, so it cannot know which
    // stitch came before; that has to be settled in CreateStitchesPrepared. It must stay alive
    // through that call, as only a raw pointer is passed.
    const auto plan = line.PrepareStitches(preparedScale, preparedScale);
    line.CreateStitchesPrepared(*context, plan.get());
  } else {
    line.CreateStitches(*context);
  }
  // Sized to the full stitch count, so the window takes in the earlier stitch as well as those of
  // the line.
  std::vector<CEmbStitch> window(context->GetStitchesCount());
  context->GetRecentStitches(window.size(), window.data());
  return {Described(CachedStitches(line)), Described(window)};
}

}  // namespace

TEST(SatinLine, ColumnLaidAheadIsSewnAsThePlainSewingSewsIt) {
  // Lines of corners and curves, wide and narrow, with and without underlay and shaped
  // ends, at two scales, first in the context or after a stitch at their start or away
  // from it; a plan for another scale is not used.
  const KyvSoftware::SharedThreadsScope cores(4);
  // The fixed seed lets a failing line number be reproduced by running the same build again.
  std::mt19937 random(23);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int k = 0; k < 80; ++k) {
    std::vector<PointI> points;
    std::vector<ECurvePointType> kinds;
    PointI at{pick(300), pick(300)};
    // The first round has a single point, every fourth one after it 2 to 26 points, and the others
    // 2 to 6, so both very short and longer lines are covered.
    const int count = k == 0 ? 1 : 2 + pick(k % 4 == 0 ? 25 : 5);
    for (int i = 0; i < count; ++i) {
      points.push_back(at);
      kinds.push_back(pick(3) == 0 ? eCurvePoint : eCornerPoint);
      at = {at.x + pick(121) - 60, at.y + pick(121) - 60};
    }
    // Widths run from 10 to 49, on both sides of the 20 at which underlay begins; densities run
    // from 2 to 6.
    auto line = Line(points, kinds, 10 + pick(40), 2 + pick(5));
    line->underlay = pick(2) == 0;
    // Angles from 25 to 94 reach beyond the usable range at both ends, so the plan has to treat
    // such values just as the plain sewing does.
    line->mitreFront = {static_cast<LineEndMiterType>(pick(4)), static_cast<std::uint32_t>(25 + pick(70))};
    line->mitreBack = {static_cast<LineEndMiterType>(pick(4)), static_cast<std::uint32_t>(25 + pick(70))};
    const double scale = k % 2 == 0 ? 1.0 : 1.37;
    const KyvSoftware::optional<PointI> before =
        k % 3 == 0 ? KyvSoftware::optional<PointI>{} : k % 3 == 1 ? KyvSoftware::optional<PointI>{points.front()}
                                                                   : KyvSoftware::optional<PointI>{PointI{-5, 7}};
    const auto plain = Sewn(*line, scale, before, false, scale);
    ASSERT_EQ(Sewn(*line, scale, before, true, scale), plain) << "line " << k;
    // The plan is made for twice the scale in use. It must be passed over, since its points would
    // lie in the wrong places, and the result must still equal the plain one.
    ASSERT_EQ(Sewn(*line, scale, before, true, scale * 2), plain) << "line " << k << ", other scale";
  }
  SSatinLine empty;
  EXPECT_EQ(Sewn(empty, 1.0, {}, true, 1.0), Sewn(empty, 1.0, {}, false, 1.0));
}

TEST(SatinLine, OnOneCoreNothingIsLaidAhead) {
  const KyvSoftware::SharedThreadsScope core(1);
  // Null is a normal answer that callers must expect: one core leaves nothing to do the work ahead
  // of time.
  EXPECT_EQ(Sample()->PrepareStitches(1.0, 1.0), nullptr);
}

}  // namespace satin_line_test
