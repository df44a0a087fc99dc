#include "autoloom/creation/AutoloomCreation.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/SubDesignAlgorithms.h"
#include "autoloom/imagetoareas/PictureFixture.h"

namespace autoloom_creation_test {

using namespace KyvSoftware;
using namespace AutoloomCreation;
using CommonTypes::SizeI;
using Graphics::CColourMap32bit;
using namespace AutoloomTesting;

namespace {

CColourMap32bit TwoSquares() {
  CColourMap32bit picture(120, 80, kWhite);
  FillRect(picture, 10, 10, 30, 30, kRed);
  FillRect(picture, 70, 20, 40, 40, kBlue);
  return picture;
}

// What the export hands in: one picture pixel is one design unit.
CITCParameters ExportParameters(int creationType) {
  CITCParameters p;
  p.creationType = creationType;
  p.scaleToSize = false;
  p.pixelSize = 0.1;
  return p;
}

std::size_t Count(const ShapeListObjects::CShapeList& list, int type) {
  std::size_t n = 0;
  for (const auto& entry : list) n += entry->object->ObjectName() == type;
  return n;
}

}  // namespace

TEST(AutoloomCreation, RefusesEmptyPicturesAndDoesNothingWithoutOutputs) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  CITCParameters p = ExportParameters(CITCParameters::AutomaticCreation);
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
  Transform transform{2, 3, 4};
  ShapeListObjects::CShapeList list;
  EXPECT_FALSE(CreateQuickEmbroidery(CColourMap32bit(0, 100, 0), colours, p, {true, 10}, areas, transform, &list,
                                     nullptr).has_value());
  EXPECT_FALSE(CreateQuickEmbroidery(picture, {}, p, {true, 10}, areas, transform, &list, nullptr).has_value());
  const auto nothing = CreateQuickEmbroidery(picture, colours, p, {true, 10}, areas, transform, nullptr, nullptr);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing->empty());
  EXPECT_EQ(transform.scale, 2.0f);
  EXPECT_TRUE(list.empty());
}

TEST(AutoloomCreation, ExpressEmbroideryEndToEnd) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  CITCParameters p = ExportParameters(CITCParameters::AutomaticCreation);
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
  Transform transform{2, 3, 4};
  ShapeListObjects::CShapeList list;
  Zr4::CEmbSubDesign design;
  const auto result = CreateQuickEmbroidery(picture, colours, p, {true, 10}, areas, transform, &list, &design);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(transform.scale, 1.0f);
  EXPECT_EQ(transform.offsetX, 0.0f);
  EXPECT_EQ(transform.offsetY, 0.0f);
  EXPECT_GE(Count(list, ShapeListObjects::eColourStitch), 2u);
  EXPECT_EQ(Count(list, ShapeListObjects::eJumpStitch), 0u);
  EXPECT_GT(design.GetStitchCount(), 0u);
  // Not moved: the stitches lie over the squares of the picture.
  const auto bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  EXPECT_GE(bounds.left, 5);
  EXPECT_LE(bounds.right, 115);
  // Each colour change sits at the first point of the first later object that is not one.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->object->ObjectName() != ShapeListObjects::eColourStitch) continue;
    auto later = std::next(it);
    while (later != list.end() && (*later)->object->ObjectName() == ShapeListObjects::eColourStitch) ++later;
    if (later == list.end()) continue;
    EXPECT_EQ(*(*it)->object->GetFirstPoint(nullptr), *(*later)->object->GetFirstPoint(nullptr));
  }
  // The caller's areas are untouched: no creators.
  for (const auto& area : areas) EXPECT_EQ(area->creator, nullptr);
}

TEST(AutoloomCreation, TraceRouteEndToEnd) {
  // A drawn frame and a bar, three pixels wide: lines to trace.
  CColourMap32bit picture(120, 80, kWhite);
  FillRect(picture, 10, 10, 50, 3, kRed);
  FillRect(picture, 10, 47, 50, 3, kRed);
  FillRect(picture, 10, 10, 3, 40, kRed);
  FillRect(picture, 57, 10, 3, 40, kRed);
  FillRect(picture, 80, 10, 3, 50, kBlue);
  StitchParameters::CAutoloomPreferences preferences;
  CITCParameters p = ExportParameters(CITCParameters::TraceCreation);
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
  Transform transform;
  ShapeListObjects::CShapeList list;
  Zr4::CEmbSubDesign design;
  const auto result =
      CreateQuickTraceAppliqueBorder(picture, p, {true, 10}, preferences, areas, colours, transform, &list, &design);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(result->count(TraceFailed), 0u);
  EXPECT_GT(design.GetStitchCount(), 0u);
  // A trace type the run does not know is a failure, and nothing is made.
  preferences.trace.type = 3;
  ShapeListObjects::CShapeList second;
  EXPECT_FALSE(CreateQuickTraceAppliqueBorder(picture, p, {true, 10}, preferences, areas, colours, transform,
                                              &second, nullptr)
                   .has_value());
  EXPECT_TRUE(second.empty());
}

TEST(AutoloomCreation, FailedAnalysesAndBadColourIndex) {
  const CColourMap32bit picture = TwoSquares();
  StitchParameters::CAutoloomPreferences preferences;
  CITCParameters p = ExportParameters(CITCParameters::BorderCreation);
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
  Transform transform;
  ShapeListObjects::CShapeList list;
  preferences.border.type = StitchParameters::Border::None;
  EXPECT_FALSE(CreateQuickTraceAppliqueBorder(picture, p, {true, 10}, preferences, areas, colours, transform, &list,
                                              nullptr)
                   .has_value());
  preferences.border.type = StitchParameters::Border::Running;
  EXPECT_TRUE(CreateQuickTraceAppliqueBorder(picture, p, {true, 10}, preferences, areas, colours, transform, &list,
                                             nullptr)
                  .has_value());
  CITCParameters unknown = ExportParameters(7);
  EXPECT_FALSE(
      CreateQuickEmbroidery(picture, colours, unknown, {true, 10}, areas, transform, &list, nullptr).has_value());
  // A colour index outside the list ends the run as a failure, not a crash.
  CITCParameters automatic = ExportParameters(CITCParameters::AutomaticCreation);
  ColourList one{colours[0]};
  for (auto& area : areas) area->colourIndex = 5;
  EXPECT_FALSE(CreateQuickEmbroidery(picture, one, automatic, {true, 10}, areas, transform, &list, nullptr)
                   .has_value());
}

}  // namespace autoloom_creation_test
