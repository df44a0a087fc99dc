#include "export/embroidery/ExportEmbroideryType.h"

#include <cmath>
#include <exception>
#include <utility>

#include "designobjects/engines/FillsTooLargeWatch.h"
#include "document/IDocument.h"
#include "draw/DrawingBounds.h"
#include "draw/NodeAlgorithms.h"
#include "export/applique/AppliqueCompanionFiles.h"
#include "export/common/FillPathRule.h"
#include "export/embroidery/EmbroideryFileBytes.h"
#include "export/embroidery/FormatColourFit.h"
#include "export/expressembroidery/Embroidery.h"
#include "export/threadmapper/ExportThreadRange.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/StopRequest.h"
#include "graphics/ImageIO.h"
#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/JumpStitchRemoverZr4.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::RectF;
using CommonTypes::RectI;

namespace {

constexpr float kMinimumSide = 0.01f;  // document units
constexpr float kMargin = 20.0f;       // 2 mm around the drawing
// The grown box must convert to 32-bit edges.
constexpr float kLargestEdge = 1073741824.0f;

const char* const kNoDrawing = "There is no drawing to export.";
const char* const kNothingToStitch = "The drawing has nothing to stitch: it is empty or too small.";
const char* const kTooLarge = "The drawing is too large to stitch.";
const char* const kTooLargeToFill =
    "An object of the drawing is too large to fill: make it smaller or split it into smaller parts.";
const char* const kNoStitches = "The drawing gave no stitches: it has no visible fill or line that can be stitched.";
const char* const kNotProcessed = "The drawing has not been turned into embroidery yet.";

// Past the colours the area search takes the embroidery sews some colours in the thread
// of another; a format that holds fewer still sews them in fewer again. Where the
// design's colours are those of the one layer joined, one sentence says both.
std::vector<std::string> ColourMergeWarnings(const std::vector<ExpressColourMerge>& merges,
                                             const optional<MachineColourFit>& fit) {
  const auto formatPart = [](const MachineColourFit& f) {
    return f.format + " holds " + CountForUser(f.holds) + ", so they are sewn in " + CountForUser(f.sewn) + ".";
  };
  const bool oneSentence = fit && !fit->stops && merges.size() == 1 && merges.front().sewn == fit->colours;
  std::vector<std::string> warnings;
  for (const ExpressColourMerge& merge : merges) {
    const char* kind = merge.kind == kExpressLineLayer ? " line colours" : " fill colours";
    const std::string sentence = "The drawing has " + CountForUser(merge.colours) + kind +
                                 "; the embroidery sews them in " + CountForUser(merge.sewn);
    warnings.push_back(oneSentence ? sentence + "; " + formatPart(*fit) : sentence + ".");
  }
  if (fit && !oneSentence)
    warnings.push_back("The design has " + CountForUser(fit->colours) +
                       (fit->stops ? " colours, its stops among them; " : " colours; ") + formatPart(*fit));
  return warnings;
}

bool FitsAsEdge(float value) { return std::isfinite(value) && std::fabs(value) < kLargestEdge; }

// Half a pixel a design unit, coarser for a design whose picture would pass the pixel
// limit (applique pieces with a wide margin reach far beyond the drawing).
float PreviewScale(const Zr4::Drawing::EmbStitchDrawingParams& params, const Zr4::COneOrManyDesigns& designs) {
  constexpr float kScale = 0.5f;
  const RectI r = params.CalculateBoundsRect3D(designs.AsMany());
  if (r.left > r.right || r.top > r.bottom) return kScale;
  const double w = static_cast<double>(std::int64_t{r.right} - r.left + 8);
  const double h = static_cast<double>(std::int64_t{r.bottom} - r.top + 8);
  const auto most = static_cast<double>(Graphics::kMaxDecodedPixels);
  if (w * h * kScale * kScale <= most) return kScale;
  // A thousandth below the limit, for the picture's float arithmetic.
  return static_cast<float>(0.999 * std::sqrt(most / (w * h)));
}

std::unique_ptr<IExport> MakeExportEmbroidery(IDocument& document, std::string threadRangeId,
                                              EExportEmbroideryKind kind) {
  const IRootNode* rootNode = document.RootNode();
  std::unique_ptr<CRoot> root = rootNode ? rootNode->CloneAndFinalise() : nullptr;
  if (root) EnforceMireloFillPathRule(*root);
  return std::make_unique<CExportEmbroideryType>(std::move(root), std::move(threadRangeId), kind);
}

}  // namespace

