/*
 * Composes a whole PES file in memory and hands it to the output in one write. BrotherPESSave
 * checks the hoop, replaces stops in a copy, writes the header for the requested version, the
 * segments of the sewing object and then a PEC section for each design, and for versions 6, 9 and
 * 10 more colour data and pictures. Counts and offsets known only later are written as zeros first
 * and patched, so the stream must be moved back to its end after each patch. The second design of
 * a two-part hoop is turned by 180 degrees for its PEC section and turned back afterwards.
 */
#include "stitchformats/BrotherPES.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherDisplayData.h"
#include "stitchformats/BrotherPEC.h"
#include "stitchformats/Format.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

// The hoop code of a 300 x 200 mm part.
constexpr int kUserHoopPartCode = 7;
// A point count is 16 bits; a longer run goes on in a new segment.
constexpr int kMaxSegmentPoints = 65535;
constexpr int kPecHeaderBytes = 512;
// One thread picture of the end data: 24 rows of 6 bytes, 144 bytes in all.
constexpr int kEndPictureRows = 24;
constexpr int kEndPictureBytesPerRow = 6;
// The word EMBROIDERY, 7 rows of 6 bytes, leftmost pixel in bit 0.
constexpr std::uint8_t kEmbroideryPicture[42] = {
    0x2e, 0x3a, 0xc7, 0x74, 0xee, 0x44, 0x62, 0x4b, 0x29, 0x95, 0x22, 0x45, 0x62, 0x4b,
    0x29, 0x95, 0x22, 0x29, 0xae, 0x3a, 0x27, 0x95, 0xee, 0x10, 0xa2, 0x4a, 0x29, 0x95,
    0x22, 0x11, 0x22, 0x4a, 0x29, 0x95, 0x22, 0x11, 0x2e, 0x3a, 0xc9, 0x74, 0x2e, 0x11};

// The writers from here on ignore how many bytes the stream took. They serve the composition in
// memory; the final write to the output is the one that is checked.
void U8(IArchiverStream& s, int v) {
  const auto b = static_cast<std::uint8_t>(v);
  s.Write(&b, 1);
}
// Low byte first, keeping the low 16 bits: -2 is written as FE FF, so signed positions can pass
// through.
void U16(IArchiverStream& s, int v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  s.Write(b, 2);
}
void U32(IArchiverStream& s, std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  s.Write(b, 4);
}
// Copies the bit pattern, since a cast to an integer would convert the value.
void F32(IArchiverStream& s, float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  U32(s, bits);
}
// Writes the characters without a length or a terminating zero; where a reader needs the length,
// the caller writes it first.
void Text(IArchiverStream& s, const char* text) { s.Write(text, std::strlen(text)); }
void U16s(IArchiverStream& s, std::initializer_list<int> values) {
  for (const int v : values) U16(s, v);
}
void Zeros(IArchiverStream& s, std::size_t n) {
  const std::vector<std::uint8_t> zeros(n, 0);
  s.Write(zeros.data(), n);
}

bool IsUserHoop(int hoopId) { return hoopId == kBrotherHoopUserHome || hoopId == kBrotherHoopUserIndustrial; }

// Lists the hoops that may be turned; IDs above 36 may be as well, which takes in both user-sized
// ones. The two-part hoop 19 is not among them, so its designs are written unrotated.
bool RotationApplies(int hoopId) {
  static constexpr int kTurnable[] = {1,  2,  3,  4,  6,  7,  11, 12, 13, 14, 16,
                                      18, 21, 25, 27, 28, 29, 30, 31, 32, 33, 35};
  return hoopId > 36 || std::find(std::begin(kTurnable), std::end(kTurnable), hoopId) != std::end(kTurnable);
}

struct Move {
  std::uint8_t command;
  int x;
  int y;
};

// The low byte is the command, the next two are signed steps: 0x00FE0500 gives x = 5 and y = -2.
// The casts to int8_t carry the sign.
Move Unpack(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::int8_t>((packed >> 8) & 0xFF),
          static_cast<std::int8_t>((packed >> 16) & 0xFF)};
}

// A palette entry near a colour. The index counts from 0 and is written with 1 added; the picture
// is 9 rows of 3 bytes.
struct BrotherThread {
  int index;
  RGBEntry rgb;
  std::array<std::uint8_t, 3> digits;
  std::array<std::uint8_t, 27> picture;
};

BrotherThread ThreadOf(std::uint32_t colour) {
  BrotherThread t{};
  t.index = GetClosestBrotherToRGB(colour, &t.rgb, &t.digits, &t.picture);
  return t;
}

// The options the writer reads; the group from the version on is taken whole or not at
// all.
struct PesOptions {
  int gridColumns = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  int version = 10;
  int hoopWidth = 100;
  int hoopHeight = 100;
  int machineType = 0;
  int hoopId = 0;
  bool rotated = false;
  int userWidth = 120;
  int userHeight = 120;
  std::string name;
  bool hasName = false;
};

