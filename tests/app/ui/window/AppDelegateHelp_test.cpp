// The delegate's help pages, update check, reset and support page, with a fake network and
// a recording URL opener.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTemporaryDir>
#include <QUrl>

#include "app/ui/FakeNetwork.h"
#include "app/ui/TestSupport.h"
#include "core/OnlineAddresses.h"
#include "core/OnlineHelp.h"
#include "core/Preferences.h"
#include "ui/controls/ActionBridge.h"
#include "ui/services/ExternalServices.h"
#include "ui/services/FileUserDefaults.h"
#include "ui/panel/ControlPanel.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace app_delegate_help_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// The expected addresses are taken from the program's own functions, so the tests hold whatever
// these addresses are.
const QString kBase = QString::fromUtf8(Runtime::BuiltInHelpBaseAddress());
const QString kSite = QString::fromUtf8(Runtime::ProductWebSiteAddress());
const QString kUpToDate = QStringLiteral("Check complete, no update available. Your software is up-to-date.");
const QString kFailed = QStringLiteral("An error occurred. Check your internet connection and try again later.");

// Surrounds a delegate with replacements for what it reaches outside itself: settings in memory,
// scripted dialogs, a clock moved by hand, a fake network and an opener that records addresses.
// The scheduler and the network are installed for the whole process, so the destructor has to undo
// both.
class AppDelegateHelpTest : public testing::Test {
 protected:
  AppDelegateHelpTest() {
    Runtime::SetMainScheduler(&scheduler_);
    // The help address and the in-house setting are kept once read, so values from an earlier test
    // have to be dropped before the delegate is made.
    Runtime::ForgetHelpSettings();
    unsetenv(Runtime::kInHouseVariable);
    previousNetwork_ = SetNetworkAccess(&network_);
    // After the scheduler: its delayed calls are bound to the one current when it is made.
    delegate_ = std::make_unique<AppDelegate>();
  }
  ~AppDelegateHelpTest() override {
    // The delegate goes first, while the network and the scheduler it was made with are still
    // installed, since it may have a request out or a delayed call waiting.
    delegate_.reset();
    SetNetworkAccess(previousNetwork_);
    unsetenv(Runtime::kInHouseVariable);
    Runtime::ForgetHelpSettings();
    Runtime::SetMainScheduler(nullptr);
  }

  // Lets the fake replies finish, then the 10 ms until the result is handled.
  void Deliver(int status) {
    // The order matters: the replies finish, their signals are delivered, and then the clock moves
    // over the delay that was started by them.
    network_.AnswerAll(status);
    ProcessEvents();
    scheduler_.Advance(0.01);
  }
  Runtime::IActionTarget& Target() { return *delegate_->actionTarget(); }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  FakeNetwork network_;
  QNetworkAccessManager* previousNetwork_ = nullptr;
  RecordingUrlOpener opener_;
  std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateHelpTest, HelpButtonsOpenTheirTopicsAndHelpOpensTheStartPage) {
  Target().PerformAction("showHelp:", nullptr);
  // The button's object name chooses the topic. The first two names are translated, "toolbar_help"
  // giving "ToolbarHelp" for example, while an unknown name is used as the topic unchanged. A
  // button without a name opens the base address, as does a missing sender.
  QPushButton transform, toolbar, unknown, unnamed;
  transform.setObjectName(QStringLiteral("sheet_transform_help"));
  toolbar.setObjectName(QStringLiteral("toolbar_help"));
  unknown.setObjectName(QStringLiteral("panel_new_help"));
  for (QPushButton* button : {&transform, &toolbar, &unknown, &unnamed}) {
    ASSERT_TRUE(Target().RespondsToAction("launchMireloHelp:"));
    Target().PerformAction("launchMireloHelp:", static_cast<QObject*>(button));
  }
  Target().PerformAction("launchMireloHelp:", nullptr);
  EXPECT_EQ(opener_.opened, (std::vector<QString>{kBase, kBase + "index.html#rhmapid=TransformDialog",
                                           kBase + "index.html#rhmapid=ToolbarHelp",
                                           kBase + "index.html#rhmapid=panel_new_help", kBase, kBase}));
}

