/*
 * Checks how a root node and its children are written to and read from length-prefixed binary
 * chunks. The writing tests compare bytes: the multi-threaded root writer against the
 * single-threaded one, and small chunks against bytes spelled out by hand. The reading tests feed
 * written, hand-made or damaged chunks back and look at both the tree and the result. That result
 * keeps an error, which refuses data, apart from notes, which report children left out while the
 * rest is kept.
 */
#include "draw/io/NodeChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "draw/ChunkBytes.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/PolylinePath.h"
#include "draw/Root.h"
#include "draw/TestBytes.h"
#include "fundamentals/WorkPool.h"

namespace node_chunks_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::PolylinePath;
using DrawTest::Stream;
using DrawTest::Written;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

// Leaves one byte in the stream before it throws, so a test can see what a write broken off in the
// middle of a child looks like.
class ThrowingNode : public CGroup {
 public:
  void WriteChunk(KyvSoftware::IArchiverStream& stream) const override {
    const std::uint8_t junk = 0xAA;
    stream.Write(&junk, 1);
    throw std::runtime_error("write failed");
  }
};

void MakeSample(PolylinePath& p) {
  p.SetName(L"Ab");
  // Set so that the tests can notice flags: the layout written here has none, and a path read back
  // reports 0.
  p.SetFlags(0x11);
  p.SetMatrix(CMatrix3x3({1, 0, 4, 0, 1, 8, 0, 0, 1}));
  p.AddPolyline({{0, 0}, {10, 0}, {10, 10}}, {C, N, C});
  // An empty curve still counts as a curve and takes one byte, its point count of 0.
  p.AddPolyline({}, {});
}

// A root of that many children from the seed: polylines and curve paths of random points,
// names and matrices, some groups of them, some nested.
std::unique_ptr<CRoot> RandomRoot(std::uint32_t seed, int children) {
  // The seed alone drives shapes, names and nesting, so the seed shown in a failing trace is
  // enough to build the tree again with the same library.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> at(-3000, 3000);
  const auto path = [&]() -> std::shared_ptr<CNode> {
    if (random() % 2 == 0) {
      auto p = std::make_shared<PolylinePath>();
      // Gives 0 to 8 points, so empty polylines occur too.
      const std::size_t n = random() % 9;
      std::vector<KyvSoftware::CommonTypes::PointF> points;
      std::vector<StatesCornerNonCorner> kinds;
      for (std::size_t i = 0; i < n; ++i) {
        points.push_back({at(random), at(random)});
        kinds.push_back(random() % 2 == 0 ? C : N);
      }
      p->AddPolyline(points, kinds);
      if (random() % 3 == 0) p->SetName(L"a name");
      return p;
    }
    std::shared_ptr<CKyvCurvePath> p = MakeKyvCurvePath();
    const KyvSoftware::CommonTypes::PointF points[4] = {{at(random), at(random)}, {at(random), at(random)}, {at(random), at(random)},
                                           {at(random), at(random)}};
    const int kinds[4] = {1, 0, static_cast<int>(random() % 2), 0};
    // Uses the first 1 to 4 entries, never more than the arrays hold.
    p->AddCurve(points, kinds, 1 + random() % 4);
    p->SetMatrix(CMatrix3x3::MakeTranslation(at(random), at(random)));
    return p;
  };
  auto root = std::make_unique<CRoot>();
  for (int i = 0; i < children; ++i) {
    // About one child in ten is a group of 0 to 3 paths, and about half of these also hold an
    // inner group. The children therefore differ widely in written size, and none can be placed by
    // a fixed step.
    if (random() % 10 == 0) {
      auto group = std::make_shared<CGroup>();
      for (std::uint32_t k = random() % 4; k > 0; --k) group->ChildAdd(path());
      if (random() % 2 == 0) {
        auto inner = std::make_shared<CGroup>();
        inner->ChildAdd(path());
        group->ChildAdd(inner);
      }
      root->ChildAdd(group);
    } else {
      root->ChildAdd(path());
    }
  }
  return root;
}

}  // namespace

