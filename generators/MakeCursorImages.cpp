// Writes the canvas's cursor images into a folder, each at 1x ("<name>.png") and 2x
// ("<name>@2x.png"): black glyphs with a white rim, drawn from plain geometry at the hot
// spot that the image's name carries ((1, 1) for the pointer images). Every image the
// cursor table names is drawn; the output depends on nothing but this file.
//
//   build/generators/make_cursor_images app/resources/cursors
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <string_view>

#include "core/CanvasCursorTable.h"

namespace {

// Builds a table from image name to drawing, then renders each name in the cursor table twice to
// PNG. Small helpers add shapes to a cairo context's current path, and the painting helpers stroke
// or fill that path and leave it empty, so a shape has to be painted before the next unrelated one
// is begun. The context is the shared state: colour, line width, cap, join and dash stay set from
// one helper to the next. Drawings work in points with y running down; scaling to pixels happens
// once, where the image surface is made.
constexpr double kPi = std::numbers::pi;

// The size is in points, so a width of 17 gives 17 pixels at 1x and 34 at 2x.
struct Drawing {
  int width;   // points
  int height;  // points
  // Runs once for each scale on a fresh context, so it must draw the same thing each time and keep
  // nothing between calls.
  std::function<void(cairo_t*)> draw;
};

// ---- Strokes: a white rim one point wider on each side, then the black line.

void StrokeRimmed(cairo_t* cr, double width = 1.0) {
  // Cap and join stay set after the call; a later stroke that sets no cap of its own gets round
  // ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // The white line is two points wider, one for each side: a width of 1.5 gives white 3.5 under
  // black 1.5.
  cairo_set_line_width(cr, width + 2);
  // Preserving keeps the path for the black pass; the second stroke then clears it.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Paints the current path black with a white rim. The white stroke is centred on the outline, so
// one of its two points falls outside; the half that falls inside is covered by the black fill,
// which must therefore come second.
void FillRimmed(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
}

// White inside, black outline.
void FillWhiteOutlined(cairo_t* cr, double width = 1.0) {
  // The outline comes after the fill because half its width lies inside the shape, where the white
  // would hide it. No white is added outside the black.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Adds a separate piece to the path without painting it, so several lines can be gathered and
// stroked together.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    // The first point moves without drawing, so the polygon doesn't join up with whatever the path
    // already holds.
    first = false;
  }
  cairo_close_path(cr);
}

// A filled head at the tip, pointing along (dx, dy).
void ArrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size = 3.5) {
  // The direction may have any length but not zero, since it is divided by its own length here.
  const double length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  // (bx, by) is the middle of the head's base, and the corners lie 0.8 of the size to either side.
  // A tip at (18, 12) pointing up (0, -1) with size 2.5 has its base at y 14.5 and corners at x 16
  // and 20. Only the path is made; the caller paints it.
  const double bx = x - ux * size, by = y - uy * size;
  Polygon(cr, {{x, y}, {bx - uy * size * 0.8, by + ux * size * 0.8}, {bx + uy * size * 0.8, by - ux * size * 0.8}});
}

// A line with a head at both ends.
void DoubleArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // The shaft stops 15% short of each tip so that its round ends don't blunt the points. From 0.5
  // to 18.5 it runs from 3.2 to 15.8, which still reaches into the 3.5 point heads, whose bases
  // are at 4 and 15.
  Line(cr, x0 + (x1 - x0) * 0.15, y0 + (y1 - y0) * 0.15, x1 - (x1 - x0) * 0.15, y1 - (y1 - y0) * 0.15);
  StrokeRimmed(cr, 1.5);
  ArrowHead(cr, x0, y0, x0 - x1, y0 - y1);
  FillRimmed(cr);
  ArrowHead(cr, x1, y1, x1 - x0, y1 - y0);
  FillRimmed(cr);
}

// ---- The pointer and its badges.

