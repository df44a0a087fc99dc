/*
 * Checks the hooks that carry document clipboard bytes to and from Qt's system clipboard, first on
 * their own and then through a document's copy and paste. The fixture installs the hooks before
 * each test and puts inert ones in their place afterwards, because they outlast a single test. A
 * write stores the bytes under one private MIME type, and a read gives a value if that type is
 * present, which is how a paste crosses from one document to another.
 */
#include "ui/services/ClipboardFunctions.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/DocumentTestSupport.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"

namespace KyvSoftware::RorodIdev {
namespace clipboard_test {
namespace {

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override { RegisterClipboardFunctions(ClipboardTargetPlatform); }
  void TearDown() override {
    SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
    QGuiApplication::clipboard()->clear();
  }
};

TEST_F(ClipboardTest, BytesWrittenAreReadBackUnderOurType) {
  // The zero inside and the 255 at the end would expose a path that handles the bytes as a C
  // string or as text.
  const ClipboardBytes bytes = {'%', 'L', 'X', 'F', 'F', 0, 1, 2, 255};
  ASSERT_TRUE(GetClipboardWriteFunction()(bytes));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("application/x-org.corvian-fyx.clipboard.v1"));
  const optional<ClipboardBytes> read = GetClipboardReadFunction()();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read.value(), bytes);
}

TEST_F(ClipboardTest, OtherDataIsNotOurs) {
  QGuiApplication::clipboard()->setText("12,5");
  EXPECT_FALSE(GetClipboardReadFunction()().has_value());

  // The clipboard takes ownership of this object, so it is not deleted here. Its type differs from
  // ours in the final version number alone.
  auto* mime = new QMimeData();
  mime->setData("application/x-org.corvian-fyx.clipboard.v2", QByteArray("x"));
  QGuiApplication::clipboard()->setMimeData(mime);
  EXPECT_FALSE(GetClipboardReadFunction()().has_value());
}

TEST_F(ClipboardTest, OnlyThePlatformTargetInstallsHooks) {
  bool called = false;
  SetClipboardWriteFunction([&](const ClipboardBytes&) {
    called = true;
    return false;
  });
  // Neither call may replace the function set above; if one did, the write below would leave
  // called false.
  RegisterClipboardFunctions(ClipboardTargetNone);
  RegisterClipboardFunctions(static_cast<EClipboardTarget>(7));
  GetClipboardWriteFunction()({1});
  EXPECT_TRUE(called);
}

TEST_F(ClipboardTest, CopiedObjectPastesIntoAnotherDocumentThroughTheSystemClipboard) {
  std::unique_ptr<IDocument> source = MakeDocument();
  std::shared_ptr<CKyvCurvePath> leaf = DocumentTest::Square(10, 10, 50, L"leaf");
  DocumentTest::Root(*source).ChildAdd(leaf);
  leaf->AddFlags(kNodeSelected);
  ASSERT_TRUE(source->Selection()->Copy(EDryRun::Perform));

  std::unique_ptr<IDocument> target = MakeDocument();
  // The dry run answers whether a paste is possible. The single child counted below shows that it
  // added nothing itself.
  ASSERT_TRUE(target->Selection()->Paste(EDryRun::DryRun, nullptr));
  ASSERT_TRUE(target->Selection()->Paste(EDryRun::Perform, nullptr));
  const CRoot& pasted = DocumentTest::Root(*target);
  ASSERT_EQ(pasted.GetKids().size(), 1u);
  EXPECT_EQ(pasted.GetKids().front()->GetName(), L"leaf");

  // Something else on the clipboard: nothing to paste.
  QGuiApplication::clipboard()->setText("leaf");
  EXPECT_FALSE(target->Selection()->Paste(EDryRun::DryRun, nullptr));
}

}  // namespace
}  // namespace clipboard_test
}  // namespace KyvSoftware::RorodIdev
