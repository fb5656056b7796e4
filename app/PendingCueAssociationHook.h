#pragma once
// Stands in for the .cue association until it is part of the program: the
// configuration's Register button calls it and reports its result.
bool RegisterCueAssociation();
