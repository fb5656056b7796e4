/*
 * Makes a new cutter from a mark, or null when the mark is empty.
 */
#include "audio/Audio_UnitMark.h"

#include "audio/Audio_Splitter.h"

std::unique_ptr<Audio_Splitter> Audio_UnitMark::NewCutter() const { return MakeCutter ? MakeCutter() : nullptr; }
