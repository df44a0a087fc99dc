#pragma once
// The canvas's set of tools under their names, and the rule by which the rest of the
// system changes the active tool.
#include <string>

#include "fundamentals/Optional.h"
#include "tools/Tools.h"

namespace KyvSoftware::RorodIdev {

// Registers every action tool under its name with the delegate, makes "selectDefault" the
// default and active tool and adds the passive draw tools; the frame-time tool only when
// KYV_PD_SVG_SHOW_FRAMERATE begins with "1". A delegate without the drawing-document side
// registers nothing. Called once per manager.
void RegisterTools(Tools::ITools& tools, Tools::IToolDelegate& delegate);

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
