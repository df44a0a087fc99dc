/*
 * Builds the page that repeats an object around a circle, in a row, in a column or in a grid, and
 * ties its controls to a MultiplyTabState made on first use. A click on a segment or button goes
 * through a small forwarding method into that state; its change notifications come back through an
 * observer, which redraws the mode segments. setupBindings_multiplyTab makes the controls when
 * first called on a page that has a parent, then binds the two length fields, and it runs again
 * when the preferred units change. init_MultiplyTab registers both observers. Callbacks that may
 * outlive the page hold a weak token and test it before touching the page.
 */
#include "ui/panel/MultiplyTabPage.h"

#include <cmath>
#include <mutex>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/MultiplyTabState.h"
#include "core/Preferences.h"
#include "core/ValueTransformers.h"
#include "maths/Angles.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/NamedImages.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/TabPageHost.h"
#include "ui/window/Document.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// The order is shared: an index here is also the case in DrawModeImage, the segment number, the
// title's position and the entry in MultiplyTabState::kModeActions. Reordering one means
// reordering them all.
constexpr const char* kModeImages[] = {"TabMultiplyCircle", "TabMultiplyHorizontal", "TabMultiplyVertical",
                                       "TabMultiplyTile"};
// Twice this, 48, is the pixel side that DrawModeImage draws, so its pictures are registered
// without scaling.
constexpr int kModeImagePoints = 24;

const QColor kOriginal(0x2F, 0x6F, 0xD6);
const QColor kCopy(0x5A, 0x5A, 0x5A);

// A mode's picture at 48 pixels: the repeated object in blue, its copies in grey.
QImage DrawModeImage(int mode) {
  // A new QImage of this kind has undefined pixels, so the transparent fill must come before any
  // painting.
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const auto cell = [&p](double x, double y, double side, bool original) {
    p.setBrush(original ? kOriginal : kCopy);
    p.drawRoundedRect(QRectF(x, y, side, side), 2.0, 2.0);
  };
  switch (mode) {
    case 0:
      for (int i = 0; i < 8; ++i) {
        // The subtracted quarter turn puts the original on top: i = 0 gives -90 degrees and the
        // centre (24, 8). As y grows downwards the copies run clockwise, so i = 2 gives 0 degrees
        // and (40, 24). With radius 5 the discs stay between 3 and 45.
        const double angle = i * KyvSoftware::Maths::kPi / 4.0 - KyvSoftware::Maths::kPi / 2.0;
        p.setBrush(i == 0 ? kOriginal : kCopy);
        p.drawEllipse(QPointF(24.0 + 16.0 * std::cos(angle), 24.0 + 16.0 * std::sin(angle)), 5.0, 5.0);
      }
      break;
    case 1:
      // Squares 12 wide with gaps of 3 start at x = 3, 18 and 33; the last ends at 45, which
      // leaves the same margin of 3 on both sides.
      for (int i = 0; i < 3; ++i) cell(3.0 + i * 15.0, 17.0, 12.0, i == 0);
      break;
    case 2:
      for (int i = 0; i < 3; ++i) cell(17.0, 3.0 + i * 15.0, 12.0, i == 0);
      break;
    default:
      for (int row = 0; row < 3; ++row) {
        // The sum of row and column is 0 in the top left cell alone, so one square of the nine is
        // blue.
        for (int column = 0; column < 3; ++column) cell(3.0 + column * 15.0, 3.0 + row * 15.0, 12.0, row + column == 0);
      }
      break;
  }
  return image;
}

