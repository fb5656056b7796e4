#pragma once
// The file of the track being written: made under a temporary name in the folder of its
// final path, renamed there when complete, removed when abandoned.
#include <string>
#include <string_view>

class Audio_TrackOutput {
public:
  Audio_TrackOutput() = default;
  ~Audio_TrackOutput() { Discard(); }
  Audio_TrackOutput(const Audio_TrackOutput&) = delete;
  Audio_TrackOutput& operator=(const Audio_TrackOutput&) = delete;

  // Chooses the temporary name beside finalPath (the format's writer creates the file);
  // false when there is none.
  bool Begin(std::u16string_view finalPath);
  // Renames the temporary file to the final path; false (and the file removed) when it cannot.
  bool Commit();
  // Removes the temporary file, when there is one.
  void Discard();

  bool Active() const { return !TempPath.empty(); }
  const std::u16string& GetTempPath() const { return TempPath; }

private:
  std::u16string FinalPath;
  std::u16string TempPath;
};
