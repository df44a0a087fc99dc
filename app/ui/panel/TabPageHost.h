#pragma once
// What a page of the control panel asks of the panel over it: the window's two documents,
// the window the panel is shown in, and the panel's fan-outs of the window tick and of the
// pages' text changes. The pages know each other only through it; ControlPanel answers.
#include <functional>

class Document;
class QObject;
class QWidget;
namespace KyvSoftware::RorodIdev {
class IDocument;
}

class TabPageHost {
 public:
  // The window's drawing document; null until set.
  virtual KyvSoftware::RorodIdev::IDocument* iDocument() const = 0;
  // The window document over it, which owns the panel; null until set.
  virtual Document* document() const = 0;
  // The window the panel's view is in; null before the view is made.
  virtual QWidget* panelWindow() const = 0;
  virtual void addWindowDidUpdateObservers(const std::function<void()>& function) = 0;
  virtual void addControlTextDidChange(std::function<void(QObject* control)> function) = 0;
  virtual void controlTextDidChange(QObject* control) = 0;

 protected:
  ~TabPageHost() = default;
};

// A page's controls are bound to the page's state: its destructor deletes them first,
// while the state still lives.
void DeletePageControls(QWidget& page);
