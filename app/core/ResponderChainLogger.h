#pragma once
// A debugging aid: every second, the key window's chain of responders (the focus chain),
// logged when it changed since the last pass.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Scheduler.h"

namespace Runtime {

// "\n" followed by "\t<description>\n" per responder, first responder first; absent (no
// key window or no first responder) gives "\n".
std::string ResponderChainText(const std::optional<std::vector<std::string>>& chain);

class ResponderChainLogger {
 public:
  using ChainSource = std::function<std::optional<std::vector<std::string>>()>;
  using LogSink = std::function<void(const std::string& text)>;

  ResponderChainLogger(IScheduler& scheduler, ChainSource source, LogSink log)
      : m_pass(scheduler), m_source(std::move(source)), m_log(std::move(log)) {}

  // The first pass, compared with an empty previous text.
  void Start() { ShowFirstResponder(std::string()); }
  // One pass; the next is scheduled 1 s later with this pass's text. Never stops by itself.
  void ShowFirstResponder(const std::string& previous);

 private:
  DelayedCall m_pass;
  ChainSource m_source;
  LogSink m_log;
};

}  // namespace Runtime
