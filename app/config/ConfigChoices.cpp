/*
 * Copies the settings a split needs from one configuration snapshot into its choices, field by
 * field. Fields of the choices that are not assigned here keep what they held.
 */
#include "app/config/ConfigChoices.h"

#include "sheetwork/config/ConfigSnapshot.h"
#include "sheetwork/split/SplitChoices.h"

void TakeConfigChoices(SplitChoices& choices, const ConfigSnapshot& config) {
  const ConfigValues& v = config.Values;
  choices.DirNone = v.DirNone;
  choices.DirLast = v.DirLast;
  choices.DirPath = v.DirPath;
  choices.DirPathValue = v.DirPathValue;
  choices.DirPathAsk = v.DirPathAsk;
  choices.M3U = v.M3U;
  choices.M3UMask = v.M3UMask;
  choices.M3UMaskValue = v.M3UMaskValue;
  choices.NewCue = v.NewCue;
  choices.NewCueMask = v.NewCueMask;
  choices.NewCueMaskValue = v.NewCueMaskValue;
  choices.NoOverwrite = v.NoOverwrite;
  choices.TagUnicode = v.TagUnicode;
  choices.TagID3v1 = v.TagID3v1;
  choices.TagID3v2 = v.TagID3v2;
  choices.TagFlac = v.TagFlac;
  choices.TagApe = v.TagApe;
  choices.TagWma = v.TagWma;
  // The encoding, code page, access modes and thread choice come from the snapshot itself, because
  // Values keeps list positions: a CodePage of 0 there is an index, not a code page number.
  choices.NewCueEncoding = config.NewCueEncoding;
  choices.CodePage = config.CodePage;
  choices.CueComment = v.CueComment;
  choices.ReadMode = config.ReadMode;
  choices.WriteMode = config.WriteMode;
  choices.Thread = config.Thread;
}
