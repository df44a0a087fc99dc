#pragma once
// The application's preferences window: the canvas, grid and surround colours, the
// rulers, the units, the real-size calibration beside its reference picture and the
// thread chart of embroidery export. Every change is stored at once (all eleven view
// preferences, the grid settings as they are stored) and announced, so that every window
// follows without an OK button. The settings are read from the user defaults once, when
// the window is made; from then on the window's values are the truth it stores. Main
// thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "core/Binding.h"
#include "core/MeasurementEditUnbinder.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/Stepper.h"

class QAbstractItemModel;

// The reference picture beside the real-size field: the image "RealsizeImage" drawn at
// its own size, centred on whole points, in a frame of its own.
class RealSizeView;

class PreferencesSheet : public QWidget, public Runtime::KeyedAccessors {
 public:
  static constexpr const char* kRealsizeImageName = "RealsizeImage";
  static constexpr float kRealSizeMinimumMm = 2.0f;
  static constexpr float kRealSizeMaximumMm = 200.0f;
  // The bar of the reference picture, in screen points: what the real size measures.
  static constexpr int kRealsizeBarPoints = 100;

  static const char* windowNibName() { return "PreferencesSheet"; }

  // Reads the preferences, then makes the window and its bindings.
  PreferencesSheet();
  ~PreferencesSheet() override;

  QColor canvasColor() const { return m_canvasColor; }
  QColor gridColor() const { return m_gridColor; }
  QColor surroundColor() const { return m_surroundColor; }
  bool showRulers() const { return m_showRulers; }
  // 0 millimetres, 1 inches; the real-size field shows inches for anything but 0.
  std::int32_t units() const { return m_units; }
  float realSize() const { return m_realSize; }
  // Each announces its key and shows the value; none stores.
  void setCanvasColor(const QColor& colour);
  void setGridColor(const QColor& colour);
  void setSurroundColor(const QColor& colour);
  void setShowRulers(bool show);
  void setUnits(std::int32_t units);
  void setRealSize(float mm);

  // The thread-chart list: its names are the content, its current row the selection.
  QAbstractItemModel* exportThreadRangesArrayController() const;
  QComboBox* exportThreadRangesPopup() const { return m_exportThreadRangesPopup; }
  KyvColorWell* canvasColorWell() const { return m_canvasColorWell; }
  KyvColorWell* gridColorWell() const { return m_gridColorWell; }
  KyvColorWell* surroundColorWell() const { return m_surroundColorWell; }
  QCheckBox* showRulersBox() const { return m_showRulersBox; }
  QComboBox* unitsPopup() const { return m_unitsPopup; }
  QLineEdit* realSizeTf() const { return m_realSizeTf; }
  Stepper* realSizeSt() const { return m_realSizeSt; }
  QWidget* realSizeView() const;

  // The real-size field and stepper bound again in the unit of `units`.
  void setupBindings();
  // The chart names, the stored chart selected, else the default chart, else none.
  void setupExportThreadRanges();
  // Empty without a selection.
  std::string getSelectedExportThreadRangeId() const;
  // Stores every setting of the window and announces the record: the action of every
  // control.
  void valueDidChange(QObject* sender);
  // The units control's action: stores, then binds the real-size field in the new unit.
  void mmOrInchDidChange(QObject* sender);
  QColor validatedColor(const QColor& newColor, const QColor& oldColor) const;

  // Where the reference picture goes in a frame: its size, centred, on whole points.
  static QRectF RealsizeImageRect(const QRectF& frame, const QSizeF& imageSize);

 private:
  void windowDidLoad();
  void MakeWindow();
  void AddKeys();
  void ShowColors();
  void ShowUnits();

  QColor m_canvasColor;
  QColor m_gridColor;
  QColor m_surroundColor;
  bool m_showRulers = true;
  std::int32_t m_units = 0;
  float m_realSize = 28.0f;

  std::unique_ptr<KyvMeasurementEditUnbinder> m_unbinder;
  std::map<std::uint64_t, std::string> m_exportThreadIdMapping;

  QPointer<KyvColorWell> m_canvasColorWell;
  QPointer<KyvColorWell> m_gridColorWell;
  QPointer<KyvColorWell> m_surroundColorWell;
  QPointer<QCheckBox> m_showRulersBox;
  QPointer<QComboBox> m_unitsPopup;
  QPointer<QLineEdit> m_realSizeTf;
  QPointer<Stepper> m_realSizeSt;
  QPointer<RealSizeView> m_realSizeView;
  QPointer<QComboBox> m_exportThreadRangesPopup;
};

// Our own reference picture, registered under its name unless the application has one.
void RegisterRealsizeImage();
