/*
 * Turns plotter text into a tree of paths. LoadHPGLGraphics takes one command at a time from
 * ReadCommand and gives it to the parser, which keeps the pen table, the current line and the run
 * of points gathered so far. FlushLineSegments turns that run into a child path on a pen-up move,
 * when a pen is selected and when the text ends. A command the parser refuses rejects the whole
 * text, and the caller's pointer is set on success alone.
 */
#include "draw/io/HPGLImport.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "draw/CardinalPath.h"
#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "draw/io/CStringlikeStdString.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev::IO {

using CommonTypes::PointI;

namespace {

constexpr const char* kDelimiters = ";, ";

// The leading decimal number of the text, as std::stoi reads it (leading white space, a
// sign, digits, the rest ignored); nothing without digits or outside 32 bits.
optional<int> LeadingInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return {};
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops before value can overflow, yet lets 2147483648 through for the sake of "-2147483648";
    // without the minus sign the range test below refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1) return {};
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return {};
  return static_cast<int>(value);
}

// Plotter units to tenths of a millimetre, truncated toward zero, y flipped.
PointI ToDrawing(int x, int y) { return {x / 4, -(y / 4)}; }

// One command: line ends before it are skipped, a line end or ';' ends it (';' kept).
// False when the stream had nothing more before a command began.
bool ReadCommand(IArchiverStream& stream, std::string& command) {
  command.clear();
  for (;;) {
    char c = 0;
    // A last command without ';' or line end still counts.
    if (stream.Read(&c, 1) != 1) return !command.empty();
    if (c == '\n' || c == '\r') {
      // This also swallows the second half of a "\r\n" pair and the line end after a ';'.
      if (command.empty()) continue;
      return true;
    }
    command.push_back(c);
    if (c == ';') return true;
  }
}

class Parser {
 public:
  Parser(CGroupBase& node, LineProperties line) : m_node(node), m_line(std::move(line)) { m_fill.m_type = FillNone; }

  // False for a number that cannot be read or a pen beyond the bound.
  bool Handle(const std::string& command) {
    const CStringlikeStdString text(command);
    // "PU400,0;" splits into "PU" and "400,0;".
    const CStringlikeStdString op = text.Left(2);
    const CStringlikeStdString params = text.Mid(2);
    if (op == "PC") return PenColour(params);
    if (op == "SP") return SelectPen(params);
    if (op == "PU") return Move(params, false);
    if (op == "PD") return Move(params, true);
    return true;
  }

  void Finish() { FlushLineSegments(&m_node, m_run, m_fill, m_line); }

 private:
  // Callers pass n above 0; a negative one would turn huge in the cast.
  bool GrowPens(int n) {
    if (n > kHPGLMaxPen) return false;
    if (m_pens.size() < static_cast<std::size_t>(n)) m_pens.resize(static_cast<std::size_t>(n), 0);
    return true;
  }

  bool PenColour(const CStringlikeStdString& params) {
    int position = 0;
    CStringlikeStdString tokens[4];
    for (CStringlikeStdString& t : tokens) {
      t = params.Tokenize(kDelimiters, position);
      // Fewer than four values make the command a no-op, even if one of them is no number.
      if (t.Str().empty()) return true;
    }
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
      const optional<int> n = LeadingInt(tokens[i].Str());
      if (!n) return false;
      v[i] = *n;
    }
    if (v[0] <= 0) return true;
    if (!GrowPens(v[0])) return false;
    const auto component = [](int c) { return static_cast<std::uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
    // "PC2,255,128,300;" stores 0xFFFF80FF at index 1. The line in use keeps its colour until the
    // next "SP".
    m_pens[static_cast<std::size_t>(v[0] - 1)] =
        0xFF000000u | component(v[1]) << 16 | component(v[2]) << 8 | component(v[3]);
    return true;
  }

