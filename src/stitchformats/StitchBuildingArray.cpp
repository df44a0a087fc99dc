/*
 * Builds a list of relative records in one vector whose size is the count, and cuts moves too long
 * for a signed 8-bit step into jumps closed by a record with the caller's command. AddLongStitch
 * turns its two points into a difference for AddLongMove, which appends through Add. Access by
 * index reaches existing records only, so the list grows through Add alone.
 */
#include "stitchformats/StitchBuildingArray.h"

#include <algorithm>
#include <cmath>

#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

constexpr double kLongestStep = 122;  // plus the rest of 5 folded into a step: 127
constexpr std::int64_t kFoldableRest = 5;

// Narrows without a check, so callers must stay within a signed byte; AddLongMove does so because
// a step of at most 122 plus a rest of at most 5 gives 127.
std::int8_t Step(std::int64_t v) { return static_cast<std::int8_t>(v); }

}  // namespace

void CStitchBuildingArray::SetSize(int capacity, int growBy) {
  m_records.clear();
  // reserve never lowers a capacity, so the old storage is given back first; otherwise a smaller
  // capacity would have no effect.
  m_records.shrink_to_fit();
  m_records.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
  // At least 1, because Add on an empty list without room grows by this value alone.
  m_growBy = std::max(growBy, 1);
}

CStitch CStitchBuildingArray::GetStitch(int i) const {
  if (i < 0 || i >= GetCount()) return kNoStitch;
  return m_records[static_cast<std::size_t>(i)];
}

int CStitchBuildingArray::PutStitch(int i, const CStitch& record) {
  if (i < 0 || i >= GetCount()) return 1;
  m_records[static_cast<std::size_t>(i)] = record;
  return 0;
}

void CStitchBuildingArray::Add(const CStitch& record) {
  if (m_records.size() == m_records.capacity()) {
    // Geometric growth keeps long reads linear; the step is only the least growth.
    m_records.reserve(m_records.size() + std::max<std::size_t>(static_cast<std::size_t>(m_growBy),
                                                               m_records.size()));
  }
  m_records.push_back(record);
}

void CStitchBuildingArray::AddLongStitch(int x0, int y0, int x1, int y1, double maxLength,
                                         std::uint8_t command, bool keepZero) {
  // Widened before subtracting, since the difference of two far apart int coordinates can overflow
  // int.
  AddLongMove(static_cast<std::int64_t>(x1) - x0, static_cast<std::int64_t>(y1) - y0, maxLength,
              command, keepZero);
}

void CStitchBuildingArray::AddLongMove(std::int64_t dx, std::int64_t dy, double maxLength,
                                       std::uint8_t command, bool keepZero) {
  // NaN is taken out first: clamp would let it through, and converting it to an integer is
  // undefined.
  const double maximum = std::isnan(maxLength) ? kLongestStep : std::clamp(maxLength, 1.0, kLongestStep);
  const std::int64_t limit = static_cast<std::int64_t>(maximum) + kFoldableRest;
  for (;;) {
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    const std::int64_t n = static_cast<std::int64_t>(std::floor(length / maximum));
    std::int64_t stepX = 0;
    std::int64_t stepY = 0;
    if (n > 0) {
      stepX = Maths::RoundHalfAwayFromZero(static_cast<double>(dx) * maximum / length);
      stepY = Maths::RoundHalfAwayFromZero(static_cast<double>(dy) * maximum / length);
      for (std::int64_t k = 0; k < n; ++k) Add({kCmdJump, Step(stepX), Step(stepY)});
    }
    const std::int64_t restX = dx - n * stepX;
    const std::int64_t restY = dy - n * stepY;
    // For dx = 247, dy = 0 and maximum 122, n is 2 and the rest 3, so the second jump becomes
    // (125, 0) with the command. For dx = 300 the rest is 56 and gets a record of its own.
    if (n > 0 && std::abs(restX) <= kFoldableRest && std::abs(restY) <= kFoldableRest) {
      CStitch& last = m_records.back();
      last = {command, Step(stepX + restX), Step(stepY + restY)};
      return;
    }
    if (std::abs(restX) <= limit && std::abs(restY) <= limit) {
      // Only the first round can leave no rest without a jump: a zero move.
      if (restX != 0 || restY != 0 || keepZero) Add({command, Step(restX), Step(restY)});
      return;
    }
    // Each jump can be off by half a unit per axis, which adds up over many. With dx = dy = 100000
    // and maximum 122, 1159 jumps of 86 leave 326 on each axis; the next round adds 3 jumps and a
    // rest of 68.
    dx = restX;
    dy = restY;
  }
}

void CStitchBuildingArray::GetNeedlePosition(int* x, int* y) const {
  std::int64_t sumX = 0;
  std::int64_t sumY = 0;
  for (const CStitch& record : m_records) {
    // Steps stored with other commands are left out here, whereas CStitches::SizeDesign adds up
    // those of every record.
    if (record.command != kCmdStitch && record.command != kCmdJump) continue;
    sumX += record.dx;
    sumY += record.dy;
  }
  // Either pointer may be null when the caller wants one axis only.
  if (x) *x = static_cast<int>(sumX);
  if (y) *y = static_cast<int>(sumY);
}

// Turning every step turns the whole path about its start, so width and height, and with them the
// mask, need no change.
void CStitchBuildingArray::Rotate180Degree() {
  for (CStitch& record : m_records) {
    record.dx = static_cast<std::int8_t>(-record.dx);
    record.dy = static_cast<std::int8_t>(-record.dy);
  }
}

// Only the records go; the growth step and the mask keep their values.
void CStitchBuildingArray::ClearStitches() {
  m_records.clear();
  m_records.shrink_to_fit();
}

}  // namespace KyvSoftware