TEST_F(AppDelegateHelpTest, AHelpButtonThatFindsNoBrowserSaysSoOverItsWindowWithTheAddress) {
  // The opener still records each address but reports that nothing was opened.
  opener_.opens = false;
  // A click on a button inside the window finds its target through the application chain, so the
  // delegate has to be in it.
  SetApplicationChain([this] { return std::vector<Runtime::IActionTarget*>{delegate_->actionTarget()}; });
  auto& document = *static_cast<Document*>(delegate_->documentController().NewDocument());
  ProcessEvents();
  const QWidget* window = document.Window();
  const QString pages = kBase + "index.html#rhmapid=";
  // The tabs' controls, as when they were shown.
  document.controlPanel()->loadPage(ControlPanel::kExportTabIndex);
  document.controlPanel()->loadPage(ControlPanel::kViewTabIndex);
  // Each row gives the widget to search, the button's object name and the topic that must end its
  // address.
  const struct {
    QWidget* holder;
    const char* button;
    const char* topic;
  } buttons[] = {
      {document.toolbar(), "toolbar_help", "ToolbarHelp"},
      {document.controlPanel()->view(), "panel_exporttab_embroidery_options_help", "ExportTab_EmbroideryOptions"},
      {document.controlPanel()->view(), "panel_exporttab_applique_options_help", "ExportTab_AppliqueOptions"},
      {document.controlPanel()->view(), "panel_exporttab_cutter_options_help", "ExportTab_CuttingOptions"},
      {document.controlPanel()->view(), "panel_exporttab_quilting_options_help", "ExportTab_QuiltingOptions"},
      {document.controlPanel()->view(), "panel_exporttab_exported_file_type_help", "ExportTab_ExportButton"},
      {document.controlPanel()->view(), "panel_viewtab_grid_help", "ViewTab_Grid"},
  };
  for (const auto& test : buttons) {
    // Cleared before each click, so that the count of one below belongs to this button.
    dialogs_.alerts.clear();
    auto* button = test.holder->findChild<QPushButton*>(test.button);
    ASSERT_NE(button, nullptr) << test.button;
    button->click();
    ASSERT_EQ(dialogs_.alerts.size(), 1u) << test.button;
    const Alert& alert = dialogs_.alerts.front();
    EXPECT_EQ(alert.message, "The help page could not be shown.") << test.button;
    EXPECT_EQ(alert.reason, "No web browser could be opened for its address:\n" + pages + test.topic) << test.button;
    EXPECT_TRUE(alert.sheet);
    EXPECT_EQ(alert.parent, window) << test.button;
  }
  // The menu's help and support page, and an address that opens, the same way.
  dialogs_.alerts.clear();
  Target().PerformAction("showHelp:", nullptr);
  Target().PerformAction("showSupportPage:", nullptr);
  ASSERT_EQ(dialogs_.alerts.size(), 2u);
  EXPECT_EQ(dialogs_.alerts[0].reason, "No web browser could be opened for its address:\n" + kBase);
  EXPECT_EQ(dialogs_.alerts[0].parent, window);
  EXPECT_EQ(dialogs_.alerts[1].message, "The support page could not be shown.");
  EXPECT_EQ(dialogs_.alerts[1].reason, "No web browser could be opened for its address:\n" + kSite);
  opener_.opens = true;
  Target().PerformAction("showHelp:", nullptr);
  EXPECT_EQ(dialogs_.alerts.size(), 2u);
  // Failed attempts are recorded too: seven buttons, two menu actions that failed and one that
  // opened make ten.
  EXPECT_EQ(opener_.opened.size(), std::size(buttons) + 3);

  // Marks the document as unchanged, so that closing it raises no question about saving.
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
  delegate_->documentController().CloseAllDocuments();
  ProcessEvents();
  // The chain's function captures this fixture, so it must not stay installed after the test.
  SetApplicationChain({});
}

