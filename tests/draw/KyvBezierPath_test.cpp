/*
 * Exercises a Bezier path node whose sub-paths store triples of incoming handle, anchor and
 * outgoing handle, beside a state list of equal length. Points enter as finished triples, as a
 * flagged point list or from a curve manager; they leave as cubic sections or as chunk bytes that
 * are read back. The last four tests each start from a fresh Sample(), so a change to its name,
 * matrix, fill or curves shifts expectations in several places.
 */
#include "draw/KyvBezierPath.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/BezierCurveManager.h"
#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"

namespace kyv_bezier_path_test {

using namespace KyvSoftware::RorodIdev;
using namespace DrawTest;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Tools::BezierTriple;
using KyvSoftware::Tools::CBezierCurveManager;

namespace {

constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;
constexpr auto S = StatesBezierPoint::Smooth;
constexpr auto Y = StatesBezierPoint::Symmetric;

// Builds two sub-paths: index 0 has three triples, index 1 is empty because its count is 0. The
// empty one lets callers test an index that is valid but holds no points. The matrix mixes shear
// and translation yet has determinant 1, so it can be inverted.
std::unique_ptr<CKyvBezierPath> Sample() {
  auto p = MakeKyvBezierPath();
  p->SetName(L"Curl");
  p->SetMatrix(CMatrix3x3({1, 0.5f, 3, 0, 1, -4, 0, 0, 1}));
  p->GetFill().m_colour = 0x80112233;
  const PointF pts[9] = {{0, 0}, {0, 0}, {5, 5}, {10, 5}, {20, 0}, {30, -5}, {40, 1.25f}, {40, 1.25f}, {40, 1.25f}};
  // The middle anchor (20, 0) has handles offset by (-10, 5) and (10, -5), exact opposites, which
  // is why its state is Y.
  const StatesBezierPoint states[9] = {H, K, H, H, Y, H, H, K, H};
  p->AddCurveWithPointTriples(pts, states, 9);
  p->AddCurveWithPointTriples(pts, states, 0);
  return p;
}

}  // namespace

TEST(KyvBezierPath, NewPath) {
  auto p = MakeKyvBezierPath();
  EXPECT_EQ(p->GetTypeName(), "KyvBezierPath");
  EXPECT_EQ(p->GetName(), L"Path");
  EXPECT_EQ(p->GetFlags(), 0u);
  EXPECT_EQ(p->GetCurveCount(), 0u);
}

TEST(KyvBezierPath, AnchorKindFromHandles) {
  struct Case {
    PointF in, out;
    StatesBezierPoint kind;
  };
  // The results follow the angle between the two handle offsets. (-10, 0) with (5, 5) has a
  // negative dot product, -50, and is smooth; with (0, 10) it is 0 and gives a corner, as does a
  // handle of zero length. Symmetry needs more than equal lengths: (10.05, 0) passes, whereas (10,
  // 1), whose length is also about 10.05, is merely smooth because it points elsewhere.
  const Case cases[] = {
      {{-10, 0}, {10, 0}, Y},  {{-10, 0}, {20, 0}, S}, {{-10, 0}, {10, 1}, S},   {{-10, 0}, {5, 5}, S},
      {{-10, 0}, {0, 10}, K},  {{-10, 0}, {-5, 5}, K}, {{0, 0}, {0, 0}, K},      {{0, 0}, {10, 0}, K},
      {{-10, 0}, {10.05f, 0}, Y},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetermineBezierCurveEndType(c.in, {0, 0}, c.out), c.kind) << c.in.x << "," << c.in.y << " / " << c.out.x
                                                                       << "," << c.out.y;
  // Away from the origin the same rule holds.
  EXPECT_EQ(DetermineBezierCurveEndType({90, 50}, {100, 50}, {110, 50}), Y);
}

// Flag 1 marks a corner anchor. Flag 0 marks either a control point or a smooth anchor, so the
// position in the list has to decide which.
TEST(KyvBezierPath, SplitUpListToTriples) {
  struct Case {
    std::vector<PointF> points;
    std::vector<int> flags;
    std::vector<PointF> triples;
    std::vector<StatesBezierPoint> states;
  };
  // Two neighbouring anchors form a straight piece, so both handles between them collapse onto
  // their anchors and two points become six. In the fourth case no flag is set, yet the first and
  // last points still become corner anchors. In the case flagged {1, 0} the lone trailing point
  // becomes the outgoing handle of the first anchor and adds no triple of its own.
  const Case cases[] = {
      {{{0, 0}, {10, 0}}, {1, 1}, {{0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}}, {H, K, H, H, K, H}},
      {{{0, 0}, {3, 5}, {7, 5}, {10, 0}},
       {1, 0, 0, 1},
       {{0, 0}, {0, 0}, {3, 5}, {7, 5}, {10, 0}, {10, 0}},
       {H, K, H, H, K, H}},
      // A smooth anchor takes the control points on either side as its handles.
      {{{0, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 0}},
       {1, 0, 0, 0, 0, 0, 1},
       {{0, 0}, {0, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 0}, {6, 0}},
       {H, K, H, H, Y, H, H, K, H}},
      // Lists that begin or end with a control point: the anchor stands in for the
      // handle that would lie outside the list.
      {{{0, 0}, {5, 0}, {10, 5}, {20, 0}},
       {0, 0, 0, 0},
       {{0, 0}, {0, 0}, {5, 0}, {10, 5}, {20, 0}, {20, 0}},
       {H, K, H, H, K, H}},
      {{{7, 7}}, {0}, {{7, 7}, {7, 7}, {7, 7}}, {H, K, H}},
      {{{0, 0}, {1, 0}}, {1, 0}, {{0, 0}, {0, 0}, {1, 0}}, {H, K, H}},
      {{}, {}, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // For the empty case data() may be null, so the count of 0 has to keep the function from
    // reading. The result is still dereferenced below, so it must exist and hold two empty lists.
    const auto r = GetPointTriplesFromBezierSplitUpCurve(c.points.data(), c.flags.data(),
                                                         static_cast<int>(c.points.size()));
    EXPECT_EQ(r->first, c.triples) << "case " << n;
    EXPECT_EQ(r->second, c.states) << "case " << n;
    ++n;
  }
}

TEST(KyvBezierPath, AddBezierSplitUpCurve) {
  CKyvBezierPath p;
  // Integer points are converted to float triples, with the same outcome as the second case of the
  // table above.
  p.AddBezierSplitUpCurve(std::vector<PointI>{{0, 0}, {3, 5}, {7, 5}, {10, 0}}, {1, 0, 0, 1});
  ASSERT_EQ(p.GetCurveCount(), 1u);
  EXPECT_EQ(p.GetCurves()[0].m_points.items(),
            (std::vector<PointF>{{0, 0}, {0, 0}, {3, 5}, {7, 5}, {10, 0}, {10, 0}}));
  EXPECT_EQ(p.GetCurves()[0].m_states.items(), (std::vector{H, K, H, H, K, H}));
}

TEST(KyvBezierPath, Breakup) {
  auto p = Sample();
  const PointF three[3] = {{1, 1}, {2, 2}, {3, 3}};
  const StatesBezierPoint st[3] = {H, K, H};
  p->AddCurveWithPointTriples(three, st, 3);
  // Three triples give two sections, each running from anchor through outgoing handle and next
  // incoming handle to the next anchor. Section 0 uses points 1 to 4 and section 1 uses points 4
  // to 7; the outermost handles, 0 and 8, belong to no section.
  const BrokenUpCurve sections = p->BreakupCurveAtIndex(0);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0], (PathSection{{{0, 0}, {5, 5}, {10, 5}, {20, 0}}, PathCurveType::Cubic}));
  EXPECT_EQ(sections[1], (PathSection{{{20, 0}, {30, -5}, {40, 1.25f}, {40, 1.25f}}, PathCurveType::Cubic}));
  EXPECT_EQ(SplitUpBezierPointCurve(p->GetCurves()[0]), sections);
  EXPECT_TRUE(p->BreakupCurveAtIndex(1).empty());
  // One triple has a single anchor and so nothing to join it to: valid data, but no section.
  EXPECT_TRUE(p->BreakupCurveAtIndex(2).empty());
}

