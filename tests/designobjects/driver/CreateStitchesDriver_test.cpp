/*
 * Checks which objects the driver stitches again and what it puts into a design. Each test fills a
 * List with stub objects whose stitches are fixed in advance, runs CreateStitches or
 * CreateStitchesFinal over it, and then reads the generation counters, the cached stitches or the
 * positions, types and palette of the design. Caches, dirty flags and counters live in the objects
 * and carry over from one call to the next, so the order of calls within a test matters and
 * expected counts are running totals. The last tests build the same list twice and require equal
 * results from two classes of design.
 */
#include "designobjects/driver/CreateStitchesDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/LegacyColumns.h"
#include "designobjects/satinarea/SatinArea.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/StopData.h"

namespace create_stitches_driver_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::IEmbSubDesign;
using Points = std::vector<std::pair<int, int>>;

namespace {

constexpr auto kNormal = EmbStitchType::Normal;
constexpr auto kColour = EmbStitchType::ColourChange;
constexpr auto kStop = EmbStitchType::Stop;
constexpr auto kTrim = EmbStitchType::Trim;
constexpr auto kApplique = EmbStitchType::Applique;

// Any object type with a fixed cache; its last point only when given.
class Obj : public Generating<FinishedLeaf<MyObject>> {
 public:
  // The threads belong to the colour change stitches in the cache, in order. A cache without
  // colour changes needs none, which is why Line passes only stitches.
  explicit Obj(ObjectTypes type, std::vector<CEmbStitch> cache = {},
               std::vector<CEmbThread> cacheThreads = {})
      : m_type(type) {
    stitches = std::move(cache);
    threads = std::move(cacheThreads);
  }
  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }
  // Null stands for an object with no last point. Otherwise the pointer leads into this object, so
  // it is good only while the object lives and lastPoint stays set.
  const PointI* GetLastPoint(std::string*) const override {
    return lastPoint ? &*lastPoint : nullptr;
  }

  // Left empty by the constructor. A test that wants the driver to find a last point sets it after
  // adding the object.
  std::optional<PointI> lastPoint;

 private:
  ObjectTypes m_type;
};

// A line of normal stitches along the x axis.
std::unique_ptr<Obj> Line(std::vector<int> xs, ObjectTypes type = eRunningStitch) {
  std::vector<CEmbStitch> cache;
  // Only x is given and y stays 0, so Line({0, 10}) caches (0, 0) and (10, 0).
  for (int x : xs) cache.push_back(Stitch(x));
  return std::make_unique<Obj>(type, std::move(cache));
}

class Colour : public Generating<TestColourStitch> {
 public:
  Colour(const std::string& serial, PointI at) : Generating<TestColourStitch>(at, NamedThread(serial)) {}
  // Generation is the class's own, counted.
  void CreateStitches(ICreateStitchesContext& context) const override {
    // The counter changes inside a const method, as the driver sees its objects as const. The call
    // below names SColourStitch outright, so overrides in the classes between are passed by and
    // the count rises by one per call.
    ++generations;
    SColourStitch::CreateStitches(context);
  }
};

// Fills in the direction line methods with bodies that do nothing or return false, so that a satin
// area can be created here. The tests use it for its pattern number and its generation count, not
// for its shape.
class SatinAreaShell : public FinishedArea<SSatinArea> {
 public:
  void ClearDirectionLines() override {}
  bool AddDirectionLine(const PointI&, const PointI&) override { return false; }
  bool GenerateDirectionLines() override { return false; }
  void GenerateArbitraryDirectionLine() override {}
};
using Satin = Generating<SatinAreaShell>;
using LegacyColumn = Generating<FinishedLeaf<_Legacy_SColumnStitch>>;

// An area whose pieces are copies of the given ones; it records the thread it was handed.
class PiecesArea : public Generating<FinishedAreaComposite> {
 public:
  // Stands in for the real splitting of an area: it returns a new Obj for each entry of pieces, in
  // order, owned by the caller. The expectations in the body pin the arguments the driver has to
  // pass, so a changed call fails here even if the resulting stitches look right.
  std::vector<std::unique_ptr<MyObject>> BreakApart(
      const CEmbThread& thread, bool toComposites, bool addJumpsAndTies,
      KyvSoftware::Maths::ReduceControlPointsPrecision precision) const override {
    handedThread = thread.serialNumber;
    EXPECT_TRUE(toComposites);
    EXPECT_FALSE(addJumpsAndTies);
    EXPECT_EQ(precision, KyvSoftware::Maths::ReduceControlPointsPrecision::Fine);
    std::vector<std::unique_ptr<MyObject>> out;
    for (const auto& [type, cache] : pieces) out.push_back(std::make_unique<Obj>(type, cache));
    return out;
  }
  std::vector<std::pair<ObjectTypes, std::vector<CEmbStitch>>> pieces;
  // Mutable because BreakApart is const. It stays empty until the driver breaks the area apart, so
  // a test can also tell from it that the call took place.
  mutable std::string handedThread;
};