// A slider of whole numbers with its value beside it.
QSlider* AddRepeats(QFormLayout& form, const QString& title, MultiplyTabState& state, const std::string& key) {
  auto* row = new QWidget(form.parentWidget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* slider = new QSlider(Qt::Horizontal, row);
  slider->setObjectName(QString::fromStdString(key));
  auto* value = new QLabel(row);
  value->setObjectName(QString::fromStdString(key) + QStringLiteral("Value"));
  // Room for three digits is kept from the start, so the slider beside it does not change length
  // when a count goes from 9 to 10 or from 99 to 100.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000")));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(slider, 1);
  layout->addWidget(value);
  form.addRow(title, row);
  // The limits are bound before the value because a QSlider clamps its value to the range it has
  // at that moment, 0 to 99 when new. The state must offer three keys for each count, such as
  // circleRepeats, circleRepeatsMin and circleRepeatsMax.
  BindControl(slider, "minValue", state, key + "Min");
  BindControl(slider, "maxValue", state, key + "Max");
  BindControl(slider, "value", state, key);
  BindControl(value, "value", state, key);
  return slider;
}

// A length field and its stepper, bound when the units are known.
void AddSize(QFormLayout& form, const QString& title, const char* name, QPointer<QLineEdit>& field,
             QPointer<Stepper>& stepper) {
  auto* row = new QWidget(form.parentWidget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The field and stepper go out through the caller's pointers, since setupBindings_multiplyTab
  // needs them again at each change of units.
  field = new QLineEdit(row);
  field->setObjectName(QString::fromLatin1(name) + QStringLiteral("Tf"));
  stepper = new Stepper(row);
  stepper->setObjectName(QString::fromLatin1(name) + QStringLiteral("St"));
  layout->addWidget(field, 1);
  layout->addWidget(stepper);
  form.addRow(title, row);
}

// The form has to be the first item in the column, because FormOf finds it by position. The box
// starts without a parent and gets one when it is added to the page's layout.
QGroupBox* Group(QVBoxLayout& layout, const QString& title, const char* name, const char* help) {
  auto* group = new QGroupBox(title);
  group->setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(group);
  auto* form = new QFormLayout();
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  column->addLayout(form);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(PanelHelpButton(group, help));
  column->addLayout(row);
  layout.addWidget(group);
  return group;
}

// The casts are unchecked, so this works only for a box made by Group. The box of mode segments
// has a horizontal layout and must not be passed here.
QFormLayout& FormOf(QGroupBox* group) {
  return *static_cast<QFormLayout*>(static_cast<QVBoxLayout*>(group->layout())->itemAt(0)->layout());
}

// A mode segment as the panel's validation sees it.
class ModeSegment : public Runtime::IValidatedItem {
 public:
  // The control is held by reference, so an item must not outlive it; showMultiplyModes keeps each
  // one for a single validation call.
  ModeSegment(SegmentedControl& control, int segment, std::string action)
      : m_control(control), m_segment(segment), m_action(std::move(action)) {}
  std::string Action() const override { return m_action; }
  // Every state other than Off shows the segment as selected.
  void SetState(Runtime::ActionState state) override {
    m_control.setSelected(state != Runtime::ActionState::Off, m_segment);
  }
  void SetEnabled(bool enabled) override { m_control.setEnabled(enabled, m_segment); }

 private:
  SegmentedControl& m_control;
  int m_segment;
  std::string m_action;
};

}  // namespace

void MultiplyTabPage::RegisterMultiplyTabImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 4; ++i) {
      // A picture already registered under the name is kept; drawing only fills the gaps.
      if (!ImageNamed(kModeImages[i])) RegisterImage(kModeImages[i], NamedImage{DrawModeImage(i), false});
    }
    // Each at 24 x 24 points under its own name, drawn from twice as many pixels.
    for (const char* name : kModeImages) {
      // The lookup hands back a value, so the altered image reaches the registry only through the
      // second RegisterImage below.
      std::optional<NamedImage> named = ImageNamed(name);
      if (!named || named->image.isNull()) continue;
      QImage sized = named->image.size() == QSize(2 * kModeImagePoints, 2 * kModeImagePoints)
                         ? named->image
                         : named->image.scaled(2 * kModeImagePoints, 2 * kModeImagePoints, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
      // At ratio 2 the 48 pixels count as 24 points. Without it the picture would be laid out at
      // twice the intended size.
      sized.setDevicePixelRatio(2.0);
      named->image = sized;
      RegisterImage(name, *named);
    }
  });
}

