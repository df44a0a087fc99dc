// The automatic stitch-type decision and the functions that attach an area's creator.
#include "autoloom/imagetostitches/DetermineStitchType.h"

#include <climits>
#include <cmath>
#include <utility>

#include "autoloom/creators/StitchCreators.h"
#include "autoloom/imagetostitches/ImageAreaClassification.h"
#include "autoloom/imagetostitches/ImageToStitches.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "autoloom/outlinetosatin/ImageDataSource.h"

namespace KyvSoftware::ImageToStitches_DTS {

using StitchCreatorClasses::CBorderOrRunCreator;
using StitchCreatorClasses::CFillCreator;
using StitchCreatorClasses::CNullCreator;
using StitchCreatorClasses::CSatinCreator;
using StitchCreatorClasses::CUnderlayCreator;

namespace {

// Millimetres of the pixel test's thin lines and solid blocks, and the width a line is
// taken to have until the triangulation measures it.
constexpr double kThinLineWidth = 0.8;
constexpr double kSolidBlockWidth = 8.0;
constexpr double kUnmeasuredWidth = 2.0;
// The triangulation samples every second pixel of outline and holes.
constexpr int kOutlineStep = 2;
constexpr int kHoleStep = 2;

void StartAtSeed(CImageArea* area) {
  area->startPoint = area->seedPoint;
  area->endPoint = area->seedPoint;
}

template <class Creator>
Creator& Attach(CImageArea* area, std::unique_ptr<Creator> creator) {
  // Taken before the move empties the pointer. The area owns the creator from then on, and callers
  // finish setting it up through this reference, which is good only until area->creator is
  // replaced.
  Creator& attached = *creator;
  area->creator = std::move(creator);
  return attached;
}

// The common end of the border and run setups. Whatever differs between the two is already in the
// creator when it arrives, and both callers have ruled out a null area.
void SetForTrace(CImageArea* area, std::unique_ptr<CBorderOrRunCreator> creator) {
  CBorderOrRunCreator& attached = Attach(area, std::move(creator));
  attached.SetupFromBitmap(area);
  attached.fallbackStart = area->seedPoint;
  StartAtSeed(area);
}

}  // namespace

// Gathers the width edges of the triangulation, lets the classifier judge them together with the
// hole count, and translates its answer into an object type. Because borderWidth is left alone for
// everything but a border, the caller's own estimate survives a running line.
int SetupStitchTypeFromHistogram(CImageArea* area, COutlineToSatin* outlineToSatin, const CITCParameters* parameters,
                                 double& borderWidth, int holeCount, int maxSatinWidth) {
  if (area == nullptr || outlineToSatin == nullptr || parameters == nullptr) return kUndeterminedType;
  CImageAreaClassification::WidthEdges widthEdges;
  outlineToSatin->GetTriangulationWidthEdges(widthEdges, true);
  if (widthEdges.empty()) return kUndeterminedType;

  CImageAreaClassification classification;
  classification.scaleX = parameters->pixelSize;
  classification.scaleY = parameters->pixelSize;
  // The bins are 0.1 mm wide, the unit of maxSatinWidth, so the limit goes in unconverted: 70
  // stands for 7 mm.
  classification.maxSatinBin = maxSatinWidth;
  classification.preferFill = false;
  switch (classification.ClassifyImageArea(*area, widthEdges, holeCount)) {
    case CImageAreaClassification::RunningLine:
      return CImageToCanConverter::Run;
    case CImageAreaClassification::BorderBand:
      // From bins to millimetres: a window ending at bin 23 makes a border of 2.3 mm.
      borderWidth = classification.windowEndBin * 0.1;
      return CImageToCanConverter::Border;
    case CImageAreaClassification::FillRegion:
      return CImageToCanConverter::Fill;
    case CImageAreaClassification::SatinRegion:
      return CImageToCanConverter::Satin;
    default:
      return kUndeterminedType;
  }
}

void SetForNullStitches(CImageArea* area) {
  if (area != nullptr) area->creator = std::make_unique<CNullCreator>();
}

void SetForUnderlayStitches(CImageArea* area, const CITCParameters& parameters,
                            std::unique_ptr<Maths::CBorderTracer> tracer) {
  if (area == nullptr) return;
  auto creator = std::make_unique<CUnderlayCreator>(parameters);
  // This single 90 degree pass is what remains for a mode that no case below names.
  creator->SetTwoFillAngles(90, -1);
  CUnderlayCreator& attached = Attach(area, std::move(creator));
  attached.SetupFromBitmap(area);
  attached.SetAngle(0);
  switch (parameters.underlayMode) {
    case 0:
      attached.SetTwoFillAngles(-1, -1);
      // The flag stays on the area, so a later DetermineStitchType for it ends at the null creator
      // before underlay is considered.
      area->SetFlag(CImageArea::NoStitches, true);
      break;
    case 1:
      attached.SetTwoFillAngles(45, -1);
      break;
    case 2:
      attached.SetTwoFillAngles(45, 135);
      break;
    default:
      break;
  }
  StartAtSeed(area);
  // The creator takes a raw pointer and becomes its owner, hence release() and not get(), which
  // would leave two owners.
  attached.SetBorderTracer(tracer.release());
}

void SetForFillStitches(CImageArea* area, const CITCParameters& parameters, const std::vector<ColourData>& colours,
                        std::unique_ptr<Maths::CBorderTracer> tracer) {
  if (area == nullptr) return;
  // Looked up ahead of Attach, so a bad index throws while this function has not yet touched the
  // area. DetermineStitchType and ForceSatinStitchType have emptied area->creator by then, so
  // after the exception the area has none.
  const ColourData& colour = colours.at(area->colourIndex);
  CFillCreator& attached = Attach(area, std::make_unique<CFillCreator>(parameters));
  attached.SetupFromBitmap(area);
  attached.SetAngle(0);
  attached.SetFillAngleFromColour(colour.colours[0]);
  StartAtSeed(area);
  attached.SetBorderTracer(tracer.release());
}

void SetForSatinStitches(CImageArea* area, const CITCParameters& parameters) {
  if (area == nullptr) return;
  CSatinCreator& attached = Attach(area, std::make_unique<CSatinCreator>(parameters));
  attached.SetupFromImageArea(area);
  StartAtSeed(area);
}

int BorderWidthTenths(double width, int satinCompensation) {
  // Adding 0.99 before the cut to an integer rounds up from the second decimal of the millimetre:
  // 2.0 mm without compensation gives 20.99 and so 20, 2.03 mm gives 21.29 and so 21. A
  // compensation of 10 widens by a fifth, so 2.0 mm becomes 24.99 and so 24.
  const double tenths = width * (1 + satinCompensation / 50.0) * 10 + 0.99;
  // Converting a NaN or a value outside the range of int is undefined in C++, so these cases are
  // settled before the cast.
  if (std::isnan(tenths)) return 0;
  if (tenths >= double(INT_MAX)) return INT_MAX;
  if (tenths <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(tenths);
}

void SetForBorderStitches(CImageArea* area, const CITCParameters& parameters, double width) {
  if (area == nullptr) return;
  auto creator = std::make_unique<CBorderOrRunCreator>(parameters, true, false);
  creator->parameters.satinWidth = BorderWidthTenths(width, parameters.satinCompensation);
  SetForTrace(area, std::move(creator));
}

// The comparison is strict, and DetermineStitchType relies on it: a line found by the pixel test
// arrives with exactly kThinLineWidth and becomes a light run, while one found through the
// triangulation still carries kUnmeasuredWidth, 2.0, and becomes a heavy one.
void SetForRunStitches(CImageArea* area, const CITCParameters& parameters, double width) {
  SetForRunStitches(area, parameters, width > kThinLineWidth);
}

// The last argument selects the overload, so pass a real bool or double: an int converts equally
// well to both and does not compile.
void SetForRunStitches(CImageArea* area, const CITCParameters& parameters, bool heavy) {
  if (area == nullptr) return;
  SetForTrace(area, std::make_unique<CBorderOrRunCreator>(parameters, false, heavy));
}

// Leaves outlineStep, holeStep and position alone, as they belong to the single area;
// TriangulateArea sets them after this call. All three run lengths come from travelRunLength.
void CopyParameters(const CITCParameters& from, COutlineToSatin::CParameters& to) {
  to.packingFillDensity = from.packingFillDensity;
  to.satinLikeFillDensity = from.fillDensity;
  to.satinLikeFillUnderlay = from.fillUnderlay;
  to.satinLikeFillCompensation = from.fillCompensation;
  to.reducePrecision = from.reducePrecision;
  to.satinDensity = from.satinDensity;
  to.satinCompensation = from.satinCompensation;
  to.zigZagUnderlay = from.zigZagUnderlay;
  to.edgeWalkUnderlay = from.edgeWalkUnderlay;
  to.packingRunLength = from.travelRunLength;
  to.travelRunLength = from.travelRunLength;
  to.outlineRunLength = from.travelRunLength;
}

namespace {

// The area's outlines triangulated for satin, or null when no data source or
// triangulation can be made. holeCount: the holes the outline list kept.
std::unique_ptr<COutlineToSatin> TriangulateArea(const CImageArea& area, Maths::CBorderTracer* tracer,
                                                 const CITCParameters& parameters, int& holeCount) {
  std::vector<std::vector<PointI>> outlines;
  GetOutlines(tracer, outlines, true);
  // The first outline is the outer one, so three outlines mean two holes. Holes that GetOutlines
  // dropped as too thin are not counted, and the count is written even when null is returned
  // further down.
  holeCount = outlines.empty() ? 0 : static_cast<int>(outlines.size()) - 1;

  std::vector<Maths::CBorderTracer::BorderInfo> infos(outlines.size());
  std::vector<Maths::CBorderTracer::BorderInfo*> borders;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    // The border records point into outlines, and borders points into infos. infos has its full
    // size before the loop because growing it here would move the records and leave the stored
    // addresses dangling.
    infos[i].points = outlines[i].data();
    infos[i].count = static_cast<int>(outlines[i].size());
    borders.push_back(&infos[i]);
  }
  CImageDataSource dataSource;
  if (!dataSource.CreateFromOutlines(borders.data(), static_cast<int>(borders.size()),
                                     CommonTypes::SizeI{area.position.x, area.position.y}))
    return nullptr;

  COutlineToSatin::CParameters satinParameters;
  CopyParameters(parameters, satinParameters);
  satinParameters.outlineStep = kOutlineStep;
  satinParameters.holeStep = kHoleStep;
  satinParameters.position = area.position;

  std::vector<const IOutlineDataSource*> sources;
  dataSource.GetOutlines(sources);
  if (sources.empty()) return nullptr;
  auto converter = std::make_unique<COutlineToSatin>(COutlineToSatin::CParameters{});
  converter->SetOutlineParams(satinParameters);
  converter->SetCoordDivide(dataSource.coordDivide);
  // Triangulate runs only after a successful Initialize. If either fails the converter is
  // destroyed here, and callers take null as a sign to do without satin.
  if (!converter->Initialize(sources.front()) || !converter->Triangulate()) return nullptr;
  return converter;
}

// A satin creator takes the converter; any other creator leaves it to be destroyed.
void HandOverConverter(CImageArea* area, std::unique_ptr<COutlineToSatin> converter) {
  // Both callers attach a satin creator only when they hold a converter, so no null engine is
  // handed over. Ownership passes with release().
  if (auto* satin = dynamic_cast<CSatinCreator*>(area->creator.get())) satin->SetOTS(converter.release());
}

}  // namespace

}  // namespace KyvSoftware::ImageToStitches_DTS

