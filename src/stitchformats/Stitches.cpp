/*
 * Holds relative records in three parallel arrays with a separate count, and colours in a list
 * parallel to their brands. AllocStorage sets room and count, PutStitch then fills the slots, and
 * SizeDesign must run again after changes before the extents or CheckFitHoop reflect them. Load
 * and Save hand the buffer to the function in the format's table entry and pass its status on.
 */
#include "stitchformats/Stitches.h"

#include <algorithm>
#include <climits>

#include "stitchformats/FormatTable.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

// Limits instead of wrapping: about 17 million steps of 127 in one direction already pass INT_MAX.
int Clamped(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

void CStitches::SetCount(int count) {
  // With room for 100, a count of 150 becomes 100 and -1 becomes 0. Records past a lowered count
  // stay in the arrays and show again if it is raised.
  m_count = std::clamp(count, 0, static_cast<int>(m_commands.size()));
}

CStitch CStitches::GetStitch(int i) const {
  if (i < 0 || i >= m_count) return kNoStitch;
  const auto k = static_cast<std::size_t>(i);
  return {m_commands[k], m_stepX[k], m_stepY[k]};
}

int CStitches::PutStitch(int i, const CStitch& record) {
  if (i < 0 || i >= m_count) return 1;
  const auto k = static_cast<std::size_t>(i);
  m_commands[k] = record.command;
  m_stepX[k] = record.dx;
  m_stepY[k] = record.dy;
  return 0;
}

int CStitches::AllocStorage(int n) {
  // SetCount(0) makes a used buffer acceptable here again; assign then overwrites the old records.
  if (m_count > 0 || n < 0) return 1;
  const auto room = static_cast<std::size_t>(n);
  // Command 0 is none of the StitchCommand values, so each new slot needs a PutStitch before it
  // means anything.
  m_commands.assign(room, 0);
  m_stepX.assign(room, 0);
  m_stepY.assign(room, 0);
  m_count = n;
  return 0;
}

void CStitches::SetNumberColours(int n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  // Replaces the list rather than resizing it: going from 3 to 5 colours sets all five to 0 and
  // their brands to the buffer's.
  m_colours.assign(count, 0);
  m_manufacturers.assign(count, m_manufacturer);
}

void CStitches::SetColour(int i, std::uint32_t rgb) {
  if (i >= 0 && i < GetNumberColours()) m_colours[static_cast<std::size_t>(i)] = rgb;
}

std::uint32_t CStitches::GetColour(int i) const {
  return i >= 0 && i < GetNumberColours() ? m_colours[static_cast<std::size_t>(i)] : 0;
}

void CStitches::SetManufacturer(int i, int brand) {
  if (i >= 0 && i < GetNumberColours()) m_manufacturers[static_cast<std::size_t>(i)] = brand;
}

int CStitches::GetManufacturer(int i) const {
  return i >= 0 && i < GetNumberColours() ? m_manufacturers[static_cast<std::size_t>(i)] : 1;
}

void CStitches::SizeDesign() {
  // All start at 0, so the starting point belongs to the extents. The x steps 10, -30, 5 run
  // through 10, -20, -15 and give minimum -20, maximum 10.
  std::int64_t x = 0, y = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(m_count); ++k) {
    x += m_stepX[k];
    y += m_stepY[k];
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  m_minX = Clamped(minX);
  m_minY = Clamped(minY);
  m_maxX = Clamped(maxX);
  m_maxY = Clamped(maxY);
}

void CStitches::SetBrlColourCycle(int n) {
  SetNumberColours(n);
  for (int i = 0; i < n; ++i) {
    // The remainder plus 1 passes over palette entry 0: index 27 takes entry 28, and index 28
    // starts again at entry 1.
    SetColour(i, GetBrlqRGB(i % (kBrlqColourCount - 1) + 1));
    SetManufacturer(i, m_manufacturer);
  }
}

int CStitches::CheckFitHoop() const {
  // Touching the edge still fits: with a half-width of 500, a maximum of 500 passes and 501 does
  // not. The minima are compared in 64 bits because negating INT_MIN would overflow int.
  const bool outside = m_maxX > m_hoopHalfWidth || m_maxY > m_hoopHalfHeight ||
                       static_cast<std::int64_t>(m_minX) < -static_cast<std::int64_t>(m_hoopHalfWidth) ||
                       static_cast<std::int64_t>(m_minY) < -static_cast<std::int64_t>(m_hoopHalfHeight);
  return outside ? 1 : 0;
}

int CStitches::Load(IArchiverStream& stream, Format format, const DesignDecodingSupport& support,
                    DesignInfo& info) {
  static_cast<void>(support);
  // PES is read whole, without a buffer: like a format without a reader, it is not read here.
  const FormatEntry* entry = FindFormat(format);
  if (!entry || !entry->readBuffer) return kStatusNotThisFormat;
  return entry->readBuffer(*this, stream, info);
}

int CStitches::Save(IArchiverRetriever& retriever, Format format, ISaveInformation* options,
                    const IBrlOzvCodec* codec) {
  // Tested before the format is looked up, so an empty buffer answers kStatusEmpty even where no
  // writer exists.
  if (m_count <= 0) return kStatusEmpty;
  static_cast<void>(codec);
  // PES is written whole, without a buffer: like a format without a writer, it is not
  // written here.
  const FormatEntry* entry = FindFormat(format);
  if (!entry || !entry->writeBuffer) return kStatusNoWriter;
  return entry->writeBuffer(*this, retriever, options);
}

}  // namespace KyvSoftware
