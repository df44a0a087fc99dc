#pragma once
// The second half of automatic creation: from image areas and colours to design objects
// in a shape list and, when asked, a stitched sub-design of the requested size. An empty
// result is failure; a present one holds the warnings met.
#include <set>
#include <utility>
#include <vector>

#include "autoloom/creation/AutoloomSizing.h"
#include "autoloom/imagetoareas/PictureToAreas.h"
#include "autoloom/imagetostitches/ImageToStitches.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/preferences/AutoloomPreferences.h"
#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "zr4/emb/EmbSubDesign.h"

namespace AutoloomCreation {

using CreateResult = KyvSoftware::optional<std::set<ECreateWarnings>>;

// Fails for a picture without pixels or above the decoded-picture limit, or without
// colours; with neither list nor design it succeeds doing nothing.
CreateResult CreateQuickEmbroidery(const KyvSoftware::Graphics::CColourMap32bit& picture, const ColourList& colours,
                                   KyvSoftware::CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                   const ImageAreaList& areas, Transform& transform,
                                   ShapeListObjects::CShapeList* list, KyvSoftware::Zr4::IEmbSubDesign* design);
// As CreateQuickEmbroidery, colours may be empty; the preferences steer trace and border
// creation.
CreateResult CreateQuickTraceAppliqueBorder(const KyvSoftware::Graphics::CColourMap32bit& picture,
                                            KyvSoftware::CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                            const StitchParameters::CAutoloomPreferences& preferences,
                                            const ImageAreaList& areas, const ColourList& colours,
                                            Transform& transform, ShapeListObjects::CShapeList* list,
                                            KyvSoftware::Zr4::IEmbSubDesign* design);
// The whole run from a picture, in automatic creation. Without areas the preview is left
// as it was.
CreateResult MakeAutoloom(const KyvSoftware::Graphics::CColourMap32bit& picture,
                          const ImageOptions::CPictureOptions& options,
                          const ImageOptions::CBackgroundOptions& background, const RemapList& remap,
                          const ColourList& colours, KyvSoftware::CITCParameters& p,
                          const StitchParameters::TiesAndTrims& ties,
                          const StitchParameters::CAutoloomPreferences* preferences, Transform& transform,
                          ShapeListObjects::CShapeList* list, KyvSoftware::Graphics::CColourMap32bit* preview,
                          KyvSoftware::Zr4::IEmbSubDesign* design);

// The common core; any exception inside is failure, and so is a failed analysis.
CreateResult MakeShapeListAndDesign(const KyvSoftware::Graphics::CColourMap32bit& picture, const ColourList& colours,
                                    KyvSoftware::CITCParameters& p, const StitchParameters::TiesAndTrims& ties,
                                    const StitchParameters::CAutoloomPreferences* preferences,
                                    const ImageAreaList& areas, Transform& transform,
                                    ShapeListObjects::CShapeList* list, KyvSoftware::Zr4::IEmbSubDesign* design);

// Trace or border preferences are written into p first, so the run sees them; then the
// driver takes its copies, decides or forces the stitch types and orders the areas. False
// for a failed copy, a trace type above 2, border type 1 or unknown, or an unknown
// creation type.
bool AnalysingImageAreas(KyvSoftware::CImageToStitches& driver, const ImageAreaList& areas, const ColourList& colours,
                         KyvSoftware::CITCParameters& p, const StitchParameters::CAutoloomPreferences* preferences);

// While one lives on a thread, the driver's areas that a finished creation on that thread
// would let go there are moved into it instead, in the order the creations end, for its
// owner to let go where it chooses.
class KeepAreasLetGo {
 public:
  KeepAreasLetGo() noexcept;
  ~KeepAreasLetGo();
  KeepAreasLetGo(const KeepAreasLetGo&) = delete;
  KeepAreasLetGo& operator=(const KeepAreasLetGo&) = delete;

  // The innermost on this thread, or null.
  static KeepAreasLetGo* OnThisThread() noexcept;

  ImageAreaList areas;

 private:
  KeepAreasLetGo* m_outer = nullptr;
};

}  // namespace AutoloomCreation
