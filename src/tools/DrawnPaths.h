#pragma once
// What the document layer of a canvas shows, path by path in drawing order: a digest of
// everything that decides each path's pixels and the drawing-coordinate box its paint can
// reach. Comparing the drawing with the record made when it was last drawn tells which
// parts of the canvas an edit changed, whatever made the edit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "draw/Multiply.h"
#include "draw/Node.h"
#include "draw/NodeClassAnswers.h"
#include "draw/PathBase.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class DrawnPaths {
 public:
  // How far beyond its geometry a path's paint reaches: in drawing units, and in device
  // pixels for a line of no width, which the device draws one pixel wide at every zoom.
  struct Reach {
    float units = 0;
    float pixels = 0;
  };

  struct Changes {
    // Nothing to compare with, or a path whose reach has no box: redraw everything.
    bool whole = false;
    // Drawing coordinates, with the reach of the paths' lines in drawing units.
    std::vector<CommonTypes::RectF> areas;
    // Device pixels beyond every area that a changed line of no width reaches, which the
    // caller adds with its margin for antialiasing.
    float pixels = 0;
    // kAdded: the paths before `kept` are those of the last record, as they were and in
    // their places, and paths came only after them; kRemoved: the drawing is the first
    // `kept` paths of the last record, as they were.
    enum class Edge { kNone, kAdded, kRemoved };
    Edge edge = Edge::kNone;
    std::size_t kept = 0;
    // A digest of the looks of the paths that came or went, in order: an edge undone
    // again answers the same.
    std::uint64_t tail = 0;
  };

  // Records the paths as DrawFromRoot draws them in the normal style, repeats of multiply
  // included, and answers where the picture can differ from the one of the last record:
  // the boxes of the paths that left or came, changed or moved in the drawing order.
  // The pixels outside them are the same, since every path that touches them is drawn
  // alike and in the same order.
  // Where most of thousands of paths changed, it answers the whole view with nothing
  // recorded (Recorded() false): the record is best made again after that paint.
  Changes Update(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  // The same answer and record, reading every path rather than only those below the
  // children of the root written since the last update.
  Changes UpdateReadingAll(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  // Whether both record the same paths, looks and boxes and answer the same reach.
  bool SameRecord(const DrawnPaths& other) const;
  // The next Update answers the whole view. What each path was made of is kept: a path
  // found as it was need not be described again.
  void Forget() {
    m_recorded = false;
    m_topSeen.clear();
    m_topIndexed = false;
    m_slots.clear();
    m_lastRoot = nullptr;
  }
  bool Recorded() const { return m_recorded; }

  // How far beyond its geometry any path's line can paint: what a redraw of part of the
  // view must look beyond its edge for paths whose lines reach in. The renderer's own test
  // widens by the line width in the path's own space, which falls short of a miter's
  // spike, of a line on a node scaled down, of a line of no width and of the hairline of a
  // path without a line.
  static Reach LineReach(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  // The reach of the paths of the last record; absent while nothing is recorded.
  optional<Reach> RecordedLineReach() const;

  // Into paths, in drawing order, every recorded path whose box grown by slack meets rect
  // (drawing coordinates; touching counts), with those whose box could not be told: a
  // superset of the paths whose paint reaches rect. False, paths left empty, while nothing
  // is recorded, the record holds repeats or rect is not finite. Past the first few
  // questions of a record the boxes are kept in a grid the updates keep: the answer then
  // costs about what lies near rect.
  bool PathsMeeting(const CommonTypes::RectF& rect, float slack, std::vector<CNode*>& paths);

 private:
  struct Entry {
    std::uint64_t look = 0;
    CommonTypes::RectF box{};
    bool paints = false;   // false: no sub-path, nothing drawn
    bool bounded = true;   // false: the box could not be told
    float pixels = 0;      // device pixels beyond the box (Reach::pixels)
    // Everything the look was made of: a path found as it was need not be described
    // again, which is most of an update of thousands of paths after a small edit. The
    // curves' sizes, points and states lie in the record's arrays from the given places.
    const CPathBase* path = nullptr;
    std::ptrdiff_t repeat = -1;
    const std::type_info* kind = nullptr;
    PathPointKind pointKind = PathPointKind::kNone;  // of the path's class, as kind names it
    std::int32_t changeID = 0;
    // The path's generation when it was last found as the entry keeps it.
    std::uint64_t generation = 0;
    DrawNodeFlags selected = 0;
    CMatrix3x3 own;
    CMatrix3x3 repeatMatrix;
    std::size_t curvesAt = 0, curves = 0, pointsAt = 0, points = 0, statesAt = 0, stateBytes = 0;
    // The matrices from the path up to the root, in the record's chain from chainAt.
    std::size_t chainAt = 0, chainDepth = 0;
    FillProperties fill;
    LineProperties line;
  };
  // Whether a path met without repeats is all the entry keeps of it, with the matrices up
  // to the root of its chain: what the full comparison below finds without describing it
  // again. Read once each; false leaves the question to that comparison.
  // A path not written since (its generation the entry's) keeps its fill and line: only
  // the selection shown, the chain and the curves' stamps (which a curve held from before
  // changes without a new generation) are read.
  // kept: the path lies below a child of the root not written since the last update, and
  // the root's matrix is the one of then: its chain, change id, fill and line are as they
  // were, and only the selection shown and the curves' stamps are read.
  bool AsRecorded(const Entry& entry, const CPathBase& path, bool kept = false) const;
  bool AsRecordedAnew(const Entry& entry, const CPathBase& path) const;
  // The curves, and unless unwritten the fill and line, of AsRecorded.
  bool AsRecordedRead(const Entry& entry, const CPathBase& path, bool unwritten) const;
  bool SameCurves(const Entry& entry, const CPathBase& path) const;
  template <class States>
  bool Describes(const Entry& entry, const CPathBaseT<States>& path, std::ptrdiff_t repeat, const CMatrix3x3& own,
                 const CMatrix3x3* repeatMatrix) const;
  // The entry's look and all it was made of but the curves, taken from the path.
  template <class States>
  static void DescribeLook(Entry& entry, const CPathBaseT<States>& path, const CMatrix3x3& own,
                           const CMatrix3x3* repeat);
  // The entry made to describe the path anew, its curves written over their places in the
  // arrays where they fit.
  template <class States>
  void Redescribe(Entry& entry, const CPathBaseT<States>& path, const CMatrix3x3& own, const CMatrix3x3* repeat);
  // An update where the walk meets the recorded paths in the recorded order, most of them
  // as they were: only what changed is described again. Nothing when the record is to be
  // made anew.
  template <class Visits>
  optional<Changes> UpdateInPlace(const Visits& visits, const std::vector<CMatrix3x3>& repeats);
  // The entries placeOf(k) of checks, met as visitOf(k), in increasing places, are
  // compared and described anew where they differ; every other entry is known to be as it
  // was (every is false) or among them (every is true).
  template <class PlaceOf, class VisitOf>
  optional<Changes> UpdateEntries(std::size_t checks, const PlaceOf& placeOf, const VisitOf& visitOf,
                                  const std::vector<CMatrix3x3>& repeats, bool every);
  // Only the entries below the root's children written since the last update, where the
  // root's record of them answers that; nothing where the full update is to be made.
  optional<Changes> UpdateWritten(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  // The record's entries of each child of the root, and a mark of the root's children.
  void IndexTops(const CNode& root);
  // The places of m_topSeen in a table by node, made when first asked after IndexTops.
  void MakeSlots();
  void AddSlot(std::size_t at);
  // The paths of the drawn kinds, in the order the full walk meets them, into m_met, for a
  // drawing where no node owns repeats of multiply: false where one does or where a path
  // node is of no path kind, which the full walk takes apart.
  struct Met {
    CPathBase* path;
    std::ptrdiff_t repeat;
    PathPointKind kind;
    bool kept;  // as AsRecorded takes it
  };
  bool MeetDrawn(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  bool MeetKids(const CNode& node, const Multiply* multiply, bool kept);
  bool MeetKid(CNode& n, const Multiply* multiply, bool kept);
  Changes UpdateRecord(CNode& root, const std::shared_ptr<const Multiply>& multiply);
  // The new record's entries of the visits in order, as the loop of UpdateRecord makes them,
  // on the cores: each path's entry of the last record read first while nothing is written,
  // which entry each takes over then settled in order, then every entry and its places in
  // the arrays filled. previous(path, repeat, at) is UpdateRecord's look-up of the last
  // record's entry.
  template <class Visits, class Previous>
  void RecordOnCores(const Visits& visits, const std::vector<CMatrix3x3>& repeats, const Previous& previous,
                     std::vector<Entry>& entries, std::vector<const CPathBase*>& paths,
                     std::vector<PathPointKind>& kinds, std::vector<CMatrix3x3>& ctms,
                     std::vector<std::size_t>& curveSizes, std::vector<CommonTypes::PointF>& points,
                     std::vector<std::uint8_t>& states, std::vector<CMatrix3x3>& chain);
  // The entry takes over all but the curves and places from before, the last record's
  // entry that describes the same path.
  static void TakeOver(Entry& entry, Entry& before);
  // Of the record as the last update left it: the root's children in turn with their
  // generations, and the root's matrix.
  struct TopSeen {
    const CNode* node;
    std::uint64_t generation;
    // The entries of the paths below it.
    std::size_t first = 0, count = 0;
  };
  std::vector<TopSeen> m_topSeen;
  // m_topSeen holds every entry in its children's ranges, as of m_mark.
  bool m_topIndexed = false;
  CNode::ChildrenMark m_mark;
  std::vector<const CNode*> m_named;  // kept for its memory
  std::vector<std::size_t> m_places;  // kept for its memory
  std::vector<std::size_t> m_checkPlaces;  // kept for its memory
  std::vector<std::uint32_t> m_slots;  // place + 1 of a node, or 0
  std::size_t m_slotsUsed = 0;
  CMatrix3x3 m_rootMatrix;
  // The root of the last update that left a record, its generation then and the repeats'
  // settings it was given.
  const CNode* m_lastRoot = nullptr;
  std::uint64_t m_lastRootGeneration = 0;
  std::shared_ptr<const Multiply> m_lastMultiply;
  std::vector<Met> m_met;  // kept for its memory
  // Points, states and stamp of each curve.
  static constexpr std::size_t kPerCurve = 3;
  static_assert(sizeof(std::size_t) >= sizeof(std::uint64_t), "a curve's stamp is kept beside its sizes");
  std::vector<std::size_t> m_curveSizes;
  std::vector<CommonTypes::PointF> m_points;
  std::vector<std::uint8_t> m_states;
  std::vector<CMatrix3x3> m_chain;
  std::vector<Entry> m_entries;
  // The record before last, kept for its memory.
  std::vector<std::size_t> m_spareCurveSizes;
  std::vector<CommonTypes::PointF> m_sparePoints;
  std::vector<std::uint8_t> m_spareStates;
  std::vector<CMatrix3x3> m_spareChain;
  std::vector<Entry> m_spareEntries;
  Reach m_lineReach;
  // Points and chain matrices of the arrays no entry uses any more.
  std::size_t m_unused = 0;
  bool m_recorded = false;
  bool m_repeats = false;  // the record holds repeats of multiply

  // The grid of the entries' boxes, made when first asked after a new record. An entry
  // whose box changed since is taken out of its cells and looked at on every question, as
  // are those without a box and those over many cells; past a few such the grid is made
  // anew.
  void MakeGrid();
  void Loosen(std::size_t entry);
  bool m_gridMade = false;
  std::size_t m_plainAnswers = 0;  // since the record or the grid was last made
  float m_gridLeft = 0, m_gridTop = 0, m_cellWidth = 1, m_cellHeight = 1, m_inverseWidth = 1, m_inverseHeight = 1;
  std::size_t m_columns = 0, m_rows = 0;
  std::vector<std::uint32_t> m_cellStarts;   // m_columns * m_rows + 1 places in m_cellEntries
  std::vector<std::uint32_t> m_cellEntries;  // entries of each cell, rows of cells in turn
  std::vector<std::uint8_t> m_inCells;       // by entry: its box is the one in its cells
  std::vector<std::uint32_t> m_loose;        // entries looked at on every question
  std::vector<std::uint32_t> m_found;        // kept for its memory
  std::vector<std::array<std::uint16_t, 4>> m_spans;  // kept for its memory
};

}  // namespace KyvSoftware::RorodIdev
