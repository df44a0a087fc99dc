/*
 * Exercises a composite that wraps one satin column, held in inner, and offers emboss lines as
 * point groups of its own. Calls that name an emboss group act on the lines, and column names pass
 * to the column; without a column they do nothing. The kind of column can be swapped through
 * Apply, ConvertInternalSatin or MakeSameCompositeType while the composite itself stays in place.
 * Record tests write a composite, read it and write it again, then compare the bytes, so the
 * nested column and its lines must survive whole.
 */
#include "designobjects/lineobjects/ContinuousSatinLike.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/lineobjects/RichelieuBarsObject.h"
#include "designobjects/lineobjects/TaperedMotifsObject.h"

namespace continuous_satin_like_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;

namespace {

using Points = std::vector<PointI>;

// A straight column along y, 100 wide, with the given emboss lines (each of n points).
std::unique_ptr<SContinuousSatin> Satin(std::vector<int> embossSizes = {}) {
  Points points;
  for (int k = 0; k < 3; ++k) {
    // Sides alternate: the even index lies at x = 0 and the odd one at x = 100, so rung k is made
    // of points 2k and 2k + 1.
    points.push_back({0, 100 * k});
    points.push_back({100, 100 * k});
  }
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  auto satin = std::make_unique<SContinuousSatin>();
  satin->SetSatinPoints(points.data(), PointTypeView{nullptr, kinds.data()}, static_cast<int>(points.size()));
  for (std::size_t i = 0; i < embossSizes.size(); ++i) {
    MyObjPtsWithCorners line;
    for (int j = 0; j < embossSizes[i]; ++j) {
      // Each line gets its own y, 50 + i, which keeps two lines of the same size apart in
      // comparisons.
      line.points.push_back({static_cast<int>(10 * j), static_cast<int>(50 + i)});
      line.kinds.push_back(eCornerPoint);
    }
    satin->embossLines->lines.push_back(line);
  }
  return satin;
}

std::unique_ptr<SContinuousSatinLike> Composite(std::vector<int> embossSizes = {}) {
  return std::make_unique<SContinuousSatinLike>(Satin(std::move(embossSizes)));
}

std::vector<std::string> EnumeratedGroups(SContinuousSatinLike& composite, const char* name) {
  std::vector<std::string> groups;
  composite.EnumPointData(
      [&](const char* group, const EnumData&, MyObject*) {
        groups.push_back(group);
        // False lets the enumeration go on; a null name asks for all groups.
        return false;
      },
      name, EnumPointParameters());
  return groups;
}

}  // namespace

TEST(SContinuousSatinLike, WithoutAColumnNothingIsDone) {
  SContinuousSatinLike empty;
  const PointI p{1, 2};
  EXPECT_FALSE(empty.ModifyPointGroup("column", &p, {}, 1, eReplacePointGroup));
  EXPECT_FALSE(empty.DeletePointGroup("emboss.0"));
  EXPECT_FALSE(empty.DeletePoint("column.0"));
  EXPECT_FALSE(empty.InsertPoint("column.0", p, eCornerPoint, static_cast<EInsertPointMode>(0)));
  empty.SetDirty(false);
  empty.SetPoint("column.0", &p, eCornerPoint, EnumPointParameters());
  EXPECT_FALSE(empty.IsDirty());
  EXPECT_TRUE(EnumeratedGroups(empty, nullptr).empty());
  EXPECT_TRUE(empty.ExposedPoints().empty());
  EXPECT_EQ(KeyValueText(empty), "SContinuousSatinLike: \n");
  EXPECT_FALSE(empty.ConvertInternalSatin(eFeatheredSatin, 0));
  // Apply changes an existing column but does not adopt its argument as the first one, so inner
  // stays null.
  empty.Apply(std::make_unique<SFeatheredSatin>());
  EXPECT_EQ(empty.inner, nullptr);

  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  empty.CreateStitches(*context);
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  EXPECT_NE(dynamic_cast<SContinuousSatinLike*>(empty.Clone().get()), nullptr);
}

