#pragma once
// The editing model of one Bezier line of point triples, as the creation and
// point-editing tools hold it, in document coordinates: mouse actions on anchors and
// handles, inserting and deleting points, the hit candidates and feedback items, and a
// text recording of the mouse actions. Distances are document units; callers convert
// their view-pixel sizes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/Curve.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Tools {

// One point of the line. Kinds: 0 corner (handles independent), 1 smooth (the other
// handle turns opposite, keeping its length), 2 and 3 symmetric (mirrored handles; the
// two map to different document point states).
struct BezierTriple {
  CommonTypes::PointF in;
  CommonTypes::PointF anchor;
  CommonTypes::PointF out;
  std::int32_t kind = 0;
};

struct BezierCircle {
  CommonTypes::PointF centre{};
  float radius = 0;
};

// What one mouse action works on.
struct BezierManagerEditable {
  static constexpr std::int32_t kIncoming = 0;
  static constexpr std::int32_t kAnchor = 1;
  static constexpr std::int32_t kOutgoing = 2;

  optional<BezierCircle> hitCircle;  // set by GetHitStuff, cleared when an anchor moves
  std::uint64_t index = 0;           // the triple
  std::int32_t part = kAnchor;
  bool forceSymmetric = false;  // a toggled press on an anchor made it symmetric (edit mode)
};

struct BezierMoveOptions {
  bool toggle = false;               // the caller's modifier for toggling the point kind
  float handleCollapseDistance = 0;  // a handle this near its anchor goes onto it
  float closingDistance = 0;         // an end anchor this near the other end goes onto it
};

// One feedback item; exactly one shape is present.
struct BezierManagerDrawable {
  struct Square {
    CommonTypes::PointF centre{};
    float side = 0;
  };
  struct Line {
    CommonTypes::PointF from{};
    CommonTypes::PointF to{};
  };
  static constexpr std::int32_t kPlainAnchor = 0;
  static constexpr std::int32_t kStartAnchor = 2;
  static constexpr std::int32_t kHandle = 3;

  optional<BezierCircle> circle;
  optional<Square> square;
  optional<Line> line;
  optional<std::int32_t> style;
};

// The nearest section of the line to a point: section k runs from anchor k to anchor k + 1.
struct BezierInsertPoint {
  float distance = 0;
  std::uint64_t section = 0;
};

class CBezierCurveManager {
 public:
  enum class EMode : std::int32_t {
    Create = 0,  // a new line is being drawn; its last triple leads a closed line's ends
    Edit = 1,    // an existing line is edited; its first triple leads
  };

  // What a MouseDown saw, for the rest of its gesture.
  struct MouseActionState {
    BezierManagerEditable editable;
    std::int32_t pressKind = 0;
    bool toggled = false;
    float inLength = 0;
    float outLength = 0;
    bool wasClosed = false;
  };

  struct RecordingMode {
    std::unique_ptr<std::ofstream> stream;  // opened with the first line
    std::string fileName;
  };

  // A recording that cannot be read back.
  class PlaybackError {};

  using AdjustFn = std::function<void(CommonTypes::PointF&, BezierManagerEditable&, BezierMoveOptions&)>;

  explicit CBezierCurveManager(EMode mode) : m_mode(mode) {}
  // Edit mode over a copy of the triples.
  CBezierCurveManager(const BezierTriple* triples, std::size_t count)
      : m_mode(EMode::Edit), m_triples(triples, triples + count) {}

  EMode GetMode() const { return m_mode; }
  // First to last along the line; a closed line repeats its first triple at the end.
  const std::vector<BezierTriple>& GetTriples() const { return m_triples; }
  std::vector<BezierTriple>& GetTriples() { return m_triples; }

  // At least 2 triples whose end anchors are at most 0.01 apart.
  bool IsClosed() const;

  // Appends a symmetric triple at p (its anchor onto the first one when 3 or more triples
  // end within the closing distance; a copy of the first with close) and answers its
  // outgoing handle.
  BezierManagerEditable BeginCreateBezierTriple(CommonTypes::PointF p, const BezierMoveOptions& options, bool close);
  // A gesture: MouseDown, any MouseDrags, MouseUp, with one editable that the manager may
  // change. An index that names no triple throws std::out_of_range.
  void MouseDown(CommonTypes::PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options,
                 bool modify);
  void MouseDrag(CommonTypes::PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options);
  void MouseUp(CommonTypes::PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options);

  // At any distance; nothing for fewer than two triples.
  optional<BezierInsertPoint> FindInsertPoint(CommonTypes::PointF p) const;
  // A triple at p after triple i: a corner on the spot (i + 1 may be the count, which
  // appends), else a symmetric point with handles along the chord of its section (nothing
  // after the last triple). An index past that throws std::out_of_range.
  void InsertTriple(std::size_t i, CommonTypes::PointF p, bool corner);
  // Nothing without triples; an index past the last throws std::out_of_range.
  void DeleteTriple(std::size_t i);

  // Three points per triple; trimmed drops the first incoming and the last outgoing
  // handle, leaving a poly cubic Bezier.
  std::vector<CommonTypes::PointF> GetDrawPoints(bool trimmed) const;
  // In test order: handles before anchors, later points first.
  std::vector<BezierManagerEditable> GetHitStuff(float radius) const;
  std::vector<BezierManagerDrawable> GetDrawThings(float size) const;

  // Every later mouse action writes one line to the file, created on the first line.
  void EnableRecordingMode(std::string fileName);
  // Replays a recording's lines onto the current triples; throws PlaybackError when a
  // position, index or part cannot be read.
  void PlayRecording(const std::string& text);
  void PlayRecording(const std::string& text, const AdjustFn& adjust);

 private:
  void MovePart(CommonTypes::PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options);
  void ApplyToggle(BezierTriple& triple, BezierManagerEditable& editable, std::int32_t pressKind) const;
  void Record(const char* action, CommonTypes::PointF p, const BezierManagerEditable* editable,
              const BezierMoveOptions& options, const bool* close);

  EMode m_mode;
  std::vector<BezierTriple> m_triples;
  std::unique_ptr<MouseActionState> m_state;
  std::unique_ptr<RecordingMode> m_recording;
};

}  // namespace KyvSoftware::Tools

namespace KyvSoftware::RorodIdev {

// The document point state of a triple's anchor, by the triple's kind.
inline StatesBezierPoint StateOfTripleKind(std::int32_t kind) {
  switch (kind) {
    case 1:
    case 2:
      return StatesBezierPoint::Smooth;
    case 3:
      return StatesBezierPoint::Symmetric;
    default:
      return StatesBezierPoint::Corner;
  }
}

}  // namespace KyvSoftware::RorodIdev
