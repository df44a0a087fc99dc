#include "tools/DrawnPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeClassAnswers.h"
#include "draw/RandomDrawingEdits.h"
#include "draw/Root.h"
#include "fundamentals/WorkPool.h"

namespace {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;
using namespace KyvSoftware::RorodIdev;

std::shared_ptr<CKyvCurvePath> Square(float x0, float y0, float size, Color colour, bool line) {
  auto path = std::make_shared<CKyvCurvePath>();
  const PointF points[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  path->GetFill().m_colour = colour;
  path->GetLine().m_visible = line;
  path->GetLine().m_width = 2;
  return path;
}

// Three squares apart, the middle one with a line 2 wide: a, b, c.
struct Drawing {
  CRoot root;
  std::vector<CNode*> paths;
  Drawing() {
    for (const auto& path : {Square(0, 0, 10, 0xFFFF0000u, false), Square(100, 0, 10, 0xFF00FF00u, true),
                             Square(200, 0, 10, 0xFF0000FFu, false)}) {
      root.ChildAdd(path);
      paths.push_back(path.get());
    }
  }
};

bool Covers(const RectF& box, float left, float top, float right, float bottom) {
  return box.x <= left && box.y <= top && box.x + box.width >= right && box.y + box.height >= bottom;
}

// No box spans two of the squares, 100 apart.
bool Tight(const RectF& box) { return box.width < 100 && box.height < 100; }

// Every field of both answers, bit for bit.
void ExpectSameChanges(const DrawnPaths::Changes& a, const DrawnPaths::Changes& b) {
  ASSERT_EQ(a.whole, b.whole);
  ASSERT_EQ(a.areas.size(), b.areas.size());
  for (std::size_t i = 0; i < a.areas.size(); ++i) ASSERT_EQ(std::memcmp(&a.areas[i], &b.areas[i], sizeof(RectF)), 0) << i;
  ASSERT_EQ(std::memcmp(&a.pixels, &b.pixels, sizeof(float)), 0);
  ASSERT_EQ(a.edge, b.edge);
  ASSERT_EQ(a.kept, b.kept);
  ASSERT_EQ(a.tail, b.tail);
}

TEST(DrawnPathsTest, TheFirstRecordAndOneAfterForgetAnswerTheWholeView) {
  Drawing drawing;
  DrawnPaths record;
  EXPECT_TRUE(record.Update(drawing.root, nullptr).whole);
  const DrawnPaths::Changes again = record.Update(drawing.root, nullptr);
  EXPECT_FALSE(again.whole);
  EXPECT_TRUE(again.areas.empty());
  record.Forget();
  EXPECT_TRUE(record.Update(drawing.root, nullptr).whole);
}

// Each edit, then the rectangles that must be among the answer (drawing coordinates:
// left, top, right, bottom); none means nothing changed on the canvas.
struct Case {
  std::string name;
  std::function<void(Drawing&)> edit;
  std::vector<std::array<float, 4>> covered;
};

TEST(DrawnPathsTest, AnEditAnswersTheOldAndNewPlacesOfWhatItChangedOnly) {
  const std::vector<Case> cases = {
      {"nothing", [](Drawing&) {}, {}},
      {"move a", [](Drawing& d) { d.paths[0]->SetMatrix(CMatrix3x3::MakeTranslation(0, 30)); },
       {{0, 0, 10, 10}, {0, 30, 10, 40}}},
      // The line reaches past the outline: at least half its width, at a miter more.
      {"recolour b", [](Drawing& d) { static_cast<CPathBase*>(d.paths[1])->GetFill().m_colour = 0xFF123456u; },
       {{99, -1, 111, 11}}},
      {"widen b's line", [](Drawing& d) { static_cast<CPathBase*>(d.paths[1])->GetLine().m_width = 6; },
       {{97, -3, 113, 13}}},
      {"reshape c",
       [](Drawing& d) { static_cast<CKyvCurvePath*>(d.paths[2])->GetCurves()[0].m_points[2] = PointF{230, 30}; },
       {{200, 0, 230, 30}}},
      {"select a", [](Drawing& d) { d.paths[0]->AddFlags(kNodeSelected); }, {}},
      {"select a robot line",
       [](Drawing& d) {
         auto* b = static_cast<CPathBase*>(d.paths[1]);
         b->GetLine().m_type = LineZolt;
         // Recorded as an unselected robot line first, so that only the selection differs.
       },
       {{99, -1, 111, 11}}},
      {"delete b", [](Drawing& d) { static_cast<CGroupBase&>(d.root).ChildRemove(d.paths[1]); }, {{99, -1, 111, 11}}},
      {"bring a to the front",
       [](Drawing& d) {
         const std::shared_ptr<CNode> a = d.root.GetKids().front();
         d.root.GetKids().pop_front();
         d.root.GetKids().push_back(a);
       },
       {{0, 0, 10, 10}}},
      {"a copy of the drawing, as an undo puts back",
       [](Drawing& d) {
         std::vector<std::shared_ptr<CNode>> copies;
         for (const auto& kid : d.root.GetKids()) copies.push_back(std::shared_ptr<CNode>(kid->Clone()));
         d.root.GetKids().clear();
         for (auto& copy : copies) d.root.ChildAdd(copy);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    DrawnPaths record;
    record.Update(drawing.root, nullptr);
    c.edit(drawing);
    DrawnPaths::Changes changes = record.Update(drawing.root, nullptr);
    if (c.name == "select a robot line") {
      drawing.paths[1]->AddFlags(kNodeSelected);
      changes = record.Update(drawing.root, nullptr);
    }
    EXPECT_FALSE(changes.whole);
    if (c.covered.empty()) {
      EXPECT_TRUE(changes.areas.empty());
    }
    for (const auto& [left, top, right, bottom] : c.covered) {
      bool found = false;
      for (const RectF& box : changes.areas) found = found || Covers(box, left, top, right, bottom);
      EXPECT_TRUE(found) << left << ", " << top << " - " << right << ", " << bottom;
    }
    for (const RectF& box : changes.areas) EXPECT_TRUE(Tight(box)) << box.x << ", " << box.y << " " << box.width;
    // The record now holds the edited drawing.
    EXPECT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
  }
}

TEST(DrawnPathsTest, AShapeMovedToTheBackOfALongDrawingChangesItsOwnPlaceOnly) {
  CRoot root;
  for (int i = 0; i < 200; ++i) root.ChildAdd(Square(20.0f * i, 0, 10, 0xFF000000u + i, false));
  DrawnPaths record;
  record.Update(root, nullptr);
  const std::shared_ptr<CNode> last = root.GetKids().back();
  root.GetKids().pop_back();
  root.GetKids().push_front(last);
  const DrawnPaths::Changes changes = record.Update(root, nullptr);
  ASSERT_FALSE(changes.whole);
  ASSERT_EQ(changes.areas.size(), 2u);
  for (const RectF& box : changes.areas) EXPECT_TRUE(Covers(box, 3980, 0, 3990, 10));
}

// A row of 300 squares 20 apart, those at 150 to 152 in a group; the record made, then
// kept through several updates.
struct LongDrawing {
  CRoot root;
  std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
  std::vector<CKyvCurvePath*> paths;
  LongDrawing() {
    for (int i = 0; i < 300; ++i) {
      auto square = Square(20.0f * i, 0, 10, 0xFF000000u + i, i % 7 == 0);
      paths.push_back(square.get());
      if (i >= 150 && i <= 152) {
        group->ChildAdd(square);
        if (i == 150) root.ChildAdd(group);
      } else {
        root.ChildAdd(square);
      }
    }
  }
};

// Edits of one path among many, none of which raises a change id: each is seen by what
// the path now is, and only its place answers.
TEST(DrawnPathsTest, AnEditOfOnePathAmongManyAnswersItsPlacesAloneWhateverItChanged) {
  const struct {
    std::string name;
    std::function<void(LongDrawing&)> edit;
    std::vector<std::array<float, 4>> covered;  // the 100th square is at 2000 to 2010
    int last = 100;                             // the squares edited, from the first covered
  } cases[] = {
      {"move", [](LongDrawing& d) { d.paths[100]->SetMatrix(CMatrix3x3::MakeTranslation(0, 30)); },
       {{2000, 0, 2010, 10}, {2000, 30, 2010, 40}}},
      {"recolour", [](LongDrawing& d) { d.paths[100]->GetFill().m_colour = 0xFF123456u; }, {{2000, 0, 2010, 10}}},
      {"a gradient stop moved",
       [](LongDrawing& d) {
         d.paths[100]->GetFill().m_gradientColours = {{0xFF00FF00u, 0, 0.25f, 0}};
       },
       {{2000, 0, 2010, 10}}},
      {"a point moved", [](LongDrawing& d) { d.paths[100]->GetCurves()[0].m_points[2] = PointF{2015, 15}; },
       {{2000, 0, 2015, 15}}},
      {"a point's state changed",
       [](LongDrawing& d) {
         auto& state = d.paths[100]->GetCurves()[0].m_states[2];
         state = state == StatesCornerNonCorner::Corner ? StatesCornerNonCorner::NonCorner : StatesCornerNonCorner::Corner;
       },
       {{2000, 0, 2010, 10}}},
      {"a line shown", [](LongDrawing& d) { d.paths[100]->GetLine().m_visible = true; }, {{1999, -1, 2011, 11}}},
      // A curve's contents named as those of the curve they came from, by copy or by move.
      {"a curve copied from the next path",
       [](LongDrawing& d) { d.paths[100]->GetCurves()[0] = d.paths[101]->GetCurves()[0]; },
       {{2000, 0, 2010, 10}, {2020, 0, 2030, 10}}, 101},
      {"a curve moved in from a copy of the next path's",
       [](LongDrawing& d) {
         auto copy = d.paths[101]->GetCurves()[0];
         d.paths[100]->GetCurves()[0] = std::move(copy);
       },
       {{2000, 0, 2010, 10}, {2020, 0, 2030, 10}}, 101},
      {"two paths' curves swapped",
       [](LongDrawing& d) { std::swap(d.paths[100]->GetCurves()[0], d.paths[102]->GetCurves()[0]); },
       {{2000, 0, 2010, 10}, {2040, 0, 2050, 10}}, 102},
      // The group's paths keep their own matrices: their place in the drawing moves.
      {"the group moved", [](LongDrawing& d) { d.group->SetMatrix(CMatrix3x3::MakeTranslation(0, 50)); },
       {{3000, 0, 3010, 10}, {3020, 0, 3030, 10}, {3040, 0, 3050, 10}, {3000, 50, 3010, 60}, {3040, 50, 3050, 60}},
       152},
      {"one path's copy in its place",
       [](LongDrawing& d) {
         auto& kids = d.root.GetKids();
         auto at = std::next(kids.begin(), 100);
         auto copy = std::shared_ptr<CNode>((*at)->Clone());
         static_cast<CKyvCurvePath&>(*copy).GetFill().m_colour = 0xFF654321u;
         *at = copy;
         copy->SetParent(&d.root);
       },
       {{2000, 0, 2010, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LongDrawing drawing;
    DrawnPaths record;
    record.Update(drawing.root, nullptr);
    ASSERT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
    c.edit(drawing);
    const DrawnPaths::Changes changes = record.Update(drawing.root, nullptr);
    EXPECT_FALSE(changes.whole);
    EXPECT_FALSE(changes.areas.empty());
    for (const auto& [left, top, right, bottom] : c.covered) {
      bool found = false;
      for (const RectF& box : changes.areas) found = found || Covers(box, left, top, right, bottom);
      EXPECT_TRUE(found) << left << ", " << top << " - " << right << ", " << bottom;
    }
    // No box holds any other square.
    for (const RectF& box : changes.areas) {
      for (int k = 0; k < 300; ++k) {
        const float left = 20.0f * k;
        if (left >= c.covered.front()[0] && k <= c.last) continue;
        EXPECT_FALSE(Covers(box, left, 0, left + 10, 10)) << k;
      }
    }
    EXPECT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
  }
}

// A curve held from before an update and written after it gives its path no new
// generation: its stamp tells the update, at the top and in a group, after updates that
// took every other path as it was.
TEST(DrawnPathsTest, ACurveWrittenThroughAReferenceHeldFromBeforeIsSeen) {
  for (const int at : {0, 100, 151, 299}) {
    SCOPED_TRACE(at);
    LongDrawing drawing;
    DrawnPaths record;
    auto& curve = drawing.paths[static_cast<std::size_t>(at)]->GetCurves()[0];
    record.Update(drawing.root, nullptr);
    ASSERT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
    // Another path edited in between, as after a move.
    drawing.paths[at == 0 ? 1 : 0]->SetMatrix(CMatrix3x3::MakeTranslation(0, 30));
    record.Update(drawing.root, nullptr);
    curve.m_points[2] = PointF{20.0f * at + 15, 15};
    const DrawnPaths::Changes changes = record.Update(drawing.root, nullptr);
    ASSERT_FALSE(changes.whole);
    bool found = false;
    for (const RectF& box : changes.areas) found = found || Covers(box, 20.0f * at, 0, 20.0f * at + 15, 15);
    EXPECT_TRUE(found);
    EXPECT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
  }
}

// Edits of every kind, a few at a time, on a drawing that keeps its nodes: each update
// answers what an update of the same drawing in nodes all new answers, where nothing can
// be taken over and every path is described again.
TEST(DrawnPathsTest, AnUpdateOfTheSameNodesAnswersAsOneOfNodesAllNew) {
  LongDrawing drawing;
  // Two paths alike, one over the other, and one alike elsewhere in the drawing order.
  drawing.root.ChildAdd(Square(20.0f * 40, 0, 10, 0xFF000000u + 40, false));
  drawing.root.ChildAdd(Square(20.0f * 41, 0, 10, 0xFF000000u + 41, false));
  DrawnPaths record, fresh;
  record.Update(drawing.root, nullptr);
  fresh.Update(*std::unique_ptr<CNode>(drawing.root.Clone()), nullptr);
  std::uint32_t seed = 99;
  const auto next = [&seed](std::size_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 8) % below);
  };
  std::vector<std::unique_ptr<CNode>> copies;  // the record of nodes all new keeps pointers
  std::vector<std::shared_ptr<CNode>> retired;
  for (int round = 0; round < 300; ++round) {
    const int edits = 1 + static_cast<int>(next(3));
    for (int e = 0; e < edits; ++e) {
      CKyvCurvePath& path = *drawing.paths[next(drawing.paths.size())];
      switch (next(10)) {
        case 0:
          path.SetMatrix(CMatrix3x3::MakeTranslation(static_cast<float>(next(5)), 0) * path.GetMatrix());
          break;
        case 1:
          path.GetCurves()[0].m_points[1].y += 0.5f;
          break;
        case 2: {  // a point more, then fewer again
          auto& points = path.GetCurves()[0].m_points;
          auto& states = path.GetCurves()[0].m_states;
          if (points.size() < 8) {
            points.push_back(points[0]);
            states.push_back(states[0]);
          } else {
            points.resize(5);
            states.resize(5);
          }
          break;
        }
        case 3:
          path.GetFill().m_colour ^= 0x00010101u;
          break;
        case 4:
          path.GetLine().m_visible = !path.GetLine().m_visible;
          break;
        case 5:
          drawing.group->SetMatrix(CMatrix3x3::MakeTranslation(0, static_cast<float>(next(3))));
          break;
        case 6:
          path.SetChangeID(path.GetChangeID() + 1);
          break;
        case 7: {  // a top-level path put back as a copy of itself
          auto& kids = drawing.root.GetKids();
          const auto at = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == &path; });
          if (at == kids.end()) break;
          auto copy = std::static_pointer_cast<CKyvCurvePath>(std::shared_ptr<CNode>(path.Clone()));
          *std::find(drawing.paths.begin(), drawing.paths.end(), &path) = copy.get();
          retired.push_back(*at);  // no new node at its address
          *at = copy;
          copy->SetParent(&drawing.root);
          break;
        }
        case 8: {  // two neighbours in the drawing order swapped
          auto& kids = drawing.root.GetKids();
          auto at = std::next(kids.begin(), static_cast<std::ptrdiff_t>(next(kids.size() - 1)));
          std::iter_swap(at, std::next(at));
          break;
        }
        default:  // made the same as its neighbour in the drawing order
          path.SetMatrix(CMatrix3x3());
          break;
      }
    }
    const DrawnPaths::Changes kept = record.Update(drawing.root, nullptr);
    copies.push_back(drawing.root.Clone());
    const DrawnPaths::Changes anew = fresh.Update(*copies.back(), nullptr);
    if (copies.size() > 2) copies.erase(copies.begin());
    ASSERT_EQ(kept.whole, anew.whole) << round;
    ASSERT_EQ(kept.areas.size(), anew.areas.size()) << round;
    for (std::size_t i = 0; i < kept.areas.size(); ++i) {
      EXPECT_EQ(std::memcmp(&kept.areas[i], &anew.areas[i], sizeof(RectF)), 0) << round << " " << i;
    }
    EXPECT_EQ(kept.pixels, anew.pixels) << round;
    ASSERT_TRUE(record.RecordedLineReach().has_value()) << round;
    ASSERT_EQ(record.RecordedLineReach()->units, fresh.RecordedLineReach()->units) << round;
    ASSERT_EQ(record.RecordedLineReach()->pixels, fresh.RecordedLineReach()->pixels) << round;
  }
}

// After Forget the next update answers the whole view, and what it records is the drawing
// as it is then, not the one before: putting an edit back is a change again.
TEST(DrawnPathsTest, AnEditMadeWhileForgottenIsRecordedByTheUpdateThatAnswersTheWholeView) {
  LongDrawing drawing;
  DrawnPaths record;
  record.Update(drawing.root, nullptr);
  record.Forget();
  drawing.paths[200]->GetCurves()[0].m_points[1] = PointF{4050, 0};
  EXPECT_TRUE(record.Update(drawing.root, nullptr).whole);
  EXPECT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
  drawing.paths[200]->GetCurves()[0].m_points[1] = PointF{4010, 0};
  const DrawnPaths::Changes changes = record.Update(drawing.root, nullptr);
  ASSERT_FALSE(changes.whole);
  ASSERT_FALSE(changes.areas.empty());
  for (const RectF& box : changes.areas) EXPECT_TRUE(Covers(box, 4000, 0, 4010, 10));
  bool wide = false;
  for (const RectF& box : changes.areas) wide = wide || Covers(box, 4000, 0, 4050, 10);
  EXPECT_TRUE(wide);
}

// Past a thousand changed paths that are more than half of those drawn, an update answers
// the whole view and forgets the record, which the next update makes again as a first one;
// fewer are answered by their boxes, the record kept.
TEST(DrawnPathsTest, MostOfThousandsOfPathsChangedAnswerTheWholeViewAndAreRecordedAnew) {
  constexpr int kSquares = 2400;
  const struct {
    int changed;
    bool forgotten;
  } cases[] = {{1000, false}, {1100, false}, {1201, true}, {kSquares, true}};
  for (const auto& c : cases) {
    CRoot root;
    std::vector<CKyvCurvePath*> paths;
    for (int i = 0; i < kSquares; ++i) {
      auto square = Square(20.0f * (i % 100), 20.0f * (i / 100), 10, 0xFF000000u, false);
      paths.push_back(square.get());
      root.ChildAdd(square);
    }
    DrawnPaths record;
    record.Update(root, nullptr);
    for (int i = 0; i < c.changed; ++i) paths[static_cast<std::size_t>(i)]->GetFill().m_colour = 0xFF00FF00u;
    const DrawnPaths::Changes changes = record.Update(root, nullptr);
    EXPECT_EQ(changes.whole, c.forgotten) << c.changed;
    EXPECT_EQ(record.Recorded(), !c.forgotten) << c.changed;
    if (c.forgotten) {
      EXPECT_TRUE(changes.areas.empty()) << c.changed;
      EXPECT_TRUE(record.Update(root, nullptr).whole) << c.changed;
    } else {
      EXPECT_FALSE(changes.areas.empty()) << c.changed;
    }
    // Recorded as the drawing is now: nothing changed, then one square.
    EXPECT_TRUE(record.Recorded()) << c.changed;
    EXPECT_TRUE(record.Update(root, nullptr).areas.empty()) << c.changed;
    paths[kSquares - 1]->GetFill().m_colour = 0xFF0000FFu;
    const DrawnPaths::Changes one = record.Update(root, nullptr);
    ASSERT_FALSE(one.whole) << c.changed;
    ASSERT_FALSE(one.areas.empty()) << c.changed;
    for (const RectF& box : one.areas) EXPECT_TRUE(Covers(box, 1980, 460, 1990, 470) && Tight(box)) << c.changed;
  }
}

TEST(DrawnPathsTest, RepeatsComingForMostOfThousandsOfPathsAnswerTheWholeViewAndAreRecordedAnew) {
  constexpr int kSquares = 2400;
  // Around a circle, 4 copies: three repeats of each owner.
  const auto circle = [] {
    auto multiply = std::make_shared<Multiply>();
    multiply->m_mode = MultiplyCircle;
    multiply->m_circleCount = 4;
    multiply->m_circleMethod = 0;
    return std::shared_ptr<const Multiply>(multiply);
  };
  const struct {
    int owners;
    bool before;  // the same owners with repeats of another pattern before
    bool forgotten;
  } cases[] = {{1, false, false},      {300, false, false},     {340, false, false}, {800, false, false},
               {851, false, true},     {1200, false, true},     {kSquares, false, true},
               {kSquares, true, false}, {300, true, false}};
  for (const auto& c : cases) {
    CRoot root;
    std::vector<CKyvCurvePath*> paths;
    for (int i = 0; i < kSquares; ++i) {
      auto square = Square(20.0f * (i % 100), 20.0f * (i / 100), 10, 0xFF000000u, i % 7 == 0);
      paths.push_back(square.get());
      root.ChildAdd(square);
    }
    // Owners spread over the drawing, the last square among them.
    const auto owner = [&](int i) { return paths[static_cast<std::size_t>(kSquares - 1 - (i * kSquares / c.owners))]; };
    std::shared_ptr<const Multiply> earlier;
    if (c.before) {
      earlier = circle();
      for (int i = 0; i < c.owners; ++i) owner(i)->SetMultiply(earlier);
    }
    DrawnPaths record;
    record.Update(root, earlier);
    ASSERT_TRUE(record.Recorded());
    const std::shared_ptr<const Multiply> multiply = circle();
    for (int i = 0; i < c.owners; ++i) owner(i)->SetMultiply(multiply);
    const DrawnPaths::Changes changes = record.Update(root, multiply);
    EXPECT_EQ(changes.whole, c.forgotten) << c.owners;
    EXPECT_EQ(record.Recorded(), !c.forgotten) << c.owners;
    if (c.forgotten) {
      EXPECT_TRUE(changes.areas.empty()) << c.owners;
      EXPECT_EQ(changes.edge, DrawnPaths::Changes::Edge::kNone) << c.owners;
      // Recorded after the paint, as a record made afresh records the drawing.
      record.Update(root, multiply);
    }
    DrawnPaths fresh;
    ASSERT_TRUE(fresh.Update(root, multiply).whole) << c.owners;
    ASSERT_TRUE(record.Recorded()) << c.owners;
    EXPECT_TRUE(record.SameRecord(fresh)) << c.owners;
    // And answers an edit after it as that record does.
    paths[kSquares / 2]->GetFill().m_colour = 0xFF0000FFu;
    const DrawnPaths::Changes one = record.Update(root, multiply);
    const DrawnPaths::Changes again = fresh.Update(root, multiply);
    EXPECT_EQ(one.whole, again.whole) << c.owners;
    ASSERT_EQ(one.areas.size(), again.areas.size()) << c.owners;
    for (std::size_t i = 0; i < one.areas.size(); ++i) {
      EXPECT_EQ(one.areas[i].x, again.areas[i].x) << c.owners;
      EXPECT_EQ(one.areas[i].y, again.areas[i].y) << c.owners;
      EXPECT_EQ(one.areas[i].width, again.areas[i].width) << c.owners;
      EXPECT_EQ(one.areas[i].height, again.areas[i].height) << c.owners;
    }
    EXPECT_TRUE(record.SameRecord(fresh)) << c.owners;
  }
}

// A redraw of part of the view culls paths by the renderer's own test, which widens a
// path by its line width in the path's own space. A miter's spike and a wide line on a
// node scaled down paint further than that; the reach widens the culling rectangle.
TEST(DrawnPathsTest, TheLineReachCoversWhatTheRenderersOwnTestMisses) {
  CRoot root;
  // The apex's spike reaches 4.2 widths (33.6) to the right of (0, 0).
  auto spike = std::make_shared<CKyvCurvePath>();
  const PointF v[] = {{-100, -12}, {0, 0}, {-100, 12}};
  const int corners[] = {1, 1, 1};
  spike->AddCurve(v, corners, 3);
  spike->GetLine().m_visible = true;
  spike->GetLine().m_width = 8;
  // Width 8 on a node at a quarter of the size: it paints 4 beyond its axis at y = 100.
  auto scaled = std::make_shared<CKyvCurvePath>();
  const PointF axis[] = {{-400, 400}, {400, 400}};
  scaled->AddCurve(axis, corners, 2);
  scaled->GetLine().m_visible = true;
  scaled->GetLine().m_width = 8;
  scaled->SetMatrix(CMatrix3x3::MakeScale(0.25f, 0.25f, 0, 0));
  // A hidden line of any width reaches no farther than the hairline drawn in its place.
  auto hidden = Square(500, 500, 10, 0xFF0000FFu, false);
  hidden->GetLine().m_width = 50;
  for (const auto& path : {std::static_pointer_cast<CKyvCurvePath>(spike), scaled, hidden}) root.ChildAdd(path);

  EXPECT_EQ(DrawnPaths::LineReach(root, nullptr).units, 40.0f);
  EXPECT_EQ(DrawnPaths::LineReach(root, nullptr).pixels, 0.0f);
  DrawnPaths record;
  EXPECT_FALSE(record.RecordedLineReach().has_value());
  record.Update(root, nullptr);
  ASSERT_TRUE(record.RecordedLineReach().has_value());
  EXPECT_EQ(record.RecordedLineReach()->units, 40.0f);

  const struct {
    CKyvCurvePath* path;
    RectF reached;
  } cases[] = {{spike.get(), {20, -1, 2, 2}}, {scaled.get(), {-10, 103, 20, 0.5f}}};
  const float reach = DrawnPaths::LineReach(root, nullptr).units;
  for (const auto& c : cases) {
    EXPECT_FALSE(c.path->PathOverlapsRect(c.reached));
    const RectF widened{c.reached.x - reach, c.reached.y - reach, c.reached.width + 2 * reach,
                        c.reached.height + 2 * reach};
    EXPECT_TRUE(c.path->PathOverlapsRect(widened));
  }
}

}  // namespace

namespace {

// A line of no width is drawn one device pixel wide at every zoom, its miter reaching five
// pixels beyond a sharp corner; a path without a line shows a hairline one drawing unit
// wide. Both reach beyond the geometry whatever their width says.
TEST(DrawnPathsTest, ALineOfNoWidthReachesDevicePixelsAndAHairlineHalfAUnit) {
  const auto open = [](float x0, bool line, float width) {
    auto path = std::make_shared<CKyvCurvePath>();
    const PointF v[] = {{x0, 0}, {x0 + 100, 12}, {x0, 24}};
    const int corners[] = {1, 1, 1};
    path->AddCurve(v, corners, 3);
    path->GetLine().m_visible = line;
    path->GetLine().m_width = width;
    path->GetLine().m_join = 3;
    return path;
  };
  const struct {
    const char* name;
    std::shared_ptr<CKyvCurvePath> path;
    float units, pixels;
  } cases[] = {
      {"a line of width 0", open(0, true, 0), 0, 5},
      {"a line of a negative width", open(0, true, -3), 0, 5},
      {"a line of width 1", open(0, true, 1), 5, 0},
      {"no line: the hairline", open(0, false, 7), 0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoot root;
    root.ChildAdd(Square(500, 500, 10, 0xFF0000FFu, true));
    root.ChildAdd(c.path);
    const DrawnPaths::Reach reach = DrawnPaths::LineReach(root, nullptr);
    EXPECT_EQ(reach.units, std::max(c.units, 10.0f));
    EXPECT_EQ(reach.pixels, c.pixels);

    DrawnPaths record;
    record.Update(root, nullptr);
    EXPECT_EQ(record.RecordedLineReach()->pixels, c.pixels);
    static_cast<CGroupBase&>(root).ChildRemove(c.path.get());
    const DrawnPaths::Changes changes = record.Update(root, nullptr);
    ASSERT_FALSE(changes.whole);
    ASSERT_EQ(changes.areas.size(), 1u);
    EXPECT_TRUE(Covers(changes.areas[0], -c.units, -c.units, 100 + c.units, 24 + c.units));
    EXPECT_LT(changes.areas[0].width, 100 + 2 * c.units + 1);
    EXPECT_EQ(changes.pixels, c.pixels);
    // The square left alone adds nothing.
    EXPECT_EQ(record.Update(root, nullptr).pixels, 0.0f);
  }
}

}  // namespace

// Paths that came after all the others, the first ones as they were, and the last ones
// taken away: the edges a canvas can draw over or take back; any other edit is none.
TEST(DrawnPathsTest, PathsAddedAfterAllOrTheLastTakenAwayAnswerHowManyStayAsTheyWere) {
  using Edge = DrawnPaths::Changes::Edge;
  const struct {
    const char* name;
    std::function<void(Drawing&)> edit;
    Edge edge;
    std::size_t kept;
  } cases[] = {
      {"two added", [](Drawing& d) {
         d.root.ChildAdd(Square(300, 0, 10, 0xFF000000u, false));
         d.root.ChildAdd(Square(400, 0, 10, 0xFF000000u, true));
       }, Edge::kAdded, 3},
      {"the last taken away", [](Drawing& d) { d.root.ChildRemove(d.paths[2]); }, Edge::kRemoved, 2},
      {"the first taken away", [](Drawing& d) { d.root.ChildRemove(d.paths[0]); }, Edge::kNone, 0},
      {"one added before the last", [](Drawing& d) {
         d.root.ChildInsert(Square(300, 0, 10, 0xFF000000u, false), 2);
       }, Edge::kNone, 0},
      {"one added, the first moved", [](Drawing& d) {
         d.root.ChildAdd(Square(300, 0, 10, 0xFF000000u, false));
         d.paths[0]->SetMatrix(CMatrix3x3::MakeTranslation(0, 30));
       }, Edge::kNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    DrawnPaths record;
    record.Update(drawing.root, nullptr);
    c.edit(drawing);
    const DrawnPaths::Changes changes = record.Update(drawing.root, nullptr);
    EXPECT_FALSE(changes.whole);
    EXPECT_FALSE(changes.areas.empty());
    EXPECT_EQ(changes.edge, c.edge);
    if (c.edge != Edge::kNone) {
      EXPECT_EQ(changes.kept, c.kept);
    }
  }
}

namespace {

// Every path the renderer would meet, in its drawing order.
std::vector<CNode*> PathsInOrder(CNode& root) {
  std::vector<CNode*> chosen;
  TopMostNodes(root, [](CNode* n) { return n->IsPathNode(); }, chosen);
  std::vector<CNode*> paths;
  for (CNode* n : chosen) {
    if (PointKindOf(*n) != PathPointKind::kNone) {
      paths.push_back(n);
      continue;
    }
    std::vector<CNode*> below;
    TopMostNodes(*n, [](CNode* c) { return PointKindOf(*c) != PathPointKind::kNone; }, below);
    paths.insert(paths.end(), below.begin(), below.end());
  }
  return paths;
}

// The answer is in drawing order and holds every path the renderer's own test lets
// through, for many rectangles large and small; and it is what a record made afresh of
// the same drawing answers.
void ExpectNearPaths(CNode& root, DrawnPaths& record, std::uint32_t& seed) {
  const auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  const std::vector<CNode*> order = PathsInOrder(root);
  DrawnPaths fresh;
  fresh.Update(root, nullptr);
  std::vector<CNode*> near, afresh;
  for (int q = 0; q < 60; ++q) {
    const float size = q % 10 == 0 ? 3000 * random() : 60 * random();
    const RectF rect{-200 + 2400 * random(), -200 + 2400 * random(), size, size * (0.2f + random())};
    const float slack = q % 3 == 0 ? 0.0f : 2 * random();
    ASSERT_TRUE(record.PathsMeeting(rect, slack, near));
    ASSERT_TRUE(fresh.PathsMeeting(rect, slack, afresh));
    EXPECT_EQ(near, afresh);
    std::size_t at = 0;
    for (CNode* n : near) {
      while (at < order.size() && order[at] != n) ++at;
      ASSERT_LT(at, order.size()) << "out of order or not drawn";
      ++at;
    }
    for (CNode* n : order) {
      if (!static_cast<CPathBase*>(n)->PathOverlapsRect(rect)) continue;
      EXPECT_NE(std::find(near.begin(), near.end(), n), near.end()) << rect.x << ", " << rect.y << " " << rect.width;
    }
  }
}

}  // namespace

TEST(DrawnPathsTest, PathsNearAnAreaAreThoseTheRenderersTestLetsThroughInDrawingOrder) {
  std::uint32_t seed = 7;
  const auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  CRoot root;
  std::vector<std::shared_ptr<CGroup>> groups;
  for (int g = 0; g < 6; ++g) {
    groups.push_back(std::make_shared<CGroup>());
    groups.back()->SetMatrix(CMatrix3x3::MakeScale(0.5f + random(), 0.5f + random(), 1000, 1000));
  }
  const auto square = [&] {
    return Square(2000 * random(), 2000 * random(), 1 + 40 * random(), 0xFF000000u + (seed & 0xFFFFFFu),
                  random() < 0.3f);
  };
  for (int i = 0; i < 700; ++i) {
    if (i % 50 == 7) {
      root.ChildAdd(groups[static_cast<std::size_t>(i / 50) % groups.size()]);
      continue;
    }
    // A few shapes across most of the drawing.
    auto path = i % 97 == 3 ? Square(-100, -100, 2300, 0xFF00FF00u, false) : square();
    if (i % 11 == 5)
      groups[static_cast<std::size_t>(i) % groups.size()]->ChildAdd(path);
    else
      root.ChildAdd(path);
  }
  DrawnPaths record;
  ASSERT_FALSE(record.PathsMeeting({0, 0, 10, 10}, 0, *std::make_unique<std::vector<CNode*>>()));
  record.Update(root, nullptr);
  ExpectNearPaths(root, record, seed);
  // Edits the record follows in place (moves, reshapes, a group moved) and those it makes
  // anew (paths added and taken away); a few at a time and many.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const std::vector<CNode*> order = PathsInOrder(root);
    const int edits = round % 6 == 5 ? 150 : 1 + round % 4;
    for (int e = 0; e < edits; ++e) {
      auto* path = static_cast<CKyvCurvePath*>(order[static_cast<std::size_t>(random() * order.size()) % order.size()]);
      const float kind = random();
      if (kind < 0.5f) {
        path->SetMatrix(CMatrix3x3::MakeTranslation(400 * random() - 200, 400 * random() - 200) * path->GetMatrix());
      } else if (kind < 0.8f) {
        path->GetCurves()[0].m_points[2] = PointF{2000 * random(), 2000 * random()};
      } else {
        path->GetLine().m_visible = !path->GetLine().m_visible;
      }
    }
    if (round % 8 == 3) groups[0]->SetMatrix(CMatrix3x3::MakeTranslation(50, -30) * groups[0]->GetMatrix());
    if (round % 8 == 6) root.ChildAdd(square());
    if (round % 8 == 7) static_cast<CGroupBase&>(root).ChildRemove(root.GetKids().front().get());
    record.Update(root, nullptr);
    ExpectNearPaths(root, record, seed);
  }
  record.Forget();
  EXPECT_FALSE(record.PathsMeeting({0, 0, 10, 10}, 0, *std::make_unique<std::vector<CNode*>>()));
}

TEST(DrawnPathsTest, PathsNearAnAreaAreAnsweredOnlyForARecordWithoutRepeatsAndAFiniteArea) {
  Drawing drawing;
  DrawnPaths record;
  std::vector<CNode*> near;
  record.Update(drawing.root, nullptr);
  ASSERT_TRUE(record.PathsMeeting({95, -5, 4, 4}, 0, near));
  EXPECT_EQ(near, std::vector<CNode*>{drawing.paths[1]});
  ASSERT_TRUE(record.PathsMeeting({-1000, -1000, 5000, 5000}, 0, near));
  EXPECT_EQ(near, drawing.paths);
  ASSERT_TRUE(record.PathsMeeting({150, 50, 1, 1}, 0, near));
  EXPECT_TRUE(near.empty());
  // Slack reaches the next square.
  ASSERT_TRUE(record.PathsMeeting({150, 0, 1, 1}, 55, near));
  EXPECT_EQ(near, (std::vector<CNode*>{drawing.paths[1], drawing.paths[2]}));
  EXPECT_FALSE(record.PathsMeeting({std::numeric_limits<float>::quiet_NaN(), 0, 1, 1}, 0, near));
  EXPECT_FALSE(record.PathsMeeting({0, 0, std::numeric_limits<float>::infinity(), 1}, 0, near));
  EXPECT_TRUE(near.empty());

  // A mirror image drawn after its node: the walk draws it, not the record's answer.
  auto multiply = std::make_shared<Multiply>();
  ASSERT_FALSE(multiply->GetMatrices().empty());
  drawing.paths[0]->SetMultiply(multiply);
  record.Update(drawing.root, multiply);
  EXPECT_FALSE(record.PathsMeeting({95, -5, 4, 4}, 0, near));
  record.Update(drawing.root, nullptr);
  EXPECT_TRUE(record.PathsMeeting({95, -5, 4, 4}, 0, near));
}

namespace {

std::shared_ptr<CKyvBezierPath> Triples(float x0, float y0, Color colour) {
  auto path = std::make_shared<CKyvBezierPath>();
  const PointF points[] = {{x0, y0},          {x0, y0},          {x0 + 5, y0 - 3}, {x0 + 10, y0},
                           {x0 + 10, y0 + 5}, {x0 + 10, y0 + 10}, {x0, y0 + 10},    {x0, y0 + 10},
                           {x0, y0}};
  const StatesBezierPoint states[] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle,
                                      StatesBezierPoint::Handle, StatesBezierPoint::Smooth, StatesBezierPoint::Handle,
                                      StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  path->AddCurveWithPointTriples(points, states, std::size(points));
  path->GetFill().m_colour = colour;
  path->GetFill().InitializeDefaultGradientColours();
  return path;
}

// Squares and paths of Bezier triples at the top, in a group and in a group inside it,
// some with robot lines, with a path of no drawn kind's neighbours around them.
struct NestedDrawing {
  CRoot root;
  std::shared_ptr<CGroup> outer = std::make_shared<CGroup>();
  std::shared_ptr<CGroup> inner = std::make_shared<CGroup>();
  std::vector<CPathBase*> paths;
  NestedDrawing() {
    root.ChildAdd(outer);
    outer->SetMatrix(CMatrix3x3::MakeTranslation(0, 40));
    inner->SetMatrix(CMatrix3x3::MakeTranslation(0, 40));
    for (int i = 0; i < 90; ++i) {
      std::shared_ptr<CPathBase> path;
      if (i % 5 == 3)
        path = Triples(20.0f * i, 0, 0xFF000000u + i);
      else
        path = Square(20.0f * i, 0, 10, 0xFF000000u + i, i % 4 == 0);
      if (i % 9 == 4) path->GetLine().m_type = LineZolt;
      paths.push_back(path.get());
      if (i < 30)
        root.ChildAdd(path);
      else if (i < 60)
        outer->ChildAdd(path);
      else
        inner->ChildAdd(path);
      if (i == 45) outer->ChildAdd(inner);
    }
  }
};

}  // namespace

// Edits of every kind to a path or a matrix above it, none raising a change id, in turn
// on paths at every depth and of both point kinds: each answers what a record made anew
// of the drawing before and after it answers, and the update after it answers nothing.
TEST(DrawnPathsTest, EachEditOfWhatAPathShowsIsAnsweredAsByARecordMadeAnew) {
  using Edit = std::function<void(NestedDrawing&, CPathBase&)>;
  const std::vector<std::pair<std::string, Edit>> edits = {
      {"own matrix", [](NestedDrawing&, CPathBase& p) { p.GetMatrix().m[2] += 1; }},
      {"outer group's matrix", [](NestedDrawing& d, CPathBase&) { d.outer->GetMatrix().m[5] += 1; }},
      {"inner group's matrix", [](NestedDrawing& d, CPathBase&) { d.inner->GetMatrix().m[0] = 1.5f; }},
      {"root's matrix", [](NestedDrawing& d, CPathBase&) { d.root.GetMatrix().m[2] = 3; }},
      {"a point", [](NestedDrawing&, CPathBase& p) {
         if (auto* k = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(&p)) k->GetCurves()[0].m_points[1].x += 2;
         if (auto* k = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(&p)) k->GetCurves()[0].m_points[2].y -= 2;
       }},
      {"a curve more", [](NestedDrawing&, CPathBase& p) {
         if (auto* k = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(&p)) k->GetCurves().push_back(k->GetCurves()[0]);
         if (auto* k = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(&p)) k->GetCurves().push_back(k->GetCurves()[0]);
       }},
      {"selected", [](NestedDrawing&, CPathBase& p) { p.ToggleFlags(kNodeSelected); }},
      {"fill colour", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_colour ^= 0x00102030u; }},
      {"fill type", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_type = FillNone; }},
      {"fill rule", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_option = 1; }},
      {"gradient options", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_gradientOptionA = 2; }},
      {"second gradient option", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_gradientOptionB = 0; }},
      {"gradient start", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_gradientStart.y = -0.0f; }},
      {"gradient end", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_gradientEnd.x = 101; }},
      {"a robot fill parameter", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_zoltFillParams[3] = 7; }},
      {"a gradient stop more", [](NestedDrawing&, CPathBase& p) { p.GetFill().m_gradientColours.push_back({}); }},
      {"a gradient stop's place", [](NestedDrawing&, CPathBase& p) {
         auto& stops = p.GetFill().m_gradientColours;
         if (stops.empty()) stops.push_back({});
         stops.back().position = 0.75f;
       }},
      {"line colour", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_colour = 0xFF00FF00u; }},
      {"line shown", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_visible = !p.GetLine().m_visible; }},
      {"line width", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_width = 0.5f; }},
      {"line type", [](NestedDrawing&, CPathBase& p) {
         p.GetLine().m_type = p.GetLine().m_type == LineZolt ? static_cast<LineType>(0) : LineZolt;
       }},
      {"line cap", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_cap = 0; }},
      {"line join", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_join = 3; }},
      {"miter limit", [](NestedDrawing&, CPathBase& p) { p.GetLine().m_miterLimit = 4; }},
      {"moved to the inner group", [](NestedDrawing& d, CPathBase& p) {
         auto* parent = dynamic_cast<CGroupBase*>(p.GetParent());
         if (parent == nullptr || parent == d.inner.get()) return;
         std::shared_ptr<CNode> held;
         for (const auto& kid : parent->GetKids())
           if (kid.get() == &p) held = kid;
         parent->GetKids().remove(held);
         d.inner->ChildAdd(held);
       }},
  };
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{40}, std::size_t{48},
                               std::size_t{63}, std::size_t{89}}) {
    for (const auto& [name, edit] : edits) {
      SCOPED_TRACE(name + " of path " + std::to_string(at));
      NestedDrawing drawing;
      DrawnPaths record, fresh;
      record.Update(drawing.root, nullptr);
      ASSERT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
      const std::unique_ptr<CNode> before(drawing.root.Clone());
      fresh.Update(*before, nullptr);
      edit(drawing, *drawing.paths[at]);
      const std::unique_ptr<CNode> after(drawing.root.Clone());
      const DrawnPaths::Changes kept = record.Update(drawing.root, nullptr);
      const DrawnPaths::Changes anew = fresh.Update(*after, nullptr);
      ASSERT_EQ(kept.whole, anew.whole);
      ASSERT_EQ(kept.areas.size(), anew.areas.size());
      for (std::size_t i = 0; i < kept.areas.size(); ++i)
        EXPECT_EQ(std::memcmp(&kept.areas[i], &anew.areas[i], sizeof(RectF)), 0) << i;
      EXPECT_EQ(kept.pixels, anew.pixels);
      ASSERT_TRUE(record.RecordedLineReach().has_value());
      EXPECT_EQ(record.RecordedLineReach()->units, fresh.RecordedLineReach()->units);
      EXPECT_EQ(record.RecordedLineReach()->pixels, fresh.RecordedLineReach()->pixels);
      EXPECT_TRUE(record.Update(drawing.root, nullptr).areas.empty());
    }
  }
}