TEST(SContinuousSatinLike, RecordNestsTheColumnAndItsEmbossLines) {
  auto composite = Composite({3, 2});
  const Bytes record = RecordOf(*composite);
  EXPECT_EQ(SchemaOf(record), 1u);
  const auto back = ReadAs<SContinuousSatinLike>(record);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(dynamic_cast<SContinuousSatin*>(back->inner.get()), nullptr);
  ASSERT_EQ(back->GetSelfEmboss()->lines.size(), 2u);
  EXPECT_EQ(back->GetSelfEmboss()->lines[0].points, composite->GetSelfEmboss()->lines[0].points);
  // Equal bytes after a second write also cover stored fields that have no check of their own.
  EXPECT_EQ(RecordOf(*back), record);

  const Bytes old = RecordOf(*composite, eWriteVersion2);
  EXPECT_EQ(SchemaOf(old), 0u);
  const auto oldBack = ReadAs<SContinuousSatinLike>(old);
  ASSERT_NE(oldBack, nullptr);
  EXPECT_EQ(RecordOf(*oldBack, eWriteVersion2), old);

  const Bytes empty = RecordOf(SContinuousSatinLike());
  // An empty composite can be written, as eight zero bytes, but not read: a record without a
  // column gives null and sets bit 0 of the state.
  EXPECT_EQ(BodyOf(empty), Bytes(8, 0));
  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(empty, &state), nullptr);
  EXPECT_NE(state & 1u, 0u);
  EXPECT_EQ(ReadRecord(MakeRecord(eContinuousSatinLike, 2, BodyOf(record))), nullptr);
}

TEST(SContinuousSatinLike, DeeplyNestedRecordsAreRefused) {
  // A composite around a record, followed by no emboss lines.
  auto wrap = [](Bytes nested) {
    nested.insert(nested.end(), 4, 0);
    return MakeRecord(eContinuousSatinLike, 1, nested);
  };
  Bytes shallow = RecordOf(*Composite());
  // Three wraps around a composite make four levels, which must still load; the limit lies
  // somewhere between these and the 201 levels below.
  for (int i = 0; i < 3; ++i) shallow = wrap(shallow);
  EXPECT_NE(ReadAs<SContinuousSatinLike>(shallow), nullptr);

  // Far deeper than any file holds.
  Bytes deep = RecordOf(*Composite());
  for (int i = 0; i < 200; ++i) deep = wrap(deep);
  std::uint32_t state = 0;
  EXPECT_EQ(ReadRecord(deep, &state), nullptr);
  EXPECT_NE(state & 1u, 0u);
}

