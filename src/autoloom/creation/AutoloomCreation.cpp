/*
 * Takes image areas and colours through to design objects and stitches. The entry points check
 * their input and meet in MakeShapeListAndDesign, where a local driver analyses the areas and
 * fills a shape list, which is then sized and stitched. Stitching comes before the caller's list
 * is moved by the resulting transform, so list and design end up in the same coordinates.
 * CITCParameters is written as well as read: preferences and the creation type go into the
 * caller's object. A per-thread chain of KeepAreasLetGo objects decides whether the driver's areas
 * are released here or handed on.
 */
#include "autoloom/creation/AutoloomCreation.h"

#include <exception>
#include <iterator>
#include <memory>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ImageIO.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace AutoloomCreation {

namespace {

using KyvSoftware::CITCParameters;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;

// Innermost keeper on this thread, not owned; the keepers chain through m_outer.
thread_local KeepAreasLetGo* t_keep = nullptr;

// The sides are checked for sign before the casts, as a negative one would turn into a huge
// unsigned number. The product is taken in 64 bits: 70000 x 70000 is 4900000000, which no longer
// fits in 32.
bool UsablePicture(const KyvSoftware::Graphics::CColourMap32bit& picture) {
  const SizeI size = picture.GetSize();
  if (size.width <= 0 || size.height <= 0) return false;
  return std::uint64_t(size.width) * std::uint64_t(size.height) <= KyvSoftware::Graphics::kMaxDecodedPixels;
}

// Colour changes take the first point of what they introduce; quick-run applique areas
// keep only their applique.
void PrepareObjects(ShapeListObjects::CShapeList& list, int creationType) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == nullptr || (*it)->object == nullptr) continue;
    ShapeListObjects::MyObject& object = *(*it)->object;
    if (object.ObjectName() == ShapeListObjects::eColourStitch) {
      // Scans ahead past null entries and further colour changes, so in a run such as colour,
      // colour, area both changes take the area's first point. A colour change with no object
      // after it keeps the point it had.
      for (auto later = std::next(it); later != list.end(); ++later) {
        if (*later == nullptr || (*later)->object == nullptr) continue;
        if ((*later)->object->ObjectName() == ShapeListObjects::eColourStitch) continue;
        if (const PointI* first = (*later)->object->GetFirstPoint(nullptr)) {
          object.SetPoint("single", first, ShapeListObjects::eCurvePoint, ShapeListObjects::EnumPointParameters());
        }
        break;
      }
    } else if (creationType == CITCParameters::QuickRunCreation) {
      if (auto* area = dynamic_cast<ShapeListObjects::SArea*>(&object); area != nullptr && area->IsApplique()) {
        area->hasLine = false;
        area->hasFill = false;
      }
    }
  }
}

}  // namespace

bool AnalysingImageAreas(KyvSoftware::CImageToStitches& driver, const ImageAreaList& areas, const ColourList& colours,
                         CITCParameters& p, const StitchParameters::CAutoloomPreferences* preferences) {
  // The preferences must reach the driver's copy.
  if (preferences != nullptr) {
    // Written into the caller's p, so the change remains after the call, also when the analysis
    // fails.
    if (p.creationType == CITCParameters::TraceCreation) preferences->trace.SetupParameters(p);
    if (p.creationType == CITCParameters::BorderCreation) preferences->border.SetupParameters(p);
  }
  if (!driver.Initialize(p, areas, colours)) return false;
  switch (p.creationType) {
    case CITCParameters::AutomaticCreation:
      // Each area's decision reads the parameters and colours and writes only that area.
      KyvSoftware::ForEachOnCoresLargestFirst(
          driver.areas.size(), [&driver](std::size_t i) { return driver.AreaWeight(i); },
          [&driver](std::size_t i) { driver.DetermineStitchType(static_cast<int>(i)); });
      break;
    case CITCParameters::TraceCreation:
      // Without preferences nothing is forced, and the areas go on to the ordering as Initialize
      // left them; CreateQuickEmbroidery gets here that way.
      if (preferences != nullptr) {
        if (preferences->trace.type > 2) return false;
        driver.ForceAreasToTrace(static_cast<KyvSoftware::CImageToStitches::TraceOption>(preferences->trace.type));
      }
      break;
    case CITCParameters::BorderCreation:
      if (preferences != nullptr) {
        switch (preferences->border.type) {
          case StitchParameters::Border::Satin: driver.ForceAreasToQuickBorder(); break;
          case StitchParameters::Border::Running: driver.ForceAreasToQuickRun(1); break;
          case StitchParameters::Border::Double: driver.ForceAreasToQuickRun(2); break;
          case StitchParameters::Border::Triple: driver.ForceAreasToQuickRun(3); break;
          case StitchParameters::Border::Motif: driver.ForceAreasToQuickMotif(); break;
          default: return false;
        }
      }
      break;
    case CITCParameters::QuickRunCreation:
      driver.ForceAreasToQuickRun(1);
      break;
    default:
      return false;
  }
  driver.OrderStitchObjects(nullptr);
  return true;
}

