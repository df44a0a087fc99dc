/*
 * Keeps one process-wide store of the fill and line for new paths: a record for each document that
 * has its own, and one for the application. Readers copy a record out under the mutex and stamp on
 * the copy where it came from; writers replace the two shared pointers. UpdateDrawObjectsSettings
 * joins the two, reading, editing and then storing.
 */
#include "document/DrawObjectCreateSettings.h"

#include <map>
#include <mutex>
#include <utility>

namespace KyvSoftware::RorodIdev {

namespace {

// Guards the two below. No caller-supplied code runs while it is held.
constinit std::mutex g_settingsMutex;

struct Store {
  // The pointer serves just as a key and is not dereferenced here. An entry stays until
  // ClearDrawObjectCreateSettingsForDocument erases it.
  std::map<const IDocument*, DrawObjectCreateSettings> documents;
  DrawObjectCreateSettings application;
};

// A light purple solid fill and a purple line.
DrawObjectCreateSettings ApplicationDefaults() {
  auto fill = std::make_shared<FillProperties>();
  fill->m_type = FillSolid;
  fill->m_colour = 0xFFD18EE5;
  auto line = std::make_shared<LineProperties>();
  line->m_colour = 0xFFA43CAC;
  return {std::move(fill), std::move(line), 0};
}

Store& TheStore() {
  static Store store{{}, ApplicationDefaults()};
  return store;
}

// Made before main, so that the first reader does not build it under the lock.
[[maybe_unused]] const Store& g_storeBeforeMain = TheStore();

}  // namespace

DrawObjectCreateSettings DrawObjectCreateSettingsForDocument(IDocument* document) {
  {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    const auto& documents = TheStore().documents;
    if (auto it = documents.find(document); it != documents.end()) {
      DrawObjectCreateSettings settings = it->second;
      settings.source = 1;
      return settings;
    }
  }
  // The inner block has released the lock by now. This call takes the same non-recursive mutex, so
  // it must stay outside that block.
  return DrawObjectCreateSettingsForApplication();
}

DrawObjectCreateSettings DrawObjectCreateSettingsForApplication() {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  DrawObjectCreateSettings settings = TheStore().application;
  settings.source = 2;
  return settings;
}

void SetDrawObjectCreateSettingsForDocument(IDocument* document, DrawObjectCreateSettings settings) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  DrawObjectCreateSettings& record = TheStore().documents[document];
  record.fill = std::move(settings.fill);
  record.line = std::move(settings.line);
}

void ClearDrawObjectCreateSettingsForDocument(IDocument* document) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  TheStore().documents.erase(document);
}

void SetDrawObjectCreateSettingsForApplication(DrawObjectCreateSettings settings) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  DrawObjectCreateSettings& record = TheStore().application;
  record.fill = std::move(settings.fill);
  record.line = std::move(settings.line);
}

void UpdateDrawObjectsSettings(IDocument& document, const std::function<bool(LineProperties&)>& lineFn,
                               const std::function<bool(FillProperties&)>& fillFn) {
  DrawObjectCreateSettings settings = DrawObjectCreateSettingsForDocument(&document);
  if (settings.line) {
    // The stored objects are shared and const, so the edit works on a copy. When the function
    // answers false, the old object is stored again.
    LineProperties line = *settings.line;
    if (lineFn(line)) settings.line = std::make_shared<const LineProperties>(std::move(line));
  }
  if (settings.fill) {
    FillProperties fill = *settings.fill;
    if (fillFn(fill)) settings.fill = std::make_shared<const FillProperties>(std::move(fill));
  }
  // A document that was using the application's values has its own record from here on, and later
  // changes to the application's no longer reach it.
  SetDrawObjectCreateSettingsForDocument(&document, std::move(settings));
}

}  // namespace KyvSoftware::RorodIdev
