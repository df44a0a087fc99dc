#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/lineobjects/OneObjComposite.h"

namespace one_obj_composite_test {

using namespace DesignObjectTests;

namespace {

using TestComposite = Finished<SOneObjComposite>;

// An inner object with points, threads, emboss lines and a conversion of its own.
class ThreadedInner : public TestObject, public IInternalThreads {
 public:
  ThreadedInner() : TestObject(eContinuousSatin) {}

  const PointI* GetFirstPoint(std::string* name) const override {
    if (name != nullptr) *name = "column.0";
    return &first;
  }
  const PointI* GetLastPoint(std::string* name) const override {
    if (name != nullptr) *name = "column.5";
    return &last;
  }
  std::unique_ptr<MyObject> ConvertObject(unsigned type, unsigned) const override {
    return type == eFeatheredSatin ? std::make_unique<TestObject>(eFeatheredSatin) : nullptr;
  }
  const Private::MyObjMultiLines* GetSelfEmboss() const override { return emboss; }
  Private::MyObjMultiLines* GetSelfEmboss() override { return emboss; }
  ExposePropertiesResult ExposeProperties(const ExposePropertiesCallback& callback,
                                          std::vector<std::shared_ptr<const MyObject>>&) override {
    return callback(*this, ObjectName());
  }

  unsigned GetInternalThreadCount() const override { return static_cast<unsigned>(threads.size()); }
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override {
    if (index >= threads.size()) return {};
    return threads[index];
  }
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override {
    if (index >= threads.size()) return false;
    threads[index] = thread;
    SetDirty(true);
    return true;
  }

  PointI first{1, 2};
  PointI last{3, 4};
  std::vector<CEmbThread> threads{NamedThread("x"), NamedThread("y")};
  Private::MyObjMultiLines* emboss = nullptr;
};

}  // namespace

TEST(SOneObjComposite, WithoutInnerObjectStandsAlone) {
  TestComposite composite;
  EXPECT_EQ(composite.ObjectName(), eOneObjComposite);
  EXPECT_EQ(composite.ObjectSchema(), 0u);
  std::string name = "unchanged";
  EXPECT_EQ(composite.GetFirstPoint(&name), nullptr);
  EXPECT_EQ(composite.GetLastPoint(&name), nullptr);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(composite.ConvertObject(eFeatheredSatin, 0), nullptr);
  EXPECT_EQ(composite.GetSelfEmboss(), nullptr);
  EXPECT_EQ(composite.GetInternalThreadCount(), 0u);
  EXPECT_FALSE(composite.GetInternalThreadAt(0).has_value());
  EXPECT_FALSE(composite.SetInternalThreadAt(0, NamedThread("z")));

  EXPECT_TRUE(composite.IsDirty());
  composite.SetDirty(false);
  EXPECT_FALSE(composite.IsDirty());

  composite.GetStitchBuffer()->Add(Stitch(7));
  EXPECT_EQ(Positions(CachedStitches(composite)), (std::vector<std::pair<int, int>>{{7, 0}}));

  std::vector<std::shared_ptr<const MyObject>> keeper;
  bool called = false;
  EXPECT_EQ(composite.ExposeProperties(
                [&](MyObject&, const ObjectTypes&) {
                  called = true;
                  return eExposeChanged;
                },
                keeper),
            eExposeUnchanged);
  EXPECT_FALSE(called);
}

TEST(SOneObjComposite, ForwardsToItsInnerObject) {
  auto owned = std::make_unique<ThreadedInner>();
  ThreadedInner& inner = *owned;
  TestComposite composite(std::move(owned));

  std::string name;
  EXPECT_EQ(composite.GetFirstPoint(&name), &inner.first);
  EXPECT_EQ(name, "column.0");
  EXPECT_EQ(composite.GetLastPoint(&name), &inner.last);
  EXPECT_EQ(name, "column.5");
  const auto converted = composite.ConvertObject(eFeatheredSatin, 0);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->ObjectName(), eFeatheredSatin);

  int token = 0;
  inner.emboss = reinterpret_cast<Private::MyObjMultiLines*>(&token);
  EXPECT_EQ(composite.GetSelfEmboss(), inner.emboss);
  EXPECT_EQ(static_cast<const TestComposite&>(composite).GetSelfEmboss(), inner.emboss);

  EXPECT_EQ(composite.GetInternalThreadCount(), 2u);
  EXPECT_EQ(composite.GetInternalThreadAt(1)->serialNumber, "y");
  EXPECT_FALSE(composite.GetInternalThreadAt(2).has_value());
  composite.SetDirty(false);
  EXPECT_TRUE(composite.SetInternalThreadAt(0, NamedThread("z")));
  EXPECT_EQ(inner.threads[0].serialNumber, "z");
  EXPECT_TRUE(composite.IsDirty());
}

