/*
 * Holds one line of point triples, changes it through mouse gestures, lists what can be hit or
 * drawn, and can log the actions as text and play them back. A press stores the point's kind, its
 * handle lengths and whether the line was closed; later drags and the release work from that
 * snapshot. MovePart does the moving for press, drag and release and keeps the two ends of a
 * closed line in step. Playback calls the same public actions, so it is logged too while recording
 * is on.
 */
#include "draw/BezierCurveManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "maths/CurveHitTest.h"

namespace KyvSoftware::Tools {

using CommonTypes::PointF;

namespace {

using Editable = BezierManagerEditable;

constexpr float kClosedTolerance = 0.01f;   // end anchors of a closed line
constexpr float kHandleTolerance = 0.01f;   // a handle nearer its anchor is retracted
constexpr float kSmoothMinimum = 0.001f;    // too short a pull to give a direction
constexpr float kCornerOnRelease = 0.1f;    // an incoming handle this short makes a corner

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

PointF Scaled(PointF p, float k) { return {p.x * k, p.y * k}; }

void Offset(BezierTriple& triple, PointF d) {
  triple.in = triple.in + d;
  triple.anchor = triple.anchor + d;
  triple.out = triple.out + d;
}

// Corner and symmetric swap; unknown kinds stay.
std::int32_t ToggledKind(std::int32_t kind) {
  // Not its own inverse: 1 goes to 0, and 0 goes to 2, so a gesture toggles from the kind stored
  // at the press.
  if (kind == 0) return 2;
  if (kind >= 1 && kind <= 3) return 0;
  return kind;
}

// GetHitStuff and GetDrawThings share this limit, so a handle lying on its anchor is neither
// offered nor drawn.
bool Retracted(PointF handle, PointF anchor) { return Distance(handle, anchor) <= kHandleTolerance; }

// "%g" whatever the locale: the recording is read back on any machine.
void AppendNumber(std::string& line, float value) {
  char buffer[32];
  // Six significant digits: 1234.567 is written as 1234.57, and a replay works with the rounded
  // value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  line.append(buffer, result.ptr);
}

// The words of a recording, read as a stream that fails for good at its first bad read.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : m_text(text) {}

  bool Good() const { return m_good; }

  std::string_view Word() {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !IsSpace(m_text[m_pos])) ++m_pos;
    if (start == m_pos) m_good = false;
    // The stream is spent once its last word is taken.
    if (m_pos >= m_text.size()) m_eof = true;
    return m_text.substr(start, m_pos - start);
  }
  bool More() const { return m_good && !m_eof; }

  // After a failed read every later call gives zero without reading on, so a caller may read
  // several numbers and test Good() once.
  template <class T>
  T Number() {
    T value{};
    if (!m_good) return value;
    const std::string_view word = Word();
    if (!m_good) return value;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    const auto result = std::from_chars(first, last, value);
    // The whole word has to be a number that fits T: 12x fails, as do 0.5 for an integer and -1
    // for an unsigned index.
    if (result.ec != std::errc() || result.ptr != last) {
      m_good = false;
      return T{};
    }
    return value;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f'; }

  std::string_view m_text;
  std::size_t m_pos = 0;
  bool m_good = true;
  bool m_eof = false;
};

}  // namespace

bool CBezierCurveManager::IsClosed() const {
  // A single triple would be at distance 0 from itself, hence the count. Handles and kinds are not
  // compared.
  return m_triples.size() >= 2 && Distance(m_triples.front().anchor, m_triples.back().anchor) <= kClosedTolerance;
}

// Mouse actions.

BezierManagerEditable CBezierCurveManager::BeginCreateBezierTriple(PointF p, const BezierMoveOptions& options,
                                                                   bool close) {
  Record("BeginCreateBezierTriple", p, nullptr, options, &close);
  m_triples.push_back({p, p, p, 2});
  BezierTriple& added = m_triples.back();
  // The count includes the new triple, so the second point never snaps back onto the first; the
  // third is the earliest that can.
  if (m_triples.size() > 2 && Distance(added.anchor, m_triples.front().anchor) <= options.closingDistance)
    added.anchor = m_triples.front().anchor;
  // Replaces the whole triple, handles and kind included. On an empty line the new triple is
  // itself the first, so nothing changes.
  if (close) added = m_triples.front();
  Editable editable;
  editable.index = m_triples.size() - 1;
  editable.part = Editable::kOutgoing;
  return editable;
}

