/*
 * Builds the gallery window on first use, walks the root folder into sections of items and serves
 * them to the collection view as its data source. window() runs MakeWindow and then windowDidLoad,
 * which reads the root, the filter and the thumbnail maker, so these must be set before it. The
 * grid holds no files of its own: after m_sections or the icon size changes, reloadData must run,
 * or cells and index paths stay those of the old list. A double click and the Insert button meet
 * in insertImpl, which turns one index path into a file and calls the insert function.
 */
#include "ui/gallery/Browser.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/UserDefaults.h"
#include "ui/controls/ActionBridge.h"

// The url stays empty here; enumerateFilesFromDirectory sets it right after, and insertImpl relies
// on it.
std::shared_ptr<BrowserItem> BrowserItem::itemWithLabel(const QString& label, const QImage& image) {
  auto item = std::make_shared<BrowserItem>();
  item->setLabel(label);
  item->setImage(image);
  return item;
}

// Getters return a copy made under the lock, so a caller never holds a reference into the item.
// Each field is locked by itself: label and image read one after the other need not belong to the
// same change.
QString BrowserItem::label() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_label;
}

void BrowserItem::setLabel(const QString& label) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_label = label;
}

QImage BrowserItem::image() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_image;
}

void BrowserItem::setImage(const QImage& image) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_image = image;
}

QUrl BrowserItem::url() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_url;
}

void BrowserItem::setUrl(const QUrl& url) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_url = url;
}

ClickThroughImageView::ClickThroughImageView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A null image is allowed and leaves the view blank.
void ClickThroughImageView::setImage(const QImage& image) {
  m_image = image;
  update();
}

