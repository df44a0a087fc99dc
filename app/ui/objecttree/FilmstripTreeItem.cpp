/*
 * Stores a tree row's children and the values shown for it. Changes to the children are bracketed
 * by the two childCount announcements, while text, name, image and identity are copied in and out
 * under one lock, which does not cover the children.
 */
#include "ui/objecttree/FilmstripTreeItem.h"

#include <iterator>

bool FilmstripTreeItemLX::addChild(std::shared_ptr<FilmstripTreeItem> child) {
  WillChangeValueForKey("childCount");
  m_kids.push_back(std::move(child));
  DidChangeValueForKey("childCount");
  return true;
}

void FilmstripTreeItemLX::addChildren(std::vector<std::shared_ptr<FilmstripTreeItem>> children) {
  WillChangeValueForKey("childCount");
  // An empty item takes over the whole vector instead of moving its elements one by one.
  if (m_kids.empty()) {
    m_kids = std::move(children);
  } else {
    m_kids.insert(m_kids.end(), std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
  }
  DidChangeValueForKey("childCount");
}

void FilmstripTreeItemLX::takeChildrenOf(FilmstripTreeItemLX& other) {
  // Taking from itself would announce two changes and end with the same children.
  if (&other == this) return;
  other.WillChangeValueForKey("childCount");
  // Observers told of the other item's change find these children in neither item, as they are
  // appended only afterwards.
  std::vector<std::shared_ptr<FilmstripTreeItem>> children = std::move(other.m_kids);
  other.m_kids.clear();
  other.DidChangeValueForKey("childCount");
  addChildren(std::move(children));
}

QString FilmstripTreeItemLX::text() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_text;
}

void FilmstripTreeItemLX::setText(const QString& text) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_text = text;
}

QString FilmstripTreeItemLX::name() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_name;
}

void FilmstripTreeItemLX::setName(const QString& name) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_name = name;
}

QImage FilmstripTreeItemLX::image() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_image;
}

void FilmstripTreeItemLX::setImage(const QImage& image) {
  // A 256 x 256 image with a device pixel ratio of 2 counts as 128 x 128. The size is worked out
  // before locking, then stored in the same hold as its image.
  const QSize size = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
  std::lock_guard<std::mutex> hold(m_lock);
  m_image = image;
  m_imageSize = size;
}

QSize FilmstripTreeItemLX::imageSize() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_imageSize;
}

std::optional<KyvSoftware::UUID> FilmstripTreeItemLX::UUID() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_uuid;
}

void FilmstripTreeItemLX::setUUID(const std::optional<KyvSoftware::UUID>& uuid) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_uuid = uuid;
}
