#include "designobjects/fillobjects/SpecialityFill.h"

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
#include "designobjects/databases/BorderDatabase.h"
#include "designobjects/fillobjects/CrosshatchEchoFills.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "fundamentals/BaseArchiver.h"

namespace speciality_fill_test {

using namespace DesignObjectTests;
using KyvSoftware::MemoryWriteArchiverT;
using Properties::FillDensityData2;

namespace {

std::vector<PointI> Rectangle(int left, int top, int width, int height) {
  return {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
}

std::unique_ptr<SSpecialityFill> Fill(const std::vector<PointI>& points, KyvSoftware::optional<int> length = {}) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return std::make_unique<SSpecialityFill>(points.data(), PointTypeView{nullptr, kinds.data()},
                                           static_cast<int>(points.size()), length);
}

Bytes Body(SSpecialityFill& fill, unsigned schema = 4) {
  MemoryWriteArchiverT<> archiver;
  fill.Serialize(archiver, SerializationTuple(0, schema, eWriteCurrentSchemas));
  return archiver.TakeBytes();
}

// A square border shape in the process-wide store for the life of the test.
class StoredSquare {
 public:
  StoredSquare() {
    auto shape = std::make_shared<KyvSoftware::Databases::CBorderShape>();
    shape->points = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
    shape->corners.assign(shape->points.size(), 1);
    shape->scale = 1.0;
    KyvSoftware::Databases::CBorderDatabase::Lock lock;
    m_index = static_cast<int>(lock.get()->GetCount());
    lock.get()->AddShape(shape);
  }
  ~StoredSquare() {
    KyvSoftware::Databases::CBorderDatabase::Lock lock;
    lock.get()->RemoveAt(static_cast<std::size_t>(m_index));
  }
  StoredSquare(const StoredSquare&) = delete;
  StoredSquare& operator=(const StoredSquare&) = delete;
  int Id() const { return m_index; }

