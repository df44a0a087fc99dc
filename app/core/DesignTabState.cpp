/*
 * Turns the drawing's merged line and fill properties into observable values and well displays,
 * and passes the controls' choices back. A drawing or preferences notification leads to
 * updateDesignLineFillControls, which refreshes m_merged and replays it through UpdateHandler into
 * the flags, the selected width and the host's wells. Smoothing and tolerance take another path:
 * windowDidUpdate compares them with the drawing's values and takes over differences. Widths can
 * be selected only after setupDtLineWidths, which fills the tags that map width indices to popup
 * positions.
 */
#include "core/DesignTabState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "core/UserDecimalPoint.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/canvas/Tools.h"

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Runtime::Value;

// printf's text with the user's decimal point in place of the C locale's.
std::string Localised(std::string text) {
  // The decimal point is text, not a single char, so it may be longer than the one byte it
  // replaces.
  const std::string point = Runtime::DecimalPointText(Runtime::UserDecimalPoint());
  const std::size_t at = text.find('.');
  if (at != std::string::npos) text.replace(at, 1, point);
  return text;
}

std::string Printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// No tool manager and no current tool give the same empty answer, which callers treat as a tool
// that uses neither tolerance nor smoothing.
std::optional<std::string> CurrentToolName(const KyvSoftware::Tools::ITools* tools) {
  if (tools == nullptr) return std::nullopt;
  const KyvSoftware::optional<std::string> name = tools->CurrentActionToolName(true);
  if (!name) return std::nullopt;
  return *name;
}

DesignTabState::WellShow Symbol(char symbol) {
  DesignTabState::WellShow show;
  show.indeterminate = symbol;
  return show;
}

DesignTabState::WellShow Colour(unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
  DesignTabState::WellShow show;
  show.argb = {a, r, g, b};
  return show;
}

}  // namespace

std::vector<std::string> LineWidthTitles(bool inches) {
  std::vector<std::string> titles;
  for (const float w : RI::IFillLineProperties::Properties::s_widthsForIndices2) {
    if (inches) {
      // Widths are in tenths of a millimetre, hence 254 to the inch. A width of 1 is 0.0039 inches
      // and needs the third decimal to show as 0.004; with two it would read 0.00.
      const char* format = std::fabs(w - 1.0f) < 0.001f ? "%.03f" : "%.02f";
      titles.push_back(Localised(Printed(format, w / 254.0f)) + "\"");
      continue;
    }
    const int whole = static_cast<int>(w);
    // Whole millimetres lose their decimals: 10 becomes "1 mm". The second test is needed because
    // the cast truncates: 0.5 would give 0, which also divides by 10.
    if (whole % 10 == 0 && std::fabs(w - static_cast<float>(whole)) < 0.01f) {
      titles.push_back(std::to_string(static_cast<int>(w / 10.0f + 0.5f)) + " mm");
    } else {
      // 2.5 is 0.25 mm and would lose its last digit with one decimal; 25 prints as 2.5 mm.
      const char* format = std::fabs(w - 2.5f) < 0.001f ? "%.2f mm" : "%.1f mm";
      titles.push_back(Localised(Printed(format, w / 10.0f)));
    }
  }
  return titles;
}

RI::Color ColorFromWellComponents(const std::array<double, 3>& rgb) {
  const auto component = [](double c) -> RI::Color {
    // Just under 256, so that 1.0 truncates to 255 and 0.5 to 127. NaN is caught before the cast,
    // because converting it to an integer is undefined; (1, 0.5, 0) gives 0xFFFF7F00.
    const float x = static_cast<float>(c) * 255.99f;
    if (std::isnan(x) || x < 0.0f) return 0;
    if (x > 255.0f) return 255;
    return static_cast<RI::Color>(x);
  };
  return 0xFF000000u | component(rgb[0]) << 16 | component(rgb[1]) << 8 | component(rgb[2]);
}

bool ToolUsesTolerance(const std::string& toolName) {
  return toolName == "traceArea" || toolName == "traceLine" || toolName == "traceAreaWithHole";
}

bool ToolUsesSmoothing(const std::string& toolName) {
  return ToolUsesTolerance(toolName) || toolName == "createFreehand";
}

// The drawing's answer turned into the tab's flags and the wells.
class DesignTabState::UpdateHandler : public RI::IFillLineProperties::Properties::UpdateHandler {
 public:
  explicit UpdateHandler(DesignTabState& state) : m_state(state) {}