  bool SelectPen(const CStringlikeStdString& params) {
    const optional<int> n = LeadingInt(params.Str());
    if (!n) return false;
    if (*n <= 0) return true;
    if (!GrowPens(*n)) return false;
    // Comes before the colour changes, so that the points gathered so far keep the old one.
    FlushLineSegments(&m_node, m_run, m_fill, m_line);
    m_line.m_colour = m_pens[static_cast<std::size_t>(*n - 1)];
    return true;
  }

  // A pen-up move closes the run and its point begins the next one, which is how a path gets its
  // starting point. "PU0,0;PD400,0;PD400,400;PU0,0;" gives a path (0,0), (100,0), (100,-100) and
  // leaves a run with the single point (0,0), which makes no path.
  bool Move(const CStringlikeStdString& params, bool penDown) {
    int position = 0;
    const CStringlikeStdString first = params.Tokenize(kDelimiters, position);
    if (first.Str().empty()) return true;
    const optional<int> x = LeadingInt(first.Str());
    if (!x) return false;
    const CStringlikeStdString second = params.Tokenize(kDelimiters, position);
    if (second.Str().empty()) return true;
    const optional<int> y = LeadingInt(second.Str());
    if (!y) return false;
    const PointI point = ToDrawing(*x, *y);
    // A plotter position beyond the drawing range is no number a drawing can hold.
    constexpr auto kRange = static_cast<std::int64_t>(kDrawingRange);
    if (std::llabs(point.x) > kRange || std::llabs(point.y) > kRange) return false;
    if (!penDown) FlushLineSegments(&m_node, m_run, m_fill, m_line);
    m_run.push_back(point);
    return true;
  }

  CGroupBase& m_node;
  FillProperties m_fill;
  LineProperties m_line;
  std::vector<Color> m_pens;  // pen n at index n - 1
  std::vector<PointI> m_run;
};

}  // namespace

int LoadHPGLGraphics(IArchiverStream& stream, unsigned long long endPosition, std::unique_ptr<CNode>& out,
                     bool asGroup, LineProperties line) {
  std::unique_ptr<CGroupBase> node;
  if (asGroup)
    node = std::make_unique<CGroup>();
  else
    node = std::make_unique<CRoot>();
  Parser parser(*node, std::move(line));

  int status = kHPGLStatusOK;
  unsigned long long handled = 0;
  std::string command;
  while (stream.GetPos() < endPosition && ReadCommand(stream, command)) {
    if (handled == 0 && command.compare(0, 3, "IN;") != 0) {
      status = kHPGLStatusNotHPGL;
      break;
    }
    if (!parser.Handle(command)) {
      status = kHPGLStatusNotHPGL;
      break;
    }
    ++handled;
  }

  // Stands before the returns below, so that a failure too leaves the stream no further than
  // endPosition.
  if (stream.GetPos() > endPosition) stream.SetPos(endPosition);
  if (status != kHPGLStatusOK) return status;
  if (handled == 0) return kHPGLStatusNotHPGL;
  // Adds the last run, which need not be followed by a pen-up move; the test for children relies
  // on it.
  parser.Finish();
  if (node->GetKids().empty()) return kHPGLStatusNoPath;
  out = std::move(node);
  return kHPGLStatusOK;
}

std::vector<std::string> CollectHPGLCommandListDummy() { return {"IN;", "EN;"}; }

void FlushLineSegments(CGroupBase* group, std::vector<PointI>& points, const FillProperties& fill,
                       const LineProperties& line) {
  if (group != nullptr && points.size() >= 2) {
    std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
    const std::vector<int> corners(points.size(), 1);
    path->AddCurve(points.data(), corners.data(), points.size());
    path->SetFill(fill);
    path->SetLine(line);
    group->ChildAdd(std::shared_ptr<CNode>(std::move(path)));
  }
  // Also when no path was made, or a lone point would be joined to the next run.
  points.clear();
}

}  // namespace KyvSoftware::RorodIdev::IO
