/*
 * Paints small pictures in memory, turns them into embroidery and checks the objects, stitches,
 * transform and failure results that come back. Each test follows one path: a picture and creation
 * parameters go through SetupImageAreasForExpressTypes, which fills the colour list and the image
 * areas, and these then feed CreateQuickEmbroidery or CreateQuickTraceAppliqueBorder. The setup
 * has to come first, with the same picture, since the creation calls take its colours and areas as
 * input. Several tests run more than one creation on the same areas, so they also rely on a run
 * leaving its input usable.
 */
#include "autoloom/creation/AutoloomCreation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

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

// FillRect takes left, top, width and height, so red covers columns 10 to 39 and blue columns 70
// to 109. The 30 white columns between them keep the squares apart, and the bounds check in the
// end-to-end test depends on these numbers.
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
  // With scaleToSize off, the pixel size decides the transform's scale: 0.1 gives 1.0, and the 0.2
  // set in a later test gives 2.0.
  p.pixelSize = 0.1;
  return p;
}

std::size_t Count(const ShapeListObjects::CShapeList& list, int type) {
  std::size_t n = 0;
  // The comparison yields 0 or 1, so adding it counts the matches.
  for (const auto& entry : list) n += entry->object->ObjectName() == type;
  return n;
}

// Every stitch's position, type, flag and visibility, in order.
std::vector<std::tuple<int, int, int, int, bool>> StitchesOf(const Zr4::CEmbSubDesign& design) {
  // Plain tuples bring their own equality, so two designs can be compared whole with one
  // EXPECT_EQ, and a difference in order or length fails too.
  std::vector<std::tuple<int, int, int, int, bool>> out;
  for (const Zr4::CEmbStitch& s : design.Stitches())
    out.emplace_back(s.position.x, s.position.y, static_cast<int>(s.type), static_cast<int>(s.flag), s.visible);
  return out;
}

std::vector<int> TypesOf(const ShapeListObjects::CShapeList& list) {
  std::vector<int> types;
  for (const auto& entry : list) types.push_back(entry->object->ObjectName());
  return types;
}

}  // namespace

// With a keeper alive the driver's own areas, creators and all, end in the innermost keeper
// instead of being let go, and the objects and stitches are those of a creation without one.
TEST(AutoloomCreation, AreasKeptFromACreationAreTheDriversAndLeaveItAsItWas) {
  // A fixed seed makes a failing trial repeatable; SCOPED_TRACE adds its number to the failure
  // message.
  std::mt19937 random(18104);
  int stitched = 0;
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    CColourMap32bit picture = trial == 0 ? TwoSquares() : CColourMap32bit(160, 120, kWhite);
    const std::uint32_t colours[] = {kRed, kBlue, kGreen, 0xFF203040u};
    // Trial 0 keeps the two squares and draws nothing more. The others get one to five rectangles,
    // for example five in trial 4 and one in trial 5, and later ones may cover earlier ones.
    for (int k = 0; trial > 0 && k < 1 + trial % 5; ++k) {
      const int x = static_cast<int>(random() % 120), y = static_cast<int>(random() % 90);
      FillRect(picture, x, y, 8 + static_cast<int>(random() % 40), 6 + static_cast<int>(random() % 30),
               colours[random() % 4]);
    }
    for (const int creation : {CITCParameters::AutomaticCreation, CITCParameters::QuickRunCreation}) {
      const StitchParameters::CAutoloomPreferences preferences;
      CITCParameters p = ExportParameters(creation);
      ColourList found;
      ImageAreaList areas;
      // A picture that yields no areas is skipped rather than failed, which is why the stitched
      // runs are counted and checked at the end.
      if (!SetupImageAreasForExpressTypes(picture, {}, preferences, p, found, areas) || areas.empty()) continue;
      const auto make = [&](ShapeListObjects::CShapeList& list, Zr4::CEmbSubDesign& design) {
        // Parameters and transform are fresh for each call, so nothing the first run writes to
        // them can reach the second and blur the comparison.
        CITCParameters q = p;
        Transform transform{};
        return CreateQuickEmbroidery(picture, found, q, {true, 10}, areas, transform, &list, &design).has_value();
      };
      ShapeListObjects::CShapeList plainList, keptList;
      Zr4::CEmbSubDesign plainDesign, keptDesign;
      ASSERT_TRUE(make(plainList, plainDesign));
      EXPECT_EQ(KeepAreasLetGo::OnThisThread(), nullptr);
      {
        // Two nested keepers show which one receives the areas: the inner must get them all and
        // the outer none.
        KeepAreasLetGo outer;
        {
          KeepAreasLetGo inner;
          EXPECT_EQ(KeepAreasLetGo::OnThisThread(), &inner);
          ASSERT_TRUE(make(keptList, keptDesign));
          EXPECT_EQ(inner.areas.size(), areas.size());
          for (const auto& kept : inner.areas) {
            ASSERT_NE(kept, nullptr);
            // A count of one means the keeper is the sole owner, so the driver has dropped its own
            // references by the time it returns.
            EXPECT_EQ(kept.use_count(), 1);
            // Kept areas must be different objects from the ones passed in, which proves the
            // driver works on areas of its own.
            for (const auto& given : areas) EXPECT_NE(kept.get(), given.get());
          }
          // Only automatic creation is held to this rule: an area without a creator must carry the
          // NoStitches flag.
          if (creation == CITCParameters::AutomaticCreation) {
            for (const auto& kept : inner.areas)
              EXPECT_TRUE(kept->creator != nullptr || kept->HasFlag(CImageArea::NoStitches));
          }
        }
        // Ending the inner scope makes the outer keeper current again, so keepers have to be
        // destroyed in reverse order of creation.
        EXPECT_EQ(KeepAreasLetGo::OnThisThread(), &outer);
        EXPECT_TRUE(outer.areas.empty());
      }
      EXPECT_EQ(KeepAreasLetGo::OnThisThread(), nullptr);
      EXPECT_EQ(TypesOf(keptList), TypesOf(plainList));
      EXPECT_EQ(StitchesOf(keptDesign), StitchesOf(plainDesign));
      stitched += !plainDesign.Stitches().empty();
    }
  }
  // Twelve trials with two creation types give at most 24 runs. At least 13 must have produced
  // stitches, or the equalities above could pass on empty designs.
  EXPECT_GT(stitched, 12);
}

