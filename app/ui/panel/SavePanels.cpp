/*
 * Builds the accessory view of an export save chooser and keeps its options between runs. Subclass
 * constructors load the stored options into the base's fields; view() then makes the format popup,
 * lets the subclass add its option rows, and has it fill the popup with one family of formats.
 * Later choices arrive through the popups' activated signals: a new format changes the chooser's
 * file type and name, and a new option is written to the user defaults. Where options depend on
 * the format or on each other, the subclass recomputes its enabling flags afterwards. saveValues()
 * gathers the outcome for the export.
 */
#include "ui/panel/SavePanels.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QFormLayout>
#include <QVariant>

#include "core/UserDefaults.h"
#include "stitchformats/FormatTable.h"
#include "ui/controls/ControlBindings.h"
#include "ui/services/SavePanel.h"

namespace {

using Runtime::Value;

// The formats the embroidery export writes, in the order of their ids, as the format table
// names them.
const std::vector<SavePanelExtension>& EmbroideryFormats() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<SavePanelExtension> formats = [] {
    std::vector<SavePanelExtension> list;
    namespace Formats = KyvSoftware::StitchFormats;
    for (const Formats::FormatEntry& entry : Formats::FormatTable()) {
      // Table entries without an export id cannot be written as a result of this popup, so they
      // are left out.
      if (entry.exportId) {
        list.push_back({QString::fromStdString(Formats::SavePanelLabel(entry)), QString::fromLatin1(entry.extension),
                        *entry.exportId});
      }
    }
    std::sort(list.begin(), list.end(),
              [](const SavePanelExtension& a, const SavePanelExtension& b) { return a.format < b.format; });
    return list;
  }();
  return formats;
}

// The order here is the order in the popup, and the first entry is the fallback when the
// remembered extension is not found. The ids matter more than the extensions: SVG is 8 here but 10
// among the vector formats, and the code that enables options compares these ids.
const std::vector<SavePanelExtension>& PictureFormats() {
  static const std::vector<SavePanelExtension> formats = {
      {QStringLiteral("SVG Scalable Vector Graphic (.svg)"), QStringLiteral("svg"), 8},
      {QStringLiteral("PNG Portable Network Graphics (.png)"), QStringLiteral("png"), 7},
      {QStringLiteral("JPEG File Interchange Format (.jpg)"), QStringLiteral("jpg"), 9},
  };
  return formats;
}

const std::vector<SavePanelExtension>& VectorFormats() {
  static const std::vector<SavePanelExtension> formats = {
      {QStringLiteral("SVG Scalable Vector Graphic (.svg)"), QStringLiteral("svg"), 10},
      {QStringLiteral("DXF Drawing eXchange Format (.dxf)"), QStringLiteral("dxf"), 11},
      {QStringLiteral("Brother ScanNCut (.fcm)"), QStringLiteral("fcm"), 12},
  };
  return formats;
}

// DXF has the same id, 11, here and in the vector family. Two entries may share a maker's name, as
// the CompuQuilter ones do, but their labels must differ, because the selected entry is looked up
// by its label.
const std::vector<SavePanelExtension>& QuiltingFormats() {
  static const std::vector<SavePanelExtension> formats = {
      {QStringLiteral("Patchwise Creator & CORVIAN+ 7KT (.7kt)"), QStringLiteral("7kt"), 13},
      {QStringLiteral("QuiltSewClever / Quilt Artist / Shirley Stitcher (.qcc)"), QStringLiteral("qcc"), 14},
      {QStringLiteral("PC Quilter (.txt)"), QStringLiteral("txt"), 15},
      {QStringLiteral("Statler Stitcher (.qli)"), QStringLiteral("qli"), 16},
      {QStringLiteral("DXF Drawing eXchange Format (.dxf)"), QStringLiteral("dxf"), 11},
      {QStringLiteral("HPGL (.plt)"), QStringLiteral("plt"), 17},
      {QStringLiteral("CompuQuilter (.cmd)"), QStringLiteral("cmd"), 18},
      {QStringLiteral("CompuQuilter (.cqp)"), QStringLiteral("cqp"), 19},
      {QStringLiteral("Handi Quilter (.hqf)"), QStringLiteral("hqf"), 20},
      {QStringLiteral("IntelliQuilter (.iqp)"), QStringLiteral("iqp"), 21},
  };
  return formats;
}

