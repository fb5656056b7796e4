/*
 * Shows Qt's folder, open and save dialogs behind a replaceable chooser and converts between
 * UTF-16 strings and Qt's. The two file dialogs pass their filter through QtFileFilter, and all
 * three results go through ChosenPath, which turns Qt's empty path into nothing. A chooser given
 * to SetFileChooser is not owned here, so it must stay alive while installed.
 */
#include "app/services/FileChooser.h"

#include "app/program/QtText.h"
#include "app/services/ServiceSlot.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace {

std::optional<std::u16string> ChosenPath(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdU16String();
}

class QtFileChooser : public FileChooser {
public:
  std::optional<std::u16string> ChooseFolder(QWidget* owner, const std::u16string& title,
                                             const std::u16string& startFolder) override {
    return ChosenPath(
        QFileDialog::getExistingDirectory(owner, ToQString(title), ToQString(startFolder), QFileDialog::ShowDirsOnly));
  }
  std::optional<std::u16string> ChooseOpenFile(QWidget* owner, const std::u16string& title,
                                               const std::u16string& startPath, const std::u16string& filter) override {
    return ChosenPath(
        QFileDialog::getOpenFileName(owner, ToQString(title), ToQString(startPath), QtFileFilter(filter)));
  }
  std::optional<std::u16string> ChooseSaveFile(QWidget* owner, const std::u16string& title,
                                               const std::u16string& startPath, const std::u16string& filter) override {
    return ChosenPath(
        QFileDialog::getSaveFileName(owner, ToQString(title), ToQString(startPath), QtFileFilter(filter)));
  }
};

ServiceSlot<FileChooser> installedChooser;

}  // namespace

FileChooser& GetFileChooser() {
  static QtFileChooser qtChooser;
  return installedChooser.Get(qtChooser);
}

void SetFileChooser(FileChooser* chooser) { installedChooser.Set(chooser); }

QString QtFileFilter(const std::u16string& filter) {
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  // Takes whole pairs only: a last part without patterns is dropped, so "All files" alone gives an
  // empty filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
    if (patterns.isEmpty()) continue;
    // Qt reads the patterns from the last brackets of the description: put ours there.
    static const QRegularExpression trailingBrackets(QStringLiteral("\\s*\\([^()]*\\)$"));
    // "Text (*.txt)|*.txt;*.log" loses its own brackets here and comes out as "Text (*.txt
    // *.log)".
    description.remove(trailingBrackets);
    // A description that was nothing but brackets is empty by now, so the patterns stand in:
    // "(*.cue)|*.cue" gives "*.cue (*.cue)".
    filters << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? patterns : description, patterns);
  }
  return filters.join(QStringLiteral(";;"));
}
