#include "designobjects/lineobjects/MotifLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "fundamentals/BaseArchiver.h"

namespace motif_line_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryWriteArchiverT;
using MotifParameters::MotifLineParams;

namespace {

std::unique_ptr<SMotifLine> Line(const std::vector<PointI>& points, std::vector<ECurvePointType> kinds) {
  PointTypeView view;
  view.curveKinds = kinds.data();
  return std::make_unique<SMotifLine>(points.data(), view, static_cast<int>(points.size()));
}

std::unique_ptr<SMotifLine> Sample() {
  auto line = Line({{0, 0}, {200, 40}, {400, 0}}, {eCornerPoint, eCurvePoint, eCornerPoint});
  line->motifWidth = 90;
  line->motifHeight = 70;
  line->minimumGap = -3;
  line->fitToLine = true;
  line->isSingleRun = false;
  line->stitchLength = 33;
  line->motifId = 10002;
  line->reverse = true;
  line->kerning = true;
  line->mitreFront = {eMiterPointed, 60};
  line->mitreBack = {eMiterSlantedRight, 35};
  return line;
}

Bytes Body(SMotifLine& line, unsigned schema) {
  MemoryWriteArchiverT<> archiver;
  line.Serialize(archiver, SerializationTuple(0, schema, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

std::vector<CEmbStitch> StitchLine(const SMotifLine& line, double scale = 1.0) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  line.CreateStitches(*context);
  return CachedStitches(line);
}

}  // namespace

TEST(MotifLine, DefaultsAndEndKinds) {
  const SMotifLine line;
  EXPECT_EQ(line.ObjectName(), eMotifLine);
  EXPECT_EQ(line.ObjectSchema(), 2u);
  EXPECT_EQ(line.motifWidth, 80u);
  EXPECT_EQ(line.motifHeight, 80u);
  EXPECT_EQ(line.stitchLength, 60u);
  EXPECT_EQ(line.motifId, 575);
  EXPECT_TRUE(line.isSingleRun);
  EXPECT_TRUE(line.bestFit);
  EXPECT_EQ(line.mitreFront.type, eMiterNone);
  EXPECT_EQ(line.mitreBack.angle, 45u);

  const auto made = Line({{0, 0}, {10, 0}, {20, 0}}, {eCurvePoint, eCurvePoint, eCurvePoint});
  EXPECT_EQ(made->points->kinds, (std::vector<ECurvePointType>{eCornerPoint, eCurvePoint, eCornerPoint}));
  EXPECT_EQ(made->stitchLength, 60u);
  const PointI p{1, 1};
  EXPECT_THROW(SMotifLine(&p, PointTypeView{}, 1), std::out_of_range);
  EXPECT_NE(dynamic_cast<SMotifLine*>(Factory::FactorySingleton::Create(eMotifLine).get()), nullptr);
}

TEST(MotifLine, SetDefaultsKeepsEndsAndLine) {
  auto line = Sample();
  line->SetDefaults();
  EXPECT_EQ(line->motifWidth, 80u);
  EXPECT_EQ(line->motifId, 575);
  EXPECT_EQ(line->stitchLength, 60u);
  EXPECT_TRUE(line->isSingleRun);
  EXPECT_FALSE(line->reverse);
  EXPECT_EQ(line->minimumGap, 0);
  EXPECT_EQ(line->mitreFront.type, eMiterPointed);
  EXPECT_EQ(line->GetCount(), 3);
}

TEST(MotifLine, ParametersRunKinds) {
  SMotifLine line;
  MotifLineParams params;
  line.GetParameters(params);
  EXPECT_EQ(params.stitchType, 0u);
  EXPECT_EQ(params.stitchLength, 60u);

  line.SetDirty(false);
  params.motifId = 12;
  params.motifWidth = 30;
  params.stitchType = 1;
  line.SetParameters(params);
  EXPECT_FALSE(line.isSingleRun);
  EXPECT_EQ(line.motifId, 12);
  EXPECT_EQ(line.motifWidth, 30u);
  EXPECT_FALSE(line.IsDirty());
  params.stitchType = 2;  // neither single nor triple: left as it is
  line.SetParameters(params);
  EXPECT_FALSE(line.isSingleRun);
  params.stitchType = 0;
  line.SetParameters(params);
  EXPECT_TRUE(line.isSingleRun);
}

TEST(MotifLine, RecordSchemasAndFlags) {
  auto line = Sample();
  EXPECT_EQ(Body(*line, 0), Body(*line, 1));
  EXPECT_EQ(Body(*line, 2).size(), Body(*line, 0).size() + 10);
  // width, height, gap (4 each), fit, single run (bytes), length, id (4 each), flags.
  const struct {
    bool reverse, mirror;
    std::uint8_t flags;
  } flagCases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& c : flagCases) {
    line->reverse = c.reverse;
    line->mirror = c.mirror;
    EXPECT_EQ(Body(*line, 2).at(22), c.flags);
    const auto read = ReadAs<SMotifLine>(RecordOf(*line));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->reverse, c.reverse);
    EXPECT_EQ(read->mirror, c.mirror);
  }

