/*
 * Breaks an area into separately stitchable objects by walking its contours in a fixed order:
 * applique first, then fill, then lines. One Builder does the walk and carries the current needle
 * position, which each appended piece with a last point moves on, so a jump can be put in wherever
 * the next piece starts elsewhere. Contours, fabric shapes and fabric drawings are worked out on
 * first use and shared by the steps that need them. The ties come afterwards in two passes over
 * the finished list, because a tie depends on which kinds of pieces ended up as neighbours.
 */
#include "designobjects/fillobjects/AreaBreakApart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "designobjects/engines/CurveRep.h"
#include "designobjects/fillobjects/AppliqueDrawing.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "fundamentals/Optional.h"
#include "maths/Angles.h"
#include "maths/PolygonOffset.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::ReduceControlPointsPrecision;
using Role = SArea_TmpObjs::Objs::T;

namespace {

constexpr int kAppliqueStitchLength = 20;
constexpr int kLinePieceStitchLength = 5;
constexpr int kSatinPieceWidth = 40;
constexpr int kSatinPieceDensity = 4;
constexpr float kTinyContourArea = 30.0f;
// Lies outside the types 0 to 8 that GetTieForDirection can return, so ties from the two passes
// can be told apart by their type.
constexpr unsigned kAutomaticTie = 9;

// The kind of an applique line.
enum EAddRunOrDouble { eRunAlongShape = 0, eRunAlongFabricPieces = 1, eDoubleAlongShape = 2 };

// One contour of the area as GetFillPoints hands it out.
struct Contour {
  // The two arrays run in parallel and hold count entries each; the contour owns both.
  std::unique_ptr<PointI[]> points;
  std::unique_ptr<ECurvePointType[]> kinds;
  int count = 0;

  // Fills only the curve-kind side of the view, the integer side stays null. The view borrows the
  // array, so the contour has to outlive its use.
  PointTypeView Kinds() const { return PointTypeView{nullptr, kinds.get()}; }
  SizeI Direction() const { return ContourDirection(points.get(), count); }
};

// The contours of the area, outline first, up to the first one GetFillPoints refuses.
std::vector<Contour> ContoursOf(const SArea& area, bool closing) {
  std::vector<Contour> contours;
  // Index -1 asks for the outline and 0, 1, 2 and so on for the holes. The loop has no bound of
  // its own and relies on the refusal to end it. If the outline is refused the result is empty,
  // even for an area that has holes.
  for (int c = -1;; ++c) {
    Contour contour;
    if (!area.GetFillPoints(c, contour.points, contour.kinds, contour.count, closing, true)) break;
    contours.push_back(std::move(contour));
  }
  return contours;
}

// Null answers false, which lets the tie passes test an entry before they look into it.
bool IsJumpStopOrColour(const MyObject* object) {
  if (object == nullptr) return false;
  const ObjectTypes type = object->ObjectName();
  return type == eJumpStitch || type == eStopStitch || type == eColourStitch;
}

ObjectTypes TypeOf(const MyObject* object) { return object != nullptr ? object->ObjectName() : eNoObject; }

// One piece of fabric: its outline, then its holes, as points and kinds.
using FabricShape = std::vector<std::pair<std::vector<PointI>, std::vector<int>>>;

// Builds the list and follows the stitching position.
class Builder {
 public:
  Builder(const SArea& area, SArea_TmpObjs& list, const AppliqueEdoData& applique,
          ReduceControlPointsPrecision precision, PointI start)
      : m_area(area),
        m_list(list),
        m_applique(applique),
        m_precision(precision),
        m_position(start),
        m_closing(area.closeStitchingLines || !area.hasLine) {}