// A stored value as a long: truncated, NaN as 0, held to the range.
std::int64_t AsLong(double number) {
  if (std::isnan(number)) return 0;
  // Converting a double outside the range of the integer type is undefined in C++, so the ends are
  // cut off first. The limit of 9.2e18 lies just below 2^63, about 9.223e18: 1e19 gives INT64_MAX,
  // while 2.9 simply becomes 2.
  if (number >= 9.2e18) return INT64_MAX;
  if (number <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(number);
}

// Made anew on each call rather than kept in a static, so the titles are translated with the
// translator installed at that moment.
std::vector<std::pair<QString, std::int64_t>> Units() {
  return {{QObject::tr("Millimetres"), 0}, {QObject::tr("Inches"), 1}, {QObject::tr("Points"), 2}};
}

}  // namespace

// Registers the seven option keys that the popups bind to. This happens in the base constructor,
// so the keys exist before a subclass constructor loads stored values and before any view binds
// them.
SavePanelBase::SavePanelBase() {
  const auto option = [this](const char* key, std::int64_t (SavePanelBase::*get)() const,
                             void (SavePanelBase::*set)(std::int64_t)) {
    // The inner lambdas copy the member pointers, so they stay usable after the helper itself has
    // gone out of scope. Values cross the key interface as doubles.
    AddKey(key, [this, get] { return Value(static_cast<double>((this->*get)())); },
           [this, set](const Value& value) {
             const double* number = Runtime::NumberOf(value);
             // Something that is not a number, a NaN or an infinity is refused and leaves the
             // option as it was. Accepted values go through the public setter, so observers hear
             // of them as they do of a direct call.
             if (number == nullptr || !std::isfinite(*number)) return false;
             (this->*set)(AsLong(*number));
             return true;
           });
  };
  option("pictureJpegQuality", &SavePanelBase::pictureJpegQuality, &SavePanelBase::setPictureJpegQuality);
  option("pictureDpi", &SavePanelBase::pictureDpi, &SavePanelBase::setPictureDpi);
  option("unitsOfMeasurement", &SavePanelBase::unitsOfMeasurement, &SavePanelBase::setUnitsOfMeasurement);
  option("embAplqCreatePreCutPieces", &SavePanelBase::embAplqCreatePreCutPieces,
         &SavePanelBase::setEmbAplqCreatePreCutPieces);
  option("embAplqCutterFormat", &SavePanelBase::embAplqCutterFormat, &SavePanelBase::setEmbAplqCutterFormat);
  option("embAplqCutworkNeedleMethod", &SavePanelBase::embAplqCutworkNeedleMethod,
         &SavePanelBase::setEmbAplqCutworkNeedleMethod);
  option("embAplqCutworkNeedleSecurePoints", &SavePanelBase::embAplqCutworkNeedleSecurePoints,
         &SavePanelBase::setEmbAplqCutworkNeedleSecurePoints);
}

SavePanelBase::~SavePanelBase() {
  // A view with a parent belongs to that parent and is left alone. If the parent has already
  // destroyed it, the guarded pointer is null and nothing is deleted twice.
  if (m_view != nullptr && m_view->parent() == nullptr) delete m_view;
}

// Answers the same widget on later calls. Should the widget have been destroyed meanwhile, the
// guarded pointer is null and a new one is built.
QWidget* SavePanelBase::view() {
  if (m_view != nullptr) return m_view;
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("SavePanelAccessory"));
  auto* layout = new QFormLayout(view);
  auto* popup = new QComboBox(view);
  popup->setObjectName(QStringLiteral("extensions"));
  popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addRow(QObject::tr("Format:"), popup);
  // activated is emitted for a choice by the user only. Filling the popup and selecting the
  // remembered format in setupExtensions therefore neither renames the file nor writes the
  // defaults.
  QObject::connect(popup, &QComboBox::activated, popup, [this](int) { extensionDidChange(); });
  // Both members are set before the two hooks run: viewDidLoad leads to setupExtensions, which
  // returns early without a popup. The hooks are virtual and are called from here, not from the
  // constructor, so the subclass versions run.
  m_view = view;
  m_extensions = popup;
  loadOptions(*layout);
  viewDidLoad();
  return view;
}

