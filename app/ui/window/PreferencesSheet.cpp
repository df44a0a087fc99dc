/*
 * Keeps a working copy of the view settings and writes it back whenever a control changes. A
 * control's action first puts the new value into its member through a setter, then calls
 * valueDidChange, which copies the members and the selected chart into the preferences record and
 * announces that record. The real-size field and stepper take another way in: they are bound to
 * the key "realSize", whose setter ends in the same call. Construction goes in a fixed order:
 * image and stored values, keys, controls, then bindings and chart list. The setters alone store
 * nothing, so code that uses them must call valueDidChange itself.
 */
#include "ui/window/PreferencesSheet.h"

#include <cmath>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "core/Preferences.h"
#include "export/threadmapper/ExportThreadRange.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/ViewColors.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// A bar exactly 100 points long between two end marks, with a mark every 10 points, drawn
// at twice the size; 10 points spare at each end and room for the marks.
QImage RealsizeReference() {
  // The image is 120 by 24 points, which makes 240 by 48 pixels at twice the size.
  constexpr int margin = 10, width = PreferencesSheet::kRealsizeBarPoints + 2 * margin, height = 24;
  QImage image(width * 2, height * 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Set before the painter is made, so that the coordinates below are points and not pixels.
  image.setDevicePixelRatio(2.0);
  QPainter painter(&image);
  // Flat caps end the bar exactly at its end points; square caps would lengthen it by half the
  // pen's width at each end, and the bar is what the user measures.
  painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
  const double middle = height / 2.0;
  painter.drawLine(QPointF(margin, middle), QPointF(margin + PreferencesSheet::kRealsizeBarPoints, middle));
  for (int i = 0; i <= PreferencesSheet::kRealsizeBarPoints; i += 10) {
    // Half the length of a mark: the ends run from 3 to 21 of the 24 points, the middle one at 50
    // from 6 to 18, the others from 8.5 to 15.5.
    const double reach = (i == 0 || i == PreferencesSheet::kRealsizeBarPoints) ? 9.0 : (i == 50 ? 6.0 : 3.5);
    painter.drawLine(QPointF(margin + i, middle - reach), QPointF(margin + i, middle + reach));
  }
  return image;
}

}  // namespace

void RegisterRealsizeImage() {
  if (!ImageNamed(PreferencesSheet::kRealsizeImageName)) {
    RegisterImage(PreferencesSheet::kRealsizeImageName, {RealsizeReference(), false});
  }
}

