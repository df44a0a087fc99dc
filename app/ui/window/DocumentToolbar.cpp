// The window document's toolbar: six segmented controls (select tools, zoom, group,
// combine, snap, panels) and the zoom slider with its percentage; the select mode and
// the drawing's smoothing. A segment sends its action along its own window's chain, so a
// click into a window that is not yet the active one acts on that window.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>

#include "core/ValueTransformers.h"
#include "core/WindowActionTables.h"
#include "core/ZoomBindingModel.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/ToolbarItems.h"
#include "ui/panel/PanelSection.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// A segment's image name and text; the text serves as both label and tooltip. A segment's number
// is its position in the list given to MakeControl, and the action tables and the bump methods
// address it by that number, so reordering a list means changing them too.
struct Segment {
  const char* image;
  const char* label;
};

// The first target of the window's chain that responds; null when none does.
Runtime::IActionTarget* TargetIn(Document& document, const std::string& action) {
  // The order of the targets decides: the first that responds gets the action, even if a later one
  // would respond as well.
  for (Runtime::IActionTarget* target : document.ResponderTargets()) {
    if (target != nullptr && target->RespondsToAction(action)) return target;
  }
  return nullptr;
}

// Does nothing when the segment has no action or when no target responds. It uses the same lookup
// as the validation below, so an enabled segment is one whose action had a target at the last
// check.
void SendIn(Document& document, const std::optional<std::string>& action, SegmentedControl& sender) {
  if (!action) return;
  if (Runtime::IActionTarget* target = TargetIn(document, *action)) target->PerformAction(*action, &sender);
}

// Narrow enough that a window of the default size shows every item of its toolbar.
constexpr int kToolbarImageSide = 24;
// 24 for the image plus 10 of margin makes 34 per segment, so the six select segments take about
// 204 in width.
constexpr double kToolbarSegmentWidth = kToolbarImageSide + 10;
constexpr int kToolbarZoomSliderWidth = 120;

// Makes a control with one segment per entry, numbered from 0 in list order. The caller still has
// to put it on the bar and give it its action.
SegmentedControl* MakeControl(QWidget* parent, const char* name, const std::vector<Segment>& segments) {
  auto* control = new SegmentedControl(static_cast<int>(segments.size()), parent);
  control->setObjectName(QString::fromLatin1(name));
  // The toolbar's segments show what their owner made of the click, not the click.
  control->setTracking(SegmentedControl::Tracking::OwnerSets);
  control->setImageSize(QSize(kToolbarImageSide, kToolbarImageSide));
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const QString label = QObject::tr(segments[i].label);
    control->setLabel(label, i);
    control->setToolTip(label, i);
    const std::optional<NamedImage> image = ImageNamed(segments[i].image);
    // An unknown image name leaves the segment with an empty image; its label and tooltip are
    // still set.
    control->setImage(image ? image->image : QImage(), i);
    control->setWidth(kToolbarSegmentWidth, i);
  }
  return control;
}

// Enabled when the window's chain answers the segment's action; selected, for a segment
// with a tool, while that tool is current.
template <class Key>
void ValidateToolSegments(Document& document, SegmentedControl* control, const std::map<Key, std::string>& actions,
                          const std::map<Key, std::string>& tools) {
  // Segments without an entry in the action map keep the state they had, since the loop runs over
  // that map alone. The map's key is the segment's number.
  if (control == nullptr) return;
  for (const auto& [key, action] : actions) {
    const int segment = static_cast<int>(key);
    control->setEnabled(TargetIn(document, action) != nullptr, segment);
    const auto tool = tools.find(key);
    // A segment with an action but no tool is set unselected on each pass, so it does not stay lit
    // after a click.
    control->setSelected(tool != tools.end() && document.isToolEngagedWithName(tool->second), segment);
  }
}

// For controls whose segments stand for one-off actions: position i in the list is segment i, and
// only the enabled state is touched, never the selection.
void ValidateSegments(Document& document, SegmentedControl* control, const std::vector<std::string>& actions) {
  if (control == nullptr) return;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    control->setEnabled(TargetIn(document, actions[i]) != nullptr, static_cast<int>(i));
  }
}

}  // namespace

