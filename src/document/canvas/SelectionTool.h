#pragma once
// What the document asks of the current selection tool, and when it falls back to the
// default tool.
#include <cstdint>
#include <string>

#include "document/DryRun.h"
#include "document/canvas/Tools.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class ISelectionTool {
 public:
  virtual ~ISelectionTool() = default;
  // 1: the tool turned the selection by 45 degrees about its own rotation origin (or, in
  // a dry run, could); 0 or 2: it did not take the request and the document turns the
  // selection its own way.
  virtual std::int32_t Rotate45(EDryRun run) = 0;
};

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
