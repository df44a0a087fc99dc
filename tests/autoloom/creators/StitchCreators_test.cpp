#include "autoloom/creators/StitchCreators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "autoloom/lxcommon/ImageArea.h"
#include "autoloom/outlinetosatin/ImageDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "autoloom/preferences/Applique.h"
#include "designobjects/satintrace/SatinTrace.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/shapelist/ShapeList.h"
#include "graphics/ColourMap32bit.h"

namespace stitch_creators_test {

using namespace StitchCreatorClasses;
using KyvSoftware::CImageArea;
using KyvSoftware::CImageToCanConverter;
using KyvSoftware::CITCParameters;
using ShapeListObjects::CShapeList;
using ShapeListObjects::MyObject;
using ShapeListObjects::SArea;
using ShapeListObjects::SFillStitch;

namespace {

std::vector<std::shared_ptr<MyObject>> Objects(const CShapeList& list) {
  std::vector<std::shared_ptr<MyObject>> out;
  for (const auto& entry : list) out.push_back(entry->object);
  return out;
}

// A mask of w x h with the rectangles set, then the holes cleared (corners inclusive-exclusive).
struct Rect {
  int x0, y0, x1, y1;
};

struct Mask {
  int w, h;
  std::vector<int> grid;
  Mask(int w, int h, std::vector<Rect> set, std::vector<Rect> clear = {}) : w(w), h(h), grid(w * h, 0) {
    for (const Rect& r : set)
      for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) grid[y * w + x] = 1;
    for (const Rect& r : clear)
      for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) grid[y * w + x] = 0;
  }
  // A raw-chain tracer of the mask, as the decision sets it up.
  CBorderTracer* Tracer(int minimum = 10) const {
    auto* tracer = new CBorderTracer;
    tracer->size = {w, h};
    tracer->bitmap = grid.data();
    tracer->minHoleLength = minimum;
    tracer->createControlPoints = false;
    tracer->CreateBorderPoints();
    return tracer;
  }
  std::unique_ptr<CImageArea> Area(PointI position) const {
    auto area = std::make_unique<CImageArea>();
    area->mask = std::make_unique<KyvSoftware::Graphics::BWMap>();
    area->mask->SetSizeAndClear(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (grid[y * w + x]) area->mask->SetPixel(x, y);
    area->position = position;
    area->seedPoint = {w / 2, h / 2};
    return area;
  }
};

std::vector<PointI> OutlineOf(const ShapeListObjects::MyObjectWithHoles& o) { return o.GetShape()->outline->points; }

PointI StartOf(const ShapeListObjects::MyObjectWithHoles& o) {
  return OutlineOf(o)[static_cast<std::size_t>(o.GetShape()->startIndex)];
}
PointI EndOf(const ShapeListObjects::MyObjectWithHoles& o) {
  return OutlineOf(o)[static_cast<std::size_t>(o.GetShape()->endIndex)];
}

}  // namespace

TEST(StitchCreators, FillAngleFromColour) {
  const struct {
    unsigned colour;
    int angle;
  } cases[] = {{0xFFFFFF, 358}, {0, 0}, {0x000102, 1}, {0xFF000000, 0}, {0x808080, 180}};
  CFillCreator creator{CITCParameters{}};
  for (const auto& c : cases) {
    creator.SetFillAngleFromColour(c.colour);
    EXPECT_EQ(creator.angle, c.angle) << std::hex << c.colour;
  }
}