TEST(AutoloomCreation, RefusesEmptyPicturesAndDoesNothingWithoutOutputs) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  CITCParameters p = ExportParameters(CITCParameters::AutomaticCreation);
  ColourList colours;
  ImageAreaList areas;
  ASSERT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
  // Values that no identity transform has, so a write by any of the three calls below would show
  // in the scale.
  Transform transform{2, 3, 4};
  ShapeListObjects::CShapeList list;
  EXPECT_FALSE(CreateQuickEmbroidery(CColourMap32bit(0, 100, 0), colours, p, {true, 10}, areas, transform, &list,
                                     nullptr).has_value());
  EXPECT_FALSE(CreateQuickEmbroidery(picture, {}, p, {true, 10}, areas, transform, &list, nullptr).has_value());
  // With neither a list nor a sub-design the call succeeds with an empty result, unlike the two
  // refusals above, which return no value.
  const auto nothing = CreateQuickEmbroidery(picture, colours, p, {true, 10}, areas, transform, nullptr, nullptr);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing->empty());
  EXPECT_EQ(transform.scale, 2.0f);
  // This list was handed to both refused calls, so it also shows that they added nothing before
  // giving up.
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
  // The transform is an output: the 2, 3, 4 it came in with are replaced, here by the identity.
  EXPECT_EQ(transform.scale, 1.0f);
  EXPECT_EQ(transform.offsetX, 0.0f);
  EXPECT_EQ(transform.offsetY, 0.0f);
  EXPECT_GE(Count(list, ShapeListObjects::eColourStitch), 2u);
  EXPECT_EQ(Count(list, ShapeListObjects::eJumpStitch), 0u);
  EXPECT_GT(design.GetStitchCount(), 0u);
  // Not moved: the stitches lie over the squares of the picture.
  const auto bounds = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  // The squares span 10 to 110 across, so the limits leave five units of slack on either side.
  EXPECT_GE(bounds.left, 5);
  EXPECT_LE(bounds.right, 115);
  // Each colour change sits at the first point of the first later object that is not one.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->object->ObjectName() != ShapeListObjects::eColourStitch) continue;
    // In a list of change, change, object, both changes are compared with that object. Changes at
    // the end of the list have nothing after them and are skipped.
    auto later = std::next(it);
    while (later != list.end() && (*later)->object->ObjectName() == ShapeListObjects::eColourStitch) ++later;
    if (later == list.end()) continue;
    EXPECT_EQ(*(*it)->object->GetFirstPoint(nullptr), *(*later)->object->GetFirstPoint(nullptr));
  }
  // The caller's areas are untouched: no creators.
  for (const auto& area : areas) EXPECT_EQ(area->creator, nullptr);
}

