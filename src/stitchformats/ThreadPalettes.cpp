/*
 * Maps colours to the nearest entries of fixed thread tables and rewrites a design's colour list
 * with the results. A conversion copies the design's colours out, finds a table index for each
 * through one shared search, turns that index back into a packed colour and only then writes to
 * the design. Entries are identified by position, so tables that describe the same threads have to
 * keep the same order. The public tables are constants built from private ones, and the searches
 * keep no state between calls.
 */
#include "stitchformats/ThreadPalettes.h"

#include <algorithm>
#include <cmath>

#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats {

namespace {

// The position of a row is the entry's index, and kBrotherDigits runs parallel to it: entry 0,
// {14, 31, 124}, has the code 007. A row moved here has to move there too. A row left out would
// still compile, since std::array fills the missing tail with zeros, that is with black.
constexpr std::array<RGBEntry, kBrotherColourCount> kBrotherColours{{
    {14, 31, 124},   {10, 85, 163},   {0, 135, 119},   {75, 107, 175},  {237, 23, 31},    // 0
    {209, 92, 0},    {145, 54, 151},  {228, 154, 203}, {145, 95, 172},  {158, 214, 125},  // 5
    {232, 169, 0},   {254, 186, 53},  {255, 255, 0},   {112, 188, 31},  {186, 152, 0},    // 10
    {168, 168, 168}, {125, 111, 0},   {255, 255, 179}, {79, 85, 86},    {0, 0, 0},        // 15
    {11, 61, 145},   {119, 1, 118},   {41, 49, 51},    {42, 19, 1},     {246, 74, 138},   // 20
    {178, 118, 36},  {252, 187, 196}, {254, 55, 15},   {240, 240, 240}, {106, 28, 138},   // 25
    {168, 221, 196}, {37, 132, 187},  {254, 179, 67},  {255, 240, 141}, {208, 166, 96},   // 30
    {209, 84, 0},    {102, 186, 73},  {19, 74, 70},    {135, 135, 135}, {216, 204, 198},  // 35
    {67, 86, 7},     {254, 227, 197}, {249, 147, 188}, {0, 56, 34},     {178, 175, 212},  // 40
    {104, 106, 176}, {239, 227, 185}, {247, 56, 102},  {181, 76, 100},  {19, 43, 26},     // 45
    {199, 1, 86},    {254, 158, 50},  {168, 222, 235}, {0, 103, 62},    {78, 41, 144},    // 50
    {47, 126, 32},   {253, 217, 222}, {255, 217, 17},  {9, 91, 166},    {240, 249, 112},  // 55
    {227, 243, 91},  {255, 200, 100}, {255, 200, 150}, {255, 200, 200}, {220, 220, 220},  // 60
}};

// The decimal digits of each entry's thread code; 61 to 64 have none ("000").
constexpr std::array<std::array<std::uint8_t, 3>, kBrotherColourCount> kBrotherDigits{{
    {0, 0, 7}, {4, 0, 5}, {5, 3, 4}, {0, 7, 0}, {8, 0, 0}, {3, 3, 7}, {6, 2, 0}, {8, 1, 0},  // 0
    {6, 1, 2}, {5, 0, 2}, {2, 1, 4}, {2, 0, 8}, {2, 0, 5}, {5, 1, 3}, {3, 2, 8}, {0, 0, 5},  // 8
    {3, 3, 0}, {0, 1, 0}, {7, 0, 4}, {9, 0, 0}, {4, 0, 6}, {8, 6, 9}, {7, 0, 7}, {0, 5, 8},  // 16
    {0, 8, 6}, {3, 2, 3}, {0, 7, 9}, {0, 3, 0}, {0, 0, 1}, {6, 1, 3}, {5, 4, 2}, {0, 1, 9},  // 24
    {1, 2, 6}, {8, 1, 2}, {3, 4, 8}, {3, 3, 9}, {5, 0, 9}, {4, 1, 5}, {8, 1, 7}, {3, 9, 9},  // 32
    {5, 1, 7}, {3, 0, 7}, {0, 8, 5}, {8, 0, 8}, {8, 0, 4}, {6, 0, 7}, {8, 4, 3}, {8, 0, 7},  // 40
    {3, 3, 3}, {5, 1, 9}, {1, 0, 7}, {2, 0, 9}, {0, 1, 7}, {5, 0, 7}, {6, 1, 4}, {5, 1, 5},  // 48
    {1, 2, 4}, {2, 0, 6}, {4, 2, 0}, {2, 0, 2}, {0, 2, 7}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 56
    {0, 0, 0},                                                                               // 64
}};

// The nine rows of each digit, 7 pixels wide, bit 0 leftmost.
constexpr std::array<std::array<std::uint8_t, 9>, 10> kDigitFont{{
    {0x1C, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x1C},  // 0
    {0x10, 0x1C, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // 1
    {0x1C, 0x22, 0x22, 0x20, 0x10, 0x08, 0x04, 0x02, 0x3E},  // 2
    {0x1C, 0x22, 0x20, 0x20, 0x18, 0x20, 0x22, 0x22, 0x1C},  // 3
    {0x30, 0x28, 0x28, 0x24, 0x24, 0x22, 0x7E, 0x20, 0x20},  // 4
    {0x3E, 0x02, 0x02, 0x1E, 0x22, 0x20, 0x22, 0x22, 0x1C},  // 5
    {0x1C, 0x22, 0x02, 0x1E, 0x22, 0x22, 0x22, 0x22, 0x1C},  // 6
    {0x3E, 0x22, 0x20, 0x10, 0x10, 0x10, 0x08, 0x08, 0x08},  // 7
    {0x1C, 0x22, 0x22, 0x22, 0x1C, 0x22, 0x22, 0x22, 0x1C},  // 8
    {0x1C, 0x22, 0x22, 0x22, 0x22, 0x3C, 0x20, 0x22, 0x1C},  // 9
}};

// Limits only which entries get a picture. It equals kBrotherSearchCount in the header but is
// separate from it, so a change to one does not carry over to the other.
constexpr int kCodedBrotherCount = 61;  // entries beyond have a blank picture

// Builds each 30-byte code: the digits in bytes 0 to 2, then nine picture rows of three bytes.
// Entry 0 has the digits 0, 0, 7, whose top font rows are 0x1C, 0x1C and 0x3E. Shifted by 0, 7 and
// 14 they combine to 0xF8E1C, stored low byte first as 0x1C, 0x8E, 0x0F.
constexpr std::array<BrotherCode, kBrotherColourCount> MakeBrotherCodes() {
  std::array<BrotherCode, kBrotherColourCount> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    BrotherCode& code = codes[i];
    for (std::size_t cell = 0; cell < 3; ++cell) {
      const std::uint8_t digit = kBrotherDigits[i][cell];
      code[cell] = digit;
      // The digits are already stored at this point, so the entries from 61 on keep 000 and a
      // picture of zero bytes. Without this test they would show a drawn 000.
      if (i >= kCodedBrotherCount) continue;
      for (std::size_t row = 0; row < 9; ++row) {
        // A 7-pixel cell at x = 0, 7 or 14 of a 24-pixel row of three bytes.
        const unsigned bits = static_cast<unsigned>(kDigitFont[digit][row]) << (7 * cell);
        // The bytes are combined with OR because cells cross byte borders: the middle cell covers
        // bits 7 to 13 and the last one bits 14 to 20. A plain assignment would wipe the pixels of
        // the cell before. This relies on the array starting out zeroed.
        for (std::size_t byte = 0; byte < 3; ++byte)
          code[3 + 3 * row + byte] |= static_cast<std::uint8_t>(bits >> (8 * byte));
      }
    }
  }
  return codes;
}

// The order matters beyond this file's search: the DST loader gives successive colours the entries
// 1 to 28 by index and then starts again at 1, so moving a row changes the colours of loaded
// designs.
constexpr std::array<RGBEntry, kBrlqColourCount> kBrlqColours{{
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {255, 0, 0},     {255, 0, 255},   // 0
    {255, 255, 0},   {128, 128, 128}, {0, 128, 255},   {0, 255, 128},   {255, 128, 0},   // 5
    {255, 160, 180}, {192, 64, 0},    {255, 255, 255}, {0, 0, 128},     {0, 128, 0},     // 10
    {160, 0, 0},     {255, 120, 120}, {128, 0, 128},   {255, 128, 255}, {192, 192, 0},   // 15
    {255, 255, 160}, {64, 64, 64},    {192, 192, 192}, {228, 64, 0},    {255, 174, 64},  // 20
    {255, 90, 120},  {255, 208, 208}, {128, 32, 0},    {230, 96, 36},                    // 25
}};

// A row's index becomes its thread code in MakeSewSpecial, so inserting or moving a row renumbers
// the codes that GetClosestSewToRGB returns.
constexpr std::array<RGBEntry, kSewColourCount> kSewColours{{
    {0, 0, 0},       {255, 255, 255}, {255, 255, 16},  {255, 96, 0},    {47, 80, 47},     // 0
    {31, 111, 48},   {96, 191, 192},  {160, 80, 144},  {240, 96, 159},  {255, 0, 0},      // 5
    {175, 111, 79},  {0, 47, 128},    {224, 191, 95},  {64, 16, 0},     {175, 159, 192},  // 10
    {255, 239, 144}, {240, 144, 176}, {240, 175, 127}, {192, 160, 127}, {144, 0, 47},     // 15
    {159, 176, 207}, {127, 191, 31},  {224, 224, 224}, {128, 144, 144}, {144, 208, 191},  // 20
    {175, 223, 223}, {48, 128, 159},  {79, 127, 160},  {48, 96, 143},   {0, 16, 79},      // 25
    {240, 144, 159}, {240, 96, 96},   {223, 47, 31},   {223, 159, 128}, {176, 144, 112},  // 30
    {224, 207, 144}, {255, 192, 0},   {223, 175, 208}, {191, 0, 127},   {127, 0, 64},     // 35
    {80, 0, 111},    {175, 0, 32},    {192, 223, 191}, {128, 144, 80},  {95, 144, 16},    // 40
    {0, 47, 16},     {95, 175, 144},  {79, 191, 143},  {0, 112, 111},   {80, 80, 95},     // 45
    {255, 255, 239}, {175, 80, 16},   {192, 128, 0},   {144, 111, 127}, {144, 96, 47},    // 50
    {79, 48, 16},    {79, 47, 0},     {47, 31, 0},     {79, 48, 144},   {15, 31, 127},    // 55
    {31, 112, 175},  {175, 223, 79},  {239, 48, 128},  {223, 96, 159},  {144, 63, 95},    // 60
    {79, 80, 15},    {79, 128, 31},   {224, 223, 112}, {192, 128, 16},  {192, 159, 31},   // 65
    {255, 144, 0},   {255, 175, 80},  {255, 224, 0},   {239, 47, 31},   {16, 128, 47},    // 70
    {48, 111, 175},  {223, 192, 176}, {223, 175, 127},                                    // 75
}};

// The SEW palette with each entry's code, which is its index.
constexpr std::array<SewSpecialEntry, kSewColourCount> MakeSewSpecial() {
  std::array<SewSpecialEntry, kSewColourCount> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {static_cast<std::uint8_t>(i), kSewColours[i][0], kSewColours[i][1],
                  kSewColours[i][2]};
  return entries;
}

constexpr std::array<std::uint8_t, 64> kPcsColours{
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x00,
    0x00, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x80, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x80, 0x00, 0xC0, 0xC0, 0xC0, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
};

}  // namespace