// The key reads the flag through the pointer each time, as 1 or 0, so the flag must live as long
// as the accessory; the subclasses pass their own members. No setter is given.
void SavePanelBase::AddFlagKey(const std::string& key, bool* flag) {
  AddKey(key, [flag] { return Value(*flag ? 1.0 : 0.0); });
}

// The key has to be the one registered for this same flag, or observers of the flag would not be
// told of its change.
void SavePanelBase::SetFlag(bool& flag, bool value, const char* key) { SetAndAnnounce(flag, value, key); }

// Both keys must be registered before this call, which the constructors see to. With an empty
// enabledKey no enabling is bound, as for the pre-cut pieces, the option that decides over the
// others.
QComboBox* SavePanelBase::addOptionPopup(QFormLayout& layout, const QString& title,
                                         const std::vector<std::pair<QString, std::int64_t>>& items,
                                         const std::string& key, const std::string& enabledKey,
                                         std::function<void()> didChange) {
  auto* popup = new QComboBox(layout.parentWidget());
  popup->setObjectName(QString::fromStdString(key));
  // The value travels as the item's data, so it need not match the item's position: the cutting
  // file popup holds 10, 11 and 12 at positions 0, 1 and 2.
  for (const auto& [text, value] : items) popup->addItem(text, QVariant::fromValue<qlonglong>(value));
  layout.addRow(title, popup);
  BindControl(popup, "selectedTag", *this, key);
  if (!enabledKey.empty()) BindControl(popup, "enabled", *this, enabledKey);
  // After the binding's own connection: the option holds the choice by now.
  if (didChange) QObject::connect(popup, &QComboBox::activated, popup, [didChange](int) { didChange(); });
  return popup;
}

// The fallback serves both for a missing entry and for one that cannot be read as a number. A
// stored 2.7 is answered as 2.
std::int64_t SavePanelBase::LoadOption(const std::string& key, std::int64_t fallback) {
  const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get(key);
  if (!stored) return fallback;
  const std::optional<double> number = stored->NumberValue();
  return number ? AsLong(*number) : fallback;
}

void SavePanelBase::StoreOption(const std::string& key, std::int64_t value) {
  Runtime::StandardUserDefaults().Set(key, Runtime::DefaultsValue(static_cast<double>(value)));
}

void SavePanelBase::setupExtensionsForEmbroidery() {
  setupExtensions(EmbroideryFormats(), "ExportEmbroideryFormat", QStringLiteral("zr4"));
}

void SavePanelBase::setupExtensionsForPicture() {
  setupExtensions(PictureFormats(), "ExportPictureFormat", QStringLiteral("svg"));
}

void SavePanelBase::setupExtensionsForVector() {
  setupExtensions(VectorFormats(), "ExportVectorFormat", QStringLiteral("svg"));
}

void SavePanelBase::setupExtensionsForQuilting() {
  setupExtensions(QuiltingFormats(), "ExportQuiltingFormat", QStringLiteral("7kt"));
}

// What is remembered is the extension, not the id or the position, so the list can be reordered
// without losing the user's choice. With "png" stored for pictures, position 1 is selected.
void SavePanelBase::setupExtensions(const std::vector<SavePanelExtension>& family, const std::string& key,
                                    const QString& defaultExtension) {
  QString remembered = defaultExtension;
  if (const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get(key)) {
    if (const std::string* text = stored->String()) remembered = QString::fromStdString(*text);
  }
  // Recorded even when there is no popup yet, since extensionDidChange stores the choice under
  // this key.
  m_keyForFileExtension = QString::fromStdString(key);
  const std::shared_ptr<ISavePanel> panel = savePanel();
  if (panel) {
    QStringList all;
    for (const SavePanelExtension& entry : family) all << entry.extension;
    // The whole family is allowed first; this is what remains in force if there is no popup to
    // narrow it down.
    panel->setAllowedFileTypes(all);
  }
  if (m_extensions == nullptr) return;
  m_extensions->clear();
  m_formatsHolder.clear();
  int selected = -1;
  for (const SavePanelExtension& entry : family) {
    m_extensions->addItem(entry.label);
    // Pushed in step with the popup's items, so the index of the last holder entry is also the
    // popup's index. If two entries had the remembered extension, the later one would be selected.
    m_formatsHolder.push_back(entry);
    if (entry.extension == remembered) selected = static_cast<int>(m_formatsHolder.size()) - 1;
  }
  m_extensions->setCurrentIndex(selected >= 0 ? selected : 0);
  if (panel) {
    // From here on the chooser accepts just the selected format's extension. The name in its field
    // is left untouched until the user picks a format.
    if (const std::optional<SavePanelExtension> entry = exportFormatEx()) panel->setAllowedFileTypes({entry->extension});
  }
}

