/*
 * Checks the hooks that carry drawing bytes to and from the Qt clipboard.
 * RegisterClipboardFunctions installs a read and a write function, which the tests fetch through
 * the getters and compare with what QClipboard holds under the versioned MIME type.
 */
#include "ui/ClipboardFunctions.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/selection/ClipboardHooks.h"

namespace KyvSoftware::RorodIdev {
namespace {

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override { RegisterClipboardFunctions(ClipboardTargetPlatform); }
  void TearDown() override {
    // The hooks outlive a test, so they are replaced by ones that read nothing and refuse to
    // write.
    SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
    QGuiApplication::clipboard()->clear();
  }
};

TEST_F(ClipboardTest, BytesWrittenAreReadBackUnderOurType) {
  // The zero and the 255 would be lost or changed if the bytes were handled as a C string or as
  // UTF-8 text.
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

  auto* mime = new QMimeData();
  mime->setData("application/x-org.corvian-fyx.clipboard.v2", QByteArray("x"));
  // The clipboard takes ownership of mime, so it is not deleted here. Its type differs from ours
  // just in the version.
  QGuiApplication::clipboard()->setMimeData(mime);
  EXPECT_FALSE(GetClipboardReadFunction()().has_value());
}

TEST_F(ClipboardTest, OnlyThePlatformTargetInstallsHooks) {
  bool called = false;
  SetClipboardWriteFunction([&](const ClipboardBytes&) {
    called = true;
    return false;
  });
  RegisterClipboardFunctions(ClipboardTargetNone);
  RegisterClipboardFunctions(static_cast<EClipboardTarget>(7));
  // Neither the none target nor the unknown value 7 may replace the hook set above, so the call
  // still reaches it.
  GetClipboardWriteFunction()({1});
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace KyvSoftware::RorodIdev
