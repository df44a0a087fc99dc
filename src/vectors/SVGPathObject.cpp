#include "vectors/SVGPathObject.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "maths/Rounding.h"
#include "vectors/SVGArcs.h"
#include "vectors/SVGFillAndLine.h"
#include "vectors/SVGNumberReading.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;

constexpr int kCorner = 1;
constexpr int kCurve = 0;
constexpr StatesBezierPoint kHandle = StatesBezierPoint::Handle;
constexpr StatesBezierPoint kCornerAnchor = StatesBezierPoint::Corner;
constexpr StatesBezierPoint kSmoothAnchor = StatesBezierPoint::Smooth;
// Ends this close in drawing units make a sub-path closed.
constexpr float kClosedEnds = 0.001f;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Whether a and b, points of the path's user space, lie within limit of each other in x and
// in y of drawing space, where toDrawing takes them.
bool Near(PointF a, PointF b, float limit, const CMatrix3x3& toDrawing) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::fabs(toDrawing[0] * double{dx} + toDrawing[1] * double{dy}) < limit &&
         std::fabs(toDrawing[3] * double{dx} + toDrawing[4] * double{dy}) < limit;
}

PointF Reflect(PointF through, PointF p) { return {2 * through.x - p.x, 2 * through.y - p.y}; }

std::size_t ArgumentCount(wchar_t command) {
  switch (command) {
    case L'M': case L'L': case L'T': return 2;
    case L'H': case L'V': return 1;
    case L'Q': case L'S': return 4;
    case L'C': return 6;
    case L'A': return 7;
    default: return 0;
  }
}

bool IsCommandLetter(wchar_t c) { return c != 0 && std::wstring_view(L"mMlLHhVvCcSsQqTtZzAa").find(c) != std::wstring_view::npos; }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The colours, width and fill rule every record of the path takes from its style.
struct PathPaint {
  explicit PathPaint(const Style& style)
      : line(style.LineColour()),
        fill(style.FillColour()),
        width(Style::ReadLength(style.strokeWidth)),
        evenOdd(IsEvenOddFillRule(style.fillRule)) {}
  Color line;
  Color fill;
  float width;
  bool evenOdd;
};

bool Finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// What the path's line draws of its sub-paths of zero length, after its other records,
// each a path of its own: overlapping dots must not cancel under the even-odd rule.
template <class Record>
void AddDots(const CObjSVG& object, const std::vector<PointF>& at, std::vector<Record>& records, bool& split,
             bool& squareLeftOut) {
  const std::size_t before = records.size();
  for (const PointF& centre : at) object.AddZeroLengthDot(centre, false, records, squareLeftOut);
  if (records.size() == before) return;
  for (std::size_t i = before; i < records.size(); ++i) records[i].joinsPrevious = false;
  split = true;
}

