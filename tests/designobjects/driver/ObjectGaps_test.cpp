/*
 * Checks how the stitches of one object are joined to the design built so far: tie-off, trim,
 * jump, moved colour change or stop, and tie-in. Design builds a design from a stitch list, Join
 * holds the inputs of one join and what remains of them, and Run returns the stitches added. Fixed
 * cases spell out the exact stitches for each kind of gap. Random cases then require that two ways
 * of doing the same work agree: a tie-off made by function or directly, a cache copied or read in
 * place, and a design read directly or through its interface.
 */
#include "designobjects/driver/ObjectGaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/StopData.h"

namespace object_gaps_test {

using namespace DesignObjectTests;
using KyvSoftware::optional;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::StopData;
using V = StitchValue;

namespace {

// The type numbers as they stand in the third field of a StitchValue, where 0 is a normal stitch.
// The fields before it are x and y, and the two after it are the flags.
constexpr int kColour = 1;
constexpr int kStop = 2;
constexpr int kTrim = 3;

CEmbStitch Colour(int x, int y = 0) { return Stitch(x, y, EmbStitchType::ColourChange); }

CEmbThread Felting() {
  CEmbThread thread = NamedThread("felt");
  // The colour effect is what makes this a felting thread; the name plays no part in the join.
  thread.colourEffect = std::make_shared<KyvSoftware::Zr4::CE_FeltingNeedle>();
  return thread;
}

// A design of stitches; each colour change takes the next of the threads, named A, B, ...
// unless given.
CEmbSubDesign Design(const std::vector<CEmbStitch>& stitches, std::vector<CEmbThread> threads = {}) {
  CEmbSubDesign design;
  std::size_t next = 0;
  for (const auto& s : stitches) {
    if (s.type == EmbStitchType::ColourChange) {
      // Once the given threads run out, names go on from the running index, not from A: with one
      // thread given, the second colour change gets B.
      const CEmbThread thread = next < threads.size()
                                    ? threads[next]
                                    : NamedThread(std::string(1, static_cast<char>('A' + next)));
      ++next;
      // A colour change goes in together with its thread, so palette and stitches stay in step.
      // Only position and flags are passed on, so a payload on a colour change would not reach the
      // design.
      design.AddColourStitch(thread, s.position, s.flag, s.visible);
    } else {
      design.AddStitch(s);
    }
  }
  return design;
}

std::vector<std::string> Palette(const IEmbSubDesign& design) {
  std::vector<std::string> out;
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
    out.push_back(design.GetColour(i).serialNumber);
  }
  return out;
}

optional<CEmbThread> LastThread(const IEmbSubDesign& design) {
  // The count is unsigned, so without this test an empty palette would wrap to a huge index.
  if (design.GetColourCount() == 0) return {};
  return design.GetColour(design.GetColourCount() - 1);
}

// One join as the final assembly makes it, with its inputs and what is left of them.
struct Join {
  Join(CEmbSubDesign design, std::vector<CEmbStitch> next, std::vector<CEmbThread> nextThreads = {},
       std::vector<CEmbStitch> heldBack = {})
      : design(std::move(design)),
        next(std::move(next)),
        nextThreads(std::move(nextThreads)),
        heldBack(std::move(heldBack)) {}

  CEmbSubDesign design;
  std::vector<CEmbStitch> next;
  std::vector<CEmbThread> nextThreads;
  std::vector<CEmbStitch> heldBack;
  // Unless a test changes them, ties are on and a gap of 10 or more counts as long. The tie length
  // is fixed at 8 in Run.
  bool ties = true;
  int trimLength = 10;
  optional<CEmbThread> previous;  // the design's last palette thread when not given

