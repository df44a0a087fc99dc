// The window document's three ways into the design gallery: the one modeless gallery of
// the application, a gallery as a sheet of this window, and an open panel in the gallery
// folder.
#include <mutex>

#include <QDialog>
#include <QMenu>
#include <QTimer>

#include "ui/controls/ActionBridge.h"
#include "ui/gallery/Browser.h"
#include "ui/gallery/DesignGallery.h"
#include "ui/services/DialogService.h"
#include "ui/services/PanelFolders.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace {

// The slot is made on the first call and handed out by reference, so a caller must hold
// classLock() for as long as it reads or replaces what is in it.
std::unique_ptr<Browser>& SharedBrowserSlot() {
  static std::unique_ptr<Browser> shared;
  return shared;
}

// Root, filter and thumbnails of every gallery of drawings.
void ConfigureGallery(Browser& browser) {
  browser.setRootURL(QUrl::fromLocalFile(DesignGalleryFolder()));
  browser.setFileURLFilter([](const QUrl& url) { return IsDesignGalleryFile(url); });
  browser.setImageFromURL([](const QUrl& url) { return DesignGalleryThumbnail(url); });
}

}  // namespace

// The pointer is borrowed: the lock covers only the lookup, and a later setSharedBrowser destroys
// the gallery it points to. Null until insertDesignGallery has made one, and again after
// releaseSharedBrowser.
Browser* Document::getSharedBrowser() {
  std::lock_guard<std::mutex> hold(classLock());
  return SharedBrowserSlot().get();
}

// The previous gallery is destroyed by the assignment while the lock is held; the mutex is not
// recursive, so that destruction must not call back into getSharedBrowser.
void Document::setSharedBrowser(std::unique_ptr<Browser> browser) {
  std::lock_guard<std::mutex> hold(classLock());
  SharedBrowserSlot() = std::move(browser);
}

void Document::releaseSharedBrowser() { setSharedBrowser(nullptr); }

// The gallery is built and set up on the first call only; later calls show the same one again,
// with its callbacks unchanged.
void Document::insertDesignGallery(void*) {
  Browser* shared = getSharedBrowser();
  if (shared == nullptr) {
    auto browser = std::make_unique<Browser>();
    // Taken before the move, which leaves the local pointer empty.
    shared = browser.get();
    setSharedBrowser(std::move(browser));
    shared->setRootURL(QUrl::fromLocalFile(DesignGalleryFolder()));
    shared->setFileURLFilter([](const QUrl& url) { return IsDesignGalleryFile(url); });
    // Into whichever window is current when the user inserts, not the one that opened it.
    shared->setInsertCallback([](const QUrl& url) {
      DocumentController* controller = DocumentController::SharedDocumentController();
      // The cast gives null both without a current document and for one that is not a Document;
      // the chosen file is then ignored.
      auto* document = dynamic_cast<Document*>(controller != nullptr ? controller->CurrentDocument() : nullptr);
      if (document != nullptr) document->insertFilesFromUrls({url}, false);
    });
    shared->setBrowserIsModeless(true);
    shared->setImageFromURL([](const QUrl& url) { return DesignGalleryThumbnail(url); });
  }
  shared->showWindow();
}

void Document::insertDesignGallery_DocModal(void*) {
  auto browser = std::make_unique<Browser>();
  ConfigureGallery(*browser);
  // Lets the callbacks find out that the document has gone before they touch it through this.
  const std::weak_ptr<int> alive = m_alive;
  browser->setInsertCallback([this, alive](const QUrl& url) {
    if (!alive.expired()) insertFilesFromUrls({url}, false);
  });
  Browser* sheet = browser.get();
  // The document owns the sheet from here on, so it outlives this call.
  m_sheetGalleries.push_back(std::move(browser));
  QWidget* parent = Window();
  sheet->beginSheetModalForWindow(parent, [this, alive, sheet](int) {
    // Let go once the sheet's own signal has returned.
    QTimer::singleShot(0, [this, alive, sheet] {
      if (alive.expired()) return;
      // The address is only compared, never followed, so a gallery already removed simply matches
      // nothing.
      std::erase_if(m_sheetGalleries, [sheet](const std::unique_ptr<Browser>& kept) { return kept.get() == sheet; });
    });
  });
}

void Document::insertDesignGallery_NSOpenPanel(void*) {
  const QString gallery = DesignGalleryFolder();
  QString folder;
  SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kInsertDesignGalleryFolderKey);
  if (!FolderIsInsideGallery(folder, gallery)) folder = gallery;
  const std::weak_ptr<int> alive = m_alive;
  const QString file = Dialogs().ChooseFileToOpen(Window(), QObject::tr("Insert from the Design Gallery"), folder,
                                                  QObject::tr("Drawings (*.fyx)"));
  // Comes before the check for an empty choice, so a cancelled panel stores its folder too.
  SaveDirectoryURLFromNSOpenPanelToUserDefaults(folder, kInsertDesignGalleryFolderKey);
  // The document may have gone while the panel was up.
  if (alive.expired() || file.isEmpty()) return;
  insertFilesFromUrls({QUrl::fromLocalFile(file)}, false);
}

void Document::AddDesignGalleryItems(DocumentWindow& window) {
  QMenu* file = window.FileMenu();
  if (file == nullptr) return;
  // After Insert File….
  const QList<QAction*> items = file->actions();
  // With null, insertAction appends to the end of the menu.
  QAction* before = nullptr;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // With insertFile: at index 2 of 5 items, before is item 3; as the last item it has no
    // successor and before stays null.
    if (RoutedActionName(items[i]) == "insertFile:" && i + 1 < items.size()) before = items[i + 1];
  }
  // All three go in front of the same action, so they appear in the order they are inserted.
  file->insertAction(before, MakeRoutedAction(QObject::tr("Design Gallery"), "insertDesignGallery:", file));
  file->insertAction(before, MakeRoutedAction(QObject::tr("Design Gallery in This Window\u2026"),
                                              "insertDesignGallery_DocModal:", file));
  file->insertAction(before, MakeRoutedAction(QObject::tr("Insert from Design Gallery Folder\u2026"),
                                              "insertDesignGallery_NSOpenPanel:", file));
}
