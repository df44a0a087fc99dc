#include "draw/render/RecordingContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "draw/render/Brush.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "draw/render/RenderTestSupport.h"

namespace recording_context_test {

using namespace KyvSoftware::RorodIdev;
using RenderTest::FlatFrom;
using KyvSoftware::CommonTypes::PointF;

namespace {

struct Replayed {
  char kind;  // 'F' fill, 'S' stroke
  Color color;
  GraphicsPath path;
};

class Collector : public IGraphicsContext {
 public:
  void FillPath(Brush* brush, GraphicsPath* path) override {
    const auto* solid = dynamic_cast<SolidBrush*>(brush);
    calls.push_back({'F', solid != nullptr ? solid->color : 0u, *path});
  }
  void DrawPath(Pen* pen, GraphicsPath* path) override { calls.push_back({'S', pen->color, *path}); }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}

  std::string Kinds() const {
    std::string out;
    for (const Replayed& call : calls) out += call.kind;
    return out;
  }

  std::vector<Replayed> calls;
};

GraphicsPath::Curve Sub(BrokenUpCurve sections, bool closed) { return {std::move(sections), closed}; }

// Exact, NaN included.
void ExpectSamePath(const GraphicsPath& gotPath, const GraphicsPath& wantPath, const std::string& what) {
  EXPECT_EQ(gotPath.fillMode, wantPath.fillMode) << what;
  // Whichever form each came in.
  struct {
    std::vector<GraphicsPath::Curve> curves;
  } got{gotPath.AsCurves()}, want{wantPath.AsCurves()};
  ASSERT_EQ(got.curves.size(), want.curves.size()) << what;
  for (std::size_t c = 0; c < want.curves.size(); ++c) {
    EXPECT_EQ(got.curves[c].closed, want.curves[c].closed) << what << " curve " << c;
    ASSERT_EQ(got.curves[c].sections.size(), want.curves[c].sections.size()) << what << " curve " << c;
    for (std::size_t s = 0; s < want.curves[c].sections.size(); ++s) {
      const PathSection& g = got.curves[c].sections[s];
      const PathSection& w = want.curves[c].sections[s];
      EXPECT_EQ(g.second, w.second) << what << " curve " << c << " section " << s;
      ASSERT_EQ(g.first.size(), w.first.size()) << what << " curve " << c << " section " << s;
      for (std::size_t p = 0; p < w.first.size(); ++p) {
        EXPECT_EQ(std::memcmp(&g.first[p], &w.first[p], sizeof(PointF)), 0)
            << what << " curve " << c << " section " << s << " point " << p;
      }
    }
  }
}

}  // namespace