std::unique_ptr<IExport> MakeExportEmbroideryFilled(IDocument& document, std::string threadRangeId) {
  return MakeExportEmbroidery(document, std::move(threadRangeId), kExportEmbroideryFilled);
}

std::unique_ptr<IExport> MakeExportOutlines(IDocument& document, std::string threadRangeId) {
  return MakeExportEmbroidery(document, std::move(threadRangeId), kExportEmbroideryOutlines);
}

std::unique_ptr<IExport> MakeExportApplique(IDocument& document, std::string threadRangeId) {
  return MakeExportEmbroidery(document, std::move(threadRangeId), kExportEmbroideryApplique);
}

std::int32_t ScaleSatinWidthForFabric(std::int32_t width, std::int32_t fabric) {
  static constexpr std::uint32_t kFactors[] = {12, 13, 15, 16, 14};  // tenths
  if (fabric < 0 || fabric > 4) return width;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(width) * kFactors[fabric] / 10u);
}

CExportEmbroideryType::CExportEmbroideryType(std::unique_ptr<CRoot> root, std::string threadRangeId,
                                             EExportEmbroideryKind kind, ExpressEmbroideryMaker makeEmbroidery)
    : m_root(std::move(root)),
      m_threadRangeId(std::move(threadRangeId)),
      m_kind(kind),
      m_makeEmbroidery(std::move(makeEmbroidery)) {}

void CExportEmbroideryType::SetParameter(std::string key, ExportParam value) {
  using namespace ExportKeys;
  const optional<std::int64_t>& number = value.intValue;
  const auto low32 = [&number] { return static_cast<std::int32_t>(static_cast<std::uint32_t>(*number)); };

  if (key == kExportFormat) {
    if (number) m_format = static_cast<EExportFormat>(*number);
  } else if (key == kOutlineCreationMethod) {
    if (number) m_outlineCreationMethod = *number;
  } else if (key == kOutlineFixedLineType) {
    if (number) m_outlineLineType = *number;
  } else if (key == kOutlineFixedLineValue) {
    if (number) m_outlineLineValue = low32();
  } else if (key == kOutlineFixedLineColourRGB) {
    if (number) m_outlineLineColour = static_cast<Color>(static_cast<std::uint32_t>(*number) | 0xFF000000u);
  } else if (key == kEmbroideryFabricMaterial) {
    if (number) m_fabricMaterial = low32();
  } else if (key == kAppliqueMethod) {
    if (number) m_appliqueMethod = *number;
  } else if (key == kAppliquePieceMargin) {
    if (number) m_appliquePieceMargin = static_cast<std::int16_t>(static_cast<std::uint16_t>(*number));
  } else if (key == kAppliqueMatchPlacementLine) {
    if (value.boolValue) m_appliqueMatchPlacementLine = *value.boolValue;
  } else if (key == kAppliqueCreatePrecutPiecesType) {
    if (number) m_appliqueSave.precutPiecesType = *number;
  } else if (key == kAppliqueVectorFileFormat) {
    // Only the cutting-machine formats (SVG, DXF, FCM) are kept.
    if (number && *number >= kExportFormatSVGCut && *number <= kExportFormatFCM)
      m_appliqueSave.vectorFileFormat = static_cast<EExportFormat>(*number);
  } else if (key == kExportUnitsOfMeasurement) {
    if (number) m_appliqueSave.unitsOfMeasurement = static_cast<EExportUnitsOfMeasurement>(*number);
  } else if (key == kAppliqueCutworkNeedlesType) {
    if (number) m_appliqueSave.cutworkNeedlesType = *number;
  } else if (key == kAppliqueCutworkNeedlesSecurePoints) {
    if (number) m_appliqueSave.cutworkNeedlesSecurePoints = *number;
  }
}