TEST(SContinuousSatinLike, EmbossLinesAreItsOwnPointGroups) {
  // Every line starts at the minimum of two points, so the first deletion below has to fail.
  auto composite = Composite({2, 2, 2});
  EXPECT_EQ(EnumeratedGroups(*composite, "emboss.1"), (std::vector<std::string>{"emboss.1"}));
  EXPECT_EQ(EnumeratedGroups(*composite, nullptr),
            (std::vector<std::string>{"emboss.0", "emboss.1", "emboss.2", "column"}));
  EXPECT_EQ(EnumeratedGroups(*composite, "column"), (std::vector<std::string>{"column"}));

  composite->SetDirty(false);
  // At least two points stay on an emboss line.
  EXPECT_FALSE(composite->DeletePoint("emboss.1.0"));
  EXPECT_FALSE(composite->IsDirty());
  EXPECT_TRUE(composite->InsertPoint("emboss.1.1", {5, 5}, eCornerPoint, static_cast<EInsertPointMode>(0)));
  EXPECT_TRUE(composite->IsDirty());
  EXPECT_EQ(composite->GetSelfEmboss()->lines[1].points.size(), 3u);
  // Allowed now, because the insertion brought the line to three points.
  EXPECT_TRUE(composite->DeletePoint("emboss.1.1"));
  const PointI moved{7, 8};
  composite->SetPoint("emboss.2.0", &moved, eCornerPoint, EnumPointParameters());
  EXPECT_EQ(composite->GetSelfEmboss()->lines[2].points[0], moved);
  // The number in a name is the position in lines, so after this deletion the former emboss.1
  // answers to emboss.0 and no emboss.2 is left; names kept from before no longer fit.
  EXPECT_TRUE(composite->DeletePointGroup("emboss.0"));
  EXPECT_EQ(composite->GetSelfEmboss()->lines.size(), 2u);
  EXPECT_FALSE(composite->DeletePointGroup("emboss.9"));

  // Other names reach the column.
  composite->SetDirty(false);
  composite->SetPoint("column.0", &moved, eCornerPoint, EnumPointParameters());
  EXPECT_TRUE(composite->IsDirty());
  EXPECT_EQ(composite->GetAsContinuousSatinLike()->inner->GetAsContinuousSatinBase()->columnPoints->points[0], moved);

  const std::string text = KeyValueText(*composite);
  EXPECT_EQ(text.rfind("SContinuousSatinLike:", 0), 0u);
  EXPECT_NE(text.find("SContinuousSatin:"), std::string::npos);
  // The last section belongs to the composite; searching from there keeps the nested column's text
  // out of both checks.
  const std::size_t data = text.rfind("pointData:");
  EXPECT_NE(text.find("emboss.0:", data), std::string::npos);
  EXPECT_EQ(text.find("column:", data), std::string::npos);
}

TEST(SContinuousSatinLike, ColumnKindChangesKeepTheComposite) {
  auto composite = Composite();
  // Same type: settings copied, the column stays.
  auto settings = std::make_unique<SContinuousSatin>();
  settings->compensation = 12;
  // Comparing addresses tells copying settings into the column from replacing it.
  const MyObject* before = composite->inner.get();
  composite->SetDirty(false);
  composite->Apply(std::move(settings));
  EXPECT_EQ(composite->inner.get(), before);
  EXPECT_EQ(dynamic_cast<SContinuousSatin*>(composite->inner.get())->compensation, 12u);
  EXPECT_TRUE(composite->IsDirty());

  // Another type: converted, then given the source's settings.
  auto bars = std::make_unique<SRichelieuBars>();
  bars->satinWidth = 33;
  composite->Apply(std::move(bars));
  const auto* converted = dynamic_cast<SRichelieuBars*>(composite->inner.get());
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->satinWidth, 33u);
  // The source had no points, so these six can only come from the former column: the conversion
  // carries the geometry, and the source gives just its settings.
  EXPECT_EQ(converted->GetCount(), 6);

  // Converting to the type already present counts as no change and returns false.
  EXPECT_FALSE(composite->ConvertInternalSatin(eRichelieuBars, 0));
  EXPECT_NE(dynamic_cast<SRichelieuBars*>(composite->inner.get()), nullptr);
  EXPECT_TRUE(composite->ConvertInternalSatin(eTaperedMotifs, 0));
  EXPECT_NE(dynamic_cast<STaperedMotifs*>(composite->inner.get()), nullptr);

  auto feathered = std::make_unique<SContinuousSatinLike>(std::make_unique<SFeatheredSatin>());
  // False covers two cases here: the column types already agree, or the argument is not a
  // composite.
  EXPECT_FALSE(composite->MakeSameCompositeType(*composite, 0));
  SFeatheredSatin notComposite;
  EXPECT_FALSE(composite->MakeSameCompositeType(notComposite, 0));
  EXPECT_TRUE(composite->MakeSameCompositeType(*feathered, 0));
  EXPECT_NE(dynamic_cast<SFeatheredSatin*>(composite->inner.get()), nullptr);

  // Settings come from another composite's column too.
  dynamic_cast<SFeatheredSatin*>(feathered->inner.get())->density = 21;
  composite->CopyProperties(feathered.get());
  EXPECT_EQ(dynamic_cast<SFeatheredSatin*>(composite->inner.get())->density, 21u);
  const auto clone = composite->Clone();
  EXPECT_EQ(dynamic_cast<SFeatheredSatin*>(dynamic_cast<SContinuousSatinLike*>(clone.get())->inner.get())->density,
            21u);
}

