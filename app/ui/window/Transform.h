#pragma once
// The transform window: one floating window for the application that shows and edits, in
// numbers, the transform of the current window's selection: width and height, the two
// scales, rotation and the two shears, with a lock that keeps width and height (or the
// scales) in proportion. It never touches the drawing: the selection tool of the current
// canvas reports the selection's transform and applies the window's changes (see
// g_selectionTransformNotification). Size and scale edits are sent 0.5 s after the last of
// them, to the window document they were made for; angle and shear edits at once. Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "core/Binding.h"
#include "core/MeasurementEditUnbinder.h"
#include "core/Scheduler.h"
#include "fundamentals/NotificationCentre.h"
#include "tools/selection/SelectTracker.h"

class DocumentBase;
class DocumentController;
class DocumentWindow;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class Stepper;

class Transform : public Runtime::KeyedAccessors {
 public:
  using Kind = KyvSoftware::RorodIdev::ESelectionTransformType;
  using Kinds = std::set<Kind>;
  using Value = KyvSoftware::RorodIdev::SelectionTransformValue;
  using Context = KyvSoftware::RorodIdev::ESelectionNotifyContext;

  static constexpr double kApplyDelay = 0.5;
  static constexpr float kMinimumMm = -1000.0f;
  static constexpr float kMaximumMm = 1000.0f;
  // Stand-ins of the platform's padlock images, template images by these names.
  static constexpr const char* kLockedImageName = "NSLockLockedTemplate";
  static constexpr const char* kUnlockedImageName = "NSLockUnlockedTemplate";

  static const char* windowNibName() { return "Transform"; }
  // The application's window, made on first use; callers hold the Document class lock.
  static Transform& Shared();
  static Transform* SharedIfMade();
  // Before the scheduler and the document controller go.
  static void ReleaseShared();

  // Observes the shared document controller, the preferences and the selection tools.
  Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() override;

  // Made and loaded on first use; then asks for a report and binds the size fields.
  QWidget* window();
  // Shows the window above the others.
  void orderFront(void* sender);

  float width() const { return m_width; }
  float height() const { return m_height; }
  float scaleX() const { return m_scaleX; }
  float scaleY() const { return m_scaleY; }
  float angle() const { return m_angle; }
  float sheerX() const { return m_sheerX; }
  float sheerY() const { return m_sheerY; }
  float originalWidth() const { return m_originalWidth; }
  float originalHeight() const { return m_originalHeight; }
  bool widthAvailable() const { return m_widthAvailable; }
  bool heightAvailable() const { return m_heightAvailable; }
  bool rotateAvailable() const { return m_rotateAvailable; }
  bool sheerXAvailable() const { return m_sheerXAvailable; }
  bool sheerYAvailable() const { return m_sheerYAvailable; }
  bool proportional() const { return m_proportional; }
  // Also announces "proportionalImage".
  void setProportional(bool proportional);
  // The locked padlock while proportional, else the open one.
  QImage proportionalImage() const;

  // What the fields set: the value, its partner (size and scale), the change collected,
  // then the lock applied.
  void setWidth(float mm);
  void setHeight(float mm);
  void setScaleX(float scale);
  void setScaleY(float scale);
  // The value alone, announced; a size also checks its availability.
  void setWidth_(float mm);
  void setHeight_(float mm);
  void setScaleX_(float scale);
  void setScaleY_(float scale);
  void setAngle(float degrees);
  void setSheerX(float sheer);
  void setSheerY(float sheer);
  void setOriginalWidth(float mm);
  void setOriginalHeight(float mm);
  // A size below 0.01 mm either way makes its field unavailable; never makes one available.
  void bumpWidthHeightAvailability();

  // Collects a size or scale change for the current window document (nothing without one),
  // sending first what is pending for another.
  void pushChange(Kind kind);
  // Sends the collected changes to their window document while it is open; the batch of a
  // document gone is dropped.
  void delayedApplyChange();
  bool hasPendingChanges() const { return m_pending.has_value(); }
  // Keeps width and height (targets 0 and 1) or the scales (2 and 3) in the ratio taken
  // when the lock was clicked.
  void maybeApplyRatioTo(int target);
  // The lock button's action: the ratio becomes the scales now.
  void proportionalClicked();
  // The angle and shear fields' actions: sent at once to the current window document.
  void angleChanged();
  void sheerXChanged();
  void sheerYChanged();
  void requestTransformSelectionNotification();
  // Binds the size fields in the unit of the preferences, removing the old bindings first.
  void setupBindings();

  // Null until the window is loaded.
  QLineEdit* tfWidth() const;
  Stepper* stWidth() const;
  QLineEdit* tfHeight() const;
  Stepper* stHeight() const;
  QAbstractButton* proportionalButton() const;
  QLineEdit* scaleXField() const;
  QLineEdit* scaleYField() const;
  QLineEdit* angleField() const;
  QLineEdit* sheerXField() const;
  QLineEdit* sheerYField() const;
  QPushButton* helpButton() const;

 private:
  struct Batch {
    DocumentBase* document;
    // Gone with the document's window: the batch is then never sent.
    QPointer<DocumentWindow> window;
    Kinds kinds;
  };

  void windowDidLoad();
  void AddKeys();
  void DocumentDidSwitch();
  void SelectionTransformNotified(const Kinds& kinds, const Value& value, Context context);
  void SendNow(const Kinds& kinds, const Value& value);
  bool IsOpen(const Batch& batch) const;
  bool IsFor(const Batch& batch, DocumentBase* document) const;
  // The field shows the key through the transformer; an edit goes back through it, then
  // the action runs.
  void BindNumberField(QLineEdit* field, const std::string& key, std::shared_ptr<const Runtime::ValueTransformer> transformer,
                       void (Transform::*action)());
  void ShowProportionalImage();

  float m_width = 0, m_height = 0, m_scaleX = 0, m_scaleY = 0;
  float m_angle = 0, m_sheerX = 0, m_sheerY = 0;
  float m_originalWidth = 0, m_originalHeight = 0;
  bool m_widthAvailable = false, m_heightAvailable = false, m_rotateAvailable = false;
  bool m_sheerXAvailable = false, m_sheerYAvailable = false;
  bool m_proportional = false;
  std::optional<std::pair<float, float>> m_ratio;
  std::optional<Batch> m_pending;
  Runtime::DelayedCall m_applyCall;
  std::unique_ptr<KyvMeasurementEditUnbinder> m_unbinder;

  QPointer<QWidget> m_window;
  QPointer<QLineEdit> m_tfWidth, m_tfHeight, m_scaleXField, m_scaleYField, m_angleField, m_sheerXField, m_sheerYField;
  QPointer<Stepper> m_stWidth, m_stHeight;
  QPointer<QAbstractButton> m_proportionalButton;
  QPointer<QPushButton> m_helpButton;
  std::vector<std::shared_ptr<Runtime::Binding>> m_fieldBindings;

  DocumentController* m_observedController = nullptr;
  std::uint32_t m_switchObserver = 0;
  std::shared_ptr<Transform*> m_self;
  KyvSoftware::CNotifierBucket m_observers;
};
