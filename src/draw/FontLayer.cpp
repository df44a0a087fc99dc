/*
 * Lists the installed outline fonts through fontconfig and draws their glyphs through FreeType.
 * The shared manager takes the list once as plain descriptions, and its lookups scan that list; a
 * font file is opened when a lookup hands its path and face index to CFont::FromFile. Each font
 * opened there has its own FreeType library and scales font units to points itself. Glyph outlines
 * reach the path through callbacks that share one OutlineSink.
 */
#include "draw/FontLayer.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "draw/OutlinePath.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr double kDefaultPointSize = 12;

// Carries the release function as a template argument, so the owning pointers need no stored
// function pointer. unique_ptr does not call it for null.
template <class T, auto Release>
struct Deleter {
  void operator()(T* p) const { Release(p); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, Deleter<FcConfig, FcConfigDestroy>>;
using FcPatternPtr = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, Deleter<FcObjectSet, FcObjectSetDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, Deleter<FcFontSet, FcFontSetDestroy>>;

std::vector<std::string> Strings(const FcPattern* pattern, const char* object) {
  std::vector<std::string> values;
  FcChar8* value = nullptr;
  // The strings belong to the pattern, so each is copied; the index runs until fontconfig reports
  // no further value.
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
    values.emplace_back(reinterpret_cast<const char*>(value));
  return values;
}

// Uses the first value of the property. A real loses its fraction, and a property that yields
// neither type gives the fallback.
int Integer(const FcPattern* pattern, const char* object, int fallback) {
  int value = 0;
  if (FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch) return value;
  double real = 0;  // variable fonts give ranges or reals
  if (FcPatternGetDouble(pattern, object, 0, &real) == FcResultMatch) return static_cast<int>(real);
  return fallback;
}

// Copies everything it needs, so the description may outlive the pattern. A missing file leaves
// the file name empty, which ListInstalledFonts uses to drop the entry.
FontDescription Describe(const FcPattern* pattern) {
  FontDescription d;
  d.families = Strings(pattern, FC_FAMILY);
  d.styles = Strings(pattern, FC_STYLE);
  d.fullNames = Strings(pattern, FC_FULLNAME);
  if (auto ps = Strings(pattern, FC_POSTSCRIPT_NAME); !ps.empty()) d.postScriptName = ps.front();
  d.weight = Integer(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  d.slant = Integer(pattern, FC_SLANT, FC_SLANT_ROMAN);
  d.width = Integer(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  if (auto file = Strings(pattern, FC_FILE); !file.empty()) d.file = file.front();
  d.index = Integer(pattern, FC_INDEX, 0);
  return d;
}

bool Contains(const std::vector<std::string>& values, const std::string& wanted) {
  return std::find(values.begin(), values.end(), wanted) != values.end();
}

// The style name a face has within a family: the style paired with that family name.
std::string StyleInFamily(const FontDescription& d, const std::string& family) {
  // When the family is not listed, the index equals the number of families. An index past the
  // styles falls back to the first style: with families A and B and the single style Regular, B
  // gets Regular.
  const auto it = std::find(d.families.begin(), d.families.end(), family);
  const std::size_t i = static_cast<std::size_t>(it - d.families.begin());
  if (i < d.styles.size()) return d.styles[i];
  return d.styles.empty() ? std::string() : d.styles.front();
}

// Null when there is no font configuration to read.
std::unique_ptr<std::vector<FontDescription>> ListInstalledFonts() {
  FcConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) return nullptr;
  auto list = std::make_unique<std::vector<FontDescription>>();
  std::vector<FontDescription>& fonts = *list;
  // Restricted to outline fonts, because bitmap faces have no contours to append. The typed null
  // ends the variable argument list; a plain 0 might not be passed as a pointer.
  FcPatternPtr pattern(FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, static_cast<char*>(nullptr)));
  FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_WEIGHT,
                                          FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
  // From here on a failure gives an empty list instead of null: the manager then exists but finds
  // no font.
  if (!pattern || !objects) return list;
  FcFontSetPtr set(FcFontList(config.get(), pattern.get(), objects.get()));
  if (!set) return list;
  for (int i = 0; i < set->nfont; ++i) {
    FontDescription d = Describe(set->fonts[i]);
    if (!d.file.empty()) fonts.push_back(std::move(d));
  }
  // The listing order of fontconfig follows its caches; a fixed order keeps lookups
  // among same-named faces repeatable.
  std::sort(fonts.begin(), fonts.end(), [](const FontDescription& a, const FontDescription& b) {
    return std::tie(a.weight, a.slant, a.width, a.file, a.index) < std::tie(b.weight, b.slant, b.width, b.file, b.index);
  });
  return list;
}

// State handed through FreeType's untyped user pointer. The last point is kept because a quadratic
// segment needs its start, and the open flag tells whether a contour still has to be closed.
struct OutlineSink {
  COutlinePath& path;
  PointD origin;
  double scale;
  PointD last;
  bool open;

  // Font units to path points. At 12 points and 1000 units per em the scale is 0.012, so x = 500
  // with the origin at 100 gives 106.
  PointD Map(const FT_Vector* v) const {
    return {origin.x + scale * static_cast<double>(v->x), origin.y + scale * static_cast<double>(v->y)};
  }
};

// FreeType reports the start of a contour but not its end, so the move closes the contour before
// it; AppendGlyph closes the last one. The zero returned by these callbacks lets the decomposition
// go on.
int SinkMove(const FT_Vector* to, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  if (s.open) s.path.Close();
  s.last = s.Map(to);
  s.path.MoveTo(s.last);
  s.open = true;
  return 0;
}

int SinkLine(const FT_Vector* to, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  s.last = s.Map(to);
  s.path.LineTo(s.last);
  return 0;
}

int SinkConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  const PointD c = s.Map(control), p = s.Map(to);
  // Raises the quadratic to an equal cubic by placing each control point two thirds of the way
  // from an end to the quadratic control. On one axis, start 0, control 3 and end 6 give controls
  // 2 and 4.
  const PointD c1{s.last.x + 2.0 / 3.0 * (c.x - s.last.x), s.last.y + 2.0 / 3.0 * (c.y - s.last.y)};
  const PointD c2{p.x + 2.0 / 3.0 * (c.x - p.x), p.y + 2.0 / 3.0 * (c.y - p.y)};
  s.path.CurveTo(c1, c2, p);
  s.last = p;
  return 0;
}

int SinkCubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  s.last = s.Map(to);
  s.path.CurveTo(s.Map(control1), s.Map(control2), s.last);
  return 0;
}

