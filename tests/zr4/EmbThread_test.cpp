/*
 * Checks how a thread and the optional effect attached to it behave as values: defaults, copying,
 * comparing, combining, and the pseudo threads that needle effects turn into. A thread holds its
 * effect through a shared pointer to const, so a copied thread shares it, while Clone and
 * CombineThreads make a new effect object. Twin and dual effects carry a second thread, so
 * comparing two of them needs a thread comparer handed in from outside. The builders at the top
 * make the effects for the tables in the tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbThread.h"

namespace emb_thread_test {

using namespace KyvSoftware::Zr4;

namespace {

CEmbThread WithEffect(CEmbThread thread, std::shared_ptr<const IColourEffect> effect) {
  thread.colourEffect = std::move(effect);
  return thread;
}

std::shared_ptr<const IColourEffect> Puffy(std::uint16_t height) {
  auto e = std::make_shared<CE_PuffyFoam>();
  e->height = height;
  return e;
}

std::shared_ptr<const IColourEffect> Twin(std::uint16_t distance, CEmbThread second) {
  auto e = std::make_shared<CE_TwinNeedle>();
  e->distanceBetweenNeedles = distance;
  e->colour = std::move(second);
  return e;
}

std::shared_ptr<const IColourEffect> Cutwork(std::uint8_t needle) {
  auto e = std::make_shared<CE_CutworkNeedle>();
  e->needle = needle;
  return e;
}

}  // namespace

TEST(CEmbThread, DefaultIsOneBlackRunOfRayon40) {
  const CEmbThread thread;
  ASSERT_EQ(thread.colours.size(), 1u);
  EXPECT_EQ(thread.colours[0], (CEmbThread::RGB_Length{0, 1}));
  EXPECT_EQ(thread.blend, 0);
  EXPECT_EQ(thread.materialType, kMaterialRayon);
  EXPECT_EQ(thread.threadWeight, 40);
  EXPECT_TRUE(thread.manufacturerName.empty() && thread.serialNumber.empty() && thread.nickName.empty());
  EXPECT_EQ(thread.colourEffect, nullptr);
}

TEST(CEmbThread, CopiesShareTheEffect) {
  const CEmbThread a = WithEffect(CEmbThread{}, Puffy(3));
  const CEmbThread b = a;
  // Compares addresses, not contents: an equal but separate copy of the effect would fail here.
  EXPECT_EQ(a.colourEffect.get(), b.colourEffect.get());
}

TEST(MakeEmbThread, SoldierBlue) {
  const CEmbThread thread = MakeSoldierBlue();
  ASSERT_EQ(thread.colours.size(), 1u);
  // The low byte is red: 0xB14300 is red 0x00, green 0x43, blue 0xB1. The 1 is the length of the
  // only run.
  EXPECT_EQ(thread.colours[0], (CEmbThread::RGB_Length{0xB14300, 1}));
  EXPECT_EQ(thread.threadWeight, 40);
  EXPECT_EQ(thread.materialType, kMaterialRayon);
  EXPECT_EQ(thread.manufacturerName, "Robison-Anton Rayon 40");
  EXPECT_EQ(thread.serialNumber, "2527");
  EXPECT_EQ(thread.nickName, "Soldier Blue");
  EXPECT_EQ(thread.blend, 0);
  EXPECT_EQ(thread.colourEffect, nullptr);
}

TEST(CE_CutworkNeedle, PseudoThreadsOfTheFourNeedles) {
  struct Case {
    std::uint8_t needle;
    std::uint32_t colour;
  };
  // With red in the low byte, needles 1 to 4 are red, yellow (red plus green), green and blue.
  for (const Case c : {Case{1, 0x0000FF}, Case{2, 0x00FFFF}, Case{3, 0x00FF00}, Case{4, 0xFF0000}}) {
    // The cast makes the trace show a number; a byte would be streamed as a character.
    SCOPED_TRACE(int(c.needle));
    CE_CutworkNeedle effect;
    effect.needle = c.needle;
    const CEmbThread thread = effect.AsEmbThread();
    ASSERT_EQ(thread.colours.size(), 1u);
    EXPECT_EQ(thread.colours[0].colour, c.colour);
    EXPECT_EQ(thread.threadWeight, 40);
    EXPECT_EQ(thread.materialType, kMaterialMetallic);
    EXPECT_EQ(thread.manufacturerName, "Velmora Cutwork Needle");
    EXPECT_EQ(thread.serialNumber, std::to_string(c.needle));
    EXPECT_EQ(thread.nickName, "Cutwork Needle");
    EXPECT_EQ(thread.colourEffect, nullptr);
  }
  // The values just outside 1 to 4 give a plain default thread, black rayon without a
  // manufacturer, instead of an error.
  for (std::uint8_t needle : {0, 5}) {
    CE_CutworkNeedle effect;
    effect.needle = needle;
    const CEmbThread thread = effect.AsEmbThread();
    EXPECT_EQ(thread.colours[0].colour, 0u);
    EXPECT_EQ(thread.materialType, kMaterialRayon);
    EXPECT_EQ(thread.threadWeight, 40);
    EXPECT_TRUE(thread.manufacturerName.empty());
  }
}

TEST(CE_FeltingNeedle, PseudoThreadOfItsColour) {
  CE_FeltingNeedle effect;
  effect.colour = 0x1E140A;
  const CEmbThread thread = effect.AsEmbThread();
  EXPECT_EQ(thread.colours[0], (CEmbThread::RGB_Length{0x1E140A, 1}));
  EXPECT_EQ(thread.threadWeight, 40);
  EXPECT_EQ(thread.materialType, kMaterialMetallic);
  EXPECT_EQ(thread.manufacturerName, "Velmora Felting Needle");
  EXPECT_EQ(thread.serialNumber, "");
  EXPECT_EQ(thread.nickName, "Felting Needle");
}

TEST(HasThreadCutworkNeedle, EffectOrManufacturerName) {
  struct Case {
    const char* label;
    CEmbThread thread;
    bool expected;
    std::uint8_t needle;
  };
  // Has no effect, so the answer must come from the texts: the name marks a cutwork needle and the
  // serial "3" tells which one. Only leading digits count, so "4th" below gives 4 and "A1" gives
  // 0.
  CEmbThread named = MakeEmbThread(1, 2, 3, 40, kMaterialMetallic, "Velmora Cutwork Needle", "3", "x");
  CEmbThread exact = named;
  exact.manufacturerName = "Cutwork";
  exact.serialNumber = "4th";
  CEmbThread noNumber = named;
  noNumber.serialNumber = "A1";
  CEmbThread tooLarge = named;
  // 300 does not fit in the byte for the needle. The expected value is 0, not the wrapped 300 -
  // 256 = 44, and the thread still counts as a cutwork needle.
  tooLarge.serialNumber = "300";
  const Case cases[] = {
      {"effect", WithEffect(MakeSoldierBlue(), Cutwork(2)), true, 2},
      {"name without effect", named, true, 3},
      {"name of exactly Cutwork", exact, true, 4},
      {"serial without leading number", noNumber, true, 0},
      {"serial above a byte", tooLarge, true, 0},
      {"lower case is not found", MakeEmbThread(0, 0, 0, 40, kMaterialRayon, "cutwork", "1", ""), false, 99},
      {"plain thread", MakeSoldierBlue(), false, 99},
      {"other effect", WithEffect(MakeSoldierBlue(), Puffy(1)), false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No matching case expects 99, so a write on a false result would show.
    std::uint8_t needle = 99;
    EXPECT_EQ(HasThreadCutworkNeedle(c.thread, &needle), c.expected);
    EXPECT_EQ(needle, c.needle);  // untouched (99) when false
    EXPECT_EQ(HasThreadCutworkNeedle(c.thread), c.expected);
  }
}

TEST(Equal_Simple, ManufacturerAndSerialAndOptionallyEffects) {
  const CEmbThread base = MakeSoldierBlue();
  // Differs in colours, nickname, weight and material but keeps manufacturer and serial, the two
  // texts that decide equality.
  CEmbThread otherLook = base;
  otherLook.colours = {{0xFFFFFF, 3}};
  otherLook.nickName = "White";
  otherLook.threadWeight = 12;
  otherLook.materialType = kMaterialPolyester;
  CEmbThread otherSerial = base;
  otherSerial.serialNumber = "2528";
  // These become the second threads of twin effects, so a difference in serial alone must be found
  // one level down, through the effect's own comparison.
  CEmbThread secondA = base;
  CEmbThread secondB = base;
  secondB.serialNumber = "9999";

  struct Case {
    const char* label;
    CEmbThread a;
    CEmbThread b;
    bool compareEffects;
    bool expected;
  };
  // Puffy, Twin and Cutwork make a new object on each call, so the equal cases pass only if
  // contents are compared. An effect on just one side is tried in both orders, because either
  // pointer may be null. The last row has 0 in both effects, so only the kind tells them apart.
  const Case cases[] = {
      {"colour and name differ", base, otherLook, true, true},
      {"serial differs", base, otherSerial, false, false},
      {"puffy vs none, effects ignored", base, WithEffect(base, Puffy(2)), false, true},
      {"puffy vs none", base, WithEffect(base, Puffy(2)), true, false},
      {"none vs puffy", WithEffect(base, Puffy(2)), base, true, false},
      {"equal puffy", WithEffect(base, Puffy(2)), WithEffect(base, Puffy(2)), true, true},
      {"puffy heights differ", WithEffect(base, Puffy(2)), WithEffect(base, Puffy(3)), true, false},
      {"twin, second threads equal", WithEffect(base, Twin(5, secondA)), WithEffect(base, Twin(5, secondA)), true, true},
      {"twin, second serials differ", WithEffect(base, Twin(5, secondA)), WithEffect(base, Twin(5, secondB)), true, false},
      {"twin distances differ", WithEffect(base, Twin(5, secondA)), WithEffect(base, Twin(6, secondA)), true, false},
      {"different kinds", WithEffect(base, Puffy(0)), WithEffect(base, Cutwork(0)), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Equal_Simple(c.a, c.b, c.compareEffects), c.expected);
  }
}

TEST(ColourEffects, EqualsTestsTheDynamicKindAndNeedsAComparerOnlyForSecondThreads) {
  CE_DualNeedle dual;
  CE_TwinNeedle twin;
  CE_WingNeedle wing;
  wing.wingWidth = 7;
  CE_WingNeedle wing2 = wing;
  CE_FeltingNeedle felt;
  felt.colour = 5;
  CE_FeltingNeedle felt2;
  felt2.colour = 6;
  // An empty std::function throws std::bad_function_call when called, so a throw below proves that
  // the comparer was reached.
  const IColourEffect::ThreadComparer none;
  EXPECT_TRUE(wing.Equals(wing2, none));
  EXPECT_FALSE(felt.Equals(felt2, none));
  EXPECT_FALSE(dual.Equals(twin, none));  // another kind: the comparer is not called
  // Even an object compared with itself goes to the comparer; there is no shortcut for the same
  // address.
  EXPECT_THROW(dual.Equals(dual, none), std::bad_function_call);
  EXPECT_THROW(twin.Equals(twin, none), std::bad_function_call);
  int calls = 0;
  // Counts the call and returns true, as ++calls gives 1. Equals must take its answer from the
  // comparer and ask it once.
  EXPECT_TRUE(dual.Equals(dual, [&](const CEmbThread&, const CEmbThread&) { return ++calls > 0; }));
  EXPECT_EQ(calls, 1);
}

TEST(ColourEffects, TypeNumbersAndClones) {
  CE_TwinNeedle twin;
  twin.distanceBetweenNeedles = 20;
  // The second thread gets an effect of its own to show how deep Clone goes: the twin effect is a
  // new object, the effect inside it is not.
  twin.colour = WithEffect(MakeSoldierBlue(), Puffy(4));
  const std::unique_ptr<IColourEffect> clone = twin.Clone();
  const auto* copy = dynamic_cast<const CE_TwinNeedle*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->distanceBetweenNeedles, 20);
  EXPECT_EQ(copy->colour.colourEffect.get(), twin.colour.colourEffect.get());  // shared by the thread copy

  // The position in this array is the expected kind number: puffy 0, twin 1, dual 2, wing 3,
  // cutwork 4, felting 5. Reordering it breaks the comparison with i below.
  const std::unique_ptr<IColourEffect> effects[] = {
      std::make_unique<CE_PuffyFoam>(), std::make_unique<CE_TwinNeedle>(),
      std::make_unique<CE_DualNeedle>(), std::make_unique<CE_WingNeedle>(),
      std::make_unique<CE_CutworkNeedle>(), std::make_unique<CE_FeltingNeedle>()};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(effects[i]->Type(), i);
    EXPECT_EQ(effects[i]->Clone()->Type(), i);
  }
}

TEST(CombineThreads, CarriesNeedleAndFoamEffectsOnlyIntoThreadsWithoutOne) {
  const CEmbThread second = MakeEmbThread(9, 9, 9, 30, kMaterialPolyester, "M", "S", "N");
  auto wing = std::make_shared<CE_WingNeedle>();
  auto dual = std::make_shared<CE_DualNeedle>();
  auto felting = std::make_shared<CE_FeltingNeedle>();
  struct Case {
    const char* label;
    std::shared_ptr<const IColourEffect> first;
    int expectedType;  // -1: none
  };
  const Case cases[] = {
      {"twin", Twin(3, MakeSoldierBlue()), CE_TwinNeedle::kType},
      {"dual", dual, CE_DualNeedle::kType},
      {"wing", wing, CE_WingNeedle::kType},
      {"puffy", Puffy(1), CE_PuffyFoam::kType},
      {"cutwork", Cutwork(1), -1},
      {"felting", felting, -1},
      {"none", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CEmbThread result = CombineThreads(WithEffect(MakeSoldierBlue(), c.first), second);
    // Effects are left out here because the result may have gained one that second lacks. The
    // nickname needs its own check, since Equal_Simple ignores it.
    EXPECT_TRUE(Equal_Simple(result, second, false));
    EXPECT_EQ(result.nickName, "N");
    if (c.expectedType < 0) {
      EXPECT_EQ(result.colourEffect, nullptr);
    } else {
      ASSERT_NE(result.colourEffect, nullptr);
      EXPECT_EQ(result.colourEffect->Type(), c.expectedType);
      EXPECT_NE(result.colourEffect.get(), c.first.get());  // a clone of its own
    }
  }
  // When second has its own effect, the wing effect of the first thread is dropped and second's
  // pointer is kept, shared and not cloned.
  const auto own = Puffy(8);
  const CEmbThread kept = CombineThreads(WithEffect(MakeSoldierBlue(), wing), WithEffect(second, own));
  EXPECT_EQ(kept.colourEffect.get(), own.get());
}

}  // namespace emb_thread_test