TEST(StitchCreators, NearestOutlineIndex) {
  const std::vector<PointI> points{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  EXPECT_EQ(GetNearestOutlineIndex(points.data(), 0, {1, 1}), -1);
  EXPECT_EQ(GetNearestOutlineIndex(points.data(), 1, {50, 50}), 0);
  EXPECT_EQ(GetNearestOutlineIndex(points.data(), 4, {9, 9}), 2);
  // The closing point is never chosen; of equal distances the first wins.
  EXPECT_EQ(GetNearestOutlineIndex(points.data(), 4, {0, 1}), 0);
  EXPECT_EQ(GetNearestOutlineIndex(points.data(), 4, {5, 0}), 0);
  // Distances whose squares pass 32 bits.
  const std::vector<PointI> far{{-40000, -40000}, {40000, 40000}, {-40000, 40000}, {0, 0}};
  EXPECT_EQ(GetNearestOutlineIndex(far.data(), 4, {30000, 30000}), 1);
  EXPECT_EQ(GetNearestOutlineIndex(far.data(), 4, {-35000, 39000}), 2);
}

TEST(StitchCreators, LoopClosing) {
  const struct {
    PointI last;
    bool snapped;
  } cases[] = {{{1, 1}, true}, {{1, 0}, true}, {{0, 0}, false}, {{2, 0}, false}, {{1, 2}, false}};
  for (const auto& c : cases) {
    std::vector<PointI> points{{0, 0}, {10, 0}, {10, 10}, c.last};
    CloseOutlineLoop(points);
    const PointI expected = c.snapped ? PointI{0, 0} : c.last;
    EXPECT_EQ(points.back(), expected) << c.last.x << "," << c.last.y;
    EXPECT_EQ(points.size(), 4u);
  }
}

TEST(StitchCreators, DuplicatesAreFiltered) {
  std::vector<PointI> points{{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}};
  std::vector<int> types{1, 2, 3, 4, 5, 6};
  FilterOutDuplicates(points, types);
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(types, (std::vector<int>{1, 3, 6}));
}

TEST(StitchCreators, OutlinePreparationKeepsPointsAndShifts) {
  const Mask mask(30, 20, {{2, 2, 28, 18}});
  std::unique_ptr<CBorderTracer> tracer(mask.Tracer());
  const CBorderTracer::BorderInfo* border = tracer->GetBorderPoints();
  ASSERT_NE(border, nullptr);
  std::vector<PointI> points;
  std::vector<int> types;
  const PointI keep{15, 0};  // nearest border pixel (15, 2)
  PrepareOutlinePoints(points, types, KyvSoftware::Maths::ReduceControlPointsPrecision::Medium, border, {100, 200},
                       &keep, 1);
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(types.size(), points.size());
  EXPECT_NE(std::find(points.begin(), points.end(), PointI{115, 202}), points.end());
  for (const PointI& p : points) {
    EXPECT_GE(p.x, 102);
    EXPECT_LE(p.x, 127);
    EXPECT_GE(p.y, 202);
    EXPECT_LE(p.y, 217);
  }
  EXPECT_EQ(points.front(), points.back());

  PrepareOutlinePoints(points, types, KyvSoftware::Maths::ReduceControlPointsPrecision::Medium, nullptr, {0, 0},
                       nullptr, 0);
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(types.empty());
}

TEST(StitchCreators, NullCreator) {
  CNullCreator creator;
  CShapeList list;
  std::bitset<64> warnings;
  creator.ExtractCanObjects(list, true, false, false, {0, 0}, {1, 1}, warnings);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(creator.GetType(), CImageToCanConverter::Null);
  EXPECT_TRUE(creator.CanStartEndBeAdjusted());
}

TEST(StitchCreators, FillWithHoleFromStartToEnd) {
  const Mask mask(40, 30, {{1, 1, 39, 29}}, {{12, 10, 28, 20}});
  const auto area = mask.Area({50, 60});
  CITCParameters parameters;
  parameters.fillPattern = 7;
  parameters.fillDensity = 5;
  parameters.fillCompensation = 3;
  parameters.fillUnderlay = 1;
  CFillCreator creator(parameters);
  creator.SetupFromBitmap(area.get());
  EXPECT_EQ(creator.origin, (PointI{50, 60}));
  creator.SetBorderTracer(mask.Tracer());
  creator.SetAngle(30);
  CShapeList list;
  std::bitset<64> warnings;
  creator.ExtractCanObjects(list, true, false, false, {1, 1}, {38, 28}, warnings);
  EXPECT_TRUE(warnings.none());
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 1u);
  const auto& fill = dynamic_cast<const SFillStitch&>(*objects[0]);
  EXPECT_EQ(fill.pattern, 7u);
  EXPECT_EQ(fill.densityData.baseDensity, 5);
  EXPECT_EQ(fill.compensation, 3u);
  EXPECT_EQ(fill.underlay, 1u);
  EXPECT_EQ(fill.angle, 30);
  EXPECT_EQ(StartOf(fill), (PointI{51, 61}));
  EXPECT_EQ(EndOf(fill), (PointI{88, 88}));
  EXPECT_EQ(fill.tileBitmapPoint, (PointI{69, 74}));
  ASSERT_EQ(fill.GetShape()->holes.size(), 1u);
  for (const PointI& p : fill.GetShape()->holes[0].points) {
    EXPECT_GE(p.x, 61);
    EXPECT_LE(p.x, 78);
  }
  EXPECT_EQ(creator.outlinePoints, OutlineOf(fill));

  // Background areas are filled with the satin-like pattern.
  area->SetFlag(CImageArea::Background, true);
  CFillCreator background(parameters);
  background.SetupFromBitmap(area.get());
  EXPECT_EQ(background.parameters.fillPattern, 36);
  EXPECT_EQ(creator.parameters.fillPattern, 7);

  // Without a traced outline nothing is emitted.
  CFillCreator empty(parameters);
  empty.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  const Mask nothing(5, 5, {});
  empty.SetBorderTracer(nothing.Tracer());
  empty.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  EXPECT_EQ(list.size(), 1u);
}

