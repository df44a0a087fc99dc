/*
 * Tests satin columns, whose points are stored rung by rung, either as pairs of side points or as
 * Bezier triples with an anchor between two handles. That layout decides how many points an edit
 * adds or removes: two per rung for pairs, six for triples. The helpers build columns through
 * SetSatinPoints, and the tests then edit them, convert them to areas or other column types, pass
 * them through records, and create stitches. Stitch checks go through Positions, which runs
 * CreateStitches and reads the result back from the object's locked buffer.
 */
#include "designobjects/lineobjects/ContinuousSatin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/satinarea/SatinArea.h"
#include "zr4/emb/EmbStitch.h"

namespace continuous_satin_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// Plain numbers keep the tables short: 0 is a curve point, 1 a corner, 2 a Bezier handle and 4 an
// anchor.
std::vector<ECurvePointType> Kinds(std::initializer_list<int> kinds) {
  std::vector<ECurvePointType> out;
  for (const int k : kinds) out.push_back(static_cast<ECurvePointType>(k));
  return out;
}

template <class T = SContinuousSatin>
std::unique_ptr<T> Column(const std::vector<PointI>& points, const std::vector<ECurvePointType>& kinds) {
  // SetSatinPoints may store other kinds than it is given, because curve points on the end rungs
  // become corners. There must be at least as many kinds as points, since one count is passed for
  // both.
  auto column = std::make_unique<T>();
  column->SetSatinPoints(points.data(), PointTypeView{nullptr, kinds.data()}, static_cast<int>(points.size()));
  return column;
}

// A straight column down the y axis, 100 wide, a rung every 100.
std::vector<PointI> Ladder(int rungs) {
  std::vector<PointI> points;
  for (int k = 0; k < rungs; ++k) {
    points.push_back({0, 100 * k});
    points.push_back({100, 100 * k});
  }
  return points;
}

// The same in triples: each side point with handles 30 above and below.
std::vector<PointI> BezierLadder(int rungs) {
  std::vector<PointI> points;
  // Rung k takes the six points from 6k on, with anchors at 6k + 1 and 6k + 4; rung 1 has them at
  // 7 and 10.
  for (int k = 0; k < rungs; ++k) {
    for (const int x : {0, 100}) {
      points.push_back({x, 100 * k - 30});
      points.push_back({x, 100 * k});
      points.push_back({x, 100 * k + 30});
    }
  }
  return points;
}

std::vector<ECurvePointType> BezierKinds(int rungs) {
  std::vector<ECurvePointType> kinds;
  for (int k = 0; k < 2 * rungs; ++k) {
    kinds.push_back(eBezierControl);
    kinds.push_back(eBezierSmooth);
    kinds.push_back(eBezierControl);
  }
  return kinds;
}

std::vector<PointI> Positions(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  const LockedStitchBuffer buffer = object.GetStitchBuffer();
  std::vector<PointI> positions;
  // An object that made nothing has a null first stitch and gives an empty list.
  if (buffer->BeginStitch() == nullptr) return positions;
  for (const CEmbStitch* s = buffer->BeginStitch(); s != buffer->EndStitch(); ++s) positions.push_back(s->position);
  return positions;
}

bool Has(const std::vector<PointI>& points, PointI p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

Bytes U32s(std::initializer_list<std::uint32_t> values) {
  // Lowest byte first, the order in which records hold these numbers: 300 is 0x12C and becomes 2C
  // 01 00 00.
  Bytes bytes;
  for (const std::uint32_t v : values)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return bytes;
}

}  // namespace

