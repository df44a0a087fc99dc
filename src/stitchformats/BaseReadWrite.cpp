#include "stitchformats/BaseReadWrite.h"

#include <algorithm>
#include <climits>

#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware {

namespace {

std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void CBaseReadWrite::AddOutputDesign(const IDesign& design) {
  std::shared_ptr<IDesign> copy = design.Clone();
  if (!copy) {
    auto simple = std::make_shared<CSimpleDesign>();
    CSimpleDesign::Copy(design, *simple, true);
    copy = std::move(simple);
  }
  m_relative.emplace_back(*copy);
  m_designs.push_back(std::move(copy));
}

int CBaseReadWrite::GetStitchCount() const {
  std::int64_t total = 0;
  for (const CRelativeStitches& relative : m_relative) total += relative.GetCount();
  return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
}

std::uint32_t CBaseReadWrite::GetStitch(int i) const {
  if (i < 0) return 0;
  for (const CRelativeStitches& relative : m_relative) {
    if (i < relative.GetCount()) return relative.GetStitch(i);
    i -= relative.GetCount();
  }
  return 0;
}

int CBaseReadWrite::GetColorCount() const {
  std::int64_t total = 0;
  for (const CRelativeStitches& relative : m_relative) total += relative.GetColorCount();
  return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
}

std::uint32_t CBaseReadWrite::GetColorRGB(int i) const {
  if (i < 0) return 0;
  for (const CRelativeStitches& relative : m_relative) {
    if (i < relative.GetColorCount()) return relative.GetColorRGB(i);
    i -= relative.GetColorCount();
  }
  return 0;
}

CommonTypes::RectI CBaseReadWrite::Extents() const {
  if (m_relative.empty()) return {0, 0, 0, 0};
  CommonTypes::RectI extents = m_relative.front().GetRect();
  for (const CRelativeStitches& relative : m_relative) {
    const CommonTypes::RectI rect = relative.GetRect();
    extents.left = std::min(extents.left, rect.left);
    extents.top = std::min(extents.top, rect.top);
    extents.right = std::max(extents.right, rect.right);
    extents.bottom = std::max(extents.bottom, rect.bottom);
  }
  return extents;
}

CommonTypes::RectI CBaseReadWrite::GetDesignRectangle() const {
  CommonTypes::RectI rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const auto& design : m_designs) {
    if (design->GetStitchCount() == 0) continue;
    const CommonTypes::RectI own = design->GetDesignRectangle();
    rect.left = std::min(rect.left, own.left);
    rect.top = std::min(rect.top, own.top);
    rect.right = std::max(rect.right, own.right);
    rect.bottom = std::max(rect.bottom, own.bottom);
  }
  return rect;
}

int CBaseReadWrite::GetDesignWidth() const {
  const CommonTypes::RectI rect = GetDesignRectangle();
  return rect.left > rect.right ? 0 : static_cast<int>(static_cast<std::int64_t>(rect.right) - rect.left);
}

int CBaseReadWrite::GetDesignHeight() const {
  const CommonTypes::RectI rect = GetDesignRectangle();
  return rect.top > rect.bottom ? 0 : static_cast<int>(static_cast<std::int64_t>(rect.bottom) - rect.top);
}

ColourData CBaseReadWrite::ColourRecordFor(std::uint32_t rgb) const {
  return ColourDataEx(static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8),
                      static_cast<unsigned char>(rgb >> 16), kCd_Weight40, kCd_MaterialRayon, "", "",
                      "");
}

void CBaseReadWrite::AddStitchToDesign(IDesign& design, const CStitch& record,
                                       std::span<const std::uint32_t> colours, CAbsStitch& running,
                                       bool keepJumps) const {
  std::uint8_t type = 0;
  switch (record.command) {
    case kCmdStitch: type = kAbsStitchNormal; break;
    case kCmdJump: type = kAbsStitchJump; break;
    case kCmdStop: type = kAbsStitchStop; break;
    case kCmdColourChange: type = kAbsStitchColourChange; break;
    case kCmdTrim: type = kAbsStitchTrim; break;
    default: return;
  }
  const auto colourAt = [&](std::int32_t index) {
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < colours.size();
    return ColourRecordFor(inside ? colours[static_cast<std::size_t>(index)] : 0);
  };

  const CommonTypes::PointI before = running.position;
  running.position.x = WrappingAdd(running.position.x, record.dx);
  running.position.y = WrappingAdd(running.position.y, -record.dy);
  if (type == kAbsStitchJump && !keepJumps) return;

  if (design.GetStitchCount() == 0) design.AddColourStitch(colourAt(running.colourIndex), before, false);
  if (type == kAbsStitchColourChange) {
    running.colourIndex = WrappingAdd(running.colourIndex, 1);
    design.AddColourStitch(colourAt(running.colourIndex), running.position, false);
    return;
  }
  running.type = type;
  running.visible = type == kAbsStitchJump ? 0 : 1;
  CAbsStitch stitch = running;
  stitch.colourIndex = static_cast<std::int32_t>(design.GetColourCount()) - 1;
  design.AddStitch(stitch);
}

}  // namespace KyvSoftware
