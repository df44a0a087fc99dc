#pragma once
// The tooltip of one length field, observable under "tooltip": the value in the other
// unit and the limits. It changes whenever the value or a limit does. The models must
// outlive it.
#include <cstdint>
#include <string>

#include "core/Binding.h"

class KyvMeasurementEditTooltip : public Runtime::KeyValueCoding {
 public:
  static constexpr const char* kTooltipKey = "tooltip";

  // The limits are read from minMaxBindObj. The inch and precision flags are not kept:
  // the type carries both.
  KyvMeasurementEditTooltip(Runtime::KeyValueCoding& source, std::string keyPath,
                            Runtime::KeyValueCoding& minMaxBindObj, std::string minValueKeyPath,
                            std::string maxValueKeyPath, bool isInches, bool hiPrecision, std::int32_t type);

  // Made from the current value and limits on every read.
  std::string tooltip() const;

  Runtime::Value ValueForKey(const std::string& key) const override;
  bool SetValueForKey(const std::string&, const Runtime::Value&) override { return false; }

 private:
  float Read(const Runtime::KeyValueCoding& object, const std::string& key) const;

  std::int32_t m_type;
  Runtime::KeyValueCoding& m_source;
  std::string m_keyPath;
  Runtime::KeyValueCoding& m_minMaxBindObj;
  std::string m_minValueKeyPath;
  std::string m_maxValueKeyPath;
  KyvSoftware::CNotifierBucket m_observers;
};
