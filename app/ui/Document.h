#pragma once
// The window document: one drawing window's document, owner of its drawing document and
// panels, target of the window's actions. What it does without Qt is DocumentCore; this
// class adds the window: the split view of object tree, canvas area and control panel.
#include <memory>
#include <vector>

#include <QPointer>

#include "core/DocumentCore.h"
#include "ui/DocumentBase.h"

class ControlPanel;
class FilmstripTreeVC;
class LXView;
class MainDocumentView;
class QAction;
class QMenu;
class QSplitter;
class QWidget;

class Document : public DocumentBase, public DocumentCore {
 public:
  Document();
  ~Document() override;

  static const char* windowNibName() { return "Document"; }

  // Passes through DocumentCore::updateChangeCount (the refresh hooks) to the base.
  void UpdateChangeCount(EChangeType change) override;
  // The window's layout (the nib), then the panels' views at 0 and 2 of the split view.
  void WindowDidLoad(DocumentWindow& window) override;
  // The controller's switch counter, then the canvas takes the focus.
  void WindowDidBecomeMain() override;
  std::vector<Runtime::IActionTarget*> ResponderTargets() override;
  Runtime::IActionTarget* DocumentTarget() override { return this; }
  // Null until the window has a canvas.
  Runtime::IActionTarget* CanvasTarget() const;

  FilmstripTreeVC* filmstrip() const { return m_filmstrip.get(); }
  ControlPanel* controlPanel() const { return m_controlPanel.get(); }
  MainDocumentView* mainDocumentView() const;
  QSplitter* splitView() const;
  // The canvas; null until the window has one.
  LXView* mainView() const;
  QMenu* actionsMenu() const;
  // Fills the actions menu: the first item, then copies of the canvas's context menu for
  // the current event. Left as it is while the canvas offers no menu.
  void menuNeedsUpdate(QMenu* menu);
  // Null until the window has a canvas.
  QMenu* canvasMenuForCurrentEvent() const { return nullptr; }

 protected:
  void MakeFilmstripPanel() override;
  void MakeControlPanel() override;
  void GiveDocumentToPanels() override;
  bool BaseRespondsToAction(const std::string& action) const override;
  void BasePerformAction(const std::string& action, void* sender) override;
  void BaseUpdateChangeCount(int changeType) override;
  void SetArrangedViewShown(int index, bool shown) override;
  IDocumentCanvas* MainView() const override;

 private:
  void windowControllerDidLoadNib();
  void awakeFromNib();

  std::unique_ptr<FilmstripTreeVC> m_filmstrip;
  std::unique_ptr<ControlPanel> m_controlPanel;
  // Owned by the window.
  QPointer<MainDocumentView> m_mainDocumentView;
  QPointer<QSplitter> m_splitView;
  QPointer<LXView> m_mainView;
  QPointer<QMenu> m_actionsMenu;
  QPointer<QAction> m_actionMenuItem;
};