PesOptions ReadOptions(const ISaveInformation* options) {
  PesOptions o;
  if (!options) return o;
  o.hasName = options->GetStringParameter("Filename", o.name);
  // Values are collected in a copy. The chain stops at the first missing one, and returning o then
  // drops those already read while keeping the name.
  PesOptions read = o;
  const bool group = options->GetIntParameter("PESSaveVersion", read.version) &&
                     options->GetIntParameter("PESSaveHoopWidth", read.hoopWidth) &&
                     options->GetIntParameter("PESSaveHoopHeight", read.hoopHeight) &&
                     options->GetIntParameter("PESSaveMachineType", read.machineType) &&
                     options->GetIntParameter("PESSaveHoopID", read.hoopId) &&
                     options->GetBoolParameter("PESSaveRotate90", read.rotated) &&
                     options->GetIntParameter("PESUserHoopWidth", read.userWidth) &&
                     options->GetIntParameter("PESUserHoopHeight", read.userHeight);
  if (!group) return o;
  options->GetIntParameter("PESGridColumnCount", read.gridColumns);
  int pageWidth = 0, pageHeight = 0;
  // A page size needs both sides; one alone is ignored.
  if (options->GetIntParameter("PESCustomPageWidth", pageWidth) &&
      options->GetIntParameter("PESCustomPageHeight", pageHeight)) {
    read.pageWidth = pageWidth;
    read.pageHeight = pageHeight;
  }
  return read;
}

// Versions 9 and 10 choose the last digit by hoop: version 10 gives 0101 for hoops 29 to 33, 0102
// for 34 and 35, and 0100 otherwise. A null result for any other version makes the save fail.
const char* Magic(int version, int hoopId) {
  switch (version) {
    case 1: return "#PES0001";
    case 2: return "#PES0020";
    case 4: return "#PES0040";
    case 6: return "#PES0060";
    case 9:
      if (hoopId == 25 || hoopId == 26) return "#PES0091";
      return hoopId == 27 ? "#PES0093" : "#PES0090";
    case 10:
      if (hoopId >= 29 && hoopId <= 33) return "#PES0101";
      return hoopId == 34 || hoopId == 35 ? "#PES0102" : "#PES0100";
    default: return nullptr;
  }
}

// Turns the second design of a two-part hoop and always turns it back.
class TurnedDesign {
 public:
  explicit TurnedDesign(CRelativeStitches* stitches) : m_stitches(stitches) {}
  TurnedDesign(const TurnedDesign&) = delete;
  TurnedDesign& operator=(const TurnedDesign&) = delete;
  // Covers the early return when the card data of a design fails; without it the caller's design
  // would stay turned.
  ~TurnedDesign() { Restore(); }
  // A second call does nothing, because another half turn would undo the first. A null pointer
  // makes the whole object idle.
  void Turn() {
    if (m_stitches && !m_turned) m_stitches->Rotate180();
    m_turned = m_stitches != nullptr;
  }
  void Restore() {
    if (m_turned) m_stitches->Rotate180();
    m_turned = false;
  }

 private:
  CRelativeStitches* m_stitches;
  bool m_turned = false;
};

// Draws the records first ... last - 1 over what the picture holds.
void DrawOver(const CRelativeStitches& source, int rows, int bytesPerRow, int first, int last, int& x, int& y,
              std::vector<std::uint8_t>& picture, const int* width, const int* height) {
  // MakeCardBmp overwrites its buffer, so it draws into a fresh one that is then added to the
  // picture. The end position goes back through x and y for the next block.
  std::vector<std::uint8_t> drawn(picture.size(), 0);
  MakeCardBmp(source, rows, bytesPerRow, first, last, x, y, &x, &y, drawn, width, height);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] |= drawn[i];
}

}  // namespace

bool CPESReadWrite::DesignFitBrotherHoop(int width, int height, int hoopId) const {
  // Half the hoop in tenths of a millimetre: 100 mm allows -500 to 500. A point exactly on the
  // edge still fits.
  const std::int64_t a = 5 * static_cast<std::int64_t>(width);
  const std::int64_t b = 5 * static_cast<std::int64_t>(height);
  if (GetMaxX() > a || GetMinX() < -a || GetMaxY() > b || GetMinY() < -b) return false;
  if (hoopId < 22 || hoopId > 24) return true;
  // The corners are cut: an octagon whose slanted edges join (+-A, +-b) to (+-a, +-B).
  const auto round = [](double v) { return static_cast<std::int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); };
  // For a 100 mm hoop a and b are 500 and ca and cb are 210. The test below then comes down to |x|
  // + |y| <= 710, so (500, 210) fits and (400, 400) does not, although it lies inside the square.
  const std::int64_t ca = round(0.42 * static_cast<double>(a));
  const std::int64_t cb = round(0.42 * static_cast<double>(b));
  std::int64_t x = 0, y = 0;
  // The rectangle cannot show whether a corner is touched, so the running position is checked
  // after each record, starting from the origin.
  for (int i = 0; i < GetStitchCount(); ++i) {
    const Move m = Unpack(GetStitch(i));
    x += m.x;
    y += m.y;
    if ((b - cb) * std::llabs(x) + (a - ca) * std::llabs(y) > a * b - ca * cb) return false;
  }
  return true;
}

void CPESReadWrite::WritePes0001Header(IArchiverStream& stream, int hoopId) {
  U16s(stream, {hoopId == 0 ? 0 : 1, 1});
}

