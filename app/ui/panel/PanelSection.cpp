/*
 * Builds the common pieces of a panel page: a titled section with a grid, small help buttons, a
 * scrolling column and buttons that carry an action. Widgets are handed to Qt parents, so callers
 * delete nothing. A click on a help button goes through the application router with the button
 * itself as sender, so the object name set here is what tells one help topic from another.
 */
#include "ui/panel/PanelSection.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/controls/ActionBridge.h"
#include "ui/controls/ValidatingControls.h"

PanelSection::PanelSection(const QString& title, const QString& helpIdentifier, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  auto* header = new QHBoxLayout();
  auto* label = new QLabel(title, this);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  header->addWidget(label);
  header->addStretch(1);
  m_helpButton = new QPushButton(QStringLiteral("?"), this);
  m_helpButton->setObjectName(helpIdentifier);
  m_helpButton->setToolTip(QObject::tr("Help"));
  m_helpButton->setFocusPolicy(Qt::NoFocus);
  // The side follows the label font, so the square grows with larger text: a font 15 pixels high
  // gives 15 + 6 = 21.
  const int side = m_helpButton->fontMetrics().height() + 6;
  m_helpButton->setFixedSize(side, side);
  header->addWidget(m_helpButton);
  layout->addLayout(header);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addWidget(rule);

  m_grid = new QGridLayout();
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(6);
  m_grid->setVerticalSpacing(4);
  // Two columns of equal width: labels beside controls, or buttons in pairs.
  m_grid->setColumnStretch(0, 1);
  m_grid->setColumnStretch(1, 1);
  layout->addLayout(m_grid);

  // The lambda keeps a guarded pointer, which reads as null once the button is destroyed.
  const QPointer<QPushButton> button = m_helpButton;
  QObject::connect(m_helpButton, &QPushButton::clicked, m_helpButton, [button] {
    if (button != nullptr) ApplicationRouter().SendAction("launchMireloHelp:", static_cast<QObject*>(button.data()));
  });
}

QPushButton* PanelHelpButton(QWidget* parent, const char* identifier) {
  auto* help = new QPushButton(QStringLiteral("?"), parent);
  help->setObjectName(QString::fromLatin1(identifier));
  help->setToolTip(QObject::tr("Help"));
  // The width is taken from the hinted height, which makes the button about square instead of the
  // usual wide push button.
  help->setFixedWidth(help->sizeHint().height());
  QObject::connect(help, &QPushButton::clicked, help, [help] {
    ApplicationRouter().SendAction("launchMireloHelp:", static_cast<QObject*>(help));
  });
  return help;
}

// The page must not have a layout yet, since Qt refuses a second one on the same widget.
QVBoxLayout& AddScrollingContent(QWidget& page, const QString& contentName) {
  auto* pageLayout = new QVBoxLayout(&page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(&page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  pageLayout->addWidget(scroll);
  auto* content = new QWidget();
  content->setObjectName(contentName);
  auto* layout = new QVBoxLayout(content);
  // setWidget takes ownership of the parentless content. The content's layout is installed before
  // this call, as QScrollArea requires.
  scroll->setWidget(content);
  return *layout;
}

KyvValidatingNSButton* PanelActionButton(const QString& title, const char* action, QWidget* parent) {
  auto* button = new KyvValidatingNSButton(title, parent);
  button->setObjectName(QString::fromLatin1(action));
  button->setAction(action);
  return button;
}