// The lock covers the creation, so two first callers get the same state; work on the returned
// reference is not covered by it. The state gets a way to look up the document instead of a
// pointer to it, and sees null once the page has gone or when the host has no document.
MultiplyTabState& MultiplyTabPage::mts() {
  std::lock_guard<std::mutex> lock(m_mtsLock);
  if (!m_multiplyTabState) {
    const std::weak_ptr<int> alive = m_alive;
    m_multiplyTabState = std::make_shared<MultiplyTabState>([this, alive]() -> KyvSoftware::RorodIdev::IDocument* {
      Document* document = alive.expired() ? nullptr : m_host.document();
      return document != nullptr ? document->pdDoc() : nullptr;
    });
  }
  return *m_multiplyTabState;
}

MultiplyTabPage::MultiplyTabPage(TabPageHost& host) : m_host(host) {
  setObjectName(QStringLiteral("MultiplyTab"));
  RegisterMultiplyTabImages();
}

void MultiplyTabPage::init_MultiplyTab() {
  // A second run would add both observers again, and each change would then be handled twice.
  if (m_initialised) return;
  m_initialised = true;
  MultiplyTabState& state = mts();
  const std::weak_ptr<int> alive = m_alive;
  state.notifierBucket.AddObserver(
      [this, alive](const RI::Preferences& preferences) {
        // Fields not made yet are bound in the units of the day they are.
        if (alive.expired() || m_mtHorizontalSizeTf == nullptr) return;
        const std::optional<int> bound = mts().unitsOfSizeBindings;
        // Changes to other preferences end here; the fields are bound anew only when the units
        // differ from those recorded at the last binding.
        if (bound && *bound == preferences.Units()) return;
        setupBindings_multiplyTab();
      },
      RI::g_prefsChangesNotify);
  state.notifierBucket.AddObserver(
      [this, alive](const std::string& key) {
        if (!alive.expired() && (key == "multiplyIsCircle" || key == "multiplyIsHorizontal" || key == "multiplyIsVertical")) {
          showMultiplyModes();
        }
      },
      state.DidChange());
}

MultiplyTabPage::~MultiplyTabPage() {
  // This runs in the destructor's body, while the members still exist, so the state and the
  // unbinder outlast the controls tied to them.
  DeletePageControls(*this);
  m_unbinderMultiplyTab.unbindAll();
}

