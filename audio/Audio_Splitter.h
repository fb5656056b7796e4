#pragma once
// The split side shared by every format: the callbacks, the request for each track's
// output, and the two split loops (unit copy and range copy) that a format's Split runs.
//
// A format supplies the steps below. The loops own everything around them: which track
// comes next, where it starts and ends (in whole samples of its FILE), the temporary
// output name and its rename, refusing an output that is a FILE of the sheet, stop
// requests, the per-track outcome, and closing every file on every path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/Audio_Events.h"
#include "audio/Audio_SplitReport.h"
#include "audio/Audio_TrackNotes.h"
#include "audio/Audio_TrackRequest.h"
#include "audio/Audio_UnitMark.h"
#include "audio/Audio_Writer.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/OutputDirectory.h"

class Audio_SplitLoop;
class Audio_TrackCut;
class CUE_File;
class CUE_Sheet;

class Audio_Splitter : public virtual Audio_Writer {
public:
  Audio_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~Audio_Splitter() override;

  // Cuts every FILE of the sheet into one output per track that OnTrack accepts. With
  // addGaps a track starts at its first index (its pregap included), else at INDEX 01.
  // Returns with no output open and TrackTags cleared, also after a stop request.
  virtual void Split(const CUE_Sheet& sheet, bool addGaps) = 0;

  // Asks the application whether and where to write a track: OnTrack is given the source's
  // own tags, and its answer goes to the track. None without OnTrack or without an answer.
  std::optional<Audio_TrackRequest> RequestTrack(const CUE_Sheet& sheet, const CUE_File& file, int overallIndex,
                                                 int indexInFile);
  // TrackTags' texts and numbers cleared (its option flags stay).
  void ResetTrack();
  void ReportFileProgress(int done, int total);
  // True when the last Split was ended by a stop request.
  bool WasStopped() const { return Stopped; }

  TrackEvent OnTrack;
  ProgressEvent OnFileProgress;
  SplitReportEvent OnSplitReport;
  // The folder every output path lies in, opened once; without it each track's own folder
  // is opened as it is named.
  std::shared_ptr<const OutputDirectory> OutputFolder;
  // An existing file is never replaced: a track whose name was taken meanwhile gets the
  // next " (n)" name.
  bool NoOverwrite = false;
  ANY_Tags TrackTags;         // the tags of the track being written, as OnTrack gave them

  // The program's web address, a setting of the application; formats that name the
  // program in what they write (FLAC's APPLICATION block) add it.
  static constexpr std::u16string_view DefaultWebAddress = u"https://korvalin.example.org/";
  std::u16string WebAddress{DefaultWebAddress};
  // How many tracks of one FILE a format that cuts them apart may cut at once, each on
  // its own thread: 0 follows the cores this process may run on, 1 cuts them one after the other.
  int TrackThreads = 0;

protected:
  enum class UnitStatus { Unit, End, Damaged };

  // The two loops; a format's Split calls one of them.
  void SplitByUnits(const CUE_Sheet& sheet, bool addGaps);
  void SplitByRanges(const CUE_Sheet& sheet, bool addGaps);

  // True once a stop was requested during this split. A format's copy steps ask it
  // between their runs and answer SplitStatus::Stopped.
  bool StopRequested();

