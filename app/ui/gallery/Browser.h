#pragma once
// The design gallery: a window of thumbnails of the files of a folder and all folders
// below it, one section per folder headed by its path below the root, in four icon sizes.
// A double click on a thumbnail, or the insert action with one selected, hands its file
// to the insert function. The gallery knows nothing of drawings: its opener gives the root
// folder, the filter of files, the thumbnail maker and the insert function before the
// window is loaded. The walk follows no symbolic link: a link is no folder. Modeless, the
// window is only hidden when closed; as a sheet on a window, closing ends it with 0. Main
// thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QUrl>

#include "ui/gallery/BrowserCollectionView.h"

// One file of the gallery.
class BrowserItem {
 public:
  static std::shared_ptr<BrowserItem> itemWithLabel(const QString& label, const QImage& image);

  QString label() const;
  void setLabel(const QString& label);
  QImage image() const;
  void setImage(const QImage& image);
  QUrl url() const;
  void setUrl(const QUrl& url);

 private:
  mutable std::mutex m_lock;
  QString m_label;
  QImage m_image;
  QUrl m_url;
};

// One folder's files: labelled by the folder names below the root joined by " > "; the
// root's own label is empty.
struct BrowserItemSection {
  QString label;
  std::vector<std::shared_ptr<BrowserItem>> items;
};

// An image view and a view that take the first click of an inactive window: the clicks
// go through to the gallery.
// The image view shows its image centred, scaled down to fit, never up.
class ClickThroughImageView : public QWidget {
 public:
  explicit ClickThroughImageView(QWidget* parent = nullptr);
  QImage image() const { return m_image; }
  void setImage(const QImage& image);
  // Where the image is drawn in the view.
  QRectF imageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_image;
};

class ClickThroughView : public QWidget {
 public:
  explicit ClickThroughView(QWidget* parent = nullptr);
};

// A cell: the thumbnail with the file's label under it, on the selection colour when
// selected.
class BrowserCollectionViewItem : public CollectionViewItem {
 public:
  explicit BrowserCollectionViewItem(QWidget* parent = nullptr);

  QString label() const { return m_label; }
  void setLabel(const QString& label);
  QImage image() const { return m_image; }
  void setImage(const QImage& image);
  // The label's text field; null in cells without text.
  QLabel* textField() const { return m_textField; }
  ClickThroughImageView* imageView() const { return m_imageView; }

  void setSelected(bool selected) override;
  void bumpBackground();

 protected:
  BrowserCollectionViewItem(bool withText, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowLabel();

  QString m_label;
  QImage m_image;
  QPointer<ClickThroughView> m_box;
  QPointer<ClickThroughImageView> m_imageView;
  QPointer<QLabel> m_textField;
};

// The cell of the two smaller sizes: the thumbnail alone.
class BrowserCollectionViewItemNoText : public BrowserCollectionViewItem {
 public:
  explicit BrowserCollectionViewItemNoText(QWidget* parent = nullptr);
};

// The section header's controller; its view holds the text field tagged 1000.
class BrowserHeaderView {
 public:
  static constexpr int kLabelTag = 1000;
  static QWidget* MakeView();
  // The header view's subview with the tag, or null.
  static QLabel* LabelOf(QWidget* header);
};

class Browser : public BrowserCollectionViewDataSource {
 public:
  using ImageFromURL = std::function<QImage(const QUrl&)>;
  using InsertCallback = std::function<void(const QUrl&)>;
  using FileURLFilter = std::function<bool(const QUrl&)>;

  static constexpr const char* kIconSizeKey = "DesignGalleryIconSize";
  static constexpr const char* kCellIdentifier = "BrowserCollectionViewItem";
  static constexpr const char* kCellIdentifierNoText = "BrowserCollectionViewItemNoText";
  static constexpr const char* kHeaderIdentifier = "BrowserHeaderView";
  static constexpr const char* kHelpIdentifier = "designgallery_help";

  static const char* windowNibName() { return "Browser"; }

  // Icon size 3, else the number stored under "DesignGalleryIconSize".
  Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  ~Browser() override;

