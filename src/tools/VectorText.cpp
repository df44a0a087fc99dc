/*
 * Draws a text by turning each byte into a small outline path. The byte's code selects a path
 * string from a static map, a parser turns that string into lists of points, and the points go
 * into a curve node that is scaled, flipped and moved into place before it is drawn. The font
 * works in its own units with y up, and the node's matrix alone converts them to document units.
 * The pen position then advances by the same step for each character, whatever its shape.
 */
#include "tools/VectorText.h"

#include <cstdint>
#include <map>
#include <vector>

#include "draw/KyvCurvePath.h"
#include "draw/Matrix3x3.h"
#include "draw/render/DrawRenderer.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;

// Glyph cells: baseline y = 0 with y up; capitals and digits span x 10..80, y 0..90.
constexpr float kAdvance = 75;
// Must keep an entry in the font, because RenderSomeText uses its glyph without a further check.
constexpr std::uint32_t kUnknown = '?';

// Built on the first call and kept. Keys are character codes; "M" takes an absolute point, "h" and
// "v" take relative steps and "z" returns to the start of the sub-path. Example, entry 76: M70 0,
// h-60, v90 give (70, 0), (10, 0), (10, 90).
const std::map<std::uint32_t, std::string>& Font() {
  static const std::map<std::uint32_t, std::string> s_font{
      {48, "M80 10 h-10 v-10 h-40 v10 h-10 v70 h10 v10 h40 v-10 h10 v-70 z M60 10 v40 h-10 v20 h10 v10 h-20 v-40 h10 v-20 h-10 v-10 h20 z"},
      {49, "M60 0 h-20 v60 h-30 v10 h20 v10 h10 v10 h20 v-90 z"},
      {50, "M70 0 h-60 v20 h10 v10 h10 v10 h10 v10 h10 v30 h-20 v-20 h-20 v20 h10 v10 h40 v-10 h10 v-30 h-10 v-10 h-10 v-10 h-10 v-10 h-10 v-10 h40 v-10 z"},
      {51, "M70 10 h-10 v-10 h-40 v10 h-10 v20 h20 v-20 h20 v30 h-20 v10 h20 v30 h-20 v-20 h-20 v20 h10 v10 h40 v-10 h10 v-30 h-10 v-10 h10 v-30 z"},
      {52, "M80 20 h-10 v-20 h-20 v20 h-40 v20 h10 v50 h20 v-50 h-10 v-10 h20 v40 h20 v-40 h10 v-10 z"},
      {53, "M70 20 h-10 v-10 h-10 v-10 h-40 v10 h30 v10 h10 v20 h-40 v50 h60 v-10 h-40 v-30 h30 v-10 h10 v-20 z"},
      {54, "M70 10 h-10 v-10 h-40 v10 h-10 v50 h10 v10 h10 v20 h30 v-10 h-10 v-10 h-10 v-10 h20 v-10 h10 v-40 z M50 10 v40 h-20 v-40 h20 z"},
      {55, "M70 70 h-10 v-20 h-10 v-20 h-10 v-30 h-20 v30 h10 v20 h10 v20 h10 v10 h-40 v10 h60 v-20 z"},
      {56, "M70 10 h-10 v-10 h-40 v10 h-10 v30 h10 v10 h-10 v30 h10 v10 h40 v-10 h10 v-30 h-10 v-10 h10 v-30 z M50 50 v30 h-20 v-20 h10 v-10 h10 z M50 10 v20 h-10 v10 h-10 v-30 h20 z"},
      {57, "M70 30 h-10 v-10 h-10 v-20 h-30 v10 h10 v10 h10 v10 h-20 v10 h-10 v40 h10 v10 h40 v-10 h10 v-50 z M50 40 v40 h-20 v-40 h20 z"},
      {65, "M70 0 h-20 v30 h-20 v-30 h-20 v70 h10 v10 h10 v10 h20 v-10 h10 v-10 h10 v-70 z M50 40 v30 h-20 v-30 h20 z"},
      {66, "M70 10 h-10 v-10 h-50 v90 h50 v-10 h10 v-30 h-10 v-10 h10 v-30 z M50 50 v30 h-20 v-30 h20 z M50 10 v30 h-20 v-30 h20 z"},
      {67, "M70 10 h-10 v-10 h-40 v10 h-10 v70 h10 v10 h40 v-10 h10 v-20 h-20 v20 h-20 v-70 h20 v20 h20 v-20 z"},
      {68, "M70 20 h-10 v-10 h-10 v-10 h-40 v90 h40 v-10 h10 v-10 h10 v-50 z M50 20 v50 h-10 v10 h-10 v-70 h10 v10 h10 z"},
      {69, "M70 0 h-60 v90 h60 v-10 h-40 v-30 h30 v-10 h-30 v-30 h40 v-10 z"},
      {70, "M70 80 h-40 v-30 h30 v-10 h-30 v-40 h-20 v90 h60 v-10 z"},
      {71, "M70 0 h-50 v10 h-10 v70 h10 v10 h40 v-10 h10 v-20 h-20 v20 h-20 v-70 h20 v20 h-10 v10 h30 v-40 z"},
      {72, "M70 0 h-20 v40 h-20 v-40 h-20 v90 h20 v-40 h20 v40 h20 v-90 z"},
      {73, "M60 0 h-40 v10 h10 v70 h-10 v10 h40 v-10 h-10 v-70 h10 v-10 z"},
      {74, "M70 10 h-10 v-10 h-40 v10 h-10 v20 h20 v-20 h20 v80 h20 v-80 z"},
      {75, "M70 0 h-20 v20 h-10 v20 h-10 v-40 h-20 v90 h20 v-40 h10 v20 h10 v20 h20 v-20 h-10 v-20 h-10 v-10 h10 v-20 h10 v-20 z"},
      {76, "M70 0 h-60 v90 h20 v-80 h40 v-10 z"},
      {77, "M80 0 h-20 v60 h-10 v-30 h-10 v30 h-10 v-60 h-20 v90 h20 v-20 h10 v-10 h10 v10 h10 v20 h20 v-90 z"},
      {78, "M80 0 h-20 v30 h-10 v10 h-10 v10 h-10 v-50 h-20 v90 h20 v-20 h10 v-10 h10 v-10 h10 v40 h20 v-90 z"},
      {79, "M70 10 h-10 v-10 h-40 v10 h-10 v70 h10 v10 h40 v-10 h10 v-70 z M50 10 v70 h-20 v-70 h20 z"},
      {80, "M70 50 h-10 v-10 h-30 v-40 h-20 v90 h50 v-10 h10 v-30 z M50 50 v30 h-20 v-30 h20 z"},
      {81, "M70 -20 h-20 v10 h-10 v10 h-20 v10 h-10 v70 h10 v10 h40 v-10 h10 v-70 h-10 v-20 h10 v-10 z M50 10 v70 h-20 v-70 h20 z"},
      {82, "M70 0 h-20 v30 h-10 v10 h-10 v-40 h-20 v90 h50 v-10 h10 v-30 h-10 v-20 h10 v-30 z M50 50 v30 h-20 v-30 h20 z"},
      {83, "M70 10 h-10 v-10 h-40 v10 h-10 v10 h20 v-10 h20 v20 h-10 v10 h-10 v10 h-10 v10 h-10 v20 h10 v10 h40 v-10 h10 v-10 h-20 v10 h-20 v-20 h10 v-10 h10 v-10 h10 v-10 h10 v-20 z"},
      {84, "M70 80 h-20 v-80 h-20 v80 h-20 v10 h60 v-10 z"},
      {85, "M70 10 h-10 v-10 h-40 v10 h-10 v80 h20 v-80 h20 v80 h20 v-80 z"},
      {86, "M70 20 h-10 v-10 h-10 v-10 h-20 v10 h-10 v10 h-10 v70 h20 v-70 h20 v70 h20 v-70 z"},
      {87, "M80 30 h-10 v-30 h-20 v30 h-10 v-30 h-20 v30 h-10 v60 h20 v-60 h10 v30 h10 v-30 h10 v60 h20 v-60 z"},
      {88, "M70 0 h-20 v30 h-10 v10 h-10 v-40 h-20 v30 h10 v10 h10 v20 h-10 v10 h-10 v20 h20 v-20 h10 v-10 h10 v30 h20 v-20 h-10 v-10 h-10 v-20 h10 v-10 h10 v-30 z"},
      {89, "M70 50 h-10 v-10 h-10 v-40 h-20 v40 h-10 v10 h-10 v40 h20 v-40 h20 v40 h20 v-40 z"},
      {90, "M70 0 h-60 v30 h10 v10 h10 v10 h10 v10 h10 v20 h-40 v10 h60 v-30 h-10 v-10 h-10 v-10 h-10 v-10 h-10 v-20 h40 v-10 z"},
      {63, "M70 60h-10v-10h-10v-20h-20v20h10v10h10v20h-20v-20h-20v20h10v10h40v-10h10v-20zM50 0h-20v20h20v-20z"},
      {44, "M60 -10h-10v-10h-20v10h10v10h-10v20h30v-30z"},
      {46, "M60 0h-30v20h30v-20z"},
      {45, "M70 40h-60v10h60v-10z"},
      {58, "M60 50h-30v20h30v-20zM60 0h-30v20h30v-20z"},
      {32, "M70 0"},
      {126, "M80 70h-10v-10h-30v10h-10v10h-10v-10h-10v-10h-10v20h10v10h30v-10h10v-10h10v10h10v10h10v-20z"},
      {124, "M50 -30h-20v120h20v-120z"},
  };
  return s_font;
}

