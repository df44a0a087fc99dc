// The four path kinds inside whole drawings: round trips, and truncated or damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/PathFactory.h"
#include "draw/Root.h"

namespace path_chunks_test {

using namespace KyvSoftware::RorodIdev;
using namespace DrawTest;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;
constexpr auto H = StatesBezierPoint::Handle;

// Zigzag points: x grows by scale while y cycles through three heights. Points(7, 5) gives (20,
// 4.875) at i = 4, from 5 * (4 % 3) - 0.125. An eighth is exact in a float, so round trips can be
// compared without a tolerance.
std::vector<PointF> Points(int n, float scale) {
  std::vector<PointF> pts;
  for (int i = 0; i < n; ++i) pts.push_back({scale * static_cast<float>(i), scale * static_cast<float>(i % 3) - 0.125f});
  return pts;
}

// Tests below reach into this tree by position: child 0 is the cardinal path, child 1 the group
// with the Bezier path at 0 and the KyvBezier path at 1, child 2 the curve path. Changing the
// ChildAdd order or the point counts breaks their indices.
std::unique_ptr<CRoot> SampleTree() {
  auto root = std::make_unique<CRoot>();

  auto cardinal = MakeCardinalPath();
  cardinal->SetName(L"cardinal");
  cardinal->SetFlags(kNodeFlagStoredMarker);
  cardinal->SetMatrix(CMatrix3x3({1, 0, 10, 0, 1, 20, 0, 0, 1}));
  const auto pts = Points(11, 3);
  // 1 marks a corner, so the runs between corners hold two, one, no and three inner points.
  const std::vector<int> types{1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
  cardinal->AddCurve(pts.data(), types.data(), pts.size());
  cardinal->AddCurve(pts.data(), types.data(), 0);
  cardinal->GetFill().m_type = FillGradient;
  cardinal->GetFill().InitializeDefaultGradientColours();

  auto bezier = MakeBezierPath();
  bezier->SetName(L"bezier");
  // Corners at 0, 3, 4 and 6 bound a cubic, a straight side and a run with one inner point.
  bezier->AddSplitUpCurve(Points(7, 5), {C, N, N, C, C, N, C});
  bezier->GetLine().m_width = 12;

  auto kyvBezier = MakeKyvBezierPath();
  kyvBezier->SetName(L"kyv bezier");
  // Seven points with corners only at the ends make two cubics, 3 * 2 + 1.
  kyvBezier->AddBezierSplitUpCurve(Points(7, 2), {1, 0, 0, 0, 0, 0, 1});
  kyvBezier->AddBezierSplitUpCurve(Points(2, 9), {1, 1});
  kyvBezier->GetLine().m_visible = false;

  auto kyvCurve = MakeKyvCurvePath();
  kyvCurve->SetName(L"kyv curve");
  // Takes the first nine of the eleven points, so this curve ends on a point that is not a corner.
  kyvCurve->AddCurve(pts.data(), types.data(), 9);
  kyvCurve->GetFill().m_colour = 0x7F00FF00;

  auto group = std::make_unique<CGroup>();
  group->ChildAdd(std::shared_ptr<CNode>(std::move(bezier)));
  group->ChildAdd(std::shared_ptr<CNode>(std::move(kyvBezier)));
  root->ChildAdd(std::shared_ptr<CNode>(std::move(cardinal)));
  root->ChildAdd(std::shared_ptr<CNode>(std::move(group)));
  root->ChildAdd(std::shared_ptr<CNode>(std::move(kyvCurve)));
  return root;
}

struct Read {
  std::uint32_t status;
  std::unique_ptr<CRoot> root;
};

// The root is handed back whatever the status says, so callers check the status before looking at
// the kids. The null argument stands for no inspector.
Read ReadRoot(const Bytes& bytes) {
  Stream in(bytes);
  auto root = std::make_unique<CRoot>();
  const std::uint32_t status = root->ReadChunk(in, nullptr);
  return {status, std::move(root)};
}

// Throws on a wrong kind because the ASSERT macros work only in functions returning void. The
// reference is to a node the tree owns, so the tree must outlive it.
template <class Path>
const Path& Kid(const CGroupBase& parent, unsigned i) {
  const auto* p = dynamic_cast<const Path*>(parent.GetChild(i).get());
  if (p == nullptr) throw std::runtime_error("unexpected node kind");
  return *p;
}

}  // namespace

TEST(PathChunks, WholeTreeRoundTrip) {
  const auto tree = SampleTree();
  const Bytes bytes = ChunkOf(*tree);
  const Read r = ReadRoot(bytes);
  ASSERT_EQ(r.status, 0u);
  ASSERT_EQ(r.root->GetKids().size(), 3u);

  const auto& cardinal = Kid<CCardinalPath>(*r.root, 0);
  EXPECT_EQ(cardinal.GetName(), L"cardinal");
  EXPECT_EQ(cardinal.GetFlags(), kNodeFlagStoredMarker);
  EXPECT_EQ(cardinal.GetCurves()[0].m_points.items(), Kid<CCardinalPath>(*tree, 0).GetCurves()[0].m_points.items());
  EXPECT_EQ(cardinal.GetCurves()[0].m_states.items(), Kid<CCardinalPath>(*tree, 0).GetCurves()[0].m_states.items());
  EXPECT_EQ(cardinal.GetFill().m_type, FillGradient);
  EXPECT_EQ(cardinal.GetParent(), r.root.get());

  const auto& group = Kid<CGroup>(*r.root, 1);
  const auto& bezier = Kid<CBezierPath>(group, 0);
  EXPECT_EQ(bezier.GetName(), L"bezier");
  EXPECT_EQ(bezier.GetLine().m_width, 12);
  EXPECT_EQ(bezier.GetCurves()[0].m_states.items(), (std::vector{C, N, N, C, C, N, C}));
  const auto& kyvBezier = Kid<CKyvBezierPath>(group, 1);
  EXPECT_EQ(kyvBezier.GetCurveCount(), 2u);
  // The curve's two corner points are held as two triples, each a handle, the anchor and a handle.
  EXPECT_EQ(kyvBezier.GetCurves()[1].m_states.items(), (std::vector{H, StatesBezierPoint::Corner, H, H,
                                                                    StatesBezierPoint::Corner, H}));
  EXPECT_FALSE(kyvBezier.GetLine().m_visible);
  const auto& kyvCurve = Kid<CKyvCurvePath>(*r.root, 2);
  EXPECT_EQ(kyvCurve.GetFill().m_colour, 0x7F00FF00u);
  EXPECT_EQ(kyvCurve.GetCurves()[0].m_points.size(), 9u);
  // The identifier comes from the stored bytes; the read does not make a new one.
  EXPECT_EQ(kyvCurve.GetUuid(), Kid<CKyvCurvePath>(*tree, 2).GetUuid());

  // Equal bytes on a second write cover the stored fields that have no check of their own above.
  // The clone must write the same bytes too, so it keeps the identifiers.
  EXPECT_EQ(ChunkOf(*r.root), bytes);
  EXPECT_EQ(ChunkOf(*r.root->Clone()), bytes);
}

// Values a drawing's arithmetic cannot carry are refused with the reader's error: a
// transform that is not finite on any node, a point or a gradient end beyond the drawing
// range on any path kind.
TEST(PathChunks, ValuesBeyondTheDrawingRangeAreRefused) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  // Each case damages one value in memory. Writing the tree does not refuse it, so the refusal is
  // looked for when the bytes are read back.
  struct Case {
    const char* what;
    std::function<void(CRoot&)> spoil;
  };
  const auto path = [](CRoot& root, unsigned i) -> CPathBase& {
    return dynamic_cast<CPathBase&>(*root.GetChild(i));
  };
  const auto grouped = [](CRoot& root, unsigned i) -> CPathBase& {
    return dynamic_cast<CPathBase&>(*dynamic_cast<CGroup&>(*root.GetChild(1)).GetChild(i));
  };
  // Besides NaN and infinity there are finite values out of range: 16777218 is the next float
  // after 16777216, because floats that large are 2 apart, so it is the smallest possible
  // overshoot. NaN needs its own rows since every ordered comparison with it is false.
  const Case cases[] = {
      {"NaN matrix of a cardinal path", [&](CRoot& r) { path(r, 0).GetMatrix()[0] = nan; }},
      {"infinite translation of a curve path", [&](CRoot& r) { path(r, 2).GetMatrix()[5] = inf; }},
      {"NaN matrix of a group", [&](CRoot& r) { r.GetChild(1)->GetMatrix()[4] = nan; }},
      {"cardinal point", [&](CRoot& r) {
         dynamic_cast<CCardinalPath&>(path(r, 0)).GetCurves()[0].m_points[3] = PointF{-1.7e38f, 0};
       }},
      {"Bezier point", [&](CRoot& r) {
         dynamic_cast<CBezierPath&>(grouped(r, 0)).GetCurves()[0].m_points[1] = PointF{0, 16777218.0f};
       }},
      {"KyvBezier point", [&](CRoot& r) {
         dynamic_cast<CKyvBezierPath&>(grouped(r, 1)).GetCurves()[1].m_points[0] = PointF{nan, 0};
       }},
      {"curve point", [&](CRoot& r) {
         dynamic_cast<CKyvCurvePath&>(path(r, 2)).GetCurves()[0].m_points[8] = PointF{inf, 1};
       }},
      {"gradient end", [&](CRoot& r) { path(r, 0).GetFill().m_gradientEnd = PointF{3e20f, 0}; }},
  };
  for (const Case& c : cases) {
    // A new tree for each case, so that one damaged value cannot cause the refusal expected of the
    // next.
    const auto tree = SampleTree();
    c.spoil(*tree);
    const Read r = ReadRoot(ChunkOf(*tree));
    // Only the low 16 bits are compared; what the upper half of the status holds does not matter
    // here.
    EXPECT_EQ(r.status & 0xFFFFu, Chunks::kStatusBadRecord) << c.what;
  }
  // The edge of the range itself is kept.
  const auto tree = SampleTree();
  // The last of the nine points takes the limit with both signs, and the status must be 0, without
  // even a note.
  dynamic_cast<CKyvCurvePath&>(*tree->GetChild(2)).GetCurves()[0].m_points[8] = PointF{-16777216.0f, 16777216.0f};
  EXPECT_EQ(ReadRoot(ChunkOf(*tree)).status, 0u);
}

