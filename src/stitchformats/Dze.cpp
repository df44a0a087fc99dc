#include "stitchformats/Dze.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/DzeImage.h"
#include "stitchformats/LoadChecks.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace Dze {

namespace {

constexpr std::array<std::uint8_t, kSignatureLength> MakeSignature(std::string_view text) {
  std::array<std::uint8_t, kSignatureLength> bytes{};
  for (std::size_t i = 0; i < text.size() && i < kSignatureLength; ++i)
    bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}

constexpr std::array<std::uint8_t, 44> MakeCardColInverse(const std::array<std::uint8_t, 29>& cards) {
  std::array<std::uint8_t, 44> inverse{};
  for (std::size_t i = 0; i < cards.size(); ++i) inverse[cards[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

constexpr std::array<std::uint8_t, 29> kCardCol = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                   10, 11, 12, 33, 34, 35, 19, 36, 20, 37,
                                                   21, 38, 22, 41, 25, 42, 26, 43, 27};

// Hoop half-sizes, tried in order, with the codes of other names and of names that begin
// with "P1", "P2" or "P3".
struct HoopRow {
  int halfWidth;
  int halfHeight;
  std::array<std::uint8_t, 4> codes;
};
constexpr HoopRow kHoopRows[] = {
    {200, 200, {0x10, 0x71, 0x72, 0x73}},  {500, 500, {0x30, 0x71, 0x72, 0x73}},
    {750, 750, {0x50, 0xB1, 0xB2, 0xB3}},  {750, 1200, {0x90, 0xB1, 0xB2, 0xB3}},
    {750, 1800, {0xB7, 0xB7, 0xB7, 0xB7}},
};

// A move left in a jump run's stitch data; the machine's longest jump step.
constexpr int kJumpStep = 80;
// Records the loaders allow per design beyond its unit total: long jumps, colour changes
// and the end record.
constexpr int kSpareRecords = 1000;

void ReadAt(IArchiverStream& stream, std::uint64_t position, void* buffer, std::size_t count) {
  const std::uint64_t size = stream.GetSize();
  if (position > size || count > size - position) throw BadSeekException{};
  stream.SetPos(position);
  if (stream.Read(buffer, count) != count) throw BadSeekException{};
}

std::uint8_t ByteAt(IArchiverStream& stream, std::uint64_t position) {
  std::uint8_t byte = 0;
  ReadAt(stream, position, &byte, 1);
  return byte;
}

std::uint16_t U16(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] << 8 | b[1]); }
std::int16_t S16(const std::uint8_t* b) { return static_cast<std::int16_t>(U16(b)); }
std::uint32_t U32(const std::uint8_t* b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// Where the parts of the design that starts at base lie.
struct Layout {
  std::uint8_t nameLength = 0;
  std::uint64_t trailer = 0;  // C: the colour block count, then the trailer header
  int blocks = 0;             // D
  std::uint64_t headers() const { return trailer + 19; }
  std::uint64_t stitchData() const { return headers() + 14 * static_cast<std::uint64_t>(blocks); }
};

Layout ReadLayout(IArchiverStream& stream, std::uint64_t base) {
  Layout layout;
  layout.nameLength = ByteAt(stream, base + 86);
  const std::uint64_t imageHeader = base + 87 + layout.nameLength;
  std::uint8_t head[7];
  ReadAt(stream, imageHeader, head, 2);
  std::uint64_t width = head[0];
  std::uint64_t height = head[1];
  std::uint64_t headerSize = 6;
  if (head[0] == 0xFF && head[1] == 0xFF) {
    ReadAt(stream, imageHeader, head, 7);
    // Sizes are never negative; read unsigned so that no size moves C backwards.
    width = U16(head + 3);
    height = U16(head + 5);
    headerSize = 15;
  }
  layout.trailer = imageHeader + headerSize + width * ((height + 1) / 2);
  layout.blocks = ByteAt(stream, layout.trailer);
  return layout;
}

struct FileWriteException {};

void Put(IArchiverStream& stream, const void* bytes, std::size_t count) {
  if (count > 0 && stream.Write(bytes, count) != count) throw FileWriteException{};
}
void PutByte(IArchiverStream& stream, std::uint8_t byte) { Put(stream, &byte, 1); }
void PutBE16(IArchiverStream& stream, int value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8 & 0xFF),
                                 static_cast<std::uint8_t>(value & 0xFF)};
  Put(stream, bytes, 2);
}
void PutBE32(IArchiverStream& stream, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  Put(stream, bytes, 4);
}

