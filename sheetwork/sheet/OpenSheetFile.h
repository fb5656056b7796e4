#pragma once
// Turns a chosen file into the working sheet: an xmcd disc description with the audio file
// the user picks for it, or a cue sheet read by the parser; then every FILE made to point
// to an existing audio file of a supported kind, the disc performer copied to tracks that
// name none, and hidden tracks and sub-indexes made tracks of their own where the user
// agrees. The parser's messages go to the log; a failure shows its message and leaves no
// sheet. The caller has closed the previous sheet and starts the detection afterwards.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "baselib/files/CBinFile.h"
#include "baselib/text/CTextFile.h"
#include "sheetwork/sheet/SheetAudioFiles.h"

class CUE_SheetParser;
class TextLineLog;

struct OpenSheetOptions {
  int HiddenSeconds = 20;  // a pregap longer than this is asked about as a hidden track
  FileIOMode ReadMode = FileIO_PosixBuffered;  // of the files measured for a pregap that ends a FILE
  FileIOMode WriteMode = FileIO_PosixBuffered;
  void* Owner = nullptr;  // of the message boxes
};

struct OpenSheetServices {
  // The audio file of an xmcd description, chosen in the description's folder; nothing
  // when the user cancelled.
  std::function<std::optional<std::u16string>(const std::u16string& folder)> ChooseDescribedAudioFile;
  ChooseMissingAudioFile ChooseMissing;
  // Shows the parser's log (called only when it holds lines).
  std::function<void(const TextLineLog& log)> ShowLog;
};

struct OpenSheetResult {
  bool Loaded = false;
  bool IsCueFile = false;  // read from a cue file (an xmcd description is not one)
  bool Modified = false;   // the user chose a missing audio file
};

// `path` is made absolute first, so that the sheet's folder is known whatever the
// current folder is later.
OpenSheetResult OpenSheetFile(CUE_SheetParser& sheet, const std::u16string& path, int codePage, TextEncoding encoding,
                              const OpenSheetOptions& options, const OpenSheetServices& services);
