/*
 * Checks the settings object of the express embroidery export and the small types around it. The
 * tests pin the values a fresh object holds, the reading of its per-layer lists past their end,
 * and a copy that carries its functions along. They also pin the thread made from three colour
 * bytes, and the ownership of a sub-design by the embroidery object. None of them renders a
 * drawing, so a failure here points at the settings and not at the stitching.
 */
#include "export/ExpressEmbroideryParams.h"

#include <gtest/gtest.h>

#include <memory>

#include "export/expressembroidery/Embroidery.h"
#include "zr4/emb/EmbSubDesign.h"

namespace express_embroidery_params_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

TEST(ExpressEmbroideryParams, Defaults) {
  const ExpressEmbroideryParams params;
  EXPECT_FALSE(params.renderedBitmapSink);
  EXPECT_FALSE(params.area.has_value());
  EXPECT_FALSE(params.backgroundColour.has_value());
  EXPECT_FALSE(params.threadMapper);
  EXPECT_EQ(params.method, 0);
  EXPECT_EQ(params.outlineCreationMethod, 0);
  EXPECT_EQ(params.outlineLineType, 2);
  EXPECT_EQ(params.outlineLineValue, 40);
  // Colours in the settings have alpha in the top byte, then red, green and blue, so this default
  // is opaque blue.
  EXPECT_EQ(params.outlineLineColour, 0xFF0000FFu);
  EXPECT_FALSE(params.applique);
  EXPECT_TRUE(params.appliqueUseOption2);
  EXPECT_EQ(params.appliquePieceMargin, 0);
  EXPECT_TRUE(params.appliqueMatchPlacementLine);
  EXPECT_EQ(params.fabricType, 1);
  EXPECT_TRUE(params.designUnderlay.empty());
  EXPECT_TRUE(params.fillSatinBias.empty());
}

// A list is indexed by the layer's kind, the area layer at 0 and the line layer at 1. A kind past
// the end, or a negative one, must read as no bias and no underlay, so that short or empty lists
// are valid settings.
TEST(ExpressEmbroideryParams, PerKindListsReadBeyondTheirEnd) {
  ExpressEmbroideryParams params;
  EXPECT_EQ(params.FillSatinBiasOf(kExpressAreaLayer), 0);
  EXPECT_FALSE(params.UnderlayOf(kExpressLineLayer));
  params.fillSatinBias = {3};
  params.designUnderlay = {2, 1};
  EXPECT_EQ(params.FillSatinBiasOf(kExpressAreaLayer), 3);
  EXPECT_EQ(params.FillSatinBiasOf(kExpressLineLayer), 0);
  EXPECT_EQ(params.FillSatinBiasOf(-1), 0);
  EXPECT_FALSE(params.UnderlayOf(kExpressAreaLayer));  // only the value 1 asks for underlay
  EXPECT_TRUE(params.UnderlayOf(kExpressLineLayer));
  EXPECT_FALSE(params.UnderlayOf(2));
}

TEST(ExpressEmbroideryParams, CopiesCarryFunctionsAndLists) {
  ExpressEmbroideryParams params;
  int sunk = 0;
  // The counter is captured by reference, so a call through the copy's function still reaches this
  // variable.
  params.renderedBitmapSink = [&sunk](const Graphics::CColourMap32bit&, const std::string&) { ++sunk; };
  params.threadMapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  params.area = CommonTypes::RectI{-5, -6, 7, 8};
  params.fillSatinBias = {0, 8};
  const ExpressEmbroideryParams copy = params;
  copy.renderedBitmapSink(Graphics::CColourMap32bit(), "x");
  EXPECT_EQ(sunk, 1);
  EXPECT_EQ(copy.threadMapper(1, 2, 3).serialNumber, "RGB(1,2,3");
  EXPECT_EQ(copy.area.value(), (CommonTypes::RectI{-5, -6, 7, 8}));
  EXPECT_EQ(copy.fillSatinBias, (std::vector<std::uint8_t>{0, 8}));
}

TEST(ExpressEmbroideryParams, RGBThreadMapperNamesTheColour) {
  const ThreadMapper mapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  struct Case {
    std::uint8_t r, g, b;
    const char* code;
  };
  for (const Case& c : {Case{255, 255, 255, "RGB(255,255,255"}, Case{0, 0, 0, "RGB(0,0,0"},
                        Case{18, 52, 86, "RGB(18,52,86"}}) {
    SCOPED_TRACE(c.code);
    const Zr4::CEmbThread thread = mapper(c.r, c.g, c.b);
    EXPECT_EQ(thread.manufacturerName, "RGB");
    EXPECT_EQ(thread.serialNumber, c.code);
    EXPECT_EQ(thread.nickName, "");
    EXPECT_EQ(thread.threadWeight, 40);
    EXPECT_EQ(thread.materialType, Zr4::kMaterialRayon);
    ASSERT_EQ(thread.colours.size(), 1u);
    // A thread's colour has red in the lowest byte, the reverse of the settings' colours: 18, 52,
    // 86 gives 0x563412.
    EXPECT_EQ(thread.colours[0].colour, c.r | c.g << 8 | c.b << 16);
    EXPECT_EQ(thread.colours[0].length, 1u);
  }
}

TEST(Embroidery, HoldsTheSubDesign) {
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  design->AddColourStitch(Zr4::MakeSoldierBlue(), {3, 4});
  // The address is taken before the move, as the pointer is empty afterwards; the check below
  // shows that the very same object is held and not a clone.
  const Zr4::IEmbSubDesign* raw = design.get();
  ExpressEmbroideryResult result{std::make_unique<Embroidery>(std::move(design)), false, 0, {}};
  EXPECT_EQ(&result.embroidery->GetEmbroidery(), raw);
  EXPECT_EQ(result.embroidery->GetEmbroidery().GetStitchCount(), 1u);
  EXPECT_THROW(Embroidery(nullptr), std::invalid_argument);

  const ExpressEmbroideryResult none;
  EXPECT_EQ(none.embroidery, nullptr);
  EXPECT_FALSE(none.failed);
}

}  // namespace express_embroidery_params_test
