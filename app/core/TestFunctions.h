#pragma once
// The in-house menu of document and tool operations for trying features out, without its
// platform: named entries with the function each runs, and separators between groups. It
// is offered only when the environment switch "KYV_PD_ALLOW_TEST_MENU" begins with '1'.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/TestFunctionCallbacks.h"
#include "document/canvas/Tools.h"
#include "draw/LineProperties.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

// A separator has id 0, an empty name and no function.
struct TestFunction {
  bool isSeparator = false;
  std::uint32_t id = 0;
  std::string name;  // UTF-8
  std::function<void()> function;
};

// The switch as it was at the first call in this process.
bool IsTestMenuAllowed();

// The entries in menu order, numbered from firstId (separators take no number). They keep
// references to document and tools, so the list must not outlive them; a callback left
// empty throws std::bad_function_call when an entry that uses it runs.
std::vector<TestFunction> MakeTestFunctionList(std::uint32_t firstId, IDocument& document, Tools::ITools& tools,
                                               TestFunctionMessageBox messageBox,
                                               TestFunctionChooseFiles chooseFiles);

// An entry's function that applies change to the line of every path of the drawing, as
// one undo step "Change Line", and then announces the new appearance (also when the
// drawing has no path, which stores no step).
std::function<void()> MakeLineChangeFunction(IDocument& document, std::function<void(LineProperties&)> change);

// The drawing file written beside a chosen file: a final ".svg" of any case replaced by
// ".fyx", else ".fyx" appended.
std::string ConvertedDrawingPath(const std::string& path);

// Each chosen file becomes a drawing file beside it (size 1000 x 1000, every fill
// even-odd, the file's contents at the top level), until the first failure, which is
// told through messageBox. An existing drawing file is never replaced, and a failure
// leaves none behind.
void ConvertSVGFilesToDrawings(const TestFunctionMessageBox& messageBox, const TestFunctionChooseFiles& chooseFiles);

}  // namespace KyvSoftware::RorodIdev
