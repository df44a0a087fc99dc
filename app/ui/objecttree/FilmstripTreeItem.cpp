#include "ui/objecttree/FilmstripTreeItem.h"

bool FilmstripTreeItemLX::addChild(std::shared_ptr<FilmstripTreeItem> child) {
  WillChangeValueForKey("childCount");
  m_kids.push_back(std::move(child));
  DidChangeValueForKey("childCount");
  return true;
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
  std::lock_guard<std::mutex> hold(m_lock);
  m_image = image;
}

std::optional<KyvSoftware::UUID> FilmstripTreeItemLX::UUID() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_uuid;
}

void FilmstripTreeItemLX::setUUID(const std::optional<KyvSoftware::UUID>& uuid) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_uuid = uuid;
}
