#pragma once
// Named bindings of Qt controls to model keys (see core/Binding.h). A control keeps its
// bindings until they are unbound or it goes. The names:
// - "value": a QLineEdit (through its length formatter when it has one, else as text;
//   edits reach the model when editing ends, or at each keystroke with continuous
//   updates), a Stepper, a QAbstractSlider, a checkable QAbstractButton, a QLabel (shown
//   only);
// - "selectedTag": a QComboBox, by the whole numbers its items hold as data (none
//   selected for a value no item holds);
// - "minValue", "maxValue": a QLineEdit's formatter, a Stepper, a QAbstractSlider;
// - "toolTip", "enabled", "hidden", "textColor": any widget.
// An entry the formatter refuses shows its message and leaves the model as it was.
#include <memory>
#include <string>

#include "core/Binding.h"
#include "core/MeasurementFormatter.h"

class QLineEdit;
class QObject;

// Made on first use; lives as long as the control.
std::shared_ptr<Runtime::Bindable> BindableOf(QObject* control);

// Replaces the control's binding of that name. Null for a name the control lacks.
std::shared_ptr<Runtime::Binding> BindControl(QObject* control, const std::string& name,
                                              Runtime::KeyValueCoding& model, const std::string& key,
                                              Runtime::BindingOptions options = {});
void UnbindControl(QObject* control, const std::string& name);

// The formatter the field's "value", "minValue" and "maxValue" bindings use.
void SetFormatter(QLineEdit* field, std::shared_ptr<NSNumberFormatterWithInchConversion> formatter);
std::shared_ptr<NSNumberFormatterWithInchConversion> FormatterOf(QLineEdit* field);
