#pragma once
// The accessories of the export save chooser, one per family of export modes: a format
// popup that keeps the chooser's file type and the name's extension in step with the
// chosen format and remembers it in the user defaults, and the family's options, each
// remembered too. Each accessory is made for one save run and given its chooser before
// its view is made. The option values and the enabling of their controls are observable
// keys of the accessory. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/Binding.h"
#include "export/run/ExportRun.h"

class ISavePanel;
class QFormLayout;

// One entry of a format popup.
struct SavePanelExtension {
  QString label;
  QString extension;
  std::int64_t format = 0;  // EExportFormat
  friend bool operator==(const SavePanelExtension&, const SavePanelExtension&) = default;
};

// The owner of an accessory; it asks nothing of its owner.
class SavePanelBaseDelegate {
 public:
  virtual ~SavePanelBaseDelegate() = default;
};

class SavePanelBase : public Runtime::KeyedAccessors {
 public:
  SavePanelBase();
  SavePanelBase(const SavePanelBase&) = delete;
  SavePanelBase& operator=(const SavePanelBase&) = delete;
  // A view never placed in a chooser, or given back by it, goes with the accessory.
  ~SavePanelBase() override;

  SavePanelBaseDelegate* delegate() const { return m_delegate; }
  void setDelegate(SavePanelBaseDelegate* delegate) { m_delegate = delegate; }
  // Held weakly: it lives with its chooser.
  std::shared_ptr<ISavePanel> savePanel() const { return m_savePanel.lock(); }
  void setSavePanel(std::weak_ptr<ISavePanel> panel) { m_savePanel = std::move(panel); }

  // Made on first use, which sets up the format list: give the accessory its panel first.
  QWidget* view();
  bool isViewLoaded() const { return m_view != nullptr; }
  // The format popup.
  QComboBox* extensions() const { return m_extensions; }
  const QString& keyForFileExtension() const { return m_keyForFileExtension; }
  const std::vector<SavePanelExtension>& formatsHolder() const { return m_formatsHolder; }

  void setupExtensionsForEmbroidery();
  void setupExtensionsForPicture();
  void setupExtensionsForVector();
  void setupExtensionsForQuilting();
  // The action of the format popup.
  virtual void extensionDidChange();
  // The selected entry; none without a selection, or for a title of no entry.
  std::optional<SavePanelExtension> exportFormatEx() const;
  // 9 without a selection.
  std::int64_t exportFormat() const;

  std::int64_t pictureJpegQuality() const { return m_pictureJpegQuality; }
  std::int64_t pictureDpi() const { return m_pictureDpi; }
  std::int64_t unitsOfMeasurement() const { return m_unitsOfMeasurement; }
  std::int64_t embAplqCreatePreCutPieces() const { return m_embAplqCreatePreCutPieces; }
  std::int64_t embAplqCutterFormat() const { return m_embAplqCutterFormat; }
  std::int64_t embAplqCutworkNeedleMethod() const { return m_embAplqCutworkNeedleMethod; }
  std::int64_t embAplqCutworkNeedleSecurePoints() const { return m_embAplqCutworkNeedleSecurePoints; }
  void setPictureJpegQuality(std::int64_t value) { SetAndAnnounce(m_pictureJpegQuality, value, "pictureJpegQuality"); }
  void setPictureDpi(std::int64_t value) { SetAndAnnounce(m_pictureDpi, value, "pictureDpi"); }
  void setUnitsOfMeasurement(std::int64_t value) { SetAndAnnounce(m_unitsOfMeasurement, value, "unitsOfMeasurement"); }
  void setEmbAplqCreatePreCutPieces(std::int64_t value) {
    SetAndAnnounce(m_embAplqCreatePreCutPieces, value, "embAplqCreatePreCutPieces");
  }
  void setEmbAplqCutterFormat(std::int64_t value) { SetAndAnnounce(m_embAplqCutterFormat, value, "embAplqCutterFormat"); }
  void setEmbAplqCutworkNeedleMethod(std::int64_t value) {
    SetAndAnnounce(m_embAplqCutworkNeedleMethod, value, "embAplqCutworkNeedleMethod");
  }
  void setEmbAplqCutworkNeedleSecurePoints(std::int64_t value) {
    SetAndAnnounce(m_embAplqCutworkNeedleSecurePoints, value, "embAplqCutworkNeedleSecurePoints");
  }
  // The eight save keys' values: the format and the option values as they stand.
  KyvSoftware::RorodIdev::ExportSaveValues saveValues() const;

