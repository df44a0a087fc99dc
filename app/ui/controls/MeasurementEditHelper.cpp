/*
 * Connects a measurement field, and a stepper if there is one, to a value and its limits in the
 * model. The overloads of setFormatterByType() differ in where the limits come from and in their
 * defaults, and all end in Bind(). There the type picks the formatter, the transformer and the
 * step, so that the two controls work in the same unit. Each binding made is recorded with the
 * caller's unbinder, which is also used to drop earlier bindings before new ones are added.
 */
#include "ui/controls/MeasurementEditHelper.h"

#include <QLineEdit>
#include <QLocale>

#include "core/MeasurementEditTooltip.h"
#include "core/MeasurementStrings.h"
#include "core/MmToInchTransformer.h"
#include "core/UserDecimalPoint.h"
#include "core/ValueTransformers.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/Stepper.h"

using Formatter = KyvMeasurementEditHelper::Formatter;

// Only the two lowest bits choose, so type 6 acts like type 2 here, while the formatter still
// receives the whole type. Null means that numbers pass between model and control unconverted.
std::shared_ptr<const Runtime::ValueTransformer> KyvMeasurementEditHelper::TransformerForType(std::int32_t type) {
  switch (type & 3) {
    case 1:
      return std::make_shared<KyvMmToMmTransform_Hi>();
    case 2:
      return std::make_shared<MmToInchTransformer_Lo>();
    case 3:
      return std::make_shared<MmToInchTransformer_Hi>();
    default:
      return nullptr;
  }
}

double KyvMeasurementEditHelper::StepperIncrement(std::int32_t type) {
  switch (type & 3) {
    case 1:
      return 0.1;
    case 2:
      return 0.03937007859349251;  // 1 mm in inches, single precision
    case 3:
      return 0.003937007859349251;
    default:
      return 1.0;
  }
}

// Shared end of all overloads. The stepper may be null; with one, up to seven bindings are
// recorded (three names on two controls, and the tooltip), without one up to four. keepAlive is
// handed to each binding and may be null; it is for a model that nobody else owns.
Formatter KyvMeasurementEditHelper::Bind(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                         Runtime::KeyValueCoding& bindTo2, QLineEdit* textField, Stepper* stepper,
                                         const std::string& valueBindKeyPath, const std::string& minBindKeyPath,
                                         const std::string& maxBindKeyPath, KyvMeasurementEditUnbinder& unbinder,
                                         bool continuouslyUpdatesValue, const std::shared_ptr<void>& keepAlive) {
  auto formatter = std::make_shared<NSNumberFormatterWithInchConversion>(type);
  // One transformer serves the value and both limits on both controls, so limits are compared with
  // the value in the same unit.
  const Runtime::BindingOptions options{TransformerForType(type), continuouslyUpdatesValue};
  // Has to come before the bindings below, since the field's value and limit bindings work through
  // this formatter.
  SetFormatter(textField, formatter);

  const std::shared_ptr<Runtime::Bindable> field = BindableOf(textField);
  const std::shared_ptr<Runtime::Bindable> steps = BindableOf(stepper);
  // Lets the method be called again for the same controls, for instance with another type: the
  // earlier bindings go before new ones are recorded.
  unbinder.unbindAllForBoundObject(field.get());
  if (steps) unbinder.unbindAllForBoundObject(steps.get());

  const struct {
    const char* name;
    Runtime::KeyValueCoding& model;
    const std::string& key;
  } bindings[] = {{"value", bindTo, valueBindKeyPath},
                  {"minValue", bindTo2, minBindKeyPath},
                  {"maxValue", bindTo2, maxBindKeyPath}};
  // A missing stepper is skipped, and so is a name the control lacks, for which there is no
  // binding to record. Each binding holds keepAlive itself, so the limits' model stays until the
  // last of them is gone.
  for (const auto& b : bindings) {
    for (QObject* control : {static_cast<QObject*>(textField), static_cast<QObject*>(stepper)}) {
      if (control == nullptr) continue;
      const std::shared_ptr<Runtime::Binding> binding = BindControl(control, b.name, b.model, b.key, options);
      if (!binding) continue;
      if (keepAlive) binding->KeepAlive(keepAlive);
      unbinder.addBindWithBoundObject(BindableOf(control), b.name);
    }
  }

  // The tooltip object is the model of the binding made next, and only this local pointer owns it.
  // Without KeepAlive() below it would be destroyed when the method returns. Its binding takes no
  // options because it carries text, which needs no number transformer.
  auto tooltip = std::make_shared<KyvMeasurementEditTooltip>(bindTo, valueBindKeyPath, bindTo2, minBindKeyPath,
                                                              maxBindKeyPath, MmFormatterType::IsInches(type),
                                                              (type & MmFormatterType::kFiner) != 0, type);
  if (const std::shared_ptr<Runtime::Binding> binding =
          BindControl(textField, "toolTip", *tooltip, KyvMeasurementEditTooltip::kTooltipKey)) {
    // The tooltip observes the limits: it goes first.
    if (keepAlive) binding->KeepAlive(keepAlive);
    binding->KeepAlive(tooltip);
    unbinder.addBindWithBoundObject(field, "toolTip");
  }
  if (stepper != nullptr) stepper->setIncrement(StepperIncrement(type));
  return formatter;
}