TEST(KyvBezierPath, ReplaceCurveFromManager) {
  // The fourth number is the anchor kind. The expected states below show the mapping: 0 gives K, 1
  // and 2 both give S, and 3 gives Y.
  const BezierTriple triples[4] = {
      {{0, 0}, {10, 20}, {20, 20}, 0},
      {{30, 40}, {50, 60}, {70, 80}, 1},
      {{90, 100}, {110, 120}, {130, 140}, 2},
      {{150, 160}, {170, 180}, {190, 200}, 3},
  };
  const CBezierCurveManager manager(triples, 4);
  // The parent is handed over as a raw pointer and is declared before p, so it is destroyed after
  // p.
  auto parent = MakeKyvBezierPath();
  parent->SetMatrix(CMatrix3x3::MakeTranslation(10, 20));
  auto p = Sample();
  p->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  p->SetParent(parent.get());
  // Stale bounds are planted here so that the test can see the replacement drop them.
  p->GetCurves()[1].m_bounds = KyvSoftware::CommonTypes::RectF{0, 0, 1, 1};

  p->ReplaceCurveWithBezierManager(1, manager);
  const auto& curve = p->GetCurves()[1];
  EXPECT_FALSE(curve.m_bounds.has_value());
  EXPECT_EQ(curve.m_states.items(), (std::vector{H, K, H, H, S, H, H, S, H, H, Y, H}));
  ASSERT_EQ(curve.m_points.size(), 12u);
  // Manager points are in document space, while the path stores them in its own. Document x is 2 *
  // x + 10 and y is 2 * y + 20, so document (0, 0) must be stored as (-5, -10). Mapping the stored
  // points forward again has to return the manager's values.
  const CMatrix3x3 ctm = p->GetCTM();
  for (std::size_t i = 0; i < 4; ++i) {
    const PointF doc[3] = {triples[i].in, triples[i].anchor, triples[i].out};
    for (std::size_t k = 0; k < 3; ++k) {
      const PointF back = ctm.Transform(curve.m_points[3 * i + k]);
      EXPECT_FLOAT_EQ(back.x, doc[k].x) << i << " " << k;
      EXPECT_FLOAT_EQ(back.y, doc[k].y) << i << " " << k;
    }
  }
  EXPECT_EQ(curve.m_points[0], (PointF{-5, -10}));

  // Out of range, or a transform without an inverse: nothing changes.
  const Bytes before = ChunkOf(*p);
  p->ReplaceCurveWithBezierManager(2, manager);
  EXPECT_EQ(ChunkOf(*p), before);
  // Zeroing both scale entries leaves no inverse. The sub-path keeps its 9 points; a replacement
  // would have left 12.
  p->GetMatrix()[0] = 0;
  p->GetMatrix()[4] = 0;
  p->ReplaceCurveWithBezierManager(0, manager);
  EXPECT_EQ(p->GetCurves()[0].m_points.size(), 9u);
  // An empty manager empties the sub-path.
  p->SetMatrix(CMatrix3x3());
  p->ReplaceCurveWithBezierManager(0, CBezierCurveManager(CBezierCurveManager::EMode::Create));
  EXPECT_TRUE(p->GetCurves()[0].m_points.empty());
}