  // The stitches added after those the design held; for joins that only add.
  std::vector<V> Run() {
    // Read before the join, because the join can add to the palette or replace its last thread.
    const optional<CEmbThread> thread = previous.has_value() ? previous : LastThread(design);
    // The slice returned starts at the old count. Where a join takes the ending colour change or
    // stop off and puts it back further on, that slice no longer matches what was added, so those
    // tests compare the whole design.
    const std::size_t before = design.GetStitchCount();
    // The object must have at least one stitch, since its first position is the target of the gap.
    // The join works on the members themselves, so tests can look afterwards at what it consumed.
    ProcessGapBeforeCurrentObject(design, next.front().position, next, nextThreads, thread,
                                  heldBack, ties, trimLength, 8.0);
    const auto all = Values(StitchesOf(design));
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

}  // namespace

TEST(LastStitch, CopyOfTheLastOrEmpty) {
  const CEmbSubDesign empty;
  const auto none = LastStitch(empty);
  EXPECT_FALSE(none.has_value());
  // The optional is read although it holds nothing: it then yields a default stitch at the origin,
  // normal, with both flags set.
  EXPECT_EQ(ValueOf(*none), (V{0, 0, 0, true, true}));

  CEmbSubDesign design = Design({Stitch(1), Stitch(2)});
  design.AddStitch(CEmbStitch({7, 8}, EmbStitchType::Stop, false, true,
                              std::make_unique<StopData>("note")));
  const auto last = LastStitch(design);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(ValueOf(*last), (V{7, 8, kStop, false, true}));
  const auto* payload = dynamic_cast<const StopData*>(last->payload.get());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->text, "note");
}

TEST(DirectionalTieOff, OneTieLengthBackAQuarterOutThreeQuartersAndHome) {
  struct Case {
    PointI target;
    std::vector<std::pair<int, int>> tie;
  };
  // With a tie length of 8 and a target at (3, 4), the direction is (0.6, 0.8). The full length
  // gives (4.8, 6.4), rounded to (5, 6); a quarter gives (1.2, 1.6), so (1, 2); three quarters
  // give (3.6, 4.8), so (4, 5). The target gives only the direction: it is 5 away here and the tie
  // passes beyond it.
  const std::vector<Case> cases = {
      {{100, 0}, {{8, 0}, {2, 0}, {6, 0}, {0, 0}}},
      {{3, 4}, {{5, 6}, {1, 2}, {4, 5}, {0, 0}}},
      {{-30, -40}, {{-5, -6}, {-1, -2}, {-4, -5}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.x);
    // Starting from a stop with a cleared flag shows that the tie stitches take over the flags of
    // the last stitch but not its type.
    CEmbSubDesign design = Design({CEmbStitch({0, 0}, EmbStitchType::Stop, false, true)});
    const auto tie = MakeAddDirectionalTieOffFunc(&design, c.target, 8.0);
    ASSERT_TRUE(tie);
    tie(design);
    auto stitches = StitchesOf(design);
    stitches.erase(stitches.begin());
    EXPECT_EQ(Positions(stitches), c.tie);
    // Copies of the last stitch made normal stitches.
    for (const auto& s : stitches) EXPECT_EQ(ValueOf(s), (V{s.position.x, s.position.y, 0, false, true}));
  }
}

TEST(DirectionalTieOff, NoTieWithoutADirection) {
  CEmbSubDesign empty;
  // An empty function is the sign for no tie. It comes back for a null design, for a design
  // without stitches and for a target that lies on the last stitch, where no direction exists.
  EXPECT_FALSE(MakeAddDirectionalTieOffFunc(nullptr, {10, 0}, 8.0));
  EXPECT_FALSE(MakeAddDirectionalTieOffFunc(&empty, {10, 0}, 8.0));
  CEmbSubDesign design = Design({Stitch(10)});
  EXPECT_FALSE(MakeAddDirectionalTieOffFunc(&design, {10, 0}, 8.0));
}

// Random last stitches (every type and flag, some with a payload) and targets at every
// direction and distance, the target on the last stitch included, lengths from below one
// to past the target: added at once, the tie-off is the stitches the function adds.
TEST(DirectionalTieOff, AddedAtOnceAsTheFunctionAddsIt) {
  const EmbStitchType types[] = {EmbStitchType::Normal, EmbStitchType::ColourChange, EmbStitchType::Stop,
                                 EmbStitchType::Trim, EmbStitchType::Applique};
  // A fixed seed makes each run repeat the same trials, so a failing trial number can be run
  // again.
  std::mt19937 random(180);
  // Gives a value from 0 to n - 1, so n must be at least 1.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    // A quarter of the trials stay within 3 units, where rounding matters most and points often
    // coincide, a quarter stay within 40, and the rest reach up to 100000.
    const int reach = trial % 4 == 0 ? 3 : trial % 4 == 1 ? 40 : 100000;
    const PointI at{pick(2 * reach + 1) - reach, pick(2 * reach + 1) - reach};
    const PointI target = pick(8) == 0 ? at : PointI{at.x + pick(2 * reach + 1) - reach, at.y + pick(2 * reach + 1) - reach};
    // Each fifth trial uses a length of 0.5, 0.75, 1 or 1.25; the others run from 1 to 100.75 in
    // quarter steps.
    const double length = trial % 5 == 0 ? 0.5 + pick(4) / 4.0 : 1.0 + pick(400) / 4.0;
    CEmbStitch last(at, types[pick(5)], pick(2) == 0, pick(2) == 0);
    if (pick(3) == 0) last.payload = std::make_unique<StopData>("note " + std::to_string(trial));
    CEmbSubDesign viaFunction;
    CEmbSubDesign direct;
    // About one trial in four leaves both designs empty, which covers the case without a last
    // stitch.
    if (pick(4) != 0) {
      const CEmbStitch before = Stitch(pick(50), pick(50));
      for (CEmbSubDesign* design : {&viaFunction, &direct}) {
        design->AddStitch(before);
        design->AddStitch(last);
      }
    }
    const auto tie = MakeAddDirectionalTieOffFunc(&viaFunction, target, length);
    if (tie) tie(viaFunction);
    // The direct form must return true exactly when the other form made a function to call.
    EXPECT_EQ(AddDirectionalTieOff(direct, target, length), static_cast<bool>(tie));
    // Adds the payload to the comparison: the text of a stop, or a question mark for a payload of
    // another kind, so a lost or changed payload shows up.
    const auto described = [](const CEmbSubDesign& design) {
      std::vector<std::pair<V, std::string>> out;
      for (const CEmbStitch& s : StitchesOf(design)) {
        const auto* stop = dynamic_cast<const StopData*>(s.payload.get());
        out.emplace_back(ValueOf(s), stop != nullptr ? stop->text : s.payload ? "?" : "");
      }
      return out;
    };
    ASSERT_EQ(described(direct), described(viaFunction));
  }
}

TEST(AddTieAndTrim, TiesOffTowardTheNewestStitchFarEnoughThenTrims) {
  // The stitch at 100 is only 4 from the end, less than the tie length of 8, so the search goes
  // back to 50. The tie then runs left from 104: 104 - 8 = 96, 104 - 2 = 102, 104 - 6 = 98, and
  // back to 104.
  CEmbSubDesign design = Design({Colour(0), Stitch(50), Stitch(100), Stitch(104)});
  EXPECT_TRUE(AddTieAndTrim(design, true, 8.0, true));
  auto stitches = Values(StitchesOf(design));
  EXPECT_EQ(std::vector<V>(stitches.begin() + 4, stitches.end()),
            (std::vector<V>{{96, 0}, {102, 0}, {98, 0}, {104, 0}, {104, 0, kTrim}}));
}

TEST(AddTieAndTrim, TheFirstStitchIsNeverATieTarget) {
  CEmbSubDesign design = Design({Colour(0), Stitch(4)});
  // A missing tie does not hold up the trim, and the result is true even when, as in the second
  // design, nothing is added at all.
  EXPECT_TRUE(AddTieAndTrim(design, true, 8.0, true));
  EXPECT_EQ(Values(StitchesOf(design)), (std::vector<V>{{0, 0, kColour}, {4, 0}, {4, 0, kTrim}}));

  CEmbSubDesign untrimmed = Design({Colour(0), Stitch(4)});
  EXPECT_TRUE(AddTieAndTrim(untrimmed, true, 8.0, false));
  EXPECT_EQ(untrimmed.GetStitchCount(), 2u);
}

TEST(AddTieAndTrim, NothingToDo) {
  CEmbSubDesign empty;
  // False means that the design has no stitches; the other designs here give true although they
  // stay as they are.
  EXPECT_FALSE(AddTieAndTrim(empty, true, 8.0, true));
  EXPECT_EQ(empty.GetStitchCount(), 0u);

  // A design that already ends in a colour change or a trim gets neither a tie nor a second trim.
  const std::vector<std::vector<CEmbStitch>> endings = {
      {Stitch(0), Stitch(50), Colour(50)},
      {Stitch(0), Stitch(50), Stitch(50, 0, EmbStitchType::Trim)},
  };
  for (const auto& stitches : endings) {
    CEmbSubDesign design = Design(stitches);
    EXPECT_TRUE(AddTieAndTrim(design, true, 8.0, true));
    EXPECT_EQ(design.GetStitchCount(), stitches.size());
  }
  CEmbSubDesign plain = Design({Stitch(0), Stitch(50)});
  EXPECT_TRUE(AddTieAndTrim(plain, false, 8.0, false));
  EXPECT_EQ(plain.GetStitchCount(), 2u);
}

TEST(ProcessGap, ShortGapIsOneStitchWithoutTieOrTrim) {
  for (const bool ties : {true, false}) {
    // The gap from 40 to 45 is 5, below the trim length of 10.
    Join join{Design({Colour(0), Stitch(20), Stitch(40)}), {Stitch(45), Stitch(60)}, {}, {Stitch(7, 7)}};
    join.ties = ties;
    EXPECT_EQ(join.Run(), (std::vector<V>{{45, 0}}));
    // The held-back stitches stay for the caller.
    EXPECT_EQ(join.heldBack.size(), 1u);
    EXPECT_EQ(join.next.size(), 2u);
  }
}

TEST(ProcessGap, LongGapTiesOffTrimsJumpsAndTiesIn) {
  // The gap is exactly 10, so the trim length itself already counts as long. The tie-off heads for
  // 20. The tie-in passes over 55, which is only 5 away, and heads for 70: 58, 52, 56 and back to
  // 50.
  Join join{Design({Colour(0), Stitch(20), Stitch(40)}),
            {Stitch(50), Stitch(55), Stitch(70)},
            {},
            {Stitch(7, 7)}};
  EXPECT_EQ(join.Run(), (std::vector<V>{{32, 0},
                                        {38, 0},
                                        {34, 0},
                                        {40, 0},
                                        {40, 0, kTrim},
                                        {7, 7},  // held back, at its own place
                                        {50, 0},
                                        {58, 0},
                                        {52, 0},
                                        {56, 0},
                                        {50, 0}}));
  EXPECT_TRUE(join.heldBack.empty());
  // The jump and the tie-in are added to the design only; the object keeps its own first stitch.
  EXPECT_EQ(join.next.size(), 3u);
}

TEST(ProcessGap, LongGapWithoutTiesOnlyTrimsAndJumps) {
  Join join{Design({Colour(0), Stitch(20), Stitch(40)}), {Stitch(50), Stitch(70)}};
  join.ties = false;
  EXPECT_EQ(join.Run(), (std::vector<V>{{40, 0, kTrim}, {50, 0}}));
}

TEST(ProcessGap, LongGapBeforeATrimAddsNoTrimOfItsOwn) {
  // The object's opening trim serves for the gap, so the join adds just the jump, as a normal
  // stitch.
  Join join{Design({Colour(0), Stitch(20), Stitch(40)}),
            {Stitch(50, 0, EmbStitchType::Trim), Stitch(70)}};
  join.ties = false;
  EXPECT_EQ(join.Run(), (std::vector<V>{{50, 0}}));
}

TEST(ProcessGap, TieLengthOrMoreAwayOnBothSides) {
  // Nothing 8 away on either side: no tie-off, no tie-in.
  Join join{Design({Colour(0), Stitch(40)}), {Stitch(60), Stitch(62)}};
  EXPECT_EQ(join.Run(), (std::vector<V>{{40, 0, kTrim}, {60, 0}}));
}

TEST(ProcessGap, ObjectOpeningWithItsColourAfterALongGap) {
  Join join{Design({Colour(0), Stitch(20), Stitch(40)}),
            {Colour(100), Stitch(100, 20)},
            {NamedThread("X")},
            {Stitch(7, 7)}};
  EXPECT_EQ(join.Run(), (std::vector<V>{{32, 0},
                                        {38, 0},
                                        {34, 0},
                                        {40, 0},  // no trim before a colour change
                                        {7, 7},
                                        {100, 0, kColour},
                                        {100, 8},
                                        {100, 2},
                                        {100, 6},
                                        {100, 0}}));
  EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "X"}));
  // The join has emitted the colour change and its thread, so both are taken from the object;
  // otherwise the caller would emit them a second time.
  EXPECT_EQ(Values(join.next), (std::vector<V>{{100, 20}}));
  EXPECT_TRUE(join.nextThreads.empty());
}

