/*
 * Keeps the grid and design size in members, exposes them as keys of the tab's state and binds the
 * panel's controls to those keys. init_ViewTab has to run first, since it makes the state that
 * load and the bindings dereference; load makes the controls, and setupBindings_viewTab then ties
 * the length fields to the current units. An edit travels from control to key to setter, and a
 * grid setter also writes the grid to the preferences and the drawing. The design size reaches the
 * drawing only through designSizeApply. Changes from outside arrive through observers, and
 * copyGridFromDocument takes them in under a hold so that they are not written back.
 */
#include "ui/panel/ViewTabPage.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "core/ViewTabState.h"
#include "core/WindowActionTables.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/TabPageHost.h"
#include "ui/window/Document.h"

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Runtime::Value;

// Empty for a value that is not a number, which the keys built on it report as a refused set while
// the member keeps its old value.
std::optional<int> WholeNumberOf(const Value& value) {
  const double* number = Runtime::NumberOf(value);
  return number != nullptr ? Runtime::RoundedToInt(*number) : std::nullopt;
}

// A length field with its stepper, in one cell.
QWidget* LengthField(QWidget* parent, const char* fieldName, const char* stepperName, QPointer<QLineEdit>& field,
                     QPointer<Stepper>& stepper) {
  // The box owns both controls and belongs to the parent. The caller's QPointers only watch them,
  // and become null when the controls are deleted.
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  field = new QLineEdit(box);
  field->setObjectName(QString::fromLatin1(fieldName));
  field->setAlignment(Qt::AlignRight);
  stepper = new Stepper(box);
  stepper->setObjectName(QString::fromLatin1(stepperName));
  row->addWidget(field, 1);
  row->addWidget(stepper);
  return box;
}

}  // namespace

// The controls are bound to the state and have to go while it exists. Left to the QWidget
// destructor, they would be deleted only after this class's members, the state and the unbinder
// among them, were already destroyed.
ViewTabPage::~ViewTabPage() {
  DeletePageControls(*this);
  m_unbinderViewTab.unbindAll();
}

// Valid only after init_ViewTab: it dereferences the state without a check.
ViewTabState& ViewTabPage::vts() { return *m_viewTabState; }

// Before init_ViewTab there is no state to announce on, so the handle is null and a setter just
// stores its value.
std::shared_ptr<void> ViewTabPage::viewTabKeyChanger(const char* key) {
  if (!m_viewTabState) return nullptr;
  return Runtime::MakeKeyValueChanger(*m_viewTabState, key);
}

ViewTabPage::ViewTabPage(TabPageHost& host) : m_host(host) { setObjectName(QStringLiteral("ViewTab")); }

