#pragma once
// The View tab of the control panel: design size with Apply, background picture and fade,
// grid size, subdivisions and origin of the window's drawing, bound to its ViewTabState,
// whose keys include the grid and design size this page holds. Main thread only.
#include <cstdint>
#include <memory>

#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include "core/MeasurementEditUnbinder.h"
#include "ui/controls/Stepper.h"

class TabPageHost;
class ViewTabState;

class ViewTabPage : public QWidget {
 public:
  explicit ViewTabPage(TabPageHost& host);
  ViewTabPage(const ViewTabPage&) = delete;
  ViewTabPage& operator=(const ViewTabPage&) = delete;
  ~ViewTabPage() override;

  // The tab's state and its observers (the window's tick, the window document's notices,
  // the preferences); once, by the panel's init right after it made the page.
  void init_ViewTab();
  ViewTabState& vts();  // the View tab's state, made by init_ViewTab
  // The controls, once the page is in the panel's view.
  void load();
  // The panel's hook when its view has loaded; the tab has nothing to do there.
  void bumpViewTabItems();

  // While a handle lives (they nest), the grid setters do not write the grid back to the
  // preferences and the drawing.
  std::shared_ptr<void> scopeDontFireGridNotifications();
  bool gridNotificationsAreHeld() const { return m_dontFireGridNotifications > 0; }
  float gridSize() const { return m_gridSize; }  // millimetres
  void setGridSize(float millimetres);
  std::int32_t gridOrigin() const { return m_gridOrigin; }
  void setGridOrigin(std::int32_t origin);
  std::int32_t gridDivisions() const { return m_gridDivisions; }
  void setGridDivisions(std::int32_t divisions);
  bool gridIsVisible() const { return m_gridIsVisible; }
  void setGridIsVisible(bool visible);
  float designWidth() const { return m_designWidth; }  // millimetres
  void setDesignWidth(float millimetres);
  float designHeight() const { return m_designHeight; }
  void setDesignHeight(float millimetres);
  // The drawing's grid, in without writing it back.
  void copyGridFromDocument();

  void setupBindings_viewTab();
  void bumpForDocumentSizeChange();
  void designSizeApply();
  void backgroundFadeDidChange();
  void bumpGridSubDivisions();
  void bumpDocumentHasBackground();

  QLineEdit* gridSizeTf() const { return m_gridSizeTf; }
  QLineEdit* vtDesignWidthTf() const { return m_vtDesignWidthTf; }
  QLineEdit* vtDesignHeightTf() const { return m_vtDesignHeightTf; }
  QSlider* backgroundFadeSlider() const { return m_backgroundFadeSlider; }

 private:
  // The grid into the preferences and the drawing, unless held.
  void bumpPreferencesForGridParamChanges();
  // Will-change of the tab's key now, did-change when the handle goes.
  std::shared_ptr<void> viewTabKeyChanger(const char* key);

  // Expires with the page: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  TabPageHost& m_host;
  std::shared_ptr<ViewTabState> m_viewTabState;
  KyvMeasurementEditUnbinder m_unbinderViewTab;
  std::int32_t m_dontFireGridNotifications = 0;
  float m_gridSize = 0;
  std::int32_t m_gridOrigin = 0;
  std::int32_t m_gridDivisions = 0;
  bool m_gridIsVisible = false;
  float m_designWidth = 0;
  float m_designHeight = 0;

  // Owned by the page.
  QPointer<QLineEdit> m_gridSizeTf;
  QPointer<Stepper> m_gridSizeSt;
  QPointer<QLineEdit> m_vtDesignWidthTf;
  QPointer<Stepper> m_vtDesignWidthSt;
  QPointer<QLineEdit> m_vtDesignHeightTf;
  QPointer<Stepper> m_vtDesignHeightSt;
  QPointer<QSlider> m_backgroundFadeSlider;
};
