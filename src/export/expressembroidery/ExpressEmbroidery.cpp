#include "export/expressembroidery/ExpressEmbroidery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "autoloom/creation/AutoloomCreation.h"
#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "autoloom/preferences/AutoloomPreferences.h"
#include "autoloom/preferences/FabricStitchOptions.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/shapelist/ShapeList.h"
#include "export/expressembroidery/LayerColourFit.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::RorodIdev {

namespace {

using AutoloomCreation::ImageAreaList;
using ShapeListObjects::CShapeList;

constexpr CommonTypes::RectI kDefaultArea{-1000, -1000, 1000, 1000};
constexpr double kMillimetresPerPixel = 0.1;

ShapeListObjects::CreateStitchesParams StitchingParams() {
  ShapeListObjects::CreateStitchesParams params;
  params.tiesEnabled = true;
  params.trimLength = 10;
  params.removeRedundantColours = true;
  params.feltingNeedleLength = ShapeListObjects::DefaultFeltingNeedleLength();
  params.sx = 1.0f;
  params.sy = 1.0f;
  return params;
}

const StitchParameters::TiesAndTrims kTiesAndTrims{true, 10};

ColourData MappedThread(const ExpressEmbroideryParams& params, std::uint32_t colour) {
  return Zr4::ConvertEmbThreadToColourData(params.threadMapper(static_cast<std::uint8_t>(colour >> 16),
                                                               static_cast<std::uint8_t>(colour >> 8),
                                                               static_cast<std::uint8_t>(colour)));
}

// Where a pixel word's red, green and blue bytes lie once blended over mid grey.
std::uint32_t BlendOverGrey(std::uint32_t pixel, bool premultiplied) {
  const std::uint32_t alpha = pixel >> 24;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t c = (pixel >> shift) & 0xFFu;
    const std::uint32_t blended =
        premultiplied ? (c * 255 + 32767 - 128 * alpha) / 255
                      : (c * alpha * 255 + 32640 * (255 - alpha) + 32512) / 65025;
    out |= std::min<std::uint32_t>(255, blended) << shift;
  }
  return out;
}

