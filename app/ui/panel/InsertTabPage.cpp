/*
 * Builds the Insert tab's gallery, lettering and shape groups, keeps their choices in an
 * InsertTabState and sends finished lettering or a shape out as an action. Loading makes the
 * controls first, then the state and the shape popover, then fills text, fonts and sizes, and
 * binds controls to the state last. Typing updates the state at once, while the end of editing
 * stores the text in the user defaults. Choosing a family refills the typeface popup and tries to
 * keep the typeface variant chosen before. Shape picks come back through an observer, which
 * ignores the selection the tab makes itself before showing the popover.
 */
#include "ui/panel/InsertTabPage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/InsertTabState.h"
#include "core/UserDefaults.h"
#include "document/canvas/DrawShapes.h"
#include "draw/FontLayer.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/FontPopUpButton.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/ShapePopover.h"
#include "ui/panel/TabPageHost.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// The tab's mark on its observation of the shape popover.
const char g_insertTabContext = 0;

// Tells the panel when the lettering field's editing ends.
class EditingEndWatcher : public QObject {
 public:
  // The field is both the object watched and the parent, so the watcher is deleted with it.
  EditingEndWatcher(QObject* field, std::function<void()> ended) : QObject(field), m_ended(std::move(ended)) {
    field->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::FocusOut && m_ended) m_ended();
    // The event is only watched: answering true would keep the field from handling its own loss of
    // focus.
    return false;
  }

 private:
  std::function<void()> m_ended;
};

// Return in the lettering field goes to the page as a command.
class LetteringReturnFilter : public QObject {
 public:
  // Only remembers the page; setItFontTextField installs the filter on the field.
  LetteringReturnFilter(QPlainTextEdit* field, InsertTabPage& page) : QObject(field), m_page(page) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return is the main key and Enter the keypad's. Modifiers are not looked at, so Shift+Return
    // is handled the same way.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* field = qobject_cast<QPlainTextEdit*>(parent());
    // The page's answer decides the key's fate: true stops it here, false lets the field handle
    // it.
    return m_page.controlTextViewDoCommandBySelector(watched, field, "insertNewline:");
  }

 private:
  InsertTabPage& m_page;
};

// The group is made without a parent; adding it to a layout that is already set on the page makes
// the page its parent.
QGroupBox* Group(QVBoxLayout& layout, const QString& title, const char* name) {
  auto* group = new QGroupBox(title);
  group->setObjectName(QString::fromLatin1(name));
  layout.addWidget(group);
  return group;
}

}  // namespace

InsertTabPage::InsertTabPage(TabPageHost& host) : m_host(host) { setObjectName(QStringLiteral("InsertTab")); }

InsertTabPage::~InsertTabPage() { DeletePageControls(*this); }

// Null until initializeDrawShapes has run, which is why most methods test it. The page keeps
// ownership.
InsertTabState* InsertTabPage::insertTabState() const { return m_insertTabState.get(); }

// The order matters: the fill steps skip controls that do not exist yet, and the state is used
// without a test once initializeDrawShapes has made it.
void InsertTabPage::viewDidLoad_InsertTab() {
  makeInsertTabControls();

  // Held weakly, so the closures given to the host and the popover can tell that the page has gone
  // before they touch a member.
  const std::weak_ptr<int> alive = m_alive;
  // The text follows every keystroke.
  m_host.addControlTextDidChange([this, alive](QObject* control) {
    // Without the null test, a null control would equal a null field and the next line would use
    // it.
    if (alive.expired() || control == nullptr || control != m_itFontTextField) return;
    bumpLetteringText(m_itFontTextField->toPlainText());
  });
  initializeDrawShapes();
  initializeLetteringText();
  InsertTabState* state = insertTabState();
  state->setFontAlignmentTag(0);
  setupFonts();
  setupFontSizes();

  if (m_shapePopover) {
    // The cleanup below gets a weak pointer, so it neither keeps the popover alive nor removes an
    // observer from one already gone.
    const std::weak_ptr<KyvShapePopover> popover = m_shapePopover;
    const std::uint32_t token =
        m_shapePopover->DidChange().AddObserver([this, alive, object = m_shapePopover.get()](const std::string& key) {
          if (!alive.expired()) insertTab_observeValueForKeyPath(key, object, &g_insertTabContext);
        });
    state->setCleanup([popover, token] {
      if (const std::shared_ptr<KyvShapePopover> observed = popover.lock()) observed->DidChange().RemoveObserver(token);
    });
  }

  // The controls show the values set up above.
  if (m_itFontSizePicker != nullptr) BindControl(m_itFontSizePicker, "selectedTag", *state, "itFontSizeTag");
  if (m_itFontAlignmentPicker != nullptr) {
    BindControl(m_itFontAlignmentPicker, "selectedTag", *state, "itFontAlignmentTag");
  }
  if (auto* apply = findChild<QPushButton*>(QStringLiteral("letteringApply"))) {
    // The button follows the key that onLetteringTextChanged announces when editing ends.
    BindControl(apply, "enabled", *state, "letteringTextIsNonEmpty");
  }
  bumpShapeSelectButtonImage();
}

