/*
 * Checks the bead parameters of a sub-design: defaults, cloning, transforming, bounds, conversion
 * of rows to single beads, and the "bead" chunk. Elements are told apart by their type: 0 is a
 * single bead at point, 1 is a row along points, and other types yield no beads but are still
 * stored. The chunk tests write through Written and read through Read, comparing exact bytes,
 * round trips and the answers to unusable data. Angles are kept in tenths of a degree.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/io/DesignRecords.h"
#include "zr4/io/Zr4TestBytes.h"

namespace emb_bead_param_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::RecreationParams;

namespace {

// The first pair of values is where the x axis goes, so atan2 of the second and first value gives
// back the angle. There is no shift.
Maths::AffineTransform Rotation(double degrees) {
  const double r = degrees * 3.141592654 / 180.0;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  return {c, s, -s, c, 0, 0};
}

}  // namespace

// Later tests rely on these defaults, for instance on size 100, spacing 105 and followPath being
// true.
TEST(CEmbBeadParam, NewHoldsSoldierBlueAndNoElements) {
  const CEmbBeadParam params;
  EXPECT_TRUE(Equal_Simple(params.thread, MakeSoldierBlue(), true));
  EXPECT_TRUE(params.elements.empty());

  const BeadsElement e;
  EXPECT_EQ(e.type, 0);
  EXPECT_TRUE(e.points.empty());
  EXPECT_EQ(e.point, (CommonTypes::PointF{0, 0}));
  EXPECT_EQ(e.size, 100);
  EXPECT_EQ(e.spacing, 105);
  EXPECT_EQ(e.colour, (libZr4::Zr4Rgb{0, 0, 0}));
  EXPECT_EQ(e.angle, 0);
  EXPECT_TRUE(e.followPath);
}

TEST(CEmbBeadParam, CloneIsADeepCopyOfTheSameKind) {
  CEmbBeadParam params;
  params.elements.resize(2);
  params.elements[1].beadUuid = "u";
  const std::unique_ptr<libZr4::RecreationParameters> clone = params.Clone();
  const auto* copy = dynamic_cast<const CEmbBeadParam*>(clone.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->elements.size(), 2u);
  EXPECT_EQ(copy->elements[1].beadUuid, "u");
  // Emptying the original after cloning shows that the two share no element list.
  params.elements.clear();
  EXPECT_EQ(copy->elements.size(), 2u);
}

TEST(CEmbBeadParam, TransformTurnsAnglesExceptOfRowsFollowingTheirPath) {
  struct Case {
    const char* label;
    std::uint8_t type;
    bool followPath;
    std::uint16_t angle;
    Maths::AffineTransform t;
    std::uint16_t expected;
  };
  // Expected values are in tenths and are not reduced at 360 degrees: 3590 + 200 stays 3790.
  // Negative results are brought up by a full turn: 0 - 300 becomes 3300. For the mirror, atan2(0,
  // -1) is 180 degrees, so 300 becomes 2100. A single bead turns even with followPath set, since
  // it has no path to follow.
  const Case cases[] = {
      {"single bead turned past 360", 0, true, 3590, Rotation(20), 3790},
      {"single bead turned back", 0, false, 0, Rotation(-30), 3300},
      {"row following its path", 1, true, 450, Rotation(90), 450},
      {"row not following its path", 1, false, 450, Rotation(90), 1350},
      {"other type following its path", 2, true, 10, Rotation(90), 10},
      {"mirror adds atan2(b, a) only", 0, true, 300, {-1, 0, 0, 1, 0, 0}, 2100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbBeadParam params;
    BeadsElement e;
    e.type = c.type;
    e.followPath = c.followPath;
    e.angle = c.angle;
    params.elements.push_back(e);
    params.Transform(c.t);
    EXPECT_EQ(params.elements[0].angle, c.expected);
  }
}

TEST(CEmbBeadParam, TransformMapsPointsAndKeepsCornerFlags) {
  CEmbBeadParam params;
  BeadsElement e;
  e.type = 1;
  e.point = {1, 2};
  e.points = {{{3, 4}, 1}, {{5, 6}, 0}};
  params.elements.push_back(e);
  // Scales by 2 and then shifts x by 10, so (1, 2) goes to (12, 4) and (3, 4) to (16, 8).
  params.Transform({2, 0, 0, 2, 10, 0});
  EXPECT_EQ(params.elements[0].point, (CommonTypes::PointF{12, 4}));
  EXPECT_EQ(params.elements[0].points[0].first, (libZr4::Zr4PointF{16, 8}));
  EXPECT_EQ(params.elements[0].points[0].second, 1);
  EXPECT_EQ(params.elements[0].points[1].second, 0);
}

namespace {

BeadsElement Single(float x, float y, std::uint16_t size, std::uint16_t angle) {
  BeadsElement e;
  e.point = {x, y};
  e.size = size;
  e.angle = angle;
  return e;
}

// Both ends carry the flag 1. With size 40 the beads run from 20 to length - 20.
BeadsElement StraightRow(float length) {
  BeadsElement e;
  e.type = 1;
  e.size = 40;
  e.spacing = 100;
  e.points = {{{0, 0}, 1}, {{length, 0}, 1}};
  return e;
}

// Yields the object as its base type, so the address handed to the chunk writer is that of the
// base part.
const libZr4::RecreationParameters& AsFamily(const libZr4::RecreationParameters& p) { return p; }

Zr4Test::Bytes Written(const CEmbBeadParam& params) {
  // Writing and reading each register the type first, so a test can run alone. Registration is
  // therefore repeated within one process and has to tolerate that.
  CEmbBeadParam::Register();
  return Zr4Test::Written([&](libZr4::IStreamArchiver& a) {
    EXPECT_TRUE(libZr4::WriteChunkFor(a, typeid(CEmbBeadParam), &AsFamily(params)));
  });
}

// Read back as the sub-design reader does, through the parameter family.
std::unique_ptr<libZr4::RecreationParameters> Read(const Zr4Test::Bytes& bytes) {
  CEmbBeadParam::Register();
  libZr4::BufferStreamRO stream(bytes.data(), bytes.size());
  libZr4::StreamArchiver archiver(stream, false);
  return libZr4::ReadFamilyChunk<libZr4::RecreationParameters>(archiver);
}

}  // namespace

TEST(CEmbBeadParam, UpdateBoundsTakesInEveryTurnedSquare) {
  // Starting with the largest minimum and smallest maximum lets the first bead set all four sides.
  const CommonTypes::RectI inverted{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const struct {
    const char* label;
    BeadsElement element;
    CommonTypes::RectI expected;
  } cases[] = {
      {"upright", Single(100, 200, 10, 0), {95, 195, 105, 205}},
      // Half a diagonal of 7.07 each way, truncated toward zero.
      {"turned 45 degrees", Single(100, 200, 10, 450), {92, 192, 107, 207}},
      // The last bead lies a hair short of 280.
      {"row of 300", StraightRow(300), {0, -20, 299, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbBeadParam params;
    params.elements = {c.element};
    CommonTypes::RectI r = inverted;
    params.UpdateBounds(r);
    EXPECT_EQ(r, c.expected);
  }
  // Nothing to add: the rectangle stays as given.
  CEmbBeadParam params;
  CommonTypes::RectI r{1, 2, 3, 4};
  params.UpdateBounds(r);
  BeadsElement other = Single(500, 500, 10, 0);
  other.type = 2;
  params.elements = {other};
  // The point (500, 500) lies far outside the rectangle, so the element would show in the result
  // if its type were ignored.
  params.UpdateBounds(r);
  EXPECT_EQ(r, (CommonTypes::RectI{1, 2, 3, 4}));
}

TEST(CEmbBeadParam, ConvertToSingleBeadsReplacesRowsAndDropsOtherTypes) {
  CEmbBeadParam params;
  BeadsElement row = StraightRow(300);
  row.angle = 3600;
  row.beadUuid = "b";
  BeadsElement other = Single(9, 9, 10, 0);
  other.type = 2;
  // The angle 15 is 1.5 degrees, which bead placement would round to 2. Finding 15 again
  // afterwards shows that a single bead is kept and not placed anew.
  params.elements = {Single(1, 2, 30, 15), row, other};
  params.ConvertToSingleBeads();
  // One single bead plus at least two from the row. The loop below finds type 0 and size 40 in the
  // rest, so the element of type 2 is gone.
  ASSERT_GE(params.elements.size(), 3u);
  EXPECT_EQ(params.elements[0].point, (CommonTypes::PointF{1, 2}));
  EXPECT_EQ(params.elements[0].angle, 15);  // kept as it was
  for (std::size_t i = 1; i < params.elements.size(); ++i) {
    const BeadsElement& e = params.elements[i];
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.angle, 0);  // 360 degrees following a path along +x, reduced
    EXPECT_EQ(e.size, 40);
    EXPECT_EQ(e.beadUuid, "b");
    EXPECT_EQ(e.points.size(), 2u);  // the row's points come along
  }
  EXPECT_NEAR(params.elements[1].point.x, 20, 1.0);
  EXPECT_NEAR(params.elements.back().point.x, 280, 1.0);
}

TEST(CEmbBeadParam, ChunkBytesOfEachElementType) {
  CEmbBeadParam params;
  params.thread = MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", "C", "N");
  BeadsElement single = Single(1.5f, -2, 100, 3599);
  single.beadUuid = "u1";
  single.colour = {7, 8, 9};
  single.followPath = false;
  BeadsElement row;
  row.type = 1;
  row.points = {{{1, 2}, 1}};
  BeadsElement other;
  other.type = 2;
  params.elements = {single, row, other};
  // Copies the bits of the float, so the expected bytes hold its exact representation and not a
  // converted number.
  const auto f32 = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return Zr4Test::U32(u);
  };
  using Zr4Test::Cat;
  using Zr4Test::U16;
  using Zr4Test::U32;
  // The fields that follow the type's own data, at their defaults: empty bead id, size, spacing,
  // colour, angle and followPath. The row and the other element are left at these defaults so that
  // both can share it.
  const Zr4Test::Bytes common = Cat({U16(0), U16(100), U16(105), {0, 0, 0}, U16(0), {1}});
  // The body holds the thread as a nested chunk, the element count and then the elements, each led
  // by its type byte. Type 0 writes its point, type 1 a point count and each point with its flag,
  // and type 2 goes straight on to the common fields.
  const Zr4Test::Bytes expected = Zr4Test::Chunk(
      "bead", 0,
      Cat({Zr4Test::ChunkBytes(IOConversion::ConvertThread(params.thread)), U32(3),
           {0}, f32(1.5f), f32(-2), Zr4Test::Str("u1"), U16(100), U16(105), {7, 8, 9}, U16(3599),
           {0},
           {1}, U32(1), f32(1), f32(2), {1}, common,
           {2}, common}));
  EXPECT_EQ(Written(params), expected);
}

TEST(CEmbBeadParam, ChunkRoundTripsAndRefusesOtherVersions) {
  CEmbBeadParam params;
  params.thread = MakeEmbThread(1, 2, 3, 60, kMaterialMetallic, "M", "C", "N");
  BeadsElement row = StraightRow(500);
  row.points.push_back({{600, 50}, 0});
  // A point count of zero is valid and must not be taken for damaged data.
  BeadsElement empty;
  empty.type = 1;  // a row without points
  BeadsElement other;
  other.type = 7;
  other.angle = 12;
  params.elements = {Single(3, 4, 20, 100), row, empty, other};
  const std::unique_ptr<libZr4::RecreationParameters> read = Read(Written(params));
  const auto* back = dynamic_cast<const CEmbBeadParam*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(Equal_Simple(back->thread, params.thread, true));
  EXPECT_EQ(back->thread.threadWeight, 60);
  ASSERT_EQ(back->elements.size(), 4u);
  EXPECT_EQ(back->elements[0].point, (CommonTypes::PointF{3, 4}));
  EXPECT_EQ(back->elements[1].points, params.elements[1].points);
  EXPECT_TRUE(back->elements[2].points.empty());
  EXPECT_EQ(back->elements[3].type, 7);
  EXPECT_EQ(back->elements[3].angle, 12);

  // The body is the one just read successfully; with nothing but the version number changed, the
  // reader answers null.
  const Zr4Test::Bytes v1 = Zr4Test::Chunk("bead", 1, Zr4Test::BodyOf(Written(params)));
  EXPECT_EQ(Read(v1), nullptr);
}

TEST(CEmbBeadParam, UnreadableThreadGivesSoldierBlueAndHostileCountsAreRefused) {
  using Zr4Test::Cat;
  using Zr4Test::U32;
  // A thread chunk of unknown name is skipped and the default thread stands in, while the elements
  // after it are still read.
  const Zr4Test::Bytes unknownThread = Zr4Test::Chunk("zzzz", 0, {1, 2, 3});
  const std::unique_ptr<libZr4::RecreationParameters> held =
      Read(Zr4Test::Chunk("bead", 0, Cat({unknownThread, U32(0)})));
  const auto* read = dynamic_cast<const CEmbBeadParam*>(held.get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(Equal_Simple(read->thread, MakeSoldierBlue(), true));

  // A hoop is a known chunk but not a thread, which is an error and not a reason to use the
  // default thread.
  const Zr4Test::Bytes hoop = Zr4Test::ChunkBytes(libZr4::Hoop{});
  EXPECT_EQ(Zr4Test::CodeOf([&] { Read(Zr4Test::Chunk("bead", 0, Cat({hoop, U32(0)}))); }),
            libZr4::kZr4UnexpectedChunk);

  const Zr4Test::Bytes thread =
      Zr4Test::ChunkBytes(IOConversion::ConvertThread(MakeSoldierBlue()));
  // The first chunk claims 4294967295 elements with one byte left, the second a row of as many
  // points with three bytes left. The count has to be refused before memory is reserved for it.
  const Zr4Test::Bytes hostile[] = {
      Zr4Test::Chunk("bead", 0, Cat({thread, U32(0xFFFFFFFF), {0}})),
      Zr4Test::Chunk("bead", 0, Cat({thread, U32(1), {1}, U32(0xFFFFFFFF), {0, 0, 0}})),
  };
  for (const Zr4Test::Bytes& bytes : hostile)
    EXPECT_EQ(Zr4Test::CodeOf([&] { Read(bytes); }), libZr4::kZr4BadData);
}

}  // namespace emb_bead_param_test
