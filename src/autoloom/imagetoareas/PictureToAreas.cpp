/*
 * Turns a colour picture into image-area records, and works out their sizes, bounds and previews.
 * Each pixel is first snapped to a listed colour and then replaced by that colour's one-based
 * position, after which CICRImageToAreas finds the connected areas and converts them. The express
 * route builds its colour list from the quantised picture and afterwards cuts list and records
 * down to what the creation type sews. Size fields and pixelSize of the CITCParameters must be
 * filled before a conversion, which SetStitchSizingParameters does, because the small-area
 * threshold and the record scale come from them. Functions given a picture to write over use its
 * pixels as working memory.
 */
#include "autoloom/imagetoareas/PictureToAreas.h"

#include <algorithm>
#include <cmath>

#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/preferences/AutoloomPreferences.h"
#include "fundamentals/StopRequest.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/FiltersHandler.h"
#include "graphics/ImageEnhance.h"
#include "graphics/ImageIO.h"
#include "graphics/MedianQuant.h"
#include "graphics/PaletteRemap.h"
#include "maths/PlanarGeometry.h"
#include "stitchformats/Stitches.h"
#include "zr4/emb/ColourData.h"

namespace AutoloomCreation {

using namespace KyvSoftware;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Graphics::ARGBu32le;
using Graphics::CColourMap32bit;
using Graphics::CICRImageToAreas;
using Graphics::CICRMedianQuant;
using Graphics::ColourRange;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFu;
// Has the same bits as an opaque white pixel, so a conversion without background options searches
// for that white, and the colour it is remapped to becomes the background.
constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

// Exchanges red and blue: palette word to picture pixel and back.
std::uint32_t Swap(std::uint32_t colour) { return ARGBu32le::FromABGR(colour).value; }

// Pictures the area finder can take: some pixels, and no more than a decoded picture may have.
bool UsablePicture(const CColourMap32bit& picture) {
  // Both sides are tested for being positive before the product is formed, so the casts cannot
  // turn a negative side into a huge number, and 64 bits hold the product of any two sides.
  const SizeI size = picture.GetSize();
  return size.width > 0 && size.height > 0 && picture.GetData() != nullptr &&
         std::uint64_t(size.width) * std::uint64_t(size.height) <= Graphics::kMaxDecodedPixels;
}

ColourData NearestThread(std::uint32_t rgb, int palette) {
  ColourData thread;
  CStitches::GetNearestColourData(thread, rgb, palette);
  return thread;
}

bool HasFlag(const CImageArea& area, CImageArea::EFlags flag) { return (area.flags & flag) != 0; }

// Areas that make no stitches go behind all others.
bool SendDontStitchToBack(const std::shared_ptr<CImageArea>& a, const std::shared_ptr<CImageArea>& b) {
  // Two areas that agree on the flag compare as equal, which keeps this a valid sort order and
  // lets a stable sort leave them in the order they had.
  return !HasFlag(*a, CImageArea::NoStitches) && HasFlag(*b, CImageArea::NoStitches);
}

// Chooses which areas count as background. Trace takes all areas of the background's colour,
// border and quick run just those the finder marks at the border, and automatic creation follows
// the user's mode. Any other type or mode gives 0, so nothing is skipped.
int AreaFinderOptions(const KyvSoftware::optional<ImageOptions::CBackgroundOptions>& background, int creationType) {
  switch (creationType) {
    case CITCParameters::BorderCreation:
    case CITCParameters::QuickRunCreation:
      return CICRImageToAreas::SkipBackground;
    case CITCParameters::TraceCreation:
      return CICRImageToAreas::SkipBackground | CICRImageToAreas::WholeColourIsBackground;
    case CITCParameters::AutomaticCreation:
      // The mode is read even from an empty optional: its value holds the defaults.
      switch ((*background).mode) {
        case 1: return CICRImageToAreas::SkipBackground;
        case 2: return CICRImageToAreas::SkipBackground | CICRImageToAreas::WholeColourIsBackground;
        default: return 0;
      }
    default:
      return 0;
  }
}

// A higher level keeps smaller areas: 0 gives 4 square millimetres, 2 gives 0.25, and any other
// value, 1 included, gives 1. At 0.1 mm a pixel, 4 square millimetres are 400 pixels.
float SmallestAreaMm2(int detailLevel) {
  if (detailLevel == 0) return 4.0f;
  if (detailLevel == 2) return 0.25f;
  return 1.0f;
}

// Works on a copy, so the caller's picture stays as it is; picture must not be null. A copy
// without pixels is returned unfiltered by the replacements below.
std::unique_ptr<CColourMap32bit> CreateThreadLayer(const CColourMap32bit* picture, const unsigned& colour,
                                                   bool outline, int passes) {
  auto copy = std::make_unique<CColourMap32bit>(*picture);
  Graphics::CFiltersHandler filters;
  filters.filterParameter = 4;
  if (outline) {
    filters.filterType = 3;
    filters.ApplyFilter(copy.get(), 0, kWhite);
  }
  filters.filterType = 1;
  for (int i = 0; i < passes; ++i) filters.ApplyFilter(copy.get(), 0, kWhite);
  std::uint32_t* pixels = copy->GetData();
  if (!pixels) return copy;
  const SizeI size = copy->GetSize();
  const std::size_t count = std::size_t(size.width) * std::size_t(size.height);
  // The order matters: 0 becomes colour before kWhite becomes 0. The other way round, the ground
  // just cleared would take the colour as well.
  std::replace(pixels, pixels + count, 0u, colour);
  std::replace(pixels, pixels + count, kWhite, 0u);
  return copy;
}

// ConvertImageToAreas; with over (the picture itself, which nobody reads afterwards) the
// remapped colours, the palette positions and the area search's index map are written over
// its pixels rather than into pictures of their own. Without layersWanted no underlay
// layers are made, for a caller that drops their records.
bool ConvertImageToAreasOver(const CColourMap32bit& picture, CColourMap32bit* over,
                             const ImageOptions::CPictureOptions& options,
                             const KyvSoftware::optional<ImageOptions::CBackgroundOptions>& background,
                             const RemapList& remap, const ColourList& colours, const CITCParameters& p,
                             ImageAreaList& areas, bool layersWanted);

// Builds colours and remap side by side from the automatic palette, so that position k in the
// remap belongs to colours[k - 1]. A null over leaves the picture untouched.
bool SetupImageAreasOver(const CColourMap32bit& picture, CColourMap32bit* over,
                         const ImageOptions::CPictureOptions& options,
                         const StitchParameters::CAutoloomPreferences& preferences, const CITCParameters& p,
                         ColourList& colours, ImageAreaList& areas) {
  if (!UsablePicture(picture)) return false;
  CICRMedianQuant quantizer(Graphics::ECICRMedianQuantOptimizationNone);
  const AutoColourRange range = FillAutoColourRange(picture, quantizer);
  if (!range.valid) return false;

  // Emptied after the checks above, so a picture refused there leaves the caller's list as it was.
  colours.clear();
  RemapList remap;
  std::uint32_t position = 1;
  for (const auto& entry : range.palette) {
    // The palette is in picture order, while the thread lookup and the remap list take palette
    // words: 0x112233 becomes 0x332211. The conversion swaps the remap entries back.
    const std::uint32_t pixel = Swap(entry.first.value);
    colours.push_back(NearestThread(pixel & 0xFFFFFFu, 1));
    remap.emplace_back(pixel, position++);
  }
  // Trace keeps no underlay area's record (PrepareAreasForCreationType): none is made.
  if (!ConvertImageToAreasOver(picture, over, options, KyvSoftware::optional<ImageOptions::CBackgroundOptions>(),
                               remap, colours, p, areas, p.creationType != CITCParameters::TraceCreation))
    return false;
  // Has to follow the conversion, which checks area positions against the full colour list; this
  // step replaces that list by two entries.
  PrepareAreasForCreationType(preferences, p.creationType, colours, areas);
  return true;
}

}  // namespace