// Measured in device independent pixels, so a 200 x 100 image with a pixel ratio of 2 counts as
// 100 x 50. An image of 200 x 100 at ratio 1 in a view of 100 x 100 is scaled to 100 x 50 and
// placed at 0, 25. A null image gives an empty rectangle.
QRectF ClickThroughImageView::imageRect() const {
  if (m_image.isNull()) return QRectF();
  QSizeF size = m_image.deviceIndependentSize();
  // The local size hides the method of that name, hence this->size() for the view's own.
  if (size.width() > width() || size.height() > height()) size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ClickThroughImageView::paintEvent(QPaintEvent*) {
  if (m_image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(imageRect(), m_image);
}

ClickThroughView::ClickThroughView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

BrowserCollectionViewItem::BrowserCollectionViewItem(QWidget* parent) : BrowserCollectionViewItem(true, parent) {}

// Without text m_textField stays null, and ShowLabel leaves such a cell alone. The widgets inside
// let the mouse through, so that clicks reach the collection view, which does the hit testing.
BrowserCollectionViewItem::BrowserCollectionViewItem(bool withText, QWidget* parent) : CollectionViewItem(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_box = new ClickThroughView(this);
  auto* inner = new QVBoxLayout(m_box);
  inner->setContentsMargins(4, 4, 4, 4);
  inner->setSpacing(2);
  m_imageView = new ClickThroughImageView(m_box);
  m_imageView->setObjectName(QStringLiteral("imageView"));
  // The image has no say in the size: it takes what the label leaves, whatever its own size hint.
  m_imageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  inner->addWidget(m_imageView, 1);
  if (withText) {
    m_textField = new QLabel(m_box);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(m_textField, 0);
  }
  layout->addWidget(m_box);
  // The view is drawn on a layer of its own: its background shows the selection.
  setAutoFillBackground(true);
  // Sets the unselected colours at once; setSelected is not called by the constructor.
  bumpBackground();
}

void BrowserCollectionViewItem::setLabel(const QString& label) {
  m_label = label;
  ShowLabel();
}

// Shortens the label in the middle to the cell's width less 8, the left and right margins of 4 in
// the box: a cell 200 wide leaves 192. The floor of 40 serves cells that have not been laid out
// yet. m_label keeps the full text, so a wider cell can show more of it again.
void BrowserCollectionViewItem::ShowLabel() {
  if (m_textField == nullptr) return;
  m_textField->setText(m_textField->fontMetrics().elidedText(m_label, Qt::ElideMiddle, std::max(width() - 8, 40)));
}

void BrowserCollectionViewItem::setImage(const QImage& image) {
  m_image = image;
  if (m_imageView != nullptr) m_imageView->setImage(image);
}

void BrowserCollectionViewItem::resizeEvent(QResizeEvent* event) {
  CollectionViewItem::resizeEvent(event);
  // The shortened text depends on the width, so it is made anew from the full label after each
  // resize.
  ShowLabel();
}

void BrowserCollectionViewItem::setSelected(bool selected) {
  // The base goes first: bumpBackground reads isSelected().
  CollectionViewItem::setSelected(selected);
  bumpBackground();
}

// Takes its colours from the application's palette and not from the cell's own, which an earlier
// call has already changed. That way deselecting brings back the normal text colour. The label
// inherits WindowText from the cell.
void BrowserCollectionViewItem::bumpBackground() {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, isSelected() ? QApplication::palette().color(QPalette::Highlight) : Qt::transparent);
  colours.setColor(QPalette::WindowText, QApplication::palette().color(isSelected() ? QPalette::HighlightedText
                                                                                    : QPalette::WindowText));
  setPalette(colours);
}

BrowserCollectionViewItemNoText::BrowserCollectionViewItemNoText(QWidget* parent)
    : BrowserCollectionViewItem(false, parent) {}

// The header is returned without a parent; reloadData of the collection view puts it into the grid
// and deletes it at the next reload.
QWidget* BrowserHeaderView::MakeView() {
  auto* header = new QWidget();
  header->setAutoFillBackground(true);
  header->setBackgroundRole(QPalette::Button);
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(6, 0, 6, 0);
  auto* label = new QLabel(header);
  // LabelOf finds the label by this property, so both must use the same constant.
  label->setProperty("tag", kLabelTag);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  return header;
}

// Searches all levels below the header. A label without the property reads as 0 and is passed
// over.
QLabel* BrowserHeaderView::LabelOf(QWidget* header) {
  if (header == nullptr) return nullptr;
  for (QLabel* label : header->findChildren<QLabel*>()) {
    if (label->property("tag").toInt() == kLabelTag) return label;
  }
  return nullptr;
}

Browser::Browser() {
  const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get(kIconSizeKey);
  // The stored number is not checked for its range. With 7, say, the popup shows no entry and
  // LayoutForIconSize gives no layout, so the grid keeps the one it has.
  if (stored && (stored->IsNumber() || stored->IsBool())) m_iconSize = stored->IntegerValue().value_or(m_iconSize);
}

// The window's buttons and the recognizer call back into this object, so the window has to go with
// it. If a parent window has deleted it already, the pointer is null and nothing happens.
Browser::~Browser() { delete m_window; }

QUrl Browser::rootURL() const {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  return m_rootURL;
}

// Only stores the root. The files are read when the window loads; with a loaded window,
// enumerateFilesFromDirectory must be called to show the new folder.
void Browser::setRootURL(const QUrl& url) {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  m_rootURL = url;
}

// Returns a copy, so the function is called with the lock released. The mutex is not recursive: a
// function that called a setter of this class while it was held would deadlock.
Browser::ImageFromURL Browser::imageFromURL() const {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  return m_imageFromURL;
}

void Browser::setImageFromURL(ImageFromURL function) {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  m_imageFromURL = std::move(function);
}

Browser::InsertCallback Browser::insertCallback() const {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  return m_insertCallback;
}

void Browser::setInsertCallback(InsertCallback function) {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  m_insertCallback = std::move(function);
}

Browser::FileURLFilter Browser::fileURLFilter() const {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  return m_fileURLFilter;
}

void Browser::setFileURLFilter(FileURLFilter function) {
  std::lock_guard<std::mutex> hold(m_propertyLock);
  m_fileURLFilter = std::move(function);
}

// Moves the popup along but neither stores the size nor lays out the grid; that is the work of
// iconSizeDidChange. A size outside 0 to 3 leaves the popup without a current entry.
void Browser::setIconSize(std::int32_t size) {
  m_iconSize = size;
  if (m_iconSizePopup != nullptr) m_iconSizePopup->setCurrentIndex(size >= 0 && size <= 3 ? size : -1);
}

// MakeWindow sets m_window before windowDidLoad runs the filter and the thumbnail maker, so a call
// to window() from within those returns this window and does not build a second one.
QDialog* Browser::window() {
  if (m_window == nullptr) {
    MakeWindow();
    windowDidLoad();
  }
  return m_window;
}

void Browser::showWindow() {
  QDialog* shown = window();
  shown->show();
  shown->raise();
  shown->activateWindow();
}

// Makes the dialog a child of the parent, which then deletes it when it is deleted itself. The
// completion hangs on finished, which hide() does not emit: for close() to reach it, the browser
// must not be set modeless.
void Browser::beginSheetModalForWindow(QWidget* parent, std::function<void(int)> completion) {
  QDialog* sheet = window();
  // Changing the parent hides a widget, so this comes before open().
  sheet->setParent(parent, Qt::Dialog);
  sheet->setWindowModality(Qt::WindowModal);
  QObject::connect(sheet, &QDialog::finished, sheet, [completion = std::move(completion)](int code) {
    if (completion) completion(code);
  });
  sheet->open();
}

void Browser::MakeWindow() {
  auto* window = new QDialog(nullptr, Qt::Window);
  window->setObjectName(QString::fromLatin1(windowNibName()));
  window->setWindowTitle(QObject::tr("Design Gallery"));
  window->setModal(false);
  // The application lives as long as its drawing windows, not its gallery.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->resize(720, 520);
  auto* layout = new QVBoxLayout(window);
  m_collectionView = new BrowserCollectionView();
  m_collectionView->setObjectName(QStringLiteral("collectionView"));
  auto* scroll = new BrowserScrollView(m_collectionView, window);
  scroll->setObjectName(QStringLiteral("scrollView"));
  layout->addWidget(scroll, 1);

  auto* bar = new QHBoxLayout();
  m_helpButton = new QPushButton(QStringLiteral("?"), window);
  m_helpButton->setObjectName(QString::fromLatin1(kHelpIdentifier));
  m_helpButton->setToolTip(QObject::tr("Help"));
  // As wide as it is high.
  m_helpButton->setFixedWidth(m_helpButton->sizeHint().height());
  // Push buttons in a dialog are auto default unless told otherwise and would take the Return key
  // when focused; here it stays with Insert.
  m_helpButton->setAutoDefault(false);
  QObject::connect(m_helpButton, &QPushButton::clicked, m_helpButton, [button = m_helpButton] {
    ApplicationRouter().SendAction("launchMireloHelp:", static_cast<QObject*>(button.data()));
  });
  bar->addWidget(m_helpButton);
  m_iconSizePopup = new QComboBox(window);
  m_iconSizePopup->setObjectName(QStringLiteral("iconSizePopup"));
  // The position in this list is the icon size itself, 0 to 3, and must match the table in
  // LayoutForIconSize.
  m_iconSizePopup->addItems({QObject::tr("Largest icons"), QObject::tr("Large icons"), QObject::tr("Small icons"),
                             QObject::tr("Smallest icons")});
  // activated comes only from the user's choice, not from setCurrentIndex, so setIconSize does not
  // end up here. m_iconSize is set first because iconSizeDidChange reads it.
  QObject::connect(m_iconSizePopup, &QComboBox::activated, m_iconSizePopup, [this](int index) {
    m_iconSize = index;
    iconSizeDidChange(m_iconSizePopup);
  });
  bar->addWidget(m_iconSizePopup);
  bar->addStretch(1);
  m_closeButton = new QPushButton(QObject::tr("Close"), window);
  m_closeButton->setObjectName(QStringLiteral("closeButton"));
  m_closeButton->setAutoDefault(false);
  QObject::connect(m_closeButton, &QPushButton::clicked, m_closeButton, [this] { close(m_closeButton); });
  bar->addWidget(m_closeButton);
  m_insertButton = new QPushButton(QObject::tr("Insert"), window);
  m_insertButton->setObjectName(QStringLiteral("insertButton"));
  m_insertButton->setDefault(true);
  QObject::connect(m_insertButton, &QPushButton::clicked, m_insertButton, [this] { insert(m_insertButton); });
  bar->addWidget(m_insertButton);
  layout->addLayout(bar);

  m_collectionView->setDataSource(this);
  m_collectionView->setSelectable(true);
  m_collectionView->setAllowsMultipleSelection(true);
  // The makers return cells without a parent; the collection view adopts them while it reloads.
  m_collectionView->registerItem(kCellIdentifier, [] { return new BrowserCollectionViewItem(); });
  m_collectionView->registerItem(kCellIdentifierNoText, [] { return new BrowserCollectionViewItemNoText(); });
  m_collectionView->registerSupplementaryView(BrowserCollectionView::kSectionHeaderKind, kHeaderIdentifier,
                                              [] { return BrowserHeaderView::MakeView(); });
  m_window = window;
  // Brings the popup, which now exists, to the size read in the constructor.
  setIconSize(m_iconSize);
}

// The order matters: iconSizeDidChange does nothing to a grid that has no layout, so
// configureCollectionView comes first. With a valid size it then reloads the grid once more, with
// the cells and spacing of that size.
void Browser::windowDidLoad() {
  configureCollectionView();
  const QUrl root = rootURL();
  if (!root.isEmpty()) enumerateFilesFromDirectory(root);
  iconSizeDidChange(nullptr);
  setupCollectionViewDoubleClicks();
}

void Browser::configureCollectionView() {
  if (m_collectionView == nullptr) return;
  m_collectionView->setCollectionViewLayout(BrowserFlowLayout{});
}

// Reads one level only. A URL that is not a local file gives an empty list, as does a folder that
// cannot be read.
std::vector<QUrl> Browser::Enumerate(const QUrl& folder, bool folders) {
  std::vector<QUrl> entries;
  if (!folder.isLocalFile()) return entries;
  const QDir listing(folder.toLocalFile());
  const QFileInfoList infos =
      listing.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& info : infos) {
    // A link is no folder, whatever it points to.
    if (!info.exists()) continue;
    // Since a link counts as no folder, a link to a folder comes back among the files and meets
    // the filter there. This also keeps the walk from running in circles.
    const bool isFolder = info.isDir() && !info.isSymLink();
    if (isFolder != folders) continue;
    entries.push_back(QUrl::fromLocalFile(info.absoluteFilePath()));
  }
  return entries;
}

