#include "export/cutter/CutShapesFCM.h"

#include "export/vectorwriting/FCMWriter.h"

namespace KyvSoftware::RorodIdev {

FCMSequences GatherFCMSequences(const std::vector<Graphics::VectorShape>& shapes) {
  FCMSequences gathered;
  for (const Graphics::VectorShape& shape : shapes) {
    if (shape.curveData) {
      for (const auto& [points, kinds] : *shape.curveData) {
        gathered.points.push_back(points);
        gathered.kinds.push_back(kinds);
      }
    } else {
      for (const auto& outline : shape.outlines) {
        gathered.points.push_back(outline);
        gathered.kinds.emplace_back(outline.size(), 1);
      }
    }
  }
  return gathered;
}

bool WriteCutShapesFCM(const std::vector<Graphics::VectorShape>& shapes, IArchiverStream& stream,
                       const std::string& label) {
  FCMSequences gathered = GatherFCMSequences(shapes);
  if (!Graphics::OffsetAndCheckFCMPoints(gathered.points)) return false;
  Graphics::FCMPointSource source;
  source.floatSequences = &gathered.points;
  return Graphics::WriteFCM(source, gathered.kinds, stream, label);
}

}  // namespace KyvSoftware::RorodIdev
