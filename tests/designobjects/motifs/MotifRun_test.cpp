#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "designobjects/motifs/GetMotifByID.h"
#include "designobjects/motifs/MotifFillHelper.h"
#include "designobjects/motifs/MotifRunHelper.h"

namespace motif_run_test {

using namespace MotifRun;

namespace {

class TaggedMotif : public CBaseMotif {
 public:
  explicit TaggedMotif(int tag) : tag(tag) {}
  int tag;
};

// Installs a mock getter for one test and takes it away again.
class MockGetter {
 public:
  explicit MockGetter(MotifGetterFunction function) { GetTheMockMotifGetter() = std::move(function); }
  ~MockGetter() { GetTheMockMotifGetter().reset(); }
};

}  // namespace

TEST(SimpleGetMotif, AsksTheMockFirstAndFindsNothingInTheStores) {
  CSimpleGetMotif getter;
  const MotifIdentifier id{true, 575, {}, {}};
  EXPECT_FALSE(GetTheMockMotifGetter().has_value());
  EXPECT_EQ(getter.GetMotifByID(id, true), nullptr);
  {
    MotifIdentifier asked;
    bool askedDefault = false;
    MockGetter mock([&](const MotifIdentifier& i, bool useDefault) {
      asked = i;
      askedDefault = useDefault;
      return std::make_unique<TaggedMotif>(i.id + 1);
    });
    const std::unique_ptr<CBaseMotif> motif = getter.GetMotifByID(id, true);
    ASSERT_NE(motif, nullptr);
    EXPECT_EQ(dynamic_cast<const TaggedMotif&>(*motif).tag, 576);
    EXPECT_EQ(asked, id);
    EXPECT_TRUE(askedDefault);
  }
  {
    // A holder with an empty function counts as no mock.
    MockGetter empty{MotifGetterFunction()};
    EXPECT_EQ(getter.GetMotifByID(id, false), nullptr);
  }
}

TEST(MultiMotifDbLock, RecursiveWithinAThreadAndExclusiveAcrossThreads) {
  std::atomic<bool> entered{false};
  std::thread other;
  {
    CMultiMotifDbLock outer;
    {
      CMultiMotifDbLock inner;  // the same thread enters again
      EXPECT_EQ(inner.get(), nullptr);
    }
    other = std::thread([&entered] {
      CMultiMotifDbLock lock;
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

TEST(MotifRunHelper, KeepsItsSettingsAndLaysNoMotifYet) {
  CMotifRunHelper run;
  EXPECT_FALSE(run.RunningLength().has_value());
  const std::vector<PointI> path = {{0, 0}, {100, 0}, {100, 50}};
  run.SetOutline_Polyline(path.data(), 3);
  const MotifIdentifier id{true, 10002, {}, {}};
  run.SetMotif(id, {80, 60}, true, false);
  run.SetRunningLength(30);
  run.SetUsingKerning(true);
  run.SetSpacing(-5);
  run.SetFitToCurve(true);
  EXPECT_EQ(run.Outline(), path);
  EXPECT_EQ(run.OutlineKinds(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(run.Motif(), id);
  EXPECT_EQ(run.MotifSize(), (SizeI{80, 60}));
  EXPECT_TRUE(run.Reverse());
  EXPECT_FALSE(run.Mirror());
  EXPECT_EQ(run.RunningLength(), 30);
  EXPECT_TRUE(run.UsingKerning());
  EXPECT_EQ(run.Spacing(), -5);
  EXPECT_TRUE(run.FitToCurve());
  run.SetRunningLengthFromMotif();
  EXPECT_FALSE(run.RunningLength().has_value());

  MockGetter mock([](const MotifIdentifier&, bool) { return std::make_unique<TaggedMotif>(1); });
  CSimpleGetMotif getter;
  std::vector<PointI> out = {{1, 2}};
  const MiteredEndParams end;
  EXPECT_EQ(run.GenerateMotifRunningLine(&getter, out, true, ShapeListObjects::eKyvCurveToPixels,
                                         1.0, end, end),
            0);
  EXPECT_TRUE(out.empty());

  run.SetOutline_Polyline(nullptr, 3);
  EXPECT_TRUE(run.Outline().empty());
  run.SetOutline_Polyline(path.data(), -1);
  EXPECT_TRUE(run.OutlineKinds().empty());
}

TEST(MotifHelper, ExtractsPointsAndKindsOfAMotif) {
  auto motif = std::make_unique<CBaseMotif>();
  motif->points = {{0, 0}, {5, 7}, {-3, 2}};
  motif->kinds = {1, 0};  // one short: the rest read as corners
  std::vector<PointI> points = {{9, 9}};
  std::vector<int> types = {4};
  EXPECT_TRUE(CMotifHelper::ExtractPoints(motif.get(), points, types));
  EXPECT_EQ(points, motif->points);
  EXPECT_EQ(types, (std::vector<int>{1, 0, 1}));
  CMotifHelper::Delete(motif);
  EXPECT_EQ(motif, nullptr);
  EXPECT_FALSE(CMotifHelper::ExtractPoints(nullptr, points, types));
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(types.empty());
}

TEST(MotifFillHelper, PlacesNoMotifYet) {
  CMotifFillHelper fill;
  const PointI square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  fill.AddOutline(square, 4, nullptr, false, 0, 2);
  CSimpleGetMotif getter;
  std::vector<PointI> points = {{1, 1}};
  EXPECT_FALSE(fill.MakeMotifFill(&getter, 1.0, 1.0, false, points, 1.0, false));
  EXPECT_TRUE(points.empty());
}

}  // namespace motif_run_test
