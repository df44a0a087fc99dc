// Writes src/document/canvas/DrawShapesTable.cpp, the shape library: 120 closed outlines
// built from plain geometry (polygons, stars, arcs, rings, arrows, ...), each fitted to its
// row's extent, centred on (555.625, 555.625) and stored as one drawing document in
// hexadecimal text. The output depends on nothing but this file, so running it again
// gives the same table.
//
//   build/generators/make_draw_shapes_table src/document/canvas/DrawShapesTable.cpp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

constexpr double kPi = std::numbers::pi;
constexpr double kCentre = 555.625;  // where every outline is drawn around

// ---- Points (y grows downward, as on the canvas; angles in degrees turn from +x to +y).

struct P {
  double x = 0;
  double y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
P operator/(P a, double s) { return {a.x / s, a.y / s}; }
double Length(P a) { return std::hypot(a.x, a.y); }
double Rad(double deg) { return deg * kPi / 180; }
double AngleOf(P v) { return std::atan2(v.y, v.x) * 180 / kPi; }
P Polar(double r, double deg) { return {r * std::cos(Rad(deg)), r * std::sin(Rad(deg))}; }
P Polar(P centre, double r, double deg) { return centre + Polar(r, deg); }
P Rotate(P p, double deg) {
  const double c = std::cos(Rad(deg));
  const double s = std::sin(Rad(deg));
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
P Lerp(P a, P b, double t) { return a + (b - a) * t; }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_draw_shapes_table: %s\n", why.c_str());
  std::exit(1);
}

// ---- Outlines: closed runs of anchors with their incoming and outgoing handles.

struct Anchor {
  P in;
  P at;
  P out;
};
using Outline = std::vector<Anchor>;

// Draws one closed outline section by section. Straight edges get their handles a third
// of the way along; arcs are cubic pieces with handles along the tangents.
class Pen {
 public:
  explicit Pen(P start) { m_anchors.push_back({start, start, start}); }

  P Current() const { return m_anchors.back().at; }

  Pen& Line(P to) {
    const P from = Current();
    m_anchors.back().out = Lerp(from, to, 1.0 / 3);
    m_anchors.push_back({Lerp(from, to, 2.0 / 3), to, to});
    return *this;
  }

  Pen& Cubic(P c1, P c2, P to) {
    m_anchors.back().out = c1;
    m_anchors.push_back({c2, to, to});
    return *this;
  }

  // An elliptic arc (x = rx cos t, y = ry sin t about centre) from angle from, which must
  // be the current point, over sweep degrees in equal pieces.
  Pen& Ellipse(P centre, double rx, double ry, double from, double sweep, int pieces) {
    const auto point = [&](double t) { return centre + P{rx * std::cos(t), ry * std::sin(t)}; };
    const auto tangent = [&](double t) { return P{-rx * std::sin(t), ry * std::cos(t)}; };
    const double step = Rad(sweep) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    if (Length(point(Rad(from)) - Current()) > 1e-6 * (rx + ry)) Fail("an arc does not start at the pen");
    for (int i = 0; i < pieces; ++i) {
      const double t0 = Rad(from) + i * step;
      const double t1 = t0 + step;
      m_anchors.back().out = point(t0) + tangent(t0) * k;
      m_anchors.push_back({point(t1) - tangent(t1) * k, point(t1), point(t1)});
    }
    return *this;
  }

  // A circular arc about centre from the current point over sweep degrees.
  Pen& Arc(P centre, double sweep, int pieces) {
    const double r = Length(Current() - centre);
    return Ellipse(centre, r, r, AngleOf(Current() - centre), sweep, pieces);
  }

  // A circular arc about centre to end, the way round that passes the direction through.
  Pen& ArcTo(P centre, P end, double through, int pieces) {
    const double r = Length(Current() - centre);
    if (std::fabs(Length(end - centre) - r) > 1e-6 * r) Fail("an arc ends off its circle");
    const double a0 = AngleOf(Current() - centre);
    const double a1 = AngleOf(end - centre);
    const auto wrap = [](double a) { return std::fmod(std::fmod(a, 360) + 360, 360); };
    const double positive = wrap(a1 - a0) == 0 ? 360 : wrap(a1 - a0);
    const double sweep = wrap(through - a0) < positive ? positive : positive - 360;
    return Arc(centre, sweep, pieces);
  }

  // The circular arc through mid to end; with two pieces and mid halfway along, mid is the
  // anchor between them.
  Pen& ArcVia(P mid, P end, int pieces) {
    const P a = Current();
    const double d = 2 * (a.x * (mid.y - end.y) + mid.x * (end.y - a.y) + end.x * (a.y - mid.y));
    if (std::fabs(d) < 1e-9) Fail("an arc through three points on a line");
    const auto sq = [](P p) { return p.x * p.x + p.y * p.y; };
    const P centre{(sq(a) * (mid.y - end.y) + sq(mid) * (end.y - a.y) + sq(end) * (a.y - mid.y)) / d,
                   (sq(a) * (end.x - mid.x) + sq(mid) * (a.x - end.x) + sq(end) * (mid.x - a.x)) / d};
    return ArcTo(centre, end, AngleOf(mid - centre), pieces);
  }

  // One cubic section following the curve f from t0 to t1 (the current point must be
  // f(t0)), its handles along the curve's tangents, as in Hermite interpolation.
  Pen& Follow(const std::function<P(double)>& f, double t0, double t1) {
    const double h = 1e-7 * (t1 - t0);
    const P d0 = (f(t0 + h) - f(t0)) / h;
    const P d1 = (f(t1) - f(t1 - h)) / h;
    if (Length(f(t0) - Current()) > 1e-6) Fail("a followed curve does not start at the pen");
    return Cubic(f(t0) + d0 * ((t1 - t0) / 3), f(t1) - d1 * ((t1 - t0) / 3), f(t1));
  }

