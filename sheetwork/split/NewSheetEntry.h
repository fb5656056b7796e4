#pragma once
// The entry of the sheet that describes a split's output for one written track: a FILE
// naming the track's file by its path relative to that sheet, of the source FILE's type,
// holding a copy of the track whose indexes are rebuilt for the track's own file. With
// the gaps added (the pregap is inside the file) a pregap g gives INDEX 00 at 0 and
// INDEX 01 at g; without them INDEX 01 at 0 and, for a pregap, PREGAP g.
#include <string_view>

class CUE_File;
class CUE_Sheet;

void AddNewSheetEntry(CUE_Sheet& newSheet, std::u16string_view relativePath, const CUE_File& source, int indexInFile,
                      bool addGaps);

// The disc data the output's sheet takes from the working sheet: REM lines, TITLE,
// PERFORMER, SONGWRITER, CATALOG and CDTEXTFILE (the FILE entries are added per track).
void SeedNewSheet(CUE_Sheet& newSheet, const CUE_Sheet& working);