// Knows two sizes: 100 x 100 for hoop 0, which is never rotated, and 130 x 180 for the others. A
// rotated hoop has its sides swapped and the flag set.
void CPESReadWrite::WritePes0020Header(IArchiverStream& stream, int hoopId, bool rotated) {
  rotated = rotated && hoopId != 0;
  if (hoopId == 0) U16s(stream, {100, 100});
  else if (rotated) U16s(stream, {180, 130});
  else U16s(stream, {130, 180});
  U16(stream, rotated ? 1 : 0);
  U16s(stream, {7, 19, 0, 1, 0, 25, 0});
  U8(stream, 0);
}

void CPESReadWrite::WritePes0040Header(IArchiverStream& stream, int hoopId, bool rotated) {
  rotated = rotated && hoopId != 0;
  U16(stream, 1);
  Text(stream, "01");
  Zeros(stream, 5);
  U16(stream, 0);
  // The size written for a hoop other than 0 and 1.
  int w = 160, h = 260;
  if (hoopId == 0) w = h = 100;
  else if (hoopId == 1) w = 130, h = 180;
  if (rotated) std::swap(w, h);
  U16s(stream, {w, h, rotated ? 1 : 0, 7, 19, 0, 1, 0, 25, 0, 0});
  Zeros(stream, 3);
}

// A size is written only for the hoops in the switch; others get 0 x 0. No rotation flag is
// written, so a rotated hoop shows by its swapped sides alone.
void CPESReadWrite::WritePes0060Header(IArchiverStream& stream, int hoopId, bool rotated,
                                       unsigned short userWidth, unsigned short userHeight,
                                       unsigned short pageWidth, unsigned short pageHeight) {
  U16(stream, 1);
  Text(stream, hoopId == 8 ? "10" : "01");
  Zeros(stream, 5);
  U16(stream, 1);
  U16(stream, IsUserHoop(hoopId) ? 1 : 0);
  int w = 0, h = 0;
  switch (hoopId) {
    case 0: w = 100, h = 100; break;
    case 1: w = 130, h = 180; break;
    case 2:
    case 3: w = 160, h = 260; break;
    case 4: w = 180, h = 300; break;
    case 6: w = 200, h = 300; break;
    case 7: w = 300, h = 200; break;
    case 8: w = 130, h = 50; break;
    case 16: w = 180, h = 130; break;
    case kBrotherHoopUserHome:
    case kBrotherHoopUserIndustrial: w = 300, h = 200; break;
    default: break;
  }
  int uw = userWidth, uh = userHeight;
  // A user-sized hoop is written as 300 x 200 whatever size was passed in.
  if (IsUserHoop(hoopId)) uw = 300, uh = 200;
  int pw = pageWidth, ph = pageHeight;
  // Hoop, page and user sizes turn together, so that they keep describing the same orientation.
  if (rotated) {
    std::swap(w, h);
    std::swap(pw, ph);
    std::swap(uw, uh);
  }
  U16s(stream, {w, h, 0, pw, ph, uw, uh, 100, 7, 19, 0, 1, 0, 25, 0, 0});
  U8(stream, 0);
  for (const float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) F32(stream, f);
  U16s(stream, {0, 0, 0});
}

// Header of versions 9 and 10. A null transform is written as six zeros, and the four values of
// rect become zeros for the hoop area type or a null rect, so the layout keeps its length in each
// case.
void CPESReadWrite::WritePesHeader(IArchiverStream& stream, unsigned version, const short* rect,
                                   const float* transform, int machineType, BrotherHoopId hoopId,
                                   bool rotated, OutputSewingAreaTypes areaType, int userWidth,
                                   int userHeight, unsigned short designCount, int pageWidth,
                                   int pageHeight) {
  U16(stream, designCount);
  const char* machine = "01";
  if (machineType == 1) machine = hoopId == kBrotherHoopPR1000 ? "20" : "10";
  else if (machineType == 0 && (hoopId == 4 || hoopId == 5 || hoopId == 6 || hoopId == 25 || hoopId == 26))
    machine = "02";
  Text(stream, machine);
  Zeros(stream, 5);
  U16(stream, 1);
  // One side of 0 is enough to fall back to the 200 x 200 default.
  const bool customPage = pageWidth != 0 && pageHeight != 0;
  U16(stream, customPage ? 1 : 0);
  U16(stream, hoopId);
  if (IsUserHoop(hoopId)) {
    // The second pair is scaled by 47 / 120 and rounded: a side of 120 gives 47.
    constexpr float kScale = 47.0f / 120.0f;
    U16s(stream, {userWidth, userHeight, static_cast<int>(static_cast<float>(userWidth) * kScale + 0.5f),
                  static_cast<int>(static_cast<float>(userHeight) * kScale + 0.5f)});
  } else {
    U16s(stream, {200, 200, 190, 190});
  }
  U8(stream, 0);
  U16(stream, rotated ? 1 : 0);
  if (customPage) U16s(stream, {pageWidth, pageHeight});
  else U16s(stream, {200, 200});
  // The hoop whose part holds the page: for a user-sized hoop the 300 x 200 part that the
  // version 6 header names too, so that a reader places a page of the part less its margins
  // where the design was written.
  if (customPage) U16(stream, IsUserHoop(hoopId) ? kUserHoopPartCode : hoopId);
  else U16(stream, machineType != 0 ? 7 : 0);
  U16s(stream, {100, 7, 19, 0, 1, 0, 25});
  // Four more values that version 9 does not have; leaving them out would shift the fields behind
  // them.
  if (version == 10) U16s(stream, {1, 1, 0, 0});
  U16s(stream, {areaType, 10});
  Zeros(stream, 5);
  for (int i = 0; i < 6; ++i) F32(stream, transform ? transform[i] : 0.0f);
  for (int i = 0; i < 4; ++i) U32(stream, areaType != kSewingAreaHoop && rect ? static_cast<std::uint32_t>(rect[i]) : 0);
}