TEST(RecordingContext, ReplaysEachPathAsRecordedAndABandLeavesOutOnlyWhatCannotReachItsRows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Rows 0..10, two sub-paths, an empty section between cubics.
  GraphicsPath near;
  near.fillMode = GraphicsPath::EvenOdd;
  near.curves.push_back(Sub({{{{0, 0}, {5, 10}}, PathCurveType::Line},
                             {{{5, 10}, {6, 9}, {7, 8}, {0, 0}}, PathCurveType::Cubic}},
                            true));
  near.curves.push_back(Sub({{{}, PathCurveType::Line}, {{{1, 2}, {2, 3}, {3, 4}, {4, 5}}, PathCurveType::Cubic}}, false));
  // Rows 100..110, stroked 2 wide.
  GraphicsPath far;
  far.curves.push_back(Sub({{{{0, 110}, {9, 100}}, PathCurveType::Line}}, false));
  // A point not finite first: the call stays in every band.
  GraphicsPath unbounded;
  unbounded.curves.push_back(Sub({{{{0, nan}, {1, 500}, {2, 600}}, PathCurveType::Line}}, false));
  GraphicsPath nothing;

  // As curves, laid out flat, and the first sub-path of each as a curve with the rest flat.
  for (std::size_t kept : {std::size_t{2}, std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(kept);
    RecordingContext record(1.0);
    SolidBrush blue(0xff0000ffu), red(0xffff0000u), green(0xff00ff00u);
    Pen pen;
    pen.color = 0xff123456u;
    pen.width = 2;
    GraphicsPath laidNear = FlatFrom(near, kept), laidFar = FlatFrom(far, kept);
    GraphicsPath laidUnbounded = FlatFrom(unbounded, kept);
    record.FillPath(&blue, &laidNear);
    record.DrawPath(&pen, &laidFar);
    record.FillPath(&red, &laidUnbounded);
    record.FillPath(&green, &nothing);
    EXPECT_EQ(record.KeptPoints(), 2u + 4 + 0 + 4 + 2 + 3);

    Collector whole;
    record.Replay(whole, 0, 1, false);
    ASSERT_EQ(whole.Kinds(), "FSFF");
    ExpectSamePath(whole.calls[0].path, near, "near");
    ExpectSamePath(whole.calls[1].path, far, "far");
    ExpectSamePath(whole.calls[2].path, unbounded, "unbounded");
    ExpectSamePath(whole.calls[3].path, nothing, "nothing");
    EXPECT_EQ(whole.calls[1].color, 0xff123456u);

    // near reaches row 12 (a row of antialiasing, one of slack); far from row 87 (miter
    // reach 5 widths, 2 rows, a row of slack); the empty path reaches nothing.
    struct Case {
      double first, end;
      const char* kinds;
    };
    const Case cases[] = {
        {12, 13, "FF"}, {12.5, 13, "F"}, {50, 60, "F"}, {86, 87, "F"}, {86, 87.5, "SF"}, {-3, -1.5, "FF"}, {-3, -2, "F"},
    };
    for (const Case& c : cases) {
      Collector band;
      record.Replay(band, c.first, c.end, true);
      EXPECT_EQ(band.Kinds(), c.kinds) << c.first << ".." << c.end;
    }
  }
}

// A flat path whose cubics share their ends is kept in one copy of its points; one whose
// sections skip about in its points is kept section by section. Both replay as given.
TEST(RecordingContext, FlatPathsReplayAsGivenWhetherTheirSectionsShareOrSkipPoints) {
  using P = PointF;
  const P a{0, 3}, b{1, 9}, c{2, -4}, d{3, 5}, e{4, 6}, f{5, 1}, g{6, 2};
  GraphicsPath shared;
  shared.points = {a, b, c, d, e, f, g, a, b};
  shared.sections = {{0, 4, PathCurveType::Cubic}, {3, 4, PathCurveType::Cubic}, {7, 2, PathCurveType::Line}};
  shared.subPaths = {{0, 2, true}, {2, 1, false}};
  GraphicsPath want;
  want.curves.push_back(Sub({{{a, b, c, d}, PathCurveType::Cubic}, {{d, e, f, g}, PathCurveType::Cubic}}, true));
  want.curves.push_back(Sub({{{a, b}, PathCurveType::Line}}, false));
  GraphicsPath skipping;
  skipping.points = {g, f, e, d, c, b, a};
  skipping.sections = {{3, 4, PathCurveType::Cubic}, {0, 2, PathCurveType::Line}};
  skipping.subPaths = {{0, 2, false}};
  GraphicsPath wantSkipping;
  wantSkipping.curves.push_back(Sub({{{d, c, b, a}, PathCurveType::Cubic}, {{g, f}, PathCurveType::Line}}, false));

  RecordingContext record(1.0);
  SolidBrush blue(0xff0000ffu);
  record.FillPath(&blue, &shared);
  EXPECT_EQ(record.KeptPoints(), 9u);
  record.FillPath(&blue, &skipping);
  EXPECT_EQ(record.KeptPoints(), 9u + 6);
  Collector whole;
  record.Replay(whole, 0, 1, false);
  ASSERT_EQ(whole.Kinds(), "FF");
  ExpectSamePath(whole.calls[0].path, want, "shared");
  ExpectSamePath(whole.calls[1].path, wantSkipping, "skipping");
  // shared reaches rows -4..9, one of antialiasing and one of slack beyond.
  const struct {
    double first, end;
    const char* kinds;
  } cases[] = {{-7, -6, ""}, {-6, -5.5, "FF"}, {11, 12, "FF"}, {12, 13, ""}};
  for (const auto& band : cases) {
    Collector got;
    record.Replay(got, band.first, band.end, true);
    EXPECT_EQ(got.Kinds(), band.kinds) << band.first;
  }
}

TEST(RecordingContext, RecordsPastTheirSharedBudgetSayItAndOneClearedRecordsAsNew) {
  GraphicsPath five;
  five.curves.push_back(Sub({{{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, PathCurveType::Line}}, false));
  SolidBrush blue(0xff0000ffu);
  PathGradientBrush gradient(five);
  std::atomic<std::int64_t> budget{12};
  RecordingContext a(1.0), b(1.0);
  a.ShareBudget(&budget);
  b.ShareBudget(&budget);
  // a is given the path laid out flat: its points count the same.
  GraphicsPath flatFive = FlatFrom(five, 0);
  a.FillPath(&blue, &flatFive);
  b.FillPath(&blue, &five);
  EXPECT_FALSE(a.OverBudget());
  EXPECT_FALSE(b.OverBudget());
  b.FillPath(&gradient, &five);  // 15 of 12
  EXPECT_TRUE(b.OverBudget());
  EXPECT_TRUE(b.EveryCallCounts());
  EXPECT_EQ(b.KeptPoints(), 5u);
  a.FillPath(&blue, &flatFive);
  EXPECT_TRUE(a.OverBudget());

  // Cleared, b keeps no budget, no call and no brush's mark, and replays what it is given.
  b.Clear(2.0);
  EXPECT_FALSE(b.OverBudget());
  EXPECT_FALSE(b.EveryCallCounts());
  EXPECT_EQ(b.KeptPoints(), 0u);
  b.FillPath(&blue, &five);
  b.FillPath(&blue, &five);
  Collector replayed;
  b.Replay(replayed, 0, 1, false);
  ASSERT_EQ(replayed.Kinds(), "FF");
  ExpectSamePath(replayed.calls[1].path, five, "after clearing");
  // Its new device row widens the reach: rows up to 4 + 2 + 2.
  Collector band;
  b.Replay(band, 7.5, 9, true);
  EXPECT_EQ(band.Kinds(), "FF");
  Collector beyond;
  b.Replay(beyond, 8.5, 9, true);
  EXPECT_EQ(beyond.Kinds(), "");
}

TEST(RecordingContext, BandsCutByWorkShareTheCallsAndKeepTheirLeastRows) {
  // 60 squares crowd rows 100..119 of 400, one wide path crosses the whole height.
  const auto square = [](float top) {
    GraphicsPath path;
    path.curves.push_back(Sub({{{{0, top}, {5, top}, {5, top + 4}, {0, top + 4}, {0, top}}, PathCurveType::Line}}, true));
    return path;
  };
  SolidBrush blue(0xff0000ffu);
  std::vector<RecordingContext> records(2);
  for (int i = 0; i < 60; ++i) {
    GraphicsPath path = square(100.0f + static_cast<float>(i % 16));
    records[i % 2].FillPath(&blue, &path);
  }
  GraphicsPath tall;
  tall.curves.push_back(Sub({{{{0, -50}, {1, 500}}, PathCurveType::Line}}, false));
  records[1].FillPath(&blue, &tall);

  // Device rows are drawing rows shifted by 20 at half a unit a row: the crowd is device
  // rows 236..279 of 0..400.
  const std::vector<std::int32_t> rows = BandRowsSharingWork(records, 400, 8, 20, 0.5, 4);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), 400);
  int inCrowd = 0;
  for (std::size_t b = 0; b + 1 < rows.size(); ++b) {
    EXPECT_GE(rows[b + 1] - rows[b], 4) << b;
    if (rows[b] >= 230 && rows[b + 1] <= 290) ++inCrowd;
  }
  EXPECT_GE(inCrowd, 4);

  // Bands no lower than their least rows, however few the rows (here only the tall path
  // reaches them: even rows); one band where that is all.
  EXPECT_EQ(BandRowsSharingWork(records, 10, 8, 20, 0.5, 4), (std::vector<std::int32_t>{0, 5, 10}));
  EXPECT_EQ(BandRowsSharingWork(records, 7, 8, 20, 0.5, 4), (std::vector<std::int32_t>{0, 7}));
  // Nothing recorded: even rows.
  EXPECT_EQ(BandRowsSharingWork({}, 100, 4, 0, 1, 1), (std::vector<std::int32_t>{0, 25, 50, 75, 100}));

  // Replayed over those bands every call reaching a band's rows is laid there.
  Collector all;
  for (std::size_t b = 0; b + 1 < rows.size(); ++b)
    for (const RecordingContext& record : records)
      record.Replay(all, (rows[b] - 20) * 0.5, (rows[b + 1] - 20) * 0.5, true);
  EXPECT_GE(all.calls.size(), 61u);
}

}  // namespace recording_context_test