// The token walk both extractions share. Target receives the commands with absolute
// points; it owns the sub-path being built and the finished records. An argument that
// holds no number or gives no point that fits single precision ends the walk, as SVG
// draws a path up to its first error; so does a command whose points made from others
// (curve samples, handles) do not fit, which the target then leaves out.
template <class Target>
void WalkPath(const std::vector<std::wstring>& tokens, Target& target) {
  wchar_t command = L'M';
  PointF cur{0, 0}, last{0, 0};
  std::size_t i = 0;
  while (i < tokens.size()) {
    const std::wstring& token = tokens[i];
    if (token.size() == 1 && IsCommandLetter(token[0])) {
      if (Upper(token[0]) == L'Z') {
        cur = target.Close();
        command = L'M';
      } else {
        command = token[0];
      }
      ++i;
      continue;
    }
    const wchar_t upper = Upper(command);
    const std::size_t need = ArgumentCount(upper);
    if (need == 0 || tokens.size() - i < need) break;
    const bool relative = command != upper;
    bool ok = true;
    const auto value = [&](std::size_t k) -> float {
      try {
        const float v = static_cast<float>(SVG_GetMeasurementAsTenthMM(tokens[i + k]));
        if (std::isfinite(v)) return v;
      } catch (const SVGReaderException&) {
      }
      ok = false;
      return 0;
    };
    const auto point = [&](std::size_t k) {
      PointF p{value(k), value(k + 1)};
      if (relative) p = {cur.x + p.x, cur.y + p.y};
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) ok = false;
      return p;
    };
    PointF end{};
    switch (upper) {
      case L'M':
        end = point(0);
        if (!ok) break;
        if (!target.Move(end)) ok = false;
        last = end;
        command = relative ? L'l' : L'L';
        break;
      case L'L':
        end = point(0);
        if (!ok) break;
        if (!target.Line(cur, end)) ok = false;
        last = end;
        break;
      case L'H':
      case L'V': {
        float v = value(0);
        const float base = upper == L'H' ? cur.x : cur.y;
        if (relative) v = base + v;
        end = upper == L'H' ? PointF{v, cur.y} : PointF{cur.x, v};
        if (!std::isfinite(v)) ok = false;
        if (!ok) break;
        if (!target.Line(cur, end)) ok = false;
        last = end;
        break;
      }
      case L'A': {
        const float rx = value(0), ry = value(1);
        long long rotation = 0;
        if (!ReadLeadingInteger(tokens[i + 2], rotation)) rotation = 0;
        const int largeArc = tokens[i + 3].empty() || tokens[i + 3][0] != L'0';
        const int sweep = tokens[i + 4].empty() || tokens[i + 4][0] != L'0';
        end = point(5);
        if (!ok) break;
        if (!target.Arc(cur, end, rx, ry, static_cast<int>(rotation), largeArc, sweep)) ok = false;
        last = end;
        break;
      }
      case L'Q':
      case L'T': {
        const PointF control = upper == L'Q' ? point(0) : Reflect(cur, last);
        end = point(upper == L'Q' ? 2 : 0);
        if (!std::isfinite(control.x) || !std::isfinite(control.y)) ok = false;
        if (!ok) break;
        if (!target.Quadratic(cur, control, end, upper == L'T')) ok = false;
        last = control;
        break;
      }
      case L'C':
      case L'S': {
        const PointF first = upper == L'C' ? point(0) : Reflect(cur, last);
        const PointF second = point(upper == L'C' ? 2 : 0);
        end = point(upper == L'C' ? 4 : 2);
        if (!std::isfinite(first.x) || !std::isfinite(first.y)) ok = false;
        if (!ok) break;
        if (!target.Cubic(cur, first, second, end, upper == L'S')) ok = false;
        last = second;
        break;
      }
      default:
        break;
    }
    if (!ok) break;
    cur = end;
    i += need;
  }
  target.Flush();
}

// Every command's points are checked before any joins the sub-path; a drawing command
// with nothing before it (after a close) starts at the current point.
class CardinalTarget {
 public:
  // Lengths and distances are judged through toDrawing, from the path's user space to
  // drawing space.
  CardinalTarget(const Style& style, const CMatrix3x3& toDrawing) : m_paint(style), m_toDrawing(toDrawing) {}

