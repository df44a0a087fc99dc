// Whole trees through their chunks: reading statuses, round trips, and truncated or
// hostile input.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "draw/ChunkBytes.h"
#include "draw/PolylinePath.h"
#include "draw/TestBytes.h"
#include "draw/Group.h"
#include "draw/PathFactory.h"
#include "draw/Root.h"
#include "fundamentals/TextEncoding.h"

namespace tree_chunks_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Cat;
using DrawTest::Chunk;
using DrawTest::ChunkOf;
using DrawTest::PolylinePath;
using DrawTest::Stream;
using DrawTest::Written;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

// The value x goes into both the matrix and the points, so polylines made with different values
// cannot be mistaken for each other after a round trip.
std::shared_ptr<PolylinePath> MakePolyline(const wchar_t* name, float x) {
  auto p = std::make_shared<PolylinePath>();
  p->SetName(name);
  p->SetMatrix(CMatrix3x3::MakeTranslation(x, 2 * x));
  p->AddPolyline({{0, 0}, {x, 1}, {2, x}}, {C, N, C});
  return p;
}

// A group chunk in version 1 around the given child chunks.
Bytes GroupChunk(std::initializer_list<Bytes> kids) {
  CGroup g;
  Bytes body = Written([&](Stream& s) {
    g.WriteChunkBasic(s);
    KyvSoftware::RorodIdev::Chunks::WritePackedUInteger(s, kids.size());
  });
  for (const Bytes& k : kids) body.insert(body.end(), k.begin(), k.end());
  // Type 258 is a group. The kid count in the body always matches the chunks given, unlike in
  // RootChunk.
  return Chunk(258, 1, body);
}

Bytes RootChunk(std::uint64_t count, std::initializer_list<Bytes> kids) {
  // The count is written as given, whatever the number of kids that follow. Tests can so announce
  // more children than there are bytes for.
  Bytes body = Written([&](Stream& s) { Chunks::WritePackedUInteger(s, count); });
  for (const Bytes& k : kids) body.insert(body.end(), k.begin(), k.end());
  return Chunk(257, 0, body);
}

struct ReadResult {
  std::uint32_t status;
  std::unique_ptr<CRoot> root;
  std::uint64_t endPos;
};

ReadResult ReadRoot(const Bytes& bytes) {
  Stream in(bytes);
  auto root = std::make_unique<CRoot>();
  // The root is handed back whatever the status, so tests can also check which children were read
  // before an error.
  const std::uint32_t status = root->ReadChunk(in, nullptr);
  return {status, std::move(root), in.GetPos()};
}

void ExpectSameCurves(const PolylinePath& a, const PolylinePath& b) {
  ASSERT_EQ(a.GetCurveCount(), b.GetCurveCount());
  for (std::size_t i = 0; i < a.GetCurveCount(); ++i) {
    EXPECT_EQ(a.GetCurves()[i].m_points.items(), b.GetCurves()[i].m_points.items());
    EXPECT_EQ(a.GetCurves()[i].m_states.items(), b.GetCurves()[i].m_states.items());
  }
}

// Stored fields only: flags, change ids and the root's own fields are not stored.
void ExpectSameTree(const CNode& a, const CNode& b, bool isRoot = true) {
  EXPECT_EQ(a.GetTypeName(), b.GetTypeName());
  if (!isRoot) {
    EXPECT_EQ(a.GetUuid(), b.GetUuid());
    EXPECT_EQ(a.GetName(), b.GetName());
    // The six entries are the first two rows of the matrix; the third row is not compared.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.GetMatrix()[i], b.GetMatrix()[i]);
  }
  if (auto* pa = dynamic_cast<const PolylinePath*>(&a)) {
    ExpectSameCurves(*pa, dynamic_cast<const PolylinePath&>(b));
    EXPECT_EQ(pa->GetFill().m_colour, dynamic_cast<const PolylinePath&>(b).GetFill().m_colour);
  }
  // This has to be fatal, because the loop below steps through b's kids without checking for their
  // end. It leaves only this call: the comparison of the parent's other kids goes on.
  ASSERT_EQ(a.GetKids().size(), b.GetKids().size()) << KyvSoftware::Utf16ToUtf8(a.GetName());
  auto ib = b.GetKids().begin();
  for (const auto& ka : a.GetKids()) {
    ExpectSameTree(*ka, **ib, false);
    EXPECT_EQ((*ib)->GetParent(), &b);
    ++ib;
  }
}

