#include "core/MeasurementValueInUI.h"

#include <charconv>

#include "core/Preferences.h"
#include "core/UserDecimalPoint.h"

KyvMeasurementValueInUI::KyvMeasurementValueInUI() {
  m_ntfyBucket.AddObserver(
      [this](const KyvSoftware::RorodIdev::Preferences& preferences) { bumpIsInchesWithPreferences(preferences); },
      KyvSoftware::RorodIdev::g_prefsChangesNotify);
}

std::shared_ptr<KyvMeasurementValueInUI> KyvMeasurementValueInUI::makeWithValue(std::int32_t valueIn0p1mm) {
  auto value = std::make_shared<KyvMeasurementValueInUI>();
  value->bumpIsInches();
  value->setValueIn0p1mm(valueIn0p1mm);
  return value;
}

void KyvMeasurementValueInUI::setValueIn0p1mm(std::int32_t value) {
  WillChangeValueForKey(kValueKey);
  WillChangeValueForKey(kDescriptionKey);
  m_valueIn0p1mm.store(value);
  DidChangeValueForKey(kDescriptionKey);
  DidChangeValueForKey(kValueKey);
}

std::function<void()> KyvMeasurementValueInUI::bumpDelegate() const {
  std::lock_guard<std::mutex> lock(m_bumpDelegateLock);
  return m_bumpDelegate;
}

void KyvMeasurementValueInUI::setBumpDelegate(std::function<void()> function) {
  std::lock_guard<std::mutex> lock(m_bumpDelegateLock);
  m_bumpDelegate = std::move(function);
}

void KyvMeasurementValueInUI::bumpIsInches() { bumpIsInchesWithPreferences(KyvSoftware::RorodIdev::Preferences()); }

void KyvMeasurementValueInUI::bumpIsInchesWithPreferences(const KyvSoftware::RorodIdev::Preferences& preferences) {
  const bool inches = preferences.UnitsAreInches();
  if (inches == m_isInches) return;
  WillChangeValueForKey(kDescriptionKey);
  m_isInches = inches;
  if (const std::function<void()> delegate = bumpDelegate()) delegate();
  DidChangeValueForKey(kDescriptionKey);
}

namespace {

// Fixed decimals with the user's decimal point.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  const std::string::size_type point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, Runtime::DecimalPointText(Runtime::UserDecimalPoint()));
  return text;
}

}  // namespace

std::string KyvMeasurementValueInUI::description() const {
  const std::int32_t v = valueIn0p1mm();
  if (m_isInches) return Fixed(v / 254.0, 2) + "\"";
  if (v % 10 == 0) return std::to_string(v / 10) + " mm";
  return Fixed(v / 10.0, 1) + " mm";
}

Runtime::Value KyvMeasurementValueInUI::ValueForKey(const std::string& key) const {
  if (key == kDescriptionKey) return Runtime::Value(description());
  if (key == kValueKey) return Runtime::Value(static_cast<double>(valueIn0p1mm()));
  return Runtime::Value();
}

bool KyvMeasurementValueInUI::SetValueForKey(const std::string& key, const Runtime::Value& value) {
  const double* number = Runtime::NumberOf(value);
  if (key != kValueKey || number == nullptr) return false;
  const std::optional<int> whole = Runtime::RoundedToInt(*number);
  if (!whole) return false;
  setValueIn0p1mm(*whole);
  return true;
}
