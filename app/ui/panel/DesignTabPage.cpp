/*
 * Builds the Design tab's controls and keeps them in step with one DesignTabState, which holds the
 * values that the controls show. Plain values such as tolerance and the enabled flags go through
 * BindControl, while the colour wells and the line width popup are driven by callbacks handed to
 * the state in dts(). User input goes back as calls on the state, or as named actions sent through
 * the application router for the tools and the smoothing. The state can exist before the controls,
 * so the callbacks pass over controls that are not there. load() has to run before
 * viewDidLoad_designTab(), which needs the smoothing and line width popups.
 */
#include "ui/panel/DesignTabPage.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/DesignTabState.h"
#include "core/WindowActionTables.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/TabPageHost.h"
#include "ui/window/Document.h"

namespace {

using WellShow = DesignTabState::WellShow;

// RegisterLineWidthImages reads entries 0 to 15 of the engine's width table, so the table must
// hold at least this many.
constexpr int kWidthCount = 16;

// Names count from 1 while indices count from 0: index 0 gives "TabDesignLineValue1", index 15
// "TabDesignLineValue16".
std::string LineWidthImageName(int index) { return "TabDesignLineValue" + std::to_string(index + 1); }

// A sample of each width: a stroke as thick as the width on a scale that keeps the
// thinnest visible and the thickest inside the entry.
void RegisterLineWidthImages() {
  const auto& widths = KyvSoftware::RorodIdev::IFillLineProperties::Properties::s_widthsForIndices2;
  for (int i = 0; i < kWidthCount; ++i) {
    const std::string name = LineWidthImageName(i);
    // A name already registered keeps its image, so refilling the popup draws nothing again.
    if (ImageNamed(name)) continue;
    QImage image(48, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A width of 50 gives a stroke 6 pixels thick, drawn from y = 5 to 11 in the 16 pixel image. A
    // width of 5 would give 0.6 and is raised to 1; from a width of 100 on, the stroke stays at
    // 12.
    const qreal thickness = std::clamp(static_cast<qreal>(widths[static_cast<std::size_t>(i)]) * 0.12, 1.0, 12.0);
    painter.fillRect(QRectF(2, (16 - thickness) / 2, 44, thickness), Qt::black);
    painter.end();
    // The flag marks the image as a template: the black is only a shape, which fillLineWidths
    // tints with the popup's text colour.
    RegisterImage(name, NamedImage{image, true});
  }
}

// The title is translated when its button is made; the action is passed on as written, since it is
// the name the action is sent by.
struct ToolButton {
  const char* title;
  const char* action;
};

// In pairs, row by row.
void AddToolButtons(PanelSection& section, std::initializer_list<ToolButton> buttons, int firstRow) {
  int i = 0;
  for (const ToolButton& button : buttons) {
    // With firstRow 0, the third button (i = 2) goes to row 1, column 0. Six buttons fill rows 0
    // to 2; an odd count leaves the last cell empty.
    section.grid()->addWidget(PanelActionButton(QObject::tr(button.title), button.action, &section),
                              firstRow + i / 2, i % 2);
    ++i;
  }
}

using ColourChanged = std::function<void(const std::optional<std::array<double, 3>>& rgb)>;

// The well's colour in sRGB; none when it has none.
std::optional<std::array<double, 3>> WellComponents(const KyvColorWell& well) {
  const QColor colour = well.color();
  if (!colour.isValid()) return std::nullopt;
  // A colour may be held in another model, such as HSV, so it is converted before its components
  // are read. Alpha is dropped.
  const QColor rgb = colour.toRgb();
  return std::array<double, 3>{rgb.redF(), rgb.greenF(), rgb.blueF()};
}

// The callback moves into the well and lives as long as it does. Callers capture the page in it,
// so the well must not outlive the page.
KyvColorWell* MakeColorWell(QWidget* parent, const char* name, ColourChanged changed) {
  auto* well = new KyvColorWell(parent);
  well->setObjectName(QString::fromLatin1(name));
  well->setAction([changed = std::move(changed)](KyvColorWell& sender) { changed(WellComponents(sender)); });
  return well;
}

// Does nothing for a null well, which is the case until load() has made the controls. An
// indeterminate well takes the button colour of its palette, so that no single colour is shown as
// the selection's.
void ShowWell(KyvColorWell* well, const WellShow& show) {
  if (well == nullptr) return;
  if (show.indeterminate) {
    well->setIsIndeterminate(static_cast<std::uint8_t>(*show.indeterminate));
    well->setColor(well->palette().color(QPalette::Button));
    return;
  }
  well->setIsIndeterminate(std::nullopt);
  // The state gives alpha first and QColor takes it last: {255, 200, 0, 0} becomes an opaque red
  // of 200.
  well->setColor(QColor(show.argb[1], show.argb[2], show.argb[3], show.argb[0]));
}

}  // namespace

// Makes no controls; that waits for load(). Both references are kept, so the host and the delegate
// must outlive the page.
DesignTabPage::DesignTabPage(TabPageHost& host, KyvValidatingNSPopUpButtonDelegate& smoothingDelegate)
    : m_host(host), m_smoothingDelegate(smoothingDelegate) {
  setObjectName(QStringLiteral("DesignTab"));
}

// The controls are deleted here, while the members still exist. Left to QWidget's destructor they
// would go after the state they are bound to and the members their callbacks use.
DesignTabPage::~DesignTabPage() { DeletePageControls(*this); }

// The lock makes sure that one state is made. It is not recursive, so nothing that runs while the
// state is being constructed may call dts() again.
DesignTabState& DesignTabPage::dts() {
  std::lock_guard<std::mutex> lock(m_dtsLock);
  if (m_designTabState) return *m_designTabState;
  // The callbacks hold a raw pointer to the page, so each one checks this token first. A state
  // kept alive elsewhere then finds no document and shows nothing once the page has gone.
  const std::weak_ptr<int> alive = m_alive;
  DesignTabState::Host host;
  host.coreDocument = [this, alive]() -> KyvSoftware::RorodIdev::IDocument* {
    return alive.expired() ? nullptr : m_host.iDocument();
  };
  host.windowDocument = [this, alive]() -> DocumentCore* { return alive.expired() ? nullptr : m_host.document(); };
  host.showLineWell = [this, alive](const WellShow& show) {
    if (!alive.expired()) ShowWell(m_dtLineColorWell, show);
  };
  host.showFillWell = [this, alive](const WellShow& show) {
    if (!alive.expired()) ShowWell(m_dtFillColorWell, show);
  };
  host.fillLineWidths = [this, alive](const std::vector<std::string>& titles) {
    if (!alive.expired()) fillLineWidths(titles);
  };
  m_designTabState = std::make_shared<DesignTabState>(std::move(host));
  return *m_designTabState;
}

// Can run before load(): the state is made here if need be, and its callbacks skip missing
// controls.
void DesignTabPage::initForDesignTab() { dts().addObservers(); }

void DesignTabPage::viewDidLoad_designTab() {
  if (m_dtSmoothingButton != nullptr) {
    // Held as long as the page lives; the panel outlives it.
    m_dtSmoothingButton->setDelegate(std::shared_ptr<KyvValidatingNSPopUpButtonDelegate>(m_alive, &m_smoothingDelegate));
  }
  // The titles come back through the fillLineWidths callback, which drops them if the popup has
  // not been made.
  setupDtLineWidths();
}

void DesignTabPage::setupDtLineWidths() { dts().setupDtLineWidths(); }

void DesignTabPage::updateDesignLineFillControls() { dts().updateDesignLineFillControls(); }

void DesignTabPage::windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) {
  // Ticks from another popup are ignored, and so are those that come before the page has a window
  // document.
  if (&popUpButton != m_dtSmoothingButton || m_host.document() == nullptr) return;
  dts().windowDidUpdate();
}

