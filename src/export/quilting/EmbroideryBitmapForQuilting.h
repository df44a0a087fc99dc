#pragma once
// The drawing's lines as a grid of line and non-line pixels, one pixel per document unit,
// for the automatic quilting route to trace.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

class CNode;

struct EmbroideryBitmapForQuilting {
  // size.width x size.height values, row by row from the top: 1 on a line, else 0. Hundreds
  // of megabytes for a large drawing, kept for the next run's grid.
  std::vector<std::int32_t, KeptBufferAllocator<std::int32_t>> pixels;
  CommonTypes::SizeI size{0, 0};
  // A pixel position (column, row; fractions allowed) to document coordinates: a pure
  // translation by the grid's document origin.
  std::function<CommonTypes::PointF(CommonTypes::PointF)> pixelToDocument;
};

// The visible outlines under root painted two pixels wide in white-line mode (fills of
// later paths hiding the outlines beneath), on a grid of the paths' bounds widened by 50
// units on every side. Empty when no path has a visible line, or when the grid would be
// larger than the quilting export handles.
optional<EmbroideryBitmapForQuilting> MakeEmbroideryBitmapForQuilting(const CNode& root);
// A stretch of line pixels of one grid row, columns x1 to x2.
struct QuiltingLineRun {
  std::int32_t y, x1, x2;
};

// Runs made whole once they are sized: made without a value, a run is left unset.
using QuiltingLineRunList = std::vector<QuiltingLineRun, UnsetValueAllocator<QuiltingLineRun>>;

// The grid as the automatic route takes it, without a grid of hundreds of megabytes: its
// line pixels as the longest runs of each row, in row order.
struct QuiltingLineRuns {
  // Its size and mapping; pixels stay empty.
  EmbroideryBitmapForQuilting grid;
  QuiltingLineRunList runs;
  // The rendered picture's memory, every pixel 0 (transparent), of the grid's size: a
  // preview's blank picture already in memory.
  std::unique_ptr<Graphics::CColourMap32bit> blank;
};

// The grid of MakeEmbroideryBitmapForQuilting as runs, empty where that is.
optional<QuiltingLineRuns> MakeQuiltingLineRuns(const CNode& root);

// The runs of words equal to 0xFFFFFFFF (where the grid holds 1), in row order, found in
// bands on the cores; every word is 0 afterwards. Words of rows without padding.
std::vector<QuiltingLineRun> TakeLineRunsClearing(std::uint32_t* words, CommonTypes::SizeI size);

// Whether root's paths need a larger grid than that (about 1.6 x 1.6 m with the margin) or
// lie too far out for whole units; false without paths.
bool IsTooLargeForQuiltingGrid(const CNode& root);

}  // namespace KyvSoftware::RorodIdev
