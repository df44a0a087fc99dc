#pragma once
// Up and down arrows beside a length field, stepping a value between limits; the widget
// set has no stepper of its own without a text. Setting the value in code neither clamps
// it nor reports it; a step by the user (click, arrow key) is held to the limits and
// reported.
#include <functional>

#include <QWidget>

class QToolButton;

class Stepper : public QWidget {
 public:
  explicit Stepper(QWidget* parent = nullptr);

  double value() const { return m_value; }
  void setValue(double value) { m_value = value; }
  double minimum() const { return m_minimum; }
  void setMinimum(double minimum) { m_minimum = minimum; }
  double maximum() const { return m_maximum; }
  void setMaximum(double maximum) { m_maximum = maximum; }
  double increment() const { return m_increment; }
  void setIncrement(double increment) { m_increment = increment; }

  // Called with the new value after each step by the user.
  void setValueEdited(std::function<void(double)> function) { m_valueEdited = std::move(function); }
  void stepUp() { Step(+1); }
  void stepDown() { Step(-1); }

  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Step(int direction);

  double m_value = 0.0;
  double m_minimum = 0.0;
  double m_maximum = 100.0;
  double m_increment = 1.0;
  std::function<void(double)> m_valueEdited;
  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
};
