/*
 * Links the canvas menu's entries to action names, and tool names to titles, through two tables
 * built on first use and kept until the program ends. ActionForKey searches the same list that
 * WellKnownEntries hands out, so an entry added there is found by key with no further change. The
 * entry that finishes a tool is not in that list; its key comes from FinishToolKey.
 */
#include "core/CanvasContextMenuTable.h"

#include <map>

namespace CanvasContextMenu {

namespace V = KyvSoftware::RorodIdev::ContextMenuValues;

const std::vector<std::pair<std::string, KyvSoftware::RorodIdev::CMValue>>& WellKnownEntries() {
  // Built once, at the first call, so the menu values are fixed from then on and the returned
  // reference stays valid for later callers.
  static const std::vector<std::pair<std::string, KyvSoftware::RorodIdev::CMValue>> entries{
      {"undo:", V::Undo()},
      {"redo:", V::Redo()},
      {"copy:", V::Copy()},
      {"cut:", V::Cut()},
      {"paste:", V::Paste()},
      {"duplicateSelected:", V::Duplicate()},
      {"delete:", V::Delete()},
      {"zaZoomToFit:", V::ZoomToFit()},
      {"zaZoomToDesigns:", V::ZoomDesigns()},
      {"zaZoom25:", V::Zoom25()},
      {"zaZoom50:", V::Zoom50()},
      {"zaZoom75:", V::Zoom75()},
      {"zaZoom100:", V::Zoom100()},
      {"zaZoom200:", V::Zoom200()},
      {"zaZoom400:", V::Zoom400()},
      {"zaZoom800:", V::Zoom800()},
      {"backgroundOff:", V::BackgroundOff()},
      {"backgroundFade25:", V::BackgroundFade25()},
      {"backgroundFade50:", V::BackgroundFade50()},
      {"backgroundFade75:", V::BackgroundFade75()},
      {"backgroundOn:", V::BackgroundOn()},
  };
  return entries;
}

std::optional<std::string> ActionForKey(const std::string& key) {
  for (const auto& [action, value] : WellKnownEntries()) {
    // Keys are compared exactly and the first match wins, so of two entries sharing a key the
    // later one is never answered. The key of V::Undo() gives "undo:".
    if (value.key == key) return action;
  }
  return std::nullopt;
}

std::string FinishToolKey() { return V::FinishActiveTool().key; }

std::string ToolDisplayName(const std::string& toolName) {
  static const std::map<std::string, std::string> titles{
      {"selectDefault", "Object Select"},
      {"selectBox", "Box Select"},
      {"selectFreehand", "Freehand Select"},
      {"selectPoint", "Point Line Select"},
      {"createFreehand", "Freehand Draw"},
      {"createPoint", "Point Draw"},
      {"createBezier", "B\u00E9zier Draw"},
      {"insertPoint", "Insert Points"},
      {"deletePoint", "Delete Points"},
      {"editPoint", "Edit Points"},
      {"convertPointToCorner", "Convert Point to Corner"},
      {"convertPointToCurve", "Convert Point to Curve"},
      {"showPointsTool", "(Debug) Show Points Tool"},
      {"knife", "Knife"},
      {"zoomToRect", "Zoom to Rectangle"},
      {"pickColorFill", "Pick Fill Color"},
      {"pickColorLine", "Pick Line Color"},
      {"getLength", "Get Length"},
      {"panToPoint", "Pan to Point"},
      {"rectTempTool", "(Debug) Rect Tool"},
      {"join", "Join"},
      {"traceArea", "Trace Area"},
      {"traceAreaWithHole", "Trace Area & Hole"},
      {"traceLine", "Trace Line"},
  };
  // find, as the map is const and an unknown name must not add a title. Names are case-sensitive:
  // "knife" gives "Knife", but "Knife" gives the empty string.
  const auto found = titles.find(toolName);
  return found != titles.end() ? found->second : std::string();
}

}  // namespace CanvasContextMenu