class RecordingInspector : public INodeReadInspector {
 public:
  // Packs both numbers into one value, so a version 1 group shows up as 258 + 65536 = 65794.
  void OnChunkHeader(std::uint16_t type, std::uint16_t version) override { seen.push_back(type + 65536u * version); }
  std::vector<std::uint32_t> seen;
};

}  // namespace

class TreeChunks : public ::testing::Test {
 protected:
  void SetUp() override {
    // While a test runs, the factory knows just one path kind, PolylinePath, and answers null for
    // the rest. The previous factory is kept and put back in TearDown, since the setting would
    // otherwise carry over into later tests.
    m_previous = PathFactoryTesting::SetFactory([](std::uint16_t type) -> std::unique_ptr<CNode> {
      if (type == PolylinePath::kTypeVersion.type) return std::make_unique<PolylinePath>();
      return nullptr;
    });
  }
  void TearDown() override { PathFactoryTesting::SetFactory(m_previous); }

  // root > [path "p1", group "outer" (moved, selected) > [path "p2", group "inner" > [path "p3"]], path "p4"]
  static std::unique_ptr<CRoot> SampleTree() {
    auto root = std::make_unique<CRoot>();
    root->ChildAdd(MakePolyline(L"p1", 1));
    auto outer = std::make_shared<CGroup>();
    outer->SetName(L"outer \u00e9");
    outer->SetMatrix(CMatrix3x3({0.5f, 0.25f, 3, -0.25f, 0.5f, -7, 0, 0, 1}));
    outer->AddFlags(kNodeSelected);
    outer->ChildAdd(MakePolyline(L"p2", 2));
    auto inner = std::make_shared<CGroup>();
    // The empty name here and the curve without points below are edge values that must survive
    // writing and reading like any other.
    inner->SetName(L"");
    auto p3 = MakePolyline(L"p3", 3);
    p3->GetFill().m_colour = 0x80123456;
    p3->GetCurves().emplace_back();  // an empty curve
    inner->ChildAdd(p3);
    outer->ChildAdd(inner);
    root->ChildAdd(outer);
    root->ChildAdd(MakePolyline(L"p4", 4));
    return root;
  }

 private:
  PathFactoryTesting::Factory m_previous = nullptr;
};

TEST_F(TreeChunks, EmptyRootIsNineBytes) {
  CRoot root;
  const Bytes bytes = ChunkOf(root);
  // In little-endian order: type 257, version 0, length 9, then the child count 0. The length
  // includes the eight header bytes.
  EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}));
  const ReadResult r = ReadRoot(bytes);
  EXPECT_EQ(r.status, 0u);
  EXPECT_TRUE(r.root->GetKids().empty());
}

TEST_F(TreeChunks, WholeTreeRoundTrip) {
  const auto tree = SampleTree();
  const Bytes bytes = ChunkOf(*tree);
  const ReadResult r = ReadRoot(bytes);
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.endPos, bytes.size());
  ExpectSameTree(*tree, *r.root);
  // Flags are not stored.
  EXPECT_EQ(r.root->GetChild(1)->GetFlags(), 0u);
  // Written again, the tree gives the same bytes.
  EXPECT_EQ(ChunkOf(*r.root), bytes);
}

// The sample tree has four paths too, but they add no entry: only the root and the two groups,
// "outer" and the unnamed one inside it, are expected.
TEST_F(TreeChunks, InspectorSeesEveryNodeHeader) {
  RecordingInspector inspector;
  Stream in(ChunkOf(*SampleTree()));
  CRoot root;
  EXPECT_EQ(root.ReadChunk(in, &inspector), 0u);
  // The kids reader peeks at each header, then the group reader tells the inspector.
  EXPECT_EQ(inspector.seen, (std::vector<std::uint32_t>{257, 258 + 65536, 258 + 65536}));
}