  // Each method is a fixed sequence, and the order is what the operator of the machine sees: a
  // stop has to follow the line it refers to. The placement line must also precede
  // AddFabricPieces, which hands away the drawings that line was laid along. The last two methods
  // sew no placement line, so the matching option has no effect on them. An unknown method adds
  // nothing.
  void AddApplique() {
    const bool matched = m_area.appliqueMatchPlacementLine;
    const EAddRunOrDouble placement = matched ? eRunAlongFabricPieces : eRunAlongShape;
    switch (m_area.appliqueMethod) {
      case SArea::StandardApplique:
        AddAppliqueLine(placement);
        AddStop(SStopStitch::ePlaceAppliqueFabric);
        AddFabricPieces(m_list);
        AddAppliqueLine(eDoubleAlongShape);
        AddStop(SStopStitch::eCutAroundApplique);
        break;
      case SArea::PreCutPiece:
        AddAppliqueLine(placement);
        AddStop(SStopStitch::ePlaceApplique);
        AddFabricPieces(m_list);
        AddAppliqueLine(eDoubleAlongShape);
        break;
      case SArea::PrePlacedPiece:
        AddAppliqueLine(eDoubleAlongShape);
        AddStop(SStopStitch::eCutAroundApplique);
        AddFabricPieces(m_list);
        break;
      case SArea::CutOut:
        AddAppliqueLine(eDoubleAlongShape);
        AddStop(SStopStitch::eCutHoleInFabric);
        AddFabricPieces(m_list);
        break;
      default: break;
    }
  }

  void AddFill() {
    if (!m_area.hasFill || m_area.fill == nullptr) return;
    // Works on a copy, since the contour ends may be changed below and the list takes ownership of
    // the piece; the area is const and keeps its own fill.
    std::unique_ptr<MyObject> clone = m_area.fill->Clone();
    if (clone == nullptr) return;
    Contour outline;
    // Stays (0, 0) when the outline is refused, and a tie before the fill then gets type 0.
    SizeI direction{0, 0};
    if (m_area.GetFillPoints(-1, outline.points, outline.kinds, outline.count, true, true)) {
      direction = outline.Direction();
    }
    if (!m_area.closeStitchingLines && m_area.hasLine) {
      // Open lines along the edges: the fill's contours end in corners there.
      CurvePointType corner;
      corner.curveKind = eCornerPoint;
      const EnumPointParameters defaults;
      clone->SetPoint("outline.-1", nullptr, corner, defaults);
      // Counts the hole groups of the clone itself, so the names built below, hole.0.-1, hole.1.-1
      // and so on, run over the holes that the clone has.
      const unsigned holes = GetSubPointCount(*clone, "hole");
      for (unsigned h = 0; h < holes; ++h) {
        clone->SetPoint(("hole." + std::to_string(h) + ".-1").c_str(), nullptr, corner, defaults);
      }
    }
    // The jump has to be added before the fill, because appending the fill moves the position on
    // to its end.
    if (const PointI* first = clone->GetFirstPoint(nullptr)) AddJumpTo(*first, Role::eFillPiece);
    clone->CopyProperties(m_area.fill.get());
    Append(std::move(clone), direction, Role::eFillPiece);
  }

  void AddLines(const CEmbThread* thread) {
    if (!m_area.hasLine) return;
    // The line gets its own colour only if there is also a thread to return to; the change before
    // the lines and the change back after them therefore come as a pair.
    const bool ownThread = m_area.hasColourForLine && thread != nullptr;
    if (ownThread) Append(std::make_unique<SColourStitch>(m_position, m_area.colourForLine), {0, 0}, Role::eLinePiece);
    const ObjectTypes lineType = TypeOf(m_area.line.get());
    for (const Contour& contour : Contours()) {
      std::unique_ptr<MyObject> piece = LinePiece(lineType, contour);
      // A missing line, or a line type LinePiece does not build, gives no piece for the contour.
      if (piece == nullptr) continue;
      if (const PointI* first = piece->GetFirstPoint(nullptr)) AddJumpTo(*first, Role::eLinePiece);
      piece->CopyProperties(m_area.line.get());
      Append(std::move(piece), contour.Direction(), Role::eLinePiece);
    }
    if (ownThread) Append(std::make_unique<SColourStitch>(m_position, *thread), {0, 0}, Role::eLinePiece);
  }

