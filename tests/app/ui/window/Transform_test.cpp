/*
 * Drives the transform window against a hand-moved clock and records what it sends on the
 * selection-transform channel. A report on that channel carries the unscaled size in tenths of a
 * millimetre and the scales, and the window shows their product in its fields. Edits of size or
 * scale are collected and go out as scales half a second after the last one; angles and shears go
 * out at once. Most tests feed in a made-up report, while the later ones select real shapes, let
 * the canvas selection tool answer and measure the drawing.
 */
#include "ui/window/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/Preferences.h"
#include "core/Scheduler.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/PathBounds.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/NamedImages.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace transform_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Kinds = Transform::Kinds;

// What the window sends and asks on the selection-transform channel.
struct Sent {
  // Says which members of the value count in this message; the others are left at their defaults.
  Kinds kinds;
  Transform::Value value;
  // Kept to be compared with a document's address, and not to be followed: a test may close the
  // document after the message was recorded.
  RI::IDocument* document;
  Transform::Context context;
};

// Gives each test its own clock, defaults, dialogs and documents, and listens on the channel that
// the window uses. The transform window itself is shared by the whole process, so the fixture has
// to release it after each test.
class TransformTest : public testing::Test {
 protected:
  TransformTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
    bucket_.AddObserver(
        [this](const Kinds& kinds, const Transform::Value& value, RI::IDocument* document, Transform::Context context) {
          // The tests send their own reports on this same channel. Leaving reports out means that
          // the list holds only what is asked or applied.
          if (context != RI::SelectionNotifyReport) sent_.push_back({kinds, value, document, context});
        },
        RI::g_selectionTransformNotification);
  }
  ~TransformTest() override {
    // The window goes first, while the documents and the scheduler it works with still exist. The
    // scheduler is unregistered last, after closing has had its events processed, and before the
    // member it points to is destroyed.
    Transform::ReleaseShared();
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // The cast holds because the controller's factory, given in the constructor, makes nothing but
  // this document type.
  Document* NewDocument() { return static_cast<Document*>(controller_.NewDocument()); }
  void MakeCurrent(Document& document) { controller_.DocumentWindowBecameMain(document); }

  // The window for the current document, with what it asked on loading forgotten.
  Transform& Window() {
    // Asking for the window loads it, and loading sends a request for a report. The list is
    // cleared after that, so a test counts only messages that it caused itself.
    Transform& transform = Transform::Shared();
    transform.window();
    sent_.clear();
    return transform;
  }

  // A selection tool's report of an unscaled 40 x 40 mm selection, everything editable.
  static void Report(RI::IDocument* document, float scaleX = 1, float scaleY = 1, Kinds available = {
                                                                                       RI::SelectionTransformWidth,
                                                                                       RI::SelectionTransformHeight,
                                                                                       RI::SelectionTransformRotation,
                                                                                       RI::SelectionTransformSheerX,
                                                                                       RI::SelectionTransformSheerY}) {
    Transform::Value value;
    value.scaleX = scaleX;
    value.scaleY = scaleY;
    // Sizes on the channel are unscaled and in tenths of a millimetre: 400 with a scale of 1 shows
    // as 40 mm, and with a scale of 2 as 80 mm.
    value.width = 400;
    value.height = 400;
    // The angle field shows a quarter turn more than the value: 300 + 90 = 390, which is 30 after
    // a full turn is taken off.
    value.rotation = 300;
    value.available = std::move(available);
    // The availability kind has to be in the set as well, since it is what makes the window take
    // over the list of editable fields.
    RI::g_selectionTransformNotification.Notify(
        Kinds{RI::SelectionTransformWidth, RI::SelectionTransformHeight, RI::SelectionTransformRotation,
              RI::SelectionTransformSheerX, RI::SelectionTransformSheerY, RI::SelectionTransformAvailability},
        value, document, RI::SelectionNotifyReport);
  }

  // As the user: the field's text replaced, then Return.
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }

  // Time moves only when a test advances it, so the half-second delay can be checked to the
  // hundredth without waiting.
  Runtime::ManualScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  std::vector<Sent> sent_;
  // Declared after the list of messages and so destroyed before it: the observer writes to that
  // list.
  KyvSoftware::CNotifierBucket bucket_;
};