  // Back to the start with a straight edge unless the pen is there already.
  Outline Close() {
    const P start = m_anchors.front().at;
    if (Length(Current() - start) > 1e-9) Line(start);
    m_anchors.front().in = m_anchors.back().in;
    m_anchors.pop_back();
    return m_anchors;
  }

 private:
  Outline m_anchors;
};

Outline Polygon(const std::vector<P>& points) {
  Pen pen(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) pen.Line(points[i]);
  return pen.Close();
}

// Corners at radius r, the first at angle first.
Outline Regular(int n, double r, double first) {
  std::vector<P> points;
  for (int i = 0; i < n; ++i) points.push_back(Polar(r, first + 360.0 * i / n));
  return Polygon(points);
}

// n points at radius outer, the first at angle first, with inner corners at radius inner.
Outline Star(int n, double outer, double inner, double first) {
  std::vector<P> points;
  for (int i = 0; i < 2 * n; ++i) points.push_back(Polar(i % 2 == 0 ? outer : inner, first + 180.0 * i / n));
  return Polygon(points);
}

// Anchors through the given points, each smooth (handles along the line from its previous
// to its next neighbour) or a corner (handles a third of the way toward its neighbours).
struct LoopPoint {
  P at;
  bool corner = false;
};
Outline SmoothLoop(const std::vector<LoopPoint>& points) {
  Outline outline;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P prev = points[(i + n - 1) % n].at;
    const P at = points[i].at;
    const P next = points[(i + 1) % n].at;
    if (points[i].corner) {
      outline.push_back({Lerp(at, prev, 1.0 / 3), at, Lerp(at, next, 1.0 / 3)});
    } else {
      const P t = (next - prev) / 6;
      outline.push_back({at - t, at, at + t});
    }
  }
  return outline;
}

// The intersection of two circles on the left of the line from c0 to c1.
P CircleIntersection(P c0, double r0, P c1, double r1, bool left) {
  const double d = Length(c1 - c0);
  const double a = (r0 * r0 - r1 * r1 + d * d) / (2 * d);
  const double h2 = r0 * r0 - a * a;
  if (h2 < 0) Fail("circles do not meet");
  const P u = (c1 - c0) / d;
  const P base = c0 + u * a;
  const P normal{u.y, -u.x};  // left of the direction on a y-down canvas
  return base + normal * (left ? std::sqrt(h2) : -std::sqrt(h2));
}

// ---- Bounds and fitting.

struct Box {
  double left = INFINITY;
  double top = INFINITY;
  double right = -INFINITY;
  double bottom = -INFINITY;
  void Add(P p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// The cubic's value on one axis at t.
double CubicAt(double p0, double c1, double c2, double p1, double t) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

// The parameters in (0, 1) where one axis of the cubic turns.
std::vector<double> Extrema(double p0, double c1, double c2, double p1) {
  const double a = -p0 + 3 * c1 - 3 * c2 + p1;
  const double b = 2 * (p0 - 2 * c1 + c2);
  const double c = c1 - p0;
  std::vector<double> roots;
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) roots.push_back(-c / b);
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      roots.push_back((-b + std::sqrt(disc)) / (2 * a));
      roots.push_back((-b - std::sqrt(disc)) / (2 * a));
    }
  }
  std::vector<double> inside;
  for (double t : roots)
    if (t > 0 && t < 1) inside.push_back(t);
  return inside;
}

Box BoundsOf(const Outline& outline) {
  Box box;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Anchor& a = outline[i];
    const Anchor& b = outline[(i + 1) % outline.size()];
    box.Add(a.at);
    for (double t : Extrema(a.at.x, a.out.x, b.in.x, b.at.x))
      box.Add({CubicAt(a.at.x, a.out.x, b.in.x, b.at.x, t), CubicAt(a.at.y, a.out.y, b.in.y, b.at.y, t)});
    for (double t : Extrema(a.at.y, a.out.y, b.in.y, b.at.y))
      box.Add({CubicAt(a.at.x, a.out.x, b.in.x, b.at.x, t), CubicAt(a.at.y, a.out.y, b.in.y, b.at.y, t)});
  }
  return box;
}

// Scales the outline on each axis to width x height and centres its box on kCentre.
Outline Fit(Outline outline, double width, double height) {
  const Box box = BoundsOf(outline);
  const P middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  const double sx = width / (box.right - box.left);
  const double sy = height / (box.bottom - box.top);
  const auto map = [&](P p) { return P{kCentre + (p.x - middle.x) * sx, kCentre + (p.y - middle.y) * sy}; };
  for (Anchor& a : outline) a = {map(a.in), map(a.at), map(a.out)};
  return outline;
}

// ---- The rows.

// Rounded rectangle: four straight sides and quarter-circle corners.
Outline RoundedRect(double w, double h, double r) {
  return Pen({r, 0})
      .Line({w - r, 0})
      .Arc({w - r, r}, 90, 1)
      .Line({w, h - r})
      .Arc({w - r, h - r}, 90, 1)
      .Line({r, h})
      .Arc({r, h - r}, 90, 1)
      .Line({0, r})
      .Arc({r, r}, 90, 1)
      .Close();
}

// A ring sector about the origin between radii outer and inner, centred on direction
// middle and spanning sweep degrees; each arc in pieces.
Outline RingSector(double outer, double inner, double middle, double sweep, int pieces) {
  const double a0 = middle - sweep / 2;
  return Pen(Polar(outer, a0))
      .Arc({0, 0}, sweep, pieces)
      .Line(Polar(inner, a0 + sweep))
      .Arc({0, 0}, -sweep, pieces)
      .Close();
}

// A crescent: the disc of radius 200 less a disc of radius r whose centre lies d toward
// the upper right; each arc in three pieces.
Outline Crescent(double d, double r) {
  const P c0{0, 0};
  const P c1 = Polar(d, -45);
  const P tipA = CircleIntersection(c0, 200, c1, r, true);
  const P tipB = CircleIntersection(c0, 200, c1, r, false);
  return Pen(tipA).ArcTo(c0, tipB, 135, 3).ArcTo(c1, tipA, 135, 3).Close();
}

