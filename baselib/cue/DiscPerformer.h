#pragma once
// When no track of the sheet names a performer, every track takes the disc's performer,
// so that names and tags built from the track performer are not empty. A sheet where at
// least one track has one is left as it is.
class CUE_Sheet;

void CopyDiscPerformerToTracks(CUE_Sheet& sheet);
