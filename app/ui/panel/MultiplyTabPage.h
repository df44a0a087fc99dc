#pragma once
// The Multiply tab of the control panel: the mode (around a circle, a row, a column or a
// grid of tiles), its parameters, and Apply, Cancel and Finish of the preview on the
// drawing, over its MultiplyTabState. Main thread only.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "core/ActionRouter.h"
#include "core/MeasurementEditUnbinder.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/Stepper.h"

class MultiplyTabState;
class TabPageHost;

class MultiplyTabPage : public QWidget {
 public:
  explicit MultiplyTabPage(TabPageHost& host);
  MultiplyTabPage(const MultiplyTabPage&) = delete;
  MultiplyTabPage& operator=(const MultiplyTabPage&) = delete;
  ~MultiplyTabPage() override;

  MultiplyTabState& mts();  // the Multiply tab's state, made on first use
  // The tab's observers (the preferences' units, its own mode); once, by the panel's init.
  void init_MultiplyTab();
  // The length fields bound in the units of the preferences; the first call once the
  // page is in the panel's view makes the controls.
  void setupBindings_multiplyTab();
  // The state's answer for the mode actions, none for others.
  std::optional<bool> validateUserInterfaceItem_mt(Runtime::IValidatedItem& item) const;

  void multiplyCircle();
  void multiplyHorizontal();
  void multiplyVertical();
  void multiplyVerticalHorizontal();
  void setMultiplyMode(std::uint16_t mode);
  void multiplyOptionsDidChange();
  void multiplyModeApply();
  void multiplyModeCancel();
  void multiplyModeFinish();

  QLineEdit* mtHorizontalSizeTf() const { return m_mtHorizontalSizeTf; }
  Stepper* mtHorizontalSizeSt() const { return m_mtHorizontalSizeSt; }
  QLineEdit* mtVerticalSizeTf() const { return m_mtVerticalSizeTf; }
  Stepper* mtVerticalSizeSt() const { return m_mtVerticalSizeSt; }
  SegmentedControl* mtModeControl() const { return m_mtModeControl; }
  // The four mode images at 24 x 24 points, registered by name.
  static void RegisterMultiplyTabImages();

 private:
  void makeMultiplyTabControls();
  void showMultiplyModes();

  // Expires with the page: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  TabPageHost& m_host;
  std::shared_ptr<MultiplyTabState> m_multiplyTabState;
  KyvMeasurementEditUnbinder m_unbinderMultiplyTab;
  std::mutex m_mtsLock;
  bool m_initialised = false;

  // Owned by the page.
  QPointer<QLineEdit> m_mtHorizontalSizeTf;
  QPointer<Stepper> m_mtHorizontalSizeSt;
  QPointer<QLineEdit> m_mtVerticalSizeTf;
  QPointer<Stepper> m_mtVerticalSizeSt;
  QPointer<SegmentedControl> m_mtModeControl;
};
