/*
 * Checks how a design object is classified: GetCategory returns a bit mask, and ObjectType returns
 * the object's own id, its effective id or its category. Small concrete classes supply a fill, an
 * area and two composites whose parts the tests choose. Plain objects answer from their id alone,
 * while areas and composites add the bits of their parts or hand the question on to a part.
 */
#include <gtest/gtest.h>

#include <memory>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/OneObjComposite.h"

namespace object_category_test {

using namespace DesignObjectTests;

namespace {

class TestFill : public FinishedArea<MyObjectWithHoles> {
 public:
  // The id is chosen by the caller, so one class can stand for different fills, such as
  // eFillStitch and eEchoFill.
  explicit TestFill(ObjectTypes type) : m_type(type) {}
  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }

 private:
  ObjectTypes m_type;
};

class TestArea : public FinishedAreaComposite {
 public:
  // Takes ownership of both parts, and either may be null. The hasFill and hasLine flags are not
  // touched here, so they keep the defaults of the base, under which both parts count.
  TestArea(std::unique_ptr<TestFill> fillPart, std::unique_ptr<MyObject> linePart) {
    fill = std::move(fillPart);
    line = std::move(linePart);
  }
  // The area reports no threads of its own and refuses to set one; the tests here depend only on
  // its parts and flags.
  unsigned GetInternalThreadCount() const override { return 0; }
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned) const override { return {}; }
  bool SetInternalThreadAt(unsigned, const CEmbThread&) override { return false; }
};

using TestComposite = Finished<SOneObjComposite>;
using TestSatinLike = Finished<SContinuousSatinLike>;

}  // namespace