TEST(ContinuousSatinBase, CornerPolicyOnTheEndRungs) {
  struct Case {
    std::vector<ECurvePointType> given;
    std::vector<ECurvePointType> stored;
  };
  // Six curve points are three rungs: both end rungs turn into corners and the middle one stays. A
  // single point forms no rung and keeps its kind, and the Bezier kinds are left alone.
  const std::vector<Case> cases{
      {Kinds({0, 0, 0, 0, 0, 0}), Kinds({1, 1, 0, 0, 1, 1})},
      {Kinds({0}), Kinds({0})},
      {Kinds({2, 4, 2, 2, 4, 2}), Kinds({2, 4, 2, 2, 4, 2})},
  };
  for (const Case& c : cases) {
    const std::vector<PointI> points(c.given.size(), PointI{1, 2});
    auto column = Column(points, c.given);
    EXPECT_EQ(column->columnPoints->kinds, c.stored);
    EXPECT_EQ(column->GetCount(), static_cast<int>(points.size()));
  }
  SContinuousSatin empty;
  // Without points both accessors give null, so callers must check before reading; the group is
  // exposed all the same.
  EXPECT_EQ(empty.GetPoints(), nullptr);
  EXPECT_EQ(empty.GetCorners(), nullptr);
  EXPECT_EQ(empty.ExposedPoints(), (std::vector<std::pair<int, std::string>>{{7, "column"}}));
}

TEST(ContinuousSatinBase, DeletesWholeRungs) {
  auto pairs = Column(Ladder(3), Kinds({0, 0, 0, 0, 0, 0}));
  pairs->SetDirty(false);
  EXPECT_FALSE(pairs->DeletePoint("column.9"));
  EXPECT_FALSE(pairs->DeletePoint("row.1"));
  EXPECT_FALSE(pairs->IsDirty());
  // Index 3 belongs to rung 3 / 2 = 1, so both of its points go and the two sides still match up.
  EXPECT_TRUE(pairs->DeletePoint("column.3"));
  EXPECT_TRUE(pairs->IsDirty());
  EXPECT_EQ(pairs->columnPoints->points, (std::vector<PointI>{{0, 0}, {100, 0}, {0, 200}, {100, 200}}));
  // Two rungs are the least a column keeps.
  EXPECT_FALSE(pairs->DeletePoint("column.1"));
  EXPECT_EQ(pairs->GetCount(), 4);

  auto bezier = Column(BezierLadder(3), BezierKinds(3));
  // Index 7 belongs to rung 7 / 6 = 1, which is points 6 to 11; its handles go with the anchors.
  EXPECT_TRUE(bezier->DeletePoint("column.7"));
  std::vector<PointI> expected = BezierLadder(3);
  expected.erase(expected.begin() + 6, expected.begin() + 12);
  EXPECT_EQ(bezier->columnPoints->points, expected);
  EXPECT_FALSE(bezier->DeletePoint("column.7"));
  EXPECT_EQ(bezier->GetCount(), 12);

  std::vector<PointI> points = Ladder(2);
  EXPECT_FALSE(pairs->ModifyPointGroup("column", points.data(), {}, 4, static_cast<EModifyPointGroupOperation>(2)));
  EXPECT_FALSE(pairs->ModifyPointGroup("outline", points.data(), {}, 4, eReplacePointGroup));
  EXPECT_TRUE(pairs->ModifyPointGroup("column", points.data(), {}, 4, eReplacePointGroup));
  EXPECT_EQ(pairs->columnPoints->points, points);
}