TEST_F(TransformTest, AWidthIsSentAsItsScaleHalfASecondAfterTheLastEdit) {
  Document* document = NewDocument();
  Transform& transform = Window();
  Report(document->pdDoc());
  EXPECT_EQ(transform.originalWidth(), 40.0f);
  EXPECT_EQ(transform.width(), 40.0f);

  Type(transform.tfWidth(), "50");
  EXPECT_EQ(transform.width(), 50.0f);
  // The new width over the unscaled one: 50 / 40 = 1.25, shown as 125 per cent.
  EXPECT_EQ(transform.scaleX(), 1.25f);
  EXPECT_EQ(transform.scaleXField()->text(), "125");
  scheduler_.Advance(0.49);
  EXPECT_TRUE(sent_.empty());
  scheduler_.Advance(0.01);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].kinds, Kinds{RI::SelectionTransformWidth});
  EXPECT_EQ(sent_[0].value.scaleX, 1.25f);
  // A default value with only the scale set. Comparing the whole value with it proves that no
  // other member was filled in.
  Transform::Value rest;
  rest.scaleX = 1.25f;
  EXPECT_EQ(sent_[0].value, rest) << "the width itself is not sent";
  EXPECT_EQ(sent_[0].document, document->pdDoc());
  EXPECT_EQ(sent_[0].context, RI::SelectionNotifyApply);

  // Two edits 0.3 s apart are one send.
  sent_.clear();
  // The second edit starts the half second afresh. It falls at 0.3 s, so nothing has gone out at
  // 0.6 s, and the send comes at 0.8 s. It carries the later scale of 1.5 and not the 45 / 40 =
  // 1.125 of the first edit.
  transform.setWidth(45);
  scheduler_.Advance(0.3);
  transform.setScaleX(1.5f);
  EXPECT_EQ(transform.width(), 60.0f);
  scheduler_.Advance(0.3);
  EXPECT_TRUE(sent_.empty());
  scheduler_.Advance(0.2);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].value.scaleX, 1.5f);
}

TEST_F(TransformTest, ADocumentSwitchFirstSendsThePendingBatchToTheFirstDocument) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  MakeCurrent(*first);
  Transform& transform = Window();
  Report(first->pdDoc());
  transform.setHeight(20);
  // The switch sends the waiting edit at once, though the clock has not moved. Its order matters:
  // the height must reach the first document before the window asks the second for a report.
  MakeCurrent(*second);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].context, RI::SelectionNotifyApply);
  EXPECT_EQ(sent_[0].document, first->pdDoc());
  EXPECT_EQ(sent_[0].kinds, Kinds{RI::SelectionTransformHeight});
  EXPECT_EQ(sent_[0].value.scaleY, 0.5f);
  EXPECT_EQ(sent_[1].context, RI::SelectionNotifyRequestReport);
  EXPECT_EQ(sent_[1].document, second->pdDoc());
  EXPECT_FALSE(transform.hasPendingChanges());
  // Runs past the time at which the edit would have been sent, to show that it does not go out a
  // second time.
  scheduler_.Advance(1.0);
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TransformTest, TheBatchOfAClosedDocumentIsDroppedAndLaterEditsReachTheirOwn) {
  Document* closing = NewDocument();
  Document* staying = NewDocument();
  MakeCurrent(*closing);
  Transform& transform = Window();
  Report(closing->pdDoc());
  transform.setWidth(50);
  closing->UpdateChangeCount(DocumentBase::ChangeCleared);
  ASSERT_TRUE(controller_.CloseDocument(*closing));
  ProcessEvents();
  scheduler_.Advance(0.5);
  // Closing may lead to requests for a report, so only messages that would apply a change are
  // ruled out.
  for (const Sent& sent : sent_) EXPECT_NE(sent.context, RI::SelectionNotifyApply);
  EXPECT_FALSE(transform.hasPendingChanges());

  MakeCurrent(*staying);
  sent_.clear();
  // The empty document has not replaced the unscaled 40 mm of the earlier report, so 60 mm is a
  // scale of 60 / 40 = 1.5.
  transform.setWidth(60);
  scheduler_.Advance(0.5);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].document, staying->pdDoc());
  EXPECT_EQ(sent_[0].value.scaleX, 1.5f);
}