// The font, typeface and size popups are left empty here and filled by setupFonts and
// setupFontSizes, which need them to exist.
void InsertTabPage::makeInsertTabControls() {
  auto* layout = new QVBoxLayout(this);

  QGroupBox* gallery = Group(*layout, QObject::tr("Design Gallery"), "designGalleryGroup");
  {
    auto* row = new QHBoxLayout(gallery);
    auto* open = new KyvValidatingNSButton(QObject::tr("Design Gallery\u2026"), gallery);
    open->setObjectName(QStringLiteral("insertDesignGallery"));
    open->setAction("insertDesignGallery:");
    row->addWidget(open);
    row->addStretch(1);
    row->addWidget(PanelHelpButton(gallery, "panel_inserttab_design_help"));
  }

  QGroupBox* lettering = Group(*layout, QObject::tr("Lettering"), "letteringGroup");
  {
    auto* column = new QVBoxLayout(lettering);
    auto* field = new QPlainTextEdit(lettering);
    field->setObjectName(QStringLiteral("itFontTextField"));
    field->setPlaceholderText(QObject::tr("Type the lettering here"));
    // Tab leaves the field rather than adding a tab character, and so ends the editing too.
    field->setTabChangesFocus(true);
    // Four lines of text, the frame at top and bottom, and 8 to spare: with a line spacing of 16
    // and a frame of 1 that is 64 + 2 + 8 = 74.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 4 + 2 * field->frameWidth() + 8);
    column->addWidget(field);
    setItFontTextField(field);
    // The change goes by way of the host, whose text handler, registered at loading, brings it
    // back to bumpLetteringText.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [this, field] { m_host.controlTextDidChange(field); });
    new EditingEndWatcher(field, [this] { onLetteringTextChanged(); });

    auto* form = new QFormLayout();
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_itFontPicker = new KyvFontPopUpButton(lettering);
    m_itFontPicker->setObjectName(QStringLiteral("itFontPicker"));
    // QComboBox emits activated for the user's choices only, not for setCurrentIndex or filling,
    // so code that changes the selection calls onFontChange or onTypefaceChanged itself.
    QObject::connect(m_itFontPicker, &QComboBox::activated, m_itFontPicker, [this] { onFontChange(); });
    form->addRow(QObject::tr("Font:"), m_itFontPicker);
    m_itTypefacePicker = new KyvFontPopUpButton(lettering);
    m_itTypefacePicker->setObjectName(QStringLiteral("itTypefacePicker"));
    QObject::connect(m_itTypefacePicker, &QComboBox::activated, m_itTypefacePicker, [this] { onTypefaceChanged(); });
    form->addRow(QObject::tr("Typeface:"), m_itTypefacePicker);
    // No signal is connected for size and alignment: their bindings, made at the end of loading,
    // link them to the state.
    m_itFontSizePicker = new QComboBox(lettering);
    m_itFontSizePicker->setObjectName(QStringLiteral("itFontSizePicker"));
    form->addRow(QObject::tr("Size:"), m_itFontSizePicker);
    m_itFontAlignmentPicker = new QComboBox(lettering);
    m_itFontAlignmentPicker->setObjectName(QStringLiteral("itFontAlignmentPicker"));
    // The tags are the outline maker's alignments.
    m_itFontAlignmentPicker->addItem(QObject::tr("Left"), QVariant::fromValue<qlonglong>(0));
    m_itFontAlignmentPicker->addItem(QObject::tr("Centre"), QVariant::fromValue<qlonglong>(1));
    m_itFontAlignmentPicker->addItem(QObject::tr("Right"), QVariant::fromValue<qlonglong>(2));
    form->addRow(QObject::tr("Alignment:"), m_itFontAlignmentPicker);
    column->addLayout(form);

    auto* row = new QHBoxLayout();
    row->addWidget(PanelHelpButton(lettering, "panel_inserttab_lettering_help"));
    row->addStretch(1);
    auto* apply = new QPushButton(QObject::tr("Insert Lettering"), lettering);
    apply->setObjectName(QStringLiteral("letteringApply"));
    // The button passes itself along so that letteringApply can move the focus to it.
    QObject::connect(apply, &QPushButton::clicked, apply, [this, apply] { letteringApply(apply); });
    row->addWidget(apply);
    column->addLayout(row);
  }

  QGroupBox* shapes = Group(*layout, QObject::tr("Shapes"), "shapesGroup");
  {
    auto* row = new QHBoxLayout(shapes);
    auto* choose = new QToolButton(shapes);
    choose->setObjectName(QStringLiteral("shapeSelectButton"));
    choose->setToolTip(QObject::tr("Choose a shape"));
    choose->setIconSize(QSize(InsertTabState::kShapeButtonImageSide, InsertTabState::kShapeButtonImageSide));
    // 14 more than the icon each way, so an icon side of 28 makes a button of 42.
    choose->setFixedSize(InsertTabState::kShapeButtonImageSide + 14, InsertTabState::kShapeButtonImageSide + 14);
    QObject::connect(choose, &QToolButton::clicked, choose, [this, choose] { showShapePopover(choose); });
    m_shapeSelectButton = choose;
    row->addWidget(choose);
    auto* insert = new QPushButton(QObject::tr("Insert Shape"), shapes);
    insert->setObjectName(QStringLiteral("applyShape"));
    QObject::connect(insert, &QPushButton::clicked, insert, [this] { applyShape(); });
    row->addWidget(insert);
    row->addStretch(1);
    row->addWidget(PanelHelpButton(shapes, "panel_inserttab_shape_help"));
  }
  layout->addStretch(1);
}

