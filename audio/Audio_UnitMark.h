#pragma once
// Where a unit format's reading of a FILE stands, between two units: what a second splitter
// of the same FILE needs to read on from there. The unit copy loop cuts a FILE's tracks on
// several threads with it: its own splitter walks the units (ReadUnit alone, nothing
// written) and marks where each track's first unit begins; a cutter of the track opens the
// FILE, prepares it, and goes on from the mark. Marks wait while earlier tracks are cut, so
// a format keeps in one only the little it needs to read on (positions, a few headers).

class Audio_UnitMark {
public:
  virtual ~Audio_UnitMark() = default;
};