bool FitsInt16(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace

const std::array<std::uint8_t, kSignatureLength> kSignature =
    MakeSignature("CORVIAN+ FYX embroidery design for the Calyx machine");
const std::array<std::uint8_t, 29> CardCol = kCardCol;
const std::array<std::uint8_t, 44> CardColInverse = MakeCardColInverse(kCardCol);

std::uint8_t GetDzeHoopType(CStitches& buffer, const char* name) {
  std::string upper = name ? name : "";
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::size_t column = 0;
  if (upper.size() >= 2 && upper[0] == 'P' && upper[1] >= '1' && upper[1] <= '3')
    column = static_cast<std::size_t>(upper[1] - '0');
  for (const HoopRow& row : kHoopRows) {
    buffer.SetHoopSize(row.halfWidth, row.halfHeight);
    if (buffer.CheckFitHoop() == 0) return row.codes[column];
  }
  return 0x00;
}

int ConvertJumpToLine(const CStitches& buffer, IArchiverStream* data, int& index, int& x, int& y) {
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  int i = index;
  for (; i < buffer.GetCount() && buffer.GetStitch(i).command == kCmdJump; ++i) {
    sx += buffer.GetStitch(i).dx;
    sy += buffer.GetStitch(i).dy;
  }
  if (sx == 0 && sy == 0) {
    index = i - 1;
    return 0;
  }
  // The stitch that ends the run lands with the jump.
  if (i < buffer.GetCount() && buffer.GetStitch(i).command == kCmdStitch) {
    sx += buffer.GetStitch(i).dx;
    sy += buffer.GetStitch(i).dy;
    index = i;
  } else {
    index = i - 1;
  }
  const int fileX = static_cast<int>(sx);
  const int fileY = static_cast<int>(-sy);
  if (data) {
    const std::uint8_t bytes[8] = {kUnitCommand,
                                   kUnitJump,
                                   static_cast<std::uint8_t>(fileX >> 8 & 0xFF),
                                   static_cast<std::uint8_t>(fileX & 0xFF),
                                   static_cast<std::uint8_t>(fileY >> 8 & 0xFF),
                                   static_cast<std::uint8_t>(fileY & 0xFF),
                                   kUnitCommand,
                                   kUnitJumpEnd};
    Put(*data, bytes, sizeof bytes);
  }
  x += fileX;
  y += fileY;
  return 4;
}

std::uint8_t GetCardIndexFromRGB(unsigned rgb) {
  return CardCol[static_cast<std::size_t>(CStitches::GetClosestBrlqToRGB(rgb))];
}

void GetSizes(IArchiverStream& stream, long base, int& stitches, int& colours) {
  const Layout layout = ReadLayout(stream, static_cast<std::uint64_t>(base));
  std::uint8_t total[4];
  ReadAt(stream, layout.trailer + 15, total, 4);
  const std::uint64_t size = stream.GetSize();
  if (layout.stitchData() > size) throw BadSeekException{};
  // Every unit takes two bytes of the stream.
  const std::uint64_t units = U32(total);
  if (units > (size - layout.stitchData()) / 2) throw BadDataException{};
  const std::uint64_t records = static_cast<std::uint64_t>(std::max(stitches, 0)) + units + kSpareRecords;
  if (records > static_cast<std::uint64_t>(kMaxLoadStitchCount)) throw BadDataException{};
  stitches = static_cast<int>(records);
  colours += layout.blocks;
}

int GetDesignAddresses(IArchiverStream& stream, std::uint32_t* offsets) {
  const std::uint8_t nameLength = ByteAt(stream, 86);
  const std::uint64_t table = 96 + static_cast<std::uint64_t>(nameLength);
  const int count = ByteAt(stream, table);
  if (offsets) {
    for (int i = 0; i < count; ++i) {
      std::uint8_t bytes[4];
      ReadAt(stream, table + 1 + 4 * static_cast<std::uint64_t>(i), bytes, 4);
      offsets[i] = U32(bytes);
    }
  }
  return count;
}

void ReadDesignHeader(IArchiverStream& stream, long p, bool& mirror, int& sine, int& cosine,
                      int& x, int& y, double& scaleX, double& scaleY) {
  std::uint8_t record[7];
  ReadAt(stream, static_cast<std::uint64_t>(p), record, 7);
  static constexpr int kSine[4] = {0, 1, 0, -1};
  static constexpr int kCosine[4] = {1, 0, -1, 0};
  const int turns = record[0] & 3;
  sine = kSine[turns];
  cosine = kCosine[turns];
  mirror = (record[0] & 4) != 0;
  x = S16(record + 1);
  y = S16(record + 3);
  scaleX = (static_cast<std::int8_t>(record[5]) + 100) / 100.0;
  scaleY = (static_cast<std::int8_t>(record[6]) + 100) / 100.0;
}

int BcdToNumber(const unsigned char* bytes, int n) {
  int value = 0;
  for (int i = 0; i < n; ++i) value = value * 100 + (bytes[i] >> 4) * 10 + (bytes[i] & 0x0F);
  return value;
}

void NumberToBcd(int value, unsigned char* bytes, int n) {
  value = std::max(value, 0);
  for (int i = n - 1; i >= 0; --i) {
    bytes[i] = static_cast<unsigned char>((value / 10 % 10) << 4 | value % 10);
    value /= 100;
  }
}

}  // namespace Dze

