/*
 * Connects one window's drawing document, zoom model, canvas and panels. Init fills the action
 * tables before it makes the drawing document, so table entries receive that document as an
 * argument when they run. An action is tried in the window's own methods first and then handed to
 * the base-class hooks, while enabling, state and hiding are each worked out apart from performing
 * it. Zoom, tool and preference notices arrive through functions that hold the window weakly, so
 * dropping m_self in Teardown silences them all. The smoothing value stands apart: one cached copy
 * per process, behind its own lock.
 */
#include "core/DocumentCore.h"

#include <cmath>

#include "core/Preferences.h"
#include "core/UserDefaults.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/canvas/Tools.h"

using KyvSoftware::RorodIdev::IDocument;

KyvSoftware::CNotificationCentre<void(EDocNotificationType, DocumentCore*)> g_ntfyFromDoc;

namespace {

// value means something only while loaded is true; both are read and written under lock.
struct SmoothingValue {
  std::mutex lock;  // the class-wide lock
  std::uint16_t value = 0;
  bool loaded = false;
};

// A function-local static is built on first use, so the lock exists even for a caller that runs
// during static initialisation.
SmoothingValue& LastSmoothing() {
  static SmoothingValue smoothing;
  return smoothing;
}

// The low 16 bits of the stored number's integer value; absent when the key holds no number.
std::optional<std::uint16_t> StoredSmoothing() {
  const std::optional<Runtime::DefaultsValue> stored =
      Runtime::StandardUserDefaults().Get(DocumentCore::kSmoothingValueKey);
  if (!stored || !(stored->IsNumber() || stored->IsBool())) return std::nullopt;
  const double number = stored->NumberValue().value_or(0.0);
  // Beyond 2^63 or NaN there is no integer value to take bits from.
  if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return std::uint16_t{0};
  // The signed step comes first because converting a negative double straight to unsigned is
  // undefined. Examples: 3.9 gives 3, 65537 gives 1, and -1 gives 65535.
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)) & 0xFFFFu);
}

}  // namespace

// m_self points to a pointer to this object, so it does not own the window. It serves only as a
// token whose expiry tells stored functions that the window is going away.
DocumentCore::DocumentCore() : m_self(std::make_shared<DocumentCore*>(this)) {}

DocumentCore::~DocumentCore() { Teardown(); }

// Wraps a function so that it runs only while m_self is alive and otherwise does nothing. The
// wrapper holds the token weakly, since a strong copy in a notice centre would keep it from
// expiring. The return type is deduced, so this definition has to stay above its first use.
template <class Function>
auto DocumentCore::Weakly(Function function) {
  return [weak = std::weak_ptr<DocumentCore*>(m_self), function](auto&&... args) {
    if (const std::shared_ptr<DocumentCore*> self = weak.lock()) function(**self, args...);
  };
}