TEST(StitchCreators, UnderlayPasses) {
  const Mask mask(60, 40, {{0, 0, 60, 40}}, {{20, 12, 40, 28}});
  const PointI start{0, 0}, end{59, 39};
  const struct {
    int mode, first, second;
    std::vector<int> angles;
  } cases[] = {
      {0, 45, 135, {}},
      {2, -1, 135, {135}},
      {2, 45, -1, {45}},
      {2, 45, 135, {45, 135}},
      {1, -1, -1, {}},
  };
  for (const auto& c : cases) {
    CITCParameters parameters;
    parameters.underlayMode = c.mode;
    parameters.packingFillDensity = 12;
    parameters.fillPattern = 9;
    CUnderlayCreator creator(parameters);
    EXPECT_EQ(creator.GetType(), CImageToCanConverter::Underlay);
    creator.origin = {100, 0};
    creator.SetBorderTracer(mask.Tracer());
    creator.SetTwoFillAngles(c.first, c.second);
    CShapeList list;
    std::bitset<64> warnings;
    creator.ExtractCanObjects(list, true, false, false, start, end, warnings);
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), c.angles.size()) << c.first << " " << c.second;
    PointI firstStart{}, firstEnd{};
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const auto& fill = dynamic_cast<const SFillStitch&>(*objects[i]);
      EXPECT_EQ(fill.angle, c.angles[i]);
      EXPECT_EQ(fill.pattern, 9u);
      EXPECT_EQ(fill.compensation, 0u);
      EXPECT_EQ(fill.underlay, 0u);
      EXPECT_EQ(fill.densityData.baseDensity, 12);
      EXPECT_EQ(fill.GetShape()->holes.size(), 1u);
      // Inside the area shrunk by 4 pixels.
      for (const PointI& p : OutlineOf(fill)) {
        EXPECT_GE(p.x, 103);
        EXPECT_LE(p.x, 156);
        EXPECT_GE(p.y, 3);
        EXPECT_LE(p.y, 36);
      }
      if (i == 0) {
        firstStart = StartOf(fill);
        firstEnd = EndOf(fill);
        EXPECT_LE(firstStart.x + firstStart.y, 112);
        EXPECT_GE(firstEnd.x + firstEnd.y, 185);
      } else {
        // The second pass begins where the first ended.
        EXPECT_EQ(StartOf(fill), firstEnd);
        EXPECT_EQ(EndOf(fill), firstEnd);
      }
    }
  }
}

