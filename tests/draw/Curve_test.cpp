/*
 * Checks the curve container, its stored record and the path base built on it. Points and states
 * sit in vectors that call back before each change, and the curve answers by dropping its cached
 * bounds and taking a new stamp; the tests set bounds by hand and watch whether they survive.
 * Copies carry bounds and stamp along, while moves leave both sides without bounds and under new
 * stamps. Several record tests read into a curve that already has contents, to show that reading
 * replaces or clears them.
 */
#include "draw/Curve.h"

#include <gtest/gtest.h>

#include <bit>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "draw/PolylinePath.h"
#include "draw/TestBytes.h"

namespace curve_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::PolylinePath;
using DrawTest::Stream;
using DrawTest::Written;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

using CornerCurve = CCurve<StatesCornerNonCorner>;

CornerCurve MakeCurve(std::vector<PointF> points, std::vector<StatesCornerNonCorner> states) {
  CornerCurve c;
  c.m_points = points;
  c.m_states = states;
  return c;
}

Bytes CurveBytes(const CornerCurve& c, bool packed) {
  return Written([&](Stream& s) { WriteChunk(c, s, packed); });
}

}  // namespace

TEST(MutationCheckedVector, CallbackRunsBeforeEveryChangeOnly) {
  std::vector<std::size_t> sizesSeen;
  // The callback notes the size it sees, which is the size before the change because it runs
  // first. The reserve below adds no entry.
  MutationCheckedVector<int> v([&](const MutationCheckedVector<int>* self) { sizesSeen.push_back(self->size()); });
  v.reserve(10);
  v.push_back(1);
  v.push_back(2);
  // Reads go through a const reference because non-const access counts as a write: v[0] = 5 below
  // adds an entry although the size stays at 2.
  const auto& cv = v;
  int sum = cv[0] + cv.at(1) + static_cast<int>(cv.size());
  for (int x : cv) sum += x;
  EXPECT_EQ(sum, 8);
  v[0] = 5;
  v.resize(4);
  v.assign({7, 8});
  v.clear();
  // sizes seen before each change: push, push, write access, resize, assign, clear
  EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{0, 1, 2, 2, 4, 2}));
}

TEST(MutationCheckedVector, SwapCallsBothCallbacksAndKeepsThem) {
  std::vector<char> order;
  MutationCheckedVector<int> a([&](const MutationCheckedVector<int>*) { order.push_back('a'); });
  MutationCheckedVector<int> b([&](const MutationCheckedVector<int>*) { order.push_back('b'); });
  a.assign({1, 2});
  // Forgets the call made by assign, so that only those of the swap are compared.
  order.clear();
  a.swap(b);
  EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.size(), 2u);
  order.clear();
  // The contents have changed places but the callbacks have not: b now holds 1 and 2 and still
  // reports as b.
  b.push_back(3);
  EXPECT_EQ(order, (std::vector<char>{'b'}));
}

TEST(MutationCheckedVector, ChangeWithoutCallbackThrowsFirst) {
  MutationCheckedVector<int> v;
  // An empty std::function throws when called. The call comes before the change, so the vector is
  // still empty afterwards.
  EXPECT_THROW(v.push_back(1), std::bad_function_call);
  EXPECT_TRUE(v.empty());
  v.reserve(3);  // no callback needed
}

TEST(Curve, ChangesDropTheCachedBounds) {
  CornerCurve c = MakeCurve({{0, 0}}, {C});
  c.m_bounds = RectF{0, 0, 1, 1};
  c.m_points.push_back({2, 2});
  EXPECT_FALSE(c.m_bounds.has_value());

  c.m_bounds = RectF{0, 0, 1, 1};
  c.m_states[0] = N;
  EXPECT_FALSE(c.m_bounds.has_value());

  // A copy takes the bounds as they are, invalid included.
  const CornerCurve copy = c;
  EXPECT_FALSE(copy.m_bounds.has_value());
  c.m_bounds = RectF{0, 0, 3, 3};
  CornerCurve copy2 = c;
  EXPECT_EQ(copy2.m_bounds, KyvSoftware::optional<RectF>(RectF{0, 0, 3, 3}));
  // ...and its callbacks are its own.
  copy2.m_points.push_back({5, 5});
  // Had the copy kept the source's callbacks, the edit would have dropped the bounds of c and left
  // stale ones in copy2.
  EXPECT_FALSE(copy2.m_bounds.has_value());
  EXPECT_TRUE(c.m_bounds.has_value());
}

