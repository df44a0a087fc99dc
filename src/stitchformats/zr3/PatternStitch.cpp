/*
 * Converts one colour block between classic stitches, which are absolute positions in tenths of a
 * millimetre with y down, and the relative byte codes of a stitch block record. On the way out,
 * ConvertToStitchData takes stitches from the caller's reader up to the next colour change, so
 * repeated calls on one reader give successive blocks, and SerializeWrite stores the result. On
 * the way in, SerializeRead fills the same members and ExtractStitchData decodes them into a
 * design. SetMatrix has to come before the extraction, since the matrix is not part of the record.
 */
#include "stitchformats/zr3/PatternStitch.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "fundamentals/ArchiverStreams.h"
#include "maths/Rounding.h"
#include "stitchformats/zr3/PatternColourData.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

using CommonTypes::PointI;
using CommonTypes::RectI;

namespace {

// As a first byte 0x80 would be a step of -128, so plain pairs end at -127 and the value is free
// to mark an escape.
constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kEscapeStop = 0x00;
constexpr std::uint8_t kEscapeLong = 0x01;
constexpr std::uint8_t kEscapeLongEnd = 0x02;
constexpr std::uint8_t kEscapeTrim = 0x03;
constexpr std::int32_t kLongestStep = 32767;

// File units to a classic position: each axis rounded half away from zero, y turned down.
PointI ToClassic(const CVector2Col& p) {
  // INT32_MIN has no positive counterpart, so it becomes INT32_MAX instead of overflowing when
  // negated.
  const int y = Maths::RoundHalfAwayFromZero(p.y);
  return {Maths::RoundHalfAwayFromZero(p.x), y == INT32_MIN ? INT32_MAX : -y};
}

// The stitch AddStitchCmd appends after last.
CAbsStitch StitchAfter(const CAbsStitch& last, PointI position, std::uint8_t type) {
  return CAbsStitch(position, last.colourIndex, type, 0, 1, last.flag3);
}

}  // namespace

void AddStitchCmd(IDesign& design, PointI position, char type) {
  const auto reader = design.GetReverseStitchReader();
  if (reader->IsDone()) return;
  design.AddStitch(StitchAfter(reader->GetCurrentItem(), position, static_cast<std::uint8_t>(type)));
}

// Stop and trim codes carry no step: their dx and dy are ignored, so a caller must code any move
// to that place first.
void CPatternStitch::SerializeDZE_Write(const CStitch& stitch, std::vector<std::uint8_t>& data) {
  switch (stitch.type) {
    case kAbsStitchStop:
      data.insert(data.end(), {kEscape, kEscapeStop});
      return;
    case kAbsStitchTrim:
      data.insert(data.end(), {kEscape, kEscapeTrim});
      return;
    case kAbsStitchNormal:
      break;
    default:
      return;
  }
  const std::int64_t dx = stitch.dx;
  const std::int64_t dy = stitch.dy;
  if (std::llabs(dx) <= 127 && std::llabs(dy) <= 127) {
    data.push_back(static_cast<std::uint8_t>(dx));
    data.push_back(static_cast<std::uint8_t>(dy));
    return;
  }
  // A 16-bit step would wrap: longer moves go in equal parts.
  const std::int64_t parts = (std::max(std::llabs(dx), std::llabs(dy)) + kLongestStep - 1) / kLongestStep;
  // Each part is the difference of two running quotients, so the rounding cancels and the parts
  // add up exactly: dx 70000 takes 3 parts of 23333, 23333 and 23334.
  for (std::int64_t i = 1; i <= parts; ++i) {
    unsigned char bytes[8] = {kEscape, kEscapeLong, 0, 0, 0, 0, kEscape, kEscapeLongEnd};
    unsigned char* at = bytes + 2;
    Write(at, static_cast<short>(dx * i / parts - dx * (i - 1) / parts));
    Write(at, static_cast<short>(dy * i / parts - dy * (i - 1) / parts));
    data.insert(data.end(), bytes, bytes + 8);
  }
}

bool CPatternStitch::Load(const IDesign& design, IIterator<const CAbsStitch>& reader) {
  return ConvertToStitchData(design, reader);
}

bool CPatternStitch::ConvertToStitchData(const IDesign& design, IIterator<const CAbsStitch>& reader) {
  return ConvertToStitchData(design, reader, design.GetDesignRectangle());
}