void ViewTabPage::init_ViewTab() {
  // A second call does nothing; otherwise each observer below would be registered twice.
  if (m_viewTabState) return;
  m_viewTabState = std::make_shared<ViewTabState>();
  ViewTabState& state = *m_viewTabState;

  // The panel's own values, as the fields and popups see them; the setters announce.
  const auto floatKey = [&state](const char* key, std::function<float()> get, std::function<void(float)> set) {
    // The stored functions hold copies of get and set, not the reference to state, so they remain
    // usable after this method has returned. Members are floats, while a Value carries a double.
    state.AddKey(
        key, [get] { return Value(static_cast<double>(get())); },
        [set](const Value& value) {
          // Returning false refuses the value before the setter runs, so nothing is stored or
          // announced.
          const double* number = Runtime::NumberOf(value);
          if (number == nullptr) return false;
          set(Runtime::NumberAsFloat(*number));
          return true;
        });
  };
  // The keys write through the public setters, so an edit in a field has the same effect as a call
  // from code, including the write-back of the grid.
  floatKey("gridSize", [this] { return m_gridSize; }, [this](float mm) { setGridSize(mm); });
  floatKey("designWidth", [this] { return m_designWidth; }, [this](float mm) { setDesignWidth(mm); });
  floatKey("designHeight", [this] { return m_designHeight; }, [this](float mm) { setDesignHeight(mm); });
  state.AddKey(
      "gridOrigin", [this] { return Value(static_cast<double>(m_gridOrigin)); },
      [this](const Value& value) {
        const std::optional<int> whole = WholeNumberOf(value);
        if (whole) setGridOrigin(*whole);
        return whole.has_value();
      });
  state.AddKey(
      "gridDivisions", [this] { return Value(static_cast<double>(m_gridDivisions)); },
      [this](const Value& value) {
        const std::optional<int> whole = WholeNumberOf(value);
        if (whole) setGridDivisions(*whole);
        return whole.has_value();
      });
  state.AddKey(
      "gridIsVisible", [this] { return Value(m_gridIsVisible ? 1.0 : 0.0); },
      [this](const Value& value) {
        // Any number other than 0 shows the grid; reading the key gives exactly 1.0 or 0.0.
        const double* number = Runtime::NumberOf(value);
        if (number != nullptr) setGridIsVisible(*number != 0.0);
        return number != nullptr;
      });

  // The functions registered below may be called after the page has gone. The weak pointer expires
  // together with m_alive, so they test it before touching any member.
  const std::weak_ptr<int> alive = m_alive;
  m_host.addWindowDidUpdateObservers([this, alive] {
    if (!alive.expired()) bumpDocumentHasBackground();
  });
  state.observers().AddObserver(
      [this, alive](EDocNotificationType type, DocumentCore* document) {
        // Notices come from every document that announces, so only those of this window's own
        // document pass. It is cast to DocumentCore first, so that both sides of the comparison
        // are pointers to the same base.
        if (alive.expired() || document == nullptr || document != static_cast<DocumentCore*>(m_host.document())) return;
        if (type == EDocNotificationType::GridDivisionsDidChange) bumpGridSubDivisions();
        if (type == EDocNotificationType::BackgroundFadeDidChange) {
          vts().setBackgroundFade(document->backgroundFadeAsPercentInt());
        }
      },
      g_ntfyFromDoc);
  state.observers().AddObserver(
      [this, alive](const RI::IDocument* document, const void* sender) {
        // The tab's own announcements come back here: it knows them already.
        if (alive.expired() || document == nullptr || sender == &g_controlPanelViewTab) return;
        // The drawing's grid was changed elsewhere, so all four values are read again rather than
        // just the one that changed.
        if (document == m_host.iDocument()) copyGridFromDocument();
      },
      RI::g_prefsChangesNotifyForDocument);
  state.observers().AddObserver(
      [this, alive](const RI::Preferences& preferences) {
        if (alive.expired()) return;
        const std::optional<std::int32_t> bound = vts().unitsOfBindings();
        // A preference other than the units leaves the bindings alone. Without a remembered value
        // the fields count as unbound, and the setup is run.
        if (bound && *bound == preferences.Units()) return;
        setupBindings_viewTab();
      },
      RI::g_prefsChangesNotify);
}

void ViewTabPage::bumpViewTabItems() {}

