#pragma once
// Text turned into outlines: one KyvBezier path per visible glyph, named by the
// character it shows, all in one group whose bounding box begins at the origin, lines
// aligned left, centred or right. Units are tenths of a millimetre or, on request,
// points; y points down.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class COutlinePath;

enum class TextStyle : std::uint8_t {
  Regular = 0,
  Bold = 1,
  Italic = 2,
  BoldItalic = 3,
};

// Any other value leaves the lines where they are.
enum class TextHorizontalAlignment : std::uint8_t {
  Left = 0,
  Centred = 1,
  Right = 2,
};

struct TextParams {
  std::wstring text;      // UTF-16 units; line terminators separate the lines
  std::wstring fontName;  // PostScript, full or family name; the family for styleName
  bool useFontFile = false;
  std::wstring fontFilePath;  // a font file that need not be installed
  std::uint32_t pointSize = 12;
  optional<TextStyle> style;  // absent: regular
  bool useStyleName = false;
  std::string styleName;  // UTF-8, as the family lists its members
  TextHorizontalAlignment alignment = TextHorizontalAlignment::Left;
};

// The working result that the alignment reads: per line that produced paths, the group
// holding them, the index of the first and their count.
struct CreateTextGroupAsBezierTypePathResult {
  std::unique_ptr<CGroup> group;
  std::vector<std::size_t> lineFirstChild;
  std::vector<std::size_t> lineChildCount;
  std::vector<CGroup*> lineGroup;  // not owning; always group here
};

// One list of points and one of split-up flags (1 a corner anchor) per sub-path.
template <class T>
struct SubPathData {
  std::deque<std::vector<T>> points;
  std::deque<std::vector<int>> types;
};

// Null when no font could be made. scaleToTenthMm: points become tenths of a millimetre
// (1 point = 3.5277777).
std::unique_ptr<CGroup> CreateTextGroupWithKyvBezierPath(const TextParams& params, bool scaleToTenthMm);

// Whether the font manager turns the font named fontName, at 72 points, into a
// different font of the style; false for an unknown name or a style it cannot make.
bool CanConvertFontToStyle_OSX(const std::wstring& fontName, TextStyle style);

// Sub-paths read p0, (c1, c2, p)...; counts[i] sub-paths, taken in order, make path i.
// A path without curves is dropped. Sub-paths that the counts reach beyond the list, and
// empty ones, add no curve.
std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(
    const std::vector<std::vector<CommonTypes::PointF>>& subPaths, const std::vector<int>& counts);
std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(const SubPathData<CommonTypes::PointI>& data,
                                                                         const std::vector<int>& counts);
std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPaths(const SubPathData<CommonTypes::PointF>& data,
                                                                         const std::vector<int>& counts);
// T is PointI or PointF.
template <class T>
std::vector<std::shared_ptr<CNode>> CreateKyvBezierPathGroupFromSubPathsT(const SubPathData<T>& data,
                                                                          const std::vector<int>& counts);

// The sub-paths of the path's elements [first, end) of one glyph, appended to subPaths;
// answers how many were appended. Lines become cubics with their ends as controls, a
// close 0.01 or more away from its start adds a straight closing cubic, empty sub-paths
// are dropped.
int AppendGlyphSubPaths(const COutlinePath& path, std::size_t first, std::size_t end,
                        std::vector<std::vector<CommonTypes::PointF>>& subPaths);

// Moves each line's paths sideways so that the lines' right edges (Right) or centres
// (Centred) line up with those of all lines together.
void ApplyHorizontalAlignment(CreateTextGroupAsBezierTypePathResult& result, TextHorizontalAlignment alignment);

}  // namespace KyvSoftware::RorodIdev