bool CPatternStitch::ConvertToStitchData(const IDesign& design, IIterator<const CAbsStitch>& reader,
                                         const RectI& rect) {
  if (reader.IsDone()) return false;
  const CAbsStitch colourChange = reader.GetCurrentItem();
  if (colourChange.type != kAbsStitchColourChange) return false;
  // The centre may fall on half a tenth, which the factors 100 and 50 keep exact: with left 0,
  // right 101 and x0 100 the start is 10000 - 5050 = 4950 file units.
  const std::int64_t x0 = colourChange.position.x;
  const std::int64_t y0 = colourChange.position.y;
  // Every start and end lies within the rectangle's extent about its centre.
  const auto start = std::pair{FileUnits(100 * x0 - 50 * (std::int64_t{rect.left} + rect.right)),
                               FileUnits(50 * (std::int64_t{rect.top} + rect.bottom) - 100 * y0)};
  // Tested before the reader moves or a member changes, so a refusal leaves both as they were. An
  // extent that fits also keeps the casts for the steps and m_end in range, provided the stitches
  // lie within rect.
  if (!start.first || !start.second ||
      !FileUnits(100 * (std::int64_t{rect.right} - rect.left)) ||
      !FileUnits(100 * (std::int64_t{rect.bottom} - rect.top)))
    return false;
  reader.Next();

  m_thread = colourChange.colourIndex < 0 ? ColourData{}
                                          : design.GetColour(static_cast<std::size_t>(colourChange.colourIndex));
  m_start = {*start.first, *start.second};
  m_dataFormat = 1;
  m_dataFormatMinor = 0;
  m_xScale = 10;
  m_yScale = -10;
  m_reserved = 0;
  m_extension = false;

  std::vector<std::uint8_t> data;
  data.reserve(5000);
  std::int64_t prevX = x0;
  std::int64_t prevY = y0;
  // Set while a jump waits to be coded. Jumps leave prevX and prevY alone, so from 0 jumps to 50
  // and 90 and a stitch at 100 become one move of 100.
  bool pending = false;
  const auto codeStitchTo = [&](const PointI& p) {
    SerializeDZE_Write({static_cast<std::int32_t>(p.x - prevX), static_cast<std::int32_t>(p.y - prevY),
                        kAbsStitchNormal},
                       data);
    prevX = p.x;
    prevY = p.y;
    pending = false;
  };
  // Ends on the next colour change without stepping past it, because the next block's conversion
  // must find the reader there.
  for (; !reader.IsDone(); reader.Next()) {
    const CAbsStitch stitch = reader.GetCurrentItem();
    if (stitch.type == kAbsStitchColourChange) break;
    switch (stitch.type) {
      case kAbsStitchNormal:
        codeStitchTo(stitch.position);
        break;
      case kAbsStitchJump:
        // A jump becomes part of the next stitch coded.
        pending = true;
        break;
      case kAbsStitchStop:
      case kAbsStitchTrim:
        // The stop or trim code cannot hold a move, so waiting jumps are first coded as a stitch
        // to its position.
        if (pending) codeStitchTo(stitch.position);
        SerializeDZE_Write({0, 0, static_cast<std::int8_t>(stitch.type)}, data);
        break;
      default:
        break;
    }
  }
  // Measured from the start to the last coded position; jumps at the end of the block with nothing
  // after them do not count.
  m_end = {static_cast<std::int32_t>(100 * (prevX - x0)), static_cast<std::int32_t>(100 * (y0 - prevY))};
  m_data = std::move(data);
  m_dataLength = static_cast<std::uint32_t>(m_data.size() + 3);
  return true;
}

void CPatternStitch::ReadStitchDataContainer(IArchiverStream& stream, bool keep) {
  std::uint16_t format = 0;
  std::uint8_t minor = 0;
  std::uint32_t length = 0;
  Read(stream, format);
  Read(stream, minor);
  Read(stream, length);
  // Checked before the buffer is sized: a length below 3 would wrap in length - 3, and one beyond
  // the stream would allocate for bytes that do not exist.
  if (length < 3 || length > BytesLeft(stream)) throw Archivers::ReadRanOutOfBytes{};
  if (!keep) {
    Skip(stream, length);
    return;
  }
  m_dataFormat = format;
  m_dataFormatMinor = minor;
  m_dataLength = length;
  Read(stream, m_xScale);
  Read(stream, m_yScale);
  Read(stream, m_reserved);
  m_data.assign(length - 3u, 0);
  Read(stream, m_data.data(), m_data.size());
}

