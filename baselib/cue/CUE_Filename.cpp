/*
 * Splits a path into folder, name and extension and joins it again. SetPath and the assignments go
 * from the whole path to its parts, while SetFolder and SetExtension change one part and rebuild
 * Path through BuildPath. Both directions end in FindExtension, so Extension follows Name.
 */
#include "baselib/cue/CUE_Filename.h"

#include "baselib/cue/CueText.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Length of the folder part: through the last separator, else a drive prefix "C:".
size_t FolderLength(std::u16string_view path) {
  // "C:\Music\x.wav" gives 9, "C:x.wav" gives 2 and "x.wav" gives 0.
  const size_t last = path.find_last_of(u"\\/");
  if (last != std::u16string_view::npos) return last + 1;
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':') return 2;
  return 0;
}

// A folder that needs no separator before a name: it ends with one, or is a drive "C:".
bool EndsFolder(std::u16string_view folder) {
  // back() needs a folder that is not empty, so callers test that first.
  return IsSeparator(folder.back()) || (folder.size() == 2 && folder[1] == u':');
}

// Sheets from Windows keep their '\'; everything else gets the native '/'.
char16_t SeparatorFor(std::u16string_view folder) {
  // A folder that mixes both separators, or has none, such as "Music", gets '/'.
  return folder.find(u'\\') != std::u16string_view::npos && folder.find(u'/') == std::u16string_view::npos
             ? u'\\'
             : u'/';
}

}  // namespace

CUE_Filename& CUE_Filename::operator=(const CUE_Filename& other) {
  if (&other != this) SetPath(other.Path);
  return *this;
}

CUE_Filename& CUE_Filename::operator=(std::u16string_view path) {
  SetPath(path);
  return *this;
}

void CUE_Filename::SetPath(std::u16string_view path) {
  std::u16string copy(path);  // the view may point into Path itself
  Release();
  if (copy.empty()) return;
  Path = std::move(copy);
  SplitPath();
}

void CUE_Filename::SplitPath() {
  const size_t folder = FolderLength(Path);
  Folder = Path.substr(0, folder);
  Name = Path.substr(folder);
  // Only Name loses the dot. Path keeps it until BuildPath next joins the parts.
  if (!Name.empty() && Name.back() == u'.') Name.pop_back();
  FindExtension();
}

void CUE_Filename::FindExtension() {
  // The last dot counts: "a.tar.gz" gives "gz", and a name without a dot gives an empty extension.
  const size_t dot = Name.rfind(u'.');
  Extension = dot == std::u16string::npos ? std::u16string() : Name.substr(dot + 1);
}

void CUE_Filename::SetFolder(std::u16string_view folder) {
  Folder = std::u16string(folder);
  if (!Folder.empty() && !EndsFolder(Folder)) Folder += SeparatorFor(Folder);
  BuildPath();
}

void CUE_Filename::SetExtension(std::u16string_view ext) {
  if (!ext.empty() && ext.front() == u'.') ext.remove_prefix(1);
  // "01.flac" with "wav" becomes "01.wav"; a name without a dot just gains the extension.
  const size_t dot = Name.rfind(u'.');
  if (dot != std::u16string::npos) Name.erase(dot);
  if (!ext.empty()) {
    Name += u'.';
    Name += ext;
  }
  BuildPath();
}

void CUE_Filename::BuildPath() {
  Path = Folder;
  // Folder is a public field and may lack its separator here even though SetFolder adds one.
  if (!Folder.empty() && !EndsFolder(Folder)) Path += SeparatorFor(Folder);
  Path += Name;
  FindExtension();
}

bool CUE_Filename::Equals(std::u16string_view path) const { return SameTextNoCase(Path, path); }

void CUE_Filename::Release() {
  Path.clear();
  Folder.clear();
  Name.clear();
  Extension.clear();
}

std::u16string CUE_Filename::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  return out + QuotedWhenNeeded(Path);
}
