#pragma once
// The entry of the sheet that describes a split's output for one written track: a FILE
// naming the track's file by its path relative to that sheet, of the source FILE's type,
// holding a copy of the track whose indexes say where its audio lies in the outputs.
//
// Times are those of the source sheet's time line (its FILEs one after another). Where the
// outputs' audio is known, every index is placed in the output that holds its audio, at
// the place it holds it: the track's own output, or one written before it (a pregap that
// went to the end of the output before, or an index before the unit start where a format
// that cuts at unit starts began this output). The track is listed under the FILE of its
// first index, and an index in the next FILE follows that FILE's line. A pregap held by no
// output is a PREGAP. Without the output's place, the sheet's own
// pregap g gives INDEX 00 at 0 and INDEX 01 at g when the gaps were added, else INDEX 01
// at 0 and PREGAP g.
#include <span>
#include <string_view>

class CUE_File;
class CUE_Index;
class CUE_Sheet;

// Where an output's audio lies on its source sheet's time line, in milliseconds.
struct OutputStretch {
  long double StartMs = -1;
  long double EndMs = -1;
  bool IsKnown() const { return StartMs >= 0 && EndMs >= StartMs; }
};

// The time of an index of a FILE on its sheet's time line; -1 when unknown (a FILE before
// it, or the index's own FILE when the index lies past it, has no length).
long double SheetTimeMs(const CUE_File& file, const CUE_Index* index);
// Milliseconds from the start of a FILE on its sheet's time line to a time counted from that
// FILE's start; -1 when unknown.
long double SheetTimeMs(const CUE_File& file, long double msInFile);

// source: the track's FILE in the source sheet (before any inversion of the gaps);
// written: where this output lies; listed: where the outputs of the new sheet's FILEs so
// far lie, one for each, in their order.
void AddNewSheetEntry(CUE_Sheet& newSheet, std::u16string_view relativePath, const CUE_File& source, int indexInFile,
                      bool addGaps, const OutputStretch& written, std::span<const OutputStretch> listed);

// The disc data the output's sheet takes from the working sheet: REM lines, TITLE,
// PERFORMER, SONGWRITER, CATALOG and CDTEXTFILE (the FILE entries are added per track).
void SeedNewSheet(CUE_Sheet& newSheet, const CUE_Sheet& working);