// The getters from here to toolbarZoomText lend plain pointers. The widgets belong to Qt's
// ownership tree under the window, so a caller must neither delete them nor keep them beyond the
// window.
QToolBar* Document::toolbar() const { return m_toolbar; }
SegmentedControl* Document::toolbarSelectControl() const { return m_toolbarSelectControl; }
SegmentedControl* Document::toolbarZoomControl() const { return m_toolbarZoomControl; }
SegmentedControl* Document::toolbarGroupControl() const { return m_toolbarGroupControl; }
SegmentedControl* Document::toolbarCombineControl() const { return m_toolbarCombineControl; }
SegmentedControl* Document::toolbarSnapControl() const { return m_toolbarSnapControl; }
SegmentedControl* Document::toolbarPanelControl() const { return m_toolbarPanelControl; }
ValidatingToolbarItem* Document::toolbarItemSelect() const { return m_toolbarItemSelect; }
ValidatingToolbarItem* Document::toolbarItemZoom() const { return m_toolbarItemZoom; }
ValidatingToolbarItem* Document::toolbarItemGroup() const { return m_toolbarItemGroup; }
ValidatingToolbarItem* Document::toolbarItemCombine() const { return m_toolbarItemCombine; }
QSlider* Document::toolbarZoomSlider() const { return m_toolbarZoomSlider; }
QLabel* Document::toolbarZoomText() const { return m_toolbarZoomText; }

// Registers what the select mode and smoothing menu items need: a validator that checks the item
// whose value is current, and the method that sets it. The validators reach the document weakly
// and report false once it is gone, while the action methods hold it directly.
void Document::SetUpToolbarBindings() {
  const std::function<Document*()> weak = WeakDocument();
  for (const WindowActions::ValueAction& action : WindowActions::SelectModeActions()) {
    // The value is copied into the closure, which runs long after this loop has ended.
    addMenuValidatorForSelector(action.selector, WindowActions::MakeMenuItemValidatorFromTruth([weak, mode = action.value] {
                                  Document* self = weak();
                                  return self != nullptr && self->selectMode() == mode;
                                }));
  }
  for (const WindowActions::ValueAction& action : WindowActions::SmoothingActions()) {
    addMenuValidatorForSelector(action.selector, WindowActions::MakeMenuItemValidatorFromTruth([weak, value = action.value] {
                                  Document* self = weak();
                                  return self != nullptr && self->smoothMode() == value;
                                }));
  }
  // Passes tool changes on to observers of the select group's index.
  addToToolsNotifyChain([weak] {
    if (Document* self = weak()) self->bindings_ToolDidChange();
  });

  for (const WindowActions::ValueAction& action : WindowActions::SelectModeActions()) {
    // The change runs inside bumpSelectModeVia because setSelectMode itself notifies nobody;
    // calling it directly would leave observers of "selectMode" with the old value.
    addActionMethod(action.selector, [this, mode = action.value](void*) {
      bumpSelectModeVia([this, mode] { setSelectMode(mode); });
    });
  }
  for (const WindowActions::ValueAction& action : WindowActions::SmoothingActions()) {
    // The value is narrowed to 16 bits, the type that smoothMode returns and smoothingImpl takes.
    addActionMethod(action.selector,
                    [this, value = static_cast<std::uint16_t>(action.value)](void*) { smoothingImpl(value); });
  }
}

