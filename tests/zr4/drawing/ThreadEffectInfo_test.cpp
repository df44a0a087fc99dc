#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AlternativeColourFile.h"
#include "zr4/drawing/ThreadEffectInfo.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbSubDesign.h"

namespace thread_effect_info_test {

using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;
using Info = CThreadEffectInfo;

namespace {

CEmbThread Coloured(std::uint32_t colour, const std::string& serial = "s") {
  CEmbThread t = MakeEmbThread(0, 0, 0, 40, kMaterialRayon, "M", serial, "");
  t.colours = {{colour, 1}};
  return t;
}

CEmbThread With(CEmbThread t, std::shared_ptr<const IColourEffect> effect) {
  t.colourEffect = std::move(effect);
  return t;
}

std::shared_ptr<CE_TwinNeedle> Twin(int distance, const CEmbThread& second) {
  auto e = std::make_shared<CE_TwinNeedle>();
  e->distanceBetweenNeedles = static_cast<std::uint16_t>(distance);
  e->colour = second;
  return e;
}

std::shared_ptr<CE_PuffyFoam> Foam(int height) {
  auto e = std::make_shared<CE_PuffyFoam>();
  e->height = static_cast<std::uint16_t>(height);
  return e;
}

CEmbSubDesign Design(const std::vector<CEmbThread>& threads) {
  CEmbSubDesign d;
  int x = 0;
  for (const CEmbThread& t : threads) {
    d.AddColourStitch(t, {x, 0});
    d.AddStitch(CEmbStitch({x + 10, 0}, EmbStitchType::Normal));
    x += 20;
  }
  return d;
}

}  // namespace

TEST(ThreadEffectInfo, EffectsOfTheColours) {
  auto dual = std::make_shared<CE_DualNeedle>();
  dual->colour = Coloured(0xC0C0C0, "dual");
  auto felting = std::make_shared<CE_FeltingNeedle>();
  felting->colour = 0x123456;
  auto cutwork = std::make_shared<CE_CutworkNeedle>();
  cutwork->needle = 2;
  const CEmbSubDesign design = Design({
      Coloured(0x000001),
      With(Coloured(0x000002), Foam(40)),
      With(Coloured(0x000003), Twin(25, Coloured(0xB0B0B0, "twin"))),
      With(Coloured(0x000004), dual),
      With(Coloured(0x000005), std::make_shared<CE_WingNeedle>()),
      With(Coloured(0x000006), cutwork),
      With(Coloured(0x000007), felting),
  });
  const auto info = Info::PrepareNewThreadEffectInfo(design, true);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->effects, (std::vector<Info::Effect>{Info::kNone, Info::kPuffyFoam, Info::kTwinNeedle,
                                                      Info::kDualNeedle, Info::kNone, Info::kNone,
                                                      Info::kFeltingNeedle}));
  EXPECT_EQ(info->sizes, (std::vector<int>{30, 40, 25, 30, 30, 30, 30}));
  ASSERT_EQ(info->threads.size(), 7u);
  EXPECT_EQ(info->threads[0].colours[0].colour, 0x000001u);
  EXPECT_EQ(info->threads[2].serialNumber, "twin");
  EXPECT_EQ(info->threads[3].serialNumber, "dual");
  EXPECT_EQ(info->threads[4].colours[0].colour, 0x000005u);
  // The felt thread is the colour's own with the felting colour as its only run.
  EXPECT_EQ(info->threads[6].serialNumber, "s");
  EXPECT_EQ(info->threads[6].colours,
            (std::vector<CEmbThread::RGB_Length>{{0x123456, 1}}));

  const auto copy = Info::Clone(info.get());
  EXPECT_EQ(copy->sizes, info->sizes);
  EXPECT_EQ(Info::Clone(nullptr), nullptr);
  Info::Release(Info::Clone(info.get()));
}

TEST(ThreadEffectInfo, OnlyWithEffects) {
  auto cutwork = std::make_shared<CE_CutworkNeedle>();
  const CEmbSubDesign plain =
      Design({Coloured(1), With(Coloured(2), std::make_shared<CE_WingNeedle>()), With(Coloured(3), cutwork)});
  EXPECT_EQ(Info::PrepareNewThreadEffectInfo(plain, true), nullptr);
  const auto all = Info::PrepareNewThreadEffectInfo(plain, false);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->effects.size(), 3u);
  EXPECT_NE(Info::PrepareNewThreadEffectInfo(CEmbSubDesign(), false), nullptr);
  EXPECT_EQ(Info::PrepareNewThreadEffectInfo(CEmbSubDesign(), true), nullptr);
}

