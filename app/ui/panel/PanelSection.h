#pragma once
// A titled section of a panel page: the title, a help button at its right, and a grid
// for the section's controls. The help button sends launchMireloHelp: with itself as
// sender; its object name is the section's help identifier.
#include <QString>
#include <QWidget>

class KyvValidatingNSButton;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

class PanelSection : public QWidget {
 public:
  PanelSection(const QString& title, const QString& helpIdentifier, QWidget* parent = nullptr);

  QGridLayout* grid() const { return m_grid; }
  QPushButton* helpButton() const { return m_helpButton; }

 private:
  QGridLayout* m_grid = nullptr;
  QPushButton* m_helpButton = nullptr;
};

// A button of a section that sends a window action and validates itself by it; its object
// name is the action.
KyvValidatingNSButton* PanelActionButton(const QString& title, const char* action, QWidget* parent);

// A small "?" button that sends launchMireloHelp: with itself as sender; its object name
// is the help identifier.
QPushButton* PanelHelpButton(QWidget* parent, const char* identifier);

// Fills the page with a frameless vertical scroll area and answers the column of its
// content, a widget of the given object name.
QVBoxLayout& AddScrollingContent(QWidget& page, const QString& contentName);
