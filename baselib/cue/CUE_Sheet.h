#pragma once
// A whole cue sheet: disc data, REM lines and the FILE entries.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/cue/CUE_Base.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Filename.h"
#include "baselib/cue/CUE_String.h"
#include "baselib/text/TextLine.h"

class CUE_Sheet : public CUE_Base {
public:
  CUE_Sheet() = default;
  // Deep copy; null gives an empty sheet.
  explicit CUE_Sheet(const CUE_Sheet* other);
  CUE_Sheet(const CUE_Sheet& other);
  CUE_Sheet& operator=(const CUE_Sheet& other);
  ~CUE_Sheet() override = default;

  CUE_File* AddFile(std::u16string_view path, CUE_FileType type);
  CUE_File* AddFile(std::u16string_view path, std::u16string_view type);
  // Ignoring case; null when none.
  const CUE_File* FindFile(std::u16string_view path) const;
  CUE_File* FindFile(std::u16string_view path);
  int IndexOfFile(const CUE_File* file) const;  // -1 when absent
  int FileCount() const { return static_cast<int>(Files.size()); }
  // Null outside 0..FileCount()-1.
  const CUE_File* GetFile(int i) const;
  CUE_File* GetFile(int i);

  // Empties CDTEXTFILE, CATALOG, TITLE, PERFORMER, SONGWRITER and REM; the FILE entries too
  // when asked.
  void Clear(bool withFiles);
  void DeleteFiles() { Files.clear(); }
  void CopyFiles(const CUE_Sheet& from);

  // At least one FILE with content.
  bool HasContent() const;

  std::u16string ToText(int level) const override;

  std::vector<std::unique_ptr<CUE_File>> Files;
  CUE_Filename CdTextFile;
  CUE_String Catalog;
  CUE_String Title;
  CUE_String Performer;
  CUE_String Songwriter;
  TextLine Rem;

private:
  int IndexOfFileNamed(std::u16string_view path) const;  // ignoring case; -1 when none
};