// This is separate from the constructor because the hooks are virtual: called while the base is
// being constructed, they would reach the empty or pure versions here.
void DocumentCore::Init() {
  // 1. The zoom model with its change function.
  setZoom(std::make_shared<Zoom>());
  // Attaches to the model held at this moment, so it has to follow setZoom.
  setupZoomHandler();
  // 2, 3. The object tree and the control panel.
  MakeFilmstripPanel();
  MakeControlPanel();
  // 4. The categories' tables, before the drawing document exists.
  SetUpMenuActions();
  SetUpToolbarBindings();
  SetUpToolActions();
  // Capturing the bare this is enough here, unlike for notice observers, because the table is a
  // member and dies with the window.
  addActionMethod("showFilmstripPanel:", [this](void*) { showFilmstripPanel(); });
  addActionMethod("hideFilmstripPanel:", [this](void*) { hideFilmstripPanel(); });
  addActionMethod("toggleFilmstripPanel:", [this](void*) { toggleFilmstripPanel(); });
  addActionMethod("showControlPanel:", [this](void*) { showControlPanel(); });
  addActionMethod("hideControlPanel:", [this](void*) { hideControlPanel(); });
  addActionMethod("toggleControlPanel:", [this](void*) { toggleControlPanel(); });
  // 5. The tool observer.
  initializeToolsNotifications();
  // 6. The drawing document, owned for the window's life.
  m_doc = KyvSoftware::RorodIdev::MakeDocument();
  // 7. The stored view preferences, grid included.
  KyvSoftware::RorodIdev::PreferencesHolder::applyPreferencesToDocument(m_doc.get(), false);
  // 8. The undo bridge.
  initializeUndoNotifications(*m_doc);
  // 9. The state shared with the canvas.
  setDocViewSharedState(std::make_shared<DocViewSharedState>());
  // 10. The panels get the drawing document and the window document.
  GiveDocumentToPanels();
  // 11.
  controlPanelIsVisible.Set(1);
  // Both flags are set directly rather than through the show methods, so no arranged view is
  // touched and the toolbar panel is not bumped during set-up.
  filmstripIsVisible.Set(1);
  // 12. 100 mm square.
  m_doc->Properties()->SetDocumentSize(KyvSoftware::CommonTypes::SizeI{1000, 1000});
  // 13. The preferences observers.
  initializePreferencesNotifications();
}

// The derived destructor has to call this itself: by the time the base destructor runs,
// freeUndoNotification resolves to the empty version here. The flag makes that second call
// harmless.
void DocumentCore::Teardown() {
  if (m_tornDown) return;
  m_tornDown = true;
  // This goes first, so that a notice raised by the steps below no longer reaches the
  // half-dismantled window.
  m_self.reset();
  if (m_ntfyToolsDidChange) {
    KyvSoftware::Tools::g_actnToolDidChange.RemoveObserver(*m_ntfyToolsDidChange);
    m_ntfyToolsDidChange.reset();
  }
  // The bridge is detached while the drawing document still exists; m_doc is released only with
  // the members.
  if (m_doc) freeUndoNotification(*m_doc);
}

const KyvSoftware::RorodIdev::CRoot* DocumentCore::rootData() const {
  if (!m_doc) return nullptr;
  const IDocument& document = *m_doc;
  return document.RootNode()->Get();
}

std::uint16_t DocumentCore::lastSmoothingValue() {
  SmoothingValue& smoothing = LastSmoothing();
  std::lock_guard<std::mutex> lock(smoothing.lock);
  if (!smoothing.loaded) {
    // Zero is the answer when the store holds no number. Setting it here also clears the old value
    // that forgetLastSmoothingValue leaves in place.
    smoothing.value = 0;
    smoothing.loaded = true;
    if (const std::optional<std::uint16_t> stored = StoredSmoothing()) smoothing.value = *stored;
  }
  return smoothing.value;
}

// Cache and store change under one lock, so a reload in another thread cannot slip between them
// and bring back the older number.
void DocumentCore::setLastSmoothingValue(std::uint16_t value) {
  SmoothingValue& smoothing = LastSmoothing();
  std::lock_guard<std::mutex> lock(smoothing.lock);
  smoothing.value = value;
  smoothing.loaded = true;
  Runtime::StandardUserDefaults().Set(kSmoothingValueKey, static_cast<int>(value));
}

void DocumentCore::forgetLastSmoothingValue() {
  SmoothingValue& smoothing = LastSmoothing();
  std::lock_guard<std::mutex> lock(smoothing.lock);
  smoothing.loaded = false;
}

std::shared_ptr<Zoom> DocumentCore::zoom() const {
  std::lock_guard<std::mutex> lock(m_propertyLock);
  return m_zoom;
}

