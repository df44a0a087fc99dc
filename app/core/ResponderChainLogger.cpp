/*
 * Turns the responder chain into text and logs it when it differs from the previous pass.
 */
#include "core/ResponderChainLogger.h"

namespace Runtime {

std::string ResponderChainText(const std::optional<std::vector<std::string>>& chain) {
  std::string text = "\n";
  if (!chain) return text;
  for (const std::string& description : *chain) {
    text += '\t';
    text += description;
    text += '\n';
  }
  return text;
}

void ResponderChainLogger::ShowFirstResponder(const std::string& previous) {
  std::string text = ResponderChainText(m_source ? m_source() : std::nullopt);
  if (text != previous && m_log) m_log(text);
  // Done last, because the text is moved into the call that starts the next pass.
  m_pass.Schedule(1.0, [this, text = std::move(text)] { ShowFirstResponder(text); });
}

}  // namespace Runtime
