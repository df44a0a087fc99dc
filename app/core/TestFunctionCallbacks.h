#pragma once
// What the application hands the test functions: a message box and a file chooser.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// Cancel when the user chose "Cancel", OK for any other answer.
enum class ETestFunctionMsgBoxResult : std::int32_t {
  Cancel = 0,
  OK = 1,
};

// Shows a UTF-8 text with the buttons "OK" and "Cancel" and waits for the answer.
using TestFunctionMessageBox = std::function<ETestFunctionMsgBoxResult(std::string)>;
// The chosen files as UTF-8 paths; absent when the user cancelled.
using TestFunctionChooseFiles = std::function<optional<std::vector<std::string>>()>;

}  // namespace KyvSoftware::RorodIdev