TEST_F(TreeChunks, KidsStatuses) {
  const Bytes path = ChunkOf(*MakePolyline(L"p", 1));
  const Bytes emptyGroup = GroupChunk({});
  // Status 0 is a clean read, 0x10000 means that something was skipped, 0x20000 that the data
  // ended too early, and 2 is an error. Children read before a problem stay in the root. After a
  // skipped chunk the reader goes on with the next sibling, while an error ends the list.
  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t status;
    std::vector<std::string> kidTypes;
  } cases[] = {
      {"no children", RootChunk(0, {}), 0, {}},
      {"count of five continuation bytes is 0", Cat({Chunk(257, 0, {0x80, 0x80, 0x80, 0x80, 0x80})}), 0, {}},
      {"empty group dropped", RootChunk(2, {emptyGroup, GroupChunk({path})}), 0, {"Group"}},
      {"group holding an empty group and a path keeps the path",
       RootChunk(1, {GroupChunk({emptyGroup, path})}),
       0,
       {"Group"}},
      {"newer group skipped, next sibling read", RootChunk(2, {Chunk(258, 2, {1, 2, 3}), path}), 0x10000,
       {"PolylinePath"}},
      {"root inside a kids section skipped", RootChunk(2, {Chunk(257, 0, {0}), path}), 0x10000, {"PolylinePath"}},
      {"unknown type skipped", RootChunk(2, {Chunk(0x1234, 0, {9, 9}), path}), 0x10000, {"PolylinePath"}},
      {"path kind not available skipped", RootChunk(1, {Chunk(272, 1, {1, 2})}), 0x10000, {}},
      {"three announced, cut after the first", RootChunk(3, {path}), 0x20000, {"PolylinePath"}},
      {"child error stops the list", RootChunk(3, {path, Chunk(275, 2, {0xFF}), path}), 2, {"PolylinePath"}},
      {"child length below its header", RootChunk(2, {path, Bytes{0x02, 0x01, 0x01, 0x00, 3, 0, 0, 0}}), 2,
       {"PolylinePath"}},
      {"root of version 1 refused", Chunk(257, 1, {0}), 2, {}},
      {"not a root", Chunk(258, 1, {0}), 2, {}},
      {"root header cut short", Bytes{0x01, 0x01, 0x00}, 2, {}},
      {"root count missing", Chunk(257, 0, {}), 0x20000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = ReadRoot(c.bytes);
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> types;
    for (const auto& k : r.root->GetKids()) types.push_back(k->GetTypeName());
    EXPECT_EQ(types, c.kidTypes);
  }
}

TEST_F(TreeChunks, GroupReaderVersionsAndTypes) {
  // Version 0: six raw matrix floats, no UUID or name.
  const Bytes path = ChunkOf(*MakePolyline(L"p", 1));
  Bytes v0Body = Written([](Stream& s) {
    for (float f : {2.0f, 0.0f, 5.0f, 0.0f, 2.0f, 6.0f}) Chunks::WriteF32(s, f);
    Chunks::WritePackedUInteger(s, 1);
  });
  v0Body.insert(v0Body.end(), path.begin(), path.end());
  CGroup g;
  // Taken before reading, because a version 0 chunk brings no UUID and the group must keep the one
  // it already has.
  const auto uuid = g.GetUuid();
  Stream in(Chunk(258, 0, v0Body));
  EXPECT_EQ(g.ReadChunk(in, nullptr), 0u);
  // The six floats fill the first two rows, with the translation (5, 6) at the row ends; the third
  // row becomes 0, 0, 1.
  EXPECT_EQ(g.GetMatrix(), CMatrix3x3({2, 0, 5, 0, 2, 6, 0, 0, 1}));
  EXPECT_EQ(g.GetName(), L"Group");
  EXPECT_EQ(g.GetUuid(), uuid);
  EXPECT_EQ(g.GetKids().size(), 1u);

  const Bytes newer = Chunk(258, 2, {1, 2, 3});
  // The extra byte after the chunk shows where the reader stops. It must skip the newer version by
  // its length, 8 + 3 = 11 bytes, and leave the 0x77 for whoever reads next.
  Stream n(Cat({newer, {0x77}}));
  CGroup g2;
  EXPECT_EQ(g2.ReadChunk(n, nullptr), 0x10000u);
  EXPECT_EQ(n.GetPos(), newer.size());

  Stream other(Chunk(273, 1, {1, 2}));
  EXPECT_EQ(g2.ReadChunk(other, nullptr), 2u);
  // A chunk of another type is an error, yet the stream still ends up behind it: 8 header bytes
  // and 2 of body.
  EXPECT_EQ(other.GetPos(), 10u);

  Stream cut(Bytes{0x02, 0x01});
  EXPECT_EQ(g2.ReadChunk(cut, nullptr), 2u);
}

