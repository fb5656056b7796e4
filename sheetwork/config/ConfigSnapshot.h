#pragma once
// What the split, the detection and the reports read of the configuration, copied from
// the dialog when a task starts: the work never reads a widget.
#include <cstdint>

#include "baselib/files/CBinFile.h"
#include "baselib/text/CTextFile.h"
#include "sheetwork/TaskStep.h"
#include "sheetwork/config/ConfigValues.h"

struct ConfigSnapshot {
  // As the controls hold them, with the two disc masks and the margin normalised.
  ConfigValues Values;
  bool Detect = true;  // the detection after opening always runs
  int HiddenSeconds = 20;
  // The new sheet's encoding: the list's index plus one (TE_Detect without a choice).
  TextEncoding NewCueEncoding = TE_Utf8;
  FileIOMode ReadMode = FileIO_PosixBuffered;  // a value outside the enum makes no file object
  FileIOMode WriteMode = FileIO_PosixBuffered;
  int CodePage = 0;  // the number of the code page of ANSI text files
  TaskOptions Thread;
};