// Replaces the entries after Mixed, so it can be called again with new titles, for example in
// another unit.
void DesignTabPage::fillLineWidths(const std::vector<std::string>& titles) {
  if (m_dtLineWidthButton == nullptr) return;
  RegisterLineWidthImages();
  // Removing and adding entries moves the current index, which listeners must not take for a
  // change of width.
  const QSignalBlocker quiet(m_dtLineWidthButton.data());
  while (m_dtLineWidthButton->count() > 1) m_dtLineWidthButton->removeItem(m_dtLineWidthButton->count() - 1);
  const QColor tint = m_dtLineWidthButton->palette().color(QPalette::ButtonText);
  // Title i lands at entry i + 1, behind Mixed, and carries i as its tag: the third title is entry
  // 3 with tag 2.
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const QString title = QString::fromStdString(titles[i]);
    const QVariant tag = QVariant::fromValue<qlonglong>(static_cast<qlonglong>(i));
    // A title without a sample image is still added, as text alone.
    if (const std::optional<NamedImage> image = ImageNamed(LineWidthImageName(static_cast<int>(i)))) {
      const QImage shown = image->isTemplate ? TintedImage(image->image, tint) : image->image;
      m_dtLineWidthButton->addItem(QIcon(QPixmap::fromImage(shown)), title, tag);
    } else {
      m_dtLineWidthButton->addItem(title, tag);
    }
  }
  // The rebuild may have moved the selection, so it is set again from the state.
  showLineWidthSelection();
}

