#pragma once
// The folder and file choosers the windows show. Tests install a recording fake so that
// no test waits for a person. Filters are written as the windows give them: pairs of a
// description and patterns, separated by "|", the patterns by ";"
// ("CUE sheet file (*.cue)|*.cue|All files|*.*").
#include <optional>
#include <string>

#include <QString>

class QWidget;

class FileChooser {
public:
  virtual ~FileChooser() = default;
  // The chosen folder, or nothing when the user cancelled.
  virtual std::optional<std::u16string> ChooseFolder(QWidget* owner, const std::u16string& title,
                                                     const std::u16string& startFolder) = 0;
  virtual std::optional<std::u16string> ChooseOpenFile(QWidget* owner, const std::u16string& title,
                                                       const std::u16string& startPath,
                                                       const std::u16string& filter) = 0;
  virtual std::optional<std::u16string> ChooseSaveFile(QWidget* owner, const std::u16string& title,
                                                       const std::u16string& startPath,
                                                       const std::u16string& filter) = 0;
};

// The chooser in use: Qt's file dialogs unless a test installed its own.
FileChooser& GetFileChooser();
void SetFileChooser(FileChooser* chooser);  // null restores Qt's dialogs

// "Desc (*.a;*.b)|*.a;*.b|Other|*.c" as Qt's "Desc (*.a *.b);;Other (*.c)".
QString QtFileFilter(const std::u16string& filter);