// Written on the cores, a stretch of children at a time, the root's chunk is the chunk
// written in turn, at every size about a stretch's edges, on a pool of one and of four.
TEST(RootChunkWriter, OnCoresTheBytesOfOneThread) {
  std::uint32_t seed = 5;
  for (const unsigned threads : {1u, 4u}) {
    // The pool lasts for one pass of the outer loop, so all sizes run on it before the next pass
    // sets up its own.
    const KyvSoftware::SharedThreadsScope pool(threads);
    for (const int children : {0, 1, 255, 256, 511, 512, 513, 767, 768, 1000, 4097}) {
      // The seed advances inside this trace message. Without the line, each run would build its
      // tree from seed 5; with it, the 22 runs use 6 to 27.
      SCOPED_TRACE(testing::Message() << children << " children, seed " << ++seed << ", " << threads << " threads");
      const std::unique_ptr<CRoot> root = RandomRoot(seed, children);
      // Both writers get the same tree, so node identifiers agree and any difference comes from
      // the writing.
      const Bytes plain = Written([&](Stream& s) { Chunks::WriteRootChunkV0(*root, s); });
      // Written after bytes already in the stream, as in a file.
      Stream s(Bytes(13, 0x77));
      s.SetPos(13);
      Chunks::WriteRootChunkV0OnCores(*root, s);
      // Has to stop the test on a mismatch, because the comparison below steps through the stream
      // for the length of the plain bytes. Equality there also shows that the stated length is
      // counted from the chunk's start at 13, not from the stream's.
      ASSERT_EQ(s.Bytes().size(), plain.size() + 13);
      EXPECT_TRUE(std::equal(plain.begin(), plain.end(), s.Bytes().begin() + 13));
    }
  }
}

TEST(RootChunkWriter, OnCoresAChildThatThrowsFailsTheWrite) {
  const KyvSoftware::SharedThreadsScope pool(4);
  const std::unique_ptr<CRoot> root = RandomRoot(9, 1500);
  // Index 1100 leaves many children on both sides. The exception must reach the calling thread,
  // where EXPECT_THROW looks for it, whichever thread wrote the child.
  root->ChildInsert(std::make_shared<ThrowingNode>(), 1100);
  Stream s;
  EXPECT_THROW(Chunks::WriteRootChunkV0OnCores(*root, s), std::runtime_error);
}

TEST(RootChunkWriter, EmptyRoot) {
  CRoot root;
  // The header is eight bytes: id 0x0101 (257) and version 0 in two bytes each, low byte first,
  // then a four-byte length. The length includes the header, so with the one-byte child count it
  // is 9.
  EXPECT_EQ(Written([&](Stream& s) { Chunks::WriteRootChunkV0(root, s); }),
            (Bytes{0x01, 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}));
}

TEST(RootChunkWriter, LengthIsPatchedWhenAChildThrows) {
  CRoot root;
  root.ChildAdd(std::make_shared<ThrowingNode>());
  Stream s;
  EXPECT_THROW(Chunks::WriteRootChunkV0(root, s), std::runtime_error);
  // The length is filled in even as the exception passes through: 8 header bytes, the child count
  // and the one byte of the child make 0x0A. The count still says 1, as it is written before the
  // children.
  EXPECT_EQ(s.Bytes(), (Bytes{0x01, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0xAA}));
}

TEST(CornerCurvePathWriter, Layout) {
  PolylinePath p;
  MakeSample(p);
  const Bytes bytes = Written([&](Stream& s) { Chunks::WriteCornerCurvePathWithoutFlags(p, {272, 1}, s); });
  const Bytes basic = Written([&](Stream& s) { p.WriteChunkBasic(s); });
  const Bytes fill = Written([&](Stream& s) { p.GetFill().WriteChunk(s); });
  const Bytes line = Written([&](Stream& s) { p.GetLine().WriteChunk(s); });
  const Bytes curve0 = Written([&](Stream& s) { WriteChunk(p.GetCurves()[0], s, true); });

  Bytes expected{0x10, 0x01, 0x01, 0x00, 0, 0, 0, 0};
  for (const Bytes* part : {&basic, &fill, &line}) expected.insert(expected.end(), part->begin(), part->end());
  expected.push_back(2);  // curve count
  expected.insert(expected.end(), curve0.begin(), curve0.end());
  expected.push_back(0);  // the empty curve
  // Patched last, when the total is known. Only the low byte is set, so this holds while the
  // sample's chunk stays under 256 bytes; a longer name or more points could break it.
  expected[4] = static_cast<std::uint8_t>(expected.size());
  EXPECT_EQ(bytes, expected);
  // No flags: the basic section's name "Ab" is followed directly by the fill record.
  EXPECT_EQ(Bytes(bytes.begin() + 48, bytes.begin() + 55), (Bytes{0x02, 0x00, 0x41, 0x00, 0x62, 0x00, 0x01}));
}