// Quantises once, measures the error at each level, picks the colour count from those errors and
// reads the palette again at that count. When quantising fails, valid stays unset. The quantizer
// keeps a pointer to picture, which must outlive its further use.
AutoColourRange FillAutoColourRange(const CColourMap32bit& picture, CICRMedianQuant& quant) {
  AutoColourRange result;
  quant.bitmap = &picture;
  if (!quant.RunMedianQ(256)) return result;
  ColourRange levels;
  const std::size_t n = quant.GetAutoColorRange(levels, 256);
  std::vector<float> errors;
  quant.FillMSEPerLevel(errors, n);
  const std::size_t count = Graphics::AutoColourCount(errors);
  quant.GetAutoColorRange(result.palette, count);
  result.valid = true;
  result.colourCount = static_cast<int>(count);
  result.errorPerLevel = std::move(errors);
  return result;
}

bool SetupImageAreasForExpressTypes(const CColourMap32bit& picture, const ImageOptions::CPictureOptions& options,
                                    const StitchParameters::CAutoloomPreferences& preferences,
                                    const CITCParameters& p, ColourList& colours, ImageAreaList& areas) {
  return SetupImageAreasOver(picture, nullptr, options, preferences, p, colours, areas);
}

// The one picture is both source and working memory, so its pixels must not be read as colours
// afterwards, even when the call fails.
bool SetupImageAreasForExpressTypesOverPicture(CColourMap32bit& picture, const ImageOptions::CPictureOptions& options,
                                               const StitchParameters::CAutoloomPreferences& preferences,
                                               const CITCParameters& p, ColourList& colours, ImageAreaList& areas) {
  return SetupImageAreasOver(picture, &picture, options, preferences, p, colours, areas);
}

