/*
 * Tests how COrderStitchObjects reorders a list of areas in place, along with its colour sort, its
 * layer split and its type comparison. The first tests use small hand-made lists whose result can
 * be worked out on paper. The later ones build pictures from a seed with RandomPicture, run them
 * through OrderOf and compare two Outcomes: plain against quick picking, then a list with left-out
 * areas against one without them. Ordering also writes points and links into the areas, so each
 * run needs a list built for it alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/Progress.h"

namespace sewing_order_test {

using namespace AreaListFixture;
using KyvSoftware::COrderStitchObjects;
using IndexList = COrderStitchObjects::IndexList;
using KyvSoftware::CommonTypes::RectI;

namespace {

const std::vector<KyvSoftware::ColourData> kNoColours;

struct RecordingSink : KyvSoftware::ISubThreadProgress {
  std::vector<int> percents;
  void ReportPercent(std::int32_t percent) override { percents.push_back(percent); }
};

// Notes which area stands where without owning it, so a test can follow the areas through a
// reordering. The pointers hold only while something else keeps the areas alive.
std::vector<CImageArea*> Pointers(const ImageAreaList& areas) {
  std::vector<CImageArea*> out;
  for (const auto& area : areas) out.push_back(area.get());
  return out;
}

// A ring of the given width along the edges of a w x h mask.
std::shared_ptr<CImageArea> Ring(PointI position, int w, int h, int width, Type type, unsigned colour) {
  // The last rectangle is cut out of the first; right and bottom are exclusive. A 30 x 30 ring of
  // width 2 loses columns and rows 2 to 27. Twice the width must stay below w and h, or no hole is
  // left.
  return MakeArea(position, w, h, {{0, 0, w, h}}, type, true, colour, {{width, width, w - width, h - width}});
}

}  // namespace

// Even with no areas the run passes through its steps and ends at 100. The exact list ties this
// test to the step values used by the ordering.
TEST(SewingOrder, EmptyListOnlyReportsProgress) {
  ImageAreaList none;
  COrderStitchObjects order(none, kNoColours);
  RecordingSink sink;
  order.progress = &sink;
  order.OrderStitchObjects();
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(sink.percents, (std::vector<int>{0, 5, 50, 55, 90, 100}));
}

// Either flag alone takes an area out of the ordering. Entries 0, 1, 2 come out as 2, 1, 0, and no
// link is made between them.
TEST(SewingOrder, AreasWithoutStitchesLeadInReverseWithoutLinks) {
  ImageAreaList areas{Block({0, 0}, 4, 4), Block({10, 0}, 4, 4), Block({20, 0}, 4, 4)};
  areas[0]->SetFlag(CImageArea::NoStitches, true);
  areas[1]->SetFlag(CImageArea::UnderlayArea, true);
  areas[2]->SetFlag(CImageArea::NoStitches, true);
  const std::vector<CImageArea*> before = Pointers(areas);
  COrderStitchObjects order(areas, kNoColours);
  order.OrderStitchObjects();
  EXPECT_EQ(Pointers(areas), (std::vector<CImageArea*>{before[2], before[1], before[0]}));
  for (const auto& area : areas) {
    EXPECT_EQ(area->linkType, CImageArea::LinkUndecided);
    EXPECT_TRUE(area->linkPoints.empty());
  }
}

TEST(SewingOrder, SingleAreaIsPickedFromTheCentreWithoutLink) {
  // The area without stitches widens areaRect to (0, 0, 32, 32): the centre (16, 16) lies
  // outside the block, whose nearest outline point is its corner.
  ImageAreaList areas{Block({0, 0}, 10, 10), Block({30, 30}, 2, 2)};
  areas[1]->SetFlag(CImageArea::NoStitches, true);
  CImageArea* block = areas[0].get();
  COrderStitchObjects order(areas, kNoColours);
  order.OrderStitchObjects();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].get(), block);
  EXPECT_EQ(block->startPoint, (PointI{9, 9}));
  EXPECT_EQ(block->linkType, CImageArea::LinkUndecided);
  EXPECT_TRUE(block->linkPoints.empty());
}

TEST(SewingOrder, FullSizeThinBandIsSewnLast) {
  // Colour order puts the band first, so the other layers' indexes must follow it back in.
  auto band = Ring({0, 0}, 30, 30, 2, CImageToCanConverter::Border, 0);
  // The band's mask spans the whole picture, since the other three areas lie within 30 x 30. It
  // must end up even after the line.
  band->SetFlag(CImageArea::ThinBand, true);
  auto fill = Block({5, 5}, 10, 10, CImageToCanConverter::Fill, true, 1);
  auto satin = Block({16, 16}, 8, 8, CImageToCanConverter::Satin, true, 2);
  auto line = Block({20, 5}, 1, 6, CImageToCanConverter::Run, true, 3);
  ImageAreaList areas{line, satin, band, fill};
  COrderStitchObjects order(areas, kNoColours);
  order.OrderStitchObjects();
  EXPECT_EQ(Pointers(areas), (std::vector<CImageArea*>{fill.get(), satin.get(), line.get(), band.get()}));
}

TEST(SewingOrder, TwoFullSizeThinBandsAreLayeredLikeTheRest) {
  auto outer = Ring({0, 0}, 30, 30, 2, CImageToCanConverter::Border, 0);
  auto cross = MakeArea({0, 0}, 30, 30, {{14, 4, 16, 26}}, CImageToCanConverter::Border, true, 4);
  outer->SetFlag(CImageArea::ThinBand, true);
  cross->SetFlag(CImageArea::ThinBand, true);
  auto fill = Block({4, 4}, 8, 8, CImageToCanConverter::Fill, true, 1);
  auto satin = Block({18, 18}, 6, 6, CImageToCanConverter::Satin, true, 2);
  auto line = Block({20, 5}, 1, 6, CImageToCanConverter::Run, true, 3);
  ImageAreaList areas{cross, line, satin, outer, fill};
  COrderStitchObjects order(areas, kNoColours);
  order.OrderStitchObjects();
  const std::vector<CImageArea*> got = Pointers(areas);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], fill.get());
  EXPECT_EQ(got[1], satin.get());
  // The order among these three is left open, hence a set; it still shows that none is lost or
  // doubled.
  EXPECT_EQ((std::set<CImageArea*>(got.begin() + 2, got.end())),
            (std::set<CImageArea*>{outer.get(), cross.get(), line.get()}));
}

// A layer is chosen for a whole colour run, not for one area. Colour 2 is a lone fill and goes to
// l0; colour 1 holds a run and a border and goes to l2; colour 0 mixes satin with fill and colour
// 3 is all satin, so both go to l1. The areas are listed by colour because no colour sort runs
// here.
TEST(SewingOrder, MixedColourRunGoesToTheMiddleLayerFillFirst) {
  ImageAreaList areas{Block({0, 0}, 4, 4, CImageToCanConverter::Satin, true, 0),
                      Block({10, 0}, 4, 4, CImageToCanConverter::Fill, true, 0),
                      Block({20, 0}, 4, 4, CImageToCanConverter::Run, true, 1),
                      Block({30, 0}, 4, 4, CImageToCanConverter::Border, true, 1),
                      Block({40, 0}, 4, 4, CImageToCanConverter::Fill, true, 2),
                      Block({50, 0}, 4, 4, CImageToCanConverter::Satin, true, 3),
                      Block({60, 0}, 4, 4, CImageToCanConverter::Satin, true, 3)};
  COrderStitchObjects order(areas, kNoColours);
  IndexList l0, l1, l2;
  order.SeparateObjectsIntoLayers(l0, l1, l2);
  EXPECT_EQ(l0.vec, (std::vector<int>{4}));
  EXPECT_EQ(l1.vec, (std::vector<int>{0, 1, 5, 6}));
  EXPECT_EQ(l2.vec, (std::vector<int>{2, 3}));
  // Sorts the indexes, not the areas. Type outranks colour: fill 1 passes satin 0, which stays
  // ahead of satins 5 and 6 because colour 0 is below 3.
  order.SortImageAreasByTypeAndColour(l1);
  ASSERT_EQ(l1.size(), 4u);
  EXPECT_EQ(l1[0], 1);
  EXPECT_EQ(l1[1], 0);
  // Equal keys in no particular order.
  EXPECT_EQ((std::set<int>{l1[2], l1[3]}), (std::set<int>{5, 6}));
}

TEST(SewingOrder, TypeThenColourRanksEveryType) {
  auto area = [](Type type, unsigned colour) { return Block({0, 0}, 1, 1, type, true, colour); };
  // In sorted order: fill, satin, type 4, border, run, then the further types by type.
  const std::vector<std::shared_ptr<CImageArea>> ranked{
      area(CImageToCanConverter::Fill, 3),       area(CImageToCanConverter::Fill, 4),
      area(CImageToCanConverter::Satin, 0),      area(static_cast<Type>(4), 0),
      area(CImageToCanConverter::Border, 0),     area(CImageToCanConverter::Run, 0),
      area(CImageToCanConverter::Run, 9),        area(CImageToCanConverter::Null, 0),
      area(CImageToCanConverter::QuickBorder, 1), area(CImageToCanConverter::QuickBorder, 2),
      area(CImageToCanConverter::QuickMotif, 0)};
  // All 11 x 11 = 121 pairs are tried, and a < b is the right answer because no two entries share
  // a key. An entry compared with itself must give false, as std::sort demands of its comparison.
  for (std::size_t a = 0; a < ranked.size(); ++a)
    for (std::size_t b = 0; b < ranked.size(); ++b)
      EXPECT_EQ(KyvSoftware::CompareTypeThenColour(ranked[a], ranked[b]), a < b) << a << " " << b;
}

TEST(SewingOrder, ColourSortGroupsEqualColours) {
  ImageAreaList areas;
  for (unsigned colour : {3u, 1u, 2u, 1u, 3u, 0u}) areas.push_back(Block({0, 0}, 1, 1, CImageToCanConverter::Fill, true, colour));
  const std::vector<CImageArea*> before = Pointers(areas);
  const std::set<CImageArea*> all(before.begin(), before.end());
  COrderStitchObjects::SortImageAreasByColour(areas);
  std::vector<unsigned> colours;
  for (const auto& area : areas) colours.push_back(area->colourIndex);
  EXPECT_EQ(colours, (std::vector<unsigned>{0, 1, 1, 2, 3, 3}));
  const std::vector<CImageArea*> after = Pointers(areas);
  // Equal colours may come out in any order, so the areas are compared only as a set, which shows
  // that the sort dropped and doubled none.
  EXPECT_EQ(std::set<CImageArea*>(after.begin(), after.end()), all);
}

TEST(SewingOrder, QuickBordersNearestFirstFromTheCentre) {
  auto a = Block({0, 0}, 5, 5, CImageToCanConverter::QuickBorder, true, 0);
  auto b = Block({20, 0}, 5, 5, CImageToCanConverter::QuickBorder, true, 0);
  auto c = Block({35, 0}, 5, 5, CImageToCanConverter::QuickBorder, true, 0);
  auto hidden = Block({0, 20}, 2, 2, CImageToCanConverter::Null, false, 0);
  hidden->SetFlag(CImageArea::NoStitches, true);
  ImageAreaList areas{a, b, hidden, c};
  COrderStitchObjects order(areas, kNoColours);
  RecordingSink sink;
  order.progress = &sink;
  // From (20, 11) the closest point of b is (20, 4), 7 away, against more than 16 for a and c.
  // From b, c is 11 columns away and a is 16.
  order.OrderQuickBorderObjects();
  // areaRect is (0, 0, 40, 22): its centre (20, 11) is nearest b; c is nearer b than a is.
  EXPECT_EQ(Pointers(areas), (std::vector<CImageArea*>{hidden.get(), b.get(), c.get(), a.get()}));
  EXPECT_EQ(sink.percents.front(), 0);
  EXPECT_EQ(sink.percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(sink.percents.begin(), sink.percents.end()));
  // A link is kept by the area it leaves: b is sewn first and links onward, while a is last and
  // has nothing to link to.
  EXPECT_NE(b->linkType, CImageArea::LinkUndecided);
  EXPECT_EQ(a->linkType, CImageArea::LinkUndecided);
}

TEST(SewingOrder, OrderingJoinsFillsAcrossALineBeforeLayering) {
  auto first = Block({0, 0}, 20, 20, CImageToCanConverter::Fill, true, 1);
  auto later = Block({23, 0}, 20, 20, CImageToCanConverter::Fill, true, 1);
  auto line = Block({20, 0}, 3, 20, CImageToCanConverter::Run, true, 2);
  ImageAreaList areas{line, later, first};
  COrderStitchObjects order(areas, kNoColours);
  order.scaleX = order.scaleY = 0.25;
  order.allowNonFillJoins = false;
  order.OrderStitchObjects();
  ASSERT_EQ(areas.size(), 2u);
  // The earlier fill of the colour run took the other; the line is sewn on top.
  EXPECT_EQ(areas[1].get(), line.get());
  EXPECT_EQ(areas[0]->mask->GetSize(), (KyvSoftware::CommonTypes::SizeI{43, 20}));
  // 43 x 20 = 860: the two fills of 400 plus the 60 pixels under the line, so the joined fill runs
  // on beneath it.
  EXPECT_EQ(areas[0]->pixelCount, 860u);
}

}  // namespace sewing_order_test

namespace sewing_order_test {

namespace {

// A picture of random areas: lattices of equal blocks (equal distances everywhere), rings,
// specks, lines and blocks over others, of few colours and every type, some fixed, some
// thin bands or without stitches.
ImageAreaList RandomPicture(std::uint32_t seed) {
  // Advances this call's own copy of the seed, so the same seed builds the same picture again, on
  // which the comparing tests rely. The low 8 bits are dropped because they repeat after short
  // periods in such a generator. Adding or removing a draw changes everything drawn after it.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return below == 0 ? 0u : (seed >> 8) % below;
  };
  using C = CImageToCanConverter;
  const Type types[] = {C::Fill, C::Fill, C::Fill, C::Satin, C::Border, C::Run, C::QuickRun, C::Satin};
  const unsigned colours = 1 + next(4);
  ImageAreaList areas;
  auto add = [&](std::shared_ptr<CImageArea> area) {
    if (next(12) == 0) area->SetFlag(CImageArea::ThinBand, true);
    if (next(40) == 0) area->SetFlag(CImageArea::NoStitches, true);
    // A fixed area starts on its mask, now and then a little beside it.
    const int beside = next(6) == 0 ? 3 : 0;
    // Adjustable areas keep the start they were made with. For a fixed area 4 pixels wide and
    // beside 3, a draw of 0 to 9 less 3 gives -3 to 6, while the mask has columns 0 to 3.
    if (!area->creator->CanStartEndBeAdjusted())
      area->startPoint = {
          static_cast<int>(next(static_cast<std::uint32_t>(area->mask->GetSize().width + 2 * beside))) - beside,
          static_cast<int>(next(static_cast<std::uint32_t>(area->mask->GetSize().height + 2 * beside))) - beside};
    areas.push_back(std::move(area));
  };
  const int lattices = 1 + static_cast<int>(next(3));
  for (int l = 0; l < lattices; ++l) {
    const int side = 2 + static_cast<int>(next(6)), gap = static_cast<int>(next(4)), count = 3 + static_cast<int>(next(9));
    const PointI origin{static_cast<int>(next(40)), static_cast<int>(next(40))};
    const Type type = types[next(8)];
    const bool fixed = next(5) == 0;
    for (int y = 0; y < count; ++y)
      for (int x = 0; x < count; ++x)
        if (next(9) != 0)
          add(Block({origin.x + x * (side + gap), origin.y + y * (side + gap)}, side, side, type, !fixed,
                    next(3) == 0 ? next(colours) : static_cast<unsigned>(l) % colours));
  }
  const int others = static_cast<int>(next(25));
  for (int k = 0; k < others; ++k) {
    const PointI at{static_cast<int>(next(120)), static_cast<int>(next(120))};
    const int w = 1 + static_cast<int>(next(20)), h = 1 + static_cast<int>(next(20));
    const Type type = types[next(8)];
    const bool adjustable = next(4) != 0;
    const unsigned colour = next(colours);
    switch (next(3)) {
      case 0: add(Block(at, w, h, type, adjustable, colour)); break;
      // A ring needs more than 4 pixels each way: at 5 with width 2 a hole of one pixel is left,
      // at 4 none would be.
      case 1: add(w > 4 && h > 4 ? Ring(at, w, h, 1 + static_cast<int>(next(2)), type, colour)
                                 : Block(at, w, h, type, adjustable, colour));
              break;
      default: {
        // A line one pixel wide, or a speck: outlines that come back through their start.
        const bool across = next(2) == 0;
        add(Block(at, across ? w : 1, across ? 1 : h, type, adjustable, colour));
      }
    }
  }
  return areas;
}

// The two lists run in step: points[i] belongs to order[i]. The pointers do not own, so the
// ordered list must outlive this.
struct Outcome {
  std::vector<CImageArea*> order;
  std::vector<std::vector<int>> points;
};

// Scale and join settings are the same for every run, so two outcomes can differ only through the
// list, plain or quickBorders.
Outcome OrderOf(ImageAreaList& areas, bool plain, bool quickBorders) {
  COrderStitchObjects order(areas, kNoColours);
  order.plainPicking = plain;
  order.scaleX = order.scaleY = 0.1;
  order.allowNonFillJoins = false;
  if (quickBorders)
    order.OrderQuickBorderObjects();
  else
    order.OrderStitchObjects();
  Outcome outcome;
  outcome.order = Pointers(areas);
  for (const auto& area : areas) {
    // Everything goes into one row of numbers so that a single comparison covers it. The first
    // five places are fixed and each link point adds two: two link points make a row of 9.
    std::vector<int> p{area->startPoint.x, area->startPoint.y, area->endPoint.x, area->endPoint.y, area->linkType};
    for (const PointI& q : area->linkPoints) {
      p.push_back(q.x);
      p.push_back(q.y);
    }
    outcome.points.push_back(std::move(p));
  }
  return outcome;
}

}  // namespace

TEST(SewingOrder, QuickPicksAreThoseOfThePlainSearchOverTheWholeList) {
  int compared = 0;
  for (std::uint32_t seed = 1; seed <= 250; ++seed) {
    SCOPED_TRACE(seed);
    // Every fifth picture as a quick border design: one list, nothing touching.
    const bool quickBorders = seed % 5 == 0;
    // Built twice from one seed, because the first run leaves its points, links and joins in the
    // areas it was given.
    ImageAreaList plainAreas = RandomPicture(seed), quickAreas = RandomPicture(seed);
    const Outcome plain = OrderOf(plainAreas, true, quickBorders);
    const Outcome quick = OrderOf(quickAreas, false, quickBorders);
    ASSERT_EQ(plain.order.size(), quick.order.size());
    for (std::size_t i = 0; i < plain.order.size(); ++i) {
      // The two lists were made alike: an area is known by its place in its own list.
      ASSERT_EQ(plain.order[i]->position, quick.order[i]->position) << "entry " << i;
      ASSERT_EQ(plain.order[i]->mask->GetSize(), quick.order[i]->mask->GetSize()) << "entry " << i;
      ASSERT_EQ(plain.points[i], quick.points[i]) << "entry " << i;
    }
    compared += static_cast<int>(plain.order.size());
  }
  // Keeps the test from passing on nearly empty pictures: 6000 entries over 250 seeds is 24 a
  // picture.
  EXPECT_GT(compared, 6000);
}

// The areas without stitches and the underlay areas lead, last first; the rest are ordered
// as a list of them alone would be, whatever share of the list is left out and wherever.
TEST(SewingOrder, LeftOutAreasLeadAndTheRestAreOrderedAsWithoutThem) {
  int leftOutSeen = 0;
  for (std::uint32_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    const bool quickBorders = seed % 4 == 0;
    // None, a few, about half, or all but a few left out; runs of them at either end too.
    const std::uint32_t share = seed % 5;
    // Entry k is the same area built twice: all is ordered complete, and rest supplies untouched
    // twins for the shorter list.
    ImageAreaList all = RandomPicture(seed), rest = RandomPicture(seed);
    std::vector<std::size_t> leftOut;
    ImageAreaList kept;
    std::uint32_t pick = seed * 2654435761u;
    for (std::size_t k = 0; k < all.size(); ++k) {
      pick = pick * 1103515245u + 12345u;
      const std::uint32_t draw = (pick >> 8) % 8;
      // Marks the first and last three places. Adding 3 to k, not taking 3 from the unsigned size,
      // avoids wrapping on a very short list.
      const bool end = k < 3 || k + 3 >= all.size();
      bool out = all[k]->HasFlag(CImageArea::NoStitches);
      if (share == 1 && draw == 0) out = true;
      if (share == 2 && draw < 4) out = true;
      if (share == 3 && draw != 0) out = true;
      if (share == 4 && end) out = true;
      if (out) {
        all[k]->SetFlag(draw % 2 == 0 ? CImageArea::NoStitches : CImageArea::UnderlayArea, true);
        leftOut.push_back(k);
      } else {
        kept.push_back(rest[k]);
      }
    }
    // The map spans every area, left out or not: one left-out block over the same span
    // stands for them all beside the others.
    RectI span = COrderStitchObjects::AreaRectangle(*all.front());
    for (const auto& area : all) {
      const RectI r = COrderStitchObjects::AreaRectangle(*area);
      span = {std::min(span.left, r.left), std::min(span.top, r.top), std::max(span.right, r.right),
              std::max(span.bottom, r.bottom)};
    }
    auto cover = Block({span.left, span.top}, span.right - span.left, span.bottom - span.top);
    cover->SetFlag(CImageArea::NoStitches, true);
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2), cover);
    const std::vector<CImageArea*> before = Pointers(all);
    const Outcome whole = OrderOf(all, false, quickBorders);
    const Outcome alone = OrderOf(kept, false, quickBorders);
    ASSERT_EQ(whole.order.size(), leftOut.size() + alone.order.size() - 1);
    ASSERT_EQ(alone.order.front(), cover.get());
    // With places 2, 5 and 7 left out, entries 0, 1 and 2 must be the areas once at 7, 5 and 2.
    for (std::size_t i = 0; i < leftOut.size(); ++i)
      ASSERT_EQ(whole.order[i], before[leftOut[leftOut.size() - 1 - i]]) << "entry " << i;
    for (std::size_t i = 1; i < alone.order.size(); ++i) {
      // Skips cover at entry 0 of alone: with 4 areas left out, alone entry 1 is compared with
      // whole entry 4.
      const std::size_t at = leftOut.size() + i - 1;
      ASSERT_EQ(whole.order[at]->position, alone.order[i]->position) << "entry " << at;
      ASSERT_EQ(whole.order[at]->mask->GetSize(), alone.order[i]->mask->GetSize()) << "entry " << at;
      ASSERT_EQ(whole.points[at], alone.points[i]) << "entry " << at;
    }
    leftOutSeen += static_cast<int>(leftOut.size());
  }
  EXPECT_GT(leftOutSeen, 1000);
}

}  // namespace sewing_order_test
