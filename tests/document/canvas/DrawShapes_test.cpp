/*
 * Checks a table of 120 stored outlines and the function that turns such a table into loaded
 * shapes with optional preview bitmaps. The table tests read the raw bytes or load them through
 * LoadStored, then compare the single path of a document with the row of kRows at the same index.
 * The GetDrawShapes tests use the built-in table or a list passed in, and look at ids, UUIDs,
 * extents and preview pixels. Paths found through OnlyPath belong to their root, so the root has
 * to stay alive while they are examined.
 */
#include "document/canvas/DrawShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/ChunkIO.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/io/KeyValueStore.h"
#include "fundamentals/ArchiverStreams.h"

namespace draw_shapes_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;

namespace {

// Each row: distinct anchors, and the outline's width and height without the line.
struct RowExtent {
  // Anchors at the same position count once. The repeated closing anchor is left out, so a curve
  // holds 3 * (anchors + 1) points.
  int anchors;
  // Rounded to whole units, so the tests compare with a tolerance of 1. The triangle's real height
  // is 728.83 - 382.42 = 346.41 and its row says 346.
  float width;
  float height;
};
// Row i belongs to shapes_list[i], which GetDrawShapes returns with id i + 1. Inserting or moving
// a shape means moving its row too.
const RowExtent kRows[120] = {
    {4, 400, 400},  {3, 400, 346},  {4, 400, 400},  {4, 400, 400},  {5, 380, 362},  {6, 400, 346},  {7, 390, 380},
    {8, 400, 400},  {3, 400, 400},  {4, 400, 200},  {4, 400, 200},  {4, 400, 400},  {4, 280, 400},  {4, 400, 200},
    {4, 400, 400},  {6, 400, 240},  {3, 400, 200},  {3, 399, 282},  {3, 400, 400},  {5, 400, 341},  {6, 400, 200},
    {4, 399, 182},  {4, 400, 227},  {8, 400, 341},  {6, 400, 200},  {4, 399, 132},  {4, 400, 140},  {8, 400, 341},
    {6, 381, 381},  {6, 389, 389},  {6, 395, 395},  {6, 300, 400},  {10, 250, 400}, {11, 300, 400}, {8, 400, 400},
    {10, 380, 362}, {10, 380, 362}, {10, 380, 362}, {12, 346, 400}, {12, 346, 400}, {12, 346, 400}, {16, 400, 400},
    {16, 400, 400}, {16, 400, 400}, {16, 400, 400}, {32, 400, 400}, {32, 400, 400}, {16, 332, 332}, {12, 366, 400},
    {16, 379, 379}, {24, 389, 389}, {32, 394, 394}, {8, 400, 400},  {12, 400, 346}, {16, 400, 400}, {24, 400, 400},
    {8, 400, 400},  {8, 400, 300},  {8, 400, 200},  {4, 400, 233},  {4, 400, 316},  {4, 400, 300},  {4, 392, 390},
    {4, 396, 280},  {12, 400, 400}, {12, 400, 400}, {12, 400, 400}, {20, 400, 400}, {16, 400, 400}, {16, 400, 400},
    {6, 400, 400},  {6, 400, 400},  {6, 400, 400},  {4, 266, 400},  {4, 266, 400},  {4, 266, 400},  {4, 266, 400},
    {6, 300, 400},  {4, 267, 400},  {8, 255, 400},  {8, 214, 400},  {7, 400, 150},  {7, 400, 220},  {7, 400, 240},
    {7, 400, 300},  {7, 400, 300},  {7, 400, 300},  {8, 400, 200},  {7, 400, 400},  {7, 400, 400},  {8, 400, 400},
    {11, 400, 400}, {11, 400, 400}, {11, 400, 400}, {6, 400, 300},  {6, 400, 300},  {6, 350, 400},  {4, 350, 400},
    {5, 350, 400},  {6, 350, 400},  {6, 350, 400},  {7, 350, 400},  {8, 300, 400},  {10, 354, 400}, {12, 400, 400},
    {12, 300, 400}, {8, 421, 400},  {8, 321, 400},  {8, 400, 400},  {8, 300, 400},  {20, 400, 400}, {20, 300, 400},
    {20, 372, 372}, {20, 279, 379}, {20, 400, 400}, {20, 300, 400}, {16, 400, 400}, {12, 400, 400}, {10, 400, 300},
    {7, 400, 300},
};

// A stored document as written: stored UUIDs, nothing converted or mended.
std::unique_ptr<CRoot> LoadStored(const DrawShapeBytes& entry) {
  // The stream reads the entry's own buffer: first is the start of the bytes, second their count.
  Archivers::MemStreamReadFromBuf<> stream(entry.first, entry.second);
  LoadLXFFResult loaded = LoadLXFF(stream, LoadLXFFParams{false, false, FixUnexpectedStylesNone});
  EXPECT_FALSE(loaded.error);
  // EXPECT_FALSE above records a failure but lets the function go on, so the root can be null
  // here. Tests that loop over the table assert the root before using it.
  return std::move(loaded.root);
}

// Gives null unless the root has exactly one kid and that kid is a path, so a test can assert
// structure and type in one step. The pointer is borrowed from the root.
const CKyvBezierPath* OnlyPath(const CNode& root) {
  if (root.GetKids().size() != 1) return nullptr;
  return dynamic_cast<const CKyvBezierPath*>(root.GetKids().front().get());
}

// Copies the points of the first curve in stored order. A path without curves makes at(0) throw
// instead of reading past the end.
std::vector<PointF> Points(const CKyvBezierPath& path) {
  const auto& points = path.GetCurves().at(0).m_points;
  return {points.begin(), points.end()};
}

// The tolerance applies to x and y separately, and both are checked even if the first one is off.
void ExpectPoint(PointF actual, PointF expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Gathers the UUIDs of the roots as well as those of the nodes below them. Duplicates collapse in
// the set, so its size tells whether the UUIDs are distinct.
std::set<UUID> PathUuids(const std::vector<DrawShape>& shapes) {
  std::set<UUID> uuids;
  for (const DrawShape& shape : shapes)
    for (const CNode& node : NodeRangeC(*shape.root)) uuids.insert(node.GetUuid());
  return uuids;
}

// First and last column and row holding any alpha.
struct Ink {
  // The start values lie outside any picture used here, so the first inked pixel replaces all
  // four. A fully transparent picture keeps left at 1 << 30 and right at -1, which fails the edge
  // checks.
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
};
Ink InkOf(const Graphics::CColourMap32bit& picture) {
  Ink ink;
  const CommonTypes::SizeI size = picture.GetSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      // Alpha sits in the top eight bits of a pixel, and rows follow each other without padding.
      // Even the faintest coverage counts as ink.
      if ((picture.GetData()[y * size.width + x] >> 24) == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// Builds the bytes of a valid document whose root has no kids, for the case of a shape that loads
// but has nothing to measure. The caller must keep the returned vector while a DrawShapeBytes
// entry points into it.
std::vector<std::uint8_t> EmptyDrawingDocument() {
  CRoot root;
  SaveLXFFSource source;
  source.root = &root;
  Archivers::MemoryStreamRW<> stream;
  EXPECT_FALSE(SaveLXFFV1(stream, source));
  return stream.Bytes();
}

}  // namespace

TEST(DrawShapesTable, HoldsOneHundredAndTwentyDrawingDocuments) {
  ASSERT_EQ(shapes_list.size(), 120u);
  for (std::size_t i = 0; i < shapes_list.size(); ++i) {
    const auto& [bytes, size] = shapes_list[i];
    // Nine signature bytes and a two-byte number make 11. This has to be an assertion, because the
    // next checks read up to bytes[10].
    ASSERT_GE(size, 11u) << "shape " << i + 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 9), "%LXFF-v1%") << "shape " << i + 1;
    // The number is stored low byte first. The shift binds tighter than the |, so this is bytes[9]
    // + 256 * bytes[10].
    EXPECT_EQ(bytes[9] | bytes[10] << 8, 0) << "shape " << i + 1;
  }
}

TEST(DrawShapesTable, EveryDocumentHoldsTheSizeAndOneRootWithOneTriplePath) {
  for (std::size_t i = 0; i < shapes_list.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    Archivers::MemStreamReadFromBuf<> stream(shapes_list[i].first, shapes_list[i].second);
    // Skips the signature and the two bytes after it, so that the key-value store is read from its
    // own start.
    stream.SetPos(11);
    const KeyValueStore store = SerializeReadV1(stream, {});
    // Stops the test before entries[0] to entries[2] are indexed. The order of the keys is checked
    // as well as their values.
    ASSERT_EQ(store.size(), 3u);
    const auto& entries = store.Entries();
    EXPECT_EQ(entries[0].first, "document-width");
    EXPECT_EQ(entries[0].second.int64Value, std::int64_t{1000});
    EXPECT_EQ(entries[1].first, "document-height");
    EXPECT_EQ(entries[1].second.int64Value, std::int64_t{1000});
    EXPECT_EQ(entries[2].first, "rorod-idev-bytes");
    ASSERT_TRUE(entries[2].second.bytesValue);
    const std::vector<unsigned char>& tree = *entries[2].second.bytesValue;
    // Root chunk 257 version 0, one child, the child chunk 274 version 1.
    ASSERT_GE(tree.size(), 13u);
    // Chunk numbers are also low byte first: bytes 1, 1 give 1 + 256 = 257, and 18, 1 give 18 +
    // 256 = 274. The highest index read below is 12, hence the 13 bytes demanded above.
    EXPECT_EQ(tree[0] | tree[1] << 8, Chunks::kChunkRoot);
    EXPECT_EQ(tree[2] | tree[3] << 8, 0);
    EXPECT_EQ(tree[8], 1);
    EXPECT_EQ(tree[9] | tree[10] << 8, Chunks::kChunkKyvBezierPath);
    EXPECT_EQ(tree[11] | tree[12] << 8, 1);
  }
}

TEST(DrawShapesTable, EveryPathIsABlackRoundLineWithoutFillAroundTheOrigin) {
  std::set<UUID> uuids;
  for (std::size_t i = 0; i < shapes_list.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    const std::unique_ptr<CRoot> root = LoadStored(shapes_list[i]);
    ASSERT_TRUE(root);
    const CKyvBezierPath* path = OnlyPath(*root);
    ASSERT_NE(path, nullptr);
    uuids.insert(path->GetUuid());
    EXPECT_EQ(path->GetName(), L"-1");

    const FillProperties& fill = path->GetFill();
    EXPECT_EQ(fill.m_type, FillNone);
    EXPECT_EQ(fill.m_colour, 0x00000000u);
    EXPECT_EQ(fill.m_option, 0);
    const LineProperties& line = path->GetLine();
    EXPECT_TRUE(line.m_visible);
    EXPECT_EQ(line.m_colour, 0xFF000000u);
    EXPECT_EQ(line.m_type, 0);
    EXPECT_EQ(line.m_width, 5);
    EXPECT_EQ(line.m_miterLimit, 4.0f);
    EXPECT_EQ(line.m_cap, 2);
    EXPECT_EQ(line.m_join, 2);

    // One closed curve of triples, the first repeated at the end.
    ASSERT_EQ(path->GetCurves().size(), 1u);
    const auto& curve = path->GetCurves()[0];
    const std::size_t count = curve.m_points.size();
    ASSERT_EQ(curve.m_states.size(), count);
    // The extra one is the closing triple. The circle has 4 anchors, so 3 * 5 = 15 points.
    ASSERT_EQ(count, 3u * (kRows[i].anchors + 1));
    for (std::size_t k = 0; k < count; ++k)
      EXPECT_EQ(curve.m_states[k], k % 3 == 1 ? StatesBezierPoint::Corner : StatesBezierPoint::Handle);
    // The last anchor is the second point from the end: index 13 of 15 for the circle. It must
    // equal the first anchor exactly, with no tolerance.
    EXPECT_EQ(curve.m_points[count - 2], curve.m_points[1]);

    // A pure translation that puts the middle of the outline's box on the origin.
    const CMatrix3x3& m = path->GetMatrix();
    // Entries 2 and 5 hold the x and y shift. Rebuilding a matrix from just these two and
    // comparing shows that the rest is the identity, with no scale or rotation.
    EXPECT_EQ(m, CMatrix3x3::MakeTranslation(m[2], m[5]));
    // This box leaves the line out: the circle of radius 200 measures 400 here, while its line of
    // width 5 would make it 405.
    const CommonTypes::RectF box = GetBBoxRecurse(root.get(), false, CMatrix3x3());
    EXPECT_NEAR(box.x + box.width / 2, 0, 0.01);
    EXPECT_NEAR(box.y + box.height / 2, 0, 0.01);
  }
  // Each of the 120 paths added one UUID, so a smaller set would mean that two shapes share one.
  EXPECT_EQ(uuids.size(), 120u);
}

TEST(DrawShapesTable, EachRowHasItsAnchorsAndExtent) {
  for (std::size_t i = 0; i < shapes_list.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    const std::unique_ptr<CRoot> root = LoadStored(shapes_list[i]);
    ASSERT_TRUE(root);
    const CKyvBezierPath* path = OnlyPath(*root);
    ASSERT_NE(path, nullptr);
    std::vector<PointF> anchors;
    const std::vector<PointF> points = Points(*path);
    // The condition leaves out the closing anchor. With 15 points k takes 1, 4, 7 and 10, and
    // stops at 13 because 13 + 3 is not below 15.
    for (std::size_t k = 1; k + 3 < points.size(); k += 3)
      if (std::find(anchors.begin(), anchors.end(), points[k]) == anchors.end()) anchors.push_back(points[k]);
    EXPECT_EQ(static_cast<int>(anchors.size()), kRows[i].anchors);

    const CommonTypes::RectF box = GetBBoxRecurse(root.get(), false, CMatrix3x3());
    EXPECT_NEAR(box.width, kRows[i].width, 1);
    EXPECT_NEAR(box.height, kRows[i].height, 1);
  }
}

TEST(DrawShapesTable, TheCircleIsFourQuarterArcsOfRadius200) {
  const std::unique_ptr<CRoot> root = LoadStored(shapes_list[0]);
  const CKyvBezierPath* path = OnlyPath(*root);
  ASSERT_NE(path, nullptr);
  // The centre of the circle lies at 555.625 on both axes in the path's own coordinates, and this
  // shift brings it to the origin.
  EXPECT_EQ(path->GetMatrix(), CMatrix3x3::MakeTranslation(-555.625f, -555.625f));
  const std::vector<PointF> p = Points(*path);
  ASSERT_EQ(p.size(), 15u);
  const float c = 555.625f;
  // The usual handle length for a quarter arc, 4/3 * (sqrt(2) - 1) times the radius: 0.552285 *
  // 200 = 110.457.
  const float k = 110.457f;
  // Top, right, bottom, left, top again, each with its handles along the tangent.
  const PointF expected[15] = {{c - k, c - 200}, {c, c - 200}, {c + k, c - 200}, {c + 200, c - k}, {c + 200, c},
                               {c + 200, c + k}, {c + k, c + 200}, {c, c + 200}, {c - k, c + 200}, {c - 200, c + k},
                               {c - 200, c},     {c - 200, c - k}, {c - k, c - 200}, {c, c - 200}, {c + k, c - 200}};
  for (int i = 0; i < 15; ++i) ExpectPoint(p[i], expected[i], 0.001f, "point " + std::to_string(i));
}

TEST(DrawShapesTable, TheTriangleKeepsItsHandlesOnTheApexAndLeftCorner) {
  const std::unique_ptr<CRoot> root = LoadStored(shapes_list[1]);
  const CKyvBezierPath* path = OnlyPath(*root);
  ASSERT_NE(path, nullptr);
  // The vertical shift follows from the box, not from the centroid: the middle of 382.42 and
  // 728.83 is 555.625.
  EXPECT_EQ(path->GetMatrix(), CMatrix3x3::MakeTranslation(-555.625f, -555.625f));
  const std::vector<PointF> p = Points(*path);
  ASSERT_EQ(p.size(), 12u);
  const PointF apex{555.625f, 382.42f};
  const PointF right{755.625f, 728.83f};
  const PointF left{355.625f, 728.83f};
  // Finds the index of an anchor by position, so the test doesn't depend on which corner the path
  // starts at. The closing anchor at index 10 is not searched. If nothing matches, the failure is
  // recorded and 1 is returned, which keeps the neighbour indices used below in range.
  const auto triple = [&](PointF anchor) {
    for (std::size_t k = 1; k < 9; k += 3)
      if (std::fabs(p[k].x - anchor.x) < 0.001f && std::fabs(p[k].y - anchor.y) < 0.001f) return k;
    ADD_FAILURE() << "no anchor at " << anchor.x << ", " << anchor.y;
    return std::size_t{1};
  };
  const std::size_t a = triple(apex);
  ExpectPoint(p[a - 1], apex, 0.001f, "apex in");
  ExpectPoint(p[a + 1], apex, 0.001f, "apex out");
  const std::size_t l = triple(left);
  ExpectPoint(p[l - 1], left, 0.001f, "left in");
  ExpectPoint(p[l + 1], left, 0.001f, "left out");
  // The right corner's handles lie a third of the way toward the other two corners.
  const std::size_t r = triple(right);
  // Both handles go into one set because the direction of the path is left open: either may be the
  // one toward the apex.
  const std::set<std::pair<float, float>> handles{{p[r - 1].x, p[r - 1].y}, {p[r + 1].x, p[r + 1].y}};
  // In numbers this is 755.625 - 200 / 3 = 688.958 and 728.83 - 346.41 / 3 = 613.36.
  const PointF towardApex{right.x + (apex.x - right.x) / 3, right.y + (apex.y - right.y) / 3};
  // The lower corners share their y, so only x moves: 755.625 - 400 / 3 = 622.292.
  const PointF towardLeft{right.x + (left.x - right.x) / 3, right.y};
  for (PointF h : {towardApex, towardLeft}) {
    const bool found = std::any_of(handles.begin(), handles.end(), [&](const auto& q) {
      return std::fabs(q.first - h.x) < 0.01f && std::fabs(q.second - h.y) < 0.01f;
    });
    EXPECT_TRUE(found) << h.x << ", " << h.y;
  }
}

TEST(GetDrawShapes, WithoutPreviewsLoadsEveryShapeInIdOrder) {
  // A preview size is given although previews are off, which shows that the flag alone decides.
  const std::vector<DrawShape> shapes = GetDrawShapes({false, 32, 32});
  ASSERT_EQ(shapes.size(), 120u);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    EXPECT_EQ(shapes[i].id, i + 1);
    EXPECT_EQ(shapes[i].preview, nullptr);
    ASSERT_NE(dynamic_cast<const CRoot*>(shapes[i].root.get()), nullptr);
    ASSERT_NE(OnlyPath(*shapes[i].root), nullptr);
    const CommonTypes::RectF box = GetBBoxRecurse(shapes[i].root.get(), false, CMatrix3x3());
    EXPECT_NEAR(box.width, kRows[i].width, 1);
  }
}

