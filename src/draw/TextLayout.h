#pragma once
// Plain-text layout in one font: one line per paragraph (lines end at line terminators,
// nothing wraps), each starting at x = 0, lines stacked downwards by the font's default
// line height. Glyph indices equal the indices of the UTF-16 units.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "draw/FontLayer.h"

namespace KyvSoftware::RorodIdev {

struct TextLayoutLine {
  std::size_t firstChar;  // also the first glyph
  std::size_t charCount;  // the terminator included
  // The line's rectangle in points, y pointing down, y the top of the line.
  double x;
  double y;
  double width;
  double height;
};

class CTextLayout {
 public:
  // text: UTF-16 units (an element beyond 0xFFFF is taken as one whole code point).
  CTextLayout(std::wstring text, std::shared_ptr<const CFont> font);

  // In text order; none for an empty text.
  const std::vector<TextLayoutLine>& GetLines() const { return m_lines; }

  // The glyph shown for the character at index: the font's glyph of the code point
  // (a high surrogate stands for its pair); kNullGlyph for the low half of a pair, a
  // lone surrogate (no character to show), terminators and indices beyond the text.
  unsigned GlyphForCharacter(std::size_t index) const;

  // The end of the paragraph that starts at start: after its terminator (CR LF counting
  // as one) or at the end of the text.
  static std::size_t ParagraphEnd(const std::wstring& text, std::size_t start);

 private:
  std::wstring m_text;
  std::shared_ptr<const CFont> m_font;
  std::vector<TextLayoutLine> m_lines;
};

}  // namespace KyvSoftware::RorodIdev
