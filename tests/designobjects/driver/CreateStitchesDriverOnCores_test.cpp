// Blocks whose objects sew alike in any context are sewn a stretch at a time on the cores:
// the design and every object's cache are those of the blocks sewn in turn.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/driver/CreateStitchesDriver.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbSubDesign.h"

namespace create_stitches_driver_on_cores_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;

namespace {

using StitchDescription = std::tuple<int, int, EmbStitchType, bool, bool>;

std::vector<StitchDescription> Described(const std::vector<CEmbStitch>& stitches) {
  std::vector<StitchDescription> out;
  out.reserve(stitches.size());
  for (const CEmbStitch& s : stitches) out.emplace_back(s.position.x, s.position.y, s.type, s.flag, s.visible);
  return out;
}

struct Sewn {
  std::vector<StitchDescription> design;
  std::vector<std::string> threads;
  std::vector<std::vector<StitchDescription>> caches;
  bool operator==(const Sewn&) const = default;
};

// The list a seed makes: colour blocks of satin lines, running, double and triple runs, single
// stitches, now and then a cutwork run, a stop (which reads the stitch before it) or a felting
// thread.
std::vector<std::unique_ptr<MyObject>> MakeList(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::unique_ptr<MyObject>> list;
  const int count = seed % 7 == 0 ? 1 + pick(3) : 5 + pick(60);
  PointI at{pick(400) - 200, pick(400) - 200};
  const auto line = [&](std::vector<PointI>& points, std::vector<ECurvePointType>& kinds) {
    const int n = 2 + pick(seed % 5 == 0 ? 20 : 6);
    for (int i = 0; i < n; ++i) {
      points.push_back(at);
      kinds.push_back(pick(3) == 0 ? eCurvePoint : eCornerPoint);
      at = {at.x + pick(161) - 80, at.y + pick(161) - 80};
    }
  };
  for (int k = 0; k < count; ++k) {
    const int kind = pick(20);
    if (kind < 2) {
      CEmbThread thread = NamedThread(std::string(1, static_cast<char>('A' + pick(4))));
      if (seed % 4 == 1 && pick(3) == 0) thread.colourEffect = std::make_shared<KyvSoftware::Zr4::CE_FeltingNeedle>();
      list.push_back(std::make_unique<SColourStitch>(at, thread));
    } else if (kind < 10) {
      std::vector<PointI> points;
      std::vector<ECurvePointType> kinds;
      line(points, kinds);
      PointTypeView view;
      view.curveKinds = kinds.data();
      auto satin = std::make_unique<SSatinLine>(points.data(), view, static_cast<int>(points.size()), 10 + pick(40),
                                                2 + pick(5));
      satin->underlay = pick(2) == 0;
      satin->mitreFront = {static_cast<LineEndMiterType>(pick(4)), static_cast<std::uint32_t>(25 + pick(70))};
      satin->mitreBack = {static_cast<LineEndMiterType>(pick(4)), static_cast<std::uint32_t>(25 + pick(70))};
      list.push_back(std::move(satin));
    } else if (kind < 15) {
      std::vector<PointI> points;
      std::vector<ECurvePointType> kinds;
      line(points, kinds);
      PointTypeView view;
      view.curveKinds = kinds.data();
      const int size = static_cast<int>(points.size());
      const int length = 10 + pick(30);
      const int plain = pick(3);
      if (plain == 1) {
        list.push_back(std::make_unique<SDoubleStitch>(points.data(), view, size, length));
      } else if (plain == 2) {
        list.push_back(std::make_unique<STripleStitch>(points.data(), view, size, length));
      } else {
        auto run = std::make_unique<SRunningStitch>(points.data(), view, size, length);
        run->isCutworkNeedle = seed % 3 == 2 && pick(4) == 0;
        list.push_back(std::move(run));
      }
    } else if (kind < 19) {
      const PointI to{at.x + pick(301) - 150, at.y + pick(301) - 150};
      list.push_back(std::make_unique<SNormalStitch>(at, to, 20 + pick(60)));
      at = to;
    } else if (seed % 2 == 1) {
      list.push_back(std::make_unique<SStopStitch>(at));
    }
  }
  return list;
}

// plain: every block sewn in turn in a context of its own, as an executor asked to run the
// blocks runs them.
Sewn Sew(unsigned seed, double scale, KyvSoftware::optional<int> felting, unsigned threads, bool plain) {
  const KyvSoftware::SharedThreadsScope cores(threads);
  const std::vector<std::unique_ptr<MyObject>> list = MakeList(seed);
  std::vector<const MyObject*> objects;
  for (const auto& object : list) objects.push_back(object.get());
  CreateStitchesParams params;
  params.sx = static_cast<float>(scale);
  params.sy = static_cast<float>(scale);
  params.feltingNeedleLength = felting;
  if (plain) {
    params.useExecutor = true;
    params.executor = [](std::vector<CreateStitchesParams::Invoker>& invokers) {
      for (auto& invoke : invokers) invoke();
    };
  }
  CEmbSubDesign design;
  CreateStitchesFinal(objects, params, design);
  Sewn sewn;
  sewn.design = Described(design.Stitches());
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) sewn.threads.push_back(design.GetColour(i).serialNumber);
  for (const MyObject* object : objects) sewn.caches.push_back(Described(CachedStitches(*object)));
  return sewn;
}

}  // namespace

TEST(CreateStitchesDriverOnCores, BlocksSewnAStretchAtATimeAreTheBlocksSewnInTurn) {
  struct Case {
    double scale;
    KyvSoftware::optional<int> felting;
  };
  const Case cases[] = {{1.0, {}}, {1.0, 4}, {0.997116, 8}, {1.37, {}}, {0.5, 4}};
  for (unsigned seed = 0; seed < 60; ++seed) {
    const Case& c = cases[seed % std::size(cases)];
    const Sewn plain = Sew(seed, c.scale, c.felting, 1, true);
    ASSERT_FALSE(plain.design.empty() && plain.caches.size() > 3) << "seed " << seed;
    for (const unsigned threads : {1u, 4u})
      ASSERT_EQ(Sew(seed, c.scale, c.felting, threads, false), plain) << "seed " << seed << " on " << threads;
  }
}

}  // namespace create_stitches_driver_on_cores_test