// An image view without a frame whose picture is drawn for its size.
class RealSizeView : public QLabel {
 public:
  explicit RealSizeView(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::NoFrame);
    // Leaves 10 points beside and 4 points above and below the 120 by 24 reference image.
    setFixedSize(140, 32);
  }

  // The picture made for the frame as it is now.
  void InstallPicture() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: at a ratio of 1.5 the 140 by 32 view needs 210 by 48.
    // Without the ratio the bar would be scaled up and blurred.
    QPixmap picture((QSizeF(size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (const std::optional<NamedImage> image = ImageNamed(PreferencesSheet::kRealsizeImageName)) {
      QPainter painter(&picture);
      // The target has the image's own size in points, so the bar is not stretched and stays 100
      // points long.
      painter.drawImage(PreferencesSheet::RealsizeImageRect(QRectF(QPointF(), QSizeF(size())),
                                                            image->image.deviceIndependentSize()),
                        image->image);
    }
    setPixmap(picture);
  }
};

// The members are filled directly, which announces and stores nothing. AddKeys and MakeWindow must
// both come before windowDidLoad: its setupBindings names the key "realSize" and returns early
// when there is no field.
PreferencesSheet::PreferencesSheet() : QWidget(nullptr, Qt::Window) {
  RegisterRealsizeImage();
  const RI::Preferences preferences;
  m_canvasColor = ToQColor(preferences.CanvasColor());
  m_gridColor = ToQColor(preferences.GridColor());
  m_surroundColor = ToQColor(preferences.SurroundColor());
  m_showRulers = preferences.ShowRulers();
  m_units = preferences.Units();
  m_realSize = preferences.RealSize();
  AddKeys();
  MakeWindow();
  windowDidLoad();
}

PreferencesSheet::~PreferencesSheet() {
  // Done here because the field and the stepper still exist; as children they are deleted later,
  // in the QWidget destructor.
  if (m_unbinder) m_unbinder->unbindAll();
}

void PreferencesSheet::AddKeys() {
  // The real-size field and stepper edit through this key: their edits are the window's
  // changes to store.
  AddKey(
      "realSize", [this] { return Runtime::Value(static_cast<double>(m_realSize)); },
      [this](const Runtime::Value& value) {
        const double* mm = Runtime::NumberOf(value);
        // A value that is not a number is refused and leaves the setting alone.
        if (mm == nullptr) return false;
        setRealSize(Runtime::NumberAsFloat(*mm));
        valueDidChange(m_realSizeTf);
        return true;
      });
  // These two keys get no setter: their controls call setUnits and setShowRulers directly.
  AddKey("units", [this] { return Runtime::Value(static_cast<double>(m_units)); });
  AddKey("showRulers", [this] { return Runtime::Value(m_showRulers ? 1.0 : 0.0); });
}

void PreferencesSheet::MakeWindow() {
  setObjectName(QString::fromLatin1(windowNibName()));
  setWindowTitle(tr("Preferences"));
  // Closing just hides the window, so its values and bindings are still there when it is shown
  // again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The application lives as long as its drawing windows.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);

  auto* colours = new QGroupBox(tr("Colours"), this);
  auto* colourRow = new QHBoxLayout(colours);
  const auto well = [&](const QString& title, const char* name, void (PreferencesSheet::*set)(const QColor&)) {
    auto* box = new QVBoxLayout();
    auto* w = new KyvColorWell(colours);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedSize(44, 24);
    // Captures by value, because the action runs long after this function and its locals are gone.
    w->setAction([this, set](KyvColorWell& sender) {
      (this->*set)(sender.color());
      valueDidChange(&sender);
    });
    box->addWidget(w, 0, Qt::AlignHCenter);
    box->addWidget(new QLabel(title, colours), 0, Qt::AlignHCenter);
    colourRow->addLayout(box);
    return w;
  };
  m_canvasColorWell = well(tr("Canvas"), "canvasColorWell", &PreferencesSheet::setCanvasColor);
  m_gridColorWell = well(tr("Grid"), "gridColorWell", &PreferencesSheet::setGridColor);
  m_surroundColorWell = well(tr("Surround"), "surroundColorWell", &PreferencesSheet::setSurroundColor);
  layout->addWidget(colours);

  auto* form = new QFormLayout();
  m_showRulersBox = new QCheckBox(tr("Show rulers"), this);
  m_showRulersBox->setObjectName(QStringLiteral("showRulersBox"));
  // The signal clicked comes from the user alone. With toggled, the setChecked in setShowRulers
  // and the one below would also store the settings.
  QObject::connect(m_showRulersBox, &QCheckBox::clicked, this, [this](bool checked) {
    setShowRulers(checked);
    valueDidChange(m_showRulersBox);
  });
  form->addRow(QString(), m_showRulersBox);

  m_unitsPopup = new QComboBox(this);
  m_unitsPopup->setObjectName(QStringLiteral("unitsPopup"));
  // The row is the stored value, 0 for millimetres and 1 for inches, so the order of these items
  // must not change.
  m_unitsPopup->addItem(tr("Millimetres"));
  m_unitsPopup->addItem(tr("Inches"));
  // Like clicked above, activated is not sent for setCurrentIndex, so ShowUnits does not come back
  // here.
  QObject::connect(m_unitsPopup, &QComboBox::activated, this, [this](int index) {
    setUnits(index);
    mmOrInchDidChange(m_unitsPopup);
  });
  form->addRow(tr("Units:"), m_unitsPopup);

  auto* realSize = new QGridLayout();
  m_realSizeTf = new QLineEdit(this);
  m_realSizeTf->setObjectName(QStringLiteral("realSizeTf"));
  m_realSizeTf->setAlignment(Qt::AlignRight);
  m_realSizeTf->setFixedWidth(90);
  m_realSizeSt = new Stepper(this);
  m_realSizeSt->setObjectName(QStringLiteral("realSizeSt"));
  m_realSizeView = new RealSizeView(this);
  m_realSizeView->setObjectName(QStringLiteral("realSizeView"));
  realSize->addWidget(m_realSizeTf, 0, 0);
  realSize->addWidget(m_realSizeSt, 0, 1);
  realSize->addWidget(m_realSizeView, 0, 2);
  auto* hint = new QLabel(tr("Hold a ruler to the screen and enter the length of the bar."), this);
  hint->setWordWrap(true);
  realSize->addWidget(hint, 1, 0, 1, 3);
  realSize->setColumnStretch(3, 1);
  form->addRow(tr("Real size:"), realSize);

  m_exportThreadRangesPopup = new QComboBox(this);
  m_exportThreadRangesPopup->setObjectName(QStringLiteral("exportThreadRangesPopup"));
  // The chart has no member of its own: valueDidChange reads the selected row when it stores.
  QObject::connect(m_exportThreadRangesPopup, &QComboBox::activated, this,
                   [this](int) { valueDidChange(m_exportThreadRangesPopup); });
  form->addRow(tr("Thread chart for export:"), m_exportThreadRangesPopup);
  layout->addLayout(form);
  layout->addStretch(1);

  ShowColors();
  m_showRulersBox->setChecked(m_showRulers);
  ShowUnits();
}

void PreferencesSheet::windowDidLoad() {
  setupBindings();
  setupExportThreadRanges();
  if (m_realSizeView != nullptr) m_realSizeView->InstallPicture();
}

QWidget* PreferencesSheet::realSizeView() const { return m_realSizeView; }

QAbstractItemModel* PreferencesSheet::exportThreadRangesArrayController() const {
  return m_exportThreadRangesPopup != nullptr ? m_exportThreadRangesPopup->model() : nullptr;
}

void PreferencesSheet::ShowColors() {
  if (m_canvasColorWell != nullptr) m_canvasColorWell->setColor(m_canvasColor);
  if (m_gridColorWell != nullptr) m_gridColorWell->setColor(m_gridColor);
  if (m_surroundColorWell != nullptr) m_surroundColorWell->setColor(m_surroundColor);
}

void PreferencesSheet::ShowUnits() {
  if (m_unitsPopup == nullptr) return;
  // A stored value that is neither shows no choice.
  m_unitsPopup->setCurrentIndex(m_units == 0 || m_units == 1 ? m_units : -1);
}

// The new value is set between the two announcements, as in the setters below. valueDidChange
// calls all three colour setters, so the key is announced even when its colour stays the same.
void PreferencesSheet::setCanvasColor(const QColor& colour) {
  WillChangeValueForKey("canvasColor");
  m_canvasColor = colour;
  ShowColors();
  DidChangeValueForKey("canvasColor");
}

void PreferencesSheet::setGridColor(const QColor& colour) {
  WillChangeValueForKey("gridColor");
  m_gridColor = colour;
  ShowColors();
  DidChangeValueForKey("gridColor");
}

void PreferencesSheet::setSurroundColor(const QColor& colour) {
  WillChangeValueForKey("surroundColor");
  m_surroundColor = colour;
  ShowColors();
  DidChangeValueForKey("surroundColor");
}

void PreferencesSheet::setShowRulers(bool show) {
  WillChangeValueForKey("showRulers");
  m_showRulers = show;
  if (m_showRulersBox != nullptr) m_showRulersBox->setChecked(show);
  DidChangeValueForKey("showRulers");
}

// Leaves the real-size field in its old unit; mmOrInchDidChange binds it again.
void PreferencesSheet::setUnits(std::int32_t units) {
  WillChangeValueForKey("units");
  m_units = units;
  ShowUnits();
  DidChangeValueForKey("units");
}

void PreferencesSheet::setRealSize(float mm) {
  SetAndAnnounce(m_realSize, mm, "realSize");
}

void PreferencesSheet::setupBindings() {
  // The old binding goes first, or the field and stepper would be bound twice after a change of
  // unit.
  if (m_unbinder) m_unbinder->unbindAll();
  m_unbinder = std::make_unique<KyvMeasurementEditUnbinder>();
  if (m_realSizeTf == nullptr) return;
  // Anything but 0 takes type 3: a stored 5 shows no choice in the popup, yet the field is bound
  // as for inches. The limits are the same millimetre values in either unit.
  KyvMeasurementEditHelper::setFormatterByType(m_units != 0 ? 3 : 1, *this, m_realSizeTf, m_realSizeSt, "realSize",
                                               kRealSizeMinimumMm, kRealSizeMaximumMm, *m_unbinder);
}

void PreferencesSheet::setupExportThreadRanges() {
  const RI::Preferences preferences;
  const std::string stored = preferences.ExportThreadRangeId();
  const std::vector<RI::ExportThreadRange> ranges = RI::GetExportedThreadRanges();
  QStringList names;
  std::optional<std::uint64_t> defaultRow, matchingRow;
  m_exportThreadIdMapping.clear();
  // A row number is at once the index in the list, in the popup and in the mapping, so the popup
  // must keep this order. If several charts are marked default or share the stored id, the last
  // one wins.
  for (std::uint64_t index = 0; index < ranges.size(); ++index) {
    const RI::ExportThreadRange& range = ranges[index];
    names << QString::fromStdString(range.name);
    m_exportThreadIdMapping[index] = range.id;
    if (range.isDefault) defaultRow = index;
    if (stored == range.id) matchingRow = index;
  }
  if (m_exportThreadRangesPopup == nullptr) return;
  m_exportThreadRangesPopup->clear();
  m_exportThreadRangesPopup->addItems(names);
  // Adding items to an empty combo box selects its first row; without this reset that chart would
  // look chosen when neither rule below finds one.
  m_exportThreadRangesPopup->setCurrentIndex(-1);
  // With the default in row 0 and the stored id in row 2, row 2 is selected; with an unknown
  // stored id, row 0. Selecting a row here stores nothing, but the next change of any control
  // stores the id of whatever row is selected.
  if (matchingRow) {
    m_exportThreadRangesPopup->setCurrentIndex(static_cast<int>(*matchingRow));
  } else if (defaultRow) {
    m_exportThreadRangesPopup->setCurrentIndex(static_cast<int>(*defaultRow));
  }
}

std::string PreferencesSheet::getSelectedExportThreadRangeId() const {
  if (m_exportThreadRangesPopup == nullptr) return std::string();
  const int row = m_exportThreadRangesPopup->currentIndex();
  // Tested before the cast, which would turn -1 into a huge unsigned key.
  if (row < 0) return std::string();
  const auto found = m_exportThreadIdMapping.find(static_cast<std::uint64_t>(row));
  return found != m_exportThreadIdMapping.end() ? found->second : std::string();
}

// Accepts every colour as it is; the old colour is not looked at.
QColor PreferencesSheet::validatedColor(const QColor& newColor, const QColor&) const { return newColor; }

// The sender does not matter, since the whole window is stored each time. The stored preferences
// are read just to give validatedColor the old colours.
void PreferencesSheet::valueDidChange(QObject*) {
  const RI::Preferences stored;
  setCanvasColor(validatedColor(m_canvasColor, ToQColor(stored.CanvasColor())));
  setGridColor(validatedColor(m_gridColor, ToQColor(stored.GridColor())));
  setSurroundColor(validatedColor(m_surroundColor, ToQColor(stored.SurroundColor())));
  RI::Preferences announced;
  // Seven fields of the record handed in are replaced and the rest go back as they came, so
  // settings without a control here survive. The copy in `announced` lets Notify send the same
  // record that is returned for storing.
  RI::PreferencesHolder::updatePreferences([this, &announced](RI::Preferences preferences) {
    preferences.canvasColorRGB = RI::Preferences::ColorValue(ColorToRGB(m_canvasColor));
    preferences.gridColorRGB = RI::Preferences::ColorValue(ColorToRGB(m_gridColor));
    preferences.surroundColorRGB = RI::Preferences::ColorValue(ColorToRGB(m_surroundColor));
    preferences.realSize = Runtime::DefaultsValue(static_cast<double>(m_realSize));
    preferences.showRulers = Runtime::DefaultsValue(m_showRulers ? 1 : 0);
    preferences.units = Runtime::DefaultsValue(static_cast<int>(m_units));
    preferences.exportThreadRangeId = Runtime::DefaultsValue(getSelectedExportThreadRangeId());
    announced = preferences;
    return preferences;
  });
  RI::g_prefsChangesNotify.Notify(announced);
}

void PreferencesSheet::mmOrInchDidChange(QObject* sender) {
  // The caller has already set the new unit: this stores it, and the binding made next reads it
  // from m_units.
  valueDidChange(sender);
  setupBindings();
}

QRectF PreferencesSheet::RealsizeImageRect(const QRectF& frame, const QSizeF& imageSize) {
  // For the 140 by 32 view and the 120 by 24 image this gives x = 70 - 60 = 10 and y = 16 - 12 =
  // 4. A width of 141 gives 10.5, cut to 10, which keeps the lines off half points. An image
  // larger than the frame gets a negative origin and sticks out on both sides.
  return QRectF(std::trunc(frame.x() + frame.width() * 0.5 - imageSize.width() * 0.5),
                std::trunc(frame.y() + frame.height() * 0.5 - imageSize.height() * 0.5), imageSize.width(),
                imageSize.height());
}