  // The index is a tag, not a position: with the mixed entry in front, width index 3 selects
  // position 4.
  void SetLineWidthToIndex(int index) override {
    m_state.SetAndAnnounce(m_state.m_dtLineWidthEnabled, true, "dtLineWidthEnabled");
    m_state.dtLineWidthShowHideMixed(false);
    m_state.selectDtLineWidthByIndex(index);
  }
  void SetLineWidthToShowMixed() override {
    m_state.SetAndAnnounce(m_state.m_dtLineWidthEnabled, true, "dtLineWidthEnabled");
    m_state.dtLineWidthShowHideMixed(true);
    m_state.selectDtLineWidthByIndex(kMixedWidthTag);
  }
  // Leaves the selected entry and the mixed entry's visibility as they were; the next single or
  // mixed width sets both again.
  void SetLineWidthControlDisabled() override {
    m_state.SetAndAnnounce(m_state.m_dtLineWidthEnabled, false, "dtLineWidthEnabled");
  }
  void SetLineColorToShowSymbolAndBlank(char symbol) override { Line(Symbol(symbol)); }
  void SetLineColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) override {
    Line(Colour(a, r, g, b));
  }
  void SetFillColorToShowSymbolAndBlank(char symbol) override { Fill(Symbol(symbol)); }
  void SetFillColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) override {
    Fill(Colour(a, r, g, b));
  }
  void CheckOrUncheckFillRemoveButton(bool checked) override {
    m_state.SetAndAnnounce(m_state.m_dtFillRemovedIsChecked, checked, "dtFillRemovedIsChecked");
  }
  void CheckOrUncheckLineRemoveButton(bool checked) override {
    m_state.SetAndAnnounce(m_state.m_dtLineRemovedIsChecked, checked, "dtLineRemovedIsChecked");
  }
  void EnableOrDisableSwapColorsButton(bool enabled) override {
    m_state.SetAndAnnounce(m_state.m_dtSwapColorIsEnabled, enabled, "dtSwapColorIsEnabled");
  }

 private:
  void Line(const WellShow& show) {
    if (m_state.m_host.showLineWell) m_state.m_host.showLineWell(show);
  }
  void Fill(const WellShow& show) {
    if (m_state.m_host.showFillWell) m_state.m_host.showFillWell(show);
  }

  DesignTabState& m_state;
};

// The accessors registered here capture this or refer to members, so they are valid only for this
// object at its address. Flags are published as the numbers 1.0 and 0.0.
DesignTabState::DesignTabState(Host host) : m_host(std::move(host)) {
  // The four flags are the drawing's to set: a control writing them changes nothing,
  // but hears the value again.
  AddBoolKey("dtLineWidthEnabled", m_dtLineWidthEnabled);
  AddBoolKey("dtLineRemovedIsChecked", m_dtLineRemovedIsChecked);
  AddBoolKey("dtFillRemovedIsChecked", m_dtFillRemovedIsChecked);
  AddBoolKey("dtSwapColorIsEnabled", m_dtSwapColorIsEnabled);
  AddKey(
      "toleranceValue", [this] { return Value(static_cast<double>(m_toleranceValue)); },
      [this](const Value& value) {
        // A value that is no number, or for which RoundedToInt has no result, is refused with
        // false and the tolerance stays.
        const std::optional<int> whole = Runtime::NumberOf(value) != nullptr
                                             ? Runtime::RoundedToInt(*Runtime::NumberOf(value))
                                             : std::nullopt;
        if (!whole) return false;
        setToleranceValue(*whole);
        return true;
      });
  // The tooltip, the enabled state and the smoothing availability have no setter: they follow from
  // the tolerance value or the current tool.
  AddKey("toleranceTooltip", [this] { return Value(toleranceTooltip()); });
  AddKey("toleranceIsEnabled", [this] { return Value(m_toleranceIsEnabled ? 1.0 : 0.0); });
  AddKey("isSmoothingAvailable", [this] { return Value(isSmoothingAvailable() ? 1.0 : 0.0); });
  AddKey(
      "dtSmoothingValue", [this] { return Value(static_cast<double>(m_dtSmoothingValue)); },
      [this](const Value& value) {
        const double* number = Runtime::NumberOf(value);
        const std::optional<int> whole = number != nullptr ? Runtime::RoundedToInt(*number) : std::nullopt;
        if (!whole) return false;
        setDtSmoothingValue(*whole);
        return true;
      });
  AddKey(
      "dtLineWidthSelectedIndex", [this] { return Value(static_cast<double>(m_dtLineWidthSelectedIndex)); },
      [this](const Value& value) {
        const double* number = Runtime::NumberOf(value);
        const std::optional<int> whole = number != nullptr ? Runtime::RoundedToInt(*number) : std::nullopt;
        if (!whole) return false;
        setDtLineWidthSelectedIndex(*whole);
        return true;
      });
  AddKey(
      "dtLineWidthMixedIsHidden", [this] { return Value(m_dtLineWidthMixedIsHidden ? 1.0 : 0.0); },
      [this](const Value& value) {
        const double* number = Runtime::NumberOf(value);
        if (number == nullptr) return false;
        // Any number but zero hides the entry.
        setDtLineWidthMixedIsHidden(*number != 0.0);
        return true;
      });
}