// The arrow with its tip at (1, 1).
void Pointer(cairo_t* cr) {
  Polygon(cr, {{1, 1}, {1, 15}, {4.2, 11.8}, {6.6, 17}, {8.6, 16.1}, {6.3, 11}, {10.8, 11}});
  FillRimmed(cr);
}

// Both arms go into one path, so the white of one can't cut across the black of the other. The arm
// length r is measured from the centre: r = 4 at 18 spans 14 to 22.
void Plus(cairo_t* cr, double x, double y, double r) {
  Line(cr, x - r, y, x + r, y);
  Line(cr, x, y - r, x, y + r);
  StrokeRimmed(cr, 1.5);
}

void Minus(cairo_t* cr, double x, double y, double r) {
  Line(cr, x - r, y, x + r, y);
  StrokeRimmed(cr, 1.5);
}

enum class Sign { None, Add, Subtract };

// The sign of a selection that adds or removes, beside the pointer's tip.
void SelectionSign(cairo_t* cr, Sign sign) {
  if (sign == Sign::Add) Plus(cr, 19, 5, 3);
  if (sign == Sign::Subtract) Minus(cr, 19, 5, 3);
}

// A square handle centred on (x, y); half is half its side, so the default is 4 points wide.
void Node(cairo_t* cr, double x, double y, double half = 2.0, bool filled = false) {
  cairo_rectangle(cr, x - half, y - half, 2 * half, 2 * half);
  if (filled)
    FillRimmed(cr);
  else
    FillWhiteOutlined(cr);
}

void Knob(cairo_t* cr, double x, double y) {
  // Without a new sub-path, the arc would be joined by a line to any current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, 1.5, 0, 2 * kPi);
  FillRimmed(cr);
}

