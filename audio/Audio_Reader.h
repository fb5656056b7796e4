#pragma once
// The input side shared by every format: one input file, its progress reports and the
// operations the application uses for a file's length, tags and report.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Events.h"
#include "audio/Audio_StreamParameters.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/ANY_Tags.h"

class TextLine;

class Audio_Reader {
public:
  Audio_Reader(FileIOMode inputMode, int readBufferSize);
  virtual ~Audio_Reader();
  Audio_Reader(const Audio_Reader&) = delete;
  Audio_Reader& operator=(const Audio_Reader&) = delete;

  // The source file's own tags; the base gives an empty record with every option set.
  virtual ANY_Tags GetTags();
  // The base closes whatever is open (the format's Close first) and opens the byte file;
  // false for an empty path or when the read mode made no file object. A format's Open
  // calls it first, then reads its headers and sets IsOpen when the file is usable.
  virtual bool Open(const std::u16string& path);
  // A format's Close releases its own state, then calls the base.
  virtual void Close();
  // Milliseconds of audio in the open file.
  virtual double GetDuration() = 0;
  // True when the file is invalid or damaged; quick leaves out whole-file walks.
  virtual bool Scan(bool quick) = 0;
  // Runs Scan(!checkErrors), appends the report sections to out (when given) and returns
  // the Scan result.
  virtual bool PrintInfo(TextLine* out, bool checkErrors) = 0;
  // The open stream's parameters; a track goes on into the next FILE only when they are
  // equal there. The base gives all zero.
  virtual Audio_StreamParameters GetStreamParameters() const;

  // Progress throttle: ResetProgress reports (0, size); StepProgress(false) counts a unit
  // and reports (position, size) at every ProgressStep-th; StepProgress(true) reports
  // (size, size).
  virtual void ResetProgress();
  virtual void StepProgress(bool final);
  // Counts a unit in ProgressTicks; true when it is a ProgressStep-th one (every one for a
  // step of 0). A countdown spares the division per unit; it is set again whenever the step
  // or the count was changed from outside, so the answer is always ProgressTicks % step == 0.
  bool TickProgress() {
    ++ProgressTicks;
    if (ProgressStep == countdownStep_ && ProgressTicks == countdownTick_ + 1 && countdown_ > 1 &&
        ProgressTicks != 0) {
      --countdown_;
      countdownTick_ = ProgressTicks;
      return false;
    }
    return RecountProgress();
  }

  CBinFileReader* Input() const { return InputFile.get(); }
  // True when the application asks to stop; long searches through a file give up then.
  bool ReadStopRequested() const { return OnStopRequest && OnStopRequest(); }

  FileIOMode InputMode;
  std::unique_ptr<CBinFileReader> InputFile;  // null when the mode makes no file; Open then fails
  // Set on a reader that works beside another on that one's file (a track cut on a thread
  // of its own): Open opens the file this one has open, not the path, which may lead to
  // another file by now. It must stay open while this reader is.
  const CBinFileReader* SameFileAs = nullptr;
  bool IsOpen = false;
  // Why the last Open refused the file (a kind of stream it does not cut, another format,
  // tags without audio, damaged headers); empty when the file could not be opened at all.
  // The base Open empties it, Close keeps it.
  std::u16string OpenRefusal;
  ProgressEvent OnProgress;
  StopRequest OnStopRequest;
  uint32_t ProgressStep = 1;
  uint32_t ProgressTicks = 0;

protected:
  // What a format's Open returns when it refuses the file: the file is closed and the
  // reason kept in OpenRefusal (reason is taken before the close, while the file is open).
  bool Refuse(std::u16string reason);
  // StepProgress's report, after the tick: (size, size) when final, else (position, size).
  // The split loops also report so as each track of a FILE is done.
  virtual void ReportProgress(bool final);
  // The position StepProgress reports: the input's, unless the format walks its input
  // through a buffer of its own and knows better.
  virtual int64_t ProgressPosition() const { return InputFile->Tell(); }

private:
  bool RecountProgress();
  // Units still to count up to the next report, as of tick countdownTick_ with step countdownStep_.
  uint32_t countdown_ = 0;
  uint32_t countdownStep_ = 0;
  uint32_t countdownTick_ = 0;
};
