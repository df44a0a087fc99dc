#include "designobjects/specialityfills/TrimmedShape.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace trimmed_shape_test {

using namespace DesignObjectTests;
using KyvSoftware::CTrimmedShape;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::IEmbSubDesign;
using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;
using V = StitchValue;

namespace {

constexpr int kNormal = 0;
constexpr int kColour = 1;

// An open square of corner points, clockwise on screen from its top left corner.
std::vector<PointI> Square(int left, int top, int size) {
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// The outline and holes one after the other, as a fill object hands them over.
struct Shape {
  std::vector<PointI> points;
  std::vector<int> kinds;
  std::vector<int> sizes;

  Shape& Add(const std::vector<PointI>& line, int kind = ShapeListObjects::eCornerPoint) {
    points.insert(points.end(), line.begin(), line.end());
    kinds.insert(kinds.end(), line.size(), kind);
    sizes.push_back(static_cast<int>(line.size()));
    return *this;
  }
};

// A 200 square with a 60 square hole in its middle.
Shape SquareWithHole() { return Shape().Add(Square(0, 0, 200)).Add(Square(70, 70, 60)); }

// A fill whose canvas is either given or a grid of rows, sewn back and forth, over the
// shape's bounds grown by a margin.
class GridFill : public CTrimmedShape {
 public:
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override {
    if (given) {
      canvas = *given;
      return;
    }
    const RectI r = GetShapeBoundingRect();
    bool forward = true;
    for (int y = r.top + spacing / 2; y <= r.bottom + margin; y += spacing) {
      const int a = forward ? r.left - margin : r.right + margin;
      const int b = forward ? r.right + margin : r.left - margin;
      canvas.push_back({a, y});
      canvas.push_back({b, y});
      forward = !forward;
    }
  }

  KyvSoftware::optional<std::vector<PointI>> given;
  int spacing = 20;
  int margin = 10;
};

// A context whose current object collects what a fill writes.
struct Sink {
  Sink() { ctx->PushCurrentObject(&object); }
  ~Sink() { ctx->PopCurrentObject(); }
  std::vector<CEmbStitch> Written() const { return CachedStitches(object); }

  TestObject object;
  std::unique_ptr<ICreateStitchesContext> ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
};

std::vector<CEmbStitch> Fill(GridFill& fill) {
  Sink sink;
  fill.MakeStitches(*sink.ctx);
  return sink.Written();
}

double Distance(PointI a, PointI b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool StrictlyInside(PointI p, int left, int top, int size) {
  return p.x > left && p.x < left + size && p.y > top && p.y < top + size;
}

CEmbSubDesign DesignOf(const std::vector<CEmbStitch>& stitches) {
  CEmbSubDesign design;
  for (const auto& s : stitches) {
    if (s.type == KyvSoftware::Zr4::EmbStitchType::ColourChange) {
      design.AddColourStitch(KyvSoftware::Zr4::CEmbThread(), s.position);
    } else {
      design.AddStitch(s);
    }
  }
  return design;
}

}  // namespace

// ---- The shape

TEST(TrimmedShape, LinesBecomeClosedPolygonsAndTheIndicesNameTheEnds) {
  GridFill fill;
  const Shape shape = SquareWithHole();
  fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 1, 3, false);
  EXPECT_EQ(fill.LineSizes(), (std::vector<int>{5, 5}));
  const std::vector<PointI> expected = {{0, 0},   {200, 0},  {200, 200}, {0, 200},  {0, 0},
                                        {70, 70}, {130, 70}, {130, 130}, {70, 130}, {70, 70}};
  EXPECT_EQ(fill.ShapePoints(), expected);
  EXPECT_EQ(fill.StartPoint(), (PointI{200, 0}));
  EXPECT_EQ(fill.EndPoint(), (PointI{0, 200}));
  EXPECT_FALSE(fill.Reversed());

  fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 1, 3, true);
  EXPECT_EQ(fill.StartPoint(), (PointI{0, 200}));
  EXPECT_EQ(fill.EndPoint(), (PointI{200, 0}));
  EXPECT_TRUE(fill.Reversed());
  EXPECT_EQ(fill.LineSizes(), (std::vector<int>{5, 5}));  // set anew, not appended
  EXPECT_TRUE(fill.OptimisedOrder());
}

