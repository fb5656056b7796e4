#pragma once
// The work of the detection that follows the opening of a sheet: every FILE is opened
// through the splitter of its kind and quickly scanned; its length goes into the sheet and,
// while the disc tags are still empty, its tags become the disc tags. A FILE that cannot be
// opened keeps its length unset.
#include <cstdint>
#include <functional>

#include "audio/Audio_Events.h"
#include "baselib/files/CBinFile.h"

class ANY_Tags;
class CUE_File;
class CUE_Sheet;

struct DetectOptions {
  FileIOMode ReadMode = FileIO_PosixBuffered;
  FileIOMode WriteMode = FileIO_PosixBuffered;
  void* Owner = nullptr;           // of the message boxes
  ProgressEvent OnReaderProgress;  // the current file: bytes read of its size
  ProgressEvent OnTotalProgress;   // FILE entries done of all
  // Asked while a file is read: true ends the detection at once (the file being read, and
  // those after it, keep their lengths unset).
  std::function<bool()> StopRequested;
};

// One FILE: its length set when it could be opened, and its tags into `tags` when given.
// A text a tag class throws is shown in a box captioned with the FILE's name. False when
// the file could not be opened.
bool DetectAudioFile(CUE_File& file, ANY_Tags* tags, const DetectOptions& options);

// Every FILE in turn, until a stop is requested; `discTags` takes the tags of the first
// file that has any.
void DetectAudioFiles(CUE_Sheet& sheet, ANY_Tags& discTags, const DetectOptions& options);