TEST(Curve, MoveLeavesBothWithoutBounds) {
  CornerCurve source = MakeCurve({{1, 1}, {2, 2}}, {C, N});
  source.m_bounds = RectF{1, 1, 1, 1};
  CornerCurve target(std::move(source));
  EXPECT_EQ(target.m_points.size(), 2u);
  EXPECT_EQ(target.m_states.size(), 2u);
  EXPECT_TRUE(source.m_points.empty());
  EXPECT_FALSE(target.m_bounds.has_value());
  EXPECT_FALSE(source.m_bounds.has_value());

  // Curves in a vector keep working after reallocation.
  std::vector<CornerCurve> curves;
  // Twenty additions make the vector move its elements. A callback still tied to a curve's former
  // address would miss the bounds of curves[0].
  for (int i = 0; i < 20; ++i) curves.push_back(MakeCurve({{float(i), 0}}, {C}));
  curves[0].m_bounds = RectF{0, 0, 1, 1};
  curves[0].m_points.push_back({9, 9});
  EXPECT_FALSE(curves[0].m_bounds.has_value());
}

TEST(Curve, AssignmentsDropOrCarryTheBounds) {
  CornerCurve source = MakeCurve({{1, 1}, {2, 2}}, {C, N});
  source.m_bounds = RectF{1, 1, 1, 1};
  CornerCurve copied = MakeCurve({{7, 7}}, {C});
  copied = source;
  EXPECT_EQ(copied.m_points.items(), source.m_points.items());
  EXPECT_EQ(copied.m_bounds, KyvSoftware::optional<RectF>(RectF{1, 1, 1, 1}));
  copied.m_points.push_back({3, 3});  // the copy's callbacks are still its own
  EXPECT_FALSE(copied.m_bounds.has_value());
  EXPECT_TRUE(source.m_bounds.has_value());

  CornerCurve moved = MakeCurve({{7, 7}}, {C});
  moved.m_bounds = RectF{0, 0, 9, 9};
  moved = std::move(source);
  EXPECT_EQ(moved.m_points.size(), 2u);
  EXPECT_EQ(moved.m_states.items(), (std::vector<StatesCornerNonCorner>{C, N}));
  EXPECT_TRUE(source.m_points.empty());
  EXPECT_TRUE(source.m_states.empty());
  EXPECT_FALSE(moved.m_bounds.has_value());
  EXPECT_FALSE(source.m_bounds.has_value());
  // A moved-from curve stays usable: its callbacks still act on the curve itself, so the edit
  // drops the bounds just set.
  source.m_bounds = RectF{0, 0, 1, 1};
  source.m_points.push_back({1, 1});
  EXPECT_FALSE(source.m_bounds.has_value());
}

