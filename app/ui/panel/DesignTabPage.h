#pragma once
// The Design tab of the control panel: the drawing tools, line and fill of the selection,
// smoothing and trace tolerance, bound to its DesignTabState. Main thread only.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include "fundamentals/NotificationCentre.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/ValidatingControls.h"

class DesignTabState;
class TabPageHost;

class DesignTabPage : public QWidget {
 public:
  // The smoothing popup's ticks go to its delegate, the panel.
  DesignTabPage(TabPageHost& host, KyvValidatingNSPopUpButtonDelegate& smoothingDelegate);
  DesignTabPage(const DesignTabPage&) = delete;
  DesignTabPage& operator=(const DesignTabPage&) = delete;
  ~DesignTabPage() override;

  DesignTabState& dts();  // the Design tab's state, made on first use
  // The state's observation of the drawing, once there is one.
  void initForDesignTab();
  // The controls, once the page is in the panel's view.
  void load();
  void viewDidLoad_designTab();
  void setupDtLineWidths();
  void updateDesignLineFillControls();
  void windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton);

  KyvValidatingNSPopupButton* dtSmoothingButton() const { return m_dtSmoothingButton; }
  QComboBox* dtLineWidthButton() const { return m_dtLineWidthButton; }
  KyvColorWell* dtLineColorWell() const { return m_dtLineColorWell; }
  KyvColorWell* dtFillColorWell() const { return m_dtFillColorWell; }

 private:
  void fillLineWidths(const std::vector<std::string>& titles);
  void showLineWidthSelection();

  // Expires with the page: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  TabPageHost& m_host;
  KyvValidatingNSPopUpButtonDelegate& m_smoothingDelegate;
  std::shared_ptr<DesignTabState> m_designTabState;
  std::mutex m_dtsLock;

  // Owned by the page.
  QPointer<KyvValidatingNSPopupButton> m_dtSmoothingButton;
  QPointer<QComboBox> m_dtLineWidthButton;
  QPointer<KyvColorWell> m_dtLineColorWell;
  QPointer<KyvColorWell> m_dtFillColorWell;

  // Last: its observers go before the state they observe.
  KyvSoftware::CNotifierBucket m_designTabObservers;
};