// Builds the bar from left to right; the order of the add calls is the order on screen. It must
// run before SetUpToolbarOnLoad, whose steps skip a control or item that does not exist yet. The
// members point into the bar made by the latest call.
void Document::AddToolbar(DocumentWindow& window) {
  auto* bar = new QToolBar(QObject::tr("Toolbar"), &window);
  bar->setObjectName(QStringLiteral("documentToolbar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(kToolbarImageSide, kToolbarImageSide));
  window.addToolBar(Qt::TopToolBarArea, bar);
  m_toolbar = bar;

  // Each validating item carries its control; the item validates it on the window's tick.
  const auto addItem = [bar](SegmentedControl* control, const QString& title) {
    auto* item = new ValidatingToolbarItem(title, std::string(), bar);
    // The item takes ownership of the control, as QWidgetAction does with its default widget.
    item->setDefaultWidget(control);
    bar->addAction(item);
    return item;
  };
  // For the snap and panel controls, which have no validation handler. Their selected segments are
  // written by bumpToolbarSnap and bumpToolbarPanel instead.
  const auto addPlain = [bar](SegmentedControl* control) {
    auto* item = new QWidgetAction(bar);
    item->setDefaultWidget(control);
    bar->addAction(item);
  };

  // The segment order is a contract with WindowActions::SelectSegmentAction and selectMap, which
  // know a segment by its number: Select is 0 and Deselect All is 5.
  m_toolbarSelectControl = MakeControl(bar, "toolbarSelectControl",
                                       {{"ToolbarSelectDefault", "Select"},
                                        {"ToolbarSelectBox", "Box Select"},
                                        {"ToolbarSelectFreehand", "Freehand Select"},
                                        {"ToolbarSelectPoint", "Point Select"},
                                        {"ToolbarSelectAll", "Select All"},
                                        {"ToolbarDeselectAll", "Deselect All"}});
  m_toolbarItemSelect = addItem(m_toolbarSelectControl, QObject::tr("Select"));
  bar->addSeparator();

  // The numbers here are those of ZoomSegmentAction and zoomMap, from Zoom Out at 0 to Zoom to
  // Designs at 4.
  m_toolbarZoomControl = MakeControl(bar, "toolbarZoomControl",
                                     {{"ToolbarZoomOut", "Zoom Out"},
                                      {"ToolbarZoomIn", "Zoom In"},
                                      {"ToolbarZoomRectangle", "Zoom to Rectangle"},
                                      {"ToolbarZoomToCanvas", "Zoom to Canvas"},
                                      {"ToolbarZoomToDesigns", "Zoom to Designs"}});
  m_toolbarItemZoom = addItem(m_toolbarZoomControl, QObject::tr("Zoom"));

  // The slider's positions 1000 to 3000 stand for 8 % to 800 % of real size.
  auto* slider = new QSlider(Qt::Horizontal, bar);
  slider->setObjectName(QStringLiteral("toolbarZoomSlider"));
  slider->setRange(1000, 3000);
  slider->setFixedWidth(kToolbarZoomSliderWidth);
  slider->setToolTip(QObject::tr("Zoom"));
  // A click on the slider leaves the keyboard focus where it was, so keys keep going to the widget
  // that had it.
  slider->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(slider);
  auto* text = new QLabel(bar);
  text->setObjectName(QStringLiteral("toolbarZoomText"));
  // Reserves room for five characters, so the items to the right do not shift as the percentage
  // gains or loses a digit.
  text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("8000%")));
  text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(text);
  m_toolbarZoomSlider = slider;
  m_toolbarZoomText = text;
  // Without a zoom object the slider and the text are still on the bar but stay unbound.
  if (const std::shared_ptr<Zoom> model = zoom()) {
    // One model serves both controls, so the slider and the text follow the same zoom. This local
    // pointer ends with the block, while the bindings must go on using the model.
    auto bindingModel = std::make_shared<ZoomBindingModel>(model);
    std::shared_ptr<const Runtime::ValueTransformer> transformer =
        ValueTransformerForName(kZoomPercentageTransformerName);
    // A transformer registered under the name is preferred; the fallback ensures that the slider's
    // binding has one even if none was registered.
    if (!transformer) transformer = std::make_shared<KYVZoomPercentageTransformer>();
    Runtime::BindingOptions options;
    options.transformer = transformer;
    // The bindings keep their model alive; it goes with the last of them.
    if (const std::shared_ptr<Runtime::Binding> binding =
            BindControl(slider, "value", *bindingModel, "zoomPercentage", options)) {
      binding->KeepAlive(bindingModel);
    }
    // The text needs no transformer, because it binds to a separate key of the model.
    if (const std::shared_ptr<Runtime::Binding> binding =
            BindControl(text, "value", *bindingModel, "zoomPercentageText")) {
      binding->KeepAlive(bindingModel);
    }
  }
  bar->addSeparator();

  m_toolbarGroupControl = MakeControl(bar, "toolbarGroupControl",
                                      {{"ToolbarGroup", "Group"},
                                       {"ToolbarUngroup", "Ungroup"},
                                       {"ToolbarUngroupAll", "Ungroup All"}});
  m_toolbarItemGroup = addItem(m_toolbarGroupControl, QObject::tr("Group"));
  bar->addSeparator();
  // Numbered to match CombineActions and CombineSegmentAction: 0 makes holes, 1 takes paths apart.
  m_toolbarCombineControl = MakeControl(bar, "toolbarCombineControl",
                                        {{"ToolbarCombinePaths", "Make Holes"},
                                         {"ToolbarUncombinePaths", "Uncombine Paths"}});
  m_toolbarItemCombine = addItem(m_toolbarCombineControl, QObject::tr("Combine"));
  bar->addSeparator();
  // bumpToolbarSnap relies on this order: 0 is the grid, 1 is the line.
  m_toolbarSnapControl = MakeControl(bar, "toolbarSnapControl",
                                     {{"ToolbarSnapToGrid", "Snap to Grid"}, {"ToolbarSnapToLine", "Snap to Line"}});
  addPlain(m_toolbarSnapControl);

  // The panels' switches stand at the far end.
  auto* spring = new QWidget(bar);
  // The blank widget takes up the spare width and so pushes whatever is added after it to the
  // right edge.
  spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spring);
  // bumpToolbarPanel relies on this order: 0 is the object tree, 1 is the control panel.
  m_toolbarPanelControl = MakeControl(bar, "toolbarPanelControl",
                                      {{"ToolbarObjectTree", "Object Tree"}, {"ToolbarControlPanel", "Control Panel"}});
  addPlain(m_toolbarPanelControl);
  bar->addWidget(PanelHelpButton(bar, "toolbar_help"));

  // These closures hold the document directly, so the controls must not send clicks after it is
  // gone.
  m_toolbarSelectControl->setAction([this](SegmentedControl& sender) { toolbarSelectGroup(sender); });
  m_toolbarZoomControl->setAction([this](SegmentedControl& sender) { toolbarZoom(sender); });
  m_toolbarGroupControl->setAction([this](SegmentedControl& sender) { toolbarGroup(sender); });
  m_toolbarCombineControl->setAction([this](SegmentedControl& sender) { toolbarCombine(sender); });
  m_toolbarSnapControl->setAction([this](SegmentedControl& sender) { toolbarSnap(sender); });
  m_toolbarPanelControl->setAction([this](SegmentedControl& sender) { toolbarPanel(sender); });
}