// Owns the objects of a test and keeps a parallel vector of raw pointers in the same order, which
// is the form the driver takes. The objects sit on the heap, so pointers handed out stay good as
// the vectors grow, until the List is destroyed.
class List {
 public:
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    // Taken before the move, since the unique_ptr is null afterwards. Returning it with its own
    // type T lets a test read counters and change settings once the object is in the list.
    T* raw = object.get();
    m_owned.push_back(std::move(object));
    m_objects.push_back(raw);
    return raw;
  }
  const std::vector<const MyObject*>& objects() const { return m_objects; }

 private:
  std::vector<std::unique_ptr<MyObject>> m_owned;
  std::vector<const MyObject*> m_objects;
};

// The defaults, no ties and a trim length of 10, keep expected stitches short. Tests about ties
// pass true and so get the extra tie stitches.
CreateStitchesParams Params(bool ties = false, int trimLength = 10) {
  CreateStitchesParams params;
  params.tiesEnabled = ties;
  params.trimLength = trimLength;
  return params;
}

std::vector<CEmbStitch> Stitches(const IEmbSubDesign& design) {
  std::vector<CEmbStitch> out;
  // Continue is returned for every stitch so that the visit runs to the end. The stitches are
  // copied out, so the result can be indexed and compared without the design.
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back(s);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

Points PositionsOf(const IEmbSubDesign& design) { return Positions(Stitches(design)); }

std::vector<EmbStitchType> TypesOf(const IEmbSubDesign& design) {
  std::vector<EmbStitchType> out;
  for (const auto& s : Stitches(design)) out.push_back(s.type);
  return out;
}

std::vector<std::string> Palette(const IEmbSubDesign& design) {
  std::vector<std::string> out;
  // Lists the colours in palette order, by serial number only. Two threads with the same serial
  // number look alike to the tests.
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    out.push_back(design.GetColour(i).serialNumber);
  return out;
}

class RecordingProgress : public KyvSoftware::ISubThreadProgress {
 public:
  void ReportPercent(std::int32_t percent) override { reports.push_back(percent); }
  std::vector<std::int32_t> reports;
};

// Passes no design, so what a test can observe is the objects' caches, dirty flags and counters.
void Generate(const List& list, const CreateStitchesParams& params = Params()) {
  CreateStitches(list.objects(), params, nullptr);
}

}  // namespace

// ---- Which objects are generated again

TEST(CreateStitchesDriver, ObjectsBeforeTheFirstColourObjectAreGeneratedOnEveryCall) {
  List list;
  Obj* before = list.Add(Line({0, 10}));
  Colour* colour = list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  Obj* after = list.Add(Line({0, 20}));
  Generate(list);
  Generate(list);
  // No colour object stands ahead of this one, so the second call stitches it again although
  // nothing changed. The other two form a block with a colour and keep their caches.
  EXPECT_EQ(before->generations, 2);
  EXPECT_EQ(colour->generations, 1);
  EXPECT_EQ(after->generations, 1);
  EXPECT_FALSE(after->IsDirty());
}

TEST(CreateStitchesDriver, AChangedColourObjectRegeneratesItsBlockOnly) {
  List list;
  Colour* first = list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  Obj* a = list.Add(Line({0, 10}));
  Colour* second = list.Add(std::make_unique<Colour>("B", PointI{10, 0}));
  Obj* b = list.Add(Line({10, 20}));
  Colour* third = list.Add(std::make_unique<Colour>("C", PointI{20, 0}));
  Obj* c = list.Add(Line({20, 30}));
  Generate(list);

  // Changing the colour data makes the second colour object dirty. Its block is that object and
  // the line after it, up to the next colour object, so only those two counters go from 1 to 2.
  second->SetColourData(KyvSoftware::ColourData());
  Generate(list);
  EXPECT_EQ(first->generations, 1);
  EXPECT_EQ(a->generations, 1);
  EXPECT_EQ(second->generations, 2);
  EXPECT_EQ(b->generations, 2);
  EXPECT_EQ(third->generations, 1);
  EXPECT_EQ(c->generations, 1);

  // A thread set without marking the object dirty is found through its stale cache.
  third->SetEmbThread(NamedThread("D"));
  Generate(list);
  // The cache of the third colour object still ends in C while its thread is now D. That mismatch
  // alone renews the block, and the second block stays at 2 because it was clean by then.
  EXPECT_EQ(third->generations, 2);
  EXPECT_EQ(c->generations, 2);
  EXPECT_EQ(second->generations, 2);
}

