#include "stitchformats/LabelText.h"

#include <algorithm>
#include <cstdint>

namespace KyvSoftware::StitchFormats {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Structure only: lead bytes with their continuation bytes, no overlong two-byte forms
// and nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else if (lead >= 0x80) return false;
    if (length > text.size() - i) return false;
    for (std::size_t k = 1; k < length; ++k)
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::size_t LabelLength(std::string_view text, std::size_t limit) {
  std::size_t n = std::min(limit, text.size());
  if (n == text.size() || !IsUtf8(text)) return n;
  while (n > 0 && IsContinuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}

std::string LabelBytes(std::string_view text, std::size_t limit) {
  std::string label(text.substr(0, LabelLength(text, limit)));
  for (char& c : label)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return label;
}

}  // namespace KyvSoftware::StitchFormats