TEST(TrimmedShape, CurvedLinesAreResampledAboutFifteenPixelsApart) {
  GridFill fill;
  // A circle of radius 100 through four curve points: about 628 pixels around.
  const Shape shape = Shape().Add({{100, 0}, {200, 100}, {100, 200}, {0, 100}},
                                  ShapeListObjects::eCurvePoint);
  fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 0, false);
  ASSERT_EQ(fill.LineSizes().size(), 1u);
  const std::vector<PointI>& polygon = fill.ShapePoints();
  EXPECT_GT(polygon.size(), 30u);
  EXPECT_LT(polygon.size(), 60u);
  EXPECT_EQ(polygon.front(), polygon.back());
  for (std::size_t i = 1; i < polygon.size(); ++i) {
    EXPECT_LE(Distance(polygon[i - 1], polygon[i]), 22.0) << i;
  }
}

TEST(TrimmedShape, AnIndexOutsideThePointsStandsForTheFirstPoint) {
  const Shape shape = SquareWithHole();
  const struct {
    int start, end;
    PointI startPoint, endPoint;
  } cases[] = {
      {-1, 2, {0, 0}, {200, 200}},
      {8, 7, {0, 0}, {70, 130}},  // 8 is one past the last point
      {INT_MAX, INT_MIN, {0, 0}, {0, 0}},
      {5, 1000, {130, 70}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
    GridFill fill;
    fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, c.start, c.end, false);
    EXPECT_EQ(fill.StartPoint(), c.startPoint);
    EXPECT_EQ(fill.EndPoint(), c.endPoint);
  }
  GridFill none;
  none.SetShapePoints({}, {}, {}, 3, 4, false);
  EXPECT_EQ(none.StartPoint(), (PointI{0, 0}));
  EXPECT_TRUE(none.LineSizes().empty());
}

TEST(TrimmedShape, LineSizesThatDoNotFitThePointsAreRefused) {
  const Shape shape = SquareWithHole();
  const std::vector<std::vector<int>> bad = {{4, 5}, {9}, {-1, 4}, {4, 4, 1}};
  for (const auto& sizes : bad) {
    GridFill fill;
    fill.SetShapePoints(shape.points, shape.kinds, {4}, 0, 2, false);
    EXPECT_THROW(fill.SetShapePoints(shape.points, shape.kinds, sizes, 0, 2, true),
                 std::invalid_argument);
    EXPECT_EQ(fill.LineSizes(), (std::vector<int>{5}));  // unchanged
    EXPECT_FALSE(fill.Reversed());
  }
  GridFill fewKinds;
  const std::vector<int> kinds(shape.kinds.begin(), shape.kinds.begin() + 6);
  EXPECT_THROW(fewKinds.SetShapePoints(shape.points, kinds, shape.sizes, 0, 2, false),
               std::invalid_argument);
  // An empty line is kept as a line of no points.
  GridFill empty;
  empty.SetShapePoints(shape.points, shape.kinds, {4, 0, 4}, 0, 2, false);
  EXPECT_EQ(empty.LineSizes(), (std::vector<int>{5, 0, 5}));
}

TEST(TrimmedShape, BoundsAndRadiusOfTheShapePoints) {
  GridFill fill;
  EXPECT_EQ(fill.GetShapeBoundingRect(), (RectI{0, 0, 0, 0}));
  EXPECT_EQ(fill.GetMaxRadius({5, 5}), 0.0);
  const Shape shape = Shape().Add(Square(-30, 10, 60)).Add(Square(0, 20, 10));
  fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 0, false);
  EXPECT_EQ(fill.GetShapeBoundingRect(), (RectI{-30, 10, 30, 70}));
  EXPECT_DOUBLE_EQ(fill.GetMaxRadius({0, 30}), 50.0);  // to (+-30, 70)
  EXPECT_DOUBLE_EQ(fill.GetMaxRadius({-30, 10}), std::hypot(60.0, 60.0));
}

// ---- The canvas as a sub-design

TEST(TrimmedShape, TheCanvasBecomesAColourChangeAndStitchesOfAtMost80) {
  GridFill fill;
  for (const std::vector<PointI>& few : {std::vector<PointI>{}, {{1, 1}}, {{1, 1}, {300, 1}}}) {
    std::vector<PointI> canvas = few;
    EXPECT_EQ(fill.CreateDesignFromStitchPoints(canvas), nullptr) << canvas.size();
  }
  std::vector<PointI> canvas = {{0, 0}, {200, 0}, {200, 0}, {200, 30}, {0, 30}};
  const std::unique_ptr<IEmbSubDesign> design = fill.CreateDesignFromStitchPoints(canvas);
  ASSERT_NE(design, nullptr);
  const std::vector<V> expected = {
      {0, 0, kColour},   {80, 0, kNormal},  {160, 0, kNormal}, {200, 0, kNormal},
      {200, 30, kNormal},  // the repeated point adds nothing
      {120, 30, kNormal}, {40, 30, kNormal}, {0, 30, kNormal},
  };
  EXPECT_EQ(Values(StitchesOf(*design)), expected);
  EXPECT_EQ(design->GetColourCount(), 1u);
}