TEST_F(TransformTest, TheLockKeepsTheRatioTakenWhenItWasClicked) {
  Document* document = NewDocument();
  Transform& transform = Window();
  // The scales are 1 and 2 over an unscaled 40 x 40 mm, so the window shows 40 x 80 mm when the
  // lock is clicked.
  Report(document->pdDoc(), 1, 2);
  ASSERT_EQ(transform.height(), 80.0f);
  const QImage open = transform.proportionalImage();
  QTest::mouseClick(transform.proportionalButton(), Qt::LeftButton);
  EXPECT_TRUE(transform.proportional());
  EXPECT_TRUE(transform.proportionalButton()->isChecked());
  EXPECT_EQ(transform.proportionalImage(), ImageNamed(Transform::kLockedImageName)->image);
  EXPECT_NE(transform.proportionalImage(), open);

  // The width follows at half the height, 15 mm. Against the unscaled 40 mm the scales are 30 / 40
  // = 0.75 and 15 / 40 = 0.375, still one to two.
  transform.setHeight(30);
  EXPECT_EQ(transform.width(), 15.0f);
  EXPECT_EQ(transform.scaleY(), 0.75f);
  EXPECT_EQ(transform.scaleX(), 0.375f);
  scheduler_.Advance(0.5);
  ASSERT_EQ(sent_.size(), 1u);
  // One edit under the lock changes both sides, so both kinds go out in a single message.
  EXPECT_EQ(sent_[0].kinds, (Kinds{RI::SelectionTransformWidth, RI::SelectionTransformHeight}));
  EXPECT_EQ(sent_[0].value.scaleX, 0.375f);
  EXPECT_EQ(sent_[0].value.scaleY, 0.75f);

  // Every report turns the lock off.
  Report(document->pdDoc());
  EXPECT_FALSE(transform.proportional());
  EXPECT_FALSE(transform.proportionalButton()->isChecked());
  EXPECT_EQ(transform.proportionalImage(), open);
  sent_.clear();
  // With the lock open again, a new height leaves the width at 40 mm.
  transform.setHeight(60);
  EXPECT_EQ(transform.width(), 40.0f);
}

TEST_F(TransformTest, AnglesAndShearsShowAQuarterTurnOnAndAreSentAtOnce) {
  Document* document = NewDocument();
  Transform& transform = Window();
  Report(document->pdDoc());
  EXPECT_EQ(transform.angleField()->text(), "30");
  EXPECT_EQ(transform.sheerXField()->text(), "90");
  // The way back takes the quarter turn off: 60 - 90 = -30, which is kept as 330.
  Type(transform.angleField(), "60");
  EXPECT_EQ(transform.angle(), 330.0f);
  // The clock has not been advanced: angles do not wait for the half second.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].kinds, Kinds{RI::SelectionTransformRotation});
  EXPECT_EQ(sent_[0].value.rotation, 330.0f);
  EXPECT_EQ(sent_[0].document, document->pdDoc());

  Type(transform.sheerYField(), "100");
  // A shear typed as 100 is sent as 10, by the same quarter turn as the angle.
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].kinds, Kinds{RI::SelectionTransformSheerY});
  EXPECT_EQ(sent_[1].value.sheerY, 10.0f);

  // What is no number shows the angle again and sends nothing.
  Type(transform.angleField(), "north");
  EXPECT_EQ(transform.angleField()->text(), "60");
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TransformTest, ReportsSetWhatCanBeEditedAndOnlyReportsChangeTheWindow) {
  Document* document = NewDocument();
  Transform& transform = Window();
  EXPECT_FALSE(transform.tfWidth()->isEnabled()) << "nothing selected in the new document";
  Report(document->pdDoc(), 1, 1,
         {RI::SelectionTransformWidth, RI::SelectionTransformHeight, RI::SelectionTransformRotation});
  EXPECT_TRUE(transform.widthAvailable() && transform.heightAvailable() && transform.rotateAvailable());
  EXPECT_FALSE(transform.sheerXAvailable() || transform.sheerYAvailable());
  EXPECT_TRUE(transform.tfWidth()->isEnabled());
  EXPECT_TRUE(transform.scaleYField()->isEnabled());
  EXPECT_TRUE(transform.angleField()->isEnabled());
  EXPECT_FALSE(transform.sheerXField()->isEnabled());

  // These two contexts are what the window itself sends. If it took them for reports, the width
  // would fall to 10 mm and the fields would be switched off.
  for (Transform::Context context : {RI::SelectionNotifyApply, RI::SelectionNotifyRequestReport}) {
    Transform::Value value;
    value.width = 100;
    value.available = {};
    RI::g_selectionTransformNotification.Notify(Kinds{RI::SelectionTransformWidth, RI::SelectionTransformAvailability},
                                                value, nullptr, context);
    EXPECT_EQ(transform.width(), 40.0f);
    EXPECT_TRUE(transform.widthAvailable());
  }

  // Nothing selected: the extra kind is passed over, nothing can be edited.
  RI::g_selectionTransformNotification.Notify(
      Kinds{RI::SelectionTransformNothingSelected, RI::SelectionTransformAvailability}, Transform::Value(),
      document->pdDoc(), RI::SelectionNotifyReport);
  // Availability came with an empty list, so every field is off. The width was not among the
  // kinds, so the last one shown stays.
  EXPECT_FALSE(transform.widthAvailable() || transform.heightAvailable() || transform.rotateAvailable());
  EXPECT_EQ(transform.width(), 40.0f);

  // A size below 0.01 mm takes its field away until the next report.
  Report(document->pdDoc());
  transform.setWidth(0.005f);
  EXPECT_FALSE(transform.widthAvailable());
  EXPECT_TRUE(transform.heightAvailable());
}

