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
#include <string>
#include <string_view>

#include "audio/Audio_Events.h"
#include "audio/Audio_SplitReport.h"
#include "audio/Audio_Writer.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/OutputDirectory.h"

class Audio_SplitLoop;
class CUE_File;
class CUE_Sheet;

class Audio_Splitter : public virtual Audio_Writer {
public:
  Audio_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~Audio_Splitter() override;

  // Cuts every FILE of the sheet into one output per track that OnTrack accepts. With
  // addGaps a track starts at its first index (its pregap included), else at INDEX 01.
  // Returns with no output open and OutputPath empty, also after a stop request.
  virtual void Split(const CUE_Sheet& sheet, bool addGaps) = 0;

  // Asks the application whether and where to write a track: OnTrack is given the source's
  // own tags, and its answer becomes OutputPath and TrackTags. False without OnTrack or
  // without an answer.
  bool RequestTrack(const CUE_Sheet& sheet, const CUE_File& file, int overallIndex, int indexInFile);
  // OutputPath emptied; TrackTags' texts and numbers cleared (its option flags stay).
  void ResetTrack();
  void ReleaseTrack();
  void ReportFileProgress(int done, int total);
  // True when the last Split was ended by a stop request.
  bool WasStopped() const { return Stopped; }

  TrackEvent OnTrack;
  ProgressEvent OnFileProgress;
  SplitReportEvent OnSplitReport;
  // The current track's output path, the loops' only copy of it: as OnTrack gave it, then
  // the name it was placed under (the next " (n)" name when that one was taken meanwhile).
  std::u16string OutputPath;
  // The folder every output path lies in, opened once; without it each track's own folder
  // is opened as it is named.
  std::shared_ptr<const OutputDirectory> OutputFolder;
  // An existing file is never replaced: a track whose name was taken meanwhile gets the
  // next " (n)" name.
  bool NoOverwrite = false;
  ANY_Tags TrackTags;         // the current track's tags

  // The program's web address, a setting of the application; formats that name the
  // program in what they write (FLAC's APPLICATION block) add it.
  static constexpr std::u16string_view DefaultWebAddress = u"https://korvalin.example.org/";
  std::u16string WebAddress{DefaultWebAddress};

protected:
  enum class UnitStatus { Unit, End, Damaged };

  // The two loops; a format's Split calls one of them.
  void SplitByUnits(const CUE_Sheet& sheet, bool addGaps);
  void SplitByRanges(const CUE_Sheet& sheet, bool addGaps);

  // True once a stop was requested during this split. A format's copy steps ask it
  // between their runs and answer SplitStatus::Stopped.
  bool StopRequested();

  // Set by the loops before StartTrack: the track's end lies in the next FILE, so its output
  // goes on with that FILE's units.
  bool TrackGoesOn = false;
  // Set by a format's copy step when part of the current track's source was damaged or
  // missing and its output holds what could be read; the loops, which clear it for every
  // track, then report the written track as Damaged with this Detail.
  std::u16string DamageDetail;

  // ---- Steps of both loops.
  // Called after a FILE opened: Ok to cut it, CannotCut for an encoding that cannot be cut,
  // FileDamaged when it cannot be read. Unit formats position themselves at their first unit.
  virtual SplitStatus PrepareFile() { return SplitStatus::Ok; }
  // Opens Audio_Writer::OutputFile at path (a temporary name beside OutputPath) and writes the
  // provisional headers for TrackTags; false when the output cannot be made.
  virtual bool StartTrack(const std::u16string& path) = 0;
  // Completes the open output's headers. The loop closes the file and renames it after Ok.
  virtual SplitStatus FinishTrack() = 0;
  // Drops what the format holds for an output that will not be completed; the loop then
  // closes and removes the file.
  virtual void AbandonTrack() {}
  // True when the open FILE is decoded lossy although a lossless form is at hand (a hybrid
  // file's correction file); the loops then report SplitStatus::DecodedLossy for it.
  virtual bool DecodesLossy() { return false; }

  // ---- Unit copy: the FILE is read unit by unit (frames, packets); a unit is written to
  // the track whose stretch holds its first sample.
  // Reads the next unit and gives its length in samples.
  virtual UnitStatus ReadUnit(int64_t& samples);
  // Writes the unit just read to the output: Ok, OutputFailed or TooLarge.
  virtual SplitStatus WriteUnit();

  // ---- Range copy: stretches of the FILE are copied by position.
  // Samples (per channel) of the open FILE. It may become smaller while the FILE is cut,
  // when its audio turns out to end early; the range loop asks again for every track.
  virtual int64_t GetSampleTotal();
  // Copies samples [first, end) of the open FILE to the output (0 <= first < end <= total):
  // Ok, InputDamaged, OutputFailed, TooLarge or Stopped.
  virtual SplitStatus CopyRange(int64_t first, int64_t end);

private:
  friend class Audio_SplitLoop;
  bool Stopped = false;
};