// Must run once per page, since a widget takes only one layout. The caller ensures this by testing
// the horizontal size field, which is set here.
void MultiplyTabPage::makeMultiplyTabControls() {
  MultiplyTabState& state = mts();
  auto* layout = new QVBoxLayout(this);

  auto* modes = new QGroupBox(QObject::tr("Repeat"), this);
  modes->setObjectName(QStringLiteral("multiplyModes"));
  {
    auto* row = new QHBoxLayout(modes);
    auto* control = new SegmentedControl(4, modes);
    control->setObjectName(QStringLiteral("multiplyMode"));
    const QString titles[] = {QObject::tr("Around a circle"), QObject::tr("In a row"), QObject::tr("In a column"),
                              QObject::tr("In a grid")};
    for (int i = 0; i < 4; ++i) {
      control->setLabel(titles[i], i);
      control->setToolTip(titles[i], i);
      const std::optional<NamedImage> image = ImageNamed(kModeImages[i]);
      control->setImage(image ? image->image : QImage(), i);
    }
    // The segment number picks the mode; a value outside 0 to 3, such as no selection, changes
    // nothing.
    control->setAction([this](SegmentedControl& sender) {
      switch (sender.selectedSegment()) {
        case 0:
          multiplyCircle();
          break;
        case 1:
          multiplyHorizontal();
          break;
        case 2:
          multiplyVertical();
          break;
        case 3:
          multiplyVerticalHorizontal();
          break;
        default:
          break;
      }
    });
    m_mtModeControl = control;
    row->addWidget(control);
    row->addStretch(1);
    row->addWidget(PanelHelpButton(modes, "panel_multiplytab_mode_help"));
  }
  layout->addWidget(modes);
  // One transformer serves the three option groups and the Apply button. On a group it turns the
  // mode's flag into "hidden", so the group shows while its mode is on.
  const auto notZero = std::make_shared<KYVTransformerIs0>();

  QGroupBox* circle = Group(*layout, QObject::tr("Around a circle"), "circleOptions", "panel_multiplytab_circle_help");
  {
    QFormLayout& form = FormOf(circle);
    AddRepeats(form, QObject::tr("Copies:"), state, "circleRepeats");
    auto* method = new QComboBox(circle);
    method->setObjectName(QStringLiteral("circleMethod"));
    // The titles are translated, so the arrangement is identified by the number stored as item
    // data.
    method->addItem(QObject::tr("Rotated"), QVariant::fromValue<qlonglong>(0));
    method->addItem(QObject::tr("Mirrored in turn"), QVariant::fromValue<qlonglong>(1));
    method->addItem(QObject::tr("Kaleidoscope"), QVariant::fromValue<qlonglong>(2));
    form.addRow(QObject::tr("Arrangement:"), method);
    BindControl(method, "selectedTag", state, "circleMethod");
    BindControl(circle, "hidden", state, "multiplyIsCircle", {notZero});
  }
  QGroupBox* horizontal =
      Group(*layout, QObject::tr("Horizontal tiles"), "horizontalOptions", "panel_multiplytab_horizontal_help");
  {
    QFormLayout& form = FormOf(horizontal);
    AddRepeats(form, QObject::tr("Tiles:"), state, "horizontalRepeats");
    // This only makes the field and stepper; setupBindings_multiplyTab binds them as soon as this
    // method returns.
    AddSize(form, QObject::tr("Width:"), "mtHorizontalSize", m_mtHorizontalSizeTf, m_mtHorizontalSizeSt);
    auto* mirror = new QCheckBox(QObject::tr("Mirror every other tile"), horizontal);
    mirror->setObjectName(QStringLiteral("horizontalMirror"));
    form.addRow(mirror);
    BindControl(mirror, "value", state, "horizontalMirror");
    BindControl(horizontal, "hidden", state, "multiplyIsHorizontal", {notZero});
  }
  QGroupBox* vertical =
      Group(*layout, QObject::tr("Vertical tiles"), "verticalOptions", "panel_multiplytab_vertical_help");
  {
    QFormLayout& form = FormOf(vertical);
    AddRepeats(form, QObject::tr("Tiles:"), state, "verticalRepeats");
    AddSize(form, QObject::tr("Height:"), "mtVerticalSize", m_mtVerticalSizeTf, m_mtVerticalSizeSt);
    auto* mirror = new QCheckBox(QObject::tr("Mirror every other tile"), vertical);
    mirror->setObjectName(QStringLiteral("verticalMirror"));
    form.addRow(mirror);
    BindControl(mirror, "value", state, "verticalMirror");
    BindControl(vertical, "hidden", state, "multiplyIsVertical", {notZero});
  }

  auto* buttons = new QHBoxLayout();
  const auto button = [&](const QString& title, const char* name, std::function<void()> action) {
    auto* pushButton = new QPushButton(title, this);
    pushButton->setObjectName(QString::fromLatin1(name));
    // The button is also the connection's context object, so the action is disconnected when the
    // button is deleted.
    QObject::connect(pushButton, &QPushButton::clicked, pushButton, std::move(action));
    buttons->addWidget(pushButton);
    return pushButton;
  };
  QPushButton* apply = button(QObject::tr("Apply"), "multiplyModeApply", [this] { multiplyModeApply(); });
  // Apply takes the flag through the transformer, while Cancel and Finish below take it as it is.
  BindControl(apply, "enabled", state, "multiplyIsEnabled", {notZero});
  QPushButton* cancel = button(QObject::tr("Cancel"), "multiplyModeCancel", [this] { multiplyModeCancel(); });
  BindControl(cancel, "enabled", state, "multiplyIsEnabled");
  QPushButton* finish = button(QObject::tr("Finish"), "multiplyModeFinish", [this] { multiplyModeFinish(); });
  BindControl(finish, "enabled", state, "multiplyIsEnabled");
  layout->addLayout(buttons);
  layout->addStretch(1);
  // The observer reacts only to later changes, so the segments are brought in line with the state
  // once here.
  showMultiplyModes();
}

