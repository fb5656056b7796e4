/*
 * Opens and closes the input file for the formats built on it and throttles their progress
 * reports. Open closes the previous file before anything else, and Refuse closes again but leaves
 * its reason behind for the caller.
 */
#include "audio/Audio_Reader.h"

Audio_Reader::Audio_Reader(FileIOMode inputMode, int readBufferSize)
    : InputMode(inputMode), InputFile(CreateBinFileReader(inputMode, readBufferSize)) {}

Audio_Reader::~Audio_Reader() {
  if (InputFile) InputFile->Close();
}

ANY_Tags Audio_Reader::GetTags() { return ANY_Tags(); }

bool Audio_Reader::Open(const std::u16string& path) {
  Close();
  OpenRefusal.clear();
  if (path.empty() || !InputFile) return false;
  if (SameFileAs) return InputFile->OpenSame(*SameFileAs);
  return InputFile->Open(path, false);
}

// Close is virtual, so a format's own state is released here along with the file.
bool Audio_Reader::Refuse(std::u16string reason) {
  Close();
  OpenRefusal = std::move(reason);
  return false;
}

void Audio_Reader::Close() {
  if (InputFile) InputFile->Close();
  IsOpen = false;
}

Audio_StreamParameters Audio_Reader::GetStreamParameters() const { return {}; }

void Audio_Reader::ResetProgress() {
  ProgressTicks = 0;
  if (OnProgress && InputFile) OnProgress(0, InputFile->Size);
}

// Sets the countdown afresh from the tick count. With step 8 and tick 19, past is 3 and the
// countdown 5: TickProgress counts 20 to 23 down by itself and comes back here at 24, which
// reports.
bool Audio_Reader::RecountProgress() {
  countdownStep_ = ProgressStep;
  countdownTick_ = ProgressTicks;
  if (ProgressStep == 0) {
    countdown_ = 0;
    return true;
  }
  const uint32_t past = ProgressTicks % ProgressStep;
  countdown_ = ProgressStep - past;
  return past == 0;
}

void Audio_Reader::StepProgress(bool final) {
  if (!final && !TickProgress()) return;
  ReportProgress(final);
}

void Audio_Reader::ReportProgress(bool final) {
  if (OnProgress && InputFile) OnProgress(final ? InputFile->Size : ProgressPosition(), InputFile->Size);
}