// Drops as many leading parts as the root has. With root /g and folder /g/Doors/Old, one part goes
// and "Doors > Old" is left; the root itself leaves nothing. The folder must lie below the root,
// as only the number of parts is used, not their names.
QString Browser::SectionLabel(const QUrl& root, const QUrl& folder) {
  const QStringList rootParts = QDir::cleanPath(root.toLocalFile()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QStringList parts = QDir::cleanPath(folder.toLocalFile()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.mid(rootParts.size()).join(QStringLiteral(" > "));
}

// "door.v2.png" gives "door.v2". A name whose only dot comes first, such as ".hidden", is kept
// whole, as is one without a dot.
QString Browser::ItemLabel(const QUrl& file) {
  const QString name = file.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

// Walks both labels together, one character or one run of digits at a time. "Door 2" against "door
// 010": the letters match, the zero is skipped, and 2 has one digit against two for 10, so the
// result is -1. "a7" and "a007" compare as equal.
int Browser::CompareLabels(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      // Runs of digits by their value: without leading zeros, the longer run is larger,
      // runs of one length compare digit by digit.
      qsizetype endA = i, endB = j;
      while (endA < a.size() && a[endA].isDigit()) ++endA;
      while (endB < b.size() && b[endB].isDigit()) ++endB;
      while (i + 1 < endA && a[i].digitValue() == 0) ++i;
      while (j + 1 < endB && b[j].digitValue() == 0) ++j;
      // Lengths and digits are compared without making a number, so a run of any length cannot
      // overflow. The skipping above leaves at least one digit, so "000" counts as 0.
      if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
      for (; i < endA; ++i, ++j) {
        if (a[i].digitValue() != b[j].digitValue()) return a[i].digitValue() < b[j].digitValue() ? -1 : 1;
      }
      j = endB;
      continue;
    }
    // Also reached when only one of the two is a digit; then the character codes decide.
    const char16_t x = a[i].toCaseFolded().unicode(), y = b[j].toCaseFolded().unicode();
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // At least one label is used up here, so the one with something left comes after: "Door" before
  // "Door 2".
  const qsizetype restA = a.size() - i, restB = b.size() - j;
  return restA == restB ? 0 : (restA < restB ? -1 : 1);
}

bool Browser::LabelLess(const QString& a, const QString& b) { return CompareLabels(a, b) < 0; }

// Collects all folders first, then makes one section for each folder that has files left after the
// filter. It replaces m_sections and reloads the grid, which drops the selection. Filter and
// thumbnail maker run here for each file, so the call takes as long as they do.
void Browser::enumerateFilesFromDirectory(const QUrl& root) {
  m_sections.clear();
  std::vector<QUrl> folders{root};
  // The list grows while it is walked, which is why it goes by index: push_back may move the
  // elements and would break an iterator. Folders found are appended, so each level is read before
  // the next.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    for (const QUrl& below : Enumerate(folders[i], true)) folders.push_back(below);
  }
  // Fetched once, so the whole walk uses the same functions even if one of them is replaced
  // meanwhile.
  const FileURLFilter filter = fileURLFilter();
  const ImageFromURL makeImage = imageFromURL();
  for (const QUrl& folder : folders) {
    BrowserItemSection section;
    section.label = SectionLabel(root, folder);
    for (const QUrl& file : Enumerate(folder, false)) {
      if (filter && !filter(file)) continue;
      // Without a maker the item gets a null image, and its cell shows only the label, if it has
      // one.
      std::shared_ptr<BrowserItem> item = BrowserItem::itemWithLabel(ItemLabel(file), makeImage ? makeImage(file) : QImage());
      item->setUrl(file);
      section.items.push_back(std::move(item));
    }
    if (!section.items.empty()) m_sections.push_back(std::move(section));
  }
  // Stable, because labels can compare as equal, such as "a" and "A"; those keep the order of the
  // walk. The root's empty label puts its section first.
  std::stable_sort(m_sections.begin(), m_sections.end(),
                   [](const BrowserItemSection& a, const BrowserItemSection& b) { return LabelLess(a.label, b.label); });
  for (BrowserItemSection& section : m_sections) {
    std::stable_sort(section.items.begin(), section.items.end(),
                     [](const std::shared_ptr<BrowserItem>& a, const std::shared_ptr<BrowserItem>& b) {
                       return LabelLess(a->label(), b->label());
                     });
  }
  // Only now are the sections final; the reload asks for their counts and cells.
  if (m_collectionView != nullptr) m_collectionView->reloadData();
}

// Each size outside 2 and 3, also one outside the table, takes the cell with text, so the
// identifier is always one that MakeWindow registers.
const char* Browser::CellIdentifierForIconSize(std::int32_t size) {
  return size == 2 || size == 3 ? kCellIdentifierNoText : kCellIdentifier;
}

std::optional<BrowserFlowLayout> Browser::LayoutForIconSize(std::int32_t size) {
  static const QSizeF sizes[4] = {{280, 260}, {200, 180}, {160, 160}, {100, 100}};
  if (size < 0 || size > 3) return std::nullopt;
  BrowserFlowLayout layout;
  layout.itemSize = sizes[size];
  layout.minimumInteritemSpacing = 2;
  layout.minimumLineSpacing = 2;
  return layout;
}

// Stores the size first, even when there is no grid yet or the size has no layout.
void Browser::iconSizeDidChange(void*) {
  Runtime::StandardUserDefaults().Set(kIconSizeKey, Runtime::DefaultsValue(static_cast<int>(m_iconSize)));
  if (m_collectionView == nullptr || !m_collectionView->collectionViewLayout()) return;
  const std::optional<BrowserFlowLayout> sized = LayoutForIconSize(m_iconSize);
  if (!sized) return;
  // Starts from the layout in use, so whatever is not set here, such as the section inset, is
  // kept.
  BrowserFlowLayout layout = *m_collectionView->collectionViewLayout();
  layout.itemSize = sized->itemSize;
  layout.minimumInteritemSpacing = sized->minimumInteritemSpacing;
  layout.minimumLineSpacing = sized->minimumLineSpacing;
  m_collectionView->setCollectionViewLayout(layout);
  // A new layout only moves the existing cells. Going from size 1 to 2 also changes their kind, so
  // they are made anew; the selection is lost with them.
  m_collectionView->reloadData();
}

void Browser::setupCollectionViewDoubleClicks() {
  // One recognizer at most: a second would insert the file twice for each double click.
  if (m_doubleClickRecognizer || m_collectionView == nullptr) return;
  m_doubleClickRecognizer =
      std::make_shared<ClickGestureRecognizer>([this](ClickGestureRecognizer& recognizer) { onDoubleClick(recognizer); });
  m_collectionView->addGestureRecognizer(m_doubleClickRecognizer);
  // The collection view calls only recognizers that require two clicks, so without this line a
  // double click might do nothing.
  m_doubleClickRecognizer->setNumberOfClicksRequired(2);
  m_doubleClickRecognizer->setDelaysPrimaryMouseButtonEvents(false);
}

// The recognizer gives the place in window coordinates, so it is mapped back into the grid, which
// may be scrolled. The item under the pointer is inserted whatever else is selected; a double
// click on a header or a gap inserts nothing.
void Browser::onDoubleClick(ClickGestureRecognizer& recognizer) {
  if (m_collectionView == nullptr) return;
  const QPointF point = m_collectionView->mapFrom(m_collectionView->window(), recognizer.locationInWindow());
  if (const std::optional<BrowserIndexPath> hit = m_collectionView->indexPathForItemAtPoint(point)) insertImpl({*hit});
}

void Browser::insert(void*) {
  if (m_collectionView == nullptr) return;
  const BrowserIndexPathSet selected = m_collectionView->selectionIndexPaths();
  if (!selected.empty()) insertImpl(selected);
}

// Does nothing unless there is exactly one path, so Insert with three thumbnails selected has no
// effect. The path is checked against m_sections, since it comes from outside.
void Browser::insertImpl(const BrowserIndexPathSet& indexPaths) {
  if (indexPaths.size() != 1) return;
  const BrowserIndexPath path = *indexPaths.begin();
  if (path.section < 0 || path.section >= static_cast<int>(m_sections.size())) return;
  const BrowserItemSection& section = m_sections[static_cast<std::size_t>(path.section)];
  if (path.item < 0 || path.item >= static_cast<int>(section.items.size())) return;
  // Kept before the call, so selectedURL() already gives this file inside the insert function. It
  // is kept even when no function is set.
  m_selectedURL = section.items[static_cast<std::size_t>(path.item)]->url();
  if (const InsertCallback insertFile = insertCallback()) insertFile(m_selectedURL);
}

// done(0) emits finished and so runs the completion of a sheet; hiding does not, and keeps the
// window and its grid for the next showWindow.
void Browser::close(void*) {
  if (m_window == nullptr) return;
  if (m_browserIsModeless) {
    m_window->hide();
    return;
  }
  m_window->done(0);
}

int Browser::numberOfSectionsInCollectionView(BrowserCollectionView&) { return static_cast<int>(m_sections.size()); }

int Browser::numberOfItemsInSection(BrowserCollectionView&, int section) {
  if (section < 0 || section >= static_cast<int>(m_sections.size())) return 0;
  return static_cast<int>(m_sections[static_cast<std::size_t>(section)].items.size());
}

// Called by reloadData for each path. The new cell belongs to the collection view; null leaves an
// empty place in the grid.
CollectionViewItem* Browser::itemForRepresentedObjectAtIndexPath(BrowserCollectionView& view,
                                                                 const BrowserIndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(m_sections.size())) return nullptr;
  const BrowserItemSection& section = m_sections[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.item < 0 || indexPath.item >= static_cast<int>(section.items.size())) return nullptr;
  auto* cell = dynamic_cast<BrowserCollectionViewItem*>(
      view.makeItemWithIdentifier(CellIdentifierForIconSize(m_iconSize), indexPath));
  if (cell == nullptr) return nullptr;
  const std::shared_ptr<BrowserItem>& item = section.items[static_cast<std::size_t>(indexPath.item)];
  cell->setLabel(item->label());
  cell->setImage(item->image());
  return cell;
}

QWidget* Browser::viewForSupplementaryElementOfKind(BrowserCollectionView& view, const std::string& kind,
                                                    const BrowserIndexPath& indexPath) {
  QWidget* header = view.makeSupplementaryViewOfKind(kind, kHeaderIdentifier, indexPath);
  if (header == nullptr) return nullptr;
  if (QLabel* label = BrowserHeaderView::LabelOf(header)) {
    if (indexPath.section >= 0 && indexPath.section < static_cast<int>(m_sections.size())) {
      label->setText(m_sections[static_cast<std::size_t>(indexPath.section)].label);
    }
  }
  return header;
}

// The collection view uses only the height and gives headers its own width. A 10 point application
// font makes 16.
QSizeF Browser::referenceSizeForHeaderInSection(BrowserCollectionView&, int) {
  return QSizeF(1000, QApplication::font().pointSizeF() + 6);
}
