#pragma once
// What a load reports besides the stitches, and the services its caller lends it.
#include <string>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::StitchFormats {

// Each result is present only when the file carried it.
struct DesignInfo {
  optional<CommonTypes::SizeI> workArea;  // millimetres
  optional<bool> rotated;
  optional<int> industrial;  // 0 or 1
  optional<int> hoopId;
  optional<std::string> hoopName;
  optional<std::wstring> designName;
};

// The caller's conversion of a file's 8-bit texts.
class ICharEncoding {
 public:
  virtual ~ICharEncoding() = default;
  virtual std::wstring ToWide(const std::string& text) const = 0;
};

// Optional services of the readers; null when the caller has none.
struct DesignDecodingSupport {
  const ICharEncoding* charEncoding = nullptr;
};

}  // namespace KyvSoftware::StitchFormats