// Plain objects of every id: the category is the id's, whatever the object's class.
TEST(GetCategory, OfEveryPlainId) {
  struct Case {
    int id;
    unsigned category;
  };
  // The ids 0 to 45 are listed without a gap. Ids 36 and 37 give 0 here, although a real composite
  // with id 37 answers 0x80000000 below, so for composites the class matters as well as the id.
  const Case cases[] = {
      {0, 0},           {1, 0x10},        {2, 0x10},        {3, 0x1},         {4, 0x1},
      {5, 0x1},         {6, 0x1},         {7, 0},           {8, 0x20},        {9, 0x20},
      {10, 0x10},       {11, 0},          {12, 0},          {13, 0x4},        {14, 0},
      {15, 0},          {16, 0x2},        {17, 0},          {18, 0x8},        {19, 0x8},
      {20, 0x8},        {21, 0x8},        {22, 0x8},        {23, 0x8},        {24, 0x8},
      {25, 0x8},        {26, 0},          {27, 0},          {28, 0},          {29, 0x40000002},
      {30, 0x80000000}, {31, 0x40000001}, {32, 0x40000002}, {33, 0x8},        {34, 0},
      {35, 0x40000002}, {36, 0},          {37, 0},          {38, 0x10},       {39, 0x1},
      {40, 0x8},        {41, 0x8},        {42, 0x8},        {43, 0x40},       {44, 0},
      {45, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TestObject object(static_cast<ObjectTypes>(c.id));
    EXPECT_EQ(GetCategory(object, false), c.category);
    // The second argument asks for the parts to be included; a plain object has none, so both
    // answers agree.
    EXPECT_EQ(GetCategory(object, true), c.category);
    EXPECT_EQ(ObjectType(object, eObjectTypeCategory), c.category);
    EXPECT_EQ(ObjectType(object, eObjectTypeOwn), static_cast<unsigned>(c.id));
    EXPECT_EQ(ObjectType(object, eObjectTypeEffective), static_cast<unsigned>(c.id));
  }
}

TEST(GetCategory, ColumnSatinComposite) {
  TestSatinLike empty;
  // The top bit marks the composite itself and is present even when it holds nothing.
  EXPECT_EQ(GetCategory(empty, false), 0x80000000u);
  EXPECT_EQ(GetCategory(empty, true), 0x80000000u);

  TestSatinLike satinLike(std::make_unique<TestObject>(eContinuousSatin));
  EXPECT_EQ(GetCategory(satinLike, false), 0x80000000u);
  // The masks are combined with OR: 0x80000000 of the composite and 0x40000002 of the part give
  // 0xC0000002.
  EXPECT_EQ(GetCategory(satinLike, true), 0xC0000002u);

  TestComposite composite(std::make_unique<TestObject>(eSatinLine));
  EXPECT_EQ(GetCategory(composite, false), 0x80000000u);
  EXPECT_EQ(GetCategory(composite, true), 0x80000002u);
}

TEST(GetCategory, Area) {
  TestArea bare(nullptr, nullptr);
  EXPECT_EQ(GetCategory(bare, false), 0x80000000u);
  EXPECT_EQ(GetCategory(bare, true), 0x80000000u);

  TestArea area(std::make_unique<TestFill>(eFillStitch), std::make_unique<TestObject>(eSatinLine));
  EXPECT_EQ(GetCategory(area, false), 0x80000000u);
  // 0x80000000 for the area, 0x8 for the fill and 0x2 for the line make 0x8000000A.
  EXPECT_EQ(GetCategory(area, true), 0x8000000Au);
  area.hasFill = false;  // a part that is not stitched does not count
  EXPECT_EQ(GetCategory(area, true), 0x80000002u);
  area.hasLine = false;
  EXPECT_EQ(GetCategory(area, true), 0x80000000u);

  // The cut-out method adds 0x40 to the area's own bits, so it shows with or without the parts.
  // With the fill switched on again the mask becomes 0x80000048.
  area.appliqueMethod = SArea::CutOut;
  EXPECT_EQ(GetCategory(area, false), 0x80000040u);
  EXPECT_EQ(GetCategory(area, true), 0x80000040u);
  area.hasFill = true;
  EXPECT_EQ(GetCategory(area, true), 0x80000048u);
}

TEST(ObjectType, EffectiveTypeOfAreas) {
  TestArea both(std::make_unique<TestFill>(eFillStitch), std::make_unique<TestObject>(eTripleStitch));
  // When both parts are held the line decides: 5 is the id of eTripleStitch. The fill answers only
  // when there is no line.
  EXPECT_EQ(ObjectType(both, eObjectTypeEffective), 5u);
  both.hasLine = false;  // resolved by the parts held, not by the flags
  EXPECT_EQ(ObjectType(both, eObjectTypeEffective), 5u);

  TestArea fillOnly(std::make_unique<TestFill>(eEchoFill), nullptr);
  EXPECT_EQ(ObjectType(fillOnly, eObjectTypeEffective), 41u);

  TestArea none(nullptr, nullptr);
  // With no part to ask, the effective id is 0, while the area's own id stays 30.
  EXPECT_EQ(ObjectType(none, eObjectTypeEffective), 0u);
  EXPECT_EQ(ObjectType(none, eObjectTypeOwn), 30u);
}

TEST(ObjectType, EffectiveTypeThroughComposites) {
  TestSatinLike empty;
  EXPECT_EQ(ObjectType(empty, eObjectTypeEffective), 0u);

  TestSatinLike satinLike(std::make_unique<TestObject>(eRichelieuBars));
  EXPECT_EQ(ObjectType(satinLike, eObjectTypeEffective), 32u);
  EXPECT_EQ(satinLike.ObjectNameSubType(), eRichelieuBars);
  EXPECT_EQ(ObjectType(satinLike, eObjectTypeOwn), 37u);

  // Resolution repeats until a plain object answers.
  TestSatinLike overArea(std::make_unique<TestArea>(
      std::make_unique<TestFill>(eFillStitch), std::make_unique<TestObject>(eMotifLine)));
  // The composite asks the area, which asks its line, so the answer is the 6 of eMotifLine.
  EXPECT_EQ(ObjectType(overArea, eObjectTypeEffective), 6u);

  // Only the column-satin composite is looked through.
  TestComposite composite(std::make_unique<TestObject>(eRichelieuBars));
  EXPECT_EQ(ObjectType(composite, eObjectTypeEffective), 36u);
}

TEST(ObjectType, UnknownKindAnswersZero) {
  const TestObject object(eFillStitch);
  // Values outside the known kinds, above or below, give 0 instead of falling back to the object's
  // id.
  EXPECT_EQ(ObjectType(object, static_cast<EObjectType>(3)), 0u);
  EXPECT_EQ(ObjectType(object, static_cast<EObjectType>(-1)), 0u);
}

}  // namespace object_category_test
