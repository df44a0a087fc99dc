#pragma once
// The View tab without its widgets: the fade of the background picture the fade control
// shows, whether the drawing has a picture, and the units its length fields were bound
// with; the panel adds its grid and design-size values as keys of its own. The grid is
// a setting of the drawing that is also remembered as the user's preference: the tab
// writes both and tells the drawing's other views, as this tab (g_controlPanelViewTab).
// The design size reaches the drawing only when applied. Lengths here are millimetres;
// the drawing keeps tenths. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Binding.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
}

// Its address is the View tab's identity as sender of per-document announcements.
extern const char g_controlPanelViewTab;

// The panel's grid, millimetres and the drawing's origin and division values.
struct ViewTabGrid {
  float size = 0;
  std::int32_t origin = 0;
  std::int32_t divisions = 0;
  bool visible = false;
};

// Writes the grid into the stored preferences and, with a drawing, its size, origin and
// divisions into the drawing (its visibility is the drawing's own), then announces the
// drawing's change with the View tab as sender.
void WriteGridBack(const ViewTabGrid& grid, KyvSoftware::RorodIdev::IDocument* document);
// The drawing's new size in tenths for a design size in millimetres, each (mm × 10 in
// single precision) + 0.5 truncated; none unless both lie within 19.99 to 2000.01 mm or
// when the drawing has that size already.
std::optional<KyvSoftware::CommonTypes::SizeI> DesignSizeToApply(const KyvSoftware::RorodIdev::IDocument& document,
                                                               float width, float height);
// The length fields' formatter: 3 (inches, three decimals) for "units" 1, else 1
// (millimetres, one decimal).
std::int32_t MeasurementTypeForUnits(int units);

class ViewTabState : public Runtime::KeyedAccessors {
 public:
  ViewTabState();
  ViewTabState(const ViewTabState&) = delete;
  ViewTabState& operator=(const ViewTabState&) = delete;
  ~ViewTabState() override;

  // The tab's observers; they go with the state.
  KyvSoftware::CNotifierBucket& observers() { return m_observers; }

  // The "units" value the length fields were last bound with.
  std::optional<std::int32_t> unitsOfBindings() const { return m_unitsOfBindings; }
  void setUnitsOfBindings(std::int32_t units) { m_unitsOfBindings = units; }

  std::int32_t backgroundFade() const { return m_backgroundFade; }
  void setBackgroundFade(std::int32_t percent);
  std::string backgroundFadeTooltip() const;
  bool documentHasBackground() const { return m_documentHasBackground; }
  // Whether the drawing (null: none) has a picture; announced only when that changes.
  void bumpDocumentHasBackground(const KyvSoftware::RorodIdev::IDocument* document);

 private:
  std::optional<std::int32_t> m_unitsOfBindings;
  std::int32_t m_backgroundFade = 50;
  bool m_documentHasBackground = false;
  // Last: its observers go first.
  KyvSoftware::CNotifierBucket m_observers;
};
