/*
 * Checks what drawing a path, the filled area of a path or a whole node tree asks of a graphics
 * context: which fills and strokes, in which order, with which colours and points. The usual way
 * is to build nodes, draw them into a Recorder, which keeps each call as a Call with its own copy
 * of the path, compare the summary string first and then single points or raw bytes. Drawing split
 * over threads is replayed into a Recorder too, so both ways are compared in one form. The last
 * test paints a real bitmap through cairo and reads pixels back.
 */
#include "draw/render/DrawRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/PolylinePath.h"
#include "draw/Root.h"
#include "draw/render/Brush.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "draw/render/RecordingContext.h"
#include "draw/render/RenderTestSupport.h"
#include "fundamentals/WorkPool.h"

namespace draw_renderer_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::PolylinePath;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

// What a renderer asked of its context.
struct Call {
  char kind;          // 'F' fill, 'S' stroke
  // Stays 0 for a brush that is not solid, which the summary alone cannot tell from a solid fill
  // of transparent black; the brush kind in type can.
  Color color;        // of the solid brush or the pen
  // A fill called with a null brush is kept as -2.
  std::int32_t type;  // brush kind, -1 for strokes
  Pen pen;
  // A copy in curve form, so it can still be read after the drawing call has returned and the
  // caller has reused its own path.
  GraphicsPath path;
};

// The path's sub-paths, whichever form they came in, as curves.
GraphicsPath AsCurvesOnly(const GraphicsPath& path) {
  GraphicsPath plain;
  plain.curves = path.AsCurves();
  // The fill rule is no part of what AsCurves() returns. Without this line each recorded path
  // would show the rule of a fresh GraphicsPath and the fill rule checks would mean nothing.
  plain.fillMode = path.fillMode;
  return plain;
}

// Turns each call into a value that outlives it. Pen and path are dereferenced and must not be
// null, while a null brush is recorded. The compositing mode reads as SourceOver whatever is set,
// so a test that cares about modes has to override both mode methods.
class Recorder : public IGraphicsContext {
 public:
  void FillPath(Brush* brush, GraphicsPath* path) override {
    const auto* solid = dynamic_cast<SolidBrush*>(brush);
    calls.push_back({'F', solid ? solid->color : 0u, brush ? brush->GetType() : -2, Pen(), AsCurvesOnly(*path)});
  }
  void DrawPath(Pen* pen, GraphicsPath* path) override {
    calls.push_back({'S', pen->color, -1, *pen, AsCurvesOnly(*path)});
  }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}

  // "F:ff112233 S:..." for messages and comparisons.
  std::string Summary() const {
    std::string out;
    // A letter, a colon, eight hex digits, a space and the terminator take 12 of the 16 bytes.
    char buf[16];
    for (const Call& c : calls) {
      std::snprintf(buf, sizeof buf, "%c:%08x ", c.kind, c.color);
      out += buf;
    }
    return out;
  }

  std::vector<Call> calls;
};

// The first corner is repeated as a fifth point, because a path counts as closed when its last
// point equals its first. The line is switched off, so a square drawn in normal style makes
// exactly one call, a fill. Tests that count calls rely on this.
std::shared_ptr<PolylinePath> Square(float left, float top, float side, Color fill) {
  auto path = std::make_shared<PolylinePath>();
  path->AddPolyline({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}, {left, top}},
                    std::vector<StatesCornerNonCorner>(5, StatesCornerNonCorner::Corner));
  path->GetFill().m_colour = fill;
  path->GetLine().m_visible = false;
  return path;
}

// Each call gives settings of a counter of their own: drawing for one does not repeat the owners
// of another. A test that needs different settings under the same counter copies an existing
// object instead.
std::shared_ptr<const Multiply> MirrorX() {
  auto m = std::make_shared<Multiply>();
  m->m_mode = MultiplyMirrorX;
  return m;
}

}  // namespace

// The alpha is multiplied and cut down to a whole number, not rounded: 0x80 is 128, times 0.6 is
// 76.8, which gives 76 or 0x4c. For the same reason half of alpha 1 becomes 0. The colour bytes
// stay as they are even at alpha 0, and NaN counts as 0.
TEST(MakeGhostOutColor, ScalesAlphaOnly) {
  struct Case {
    float factor;
    Color in;
    Color out;
  };
  const Case cases[] = {
      {0.6f, 0xff112233, 0x99112233}, {0.6f, 0x80445566, 0x4c445566}, {1.0f, 0x7fabcdef, 0x7fabcdef},
      {0.0f, 0xffabcdef, 0x00abcdef}, {0.5f, 0x01000000, 0x00000000},
      // Outside 0..1 the alpha saturates rather than wrapping.
      {1.5f, 0xff112233, 0xff112233}, {-1.0f, 0xff112233, 0x00112233},
      {std::numeric_limits<float>::quiet_NaN(), 0xff112233, 0x00112233},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeGhostOutColor(c.factor, c.in), c.out) << c.factor << " " << std::hex << c.in;
}

