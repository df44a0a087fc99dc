#pragma once
// A drawing printed on one page: the whole drawing as large as fits into the printable
// area of the paper, its centre on that area's centre; only the drawing tree, drawn by the
// drawing's own renderer. Page coordinates are points from the paper's top-left corner,
// y down.
#include <cairo.h>

#include <memory>

#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace KyvSoftware::RorodIdev {
class IDocument;
}

class PrintView {
 public:
  // Not owned; the document outlives the view. The frame is 700 x 700 until the page
  // range is asked.
  explicit PrintView(KyvSoftware::RorodIdev::IDocument* document);

  // The view paginates itself: one page, numbered 1. Takes the printable area and the
  // paper of the print settings; without settings both are zero.
  bool knowsPageRange(const QPrinter* printInfo, int& firstPage, int& pageCount);
  // The printable area, whatever the page.
  QRectF rectForPage(int) const { return m_pageRect; }
  QRectF frame() const { return m_frame; }
  bool isFlipped() const { return true; }

  // Draws the page into the target, whose user space is page points; the target's state
  // is as before afterwards.
  void drawRect(cairo_t* cr, const QRectF& dirtyRect);

 private:
  QRectF m_pageRect;
  QRectF m_frame;
  KyvSoftware::RorodIdev::IDocument* m_doc;
};

// The page at dotsPerPoint device pixels per point, painted over what the painter holds
// (paper stays where nothing is drawn); deviceOrigin is where the paper's corner is in
// the painter's coordinates. Drawn in tiles of at most tilePixels pixels, so that a
// printer's resolution needs little memory.
inline constexpr long long kPrintTilePixels = 8LL * 1024 * 1024;
void PaintPrintPage(PrintView& view, QPainter& painter, double dotsPerPoint, QPointF deviceOrigin = {},
                    long long tilePixels = kPrintTilePixels);

// One print job of a view with the document's print settings: the print panel (unless
// switched off), then the page. A printer that prints to a PDF file gets the page written
// by Cairo as vectors (the file replaced only once it is whole); any other printer gets it
// at its resolution.
class PrintOperation {
 public:
  PrintOperation(std::unique_ptr<PrintView> view, QPrinter& printInfo);
  ~PrintOperation();

  void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
  // False when the panel was cancelled (reason empty) or printing failed (with why).
  bool runOperationModalForWindow(QWidget* window, QString& reason);

  PrintView& view() { return *m_view; }
  QPrinter& printInfo() { return m_printInfo; }

 private:
  bool printToPdfFile(QString& reason);
  bool printToDevice(QString& reason);

  std::unique_ptr<PrintView> m_view;
  QPrinter& m_printInfo;
  bool m_showsPrintPanel = true;
};