// Raised where the path string ends or holds something unexpected; what was read stays.
struct AtEnd {};

// Reads one path string from left to right. The helpers throw AtEnd instead of returning an error,
// so the normal end of a string and a malformed one both leave Parse by the same route, with the
// points read so far.
class GlyphParser {
 public:
  explicit GlyphParser(const std::string& text) : m_text(text) {}

  std::vector<std::vector<PointF>> Parse() {
    try {
      for (;;) {
        switch (NextCommand()) {
          case 'M': {
            // Both numbers are read before the push, so a string that breaks off here adds no
            // half-made sub-path.
            const int x = Integer();
            const int y = Integer();
            m_paths.push_back({{static_cast<float>(x), static_cast<float>(y)}});
            break;
          }
          case 'h': {
            const int d = Integer();
            PointF last = Last();
            m_paths.back().push_back({last.x + d, last.y});
            break;
          }
          case 'v': {
            const int d = Integer();
            PointF last = Last();
            m_paths.back().push_back({last.x, last.y + d});
            break;
          }
          case 'z':
            Last();
            // Repeats the first point to close the outline. The standard allows push_back of an
            // element of the same vector, even when the vector has to grow.
            m_paths.back().push_back(m_paths.back().front());
            break;
          default:
            throw AtEnd();
        }
      }
    } catch (const AtEnd&) {
    }
    // The result is moved out, so a parser is good for one Parse call.
    return std::move(m_paths);
  }