TEST(Draw, PathInDrawingCoordinatesWithItsFillRule) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(10, 20));
  root.ChildAdd(group);
  auto path = Square(0, 0, 1, 0xff112233);
  // Scales by 2 inside the group's shift by (10, 20), so the unit square covers (10, 20) to (12,
  // 22). Shifting before scaling would start it at (20, 40) instead.
  path->SetMatrix(CMatrix3x3({2, 0, 0, 0, 2, 0, 0, 0, 1}));
  path->GetLine().m_visible = true;
  group->ChildAdd(path);

  struct Rule {
    std::int32_t stored;
    std::int32_t fillMode;
  };
  // Stored 0 means even-odd and the other values tried mean non-zero, including 7, which shows
  // that an unexpected number does not fall back to even-odd.
  for (const Rule r : {Rule{0, GraphicsPath::EvenOdd}, Rule{1, GraphicsPath::NonZero}, Rule{7, GraphicsPath::NonZero}}) {
    path->GetFill().m_option = r.stored;
    Recorder rec;
    Draw(rec, *path, EDrawStyle::Normal, {});
    // The test sets neither the colour nor the width of the line, so the stroke's ff0000ff and the
    // pen width checked below come from a new path's own line.
    ASSERT_EQ(rec.Summary(), "F:ff112233 S:ff0000ff ") << r.stored;
    const GraphicsPath& g = rec.calls[0].path;
    EXPECT_EQ(g.fillMode, r.fillMode) << r.stored;
    ASSERT_EQ(g.curves.size(), 1u);
    EXPECT_TRUE(g.curves[0].closed);
    ASSERT_EQ(g.curves[0].sections.size(), 4u);
    EXPECT_EQ(g.curves[0].sections[0].second, PathCurveType::Line);
    EXPECT_EQ(g.curves[0].sections[0].first, (std::vector<PointF>{{10, 20}, {12, 20}}));
    // The third side runs from right to left along the bottom, so the direction of the points is
    // checked as well as their place.
    EXPECT_EQ(g.curves[0].sections[2].first, (std::vector<PointF>{{12, 22}, {10, 22}}));
    EXPECT_EQ(rec.calls[1].pen.width, 5.0f);
  }
}

// Each row of the table is one path drawn once. It pins down when a fill is made, when a stroke is
// made, and when a path that would otherwise be invisible gets a thin black line in their place.
TEST(Draw, FillAndLineByStyleAndOpacity) {
  struct Case {
    const char* what;
    bool closed;
    FillType fillType;
    Color fill;
    bool line;
    Color lineColor;
    std::int32_t lineType;
    bool selected;
    EDrawStyle style;
    optional<float> opacity;
    const char* calls;
  };
  const auto N = EDrawStyle::Normal, O = EDrawStyle::Outline, G = EDrawStyle::Ghost;
  const optional<float> none;
  const optional<float> repeat(0.6f);
  // The hairline stands in when a path has no line and cannot be filled, being open or of
  // FillNone. A robot or gradient fill, or outline style on a solid fill, leaves the path undrawn
  // instead. Ghost style limits the fill's alpha to 0x40, so 0xff drops to 0x40 while 0x30 stays,
  // and leaves the line alone. A gradient makes no fill call of its own, but with an opacity given
  // it is filled solid in m_colour, here 0xff112233 at 0.6 giving 0x99112233.
  const Case cases[] = {
      {"fill and line", true, FillSolid, 0xff112233, true, 0xff445566, 0, false, N, none, "F:ff112233 S:ff445566 "},
      {"no fill, no line: hairline", true, FillNone, 0xff112233, false, 0, 0, false, N, none, "S:ff000000 "},
      {"fill, no line", true, FillSolid, 0xff112233, false, 0, 0, false, N, none, "F:ff112233 "},
      {"outline, fill, no line", true, FillSolid, 0xff112233, false, 0, 0, false, O, none, ""},
      {"outline, fill and line", true, FillSolid, 0xff112233, true, 0xff445566, 0, false, O, none, "S:ff445566 "},
      {"robot fill, no line", true, FillZolt, 0xff112233, false, 0, 0, false, N, none, ""},
      {"robot fill, no line, outline", true, FillZolt, 0xff112233, false, 0, 0, false, O, none, ""},
      {"robot fill, no line, ghost", true, FillZolt, 0xff112233, false, 0, 0, false, G, none, ""},
      {"robot fill, line, repeat", true, FillZolt, 0xff112233, true, 0xff445566, 0, false, N, repeat, "S:99445566 "},
      {"robot line unselected", true, FillSolid, 0xff112233, true, 0xff445566, 5, false, N, none, "F:ff112233 "},
      {"robot line selected", true, FillSolid, 0xff112233, true, 0xff445566, 5, true, N, none, "F:ff112233 S:ff445566 "},
      {"repeat", true, FillSolid, 0xff112233, true, 0x80445566, 0, false, N, repeat, "F:99112233 S:4c445566 "},
      {"repeat hairline", true, FillNone, 0xff112233, false, 0, 0, false, N, repeat, "S:99000000 "},
      {"ghost", true, FillSolid, 0xff112233, true, 0xff445566, 0, false, G, none, "F:40112233 S:ff445566 "},
      {"ghost, faint fill", true, FillSolid, 0x30112233, false, 0, 0, false, G, none, "F:30112233 "},
      {"gradient", true, FillGradient, 0xff112233, true, 0xff445566, 0, false, N, none, "S:ff445566 "},
      {"gradient, ghost", true, FillGradient, 0xff112233, true, 0xff445566, 0, false, G, none, "S:ff445566 "},
      {"gradient, repeat", true, FillGradient, 0xff112233, true, 0xff445566, 0, false, N, repeat, "F:99112233 S:99445566 "},
      {"gradient, no line", true, FillGradient, 0xff112233, false, 0, 0, false, N, none, ""},
      {"open, fill, no line", false, FillSolid, 0xff112233, false, 0, 0, false, N, none, "S:ff000000 "},
      {"open, fill, line", false, FillSolid, 0xff112233, true, 0xff445566, 0, false, N, none, "S:ff445566 "},
  };
  for (const Case& c : cases) {
    auto path = std::make_shared<PolylinePath>();
    // Closed only because its last point lands on its first.
    const std::vector<PointF> points = c.closed ? std::vector<PointF>{{0, 0}, {4, 0}, {4, 4}, {0, 0}}
                                                : std::vector<PointF>{{0, 0}, {4, 0}, {4, 4}, {0, 0.001f}};
    // The open variant ends 0.001 away from its start, so its rows also show that closing allows
    // no such tolerance.
    path->AddPolyline(points, std::vector<StatesCornerNonCorner>(points.size(), StatesCornerNonCorner::Corner));
    path->GetFill().m_type = c.fillType;
    path->GetFill().m_colour = c.fill;
    path->GetLine().m_visible = c.line;
    path->GetLine().m_colour = c.lineColor;
    path->GetLine().m_type = static_cast<LineType>(c.lineType);
    if (c.selected) path->AddFlags(kNodeSelected);
    Recorder rec;
    Draw(rec, *path, c.style, c.opacity);
    EXPECT_EQ(rec.Summary(), c.calls) << c.what;
    // Summaries hold no brush kind or pen shape, so these are checked apart. A stroke in a row
    // without a line can come from nowhere but the hairline, whose width, cap and join are fixed.
    for (const Call& call : rec.calls) {
      if (call.kind == 'F') {
        EXPECT_EQ(call.type, Brush::kSolid) << c.what;
      }
      if (call.kind == 'S' && !c.line) {
        EXPECT_EQ(call.pen.width, 1.0f) << c.what;
        EXPECT_EQ(call.pen.startCap, 0) << c.what;
        EXPECT_EQ(call.pen.lineJoin, 2) << c.what;
      }
    }
  }
}