// Reads m_designTabState directly instead of through dts(), so it never makes a state just to show
// a selection.
void DesignTabPage::showLineWidthSelection() {
  if (m_dtLineWidthButton == nullptr || !m_designTabState) return;
  const DesignTabState& state = *m_designTabState;
  const bool mixedHidden = state.dtLineWidthMixedIsHidden();
  if (auto* list = qobject_cast<QListView*>(m_dtLineWidthButton->view())) list->setRowHidden(0, mixedHidden);
  // A hidden row can still be reached by the arrow keys and the wheel on the closed popup;
  // a disabled one cannot.
  if (auto* model = qobject_cast<QStandardItemModel*>(m_dtLineWidthButton->model())) {
    if (QStandardItem* mixed = model->item(0)) mixed->setEnabled(!mixedHidden);
  }
  const QSignalBlocker quiet(m_dtLineWidthButton.data());
  const std::int64_t index = state.dtLineWidthSelectedIndex();
  // An index outside the entries selects nothing. With only Mixed in the popup, index 5 gives -1;
  // once sixteen titles are added, entry 5 is selected.
  m_dtLineWidthButton->setCurrentIndex(index >= 0 && index < m_dtLineWidthButton->count() ? static_cast<int>(index)
                                                                                          : -1);
}

// Meant to run once per page: a second run would add another set of controls and another observer.
void DesignTabPage::load() {
  DesignTabState& state = dts();
  QVBoxLayout* layout = &AddScrollingContent(*this, QStringLiteral("designTabContent"));
  QWidget* content = layout->parentWidget();
  layout->setSpacing(12);

  auto* draw = new PanelSection(QObject::tr("Draw"), QStringLiteral("panel_designtab_draw_help"), content);
  {
    AddToolButtons(*draw,
                   {{"Freehand", "toolFreehandDraw:"},
                    {"Points", "toolPointDraw:"},
                    {"Curves", "toolBezierDraw:"},
                    {"Trace Line", "toolTraceLine:"},
                    {"Trace Area", "toolTraceArea:"},
                    {"Trace with Hole", "toolTraceAreaWithHole:"}},
                   0);
    // The six buttons above take rows 0 to 2, so smoothing goes in row 3 and tolerance in row 4.
    // Another pair of buttons would need both moved down.
    QGridLayout& grid = *draw->grid();
    auto* smoothingLabel = new QLabel(QObject::tr("Smoothing:"), draw);
    grid.addWidget(smoothingLabel, 3, 0);
    m_dtSmoothingButton = new KyvValidatingNSPopupButton(draw);
    m_dtSmoothingButton->setObjectName(QStringLiteral("dtSmoothingButton"));
    const std::pair<const char*, int> smoothings[] = {
        {"Very Smooth", 0}, {"Smooth", 1}, {"Minimal", 2}, {"None", 3}};
    for (const auto& [title, value] : smoothings) {
      m_dtSmoothingButton->addItem(QObject::tr(title), QVariant::fromValue<qlonglong>(value));
    }
    grid.addWidget(m_dtSmoothingButton, 3, 1);
    BindControl(m_dtSmoothingButton, "selectedTag", state, "dtSmoothingValue");
    BindControl(m_dtSmoothingButton, "enabled", state, "isSmoothingAvailable");
    BindControl(smoothingLabel, "enabled", state, "isSmoothingAvailable");
    // Each entry is the window's smoothing action of its value.
    const QPointer<KyvValidatingNSPopupButton> smoothing = m_dtSmoothingButton;
    // The activated signal comes from the user's choice only, so a value set through the binding
    // does not send an action.
    QObject::connect(m_dtSmoothingButton, &QComboBox::activated, m_dtSmoothingButton, [smoothing](int index) {
      if (smoothing == nullptr) return;
      const qlonglong value = smoothing->itemData(index).toLongLong();
      // Matched by the entry's value, not its position, so the entries can be reordered freely. A
      // value without an action sends nothing.
      for (const WindowActions::ValueAction& action : WindowActions::SmoothingActions()) {
        if (action.value == value) ApplicationRouter().SendAction(action.selector, static_cast<QObject*>(smoothing.data()));
      }
    });

    auto* toleranceLabel = new QLabel(QObject::tr("Tolerance:"), draw);
    grid.addWidget(toleranceLabel, 4, 0);
    auto* tolerance = new QSlider(Qt::Horizontal, draw);
    tolerance->setObjectName(QStringLiteral("toleranceValue"));
    tolerance->setRange(0, 100);
    grid.addWidget(tolerance, 4, 1);
    BindControl(tolerance, "value", state, "toleranceValue");
    BindControl(tolerance, "toolTip", state, "toleranceTooltip");
    BindControl(tolerance, "enabled", state, "toleranceIsEnabled");
    BindControl(toleranceLabel, "enabled", state, "toleranceIsEnabled");
  }
  layout->addWidget(draw);

  auto* edit = new PanelSection(QObject::tr("Edit"), QStringLiteral("panel_designtab_edit_help"), content);
  AddToolButtons(*edit,
                 {{"Knife", "toolKnife:"},
                  {"Join", "toolJoin:"},
                  {"Rotate 45\u00B0", "rotate45:"},
                  {"Pick Line Colour", "toolPickColorLine:"},
                  {"Pick Fill Colour", "toolPickColorFill:"}},
                 0);
  layout->addWidget(edit);

  auto* points = new PanelSection(QObject::tr("Points"), QStringLiteral("panel_designtab_points_help"), content);
  AddToolButtons(*points,
                 {{"Edit Points", "toolEditPoints:"},
                  {"Select Points", "toolSelectPoint:"},
                  {"Insert Point", "toolInsertPoint:"},
                  {"Delete Point", "toolDeletePoint:"},
                  {"Corner", "toolConvertPointToCorner:"},
                  {"Curve", "toolConvertPointToCurve:"}},
                 0);
  layout->addWidget(points);

  auto* line = new PanelSection(QObject::tr("Line"), QStringLiteral("panel_designtab_line_help"), content);
  {
    QGridLayout& grid = *line->grid();
    grid.addWidget(new QLabel(QObject::tr("Colour:"), line), 0, 0);
    // A well without a valid colour passes on an empty optional, which lineColorChanged has to
    // accept.
    m_dtLineColorWell = MakeColorWell(line, "dtLineColorWell", [this](const std::optional<std::array<double, 3>>& rgb) {
      dts().lineColorChanged(rgb);
    });
    grid.addWidget(m_dtLineColorWell, 0, 1, Qt::AlignLeft);
    grid.addWidget(new QLabel(QObject::tr("Width:"), line), 1, 0);
    m_dtLineWidthButton = new QComboBox(line);
    m_dtLineWidthButton->setObjectName(QStringLiteral("dtLineWidthButton"));
    // The nib's one entry: several widths at once.
    m_dtLineWidthButton->addItem(QObject::tr("Mixed"), QVariant::fromValue<qlonglong>(DesignTabState::kMixedWidthTag));
    grid.addWidget(m_dtLineWidthButton, 1, 1);
    BindControl(m_dtLineWidthButton, "enabled", state, "dtLineWidthEnabled");
    QObject::connect(m_dtLineWidthButton, &QComboBox::activated, m_dtLineWidthButton, [this](int index) {
      if (m_dtLineWidthButton == nullptr) return;
      if (index == 0 && dts().dtLineWidthMixedIsHidden()) {  // never chosen while hidden
        // The popup has already moved to Mixed by now, so the state's selection is put back.
        showLineWidthSelection();
        return;
      }
      dts().setDtLineWidthSelectedIndex(index);
      bool isNumber = false;
      // The state gets the entry's index first, then its tag: choosing entry 3 sets index 3 and
      // reports width tag 2. Mixed, when it is shown and chosen, reports kMixedWidthTag.
      const qlonglong tag = m_dtLineWidthButton->itemData(index).toLongLong(&isNumber);
      if (isNumber) dts().lineWidthChanged(tag);
    });
    auto* removed = new QCheckBox(QObject::tr("No line"), line);
    removed->setObjectName(QStringLiteral("dtLineRemovedIsChecked"));
    grid.addWidget(removed, 2, 1);
    BindControl(removed, "value", state, "dtLineRemovedIsChecked");
    // Uses clicked, not toggled, so that a tick set through the binding is not taken for the
    // user's.
    QObject::connect(removed, &QCheckBox::clicked, removed, [this] { dts().dtLineRemovedIsClicked(); });
  }
  layout->addWidget(line);

  auto* fill = new PanelSection(QObject::tr("Fill"), QStringLiteral("panel_designtab_fill_help"), content);
  {
    QGridLayout& grid = *fill->grid();
    grid.addWidget(new QLabel(QObject::tr("Colour:"), fill), 0, 0);
    m_dtFillColorWell = MakeColorWell(fill, "dtFillColorWell", [this](const std::optional<std::array<double, 3>>& rgb) {
      dts().fillColorChanged(rgb);
    });
    grid.addWidget(m_dtFillColorWell, 0, 1, Qt::AlignLeft);
    auto* removed = new QCheckBox(QObject::tr("No fill"), fill);
    removed->setObjectName(QStringLiteral("dtFillRemovedIsChecked"));
    grid.addWidget(removed, 1, 1);
    BindControl(removed, "value", state, "dtFillRemovedIsChecked");
    QObject::connect(removed, &QCheckBox::clicked, removed, [this] { dts().dtFillRemovedIsClicked(); });
    auto* swap = new QPushButton(QObject::tr("Swap Line and Fill"), fill);
    swap->setObjectName(QStringLiteral("dtSwapColor"));
    grid.addWidget(swap, 2, 0, 1, 2);
    BindControl(swap, "enabled", state, "dtSwapColorIsEnabled");
    QObject::connect(swap, &QPushButton::clicked, swap, [this] { dts().dtSwapColor(); });
  }
  layout->addWidget(fill);
  // Takes up the spare height, which keeps the sections together at the top.
  layout->addStretch(1);

  // The popup's selection and its Mixed entry have no BindControl, so these two keys are followed
  // here; the other keys are ignored. The bucket is the last member, so it stops observing before
  // the state is released.
  m_designTabObservers.AddObserver(
      [this](const std::string& key) {
        if (key == "dtLineWidthSelectedIndex" || key == "dtLineWidthMixedIsHidden") showLineWidthSelection();
      },
      state.DidChange());
}
