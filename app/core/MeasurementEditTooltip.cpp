#include "core/MeasurementEditTooltip.h"

#include "core/MeasurementStrings.h"

KyvMeasurementEditTooltip::KyvMeasurementEditTooltip(Runtime::KeyValueCoding& source, std::string keyPath,
                                                     Runtime::KeyValueCoding& minMaxBindObj,
                                                     std::string minValueKeyPath, std::string maxValueKeyPath,
                                                     bool /*isInches*/, bool /*hiPrecision*/, std::int32_t type)
    : m_type(type),
      m_source(source),
      m_keyPath(std::move(keyPath)),
      m_minMaxBindObj(minMaxBindObj),
      m_minValueKeyPath(std::move(minValueKeyPath)),
      m_maxValueKeyPath(std::move(maxValueKeyPath)) {
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (key == m_keyPath) WillChangeValueForKey(kTooltipKey);
      },
      m_source.WillChange());
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (key == m_keyPath) DidChangeValueForKey(kTooltipKey);
      },
      m_source.DidChange());
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (key == m_minValueKeyPath || key == m_maxValueKeyPath) WillChangeValueForKey(kTooltipKey);
      },
      m_minMaxBindObj.WillChange());
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (key == m_minValueKeyPath || key == m_maxValueKeyPath) DidChangeValueForKey(kTooltipKey);
      },
      m_minMaxBindObj.DidChange());
}

float KyvMeasurementEditTooltip::Read(const Runtime::KeyValueCoding& object, const std::string& key) const {
  const Runtime::Value value = object.ValueForKey(key);
  const double* number = Runtime::NumberOf(value);
  return number != nullptr ? Runtime::NumberAsFloat(*number) : 0.0f;
}

std::string KyvMeasurementEditTooltip::tooltip() const {
  return KyvMeasurementGetTooltipString(Read(m_source, m_keyPath), m_type, Read(m_minMaxBindObj, m_minValueKeyPath),
                                        Read(m_minMaxBindObj, m_maxValueKeyPath));
}

Runtime::Value KyvMeasurementEditTooltip::ValueForKey(const std::string& key) const {
  if (key == kTooltipKey) return Runtime::Value(tooltip());
  return Runtime::Value();
}