TEST(GetDrawShapes, EachCallGivesFreshUuids) {
  // The shapes are gone after this line, but the set keeps copies of their UUIDs.
  const std::set<UUID> first = PathUuids(GetDrawShapes({false, 0, 0}));
  const std::set<UUID> second = PathUuids(GetDrawShapes({false, 0, 0}));
  EXPECT_EQ(first.size(), 240u);  // roots and paths
  std::set<UUID> stored;
  // The temporary root lives until the end of the full expression, long enough to copy the path's
  // UUID out of it. Only path UUIDs are collected here, not those of the stored roots.
  for (const DrawShapeBytes& entry : shapes_list) stored.insert(OnlyPath(*LoadStored(entry))->GetUuid());
  for (const UUID& uuid : second) {
    EXPECT_EQ(first.count(uuid), 0u);
    EXPECT_EQ(stored.count(uuid), 0u);
  }
}

TEST(GetDrawShapes, PreviewsFitTheOutlineWithItsLineCentred) {
  const std::vector<DrawShape> shapes = GetDrawShapes({true, 32, 32});
  ASSERT_EQ(shapes.size(), 120u);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    ASSERT_NE(shapes[i].preview, nullptr);
    EXPECT_EQ(shapes[i].preview->GetSize(), (CommonTypes::SizeI{32, 32}));
    // With the line the box maps onto 0.5 ... 31.5 along the longer side: the end
    // columns are half covered; the shorter side sits in the middle.
    const Ink ink = InkOf(*shapes[i].preview);
    // A shape as wide as it is high counts as wide and has its columns checked at the edges.
    const bool wide = kRows[i].width >= kRows[i].height;
    const int first = wide ? ink.left : ink.top;
    const int last = wide ? ink.right : ink.bottom;
    // First plus last index on the shorter side is 31 when the ink is centred in 0 ... 31. A 400
    // by 200 shape is 405 by 205 with its line; at 31 / 405 it covers about 8.2 to 23.8, so rows 8
    // to 23, and 8 + 23 = 31.
    const int across = (wide ? ink.top : ink.left) + (wide ? ink.bottom : ink.right);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 31);
    EXPECT_NEAR(across, 31, 1);
  }
}