TEST(ContinuousSatinBase, InsertsARungInThePairLayout) {
  const std::vector<ECurvePointType> kinds = Kinds({0, 0, 0, 0, 0, 0});
  auto column = Column(Ladder(3), kinds);
  column->SetDirty(false);
  // Index 4 lies on rung 2, so the search covers the gap between rungs 1 and 2. The given point is
  // halfway along its side, and the partner is placed halfway along the other, at (100, 150).
  EXPECT_TRUE(column->InsertPoint("column.4", PointI{0, 150}, CurvePointType(eCurvePoint), eInsertAsGiven));
  EXPECT_TRUE(column->IsDirty());
  EXPECT_EQ(column->GetCount(), 8);
  EXPECT_EQ(column->columnPoints->points[4], (PointI{0, 150}));
  EXPECT_EQ(column->columnPoints->points[5], (PointI{100, 150}));

  // Both names search the gap between rungs 0 and 1, each on its own side.
  const struct {
    const char* name;
    PointI given;
    PointI side0;
    PointI side1;
  } cases[] = {{"column.0", {0, 40}, {0, 40}, {100, 40}}, {"column.3", {100, 60}, {0, 60}, {100, 60}}};
  for (const auto& c : cases) {
    auto other = Column(Ladder(3), kinds);
    EXPECT_TRUE(other->InsertPoint(c.name, c.given, CurvePointType(), eInsertAsGiven)) << c.name;
    EXPECT_EQ(other->columnPoints->points[2], c.side0) << c.name;
    EXPECT_EQ(other->columnPoints->points[3], c.side1) << c.name;
    EXPECT_EQ(other->columnPoints->kinds[2], eNoPointKind);
  }
  auto last = Column(Ladder(3), kinds);
  // Three rungs end at index 5, so 7 names none; a name without a number is refused too.
  EXPECT_FALSE(last->InsertPoint("column.7", PointI{0, 250}, CurvePointType(), eInsertAsGiven));
  EXPECT_FALSE(last->InsertPoint("column.", PointI{0, 50}, CurvePointType(), eInsertAsGiven));
  EXPECT_EQ(last->GetCount(), 6);
}

TEST(ContinuousSatinBase, InsertsARungInTheBezierLayout) {
  auto column = Column(BezierLadder(3), BezierKinds(3));
  // Index 4 lies in rung 0 and is refused, while 7, an anchor of rung 1, opens the gap between
  // rungs 0 and 1.
  EXPECT_FALSE(column->InsertPoint("column.4", PointI{0, 50}, CurvePointType(), eInsertAsGiven));
  EXPECT_EQ(column->GetCount(), 18);
  EXPECT_TRUE(column->InsertPoint("column.7", PointI{0, 50}, CurvePointType(), eInsertAsGiven));
  ASSERT_EQ(column->GetCount(), 24);
  const std::vector<PointI>& points = column->columnPoints->points;
  EXPECT_EQ(points[7], (PointI{0, 50}));
  EXPECT_EQ(points[10].x, 100);
  // The given point is stored exactly, but its partner is worked out on the other side, so 2 units
  // of play are allowed.
  EXPECT_NEAR(points[10].y, 50, 2);
  EXPECT_EQ(std::vector<ECurvePointType>(column->columnPoints->kinds.begin() + 6, column->columnPoints->kinds.begin() + 12),
            Kinds({2, 4, 2, 2, 4, 2}));
  // The neighbouring rungs keep their anchors.
  EXPECT_EQ(points[1], (PointI{0, 0}));
  // The former point 7 has moved up by the six points of the new rung.
  EXPECT_EQ(points[13], (PointI{0, 100}));
}

TEST(ContinuousSatinBase, BezierInsertionAtTheStartOfTheGap) {
  // Nearest to the first point of the gap: the anchors go to the given point and to the
  // middle of the other side's neighbours, handles a tenth of the gap to either side.
  auto column = Column(BezierLadder(3), BezierKinds(3));
  // With the given point at y = -5, its handles lie a tenth of 100 away, at -15 and 5. The other
  // anchor is the middle of 0 and 100, so y = 50 with handles at 40 and 60.
  ASSERT_TRUE(column->InsertPoint("column.7", PointI{0, -5}, CurvePointType(), eInsertAsGiven));
  const std::vector<PointI>& points = column->columnPoints->points;
  EXPECT_EQ(std::vector<PointI>(points.begin() + 6, points.begin() + 12),
            (std::vector<PointI>{{0, -15}, {0, -5}, {0, 5}, {100, 40}, {100, 50}, {100, 60}}));
  EXPECT_EQ(std::vector<PointI>(points.begin(), points.begin() + 6),
            std::vector<PointI>(BezierLadder(1)));
}

