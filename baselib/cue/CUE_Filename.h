#pragma once
// A file path split into folder, name and extension. Sheets written on Windows use
// '\' and drive prefixes ("C:\Music\x.wav", "CD1\01.wav"), so both '\' and '/' separate.
#include <string>
#include <string_view>

#include "baselib/cue/CUE_Base.h"

class CUE_Filename : public CUE_Base {
public:
  CUE_Filename() = default;
  CUE_Filename(std::u16string_view path) { SetPath(path); }
  CUE_Filename(const CUE_Filename& other) = default;
  CUE_Filename& operator=(const CUE_Filename& other);
  CUE_Filename& operator=(std::u16string_view path);

  void SetPath(std::u16string_view path);
  // Replaces the folder (a separator appended when missing; empty gives none).
  void SetFolder(std::u16string_view folder);
  // One leading '.' of `ext` is skipped; an empty `ext` removes the extension.
  void SetExtension(std::u16string_view ext);

  // Ignoring case.
  bool Equals(std::u16string_view path) const;
  bool operator!=(std::u16string_view path) const { return !Equals(path); }

  bool HasPath() const { return !Path.empty(); }
  void Init() { Release(); }
  void Release();

  // The full path, quoted when needed.
  std::u16string ToText(int level) const override;

  std::u16string Path;       // exactly as set
  std::u16string Folder;     // up to and including the last separator (or a drive prefix "C:")
  std::u16string Name;       // the rest, one trailing '.' removed
  std::u16string Extension;  // after the last '.' of Name, without the dot

private:
  void SplitPath();
  void BuildPath();
  void FindExtension();
};
