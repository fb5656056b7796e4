/*
 * Builds the folders and files on which the language tests run a real Language object. A test
 * creates a ProgramFolder, writes its files with WriteLanguageFile, and only then constructs
 * Language from Setup, because the constructor scans the folder.
 */
#include "tests/language/LanguageFixtures.h"

#include <cstdlib>

#include "platform/Unicode.h"

namespace langtest {

// Some literals are split right after a hex escape because the escape would otherwise swallow
// following letters such as the "a" of "ais", which are hex digits too.
const char* const kFrench =
    "; notes for translators\n"
    "[General]\n"
    "Language             = \"Fran\xC3\xA7" "ais\"\n"
    "BiDiMode             = 1\n"
    "DefaultFont          = \"Arial\"\n"
    "\n"
    "[TrayIcon]\n"
    "TrayIcon_Open        = \"Ouverture...\"\n"
    "TrayIcon_Split       = \"\"\n"
    "TrayIcon_ScanX       = \"Analyse r\xC3\xA9" "cursive...\"\n"
    "\n"
    "[Messages]\n"
    "SplitEnd             = \"D\xC3\xA9" "coupage termin\xC3\xA9 !\"\n"
    "MaskDel              = \"Supprimer ce masque ?\\n\\n%s:\\n%s\"\n"
    "ErrorMaskMex         = \"\"\n"
    "FileInfoRecurseOpen  = \"Impossible d'ouvrir le fichier %d.\"\n"
    "APELibraryTitle      = \"Erreur de la biblioth\xC3\xA8que APE\"\n"
    "Custom               = \"Valeur %d\"\n";

void WriteLanguageFile(const fs::path& path, const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : FromUtf8(text)) {
    // Adds only the CR; the LF follows through the two lines below. The explicit length keeps the
    // zero byte.
    if (c == u'\n') bytes += std::string("\r\0", 2);
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  fs::create_directories(path.parent_path());
  testsupport::WriteText(path, bytes);
}

// Ends with a line end, so a caller can append further keys to the same section.
std::string GeneralSection(const std::string& name, const std::string& font) {
  return "[General]\nLanguage = \"" + name + "\"\nDefaultFont = \"" + font + "\"\n";
}

// Uses dir_ to initialise the other members, so dir_ must stay declared first. The data folder is
// named but not created, which lets tests check that it never appears.
ProgramFolder::ProgramFolder()
    : app_(dir_.path() / "app"), dataHome_(dir_.path() / "home" / "data"),
      env_("XDG_DATA_HOME", (dir_.path() / "home" / "data").c_str()) {
  fs::create_directories(app_);
  fs::create_directories(dir_.path() / "home");
}

LanguageSetup ProgramFolder::Setup(int* readingOrder) const {
  LanguageSetup setup;
  setup.AppDir = FromUtf8(app_.string() + "/");
  setup.AppTitle = kAppTitle;
  // The pointer is kept in the callback, so the int must outlive the Language that uses this
  // setup.
  if (readingOrder) setup.ApplyReadingOrder = [readingOrder](int order) { *readingOrder = order; };
  return setup;
}

}  // namespace langtest
