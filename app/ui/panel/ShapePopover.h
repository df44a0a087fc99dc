#pragma once
// The picker the Insert tab opens from its shape button: a popup holding a scrolling grid
// with one cell per item, each showing the item's picture. The items are numbered from 1
// in the order given; picking one sets the observable "selectedShape" to its number.
// While it is shown, "selectedShape" read before showing is the 0-based cell to
// pre-select and reveal. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>

#include "core/InsertTabState.h"
#include "core/Observable.h"

class QFrame;
class QWidget;

class KyvShapePopover : public Runtime::KeyValueObservable {
 public:
  // The roles of each cell's entry in arrangedObjects(); the picture is also the cell's
  // decoration.
  static constexpr int kDisplayIndexRole = Qt::UserRole + 1;
  static constexpr int kShapeIndexRole = Qt::UserRole + 2;
  static constexpr int kImageRole = Qt::UserRole + 3;
  static constexpr int kImageSelectedRole = Qt::UserRole + 4;
  // The edge of the view the popup shows by: its bottom edge, in the flipped coordinates
  // of the widget set.
  static constexpr int kMaxYEdge = 3;

  explicit KyvShapePopover(KyvShapePopoverItems items);
  KyvShapePopover(const KyvShapePopover&) = delete;
  KyvShapePopover& operator=(const KyvShapePopover&) = delete;
  ~KyvShapePopover() override;

  KyvShapePopoverItems items() const { return m_items; }
  // One entry per item, in order.
  const QStandardItemModel& arrangedObjects() const { return m_arrCtrl; }

  const std::vector<int>& selectionIndexes() const { return m_selectionIndexes; }
  // A single selected cell makes its item's number the selected shape.
  void setSelectionIndexes(std::vector<int> indexes);
  std::int32_t selectedShape() const { return m_selectedShape; }
  // Announced on every set, changed or not.
  void setSelectedShape(std::int32_t shape);

  // The picture of item n (from 1) over the item's pixels; null outside 1 to the count.
  QImage shapeImageWithIndex(std::int64_t n) const;

  void showPopoverByView(QWidget* view) { showPopoverByView(view, kMaxYEdge); }
  void showPopoverByView(QWidget* view, int edge);
  void close();

  QWidget* popover() const;
  QListView* collectionView() const { return m_collectionView; }

 private:
  void initKyvShapePopoverForVetrix(int unused);

  KyvShapePopoverItems m_items;
  QStandardItemModel m_arrCtrl;
  std::vector<int> m_selectionIndexes;
  std::int32_t m_selectedShape = 0;
  QPointer<QFrame> m_popover;
  QPointer<QListView> m_collectionView;
  // Set while the view's selection is written from here: the view's report is not a pick.
  bool m_selectingInView = false;
};