  // The fabric pieces alone, as AddApplique places them.
  std::vector<std::unique_ptr<SAppliqueDrawing>> FabricPiecesAlone() { return MakeDrawings(); }

  // Ends the list at the given point, the area's last one when called from InitializeTmpObjs,
  // whatever piece was sewn last. It runs after the other steps, as they still move the position.
  void AddFinalJump(const PointI& last) {
    if (m_list.addJumpsAndTies && !(m_position == last)) {
      m_list.push_back(std::make_unique<SJumpStitch>(m_position, last), {0, 0}, Role::eLinePiece);
      m_position = last;
    }
  }

 private:
  // Makes a line of the area's own line type for one contour, with starting values for length,
  // width and density; AddLines then copies the properties of the area's line over it. Types not
  // listed, including eNoObject for a null line, give null.
  static std::unique_ptr<MyObject> LinePiece(ObjectTypes lineType, const Contour& contour) {
    const PointI* points = contour.points.get();
    switch (lineType) {
      case eRunningStitch:
        return std::make_unique<SRunningStitch>(points, contour.Kinds(), contour.count, kLinePieceStitchLength);
      case eDoubleStitch:
        return std::make_unique<SDoubleStitch>(points, contour.Kinds(), contour.count, kLinePieceStitchLength);
      case eTripleStitch: {
        auto triple = std::make_unique<STripleStitch>();
        SetLinePointsImpl(*triple, points, contour.Kinds(), contour.count);
        return triple;
      }
      case eMotifLine: return std::make_unique<SMotifLine>(points, contour.Kinds(), contour.count);
      case eSatinLine:
        return std::make_unique<SSatinLine>(points, contour.Kinds(), contour.count, kSatinPieceWidth,
                                            kSatinPieceDensity);
      case eDoubleStitchZZR: return std::make_unique<SDoubleStitchZZR>(points, contour.Kinds(), contour.count);
      default: return nullptr;
    }
  }

  // Appends the piece; the position moves to its last point when it has one.
  void Append(std::unique_ptr<MyObject> piece, const SizeI& direction, Role role) {
    if (piece != nullptr) {
      // The last point is read before the move below, after which the piece is no longer reachable
      // here. A piece without a last point, or a null piece, leaves the position where it was.
      if (const PointI* last = piece->GetLastPoint(nullptr)) m_position = *last;
    }
    m_list.push_back(std::move(piece), direction, role);
  }

  // Does nothing when jumps are switched off or the position is already there, so callers can ask
  // for a jump before every piece.
  void AddJumpTo(const PointI& to, Role role) {
    if (!m_list.addJumpsAndTies || to == m_position) return;
    Append(std::make_unique<SJumpStitch>(m_position, to), {0, 0}, role);
  }

  void AddStop(SStopStitch::EStopText text) {
    auto stop = std::make_unique<SStopStitch>(m_position);
    stop->SetStopText(text);
    Append(std::move(stop), {0, 0}, Role::eAppliqueStep);
  }

  // Sews one line per contour, double for the tack-down and running for the placement. Only the
  // fabric-piece kind leaves the area's contours and follows the grown or shrunk shapes instead.
  void AddAppliqueLine(EAddRunOrDouble kind) {
    if (kind == eRunAlongFabricPieces) {
      AddPlacementAlongFabricPieces();
      return;
    }
    for (const Contour& contour : Contours()) {
      std::unique_ptr<MyObject> line;
      if (kind == eDoubleAlongShape) {
        line = std::make_unique<SDoubleStitch>(contour.points.get(), contour.Kinds(), contour.count,
                                               kAppliqueStitchLength);
      } else {
        line = std::make_unique<SRunningStitch>(contour.points.get(), contour.Kinds(), contour.count,
                                                kAppliqueStitchLength);
      }
      if (const PointI* first = line->GetFirstPoint(nullptr)) AddJumpTo(*first, Role::eAppliqueStep);
      Append(std::move(line), contour.Direction(), Role::eAppliqueStep);
    }
  }

