#pragma once
// The scroll area around the canvas. Its viewport is the clip view, and the viewport is
// the canvas itself: the canvas paints and takes its own input, the scroll area reports
// the viewport's resizes and the user's scrolling to it and shows its frame and scroll
// position in the scroll bars. Wheel events scroll. Its margins above and left of the
// canvas hold the two rulers.
#include <QAbstractScrollArea>
#include <QPointer>

class LXRulerView;
class LXView;

class LXScrollView : public QAbstractScrollArea {
 public:
  explicit LXScrollView(QWidget* parent = nullptr);

  // The canvas becomes the viewport, owned by the scroll area from then on, and learns
  // the size of its clip view. The rulers come with it, measuring it, shown as its
  // "showRulers" says.
  void setDocumentView(LXView* canvas);
  LXView* documentView() const { return m_canvas; }
  // The canvas is being destroyed: nothing reaches it any more.
  void documentViewWillGo() { m_canvas = nullptr; }

  // The scroll bars follow the canvas's frame and scroll position.
  void reflectScrolledClipView();

  // Whether the rulers are shown.
  bool rulersVisible() const { return m_rulersVisible; }
  void setRulersVisible(bool visible);
  // Null until the canvas has come.
  LXRulerView* horizontalRulerView() const { return m_horizontalRuler; }
  LXRulerView* verticalRulerView() const { return m_verticalRuler; }

 protected:
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<LXView> m_canvas;
  // Set while the scroll bars are being set from the canvas.
  int m_reflecting = 0;
  bool m_rulersVisible = false;
  // Children of the scroll area, beside the viewport.
  LXRulerView* m_horizontalRuler = nullptr;
  LXRulerView* m_verticalRuler = nullptr;
  QWidget* m_rulerCorner = nullptr;
  void layoutRulers();
};
