/*
 * Stores and loads the fill of a path as a framed, versioned record, and reduces fills for outline
 * views. Writing produces version 1; reading also takes version 0, where the type byte comes
 * before the colour. Both versions share one gradient layout, so WriteGradient and ReadGradient
 * must keep the same field order. Reading fills the object in place: a failed read leaves the
 * members set so far changed.
 */
#include "draw/FillProperties.h"

#include "draw/ChunkIO.h"
#include "draw/DrawingRange.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Stored size of one stop: a byte each for position, byteParam and second fraction, which leaves
// four for the colour.
constexpr std::uint64_t kStopBytes = 7;

// A fraction 0..1 as a byte: trunc(f x 256) clamped to 0..255; read back as byte / 255.
std::uint8_t FractionToByte(float f) {
  const float v = f * 256.0f;
  // Written as a negated test so that NaN also ends here; casting NaN to an integer is undefined.
  if (!(v > 0)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Dividing by 255 lets 255 come back as exactly 1. Repeated saves do not drift: 0.5 is stored as
// 128, reads back as about 0.502, and that times 256 is 128.5, which truncates to 128 again.
float ByteToFraction(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

void WriteGradient(const FillProperties& fill, IArchiverStream& stream) {
  Chunks::WriteU8(stream, static_cast<std::uint8_t>(fill.m_gradientOptionB));
  Chunks::WriteU8(stream, static_cast<std::uint8_t>(fill.m_gradientOptionA));
  Chunks::WritePackedUInteger(stream, fill.m_gradientColours.size());
  for (const GradientColor& stop : fill.m_gradientColours) {
    Chunks::WriteU8(stream, FractionToByte(stop.position));
    Chunks::WriteColour(stream, stop.colour);
    Chunks::WriteU8(stream, stop.byteParam);
    Chunks::WriteU8(stream, FractionToByte(stop.secondFraction));
  }
  Chunks::WriteF32(stream, fill.m_gradientStart.x);
  Chunks::WriteF32(stream, fill.m_gradientStart.y);
  Chunks::WriteF32(stream, fill.m_gradientEnd.x);
  Chunks::WriteF32(stream, fill.m_gradientEnd.y);
}

bool ReadGradient(FillProperties& fill, IArchiverStream& stream) {
  std::uint8_t optionB = 0;
  std::uint8_t optionA = 0;
  std::uint64_t count = 0;
  if (!Chunks::ReadU8(stream, optionB) || !Chunks::ReadU8(stream, optionA) ||
      !Chunks::TryReadPackedUInteger(stream, count))
    return false;
  fill.m_gradientOptionB = optionB;
  fill.m_gradientOptionA = optionA;
  // The count comes from stored data: refuse one the remaining bytes cannot hold.
  if (count > Chunks::BytesLeft(stream, stream.GetSize()) / kStopBytes) return false;
  // Replaces whatever stops the object held before. It must stay behind the count check, since
  // this is where memory is allocated for the count.
  fill.m_gradientColours.assign(static_cast<std::size_t>(count), GradientColor{});
  for (GradientColor& stop : fill.m_gradientColours) {
    std::uint8_t position = 0;
    std::uint8_t second = 0;
    if (!Chunks::ReadU8(stream, position) || !Chunks::ReadColour(stream, stop.colour) ||
        !Chunks::ReadU8(stream, stop.byteParam) || !Chunks::ReadU8(stream, second))
      return false;
    stop.position = ByteToFraction(position);
    stop.secondFraction = ByteToFraction(second);
  }
  // The points are checked as well as read: a NaN or a coordinate beyond the drawing range makes
  // the whole gradient fail.
  return Chunks::ReadF32(stream, fill.m_gradientStart.x) && Chunks::ReadF32(stream, fill.m_gradientStart.y) &&
         Chunks::ReadF32(stream, fill.m_gradientEnd.x) && Chunks::ReadF32(stream, fill.m_gradientEnd.y) &&
         InDrawingRange(fill.m_gradientStart) && InDrawingRange(fill.m_gradientEnd);
}

}  // namespace

void FillProperties::InitializeDefaultGradientColours() {
  m_gradientColours.push_back({0xFF000000, 25, 0.0f, 0.5f});
  m_gradientColours.push_back({0xFF00FF00, 100, 0.5f, 0.5f});
  m_gradientColours.push_back({0xFFFFFFFF, 200, 1.0f, 0.5f});
}

void FillProperties::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteRecordFrame(stream, 1, [&] {
    Chunks::WriteColour(stream, m_colour);
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_option));
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_type));
    // Fills without a payload end after the type byte.
    if (m_type == FillGradient) {
      WriteGradient(*this, stream);
    } else if (m_type == FillZolt) {
      // The four parameters go ahead of the nested robot record; ReadChunk takes them in the same
      // order.
      for (std::uint32_t p : m_zoltFillParams) Chunks::WritePackedUInteger(stream, p);
      if (m_zoltFill)
        m_zoltFill->WriteChunk(stream);
      else
        GenericZoltFill().WriteChunk(stream);
    }
  });
}

