#include "core/TestFunctionMenu.h"

#include <exception>
#include <utility>

std::optional<std::string> RunTestFunctionWithNumber(std::shared_ptr<const TestFunctionList> list,
                                                     std::uint32_t number) {
  // Released on every way out; the entry's function runs from the list it lives in.
  const std::shared_ptr<const TestFunctionList> held = std::move(list);
  if (!held) return std::nullopt;
  for (const KyvSoftware::RorodIdev::TestFunction& entry : *held) {
    if (entry.id != number) continue;
    if (!entry.function) return std::nullopt;
    try {
      entry.function();
    } catch (const std::exception& error) {
      return std::string(error.what());
    } catch (...) {
      return std::string("unknown exception");
    }
    return std::nullopt;
  }
  return std::nullopt;
}