TEST_F(TransformTest, WithoutACurrentDocumentNothingIsCollectedOrSent) {
  // A window of the test's own, not the shared one, made while no document is open. It still asks
  // for a report on loading, with a null document.
  Transform transform;
  transform.window();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].context, RI::SelectionNotifyRequestReport);
  EXPECT_EQ(sent_[0].document, nullptr);
  sent_.clear();
  transform.setWidth(50);
  transform.setAngle(20);
  transform.angleChanged();
  EXPECT_FALSE(transform.hasPendingChanges());
  scheduler_.Advance(1.0);
  EXPECT_TRUE(sent_.empty());
  // The window keeps the number typed even though there is no document to send it to.
  EXPECT_EQ(transform.width(), 50.0f);
}

TEST_F(TransformTest, TheSizeFieldsFollowTheUnitsAndTheirLimits) {
  Document* document = NewDocument();
  Transform& transform = Window();
  Report(document->pdDoc());
  EXPECT_EQ(transform.tfWidth()->text(), "40 mm");
  // Storing the preference and announcing it are separate steps; the fields are read again only
  // after the notice below.
  RI::PreferencesHolder::updatePreferences([](RI::Preferences preferences) {
    preferences.units = Runtime::DefaultsValue(1);
    return preferences;
  });
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  // 40 mm / 25.4 = 1.5748 inches, shown with three decimals.
  EXPECT_EQ(transform.tfWidth()->text(), "1.575 \"");
  // A number without a unit is read in the current one: 2 inches are 50.8 mm.
  Type(transform.tfHeight(), "2");
  EXPECT_EQ(transform.height(), 50.8f);

  // Beyond 1000 mm the entry is refused with the range message.
  Type(transform.tfHeight(), "1200mm");
  EXPECT_EQ(transform.height(), 50.8f);
  ASSERT_FALSE(dialogs_.alerts.empty());
}

TEST_F(TransformTest, TransformFromTwoWindowsBringsTheSameWindowForward) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  // Holds because each test's fixture releases the shared window at its end.
  EXPECT_EQ(Transform::SharedIfMade(), nullptr);
  first->PerformAction("transform:", nullptr);
  Transform* made = Transform::SharedIfMade();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->window()->isVisible());
  // Hidden first, so that its being visible later can come only from the second document's action.
  made->window()->hide();
  second->PerformAction("transform:", nullptr);
  EXPECT_EQ(Transform::SharedIfMade(), made);
  EXPECT_TRUE(made->window()->isVisible());
  EXPECT_TRUE(second->respondsToSelector("transform:"));
}

TEST_F(TransformTest, TheHelpButtonAsksForItsPage) {
  struct HelpTarget : Runtime::IActionTarget {
    bool RespondsToAction(const std::string& action) const override { return action == "launchMireloHelp:"; }
    void PerformAction(const std::string&, void* sender) override {
      senders.push_back(static_cast<QObject*>(sender)->objectName());
    }
    QStringList senders;
  } help;
  // The target is the only one in the chain, so the button's action can reach nothing else. It is
  // a local, hence the empty chain set after the click.
  SetApplicationChain([&help] { return std::vector<Runtime::IActionTarget*>{&help}; });
  Transform& transform = Window();
  QTest::mouseClick(transform.helpButton(), Qt::LeftButton);
  SetApplicationChain({});
  EXPECT_EQ(help.senders, QStringList{"sheet_transform_help"});
}