 private:
  int m_index = 0;
};

std::vector<CEmbStitch> StitchesOf(const MyObject& object, double scale = 1.0) {
  const auto context = ICreateStitchesContext::MakeDefault(scale, scale, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

}  // namespace

TEST(SpecialityFill, DefaultsAndConstruction) {
  SSpecialityFill fill;
  EXPECT_EQ(fill.specialityStyle, 3u);
  EXPECT_EQ(fill.ObjectNameWithSpecialitySubType(), 24u);
  EXPECT_EQ(fill.stitchLength, 15u);
  EXPECT_EQ(fill.shapeID, 10u);
  EXPECT_EQ(fill.patternNumber, 575u);
  EXPECT_EQ(fill.singleDensity, 20u);
  EXPECT_EQ(fill.radialPoint, (PointI{0, 0}));
  EXPECT_EQ(fill.ExposedPoints(), (std::vector<std::pair<int, std::string>>{
                                      {7, "outline"}, {8, "hole"}, {1, "startEndIndex"}, {0, "radialPoint"}}));
  unsigned exposed = 0;
  std::vector<std::shared_ptr<const MyObject>> keeper;
  fill.ExposeProperties(
      [&](MyObject&, const ObjectTypes& type) {
        exposed = type;
        return ExposePropertiesResult{};
      },
      keeper);
  EXPECT_EQ(exposed, 24u);

  const auto made = Fill(Rectangle(-5, 10, 101, 51), 33);
  EXPECT_EQ(made->radialPoint, (PointI{45, 35}));  // (-5 + 96) / 2, (10 + 61) / 2
  EXPECT_EQ(made->stitchLength, 33u);
  EXPECT_EQ(Fill(Rectangle(-7, -7, 4, 4))->radialPoint, (PointI{-5, -5}));  // toward zero
  made->spacing = 9;
  made->SetDefaults();
  EXPECT_EQ(made->spacing, 50u);
  EXPECT_EQ(made->stitchLength, 15u);
  EXPECT_EQ(made->radialPoint, (PointI{45, 35}));
}

TEST(SpecialityFill, SubTypesAndFactory) {
  const struct {
    std::uint32_t style;
    unsigned subType;
  } cases[] = {{0, 21}, {1, 22}, {2, 23}, {3, 24}, {4, 25}, {5, 20}, {9, 20}, {0xFFFFFFFFu, 20}};
  for (const auto& c : cases) {
    SSpecialityFill fill;
    fill.specialityStyle = c.style;
    EXPECT_EQ(fill.ObjectNameWithSpecialitySubType(), c.subType) << c.style;
  }
  for (unsigned id = eSpecialityStipple; id <= eSpecialityContour; ++id) {
    const auto made = Factory::FactorySingleton::Create(id);
    const auto* fill = dynamic_cast<const SSpecialityFill*>(made.get());
    ASSERT_NE(fill, nullptr) << id;
    EXPECT_EQ(fill->ObjectName(), eSpecialityFill);
    EXPECT_EQ(fill->specialityStyle, id - eSpecialityStipple);
  }
  EXPECT_NE(dynamic_cast<SSpecialityFill*>(Factory::FactorySingleton::Create(eSpecialityFill).get()), nullptr);
}

TEST(SpecialityFill, RecordBytesAndRoundTrip) {
  auto fill = Fill(Rectangle(0, 0, 200, 100));
  fill->radialPoint = {-1, 300};
  fill->specialityStyle = 2;
  fill->curveLine = false;
  fill->width = 70;
  fill->minimumGap = -2;
  fill->patternNumber = 10001;
  fill->kerning = true;
  fill->shapeID = 4;
  fill->useMotif = true;
  fill->stitchType = 2;
  fill->singleDensity = 30;
  const int densities[] = {3, 6, 9};
  fill->densityData.SetMultiDensity(densities, 3);
  fill->densityData.type = FillDensityData2::eMultiColour;

  // style, spacing, length, two bytes, width, height, gap, a byte, pattern, three bytes.
  const Bytes body = Body(*fill);
  EXPECT_EQ(Bytes(body.begin() + 34, body.begin() + 37), (Bytes{0x01, 0xD8, 0x04}));

  const struct {
    SchemaWriteVersion version;
    unsigned schema;
  } versions[] = {{eWriteCurrentSchemas, 4}, {eWriteVersion1, 2}, {eWriteVersion2, 3}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.schema);
    const Bytes record = RecordOf(*fill, v.version);
    EXPECT_EQ(SchemaOf(record), v.schema);
    const auto read = ReadAs<SSpecialityFill>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->radialPoint, (PointI{-1, 300}));
    EXPECT_EQ(read->specialityStyle, 2u);
    EXPECT_FALSE(read->curveLine);
    EXPECT_EQ(read->width, 70u);
    EXPECT_EQ(read->minimumGap, -2);
    EXPECT_EQ(read->patternNumber, 10001u);
    EXPECT_TRUE(read->kerning);
    EXPECT_FALSE(read->mirror);
    EXPECT_EQ(read->shapeID, 4u);
    EXPECT_TRUE(read->useMotif);
    EXPECT_EQ(read->stitchType, 2u);
    EXPECT_EQ(read->singleDensity, 30u);
    EXPECT_EQ(read->densityData.type, FillDensityData2::eMultiColour);
    EXPECT_EQ(read->densityData.markers.size(), 3u);
    EXPECT_EQ(read->densityData.baseDensity, 3);
    EXPECT_EQ(read->GetShape()->outline->points, Rectangle(0, 0, 200, 100));
  }

