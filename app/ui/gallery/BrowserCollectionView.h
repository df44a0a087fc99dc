#pragma once
// A grid of cells in sections, each section under a header, laid out in rows by a flow
// layout and scrolled vertically; the widget set has no such view. Its data source says
// how many sections and cells there are and makes them, by identifier, from the makers
// registered with the view. Cells never take the mouse themselves: the view selects (a
// click, Ctrl-click to add or remove, Shift-click for a range) and passes double clicks to
// its click recognizers. Main thread only.
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>
#include <QWidget>

class BrowserCollectionView;

struct BrowserIndexPath {
  int section = 0;
  int item = 0;
  friend auto operator<=>(const BrowserIndexPath&, const BrowserIndexPath&) = default;
};
using BrowserIndexPathSet = std::set<BrowserIndexPath>;

struct BrowserFlowLayout {
  QSizeF itemSize{80, 80};
  QMarginsF sectionInset{5, 5, 5, 5};
  double minimumInteritemSpacing = 5;
  double minimumLineSpacing = 5;
};

// A cell, shown selected or not.
class CollectionViewItem : public QWidget {
 public:
  explicit CollectionViewItem(QWidget* parent = nullptr);
  bool isSelected() const { return m_selected; }
  virtual void setSelected(bool selected) { m_selected = selected; }

 private:
  bool m_selected = false;
};

class BrowserCollectionViewDataSource {
 public:
  virtual ~BrowserCollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(BrowserCollectionView& view) = 0;
  virtual int numberOfItemsInSection(BrowserCollectionView& view, int section) = 0;
  // A cell made with makeItemWithIdentifier; null shows none.
  virtual CollectionViewItem* itemForRepresentedObjectAtIndexPath(BrowserCollectionView& view,
                                                                  const BrowserIndexPath& indexPath) = 0;
  virtual QWidget* viewForSupplementaryElementOfKind(BrowserCollectionView& view, const std::string& kind,
                                                     const BrowserIndexPath& indexPath) = 0;
  // Only the height is used: a header spans the view.
  virtual QSizeF referenceSizeForHeaderInSection(BrowserCollectionView& view, int section) = 0;
};

// What a click of enough clicks calls, with where it happened.
class ClickGestureRecognizer {
 public:
  explicit ClickGestureRecognizer(std::function<void(ClickGestureRecognizer&)> action) : m_action(std::move(action)) {}
  int numberOfClicksRequired() const { return m_clicks; }
  void setNumberOfClicksRequired(int clicks) { m_clicks = clicks; }
  // False: the clicks before also reach the view (single clicks still select).
  bool delaysPrimaryMouseButtonEvents() const { return m_delays; }
  void setDelaysPrimaryMouseButtonEvents(bool delays) { m_delays = delays; }
  // In the coordinates of the window of the view it was added to.
  QPointF locationInWindow() const { return m_location; }

  void Recognized(const QPointF& locationInWindow) {
    m_location = locationInWindow;
    if (m_action) m_action(*this);
  }

 private:
  std::function<void(ClickGestureRecognizer&)> m_action;
  int m_clicks = 1;
  bool m_delays = true;
  QPointF m_location;
};

class BrowserCollectionView : public QWidget {
 public:
  static constexpr const char* kSectionHeaderKind = "SectionHeader";
  using ItemMaker = std::function<CollectionViewItem*()>;
  using SupplementaryMaker = std::function<QWidget*()>;

  explicit BrowserCollectionView(QWidget* parent = nullptr);
  ~BrowserCollectionView() override;

  void setDataSource(BrowserCollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
  // Absent until a layout was given.
  const std::optional<BrowserFlowLayout>& collectionViewLayout() const { return m_layout; }
  void setCollectionViewLayout(const BrowserFlowLayout& layout);

  void registerItem(const std::string& identifier, ItemMaker maker);
  void registerSupplementaryView(const std::string& kind, const std::string& identifier, SupplementaryMaker maker);
  // Null for an identifier not registered.
  CollectionViewItem* makeItemWithIdentifier(const std::string& identifier, const BrowserIndexPath& indexPath);
  QWidget* makeSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                       const BrowserIndexPath& indexPath);

  // Asks the data source again for everything; the selection is dropped.
  void reloadData();
  int numberOfSections() const { return static_cast<int>(m_sections.size()); }
  int numberOfItemsInSection(int section) const;

  bool isSelectable() const { return m_selectable; }
  void setSelectable(bool selectable) { m_selectable = selectable; }
  bool allowsMultipleSelection() const { return m_multiple; }
  void setAllowsMultipleSelection(bool multiple) { m_multiple = multiple; }
  const BrowserIndexPathSet& selectionIndexPaths() const { return m_selection; }
  void setSelectionIndexPaths(const BrowserIndexPathSet& indexPaths);

  // In the view's own coordinates; none between the cells.
  std::optional<BrowserIndexPath> indexPathForItemAtPoint(const QPointF& point) const;
  QRectF frameForItemAtIndexPath(const BrowserIndexPath& indexPath) const;
  CollectionViewItem* itemAtIndexPath(const BrowserIndexPath& indexPath) const;
  QWidget* headerForSection(int section) const;
  // The height the layout needs at the view's width.
  int contentHeight() const;

  void addGestureRecognizer(std::shared_ptr<ClickGestureRecognizer> recognizer);
  const std::vector<std::shared_ptr<ClickGestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Section {
    QPointer<QWidget> header;
    std::vector<QPointer<CollectionViewItem>> items;
    double headerHeight = 0;
    // Where the layout put them.
    QRectF headerFrame;
    std::vector<QRectF> itemFrames;
  };
  void Layout();
  void ShowSelection();
  // Cells in reading order, for ranges.
  std::vector<BrowserIndexPath> AllIndexPaths() const;
  const BrowserFlowLayout& LayoutInUse() const;
  int ColumnCount() const;

  BrowserCollectionViewDataSource* m_dataSource = nullptr;
  std::optional<BrowserFlowLayout> m_layout;
  std::map<std::string, ItemMaker> m_itemMakers;
  std::map<std::string, SupplementaryMaker> m_supplementaryMakers;
  std::vector<Section> m_sections;
  BrowserIndexPathSet m_selection;
  std::optional<BrowserIndexPath> m_anchor;
  bool m_selectable = true;
  bool m_multiple = true;
  std::vector<std::shared_ptr<ClickGestureRecognizer>> m_recognizers;
};

// The scroll view around a collection view: the grid as wide as the view, as high as it
// needs.
class BrowserScrollView : public QScrollArea {
 public:
  explicit BrowserScrollView(BrowserCollectionView* collectionView, QWidget* parent = nullptr);
  void FitCollectionView();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<BrowserCollectionView> m_collectionView;
};