void CPESReadWrite::WriteColours(IArchiverStream& stream) const {
  // The count has to match the entries that follow, so both use the capped number.
  const int colours = std::min(GetColorCount(), kMaxPesColours);
  U8(stream, colours);
  for (int i = 0; i < colours; ++i) {
    const BrotherThread t = ThreadOf(GetColorRGB(i));
    U8(stream, 0);
    // The length of the text behind it, three digits written as characters. The number and the
    // word further down carry their lengths in the same way.
    U8(stream, 3);
    for (const std::uint8_t digit : t.digits) U8(stream, '0' + digit);
    U8(stream, t.rgb[0]);
    U8(stream, t.rgb[1]);
    U8(stream, t.rgb[2]);
    U8(stream, 0);
    U32(stream, 10);
    const std::string number = std::to_string(t.index + 1);
    U8(stream, static_cast<int>(number.size()));
    Text(stream, number.c_str());
    U8(stream, 10);
    Text(stream, "EMBROIDERY");
  }
}

// Looks for a jump behind a stitch that can be joined to the stitch line, and stores for each such
// run its first and last record and its summed movement. Each of the four tables needs room for as
// many ints as there are records. Returns the number of runs, in rising order and without overlap.
int CPESReadWrite::CreateEmbeddedJumpsArray(int** tables) const {
  const int n = GetStitchCount();
  const auto S = [&](int i) { return Unpack(GetStitch(i)); };
  const auto angle = [](const Move& u, const Move& v) { return AngleTri(u.x, u.y, v.x, v.y); };
  const auto small = [](const Move& m) { return std::abs(m.x) <= 1 && std::abs(m.y) <= 1; };
  int runs = 0;
  // Starts at 1 because the record before may be looked at, and ends early enough for the records
  // ahead to exist.
  int i = 1;
  while (i < n - 2) {
    if (S(i).command != kCmdStitch || S(i + 1).command != kCmdJump) {
      ++i;
      continue;
    }
    Move u = S(i);
    // A record without movement has no direction, so its neighbour stands in for it.
    if (u.x == 0 && u.y == 0) u = S(i - 1);
    Move v = S(i + 1);
    if (v.x == 0 && v.y == 0) v = S(i + 2);
    if (angle(u, v) >= 30) {
      ++i;
      continue;
    }
    // Extend the run of jumps while they go on straight.
    int k = i - 1;
    int last = -1;
    for (;;) {
      if (k + 1 >= n - 3) {
        last = k + 1;
        break;
      }
      // The run ends when the record at k + 3 is no jump. With a stitch at 5, a jump at 6 and a
      // stitch at 7, last is 6 and the run, if accepted, covers 6 to 7: the stitch the jump leads
      // to belongs to it.
      if (S(k + 3).command != kCmdJump) {
        last = k + 2;
        break;
      }
      if (angle(S(k + 3), S(k + 4)) >= 170) {
        ++k;
        continue;
      }
      break;
    }
    // The jumps changed course before a stitch came, so there is no run; the search goes on behind
    // the records already looked at.
    if (last < 0) {
      i = k + 2 >= n - 3 ? k + 3 : k + 4;
      continue;
    }
    const Move a = S(last + 1);
    const Move b = S(last + 2);
    bool accept = angle(a, b) < 30;
    // A step of at most one unit gives too coarse an angle, so the jump before it is used for the
    // direction instead.
    if (!accept && small(a)) {
      Move c = S(last);
      if (small(c)) c = S(last - 1);
      accept = angle(c, b) < 30;
    }
    if (accept) {
      int sumX = 0, sumY = 0;
      for (int j = i + 1; j <= last + 1; ++j) {
        sumX += S(j).x;
        // Subtracted because y grows the other way in the file. The sums are therefore ready to be
        // added to a file position.
        sumY -= S(j).y;
      }
      tables[0][runs] = i + 1;
      tables[1][runs] = last + 1;
      tables[2][runs] = sumX;
      tables[3][runs] = sumY;
      ++runs;
    }
    i = last + 1;
  }
  return runs;
}