  for (const unsigned schema : {0u, 1u, 5u}) {
    std::uint32_t state = 0;
    EXPECT_EQ(ReadRecord(MakeRecord(eSpecialityFill, schema, body), &state), nullptr) << schema;
    EXPECT_EQ(state & 1u, 1u);
  }
}

TEST(SpecialityFill, KeyValueForm) {
  auto fill = Fill(Rectangle(0, 0, 20, 10));
  KeyValueRecorder writer;
  fill->WriteKeyValue(writer);
  const std::vector<std::string> head = {
      "open SSpecialityFill", "specialityStyle=3 Shape", "spacing=50", "stitchLength=15", "curveLine=1",
      "isSingleRun=1", "width=80", "height=80", "minimumGap=0", "fitToLine=0", "patternNumber=575", "reverse=0",
      "kerning=0", "mirror=0", "radialPoint=10,5;", "shapeID=10", "useMotif=0", "stitchType=1",
      "singleDensity=20"};
  ASSERT_GT(writer.calls.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(writer.calls.begin(), writer.calls.begin() + head.size()), head);
  EXPECT_EQ(writer.calls[head.size()], "open densityData");
  EXPECT_EQ(writer.calls.back(), "close SSpecialityFill");
}

TEST(SpecialityFill, RadialPointEditing) {
  for (std::uint32_t style = 0; style < 5; ++style) {
    SCOPED_TRACE(style);
    auto fill = Fill(Rectangle(0, 0, 100, 100));
    fill->specialityStyle = style;
    bool offered = false;
    fill->SetDirty(false);
    fill->EnumPointData(
        [&](const char* group, const EnumData& data, MyObject*) {
          if (std::string(group) != "radialPoint") return false;
          offered = true;
          EXPECT_EQ(data.count, 1u);
          EXPECT_EQ(data.type, EnumData::eSeparatePoints);
          data.points[0] = {7, 8};
          return true;
        },
        nullptr, EnumPointParameters{});
    const bool hasCentre = style != 0 && style != 4;
    EXPECT_EQ(offered, hasCentre);
    EXPECT_EQ(fill->IsDirty(), hasCentre);
    EXPECT_EQ(fill->radialPoint, (hasCentre ? PointI{7, 8} : PointI{50, 50}));

    fill->SetDirty(false);
    const PointI p{-3, 4};
    fill->SetPoint("radialPoint.0", &p, CurvePointType{}, EnumPointParameters{});
    EXPECT_EQ(fill->radialPoint, p);
    EXPECT_TRUE(fill->IsDirty());
  }
}

TEST(SpecialityFill, CopyCloneAndConvert) {
  auto source = Fill(Rectangle(0, 0, 100, 60));
  source->radialPoint = {1, 2};
  source->specialityStyle = 1;
  source->shapeID = 6;
  source->densityData.type = FillDensityData2::eMultiDensity;
  auto target = Fill(Rectangle(0, 0, 10, 10));
  SCrosshatchFill other;
  target->CopyProperties(&other);
  EXPECT_EQ(target->specialityStyle, 3u);
  target->SetDirty(false);
  target->CopyProperties(source.get());
  EXPECT_EQ(target->specialityStyle, 1u);
  EXPECT_EQ(target->shapeID, 6u);
  EXPECT_EQ(target->densityData.type, FillDensityData2::eMultiDensity);
  EXPECT_EQ(target->radialPoint, (PointI{5, 5}));
  EXPECT_FALSE(target->IsDirty());

  source->GetShape()->startIndex = 3;
  source->GetShape()->endIndex = 9;  // outside: the clone keeps its own
  const auto clone = source->Clone();
  const auto& typed = dynamic_cast<const SSpecialityFill&>(*clone);
  EXPECT_EQ(typed.radialPoint, (PointI{1, 2}));
  EXPECT_EQ(typed.GetStartIndex(), 3);
  EXPECT_EQ(typed.GetEndIndex(), 0);
  EXPECT_EQ(typed.specialityStyle, 1u);

  EXPECT_EQ(source->ConvertObject(eSpecialityFill, 0), nullptr);
  const struct {
    unsigned target;
    std::uint32_t style;
  } cases[] = {{eSpecialityFill, 3}, {eSpecialityStipple, 0}, {eSpecialitySpiral, 2}, {eSpecialityContour, 4}};
  for (const auto& c : cases) {
    const auto made = other.ConvertObject(c.target, 0);
    const auto* fill = dynamic_cast<const SSpecialityFill*>(made.get());
    ASSERT_NE(fill, nullptr) << c.target;
    EXPECT_EQ(fill->specialityStyle, c.style);
    EXPECT_EQ(fill->stitchLength, 20u);
  }
  const auto back = source->ConvertObject(eCrosshatchFill, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ObjectName(), eCrosshatchFill);
}

TEST(SpecialityFill, SpiralDensityData) {
  SSpecialityFill fill;
  FillDensityData2 data;
  const int densities[] = {4, 8};
  data.SetMultiDensity(densities, 2);
  fill.SetDirty(false);
  fill.SetSpiralDensityData(data);
  EXPECT_TRUE(fill.IsDirty());
  FillDensityData2 out;
  fill.GetSpiralDensityData(out);
  EXPECT_EQ(out.type, FillDensityData2::eMultiDensity);
  EXPECT_EQ(out.baseDensity, 4);
  EXPECT_EQ(out.markers.size(), data.markers.size());
}

TEST(SpecialityFill, CentredStylesStitchAroundTheScaledCentre) {
  const StoredSquare square;
  for (const std::uint32_t style : {1u, 2u, 3u}) {
    SCOPED_TRACE(style);
    auto fill = Fill(Rectangle(0, 0, 300, 200));
    fill->specialityStyle = style;
    fill->shapeID = static_cast<std::uint32_t>(square.Id());
    fill->singleDensity = 30;
    const std::vector<CEmbStitch> stitches = StitchesOf(*fill, 2.0);
    ASSERT_GT(stitches.size(), 10u);
    EXPECT_EQ(stitches.front().position, (PointI{0, 0}));
    for (const CEmbStitch& s : stitches) {
      EXPECT_GE(s.position.x, -2);
      EXPECT_LE(s.position.x, 602);
      EXPECT_GE(s.position.y, -2);
      EXPECT_LE(s.position.y, 402);
    }
  }
}

TEST(SpecialityFill, MultiColourSpiralStitchesAsMultiDensity) {
  auto fill = Fill(Rectangle(0, 0, 300, 200));
  fill->specialityStyle = SSpecialityFill::eSpiral;
  const int densities[] = {20, 40, 30};
  fill->densityData.SetMultiDensity(densities, 3);
  fill->densityData.type = FillDensityData2::eMultiDensity;
  const std::vector<std::pair<int, int>> multiDensity = Positions(StitchesOf(*fill));
  fill->densityData.type = FillDensityData2::eMultiColour;
  EXPECT_EQ(Positions(StitchesOf(*fill)), multiDensity);
  EXPECT_EQ(fill->densityData.type, FillDensityData2::eMultiColour);
  ASSERT_FALSE(multiDensity.empty());
}

TEST(SpecialityFill, StyleOutsideTheFiveWritesOnlyTheNeedleDown) {
  auto fill = Fill(Rectangle(0, 0, 300, 200));
  fill->specialityStyle = 7;
  const std::vector<CEmbStitch> stitches = StitchesOf(*fill);
  ASSERT_EQ(stitches.size(), 1u);
  EXPECT_EQ(stitches[0].position, (PointI{0, 0}));
}

TEST(SpecialityFill, StippleGridFromTheSpacing) {
  const struct {
    std::uint32_t spacing;
    std::int32_t height, half, area;
  } cases[] = {{50, 43, 25, 2100}, {30, 26, 15, 780}, {1, 1, 0, 0}};
  for (const auto& c : cases) {
    const SSpecialityFill::StippleGrid grid = SSpecialityFill::StippleGridFor(c.spacing);
    EXPECT_EQ(grid.cellWidth, static_cast<std::int32_t>(c.spacing));
    EXPECT_EQ(grid.rowHeight, c.height) << c.spacing;
    EXPECT_EQ(grid.halfCell, c.half) << c.spacing;
    EXPECT_EQ(grid.cellArea, c.area) << c.spacing;
  }
}

}  // namespace speciality_fill_test
