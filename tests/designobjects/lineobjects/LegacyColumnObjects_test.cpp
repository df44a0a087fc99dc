/*
 * Compares the stitches of legacy column and circle objects with those made by calling the stitch
 * operations directly, and checks records, point names and conversions. Objects and direct calls
 * run in contexts with the same settings and leave their stitches in an object's cache, where the
 * helpers pick them up. Sequences are compared by position, so visibility has to be checked apart.
 * Point lists of an unexpected length are a case of their own: they survive writing and reading
 * but are neither sewn nor converted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/Lagrange4ToCardinal.h"
#include "designobjects/lineobjects/LegacyColumns.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"

namespace legacy_column_objects_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

using Points = std::vector<PointI>;

// Four rungs of a gently curved column, 40 wide.
const Points kCurved{{0, 0}, {0, 40}, {100, 10}, {100, 50}, {200, 10}, {200, 50}, {300, 0}, {300, 40}};

// Each call makes its own context, so no needle position or thread carries over from one object to
// the next.
std::vector<CEmbStitch> Generated(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

// Gives the reference for a comparison. The throwaway object must be current while the operation
// runs, because the stitches are collected in the cache of the current object; it is popped before
// the cache is read.
std::vector<CEmbStitch> Written(const std::function<void(ICreateStitchesContext&)>& op) {
  TestObject object;
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  context->PushCurrentObject(&object);
  op(*context);
  context->PopCurrentObject();
  return CachedStitches(object);
}

// Drops type and visibility, so two sequences count as equal when their needle points agree in
// number, order and place.
Points PositionsOf(const std::vector<CEmbStitch>& stitches) {
  Points out;
  for (const CEmbStitch& s : stitches) out.push_back(s.position);
  return out;
}

// Lays each value out as four bytes, lowest first: 12 becomes 12, 0, 0, 0, and 0xFFFFFFFF becomes
// four bytes of 255.
Bytes U32s(std::initializer_list<std::uint32_t> values) {
  Bytes bytes;
  for (const std::uint32_t v : values)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return bytes;
}

}  // namespace

TEST(LegacyColumnObjects, EveryLegacyTypeIsMadeByTheFactory) {
  struct Case {
    unsigned id;
    unsigned schema;
    std::vector<std::pair<int, std::string>> exposed;
  };
  const std::vector<Case> cases{
      {eLegacyCircleStitch, 1, {{1, "circle"}}},  {eLegacyColumnStitch, 0, {{3, "column"}}},
      {eLegacyCurvedColumn, 0, {{4, "column"}}},  {eLegacyCurvedFeather, 0, {{4, "column"}}},
      {eLegacyCircleColumn, 0, {{2, "circle"}}},  {eLegacyCurvedFeatherOneSide, 0, {{4, "column"}}},
  };
  for (const Case& c : cases) {
    const auto object = Factory::FactorySingleton::Create(c.id);
    ASSERT_NE(object, nullptr) << c.id;
    EXPECT_EQ(static_cast<unsigned>(object->ObjectName()), c.id);
    EXPECT_EQ(object->ObjectSchema(), c.schema) << c.id;
    EXPECT_EQ(object->ExposedPoints(), c.exposed) << c.id;
    // Written and read back unchanged.
    const Bytes record = RecordOf(*object);
    const auto back = ReadRecord(record);
    ASSERT_NE(back, nullptr) << c.id;
    EXPECT_EQ(RecordOf(*back), record) << c.id;
    // Asking for the older write version must not change the schema number of these types, unlike
    // that of the line objects.
    EXPECT_EQ(SchemaOf(RecordOf(*object, eWriteVersion2)), c.schema) << c.id;
  }
}

TEST(LegacyColumnObjects, RecordsOfOtherSchemasAreRefused) {
  const _Legacy_SColumnStitch column;
  const Bytes body = BodyOf(RecordOf(column));
  // A default column has no points, so its body is just these four 32-bit words.
  EXPECT_EQ(body, U32s({4, 0, 0, 0}));
  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(MakeRecord(eLegacyColumnStitch, 1, body), &state), nullptr);
  // A refused record gives no object and also sets bit 0 of the reader's state.
  EXPECT_NE(state & 1u, 0u);
  const Bytes circle = BodyOf(RecordOf(_Legacy_SCircleStitch()));
  EXPECT_EQ(ReadRecord(MakeRecord(eLegacyCircleStitch, 0, circle)), nullptr);
  EXPECT_EQ(circle, (Bytes{20, 0, 0, 0, 0, 0, 0, 0}));

  const _Legacy_SCurvedFeatherOneSide feather(kCurved.data(), 5, 12, -1, 8);
  const Bytes featherBody = BodyOf(RecordOf(feather));
  // The side comes first in the body although the constructor takes it after the stitch length.
  // Being signed, -1 is written as 0xFFFFFFFF; density 5, stitch length 12 and the point count 8
  // follow.
  EXPECT_EQ(Bytes(featherBody.begin(), featherBody.begin() + 16), U32s({0xFFFFFFFF, 5, 12, 8}));
  EXPECT_EQ(KeyValueText(feather).substr(0, 30), "_Legacy_SCurvedFeatherOneSide:");
  EXPECT_NE(KeyValueText(feather).find("side: -1"), std::string::npos);
}

TEST(LegacyColumnObjects, CompensationWidensTheRungsAndPullsBack) {
  const PointI rungs[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  const _Legacy_SColumnStitch column(rungs, 5, 0, 10);
  const auto stitches = Generated(column);
  // Each end of a rung moves outwards along the rung by the compensation of 10, so x runs from -10
  // to 110 while y stays as it was.
  const Points widened{{-10, 0}, {110, 0}, {-10, 100}, {110, 100}};
  const auto expected = Written([&](ICreateStitchesContext& c) {
    CStitchManager::EnsureNeedleDown(c, widened[0], eNeedleDownAlways);
    CStitchManager::ColumnStitch(c, widened.data(), 5, 0);
    // After the widened column one more move goes from the widened last point, 110,100, back to
    // the real one at 100,100. Without it the next object would start from a place that is not a
    // point of this column.
    CStitchManager::StitchOutPut(c, widened[3], rungs[3], EmbStitchType::Normal, EmbStitchType::Normal, 80.0);
  });
  EXPECT_EQ(PositionsOf(stitches), PositionsOf(expected));
  ASSERT_FALSE(stitches.empty());
  // The comparison above looks at positions only, so it would not notice if the first needle point
  // became visible.
  EXPECT_FALSE(stitches.front().visible);
  EXPECT_EQ(stitches.back().position, (PointI{100, 100}));
  // The object is const, yet making its stitches clears the dirty mark.
  EXPECT_FALSE(column.IsDirty());

  // The defaults marker asks for each default.
  const _Legacy_SColumnStitch defaults(kLegacyDefaultMarker, 3, kLegacyDefaultMarker);
  EXPECT_EQ(defaults.density, 4u);
  EXPECT_EQ(defaults.patternNumber, 3u);
  EXPECT_EQ(defaults.compensation, 0u);
}

TEST(LegacyColumnObjects, OneSidedFeatherPointsByTheSlopeOfItsFirstRung) {
  Points points = kCurved;
  // Turns the first rung round: it now runs from y 50 down to 10, where the shared points run
  // upwards from 0 to 40.
  points[0].y = 50;
  points[1].y = 10;
  struct Case {
    std::int32_t side;
    int featherSide;        // handed to the feather operation
    std::uint32_t converted;  // featherSide of the feathered satin
  };
  // Side 0 acts like -1. On this falling rung side 1 reaches the feather operation as 1 and the
  // satin as 2, while 0 and -1 arrive as -1 and 1.
  for (const Case& c : std::vector<Case>{{1, 1, 2}, {0, -1, 1}, {-1, -1, 1}}) {
    const _Legacy_SCurvedFeatherOneSide feather(points.data(), 4, 30, c.side, 8);
    EXPECT_EQ(feather.FeatherSide(50, 10), c.featherSide) << c.side;
    const auto expected = Written([&](ICreateStitchesContext& ctx) {
      CStitchManager::EnsureNeedleDown(ctx, points[0], eNeedleDownAlways);
      // The stitch length of 30 is handed to the feather operation as 300, ten times the stored
      // value, while the converted satin keeps 30.
      CStitchManager::FeatherColumn(ctx, points.data(), 4, 300, c.featherSide);
    });
    EXPECT_EQ(PositionsOf(Generated(feather)), PositionsOf(expected)) << c.side;
    const auto composite = feather.ConvertObject(eContinuousSatinLike, 0);
    const auto* like = dynamic_cast<SContinuousSatinLike*>(composite.get());
    ASSERT_NE(like, nullptr);
    const auto* satin = dynamic_cast<const SFeatheredSatin*>(like->inner.get());
    ASSERT_NE(satin, nullptr);
    EXPECT_EQ(satin->featherSide, c.converted) << c.side;
    EXPECT_EQ(satin->stitchLength, 30u);
    EXPECT_EQ(satin->columnPoints->points, points);
  }
  // The same side, -1, on a rising first rung gives 2 where the falling rung above gave 1. The
  // direction of the rung therefore decides together with the stored side, and code that moves the
  // first two points can switch the feathered side.
  const _Legacy_SCurvedFeatherOneSide rising(kCurved.data(), 4, 30, -1, 8);
  EXPECT_EQ(dynamic_cast<const SFeatheredSatin*>(
                dynamic_cast<SContinuousSatinLike*>(rising.ConvertObject(eContinuousSatinLike, 0).get())->inner.get())
                ->featherSide,
            2u);
}

TEST(LegacyColumnObjects, PointsAreSetByTheirSingleDigitName) {
  const PointI rungs[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  _Legacy_SColumnStitch straight(rungs, 4, 0, 0);
  const PointI p{7, 7};
  straight.SetDirty(false);
  // Three calls that must change nothing: an index past the four points, a group the column does
  // not have, and a null point. The dirty mark has to stay clear as well, or the object would be
  // sewn again without need.
  straight.SetPoint("column.5", &p, eCornerPoint, EnumPointParameters());
  straight.SetPoint("circle.0", &p, eCornerPoint, EnumPointParameters());
  straight.SetPoint("column.1", nullptr, eCornerPoint, EnumPointParameters());
  EXPECT_FALSE(straight.IsDirty());
  straight.SetPoint("column.2", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(straight.points[2], p);
  EXPECT_TRUE(straight.IsDirty());

  _Legacy_SCurvedColumn curved(kCurved.data(), 4, 0, 0, 8);
  // The index refused by the straight column is valid here, because the curved one holds eight
  // points.
  curved.SetPoint("column.5", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(curved.points[5], p);

  _Legacy_SCircleStitch circle({1, 1}, {2, 2}, 20);
  // The circle does not refuse an index beyond its points as the column does: 7 lands in one of
  // its two fields and 0 in the other.
  circle.SetPoint("circle.7", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(circle.P0, p);
  circle.SetPoint("circle.0", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(circle.P1, p);

  _Legacy_SCircleColumn ring({1, 1}, {2, 2}, {3, 3}, 4, 0, 0);
  ring.SetPoint("circle.2", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(ring.P0, p);
  std::string name;
  // The names do not follow the sewing order: the ring starts at the point named 2 and ends at the
  // one named 1.
  EXPECT_EQ(*ring.GetFirstPoint(&name), p);
  EXPECT_EQ(name, "circle.2");
  EXPECT_EQ(*ring.GetLastPoint(&name), (PointI{3, 3}));
  EXPECT_EQ(name, "circle.1");

  // The circle's points are enumerated as a copy and taken back when changed.
  ring.SetDirty(false);
  ring.EnumPointData(
      [](const char* group, const EnumData& data, MyObject*) {
        EXPECT_STREQ(group, "circle");
        EXPECT_EQ(data.count, 3u);
        EXPECT_EQ(data.type, EnumData::eCircle);
        data.points[0] = {9, 9};  // P1
        return true;
      },
      nullptr, EnumPointParameters());
  EXPECT_EQ(ring.P1, (PointI{9, 9}));
  EXPECT_TRUE(ring.IsDirty());
}

TEST(LegacyColumnObjects, FirstLastAndEmptyLists) {
  const PointI rungs[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  const _Legacy_SColumnStitch straight(rungs, 4, 0, 0);
  std::string name;
  ASSERT_NE(straight.GetLastPoint(&name), nullptr);
  EXPECT_EQ(*straight.GetLastPoint(&name), (PointI{100, 100}));
  EXPECT_EQ(name, "column.3");
  EXPECT_EQ(*straight.GetFirstPoint(&name), (PointI{0, 0}));
  EXPECT_EQ(name, "column.0");

  _Legacy_SColumnStitch empty;
  // With no points there is no last point to give, so the result is null.
  EXPECT_EQ(empty.GetLastPoint(&name), nullptr);
  EXPECT_EQ(empty.GetCount(), 0);
  // Asking an empty column for its points gives it one at 0,0, so the count goes from 0 to 1. The
  // order of these checks matters, since the call changes the object it asks.
  EXPECT_EQ(*empty.GetPoints(), (PointI{0, 0}));
  EXPECT_EQ(empty.GetCount(), 1);
}

TEST(LegacyColumnObjects, ListsOfAnotherLengthAreKeptButNotWorked) {
  // Five points fit neither the four of a straight column nor the eight of a curved one.
  const Points five{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 20}};
  _Legacy_SCurvedColumn odd(five.data(), 4, 0, 0, 5);
  const Bytes record = RecordOf(odd);
  const auto back = ReadAs<_Legacy_SCurvedColumn>(record);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->points, five);
  EXPECT_EQ(RecordOf(*back), record);

  const PointI p{3, 3};
  back->SetPoint("column.1", &p, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(back->points, five);
  // Starts at a value the callback cannot be given here, so that reading 0 afterwards proves the
  // callback did run and was offered an empty list.
  std::uint32_t offered = 99;
  back->EnumPointData(
      [&](const char*, const EnumData& data, MyObject*) {
        offered = data.count;
        return false;
      },
      nullptr, EnumPointParameters());
  EXPECT_EQ(offered, 0u);
  EXPECT_TRUE(Generated(*back).empty());
  for (const unsigned target : {eContinuousSatin, eContinuousSatinLike, eLegacyCurvedFeather, eLegacyCurvedFeatherOneSide})
    EXPECT_EQ(back->ConvertObject(target, 0), nullptr) << target;
  // A clone of the odd column must not turn into something convertible either.
  EXPECT_EQ(back->Clone()->ConvertObject(eContinuousSatin, 0), nullptr);

  const PointI rungs[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  _Legacy_SColumnStitch three(rungs, 4, 0, 0);
  three.points.pop_back();
  EXPECT_EQ(three.ConvertObject(eContinuousSatin, 0), nullptr);
  // Cloning a straight column that lacks its four points gives one with no points at all, so the
  // three that were left do not survive the copy.
  EXPECT_TRUE(dynamic_cast<_Legacy_SColumnStitch*>(three.Clone().get())->points.empty());
}

TEST(LegacyColumnObjects, ColumnsBecomeContinuousSatins) {
  const PointI rungs[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  const _Legacy_SColumnStitch straight(rungs, 6, 2, 10);
  const auto converted = straight.ConvertObject(eContinuousSatin, 0);
  const auto* satin = dynamic_cast<SContinuousSatin*>(converted.get());
  ASSERT_NE(satin, nullptr);
  EXPECT_EQ(satin->columnPoints->points, Points(std::begin(rungs), std::end(rungs)));
  // A straight column has no curved sides, so all four points become corners and the satin keeps
  // its edges straight.
  EXPECT_EQ(satin->columnPoints->kinds, std::vector<ECurvePointType>(4, eCornerPoint));
  EXPECT_EQ(satin->densityData.baseDensity, 6);
  EXPECT_EQ(satin->compensation, 10u);
  EXPECT_EQ(satin->patternNumber, 2u);
  EXPECT_TRUE(satin->IsDirty());
  EXPECT_NE(dynamic_cast<SContinuousSatinLike*>(straight.ConvertObject(eContinuousSatinLike, 0).get()), nullptr);
  // A column without feathering has no feathered satin to become; the answer is null, not an
  // object of a neighbouring type.
  EXPECT_EQ(straight.ConvertObject(eFeatheredSatin, 0), nullptr);

  const _Legacy_SCurvedColumn curved(kCurved.data(), 5, 0, 0, 8);
  const auto rungwise = curved.ConvertObject(eContinuousSatin, 0);
  EXPECT_EQ(rungwise->GetAsContinuousSatinBase()->columnPoints->points, kCurved);
  // Only the first and last rungs become corners. The four points between them are curve points,
  // so each side passes through the inner rungs as a curve.
  EXPECT_EQ(rungwise->GetAsContinuousSatinBase()->columnPoints->kinds,
            (std::vector<ECurvePointType>{eCornerPoint, eCornerPoint, eCurvePoint, eCurvePoint, eCurvePoint, eCurvePoint,
                                          eCornerPoint, eCornerPoint}));

  // Bit 0 of the sub-type fits cardinal sides: the satin holds the fit's points, side by side.
  const auto composite = curved.ConvertObject(eContinuousSatinLike, 1);
  const auto* like = dynamic_cast<SContinuousSatinLike*>(composite.get());
  ASSERT_NE(like, nullptr);
  const SContinuousSatinBase* fitted = like->inner->GetAsContinuousSatinBase();
  ASSERT_NE(fitted, nullptr);
  // The points alternate between the sides: even indices make one side and odd indices the other.
  const PointI sideA[4] = {kCurved[0], kCurved[2], kCurved[4], kCurved[6]};
  const PointI sideB[4] = {kCurved[1], kCurved[3], kCurved[5], kCurved[7]};
  Points fitA;
  Points fitB;
  Lagrange4ToCardinal(sideA, sideB, fitA, fitB);
  // The fit chooses its own number of points, equal on both sides, so the satin holds twice that
  // number and not the eight it came from.
  ASSERT_EQ(fitted->GetCount(), static_cast<int>(2 * fitA.size()));
  for (std::size_t i = 0; i < fitA.size(); ++i) {
    EXPECT_EQ(fitted->columnPoints->points[2 * i], fitA[i]) << i;
    EXPECT_EQ(fitted->columnPoints->points[2 * i + 1], fitB[i]) << i;
  }

  const _Legacy_SCurvedFeather feather(kCurved.data(), 7, 12, 8);
  // A feathered column does not turn into a plain satin directly; the step to a curved column just
  // below keeps density and points.
  EXPECT_EQ(feather.ConvertObject(eContinuousSatin, 0), nullptr);
  const auto column = feather.ConvertObject(eLegacyCurvedColumn, 0);
  const auto* asColumn = dynamic_cast<_Legacy_SCurvedColumn*>(column.get());
  ASSERT_NE(asColumn, nullptr);
  EXPECT_EQ(asColumn->density, 7u);
  EXPECT_EQ(asColumn->points, kCurved);
  const auto oneSide = curved.ConvertObject(eLegacyCurvedFeatherOneSide, 0);
  const auto* asOneSide = dynamic_cast<_Legacy_SCurvedFeatherOneSide*>(oneSide.get());
  ASSERT_NE(asOneSide, nullptr);
  // The curved column was made without a stitch length or a side, so 30 and 0 are supplied by the
  // conversion.
  EXPECT_EQ(asOneSide->stitchLength, 30u);
  EXPECT_EQ(asOneSide->side, 0);
  EXPECT_EQ(_Legacy_SCircleColumn().ConvertObject(eContinuousSatinLike, 0), nullptr);
  EXPECT_EQ(_Legacy_SCircleStitch().ConvertObject(eContinuousSatin, 0), nullptr);
}

TEST(LegacyColumnObjects, CirclesAreSewnAroundTheirCentre) {
  const _Legacy_SCircleStitch circle({100, 0}, {0, 0}, 100);
  const auto stitches = Generated(circle);
  const PointI points[2] = {{100, 0}, {0, 0}};
  const auto expected = Written([&](ICreateStitchesContext& c) {
    CStitchManager::EnsureNeedleDown(c, points[0], eNeedleDownAlways);
    CStitchManager::CircleStitch(c, points, 100);
  });
  EXPECT_EQ(PositionsOf(stitches), PositionsOf(expected));
  // The ring of stitches closes: the last needle point is the one the circle started from.
  EXPECT_EQ(stitches.back().position, (PointI{100, 0}));

  // Compensation widens the ring from the inner point to the outer one, pulling back by 8.
  const _Legacy_SCircleColumn ring({50, 0}, {0, 0}, {100, 0}, 10, 0, 10);
  // The ring is 50 wide, from 50 to 100, and a compensation of 10 moves each edge by 5, to 45 and
  // 105. The centre stays where it is.
  const Points widened{{45, 0}, {0, 0}, {105, 0}};
  const auto ringExpected = Written([&](ICreateStitchesContext& c) {
    CStitchManager::EnsureNeedleDown(c, widened[0], eNeedleDownAlways);
    CStitchManager::CircleColumn(c, widened.data(), 10, 0);
    CStitchManager::StitchOutPut(c, widened[2], {100, 0}, EmbStitchType::Normal, EmbStitchType::Normal, 8.0);
  });
  EXPECT_EQ(PositionsOf(Generated(ring)), PositionsOf(ringExpected));
}

}  // namespace legacy_column_objects_test
