/*
 * Checks how a drawing becomes the contents of cutting files. Shapes are taken from the root, put
 * into one file or grouped by colour, and written as SVG, DXF or FCM, which the parameters number
 * 0, 1 and 2; the result is a list of labels with their bytes. For FCM the tests also follow the
 * steps beneath: gathering point sequences, placing them on the mat and writing them, compared
 * with a file written from points shifted by hand. The last test covers the conversion of shapes
 * into cubic sections.
 */
#include "export/cutter/CuttingMachineFileContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/cutter/CutShapesFCM.h"
#include "fundamentals/ArchiverStreams.h"
#include "export/vectorwriting/FCMWriter.h"

namespace cutting_machine_file_content_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Graphics::VectorShape;

namespace {

using ExportTesting::Count;
using ExportTesting::kBlue;
using ExportTesting::kRed;
using ExportTesting::Points;
using ExportTesting::Square;
using ExportTesting::Text;

// Only the colour is set; fill type and line stay those of a new path. AddCurve gets one count for
// both arrays, so there must be one corner flag for each point.
std::shared_ptr<CCardinalPath> Filled(const Points& points, std::uint32_t colour) {
  auto path = std::make_shared<CCardinalPath>();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  path->GetFill().m_colour = colour;
  return path;
}

std::vector<std::string> Labels(const std::vector<FileLabelAndContent>& files) {
  std::vector<std::string> labels;
  for (const auto& file : files) labels.push_back(file.label);
  return labels;
}

// The arguments come in another order than the members: units are last here but second in the
// braces, where a swap with another integer would still compile.
CuttingMachineExportParams Params(std::int32_t format, bool singleFile, std::string label = "Piece",
                                  std::int32_t units = 0) {
  return {format, units, singleFile, std::move(label)};
}

// Two red squares and a blue one, the blue between them.
void AddRedBlueRed(CRoot& root) {
  root.ChildAdd(Filled(Square(0, 0, 100, 100), kRed));
  root.ChildAdd(Filled(Square(500, 500, 600, 600), kBlue));
  root.ChildAdd(Filled(Square(200, 0, 300, 100), kRed));
}

// Takes the sequences by value and shifts that copy, so a caller passes drawing coordinates and
// the shift it expects the placement to choose. Nothing here checks the fit. The source holds a
// pointer to the sequences, so they must live until WriteFCM returns.
std::vector<std::uint8_t> ExpectedFCM(std::vector<std::vector<PointF>> sequences, float dx, float dy,
                                      const std::vector<std::vector<std::int32_t>>& kinds, const std::string& label) {
  for (auto& sequence : sequences)
    for (PointF& p : sequence) {
      p.x += dx;
      p.y += dy;
    }
  Graphics::FCMPointSource source;
  source.floatSequences = &sequences;
  Archivers::MemoryStreamRW<> stream;
  Graphics::WriteFCM(source, kinds, stream, label);
  return stream.Bytes();
}

}  // namespace

