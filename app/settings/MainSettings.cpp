#include "app/settings/MainSettings.h"

#include "app/settings/TMyRegistry.h"

namespace {
int CaseModeOf(int stored) { return stored >= 0 && stored < MainSettings::CaseModes ? stored : 0; }
int FontSizeOf(int stored) {
  return stored >= MainSettings::MinFontSize && stored <= MainSettings::MaxFontSize ? stored : -1;
}
}  // namespace

void MainSettings::Read(const TMyRegistry& store) {
  LanguageIndex = store.ReadIntegerDef(u"Lang_Pos", -1);
  LanguageName = store.ReadStringDef(u"Lang_Txt", u"");
  SavedFontSize = FontSizeOf(store.ReadIntegerDef(u"Font_Size", -1));
  SavedFontName = store.ReadStringDef(u"Font_Name", u"");
  FileMask = store.ReadBoolDef(u"FileMask", true);
  FileMaskIndex = store.ReadIntegerDef(u"FileMaskIndex", 0);
  ReplaceUnderscore = store.ReadBoolDef(u"ReplaceUnderscore", false);
  CaseFile = CaseModeOf(store.ReadIntegerDef(u"CaseFile", 0));
  CaseTags = CaseModeOf(store.ReadIntegerDef(u"CaseTags", 0));
  AddGaps = store.ReadBoolDef(u"AddGaps", false);
  InvertGaps = store.ReadBoolDef(u"InvertGaps", false);
  LastDir = store.ReadStringDef(u"LastDir", u"");
}

void MainSettings::Write(TMyRegistry& store) const {
  store.TryWriteInteger(u"Lang_Pos", LanguageIndex);
  store.TryWriteString(u"Lang_Txt", LanguageName);
  store.TryWriteInteger(u"Font_Size", SavedFontSize);
  store.TryWriteString(u"Font_Name", SavedFontName);
  store.TryWriteBool(u"FileMask", FileMask);
  store.TryWriteInteger(u"FileMaskIndex", FileMaskIndex);
  store.TryWriteBool(u"ReplaceUnderscore", ReplaceUnderscore);
  store.TryWriteInteger(u"CaseFile", CaseFile);
  store.TryWriteInteger(u"CaseTags", CaseTags);
  store.TryWriteBool(u"AddGaps", AddGaps);
  store.TryWriteBool(u"InvertGaps", InvertGaps);
  store.TryWriteString(u"LastDir", LastDir);
}

bool LoadMainSettings(MainSettings& settings) { return ReadSettingsPass(u"Main", settings); }

bool SaveMainSettings(const MainSettings& settings) { return WriteSettingsPass(u"Main", settings); }