TEST(SContinuousSatinLike, ColumnsMadeFromPoints) {
  const Points points{{0, 0}, {0, 10}, {10, 0}, {10, 10}, {20, 0}};
  // Kind 0 is a curve point and 2 a Bezier control point. The first two and last two points become
  // corners when stored, so the zeros at 0, 1, 3 and 4 turn into eCornerPoint, while the control
  // point in the middle stays.
  const int kinds[] = {0, 0, 2, 0, 0};
  const auto made = MakeSatinContinuous(points.data(), kinds, 5, 2);
  const auto* bars = dynamic_cast<SRichelieuBars*>(made.get());
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->columnPoints->kinds,
            (std::vector<ECurvePointType>{eCornerPoint, eCornerPoint, eBezierControl, eCornerPoint, eCornerPoint}));
  // The last argument picks the column type: 0 continuous, 1 feathered, 2 bars, 3 tapered motifs.
  // A number without a type, such as 4, gives null.
  EXPECT_EQ(MakeSatinContinuous(points.data(), kinds, 5, 4), nullptr);
  EXPECT_NE(dynamic_cast<SContinuousSatin*>(MakeSatinContinuous(points.data(), kinds, 5, 0).get()), nullptr);
  EXPECT_NE(dynamic_cast<SFeatheredSatin*>(MakeSatinContinuous(points.data(), kinds, 5, 1).get()), nullptr);
  EXPECT_NE(dynamic_cast<STaperedMotifs*>(MakeSatinContinuous(points.data(), kinds, 5, 3).get()), nullptr);
  // One point forms no rung, so the end-corner rule leaves it a curve point.
  const auto single = MakeSatinContinuous(points.data(), kinds, 1, 0);
  EXPECT_EQ(single->GetAsContinuousSatinBase()->columnPoints->kinds, (std::vector<ECurvePointType>{eCurvePoint}));

  struct Case {
    const char* name;
    KyvSoftware::optional<int> index;
  };
  // Digits are read off the end of the name, with or without a dot before them. A name that ends
  // otherwise has no index, and a number too large for an int counts as none instead of wrapping.
  const std::vector<Case> cases{{"hole.12", 12}, {"column.0", 0}, {"7", 7}, {"hole.", {}}, {"", {}},
                                {"x99999999999", {}}};
  for (const Case& c : cases) {
    const KyvSoftware::optional<int> got = ExtractLastIndex(c.name);
    EXPECT_EQ(got.has_value(), c.index.has_value()) << c.name;
    // Reading an empty optional is undefined, so values are compared when both sides hold one.
    if (got.has_value() && c.index.has_value()) {
      EXPECT_EQ(*got, *c.index) << c.name;
    }
  }
}

TEST(SContinuousSatinLike, NestedCompositesKeepTheirLinesOnce) {
  auto inner = Composite({2});
  SContinuousSatinLike outer(std::move(inner));
  const Bytes record = RecordOf(outer);
  const auto back = ReadAs<SContinuousSatinLike>(record);
  ASSERT_NE(back, nullptr);
  // Two composites are nested around a single line; a copy kept at each level would show as two
  // lines here.
  EXPECT_EQ(back->GetSelfEmboss()->lines.size(), 1u);
  EXPECT_EQ(RecordOf(*back), record);
}

}  // namespace continuous_satin_like_test
