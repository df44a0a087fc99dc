/*
 * Checks the text and the timing of ResponderChainLogger, which polls a chain through one callback
 * and writes to another when it differs from the last one. The last test covers the localization
 * hook, which must leave the texts unchanged.
 */
#include "core/ResponderChainLogger.h"

#include <gtest/gtest.h>

#include "core/LocalizationHook.h"
#include "fundamentals/Localization.h"

namespace Runtime {
namespace responder_chain_logger_test {
namespace {

TEST(ResponderChainTextTest, OneTabbedLinePerResponder) {
  EXPECT_EQ(ResponderChainText(std::nullopt), "\n");
  EXPECT_EQ(ResponderChainText(std::vector<std::string>{"LXView", "NSClipView", "NSWindow"}),
            "\n\tLXView\n\tNSClipView\n\tNSWindow\n");
}

TEST(ResponderChainLoggerTest, LogsOnlyWhenTheChainChanged) {
  ManualScheduler scheduler;
  std::optional<std::vector<std::string>> chain;
  std::vector<std::string> logged;
  ResponderChainLogger logger(scheduler, [&] { return chain; }, [&](const std::string& text) { logged.push_back(text); });

  // The logger reads chain by reference at each poll, so assigning to it below acts as a focus
  // change.
  logger.Start();
  scheduler.Advance(3.0);
  EXPECT_EQ(logged, std::vector<std::string>{"\n"});  // no key window: one empty line, once

  chain = std::vector<std::string>{"QLineEdit", "QMainWindow"};
  scheduler.Advance(1.0);
  // The second poll finds the same chain and adds no line. Losing the chain later counts as a
  // change again.
  scheduler.Advance(1.0);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[1], "\n\tQLineEdit\n\tQMainWindow\n");

  chain.reset();
  scheduler.Advance(1.0);
  EXPECT_EQ(logged.size(), 3u);
  EXPECT_EQ(scheduler.Pending(), 1u);  // it never stops by itself
}

TEST(LocalizationHookTest, EngagedHookLeavesEveryTextAsTheTableGivesIt) {
  using namespace KyvSoftware::Localization;
  const auto table = MakeEnglishOnlyLocalization();
  std::vector<std::string> before;
  for (int id = 0; id < 140; ++id) before.push_back(table->GetLocalizedString(StringID(id)));
  EngageLocalizationHook();
  for (int id = 0; id < 140; ++id) EXPECT_EQ(table->GetLocalizedString(StringID(id)), before[id]);
  // The hook applies across the process, so it is taken out again for the tests that follow.
  SetLocalizationHook({});
}

}  // namespace
}  // namespace responder_chain_logger_test
}  // namespace Runtime