  bool Move(PointF p) {
    Flush();
    Add(p, kCorner);
    return true;
  }
  // A step that does not move adds no point.
  bool Line(PointF cur, PointF p) {
    StartAt(cur);
    if (p != m_points.back()) Add(p, kCorner);
    m_drew = true;
    return true;
  }
  bool Arc(PointF cur, PointF p, float rx, float ry, int rotation, int largeArc, int sweep) {
    std::vector<PointF> arc;
    PathObjSVG::MakeArcPoints(cur, p, rx, ry, rotation, largeArc, sweep, arc);
    if (!std::all_of(arc.begin(), arc.end(), Finite)) return false;
    for (std::size_t k = 0; k < arc.size(); ++k) Add(arc[k], k == 0 || k + 1 == arc.size() ? kCorner : kCurve);
    m_drew = m_drew || !arc.empty();
    return true;
  }
  // Nine samples on the curve; the end is a corner.
  bool Quadratic(PointF cur, PointF c, PointF p, bool smooth) {
    PointF samples[9];
    for (int k = 1; k <= 9; ++k) {
      const float kf = static_cast<float>(k);
      const PointF a{cur.x + (c.x - cur.x) * kf / 9.0f, cur.y + (c.y - cur.y) * kf / 9.0f};
      const PointF b{c.x + (p.x - c.x) * kf / 9.0f, c.y + (p.y - c.y) * kf / 9.0f};
      samples[k - 1] = {static_cast<float>(double(a.x) + (double(b.x) - a.x) * k / 9.0),
                        static_cast<float>(double(a.y) + (double(b.y) - a.y) * k / 9.0)};
      if (!Finite(a) || !Finite(b) || !Finite(samples[k - 1])) return false;
    }
    if (smooth && !m_flags.empty()) m_flags.back() = kCurve;
    StartAt(cur);
    for (int k = 0; k < 9; ++k) Add(samples[k], k == 8 ? kCorner : kCurve);
    m_drew = true;
    return true;
  }
  // Eighteen samples on the curve; the end is a corner.
  bool Cubic(PointF cur, PointF c1, PointF c2, PointF p, bool /*smooth*/) {
    const auto axis = [](float p0, float p1, float p2, float p3, float t) {
      const float a1 = 3.0f * (p1 - p0);
      const float a2 = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
      const float a3 = 3.0f * p1 - p0 - 3.0f * p2 + p3;
      const float t2 = t * t, t3 = t2 * t;
      return ((a1 * t + p0) + a2 * t2) + a3 * t3;
    };
    PointF samples[18];
    for (int k = 1; k <= 18; ++k) {
      const float t = static_cast<float>(k) / 18.0f;
      samples[k - 1] = {axis(cur.x, c1.x, c2.x, p.x, t), axis(cur.y, c1.y, c2.y, p.y, t)};
      if (!Finite(samples[k - 1])) return false;
    }
    StartAt(cur);
    for (int k = 0; k < 18; ++k) Add(samples[k], k == 17 ? kCorner : kCurve);
    m_drew = true;
    return true;
  }
  PointF Close() {
    PointF next{0, 0};
    if (!m_points.empty()) next = m_points.front();
    if (!ZeroLength()) {
      CCardinalPathData record(m_points, m_flags, m_paint.line, m_paint.fill, m_paint.width);
      CloseRecord(record);
      m_result.push_back(std::move(record));
    } else if (!m_points.empty()) {
      m_dots.push_back(m_points.front());
    }
    Clear();
    return next;
  }
  void Flush() {
    if (m_points.size() >= 2 && !ZeroLength()) {
      // Ends that meet are made to meet exactly: the node maker tells a closed path by them.
      if (Near(m_points.front(), m_points.back(), kClosedEnds, m_toDrawing)) m_points.back() = m_points.front();
      m_result.emplace_back(m_points, m_flags, m_paint.line, m_paint.fill, m_paint.width);
    } else if (m_drew && !m_points.empty() && ZeroLength()) {
      m_dots.push_back(m_points.front());
    }
    Clear();
  }
  // Whether some sub-path had no length.
  bool HadZeroLength() const { return !m_dots.empty(); }
  // The sub-paths with the object's line, made into the fill's and the line's records.
  std::vector<CCardinalPathData> TakeResult(const CObjSVG& object, bool& split, NonZeroFills& nonZero,
                                            bool& squareLeftOut) {
    for (CCardinalPathData& record : m_result) object.ApplyLine(record);
    split = ComposeFillAndLine(m_result, m_paint.evenOdd, nonZero);
    AddDots(object, m_dots, m_result, split, squareLeftOut);
    return std::move(m_result);
  }