// A lightning bolt: a band of width w leaning by slope (x per y), stepped right by jog at
// each of jogs on its right side and, lower by drop, on its left side, ending in a tip.
// Left steps listed in skipLeft are left out (the edge runs straight past them).
Outline Bolt(double right, double w, double slope, double jog, double drop, const std::vector<double>& jogs, P tip,
             const std::vector<int>& skipLeft) {
  std::vector<P> rightSide{{right, 0}};
  double y = 0;
  for (double at : jogs) {
    const P c = rightSide.back() + P{slope * (at - y), at - y};
    rightSide.push_back(c);
    rightSide.push_back(c + P{jog, 0});
    y = at;
  }
  std::vector<P> points{{right - w, 0}};
  points.insert(points.end(), rightSide.begin(), rightSide.end());
  points.push_back(tip);
  for (int i = static_cast<int>(rightSide.size()) - 1; i >= 1; --i) {
    bool skip = false;
    for (int s : skipLeft) skip = skip || s == i;
    if (!skip) points.push_back(rightSide[static_cast<std::size_t>(i)] + P{-w, drop});
  }
  return Polygon(points);
}

// Lobes of radius r centred at distance d in n directions from first on; the outline
// runs round the outside of each lobe, from notch to notch, in pieces.
Outline Flower(int n, double d, double r, double first, int pieces) {
  std::vector<P> centres;
  for (int i = 0; i < n; ++i) centres.push_back(Polar(d, first + 360.0 * i / n));
  // The notch after lobe i: where it meets lobe i + 1, away from the middle.
  const auto notch = [&](int i) {
    const P a = centres[static_cast<std::size_t>(i % n)];
    const P b = centres[static_cast<std::size_t>((i + 1) % n)];
    const P p = CircleIntersection(a, r, b, r, true);
    const P q = CircleIntersection(a, r, b, r, false);
    return Length(p) > Length(q) ? p : q;
  };
  Pen pen(notch(n - 1));
  for (int i = 0; i < n; ++i) pen.ArcTo(centres[static_cast<std::size_t>(i)], notch(i), first + 360.0 * i / n, pieces);
  return pen.Close();
}

// n points at radius 200, joined by arcs bowed in to radius mid halfway between points.
Outline ConcaveStar(int n, double mid, double first) {
  Pen pen(Polar(200, first));
  for (int i = 0; i < n; ++i) {
    const double a = first + 360.0 * i / n;
    pen.ArcVia(Polar(mid, a + 180.0 / n), Polar(200, a + 360.0 / n), 2);
  }
  return pen.Close();
}

// A plus of four arms of half-width a reaching 200 from the middle. Arm ends are square,
// with corners rounded by corner, or (cap) semicircles.
Outline Plus(double a, double corner, bool cap) {
  Pen pen(P{-a, -a});
  for (int arm = 0; arm < 4; ++arm) {
    const double turn = 90.0 * arm;
    const auto at = [&](P p) { return Rotate(p, turn); };
    if (cap) {
      pen.Line(at({-a, -200 + a})).Arc(at({0, -200 + a}), 180, 2);
    } else if (corner > 0) {
      pen.Line(at({-a, -200 + corner}))
          .Arc(at({-a + corner, -200 + corner}), 90, 1)
          .Line(at({a - corner, -200}))
          .Arc(at({a - corner, -200 + corner}), 90, 1);
    } else {
      pen.Line(at({-a, -200})).Line(at({a, -200}));
    }
    pen.Line(at({a, -a}));
  }
  return pen.Close();
}

// A heart of two round lobes meeting in a dip, the sides running down to a point; the
// side handles shape how full the lower part is.
Outline Heart(P sideHandle, P pointHandle) {
  const P left{110, 110};
  const P right{290, 110};
  const P dip = CircleIntersection(left, 110, right, 110, true);
  const auto mirror = [](P p) { return P{400 - p.x, p.y}; };
  return Pen(dip)
      .ArcTo(right, {290, 0}, -135, 1)
      .ArcTo(right, {400, 110}, -45, 1)
      .Cubic(sideHandle, pointHandle, {200, 400})
      .Cubic(mirror(pointHandle), mirror(sideHandle), {0, 110})
      .ArcTo(left, {110, 0}, -135, 1)
      .ArcTo(left, dip, -45, 1)
      .Close();
}

// A drop: the round lower part of radius 133 and a point at tip with its two sides given
// by their handles (toward the right side, from the left side).
Outline Drop(P tip, P tipOut, P rightIn, P leftOut, P tipIn) {
  const P c{133, 267};
  return Pen(tip)
      .Cubic(tipOut, rightIn, {266, 267})
      .Arc(c, 90, 1)
      .Arc(c, 90, 1)
      .Cubic(leftOut, tipIn, tip)
      .Close();
}

// A band along an S of two half-turn bowls, width up to width in the middle and pointed
// at both ends; three anchors on each side.
Outline SSwirl(double width) {
  const auto centre = [](double t) {
    if (t <= 0.5) return Polar(P{0, -100}, 100, -270 * (t / 0.5));
    return Polar(P{0, 100}, 100, -90 + 270 * ((t - 0.5) / 0.5));
  };
  const auto half = [&](double t) { return width / 2 * std::sin(kPi * t); };
  const auto side = [&](double sign) {
    return [=](double t) {
      const double h = 1e-6;
      const P d = centre(std::min(1.0, t + h)) - centre(std::max(0.0, t - h));
      const P normal = P{-d.y, d.x} / Length(d);
      return centre(t) + normal * (sign * half(t));
    };
  };
  const auto a = side(1);
  const auto b = side(-1);
  const auto bBack = [&](double t) { return b(1 - t); };
  Pen pen(a(0));
  for (double t : {0.0, 0.25, 0.5, 0.75}) pen.Follow(a, t, t + 0.25);
  for (double t : {0.0, 0.25, 0.5}) pen.Follow(bBack, t, t + 0.25);
  pen.Follow(bBack, 0.75, 1.0);
  return pen.Close();
}

