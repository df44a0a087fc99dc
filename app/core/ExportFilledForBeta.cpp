/*
 * Turns a private copy of a drawing into filled embroidery and hands it out as a preview picture
 * and Zr4 file bytes. Process checks the drawing, makes the design and renders the preview; the
 * two getters then only read what it left behind. Failures at any step are recorded in m_failure,
 * whose text LastFailure returns. File bytes therefore need a Process that succeeded first.
 */
#include "core/ExportFilledForBeta.h"

#include <utility>

#include "core/TestEmbroideryExport.h"
#include "document/IDocument.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/embroidery/EmbroideryFileBytes.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/EmbIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr float kMinimumSide = 0.01f;  // document units

const char* const kNoDrawing = "There is no drawing to export.";
const char* const kNothingToStitch = "The drawing has nothing to stitch: it is empty or too small.";
const char* const kTooLarge = "The drawing is too large to stitch.";
const char* const kNotProcessed = "The drawing has not been turned into embroidery yet.";
// Left open on purpose: FileBytes appends the status and the closing bracket, so status 3 reads
// "(result 3)."
const char* const kNotWritten = "The Zr4 file could not be made (result ";

}  // namespace

// The clone keeps later edits of the document out of the export. A missing root is passed on as
// null, so the failure surfaces in Process with a readable reason.
std::unique_ptr<IExport> MakeExportEmbroideryFilledForBeta(IDocument& document) {
  const CNode* root = document.RootNode() ? document.RootNode()->GetAsNode() : nullptr;
  return std::make_unique<ExportFilledForBeta>(root ? root->Clone() : nullptr);
}

ExportFilledForBeta::ExportFilledForBeta(std::unique_ptr<CNode> root, ExpressEmbroideryMaker makeEmbroidery)
    : m_root(std::move(root)), m_makeEmbroidery(std::move(makeEmbroidery)) {}

void ExportFilledForBeta::SetParameter(std::string, ExportParam) {}

bool ExportFilledForBeta::Process() {
  return m_failure.Guard("The embroidery could not be made: ", [&] { return ProcessSteps(); });
}

bool ExportFilledForBeta::ProcessSteps() {
  if (!m_root) return m_failure.Fail(kNoDrawing);
  ExpressEmbroideryParams params;
  params.designUnderlay = {0, 0};
  params.fillSatinBias = {0, 8};
  params.fabricType = 1;
  params.method = 1;

  const CommonTypes::RectF box = GetBBoxRecurse(*m_root, true, CMatrix3x3());
  // Written as a negated comparison so that NaN sides fail too. A box of 20 by 0.005 is refused
  // because 0.005 is below the minimum.
  if (!(box.width >= kMinimumSide) || !(box.height >= kMinimumSide)) return m_failure.Fail(kNothingToStitch);
  const optional<CommonTypes::RectI> area = GrownDrawingArea(*m_root);
  if (!area) return m_failure.Fail(kTooLarge);
  params.area = *area;
  params.threadMapper = ExpressEmbroideryParams::MakeRARayon40ThreadMapper();
  params.backgroundColour = Color{0xFFFFFFFFu};

  ExpressEmbroideryResult result = m_makeEmbroidery(*m_root, params);
  // The checks above return before any member changes. From here the design, the error code and
  // the processed flag are replaced together, even when the result is a failure.
  m_embroidery = std::move(result.embroidery);
  // Failure is marked by the presence of a code, not by its value, so a failed result with code 0
  // still counts as failed.
  m_errorCode = result.failed ? optional<std::int32_t>(result.errorCode) : optional<std::int32_t>();
  m_processed = true;
  if (m_errorCode)
    return m_failure.Fail("The embroidery could not be made (error " + std::to_string(*m_errorCode) + ").");
  // Express embroidery answers no design, and no error, for a drawing that gave no stitch.
  if (!m_embroidery)
    return m_failure.Fail("The drawing gave no stitches: it has no visible fill or line that can be stitched.");

  MakePreview(const_cast<Zr4::IEmbSubDesign&>(m_embroidery->GetEmbroidery()));
  return true;
}

void ExportFilledForBeta::MakePreview(Zr4::IEmbSubDesign& design) {
  const auto params = Zr4::Drawing::EmbStitchDrawingParams::Make3D(Zr4::Drawing::CutOutFill{}, -1.0f, 0, {});
  std::vector<std::uint32_t> pixels;
  CommonTypes::SizeI size{0, 0};
  Zr4::BitmapFromDesignTransform transform;
  Make3dBitmapFromDesigns(Zr4::COneOrManyDesigns(design), params, 0.5f, pixels, size, 0, &transform);
  // A picture that cannot be drawn is not an export failure: Process still succeeds, and whatever
  // preview was held before stays.
  if (pixels.empty() || size.width <= 0 || size.height <= 0) return;

  auto image = std::make_shared<Graphics::CColourMap32bit>();
  image->SetData(pixels.data(), static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
  *image->ImplData().premultiplied = true;
  // The extent is the pixel count times the scale per pixel: 400 by 200 pixels at a scale of 0.5
  // cover 200 by 100.
  const CommonTypes::RectF placement{transform.iox, transform.ioy, static_cast<float>(size.width) * transform.isx,
                                     static_cast<float>(size.height) * transform.isy};
  m_preview.Set(std::move(image), placement);
}

optional<IExport::PreviewImage> ExportFilledForBeta::GetPreviewImage(bool swapRedBlue) {
  return m_preview.Answer(swapRedBlue);
}

optional<std::vector<IExport::FileBytesAndName>> ExportFilledForBeta::GetAllFileBytes(const std::string&) {
  return m_failure.Guard("The embroidery file could not be made: ", [&] { return FileBytes(); });
}

optional<std::vector<IExport::FileBytesAndName>> ExportFilledForBeta::FileBytes() {
  // m_processed alone is not enough, since it is also set after a failed run; the code and the
  // design have to be tested as well.
  if (!m_processed || m_errorCode || !m_embroidery) return m_failure.NoValue(kNotProcessed);
  // Export processing with the embroidery export's settings; when it fails, the design
  // as made.
  const std::unique_ptr<Zr4::Zr4DesignData> data =
      MakeExportProcessedZr4Data(const_cast<Zr4::IEmbSubDesign&>(m_embroidery->GetEmbroidery()));
  std::vector<std::uint8_t> bytes;
  const int status = Zr4::EmbIO::Save(bytes, *data);
  // Statuses 1 and 2 both count as written; any other number ends up in the failure text.
  if (status != 1 && status != 2) return m_failure.NoValue(kNotWritten + std::to_string(status) + ").");
  return GetAllFileBytesOneTypeImplementation(std::move(bytes));
}

}  // namespace KyvSoftware::RorodIdev