std::uint32_t CStitches::SetRGBFromCardIndex(int card) {
  const int index = card >= 0 && card < static_cast<int>(Dze::CardColInverse.size())
                        ? Dze::CardColInverse[static_cast<std::size_t>(card)]
                        : 0;
  return GetRGBFromBrlqIndex(index);
}

void CStitches::AppendLoadedRecord(int& index, const CStitch& record) {
  if (index < 0 || index >= kMaxLoadStitchCount) throw Dze::BadDataException{};
  if (index >= m_count) {
    const std::size_t room = std::min<std::size_t>(
        std::max<std::size_t>(static_cast<std::size_t>(index) + 1, m_commands.size() * 2),
        static_cast<std::size_t>(kMaxLoadStitchCount));
    m_commands.resize(room, 0);
    m_stepX.resize(room, 0);
    m_stepY.resize(room, 0);
    m_count = static_cast<int>(room);
  }
  PutStitch(index++, record);
}

void CStitches::AppendLoadedStitch(int& index, std::int64_t dx, std::int64_t dy) {
  // A scaled design can make a stitch longer than one record holds: it goes in equal parts.
  const std::int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  const std::int64_t parts = longest <= 127 ? 1 : (longest + 126) / 127;
  std::int64_t doneX = 0;
  std::int64_t doneY = 0;
  for (std::int64_t k = 1; k <= parts; ++k) {
    const std::int64_t toX = dx * k / parts;
    const std::int64_t toY = dy * k / parts;
    AppendLoadedRecord(index, {kCmdStitch, static_cast<std::int8_t>(toX - doneX),
                               static_cast<std::int8_t>(toY - doneY)});
    doneX = toX;
    doneY = toY;
  }
}