std::uint32_t NearestIndex(std::uint32_t colour, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& table) {
  std::uint32_t best = 0;
  std::uint64_t bestDistance = std::numeric_limits<std::uint64_t>::max();
  for (const auto& [key, index] : table) {
    std::uint64_t distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::int64_t d = std::int64_t((colour >> shift) & 0xFFu) - std::int64_t((key >> shift) & 0xFFu);
      distance += static_cast<std::uint64_t>(d * d);
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

CITCParameters LayerParameters(const ExpressEmbroideryParams& params, std::int32_t kind) {
  CITCParameters parameters;
  CITCParameters::SetITCDefaults(parameters);
  StitchParameters::CFabricStitchOptions fabric;
  fabric.fabricType = params.fabricType;
  fabric.fillSatinBias = params.FillSatinBiasOf(kind);
  fabric.designUnderlay = params.UnderlayOf(kind);
  fabric.SetupParameters(parameters);
  parameters.scaleToSize = false;
  parameters.pixelSize = kMillimetresPerPixel;
  parameters.creationType = CITCParameters::AutomaticCreation;
  return parameters;
}

void GenericRoute(Layer& layer, const ExpressEmbroideryParams& params, std::uint32_t backgroundIndex,
                  CITCParameters& parameters, AutoloomCreation::Transform& transform, CShapeList& list,
                  Zr4::IEmbSubDesign& design) {
  const ImageAreaList areas = LayerImageAreas(layer, params, backgroundIndex, {0, 0}, parameters);
  ThrowIfStopRequested();
  AutoloomCreation::CreateQuickEmbroidery(*layer.bitmap, layer.threads, parameters, kTiesAndTrims, areas, transform,
                                          &list, &design);
  if (AutoloomCreation::KeepAreasLetGo* keep = AutoloomCreation::KeepAreasLetGo::OnThisThread())
    keep->areas.insert(keep->areas.end(), areas.begin(), areas.end());
}

// Only the thread changes and the fills survive, the fills as applique areas of the
// thread before them; satin and running objects of the engine are dropped.
void AppliqueRoute(Layer& layer, const ExpressEmbroideryParams& params, std::uint32_t backgroundIndex,
                   CITCParameters& parameters, AutoloomCreation::Transform& transform, CShapeList& list,
                   Zr4::IEmbSubDesign& design) {
  const ImageAreaList areas = LayerImageAreas(layer, params, backgroundIndex, {0, 0}, parameters);
  for (const auto& area : areas)
    if (area) area->flags |= CImageArea::Background;
  ThrowIfStopRequested();
  // The engine's own stitches of these objects are never sewn: none are asked for.
  CShapeList made;
  AutoloomCreation::CreateQuickEmbroidery(*layer.bitmap, layer.threads, parameters, kTiesAndTrims, areas, transform,
                                          &made, nullptr);

  // Each kept object in order: a thread change as it is, a fill with the colour of the
  // thread before it, to become an area. The areas are made on the cores, each into its
  // own place.
  struct Kept {
    std::shared_ptr<ShapeListObjects::MyObject> object;
    bool fill = false;
    std::uint32_t colour = 0;
  };
  std::vector<Kept> kept;
  kept.reserve(made.size());
  Zr4::CEmbThread current;
  for (const auto& entry : made) {
    if (!entry || !entry->object) continue;
    ShapeListObjects::MyObject& object = *entry->object;
    if (object.ObjectName() == ShapeListObjects::eColourStitch) {
      kept.push_back({entry->object, false, 0});
      if (const auto* change = dynamic_cast<const ShapeListObjects::SColourStitch*>(&object))
        change->GetEmbThread(current);
      continue;
    }
    if (object.ObjectName() != ShapeListObjects::eFillStitch) continue;
    kept.push_back({entry->object, true, current.colours.empty() ? 0u : current.colours.front().colour});
  }
  ForEachOnCores(kept.size(), [&kept, &params](std::size_t i) {
    Kept& entry = kept[i];
    if (!entry.fill) return;
    std::unique_ptr<ShapeListObjects::MyObject> copy = entry.object->Clone();
    entry.object.reset();
    auto* holes = dynamic_cast<ShapeListObjects::MyObjectWithHoles*>(copy.get());
    if (holes == nullptr) return;
    copy.release();
    auto area = std::make_shared<ShapeListObjects::SArea>(std::unique_ptr<ShapeListObjects::MyObjectWithHoles>(holes),
                                                          false, nullptr, false);
    area->appliqueMethod = params.appliqueUseOption2 ? ShapeListObjects::SArea::PreCutPiece
                                                     : ShapeListObjects::SArea::StandardApplique;
    // The area keeps its margin signed; larger margins are held at the largest it takes.
    area->appliquePieceMargin = static_cast<std::int16_t>(std::min<std::uint32_t>(params.appliquePieceMargin, 32767));
    area->appliqueMatchPlacementLine = params.appliqueMatchPlacementLine;
    area->SetAplqRGBForQuickType(entry.colour);
    entry.object = std::move(area);
  });
  for (Kept& entry : kept)
    if (entry.object) list.push_back(std::move(entry.object));
  ThrowIfStopRequested();
  list.CreateStitchesFinal(StitchingParams(), design);
}

// Line layers rendered as white lines, traced as lines of the chosen kind, width and
// thread; the layer's own colour table is not used.
void FixedLineRoute(Layer& layer, const ExpressEmbroideryParams& params, CITCParameters& parameters,
                    AutoloomCreation::Transform& transform, CShapeList& list, Zr4::IEmbSubDesign& design) {
  Graphics::CColourMap32bit& bitmap = *layer.bitmap;
  const std::int32_t width = bitmap.GetSize().width;
  parameters.creationType = CITCParameters::TraceCreation;
  parameters.width = width;
  parameters.height = 1048576;
  parameters.sizeByWidth = true;
  parameters.satinDensity = 4;
  // A length below one unit would leave the tracer nothing to step by.
  const std::int32_t value = std::max(1, params.outlineLineValue);
  parameters.satinWidth = value;
  parameters.satinUnderlay = 1;
  parameters.pixelSize = static_cast<float>(static_cast<float>(width) * 0.1f) / static_cast<float>(width);

  std::uint32_t* pixels = bitmap.GetData();
  const std::size_t count = static_cast<std::size_t>(bitmap.GetSize().width) * bitmap.GetSize().height;
  for (std::size_t i = 0; pixels != nullptr && i < count; ++i)
    pixels[i] = (pixels[i] == 0xFF000000u || pixels[i] == 0u) ? 0x0FFFFFFFu : 0xFF000000u;

  StitchParameters::CAutoloomPreferences preferences;
  if (params.outlineLineType >= 0 && params.outlineLineType <= 2)
    preferences.trace.type = static_cast<std::uint32_t>(params.outlineLineType);
  preferences.trace.runLength = static_cast<std::uint32_t>(value);
  preferences.trace.satin.width = static_cast<std::uint32_t>(value);
  preferences.trace.satin.density = 4;
  preferences.trace.satin.underlay = 1;
  preferences.border.applique.enabled = false;
  preferences.border.colour = MappedThread(params, params.outlineLineColour);
  preferences.trace.SetupParameters(parameters);

  AutoloomCreation::ColourList colours;
  ImageAreaList areas;
  // The trace looks only at the picture's size once its areas are found: a bitmap no one
  // else holds is written over rather than read into pictures as large beside it.
  const bool set = layer.bitmap.use_count() == 1
                       ? AutoloomCreation::SetupImageAreasForExpressTypesOverPicture(bitmap, {0, 1}, preferences,
                                                                                    parameters, colours, areas)
                       : AutoloomCreation::SetupImageAreasForExpressTypes(bitmap, {0, 1}, preferences, parameters,
                                                                         colours, areas);
  if (!set) return;
  ThrowIfStopRequested();
  AutoloomCreation::CreateQuickTraceAppliqueBorder(bitmap, parameters, kTiesAndTrims, preferences, areas, colours,
                                                   transform, &list, &design);
}

}  // namespace

namespace {

using ColourIndexTable = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

std::uint32_t ExchangeRedAndBlue(std::uint32_t word) {
  return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
}

// The index of each of count pixels; out may be pixels itself.
// The pixels of one stretch: exact colours looked up in table, sorted by colour; any other
// the nearest of nearest, whose order settles ties.
void IndexPixelStretch(const std::uint32_t* pixels, std::uint32_t* out, std::size_t count,
                       const ColourIndexTable& table, const ColourIndexTable& nearest, bool premultiplied,
                       std::uint32_t backgroundIndex) {
  // Pixels come in runs of one colour: the last lookup is kept.
  bool known = false;
  std::uint32_t lastPixel = 0, lastIndex = 0;
  // In place, empty pixels already hold background index 0: stretches of them are passed
  // over eight at a time.
  const bool skipEmpty = out == pixels && backgroundIndex == 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (skipEmpty && (i & 7) == 0) {
      while (i + 8 <= count && (pixels[i] | pixels[i + 1] | pixels[i + 2] | pixels[i + 3] | pixels[i + 4] |
                                pixels[i + 5] | pixels[i + 6] | pixels[i + 7]) == 0)
        i += 8;
      if (i >= count) break;
    }
#if defined(__SSE2__)
    // Inside a run of the last pixel looked up, four at a time.
    if (known && (i & 3) == 0) {
      const __m128i last = _mm_set1_epi32(static_cast<int>(lastPixel));
      const __m128i index = _mm_set1_epi32(static_cast<int>(lastIndex));
      while (i + 4 <= count &&
             _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), last)) ==
                 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), index);
        i += 4;
      }
      if (i >= count) break;
    }
