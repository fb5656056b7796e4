/*
 * Holds the command table in alphabetical order of keyword; FILE at -3, for instance, takes three
 * tokens or more, keyword included.
 */
#include "baselib/cue/CueCommandTable.h"

const std::array<CueCommandInfo, 13> CueCommandTable = {{
    {u"CATALOG", 2, true},
    {u"CDTEXTFILE", 2, true},
    {u"FILE", -3, true},
    {u"FLAGS", -2, true},
    {u"INDEX", 3, true},
    {u"ISRC", 2, true},
    {u"PERFORMER", 2, true},
    {u"POSTGAP", 2, true},
    {u"PREGAP", 2, true},
    {u"REM", 0, false},
    {u"SONGWRITER", 2, true},
    {u"TITLE", 2, true},
    {u"TRACK", 3, true},
}};