void CBezierCurveManager::MouseDown(PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options,
                                    bool modify) {
  Record("MouseDown", p, &editable, options, nullptr);
  BezierTriple& triple = m_triples.at(editable.index);
  // The snapshot has to be taken before the toggle below changes kind and part, or drags would
  // toggle an already toggled kind.
  auto state = std::make_unique<MouseActionState>();
  state->editable = editable;
  state->pressKind = triple.kind;
  state->inLength = Distance(triple.in, triple.anchor);
  state->outLength = Distance(triple.out, triple.anchor);
  state->wasClosed = IsClosed();
  m_state = std::move(state);
  if (options.toggle) {
    // In edit mode a toggled press on an anchor pulls mirrored handles out of it, whatever its
    // kind was; forceSymmetric makes later toggled drags keep kind 2.
    if (m_mode == EMode::Edit && editable.part == Editable::kAnchor) {
      triple.kind = 2;
      editable.part = Editable::kOutgoing;
      editable.forceSymmetric = true;
    } else {
      triple.kind = ToggledKind(triple.kind);
      if (editable.part == Editable::kAnchor) editable.part = Editable::kOutgoing;
    }
  }
  if (modify) MovePart(p, editable, options);
}

// Starts from the press kind and not the current one, so repeating it on each mouse move gives the
// same answer: a press on kind 0 gives 2 every time, not 2, 0, 2.
void CBezierCurveManager::ApplyToggle(BezierTriple& triple, BezierManagerEditable& editable,
                                      std::int32_t pressKind) const {
  triple.kind = editable.forceSymmetric ? 2 : ToggledKind(pressKind);
  if (editable.part == Editable::kAnchor) editable.part = Editable::kOutgoing;
}

void CBezierCurveManager::MouseDrag(PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options) {
  Record("MouseDrag", p, &editable, options, nullptr);
  // A drag with no press before it is logged but moves nothing; a release in the same case still
  // moves the part.
  if (!m_state) return;
  BezierTriple& triple = m_triples.at(editable.index);
  if (options.toggle) {
    m_state->toggled = true;
    ApplyToggle(triple, editable, m_state->pressKind);
  } else if (m_state->toggled) {
    // The modifier was let go after a toggled drag, so the kind of the press comes back; the part
    // stays where the toggle put it.
    triple.kind = m_state->pressKind;
  }
  MovePart(p, editable, options);
}

void CBezierCurveManager::MouseUp(PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options) {
  Record("MouseUp", p, &editable, options, nullptr);
  BezierTriple& triple = m_triples.at(editable.index);
  if (options.toggle) ApplyToggle(triple, editable, m_state ? m_state->pressKind : triple.kind);
  MovePart(p, editable, options);
  BezierTriple& moved = m_triples.at(editable.index);
  // A click without a pull ends as a corner: with anchor and release both at (5, 5), the mirrored
  // incoming handle is at (5, 5) too, at distance 0.
  if (Distance(moved.in, moved.anchor) < kCornerOnRelease) moved.kind = 0;
}

