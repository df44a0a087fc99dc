/*
 * Connects Qt controls to model keys, by binding names such as "value", "enabled" or "minValue".
 * BindControl picks a write function that shows the model's value in the control and, for editable
 * values, a connect function that sends the user's edits back. Each control keeps its bindings and
 * number formatter in a hidden child object, so they go when the control goes. The functions hold
 * the control, the binding and that state weakly, because the state owns the bindings and strong
 * references would form a cycle. Programmatic writes are kept from returning as edits.
 */
#include "ui/controls/ControlBindings.h"

#include <charconv>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

#include "ui/controls/Stepper.h"
#include "ui/services/DialogService.h"

namespace {

using Runtime::Binding;
using Runtime::Value;

// What a control's bindings share. The bindings' functions hold it weakly: it owns them.
struct ControlState {
  std::shared_ptr<Runtime::Bindable> bindable = std::make_shared<Runtime::Bindable>();
  // Empty means the field edits plain text; with a formatter it edits a number.
  std::shared_ptr<NSNumberFormatterWithInchConversion> formatter;
  // A keystroke's value on its way to the model: the field keeps what is being typed.
  bool pushing = false;
};

class ControlStateHolder : public QObject {
 public:
  // Being a child of the control, the holder is deleted during the control's destruction, when the
  // parts of a derived class are already gone.
  explicit ControlStateHolder(QObject* control) : QObject(control) {}
  std::shared_ptr<ControlState> state = std::make_shared<ControlState>();
};

// Finds the control's state or makes it, so merely asking for it adds the holder to the control.
std::shared_ptr<ControlState> StateOf(QObject* control) {
  for (QObject* child : control->children()) {
    // A dynamic_cast because the holder has no Q_OBJECT, which qobject_cast would need.
    if (auto* holder = dynamic_cast<ControlStateHolder*>(child)) return holder->state;
  }
  return (new ControlStateHolder(control))->state;
}

// Released with the binding: its connection goes with it.
std::shared_ptr<void> Disconnector(const QMetaObject::Connection& connection) {
  // A shared_ptr runs its deleter even for a null pointer, so dropping the last copy disconnects
  // without any object being allocated.
  return std::shared_ptr<void>(nullptr, [connection](void*) { QObject::disconnect(connection); });
}

// Gives the shortest text that reads back as the same number, whatever the locale: 2.0 becomes "2"
// and 0.1 becomes "0.1". A failed conversion gives an empty text.
std::string PlainNumberText(double number) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

QString TextFor(const Value& shown, const NSNumberFormatterWithInchConversion* formatter) {
  // A value that is neither number nor text empties the control, so an old entry does not stay
  // visible.
  if (const double* number = Runtime::NumberOf(shown)) {
    return QString::fromStdString(formatter != nullptr ? formatter->stringForObjectValue(*number)
                                                       : PlainNumberText(*number));
  }
  if (const std::string* text = Runtime::TextOf(shown)) return QString::fromStdString(*text);
  return QString();
}

// A slider's whole number; none for what is no number or does not fit.
std::optional<int> WholeNumberOf(const Value& value) {
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return std::nullopt;
  return Runtime::RoundedToInt(*number);
}

// A value without a number counts as false, so a missing value unchecks, disables or shows the
// control.
bool TruthOf(const Value& value) {
  const double* number = Runtime::NumberOf(value);
  return number != nullptr && *number != 0.0;
}

// The field's text into the model; a refused entry shows why and the model's value again.
void CommitField(QLineEdit* field, Binding& binding, const std::shared_ptr<ControlState>& state) {
  const std::string text = field->text().toStdString();
  if (!state || !state->formatter) {
    binding.Edit(Value(text));
    // Shows what the model made of the text, which may differ from what was typed.
    binding.Refresh();
    return;
  }
  double number = 0.0;
  std::string error;
  if (state->formatter->getObjectValue(number, text, &error)) {
    binding.Edit(Value(number));
  } else {
    // The field may be destroyed while the alert is up, so it is tested again before anything more
    // is done.
    QPointer<QLineEdit> guard(field);
    Dialogs().ShowAlert(field->window(), QString::fromStdString(error), QString());
    if (guard == nullptr) return;
  }
  // Runs for accepted and refused entries alike: the first is shown again in the formatter's form,
  // the second is replaced by the model's value. setText also clears the field's modified flag, so
  // the next loss of focus commits nothing.
  binding.Refresh();
}

using Connect = std::function<void(const std::shared_ptr<Binding>&)>;

void FieldValue(QLineEdit* field, const std::weak_ptr<ControlState>& weakState, Binding::WriteControl& write,
                Connect& connect) {
  QPointer<QLineEdit> guard(field);
  write = [guard, weakState](const Value& shown) {
    const std::shared_ptr<ControlState> state = weakState.lock();
    // While a keystroke is being pushed the model's echo is ignored; setText would move the cursor
    // and turn a half-typed "1." into "1".
    if (guard == nullptr || (state && state->pushing)) return;
    guard->setText(TextFor(shown, state ? state->formatter.get() : nullptr));
  };
  connect = [guard, weakState](const std::shared_ptr<Binding>& binding) {
    // The binding keeps the connection alive and the connection keeps this function, so a strong
    // reference here would stop the binding from ever being released.
    const std::weak_ptr<Binding> weak = binding;
    binding->KeepAlive(Disconnector(QObject::connect(guard.data(), &QLineEdit::editingFinished, guard.data(), [guard, weak, weakState] {
      const std::shared_ptr<Binding> bound = weak.lock();
      // Return pressed again, or focus left, without a change: nothing to take.
      if (bound && guard != nullptr && guard->isModified()) CommitField(guard, *bound, weakState.lock());
    })));
    // Without this option the model hears of the text just once, at the end of the edit.
    if (!binding->Options().continuouslyUpdatesValue) return;
    // textEdited comes from typing and not from setText, so showing a model value does not start
    // another push.
    binding->KeepAlive(Disconnector(QObject::connect(guard.data(), &QLineEdit::textEdited, guard,
                                                     [weak, weakState](const QString& text) {
      const std::shared_ptr<Binding> bound = weak.lock();
      const std::shared_ptr<ControlState> state = weakState.lock();
      if (!bound || !state) return;
      Value value(text.toStdString());
      if (state->formatter) {
        double number = 0.0;
        // Half-typed entries are refused quietly; the end of the edit says why.
        if (!state->formatter->getObjectValue(number, text.toStdString(), nullptr)) return;
        value = Value(number);
      }
      // Because the echo is skipped, the field stays marked as modified, and editingFinished still
      // commits the entry and shows it in its formatted form.
      state->pushing = true;
      bound->Edit(value);
      state->pushing = false;
    })));
  };
}

// The stepper while it is one: a binding released by the stepper's own destruction finds
// only the widget it is becoming, whose stepper members are gone.
Stepper* LiveStepper(const QPointer<QWidget>& widget) { return dynamic_cast<Stepper*>(widget.data()); }

void StepperValue(Stepper* stepper, Binding::WriteControl& write, Connect& connect) {
  const QPointer<QWidget> guard(stepper);
  write = [guard](const Value& shown) {
    Stepper* live = LiveStepper(guard);
    // A value without a number leaves the stepper at its last position.
    if (const double* number = Runtime::NumberOf(shown); number != nullptr && live != nullptr) live->setValue(*number);
  };
  // The stepper's function holds the binding weakly: once the binding is gone it does
  // nothing, and a new binding replaces it. The binding does not clear it when it goes,
  // since it may go with the stepper, whose destructor has run by then.
  connect = [guard](const std::shared_ptr<Binding>& binding) {
    const std::weak_ptr<Binding> weak = binding;
    LiveStepper(guard)->setValueEdited([weak](double value) {
      if (const std::shared_ptr<Binding> bound = weak.lock()) bound->Edit(Value(value));
    });
  };
}

// The model may hold fractions, but a slider moves in whole steps, so writing rounds and edits
// come back as whole numbers.
void SliderValue(QAbstractSlider* slider, Binding::WriteControl& write, Connect& connect) {
  QPointer<QAbstractSlider> guard(slider);
  write = [guard](const Value& shown) {
    const std::optional<int> position = WholeNumberOf(shown);
    if (guard == nullptr || !position) return;
    const int whole = *position;
    // setValue would emit valueChanged and come back as an edit: a model value of 2.4 would be
    // shown at 2 and then overwritten with 2.
    const QSignalBlocker quiet(guard.data());
    guard->setValue(whole);
  };
  connect = [guard](const std::shared_ptr<Binding>& binding) {
    const std::weak_ptr<Binding> weak = binding;
    binding->KeepAlive(Disconnector(QObject::connect(guard.data(), &QAbstractSlider::valueChanged, guard.data(), [weak](int value) {
      if (const std::shared_ptr<Binding> bound = weak.lock()) bound->Edit(Value(static_cast<double>(value)));
    })));
  };
}

// Edits are taken from clicked, which setChecked does not emit; the model gets 1 or 0.
void ButtonValue(QAbstractButton* button, Binding::WriteControl& write, Connect& connect) {
  QPointer<QAbstractButton> guard(button);
  write = [guard](const Value& shown) {
    if (guard == nullptr) return;
    // Keeps toggled from reaching other listeners when it is the model that changes the button.
    const QSignalBlocker quiet(guard.data());
    guard->setChecked(TruthOf(shown));
  };
  connect = [guard](const std::shared_ptr<Binding>& binding) {
    const std::weak_ptr<Binding> weak = binding;
    binding->KeepAlive(Disconnector(QObject::connect(guard.data(), &QAbstractButton::clicked, guard.data(), [weak](bool checked) {
      if (const std::shared_ptr<Binding> bound = weak.lock()) bound->Edit(Value(checked ? 1.0 : 0.0));
    })));
  };
}

// Items are matched by the number in their data and not by their position, so the model's value
// survives a reordering of the list.
void ComboTag(QComboBox* popup, Binding::WriteControl& write, Connect& connect) {
  QPointer<QComboBox> guard(popup);
  write = [guard](const Value& shown) {
    if (guard == nullptr) return;
    const std::optional<int> tag = WholeNumberOf(shown);
    const QSignalBlocker quiet(guard.data());
    // A tag that no item carries, or a value without a number, gives index -1 and so an empty
    // selection.
    guard->setCurrentIndex(tag ? guard->findData(QVariant::fromValue<qlonglong>(*tag)) : -1);
  };
  connect = [guard](const std::shared_ptr<Binding>& binding) {
    const std::weak_ptr<Binding> weak = binding;
    // activated follows a user's choice and not setCurrentIndex. It also fires when the same item
    // is chosen again, which then edits the model with the same tag.
    binding->KeepAlive(Disconnector(QObject::connect(guard.data(), &QComboBox::activated, guard.data(), [guard, weak](int index) {
      const std::shared_ptr<Binding> bound = weak.lock();
      if (!bound || guard == nullptr) return;
      bool isNumber = false;
      const qlonglong tag = guard->itemData(index).toLongLong(&isNumber);
      // Items whose data is not a number, such as separators, send nothing.
      if (isNumber) bound->Edit(Value(static_cast<double>(tag)));
    })));
  };
}

// "minValue" or "maxValue".
Binding::WriteControl LimitWriter(QObject* control, bool minimum, const std::weak_ptr<ControlState>& weakState) {
  // A text field has no limits of its own, so they go into its formatter. That is looked up at
  // each write, and a limit written while no formatter is set is dropped.
  if (qobject_cast<QLineEdit*>(control) != nullptr) {
    return [minimum, weakState](const Value& shown) {
      const std::shared_ptr<ControlState> state = weakState.lock();
      if (!state || !state->formatter) return;
      const double* number = Runtime::NumberOf(shown);
      // A value without a number passes no limit to the formatter, whereas steppers and sliders
      // keep the limit they have.
      const std::optional<double> limit = number != nullptr ? std::optional<double>(*number) : std::nullopt;
      if (minimum) {
        state->formatter->setMinimum(limit);
      } else {
        state->formatter->setMaximum(limit);
      }
    };
  }
  if (auto* stepper = dynamic_cast<Stepper*>(control)) {
    // Guarded as a QWidget and cast back at each write, for the same reason as in StepperValue.
    const QPointer<QWidget> guard(stepper);
    return [guard, minimum](const Value& shown) {
      const double* number = Runtime::NumberOf(shown);
      Stepper* live = LiveStepper(guard);
      if (live == nullptr || number == nullptr) return;
      if (minimum) {
        live->setMinimum(*number);
      } else {
        live->setMaximum(*number);
      }
    };
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
    QPointer<QAbstractSlider> guard(slider);
    return [guard, minimum](const Value& shown) {
      const std::optional<int> limit = WholeNumberOf(shown);
      if (guard == nullptr || !limit) return;
      const int whole = *limit;
      // A new limit can push the slider's position into range and emit valueChanged; blocked, this
      // does not reach the model as a user's edit.
      const QSignalBlocker quiet(guard.data());
      if (minimum) {
        guard->setMinimum(whole);
      } else {
        guard->setMaximum(whole);
      }
    };
  }
  // Other controls have no limits to write; the empty function makes BindControl refuse the
  // binding.
  return {};
}

// These properties only follow the model, so no connect function goes with them. An unknown name
// gives an empty function.
Binding::WriteControl WidgetWriter(QWidget* widget, const std::string& name) {
  QPointer<QWidget> guard(widget);
  if (name == "toolTip") {
    return [guard](const Value& shown) {
      if (guard != nullptr) guard->setToolTip(TextFor(shown, nullptr));
    };
  }
  if (name == "enabled") {
    return [guard](const Value& shown) {
      if (guard != nullptr) guard->setEnabled(TruthOf(shown));
    };
  }
  if (name == "hidden") {
    return [guard](const Value& shown) {
      if (guard != nullptr) guard->setHidden(TruthOf(shown));
    };
  }
  if (name == "textColor") {
    return [guard](const Value& shown) {
      const Runtime::TextColor* colour = std::get_if<Runtime::TextColor>(&shown);
      if (guard == nullptr || colour == nullptr) return;
      // Control takes the active text colour, and any other text colour value takes the disabled
      // one.
      const QPalette::ColorGroup group =
          *colour == Runtime::TextColor::Control ? QPalette::Active : QPalette::Disabled;
      // Starts from the widget's own palette, so roles other than the text keep their colours.
      QPalette palette = guard->palette();
      // Read from the application's palette for this kind of widget and not from the widget's own,
      // which an earlier write may already have changed.
      const QColor text = QApplication::palette(guard).color(group, QPalette::WindowText);
      // Set for all three groups, so the colour stays the same when the window loses focus or the
      // widget is disabled.
      for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(g, QPalette::WindowText, text);
        palette.setColor(g, QPalette::Text, text);
      }
      guard->setPalette(palette);
    };
  }
  return {};
}

}  // namespace