TEST(CreateStitchesDriver, ACleanObjectWhoseCacheEndsInAnotherThreadIsGeneratedAgain) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  // The block's thread is A but this fixed cache ends in B, and stitching it again gives B once
  // more. It therefore never matches and is generated on each call, giving 2 after two calls.
  Obj* other = list.Add(std::make_unique<Obj>(eFillStitch, std::vector<CEmbStitch>{Stitch(0, 0, kColour)},
                                              std::vector<CEmbThread>{NamedThread("B")}));
  Obj* same = list.Add(std::make_unique<Obj>(eFillStitch, std::vector<CEmbStitch>{Stitch(0, 0, kColour)},
                                             std::vector<CEmbThread>{NamedThread("A")}));
  // This cache holds no colour change, so there is no thread to compare with A and the object
  // counts as up to date.
  Obj* none = list.Add(Line({0, 5}));
  Generate(list);
  Generate(list);
  EXPECT_EQ(other->generations, 2);
  EXPECT_EQ(same->generations, 1);
  EXPECT_EQ(none->generations, 1);
}

TEST(CreateStitchesDriver, AChangedPatternedSatinRegeneratesTheLaterPatternedSatinsOfItsBlock) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  LegacyColumn* changed = list.Add(std::make_unique<LegacyColumn>());
  // A pattern number makes the column count as patterned. The numbers 2, 7 and 3 in this block
  // differ on purpose: the renewal spreads to later patterned objects whatever their pattern is.
  changed->patternNumber = 2;
  Obj* plain = list.Add(Line({0, 5}));
  Satin* patterned = list.Add(std::make_unique<Satin>());
  patterned->patternNumber = 7;
  Satin* unpatterned = list.Add(std::make_unique<Satin>());
  auto area = std::make_unique<PiecesArea>();
  auto fill = std::make_unique<Satin>();
  // The area has no pattern number of its own here. It counts as patterned through its fill, so it
  // has to follow a change in an earlier satin too.
  fill->patternNumber = 3;
  area->fill = std::move(fill);
  PiecesArea* patternedArea = list.Add(std::move(area));
  list.Add(std::make_unique<Colour>("B", PointI{0, 0}));
  Satin* nextBlock = list.Add(std::make_unique<Satin>());
  // Patterned like the satin in the first block, yet its count must stay at 1: the effect of a
  // changed satin ends at the next colour object.
  nextBlock->patternNumber = 7;
  Generate(list);

  changed->SetDirty(true);
  Generate(list);
  EXPECT_EQ(changed->generations, 2);
  EXPECT_EQ(plain->generations, 1);
  EXPECT_EQ(patterned->generations, 2);
  EXPECT_EQ(unpatterned->generations, 1);
  EXPECT_EQ(patternedArea->generations, 2);
  EXPECT_EQ(nextBlock->generations, 1);

  // A clean patterned satin before the changed one keeps its cache.
  patternedArea->SetDirty(true);
  Generate(list);
  // The area is the last patterned object of the block, so making it dirty renews nothing else.
  // The effect runs forward only, and the two earlier counters stay at 2.
  EXPECT_EQ(changed->generations, 2);
  EXPECT_EQ(patterned->generations, 2);
  EXPECT_EQ(patternedArea->generations, 3);
}

TEST(CreateStitchesDriver, NothingDirtyAndNoDesignOnlyReportsCompletion) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  list.Add(Line({0, 10}));
  RecordingProgress progress;
  CreateStitchesParams params = Params();
  params.progress = &progress;
  int calls = 0;
  // Counts calls and ignores the arguments, so the same callback serves both runs below.
  const CreateStitchesCallback count = [&](bool, const CEmbStitch&, const CEmbThread*) { ++calls; };

  CreateStitches(params, list.objects(), nullptr, count);
  EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{0, 50}));
  // One call for the colour change and two for the line's points at 0 and 10. Stitches are handed
  // over without a design because this run had something to generate.
  EXPECT_EQ(calls, 3);

  progress.reports.clear();
  calls = 0;
  // Everything is clean now and there is no design, so the driver reports 100 once and leaves the
  // callback alone.
  CreateStitches(params, list.objects(), nullptr, count);
  EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{100}));
  EXPECT_EQ(calls, 0);

  // With a design, every cached stitch is handed over, colour changes with their thread.
  std::vector<std::string> seen;
  CreateStitches(params, list.objects(), nullptr, {});  // nothing to hand over, no call
  CEmbSubDesign design;
  CreateStitches(params, list.objects(), &design,
                 [&](bool isColourChange, const CEmbStitch& s, const CEmbThread* thread) {
                   // The thread is read only when the flag says colour change, since it is a
                   // pointer and the other calls need not supply one.
                   seen.push_back(isColourChange ? "colour " + thread->serialNumber
                                                 : std::to_string(s.position.x));
                 });
  EXPECT_EQ(seen, (std::vector<std::string>{"colour A", "0", "10"}));
  EXPECT_EQ(design.GetStitchCount(), 0u);  // the design only asks for output
}