// Covers paths given as triples of handle, corner, handle, and paths without curves, which must
// make no call at all, not even the hairline.
TEST(Draw, PointTriplePathsAndEmptyPaths) {
  constexpr auto H = StatesBezierPoint::Handle;
  constexpr auto K = StatesBezierPoint::Corner;
  auto path = MakeKyvBezierPath();
  // Three triples give two cubics. The first runs from corner (0, 0) through its outgoing handle
  // (3, 0) and the next triple's incoming handle (7, 0) to corner (10, 0). The very first and very
  // last handles belong to no section. The last corner lies on the first, which closes the curve.
  const PointF pts[9] = {{0, 0}, {0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 3}, {0, 3}, {0, 0}, {0, 0}};
  const StatesBezierPoint states[9] = {H, K, H, H, K, H, H, K, H};
  path->AddCurveWithPointTriples(pts, states, 9);
  path->SetMatrix(CMatrix3x3::MakeTranslation(1, 1));
  Recorder rec;
  Draw(rec, *path, EDrawStyle::Normal, {});
  ASSERT_EQ(rec.Summary(), "F:ff0000ff S:ff0000ff ");
  const GraphicsPath& g = rec.calls[0].path;
  ASSERT_EQ(g.curves.size(), 1u);
  EXPECT_TRUE(g.curves[0].closed);
  ASSERT_EQ(g.curves[0].sections.size(), 2u);
  EXPECT_EQ(g.curves[0].sections[0].second, PathCurveType::Cubic);
  // The four points of the first cubic, each moved by (1, 1).
  EXPECT_EQ(g.curves[0].sections[0].first, (std::vector<PointF>{{1, 1}, {4, 1}, {8, 1}, {11, 1}}));

  Recorder none;
  Draw(none, *MakeKyvBezierPath(), EDrawStyle::Normal, {});
  Draw(none, *MakeCardinalPath(), EDrawStyle::Normal, {});
  EXPECT_EQ(none.Summary(), "");
}

// Whichever way a kind lays its sections out, they reach the context as the kind breaks
// them up, every point mapped by the path's matrix on its own: bit for bit.
TEST(Draw, EachSectionIsTheBrokenUpSectionWithEachPointMapped) {
  // Ends that meet, smooth and corner points; an open run; a curve too short for a section.
  const PointF ring[] = {{0.3f, 0.7f}, {10.1f, -2.9f}, {19.7f, 4.3f}, {12.2f, 15.5f}, {0.3f, 0.7f}};
  const int ringKinds[] = {1, 0, 0, 1, 1};
  const PointF run[] = {{-5.5f, 3.25f}, {2.125f, 9.0f}, {7.75f, 1.5f}, {13.0f, 11.0f}, {17.5f, -0.25f}};
  const int runKinds[] = {0, 0, 1, 0, 0};
  const PointF lone[] = {{4, 4}};
  const int loneKinds[] = {1};
  const CMatrix3x3 turn({0.93f, 0.37f, 0, -0.37f, 0.93f, 0, 0, 0, 1});
  // Generic over the path kind, since the kinds share these calls but are different types. A
  // failed ASSERT leaves just this lambda, so the next kind is still checked.
  const auto check = [&](auto path, const char* kind) {
    path->AddCurve(ring, ringKinds, 5);
    path->AddCurve(lone, loneKinds, 1);
    path->AddCurve(run, runKinds, 5);
    path->SetMatrix(turn * CMatrix3x3::MakeTranslation(3.3f, -7.1f));
    path->GetLine().m_visible = true;
    Recorder rec;
    Draw(rec, *path, EDrawStyle::Normal, {});
    ASSERT_FALSE(rec.calls.empty()) << kind;
    // The expected points go through one combined matrix in one step. Mapping them through the
    // path's matrices one after the other could round differently and break the comparison of
    // bytes.
    const CMatrix3x3 map = CMatrix3x3() * path->GetCTM();
    std::vector<GraphicsPath::Curve> want;
    for (const auto& curve : path->GetCurves()) {
      BrokenUpCurve sections = path->BreakupCurve(curve);
      if (sections.empty()) continue;
      // Copied before the loop maps the points, so closing is judged on the path's own coordinates
      // and by exact equality.
      const PointF head = sections.front().first.front(), tail = sections.back().first.back();
      for (PathSection& section : sections)
        for (PointF& p : section.first) p = map.Transform(p);
      want.push_back({std::move(sections), head.x == tail.x && head.y == tail.y});
    }
    // The ring and the open run remain. The single point breaks up into no section and must leave
    // no empty curve behind.
    ASSERT_EQ(want.size(), 2u) << kind;
    for (const auto& call : rec.calls) {
      const auto& got = call.path.curves;
      ASSERT_EQ(got.size(), want.size()) << kind;
      for (std::size_t c = 0; c < want.size(); ++c) {
        EXPECT_EQ(got[c].closed, want[c].closed) << kind << " curve " << c;
        ASSERT_EQ(got[c].sections.size(), want[c].sections.size()) << kind << " curve " << c;
        for (std::size_t k = 0; k < want[c].sections.size(); ++k) {
          const PathSection& g = got[c].sections[k];
          const PathSection& w = want[c].sections[k];
          EXPECT_EQ(g.second, w.second) << kind << " curve " << c << " section " << k;
          ASSERT_EQ(g.first.size(), w.first.size()) << kind << " curve " << c << " section " << k;
          // Comparing bytes is stricter than comparing floats with ==, which takes 0.0 and -0.0 as
          // equal.
          EXPECT_EQ(std::memcmp(g.first.data(), w.first.data(), w.first.size() * sizeof(PointF)), 0)
              << kind << " curve " << c << " section " << k;
        }
      }
    }
  };
  check(MakeKyvCurvePath(), "curve");
  check(MakeCardinalPath(), "cardinal");
}