void CStitches::ConvertToJumpStitch(int dx, int dy, int& stitchIndex) {
  const std::int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  if (stitchIndex + longest / Dze::kJumpStep + 1 > kMaxLoadStitchCount) throw Dze::BadDataException{};
  int lastX = 0;
  int lastY = 0;
  std::int64_t k = 0;
  Dze::StepLine(0, 0, dx, -dy, [&](int x, int y) {
    if (k > 0 && k % Dze::kJumpStep == 0 && k < longest) {
      AppendLoadedRecord(stitchIndex, {kCmdJump, static_cast<std::int8_t>(x - lastX),
                                       static_cast<std::int8_t>(y - lastY)});
      lastX = x;
      lastY = y;
    }
    ++k;
  });
  AppendLoadedRecord(stitchIndex, {kCmdStitch, static_cast<std::int8_t>(dx - lastX),
                                   static_cast<std::int8_t>(-dy - lastY)});
}

void CStitches::ReadDzeFile(IArchiverStream& stream, long base, int& stitchIndex, int& colourIndex,
                            int& x, int& y, std::wstring* name, bool mirror, int sine, int cosine,
                            double scaleX, double scaleY) {
  using Dze::BadSeekException;
  const auto at = static_cast<std::uint64_t>(base);
  const Dze::Layout layout = Dze::ReadLayout(stream, at);
  if (name) {
    std::vector<std::uint8_t> bytes(layout.nameLength);
    Dze::ReadAt(stream, at + 87, bytes.data(), bytes.size());
    name->assign(bytes.begin(), bytes.end());  // each byte one character
  }
  const int blocks = layout.blocks;
  if (stream.GetSize() < layout.stitchData()) throw BadSeekException{};

  // The unit count of each block; the colours go to the buffer straight away.
  std::vector<std::uint32_t> units(static_cast<std::size_t>(blocks));
  for (int b = 0; b < blocks; ++b) {
    std::uint8_t header[14];
    Dze::ReadAt(stream, layout.headers() + 14 * static_cast<std::uint64_t>(b), header, 14);
    units[static_cast<std::size_t>(b)] = Dze::U32(header);
    const int card = header[4];
    const auto brand = static_cast<std::uint8_t>(header[5] - 1);
    const int colour = colourIndex + b;
    if (brand <= 8) {
      SetColour(colour, GetOldColourRGB(brand, Dze::BcdToNumber(header + 7, 3)));
      SetManufacturer(colour, brand);
    } else {
      SetColour(colour, SetRGBFromCardIndex(card));
      SetManufacturer(colour, m_manufacturer);
    }
  }

  // The scales belong to the turned axes: a quarter turn swaps them.
  const double factorX = cosine != 0 ? scaleX : scaleY;
  const double factorY = cosine != 0 ? scaleY : scaleX;
  std::int64_t ax = 0, ay = 0, ox = 0, oy = 0;
  const auto transform = [&](std::int64_t& newX, std::int64_t& newY) {
    double u = static_cast<double>(ax) * cosine - static_cast<double>(ay) * sine;
    double v = static_cast<double>(ax) * sine + static_cast<double>(ay) * cosine;
    if (mirror) {
      if (cosine != 0)
        u = -u;
      else
        v = -v;
    }
    newX = static_cast<std::int64_t>(std::trunc(u * factorX));
    newY = static_cast<std::int64_t>(std::trunc(v * factorY));
  };

  std::uint64_t position = layout.stitchData();
  for (int b = 0; b < blocks; ++b) {
    if (colourIndex + b > 0) AppendLoadedRecord(stitchIndex, {kCmdColourChange, 0, 0});
    // A design that starts where the pen stands needs no move; a zero stitch there would
    // be written back and grow the design by a needle on every save.
    if (b == 0 && (x != 0 || y != 0)) ConvertToJumpStitch(x, y, stitchIndex);
    std::int64_t remaining = units[static_cast<std::size_t>(b)];
    while (remaining > 0) {
      std::uint8_t unit[2];
      Dze::ReadAt(stream, position, unit, 2);
      position += 2;
      if (unit[0] != Dze::kUnitCommand) {
        ax += static_cast<std::int8_t>(unit[0]);
        ay += static_cast<std::int8_t>(unit[1]);
        std::int64_t nx = 0, ny = 0;
        transform(nx, ny);
        AppendLoadedStitch(stitchIndex, nx - ox, oy - ny);
        ox = nx;
        oy = ny;
        remaining -= 1;
      } else if (unit[1] == Dze::kUnitTrim) {
        AppendLoadedRecord(stitchIndex, {kCmdTrim, 0, 0});
        remaining -= 1;
      } else if (unit[1] == Dze::kUnitJump) {
        std::uint8_t jump[6];
        Dze::ReadAt(stream, position, jump, 6);
        position += 6;
        ax += Dze::S16(jump);
        ay += Dze::S16(jump + 2);
        std::int64_t nx = 0, ny = 0;
        transform(nx, ny);
        ConvertToJumpStitch(static_cast<int>(nx - ox), static_cast<int>(ny - oy), stitchIndex);
        ox = nx;
        oy = ny;
        remaining -= 4;
      } else if (unit[1] == Dze::kUnitStop) {
        AppendLoadedRecord(stitchIndex, {kCmdStop, 0, 0});
        remaining -= 1;
      } else {
        remaining -= 1;  // every other command: nothing to keep
      }
    }
  }
  AppendLoadedRecord(stitchIndex, {kCmdEnd, 0, 0});
  colourIndex += blocks;
  x = static_cast<int>(std::clamp<std::int64_t>(ox, INT_MIN, INT_MAX));
  y = static_cast<int>(std::clamp<std::int64_t>(oy, INT_MIN, INT_MAX));
}

