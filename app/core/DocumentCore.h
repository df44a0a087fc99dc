#pragma once
// The window document without its platform: it owns the window's drawing document, makes
// and wires what the window needs in a fixed order, keeps the state shared with the
// canvas, and answers the window's actions from its enabling and state tables. The Qt
// class Document derives from it and fills in the platform hooks. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ActionRouter.h"
#include "core/DocViewSharedState.h"
#include "core/DocumentCanvas.h"
#include "core/Observable.h"
#include "core/Zoom.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
class CRoot;
struct TestFunction;
}  // namespace KyvSoftware::RorodIdev

class DocumentCore;

enum class EDocNotificationType : std::int32_t {
  BackgroundFadeDidChange = 0,
  GridDivisionsDidChange = 1,
};

// Window-document notices: (what, the window document concerned).
extern KyvSoftware::CNotificationCentre<void(EDocNotificationType, DocumentCore*)> g_ntfyFromDoc;

class DocumentCore : public Runtime::KeyValueObservable, public Runtime::IActionTarget {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using DoesRespond = std::function<bool(IDocument&)>;
  using MenuValidator = std::function<void(IDocument&, Runtime::IValidatedItem&)>;
  using ToolsNotify = std::function<void()>;

  // The platform's change types.
  static constexpr int kChangeDone = 0;
  static constexpr int kChangeUndone = 1;
  static constexpr int kChangeCleared = 2;            // saved or reverted
  static constexpr int kChangeReadOtherContents = 3;  // opened or reverted
  static constexpr int kChangeRedone = 5;

  static constexpr const char* kSmoothingValueKey = "dt_smoothingValue";

  DocumentCore();
  DocumentCore(const DocumentCore&) = delete;
  DocumentCore& operator=(const DocumentCore&) = delete;
  ~DocumentCore() override;

  // The drawing document; never null after Init.
  IDocument* pdDoc() const { return m_doc.get(); }
  const KyvSoftware::RorodIdev::CRoot* rootData() const;

  // Shared by every window, kept under "dt_smoothingValue"; read from the user defaults
  // once per process.
  static std::uint16_t lastSmoothingValue();
  static void setLastSmoothingValue(std::uint16_t value);
  // The next read loads from the user defaults again.
  static void forgetLastSmoothingValue();

  std::shared_ptr<Zoom> zoom() const;
  void setZoom(std::shared_ptr<Zoom> zoom);
  std::shared_ptr<DocViewSharedState> docViewSharedState() const;
  void setDocViewSharedState(std::shared_ptr<DocViewSharedState> state);
  // 50 without a shared state.
  std::int32_t backgroundFadeAsPercentInt() const;

  Runtime::ObservableProperty<std::int8_t> controlPanelIsVisible{*this, "controlPanelIsVisible", 0};
  Runtime::ObservableProperty<std::int8_t> filmstripIsVisible{*this, "filmstripIsVisible", 0};

  // Entries of the categories' set-up; each replaces an entry of the same selector.
  void addRespondsToSelectorHandlerForSelector(const std::string& selector, DoesRespond doesRespond);
  void addMenuValidatorForSelector(const std::string& selector, MenuValidator validator);
  void addToToolsNotifyChain(ToolsNotify function);
  // An action the window document itself performs (before the base class's).
  void addActionMethod(const std::string& selector, std::function<void(void* sender)> method);

  // No when neither this class nor the base class performs it; else the enabling
  // entry's answer for the drawing document, yes without one.
  bool respondsToSelector(const std::string& selector) const { return RespondsToAction(selector); }
  // The enabling of the item; then its state entry sets its state.
  bool validateMenuItem(Runtime::IValidatedItem& item) const;
  // Enabled without a state entry; with one, the entry sets it. Always yes.
  bool validateToolInKyvValidatingNSButton(Runtime::IValidatedItem& button) const;
  // The panels' show item is hidden while the panel is shown, the hide item while not.
  bool validateUserInterfaceItem(Runtime::IValidatedItem& item) const;