// An arrow pointing right, 400 long: a shaft of half-height s, a head of half-height h and
// length head, its barbs swept back by sweep; with notch, a notched tail that deep.
Outline Arrow(double s, double h, double head, double sweep, double notch) {
  const double join = 400 - head;
  std::vector<P> points{{0, -s}, {join, -s}, {join - sweep, -h}, {400, 0}, {join - sweep, h}, {join, s}, {0, s}};
  if (notch > 0) points.push_back({notch, 0});
  return Polygon(points);
}

// An arrow whose shaft bends from pointing up into pointing right, head at the top right.
// The shaft is sw wide; outer and inner bend radii; the head's barbs stand out by barb.
Outline BentArrow(double sw, double outer, double inner, double barb, double join) {
  const double top = barb;  // the shaft's upper edge
  return Pen({0, 400})
      .Line({sw, 400})
      .Line({sw, top + sw + inner})
      .Arc({sw + inner, top + sw + inner}, 90, 1)
      .Line({join, top + sw})
      .Line({join, top + sw + barb})
      .Line({400, top + sw / 2})
      .Line({join, 0})
      .Line({join, top})
      .Line({outer, top})
      .Arc({outer, top + outer}, -90, 1)
      .Close();
}

// An arrow along a quarter turn: the tail at the bottom left, the band turning about
// (outer, 400) into the head at the top right. With notch, a notched tail that deep.
Outline CurvedArrow(double outer, double inner, double barb, double notch) {
  const P c{outer, 400};
  const double mid = 400 - (outer + inner) / 2;
  Pen pen({0, 400});
  pen.Arc(c, 90, 1)
      .Line({outer, 400 - outer - barb})
      .Line({400, mid})
      .Line({outer, 400 - inner + barb})
      .Line({outer, 400 - inner})
      .Arc(c, -90, 1);
  if (notch > 0) pen.Line({(outer - inner) / 2, 400 - notch});
  return pen.Close();
}

// A frame with sides at +-halfX and +-halfY whose four corners carry round lobes of
// radius r, each centred inset inside its corner (outside for a negative inset) and drawn
// in four pieces round the outside.
Outline LobedFrame(double halfX, double halfY, double r, double inset) {
  const double cx = halfX - inset;
  const double cy = halfY - inset;
  const double dx = std::sqrt(r * r - inset * inset);
  struct Lobe {
    P entry;
    P centre;
    P exit;
  };
  // Clockwise from the top right: each lobe is met on one side and left on the next.
  const Lobe lobes[4] = {
      {{cx - dx, -halfY}, {cx, -cy}, {halfX, -cy + dx}},
      {{halfX, cy - dx}, {cx, cy}, {cx - dx, halfY}},
      {{-cx + dx, halfY}, {-cx, cy}, {-halfX, cy - dx}},
      {{-halfX, -cy + dx}, {-cx, -cy}, {-cx + dx, -halfY}},
  };
  Pen pen(lobes[0].entry);
  for (const Lobe& lobe : lobes) {
    if (Length(pen.Current() - lobe.entry) > 1e-9) pen.Line(lobe.entry);
    pen.ArcTo(lobe.centre, lobe.exit, AngleOf(lobe.centre), 4);
  }
  return pen.Close();
}

// A rectangle whose corners are cut by a square step of size s.
Outline Stepped(double w, double h, double s) {
  return Polygon({{s, 0}, {w - s, 0}, {w - s, s}, {w, s}, {w, h - s}, {w - s, h - s}, {w - s, h}, {s, h}, {s, h - s},
                  {0, h - s}, {0, s}, {s, s}});
}

// A rectangle whose corners are cut by quarter circles of radius r bowed inward.
Outline InwardCorners(double w, double h, double r) {
  return Pen({r, 0})
      .Line({w - r, 0})
      .Arc({w, 0}, -90, 1)
      .Line({w, h - r})
      .Arc({w, h}, -90, 1)
      .Line({r, h})
      .Arc({0, h}, -90, 1)
      .Line({0, r})
      .Arc({0, 0}, -90, 1)
      .Close();
}

Outline Chamfered(double w, double h, double c) {
  return Polygon({{c, 0}, {w - c, 0}, {w, c}, {w, h - c}, {w - c, h}, {c, h}, {0, h - c}, {0, c}});
}

// A rectangle with a trapezoid notch in the middle of each side: width wide at the edge,
// half that at its depth.
Outline NotchedLabel(double w, double h, double wide, double depth) {
  Pen pen({0, 0});
  const auto notch = [&](P from, P to, P inward) {
    const P mid = (from + to) / 2;
    const P along = (to - from) / Length(to - from);
    pen.Line(mid - along * (wide / 2))
        .Line(mid - along * (wide / 4) + inward * depth)
        .Line(mid + along * (wide / 4) + inward * depth)
        .Line(mid + along * (wide / 2))
        .Line(to);
  };
  notch({0, 0}, {w, 0}, {0, 1});
  notch({w, 0}, {w, h}, {-1, 0});
  notch({w, h}, {0, h}, {0, -1});
  notch({0, h}, {0, 0}, {1, 0});
  return pen.Close();
}

// A shield: a top edge drawn by top from (0, y0) to (w, y0), sides curving in to a point
// at (w / 2, 400); with sideY, an anchor on each side at that height.
Outline Shield(double w, const std::function<void(Pen&)>& top, P start, double sideY) {
  Pen pen(start);
  top(pen);
  const P right = pen.Current();
  const P bottom{w / 2, 400};
  if (sideY > 0) {
    pen.Line({w, sideY}).Cubic({w, sideY + 120}, {w * 0.75, 350}, bottom);
    pen.Cubic({w * 0.25, 350}, {0, sideY + 120}, {0, sideY});
  } else {
    pen.Cubic({right.x, right.y + 220}, {w * 0.72, 340}, bottom);
    pen.Cubic({w * 0.28, 340}, {start.x, start.y + 220}, start);
  }
  return pen.Close();
}

