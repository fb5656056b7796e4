#pragma once
// The file-report window's choice, kept in the settings group "FileInfo".
class TMyRegistry;

struct FileInfoSettings {
  bool CheckErrors = true;  // check every file for errors while reporting

  void Read(const TMyRegistry& store);
  void Write(TMyRegistry& store) const;
};

// The passes over "FileInfo": false, leaving `settings` as it was, when the group cannot
// be opened.
bool LoadFileInfoSettings(FileInfoSettings& settings);
bool SaveFileInfoSettings(const FileInfoSettings& settings);
