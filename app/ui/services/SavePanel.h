#pragma once
// The save chooser as an accessory sees it: the name being typed and the file types it
// allows. Allowing other types changes a name of another type to the first allowed one,
// and a save always ends in an allowed type.
#include <utility>

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class ISavePanel {
 public:
  virtual ~ISavePanel() = default;
  virtual QString nameFieldStringValue() const = 0;
  virtual void setNameFieldStringValue(const QString& name) = 0;
  virtual QStringList allowedFileTypes() const = 0;
  virtual void setAllowedFileTypes(const QStringList& types) = 0;
};

// The extension of a name: after its last dot, unless that dot starts or ends the name.
QString PathExtension(const QString& name);
QString DeletingPathExtension(const QString& name);
// A name with an extension that is not among the types takes the first type's in its
// place; any other name stays as it is.
QString NameWithAllowedExtension(const QString& name, const QStringList& types);
// The name a save takes: as it is with an allowed extension, else with the first type
// appended.
QString NameForSaving(const QString& name, const QStringList& types);

// A panel held in memory, by the same rules.
class MemorySavePanel : public ISavePanel {
 public:
  explicit MemorySavePanel(QString name = QString()) : m_name(std::move(name)) {}
  QString nameFieldStringValue() const override { return m_name; }
  void setNameFieldStringValue(const QString& name) override { m_name = name; }
  QStringList allowedFileTypes() const override { return m_types; }
  void setAllowedFileTypes(const QStringList& types) override;

 private:
  QString m_name;
  QStringList m_types;
};

// Qt's own (non-native) save chooser with room for an accessory below its files.
class SavePanelDialog : public QFileDialog {
 public:
  explicit SavePanelDialog(QWidget* parent, const QString& caption = QString(), const QString& folder = QString());
  // Placed below the files, across the chooser; null takes it out again (without parent).
  void setAccessoryView(QWidget* view);
  QWidget* accessoryView() const { return m_accessory; }

  QString nameFieldStringValue() const;
  void setNameFieldStringValue(const QString& name);
  QStringList allowedFileTypes() const { return m_types; }
  void setAllowedFileTypes(const QStringList& types);

 protected:
  // The name takes an allowed extension before the chooser checks for an existing file.
  void accept() override;

 private:
  QStringList m_types;
  QString m_name;  // when the chooser has no name field of its own
  QPointer<QWidget> m_accessory;
};

// The ISavePanel of a SavePanelDialog, as long as the chooser lives.
class QtSavePanel : public ISavePanel {
 public:
  explicit QtSavePanel(SavePanelDialog* dialog) : m_dialog(dialog) {}
  QString nameFieldStringValue() const override;
  void setNameFieldStringValue(const QString& name) override;
  QStringList allowedFileTypes() const override;
  void setAllowedFileTypes(const QStringList& types) override;

 private:
  QPointer<SavePanelDialog> m_dialog;
};