// Matches by label instead of by index, so a text that belongs to no entry gives no format rather
// than a wrong one.
std::optional<SavePanelExtension> SavePanelBase::exportFormatEx() const {
  if (m_extensions == nullptr || m_extensions->currentIndex() < 0) return std::nullopt;
  const QString title = m_extensions->currentText();
  if (title.isEmpty()) return std::nullopt;
  for (const SavePanelExtension& entry : m_formatsHolder) {
    if (entry.label == title) return entry;
  }
  return std::nullopt;
}

std::int64_t SavePanelBase::exportFormat() const {
  const std::optional<SavePanelExtension> entry = exportFormatEx();
  return entry ? entry->format : 9;
}

// Without a selection or a living chooser nothing happens, and the choice is not remembered
// either. Subclasses that enable options by hand call this first and then refresh their flags.
void SavePanelBase::extensionDidChange() {
  const std::optional<SavePanelExtension> entry = exportFormatEx();
  if (!entry) return;
  const std::shared_ptr<ISavePanel> panel = savePanel();
  if (!panel) return;
  // design.zr4.pes becomes design.
  QString name = panel->nameFieldStringValue();
  // Stops as soon as a pass removes nothing more; the count is only an upper bound on the passes.
  for (int round = 0; round < 1000; ++round) {
    const QString shorter = DeletingPathExtension(name);
    if (shorter == name) break;
    name = shorter;
  }
  panel->setAllowedFileTypes({entry->extension});
  // The key is empty until a format family has been set up.
  if (!m_keyForFileExtension.isEmpty()) {
    Runtime::StandardUserDefaults().Set(m_keyForFileExtension.toStdString(),
                                        Runtime::DefaultsValue(entry->extension.toStdString()));
  }
  // The two-argument arg() fills both places in one pass, so a file name that itself contains %2
  // is kept as typed.
  panel->setNameFieldStringValue(QStringLiteral("%1.%2").arg(name, entry->extension));
}

// Options that an accessory does not load stay at their initial 0: the cutter accessory, for
// example, delivers its units but zeros for the picture and applique values.
KyvSoftware::RorodIdev::ExportSaveValues SavePanelBase::saveValues() const {
  KyvSoftware::RorodIdev::ExportSaveValues values;
  values.format = exportFormat();
  values.rasterJpegQuality = m_pictureJpegQuality;
  values.rasterDpi = m_pictureDpi;
  values.unitsOfMeasurement = m_unitsOfMeasurement;
  values.appliqueCreatePrecutPiecesType = m_embAplqCreatePreCutPieces;
  values.appliqueVectorFileFormat = m_embAplqCutterFormat;
  values.appliqueCutworkNeedlesType = m_embAplqCutworkNeedleMethod;
  values.appliqueCutworkNeedlesSecurePoints = m_embAplqCutworkNeedleSecurePoints;
  return values;
}

// The fallback 1 means medium quality and 150 dpi in the popups below. Both availability flags
// stay false until viewDidLoad has a selected format to judge by.
SavePanelPicture::SavePanelPicture() {
  setPictureJpegQuality(LoadOption("ExportJpegQuality", 1));
  setPictureDpi(LoadOption("ExportDpi", 1));
  AddFlagKey("pictureJpegQualityIsAvailable", &m_jpegQualityIsAvailable);
  AddFlagKey("pictureDpiIsAvailable", &m_dpiIsAvailable);
}