// Needs the state from init_ViewTab. The three length fields are only made here; their formatters,
// limits and steppers are attached by setupBindings_viewTab, so that has to run afterwards.
void ViewTabPage::load() {
  QVBoxLayout* layout = &AddScrollingContent(*this, QStringLiteral("viewTabContent"));
  QWidget* content = layout->parentWidget();
  layout->setSpacing(12);
  ViewTabState& state = vts();

  auto* canvas = new PanelSection(QObject::tr("Canvas"), QStringLiteral("panel_viewtab_canvas_help"), content);
  {
    QGridLayout& grid = *canvas->grid();
    grid.addWidget(new QLabel(QObject::tr("Width:"), canvas), 0, 0);
    grid.addWidget(LengthField(canvas, "vtDesignWidthTf", "vtDesignWidthSt", m_vtDesignWidthTf, m_vtDesignWidthSt), 0, 1);
    grid.addWidget(new QLabel(QObject::tr("Height:"), canvas), 1, 0);
    grid.addWidget(LengthField(canvas, "vtDesignHeightTf", "vtDesignHeightSt", m_vtDesignHeightTf, m_vtDesignHeightSt),
                   1, 1);
    auto* apply = new QPushButton(QObject::tr("Apply"), canvas);
    apply->setObjectName(QStringLiteral("designSizeApply"));
    grid.addWidget(apply, 2, 1, Qt::AlignRight);
    // The button is also the connection's context, so the connection ends when the page's
    // destructor deletes the button.
    QObject::connect(apply, &QPushButton::clicked, apply, [this] { designSizeApply(); });
  }
  layout->addWidget(canvas);

  auto* background =
      new PanelSection(QObject::tr("Background"), QStringLiteral("panel_viewtab_background_help"), content);
  {
    QGridLayout& grid = *background->grid();
    grid.addWidget(PanelActionButton(QObject::tr("Load\u2026"), "loadBackground:", background), 0, 0);
    grid.addWidget(PanelActionButton(QObject::tr("Remove"), "removeBackground:", background), 0, 1);
    auto* fadeLabel = new QLabel(QObject::tr("Fade:"), background);
    grid.addWidget(fadeLabel, 1, 0);
    m_backgroundFadeSlider = new QSlider(Qt::Horizontal, background);
    m_backgroundFadeSlider->setObjectName(QStringLiteral("backgroundFade"));
    // Set before the value is bound: a new slider ranges from 0 to 99 and would cut a fade of 100
    // down to 99.
    m_backgroundFadeSlider->setRange(0, 100);
    grid.addWidget(m_backgroundFadeSlider, 1, 1);
    BindControl(m_backgroundFadeSlider, "value", state, "backgroundFade");
    BindControl(m_backgroundFadeSlider, "toolTip", state, "backgroundFadeTooltip");
    // The slider and its label follow the same key, which is refreshed on each tick of the window,
    // so both go grey together once the background is removed.
    BindControl(m_backgroundFadeSlider, "enabled", state, "documentHasBackground");
    BindControl(fadeLabel, "enabled", state, "documentHasBackground");
    // After the binding's own connection: the state holds the new fade by now.
    QObject::connect(m_backgroundFadeSlider, &QSlider::valueChanged, m_backgroundFadeSlider,
                     [this](int) { backgroundFadeDidChange(); });
  }
  layout->addWidget(background);

  auto* gridSection = new PanelSection(QObject::tr("Grid"), QStringLiteral("panel_viewtab_grid_help"), content);
  {
    QGridLayout& grid = *gridSection->grid();
    // The window's own action: the drawing's grid shown or hidden, remembered as the
    // preference, the window edited.
    KyvValidatingNSButton* show = PanelActionButton(QObject::tr("Show Grid"), "toggleGrid:", gridSection);
    grid.addWidget(show, 0, 0, 1, 2);
    grid.addWidget(new QLabel(QObject::tr("Size:"), gridSection), 1, 0);
    grid.addWidget(LengthField(gridSection, "gridSizeTf", "gridSizeSt", m_gridSizeTf, m_gridSizeSt), 1, 1);
    grid.addWidget(new QLabel(QObject::tr("Subdivisions:"), gridSection), 2, 0);
    auto* divisions = new QComboBox(gridSection);
    divisions->setObjectName(QStringLiteral("gridDivisions"));
    // Each entry carries its division value as item data, so the value does not depend on the
    // entry's position in the table. The list is filled before the binding, which needs an entry
    // to select.
    for (const WindowActions::GridDivisionAction& action : WindowActions::GridDivisionActions()) {
      divisions->addItem(QString::fromLatin1(action.title), QVariant::fromValue<qlonglong>(action.value));
    }
    grid.addWidget(divisions, 2, 1);
    BindControl(divisions, "selectedTag", state, "gridDivisions");
    grid.addWidget(new QLabel(QObject::tr("Origin:"), gridSection), 3, 0);
    auto* origin = new QComboBox(gridSection);
    origin->setObjectName(QStringLiteral("gridOrigin"));
    // The entries carry the drawing's own constants, so the choice can be stored through
    // setGridOrigin without translation.
    origin->addItem(QObject::tr("Centre"), QVariant::fromValue<qlonglong>(RI::IProperties::GridOriginCentre));
    origin->addItem(QObject::tr("Top Left"), QVariant::fromValue<qlonglong>(RI::IProperties::GridOriginCorner));
    grid.addWidget(origin, 3, 1);
    BindControl(origin, "selectedTag", state, "gridOrigin");
  }
  layout->addWidget(gridSection);

  auto* length = new PanelSection(QObject::tr("Length"), QStringLiteral("panel_viewtab_getlength_help"), content);
  length->grid()->addWidget(PanelActionButton(QObject::tr("Measure Length"), "toolGetLength:", length), 0, 0);
  layout->addWidget(length);
  layout->addStretch(1);
}

