/*
 * Exports the drawing as an embroidery file into the working directory, steered by a small
 * settings file there. ExportEmbroidery reads the settings, writing the default text first when
 * none can be used, fills the engine's parameters, takes the drawing's bounds as the area, has the
 * engine make the embroidery and saves it under the first free numbered name. Each way out ends in
 * one message box, with either the error or the result of saving. The engine is passed in, so its
 * two steps can be replaced.
 */
#include "core/TestEmbroideryExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/os/Path.h"
#include "export/ExpressEmbroideryParams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/TextEncoding.h"
#include "zr4/emb/EmbIO.h"

namespace KyvSoftware::RorodIdev {

// Read back by ParseExportEmbroideryTOML, so key, "=" and value must stay separated by single
// blanks. The remarks after the values are ignored because they lie beyond the third piece.
const char* const kExportEmbroideryTOMLDefaultText =
    "# ExportEmbroidery parameters - in limited TOML format (integers only).\n"
    "\n"
    "FabricType = 0          # 0=Sheer / 1=Woven / 2=Knit / 3=Fleece / 4=Towelling\n"
    "DesignUnderlay = 0      # 0/1 = false/true\n"
    "FillSatinBias = 0       # 0...8 = favour fill...favour satin\n"
    "Method = 1              # 1=process-one-image-fill+line / 2=process-two-images-fill-then-line\n";

namespace {

constexpr float kMargin = 20.0f;  // 2 mm around the drawing
constexpr int kLastNumber = 999;

// The pieces between single blanks; two neighbouring blanks give an empty piece.
std::vector<std::string_view> PiecesAtBlanks(std::string_view line, std::size_t wanted) {
  // At most the wanted number of pieces: "Method = 1   # x" gives "Method", "=" and "1" and the
  // rest is dropped, while "Method  = 1" gives "Method", an empty piece and "=".
  std::vector<std::string_view> pieces;
  while (pieces.size() < wanted) {
    const std::size_t blank = line.find(' ');
    pieces.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return pieces;
}

// strtoll's reading: optional white space and sign, then digits; absent without a digit.
// Values beyond 64 bits stay at its limits.
optional<std::int64_t> LeadingInteger(std::string_view piece) {
  const std::string text(piece);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return {};
  return static_cast<std::int64_t>(value);
}

// Guards the casts to 32-bit integers, which are undefined for a value out of range or not finite.
// The comparison is made in double, where both limits are exact.
bool FitsAsEdge(float value) { return std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0; }

bool PathExists(const std::string& name) {
  struct stat status;
  // lstat does not follow links, so a dangling link counts as taken, and so does a name that fails
  // for a reason other than absence.
  return ::lstat(name.c_str(), &status) == 0 || errno != ENOENT;
}

optional<std::string> ReadWholeFile(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return {};
  std::string text;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  // Asked before fclose, after which the stream may not be used; a read error discards the part
  // already read.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return {};
  return text;
}

std::string ExpressEmbroideryError(std::int32_t code) {
  return "Error in MakeExpressEmbroideryFromDrawing - " + std::to_string(code);
}

}  // namespace

optional<ExportEmbroideryTOMLOptions> ParseExportEmbroideryTOML(std::string_view text) {
  optional<ExportEmbroideryTOMLOptions> result;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view line = text.substr(0, feed);
    // The last line may lack a line feed; the text is then emptied, which ends the loop.
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);

    const std::vector<std::string_view> pieces = PiecesAtBlanks(line, 3);
    if (pieces.size() < 3 || pieces[1] != "=") continue;
    const std::string_view key = pieces[0];
    if (key != "FabricType" && key != "DesignUnderlay" && key != "FillSatinBias" && key != "Method") continue;
    const optional<std::int64_t> value = LeadingInteger(pieces[2]);
    if (!value) continue;

    // Made at the first usable line, so a text without one gives an absent result rather than
    // defaults. A key that comes twice takes its later value.
    if (!result) result = ExportEmbroideryTOMLOptions{};
    if (key == "FabricType") {
      result->FabricType = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    } else if (key == "DesignUnderlay") {
      result->DesignUnderlay = *value != 0;
    } else if (key == "FillSatinBias") {
      // Only the low 8 bits are kept: 260 becomes 4.
      result->FillSatinBias = static_cast<std::uint8_t>(*value);
    } else if (*value == 2) {
      // The text counts methods from 1, the option from 0. Numbers other than 1 and 2 leave the
      // option as it was.
      result->Method = 1;
    } else if (*value == 1) {
      result->Method = 0;
    }
  }
  return result;
}