// Each thread keeps the stores of the paths it laid out for its next path, within a bound:
// a path of a million sections (a traced picture) leaves a few megabytes on each thread
// that drew it, not the hundred it took.
TEST(Draw, AThreadKeepsItsStoresForTheNextPathWithinABound) {
  // Counts what a stroke was given, keeping nothing.
  class SectionCounter : public IGraphicsContext {
   public:
    void FillPath(Brush*, GraphicsPath*) override {}
    // Reads the sections in place. Copying them the way Recorder does would add large allocations
    // of the test's own to a drawing of a million sections.
    void DrawPath(Pen*, GraphicsPath* path) override {
      path->VisitSections(
          [this](const PointF* points, std::size_t count, PathCurveType) {
            ++sections;
            if (count > 0) last = points[count - 1];
          },
          [](bool, std::size_t) {});
    }
    GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
    void SetCompositingMode(GraphicsContextCompositingMode) override {}
    std::size_t sections = 0;
    PointF last{};
  };
  // Makes an open curve of n straight sections from n + 1 corner points, (0, 0), (1, 1), (2, 0)
  // and so on. Being open with no line, it is drawn as one hairline stroke, so the counter sees
  // each section once.
  const auto zigzag = [](std::size_t sections) {
    std::vector<PointF> points(sections + 1);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<float>(i), static_cast<float>(i % 2)};
    const std::vector<int> corners(points.size(), 1);
    auto path = MakeKyvCurvePath();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetLine().m_visible = false;
    return path;
  };
  constexpr std::size_t kHuge = 1'000'000;
  const auto small = zigzag(100);
  const auto huge = zigzag(kHuge);
  // 4 times 2^20, that is 4194304 bytes.
  constexpr std::size_t kFewMegabytes = std::size_t{4} << 20;

  struct Seen {
    std::size_t keptAfterSmall = 0, keptAfterHuge = 0, sections = 0;
    PointF last{};
  };
  // Sized before the threads start, so the references they hold stay valid. Each thread writes
  // just its own element, and the main thread reads them after the joins.
  std::vector<Seen> seen(4);
  // One huge draw at a time, the four threads alive together.
  std::mutex oneAtATime;
  std::vector<std::thread> threads;
  for (Seen& s : seen) {
    threads.emplace_back([&, &s = s] {
      // Held to the end of the thread's work, so at most one huge layout is in memory at a time.
      const std::lock_guard<std::mutex> lock(oneAtATime);
      SectionCounter counter;
      Draw(counter, *small, EDrawStyle::Normal, {});
      // Must be asked on the thread that drew, as the figure belongs to the calling thread, and
      // before the huge draw changes it.
      s.keptAfterSmall = ThisThreadKeptPathBytes();
      SectionCounter hugeCounter;
      Draw(hugeCounter, *huge, EDrawStyle::Normal, {});
      s.sections = hugeCounter.sections;
      s.last = hugeCounter.last;
      s.keptAfterHuge = ThisThreadKeptPathBytes();
    });
  }
  for (std::thread& t : threads) t.join();
  for (const Seen& s : seen) {
    EXPECT_EQ(s.sections, kHuge);
    // The last point is (1000000, 1000000 % 2). A float holds whole numbers exactly up to 2^24,
    // which is 16777216, so the comparison needs no tolerance.
    EXPECT_EQ(s.last, (PointF{1'000'000.0f, 0.0f}));
    // What a drawing of small paths reuses is kept.
    EXPECT_GE(s.keptAfterSmall, 100 * 4 * sizeof(PointF));
    // Cutting the stores back after the huge path must not go below what small paths had already
    // built up, or the next small path would have to allocate again.
    EXPECT_GE(s.keptAfterHuge, s.keptAfterSmall);
    EXPECT_LE(s.keptAfterHuge, kFewMegabytes);
  }
}

