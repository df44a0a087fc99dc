#include "stitchformats/SaveInformation.h"

#include <map>
#include <string>
#include <variant>

#include "fundamentals/Trace.h"

namespace KyvSoftware::StitchFormats {

namespace {

class CSaveInformation final : public ISaveInformation {
 public:
  explicit CSaveInformation(bool trace) : m_trace(trace) {}

  void SetB(const char* key, bool value) override { Set(key, value, value ? "true" : "false"); }
  void SetI(const char* key, int value) override { Set(key, value, std::to_string(value)); }
  void SetF(const char* key, float value) override { Set(key, value, std::to_string(value)); }
  void SetS(const char* key, const std::string& value) override {
    Set(key, value, "\"" + value + "\"");
  }

  bool GetBoolParameter(const char* key, bool& value) const override { return Get(key, value); }
  bool GetIntParameter(const char* key, int& value) const override { return Get(key, value); }
  bool GetFloatParameter(const char* key, float& value) const override { return Get(key, value); }
  bool GetStringParameter(const char* key, std::string& value) const override {
    return Get(key, value);
  }

 private:
  using Value = std::variant<bool, int, float, std::string>;

  void Set(const char* key, Value value, const std::string& shown) {
    const std::string name = key ? key : "";
    if (m_trace) Debugging::TraceAlways0(("SaveInformation: " + name + " = " + shown).c_str());
    m_values[name] = std::move(value);
  }

  template <class T>
  bool Get(const char* key, T& value) const {
    const auto found = m_values.find(key ? key : "");
    if (found == m_values.end()) return false;
    const T* held = std::get_if<T>(&found->second);
    if (!held) return false;
    value = *held;
    return true;
  }

  bool m_trace;
  std::map<std::string, Value> m_values;
};

}  // namespace

std::unique_ptr<ISaveInformation> MakeSaveInformation(bool trace) {
  return std::make_unique<CSaveInformation>(trace);
}

}  // namespace KyvSoftware::StitchFormats