void SavePanelPicture::loadOptions(QFormLayout& layout) {
  addOptionPopup(layout, QObject::tr("Quality:"),
                 {{QObject::tr("Low"), 0}, {QObject::tr("Medium"), 1}, {QObject::tr("High"), 2}},
                 "pictureJpegQuality", "pictureJpegQualityIsAvailable", [this] { pictureJpegQualityDidChange(); });
  // The values are codes from 0 to 3, not resolutions; 300 dpi is stored and exported as 2.
  addOptionPopup(layout, QObject::tr("Resolution:"),
                 {{QObject::tr("75 dpi"), 0}, {QObject::tr("150 dpi"), 1}, {QObject::tr("300 dpi"), 2},
                  {QObject::tr("600 dpi"), 3}},
                 "pictureDpi", "pictureDpiIsAvailable", [this] { pictureDpiDidChange(); });
}

void SavePanelPicture::viewDidLoad() {
  // The format list comes first, because the flags are worked out from its selection.
  setupExtensionsForPicture();
  bumpControlAvailability();
}

void SavePanelPicture::extensionDidChange() {
  SavePanelBase::extensionDidChange();
  bumpControlAvailability();
}

void SavePanelPicture::pictureJpegQualityDidChange() { StoreOption("ExportJpegQuality", pictureJpegQuality()); }

void SavePanelPicture::pictureDpiDidChange() { StoreOption("ExportDpi", pictureDpi()); }

// The ids are those of PictureFormats: JPEG (9) enables both options, PNG (7) the resolution
// alone, and SVG (8) neither. Disabling an option keeps its value.
void SavePanelPicture::bumpControlAvailability() {
  const std::int64_t format = exportFormat();
  SetFlag(m_jpegQualityIsAvailable, format == 9, "pictureJpegQualityIsAvailable");
  SetFlag(m_dpiIsAvailable, format == 9 || format == 7, "pictureDpiIsAvailable");
}

// The units are stored under the same key as in the applique accessory, so a choice made in one is
// the starting value in the other.
SavePanelCutter::SavePanelCutter() {
  setUnitsOfMeasurement(LoadOption("ExportUnitsOfMeasurement", 0));
  AddFlagKey("unitsOfMeasurementIsEnabled", &m_unitsIsEnabled);
}

void SavePanelCutter::loadOptions(QFormLayout& layout) {
  addOptionPopup(layout, QObject::tr("Units:"), Units(), "unitsOfMeasurement", "unitsOfMeasurementIsEnabled",
                 [this] { unitsOfMeasurementDidChange(); });
}

void SavePanelCutter::viewDidLoad() {
  setupExtensionsForVector();
  bumpControlAvailability();
}

void SavePanelCutter::extensionDidChange() {
  SavePanelBase::extensionDidChange();
  bumpControlAvailability();
}

void SavePanelCutter::unitsOfMeasurementDidChange() { StoreOption("ExportUnitsOfMeasurement", unitsOfMeasurement()); }

// Units can be chosen for SVG (10) only; DXF (11) and FCM (12) disable the popup.
void SavePanelCutter::bumpControlAvailability() {
  SetFlag(m_unitsIsEnabled, exportFormat() == 10, "unitsOfMeasurementIsEnabled");
}

// With nothing stored, the accessory starts with a cutting-machine file in SVG, millimetres,
// needles 1 and 2, and secure points every 30 mm.
SavePanelEmbroideryApplique::SavePanelEmbroideryApplique() {
  setEmbAplqCreatePreCutPieces(LoadOption("ExportEmbAplqCreatePreCut", 1));
  setEmbAplqCutterFormat(LoadOption("ExportEmbAplqCutterFmt", 10));
  setUnitsOfMeasurement(LoadOption("ExportUnitsOfMeasurement", 0));
  setEmbAplqCutworkNeedleMethod(LoadOption("ExportEmbAplqCutworkNeedleMethod", 0));
  setEmbAplqCutworkNeedleSecurePoints(LoadOption("ExportEmbAplqCutworkSecurePoints", 2));
  AddFlagKey("cutterFormatsIsEnabled", &m_cutterFormatsIsEnabled);
  AddFlagKey("unitsOfMeasurementIsEnabled", &m_unitsIsEnabled);
  AddFlagKey("cutworkNeedleMethodIsEnabled", &m_cutworkNeedleMethodIsEnabled);
  AddFlagKey("securePointsIsEnabled", &m_securePointsIsEnabled);
}