void PrepareAreasForCreationType(const StitchParameters::CAutoloomPreferences& preferences, int creationType,
                                 ColourList& colours, ImageAreaList& areas) {
  if (creationType != CITCParameters::TraceCreation && creationType != CITCParameters::BorderCreation &&
      creationType != CITCParameters::QuickRunCreation)
    return;
  // From here on index 0 is the border colour and index 1 the thread nearest to white, so the
  // index of every kept area has to be brought down to 0 or 1.
  colours = {preferences.border.colour, NearestThread(kWhite, 0)};
  ImageAreaList kept;
  for (auto& area : areas) {
    if (!area) continue;
    if (creationType == CITCParameters::TraceCreation) {
      if (HasFlag(*area, CImageArea::UnderlayArea)) continue;
      // Index 0 stays and any other falls to 1: an area of colour 5 would otherwise point past the
      // two-entry list.
      if (area->colourIndex != 0) area->colourIndex = 1;
    } else if (HasFlag(*area, CImageArea::Background)) {
      area->flags |= CImageArea::NoStitches;
      area->colourIndex = 1;
    } else if (HasFlag(*area, CImageArea::UnderlayArea)) {
      // Each layer's outline is stitched in the border colour.
      area->flags &= ~std::uint64_t{CImageArea::UnderlayArea | CImageArea::NoStitches};
      area->colourIndex = 0;
    } else {
      // Border and quick run drop ordinary areas, since their outlines come from the layers, which
      // group touching areas.
      continue;
    }
    kept.push_back(std::move(area));
  }
  // Runs after the flags have been changed above, so background just marked as unsewn moves back,
  // while layers just cleared of that flag stay in front.
  std::stable_sort(kept.begin(), kept.end(), SendDontStitchToBack);
  areas = std::move(kept);
}

bool ConvertImageToAreas(const CColourMap32bit& picture, const ImageOptions::CPictureOptions& options,
                         const KyvSoftware::optional<ImageOptions::CBackgroundOptions>& background,
                         const RemapList& remap, const ColourList& colours, const CITCParameters& p,
                         ImageAreaList& areas) {
  return ConvertImageToAreasOver(picture, nullptr, options, background, remap, colours, p, areas, true);
}