TEST(SOneObjComposite, InnerWithoutThreadsHasNone) {
  TestComposite composite(std::make_unique<TestObject>(eContinuousSatin));
  EXPECT_EQ(composite.GetInternalThreadCount(), 0u);
  EXPECT_FALSE(composite.GetInternalThreadAt(0).has_value());
  EXPECT_FALSE(composite.SetInternalThreadAt(0, NamedThread("z")));
}

TEST(SOneObjComposite, DirtyStateIsTheUnionOfBoth) {
  auto owned = std::make_unique<TestObject>(eContinuousSatin);
  TestObject& inner = *owned;
  TestComposite composite(std::move(owned));

  composite.SetDirty(false);
  EXPECT_FALSE(composite.IsDirty());
  EXPECT_FALSE(inner.IsDirty());
  inner.SetDirty(true);
  EXPECT_TRUE(composite.IsDirty());
  inner.SetDirty(false);
  composite.SetDirty(true);
  EXPECT_TRUE(inner.IsDirty());
}

TEST(SOneObjComposite, SharesTheInnerObjectsCache) {
  auto owned = std::make_unique<TestObject>(eContinuousSatin);
  TestObject& inner = *owned;
  TestComposite composite(std::move(owned));

  const auto context = ICreateStitchesContext::MakeDefault(1, 1, {});
  context->PushCurrentObject(&composite);
  context->Add(Stitch(5));
  context->PopCurrentObject();
  EXPECT_EQ(Positions(CachedStitches(inner)), (std::vector<std::pair<int, int>>{{5, 0}}));
  EXPECT_EQ(Positions(CachedStitches(composite)), Positions(CachedStitches(inner)));
}

TEST(SOneObjComposite, ExposePropertiesMarksDirtyOnlyOnAChange) {
  TestComposite composite(std::make_unique<ThreadedInner>());
  std::vector<std::shared_ptr<const MyObject>> keeper;
  for (int answer : {0, 2, 1}) {
    SCOPED_TRACE(answer);
    composite.SetDirty(false);
    ObjectTypes seen = eNoObject;
    const ExposePropertiesResult result = composite.ExposeProperties(
        [&](MyObject&, const ObjectTypes& type) {
          seen = type;
          return static_cast<ExposePropertiesResult>(answer);
        },
        keeper);
    EXPECT_EQ(result, answer);
    EXPECT_EQ(seen, eContinuousSatin);
    EXPECT_EQ(composite.IsDirty(), answer == 1);
  }
}

namespace {

// A composite that generates through SOneObjComposite::CreateStitches.
class GeneratingComposite : public SOneObjComposite {
 public:
  using SOneObjComposite::SOneObjComposite;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override { return nullptr; }
  void CopyProperties(const MyObject*) override {}
  std::unique_ptr<MyObject> Clone() const override { return nullptr; }
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override { return {}; }
  void Serialize(KyvSoftware::CBaseArchiver&, SerializationTuple) override {}
  void WriteKeyValue(IKeyValueTreeWriter&) const override {}
};

MyObjPtsWithCorners VerticalLine(int x) {
  MyObjPtsWithCorners line;
  line.points = {{x, -20}, {x, 20}};
  line.kinds = {eCornerPoint, eCornerPoint};
  return line;
}

}  // namespace

TEST(SOneObjComposite, EmbossLinesSplitTheInnerStitchesOnceEach) {
  struct Case {
    std::vector<int> lines;
    std::vector<std::pair<int, int>> expected;
  };
  const std::vector<Case> cases = {
      {{}, {{0, 0}, {100, 0}}},
      {{30}, {{0, 0}, {30, 0}, {100, 0}}},
      {{30, 60}, {{0, 0}, {30, 0}, {60, 0}, {100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    Private::MyObjMultiLines emboss;
    for (int x : c.lines) emboss.lines.push_back(VerticalLine(x));
    auto owned = std::make_unique<ThreadedInner>();
    ThreadedInner& inner = *owned;
    inner.stitches = {Stitch(0), Stitch(100)};
    inner.emboss = &emboss;
    GeneratingComposite composite(std::move(owned));
    FillCache(composite, {Stitch(5), Stitch(6)});  // a stale cache is replaced

    const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
    composite.CreateStitches(*ctx);
    EXPECT_FALSE(composite.IsDirty());
    EXPECT_EQ(Positions(CachedStitches(composite)), c.expected);
    EXPECT_EQ(Positions(CachedStitches(inner)), c.expected);
    std::vector<KyvSoftware::Zr4::CEmbStitch> window(ctx->GetStitchesCount());
    ctx->GetRecentStitches(window.size(), window.data());
    EXPECT_EQ(Positions(window), c.expected);
  }
}

}  // namespace one_obj_composite_test