TEST_F(AppDelegateHelpTest, AStoredHelpURLServesUntilTheApplicationQuits) {
  Runtime::StandardUserDefaults().Set(Runtime::kHelpURLKey, "https://mirror.example/fyx/");
  EXPECT_EQ(delegate_->launchMireloHelpWithIdentifierOrNil(QStringLiteral("toolbar_help")),
            QStringLiteral("https://mirror.example/fyx/index.html#rhmapid=ToolbarHelp"));
  // The first address was read and kept by the call above, so this later change has no effect on
  // the start page opened next.
  Runtime::StandardUserDefaults().Set(Runtime::kHelpURLKey, "https://other.example/");
  delegate_->showHelp();
  EXPECT_EQ(opener_.opened, (std::vector<QString>{QStringLiteral("https://mirror.example/fyx/index.html#rhmapid=ToolbarHelp"),
                                           QStringLiteral("https://mirror.example/fyx/")}));
}

TEST_F(AppDelegateHelpTest, AHelpURLThatIsNoWebAddressIsNotOpened) {
  // A file address is passed over, and the built-in address serves in its place.
  Runtime::StandardUserDefaults().Set(Runtime::kHelpURLKey, "file:///usr/bin/");
  delegate_->showHelp();
  EXPECT_EQ(opener_.opened, (std::vector<QString>{kBase}));
}

TEST_F(AppDelegateHelpTest, InHouseBuildsLogTheIdentifierAndTheAddress) {
  QPushButton named, unnamed;
  named.setObjectName(QStringLiteral("toolbar_help"));
  // "1" switches the log on; "0" and an unset variable both leave it off.
  for (const char* value : std::vector<const char*>{"1", "0", nullptr}) {
    if (value != nullptr) {
      setenv(Runtime::kInHouseVariable, value, 1);
    } else {
      unsetenv(Runtime::kInHouseVariable);
    }
    // Drops what the previous pass had read, so that the new value of the variable takes effect.
    Runtime::ForgetHelpSettings();
    EXPECT_EQ(AppDelegate::inHouseHelpEnv(), value != nullptr && value[0] == '1');
    testing::internal::CaptureStderr();
    delegate_->launchMireloHelp(&unnamed);
    delegate_->launchMireloHelp(&named);
    const std::string log = testing::internal::GetCapturedStderr();
    if (value != nullptr && value[0] == '1') {
      const std::string base = kBase.toStdString();
      // Each call logs two lines, the identifier and then the address. The button without a name
      // appears as "nil" and gets the plain base address.
      EXPECT_EQ(log, "KYV_HELP: nil\nKYV_HELP: url = " + base + "\nKYV_HELP: toolbar_help\nKYV_HELP: url = " + base +
                         "index.html#rhmapid=ToolbarHelp\n");
    } else {
      EXPECT_EQ(log, "") << (value != nullptr ? value : "(unset)");
    }
  }
}

TEST_F(AppDelegateHelpTest, TheMenuCheckAsksOnceAndSaysTheSoftwareIsUpToDate) {
  ASSERT_TRUE(Target().RespondsToAction("checkForUpdate:"));
  Target().PerformAction("checkForUpdate:", nullptr);
  ASSERT_EQ(network_.requested.size(), 1u);
  EXPECT_EQ(network_.operations.front(), QNetworkAccessManager::GetOperation);
  // A service that never answers ends in the error alert, not in a check that never ends.
  EXPECT_EQ(network_.requests.front().transferTimeout(), 30000);
  const QString address = network_.requested.front().toString();
  const QString service = QString::fromUtf8(Runtime::UpdateCheckServiceAddress());
  EXPECT_TRUE(address.startsWith(service + "/?version=")) << address.toStdString();
  // The version in the query ends with a dot and the build number, directly before the system's
  // name.
  EXPECT_TRUE(address.endsWith(QStringLiteral(".%1&os=linux").arg(FYX_BUILD_NUMBER_FOR_TESTS))) << address.toStdString();

  // While the request is out the item is disabled and no second one leaves.
  EXPECT_TRUE(delegate_->isCheckingForUpdate());
  EXPECT_FALSE(Target().RespondsToAction("checkForUpdate:"));
  // Called directly, past the disabled menu item, to show that the check itself refuses a second
  // request, from the start-up path as well.
  delegate_->checkForUpdateEx(false);
  delegate_->checkForUpdateAtStartup();
  EXPECT_EQ(network_.requested.size(), 1u);

  // Done step by step instead of through Deliver, in order to stop halfway through the 10 ms.
  // After 5 ms there is no alert and the action is still refused; after 10 ms the alert is there
  // and the action is available again.
  network_.AnswerAll(200);
  ProcessEvents();
  scheduler_.Advance(0.005);
  EXPECT_TRUE(dialogs_.alerts.empty());
  EXPECT_FALSE(Target().RespondsToAction("checkForUpdate:"));
  scheduler_.Advance(0.005);
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  const Alert& alert = dialogs_.alerts.front();
  EXPECT_EQ(alert.message, QStringLiteral("Update Check"));
  EXPECT_EQ(alert.reason, kUpToDate);
  EXPECT_EQ(alert.style, AlertStyle::Informational);
  EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("Close")});
  EXPECT_TRUE(Target().RespondsToAction("checkForUpdate:"));
  EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(AppDelegateHelpTest, TheStartUpCheckFiveSecondsAfterLaunchIsSilentWhenUpToDate) {
  delegate_->applicationDidFinishLaunching();
  // Stops just short of the five seconds, and the next hundredth completes them.
  scheduler_.Advance(4.99);
  EXPECT_TRUE(network_.requested.empty());
  scheduler_.Advance(0.01);
  ASSERT_EQ(network_.requested.size(), 1u);
  Deliver(200);
  EXPECT_TRUE(dialogs_.alerts.empty());
  EXPECT_FALSE(delegate_->isCheckingForUpdate());
  // Nothing is left on the clock, so the start-up check does not repeat itself.
  EXPECT_EQ(scheduler_.Pending(), 0u);
}