  QUrl rootURL() const;
  void setRootURL(const QUrl& url);
  ImageFromURL imageFromURL() const;
  void setImageFromURL(ImageFromURL function);
  InsertCallback insertCallback() const;
  void setInsertCallback(InsertCallback function);
  FileURLFilter fileURLFilter() const;
  void setFileURLFilter(FileURLFilter function);
  bool browserIsModeless() const { return m_browserIsModeless; }
  void setBrowserIsModeless(bool modeless) { m_browserIsModeless = modeless; }
  std::int32_t iconSize() const { return m_iconSize; }
  void setIconSize(std::int32_t size);

  // Made and loaded on first use.
  QDialog* window();
  bool isWindowLoaded() const { return m_window != nullptr; }
  // Modeless: shown above the others.
  void showWindow();
  // Shown window-modal over the parent; the completion gets the return code.
  void beginSheetModalForWindow(QWidget* parent, std::function<void(int)> completion);

  BrowserCollectionView* collectionView() const { return m_collectionView; }
  const std::vector<BrowserItemSection>& sections() const { return m_sections; }
  QUrl selectedURL() const { return m_selectedURL; }
  std::shared_ptr<ClickGestureRecognizer> doubleClickRecognizer() const { return m_doubleClickRecognizer; }
  QPushButton* insertButton() const { return m_insertButton; }
  QPushButton* closeButton() const { return m_closeButton; }
  QPushButton* helpButton() const { return m_helpButton; }
  QComboBox* iconSizePopup() const { return m_iconSizePopup; }

  void configureCollectionView();
  void enumerateFilesFromDirectory(const QUrl& root);
  void iconSizeDidChange(void* sender);
  void setupCollectionViewDoubleClicks();
  void onDoubleClick(ClickGestureRecognizer& recognizer);
  void insert(void* sender);
  void insertImpl(const BrowserIndexPathSet& indexPaths);
  void close(void* sender);

  // The folder's entries that exist: its folders (links are none), or everything else.
  static std::vector<QUrl> Enumerate(const QUrl& folder, bool folders);
  static QString SectionLabel(const QUrl& root, const QUrl& folder);
  // The file name without its last extension.
  static QString ItemLabel(const QUrl& file);
  // Ignoring case, runs of digits by their value, the same in every locale: negative,
  // zero or positive as a comes before, with or after b.
  static int CompareLabels(const QString& a, const QString& b);
  static bool LabelLess(const QString& a, const QString& b);
  // The cell identifier and layout of an icon size; none outside 0 to 3.
  static const char* CellIdentifierForIconSize(std::int32_t size);
  static std::optional<BrowserFlowLayout> LayoutForIconSize(std::int32_t size);

  int numberOfSectionsInCollectionView(BrowserCollectionView& view) override;
  int numberOfItemsInSection(BrowserCollectionView& view, int section) override;
  CollectionViewItem* itemForRepresentedObjectAtIndexPath(BrowserCollectionView& view,
                                                          const BrowserIndexPath& indexPath) override;
  QWidget* viewForSupplementaryElementOfKind(BrowserCollectionView& view, const std::string& kind,
                                             const BrowserIndexPath& indexPath) override;
  QSizeF referenceSizeForHeaderInSection(BrowserCollectionView& view, int section) override;

 private:
  void MakeWindow();
  void windowDidLoad();

  std::vector<BrowserItemSection> m_sections;
  QUrl m_selectedURL;
  std::shared_ptr<ClickGestureRecognizer> m_doubleClickRecognizer;
  bool m_browserIsModeless = false;
  std::int32_t m_iconSize = 3;
  // Guards the root and the three functions.
  mutable std::mutex m_propertyLock;
  QUrl m_rootURL;
  ImageFromURL m_imageFromURL;
  InsertCallback m_insertCallback;
  FileURLFilter m_fileURLFilter;

  QPointer<QDialog> m_window;
  QPointer<BrowserCollectionView> m_collectionView;
  QPointer<QPushButton> m_insertButton;
  QPointer<QPushButton> m_closeButton;
  QPointer<QPushButton> m_helpButton;
  QPointer<QComboBox> m_iconSizePopup;
};