TEST_F(TransformTest, EditsReachTheSelectionThroughTheCanvasSelectionTool) {
  Document* document = NewDocument();
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  auto square = RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 400, 400), true, RI::ExportTesting::kRed);
  root.ChildAdd(square);
  square->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  Transform& transform = Transform::Shared();
  transform.orderFront(nullptr);
  // No report is made up in this test: the canvas selection tool measured the square and answered
  // the window's request.
  ASSERT_EQ(transform.width(), 40.0f) << "the request on loading was answered";
  EXPECT_TRUE(transform.widthAvailable());
  EXPECT_EQ(transform.angleField()->text(), "90");

  Type(transform.tfWidth(), "50");
  scheduler_.Advance(0.5);
  const auto bounds = RI::GetBoundBoxT(*square, false, RI::CMatrix3x3());
  ASSERT_TRUE(bounds);
  // The drawing is measured in tenths, so 50 mm is 500; the height keeps its 400 because the lock
  // is open.
  EXPECT_NEAR(bounds->width, 500.0f, 0.01f);
  EXPECT_NEAR(bounds->height, 400.0f, 0.01f);
  const auto step = document->pdDoc()->UndoRedo()->CanUndo();
  ASSERT_TRUE(step);
  EXPECT_EQ(*step, "undo.transform");
  // The tool's report of its change.
  EXPECT_EQ(transform.scaleX(), 1.25f);
  EXPECT_EQ(transform.width(), 50.0f);

  document->Window()->resize(700, 400);
  transform.window()->adjustSize();
  ProcessEvents();
  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(transform.window()->grab().save(folder + "/transform-window.png", "PNG"));
}

// With the lock closed every field shows the selection as an edit leaves it, which is
// what measuring it anew finds: a shape of 30 x 37.5 mm, and one 40 mm wide already shown
// at 75 % when the lock was closed. The lock keeps the scales' ratio, never the sizes'.
TEST_F(TransformTest, WithTheLockClosedEveryFieldShowsTheSelectionAsItNowIs) {
  struct Case {
    const char* name;
    float unscaledWidth;       // tenths; the height is 37.5 mm
    const char* widthBefore;   // typed before the lock closes, or null
    // A pointer to the getter of the field to type into, so that one loop can edit the width, the
    // height or a scale.
    QLineEdit* (Transform::*field)() const;
    const char* typed;
    const char* width;
    const char* height;
    const char* scaleX;
    const char* scaleY;
    float measuredWidth, measuredHeight;  // tenths
  };
  // 40 / 30 is 133.33 per cent, which takes 37.5 mm to 50. 45 / 37.5 is 120 per cent, which takes
  // 30 mm to 36. In the last case 30 / 40 leaves scale X at 75 per cent before the lock closes;
  // going back to 100 multiplies it by 4 / 3, and scale Y goes from 100 to 133.33.
  const Case cases[] = {
      {"a width", 300, nullptr, &Transform::tfWidth, "40", "40 mm", "50 mm", "133.33", "133.33", 400, 500},
      {"a height", 300, nullptr, &Transform::tfHeight, "45", "36 mm", "45 mm", "120", "120", 360, 450},
      {"a scale", 300, nullptr, &Transform::scaleXField, "80", "24 mm", "30 mm", "80", "80", 240, 300},
      {"a width after a scaled width", 400, "30", &Transform::tfWidth, "40", "40 mm", "50 mm", "100", "133.33", 400,
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document* document = NewDocument();
    auto shape = RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, c.unscaledWidth, 375), true,
                                                 RI::ExportTesting::kRed);
    document->pdDoc()->RootNode()->Get()->ChildAdd(shape);
    shape->AddFlags(RI::kNodeSelected);
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    Transform& transform = Transform::Shared();
    transform.orderFront(nullptr);
    if (c.widthBefore != nullptr) {
      Type(transform.tfWidth(), c.widthBefore);
      // Lets the first edit reach the drawing before the lock closes, so it is not collected
      // together with the edit under test.
      scheduler_.Advance(0.5);
    }
    ASSERT_EQ(transform.tfHeight()->text(), "37.5 mm");
    QTest::mouseClick(transform.proportionalButton(), Qt::LeftButton);
    ASSERT_TRUE(transform.proportional());

    Type((transform.*c.field)(), c.typed);
    // Width, height, scale X and scale Y as the fields show them.
    const auto fields = [&transform] {
      return QStringList{transform.tfWidth()->text(), transform.tfHeight()->text(), transform.scaleXField()->text(),
                         transform.scaleYField()->text()}
          .join(" | ")
          .toStdString();
    };
    const std::string shown = std::string(c.width) + " | " + c.height + " | " + c.scaleX + " | " + c.scaleY;
    EXPECT_EQ(fields(), shown);
    scheduler_.Advance(0.5);
    // Applying the change must neither alter a field through rounding nor open the lock.
    EXPECT_EQ(fields(), shown) << "after the send";
    EXPECT_TRUE(transform.proportional());
    const auto bounds = RI::GetBoundBoxT(*shape, false, RI::CMatrix3x3());
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->width, c.measuredWidth, 0.05f);
    EXPECT_NEAR(bounds->height, c.measuredHeight, 0.05f);

    // Measured again, as after selecting it anew: the size shown, both scales 100 %.
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    // Measuring anew makes the present size the unscaled one, so the sizes stay as they were and
    // both scales return to 100.
    transform.requestTransformSelectionNotification();
    EXPECT_EQ(fields(), std::string(c.width) + " | " + c.height + " | 100 | 100");
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