TEST(ProcessGap, ObjectOpeningWithItsColourAfterAShortGap) {
  Join join{Design({Colour(0), Stitch(20), Stitch(40)}),
            {Colour(45), Stitch(45, 20)},
            {NamedThread("X")},
            {Stitch(7, 7)}};
  // The tie-off comes before a colour change even when the gap is only 5. The tie-in does depend
  // on the gap and is left out, although (45, 20) is far enough away to aim at. Held back stitches
  // are placed here, unlike in a short gap without a colour change.
  EXPECT_EQ(join.Run(), (std::vector<V>{{32, 0}, {38, 0}, {34, 0}, {40, 0}, {7, 7}, {45, 0, kColour}}));
  EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "X"}));
  EXPECT_EQ(join.next.size(), 1u);
  EXPECT_TRUE(join.heldBack.empty());
}

TEST(ProcessGap, ObjectOpeningWithItsColourWhereTheDesignEnds) {
  Join join{Design({Colour(0), Stitch(5), Stitch(20)}), {Colour(20), Stitch(30)}, {NamedThread("X")}};
  // With no gap to cross, only the tie-off is made, toward 5, which is 15 away from the end.
  EXPECT_EQ(join.Run(), (std::vector<V>{{12, 0}, {18, 0}, {14, 0}, {20, 0}}));
  // The object keeps its colour change for the caller to emit.
  EXPECT_EQ(join.next.size(), 2u);
  EXPECT_EQ(join.nextThreads.size(), 1u);
}