  // An option's stored value, else its default.
  static std::int64_t LoadOption(const std::string& key, std::int64_t fallback);
  static void StoreOption(const std::string& key, std::int64_t value);

 protected:
  // The accessory's own rows below the format popup.
  virtual void loadOptions(QFormLayout& /*layout*/) {}
  virtual void viewDidLoad() {}
  // A popup of (title, value) items bound to an option key, enabled by another key when
  // one is given; a choice sets the option, then runs its action.
  QComboBox* addOptionPopup(QFormLayout& layout, const QString& title,
                            const std::vector<std::pair<QString, std::int64_t>>& items, const std::string& key,
                            const std::string& enabledKey, std::function<void()> didChange);
  // A truth value as an observable key, announced by SetFlag.
  void AddFlagKey(const std::string& key, bool* flag);
  void SetFlag(bool& flag, bool value, const char* key);

 private:
  void setupExtensions(const std::vector<SavePanelExtension>& family, const std::string& key,
                       const QString& defaultExtension);

  SavePanelBaseDelegate* m_delegate = nullptr;
  std::weak_ptr<ISavePanel> m_savePanel;
  QPointer<QWidget> m_view;
  QPointer<QComboBox> m_extensions;
  QString m_keyForFileExtension;
  std::vector<SavePanelExtension> m_formatsHolder;
  std::int64_t m_pictureJpegQuality = 0;
  std::int64_t m_pictureDpi = 0;
  std::int64_t m_unitsOfMeasurement = 0;
  std::int64_t m_embAplqCreatePreCutPieces = 0;
  std::int64_t m_embAplqCutterFormat = 0;
  std::int64_t m_embAplqCutworkNeedleMethod = 0;
  std::int64_t m_embAplqCutworkNeedleSecurePoints = 0;
};

// Filled and outline embroidery.
class SavePanelEmbroidery : public SavePanelBase {
 protected:
  void viewDidLoad() override { setupExtensionsForEmbroidery(); }
};

class SavePanelQuilting : public SavePanelBase {
 protected:
  void viewDidLoad() override { setupExtensionsForQuilting(); }
};

class SavePanelPicture : public SavePanelBase {
 public:
  SavePanelPicture();
  void extensionDidChange() override;
  void pictureJpegQualityDidChange();
  void pictureDpiDidChange();
  void bumpControlAvailability();
  bool pictureJpegQualityIsAvailable() const { return m_jpegQualityIsAvailable; }
  bool pictureDpiIsAvailable() const { return m_dpiIsAvailable; }

 protected:
  void loadOptions(QFormLayout& layout) override;
  void viewDidLoad() override;

 private:
  bool m_jpegQualityIsAvailable = false;
  bool m_dpiIsAvailable = false;
};

class SavePanelCutter : public SavePanelBase {
 public:
  SavePanelCutter();
  void extensionDidChange() override;
  void unitsOfMeasurementDidChange();
  void bumpControlAvailability();
  bool unitsOfMeasurementIsEnabled() const { return m_unitsIsEnabled; }

 protected:
  void loadOptions(QFormLayout& layout) override;
  void viewDidLoad() override;

 private:
  bool m_unitsIsEnabled = false;
};

class SavePanelEmbroideryApplique : public SavePanelBase {
 public:
  SavePanelEmbroideryApplique();
  void extensionDidChange() override;
  void embAplqCreatePreCutPiecesDidChange();
  void embAplqCutterFormatDidChange();
  void unitsOfMeasurementDidChange();
  void embAplqCutworkNeedleMethodDidChange();
  void embAplqCutworkNeedleSecurePointsDidChange();
  void bumpControlAvailability();
  bool cutterFormatsIsEnabled() const { return m_cutterFormatsIsEnabled; }
  bool unitsOfMeasurementIsEnabled() const { return m_unitsIsEnabled; }
  bool cutworkNeedleMethodIsEnabled() const { return m_cutworkNeedleMethodIsEnabled; }
  bool securePointsIsEnabled() const { return m_securePointsIsEnabled; }

 protected:
  void loadOptions(QFormLayout& layout) override;
  void viewDidLoad() override;

 private:
  bool m_cutterFormatsIsEnabled = false;
  bool m_unitsIsEnabled = false;
  bool m_cutworkNeedleMethodIsEnabled = false;
  bool m_securePointsIsEnabled = false;
};