CreateResult MakeShapeListAndDesign(const KyvSoftware::Graphics::CColourMap32bit&, const ColourList& colours,
                                    CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                    const StitchParameters::CAutoloomPreferences* preferences,
                                    const ImageAreaList& areas, Transform& transform,
                                    ShapeListObjects::CShapeList* list, KyvSoftware::Zr4::IEmbSubDesign* design) {
  try {
    KyvSoftware::CImageToStitches driver;
    if (!AnalysingImageAreas(driver, areas, colours, p, preferences)) return {};
    // The decisions made on the cores leave freed memory in every thread's pool.
    KyvSoftware::ReturnFreeMemory();
    ShapeListObjects::CShapeList temporary;
    // A caller who wants only the design still needs objects to stitch, so they go into a list
    // that dies with this call.
    ShapeListObjects::CShapeList& shapes = list != nullptr ? *list : temporary;
    driver.CreateCanObjs(shapes, p.creationType == CITCParameters::AutomaticCreation, nullptr);
    PrepareObjects(shapes, p.creationType);
    KyvSoftware::ReturnFreeMemory();
    const SizeI size = driver.GetStitchAreaSize();
    // An area without extent counts as failure, though a caller's list may already hold the new
    // objects by now.
    if (size.width == 0 || size.height == 0) return {};
    // A missing side becomes 0, which the sizing ignores: width 500 without a height gives 500 x 0
    // and only the width is fitted.
    KyvSoftware::optional<SizeI> target;
    // A size without a value takes no part in the fit.
    if (p.scaleToSize) target = SizeI{p.width.value_or(0), p.height.value_or(0)};
    // Reset first, since the identity has to stand when no stitches are made, and when the sizing
    // returns null for an empty list without touching it.
    transform = Transform{};
    // Stitches nobody takes are made only when the transform depends on them.
    if (design != nullptr || SizingDependsOnStitches(p.pixelSize, target)) {
      auto out = CreateSizedOutputDesign(shapes, p.pixelSize, target, ties, transform);
      if (design != nullptr && out != nullptr) KyvSoftware::Zr4::StitchAlgorithms::CopyMoving(*out, *design, true);
    }
    // Must follow the stitching: that step reads the objects in their own units, and objects
    // already moved would be scaled a second time. The function object refers to the caller's
    // transform, which outlives the call.
    if (list != nullptr) AlterPointsOnCores(*list, transform.MakeTransformI());
    std::set<ECreateWarnings> warnings;
    // Bit 0 is the one CBorderOrRunCreator sets in the bitset it is given when a trace yields
    // nothing.
    if (driver.warnings.test(0)) warnings.insert(TraceFailed);
    // The areas' masks and creators were made on every core: let go on the cores, their
    // frees wait on each other's pools, which costs more than letting them go here, or
    // where a keeper of this thread's chooses.
    if (t_keep != nullptr) {
      t_keep->areas.insert(t_keep->areas.end(), std::make_move_iterator(driver.areas.begin()),
                           std::make_move_iterator(driver.areas.end()));
      driver.areas.clear();
    } else {
      driver.Cleanup();
    }
    return warnings;
  } catch (const KyvSoftware::StoppedOnRequest&) {
    // A stop is no failure of the picture: the caller stops as well.
    throw;
  } catch (const std::exception&) {
    // What was written before the throw stays: the list may hold objects and transform may have
    // changed.
    return {};
  }
}