TEST(ProcessGap, ColourChangeEndingAnObjectMovesToTheNextStart) {
  Join join{Design({Colour(0), Stitch(20), Colour(20)}), {Stitch(100), Stitch(120)}};
  join.ties = false;
  join.Run();
  // The change leaves 20 and returns at 100 with thread B. Its arrival also makes the jump, so
  // there is no separate stitch and no trim across the gap of 80.
  EXPECT_EQ(Values(StitchesOf(join.design)),
            (std::vector<V>{{0, 0, kColour}, {20, 0}, {100, 0, kColour}}));
  EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "B"}));
}

TEST(ProcessGap, ColourChangeMovedThenTiedIn) {
  Join join{Design({Colour(0), Stitch(20), Colour(20)}), {Stitch(100), Stitch(104), Stitch(120)}};
  join.Run();
  // The thread was already changed at 20, so no tie-off is added there. The tie-in at the new
  // place skips 104, 4 away, and aims at 120.
  EXPECT_EQ(Values(StitchesOf(join.design)),
            (std::vector<V>{{0, 0, kColour}, {20, 0}, {100, 0, kColour}, {108, 0}, {102, 0},
                            {106, 0}, {100, 0}}));
}

TEST(ProcessGap, OnlyTheNextObjectsOwnColourChangeRemains) {
  for (const bool ties : {true, false}) {
    Join join{Design({Colour(0), Stitch(20), Colour(20)}),
              {Colour(100), Stitch(100, 20)},
              {NamedThread("X")}};
    join.ties = ties;
    join.Run();
    const std::vector<V> expected =
        ties ? std::vector<V>{{0, 0, kColour}, {20, 0}, {100, 0, kColour}, {100, 8}, {100, 2},
                              {100, 6}, {100, 0}}
             : std::vector<V>{{0, 0, kColour}, {20, 0}, {100, 0, kColour}};
    EXPECT_EQ(Values(StitchesOf(join.design)), expected);
    // The pending change is dropped together with its thread B, so the palette does not keep a
    // colour that sews nothing.
    EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "X"}));
    EXPECT_EQ(Values(join.next), (std::vector<V>{{100, 20}}));
    EXPECT_TRUE(join.nextThreads.empty());
  }
}