TEST_F(AppDelegateHelpTest, AnAvailableUpdateOffersTheProductSite) {
  const QString text = QStringLiteral("An update is available.\n\nPlease visit %1 to download and install your software.")
                           .arg(kSite);
  // The start-up check too; the first answer closes, the second opens the site.
  dialogs_.buttonAnswers = {0, 1};
  delegate_->checkForUpdateAtStartup();
  // Status 204 is the answer for an available update, while 200 means that the software is up to
  // date.
  Deliver(204);
  delegate_->checkForUpdate();
  Deliver(204);
  ASSERT_EQ(dialogs_.alerts.size(), 2u);
  for (const Alert& alert : dialogs_.alerts) {
    EXPECT_EQ(alert.message, QStringLiteral("Update Check"));
    EXPECT_EQ(alert.reason, text);
    EXPECT_EQ(alert.style, AlertStyle::Informational);
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Close"), QStringLiteral("Open URL")}));
  }
  // Two alerts but one opened address: answer 0 closes without opening, answer 1 opens the site.
  EXPECT_EQ(opener_.opened, (std::vector<QString>{kSite}));
}

// The error alert names the address asked and what went wrong there.
TEST_F(AppDelegateHelpTest, AnyOtherAnswerIsAnErrorExceptAtStartUp) {
  struct Case {
    int status;  // -1: the transfer time-out ran out
    const char* phrase;
    const char* failure;
  };
  // 200 and 204 are the two answers with a meaning of their own, so even 201, a success in HTTP,
  // counts as an error here. Status 0 stands for a connection that never came about, and the
  // reason phrase is put in brackets when there is one.
  const Case cases[] = {
      {0, "", "Connection refused"},
      {404, "Not Found", "The service answered with HTTP status 404 (Not Found)."},
      {500, "", "The service answered with HTTP status 500."},
      {201, "Created", "The service answered with HTTP status 201 (Created)."},
      {-1, "", "No answer came within 30 seconds."},
  };
  const QString service = QString::fromUtf8(Runtime::UpdateCheckServiceAddress());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The list of replies grows through all cases. Those already released have become null and are
    // skipped, so the answer reaches the request that is still out.
    const auto answer = [&] {
      for (const QPointer<FakeReply>& reply : network_.replies) {
        if (reply == nullptr) continue;
        if (c.status < 0) {
          reply->TimeOut();
        } else {
          reply->Answer(c.status, QString::fromUtf8(c.phrase));
        }
      }
      ProcessEvents();
      scheduler_.Advance(0.01);
    };
    dialogs_.alerts.clear();
    delegate_->checkForUpdate();
    // The newest request is the one just made; its full address must appear in the alert.
    const QString asked = network_.requested.back().toString();
    ASSERT_TRUE(asked.startsWith(service + "/?version=")) << asked.toStdString();
    answer();
    ASSERT_EQ(dialogs_.alerts.size(), 1u);
    EXPECT_EQ(dialogs_.alerts.front().reason,
              kFailed + "\n\nThe update check asked this address:\n" + asked + "\n" + QString::fromUtf8(c.failure));
    EXPECT_EQ(dialogs_.alerts.front().style, AlertStyle::Critical);
    EXPECT_EQ(dialogs_.alerts.front().buttons, QStringList{QStringLiteral("Close")});

    dialogs_.alerts.clear();
    // The same failure again, this time from the start-up check, which must stay silent.
    delegate_->checkForUpdateAtStartup();
    answer();
    EXPECT_TRUE(dialogs_.alerts.empty());
  }
  // Two checks for each of the five cases make ten requests, so a failed check never blocked the
  // one after it.
  EXPECT_EQ(network_.requested.size(), 2 * std::size(cases));
}

