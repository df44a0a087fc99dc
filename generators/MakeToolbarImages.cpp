// Draws the images of the drawing window's toolbar from plain geometry and writes them as
// PNG files, 48 x 48 pixels (shown at 24 x 24 points), into the given folder:
//   make_toolbar_images app/ui/images
// The snap images are drawn in black only: the application tints them in the text colour.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace {

// Side of each square image in pixels. The drawing code uses fixed coordinates in these pixels and
// the painter gets no scaling, so a larger value alone would add blank space at the right and
// bottom, not enlarge the drawings.
constexpr int kSide = 48;
const QColor kInk(0x2B, 0x2B, 0x2B);
const QColor kAccent(0x2F, 0x6F, 0xD6);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kShapeA(0x3C, 0x9A, 0x5F);
const QColor kShapeB(0xD9, 0x8A, 0x2B);

QPen Stroke(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
  // Dash lengths count in pen widths, so a 3.0 pen gives 6 pixel dashes and 4.8 pixel gaps. The
  // round caps add half a width to both ends of a dash, leaving 1.8 pixels of visible gap; a gap
  // value of 1.0 or less would close the line.
  if (style == Qt::DashLine) pen.setDashPattern({2.0, 1.6});
  return pen;
}

// The arrow of the selection pointer, tip at (x, y), scaled.
QPolygonF Pointer(double x, double y, double scale) {
  // Offsets from the tip, which is therefore the first point. The arrow spans 19 by 30 units: at
  // scale 0.85 with its tip at (24, 20) it reaches about (40, 45.5), still inside the image.
  const QPointF points[] = {{0, 0}, {0, 26}, {6.5, 20}, {11, 30}, {15, 28}, {10.5, 18.5}, {19, 18.5}};
  QPolygonF polygon;
  for (const QPointF& p : points) polygon << QPointF(x + p.x() * scale, y + p.y() * scale);
  return polygon;
}

// The paper-coloured outline sets the dark arrow off from what lies beneath, so callers draw it
// last. Like the other helpers it leaves its pen and brush set in the painter.
void DrawPointer(QPainter& p, double x, double y, double scale) {
  p.setPen(Stroke(kPaper, 2.0));
  p.setBrush(kInk);
  p.drawPolygon(Pointer(x, y, scale));
}

// A magnifier whose lens is centred on (cx, cy).
void DrawMagnifier(QPainter& p, double cx, double cy, double radius) {
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(kInk, 9.0));
  // 0.7071 is about the cosine of 45 degrees, so d leads from the centre to the lens edge along
  // the diagonal: about 9.2 for radius 13.
  const double d = radius * 0.7071;
  // Drawn before the lens, whose fill and outline then cover the rounded inner end of this thick
  // handle.
  p.drawLine(QPointF(cx + d + 2, cy + d + 2), QPointF(cx + d + 12, cy + d + 12));
  p.setPen(Stroke(kInk, 4.0));
  p.setBrush(QColor(0xE8, 0xF0, 0xFC));
  p.drawEllipse(QPointF(cx, cy), radius, radius);
}

void DrawSmallShapes(QPainter& p, bool outlined) {
  p.setPen(Stroke(kInk, 2.5));
  // Both branches are wrapped in QBrush because the conditional operator finds no common type for
  // a brush style and a colour.
  p.setBrush(outlined ? QBrush(Qt::NoBrush) : QBrush(kShapeA));
  p.drawEllipse(QPointF(17, 17), 7, 7);
  p.setBrush(outlined ? QBrush(Qt::NoBrush) : QBrush(kShapeB));
  p.drawRect(QRectF(24, 24, 13, 13));
}

// A window with a panel on the left or the right, the panel filled.
void DrawWindowWithPanel(QPainter& p, bool left) {
  p.setPen(Stroke(kInk, 3.0));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(4, 8, 40, 32), 3, 3);
  // The right panel starts at 30 so that 30 + 14 meets the window's right edge, 4 + 40. The ink
  // pen from above still applies and draws the dividing line.
  const QRectF panel = left ? QRectF(4, 8, 14, 32) : QRectF(30, 8, 14, 32);
  p.setBrush(kAccent);
  p.drawRoundedRect(panel, 3, 3);
  p.setPen(Stroke(kPaper, 2.0));
  for (int row = 0; row < 3; ++row) {
    const double y = 16 + row * 7;
    p.drawLine(QPointF(panel.left() + 3.5, y), QPointF(panel.right() - 3.5, y));
  }
}

// The name becomes the file name without its extension, and is read as Latin-1. The function gets
// a fresh painter on a transparent image.
struct Image {
  const char* name;
  std::function<void(QPainter&)> draw;
};