TEST(ThreadEffectInfo, TwinNeedleOffsets) {
  struct Case {
    int distance, angle;
    PointI first, second;
  };
  for (const Case& c : {Case{30, 0, {-15, 0}, {15, 0}}, Case{30, 90, {0, 15}, {0, -15}},
                        Case{120, 0, {-40, 0}, {40, 0}}, Case{25, 0, {-13, 0}, {13, 0}},
                        Case{30, 180, {15, 0}, {-15, 0}}, Case{20, 45, {-7, 7}, {7, -7}}}) {
    const CEmbSubDesign design = Design({With(Coloured(1), Twin(c.distance, Coloured(2, "second")))});
    const auto info = Info::PrepareNewThreadEffectInfo(design, true);
    CDrawEmbDesign3D drawer(-1);
    Info::DrawDesign(&design, info.get(), drawer, c.angle);
    ASSERT_EQ(drawer.specialDrawData.size(), 1u);
    const SpecialDrawData& d = drawer.specialDrawData[0];
    EXPECT_EQ(d.threadCount, 2);
    EXPECT_FALSE(d.shuffle);
    EXPECT_FALSE(d.felting);
    EXPECT_EQ(d.offsets[0], c.first) << c.distance << " at " << c.angle;
    EXPECT_EQ(d.offsets[1], c.second) << c.distance << " at " << c.angle;
    EXPECT_EQ(d.threads[0].colours[0].colour, 1u);
    EXPECT_EQ(d.threads[1].serialNumber, "second");
  }
}

TEST(ThreadEffectInfo, DrawDataOfTheOtherEffects) {
  auto dual = std::make_shared<CE_DualNeedle>();
  dual->colour = Coloured(0xC0C0C0, "dual");
  auto felting = std::make_shared<CE_FeltingNeedle>();
  felting->colour = 0x123456;
  const CEmbSubDesign design =
      Design({Coloured(1), With(Coloured(2), Foam(15)), With(Coloured(3), Foam(40)),
              With(Coloured(4), dual), With(Coloured(5), felting)});
  const auto info = Info::PrepareNewThreadEffectInfo(design, true);
  CDrawEmbDesign3D drawer(-1);
  Info::DrawDesign(&design, info.get(), drawer, 0);
  const auto& d = drawer.specialDrawData;
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].threadCount, 1);
  EXPECT_EQ(d[0].threads[0].colours[0].colour, 1u);
  EXPECT_EQ(d[0].foamHeight, 0.0);
  EXPECT_EQ(d[1].foamHeight, 2.0);
  EXPECT_EQ(d[2].foamHeight, 4.0);
  EXPECT_EQ(d[2].threadCount, 1);
  EXPECT_EQ(d[3].threadCount, 2);
  EXPECT_TRUE(d[3].shuffle);
  EXPECT_EQ(d[3].offsets[0], (PointI{0, 0}));
  EXPECT_EQ(d[3].offsets[1], (PointI{0, 0}));
  EXPECT_EQ(d[3].threads[1].serialNumber, "dual");
  // Felting draws one felt-coloured thread, not the colour's own.
  EXPECT_EQ(d[4].threadCount, 1);
  EXPECT_TRUE(d[4].shuffle);
  EXPECT_TRUE(d[4].felting);
  EXPECT_EQ(d[4].threads[0].colours[0].colour, 0x123456u);

  // Without information every colour draws plainly.
  CDrawEmbDesign3D plain(-1);
  Info::DrawDesign(&design, nullptr, plain, 0);
  ASSERT_EQ(plain.specialDrawData.size(), 5u);
  for (const auto& entry : plain.specialDrawData) EXPECT_EQ(entry.threadCount, 1);
}

TEST(ThreadEffectInfo, GlowTest) {
  DrawingTests::AlternativeColourFile file("glow, M, 1, 2, 3, 1\nplain, M, 1, 2, 3, 0\n");
  const auto glowTest = [](const std::vector<CEmbThread>& threads) {
    const CEmbSubDesign design = Design(threads);
    const auto info = Info::PrepareNewThreadEffectInfo(design, false);
    return Info::DesignContainsGlowThread(&design, info.get());
  };
  EXPECT_EQ(glowTest({Coloured(1, "other")}), 0);
  EXPECT_EQ(glowTest({Coloured(1, "glow")}), Info::kGlowing);
  EXPECT_EQ(glowTest({Coloured(1, "plain"), Coloured(1, "other")}), Info::kAlternativeNotGlowing);
  EXPECT_EQ(glowTest({Coloured(1, "plain"), Coloured(1, "glow")}), 3);
  // The second thread of a twin needle counts; the felt thread does not.
  EXPECT_EQ(glowTest({With(Coloured(1, "other"), Twin(30, Coloured(2, "glow")))}), Info::kGlowing);
  auto felting = std::make_shared<CE_FeltingNeedle>();
  EXPECT_EQ(glowTest({With(Coloured(1, "other"), felting)}), 0);
  EXPECT_EQ(Info::DesignContainsGlowThread(nullptr, nullptr), 0);
}

TEST(ThreadEffectInfo, Presets) {
  EXPECT_EQ(Info::GetGapCount(), 7);
  std::vector<int> gaps, heights;
  for (int i = 0; i < Info::GetGapCount(); ++i) gaps.push_back(Info::GetGapSize(i));
  for (int i = 0; i < Info::GetPfSizeCount(); ++i) heights.push_back(Info::GetPfSize(i));
  EXPECT_EQ(gaps, (std::vector<int>{16, 20, 25, 30, 40, 60, 80}));
  EXPECT_EQ(heights, (std::vector<int>{20, 30, 40, 50, 60}));
  EXPECT_EQ(Info::GetPfIndex(20), 0);
  EXPECT_EQ(Info::GetPfIndex(60), 4);
  EXPECT_EQ(Info::GetPfIndex(35), 5);
  EXPECT_EQ(Info::GetGapSize(7), 0);
  EXPECT_EQ(Info::GetPfSize(-1), 0);
}

}  // namespace thread_effect_info_test
