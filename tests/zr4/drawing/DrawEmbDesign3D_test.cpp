/*
 * Draws stitches with CDrawEmbDesign3D into a recording renderer and checks the squares that
 * arrive there: their number, place, size and colour. SetThread comes first and settles width,
 * material, profile and colour iterator; DrawStitch3D then cuts a stitch into sections and hands
 * the renderer a square for each. The random seed, the iterator's position and the normal map's
 * frame counter run on from stitch to stitch, so the order of calls matters. The draw mode decides
 * both the profile and what the three colour bytes mean, and is therefore set before SetThread.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AlternativeColourFile.h"
#include "RecordingRenderer.h"
#include "zr4/drawing/AlternativeColourLookup.h"
#include "zr4/drawing/DrawEmbDesign3D.h"
#include "zr4/drawing/Gamma.h"
#include "zr4/emb/ColourEffects.h"

namespace draw_emb_design3_d_test {

using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;
using DrawingTests::RecordingRenderer;

namespace {

CEmbThread Thread(std::uint8_t weight = 40, std::uint8_t material = kMaterialRayon) {
  // The default weight 40 gives squares 4 wide and a section per 3 units; the box counts below
  // rest on that wherever a test passes no other weight.
  CEmbThread t;
  t.colours = {{0x404040, 1}};
  t.threadWeight = weight;
  // The cast lets a test pass bytes beyond the presets, such as the 11 used below.
  t.materialType = static_cast<KyvSoftware::Zr4::MaterialType>(material);
  return t;
}

// Two long runs: the iterator's position shows how far the thread has run.
CEmbThread Variegated() {
  CEmbThread t = Thread();
  t.colours = {{0x0000FF, 5000}, {0x00FF00, 5000}};
  return t;
}

// The thread is taken by value, so the caller's own copy stays without the effect.
template <class Effect>
CEmbThread WithEffect(CEmbThread t, std::shared_ptr<Effect> effect) {
  t.colourEffect = std::move(effect);
  return t;
}

}  // namespace

TEST(Rand64, SequenceFromZero) {
  Rand64 r;
  std::vector<unsigned> values;
  for (int i = 0; i < 5; ++i) values.push_back(r());
  // Drawing takes a number from this generator for each section, so another sequence would change
  // the shading of rough threads and with it the recorded bytes further down.
  EXPECT_EQ(values, (std::vector<unsigned>{38, 39, 54, 5, 23}));
}

TEST(MaterialPreset, Table) {
  struct Case {
    int material;
    CMaterialPreset preset;
  };
  // Several indices share their values: 0, 1 and 10, then 4 and 5, then 8 and 9. The out-of-range
  // 200 gets the values of 8 as well.
  const Case cases[] = {
      {0, {1.0f, 7, 7, 9, 1.0f, 64}},       {1, {1.0f, 7, 7, 9, 1.0f, 64}},
      {10, {1.0f, 7, 7, 9, 1.0f, 64}},      {2, {0.0f, 11, 7, 15, 2.5f, 8}},
      {3, {1.8f, 8, 7, 15, 7.5f, 36}},      {4, {0.0f, 12, 12, 12, 10.0f, 64}},
      {5, {0.0f, 12, 12, 12, 10.0f, 64}},   {6, {3.0f, 15, 15, 19, 10.0f, 64}},
      {7, {0.5f, 15, 15, 20, 1.0f, 128}},   {8, {0.5f, 16, 15, 22, 1.0f, 100}},
      {9, {0.5f, 16, 15, 22, 1.0f, 100}},   {200, {0.5f, 16, 15, 22, 1.0f, 100}},
  };
  for (const Case& c : cases) {
    const CMaterialPreset p = CMaterialPreset::GetMaterialPreset(static_cast<Drawing::MaterialType>(c.material));
    EXPECT_EQ(p.bumpiness, c.preset.bumpiness) << c.material;
    EXPECT_EQ(p.shoulderStart, c.preset.shoulderStart) << c.material;
    EXPECT_EQ(p.shoulderEnd, c.preset.shoulderEnd) << c.material;
    EXPECT_EQ(p.crown, c.preset.crown) << c.material;
    EXPECT_EQ(p.specularStrength, c.preset.specularStrength) << c.material;
    EXPECT_EQ(p.specularPower, c.preset.specularPower) << c.material;
  }
  EXPECT_EQ(FromZr4Material(10), 10);
  // An 11 turns into 0, so a thread of material 11 is drawn with preset 0.
  EXPECT_EQ(FromZr4Material(11), 0);
}

TEST(DrawEmbDesign3D, Construction) {
  // A negative ambient selects the default of 0.5, and values above 1 are cut to 1.
  EXPECT_EQ(CDrawEmbDesign3D(-1.0f).ambient, 0.5f);
  EXPECT_EQ(CDrawEmbDesign3D(1.5f).ambient, 1.0f);
  EXPECT_EQ(CDrawEmbDesign3D(0.25f).ambient, 0.25f);
  const CDrawEmbDesign3D d(-1.0f);
  EXPECT_EQ(d.drawMode, 0);
  // Preset 8 is in force before any thread is set, but there is no colour iterator yet; it may be
  // used only after SetThread.
  EXPECT_EQ(d.Material().materialIndex, 8);
  EXPECT_EQ(d.Material().crown, 22);
  EXPECT_EQ(d.ColourIterator(), nullptr);
  EXPECT_EQ(d.renderer, nullptr);
  EXPECT_EQ(d.seed.state, 0u);
}

TEST(DrawEmbDesign3D, WidthFromWeight) {
  struct Case {
    int weight;
    float size, half;
    int sizeInt;
  };
  // The weights lie on both sides of each limit: 25 and 26, 35 and 36, 50 and 51. A higher weight
  // means a thinner thread, and 0 counts with the thickest.
  for (const Case& c : {Case{0, 6, 3, 6}, Case{25, 6, 3, 6}, Case{26, 5, 2.5f, 5}, Case{35, 5, 2.5f, 5},
                        Case{36, 4, 2, 4}, Case{50, 4, 2, 4}, Case{51, 3, 1.5f, 3}, Case{255, 3, 1.5f, 3}}) {
    CDrawEmbDesign3D d(-1);
    d.SetThread(Thread(static_cast<std::uint8_t>(c.weight)));
    EXPECT_EQ(d.ThreadRenderSize(), c.size) << c.weight;
    EXPECT_EQ(d.Material().halfRenderSize, c.half) << c.weight;
    EXPECT_EQ(d.Material().renderSizeInt, c.sizeInt) << c.weight;
  }
}

TEST(DrawEmbDesign3D, MaterialOfTheThread) {
  CDrawEmbDesign3D d(-1);
  d.SetThread(Thread(40, 11));
  EXPECT_EQ(d.Material().materialIndex, 0);
  EXPECT_EQ(d.Material().bumpiness, 1.0f);  // cotton
  EXPECT_EQ(d.Material().crown, 9);
  d.SetThread(Thread(40, 7));
  EXPECT_EQ(d.Material().materialIndex, 7);
  EXPECT_EQ(d.Material().specularPower, 128);
  // The profile is that of the material: its crown x 10 high.
  int top = 0;
  for (const PointI& p : d.CurveModel().points) top = std::max(top, p.y);
  // Crown 20 x 10 = 200 is reached, with room for the spline's swelling. A profile left over from
  // the previous thread, whose crown was 9, would stay far below.
  EXPECT_GE(top, 200);
  EXPECT_LT(top, 230);
}

TEST(DrawEmbDesign3D, SectionsOfAStitch) {
  CDrawEmbDesign3D d(-1);
  d.SetThread(Thread(51));  // width 3: a section per 2 units
  // Part sections count as whole ones: 7 / 2 = 3.5 gives 4, while 6 / 2 is exactly 3.
  EXPECT_EQ(d.GetNumberOfThreadSections({0, 0}, {7, 0}), 4);
  EXPECT_EQ(d.GetNumberOfThreadSections({0, 0}, {6, 0}), 3);
  d.SetThread(Thread(40));  // width 4: per 3 units
  EXPECT_EQ(d.GetNumberOfThreadSections({0, 0}, {30, 0}), 10);
  // The length is the straight distance, here 5, and 5 / 3 rounds up to 2.
  EXPECT_EQ(d.GetNumberOfThreadSections({0, 0}, {3, 4}), 2);
  EXPECT_EQ(d.GetNumberOfThreadSections({5, 5}, {5, 5}), 0);
}

TEST(DrawEmbDesign3D, AStitchIsARowOfSquares) {
  RecordingRenderer r;
  CDrawEmbDesign3D d(-1);
  d.renderer = &r;
  d.SetThread(Variegated());
  d.DrawStitch3D({0, 0}, {30, 0}, nullptr);
  ASSERT_EQ(r.boxes.size(), 10u);
  for (int k = 1; k <= 10; ++k) {
    const auto& b = r.boxes[k - 1];
    // Square k is centred on the end of section k, at 3k, and its corner lies half a width back: x
    // runs from 1 to 28. At 4 wide and 3 apart, neighbours overlap by 1.
    EXPECT_EQ(b.x, 3.0f * k - 2.0f) << k;
    EXPECT_EQ(b.y, -2.0f) << k;
    EXPECT_EQ(b.w, 4.0f);
    EXPECT_EQ(b.h, 4.0f);
    EXPECT_EQ(b.alpha, 256u);
  }
  EXPECT_EQ(d.ColourIterator()->GetPosition(), 30);
  // Eleven random draws, one for each section and one for the start.
  Rand64 expected;
  for (int i = 0; i < 11; ++i) expected();
  EXPECT_EQ(d.seed.state, expected.state);

  // A zero-length stitch draws nothing and moves nothing.
  d.DrawStitch3D({30, 0}, {30, 0}, nullptr);
  EXPECT_EQ(r.boxes.size(), 10u);
  EXPECT_EQ(d.ColourIterator()->GetPosition(), 30);
  EXPECT_EQ(d.seed.state, expected.state);

  // Without a renderer the thread still runs on, as it does past stitches not drawn.
  d.renderer = nullptr;
  d.DrawStitch3D({0, 0}, {0, 9}, nullptr);
  d.UpdateThreadUsed({0, 0}, {0, 7});
  // The thread advances in whole sections of 3 units, so the 7 units passed without drawing take
  // three sections and count as 9.
  EXPECT_EQ(d.ColourIterator()->GetPosition(), 30 + 9 + 9);
  EXPECT_EQ(r.boxes.size(), 10u);
}

TEST(DrawEmbDesign3D, FullAmbientDoublesTheLinearColour) {
  // With ambient 1 every square has the light 1, plus the rayon highlight of strength 1.
  RecordingRenderer r;
  CDrawEmbDesign3D d(1.0f);
  d.renderer = &r;
  CEmbThread t = Thread();
  t.colours = {{0x00FF40, 1}};
  d.SetThread(t);
  d.DrawStitch3D({0, 0}, {0, 12}, nullptr);
  ASSERT_EQ(r.boxes.size(), 4u);
  // The doubling happens in linear light, before the gamma table. The green byte is already full,
  // so its doubled value has to end at 255 and not wrap.
  const unsigned red = gamma()->toGamma[static_cast<int>(2.0 * LinearFromByte(0x40))];
  for (const auto& b : r.boxes) {
    EXPECT_EQ(b.c0, red);
    EXPECT_EQ(b.c1, 255u);
    EXPECT_EQ(b.c2, 0u);
  }
}

// Every material's highlight at several ambients, over stitches of many directions and
// lengths in colours across the bytes: the painted bytes recorded once.
TEST(DrawEmbDesign3D, ShadedBytesKnownAnswer) {
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t boxes = 0;
  for (int material = 0; material <= 10; ++material) {
    for (const float ambient : {-1.0f, 0.0f, 0.3f, 1.0f}) {
      RecordingRenderer r;
      CDrawEmbDesign3D d(ambient);
      d.renderer = &r;
      CEmbThread t = Thread(40, static_cast<std::uint8_t>(material));
      // Sums may carry from one byte into the next, which only varies the colour further; even for
      // material 10 the result stays within 24 bits.
      t.colours = {{0x10FF80u + 0x0F0F0Fu * static_cast<std::uint32_t>(material), 1}};
      d.SetThread(t);
      for (int k = 0; k < 64; ++k) {
        // dx covers -30 to 30 and dy -23 to 23, and they are never both 0 for these k, so each
        // stitch paints something.
        const int dx = (k * 37) % 61 - 30, dy = (k * 23) % 47 - 23;
        d.DrawStitch3D({k, 2 * k}, {k + dx, 2 * k + dy}, nullptr);
      }
      // An FNV-1a style hash over the colours in drawing order, so reordered squares change it as
      // much as altered bytes do.
      for (const auto& b : r.boxes)
        for (const unsigned c : {b.c0, b.c1, b.c2}) hash = (hash ^ c) * 1099511628211ull;
      boxes += r.boxes.size();
    }
  }
  // 11 materials x 4 ambients x 483 squares. Checked apart from the hash, it tells a change in the
  // sectioning from a change in the shading.
  EXPECT_EQ(boxes, 21252u);
  EXPECT_EQ(hash, 12969213893715154898ull);
}

TEST(DrawEmbDesign3D, ShadingFollowsTheProfile) {
  // With ambient 0 and a material without roughness, light from +x falls on the half of
  // the profile that faces it, the falling half of a stitch along +x, and misses the
  // rising half.
  RecordingRenderer r;
  CDrawEmbDesign3D d(0.0f);
  d.renderer = &r;
  d.SetLightVector(1, 0, 0);
  // Without bumpiness the random draws cannot tilt the surface, so the dark square is exactly 0.
  CEmbThread t = Thread(40, 4);  // metallic sliver: bumpiness 0
  t.colours = {{0xFFFFFF, 1}};
  d.SetThread(t);
  d.DrawStitch3D({0, 0}, {60, 0}, nullptr);
  ASSERT_EQ(r.boxes.size(), 20u);
  // Squares 2 and 17 of the 20 mirror each other about the middle of the stitch, one on each
  // slope.
  EXPECT_EQ(r.boxes[2].c0, 0u);
  EXPECT_GT(r.boxes[17].c0, 0u);
}

TEST(DrawEmbDesign3D, WingNeedleHoles) {
  RecordingRenderer r;
  CDrawEmbDesign3D d(-1);
  d.renderer = &r;
  d.SetThread(WithEffect(Thread(), std::make_shared<CE_WingNeedle>()));
  EXPECT_TRUE(d.WingNeedle());
  d.DrawStitch3D({0, 0}, {3, 0}, nullptr);  // one section: a single hole
  ASSERT_EQ(r.boxes.size(), 1u);
  const auto& hole = r.boxes[0];
  // The hole is 1.5 wider than the thread's 4 and stays centred on the section's end at 3, hence
  // half of 5.5 is taken off.
  EXPECT_EQ(hole.x, 3.0f - 2.75f);
  EXPECT_EQ(hole.y, -2.75f);
  EXPECT_EQ(hole.w, 5.5f);
  // The OR is 0 only when all three bytes are, so the hole is black.
  EXPECT_EQ(hole.c0 | hole.c1 | hole.c2, 0u);
  r.boxes.clear();
  d.DrawStitch3D({0, 0}, {12, 0}, nullptr);
  ASSERT_EQ(r.boxes.size(), 4u);
  // Only the first and last of the four sections become holes; those between keep the thread's
  // width.
  EXPECT_EQ(r.boxes[0].w, 5.5f);
  EXPECT_EQ(r.boxes[1].w, 4.0f);
  EXPECT_EQ(r.boxes[2].w, 4.0f);
  EXPECT_EQ(r.boxes[3].w, 5.5f);
}

TEST(DrawEmbDesign3D, SpecialDataMovesTheStitch) {
  RecordingRenderer r;
  CDrawEmbDesign3D d(-1);
  d.renderer = &r;
  d.SetThread(Thread());
  SpecialDrawData special;
  special.threadCount = 2;
  special.offsets[0] = {-15, 0};
  special.offsets[1] = {15, 7};
  special.currentThread = 1;
  d.DrawStitch3D({0, 0}, {3, 0}, &special);
  ASSERT_EQ(r.boxes.size(), 1u);
  // currentThread 1 picks the offset (15, 7), so the stitch runs from (18 - 3, 7) to (18, 7). Its
  // one square is centred on that end, half a width of 2 back from it.
  EXPECT_EQ(r.boxes[0].x, 18.0f - 2.0f);
  EXPECT_EQ(r.boxes[0].y, 7.0f - 2.0f);
}

TEST(DrawEmbDesign3D, RendererMayFixTheSections) {
  struct Fixed final : KyvSoftware::Zr4::Drawing::IDD3DRenderer {
    void operator()(float, float, float, float, unsigned, unsigned, unsigned) override { ++boxes; }
    void operator()(float, float, float, float, unsigned, unsigned, unsigned, unsigned) override {}
    void Flush() override {}
    // Returning true replaces the drawer's own count, which would be 10 for this stitch.
    // FeltingRenderer does the same when active.
    bool CalculateNbOfSections(PointI, PointI, int& n) override {
      n = 1;
      return true;
    }
    void DocToBmp(float&, float&) const override {}
    void BmpToDoc(float&, float&) const override {}
    int boxes = 0;
  } fixed;
  CDrawEmbDesign3D d(-1);
  d.renderer = &fixed;
  d.SetThread(Variegated());
  d.DrawStitch3D({0, 0}, {30, 0}, nullptr);
  EXPECT_EQ(fixed.boxes, 1);
  // The colour still runs on by the stitch's own length.
  EXPECT_EQ(d.ColourIterator()->GetPosition(), 30);
}

TEST(DrawEmbDesign3D, PuffyFoamRaisesTheProfile) {
  auto foam = std::make_shared<CE_PuffyFoam>();
  foam->height = 40;
  CDrawEmbDesign3D plain(-1), raised(-1);
  plain.SetThread(Thread());
  raised.SetThread(WithEffect(Thread(), foam));
  ASSERT_EQ(plain.CurveModel().count, raised.CurveModel().count);
  // The curves have equally many pixels, so one index names the same place on both.
  const int middle = plain.CurveModel().count / 2;
  // The foam's bump is 1280 high at the middle of the profile; the bound of 1000 leaves some
  // slack.
  EXPECT_GT(raised.CurveModel().points[middle].y, plain.CurveModel().points[middle].y + 1000);
  // The texture modes use their own profile.
  CDrawEmbDesign3D texture(-1);
  // The mode has to be in place before SetThread, which builds the profile for it. The foam effect
  // then leaves no trace: the points equal those of a plain 17, 17, 25 profile.
  texture.drawMode = CDrawEmbDesign3D::kAlbedo;
  texture.SetThread(WithEffect(Thread(), foam));
  CCurveModel model;
  model.BuildCurvePoints(17, 17, 25, 10.0f);
  EXPECT_EQ(texture.CurveModel().points, model.points);
}

TEST(DrawEmbDesign3D, TextureModes) {
  CEmbThread t = Thread(40, 3);
  t.colours = {{0x102030, 1}};
  struct Case {
    int mode;
    unsigned c0, c1, c2;
  };
  // Albedo: the thread's colour unshaded, through linear light and back; glow mask:
  // black without alternative colours; display albedo: the albedo; material map: the
  // metallic bytes.
  const unsigned albedo = IDD3DColourIterator::Convert(LinearFromByte(0x30), LinearFromByte(0x20),
                                                       LinearFromByte(0x10));
  // Convert packs the first channel into the lowest byte. The last shift needs no mask as long as
  // the top byte is 0.
  const Case albedoCase{1, albedo & 0xFF, (albedo >> 8) & 0xFF, albedo >> 16};
  EXPECT_EQ(albedoCase.c0, 47u);  // a byte may lose one on the way
  for (const Case& c : {albedoCase, Case{5, 0, 0, 0}, Case{6, albedoCase.c0, albedoCase.c1, albedoCase.c2},
                        Case{4, 229, 178, 0}}) {
    RecordingRenderer r;
    CDrawEmbDesign3D d(-1);
    d.renderer = &r;
    d.drawMode = c.mode;
    d.SetThread(t);
    d.DrawStitch3D({0, 0}, {9, 0}, nullptr);
    ASSERT_EQ(r.boxes.size(), 3u) << c.mode;
    for (const auto& b : r.boxes) {
      EXPECT_EQ(b.c0, c.c0) << c.mode;
      EXPECT_EQ(b.c1, c.c1) << c.mode;
      EXPECT_EQ(b.c2, c.c2) << c.mode;
    }
  }
  // Height map: the stitch direction in the first two bytes, the raised profile after.
  RecordingRenderer r;
  CDrawEmbDesign3D d(-1);
  d.renderer = &r;
  d.drawMode = CDrawEmbDesign3D::kHeightMap;
  d.SetThread(t);
  d.DrawStitch3D({0, 9}, {0, 0}, nullptr);  // upwards: turned to point down
  ASSERT_EQ(r.boxes.size(), 3u);
  EXPECT_EQ(r.boxes[0].c0, 127u);
  // The tiny term in the divisor keeps the quotient just under 1, so 253.99... is cut to 253. The
  // sideways part is 0 and stays at the middle value 127.
  EXPECT_EQ(r.boxes[0].c1, 253u);  // 9 / (9 + 1e-10) x 127 + 127, truncated
  EXPECT_GT(r.boxes[1].c2, r.boxes[2].c2);
  // Normal map: unit normals, and the frame counter runs on by the sections drawn.
  r.boxes.clear();
  // The thread is not set again, as the height map and the normal map are both texture modes.
  d.drawMode = CDrawEmbDesign3D::kNormalMap;
  d.DrawStitch3D({0, 0}, {9, 0}, nullptr);
  ASSERT_EQ(r.boxes.size(), 3u);
  for (const auto& b : r.boxes) {
    // Undoes the coding n x 127 + 127. One byte step is about 0.008, so the tolerance of 0.05
    // absorbs the rounding of three channels.
    const double x = (b.c0 - 127.0) / 127, y = (b.c1 - 127.0) / 127, z = (b.c2 - 127.0) / 127;
    EXPECT_NEAR(x * x + y * y + z * z, 1.0, 0.05);
  }
  // The count is 3 and not 6: the three height map sections drawn before by the same object did
  // not move it.
  EXPECT_EQ(d.FrameCounter(), 3);
}

TEST(DrawEmbDesign3D, AlternativeColoursInTheTextureModes) {
  // The file must exist before the first lookup, since the table is shared by the whole process
  // and read once. The last field of a line is the glow flag, the three before it the colour.
  DrawingTests::AlternativeColourFile file("2527, Robison-Anton Rayon 40, 0, 67, 177, 1\n"
                                           "7, M, 9, 8, 7, 0\n");
  CEmbThread glowing = MakeSoldierBlue();  // Robison-Anton Rayon 40 2527
  CEmbThread other = Thread();
  // Serial number and manufacturer together match the file's second line.
  other.serialNumber = "7";
  other.manufacturerName = "M";
  unsigned colour = 0;
  bool glow = false;
  // Finding this made-up thread proves that the table came from the file above. If an earlier test
  // had loaded it already, the expected colours could not appear, so the test is skipped.
  if (!CAlternativeColourLookup::instance().LookupAlternativeColour(other, colour, glow))
    GTEST_SKIP() << "the process-wide table was read before this test";
  struct Case {
    int mode;
    const CEmbThread* thread;
    unsigned c0, c1, c2;
  };
  // Mode 5 paints white for a thread flagged as glowing and black otherwise; mode 6 paints the
  // colour from the file in place of the thread's own.
  for (const Case& c : {Case{5, &glowing, 255, 255, 255}, Case{5, &other, 0, 0, 0},
                        Case{6, &glowing, 0, 67, 177}, Case{6, &other, 9, 8, 7}}) {
    RecordingRenderer r;
    CDrawEmbDesign3D d(-1);
    d.renderer = &r;
    d.drawMode = c.mode;
    d.SetThread(*c.thread);
    d.DrawStitch3D({0, 0}, {6, 0}, nullptr);
    ASSERT_EQ(r.boxes.size(), 2u);
    for (const auto& b : r.boxes) {
      EXPECT_EQ(b.c0, c.c0) << c.mode;
      EXPECT_EQ(b.c1, c.c1) << c.mode;
      EXPECT_EQ(b.c2, c.c2) << c.mode;
    }
  }
}

}  // namespace draw_emb_design3_d_test
