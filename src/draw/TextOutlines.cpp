/*
 * Turns a text into a group of bezier paths. A font is chosen and the text laid out; LinePaths
 * then gathers the outlines of a line's glyphs in one outline path, remembers where the elements
 * of a glyph begin, and cuts them into sub-paths plus a count per glyph. PathsFromCounts reads
 * those counts with a running offset, so counts and sub-paths must stay in step. A sub-path is one
 * anchor followed by three points per segment, the form AddTriplesCurve builds on. At the end the
 * group is moved to the origin and its lines are aligned.
 */
#include "draw/TextOutlines.h"

#include <algorithm>
#include <cmath>

#include "draw/FontLayer.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/OutlinePath.h"
#include "draw/TextLayout.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectF;

namespace {

// Tenths of a millimetre per point: the float nearest 254 / 72.
constexpr float kTenthMmPerPoint = 3.5277777f;

// Regular and a value outside the enumerators both give 0; known tells them apart, so that an
// unknown style is refused instead of being taken for Regular.
FontTraitMask TraitMaskOfStyle(TextStyle style, bool& known) {
  known = true;
  switch (style) {
    case TextStyle::Regular:
      return 0;
    case TextStyle::Bold:
      return kFontBoldTrait;
    case TextStyle::Italic:
      return kFontItalicTrait;
    case TextStyle::BoldItalic:
      return kFontBoldTrait | kFontItalicTrait;
  }
  known = false;
  return 0;
}

// A conversion that hands back the font it was given has failed.
std::shared_ptr<const CFont> TryConvertFont(const std::shared_ptr<const CFont>& font, const CFontManager& fontManager,
                                            unsigned long traitMask) {
  auto converted = fontManager.ConvertFontToHaveTrait(font, traitMask);
  return converted == font ? nullptr : converted;
}

optional<std::shared_ptr<const CFont>> TryConvertFont(const std::shared_ptr<const CFont>& font,
                                                      const CFontManager& fontManager, TextStyle style) {
  bool known = false;
  const FontTraitMask mask = TraitMaskOfStyle(style, known);
  if (!known) return {};
  if (auto converted = TryConvertFont(font, fontManager, mask)) return converted;
  return {};
}

std::shared_ptr<const CFont> MakeFont(const TextParams& params) {
  const double size = params.pointSize;
  // A font file overrides the font name and both kinds of style, which are not looked at on this
  // path.
  if (params.useFontFile) return CFont::FromFile(Utf16ToUtf8(params.fontFilePath), size);

  const CFontManager* manager = CFontManager::Shared();
  if (!manager) return nullptr;
  const std::string name = Utf16ToUtf8(params.fontName);
  auto font = manager->FontWithName(name, size);
  if (!font) return nullptr;

  if (params.useStyleName) {
    for (const FontFamilyMember& member : manager->AvailableMembersOfFontFamily(name)) {
      if (member.styleName != params.styleName) continue;
      // A member that matches by name but yields no font does not end the search. If none yields
      // one, the family's font found above is used, so an unknown style name is not a failure.
      if (auto memberFont = manager->FontWithName(member.fontName, size)) return memberFont;
    }
    return font;
  }

  const TextStyle style = params.style.has_value() ? params.style.value() : TextStyle::Regular;
  // A style the font cannot be converted to falls back to the unconverted font as well.
  if (auto converted = TryConvertFont(font, *manager, style)) return converted.value();
  return font;
}

PointF ToFloat(PointD p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The anchor a segment starts from when its sub-path has none yet: the move before it,
// as when the glyph's first move was merged into an element of the glyph before.
PointF StartOfSegment(const COutlinePath& path, std::size_t j, PointF fallback) {
  if (j == 0) return fallback;
  const OutlineElement& previous = path.Element(j - 1);
  return previous.type == EOutlineElement::Move ? ToFloat(previous.points[0]) : fallback;
}

// Doubles the first and last point so that every anchor sits between two handles. A line from A to
// B arrives as {A, A, B, B} and becomes {A, A, A, B, B, B}, with the anchors at indices 1 and 4.
// The sub-path must not be empty, as front and back are read unchecked.
void AddTriplesCurve(CKyvBezierPath& path, const std::vector<PointF>& subPath) {
  std::vector<PointF> points;
  points.reserve(subPath.size() + 2);
  points.push_back(subPath.front());
  points.insert(points.end(), subPath.begin(), subPath.end());
  points.push_back(subPath.back());

  auto& curve = path.GetCurves().emplace_back();
  for (std::size_t j = 0; j < points.size(); ++j) {
    curve.m_points.push_back(points[j]);
    StatesBezierPoint state = StatesBezierPoint::Handle;
    // Anchors take the middle of each triple, and their type follows from the handles on both
    // sides. The bound matters for sub-paths of other lengths: three points give five here, and
    // index 4, with no point after it, becomes a Corner.
    if (j % 3 == 1)
      state = j != 0 && j + 1 < points.size() ? DetermineBezierCurveEndType(points[j - 1], points[j], points[j + 1])
                                              : StatesBezierPoint::Corner;
    curve.m_states.push_back(state);
  }
}

// Walks the counts with a running offset into the sub-paths (zero counts included); an
// index outside the list adds nothing.
template <class AddSubPath>
std::vector<std::shared_ptr<CNode>> PathsFromCounts(std::size_t subPathCount, const std::vector<int>& counts,
                                                    AddSubPath addSubPath) {
  const FillProperties fill;
  const LineProperties line;
  std::vector<std::shared_ptr<CNode>> paths;
  // Signed, because a negative count adds no path but still moves the offset back, possibly below
  // zero. With counts {2, 0, 1} the first path takes sub-paths 0 and 1, the zero makes none, and
  // the last takes sub-path 2.
  std::int64_t offset = 0;
  for (const int count : counts) {
    if (count != 0) {
      auto path = MakeKyvBezierPath();
      for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t k = offset + i;
        if (k >= 0 && static_cast<std::uint64_t>(k) < subPathCount) addSubPath(*path, static_cast<std::size_t>(k));
      }
      path->SetFill(fill);
      path->SetLine(line);
      // A path left without curves is dropped, so the result can be shorter than the list of
      // counts; LinePaths compares the sizes before it hands out names.
      if (path->GetCurveCount() != 0) paths.push_back(std::shared_ptr<CNode>(std::move(path)));
    }
    offset += count;
  }
  return paths;
}

// The text a glyph stands for, without line breaks, spaces and tabs.
std::wstring GlyphText(const std::wstring& text, std::size_t first, std::size_t length) {
  std::string utf8 = Utf16ToUtf8(text.substr(first, length));
  // Erasing single bytes is sound in UTF-8, where these four values do not occur inside a longer
  // sequence. A text that ends up empty marks its glyph as blank for LinePaths.
  for (const char blank : {'\n', '\r', ' ', '\t'}) utf8.erase(std::remove(utf8.begin(), utf8.end(), blank), utf8.end());
  return Utf8ToUtf16(utf8);
}

// The paths of one laid-out line, named by their glyphs when every glyph gave one.
std::vector<std::shared_ptr<CNode>> LinePaths(const CTextLayout& layout, const TextLayoutLine& line,
                                              const std::wstring& text, const CFont& font, double scale) {
  struct GlyphRecord {
    std::size_t first;
    std::size_t length;
    unsigned glyph;
  };
  std::vector<GlyphRecord> records;
  // The line's indices refer to the text the layout was built from, so text has to be that same
  // string.
  for (std::size_t i = line.firstChar; i < line.firstChar + line.charCount; ++i) {
    if (IsLowSurrogate(text[i])) {
      // The low half lengthens the record of its high half, so a pair is one glyph of length 2; a
      // low half on its own gets no record.
      if (i > 0 && IsHighSurrogate(text[i - 1]) && !records.empty()) ++records.back().length;
      continue;
    }
    records.push_back({i, 1, layout.GlyphForCharacter(i)});
  }

  std::vector<std::wstring> glyphTexts;
  for (const GlyphRecord& r : records) glyphTexts.push_back(GlyphText(text, r.first, r.length));

  // elementCounts[k] is where glyph k's elements begin; a pen move that follows a
  // closed outline belongs to the next glyph.
  COutlinePath path;
  std::vector<std::size_t> elementCounts;
  const auto recordCount = [&] {
    std::size_t n = path.ElementCount();
    // With elements ending in Close, Move the count excludes that Move, which makes it the first
    // element of the glyph appended next.
    if (n >= 2 && path.Element(n - 1).type == EOutlineElement::Move && path.Element(n - 2).type == EOutlineElement::Close)
      --n;
    elementCounts.push_back(n);
  };
  // Taken before the first move, so entry 0 is 0 and that move belongs to the first glyph. The
  // list is one longer than records: glyph k owns the elements from entry k up to entry k + 1.
  recordCount();
  // The layout's y points down and the outline's y up, hence the minus sign; the transform with
  // -scale below turns it round again.
  path.MoveTo({0, -line.y});
  for (const GlyphRecord& r : records) {
    font.AppendGlyph(r.glyph, path);
    recordCount();
  }

  // Blank glyphs hand their elements to the glyph before them. A glyph owning nothing
  // but pen moves (a blank that the glyph texts keep, such as an em space, at the start
  // of a line) is blank too: it would otherwise become a path of one stray point.
  const auto onlyMoves = [&](std::size_t k) {
    for (std::size_t j = elementCounts[k]; j < elementCounts[k + 1]; ++j)
      if (path.Element(j).type != EOutlineElement::Move) return false;
    return true;
  };
  for (std::size_t k = 0; k + 1 < elementCounts.size();) {
    if (elementCounts[k] == elementCounts[k + 1] || glyphTexts[k].empty() || onlyMoves(k)) {
      // Removing the start of glyph k extends the glyph before it: with {0, 8, 9, 15} and glyph 1
      // blank, {0, 9, 15} remains and glyph 0 owns 0 to 9. For k = 0 the elements go to no glyph,
      // which is why StartOfSegment may look at a move before the glyph's range. k stays put, as
      // the next glyph has shifted into its place.
      elementCounts.erase(elementCounts.begin() + static_cast<std::ptrdiff_t>(k));
      glyphTexts.erase(glyphTexts.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }

  path.Transform(scale, 0, 0, -scale, 0, 0);

  std::vector<std::vector<PointF>> subPaths;
  std::vector<int> counts;
  for (std::size_t k = 0; k < glyphTexts.size(); ++k)
    counts.push_back(AppendGlyphSubPaths(path, elementCounts[k], elementCounts[k + 1], subPaths));

  auto paths = CreateKyvBezierPathGroupFromSubPaths(subPaths, counts);
  // A glyph without a path would shift the names of those after it, so on unequal sizes the whole
  // line stays unnamed.
  if (paths.size() == glyphTexts.size())
    for (std::size_t i = 0; i < paths.size(); ++i) paths[i]->SetName(glyphTexts[i]);
  return paths;
}

// Row 0 += dx * row 2, row 1 += dy * row 2: the translation applied after the matrix.
void TranslateAfter(CNode& node, float dx, float dy) {
  CMatrix3x3& m = node.GetMatrix();
  // With a last row of 0, 0, 1 this changes just m[2] and m[5]; the full form also holds for other
  // last rows.
  for (int c = 0; c < 3; ++c) {
    m[c] = m[c] + dx * m[6 + c];
    m[3 + c] = m[3 + c] + dy * m[6 + c];
  }
}

}  // namespace

int AppendGlyphSubPaths(const COutlinePath& path, std::size_t first, std::size_t end,
                        std::vector<std::vector<PointF>>& subPaths) {
  end = std::min(end, path.ElementCount());
  // Starts with one empty sub-path, so that back() is valid for a segment that comes before any
  // move.
  std::vector<std::vector<PointF>> glyph(1);
  for (std::size_t j = first; j < end; ++j) {
    const OutlineElement& e = path.Element(j);
    switch (e.type) {
      case EOutlineElement::Move:
        glyph.push_back({ToFloat(e.points[0])});
        break;
      case EOutlineElement::Line: {
        auto& current = glyph.back();
        const PointF to = ToFloat(e.points[0]);
        // The start anchor has to be there before the triple is added. Without an earlier move the
        // line's own end serves, which gives a segment of no length.
        if (current.empty()) current.push_back(StartOfSegment(path, j, to));
        const PointF from = current.back();
        // A straight line is stored as a cubic whose handles lie on its two ends.
        current.insert(current.end(), {from, to, to});
        break;
      }
      case EOutlineElement::Cubic: {
        auto& current = glyph.back();
        const PointF c1 = ToFloat(e.points[0]);
        // Without a move before it, the curve starts at its own first handle.
        if (current.empty()) current.push_back(StartOfSegment(path, j, c1));
        current.insert(current.end(), {c1, ToFloat(e.points[1]), ToFloat(e.points[2])});
        break;
      }
      case EOutlineElement::Close: {
        if (glyph.empty()) break;
        auto& current = glyph.back();
        const PointF start = ToFloat(e.points[0]);
        if (!current.empty()) {
          const PointF last = current.back();
          const double dx = static_cast<double>(last.x) - start.x, dy = static_cast<double>(last.y) - start.y;
          // The closing line is added just for a visible gap: from (3, 4) back to (0, 0) the
          // distance is 5 and a segment follows, while below 0.01 the outline counts as closed.
          // LinePaths has scaled the path by now, so the limit is in units of the result.
          if (std::sqrt(dx * dx + dy * dy) >= 0.01) current.insert(current.end(), {last, start, start});
        }
        // Segments that follow a close without a move must not join the closed outline.
        glyph.emplace_back();
        break;
      }
    }
  }
  int count = 0;
  for (auto& subPath : glyph) {
    // The opening entry and those added after a close may have stayed empty. They are left out of
    // the count too, which has to equal the number of sub-paths appended. A move without segments
    // does count, as a sub-path of one point.
    if (subPath.empty()) continue;
    subPaths.push_back(std::move(subPath));
    ++count;
  }
  return count;
}

std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(const std::vector<std::vector<PointF>>& subPaths,
                                                                         const std::vector<int>& counts) {
  return PathsFromCounts(subPaths.size(), counts, [&](CKyvBezierPath& path, std::size_t k) {
    if (!subPaths[k].empty()) AddTriplesCurve(path, subPaths[k]);
  });
}

template <class T>
std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPathsT(const SubPathData<T>& data,
                                                                          const std::vector<int>& counts) {
  static const std::vector<int> kNoTypes;
  return PathsFromCounts(data.points.size(), counts, [&](CKyvBezierPath& path, std::size_t k) {
    // A sub-path beyond the end of the type lists is treated as having no types and, like one
    // without points, adds no curve.
    const std::vector<int>& types = k < data.types.size() ? data.types[k] : kNoTypes;
    if (std::min(data.points[k].size(), types.size()) != 0) path.AddBezierSplitUpCurve(data.points[k], types);
  });
}

// The template is defined in this source file, so the point types other sources link against are
// instantiated here.
template std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPathsT(const SubPathData<PointI>&,
                                                                                   const std::vector<int>&);
template std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPathsT(const SubPathData<PointF>&,
                                                                                   const std::vector<int>&);

std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(const SubPathData<PointI>& data,
                                                                         const std::vector<int>& counts) {
  return CreateKyvBezierPathGroupFromSubPathsT(data, counts);
}

std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(const SubPathData<PointF>& data,
                                                                         const std::vector<int>& counts) {
  return CreateKyvBezierPathGroupFromSubPathsT(data, counts);
}

std::unique_ptr<CGroup> CreateTextGroupWithKyvBezierPath(const TextParams& params, bool scaleToTenthMm) {
  const auto font = MakeFont(params);
  if (!font) return nullptr;

  const CTextLayout layout(params.text, font);
  const double scale = scaleToTenthMm ? static_cast<double>(kTenthMmPerPoint) : 1.0;

  CreateTextGroupAsBezierTypePathResult result;
  result.group = std::make_unique<CGroup>();
  for (const TextLayoutLine& line : layout.GetLines()) {
    auto paths = LinePaths(layout, line, params.text, *font, scale);
    if (paths.empty()) continue;
    // Noted before the children are added, so it is the index of the line's first path. Lines
    // without paths were skipped above, so entry n need not be line n of the layout.
    result.lineFirstChild.push_back(result.group->GetKids().size());
    result.lineGroup.push_back(result.group.get());
    result.lineChildCount.push_back(0);
    for (auto& path : paths) {
      result.group->ChildAdd(std::move(path));
      ++result.lineChildCount.back();
    }
  }

  // Without paths the box is the empty accumulator, nothing to move to the origin.
  const RectF box = GetBBoxRecurse(result.group.get(), true, CMatrix3x3());
  // Brings the box's top left corner to (0, 0) through the group's matrix alone: a box at (3, -5)
  // gives a shift of (-3, 5).
  if (box.width >= 0 && box.height >= 0) TranslateAfter(*result.group, -box.x, -box.y);

  ApplyHorizontalAlignment(result, params.alignment);
  // A member of a local variable is not moved from implicitly, and a unique_ptr cannot be copied,
  // so the move is spelled out.
  return std::move(result.group);
}

bool CanConvertFontToStyle_OSX(const std::wstring& fontName, TextStyle style) {
  const CFontManager* manager = CFontManager::Shared();
  if (!manager) return false;
  const auto font = manager->FontWithName(Utf16ToUtf8(fontName), 72);
  // Also false when the manager hands back the very font it was given, whatever the style asked
  // for.
  return font && TryConvertFont(font, *manager, style).has_value();
}

// Shifts whole lines sideways within the box around all of them. With lines spanning 0 to 10 and 0
// to 6, the second moves by 4 for Right and by 5 - 3 = 2 for Centred, while the first stays. Other
// alignments leave the group as it is.
void ApplyHorizontalAlignment(CreateTextGroupAsBezierTypePathResult& result, TextHorizontalAlignment alignment) {
  if (!result.group) return;
  if (alignment != TextHorizontalAlignment::Centred && alignment != TextHorizontalAlignment::Right) return;

  struct Box {
    bool set = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    void Extend(float x0, float y0, float x1, float y1) {
      if (!set) {
        *this = {true, x0, y0, x1, y1};
        return;
      }
      left = std::min(left, x0);
      top = std::min(top, y0);
      right = std::max(right, x1);
      bottom = std::max(bottom, y1);
    }
  };

  // The three lists are read in parallel, so the shortest sets the number of lines.
  const std::size_t lines =
      std::min({result.lineFirstChild.size(), result.lineChildCount.size(), result.lineGroup.size()});
  // The children of a line that its group really holds.
  const auto forEachChild = [&](std::size_t n, auto&& fn) {
    CGroup* group = result.lineGroup[n];
    if (!group) return;
    const std::size_t first = result.lineFirstChild[n];
    const std::size_t end = std::min(first + result.lineChildCount[n], group->GetKids().size());
    for (std::size_t i = first; i < end; ++i) fn(*group->GetChild(static_cast<unsigned>(i)));
  };

  // All lines are measured before one is moved, because the shift of a line depends on the box
  // around them all.
  std::vector<Box> lineBoxes(lines);
  Box overall;
  for (std::size_t n = 0; n < lines; ++n)
    forEachChild(n, [&](CNode& child) {
      const RectF r = GetBBoxRecurse(&child, true, CMatrix3x3());
      // Written as a negation so that a NaN size is turned away along with a negative one.
      if (!(r.width >= 0 && r.height >= 0)) return;
      lineBoxes[n].Extend(r.x, r.y, r.x + r.width, r.y + r.height);
      overall.Extend(r.x, r.y, r.x + r.width, r.y + r.height);
    });

  for (std::size_t n = 0; n < lines; ++n) {
    const Box& line = lineBoxes[n];
    if (!line.set) continue;  // nothing of the line to measure: it stays
    float d = 0;
    if (alignment == TextHorizontalAlignment::Right)
      d = overall.right - line.right;
    else
      d = (overall.left + (overall.right - overall.left) * 0.5f) - (line.left + (line.right - line.left) * 0.5f);
    // The same shift for all children of a line keeps the spacing between its glyphs.
    forEachChild(n, [&](CNode& child) { TranslateAfter(child, d, 0); });
  }
}

}  // namespace KyvSoftware::RorodIdev
