// The drawing printed on one page: where it lands, by the pixels of the page drawn into an
// image, and the PDF file a print to a file writes.
#include "ui/services/PrintView.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/ui/TestSupport.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace print_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// A closed, filled rectangle without a line, in drawing coordinates (origin at the centre).
std::shared_ptr<RI::CKyvCurvePath> Filled(float x, float y, float width, float height, RI::Color colour) {
  const KyvSoftware::CommonTypes::PointF points[5] = {
      {x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
  const int corners[5] = {1, 1, 1, 1, 1};
  std::shared_ptr<RI::CKyvCurvePath> path = RI::MakeKyvCurvePath();
  path->AddCurve(points, corners, 5);
  path->GetFill().m_colour = colour;
  path->GetLine().m_visible = false;
  return path;
}

// A drawing of the given size covered in blue, with a red square at its centre.
std::unique_ptr<RI::IDocument> Drawing(int width, int height) {
  std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  document->Properties()->SetDocumentSize({width, height});
  RI::CRoot& root = DocumentTest::Root(*document);
  root.ChildAdd(Filled(-width / 2.0f, -height / 2.0f, static_cast<float>(width), static_cast<float>(height), 0xFF0000FF));
  root.ChildAdd(Filled(-40, -40, 80, 80, 0xFFFF0000));
  return document;
}

// Letter paper with a quarter inch the printer cannot reach all round.
void SetLetterWithBorder(QPrinter& printer) {
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                    QPageLayout::Point));
}

QImage PrintedPage(PrintView& view, double dotsPerPoint, long long tilePixels = kPrintTilePixels) {
  QImage page(qRound(612 * dotsPerPoint), qRound(792 * dotsPerPoint), QImage::Format_ARGB32_Premultiplied);
  page.fill(kPaper);
  QPainter painter(&page);
  PaintPrintPage(view, painter, dotsPerPoint, QPointF(), tilePixels);
  painter.end();
  return page;
}