TEST(CreateStitchesDriver, PlainGenerationAppendsEveryCachedStitchWithoutJoins) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{3, 4}));
  // Tie objects are dropped by CreateStitchesFinal but not by CreateStitches, so both of these
  // points are expected in the design.
  list.Add(Line({0, 100}, eTieStitch));  // kept here
  list.Add(Line({500, 600}));
  CEmbSubDesign design;
  CreateStitches(list.objects(), Params(true), &design);
  // The step from 100 to 500 is far beyond the trim length of 10 and ties are on, yet neither a
  // trim nor a tie appears. Joining objects belongs to CreateStitchesFinal alone.
  EXPECT_EQ(PositionsOf(design), (Points{{3, 4}, {0, 0}, {100, 0}, {500, 0}, {600, 0}}));
  EXPECT_EQ(TypesOf(design)[0], kColour);
  EXPECT_EQ(Palette(design), (std::vector<std::string>{"A"}));
}

TEST(CreateStitchesDriver, EmptyCallbackOrExecutorThrowsWhenCalledFor) {
  List list;
  list.Add(Line({0, 10}));
  // The line is still dirty, so there are stitches to hand over and the empty std::function is
  // really called. With nothing to hand over the same call would pass quietly.
  EXPECT_THROW(CreateStitches(Params(), list.objects(), nullptr, {}), std::bad_function_call);

  List blocks;
  blocks.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  blocks.Add(std::make_unique<Colour>("B", PointI{0, 0}));
  CreateStitchesParams params = Params();
  // Two colour objects make two blocks to generate, which is what brings the executor into use. It
  // was left empty, so calling it throws.
  params.useExecutor = true;
  EXPECT_THROW(Generate(blocks, params), std::bad_function_call);
}

TEST(CreateStitchesDriver, TheExecutorRunsTwoOrMoreBlockInvokers) {
  List list;
  Obj* before = list.Add(Line({0, 10}));
  Colour* colour = list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  Obj* after = list.Add(Line({0, 20}));
  CreateStitchesParams params = Params();
  params.useExecutor = true;
  std::size_t handed = 0;
  params.executor = [&](std::vector<CreateStitchesParams::Invoker>& invokers) {
    handed = invokers.size();
    // Running the invokers backwards shows that no block relies on an earlier one having finished.
    // An executor must run each of them once, or objects would stay without stitches.
    for (auto it = invokers.rbegin(); it != invokers.rend(); ++it) (*it)();  // any order
  };
  Generate(list, params);
  // The line before the first colour object is one block, and the colour object with the line
  // after it is the other.
  EXPECT_EQ(handed, 2u);
  EXPECT_EQ(before->generations + colour->generations + after->generations, 3);

  // One block left to generate runs on the calling thread.
  handed = 0;
  Generate(list, params);
  EXPECT_EQ(handed, 0u);
  // Only the line ahead of the first colour object is generated on this second call, so there is a
  // single block and the executor is not asked.
  EXPECT_EQ(before->generations, 2);
}

TEST(CreateStitchesDriver, ObjectsOfAFeltingBlockAreGeneratedThenFelted) {
  CEmbThread felting = NamedThread("F");
  felting.colourEffect = std::make_shared<KyvSoftware::Zr4::CE_FeltingNeedle>();
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  Obj* plain = list.Add(Line({0, 10}));
  Colour* feltingColour = list.Add(std::make_unique<Colour>("F", PointI{0, 0}));
  // Felting hangs on the colour effect of the block's thread, so the prepared thread replaces the
  // plain one that the constructor made from the serial number.
  feltingColour->SetEmbThread(felting);
  Obj* felted = list.Add(Line({0, 10}));
  CreateStitchesParams params = Params();
  params.feltingNeedleLength = 4;
  Generate(list, params);
  EXPECT_EQ(Positions(CachedStitches(*plain)), (Points{{0, 0}, {10, 0}}));
  // With a needle length of 4, the stitch from 0 to 10 gets one extra point at 4 and none at 8.
  // The line in block A has the same points and stays as it was.
  EXPECT_EQ(Positions(CachedStitches(*felted)), (Points{{0, 0}, {4, 0}, {10, 0}}));

  // Without a length nothing is felted.
  felted->SetDirty(true);
  Generate(list, Params());
  EXPECT_EQ(Positions(CachedStitches(*felted)), (Points{{0, 0}, {10, 0}}));
}

TEST(CreateStitchesDriver, BlocksAreGeneratedAtTheGivenScale) {
  List list;
  Colour* colour = list.Add(std::make_unique<Colour>("A", PointI{15, -15}));
  CreateStitchesParams params = Params();
  params.sx = 1.5f;
  params.sy = 1.5f;
  Generate(list, params);
  // 15 times 1.5 is 22.5 and becomes 23, and -22.5 becomes -23: halves round away from zero on
  // both sides.
  EXPECT_EQ(Positions(CachedStitches(*colour)), (Points{{23, -23}}));
}