void CBezierCurveManager::MovePart(PointF p, BezierManagerEditable& editable, const BezierMoveOptions& options) {
  const std::size_t n = m_triples.size();
  const std::size_t i = editable.index;
  BezierTriple& triple = m_triples.at(i);
  // Taken from the press, so ends that only come together during this drag are not tied to each
  // other and can be pulled apart again.
  const bool wasClosed = m_state && m_state->wasClosed;

  if (editable.part == Editable::kAnchor) {
    const PointF offset = p - triple.anchor;
    Offset(triple, offset);
    editable.hitCircle.reset();
    if (m_mode == EMode::Edit && n > 2 && (i == 0 || i == n - 1) && wasClosed) {
      // The shared end of a closed line moves as one point.
      Offset(i == 0 ? m_triples.back() : m_triples.front(), offset);
      return;
    }
    if (n > 2 && i == n - 1) {
      const PointF first = m_triples.front().anchor;
      // Snapping shifts the whole triple, so the handles keep their shape. The next drag measures
      // from the snapped anchor, which puts it back at the mouse once that is out of range.
      if (Distance(first, triple.anchor) < options.closingDistance) Offset(triple, first - triple.anchor);
    }
    if (m_mode == EMode::Edit && n >= 3 && i == 0) {
      const PointF last = m_triples.back().anchor;
      if (Distance(last, triple.anchor) < options.closingDistance) Offset(triple, last - triple.anchor);
    }
    return;
  }
  if (editable.part != Editable::kIncoming && editable.part != Editable::kOutgoing) return;

  const bool incoming = editable.part == Editable::kIncoming;
  PointF& moved = incoming ? triple.in : triple.out;
  PointF& other = incoming ? triple.out : triple.in;
  moved = p;
  if (triple.kind == 2 || triple.kind == 3) {
    // Mirrored through the anchor: anchor (10, 10) and p (13, 14) put the other handle at (7, 6).
    other = Scaled(triple.anchor, 2) - p;
  } else if (triple.kind == 1) {
    // The other handle turns opposite at its press length: with the anchor at (0, 0), p at (6, 8)
    // and a length of 5 it lands at (-3, -4). The stored length lets it come back after collapsing
    // during the drag. Below the minimum pull it stays put, which also avoids a division by zero.
    const PointF pull = p - triple.anchor;
    const float length = std::hypot(pull.x, pull.y);
    if (length >= kSmoothMinimum) {
      const float otherLength = m_state ? (incoming ? m_state->outLength : m_state->inLength)
                                        : Distance(other, triple.anchor);
      other = triple.anchor - Scaled(pull, otherLength / length);
    }
  }
  // Comes after the mirroring and checks both handles, so the one that was only mirrored can
  // collapse too.
  if (Distance(triple.in, triple.anchor) <= options.handleCollapseDistance) triple.in = triple.anchor;
  if (Distance(triple.out, triple.anchor) <= options.handleCollapseDistance) triple.out = triple.anchor;

  // A closed line has two triples for one point, so the edited one is copied whole over the other:
  // last onto first while drawing, first onto last in edit mode, where GetHitStuff does not offer
  // the last.
  if (m_mode == EMode::Create) {
    if (n >= 3 && i == n - 1 && Distance(m_triples.front().anchor, triple.anchor) < kClosedTolerance)
      m_triples.front() = triple;
  } else if (wasClosed && i == 0) {
    m_triples.back() = triple;
  }
}

// Structure.

optional<BezierInsertPoint> CBezierCurveManager::FindInsertPoint(PointF p) const {
  // Trimming leaves anchor, two handles, anchor for each section, so hit segment k is the section
  // after triple k. Fewer than 4 points means fewer than two triples.
  const std::vector<PointF> points = GetDrawPoints(true);
  if (points.size() < 4) return {};
  const optional<Maths::CurveHit> hit = Maths::KyvPolyCubicBezierHitTest(
      [&](unsigned k) { return points[k]; }, static_cast<unsigned>(points.size()), p);
  if (!hit) return {};
  return BezierInsertPoint{hit->distance, hit->segmentIndex};
}

void CBezierCurveManager::InsertTriple(std::size_t i, PointF p, bool corner) {
  const std::size_t n = m_triples.size();
  if (i >= n) throw std::out_of_range("CBezierCurveManager::InsertTriple: no triple at this index");
  if (corner) {
    m_triples.insert(m_triples.begin() + static_cast<std::ptrdiff_t>(i + 1), BezierTriple{p, p, p, 0});
    return;
  }
  if (i + 1 >= n) return;
  PointF chord = m_triples[i + 1].anchor - m_triples[i].anchor;
  float length = std::hypot(chord.x, chord.y);
  // Anchors this close give no direction, so a horizontal chord stands in; a sixth of it is under
  // the minimum, and the handles get 20 units.
  if (length < 0.01f) {
    chord = {100, 0};
    length = 100;
  }
  // At least 20 units, so that a short section still gets handles to pull.
  const PointF d = Scaled(chord, std::max(length / 6, 20.0f) / length);
  // A section 300 long gets handles of 50 units; one of 60 would get 10 and is raised to 20.
  m_triples.insert(m_triples.begin() + static_cast<std::ptrdiff_t>(i + 1), BezierTriple{p - d, p, p + d, 2});
}