TEST(StitchCreators, QuickTypes) {
  const Mask mask(50, 20, {{2, 2, 48, 18}});
  CITCParameters parameters;
  parameters.runLength = 33;
  parameters.satinWidth = 25;
  parameters.satinDensity = 6;
  parameters.satinUnderlay = 1;
  parameters.applique->enabled = false;
  const struct {
    CImageToCanConverter::ObjectType type;
    int lineType;
  } cases[] = {
      {CImageToCanConverter::QuickBorder, ShapeListObjects::eSatinLine},
      {CImageToCanConverter::QuickRun, ShapeListObjects::eRunningStitch},
      {CImageToCanConverter::QuickDoubleRun, ShapeListObjects::eDoubleStitch},
      {CImageToCanConverter::QuickTripleRun, ShapeListObjects::eTripleStitch},
      {CImageToCanConverter::QuickMotif, ShapeListObjects::eMotifLine},
  };
  for (const auto& c : cases) {
    auto area = mask.Area({10, 20});
    CQuickTypeCreator creator(parameters, c.type, area.get(), mask.Tracer());
    EXPECT_EQ(creator.GetType(), c.type);
    EXPECT_FALSE(creator.CanStartEndBeAdjusted());
    ASSERT_FALSE(creator.outlinePoints.empty());
    EXPECT_EQ(area->startPoint, creator.outlinePoints.front());
    EXPECT_EQ(area->endPoint, creator.outlinePoints.front());
    EXPECT_EQ(creator.outlinePoints.front(), creator.outlinePoints.back());
    CShapeList list;
    std::bitset<64> warnings;
    creator.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), 1u) << c.type;
    const auto& sarea = dynamic_cast<const SArea&>(*objects[0]);
    EXPECT_EQ(sarea.appliqueMethod, SArea::NoApplique);
    ASSERT_NE(sarea.line, nullptr);
    EXPECT_EQ(sarea.line->ObjectName(), c.lineType);
    const auto& line = dynamic_cast<const ShapeListObjects::SLineObject&>(*sarea.line);
    for (int i = 0; i < line.GetCount(); ++i) {
      EXPECT_GE(line.GetPoints()[i].x, 12);
      EXPECT_LE(line.GetPoints()[i].x, 57);
      EXPECT_GE(line.GetPoints()[i].y, 22);
      EXPECT_LE(line.GetPoints()[i].y, 37);
    }
    if (c.type == CImageToCanConverter::QuickBorder) {
      const auto& satin = dynamic_cast<const ShapeListObjects::SSatinLine&>(line);
      EXPECT_TRUE(satin.underlay);
      // A border starts on the straight middle of a long side.
      const PointI first = creator.outlinePoints.front();
      EXPECT_TRUE(first.y == 2 || first.y == 17) << first.y;
      EXPECT_GT(first.x, 12);
      EXPECT_LT(first.x, 38);
    } else if (c.type != CImageToCanConverter::QuickMotif) {
      EXPECT_EQ(line.stitchLength, 33u);
    }
  }

  // With applique the area takes the record's settings.
  parameters.applique->enabled = true;
  auto area = mask.Area({0, 0});
  CQuickTypeCreator applique(parameters, CImageToCanConverter::QuickRun, area.get(), mask.Tracer());
  CShapeList list;
  std::bitset<64> warnings;
  applique.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(dynamic_cast<const SArea&>(*list.back()).appliqueMethod, SArea::StandardApplique);

  // Not a quick type: nothing.
  CQuickTypeCreator other(parameters, CImageToCanConverter::Fill, area.get(), mask.Tracer());
  other.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  EXPECT_EQ(list.size(), 1u);
}

TEST(StitchCreators, QuickTypeWithoutOutlineStartsAtTheSeed) {
  const Mask nothing(10, 10, {});
  auto area = nothing.Area({3, 4});
  area->seedPoint = {6, 7};
  CQuickTypeCreator creator(CITCParameters{}, CImageToCanConverter::QuickRun, area.get(), nothing.Tracer());
  EXPECT_TRUE(creator.outlinePoints.empty());
  EXPECT_EQ(area->startPoint, (PointI{6, 7}));
  EXPECT_EQ(area->endPoint, (PointI{6, 7}));
  CShapeList list;
  std::bitset<64> warnings;
  creator.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  EXPECT_TRUE(list.empty());
}

TEST(StitchCreators, BestOutlinePointWindow) {
  EXPECT_EQ(CQuickTypeCreator::SmoothingWindow(20), 6);
  EXPECT_EQ(CQuickTypeCreator::SmoothingWindow(32), 10);
  EXPECT_EQ(CQuickTypeCreator::SmoothingWindow(33), 10);
  EXPECT_EQ(CQuickTypeCreator::SmoothingWindow(1000), 10);
  EXPECT_EQ(CQuickTypeCreator::SmoothingWindow(9), 3);
}