DesignTabState::~DesignTabState() = default;

// The getter keeps a reference to flag and the setter keeps the key pointer, so both must live as
// long as the accessors; members and string literals do.
void DesignTabState::AddBoolKey(const char* key, const bool& flag) {
  AddKey(
      key, [&flag] { return Value(flag ? 1.0 : 0.0); },
      [this, key](const Value&) {
        WillChangeValueForKey(key);
        DidChangeValueForKey(key);
        return true;
      });
}

void DesignTabState::addObservers() {
  if (m_observersAdded) return;
  m_observersAdded = true;
  m_observers.AddObserver(
      [this](ITools* tools) {
        // Another window's tools may send this too, so the sender is compared with this window's.
        // Only smoothing is announced here; the tolerance control catches up in windowDidUpdate.
        if (tools != nullptr && tools == WindowTools()) bumpIsSmoothingAvailable();
      },
      KyvSoftware::Tools::g_actnToolDidChange);
  m_observers.AddObserver(
      [this](IDocument*, const RI::DocumentChangeFlags& flags, void*) {
        // Whichever drawing changed, the tab shows its own; a new picture alone changes
        // no line or fill.
        if (flags.Contains(RI::EDocumentChangeFlag::Objects) || flags.Contains(RI::EDocumentChangeFlag::Selection)) {
          updateDesignLineFillControls();
        }
      },
      RI::g_ntfyDocumentDidChange);
  m_observers.AddObserver(
      [this](const RI::Preferences&) {
        // The units may have changed, so the popup is refilled first and the drawing's width
        // selected in it afterwards.
        setupDtLineWidths();
        updateDesignLineFillControls();
      },
      RI::g_prefsChangesNotify);
}

// Stores and announces without telling the drawing; windowDidUpdate overwrites the value when the
// drawing's smoothing differs.
void DesignTabState::setDtSmoothingValue(std::int64_t value) {
  SetAndAnnounce(m_dtSmoothingValue, value, "dtSmoothingValue");
}

void DesignTabState::setDtLineWidthSelectedIndex(std::int64_t index) {
  SetAndAnnounce(m_dtLineWidthSelectedIndex, index, "dtLineWidthSelectedIndex");
}

void DesignTabState::setDtLineWidthMixedIsHidden(bool hidden) {
  SetAndAnnounce(m_dtLineWidthMixedIsHidden, hidden, "dtLineWidthMixedIsHidden");
}

// Before setupDtLineWidths the list holds just the mixed tag, so a width index finds no entry and
// the selection stays.
void DesignTabState::selectDtLineWidthByIndex(int index) {
  for (std::size_t position = 0; position < m_lineWidthTags.size(); ++position) {
    if (m_lineWidthTags[position] != index) continue;
    setDtLineWidthSelectedIndex(static_cast<std::int64_t>(position));
    return;
  }
}

void DesignTabState::setupDtLineWidths() {
  const std::vector<std::string> titles = LineWidthTitles(RI::Preferences().UnitsAreInches());
  // Starts the list afresh, so repeated calls don't pile up entries. Title i then sits at position
  // i + 1 with tag i.
  m_lineWidthTags.assign(1, kMixedWidthTag);
  for (std::size_t i = 0; i < titles.size(); ++i) m_lineWidthTags.push_back(static_cast<int>(i));
  if (m_host.fillLineWidths) m_host.fillLineWidths(titles);
}

void DesignTabState::updateDesignLineFillControls() {
  IDocument* document = CoreDocument();
  if (document == nullptr) return;
  // The previous merged state goes into the query and its answer replaces it; dtSwapColor later
  // hands this same state back to the drawing.
  m_merged = document->FillLineProperties()->GetProperties(m_merged);
  UpdateHandler handler(*this);
  m_merged.ApplyUpdatesToUI(handler);
}

void DesignTabState::lineWidthChanged(std::int64_t tag) {
  IDocument* document = CoreDocument();
  // Refusing negative tags also protects the cast below, where -1 would become the largest
  // unsigned long.
  if (document == nullptr || tag < 0) return;
  document->FillLineProperties()->SetLineWidth(static_cast<unsigned long>(tag));
}

