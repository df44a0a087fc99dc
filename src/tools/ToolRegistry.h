#pragma once
// The rule by which the rest of the system changes the active tool.
#include <string>

#include "fundamentals/Optional.h"
#include "tools/Tools.h"

namespace KyvSoftware::RorodIdev {

// Makes the default tool current unless a selection tool is ("selectBox", "selectDefault"
// or "selectPoint"). A temporary tool on top of a selection tool counts as not one; with
// no default set nothing changes.
inline void SelectDefaultActionToolIfNotSelectionTool(Tools::ITools& tools) {
  const optional<std::string> defaultName = tools.GetDefaultActionToolName();
  const optional<std::string> current = tools.CurrentActionToolName(true);
  if (current && (*current == "selectBox" || *current == "selectDefault" || *current == "selectPoint")) return;
  if (defaultName) tools.SelectActionTool(*defaultName);
}

}  // namespace KyvSoftware::RorodIdev