// Makes the control's state when there is none yet, so the answer is null only for a null control.
std::shared_ptr<Runtime::Bindable> BindableOf(QObject* control) {
  return control != nullptr ? StateOf(control)->bindable : nullptr;
}

// The kind of control decides what "value" means, while names outside the first groups are treated
// as general widget properties. The control's state shares ownership of the binding, so the caller
// may ignore the result.
std::shared_ptr<Binding> BindControl(QObject* control, const std::string& name, Runtime::KeyValueCoding& model,
                                     const std::string& key, Runtime::BindingOptions options) {
  if (control == nullptr) return nullptr;
  const std::shared_ptr<ControlState> state = StateOf(control);
  const std::weak_ptr<ControlState> weakState = state;
  Binding::WriteControl write;
  Connect connect;
  if (name == "value") {
    if (auto* field = qobject_cast<QLineEdit*>(control)) {
      FieldValue(field, weakState, write, connect);
    } else if (auto* stepper = dynamic_cast<Stepper*>(control)) {
      StepperValue(stepper, write, connect);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      SliderValue(slider, write, connect);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      ButtonValue(button, write, connect);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      // A label cannot be edited, so it gets a write function and no connect function. Numbers
      // appear in their plain form.
      QPointer<QLabel> guard(label);
      write = [guard](const Value& shown) {
        if (guard != nullptr) guard->setText(TextFor(shown, nullptr));
      };
    }
  } else if (name == "selectedTag") {
    if (auto* popup = qobject_cast<QComboBox*>(control)) ComboTag(popup, write, connect);
  } else if (name == "minValue" || name == "maxValue") {
    write = LimitWriter(control, name == "minValue", weakState);
  } else if (auto* widget = qobject_cast<QWidget*>(control)) {
    write = WidgetWriter(widget, name);
  }
  // A name that does not suit the control returns null before anything is unbound, so a binding
  // already there under that name stays in force.
  if (!write) return nullptr;
  // The old binding and its connections go before the new one writes the control.
  state->bindable->Unbind(name);
  auto binding = std::make_shared<Binding>(model, key, std::move(options), std::move(write));
  // The edit connections are in place before the binding is handed to the control's state.
  if (connect) connect(binding);
  state->bindable->Bind(name, binding);
  return binding;
}

void UnbindControl(QObject* control, const std::string& name) {
  if (control != nullptr) StateOf(control)->bindable->Unbind(name);
}

// The formatter is stored in the state the field's bindings already share, so it may be set before
// or after "value" is bound. Null returns the field to plain text.
void SetFormatter(QLineEdit* field, std::shared_ptr<NSNumberFormatterWithInchConversion> formatter) {
  if (field == nullptr) return;
  const std::shared_ptr<ControlState> state = StateOf(field);
  state->formatter = std::move(formatter);
  // Shows the present value in the new form at once, without waiting for the model to change.
  if (const std::shared_ptr<Binding> value = state->bindable->BindingFor("value")) value->Refresh();
}

std::shared_ptr<NSNumberFormatterWithInchConversion> FormatterOf(QLineEdit* field) {
  return field != nullptr ? StateOf(field)->formatter : nullptr;
}
