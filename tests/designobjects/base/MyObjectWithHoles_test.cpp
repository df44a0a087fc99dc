/*
 * Exercises area objects that own a shape made of an outline, holes and a start and end index.
 * Small concrete classes fill in what the abstract bases leave open, and helper functions build
 * outlines of corner, Bezier or curve points with the dirty flag cleared, so that a test sees its
 * own changes. Points are reached by dotted names such as "outline.2" or "hole.1.0", both when
 * groups are enumerated through a callback and when one point is set. The tests also pin which
 * calls mark the object dirty, and what happens with no shape, no outline or an index out of
 * range. The last test covers how a speciality fill reports its style as its type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/base/ShapePointGroups.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/SpecialityFill.h"

namespace my_object_with_holes_test {

using namespace DesignObjectTests;

namespace {

// An area type as the concrete ones answer the point protocol: closed lines, the
// caller's cornering choice and the markers.
class TestArea : public FinishedArea<MyObjectWithHolesT<eFillStitch, 6>> {
 public:
  using MyObject::EnumPointData;
  // Forwards to the shared area code with the markers switched on. The parameters alone decide
  // whether last points are turned into corners.
  void EnumPointData(EnumPointCallback callback, const char* name,
                     const EnumPointParameters& parameters) override {
    EnumPointDataAreaTypeCommon(std::move(callback), name, parameters, eCurveClosed,
                                parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints,
                                true);
  }
  // Drops the result of the common function, so tests that need to know whether a point was set
  // call that function directly.
  void SetPoint(const char* name, const PointI* point, CurvePointType kind,
                const EnumPointParameters&) override {
    SetPointAreaTypeCommon(name, point, kind, true, eKeepLastPoints);
  }
  using MyObjectWithHoles::InsertPoint;
  // Inserts nothing; it records the name and the closed flag so that a test can see what the
  // shorter overload passes on.
  bool InsertPoint(const char* name, PointI, CurvePointType, EInsertPointMode, bool closed) override {
    insertedAs = std::string(name) + (closed ? " closed" : " open");
    return true;
  }
  std::string insertedAs;
};

// An area object made without a shape.
class ShapelessArea : public FinishedArea<MyObjectWithHoles> {
 public:
  ObjectTypes ObjectName() const override { return eFillStitch; }
  unsigned ObjectSchema() const override { return 6; }
};

class TestSpecialityFill : public FinishedArea<SSpecialityFill> {};

class TestAreaComposite : public FinishedAreaComposite {
 public:
  // Reports no internal threads, which is enough for the type query this class is used in.
  unsigned GetInternalThreadCount() const override { return 0; }
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned) const override { return {}; }
  bool SetInternalThreadAt(unsigned, const CEmbThread&) override { return false; }
};

// The view borrows the vector's storage, so the vector must outlive the call that receives the
// view.
PointTypeView Kinds(const std::vector<ECurvePointType>& kinds) {
  PointTypeView view;
  view.curveKinds = kinds.data();
  return view;
}

// The outline (0,0) to (100,100) as corner points.
std::unique_ptr<TestArea> Square() {
  auto area = std::make_unique<TestArea>();
  const std::vector<PointI> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<ECurvePointType> kinds(4, eCornerPoint);
  area->SetFillPoints(points.data(), Kinds(kinds), 4);
  // Filling the points is a change in itself; clearing the flag here lets a test watch its own
  // step.
  area->SetDirty(false);
  return area;
}

// Nine Bezier points: anchors at 1, 4 and 7.
std::unique_ptr<TestArea> BezierOutline() {
  auto area = std::make_unique<TestArea>();
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
  for (int t = 0; t < 3; ++t) {
    // The anchors are (0,0), (100,100) and (200,0), each with a control point 10 units to either
    // side. Anchor t therefore has index 3t + 1.
    const PointI anchor{100 * t, 100 * (t % 2)};
    points.insert(points.end(), {{anchor.x - 10, anchor.y}, anchor, {anchor.x + 10, anchor.y}});
    kinds.insert(kinds.end(), {eBezierControl, eBezierCorner, eBezierControl});
  }
  area->SetFillPoints(points.data(), Kinds(kinds), 9);
  area->SetDirty(false);
  return area;
}

std::unique_ptr<TestArea> CurveOutline(int count) {
  auto area = std::make_unique<TestArea>();
  std::vector<PointI> points;
  // A flat zigzag: point i is (10i, 0) for even i and (10i, 1) for odd i. There are no Bezier
  // anchors among them.
  for (int i = 0; i < count; ++i) points.push_back({10 * i, i % 2});
  const std::vector<ECurvePointType> kinds(static_cast<std::size_t>(count), eCurvePoint);
  area->SetFillPoints(points.data(), Kinds(kinds), count);
  area->SetDirty(false);
  return area;
}

// Passes the corners in order round the rectangle, as corner points, and returns whether the hole
// was accepted.
bool AddRectHole(MyObjectWithHoles& area, int left, int top, int right, int bottom,
                 MyObjectWithHoles::VerifyLevel level) {
  const std::vector<PointI> points = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  const std::vector<ECurvePointType> kinds(4, eCornerPoint);
  return area.AddHole(points.data(), Kinds(kinds), 4, level);
}

// The points are copied out during the callback, so the record stays usable after the enumeration
// ends.
struct Seen {
  std::string name;
  std::vector<PointI> points;
  EnumData::Type type;
  std::uint32_t flags;
  bool hasKinds;
};

// Collects the reported groups in order and checks that they name the object itself as owner.
std::vector<Seen> Enumerate(MyObject& object, const char* name,
                            const EnumPointParameters& parameters = {}) {
  std::vector<Seen> seen;
  object.EnumPointData(
      [&](const char* group, const EnumData& data, MyObject* owner) {
        EXPECT_EQ(owner, &object);
        seen.push_back({group, std::vector<PointI>(data.points, data.points + data.count), data.type,
                        data.flags, data.HasKinds()});
        // False tells the enumeration that nothing was edited.
        return false;
      },
      name, parameters);
  return seen;
}

std::vector<std::string> Names(const std::vector<Seen>& seen) {
  std::vector<std::string> names;
  for (const Seen& s : seen) names.push_back(s.name);
  return names;
}

}  // namespace

// ---- Holes

TEST(MyObjectWithHolesHoles, BoundingBoxCheckAcceptsEdgesAndRefusesOneUnitOutside) {
  // The square reaches from 0 to 100, and its edges count as inside: 100 is accepted, 101 and -1
  // are not.
  const struct {
    const char* name;
    int left, top, right, bottom;
    bool accepted;
  } cases[] = {
      {"inside", 10, 10, 90, 90, true},          {"touching every edge", 0, 0, 100, 100, true},
      {"one unit left", -1, 10, 50, 50, false},  {"one unit up", 10, -1, 50, 50, false},
      {"one unit right", 10, 10, 101, 50, false}, {"one unit down", 10, 10, 50, 101, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh square per case, so that an accepted hole cannot influence the next one.
    auto area = Square();
    EXPECT_EQ(AddRectHole(*area, c.left, c.top, c.right, c.bottom, MyObjectWithHoles::eCheckBoundingBoxes),
              c.accepted);
    // A refused hole must not remain in the shape.
    EXPECT_EQ(area->GetShape()->holes.size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_TRUE(area->IsDirty());
    }
  }
}

TEST(MyObjectWithHolesHoles, PolygonCheck) {
  const auto level = MyObjectWithHoles::eCheckPolygons;
  auto area = Square();
  // This hole stays for the following calls, which test new holes against it as well as against
  // the outline. Holes may not cross or contain each other: 30..60 overlaps 10..40, and 5..45
  // surrounds it.
  EXPECT_TRUE(AddRectHole(*area, 10, 10, 40, 40, level));
  EXPECT_FALSE(AddRectHole(*area, 90, 90, 120, 120, level));    // crosses the outline
  EXPECT_FALSE(AddRectHole(*area, 200, 200, 220, 220, level));  // outside it
  EXPECT_FALSE(AddRectHole(*area, 30, 30, 60, 60, level));      // crosses the first hole
  EXPECT_FALSE(AddRectHole(*area, 20, 20, 30, 30, level));      // inside the first hole
  EXPECT_FALSE(AddRectHole(*area, 5, 5, 45, 45, level));        // around the first hole
  EXPECT_TRUE(AddRectHole(*area, 60, 60, 80, 80, level));
  // The first hole and the last one; the five refused in between left nothing behind.
  EXPECT_EQ(area->GetShape()->holes.size(), 2u);
  EXPECT_TRUE(area->VerifyShape(level));
}

TEST(MyObjectWithHolesHoles, ShapeChecksNeedAShapeAndAnOutline) {
  TestArea noOutline;
  // Without a check a hole is taken even though there is no outline to hold it. Both real checks
  // then fail for the shape.
  EXPECT_TRUE(AddRectHole(noOutline, 0, 0, 1, 1, MyObjectWithHoles::eNoCheck));
  EXPECT_FALSE(noOutline.VerifyShape(MyObjectWithHoles::eCheckBoundingBoxes));
  EXPECT_FALSE(noOutline.VerifyShape(MyObjectWithHoles::eCheckPolygons));
  // A level outside the known values asks for no check and passes.
  EXPECT_TRUE(noOutline.VerifyShape(static_cast<MyObjectWithHoles::VerifyLevel>(7)));
  EXPECT_FALSE(AddRectHole(noOutline, 0, 0, 1, 1, MyObjectWithHoles::eCheckBoundingBoxes));
  EXPECT_EQ(noOutline.GetShape()->holes.size(), 1u);

  ShapelessArea shapeless;
  // With no shape at all even the unchecked level fails, unlike the object above, which has a
  // shape but no outline.
  EXPECT_FALSE(shapeless.VerifyShape(MyObjectWithHoles::eNoCheck));
  EXPECT_FALSE(AddRectHole(shapeless, 0, 0, 1, 1, MyObjectWithHoles::eNoCheck));
  EXPECT_EQ(shapeless.GetFirstPoint(nullptr), nullptr);
  EXPECT_EQ(shapeless.GetCount(), 0);
  EXPECT_EQ(shapeless.FindNearestPointOnOutline({1, 1}), 0);
  shapeless.SetStartIndex(0, eAcceptAnyKind);
  int calls = 0;
  // Counts its calls and returns true through the comma operator; with no shape it must not be
  // called.
  shapeless.EnumPointDataAreaTypeCommon([&](const char*, const EnumData&, MyObject*) { return ++calls, true; },
                                        nullptr, {}, eCurveClosed, eCornerizeLastPoints, true);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(shapeless.SetPointAreaTypeCommon("outline.0", nullptr, CurvePointType(1), true, eKeepLastPoints));
}

TEST(MyObjectWithHolesHoles, RemovingAndCopying) {
  auto area = Square();
  // The holes start at (0,0), (1,1) and (2,2), so the first point tells which one is left after a
  // removal. They go in unchecked.
  for (int i = 0; i < 3; ++i) AddRectHole(*area, i, i, i + 1, i + 1, MyObjectWithHoles::eNoCheck);
  area->SetDirty(false);
  // Index 3 is one past the last hole: refused, and the object stays clean.
  EXPECT_FALSE(area->RemoveHole(3));
  EXPECT_FALSE(area->IsDirty());
  EXPECT_TRUE(area->RemoveHole(0));
  EXPECT_TRUE(area->IsDirty());
  // The later holes move down by one, so hole 0 is now the one that began at (1,1). Indices held
  // by a caller shift in the same way.
  EXPECT_EQ(area->GetShape()->holes[0].points[0], (PointI{1, 1}));
  area->RemoveHoles();
  EXPECT_TRUE(area->GetShape()->holes.empty());

  auto other = Square();
  // Set directly in the shape to show below that copying brings over outline and holes but leaves
  // the receiver's own start index alone.
  other->GetShape()->startIndex = 3;
  AddRectHole(*area, 5, 5, 6, 6, MyObjectWithHoles::eNoCheck);
  // Makes the source outline differ from the receiver's, so the copy can be recognised.
  area->GetShape()->outline->points[0] = {-5, -5};
  other->SetDirty(false);
  other->CopyHoleData(area->GetShape());
  EXPECT_TRUE(other->IsDirty());
  EXPECT_EQ(other->GetShape()->outline->points[0], (PointI{-5, -5}));
  EXPECT_EQ(other->GetShape()->holes.size(), 1u);
  EXPECT_EQ(other->GetStartIndex(), 3);
}

// ---- Start and end index

TEST(MyObjectWithHolesIndices, WithoutOutlineOnlyZeroIsStoredAndTheObjectStaysClean) {
  TestArea area;
  // Written past the setter, which could not store 4 in an object without an outline.
  area.GetShape()->startIndex = 4;
  area.SetDirty(false);
  area.SetStartIndex(3, eRefuseControlPoints);
  EXPECT_EQ(area.GetStartIndex(), 4);
  // Zero is stored even here, yet the object is not marked dirty although the value goes from 4 to
  // 0.
  area.SetStartIndex(0, eRefuseControlPoints);
  EXPECT_EQ(area.GetStartIndex(), 0);
  EXPECT_FALSE(area.IsDirty());
}

TEST(MyObjectWithHolesIndices, ControlPointsAreRefusedUnlessAsked) {
  auto area = BezierOutline();
  // Index 5 is the control point after the anchor at 4. It is refused by default and stored when
  // the caller accepts other kinds.
  area->SetStartIndex(5, eRefuseControlPoints);
  EXPECT_EQ(area->GetStartIndex(), 0);
  EXPECT_FALSE(area->IsDirty());
  area->SetStartIndex(5, eAcceptAnyKind);
  EXPECT_EQ(area->GetStartIndex(), 5);
  EXPECT_TRUE(area->IsDirty());

  const struct {
    int index;
    int expected;
  } cases[] = {{4, 4}, {-1, 0}, {9, 0}, {0, 0}};
  // Index 4 is an anchor and is taken. -1 and 9, one past the end, leave the index at 0, and
  // storing the 0 it already holds is no change, so the flag stays clear.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto fresh = BezierOutline();
    fresh->SetEndIndex(c.index, eRefuseControlPoints);
    EXPECT_EQ(fresh->GetEndIndex(), c.expected);
    EXPECT_EQ(fresh->IsDirty(), c.expected != 0);
  }

  // Without kinds any point of the outline is taken.
  TestArea plain;
  const std::vector<PointI> points = {{0, 0}, {1, 1}, {2, 2}};
  plain.SetFillPoints(points.data(), PointTypeView{}, 3);
  // Cleared by hand so that the setter meets an outline with no kinds, whatever SetFillPoints
  // stored.
  plain.GetShape()->outline->kinds.clear();
  plain.SetEndIndex(2, eRefuseControlPoints);
  EXPECT_EQ(plain.GetEndIndex(), 2);
}

TEST(MyObjectWithHolesIndices, FirstAndLastPoint) {
  auto bezier = BezierOutline();
  bezier->SetEndIndex(MyObjectWithHoles::eLastPoint);
  bezier->SetStartIndex(MyObjectWithHoles::eFirstPoint);
  // The ends are the outermost anchors, 7 and 1, not the control points 8 and 0.
  EXPECT_EQ(bezier->GetEndIndex(), 7);
  EXPECT_EQ(bezier->GetStartIndex(), 1);

  // With no anchors to look for, the real ends 8 and 0 are used.
  auto curve = CurveOutline(9);
  curve->SetEndIndex(MyObjectWithHoles::eLastPoint);
  EXPECT_EQ(curve->GetEndIndex(), 8);
  EXPECT_TRUE(curve->IsDirty());
  curve->SetDirty(false);
  // The start index is already 0, so the call changes nothing and the object stays clean.
  curve->SetStartIndex(MyObjectWithHoles::eFirstPoint);
  EXPECT_EQ(curve->GetStartIndex(), 0);
  EXPECT_FALSE(curve->IsDirty());
  // A value that is neither first nor last is ignored.
  curve->SetStartIndex(static_cast<MyObjectWithHoles::EFirstOrLastPoint>(2));
  EXPECT_EQ(curve->GetStartIndex(), 0);
}

TEST(MyObjectWithHolesIndices, FirstAndLastStitchingPoints) {
  auto area = CurveOutline(5);
  // The first stitching point follows the start index, not point 0 of the outline: index 2 is (20,
  // 0).
  area->GetShape()->startIndex = 2;
  std::string name;
  const PointI* first = area->GetFirstPoint(&name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (PointI{20, 0}));
  EXPECT_EQ(name, "outline.2");
  // The outline has five points, so 5 is one past the end. Both values yield null rather than a
  // neighbouring point.
  for (int index : {5, -1}) {
    area->GetShape()->endIndex = index;
    EXPECT_EQ(area->GetLastPoint(nullptr), nullptr);
  }
  EXPECT_EQ(TestArea().GetFirstPoint(nullptr), nullptr);
  EXPECT_EQ(area->GetCount(), 5);
  // From (29, 3) the squared distance to point 3 at (30, 1) is 1 + 4 = 5, against 81 + 9 = 90 to
  // point 2 at (20, 0).
  EXPECT_EQ(area->FindNearestPointOnOutline({29, 3}), 3);
}

// ---- Point names

TEST(MyObjectWithHolesEnumeration, NamesSelectGroups) {
  auto area = Square();
  // Four separate small holes along the top edge, starting at x = 1, 11, 21 and 31.
  for (int i = 0; i < 4; ++i) AddRectHole(*area, 10 * i + 1, 1, 10 * i + 5, 5, MyObjectWithHoles::eNoCheck);
  const std::vector<std::string> allHoles = {"hole.0", "hole.1", "hole.2", "hole.3"};
  // Null and the empty name select the whole object. Repeated dots count as one and parts after
  // the hole number are ignored, but a number that is missing, unreadable, too large or out of
  // range selects nothing. Names must match whole, so "holes" is not "hole".
  const struct {
    const char* name;
    std::vector<std::string> groups;
  } cases[] = {
      {nullptr, {"outline", "hole.0", "hole.1", "hole.2", "hole.3", "startEndIndex"}},
      {"", {"outline", "hole.0", "hole.1", "hole.2", "hole.3", "startEndIndex"}},
      {"outline", {"outline"}},
      {"hole", allHoles},
      {"hole..3", {"hole.3"}},
      {"hole.2.7", {"hole.2"}},
      {"hole.x", {}},
      {"hole.", {}},
      {"hole.4", {}},
      {"hole.99999999999", {}},
      {"holes", {}},
      {"outline.0", {}},
      {"startEndIndex", {"startEndIndex"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
    EXPECT_EQ(Names(Enumerate(*area, c.name)), c.groups);
  }
  area->SetDirty(false);
  EXPECT_FALSE(area->IsDirty());
}

TEST(MyObjectWithHolesEnumeration, LinesAndMarkers) {
  auto area = Square();
  area->GetShape()->startIndex = 1;
  area->GetShape()->endIndex = 1;
  EnumPointParameters parameters;
  // The distance of the markers from their point. On a diagonal it is split over both axes: 10 /
  // 1.414 is about 7.07, giving 7 in whole units.
  parameters.lengths[0] = 10;
  const std::vector<Seen> seen = Enumerate(*area, nullptr, parameters);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, EnumData::eClosedOutline);
  EXPECT_EQ(seen[0].flags, EnumData::kShapePoints);
  EXPECT_TRUE(seen[0].hasKinds);
  EXPECT_EQ(seen[1].name, "startEndIndex");
  EXPECT_EQ(seen[1].type, EnumData::eSeparatePoints);
  EXPECT_EQ(seen[1].flags, EnumData::kStartEndIndex);
  EXPECT_FALSE(seen[1].hasKinds);
  // Point (100, 0), its neighbours' chord (100, 100): the marker offset (-7, 7).
  EXPECT_EQ(seen[1].points, (std::vector<PointI>{{93, 7}, {107, -7}}));

  // Indices outside the outline, as a damaged record may hold them, mark point 0.
  area->GetShape()->startIndex = 50;
  area->GetShape()->endIndex = -3;
  EXPECT_EQ(Enumerate(*area, "startEndIndex", parameters)[0].points,
            (std::vector<PointI>{{7, 7}, {-7, -7}}));

  // As lines: open, with the markers, nothing cornered.
  std::vector<Seen> lines;
  // The same stored outline is now reported as an open line, since the caller chooses the curve
  // form.
  area->EnumPointDataAsLine(
      [&](const char* group, const EnumData& data, MyObject*) {
        lines.push_back({group, {}, data.type, data.flags, data.HasKinds()});
        return false;
      },
      nullptr, parameters, eCurveOpen);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].type, EnumData::eOpenLine);
  EXPECT_EQ(lines[1].name, "startEndIndex");
}

TEST(MyObjectWithHolesEnumeration, CallbackEditsMarkDirtyButMarkersAreReadOnly) {
  auto area = Square();
  // The marker points are computed for the call, so writing to them does not reach the shape, and
  // returning true does not mark the object.
  area->EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        data.points[0] = {1000, 1000};
        return true;
      },
      "startEndIndex", {});
  EXPECT_FALSE(area->IsDirty());
  EXPECT_EQ(area->GetShape()->outline->points[0], (PointI{0, 0}));

  // Here the callback works on the stored points: the write lands in the outline, and returning
  // true marks the object dirty.
  area->EnumPointData(
      [](const char*, const EnumData& data, MyObject*) {
        data.points[0] = {-1, -1};
        return true;
      },
      "outline", {});
  EXPECT_TRUE(area->IsDirty());
  EXPECT_EQ(area->GetShape()->outline->points[0], (PointI{-1, -1}));
}

TEST(MyObjectWithHolesEnumeration, CornerizingKeepsTheLastPointACorner) {
  auto area = CurveOutline(4);
  const std::vector<PointI> hole = {{1, 1}, {2, 1}, {2, 2}};
  const std::vector<ECurvePointType> holeKinds(3, eCurvePoint);
  area->AddHole(hole.data(), Kinds(holeKinds), 3, MyObjectWithHoles::eNoCheck);
  // Without the parameter an enumeration leaves the kinds as they are, which the next check
  // confirms before cornering is switched on.
  Enumerate(*area, nullptr);
  EXPECT_EQ(area->GetShape()->outline->kinds[3], eCurvePoint);
  EnumPointParameters parameters;
  parameters.cornerizeLastPoints = true;
  std::vector<ECurvePointType> seenLast;
  area->EnumPointData(
      [&](const char*, const EnumData& data, MyObject*) {
        // The marker group has no curve kinds, hence the test for null before reading the last
        // one.
        if (data.curveKinds != nullptr) seenLast.push_back(data.curveKinds[data.count - 1]);
        return false;
      },
      nullptr, parameters);
  // One entry for the outline and one for the hole. The callback already sees the corner, so the
  // kind is changed before it is called.
  EXPECT_EQ(seenLast, (std::vector<ECurvePointType>{eCornerPoint, eCornerPoint}));
  // The change is written to the stored kinds and not just to what the callback sees. The point
  // before the last keeps its kind.
  EXPECT_EQ(area->GetShape()->outline->kinds[3], eCornerPoint);
  EXPECT_EQ(area->GetShape()->holes[0].kinds[2], eCornerPoint);
  EXPECT_EQ(area->GetShape()->outline->kinds[2], eCurvePoint);
}

TEST(ShapePointGroups, RefusalsAndHoleNames) {
  // The refusals below cover a null shape, a shape without an outline, one with an empty outline
  // and one without holes. The count must stay 0 because the callback is not reached.
  int calls = 0;
  MyObject::EnumPointCallback count = [&](const char*, const EnumData&, MyObject*) {
    ++calls;
    return true;
  };
  MyObjShapeWithHoles shape;
  EXPECT_FALSE(EnumDataOutline(count, nullptr, "outline", EnumData::eClosedOutline, nullptr, eKeepLastPoints));
  EXPECT_FALSE(EnumDataOutline(count, &shape, "outline", EnumData::eClosedOutline, nullptr, eKeepLastPoints));
  shape.SetOutline(MyObjPtsWithCorners());
  EXPECT_FALSE(EnumDataOutline(count, &shape, "outline", EnumData::eClosedOutline, nullptr, eKeepLastPoints));
  EXPECT_FALSE(EnumDataHoles(count, &shape, "hole", EnumData::eClosedOutline, nullptr, eKeepLastPoints));
  EXPECT_EQ(calls, 0);

  // Thirteen holes give a two-digit number at the end, and hole 5 is left empty to test the
  // skipping.
  for (int i = 0; i < 13; ++i) {
    MyObjPtsWithCorners hole;
    if (i != 5) {
      hole.points = {{i, i}};
      hole.kinds = {eCornerPoint};
    }
    shape.AddHole(hole);
  }
  std::string name;
  MyObject::EnumPointCallback named = [&](const char* group, const EnumData& data, MyObject*) {
    name = group;
    EXPECT_EQ(data.intKinds, nullptr);
    EXPECT_EQ(data.flags, 1u);
    EXPECT_EQ(data.type, EnumData::eOpenLine);
    return false;
  };
  EXPECT_FALSE(EnumDataHole(named, &shape, 12, "hole", EnumData::eOpenLine, nullptr, eKeepLastPoints));
  EXPECT_EQ(name, "hole.12");
  // Before the first, past the last, and the empty hole.
  for (int index : {-1, 13, 5}) {
    EXPECT_FALSE(EnumDataHole(count, &shape, index, "hole", EnumData::eOpenLine, nullptr, eKeepLastPoints));
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(EnumDataHoles(count, &shape, "hole", EnumData::eOpenLine, nullptr, eKeepLastPoints));
  // Thirteen holes less the empty one. The callback returns true and the loop still goes on to the
  // remaining holes.
  EXPECT_EQ(calls, 12);
}

// ---- Setting points

TEST(MyObjectWithHolesSetPoint, OutlineAndHolePoints) {
  auto area = Square();
  AddRectHole(*area, 10, 10, 20, 20, MyObjectWithHoles::eNoCheck);
  AddRectHole(*area, 30, 30, 40, 40, MyObjectWithHoles::eNoCheck);
  area->SetDirty(false);
  const PointI to{55, 55};
  // A name is group, hole number and point number, with repeated dots allowed. "hole.0" gives no
  // point number and sets the last point, index 3. A missing hole, point or group is refused.
  const struct {
    const char* name;
    bool set;
    std::function<PointI(const MyObjShapeWithHoles&)> at;
  } cases[] = {
      {"outline.2", true, [](const MyObjShapeWithHoles& s) { return s.outline->points[2]; }},
      {"hole.1.0", true, [](const MyObjShapeWithHoles& s) { return s.holes[1].points[0]; }},
      {"hole..1..2", true, [](const MyObjShapeWithHoles& s) { return s.holes[1].points[2]; }},
      {"hole.0", true, [](const MyObjShapeWithHoles& s) { return s.holes[0].points[3]; }},
      {"hole.2.0", false, nullptr},
      {"hole.x", false, nullptr},
      {"hole.0.4", false, nullptr},
      {"outline.9", false, nullptr},
      {"radialPoint.0", false, nullptr},
      {nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
    // A full copy, put back after a successful case, so that each case starts from the same
    // points.
    const MyObjShapeWithHoles before = *area->GetShape();
    area->SetDirty(false);
    EXPECT_EQ(area->SetPointAreaTypeCommon(c.name, &to, CurvePointType(), true, eKeepLastPoints), c.set);
    // The object becomes dirty exactly when a point was set.
    EXPECT_EQ(area->IsDirty(), c.set);
    if (c.set) {
      EXPECT_EQ(c.at(*area->GetShape()), to);
      *area->GetShape() = before;
    }
  }
  // The kind carried by the argument: a curve point becomes a corner point.
  auto curve = CurveOutline(3);
  // The null position is accepted because a kind is given; the call changes the point's kind.
  EXPECT_TRUE(curve->SetPointAreaTypeCommon("outline.1", nullptr, CurvePointType(1), true, eKeepLastPoints));
  EXPECT_EQ(curve->GetShape()->outline->kinds[1], eCornerPoint);
  EXPECT_FALSE(TestArea().SetPointAreaTypeCommon("outline.0", &to, CurvePointType(), true, eKeepLastPoints));
}

TEST(MyObjectWithHolesSetPoint, MarkersSnapToTheNearestAnchorOrCurvePoint) {
  // Points 2 and 9 are anchors at (100, 0) and (100, 100); 1 and 8 controls beside them.
  auto area = std::make_unique<TestArea>();
  const std::vector<PointI> points = {{0, 0},   {90, 0},   {100, 0},  {110, 0},  {200, 0},
                                      {200, 50}, {200, 100}, {110, 100}, {100, 60}, {100, 100}};
  // Mixes corners, a curve point, anchors and controls, so that the search has nearer points which
  // it must pass over.
  const std::vector<ECurvePointType> kinds = {eCornerPoint, eBezierControl, eBezierCorner, eBezierControl,
                                              eCornerPoint, eCurvePoint,    eCornerPoint,  eBezierControl,
                                              eBezierControl, eBezierSmooth};
  area->SetFillPoints(points.data(), Kinds(kinds), 10);
  area->SetDirty(false);

  // Points 2 and 9 are both 50 away, and the lower index wins. Control 8 at (100, 60) is just 10
  // away but is not considered.
  const PointI between{100, 50};  // as far from point 2 as from point 9
  area->SetPoint("startEndIndex.0", &between, CurvePointType(), {});
  EXPECT_EQ(area->GetStartIndex(), 2);
  EXPECT_TRUE(area->IsDirty());

  // Distance 1 to control 8, 39 to anchor 9 and 61 to anchor 2, so the end index becomes 9.
  const PointI nearControl{100, 61};  // on control 8; the nearest anchor is 9
  EXPECT_TRUE(area->SetPointAreaTypeCommon("startEndIndex.1", &nearControl, CurvePointType(), true,
                                           eKeepLastPoints));
  EXPECT_EQ(area->GetEndIndex(), 9);

  area->SetDirty(false);
  // Closest to point 9, which the end index already holds, so the first call reports no change.
  // The others fail on a marker number that does not exist, on markers being switched off, and on
  // a missing position.
  const PointI again{101, 99};
  EXPECT_FALSE(area->SetPointAreaTypeCommon("startEndIndex.1", &again, CurvePointType(), true,
                                            eKeepLastPoints));
  EXPECT_FALSE(area->SetPointAreaTypeCommon("startEndIndex.2", &again, CurvePointType(), true,
                                            eKeepLastPoints));
  EXPECT_FALSE(area->SetPointAreaTypeCommon("startEndIndex.0", &again, CurvePointType(), false,
                                            eKeepLastPoints));
  EXPECT_FALSE(area->SetPointAreaTypeCommon("startEndIndex.0", nullptr, CurvePointType(), true,
                                            eKeepLastPoints));
  EXPECT_FALSE(area->IsDirty());
  // Snapping to (101, 99) would have moved the start to 9, so the 2 shows that the refused calls
  // had no effect.
  EXPECT_EQ(area->GetStartIndex(), 2);
}

TEST(MyObjectWithHolesSetPoint, FourArgumentInsertAsksForAClosedOutline) {
  TestArea area;
  // Called through the base class, whose four-argument overload is meant here; it must arrive in
  // the override above with the closed flag set.
  MyObject& object = area;
  EXPECT_TRUE(object.InsertPoint("outline.1", {0, 0}, CurvePointType(), eInsertValidated));
  EXPECT_EQ(area.insertedAs, "outline.1 closed");
}

// ---- Speciality fill type

TEST(SpecialityFill, ReportsItsStyleAsSubType) {
  // Ordered by style number, so the style serves as the index in the loop below.
  const ObjectTypes subTypes[] = {eSpecialityStipple, eSpecialityRadial, eSpecialitySpiral, eSpecialityShape,
                                  eSpecialityContour};
  for (std::uint32_t style = 0; style < 5; ++style) {
    SCOPED_TRACE(style);
    TestSpecialityFill fill;
    fill.specialityStyle = style;
    EXPECT_EQ(fill.ObjectNameWithSpecialitySubType(), static_cast<unsigned>(subTypes[style]));
    // The effective type follows the style, while ObjectName and the schema number stay the same
    // for all five.
    EXPECT_EQ(ObjectType(fill, eObjectTypeEffective), static_cast<unsigned>(subTypes[style]));
    EXPECT_EQ(fill.ObjectNameSubType(), subTypes[style]);
    EXPECT_EQ(fill.ObjectName(), eSpecialityFill);
    EXPECT_EQ(fill.ObjectSchema(), 4u);
  }
  TestSpecialityFill fill;
  EXPECT_EQ(ObjectType(fill, eObjectTypeEffective), 24u);  // shape style by default
  EXPECT_NE(fill.GetShape(), nullptr);

  // A composite's effective type is that of the fill it owns, so the result matches the fill
  // queried directly.
  TestAreaComposite area;
  area.fill = std::make_unique<TestSpecialityFill>();
  EXPECT_EQ(ObjectType(area, eObjectTypeEffective), 24u);
}

}  // namespace my_object_with_holes_test
