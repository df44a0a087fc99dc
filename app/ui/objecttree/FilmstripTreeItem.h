#pragma once
// The rows of the object tree: one item per group or path node, holding its children, a
// kind text, the node's name, a thumbnail and the node's identity. The panel makes a new
// tree of items on every rebuild; items own their children.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "core/Observable.h"
#include "fundamentals/Uuid.h"

class FilmstripTreeItem {
 public:
  FilmstripTreeItem() = default;
  FilmstripTreeItem(const FilmstripTreeItem&) = delete;
  FilmstripTreeItem& operator=(const FilmstripTreeItem&) = delete;
  virtual ~FilmstripTreeItem() = default;

  virtual std::size_t childCount() const = 0;
  // index must be below childCount().
  virtual FilmstripTreeItem* childAt(std::size_t index) const = 0;
  // A null text or image means none.
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual QImage image() const = 0;
  virtual void setImage(const QImage& image) = 0;
  // The image's size in device-independent pixels; empty without one. Cheaper to ask for
  // every row than the image.
  virtual QSize imageSize() const = 0;
  // False for items that take no children.
  virtual bool addChild(std::shared_ptr<FilmstripTreeItem>) { return false; }
};

class IFilmstripTreeItemLX : public FilmstripTreeItem {
 public:
  virtual QString name() const = 0;
  virtual void setName(const QString& name) = 0;
  // Not engaged on the item of the drawing's root.
  virtual std::optional<KyvSoftware::UUID> UUID() const = 0;
  virtual void setUUID(const std::optional<KyvSoftware::UUID>& uuid) = 0;
  // The image shown stands in until the next thumbnail pass replaces it.
  virtual bool imageIsTemporary() const = 0;
  virtual void setImageIsTemporary(bool temporary) = 0;
};

// Announces "childCount" around every child added.
class FilmstripTreeItemLX : public IFilmstripTreeItemLX, public Runtime::KeyValueObservable {
 public:
  std::size_t childCount() const override { return m_kids.size(); }
  FilmstripTreeItem* childAt(std::size_t index) const override { return m_kids.at(index).get(); }
  bool addChild(std::shared_ptr<FilmstripTreeItem> child) override;
  // Appends them in order, announced as one change.
  void addChildren(std::vector<std::shared_ptr<FilmstripTreeItem>> children);
  // Appends the other's children in order and leaves it none, each announced as one change.
  void takeChildrenOf(FilmstripTreeItemLX& other);

  QString text() const override;
  void setText(const QString& text) override;
  QString name() const override;
  void setName(const QString& name) override;
  QImage image() const override;
  void setImage(const QImage& image) override;
  QSize imageSize() const override;
  std::optional<KyvSoftware::UUID> UUID() const override;
  void setUUID(const std::optional<KyvSoftware::UUID>& uuid) override;
  bool imageIsTemporary() const override { return m_imageIsTemporary; }
  void setImageIsTemporary(bool temporary) override { m_imageIsTemporary = temporary; }

 private:
  std::vector<std::shared_ptr<FilmstripTreeItem>> m_kids;
  bool m_imageIsTemporary = false;
  mutable std::mutex m_lock;
  QString m_text;
  QString m_name;
  QImage m_image;
  QSize m_imageSize;
  std::optional<KyvSoftware::UUID> m_uuid;
};
