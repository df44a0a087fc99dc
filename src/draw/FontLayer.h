#pragma once
// Fonts for text outlines: installed fonts found by exact name (fontconfig), font files
// opened directly, the members of a family, style conversion by weight and slant, and
// unhinted glyph outlines, character maps and advances (FreeType).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KyvSoftware::RorodIdev {

class COutlinePath;

// Style traits asked of the font manager.
using FontTraitMask = unsigned long;
inline constexpr FontTraitMask kFontItalicTrait = 1;
inline constexpr FontTraitMask kFontBoldTrait = 2;

// A glyph that draws nothing and takes no room: line terminators and other controls.
inline constexpr unsigned kNullGlyph = 0xFFFFFFFFu;

// What the font's name table and metrics say of one face.
struct FontDescription {
  std::vector<std::string> families;  // the first is the family the face is grouped under
  std::vector<std::string> styles;    // paired with the families by index
  std::vector<std::string> fullNames;
  std::string postScriptName;
  int weight = 80;  // fontconfig scale: 80 regular, 200 bold
  int slant = 0;    // 0 roman, 100 italic, 110 oblique
  int width = 100;  // 100 normal, 75 condensed
  std::string file;
  int index = 0;  // face index within the file

  bool IsBold() const;
  bool IsItalic() const;
  FontTraitMask Traits() const;
};

// One face at one size. Coordinates it hands out are points, y up. Loading a glyph
// changes the face: one thread at a time.
class CFont {
 public:
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Sizes of 0 or less mean 12 points. None when the file cannot be read or holds no
  // scalable font.
  static std::shared_ptr<const CFont> FromFile(const std::string& path, double pointSize, int faceIndex = 0);

  double GetPointSize() const { return m_pointSize; }
  const FontDescription& GetDescription() const { return m_description; }
  bool IsSameFace(const CFont& other) const;

  // The glyph the character map gives for a code point; 0 (the missing-glyph box) when
  // the font has none, kNullGlyph for line terminators and control characters.
  unsigned GlyphForCodePoint(char32_t codePoint) const;
  // 0 for kNullGlyph and glyphs that cannot be loaded.
  double GetAdvance(unsigned glyph) const;
  // Distance from one line's top to the next: ascent, descent and line gap of the font.
  double GetDefaultLineHeight() const;
  // Distance from the top of a line to its baseline: the font's ascent.
  double GetAscent() const;

  // Appends the glyph's unhinted outline with its origin on the path's current point,
  // one close per contour and quadratic segments raised to cubics, then a move to the
  // current point advanced by the glyph's advance.
  void AppendGlyph(unsigned glyph, COutlinePath& path) const;

 private:
  struct Library;
  struct Face;
  CFont(std::shared_ptr<Library> library, std::unique_ptr<Face> face, FontDescription description, double pointSize);

  std::shared_ptr<Library> m_library;  // outlives m_face
  std::unique_ptr<Face> m_face;
  FontDescription m_description;
  double m_pointSize;
  double m_scale;  // points per font unit
};

struct FontFamilyMember {
  std::string fontName;   // the PostScript name, else the full name
  std::string styleName;  // as the face names its style within the family
};

// The installed fonts, as they were when the manager was made.
class CFontManager {
 public:
  // Null when the font configuration cannot be loaded.
  static const CFontManager* Shared();

  // The installed face whose PostScript name, full name or family name equals name
  // exactly (for a family, its regular upright member); never a substitute.
  std::shared_ptr<const CFont> FontWithName(const std::string& name, double pointSize) const;

  // The families the faces are grouped under (each face's first family name), each once,
  // in byte order.
  std::vector<std::string> AvailableFontFamilies() const;

  // The faces that list family among their family names, lightest first, upright before
  // slanted.
  std::vector<FontFamilyMember> AvailableMembersOfFontFamily(const std::string& family) const;

  // The member of the font's family with the same width that carries the font's own
  // traits plus traits; the very font handed in when nothing would change or no
  // installed member fits.
  std::shared_ptr<const CFont> ConvertFontToHaveTrait(const std::shared_ptr<const CFont>& font,
                                                      FontTraitMask traits) const;

  explicit CFontManager(std::vector<FontDescription> fonts);

 private:
  std::vector<FontDescription> m_fonts;
};

}  // namespace KyvSoftware::RorodIdev
