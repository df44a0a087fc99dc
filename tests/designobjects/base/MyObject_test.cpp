#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"

namespace my_object_test {

using namespace DesignObjectTests;

namespace {

class TestFill : public FinishedArea<MyObjectWithHoles> {
 public:
  explicit TestFill(ObjectTypes type) : m_type(type) {}
  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }

 private:
  ObjectTypes m_type;
};

class TestArea : public FinishedAreaComposite {
 public:
  unsigned GetInternalThreadCount() const override { return 0; }
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned) const override { return {}; }
  bool SetInternalThreadAt(unsigned, const CEmbThread&) override { return false; }
};

using TestSatinLike = Finished<SContinuousSatinLike>;

// A single stitch between two corner points.
struct TwoPointStitch : TestObject {
  TwoPointStitch() : TestObject(eNormalStitch) {
    groups.push_back({"outline", {{10, 20}, {30, 40}}, {eCornerPoint, eCornerPoint}, {}});
  }
};

}  // namespace

TEST(MyObjectGetPoint, FindsThePointByItsWholeName) {
  TwoPointStitch object;
  const auto matches = object.GetPoint("outline.1", {});
  ASSERT_TRUE(matches.has_value());
  ASSERT_EQ(matches->size(), 1u);
  EXPECT_EQ((*matches)[0].point, (PointI{30, 40}));
  ASSERT_TRUE((*matches)[0].kind.has_value());
  EXPECT_EQ(*(*matches)[0].kind, 1);
  EXPECT_EQ((*matches)[0].object, &object);
}