// Keepers nest like a stack. With A alive and then B made, t_keep is B and B.m_outer is A; B's end
// brings A back. They must therefore end in reverse order and on the thread that made them.
KeepAreasLetGo::KeepAreasLetGo() noexcept : m_outer(t_keep) { t_keep = this; }

KeepAreasLetGo::~KeepAreasLetGo() { t_keep = m_outer; }

KeepAreasLetGo* KeepAreasLetGo::OnThisThread() noexcept { return t_keep; }

CreateResult CreateQuickEmbroidery(const KyvSoftware::Graphics::CColourMap32bit& picture, const ColourList& colours,
                                   CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                   const ImageAreaList& areas, Transform& transform,
                                   ShapeListObjects::CShapeList* list, KyvSoftware::Zr4::IEmbSubDesign* design) {
  if (!UsablePicture(picture) || colours.empty()) return {};
  if (list == nullptr && design == nullptr) return std::set<ECreateWarnings>{};
  return MakeShapeListAndDesign(picture, colours, p, ties, nullptr, areas, transform, list, design);
}

CreateResult CreateQuickTraceAppliqueBorder(const KyvSoftware::Graphics::CColourMap32bit& picture,
                                            CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                            const StitchParameters::CAutoloomPreferences& preferences,
                                            const ImageAreaList& areas, const ColourList& colours,
                                            Transform& transform, ShapeListObjects::CShapeList* list,
                                            KyvSoftware::Zr4::IEmbSubDesign* design) {
  if (!UsablePicture(picture)) return {};
  if (list == nullptr && design == nullptr) return std::set<ECreateWarnings>{};
  return MakeShapeListAndDesign(picture, colours, p, ties, &preferences, areas, transform, list, design);
}

CreateResult MakeAutoloom(const KyvSoftware::Graphics::CColourMap32bit& picture,
                          const ImageOptions::CPictureOptions& options,
                          const ImageOptions::CBackgroundOptions& background, const RemapList& remap,
                          const ColourList& colours, CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                          const StitchParameters::CAutoloomPreferences*, Transform& transform,
                          ShapeListObjects::CShapeList* list, KyvSoftware::Graphics::CColourMap32bit* preview,
                          KyvSoftware::Zr4::IEmbSubDesign* design) {
  if (!UsablePicture(picture) || remap.empty() || colours.empty()) return {};
  if (list == nullptr && preview == nullptr && design == nullptr) return std::set<ECreateWarnings>{};
  // Set after the checks, so input rejected above leaves p unchanged, and before the conversion,
  // which is given p too.
  p.creationType = CITCParameters::AutomaticCreation;
  ImageAreaList areas;
  if (!ConvertImageToAreas(picture, options, KyvSoftware::optional<ImageOptions::CBackgroundOptions>(background),
                           remap, colours, p, areas)) {
    return {};
  }
  // Made before the stitching, so the preview stands even when that fails. If it is the only
  // output asked for, the call below finds neither list nor design and returns an empty set of
  // warnings.
  if (preview != nullptr) {
    if (auto remapped = CreateRemappedPreviewImage(picture.GetSize(), colours, areas)) *preview = *remapped;
  }
  return CreateQuickEmbroidery(picture, colours, p, ties, areas, transform, list, design);
}

}  // namespace AutoloomCreation
