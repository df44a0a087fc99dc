// A plan of a design, of any steps of adding, popping and reading, answers as the plain
// design does that takes the same steps, and is written into the same design.
#include "designobjects/driver/PlannedSubDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/StopData.h"

namespace planned_sub_design_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::IEmbSubDesign;

namespace {

using Described = std::tuple<int, int, EmbStitchType, bool, bool, std::string>;

// Returns a tuple so that ASSERT_EQ compares the values and not the payload pointers: a StopData
// payload gives its text, any other payload "?", and none an empty string.
Described Describe(const CEmbStitch& s) {
  const auto* data = dynamic_cast<const KyvSoftware::Zr4::StopData*>(s.payload.get());
  return {s.position.x, s.position.y, s.type, s.flag, s.visible, data != nullptr ? data->text : s.payload ? "?" : ""};
}

// Every stitch from the last with its index and colour index, then the palette.
std::vector<std::string> Read(const IEmbSubDesign& design) {
  std::vector<std::string> out;
  design.VisitStitchesR([&](const CEmbStitch& s, unsigned index, unsigned colour) {
    const auto [x, y, type, flag, visible, text] = Describe(s);
    // For example, stitch 3 in colour 1 at (5, 7) of type 0 with flag and visible set reads "3:1
    // 5,7 0fv", followed by the payload text.
    out.push_back(std::to_string(index) + ":" + std::to_string(colour) + " " + std::to_string(x) + "," +
                  std::to_string(y) + " " + std::to_string(static_cast<int>(type)) + (flag ? "f" : "") +
                  (visible ? "v" : "") + text);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    out.push_back("thread " + design.GetColour(i).serialNumber);
  return out;
}

struct Cache {
  std::vector<CEmbStitch> stitches;
  std::vector<CEmbThread> threads;
};

// The object's stitches from `from` on after needle as the driver sends them into a plain
// design: a normal stitch on the needle left out, each colour change made anew with the
// next thread.
void Send(CEmbSubDesign& design, const Cache& cache, std::size_t from, PointI needle) {
  // Starting at 1 skips a leading colour change together with its thread, so the next colour
  // change takes threads[1].
  std::size_t thread = from;
  for (std::size_t i = from; i < cache.stitches.size(); ++i) {
    const CEmbStitch& s = cache.stitches[i];
    switch (s.type) {
      case EmbStitchType::Normal:
        // The needle moves on even when the stitch is left out, so a whole run on one spot is
        // dropped: from needle (5, 5), the normal stitches (5, 5), (5, 5), (6, 5) add only the
        // last.
        if (s.position != needle) design.AddStitch(s);
        needle = s.position;
        break;
      case EmbStitchType::ColourChange:
        design.AddColourStitch(thread < cache.threads.size() ? cache.threads[thread] : CEmbThread(), s.position);
        ++thread;
        needle = s.position;
        break;
      case EmbStitchType::Stop:
      case EmbStitchType::Trim:
        design.AddStitch(s);
        needle = s.position;
        break;
      // These types leave the needle where it was, so the next normal stitch is compared with the
      // position before them.
      default: design.AddStitch(s); break;
    }
  }
}

}  // namespace

TEST(PlannedSubDesign, AnswersAndIsWrittenAsThePlainDesignTakingTheSameSteps) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    // The seed sets both the thread count, 1 to 4, and the random steps, so the traced seed tells
    // which run failed.
    const KyvSoftware::SharedThreadsScope cores(1 + seed % 4);
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    PointI at{pick(50), pick(50)};
    const auto stitch = [&](int type) {
      // Often on the stitch before, for the normal stitches left out.
      if (pick(3) != 0) at = {at.x + pick(5) - 2, at.y + pick(5) - 2};
      CEmbStitch made(at, static_cast<EmbStitchType>(type), pick(4) != 0, pick(5) != 0);
      if (pick(4) == 0) made.payload = std::make_unique<KyvSoftware::Zr4::StopData>("p" + std::to_string(pick(100)));
      return made;
    };
    const auto anyType = [&] {
      // Half the draws give type 0, 6 to 10 give types 1 to 5, and 11 gives type 9; a draw of 8,
      // for example, gives 3.
      const int t = pick(12);
      return t < 6 ? 0 : t < 11 ? t - 5 : 9;
    };

    CEmbSubDesign start;
    for (int i = pick(3) == 0 ? pick(8) : 0; i > 0; --i) {
      if (pick(4) == 0)
        start.AddColourStitch(NamedThread("s" + std::to_string(i)), at, pick(2) == 0, true);
      else
        start.AddStitch(stitch(anyType()));
    }
    if (pick(4) == 0) start.SetColourCount(start.GetColourCount() + 1);  // out of step
    // Copied before TakeStitches, so that plain begins with the same stitches and palette that the
    // plan is built on.
    CEmbSubDesign plain = start;
    std::vector<CEmbStitch> startStitches = start.TakeStitches();
    // The plan is handed a pointer to the elements of startStitches, so that vector stays
    // untouched until WriteInto.
    PlannedSubDesign plan(startStitches.data(), startStitches.size(), start.Colours());

    std::vector<std::unique_ptr<Cache>> caches;
    const int steps = 1 + pick(60);
    for (int k = 0; k < steps; ++k) {
      const int step = pick(10);
      if (step < 3) {
        auto cache = std::make_unique<Cache>();
        // One object in five has no stitch or a single one; the others have 1 to 30.
        const int count = pick(5) == 0 ? pick(2) : 1 + pick(30);
        for (int i = 0; i < count; ++i) {
          cache->stitches.push_back(stitch(i == 0 && pick(2) == 0 ? 1 : anyType()));
          // One colour change in five gets no thread, which shifts the later ones: if the second
          // of three has none, it is sent with the third's thread and the third with a default
          // CEmbThread.
          if (cache->stitches.back().type == EmbStitchType::ColourChange && pick(5) != 0)
            cache->threads.push_back(NamedThread("c" + std::to_string(k) + "." + std::to_string(i)));
        }
        const StitchesOfCache of{cache->stitches.data(), cache->stitches.data() + cache->stitches.size()};
        const PlannedSubDesign::Cache read = PlannedSubDesign::Read(of, cache->threads.data(), cache->threads.size());
        // Only a leading colour change may be skipped; Read has still been given the whole object.
        const std::size_t from = !of.empty() && of.front().type == EmbStitchType::ColourChange ? pick(2) : 0;
        const auto last = plain.Stitches().empty() ? PointI{0, 0} : plain.Stitches().back().position;
        // Half the time the needle stands on the object's own first stitch, so that a normal
        // stitch there must be left out. An empty object has no front, hence the fallback to at.
        const PointI needle = pick(2) == 0 ? last : of.empty() ? at : of.front().position;
        plan.AddObjectStitches(read, of.first + from, needle);
        Send(plain, *cache, from, needle);
        // Kept until the end of this seed, past WriteInto, because Read was given raw pointers
        // into the cache.
        caches.push_back(std::move(cache));
      } else if (step < 5) {
        const int pops = 1 + pick(6);
        // Stops when plain runs out, so neither design is popped while empty; a run of pops may
        // reach back past the latest step.
        for (int i = 0; i < pops && plain.GetStitchCount() > 0; ++i) {
          plan.PopLastStitch();
          plain.PopLastStitch();
        }
      } else if (step < 7) {
        const CEmbStitch added = stitch(anyType());
        plan.AddStitch(added);
        plain.AddStitch(added);
      } else if (step < 8) {
        const CEmbThread thread = NamedThread("j" + std::to_string(k));
        const bool visible = pick(2) == 0;
        plan.AddColourStitch(thread, at, true, visible);
        plain.AddColourStitch(thread, at, true, visible);
      } else {
        ASSERT_EQ(Read(plan), Read(plain)) << "step " << k;
      }
      ASSERT_EQ(plan.GetStitchCount(), plain.GetStitchCount()) << "step " << k;
      const auto planned = plan.LastStitch();
      // Presence is compared first, so the stitch is dereferenced only when both designs have one.
      ASSERT_EQ(planned.has_value(), !plain.Stitches().empty()) << "step " << k;
      if (planned.has_value()) {
        ASSERT_EQ(Describe(*planned), Describe(plain.Stitches().back())) << "step " << k;
      }
      const CEmbThread* colour = plan.LastColour();
      ASSERT_EQ(colour != nullptr, !plain.Colours().empty()) << "step " << k;
      if (colour != nullptr) {
        ASSERT_EQ(colour->serialNumber, plain.Colours().back().serialNumber) << "step " << k;
      }
    }
    ASSERT_EQ(Read(plan), Read(plain));
    // The stitches were taken out of start, so they are written here and put back next; only then
    // can start be read as a whole design.
    plan.WriteInto(startStitches, start);
    start.PutStitches(std::move(startStitches));
    ASSERT_EQ(Read(start), Read(plain));
  }
}

}  // namespace planned_sub_design_test