TEST(ContinuousSatinBase, OppositeSidePoint) {
  std::vector<PointI> side;
  for (int i = 0; i <= 10; ++i) side.push_back({i, 100});
  PointI out{};
  // Position 5 is halfway from 0 to 10, and the same fraction of the other range picks side[5].
  EXPECT_TRUE(SContinuousSatinBaseImpl::GetOppositeSidePoint(out, 5, 0, 10, side, 0, 10));
  EXPECT_EQ(out, side[5]);
  // An empty range has no length to take a fraction of, so the call fails and does not divide by
  // zero.
  EXPECT_FALSE(SContinuousSatinBaseImpl::GetOppositeSidePoint(out, 5, 3, 3, side, 0, 10));
  // Position 10 maps to index 20, past the 11 points of side, so it is refused.
  EXPECT_FALSE(SContinuousSatinBaseImpl::GetOppositeSidePoint(out, 10, 0, 10, side, 0, 20));
}

TEST(ContinuousSatinBase, ConvertsToAnAreaAndASatinArea) {
  const PointI a0{0, 0}, a1{100, 0}, b0{0, 100}, b1{100, 100}, c0{0, 200}, c1{100, 200};
  auto column = Column({a0, a1, b0, b1, c0, c1}, Kinds({0, 0, 0, 0, 0, 0}));
  column->densityData.SetSingleDensity(6);
  column->compensation = 7;
  column->patternNumber = 3;
  column->flags = SContinuousSatin::kEdgewalkUnderlay;
  const PointI emboss[2] = {{10, 10}, {20, 20}};
  const ECurvePointType embossKinds[2] = {eCornerPoint, eCornerPoint};
  ASSERT_TRUE(column->embossLines->AddLine(emboss, embossKinds, 2, eBezierNotAllowed));

  const auto converted = column->ConvertObject(eArea, 0);
  const auto* area = dynamic_cast<const SArea*>(converted.get());
  ASSERT_NE(area, nullptr);
  const auto* satin = dynamic_cast<const SSatinArea*>(area->fill.get());
  ASSERT_NE(satin, nullptr);
  // The outline runs down one side and back up the other, so the start index 0 is a0 and the end
  // index 3 is c1, the far end of the last rung.
  EXPECT_EQ(satin->GetOutline()->points, (std::vector<PointI>{a0, b0, c0, c1, b1, a1}));
  EXPECT_EQ(satin->GetStartIndex(), 0);
  EXPECT_EQ(satin->GetEndIndex(), 3);
  // Rung k joins outline positions k and 5 - k: 0 and 5, 1 and 4, 2 and 3. The end rungs are drawn
  // in by 0.001 so that they meet the two sides and not the corners: 5 becomes 4.999 and 2 becomes
  // 1.999.
  const double lines[3][2] = {{0.001, 4.999}, {1, 4}, {1.999, 3.001}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto line = satin->GetDirectionLine(i);
    ASSERT_TRUE(line.has_value());
    EXPECT_NEAR(line->segment1 + line->fraction1, lines[i][0], 1e-9);
    EXPECT_NEAR(line->segment2 + line->fraction2, lines[i][1], 1e-9);
  }
  EXPECT_FALSE(satin->GetDirectionLine(3).has_value());
  EXPECT_EQ(satin->density, 6);
  EXPECT_EQ(satin->compensation, 7);
  EXPECT_EQ(satin->patternNumber, 3);
  EXPECT_TRUE(satin->edgeWalkUnderlay);
  EXPECT_FALSE(satin->zigZagUnderlay);
  ASSERT_NE(converted->GetSelfEmboss(), nullptr);
  EXPECT_EQ(converted->GetSelfEmboss()->lines.size(), 1u);

  // Asking for the satin area itself gives the same shape without the surrounding area object.
  const auto direct = column->ConvertObject(eSatinArea, 0);
  const auto* directSatin = dynamic_cast<const SSatinArea*>(direct.get());
  ASSERT_NE(directSatin, nullptr);
  EXPECT_EQ(directSatin->GetOutline()->points, satin->GetOutline()->points);
  EXPECT_EQ(directSatin->density, 6);

  // Neither 3 nor 5 points divide into whole rungs. Both vectors are cut to equal length, because
  // points and kinds must stay parallel.
  for (const int count : {3, 5}) {
    auto odd = Column(Ladder(3), Kinds({0, 0, 0, 0, 0, 0}));
    odd->columnPoints->points.resize(static_cast<std::size_t>(count));
    odd->columnPoints->kinds.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(odd->ConvertObject(eArea, 0), nullptr) << count;
  }
  // Kinds that match neither layout leave the rungs unknown, so both conversions give null.
  auto noLayout = Column(Ladder(2), Kinds({-1, -1, -1, -1}));
  EXPECT_EQ(noLayout->ConvertObject(eArea, 0), nullptr);
  EXPECT_EQ(noLayout->ConvertToSatinArea(), nullptr);
}

