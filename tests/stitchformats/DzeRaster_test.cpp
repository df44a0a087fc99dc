#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/DzeRaster.h"
#include "stitchformats/ThreadPalettes.h"

namespace dze_raster_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Dze;
using CommonTypes::PointI;

namespace {

std::vector<PointI> Stepped(int x0, int y0, int x1, int y1) {
  std::vector<PointI> points;
  StepLine(x0, y0, x1, y1, [&](int x, int y) { points.push_back({x, y}); });
  return points;
}

}  // namespace

TEST(DzeRaster, RowBytesAreWholeEvenBytes) {
  const struct {
    int width, rowBytes;
  } cases[] = {{8, 2}, {16, 2}, {17, 4}, {0, 0}, {1, 2}, {180, 24}, {235, 30}, {150, 20}};
  for (const auto& c : cases) {
    CPlaneRaster raster;
    raster.Create(c.width, 4);
    EXPECT_EQ(raster.GetRowBytes(), c.rowBytes) << c.width;
    EXPECT_EQ(raster.GetWidthRemainder(), c.width % 8) << c.width;
    EXPECT_EQ(raster.GetClipMaxX(), c.width);
    EXPECT_EQ(raster.GetClipMaxY(), 4);
  }
}

TEST(DzeRaster, LineSteppingStepsTheMinorAxisFirst) {
  // An exact diagonal ends one row beyond its end point.
  EXPECT_EQ(Stepped(0, 0, 2, 2), (std::vector<PointI>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(Stepped(0, 0, 2, 5),
            (std::vector<PointI>{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
  EXPECT_EQ(Stepped(3, 3, 3, 3), (std::vector<PointI>{{3, 3}}));
  EXPECT_EQ(Stepped(0, 0, -3, 1), (std::vector<PointI>{{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}));
  EXPECT_EQ(Stepped(5, 0, 5, -2), (std::vector<PointI>{{5, 0}, {5, -1}, {5, -2}}));
}

TEST(DzeRaster, PixelsInLineLeaveCountOnTheLastPoint) {
  std::vector<PointI> points(8, PointI{-9, -9});
  int count = 2;
  GetPixelsInLine(0, 0, 2, 2, points.data(), count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(points[1], (PointI{-9, -9}));
  EXPECT_EQ(points[2], (PointI{0, 1}));
  EXPECT_EQ(points[4], (PointI{2, 3}));
  EXPECT_EQ(points[5], (PointI{-9, -9}));
  EXPECT_EQ(sign(-7), -1);
  EXPECT_EQ(sign(0), 0);
  EXPECT_EQ(sign(12), 1);
}

TEST(DzeRaster, TurningAngles) {
  const struct {
    PointI p1, p2, p3;
    int angle;
  } cases[] = {
      {{0, 0}, {10, 0}, {20, 0}, 179},  // straight on
      {{0, 0}, {0, 10}, {0, 20}, 179},
      {{10, 0}, {0, 0}, {0, 10}, 90},
      {{0, 0}, {10, 0}, {10, 10}, 89},  // the one-degree step of the heading falls here
      {{0, 0}, {10, 0}, {0, 0}, 0},      // a reversal
      {{0, 0}, {10, 0}, {10, 0}, 179},   // a repeated end is a straight continuation
      {{10, 0}, {10, 0}, {20, 5}, 179},  // and so is a repeated start
      {{0, 0}, {10, 0}, {0, 5}, 26},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetJumpAngle(c.p1, c.p2, c.p3), c.angle)
        << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " " << c.p3.x << "," << c.p3.y;
}

TEST(DzeRaster, PixelValuesSpreadOverTheFourPlanes) {
  CPlaneRaster raster;
  raster.Create(16, 4);
  raster.SetPixel(9, 1, 0xA);  // 8 in plane 0, 2 in plane 2
  EXPECT_EQ(raster.GetPixel(9, 1), 0xA);
  EXPECT_EQ(raster.GetPlane(0)[1 * 2 + 1], 0x40);
  EXPECT_EQ(raster.GetPlane(1)[3], 0);
  EXPECT_EQ(raster.GetPlane(2)[3], 0x40);
  EXPECT_EQ(raster.GetPlane(3)[3], 0);
  raster.SetPixel(9, 1, 0x5);
  EXPECT_EQ(raster.GetPixel(9, 1), 0x5);
  EXPECT_EQ(raster.GetPlane(0)[3], 0);

  // Outside the clip rectangle nothing is drawn or read.
  raster.SetPixel(-1, 0, 0xF);
  raster.SetPixel(3, 5, 0xF);
  EXPECT_EQ(raster.GetPixel(3, 5), 0);
  // Column 16 of a 16-pixel row is column 0 of the next row.
  raster.SetPixel(16, 0, 0x3);
  EXPECT_EQ(raster.GetPixel(0, 1), 0x3);
  raster.SetClip(2, 4, 0, 1);
  EXPECT_EQ(raster.GetPixel(0, 1), 0);
  raster.ResetClip();
  EXPECT_EQ(raster.GetPixel(0, 1), 0x3);
  raster.ClearScreen();
  EXPECT_EQ(raster.GetPixel(9, 1), 0);
}

TEST(DzeRaster, NothingLandsBeyondThePlanes) {
  EXPECT_TRUE(CPlaneRaster::FitsPlanes(150, 360));
  EXPECT_FALSE(CPlaneRaster::FitsPlanes(160, 400));
  EXPECT_FALSE(CPlaneRaster::FitsPlanes(-1, 4));
  CPlaneRaster raster;
  raster.Create(400, 400);
  raster.DrawLine(0, 0, 400, 400, 0xF);  // must not write past 8000 bytes
  EXPECT_EQ(raster.GetPixel(399, 399), 0);
  EXPECT_EQ(raster.GetPixel(10, 11), 0xF);
}

TEST(DzeRaster, ColumnsWriteAsNibblePairs) {
  CPlaneRaster raster;
  raster.Create(2, 3);
  raster.SetPixel(0, 0, 1);
  raster.SetPixel(0, 1, 2);
  raster.SetPixel(0, 2, 3);
  raster.SetPixel(0, 3, 4);  // row H goes into the low nibble of an odd height's last byte
  raster.SetPixel(1, 1, 0xF);
  raster.SetPixel(2, 0, 0xE);  // column W is never written
  Archivers::MemoryStreamRW<> stream;
  ASSERT_TRUE(raster.WriteColumns(stream));
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0x12, 0x34, 0x0F, 0x00}));

  CPlaneRaster empty;
  Archivers::MemoryStreamRW<> none;
  EXPECT_TRUE(empty.WriteColumns(none));
  EXPECT_TRUE(none.Bytes().empty());
}

TEST(DzeRaster, MachineColoursFollowThePaletteTable) {
  for (int i = 0; i < StitchFormats::kBrlqColourCount; ++i) {
    const unsigned rgb = StitchFormats::GetBrlqRGB(i);
    EXPECT_EQ(MachineColour(rgb), colourTable[static_cast<std::size_t>(StitchFormats::GetClosestBrlqToRGB(rgb))]);
  }
  EXPECT_EQ(colourTable[0], 1);
  EXPECT_EQ(colourTable[28], 11);
}

TEST(DzeRaster, JumpRunsBetweenSharpTurnsBecomeStitches) {
  struct Record {
    PointI p;
    bool jump;
  };
  const auto run = [](std::vector<Record> records) {
    ProcessJumpRuns(
        records.data(), static_cast<int>(records.size()), [](const Record& r) { return r.p; },
        [](const Record& r) { return r.jump; }, [](Record& r) { r.jump = false; });
    std::vector<bool> jumps;
    for (const Record& r : records) jumps.push_back(r.jump);
    return jumps;
  };
  // A zigzag: a sharp turn at 1, straight on through the jump at 2, a sharp turn at 3.
  EXPECT_EQ(run({{{0, 0}, false}, {{100, 0}, false}, {{0, 10}, true}, {{-100, 20}, false}, {{0, 30}, false}}),
            (std::vector<bool>{false, false, false, false, false}));
  // The jump and the two records after it run straight on, then the path turns sharply:
  // all three are drawn.
  EXPECT_EQ(run({{{0, 0}, false},
                 {{100, 0}, false},
                 {{0, 10}, true},
                 {{-100, 20}, true},
                 {{-200, 30}, true},
                 {{-300, 40}, false},
                 {{-200, 50}, false},
                 {{-100, 60}, false}}),
            (std::vector<bool>{false, false, false, false, false, false, false, false}));
  // One more record straight on: the run is too long and stays as it is.
  EXPECT_EQ(run({{{0, 0}, false},
                 {{100, 0}, false},
                 {{0, 10}, true},
                 {{-100, 20}, true},
                 {{-200, 30}, true},
                 {{-300, 40}, true},
                 {{-400, 50}, false},
                 {{-300, 60}, false},
                 {{-200, 70}, false}}),
            (std::vector<bool>{false, false, true, true, true, true, false, false, false}));
  // Only the records before the closing turn are drawn.
  EXPECT_EQ(run({{{0, 0}, false},
                 {{100, 0}, false},
                 {{0, 10}, true},
                 {{-100, 20}, false},
                 {{0, 30}, true},
                 {{100, 40}, false}}),
            (std::vector<bool>{false, false, false, false, true, false}));
  // No sharp turn before the jump.
  EXPECT_EQ(run({{{0, 0}, false}, {{100, 0}, false}, {{200, 0}, true}, {{300, 0}, false}, {{200, 10}, false}}),
            (std::vector<bool>{false, false, true, false, false}));
  // A run that reaches the last record is left alone.
  EXPECT_EQ(run({{{0, 0}, false}, {{100, 0}, false}, {{0, 10}, true}, {{-100, 20}, false}}),
            (std::vector<bool>{false, false, true, false}));
}

}  // namespace dze_raster_test
