#pragma once
// Makes a text field and its stepper edit a length: the field gets a formatter of the
// type (0 "# mm", 1 "#.# mm", 2 "#.## \"", 3 "#.### \""), and both are bound to the model's
// value and limits in millimetres through the type's transformer, so that they show and
// step in the unit of the type; the field's tooltip repeats the value in the other unit
// and the limits. The field's and stepper's earlier bindings recorded in the unbinder go
// first, and the new ones are recorded there. The stepper may be null. Each form answers
// the formatter it made.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Binding.h"
#include "core/MeasurementEditUnbinder.h"
#include "core/MeasurementFormatter.h"

class QLineEdit;
class Stepper;

class KyvMeasurementEditHelper {
 public:
  using Formatter = std::shared_ptr<NSNumberFormatterWithInchConversion>;

  KyvMeasurementEditHelper() = delete;

  // The limits are keys of bindTo2.
  static Formatter setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                      Runtime::KeyValueCoding& bindTo2, QLineEdit* textField, Stepper* stepper,
                                      const std::string& valueBindKeyPath, const std::string& minBindKeyPath,
                                      const std::string& maxBindKeyPath, KyvMeasurementEditUnbinder& unbinder,
                                      bool continuouslyUpdatesValue);
  static Formatter setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo, QLineEdit* textField,
                                      Stepper* stepper, const std::string& valueBindKeyPath,
                                      const std::string& minBindKeyPath, const std::string& maxBindKeyPath,
                                      KyvMeasurementEditUnbinder& unbinder, bool continuouslyUpdatesValue);
  static Formatter setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo, QLineEdit* textField,
                                      Stepper* stepper, const std::string& valueBindKeyPath,
                                      const std::string& minBindKeyPath, const std::string& maxBindKeyPath,
                                      KyvMeasurementEditUnbinder& unbinder);
  // Constant limits in millimetres.
  static Formatter setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo, QLineEdit* textField,
                                      Stepper* stepper, const std::string& valueBindKeyPath, float minValue,
                                      float maxValue, KyvMeasurementEditUnbinder& unbinder,
                                      bool continuouslyUpdatesValue);
  static Formatter setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo, QLineEdit* textField,
                                      Stepper* stepper, const std::string& valueBindKeyPath, float minValue,
                                      float maxValue, KyvMeasurementEditUnbinder& unbinder);

  // The type's transformer between millimetres and the unit shown; none for type 0.
  static std::shared_ptr<const Runtime::ValueTransformer> TransformerForType(std::int32_t type);
  // One unit of the last decimal the type rounds to: 1 mm, 0.1 mm, 1 mm and 0.1 mm in inches.
  static double StepperIncrement(std::int32_t type);

 private:
  static Formatter Bind(std::int32_t type, Runtime::KeyValueCoding& bindTo, Runtime::KeyValueCoding& bindTo2,
                        QLineEdit* textField, Stepper* stepper, const std::string& valueBindKeyPath,
                        const std::string& minBindKeyPath, const std::string& maxBindKeyPath,
                        KyvMeasurementEditUnbinder& unbinder, bool continuouslyUpdatesValue,
                        const std::shared_ptr<void>& keepAlive);
};

// The user's decimal point, as lengths show and read it, from the application's locale.
void InstallUserDecimalPointFromLocale();
