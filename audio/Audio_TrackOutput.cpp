/*
 * Hands the making and placing of a track's temporary file straight to the PlacedFile it owns,
 * whose results go back to the caller unchanged.
 */
#include "audio/Audio_TrackOutput.h"

bool Audio_TrackOutput::Begin(const OutputDirectory* root, std::u16string_view finalPath) {
  return File.Begin(root, finalPath);
}

PlacedFile::Outcome Audio_TrackOutput::Commit(bool noReplace, std::u16string& finalPath,
                                              const std::function<bool(const FileIdentity&)>& alsoProtected,
                                              bool tidyLater) {
  return File.Commit(noReplace, finalPath, alsoProtected, tidyLater);
}