// Only the first call does anything; later ones keep the state and the popover, and with them the
// selected shape.
void InsertTabPage::initializeDrawShapes() {
  if (m_insertTabState) return;
  RI::DrawShapesParams params;
  params.makePreviews = true;
  params.previewWidth = InsertTabState::kShapePreviewSide;
  params.previewHeight = InsertTabState::kShapePreviewSide;
  auto state = std::make_shared<InsertTabState>(RI::GetDrawShapes(params));
  // The items are taken before the state is moved into the member, after which the local pointer
  // is empty.
  m_shapePopover = std::make_shared<KyvShapePopover>(state->popoverItems());
  m_insertTabState = std::move(state);
  // Comes after both members are set, since it reads the index from the state and the picture from
  // the popover.
  bumpShapeSelectButtonImage();
}

void InsertTabPage::initializeLetteringText() {
  InsertTabState* state = insertTabState();
  if (state == nullptr) return;
  state->loadLetteringText(Runtime::StandardUserDefaults());
  if (m_itFontTextField != nullptr) {
    // Without the blocker, setPlainText would emit textChanged and the loaded text would be
    // reported to the host as typing.
    const QSignalBlocker quiet(m_itFontTextField.data());
    // When there is no stored text the field is left empty.
    m_itFontTextField->setPlainText(QString::fromStdString(state->letteringText().value_or(std::string())));
  }
}

// Changes the state alone; the user defaults are written by onLetteringTextChanged, so not on
// every keystroke.
void InsertTabPage::bumpLetteringText(const QString& text) {
  if (InsertTabState* state = insertTabState()) state->setLetteringText(text.toStdString());
}

// Runs when the field loses the focus and again from letteringApply.
void InsertTabPage::onLetteringTextChanged() {
  InsertTabState* state = insertTabState();
  if (state == nullptr) return;
  // The change is announced by hand around the store, so that whatever is bound to this key, such
  // as the Insert Lettering button, reads it again.
  state->WillChangeValueForKey("letteringTextIsNonEmpty");
  state->storeLetteringText(Runtime::StandardUserDefaults());
  state->DidChangeValueForKey("letteringTextIsNonEmpty");
}

void InsertTabPage::setupFonts() {
  if (m_itFontPicker == nullptr) return;
  m_itFontPicker->fillWithFontsAndFilter([](const std::string&) { return true; });
  // Read back from the popup and not from the font manager, because the index wanted is one in the
  // sorted list on show.
  std::vector<std::string> titles;
  for (int i = 0; i < m_itFontPicker->count(); ++i) titles.push_back(m_itFontPicker->itemText(i).toStdString());
  if (const std::optional<std::size_t> preferred = InsertTabState::PreferredFontIndex(titles)) {
    m_itFontPicker->setCurrentIndex(static_cast<int>(*preferred));
  }
  // Called directly, as setting the index does not emit activated. With no preferred font the
  // first family is still current and is used.
  onFontChange();
}

