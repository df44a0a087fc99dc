#include "export/quilting/EmbroideryBitmapForQuilting.h"

#include "export/quilting/AutomaticQuilting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/Root.h"

namespace embroidery_bitmap_for_quilting_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;

namespace {

std::shared_ptr<CBezierPath> Polyline(const std::vector<PointF>& points, FillType fill, bool lineVisible) {
  auto path = std::make_shared<CBezierPath>();
  path->AddSplitUpCurve(points, std::vector<StatesCornerNonCorner>(points.size(), StatesCornerNonCorner::Corner));
  path->GetFill().m_type = fill;
  path->GetLine().m_visible = lineVisible;
  path->GetLine().m_width = 9;  // painted two units wide whatever its width
  return path;
}

std::int32_t At(const EmbroideryBitmapForQuilting& bitmap, int x, int y) {
  return bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.size.width) +
                       static_cast<std::size_t>(x)];
}

// The rows of column x that are marked.
std::vector<int> MarkedRows(const EmbroideryBitmapForQuilting& bitmap, int x) {
  std::vector<int> rows;
  for (int y = 0; y < bitmap.size.height; ++y)
    if (At(bitmap, x, y) != 0) rows.push_back(y);
  return rows;
}

}  // namespace

TEST(EmbroideryBitmapForQuilting, NothingToTraceGivesNoBitmap) {
  CRoot empty;
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(empty).has_value());

  CRoot lineless;
  lineless.ChildAdd(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0}}, FillSolid, false));
  lineless.ChildAdd(Polyline({{10, 10}, {60, 10}}, FillNone, false));
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(lineless).has_value());

  // Bounds too far out to be held in whole units.
  CRoot far;
  far.ChildAdd(Polyline({{3.0e9f, 0}, {3.0e9f + 100, 0}}, FillNone, true));
  EXPECT_FALSE(MakeEmbroideryBitmapForQuilting(far).has_value());
}

TEST(EmbroideryBitmapForQuilting, HorizontalLineOnAGridWithItsMargin) {
  CRoot root;
  root.ChildAdd(Polyline({{30, 200}, {130, 200}}, FillNone, true));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->size, (SizeI{200, 100}));
  ASSERT_EQ(bitmap->pixels.size(), 200u * 100u);
  // Only 0 and 1: no partly covered pixel.
  EXPECT_EQ(std::set<std::int32_t>(bitmap->pixels.begin(), bitmap->pixels.end()), (std::set<std::int32_t>{0, 1}));
  // Two pixels thick about document y 200, which is row 50.
  for (const int x : {60, 100, 140}) EXPECT_EQ(MarkedRows(*bitmap, x), (std::vector<int>{49, 50})) << x;
  EXPECT_TRUE(MarkedRows(*bitmap, 20).empty());
  const PointF corner = bitmap->pixelToDocument({0, 0});
  EXPECT_EQ(corner.x, -20.0f);
  EXPECT_EQ(corner.y, 150.0f);
  const PointF inside = bitmap->pixelToDocument({80.5f, 50.0f});
  EXPECT_EQ(inside.x, 60.5f);
  EXPECT_EQ(inside.y, 200.0f);
}

TEST(EmbroideryBitmapForQuilting, RenderedFromWholeUnitsMappedFromTheExactCorner) {
  // The grid is rendered from whole unit -37 (truncated toward zero), while column 0 maps
  // to the exact corner; a 2-unit line covers document x - 1 to x + 1.
  struct Case {
    float x;
    std::vector<int> columns;  // marked in row 100
  };
  for (const Case& c : {Case{12.2f, {48, 49}}, Case{12.7f, {49, 50}}}) {
    SCOPED_TRACE(c.x);
    CRoot root;
    root.ChildAdd(Polyline({{c.x, 0}, {c.x, 100}}, FillNone, true));
    const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->size, (SizeI{100, 200}));
    EXPECT_FLOAT_EQ(bitmap->pixelToDocument({0, 0}).x, c.x - 50.0f);
    std::vector<int> columns;
    for (int x = 0; x < bitmap->size.width; ++x)
      if (At(*bitmap, x, 100) != 0) columns.push_back(x);
    EXPECT_EQ(columns, c.columns);
  }
}

TEST(EmbroideryBitmapForQuilting, LaterFillsHideTheLinesBeneath) {
  CRoot root;
  root.ChildAdd(Polyline({{0, 100}, {200, 100}}, FillNone, true));
  // A filled square above it without a line of its own.
  root.ChildAdd(Polyline({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}, FillSolid, false));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  // Origin (-50, 0): document y 100 is row 100, document x 20 is column 70.
  EXPECT_EQ(MarkedRows(*bitmap, 70), (std::vector<int>{99, 100}));
  EXPECT_TRUE(MarkedRows(*bitmap, 150).empty());
  EXPECT_EQ(MarkedRows(*bitmap, 230), (std::vector<int>{99, 100}));
}

TEST(EmbroideryBitmapForQuilting, TracedIntoCentreLinesOnTheDrawing) {
  CRoot root;
  root.ChildAdd(Polyline({{300, 50}, {300, 200}}, FillNone, true));
  root.ChildAdd(Polyline({{100, 100}, {250, 100}}, FillNone, true));
  const optional<EmbroideryBitmapForQuilting> bitmap = MakeEmbroideryBitmapForQuilting(root);
  ASSERT_TRUE(bitmap.has_value());
  using namespace ExportQuilting;
  std::vector<TracePart> parts =
      ReorderTraceParts(ExtractTracePartsByFloodFill(*bitmap), kQuiltingDirectionLeft);
  ASSERT_EQ(parts.size(), 2u);
  StitchLines lines = StitchInSequence(std::move(parts), kQuiltingDirectionLeft);
  ASSERT_EQ(lines.size(), 2u);
  for (StitchLine& line : lines) BreakupPixelLine(line);
  const auto document = [&](const PointI& p) {
    return bitmap->pixelToDocument({static_cast<float>(p.x), static_cast<float>(p.y)});
  };
  // The horizontal line first, from its left end; then the vertical one.
  EXPECT_NEAR(document(lines[0].front()).x, 100, 3);
  EXPECT_NEAR(document(lines[0].back()).x, 250, 3);
  for (const PointI& p : lines[0]) EXPECT_NEAR(document(p).y, 100, 2);
  for (const PointI& p : lines[1]) EXPECT_NEAR(document(p).x, 300, 2);
  EXPECT_GT(lines[0].size(), 2u);
}

}  // namespace embroidery_bitmap_for_quilting_test