#endif
    const std::uint32_t p = pixels[i];
    if (p < 0x81000000u) {
      out[i] = backgroundIndex;
      continue;
    }
    if (known && p == lastPixel) {
      out[i] = lastIndex;
      continue;
    }
    const auto found = std::lower_bound(table.begin(), table.end(), p,
                                        [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    const std::uint32_t index = found != table.end() && found->first == p
                                    ? found->second
                                    : NearestIndex(BlendOverGrey(p, premultiplied), nearest);
    known = true;
    lastPixel = p;
    lastIndex = index;
    out[i] = index;
  }
}

// Each pixel's index depends on that pixel alone: stretches of the picture go to the cores.
// Pixels with red and blue exchanged meet keys exchanged alike; the nearest colour is
// sought in the order of the keys as given, so that ties fall as they would.
void IndexPixels(const std::uint32_t* pixels, std::uint32_t* out, std::size_t count,
                 const ColourIndexTable& colourIndices, bool premultiplied, std::uint32_t backgroundIndex,
                 bool redBlueExchanged) {
  ColourIndexTable table = colourIndices;
  std::sort(table.begin(), table.end());
  ColourIndexTable exchanged;
  if (redBlueExchanged) {
    exchanged = table;
    for (auto& entry : exchanged) entry.first = ExchangeRedAndBlue(entry.first);
    table = exchanged;
    std::sort(table.begin(), table.end());
  }
  const ColourIndexTable& nearest = redBlueExchanged ? exchanged : table;
  // A multiple of eight, so that every stretch passes empty pixels as the whole would.
  ForEachStretchOnCores(count, std::size_t{1} << 18, [&](std::size_t from, std::size_t to) {
    IndexPixelStretch(pixels + from, out + from, to - from, table, nearest, premultiplied, backgroundIndex);
  });
}

