#include "core/Preferences.h"

#include <algorithm>
#include <cmath>

#include "document/IDocument.h"
#include "document/IProperties.h"

namespace KyvSoftware::RorodIdev {

using Runtime::DefaultsValue;

const ColorTriple Preferences::kCanvasColorDefault{230, 245, 255};
const ColorTriple Preferences::kGridColorDefault{85, 150, 185};
const ColorTriple Preferences::kSurroundColorDefault{210, 210, 210};

CNotificationCentre<void(const Preferences&)> g_prefsChangesNotify;
CNotificationCentre<void(const IDocument*, const void*)> g_prefsChangesNotifyForDocument;

namespace {

constexpr double kGridSizeDefault = 10.0;
constexpr double kRealSizeDefault = 28.0;
constexpr const char* kThreadRangeDefault = "ra-rayon-40";

DefaultsValue Read(const Runtime::IUserDefaults& store, const char* key, const DefaultsValue& fallback) {
  std::optional<DefaultsValue> value = store.Get(key);
  return value ? std::move(*value) : fallback;
}

float FloatOf(const DefaultsValue& value, double fallback) {
  const std::optional<double> number = value.NumberValue();
  return static_cast<float>(number ? *number : fallback);
}

int IntOf(const DefaultsValue& value, int fallback) { return value.IntegerValue().value_or(fallback); }

bool BoolOf(const DefaultsValue& value, bool fallback) { return value.BoolValue().value_or(fallback); }

}  // namespace

float GridSizeInTenths(float millimetres) {
  const double tenths = static_cast<double>(millimetres * 10.0f) + 0.5;
  if (!std::isfinite(tenths)) return 0.0f;
  return static_cast<float>(static_cast<long long>(std::clamp(tenths, -1.0e15, 1.0e15)));
}

Preferences::Preferences() : Preferences(Runtime::StandardUserDefaults()) {}

Preferences::Preferences(const Runtime::IUserDefaults& store)
    : canvasColorRGB(Read(store, "canvasColorRGB", ColorValue(kCanvasColorDefault))),
      gridColorRGB(Read(store, "gridColorRGB", ColorValue(kGridColorDefault))),
      surroundColorRGB(Read(store, "surroundColorRGB", ColorValue(kSurroundColorDefault))),
      gridSize(Read(store, "gridSize", kGridSizeDefault)),
      gridIsVisible(Read(store, "gridIsVisible", true)),
      realSize(Read(store, "realSize", kRealSizeDefault)),
      gridDivisions(Read(store, "gridDivisions", 0)),
      gridOrigin(Read(store, "gridOrigin", 0)),
      showRulers(Read(store, "showRulers", true)),
      exportThreadRangeId(Read(store, "exportThreadRangeId", kThreadRangeDefault)),
      units(Read(store, "units", 0)) {}

DefaultsValue Preferences::GetPrefSetting(const std::string& key, const DefaultsValue& fallback) {
  return Read(Runtime::StandardUserDefaults(), key.c_str(), fallback);
}

void Preferences::SetPrefSetting(const std::string& key, const DefaultsValue& value) {
  Runtime::StandardUserDefaults().Set(key, value);
}

ColorTriple Preferences::ColorFromValue(const DefaultsValue& value, const ColorTriple& fallback) {
  const DefaultsValue::Array* array = value.ArrayValue();
  if (array == nullptr || array->size() < 3) return fallback;
  ColorTriple triple{};
  for (std::size_t i = 0; i < 3; ++i) {
    const DefaultsValue& element = (*array)[i];
    if (!element.IsNumber() && !element.IsBool()) return fallback;
    triple[i] = std::clamp(element.IntegerValue().value_or(0), 0, 255);
  }
  return triple;
}

DefaultsValue Preferences::ColorValue(const ColorTriple& triple) {
  return DefaultsValue(DefaultsValue::Array{triple[0], triple[1], triple[2]});
}

ViewColor Preferences::ToColor(const ColorTriple& triple) {
  return ViewColor{triple[0] / 255.0, triple[1] / 255.0, triple[2] / 255.0, 1.0};
}

ColorTriple Preferences::CanvasColor() const { return ColorFromValue(canvasColorRGB, kCanvasColorDefault); }
ColorTriple Preferences::GridColor() const { return ColorFromValue(gridColorRGB, kGridColorDefault); }
ColorTriple Preferences::SurroundColor() const { return ColorFromValue(surroundColorRGB, kSurroundColorDefault); }
float Preferences::GridSize() const { return FloatOf(gridSize, kGridSizeDefault); }
bool Preferences::GridIsVisible() const { return BoolOf(gridIsVisible, true); }
float Preferences::RealSize() const { return FloatOf(realSize, kRealSizeDefault); }
int Preferences::GridDivisions() const { return IntOf(gridDivisions, 0); }
int Preferences::GridOrigin() const { return IntOf(gridOrigin, 0); }
bool Preferences::ShowRulers() const { return BoolOf(showRulers, true); }
int Preferences::Units() const { return IntOf(units, 0); }

std::string Preferences::ExportThreadRangeId() const {
  const std::string* text = exportThreadRangeId.String();
  return text != nullptr ? *text : std::string(kThreadRangeDefault);
}

ColorTriple ColorToRGB(const ViewColor& colour) {
  // The single-precision 255.99, widened.
  constexpr double kScale = static_cast<double>(255.99f);
  ColorTriple triple{};
  const double components[3] = {colour.red, colour.green, colour.blue};
  for (int i = 0; i < 3; ++i) {
    const double scaled = components[i] * kScale;
    if (!(scaled > 0.0)) {
      triple[i] = 0;  // negative or NaN
    } else if (scaled >= 256.0) {
      triple[i] = 255;
    } else {
      triple[i] = static_cast<int>(scaled);
    }
  }
  return triple;
}

void PreferencesHolder::applyPreferencesToDocument(IDocument* document, bool excludingPerDocSettings) {
  applyPreferencesToDocument(document, excludingPerDocSettings, Preferences());
}

void PreferencesHolder::applyPreferencesToDocument(IDocument* document, bool excludingPerDocSettings,
                                                   const Preferences& preferences) {
  if (document == nullptr) return;
  IProperties* properties = document->Properties();
  if (!excludingPerDocSettings) {
    properties->SetGridSize(GridSizeInTenths(preferences.GridSize()));
    properties->SetGridDivisions(static_cast<IProperties::GridDivisions>(preferences.GridDivisions()));
    properties->SetGridOrigin(static_cast<IProperties::GridOrigin>(preferences.GridOrigin()));
    properties->SetGridIsVisible(preferences.GridIsVisible());
  }
  const ColorTriple grid = preferences.GridColor();
  properties->SetGridColor(IProperties::RGB{static_cast<std::uint8_t>(grid[0]), static_cast<std::uint8_t>(grid[1]),
                                            static_cast<std::uint8_t>(grid[2])});
}

void PreferencesHolder::updatePreferences(const std::function<Preferences(Preferences)>& change) {
  const Preferences stored = change(Preferences());
  Preferences::SetPrefSetting("canvasColorRGB", stored.canvasColorRGB);
  Preferences::SetPrefSetting("surroundColorRGB", stored.surroundColorRGB);
  Preferences::SetPrefSetting("gridColorRGB", stored.gridColorRGB);
  Preferences::SetPrefSetting("gridSize", stored.gridSize);
  Preferences::SetPrefSetting("realSize", stored.realSize);
  Preferences::SetPrefSetting("gridOrigin", stored.gridOrigin);
  Preferences::SetPrefSetting("gridDivisions", stored.gridDivisions);
  Preferences::SetPrefSetting("gridIsVisible", stored.gridIsVisible);
  Preferences::SetPrefSetting("showRulers", stored.showRulers);
  Preferences::SetPrefSetting("units", stored.units);
  Preferences::SetPrefSetting("exportThreadRangeId", stored.exportThreadRangeId);
  Runtime::StandardUserDefaults().Synchronise();
}

}  // namespace KyvSoftware::RorodIdev