// A stamp names what a curve holds: every kind of change gives one never seen before, a
// copy carries its source's, and no two curves made apart share one.
TEST(Curve, EveryChangeGivesANewStampAndACopyKeepsItsSources) {
  std::set<std::uint64_t> seen;
  CornerCurve c = MakeCurve({{0, 0}, {1, 1}}, {C, N});
  // The insert succeeds only for a stamp not yet in the set, so each call compares with all stamps
  // recorded so far and not just the last.
  const auto fresh = [&](const char* what) { EXPECT_TRUE(seen.insert(c.Stamp()).second) << what; };
  fresh("made");
  // The rows run in order on one curve, and later ones rely on what earlier ones left. It starts
  // with two points and two states, so index 1 exists; resize(2) shortens the three assigned
  // points, and erase then leaves one.
  const struct {
    const char* what;
    std::function<void(CornerCurve&)> change;
  } changes[] = {
      {"point written", [](CornerCurve& k) { k.m_points[0] = PointF{5, 5}; }},
      {"point written through data", [](CornerCurve& k) { k.m_points.data()[1].y = 2; }},
      {"state written", [](CornerCurve& k) { k.m_states[1] = C; }},
      {"point added", [](CornerCurve& k) { k.m_points.push_back({3, 3}); }},
      {"state added", [](CornerCurve& k) { k.m_states.push_back(N); }},
      {"points assigned", [](CornerCurve& k) { k.m_points = std::vector<PointF>{{1, 2}, {3, 4}, {5, 6}}; }},
      {"points resized", [](CornerCurve& k) { k.m_points.resize(2); }},
      {"point erased", [](CornerCurve& k) { k.m_points.erase(k.m_points.begin()); }},
      {"states cleared", [](CornerCurve& k) { k.m_states.clear(); }},
      {"assigned from another", [](CornerCurve& k) { k = MakeCurve({{8, 8}}, {C}); }},
      {"swapped with another",
       [](CornerCurve& k) {
         CornerCurve other = MakeCurve({{9, 9}}, {N});
         k.m_points.swap(other.m_points);
       }},
  };
  for (const auto& change : changes) {
    change.change(c);
    fresh(change.what);
  }
  // Reading and reserving change nothing.
  const std::uint64_t before = c.Stamp();
  // Through c itself, m_points[0] would count as a write and change the stamp, even if the value
  // were only read.
  const CornerCurve& read = c;
  (void)read.m_points[0];
  c.m_points.reserve(100);
  EXPECT_EQ(c.Stamp(), before);

  const CornerCurve copy = c;
  EXPECT_EQ(copy.Stamp(), c.Stamp());
  CornerCurve assigned = MakeCurve({{1, 1}}, {C});
  assigned = c;
  EXPECT_EQ(assigned.Stamp(), c.Stamp());
  // Editing the assigned curve gives it a stamp of its own and leaves c and the first copy as they
  // were.
  assigned.m_points[0].x += 1;
  EXPECT_NE(assigned.Stamp(), c.Stamp());
  EXPECT_EQ(copy.Stamp(), c.Stamp());

  // Taken from: both hold other contents than before, under new stamps.
  CornerCurve moved(std::move(c));
  EXPECT_TRUE(seen.insert(moved.Stamp()).second);
  EXPECT_TRUE(seen.insert(c.Stamp()).second);
  EXPECT_NE(moved.Stamp(), c.Stamp());
  // The two kinds draw from one count.
  CCurve<StatesBezierPoint> triples;
  EXPECT_TRUE(seen.insert(triples.Stamp()).second);
}

TEST(CurveRecord, KnownBytes) {
  // An empty curve is just its packed count of 0, with no state or point bytes.
  EXPECT_EQ(CurveBytes(CornerCurve(), true), (Bytes{0x00}));
  const Bytes cnnc = CurveBytes(MakeCurve({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {C, N, N, C}), true);
  ASSERT_EQ(cnnc.size(), 2u + 32u);
  EXPECT_EQ(cnnc[0], 4);
  // One bit per point, lowest first, set for a corner: C N N C sets bits 0 and 3, and 1 + 8 = 9.
  EXPECT_EQ(cnnc[1], 0x09);
  // Offset 10 is past the count byte, the state byte and the 8 bytes of the first point.
  EXPECT_EQ(Bytes(cnnc.begin() + 10, cnnc.begin() + 18), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0}));  // (1, 0)

  // 9 points: the second state byte can only carry point 8.
  std::vector<PointF> nine(9, PointF{0, 0});
  const Bytes b9 = CurveBytes(MakeCurve(nine, std::vector<StatesCornerNonCorner>(9, C)), true);
  EXPECT_EQ(b9[1], 0xFF);
  EXPECT_EQ(b9[2], 0x01);

  // 128 is the smallest count that needs two bytes. The states fill 128 / 8 = 16 bytes and each
  // point takes 8.
  const Bytes b128 = CurveBytes(MakeCurve(std::vector<PointF>(128), std::vector<StatesCornerNonCorner>(128, N)), true);
  EXPECT_EQ(b128[0], 0x80);
  EXPECT_EQ(b128[1], 0x01);
  EXPECT_EQ(b128.size(), 2u + 16u + 128u * 8u);
}