TEST(ContinuousSatinBase, ConvertsBetweenColumnTypes) {
  auto feathered = Column<SFeatheredSatin>(Ladder(2), Kinds({0, 0, 0, 0}));
  feathered->density = 22;
  const PointI emboss[2] = {{10, 10}, {20, 20}};
  const ECurvePointType embossKinds[2] = {eCornerPoint, eCornerPoint};
  ASSERT_TRUE(feathered->embossLines->AddLine(emboss, embossKinds, 2, eBezierNotAllowed));

  const auto converted = feathered->ConvertObject(eContinuousSatin, 0);
  const auto* continuous = dynamic_cast<const SContinuousSatin*>(converted.get());
  ASSERT_NE(continuous, nullptr);
  EXPECT_EQ(continuous->columnPoints->points, Ladder(2));
  // The density of 22 is not carried over to the continuous column, which keeps its default of 4;
  // the satin area below does take it.
  EXPECT_EQ(continuous->densityData.baseDensity, 4);
  EXPECT_EQ(continuous->embossLines->lines.size(), 1u);
  EXPECT_EQ(continuous->ConvertObject(eContinuousSatin, 0), nullptr);
  EXPECT_EQ(continuous->ConvertObject(eFillStitch, 0), nullptr);
  EXPECT_NE(dynamic_cast<SFeatheredSatin*>(continuous->ConvertObject(eFeatheredSatin, 0).get()), nullptr);
  EXPECT_EQ(feathered->ConvertToSatinArea()->density, 22);
}