// Brings the finished toolbar in line with the loaded document: first the selected snap and panel
// segments, then the handlers that keep the other four controls up to date. Call it after
// AddToolbar.
void Document::SetUpToolbarOnLoad() {
  bumpToolbarSnap();
  bumpToolbarPanel();
  setupToolbarGroupValidation();
  setupToolbarCombineValidation();
  setupToolbarZoomValidation();
  setupToolbarSelectValidation();
}

// Turns the clicked segment's number into an action name and sends it along this document's chain.
// A number without an action gives an empty optional, which SendIn ignores. The five methods that
// follow work the same way with their own tables.
void Document::toolbarSelectGroup(SegmentedControl& sender) {
  SendIn(*this, WindowActions::SelectSegmentAction(sender.selectedSegment()), sender);
}

void Document::toolbarZoom(SegmentedControl& sender) {
  SendIn(*this, WindowActions::ZoomSegmentAction(sender.selectedSegment()), sender);
}

void Document::toolbarGroup(SegmentedControl& sender) {
  SendIn(*this, WindowActions::GroupSegmentAction(sender.selectedSegment()), sender);
}

void Document::toolbarCombine(SegmentedControl& sender) {
  SendIn(*this, WindowActions::CombineSegmentAction(sender.selectedSegment()), sender);
}

// Sends the action and leaves the control's look alone; the lit segments change when
// bumpToolbarSnap reads the properties again.
void Document::toolbarSnap(SegmentedControl& sender) {
  SendIn(*this, WindowActions::SnapSegmentAction(sender.selectedSegment()), sender);
}

void Document::toolbarPanel(SegmentedControl& sender) {
  SendIn(*this, WindowActions::PanelSegmentAction(sender.selectedSegment()), sender);
}

// Installs a handler that fetches the document and its control afresh on each run, so it does
// nothing once the document is gone. It sets both enabled and selected states, as these segments
// can stand for tools.
void Document::setupToolbarSelectValidation() {
  if (m_toolbarItemSelect == nullptr) return;
  const std::function<Document*()> weak = WeakDocument();
  m_toolbarItemSelect->setValidationHandler([weak](ValidatingToolbarItem&) {
    if (Document* self = weak()) {
      ValidateToolSegments(*self, self->toolbarSelectControl(), WindowActions::selectMap(),
                           WindowActions::selectItemToTool());
    }
  });
}