// Strokes a path in alternating white and black. The callback must only add to the path, as
// painting is done here. The cap is whatever the context holds: after StrokeRimmed it is round,
// and each dash grows by half a point at both ends.
void Dashed(cairo_t* cr, const std::function<void()>& path) {
  path();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke_preserve(cr);
  // Two points on and two off, laid over the solid white line, so the gaps show white.
  const double dashes[] = {2.0, 2.0};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  // Dashes belong to the context, so without this reset later strokes, such as the lasso's tail,
  // would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The badge is painted after the pointer and so lies over it where they meet. It is copied into
// the drawing, which outlives this call.
Drawing PointerWith(std::function<void(cairo_t*)> badge) {
  return {24, 24, [badge](cairo_t* cr) {
            Pointer(cr);
            badge(cr);
          }};
}

void Beneath(cairo_t* cr) {
  cairo_rectangle(cr, 12.5, 12.5, 6, 6);
  FillWhiteOutlined(cr);
  // Drawn second, this square hides the corner of the first where they overlap, from 16.5 to 18.5
  // both ways.
  cairo_rectangle(cr, 16.5, 16.5, 6, 6);
  FillWhiteOutlined(cr);
}

void Box(cairo_t* cr) {
  Dashed(cr, [cr] { cairo_rectangle(cr, 12.5, 13.5, 10, 8); });
}

void Lasso(cairo_t* cr) {
  Dashed(cr, [cr] {
    // The scale turns a unit circle into an ellipse 10 wide and 7 high. Restoring before the
    // stroke keeps the line width even, while the path survives the restore.
    cairo_save(cr);
    cairo_translate(cr, 18, 15.5);
    cairo_scale(cr, 5, 3.5);
    // A full turn that starts at 0.6 pi, near (16.5, 18.8), where the tail begins.
    cairo_arc(cr, 0, 0, 1, 0.6 * kPi, 2.6 * kPi);
    cairo_restore(cr);
  });
  cairo_move_to(cr, 16.5, 19);
  cairo_curve_to(cr, 15, 20.5, 16.5, 22, 14, 23);
  StrokeRimmed(cr);
}

void PointNodes(cairo_t* cr) {
  Dashed(cr, [cr] { cairo_rectangle(cr, 12.5, 13.5, 10, 9); });
  Node(cr, 17.5, 18, 2, true);
}

// ---- The cursors with their own hot spots.

Drawing NotPermitted() {
  return {17, 17, [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            // With the rim, the ring reaches 6.5 + 2 = 8.5 from the centre, which just fills the
            // 17 points.
            cairo_arc(cr, 8.5, 8.5, 6.5, 0, 2 * kPi);
            StrokeRimmed(cr, 2);
            Line(cr, 4, 4, 13, 13);
            StrokeRimmed(cr, 2);
          }};
}

Drawing Move() {
  return {17, 17, [](cairo_t* cr) {
            const auto cross = [cr] {
              Line(cr, 8.5, 3.5, 8.5, 13.5);
              Line(cr, 3.5, 8.5, 13.5, 8.5);
            };
            const auto heads = [cr] {
              // Each row is a tip and the direction it points in.
              const double ends[][4] = {{8.5, 1, 0, -1}, {8.5, 16, 0, 1}, {1, 8.5, -1, 0}, {16, 8.5, 1, 0}};
              for (const auto& end : ends) ArrowHead(cr, end[0], end[1], end[2], end[3], 3);
            };
            // Every rim first, so that no rim cuts into another part's black.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cross();
            heads();
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            // The white stroke emptied the path, so the parts are built again. Heads are filled
            // and the cross is stroked, which takes two separate paths.
            heads();
            cairo_fill(cr);
            cross();
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
          }};
}

Drawing Rotate() {
  return {18, 17, [](cairo_t* cr) {
            // An arc round a centre to the right, its leftmost point at the hot spot, with a
            // head at each end along the arc.
            const double cx = 9.5, cy = 8.5, r = 8;
            // With y running down, a0 is the lower end, near (5.2, 15.3), and a1 the upper, near
            // (5.2, 1.7).
            const double a0 = 0.68 * kPi, a1 = 1.32 * kPi;
            cairo_new_sub_path(cr);
            // Trimming 0.12 radians, about one point at radius 8, ends the line inside the heads.
            cairo_arc(cr, cx, cy, r, a0 + 0.12, a1 - 0.12);
            StrokeRimmed(cr, 1.5);
            // The tangent against the arc's direction here, and along it at a1, so both heads
            // point away from the arc.
            ArrowHead(cr, cx + r * std::cos(a0), cy + r * std::sin(a0), std::sin(a0), -std::cos(a0), 3);
            FillRimmed(cr);
            ArrowHead(cr, cx + r * std::cos(a1), cy + r * std::sin(a1), -std::sin(a1), std::cos(a1), 3);
            FillRimmed(cr);
          }};
}

Drawing Pen() {
  return {21, 21, [](cairo_t* cr) {
            // The nib's tip at (1, 20), the body running up to the right.
            Polygon(cr, {{1, 20}, {2.5, 14}, {14.5, 2}, {19, 6.5}, {7, 18.5}});
            FillWhiteOutlined(cr);
            Polygon(cr, {{1, 20}, {2.5, 14}, {7, 18.5}});
            FillRimmed(cr);
            // A band across the body, with both ends on its long edges.
            Line(cr, 12.5, 4, 17, 8.5);
            StrokeRimmed(cr);
          }};
}

Drawing ZoomGlass() {
  return {18, 18, [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 6.5, 6.5, 5, 0, 2 * kPi);
            FillWhiteOutlined(cr, 1.5);
            Line(cr, 10.5, 10.5, 16, 16);
            StrokeRimmed(cr, 3);
            Plus(cr, 6.5, 6.5, 2.5);
          }};
}

Drawing Eyedropper(bool fill) {
  return {20, 18, [fill](cairo_t* cr) {
            // The tip at (1, 16), the bulb up to the right.
            Polygon(cr, {{1, 16}, {2, 13}, {9.5, 5.5}, {11.5, 7.5}, {4, 15}});
            FillWhiteOutlined(cr);
            Line(cr, 9, 4, 13, 8);
            StrokeRimmed(cr, 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 13, 4, 2.5, 0, 2 * kPi);
            FillRimmed(cr);
            // The square is added to the path once, then painted solid or as a hollow frame.
            cairo_rectangle(cr, 13.5, 11.5, 5, 5);
            if (fill) {
              FillRimmed(cr);
            } else {
              cairo_set_source_rgb(cr, 1, 1, 1);
              cairo_set_line_width(cr, 3.5);
              cairo_stroke_preserve(cr);
              cairo_set_source_rgb(cr, 0, 0, 0);
              cairo_set_line_width(cr, 1.5);
              cairo_stroke(cr);
            }
          }};
}