// Objects alone (no sub-design asked for) at one design unit a pixel are the same objects,
// and none was stitched: the transform cannot depend on stitches there. Off that scale the
// stitches are made, as the transform centres them.
TEST(AutoloomCreation, ObjectsAloneAreNotStitchedWhereTheTransformNeedsNoStitches) {
  const CColourMap32bit picture = TwoSquares();
  const StitchParameters::CAutoloomPreferences preferences;
  // Every call builds its own areas, so the runs are independent; the transform goes back through
  // the reference and the objects through the returned list.
  const auto run = [&](double pixelSize, bool withDesign, Transform& transform) {
    CITCParameters p = ExportParameters(CITCParameters::AutomaticCreation);
    p.pixelSize = pixelSize;
    ColourList colours;
    ImageAreaList areas;
    // EXPECT is needed here because the ASSERT macros return without a value and cannot be used in
    // a lambda that returns a list.
    EXPECT_TRUE(SetupImageAreasForExpressTypes(picture, {}, preferences, p, colours, areas));
    ShapeListObjects::CShapeList list;
    Zr4::CEmbSubDesign design;
    EXPECT_TRUE(CreateQuickEmbroidery(picture, colours, p, {true, 10}, areas, transform, &list,
                                      withDesign ? &design : nullptr)
                    .has_value());
    return list;
  };
  // Objects whose stitch buffers hold stitches.
  const auto stitched = [](const ShapeListObjects::CShapeList& list) {
    std::size_t n = 0;
    for (const auto& entry : list) n += entry->object->GetStitchBuffer()->GetStitches(nullptr, UINT32_MAX) > 0;
    return n;
  };
  const auto points = [](const ShapeListObjects::CShapeList& list) {
    std::vector<CommonTypes::PointI> out;
    // Objects without a first point are left out, so the result can be shorter than the list.
    for (const auto& entry : list)
      if (const auto* first = entry->object->GetFirstPoint(nullptr)) out.push_back(*first);
    return out;
  };

  Transform alone{2, 3, 4}, withDesign{2, 3, 4};
  const auto objects = run(0.1, false, alone);
  const auto designed = run(0.1, true, withDesign);
  // Guards the next check, since an empty list would also count zero stitched objects.
  ASSERT_FALSE(objects.empty());
  EXPECT_EQ(stitched(objects), 0u);
  EXPECT_GT(stitched(designed), 0u);
  EXPECT_EQ(points(objects), points(designed));
  EXPECT_EQ(alone.scale, 1.0f);
  EXPECT_EQ(alone.offsetX, 0.0f);
  EXPECT_EQ(alone.offsetY, 0.0f);

  // At 0.2 the offsets come from centring the stitches. Equal offsets with and without a
  // sub-design show that leaving it out does not change the placement.
  Transform scaledAlone, scaledWithDesign;
  run(0.2, false, scaledAlone);
  run(0.2, true, scaledWithDesign);
  EXPECT_EQ(scaledAlone.scale, 2.0f);
  EXPECT_NE(scaledAlone.offsetX, 0.0f);
  EXPECT_EQ(scaledAlone.offsetX, scaledWithDesign.offsetX);
  EXPECT_EQ(scaledAlone.offsetY, scaledWithDesign.offsetY);
}

TEST(AutoloomCreation, TraceRouteEndToEnd) {
  // A drawn frame and a bar, three pixels wide: lines to trace.
  CColourMap32bit picture(120, 80, kWhite);
  // The four red strips overlap at the corners and close a frame covering columns 10 to 59 and
  // rows 10 to 49.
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
  // Here the areas come before the colours, the reverse of CreateQuickEmbroidery.
  const auto result =
      CreateQuickTraceAppliqueBorder(picture, p, {true, 10}, preferences, areas, colours, transform, &list, &design);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(result->count(TraceFailed), 0u);
  EXPECT_GT(design.GetStitchCount(), 0u);
  // A trace type the run does not know is a failure, and nothing is made.
  preferences.trace.type = 3;
  // A new list is needed, because the first one already holds the objects of the successful run.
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
  // The same areas and list are used again after the failure, so only the border type separates
  // the refused run from the accepted one.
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
  // One colour leaves 0 as the only valid index, so 5 is out of range. The areas are changed in
  // place, so this case has to stay last.
  for (auto& area : areas) area->colourIndex = 5;
  EXPECT_FALSE(CreateQuickEmbroidery(picture, one, automatic, {true, 10}, areas, transform, &list, nullptr)
                   .has_value());
}

}  // namespace autoloom_creation_test
