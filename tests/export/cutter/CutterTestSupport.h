/*
 * Builds the drawings the cutting-machine tests share and drives the exporter over them. Points
 * and a style become a path, paths become a root, and the exporter made from it gets its object
 * type and hidden-lines choice. FileOf belongs at the end, because it sets the format and asks for
 * the bytes in one step.
 */
#pragma once
// Small drawings and parameter values for the tests of the cutting-machine export.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "export/cutter/ExportCutter.h"

namespace KyvSoftware::RorodIdev::CutterTesting {

using CommonTypes::PointF;
using ExportTesting::Bool;
using ExportTesting::Count;
using ExportTesting::Int;
using ExportTesting::kBlue;
using ExportTesting::kRed;
using ExportTesting::Points;
using ExportTesting::Square;
using ExportTesting::Text;

// Red and blue are both 0, so the colour reads the same in either byte order and pixels can be
// compared with it directly.
constexpr Color kGreen = 0xFF00FF00u;

// The helpers below fill this by position, so a member moved or inserted here changes what their
// values mean.
struct PathStyle {
  bool filled = false;
  Color fill = kGreen;
  bool lineVisible = true;
  Color line = kRed;
  float width = 5;
};

// Corner points only, one sub-path per entry.
inline std::shared_ptr<CKyvCurvePath> Path(const std::vector<Points>& curves, const PathStyle& style) {
  auto path = ExportTesting::CornerPath(curves);
  path->GetFill().m_type = style.filled ? FillSolid : FillNone;
  path->GetFill().m_colour = style.fill;
  path->GetLine().m_visible = style.lineVisible;
  path->GetLine().m_colour = style.line;
  path->GetLine().m_width = style.width;
  return path;
}

inline PathStyle FillOnly(Color fill = kGreen) { return {true, fill, false, kRed, 5}; }
inline PathStyle LineOnly(float width = 5) { return {false, kGreen, true, kRed, width}; }
inline PathStyle FillAndLine(Color fill = kGreen) { return {true, fill, true, kRed, 5}; }

// Children keep the order given, and later ones are drawn over earlier ones.
inline std::unique_ptr<CRoot> Drawing(const std::vector<std::shared_ptr<CNode>>& children) {
  auto root = std::make_unique<CRoot>();
  for (const auto& child : children) root->ChildAdd(child);
  return root;
}

// An empty optional leaves that parameter as it was, so one can be changed alone: Choose(cutter,
// FillsOnly, {}) keeps the earlier hidden-lines choice.
inline void Choose(IExport& cutter, optional<std::int64_t> objectType, optional<bool> hiddenLines) {
  if (objectType) cutter.SetParameter(ExportKeys::kCutterMachineObjectType, Int(*objectType));
  if (hiddenLines) cutter.SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(*hiddenLines));
}

// The one file of a cutter export in the format, or empty bytes when there is none.
inline optional<std::vector<std::uint8_t>> FileOf(IExport& cutter, std::int64_t format,
                                                  const std::string& baseName = "cut") {
  cutter.SetParameter(ExportKeys::kExportFormat, Int(format));
  auto files = cutter.GetAllFileBytes(baseName);
  // Several files, or one that carries a name, also count as none, so a test accepts nothing but a
  // single unnamed file.
  if (!files || files->size() != 1 || (*files)[0].name) return {};
  return (*files)[0].bytes;
}

}  // namespace KyvSoftware::RorodIdev::CutterTesting