// The area of a path filled in one colour and mode is what drawing a parentless copy of it
// with its whole transform, no line and a solid fill of that colour paints, bit for bit,
// between the two mode changes; a path without a sub-path closed exactly calls nothing.
TEST(FillAreaInMode, PaintsWhatASolidCopyWithoutLineWouldFill) {
  // Modes as calls of their own: 'M' with the mode in place of a colour.
  class ModeRecorder : public Recorder {
   public:
    // Reports the mode last set, unlike the base class, so code that reads the mode, changes it
    // and puts it back can be followed.
    GraphicsContextCompositingMode GetCompositingMode() const override { return mode; }
    void SetCompositingMode(GraphicsContextCompositingMode m) override {
      mode = m;
      calls.push_back({'M', static_cast<Color>(m), -1, Pen(), GraphicsPath()});
    }
    GraphicsContextCompositingMode mode = SourceOver;
  };
  const PointF ring[] = {{0.3f, 0.7f}, {10.1f, -2.9f}, {19.7f, 4.3f}, {12.2f, 15.5f}, {0.3f, 0.7f}};
  const int ringKinds[] = {1, 0, 0, 1, 1};
  const PointF run[] = {{-5.5f, 3.25f}, {2.125f, 9.0f}, {7.75f, 1.5f}, {13.0f, 11.0f}, {17.5f, -0.25f}};
  const int runKinds[] = {0, 0, 1, 0, 0};
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3({0.93f, 0.37f, 3.3f, -0.37f, 0.93f, -7.1f, 0, 0, 1}));
  root.ChildAdd(group);
  // Closed as the old break-up tells: some sub-path's first point is its last, bit for bit.
  const auto closedOf = [](const CPathBase& path) {
    // Looks at sub-paths in turn and stops at the first closed one, since one is enough for the
    // path to have an area. Sub-paths without sections are passed over, because front() and back()
    // need at least one.
    for (std::size_t i = 0; i < path.GetCurveCount(); ++i) {
      const BrokenUpCurve sections = path.BreakupCurveAtIndex(i);
      if (sections.empty()) continue;
      const PointF a = sections.front().first.front(), b = sections.back().first.back();
      if (a.x == b.x && a.y == b.y) return true;
    }
    return false;
  };
  // Gives the path a line and a gradient, both of which FillAreaInMode has to ignore, then draws a
  // plain solid copy the ordinary way and compares the two. The paths stay in the shared group,
  // but just the one passed in is drawn.
  const auto check = [&](std::shared_ptr<CPathBase> path, bool closed, const char* kind) {
    ASSERT_EQ(closedOf(*path), closed) << kind;
    path->SetMatrix(CMatrix3x3({2, 0, 1.5f, 0, -0.5f, 4, 0, 0, 1}));
    path->GetLine().m_visible = true;
    path->GetFill().m_type = FillGradient;
    path->GetFill().m_option = 0;
    // Has to come before GetCTM() is read below, since the group's matrix is part of the whole
    // transform.
    group->ChildAdd(path);
    const std::unique_ptr<CNode> clone = path->Clone();
    auto& copy = dynamic_cast<CPathBase&>(*clone);
    // The clone has no parent, so it needs the full transform as its own matrix to land in the
    // same place.
    copy.SetMatrix(path->GetCTM());
    copy.GetLine().m_visible = false;
    copy.GetFill().m_type = FillSolid;
    copy.GetFill().m_colour = 0x00000000u;
    Recorder want;
    // Skipped for an open path, where ordinary drawing would make a hairline although
    // FillAreaInMode makes no call.
    if (closed) Draw(want, copy, EDrawStyle::Normal, {});
    ModeRecorder got;
    got.mode = SourceOver;
    EXPECT_EQ(FillAreaInMode(got, *path, 0x00000000u, SourceCopy), closed) << kind;
    // SourceCopy prints as 1 and SourceOver as 0, so this reads: set the mode, fill, put the old
    // mode back. The fill is made although its colour has no alpha, since copying transparent
    // pixels clears what lies below.
    ASSERT_EQ(got.Summary(), closed ? "M:00000001 F:00000000 M:00000000 " : "") << kind;
    if (!closed) return;
    ASSERT_EQ(want.Summary(), "F:00000000 ") << kind;
    const GraphicsPath& g = got.calls[1].path;
    const GraphicsPath& w = want.calls[0].path;
    EXPECT_EQ(got.calls[1].type, want.calls[0].type) << kind;
    EXPECT_EQ(g.fillMode, GraphicsPath::EvenOdd) << kind;
    ASSERT_EQ(g.curves.size(), w.curves.size()) << kind;
    for (std::size_t c = 0; c < w.curves.size(); ++c) {
      EXPECT_EQ(g.curves[c].closed, w.curves[c].closed) << kind << " curve " << c;
      ASSERT_EQ(g.curves[c].sections.size(), w.curves[c].sections.size()) << kind << " curve " << c;
      for (std::size_t k = 0; k < w.curves[c].sections.size(); ++k) {
        const PathSection& a = g.curves[c].sections[k];
        const PathSection& b = w.curves[c].sections[k];
        EXPECT_EQ(a.second, b.second) << kind << " curve " << c << " section " << k;
        ASSERT_EQ(a.first.size(), b.first.size()) << kind << " curve " << c << " section " << k;
        EXPECT_EQ(std::memcmp(a.first.data(), b.first.data(), a.first.size() * sizeof(PointF)), 0)
            << kind << " curve " << c << " section " << k;
      }
    }
  };
  // Without the ring just the open run is left, so the same two kinds are tried both with and
  // without an area.
  for (const bool withRing : {true, false}) {
    std::shared_ptr<CKyvCurvePath> curve(MakeKyvCurvePath());
    std::shared_ptr<CCardinalPath> cardinal(MakeCardinalPath());
    if (withRing) curve->AddCurve(ring, ringKinds, 5);
    curve->AddCurve(run, runKinds, 5);
    if (withRing) cardinal->AddCurve(ring, ringKinds, 5);
    cardinal->AddCurve(run, runKinds, 5);
    check(curve, withRing, withRing ? "curve with a ring" : "curve, open");
    check(cardinal, withRing, withRing ? "cardinal with a ring" : "cardinal, open");
  }
  check(Square(1, 2, 3, 0xff112233), true, "corners");
  auto triples = MakeKyvBezierPath();
  constexpr auto H = StatesBezierPoint::Handle;
  constexpr auto K = StatesBezierPoint::Corner;
  const PointF pts[9] = {{0, 0}, {0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 3}, {0, 3}, {0, 0}, {0, 0}};
  const StatesBezierPoint states[9] = {H, K, H, H, K, H, H, K, H};
  triples->AddCurveWithPointTriples(pts, states, 9);
  check(std::shared_ptr<CPathBase>(std::move(triples)), true, "triples");
  check(std::shared_ptr<CPathBase>(MakeKyvBezierPath()), false, "no curves");
}