void CBezierCurveManager::DeleteTriple(std::size_t i) {
  if (m_triples.empty()) return;
  if (i >= m_triples.size()) throw std::out_of_range("CBezierCurveManager::DeleteTriple: no triple at this index");
  // Later triples move down by one, so an index held from before may now name another triple or
  // none.
  m_triples.erase(m_triples.begin() + static_cast<std::ptrdiff_t>(i));
}

// Queries.

std::vector<PointF> CBezierCurveManager::GetDrawPoints(bool trimmed) const {
  std::vector<PointF> points;
  points.reserve(m_triples.size() * 3);
  for (const BezierTriple& triple : m_triples) {
    points.push_back(triple.in);
    points.push_back(triple.anchor);
    points.push_back(triple.out);
  }
  // n triples leave 3n - 2 points: two give 4, which is one cubic, and a single one leaves just
  // its anchor.
  if (trimmed && points.size() > 2) {
    points.pop_back();
    points.erase(points.begin());
  }
  return points;
}

std::vector<BezierManagerEditable> CBezierCurveManager::GetHitStuff(float radius) const {
  const std::size_t n = m_triples.size();
  const bool closed = IsClosed();
  std::vector<Editable> candidates;
  auto add = [&](PointF centre, std::size_t i, std::int32_t part) {
    Editable editable;
    editable.hitCircle = BezierCircle{centre, radius};
    editable.index = i;
    editable.part = part;
    candidates.push_back(editable);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const BezierTriple& triple = m_triples[i];
    if (m_mode == EMode::Edit && closed && i == n - 1) continue;
    // Handles are sorted ahead of anchors, so a retracted one would cover the anchor beneath it.
    if (!Retracted(triple.in, triple.anchor)) add(triple.in, i, Editable::kIncoming);
    // In a new line of 3 or more points a click on the first anchor closes the line.
    if (!(m_mode == EMode::Create && i == 0 && n >= 3)) add(triple.anchor, i, Editable::kAnchor);
    if (!Retracted(triple.out, triple.anchor)) add(triple.out, i, Editable::kOutgoing);
  }
  // Two triples with all handles out give: outgoing 1, incoming 1, outgoing 0, incoming 0, anchor
  // 1, anchor 0. With handles first, one close to its anchor can still be picked.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Editable& a, const Editable& b) {
    const bool anchorA = a.part == Editable::kAnchor, anchorB = b.part == Editable::kAnchor;
    if (anchorA != anchorB) return !anchorA;
    if (a.index != b.index) return a.index > b.index;
    return a.part > b.part;
  });
  return candidates;
}

std::vector<BezierManagerDrawable> CBezierCurveManager::GetDrawThings(float size) const {
  using Drawable = BezierManagerDrawable;
  const std::size_t n = m_triples.size();
  const bool closed = IsClosed();
  std::vector<Drawable> items;
  auto line = [&](PointF from, PointF to) {
    Drawable item;
    item.line = Drawable::Line{from, to};
    items.push_back(item);
  };
  auto circle = [&](PointF centre) {
    Drawable item;
    item.circle = BezierCircle{centre, size};
    item.style = Drawable::kHandle;
    items.push_back(item);
  };
  auto square = [&](PointF centre, std::int32_t style) {
    Drawable item;
    item.square = Drawable::Square{centre, size};
    item.style = style;
    items.push_back(item);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const BezierTriple& triple = m_triples[i];
    const bool isFirst = i == 0, isLast = i == n - 1;
    if (closed && m_mode == EMode::Edit && isLast) continue;
    // A closed new line shows its shared point once: the first triple's outgoing side and
    // the last triple's incoming side.
    const bool showIn = !(closed && m_mode == EMode::Create && isFirst) && !Retracted(triple.in, triple.anchor);
    const bool showOut = !(closed && m_mode == EMode::Create && isLast) && !Retracted(triple.out, triple.anchor);
    const std::int32_t style =
        m_mode == EMode::Create && isFirst && n >= 3 ? Drawable::kStartAnchor : Drawable::kPlainAnchor;
    if (closed && m_mode == EMode::Create && isLast && !isFirst) {
      if (showIn) {
        line(triple.in, triple.anchor);
        circle(triple.in);
      }
      square(triple.anchor, Drawable::kPlainAnchor);
      continue;
    }
    // Lines are added ahead of this triple's markers, so drawing the items in order puts the
    // markers on top.
    if (showIn) line(triple.in, triple.anchor);
    if (showOut) line(triple.out, triple.anchor);
    if (showIn) circle(triple.in);
    square(triple.anchor, style);
    if (showOut) circle(triple.out);
  }
  return items;
}