unsigned CPatternStitch::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  return GuardedRead([&]() -> unsigned {
    Read(stream, m_start.x);
    Read(stream, m_start.y);
    CPatternColourData colour;
    const unsigned colourResult = colour.SerializeRead(stream, 0);
    if (Private::IsCriticalError(colourResult)) return colourResult;
    m_thread = colour.GetColourData();
    Read(stream, m_end.x);
    Read(stream, m_end.y);
    ReadStitchDataContainer(stream, true);
    std::uint8_t extension = 0;
    Read(stream, extension);
    m_extension = (extension & 1) != 0;
    // The block's contents are not kept, only stepped over, so that the whole record is consumed
    // before its format is judged and the stream stands behind it even when the block is refused.
    if (m_extension) {
      std::uint16_t skippedWord = 0;
      std::uint8_t skippedByte = 0;
      std::uint32_t skipped = 0;
      Read(stream, skippedWord);
      Read(stream, skippedByte);
      Read(stream, skipped);
      Skip(stream, skipped);
    }
    // Scales of 0 would divide by zero: such data is as unreadable as another format's.
    if (m_reserved != 0 || !IsStitchDataReadable() || m_xScale == 0 || m_yScale == 0)
      return kZr3OtherVersion;
    return kZr3Ok;
  });
}

unsigned CPatternStitch::SerializeWrite(IArchiverStream& stream) const {
  CWriteClassInfoBlock block(&stream, {kClassStitchBlock, 0, 0, 0});
  Write(stream, m_start.x);
  Write(stream, m_start.y);
  CPatternColourData(m_thread).SerializeWrite(stream);
  Write(stream, m_end.x);
  Write(stream, m_end.y);
  Write(stream, m_dataFormat);
  Write(stream, m_dataFormatMinor);
  Write(stream, m_dataLength);
  Write(stream, m_xScale);
  Write(stream, m_yScale);
  Write(stream, m_reserved);
  Write(stream, m_data.data(), m_data.size());
  // An extension met in reading was not stored, so the flag is written clear and no counted block
  // follows.
  Write(stream, std::uint8_t{0});
  return kZr3Ok;
}

// False in the middle of the data leaves the colour change and the stitches decoded so far in the
// target.
bool CPatternStitch::ExtractStitchData(IDesign& target, const CHiResVector& origin) const {
  if (m_xScale == 0 || m_yScale == 0) return false;
  const CVector2Col o(origin.x * 0.01, origin.y * 0.01);
  const auto place = [&](const CVector2Col& v) { return ToClassic(o + m_matrix * v); };
  // Held in tenths, y up, before matrix and origin. Only the placed copies are rounded, so
  // rounding errors do not build up from stitch to stitch.
  CVector2Col cur(m_start.x * 0.01, m_start.y * 0.01);

  const PointI first = place(cur);
  // The colour count is taken before AddColourStitch, when it is still the index the new colour
  // will get.
  CAbsStitch last(first, static_cast<std::int32_t>(target.GetColourCount()), kAbsStitchColourChange, 0, 1, 0);
  target.AddColourStitch(m_thread, first, false);

  const std::uint8_t* at = m_data.data();
  const std::uint8_t* const end = at + m_data.size();
  while (at < end) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint8_t type = kAbsStitchNormal;
    if (*at != kEscape) {
      if (end - at < 2) return false;
      dx = static_cast<std::int8_t>(at[0]);
      dy = static_cast<std::int8_t>(at[1]);
      at += 2;
    } else {
      if (end - at < 2) return false;
      const std::uint8_t code = at[1];
      at += 2;
      // The pair closing a long move is consumed with that move; one met here stands alone and
      // adds nothing.
      if (code == kEscapeLongEnd) continue;
      if (code == kEscapeStop) {
        type = kAbsStitchStop;
      } else if (code == kEscapeTrim) {
        type = kAbsStitchTrim;
      } else if (code == kEscapeLong) {
        // Four value bytes, then a closing pair that is not looked at.
        if (end - at < 6) return false;
        // High byte first, and the cast restores the sign: FF 38 gives -200.
        dx = static_cast<std::int16_t>(at[0] << 8 | at[1]);
        dy = static_cast<std::int16_t>(at[2] << 8 | at[3]);
        at += 6;
      } else {
        return false;
      }
    }
    // A record without a step, as every stop and trim is, repeats the last placed position and
    // changes only the type.
    if (dx == 0 && dy == 0) {
      last.type = type;
    } else {
      // With the writer's scales a coded dy of 25 becomes 25 * 10 / -10 = -25, upwards positive
      // like m_start; ToClassic turns it down again.
      cur = cur + CVector2Col(dx * 10 / m_xScale, dy * 10 / m_yScale);
      last = StitchAfter(last, place(cur), type);
    }
    target.AddStitch(last);
  }

  const PointI finish = place(CVector2Col(m_start.x * 0.01 + m_end.x * 0.01, m_start.y * 0.01 + m_end.y * 0.01));
  // Compared after placing and rounding, so a difference too small to show in classic units adds
  // no stitch.
  if (last.position != finish) target.AddStitch(StitchAfter(last, finish, kAbsStitchNormal));
  return true;
}

}  // namespace KyvSoftware::Zr3Lib