// The notices go out with the lock released, because an observer that calls zoom() would otherwise
// block on this non-recursive mutex. The swap leaves the former model in the parameter, so it is
// released outside the lock too. A new model has no change function from this window until
// setupZoomHandler runs again.
void DocumentCore::setZoom(std::shared_ptr<Zoom> zoom) {
  WillChangeValueForKey("zoom");
  {
    std::lock_guard<std::mutex> lock(m_propertyLock);
    m_zoom.swap(zoom);
  }
  DidChangeValueForKey("zoom");
}

std::shared_ptr<DocViewSharedState> DocumentCore::docViewSharedState() const {
  std::lock_guard<std::mutex> lock(m_propertyLock);
  return m_docViewSharedState;
}

// Follows the same pattern as setZoom: notices outside the lock, and the former state released
// after it.
void DocumentCore::setDocViewSharedState(std::shared_ptr<DocViewSharedState> state) {
  WillChangeValueForKey("docViewSharedState");
  {
    std::lock_guard<std::mutex> lock(m_propertyLock);
    m_docViewSharedState.swap(state);
  }
  DidChangeValueForKey("docViewSharedState");
}

std::int32_t DocumentCore::backgroundFadeAsPercentInt() const {
  const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
  return state ? state->backgroundFadePercent : 50;
}

// An empty function stored here turns the action off, since RespondsToAction then answers no. An
// empty menu validator, by contrast, counts as no entry at all.
void DocumentCore::addRespondsToSelectorHandlerForSelector(const std::string& selector, DoesRespond doesRespond) {
  m_doesRespondMap[selector] = std::move(doesRespond);
}

void DocumentCore::addMenuValidatorForSelector(const std::string& selector, MenuValidator validator) {
  m_menuValidatorMap[selector] = std::move(validator);
}

// Functions run in the order they were added, and one added twice runs twice.
void DocumentCore::addToToolsNotifyChain(ToolsNotify function) { m_toolsNotifyChain.push_back(std::move(function)); }

void DocumentCore::addActionMethod(const std::string& selector, std::function<void(void* sender)> method) {
  m_methods.Add(selector, std::move(method));
}

bool DocumentCore::RespondsToAction(const std::string& action) const {
  // An enabling entry alone cannot make an action available: something must be able to perform it
  // first.
  if (!m_methods.RespondsToAction(action) && !BaseRespondsToAction(action)) return false;
  const auto entry = m_doesRespondMap.find(action);
  if (entry == m_doesRespondMap.end()) return true;
  // The tables are consulted only once the drawing document exists.
  return m_doc && entry->second && entry->second(*m_doc);
}

// Enabling is not checked here, so a caller that needs it has to ask RespondsToAction beforehand.
void DocumentCore::PerformAction(const std::string& action, void* sender) {
  if (m_methods.RespondsToAction(action)) {
    m_methods.PerformAction(action, sender);
  } else {
    BasePerformAction(action, sender);
  }
}

// The router asks for enabling, state and hiding apart: each answer runs only its own
// table, so that a dry run is not repeated for one item.
std::optional<Runtime::ActionState> DocumentCore::StateForAction(const std::string& action) const {
  // The entry writes to a scratch item, and only the state is taken from it; the real menu item or
  // button is not touched.
  Runtime::RecordingItem item(action);
  ApplyStateEntry(item);
  return item.state;
}

std::optional<bool> DocumentCore::HiddenForAction(const std::string& action) const {
  return PanelItemHidden(action);
}

bool DocumentCore::ApplyStateEntry(Runtime::IValidatedItem& item) const {
  const auto entry = m_menuValidatorMap.find(item.Action());
  if (entry == m_menuValidatorMap.end() || !entry->second || !m_doc) return false;
  entry->second(*m_doc, item);
  return true;
}

// The toggle actions get no answer here, so their items stay visible and are enabled through
// RespondsToAction.
std::optional<bool> DocumentCore::PanelItemHidden(const std::string& action) const {
  const bool controlPanel = controlPanelIsVisible.Get() != 0;
  const bool filmstrip = filmstripIsVisible.Get() != 0;
  if (action == "showControlPanel:") return controlPanel;
  if (action == "hideControlPanel:") return !controlPanel;
  if (action == "showFilmstripPanel:") return filmstrip;
  if (action == "hideFilmstripPanel:") return !filmstrip;
  return std::nullopt;
}

