#pragma once
// The test-function menu without its platform: the list kept from the building of the
// menu until an entry is chosen, and the running of the chosen entry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TestFunctions.h"

using TestFunctionList = std::vector<KyvSoftware::RorodIdev::TestFunction>;

// Runs the first entry of the list with the number, if there is one; the list is released
// before this returns, whatever happened. An exception of the function is not passed on:
// its message is answered instead.
std::optional<std::string> RunTestFunctionWithNumber(std::shared_ptr<const TestFunctionList> list,
                                                     std::uint32_t number);