// Files follow the numeric order of the colours and not the drawing order: blue is drawn second
// but becomes file 1 with one shape, and red becomes file 2 with two.
TEST(CuttingMachineFileContent, PerColourFilesComeInColourOrder) {
  CRoot root;
  AddRedBlueRed(root);

  const auto dxf = MakeCuttingMachineFileContentFromDrawing(root, Params(1, false));
  EXPECT_EQ(Labels(dxf), (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(dxf.size(), 2u);
  EXPECT_EQ(Count(Text(dxf[0].content), "\nPOLYLINE\n"), 1u);  // blue, the smaller colour
  // The blue square ends at 600 tenths of a millimetre, which the file gives as 60 mm.
  EXPECT_NE(Text(dxf[0].content).find("\n60.000000\n"), std::string::npos);
  EXPECT_EQ(Count(Text(dxf[1].content), "\nPOLYLINE\n"), 2u);

  const auto svg = MakeCuttingMachineFileContentFromDrawing(root, Params(0, false));
  EXPECT_EQ(Labels(svg), (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(svg.size(), 2u);
  EXPECT_EQ(Count(Text(svg[0].content), "<path"), 1u);
  EXPECT_EQ(Count(Text(svg[1].content), "<path"), 2u);

  // FCM labels put the given name before the number, while SVG and DXF above use the bare number
  // and ignore "Piece".
  EXPECT_EQ(Labels(MakeCuttingMachineFileContentFromDrawing(root, Params(2, false))),
            (std::vector<std::string>{"Piece1", "Piece2"}));
}

TEST(CuttingMachineFileContent, FCMGroupTooLargeForTheMatLeavesAGap) {
  CRoot root;
  // Blue is the first group, but a width of 4000 does not fit the mat, so it gives no file. The
  // numbers belong to the groups and not to the files written, so red stays Piece2 and does not
  // move up to Piece1.
  root.ChildAdd(Filled(Square(0, 0, 4000, 100), kBlue));
  root.ChildAdd(Filled(Square(0, 0, 100, 100), kRed));
  const auto files = MakeCuttingMachineFileContentFromDrawing(root, Params(2, false));
  EXPECT_EQ(Labels(files), (std::vector<std::string>{"Piece2"}));
  // SVG and DXF have no mat.
  EXPECT_EQ(Labels(MakeCuttingMachineFileContentFromDrawing(root, Params(1, false))),
            (std::vector<std::string>{"1", "2"}));
}

TEST(CuttingMachineFileContent, FormatsUnitsAndEmptyDrawings) {
  CRoot root;
  AddRedBlueRed(root);
  // An unknown format gives an empty list in both modes; none of the three known formats stands in
  // for it.
  for (const std::int32_t format : {3, -1, 12})
    for (const bool single : {false, true}) EXPECT_TRUE(MakeCuttingMachineFileContentFromDrawing(root, Params(format, single)).empty());

  const auto dxfIn = [&](std::int32_t units) {
    // at(0) throws on an empty list, so a missing file fails the test instead of reading past the
    // end.
    return MakeCuttingMachineFileContentFromDrawing(root, Params(1, true, "x", units)).at(0).content;
  };
  // An unknown unit, unlike an unknown format, is accepted and treated as unit 0, millimetres.
  EXPECT_EQ(dxfIn(7), dxfIn(0));
  EXPECT_NE(Text(dxfIn(0)).find("(mm)"), std::string::npos);
  EXPECT_NE(Text(dxfIn(1)).find("(inches)"), std::string::npos);
  EXPECT_NE(Text(dxfIn(2)).find("(pt)"), std::string::npos);

  CRoot empty;
  // A single SVG or DXF is made even when it holds no shapes, under the label asked for. Per
  // colour there is no group and so no file.
  for (const std::int32_t format : {0, 1}) {
    const auto files = MakeCuttingMachineFileContentFromDrawing(empty, Params(format, true, "All"));
    EXPECT_EQ(Labels(files), (std::vector<std::string>{"All"}));
    EXPECT_TRUE(MakeCuttingMachineFileContentFromDrawing(empty, Params(format, false)).empty());
  }
  // FCM differs: with nothing to cut there is no file, even when a single one is asked for.
  EXPECT_TRUE(MakeCuttingMachineFileContentFromDrawing(empty, Params(2, true)).empty());
}

TEST(CuttingMachineFileContent, OpenPathsOnlyInTheSingleFile) {
  CRoot root;
  // The last point, (100, 100), is not the first, so the path is open: the single file keeps it,
  // the files per colour leave it out.
  root.ChildAdd(Filled({{0, 0}, {100, 0}, {100, 100}}, kRed));
  const auto single = MakeCuttingMachineFileContentFromDrawing(root, Params(1, true, "All"));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(Count(Text(single[0].content), "\nPOLYLINE\n"), 1u);
  for (const std::int32_t format : {0, 1, 2})
    EXPECT_TRUE(MakeCuttingMachineFileContentFromDrawing(root, Params(format, false)).empty());

  // An open Bezier path still forms its colour's group: a file without outlines, no FCM.
  CRoot bezierRoot;
  auto bezier = std::make_shared<CKyvBezierPath>();
  // Six entries are two anchors, each between its own two handles. The handles lie on the anchors,
  // which gives a straight run from (0, 0) to (50, 0), open because the anchors differ.
  const Points triples{{0, 0}, {0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 0}};
  const std::vector<StatesBezierPoint> states{StatesBezierPoint::Handle, StatesBezierPoint::Corner,
                                              StatesBezierPoint::Handle, StatesBezierPoint::Handle,
                                              StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  bezier->AddCurveWithPointTriples(triples.data(), states.data(), triples.size());
  bezierRoot.ChildAdd(bezier);
  const auto dxf = MakeCuttingMachineFileContentFromDrawing(bezierRoot, Params(1, false));
  ASSERT_EQ(dxf.size(), 1u);
  EXPECT_EQ(Count(Text(dxf[0].content), "\nPOLYLINE\n"), 0u);
  EXPECT_EQ(MakeCuttingMachineFileContentFromDrawing(bezierRoot, Params(0, false)).size(), 1u);
  EXPECT_TRUE(MakeCuttingMachineFileContentFromDrawing(bezierRoot, Params(2, false)).empty());
}

TEST(CuttingMachineFileContent, GroupingKeepsTheDrawingOrderWithinAColour) {
  std::vector<ColourAndShape> pairs;
  for (const std::uint32_t colour : {kRed, kBlue, kRed, 0u, kRed}) {
    VectorShape shape;
    // The x of the only point is the shape's place in the list, 0 to 4, so it tells later where
    // each shape went.
    shape.outlines.push_back({{static_cast<float>(pairs.size()), 0}});
    pairs.emplace_back(colour, shape);
  }
  const auto groups = GroupShapesByColour(pairs);
  ASSERT_EQ(groups.size(), 3u);
  const auto firstX = [](const std::vector<VectorShape>& group) {
    std::vector<float> xs;
    for (const VectorShape& shape : group) xs.push_back(shape.outlines[0][0].x);
    return xs;
  };
  // Groups come in ascending colour: 0 first with shape 3, then blue with shape 1, then red with
  // shapes 0, 2 and 4 in their drawing order.
  EXPECT_EQ(firstX(groups[0]), (std::vector<float>{3}));
  EXPECT_EQ(firstX(groups[1]), (std::vector<float>{1}));
  EXPECT_EQ(firstX(groups[2]), (std::vector<float>{0, 2, 4}));
  std::vector<ColourAndShape> none;
  EXPECT_TRUE(GroupShapesByColour(none).empty());
}

TEST(CutShapesFCM, GathersCurveDataOrOutlinesAndPlacesThemOnTheMat) {
  VectorShape withCurves;
  // The outline and the curve data hold different points, so the gathered sequence shows that the
  // curve data is used when there is any.
  withCurves.push_back({{0, 0}, {9, 9}}, {Points{{0, 0}, {10, 0}, {10, 10}}, {1, 0, 1}});
  VectorShape outlinesOnly;
  // Without curve data each outline becomes a sequence of its own, and all of its points get kind
  // 1.
  outlinesOnly.outlines = {{{-5, -5}, {5, -5}}, {{1, 1}, {2, 2}, {3, 1}}};
  const std::vector<VectorShape> shapes{withCurves, outlinesOnly};

  const FCMSequences gathered = GatherFCMSequences(shapes);
  EXPECT_EQ(gathered.points, (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}}, {{-5, -5}, {5, -5}}, {{1, 1}, {2, 2}, {3, 1}}}));
  EXPECT_EQ(gathered.kinds, (std::vector<std::vector<std::int32_t>>{{1, 0, 1}, {1, 1}, {1, 1, 1}}));

  // Small enough to sit with the origin in the middle of the mat.
  Archivers::MemoryStreamRW<> centred;
  ASSERT_TRUE(WriteCutShapesFCM(shapes, centred, "Centre"));
  // The shift is the same for both axes' smallest points and all others: (-5, -5) lands on (1478,
  // 1489).
  EXPECT_EQ(centred.Bytes(), ExpectedFCM(gathered.points, 1483, 1494, gathered.kinds, "Centre"));

  // Fits only when moved: the bounds' top-left corner goes to (2, 2).
  VectorShape wide;
  wide.outlines = {Square(-100, -50, 2400, 1000)};
  Archivers::MemoryStreamRW<> moved;
  ASSERT_TRUE(WriteCutShapesFCM({wide}, moved, "Moved"));
  // With the origin in the middle the right edge would lie at 2400 + 1483 = 3883, more than the
  // width of 3000 refused below. So the corner is moved instead: -100 + 102 = 2 and -50 + 52 = 2.
  // The five kinds are the square's four corners and its repeated first point.
  EXPECT_EQ(moved.Bytes(), ExpectedFCM(wide.outlines, 102, 52, {std::vector<std::int32_t>(5, 1)}, "Moved"));

  // Too large even then, or nothing to cut: no file.
  VectorShape huge;
  huge.outlines = {Square(0, 0, 3000, 10)};
  VectorShape empty;
  empty.outlines = {{}};
  for (const auto& refused : {std::vector<VectorShape>{huge}, std::vector<VectorShape>{empty}, std::vector<VectorShape>{}}) {
    Archivers::MemoryStreamRW<> stream;
    EXPECT_FALSE(WriteCutShapesFCM(refused, stream, "No"));
    // A refusal comes before the first byte is written, so the caller's stream holds no partial
    // file.
    EXPECT_TRUE(stream.Bytes().empty());
  }
}

TEST(CuttingMachineFileContent, PathNodeDataRebuildsCubicSections) {
  VectorShape curved;
  // The outline is left empty, so the sections can come only from the curve data: corners at both
  // ends (1) and two curve points between them (0).
  curved.push_back({}, {Points{{0, 0}, {10, 5}, {20, 0}, {30, 0}}, {1, 0, 0, 1}});
  curved.renderParameters = Graphics::VectorRenderParameters{{1, 2, 3, 4}, {5, 6, 7, 8}, true, true, 9};
  VectorShape polyline;
  polyline.outlines = {{{0, 0}, {10, 0}, {10, 10}}};

  const auto paths = convertToPathNodeData({curved, polyline});
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].renderParameters, curved.renderParameters);
  EXPECT_FALSE(paths[1].renderParameters);
  for (const auto& path : paths) {
    ASSERT_EQ(path.subPaths.size(), 1u);
    // Straight runs are given as cubic sections of four points too, so a reader of the result has
    // one form to handle.
    for (const auto& [points, cubic] : path.subPaths[0]) {
      EXPECT_TRUE(cubic);
      EXPECT_EQ(points.size(), 4u);
    }
  }
  // The curved run passes through its curve points; the corners-only one stays straight.
  const auto& curvedSections = paths[0].subPaths[0];
  ASSERT_EQ(curvedSections.size(), 3u);
  // Entry 3 is where a section ends. Four points make three sections, so the first ends on the
  // second point and the last on (30, 0).
  EXPECT_EQ(curvedSections[0].first[3], (PointF{10, 5}));
  EXPECT_EQ(curvedSections[2].first[3], (PointF{30, 0}));
  const auto& straight = paths[1].subPaths[0];
  // Three corners give two sections: no closing section back to (0, 0) is added.
  ASSERT_EQ(straight.size(), 2u);
  EXPECT_EQ(straight[0].first.front(), (PointF{0, 0}));
  EXPECT_EQ(straight[1].first.back(), (PointF{10, 10}));
  // All four control points from (0, 0) to (10, 0) lie on y = 0, which is what keeps this cubic
  // straight.
  for (const PointF& p : straight[0].first) EXPECT_EQ(p.y, 0.0f);
}

}  // namespace cutting_machine_file_content_test
