#pragma once
// How the program writes cue sheets so that other programs on this system can read them:
// UTF-8 as plain bytes, without the byte-order mark that other cue readers take for text.
#include "baselib/text/CTextFile.h"

struct CueTextFormat {
  int CodePage = 0;
  TextEncoding Encoding = TE_Ansi;
};

// The writer's settings for a sheet in `encoding` (ANSI in codePage otherwise).
CueTextFormat CueWriteFormat(TextEncoding encoding, int codePage);
// What Save keeps of a sheet read in `read`: UTF-16 and UTF-32 stay as they were (with
// their mark); a sheet read as UTF-8 or in an ANSI code page is saved as UTF-8.
TextEncoding CueSaveEncoding(TextEncoding read);