TEST(ProcessGap, ALeadingColourChangeWithoutItsThreadIsNotTaken) {
  // No threads are given for the object, so its opening colour change cannot be emitted with one.
  Join join{Design({Colour(0), Stitch(20), Colour(20)}), {Colour(100), Stitch(100, 20)}};
  join.ties = false;
  join.Run();
  // The pending change moves instead, with its own thread; the object keeps its stitches.
  EXPECT_EQ(Values(StitchesOf(join.design)),
            (std::vector<V>{{0, 0, kColour}, {20, 0}, {100, 0, kColour}}));
  EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(join.next.size(), 2u);
}

TEST(ProcessGap, StopEndingAnObjectMovesToTheNextStart) {
  CEmbSubDesign design = Design({Colour(0), Stitch(5), Stitch(20)});
  design.AddStitch(CEmbStitch({20, 0}, EmbStitchType::Stop, true, true,
                              std::make_unique<StopData>("felt")));
  Join join{std::move(design), {Stitch(100), Stitch(120)}};
  join.Run();
  // The stop is lifted off first, so that the tie-off and trim follow the last sewn stitch. The
  // jump to 100 comes next, then the stop, and the tie-in last, after the machine has halted.
  EXPECT_EQ(Values(StitchesOf(join.design)), (std::vector<V>{{0, 0, kColour},
                                                              {5, 0},
                                                              {20, 0},
                                                              {12, 0},
                                                              {18, 0},
                                                              {14, 0},
                                                              {20, 0},
                                                              {20, 0, kTrim},
                                                              {100, 0},
                                                              {100, 0, kStop},
                                                              {108, 0},
                                                              {102, 0},
                                                              {106, 0},
                                                              {100, 0}}));
  // Three old stitches, four of the tie-off, the trim and the jump come before it, so the moved
  // stop is at index 9. Its payload must come along.
  const CEmbStitch moved = join.design.GetStitchAt(9);
  const auto* stop = dynamic_cast<const StopData*>(moved.payload.get());
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text, "felt");
}

