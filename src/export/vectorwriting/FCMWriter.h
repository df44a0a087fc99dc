#pragma once
// FCM files of a cutting machine whose mat is 296.6 by 298.8 millimetres: a header with
// the design's name and a 92 x 100 monochrome preview, then one vector chunk per cut path
// with its points as line or cubic runs. Points are placed on the mat first with
// OffsetAndCheckFCMPoints (tenths of a millimetre); the file holds hundredths.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/TextEncoding.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/Rounding.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::Graphics {

namespace FcmWriterDetail {

// The mat in tenths of a millimetre: positions 0..2965 by 0..2987 after rounding.
inline constexpr int kMatLastX = 2965;
inline constexpr int kMatLastY = 2987;

struct RoundedBounds {
  int left, top, right, bottom;
};

// Float bounds of points, their edges rounded half away from zero in double as every
// bound of the format is.
class PointBounds {
 public:
  void Add(float x, float y) {
    if (!m_any) {
      m_minX = m_maxX = x;
      m_minY = m_maxY = y;
      m_any = true;
      return;
    }
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    m_minY = std::min(m_minY, y);
    m_maxY = std::max(m_maxY, y);
  }
  // Nothing without points.
  std::optional<RoundedBounds> Rounded() const {
    if (!m_any) return std::nullopt;
    using Maths::RoundHalfAwayFromZero;
    return RoundedBounds{
        RoundHalfAwayFromZero(static_cast<double>(m_minX)), RoundHalfAwayFromZero(static_cast<double>(m_minY)),
        RoundHalfAwayFromZero(static_cast<double>(m_maxX)), RoundHalfAwayFromZero(static_cast<double>(m_maxY))};
  }

