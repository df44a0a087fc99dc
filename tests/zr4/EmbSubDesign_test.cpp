/*
 * Pins down how CEmbSubDesign keeps its stitches, threads, texts and recreation parameters in
 * step, and what copying a Zr4DesignData shares. Small designs are built with stitches numbered by
 * their x coordinate, changed through one operation, and read back as a list of x values or colour
 * indices. A colour change stitch belongs to a thread in a separate list, so adding or popping one
 * affects both. Bad single indices throw std::out_of_range with a fixed message, while bad index
 * lists are mostly ignored without an error. Where the interface has its own version of an
 * operation, both versions run on the same cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/StopData.h"
#include "zr4/emb/Zr4DesignData.h"

namespace emb_sub_design_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using VC = IEmbSubDesign::VisitContinuation;

namespace {

// The largest 32-bit unsigned value, reported as the colour index of stitches that come before the
// first colour change.
constexpr unsigned kNoColour = 4294967295u;

// Stitches told apart by their x.
CEmbStitch S(int x) { return CEmbStitch({x, 0}, EmbStitchType::Normal); }

// Reduces a design to its x values in order, so one comparison shows which stitches are there and
// where.
std::vector<int> Xs(const IEmbSubDesign& design) {
  std::vector<int> xs;
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    xs.push_back(s.position.x);
    return VC::Continue;
  });
  return xs;
}

CEmbSubDesign Design(const std::vector<int>& xs) {
  CEmbSubDesign design;
  for (int x : xs) design.AddStitch(S(x));
  return design;
}

// The serial number is the only part that varies, so tests recognise a thread by it.
CEmbThread Named(const std::string& serial) {
  return MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", serial, "N");
}

// Two stitches before the first colour, then three blocks with a stitch each.
CEmbSubDesign ThreeBlocks() {
  // Each x is the stitch index plus one. The colour changes are at indices 2, 4 and 6, and the one
  // for b has both flags off, so tests can tell it from the others.
  CEmbSubDesign d;
  d.AddStitch(S(1));
  d.AddStitch(S(2));
  d.AddColourStitch(Named("a"), {3, 0});
  d.AddStitch(S(4));
  d.AddColourStitch(Named("b"), {5, 0}, false, false);
  d.AddStitch(S(6));
  d.AddColourStitch(Named("c"), {7, 0});
  d.AddStitch(S(8));
  return d;
}

// Gives the message of the exception, or a fixed text if nothing was thrown. Exceptions of other
// types pass through and fail the test.
std::string OutOfRangeMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "no exception";
}

}  // namespace

TEST(CEmbSubDesign, NewIsEmptyAndOrdinary) {
  const CEmbSubDesign d;
  EXPECT_EQ(d.GetType(), EmbSubDesignType::Ordinary);
  EXPECT_EQ(d.GetGroupId(), "");
  EXPECT_EQ(d.GetStitchCount(), 0u);
  EXPECT_EQ(d.GetColourCount(), 0u);
  EXPECT_TRUE(d.EnumerateTextTypes().empty());
  EXPECT_EQ(d.GetRecreationParams(), nullptr);
}

TEST(CEmbSubDesign, ColourStitchesAddTheirThreads) {
  const CEmbSubDesign d = ThreeBlocks();
  ASSERT_EQ(d.GetColourCount(), 3u);
  EXPECT_EQ(d.GetColour(1).serialNumber, "b");
  // Index 4 is the change to b, so its flags must be the two false values given to
  // AddColourStitch, not the defaults.
  const CEmbStitch change = d.GetStitchAt(4);
  EXPECT_EQ(change.type, EmbStitchType::ColourChange);
  EXPECT_EQ(change.position, (PointI{5, 0}));
  EXPECT_FALSE(change.flag);
  EXPECT_FALSE(change.visible);
  EXPECT_TRUE(d.GetStitchAt(2).flag && d.GetStitchAt(2).visible);  // the two-argument form
}

// The thread changes the stitch-generation driver records reach a sub-design's own
// colour-change handling.
TEST(CEmbSubDesign, TwoArgumentColourStitchGoesThroughTheVirtualFormWithBothFlags) {
  // Overrides the four-argument form and records its flags. The using declaration is needed
  // because an override hides the other overloads of the same name in the base class.
  struct Recording : CEmbSubDesign {
    void AddColourStitch(CEmbThread thread, const PointI& position, bool flag,
                         bool visible) override {
      calls.push_back({flag, visible});
      CEmbSubDesign::AddColourStitch(std::move(thread), position, flag, visible);
    }
    using CEmbSubDesign::AddColourStitch;
    std::vector<std::pair<bool, bool>> calls;
  } d;
  // The call goes through the interface, as it would from code that does not know the concrete
  // class.
  IEmbSubDesign& design = d;
  design.AddColourStitch(Named("x"), {9, -4});
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_EQ(d.calls[0], std::make_pair(true, true));
  ASSERT_EQ(d.GetStitchCount(), 1u);
  EXPECT_EQ(d.GetStitchAt(0).position, (PointI{9, -4}));
  EXPECT_EQ(d.GetColour(0).serialNumber, "x");
}

TEST(CEmbSubDesign, VisitsReportTheSameColourIndicesBothWays) {
  const CEmbSubDesign d = ThreeBlocks();
  // A colour change already counts as part of the block it starts: index 2 has colour 0, index 4
  // colour 1 and index 6 colour 2.
  const std::vector<unsigned> expected = {kNoColour, kNoColour, 0, 0, 1, 1, 2, 2};
  // Filled with 99, a value no colour index here takes, so a stitch the walk missed would show up
  // in the comparison.
  std::vector<unsigned> forward, backward(8, 99), stitchIndices;
  d.VisitStitches([&](const CEmbStitch&, unsigned i, unsigned c) {
    stitchIndices.push_back(i);
    forward.push_back(c);
    return VC::Continue;
  });
  d.VisitStitchesR([&](const CEmbStitch&, unsigned i, unsigned c) {
    backward[i] = c;
    return VC::Continue;
  });
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
  EXPECT_EQ(stitchIndices, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));

  CEmbSubDesign m = ThreeBlocks();
  std::vector<unsigned> mutated(8, 99), mutatedR(8, 99);
  m.MutateStitches([&](CEmbStitch& s, unsigned i, unsigned c) {
    mutated[i] = c;
    s.position.y = 1;
    return MutateDidChange::Yes;
  });
  // The reverse walk lowers the colour index after passing a colour change. Here the callback
  // turns each change into a normal stitch, so the kind has to be looked at before the callback
  // runs. Otherwise index 5 would still get colour 2 instead of 1.
  m.MutateStitchesR([&](CEmbStitch& s, unsigned i, unsigned c) {
    mutatedR[i] = c;
    s.type = EmbStitchType::Normal;  // kinds changed on the way back do not shift the indices
    return MutateDidChange::No;
  });
  EXPECT_EQ(mutated, expected);
  EXPECT_EQ(mutatedR, expected);
  // The y set on the forward walk is still there, so the callbacks work on the stored stitches and
  // not on copies.
  EXPECT_EQ(m.GetStitchAt(7).position, (PointI{8, 1}));
}

TEST(CEmbSubDesign, VisitsStopWhenAsked) {
  const CEmbSubDesign d = Design({1, 2, 3});
  int calls = 0;
  // Stop takes effect at once: the first of three stitches is visited and the others are not.
  d.VisitStitches([&](const CEmbStitch&, unsigned, unsigned) {
    ++calls;
    return VC::Stop;
  });
  EXPECT_EQ(calls, 1);
  calls = 0;
  // The two directions treat an unknown return value differently, and both behaviours are fixed
  // here. A change to either loop condition has to keep that difference.
  d.VisitStitchesR([&](const CEmbStitch&, unsigned, unsigned) {
    ++calls;
    return static_cast<VC>(2);  // anything but Continue stops the reverse walk
  });
  EXPECT_EQ(calls, 1);
  calls = 0;
  d.VisitStitches([&](const CEmbStitch&, unsigned, unsigned) {
    ++calls;
    return static_cast<VC>(2);  // the forward walk stops only on Stop
  });
  EXPECT_EQ(calls, 3);
}

TEST(CEmbSubDesign, EmptyCallbacksThrowOnlyWhenCalled) {
  CEmbSubDesign empty;
  // With no stitches the callback is never called, so passing an empty one is harmless. With one
  // stitch, each of the four walks throws.
  EXPECT_NO_THROW(empty.VisitStitches({}));
  EXPECT_NO_THROW(empty.MutateStitchesR({}));
  CEmbSubDesign d = Design({1});
  EXPECT_THROW(d.VisitStitches({}), std::bad_function_call);
  EXPECT_THROW(d.VisitStitchesR({}), std::bad_function_call);
  EXPECT_THROW(d.MutateStitches({}), std::bad_function_call);
  EXPECT_THROW(d.MutateStitchesR({}), std::bad_function_call);
}

TEST(CEmbSubDesign, PopLastStitch) {
  CEmbSubDesign d = ThreeBlocks();
  d.PopLastStitch();  // a normal stitch: the colours stay
  EXPECT_EQ(d.GetColourCount(), 3u);
  // The last stitch is now the colour change at x 7, so thread c must go with it. If it stayed,
  // the threads would outnumber the colour changes.
  d.PopLastStitch();  // the colour change of c
  EXPECT_EQ(d.GetColourCount(), 2u);
  EXPECT_EQ(d.GetColour(1).serialNumber, "b");
  EXPECT_EQ(d.GetStitchCount(), 6u);

  CEmbSubDesign out = Design({});
  out.AddColourStitch(Named("x"), {0, 0});
  // Leaves a colour change with no thread. Popping it must remove the stitch without trying to
  // take a thread from the empty list.
  out.SetColourCount(0);  // colours out of step with the colour changes
  out.PopLastStitch();
  EXPECT_EQ(out.GetStitchCount(), 0u);
  EXPECT_EQ(OutOfRangeMessage([&] { out.PopLastStitch(); }), "Cannot pop - stitches = {}");
}

TEST(CEmbSubDesign, InsertStitchesAtIndexLists) {
  struct Case {
    std::vector<int> stitches;
    std::vector<unsigned> indices;
    std::vector<int> expected;
  };
  // Each index names a place in the list as it was before the call, so earlier insertions do not
  // shift later ones. With stitches 10 and 11 at indices 1 and 2, 10 goes before the old second
  // stitch and 11 after it, giving 1, 10, 2, 11. Equal indices keep the given order.
  const Case cases[] = {
      {{10, 11}, {0, 0}, {10, 11, 1, 2}},
      {{10, 11}, {2, 0}, {1, 2}},  // decreasing: nothing
      {{10, 11}, {1, 7}, {1, 10, 2, 11}},  // beyond the end: appended
      {{10, 11}, {1, 2}, {1, 10, 2, 11}},
      {{10, 11, 12}, {1, 1, 1}, {1, 10, 11, 12, 2}},
      {{10}, {0, 1}, {1, 2}},  // lengths differ
      {{}, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<CEmbStitch> stitches;
    for (int x : c.stitches) stitches.push_back(S(x));
    CEmbSubDesign d = Design({1, 2});
    d.InsertStitchesAt(stitches, c.indices);
    EXPECT_EQ(Xs(d), c.expected);

    // The interface's own form gives the same, except beyond the end, where it throws.
    CEmbSubDesign viaInterface = Design({1, 2});
    // True only for lists that get as far as the range check: the design has two stitches, and
    // lists of unequal length are ignored before that. Among the cases, just {1, 7} qualifies.
    const bool beyond = !c.indices.empty() && c.indices.back() > 2 && c.indices.size() == c.stitches.size();
    if (beyond) {
      EXPECT_THROW(viaInterface.IEmbSubDesign::InsertStitchesAt(stitches, c.indices), std::out_of_range);
    } else {
      // The qualified name switches off virtual dispatch, so the implementation in IEmbSubDesign
      // runs instead of the override in CEmbSubDesign.
      viaInterface.IEmbSubDesign::InsertStitchesAt(stitches, c.indices);
      EXPECT_EQ(Xs(viaInterface), c.expected);
    }
  }
}

TEST(CEmbSubDesign, InsertStitchesAtOneIndex) {
  CEmbSubDesign d = Design({1, 2});
  const CEmbStitch added[] = {S(7), S(8)};
  // The arguments are the stitches, how many of them to take, and where. Inserting at index 2 of a
  // two-stitch design is an append, giving 1, 2, 7, 8, and the next call puts a single 7 in front.
  d.InsertStitchesAt(added, 2, 2);
  d.InsertStitchesAt(added, 1, 0);
  // Index 5 equals the size, which is still allowed, and a count of zero inserts nothing. Index 6
  // below is the first to throw, and it leaves the design as it was.
  d.InsertStitchesAt(added, 0, 5);
  EXPECT_EQ(Xs(d), (std::vector<int>{7, 1, 2, 7, 8}));
  EXPECT_EQ(OutOfRangeMessage([&] { d.InsertStitchesAt(added, 1, 6); }), "Trying to insert beyond end of design.");
  EXPECT_EQ(d.GetStitchCount(), 5u);
}

TEST(CEmbSubDesign, RemoveStitchesAt) {
  struct Case {
    std::vector<unsigned> indices;
    std::vector<int> expected;
  };
  // The indices must be strictly ascending and inside the design, otherwise the whole list is
  // ignored and not just the bad entry. The interface's own version, called below, must agree in
  // each case.
  const Case cases[] = {
      {{0, 2}, {2}},
      {{1, 1}, {1, 2, 3}},
      {{2, 1}, {1, 2, 3}},
      {{3}, {1, 2, 3}},  // past the end
      {{}, {1, 2, 3}},
      {{1}, {1, 3}},
      {{0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    CEmbSubDesign d = Design({1, 2, 3});
    d.RemoveStitchesAt(c.indices);
    EXPECT_EQ(Xs(d), c.expected);
    CEmbSubDesign viaInterface = Design({1, 2, 3});
    viaInterface.IEmbSubDesign::RemoveStitchesAt(c.indices);
    EXPECT_EQ(Xs(viaInterface), c.expected);
  }

  CEmbSubDesign d = Design({1, 2, 3, 4});
  // Here the arguments are the index and then the count. The first call removes nothing, and the
  // second removes the two stitches from index 1, leaving 1 and 4.
  d.RemoveStitchesAt(1u, 0u);
  d.RemoveStitchesAt(1u, 2u);
  EXPECT_EQ(Xs(d), (std::vector<int>{1, 4}));
  // The design now has two stitches, so the same call would need to reach 1 + 2 = 3 and throws.
  EXPECT_EQ(OutOfRangeMessage([&] { d.RemoveStitchesAt(1u, 2u); }), "Trying to delete beyond end of design.");
  // A count whose sum with the index wraps in 32 bits is past the end too.
  EXPECT_THROW(d.RemoveStitchesAt(1u, UINT_MAX), std::out_of_range);
  EXPECT_EQ(Xs(d), (std::vector<int>{1, 4}));
  // Lists of no or one element count as ascending, while equal neighbours do not. That is why {1,
  // 1} removed nothing above.
  EXPECT_TRUE(is_strictly_ascending({}));
  EXPECT_TRUE(is_strictly_ascending({5}));
  EXPECT_FALSE(is_strictly_ascending({1, 1}));
}

TEST(CEmbSubDesign, IndexErrorsCarryTheirMessages) {
  CEmbSubDesign d = ThreeBlocks();
  // The text carries the index and the number of colours. The subtraction is printed and not
  // worked out, so a design without colours reads (0-1).
  EXPECT_EQ(OutOfRangeMessage([&] { d.GetColour(5); }),
            "Tried to access non-existent thread colour - (index size_t(5) of [0 .. (3-1)])");
  EXPECT_EQ(OutOfRangeMessage([&] { CEmbSubDesign().GetColour(0); }),
            "Tried to access non-existent thread colour - (index size_t(0) of [0 .. (0-1)])");
  EXPECT_EQ(OutOfRangeMessage([&] { d.SetColour(3, CEmbThread{}); }),
            "Tried to SetColour(..) with non-existent index.");
  EXPECT_EQ(OutOfRangeMessage([&] { d.GetStitchAt(8); }), "Trying to retrieve beyond end of design.");
  EXPECT_EQ(OutOfRangeMessage([&] { d.SetStitchAt(S(0), 8); }), "Trying to access beyond end of design.");
  EXPECT_EQ(OutOfRangeMessage([&] { d.GetDesignText(EmbTextType::Tags); }),
            "Tried to access non-existent text type.");
  // None of the failing calls may have changed the stitches.
  EXPECT_EQ(Xs(d), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(CEmbSubDesign, ColourCountGrowsWithDefaultThreads) {
  CEmbSubDesign d = ThreeBlocks();
  d.SetColourCount(4);
  // Even a default thread has one entry in its colour list, so reading the first one is valid.
  EXPECT_EQ(d.GetColour(3).colours[0].colour, 0u);
  EXPECT_TRUE(d.GetColour(3).serialNumber.empty());
  d.SetColour(3, Named("z"));
  EXPECT_EQ(d.GetColour(3).serialNumber, "z");
  // Shrinking drops threads from the end, so the first one stays.
  d.SetColourCount(1);
  EXPECT_EQ(d.GetColourCount(), 1u);
  EXPECT_EQ(d.GetColour(0).serialNumber, "a");
}

TEST(CEmbSubDesign, TextsReadWithOneKindOfLineBreak) {
  CEmbSubDesign d;
  d.SetDesignText(EmbTextType::Settings, std::string("a\r\nb"));
  // Without a second argument, breaks are returned as U+2028. The pair \r\n counts as one break,
  // and so does \n\r in the next text.
  EXPECT_EQ(d.GetDesignText(EmbTextType::Settings), "a\u2028b");
  EXPECT_EQ(d.GetDesignText(EmbTextType::Settings, std::wstring(L"\n")), "a\nb");
  d.SetDesignText(EmbTextType::Notes, std::string("a\n\rb\xC3\xA9"));
  // The replacement may be longer than one character. The accented letter checks that other UTF-8
  // text comes through unharmed.
  EXPECT_EQ(d.GetDesignText(EmbTextType::Notes, std::wstring(L"<br>")), "a<br>b\xC3\xA9");
  d.SetDesignText(EmbTextType::Tags, std::string());
  EXPECT_TRUE(d.HasTextType(EmbTextType::Tags));  // an empty text is a text
  EXPECT_EQ(d.EnumerateTextTypes(),
            (std::set<EmbTextType>{EmbTextType::Notes, EmbTextType::Settings, EmbTextType::Tags}));
  // An empty argument removes the entry, whereas the empty string set above is stored and still
  // counted.
  d.SetDesignText(EmbTextType::Notes, {});
  EXPECT_FALSE(d.HasTextType(EmbTextType::Notes));
  d.SetDesignText(EmbTextType::Notes, {});  // removing what is not there is fine
}

TEST(CEmbSubDesign, ClearingStitchesAndOtherDataAreSeparate) {
  CEmbSubDesign d = ThreeBlocks();
  d.SetDesignText(EmbTextType::Notes, std::string("n"));
  d.SetGroupId("g");
  d.SetType(EmbSubDesignType::AlignmentFirst);
  const auto params = std::make_shared<const RecreationParams::CEmbBeadParam>();
  d.SetRecreationParams(params);

  // Removes the texts but leaves stitches and threads alone. The group id and the parameters
  // survive it as well: they are not set again before the checks at the end.
  d.ClearOtherData();
  EXPECT_FALSE(d.HasTextType(EmbTextType::Notes));
  EXPECT_EQ(d.GetStitchCount(), 8u);
  EXPECT_EQ(d.GetColourCount(), 3u);

  // The text is set again because the call above removed it, and this half has to show that
  // clearing stitches does not touch it.
  d.SetDesignText(EmbTextType::Notes, std::string("n"));
  d.ClearStitchesAndColours();
  EXPECT_EQ(d.GetStitchCount(), 0u);
  EXPECT_EQ(d.GetColourCount(), 0u);
  EXPECT_TRUE(d.HasTextType(EmbTextType::Notes));
  EXPECT_EQ(d.GetGroupId(), "g");
  EXPECT_EQ(d.GetRecreationParams(), params);
}

TEST(CEmbSubDesign, BeadParametersMakeABeadSubDesign) {
  CEmbSubDesign d;
  d.SetType(EmbSubDesignType::AlignmentFirst);
  // Setting bead parameters changes the reported type without a call to SetType. Taking them away
  // brings back the type set before, so that type must not be lost in between.
  d.SetRecreationParams(std::make_shared<const RecreationParams::CEmbBeadParam>());
  EXPECT_EQ(d.GetType(), EmbSubDesignType::Beads);
  d.SetRecreationParams(nullptr);
  EXPECT_EQ(d.GetType(), EmbSubDesignType::AlignmentFirst);  // kind 1 stays

  d.SetType(EmbSubDesignType::Beads);
  // Here Beads was set directly and there is no earlier type to return to, so clearing the
  // parameters falls back to Ordinary.
  d.SetRecreationParams(nullptr);
  EXPECT_EQ(d.GetType(), EmbSubDesignType::Ordinary);
}

TEST(CEmbSubDesign, CloneCopiesStitchesAndSharesParameters) {
  CEmbSubDesign d = ThreeBlocks();
  d.SetGroupId("group");
  d.SetType(EmbSubDesignType::AlignmentLast);
  d.SetDesignText(EmbTextType::Tags, std::string("t"));
  CEmbThread effectThread = Named("e");
  effectThread.colourEffect = std::make_shared<CE_PuffyFoam>();
  d.SetColour(0, effectThread);
  // Becomes the ninth stitch, index 8. It carries a payload, which the checks below use to see
  // whether the clone has its own.
  d.AddStitch(CEmbStitch({9, 9}, EmbStitchType::Stop, true, true, std::make_unique<StopData>("stop")));
  const auto params = std::make_shared<const RecreationParams::CEmbBeadParam>();
  d.SetRecreationParams(params);

  const std::unique_ptr<IEmbSubDesign> clone = d.Clone();
  EXPECT_EQ(Xs(*clone), Xs(d));
  EXPECT_EQ(clone->GetGroupId(), "group");
  EXPECT_EQ(clone->GetDesignText(EmbTextType::Tags), "t");
  // Parameters are compared as pointers: the clone refers to the same const object. The colour
  // effect in the next check is shared in the same way.
  EXPECT_EQ(clone->GetRecreationParams(), params);
  EXPECT_EQ(clone->GetColour(0).colourEffect, d.GetColour(0).colourEffect);
  clone->SetRecreationParams(nullptr);
  // The clone took over the type that lies behind the bead parameters, so it reappears once they
  // are removed.
  EXPECT_EQ(clone->GetType(), EmbSubDesignType::AlignmentLast);

  // GetStitchAt hands out a copy with its own payload, so the edit reaches the clone only through
  // SetStitchAt. The original must keep its text, which shows that payloads are copied and not
  // shared.
  CEmbStitch stop = clone->GetStitchAt(8);
  dynamic_cast<StopData&>(*stop.payload).text = "changed";
  clone->SetStitchAt(stop, 8);
  EXPECT_EQ(dynamic_cast<const StopData&>(*d.GetStitchAt(8).payload).text, "stop");
  EXPECT_EQ(dynamic_cast<const StopData&>(*clone->GetStitchAt(8).payload).text, "changed");
}

TEST(CEmbSubDesign, StitchReaders) {
  CEmbSubDesign d = Design({1, 2, 3});
  auto reader = d.GetStitchReader();
  std::vector<int> seen;
  // Each stitch is read, changed and written back before the reader moves on, so x 1, 2, 3 become
  // 10, 20, 30 in the design itself.
  for (reader->First(); !reader->IsDone(); reader->Next()) {
    CEmbStitch s = reader->GetCurrentItem();
    seen.push_back(s.position.x);
    s.position.x *= 10;
    reader->SetCurrentItem(s);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Xs(d), (std::vector<int>{10, 20, 30}));
  // A further Next at the end must leave the reader done. Reading or writing there throws instead
  // of touching memory beyond the list.
  reader->Next();  // never past the end
  EXPECT_TRUE(reader->IsDone());
  EXPECT_EQ(OutOfRangeMessage([&] { reader->GetCurrentItem(); }),
            "Cannot user IIterator::GetCurrentItem() - past end of array.");
  EXPECT_EQ(OutOfRangeMessage([&] { reader->SetCurrentItem(S(0)); }),
            "Cannot user IIterator::SetCurrentItem() - past end of array.");

  // The reader stands at index 3 and took a count of 3, so it still reports being done although
  // the design now has four stitches.
  d.AddStitch(S(40));
  EXPECT_TRUE(reader->IsDone());  // the count is taken again only by First
  reader->First();
  reader->End();
  EXPECT_TRUE(reader->IsDone());
  reader->First();
  EXPECT_FALSE(reader->IsDone());

  const CEmbSubDesign& constant = d;
  // A fresh reader already stands on the first stitch, without a call to First. Coming from a
  // const design, it can read but refuses to write.
  auto readOnly = constant.GetStitchReader();
  EXPECT_EQ(readOnly->GetCurrentItem().position.x, 10);
  EXPECT_EQ(OutOfRangeMessage([&] { readOnly->SetCurrentItem(S(0)); }),
            "Cannot call IIterator::SetCurrentItem() for const reader.");

  // Stitches removed under a reader give an error, not a read past the list.
  d.RemoveStitchesAt(0u, 4u);
  // The design is empty now, but the reader still has its old count of 4 and stands at index 0, so
  // IsDone cannot be relied on after a removal. The access itself has to check the current size.
  EXPECT_FALSE(readOnly->IsDone());
  EXPECT_THROW(readOnly->GetCurrentItem(), std::out_of_range);
  EXPECT_THROW(reader->SetCurrentItem(S(0)), std::out_of_range);
}

TEST(Zr4DesignData, CopiesShareSubDesignsHoopAndBackground) {
  Zr4DesignData data;
  data.info.StitchCount = 5;
  data.info.notation.push_back({1, "s"});
  data.hoop = std::make_shared<const libZr4::Hoop>(libZr4::Hoop{"id", "hint", 1, 1000, 1400});
  data.subDesigns.push_back(std::make_shared<CEmbSubDesign>(ThreeBlocks()));
  // Copying duplicates the info by value but copies only the pointers for the rest. A sub-design
  // changed through one copy is therefore changed in the other too, and Clone is the way to get a
  // separate one.
  const Zr4DesignData copy = data;
  EXPECT_EQ(copy.info, data.info);
  EXPECT_EQ(copy.hoop, data.hoop);
  EXPECT_EQ(copy.background, nullptr);
  EXPECT_EQ(copy.subDesigns[0], data.subDesigns[0]);
}

}  // namespace emb_sub_design_test
