#include "vectors/SVGPathObject.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "maths/Rounding.h"
#include "vectors/SVGArcs.h"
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

bool Near(PointF a, PointF b, float limit) { return std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit; }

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

// The colours and width every record of the path takes from its style.
struct PathPaint {
  explicit PathPaint(const Style& style)
      : line(style.LineColour()),
        fill(style.FillColour()),
        width(Style::ReadLength(style.strokeWidth)),
        filled(!(style.fill.empty() || style.fill == L"none")) {}
  Color line;
  Color fill;
  float width;
  bool filled;  // an open sub-path then gives a fill record and a line record
};

// The token walk both extractions share. Target receives the commands with absolute
// points; it owns the sub-path being built and the finished records. An argument that
// holds no number or gives no point that fits single precision ends the walk, as SVG
// draws a path up to its first error.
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
        target.Move(end);
        last = end;
        command = relative ? L'l' : L'L';
        break;
      case L'L':
        end = point(0);
        if (!ok) break;
        target.Line(end);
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
        target.Straight(cur, end);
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
        target.Arc(cur, end, rx, ry, static_cast<int>(rotation), largeArc, sweep);
        last = end;
        break;
      }
      case L'Q':
      case L'T': {
        const PointF control = upper == L'Q' ? point(0) : Reflect(cur, last);
        end = point(upper == L'Q' ? 2 : 0);
        if (!std::isfinite(control.x) || !std::isfinite(control.y)) ok = false;
        if (!ok) break;
        target.Quadratic(cur, control, end, upper == L'T');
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
        target.Cubic(cur, first, second, end, upper == L'S');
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

class CardinalTarget {
 public:
  CardinalTarget(const Style& style, bool& keepSeparate) : m_paint(style), m_keepSeparate(keepSeparate) {}

  void Move(PointF p) {
    Flush();
    Add(p, kCorner);
  }
  void Line(PointF p) { Add(p, kCorner); }
  void Straight(PointF cur, PointF p) {
    if (m_points.empty()) Add(cur, kCorner);
    Add(p, kCorner);
  }
  void Arc(PointF cur, PointF p, float rx, float ry, int rotation, int largeArc, int sweep) {
    std::vector<PointF> arc;
    PathObjSVG::MakeArcPoints(cur, p, rx, ry, rotation, largeArc, sweep, arc);
    for (std::size_t k = 0; k < arc.size(); ++k) Add(arc[k], k == 0 || k + 1 == arc.size() ? kCorner : kCurve);
  }
  // Nine samples on the curve; the end is a corner.
  void Quadratic(PointF cur, PointF c, PointF p, bool smooth) {
    if (smooth && !m_flags.empty()) m_flags.back() = kCurve;
    for (int k = 1; k <= 9; ++k) {
      const float kf = static_cast<float>(k);
      const PointF a{cur.x + (c.x - cur.x) * kf / 9.0f, cur.y + (c.y - cur.y) * kf / 9.0f};
      const PointF b{c.x + (p.x - c.x) * kf / 9.0f, c.y + (p.y - c.y) * kf / 9.0f};
      Add({static_cast<float>(double(a.x) + (double(b.x) - a.x) * k / 9.0),
           static_cast<float>(double(a.y) + (double(b.y) - a.y) * k / 9.0)},
          k == 9 ? kCorner : kCurve);
    }
  }
  // Eighteen samples on the curve; the end is a corner.
  void Cubic(PointF cur, PointF c1, PointF c2, PointF p, bool /*smooth*/) {
    const auto axis = [](float p0, float p1, float p2, float p3, float t) {
      const float a1 = 3.0f * (p1 - p0);
      const float a2 = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
      const float a3 = 3.0f * p1 - p0 - 3.0f * p2 + p3;
      const float t2 = t * t, t3 = t2 * t;
      return ((a1 * t + p0) + a2 * t2) + a3 * t3;
    };
    for (int k = 1; k <= 18; ++k) {
      const float t = static_cast<float>(k) / 18.0f;
      Add({axis(cur.x, c1.x, c2.x, p.x, t), axis(cur.y, c1.y, c2.y, p.y, t)}, k == 18 ? kCorner : kCurve);
    }
  }
  PointF Close() {
    PointF next{0, 0};
    if (!m_points.empty()) {
      next = m_points.front();
      CCardinalPathData record(m_points, m_flags, m_paint.line, m_paint.fill, m_paint.width);
      CloseRecord(record);
      m_result.push_back(std::move(record));
    }
    Clear();
    return next;
  }
  void Flush() {
    if (m_points.size() >= 2) {
      const bool closed = Near(m_points.front(), m_points.back(), kClosedEnds);
      // Ends that meet are made to meet exactly: the node maker tells a closed path by them.
      if (closed) m_points.back() = m_points.front();
      if (!m_paint.filled || closed) {
        m_result.emplace_back(m_points, m_flags, m_paint.line, m_paint.fill, m_paint.width);
      } else {
        CCardinalPathData fill(m_points, m_flags, ColorTransparent, m_paint.fill, m_paint.width);
        CloseRecord(fill);
        m_result.push_back(std::move(fill));
        m_result.emplace_back(m_points, m_flags, m_paint.line, ColorTransparent, m_paint.width);
        m_keepSeparate = true;
      }
    }
    Clear();
  }
  std::vector<CCardinalPathData> TakeResult() { return std::move(m_result); }

 private:
  void Add(PointF p, int flag) {
    m_points.push_back(p);
    m_flags.push_back(flag);
  }
  void Clear() {
    m_points.clear();
    m_flags.clear();
  }
  // Ends that meet already are made to meet exactly, others get the first point again.
  static void CloseRecord(CCardinalPathData& record) {
    if (Near(record.points.back(), record.points.front(), kClosedEnds)) {
      record.points.back() = record.points.front();
      return;
    }
    record.points.push_back(record.points.front());
    record.cornerFlags.push_back(record.cornerFlags.front());
  }

  PathPaint m_paint;
  bool& m_keepSeparate;
  std::vector<PointF> m_points;
  std::vector<int> m_flags;
  std::vector<CCardinalPathData> m_result;
};

class BezierTarget {
 public:
  BezierTarget(const Style& style, bool& keepSeparate) : m_paint(style), m_keepSeparate(keepSeparate) {}

  void Move(PointF p) {
    Flush();
    AddTriple(p, p, p, kCornerAnchor);
  }
  void Line(PointF p) { AddTriple(p, p, p, kCornerAnchor); }
  void Straight(PointF cur, PointF p) {
    StartAt(cur);
    AddTriple(p, p, p, kCornerAnchor);
  }
  void Arc(PointF cur, PointF p, float rx, float ry, int rotation, int largeArc, int sweep) {
    const std::vector<PointF> arc = MakeBezierCurvesForArc(cur, p, rx, ry, rotation, largeArc, sweep);
    const std::size_t triples = arc.size() / 3;
    for (std::size_t k = 0; k < triples; ++k)
      AddTriple(arc[3 * k], arc[3 * k + 1], arc[3 * k + 2],
                k == 0 || k + 1 == triples ? kCornerAnchor : kSmoothAnchor);
  }
  // The quadratic as its exact cubic.
  void Quadratic(PointF cur, PointF c, PointF p, bool smooth) {
    const PointF c1{cur.x + 2 * (c.x - cur.x) / 3, cur.y + 2 * (c.y - cur.y) / 3};
    const PointF c2{p.x + 2 * (c.x - p.x) / 3, p.y + 2 * (c.y - p.y) / 3};
    Cubic(cur, c1, c2, p, smooth);
  }
  void Cubic(PointF cur, PointF c1, PointF c2, PointF p, bool smooth) {
    if (smooth && m_states.size() >= 3) m_states[m_states.size() - 2] = kSmoothAnchor;
    StartAt(cur);
    m_points.back() = c1;
    AddTriple(c2, p, p, kCornerAnchor);
  }
  PointF Close() {
    if (m_points.size() >= 4) {
      Tidy();
      CKyvBezierPathData record(m_points, m_states, m_paint.line, m_paint.fill, m_paint.width);
      record.ClosePath();
      m_result.push_back(std::move(record));
    }
    const PointF next = m_points.size() >= 2 ? m_points[1] : PointF{0, 0};
    Clear();
    return next;
  }
  void Flush() {
    Tidy();
    const std::size_t n = m_points.size();
    if (n >= 4) {
      const bool closed = n >= 6 && Near(m_points[1], m_points[n - 2], kClosedEnds);
      if (!m_paint.filled || closed) {
        m_result.emplace_back(m_points, m_states, m_paint.line, m_paint.fill, m_paint.width);
      } else {
        CKyvBezierPathData fill(m_points, m_states, ColorTransparent, m_paint.fill, m_paint.width);
        fill.ClosePath();
        m_result.push_back(std::move(fill));
        m_result.emplace_back(m_points, m_states, m_paint.line, ColorTransparent, m_paint.width);
        m_keepSeparate = true;
      }
    }
    Clear();
  }
  std::vector<CKyvBezierPathData> TakeResult() { return std::move(m_result); }

 private:
  void AddTriple(PointF in, PointF anchor, PointF out, StatesBezierPoint state) {
    m_points.insert(m_points.end(), {in, anchor, out});
    m_states.insert(m_states.end(), {kHandle, state, kHandle});
  }
  // Curves and straight runs need a previous outgoing handle to start from.
  void StartAt(PointF cur) {
    if (m_points.empty()) AddTriple(cur, cur, cur, kCornerAnchor);
  }
  void Clear() {
    m_points.clear();
    m_states.clear();
  }
  // Drops a move-to that an arc starts on, gives the end handles their directions, and
  // pulls the handles of straight corners a third of the way along their sides.
  void Tidy() {
    std::vector<PointF>& p = m_points;
    if (p.size() >= 6 && p[0] == p[1] && p[1] == p[2] && Near(p[1], p[4], 0.1f)) {
      p.erase(p.begin(), p.begin() + 3);
      m_states.erase(m_states.begin(), m_states.begin() + std::min<std::size_t>(3, m_states.size()));
    }
    const std::size_t n = p.size();
    if (n >= 6) {
      if (Near(p[1], p[n - 2], kClosedEnds)) {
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
      for (std::size_t i = 4; i + 4 < n; i += 3) {
        if (m_states[i] != kCornerAnchor) continue;
        const PointF anchor = p[i];
        if (p[i - 1] == anchor)
          p[i - 1] = {anchor.x + (p[i - 3].x - anchor.x) / 3, anchor.y + (p[i - 3].y - anchor.y) / 3};
        if (p[i + 1] == anchor)
          p[i + 1] = {anchor.x + (p[i + 3].x - anchor.x) / 3, anchor.y + (p[i + 3].y - anchor.y) / 3};
      }
    }
  }

  PathPaint m_paint;
  bool& m_keepSeparate;
  std::vector<PointF> m_points;
  std::vector<StatesBezierPoint> m_states;
  std::vector<CKyvBezierPathData> m_result;
};

template <class Target>
auto Extract(const std::vector<std::wstring>& tokens, const Style& style, bool& keepSeparate) {
  bool split = false;
  Target target(style, split);
  WalkPath(tokens, target);
  if (split) keepSeparate = true;
  return target.TakeResult();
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
  return Extract<CardinalTarget>(pathTokens, style, keepSeparate);
}

std::vector<CKyvBezierPathData> PathObjSVG::ExtractBezierPathData(bool& keepSeparate) const {
  return Extract<BezierTarget>(pathTokens, style, keepSeparate);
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