 private:
  bool m_any = false;
  float m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

inline const std::vector<PointF>& SequenceOf(const std::vector<PointF>& sequence) { return sequence; }
inline const std::vector<PointF>& SequenceOf(const std::vector<PointF>* sequence) { return *sequence; }

// The bounds of all points shifted by (dx, dy); the sequences are given or pointed to.
template <class Sequences>
std::optional<RoundedBounds> ShiftedBounds(const Sequences& sequences, float dx, float dy) {
  PointBounds bounds;
  for (const auto& sequence : sequences)
    for (const PointF& p : SequenceOf(sequence)) bounds.Add(p.x + dx, p.y + dy);
  return bounds.Rounded();
}

inline bool OnMat(const RoundedBounds& b) {
  const auto inX = [](int v) { return v >= 0 && v <= kMatLastX; };
  const auto inY = [](int v) { return v >= 0 && v <= kMatLastY; };
  return inX(b.left) && inX(b.right) && inY(b.top) && inY(b.bottom);
}

// One run of a cut path: kind 0 lines (each point ends one), kind 1 cubics (three points
// per segment: two controls and the end). File units.
struct PointSequence {
  std::int32_t kind = 0;
  std::vector<PointF> points;
};

// One cut path: its first point, its runs and the whole path as a polyline (for the
// preview and the chunk's bounds).
struct PointSequenceGroup {
  PointF start{};
  std::vector<PointSequence> sequences;
  std::vector<PointF> outline;
};

// Point types missing at the end of a short type list count as corners.
template <class Point>
std::vector<PointSequenceGroup> MakeGroups(const std::vector<std::vector<Point>>& sequences,
                                           const std::vector<std::vector<std::int32_t>>& types) {
  std::vector<PointSequenceGroup> groups;
  const std::size_t pairs = std::min(sequences.size(), types.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::vector<std::int32_t>& type = types[i];
    std::vector<PointF> points;
    points.reserve(sequences[i].size());
    for (const Point& p : sequences[i])
      points.push_back({static_cast<float>(p.x) * 10.0f, static_cast<float>(p.y) * 10.0f});
    const std::size_t typed = std::min(points.size(), type.size());
    const bool hasCurvePoint = std::find(type.begin(), type.begin() + static_cast<std::ptrdiff_t>(typed), 0) !=
                               type.begin() + static_cast<std::ptrdiff_t>(typed);
    if (hasCurvePoint) {
      const std::vector<PointF> bezier = Maths::KyvCurveToPolyCubicBezier(
          [&](unsigned j) { return points[j]; }, [&](unsigned j) { return j >= type.size() || type[j] != 0; },
          static_cast<unsigned>(points.size()), 0.6f);
      if (bezier.empty()) continue;
      PointSequenceGroup group;
      group.start = bezier[0];
      group.sequences.push_back({1, std::vector<PointF>(bezier.begin() + 1, bezier.end())});
      for (const PointI& p : Maths::PolyBezierToPolyline(bezier, false, false))
        group.outline.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      groups.push_back(std::move(group));
    } else {
      if (points.size() < 2) continue;
      PointSequenceGroup group;
      group.start = points[0];
      group.sequences.push_back({0, std::vector<PointF>(points.begin() + 1, points.end())});
      group.outline = std::move(points);
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

// The preview: a whole 1-bit BMP file, rows bottom-up, colour 0 black, colour 1 white.
class PreviewBitmap {
 public:
  static constexpr int kWidth = 92;
  static constexpr int kHeight = 100;
  static constexpr int kBytesPerRow = 12;
  static constexpr int kDataOffset = 62;
  static constexpr int kFileSize = kDataOffset + kBytesPerRow * kHeight;  // 1262

  PreviewBitmap() : m_bytes(kFileSize, 0xFF) {
    Archivers::MemoryStreamRW<> header;
    CBaseArchiver out(&header, true);
    out.Write(2, "BM");
    out << std::uint32_t{kFileSize} << std::uint16_t{0} << std::uint16_t{0} << std::uint32_t{kDataOffset};
    out << std::uint32_t{40} << std::int32_t{kWidth} << std::int32_t{kHeight} << std::uint16_t{1} << std::uint16_t{1}
        << std::uint32_t{0} << std::uint32_t{0} << std::int32_t{3780} << std::int32_t{3780} << std::uint32_t{2}
        << std::uint32_t{2};
    const std::uint8_t palette[8] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    out.Write(sizeof palette, palette);
    std::copy(header.Bytes().begin(), header.Bytes().end(), m_bytes.begin());
  }

  // Pixels outside the picture are ignored.
  void SetPixel(std::int64_t x, std::int64_t y, bool black) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    std::uint8_t& byte = m_bytes[static_cast<std::size_t>(kDataOffset + (kHeight - 1 - y) * kBytesPerRow + x / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    if (black)
      byte = static_cast<std::uint8_t>(byte & ~mask);
    else
      byte = static_cast<std::uint8_t>(byte | mask);
  }

  const std::vector<std::uint8_t>& Finish() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

inline std::int64_t FloorDiv(__int128 a, std::int64_t b) {  // b > 0
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<std::int64_t>(q);
}

// Bresenham's line in black, both ends included. Only the steps whose main coordinate lies
// inside the picture are taken: the first of them is reached in closed form, so that a far
// point costs no more than a near one.
inline void DrawLine(PreviewBitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const std::int64_t dx = x1 >= x0 ? x1 - x0 : x0 - x1;
  const std::int64_t dy = y1 >= y0 ? y1 - y0 : y0 - y1;
  if (dx == 0 && dy == 0) {
    bitmap.SetPixel(x0, y0, true);
    return;
  }
  const std::int64_t sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
  const std::int64_t sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
  const bool alongX = 2 * dx > 2 * dy;
  // a: the main axis, stepped every time; b: the other, stepped when the error allows.
  const std::int64_t a0 = alongX ? x0 : y0, b0 = alongX ? y0 : x0;
  const std::int64_t sa = alongX ? sx : sy, sb = alongX ? sy : sx;
  const std::int64_t length = alongX ? dx : dy, across = alongX ? dy : dx;
  const std::int64_t limit = alongX ? PreviewBitmap::kWidth : PreviewBitmap::kHeight;
  const std::int64_t a2 = 2 * length, b2 = 2 * across;
  const std::int64_t e0 = b2 - length;

  // Steps k = 0..length put the main coordinate at a0 + sa * k.
  const std::int64_t kFirst = std::max<std::int64_t>(0, sa > 0 ? -a0 : a0 - (limit - 1));
  const std::int64_t kLast = std::min<std::int64_t>(length, sa > 0 ? limit - 1 - a0 : a0);
  if (kFirst > kLast) return;
  // Moves of b before step k, and the error then; the error always lies in [b2 - a2, b2).
  const std::int64_t moves = FloorDiv(static_cast<__int128>(e0) + static_cast<__int128>(kFirst - 1) * b2, a2) + 1;
  std::int64_t error = static_cast<std::int64_t>(static_cast<__int128>(e0) + static_cast<__int128>(kFirst) * b2 -
                                                 static_cast<__int128>(moves) * a2);
  std::int64_t a = a0 + sa * kFirst, b = b0 + sb * moves;
  for (std::int64_t k = kFirst; k <= kLast; ++k) {
    if (alongX)
      bitmap.SetPixel(a, b, true);
    else
      bitmap.SetPixel(b, a, true);
    if (error >= 0) {
      b += sb;
      error -= a2;
    }
    error += b2;
    a += sa;
  }
}

// The preview of the cut paths; empty without any.
inline std::vector<std::uint8_t> MakePreview(const std::vector<PointSequenceGroup>& groups) {
  if (groups.empty()) return {};
  PreviewBitmap bitmap;
  for (const PointSequenceGroup& group : groups) {
    std::int64_t cx = 0, cy = 0;
    bool first = true;
    for (const PointF& p : group.outline) {
      const std::int64_t x = Maths::RoundHalfAwayFromZero(p.x / 29667.0f * 90.0f + 5.0f);
      const std::int64_t y = Maths::RoundHalfAwayFromZero(p.y / 29880.0f * 90.0f + 1.0f);
      if (!first) DrawLine(bitmap, cx, cy, x, y);
      first = false;
      cx = x;
      cy = y;
    }
  }
  return bitmap.Finish();
}

// Bytes given as hexadecimal digits; anything else in the text (spaces) is skipped.
inline void WriteCharsFromHex(IArchiverStream& stream, const char* text) {
  std::vector<std::uint8_t> bytes;
  int pending = -1;
  for (const char* c = text; *c != '\0'; ++c) {
    int digit;
    if (*c >= '0' && *c <= '9')
      digit = *c - '0';
    else if (*c >= 'A' && *c <= 'F')
      digit = *c - 'A' + 10;
    else if (*c >= 'a' && *c <= 'f')
      digit = *c - 'a' + 10;
    else
      continue;
    if (pending < 0) {
      pending = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(pending << 4 | digit));
      pending = -1;
    }
  }
  if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
}

inline std::vector<std::uint8_t> MakeHeader(const std::string& name, const std::vector<std::uint8_t>& preview) {
  Archivers::MemoryStreamRW<> memory;
  CBaseArchiver out(&memory, true);
  out.Write(8, "#FCM0100");
  WriteCharsFromHex(memory, "01 84 D7 17");
  out << std::uint32_t{0};  // the length after offset 8, known at the end

  // The short name: printable ASCII only.
  std::array<std::uint8_t, 8> shortName{};
  std::size_t used = 0;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x21 || byte > 0x7E) continue;
    shortName[used++] = byte;
    if (used == shortName.size()) break;
  }
  out.Write(shortName.size(), shortName.data());

  // The full name in UTF-16 without the characters that need surrogate pairs.
  std::vector<std::uint16_t> units;
  for (const wchar_t unit : Utf8ToUtf16(name)) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    units.push_back(static_cast<std::uint16_t>(unit));
    if (units.size() == 255) break;
  }
  out << static_cast<std::uint8_t>(units.size());
  for (const std::uint16_t unit : units) out << unit;

  WriteCharsFromHex(memory, "01 20 00 01 20 00 03 03");
  out << static_cast<std::uint32_t>(preview.size());
  if (!preview.empty()) out.Write(preview.size(), preview.data());

  const auto length = static_cast<std::uint32_t>(memory.Bytes().size() - 8);
  memory.SetPos(12);
  out << length;
  return std::move(memory.Bytes());
}

// 0x01 then A01..Z99; the counter runs 0..2573 and starts over.
inline std::array<std::uint8_t, 4> ChunkIdentifier(std::uint32_t counter) {
  const std::uint32_t q = counter / 99, r = counter % 99 + 1;
  return {0x01, static_cast<std::uint8_t>('A' + q), static_cast<std::uint8_t>('0' + r / 10),
          static_cast<std::uint8_t>('0' + r % 10)};
}

// The path's points are stored relative to the centre of its rounded bounds.
inline std::vector<std::uint8_t> CreateVectorChunk(const PointSequenceGroup& group, std::uint32_t counter) {
  PointBounds outlineBounds;
  for (const PointF& p : group.outline) outlineBounds.Add(p.x, p.y);
  const RoundedBounds bounds = outlineBounds.Rounded().value_or(RoundedBounds{0, 0, 0, 0});
  const std::int64_t left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
  const std::int64_t cx = (right + left) / 2, cy = (bottom + top) / 2;
  const auto relative = [&](const PointF& p) {
    return std::array<std::int32_t, 2>{Maths::RoundHalfAwayFromZero(p.x - static_cast<float>(cx)),
                                       Maths::RoundHalfAwayFromZero(p.y - static_cast<float>(cy))};
  };

  Archivers::MemoryStreamRW<> memory;
  CBaseArchiver out(&memory, true);
  out << std::int32_t{0} << std::int32_t{0} << static_cast<std::int32_t>(right - left)
      << static_cast<std::int32_t>(bottom - top) << std::int32_t{1};
  out << 1.0f << 0.0f << 0.0f << 1.0f << static_cast<float>(cx) << static_cast<float>(cy);
  out << std::int32_t{0} << std::int32_t{0} << std::int32_t{4} << std::int32_t{4};
  const std::array<std::uint8_t, 4> id = ChunkIdentifier(counter);
  out.Write(id.size(), id.data());
  out << std::int32_t{1} << std::uint32_t{0};  // then the length after offset 72, known at the end
  const bool closed = !group.outline.empty() && group.outline.front() == group.outline.back();
  out << std::int32_t{4} << std::int32_t{closed ? 6 : 3} << static_cast<std::int32_t>(group.sequences.size())
      << std::int32_t{0} << std::int32_t{0};
  for (const std::int32_t v : relative(group.start)) out << v;
  for (const PointSequence& sequence : group.sequences) {
    const auto count = sequence.kind == 1 ? sequence.points.size() / 3 : sequence.points.size();
    out << sequence.kind << static_cast<std::int32_t>(count);
    for (const PointF& p : sequence.points)
      for (const std::int32_t v : relative(p)) out << v;
  }
  const auto length = static_cast<std::uint32_t>(memory.Bytes().size() - 72);
  memory.SetPos(68);
  out << length;
  return std::move(memory.Bytes());
}

}  // namespace FcmWriterDetail

// The mat as a rectangle of tenths of a millimetre: (0, 0) to (2966, 2988).
inline CommonTypes::RectI WriteFCMBoundsRect() { return {0, 0, 2966, 2988}; }

// The shift that puts the point sequences (tenths of a millimetre, given or pointed to)
// on the mat: (1483, 1494), which centres them, where that fits, else the one that puts
// the top-left corner at about (2, 2). Nothing when neither fits or there is no point.
template <class Sequences>
std::optional<PointF> FCMMatShift(const Sequences& sequences) {
  using namespace FcmWriterDetail;
  const std::optional<RoundedBounds> centred = ShiftedBounds(sequences, 1483.0f, 1494.0f);
  if (!centred) return std::nullopt;
  if (OnMat(*centred)) return PointF{1483.0f, 1494.0f};
  const auto dx = static_cast<float>(1485 - static_cast<std::int64_t>(centred->left));
  const auto dy = static_cast<float>(1496 - static_cast<std::int64_t>(centred->top));
  if (!OnMat(*ShiftedBounds(sequences, dx, dy))) return std::nullopt;
  return PointF{dx, dy};
}

inline void ShiftFCMPoints(std::vector<std::vector<PointF>>& sequences, PointF shift) {
  for (auto& sequence : sequences)
    for (PointF& p : sequence) {
      p.x += shift.x;
      p.y += shift.y;
    }
}

// Moves the point sequences onto the mat by FCMMatShift. False, with nothing moved, when
// neither placement fits or there is no point at all.
inline bool OffsetAndCheckFCMPoints(std::vector<std::vector<PointF>>& sequences) {
  const std::optional<PointF> shift = FCMMatShift(sequences);
  if (!shift) return false;
  ShiftFCMPoints(sequences, *shift);
  return true;
}

// Writes one FCM file at the stream's position. types[i] gives one type per point of
// sequence i (0 a curve point, any other a corner); a sequence with a curve point becomes
// cubics, one of corners alone lines. `name` is UTF-8. The points must already be on the
// mat. Always true; the stream is not flushed.
inline bool WriteFCM(const FCMPointSource& source, const std::vector<std::vector<std::int32_t>>& types,
                     IArchiverStream& stream, const std::string& name) {
  using namespace FcmWriterDetail;
  std::vector<PointSequenceGroup> groups;
  if (source.integerSequences != nullptr)
    groups = MakeGroups(*source.integerSequences, types);
  else if (source.floatSequences != nullptr)
    groups = MakeGroups(*source.floatSequences, types);

  const std::vector<std::uint8_t> header = MakeHeader(name, MakePreview(groups));
  stream.Write(header.data(), header.size());

  std::vector<std::vector<std::uint8_t>> chunks;
  chunks.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i)
    chunks.push_back(CreateVectorChunk(groups[i], static_cast<std::uint32_t>(i % 2574)));