namespace {

bool ConvertImageToAreasOver(const CColourMap32bit& picture, CColourMap32bit* over,
                             const ImageOptions::CPictureOptions& options,
                             const KyvSoftware::optional<ImageOptions::CBackgroundOptions>& background,
                             const RemapList& remap, const ColourList& colours, const CITCParameters& p,
                             ImageAreaList& areas, bool layersWanted) {
  const std::uint32_t mode = static_cast<std::uint32_t>(AreaFinderOptions(background, p.creationType));
  // Both lists hold the same colours in picture order. target pairs each with its palette word for
  // the first remap, pal with its one-based position for the second.
  ColourRange pal, target;
  for (const auto& [colour, index] : remap) {
    pal.emplace_back(ARGBu32le{Swap(colour)}, index);
    target.emplace_back(ARGBu32le{Swap(colour)}, colour);
  }
  // Emptied before any check, so a refused picture leaves no records of an earlier run behind.
  areas.clear();
  if (!UsablePicture(picture) || pal.empty()) return false;

  std::uint32_t bg = background.has_value() ? background.value().backgroundColour : kNoColour;
  // Where the background colour first comes, looked for before the picture is remapped.
  std::size_t bgAt = 0;
  bool bgFound = false;
  {
    const SizeI size = picture.GetSize();
    const std::size_t count = std::size_t(size.width) * std::size_t(size.height);
    const std::uint32_t* pixels = picture.GetData();
    // The first match is enough, as its place is wanted just to see what the background colour
    // turns into. Without a match the offset is one past the last pixel, and bgFound keeps it from
    // being used.
    const std::uint32_t* found = std::find(pixels, pixels + count, bg);
    bgFound = found != pixels + count;
    bgAt = static_cast<std::size_t>(found - pixels);
  }

  const bool filtered = p.creationType == CITCParameters::AutomaticCreation && options.filterLevel != 0;
  // Over the picture itself without the smoothing between them, the remap onto the colours
  // and the one onto palette positions are made in one pass.
  const bool inOnePass = over != nullptr && !filtered;
  std::unique_ptr<CColourMap32bit> owned;
  CColourMap32bit* remapped = over;
  if (inOnePass) {
    // The background's remapped colour, from the remap of that pixel alone.
    if (bgFound) {
      // Has to be read before the pass below, which writes over the same memory that picture
      // refers to.
      const CColourMap32bit one(1, 1, picture.GetData()[bgAt]);
      const std::unique_ptr<CColourMap32bit> remappedOne = Graphics::RemapSrcBmpToDestBmpByNearestColour(one, target);
      if (!remappedOne || !remappedOne->GetData()) return false;
      bg = remappedOne->GetData()[0];
    }
    KyvSoftware::ThrowIfStopRequested();
    const CICRMedianQuant quantizer(over, Graphics::ECICRMedianQuantOptimizationNone);
    Graphics::RemapByNearestColourThenToPaletteInPlace(*over, target, quantizer.opaqueOnly, pal, false);
  } else {
    if (over != nullptr) {
      Graphics::RemapByNearestColourInPlace(*over, target);
    } else {
      owned = Graphics::RemapSrcBmpToDestBmpByNearestColour(picture, target);
      remapped = owned.get();
    }
    KyvSoftware::ThrowIfStopRequested();
    // bgAt was counted in the source picture, so it points at the same pixel here just when both
    // sizes agree.
    if (!remapped || remapped->GetSize() != picture.GetSize() || !remapped->GetData()) return false;
    // Taken before the smoothing, which could give this pixel a neighbour's colour.
    if (bgFound) bg = remapped->GetData()[bgAt];

    if (filtered) {
      Graphics::CFiltersHandler filters;
      filters.filterParameter = 4;
      if (options.filterLevel == 2) {
        filters.filterType = 4;
        filters.ApplyFilter(remapped, 0, kWhite);
      }
      filters.filterType = 1;
      filters.ApplyFilter(remapped, 0, kWhite);
    }

    // A stop leaves by exception. A picture made here is freed by owned, but one passed as over
    // keeps its remapped pixels.
    KyvSoftware::ThrowIfStopRequested();
    CICRMedianQuant quantizer(remapped, Graphics::ECICRMedianQuantOptimizationNone);
    if (!quantizer.bitmap) return false;
    KyvSoftware::ThrowIfStopRequested();
    // The remapped colours are wanted no more once they are palette positions: written over
    // in place, where a fresh picture as large would be faulted in afresh.
    Graphics::RemapToNewPaletteInPlace(*remapped, quantizer.opaqueOnly, pal, false);
  }
  CColourMap32bit* const reduced = remapped;
  KyvSoftware::ThrowIfStopRequested();

  // The threshold box in tenths of a millimetre: the governing side rounded up to whole
  // millimetres, the other from the picture's aspect plus 10 mm.
  const std::int64_t width = remapped->GetSize().width;
  const std::int64_t height = remapped->GetSize().height;
  // The governing side must hold a value, as it is read without a test. For a 1000 x 500 picture
  // sized by width at 1234, governing becomes 1240 and boxHeight 500 * 1240 / 1000 + 100 = 720.
  // The sides are not 0 here, since the picture was checked above.
  const std::int64_t requested = p.sizeByWidth ? *p.width : *p.height;
  const std::int64_t governing = (requested + 9) / 10 * 10;
  const std::int64_t boxWidth = p.sizeByWidth ? governing : width * governing / height + 100;
  const std::int64_t boxHeight = p.sizeByWidth ? height * governing / width + 100 : governing;

  CICRImageToAreas finder(reduced);
  // The palette positions are read no more once their runs are found.
  finder.pictureToWriteOver = reduced;
  finder.layersWanted = layersWanted;
  // The entries are in picture order and bg is a palette word, hence the conversion. The first
  // match wins, and without one the finder keeps its value for no background.
  for (const auto& entry : pal) {
    if (entry.first.ToABGR() == bg) {
      finder.backgroundColour = entry.second;
      break;
    }
  }
  // Back from tenths to the millimetres the finder expects: 1240 becomes about 124. The detail
  // level's smallest area is then turned into a pixel count for this box.
  const double hoopWidth = static_cast<float>(boxWidth) * 0.1f;
  const double hoopHeight = static_cast<float>(boxHeight) * 0.1f;
  const std::size_t threshold =
      finder.ConvertThresholdBaseOnHoopSize(hoopWidth, hoopHeight, SmallestAreaMm2(options.detailLevel));
  // Records are made only after the search succeeded; if making them fails, the list comes back
  // empty.
  return finder.FindAreas(threshold, mode) && finder.ConvertTo(colours, areas, static_cast<float>(p.pixelSize));
}

}  // namespace

