#pragma once
// Cut shapes into one FCM file: the shapes' point sequences placed on the machine's mat.
// Shared by every route that writes FCM from cut shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::RorodIdev {

// The cut sequences with one kind per point (1 corner, 0 curve point), shape by shape:
// a shape with curve data gives its corner and curve points, one without gives each
// outline with every point a corner.
struct FCMSequences {
  std::vector<std::vector<CommonTypes::PointF>> points;
  std::vector<std::vector<std::int32_t>> kinds;
};
FCMSequences GatherFCMSequences(const std::vector<Graphics::VectorShape>& shapes);
// Whether any of those sequences holds a point, found without copying them.
bool HasAnyFCMPoint(const std::vector<Graphics::VectorShape>& shapes);

// Gathers the sequences, places them on the mat (centred on the drawing's origin where
// that fits, else with the top-left corner at about (2, 2)) and writes the file with the
// label stored in it. False, with nothing written, when there is no point or the shapes
// do not fit the mat.
bool WriteCutShapesFCM(const std::vector<Graphics::VectorShape>& shapes, IArchiverStream& stream,
                       const std::string& label);

}  // namespace KyvSoftware::RorodIdev