TEST_F(AppDelegateHelpTest, ADelegateThatGoesWhileACheckIsOutHearsNothing) {
  delegate_->checkForUpdate();
  ASSERT_EQ(network_.replies.size(), 1u);
  // A QPointer, because the reply has to be followed past its own deletion.
  QPointer<FakeReply> reply = network_.replies.front();
  // Destroying the delegate aborts the request at once, but the reply object lives on until the
  // events are processed, which is why it can still be looked at below.
  delegate_.reset();
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->isFinished());  // aborted
  // 204 would bring up the update alert if anything were still listening, and a whole second
  // covers the usual 10 ms delay.
  network_.AnswerAll(204);
  ProcessEvents();
  scheduler_.Advance(1.0);
  EXPECT_TRUE(dialogs_.alerts.empty());
  EXPECT_EQ(reply, nullptr);  // released
}

TEST_F(AppDelegateHelpTest, TheSupportPageIsTheProductSite) {
  Target().PerformAction("showSupportPage:", nullptr);
  EXPECT_EQ(opener_.opened, (std::vector<QString>{kSite}));
}

TEST_F(AppDelegateHelpTest, ResetAsksThenRemovesEverySettingDropsThePreferencesWindowAndAnnouncesTheDefaults) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("defaults.json"));
  auto store = std::make_unique<FileUserDefaults>(path);
  // The raw pointer stays usable after the move, as long as the store remains the installed one.
  FileUserDefaults* file = store.get();
  // The fixture's memory store is handed back here and kept, so that it can be installed again at
  // the end.
  std::unique_ptr<Runtime::IUserDefaults> memory = Runtime::SetStandardUserDefaults(std::move(store));
  file->Set("canvasColorRGB", Runtime::DefaultsValue::Array{1, 2, 3});
  file->Set("gridColorRGB", Runtime::DefaultsValue::Array{4, 5, 6});
  file->Set("showRulers", false);
  file->Set(Runtime::kHelpURLKey, "https://mirror.example/fyx/");
  file->Set("DocumentFrame", Runtime::DefaultsValue::Array{1, 2, 300, 400});
  ASSERT_TRUE(file->Synchronise());
  // This reading also fixes the help address for the session, which the last check of the test
  // depends on.
  EXPECT_EQ(Runtime::HelpBaseAddress(), "https://mirror.example/fyx/");

  // Counts the sheets made, to tell a new sheet from one that was kept.
  int made = 0;
  delegate_->setPreferencesSheetFactory([&made] {
    ++made;
    return std::make_unique<QWidget>();
  });
  delegate_->preferences();
  QPointer<QWidget> sheet = delegate_->preferencesSheet();
  ASSERT_NE(sheet, nullptr);

  // A canvas takes its colours from the announced record.
  std::vector<RI::ColorTriple> canvasColours, gridColours;
  // Declared after the two vectors, so it is destroyed before them and its observer cannot write
  // to vectors that are gone.
  KyvSoftware::CNotifierBucket canvas;
  canvas.AddObserver(
      [&](const RI::Preferences& preferences) {
        canvasColours.push_back(preferences.CanvasColor());
        gridColours.push_back(preferences.GridColor());
      },
      RI::g_prefsChangesNotify);

  // Asked first; Escape (or Cancel) keeps every setting, on disk too.
  const std::vector<std::string> keysBefore = file->Keys();
  // No answer is scripted for this question, and it ends as cancelled.
  Target().PerformAction("resetModule:", nullptr);
  ASSERT_EQ(dialogs_.Questions().size(), 1u);
  const Alert question = dialogs_.Questions().front();
  EXPECT_EQ(question.message, QStringLiteral("Do you want to reset all settings?"));
  EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Reset"), QStringLiteral("Cancel")}));
  EXPECT_EQ(question.style, AlertStyle::Warning);
  EXPECT_EQ(file->Keys(), keysBefore);
  // A second store on the same path reads the file afresh, so this compares what is on disk.
  EXPECT_EQ(FileUserDefaults(path).Keys(), keysBefore);
  EXPECT_NE(sheet, nullptr);
  EXPECT_TRUE(canvasColours.empty());

  // Answer 0 is the first button, "Reset".
  dialogs_.buttonAnswers = {0};
  Target().PerformAction("resetModule:", nullptr);
  EXPECT_EQ(dialogs_.Questions().size(), 2u);
  EXPECT_TRUE(file->Keys().empty());
  EXPECT_TRUE(FileUserDefaults(path).Keys().empty());  // on disk too
  // The QPointer has turned null, so the sheet was really deleted and not just forgotten by the
  // delegate.
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(delegate_->preferencesSheet(), nullptr);
  // One entry in each list means one announcement, and it carries the defaults instead of the
  // stored {1, 2, 3} and {4, 5, 6}.
  EXPECT_EQ(canvasColours, (std::vector<RI::ColorTriple>{RI::Preferences::kCanvasColorDefault}));
  EXPECT_EQ(gridColours, (std::vector<RI::ColorTriple>{RI::Preferences::kGridColorDefault}));

  // A new window and record read the defaults; what was read once stays.
  delegate_->preferences();
  EXPECT_EQ(made, 2);
  // A record made now finds no stored values: the rulers, stored as hidden above, are shown again.
  const RI::Preferences fresh;
  EXPECT_EQ(fresh.CanvasColor(), RI::Preferences::kCanvasColorDefault);
  EXPECT_EQ(fresh.GridColor(), RI::Preferences::kGridColorDefault);
  EXPECT_TRUE(fresh.ShowRulers());
  // The key has gone from the file, but the address read before the reset stays in use.
  EXPECT_EQ(Runtime::HelpBaseAddress(), "https://mirror.example/fyx/");

  // Puts the memory store back and drops the file store while its folder still exists. The raw
  // pointer must not be used after this.
  Runtime::SetStandardUserDefaults(std::move(memory));
}

