#pragma once
// The Insert tab of the control panel: the design gallery, lettering in a chosen family,
// typeface, size and alignment, and the predefined shapes picked from a popover, over its
// InsertTabState. The window document inserts what the tab sends it. Main thread only.
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/InsertTabState.h"
#include "ui/panel/FontPopUpButton.h"

class KyvShapePopover;
class TabPageHost;

class InsertTabPage : public QWidget {
 public:
  explicit InsertTabPage(TabPageHost& host);
  InsertTabPage(const InsertTabPage&) = delete;
  InsertTabPage& operator=(const InsertTabPage&) = delete;
  ~InsertTabPage() override;

  // Null until the controls are made.
  InsertTabState* insertTabState() const;
  // The controls and the state, once the page is in the panel's view.
  void viewDidLoad_InsertTab();

  QPlainTextEdit* itFontTextField() const { return m_itFontTextField; }
  void setItFontTextField(QPlainTextEdit* field);
  bool controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView, const std::string& command);
  KyvFontPopUpButton* itFontPicker() const { return m_itFontPicker; }
  KyvFontPopUpButton* itTypefacePicker() const { return m_itTypefacePicker; }
  QComboBox* itFontSizePicker() const { return m_itFontSizePicker; }
  QComboBox* itFontAlignmentPicker() const { return m_itFontAlignmentPicker; }
  QAbstractButton* shapeSelectButton() const { return m_shapeSelectButton; }
  KyvShapePopover* shapePopover() const { return m_shapePopover.get(); }

  void onFontChange();
  void onTypefaceChanged();
  void onLetteringTextChanged();
  void letteringApply(QWidget* sender);
  void showShapePopover(QWidget* sender);
  void applyShape();
  // The shape popover's pick; false for any other change.
  bool insertTab_observeValueForKeyPath(const std::string& keyPath, const void* object, const void* context);

 private:
  void makeInsertTabControls();
  void setupFonts();
  void setupFontSizes();
  void setupTextStylesForCurrentFont(const QString& family);
  SelectedTextStyle getSelectedTextParamsStyle() const;
  QString selectedFontFamily() const;
  void initializeLetteringText();
  void bumpLetteringText(const QString& text);
  void initializeDrawShapes();
  void bumpShapeSelectButtonImage();

  // Expires with the page: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  TabPageHost& m_host;
  std::shared_ptr<InsertTabState> m_insertTabState;

  // Owned by the page, and its picker.
  QPointer<QPlainTextEdit> m_itFontTextField;
  QPointer<KyvFontPopUpButton> m_itFontPicker;
  QPointer<KyvFontPopUpButton> m_itTypefacePicker;
  QPointer<QComboBox> m_itFontSizePicker;
  QPointer<QComboBox> m_itFontAlignmentPicker;
  QPointer<QAbstractButton> m_shapeSelectButton;
  std::shared_ptr<KyvShapePopover> m_shapePopover;
};