  bool RespondsToAction(const std::string& action) const override;
  void PerformAction(const std::string& action, void* sender) override;
  std::optional<Runtime::ActionState> StateForAction(const std::string& action) const override;
  std::optional<bool> HiddenForAction(const std::string& action) const override;
  // Self-validating items are answered by validateUserInterfaceItem.
  std::optional<bool> ValidateUserInterfaceItem(Runtime::IValidatedItem& item) const override {
    return validateUserInterfaceItem(item);
  }

  void showFilmstripPanel();
  void hideFilmstripPanel();
  void toggleFilmstripPanel();
  void showControlPanel();
  void hideControlPanel();
  void toggleControlPanel();

  void setupZoomHandler();
  // The canvas's zoom into the model, without firing; skipped while the model fires.
  void bumpZoomObject();
  void enterExportTab();
  // Only while the Export tab is shown.
  void bumpExportTab();
  void exitExportTab();
  void bumpBackgroundFadeAsPercentInt();

  // Types 2 and 3 refresh every view of the window through the selection and appearance
  // hooks first (their exceptions are swallowed); every type reaches the base class.
  void updateChangeCount(int changeType);

  // The list the test-function menu keeps between building the menu and running an entry.
  using TestFunctionList = std::vector<KyvSoftware::RorodIdev::TestFunction>;
  const std::shared_ptr<const TestFunctionList>& contextForTestFunctions() const { return m_contextForTestFunctions; }
  void setContextForTestFunctions(std::shared_ptr<const TestFunctionList> context) {
    m_contextForTestFunctions = std::move(context);
  }

  // The identity the window document gives as sender of its notices.
  void* SenderIdentity() { return this; }

 protected:
  // The creation order; the derived class's constructor calls it once.
  void Init();
  // Removes the tool observer and detaches the undo bridge; the derived class's
  // destructor calls it first. Runs once.
  void Teardown();
  // Expires once teardown begins: what the derived class's stored functions hold.
  std::weak_ptr<DocumentCore*> WeakSelf() const { return m_self; }

  // Platform hooks, in the order Init reaches them.
  virtual void MakeFilmstripPanel() {}
  virtual void MakeControlPanel() {}
  // The categories' table set-ups; they must not touch the drawing document.
  virtual void SetUpMenuActions() {}
  virtual void SetUpToolbarBindings() {}
  virtual void SetUpToolActions() {}
  virtual void initializeUndoNotifications(IDocument&) {}
  virtual void freeUndoNotification(IDocument&) {}
  // setIDocument: of both panels, then setDocument: of the control panel.
  virtual void GiveDocumentToPanels() {}

  virtual bool BaseRespondsToAction(const std::string& action) const = 0;
  virtual void BasePerformAction(const std::string& action, void* sender) = 0;
  virtual void BaseUpdateChangeCount(int changeType) = 0;
  // Arranged view 0 is the object tree, 2 the control panel.
  virtual void SetArrangedViewShown(int /*index*/, bool /*shown*/) {}
  virtual void bumpToolbarPanel() {}
  // Null while no canvas is attached.
  virtual IDocumentCanvas* MainView() const { return nullptr; }

 private:
  void initializeToolsNotifications();
  void initializePreferencesNotifications();
  void RunToolsNotifyChain();
  // False without an entry (or before the drawing document exists).
  bool ApplyStateEntry(Runtime::IValidatedItem& item) const;
  // Present for the four panel items.
  std::optional<bool> PanelItemHidden(const std::string& action) const;
  template <class Function>
  auto Weakly(Function function);

  // Destroyed last.
  std::unique_ptr<IDocument> m_doc;
  std::shared_ptr<const TestFunctionList> m_contextForTestFunctions;
  std::optional<std::uint32_t> m_ntfyToolsDidChange;
  std::map<std::string, DoesRespond> m_doesRespondMap;
  std::map<std::string, MenuValidator> m_menuValidatorMap;
  std::vector<ToolsNotify> m_toolsNotifyChain;
  Runtime::ActionTable m_methods;
  mutable std::mutex m_propertyLock;
  std::shared_ptr<Zoom> m_zoom;
  std::shared_ptr<DocViewSharedState> m_docViewSharedState;
  // Stored functions hold this weakly; reset first on teardown.
  std::shared_ptr<DocumentCore*> m_self;
  bool m_tornDown = false;
  KyvSoftware::CNotifierBucket m_ntfyBucket;
};