ExpressEmbroideryParams CExportEmbroideryType::MakeExpressEmbroideryParams(const RectF& box) const {
  ExpressEmbroideryParams params;
  // Never set, the fabric is the record's own default, woven.
  const std::int32_t fabric = m_fabricMaterial.value_or(params.fabricType);
  params.fabricType = fabric;
  params.method = m_kind == kExportEmbroideryOutlines ? 2 : 1;
  params.designUnderlay = {0, 0};
  params.fillSatinBias = {0, 8};

  if (m_outlineCreationMethod == 0) {
    params.outlineCreationMethod = 0;
  } else if (m_outlineCreationMethod == 1) {
    params.outlineCreationMethod = 1;
    // A value never sent keeps the record's default, unscaled.
    const bool hasType = m_outlineLineType.has_value();
    const std::int64_t type = m_outlineLineType.value_or(-1);
    if (hasType && (type == 0 || type == 1 || type == 2)) params.outlineLineType = static_cast<std::int32_t>(type);
    if (m_outlineLineValue)
      params.outlineLineValue = hasType && type == 2 ? ScaleSatinWidthForFabric(*m_outlineLineValue, fabric)
                                                     : *m_outlineLineValue;
    if (m_outlineLineColour) params.outlineLineColour = *m_outlineLineColour;
  }

  if (m_kind == kExportEmbroideryApplique) {
    const std::int64_t method = m_appliqueMethod.value_or(0);
    if (method == 1)
      params.appliqueUseOption2 = false;
    else if (method == 0)
      params.appliqueUseOption2 = true;
    const std::int16_t margin = m_appliquePieceMargin.value_or(0);
    params.appliquePieceMargin = static_cast<std::uint16_t>(margin);
    params.appliqueMatchPlacementLine = margin != 0 && m_appliqueMatchPlacementLine.value_or(true);
  }

  // The box grown by 2 mm on every side, in single precision, truncated toward zero.
  const float left = box.x - kMargin;
  const float top = box.y - kMargin;
  const float right = (box.width + 2 * kMargin) + left;
  const float bottom = (box.height + 2 * kMargin) + top;
  params.area = RectI{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};

  if (m_threadRangeId) {
    for (const ExportThreadRange& range : GetExportedThreadRanges()) {
      if (range.id != *m_threadRangeId) continue;
      params.threadMapper = range.makeThreadMapper();  // an empty factory is a defect: it throws
      break;
    }
  }
  if (!params.threadMapper) params.threadMapper = ExpressEmbroideryParams::MakeRARayon40ThreadMapper();

  params.backgroundColour = Color{0xFFFFFFFFu};
  params.applique = m_kind == kExportEmbroideryApplique;
  return params;
}

bool CExportEmbroideryType::Process() {
  const bool done = m_failure.Guard("The embroidery could not be made: ", [&] { return ProcessSteps(); });
  m_processFailure = done ? std::string() : m_failure.Reason();
  return done;
}

