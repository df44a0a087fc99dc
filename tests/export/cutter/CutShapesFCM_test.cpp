// Cut shapes into an FCM file: whether they fit is found before the sequences are copied,
// and the file is the one the copied sequences placed on the mat give.
#include "export/cutter/CutShapesFCM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "export/vectorwriting/FCMWriter.h"
#include "fundamentals/ArchiverStreams.h"

namespace cut_shapes_fcm_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using Graphics::VectorShape;
using CommonTypes::PointF;

namespace {

// The plain route: every sequence copied, then placed on the mat, then written.
bool PlainFCM(const std::vector<VectorShape>& shapes, std::vector<std::uint8_t>& bytes) {
  FCMSequences gathered = GatherFCMSequences(shapes);
  if (!Graphics::OffsetAndCheckFCMPoints(gathered.points)) return false;
  Graphics::FCMPointSource source;
  source.floatSequences = &gathered.points;
  Archivers::MemoryStreamRW<> stream;
  const bool written = Graphics::WriteFCM(source, gathered.kinds, stream, "label");
  bytes = stream.Bytes();
  return written;
}

bool PlainHasAnyPoint(const std::vector<VectorShape>& shapes) {
  for (const auto& sequence : GatherFCMSequences(shapes).points)
    if (!sequence.empty()) return true;
  return false;
}

// Shapes spread over `reach` tenths of a millimetre from `origin`; some with curve data,
// some of empty outlines, now and then a point beyond any mat or not a number.
std::vector<VectorShape> RandomShapes(std::mt19937& random, std::size_t count, PointF origin, float reach,
                                      bool oddPoints) {
  std::uniform_real_distribution<float> spread(0.0f, reach);
  std::vector<VectorShape> shapes(count);
  for (VectorShape& shape : shapes) {
    const int outlines = static_cast<int>(random() % 3);
    const bool curves = random() % 2 == 0;
    for (int o = 0; o < outlines; ++o) {
      std::vector<PointF> points(random() % 7);
      for (PointF& p : points) {
        p = {origin.x + spread(random), origin.y + spread(random)};
        if (oddPoints && random() % 97 == 0) p.x = random() % 2 ? std::numeric_limits<float>::quiet_NaN() : 1e9f;
      }
      if (curves) {
        std::vector<std::int32_t> kinds(points.size());
        for (std::int32_t& k : kinds) k = static_cast<std::int32_t>(random() % 2);
        // The flattened outline differs from the points it was made from.
        std::vector<PointF> outline = points;
        outline.push_back({origin.x - 50000.0f, origin.y});
        shape.push_back(outline, {points, kinds});
      } else {
        shape.outlines.push_back(points);
      }
    }
  }
  return shapes;
}

TEST(CutShapesFCM, FileAndFitAsTheCopiedSequencesGive) {
  struct Case {
    std::size_t shapes;
    PointF origin;
    float reach;
    bool oddPoints;
  };
  // Centred on the mat, moved to its corner, too wide, too high, far away, odd points.
  const Case cases[] = {
      {0, {0, 0}, 100, false},        {3, {0, 0}, 0, false},          {40, {-1400, -1400}, 2800, false},
      {40, {-1483, -1494}, 2965, false}, {40, {5000, 7000}, 2900, false}, {40, {0, 0}, 2980, false},
      {40, {-20000, 0}, 2960, false}, {40, {0, 0}, 3100, false},      {200, {-1000, -1000}, 2000, true},
      {12, {0, 0}, 1e-3f, false},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    for (int round = 0; round < 8; ++round) {
      std::mt19937 random(seed++);
      const std::vector<VectorShape> shapes = RandomShapes(random, c.shapes, c.origin, c.reach, c.oddPoints);
      std::vector<std::uint8_t> plain;
      const bool plainWritten = PlainFCM(shapes, plain);
      Archivers::MemoryStreamRW<> stream;
      EXPECT_EQ(WriteCutShapesFCM(shapes, stream, "label"), plainWritten) << c.shapes << " from " << c.origin.x;
      EXPECT_EQ(stream.Bytes(), plain) << c.shapes << " from " << c.origin.x;
      EXPECT_EQ(HasAnyFCMPoint(shapes), PlainHasAnyPoint(shapes)) << c.shapes << " from " << c.origin.x;
    }
  }
}

}  // namespace

}  // namespace cut_shapes_fcm_test