// Repeats come right after the node that owns them and before its next sibling, so what is drawn
// later still covers them. They have alpha 0.6, turning 0xff into 0x99.
TEST(DrawFromRoot, RepeatsFollowTheirOwnerAtReducedOpacity) {
  CRoot root;
  root.ChildAdd(Square(0, 0, 1, 0xff0000a0));
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(10, 0));
  auto b1 = Square(1, 0, 1, 0xff0000b1);
  group->ChildAdd(b1);
  group->ChildAdd(Square(3, 0, 1, 0xff0000b2));
  const std::shared_ptr<const Multiply> multiply = MirrorX();
  group->SetMultiply(multiply);
  root.ChildAdd(group);
  auto other = std::make_shared<CGroup>();
  other->ChildAdd(Square(0, 5, 1, 0xff0000d0));
  other->SetMultiply(MirrorX());  // a different counter: opened, no repeats
  root.ChildAdd(other);
  root.ChildAdd(Square(0, 9, 1, 0xff0000c0));

  Recorder rec;
  DrawFromRoot(rec, root, multiply, EDrawStyle::Normal, {}, nullptr);
  EXPECT_EQ(rec.Summary(), "F:ff0000a0 F:ff0000b1 F:ff0000b2 F:990000b1 F:990000b2 F:ff0000d0 F:ff0000c0 ");
  ASSERT_EQ(rec.calls.size(), 7u);
  EXPECT_EQ(rec.calls[1].path.curves[0].sections[0].first[0], (PointF{11, 0}));
  // The mirroring works in drawing coordinates, after the group's shift: the corner at 1 + 10 = 11
  // goes to -11. Mirroring inside the group would have put it at -1 + 10 = 9.
  EXPECT_EQ(rec.calls[3].path.curves[0].sections[0].first[0], (PointF{-11, 0}));
  // The tree is untouched: repeats are drawn from free-standing copies.
  EXPECT_EQ(group->GetKids().size(), 2u);

  Recorder noPreview;
  // Without chosen settings the owners are drawn like other nodes and nothing is repeated.
  DrawFromRoot(noPreview, root, nullptr, EDrawStyle::Normal, {}, nullptr);
  EXPECT_EQ(noPreview.Summary(), "F:ff0000a0 F:ff0000b1 F:ff0000b2 F:ff0000d0 F:ff0000c0 ");

  Recorder ghost;
  DrawFromRoot(ghost, root, multiply, EDrawStyle::Ghost, {}, nullptr);
  // Ghost style lowers the originals from 0xff to 0x40, but the repeats keep their 0x99 and stand
  // out more than the nodes they come from.
  EXPECT_EQ(ghost.Summary(), "F:400000a0 F:400000b1 F:400000b2 F:990000b1 F:990000b2 F:400000d0 F:400000c0 ");

  // Left out inside a group taken whole: only that path; its copies are other nodes.
  Recorder inner;
  DrawFromRoot(inner, root, multiply, EDrawStyle::Normal, {}, b1.get());
  EXPECT_EQ(inner.Summary(), "F:ff0000a0 F:ff0000b2 F:990000b1 F:990000b2 F:ff0000d0 F:ff0000c0 ");

  // A top-level path left out goes with its repeats.
  auto owner = Square(0, 12, 1, 0xff0000e0);
  owner->SetMultiply(multiply);
  root.ChildAdd(owner);
  Recorder withOwner;
  DrawFromRoot(withOwner, root, multiply, EDrawStyle::Normal, {}, nullptr);
  // Seven calls as before, plus the new square and its one mirror image, both at the end because
  // the square is the last child.
  EXPECT_EQ(withOwner.calls.size(), 9u);
  EXPECT_EQ(withOwner.calls[8].color, 0x990000e0u);
  Recorder excluded;
  DrawFromRoot(excluded, root, multiply, EDrawStyle::Normal, {}, owner.get());
  EXPECT_EQ(excluded.Summary(), rec.Summary());
}

TEST(DrawFromRoot, EachOwnerIsRepeatedByTheMatricesOfItsOwnSettings) {
  // Owners of one counter whose settings objects differ, in turns: each takes its own.
  const std::shared_ptr<const Multiply> multiply = MirrorX();
  // Copying keeps the counter, so this object still belongs to the settings drawn for although its
  // mode differs.
  auto mirrorY = std::make_shared<Multiply>(*multiply);
  mirrorY->m_mode = MultiplyMirrorY;
  auto circle = std::make_shared<Multiply>(*multiply);
  circle->m_mode = MultiplyCircle;
  circle->m_circleCount = 3;
  circle->m_circleMethod = 0;
  CRoot root;
  // Going back to the first settings at the end shows that matrices worked out for another owner
  // are not used again by mistake.
  const std::shared_ptr<const Multiply> settings[] = {multiply, multiply, mirrorY, circle, multiply};
  for (int i = 0; i < 5; ++i) {
    auto square = Square(1, static_cast<float>(2 + 3 * i), 1, 0xff000010u + static_cast<Color>(i));
    // Corners start at (1, 2), (1, 5), (1, 8), (1, 11) and (1, 14), so each call can be traced to
    // its owner by position as well as by colour.
    square->SetMultiply(settings[i]);
    root.ChildAdd(square);
  }
  Recorder rec;
  DrawFromRoot(rec, root, multiply, EDrawStyle::Normal, {}, nullptr);
  EXPECT_EQ(rec.Summary(),
            "F:ff000010 F:99000010 F:ff000011 F:99000011 F:ff000012 F:99000012 F:ff000013 F:99000013 F:99000013 "
            "F:ff000014 F:99000014 ");
  ASSERT_EQ(rec.calls.size(), 11u);
  const auto start = [&rec](std::size_t call) { return rec.calls[call].path.curves[0].sections[0].first[0]; };
  EXPECT_EQ(start(1), (PointF{-1, 2}));
  EXPECT_EQ(start(3), (PointF{-1, 5}));
  // Mirroring in Y turns (1, 8) into (1, -8) and leaves x alone.
  EXPECT_EQ(start(5), (PointF{1, -8}));
  const std::vector<CMatrix3x3> turns = circle->GetMatrices();
  // A circle count of 3 includes the original, which leaves two turned copies. That makes 2 + 2 +
  // 2 + 3 + 2 = 11 calls in all.
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(start(7), turns[0].Transform(PointF{1, 11}));
  EXPECT_EQ(start(8), turns[1].Transform(PointF{1, 11}));
  EXPECT_EQ(start(10), (PointF{-1, 14}));
}

