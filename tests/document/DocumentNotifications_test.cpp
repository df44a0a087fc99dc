/*
 * Checks the flag set that travels with a document change and the global hooks that announce one.
 * A hook is a replaceable function object: the default one posts to the document-did-change
 * centre, so the tests subscribe there and watch the far end of the route. The hooks are shared by
 * the whole process, so a test that swaps one has to put it back before the next test runs.
 */
#include "document/DocumentNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentTestSupport.h"

namespace document_notifications_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Describe;
using DocumentTest::Event;
using DocumentTest::EventLog;

namespace {

TEST(DocumentChangeFlags, RepeatedFlagsCollapse) {
  const DocumentChangeFlags flags{EDocumentChangeFlag::Selection, EDocumentChangeFlag::Objects,
                                  EDocumentChangeFlag::Selection};
  EXPECT_EQ(flags.Size(), 2u);
  EXPECT_TRUE(flags.Contains(EDocumentChangeFlag::Objects));
  EXPECT_TRUE(flags.Contains(EDocumentChangeFlag::Selection));
  EXPECT_FALSE(flags.Contains(EDocumentChangeFlag::Background));
  EXPECT_EQ(flags, (DocumentChangeFlags{EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection}));
  // Iteration goes by enum value, not by the order given: Selection (1) was named first, yet
  // Objects (0) is printed first.
  EXPECT_EQ(Describe(flags), "change 0 1");
}

// Each default hook posts its single flag, with the document and sender it was given, to
// every observer in the order they were added.
TEST(DocumentHooks, DefaultsPostTheirFlagToEveryObserverInOrder) {
  struct Case {
    const char* name;
    DocumentHook* hook;
    const char* expected;
  };
  const Case cases[] = {
      {"appearance", &g_ntfyObjectAppearanceDidChange, "change 0"},
      {"selection", &g_ntfySelectionDidChange, "change 1"},
  };
  const auto document = MakeDocument();
  int sender = 0;
  for (const Case& c : cases) {
    std::vector<std::string> order;
    // Declared after the vector its observers write to, so it is destroyed first. A new bucket for
    // each case also keeps the previous case's observers out of the count.
    KyvSoftware::CNotifierBucket bucket;
    for (const char* who : {"a", "b"}) {
      bucket.AddObserver(
          [&order, who, &document, &sender](IDocument* d, const DocumentChangeFlags& f, void* s) {
            EXPECT_EQ(d, document.get());
            EXPECT_EQ(s, &sender);
            order.push_back(std::string(who) + " " + Describe(f));
          },
          g_ntfyDocumentDidChange);
    }
    (*c.hook)(document.get(), &sender);
    EXPECT_EQ(order, (std::vector<std::string>{std::string("a ") + c.expected, std::string("b ") + c.expected}))
        << c.name;
  }
}

TEST(DocumentHooks, AReplacedHookRedirectsTheAnnouncement) {
  const DocumentHook saved = g_ntfyObjectAppearanceDidChange;
  int redirected = 0;
  g_ntfyObjectAppearanceDidChange = [&redirected](IDocument*, void*) { ++redirected; };
  EventLog log;
  const auto document = MakeDocument();
  g_ntfyObjectAppearanceDidChange(document.get(), nullptr);
  g_ntfyObjectAppearanceDidChange = saved;
  EXPECT_EQ(redirected, 1);
  // The post is made by the default hook itself, so replacing the hook silences the centre
  // altogether.
  EXPECT_TRUE(log.events.empty());
}

}  // namespace

}  // namespace document_notifications_test
