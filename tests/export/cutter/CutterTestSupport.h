#pragma once
// Small drawings and parameter values for the tests of the cutting-machine export.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/common/IExport.h"
#include "export/cutter/ExportCutter.h"

namespace KyvSoftware::RorodIdev::CutterTesting {

using CommonTypes::PointF;
using Points = std::vector<PointF>;

constexpr Color kRed = 0xFFFF0000u;
constexpr Color kGreen = 0xFF00FF00u;
constexpr Color kBlue = 0xFF0000FFu;

inline Points Square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

struct PathStyle {
  bool filled = false;
  Color fill = kGreen;
  bool lineVisible = true;
  Color line = kRed;
  float width = 5;
};

// Corner points only, one sub-path per entry.
inline std::shared_ptr<CKyvCurvePath> Path(const std::vector<Points>& curves, const PathStyle& style) {
  auto path = std::make_shared<CKyvCurvePath>();
  for (const Points& points : curves) {
    const std::vector<int> corners(points.size(), 1);
    path->AddCurve(points.data(), corners.data(), points.size());
  }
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

inline std::unique_ptr<CRoot> Drawing(const std::vector<std::shared_ptr<CNode>>& children) {
  auto root = std::make_unique<CRoot>();
  for (const auto& child : children) root->ChildAdd(child);
  return root;
}

inline ExportParam Int(std::int64_t value) {
  ExportParam param;
  param.intValue = value;
  return param;
}

inline ExportParam Bool(bool value) {
  ExportParam param;
  param.boolValue = value;
  return param;
}

inline void Choose(IExport& cutter, optional<std::int64_t> objectType, optional<bool> hiddenLines) {
  if (objectType) cutter.SetParameter(ExportKeys::kCutterMachineObjectType, Int(*objectType));
  if (hiddenLines) cutter.SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(*hiddenLines));
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The one file of a cutter export in the format, or empty bytes when there is none.
inline optional<std::vector<std::uint8_t>> FileOf(IExport& cutter, std::int64_t format,
                                                  const std::string& baseName = "cut") {
  cutter.SetParameter(ExportKeys::kExportFormat, Int(format));
  auto files = cutter.GetAllFileBytes(baseName);
  if (!files || files->size() != 1 || (*files)[0].name) return {};
  return (*files)[0].bytes;
}

}  // namespace KyvSoftware::RorodIdev::CutterTesting