// The control ranges with delete, and the Unicode line and paragraph separators. Tab is among
// them, so it too draws nothing and has no advance.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

// Demibold and heavier count as bold, medium does not; any slant other than roman, oblique
// included, counts as italic.
bool FontDescription::IsBold() const { return weight >= FC_WEIGHT_DEMIBOLD; }
bool FontDescription::IsItalic() const { return slant != FC_SLANT_ROMAN; }
FontTraitMask FontDescription::Traits() const {
  return (IsBold() ? kFontBoldTrait : 0) | (IsItalic() ? kFontItalicTrait : 0);
}

struct CFont::Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

// Must be released before its library: FT_Done_FreeType also destroys the faces still open, and a
// later FT_Done_Face would use freed memory. The member order in CFont and the order of the locals
// in FromFile both ensure this.
struct CFont::Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

// The scale is worked out from m_face, not from the parameter, which is already empty after the
// move. FromFile has made sure that units_per_EM is not zero.
CFont::CFont(std::shared_ptr<Library> library, std::unique_ptr<Face> face, FontDescription description,
             double pointSize)
    : m_library(std::move(library)),
      m_face(std::move(face)),
      m_description(std::move(description)),
      m_pointSize(pointSize),
      m_scale(pointSize / m_face->handle->units_per_EM) {}

// Defined here because Face is a complete type only in this file, and unique_ptr needs that to
// delete it.
CFont::~CFont() = default;