TEST(GetDrawShapes, ACircleIsDrawnSymmetrically) {
  const std::vector<DrawShape> shapes = GetDrawShapes({true, 32, 32});
  const Graphics::CColourMap32bit& circle = *shapes.at(0).preview;
  const auto alpha = [&](int x, int y) { return static_cast<int>(circle.GetData()[y * 32 + x] >> 24); };
  int left = 0;
  int right = 0;
  for (int y = 0; y < 32; ++y) {
    left += alpha(0, y);
    right += alpha(31, y);
  }
  // Two empty columns would also be equal, so ink is required first.
  EXPECT_GT(left, 0);
  // Allows a tenth of the sum plus 2, in integer arithmetic: a sum of 205 may differ by 22.
  EXPECT_NEAR(left, right, left / 10 + 2);
  // These two pixels are each other's image under a half turn, since 31 - 0 = 31 and 31 - 16 = 15.
  EXPECT_NEAR(alpha(0, 16), alpha(31, 15), 40);
}

TEST(GetDrawShapes, ADocumentThatDoesNotLoadIsSkippedAndTheIdsCloseTheGap) {
  // The signature and the zero number match those of a real document, so loading has to fail on
  // what follows them. sizeof also counts the closing zero of the literal.
  const std::uint8_t junk[] = "%LXFF-v1%\0\0 not a store";
  const std::vector<DrawShapeBytes> list{shapes_list[0], {junk, sizeof junk}, {nullptr, 0}, shapes_list[2]};
  const std::vector<DrawShape> shapes = GetDrawShapes({false, 0, 0}, list);
  ASSERT_EQ(shapes.size(), 2u);
  // Ids count the shapes that were kept, not the positions in the list: the fourth entry comes out
  // as 2.
  EXPECT_EQ(shapes[0].id, 1u);
  EXPECT_EQ(shapes[1].id, 2u);
  // The second record is the square of the third entry.
  const CKyvBezierPath* square = OnlyPath(*shapes[1].root);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->GetCurves().at(0).m_points.size(), 15u);
}

