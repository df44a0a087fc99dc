/*
 * Looks up format names and extensions, decides which hoops take a design in several positions,
 * stores the Zr4 background and prints the settings as JSON. Storing a background reads
 * processing.flipDesign and hoop.rotateDesign90 at that moment, so both have to be set first;
 * changing them later neither turns nor drops a picture already stored. Dump only reads, and sends
 * most values through one of the Text overloads.
 */
#include "stitchexport/ExportSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

// The JSON parser still includes Boost's old bind header, which announces its global
// placeholders on every build unless asked to keep them.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "fundamentals/TextEncoding.h"
#include "stitchformats/FormatTable.h"

namespace KyvSoftware::Export {

namespace {

// The maker's own hoops that take a design in several positions.
constexpr const char* kMakerMultipartHoops[] = {"OmniSpan1", "Bt_360x350_Imperion", "G80_360x350"};
constexpr const char* kBrotherMultipartHoop = "BrotherPR1000_350";
constexpr const char* kJanomeMultipartHoop = "Janome_Giga_Hoop_220";

bool IsMakerMultipartHoop(const std::string& id) {
  return std::any_of(std::begin(kMakerMultipartHoops), std::end(kMakerMultipartHoops),
                     [&](const char* hoop) { return id == hoop; });
}

// cos 90 degrees as the single-precision sum the turn was once computed with.
constexpr float kCos90 = -2.0510343e-10f;

// The clamp has to come before the cast, since converting a float outside the 16-bit range is
// undefined. 12.5 gives 13, -12.5 gives -13 and 40000 gives 32767.
std::int16_t RoundedOffset(float v) {
  const float rounded = std::round(v);  // half away from zero
  return static_cast<std::int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

// Rotation counts tenths of a degree, so a quarter turn adds 900 and 3600 wraps to 0: 2700 becomes
// 0. The offset (x, y) becomes (-y, x), for instance (100, 30) becomes (-30, 100).
void TurnWithDesign(libZr4::Background& background) {
  background.Rotation = static_cast<std::uint16_t>((background.Rotation + 900u) % 3600u);
  const float x = background.ImageOffset.x;
  const float y = background.ImageOffset.y;
  // Both results need the old x and y, hence the copies above. For 16-bit offsets the kCos90 term
  // stays below 0.00001, too small to change a whole number after rounding. A y of -32768 negates
  // to 32768 and is clamped to 32767.
  const float turnedX = x * kCos90 - y;
  const float turnedY = y * kCos90 + x;
  background.ImageOffset.x = RoundedOffset(turnedX);
  background.ImageOffset.y = RoundedOffset(turnedY);
}

// A plain int converts to bool, 64-bit and float equally well and would not compile, which is why
// callers write std::int64_t{...}. A string literal would silently pick this bool overload.
std::string Text(bool v) { return v ? "true" : "false"; }
std::string Text(std::int64_t v) { return std::to_string(v); }
// Nine significant digits are enough to read back the same float value.
std::string Text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}
std::string Text(const std::wstring& v) { return Utf16ToUtf8(v); }

}  // namespace

std::wstring GetFormatName(FormatID format) {
  const StitchFormats::FormatEntry* entry = StitchFormats::FindFormatBySettingsId(format);
  return entry ? Utf8ToUtf16(entry->displayName) : L"";
}

std::wstring GetFormatExt(FormatID format) {
  const StitchFormats::FormatEntry* entry = StitchFormats::FindFormatBySettingsId(format);
  return entry ? Utf8ToUtf16(entry->extension) : L"";
}

// Walks the table in order and stops at the first match, with case taken into account; entries
// whose settingsId tests false are passed over.
std::wstring GetFormatNameByExt(const std::wstring& ext) {
  for (const StitchFormats::FormatEntry& entry : StitchFormats::FormatTable())
    if (entry.settingsId && ext == Utf8ToUtf16(entry.extension)) return Utf8ToUtf16(entry.displayName);
  return L"";
}

libZr4::Hoop Settings::Hoop::AsZr4Hoop() const {
  libZr4::Hoop zr4;
  zr4.ID = zr4ID;
  zr4.UIHint = zr4UIHint;
  zr4.Orientation = hoopIsRotated ? 1 : 0;
  zr4.Width = width;
  zr4.Height = height;
  return zr4;
}

// The early return for a mirrored export leaves in place whatever an earlier call stored. An empty
// pointer skips the turning branch and is stored as it is, which clears the background.
void Settings::AssignZr4Background(std::shared_ptr<libZr4::Background> background) {
  if (processing.flipDesign) return;
  if (background && hoop.rotateDesign90) {
    // Turn a copy: the caller's picture stays as it was.
    AssignZr4Background(*background);
    return;
  }
  zr4Background = std::move(background);
}

// The copy is complete before the old pointer is released, so the stored background itself may be
// passed in; with rotateDesign90 set that turns it by another 90 degrees.
void Settings::AssignZr4Background(const libZr4::Background& background) {
  if (processing.flipDesign) return;
  zr4Background = std::make_shared<libZr4::Background>(background);
  if (hoop.rotateDesign90) TurnWithDesign(*zr4Background);
}

// A given format narrows the answer: G80_360x350 is accepted for Zr4, for Zr3 and without a
// format, but refused for PES, JEF or DST.
bool Settings::IsAcceptableMultipartHoop(const std::string& hoopID, optional<FormatID> format) {
  if (!format.has_value())
    return hoopID == kBrotherMultipartHoop || hoopID == kJanomeMultipartHoop || IsMakerMultipartHoop(hoopID);
  switch (format.value()) {
    case kFormatZr4:
    case kFormatZr3:
      return IsMakerMultipartHoop(hoopID);
    case kFormatPES:
      return hoopID == kBrotherMultipartHoop;
    case kFormatJEF:
      return hoopID == kJanomeMultipartHoop;
    default:
      return false;
  }
}

std::string Dump(const Settings& settings) {
  boost::property_tree::ptree tree;
  // put splits the key at its dots into nested objects and replaces a value already at that path,
  // so keys must be unique. A key holding a value must not also be the prefix of another, because
  // write_json throws on a node with both.
  const auto put = [&](const std::string& key, const std::string& value) { tree.put(key, value); };
  const Settings::Hoop& hoop = settings.hoop;
  const ProcessingSettings& processing = settings.processing;

  put("filePath", Text(settings.filePath));
  put("format", Text(std::int64_t{settings.format}));
  put("hoop.brand", Text(std::int64_t{hoop.brand}));
  put("hoop.width", Text(std::int64_t{hoop.width}));
  put("hoop.height", Text(std::int64_t{hoop.height}));
  // The areas form an object keyed by position, not a JSON array: the left edge of the second is
  // hoop.hoopAreas.1.L. Without areas the hoopAreas node is absent.
  for (std::size_t i = 0; i < hoop.hoopAreas.size(); ++i) {
    const std::string area = "hoop.hoopAreas." + std::to_string(i);
    const CommonTypes::RectI& r = hoop.hoopAreas[i];
    put(area + ".L", Text(std::int64_t{r.left}));
    put(area + ".T", Text(std::int64_t{r.top}));
    put(area + ".R", Text(std::int64_t{r.right}));
    put(area + ".B", Text(std::int64_t{r.bottom}));
  }
  put("hoop.pesJefHoopID", Text(std::int64_t{hoop.pesJefHoopID}));
  put("hoop.pesJefMachineType", Text(std::int64_t{hoop.pesJefMachineType}));
  put("hoop.multipart", Text(hoop.multipart));
  put("hoop.pesGridColumnCount", Text(std::int64_t{hoop.pesGridColumnCount}));
  put("hoop.pesUserHeight", Text(std::int64_t{hoop.pesUserHeight}));
  put("hoop.pesUserWidth", Text(std::int64_t{hoop.pesUserWidth}));
  put("hoop.pesVersion", Text(std::int64_t{hoop.pesVersion}));
  put("hoop.hoopIsRotated", Text(hoop.hoopIsRotated));
  put("hoop.rotateDesign90", Text(hoop.rotateDesign90));
  put("hoop.zr4ID", hoop.zr4ID);
  put("hoop.zr4UIHint", hoop.zr4UIHint);

  put("processing.colorSort", Text(processing.colorSort));
  put("processing.combine", Text(processing.combine));
  put("processing.decoration", Text(std::int64_t{processing.decoration}));
  put("processing.calyxOptions.defaultManufacturer", Text(std::int64_t{processing.calyxOptions.defaultManufacturer}));
  put("processing.calyxOptions.driveMountFolder", Text(processing.calyxOptions.driveMountFolder));
  put("processing.calyxOptions.folderPath", Text(processing.calyxOptions.folderPath));
  put("processing.calyxOptions.saveToFolder", Text(processing.calyxOptions.saveToFolder));
  put("processing.calyxOptions.usb", Text(processing.calyxOptions.usb));
  put("processing.flipDesign", Text(processing.flipDesign));
  put("processing.optimizerOptions.minLength", Text(std::int64_t{processing.optimizerOptions.minLength}));
  put("processing.optimizerOptions.removalSensChoice",
      Text(std::int64_t{processing.optimizerOptions.removalSensChoice}));
  put("processing.optimizeStitchLength", Text(processing.optimizeStitchLength));
  put("processing.removeOverlap", Text(processing.removeOverlap));
  put("processing.splitMethod", Text(std::int64_t{processing.splitMethod}));
  put("processing.splitOptions.intelligentTolerance", Text(std::int64_t{processing.splitOptions.intelligentTolerance}));
  put("processing.splitOptions.straightLineCompensation",
      Text(std::int64_t{processing.splitOptions.straightLineCompensation}));
  put("processing.splitOptions.alignmentStitchesForTurnableHoop",
      Text(processing.splitOptions.alignmentStitchesForTurnableHoop));

  const libZr4::Background* background = settings.zr4Background.get();
  put("zr4Background._using_", Text(background != nullptr));
  if (background) {
    put("zr4Background.type", Text(std::int64_t{background->Type}));
    put("zr4Background.imageFormat", Text(std::int64_t{background->ImageFormat}));
    // The braces used elsewhere reject a size_t as narrowing, so the sizes need a cast. imageID
    // likewise holds the size of the identifier, not its content.
    put("zr4Background.imageDataSize", Text(static_cast<std::int64_t>(background->ImageData.size())));
    put("zr4Background.maskDataSize", Text(static_cast<std::int64_t>(background->MaskData.size())));
    put("zr4Background.imageID", Text(static_cast<std::int64_t>(background->ImageID.size())));
    put("zr4Background.renderingSize.cx", Text(background->RenderingSize.cx));
    put("zr4Background.renderingSize.cy", Text(background->RenderingSize.cy));
    put("zr4Background.isTiled", Text(std::int64_t{background->IsTiled}));
    put("zr4Background.imageOffset.x", Text(std::int64_t{background->ImageOffset.x}));
    put("zr4Background.imageOffset.y", Text(std::int64_t{background->ImageOffset.y}));
    put("zr4Background.rotation", Text(std::int64_t{background->Rotation}));
    put("zr4Background.thickness", Text(std::int64_t{background->Thickness}));
    put("zr4Background.alpha", Text(std::int64_t{background->Alpha}));
  }

  std::ostringstream out;
  boost::property_tree::write_json(out, tree, true);
  return out.str();
}

}  // namespace KyvSoftware::Export