 private:
  // Returns only with m_at on a character other than a space, so callers may index m_text without
  // a check of their own.
  void SkipSpaces() {
    while (m_at < m_text.size() && m_text[m_at] == ' ') ++m_at;
    if (m_at >= m_text.size()) throw AtEnd();
  }
  char NextCommand() {
    SkipSpaces();
    return m_text[m_at++];
  }
  int Integer() {
    SkipSpaces();
    bool negative = false;
    if (m_text[m_at] == '-' || m_text[m_at] == '+') negative = m_text[m_at++] == '-';
    // A sign without a digit after it ends the parse, and so does a letter where a number is due.
    if (m_at >= m_text.size() || m_text[m_at] < '0' || m_text[m_at] > '9') throw AtEnd();
    int value = 0;
    // The limit keeps value within int: it stops after six significant digits, and a seventh would
    // be read as an unknown command, which ends the parse. A number also ends at the next letter,
    // so "60h-10" needs no space.
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9' && value < 100000)
      value = value * 10 + (m_text[m_at++] - '0');
    return negative ? -value : value;
  }
  // A drawing command needs a sub-path begun by "M".
  PointF Last() {
    // A sub-path is created with its first point, so back().back() exists once this check has
    // passed.
    if (m_paths.empty()) throw AtEnd();
    return m_paths.back().back();
  }

  // Held by reference, so the string must outlive the parser; here it lives in the static font
  // map.
  const std::string& m_text;
  std::size_t m_at = 0;
  std::vector<std::vector<PointF>> m_paths;
};

}  // namespace

void RenderSomeText(IGraphicsContext& context, FillProperties fill, LineProperties line, float x, float y, float size,
                    std::string text) {
  const std::map<std::uint32_t, std::string>& font = Font();
  const float s = size / 100;
  // As unsigned char, bytes from 128 up stay 128 to 255 as map keys instead of turning into huge
  // values. A character of two UTF-8 bytes is drawn as two "?".
  for (const unsigned char c : text) {
    auto glyph = font.find(c);
    if (glyph == font.end()) glyph = font.find(kUnknown);
    // One node takes all sub-paths of the character, so an outline and its inner openings are
    // filled together.
    std::unique_ptr<CKyvCurvePath> node = MakeKyvCurvePath();
    for (const std::vector<PointF>& points : GlyphParser(glyph->second).Parse()) {
      // Each point is marked as a corner, since the glyphs consist of horizontal and vertical
      // edges.
      const std::vector<int> corners(points.size(), 1);
      node->AddCurve(points.data(), corners.data(), points.size());
    }
    // Maps a glyph point (gx, gy) to (x + s * gx, y - s * gy); the minus turns the font's upward y
    // into the document's downward one. Example: size 20 at (100, 50) gives s = 0.2, so (70, 90)
    // lands on (114, 32).
    node->SetMatrix(CMatrix3x3({s, 0, x, 0, -s, y, 0, 0, 1}));
    node->SetFill(fill);
    node->SetLine(line);
    // A line-less solid fill of open lines (the space) would show nothing.
    if (line.m_visible || fill.m_type != FillSolid || !node->IsAreaAllOpenLines())
      Draw(context, *node, EDrawStyle::Normal, {});
    // Added for undrawn spaces and replaced characters too, so the columns stay even: size 20
    // moves on by 15.
    x += kAdvance * s;
  }
}

}  // namespace KyvSoftware::RorodIdev
