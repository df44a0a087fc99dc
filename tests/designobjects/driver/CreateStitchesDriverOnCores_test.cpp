// Blocks whose objects sew alike in any context are sewn a stretch at a time on the cores:
// the design and every object's cache are those of the blocks sewn in turn. The design
// assembled from the caches on the cores is the one assembled in turn.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
#include "zr4/emb/StopData.h"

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

namespace {

// Any object type with a fixed cache; its last point only when given.
class Cached : public Generating<FinishedLeaf<MyObject>> {
 public:
  Cached(ObjectTypes type, std::vector<CEmbStitch> cache, std::vector<CEmbThread> cacheThreads) : m_type(type) {
    stitches = std::move(cache);
    threads = std::move(cacheThreads);
  }
  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }
  const PointI* GetLastPoint(std::string*) const override { return lastPoint ? &*lastPoint : nullptr; }

  std::optional<PointI> lastPoint;

 private:
  ObjectTypes m_type;
};

struct Assembled {
  std::vector<std::tuple<int, int, EmbStitchType, bool, bool, std::string>> stitches;
  std::vector<std::string> threads;
  bool operator==(const Assembled&) const = default;
};

struct Assembly {
  bool ties;
  bool removeRedundantColours;
  int trimLength;
  double scale;
};

// The design a seed makes: now and then over a design that holds stitches already, or of
// stitches close together, from colour objects, stops with empty caches, held-back
// applique drawings, empty caches and caches that repeat positions, change colour part-way
// (with or without the thread), open with a colour change of their own, stop, trim and
// carry payloads and stitches of other kinds, some of thousands of stitches.
Assembled Assemble(unsigned seed, const Assembly& a, unsigned threads) {
  const KyvSoftware::SharedThreadsScope cores(threads);
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto thread = [&](char first) {
    CEmbThread made = NamedThread(std::string(1, static_cast<char>(first + pick(5))));
    if (pick(12) == 0) made.colourEffect = std::make_shared<KyvSoftware::Zr4::CE_FeltingNeedle>();
    return made;
  };
  PointI at{pick(200), pick(200)};
  const bool overStitches = pick(3) == 0;
  const bool few = pick(6) == 0;
  const bool large = pick(5) == 0;
  // Small steps make ties look far back, over several objects and into the design's start.
  const int step = pick(3) == 0 ? 3 : 31;
  const auto stitch = [&](int i, bool leading) {
    if (pick(3) != 0 || leading) at = {at.x + pick(step) - step / 2, at.y + pick(step) - step / 2};
    if (pick(15) == 0) at.x += 12;
    const int type = leading && pick(3) == 0 ? 1 : pick(16);
    CEmbStitch made({at.x, at.y}, EmbStitchType::Normal, pick(4) != 0, pick(5) != 0);
    if (type >= 1 && type <= 5) made.type = static_cast<EmbStitchType>(type == 5 ? 7 : type);
    if ((type == 2 || type == 4) && pick(2) == 0)
      made.payload = std::make_unique<KyvSoftware::Zr4::StopData>("p" + std::to_string(i));
    return made;
  };

  CEmbSubDesign design;
  if (overStitches) {
    design.AddColourStitch(NamedThread("base"), {at.x + pick(41) - 20, at.y});
    for (int i = pick(6); i > 0; --i) design.AddStitch(stitch(i, false));
    if (pick(2) == 0) design.AddColourStitch(NamedThread("end"), at);
  }
  std::vector<std::unique_ptr<MyObject>> list;
  const int objects = few ? pick(4) : 1 + pick(large ? 300 : 40);
  for (int k = 0; k < objects; ++k) {
    // A short list is mostly of what joins least alike.
    const int kind = pick(few ? 5 : 14);
    if (kind == 0) {
      list.push_back(std::make_unique<SColourStitch>(at, thread('A')));
      continue;
    }
    if (kind == 1) {
      list.push_back(std::make_unique<Cached>(eStopStitch, std::vector<CEmbStitch>{}, std::vector<CEmbThread>{}));
      continue;
    }
    std::vector<CEmbStitch> cache;
    std::vector<CEmbThread> threadsOfCache;
    const int count = pick(6) == 0 ? pick(3) : large && pick(8) == 0 ? 2000 + pick(3000) : 1 + pick(40);
    for (int i = 0; i < count; ++i) {
      cache.push_back(stitch(i, i == 0));
      if (cache.back().type == EmbStitchType::ColourChange && pick(6) != 0) threadsOfCache.push_back(thread('a'));
    }
    const ObjectTypes type = kind == 2 ? eAppliqueDrawing : kind == 3 ? eStopStitch : eRunningStitch;
    auto object = std::make_unique<Cached>(type, std::move(cache), std::move(threadsOfCache));
    if (pick(2) == 0) object->lastPoint = at;
    list.push_back(std::move(object));
  }
  std::vector<const MyObject*> flat;
  for (const auto& object : list) flat.push_back(object.get());
  CreateStitchesParams params;
  params.tiesEnabled = a.ties;
  params.removeRedundantColours = a.removeRedundantColours;
  params.trimLength = a.trimLength;
  params.sx = params.sy = static_cast<float>(a.scale);
  CreateStitchesFinal(flat, params, design);

  Assembled out;
  for (const CEmbStitch& s : design.Stitches()) {
    const auto* data = dynamic_cast<const KyvSoftware::Zr4::StopData*>(s.payload.get());
    out.stitches.emplace_back(s.position.x, s.position.y, s.type, s.flag, s.visible,
                              data != nullptr ? data->text : s.payload ? "?" : "");
  }
  for (const CEmbThread& t : design.Colours())
    out.threads.push_back(t.serialNumber + (t.colourEffect != nullptr ? "+felting" : ""));
  return out;
}

}  // namespace

TEST(CreateStitchesDriverOnCores, TheDesignAssembledOnTheCoresIsTheOneAssembledInTurn) {
  const Assembly assemblies[] = {{true, true, 10, 1.0}, {false, true, 10, 1.0}, {true, false, 25, 1.37},
                                 {false, false, 1000, 0.5}, {true, true, 16777216, 1.0}, {true, true, 40, 0.997116}};
  for (unsigned seed = 0; seed < 150; ++seed) {
    const Assembly& a = assemblies[seed % std::size(assemblies)];
    const Assembled inTurn = Assemble(seed, a, 1);
    for (const unsigned threads : {2u, 3u, 4u})
      ASSERT_EQ(Assemble(seed, a, threads), inTurn) << "seed " << seed << " on " << threads;
  }
}

}  // namespace create_stitches_driver_on_cores_test
