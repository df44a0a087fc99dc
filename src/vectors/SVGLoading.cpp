/*
 * Loads an SVG file into a node and reports the outcome, through three layers. The innermost runs
 * a fresh CSVGReader and answers with a status code, ProcessSVG turns that code into an
 * SVGLoadResult, and the outermost adjusts the styles of a loaded node.
 */
#include <filesystem>

#include "document/DocumentFile.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGGroupStore.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The file name without its folders and its last extension.
std::wstring Stem(const wchar_t* path) {
  // Only the last extension goes: "art/logo.v2.svg" gives "logo.v2".
  return Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(path)).stem().string());
}

}  // namespace

// node is assigned only when something was loaded, and failure is written only when the load
// failed.
std::int32_t LoadSVGGraphics(const wchar_t* path, std::unique_ptr<CNode>& node, CurveType curveType,
                             bool groupFlag, std::string* failure) {
  CSVGReader reader;
  std::unique_ptr<CNode> made = reader.LoadData(path, curveType, groupFlag);
  if (!made) {
    if (failure != nullptr) *failure = reader.failure;
    return kSVGLoadFailed;
  }
  // Values passed over by SVG's error rule are told as unsupported elements are.
  const bool unsupported = !reader.unsupportedTypes.empty() || !reader.skippedValues.empty();
  if (made->GetKids().empty())
    return unsupported ? kSVGNothingToImportWithUnsupported : kSVGNothingToImport;
  made->SetName(Stem(path));
  node = std::move(made);
  return unsupported ? kSVGLoadedWithUnsupported : kSVGLoaded;
}

SVGLoadResult SVGReader::ProcessSVG(const std::wstring& path, CurveType curveType) {
  std::unique_ptr<CNode> node;
  SVGLoadResult result;
  const std::int32_t code = LoadSVGGraphics(path.c_str(), node, curveType, true, &result.failure);
  // Codes that differ only above the low 16 bits share a case.
  switch (code & 0xFFFF) {
    case kSVGLoaded:
      node->SetName(Stem(path.c_str()));
      result.failed = false;
      result.node = std::move(node);
      break;
    case kSVGNothingToImport:
      result.nothingToImport = 1;
      break;
    default:
      break;
  }
  return result;
}

SVGLoadResult LoadSVGGraphics(const wchar_t* path, CurveType curveType) {
  SVGReader reader;
  // A std::wstring must not be built from a null pointer, so null becomes an empty path.
  SVGLoadResult result = reader.ProcessSVG(path != nullptr ? path : L"", curveType);
  // ProcessSVG clears failed in the same branch that hands over the node, which is what allows the
  // dereference.
  if (!result.failed) FixUnexpectedStyles(*result.node, FixUnexpectedStylesSvgImport);
  return result;
}

}  // namespace KyvSoftware::RorodIdev
