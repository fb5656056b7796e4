#pragma once
// Where a unit format's reading of a FILE stands, between two units, kept by the unit copy
// loop as a value until a thread takes the track whose first unit begins there. The loop's
// own splitter walks the units (ReadUnit alone, nothing written) and marks where each
// track's first unit begins. The format records there what its reading would Tell (its
// own position record: positions, the little state it needs to read on) and binds the
// record to a cutter of its own kind: the mark makes that cutter, which opens the FILE,
// prepares it and goes on from the record (Audio_Splitter::ResumeUnits). The loop only
// keeps marks and hands them back, so no format ever receives another's record. Marks wait
// while earlier tracks are cut: a record holds only the little its reader needs.
//
// A mark makes its cutter while the splitter that marked lives, from the splitter's
// settings alone (its I/O modes and the like, not its reading).
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Audio_Splitter;

class Audio_UnitMark {
public:
  using CutterMaker = std::function<std::unique_ptr<Audio_Splitter>()>;

  Audio_UnitMark() = default;  // no mark: no other splitter could go on from there
  explicit Audio_UnitMark(CutterMaker cutter) : MakeCutter(std::move(cutter)) {}

  explicit operator bool() const { return static_cast<bool>(MakeCutter); }
  // A new splitter of the marking format that goes on from the mark after its Open and
  // PrepareFile; null for no mark.
  std::unique_ptr<Audio_Splitter> NewCutter() const;

private:
  CutterMaker MakeCutter;
};

// The mark of a reading whose record is `at`, none without one: its cutter is a new
// splitter of the marking format, made by cutter(), given the record as its `start`, the
// record its ResumeUnits goes on from.
template <class Splitter, class Record, class Maker>
Audio_UnitMark MarkOf(std::optional<Record> at, std::optional<Record> Splitter::*start, Maker cutter) {
  if (!at) return {};
  return Audio_UnitMark([at = std::move(*at), start, cutter = std::move(cutter)]() -> std::unique_ptr<Audio_Splitter> {
    std::unique_ptr<Splitter> made = cutter();
    (*made).*start = at;
    return made;
  });
}