void MultiplyTabPage::setupBindings_multiplyTab() {
  if (m_mtHorizontalSizeTf == nullptr) {
    // The tab's controls are made with the first binding of its fields, once the page is
    // in the panel's view.
    if (parentWidget() == nullptr) return;
    makeMultiplyTabControls();
  }
  // The old bindings go first, as the same unbinder collects the new ones; otherwise each change
  // of units would leave another set on the same fields.
  m_unbinderMultiplyTab.unbindAll();
  const RI::Preferences preferences;
  const std::int32_t type = preferences.UnitsAreInches() ? 3 : 1;
  MultiplyTabState& state = mts();
  KyvMeasurementEditHelper::setFormatterByType(type, state, m_mtHorizontalSizeTf, m_mtHorizontalSizeSt,
                                               "horizontalSize", MultiplyTabState::kSizeMin,
                                               MultiplyTabState::kSizeMax, m_unbinderMultiplyTab);
  KyvMeasurementEditHelper::setFormatterByType(type, state, m_mtVerticalSizeTf, m_mtVerticalSizeSt, "verticalSize",
                                               MultiplyTabState::kSizeMin, MultiplyTabState::kSizeMax,
                                               m_unbinderMultiplyTab);
  // Recorded after both fields are bound; the preferences observer compares against it to decide
  // whether to bind again.
  state.unitsOfSizeBindings = preferences.Units();
}

// Each segment is wrapped in a temporary item and put through the panel's validation, which writes
// the selected and enabled states back to the control. Before the controls are made there is
// nothing to update.
void MultiplyTabPage::showMultiplyModes() {
  if (m_mtModeControl == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    ModeSegment segment(*m_mtModeControl, i, MultiplyTabState::kModeActions[i].first);
    validateUserInterfaceItem_mt(segment);
  }
}

std::optional<bool> MultiplyTabPage::validateUserInterfaceItem_mt(Runtime::IValidatedItem& item) const {
  // Asking about an item does not create the state as mts() would; until it exists the answer is
  // empty, which is distinct from false.
  if (!m_multiplyTabState) return std::nullopt;
  return m_multiplyTabState->validateUserInterfaceItem(item);
}

void MultiplyTabPage::multiplyCircle() { setMultiplyMode(RI::MultiplyCircle); }

void MultiplyTabPage::multiplyHorizontal() { setMultiplyMode(RI::MultiplyHorizontal); }

void MultiplyTabPage::multiplyVertical() { setMultiplyMode(RI::MultiplyVertical); }

void MultiplyTabPage::multiplyVerticalHorizontal() { setMultiplyMode(RI::MultiplyTile); }

// The segments are not touched here. The state reports its changed keys, and the observer from
// init_MultiplyTab then refreshes them, so a mode set elsewhere shows up in the same way.
void MultiplyTabPage::setMultiplyMode(std::uint16_t mode) { mts().setMultiplyMode(mode); }

void MultiplyTabPage::multiplyOptionsDidChange() { mts().multiplyOptionsDidChange(); }

void MultiplyTabPage::multiplyModeApply() { mts().multiplyModeApply(); }

void MultiplyTabPage::multiplyModeCancel() { mts().multiplyModeCancel(); }

void MultiplyTabPage::multiplyModeFinish() { mts().multiplyModeFinish(); }