// Takes the drawing in records filled on the cores, between calls made to it one by one.
class CoresRecorder : public IGraphicsContext, public IRecordsOnCores {
 public:
  void FillPath(Brush* brush, GraphicsPath* path) override { Serial().FillPath(brush, path); }
  void DrawPath(Pen* pen, GraphicsPath* path) override { Serial().DrawPath(pen, path); }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}
  // Appends the records behind everything taken so far, so their place in the drawing is settled
  // before they are filled. The span points into the vector and must be filled before another call
  // makes the vector grow.
  std::span<RecordingContext> RecordsToFill(std::size_t count) override {
    filled += count;
    const std::size_t first = records.size();
    records.resize(first + count);
    // Makes the next single call open a new record behind these. Otherwise it would be added to
    // the last of them.
    serial = false;
    return {records.data() + first, count};
  }
  // Laid in order, every call kept.
  void Replay(IGraphicsContext& target) const {
    for (const RecordingContext& record : records)
      record.Replay(target, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), false);
  }

  std::vector<RecordingContext> records;
  std::size_t filled = 0;

 private:
  // A run of single calls shares one record. A new one is started at the first call and after each
  // batch handed out by RecordsToFill, which keeps the records in drawing order.
  RecordingContext& Serial() {
    if (!serial) records.emplace_back();
    serial = true;
    return records.back();
  }
  bool serial = false;
};

// Kinds, colours and order are settled by the summaries, which also have to agree in length before
// calls are indexed in pairs. Points are then compared as bytes. A failed ASSERT returns to the
// caller, whose loops go on with the next case.
void ExpectSameCalls(const Recorder& got, const Recorder& want, const std::string& what) {
  ASSERT_EQ(got.Summary(), want.Summary()) << what;
  for (std::size_t i = 0; i < want.calls.size(); ++i) {
    const GraphicsPath& g = got.calls[i].path;
    const GraphicsPath& w = want.calls[i].path;
    ASSERT_EQ(g.fillMode, w.fillMode) << what << " call " << i;
    ASSERT_EQ(g.curves.size(), w.curves.size()) << what << " call " << i;
    for (std::size_t c = 0; c < w.curves.size(); ++c) {
      ASSERT_EQ(g.curves[c].closed, w.curves[c].closed) << what << " call " << i;
      ASSERT_EQ(g.curves[c].sections.size(), w.curves[c].sections.size()) << what << " call " << i;
      for (std::size_t k = 0; k < w.curves[c].sections.size(); ++k) {
        const auto& gp = g.curves[c].sections[k].first;
        const auto& wp = w.curves[c].sections[k].first;
        ASSERT_EQ(gp.size(), wp.size()) << what << " call " << i;
        ASSERT_EQ(std::memcmp(gp.data(), wp.data(), wp.size() * sizeof(PointF)), 0) << what << " call " << i;
      }
    }
  }
}

TEST(DrawFromRoot, RecordedOnTheCoresItMakesTheCallsItMakesOneByOne) {
  // Squares, groups taken whole with their repeats, path owners of other settings, groups
  // opened, KyvCurve paths outside the visible rectangle, an excluded top-level group and
  // an excluded path inside a group.
  const std::shared_ptr<const Multiply> multiply = MirrorX();
  auto circle = std::make_shared<Multiply>(*multiply);
  circle->m_mode = MultiplyCircle;
  circle->m_circleCount = 3;
  circle->m_circleMethod = 0;
  CRoot root;
  CNode* excludedTop = nullptr;
  CNode* excludedInner = nullptr;
  const int kinds[4] = {1, 1, 1, 1};
  for (int i = 0; i < 400; ++i) {
    // Twenty columns and twenty rows, 3 apart, so positions run from 0 to 57 both ways and the
    // lower rows lie beyond the visible height of 40.
    const auto x = static_cast<float>(i % 20) * 3, y = static_cast<float>(i / 20) * 3;
    const Color colour = 0xff000000u + static_cast<Color>(i);
    switch (i % 7) {
      case 0:
      case 3: {
        auto group = std::make_shared<CGroup>();
        group->SetMatrix(CMatrix3x3::MakeTranslation(0.5f, 0.25f));
        auto inner = Square(x, y, 1, colour);
        group->ChildAdd(inner);
        // Flipping the second lowest byte gives the neighbour a colour unlike that of the other
        // nodes, so two swapped calls would show in the summary.
        group->ChildAdd(Square(x + 1, y, 1, colour ^ 0xff00u));
        if (i % 7 == 0) group->SetMultiply(i % 2 == 0 ? multiply : std::shared_ptr<const Multiply>(circle));
        // 143 % 7 is 3, so this path lies in a group without settings, while 210 % 7 is 0 and 210
        // is even, so that group has mirrored repeats. Changing the node layout means choosing
        // both numbers again.
        if (i == 143) excludedInner = inner.get();
        if (i == 210) excludedTop = group.get();
        root.ChildAdd(group);
        break;
      }
      case 5: {
        const PointF corners[4] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
        auto curve = MakeKyvCurvePath();
        // The four corners do not return to the first, so the path is open and makes one stroke.
        curve->AddCurve(corners, kinds, 4);
        curve->GetLine().m_colour = colour;
        root.ChildAdd(std::shared_ptr<CNode>(std::move(curve)));
        break;
      }
      default: {
        auto square = Square(x, y, 2, colour);
        if (i % 7 == 1) square->SetMultiply(multiply);
        root.ChildAdd(square);
      }
    }
  }
  const optional<RectF> visible = RectF{0, 0, 60, 40};
  Recorder whole;
  DrawFromRoot(whole, root, multiply, EDrawStyle::Normal, visible, nullptr);
  // Squares make one fill and curves one stroke, so the number of calls is also the number of
  // paths drawn, repeats included. It is taken with nothing left out.
  const std::size_t paths = whole.calls.size();
  for (const unsigned threads : {1u, 2u, 4u}) {
    const KyvSoftware::SharedThreadsScope pool(threads);
    for (CNode* exclude : {static_cast<CNode*>(nullptr), excludedTop, excludedInner}) {
      // Starts at the beginning, just after it, in the middle, near the end, at the end and past
      // it, where splits between threads are most likely to go wrong.
      for (const std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                      std::size_t{57}, paths / 2, paths - 70, paths - 1, paths, paths + 5}) {
        const std::string what = std::to_string(threads) + " threads, first " + std::to_string(first) +
                                 (exclude == excludedTop ? ", a group left out" : "") +
                                 (exclude == excludedInner ? ", a path left out" : "");
        Recorder want;
        DrawFromRoot(want, root, multiply, EDrawStyle::Normal, visible, exclude, first);
        CoresRecorder cores;
        DrawFromRoot(cores, root, multiply, EDrawStyle::Normal, visible, exclude, first);
        Recorder got;
        cores.Replay(got);
        ExpectSameCalls(got, want, what);
        // With one thread no records may be asked for, so the drawing has to come in single calls.
        // With more threads and at least half of the paths to go, there must be at least one
        // record a thread. Later starts are compared by their calls alone.
        if (threads == 1) {
          EXPECT_EQ(cores.filled, 0u) << what;
        } else if (first <= paths / 2) {
          EXPECT_GE(cores.filled, threads) << what;
        }
      }
    }
  }
}