TEST(CurveRecord, RoundTripPackedAndUnpacked) {
  // The packed form has one bit per state and can only tell a corner from anything else, so 7 is
  // lost there; the unpacked form keeps it.
  const auto odd = static_cast<StatesCornerNonCorner>(7);
  const CornerCurve c = MakeCurve({{1.5f, -2}, {3, 4}, {-0.0f, 16777216.0f}}, {C, odd, N});
  for (bool packed : {true, false}) {
    SCOPED_TRACE(packed);
    const Bytes bytes = CurveBytes(c, packed);
    // Five points, five states and bounds are in place beforehand, so leftovers from a read that
    // only appended would show.
    CornerCurve back = MakeCurve({{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}}, std::vector<StatesCornerNonCorner>(5, C));
    back.m_bounds = RectF{1, 2, 3, 4};
    Stream in(bytes);
    ASSERT_TRUE(ReadChunk(back, in, packed));
    EXPECT_EQ(in.GetPos(), bytes.size());
    EXPECT_EQ(back.m_points.items(), c.m_points.items());
    // A non-zero state comes back as 1 from the packed form, as written from the other.
    EXPECT_EQ(back.m_states.items(), (std::vector<StatesCornerNonCorner>{C, packed ? N : odd, N}));
    EXPECT_FALSE(back.m_bounds.has_value());
  }
}