TEST_F(AppDelegateHelpTest, TheHelpMenuOffersHelpUpdatesResetAndSupport) {
  SetApplicationChain([this] { return std::vector<Runtime::IActionTarget*>{delegate_->actionTarget()}; });
  DocumentBase* document = delegate_->documentController().NewDocument();
  ASSERT_NE(document, nullptr);
  QMenu* help = document->Window()->HelpMenu();
  std::vector<std::string> names;
  for (QAction* item : help->actions()) {
    // Items without a routed action, such as separators, are left out of the list.
    if (!RoutedActionName(item).empty()) names.push_back(RoutedActionName(item));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"showHelp:", "showSupportPage:", "checkForUpdate:", "resetModule:",
                                             "showAboutPanel:"}));
  // The check is third among the names but fourth among the actions, because one item without a
  // routed action comes before it. The assertion below guards this index.
  QAction* check = help->actions()[3];
  ASSERT_EQ(RoutedActionName(check), "checkForUpdate:");
  // The enabled state is refreshed by validation, so it is repeated before each look at the item:
  // enabled, disabled while the request is out, and enabled again once the answer is handled.
  ValidateRoutedActions(help->actions());
  EXPECT_TRUE(check->isEnabled());
  check->trigger();
  ValidateRoutedActions(help->actions());
  EXPECT_FALSE(check->isEnabled());
  Deliver(200);
  ValidateRoutedActions(help->actions());
  EXPECT_TRUE(check->isEnabled());
  EXPECT_EQ(dialogs_.alerts.size(), 1u);

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  delegate_->documentController().CloseAllDocuments();
  ProcessEvents();
  SetApplicationChain({});
}

}  // namespace

}  // namespace app_delegate_help_test
