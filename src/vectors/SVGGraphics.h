#pragma once
// Loading SVG files into drawing nodes. The insertion of files, in the document library
// below this one, reaches the loader only through the function object of
// document/SVGImportHook.h that the application installs. Writing a drawing as SVG is in
// export/vectorwriting/SVGGraphicsSaving.h.
#include <cstdint>
#include <memory>
#include <string>

#include "document/SVGImportHook.h"
#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// A group named after the file's stem whose children are the paths of the file, line
// styles already normalised for import.
SVGLoadResult LoadSVGGraphics(const wchar_t* path, CurveType curveType);

// Result codes of the loader below.
inline constexpr std::int32_t kSVGLoaded = 0;
// Something was passed over: an element of an unsupported type, or a value SVG's error
// rule skips (the reader names each).
inline constexpr std::int32_t kSVGLoadedWithUnsupported = 0x20000;
inline constexpr std::int32_t kSVGLoadFailed = 2;
inline constexpr std::int32_t kSVGNothingToImport = 4;
inline constexpr std::int32_t kSVGNothingToImportWithUnsupported = 0x20004;

// node is set only for the two loaded codes: a CGroup (groupFlag) or CRoot named after the
// file's stem. For a failed load, failure (when given) is set to why in words where the
// reader tells it.
std::int32_t LoadSVGGraphics(const wchar_t* path, std::unique_ptr<CNode>& node, CurveType curveType,
                             bool groupFlag, std::string* failure = nullptr);

class ISVGReader {
 public:
  virtual ~ISVGReader() = default;
  virtual SVGLoadResult ProcessSVG(const std::wstring& path, CurveType curveType) = 0;
};

class SVGReader : public ISVGReader {
 public:
  SVGLoadResult ProcessSVG(const std::wstring& path, CurveType curveType) override;
};

}  // namespace KyvSoftware::RorodIdev