// Writes the design as alternating stitch and jump segments, each a list of absolute 16-bit
// points, followed by the table that says at which segment each colour begins. Jumps that
// CreateEmbeddedJumpsArray accepted become one long step of a stitch segment instead of a segment
// of their own.
void CPESReadWrite::WriteEmbOneObj(IArchiverStream& stream, short* segmentCount, int version) const {
  const int n = GetStitchCount();
  std::vector<int> start(static_cast<std::size_t>(n)), end(static_cast<std::size_t>(n)),
      sumX(static_cast<std::size_t>(n)), sumY(static_cast<std::size_t>(n));
  int* tables[4] = {start.data(), end.data(), sumX.data(), sumY.data()};
  const int runs = n > 0 ? CreateEmbeddedJumpsArray(tables) : 0;

  const bool newVersion = version == 6 || version == 9 || version == 10;
  // Versions 6, 9 and 10 refer to the file's colour list by index; the others hold a palette
  // number that counts from 1.
  const auto colourValue = [&](int c) {
    return newVersion ? c : GetClosestBrotherToRGB(GetColorRGB(std::max(c, 0))) + 1;
  };
  const auto S = [&](int i) { return Unpack(GetStitch(i)); };
  const auto isSegmentCommand = [](std::uint8_t c) {
    return c == kCmdStitch || c == kCmdJump || c == kCmdColourChange || c == kCmdEnd;
  };

  std::vector<int> colourStarts;
  int j = 0;
  int r = 0;
  int c = -1;
  bool newColour = true;
  bool lastJump = false;
  int segments = 0;
  std::int16_t x = 0, y = 0;
  const auto runStartsAt = [&](int index) { return r < runs && start[static_cast<std::size_t>(r)] == index; };

  // Where the point count of the open segment lies; the header writer sets it and close returns to
  // it.
  std::size_t countPosition = 0;
  int points = 0;
  const auto point = [&]() {
    U16(stream, static_cast<std::uint16_t>(x));
    U16(stream, static_cast<std::uint16_t>(y));
    ++points;
  };
  // A segment repeats the point where the last one ended, so that the line has no gap. Its count
  // therefore starts at 1.
  const auto open = [&](bool jump) {
    WriteSewSegHeader(colourValue(c), jump, &countPosition, stream, segments == 0);
    points = 0;
    point();
  };
  // Writes the count once it is known and returns to where the stream was, or the next segment
  // would overwrite this one.
  const auto close = [&]() {
    const std::uint64_t here = stream.GetPos();
    stream.SetPos(countPosition);
    U16(stream, points);
    stream.SetPos(here);
    ++segments;
  };
  const auto step = [&](int dx, int dy) {
    x = static_cast<std::int16_t>(x + dx);
    y = static_cast<std::int16_t>(y - dy);
  };

  while (j < n) {
    // A run passed over unused no longer waits.
    while (r < runs && start[static_cast<std::size_t>(r)] < j) ++r;
    // An end record writes nothing itself, but the records behind it begin a new colour.
    if (S(j).command == kCmdEnd) {
      newColour = true;
      ++j;
      continue;
    }
    if (newColour) {
      colourStarts.push_back(segments);
      ++c;
      newColour = false;
    }
    while (j < n && !isSegmentCommand(S(j).command)) ++j;

    bool jump = lastJump;
    // An accepted run begins with a jump, so it has to be tested before the command, or it would
    // open a jump segment.
    if (j < n && runStartsAt(j)) {
      jump = false;
    } else if (j < n && S(j).command == kCmdStitch) {
      jump = false;
    } else if (j < n && S(j).command == kCmdJump) {
      jump = true;
    } else if (j < n && S(j).command == kCmdColourChange) {
      // The new colour begins with the segment opened next, whose index is the number of segments
      // closed so far.
      colourStarts.push_back(segments);
      ++c;
      ++j;
      while (j < n && !isSegmentCommand(S(j).command)) ++j;
      jump = j < n && S(j).command == kCmdJump;
    }

    open(jump);
    if (!jump) {
      while (j < n) {
        const Move m = S(j);
        const bool atRun = runStartsAt(j);
        if (!atRun && (m.command == kCmdJump || m.command == kCmdColourChange || m.command == kCmdEnd)) break;
        if (points == kMaxSegmentPoints) {
          // The count is 16 bits: go on in a new segment from the last point.
          close();
          open(false);
        }
        if (atRun) {
          // The sums already have the file's y direction and are added directly, unlike the steps,
          // which subtract y. Going to the end of the run leaves one point for all its records.
          x = static_cast<std::int16_t>(x + sumX[static_cast<std::size_t>(r)]);
          y = static_cast<std::int16_t>(y + sumY[static_cast<std::size_t>(r)]);
          j = end[static_cast<std::size_t>(r)];
          ++r;
        } else {
          step(m.x, m.y);
        }
        ++j;
        point();
      }
    } else {
      // Consecutive jumps end in a single point: two jumps of (100, 0) from the origin give the
      // points (0, 0) and (200, 0).
      while (j < n && !runStartsAt(j)) {
        const Move m = S(j);
        if (m.command == kCmdStitch || m.command == kCmdColourChange || m.command == kCmdEnd) break;
        step(m.x, m.y);
        ++j;
      }
      point();
    }
    close();
    lastJump = jump;
  }

  // Pairs of first segment and colour, in the order the colours were met. A design without records
  // gets a count of 0.
  U16(stream, static_cast<int>(colourStarts.size()));
  for (std::size_t k = 0; k < colourStarts.size(); ++k) {
    U16(stream, colourStarts[k]);
    U16(stream, newVersion ? static_cast<int>(k) : GetClosestBrotherToRGB(GetColorRGB(static_cast<int>(k))) + 1);
  }
  U32(stream, 0);
  U32(stream, 0);
  // The trailer depends on the version: 8 bytes per colour for version 6, and 8 extra bytes and
  // then 12 per colour for 9 and 10.
  if (version == 6) {
    for (int i = 0; i < GetColorCount(); ++i) {
      U32(stream, 0);
      U32(stream, static_cast<std::uint32_t>(i));
    }
  } else if (version == 9 || version == 10) {
    U32(stream, 0);
    U32(stream, 0);
    for (int i = 0; i < GetColorCount(); ++i) {
      U32(stream, 0);
      U32(stream, static_cast<std::uint32_t>(i));
      U32(stream, 1);
    }
  }
  if (segmentCount) *segmentCount = static_cast<short>(segments);
}

