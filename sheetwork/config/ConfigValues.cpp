/*
 * One table ties each setting's key to its member and its first-run default. The constructor fills
 * a new struct from these rows, and ConfigValueFields hands out the same rows, so defaults and
 * keys share one source. The bool and int members have no initialisers of their own: one without a
 * row here would hold an indeterminate value after construction.
 */
#include "sheetwork/config/ConfigValues.h"

int StoredIOModeOf(int stored) {
  // Both bounds are valid themselves. SetDefaults does not call this check, so a default in the
  // table has to be within the range already.
  return stored >= FirstStoredIOMode && stored <= LastStoredIOMode ? stored : LastStoredIOMode;
}

namespace {

using Field = SettingsField<ConfigValues>;
// The types of the member and the default pick the row's constructor, and with it the Kind that
// SetDefaults switches on.
const Field Fields[] = {
    {u"CheckUpdates", &ConfigValues::CheckUpdates, true},
    {u"ShowCents", &ConfigValues::ShowCents, false},
    {u"SaveStatus", &ConfigValues::SaveStatus, true},
    {u"M3U", &ConfigValues::M3U, true},
    {u"M3U_Mask", &ConfigValues::M3UMask, true},
    {u"M3U_Mask_Val", &ConfigValues::M3UMaskValue, DefaultDiscMask},
    {u"CUE", &ConfigValues::NewCue, true},
    {u"CUE_Mask", &ConfigValues::NewCueMask, true},
    {u"CUE_Mask_Val", &ConfigValues::NewCueMaskValue, DefaultDiscMask},
    {u"DirNone", &ConfigValues::DirNone, false},
    {u"DirLast", &ConfigValues::DirLast, true},
    {u"DirPath", &ConfigValues::DirPath, false},
    {u"DirPathValue", &ConfigValues::DirPathValue, u""},
    {u"DirPathAsk", &ConfigValues::DirPathAsk, true},
    {u"TagUnicode", &ConfigValues::TagUnicode, true},
    {u"TagID3v1", &ConfigValues::TagID3v1, true},
    {u"TagID3v2", &ConfigValues::TagID3v2, true},
    {u"TagFlac", &ConfigValues::TagFlac, true},
    {u"TagApe", &ConfigValues::TagApe, true},
    {u"TagWma", &ConfigValues::TagWma, true},
    {u"ReadMode", &ConfigValues::ReadMode, LastStoredIOMode, StoredIOModeOf},
    {u"WriteMode", &ConfigValues::WriteMode, LastStoredIOMode, StoredIOModeOf},
    {u"NoOverwrite", &ConfigValues::NoOverwrite, true},
    {u"UseThread", &ConfigValues::UseThread, true},
    {u"ThreadLvl", &ConfigValues::ThreadLvl, 3},
    {u"HiddenTime", &ConfigValues::HiddenTime, DefaultHiddenTime},
    {u"CodePage", &ConfigValues::CodePage, 0},
    {u"CUE_Comment", &ConfigValues::CueComment, true},
    {u"CUE_Coding", &ConfigValues::CueCoding, 1},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const SettingsField<ConfigValues>> ConfigValueFields() { return Fields; }

// The template argument is spelled out because an array converts to a span but cannot deduce one.
ConfigValues::ConfigValues() { SetDefaults<ConfigValues>(Fields, *this); }
