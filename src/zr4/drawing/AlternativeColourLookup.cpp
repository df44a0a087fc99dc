/*
 * Turns comma-separated lines into a map from thread code and manufacturer to a colour and a glow
 * flag, and answers lookups from it. File and text input cut lines into pieces in the same way and
 * pass them to AddLine, which silently drops what it cannot use. Loading adds to the map, and a
 * later line with the same key replaces the earlier one. The shared table is const once built, so
 * lookups through it just read.
 */
#include "zr4/drawing/AlternativeColourLookup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "fundamentals/SettingsProviderSingleton.h"
#include "zr4/drawing/Trim.h"

namespace KyvSoftware::Zr4::Drawing {

namespace {

// A line is read in pieces of at most this many characters.
constexpr std::size_t kPiece = 399;

// Keys lose these four characters at their ends, fewer than IsSpace skips before a number.
const std::string kBlanks = " \r\n\t";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number after leading white space, up to the first non-digit; 0 without
// digits. Only its low 8 bits and whether it is zero matter, so overlong numbers cannot
// overflow.
struct Number {
  unsigned low8 = 0;
  bool nonZero = false;
};

// A sign is not a digit, so "-5" reads as 0.
Number ReadNumber(std::string_view field) {
  Number n;
  std::size_t i = 0;
  while (i < field.size() && IsSpace(field[i])) ++i;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const unsigned digit = static_cast<unsigned>(field[i] - '0');
    // Masking at each digit leaves the same low byte as masking the full number: 300 runs through
    // 3 and 30 to 300 & 0xFF = 44.
    n.low8 = (n.low8 * 10 + digit) & 0xFF;
    // Kept apart from low8 because 256 has a low byte of 0 and still counts as not zero.
    n.nonZero = n.nonZero || digit != 0;
  }
  return n;
}

}  // namespace

CAlternativeColourLookup::CAlternativeColourLookup() { LoadData(); }

const CAlternativeColourLookup& CAlternativeColourLookup::instance() {
  // A local static is built once even when several threads arrive together.
  static const CAlternativeColourLookup table;
  return table;
}

CAlternativeColourLookup CAlternativeColourLookup::FromText(std::string_view text) {
  CAlternativeColourLookup table{Empty{}};
  table.LoadText(text);
  return table;
}

void CAlternativeColourLookup::LoadData() {
  std::string path;
  {
    // The inner block releases the settings lock before the file is opened and read.
    SettingsProvider::Singleton::Lock lock;
    SettingsProvider::ISettingsProvider* provider = lock.get();
    if (provider == nullptr) return;
    path = makeNSString(provider->GetSystemFilePathW("SysAlternativeColours"));
  }
  if (path.empty()) return;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) return;
  char piece[kPiece + 1];
  while (std::fgets(piece, sizeof piece, file.get()) != nullptr) AddLine(piece);
}

void CAlternativeColourLookup::LoadText(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = std::min(text.size(), kPiece);
    // The line end stays with its piece, as fgets leaves it. A longer line is cut, and its
    // remainder reaches AddLine as a line of its own.
    const std::size_t lineEnd = text.substr(0, length).find('\n');
    if (lineEnd != std::string_view::npos) length = lineEnd + 1;
    std::string_view piece = text.substr(0, length);
    // A piece read from the file is a C string: it ends at a zero byte.
    piece = piece.substr(0, piece.find('\0'));
    AddLine(piece);
    text.remove_prefix(length);
  }
}

void CAlternativeColourLookup::AddLine(std::string_view line) {
  if (line.empty() || line.front() == '#') return;
  std::vector<std::string_view> fields;
  // Empty fields are skipped and do not hold their place: "A,,M,1,2,3,1" reads like "A,M,1,2,3,1".
  // A field of blanks counts, and anything after the sixth field is ignored.
  while (fields.size() < 6) {
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    if (!field.empty()) fields.push_back(field);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (fields.size() < 6) return;
  Key key{std::string(fields[0]), std::string(fields[1])};
  trim(key.code, kBlanks);
  trim(key.manufacturer, kBlanks);
  Value value;
  // Red 255, green 128 and blue 0 give 255 | 128 << 8 = 0x0080FF.
  value.colour = ReadNumber(fields[2]).low8 | ReadNumber(fields[3]).low8 << 8 |
                 ReadNumber(fields[4]).low8 << 16;
  value.glow = ReadNumber(fields[5]).nonZero;
  m_entries[std::move(key)] = value;
}

bool CAlternativeColourLookup::LookupAlternativeColour(const CEmbThread& thread,
                                                       unsigned& colour, bool& glow) const {
  return LookupInternal(thread.serialNumber.c_str(), thread.manufacturerName.c_str(), colour,
                        glow);
}

bool CAlternativeColourLookup::LookupInternal(const char* code, const char* manufacturer,
                                              unsigned& colour, bool& glow) const {
  // Null has to be refused before Key is built, since a std::string cannot be made from a null
  // pointer.
  if (m_entries.empty() || code == nullptr || manufacturer == nullptr) return false;
  // The match is exact: case counts, and the arguments are not trimmed as the stored keys were.
  const auto found = m_entries.find(Key{code, manufacturer});
  if (found == m_entries.end()) return false;
  colour = found->second.colour;
  glow = found->second.glow;
  return true;
}

}  // namespace KyvSoftware::Zr4::Drawing