// ---- The final assembly

TEST(CreateStitchesFinal, TwoColourObjectsInARowGiveOneColourChangeWithTheSecondThread) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  list.Add(std::make_unique<Colour>("B", PointI{0, 0}));
  list.Add(Line({0, 10, 20}));
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(true), design);
  // The tie-in runs along the first stitch, at 8, 2, 6 and back to 0, before the line goes on to
  // 10. The final tie mirrors it on the last stitch, 8, 2, 6 and 0 away from the end at 20.
  EXPECT_EQ(PositionsOf(design), (Points{{0, 0},
                                         {8, 0}, {2, 0}, {6, 0}, {0, 0},  // tie-in
                                         {10, 0}, {20, 0},
                                         {12, 0}, {18, 0}, {14, 0}, {20, 0}}));  // final tie
  EXPECT_EQ(TypesOf(design)[0], kColour);
  EXPECT_EQ(Palette(design), (std::vector<std::string>{"B"}));
}

TEST(CreateStitchesFinal, FirstStitchAtTheOriginAndRepeatedStitchesAppearOnce) {
  List list;
  list.Add(Line({0, 5, 5, 9, 20}));
  list.Add(Line({25, 30}));  // 5 away: joined by one stitch at its start
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(false), design);
  // The point at 0 is left out because the design starts at the origin anyway, and the second 5
  // repeats the first. The gap from 20 to 25 is below the trim length of 10, so the join adds 25
  // and the line's own 25 is not added again.
  EXPECT_EQ(PositionsOf(design), (Points{{5, 0}, {9, 0}, {20, 0}, {25, 0}, {30, 0}}));
  EXPECT_EQ(TypesOf(design), std::vector<EmbStitchType>(5, kNormal));
}

TEST(CreateStitchesFinal, ADesignEndingInAColourChangeLosesItAndIsTiedOff) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  list.Add(Line({0, 10, 20}));
  list.Add(std::make_unique<Colour>("B", PointI{20, 0}));
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(true), design);
  // The join ties off before the colour change; the end, once it is gone, ties again.
  EXPECT_EQ(PositionsOf(design), (Points{{0, 0},
                                         {8, 0}, {2, 0}, {6, 0}, {0, 0},
                                         {10, 0}, {20, 0},
                                         {12, 0}, {18, 0}, {14, 0}, {20, 0},
                                         {12, 0}, {18, 0}, {14, 0}, {20, 0}}));
  // Thread B leaves the palette together with its colour change, so no unused colour stays behind.
  EXPECT_EQ(Palette(design), (std::vector<std::string>{"A"}));

  // Without ties only the colour change goes.
  for (const MyObject* object : list.objects()) object->SetDirty(true);
  CEmbSubDesign untied;
  CreateStitchesFinal(list.objects(), Params(false), untied);
  EXPECT_EQ(PositionsOf(untied), (Points{{0, 0}, {10, 0}, {20, 0}}));
}

TEST(CreateStitchesFinal, ADesignEndingInAStopIsTiedOffBeforeTheStop) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  Obj* run = list.Add(Line({0, 10, 20}));
  // Hides the last stitch so that the stop can be recognised as a copy: it has to come out hidden
  // as well.
  run->stitches.back().visible = false;
  list.Add(std::make_unique<Obj>(eStopStitch));  // empty cache
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(true), design);
  const std::vector<CEmbStitch> stitches = Stitches(design);
  // One colour change, four tie-in stitches, the points 10 and 20, four final tie stitches and the
  // stop. An ASSERT is needed because the lines below step back from the end and read index 10.
  ASSERT_EQ(stitches.size(), 12u);
  EXPECT_EQ(Positions({stitches.end() - 5, stitches.end()}),
            (Points{{12, 0}, {18, 0}, {14, 0}, {20, 0}, {20, 0}}));
  EXPECT_EQ(stitches[10].type, kNormal);
  // The stop is a copy of the design's last stitch with the stop type.
  EXPECT_EQ(stitches.back().type, kStop);
  EXPECT_FALSE(stitches.back().visible);
}

TEST(CreateStitchesFinal, AStopObjectWithAnEmptyCacheAddsNothingToAnEmptyDesign) {
  List list;
  list.Add(std::make_unique<Obj>(eStopStitch));
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(true), design);
  // An empty stop object is filled from the design's last stitch. Here there is none, so nothing
  // is added, and no tie either although ties are on.
  EXPECT_EQ(design.GetStitchCount(), 0u);
}

