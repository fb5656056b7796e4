/*
 * Moves the configuration between a ConfigValues object and a settings store, one named entry per
 * member. Read replaces the members one after another, falling back to the struct's own
 * initialisers, and Write puts them out under the same names. The entry names tie the two
 * together, so a name changed in one must change in the other or the setting is lost between runs.
 */
#include "app/config/ConfigValues.h"

#include "app/settings/TMyRegistry.h"

// Keeps 1 to 4 as they are and turns anything else into 4: a stored 2 stays 2, while 0, -1 and 7
// become 4.
int StoredIOModeOf(int stored) {
  return stored >= FirstStoredIOMode && stored <= LastStoredIOMode ? stored : LastStoredIOMode;
}

void ConfigValues::Read(const TMyRegistry& store) {
  // The fallbacks come from a fresh object and not from the members being filled, so reading into
  // an object already in use cannot let an old value stand in for a missing entry.
  const ConfigValues defaults;
  CheckUpdates = store.ReadBoolDef(u"CheckUpdates", defaults.CheckUpdates);
  ShowCents = store.ReadBoolDef(u"ShowCents", defaults.ShowCents);
  SaveStatus = store.ReadBoolDef(u"SaveStatus", defaults.SaveStatus);
  M3U = store.ReadBoolDef(u"M3U", defaults.M3U);
  M3UMask = store.ReadBoolDef(u"M3U_Mask", defaults.M3UMask);
  M3UMaskValue = store.ReadStringDef(u"M3U_Mask_Val", defaults.M3UMaskValue);
  // Entry names do not always follow the member names: NewCue is stored as "CUE" and ThreadLvl as
  // "ThreadLvl". Renaming a member must leave its entry name alone, or existing settings stop
  // being found.
  NewCue = store.ReadBoolDef(u"CUE", defaults.NewCue);
  NewCueMask = store.ReadBoolDef(u"CUE_Mask", defaults.NewCueMask);
  NewCueMaskValue = store.ReadStringDef(u"CUE_Mask_Val", defaults.NewCueMaskValue);
  DirNone = store.ReadBoolDef(u"DirNone", defaults.DirNone);
  DirLast = store.ReadBoolDef(u"DirLast", defaults.DirLast);
  DirPath = store.ReadBoolDef(u"DirPath", defaults.DirPath);
  DirPathValue = store.ReadStringDef(u"DirPathValue", defaults.DirPathValue);
  DirPathAsk = store.ReadBoolDef(u"DirPathAsk", defaults.DirPathAsk);
  TagUnicode = store.ReadBoolDef(u"TagUnicode", defaults.TagUnicode);
  TagID3v1 = store.ReadBoolDef(u"TagID3v1", defaults.TagID3v1);
  TagID3v2 = store.ReadBoolDef(u"TagID3v2", defaults.TagID3v2);
  TagFlac = store.ReadBoolDef(u"TagFlac", defaults.TagFlac);
  TagApe = store.ReadBoolDef(u"TagApe", defaults.TagApe);
  TagWma = store.ReadBoolDef(u"TagWma", defaults.TagWma);
  ReadMode = StoredIOModeOf(store.ReadIntegerDef(u"ReadMode", defaults.ReadMode));
  WriteMode = StoredIOModeOf(store.ReadIntegerDef(u"WriteMode", defaults.WriteMode));
  NoOverwrite = store.ReadBoolDef(u"NoOverwrite", defaults.NoOverwrite);
  UseThread = store.ReadBoolDef(u"UseThread", defaults.UseThread);
  // Unlike the access modes, this index and those of CodePage and CueCoding are taken without a
  // range check, so whoever uses them must cope with one outside its list.
  ThreadLvl = store.ReadIntegerDef(u"ThreadLvl", defaults.ThreadLvl);
  HiddenTime = store.ReadStringDef(u"HiddenTime", defaults.HiddenTime);
  CodePage = store.ReadIntegerDef(u"CodePage", defaults.CodePage);
  CueComment = store.ReadBoolDef(u"CUE_Comment", defaults.CueComment);
  CueCoding = store.ReadIntegerDef(u"CUE_Coding", defaults.CueCoding);
}

// No result is looked at between the calls, so one entry that fails to be written does not keep
// the later ones from being tried.
void ConfigValues::Write(TMyRegistry& store) const {
  store.TryWriteBool(u"CheckUpdates", CheckUpdates);
  store.TryWriteBool(u"ShowCents", ShowCents);
  store.TryWriteBool(u"SaveStatus", SaveStatus);
  store.TryWriteBool(u"M3U", M3U);
  store.TryWriteBool(u"M3U_Mask", M3UMask);
  store.TryWriteString(u"M3U_Mask_Val", M3UMaskValue);
  store.TryWriteBool(u"CUE", NewCue);
  store.TryWriteBool(u"CUE_Mask", NewCueMask);
  store.TryWriteString(u"CUE_Mask_Val", NewCueMaskValue);
  store.TryWriteBool(u"DirNone", DirNone);
  store.TryWriteBool(u"DirLast", DirLast);
  store.TryWriteBool(u"DirPath", DirPath);
  store.TryWriteString(u"DirPathValue", DirPathValue);
  store.TryWriteBool(u"DirPathAsk", DirPathAsk);
  store.TryWriteBool(u"TagUnicode", TagUnicode);
  store.TryWriteBool(u"TagID3v1", TagID3v1);
  store.TryWriteBool(u"TagID3v2", TagID3v2);
  store.TryWriteBool(u"TagFlac", TagFlac);
  store.TryWriteBool(u"TagApe", TagApe);
  store.TryWriteBool(u"TagWma", TagWma);
  store.TryWriteInteger(u"ReadMode", ReadMode);
  store.TryWriteInteger(u"WriteMode", WriteMode);
  store.TryWriteBool(u"NoOverwrite", NoOverwrite);
  store.TryWriteBool(u"UseThread", UseThread);
  store.TryWriteInteger(u"ThreadLvl", ThreadLvl);
  store.TryWriteString(u"HiddenTime", HiddenTime);
  store.TryWriteInteger(u"CodePage", CodePage);
  store.TryWriteBool(u"CUE_Comment", CueComment);
  store.TryWriteInteger(u"CUE_Coding", CueCoding);
}