void InsertTabPage::setupFontSizes() {
  if (m_itFontSizePicker != nullptr) {
    m_itFontSizePicker->clear();
    for (const std::int64_t size : InsertTabState::FontSizes()) {
      m_itFontSizePicker->addItem(QString::number(size), QVariant::fromValue<qlonglong>(size));
    }
  }
  // Runs without a size popup too, so the state has its initial size in either case.
  if (InsertTabState* state = insertTabState()) state->setFontSizeTag(InsertTabState::kInitialFontSize);
}

// Falls back to the first family when none is current, and to an empty name when the list is
// empty.
QString InsertTabPage::selectedFontFamily() const {
  if (m_itFontPicker == nullptr || m_itFontPicker->count() == 0) return QString();
  const int index = m_itFontPicker->currentIndex();
  return m_itFontPicker->itemText(index >= 0 ? index : 0);
}

void InsertTabPage::onFontChange() {
  if (m_itFontPicker == nullptr) return;
  const QString family = selectedFontFamily();
  m_itFontPicker->setCellTitle(family);
  // Must be read before the refill below, which replaces both the popup's items and the state's
  // typefaces that give a tag its meaning.
  const SelectedTextStyle remembered = getSelectedTextParamsStyle();
  setupTextStylesForCurrentFont(family);
  InsertTabState* state = insertTabState();
  // From here on the old variant is looked for in the new family; if it is not found, the typeface
  // that filling selected stays.
  if (!remembered.variant || state == nullptr || m_itTypefacePicker == nullptr) return;
  const std::optional<std::int64_t> tag = state->tagOfVariant(*remembered.variant);
  if (!tag) return;
  // Tags are one more than item indexes: a variant with tag 2 in the old family may have tag 4 in
  // the new one, and findData then answers index 3.
  const int index = m_itTypefacePicker->findData(QVariant::fromValue<qlonglong>(*tag));
  if (index < 0) return;
  m_itTypefacePicker->setCurrentIndex(index);
  // The closed popup names the typeface kept, not the one filling chose.
  onTypefaceChanged();
}

void InsertTabPage::setupTextStylesForCurrentFont(const QString& family) {
  InsertTabState* state = insertTabState();
  // Emptied first, so the former family's names do not outlive it if there is no popup to refill.
  if (state != nullptr) state->setTypefaces({});
  if (m_itTypefacePicker == nullptr) return;
  m_itTypefacePicker->fillWithFontStyles(family);
  std::vector<std::string> names;
  for (int i = 0; i < m_itTypefacePicker->count(); ++i) {
    // Tags count from 1, so item 0 has tag 1. They go under the default user role and leave the
    // preview on its own role untouched.
    m_itTypefacePicker->setItemData(i, QVariant::fromValue<qlonglong>(i + 1));
    names.push_back(m_itTypefacePicker->itemText(i).toStdString());
  }
  // Passed in item order, the same order in which the tags were just given.
  if (state != nullptr) state->setTypefaces(names);
  // Filling left the closed popup's title empty; this puts the current typeface's name there.
  onTypefaceChanged();
}

void InsertTabPage::onTypefaceChanged() {
  if (m_itTypefacePicker == nullptr) return;
  const int index = m_itTypefacePicker->currentIndex();
  if (index < 0) return;
  const RI::CFontManager* manager = PopupFontManager();
  if (manager == nullptr) return;
  // The members are asked for again and matched by position, which relies on fillWithFontStyles
  // adding one item per member in the manager's order. Sorting or filtering the popup would show
  // the wrong name.
  const std::vector<RI::FontFamilyMember> members =
      manager->AvailableMembersOfFontFamily(selectedFontFamily().toStdString());
  // The list is fetched anew and may be shorter than the popup; the title then stays as it was.
  if (static_cast<std::size_t>(index) >= members.size()) return;
  m_itTypefacePicker->setCellTitle(QString::fromStdString(members[static_cast<std::size_t>(index)].styleName));
}

SelectedTextStyle InsertTabPage::getSelectedTextParamsStyle() const {
  // Stays empty when no typeface is current or its data is not a number, as on the first
  // onFontChange of loading, when the popup has no items yet.
  std::optional<std::int64_t> tag;
  if (m_itTypefacePicker != nullptr && m_itTypefacePicker->currentIndex() >= 0) {
    bool isNumber = false;
    const qlonglong value = m_itTypefacePicker->currentData().toLongLong(&isNumber);
    if (isNumber) tag = value;
  }
  InsertTabState* state = insertTabState();
  // Before the state exists the answer is the regular style with nothing further known, so
  // onFontChange finds no variant to keep.
  if (state == nullptr) return SelectedTextStyle{RI::TextStyle::Regular, std::nullopt, std::nullopt};
  return state->styleForTag(tag);
}