void ViewTabPage::setupBindings_viewTab() {
  // Fields not made yet are bound in the units of the day they are.
  if (m_gridSizeTf == nullptr) {
    // Without fields only the design size is read from the drawing. The units are not remembered
    // on this path, so a later preference change runs the setup again.
    bumpForDocumentSizeChange();
    return;
  }
  // The old bindings go first; otherwise a change of units would leave each field bound twice,
  // with two formatters.
  m_unbinderViewTab.unbindAll();
  const int units = RI::Preferences().Units();
  // Remembered however the binding ends.
  struct Remember {
    ViewTabState& state;
    int units;
    // Runs when the method is left, by an exception too. The preferences observer then sees the
    // units as handled and does not start the same binding again at the next notice.
    ~Remember() { state.setUnitsOfBindings(units); }
  } remember{vts(), units};
  const std::int32_t type = MeasurementTypeForUnits(units);
  // The limits belong to the field: 2 to 200 for the grid size here, 20 to 1000 for the width and
  // the height below. The formatter type follows the units, while the keys go on holding
  // millimetres.
  KyvMeasurementEditHelper::setFormatterByType(type, vts(), m_gridSizeTf, m_gridSizeSt, "gridSize", 2.0f, 200.0f,
                                               m_unbinderViewTab);
  KyvMeasurementEditHelper::setFormatterByType(type, vts(), m_vtDesignWidthTf, m_vtDesignWidthSt, "designWidth", 20.0f,
                                               1000.0f, m_unbinderViewTab);
  KyvMeasurementEditHelper::setFormatterByType(type, vts(), m_vtDesignHeightTf, m_vtDesignHeightSt, "designHeight",
                                               20.0f, 1000.0f, m_unbinderViewTab);
  // Read once the fields are bound, so that they show the drawing's size in the new units.
  bumpForDocumentSizeChange();
}

// Replaces the page's design size by the drawing's, including values typed but not applied. The
// drawing counts in tenths of a millimetre, so a width of 2100 becomes 210.0. Without a drawing
// the old values stay.
void ViewTabPage::bumpForDocumentSizeChange() {
  RI::IDocument* document = m_host.iDocument();
  if (document == nullptr) return;
  const KyvSoftware::CommonTypes::SizeI size = document->Properties()->GetDocumentSize();
  setDesignWidth(static_cast<float>(size.width) / 10.0f);
  setDesignHeight(static_cast<float>(size.height) / 10.0f);
}

// The four values are written together, whichever of them changed, so all members have to be up to
// date when this runs without a hold.
void ViewTabPage::bumpPreferencesForGridParamChanges() {
  if (gridNotificationsAreHeld()) return;
  WriteGridBack({m_gridSize, m_gridOrigin, m_gridDivisions, m_gridIsVisible}, m_host.iDocument());
}

void ViewTabPage::bumpGridSubDivisions() {
  if (RI::IDocument* document = m_host.iDocument()) setGridDivisions(document->Properties()->GetGridDivisions());
}

void ViewTabPage::bumpDocumentHasBackground() { vts().bumpDocumentHasBackground(m_host.iDocument()); }