// A bump from the pen to end rising by height, as one cubic.
void Bump(Pen& pen, P end, double height) {
  const P from = pen.Current();
  const P up{0, -height * 4 / 3};
  pen.Cubic(Lerp(from, end, 0.15) + up, Lerp(from, end, 0.85) + up, end);
}

// A speech bubble: a rounded rectangle with its tail at the lower left.
Outline RectBubble() {
  const double r = 40;
  const double w = 400;
  const double h = 240;
  return Pen({r, 0})
      .Line({w - r, 0})
      .Arc({w - r, r}, 90, 1)
      .Line({w, h - r})
      .Arc({w - r, h - r}, 90, 1)
      .Line({140, h})
      .Line({20, 300})
      .Line({r, h})
      .Arc({r, h - r}, 90, 1)
      .Line({0, r})
      .Arc({r, r}, 90, 1)
      .Close();
}

Outline EllipseBubble() {
  const P c{200, 125};
  return Pen({200, 0})
      .Ellipse(c, 200, 125, -90, 90, 1)
      .Ellipse(c, 200, 125, 0, 90, 1)
      .Ellipse(c, 200, 125, 90, 22, 1)
      .Line({25, 300})
      .Line(c + P{200 * std::cos(Rad(150)), 125 * std::sin(Rad(150))})
      .Ellipse(c, 200, 125, 150, 30, 1)
      .Ellipse(c, 200, 125, 180, 90, 1)
      .Close();
}

// Row 1 as stored: a circle of radius 200 in four quarter arcs, clockwise from the top.
Outline Circle() {
  const double k = 110.457;
  const P c{kCentre, kCentre};
  Outline outline;
  for (int i = 0; i < 4; ++i) {
    const P at = c + Rotate({0, -200}, 90.0 * i);
    const P along = Rotate({k, 0}, 90.0 * i);
    outline.push_back({at - along, at, at + along});
  }
  return outline;
}

// Row 2 as stored: the apex and the left corner keep their handles on the anchor, the
// right corner has them a third of the way along its edges.
Outline Triangle() {
  const P apex{555.625, 382.42};
  const P right{755.625, 728.83};
  const P left{355.625, 728.83};
  return {{apex, apex, apex}, {Lerp(right, apex, 1.0 / 3), right, Lerp(right, left, 1.0 / 3)}, {left, left, left}};
}

struct Row {
  int id;
  int anchors;
  double width;
  double height;
  std::function<Outline()> build;
  bool fitted = true;  // false for the rows stored exactly as drawn
};