// Grouped by kind, not by design: first the colour lists of all designs, then all pictures, then
// all RGB values. This is why the designs are gone through three times.
void CPESReadWrite::WriteEndData(IArchiverStream& stream) const {
  for (const CRelativeStitches& design : m_relative) {
    const int colours = design.GetColorCount();
    // The list has a fixed 128 bytes: the number of colours less one, then 127 places filled up
    // with spaces.
    U8(stream, colours - 1);
    for (int i = 0; i < 127; ++i)
      U8(stream, i <= colours - 1 ? GetClosestBrotherToRGB(design.GetColorRGB(i)) + 1 : 0x20);
  }
  for (const CRelativeStitches& design : m_relative) {
    for (int i = 0; i < design.GetColorCount(); ++i) {
      const BrotherThread t = ThreadOf(design.GetColorRGB(i));
      std::array<std::uint8_t, kEndPictureRows * kEndPictureBytesPerRow> picture{};
      // The thread picture takes the left half of rows 2 to 10, 3 bytes of each row of 6. The word
      // picture behind it fills rows 15 to 21 over the full width.
      for (int row = 0; row < 9; ++row)
        std::copy_n(t.picture.begin() + 3 * row, 3, picture.begin() + (2 + row) * kEndPictureBytesPerRow);
      std::copy(std::begin(kEmbroideryPicture), std::end(kEmbroideryPicture),
                picture.begin() + 15 * kEndPictureBytesPerRow);
      stream.Write(picture.data(), picture.size());
    }
  }
  for (const CRelativeStitches& design : m_relative) {
    for (int i = 0; i < design.GetColorCount(); ++i) {
      const BrotherThread t = ThreadOf(design.GetColorRGB(i));
      stream.Write(t.rgb.data(), 3);
    }
  }
}

// Writes one picture per colour block, each showing its own block in full over the outlines of the
// blocks before it. Returns the number of pictures, one more than there are colour changes.
int CPESReadWrite::WriteColourBitmaps(IArchiverStream& stream, CRelativeStitches& stitches, int rows,
                                      int bytesPerRow, int hoopWidth, int hoopHeight) const {
  const int size = std::max(rows, 0) * std::max(bytesPerRow, 0);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(size), 0);
  int x = 0, y = 0;
  int first = 0;
  int pictures = 0;
  const auto block = [&](int last) {
    DrawOver(stitches, rows, bytesPerRow, first, last, x, y, picture, &hoopWidth, &hoopHeight);
    // Reversed for the file and then reversed back, because GetOutline and the next drawing work
    // in drawing order.
    ReverseBitArray(picture.data(), size);
    stream.Write(picture.data(), picture.size());
    ReverseBitArray(picture.data(), size);
    GetOutline(picture, rows, bytesPerRow);
    first = last;
    ++pictures;
  };
  const std::vector<CStitch>& records = stitches.GetRecords();
  for (int i = 0; i < static_cast<int>(records.size()); ++i)
    if (records[static_cast<std::size_t>(i)].command == kCmdColourChange) block(i);
  block(static_cast<int>(records.size()));
  return pictures;
}

// One picture for all designs together. The position runs on from one design into the next, so the
// order of m_relative matters.
void CPESReadWrite::WriteAllDesignsBitmap(IArchiverStream& stream, int rows, int bytesPerRow,
                                          int hoopWidth, int hoopHeight) const {
  const int size = std::max(rows, 0) * std::max(bytesPerRow, 0);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(size), 0);
  int x = 0, y = 0;
  for (const CRelativeStitches& design : m_relative)
    DrawOver(design, rows, bytesPerRow, 0, design.GetCount(), x, y, picture, &hoopWidth, &hoopHeight);
  ReverseBitArray(picture.data(), size);
  stream.Write(picture.data(), picture.size());
}

