#pragma once
// The rows of the log shown at the end of a split for what it could not write: one error
// row for each track whose output was not completed and for each FILE that could not be
// cut (wholly or from some track on), naming the track's number and output path or the
// FILE's path. No language has texts for these, so they are fixed English texts.
// A FILE cut from the lossy part of a hybrid file, and a track written with damage (saying
// how much and where), get a warning row.
#include <string>

#include "audio/Audio_SplitReport.h"

class CUE_Sheet;
class TextLineLog;

// The row's text for an outcome of a split of `sheet`; empty for a complete sound track and
// for one that the user's stop abandoned.
std::u16string SplitFailureRow(const Audio_SplitReport& report, const CUE_Sheet& sheet);

// Adds that row to the log as an error without a source line, when there is one.
void AddSplitFailure(TextLineLog& log, const Audio_SplitReport& report, const CUE_Sheet& sheet);

// The playlist and the new cue sheet, which are written besides the tracks.
enum class OutputFileKind { Playlist, NewSheet };
// The error row for such a file that could not be written (path: the one it would have had).
std::u16string OutputFileFailureRow(OutputFileKind kind, const std::u16string& path);
void AddOutputFileFailure(TextLineLog& log, OutputFileKind kind, const std::u16string& path);
