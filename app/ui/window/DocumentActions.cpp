// The window document's menu actions: the edits of the selection (enabled by their dry
// run), grid and snap, the 45-degree turn, the background picture, predefined shapes and
// lettering, and the alert of functions not implemented yet.
#include <string>

#include <QAbstractSlider>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QSpinBox>
#include <QUrl>

#include "core/Preferences.h"
#include "core/WindowActionTables.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IProperties.h"
#include "document/canvas/DrawShape.h"
#include "document/selection/ISelection.h"
#include "draw/TextOutlines.h"
#include "ui/canvas/LXView.h"
#include "ui/services/DialogService.h"
#include "ui/services/PanelFolders.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// The integer an action's sender carries: an action's data, a slider's or spin box's value.
int SenderInteger(void* sender) {
  // The sender comes in as a bare pointer, so whoever sends such an action has to pass a QObject
  // pointer. Its kind is found at run time: a menu item answers its data, a slider or spin box its
  // present value. A null sender, one of another kind, or an action whose data holds no number
  // gives 0.
  auto* object = static_cast<QObject*>(sender);
  if (object == nullptr) return 0;
  if (const auto* action = qobject_cast<QAction*>(object)) return action->data().toInt();
  if (const auto* slider = qobject_cast<QAbstractSlider*>(object)) return slider->value();
  if (const auto* spinBox = qobject_cast<QSpinBox*>(object)) return spinBox->value();
  return 0;
}

QString DecodeFailure(const RI::SetBitmapFromBytesResult& result) {
  // A result may come here without an error code, because loadBackgroundImpl also treats a missing
  // commit function as a failure. value_or turns that case into CannotDecode, so the user gets the
  // general text and an empty optional is not read.
  switch (result.error.value_or(RI::ESetBitmapFromBytesError::CannotDecode)) {
    case RI::ESetBitmapFromBytesError::UnknownFileType:
      return QObject::tr("The file is neither a PNG nor a JPEG picture.");
    case RI::ESetBitmapFromBytesError::TooLarge:
      return PictureTooLargeText(result.pictureSize.width, result.pictureSize.height);
    case RI::ESetBitmapFromBytesError::CannotDecode:
      break;
  }
  return QObject::tr("The picture could not be decoded.");
}

}  // namespace

// Answers a function that looks the document up anew at each call, through a weak pointer to a
// shared cell holding the document's address. Whoever keeps the function does not keep the
// document alive. Once the cell is gone it answers null, so callers have to test the result each
// time.
std::function<Document*()> Document::WeakDocument() const {
  return [weak = WeakSelf()]() -> Document* {
    const std::shared_ptr<DocumentCore*> self = weak.lock();
    return self ? static_cast<Document*>(*self) : nullptr;
  };
}