TEST(ProcessGap, StopWithoutTiesOrOnTheNextStart) {
  {
    CEmbSubDesign design = Design({Colour(0), Stitch(5), Stitch(20)});
    design.AddStitch(CEmbStitch({20, 0}, EmbStitchType::Stop, true, true));
    Join join{std::move(design), {Stitch(100), Stitch(120)}};
    join.ties = false;
    join.Run();
    EXPECT_EQ(Values(StitchesOf(join.design)),
              (std::vector<V>{{0, 0, kColour}, {5, 0}, {20, 0}, {20, 0, kTrim}, {100, 0},
                              {100, 0, kStop}}));
  }
  {
    CEmbSubDesign design = Design({Colour(0), Stitch(5), Stitch(20)});
    design.AddStitch(CEmbStitch({20, 0}, EmbStitchType::Stop, true, true));
    // The next object starts where the stop already is, so the gap is 0 and neither a trim nor a
    // jump is added.
    Join join{std::move(design), {Stitch(20), Stitch(21)}};
    join.ties = false;
    join.Run();
    EXPECT_EQ(Values(StitchesOf(join.design)),
              (std::vector<V>{{0, 0, kColour}, {5, 0}, {20, 0}, {20, 0, kStop}}));
  }
}

TEST(ProcessGap, StopAfterAColourChangeTakesTheColourChangeAlong) {
  CEmbSubDesign design = Design({Colour(0), Stitch(10), Colour(10)});
  design.AddStitch(CEmbStitch({10, 0}, EmbStitchType::Stop, true, true));
  Join join{std::move(design), {Stitch(100), Stitch(120)}};
  join.ties = false;
  join.Run();
  // The colour change lands first and the stop follows it at the new start, with a normal stitch
  // between them. No trim is added, although the gap is 90.
  EXPECT_EQ(Values(StitchesOf(join.design)),
            (std::vector<V>{{0, 0, kColour}, {10, 0}, {100, 0, kColour}, {100, 0}, {100, 0, kStop}}));
  EXPECT_EQ(Palette(join.design), (std::vector<std::string>{"A", "B"}));
}