TEST(CornerCurvePathWriter, ReadsBackThroughTheSharedTail) {
  PolylinePath p;
  MakeSample(p);
  p.GetFill().m_type = FillGradient;
  p.GetFill().InitializeDefaultGradientColours();
  p.GetLine().m_width = 12;
  const Bytes bytes = Written([&](Stream& s) { p.WriteChunk(s); });
  PolylinePath back;
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(back.GetName(), L"Ab");
  // The identifier comes from the chunk; a new one given to the path on reading would differ.
  EXPECT_EQ(back.GetUuid(), p.GetUuid());
  EXPECT_EQ(back.GetMatrix(), p.GetMatrix());
  EXPECT_EQ(back.GetFlags(), 0u);
  EXPECT_EQ(back.GetLine().m_width, 12);
  EXPECT_EQ(back.GetFill().m_gradientColours.size(), 3u);
  ASSERT_EQ(back.GetCurveCount(), 2u);
  EXPECT_EQ(back.GetCurves()[0].m_points.items(), p.GetCurves()[0].m_points.items());
  EXPECT_EQ(back.GetCurves()[0].m_states.items(), p.GetCurves()[0].m_states.items());
  EXPECT_TRUE(back.GetCurves()[1].m_points.empty());
}

TEST(CornerCurvePathWriter, CountsThatCannotFitTheChunkFailTheRead) {
  PolylinePath p;
  MakeSample(p);
  const Bytes bytes = Written([&](Stream& s) { p.WriteChunk(s); });
  // Counted back from the end: one byte for the empty curve, then 26 for the first (three points
  // of two four-byte floats, and two single bytes), then the curve count itself. The check below
  // catches an offset gone stale after a change to the sample.
  const std::size_t countAt = bytes.size() - 1 - (1 + 1 + 24) - 1;  // before both curve records
  ASSERT_EQ(bytes[countAt], 2);

  const struct {
    const char* what;
    std::size_t at;
    Bytes replacement;
  } cases[] = {
      {"curve count beyond the chunk", countAt, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"point count beyond the chunk", countAt + 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts five bytes in place of one, so the data after them moves by four while the length in
    // the header is left alone.
    Bytes damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.at));
    damaged.insert(damaged.end(), c.replacement.begin(), c.replacement.end());
    damaged.insert(damaged.end(), bytes.begin() + static_cast<long>(c.at) + 1, bytes.end());
    // Keep the stated chunk length, and put plenty of bytes after the chunk.
    damaged.resize(damaged.size() + 4096, 0);
    // With 4096 more bytes to read, the stream does not run out early. The refusal has to come
    // from holding the count against the chunk's own length.
    PolylinePath back;
    Stream in(damaged);
    EXPECT_EQ(back.ReadChunk(in, nullptr), Chunks::kStatusBadRecord);
  }
}

namespace {

struct RootRead {
  Chunks::RootChunkReadResult result;
  CRoot root;
};

std::unique_ptr<RootRead> ReadRoot(const Bytes& bytes) {
  // Kept on the heap so that the root has one address from reading to checking, as children refer
  // to their parent by pointer.
  auto read = std::make_unique<RootRead>();
  Stream in(bytes);
  read->result = Chunks::ReadRootChunkV0(read->root, in);
  return read;
}

std::shared_ptr<CKyvCurvePath> Triangle(const wchar_t* name) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const KyvSoftware::CommonTypes::PointF points[3] = {{0, 0}, {10, 0}, {0, 10}};
  const int kinds[3] = {1, 0, 1};
  path->AddCurve(points, kinds, 3);
  path->SetName(name);
  return path;
}

}  // namespace