void Document::SetUpMenuActions() {
  const std::function<Document*()> weak = WeakDocument();
  // The callback is the dry run that decides whether the 45-degree turn is enabled. It looks up
  // document, canvas and tools in that order, and each step yields null when the one before did.
  // Tools that are not null therefore prove that self is not null, which is why pdDoc() is reached
  // without a test of its own.
  for (auto& [selector, entry] : WindowActions::MenuEnablingEntries([weak](IDocument&) {
         Document* self = weak();
         LXView* canvas = self != nullptr ? self->mainView() : nullptr;
         KyvSoftware::Tools::ITools* tools = canvas != nullptr ? canvas->tools() : nullptr;
         return tools != nullptr && self->pdDoc()->Editing()->Rotate45(*tools, RI::EDryRun::DryRun);
       })) {
    addRespondsToSelectorHandlerForSelector(selector, std::move(entry));
  }
  for (auto& [selector, entry] : WindowActions::MenuStateEntries()) {
    addMenuValidatorForSelector(selector, std::move(entry));
  }

  for (const WindowActions::SelectionAction& action : WindowActions::SelectionActions()) {
    // The handler keeps a reference to the table's entry, not a copy, so the entries have to live
    // as long as the handlers. Tools and canvas are looked up when the action runs. Without a
    // shared view state the operation gets null tools.
    addActionMethod(action.selector, [this, &action](void*) {
      const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
      KyvSoftware::Tools::ITools* tools = state ? state->tools : nullptr;
      const bool changed = action.operation(*pdDoc()->Selection(), RI::EDryRun::Perform, tools);
      if (changed && action.redraw) {
        if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
      }
    });
  }
  addActionMethod("rotate45:", [this](void*) { rotate45(); });
  addActionMethod("toggleSnapToGrid:", [this](void*) { toggleSnapToGrid(); });
  addActionMethod("toggleSnapToLine:", [this](void*) { toggleSnapToLine(); });
  addActionMethod("toggleGrid:", [this](void*) { toggleGrid(); });
  // One selector serves controls of several kinds, since the number is read from the sender. The
  // selectors added in the loop below carry a fixed number instead and ignore their sender.
  addActionMethod("gridDiv:", [this](void* sender) { gridDiv(SenderInteger(sender)); });
  for (const WindowActions::GridDivisionAction& action : WindowActions::GridDivisionActions()) {
    addActionMethod(action.selector, [this, value = action.value](void*) { gridDiv(value); });
  }
  addActionMethod("loadBackground:", [this](void*) { loadBackground(); });
  // The sender is the picture's QUrl.
  addActionMethod("loadBackgroundImpl:", [this](void* sender) {
    // A URL that is not a local file gives an empty path. Opening it then fails, and
    // loadBackgroundImpl reports that like any other file that cannot be opened.
    if (const auto* url = static_cast<const QUrl*>(sender)) loadBackgroundImpl(url->toLocalFile());
  });
  addActionMethod("removeBackground:", [this](void*) { removeBackground(); });
  // The senders are the records themselves, valid during the call.
  addActionMethod("applyShapeWithDrawShapesPointer:", [this](void* sender) {
    applyShapeWithDrawShapesPointer(static_cast<const RI::DrawShape*>(sender));
  });
  addActionMethod("letteringApplyWithParameters:", [this](void* sender) {
    letteringApplyWithParameters(static_cast<const RI::TextParams*>(sender));
  });
  for (const auto& [selector, name] : WindowActions::NotImplementedActions()) {
    // The name is converted once and stored in the handler, so the handler does not depend on the
    // loop's entry later.
    addActionMethod(selector, [this, name = QString::fromStdString(name)](void*) {
      showSheetForNotImplementedFunction(name);
    });
  }
  // The sender is the text, a QString.
  addActionMethod("showSheetForNotImplementedFunction:", [this](void* sender) {
    if (const auto* text = static_cast<const QString*>(sender)) showSheetForNotImplementedFunction(*text);
  });
}

bool Document::isSnapToGrid() const { return pdDoc() != nullptr && pdDoc()->Properties()->GetSnapToGrid(); }

bool Document::isSnapToLine() const { return pdDoc() != nullptr && pdDoc()->Properties()->GetSnapToLine(); }

// The new state is worked out once and used for both the document and the preferences, so the two
// agree afterwards. The preferences function gets the present set, changes one field and hands the
// set back, which keeps the other settings.
void Document::toggleGrid() {
  RI::IProperties& properties = *pdDoc()->Properties();
  const bool visible = !properties.GetGridIsVisible();
  properties.SetGridIsVisible(visible);
  updateChangeCount(kChangeDone);
  RI::PreferencesHolder::updatePreferences([visible](RI::Preferences preferences) {
    preferences.gridIsVisible = Runtime::DefaultsValue(visible);
    return preferences;
  });
  if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
}

void Document::gridDiv(int divisions) {
  pdDoc()->Properties()->SetGridDivisions(static_cast<RI::IProperties::GridDivisions>(divisions));
  updateChangeCount(kChangeDone);
  RI::PreferencesHolder::updatePreferences([divisions](RI::Preferences preferences) {
    preferences.gridDivisions = Runtime::DefaultsValue(divisions);
    return preferences;
  });
  // Sent after the property is set, so an observer that reads the divisions gets the new number.
  g_ntfyFromDoc.Notify(EDocNotificationType::GridDivisionsDidChange, this);
  if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
}

// Flips the property and refreshes the toolbar's snap state. Unlike toggleGrid, this method itself
// neither counts a change nor stores a preference, and it asks for no redraw.
void Document::toggleSnapToGrid() {
  RI::IProperties& properties = *pdDoc()->Properties();
  properties.SetSnapToGrid(!properties.GetSnapToGrid());
  bumpToolbarSnap();
}

void Document::toggleSnapToLine() {
  RI::IProperties& properties = *pdDoc()->Properties();
  properties.SetSnapToLine(!properties.GetSnapToLine());
  bumpToolbarSnap();
}

void Document::rotate45() {
  LXView* canvas = mainView();
  // The same chain of lookups as in the dry run of SetUpMenuActions. Without a canvas or its tools
  // the action does nothing.
  KyvSoftware::Tools::ITools* tools = canvas != nullptr ? canvas->tools() : nullptr;
  if (tools != nullptr) pdDoc()->Editing()->Rotate45(*tools, RI::EDryRun::Perform);
}

