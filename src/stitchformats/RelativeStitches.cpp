#include "stitchformats/RelativeStitches.h"

#include <algorithm>
#include <climits>

#include "stitchformats/StitchBuildingArray.h"

namespace KyvSoftware {

CRelativeStitches::CRelativeStitches(const IDesign& design) : m_notes(design.GetDesignNotes()) {
  if (design.GetStitchCount() == 0) return;

  CStitchBuildingArray out;
  out.SetSize(static_cast<int>(std::min<std::size_t>(design.GetStitchCount() + 16, INT_MAX)), 1024);
  CommonTypes::PointI at{0, 0};
  const auto moveTo = [&](const CommonTypes::PointI& to, std::uint8_t command, bool keepZero) {
    out.AddLongMove(static_cast<std::int64_t>(to.x) - at.x, static_cast<std::int64_t>(at.y) - to.y,
                    kRelativeStepLength, command, keepZero);
    at = to;
  };
  const auto openBlock = [&](std::uint32_t rgb) { m_colours.push_back({out.GetCount(), rgb}); };

  std::size_t nextColour = 0;
  auto reader = design.GetStitchReader();
  for (; !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    switch (stitch.type) {
      case kAbsStitchColourChange: {
        moveTo(stitch.position, kCmdJump, false);
        const bool first = m_colours.empty();
        openBlock(design.GetColour(nextColour++).colours[0]);
        if (!first) out.Add({kCmdColourChange, 0, 0});
        break;
      }
      case kAbsStitchNormal:
        if (stitch.visible != 0) {
          if (m_colours.empty()) openBlock(0);
          moveTo(stitch.position, kCmdStitch, true);
        } else {
          moveTo(stitch.position, kCmdJump, false);
        }
        break;
      case kAbsStitchJump:
        moveTo(stitch.position, kCmdJump, false);
        break;
      case kAbsStitchStop:
      case kAbsStitchTrim:
        moveTo(stitch.position, kCmdJump, false);
        out.Add({stitch.type == kAbsStitchStop ? kCmdStop : kCmdTrim, 0, 0});
        break;
      default:
        break;  // kinds no machine format has a record for
    }
  }
  out.Add({kCmdEnd, 0, 0});
  if (m_colours.empty()) m_colours.push_back({0, 0});
  m_records = out.Records();
}

std::uint32_t CRelativeStitches::GetStitch(int i) const {
  if (i < 0 || i >= GetCount()) return 0;
  const CStitch& record = m_records[static_cast<std::size_t>(i)];
  return static_cast<std::uint32_t>(record.command) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(record.dx)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(record.dy)) << 16;
}

std::uint32_t CRelativeStitches::GetColorRGB(int i) const {
  return i >= 0 && i < GetColorCount() ? m_colours[static_cast<std::size_t>(i)].rgb : 0;
}

int CRelativeStitches::GetColorStart(int i) const {
  return i >= 0 && i < GetColorCount() ? m_colours[static_cast<std::size_t>(i)].start : -1;
}

CommonTypes::RectI CRelativeStitches::GetRect() const {
  if (!m_rect) {
    std::int64_t x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
    for (const CStitch& record : m_records) {
      x += record.dx;
      y += record.dy;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    const auto clamped = [](std::int64_t v) {
      return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
    };
    m_rect = CommonTypes::RectI{clamped(left), clamped(top), clamped(right), clamped(bottom)};
  }
  return *m_rect;
}

void CRelativeStitches::Rotate180() {
  for (CStitch& record : m_records) {
    record.dx = static_cast<std::int8_t>(-record.dx);
    record.dy = static_cast<std::int8_t>(-record.dy);
  }
  m_rect.reset();
}

void CRelativeStitches::TurnStopsIntoColourChanges() {
  if (m_colours.empty()) return;
  // The first colour, then one for each colour change in record order.
  std::vector<Colour> colours{m_colours.front()};
  std::size_t next = 1;
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    const int index = static_cast<int>(i);
    if (m_records[i].command == kCmdColourChange) {
      colours.push_back(next < m_colours.size() ? m_colours[next++] : Colour{index, 0});
    } else if (m_records[i].command == kCmdStop) {
      m_records[i].command = kCmdColourChange;
      // A stop ahead of the first block's stitches halts in that block's thread too.
      colours.front().start = std::min(colours.front().start, index);
      colours.push_back({index, colours.back().rgb});
    }
  }
  m_colours = std::move(colours);
}

}  // namespace KyvSoftware