  // ---- Damage of the current track's source. A track that meets damage is still written:
  // it is reported Damaged, with a text saying how much and where. A step may also answer
  // SplitStatus::Damaged: from WriteUnit, the unit just read is damage and was not written;
  // from CopyRange or FinishTrack, the output is complete but holds damage. The notes go to
  // the track being written (Audio_TrackWrite).
  // Samples [first, end) of the open FILE are damaged: `units` of the format's units named
  // `unit` ("frame"; 0 when not known), `bytes` of the source (0 when not known).
  void NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes);
  // The same for the unit ReadUnit gave last, or only for its first `leading` samples.
  void NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading = -1);
  // Damage of the current track in the format's own words (how much and where).
  void NoteDamageText(std::u16string detail);
  // Why the current track cannot be written, in the format's own words, for its row; said
  // before the step that fails it returns.
  void NoteTrackFailure(std::u16string why);
  // The open FILE's audio ends at sample `at`, before where its headers or the sheet put
  // its end: the current track is written up to there, the later ones are not.
  void NoteEndsEarly(int64_t at);

  // Set by the loops before StartTrack: the track's end lies in the next FILE, so its output
  // goes on with that FILE's units.
  bool TrackGoesOn = false;

  // ---- Steps of both loops.
  // Called after a FILE opened: Ok to cut it, CannotCut for an encoding that cannot be cut,
  // FileDamaged when it cannot be read. Unit formats position themselves at their first unit.
  virtual SplitStatus PrepareFile() { return SplitStatus::Ok; }
  // Opens Audio_Writer::OutputFile at path (the track's temporary name) and writes the
  // provisional headers for TrackTags; false when the output cannot be made.
  virtual bool StartTrack(const std::u16string& path) = 0;
  // Completes the open output's headers. The loop closes the file and renames it after Ok,
  // and after Damaged (a complete file of what the source held, its damage noted).
  virtual SplitStatus FinishTrack() = 0;
  // Drops what the format holds for an output that will not be completed; the loop then
  // closes and removes the file.
  virtual void AbandonTrack() {}
  // True when the open FILE is decoded lossy although a lossless form is at hand (a hybrid
  // file's correction file); the loops then report SplitStatus::DecodedLossy for it.
  virtual bool DecodesLossy() { return false; }

  // ---- Unit copy: the FILE is read unit by unit (frames, packets); a unit is written to
  // the track whose stretch holds its first sample.
  // Reads the next unit and gives its length in samples; Damaged when the FILE cannot be
  // read on (cut off inside a unit): its audio ends there.
  virtual UnitStatus ReadUnit(int64_t& samples);
  // Writes the unit just read to the output: Ok, OutputFailed or TooLarge.
  virtual SplitStatus WriteUnit();
  // The current track, whose output holds units of the FILE before, goes on with the FILE
  // just opened (its parameters are the same): Ok, or OutputFailed when the output cannot
  // take it.
  virtual SplitStatus ContinueTrack() { return SplitStatus::Ok; }
  // True when a decoder only primes itself with an output's first unit and plays none of
  // its samples (an Ogg Vorbis stream's first audio packet): where the output's audio
  // lies then begins after that unit.
  virtual bool FirstUnitOnlyPrimes() const { return false; }
  // ---- Unit copy, tracks cut apart (see Audio_UnitMark.h): a format whose
  // CutsTracksApart is true and that gives these two lets the loop cut its FILE's tracks
  // on several threads.
  // Where the reading of the open FILE stands now, before the unit ReadUnit gives next: a
  // mark that makes a cutter of this format going on from here; none when no other
  // splitter could.
  virtual Audio_UnitMark MarkUnits() { return {}; }
  // On a cutter a mark made, after its Open and PrepareFile: goes on from the mark, so
  // that the next ReadUnit gives the unit the marking splitter's next ReadUnit gave, and
  // every unit after it as that one would. False when it cannot (the FILE changed).
  virtual bool ResumeUnits() { return false; }
  // The loop's splitter walks the open FILE for marks alone from BeginUnitWalk on, while
  // cutters copy the tracks: a format may leave out of ReadUnit then what only the copy
  // needs, and work it out for a mark in the cutter that takes the mark up. After
  // EndUnitWalk its reading is as if nothing had been left out.
  virtual void BeginUnitWalk() {}
  virtual void EndUnitWalk() {}

  // ---- Range copy: stretches of the FILE are copied by position.
  // Samples (per channel) of the open FILE.
  virtual int64_t GetSampleTotal();
  // Copies samples [first, end) of the open FILE to the output (0 <= first < end <= total):
  // Ok, Damaged, InputDamaged, OutputFailed, TooLarge or Stopped. Audio that ends before
  // `end` is copied up to its end, noted with NoteEndsEarly.
  virtual SplitStatus CopyRange(int64_t first, int64_t end);
  // True when the open FILE's tracks may be cut apart, each on a thread of its own by a
  // splitter of this format: a range format's made by NewTrackCutter, a unit format's by
  // the mark where the track begins (MarkUnits). False where this format, or the open
  // FILE, is cut one track after the other.
  virtual bool CutsTracksApart() const { return false; }
  // A new splitter of this range format and I/O modes that cuts one track of the open FILE
  // on a thread of its own (it opens the FILE itself); made when a thread takes the track.
  virtual std::unique_ptr<Audio_Splitter> NewTrackCutter() { return nullptr; }

private:
  friend class Audio_SplitLoop;
  friend class Audio_TrackCut;
  friend class Audio_TrackWrite;
  bool Stopped = false;
  // The track the notes are of, the one this splitter writes (Audio_TrackWrite); none
  // while it only reads.
  Audio_TrackNotes* Track = nullptr;
};
