#pragma once
// The Design tab without its widgets: the line and fill of the selected paths (or of the
// next path drawn) as the drawing's fill-and-line facet merges them, the width popup's
// entries, the smoothing the popup shows, and the trace tolerance. The drawing decides
// what the controls show; the state turns that into observable flags (each written with
// an announcement of its key, changed or not, so bound controls always refresh) and the
// user's choices into calls of the facet, each an undoable step of the drawing. The
// controls follow the drawing's announcements, never the choices themselves. Main thread
// only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Binding.h"
#include "document/IFillLineProperties.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
}
namespace KyvSoftware::Tools {
class ITools;
}
class DocumentCore;

// The titles of the sixteen line widths, by width index: millimetres ("0.1 mm", "0.25 mm",
// "1 mm") or inches ("0.004\"", "0.01\""), with the user's decimal point.
std::vector<std::string> LineWidthTitles(bool inches);
// A well's sRGB components (0 to 1) as an opaque drawing colour: each times 255.99 in
// single precision, below 0 as 0, above 255 as 255, else truncated.
KyvSoftware::RorodIdev::Color ColorFromWellComponents(const std::array<double, 3>& rgb);
// The tolerance applies to the three trace tools; smoothing also to the freehand tool.
bool ToolUsesTolerance(const std::string& toolName);
bool ToolUsesSmoothing(const std::string& toolName);

class DesignTabState : public Runtime::KeyedAccessors {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using ITools = KyvSoftware::Tools::ITools;
  using Properties = KyvSoftware::RorodIdev::IFillLineProperties::Properties;
  using Color = KyvSoftware::RorodIdev::Color;

  // The width popup's first entry: the mixed state of several widths.
  static constexpr int kMixedWidthTag = -1;

  // What a colour well shows: the colour, or, with a symbol, no single colour ('?' for
  // several or none, 'x' for a colour switched off).
  struct WellShow {
    std::optional<char> indeterminate;
    // Alpha, red, green, blue; unused while indeterminate.
    std::array<std::uint8_t, 4> argb{};
    friend bool operator==(const WellShow&, const WellShow&) = default;
  };

  // What the state asks of the control panel around it; every function may be empty.
  struct Host {
    // The panel's drawing document; null while it has none.
    std::function<IDocument*()> coreDocument;
    // The panel's window document; null while it has none.
    std::function<DocumentCore*()> windowDocument;
    std::function<void(const WellShow&)> showLineWell;
    std::function<void(const WellShow&)> showFillWell;
    // Rebuilds the width popup after its mixed entry: one entry per title, tagged by
    // its width index.
    std::function<void(const std::vector<std::string>& titles)> fillLineWidths;
  };

  explicit DesignTabState(Host host);
  DesignTabState(const DesignTabState&) = delete;
  DesignTabState& operator=(const DesignTabState&) = delete;
  ~DesignTabState() override;

  // The three observers (tool changes, drawing changes, preferences); a second call adds
  // none.
  void addObservers();

  const Properties& merged() const { return m_merged; }
  bool dtLineWidthEnabled() const { return m_dtLineWidthEnabled; }
  bool dtLineRemovedIsChecked() const { return m_dtLineRemovedIsChecked; }
  bool dtFillRemovedIsChecked() const { return m_dtFillRemovedIsChecked; }
  bool dtSwapColorIsEnabled() const { return m_dtSwapColorIsEnabled; }

  // The panel's values that the width and smoothing popups show.
  std::int64_t dtSmoothingValue() const { return m_dtSmoothingValue; }
  void setDtSmoothingValue(std::int64_t value);
  // The position of the width popup's selected entry.
  std::int64_t dtLineWidthSelectedIndex() const { return m_dtLineWidthSelectedIndex; }
  void setDtLineWidthSelectedIndex(std::int64_t index);
  bool dtLineWidthMixedIsHidden() const { return m_dtLineWidthMixedIsHidden; }
  void setDtLineWidthMixedIsHidden(bool hidden);
  void dtLineWidthShowHideMixed(bool show) { setDtLineWidthMixedIsHidden(!show); }

  // The tags of the width popup's entries by position: the mixed entry, then the widths.
  const std::vector<int>& lineWidthTags() const { return m_lineWidthTags; }
  // Selects the first entry whose tag is the index; none has it: nothing changes.
  void selectDtLineWidthByIndex(int index);
  // The titles by the "units" preference, handed to the popup.
  void setupDtLineWidths();
  // The merged state read from the drawing and shown; nothing without a drawing.
  void updateDesignLineFillControls();

  // The popup's choices and the controls' actions; nothing without a drawing. A
  // negative tag (the mixed entry) and a well without colour change nothing.
  void lineWidthChanged(std::int64_t tag);
  void lineColorChanged(const std::optional<std::array<double, 3>>& rgb);
  void fillColorChanged(const std::optional<std::array<double, 3>>& rgb);
  void dtLineRemovedIsClicked();
  void dtFillRemovedIsClicked();
  void dtSwapColor();

  std::int32_t toleranceValue() const { return m_toleranceValue; }
  // Stores and hands the value to the window's drawing, this state as sender.
  void setToleranceValue(std::int32_t value);
  std::string toleranceTooltip() const;
  bool toleranceIsEnabled() const { return m_toleranceIsEnabled; }
  // Each announces only a change.
  void maybeUpdateTolerance(std::int32_t value);
  void maybeUpdateToleranceIsEnabledWithTools(const ITools* tools);
  // The window's tool manager's current tool is a trace tool or the freehand tool.
  bool isSmoothingAvailable() const;
  void bumpIsSmoothingAvailable();
  // The smoothing popup's tick, with a window document: smoothing, tolerance control and
  // tolerance brought in step with the drawing and the current tool.
  void windowDidUpdate();

 private:
  class UpdateHandler;
  friend class UpdateHandler;

  IDocument* CoreDocument() const { return m_host.coreDocument ? m_host.coreDocument() : nullptr; }
  DocumentCore* WindowDocument() const { return m_host.windowDocument ? m_host.windowDocument() : nullptr; }
  ITools* WindowTools() const;
  // Written with an announcement, changed or not.
  void AddBoolKey(const char* key, const bool& flag);

  Host m_host;
  Properties m_merged;
  bool m_dtLineWidthEnabled = true;
  bool m_dtLineRemovedIsChecked = false;
  bool m_dtFillRemovedIsChecked = false;
  bool m_dtSwapColorIsEnabled = true;
  std::int32_t m_toleranceValue = 10;
  bool m_toleranceIsEnabled = false;
  std::int64_t m_dtSmoothingValue = 0;
  std::int64_t m_dtLineWidthSelectedIndex = 0;
  bool m_dtLineWidthMixedIsHidden = false;
  // The nib's popup holds only the mixed entry until the widths are set up.
  std::vector<int> m_lineWidthTags{kMixedWidthTag};
  bool m_observersAdded = false;
  // Last: its observers go first.
  KyvSoftware::CNotifierBucket m_observers;
};
