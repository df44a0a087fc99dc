#pragma once
// The records of one shape from its sub-paths as its data draws them. SVG fills every
// sub-path, an open one as if closed by a straight side, all of them together under the
// fill rule, and draws the line along the sub-paths as written. The drawing fills its
// paths by the even-odd rule, so a fill under the non-zero rule is given sub-paths that
// cover the same area under even-odd.
#include <cstddef>
#include <string>
#include <vector>

#include "vectors/SVGPathRecords.h"

namespace KyvSoftware::RorodIdev {

// The conversions of the non-zero fills of one import share a bound of work, so that no
// file takes long however many such fills it holds: steps of their flattening, searches
// and sweeps, a few nanoseconds each, about a second in all: as much as the largest files
// of many small fills, or of one long row of them, take to convert. tooComplex is only ever
// set: a fill was more than the conversion takes, and is filled even-odd as written.
struct NonZeroFills {
  double workLeft = 2e8;
  bool tooComplex = false;
};

// "evenodd" in any case, space around it allowed; anything else is the non-zero rule.
bool IsEvenOddFillRule(const std::wstring& fillRule);

// The sub-paths share their colours and width. They become one compound path of the fill
// with the line, when the line shows nowhere apart from the fill's outline; else the
// fill's records without line, then the line's without fill, each part a compound path of
// its own. True for the second form. A fill colour of alpha 0 fills nothing: the
// sub-paths stay as they are, one compound path.
bool ComposeFillAndLine(std::vector<CCardinalPathData>& subPaths, bool evenOdd, NonZeroFills& nonZero);
bool ComposeFillAndLine(std::vector<CKyvBezierPathData>& subPaths, bool evenOdd, NonZeroFills& nonZero);

// What the import names, as passed over, for a fill too complex to convert.
inline constexpr const char* kNonZeroTooComplex = "fill-rule nonzero: too complex to convert, filled even-odd";

}  // namespace KyvSoftware::RorodIdev