namespace {

// A load replaces whatever the buffer held; a damaged or short file leaves it empty.
template <class Read>
int LoadReplacing(CStitches& stitches, IArchiverStream& stream, int& count, Read&& read) {
  if (IsCanFileData(stream)) return kStatusMalformed;
  count = 0;
  try {
    read();
    stitches.SizeDesign();
    return kStatusOk;
  } catch (const Dze::BadSeekException&) {
  } catch (const Dze::BadDataException&) {
  }
  count = 0;
  stitches.SetNumberColours(0);
  return kStatusMalformed;
}

}  // namespace

int CStitches::DzeLoad(IArchiverStream& stream, std::wstring* name) {
  return LoadReplacing(*this, stream, m_count, [&] {
    int stitches = 0;
    int colours = 0;
    Dze::GetSizes(stream, 0, stitches, colours);
    AllocStorage(stitches);
    SetNumberColours(colours);
    int index = 0, colour = 0, x = 0, y = 0;
    ReadDzeFile(stream, 0, index, colour, x, y, name, false, 0, 1, 1.0, 1.0);
    SetCount(index);
  });
}

int CStitches::YzeLoad(IArchiverStream& stream, std::wstring* name) {
  return LoadReplacing(*this, stream, m_count, [&] {
    std::uint32_t offsets[256];
    const int designs = Dze::GetDesignAddresses(stream, offsets);
    int stitches = 0;
    int colours = 0;
    for (int d = 0; d < designs; ++d) Dze::GetSizes(stream, static_cast<long>(offsets[d]) + 7, stitches, colours);
    AllocStorage(stitches);
    SetNumberColours(colours);

    int index = 0, colour = 0;
    std::int64_t previousX = 0, previousY = 0;  // the previous design's placement + last position
    for (int d = 0; d < designs; ++d) {
      const long p = static_cast<long>(offsets[d]);
      bool mirror = false;
      int sine = 0, cosine = 1, placeX = 0, placeY = 0;
      double scaleX = 1.0, scaleY = 1.0;
      Dze::ReadDesignHeader(stream, p, mirror, sine, cosine, placeX, placeY, scaleX, scaleY);
      int x = static_cast<int>(std::clamp<std::int64_t>(placeX - previousX, INT_MIN, INT_MAX));
      int y = static_cast<int>(std::clamp<std::int64_t>(placeY - previousY, INT_MIN, INT_MAX));
      ReadDzeFile(stream, p + 7, index, colour, x, y, name, mirror, sine, cosine, scaleX, scaleY);
      previousX = static_cast<std::int64_t>(placeX) + x;
      previousY = static_cast<std::int64_t>(placeY) + y;
    }
    SetCount(index);
  });
}