 private:
  void Add(PointF p, int flag) {
    m_points.push_back(p);
    m_flags.push_back(flag);
  }
  void StartAt(PointF cur) {
    if (m_points.empty()) Add(cur, kCorner);
  }
  void Clear() {
    m_points.clear();
    m_flags.clear();
    m_drew = false;
  }
  // Ends that meet already are made to meet exactly, others get the first point again.
  void CloseRecord(CCardinalPathData& record) const {
    if (Near(record.points.back(), record.points.front(), kClosedEnds, m_toDrawing)) {
      record.points.back() = record.points.front();
      return;
    }
    record.points.push_back(record.points.front());
    record.cornerFlags.push_back(record.cornerFlags.front());
  }

  bool ZeroLength() const { return IsOfZeroLength(m_points, m_toDrawing); }

  PathPaint m_paint;
  CMatrix3x3 m_toDrawing;
  std::vector<PointF> m_points;
  std::vector<int> m_flags;
  std::vector<CCardinalPathData> m_result;
  // A drawing command since the move-to: a sub-path that draws caps, were it of zero length.
  bool m_drew = false;
  std::vector<PointF> m_dots;  // where sub-paths of zero length stand
};

class BezierTarget {
 public:
  BezierTarget(const Style& style, const CMatrix3x3& toDrawing) : m_paint(style), m_toDrawing(toDrawing) {}

  bool Move(PointF p) {
    Flush();
    AddTriple(p, p, p, kCornerAnchor);
    return true;
  }
  // A step that does not move adds no triple.
  bool Line(PointF cur, PointF p) {
    const Mark mark = Begin(cur);
    if (p != m_points[m_points.size() - 2]) AddTriple(p, p, p, kCornerAnchor);
    return Drew(Accept(mark));
  }
  bool Arc(PointF cur, PointF p, float rx, float ry, int rotation, int largeArc, int sweep) {
    const std::vector<PointF> arc = MakeBezierCurvesForArc(cur, p, rx, ry, rotation, largeArc, sweep);
    const std::size_t triples = arc.size() / 3;
    const Mark mark = Here();
    std::size_t from = 0;
    // An arc right after a move-to starts on the move-to's anchor (or next to it): that
    // anchor takes the arc's first handle and stands for the arc's first anchor.
    if (m_points.size() == 3 && triples >= 2 && m_points[0] == m_points[1] && m_points[1] == m_points[2] &&
        Near(arc[1], m_points[1], 0.1f, m_toDrawing)) {
      m_points[2] = arc[2];
      from = 1;
    }
    for (std::size_t k = from; k < triples; ++k)
      AddTriple(arc[3 * k], arc[3 * k + 1], arc[3 * k + 2], k == 0 || k + 1 == triples ? kCornerAnchor : kSmoothAnchor);
    return triples == 0 ? Accept(mark) : Drew(Accept(mark));
  }
  // The quadratic as its exact cubic.
  bool Quadratic(PointF cur, PointF c, PointF p, bool smooth) {
    const PointF c1{cur.x + 2 * (c.x - cur.x) / 3, cur.y + 2 * (c.y - cur.y) / 3};
    const PointF c2{p.x + 2 * (c.x - p.x) / 3, p.y + 2 * (c.y - p.y) / 3};
    if (!Finite(c1) || !Finite(c2)) return false;
    return Cubic(cur, c1, c2, p, smooth);
  }
  bool Cubic(PointF cur, PointF c1, PointF c2, PointF p, bool smooth) {
    const Mark mark = Begin(cur);
    if (smooth && mark.size >= 3) m_states[m_states.size() - 2] = kSmoothAnchor;
    m_points.back() = c1;
    AddTriple(c2, p, p, kCornerAnchor);
    return Drew(Accept(mark));
  }
  PointF Close() {
    if (m_points.size() >= 4 && !ZeroLength()) {
      Tidy();
      CKyvBezierPathData record(m_points, m_states, m_paint.line, m_paint.fill, m_paint.width);
      record.ClosePath();
      m_result.push_back(std::move(record));
    } else if (m_points.size() >= 2 && ZeroLength()) {
      m_dots.push_back(m_points[1]);
    }
    const PointF next = m_points.size() >= 2 ? m_points[1] : PointF{0, 0};
    Clear();
    return next;
  }
  void Flush() {
    Tidy();
    if (m_points.size() >= 4 && !ZeroLength())
      m_result.emplace_back(m_points, m_states, m_paint.line, m_paint.fill, m_paint.width);
    else if (m_drew && m_points.size() >= 2 && ZeroLength())
      m_dots.push_back(m_points[1]);
    Clear();
  }
  // Whether some sub-path had no length.
  bool HadZeroLength() const { return !m_dots.empty(); }
  // The sub-paths with the object's line, made into the fill's and the line's records.
  std::vector<CKyvBezierPathData> TakeResult(const CObjSVG& object, bool& split, NonZeroFills& nonZero,
                                             bool& squareLeftOut) {
    for (CKyvBezierPathData& record : m_result) object.ApplyLine(record);
    split = ComposeFillAndLine(m_result, m_paint.evenOdd, nonZero);
    AddDots(object, m_dots, m_result, split, squareLeftOut);
    return std::move(m_result);
  }

