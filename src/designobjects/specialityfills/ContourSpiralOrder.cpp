/*
 * Turns the walked path into stitch point runs. MakeStitches drives the whole engine: it builds
 * the bitmap and the path, lists the sections in sewing order, changes that order when the end
 * point differs from the start point, and samples the pixels at the stitch length. An order entry
 * is a section number, negative for its return run. Both directions use the same sampled points,
 * so a return run lands on the needle points of its forward run.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/specialityfills/ContourSpiralFill.h"
#include "maths/FastPixelLookup.h"
#include "maths/PixelLineCorners.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

double Distance(const PointI& a, const PointI& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

void CContourSpiralFill::MakeStitches(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                                      const std::vector<std::int32_t>& sizes, std::deque<std::vector<PointI>>& out) {
  // A step of 0 would never advance along the line; such values come only from damaged records.
  if (spacing < 1 || stitchLength < 1) return;
  if (!GetScanLines(points, pointTypes, sizes)) return;
  Maths::CreateBitmapFromScanlines(scanLines, bitmapSize, bitmap);

  const int n = std::min<int>(contourSizes[0], static_cast<int>(outlinePixels.size()));
  const unsigned callerOutline =
      static_cast<unsigned>(std::min<std::size_t>(sizes.empty() ? 0 : static_cast<std::size_t>(std::max(sizes[0], 0)),
                                                  points.size()));
  // The walker tries its left side first, so the outline must run the same way round whichever way
  // the caller's points go; the sign of the area decides. Only the first contour is turned.
  if (Maths::AreaOfPolygon(points.data(), callerOutline, false) <= 0 && n > 1)
    std::reverse(outlinePixels.begin(), outlinePixels.begin() + (n - 1));
  CreateSubsectionPixels();

  std::vector<PointI> outline(outlinePixels.begin(), outlinePixels.begin() + n);
  MarkPixelsForOutlinePath(outline);
  // Copied after the marking, which may have shortened the outline. Since path begins with these
  // pixels, an outline index is also a path index, as AdjustSectionOrder relies on.
  std::vector<PointI> path = outline;
  FindFurtherPath(path);
  SetupSectionOrder();

  int endSection = 0, endPosition = 0;
  if (endIndex != startIndex) AdjustSectionOrder(outline, endSection, endPosition);
  MakeStitchPoints(path, true, endSection, endPosition, out);
}

// Chains the runs by path index: o is where the last listed run ended, and the next one must start
// there. Section 0 is listed as 0 both ways, so only its position tells forward from return.
// Sections {0, 480, 680, 1160}, {480, 500, 500, 520} and {520, 600, 600, 680} give the order 0, 1,
// -1, 2, -2, 0.
void CContourSpiralFill::SetupSectionOrder() {
  sectionOrder.clear();
  if (sections.empty()) return;
  const int count = static_cast<int>(sections.size());
  const auto at = [&](int k) -> Section& { return sections[static_cast<std::size_t>(k)]; };
  sectionOrder.push_back(0);
  at(0).e = 1;
  int o = at(0).b;
  int cur = 0, furthest = 0;
  while (static_cast<int>(sectionOrder.size()) < 2 * count) {
    furthest = std::max(furthest, cur);
    if (at(cur).e == 1 && at(cur).c == o) {
      sectionOrder.push_back(-cur);
      o = at(cur).d;
      at(cur).e = 2;
    } else if (cur != count - 1 && at(cur + 1).e == 0 && at(cur + 1).a == o) {
      sectionOrder.push_back(cur + 1);
      o = at(cur + 1).b;
      at(cur + 1).e = 1;
      ++cur;
    } else if (furthest != count - 1 && at(furthest + 1).e == 0 && at(furthest + 1).a == o) {
      // Goes on with the section after the highest one reached, for when cur has moved back to an
      // earlier section.
      sectionOrder.push_back(furthest + 1);
      o = at(furthest + 1).b;
      at(furthest + 1).e = 1;
      cur = furthest + 1;
    } else if (cur > 0 && at(cur - 1).e == 1 && at(cur - 1).c == o) {
      sectionOrder.push_back(-(cur - 1));
      o = at(cur - 1).d;
      at(cur - 1).e = 2;
      --cur;
    } else if (cur > 0 && at(cur - 1).e == 2) {
      // Passes over sections whose return is already listed, to an earlier one whose return starts
      // at o. In the example this finds section 0 after -2.
      int k = cur - 1;
      while (k >= 0 && !(at(k).c == o && at(k).e == 1)) --k;
      if (k < 0) break;
      sectionOrder.push_back(-k);
      o = at(k).d;
      cur = k;
    } else {
      if (cur == 0) sectionOrder.push_back(0);
      break;
    }
  }
}

// Rearranges the order so that the sewing ends near the end point. The result is a shortened order
// plus a section and a position in it, down to which MakeStitchPoints sews that section's return.
void CContourSpiralFill::AdjustSectionOrder(const std::vector<PointI>& outline, int& endSection, int& endPosition) {
  if (outline.empty() || sections.empty() || sectionOrder.empty()) return;
  Maths::CFastPixelLookup lookup;
  lookup.SetPoints(outline.data(), static_cast<int>(outline.size()));
  const int k = lookup.GetNearestPoint(endPoint);

  // The end point lies on the first forward run: the closing return of section 0 is dropped and
  // replaced by a partial one.
  if (k < sections[0].b) {
    endSection = 0;
    endPosition = k;
    sectionOrder.pop_back();
    return;
  }
  const int n = static_cast<int>(sectionOrder.size());
  // A return covers the same pixels as its forward run, so b - a serves for both signs.
  const auto length = [&](int entry) {
    const Section& s = sections[static_cast<std::size_t>(std::abs(entry))];
    return s.b - s.a;
  };
  int sum = 0, i = 0;
  for (; i < n; ++i) {
    const int next = sum + length(sectionOrder[static_cast<std::size_t>(i)]);
    if (next >= k) break;
    sum = next;
  }
  // The runs never reach the end point's place: the order stays, ending as it would
  // with the end point at the start.
  if (i == n) return;
  // With the example order and k = 490, section 0 takes up 480 and the end point lies 10 pixels
  // into section 1.
  endPosition = k - sum;
  const int entry = sectionOrder[static_cast<std::size_t>(i)];
  int j = 0;
  for (int t = n - 1; t >= 0; --t)
    if (sectionOrder[static_cast<std::size_t>(t)] == -entry) {
      j = t;
      break;
    }
  endSection = -entry;
  std::vector<int> order;
  // The tail from the matching return on is sewn backwards with its signs swapped, then come the
  // runs in between. The example 0, 1, -1, 2, -2, 0 becomes 0, 2, -2, 1, after which section 1 is
  // sewn back to position 10.
  for (int t = n - 1; t >= j; --t) order.push_back(-sectionOrder[static_cast<std::size_t>(t)]);
  for (int t = i + 1; t <= j - 1; ++t) order.push_back(sectionOrder[static_cast<std::size_t>(t)]);
  sectionOrder = std::move(order);
}

// Pixel 0 is taken only when it is marked as a corner. With a step of n or more, the last pixel is
// the only point and corners are passed over.
void CContourSpiralFill::CollectPointsOnFixedStep(const PointI* pixels, int n, const int* corners,
                                                  std::vector<PointI>& out, int step, std::vector<int>* indices) {
  out.clear();
  if (indices != nullptr) indices->clear();
  if (n <= 1) return;
  const auto take = [&](int index) {
    out.push_back(pixels[index]);
    if (indices != nullptr) indices->push_back(index);
  };
  std::vector<int> cornerList;
  if (corners != nullptr)
    for (int i = 0; i < n; ++i)
      if (corners[i] == 1) cornerList.push_back(i);

  if (step >= 1 && step < n) {
    int g = 0, adjust = 0, tries = 0, current = step, candidate = step;
    std::size_t nextCorner = 0;
    while (candidate < n) {
      bool ended = false;
      // Corners up to the candidate are taken first, and the step is measured anew from the last
      // of them, so no stitch cuts across a corner.
      while (nextCorner < cornerList.size() && cornerList[nextCorner] <= candidate) {
        const int index = cornerList[nextCorner++];
        if (out.empty() || pixels[index] != out.back()) take(index);
        g = index;
        candidate = current + g;
        if (candidate >= n) {
          ended = true;
          break;
        }
      }
      if (ended) break;
      // The step is a straight distance while the index counts pixels, so the index is corrected
      // by one per try. On a diagonal with step 40, 40 pixels measure 57; after 12 tries 28 pixels
      // measure 40 and are taken. After 30 tries the candidate is taken as it is.
      const int D = Maths::RoundHalfAwayFromZero(Distance(pixels[g], pixels[candidate]));
      if (D == step || tries == 30) {
        take(candidate);
        g = candidate;
        adjust = 0;
        tries = 0;
      } else {
        adjust += D < step ? 1 : -1;
        ++tries;
      }
      // Never back onto or behind the last taken pixel.
      current = std::max(1, step + adjust);
      candidate = g + current;
    }
  }
  if (out.empty() || pixels[n - 1] != out.back()) take(n - 1);
}

// Adds points 8, 2 and 6 units from p towards q and then p itself, so the run still ends at p.
// Coinciding points have no direction and add nothing.
void CContourSpiralFill::InsertTieOff(const PointI& p, const PointI& q, std::vector<PointI>& points) {
  const double length = Distance(p, q);
  if (length <= 0) return;
  const double ux = (double(q.x) - p.x) / length, uy = (double(q.y) - p.y) / length;
  for (const double f : {8.0, 2.0, 6.0})
    points.push_back({p.x + Maths::RoundHalfAwayFromZero(f * ux), p.y + Maths::RoundHalfAwayFromZero(f * uy)});
  points.push_back(p);
}

void CContourSpiralFill::InsertAutoTieOff(std::vector<PointI>& points) const {
  if (points.size() < 2) return;
  const PointI p = points.back(), q = points[points.size() - 2];
  // The half is an integer division: a stitch length of 41 asks for a last stitch of at least 20.
  if (Distance(p, q) < stitchLength / 2) return;
  InsertTieOff(p, q, points);
}

void CContourSpiralFill::MakeStitchPoints(std::vector<PointI>& path, bool dropShortBranches, int endSection,
                                          int endPosition, std::deque<std::vector<PointI>>& out) {
  if (path.empty()) return;
  const int pathSize = static_cast<int>(path.size());
  std::vector<int> corners(static_cast<std::size_t>(pathSize), 0);
  Maths::FindCornersOnPixelLine(path.data(), pathSize, corners.data());
  for (const Section& s : sections) {
    // Marking the section ends as corners makes neighbouring runs meet on the same needle point.
    // Sections shorter than 10 pixels are left out.
    if (s.b - s.a < 10) continue;
    for (const int index : {s.a, s.b, s.c, s.d})
      if (index >= 0 && index < pathSize) corners[static_cast<std::size_t>(index)] = 1;
  }

  std::vector<int>& order = sectionOrder;
  const auto sectionOf = [&](int entry) -> const Section* {
    const std::size_t k = static_cast<std::size_t>(std::abs(entry));
    return k < sections.size() ? &sections[k] : nullptr;
  };
  const auto forwardLength = [&](int entry) {
    const Section* s = sectionOf(entry);
    return s == nullptr ? 0 : s->b - s->a;
  };
  if (dropShortBranches && order.size() > 2) {
    // Removes a forward run directly followed by its own return when it is shorter than one
    // stitch. Going from the back keeps the indices still to come valid, and the first and last
    // entries stay.
    for (int i = static_cast<int>(order.size()) - 2; i >= 2; --i) {
      if (i >= static_cast<int>(order.size())) continue;
      const int entry = order[static_cast<std::size_t>(i)];
      if (entry == -order[static_cast<std::size_t>(i) - 1] && forwardLength(entry) < stitchLength) {
        order.erase(order.begin() + (i - 1), order.begin() + (i + 1));
        --i;
      }
    }
  }
  if (stitchType == 0 || stitchType == 2) {
    // These stitch types sew forward runs only, so the returns between the first and last entry
    // go, and then the closing 0 of section 0.
    for (int i = static_cast<int>(order.size()) - 2; i >= 1; --i)
      if (order[static_cast<std::size_t>(i)] < 0) order.erase(order.begin() + i);
    if (order.size() >= 2 && order.front() == order.back()) order.pop_back();
  }

  // Back to the caller's coordinates. The members are shifted in place, so a second call would
  // shift them again.
  for (PointI& p : path) p = {p.x + origin.x, p.y + origin.y};
  startPoint = {startPoint.x + origin.x, startPoint.y + origin.y};
  endPoint = {endPoint.x + origin.x, endPoint.y + origin.y};

  // The stitch points of the forward run of a section, with their pixel indices.
  std::vector<PointI> pts;
  std::vector<int> indices;
  const auto collect = [&](int entry) {
    pts.clear();
    indices.clear();
    const Section* s = sectionOf(entry);
    if (s == nullptr || s->a < 0 || s->b < s->a || s->b >= pathSize) return;
    CollectPointsOnFixedStep(path.data() + s->a, s->b - s->a + 1, corners.data() + s->a, pts, stitchLength, &indices);
  };

  std::vector<PointI> run{startPoint, path[0]};
  PointI last = path[0];
  const std::size_t count = order.size();
  for (std::size_t i = 0; i < count; ++i) {
    const int entry = order[i];
    // A 0 means the return of section 0 only as the last entry, and not when it is the only one.
    const bool returnRun = entry < 0 || (entry == 0 && i > 0 && i + 1 == count);
    collect(entry);
    if (!returnRun) {
      if (stitchType == 1) {
        run.insert(run.end(), pts.begin(), pts.end());
        last = run.back();
      } else if (pts.size() >= 2) {
        out.push_back(std::move(run));
        run.assign(1, pts[0]);
        last = pts[0];
        for (std::size_t k = 1; k < pts.size(); ++k) {
          const PointI& p = pts[k];
          // Points within 10 units of the last one kept are skipped. For type 2 each stitch is
          // sewn forward, back and forward again.
          if (Distance(p, last) <= 10) continue;
          run.push_back(p);
          if (stitchType == 2) {
            run.push_back(last);
            run.push_back(p);
          }
          last = p;
        }
      }
    } else if (stitchType == 1) {
      run.insert(run.end(), pts.rbegin(), pts.rend());
      last = run.back();
    }
  }
  // Sews the partial return towards the end point. With points at pixels 0, 40, 80 and 100 and
  // endPosition 50, those at 100 and 80 are added.
  if ((endSection != 0 || endPosition != 0) && stitchType == 1) {
    collect(endSection);
    if (!pts.empty()) {
      run.push_back(pts.back());
      for (int k = static_cast<int>(pts.size()) - 2; k >= 0 && indices[static_cast<std::size_t>(k)] > endPosition; --k)
        run.push_back(pts[static_cast<std::size_t>(k)]);
    }
  }
  out.push_back(std::move(run));
}

}  // namespace KyvSoftware
