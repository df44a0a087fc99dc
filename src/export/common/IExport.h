#pragma once
// The one kind of object every export mode is: it takes named parameters, processes a copy
// of the drawing once, offers a preview and hands back each file as bytes and an optional
// name. Export objects never touch the disk; the caller writes the files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

// One named parameter: the caller fills exactly one member.
struct ExportParam {
  optional<bool> boolValue;
  optional<std::int64_t> intValue;
  optional<std::string> stringValue;  // nobody sends or reads it; kept for the record's shape

  void clear() {
    boolValue.reset();
    intValue.reset();
    stringValue.reset();
  }
};

// The embroidery formats, 0 to 6, are those of the format table
// (stitchformats/FormatTable.h), which gives their extensions and names.
enum EExportFormat : std::int64_t {
  kExportFormatZr3 = 0,
  kExportFormatZr4 = 1,
  kExportFormatPES = 2,
  kExportFormatXXX = 3,
  kExportFormatJEF = 4,
  kExportFormatEXP = 5,
  kExportFormatDST = 6,
  kExportFormatPNG = 7,
  kExportFormatSVGPicture = 8,
  kExportFormatJPEG = 9,
  kExportFormatSVGCut = 10,
  kExportFormatDXF = 11,
  kExportFormatFCM = 12,
  kExportFormat7KT = 13,
  kExportFormatQCC = 14,
  kExportFormatPCQuilterText = 15,
  kExportFormatQLI = 16,
  kExportFormatHPGL = 17,
  kExportFormatCompuQuilterCMD = 18,
  kExportFormatCompuQuilterCQP = 19,
  kExportFormatHQF = 20,
  kExportFormatIQP = 21,
};

// The extension of a format without its dot; empty outside 0-21.
const char* ExportFormatExtension(std::int64_t format);

enum EExportUnitsOfMeasurement : std::int64_t {
  kExportUnitsMillimetres = 0,
  kExportUnitsInches = 1,
  kExportUnitsPoints = 2,
};

// The parameter keys, compared as whole case-sensitive strings.
namespace ExportKeys {
inline constexpr const char* kEmbroideryFabricMaterial = "EmbroideryFabricMaterial";
inline constexpr const char* kOutlineCreationMethod = "ExportOutlineCreationMethod";
inline constexpr const char* kOutlineFixedLineColourRGB = "ExportOutlineFixedLineColourRGB";
inline constexpr const char* kOutlineFixedLineType = "ExportOutlineFixedLineType";
inline constexpr const char* kOutlineFixedLineValue = "ExportOutlineFixedLineValue";
inline constexpr const char* kAppliqueMethod = "AppliqueMethod";
inline constexpr const char* kAppliquePieceMargin = "AppliquePieceMargin";
inline constexpr const char* kAppliqueMatchPlacementLine = "AppliqueMatchPlacementLine";
inline constexpr const char* kQuiltingAsDrawn = "QuiltingAsDrawn";
inline constexpr const char* kQuiltingDirection = "QuiltingDirection";
inline constexpr const char* kCutterMachineIncludeHiddenLines = "CutterMachineIncludeHiddenLines";
inline constexpr const char* kCutterMachineObjectType = "CutterMachineObjectType";
inline constexpr const char* kExportFormat = "ExportFormat";
inline constexpr const char* kExportRasterJpegQuality = "ExportRasterJpegQuality";
inline constexpr const char* kExportRasterDpi = "ExportRasterDpi";
inline constexpr const char* kExportUnitsOfMeasurement = "ExportUnitsOfMeasurement";
inline constexpr const char* kAppliqueCreatePrecutPiecesType = "AppliqueCreatePrecutPiecesType";
inline constexpr const char* kAppliqueVectorFileFormat = "AppliqueVectorFileFormat";
inline constexpr const char* kAppliqueCutworkNeedlesType = "AppliqueCutworkNeedlesType";
inline constexpr const char* kAppliqueCutworkNeedlesSecurePoints = "AppliqueCutworkNeedlesSecurePoints";

// The keys a save sends, in the order it sends them.
inline constexpr const char* kSaveKeys[] = {
    kExportFormat,
    kExportRasterJpegQuality,
    kExportRasterDpi,
    kExportUnitsOfMeasurement,
    kAppliqueCreatePrecutPiecesType,
    kAppliqueVectorFileFormat,
    kAppliqueCutworkNeedlesType,
    kAppliqueCutworkNeedlesSecurePoints,
};
}  // namespace ExportKeys

class IExport {
 public:
  struct FileBytesAndName {
    std::vector<std::uint8_t> bytes;
    optional<std::string> name;  // absent: the file the user chose
  };

  struct PreviewImage {
    // The export keeps its own reference; callers only read the pixels.
    std::shared_ptr<Graphics::CColourMap32bit> image;
    bool isRedBlueSwapped = false;
    CommonTypes::RectF documentRect{0, 0, 0, 0};  // in document units
  };

  virtual ~IExport() = default;
  virtual bool Process() = 0;
  virtual optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& baseName) = 0;
  virtual void SetParameter(std::string key, ExportParam value) = 0;
  virtual optional<PreviewImage> GetPreviewImage(bool redBlueSwapped) = 0;
  // Why the last Process answered false or GetAllFileBytes answered absent, for the user;
  // empty after a success.
  virtual std::string LastFailure() const = 0;
  // What the user should know of the files the last GetAllFileBytes made, one sentence
  // each (a format that could not keep the design whole); empty when nothing.
  virtual std::vector<std::string> LastWarnings() const { return {}; }

  // The result of an export that writes one file under the chosen name.
  static optional<std::vector<FileBytesAndName>> GetAllFileBytesOneTypeImplementation(
      optional<std::vector<std::uint8_t>> bytes);
};

namespace ExportPreview {
// A copy with red and blue exchanged in every pixel; size and premultiplied flag kept.
std::shared_ptr<Graphics::CColourMap32bit> MakeRBSwappedImage(const Graphics::CColourMap32bit& source);
}  // namespace ExportPreview

}  // namespace KyvSoftware::RorodIdev
