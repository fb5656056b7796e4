/*
 * Hands the request to the file chooser service and treats an empty answer like a cancel, leaving
 * `path` untouched.
 */
#include "app/program/ChooseFolder.h"

#include "app/services/FileChooser.h"

bool ChooseFolder(QWidget* owner, const std::u16string& title, std::u16string& path) {
  std::optional<std::u16string> chosen = GetFileChooser().ChooseFolder(owner, title, path);
  if (!chosen || chosen->empty()) return false;
  if (chosen->back() != u'/') *chosen += u'/';
  path = std::move(*chosen);
  return true;
}
