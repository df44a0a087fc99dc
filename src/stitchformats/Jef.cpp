// The JEF stitch file, written only: a 116-byte little-endian header, a thread index and
// a type per colour, then byte-pair stitches with 0x80 escaping the control records.
#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherPEC.h"
#include "stitchformats/Jef.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

constexpr int kHeaderSize = 116;
constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kColourChange = 0x01;
constexpr std::uint8_t kMove = 0x02;
constexpr std::uint8_t kEnd = 0x10;
constexpr int kThreadType = 13;

// Hoop codes and their sizes in tenths of a millimetre.
constexpr JefHoop kHoops[] = {{0, 1100, 1100}, {1, 500, 500}, {2, 1400, 2000}, {3, 1260, 1100}, {4, 2000, 2000}};
// The order in which a hoop is chosen to fit the design.
constexpr int kFitOrder[] = {1, 3, 2, 4};
// The hoops whose margins the header gives; the custom hoop counts as 140 x 200.
constexpr int kMarginHoops[] = {0, 1, 2, 2};

void PutLe(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Steps stay within -127 ... 127: x -128 would read as the escape, so such a move goes as
// two halves.
void PutMove(std::vector<std::uint8_t>& out, int dx, int dy, bool jump) {
  const auto put = [&](int x, int y) {
    if (jump) out.insert(out.end(), {kEscape, kMove});
    out.push_back(static_cast<std::uint8_t>(x));
    out.push_back(static_cast<std::uint8_t>(y));
  };
  if (dx == -128 || dy == -128) {
    put(dx / 2, dy / 2);
    put(dx - dx / 2, dy - dy / 2);
    return;
  }
  put(dx, dy);
}

int ChooseHoop(ISaveInformation* options, int width, int height) {
  int chosen = -1;
  if (options && options->GetIntParameter("JEFSaveHoopID", chosen) && chosen >= 0 &&
      chosen < static_cast<int>(std::size(kHoops)))
    return chosen;
  return JefFittingHoop(width, height).value_or(0);
}

}  // namespace

namespace StitchFormats {

std::span<const JefHoop> JefHoops() { return kHoops; }

std::optional<int> JefFittingHoop(int width, int height) {
  for (const int code : kFitOrder) {
    const JefHoop& hoop = kHoops[code];
    if (hoop.width > width && hoop.height > height) return code;
  }
  return std::nullopt;
}

// The fit order runs from the smallest hoop to the largest.
const JefHoop& JefLargestHoop() { return kHoops[kFitOrder[std::size(kFitOrder) - 1]]; }

}  // namespace StitchFormats

int CStitches::JefSave(IArchiverRetriever& retriever, ISaveInformation* options) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return JefSave(retriever, options, local);
}

int CStitches::JefSave(IArchiverRetriever& retriever, ISaveInformation* options, const std::tm& saveTime) {
  // JEF has no stop: stops become colour changes to the same colour.
  if (const int stops = CountStops(*this); stops > 0) {
    CStitches stopless(m_manufacturer);
    MakeStopless(this, stopless, stops);
    return stopless.JefSave(retriever, options, saveTime);
  }
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;
  SizeDesign();

  std::vector<std::uint8_t> stitches;
  stitches.reserve(static_cast<std::size_t>(m_count) * 2 + 2);
  for (int i = 0; i < m_count; ++i) {
    const CStitch record = GetStitch(i);
    if (record.command == kCmdEnd) break;
    switch (record.command) {
      case kCmdStitch: PutMove(stitches, record.dx, record.dy, false); continue;
      case kCmdJump: PutMove(stitches, record.dx, record.dy, true); continue;
      case kCmdColourChange:
      case kCmdTrim: break;
      default: continue;
    }
    // These records carry no move, so a move of their own goes ahead, lest every later
    // stitch be displaced.
    if (record.dx != 0 || record.dy != 0) PutMove(stitches, record.dx, record.dy, true);
    if (record.command == kCmdTrim) {
      for (int k = 0; k < 3; ++k) stitches.insert(stitches.end(), {kEscape, kMove, 0, 0});
    } else {
      stitches.insert(stitches.end(), {kEscape, kColourChange, 0, 0});
    }
  }
  stitches.insert(stitches.end(), {kEscape, kEnd});

  const int colours = GetNumberColours();
  const int halfWidth = GetDesignWidth() / 2;
  const int halfHeight = GetDesignHeight() / 2;
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + static_cast<std::size_t>(colours) * 8 + stitches.size());
  PutLe(out, kHeaderSize + 8 * colours);
  PutLe(out, 0x14);
  char date[32];
  const std::size_t digits = std::strftime(date, sizeof date, "%Y%m%d%H%M%S", &saveTime);
  std::string stamp(date, digits);
  stamp.resize(14, '0');
  out.insert(out.end(), stamp.begin(), stamp.end());
  out.insert(out.end(), {0, 0});
  PutLe(out, colours);
  PutLe(out, static_cast<std::int32_t>(stitches.size() / 2));
  PutLe(out, ChooseHoop(options, GetDesignWidth(), GetDesignHeight()));
  for (int k = 0; k < 2; ++k) {
    PutLe(out, halfWidth);
    PutLe(out, halfHeight);
  }
  for (const int code : kMarginHoops) {
    const int x = kHoops[code].width / 2 - halfWidth;
    const int y = kHoops[code].height / 2 - halfHeight;
    for (int k = 0; k < 2; ++k) {
      PutLe(out, x < 0 || y < 0 ? -1 : x);
      PutLe(out, x < 0 || y < 0 ? -1 : y);
    }
  }
  for (int i = 0; i < colours; ++i) PutLe(out, GetClosestSewToRGB(GetColour(i)) + 1);
  for (int i = 0; i < colours; ++i) PutLe(out, kThreadType);
  out.insert(out.end(), stitches.begin(), stitches.end());

  return stream.Write(out.data(), out.size()) == out.size() ? kStatusOk : kStatusNoOutput;
}

}  // namespace KyvSoftware