  // Running lines along the grown fabric pieces: each piece's outline, then its holes.
  // The pieces enumerated here are kept for the list: reading their points changes nothing.
  void AddPlacementAlongFabricPieces() {
    // Keeps the drawings so that AddFabricPieces can hand over the very ones the line followed,
    // without working them out twice.
    if (!m_drawings) m_drawings = MakeDrawings();
    std::vector<std::pair<int, std::unique_ptr<MyObject>>> lines;
    for (const std::unique_ptr<SAppliqueDrawing>& drawing : *m_drawings) {
      lines.clear();
      // The outline gets 0 and holes count up from 1, so sorting puts the outline first wherever
      // it was enumerated. Groups arriving as hole, outline, hole get 1, 0, 2 and are sewn as
      // outline, first hole, second hole.
      int nextHole = 1;
      drawing->EnumPointDataRO(
          [&](const char* group, const EnumData& data, MyObject*) {
            if (group == nullptr || data.count == 0 || data.points == nullptr) return;
            int order;
            if (std::strcmp(group, "outline") == 0) {
              order = 0;
            } else if (PointNameStartsWith(group, "hole")) {
              order = nextHole++;
            } else {
              return;
            }
            lines.emplace_back(order, std::make_unique<SRunningStitch>(
                                          data.points, PointTypeView{data.intKinds, data.curveKinds},
                                          static_cast<int>(data.count), kAppliqueStitchLength));
          },
          nullptr, EnumPointParameters());
      std::stable_sort(lines.begin(), lines.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [order, line] : lines) {
        // The cast holds because the callback above puts nothing but running stitches into lines.
        // The direction is taken now, as the next statement gives the line away.
        const auto* running = static_cast<const SRunningStitch*>(line.get());
        const SizeI direction = ContourDirection(running->GetPoints(), running->GetCount());
        Append(std::move(line), direction, Role::eAppliqueStep);
      }
    }
  }

  // The area's contours grown or shrunk by the margin into the shapes of the fabric pieces.
  std::vector<FabricShape> MakeFabricShapes() {
    const std::vector<Contour>& contours = Contours();
    if (contours.empty()) return {};
    std::vector<FabricShape> shapes;
    const int margin = m_area.appliquePieceMargin;
    std::vector<std::vector<PointI>> polylines;
    polylines.reserve(contours.size());
    for (const Contour& contour : contours) {
      // Offsetting works on polylines, so each contour is flattened first, as a closed curve even
      // if the stitching lines are open. The resulting rings are turned back into control points
      // below, to the given precision.
      const CCurveRep curve(contour.points.get(), contour.Kinds(), static_cast<std::size_t>(contour.count), true);
      polylines.push_back(curve.Polyline(true).first);
    }
    std::vector<std::vector<std::vector<PointI>>> offset;
    KyvSoftware::Maths::OffsetPolygon(polylines, static_cast<double>(margin), KyvSoftware::Maths::eJoinTypeRound,
                                      offset, true);
    KyvSoftware::Maths::FilterOutTinyOutlineOrHole(offset, kTinyContourArea);
    // The number of shapes need not match the area: growing can merge contours and shrinking can
    // split them or make them vanish. Each entry of offset becomes at most one fabric shape.
    for (const auto& rings : offset) {
      FabricShape shape;
      for (const auto& ring : rings) {
        std::vector<PointI> points;
        std::vector<int> kinds;
        KyvSoftware::Maths::GetControlPointsFromPolyline(ring.data(), static_cast<int>(ring.size()), points, kinds,
                                                         m_precision);
        if (!points.empty()) shape.emplace_back(std::move(points), std::move(kinds));
      }
      // Shapes without any ring are left out, so MakeDrawings may use shape[0] without a test.
      if (!shape.empty()) shapes.push_back(std::move(shape));
    }
    return shapes;
  }

