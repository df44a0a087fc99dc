/*
 * Converts stored values between kinds on reading and keeps the process-wide store. IntegerValue
 * builds on NumberValue, while BoolValue reads strings by its own rule. The standard store starts
 * in memory and can be exchanged.
 */
#include "core/UserDefaults.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Runtime {

std::optional<double> DefaultsValue::NumberValue() const {
  if (const double* number = Number()) return *number;
  if (const bool* truth = Bool()) return *truth ? 1.0 : 0.0;
  if (const std::string* text = String()) {
    // strtod follows LC_NUMERIC, which the application keeps at "C".
    const double value = std::strtod(text->c_str(), nullptr);
    // Text such as "inf" or "nan" parses to a value that is not finite and becomes 0.
    return std::isfinite(value) ? value : 0.0;
  }
  return std::nullopt;
}

std::optional<int> DefaultsValue::IntegerValue() const {
  const std::optional<double> number = NumberValue();
  if (!number) return std::nullopt;
  const double value = *number;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // The range is checked before the cast for the same reason: 3e9 gives 2147483647, and -2.7
  // passes on to give -2.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::optional<bool> DefaultsValue::BoolValue() const {
  if (const bool* truth = Bool()) return *truth;
  if (const double* number = Number()) return *number != 0.0;
  if (const std::string* text = String()) {
    const std::size_t start = text->find_first_not_of(" \t\n");
    if (start == std::string::npos) return false;
    const char c = (*text)[start];
    // Only the first character after the blanks counts, so "01" is false here although NumberValue
    // gives 1.
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return std::nullopt;
}

std::optional<DefaultsValue> MemoryUserDefaults::Get(const std::string& key) const {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  return it->second;
}

void MemoryUserDefaults::Set(const std::string& key, DefaultsValue value) { m_values[key] = std::move(value); }

void MemoryUserDefaults::Remove(const std::string& key) { m_values.erase(key); }

void MemoryUserDefaults::RemoveAll() { m_values.clear(); }

std::vector<std::string> MemoryUserDefaults::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(m_values.size());
  for (const auto& [key, value] : m_values) keys.push_back(key);
  return keys;
}

namespace {

// Never holds null, which StandardUserDefaults relies on when it dereferences the pointer.
std::unique_ptr<IUserDefaults>& Standard() {
  static std::unique_ptr<IUserDefaults> store = std::make_unique<MemoryUserDefaults>();
  return store;
}

}  // namespace

IUserDefaults& StandardUserDefaults() { return *Standard(); }

std::unique_ptr<IUserDefaults> SetStandardUserDefaults(std::unique_ptr<IUserDefaults> store) {
  if (!store) store = std::make_unique<MemoryUserDefaults>();
  // After the swap store holds the previous one, now owned by the caller; references obtained from
  // it last only as long as the caller keeps it.
  std::swap(store, Standard());
  return store;
}

}  // namespace Runtime
