#pragma once
// The eleven view preferences of every window, read fresh from the user defaults by each
// reader; PreferencesHolder is their only writer and hands the per-document part to a
// drawing document. Main thread only.
#include <array>
#include <functional>
#include <string>

#include "core/UserDefaults.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

// Red, green, blue, each 0 to 255.
using ColorTriple = std::array<int, 3>;

// A view colour in sRGB, components 0 to 1.
struct ViewColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;
  friend bool operator==(const ViewColor&, const ViewColor&) = default;
};

struct Preferences {
  // Each field holds what the store holds under the key of its name, unchecked; the
  // readings below fall back to the key's default where the stored value cannot serve.
  Runtime::DefaultsValue canvasColorRGB;
  Runtime::DefaultsValue gridColorRGB;
  Runtime::DefaultsValue surroundColorRGB;
  Runtime::DefaultsValue gridSize;  // millimetres
  Runtime::DefaultsValue gridIsVisible;
  Runtime::DefaultsValue realSize;  // millimetres measured by 100 screen points
  Runtime::DefaultsValue gridDivisions;
  Runtime::DefaultsValue gridOrigin;
  Runtime::DefaultsValue showRulers;
  Runtime::DefaultsValue exportThreadRangeId;
  Runtime::DefaultsValue units;  // 1 inches, anything else millimetres

  static const ColorTriple kCanvasColorDefault;
  static const ColorTriple kGridColorDefault;
  static const ColorTriple kSurroundColorDefault;

  // Reads the eleven keys of the standard user defaults.
  Preferences();
  explicit Preferences(const Runtime::IUserDefaults& store);

  static Runtime::DefaultsValue GetPrefSetting(const std::string& key, const Runtime::DefaultsValue& fallback);
  static void SetPrefSetting(const std::string& key, const Runtime::DefaultsValue& value);

  // A stored colour that is not an array of at least three numbers gives the key's
  // default; components are held to 0..255.
  ColorTriple CanvasColor() const;
  ColorTriple GridColor() const;
  ColorTriple SurroundColor() const;
  float GridSize() const;
  bool GridIsVisible() const;
  float RealSize() const;
  int GridDivisions() const;
  int GridOrigin() const;
  bool ShowRulers() const;
  std::string ExportThreadRangeId() const;
  int Units() const;
  bool UnitsAreInches() const { return Units() == 1; }

  static ColorTriple ColorFromValue(const Runtime::DefaultsValue& value, const ColorTriple& fallback);
  static ViewColor ToColor(const ColorTriple& triple);
  static Runtime::DefaultsValue ColorValue(const ColorTriple& triple);
};

// Millimetres as the drawing's tenths, rounded half up (the product in single precision);
// held where a float or an int has no room.
float GridSizeInTenths(float millimetres);

// The inverse of ToColor: each component times 255.99, truncated, held to 0..255.
ColorTriple ColorToRGB(const ViewColor& colour);

// Announced after the record was stored (by the preferences window and the reset action).
extern CNotificationCentre<void(const Preferences&)> g_prefsChangesNotify;
// Announced after the grid or smoothing of one drawing document changed; the second
// argument is an opaque identity of the sender.
extern CNotificationCentre<void(const IDocument*, const void*)> g_prefsChangesNotifyForDocument;

class PreferencesHolder {
 public:
  PreferencesHolder() = delete;

  // Applies the stored record. A null document is left alone.
  static void applyPreferencesToDocument(IDocument* document, bool excludingPerDocSettings);
  // Unless excluded, grid size (mm to tenths, rounded half up), divisions, origin and
  // visibility; always the grid colour.
  static void applyPreferencesToDocument(IDocument* document, bool excludingPerDocSettings,
                                         const Preferences& preferences);
  // Reads the record, stores what the function answers (all eleven keys) and
  // synchronises. Announces nothing. An empty function throws std::bad_function_call.
  static void updatePreferences(const std::function<Preferences(Preferences)>& change);
};

}  // namespace KyvSoftware::RorodIdev