namespace {

// The machine reads a first byte of 0x80 as a command, and a y step of -128 cannot be
// negated within a byte: such a stitch goes as two.
int PutStitchUnits(IArchiverStream& data, std::int8_t dx, std::int8_t dy) {
  const auto put = [&](int x, int y) {
    const std::uint8_t unit[2] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(-y)};
    Dze::Put(data, unit, 2);
  };
  if (dx != -128 && dy != -128) {
    put(dx, dy);
    return 1;
  }
  put(dx / 2, dy / 2);
  put(dx - dx / 2, dy - dy / 2);
  return 2;
}

// A Dze jump lands with the needle down. A run of jumps that no stitch ends (a trim, a
// stop, a colour change or the end comes first) would sew a needle the design does not
// have: its move goes on after those records, to the next stitch, and is dropped at the
// end. False, and target untouched, when the records need no such change.
bool MoveJumpsOntoStitches(const CStitches& source, CStitches& target) {
  std::vector<CStitch> records;
  std::vector<CStitch> pending;
  bool moved = false;
  for (int i = 0; i < source.GetCount(); ++i) {
    const CStitch record = source.GetStitch(i);
    if (record.command == kCmdJump) {
      pending.push_back(record);
      continue;
    }
    if (record.command == kCmdStitch) {
      records.insert(records.end(), pending.begin(), pending.end());
      pending.clear();
    } else {
      moved = moved || !pending.empty();
    }
    records.push_back(record);
  }
  moved = moved || !pending.empty();
  if (!moved) return false;
  target = source;
  target.SetCount(0);
  target.AllocStorage(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) target.PutStitch(static_cast<int>(i), records[i]);
  target.SizeDesign();
  return true;
}

}  // namespace