void SavePanelEmbroideryApplique::loadOptions(QFormLayout& layout) {
  addOptionPopup(layout, QObject::tr("Pre-cut pieces:"),
                 {{QObject::tr("None"), 0},
                  {QObject::tr("Cutting-machine file"), 1},
                  {QObject::tr("Cutwork-needle designs"), 2}},
                 "embAplqCreatePreCutPieces", "", [this] { embAplqCreatePreCutPiecesDidChange(); });
  // These values are the ids of the vector family, so 10 means SVG here as well, which the
  // enabling of the units relies on.
  addOptionPopup(layout, QObject::tr("Cutting file:"),
                 {{QStringLiteral("SVG (.svg)"), 10}, {QStringLiteral("DXF (.dxf)"), 11},
                  {QStringLiteral("Brother ScanNCut (.fcm)"), 12}},
                 "embAplqCutterFormat", "cutterFormatsIsEnabled", [this] { embAplqCutterFormatDidChange(); });
  addOptionPopup(layout, QObject::tr("Units:"), Units(), "unitsOfMeasurement", "unitsOfMeasurementIsEnabled",
                 [this] { unitsOfMeasurementDidChange(); });
  addOptionPopup(layout, QObject::tr("Cutwork needles:"),
                 {{QObject::tr("Needles 1 and 2"), 0}, {QObject::tr("All four, by direction"), 1}},
                 "embAplqCutworkNeedleMethod", "cutworkNeedleMethodIsEnabled",
                 [this] { embAplqCutworkNeedleMethodDidChange(); });
  addOptionPopup(layout, QObject::tr("Secure points:"),
                 {{QObject::tr("None"), 0},
                  {QObject::tr("Every 10 mm"), 1},
                  {QObject::tr("Every 30 mm"), 2},
                  {QObject::tr("Every 50 mm"), 3},
                  {QObject::tr("Every 70 mm"), 4}},
                 "embAplqCutworkNeedleSecurePoints", "securePointsIsEnabled",
                 [this] { embAplqCutworkNeedleSecurePointsDidChange(); });
}

void SavePanelEmbroideryApplique::viewDidLoad() {
  setupExtensionsForEmbroidery();
  bumpControlAvailability();
}

void SavePanelEmbroideryApplique::extensionDidChange() {
  SavePanelBase::extensionDidChange();
  bumpControlAvailability();
}

// Runs after the binding has set the option, so the getter already gives the new choice. The flags
// follow at once, since all four depend on this option.
void SavePanelEmbroideryApplique::embAplqCreatePreCutPiecesDidChange() {
  StoreOption("ExportEmbAplqCreatePreCut", embAplqCreatePreCutPieces());
  bumpControlAvailability();
}

void SavePanelEmbroideryApplique::embAplqCutterFormatDidChange() {
  StoreOption("ExportEmbAplqCutterFmt", embAplqCutterFormat());
  bumpControlAvailability();
}

void SavePanelEmbroideryApplique::unitsOfMeasurementDidChange() {
  StoreOption("ExportUnitsOfMeasurement", unitsOfMeasurement());
}

// No refresh of the flags is needed here, as none of them depends on the needle method.
void SavePanelEmbroideryApplique::embAplqCutworkNeedleMethodDidChange() {
  StoreOption("ExportEmbAplqCutworkNeedleMethod", embAplqCutworkNeedleMethod());
}

void SavePanelEmbroideryApplique::embAplqCutworkNeedleSecurePointsDidChange() {
  StoreOption("ExportEmbAplqCutworkSecurePoints", embAplqCutworkNeedleSecurePoints());
}

// The flags follow the options, not the embroidery format. Pieces 1 enables the cutting file, and
// the units too if that file is SVG (10); pieces 2 enables the needle method and the secure
// points; pieces 0 disables all four. With pieces 1 and cutting file 11, only the cutting file
// popup is enabled.
void SavePanelEmbroideryApplique::bumpControlAvailability() {
  const std::int64_t pieces = embAplqCreatePreCutPieces();
  SetFlag(m_cutterFormatsIsEnabled, pieces == 1, "cutterFormatsIsEnabled");
  SetFlag(m_unitsIsEnabled, pieces == 1 && embAplqCutterFormat() == 10, "unitsOfMeasurementIsEnabled");
  SetFlag(m_cutworkNeedleMethodIsEnabled, pieces == 2, "cutworkNeedleMethodIsEnabled");
  SetFlag(m_securePointsIsEnabled, pieces == 2, "securePointsIsEnabled");
}
