/*
 * Decides what name a save ends up with. The free functions hold the rules on extensions, and both
 * the in-memory panel and the dialog apply them when the allowed types change. The dialog applies
 * a second, stricter rule when the user accepts. An accessory reaches the dialog through a thin
 * forwarder that outlives it harmlessly.
 */
#include "ui/services/SavePanel.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

bool IsAllowed(const QString& extension, const QStringList& types) {
  return !extension.isEmpty() && types.contains(extension, Qt::CaseInsensitive);
}

QString FilterFor(const QStringList& types) {
  QStringList patterns;
  for (const QString& type : types) patterns << QStringLiteral("*.") + type;
  // A single type names the filter, several share one title: "pdf" gives "PDF files (*.pdf)",
  // "pdf" and "png" give "Export files (*.pdf *.png)".
  const QString title = types.size() == 1 ? types.front().toUpper() : QObject::tr("Export");
  return QObject::tr("%1 files (%2)").arg(title, patterns.join(QLatin1Char(' ')));
}

}  // namespace

QString PathExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // ".profile" and "plan." have no extension; "plan.tar.gz" has "gz".
  if (dot <= 0 || dot + 1 >= name.size()) return QString();
  return name.mid(dot + 1);
}

QString DeletingPathExtension(const QString& name) {
  const QString extension = PathExtension(name);
  return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

QString NameWithAllowedExtension(const QString& name, const QStringList& types) {
  const QString extension = PathExtension(name);
  // With "pdf" allowed, "plan.png" becomes "plan.pdf", while "plan" stays bare until it is saved.
  if (types.isEmpty() || extension.isEmpty() || IsAllowed(extension, types)) return name;
  return DeletingPathExtension(name) + QLatin1Char('.') + types.front();
}

QString NameForSaving(const QString& name, const QStringList& types) {
  // Appends where NameWithAllowedExtension replaces, so a typed "plan.v2" is saved as
  // "plan.v2.pdf" and loses nothing. An empty name stays empty rather than becoming ".pdf".
  if (types.isEmpty() || name.isEmpty() || IsAllowed(PathExtension(name), types)) return name;
  return name + QLatin1Char('.') + types.front();
}

void MemorySavePanel::setAllowedFileTypes(const QStringList& types) {
  m_types = types;
  m_name = NameWithAllowedExtension(m_name, types);
}

SavePanelDialog::SavePanelDialog(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder) {
  // The accessory goes into the chooser's widget layout and the name is read from its line edit; a
  // native chooser offers neither.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

void SavePanelDialog::setAccessoryView(QWidget* view) {
  if (m_accessory != nullptr) {
    m_accessory->hide();
    // Without a parent the old accessory no longer dies with the chooser; whoever supplied it has
    // to delete it.
    m_accessory->setParent(nullptr);
  }
  m_accessory = view;
  if (view == nullptr) return;
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // rowCount() is one past the last row, so the view gets a new row of its own.
    grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (layout() != nullptr) {
    layout()->addWidget(view);
  }
  view->show();
}

QString SavePanelDialog::nameFieldStringValue() const {
  // Qt's own chooser names its name field so.
  if (const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) return field->text();
  return m_name;
}

void SavePanelDialog::setNameFieldStringValue(const QString& name) {
  m_name = name;
  if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    field->setText(name);
  } else {
    selectFile(name);
  }
}

void SavePanelDialog::setAllowedFileTypes(const QStringList& types) {
  m_types = types;
  // Read before the filter is set, because Qt's chooser may itself change the name's suffix when
  // its filter changes.
  const QString name = nameFieldStringValue();
  if (!types.isEmpty()) {
    setNameFilter(FilterFor(types));
    setDefaultSuffix(types.front());
  }
  const QString allowed = NameWithAllowedExtension(name, types);
  if (allowed != name) setNameFieldStringValue(allowed);
}

void SavePanelDialog::accept() {
  const QString name = nameFieldStringValue();
  const QString saving = NameForSaving(name, m_types);
  if (saving != name) setNameFieldStringValue(saving);
  QFileDialog::accept();
}

QString QtSavePanel::nameFieldStringValue() const {
  // The pointer clears itself when the chooser is destroyed; from then on reads give empty values
  // and the setters do nothing.
  return m_dialog != nullptr ? m_dialog->nameFieldStringValue() : QString();
}

void QtSavePanel::setNameFieldStringValue(const QString& name) {
  if (m_dialog != nullptr) m_dialog->setNameFieldStringValue(name);
}

QStringList QtSavePanel::allowedFileTypes() const {
  return m_dialog != nullptr ? m_dialog->allowedFileTypes() : QStringList();
}

void QtSavePanel::setAllowedFileTypes(const QStringList& types) {
  if (m_dialog != nullptr) m_dialog->setAllowedFileTypes(types);
}