  // The placement line along the pieces and the pieces themselves share one working out.
  const std::vector<FabricShape>& FabricShapes() {
    // Worked out once and then returned by reference. With a margin of 0 MakeDrawings takes
    // another way and this is not called.
    if (!m_fabricShapes) m_fabricShapes = MakeFabricShapes();
    return *m_fabricShapes;
  }

  // The fabric pieces, those the placement line was laid along when it was.
  void AddFabricPieces(SArea_TmpObjs& into) {
    std::vector<std::unique_ptr<SAppliqueDrawing>> drawings = m_drawings ? std::move(*m_drawings) : MakeDrawings();
    // After the move the optional would still hold a vector, now without its drawings. Clearing it
    // makes a later call build new ones.
    m_drawings.reset();
    // A drawing has no points of its own to stitch from: the position stays.
    for (std::unique_ptr<SAppliqueDrawing>& drawing : drawings) {
      into.push_back(std::move(drawing), {0, 0}, Role::eFabricPiece);
    }
  }

  // Each fabric shape as an applique drawing.
  std::vector<std::unique_ptr<SAppliqueDrawing>> MakeDrawings() {
    // Without a margin the one shape is the area's own contours: the drawing is made from
    // them as they stand rather than from copies of them.
    if (m_area.appliquePieceMargin == 0) return DrawingOfContours();
    std::vector<std::unique_ptr<SAppliqueDrawing>> drawings;
    drawings.reserve(FabricShapes().size());
    for (const FabricShape& shape : FabricShapes()) {
      auto drawing = std::make_unique<SAppliqueDrawing>();
      drawing->SetAppliqueEdoDataFromStruct(m_applique);
      drawing->SetOutlinePointsCorners(shape[0].first.data(), shape[0].second.data(),
                                       static_cast<unsigned>(shape[0].first.size()));
      for (std::size_t h = 1; h < shape.size(); ++h) {
        drawing->AddHole(shape[h].first.data(), PointTypeView{shape[h].second.data(), nullptr},
                         static_cast<int>(shape[h].first.size()), MyObjectWithHoles::eCheckBoundingBoxes);
      }
      drawings.push_back(std::move(drawing));
    }
    return drawings;
  }

  // Gives one drawing at most: the first contour is its outline and the others its holes. Without
  // contours the result is empty. The curve kinds are kept, since nothing is flattened or offset
  // here.
  std::vector<std::unique_ptr<SAppliqueDrawing>> DrawingOfContours() {
    std::vector<std::unique_ptr<SAppliqueDrawing>> drawings;
    const std::vector<Contour>& contours = Contours();
    if (contours.empty()) return drawings;
    auto drawing = std::make_unique<SAppliqueDrawing>();
    drawing->SetAppliqueEdoDataFromStruct(m_applique);
    const Contour& outline = contours.front();
    drawing->GetShape()->outline = std::make_unique<MyObjPtsWithCorners>(
        outline.points.get(), outline.Kinds(), static_cast<std::size_t>(outline.count));
    for (std::size_t h = 1; h < contours.size(); ++h) {
      drawing->AddHole(contours[h].points.get(), contours[h].Kinds(), contours[h].count,
                       MyObjectWithHoles::eCheckBoundingBoxes);
    }
    drawings.push_back(std::move(drawing));
    return drawings;
  }

  // The area's contours as GetFillPoints gives them, shared by every line and piece.
  const std::vector<Contour>& Contours() {
    if (!m_contours) m_contours = ContoursOf(m_area, m_closing);
    return *m_contours;
  }