std::vector<Image> Images() {
  return {
      {"ToolbarSelectDefault", [](QPainter& p) { DrawPointer(p, 14, 7, 1.15); }},
      {"ToolbarSelectBox",
       [](QPainter& p) {
         p.setPen(Stroke(kAccent, 3.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(5, 5, 30, 26));
         DrawPointer(p, 24, 20, 0.85);
       }},
      {"ToolbarSelectFreehand",
       [](QPainter& p) {
         QPainterPath lasso;
         lasso.moveTo(9, 22);
         lasso.cubicTo(3, 10, 22, 2, 34, 8);
         lasso.cubicTo(46, 14, 38, 30, 24, 30);
         // Ends at the starting point (9, 22), which closes the loop without a separate closing
         // call.
         lasso.cubicTo(14, 30, 12, 26, 9, 22);
         p.setPen(Stroke(kAccent, 3.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawPath(lasso);
         DrawPointer(p, 24, 21, 0.8);
       }},
      {"ToolbarSelectPoint",
       [](QPainter& p) {
         const QPolygonF polygon({QPointF(8, 10), QPointF(34, 6), QPointF(40, 26), QPointF(18, 32)});
         p.setPen(Stroke(kAccent, 3.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawPolygon(polygon);
         p.setPen(Stroke(kInk, 2.0));
         p.setBrush(kPaper);
         // Takes the corners from the polygon itself, so the handles stay centred on them if the
         // outline changes.
         for (const QPointF& corner : polygon) p.drawRect(QRectF(corner.x() - 3, corner.y() - 3, 6, 6));
         DrawPointer(p, 24, 20, 0.8);
       }},
      {"ToolbarSelectAll",
       [](QPainter& p) {
         DrawSmallShapes(p, false);
         p.setPen(Stroke(kAccent, 3.0, Qt::DashLine));
         // DrawSmallShapes leaves its last brush set; without this reset the frame would be filled
         // and hide both shapes.
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(4, 4, 40, 40));
       }},
      {"ToolbarDeselectAll",
       [](QPainter& p) {
         DrawSmallShapes(p, true);
         p.setPen(Stroke(QColor(0xC0, 0x3A, 0x2B), 3.5));
         p.drawLine(QPointF(6, 42), QPointF(42, 6));
       }},
      {"ToolbarZoomOut",
       [](QPainter& p) {
         DrawMagnifier(p, 19, 19, 13);
         p.setPen(Stroke(kInk, 4.0));
         p.drawLine(QPointF(12, 19), QPointF(26, 19));
       }},
      {"ToolbarZoomIn",
       [](QPainter& p) {
         DrawMagnifier(p, 19, 19, 13);
         p.setPen(Stroke(kInk, 4.0));
         p.drawLine(QPointF(12, 19), QPointF(26, 19));
         p.drawLine(QPointF(19, 12), QPointF(19, 26));
       }},
      {"ToolbarZoomRectangle",
       [](QPainter& p) {
         p.setPen(Stroke(kAccent, 3.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(4, 4, 28, 22));
         // Comes after the rectangle so that the filled lens hides the rectangle's lower right
         // corner at (32, 26).
         DrawMagnifier(p, 27, 26, 10);
       }},
      {"ToolbarZoomToCanvas",
       [](QPainter& p) {
         p.setPen(Stroke(kInk, 3.0));
         p.setBrush(kPaper);
         p.drawRect(QRectF(13, 13, 22, 22));
         p.setPen(Stroke(kAccent, 3.5));
         // Arrows out to the four corners.
         const double c[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
         // Each pair holds the signs of one diagonal. For {1, -1} the shaft runs from the page
         // corner (35, 13) to the tip (43, 5), and the barbs go back to (36, 5) and (43, 12).
         for (const auto& s : c) {
           const QPointF tip(24 + s[0] * 19, 24 + s[1] * 19);
           p.drawLine(QPointF(24 + s[0] * 11, 24 + s[1] * 11), tip);
           p.drawLine(tip, tip - QPointF(s[0] * 7, 0));
           p.drawLine(tip, tip - QPointF(0, s[1] * 7));
         }
       }},
      {"ToolbarZoomToDesigns",
       [](QPainter& p) {
         DrawSmallShapes(p, false);
         p.setPen(Stroke(kAccent, 3.5));
         p.setBrush(Qt::NoBrush);
         // Corner brackets around the shapes.
         const double l = 4, t = 4, r = 44, b = 44, a = 9;
         // One polyline for each bracket, not two lines, so the corner gets the pen's round join.
         p.drawPolyline(QPolygonF({QPointF(l, t + a), QPointF(l, t), QPointF(l + a, t)}));
         p.drawPolyline(QPolygonF({QPointF(r - a, t), QPointF(r, t), QPointF(r, t + a)}));
         p.drawPolyline(QPolygonF({QPointF(l, b - a), QPointF(l, b), QPointF(l + a, b)}));
         p.drawPolyline(QPolygonF({QPointF(r - a, b), QPointF(r, b), QPointF(r, b - a)}));
       }},
      {"ToolbarGroup",
       [](QPainter& p) {
         DrawSmallShapes(p, false);
         p.setPen(Stroke(kAccent, 2.0));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(6, 6, 36, 36));
         p.setBrush(kPaper);
         // These points repeat the corners of the frame above, 6 and 6 + 36 = 42, and must change
         // with it. The paper fill hides the frame lines under the handles.
         for (const QPointF& corner : {QPointF(6, 6), QPointF(42, 6), QPointF(6, 42), QPointF(42, 42)}) {
           p.drawRect(QRectF(corner.x() - 3.5, corner.y() - 3.5, 7, 7));
         }
       }},
      {"ToolbarUngroup",
       [](QPainter& p) {
         p.setPen(Stroke(kInk, 2.5));
         p.setBrush(kShapeA);
         p.drawEllipse(QPointF(13, 13), 8, 8);
         p.setBrush(kShapeB);
         p.drawRect(QRectF(26, 26, 16, 16));
         p.setPen(Stroke(kAccent, 2.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 3, 20, 20));
         p.drawRect(QRectF(23, 23, 22, 22));
       }},
      {"ToolbarUngroupAll",
       [](QPainter& p) {
         p.setPen(Stroke(kInk, 2.5));
         p.setBrush(kShapeA);
         p.drawEllipse(QPointF(12, 12), 7, 7);
         p.setBrush(kShapeB);
         p.drawRect(QRectF(29, 6, 13, 13));
         p.setBrush(kAccent);
         p.drawPolygon(QPolygonF({QPointF(24, 28), QPointF(36, 43), QPointF(12, 43)}));
         p.setPen(Stroke(kAccent, 2.0, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 3, 18, 18));
         p.drawRect(QRectF(26, 3, 19, 19));
         p.drawRect(QRectF(8, 25, 32, 21));
       }},
      {"ToolbarCombinePaths",
       [](QPainter& p) {
         QPainterPath ring;
         // A point in the circle is enclosed by both figures, an even count, so it stays unfilled
         // and the hole is transparent.
         ring.setFillRule(Qt::OddEvenFill);
         ring.addRoundedRect(QRectF(5, 5, 38, 38), 4, 4);
         ring.addEllipse(QPointF(24, 24), 10, 10);
         p.setPen(Stroke(kInk, 2.5));
         p.setBrush(kShapeA);
         p.drawPath(ring);
       }},
      {"ToolbarUncombinePaths",
       [](QPainter& p) {
         p.setPen(Stroke(kInk, 2.5));
         p.setBrush(kShapeA);
         p.drawRoundedRect(QRectF(4, 4, 28, 28), 4, 4);
         p.setBrush(kShapeB);
         p.drawEllipse(QPointF(35, 35), 9, 9);
       }},
      {"ToolbarSnapToGrid",
       [](QPainter& p) {
         p.setPen(Stroke(Qt::black, 2.0));
         for (int i = 0; i < 4; ++i) {
           const double at = 6 + i * 12;
           p.drawLine(QPointF(at, 4), QPointF(at, 44));
           p.drawLine(QPointF(4, at), QPointF(44, at));
         }
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::black);
         // Sits on a crossing of the grid, whose lines lie at 6, 18, 30 and 42.
         p.drawEllipse(QPointF(30, 18), 6, 6);
       }},
      {"ToolbarSnapToLine",
       [](QPainter& p) {
         QPainterPath line;
         line.moveTo(4, 38);
         line.cubicTo(14, 2, 30, 46, 44, 10);
         p.setPen(Stroke(Qt::black, 3.0));
         p.setBrush(Qt::NoBrush);
         p.drawPath(line);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::black);
         // Taken from the path so that the dot stays on the curve if its control points change;
         // here it is (22.5, 24).
         p.drawEllipse(line.pointAtPercent(0.5), 6, 6);
       }},
      {"ToolbarObjectTree", [](QPainter& p) { DrawWindowWithPanel(p, true); }},
      {"ToolbarControlPanel", [](QPainter& p) { DrawWindowWithPanel(p, false); }},
  };
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the folder or an image cannot be written, and 0
// otherwise. The first failure ends the run, and images saved before it remain.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_toolbar_images FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // Creates missing parent folders too and succeeds if the folder already exists, so the program
  // can be run again on the same folder.
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "make_toolbar_images: cannot make %s\n", argv[1]);
    return 1;
  }
  for (const Image& image : Images()) {
    QImage pixels(kSide, kSide, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    image.draw(painter);
    // Finishes painting before the save; otherwise the painter would stay active on the image
    // until the end of the loop body.
    painter.end();
    const QString path = QDir(folder).filePath(QString::fromLatin1(image.name) + ".png");
    if (!pixels.save(path, "PNG")) {
      std::fprintf(stderr, "make_toolbar_images: cannot write %s\n", path.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
