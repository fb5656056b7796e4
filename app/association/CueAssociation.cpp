#include "app/association/CueAssociation.h"

#include <optional>
#include <system_error>

#include "app/program/AppExecutable.h"
#include "app/program/AppValues.h"
#include "app/program/ProgramIcon.h"
#include "language/TheLanguage.h"
#include "platform/DesktopEntryText.h"
#include "platform/FilePaths.h"
#include "platform/Folders.h"
#include "platform/KeyFileText.h"
#include "platform/MessageBoxService.h"
#include "platform/MimeAppsList.h"
#include "platform/Numbers.h"
#include "platform/Unicode.h"
#include "platform/WholeFile.h"
#include "platform/XdgFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxListBytes = 1024 * 1024;
constexpr std::string_view kEntryGroup = "Desktop Entry";
constexpr std::string_view kExecutableKey = "X-Korvalin-Executable";
constexpr std::string_view kVersionKey = "X-Korvalin-Version";

// A file's text; empty when it is missing or cannot be read (a reading error counts as
// a missing value).
std::string ReadListFile(const fs::path& path) {
  std::string bytes;
  return ReadWholeFile(path, kMaxListBytes, bytes) == WholeFileRead::Ok ? bytes : std::string();
}

// The desktop entry of an id, as the desktop finds it: the user's applications folder
// first, then the system's.
std::optional<fs::path> FindDesktopEntry(const XdgFolders& folders, std::string_view id) {
  std::vector<fs::path> places;
  if (!folders.DataHome.empty()) places.push_back(folders.DataHome / "applications");
  for (const auto& folder : folders.DataDirs) places.push_back(folder / "applications");
  for (const auto& folder : places) {
    std::error_code error;
    const fs::path path = folder / id;
    if (fs::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

// The default the first file naming one gives: its first entry that is installed, else
// its first entry; empty for an empty list. Nothing when no file names one.
std::optional<std::string> CurrentDefault(const XdgFolders& folders) {
  for (const fs::path& file : MimeAppsListFiles(folders)) {
    const std::optional<std::vector<std::string>> ids = DefaultApplicationsOf(ReadListFile(file), CueMimeType);
    if (!ids) continue;
    for (const std::string& id : *ids) {
      if (FindDesktopEntry(folders, id)) return id;
    }
    return ids->empty() ? std::string() : ids->front();
  }
  return std::nullopt;
}

std::u16string OrNone(std::u16string text) { return text.empty() ? u"(none)" : text; }

// The program with the sheet as its one argument. GLib checks that the first word of
// Exec names a program before it undoes the doubled "%", so it would drop the entry of
// a program whose path holds one: such a path is started through the shell instead.
std::string ExecValue(const std::string& path) {
  if (path.find('%') == std::string::npos) return QuoteExecArgument(path) + " %f";
  return "/bin/sh -c " + QuoteExecArgument("exec \"$0\" \"$@\"") + " " + QuoteExecArgument(path) + " %f";
}

std::string DesktopEntryText(const std::u16string& executable) {
  const std::string path = ToUtf8(executable);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Korvalin\n"
         "Comment=CueSheet file\n"
         "Exec=" +
         EscapeDesktopString(ExecValue(path)) +
         "\n"
         "Icon=" +
         std::string(ProgramIconName) +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         std::string(CueMimeType) + ";\n" + std::string(kExecutableKey) + "=" + EscapeDesktopString(path) + "\n" +
         std::string(kVersionKey) + "=" + std::to_string(OwnVersion) + "\n";
}

// Replaces a list file through a temporary file; a linked file is replaced where it
// lies, so the link stays.
bool SetDefaultIn(const fs::path& file) {
  std::error_code error;
  fs::path target = file;
  if (fs::symlink_status(file, error).type() == fs::file_type::symlink) {
    target = fs::weakly_canonical(file, error);
    if (error) return false;
  }
  std::string text;
  const WholeFileRead read = ReadWholeFile(target, kMaxListBytes, text);
  if (read != WholeFileRead::Ok && read != WholeFileRead::Missing) return false;  // never lose lines we could not read
  return WriteFileAtomically(target, WithDefaultApplication(text, CueMimeType, CueDesktopId));
}

}  // namespace

CueAssociationState CheckCueAssociation(const std::u16string& executable) {
  const XdgFolders folders = XdgFolders::FromEnvironment();
  if (folders.ConfigHome.empty() && folders.DataHome.empty()) return {-1, {}};
  const std::optional<std::string> current = CurrentDefault(folders);
  if (!current) return {1, {}};
  if (*current == OldCueDesktopId) return {3, u"<= v0.5"};
  if (*current != CueDesktopId) return {2, OrNone(FromUtf8(*current))};

  const std::optional<fs::path> entryPath = FindDesktopEntry(folders, CueDesktopId);
  if (!entryPath) return {1, {}};
  const std::string entryText = ReadListFile(*entryPath);
  const std::vector<KeyFileLine> entry = SplitKeyFile(entryText);
  const std::optional<std::string_view> versionText = ReadKeyFileValue(entry, kEntryGroup, kVersionKey);
  const std::optional<int64_t> number = versionText ? ParseInt(FromUtf8(*versionText)) : std::nullopt;
  const int version = number && *number >= 0 && *number <= INT32_MAX ? static_cast<int>(*number) : 0;
  const std::u16string registered =
      FromUtf8(UnescapeDesktopString(ReadKeyFileValue(entry, kEntryGroup, kExecutableKey).value_or("")));

  // Linux names are case-sensitive: only the same path is this program.
  if (version < OwnVersion && registered != executable) {
    return {3, version != 0 ? u"v" + VersionToText(version) : u"<= v0.5"};
  }
  if (registered != executable) return {4, OrNone(registered)};
  return {0, {}};
}

CueAssociationState CheckCueAssociation() { return CheckCueAssociation(AppExecutable()); }

bool RegisterCueAssociation(const std::u16string& executable) {
  const XdgFolders folders = XdgFolders::FromEnvironment();
  if (executable.empty() || folders.ConfigHome.empty() || folders.DataHome.empty()) return false;
  // The icon, then the entry, so that no default ever names an entry that is not there
  // and no entry an icon the theme lacks.
  if (!InstallProgramIconFiles(folders.DataHome)) return false;
  const fs::path applications = folders.DataHome / "applications";
  if (!CreateFolderTree(FromFsPath(applications))) return false;
  if (!WriteFileAtomically(applications / CueDesktopId, DesktopEntryText(executable))) return false;

  if (!CreateFolderTree(FromFsPath(folders.ConfigHome))) return false;
  // A desktop-specific list beside the common one takes precedence over it.
  for (const std::string& desktop : folders.Desktops) {
    const fs::path specific = folders.ConfigHome / (desktop + "-mimeapps.list");
    std::error_code error;
    if (fs::exists(specific, error) && !SetDefaultIn(specific)) return false;
  }
  return SetDefaultIn(folders.ConfigHome / "mimeapps.list");
}

bool RegisterCueAssociation() { return RegisterCueAssociation(AppExecutable()); }

void ShowCueRegisterResult(void* owner, bool registered) {
  if (!TheLanguage) return;
  if (registered) {
    TheLanguage->ShowMessage(owner, u"RegisterCueOK", MB_ICONINFORMATION);
  } else {
    TheLanguage->ShowMessage(owner, u"RegisterCueERR", MB_ICONERROR);
  }
}

void AskCueAssociation(void* owner, const CueAssociationState& state) {
  if (!TheLanguage) return;
  struct Question {
    const char16_t* key;
    int type;
  };
  std::optional<Question> question;
  switch (state.State) {
    case 1: question = Question{u"CueAssocNothing", MB_YESNO | MB_ICONINFORMATION}; break;
    case 2: question = Question{u"CueAssocProgram", MB_YESNO | MB_ICONINFORMATION}; break;
    case 3: question = Question{u"CueAssocVersion", MB_YESNO | MB_ICONWARNING}; break;
    case 4: question = Question{u"CueAssocPath", MB_YESNO | MB_ICONWARNING}; break;
    case -1: TheLanguage->ShowMessage(owner, u"CueAssocError", MB_ICONERROR); return;
    default: return;
  }
  if (TheLanguage->ShowMessage(owner, question->key, question->type, {state.Text}) != MB_ANSWER_YES) return;
  ShowCueRegisterResult(owner, RegisterCueAssociation());
}