  const struct {
    SchemaWriteVersion version;
    unsigned schema;
    MiteredEndParams front;
  } cases[] = {
      {eWriteCurrentSchemas, 2, {eMiterPointed, 60}},
      {eWriteVersion1, 2, {eMiterPointed, 60}},
      {eWriteVersion2, 0, {eMiterNone, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const Bytes record = RecordOf(*line, c.version);
    EXPECT_EQ(SchemaOf(record), c.schema);
    const auto read = ReadAs<SMotifLine>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mitreFront.type, c.front.type);
    EXPECT_EQ(read->mitreFront.angle, c.front.angle);
    EXPECT_EQ(read->motifWidth, 90u);
    EXPECT_EQ(read->motifHeight, 70u);
    EXPECT_EQ(read->minimumGap, -3);
    EXPECT_TRUE(read->fitToLine);
    EXPECT_FALSE(read->isSingleRun);
    EXPECT_EQ(read->stitchLength, 33u);
    EXPECT_EQ(read->motifId, 10002);
    EXPECT_TRUE(read->kerning);
    EXPECT_EQ(read->points->points, line->points->points);
    EXPECT_EQ(read->points->kinds, line->points->kinds);
  }

  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(MakeRecord(eMotifLine, 3, Body(*line, 2)), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
}

TEST(MotifLine, KeyValueForm) {
  SMotifLine line;
  KeyValueRecorder writer;
  line.WriteKeyValue(writer);
  const std::vector<std::string> expected = {
      "open SMotifLine", "fitToLine=0", "motifHeight=80", "motifWidth=80", "isSingleRun=1", "kerning=0",
      "minimumGap=0", "mirror=0", "motifId=575", "reverse=0", "stitchLength=60", "mitreFrontAngle=45",
      "mitreFrontType=0", "mitreBackAngle=45", "mitreBackType=0", "close SMotifLine"};
  std::vector<std::string> calls = writer.calls;
  // An empty line writes its point data scope too; only the settings matter here.
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& s) { return s.find("pointData") != std::string::npos; }),
              calls.end());
  EXPECT_EQ(calls, expected);
}

TEST(MotifLine, CopyCloneAndConvert) {
  const auto source = Sample();
  auto target = Line({{5, 5}, {50, 5}}, {eCornerPoint, eCornerPoint});
  SRunningStitch running;
  target->CopyProperties(&running);
  EXPECT_EQ(target->motifId, 575);
  EXPECT_EQ(target->stitchLength, 60u);

  target->bestFit = false;
  target->CopyProperties(source.get());
  EXPECT_EQ(target->motifId, 10002);
  EXPECT_EQ(target->mitreBack.type, eMiterSlantedRight);
  EXPECT_EQ(target->stitchLength, 33u);
  EXPECT_FALSE(target->bestFit);
  EXPECT_EQ(target->GetCount(), 2);

  const auto clone = source->Clone();
  const auto& typed = dynamic_cast<const SMotifLine&>(*clone);
  EXPECT_EQ(typed.points->points, source->points->points);
  EXPECT_EQ(typed.minimumGap, -3);
  EXPECT_EQ(typed.mitreFront.angle, 60u);

  EXPECT_EQ(source->ConvertObject(eMotifLine, 0), nullptr);
  const auto satin = source->ConvertObject(eSatinLine, 0);
  ASSERT_NE(satin, nullptr);
  EXPECT_EQ(satin->ObjectName(), eSatinLine);
  const auto motif = running.ConvertObject(eMotifLine, 0);
  ASSERT_NE(motif, nullptr);
  EXPECT_EQ(motif->ObjectName(), eMotifLine);
}

TEST(MotifLine, NoMotifGivesTheTwoEndStitches) {
  auto line = Line({{10, 20}, {301, -101}}, {eCornerPoint, eCornerPoint});
  line->SetDirty(true);
  const std::vector<CEmbStitch> stitches = StitchLine(*line, 1.5);
  ASSERT_EQ(stitches.size(), 2u);
  EXPECT_EQ(stitches[0].position, (PointI{15, 30}));
  EXPECT_EQ(stitches[1].position, (PointI{452, -152}));
  EXPECT_EQ(stitches[1].type, EmbStitchType::Normal);
  EXPECT_TRUE(stitches[1].flag);
  EXPECT_TRUE(stitches[1].visible);
  EXPECT_FALSE(line->IsDirty());

  // No motif is laid even when the mock finds one: the program's motif stores never hold
  // a motif, so it carries no layout of them. The same two stitches.
  MotifRun::GetTheMockMotifGetter() = [](const MotifRun::MotifIdentifier&, bool) {
    auto motif = std::make_unique<MotifRun::CBaseMotif>();
    motif->points = {{0, 0}, {10, 10}};
    return motif;
  };
  EXPECT_EQ(StitchLine(*line, 1.5).size(), 2u);
  MotifRun::GetTheMockMotifGetter().reset();
}

TEST(MotifLine, LinesWithoutEndsMakeNothing) {
  SMotifLine empty;
  EXPECT_TRUE(StitchLine(empty).empty());
  const auto single = Line({{10, 10}}, {eCornerPoint});
  EXPECT_TRUE(StitchLine(*single).empty());
  const auto handles = Line({{0, 0}, {5, 5}}, {eBezierControl, eBezierControl});
  EXPECT_TRUE(StitchLine(*handles).empty());
  EXPECT_FALSE(handles->IsDirty());
}

}  // namespace motif_line_test