namespace KyvSoftware {

using namespace ImageToStitches_DTS;

// Settles the type in order of cost: flags first, then the pixel test, and the triangulation only
// if that test is undecided. NoStitches outranks UnderlayArea, which outranks Background. The type
// then picks the creator, and every path that returns normally past the null check leaves the area
// with a new one.
void CImageToStitches::DetermineStitchType(CImageArea* area, const CITCParameters* p) const {
  if (area == nullptr || p == nullptr) return;
  area->creator.reset();
  if (area->HasFlag(CImageArea::NoStitches)) {
    SetForNullStitches(area);
    return;
  }
  // Traced only when the triangulation or the creator needs the outlines: a thin line
  // the pixel test finds has no use for them.
  std::unique_ptr<Maths::CBorderTracer> tracer;
  // Returns the variable itself, so std::move(traced()) hands the tracer on and leaves tracer
  // empty; a call after that would trace the area again.
  auto traced = [&]() -> std::unique_ptr<Maths::CBorderTracer>& {
    if (!tracer) tracer = RunBorderTrace(area, nullptr);
    return tracer;
  };
  double widthEstimate = kUnmeasuredWidth;
  std::unique_ptr<COutlineToSatin> converter;
  int type = kUndeterminedType;

  if (area->HasFlag(CImageArea::UnderlayArea)) {
    // The test is whether a colour is set, not its value, so index 0 counts as a choice. The
    // result overwrites the area's own colour index.
    const int colour = p->underlayColour ? *p->underlayColour : FindLightestThreadColour();
    area->colourIndex = static_cast<std::uint32_t>(colour);
    type = CImageToCanConverter::Underlay;
  } else if (area->HasFlag(CImageArea::Background)) {
    type = CImageToCanConverter::Fill;
  } else {
    // Dividing by the pixel size turns millimetres into pixels: at 0.1 mm a pixel the limits are 8
    // and 80 pixels.
    type = FastTestRunningOrFillType(area, kThinLineWidth / p->pixelSize, kSolidBlockWidth / p->pixelSize);
    if (type == CImageToCanConverter::Run) widthEstimate = kThinLineWidth;
  }

  if (type == kUndeterminedType) {
    int holeCount = 0;
    converter = TriangulateArea(*area, traced().get(), *p, holeCount);
    if (converter) {
      // widthEstimate goes in as 2.0 and is replaced only if the answer is a border.
      type = SetupStitchTypeFromHistogram(area, converter.get(), p, widthEstimate, holeCount, p->maxSatinWidth);
      // Asked for what it learns of the satin; the decision stands.
      if (type == CImageToCanConverter::Satin) converter->EvaluateSatinQuality();
    }
  }

  switch (type) {
    case CImageToCanConverter::Run:
      SetForRunStitches(area, *p, widthEstimate);
      break;
    case CImageToCanConverter::Border:
      SetForBorderStitches(area, *p, widthEstimate);
      break;
    case CImageToCanConverter::Satin:
      SetForSatinStitches(area, *p);
      break;
    case CImageToCanConverter::Underlay:
      SetForUnderlayStitches(area, *p, std::move(traced()));
      break;
    default:  // Fill and whatever could not be settled
      // A tracer made for the triangulation is used again here; background areas and solid blocks
      // skipped that step and are traced now.
      SetForFillStitches(area, *p, colours, std::move(traced()));
      break;
  }
  HandOverConverter(area, std::move(converter));
}

// Skips the pixel test and the width classification and ignores the underlay and background flags;
// only NoStitches still wins. Satin is attached whenever the outlines can be triangulated, and
// otherwise the area becomes a fill.
void CImageToStitches::ForceSatinStitchType(CImageArea* area, const CITCParameters* p) {
  if (area == nullptr || p == nullptr) return;
  // Needed for either outcome: the triangulation reads the outlines, and the fill fallback takes
  // the tracer over.
  std::unique_ptr<Maths::CBorderTracer> tracer = RunBorderTrace(area, nullptr);
  area->creator.reset();
  if (area->HasFlag(CImageArea::NoStitches)) {
    SetForNullStitches(area);
    return;
  }
  int holeCount = 0;
  std::unique_ptr<COutlineToSatin> converter = TriangulateArea(*area, tracer.get(), *p, holeCount);
  if (converter) SetForSatinStitches(area, *p);
  else SetForFillStitches(area, *p, colours, std::move(tracer));
  HandOverConverter(area, std::move(converter));
}

}  // namespace KyvSoftware