void ViewTabPage::designSizeApply() {
  // As the window taking the focus would: the field being typed in takes its value, or
  // refuses it and keeps the edit.
  QWidget* window = m_host.panelWindow();
  // The panel is not in a window yet, so there is no focused field to finish.
  if (window == nullptr) return;
  // An unmodified field has already handed over its value, so only one with pending typing needs
  // finishing.
  if (auto* field = qobject_cast<QLineEdit*>(window->focusWidget()); field != nullptr && field->isModified()) {
    const std::shared_ptr<NSNumberFormatterWithInchConversion> formatter = FormatterOf(field);
    double value = 0.0;
    // The text is tried here beforehand, because editingFinished returns nothing that would tell
    // whether the value was refused.
    const bool refused = formatter && !formatter->getObjectValue(value, field->text().toStdString(), nullptr);
    // The handlers of editingFinished may delete the field, which the guard shows afterwards.
    const QPointer<QLineEdit> guard(field);
    // For a bound design field this passes the typed value through its key into m_designWidth or
    // m_designHeight, which are read further down. Skipping it would apply the size from before
    // the typing.
    emit field->editingFinished();
    if (refused || guard == nullptr) return;
  }

  RI::IDocument* drawing = m_host.iDocument();
  if (drawing == nullptr) return;
  // An empty result means there is nothing to apply, so neither the drawing nor its change count
  // is touched.
  const std::optional<KyvSoftware::CommonTypes::SizeI> size = DesignSizeToApply(*drawing, m_designWidth, m_designHeight);
  if (!size) return;
  drawing->Properties()->SetDocumentSize(*size);
  // The size is no undo step, but the window has changed.
  Document* document = m_host.document();
  // Sent after the new size is stored, so that listeners reading the drawing find the new size.
  g_ntfyLXViewDocSizeDidChange.Notify(static_cast<DocumentCore*>(document));
  if (document != nullptr) document->updateChangeCount(DocumentCore::kChangeDone);
}

// Reached through the slider's valueChanged, so it runs for every step of a drag, and also when
// the bound value moves the slider.
void ViewTabPage::backgroundFadeDidChange() {
  // The canvas reads a sender's number as an action's data.
  QAction fade;
  // The action lives on the stack and ends with this method, so a receiver has to read its data
  // during the call and not keep the pointer.
  fade.setData(vts().backgroundFade());
  ApplicationRouter().SendAction("backgroundFadeSet:", static_cast<QObject*>(&fade));
}

void ViewTabPage::copyGridFromDocument() {
  RI::IDocument* document = m_host.iDocument();
  if (document == nullptr) return;
  // The properties are read live, one by one. Without the hold, the first setter would write the
  // new size together with the old origin, divisions and visibility to the drawing, and the reads
  // that follow would return those old values instead of the drawing's.
  const std::shared_ptr<void> scope = scopeDontFireGridNotifications();
  const RI::IProperties& properties = *document->Properties();
  // The drawing keeps tenths of a millimetre.
  setGridSize(static_cast<float>(properties.GetGridSize()) / 10.0f);
  setGridDivisions(properties.GetGridDivisions());
  setGridOrigin(properties.GetGridOrigin());
  setGridIsVisible(properties.GetGridIsVisible());
}

std::shared_ptr<void> ViewTabPage::scopeDontFireGridNotifications() {
  // A counter rather than a flag, so that holds can nest: with two handles alive it is 2, and
  // letting one go leaves 1, which still holds.
  ++m_dontFireGridNotifications;
  const std::weak_ptr<int> alive = m_alive;
  // The shared pointer holds null but still runs its deleter when the last copy goes. The handle
  // therefore tests as false even while it holds, and the caller has to keep it in a variable for
  // the hold to last.
  return std::shared_ptr<void>(nullptr, [this, alive](void*) {
    if (!alive.expired()) --m_dontFireGridNotifications;
  });
}

// The handle announces the coming change at once and the finished one when it is destroyed at the
// end of the method. As it is declared first, the write-back is done before observers hear of the
// change. The other grid setters work the same way.
void ViewTabPage::setGridSize(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridSize");
  m_gridSize = millimetres;
  bumpPreferencesForGridParamChanges();
}

void ViewTabPage::setGridOrigin(std::int32_t origin) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridOrigin");
  m_gridOrigin = origin;
  bumpPreferencesForGridParamChanges();
}

void ViewTabPage::setGridDivisions(std::int32_t divisions) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridDivisions");
  m_gridDivisions = divisions;
  bumpPreferencesForGridParamChanges();
}

void ViewTabPage::setGridIsVisible(bool visible) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridIsVisible");
  m_gridIsVisible = visible;
  bumpPreferencesForGridParamChanges();
}

// No write-back here, unlike the grid setters: the size stays on the page until it is applied.
// That lets bumpForDocumentSizeChange use this setter without changing the drawing.
void ViewTabPage::setDesignWidth(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("designWidth");
  m_designWidth = millimetres;
}

void ViewTabPage::setDesignHeight(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("designHeight");
  m_designHeight = millimetres;
}
