/*
 * Exercises the context that stitch generation writes into. Stitches and threads added while an
 * object is current go both to that object's cache and to a bounded window of recent ones, and the
 * tests compare the two after each kind of change. Pushing and popping moves between current
 * objects, while PushState and PopState save and restore most of the context around a trial run.
 * Reusing a cached object feeds the window from its cache instead. The last tests read the timing
 * lines that a context hands out when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "zr4/emb/ColourEffects.h"

namespace create_stitches_context_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using Points = std::vector<std::pair<int, int>>;

namespace {

std::unique_ptr<ICreateStitchesContext> MakeContext() {
  return ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
}

// Asks for up to n stitches and cuts the buffer to the number actually written, so n may exceed
// what the window holds. The result runs from oldest to newest.
Points RecentStitches(const ICreateStitchesContext& context, std::size_t n) {
  std::vector<CEmbStitch> out(n);
  out.resize(context.GetRecentStitches(n, out.data()));
  return Positions(out);
}

// Threads are compared by serial number, which is where the tests put the names they give them.
std::vector<std::string> RecentColours(const ICreateStitchesContext& context, std::size_t n) {
  std::vector<CEmbThread> out(n);
  out.resize(context.GetRecentColours(n, out.data()));
  std::vector<std::string> serials;
  for (const auto& t : out) serials.push_back(t.serialNumber);
  return serials;
}

class TestColour : public FinishedLeaf<SColourStitch> {};

// The colour effect alone makes this a felting thread; the rest keeps its defaults.
CEmbThread FeltingThread() {
  CEmbThread thread;
  thread.colourEffect = std::make_shared<KyvSoftware::Zr4::CE_FeltingNeedle>();
  return thread;
}

}  // namespace

TEST(CreateStitchesContext, MadeWithItsSettingsAndAZeroedBlock) {
  const auto context = ICreateStitchesContext::MakeDefault(2.5, 0.5, 4);
  // 2.5 and 0.5 have exact binary values, so comparing them for equality is sound.
  EXPECT_EQ(context->GetSx(), 2.5);
  EXPECT_EQ(context->GetSy(), 0.5);
  ASSERT_TRUE(context->GetFeltingNeedleLength().has_value());
  EXPECT_EQ(*context->GetFeltingNeedleLength(), 4);
  EXPECT_EQ(context->GetAreaConnection(), eConnectionNone);
  EXPECT_FALSE(context->GetIsInFeltingBlock());
  EXPECT_EQ(context->GetDib(), nullptr);
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  EXPECT_EQ(context->GetColoursCount(), 0u);
  EXPECT_EQ(context->StitchesInCurrentObject(), 0);

  CStitchManagerContext* block = context->GetStitchManagerContext();
  ASSERT_NE(block, nullptr);
  const CStitchManagerContext zero{};
  // Comparing the raw bytes covers every field of the block at once, including those not named
  // here.
  EXPECT_EQ(std::memcmp(block, &zero, sizeof zero), 0);
  // Dirties a few fields first, so that the reset has something to clear.
  block->patternPhase = 3;
  block->storedPositions[199] = 17;
  block->shorteningPhase = 2;
  context->ResetStitchManagerContext();
  EXPECT_EQ(std::memcmp(context->GetStitchManagerContext(), &zero, sizeof zero), 0);

  EXPECT_FALSE(MakeContext()->GetFeltingNeedleLength().has_value());
}

TEST(CreateStitchesContext, NothingIsRecordedWithoutACurrentObject) {
  const auto context = MakeContext();
  context->Add(Stitch(1));
  context->Add(NamedThread("a"));
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  EXPECT_EQ(context->GetColoursCount(), 0u);

  TestObject object;
  context->PushCurrentObject(nullptr);  // a null object on top records nothing either
  context->Add(Stitch(1));
  context->Add(NamedThread("a"));
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  EXPECT_EQ(context->StitchesInCurrentObject(), 0);
  context->PopCurrentObject();
  EXPECT_TRUE(CachedStitches(object).empty());
}

// An addition goes to the innermost object only: the outer one keeps its single stitch while the
// window holds the stitches of both.
TEST(CreateStitchesContext, StitchesGoToTheCurrentObjectAndTheWindow) {
  const auto context = MakeContext();
  TestObject outer, inner;
  context->PushCurrentObject(&outer);
  context->Add(Stitch(1));
  context->PushCurrentObject(&inner);
  context->Add(Stitch(2));
  context->Add(Stitch(3));
  context->Add(Stitch(4));
  context->Add(NamedThread("t"));  // threads are not counted
  EXPECT_EQ(context->StitchesInCurrentObject(), 3);
  EXPECT_EQ(RecentStitches(*context, 5), (Points{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(RecentStitches(*context, 2), (Points{{3, 0}, {4, 0}}));
  EXPECT_EQ(RecentColours(*context, 3), (std::vector<std::string>{"t"}));

  // Popping recent stitches shrinks the window only. The count for the current object stays at 3
  // and its cache keeps what it was given.
  context->PopRecentStitches(2);
  EXPECT_EQ(RecentStitches(*context, 5), (Points{{1, 0}, {2, 0}}));
  EXPECT_EQ(context->StitchesInCurrentObject(), 3);
  EXPECT_EQ(Positions(CachedStitches(inner)), (Points{{2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(CachedThreads(inner).size(), 1u);
  // Asking for more than the two that are left empties the window instead of failing.
  context->PopRecentStitches(10);
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  context->PopRecentColours(5);
  EXPECT_EQ(context->GetColoursCount(), 0u);
  EXPECT_EQ(CachedThreads(inner).size(), 1u);

  context->PopCurrentObject();
  // The count belongs to each object on the stack, so the outer one's count of 1 is back once the
  // inner one is popped.
  EXPECT_EQ(context->StitchesInCurrentObject(), 1);
  EXPECT_EQ(Positions(CachedStitches(outer)), (Points{{1, 0}}));
  context->PopCurrentObject();
  EXPECT_EQ(context->StitchesInCurrentObject(), 0);
}

// Added one by one, or all at once after a few one by one.
TEST(CreateStitchesContext, WindowKeepsTheNewestMillionStitches) {
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    const auto context = MakeContext();
    TestObject object;
    context->PushCurrentObject(&object);
    // One more than the window's 1048576, so exactly one stitch has to drop out.
    constexpr int kAdded = 1048577;
    if (atOnce) {
      for (int i = 1; i <= 3; ++i) context->Add(Stitch(i));
      std::vector<CEmbStitch> rest;
      for (int i = 4; i <= kAdded; ++i) rest.push_back(Stitch(i));
      // The bulk call brings 1048574 stitches on top of the three already there, so it must itself
      // drop the oldest one.
      context->AddStitches(rest.data(), rest.size());
      context->AddStitches(nullptr, 0);
    } else {
      for (int i = 1; i <= kAdded; ++i) context->Add(Stitch(i));
    }
    EXPECT_EQ(context->GetStitchesCount(), 1048576u);
    EXPECT_EQ(RecentStitches(*context, 1), (Points{{kAdded, 0}}));
    // The buffer has room for one more than the limit, so the returned count shows the window's
    // real size.
    std::vector<CEmbStitch> all(1048577);
    ASSERT_EQ(context->GetRecentStitches(all.size(), all.data()), 1048576u);
    EXPECT_EQ(all[0].position.x, 2);  // the first one left the window
    EXPECT_EQ(context->StitchesInCurrentObject(), kAdded);
    // The limit applies to the window alone; the object's own buffer still holds every stitch.
    EXPECT_EQ(object.GetStitchBuffer()->GetStitches(nullptr, UINT32_MAX),
              static_cast<std::uint32_t>(kAdded));
    context->PopCurrentObject();
    // Without a current object nothing is taken.
    const CEmbStitch more = Stitch(7);
    context->AddStitches(&more, 1);
    EXPECT_EQ(context->GetStitchesCount(), 1048576u);
  }
}

// A reused object hands over its newest 256 stitches, here 744 to 999. Three colour changes fall
// in that range, so just the last three of its five threads come along.
TEST(CreateStitchesContext, ReusedObjectBringsItsNewestStitchesAndTheirThreads) {
  const auto context = MakeContext();
  TestObject cached;
  std::vector<CEmbStitch> stitches;
  for (int i = 0; i < 1000; ++i) {
    // Colour changes at 10 and 500 (too old to count) and at 800, 900, 999.
    const bool change = i == 10 || i == 500 || i == 800 || i == 900 || i == 999;
    stitches.push_back(Stitch(i, 0, change ? EmbStitchType::ColourChange : EmbStitchType::Normal));
  }
  FillCache(cached, stitches, {NamedThread("a"), NamedThread("b"), NamedThread("c"),
                               NamedThread("d"), NamedThread("e")});
  // Cleared so that the check at the end can show that reusing the object did not mark it dirty.
  cached.SetDirty(false);

  context->Add(cached);
  EXPECT_EQ(context->GetStitchesCount(), 256u);
  EXPECT_EQ(RecentStitches(*context, 1), (Points{{999, 0}}));
  std::vector<CEmbStitch> window(256);
  context->GetRecentStitches(256, window.data());
  EXPECT_EQ(window.front().position.x, 744);
  EXPECT_EQ(RecentColours(*context, 10), (std::vector<std::string>{"c", "d", "e"}));
  // The object is only read, not made current, so nothing is counted and its cache stays whole.
  EXPECT_EQ(context->StitchesInCurrentObject(), 0);
  EXPECT_EQ(CachedStitches(cached).size(), 1000u);
  EXPECT_EQ(CachedThreads(cached).size(), 5u);
  EXPECT_FALSE(cached.IsDirty());
}

TEST(CreateStitchesContext, ReusedObjectTrimsTheWindowTo256) {
  const auto context = MakeContext();
  TestObject current, small, empty;
  context->PushCurrentObject(&current);
  for (int i = 0; i < 300; ++i) context->Add(Stitch(i));
  context->PopCurrentObject();

  FillCache(small, {Stitch(1000), Stitch(1001)});
  // 300 stitches and 2 more make 302, so the oldest 46 leave the window and the newest 254 of the
  // first object stay.
  context->Add(small);
  EXPECT_EQ(context->GetStitchesCount(), 256u);
  EXPECT_EQ(RecentStitches(*context, 3), (Points{{299, 0}, {1000, 0}, {1001, 0}}));

  const auto second = MakeContext();
  second->PushCurrentObject(&current);
  for (int i = 0; i < 300; ++i) second->Add(Stitch(i));
  second->PopCurrentObject();
  second->Add(empty);  // trims even without stitches
  EXPECT_EQ(second->GetStitchesCount(), 256u);
  EXPECT_EQ(RecentStitches(*second, 1), (Points{{299, 0}}));
}

TEST(CreateStitchesContext, ColourObjectsSetTheFeltingFlag) {
  const auto context = MakeContext();
  TestColour felting, plain;
  felting.SetEmbThread(FeltingThread());
  TestObject other(eFillStitch);

  context->SetFeltingNeedleState(felting);
  EXPECT_TRUE(context->GetIsInFeltingBlock());
  // An object that is not a colour leaves the flag as it was, so a felting block lasts until the
  // next colour object.
  context->SetFeltingNeedleState(other);
  EXPECT_TRUE(context->GetIsInFeltingBlock());
  context->SetFeltingNeedleState(plain);
  EXPECT_FALSE(context->GetIsInFeltingBlock());

  context->Add(felting);  // reusing a cached colour object sets it too
  EXPECT_TRUE(context->GetIsInFeltingBlock());
  TestObject impostor(eColourStitch);  // id 9 without a thread: the flag goes off
  context->SetFeltingNeedleState(impostor);
  EXPECT_FALSE(context->GetIsInFeltingBlock());
  context->SetIsInFeltingBlock(true);
  EXPECT_TRUE(context->GetIsInFeltingBlock());
}

// PopState brings back the window, the scales, the felting flag and the object stack with its
// counts. The area connection and the manager block keep their later values, and stitches already
// written to object caches stay there.
TEST(CreateStitchesContext, PopStateRestoresAllButConnectionAndBlock) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 2.0, 4);
  TestObject first, second;
  context->PushCurrentObject(&first);
  context->Add(Stitch(1));
  context->Add(NamedThread("a"));

  context->PushState();
  context->Add(Stitch(2));
  context->Add(NamedThread("b"));
  context->SetSx(5);
  context->SetSy(6);
  context->SetIsInFeltingBlock(true);
  // Never popped by hand: PopState takes it off the stack along with the rest.
  context->PushCurrentObject(&second);
  context->Add(Stitch(3));
  context->SetAreaConnection(eConnectionClosedLines);
  context->GetStitchManagerContext()->storedCount = 9;
  context->PopState();

  EXPECT_EQ(RecentStitches(*context, 10), (Points{{1, 0}}));
  EXPECT_EQ(RecentColours(*context, 10), (std::vector<std::string>{"a"}));
  EXPECT_EQ(context->GetSx(), 1.0);
  EXPECT_EQ(context->GetSy(), 2.0);
  EXPECT_FALSE(context->GetIsInFeltingBlock());
  EXPECT_EQ(*context->GetFeltingNeedleLength(), 4);
  // The count returns to its value at PushState, although the cache of the first object has
  // received two stitches by now.
  EXPECT_EQ(context->StitchesInCurrentObject(), 1);
  context->Add(Stitch(4));  // the restored top object is current again
  EXPECT_EQ(Positions(CachedStitches(first)), (Points{{1, 0}, {2, 0}, {4, 0}}));
  EXPECT_EQ(Positions(CachedStitches(second)), (Points{{3, 0}}));

  EXPECT_EQ(context->GetAreaConnection(), eConnectionClosedLines);
  EXPECT_EQ(context->GetStitchManagerContext()->storedCount, 9);
  context->PopCurrentObject();
}

TEST(CreateStitchesContext, PushAndPopStateNest) {
  const auto context = MakeContext();
  TestObject object;
  context->PushCurrentObject(&object);
  context->PushState();
  context->Add(Stitch(1));
  context->PushState();
  context->Add(Stitch(2));
  context->PopState();
  // The inner pop undoes only the second stitch; the first goes with the outer pop.
  EXPECT_EQ(RecentStitches(*context, 5), (Points{{1, 0}}));
  context->PopState();
  EXPECT_EQ(context->GetStitchesCount(), 0u);
  // The object was pushed before the first PushState, so it is still current after both pops.
  context->PopCurrentObject();
}

namespace {

// Separate types, because a timing line ends with the type name of its object and the test tells
// the lines apart by it.
class TimedA : public TestObject {};
class TimedB : public TestObject {};
class TimedC : public TestObject {};

// Collects timing lines while it lives. The switch and the filter are global, so the destructor
// resets both; the filter also holds a pointer to this object and must not outlast it. Declare it
// before the context, whose lines arrive on destruction.
struct TimingLines {
  TimingLines() {
    SetShowObjCreateTimings(true);
    SetObjCreateTimingsFilter([this](const std::string& line, double ms) {
      lines.push_back(line);
      EXPECT_GE(ms, 0.0);
      return false;
    });
  }
  ~TimingLines() {
    SetShowObjCreateTimings(false);
    SetObjCreateTimingsFilter({});
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST(CreateStitchesContextTimings, LinesInEntryOrderIndentedByDepth) {
  TimingLines timings;
  {
    // The inner block ends the context while the collector is still alive.
    const auto context = MakeContext();
    TimedA a;
    TimedB b;
    TimedC c;
    context->PushCurrentObject(&a);
    context->PushCurrentObject(&b);
    context->PopCurrentObject();
    context->PopCurrentObject();
    context->PushCurrentObject(&c);
    context->PopCurrentObject();
    EXPECT_TRUE(timings.lines.empty());  // printed when the context goes
  }
  ASSERT_EQ(timings.lines.size(), 4u);
  struct Expected {
    std::size_t indentation;
    std::string nameEnd;
  };
  // The first line stands for the context itself and has no type name. Each level adds three
  // spaces: the second object was pushed inside the first, while the third came after both were
  // popped and so is back at one level.
  const Expected expected[] = {{0, " ?"}, {3, "TimedA"}, {6, "TimedB"}, {3, "TimedC"}};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& line = timings.lines[i];
    SCOPED_TRACE(line);
    const std::size_t n = expected[i].indentation;
    // Eight characters of number and three of "ms " follow the indentation, and at least one of
    // the name must remain.
    ASSERT_GT(line.size(), n + 11);
    EXPECT_EQ(line.substr(0, n), std::string(n, ' '));
    const std::string field = line.substr(n, 8);  // "%8.1f"
    EXPECT_EQ(field[6], '.');
    EXPECT_TRUE(field[5] >= '0' && field[5] <= '9' && field[7] >= '0' && field[7] <= '9');
    EXPECT_EQ(line.substr(n + 8, 3), "ms ");
    // Only the end is compared, since the type name may carry a prefix.
    EXPECT_EQ(line.substr(line.size() - expected[i].nameEnd.size()), expected[i].nameEnd);
  }
}

TEST(CreateStitchesContextTimings, OffByDefaultAndAnEmptyFilterLetsAllThrough) {
  std::vector<std::string> lines;
  // A filter alone must not turn timings on, so it should receive nothing here.
  SetObjCreateTimingsFilter([&](const std::string& line, double) {
    lines.push_back(line);
    return false;
  });
  {
    const auto context = MakeContext();
    TestObject object;
    context->PushCurrentObject(&object);
    context->PopCurrentObject();
  }
  EXPECT_TRUE(lines.empty());

  SetObjCreateTimingsFilter({});  // would otherwise throw from the context's destructor
  SetShowObjCreateTimings(true);
  // Capturing starts before the context is made and ends after it is gone, because its line is
  // written on destruction.
  testing::internal::CaptureStderr();
  { const auto context = MakeContext(); }
  const std::string traced = testing::internal::GetCapturedStderr();
  SetShowObjCreateTimings(false);
  EXPECT_NE(traced.find("ms ?\n"), std::string::npos);
}

}  // namespace create_stitches_context_test