TEST(RootChunkReader, EmptyRootHasNoErrorAndNoNotes) {
  const auto read = ReadRoot({0x01, 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00});
  EXPECT_FALSE(read->result.error.has_value());
  EXPECT_FALSE(read->result.notes.has_value());
  EXPECT_TRUE(read->root.GetKids().empty());
}

TEST(RootChunkReader, ReadsWhatTheWriterWrote) {
  CRoot root;
  root.ChildAdd(Triangle(L"one"));
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Triangle(L"two"));
  root.ChildAdd(group);
  const Bytes bytes = Written([&](Stream& s) { Chunks::WriteRootChunkV0(root, s); });
  const auto read = ReadRoot(bytes);
  EXPECT_FALSE(read->result.error.has_value());
  EXPECT_FALSE(read->result.notes.has_value());
  ASSERT_EQ(read->root.GetKids().size(), 2u);
  EXPECT_EQ(read->root.GetKids().front()->GetName(), L"one");
  EXPECT_EQ(read->root.GetKids().back()->GetKids().front()->GetName(), L"two");
  // Writing the tree again also covers what is not checked one by one, such as matrices, fills and
  // identifiers.
  EXPECT_EQ(Written([&](Stream& s) { Chunks::WriteRootChunkV0(read->root, s); }), bytes);
}

// Unlike a root read as a node, a foreign root chunk is refused, not skipped.
TEST(RootChunkReader, ForeignOrShortHeaderIsErrorTwo) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"version 1", {0x01, 0x01, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}},
      {"group chunk", {0x02, 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}},
      {"header cut short", {0x01, 0x01, 0x00, 0x00, 0x09, 0x00}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    const auto read = ReadRoot(c.bytes);
    // The comparison also fails when no error is set, since an empty optional does not equal a
    // value.
    EXPECT_EQ(read->result.error, std::uint32_t{2}) << c.what;
    EXPECT_FALSE(read->result.notes.has_value()) << c.what;
  }
}

TEST(RootChunkReader, UnknownChildIsANote) {
  const Bytes unknown = DrawTest::Chunk(600, 0, {1, 2, 3});
  const Bytes triangle = Written([&](Stream& s) { Triangle(L"t")->WriteChunk(s); });
  // The unknown child is passed over by its own length, so the triangle after it is still found.
  // The count of 2 covers both, though one is kept.
  const auto read = ReadRoot(DrawTest::Chunk(257, 0, DrawTest::Cat({{2}, unknown, triangle})));
  EXPECT_FALSE(read->result.error.has_value());
  EXPECT_EQ(read->result.notes, std::uint32_t{0x10000});
  ASSERT_EQ(read->root.GetKids().size(), 1u);
  EXPECT_EQ(read->root.GetKids().front()->GetName(), L"t");
}

// The list ending early keeps what was read: a note, not an error.
TEST(RootChunkReader, ChildListCutShortIsANote) {
  const Bytes triangle = Written([&](Stream& s) { Triangle(L"t")->WriteChunk(s); });
  const auto read = ReadRoot(DrawTest::Chunk(257, 0, DrawTest::Cat({{3}, triangle})));
  EXPECT_FALSE(read->result.error.has_value());
  // Three children are announced and one is there. This note is a different bit from the one for
  // an unknown child.
  EXPECT_EQ(read->result.notes, std::uint32_t{0x20000});
  EXPECT_EQ(read->root.GetKids().size(), 1u);
}

TEST(RootChunkReader, ChildErrorPassesUp) {
  Bytes triangle = Written([&](Stream& s) { Triangle(L"t")->WriteChunk(s); });
  // Cuts the record to its first 52 bytes after the header and gives it a new header. The failure
  // thus arises inside the child's own fields and not from a chunk reaching past its parent.
  const Bytes damaged = DrawTest::Chunk(275, 1, Bytes(triangle.begin() + 8, triangle.begin() + 60));
  const auto read = ReadRoot(DrawTest::Chunk(257, 0, DrawTest::Cat({{2}, triangle, damaged})));
  // Must stop the test when there is no error, as the next line reads the optional's value. The
  // good child read before the damaged one is kept.
  ASSERT_TRUE(read->result.error.has_value());
  EXPECT_TRUE(Chunks::IsReadError(*read->result.error));
  EXPECT_EQ(read->root.GetKids().size(), 1u);
}

}  // namespace node_chunks_test