TEST(ContinuousSatin, RecordsInEverySchema) {
  auto column = Column(Ladder(2), Kinds({0, 0, 0, 0}));
  const Bytes current = BodyOf(RecordOf(*column));
  const Bytes old = RecordOf(*column, eWriteVersion1);
  EXPECT_EQ(SchemaOf(old), 0u);
  const Bytes oldBody = BodyOf(old);
  ASSERT_GT(oldBody.size(), 16u);
  const Bytes points(oldBody.begin(), oldBody.end() - 16);
  // The oldest layout is the points followed by four numbers of four bytes: density, compensation,
  // pattern and flags. Cutting off the last 16 bytes leaves the points for the hand-made records
  // below.
  EXPECT_EQ(Bytes(oldBody.end() - 16, oldBody.end()), U32s({4, 0, 0, 0}));
  ASSERT_GT(current.size(), oldBody.size());
  // The newer record starts with the same bytes and adds its data behind them, so the order of the
  // old fields must not change.
  EXPECT_EQ(Bytes(current.begin(), current.begin() + static_cast<long>(oldBody.size())), oldBody);
  EXPECT_EQ(SchemaOf(RecordOf(*column)), 3u);
  EXPECT_EQ(SchemaOf(RecordOf(*column, eWriteVersion2)), 2u);

  Bytes schema0 = points;
  // Density 8, compensation 5 and flags 3 are taken as they stand, but a pattern stored as 2 in
  // schema 0 reads back as 1.
  const Bytes fields = U32s({8, 5, 2, 3});
  schema0.insert(schema0.end(), fields.begin(), fields.end());
  const auto read = ReadAs<SContinuousSatin>(MakeRecord(eContinuousSatin, 0, schema0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->densityData.baseDensity, 8);
  EXPECT_EQ(read->densityData.type, 0u);
  EXPECT_EQ(read->compensation, 5u);
  EXPECT_EQ(read->patternNumber, 1u);
  EXPECT_EQ(read->flags, 3u);
  EXPECT_EQ(read->columnPoints->points, Ladder(2));

  column->compensation = 9;
  column->patternNumber = 20;
  column->flags = 2;
  const auto back = ReadAs<SContinuousSatin>(RecordOf(*column));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->compensation, 9u);
  EXPECT_EQ(back->patternNumber, 20u);
  EXPECT_EQ(RecordOf(*back), RecordOf(*column));
  EXPECT_EQ(RecordOf(*column->Clone()), RecordOf(*column));

  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(MakeRecord(eContinuousSatin, 4, schema0), &state), nullptr);
  EXPECT_EQ(state & 1u, 1u);
  // A body that ends before the settings throws, while the unknown schema above gives null;
  // callers have to handle both.
  EXPECT_THROW(ReadRecord(MakeRecord(eContinuousSatin, 0, points)), KyvSoftware::Archivers::ReadRanOutOfBytes);

  const std::string text = KeyValueText(*column);
  // Flags of 2 mean edgewalk alone, hence 1 and 0 here. Searching backwards from position 0 makes
  // rfind test just the beginning of the text.
  EXPECT_EQ(text.rfind("SContinuousSatin: \n  density: 4\n  compensation: 9\n  patternNumber: 20\n"
                       "  edgewalkUnderlay: 1\n  zigzagUnderlay: 0\n",
                       0),
            0u)
      << text;
  EXPECT_NE(dynamic_cast<SContinuousSatin*>(Factory::FactorySingleton::Create(eContinuousSatin).get()), nullptr);
  EXPECT_NE(dynamic_cast<SFeatheredSatin*>(Factory::FactorySingleton::Create(eFeatheredSatin).get()), nullptr);
}

TEST(ContinuousSatin, CompensationWidensTheRungsAndTheZigzagIsNarrowed) {
  auto column = Column(Ladder(2), Kinds({0, 0, 0, 0}));
  // 10 percent of the 100-unit rung is 10 units at each end, so x runs from -10 to 110.
  column->compensation = 10;
  std::vector<PointI> stitches = Positions(*column);
  // The needle goes down on the drawn start; the rungs reach 10 percent beyond both sides.
  ASSERT_FALSE(stitches.empty());
  EXPECT_EQ(stitches.front(), (PointI{0, 0}));
  EXPECT_TRUE(Has(stitches, PointI{110, 0}));
  EXPECT_TRUE(Has(stitches, PointI{-10, 100}));
  const auto [left, right] = std::minmax_element(stitches.begin(), stitches.end(),
                                                 [](const PointI& a, const PointI& b) { return a.x < b.x; });
  EXPECT_EQ(left->x, -10);
  EXPECT_EQ(right->x, 110);
  EXPECT_FALSE(column->IsDirty());

  // Compensation above 5: the underlay keeps the drawn rungs.
  column->flags = SContinuousSatin::kZigzagUnderlay;
  stitches = Positions(*column);
  EXPECT_TRUE(Has(stitches, PointI{100, 0}));
  EXPECT_FALSE(Has(stitches, PointI{5, 0}));

  // Without compensation the underlay is pulled in by 5 units at each end of the rung, to 5 and
  // 95.
  column->compensation = 0;
  stitches = Positions(*column);
  EXPECT_TRUE(Has(stitches, PointI{5, 0}));
  EXPECT_TRUE(Has(stitches, PointI{95, 0}));

  SContinuousSatin empty;
  EXPECT_TRUE(Positions(empty).empty());
  // A Bezier column without its anchors makes nothing.
  auto handleOnly = Column(std::vector<PointI>{{1, 1}}, Kinds({2}));
  EXPECT_TRUE(Positions(*handleOnly).empty());
}