// Sends nothing without a state, without a panel window or when the state gives no parameters.
void InsertTabPage::letteringApply(QWidget* sender) {
  InsertTabState* state = insertTabState();
  if (state == nullptr || m_host.panelWindow() == nullptr) return;
  // The sender takes the focus from the field, which ends its editing; its text, which
  // followed every keystroke, is taken as it stands.
  if (sender != nullptr) sender->setFocus(Qt::OtherFocusReason);
  if (m_itFontTextField != nullptr) {
    // Done even if the focus did not move, for instance when the field did not have it or there is
    // no sender. The text goes into the state before it is stored, so the defaults get the current
    // text.
    bumpLetteringText(m_itFontTextField->toPlainText());
    onLetteringTextChanged();
  }
  std::optional<RI::TextParams> params =
      state->letteringParameters(selectedFontFamily().toStdString(), getSelectedTextParamsStyle());
  if (!params) return;
  // Valid only during the call.
  ApplicationRouter().SendAction("letteringApplyWithParameters:", &*params);
}

void InsertTabPage::showShapePopover(QWidget* sender) {
  InsertTabState* state = insertTabState();
  if (state == nullptr || !m_shapePopover) return;
  {
    // While this scope is held the observer skips the change made below. Handled as a pick, index
    // 4 would be stored as 3. The inner block ends the scope before the popover opens, so the
    // user's own picks count.
    const std::shared_ptr<void> preselecting = state->preselectionScope();
    m_shapePopover->setSelectedShape(static_cast<std::int32_t>(state->selectedShapeIndex()));
  }
  m_shapePopover->showPopoverByView(sender);
}

// Answers true only for the popover's selectedShape under this tab's context, even when the change
// is ignored as a pre-selection; anything else is left to others with false.
bool InsertTabPage::insertTab_observeValueForKeyPath(const std::string& keyPath, const void* object,
                                                    const void* context) {
  if (context != &g_insertTabContext || keyPath != "selectedShape" || !m_shapePopover ||
      object != m_shapePopover.get()) {
    return false;
  }
  InsertTabState* state = insertTabState();
  // The tab's own pre-selection counts from 0; the popover's picks count from 1.
  if (state != nullptr && !state->isPreselecting()) {
    // The popover's first shape is 1 and becomes index 0 in the state.
    state->setSelectedShapeIndex(static_cast<std::int64_t>(m_shapePopover->selectedShape()) - 1);
    bumpShapeSelectButtonImage();
  }
  return true;
}

void InsertTabPage::bumpShapeSelectButtonImage() {
  if (m_shapeSelectButton == nullptr) return;
  InsertTabState* state = insertTabState();
  QImage image;
  // The popover's images count from 1 as its picks do, so index 0 asks for image 1. Without a
  // state or popover the image stays null and the button gets an empty icon.
  if (state != nullptr && m_shapePopover) image = m_shapePopover->shapeImageWithIndex(state->selectedShapeIndex() + 1);
  // The button's icon size draws it at 28 x 28.
  m_shapeSelectButton->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void InsertTabPage::applyShape() {
  InsertTabState* state = insertTabState();
  if (state == nullptr) return;
  // A null answer means there is no shape to insert, and no action is sent.
  const RI::DrawShape* shape = state->shapeAtIndex(state->selectedShapeIndex());
  if (shape == nullptr) return;
  // Valid only during the call.
  ApplicationRouter().SendAction("applyShapeWithDrawShapesPointer:", const_cast<RI::DrawShape*>(shape));
}

void InsertTabPage::setItFontTextField(QPlainTextEdit* field) {
  m_itFontTextField = field;
  // The filter is the field's child and goes with it. A null field only clears the pointer.
  if (field != nullptr) field->installEventFilter(new LetteringReturnFilter(field, *this));
}

// True tells the filter that the key is used up, so the field does not add a second line break;
// false leaves the key to the field.
bool InsertTabPage::controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView,
                                                       const std::string& command) {
  if (control == nullptr || control != m_itFontTextField || command != "insertNewline:" || textView == nullptr) {
    return false;
  }
  // A line break of the lettering, not the end of the edit.
  textView->insertPlainText(QStringLiteral("\n"));
  return true;
}