bool DocumentCore::validateMenuItem(Runtime::IValidatedItem& item) const {
  const bool enabled = validateUserInterfaceItem(item);
  // The entry runs after the enabling is known and whatever that answer was, so a disabled item
  // still shows its current state.
  ApplyStateEntry(item);
  return enabled;
}

bool DocumentCore::validateToolInKyvValidatingNSButton(Runtime::IValidatedItem& button) const {
  if (!ApplyStateEntry(button)) button.SetEnabled(true);
  return true;
}

bool DocumentCore::validateUserInterfaceItem(Runtime::IValidatedItem& item) const {
  // Buttons leave before the panel test, so a button bound to showControlPanel: is never hidden by
  // it.
  if (item.IsValidatingButton()) return validateToolInKyvValidatingNSButton(item);
  const std::string action = item.Action();
  if (const std::optional<bool> hidden = PanelItemHidden(action)) {
    item.SetHidden(*hidden);
    return true;
  }
  return RespondsToAction(action);
}

void DocumentCore::showFilmstripPanel() {
  // The flag changes before the toolbar panel is bumped, so anything that reads it during the bump
  // finds the new value.
  filmstripIsVisible.Set(1);
  SetArrangedViewShown(0, true);
  bumpToolbarPanel();
}

void DocumentCore::hideFilmstripPanel() {
  filmstripIsVisible.Set(0);
  SetArrangedViewShown(0, false);
  bumpToolbarPanel();
}

void DocumentCore::toggleFilmstripPanel() {
  if (filmstripIsVisible.Get() != 0) {
    hideFilmstripPanel();
  } else {
    showFilmstripPanel();
  }
}

void DocumentCore::showControlPanel() {
  controlPanelIsVisible.Set(1);
  SetArrangedViewShown(2, true);
  bumpToolbarPanel();
}

void DocumentCore::hideControlPanel() {
  controlPanelIsVisible.Set(0);
  SetArrangedViewShown(2, false);
  bumpToolbarPanel();
}

void DocumentCore::toggleControlPanel() {
  if (controlPanelIsVisible.Get() != 0) {
    hideControlPanel();
  } else {
    showControlPanel();
  }
}

void DocumentCore::setupZoomHandler() {
  const std::shared_ptr<Zoom> model = zoom();
  if (!model) return;
  model->setZoomDidChange(Weakly([](DocumentCore& self, float percentage) {
    if (IDocumentCanvas* canvas = self.MainView()) canvas->ZoomByPercentage(percentage);
  }));
}

void DocumentCore::bumpZoomObject() {
  const std::shared_ptr<Zoom> model = zoom();
  // While the model fires, the canvas is being zoomed to the model's percentage; writing the
  // canvas's figure back at that moment would disturb the change in progress.
  if (!model || model->isFiringZoomDidChange()) return;
  const IDocumentCanvas* canvas = MainView();
  model->setZoomPercentage(canvas != nullptr ? canvas->CurrentPercentOfRealSize() : 0.0f, false);
}

void DocumentCore::enterExportTab() {
  // The flag is set before the canvas is asked to redraw, so the next drawing already takes the
  // export preview path.
  if (const std::shared_ptr<DocViewSharedState> state = docViewSharedState()) state->isExportTabActive = true;
  if (IDocumentCanvas* canvas = MainView()) {
    canvas->SetNeedsDisplay();
    canvas->SetEnabled(false);
  }
}

void DocumentCore::bumpExportTab() {
  const std::shared_ptr<DocViewSharedState> state = docViewSharedState();
  if (!state || !state->isExportTabActive) return;
  if (IDocumentCanvas* canvas = MainView()) {
    canvas->SetNeedsDisplay();
    canvas->SetEnabled(false);
  }
}