// ---- Trimming and output

TEST(TrimmedShape, NothingIsWrittenWithoutLinesOrWithFewerThanThreeCanvasPoints) {
  GridFill noLines;
  noLines.given = std::vector<PointI>{{0, 0}, {100, 0}, {100, 100}};
  EXPECT_TRUE(Fill(noLines).empty());
  const Shape shape = SquareWithHole();
  for (const std::vector<PointI>& few : {std::vector<PointI>{}, {{10, 10}}, {{10, 10}, {190, 10}}}) {
    GridFill fill;
    fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 2, false);
    fill.given = few;
    EXPECT_TRUE(Fill(fill).empty()) << few.size();
  }
}

TEST(TrimmedShape, AGridOverASquareWithAHoleIsKeptInTheRingOnly) {
  const Shape shape = SquareWithHole();
  const struct {
    bool reversed;
    PointI first;     // the first stitch written
    int firstRow;     // the first row sewn
  } cases[] = {
      // The cut-out leads in from the start point (0, 0): the first canvas stitch is
      // sewn from there, and no stitch is added at (0, 0) itself.
      {false, {0, 10}, 10},
      // Reversed, the canvas is sewn from its last row, still from (0, 0) on: the trim
      // ends there, and the first canvas stitch of the reversed list is at the entry.
      {true, {0, 80}, 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reversed ? "reversed" : "forward");
    GridFill fill;
    fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 2, c.reversed);
    const std::vector<CEmbStitch> written = Fill(fill);
    ASSERT_GT(written.size(), 40u);
    EXPECT_EQ(written.front().position, c.first);
    for (const CEmbStitch& s : written) {
      if (s.position.x > 0 && s.position.x < 200) {
        EXPECT_EQ(s.position.y, c.firstRow);
        break;
      }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      const CEmbStitch& s = written[i];
      EXPECT_EQ(ValueOf(s), (V{s.position.x, s.position.y, kNormal})) << i;
      EXPECT_TRUE(s.position.x >= 0 && s.position.x <= 200 && s.position.y >= 0 &&
                  s.position.y <= 200)
          << ValueOf(s);
      EXPECT_FALSE(StrictlyInside(s.position, 70, 70, 60)) << ValueOf(s);
      if (i == 0) continue;
      const PointI a = written[i - 1].position;
      EXPECT_LE(Distance(a, s.position), 80.0) << i;
      const PointI middle{(a.x + s.position.x) / 2, (a.y + s.position.y) / 2};
      EXPECT_FALSE(StrictlyInside(middle, 70, 70, 60)) << i;
    }
    // Every row is sewn left of the hole (rows at y = 10, 30, ..., 190), and the rows
    // through the hole right of it too.
    const auto sewn = [&written](int y, int from, int to) {
      for (const CEmbStitch& s : written) {
        if (s.position.y == y && s.position.x >= from && s.position.x <= to) return true;
      }
      return false;
    };
    for (int y = 10; y <= 190; y += 20) EXPECT_TRUE(sewn(y, 0, 70)) << "row " << y;
    for (int y = 90; y <= 110; y += 20) EXPECT_TRUE(sewn(y, 130, 200)) << "row " << y;
  }
}

TEST(TrimmedShape, AHoleWhoseBoundsMissTheCanvasIsNotCut) {
  // The canvas covers the left half only; a hole far to the right changes nothing.
  const Shape outline = Shape().Add(Square(0, 0, 400));
  const Shape withHole = Shape().Add(Square(0, 0, 400)).Add(Square(300, 300, 50));
  const std::vector<PointI> canvas = {{10, 10}, {150, 10}, {150, 30}, {10, 30}, {10, 50}, {150, 50}};
  std::vector<std::vector<V>> results;
  for (const Shape* shape : {&outline, &withHole}) {
    GridFill fill;
    fill.SetShapePoints(shape->points, shape->kinds, shape->sizes, 0, 2, false);
    fill.given = canvas;
    results.push_back(Values(Fill(fill)));
  }
  ASSERT_FALSE(results[0].empty());
  EXPECT_EQ(results[0], results[1]);
}

