#pragma once
// Where the drawing goes on a printed page: the whole drawing, as large as fits into the
// printable area, its centre on the centre of that area. Page units are points, y down.
#include <optional>

#include "fundamentals/CommonTypes.h"

namespace Runtime {

// Origin and size, as the print system gives the printable area.
struct PageRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

struct PrintPageLayout {
  KyvSoftware::CommonTypes::RectI page;     // the printable area's edges, rounded
  KyvSoftware::CommonTypes::RectI fitted;   // the drawing's proportions fitted into page
  float scale = 0;                          // page points per drawing unit
  double centreX = 0;                       // where the drawing's centre lands
  double centreY = 0;
};

// Absent for a drawing without extent (no side above 0): nothing is printed then.
std::optional<PrintPageLayout> LayOutPrintPage(KyvSoftware::CommonTypes::SizeI documentSize,
                                               const PageRect& printableArea);

}  // namespace Runtime