optional<ExportEmbroideryTOMLOptions> GetExportEmbroideryTOML() {
  const optional<std::string> text = ReadWholeFile(kExportEmbroideryTOMLName);
  if (!text) return {};
  return ParseExportEmbroideryTOML(*text);
}

optional<CommonTypes::RectI> GrownDrawingArea(const CNode& root) {
  const CommonTypes::RectF box = GetBBoxRecurse(root, true, CMatrix3x3());
  const float left = box.x - kMargin;
  const float top = box.y - kMargin;
  const float right = box.x + box.width + kMargin;
  const float bottom = box.y + box.height + kMargin;
  if (!FitsAsEdge(left) || !FitsAsEdge(top) || !FitsAsEdge(right) || !FitsAsEdge(bottom)) return {};
  // The casts cut toward zero: a box from 10.7 with width 100 grows to -9.3 and 130.7, giving
  // edges -9 and 130.
  return CommonTypes::RectI{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                            static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

ExportEmbroideryEngine::ExportEmbroideryEngine()
    : save([](const std::wstring& path, const Zr4::IEmbSubDesign& design) { return Zr4::EmbIO::Save(path, design); }) {}

void ExportEmbroidery(IDocument& document, TestFunctionMessageBox messageBox) {
  ExportEmbroidery(document, messageBox, ExportEmbroideryEngine());
}

void ExportEmbroidery(IDocument& document, const TestFunctionMessageBox& messageBox,
                      const ExportEmbroideryEngine& engine) {
  optional<ExportEmbroideryTOMLOptions> options = GetExportEmbroideryTOML();
  if (!options) {
    // An unwritable working directory leaves the engine's own defaults.
    const std::string text = kExportEmbroideryTOMLDefaultText;
    // Reached for a missing or unreadable file and also for one without a usable line, whose
    // contents this replaces. Reading it again sends the defaults through the same parser as
    // edited settings.
    ReplaceFileContents(Utf8ToUtf16(kExportEmbroideryTOMLName).c_str(), text.data(), text.size());
    options = GetExportEmbroideryTOML();
  }

  ExpressEmbroideryParams params;
  if (options) {
    const auto underlay = static_cast<std::uint8_t>(options->DesignUnderlay ? 1 : 0);
    params.designUnderlay = {underlay, underlay};
    params.fillSatinBias = {options->FillSatinBias, options->FillSatinBias};
    params.fabricType = options->FabricType;
    params.method = options->Method;
  }
  params.threadMapper = ExpressEmbroideryParams::MakeRARayon40ThreadMapper();
  params.backgroundColour = Color{0xFFFFFFFFu};

  const CNode* root = document.RootNode() ? document.RootNode()->GetAsNode() : nullptr;
  // Without paths the bounds do not convert; the drawing has nothing to stitch then.
  const optional<CommonTypes::RectI> area = root ? GrownDrawingArea(*root) : optional<CommonTypes::RectI>();
  if (!area) {
    // Code 0 is also shown below when the engine reports no failure but gives no embroidery.
    messageBox(ExpressEmbroideryError(0));
    return;
  }
  params.area = *area;

  ExpressEmbroideryResult result;
  try {
    result = engine.makeEmbroidery(*root, params);
  } catch (const std::exception& e) {
    messageBox("Error in MakeExpressEmbroideryFromDrawing - " + std::string(e.what()));
    return;
  }
  // No embroidery without an error code is a drawing that gave no stitches.
  if (result.failed || !result.embroidery) {
    messageBox(ExpressEmbroideryError(result.failed ? result.errorCode : 0));
    return;
  }

  std::string name;
  // Stops at the first free name: with 001 and 003 taken the file becomes 002. With all 999 taken
  // the name stays empty, which the check after the loop reports.
  for (int number = 1; number <= kLastNumber && name.empty(); ++number) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "export-embroidery-%03d.zr4", number);
    if (!PathExists(candidate)) name = candidate;
  }
  if (name.empty()) {
    messageBox("Failed in MakeExpressEmbroideryFromDrawing - couldn't generate a filename.");
    return;
  }

  const int status = engine.save(Utf8ToUtf16(name), result.embroidery->GetEmbroidery());
  // Statuses 1 and 2 count as saved and are shown as 0; other values are shown unchanged.
  const int reported = status == 1 || status == 2 ? 0 : status;
  messageBox(std::string(reported == 0 ? "Saved" : "Not saved") + " (result was " + std::to_string(reported) +
             " where 0 is ok)\n\n" + (current_path() / name).to_native_utf8() +
             "\n\nTo adjust parameters, edit export-embroidery.toml (in same folder) and try again.");
}

}  // namespace KyvSoftware::RorodIdev