TEST(StitchCreators, SatinCreatorHandsOnInPicturePixels) {
  constexpr std::uint32_t kInk = 0xFF204060, kBack = 0xFF000000;
  KyvSoftware::Graphics::CColourMap32bit picture(60, 30, kBack);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 55; ++x) picture.GetData()[y * 60 + x] = kInk;
  const PointI seed{10, 10};
  KyvSoftware::CImageDataSource data;
  ASSERT_TRUE(data.CreateFromImage(&picture, KyvSoftware::CommonTypes::SizeI{200, 100}, false, &seed));
  std::vector<const KyvSoftware::IOutlineDataSource*> sources;
  data.GetOutlines(sources);
  auto* ots = new KyvSoftware::COutlineToSatin(KyvSoftware::COutlineToSatin::CParameters{});
  ots->SetCoordDivide(data.coordDivide);
  ASSERT_TRUE(ots->Initialize(sources[0]));
  ASSERT_TRUE(ots->Triangulate());

  CSatinCreator creator{CITCParameters{}};
  EXPECT_EQ(creator.GetType(), CImageToCanConverter::Satin);
  CShapeList list;
  std::bitset<64> warnings;
  creator.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  EXPECT_TRUE(list.empty());  // no engine yet

  creator.SetOTS(ots);
  CImageArea area;
  area.position = {200, 100};
  EXPECT_TRUE(creator.SetupFromImageArea(&area));
  creator.ExtractCanObjects(list, false, false, false, {5, 5}, {54, 24}, warnings);
  ASSERT_FALSE(list.empty());
  for (const auto& o : Objects(list)) {
    const auto* shape = dynamic_cast<const ShapeListObjects::MyObjectWithHoles*>(o.get());
    ASSERT_NE(shape, nullptr);
    for (const PointI& p : OutlineOf(*shape)) {
      EXPECT_GE(p.x, 204);
      EXPECT_LE(p.x, 255);
      EXPECT_GE(p.y, 104);
      EXPECT_LE(p.y, 125);
    }
  }
}

TEST(StitchCreators, BorderOrRunConfiguresTheTrace) {
  // A bar 30 long and 5 thick.
  const Mask mask(34, 9, {{2, 2, 32, 7}});
  CITCParameters parameters;
  parameters.satinWidth = 31;
  parameters.satinUnderlay = 1;
  parameters.satinDensity = 7;
  parameters.runLength = 21;
  parameters.travelRunLength = 17;
  const struct {
    bool border, heavy;
    int function, length;
    CImageToCanConverter::ObjectType type;
  } cases[] = {
      {true, false, KyvSoftware::SatinTrace::eBorder, 17, CImageToCanConverter::Border},
      {true, true, KyvSoftware::SatinTrace::eBorder, 17, CImageToCanConverter::Border},
      {false, true, KyvSoftware::SatinTrace::eQuadTrace, 21, CImageToCanConverter::Run},
      {false, false, KyvSoftware::SatinTrace::eDoubleTrace, 21, CImageToCanConverter::Run},
  };
  for (const auto& c : cases) {
    const auto area = mask.Area({10, 20});
    CBorderOrRunCreator creator(parameters, c.border, c.heavy);
    EXPECT_EQ(creator.GetType(), c.type);
    EXPECT_TRUE(creator.CanStartEndBeAdjusted());
    creator.SetupFromBitmap(area.get());
    creator.fallbackStart = area->seedPoint;
    CShapeList list;
    std::bitset<64> warnings;
    creator.ExtractCanObjects(list, true, false, false, {2, 4}, {31, 4}, warnings);
    const auto& trace = *creator.satinTrace;
    EXPECT_EQ(trace.function, c.function);
    EXPECT_EQ(trace.stitchLength, c.length);
    EXPECT_EQ(trace.satinWidth, 31);
    EXPECT_EQ(trace.satinUnderlay, 1);
    EXPECT_EQ(trace.satinDensity, 7);
    EXPECT_EQ(trace.reducePrecision, parameters.reducePrecision);
    EXPECT_EQ(trace.startPoint, (PointI{12, 24}));
    EXPECT_EQ(trace.endPoint, (PointI{41, 24}));
    EXPECT_TRUE(warnings.none()) << c.function;
    EXPECT_FALSE(list.empty()) << c.function;
  }
}

TEST(StitchCreators, BorderOrRunStartFarAwayIsTheSeed) {
  const Mask mask(34, 9, {{2, 2, 32, 7}});
  const auto area = mask.Area({10, 20});
  const struct {
    PointI start;
    PointI traced;
  } cases[] = {
      {{100000001, 3}, {27, 24}},
      {{3, -100000001}, {27, 24}},
      {{100000000, 3}, {100000010, 23}},
  };
  for (const auto& c : cases) {
    CBorderOrRunCreator creator(CITCParameters{}, false, false);
    creator.SetupFromBitmap(area.get());
    creator.fallbackStart = area->seedPoint;  // (17, 4)
    CShapeList list;
    std::bitset<64> warnings;
    creator.ExtractCanObjects(list, true, false, false, c.start, {5, 5}, warnings);
    EXPECT_EQ(creator.satinTrace->startPoint, c.traced) << c.start.x;
    EXPECT_EQ(creator.satinTrace->endPoint, (PointI{15, 25}));
  }
}

