#pragma once
// The settings of the settings-driven export, the formats it writes with their display
// names and extensions, the hoops that may take a design in several positions, and a JSON
// dump of the settings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "stitchexport/ProcessingSettings.h"
#include "zr4/io/DesignRecords.h"

namespace KyvSoftware::Export {

enum FormatID : std::int32_t {
  kFormatZr4 = 0,
  kFormatZr3 = 1,
  kFormatPES = 2,
  kFormatPEC = 3,
  kFormatXXX = 4,
  kFormatDze = 5,
  kFormatOzv = 6,
  kFormatBrl = 7,
  kFormatJEF = 8,
  kFormatSEW = 9,
  kFormatEXP = 10,
  kFormatPCS = 11,
  kFormatDST = 12,
  kFormatToyota = 13,
};

// The display name and the lower-case extension without its dot, as the format table
// (stitchformats/FormatTable.h) gives them; empty for a value outside it.
std::wstring GetFormatName(FormatID format);
std::wstring GetFormatExt(FormatID format);
// The display name of the format whose extension is exactly ext; empty when none is.
std::wstring GetFormatNameByExt(const std::wstring& ext);

struct Settings {
  struct Hoop {
    // Whose machine options the writers set.
    enum Brand : std::int32_t {
      kBrandNone = 0,
      kBrandPES = 1,
      kBrandJEF = 2,
    };

    // The Zr4 file's hoop record: the identifiers, turned or not, and the size.
    libZr4::Hoop AsZr4Hoop() const;

    Brand brand = kBrandNone;
    std::uint32_t pesJefMachineType = 0;
    std::uint16_t pesJefHoopID = 0;
    std::int32_t pesGridColumnCount = 0;
    std::int32_t pesUserWidth = 0;  // 0.1 mm
    std::int32_t pesUserHeight = 0;
    std::string zr4ID;
    std::string zr4UIHint;
    std::uint16_t width = 0;  // 0.1 mm
    std::uint16_t height = 0;
    bool multipart = false;       // embroiders a design in two positions
    bool hoopIsRotated = false;   // used turned by 90 degrees
    bool rotateDesign90 = false;  // the design is turned by 90 degrees
    std::int32_t pesVersion = 0;
    std::vector<CommonTypes::RectI> hoopAreas;  // the design area of each position, 0.1 mm
  };

  // Stores the background, turned with the design when rotateDesign90 is set; a mirrored
  // export (flipDesign) stores none. The shared form keeps the caller's object itself
  // unless it has to be turned, when it stores a turned copy.
  void AssignZr4Background(std::shared_ptr<libZr4::Background> background);
  void AssignZr4Background(const libZr4::Background& background);

  // Whether the hoop may take a design in several positions in that format (in any format
  // when none is given).
  static bool IsAcceptableMultipartHoop(const std::string& hoopID, optional<FormatID> format);

  std::wstring filePath;  // for Dze the Calyx folder is used instead
  FormatID format = kFormatZr4;
  ProcessingSettings processing;
  Hoop hoop;
  std::shared_ptr<libZr4::Background> zr4Background;  // may be empty
};

// The settings as pretty-printed JSON, every value a string; the progress reports are left
// out and of the background only its sizes.
std::string Dump(const Settings& settings);

}  // namespace KyvSoftware::Export
