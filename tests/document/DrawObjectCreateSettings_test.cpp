/*
 * Tests the fill and line that new objects start out with. A document without a record of its own
 * reads the application's; an update or a set gives it one, and clearing or destroying the
 * document takes it away again. The source field of a record that is read tells which one
 * answered: 1 for the document's, 2 for the application's. The application's record is shared by
 * the whole process, so the test that replaces it has to restore it.
 */
#include "document/DrawObjectCreateSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/IDocument.h"

namespace draw_object_create_settings_test {

using namespace KyvSoftware::RorodIdev;

namespace {

// Update functions edit the properties in place and return whether they changed anything. These
// two report no change.
bool Unchanged(LineProperties&) { return false; }
bool UnchangedFill(FillProperties&) { return false; }

TEST(DrawObjectCreateSettings, ANewDocumentReadsTheApplicationsPurple) {
  const auto document = MakeDocument();
  const DrawObjectCreateSettings s = DrawObjectCreateSettingsForDocument(document.get());
  ASSERT_TRUE(s.fill);
  ASSERT_TRUE(s.line);
  EXPECT_EQ(s.fill->m_colour, 0xFFD18EE5u);
  EXPECT_EQ(s.fill->m_type, FillSolid);
  EXPECT_EQ(s.line->m_colour, 0xFFA43CACu);
  EXPECT_TRUE(s.line->m_visible);
  EXPECT_EQ(s.line->m_width, 5.0f);
  EXPECT_EQ(s.source, 2);
  EXPECT_EQ(DrawObjectCreateSettingsForApplication().source, 2);
}

// Source turns from 2 to 1 although both functions returned false: the first update copies the
// application's values into a record for the document.
TEST(DrawObjectCreateSettings, AnUpdateChangingNothingStillGivesTheDocumentItsOwnRecord) {
  const auto document = MakeDocument();
  UpdateDrawObjectsSettings(*document, Unchanged, UnchangedFill);
  const DrawObjectCreateSettings s = DrawObjectCreateSettingsForDocument(document.get());
  EXPECT_EQ(s.source, 1);
  EXPECT_EQ(s.fill->m_colour, 0xFFD18EE5u);
  EXPECT_EQ(s.line->m_colour, 0xFFA43CACu);
}

TEST(DrawObjectCreateSettings, ARecordReadBeforeAnUpdateKeepsItsValues) {
  const auto document = MakeDocument();
  const auto other = MakeDocument();
  // Holds shared pointers to the properties themselves. An update therefore has to write to a new
  // line object; writing to the shared one would change this earlier reading, the other document
  // and the application's record at once.
  const DrawObjectCreateSettings before = DrawObjectCreateSettingsForDocument(document.get());
  UpdateDrawObjectsSettings(
      *document,
      [](LineProperties& line) {
        line.m_colour = 0xFF112233;
        return true;
      },
      UnchangedFill);
  EXPECT_EQ(before.line->m_colour, 0xFFA43CACu);
  const DrawObjectCreateSettings after = DrawObjectCreateSettingsForDocument(document.get());
  EXPECT_EQ(after.line->m_colour, 0xFF112233u);
  // Compares addresses, not colours.
  EXPECT_EQ(after.fill, before.fill) << "an unchanged fill is shared, not copied";
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(other.get()).line->m_colour, 0xFFA43CACu);
  EXPECT_EQ(DrawObjectCreateSettingsForApplication().line->m_colour, 0xFFA43CACu);
}

TEST(DrawObjectCreateSettings, ClearingFallsBackToTheApplication) {
  const auto document = MakeDocument();
  ClearDrawObjectCreateSettingsForDocument(document.get());  // nothing to clear
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(document.get()).source, 2);

  auto fill = std::make_shared<FillProperties>();
  fill->m_colour = 0xFF00FF00;
  // The source given here, 7, is not kept: reading answers 1, because the number is set by where
  // the record was found.
  SetDrawObjectCreateSettingsForDocument(document.get(), {fill, nullptr, 7});
  DrawObjectCreateSettings own = DrawObjectCreateSettingsForDocument(document.get());
  EXPECT_EQ(own.source, 1);
  EXPECT_EQ(own.fill->m_colour, 0xFF00FF00u);
  // The missing line stays null. The fallback works on the whole record and does not fill single
  // gaps from the application's, so callers have to expect null members.
  EXPECT_EQ(own.line, nullptr);

  ClearDrawObjectCreateSettingsForDocument(document.get());
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(document.get()).source, 2);
}

TEST(DrawObjectCreateSettings, AnUpdateSkipsWhatTheRecordLacks) {
  const auto document = MakeDocument();
  SetDrawObjectCreateSettingsForDocument(document.get(), {nullptr, std::make_shared<LineProperties>(), 0});
  // An empty fill function is never called when there is no fill.
  UpdateDrawObjectsSettings(
      *document,
      [](LineProperties& line) {
        line.m_width = 20;
        return true;
      },
      nullptr);
  const DrawObjectCreateSettings s = DrawObjectCreateSettingsForDocument(document.get());
  EXPECT_EQ(s.fill, nullptr);
  EXPECT_EQ(s.line->m_width, 20.0f);
}

TEST(DrawObjectCreateSettings, AnEmptyFunctionThrowsAndLeavesTheRecord) {
  const auto document = MakeDocument();
  // The nullptr becomes an empty std::function, which throws when called. Source stays 2
  // afterwards, so the half-done update stored no record.
  EXPECT_THROW(UpdateDrawObjectsSettings(*document, nullptr, UnchangedFill), std::bad_function_call);
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(document.get()).source, 2);
  // The lock was released: the store still answers.
  UpdateDrawObjectsSettings(*document, Unchanged, UnchangedFill);
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(document.get()).source, 1);
}

TEST(DrawObjectCreateSettings, ADestroyedDocumentLeavesNoRecord) {
  auto document = MakeDocument();
  const IDocument* address = document.get();
  // Creates a record first, so that there is something for the destruction to remove.
  UpdateDrawObjectsSettings(*document, Unchanged, UnchangedFill);
  document.reset();
  // The address is only a key here; a later document made there must not inherit.
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(const_cast<IDocument*>(address)).source, 2);
}

TEST(DrawObjectCreateSettings, TheApplicationsRecordCanBeReplaced) {
  // Keeps the shared pointers of the current record, so setting it back at the end restores the
  // very same fill and line.
  const DrawObjectCreateSettings original = DrawObjectCreateSettingsForApplication();
  auto line = std::make_shared<LineProperties>();
  line->m_colour = 0xFF000001;
  SetDrawObjectCreateSettingsForApplication({original.fill, line, 1});
  const auto document = MakeDocument();
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(document.get()).line->m_colour, 0xFF000001u);
  // As with a document's record, the source passed in (1) is ignored and the application's answers
  // 2.
  EXPECT_EQ(DrawObjectCreateSettingsForApplication().source, 2);
  // Other tests in this process expect the original purple, so leaving the replacement in place
  // would make them depend on the order of running.
  SetDrawObjectCreateSettingsForApplication(original);
}

}  // namespace

}  // namespace draw_object_create_settings_test