TEST(CreateStitchesFinal, JumpAndTieObjectsAddNothing) {
  // The two lists differ only in the jump and the tie object added between the lines. Comparing
  // the designs with each other spares writing out the expected ties and trim.
  List with, without;
  for (List* list : {&with, &without}) {
    list->Add(std::make_unique<Colour>("A", PointI{0, 0}));
    list->Add(Line({0, 10, 20}));
  }
  Obj* jump = with.Add(Line({100, 200}, eJumpStitch));
  Obj* tie = with.Add(Line({30, 40}, eTieStitch));
  for (List* list : {&with, &without}) list->Add(Line({300, 310, 330}));
  CEmbSubDesign a, b;
  CreateStitchesFinal(with.objects(), Params(true), a);
  CreateStitchesFinal(without.objects(), Params(true), b);
  EXPECT_EQ(PositionsOf(a), PositionsOf(b));
  EXPECT_EQ(TypesOf(a), TypesOf(b));
  // Zero generations shows that the driver passes these objects over before stitching them, rather
  // than stitching them and dropping the result.
  EXPECT_EQ(jump->generations + tie->generations, 0);
}

TEST(CreateStitchesFinal, TrimLengthDecidesBetweenTrimAndConnectingStitch) {
  struct Case {
    int trimLength;
    Points positions;
    std::vector<EmbStitchType> types;
  };
  const Case cases[] = {
      {10, {{10, 0}, {30, 0}, {30, 0}, {500, 0}, {520, 0}}, {kNormal, kNormal, kTrim, kNormal, kNormal}},
      {16777216, {{10, 0}, {30, 0}, {500, 0}, {520, 0}}, {kNormal, kNormal, kNormal, kNormal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trimLength);
    List list;
    list.Add(Line({10, 30}));
    list.Add(Line({500, 520}));
    CEmbSubDesign design;
    CreateStitchesFinal(list.objects(), Params(false, c.trimLength), design);
    EXPECT_EQ(PositionsOf(design), c.positions);
    EXPECT_EQ(TypesOf(design), c.types);
  }
}

TEST(CreateStitchesFinal, AnEmptyListAddsNothingButRedundantColoursGo) {
  CEmbSubDesign design;
  design.AddColourStitch(NamedThread("A"), {0, 0});
  design.AddColourStitch(NamedThread("B"), {1, 0});
  design.AddStitch(Stitch(2));
  design.AddColourStitch(NamedThread("C"), {3, 0});
  CreateStitchesFinal({}, Params(true), design);
  // The change at 0 has no stitches before the next one and is removed with its thread A. The
  // change to C at the end stays, unlike one that comes from an object in the list, and no tie is
  // added despite ties being on.
  EXPECT_EQ(PositionsOf(design), (Points{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(Palette(design), (std::vector<std::string>{"B", "C"}));

  CreateStitchesParams keep = Params(true);
  // With the clean-up switched off, the same pair of adjacent colour changes is left as it is.
  keep.removeRedundantColours = false;
  CEmbSubDesign kept;
  kept.AddColourStitch(NamedThread("A"), {0, 0});
  kept.AddColourStitch(NamedThread("B"), {1, 0});
  CreateStitchesFinal({}, keep, kept);
  EXPECT_EQ(kept.GetStitchCount(), 2u);
}

TEST(CreateStitchesFinal, AnAreaBecomesItsPiecesWithoutJumpsAndTies) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  auto area = std::make_unique<PiecesArea>();
  // The jump and the tie lie between the two pieces that count. If either were kept, its point at
  // 100 or 21 would show up in the positions below.
  area->pieces = {{eFillStitch, {Stitch(0), Stitch(20)}},
                  {eJumpStitch, {Stitch(100)}},
                  {eTieStitch, {Stitch(21)}},
                  {eRunningStitch, {Stitch(25), Stitch(40)}}};
  PiecesArea* areaObject = list.Add(std::move(area));
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(false), design);
  EXPECT_EQ(areaObject->handedThread, "A");
  EXPECT_EQ(areaObject->generations, 0);  // the area itself is never stitched here
  // The colour change already sits at 0, so the first piece's own 0 is not repeated. From 20 to 25
  // is a gap of 5, below the trim length, so there is no trim between the pieces.
  EXPECT_EQ(PositionsOf(design), (Points{{0, 0}, {20, 0}, {25, 0}, {40, 0}}));
}

TEST(CreateStitchesFinal, AppliqueDrawingStitchesAreHeldBackToTheNextJoin) {
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  list.Add(Line({0, 20}));
  list.Add(std::make_unique<Obj>(eAppliqueDrawing, std::vector<CEmbStitch>{Stitch(50, 50, kApplique)}));
  list.Add(Line({25, 30}));  // a small gap: the driver moves them to the needle
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(false), design);
  // The join brings the needle to 25 first, then the held applique stitch follows there instead of
  // at (50, 50). The line's own 25 is not added a third time.
  EXPECT_EQ(PositionsOf(design), (Points{{0, 0}, {20, 0}, {25, 0}, {25, 0}, {30, 0}}));
  EXPECT_EQ(TypesOf(design), (std::vector<EmbStitchType>{kColour, kNormal, kNormal, kApplique, kNormal}));

  // At the end of the design they follow the final tie, moved to the needle.
  List last;
  last.Add(Line({0, 20}));
  last.Add(std::make_unique<Obj>(eAppliqueDrawing, std::vector<CEmbStitch>{Stitch(50, 50, kApplique)}));
  CEmbSubDesign ending;
  CreateStitchesFinal(last.objects(), Params(false), ending);
  // There is no later join here, so the held stitch comes out at the end, at the needle's position
  // 20. The line's first point is missing because it lies at the origin.
  EXPECT_EQ(PositionsOf(ending), (Points{{20, 0}, {20, 0}}));
  EXPECT_EQ(TypesOf(ending).back(), kApplique);
}

TEST(CreateStitchesFinal, AnObjectWhoseOnlyStitchTheJoinPlacedNeedsNoLastPoint) {
  // Its colour change is placed at its start by the join; it has no last point to read.
  List list;
  list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
  list.Add(Line({0, 20}));
  // The object consists of a single colour change and lastPoint stays empty, so GetLastPoint
  // returns null. The driver has to go on from the stitch that the join placed at 100.
  list.Add(std::make_unique<Obj>(eFillStitch, std::vector<CEmbStitch>{Stitch(100, 0, kColour)},
                                 std::vector<CEmbThread>{NamedThread("B")}));
  list.Add(Line({100, 120}));
  CEmbSubDesign design;
  CreateStitchesFinal(list.objects(), Params(false), design);
  // The point at 100 appears once although both the join and the next line start there. The gap of
  // 80 gives no trim, as the colour change takes its place.
  EXPECT_EQ(PositionsOf(design), (Points{{0, 0}, {20, 0}, {100, 0}, {120, 0}}));
  EXPECT_EQ(TypesOf(design), (std::vector<EmbStitchType>{kColour, kNormal, kColour, kNormal}));
  EXPECT_EQ(Palette(design), (std::vector<std::string>{"A", "B"}));
}

TEST(CreateStitchesFinal, APlainDesignTakesTheObjectsStitchesAsTheInterfaceAddsThem) {
  // Of another class than the plain one, the design takes every stitch through the
  // interface; both must end alike.
  class Wrapped final : public CEmbSubDesign {};
  const auto build = [](List& list) {
    list.Add(std::make_unique<Colour>("A", PointI{0, 0}));
    list.Add(Line({0, 5, 5, 9, 20}));
    // Puts the cases that could differ between the two ways into one cache: repeated points, a
    // trim, and a colour change and a stop with normal stitches at the same position around them.
    list.Add(std::make_unique<Obj>(
        eFillStitch,
        std::vector<CEmbStitch>{Stitch(40, 0, kNormal), Stitch(40, 0, kNormal), Stitch(45, 0, kTrim),
                                Stitch(60, 0, kNormal), Stitch(60, 0, kColour), Stitch(60, 0, kNormal),
                                Stitch(70, 0, kStop), Stitch(70, 0, kNormal), Stitch(80, 0, kNormal)},
        std::vector<CEmbThread>{NamedThread("B")}));
    list.Add(std::make_unique<Colour>("C", PointI{0, 0}));
    list.Add(Line({300, 310, 310, 320}));
  };
  for (const bool ties : {false, true}) {
    // Each design gets its own list, built alike, so neither run starts from caches that the other
    // has already filled.
    List a, b;
    build(a);
    build(b);
    CEmbSubDesign plain;
    Wrapped through;
    CreateStitchesFinal(a.objects(), Params(ties), plain);
    CreateStitchesFinal(b.objects(), Params(ties), through);
    EXPECT_EQ(PositionsOf(plain), PositionsOf(through)) << ties;
    EXPECT_EQ(TypesOf(plain), TypesOf(through)) << ties;
    EXPECT_EQ(Palette(plain), Palette(through)) << ties;
    EXPECT_EQ(Palette(plain), (std::vector<std::string>{"A", "B", "C"})) << ties;
    // Keeps the comparison from passing on two designs that are equal only because both are nearly
    // empty.
    EXPECT_GT(plain.GetStitchCount(), 10u);
  }
}

// Random lists of objects whose caches repeat positions, change colour part-way, stop, trim
// and carry payloads, some opening with a colour change of their own, with stops and held
// back applique drawings between them: a plain design takes in runs what another class of
// design takes stitch by stitch through the interface.
TEST(CreateStitchesFinal, APlainDesignTakesInRunsWhatTheInterfaceTakesStitchByStitch) {
  class Wrapped final : public CEmbSubDesign {};
  using KyvSoftware::Zr4::StopData;
  using Described = std::tuple<int, int, EmbStitchType, bool, bool, std::string>;
  const auto describe = [](const IEmbSubDesign& design) {
    std::vector<Described> out;
    for (const CEmbStitch& s : Stitches(design)) {
      // Payloads are compared by their text, not by pointer, since the two lists own separate
      // ones. The cast gives null for no payload as well as for another kind, so the "?" keeps
      // those two apart from each other.
      const auto* stop = dynamic_cast<const StopData*>(s.payload.get());
      out.emplace_back(s.position.x, s.position.y, s.type, s.flag, s.visible,
                       stop != nullptr ? stop->text : s.payload ? "?" : "");
    }
    return out;
  };
  for (unsigned seed = 0; seed < 120; ++seed) {
    SCOPED_TRACE(seed);
    const auto build = [seed](List& list) {
      // A fresh generator from the same seed for each call makes list a and list b equal. An added
      // or removed draw shifts all later ones and changes what each seed covers.
      std::mt19937 random(seed);
      const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      PointI at{pick(200), pick(200)};
      // Seeds divisible by 5 give 1 to 4 objects, the others 1 to 30, so short designs, where the
      // start and the end meet, are tried as well.
      const int objects = 1 + pick(seed % 5 == 0 ? 4 : 30);
      for (int k = 0; k < objects; ++k) {
        const int kind = pick(12);
        if (kind == 0) {
          // Colour objects use the letters A to E and colour changes inside caches a to e, so a
          // palette that differs shows which source went wrong.
          list.Add(std::make_unique<Colour>(std::string(1, static_cast<char>('A' + pick(5))), at));
          continue;
        }
        if (kind == 1) {
          list.Add(std::make_unique<Obj>(eStopStitch));
          continue;
        }
        std::vector<CEmbStitch> cache;
        std::vector<CEmbThread> threads;
        // About one object in five gets 0 to 2 stitches, which includes an empty cache. The others
        // get 1 to 40.
        const int count = pick(5) == 0 ? pick(3) : 1 + pick(40);
        for (int i = 0; i < count; ++i) {
          // Two times in three the position moves by -15 to 15 on each axis, otherwise it repeats
          // the one before. The position is shared by the whole list, so the next object starts
          // near where the last one ended.
          if (pick(3) != 0 || cache.empty()) at = {at.x + pick(31) - 15, at.y + pick(31) - 15};
          // The first stitch opens with a colour change at least one time in three. Otherwise 1 to
          // 4 out of 14 pick a special type, and the remaining ten values leave the stitch normal.
          const int type = (i == 0 && pick(3) == 0) ? 1 : pick(14);
          CEmbStitch stitch({at.x, at.y}, kNormal, pick(4) != 0, pick(5) != 0);
          if (type == 1) {
            stitch.type = kColour;
            threads.push_back(NamedThread(std::string(1, static_cast<char>('a' + pick(5)))));
          } else if (type == 2) {
            stitch.type = kStop;
            if (pick(2) == 0) stitch.payload = std::make_unique<StopData>("stop " + std::to_string(i));
          } else if (type == 3) {
            stitch.type = kTrim;
          } else if (type == 4) {
            stitch.type = kApplique;
            stitch.payload = std::make_unique<StopData>("piece " + std::to_string(i));
          }
          cache.push_back(std::move(stitch));
        }
        // Now and then a colour change without its thread.
        if (!threads.empty() && pick(6) == 0) threads.pop_back();
        // The colour changes and their threads are drawn the same way for drawings as for running
        // stitches, so held back stitches can carry colours too.
        const ObjectTypes type = kind == 2 ? eAppliqueDrawing : eRunningStitch;
        Obj* object = list.Add(std::make_unique<Obj>(type, std::move(cache), std::move(threads)));
        // Half of the objects report a last point, at their last stitch, so both answers of
        // GetLastPoint are met.
        if (pick(2) == 0) object->lastPoint = at;
      }
    };
    for (const bool ties : {false, true}) {
      // Every third seed uses 1000 and the rest 10 to 40, for example seed 7 gives 10 + 3 * 10 =
      // 40. One step of 15 on both axes is about 21 long, so the shorter lengths can lead to trims
      // between objects.
      const int trimLength = seed % 3 == 0 ? 1000 : 10 + static_cast<int>(seed % 4) * 10;
      List a, b;
      build(a);
      build(b);
      CEmbSubDesign plain;
      Wrapped through;
      CreateStitchesFinal(a.objects(), Params(ties, trimLength), plain);
      CreateStitchesFinal(b.objects(), Params(ties, trimLength), through);
      // ASSERT ends the whole test at the first difference, and the trace names the seed that
      // rebuilds the failing list.
      ASSERT_EQ(describe(plain), describe(through)) << ties;
      ASSERT_EQ(Palette(plain), Palette(through)) << ties;
    }
  }
}

}  // namespace create_stitches_driver_test