TEST(ProcessGap, FeltingNeedleGetsNoTieTrimOrTieIn) {
  struct Case {
    const char* name;
    std::vector<CEmbStitch> design;
    std::vector<CEmbStitch> next;
    std::vector<V> added;
  };
  const std::vector<Case> cases = {
      {"long gap", {Colour(0), Stitch(20), Stitch(40)}, {Stitch(50), Stitch(70)}, {{50, 0}}},
      {"short gap", {Colour(0), Stitch(20), Stitch(40)}, {Stitch(45), Stitch(70)}, {{45, 0}}},
      {"after a colour change", {Colour(0), Stitch(20), Colour(20)}, {Stitch(100), Stitch(120)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ties stay on as by default, so it is the felting thread alone that suppresses them. Two
    // threads are given because the last case has two colour changes; otherwise its second would
    // get an ordinary thread.
    Join join{Design(c.design, {Felting(), Felting()}), c.next};
    const auto added = join.Run();
    // An empty list marks the case where the colour change only moves: the stitch count does not
    // grow, so the end of the design is checked instead.
    if (c.added.empty()) {
      EXPECT_EQ(Values(StitchesOf(join.design)).back(), (V{100, 0, kColour}));
    } else {
      EXPECT_EQ(added, c.added);
    }
  }

  CEmbSubDesign design = Design({Colour(0), Stitch(5), Stitch(20)}, {Felting()});
  design.AddStitch(CEmbStitch({20, 0}, EmbStitchType::Stop, true, true));
  Join stop{std::move(design), {Stitch(100), Stitch(120)}};
  stop.Run();
  EXPECT_EQ(Values(StitchesOf(stop.design)),
            (std::vector<V>{{0, 0, kColour}, {5, 0}, {20, 0}, {100, 0}, {100, 0, kStop}}));

  Join own{Design({Colour(0), Stitch(5), Stitch(20)}, {Felting()}), {Colour(20), Stitch(30)},
           {NamedThread("X")}};
  // An ordinary thread would give a tie-off here, before the object's own colour change.
  EXPECT_TRUE(own.Run().empty());
}

TEST(ProcessGap, AnEmptyDesignCountsAsEndingAtTheOrigin) {
  // There is nothing to tie off or trim, so a start 50 from the origin gets only the jump and the
  // tie-in. A start 5 away gets nothing, not even the single stitch that a short gap otherwise
  // adds.
  Join longGap{CEmbSubDesign(), {Stitch(50), Stitch(70)}};
  EXPECT_EQ(longGap.Run(), (std::vector<V>{{50, 0}, {58, 0}, {52, 0}, {56, 0}, {50, 0}}));
  Join shortGap{CEmbSubDesign(), {Stitch(5), Stitch(70)}};
  EXPECT_TRUE(shortGap.Run().empty());
}

// Random designs and next objects, with colour changes, stops and trims at either side,
// felting threads and held back stitches: the join over the cache read in place leaves
// the design, the held back stitches and the threads as the join over a copy, and passes
// over as many of the stitches as the copy loses.
TEST(ProcessGapBeforeCurrentObject, OverTheCacheInPlaceAsOverACopy) {
  for (unsigned seed = 0; seed < 400; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto stitches = [&](int count) {
      std::vector<CEmbStitch> out;
      for (int i = 0; i < count; ++i) {
        // Three values of seven give a colour change, a stop or a trim, and the other four a
        // normal stitch.
        const int type = pick(7);
        CEmbStitch s = Stitch(pick(60), pick(60),
                              type == 0 ? EmbStitchType::ColourChange
                              : type == 1 ? EmbStitchType::Stop
                              : type == 2 ? EmbStitchType::Trim
                                          : EmbStitchType::Normal);
        if (s.type == EmbStitchType::Stop && pick(2) == 0) s.payload = std::make_unique<StopData>("s");
        out.push_back(std::move(s));
      }
      return out;
    };
    const std::vector<CEmbStitch> before = stitches(pick(8));
    std::vector<CEmbThread> designThreads;
    if (pick(4) == 0) designThreads.push_back(Felting());
    // At least one stitch, because the position of the first is read for the join. The design
    // before it may be empty.
    std::vector<CEmbStitch> next = stitches(1 + pick(12));
    std::vector<CEmbThread> nextThreads;
    // The number of threads is drawn apart from the colour changes, so an object can open with a
    // colour change that has no thread.
    for (int i = pick(3); i > 0; --i) nextThreads.push_back(pick(5) == 0 ? Felting() : NamedThread("n" + std::to_string(i)));
    const std::vector<CEmbStitch> held = stitches(pick(3));
    const bool ties = pick(3) != 0;
    const int trimLength = 5 + pick(40);

    CEmbSubDesign copyDesign = Design(before, designThreads), inPlaceDesign = Design(before, designThreads);
    // The original list is left alone, as the in-place join below still reads it.
    std::vector<CEmbStitch> copy = next, copyHeld = held, inPlaceHeld = held;
    std::vector<CEmbThread> copyThreads = nextThreads, inPlaceThreads = nextThreads;
    const optional<CEmbThread> previous = LastThread(copyDesign);
    ProcessGapBeforeCurrentObject(copyDesign, next.front().position, copy, copyThreads, previous, copyHeld, ties,
                                  trimLength, 8.0);
    // Two pointers into the list. The join passes over a stitch by moving the first pointer
    // instead of erasing it, so the list must outlive the range and must not be resized meanwhile.
    StitchesOfCache inPlace{next.data(), next.data() + next.size()};
    ProcessGapBeforeCurrentObject(inPlaceDesign, next.front().position, inPlace, inPlaceThreads,
                                  previous ? &*previous : nullptr, inPlaceHeld, ties, trimLength, 8.0);
    EXPECT_EQ(Values(StitchesOf(inPlaceDesign)), Values(StitchesOf(copyDesign)));
    EXPECT_EQ(Palette(inPlaceDesign), Palette(copyDesign));
    EXPECT_EQ(Values(std::vector<CEmbStitch>(inPlace.begin(), inPlace.end())), Values(copy));
    EXPECT_EQ(Values(inPlaceHeld), Values(copyHeld));
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(inPlaceThreads.size(), copyThreads.size());
    for (std::size_t i = 0; i < copyThreads.size(); ++i)
      EXPECT_EQ(inPlaceThreads[i].serialNumber, copyThreads[i].serialNumber);
  }
}

}  // namespace object_gaps_test

namespace object_gaps_test {

namespace {

// A design that answers only through the sub-design's interface: not read in place.
struct DesignThroughItsInterface : CEmbSubDesign {
  using CEmbSubDesign::CEmbSubDesign;
};

}  // namespace

// Random designs and next objects as above: a plain design's last stitch taken from its
// list and its last thread read in place give the join that a design read only through its
// interface, with its thread copied, gets: the same stitches, payloads, palette, threads and
// held back stitches, felting threads in the palette and in the object among them.
TEST(ProcessGapBeforeCurrentObject, APlainDesignReadInPlaceJoinsAsThroughItsInterface) {
  std::size_t felting = 0;
  for (unsigned seed = 0; seed < 600; ++seed) {
    SCOPED_TRACE(seed);
    // The offset keeps these seeds apart from those of the test above, so other designs are drawn.
    std::mt19937 random(seed + 7919);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto stitches = [&](int count) {
      std::vector<CEmbStitch> out;
      for (int i = 0; i < count; ++i) {
        const int type = pick(7);
        CEmbStitch s = Stitch(pick(40), pick(40),
                              type == 0 ? EmbStitchType::ColourChange
                              : type == 1 ? EmbStitchType::Stop
                              : type == 2 ? EmbStitchType::Trim
                                          : EmbStitchType::Normal);
        // Colour changes get no payload, since Design would not carry it over.
        if (s.type != EmbStitchType::ColourChange && pick(3) == 0)
          s.payload = std::make_unique<StopData>("p" + std::to_string(i));
        out.push_back(std::move(s));
      }
      return out;
    };
    const std::vector<CEmbStitch> before = stitches(pick(8));
    std::vector<CEmbThread> designThreads;
    for (int i = pick(4); i > 0; --i) designThreads.push_back(pick(2) == 0 ? Felting() : NamedThread("d" + std::to_string(i)));
    std::vector<CEmbStitch> next = stitches(1 + pick(12));
    std::vector<CEmbThread> nextThreads;
    for (int i = pick(3); i > 0; --i) nextThreads.push_back(pick(4) == 0 ? Felting() : NamedThread("n" + std::to_string(i)));
    const std::vector<CEmbStitch> held = stitches(pick(3));
    const bool ties = pick(4) != 0;
    const int trimLength = 3 + pick(40);

    const CEmbSubDesign made = Design(before, designThreads);
    CEmbSubDesign plain = made;
    DesignThroughItsInterface through;
    // Fills only the base part, so both designs hold the same content and differ only in their
    // class, which decides how the join reads them.
    static_cast<CEmbSubDesign&>(through) = made;
    const optional<CEmbThread> copied = LastThread(through);
    if (copied.has_value() && copied->colourEffect != nullptr) ++felting;
    // Points into the palette of the very design being joined, which the join may change. The
    // other call gets a copy that no such change can reach.
    const CEmbThread* inPlace = plain.Colours().empty() ? nullptr : &plain.Colours().back();

    std::vector<CEmbStitch> plainHeld = held, throughHeld = held;
    std::vector<CEmbThread> plainThreads = nextThreads, throughThreads = nextThreads;
    StitchesOfCache plainCache{next.data(), next.data() + next.size()};
    // Both ranges look at the same stitches; each join moves only its own range.
    StitchesOfCache throughCache = plainCache;
    ProcessGapBeforeCurrentObject(plain, next.front().position, plainCache, plainThreads, inPlace, plainHeld, ties,
                                  trimLength, 8.0);
    ProcessGapBeforeCurrentObject(through, next.front().position, throughCache, throughThreads,
                                  copied ? &*copied : nullptr, throughHeld, ties, trimLength, 8.0);
    const auto& a = plain.Stitches();
    const auto& b = static_cast<const CEmbSubDesign&>(through).Stitches();
    ASSERT_EQ(Values(a), Values(b));
    // Checks only that a payload is present on both sides, not what it says.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].payload.get() != nullptr, b[i].payload.get() != nullptr) << i;
    EXPECT_EQ(Palette(plain), Palette(through));
    // Equal start pointers mean that both joins passed over the same number of stitches.
    EXPECT_EQ(plainCache.first, throughCache.first);
    EXPECT_EQ(Values(plainHeld), Values(throughHeld));
    ASSERT_EQ(plainThreads.size(), throughThreads.size());
    for (std::size_t i = 0; i < plainThreads.size(); ++i)
      EXPECT_EQ(plainThreads[i].serialNumber, throughThreads[i].serialNumber);
    const auto lastPlain = LastStitch(plain), lastThrough = LastStitch(through);
    ASSERT_EQ(lastPlain.has_value(), lastThrough.has_value());
    EXPECT_EQ(ValueOf(*lastPlain), ValueOf(*lastThrough));
  }
  // Makes sure the random designs reached the felting case often enough for the comparison to
  // cover it.
  EXPECT_GT(felting, 50u);
}

}  // namespace object_gaps_test