// Every cut of a valid tree's bytes reads without harm and says so.
TEST_F(TreeChunks, EveryTruncationIsReported) {
  const Bytes bytes = ChunkOf(*SampleTree());
  // Runs from no bytes at all to one byte short. The full length is left out, as it reads with
  // status 0.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const ReadResult r = ReadRoot(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    EXPECT_NE(r.status, 0u) << "cut at " << n;
  }
}

// Damaged bytes may read as anything, but never crash, hang or read past the data.
TEST_F(TreeChunks, DamagedBytesReadSafely) {
  const Bytes bytes = ChunkOf(*SampleTree());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The three values clear the byte, set only its top bit, which in a packed integer says that
    // more bytes follow, or set every bit. They hit types, lengths, counts and contents in turn.
    for (std::uint8_t v : {0x00, 0x80, 0xFF}) {
      Bytes damaged = bytes;
      damaged[i] = v;
      ReadRoot(damaged);
    }
  }
}

TEST_F(TreeChunks, HugeCountsAreBoundedByTheData) {
  const Bytes cases[] = {
      // 2^35 - 1 children announced, none there
      RootChunk((1ull << 35) - 1, {}),
      // a huge count of children, each an empty unknown chunk
      Cat({Chunk(257, 0, Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, Chunk(9, 0, {}), Chunk(9, 0, {})}))}),
  };
  // Tests one bit and not the whole status, because the second case also meets chunks of an
  // unknown type. The loop over the children has to end with the data: counting up to 2^35 - 1
  // would practically never finish.
  for (const Bytes& b : cases) EXPECT_EQ(ReadRoot(b).status & 0x20000u, 0x20000u);
}

// Groups nested levels deep around a single path, built outside in.
Bytes NestedGroups(unsigned levels) {
  const Bytes leaf = ChunkOf(*MakePolyline(L"leaf", 1));
  const Bytes basic = Written([](Stream& s) { CGroup().WriteChunkBasic(s); });
  // What one level adds: 8 header bytes, the group's basic fields and one byte for the kid count.
  const std::size_t perLevel = 8 + basic.size() + 1;
  Bytes out;
  for (unsigned i = 0; i < levels; ++i) {
    const Bytes header = Chunk(258, 1, {});
    // Each group's length covers itself and all that lies inside it. With two levels the outer one
    // gets 2 * perLevel plus the leaf, the inner one perLevel plus the leaf.
    const auto length = static_cast<std::uint32_t>(perLevel * (levels - i) + leaf.size());
    // Only type and version are taken from the empty chunk. Its length would be wrong here, so the
    // four length bytes are written separately, lowest first.
    out.insert(out.end(), header.begin(), header.begin() + 4);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    out.insert(out.end(), basic.begin(), basic.end());
    out.push_back(1);
  }
  out.insert(out.end(), leaf.begin(), leaf.end());
  return out;
}

TEST_F(TreeChunks, DeepNestingIsRefused) {
  // Ten levels above the limit must end in the status for depth and not in a stack overflow. The
  // 100 levels below show that ordinary nesting still reads without complaint.
  EXPECT_EQ(ReadRoot(RootChunk(1, {NestedGroups(Chunks::kMaxNestingDepth + 10)})).status, Chunks::kStatusTooDeep);
  const ReadResult ok = ReadRoot(RootChunk(1, {NestedGroups(100)}));
  EXPECT_EQ(ok.status, 0u);
  EXPECT_EQ(ok.root->GetKids().size(), 1u);
}

}  // namespace tree_chunks_test