std::size_t PictureCount(Graphics::CColourMap32bit& map) {
  const CommonTypes::SizeI size = map.GetSize();
  return std::min(static_cast<std::size_t>(size.width) * size.height, map.ImplData().pixels->size());
}

}  // namespace

Graphics::CColourMap32bit LayerIndexMap(const Layer& layer, std::uint32_t backgroundIndex) {
  Graphics::CColourMap32bit map;
  if (!layer.bitmap) return map;
  Graphics::CColourMap32bit& source = *layer.bitmap;
  const Graphics::CColourMap32bit::ImplDataRefs from = source.ImplData();
  const std::size_t count = PictureCount(source);
  // The indices are written straight into a new store rather than over a copy of the picture;
  // any pixels the store holds beyond the picture stay as they were.
  Graphics::CColourMap32bit::Pixels indices(from.pixels->size());
  std::copy(from.pixels->begin() + static_cast<std::ptrdiff_t>(count), from.pixels->end(),
            indices.begin() + static_cast<std::ptrdiff_t>(count));
  IndexPixels(from.pixels->data(), indices.data(), count, layer.colourIndices, source.IsPremultiplied(),
              backgroundIndex, layer.redBlueExchanged);
  const Graphics::CColourMap32bit::ImplDataRefs to = map.ImplData();
  to.pixels->swap(indices);
  *to.width = *from.width;
  *to.height = *from.height;
  *to.premultiplied = source.IsPremultiplied();
  return map;
}

std::size_t LayerAreaThreshold(const Graphics::CColourMap32bit& indexMap, const ImageOptions::CPictureOptions& options) {
  const float factor = options.detailLevel == 0 ? 4.0f : options.detailLevel == 2 ? 0.25f : 1.0f;
  const double widthMm = static_cast<float>(indexMap.GetSize().width) * 0.1f;
  const double heightMm = static_cast<float>(indexMap.GetSize().height) * 0.1f;
  const Graphics::CICRImageToAreas finder(&indexMap);
  return finder.ConvertThresholdBaseOnHoopSize(widthMm, heightMm, factor);
}