 private:
  // What a command changes of the sub-path before it, to take it back.
  struct Mark {
    std::size_t size;
    PointF lastHandle;
    StatesBezierPoint lastAnchorState;
  };
  Mark Here() const {
    return {m_points.size(), m_points.empty() ? PointF{} : m_points.back(),
            m_states.size() >= 2 ? m_states[m_states.size() - 2] : kCornerAnchor};
  }
  Mark Begin(PointF cur) {
    const Mark mark = Here();
    if (m_points.empty()) AddTriple(cur, cur, cur, kCornerAnchor);
    return mark;
  }
  // The command's points, and the handles the tidying makes of them, must fit single
  // precision; else the command is taken back.
  bool Accept(const Mark& mark) {
    const std::vector<PointF>& p = m_points;
    bool fits = true;
    for (std::size_t i = mark.size; i < p.size() && fits; ++i) fits = Finite(p[i]);
    const std::size_t n = p.size();
    for (std::size_t i = mark.size < 3 ? 1 : mark.size - 2; i + 1 < n && fits; i += 3) {
      if (i == 1) fits = Finite(Reflect(p[1], p[2]));
      if (fits && i >= 4) {
        fits = Finite(Reflect(p[i], p[i - 1]));
        // A straight side gets handles a third of the way along it.
        if (fits && p[i - 3] == p[i - 2] && p[i - 1] == p[i]) fits = Finite({p[i].x - p[i - 3].x, p[i].y - p[i - 3].y});
      }
    }
    if (fits) return true;
    m_points.resize(mark.size);
    m_states.resize(mark.size);
    if (!m_points.empty()) {
      m_points.back() = mark.lastHandle;
      m_states[m_states.size() - 2] = mark.lastAnchorState;
    }
    return false;
  }
  void AddTriple(PointF in, PointF anchor, PointF out, StatesBezierPoint state) {
    m_points.insert(m_points.end(), {in, anchor, out});
    m_states.insert(m_states.end(), {kHandle, state, kHandle});
  }
  void Clear() {
    m_points.clear();
    m_states.clear();
    m_drew = false;
  }
  bool Drew(bool accepted) {
    m_drew = m_drew || accepted;
    return accepted;
  }
  // Gives the end handles their directions, and pulls the handles of the corners of
  // straight sides a third of the way along them; curves stay as they are written, also
  // where a handle lies on its anchor.
  void Tidy() {
    std::vector<PointF>& p = m_points;
    const std::size_t n = p.size();
    if (n >= 6) {
      if (Near(p[1], p[n - 2], kClosedEnds, m_toDrawing)) {
        // Closed: the ends meet exactly, as the node maker tells a closed path by them.
        p[n - 2] = p[1];
        p[0] = p[n - 3];
        p[n - 1] = p[2];
      } else {
        p[0] = Reflect(p[1], p[2]);
        p[n - 1] = Reflect(p[n - 2], p[n - 3]);
      }
    }
    if (n >= 9) {
      // Side j runs from anchor 3j + 1 to anchor 3j + 4.
      std::vector<bool> straight(n / 3 - 1);
      for (std::size_t j = 0; j < straight.size(); ++j)
        straight[j] = p[3 * j + 2] == p[3 * j + 1] && p[3 * j + 3] == p[3 * j + 4];
      for (std::size_t i = 4; i + 4 < n; i += 3) {
        if (m_states[i] != kCornerAnchor) continue;
        const PointF anchor = p[i];
        if (straight[i / 3 - 1])
          p[i - 1] = {anchor.x + (p[i - 3].x - anchor.x) / 3, anchor.y + (p[i - 3].y - anchor.y) / 3};
        if (straight[i / 3])
          p[i + 1] = {anchor.x + (p[i + 3].x - anchor.x) / 3, anchor.y + (p[i + 3].y - anchor.y) / 3};
      }
    }
  }

