/*
 * Splits a text into paragraphs, one line apiece, and measures them with the font; the constructor
 * does all the work, stepping with ParagraphEnd and summing the advances of the glyphs that
 * GlyphForCharacter picks.
 */
#include "draw/TextLayout.h"

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool IsTerminator(wchar_t u) { return u == 0x0A || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029; }

}  // namespace

CTextLayout::CTextLayout(std::wstring text, std::shared_ptr<const CFont> font)
    : m_text(std::move(text)), m_font(std::move(font)) {
  const double lineHeight = m_font->GetDefaultLineHeight();
  for (std::size_t start = 0; start < m_text.size();) {
    const std::size_t end = ParagraphEnd(m_text, start);
    double width = 0;
    for (std::size_t i = start; i < end; ++i) width += m_font->GetAdvance(GlyphForCharacter(i));
    m_lines.push_back({start, end - start, 0, static_cast<double>(m_lines.size()) * lineHeight, width, lineHeight});
    // The end lies past the start, so the loop advances, and a text ending in a terminator gets no
    // empty last line.
    start = end;
  }
}

std::size_t CTextLayout::ParagraphEnd(const std::wstring& text, std::size_t start) {
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!IsTerminator(text[i])) continue;
    // In "a\r\nb" this answers 3, the index of b.
    if (text[i] == 0x0D && i + 1 < text.size() && text[i + 1] == 0x0A) return i + 2;
    return i + 1;
  }
  return text.size();
}

unsigned CTextLayout::GlyphForCharacter(std::size_t index) const {
  if (index >= m_text.size()) return kNullGlyph;
  const auto unit = static_cast<char32_t>(m_text[index]);
  if (IsHighSurrogate(m_text[index])) {
    if (index + 1 < m_text.size() && IsLowSurrogate(m_text[index + 1])) {
      const char32_t low = static_cast<char32_t>(m_text[index + 1]);
      // The halves give ten bits apiece: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return m_font->GlyphForCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    }
    return kNullGlyph;
  }
  if (IsLowSurrogate(m_text[index])) return kNullGlyph;
  return m_font->GlyphForCodePoint(unit);
}

}  // namespace KyvSoftware::RorodIdev
