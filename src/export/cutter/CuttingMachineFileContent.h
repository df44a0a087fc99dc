#pragma once
// A drawing subtree as the bytes of cutting-machine files (SVG, DXF or FCM), built in
// memory: one file of every shape, open sub-paths included, or one file per colour of
// the closed sub-paths of that colour.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/Node.h"
#include "export/cutter/VectorShapesFromPaths.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::RorodIdev {

struct CuttingMachineExportParams {
  std::int32_t format = 0;  // 0 SVG, 1 DXF, 2 FCM; any other value makes no file
  std::int32_t units = 0;   // SVG and DXF: 1 inches, 2 points, any other value millimetres
  bool singleFile = true;   // false: one file per colour, closed sub-paths only
  std::string label;        // the single file's label; the FCM labels' prefix per colour
};

struct FileLabelAndContent {
  FileLabelAndContent(std::string label, std::vector<std::uint8_t> content)
      : label(std::move(label)), content(std::move(content)) {}
  std::string label;  // names the file to the caller; no extension
  std::vector<std::uint8_t> content;
};

// The files in order of production; empty when nothing was made. Per colour the files
// come in ascending order of the colour (0xAARRGGBB): SVG and DXF are labelled 1, 2, ...,
// FCM the label followed by the group's place, so a group too big for the mat leaves a
// gap.
std::vector<FileLabelAndContent> MakeCuttingMachineFileContentFromDrawing(const CNode& root,
                                                                          const CuttingMachineExportParams& params);

// One group per distinct colour, in ascending order of colour; shapes of one colour keep
// their order in the list, so that the files come out the same every time. Sorts pairs.
std::vector<std::vector<Graphics::VectorShape>> GroupShapesByColour(std::vector<ColourAndShape>& pairs);

// One path per shape, its sub-paths rebuilt as cubic sections from the corner and curve
// points (a shape without curve data: from its outlines, every point a corner), with the
// shape's style.
std::vector<Graphics::PathNodeData> convertToPathNodeData(const std::vector<Graphics::VectorShape>& shapes);

}  // namespace KyvSoftware::RorodIdev