std::uint32_t FillProperties::ReadChunk(IArchiverStream& stream) {
  Chunks::RecordFrame frame;
  if (!Chunks::ReadRecordFrame(stream, frame)) return Chunks::kStatusBadRecord;
  // The frame gives the end of the record, so a newer layout can be stepped over whole. The
  // members keep the values they had.
  if (frame.version > 1) {
    stream.SetPos(frame.end);
    return 0;
  }

  std::uint8_t type = 0;
  std::uint8_t option = 0;
  if (frame.version == 0) {
    if (!Chunks::ReadU8(stream, type)) return Chunks::kStatusBadRecord;
    m_type = static_cast<FillType>(type);
    // An unknown type would be saved as a record that no reader accepts.
    if (type > FillZolt) return Chunks::kStatusBadRecord;
    // In version 0 these types end after the type byte, so colour and option keep their earlier
    // values.
    if (type != FillSolid && type != FillGradient) return 0;
    if (!Chunks::ReadColour(stream, m_colour) || !Chunks::ReadU8(stream, option))
      return Chunks::kStatusBadRecord;
    m_option = option;
    if (type == FillGradient && !ReadGradient(*this, stream)) return Chunks::kStatusBadRecord;
    return 0;
  }

  // Version 1 stores colour and option for every type, ahead of the type byte.
  if (!Chunks::ReadColour(stream, m_colour) || !Chunks::ReadU8(stream, option)) return Chunks::kStatusBadRecord;
  m_option = option;
  if (!Chunks::ReadU8(stream, type)) return Chunks::kStatusBadRecord;
  m_type = static_cast<FillType>(type);
  switch (type) {
    case FillNone:
    case FillSolid:
      return 0;
    case FillGradient:
      return ReadGradient(*this, stream) ? 0 : Chunks::kStatusBadRecord;
    case FillZolt: {
      for (std::uint32_t& p : m_zoltFillParams) {
        std::uint64_t v = 0;
        if (!Chunks::TryReadPackedUInteger(stream, v)) return Chunks::kStatusBadRecord;
        p = static_cast<std::uint32_t>(v);
      }
      // The nested record is read against the end of this frame. The pointer is replaced after
      // success, so a failure keeps the earlier record.
      auto [status, record] = ReadChunk_ZoltFill(stream, frame.end);
      if (status != 0) return Chunks::kStatusBadRecord;
      m_zoltFill = std::move(record);
      return 0;
    }
    default:
      return Chunks::kStatusBadRecord;
  }
}

// Changes nothing but the type, in place; colour, gradient and robot record stay as they were.
// Under OutlineMode1 a gradient becomes FillNone while a robot fill is kept; under OutlineMode2
// both become FillSolid and FillNone stays.
void FillProperties::FilterFillForOutlineMode(FillProperties& fill, OutlineMode mode) {
  switch (mode) {
    case OutlineMode0:
      fill.m_type = FillNone;
      break;
    case OutlineMode1:
      if (fill.m_type != FillNone && fill.m_type != FillZolt) fill.m_type = FillNone;
      break;
    case OutlineMode2:
      if (fill.m_type != FillNone && fill.m_type != FillSolid) fill.m_type = FillSolid;
      break;
    case OutlineMode3:
      // The pointer is tested first because a robot fill may have no record attached; such a fill
      // is left alone.
      if (fill.m_type == FillZolt && fill.m_zoltFill && fill.m_zoltFill->GetType() == 2) fill.m_type = FillSolid;
      break;
    default:
      break;
  }
}

}  // namespace KyvSoftware::RorodIdev