std::shared_ptr<const CFont> CFont::FromFile(const std::string& path, double pointSize, int faceIndex) {
  // The negated comparison sends NaN to the default size as well.
  if (!(pointSize > 0)) pointSize = kDefaultPointSize;
  auto library = std::make_shared<Library>();
  if (FT_Init_FreeType(&library->handle) != 0) return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(library->handle, path.c_str(), faceIndex, &face->handle) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face->handle) || face->handle->units_per_EM == 0) return nullptr;
  // The result is not checked: a face without a Unicode map still opens and keeps the map it had.
  FT_Select_Charmap(face->handle, FT_ENCODING_UNICODE);

  FontDescription description;
  if (FcPatternPtr pattern{FcFreeTypeQueryFace(face->handle, reinterpret_cast<const FcChar8*>(path.c_str()),
                                               static_cast<unsigned>(faceIndex), nullptr)})
    description = Describe(pattern.get());
  // Set after the query, which may fail or replace the description, so that IsSameFace compares
  // the path and index used for opening.
  description.file = path;
  description.index = faceIndex;
  // The constructor is private, which rules out make_shared.
  return std::shared_ptr<const CFont>(new CFont(std::move(library), std::move(face), std::move(description), pointSize));
}

// Compares the path as text, so one file reached by two paths counts as two faces. The size must
// match exactly.
bool CFont::IsSameFace(const CFont& other) const {
  return m_description.file == other.m_description.file && m_description.index == other.m_description.index &&
         m_pointSize == other.m_pointSize;
}

unsigned CFont::GlyphForCodePoint(char32_t codePoint) const {
  // Tested before the character map, since a font may map control codes to a visible glyph.
  if (IsControl(codePoint)) return kNullGlyph;
  return FT_Get_Char_Index(m_face->handle, codePoint);
}