AutoloomCreation::ImageAreaList LayerImageAreas(Layer& layer, const ExpressEmbroideryParams& params,
                                                std::uint32_t backgroundIndex,
                                                const ImageOptions::CPictureOptions& options,
                                                CITCParameters& parameters) {
  ImageAreaList areas;
  // A picture the layer alone holds is needed for nothing but its size after this: it is
  // turned into its own index map, without a second picture's worth of memory, and the
  // layer keeps it so.
  const bool inPlace = layer.bitmap && layer.bitmap.use_count() == 1;
  Graphics::CColourMap32bit indexMap;
  if (inPlace) {
    Graphics::CColourMap32bit& picture = *layer.bitmap;
    IndexPixels(picture.GetData(), picture.GetData(), PictureCount(picture), layer.colourIndices,
                picture.IsPremultiplied(), backgroundIndex, layer.redBlueExchanged);
    indexMap.swap(picture);
  } else {
    Graphics::CColourMap32bit made = LayerIndexMap(layer, backgroundIndex);
    indexMap.swap(made);
  }
  // Beyond the values the area search takes it would find no area at all.
  layer.colourMerge = FitLayerColours({indexMap.GetData(), PictureCount(indexMap)}, layer, backgroundIndex);
  Graphics::CICRImageToAreas finder(&indexMap);
  finder.backgroundColour = backgroundIndex;
  if (finder.FindAreas(LayerAreaThreshold(indexMap, options), 3))
    finder.ConvertTo(layer.threads, areas, static_cast<float>(kMillimetresPerPixel));
  if (inPlace) indexMap.swap(*layer.bitmap);

  layer.threads.push_back(MappedThread(params, params.backgroundColour.value_or(0xFFFFFFFFu)));
  parameters.underlayColour = static_cast<int>(layer.threads.size() - 1);
  return areas;
}

void MakeLayerObjects(Layer& layer, const ExpressEmbroideryParams& params, std::uint32_t backgroundIndex,
                      ShapeListObjects::CShapeList& list, AutoloomCreation::Transform& transform,
                      Zr4::IEmbSubDesign& design) {
  if (!layer.bitmap || !params.threadMapper) return;
  CITCParameters parameters = LayerParameters(params, layer.kind);
  const std::uint8_t bias = params.FillSatinBiasOf(layer.kind);
  if (bias == 8 && params.outlineCreationMethod == 1)
    FixedLineRoute(layer, params, parameters, transform, list, design);
  else if (bias != 8 && params.applique)
    AppliqueRoute(layer, params, backgroundIndex, parameters, transform, list, design);
  else
    GenericRoute(layer, params, backgroundIndex, parameters, transform, list, design);
}

bool RestitchWithoutTransform(const AutoloomCreation::Transform& transform, CShapeList& list,
                              std::unique_ptr<Zr4::IEmbSubDesign>& design) {
  const float inverse = 1.0f / transform.scale;
  if (!std::isfinite(inverse) || inverse == 0.0f) return false;
  const AutoloomCreation::Transform back{inverse, -transform.offsetX / transform.scale,
                                         -transform.offsetY / transform.scale};
  if (!std::isfinite(back.offsetX) || !std::isfinite(back.offsetY)) return false;
  list.AlterPoints(back.MakeTransformI(), true);
  design = std::make_unique<Zr4::CEmbSubDesign>();
  list.CreateStitchesFinal(StitchingParams(), *design);
  return true;
}

// A layer's objects, each holding its stitches, are let go on the cores rather than one
// after another by the list.
void LetGoOnCores(CShapeList& list) {
  std::vector<CShapeList::Entry> entries(list.begin(), list.end());
  list.clear();
  KyvSoftware::LetGoOnCores(entries, 16);
}

bool IsNearIdentity(const AutoloomCreation::Transform& transform) {
  return std::fabs(static_cast<double>(transform.scale) - 1.0) < static_cast<double>(0.01f) &&
         std::fabs(transform.offsetX) <= 0.5f && std::fabs(transform.offsetY) <= 0.5f;
}

