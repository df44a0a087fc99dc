#include "autoloom/imagetostitches/ImageToStitches.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "autoloom/creators/StitchCreators.h"
#include "autoloom/imagetostitches/DetermineStitchType.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/Progress.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/ThreadScratch.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

namespace {

// Hole outlines shorter than this are noise of the colour reduction.
constexpr int kMinHoleOutline = 10;

struct RunsScratch {
  std::vector<Maths::Sline> runs;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return runs.capacity() * sizeof(Maths::Sline); }
};

}  // namespace

bool CImageToStitches::Initialize(const CITCParameters& p, const ImageAreaList& sourceAreas,
                                  const std::vector<ColourData>& sourceColours) {
  areas.clear();
  parameters = p;
  // Private copies through the records, the areas' on the cores.
  return CopyImageAreasAndColours(sourceAreas, sourceColours, areas, colours);
}

int CImageToStitches::FindLightestThreadColour() const {
  int best = 0;
  std::int64_t bestScore = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const ColourData& colour = colours[i];
    const std::uint32_t rgb = colour.colours[0];
    const std::int64_t score = std::int64_t(rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF) + 768 -
                               768 * std::int64_t(colour.count);
    if (i == 0 || score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

void CImageToStitches::DetermineStitchType(int index) {
  const std::shared_ptr<CImageArea> area = areas.at(static_cast<std::size_t>(index));
  if (!area) return;
  DetermineStitchType(area.get(), &parameters);
  area->index = index;
}

void CImageToStitches::ForceSatinStitchType(int index) {
  const std::shared_ptr<CImageArea> area = areas.at(static_cast<std::size_t>(index));
  if (area) ForceSatinStitchType(area.get(), &parameters);
}

std::unique_ptr<Maths::CBorderTracer> CImageToStitches::RunBorderTrace(const CImageArea* area, const PointI* start) {
  auto tracer = std::make_unique<Maths::CBorderTracer>();
  tracer->minHoleLength = kMinHoleOutline;
  // Pixel paths with the tracer's own corners: the outline list and the creators fit
  // their own control points.
  tracer->createControlPoints = false;
  tracer->allCorners = false;
  if (start != nullptr) tracer->seedPoint = std::make_unique<PointI>(*start);
  if (area == nullptr || !area->mask) return tracer;
  // Traced from the mask's runs: no grid of ints as large as the area.
  tracer->size = area->mask->GetSize();
  // Areas are traced on every core at once: the list of runs stays on the thread.
  const ThreadScratch<RunsScratch> scratch;
  std::vector<Maths::Sline>& runs = scratch->runs;
  runs.clear();
  for (std::uint32_t y = 0; y < area->mask->height; ++y) area->mask->AppendSetRunsOfRow(y, runs);
  tracer->CreateBorderPointsFromSpans(runs);
  return tracer;
}

void CImageToStitches::ForceAreasToTrace(TraceOption option) {
  if (option != TraceLight && option != TraceHeavy && option != TraceConstantWidthSatin) return;
  const auto attach = [&](std::size_t i) {
    ThrowIfStopRequested();
    const std::shared_ptr<CImageArea> area = areas[i];  // held while its creator changes
    if (!area) return;
    auto creator = std::make_unique<StitchCreatorClasses::CBorderOrRunCreator>(
        parameters, option == TraceConstantWidthSatin, option == TraceHeavy);
    if (option == TraceConstantWidthSatin)
      creator->parameters.satinWidth = ImageToStitches_DTS::BorderWidthTenths(
          parameters.satinWidth * 0.1, parameters.satinCompensation);
    StitchCreatorClasses::CBorderOrRunCreator& attached = *creator;
    area->creator = std::move(creator);
    attached.SetupFromBitmap(area.get());
    attached.fallbackStart = area->seedPoint;
    area->startPoint = area->seedPoint;
    area->endPoint = area->seedPoint;
  };
  if (WorkPool::Shared().Threads() < 2) {
    for (std::size_t i = 0; i < areas.size(); ++i) attach(i);
    return;
  }
  // Each area's creator reads the parameters and its own area alone, and copies the area's
  // mask: thousands of them, made on the cores.
  ForEachStretchOnCores(areas.size(), 64, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) attach(i);
  });
}

void CImageToStitches::ForceAreasToQuickType(int type, ISubThreadProgress* progress) {
  const std::size_t count = areas.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A single area is the whole work, not a division by zero.
    if (progress != nullptr)
      progress->ReportPercent(count > 1 ? static_cast<std::int32_t>(100 * i / (count - 1)) : 100);
    const std::shared_ptr<CImageArea> area = areas[i];
    if (!area || area->HasFlag(CImageArea::NoStitches)) continue;
    area->creator = std::make_unique<StitchCreatorClasses::CQuickTypeCreator>(
        parameters, static_cast<CImageToCanConverter::ObjectType>(type), area.get(),
        RunBorderTrace(area.get(), nullptr).release());
  }
}

void CImageToStitches::ForceAreasToQuickBorder() { ForceAreasToQuickType(CImageToCanConverter::QuickBorder, nullptr); }

void CImageToStitches::ForceAreasToQuickRun(int kind) {
  const int type = kind == 2   ? CImageToCanConverter::QuickDoubleRun
                   : kind == 3 ? CImageToCanConverter::QuickTripleRun
                               : CImageToCanConverter::QuickRun;
  ForceAreasToQuickType(type, nullptr);
}

void CImageToStitches::ForceAreasToQuickMotif() { ForceAreasToQuickType(CImageToCanConverter::QuickMotif, nullptr); }

}  // namespace KyvSoftware
