#pragma once
// Menu keys pressed in a floating window of the program (the transform window, the
// preferences, the gallery, a colour panel...) act on the drawing window it belongs to, or
// else on the last active one, as one menu bar above every window would. Close closes the
// floating window itself. A text field keeps the edit keys while it holds an edit of its
// own; what it shows is taken before another menu key acts, and so are the transform
// window's edits still waiting to be sent.
#include <vector>

#include <QObject>
#include <QPointer>

class DocumentController;
class DocumentWindow;
class QAction;
class QWidget;

class FloatingWindowMenuKeys : public QObject {
 public:
  // Watches the application's events while it lives.
  explicit FloatingWindowMenuKeys(DocumentController& controller);
  ~FloatingWindowMenuKeys() override;

  // The drawing window whose menu keys work in `window`: the one it stands over, else the
  // current one. Null for a drawing window, a modal or popup window, and without one.
  DocumentWindow* DocumentWindowFor(QWidget* window) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Lend(QWidget* floating, DocumentWindow& target);
  void TakeBack();
  // Before a lent action acts on the drawing.
  void PrepareForKey();

  DocumentController& m_controller;
  QPointer<QWidget> m_floating;
  std::vector<QPointer<QAction>> m_lent;
  QAction* m_close = nullptr;
};