TEST(StitchCreators, AWideWindowsRowsHoldTheMasksPixelsAtAnyBitOffset) {
  // Wider than a byte of bits many times over, clear stretches and set pixels at every
  // bit position, read from windows that start off the byte boundaries.
  std::vector<Rect> set;
  for (int x = 0; x < 45; x += 7) set.push_back({x, 0, x + 2, 3});
  set.push_back({16, 3, 24, 4});
  set.push_back({44, 0, 45, 4});
  const Mask mask(45, 4, set);
  for (const PointI position : {PointI{0, 0}, PointI{-3, -1}, PointI{-9, 0}, PointI{-17, -2}, PointI{6, 1}}) {
    const auto area = mask.Area(position);
    CBorderOrRunCreator creator(CITCParameters{}, true, false);
    creator.SetupFromBitmap(area.get());
    const CBorderOrRunCreator::PixelWindow window = creator.BuildPixelWindow();
    ASSERT_GT(window.size.width, 0);
    for (int y = 0; y < window.size.height; ++y) {
      std::vector<unsigned char> row(static_cast<std::size_t>(window.size.width), 0);
      creator.WindowRow(window, y, row.data(), 9);
      for (int x = 0; x < window.size.width; ++x) {
        const int mx = window.origin.x + x - position.x, my = window.origin.y + y - position.y;
        EXPECT_EQ(row[x], mask.grid[my * 45 + mx] ? 9 : 0) << position.x << ": " << x << "," << y;
      }
    }
  }
}

TEST(StitchCreators, BorderOrRunTracesTheMasksWindowOfThePictureGrid) {
  const Mask mask(4, 3, {{1, 0, 3, 3}}, {{2, 1, 3, 2}});
  // The grid runs from the picture's origin to the mask's far corner; the window is the
  // part of it the mask covers, clipped to the grid when the mask stands off the origin.
  const struct {
    PointI position;
    KyvSoftware::CommonTypes::SizeI grid;
    PointI origin;
    KyvSoftware::CommonTypes::SizeI size;
  } cases[] = {
      {{5, 2}, {9, 5}, {5, 2}, {4, 3}},
      {{0, 0}, {4, 3}, {0, 0}, {4, 3}},
      {{-2, -1}, {2, 2}, {0, 0}, {2, 2}},
  };
  CBorderOrRunCreator creator(CITCParameters{}, true, false);
  for (const auto& c : cases) {
    const auto area = mask.Area(c.position);
    creator.SetupFromBitmap(area.get());
    EXPECT_EQ(creator.gridSize, c.grid);
    const CBorderOrRunCreator::PixelWindow window = creator.BuildPixelWindow();
    EXPECT_EQ(window.origin, c.origin);
    EXPECT_EQ(window.size, c.size);
    for (int y = 0; y < c.size.height; ++y) {
      // Guard values either side: a row writes only its own pixels.
      std::vector<unsigned char> row(static_cast<std::size_t>(c.size.width) + 2, 7);
      creator.WindowRow(window, y, row.data() + 1, 1);
      EXPECT_EQ(row.front(), 7);
      EXPECT_EQ(row.back(), 7);
      for (int x = 0; x < c.size.width; ++x) {
        const int mx = c.origin.x + x - c.position.x, my = c.origin.y + y - c.position.y;
        EXPECT_EQ(row[x + 1] == 1 ? 1 : 0, mask.grid[my * 4 + mx]) << x << "," << y;
        EXPECT_TRUE(row[x + 1] == 1 || row[x + 1] == 7) << x << "," << y;
      }
    }
  }

  // A mask wholly before the picture's origin leaves nothing to trace.
  const auto off = mask.Area({-4, 0});
  creator.SetupFromBitmap(off.get());
  EXPECT_EQ(creator.BuildPixelWindow().size, (KyvSoftware::CommonTypes::SizeI{0, 0}));
  {
    CShapeList list;
    std::bitset<64> warnings;
    creator.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
    EXPECT_TRUE(warnings.test(0));
    EXPECT_TRUE(list.empty());
  }

  // Nothing to trace: the failure is reported.
  const Mask empty(6, 6, {});
  const auto none = empty.Area({0, 0});
  creator.SetupFromBitmap(none.get());
  CShapeList list;
  std::bitset<64> warnings;
  creator.ExtractCanObjects(list, true, false, false, {0, 0}, {0, 0}, warnings);
  EXPECT_TRUE(warnings.test(0));
}

}  // namespace stitch_creators_test
