#pragma once
// The tags a written track gets. The record starts as the source's own tags (the splitter
// fills it); the configuration chooses which tag kinds are written and how, and the texts
// come from the sheet and the main window, each in the tags' case mode: title and artist
// from the track (the disc's when the track has none), album from the disc, genre, comment
// and year from the window's fields. An empty title, artist or album removes the source's
// value; the encoder keeps it.
class ANY_Tags;
class CUE_Sheet;
class CUE_Track;
struct SplitChoices;

void FillTrackTags(ANY_Tags& tags, const SplitChoices& choices, const CUE_Sheet& sheet, const CUE_Track& track);

// The year field as a tag value: a decimal number of 0 or more, else -1 (none).
int YearOfField(const SplitChoices& choices);