// Random edits of every kind, one to a few between updates: an update that reads only the
// children written since answers and records what one reading every path does from the
// same record.
TEST(DrawnPathsTest, UpdatesOfTheChildrenWrittenAnswerAsUpdatesReadingEveryPath) {
  std::mt19937 random(19);
  for (int drawing = 0; drawing < 30; ++drawing) {
    CRoot root;
    random_drawing_edits::FillRandomly(root, random, 1 + static_cast<int>(random() % 120));
    random_drawing_edits::HeldCurves held;
    DrawnPaths record;
    record.Update(root, nullptr);
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("drawing " + std::to_string(drawing) + ", step " + std::to_string(step));
      const int edits = step % 9 == 8 ? 0 : 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits; ++e) random_drawing_edits::RandomEdit(root, random, held);
      DrawnPaths all = record;
      const DrawnPaths::Changes plain = all.UpdateReadingAll(root, nullptr);
      const DrawnPaths::Changes changes = record.Update(root, nullptr);
      ASSERT_NO_FATAL_FAILURE(ExpectSameChanges(changes, plain));
      ASSERT_TRUE(record.SameRecord(all));
      // Each record a later update starts from: the one that read every path too.
      if (step % 7 == 6) record = all;
    }
  }
}

// Thousands of paths are recorded on the cores: each update answers, and records, as on one
// thread, whatever the edits, a child met in two places and repeats among them.
TEST(DrawnPathsTest, ARecordMadeOnTheCoresIsTheOneMadeOnOneThread) {
  std::mt19937 random(23);
  CRoot root;
  random_drawing_edits::FillRandomly(root, random, 1400);
  random_drawing_edits::HeldCurves held;
  auto multiply = std::make_shared<Multiply>();
  multiply->m_mode = MultiplyCircle;
  multiply->m_circleCount = 3;
  multiply->m_circleMethod = 0;
  const std::shared_ptr<const Multiply> pattern = multiply;
  DrawnPaths one, cores;
  const auto update = [&](DrawnPaths& record, unsigned threads, const std::shared_ptr<const Multiply>& repeats) {
    const KyvSoftware::SharedThreadsScope pool(threads);
    return record.UpdateReadingAll(root, repeats);
  };
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const CNode& top = root;
    const std::vector<std::shared_ptr<CNode>> kids(top.GetKids().begin(), top.GetKids().end());
    for (int e = 0; e < 1 + static_cast<int>(random() % 4); ++e) random_drawing_edits::RandomEdit(root, random, held);
    if (step % 5 == 2) root.ChildAdd(kids[random() % kids.size()]);
    const bool repeats = step % 8 >= 5;
    if (step % 8 == 5) kids[random() % kids.size()]->SetMultiply(pattern);
    const std::shared_ptr<const Multiply>& given = repeats ? pattern : nullptr;
    const DrawnPaths::Changes a = update(one, 1, given);
    const DrawnPaths::Changes b = update(cores, 4, given);
    ASSERT_NO_FATAL_FAILURE(ExpectSameChanges(a, b));
    ASSERT_TRUE(cores.SameRecord(one));
  }
}