// The header declares these tables extern, which gives them external linkage although they are
// const. Their initialisers are constant expressions, so the values are in place before any
// dynamic initialisation runs and other static objects can read them.
const std::array<RGBEntry, kBrotherColourCount> BrotherCols = kBrotherColours;
const std::array<BrotherCode, kBrotherColourCount> BrotherCodes = MakeBrotherCodes();
const std::array<RGBEntry, kBrlqColourCount> BrlqCols = kBrlqColours;
const std::array<RGBEntry, kSewColourCount> NewSewCols = kSewColours;
const std::array<SewSpecialEntry, kSewColourCount> NewSewColsSpecial = MakeSewSpecial();
const std::array<std::uint8_t, 64> PcsCols = kPcsColours;

namespace {

// Components are doubles so that differences can go negative and GetNearestColour can pass
// fractional values. Both stored forms of a colour are brought to this type before they are
// compared.
struct Colour {
  double red;
  double green;
  double blue;
};

// Red is the lowest byte. The masks drop the top byte, so two values that differ only there count
// as the same colour in every search.
Colour ColourOf(rgbData rgb) {
  return {static_cast<double>(rgb & 0xFF), static_cast<double>(rgb >> 8 & 0xFF),
          static_cast<double>(rgb >> 16 & 0xFF)};
}

Colour ColourOf(const RGBEntry& entry) {
  return {static_cast<double>(entry[0]), static_cast<double>(entry[1]),
          static_cast<double>(entry[2])};
}

// The weights add up to 1, so a grey has its own level as its lightness and the result stays
// within 0 to 255 for byte components.
double Lightness(const Colour& c) { return 0.349 * c.red + 0.537 * c.green + 0.114 * c.blue; }

// Symmetric, and zero only for equal colours. From {100, 0, 0} to {160, 0, 0} the lightness
// differs by 60 * 0.349 = 20.94, half of which is 10.47; with the RGB distance of 60 that makes
// 70.47.
double Distance(const Colour& colour, const Colour& entry) {
  const double dr = entry.red - colour.red;
  const double dg = entry.green - colour.green;
  const double db = entry.blue - colour.blue;
  return std::fabs(Lightness(entry) - Lightness(colour)) * 0.5 +
         std::sqrt(dr * dr + dg * dg + db * db);
}

// The search every palette shares; exact, when set, takes an entry equal to the colour
// at once.
template <class Entry>
int Nearest(const Colour& colour, std::span<const Entry> entries, bool exact) {
  // For {100, 0, 0} in the Brlq table, entry 0 is taken at 117.45, entry 15 {160, 0, 0} at 70.47
  // and entry 27 {128, 32, 0} at about 56.0, which stays the closest. An empty table also gives 0,
  // which is then no valid index, so a caller has to check for that before using it.
  int best = 0;
  double bestDistance = 255;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Colour entry = ColourOf(entries[i]);
    // This only saves work. An equal entry has distance 0 and nothing later can be strictly
    // closer, so the loop would end with the same index without it.
    if (exact && entry.red == colour.red && entry.green == colour.green &&
        entry.blue == colour.blue)
      return static_cast<int>(i);
    const double distance = Distance(colour, entry);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

rgbData RGBOf(const RGBEntry& entry) { return MakeRGB(entry[0], entry[1], entry[2]); }

// Negative indices are ruled out before the cast to an unsigned type. The 0 returned outside the
// palette is also the packed form of black, so the result alone does not tell the two apart.
template <std::size_t N>
rgbData EntryRGB(const std::array<RGBEntry, N>& palette, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? RGBOf(palette[static_cast<std::size_t>(i)])
                                                   : 0;
}

std::vector<rgbData> ColoursOf(const CStitches& stitches) {
  // A negative count is raised to 0 first; cast directly, it would become an enormous vector size.
  std::vector<rgbData> colours(static_cast<std::size_t>(std::max(stitches.GetNumberColours(), 0)));
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = stitches.GetColour(static_cast<int>(i));
  return colours;
}

constexpr std::size_t kGreloColourCount = 15;

}  // namespace

rgbData GetBrotherRGB(int i) { return EntryRGB(BrotherCols, i); }

rgbData GetBrlqRGB(int i) { return EntryRGB(BrlqCols, i); }

rgbData GetExtendedSewRGB(int code) {
  for (const SewSpecialEntry& entry : NewSewColsSpecial) {
    if (entry[0] == code) return MakeRGB(entry[1], entry[2], entry[3]);
  }
  return 0;
}

// Looks for an exact match in all 65 entries, then falls back to the distance search over the
// first 61. So {255, 200, 100} gives entry 61, while {255, 200, 101}, which no entry equals, gives
// one of 0 to 60.
int GetClosestBrotherToRGB(rgbData colour, RGBEntry* rgb, std::array<std::uint8_t, 3>* codeDigits,
                           std::array<std::uint8_t, 27>* picture) {
  // A colour that is an entry keeps it, also one of the entries the search passes over,
  // so that a file's thread comes back as it was read.
  const Colour wanted = ColourOf(colour);
  const auto exact = std::find_if(BrotherCols.begin(), BrotherCols.end(), [&](const RGBEntry& entry) {
    const Colour c = ColourOf(entry);
    return c.red == wanted.red && c.green == wanted.green && c.blue == wanted.blue;
  });
  const std::span<const RGBEntry> searched(BrotherCols.data(), kBrotherSearchCount);
  const int index = exact != BrotherCols.end() ? static_cast<int>(exact - BrotherCols.begin())
                                               : Nearest(wanted, searched, false);
  const auto k = static_cast<std::size_t>(index);
  if (rgb) *rgb = BrotherCols[k];
  // A code holds its digits in bytes 0 to 2 and its picture in the 27 bytes after them, hence the
  // offset of 3 in the second copy.
  if (codeDigits) std::copy_n(BrotherCodes[k].begin(), 3, codeDigits->begin());
  if (picture) std::copy_n(BrotherCodes[k].begin() + 3, 27, picture->begin());
  return index;
}

int GetClosestBrlqToRGB(unsigned colour) {
  // The span is spelled out because template argument deduction does not convert an array to a
  // span.
  return Nearest(ColourOf(colour), std::span<const RGBEntry>(BrlqCols), false);
}

int GetClosestSewToRGB(rgbData colour) {
  const int index = Nearest(ColourOf(colour), std::span<const RGBEntry>(NewSewCols), false);
  // The index found in NewSewCols is valid here because both tables are built from kSewColours in
  // the same order.
  return NewSewColsSpecial[static_cast<std::size_t>(index)][0];
}

int GetNearestColourA(rgbData colour, std::span<const rgbData> table) {
  return Nearest(ColourOf(colour), table, true);
}

int GetNearestColour(double red, double green, double blue, std::span<const RGBEntry> table) {
  return Nearest(Colour{red, green, blue}, table, false);
}

void SetToPcsCols(std::span<std::uint8_t, 64> destination) {
  std::copy(PcsCols.begin(), PcsCols.end(), destination.begin());
}

// Compares whole 32-bit values, so colours that differ only in the top byte count as two here,
// although the searches treat them as equal.
int NumberDistinctRGB(std::span<const rgbData> colours, std::vector<rgbData>* out) {
  std::vector<rgbData> distinct;
  for (const rgbData colour : colours) {
    if (std::find(distinct.begin(), distinct.end(), colour) == distinct.end())
      distinct.push_back(colour);
  }
  // Taken before the move, after which the size of the vector is no longer specified. The previous
  // content of out is replaced.
  const int count = static_cast<int>(distinct.size());
  if (out) *out = std::move(distinct);
  return count;
}

std::vector<rgbData> ReduceGreloPalette(const CStitches& stitches) {
  std::vector<rgbData> colours = ColoursOf(stitches);
  std::vector<rgbData> palette;
  // Returning here keeps a design with few colours exactly as it is. Past this point the palette
  // has more than 15 entries, so the resize below only cuts it and never adds black ones.
  if (NumberDistinctRGB(colours, &palette) <= static_cast<int>(kGreloColourCount)) return colours;
  palette.resize(kGreloColourCount);
  // A colour among the first 15 finds itself and stays. With 17 distinct colours, only the 16th
  // and 17th are replaced, each by its nearest kept one.
  for (rgbData& colour : colours)
    colour = palette[static_cast<std::size_t>(GetNearestColourA(colour, palette))];
  return colours;
}

std::vector<rgbData> ConvertRGBOut(const CStitches& stitches, ConvertType type) {
  // Handled ahead of the loop because this reduction depends on the whole list, while the other
  // types convert each colour on its own.
  if (type == kConvertGrelo) return ReduceGreloPalette(stitches);
  std::vector<rgbData> colours = ColoursOf(stitches);
  // The finder gives an index or code and the getter turns it into a colour: {250, 5, 5} becomes
  // SEW code 9 and so {255, 0, 0}. The top byte comes out as 0. Converting again to the same type
  // changes nothing, since each result is itself a palette colour.
  for (rgbData& colour : colours) {
    switch (type) {
      case kConvertBrother6:
      case kConvertBrother7:
      case kConvertBrother8: colour = GetBrotherRGB(GetClosestBrotherToRGB(colour)); break;
      case kConvertBrl: colour = GetBrlqRGB(GetClosestBrlqToRGB(colour)); break;
      case kConvertSew: colour = GetExtendedSewRGB(GetClosestSewToRGB(colour)); break;
      default: break;
    }
  }
  return colours;
}

}  // namespace KyvSoftware::StitchFormats

namespace KyvSoftware {

// The full result is computed before the first SetColour, so no search sees a partly converted
// design. The list has one entry per existing colour, so the colour count stays as it was, and
// each colour also receives the design's manufacturer.
void CStitches::ConvertRGBToFormat(StitchFormats::ConvertType type) {
  const std::vector<StitchFormats::rgbData> colours = StitchFormats::ConvertRGBOut(*this, type);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    SetColour(static_cast<int>(i), colours[i]);
    SetManufacturer(static_cast<int>(i), m_manufacturer);
  }
}

}  // namespace KyvSoftware
