#pragma once
// The outcome of one track, or of one FILE, of a split, as the application shows it.
#include <string>

enum class SplitStatus : int {
  // Track outcomes (TrackIndex >= 0).
  Ok = 0,          // the track's file is complete under its output path
  Damaged,         // its file is complete, but part of its source was damaged or missing (Detail)
  OutputFailed,    // its output could not be created, written, completed or renamed
  OutputIsSource,  // its output path names an audio file of the sheet being split
  InputDamaged,    // its input could not be read to the track's end (damaged or short)
  TooLarge,        // it would pass the output format's size limit
  Stopped,         // a stop request abandoned it; nothing was left behind
  // FILE outcomes (TrackIndex -1, or the first track concerned for AudioEndsEarly).
  FileNotOpened,   // the FILE could not be opened as the splitter's format
  CannotCut,       // the FILE opened but its encoding cannot be cut (none of its tracks written)
  FileDamaged,     // the FILE could not be read to its end; its later tracks were not cut
  AudioEndsEarly,  // the FILE's audio ends before TrackIndex and the tracks after it begin
  DecodedLossy,    // a note, not a failure: the FILE is cut from its lossy part alone (a
                   // correction file beside it is not read), so its tracks are lossy
};

// A track of this outcome has its file under its output path.
inline bool IsWritten(SplitStatus status) { return status == SplitStatus::Ok || status == SplitStatus::Damaged; }

struct Audio_SplitReport {
  SplitStatus Status = SplitStatus::Ok;
  int FileIndex = -1;     // position of the FILE in the sheet
  int TrackIndex = -1;    // position of the track in its FILE; -1 for a FILE outcome
  int OverallIndex = -1;  // position of the track over the whole sheet; -1 for a FILE outcome
  // The track's output path, under the name it was placed when written; empty for a FILE
  // outcome.
  std::u16string OutputPath;
  // For Damaged: how much of the track is damaged and where (plain English text, e.g.
  // "12 frames (8204 bytes) damaged at 58.20-60.00 s" or "audio ends early at 41.07 s").
  std::u16string Detail;
  // Where the audio of a written track lies, in milliseconds from the start of the track's
  // own FILE (past its length where the track runs on into the next FILE): from the first
  // sample the output plays to the end of its last. Formats that cut on frame starts begin
  // and end on the frames' own starts, not on the sheet's times (an Ogg output begins at the
  // end of its first packet, which only primes the decoder). -1 when nothing was written.
  double StartMs = -1;
  double EndMs = -1;

  bool IsTrack() const { return Status <= SplitStatus::Stopped; }
};