TEST(MyObjectGetPoint, AnswersEmptyForNamesThatDoNotMatchWhole) {
  TestObject object(eRunningStitch);
  object.groups.push_back({"outline", {{0, 0}, {1, 1}, {2, 2}}, {}, {}});
  for (const char* name : {"outline.10", "outline.3", "outline", "out.1", "outline.1.0", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(object.GetPoint(name, {}).has_value());
  }
  EXPECT_FALSE(object.GetPoint(nullptr, {}).has_value());
}

TEST(MyObjectGetPoint, KindsComeFromTheCurveArrayThenTheIntArray) {
  TestObject object(eRunningStitch);
  object.groups.push_back({"a", {{0, 0}}, {eBezierSmooth}, {7}});
  object.groups.push_back({"b", {{0, 0}}, {}, {3}});
  object.groups.push_back({"c", {{0, 0}}, {}, {}});
  EXPECT_EQ(*(*object.GetPoint("a.0", {}))[0].kind, 4);
  EXPECT_EQ(*(*object.GetPoint("b.0", {}))[0].kind, 3);
  EXPECT_FALSE((*object.GetPoint("c.0", {}))[0].kind.has_value());
}

TEST(MyObjectGetPoint, ReportsEveryMatchInEnumerationOrderWithItsOwner) {
  TestObject part(eRunningStitch);
  TestObject composite(eArea);
  composite.reportingOwner = &part;
  composite.groups.push_back({"outline", {{1, 1}, {2, 2}}, {}, {}});
  composite.groups.push_back({"outline", {{5, 5}, {6, 6}}, {}, {}});
  const auto matches = composite.GetPoint("outline.0", {});
  ASSERT_TRUE(matches.has_value());
  ASSERT_EQ(matches->size(), 2u);
  EXPECT_EQ((*matches)[0].point, (PointI{1, 1}));
  EXPECT_EQ((*matches)[1].point, (PointI{5, 5}));
  EXPECT_EQ((*matches)[1].object, &part);
}

TEST(MyObjectEnumeration, ReadOnlyNeverMarksDirtyAndReceiversAnswerForTheObject) {
  TwoPointStitch object;
  object.SetDirty(false);
  int seen = 0;
  object.EnumPointDataRO([&](const char*, const EnumData&, MyObject*) { ++seen; }, nullptr, {});
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(object.IsDirty());

  struct Receiver : MyObject::IEnumData {
    bool answer = false;
    std::string group;
    bool Enum(const char* name, const EnumData&, MyObject*) override {
      group = name;
      return answer;
    }
  } receiver;
  object.EnumPointData(receiver, "outline", {});
  EXPECT_EQ(receiver.group, "outline");
  EXPECT_FALSE(object.IsDirty());
  receiver.answer = true;
  object.EnumPointData(receiver, "outline", {});
  EXPECT_TRUE(object.IsDirty());
}

TEST(MyObjectBase, DefaultsRefuseEditsAndStartDirty) {
  TestObject object(eColourStitch);
  EXPECT_TRUE(object.IsDirty());
  const PointI p{1, 2};
  EXPECT_FALSE(object.ModifyPointGroup("single", &p, {}, 1, eReplacePointGroup));
  EXPECT_FALSE(object.DeletePointGroup("single"));
  EXPECT_FALSE(object.DeletePoint("single.0"));
  EXPECT_FALSE(object.InsertPoint("single.0", p, CurvePointType(1), eInsertAsGiven));
  EXPECT_EQ(object.MainStitchingObject(), &object);
  EXPECT_EQ(object.GetSelfEmboss(), nullptr);
  EXPECT_EQ(object.GetAsContinuousSatinLike(), nullptr);
  EXPECT_EQ(object.GetAsContinuousSatinBase(), nullptr);
}

TEST(MyObjectBase, ExposePropertiesHandsOverTheOwnTypeWithoutMarkingDirty) {
  TestObject object(eTripleStitch);
  object.SetDirty(false);
  std::vector<std::shared_ptr<const MyObject>> keeper;
  for (ExposePropertiesResult answer : {eExposeUnchanged, eExposeChanged}) {
    ObjectTypes seenType = eNoObject;
    MyObject* seenObject = nullptr;
    const ExposePropertiesResult result = object.ExposeProperties(
        [&](MyObject& o, const ObjectTypes& type) {
          seenObject = &o;
          seenType = type;
          return answer;
        },
        keeper);
    EXPECT_EQ(result, answer);
    EXPECT_EQ(seenObject, &object);
    EXPECT_EQ(seenType, eTripleStitch);
    EXPECT_FALSE(object.IsDirty());
  }
}

TEST(MyObjectBase, SelfExposeAsSubTypeHandsOverTheEffectiveType) {
  TestArea area;
  area.line = std::make_unique<TestObject>(eSatinLine);
  ObjectTypes seen = eNoObject;
  MyObject::SelfExposeAsSubType(area, [&](MyObject&, const ObjectTypes& type) {
    seen = type;
    return eExposeUnchanged;
  });
  EXPECT_EQ(seen, eSatinLine);
  EXPECT_EQ(area.ObjectNameSubType(), eSatinLine);
  EXPECT_EQ(area.ObjectName(), eArea);
}

TEST(MyObjectBase, FilmstripNames) {
  EXPECT_EQ(MyObject::GetFilmstripName(eFillStitch, false), "Pattern &Fill");
  EXPECT_EQ(MyObject::GetFilmstripName(eFillStitch, true), "Pattern Fill");
  EXPECT_EQ(MyObject::GetFilmstripName(eArea, true), "Area");
}

TEST(MyObjectBase, StitchBufferLockIsRecursiveAndKeepsOtherThreadsOut) {
  TestObject object;
  LockedStitchBuffer outer = object.GetStitchBuffer();
  {
    LockedStitchBuffer inner = object.GetStitchBuffer();  // same thread: no deadlock
    inner->Add(Stitch(1));
  }
  auto other = std::async(std::launch::async, [&object] {
    return object.GetStitchBuffer()->GetStitches(nullptr, 10);
  });
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  outer->Add(Stitch(2));
  LockedStitchBuffer moved = std::move(outer);  // the lock moves with the handle
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  { LockedStitchBuffer release = std::move(moved); }
  EXPECT_EQ(other.get(), 2u);
}

namespace {

struct AreaVisitor : MyObjectVisitorBaseT<SArea>, MyObjectVisitorBaseT<const SArea> {
  int visits = 0;
  int constVisits = 0;
  void Visit(SArea&) override { ++visits; }
  void Visit(const SArea&) override { ++constVisits; }
};

struct CompositeVisitor : MyObjectVisitorBaseT<SOneObjComposite>,
                          MyObjectVisitorBaseT<SContinuousSatinLike> {
  int composites = 0;
  int satinLikes = 0;
  void Visit(SOneObjComposite&) override { ++composites; }
  void Visit(SContinuousSatinLike&) override { ++satinLikes; }
};

}  // namespace

TEST(MyObjectVisitor, VisitsOnlyVisitorsOfTheObjectsClass) {
  TestSatinLike satinLike;
  AreaVisitor areaVisitor;
  satinLike.Accept(areaVisitor);
  satinLike.AcceptConst(areaVisitor);
  EXPECT_EQ(areaVisitor.visits + areaVisitor.constVisits, 0);

  CompositeVisitor compositeVisitor;
  satinLike.Accept(compositeVisitor);
  EXPECT_EQ(compositeVisitor.satinLikes, 1);
  EXPECT_EQ(compositeVisitor.composites, 0);
  satinLike.AcceptConst(compositeVisitor);  // no const visitor of the class
  EXPECT_EQ(compositeVisitor.satinLikes, 1);
}

}  // namespace my_object_test
