/*
 * Carries the View tab's values to the stored preferences and the drawing, and offers the
 * background's fade and presence as observable keys. Grid changes go to the preferences first,
 * then to the drawing, then out as an announcement. A design size is only checked and converted
 * here; the caller applies it. Setters hold a changer object for each affected key while the field
 * is assigned.
 */
#include "core/ViewTabState.h"

#include "core/Preferences.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Runtime::Value;

// The extra hundredth lets 20 and 2000 through despite float error. Both limits still convert to
// round figures: 19.99 gives 200 tenths and 2000.01 gives 20000.
constexpr float kLeastDesignSize = 19.99f;
constexpr float kMostDesignSize = 2000.01f;

std::int32_t Tenths(float millimetres) { return static_cast<std::int32_t>(millimetres * 10.0f + 0.5f); }

}  // namespace

const char g_controlPanelViewTab = 0;

void WriteGridBack(const ViewTabGrid& grid, RI::IDocument* document) {
  // The preferences are updated even when there is no drawing to write to.
  RI::PreferencesHolder::updatePreferences([&grid](RI::Preferences preferences) {
    preferences.gridSize = Runtime::DefaultsValue(static_cast<double>(grid.size));
    preferences.gridOrigin = Runtime::DefaultsValue(static_cast<int>(grid.origin));
    preferences.gridDivisions = Runtime::DefaultsValue(static_cast<int>(grid.divisions));
    preferences.gridIsVisible = Runtime::DefaultsValue(grid.visible);
    return preferences;
  });
  if (document == nullptr) return;
  RI::IProperties& properties = *document->Properties();
  properties.SetGridSize(RI::GridSizeInTenths(grid.size));
  properties.SetGridOrigin(static_cast<RI::IProperties::GridOrigin>(grid.origin));
  properties.SetGridDivisions(static_cast<RI::IProperties::GridDivisions>(grid.divisions));
  // Sent after the setters, so an observer that reads the drawing finds the new grid.
  RI::g_prefsChangesNotifyForDocument.Notify(static_cast<const RI::IDocument*>(document),
                                             static_cast<const void*>(&g_controlPanelViewTab));
}

std::optional<KyvSoftware::CommonTypes::SizeI> DesignSizeToApply(const RI::IDocument& document, float width,
                                                                float height) {
  const auto accepted = [](float millimetres) {
    return millimetres >= kLeastDesignSize && millimetres <= kMostDesignSize;
  };
  // A NaN fails both comparisons and is turned away before the conversion to an integer.
  if (!accepted(width) || !accepted(height)) return std::nullopt;
  const KyvSoftware::CommonTypes::SizeI size{Tenths(width), Tenths(height)};
  // Compared in tenths, so 210.04 mm on a drawing of 2100 tenths is no change.
  if (size == document.Properties()->GetDocumentSize()) return std::nullopt;
  return size;
}

std::int32_t MeasurementTypeForUnits(int units) { return units == 1 ? 3 : 1; }

ViewTabState::ViewTabState() {
  // The accessors capture this, so the object must stay at its address.
  AddKey(
      "backgroundFade", [this] { return Value(static_cast<double>(m_backgroundFade)); },
      [this](const Value& value) {
        const double* number = Runtime::NumberOf(value);
        const std::optional<int> whole = number != nullptr ? Runtime::RoundedToInt(*number) : std::nullopt;
        if (!whole) return false;
        setBackgroundFade(*whole);
        return true;
      });
  AddKey("backgroundFadeTooltip", [this] { return Value(backgroundFadeTooltip()); });
  AddKey("documentHasBackground", [this] { return Value(m_documentHasBackground ? 1.0 : 0.0); });
}

ViewTabState::~ViewTabState() = default;

void ViewTabState::setBackgroundFade(std::int32_t percent) {
  // The tooltip's text contains the percentage, so both keys change together. The changers are
  // made before the assignment and released after it, in reverse order.
  const std::shared_ptr<void> tooltip = Runtime::MakeKeyValueChanger(*this, "backgroundFadeTooltip");
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "backgroundFade");
  m_backgroundFade = percent;
}

std::string ViewTabState::backgroundFadeTooltip() const {
  return "Fade Background (" + std::to_string(m_backgroundFade) + "%)";
}

void ViewTabState::bumpDocumentHasBackground(const RI::IDocument* document) {
  const bool has = document != nullptr && document->Bitmap()->GetBitmap().bitmap != nullptr;
  // Leaving before the changer is made keeps an unchanged answer silent.
  if (has == m_documentHasBackground) return;
  const std::shared_ptr<void> changer = Runtime::MakeKeyValueChanger(*this, "documentHasBackground");
  m_documentHasBackground = has;
}