void DocumentCore::exitExportTab() {
  if (const std::shared_ptr<DocViewSharedState> state = docViewSharedState()) state->isExportTabActive = false;
  if (IDocumentCanvas* canvas = MainView()) {
    canvas->SetNeedsDisplay();
    canvas->SetEnabled(true);
  }
}

// The percentage itself lives in the shared state; this only announces it, to observers of the key
// and to listeners of the window notices.
void DocumentCore::bumpBackgroundFadeAsPercentInt() {
  WillChangeValueForKey("backgroundFadeAsPercentInt");
  g_ntfyFromDoc.Notify(EDocNotificationType::BackgroundFadeDidChange, this);
  DidChangeValueForKey("backgroundFadeAsPercentInt");
}

void DocumentCore::updateChangeCount(int changeType) {
  if ((changeType == kChangeCleared || changeType == kChangeReadOtherContents) && m_doc) {
    try {
      KyvSoftware::RorodIdev::g_ntfySelectionDidChange(m_doc.get(), SenderIdentity());
      KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(m_doc.get(), SenderIdentity());
    } catch (...) {
      // A failing view refresh must not keep the change count from the base class.
    }
  }
  BaseUpdateChangeCount(changeType);
}

void DocumentCore::initializeToolsNotifications() {
  m_ntfyToolsDidChange = KyvSoftware::Tools::g_actnToolDidChange.AddObserver(
      Weakly([](DocumentCore& self, KyvSoftware::Tools::ITools* tools) {
        const std::shared_ptr<DocViewSharedState> state = self.docViewSharedState();
        // The tool notice is process-wide, so each window compares the sender with its own
        // canvas's manager and ignores the tools of other windows.
        if (state && state->tools == tools) self.RunToolsNotifyChain();
      }));
}

void DocumentCore::RunToolsNotifyChain() {
  // By index: a function may add to the chain, which the set-up never does afterwards.
  for (std::size_t i = 0; i < m_toolsNotifyChain.size(); ++i) {
    // The function is copied because an addition to the chain during the call may reallocate the
    // vector and destroy the stored one while it runs.
    const ToolsNotify function = m_toolsNotifyChain[i];
    if (function) function();
  }
}

void DocumentCore::initializePreferencesNotifications() {
  using KyvSoftware::RorodIdev::Preferences;
  // The last size sits behind a shared pointer because the lambda's own captures are const. It
  // starts empty, so the first notice always passes: sizes 100, 100, 120 reach the canvas as 100
  // and 120.
  auto lastRealSize = std::make_shared<std::optional<float>>();
  // The view preferences are the user's, not the drawing's: a change shows the drawing
  // anew and leaves it unchanged. Its own grid and smoothing come below.
  m_ntfyBucket.AddObserver(Weakly([lastRealSize](DocumentCore& self, const Preferences& preferences) {
                             const float realSize = preferences.RealSize();
                             if (*lastRealSize && **lastRealSize == realSize) return;
                             *lastRealSize = realSize;
                             if (IDocumentCanvas* canvas = self.MainView()) canvas->SetRealSizeF(realSize);
                             // The canvas's percentage is read back only after it has the new real
                             // size, so the model does not take the figure for the old one.
                             self.bumpZoomObject();
                           }),
                           KyvSoftware::RorodIdev::g_prefsChangesNotify);
  m_ntfyBucket.AddObserver(Weakly([](DocumentCore& self, const IDocument* document, const void*) {
                             // Every window hears this notice, and the pointer comparison picks
                             // out the one that owns the drawing. Only there does the change count
                             // as an edit.
                             if (document != nullptr && document == self.m_doc.get()) {
                               self.updateChangeCount(kChangeDone);
                             }
                           }),
                           KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument);
}