  CBaseArchiver out(&stream, true);
  WriteCharsFromHex(stream, "31 57 45 42 64 00 00 00 10 00 00 00");
  out << std::uint32_t{0} << std::uint32_t{29667} << std::uint32_t{29880} << std::uint32_t{700};
  const auto count = static_cast<std::uint32_t>(chunks.size());
  out << count;
  std::uint32_t offset = 0;
  out << offset;
  for (const auto& chunk : chunks) {
    offset += static_cast<std::uint32_t>(chunk.size());
    out << offset;
  }
  out << count;
  for (std::uint32_t i = 0; i < count; ++i) out << static_cast<std::uint16_t>(i);
  for (const auto& chunk : chunks) stream.Write(chunk.data(), chunk.size());
  return true;
}

// Every point a corner.
inline bool WriteFCM(const FCMPointSource& source, IArchiverStream& stream, const std::string& name) {
  std::vector<std::vector<std::int32_t>> types;
  const auto addCorners = [&](const auto& sequences) {
    for (const auto& sequence : sequences) types.emplace_back(sequence.size(), 1);
  };
  if (source.integerSequences != nullptr)
    addCorners(*source.integerSequences);
  else if (source.floatSequences != nullptr)
    addCorners(*source.floatSequences);
  return WriteFCM(source, types, stream, name);
}

}  // namespace KyvSoftware::Graphics