double ResizeImageForAutoloom(CColourMap32bit& picture, bool resample) {
  const SizeI size = picture.GetSize();
  if (size.width <= 0 || size.height <= 0) return 1.0;  // nothing to scale
  const double f = Maths::GetScaleForImageMinMaxDimension(size.width, size.height, 500.0, 1500.0);
  if (f == 1.0) return f;
  // Each side is rounded to the nearest pixel but kept at 1 or more: a factor of 0.375 makes 4000
  // x 1 into 1500 x 1, where rounding alone would give a height of 0.
  const SizeI scaled{std::max(1, static_cast<int>(std::lround(size.width * f))),
                     std::max(1, static_cast<int>(std::lround(size.height * f)))};
  if (resample) {
    if (auto resampled = Graphics::CImageEnhance::ResampleBitmap(&picture, scaled, true, true)) {
      picture = *resampled;
      return f;
    }
    // A refused resampling still leaves the picture at the promised size.
  }
  picture.ResizeNearestColour(scaled);
  return f;
}

// Paints the areas in list order, so a later one covers an earlier one where they overlap. Returns
// null for an empty list or a size that cannot be used.
std::unique_ptr<CColourMap32bit> CreateRemappedPreviewImage(SizeI size, const ColourList& colours,
                                                            const ImageAreaList& areas) {
  if (areas.empty() || size.width <= 0 || size.height <= 0 ||
      std::uint64_t(size.width) * std::uint64_t(size.height) > Graphics::kMaxDecodedPixels)
    return nullptr;
  // The ground is white with a zero top byte, while painted pixels get 0xFF there. An area in
  // white thread thus stays distinct from the ground, which CreateThreadLayer relies on when it
  // clears kWhite.
  auto preview = std::make_unique<CColourMap32bit>(size.width, size.height, kWhite);
  std::uint32_t* pixels = preview->GetData();
  for (const auto& area : areas) {
    if (!area || !area->mask || HasFlag(*area, CImageArea::NoStitches)) continue;
    // A colour index outside the list is painted black instead of being looked up.
    const std::uint32_t colour =
        area->colourIndex < colours.size() ? colours[area->colourIndex].colours[0] : 0u;
    const std::uint32_t opaque = colour | 0xFF000000u;
    const SizeI maskSize = area->mask->GetSize();
    for (std::int32_t y = 0; y < maskSize.height; ++y) {
      // Added in 64 bits, so a position near the integer limits cannot overflow. Parts outside the
      // picture are clipped: at position -3 the first three mask rows are skipped.
      const std::int64_t py = std::int64_t{area->position.y} + y;
      if (py < 0 || py >= size.height) continue;
      for (std::int32_t x = 0; x < maskSize.width; ++x) {
        const std::int64_t px = std::int64_t{area->position.x} + x;
        if (px < 0 || px >= size.width || !area->mask->GetPixelUnchecked(x, y)) continue;
        pixels[py * size.width + px] = opaque;
      }
    }
  }
  return preview;
}

