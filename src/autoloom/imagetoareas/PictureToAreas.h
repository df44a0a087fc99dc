#pragma once
// The first half of automatic creation: from a 32-bit picture to a thread colour list and
// a list of image areas. The picture is remapped onto the wanted colours, optionally
// smoothed, reduced to palette positions and cut into colour areas; the express types
// choose their colours from the picture and then prepare the areas for trace, border and
// quick-run creation. Also the picture resizing, preview and display pictures, and sizing.
//
// Colour words: pictures hold colour-map pixels (red in the low byte); palettes of the
// colour reduction hold ARGBu32le words (red in bits 16-23).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ARGBu32le.h"

namespace KyvSoftware {
class CITCParameters;
struct ColourData;
namespace Graphics {
class CColourMap32bit;
class CICRMedianQuant;
}  // namespace Graphics
}  // namespace KyvSoftware

namespace StitchParameters {
class CAutoloomPreferences;

// How a design is sized (lengths in tenths of a millimetre).
struct StitchSizing {
  bool fitInBox = false;  // fit boxWidth x boxHeight, else size one side to `size`
  int boxWidth = 0;
  int boxHeight = 0;
  std::int32_t unused1 = 0;
  std::int32_t unused2 = 0;
  int size = 0;
  bool sizeIsWidth = false;
};
}  // namespace StitchParameters

namespace ImageOptions {

struct CPictureOptions {
  // Smoothing before reduction, automatic creation only: 0 none, 2 thinning then growing,
  // anything else growing.
  int filterLevel = 0;
  // Smallest area kept: 0 gives 4 square millimetres, 2 gives 0.25, anything else 1.
  int detailLevel = 0;
};

struct CBackgroundOptions {
  CBackgroundOptions() = default;
  std::uint32_t backgroundColour = 0xFFFFFFFFu;  // picture colour of the background; none
  // Automatic creation: 1 background areas get no stitches, 2 also every area of the
  // background colour is background, anything else no background handling.
  int mode = 1;
};

}  // namespace ImageOptions

namespace AutoloomCreation {

using ImageAreaList = KyvSoftware::ImageAreaList;
using ColourList = std::vector<KyvSoftware::ColourData>;
// (picture colour, one-based colour position)
using RemapList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct AutoColourRange {
  bool valid = false;
  int colourCount = 0;
  std::vector<float> errorPerLevel;        // mean squared error of the 1- to n-colour palettes
  KyvSoftware::Graphics::ColourRange palette;  // colourCount colours
};

// Median cut to 256 colours, then as many colours as the errors call for: all when there
// are 10 or fewer levels, else the last level of 11 or more with an error above 500, else 10.
AutoColourRange FillAutoColourRange(const KyvSoftware::Graphics::CColourMap32bit& picture,
                                    KyvSoftware::Graphics::CICRMedianQuant& quant);

// Chooses the colours from the picture, finds the areas and prepares them for the creation
// type of p. False for a picture without pixels or above the picture limit, or when the
// colours or areas cannot be made.
bool SetupImageAreasForExpressTypes(const KyvSoftware::Graphics::CColourMap32bit& picture,
                                    const ImageOptions::CPictureOptions& options,
                                    const StitchParameters::CAutoloomPreferences& preferences,
                                    const KyvSoftware::CITCParameters& p, ColourList& colours,
                                    ImageAreaList& areas);

// The same for a picture nobody reads afterwards: its pixels are written over by the
// remapping and the area search (its size stays), where pictures as large would be taken
// afresh beside it.
bool SetupImageAreasForExpressTypesOverPicture(KyvSoftware::Graphics::CColourMap32bit& picture,
                                               const ImageOptions::CPictureOptions& options,
                                               const StitchParameters::CAutoloomPreferences& preferences,
                                               const KyvSoftware::CITCParameters& p, ColourList& colours,
                                               ImageAreaList& areas);

// The last step of the setup: for trace, border and quick-run creation the colours become
// the border colour and white, and the areas are kept, recoloured and flagged as those
// modes need, those without stitches last. Automatic creation changes nothing.
void PrepareAreasForCreationType(const StitchParameters::CAutoloomPreferences& preferences, int creationType,
                                 ColourList& colours, ImageAreaList& areas);

// Remaps the picture onto remap's colours and converts its colour areas. areas is cleared
// first and stays empty on failure: a picture without pixels or above the picture limit,
// an empty remap list, a failed remap or reduction, or a failed area finder.
bool ConvertImageToAreas(const KyvSoftware::Graphics::CColourMap32bit& picture,
                         const ImageOptions::CPictureOptions& options,
                         const KyvSoftware::optional<ImageOptions::CBackgroundOptions>& background,
                         const RemapList& remap, const ColourList& colours, const KyvSoftware::CITCParameters& p,
                         ImageAreaList& areas);

// Brings the picture within 500 to 1500 pixels a side (resampled or nearest pixel) and
// returns the scale; 1.0 when nothing changed.
double ResizeImageForAutoloom(KyvSoftware::Graphics::CColourMap32bit& picture, bool resample);

// The areas that make stitches painted opaque in their thread colours over 0x00FFFFFF; none
// for no areas or an impossible size.
std::unique_ptr<KyvSoftware::Graphics::CColourMap32bit> CreateRemappedPreviewImage(
    KyvSoftware::CommonTypes::SizeI size, const ColourList& colours, const ImageAreaList& areas);

// The preview as one thread layer: traced for trace creation, outlined for border and
// quick-run creation; none for other creation types.
std::unique_ptr<KyvSoftware::Graphics::CColourMap32bit> CreateDisplayBitmap(
    const KyvSoftware::Graphics::CColourMap32bit& picture, const unsigned& colour, const ImageAreaList& areas,
    const ColourList& colours, const KyvSoftware::CITCParameters& p);

void SetStitchSizingParameters(const StitchParameters::StitchSizing& sizing,
                               const KyvSoftware::Graphics::CColourMap32bit& picture, KyvSoftware::CITCParameters& p);

// value in millimetres; the other side follows the picture's aspect, plus 100.
KyvSoftware::CommonTypes::SizeI CalculateOutputSizeToFit(KyvSoftware::CommonTypes::SizeI size, int value,
                                                         bool byWidth);
// Union of the areas' mask boxes in picture pixels; an inverted huge rectangle for none.
KyvSoftware::CommonTypes::RectI RectFromImageAreas(const ImageAreaList& areas);

}  // namespace AutoloomCreation