bool CExportEmbroideryType::ProcessSteps() {
  if (!m_root) return m_failure.Fail(kNoDrawing);
  // The paths are bounded on the cores: the same box, bit for bit.
  const RectF box = DrawingBoundsOnCores(*m_root, true);
  if (!(box.width >= kMinimumSide) || !(box.height >= kMinimumSide)) return m_failure.Fail(kNothingToStitch);
  if (!FitsAsEdge(box.x - kMargin) || !FitsAsEdge(box.y - kMargin) ||
      !FitsAsEdge(box.x + box.width + kMargin) || !FitsAsEdge(box.y + box.height + kMargin))
    return m_failure.Fail(kTooLarge);
  const ExpressEmbroideryParams params = MakeExpressEmbroideryParams(box);
  // The layers are painted one pixel per unit; a picture beyond the system's pixel limit
  // is never painted, so say so rather than report a drawing without stitches.
  const RectI& area = *params.area;
  const std::uint64_t pixels = static_cast<std::uint64_t>(std::int64_t{area.right} - area.left) *
                               static_cast<std::uint64_t>(std::int64_t{area.bottom} - area.top);
  if (pixels > Graphics::kMaxDecodedPixels) return m_failure.Fail(kTooLarge);

  // A fill beyond the engine's raster limits keeps only its first needle: the design
  // would lack that whole area.
  const ShapeListObjects::FillsTooLargeWatch refusedFills;
  ThrowIfStopRequested();
  // The memory the steps on the cores leave goes back beside the steps that follow rather
  // than before them; the preview, the run's largest picture, waits for it.
  ReturnFreeMemoryAside returnAside;
  ExpressEmbroideryResult result = m_makeEmbroidery(*m_root, params);
  ThrowIfStopRequested();
  if (refusedFills.Count() > 0) return m_failure.Fail(kTooLargeToFill);
  if (result.failed)
    return m_failure.Fail("The embroidery could not be made (error " + std::to_string(result.errorCode) + ").");
  if (!result.embroidery || result.embroidery->GetEmbroidery().GetStitchCount() == 0)
    return m_failure.Fail(kNoStitches);
  // The result is released here: its own design is taken rather than cloned.
  auto* made = dynamic_cast<Embroidery*>(result.embroidery.get());
  std::unique_ptr<Zr4::IEmbSubDesign> design =
      made != nullptr ? made->TakeEmbroidery() : result.embroidery->GetEmbroidery().Clone();
  result.embroidery.reset();

  // The clean-up steps and the preview look at the stop request between them.
  StitchAlgorithms::HideIrrelevantLongStitches(*design);
  ThrowIfStopRequested();
  StitchAlgorithms::ColourSortDesign(*design, nullptr);
  ThrowIfStopRequested();
  StitchAlgorithms::RemoveShortStitches(design.get(), 160, 8, false);
  ThrowIfStopRequested();

  // Everything is made before anything is replaced, so that a throw keeps the old state.
  returnAside.Wait();
  RenderedPreview rendered = RenderPreview(*design);
  ThrowIfStopRequested();
  m_design = std::move(design);
  m_processMerges = std::move(result.colourMerges);
  if (rendered.image) m_preview.Set(std::move(rendered.image), rendered.rect);
  return true;
}

CExportEmbroideryType::RenderedPreview CExportEmbroideryType::RenderPreview(Zr4::IEmbSubDesign& design) {
  const auto params = Zr4::Drawing::EmbStitchDrawingParams::Make3D(Zr4::Drawing::CutOutFill{}, -1.0f, 0, {});
  Graphics::CColourMap32bit::Pixels pixels;
  CommonTypes::SizeI size{0, 0};
  Zr4::BitmapFromDesignTransform transform;
  const Zr4::COneOrManyDesigns designs(design);
  Make3dBitmapFromDesigns(designs, params, PreviewScale(params, designs), pixels, size, 0, &transform);
  RenderedPreview out;
  if (pixels.empty() || size.width <= 0 || size.height <= 0) return out;

  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  // The far corner mapped, minus the near corner.
  out.rect = RectF{transform.iox, transform.ioy, (w * transform.isx + transform.iox) - transform.iox,
                   (h * transform.isy + transform.ioy) - transform.ioy};
  auto image = std::make_shared<Graphics::CColourMap32bit>();
  // The rendered pixels become the image's own rather than being copied.
  const Graphics::CColourMap32bit::ImplDataRefs refs = image->ImplData();
  pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  refs.pixels->swap(pixels);
  *refs.width = static_cast<std::uint32_t>(size.width);
  *refs.height = static_cast<std::uint32_t>(size.height);
  *refs.premultiplied = true;
  out.image = std::move(image);
  return out;
}