std::vector<Row> Rows() {
  return {
      {1, 4, 400, 400, Circle, false},
      {2, 3, 400, 346, Triangle, false},
      {3, 4, 400, 400, [] { return Polygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}}); }},
      {4, 4, 400, 400, [] { return Polygon({{200, 0}, {400, 200}, {200, 400}, {0, 200}}); }},
      {5, 5, 380, 362, [] { return Regular(5, 200, -90); }},
      {6, 6, 400, 346, [] { return Regular(6, 200, 0); }},
      {7, 7, 390, 380, [] { return Regular(7, 200, -90); }},
      {8, 8, 400, 400, [] { return Regular(8, 200, 22.5); }},
      {9, 3, 400, 400, [] { return Polygon({{0, 0}, {400, 400}, {0, 400}}); }},
      {10, 4, 400, 200, [] { return Polygon({{100, 0}, {400, 0}, {300, 200}, {0, 200}}); }},
      {11, 4, 400, 200, [] { return Polygon({{100, 0}, {300, 0}, {400, 200}, {0, 200}}); }},
      {12, 4, 400, 400, [] { return Polygon({{0, 0}, {400, 100}, {400, 300}, {0, 400}}); }},
      {13, 4, 280, 400, [] { return Polygon({{140, 0}, {280, 120}, {140, 400}, {0, 120}}); }},
      {14, 4, 400, 200, [] { return Polygon({{200, 0}, {400, 200}, {200, 120}, {0, 200}}); }},
      {15, 4, 400, 400, [] { return Polygon({{200, 0}, {400, 400}, {200, 280}, {0, 400}}); }},
      {16, 6, 400, 240, [] { return Polygon({{0, 120}, {100, 0}, {300, 0}, {400, 120}, {300, 240}, {100, 240}}); }},
      {17, 3, 400, 200, [] { return Pen({0, 200}).Arc({200, 200}, 180, 2).Close(); }},
      {18, 3, 399, 282, [] { return Pen({0, 0}).Line(Polar(282, 225)).Arc({0, 0}, 90, 1).Close(); }},
      {19, 3, 400, 400, [] { return Pen({0, 0}).Line(Polar(400, 240)).Arc({0, 0}, 60, 1).Close(); }},
      {20, 5, 400, 341, [] { return Pen({0, 0}).Line(Polar(200, 45)).Arc({0, 0}, -270, 3).Close(); }},
      {21, 6, 400, 200, [] { return RingSector(200, 100, -90, 180, 2); }},
      {22, 4, 399, 182, [] { return RingSector(282, 141, -90, 90, 1); }},
      {23, 4, 400, 227, [] { return RingSector(230.94, 120, -90, 120, 1); }},
      {24, 8, 400, 341, [] { return RingSector(200, 100, -90, 270, 3); }},
      {25, 6, 400, 200, [] { return RingSector(200, 150, -90, 180, 2); }},
      {26, 4, 399, 132, [] { return RingSector(282, 212, -90, 90, 1); }},
      {27, 4, 400, 140, [] { return RingSector(230.94, 173, -90, 120, 1); }},
      {28, 8, 400, 341, [] { return RingSector(200, 150, -90, 270, 3); }},
      {29, 6, 381, 381, [] { return Crescent(60, 215); }},
      {30, 6, 389, 389, [] { return Crescent(85, 200); }},
      {31, 6, 395, 395, [] { return Crescent(110, 185); }},
      {32, 6, 300, 400, [] { return Bolt(300, 120, -0.5, 70, 40, {160}, {0, 400}, {2}); }},
      {33, 10, 250, 400, [] { return Bolt(250, 100, -0.45, 55, 35, {130, 260}, {0, 400}, {4}); }},
      {34, 11, 300, 400, [] { return Bolt(300, 150, -0.45, 60, 40, {130, 260}, {0, 400}, {}); }},
      {35, 8, 400, 400, [] { return Star(4, 200, 70, -90); }},
      {36, 10, 380, 362, [] { return Star(5, 200, 100, -90); }},
      {37, 10, 380, 362, [] { return Star(5, 200, 76.4, -90); }},
      {38, 10, 380, 362, [] { return Star(5, 200, 58, -90); }},
      {39, 12, 346, 400, [] { return Star(6, 200, 115.5, -90); }},
      {40, 12, 346, 400, [] { return Star(6, 200, 90, -90); }},
      {41, 12, 346, 400, [] { return Star(6, 200, 68, -90); }},
      {42, 16, 400, 400, [] { return Star(8, 200, 125, -90); }},
      {43, 16, 400, 400, [] { return Star(8, 200, 92, -90); }},
      {44, 16, 400, 400, [] { return Star(8, 200, 65, -90); }},
      {45, 16, 400, 400,
       [] {
         std::vector<P> points;
         for (int i = 0; i < 16; ++i) points.push_back(Polar(i % 2 == 1 ? 60 : i % 4 == 0 ? 200 : 125, -90 + 22.5 * i));
         return Polygon(points);
       }},
      {46, 32, 400, 400, [] { return Star(16, 200, 168, -90); }},
      {47, 32, 400, 400, [] { return Star(16, 200, 120, -90); }},
      {48, 16, 332, 332, [] { return Flower(4, 80, 86, -90, 4); }},
      {49, 12, 366, 400, [] { return Flower(6, 127, 73, -90, 2); }},
      {50, 16, 379, 379, [] { return Flower(8, 130, 59.5, -90, 2); }},
      {51, 24, 389, 389, [] { return Flower(12, 150, 44.5, -90, 2); }},
      {52, 32, 394, 394, [] { return Flower(16, 160, 37, -90, 2); }},
      {53, 8, 400, 400, [] { return ConcaveStar(4, 75, -90); }},
      {54, 12, 400, 346, [] { return ConcaveStar(6, 105, 0); }},
      {55, 16, 400, 400, [] { return ConcaveStar(8, 125, -90); }},
      {56, 24, 400, 400, [] { return ConcaveStar(12, 150, -90); }},
      {57, 8, 400, 400, [] { return RoundedRect(400, 400, 80); }},
      {58, 8, 400, 300, [] { return RoundedRect(400, 300, 60); }},
      {59, 8, 400, 200, [] { return RoundedRect(400, 200, 50); }},
      {60, 4, 400, 233,
       [] {
         return Pen({0, 100})
             .Cubic({133.3, -33.3}, {266.7, -33.3}, {400, 100})
             .Line({400, 233})
             .Cubic({266.7, 100}, {133.3, 100}, {0, 233})
             .Close();
       }},
      {61, 4, 400, 316,
       [] {
         return Pen({0, 50})
             .Cubic({133.3, -16.7}, {266.7, -16.7}, {400, 50})
             .Line({400, 266})
             .Cubic({266.7, 332.7}, {133.3, 332.7}, {0, 266})
             .Close();
       }},
      {62, 4, 400, 300,
       [] {
         return Pen({0, 0})
             .Cubic({133.3, 80}, {266.7, 80}, {400, 0})
             .Line({400, 300})
             .Cubic({266.7, 220}, {133.3, 220}, {0, 300})
             .Close();
       }},
      {63, 4, 392, 390,
       [] {
         return Pen({30, 0})
             .Cubic({147, 70}, {245, 70}, {362, 0})
             .Cubic({402, 130}, {402, 260}, {362, 390})
             .Cubic({245, 320}, {147, 320}, {30, 390})
             .Cubic({-10, 260}, {-10, 130}, {30, 0})
             .Close();
       }},
      {64, 4, 396, 280,
       [] {
         return Pen({25, 0})
             .Cubic({148, 55}, {248, 55}, {371, 0})
             .Cubic({404, 93}, {404, 187}, {371, 280})
             .Cubic({248, 225}, {148, 225}, {25, 280})
             .Cubic({-8, 187}, {-8, 93}, {25, 0})
             .Close();
       }},
      {65, 12, 400, 400, [] { return Plus(80, 0, false); }},
      {66, 12, 400, 400, [] { return Plus(55, 0, false); }},
      {67, 12, 400, 400, [] { return Plus(30, 0, false); }},
      {68, 20, 400, 400, [] { return Plus(80, 40, false); }},
      {69, 16, 400, 400, [] { return Plus(55, 0, true); }},
      {70, 16, 400, 400, [] { return Plus(30, 0, true); }},
      {71, 6, 400, 400, [] { return Heart({400, 250}, {290, 340}); }},
      {72, 6, 400, 400, [] { return Heart({400, 215}, {250, 320}); }},
      {73, 6, 400, 400, [] { return Heart({395, 190}, {215, 290}); }},
      {74, 4, 266, 400, [] { return Drop({133, 0}, {175, 80}, {266, 160}, {0, 160}, {91, 80}); }},
      {75, 4, 266, 400, [] { return Drop({133, 0}, {140, 130}, {266, 190}, {0, 190}, {126, 130}); }},
      {76, 4, 266, 400, [] { return Drop({220, 0}, {200, 90}, {266, 170}, {0, 150}, {120, 40}); }},
      {77, 4, 266, 400, [] { return Drop({262, 150}, {222, 95}, {266, 200}, {0, 90}, {290, 40}); }},
      {78, 6, 300, 400,
       [] {
         const P c{150, 150};
         return Pen({150, 0})
             .Arc(c, 90, 1)
             .Cubic({300, 215}, {285, 260}, {250, 300})
             .Cubic({200, 355}, {120, 390}, {40, 400})
             .Cubic({100, 360}, {135, 330}, {150, 300})
             .Arc(c, 90, 1)
             .Arc(c, 90, 1)
             .Close();
       }},
      {79, 4, 267, 400, [] { return Pen({133.5, 0}).ArcVia({267, 200}, {133.5, 400}, 2).ArcVia({0, 200}, {133.5, 0}, 2).Close(); }},
      {80, 8, 255, 400, [] { return SSwirl(90); }},
      {81, 8, 214, 400, [] { return SSwirl(60); }},
      {82, 7, 400, 150, [] { return Arrow(15, 75, 130, 0, 0); }},
      {83, 7, 400, 220, [] { return Arrow(45, 110, 150, 0, 0); }},
      {84, 7, 400, 240, [] { return Arrow(40, 120, 120, 60, 0); }},
      {85, 7, 400, 300, [] { return Arrow(75, 150, 160, 0, 0); }},
      {86, 7, 400, 300, [] { return Arrow(90, 150, 250, 0, 0); }},
      {87, 7, 400, 300, [] { return Arrow(20, 150, 150, 70, 0); }},
      {88, 8, 400, 200, [] { return Arrow(50, 100, 140, 0, 50); }},
      {89, 7, 400, 400,
       [] { return Polygon({{0, 180}, {240, 120}, {240, 0}, {400, 200}, {240, 400}, {240, 280}, {0, 220}}); }},
      {90, 7, 400, 400, [] { return CurvedArrow(300, 190, 100, 0); }},
      {91, 8, 400, 400, [] { return CurvedArrow(300, 190, 100, 40); }},
      {92, 11, 400, 400, [] { return BentArrow(120, 120, 40, 100, 260); }},
      {93, 11, 400, 400, [] { return BentArrow(70, 90, 30, 120, 250); }},
      {94, 11, 400, 400, [] { return BentArrow(150, 110, 30, 70, 230); }},
      {95, 6, 400, 300, [] { return Polygon({{0, 0}, {120, 0}, {200, 160}, {280, 0}, {400, 0}, {200, 300}}); }},
      {96, 6, 400, 300,
       [] {
         return Pen({0, 0})
             .Line({120, 0})
             .Cubic({140, 70}, {170, 130}, {200, 160})
             .Cubic({230, 130}, {260, 70}, {280, 0})
             .Line({400, 0})
             .Cubic({370, 140}, {290, 240}, {200, 300})
             .Cubic({110, 240}, {30, 140}, {0, 0})
             .Close();
       }},
      {97, 6, 350, 400,
       [] {
         return Pen({0, 80}).ArcVia({175, 0}, {350, 80}, 2).Line({350, 250}).Line({175, 400}).Line({0, 250}).Close();
       }},
      {98, 4, 350, 400,
       [] {
         return Shield(
             350, [](Pen& p) { p.Cubic({60, 60}, {120, 60}, {175, 60}).Cubic({230, 60}, {290, 60}, {350, 0}); },
             {0, 0}, 0);
       }},
      {99, 5, 350, 400, [] { return Shield(350, [](Pen& p) { p.Line({350, 0}); }, {0, 0}, 180); }},
      {100, 6, 350, 400,
       [] {
         return Shield(
             350,
             [](Pen& p) {
               Bump(p, {117, 40}, 40);
               p.Cubic({117, 18}, {143, 0}, {175, 0}).Cubic({207, 0}, {233, 18}, {233, 40});
               Bump(p, {350, 40}, 40);
             },
             {0, 40}, 0);
       }},
      {101, 6, 350, 400,
       [] {
         return Shield(
             350, [](Pen& p) { p.Arc({0, 0}, -90, 1).Line({175, 0}).Line({300, 0}).Arc({350, 0}, -90, 1); }, {0, 50},
             0);
       }},
      {102, 7, 350, 400,
       [] {
         return Shield(
             350, [](Pen& p) { p.Arc({0, 0}, -90, 1).Line({300, 0}).Arc({350, 0}, -90, 1); }, {0, 50}, 210);
       }},
      {103, 8, 300, 400,
       [] {
         return Shield(
             300,
             [](Pen& p) {
               for (double x : {75.0, 150.0, 225.0, 300.0}) Bump(p, {x, 40}, 40);
             },
             {0, 40}, 200);
       }},
      {104, 10, 354, 400,
       [] {
         return SmoothLoop({{{0, 0}, true},
                            {{177, 35}, true},
                            {{354, 0}, true},
                            {{300, 100}},
                            {{345, 200}},
                            {{285, 300}},
                            {{177, 400}, true},
                            {{69, 300}},
                            {{9, 200}},
                            {{54, 100}}});
       }},
      {105, 12, 400, 400, [] { return Stepped(400, 400, 60); }},
      {106, 12, 300, 400, [] { return Stepped(300, 400, 50); }},
      {107, 8, 421, 400, [] { return InwardCorners(421, 400, 60); }},
      {108, 8, 321, 400, [] { return InwardCorners(321, 400, 55); }},
      {109, 8, 400, 400, [] { return Chamfered(400, 400, 70); }},
      {110, 8, 300, 400, [] { return Chamfered(300, 400, 60); }},
      {111, 20, 400, 400, [] { return NotchedLabel(400, 400, 80, 30); }},
      {112, 20, 300, 400, [] { return NotchedLabel(300, 400, 70, 25); }},
      {113, 20, 372, 372, [] { return LobedFrame(130, 130, 46, -10); }},
      {114, 20, 279, 379, [] { return LobedFrame(89.5, 139.5, 40, -10); }},
      {115, 20, 400, 400, [] { return LobedFrame(100, 100, 75, -25); }},
      {116, 20, 300, 400, [] { return LobedFrame(65, 115, 65, -20); }},
      {117, 16, 400, 400,
       [] {
         // A cushion, |x|^3 + |y|^3 = 200^3 taken by angle: an anchor mid-side and three
         // round each corner.
         const auto f = [](double deg) {
           const double c = std::cos(Rad(deg));
           const double s = std::sin(Rad(deg));
           const double r = 200 / std::cbrt(std::pow(std::fabs(c), 3) + std::pow(std::fabs(s), 3));
           return P{r * c, r * s};
         };
         const double steps[] = {0, 22, 45, 68, 90};
         Pen pen(f(0));
         for (int side = 0; side < 4; ++side)
           for (int i = 0; i < 4; ++i) pen.Follow(f, 90.0 * side + steps[i], 90.0 * side + steps[i + 1]);
         return pen.Close();
       }},
      {118, 12, 400, 400,
       [] {
         // Scallops between notches at radius 175, bulging to 200 halfway.
         const double rn = 175;
         const double rc = (1600 - 2 * rn * std::cos(Rad(15))) / (6 * std::cos(Rad(11)));
         Pen pen(Polar(rn, -15));
         for (int i = 0; i < 12; ++i) {
           const double a = -15 + 30.0 * i;
           pen.Cubic(Polar(rc, a + 4), Polar(rc, a + 26), Polar(rn, a + 30));
         }
         return pen.Close();
       }},
      {119, 10, 400, 300, RectBubble},
      {120, 7, 400, 300, EllipseBubble},
  };
}

