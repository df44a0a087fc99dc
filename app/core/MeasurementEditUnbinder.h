#pragma once
// The bindings made to a group of fields, so that they can all be removed before the
// fields are bound again (in the other unit, say) and when their owner goes. A control
// that is gone by then is passed over.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Binding.h"

class KyvMeasurementEditUnbinder {
 public:
  KyvMeasurementEditUnbinder() = default;
  KyvMeasurementEditUnbinder(const KyvMeasurementEditUnbinder&) = delete;
  KyvMeasurementEditUnbinder& operator=(const KyvMeasurementEditUnbinder&) = delete;
  // Leaves the bindings in place: the owner says when they go.
  ~KyvMeasurementEditUnbinder() = default;

  // The names recorded for the object, in the order recorded, and where it stands among
  // the recorded objects; null when it has none.
  const std::vector<std::string>* objectForKey(const Runtime::Bindable* object, std::size_t* index = nullptr) const;
  void addBindWithBoundObject(const std::shared_ptr<Runtime::Bindable>& object, const std::string& bindName);
  // Unbinds every recorded name of the object, in the order recorded, and forgets it.
  void unbindAllForBoundObject(const Runtime::Bindable* object);
  void unbindAll();
  bool empty() const { return m_entries.empty(); }

 private:
  struct Entry {
    const Runtime::Bindable* identity;
    std::weak_ptr<Runtime::Bindable> object;
    std::vector<std::string> names;
  };
  std::vector<Entry> m_entries;
};