// Keys must equal the cursor table's names exactly, brackets included. The transparent comparison
// allows a lookup by string_view. A repeated name would keep its first drawing.
std::map<std::string, Drawing, std::less<>> Drawings() {
  std::map<std::string, Drawing, std::less<>> drawings;
  drawings.emplace("Cursor_NotPermitted_(8-8)", NotPermitted());
  // The arrow's middle is (7.5, 6.5), the centre of pixel (7, 6) that the name gives.
  drawings.emplace("Cursor_TopRight2BottomLeft_(7-6)",
                   Drawing{15, 13, [](cairo_t* cr) { DoubleArrow(cr, 13.5, 0.5, 1.5, 12.5); }});
  drawings.emplace("Cursor_TopLeft2BottomRight_(6-6)",
                   Drawing{13, 13, [](cairo_t* cr) { DoubleArrow(cr, 0.5, 0.5, 12.5, 12.5); }});
  drawings.emplace("Cursor_Top2Bottom_(4-9)", Drawing{9, 19, [](cairo_t* cr) { DoubleArrow(cr, 4.5, 0.5, 4.5, 18.5); }});
  drawings.emplace("Cursor_Left2Right_(9-4)", Drawing{19, 9, [](cairo_t* cr) { DoubleArrow(cr, 0.5, 4.5, 18.5, 4.5); }});
  drawings.emplace("Cursor_Move_(8-8)", Move());
  drawings.emplace("Cursor_Rotate_(1-8)", Rotate());

  drawings.emplace("Cursor_Toggle", PointerWith([](cairo_t* cr) {
                     Plus(cr, 18, 15, 3);
                     Minus(cr, 18, 21, 3);
                   }));
  drawings.emplace("Cursor_Insert", PointerWith([](cairo_t* cr) { Plus(cr, 18, 18, 4); }));
  drawings.emplace("Cursor_Remove", PointerWith([](cairo_t* cr) { Minus(cr, 18, 18, 4); }));
  for (const auto& [suffix, sign] : {std::pair<const char*, Sign>{"", Sign::None}, {"Add", Sign::Add}}) {
    // The sign is captured by value because the drawing runs after the loop has ended.
    drawings.emplace(std::string("Cursor_SelectBeneath") + suffix, PointerWith([sign](cairo_t* cr) {
                       Beneath(cr);
                       SelectionSign(cr, sign);
                     }));
  }
  // Kept out of the loop because its suffix is "Delete", where the other selections use
  // "Subtract".
  drawings.emplace("Cursor_SelectBeneathDelete", PointerWith([](cairo_t* cr) {
                     Beneath(cr);
                     SelectionSign(cr, Sign::Subtract);
                   }));
  const std::pair<const char*, void (*)(cairo_t*)> selections[] = {
      {"Cursor_BoxSelect", Box}, {"Cursor_FreehandSelect", Lasso}, {"Cursor_PointSelect", PointNodes}};
  for (const auto& [name, glyph] : selections) {
    // Three glyphs with three suffixes give nine images.
    for (const auto& [suffix, sign] : {std::pair<const char*, Sign>{"", Sign::None}, {"Add", Sign::Add},
                                       {"Subtract", Sign::Subtract}}) {
      drawings.emplace(std::string(name) + suffix, PointerWith([glyph, sign](cairo_t* cr) {
                         glyph(cr);
                         SelectionSign(cr, sign);
                       }));
    }
  }

  drawings.emplace("Cursor_CornerHandle", PointerWith([](cairo_t* cr) {
                     cairo_move_to(cr, 12.5, 22.5);
                     cairo_line_to(cr, 18, 14.5);
                     cairo_line_to(cr, 23.5, 22.5);
                     StrokeRimmed(cr);
                     Node(cr, 18, 14.5);
                   }));
  drawings.emplace("Cursor_CurveHandle", PointerWith([](cairo_t* cr) {
                     cairo_move_to(cr, 12.5, 23);
                     // The curve's middle is at (18, 17.75), so the handle line at 17.5 all but
                     // touches its top.
                     cairo_curve_to(cr, 13, 16, 23, 16, 23.5, 23);
                     StrokeRimmed(cr);
                     Line(cr, 13, 17.5, 23, 17.5);
                     StrokeRimmed(cr);
                     Knob(cr, 13, 17.5);
                     Knob(cr, 23, 17.5);
                     Node(cr, 18, 17.5);
                   }));
  drawings.emplace("Cursor_MovePoint", PointerWith([](cairo_t* cr) {
                     // The node reaches 2.5 from its centre and the arrow bases begin at 3.5,
                     // leaving one point for the white rim.
                     Node(cr, 18, 18, 2.5, true);
                     ArrowHead(cr, 18, 12, 0, -1, 2.5);
                     FillRimmed(cr);
                     ArrowHead(cr, 18, 24, 0, 1, 2.5);
                     FillRimmed(cr);
                     ArrowHead(cr, 12, 18, -1, 0, 2.5);
                     FillRimmed(cr);
                     ArrowHead(cr, 24, 18, 1, 0, 2.5);
                     FillRimmed(cr);
                   }));
  drawings.emplace("Cursor_LineConnect", PointerWith([](cairo_t* cr) {
                     Line(cr, 11.5, 20.5, 14.5, 20.5);
                     StrokeRimmed(cr);
                     Line(cr, 20.5, 20.5, 23.5, 20.5);
                     StrokeRimmed(cr);
                     // Two points long, exactly one dash, so this shows as a single black piece.
                     Dashed(cr, [cr] { Line(cr, 16.5, 20.5, 18.5, 20.5); });
                     Node(cr, 14.5, 20.5, 1.5, true);
                     Node(cr, 20.5, 20.5, 1.5, true);
                   }));
  drawings.emplace("Cursor_Close", PointerWith([](cairo_t* cr) {
                     cairo_new_sub_path(cr);
                     cairo_arc(cr, 18, 18, 3.5, 0, 2 * kPi);
                     StrokeRimmed(cr, 1.5);
                   }));
  drawings.emplace("Cursor_Pen_(1-20)", Pen());
  drawings.emplace("Cursor_BezierAdd", Drawing{24, 24, [](cairo_t* cr) {
                     // A nib with its tip at (1, 1) and a curve with a handle beside it.
                     Polygon(cr, {{1, 1}, {10, 4.5}, {15.5, 10}, {10, 15.5}, {4.5, 10}});
                     FillWhiteOutlined(cr);
                     Line(cr, 1, 1, 6.5, 6.5);
                     StrokeRimmed(cr);
                     cairo_move_to(cr, 13, 23);
                     cairo_curve_to(cr, 14, 18, 20, 18, 23, 14);
                     StrokeRimmed(cr);
                     Node(cr, 18.5, 19, 1.8);
                   }});
  drawings.emplace("Cursor_BezierConvertSmooth", PointerWith([](cairo_t* cr) {
                     Line(cr, 12, 21, 23.5, 15.5);
                     StrokeRimmed(cr);
                     Knob(cr, 12, 21);
                     Knob(cr, 23.5, 15.5);
                     cairo_new_sub_path(cr);
                     // Off the middle of the line, so the two handles differ in length; the
                     // symmetric image has its point at the centre.
                     cairo_arc(cr, 15.5, 19.3, 2, 0, 2 * kPi);
                     FillWhiteOutlined(cr);
                   }));
  drawings.emplace("Cursor_BezierConvertSymmetric", PointerWith([](cairo_t* cr) {
                     Line(cr, 12, 18.5, 24, 18.5);
                     StrokeRimmed(cr);
                     Knob(cr, 12, 18.5);
                     Knob(cr, 24, 18.5);
                     cairo_new_sub_path(cr);
                     cairo_arc(cr, 18, 18.5, 2, 0, 2 * kPi);
                     FillWhiteOutlined(cr);
                   }));
  drawings.emplace("Cursor_BezierConvertCorner", PointerWith([](cairo_t* cr) {
                     cairo_move_to(cr, 12.5, 14);
                     cairo_line_to(cr, 18, 21);
                     cairo_line_to(cr, 23.5, 14);
                     StrokeRimmed(cr);
                     Node(cr, 18, 21, 1.8);
                   }));
  drawings.emplace("Cursor_Knife", Drawing{20, 20, [](cairo_t* cr) {
                     // The blade's point at (1, 1), its handle down to the right.
                     Polygon(cr, {{1, 1}, {12.5, 8.5}, {8.5, 12.5}});
                     FillWhiteOutlined(cr);
                     Line(cr, 11.5, 11.5, 18, 18);
                     StrokeRimmed(cr, 3);
                   }});
  drawings.emplace("Cursor_Zoom_(3-3)", ZoomGlass());
  drawings.emplace("Cursor_Measure", PointerWith([](cairo_t* cr) {
                     cairo_rectangle(cr, 11.5, 16.5, 12, 5);
                     FillWhiteOutlined(cr);
                     // Ticks stand at 13.5, 15.5, 17.5, 19.5 and 21.5, the third and fifth one
                     // point longer. The comparison is exact because halves have exact double
                     // values.
                     for (double x = 13.5; x < 23; x += 2) Line(cr, x, 16.5, x, x == 17.5 || x == 21.5 ? 19.5 : 18.5);
                     cairo_set_source_rgb(cr, 0, 0, 0);
                     cairo_set_line_width(cr, 1);
                     cairo_stroke(cr);
                   }));
  drawings.emplace("Cursor_Pick_Fill_Color(1-16)", Eyedropper(true));
  drawings.emplace("Cursor_Pick_Line_Color(1-16)", Eyedropper(false));
  return drawings;
}