// The bounding box of the pixels that are not paper.
QRect Inked(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixel(x, y) != kPaper) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class PrintTest : public testing::Test {
 protected:
  PrintTest() { SetLetterWithBorder(printer_); }

  QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(PrintTest, TheViewIsOnePageOfThePrintableArea) {
  std::unique_ptr<RI::IDocument> document = Drawing(2400, 1500);
  PrintView view(document.get());
  EXPECT_EQ(view.frame(), QRectF(0, 0, 700, 700));
  EXPECT_TRUE(view.isFlipped());
  int first = 0, count = 0;
  EXPECT_TRUE(view.knowsPageRange(&printer_, first, count));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(view.frame(), QRectF(0, 0, 612, 792));
  for (const int page : {1, 2, 0}) EXPECT_EQ(view.rectForPage(page), QRectF(18, 18, 576, 756));

  // Without print settings nothing is reachable.
  EXPECT_TRUE(view.knowsPageRange(nullptr, first, count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(view.rectForPage(1), QRectF());
  EXPECT_EQ(view.frame(), QRectF());
  EXPECT_EQ(Inked(PrintedPage(view, 1.0)), QRect());
}

TEST_F(PrintTest, AWideDrawingFillsTheWidthWithItsCentreOnThePageCentre) {
  std::unique_ptr<RI::IDocument> document = Drawing(2400, 1500);
  PrintView view(document.get());
  int first = 0, count = 0;
  view.knowsPageRange(&printer_, first, count);
  const QImage page = PrintedPage(view, 2.0);
  // (18, 216) to (594, 576) in points: 8 : 5 across the printable width. The scale is
  // (576 + 1) / (2400 + 1), so the drawing reaches a quarter point beyond that box: the
  // rows just outside are partly covered, and the width is cut at the printable area.
  EXPECT_EQ(Inked(page), QRect(QPoint(36, 431), QPoint(1187, 1152)));
  EXPECT_EQ(page.pixel(36, 432), kBlue);
  EXPECT_EQ(page.pixel(1187, 1151), kBlue);
  EXPECT_NE(page.pixel(600, 431), kBlue);
  // The red square of 80 units at scale 577 / 2401 is about 19 points wide, centred on
  // (306, 396).
  EXPECT_EQ(page.pixel(612, 792), kRed);
  EXPECT_EQ(page.pixel(612 - 17, 792 - 17), kRed);
  EXPECT_EQ(page.pixel(612 + 17, 792 + 17), kRed);
  EXPECT_EQ(page.pixel(612 - 22, 792), kBlue);
  EXPECT_EQ(page.pixel(612 + 22, 792), kBlue);
  EXPECT_EQ(page.pixel(40, 440), kBlue);
  EXPECT_EQ(page.pixel(1183, 1147), kBlue);
}

TEST_F(PrintTest, ATallDrawingIsLimitedByThePrintableHeight) {
  std::unique_ptr<RI::IDocument> document = Drawing(1500, 2400);
  PrintView view(document.get());
  int first = 0, count = 0;
  view.knowsPageRange(&printer_, first, count);
  const QImage page = PrintedPage(view, 1.0);
  // 756 points high; 1500 units at 757 / 2401 are 472.9 points wide around x = 306.
  EXPECT_EQ(Inked(page), QRect(QPoint(69, 18), QPoint(542, 773)));
  EXPECT_EQ(page.pixel(70, 18), kBlue);
  EXPECT_EQ(page.pixel(541, 773), kBlue);
  EXPECT_EQ(page.pixel(306, 396), kRed);
}

TEST_F(PrintTest, TilesJoinWithoutASeam) {
  std::unique_ptr<RI::IDocument> document = Drawing(2400, 1500);
  PrintView view(document.get());
  int first = 0, count = 0;
  view.knowsPageRange(&printer_, first, count);
  // Tiles of 577 x 17 pixels.
  EXPECT_EQ(PrintedPage(view, 1.0, 10000), PrintedPage(view, 1.0));
}

TEST_F(PrintTest, ADrawingOutsideItsAreaIsClippedToThePrintableArea) {
  std::unique_ptr<RI::IDocument> document = Drawing(2400, 1500);
  DocumentTest::Root(*document).ChildAdd(Filled(-5000, -5000, 10000, 10000, 0xFF00FF00));
  PrintView view(document.get());
  int first = 0, count = 0;
  view.knowsPageRange(&printer_, first, count);
  EXPECT_EQ(Inked(PrintedPage(view, 1.0)), QRect(18, 18, 576, 756));
}

class PrintDocumentTest : public testing::Test {
 protected:
  PrintDocumentTest() : controller_([] { return std::make_unique<Document>(); }) {
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
    document_ = static_cast<Document*>(controller_.NewDocument());
    controller_.DocumentWindowBecameMain(*document_);
  }
  ~PrintDocumentTest() override {
    SetApplicationChain({});
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  // The print panel, answered as a user printing to that PDF file.
  void PrintToFile(const QString& path) {
    dialogs_.printPanel = [path](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      SetLetterWithBorder(printer);
      return true;
    };
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  Document* document_ = nullptr;
  QTemporaryDir folder_;
};

TEST_F(PrintDocumentTest, PrintingToAFileWritesOnePDFPageOfThePaper) {
  document_->pdDoc()->Properties()->SetDocumentSize({2400, 1500});
  DocumentTest::Root(*document_->pdDoc()).ChildAdd(Filled(-1200, -750, 2400, 1500, 0xFF0000FF));
  const QString path = folder_.filePath(QStringLiteral("drawing.pdf"));
  PrintToFile(path);

  QAction* print = nullptr;
  for (QAction* item : document_->Window()->FileMenu()->actions()) {
    if (RoutedActionName(item) == "printDocument:") print = item;
  }
  ASSERT_NE(print, nullptr);
  ValidateRoutedActions(document_->Window()->FileMenu()->actions());
  ASSERT_TRUE(print->isEnabled());
  print->trigger();

  EXPECT_EQ(dialogs_.printPanels, 1);
  EXPECT_TRUE(dialogs_.alerts.empty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  const QString text = QString::fromLatin1(pdf);
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+612\\s+792\\s*\\]"))));
  // The settings stay with the window document for the next print.
  EXPECT_EQ(document_->printInfo().outputFileName(), path);
}

TEST_F(PrintDocumentTest, ACancelledPanelPrintsNothingAndSaysNothing) {
  const QString path = folder_.filePath(QStringLiteral("never.pdf"));
  dialogs_.printPanel = [path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return false;
  };
  document_->printDocument();
  EXPECT_EQ(dialogs_.printPanels, 1);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(dialogs_.alerts.empty());
}

TEST_F(PrintDocumentTest, AFileThatCannotBeWrittenIsReportedWithItsReason) {
  const QString path = folder_.filePath(QStringLiteral("no/such/folder/drawing.pdf"));
  PrintToFile(path);
  document_->printDocument();
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts.front().message, QStringLiteral("The document could not be printed."));
  EXPECT_FALSE(dialogs_.alerts.front().reason.isEmpty());
}

}  // namespace

}  // namespace print_test