  // The area, the list and the applique data are held by reference and must outlive the Builder.
  const SArea& m_area;
  SArea_TmpObjs& m_list;
  const AppliqueEdoData& m_applique;
  const ReduceControlPointsPrecision m_precision;
  // Where the needle stands after the pieces so far. It starts at the area's first point and
  // decides whether a jump is needed and where stops and colour changes are placed.
  PointI m_position;
  const bool m_closing;
  // This and the next two are empty until first asked for. They are never refreshed from the area,
  // so the area must not change while the Builder is in use.
  KyvSoftware::optional<std::vector<FabricShape>> m_fabricShapes;
  KyvSoftware::optional<std::vector<Contour>> m_contours;
  KyvSoftware::optional<std::vector<std::unique_ptr<SAppliqueDrawing>>> m_drawings;
};

}  // namespace

SizeI ContourDirection(const PointI* points, int count) {
  if (points == nullptr || count < 3) return {0, 0};
  // The last point is left out because on a closed contour it repeats the first. For (0,0), (0,0),
  // (10,5), (0,0) point 1 is skipped as equal and the result is (10, 5).
  for (int i = 1; i <= count - 2; ++i) {
    if (!(points[i] == points[0])) return {points[i].x - points[0].x, points[i].y - points[0].y};
  }
  return {0, 0};
}

unsigned GetSubPointCount(MyObject& object, const char* prefix) {
  const std::size_t length = prefix != nullptr ? std::strlen(prefix) : 0;
  unsigned count = 0;
  object.EnumPointDataRO(
      [&](const char* group, const EnumData&, MyObject*) {
        // A null prefix counts every group, just like an empty one. A group without a name is
        // counted only in that case.
        if (length == 0 || (group != nullptr && std::strncmp(group, prefix, length) == 0)) ++count;
      },
      nullptr, EnumPointParameters());
  return count;
}

void SArea_TmpObjs::push_back(std::unique_ptr<MyObject> object, const SizeI& direction, Objs::T role) {
  Objs entry;
  entry.obj = std::move(object);
  entry.t = role;
  entry.direction = direction;
  objs.push_back(std::move(entry));
}

void SArea_TmpObjs::insertAt(std::size_t index, std::unique_ptr<MyObject> object, const SizeI& direction,
                             Objs::T role) {
  Objs entry;
  entry.obj = std::move(object);
  entry.t = role;
  entry.direction = direction;
  // An index past the end is clamped, so this appends. Entries behind the index move up by one and
  // references into objs become invalid, while pointers to the pieces themselves stay good because
  // each is owned through a unique_ptr.
  objs.insert(objs.begin() + static_cast<std::ptrdiff_t>(std::min(index, objs.size())), std::move(entry));
}

void SArea_TmpObjs::InitializeTmpObjs(const SArea& area, SArea_TmpObjs& list, const AppliqueEdoData& applique,
                                      const CEmbThread* thread, ReduceControlPointsPrecision precision) {
  const PointI* first = area.GetFirstPoint(nullptr);
  const PointI* last = area.GetLastPoint(nullptr);
  if (first == nullptr || last == nullptr) return;
  const PointI end = *last;
  list.objs.clear();
  // Most areas make a few pieces: applique steps, a fill, a line or two.
  list.objs.reserve(8);
  // The Builder methods run in stitching order, since each starts from the position the one before
  // left behind.
  Builder builder(area, list, applique, precision, *first);
  builder.AddApplique();
  builder.AddFill();
  builder.AddLines(thread);
  builder.AddFinalJump(end);
  if (list.addJumpsAndTies) {
    // The second pass walks over the ties of the first and treats them as ordinary pieces, so
    // swapping the two calls can change the list.
    AddPreTies(list);
    AddPostTies(list);
  }
}

// Repeats the checks of InitializeTmpObjs and accepts the same methods as AddApplique, so both
// agree on when there are fabric pieces; a method added to one switch belongs in the other too.
std::vector<std::unique_ptr<SAppliqueDrawing>> SArea_TmpObjs::FabricPieces(const SArea& area,
                                                                           const AppliqueEdoData& applique,
                                                                           ReduceControlPointsPrecision precision) {
  const PointI* first = area.GetFirstPoint(nullptr);
  if (first == nullptr || area.GetLastPoint(nullptr) == nullptr) return {};
  switch (area.appliqueMethod) {
    case SArea::StandardApplique:
    case SArea::PreCutPiece:
    case SArea::PrePlacedPiece:
    case SArea::CutOut: break;
    default: return {};
  }
  // Only satisfies the reference the Builder needs; nothing is appended to it.
  SArea_TmpObjs list;
  return Builder(area, list, applique, precision, *first).FabricPiecesAlone();
}