TEST(ContinuousSatin, InternalThreadsOnlyForMultiColour) {
  SContinuousSatin column;
  EXPECT_EQ(column.GetInternalThreadCount(), 0u);
  EXPECT_FALSE(column.GetInternalThreadAt(0).has_value());
  column.SetDirty(false);
  EXPECT_FALSE(column.SetInternalThreadAt(0, CEmbThread()));
  EXPECT_FALSE(column.IsDirty());

  // The thread count is the number of markers, and it applies once the type is multi-colour. Index
  // 2 is one past the last of two, so setting it fails.
  column.densityData.type = Properties::FillDensityData2::eMultiColour;
  column.densityData.markers.resize(2);
  EXPECT_EQ(column.GetInternalThreadCount(), 2u);
  EXPECT_TRUE(column.SetInternalThreadAt(1, CEmbThread()));
  EXPECT_TRUE(column.IsDirty());
  EXPECT_TRUE(column.GetInternalThreadAt(1).has_value());
  EXPECT_FALSE(column.SetInternalThreadAt(2, CEmbThread()));
}

TEST(FeatheredSatin, RecordSidesAndCopies) {
  auto feathered = Column<SFeatheredSatin>(Ladder(3), Kinds({0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(feathered->ObjectSchema(), 1u);
  EXPECT_EQ(feathered->stitchLength, 300u);
  EXPECT_EQ(feathered->density, 15u);
  feathered->featherSide = 2;
  const std::vector<PointI> two = Positions(*feathered);
  EXPECT_FALSE(two.empty());
  // A side of 7 stitches like 2, yet the number itself is kept and written as 7.
  feathered->featherSide = 7;
  EXPECT_EQ(Positions(*feathered), two);

  const Bytes body = BodyOf(RecordOf(*feathered));
  // The settings close the body as side, stitch length and density, an order that differs from the
  // text form below.
  EXPECT_EQ(Bytes(body.end() - 12, body.end()), U32s({7, 300, 15}));
  EXPECT_EQ(SchemaOf(RecordOf(*feathered, eWriteVersion2)), 0u);
  EXPECT_EQ(SchemaOf(RecordOf(*feathered)), 1u);
  // The body was written under schema 1 and is read under schema 0, so the two must agree on its
  // layout.
  const auto back = ReadAs<SFeatheredSatin>(MakeRecord(eFeatheredSatin, 0, body));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->featherSide, 7u);
  EXPECT_EQ(ReadRecord(MakeRecord(eFeatheredSatin, 2, body)), nullptr);
  EXPECT_EQ(KeyValueText(*feathered).rfind("SFeatheredSatin: \n  density: 15\n  featherSide: 7\n  stitchLength: 300\n", 0),
            0u);

  SFeatheredSatin receiver;
  receiver.CopyProperties(feathered.get());
  EXPECT_EQ(receiver.featherSide, 7u);
  // Settings are copied and geometry is not: the receiver still has no points.
  EXPECT_EQ(receiver.GetCount(), 0);
  SContinuousSatin other;
  other.compensation = 3;
  receiver.CopyProperties(&other);
  EXPECT_EQ(receiver.featherSide, 7u);
  EXPECT_EQ(RecordOf(*feathered->Clone()), RecordOf(*feathered));
}

}  // namespace continuous_satin_test