TEST(KyvBezierPath, ChunkRoundTrip) {
  auto p = Sample();
  p->SetFlags(kNodeSelected);
  p->SetChangeID(7);
  const Bytes bytes = ChunkOf(*p);
  // The header starts with the type, low byte first: 0x12 and 0x01 make 18 + 256 = 274. The
  // version's low byte follows.
  ASSERT_EQ(bytes[0] | bytes[1] << 8, 274);
  ASSERT_EQ(bytes[2], 1);

  CKyvBezierPath back;
  // Three sub-paths are present before the read. Ending with two proves that reading replaces the
  // old curves instead of appending to them.
  back.AddCurveWithPointTriples(static_cast<const PointF*>(nullptr), nullptr, 0);
  back.AddCurveWithPointTriples(static_cast<const PointF*>(nullptr), nullptr, 0);
  back.AddCurveWithPointTriples(static_cast<const PointF*>(nullptr), nullptr, 0);
  Stream in(bytes);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(in.GetPos(), bytes.size());
  EXPECT_EQ(back.GetCurveCount(), 2u);
  EXPECT_EQ(back.GetUuid(), p->GetUuid());
  EXPECT_EQ(back.GetName(), L"Curl");
  EXPECT_EQ(back.GetMatrix(), p->GetMatrix());
  EXPECT_EQ(back.GetFill().m_colour, 0x80112233u);
  EXPECT_EQ(back.GetCurves()[0].m_points.items(), p->GetCurves()[0].m_points.items());
  EXPECT_EQ(back.GetCurves()[0].m_states.items(), p->GetCurves()[0].m_states.items());
  // Flags and change ID differ between the two nodes, yet both write identical bytes below, so
  // neither is part of the chunk.
  EXPECT_EQ(back.GetFlags(), 0u);
  EXPECT_EQ(back.GetChangeID(), 1);
  EXPECT_EQ(ChunkOf(back), bytes);
}

TEST(KyvBezierPath, ChunkVersionsAndTypes) {
  const Bytes body = BodyOf(ChunkOf(*Sample()));
  struct Case {
    std::uint16_t type, version;
    std::uint32_t status;
    std::size_t curves;
  };
  // The same body is wrapped in different headers. Version 0 is read like version 1, version 2 is
  // skipped with a note, and type 275 is refused. In each case the stream must end up behind the
  // chunk, so that whatever follows can still be read.
  for (const Case c : {Case{274, 0, 0, 2}, Case{274, 2, Chunks::kNoteSkipped, 0}, Case{275, 1, 2, 0}}) {
    const Bytes chunk = Chunk(c.type, c.version, body);
    CKyvBezierPath p;
    Stream in(chunk);
    EXPECT_EQ(p.ReadChunk(in, nullptr), c.status) << c.type << " v" << c.version;
    EXPECT_EQ(in.GetPos(), chunk.size());
    EXPECT_EQ(p.GetCurveCount(), c.curves);
    if (c.curves != 0) {
      EXPECT_EQ(p.GetName(), L"Curl");
    } else {
      // A skipped or refused chunk leaves the new node's default name in place.
      EXPECT_EQ(p.GetName(), L"Path");
    }
  }
}

}  // namespace kyv_bezier_path_test