  bool ZeroLength() const { return IsOfZeroLength(m_points, m_toDrawing); }

  PathPaint m_paint;
  CMatrix3x3 m_toDrawing;
  std::vector<PointF> m_points;
  std::vector<StatesBezierPoint> m_states;
  std::vector<CKyvBezierPathData> m_result;
  bool m_drew = false;  // as in CardinalTarget
  std::vector<PointF> m_dots;
};

template <class Target>
auto Extract(const PathObjSVG& path, bool& keepSeparate, NonZeroFills& nonZero, bool* squareLeftOut,
             bool* zeroLength) {
  Target target(path.style, path.spaceToDrawing * path.matrix);
  WalkPath(path.pathTokens, target);
  bool split = false, square = false;
  auto records = target.TakeResult(path, split, nonZero, square);
  if (squareLeftOut != nullptr && square) *squareLeftOut = true;
  if (zeroLength != nullptr && target.HadZeroLength()) *zeroLength = true;
  if (split) keepSeparate = true;
  return records;
}

}  // namespace

bool TrySlurpNumber(const std::wstring& text, std::size_t& position) {
  std::size_t i = position;
  const std::size_t size = text.size();
  if (i < size && (text[i] == L'+' || text[i] == L'-')) ++i;
  std::size_t digits = 0;
  while (i < size && IsDigit(text[i])) ++i, ++digits;
  if (i < size && text[i] == L'.') {
    ++i;
    while (i < size && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < size && (text[i] == L'e' || text[i] == L'E')) {
    ++i;
    if (i < size && (text[i] == L'+' || text[i] == L'-')) ++i;
    std::size_t exponent = 0;
    while (i < size && IsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  position = i;
  return true;
}

SVGPathTokens ReadSVGPathTokens(const std::wstring& data) {
  static const std::wstring kSeparators = L" ,\t\n\f\r";
  SVGPathTokens read;
  // The command the numbers belong to, and how many of its arguments are read.
  wchar_t command = L'M';
  std::size_t argument = 0;
  std::size_t position = 0;
  while (position < data.size()) {
    const wchar_t c = data[position];
    if (kSeparators.find(c) != std::wstring::npos) {
      ++position;
      continue;
    }
    // Path data begins with a move-to; without one, the whole of it is in error.
    if (read.tokens.empty() && c != L'M' && c != L'm') break;
    if (IsCommandLetter(c)) {
      const std::size_t need = ArgumentCount(Upper(command));
      if (need != 0 && argument % need != 0) break;
      read.tokens.emplace_back(1, c);
      command = Upper(c) == L'Z' ? L'M' : c;
      argument = 0;
      ++position;
      continue;
    }
    const std::size_t begin = position;
    const std::size_t slot = argument % 7;
    if (Upper(command) == L'A' && (slot == 3 || slot == 4)) {
      if (c != L'0' && c != L'1') break;
      ++position;
    } else if (!TrySlurpNumber(data, position)) {
      break;
    }
    read.tokens.push_back(data.substr(begin, position - begin));
    ++argument;
  }
  if (position < data.size()) read.errorAt = position;
  return read;
}

bool PathObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  if (name != L"d") return false;
  SVGPathTokens read = ReadSVGPathTokens(value);
  if (read.errorAt != std::wstring::npos) {
    constexpr std::size_t kShown = 24;
    const std::wstring rest = value.substr(read.errorAt, kShown);
    skipped.push_back(L"d: from \"" + rest + (value.size() - read.errorAt > kShown ? L"...\"" : L"\""));
  }
  pathTokens = std::move(read.tokens);
  return true;
}

void PathObjSVG::ApplyDefaultStyleIfNotPresent() {
  if (style.stroke.empty()) style.stroke = L"none";
  if (style.fill.empty()) {
    double opacity = 0;
    if (style.fillOpacity.empty() || !ReadLeadingDecimal(style.fillOpacity, opacity)) {
      style.fill = L"black";
    } else {
      opacity = std::clamp(opacity, 0.0, 1.0);
      const double level = (1 - opacity) * 255;
      const int grey = Maths::RoundHalfAwayFromZero(level) & 0xff;
      static const wchar_t kHex[] = L"0123456789abcdef";
      const std::wstring pair{kHex[grey >> 4], kHex[grey & 15]};
      style.fill = L"#" + pair + pair + pair;
      // The grey stands for the opacity already; it must not fade the fill once more.
      style.fillOpacity.clear();
    }
  }
  if (style.strokeWidth.empty()) style.strokeWidth = L"1px";
}

std::unique_ptr<CCardinalPathData> PathObjSVG::ExtractTransformedCardinalCurveData() const { return nullptr; }

std::unique_ptr<CKyvBezierPathData> PathObjSVG::ExtractTransformedKyvBezierCurveData() const { return nullptr; }

std::vector<CCardinalPathData> PathObjSVG::ExtractCardinalPathData(bool& keepSeparate) const {
  NonZeroFills nonZero;
  return Extract<CardinalTarget>(*this, keepSeparate, nonZero, nullptr, nullptr);
}

std::vector<CKyvBezierPathData> PathObjSVG::ExtractBezierPathData(bool& keepSeparate) const {
  NonZeroFills nonZero;
  return Extract<BezierTarget>(*this, keepSeparate, nonZero, nullptr, nullptr);
}

std::vector<CCardinalPathData> PathObjSVG::ExtractCardinalPathData(bool& keepSeparate, NonZeroFills& nonZero,
                                                                   bool* squareLeftOut, bool* zeroLength) const {
  return Extract<CardinalTarget>(*this, keepSeparate, nonZero, squareLeftOut, zeroLength);
}

std::vector<CKyvBezierPathData> PathObjSVG::ExtractBezierPathData(bool& keepSeparate, NonZeroFills& nonZero,
                                                                  bool* squareLeftOut, bool* zeroLength) const {
  return Extract<BezierTarget>(*this, keepSeparate, nonZero, squareLeftOut, zeroLength);
}

std::string PathObjSVG::itoa(int value, int base) {
  if (base < 2 || base > 16) return {};
  static const char kDigits[] = "0123456789abcdef";
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[magnitude % static_cast<unsigned>(base)]);
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude != 0);
  if (value < 0) digits.insert(digits.begin(), '-');
  return digits;
}

}  // namespace KyvSoftware::RorodIdev