// Works as for the select control; a zoom segment is lit while the tool listed for it in
// zoomItemToTool is current.
void Document::setupToolbarZoomValidation() {
  if (m_toolbarItemZoom == nullptr) return;
  const std::function<Document*()> weak = WeakDocument();
  m_toolbarItemZoom->setValidationHandler([weak](ValidatingToolbarItem&) {
    if (Document* self = weak()) {
      ValidateToolSegments(*self, self->toolbarZoomControl(), WindowActions::zoomMap(), WindowActions::zoomItemToTool());
    }
  });
}

// Grouping has no lasting tool, so the handler sets just the enabled state, by the order of
// GroupActions.
void Document::setupToolbarGroupValidation() {
  if (m_toolbarItemGroup == nullptr) return;
  const std::function<Document*()> weak = WeakDocument();
  m_toolbarItemGroup->setValidationHandler([weak](ValidatingToolbarItem&) {
    if (Document* self = weak()) ValidateSegments(*self, self->toolbarGroupControl(), WindowActions::GroupActions());
  });
}

void Document::setupToolbarCombineValidation() {
  if (m_toolbarItemCombine == nullptr) return;
  const std::function<Document*()> weak = WeakDocument();
  m_toolbarItemCombine->setValidationHandler([weak](ValidatingToolbarItem&) {
    if (Document* self = weak()) {
      ValidateSegments(*self, self->toolbarCombineControl(), WindowActions::CombineActions());
    }
  });
}

// Copies the drawing's two snap settings to the segments. Call it again after either setting
// changes, since no tick refreshes this control.
void Document::bumpToolbarSnap() {
  if (m_toolbarSnapControl == nullptr || pdDoc() == nullptr) return;
  const RI::IProperties& properties = *pdDoc()->Properties();
  m_toolbarSnapControl->setSelected(properties.GetSnapToGrid(), 0);
  m_toolbarSnapControl->setSelected(properties.GetSnapToLine(), 1);
}

// The segment numbers run against the order of the lines: the control panel is 1, and
// filmstripIsVisible drives the Object Tree segment, 0. Any nonzero value counts as visible.
void Document::bumpToolbarPanel() {
  if (m_toolbarPanelControl == nullptr) return;
  m_toolbarPanelControl->setSelected(controlPanelIsVisible.Get() != 0, 1);
  m_toolbarPanelControl->setSelected(filmstripIsVisible.Get() != 0, 0);
}

// Stores nothing itself; it announces the key so that observers read the index again after a tool
// change.
void Document::bindings_ToolDidChange() {
  WillChangeValueForKey("toolbarIndexForSelectGroup");
  DidChangeValueForKey("toolbarIndexForSelectGroup");
}

// Falls back to 0 when the document has no shared view state.
std::int32_t Document::selectMode() const {
  const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
  return state ? state->selectMode : 0;
}

// Writes the mode without notifying observers, and drops it when there is no shared state. Go
// through bumpSelectModeVia when observers must hear of the change.
void Document::setSelectMode(std::int32_t mode) {
  if (const std::shared_ptr<DocViewSharedState> state = docViewSharedState()) state->selectMode = mode;
}

// Runs the function between the start and the end of a change notice for "selectMode". The changer
// must stay in a named local: as a discarded temporary it would be gone before the function ran.
// An empty function is allowed and still gives the notice.
void Document::bumpSelectModeVia(const std::function<void()>& function) {
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "selectMode");
  if (function) function();
}

// Gives the same notice without changing the mode, for when the value may have changed elsewhere.
void Document::bumpSelectMode() {
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "selectMode");
  (void)selectMode();
}

// Read from the drawing's own properties; 0 when there is no drawing.
std::uint16_t Document::smoothMode() const {
  return pdDoc() != nullptr ? static_cast<std::uint16_t>(pdDoc()->Properties()->GetSmoothing()) : 0;
}

// The changer is created before the property is written, so that the notice spans the change. The
// value is then also recorded through setLastSmoothingValue.
void Document::smoothingImpl(std::uint16_t value) {
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "smoothMode");
  pdDoc()->Properties()->SetSmoothing(static_cast<RI::ESmoothing>(value));
  setLastSmoothingValue(value);
}