TEST(GetDrawShapes, ShapesWithoutExtentOrWithoutABitmapGetOneTransparentPixel) {
  const std::vector<std::uint8_t> empty = EmptyDrawingDocument();
  // The entries hold plain pointers, so the vector above must outlive this list and the calls that
  // use it.
  const std::vector<DrawShapeBytes> list{{empty.data(), empty.size()}, shapes_list[0]};

  const std::vector<DrawShape> drawn = GetDrawShapes({true, 16, 16}, list);
  ASSERT_EQ(drawn.size(), 2u);
  ASSERT_NE(drawn[0].preview, nullptr);
  // The empty root has no box to scale, so the requested 16 by 16 is not used. The shape itself is
  // still returned, and the circle after it gets its full size.
  EXPECT_EQ(drawn[0].preview->GetSize(), (CommonTypes::SizeI{1, 1}));
  EXPECT_EQ(drawn[0].preview->GetData()[0], 0u);
  EXPECT_EQ(drawn[1].preview->GetSize(), (CommonTypes::SizeI{16, 16}));

  // No bitmap can be made of no pixels.
  for (const DrawShape& shape : GetDrawShapes({true, 0, 32}, list)) {
    ASSERT_NE(shape.preview, nullptr);
    EXPECT_EQ(shape.preview->GetSize(), (CommonTypes::SizeI{1, 1}));
    EXPECT_EQ(shape.preview->GetData()[0], 0u);
  }
}

}  // namespace draw_shapes_test