// Passes no keepAlive, so this class does nothing to prolong the life of either model; that is up
// to the caller.
Formatter KyvMeasurementEditHelper::setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                                       Runtime::KeyValueCoding& bindTo2, QLineEdit* textField,
                                                       Stepper* stepper, const std::string& valueBindKeyPath,
                                                       const std::string& minBindKeyPath,
                                                       const std::string& maxBindKeyPath,
                                                       KyvMeasurementEditUnbinder& unbinder,
                                                       bool continuouslyUpdatesValue) {
  return Bind(type, bindTo, bindTo2, textField, stepper, valueBindKeyPath, minBindKeyPath, maxBindKeyPath, unbinder,
              continuouslyUpdatesValue, nullptr);
}

// Takes the value and both limits from the same model, under three keys.
Formatter KyvMeasurementEditHelper::setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                                       QLineEdit* textField, Stepper* stepper,
                                                       const std::string& valueBindKeyPath,
                                                       const std::string& minBindKeyPath,
                                                       const std::string& maxBindKeyPath,
                                                       KyvMeasurementEditUnbinder& unbinder,
                                                       bool continuouslyUpdatesValue) {
  return setFormatterByType(type, bindTo, bindTo, textField, stepper, valueBindKeyPath, minBindKeyPath,
                            maxBindKeyPath, unbinder, continuouslyUpdatesValue);
}

// Without continuous updates, an edit in the field reaches the model when editing ends, not at
// each keystroke.
Formatter KyvMeasurementEditHelper::setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                                       QLineEdit* textField, Stepper* stepper,
                                                       const std::string& valueBindKeyPath,
                                                       const std::string& minBindKeyPath,
                                                       const std::string& maxBindKeyPath,
                                                       KyvMeasurementEditUnbinder& unbinder) {
  return setFormatterByType(type, bindTo, textField, stepper, valueBindKeyPath, minBindKeyPath, maxBindKeyPath,
                            unbinder, false);
}

// Fixed limits are put into a small model of their own so that they can be bound like any others.
// They widen from float to double unchanged, so 0.1f is stored as about 0.1000000015, not as 0.1.
Formatter KyvMeasurementEditHelper::setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                                       QLineEdit* textField, Stepper* stepper,
                                                       const std::string& valueBindKeyPath, float minValue,
                                                       float maxValue, KyvMeasurementEditUnbinder& unbinder,
                                                       bool continuouslyUpdatesValue) {
  // The limits' model lives as long as the bindings that observe it.
  auto limits = std::make_shared<Runtime::ValueDictionary>(std::map<std::string, Runtime::Value>{
      {"minValue", Runtime::Value(static_cast<double>(minValue))},
      {"maxValue", Runtime::Value(static_cast<double>(maxValue))}});
  // The two key names have to match the dictionary's entries above. limits is passed twice, as the
  // model to observe and as the owner the bindings hold; bindTo gets no such hold.
  return Bind(type, bindTo, *limits, textField, stepper, valueBindKeyPath, "minValue", "maxValue", unbinder,
              continuouslyUpdatesValue, limits);
}

// Fixed limits, with edits reaching the model when editing ends.
Formatter KyvMeasurementEditHelper::setFormatterByType(std::int32_t type, Runtime::KeyValueCoding& bindTo,
                                                       QLineEdit* textField, Stepper* stepper,
                                                       const std::string& valueBindKeyPath, float minValue,
                                                       float maxValue, KyvMeasurementEditUnbinder& unbinder) {
  return setFormatterByType(type, bindTo, textField, stepper, valueBindKeyPath, minValue, maxValue, unbinder, false);
}

// The lambda builds a new QLocale each time it is called, so it reads the default locale of that
// moment and not the one at installation.
void InstallUserDecimalPointFromLocale() {
  Runtime::SetUserDecimalPointProvider(
      [] { return Runtime::DecimalPointFromSeparator(QLocale().decimalPoint().toStdU16String()); });
}
