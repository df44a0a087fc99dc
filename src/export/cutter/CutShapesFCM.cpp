/*
 * Flattens shapes into parallel lists of points and kinds, shifts the points onto the mat and
 * hands both to the FCM writer. The shift is worked out first through pointers into the shapes, so
 * shapes that do not fit cost no copy. FCMSequencesIn and GatherFCMSequences must choose the same
 * sequences, or the shift would be worked out for other points than those written.
 */
#include "export/cutter/CutShapesFCM.h"

#include <optional>

#include "export/vectorwriting/FCMWriter.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The point sequences GatherFCMSequences copies, pointed to.
std::vector<const std::vector<CommonTypes::PointF>*> FCMSequencesIn(const std::vector<Graphics::VectorShape>& shapes) {
  // These pointers lead into shapes and hold only while that list and its sequences stay
  // unchanged.
  std::vector<const std::vector<CommonTypes::PointF>*> sequences;
  for (const Graphics::VectorShape& shape : shapes) {
    if (shape.curveData) {
      for (const auto& entry : *shape.curveData) sequences.push_back(&entry.first);
    } else {
      for (const auto& outline : shape.outlines) sequences.push_back(&outline);
    }
  }
  return sequences;
}

}  // namespace

bool HasAnyFCMPoint(const std::vector<Graphics::VectorShape>& shapes) {
  for (const std::vector<CommonTypes::PointF>* sequence : FCMSequencesIn(shapes))
    if (!sequence->empty()) return true;
  return false;
}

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
        // One kind of value 1 for each point: an outline of four points gets {1, 1, 1, 1}.
        gathered.kinds.emplace_back(outline.size(), 1);
      }
    }
  }
  return gathered;
}

bool WriteCutShapesFCM(const std::vector<Graphics::VectorShape>& shapes, IArchiverStream& stream,
                       const std::string& label) {
  // Whether they fit is known before anything is copied.
  const std::optional<CommonTypes::PointF> shift = Graphics::FCMMatShift(FCMSequencesIn(shapes));
  if (!shift) return false;
  FCMSequences gathered = GatherFCMSequences(shapes);
  Graphics::ShiftFCMPoints(gathered.points, *shift);
  Graphics::FCMPointSource source;
  // The source only points at gathered, which therefore has to live until WriteFCM returns.
  source.floatSequences = &gathered.points;
  return Graphics::WriteFCM(source, gathered.kinds, stream, label);
}

}  // namespace KyvSoftware::RorodIdev
