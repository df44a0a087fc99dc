#pragma once
// What one window's document and its canvas share.
#include <cstdint>

namespace KyvSoftware::Tools {
class ITools;
}

struct DocViewSharedState {
  // The selection tools' mode: 0 replace, 1 add to, 2 remove from the selection.
  std::int32_t selectMode = 0;
  // The canvas's tool manager, not owned; null until the canvas registers its tools.
  KyvSoftware::Tools::ITools* tools = nullptr;
  // The control panel's Export tab is shown: the canvas draws the export preview and
  // takes no tool input.
  bool isExportTabActive = false;
  // Fade of the background picture, percent.
  std::int32_t backgroundFadePercent = 50;
};