// These numbers are the chunk types found in stored drawings, so each must keep its kind. A number
// just past the four, or one well below them, gives null.
TEST(PathChunks, FactoryKnowsTheFourKinds) {
  EXPECT_EQ(MakePathForChunkType(272)->GetTypeName(), "CardinalPath");
  EXPECT_EQ(MakePathForChunkType(273)->GetTypeName(), "BezierPath");
  EXPECT_EQ(MakePathForChunkType(274)->GetTypeName(), "KyvBezierPath");
  EXPECT_EQ(MakePathForChunkType(275)->GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(MakePathForChunkType(276), nullptr);
  EXPECT_EQ(MakePathForChunkType(258), nullptr);
}

TEST(PathChunks, NewerPathVersionsAreDropped) {
  const Bytes kept = ChunkOf(*MakeKyvCurvePath());
  // The leading 4 is the number of kids. Three have versions above the 1 that the factory's paths
  // write, and one of those carries two body bytes, which the reader must step over by the stored
  // length to reach the last kid.
  const Bytes root = Chunk(257, 0,
                           Cat({{4}, Chunk(272, 3, {}), Chunk(273, 2, {}), Chunk(274, 2, {1, 2}), kept}));
  const Read r = ReadRoot(root);
  EXPECT_EQ(r.status, Chunks::kNoteSkipped);
  // A dropped kid leaves no gap: the one that was stored fourth is now child 0.
  ASSERT_EQ(r.root->GetKids().size(), 1u);
  EXPECT_EQ(r.root->GetChild(0)->GetTypeName(), "KyvCurvePath");
}

TEST(PathChunks, HeadersCutShortAndInspectors) {
  struct Inspector : INodeReadInspector {
    std::vector<std::uint32_t> seen;
    void OnChunkHeader(std::uint16_t type, std::uint16_t version) override {
      seen.push_back(Chunks::ChunkTypeVersion(type, version).Packed());
    }
  };
  for (std::uint16_t type = 272; type <= 275; ++type) {
    const Bytes whole = ChunkOf(*MakePathForChunkType(type));
    const auto path = MakePathForChunkType(type);
    // A header takes eight bytes, with the length in the last four, so seven bytes end inside the
    // length. That is reported as a note, not as a read error.
    Stream cut(Bytes(whole.begin(), whole.begin() + 7));
    EXPECT_EQ(path->ReadChunk(cut, nullptr), Chunks::kNoteCutShort) << type;

    Inspector inspector;
    Stream in(whole);
    EXPECT_EQ(MakePathForChunkType(type)->ReadChunk(in, &inspector), 0u) << type;
    // The type sits in the low 16 bits and the version above them, so 65536 stands for version 1.
    // A lone path reports exactly one header.
    EXPECT_EQ(inspector.seen, std::vector<std::uint32_t>{type + 65536u}) << type;
  }
}

TEST(PathChunks, EveryTruncationIsReported) {
  const Bytes bytes = ChunkOf(*SampleTree());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Read r = ReadRoot(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    // Any nonzero status will do, because a cut may be reported as a note, as with the seven byte
    // header above.
    EXPECT_NE(r.status, 0u) << "cut at " << n;
  }
}

// Each path chunk cut short inside its own stored length: an error, never a read of
// the next sibling's bytes as the path's own.
TEST(PathChunks, ShortLengthsAreErrors) {
  std::vector<std::unique_ptr<CNode>> paths;
  // The temporary tree lives until the end of the statement, so the clone is taken in time and
  // must stand on its own afterwards.
  paths.push_back(SampleTree()->GetChild(0)->Clone());
  paths.push_back(Kid<CGroup>(*SampleTree(), 1).GetChild(0)->Clone());
  paths.push_back(Kid<CGroup>(*SampleTree(), 1).GetChild(1)->Clone());
  paths.push_back(SampleTree()->GetChild(2)->Clone());
  for (const auto& path : paths) {
    const Bytes whole = ChunkOf(*path);
    // The stored length counts the header, so 8 means an empty body. The bytes past the shortened
    // length stay in the buffer, and a reader that ignored the length would succeed and fail this
    // test.
    for (std::uint32_t length = 8; length < whole.size(); ++length) {
      Bytes chunk = whole;
      const Bytes l = U32Bytes(length);
      std::copy(l.begin(), l.end(), chunk.begin() + 4);
      const Bytes root = Chunk(257, 0, Cat({{1}, chunk}));
      const Read r = ReadRoot(root);
      EXPECT_TRUE(Chunks::IsReadError(r.status)) << path->GetTypeName() << " length " << length;
    }
  }
}

TEST(PathChunks, DamagedBytesReadSafely) {
  const Bytes bytes = ChunkOf(*SampleTree());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Flips all bits, the top bit or the lowest bit of one byte. No particular status is asked
    // for, since some changes still give a valid drawing.
    for (const std::uint8_t mask : {0xFF, 0x80, 0x01}) {
      Bytes damaged = bytes;
      damaged[i] = static_cast<std::uint8_t>(damaged[i] ^ mask);
      const Read r = ReadRoot(damaged);
      // Whatever was read can be written out again.
      if (!Chunks::IsReadError(r.status)) {
        EXPECT_FALSE(ChunkOf(*r.root).empty()) << "byte " << i;
      }
    }
  }
}

TEST(PathChunks, HugeCurveCountsAreBoundedByTheChunk) {
  auto p = MakeKyvBezierPath();
  const Bytes whole = ChunkOf(*p);  // ends with the curve count 0
  Bytes body = BodyOf(whole);
  // Drops the one byte that holds the zero count, so that each tail below takes its place.
  body.pop_back();
  // The first tail puts a huge number where the curve count belongs. The second announces one
  // curve and puts the huge number inside it. The chunk ends right after either, so nothing backs
  // the count.
  const Bytes counts[] = {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {0x01, 0xFF, 0xFF, 0xFF, 0x0F}};
  for (const Bytes& tail : counts) {
    CKyvBezierPath q;
    Stream in(Chunk(274, 1, Cat({body, tail})));
    EXPECT_TRUE(Chunks::IsReadError(q.ReadChunk(in, nullptr)));
  }
}

}  // namespace path_chunks_test