TEST(DrawFromRoot, VisibleRectangleCullsPathsThatCanTell) {
  CRoot root;
  // Well outside the 50 by 50 rectangle used below, while near lies inside it. All the curves are
  // open, so each one drawn shows up as a single stroke.
  const PointF far[4] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}};
  const PointF near[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const int kinds[4] = {1, 1, 1, 1};
  auto farCurve = MakeKyvCurvePath();
  farCurve->AddCurve(far, kinds, 4);
  farCurve->GetLine().m_colour = 0xff000001;
  auto nearCurve = MakeKyvCurvePath();
  nearCurve->AddCurve(near, kinds, 4);
  nearCurve->GetLine().m_colour = 0xff000002;
  auto farCardinal = MakeCardinalPath();
  farCardinal->AddCurve(far, kinds, 4);
  farCardinal->GetLine().m_colour = 0xff000003;
  root.ChildAdd(std::shared_ptr<CNode>(std::move(farCurve)));
  root.ChildAdd(std::shared_ptr<CNode>(std::move(nearCurve)));
  root.ChildAdd(std::shared_ptr<CNode>(std::move(farCardinal)));

  Recorder culled;
  DrawFromRoot(culled, root, nullptr, EDrawStyle::Normal, RectF{0, 0, 50, 50}, nullptr);
  // The far KyvCurve path is dropped, but the cardinal path with the same points is still drawn: a
  // kind that cannot tell its extent cheaply is drawn rather than risk losing it.
  EXPECT_EQ(culled.Summary(), "S:ff000002 S:ff000003 ");
  Recorder all;
  DrawFromRoot(all, root, nullptr, EDrawStyle::Normal, {}, nullptr);
  EXPECT_EQ(all.Summary(), "S:ff000001 S:ff000002 S:ff000003 ");
}

TEST(DrawFromRoot, PaintsABitmapWithRepeats) {
  CRoot root;
  auto square = Square(1, 1, 3, 0xffff0000);
  const std::shared_ptr<const Multiply> multiply = MirrorX();
  square->SetMultiply(multiply);
  root.ChildAdd(square);

  // Kept just to compare the pointer at the end. Whatever was the current target before the
  // renderer's work must be the target again afterwards.
  const cairo_t* before = CairoGraphicsContextCurrentTarget();
  const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  renderer.saveState();
  DrawRendererSettings settings;
  settings.offsetX = 5;  // the mirror image lands at x 1..4
  // With smoothing on, pixels along the edges could take mixed values. Without it a pixel is
  // either fully painted or left alone.
  settings.options = {DrawRendererSettings::Option::NoAntialiasing};
  std::unique_ptr<IGraphicsContext> ctx = renderer.makeContextOnBitmap({10, 6}, settings);
  ASSERT_NE(ctx, nullptr);
  DrawFromRoot(*ctx, root, multiply, EDrawStyle::Normal, {}, nullptr);
  const auto map = renderer.extractBitmap(*ctx);
  // The bitmap has already been taken out, so it outlives the context. The context goes before the
  // state is restored, so that it is no longer in use when the former target comes back.
  ctx.reset();
  renderer.restoreState();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), before);

  ASSERT_NE(map, nullptr);
  using RenderTest::PixelAt;
  // The square covers x 1 to 4, which the offset moves to 6 to 9. The pixel value holds alpha in
  // its top byte and red in its lowest, unlike the 0xffff0000 the square was given.
  EXPECT_EQ(PixelAt(*map, 7, 2), 0xff0000ffu);  // opaque red
  // Alpha is 255 times 0.6, which is 153 or 0x99, and full red multiplied by that alpha is 0x99
  // too.
  EXPECT_EQ(PixelAt(*map, 2, 2), 0x99000099u);  // red at 0.6, premultiplied
  // Column 5 lies in the gap between the mirror image, which ends at 4, and the square, which
  // begins at 6. Row 0 below is outside both.
  EXPECT_EQ(PixelAt(*map, 5, 2), 0u);
  EXPECT_EQ(PixelAt(*map, 7, 0), 0u);
}

}  // namespace draw_renderer_test