// ---- The stored documents.

// A fixed UUID per row, shaped as a random (version 4) one.
UUID RowUuid(int id) {
  std::uint64_t state = 0x5EEDC0DE00000000ull + static_cast<std::uint64_t>(id);
  UUID uuid;
  for (std::size_t i = 0; i < 16; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uuid.bytes[i] = static_cast<std::uint8_t>(state >> 56);
  }
  uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
  uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
  return uuid;
}

std::vector<std::uint8_t> Document(const Row& row, const Outline& outline) {
  std::vector<CommonTypes::PointF> points;
  std::vector<StatesBezierPoint> states;
  const auto add = [&](const Anchor& a) {
    for (P p : {a.in, a.at, a.out}) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    states.insert(states.end(), {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle});
  };
  for (const Anchor& a : outline) add(a);
  add(outline.front());

  auto path = MakeKyvBezierPath();
  path->SetName(L"-1");
  path->SetUuid(RowUuid(row.id));
  path->SetMatrix(CMatrix3x3::MakeTranslation(static_cast<float>(-kCentre), static_cast<float>(-kCentre)));
  FillProperties& fill = path->GetFill();
  fill.m_type = FillNone;
  fill.m_colour = 0x00000000;
  fill.m_option = 0;
  LineProperties& line = path->GetLine();
  line.m_colour = 0xFF000000;
  line.m_visible = true;
  line.m_type = static_cast<LineType>(0);
  line.m_width = 5;
  line.m_miterLimit = 4.0f;
  line.m_cap = 2;
  line.m_join = 2;
  path->AddCurveWithPointTriples(points.data(), states.data(), points.size());

  // The stored path's own box must be what the row asks for.
  const CommonTypes::RectF box = GetBBoxRecurse(path.get(), false, CMatrix3x3());
  if (std::fabs(box.width - row.width) > 0.5 || std::fabs(box.height - row.height) > 0.5 ||
      std::fabs(box.x + box.width / 2) > 0.5 || std::fabs(box.y + box.height / 2) > 0.5)
    Fail("row " + std::to_string(row.id) + " has the box " + std::to_string(box.width) + " x " +
         std::to_string(box.height));

  CRoot root;
  root.ChildAdd(std::shared_ptr<CNode>(std::move(path)));
  SaveLXFFSource source;
  source.documentSize = CommonTypes::SizeI{1000, 1000};
  source.root = &root;
  Archivers::MemoryStreamRW<> stream;
  if (SaveLXFFV1(stream, source)) Fail("row " + std::to_string(row.id) + " could not be written");
  return stream.Bytes();
}