// Draws the geometry afresh at the given scale instead of enlarging an image, so 2x has real
// detail. Returns false if the PNG can't be written, for instance because the folder doesn't
// exist.
bool Write(const Drawing& drawing, int scale, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawing.width * scale, drawing.height * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  drawing.draw(cr);
  cairo_destroy(cr);
  // A surface that couldn't be created also fails here, as cairo hands back an error object, so
  // this one check covers both.
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "make_cursor_images");
    return 2;
  }
  const std::string folder = argv[1];
  const std::map<std::string, Drawing, std::less<>> drawings = Drawings();
  // A failure sets 1 and the loop goes on, so one run reports the trouble with each name; wrong
  // usage returns 2.
  int status = 0;
  // The table decides what is written: a drawing whose name it lacks is never used.
  for (const std::string_view name : CanvasCursorImageNames()) {
    const auto it = drawings.find(name);
    if (it == drawings.end()) {
      // The name is a view that need not end in a null, so its length is passed.
      std::fprintf(stderr, "no drawing of %.*s\n", static_cast<int>(name.size()), name.data());
      status = 1;
      continue;
    }
    const CursorHotSpot hotSpot = HotSpotOfImageName(name);
    // Compared in points: a width of 17 allows x up to 16. The image is still written, but the
    // exit status tells of the error.
    if (hotSpot.x >= it->second.width || hotSpot.y >= it->second.height) {
      std::fprintf(stderr, "the hot spot of %s is outside its image\n", it->first.c_str());
      status = 1;
    }
    const std::string base = folder + "/" + it->first;
    if (!Write(it->second, 1, base + ".png") || !Write(it->second, 2, base + "@2x.png")) {
      std::fprintf(stderr, "cannot write %s\n", base.c_str());
      status = 1;
    }
  }
  return status;
}