// Recording.

void CBezierCurveManager::EnableRecordingMode(std::string fileName) {
  // Replaces any earlier recording, whose stream closes with it. An empty name turns recording
  // off, as Record then returns at once.
  auto recording = std::make_unique<RecordingMode>();
  recording->fileName = std::move(fileName);
  m_recording = std::move(recording);
}

// Writes action, position, index and part if given, toggle, closing distance, collapse distance
// and the close flag if given, such as "MouseDrag 10 20.5 3 2 0 8 4". PlayRecording reads the same
// order, so the two must change together.
void CBezierCurveManager::Record(const char* action, PointF p, const BezierManagerEditable* editable,
                                 const BezierMoveOptions& options, const bool* close) {
  if (!m_recording || m_recording->fileName.empty()) return;
  if (!m_recording->stream)
    m_recording->stream =
        std::make_unique<std::ofstream>(m_recording->fileName, std::ios::out | std::ios::trunc | std::ios::binary);
  std::ofstream& stream = *m_recording->stream;
  // A failed open or write ends the recording without an error; the failed stream is kept and not
  // opened again.
  if (!stream) return;
  std::string line = action;
  line += ' ';
  AppendNumber(line, p.x);
  line += ' ';
  AppendNumber(line, p.y);
  if (editable != nullptr) {
    line += ' ';
    line += std::to_string(editable->index);
    line += ' ';
    line += std::to_string(editable->part);
  }
  line += options.toggle ? " 1 " : " 0 ";
  AppendNumber(line, options.closingDistance);
  line += ' ';
  AppendNumber(line, options.handleCollapseDistance);
  if (close != nullptr) line += *close ? " 1" : " 0";
  line += '\n';
  // Flushed line by line, so that a recording survives a crash it is meant to explain.
  stream << line << std::flush;
}

void CBezierCurveManager::PlayRecording(const std::string& text) { PlayRecording(text, AdjustFn()); }

void CBezierCurveManager::PlayRecording(const std::string& text, const AdjustFn& adjust) {
  // The reader knows it is done only when the last word reaches the end of the text, so trailing
  // blanks are cut first.
  std::string_view trimmed = text;
  auto strip = [](char c) { return c == '\n' || c == '\r' || c == ' '; };
  while (!trimmed.empty() && strip(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && strip(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty()) return;

  WordReader reader(trimmed);
  auto options = [&reader] {
    BezierMoveOptions o;
    o.toggle = reader.Number<long long>() != 0;
    o.closingDistance = reader.Number<float>();
    o.handleCollapseDistance = reader.Number<float>();
    return o;
  };
  while (reader.More()) {
    const std::string_view word = reader.Word();
    const bool begin = word == "BeginCreateBezierTriple";
    const bool down = word == "MouseDown", drag = word == "MouseDrag", up = word == "MouseUp";
    // Unknown words are passed over one at a time, which also skips the numbers after an unknown
    // action.
    if (!begin && !down && !drag && !up) continue;
    PointF p;
    p.x = reader.Number<float>();
    p.y = reader.Number<float>();
    if (!reader.Good()) throw PlaybackError();
    if (begin) {
      // Options or a close flag that cannot be read count as zero; the action still runs, and the
      // loop then ends without throwing.
      const BezierMoveOptions o = options();
      const bool close = reader.Number<long long>() != 0;
      BeginCreateBezierTriple(p, o, close);
      continue;
    }
    Editable editable;
    editable.index = reader.Number<std::uint64_t>();
    editable.part = reader.Number<std::int32_t>();
    if (!reader.Good()) throw PlaybackError();
    BezierMoveOptions o = options();
    // Works on local copies before the action sees them, so it can shift the position or redirect
    // the index. Lines that begin a triple do not pass through it.
    if (adjust) adjust(p, editable, o);
    if (down)
      MouseDown(p, editable, o, true);
    else if (drag)
      MouseDrag(p, editable, o);
    else
      MouseUp(p, editable, o);
  }
}

}  // namespace KyvSoftware::Tools