// Upper-case hexadecimal in lines of 64 digits, each line after a line break.
std::string HexText(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 32 == 0) text += '\n';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_draw_shapes_table <output .cpp>");
  std::string source =
      "// The shape library's documents. Written by generators/MakeDrawShapesTable.cpp; change\n"
      "// that and run it again rather than editing this file.\n"
      "#include <cstddef>\n"
      "#include <cstdint>\n"
      "#include <vector>\n"
      "\n"
      "#include \"document/canvas/DrawShapes.h\"\n"
      "#include \"document/canvas/HexLiteral.h\"\n"
      "\n"
      "namespace KyvSoftware::RorodIdev {\n"
      "\n"
      "namespace {\n";
  std::string list;
  const std::vector<Row> rows = Rows();
  if (rows.size() != 120) Fail("the table needs 120 rows");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.id != static_cast<int>(i) + 1) Fail("rows out of order at " + std::to_string(row.id));
    Outline outline = row.build();
    if (static_cast<int>(outline.size()) != row.anchors)
      Fail("row " + std::to_string(row.id) + " has " + std::to_string(outline.size()) + " anchors");
    if (row.fitted) outline = Fit(std::move(outline), row.width, row.height);
    char name[16];
    std::snprintf(name, sizeof name, "lxff_%03d", row.id);
    source += "\nconst std::vector<std::uint8_t> " + std::string(name) + " = R\"(" + HexText(Document(row, outline)) +
              ")\"_hex;\n";
    list += std::string("  list.emplace_back(") + name + ".data(), " + name + ".size());\n";
  }
  source +=
      "\n"
      "}  // namespace\n"
      "\n"
      "const std::vector<DrawShapeBytes> shapes_list = [] {\n"
      "  std::vector<DrawShapeBytes> list;\n"
      "  list.reserve(120);\n" +
      list +
      "  return list;\n"
      "}();\n"
      "\n"
      "}  // namespace KyvSoftware::RorodIdev\n";

  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) Fail(std::string("cannot write ") + argv[1]);
  const bool written = std::fwrite(source.data(), 1, source.size(), file) == source.size();
  if (std::fclose(file) != 0 || !written) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