// Takes just the size from picture; what is shown comes from the areas. The caller must expect
// null, both when no preview can be made and for creation types other than trace, border and quick
// run.
std::unique_ptr<CColourMap32bit> CreateDisplayBitmap(const CColourMap32bit& picture, const unsigned& colour,
                                                     const ImageAreaList& areas, const ColourList& colours,
                                                     const CITCParameters& p) {
  const std::unique_ptr<CColourMap32bit> preview = CreateRemappedPreviewImage(picture.GetSize(), colours, areas);
  if (!preview) return nullptr;
  switch (p.creationType) {
    case CITCParameters::TraceCreation:
      return CreateThreadLayer(preview.get(), colour, false, 0);
    case CITCParameters::BorderCreation:
    case CITCParameters::QuickRunCreation:
      return CreateThreadLayer(preview.get(), colour, true, 2);
    default:
      return nullptr;
  }
}

// Sets the governing side, both sizes in tenths of a millimetre, and the millimetres per pixel.
void SetStitchSizingParameters(const StitchParameters::StitchSizing& sizing, const CColourMap32bit& picture,
                               CITCParameters& p) {
  const SizeI size = picture.GetSize();
  const std::uint64_t w = static_cast<std::uint32_t>(size.width);
  const std::uint64_t h = static_cast<std::uint32_t>(size.height);
  // A picture side of 0 gives no pixel size; the one there stays.
  auto setPixelSize = [&p](double millimetres, std::uint64_t pixels) {
    if (pixels != 0) p.pixelSize = millimetres / static_cast<double>(pixels);
  };
  if (sizing.fitInBox) {
    p.width = sizing.boxWidth;
    p.height = sizing.boxHeight;
    const std::uint64_t boxWidth = static_cast<std::uint32_t>(sizing.boxWidth);
    const std::uint64_t boxHeight = static_cast<std::uint32_t>(sizing.boxHeight);
    // Compares the aspects h / w and boxHeight / boxWidth by cross-multiplying, which avoids
    // division by 0 and rounding. A 1000 x 500 picture in a 1000 x 1000 box gives 500000 <
    // 1000000, so width governs and a pixel is 100 / 1000 = 0.1 mm. On a tie height governs.
    p.sizeByWidth = h * boxWidth < w * boxHeight;
    if (p.sizeByWidth)
      setPixelSize(sizing.boxWidth * 0.1, w);
    else
      setPixelSize(sizing.boxHeight * 0.1, h);
    return;
  }
  // Tenths rounded up to whole millimetres: 1234 gives 124, stored again as 1240. The conversion
  // rounds the governing side the same way, so it finds this value unchanged. The other side is
  // just copied from the box.
  const int millimetres = (sizing.size + 9) / 10;
  p.sizeByWidth = sizing.sizeIsWidth;
  if (sizing.sizeIsWidth) {
    setPixelSize(millimetres, w);
    p.width = millimetres * 10;
    p.height = sizing.boxHeight;
  } else {
    setPixelSize(millimetres, h);
    p.width = sizing.boxWidth;
    p.height = millimetres * 10;
  }
}

// Takes value in millimetres and returns tenths, with 10 mm of margin on the side that follows:
// 1000 x 500 at 120 by width gives 1200 x 700. The product is formed in 64 bits before it is
// narrowed.
SizeI CalculateOutputSizeToFit(SizeI size, int value, bool byWidth) {
  const std::int64_t v = std::int64_t{value} * 10;
  // A side of 0 has no aspect: the other side is the margin alone.
  auto follow = [v](std::int64_t other, std::int64_t governing) {
    return static_cast<std::int32_t>((governing != 0 ? other * v / governing : 0) + 100);
  };
  if (byWidth) return {static_cast<std::int32_t>(v), follow(size.height, size.width)};
  return {follow(size.width, size.height), static_cast<std::int32_t>(v)};
}

RectI RectFromImageAreas(const ImageAreaList& areas) {
  // Starts inside out, so the first area replaces all four sides. With no areas it is returned
  // that way, left greater than right, which a caller must test for; the values are small enough
  // that right minus left still fits 32 bits.
  RectI rect{0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000};
  for (const auto& area : areas) {
    if (!area) continue;
    // A record without a mask counts as a point at its position. Right and bottom lie one past the
    // last pixel: position 10 with width 5 gives 15.
    const SizeI size = area->mask ? area->mask->GetSize() : SizeI{0, 0};
    rect.left = std::min(rect.left, area->position.x);
    rect.top = std::min(rect.top, area->position.y);
    rect.right = std::max(rect.right, area->position.x + size.width);
    rect.bottom = std::max(rect.bottom, area->position.y + size.height);
  }
  return rect;
}

}  // namespace AutoloomCreation