int SArea_TmpObjs::QuadrantTest(const SizeI& direction) {
  static const std::array<double, 8> kPiEighths = [] {
    const double pi = KyvSoftware::Maths::kPi;
    return std::array<double, 8>{-7 * pi / 8, -5 * pi / 8, -3 * pi / 8, -pi / 8,
                                 pi / 8,      3 * pi / 8,  5 * pi / 8,  7 * pi / 8};
  }();
  // The angle lies between -pi and pi. (10, 0) gives 0, which falls between -pi/8 and pi/8, octant
  // 3; (0, 10) gives pi/2, octant 5. Each octant includes its upper bound but not its lower one.
  const double a = std::atan2(static_cast<double>(direction.height), static_cast<double>(direction.width));
  for (int octant = 0; octant < 7; ++octant) {
    if (kPiEighths[static_cast<std::size_t>(octant)] < a && a <= kPiEighths[static_cast<std::size_t>(octant) + 1]) {
      return octant;
    }
  }
  // What no interval took lies around -x, where the angle flips between pi and -pi: (-10, 0) gives
  // pi and ends here.
  return 7;
}

unsigned SArea_TmpObjs::GetTieForDirection(const MyObject* piece) const {
  // Tie types whose stitches lie along each octant's direction.
  static constexpr unsigned kTieForOctant[8] = {5, 3, 6, 2, 8, 4, 7, 1};
  for (const Objs& entry : objs) {
    if (entry.obj.get() != piece) continue;
    // Tested before QuadrantTest, which would put (0, 0) into octant 3 as though it pointed along
    // +x. A real direction such as (0, 10) is octant 5 and gives type 4.
    if (entry.direction == SizeI{0, 0}) return 0;
    return kTieForOctant[QuadrantTest(entry.direction)];
  }
  return 0;
}

void SArea_TmpObjs::AddPreTies(SArea_TmpObjs& list) {
  // Starts at 1 because the test needs a predecessor, so the first entry never gets a tie.
  // Neighbours of the same kind get one tie between them and what came before: line, stop, stop
  // becomes line, tie, stop, stop.
  for (std::size_t i = 1; i < list.objs.size(); ++i) {
    const MyObject* piece = list.objs[i].obj.get();
    if (!IsJumpStopOrColour(piece) || TypeOf(list.objs[i - 1].obj.get()) == piece->ObjectName()) continue;
    const PointI* first = piece->GetFirstPoint(nullptr);
    if (first == nullptr) continue;
    list.insertAt(i, std::make_unique<STieStitch>(*first, kAutomaticTie), {0, 0}, Role::eTie);
    // The piece now sits one place further on. Without this step the next round would meet it
    // again, with the new tie as its predecessor, and insert ties without end.
    ++i;  // on past the piece
  }
}

void SArea_TmpObjs::AddPostTies(SArea_TmpObjs& list) {
  // The size is read again in each round because the list grows.
  for (std::size_t i = 1; i + 1 < list.objs.size(); ++i) {
    const MyObject* piece = list.objs[i].obj.get();
    if (piece == nullptr || IsJumpStopOrColour(piece) || !IsJumpStopOrColour(list.objs[i - 1].obj.get())) continue;
    const PointI* first = piece->GetFirstPoint(nullptr);
    if (first == nullptr) continue;
    list.insertAt(i, std::make_unique<STieStitch>(*first, list.GetTieForDirection(piece)), {0, 0}, Role::eTie);
    // Skips the piece just tied, which has moved to the next index.
    ++i;
  }
}

}  // namespace ShapeListObjects
