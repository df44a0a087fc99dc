/*
 * Carries values between a model's keys and a control. When the model announces the bound key,
 * Refresh reads it, passes it through the transformer and hands it to the control's write
 * function. Edit goes the other way and, on success, does not write the control itself: the
 * model's announcement comes back through the observer and does that. A setter given to AddKey
 * therefore has to announce its own key, while AddFloatKey and ValueDictionary announce around the
 * write.
 */
#include "core/Binding.h"

#include <cfloat>
#include <cmath>

namespace Runtime {

// The cases follow the order of the alternatives in Value, so the two must change together;
// TextColor, index 3, takes the default.
std::string KindName(const Value& value) {
  switch (value.index()) {
    case 0:
      return "nothing";
    case 1:
      return "number";
    case 2:
      return "text";
    default:
      return "text colour";
  }
}

// 1e39 lies above FLT_MAX and becomes infinity. NaN fails both comparisons and stays NaN through
// the cast.
float NumberAsFloat(double number) {
  if (number > FLT_MAX) return HUGE_VALF;
  if (number < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(number);
}

std::optional<int> RoundedToInt(double number) {
  if (!std::isfinite(number)) return std::nullopt;
  const double rounded = std::round(number);
  // The rounded number is tested, not the given one: 2147483647.4 rounds to 2147483647 and passes,
  // 2147483647.5 rounds to 2147483648 and gives none.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
  return static_cast<int>(rounded);
}

void KeyedAccessors::AddKey(const std::string& key, Getter getter, Setter setter) {
  m_keys[key] = Accessor{std::move(getter), std::move(setter)};
}

void KeyedAccessors::AddFloatKey(const std::string& key, std::function<float()> getter,
                                 std::function<void(float)> setter) {
  Setter set;
  if (setter) {
    // Keeps this and its own copy of the key, so it announces on the object it was added to and
    // must not be called after that object is gone.
    set = [this, key, setter = std::move(setter)](const Value& value) {
      const double* number = NumberOf(value);
      if (number == nullptr) return false;
      // A refused value has returned by now, so observers hear of a change only when the setter
      // runs.
      WillChangeValueForKey(key);
      setter(NumberAsFloat(*number));
      DidChangeValueForKey(key);
      return true;
    };
  }
  AddKey(key, [getter = std::move(getter)] { return Value(static_cast<double>(getter())); }, std::move(set));
}

Value KeyedAccessors::ValueForKey(const std::string& key) const {
  const auto it = m_keys.find(key);
  if (it == m_keys.end() || !it->second.get) return Value();
  return it->second.get();
}

bool KeyedAccessors::SetValueForKey(const std::string& key, const Value& value) {
  const auto it = m_keys.find(key);
  if (it == m_keys.end() || !it->second.set) return false;
  // A copy: the setter may replace its own key.
  const Setter set = it->second.set;
  return set(value);
}

Value ValueDictionary::ValueForKey(const std::string& key) const {
  const auto it = m_values.find(key);
  return it != m_values.end() ? it->second : Value();
}

bool ValueDictionary::SetValueForKey(const std::string& key, const Value& value) {
  WillChangeValueForKey(key);
  m_values[key] = value;
  DidChangeValueForKey(key);
  return true;
}

Binding::Binding(KeyValueCoding& model, std::string key, BindingOptions options, WriteControl writeControl)
    : m_model(model), m_key(std::move(key)), m_options(std::move(options)), m_writeControl(std::move(writeControl)) {
  // Filled in the body, once the members the callback reads are set.
  m_observers.emplace();
  m_observers->AddObserver(
      [this](const std::string& changed) {
        // The model reports every key through the same notifier, so changes of other keys are
        // dropped here.
        if (changed == m_key) Refresh();
      },
      m_model.DidChange());
  Refresh();
}

// A vector does not promise an order when it destroys its elements, so the holders are popped from
// the back one by one.
Binding::~Binding() {
  // A model kept alive here may be the one observed.
  m_observers.reset();
  while (!m_keepAlive.empty()) m_keepAlive.pop_back();
}

Value Binding::ShownValue() const {
  const Value value = m_model.ValueForKey(m_key);
  return m_options.transformer ? m_options.transformer->Transform(value) : value;
}

void Binding::Refresh() const {
  if (m_writeControl) m_writeControl(ShownValue());
}

bool Binding::Edit(const Value& shown) {
  const ValueTransformer* transformer = m_options.transformer.get();
  if (transformer != nullptr && !transformer->AllowsReverseTransformation()) {
    Refresh();
    return false;
  }
  const Value value = transformer != nullptr ? transformer->ReverseTransform(shown) : shown;
  if (!m_model.SetValueForKey(m_key, value)) {
    Refresh();
    return false;
  }
  return true;
}

void Bindable::Bind(const std::string& name, std::shared_ptr<Binding> binding) {
  // The old binding goes before the new one is in place, observers and all.
  m_bindings.erase(name);
  // emplace leaves an existing entry alone, so the erase above is what makes a rebind take effect.
  // A null binding only unbinds.
  if (binding) m_bindings.emplace(name, std::move(binding));
}

void Bindable::Unbind(const std::string& name) { m_bindings.erase(name); }

// The caller shares ownership: a binding it holds goes on observing after the name is rebound.
std::shared_ptr<Binding> Bindable::BindingFor(const std::string& name) const {
  const auto it = m_bindings.find(name);
  return it != m_bindings.end() ? it->second : nullptr;
}

std::vector<std::string> Bindable::BindingNames() const {
  std::vector<std::string> names;
  for (const auto& entry : m_bindings) names.push_back(entry.first);
  return names;
}

}  // namespace Runtime
