#pragma once
// A length for lists and pop-ups: tenths of a millimetre that describe themselves in the
// unit of the "units" preference ("2.5 mm", "10 mm", "1.00\""), following every change of
// the preferences for their whole life. "description" is announced when the text
// changes. Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/Binding.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
struct Preferences;
}

class KyvMeasurementValueInUI : public Runtime::KeyValueCoding {
 public:
  static constexpr const char* kDescriptionKey = "description";
  static constexpr const char* kValueKey = "valueIn0p1mm";

  // Millimetres until the first bump.
  KyvMeasurementValueInUI();
  // A value in the unit of the stored preferences.
  static std::shared_ptr<KyvMeasurementValueInUI> makeWithValue(std::int32_t valueIn0p1mm);

  std::int32_t valueIn0p1mm() const { return m_valueIn0p1mm.load(); }
  // Announces the value and the description.
  void setValueIn0p1mm(std::int32_t value);
  // Called after the unit flipped; empty by default.
  std::function<void()> bumpDelegate() const;
  void setBumpDelegate(std::function<void()> function);

  bool isInches() const { return m_isInches; }
  // From the stored preferences.
  void bumpIsInches();
  void bumpIsInchesWithPreferences(const KyvSoftware::RorodIdev::Preferences& preferences);

  // In the user's locale: "%d mm" for whole millimetres, else "%.1f mm"; "%.02f\"" in
  // inches.
  std::string description() const;

  Runtime::Value ValueForKey(const std::string& key) const override;
  bool SetValueForKey(const std::string& key, const Runtime::Value& value) override;

 private:
  std::atomic<std::int32_t> m_valueIn0p1mm{0};
  bool m_isInches = false;
  mutable std::mutex m_bumpDelegateLock;
  std::function<void()> m_bumpDelegate;
  // Last: its observer goes first when the value does.
  KyvSoftware::CNotifierBucket m_ntfyBucket;
};