double CFont::GetAdvance(unsigned glyph) const {
  // Without scaling FreeType returns unhinted font units, so widths grow linearly with size: 600
  // units of 1000 at 12 points give 7.2. The call overwrites the face's glyph slot.
  if (glyph == kNullGlyph || FT_Load_Glyph(m_face->handle, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
    return 0;
  return m_scale * static_cast<double>(m_face->handle->glyph->metrics.horiAdvance);
}

double CFont::GetDefaultLineHeight() const {
  const FT_FaceRec& f = *m_face->handle;
  // The descender is negative below the baseline, so subtracting it adds: 800 and -200 give 1000
  // units.
  const double units = f.height > 0 ? f.height : f.ascender - f.descender;
  return m_scale * units;
}

double CFont::GetAscent() const { return m_scale * m_face->handle->ascender; }

void CFont::AppendGlyph(unsigned glyph, COutlinePath& path) const {
  // Taken before decomposing, which moves the current point of the path.
  const PointD pen = path.CurrentPoint();
  double advance = 0;
  if (glyph != kNullGlyph && FT_Load_Glyph(m_face->handle, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot slot = m_face->handle->glyph;
    advance = m_scale * static_cast<double>(slot->metrics.horiAdvance);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      static const FT_Outline_Funcs funcs{SinkMove, SinkLine, SinkConic, SinkCubic, 0, 0};
      OutlineSink sink{path, pen, m_scale, pen, false};
      FT_Outline_Decompose(&slot->outline, &funcs, &sink);
      // False for glyphs without contours such as a space, which then add just the move below.
      if (sink.open) path.Close();
    }
  }
  // Runs for null and unloadable glyphs too, with an advance of 0, so successive calls can set a
  // line of text from one pen position to the next.
  path.MoveTo({pen.x + advance, pen.y});
}

CFontManager::CFontManager(std::vector<FontDescription> fonts) : m_fonts(std::move(fonts)) {}

const CFontManager* CFontManager::Shared() {
  // Built on the first call, with initialisation that C++ makes thread-safe. A null result is kept
  // too, so a failed load is not tried again.
  static const std::unique_ptr<const CFontManager> manager = []() -> std::unique_ptr<const CFontManager> {
    auto fonts = ListInstalledFonts();
    if (!fonts) return nullptr;
    return std::make_unique<const CFontManager>(std::move(*fonts));
  }();
  return manager.get();
}

std::shared_ptr<const CFont> CFontManager::FontWithName(const std::string& name, double pointSize) const {
  if (name.empty()) return nullptr;
  const FontDescription* found = nullptr;
  // Names are tried from the most specific to the least: PostScript name, then full name, then
  // family. In the first two passes the earliest match in list order wins.
  for (const FontDescription& d : m_fonts)
    if (d.postScriptName == name) {
      found = &d;
      break;
    }
  if (!found)
    for (const FontDescription& d : m_fonts)
      if (Contains(d.fullNames, name)) {
        found = &d;
        break;
      }
  if (!found) {
    // A family stands for its member nearest to normal width, regular weight, upright.
    const auto distance = [](const FontDescription& d) {
      // Compared from left to right, so width outweighs weight: a bold face of normal width (0,
      // 120, 0) beats a regular condensed one (25, 0, 0). On a tie the earlier entry stays.
      return std::make_tuple(std::abs(d.width - FC_WIDTH_NORMAL), std::abs(d.weight - FC_WEIGHT_REGULAR),
                             d.slant);
    };
    for (const FontDescription& d : m_fonts)
      if (Contains(d.families, name) && (!found || distance(d) < distance(*found))) found = &d;
  }
  if (!found) return nullptr;
  // Opens the file anew for each call, and gives null if it can no longer be read.
  return CFont::FromFile(found->file, pointSize, found->index);
}

std::vector<std::string> CFontManager::AvailableFontFamilies() const {
  std::vector<std::string> families;
  for (const FontDescription& d : m_fonts)
    if (!d.families.empty() && !d.families.front().empty()) families.push_back(d.families.front());
  // Sorting has to come first, as unique removes only neighbouring duplicates.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

std::vector<FontFamilyMember> CFontManager::AvailableMembersOfFontFamily(const std::string& family) const {
  std::vector<FontFamilyMember> members;
  // Members come out in the order of m_fonts; the lightest-first order therefore rests on the sort
  // in ListInstalledFonts.
  for (const FontDescription& d : m_fonts) {
    if (!Contains(d.families, family)) continue;
    std::string name = d.postScriptName;
    if (name.empty() && !d.fullNames.empty()) name = d.fullNames.front();
    members.push_back({std::move(name), StyleInFamily(d, family)});
  }
  return members;
}

std::shared_ptr<const CFont> CFontManager::ConvertFontToHaveTrait(const std::shared_ptr<const CFont>& font,
                                                                  FontTraitMask traits) const {
  if (!font) return font;
  const FontDescription& own = font->GetDescription();
  // Traits are added, never taken away, and bits other than bold and italic are ignored.
  const FontTraitMask wanted = own.Traits() | (traits & (kFontBoldTrait | kFontItalicTrait));
  if (wanted == own.Traits() || own.families.empty()) return font;

  const bool addBold = (wanted & kFontBoldTrait) && !own.IsBold();
  const bool addItalic = (wanted & kFontItalicTrait) && !own.IsItalic();
  // An axis that gains no trait keeps the font's own value as its target. A regular roman asked
  // for bold aims at weight 200, slant 0, so a face of weight 205 is preferred to one of 180.
  const int targetWeight = addBold ? FC_WEIGHT_BOLD : own.weight;
  const int targetSlant = addItalic ? FC_SLANT_ITALIC : own.slant;
  const auto distance = [&](const FontDescription& d) {
    return std::make_pair(std::abs(d.weight - targetWeight), std::abs(d.slant - targetSlant));
  };
  const FontDescription* best = nullptr;
  for (const FontDescription& d : m_fonts) {
    // The traits must match exactly: asking a regular face for bold does not bring in a bold
    // italic.
    if (!Contains(d.families, own.families.front()) || d.width != own.width || d.Traits() != wanted) continue;
    if (!best || distance(d) < distance(*best)) best = &d;
  }
  if (!best || (best->file == own.file && best->index == own.index)) return font;
  auto converted = CFont::FromFile(best->file, font->GetPointSize(), best->index);
  // If the chosen file fails to open, the caller keeps the original font.
  return converted ? converted : font;
}

}  // namespace KyvSoftware::RorodIdev