ExpressEmbroideryResult MakeExpressEmbroideryFromDrawing(const CNode& root, const ExpressEmbroideryParams& given) {
  ExpressEmbroideryParams params = given;
  if (!params.area) params.area = kDefaultArea;
  if (!params.threadMapper) params.threadMapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  const CommonTypes::RectI area = params.area.value();

  // Sides that do not fit a bitmap give no layer rather than a wrapped size.
  const std::int64_t width = std::int64_t(area.right) - area.left;
  const std::int64_t height = std::int64_t(area.bottom) - area.top;
  const bool fits = width > 0 && height > 0 && width <= std::numeric_limits<std::int32_t>::max() &&
                    height <= std::numeric_limits<std::int32_t>::max();
  const CommonTypes::SizeI size = fits ? CommonTypes::SizeI{static_cast<std::int32_t>(width),
                                                            static_cast<std::int32_t>(height)}
                                       : CommonTypes::SizeI{0, 0};
  std::vector<Pass> passes;
  if (params.method == 2)
    passes = {Pass::line};
  else if (params.method == 1)
    passes = {Pass::fill, Pass::line};
  else
    passes = {Pass::fillAndLine};

  ExpressEmbroideryBitmaps_t bitmaps = MakeExpressEmbroideryBitmapsWithPasses(size, root, params, passes, true);
  if (bitmaps.layers.empty()) return {nullptr, false, 0, {}};
  const std::uint32_t backgroundIndex = bitmaps.backgroundIndex.value_or(0);

  std::unique_ptr<Zr4::IEmbSubDesign> accumulated;
  std::vector<ExpressColourMerge> merges;
  // Where the return of memory goes to a thread of its own, the last layer's areas and
  // objects go with it, let go there before the return rather than here. Not the applique
  // route's: its driver ends before the route's own sewing, which they would stay beside.
  const bool aside = ReturnFreeMemoryGoesAside();
  ImageAreaList heldAreas;
  std::vector<CShapeList::Entry> heldObjects;
  for (Layer& layer : bitmaps.layers) {
    ThrowIfStopRequested();
    std::unique_ptr<Zr4::IEmbSubDesign> stitched = std::make_unique<Zr4::CEmbSubDesign>();
    CShapeList list;
    AutoloomCreation::Transform transform{1.0f, 0.0f, 0.0f};
    const bool hold = aside && &layer == &bitmaps.layers.back() &&
                      !(params.FillSatinBiasOf(layer.kind) != 8 && params.applique);
    {
      std::optional<AutoloomCreation::KeepAreasLetGo> keep;
      if (hold) keep.emplace();
      MakeLayerObjects(layer, params, backgroundIndex, list, transform, *stitched);
      if (keep) heldAreas = std::move(keep->areas);
    }
    if (layer.colourMerge) merges.push_back(*layer.colourMerge);
    const auto holdObjects = [&] {
      heldObjects.assign(list.begin(), list.end());
      list.clear();
    };

    if (!IsNearIdentity(transform) && !RestitchWithoutTransform(transform, list, stitched)) {
      if (hold) holdObjects();
      continue;
    }
    if (stitched->GetStitchCount() == 0) {
      if (hold) holdObjects();
      continue;
    }
    Zr4::StitchAlgorithms::Transform(
        *stitched, Maths::AffineTransform{1, 0, 0, 1, static_cast<float>(area.left), static_cast<float>(area.top)});
    if (accumulated)
      Zr4::StitchAlgorithms::MergeDesignMoving(*accumulated, *stitched, false);
    else
      accumulated = std::move(stitched);
    if (hold)
      holdObjects();
    else
      LetGoOnCores(list);
    // What a layer freed would otherwise stay beside the next layer's work.
    if (&layer != &bitmaps.layers.back()) ReturnFreeMemory();
  }
  // The layers' work on the cores leaves freed memory in every thread's pool: it goes
  // back before the clean-up and the preview, which the run's peak would otherwise hold too.
  if (!heldAreas.empty() || !heldObjects.empty())
    ReturnFreeMemoryAfter([areas = std::move(heldAreas), objects = std::move(heldObjects)]() mutable {
      areas.clear();
      objects.clear();
    });
  else
    ReturnFreeMemory();
  if (!accumulated) return {nullptr, false, 0, {}};
  return {std::make_unique<Embroidery>(std::move(accumulated)), false, 0, std::move(merges)};
}

}  // namespace KyvSoftware::RorodIdev
