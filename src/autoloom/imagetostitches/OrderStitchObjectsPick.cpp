// The nearest-first picking of one layer over a waiting list kept in two parts. After every
// pick the same-colour move leaves the list as a front of one colour, every entry of it
// free to be sewn, followed by the rest in the layer's order less what has left it: the
// next move reverses the front and puts the rest's newly free entries of the colour before
// it. So the front is held with a direction and the rest as a linked list, the free entries
// of the rest by colour, and the front's areas in a grid by their sampled points: each pick
// then costs the areas it looks at rather than a pass over the waiting list. Whatever this
// form does not cover goes to the plain search over the list written out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;

namespace {

// Bounds (right and bottom inclusive) within an edge rectangle (right and bottom exclusive).
bool Within(const RectI& bounds, const RectI& rect) {
  return rect.left <= bounds.left && rect.top <= bounds.top && bounds.right < rect.right && bounds.bottom < rect.bottom;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

struct COrderStitchObjects::QuickWaiting {
  enum : char { Out = 0, InFront = 1, InRest = 2 };

  COrderStitchObjects& order;
  const IndexList& layer;
  const std::size_t size;
  std::vector<char> state;          // per area
  std::vector<int> place;           // per area: its slot in the front, or its place in the layer
  std::vector<int> nextRest, prevRest;  // by place in the layer; -1 for none
  int restHead = -1;
  // The front: slots [lo, hi) of which dead ones hold -1; read backwards when reversed.
  std::vector<int> slots;
  int lo = 0, hi = 0, frontLive = 0;
  bool reversed = false;
  unsigned int frontColour = 0;
  std::vector<int> blockers;  // per area: waiting areas that keep it back
  std::vector<int> colourSlot;  // per area: its colour's entry in free
  std::vector<std::vector<int>> free;  // per colour: rest entries no waiting area keeps back
  // The front's areas by the bounds of their samples: cells of side cellSide over areaRect,
  // an area in every cell its bounds reach; bounds over many cells go to wide.
  int cellSide = 1, across = 0, down = 0;
  std::vector<std::vector<int>> cells;
  std::vector<int> wide;
  std::vector<RectI> bounds;        // per area, while in the front
  std::vector<RectI> cellSpan;      // per area: the cells it is in (left, top, right, bottom inclusive); empty when wide
  std::vector<char> outside;        // per area: samples outside its rectangle
  int frontOutside = 0;
  std::vector<unsigned int> seen;
  unsigned int stamp = 0;
  std::vector<char> inPrefix, prefixFree;  // per area, for the pick being made
  std::vector<int> prefix;
  // The two parts no longer describe the list after the same-colour move: the list is
  // written out and the move made on it.
  bool plainRest = false;

  QuickWaiting(COrderStitchObjects& o, const IndexList& l) : order(o), layer(l), size(l.size()) {
    const std::size_t n = order.areas.size();
    state.assign(n, Out);
    place.assign(n, -1);
    blockers.assign(n, 0);
    colourSlot.assign(n, -1);
    bounds.resize(n);
    cellSpan.resize(n);
    outside.assign(n, 0);
    seen.assign(n, 0);
    inPrefix.assign(n, 0);
    prefixFree.assign(n, 0);
    nextRest.assign(size, -1);
    prevRest.assign(size, -1);
    slots.assign(2 * size + 2, -1);
    lo = hi = static_cast<int>(size) + 1;
    std::unordered_map<unsigned int, int> slotOfColour;
    for (std::size_t k = 0; k < size; ++k) {
      const int a = layer[k];
      const auto at = static_cast<std::size_t>(a);
      state[at] = InRest;
      place[at] = static_cast<int>(k);
      nextRest[k] = k + 1 < size ? static_cast<int>(k) + 1 : -1;
      prevRest[k] = static_cast<int>(k) - 1;
      const auto found = slotOfColour.emplace(order.ColourOf(a), static_cast<int>(slotOfColour.size())).first;
      colourSlot[at] = found->second;
    }
    restHead = size != 0 ? 0 : -1;
    free.resize(slotOfColour.size());
    for (std::size_t k = 0; k < size; ++k)
      for (const int v : order.touchedBy[static_cast<std::size_t>(layer[k])]) ++blockers[static_cast<std::size_t>(v)];
    for (std::size_t k = 0; k < size; ++k)
      if (blockers[static_cast<std::size_t>(layer[k])] == 0)
        free[static_cast<std::size_t>(colourSlot[static_cast<std::size_t>(layer[k])])].push_back(layer[k]);
    // About one cell an area.
    const std::int64_t width = std::int64_t{order.areaRect.right} - order.areaRect.left;
    const std::int64_t height = std::int64_t{order.areaRect.bottom} - order.areaRect.top;
    const double side = std::sqrt(static_cast<double>(std::max<std::int64_t>(width * height, 1)) /
                                  static_cast<double>(std::max<std::size_t>(size, 1)));
    cellSide = static_cast<int>(std::clamp(side, 4.0, 1.0e6));
    across = static_cast<int>(std::max<std::int64_t>(1, (width + cellSide - 1) / cellSide));
    down = static_cast<int>(std::max<std::int64_t>(1, (height + cellSide - 1) / cellSide));
    if (static_cast<std::int64_t>(across) * down > static_cast<std::int64_t>(4 * size + 64)) across = down = 0;
    cells.resize(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
  }

  std::size_t Waiting() const { return static_cast<std::size_t>(frontLive) + restCount; }
  std::size_t restCount = 0;

  // Where an entry stands in the waiting list: the front before the rest.
  std::int64_t PositionOf(int a) const {
    const auto at = static_cast<std::size_t>(a);
    if (state[at] == InFront) return reversed ? -std::int64_t{place[at]} : std::int64_t{place[at]};
    return std::int64_t{4} * static_cast<std::int64_t>(size) + 8 + place[at];
  }

  int CellX(std::int64_t x) const { return static_cast<int>((x - order.areaRect.left) / cellSide); }
  int CellY(std::int64_t y) const { return static_cast<int>((y - order.areaRect.top) / cellSide); }
  bool InGrid(const RectI& b) const {
    return across > 0 && b.left >= order.areaRect.left && b.top >= order.areaRect.top && b.right < order.areaRect.right &&
           b.bottom < order.areaRect.bottom;
  }

  void Index(int a) {
    const auto at = static_cast<std::size_t>(a);
    Samples scratch;
    const Samples& s = order.SamplesOf(a, scratch);
    bounds[at] = s.bounds;
    outside[at] = Within(s.bounds, order.RectangleOf(a)) ? 0 : 1;
    frontOutside += outside[at];
    RectI span{0, 0, -1, -1};
    if (InGrid(s.bounds)) {
      span = RectI{CellX(s.bounds.left), CellY(s.bounds.top), CellX(s.bounds.right), CellY(s.bounds.bottom)};
      if (std::int64_t{span.right - span.left + 1} * (span.bottom - span.top + 1) > 16) span = RectI{0, 0, -1, -1};
    }
    cellSpan[at] = span;
    if (span.right < span.left) {
      wide.push_back(a);
      return;
    }
    for (int y = span.top; y <= span.bottom; ++y)
      for (int x = span.left; x <= span.right; ++x) cells[static_cast<std::size_t>(y) * across + x].push_back(a);
  }

  void Unindex(int a) {
    const auto at = static_cast<std::size_t>(a);
    frontOutside -= outside[at];
    auto drop = [a](std::vector<int>& list) {
      const auto found = std::find(list.begin(), list.end(), a);
      if (found == list.end()) return;
      *found = list.back();
      list.pop_back();
    };
    const RectI& span = cellSpan[at];
    if (span.right < span.left) {
      drop(wide);
      return;
    }
    for (int y = span.top; y <= span.bottom; ++y)
      for (int x = span.left; x <= span.right; ++x) drop(cells[static_cast<std::size_t>(y) * across + x]);
  }

  void PushFront(int a) {
    const auto at = static_cast<std::size_t>(a);
    const int slot = reversed ? hi++ : --lo;
    slots[static_cast<std::size_t>(slot)] = a;
    place[at] = slot;
    state[at] = InFront;
    ++frontLive;
    Index(a);
  }

  void Unlink(int a) {
    const auto k = place[static_cast<std::size_t>(a)];
    const int before = prevRest[static_cast<std::size_t>(k)], after = nextRest[static_cast<std::size_t>(k)];
    if (before >= 0) nextRest[static_cast<std::size_t>(before)] = after;
    else restHead = after;
    if (after >= 0) prevRest[static_cast<std::size_t>(after)] = before;
    --restCount;
  }

  // The front in its order.
  template <class Visit>
  void ForFront(Visit visit) const {
    if (!reversed) {
      for (int s = lo; s < hi; ++s)
        if (slots[static_cast<std::size_t>(s)] >= 0) visit(slots[static_cast<std::size_t>(s)]);
    } else {
      for (int s = hi; s-- > lo;)
        if (slots[static_cast<std::size_t>(s)] >= 0) visit(slots[static_cast<std::size_t>(s)]);
    }
  }

  // The waiting list as the plain picking holds it.
  IndexList WrittenOut() const {
    IndexList list;
    list.vec.reserve(Waiting());
    ForFront([&](int a) { list.vec.push_back(a); });
    for (int k = restHead; k >= 0; k = nextRest[static_cast<std::size_t>(k)]) list.vec.push_back(layer[static_cast<std::size_t>(k)]);
    return list;
  }

  // Takes the pick off the list, frees what it kept back and moves its colour to the front.
  void Take(int picked) {
    const auto at = static_cast<std::size_t>(picked);
    if (state[at] == InFront) {
      slots[static_cast<std::size_t>(place[at])] = -1;
      --frontLive;
      Unindex(picked);
    } else if (state[at] == InRest) {
      Unlink(picked);
    }
    state[at] = Out;
    for (const int v : order.touchedBy[at]) {
      const auto vat = static_cast<std::size_t>(v);
      if (--blockers[vat] == 0 && state[vat] == InRest)
        free[static_cast<std::size_t>(colourSlot[vat])].push_back(v);
    }
    const unsigned int colour = order.ColourOf(picked);
    if (frontLive > 0 && colour != frontColour) {
      plainRest = true;
      return;
    }
    MoveColour(colour, static_cast<std::size_t>(colourSlot[at]));
  }

  // The same-colour move after a pick of the colour.
  void MoveColour(unsigned int colour, std::size_t slotOfColour) {
    std::vector<int>& freed = free[slotOfColour];
    freed.erase(std::remove_if(freed.begin(), freed.end(),
                               [this](int v) { return state[static_cast<std::size_t>(v)] != InRest; }),
                freed.end());
    std::sort(freed.begin(), freed.end(),
              [this](int a, int b) { return place[static_cast<std::size_t>(a)] < place[static_cast<std::size_t>(b)]; });
    if (frontLive == 0 && freed.empty()) return;
    reversed = !reversed;
    for (const int v : freed) {
      Unlink(v);
      PushFront(v);
    }
    freed.clear();
    frontColour = colour;
    Compact();
  }

  // Dead slots are dropped once they outnumber the living.
  void Compact() {
    if (hi - lo <= 2 * frontLive + 16) return;
    std::vector<int> live;
    live.reserve(static_cast<std::size_t>(frontLive));
    for (int s = lo; s < hi; ++s)
      if (slots[static_cast<std::size_t>(s)] >= 0) live.push_back(slots[static_cast<std::size_t>(s)]);
    std::fill(slots.begin() + lo, slots.begin() + hi, -1);
    const int centre = static_cast<int>(size) + 1;
    lo = centre - frontLive / 2;
    hi = lo;
    for (const int a : live) {
      slots[static_cast<std::size_t>(hi)] = a;
      place[static_cast<std::size_t>(a)] = hi++;
    }
  }
};

int COrderStitchObjects::PickPlainly(IndexList& remaining, IndexList& picked, int previous, const PointI& centre,
                                     const IndexList& layerTable, const std::uint8_t* matrix, unsigned total) {
  while (remaining.size() != 0) {
    ThrowIfStopRequested();
    if (total >= 2) SetProgress(total - static_cast<unsigned>(remaining.size()), total);
    if (previous == -1) previous = FindNearestObject(centre, remaining, matrix);
    else previous = FindNearestObject(previous, remaining, layerTable, matrix);
    picked.push_back(previous);
  }
  return previous;
}

int COrderStitchObjects::PickLayerQuickly(IndexList& layerList, int previous, const PointI& centre,
                                          const IndexList& layerTable, const std::uint8_t* matrix) {
  IndexList picked;
  picked.vec.reserve(layerList.size());
  const auto total = static_cast<unsigned>(layerList.size());
  if (matrix == nullptr || matrix != touchingMatrix || keptBackBy.size() != areas.size()) {
    IndexList remaining = layerList;
    previous = PickPlainly(remaining, picked, previous, centre, layerTable, matrix, total);
    layerList = picked;
    return previous;
  }
  const IndexList layer = layerList;
  QuickWaiting w(*this, layer);
  w.restCount = layer.size();
  std::vector<int> candidates;
  std::vector<PointI> a;

  while (w.Waiting() != 0) {
    ThrowIfStopRequested();
    if (total >= 2) SetProgress(total - static_cast<unsigned>(w.Waiting()), total);
    if (previous == -1) {
      // The first pick of all, from the centre: once, over the list written out.
      IndexList list = w.WrittenOut();
      previous = FindNearestObject(centre, list, matrix);
      picked.push_back(previous);
      w.Take(previous);
      if (w.plainRest) break;
      continue;
    }
    CImageArea& before = Area(previous);
    // The leading run: the front, then the rest's leading entries of its colour.
    const int head = w.frontLive > 0 ? -1 : layer[static_cast<std::size_t>(w.restHead)];
    const unsigned int colour = w.frontLive > 0 ? w.frontColour : ColourOf(head);
    if (w.frontLive > 0 && colour != before.colourIndex) {
      // Only a fresh layer starts on another colour, and its front is empty.
      IndexList remaining = w.WrittenOut();
      previous = PickPlainly(remaining, picked, previous, centre, layerTable, matrix, total);
      layerList = picked;
      return previous;
    }
    const bool byLayer = colour != before.colourIndex;
    const int headLayer = byLayer ? layerTable[static_cast<std::size_t>(head)] : 0;
    w.prefix.clear();
    for (int k = w.restHead; k >= 0; k = w.nextRest[static_cast<std::size_t>(k)]) {
      const int e = layer[static_cast<std::size_t>(k)];
      if (ColourOf(e) != colour) break;
      if (byLayer && layerTable[static_cast<std::size_t>(e)] != headLayer) break;
      w.prefix.push_back(e);
    }
    for (const int e : w.prefix) w.inPrefix[static_cast<std::size_t>(e)] = 1;
    // Only the run counts as waiting here: the front is free of every waiting area, the
    // rest's entries are asked of the run.
    for (const int e : w.prefix) {
      bool isFree = true;
      for (const int u : keptBackBy[static_cast<std::size_t>(e)]) {
        const auto uat = static_cast<std::size_t>(u);
        if (w.state[uat] == QuickWaiting::InFront || w.inPrefix[uat] != 0) {
          isFree = false;
          break;
        }
      }
      w.prefixFree[static_cast<std::size_t>(e)] = isFree ? 1 : 0;
    }
    // The first free entry of the run touching the previous area.
    int touching = -1;
    std::int64_t touchingAt = std::numeric_limits<std::int64_t>::max();
    for (const int u : touchingOf[static_cast<std::size_t>(previous)]) {
      const auto uat = static_cast<std::size_t>(u);
      const bool inRun = w.state[uat] == QuickWaiting::InFront || (w.inPrefix[uat] != 0 && w.prefixFree[uat] != 0);
      if (!inRun) continue;
      const std::int64_t at = w.PositionOf(u);
      if (at < touchingAt) {
        touchingAt = at;
        touching = u;
      }
    }

    PointI end{0, 0}, start{0, 0};
    int result = w.frontLive > 0 ? -1 : head;
    auto freePrefix = [&]() {
      candidates.clear();
      for (const int e : w.prefix)
        if (w.prefixFree[static_cast<std::size_t>(e)] != 0) candidates.push_back(e);
    };
    auto plainAmongFree = [&]() {
      candidates.clear();
      w.ForFront([&](int e) { candidates.push_back(e); });
      for (const int e : w.prefix)
        if (w.prefixFree[static_cast<std::size_t>(e)] != 0) candidates.push_back(e);
      FindNearestObjectInShortList(previous, candidates.data(), static_cast<int>(candidates.size()), end, result, start);
    };
    if (touching >= 0) {
      PickTouching(previous, touching, end, result, start);
    } else if (w.frontLive == 0) {
      freePrefix();
      if (!candidates.empty())
        FindNearestObjectInShortList(previous, candidates.data(), static_cast<int>(candidates.size()), end, result, start);
      else
        FindNearestObjectInShortList(previous, w.prefix.data(), static_cast<int>(w.prefix.size()), end, result, start);
    } else {
      // The nearest of the front by its grid and of the rest's free entries, the earlier in
      // the list on equal distances: what the scan in list order settles on.
      GetMatchingPoints(before, a);
      if (a.size() >= 2 && a.back() == a.front()) a.pop_back();
      Samples sa;
      Sample(a, before.position, sa);
      freePrefix();
      bool quick = !(a.size() >= 2 && a.back() == a.front()) && !sa.points.empty() &&
                   Within(sa.bounds, RectangleOf(previous)) && w.frontOutside == 0 && w.InGrid(sa.bounds);
      Samples scratch;
      for (const int e : candidates) {
        const Samples& sb = SamplesOf(e, scratch);
        if (!Within(sb.bounds, RectangleOf(e))) quick = false;
      }
      if (!quick) {
        plainAmongFree();
      } else {
        double best = kInfinity;
        std::int64_t bestAt = 0;
        auto consider = [&](int e, const RectI box) {
          if (std::sqrt(static_cast<double>(SquaredDistanceBetweenBounds(sa.bounds, box))) > best) return;
          const Samples& sb = SamplesOf(e, scratch);
          PointI pointA{0, 0}, pointB{0, 0};
          const double d = std::sqrt(static_cast<double>(ClosestSamples(sa, sb, pointA, pointB)));
          const std::int64_t at = w.PositionOf(e);
          if (d < best || (d == best && at < bestAt)) {
            best = d;
            bestAt = at;
            result = e;
            end = pointA;
            start = pointB;
          }
        };
        if (++w.stamp == 0) {
          std::fill(w.seen.begin(), w.seen.end(), 0u);
          w.stamp = 1;
        }
        auto visitCell = [&](int x, int y) {
          for (const int e : w.cells[static_cast<std::size_t>(y) * w.across + x]) {
            const auto eat = static_cast<std::size_t>(e);
            if (w.seen[eat] == w.stamp) continue;
            w.seen[eat] = w.stamp;
            consider(e, w.bounds[eat]);
          }
        };
        for (const int e : w.wide) consider(e, w.bounds[static_cast<std::size_t>(e)]);
        const int x0 = w.CellX(sa.bounds.left), y0 = w.CellY(sa.bounds.top);
        const int x1 = w.CellX(sa.bounds.right), y1 = w.CellY(sa.bounds.bottom);
        for (int ring = 0;; ++ring) {
          const int left = x0 - ring, top = y0 - ring, right = x1 + ring, bottom = y1 + ring;
          for (int y = std::max(top, 0); y <= std::min(bottom, w.down - 1); ++y) {
            const bool edgeRow = ring == 0 || y == top || y == bottom;
            for (int x = std::max(left, 0); x <= std::min(right, w.across - 1); ++x) {
              if (!edgeRow && x != left && x != right) {
                x = std::max(x, right - 1);
                continue;
              }
              visitCell(x, y);
            }
          }
          if (left <= 0 && top <= 0 && right >= w.across - 1 && bottom >= w.down - 1) break;
          // Every area not yet looked at lies at least this far from the samples.
          if (static_cast<double>(static_cast<std::int64_t>(ring) * w.cellSide + 1) > best) break;
        }
        for (const int e : candidates) consider(e, SamplesOf(e, scratch).bounds);
      }
    }
    for (const int e : w.prefix) w.inPrefix[static_cast<std::size_t>(e)] = 0;

    if (IsAdjustable(before)) before.endPoint = end - before.position;
    CImageArea& next = Area(result);
    if (IsAdjustable(next)) next.startPoint = start - next.position;
    w.Take(result);
    previous = result;
    picked.push_back(result);
    if (w.plainRest) break;
  }
  if (w.plainRest) {
    IndexList remaining = w.WrittenOut();
    MoveShapeOfSameColourToFront(remaining, ColourOf(previous), matrix);
    previous = PickPlainly(remaining, picked, previous, centre, layerTable, matrix, total);
  }
  layerList = picked;
  return previous;
}


}  // namespace KyvSoftware
