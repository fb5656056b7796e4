#include "audio/Audio_TrackOutput.h"

#include "platform/TempFiles.h"

bool Audio_TrackOutput::Begin(std::u16string_view finalPath) {
  Discard();
  TempPath = TempNameBeside(finalPath);
  if (TempPath.empty()) return false;
  FinalPath = finalPath;
  return true;
}

bool Audio_TrackOutput::Commit() {
  if (!Active()) return false;
  const bool renamed = RenameFile(TempPath, FinalPath);
  if (!renamed) RemoveFile(TempPath);
  TempPath.clear();
  FinalPath.clear();
  return renamed;
}

void Audio_TrackOutput::Discard() {
  if (!Active()) return;
  RemoveFile(TempPath);
  TempPath.clear();
  FinalPath.clear();
}