TEST(TrimmedShape, TheTrimAlone) {
  GridFill fill;
  std::vector<PointI> canvas = {{10, 10}, {190, 10}, {190, 30}, {10, 30}};
  const std::unique_ptr<IEmbSubDesign> design = fill.CreateDesignFromStitchPoints(canvas);
  ASSERT_NE(design, nullptr);
  const Shape shape = Shape().Add(Square(0, 0, 200)).Add(Square(50, 0, 100));
  fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 2, false);
  const std::vector<PointI>& points = fill.ShapePoints();
  const std::vector<int>& sizes = fill.LineSizes();

  EXPECT_EQ(fill.GetStitchesInShape(points, sizes, {0}, nullptr), nullptr);
  EXPECT_EQ(fill.GetStitchesInShape(points, {}, {0}, design.get()), nullptr);
  EXPECT_THROW(fill.GetStitchesInShape(points, {5, 6}, {0}, design.get()), std::invalid_argument);

  // Both lines as outlines: only what lies inside the middle square is kept.
  const auto both = fill.GetStitchesInShape(points, sizes, {0, 1}, design.get());
  ASSERT_NE(both, nullptr);
  for (const CEmbStitch& s : StitchesOf(*both)) {
    EXPECT_TRUE(s.position.x >= 50 && s.position.x <= 150) << ValueOf(s);
  }
  // The second line as a hole: nothing between 50 and 150 is left.
  const auto holed = fill.GetStitchesInShape(points, sizes, {0}, design.get());
  ASSERT_NE(holed, nullptr);
  for (const CEmbStitch& s : StitchesOf(*holed)) {
    EXPECT_FALSE(s.position.x > 50 && s.position.x < 150) << ValueOf(s);
  }
  // A hole over the whole canvas leaves nothing.
  const Shape covered = Shape().Add(Square(0, 0, 200)).Add(Square(5, 5, 190));
  fill.SetShapePoints(covered.points, covered.kinds, covered.sizes, 0, 2, false);
  EXPECT_EQ(fill.GetStitchesInShape(fill.ShapePoints(), fill.LineSizes(), {0}, design.get()),
            nullptr);
}

struct OutputCase {
  const char* label;
  bool reversed;
  std::vector<CEmbStitch> trimmed;
  std::vector<V> written;
};

TEST(TrimmedShape, OutputTravelsFromTheEntryPointAndKeepsStitchesShort) {
  using T = KyvSoftware::Zr4::EmbStitchType;
  const auto N = [](int x, int y) { return CEmbStitch({x, y}, T::Normal); };
  const auto Of = [](int x, int y, T type) { return CEmbStitch({x, y}, type); };
  const std::vector<OutputCase> cases = {
      {"entry on the first stitch", false, {N(0, 0), N(25, 0)}, {{25, 0}}},
      {"first stitch a normal one", false, {N(50, 0), N(75, 0)}, {{20, 0}, {40, 0}, {50, 0}, {75, 0}}},
      {"first stitch a colour change", false, {Of(50, 0, T::ColourChange), N(75, 0)},
       {{50, 0}, {75, 0}}},
      {"a 200 gap", false, {N(0, 0), N(200, 0)}, {{80, 0}, {160, 0}, {200, 0}}},
      {"other kinds dropped, the next reached from them", false,
       {N(0, 0), Of(100, 0, T::Trim), Of(100, 40, T::Stop), N(125, 40)}, {{125, 40}}},
      // Reversed: the list is sewn backwards and the colour change at its start last.
      {"reversed", true, {Of(0, 0, T::ColourChange), N(0, 100), N(0, 30)},
       {{0, 20}, {0, 30}, {0, 100}, {0, 20}, {0, 0}}},
  };
  // The entry is the start index's point (0, 0) either way.
  const Shape shape = Shape().Add({{0, 0}, {300, 0}, {300, 300}});
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.label);
    GridFill fill;
    fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 1, c.reversed);
    const CEmbSubDesign trimmed = DesignOf(c.trimmed);
    Sink sink;
    fill.CreateStitches(*sink.ctx, trimmed);
    EXPECT_EQ(Values(sink.Written()), c.written);
  }
  GridFill fill;
  Sink sink;
  fill.CreateStitches(*sink.ctx, CEmbSubDesign());
  EXPECT_TRUE(sink.Written().empty());
}

// ---- Random steps and tie points

