#pragma once
// Plotter text to drawing: the small HPGL dialect the quilting HPGL writer produces and
// text-only quilting-robot files carry. "IN;" must come first; "PC" sets pen colours,
// "SP" selects a pen, "PU" and "PD" move with one coordinate pair (40 plotter units a
// millimetre, y up); everything else is skipped. Each pen-down run of two or more points
// becomes an open cardinal path of corner points.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/FillProperties.h"
#include "draw/LineProperties.h"
#include "draw/Node.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {
class CGroupBase;
}

namespace KyvSoftware::RorodIdev::IO {

inline constexpr int kHPGLStatusOK = 0;
inline constexpr int kHPGLStatusNotHPGL = 2;  // empty, not starting with "IN;", or a bad number
inline constexpr int kHPGLStatusNoPath = 4;

// Pens beyond this number are refused: each pen number grows the pen table to it.
inline constexpr int kHPGLMaxPen = 4096;

// Parses from the stream's position; endPosition is checked between commands only, and
// the stream is left no further than it. On success out receives a new CGroup (asGroup)
// or CRoot holding the paths, each with the given line (its colour set by "SP") and no
// fill. out is untouched on failure.
int LoadHPGLGraphics(IArchiverStream& stream, unsigned long long endPosition, std::unique_ptr<CNode>& out,
                     bool asGroup, LineProperties line);

// What the quilting-robot writer sends when it is given no commands: "IN;" and "EN;".
std::vector<std::string> CollectHPGLCommandListDummy();

// Appends the run as a path of straight segments when it holds two or more points, and
// empties it in every case.
void FlushLineSegments(CGroupBase* group, std::vector<CommonTypes::PointI>& points, const FillProperties& fill,
                       const LineProperties& line);

}  // namespace KyvSoftware::RorodIdev::IO
