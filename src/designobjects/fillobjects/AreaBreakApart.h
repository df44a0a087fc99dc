#pragma once
// The pieces that stitch an area, in stitching order: the applique steps (placement and
// tack-down lines, stops, fabric pieces), the fill piece, and the line pieces along the
// outline and each hole with the thread changes to and from the line's own thread; on
// request jumps between pieces that do not meet and ties at the ends of the runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "fundamentals/CommonTypes.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace ShapeListObjects {

class SArea;
class SAppliqueDrawing;
struct AppliqueEdoData;

using KyvSoftware::CommonTypes::SizeI;

class SArea_TmpObjs {
 public:
  struct Objs {
    // The role of a piece.
    enum T : std::int32_t {
      eFabricPiece = 1,   // an applique drawing
      eAppliqueStep = 2,  // placement or tack-down line, stop, jump between them
      eFillPiece = 3,     // the fill and the jump before it
      eLinePiece = 4,     // a line, the line's thread changes, jumps before lines, final jump
      eTie = 5,
    };
    std::unique_ptr<MyObject> obj;
    T t = eAppliqueStep;
    // Where a fill or line piece starts to stitch; (0, 0) for every other piece.
    SizeI direction{0, 0};
  };

  std::vector<Objs> objs;
  bool addJumpsAndTies = false;

  // A null piece is stored too.
  void push_back(std::unique_ptr<MyObject> object, const SizeI& direction, Objs::T role);
  // Before the entry at index (at the end when index is past it).
  void insertAt(std::size_t index, std::unique_ptr<MyObject> object, const SizeI& direction, Objs::T role);

  // Rebuilds the list for the area (its jump-and-tie flag stays); a null thread makes no
  // thread changes for the line. An area without first or last point leaves it as it was.
  static void InitializeTmpObjs(const SArea& area, SArea_TmpObjs& list, const AppliqueEdoData& applique,
                                const CEmbThread* thread,
                                KyvSoftware::Maths::ReduceControlPointsPrecision precision);

  // The fabric pieces the list of the area would hold, in its order, without the rest of
  // the list; none for an area without applique or without first or last point.
  static std::vector<std::unique_ptr<SAppliqueDrawing>> FabricPieces(
      const SArea& area, const AppliqueEdoData& applique, KyvSoftware::Maths::ReduceControlPointsPrecision precision);

  // The octant 0 to 7 of a direction, counted from -pi in steps of pi/4 centred on the
  // eight compass directions (octant 3 holds +x).
  static int QuadrantTest(const SizeI& direction);
  // The tie type that lies along the direction the piece starts in; 0 for a piece without
  // a direction or not in the list.
  unsigned GetTieForDirection(const MyObject* piece) const;
  // A tie of type 9 before every jump, stop and thread change that follows another kind.
  static void AddPreTies(SArea_TmpObjs& list);
  // A direction tie before every other piece that follows a jump, stop or thread change;
  // the last entry gets none.
  static void AddPostTies(SArea_TmpObjs& list);
};

// The point groups the object enumerates (all groups, default parameters) whose names
// begin with prefix; an empty prefix counts them all.
unsigned GetSubPointCount(MyObject& object, const char* prefix);

// The direction a contour starts in: the first of points 1 to n - 2 that differs from
// point 0, less point 0; (0, 0) below three points or when none differs.
SizeI ContourDirection(const PointI* points, int count);

}  // namespace ShapeListObjects
