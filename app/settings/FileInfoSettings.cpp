/*
 * Maps the window's single choice to the value "CheckErrors"; when none is stored, a load gives
 * true, so checking is on at a first start.
 */
#include "app/settings/FileInfoSettings.h"

#include "app/settings/TMyRegistry.h"

void FileInfoSettings::Read(const TMyRegistry& store) { CheckErrors = store.ReadBoolDef(u"CheckErrors", true); }

void FileInfoSettings::Write(TMyRegistry& store) const { store.TryWriteBool(u"CheckErrors", CheckErrors); }

bool LoadFileInfoSettings(FileInfoSettings& settings) { return ReadSettingsPass(u"FileInfo", settings); }

bool SaveFileInfoSettings(const FileInfoSettings& settings) { return WriteSettingsPass(u"FileInfo", settings); }