void Document::loadBackground() {
  QString folder;
  SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kBackgroundFolderKey);
  // The chooser runs while events go on being handled, so this document may be destroyed before it
  // returns. The weak pointer is a local copy that can still be asked afterwards, when members may
  // no longer be touched.
  const std::weak_ptr<int> stillHere = m_alive;
  const QStringList files =
      Dialogs().ChooseFilesToOpen(Window(), QObject::tr("Load Background Picture"), folder,
                                  QObject::tr("Pictures (*.jpg *.jpeg *.jfif *.png *.JPG *.JPEG *.JFIF *.PNG)"));
  // Stored whatever the answer, even when the window went meanwhile.
  SaveDirectoryURLFromNSOpenPanelToUserDefaults(folder, kBackgroundFolderKey);
  // An empty list means the chooser was cancelled. The expired test has to come first, before
  // anything that uses this object.
  if (stillHere.expired() || files.isEmpty()) return;
  loadBackgroundImpl(files.front());
}

// Reads the file within a size limit, has the bytes decoded and then commits the undo step. Each
// way to fail shows its own reason in a sheet before false is returned.
bool Document::loadBackgroundImpl(const QString& path) {
  QFile file(path);
  const QFileInfo info(path);
  // Catches folders and the like, for which a plain message is clearer. A path that does not exist
  // passes this test and is reported by open with the system's own text.
  if (info.exists() && !info.isFile()) {
    ShowBackgroundFailure(path, QObject::tr("It is not a file."));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    ShowBackgroundFailure(path, file.errorString());
    return false;
  }
  // One byte beyond the limit tells a file that is too large without reading it all.
  const QByteArray bytes = file.read(kLargestBackgroundFile + 1);
  // A read that breaks off still returns the bytes it got. Without this test a truncated picture
  // would go on to the decoder.
  if (file.error() != QFileDevice::NoError) {
    ShowBackgroundFailure(path, file.errorString());
    return false;
  }
  // A file of exactly the limit passes. One that is a byte or more longer yields limit + 1 bytes
  // from the read above and is refused here.
  if (bytes.size() > kLargestBackgroundFile) {
    ShowBackgroundFailure(path, QObject::tr("The file is larger than %1 bytes, the most a background picture may have.")
                                    .arg(QLocale().toString(static_cast<qlonglong>(kLargestBackgroundFile))));
    return false;
  }
  const RI::SetBitmapFromBytesResult result =
      pdDoc()->Bitmap()->SetBitmapFromBytes(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
  if (result.error || !result.commitUndo) {
    ShowBackgroundFailure(path, DecodeFailure(result));
    return false;
  }
  // Reached only when decoding succeeded and a commit function exists, so a refused picture leaves
  // no undo step from here.
  result.commitUndo();
  return true;
}

void Document::ShowBackgroundFailure(const QString& path, const QString& reason) {
  Dialogs().BeginAlertSheet(
      Window(), AlertStyle::Warning,
      QObject::tr("The picture \u201C%1\u201D could not be loaded as the background.").arg(QFileInfo(path).fileName()),
      reason);
}

void Document::removeBackground() {
  const KyvSoftware::optional<RI::IBitmap::CommitUndoFn> commit = pdDoc()->Bitmap()->ClearBitmap();
  // Both the optional and the function inside it may be empty. In either case there is nothing to
  // commit.
  if (commit && *commit) (*commit)();
}

void Document::applyShapeWithDrawShapesPointer(const RI::DrawShape* shape) {
  if (shape == nullptr) return;
  const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
  // The name is built from the record's number: a shape with id 7 is inserted as "Shape 7". The
  // canvas is redrawn only if the insertion reports success.
  const std::string name = "Shape " + std::to_string(shape->id);
  if (pdDoc()->Editing()->InsertShape(*shape, state ? state->tools : nullptr, name)) {
    if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
  }
}

void Document::letteringApplyWithParameters(const RI::TextParams* parameters) {
  if (parameters == nullptr) return;
  // Works like applyShapeWithDrawShapesPointer: without a shared view state the insertion is still
  // tried, with null tools.
  const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
  if (pdDoc()->Editing()->InsertLettering(*parameters, state ? state->tools : nullptr)) {
    if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
  }
}

void Document::showSheetForNotImplementedFunction(const QString& text) {
  // The one OK button is also the Escape key's.
  Dialogs().BeginAlertSheet(Window(), AlertStyle::Informational, text, QObject::tr("Function not implemented yet."));
}