void DesignTabState::lineColorChanged(const std::optional<std::array<double, 3>>& rgb) {
  IDocument* document = CoreDocument();
  if (document == nullptr || !rgb) return;
  document->FillLineProperties()->SetLineColor(ColorFromWellComponents(*rgb));
}

void DesignTabState::fillColorChanged(const std::optional<std::array<double, 3>>& rgb) {
  IDocument* document = CoreDocument();
  if (document == nullptr || !rgb) return;
  document->FillLineProperties()->SetFillColor(ColorFromWellComponents(*rgb));
}

void DesignTabState::dtLineRemovedIsClicked() {
  if (IDocument* document = CoreDocument()) document->FillLineProperties()->SetLineOff();
}

void DesignTabState::dtFillRemovedIsClicked() {
  if (IDocument* document = CoreDocument()) document->FillLineProperties()->SetFillOff();
}

// Swaps the colours as last merged for display, without querying the drawing again.
void DesignTabState::dtSwapColor() {
  if (IDocument* document = CoreDocument()) document->FillLineProperties()->SwapColors(m_merged);
}

// The tooltip text contains the tolerance, so its key is announced along with the value, even when
// the number is unchanged. Without a window or its drawing the value is still stored.
void DesignTabState::setToleranceValue(std::int32_t value) {
  const std::shared_ptr<void> tooltip = Runtime::MakeKeyValueChanger(*this, "toleranceTooltip");
  WillChangeValueForKey("toleranceValue");
  // Stored before the drawing is told, so whatever reacts to that call already reads the new
  // tolerance here.
  m_toleranceValue = value;
  DocumentCore* window = WindowDocument();
  if (window != nullptr && window->pdDoc() != nullptr) window->pdDoc()->Properties()->SetTraceTolerance(value, this);
  DidChangeValueForKey("toleranceValue");
}

std::string DesignTabState::toleranceTooltip() const { return "Tolerance " + std::to_string(m_toleranceValue) + "%"; }

// Takes over a value that came from the drawing, so nothing is written back to it. Both changers
// are made before the assignment, so they bracket it until the function returns.
void DesignTabState::maybeUpdateTolerance(std::int32_t value) {
  if (value == m_toleranceValue) return;
  const std::shared_ptr<void> tooltip = Runtime::MakeKeyValueChanger(*this, "toleranceTooltip");
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "toleranceValue");
  m_toleranceValue = value;
}

void DesignTabState::maybeUpdateToleranceIsEnabledWithTools(const ITools* tools) {
  const std::optional<std::string> name = CurrentToolName(tools);
  const bool enabled = name && ToolUsesTolerance(*name);
  // SetAndAnnounce would announce an unchanged flag as well, and this runs at every window update.
  if (enabled == m_toleranceIsEnabled) return;
  SetAndAnnounce(m_toleranceIsEnabled, enabled, "toleranceIsEnabled");
}

// Null without a window or its shared state. The result is a plain pointer that this object
// neither owns nor stores; it is looked up afresh each time.
DesignTabState::ITools* DesignTabState::WindowTools() const {
  DocumentCore* window = WindowDocument();
  if (window == nullptr) return nullptr;
  const std::shared_ptr<DocViewSharedState> shared = window->docViewSharedState();
  return shared ? shared->tools : nullptr;
}

bool DesignTabState::isSmoothingAvailable() const {
  const std::optional<std::string> name = CurrentToolName(WindowTools());
  return name && ToolUsesSmoothing(*name);
}

// Availability is computed on each read and has no stored flag, so an empty change is announced to
// make bound controls read it again.
void DesignTabState::bumpIsSmoothingAvailable() {
  WillChangeValueForKey("isSmoothingAvailable");
  DidChangeValueForKey("isSmoothingAvailable");
}

void DesignTabState::windowDidUpdate() {
  if (WindowDocument() == nullptr) return;
  if (IDocument* document = CoreDocument()) {
    const std::int64_t smoothing = static_cast<std::int64_t>(document->Properties()->GetSmoothing());
    // Compared first because the setter announces even an equal value, which would refresh the
    // popup at every update.
    if (smoothing != m_dtSmoothingValue) setDtSmoothingValue(smoothing);
  }
  // Runs without a drawing too, since it depends only on the tool.
  maybeUpdateToleranceIsEnabledWithTools(WindowTools());
  // Not setToleranceValue, which would send the drawing its own value back.
  if (IDocument* document = CoreDocument()) maybeUpdateTolerance(document->Properties()->GetTraceTolerance());
}
