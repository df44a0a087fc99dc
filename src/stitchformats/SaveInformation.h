#pragma once
// Writer options by key, each of one type: bool, int, float or text.
#include <memory>
#include <string>

namespace KyvSoftware::StitchFormats {

class ISaveInformation {
 public:
  virtual ~ISaveInformation() = default;
  // A key set again takes the new value and type.
  virtual void SetB(const char* key, bool value) = 0;
  virtual void SetI(const char* key, int value) = 0;
  virtual void SetF(const char* key, float value) = 0;
  virtual void SetS(const char* key, const std::string& value) = 0;
  // True and the value when the key holds one of that type; false, value untouched,
  // otherwise.
  virtual bool GetBoolParameter(const char* key, bool& value) const = 0;
  virtual bool GetIntParameter(const char* key, int& value) const = 0;
  virtual bool GetFloatParameter(const char* key, float& value) const = 0;
  virtual bool GetStringParameter(const char* key, std::string& value) const = 0;
};

// An empty option set; with trace, every option set is written to the trace log.
std::unique_ptr<ISaveInformation> MakeSaveInformation(bool trace);

}  // namespace KyvSoftware::StitchFormats
