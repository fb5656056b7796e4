/*
 * Describes the main window's settings as one table of keys, members and defaults, some with a
 * range check. The constructor, Read and Write all work from that table, so key and default are
 * stated once.
 */
#include "app/settings/MainSettings.h"

#include "app/settings/RegistryFields.h"

namespace {

// Keeps 0 to 4; a stored 5 or -1 becomes 0.
int CaseModeOf(int stored) { return stored >= 0 && stored < MainSettings::CaseModes ? stored : 0; }
int FontSizeOf(int stored) {
  return stored >= MainSettings::MinFontSize && stored <= MainSettings::MaxFontSize ? stored : -1;
}

using Field = SettingsField<MainSettings>;
// The optional fourth entry is applied by ReadFields to the value read; WriteFields stores the
// member as it stands.
const Field Fields[] = {
    {u"Lang_Pos", &MainSettings::LanguageIndex, -1},
    {u"Lang_Txt", &MainSettings::LanguageName, u""},
    {u"Font_Size", &MainSettings::SavedFontSize, -1, FontSizeOf},
    {u"Font_Name", &MainSettings::SavedFontName, u""},
    {u"FileMask", &MainSettings::FileMask, true},
    {u"FileMaskIndex", &MainSettings::FileMaskIndex, 0},
    {u"ReplaceUnderscore", &MainSettings::ReplaceUnderscore, false},
    {u"CaseFile", &MainSettings::CaseFile, 0, CaseModeOf},
    {u"CaseTags", &MainSettings::CaseTags, 0, CaseModeOf},
    {u"AddGaps", &MainSettings::AddGaps, false},
    {u"InvertGaps", &MainSettings::InvertGaps, false},
    {u"LastDir", &MainSettings::LastDir, u""},
};

}  // namespace

// The int and bool members have no initialisers of their own, so a new one needs a row in Fields
// to get a defined value.
MainSettings::MainSettings() { SetDefaults<MainSettings>(Fields, *this); }

void MainSettings::Read(const TMyRegistry& store) { ReadFields<MainSettings>(store, Fields, *this); }

void MainSettings::Write(TMyRegistry& store) const { WriteFields<MainSettings>(store, Fields, *this); }

bool LoadMainSettings(MainSettings& settings) { return ReadSettingsPass(u"Main", settings); }

bool SaveMainSettings(const MainSettings& settings) { return WriteSettingsPass(u"Main", settings); }