TEST(TrimmedShape, RandomStepsFollowTheGeneratorOfTheObject) {
  GridFill fill;
  std::vector<PointI> out = {{9, 9}};
  fill.GetRandomizedSteps({0, 0}, {0, 50}, 50.0, &out);
  EXPECT_EQ(out, (std::vector<PointI>{{0, 50}}));
  EXPECT_EQ(fill.RandomState(), 0u);

  // The first draw is 1013904223, whose top four bits are 3: a step of 25.625. The
  // segment is 16 times as long as the length given, so the point lies 16 x 25.625 away.
  fill.GetRandomizedSteps({0, 0}, {0, 960}, 60.0, &out);
  EXPECT_EQ(fill.RandomState(), 1013904223u);
  EXPECT_EQ(out, (std::vector<PointI>{{0, 410}, {0, 960}}));
  // On a fresh object with length 100 the first point lies 25.625 from `from` too; the
  // second draw's top bits are 4, a step of 27.5, leaving 46.875.
  GridFill fresh;
  fresh.GetRandomizedSteps({0, 0}, {0, 1600}, 100.0, &out);
  EXPECT_EQ(out, (std::vector<PointI>{{0, 410}, {0, 850}, {0, 1600}}));
  EXPECT_EQ(fresh.RandomState(), 1196435762u);

  GridFill a;
  GridFill b;
  std::vector<PointI> fromA;
  std::vector<PointI> fromB;
  for (int call = 0; call < 3; ++call) {
    a.GetRandomizedSteps({0, 0}, {1000, 0}, 1000.0, &fromA);
    b.GetRandomizedSteps({0, 0}, {1000, 0}, 1000.0, &fromB);
    EXPECT_EQ(fromA, fromB);
    ASSERT_GE(fromA.size(), 2u);
    for (std::size_t i = 1; i < fromA.size(); ++i) {
      const int step = fromA[i].x - fromA[i - 1].x;
      if (i + 1 < fromA.size()) {
        EXPECT_TRUE(step >= 20 && step <= 49) << i << ": " << step;
      } else {
        EXPECT_GT(step, 12) << "the last piece";
      }
    }
  }
  // Not finite: `to` alone, no endless walk.
  a.GetRandomizedSteps({0, 0}, {1000, 0}, INFINITY, &fromA);
  EXPECT_EQ(fromA, (std::vector<PointI>{{1000, 0}}));
}

TEST(TrimmedShape, TiePointsAtAQuarterThreeQuartersAndTheWholeLength) {
  PointI p1{-1, -1};
  PointI p2{-2, -2};
  PointI p3{-3, -3};
  EXPECT_FALSE(CTrimmedShape::CalculateTiePoints({0, 0}, {0, 0}, p1, p2, p3, 10.0));
  // 0.4 apart cannot happen on integer points; the nearest is the same point, above.
  EXPECT_EQ(p1, (PointI{-1, -1}));
  EXPECT_EQ(p2, (PointI{-2, -2}));
  EXPECT_EQ(p3, (PointI{-3, -3}));
  EXPECT_TRUE(CTrimmedShape::CalculateTiePoints({10, 10}, {13, 14}, p1, p2, p3, 10.0));
  EXPECT_EQ(p1, (PointI{16, 18}));
  EXPECT_EQ(p2, (PointI{12, 12}));  // 11.5 and 12 rounded away from zero
  EXPECT_EQ(p3, (PointI{15, 16}));  // 14.5 and 16
  EXPECT_TRUE(CTrimmedShape::CalculateTiePoints({0, 0}, {-1, 0}, p1, p2, p3, 6.0));
  EXPECT_EQ(p1, (PointI{-6, 0}));
  EXPECT_EQ(p2, (PointI{-2, 0}));  // -1.5
  EXPECT_EQ(p3, (PointI{-5, 0}));  // -4.5
}

// ---- Motifs

TEST(TrimmedShape, WithoutAMotifTheMotifCanvasKeepsOnlyItsStart) {
  for (const std::uint32_t stitchType : {MotifLineParams::eSingleRun, MotifLineParams::eTripleRun}) {
    SCOPED_TRACE(stitchType);
    MotifLineParams params;
    params.stitchType = stitchType;
    std::vector<PointI> canvas = {{0, 0}, {100, 0}, {100, 100}};
    CTrimmedShape::ApplyMotif(canvas, params);
    EXPECT_TRUE(canvas.empty());

    GridFill fill;
    const Shape shape = SquareWithHole();
    fill.SetShapePoints(shape.points, shape.kinds, shape.sizes, 0, 2, false);
    std::vector<PointI> motifCanvas;
    fill.MakeMotifCanvas(motifCanvas, params);
    EXPECT_EQ(motifCanvas, (std::vector<PointI>{{-10, 10}}));
    Sink sink;
    fill.MakeMotifStitches(*sink.ctx, params);
    EXPECT_TRUE(sink.Written().empty());

    fill.given = std::vector<PointI>{};
    motifCanvas.clear();
    fill.MakeMotifCanvas(motifCanvas, params);
    EXPECT_TRUE(motifCanvas.empty());
  }
}

}  // namespace trimmed_shape_test
