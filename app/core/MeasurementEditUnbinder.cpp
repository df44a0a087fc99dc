#include "core/MeasurementEditUnbinder.h"

const std::vector<std::string>* KyvMeasurementEditUnbinder::objectForKey(const Runtime::Bindable* object,
                                                                         std::size_t* index) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].identity != object) continue;
    if (index != nullptr) *index = i;
    return &m_entries[i].names;
  }
  return nullptr;
}

void KyvMeasurementEditUnbinder::addBindWithBoundObject(const std::shared_ptr<Runtime::Bindable>& object,
                                                        const std::string& bindName) {
  if (!object) return;
  for (Entry& entry : m_entries) {
    // A control that went and left its address to a new one is not the one recorded.
    if (entry.identity == object.get() && !entry.object.expired()) {
      entry.names.push_back(bindName);
      return;
    }
  }
  std::erase_if(m_entries, [&](const Entry& entry) { return entry.identity == object.get(); });
  Entry entry{object.get(), object, {}};
  entry.names.reserve(5);
  entry.names.push_back(bindName);
  m_entries.push_back(std::move(entry));
}

void KyvMeasurementEditUnbinder::unbindAllForBoundObject(const Runtime::Bindable* object) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->identity != object) continue;
    const Entry entry = std::move(*it);
    m_entries.erase(it);
    if (const std::shared_ptr<Runtime::Bindable> bindable = entry.object.lock()) {
      for (const std::string& name : entry.names) bindable->Unbind(name);
    }
    return;
  }
}

void KyvMeasurementEditUnbinder::unbindAll() {
  while (!m_entries.empty()) unbindAllForBoundObject(m_entries.front().identity);
}
