#pragma once
// Bindings, which the widget toolkit lacks: a control's named attribute follows a key of
// an observable model. The control is written on each did-change of the key and once when
// bound; the control's edits go back into the model. An optional transformer stands
// between the two. Main thread only; a model must outlive the bindings made to it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Observable.h"
#include "fundamentals/NotificationCentre.h"

namespace Runtime {

// The colours a text can take in a control, resolved by the platform.
enum class TextColor { Control, DisabledControl };

// What travels along a binding: nothing, a number, a text or a text colour.
using Value = std::variant<std::monostate, double, std::string, TextColor>;

inline bool IsNothing(const Value& value) { return std::holds_alternative<std::monostate>(value); }
inline const double* NumberOf(const Value& value) { return std::get_if<double>(&value); }
inline const std::string* TextOf(const Value& value) { return std::get_if<std::string>(&value); }
// The name of the value's kind, given as text where a transformer meets a kind it does
// not transform.
std::string KindName(const Value& value);
// A number as a float; beyond the float range it becomes an infinity of its sign, which
// a plain conversion leaves undefined.
float NumberAsFloat(double number);
// Half away from zero; none for a number that is not finite or beyond the int range.
std::optional<int> RoundedToInt(double number);

class ValueTransformer {
 public:
  virtual ~ValueTransformer() = default;
  virtual Value Transform(const Value& value) const = 0;
  virtual bool AllowsReverseTransformation() const { return false; }
  // Only asked when reversible. By default the forward transformation.
  virtual Value ReverseTransform(const Value& value) const { return Transform(value); }
};

// A model that answers and takes values by key and announces their changes.
class KeyValueCoding : public KeyValueObservable {
 public:
  virtual Value ValueForKey(const std::string& key) const = 0;
  // False when the key cannot take the value; nothing changed then.
  virtual bool SetValueForKey(const std::string& key, const Value& value) = 0;
};

// A model whose keys are getter and setter pairs. A setter that is empty makes the key
// read-only; a setter that answers false refuses the value.
class KeyedAccessors : public KeyValueCoding {
 public:
  using Getter = std::function<Value()>;
  using Setter = std::function<bool(const Value&)>;

  void AddKey(const std::string& key, Getter getter, Setter setter = {});
  // A float key: numbers go in as floats; anything else is refused. Announces the key.
  void AddFloatKey(const std::string& key, std::function<float()> getter, std::function<void(float)> setter = {});

  Value ValueForKey(const std::string& key) const override;
  bool SetValueForKey(const std::string& key, const Value& value) override;

 private:
  struct Accessor {
    Getter get;
    Setter set;
  };
  std::map<std::string, Accessor> m_keys;
};

// Values held by key; every set announces its key. Unknown keys read as nothing.
class ValueDictionary : public KeyValueCoding {
 public:
  ValueDictionary() = default;
  explicit ValueDictionary(std::map<std::string, Value> values) : m_values(std::move(values)) {}
  Value ValueForKey(const std::string& key) const override;
  bool SetValueForKey(const std::string& key, const Value& value) override;

 private:
  std::map<std::string, Value> m_values;
};

struct BindingOptions {
  std::shared_ptr<const ValueTransformer> transformer;
  // Edits reach the model while the user types, not only when the edit ends.
  bool continuouslyUpdatesValue = false;
};

class Binding {
 public:
  using WriteControl = std::function<void(const Value& shown)>;

  // Observes the key and writes the control at once.
  Binding(KeyValueCoding& model, std::string key, BindingOptions options, WriteControl writeControl);
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;
  // Stops observing, then releases what it keeps alive, newest first.
  ~Binding();

  KeyValueCoding& Model() const { return m_model; }
  const std::string& Key() const { return m_key; }
  const BindingOptions& Options() const { return m_options; }

  // The model's value through the transformer.
  Value ShownValue() const;
  void Refresh() const;
  // A value of the control, taken back through the transformer into the model. False
  // when the transformer is not reversible or the model refused; the control then shows
  // the model's value again.
  bool Edit(const Value& shown);
  // Held until the binding goes: what the binding needs alive (a model made for it) or
  // must undo when it goes (a connection of the control). Released newest first, so an
  // object kept after a model it observes goes before that model.
  void KeepAlive(std::shared_ptr<void> holder) { m_keepAlive.push_back(std::move(holder)); }

 private:
  KeyValueCoding& m_model;
  std::string m_key;
  BindingOptions m_options;
  WriteControl m_writeControl;
  std::vector<std::shared_ptr<void>> m_keepAlive;
  std::optional<KyvSoftware::CNotifierBucket> m_observers;
};

// The named bindings of one control; binding a name again replaces its binding.
class Bindable {
 public:
  Bindable() = default;
  Bindable(const Bindable&) = delete;
  Bindable& operator=(const Bindable&) = delete;

  void Bind(const std::string& name, std::shared_ptr<Binding> binding);
  void Unbind(const std::string& name);
  // Null when the name is not bound.
  std::shared_ptr<Binding> BindingFor(const std::string& name) const;
  std::vector<std::string> BindingNames() const;

 private:
  std::map<std::string, std::shared_ptr<Binding>> m_bindings;
};

}  // namespace Runtime