TEST(CurveRecord, PointsBeyondTheDrawingRangeAreRefused) {
  // 16777216, or 2^24, is accepted in the round trip above; 16777218 is the next float and already
  // too far. Infinity and NaN are refused as well. One such value discards the whole curve, its
  // good first point included.
  for (float bad : {16777218.0f, -1.7e38f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    for (bool packed : {true, false}) {
      const Bytes bytes = CurveBytes(MakeCurve({{0, 0}, {bad, 5}}, {C, C}), packed);
      CornerCurve back = MakeCurve({{9, 9}}, {C});
      Stream in(bytes);
      EXPECT_FALSE(ReadChunk(back, in, packed)) << bad;
      EXPECT_TRUE(back.m_points.items().empty()) << bad;
    }
  }
}

TEST(CurveRecord, WritesOneStatePerPoint) {
  CornerCurve c;
  c.m_points = std::vector<PointF>{{0, 0}, {1, 1}, {2, 2}};
  // One state for three points: the writer goes by the number of points and stores corners for the
  // missing states.
  c.m_states = std::vector<StatesCornerNonCorner>{N};
  for (bool packed : {true, false}) {
    CornerCurve back;
    Stream in(CurveBytes(c, packed));
    ASSERT_TRUE(ReadChunk(back, in, packed));
    EXPECT_EQ(back.m_states.items(), (std::vector<StatesCornerNonCorner>{N, C, C}));
  }
}

TEST(CurveRecord, PointsAreTheStoredLittleEndianFloats) {
  // Two points, packed states both corners, then x, y of each: 1, -2, -0 and 2^-149.
  const Bytes bytes{2, 0x03, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                    0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00};
  CornerCurve curve;
  Stream in(bytes);
  ASSERT_TRUE(ReadChunk(curve, in, true));
  ASSERT_EQ(curve.m_points.size(), 2u);
  // Compared as bits because -0 == 0 would hide a lost sign. The last value, 2^-149, is the
  // smallest float above zero and must not be rounded away.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.m_points[0].x), 0x3F800000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.m_points[0].y), 0xC0000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.m_points[1].x), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.m_points[1].y), 0x00000001u);
  EXPECT_EQ(curve.m_states.items(), (std::vector<StatesCornerNonCorner>{C, C}));
}

TEST(CurveRecord, BezierPointRoundTrip) {
  CCurve<StatesBezierPoint> c;
  c.m_points = std::vector<PointF>{{0, 0}, {1, 1}, {2, 2}};
  c.m_states = std::vector<StatesBezierPoint>{StatesBezierPoint::Handle, StatesBezierPoint::Symmetric,
                                              StatesBezierPoint::Handle};
  const Bytes bytes = Written([&](Stream& s) { WriteChunk(c, s); });
  // The count 3 comes first, then one whole byte per state: Handle is stored as 2 and Symmetric as
  // 5.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{3, 2, 5, 2}));
  CCurve<StatesBezierPoint> back;
  Stream in(bytes);
  ASSERT_TRUE(ReadChunk(back, in));
  EXPECT_EQ(back.m_points.items(), c.m_points.items());
  EXPECT_EQ(back.m_states.items(), c.m_states.items());
}

// Counts are stored data: one that cannot fit in the enclosing chunk fails the read
// instead of asking for memory.
TEST(CurveRecord, CountBeyondTheChunkFails) {
  const Bytes valid = CurveBytes(MakeCurve({{0, 0}, {1, 1}}, {C, C}), true);  // 1 + 1 + 16 bytes
  // The end value is the stream position where the enclosing chunk stops. The valid record has 18
  // bytes, so an end of 18 passes and 17 fails. With kNoRecordLimit, only the data in the stream
  // can show that a count is too large.
  const struct {
    const char* what;
    Bytes bytes;
    std::uint64_t end;
    bool ok;
  } cases[] = {
      {"fits exactly", valid, valid.size(), true},
      {"chunk ends one byte early", valid, valid.size() - 1, false},
      {"data ends one byte early", Bytes(valid.begin(), valid.end() - 1), kNoRecordLimit, false},
      {"2^35 - 1 points", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0}, kNoRecordLimit, false},
      {"count cut short", Bytes{0x80}, kNoRecordLimit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CornerCurve curve = MakeCurve({{5, 5}}, {C});
    Stream in(c.bytes);
    EXPECT_EQ(ReadChunk(curve, in, true, c.end), c.ok);
    if (!c.ok) {
      // A failed read also removes the point that was there before, so no old or half-read
      // contents remain.
      EXPECT_TRUE(curve.m_points.empty() && curve.m_states.empty());
      CCurve<StatesBezierPoint> bezier;
      Stream in2(c.bytes);
      EXPECT_FALSE(ReadChunk(bezier, in2, c.end));
    }
  }
}

TEST(PathBase, NewPathDefaults) {
  PolylinePath p;
  EXPECT_EQ(p.GetName(), L"Path");
  EXPECT_TRUE(p.IsPathNode());
  EXPECT_EQ(p.GetCurveCount(), 0u);
  // For a path without curves even a far-off rectangle counts as overlapping, so a true result is
  // no proof of contact.
  EXPECT_TRUE(p.PathOverlapsRect({1e6f, 1e6f, 1, 1}));
  EXPECT_EQ(p.GetFill().m_type, FillSolid);
  EXPECT_TRUE(p.GetLine().m_visible);
  p.AddPolyline({{0, 0}, {1, 1}}, {C, C});
  EXPECT_EQ(p.BreakupCurveAtIndex(0).size(), 1u);
  EXPECT_TRUE(p.BreakupCurveAtIndex(1).empty());
}

TEST(PathBase, IsAreaAllOpenLines) {
  const struct {
    const char* what;
    std::vector<std::vector<PointF>> curves;
    bool allOpen;
  } cases[] = {
      {"no curves", {}, true},
      {"single section, ends together", {{{0, 0}, {0, 0}}}, true},
      {"ends 0.04 apart", {{{0, 0}, {10, 0}, {10, 10}, {0.04f, 0}}}, false},
      {"ends 0.05 apart", {{{0, 0}, {10, 0}, {10, 10}, {0.05f, 0}}}, true},
      {"second curve closed", {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 0}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PolylinePath p;
    for (const auto& pts : c.curves) p.AddPolyline(pts, std::vector<StatesCornerNonCorner>(pts.size(), C));
    EXPECT_EQ(p.IsAreaAllOpenLines(), c.allOpen);
  }
}

// Curves made and edited on several threads at once never share a stamp.
TEST(Curve, StampsGivenOnThreadsAtOnceAreNeverGivenTwice) {
  constexpr int kThreads = 4, kEach = 10000;
  // The outer vector is sized before the threads start and each thread appends only to its own
  // inner one, so no lock is needed.
  std::vector<std::vector<std::uint64_t>> given(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&given, t] {
      CornerCurve k = MakeCurve({{0, 0}}, {C});
      for (int i = 0; i < kEach; ++i) {
        // The write counts as a change even at i = 0, where x is already 0, so each pass takes a
        // new stamp.
        k.m_points[0].x = static_cast<float>(i);
        given[t].push_back(k.Stamp());
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const auto& stamps : given) all.insert(stamps.begin(), stamps.end());
  // A set drops duplicates, so 4 * 10000 entries remain only if no stamp was given twice.
  EXPECT_EQ(all.size(), std::size_t{kThreads} * kEach);
}

}  // namespace curve_test
