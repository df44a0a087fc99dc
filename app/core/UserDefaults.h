#pragma once
// The user's defaults: one typed value per key (truth value, number, string or array of
// values). A key that was never set is absent, which is not the same as any stored value.
// Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Runtime {

class DefaultsValue {
 public:
  using Array = std::vector<DefaultsValue>;

  DefaultsValue() : m_value(false) {}
  DefaultsValue(bool value) : m_value(value) {}
  DefaultsValue(double value) : m_value(value) {}
  DefaultsValue(int value) : m_value(static_cast<double>(value)) {}
  DefaultsValue(const char* value) : m_value(std::string(value)) {}
  DefaultsValue(std::string value) : m_value(std::move(value)) {}
  DefaultsValue(Array value) : m_value(std::move(value)) {}

  bool IsBool() const { return std::holds_alternative<bool>(m_value); }
  bool IsNumber() const { return std::holds_alternative<double>(m_value); }
  bool IsString() const { return std::holds_alternative<std::string>(m_value); }
  bool IsArray() const { return std::holds_alternative<Array>(m_value); }
  const bool* Bool() const { return std::get_if<bool>(&m_value); }
  const double* Number() const { return std::get_if<double>(&m_value); }
  const std::string* String() const { return std::get_if<std::string>(&m_value); }
  const Array* ArrayValue() const { return std::get_if<Array>(&m_value); }

  // The value read as a number the way a stored number object answers it: a number as
  // itself, a truth value as 0 or 1, a string by its leading decimal number (0 when it
  // has none); an array has no number.
  std::optional<double> NumberValue() const;
  // NumberValue truncated toward zero and held to the 32-bit range; NaN gives 0.
  std::optional<int> IntegerValue() const;
  // Non-zero numbers are true; a string is true when it starts with 'Y', 'y', 'T', 't'
  // or a non-zero digit; an array has no truth value.
  std::optional<bool> BoolValue() const;

  friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

 private:
  std::variant<bool, double, std::string, Array> m_value;
};

class IUserDefaults {
 public:
  virtual ~IUserDefaults() = default;
  virtual std::optional<DefaultsValue> Get(const std::string& key) const = 0;
  virtual void Set(const std::string& key, DefaultsValue value) = 0;
  virtual void Remove(const std::string& key) = 0;
  // Every key of the application goes.
  virtual void RemoveAll() = 0;
  // Makes what was set durable; false when that failed.
  virtual bool Synchronise() = 0;
  virtual std::vector<std::string> Keys() const = 0;
};

// Held in memory only: the store of the tests and of a process that has none other.
class MemoryUserDefaults : public IUserDefaults {
 public:
  std::optional<DefaultsValue> Get(const std::string& key) const override;
  void Set(const std::string& key, DefaultsValue value) override;
  void Remove(const std::string& key) override;
  void RemoveAll() override;
  bool Synchronise() override { return true; }
  std::vector<std::string> Keys() const override;

 protected:
  std::map<std::string, DefaultsValue> m_values;
};

// The process-wide store every reader and writer of defaults uses; a MemoryUserDefaults
// until the application installs its file store.
IUserDefaults& StandardUserDefaults();
// Installs a store and answers the previous one; null puts a fresh in-memory store.
std::unique_ptr<IUserDefaults> SetStandardUserDefaults(std::unique_ptr<IUserDefaults> store);

}  // namespace Runtime
