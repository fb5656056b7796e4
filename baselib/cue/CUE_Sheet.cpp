/*
 * Holds a whole sheet: its text fields, its REM lines and the FILE entries, which it owns. AddFile
 * and CopyFiles create the entries and pass CUE_File::Sheet as the link back, through which a FILE
 * finds its neighbours by IndexOfFile and GetFile. The order of Files therefore decides track
 * times as well as the output. ToText writes the sheet's own fields first and then lets each FILE
 * write itself.
 */
#include "baselib/cue/CUE_Sheet.h"

#include "baselib/cue/CueChildren.h"

CUE_Sheet::CUE_Sheet(const CUE_Sheet* other) {
  if (other) *this = *other;
}

CUE_Sheet::CUE_Sheet(const CUE_Sheet& other) : CUE_Base() { *this = other; }

CUE_Sheet& CUE_Sheet::operator=(const CUE_Sheet& other) {
  if (&other == this) return *this;
  CdTextFile = other.CdTextFile;
  Catalog = other.Catalog;
  Title = other.Title;
  Performer = other.Performer;
  Songwriter = other.Songwriter;
  Rem.Lines = other.Rem.Lines;
  // The FILEs are replaced by new objects, so pointers to the former ones are no longer valid.
  CopyFiles(other);
  return *this;
}

CUE_File* CUE_Sheet::AddFile(std::u16string_view path, CUE_FileType type) { return AppendChild(Files, this, &CUE_File::Sheet, path, type); }
CUE_File* CUE_Sheet::AddFile(std::u16string_view path, std::u16string_view type) {
  return AppendChild(Files, this, &CUE_File::Sheet, path, type);
}

// Compares the full path without regard to case and gives the first match. The -1 for no match
// becomes null in FindFile.
int CUE_Sheet::IndexOfFileNamed(std::u16string_view path) const {
  for (int i = 0; i < FileCount(); ++i)
    if (Files[i]->Name.Equals(path)) return i;
  return -1;
}

const CUE_File* CUE_Sheet::FindFile(std::u16string_view path) const { return GetFile(IndexOfFileNamed(path)); }
CUE_File* CUE_Sheet::FindFile(std::u16string_view path) { return GetFile(IndexOfFileNamed(path)); }

int CUE_Sheet::IndexOfFile(const CUE_File* file) const { return IndexOfChild(Files, file); }

const CUE_File* CUE_Sheet::GetFile(int i) const { return ChildAt(Files, i); }
CUE_File* CUE_Sheet::GetFile(int i) { return ChildAt(Files, i); }

void CUE_Sheet::Clear(bool withFiles) {
  CdTextFile.Release();
  Catalog.Clear();
  Title.Clear();
  Performer.Clear();
  Songwriter.Clear();
  Rem.Clear();
  if (withFiles) DeleteFiles();
}

void CUE_Sheet::CopyFiles(const CUE_Sheet& from) {
  // A self-copy would otherwise delete its own source.
  if (&from == this) return;
  DeleteFiles();
  for (const auto& file : from.Files) AppendChild(Files, this, &CUE_File::Sheet, file.get());
}

// Title, catalog and the other text fields do not count: a sheet without a usable FILE is empty.
bool CUE_Sheet::HasContent() const {
  for (const auto& file : Files)
    if (file->HasContent()) return true;
  return false;
}

std::u16string CUE_Sheet::ToText(int level) const {
  std::u16string out;
  for (const std::u16string& line : Rem.Lines) {
    Indent(out, level);
    AppendText(out, u"REM %s\n", OneLine(line));
  }
  auto value = [&](const char16_t* format, const CUE_String& text) {
    // An empty field leaves out its whole line, keyword included.
    if (text.IsEmpty()) return;
    Indent(out, level);
    AppendText(out, format, QuotedWhenNeeded(text.Value));
  };
  value(u"TITLE %s\n", Title);
  value(u"PERFORMER %s\n", Performer);
  value(u"SONGWRITER %s\n", Songwriter);
  value(u"CATALOG %s\n", Catalog);
  if (CdTextFile.HasPath()) {
    Indent(out, level);
    AppendText(out, u"CDTEXTFILE %s\n", QuotedWhenNeeded(CdTextFile.Path));
  }
  for (const auto& file : Files) out += file->ToText(level);
  return out;
}