int CStitches::DzeSave(IArchiverRetriever& retriever, ISaveInformation* options) {
  if (CStitches landed; MoveJumpsOntoStitches(*this, landed)) return landed.DzeSave(retriever, options);
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;
  std::string name;
  if (!options || !options->GetStringParameter("Filename", name) || name.empty()) return kStatusNoOutput;

  // Everything the format cannot hold is refused before a byte is written.
  if (name.size() > 255) return kStatusNoOutput;
  int changes = 0;
  for (int i = 0; i < m_count; ++i)
    if (m_commands[static_cast<std::size_t>(i)] == kCmdColourChange) ++changes;
  const int colours = GetNumberColours();
  if (colours > Dze::kMostColours || colours != changes + 1) return kStatusNoOutput;
  if (!Dze::FitsInt16(m_maxX) || !Dze::FitsInt16(m_maxY) || !Dze::FitsInt16(m_minX) ||
      !Dze::FitsInt16(m_minY))
    return kStatusNoOutput;
  const std::uint8_t hoop = Dze::GetDzeHoopType(*this, name.c_str());
  const auto image = std::make_unique<Dze::CDzeImage>();
  if (!image->DrawImage(*this)) return kStatusNoOutput;
  const int imageValues[6] = {image->GetWidth(),  image->GetHeight(),
                              (std::abs(m_minX) + 5) / 10, (std::abs(m_minY) + 5) / 10,
                              image->GetEndColumn(), image->GetEndRow()};
  const bool longHeader = hoop == 0xB7;
  for (const int v : imageValues)
    if (v < 0 || v > (longHeader ? INT16_MAX : 255)) return kStatusNoOutput;

  try {
    Dze::Put(stream, Dze::kSignature.data(), Dze::kSignature.size());
    Dze::PutByte(stream, static_cast<std::uint8_t>(name.size()));
    Dze::Put(stream, name.data(), name.size());
    if (longHeader) {
      const std::uint8_t marker[3] = {0xFF, 0xFF, 0x01};
      Dze::Put(stream, marker, 3);
      for (const int v : imageValues) Dze::PutBE16(stream, v);
    } else {
      for (const int v : imageValues) Dze::PutByte(stream, static_cast<std::uint8_t>(v));
    }
    if (!image->Write(stream)) throw Dze::FileWriteException{};

    const std::uint8_t fixed[7] = {static_cast<std::uint8_t>(colours), 0xC4, 0x28, 0x00, hoop, 0x00, 0x00};
    Dze::Put(stream, fixed, sizeof fixed);
    Dze::PutBE16(stream, m_maxX);
    Dze::PutBE16(stream, m_maxY);
    Dze::PutBE16(stream, m_minX);
    Dze::PutBE16(stream, m_minY);
    const std::uint64_t totalAt = stream.GetPos();
    Dze::PutBE32(stream, 0);

    Archivers::MemoryStreamRW<> data;
    int x = 0, y = 0, blockX = 0, blockY = 0, block = 0;
    std::uint32_t blockUnits = 0, total = 0;
    const auto putHeader = [&] {
      ColourData thread;
      GetNearestColourData(thread, GetColour(block), GetManufacturer(block));
      const long code = std::strtol(thread.code, nullptr, 10);
      std::uint8_t header[14] = {};
      header[0] = static_cast<std::uint8_t>(blockUnits >> 24);
      header[1] = static_cast<std::uint8_t>(blockUnits >> 16);
      header[2] = static_cast<std::uint8_t>(blockUnits >> 8);
      header[3] = static_cast<std::uint8_t>(blockUnits);
      header[4] = Dze::GetCardIndexFromRGB(GetColour(block));
      header[5] = static_cast<std::uint8_t>(GetManufacturer(block) + 1);
      Dze::NumberToBcd(static_cast<int>(std::clamp<long>(code, 0, INT_MAX)), header + 7, 3);
      header[10] = static_cast<std::uint8_t>(blockX >> 8 & 0xFF);
      header[11] = static_cast<std::uint8_t>(blockX & 0xFF);
      header[12] = static_cast<std::uint8_t>(blockY >> 8 & 0xFF);
      header[13] = static_cast<std::uint8_t>(blockY & 0xFF);
      Dze::Put(stream, header, sizeof header);
      total += blockUnits;
    };
    for (int i = 0; i < m_count; ++i) {
      const CStitch record = GetStitch(i);
      switch (record.command) {
        case kCmdStitch:
          blockUnits += static_cast<std::uint32_t>(PutStitchUnits(data, record.dx, record.dy));
          x += record.dx;
          y -= record.dy;
          break;
        case kCmdJump:
          blockUnits += static_cast<std::uint32_t>(Dze::ConvertJumpToLine(*this, &data, i, x, y));
          break;
        case kCmdTrim: {
          const std::uint8_t unit[2] = {Dze::kUnitCommand, Dze::kUnitTrim};
          Dze::Put(data, unit, 2);
          ++blockUnits;
          break;
        }
        case kCmdStop: {
          const std::uint8_t unit[2] = {Dze::kUnitCommand, Dze::kUnitStop};
          Dze::Put(data, unit, 2);
          ++blockUnits;
          break;
        }
        case kCmdColourChange:
          putHeader();
          ++block;
          blockX = x;
          blockY = y;
          blockUnits = 0;
          break;
        default:
          break;
      }
    }
    putHeader();
    Dze::Put(stream, data.Bytes().data(), data.Bytes().size());
    const std::uint64_t end = stream.GetPos();
    stream.SetPos(totalAt);
    Dze::PutBE32(stream, total);
    stream.SetPos(end);
    return kStatusOk;
  } catch (const Dze::FileWriteException&) {
    return kStatusNoOutput;
  }
}

}  // namespace KyvSoftware
