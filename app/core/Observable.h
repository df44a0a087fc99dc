#pragma once
// Properties that announce their changes by key: observers hear "will change" before and
// "did change" after, synchronously, on the main thread.
#include <memory>
#include <string>
#include <utility>

#include "fundamentals/NotificationCentre.h"

namespace Runtime {

class KeyValueObservable {
 public:
  using Centre = KyvSoftware::CNotificationCentre<void(const std::string& key)>;

  KeyValueObservable() = default;
  KeyValueObservable(const KeyValueObservable&) = delete;
  KeyValueObservable& operator=(const KeyValueObservable&) = delete;
  virtual ~KeyValueObservable() = default;

  Centre& WillChange() { return m_willChange; }
  Centre& DidChange() { return m_didChange; }
  void WillChangeValueForKey(const std::string& key) { m_willChange.Notify(key); }
  void DidChangeValueForKey(const std::string& key) { m_didChange.Notify(key); }
  // Assigns between the two announcements of the key, changed or not.
  template <class T, class U>
  void SetAndAnnounce(T& field, U&& value, const std::string& key) {
    WillChangeValueForKey(key);
    field = std::forward<U>(value);
    DidChangeValueForKey(key);
  }

 private:
  Centre m_willChange;
  Centre m_didChange;
};

// A value of an observable object; every Set announces, changed or not.
template <class T>
class ObservableProperty {
 public:
  ObservableProperty(KeyValueObservable& owner, std::string key, T initial = T())
      : m_owner(owner), m_key(std::move(key)), m_value(std::move(initial)) {}
  const T& Get() const { return m_value; }
  void Set(T value) {
    m_owner.WillChangeValueForKey(m_key);
    m_value = std::move(value);
    m_owner.DidChangeValueForKey(m_key);
  }
  const std::string& Key() const { return m_key; }

 private:
  KeyValueObservable& m_owner;
  std::string m_key;
  T m_value;
};

// Announces at once that the key will change and answers a shared handle; when its last
// copy goes, the key did change. Work done while the handle lives is one announcement.
// The object must outlive the handle.
std::shared_ptr<void> MakeKeyValueChanger(KeyValueObservable& object, const std::string& key);

}  // namespace Runtime