void CExportEmbroideryType::CreatePreviewImage(Zr4::IEmbSubDesign& design) {
  RenderedPreview rendered = RenderPreview(design);
  if (rendered.image) m_preview.Set(std::move(rendered.image), rendered.rect);
}

std::vector<std::string> CExportEmbroideryType::LastWarnings() const {
  std::vector<std::string> warnings = ColourMergeWarnings(m_processMerges, m_colourFit);
  warnings.insert(warnings.end(), m_warnings.begin(), m_warnings.end());
  return warnings;
}

optional<IExport::PreviewImage> CExportEmbroideryType::GetPreviewImage(bool redBlueSwapped) {
  return m_preview.Answer(redBlueSwapped);
}

std::unique_ptr<Zr4::Zr4DesignData> CExportEmbroideryType::ExportProcessingZr4Data(Zr4::IEmbSubDesign* design) {
  if (design == nullptr) return nullptr;
  return MakeExportProcessedZr4Data(*design);
}

optional<IExport::FileBytesAndName> CExportEmbroideryType::CreateEmbroideryFileBytesAndName(
    const Zr4::Zr4DesignData& data, const EExportFormat& format, const std::string& baseName) {
  std::string reason;
  optional<FileBytesAndName> file = MakeEmbroideryFileBytesAndName(data, format, baseName, reason, &m_warnings);
  if (file)
    m_failure.Clear();
  else
    m_failure.Fail(std::move(reason));
  return file;
}

optional<std::vector<IExport::FileBytesAndName>> CExportEmbroideryType::GetAllFileBytes(const std::string& baseName) {
  return m_failure.Guard("The embroidery file could not be made: ", [&] { return FileBytes(baseName); });
}

optional<std::vector<IExport::FileBytesAndName>> CExportEmbroideryType::FileBytes(const std::string& baseName) {
  m_warnings.clear();
  m_colourFit.reset();
  if (!m_design) return m_failure.NoValue(m_processFailure.empty() ? kNotProcessed : m_processFailure);
  const std::unique_ptr<Zr4::Zr4DesignData> data = ExportProcessingZr4Data(m_design.get());
  if (!data) return m_failure.NoValue(kNotProcessed);
  // A format that holds fewer colours than the design has gets the design joined further
  // for its main file; the companion files, of formats without that limit, keep it whole.
  const FittedDesign fitted = FitDesignToFormatColours(*m_design, *data, m_format);
  if (fitted.design) m_colourFit = fitted.fit;
  optional<FileBytesAndName> main =
      CreateEmbroideryFileBytesAndName(fitted.design ? *fitted.data : *data, m_format, baseName);
  if (!main) {
    m_colourFit.reset();
    return {};
  }
  std::vector<FileBytesAndName> files;
  files.push_back(std::move(*main));
  if (m_kind == kExportEmbroideryApplique) AppendAppliqueCompanionFiles(*data, baseName, files);
  return files;
}

void CExportEmbroideryType::AppendAppliqueCompanionFiles(const Zr4::Zr4DesignData& data, const std::string& baseName,
                                                         std::vector<FileBytesAndName>& files) {
  const auto number = [](const auto& value) {
    return value ? optional<std::int64_t>(static_cast<std::int64_t>(value.value())) : optional<std::int64_t>();
  };
  AppliqueCompanionOptions options;
  options.precutPiecesType = m_appliqueSave.precutPiecesType;
  options.vectorFileFormat = number(m_appliqueSave.vectorFileFormat);
  options.unitsOfMeasurement = number(m_appliqueSave.unitsOfMeasurement);
  options.cutworkNeedlesType = m_appliqueSave.cutworkNeedlesType;
  options.cutworkNeedlesSecurePoints = m_appliqueSave.cutworkNeedlesSecurePoints;
  // Companions that cannot be made leave the main file standing alone.
  try {
    for (FileBytesAndName& file : MakeAppliqueCompanionFiles(data.subDesigns, baseName, options))
      files.push_back(std::move(file));
  } catch (...) {
    files.erase(files.begin() + 1, files.end());
  }
}

}  // namespace KyvSoftware::RorodIdev