int CPESReadWrite::BrotherPESSave(IArchiverRetriever& retriever, ISaveInformation* options) {
  PesOptions o = ReadOptions(options);
  // Has to come before the sides are swapped, or a hoop that cannot be turned would be checked and
  // written with the wrong sides.
  if (!RotationApplies(o.hoopId)) o.rotated = false;
  int w = IsUserHoop(o.hoopId) ? o.userWidth : o.hoopWidth;
  int h = IsUserHoop(o.hoopId) ? o.userHeight : o.hoopHeight;
  if (o.rotated) std::swap(w, h);

  if (!DesignFitBrotherHoop(w, h, o.hoopId)) return kStatusMalformed;
  // The card data start at the hoop's half sides: a hoop beyond what its values hold would
  // place the design elsewhere.
  const bool twoPart = o.hoopId == kBrotherHoopPR1000;
  if (!twoPart && (5 * static_cast<std::int64_t>(w) > kCardDataLongValueMax ||
                   5 * static_cast<std::int64_t>(h) > kCardDataLongValueMax))
    return kStatusMalformed;
  // The card data has no stop mark: a copy whose stops are colour changes to the same
  // thread is written instead, as the PEC file does.
  if (CountStops(*this) > 0) {
    // Stops are replaced in a copy, so the caller's designs keep theirs. The conversion must leave
    // no stop behind, or the nested call would repeat itself without end.
    CPESReadWrite stopless(*this);
    for (CRelativeStitches& relative : stopless.m_relative) relative.TurnStopsIntoColourChanges();
    return stopless.BrotherPESSave(retriever, options);
  }
  if (GetColorCount() > kMaxPesColours) return kStatusNoOutput;

  const CommonTypes::RectI design = GetDesignRectangle();
  const int width = GetDesignWidth();
  const int height = GetDesignHeight();
  // Moves the design onto a page whose point (1000, 1000) is the design origin, with y downwards.
  // A centre of 100 and a width of 800 give the left edge 700 and the right edge 1500; a centre
  // height of 50 and a height of 300 give the top 800.
  const int cx = (design.left + design.right) / 2;
  const int cy = (design.top + design.bottom) / 2;
  const short left = static_cast<short>(1000 + cx - width / 2);
  const short top = static_cast<short>(1000 - cy - height / 2);
  const short rect[4] = {left, top, static_cast<short>(left + width), static_cast<short>(top + height)};
  const float transform[6] = {1, 0, 0, 1, 1000, 1000};

  IArchiverStream& output = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;
  const char* magic = Magic(o.version, o.hoopId);
  if (!magic) return kStatusNoOutput;
  const bool newVersion = o.version == 6 || o.version == 9 || o.version == 10;
  const int designs = static_cast<int>(m_relative.size());
  // Idle unless the hoop has two parts and there is a second design.
  TurnedDesign second(twoPart && designs > 1 ? &m_relative[1] : nullptr);

  // Composed in memory: a failure leaves no partial file behind.
  Archivers::MemoryStreamRW<> s;
  Text(s, magic);
  // Place of the offset of the PEC section, patched at position 8 once the segments are written.
  U32(s, 0);
  switch (o.version) {
    case 1: WritePes0001Header(s, o.hoopId); break;
    case 2: WritePes0020Header(s, o.hoopId, o.rotated); break;
    case 4: WritePes0040Header(s, o.hoopId, o.rotated); break;
    case 6:
      WritePes0060Header(s, o.hoopId, o.rotated, static_cast<unsigned short>(o.userWidth),
                         static_cast<unsigned short>(o.userHeight), static_cast<unsigned short>(o.pageWidth),
                         static_cast<unsigned short>(o.pageHeight));
      break;
    // Versions 9 and 10 alone come here, because Magic has turned down the unknown ones.
    default:
      WritePesHeader(s, static_cast<unsigned>(o.version), rect, transform, o.machineType,
                     static_cast<BrotherHoopId>(o.hoopId), o.rotated, kSewingAreaHoop, o.userWidth,
                     o.userHeight, static_cast<unsigned short>(designs), o.pageWidth, o.pageHeight);
      break;
  }
  if (newVersion) WriteColours(s);
  U8(s, 0);
  U16(s, 1);
  // The 7 is the length of the class name that follows, here and in front of CSewSeg.
  U16s(s, {0xFFFF, 0, 7});
  Text(s, "CEmbOne");
  for (int k = 0; k < 2; ++k)
    for (const short v : rect) U16(s, static_cast<std::uint16_t>(v));
  for (const float f : transform) F32(s, f);
  U16(s, 0);
  U16s(s, {static_cast<std::uint16_t>(design.left), static_cast<std::uint16_t>(design.bottom), width, height, 0, 0, 0, 0});
  const std::uint64_t segmentCountPosition = s.GetPos();
  U16(s, 0);
  U16s(s, {0xFFFF, 0, 7});
  Text(s, "CSewSeg");
  short segments = 0;
  WriteEmbOneObj(s, &segments, o.version);
  const std::uint64_t pecStart = s.GetPos();
  s.SetPos(8);
  U32(s, static_cast<std::uint32_t>(pecStart));
  s.SetPos(segmentCountPosition);
  U16(s, static_cast<std::uint16_t>(segments));
  // Both patches left the stream in the middle of the file; the PEC section has to start at its
  // end.
  s.SetPos(s.GetSize());

  for (int d = 0; d < designs; ++d) {
    std::array<std::uint8_t, kPecHeaderBytes> header;
    header.fill(' ');
    const std::uint64_t headerPosition = s.GetPos();
    // Spaces hold the place of the header. SaveBrotherCardData gets the part from offset 48 on to
    // fill, so the finished header can only be written after it.
    s.Write(header.data(), header.size());
    std::memcpy(header.data(), "LA:", 3);
    header[3] = 0;
    if (o.hasName) PutName(reinterpret_cast<char*>(header.data() + 3), o.name.c_str());
    header[19] = 0x0D;
    if (o.version >= 5) header[31] = 0xFF;
    header[32] = 0xFF;
    header[33] = 0x00;
    header[34] = 0x06;
    header[35] = 0x26;
    // Place of the design in a grid: with 3 columns, design 4 is in column 1 of row 1. The test
    // also keeps the division away from 0.
    if (o.gridColumns != 0) {
      header[37] = twoPart ? 0xFE : 0xFF;
      header[38] = static_cast<std::uint8_t>(d % o.gridColumns);
      header[39] = static_cast<std::uint8_t>(d / o.gridColumns);
    }
    if (designs > 1) {
      header[40] = twoPart ? 0 : 100;
      const CommonTypes::RectI r = m_designs[static_cast<std::size_t>(d)]->GetDesignRectangle();
      // The rectangle was read before the turn. A half turn swaps and negates its sides, so the
      // new left is -right and the new top is -bottom.
      int placeLeft = r.left, placeTop = r.top;
      if (twoPart && d == 1) {
        second.Turn();
        placeLeft = -r.right;
        placeTop = -r.bottom;
      }
      // Distance from the hoop's edge in tenths of a millimetre: a 100 mm side and a left of -300
      // give 200. It is stored low byte first.
      const auto x = static_cast<std::uint16_t>(w * 5 + placeLeft);
      const auto y = static_cast<std::uint16_t>(h * 5 + placeTop);
      header[41] = static_cast<std::uint8_t>(x);
      header[42] = static_cast<std::uint8_t>(x >> 8);
      header[43] = static_cast<std::uint8_t>(y);
      header[44] = static_cast<std::uint8_t>(y >> 8);
    }
    BrotherCardDataXyFlip flip = XyFlipNone;
    if (o.rotated) {
      flip = o.machineType == 0 || o.hoopId == 35 ? XyFlipSwap : XyFlipSwapNegated;
    }
    const CRelativeStitches& stitches = m_relative[static_cast<std::size_t>(d)];
    // Two-part hoops pass no sides, which is why the range check on the hoop above leaves them
    // out.
    const int status = SaveBrotherCardData(stitches, s, std::span<std::uint8_t>(header).subspan(48), flip,
                                           twoPart ? nullptr : &w, twoPart ? nullptr : &h);
    if (status != kStatusOk) return status;
    if (flip != XyFlipNone) WriteDisplayData(stitches, kPecImageRows, kPecImageBytesPerRow, true, s, &w, &h);
    else WriteDisplayData(stitches, kPecImageRows, kPecImageBytesPerRow, true, s, &h, &w);
    s.SetPos(headerPosition);
    s.Write(header.data(), header.size());
    // The display data leaves the stream in front of its per-colour pictures.
    s.SetPos(s.GetSize());
  }

  if (newVersion) {
    WriteEndData(s);
    if (designs < 2) {
      U16(s, 0);
    } else {
      // Reserved for the number of pictures, which is known only after all designs are drawn.
      const std::uint64_t countPosition = s.GetPos();
      U16(s, 0);
      int pictures = 0;
      for (int d = 0; d < designs; ++d) {
        // The pictures from here on show the design as it was given, so the turn made for its PEC
        // section is undone before it is drawn.
        if (d == 1) second.Restore();
        pictures += WriteColourBitmaps(s, m_relative[static_cast<std::size_t>(d)], 69, 11, h, w);
      }
      const std::uint64_t allPosition = s.GetPos();
      WriteAllDesignsBitmap(s, 69, 11, w, h);
      s.SetPos(allPosition);
      for (int i = 0; i < GetColorCount(); ++i) s.Write(ThreadOf(GetColorRGB(i)).rgb.data(), 3);
      s.SetPos(countPosition);
      U16(s, pictures);
      s.SetPos(s.GetSize());
      Zeros(s, static_cast<std::size_t>(pictures) * 3);
      int minLeft = 0, minTop = 0, maxRight = 0, maxBottom = 0;
      for (int d = 0; d < designs; ++d) {
        const CommonTypes::RectI r = m_designs[static_cast<std::size_t>(d)]->GetDesignRectangle();
        // The first design sets all four limits. Comparing it with the starting zeros would pull
        // the origin into a rectangle that may lie far from it.
        if (d == 0 || r.left < minLeft) minLeft = r.left;
        if (d == 0 || r.top < minTop) minTop = r.top;
        if (d == 0 || r.right > maxRight) maxRight = r.right;
        if (d == 0 || r.bottom > maxBottom) maxBottom = r.bottom;
      }
      U16(s, maxRight - minLeft);
      U16(s, maxBottom - minTop);
      WriteAllDesignsBitmap(s, 456, 30, w, h);
      for (int i = 0; i < GetColorCount(); ++i) {
        const BrotherThread t = ThreadOf(GetColorRGB(i));
        U8(s, 0x0D);
        // Joins the three digits into one number: 8, 4, 2 gives 842.
        U16(s, 100 * t.digits[0] + 10 * t.digits[1] + t.digits[2]);
      }
    }
  }

  // The output gets its first bytes here, after everything succeeded; a short write is reported as
  // a failure.
  const auto& bytes = s.Bytes();
  return output.Write(bytes.data(), bytes.size()) == bytes.size() ? kStatusOk : kStatusNoOutput;
}

}  // namespace KyvSoftware