// A width typed is the width read back when the selection is measured again: a group of
// paths whose line is hidden ("No line", 0.25 mm wide) and a shape of the lattice. The
// tool reported the unscaled size in whole tenths, so the scale sent from 12.3 mm for a
// group 12.34 mm wide made 60 mm into 60.2.
TEST_F(TransformTest, AWidthTypedIsTheWidthReadBack) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<RI::CKyvCurvePath>> paths;
    bool grouped;
    const char* typed;
    float width;
  };
  // Changes the path it is given and hands the same one back, so it can be used inside the table
  // of cases. The 2.5 is in tenths, like the other sizes of the drawing.
  const auto hidden = [](std::shared_ptr<RI::CKyvCurvePath> path) {
    path->GetLine().m_visible = false;
    path->GetLine().m_width = 2.5f;
    return path;
  };
  // The shape of the lattice whose width lies farthest from whole tenths.
  const auto lattice = RI::ExportTesting::GridOfFilledShapes(9);
  std::vector<std::shared_ptr<RI::CKyvCurvePath>> shape(1);
  // Below any possible distance, so the first shape is taken even if its width is a whole number
  // of tenths.
  float farthest = -1;
  for (const auto& kid : lattice->RootNode()->Get()->GetKids()) {
    auto path = std::dynamic_pointer_cast<RI::CKyvCurvePath>(kid);
    const float width = RI::GetBoundBoxT(*path, false, RI::CMatrix3x3())->width;
    // The distance to the nearest whole tenth, from 0 to 0.5: a width of 123.4 gives 0.4.
    if (std::fabs(width - std::round(width)) > farthest) {
      farthest = std::fabs(width - std::round(width));
      shape[0] = path;
    }
  }
  // Taken out of the lattice before it is added to another drawing, so that it never has two
  // parents. The pointer kept in the vector holds it alive in between.
  lattice->RootNode()->Get()->ChildRemove(shape[0].get());
  // The second square runs from 20 to 101.3 and lies within the first one's 0 to 123.4, so the
  // group is 123.4 tenths wide, a width that whole tenths cannot hold.
  const Case cases[] = {
      {"group without line",
       {hidden(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 123.4f, 80), true, 0xFF0000FFu)),
        hidden(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(20, 90, 101.3f, 160), true, 0xFF00FF00u))},
       true, "60", 60.0f},
      {"a shape of the lattice", shape, false, "14", 14.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document* document = NewDocument();
    RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
    if (c.grouped) {
      auto group = std::make_shared<RI::CGroup>();
      for (const auto& path : c.paths) group->ChildAdd(path);
      root.ChildAdd(group);
    } else {
      for (const auto& path : c.paths) root.ChildAdd(path);
    }
    // The flag is set on the paths themselves, even when a group holds them.
    for (const auto& path : c.paths) path->AddFlags(RI::kNodeSelected);
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    Transform& transform = Transform::Shared();
    transform.orderFront(nullptr);
    Type(transform.tfWidth(), c.typed);
    scheduler_.Advance(0.5);
    // Compared exactly: the report that follows the change must give back the very number typed.
    // The measurement below starts from the changed paths and is allowed 0.01 mm.
    EXPECT_EQ(transform.width(), c.width) << "as the tool reports its change";
    // Measured again, as after selecting it anew.
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    transform.requestTransformSelectionNotification();
    EXPECT_EQ(transform.scaleX(), 1.0f);
    EXPECT_NEAR(transform.width(), c.width, 0.01f);
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

}  // namespace

}  // namespace transform_test
