/*
 * Checks the free functions that build, measure, transform, clean, copy and merge sub-designs.
 * Small builders give designs whose thread serials and x positions tell the blocks apart, and
 * Positions and Serials reduce a result to plain lists for comparison. Where an operation has more
 * than one route, such as copying or moving, one thread or four, a plain design or a subclass of
 * it, the designs are turned into text and have to agree in full. The random designs come from
 * fixed seeds, so both sides of such a comparison start from the same stitches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/WorkPool.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/emb/StopData.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace sub_design_algorithms_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::StitchAlgorithms;
using KyvSoftware::Zr4::GetBounds;
using VC = IEmbSubDesign::VisitContinuation;

namespace {

// Only the serial differs between these threads, which is why a palette can be checked by its
// serials alone.
CEmbThread Named(const std::string& serial) {
  return MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", serial, "N");
}

CEmbStitch At(int x, int y = 0) { return CEmbStitch({x, y}, EmbStitchType::Normal); }

// Leaves out the stitches before index from, so a test can look at just what a call appended after
// its own starting stitches.
std::vector<PointI> Positions(const IEmbSubDesign& d, std::size_t from = 0) {
  std::vector<PointI> out;
  d.VisitStitches([&](const CEmbStitch& s, unsigned i, unsigned) {
    if (i >= from) out.push_back(s.position);
    return VC::Continue;
  });
  return out;
}

std::vector<std::string> Serials(const IEmbSubDesign& d) {
  std::vector<std::string> out;
  for (std::uint64_t i = 0; i < d.GetColourCount(); ++i) out.push_back(d.GetColour(i).serialNumber);
  return out;
}

// A colour change of serial at x, then a stitch at x + 1.
std::shared_ptr<CEmbSubDesign> Block(const std::string& serial, int x,
                                     EmbSubDesignType kind = EmbSubDesignType::Ordinary) {
  auto d = std::make_shared<CEmbSubDesign>();
  d->SetType(kind);
  d->AddColourStitch(Named(serial), {x, 0});
  d->AddStitch(At(x + 1));
  return d;
}

// Asks Block for an Ordinary design, yet the copy and merge tests find the type Beads on their
// results: the type follows from the bead parameters attached here.
std::shared_ptr<CEmbSubDesign> Beads(const std::string& serial, int x, float elementX) {
  auto d = Block(serial, x);
  auto params = std::make_shared<RecreationParams::CEmbBeadParam>();
  RecreationParams::BeadsElement e;
  e.point = {elementX, 0};
  params->elements.push_back(e);
  d->SetRecreationParams(params);
  return d;
}

}  // namespace

TEST(SubDesignAlgorithms, StitchOutPutSplitsTheTravel) {
  // The walk starts at x = 0 in steps of 80. For 200 it sets 80 and 160 and then the target; 79 is
  // less than one step, so only the target is added.
  const struct {
    int target;
    std::vector<PointI> added;
  } cases[] = {
      {200, {{80, 0}, {160, 0}, {200, 0}}},
      {165, {{80, 0}, {165, 0}}},  // 160 lies within 5 of the target
      {79, {{79, 0}}},
      {0, {}},  // the last stitch's own position
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    CEmbSubDesign d;
    // This stitch is the starting point of the travel. Its payload matters too, since the added
    // stitches are expected to carry the text "p" as well.
    d.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Trim, false, false,
                           std::make_unique<StopData>("p")));
    // The first type goes to the stitches in between and the second to the last one, so a target
    // of 79 gives a single Stop.
    StitchOutPut({c.target, 0}, EmbStitchType::Normal, EmbStitchType::Stop, 80, d);
    EXPECT_EQ(Positions(d, 1), c.added);
    for (unsigned i = 1; i < d.GetStitchCount(); ++i) {
      const CEmbStitch s = d.GetStitchAt(i);
      EXPECT_EQ(s.type, i + 1 == d.GetStitchCount() ? EmbStitchType::Stop : EmbStitchType::Normal);
      EXPECT_FALSE(s.flag || s.visible);
      EXPECT_EQ(dynamic_cast<const StopData&>(*s.payload).text, "p");
    }
  }
  // Without a last stitch there is no point to travel from, so nothing is added, not even the
  // target.
  CEmbSubDesign empty;
  StitchOutPut({10, 0}, EmbStitchType::Normal, EmbStitchType::Normal, 80, empty);
  EXPECT_EQ(empty.GetStitchCount(), 0u);
}

TEST(SubDesignAlgorithms, AddNeedlePointAndLastStitch) {
  CEmbSubDesign d;
  EXPECT_FALSE(LastStitch(d).has_value());
  // The call needs a stitch to follow on from and leaves an empty design as it is.
  AddNeedlePoint({1, 1}, d, false, true, true);
  EXPECT_EQ(d.GetStitchCount(), 0u);

  d.AddStitch(CEmbStitch({5, 5}, EmbStitchType::Stop, true, true, std::make_unique<StopData>("s")));
  // With the third argument true, a point equal to the last stitch's position is skipped; with
  // false, as in the next call, it is added again.
  AddNeedlePoint({5, 5}, d, true, true, true);
  EXPECT_EQ(d.GetStitchCount(), 1u);
  AddNeedlePoint({5, 5}, d, false, false, true);  // visible false, flag true
  ASSERT_EQ(d.GetStitchCount(), 2u);
  const optional<CEmbStitch> last = LastStitch(d);
  ASSERT_TRUE(last.has_value());
  // The new stitch is Normal although the one before it is a Stop, but it does take over that
  // stitch's payload.
  EXPECT_EQ(last->type, EmbStitchType::Normal);
  EXPECT_TRUE(last->flag);
  EXPECT_FALSE(last->visible);
  EXPECT_EQ(dynamic_cast<const StopData&>(*last->payload).text, "s");
}

TEST(SubDesignAlgorithms, AddNeedlePointTakesTheVisibilityBeforeTheFirstFlag) {
  CEmbSubDesign d;
  d.AddColourStitch(Named("t"), {0, 0});
  AddNeedlePoint({0, 0}, d, false, true, false);  // same position, not skipped
  AddNeedlePoint({3, 4}, d, false, false, true);
  // The colour change counts as the first of the three. It is the stitch that the first needle
  // point follows, and as it has no payload, the points after it have none either.
  ASSERT_EQ(d.GetStitchCount(), 3u);
  const CEmbStitch first = d.GetStitchAt(1);
  EXPECT_EQ(first.position, (PointI{0, 0}));
  EXPECT_EQ(first.type, EmbStitchType::Normal);
  EXPECT_FALSE(first.flag);
  EXPECT_TRUE(first.visible);
  const CEmbStitch second = d.GetStitchAt(2);
  EXPECT_TRUE(second.flag);
  EXPECT_FALSE(second.visible);
  EXPECT_FALSE(second.payload);
}

TEST(SubDesignAlgorithms, GetBoundsCountsAppliquesByTheirOutlinesOnly) {
  // The answer when nothing was counted is an inverted box, with left and top greater than right
  // and bottom. The first point taken in by minimum and maximum then replaces all four sides.
  const CommonTypes::RectI empty{536870911, 536870911, -536870912, -536870912};
  CEmbSubDesign d;
  auto applique = std::make_unique<AppliqueData>();
  applique->shapes = {{{{10, 20}, true}, {{30, 20}, true}, {{30, 40}, true}}};
  // The stitch lies far outside its own outline, so its position would show in either box if it
  // were counted.
  d.AddStitch(CEmbStitch({1000, 1000}, EmbStitchType::Applique, true, true, std::move(applique)));
  EXPECT_EQ(GetBounds(d, EGetBounds::Stitches), empty);
  EXPECT_EQ(GetBounds(d, EGetBounds::StitchesAndAppliques), (CommonTypes::RectI{10, 20, 30, 40}));
  d.AddStitch(At(-5, 7));
  d.AddStitch(CEmbStitch({3, -2}, EmbStitchType::Trim));
  // The Trim counts as well as the normal stitch: (-5, 7) and (3, -2) together give -5, -2, 3, 7.
  EXPECT_EQ(GetBounds(d, EGetBounds::Stitches), (CommonTypes::RectI{-5, -2, 3, 7}));
  EXPECT_EQ(GetBounds(CEmbSubDesign{}, EGetBounds::StitchesAndAppliques), empty);
}

TEST(SubDesignAlgorithms, TransformRoundsHalvesAwayAndReplacesTheParameters) {
  CEmbSubDesign d;
  // Halved, these become 1.5 and -1.5. Rounding away from zero gives 2 and -2, whereas adding a
  // half and rounding down would give -1 for the second.
  d.AddStitch(At(3, -3));
  auto params = std::make_shared<RecreationParams::CEmbLetteringParam>();
  params->Translation = {4, 4};
  d.SetRecreationParams(params);
  Transform(d, {0.5f, 0, 0, 0.5f, 0, 0});
  EXPECT_EQ(d.GetStitchAt(0).position, (PointI{2, -2}));
  const auto* moved =
      dynamic_cast<const RecreationParams::CEmbLetteringParam*>(d.GetRecreationParams().get());
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, params.get());
  EXPECT_EQ(moved->Translation, (CommonTypes::PointF{2, 2}));
  EXPECT_EQ(params->Translation, (CommonTypes::PointF{4, 4}));  // the shared original stays
}

TEST(SubDesignAlgorithms, RemoveRedundantColours) {
  CEmbSubDesign d;
  // No stitch lies between the changes to A and B, so A is never sewn: its stitch goes and its
  // thread with it, and the later colour indexes move down by one.
  d.AddColourStitch(Named("A"), {0, 0});
  d.AddColourStitch(Named("B"), {1, 0});
  d.AddStitch(At(2));
  d.AddColourStitch(Named("C"), {3, 0});
  d.AddStitch(At(4));
  EXPECT_TRUE(RemoveRedundantColours(d));
  EXPECT_EQ(Positions(d), (std::vector<PointI>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(Serials(d), (std::vector<std::string>{"B", "C"}));
  // The result says whether anything was removed, so a second call on the cleaned design gives
  // false.
  EXPECT_FALSE(RemoveRedundantColours(d));

  // A run of three loses its first two; the last colour change stays.
  CEmbSubDesign run;
  for (const char* s : {"A", "B", "C"}) run.AddColourStitch(Named(s), {0, 0});
  EXPECT_TRUE(RemoveRedundantColours(run));
  EXPECT_EQ(Serials(run), (std::vector<std::string>{"C"}));
  EXPECT_EQ(run.GetStitchCount(), 1u);
}

namespace {

// The interface's own walk: a sub-design of another class than the plain one.
class Wrapped final : public CEmbSubDesign {};

// A long list of stitches of every kind, runs of colour changes among them, some
// carrying an applique outline.
template <class Design>
void FillRandomly(Design& d, std::uint32_t seed, std::size_t count) {
  // The standard fixes the sequence of this generator for a given seed, so two designs filled with
  // the same seed and count are alike whatever their class.
  std::mt19937 random(seed);
  const EmbStitchType kinds[] = {EmbStitchType::Normal, EmbStitchType::Normal, EmbStitchType::Normal,
                                 EmbStitchType::Trim,   EmbStitchType::Stop,   EmbStitchType::Applique};
  for (std::size_t i = 0; i < count; ++i) {
    // The remainder is made an int before 100000 is taken off, as the unsigned value would wrap
    // around below zero. Coordinates run from -100000 to 100000.
    const PointI at{static_cast<int>(random() % 200001) - 100000, static_cast<int>(random() % 200001) - 100000};
    const std::uint32_t pick = random() % 100;
    if (pick < 3) {
      // Gives one to three colour changes in a row at the same point, which is what
      // RemoveRedundantColours has to thin out. As a run counts as one turn of the loop, a design
      // can hold more stitches than count.
      const std::uint32_t run = 1 + random() % 3;
      for (std::uint32_t k = 0; k < run; ++k) d.AddColourStitch(Named(std::to_string(i) + "." + std::to_string(k)), at);
      continue;
    }
    // A single number chooses the type and both flags. Pick 98, for example, gives 98 % 6 = 2, a
    // Normal stitch, with both flags true.
    CEmbStitch s(at, kinds[pick % 6], pick % 2 == 0, pick % 3 != 0);
    // Picks 97 and 98 are Normal and 99 is a Trim, so the outlines travel on stitches of those
    // types and must be kept whatever the type.
    if (pick >= 97) {
      auto applique = std::make_unique<AppliqueData>();
      // A float below 131072 resolves steps of 1/128, so these quarters and halves are held
      // exactly.
      applique->shapes = {{{{static_cast<float>(at.x) + 0.25f, static_cast<float>(at.y) - 0.5f}, true},
                           {{static_cast<float>(at.x) + 7.75f, static_cast<float>(at.y) + 3.0f}, false}}};
      s.payload = std::move(applique);
    }
    d.AddStitch(std::move(s));
  }
}

std::vector<std::string> StitchLines(const IEmbSubDesign& d) {
  std::vector<std::string> out;
  d.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned colour) {
    // A stitch ahead of the first colour change has the colour index 0xFFFFFFFF and prints as
    // c4294967295.
    std::string line = std::to_string(s.position.x) + "," + std::to_string(s.position.y) + " " +
                       std::to_string(static_cast<int>(s.type)) + (s.flag ? "f" : "-") + (s.visible ? "v" : "-") +
                       " c" + std::to_string(colour);
    if (const auto* a = dynamic_cast<const AppliqueData*>(s.payload.get()))
      for (const auto& shape : a->shapes)
        for (const auto& p : shape) line += " " + std::to_string(p.point.x) + "/" + std::to_string(p.point.y);
    out.push_back(std::move(line));
    return VC::Continue;
  });
  // The palette is listed apart from the stitches, so a thread left behind without its colour
  // change also makes two designs differ.
  for (const std::string& serial : Serials(d)) out.push_back("thread " + serial);
  return out;
}

}  // namespace

TEST(SubDesignAlgorithms, APlainDesignMovedOnAnyPoolAndCleanedInPlaceAnswersAsTheInterfacesWalk) {
  // More stitches than a core takes at a time, so that the list is cut into stretches.
  constexpr std::size_t kCount = 70000;
  // The half in x puts each moved x coordinate exactly between two integers, so the two routes
  // must also round halves alike. The second matrix mixes x and y.
  const Maths::AffineTransform shift{1, 0, 0, 1, 1234.5f, -77.25f};
  const Maths::AffineTransform turn{0.5f, -0.75f, 0.75f, 0.5f, -3.0f, 9.5f};
  for (const std::uint32_t seed : {1u, 2u}) {
    Wrapped expected;
    FillRandomly(expected, seed, kCount);
    Transform(expected, seed == 1 ? shift : turn);
    const bool removed = RemoveRedundantColours(expected);
    // Makes sure the random list really held redundant colours; otherwise the comparison below
    // would say nothing about their removal.
    ASSERT_TRUE(removed);
    const std::vector<std::string> answer = StitchLines(expected);
    const RectI box = GetBounds(expected, EGetBounds::Stitches);
    for (const unsigned threads : {1u, 4u}) {
      // Sets the number of threads for one turn of the loop. It is declared before the design and
      // so outlives it.
      const SharedThreadsScope pool(threads);
      CEmbSubDesign plain;
      FillRandomly(plain, seed, kCount);
      Transform(plain, seed == 1 ? shift : turn);
      EXPECT_EQ(RemoveRedundantColours(plain), removed);
      EXPECT_EQ(StitchLines(plain), answer) << "seed " << seed << ", " << threads << " threads";
      const RectI bounds = GetBounds(plain, EGetBounds::Stitches);
      // As vectors of int, a mismatch prints the four sides of each box.
      EXPECT_EQ(std::vector<int>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
                std::vector<int>({box.left, box.top, box.right, box.bottom}));
    }
  }
}

TEST(SubDesignAlgorithms, GrabColoursCopiesThePaletteInOrder) {
  CEmbSubDesign d;
  std::vector<CEmbThread> none;
  GrabColours(d, std::back_inserter(none));
  EXPECT_TRUE(none.empty());
  d.AddColourStitch(Named("A"), {0, 0});
  d.AddColourStitch(Named("B"), {1, 0});
  // One place more than there are threads, so the returned position, out + 2, shows where writing
  // ended and not merely the end of the array.
  CEmbThread out[3];
  EXPECT_EQ(GrabColours(d, out), out + 2);
  EXPECT_EQ(out[0].serialNumber, "A");
  EXPECT_EQ(out[1].serialNumber, "B");
}

TEST(SubDesignAlgorithms, CopyTakesEverythingButTheGroupId) {
  auto source = Beads("s", 10, 1);
  source->SetDesignText(EmbTextType::Notes, std::string("a\nb"));
  CEmbSubDesign destination;
  // The group id, the Tags text and the stitch at 99 are there to be tested: the first must
  // survive the copy, the other two must go.
  destination.SetGroupId("g");
  destination.SetDesignText(EmbTextType::Tags, std::string("old"));
  destination.AddStitch(At(99));
  Copy(*source, destination, true);
  EXPECT_EQ(Positions(destination), Positions(*source));
  EXPECT_EQ(Serials(destination), (std::vector<std::string>{"s"}));
  // The line break given as \n is held as the line separator U+2028, and comes back as that when
  // no replacement is passed.
  EXPECT_EQ(destination.GetDesignText(EmbTextType::Notes), "a\u2028b");
  EXPECT_FALSE(destination.HasTextType(EmbTextType::Tags));
  // The parameters are shared with the source, not cloned.
  EXPECT_EQ(destination.GetRecreationParams(), source->GetRecreationParams());
  EXPECT_EQ(destination.GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(destination.GetGroupId(), "g");

  // With the last argument false the source's texts are not taken, but those already in the
  // destination are dropped all the same.
  Copy(*source, destination, false);
  EXPECT_FALSE(destination.HasTextType(EmbTextType::Notes));
}

TEST(SubDesignAlgorithms, MergeDesignJoinsTextsAndStitches) {
  const struct {
    const char* label;
    std::string own;
    bool destinationHasStitches;
    std::string expected;
  } cases[] = {
      {"joined by a line break", "x", true, "x|y"},
      {"own text already ends in a line break", "x\n", true, "x|y"},
      {"empty own text", "", true, "y"},
      {"destination without stitches takes the source's texts", "x", false, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto source = Block("s", 10);
    source->SetDesignText(EmbTextType::Notes, std::string("y"));
    CEmbSubDesign destination;
    if (c.destinationHasStitches) {
      destination.AddColourStitch(Named("d"), {0, 0});
      destination.AddStitch(At(1));
    }
    destination.SetDesignText(EmbTextType::Notes, c.own);
    MergeDesign(destination, *source, true);
    // The second argument stands in for the line breaks, which makes them visible: "x\n" merged
    // with "y" gives x|y, so no second break is put after the one already there.
    EXPECT_EQ(destination.GetDesignText(EmbTextType::Notes, std::wstring(L"|")), c.expected);
  }

  // Trailing colour changes of the destination go, with their colours.
  CEmbSubDesign destination;
  destination.AddColourStitch(Named("d"), {0, 0});
  destination.AddStitch(At(1));
  // No stitch follows this change, so it is dropped before the source is appended.
  // RemoveRedundantColours, by contrast, keeps a colour change at the end.
  destination.AddColourStitch(Named("unused"), {1, 0});
  destination.SetRecreationParams(std::make_shared<RecreationParams::CEmbMonogramParam>());
  MergeDesign(destination, *Block("s", 10), false);
  EXPECT_EQ(Positions(destination), (std::vector<PointI>{{0, 0}, {1, 0}, {10, 0}, {11, 0}}));
  EXPECT_EQ(Serials(destination), (std::vector<std::string>{"d", "s"}));
  // The destination had monogram parameters, but the merged design has none.
  EXPECT_EQ(destination.GetRecreationParams(), nullptr);

  // A design merged into itself is appended once.
  MergeDesign(destination, destination, false);
  // Four stitches become eight. Here the list being read is also the one that grows, so an append
  // that followed the current length would find no end.
  EXPECT_EQ(destination.GetStitchCount(), 8u);
}

// Everything a stitch holds, each colour change's thread with it.
std::string Described(const IEmbSubDesign& d) {
  std::string out;
  d.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned colour) {
    // Payloads are told apart by class only; a stop's text is not compared.
    out += std::to_string(s.position.x) + "," + std::to_string(s.position.y) + " t" +
           std::to_string(static_cast<int>(s.type)) + (s.flag ? "f" : "") + (s.visible ? "v" : "") +
           (s.payload ? (dynamic_cast<const StopData*>(s.payload.get()) ? " stop" : " payload") : "");
    if (s.type == EmbStitchType::ColourChange) out += " " + d.GetColour(colour).serialNumber;
    out += ";";
    return VC::Continue;
  });
  // The count reveals threads that no colour change refers to, which the lines above cannot show.
  return out + " colours " + std::to_string(d.GetColourCount());
}

TEST(SubDesignAlgorithms, MovingFormsGiveWhatTheCopiesGive) {
  // Payloads on a stop and on a colour change (which a copy makes anew, without it), a
  // hidden stitch, and a colour left over beyond the colour changes.
  const auto source = [] {
    // A fresh design is built for each call, because the moving forms may take the contents of the
    // one they are given.
    auto d = std::make_unique<CEmbSubDesign>();
    d->AddColourStitch(Named("a"), {1, 1});
    d->AddStitch(CEmbStitch({2, 1}, EmbStitchType::Normal, false, false));
    d->AddStitch(CEmbStitch({2, 1}, EmbStitchType::Stop, true, true, std::make_unique<StopData>()));
    d->AddColourStitch(Named("b"), {3, 1});
    // Index 3 is the change to b, after the change to a, the hidden stitch and the stop. Replacing
    // it there gives a colour change that carries a payload.
    d->SetStitchAt(CEmbStitch({3, 1}, EmbStitchType::ColourChange, true, false, std::make_unique<StopData>()), 3);
    d->AddStitch(At(4, 1));
    // Two colour changes but three palette entries, so a form that counted colour changes instead
    // of threads would lose one.
    d->SetColourCount(3);
    d->SetDesignText(EmbTextType::Notes, std::string("n"));
    return d;
  };
  const auto destination = [](bool stitches) {
    auto d = std::make_unique<CEmbSubDesign>();
    if (stitches) {
      d->AddColourStitch(Named("d"), {0, 0});
      d->AddStitch(At(1));
    }
    return d;
  };
  for (const bool stitches : {false, true}) {
    SCOPED_TRACE(stitches ? "into stitches" : "into an empty design");
    const auto copied = destination(stitches), moved = destination(stitches);
    MergeDesign(*copied, *source(), true);
    const auto given = source();
    MergeDesignMoving(*moved, *given, true);
    EXPECT_EQ(Described(*moved), Described(*copied));
    EXPECT_EQ(moved->GetDesignText(EmbTextType::Notes), copied->GetDesignText(EmbTextType::Notes));

    const auto copy = destination(stitches), move = destination(stitches);
    Copy(*source(), *copy, true);
    const auto again = source();
    CopyMoving(*again, *move, true);
    EXPECT_EQ(Described(*move), Described(*copy));
  }
  // More colour changes than threads: the move copies, and throws where the copy throws.
  auto short1 = source(), short2 = source();
  // The palette is cut to one thread while two colour changes remain, so looking up the thread for
  // the second one is out of range.
  short1->SetColourCount(1);
  short2->SetColourCount(1);
  CEmbSubDesign a, b;
  EXPECT_THROW(Copy(*short1, a, false), std::out_of_range);
  EXPECT_THROW(CopyMoving(*short2, b, false), std::out_of_range);
  // Both destinations must also be left with the same contents after the throw.
  EXPECT_EQ(Described(b), Described(a));
}

TEST(SubDesignAlgorithms, MergeDesignJoinsBeadElements) {
  auto destination = Beads("a", 0, 1);
  auto source = Beads("b", 10, 2);
  // Holding on to the old parameters keeps their address in use, so the new object cannot happen
  // to get the same one and the check for a different pointer means something.
  const auto original = destination->GetRecreationParams();
  MergeDesign(*destination, *source, false);
  const auto* beads =
      dynamic_cast<const RecreationParams::CEmbBeadParam*>(destination->GetRecreationParams().get());
  ASSERT_NE(beads, nullptr);
  ASSERT_EQ(beads->elements.size(), 2u);
  // The destination's element stays first and the source's follows, so index 1 holds the point at
  // x = 2.
  EXPECT_EQ(beads->elements[1].point.x, 2);
  EXPECT_NE(beads, original.get());
  EXPECT_EQ(destination->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(destination->GetStitchCount(), 4u);
}

TEST(SubDesignAlgorithms, MergeMultipleDesignsByKind) {
  const auto a = Block("A", 0);
  const auto b = Block("B", 10, EmbSubDesignType::AlignmentFirst);
  const auto c = Beads("C", 20, 5);
  // The null entry is passed over and gives no result of its own.
  const std::vector<std::shared_ptr<IEmbSubDesign>> designs{a, nullptr, b, c};

  std::vector<std::shared_ptr<IEmbSubDesign>> merged =
      MergeMultipleDesigns(designs, false, true, AlignmentBehaviour::Keep);
  ASSERT_EQ(merged.size(), 3u);
  // Results do not follow the input order: the AlignmentFirst design comes ahead of the ordinary
  // one, and the beads come last.
  EXPECT_EQ(Serials(*merged[0]), (std::vector<std::string>{"B"}));
  EXPECT_EQ(merged[0]->GetType(), EmbSubDesignType::AlignmentFirst);
  EXPECT_EQ(Serials(*merged[1]), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Serials(*merged[2]), (std::vector<std::string>{"C"}));
  EXPECT_EQ(merged[2]->GetType(), EmbSubDesignType::Beads);
  EXPECT_NE(merged[1], a);  // merged copies

  merged = MergeMultipleDesigns(designs, false, true, AlignmentBehaviour::LeaveOut);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(Serials(*merged[0]), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Serials(*merged[1]), (std::vector<std::string>{"C"}));

  // With the third argument false the beads join the rest, giving one Ordinary design without
  // parameters; B still goes first.
  merged = MergeMultipleDesigns(designs, false, false, AlignmentBehaviour::Keep);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(Serials(*merged[0]), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(merged[0]->GetRecreationParams(), nullptr);
  EXPECT_EQ(merged[0]->GetType(), EmbSubDesignType::Ordinary);

  // Alignment and ordinary results merged into one; the beads stay apart.
  const auto d = Block("D", 30, EmbSubDesignType::AlignmentLast);
  // D is marked AlignmentLast and ends up after A, B goes before it, and C keeps a result to
  // itself although it stands between them in the input.
  merged = MergeMultipleDesigns({a, b, c, d}, false, true, AlignmentBehaviour::KeepAndMerge);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(Serials(*merged[0]), (std::vector<std::string>{"B", "A", "D"}));
  EXPECT_EQ(merged[0]->GetType(), EmbSubDesignType::Ordinary);
  EXPECT_EQ(Serials(*merged[1]), (std::vector<std::string>{"C"}));
}

TEST(SubDesignAlgorithms, ForEachSpecialCommandTakesTheTypeAndPayloadClassAsked) {
  CEmbSubDesign d;
  d.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Applique, false, false, std::make_unique<AppliqueData>()));
  d.AddColourStitch(Named("A"), {1, 0});
  // A stitch must match in both type and payload class. This one has the wrong payload, the next
  // the wrong type and the one at x = 4 no payload, so only stitches 0 and 5 are reported.
  d.AddStitch(CEmbStitch({2, 0}, EmbStitchType::Applique, false, false, std::make_unique<StopData>("s")));
  d.AddStitch(CEmbStitch({3, 0}, EmbStitchType::Stop, false, false, std::make_unique<AppliqueData>()));
  d.AddStitch(CEmbStitch({4, 0}, EmbStitchType::Applique));
  d.AddStitch(CEmbStitch({5, 0}, EmbStitchType::Applique, false, false, std::make_unique<AppliqueData>()));
  std::vector<std::pair<unsigned, unsigned>> seen;  // stitch index, colour index
  ForEachSpecialCommand<AppliqueData>(d, EmbStitchType::Applique,
                                      [&](const AppliqueData&, unsigned i, unsigned c) { seen.emplace_back(i, c); });
  // Before the first thread change a stitch has no colour block.
  EXPECT_EQ(seen, (std::vector<std::pair<unsigned, unsigned>>{{0, 0xFFFFFFFFu}, {5, 0}}));
}

}  // namespace sub_design_algorithms_test

namespace sub_design_algorithms_test {

// A merge that grows the destination's list, up to stores large enough to be faulted in on
// the cores, copying or moving, on one core or four: the stitches and threads the
// interface's own walk appends one at a time.
TEST(SubDesignAlgorithms, AMergeThatGrowsTheListGivesWhatAppendingOneByOneGives) {
  // The sizes are turns of FillRandomly, so the lists come out somewhat longer than the numbers
  // say. Where everyForm is false, only the moving merge is run.
  struct Case {
    std::size_t destination, source;
    bool everyForm;
  };
  // Covers an empty destination, a source much longer than the destination, a few stitches added
  // to a long list, and two long lists.
  const Case cases[] = {{0, 300, true}, {1, 1, true}, {40, 5000, true}, {70000, 3, true}, {300000, 250000, false}};
  std::uint32_t seed = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination) + " + " + std::to_string(c.source));
    ++seed;
    Wrapped expected;
    FillRandomly(expected, seed, c.destination);
    {
      CEmbSubDesign source;
      // The offset of 1000 gives the source other stitches than the destination, so stitches taken
      // from the wrong list would show.
      FillRandomly(source, seed + 1000, c.source);
      MergeDesign(expected, source, false);
    }
    const std::vector<std::string> answer = StitchLines(expected);
    for (const unsigned threads : {1u, 4u}) {
      const SharedThreadsScope pool(threads);
      for (const bool moving : {true, false}) {
        if (!moving && !c.everyForm) continue;
        CEmbSubDesign merged, source;
        // Both designs are rebuilt from their seeds for each form and thread count, since a merge
        // changes the destination and a moving one may also empty the source.
        FillRandomly(merged, seed, c.destination);
        FillRandomly(source, seed + 1000, c.source);
        if (moving)
          MergeDesignMoving(merged, source, false);
        else
          MergeDesign(merged, source, false);
        EXPECT_EQ(StitchLines(merged), answer) << threads << " threads, " << (moving ? "moving" : "copying");
      }
    }
  }
}

}  // namespace sub_design_algorithms_test
