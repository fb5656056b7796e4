#include "audio/Audio_Reader.h"

Audio_Reader::Audio_Reader(FileIOMode inputMode, int readBufferSize)
    : InputMode(inputMode), File(CreateBinFileReader(inputMode, readBufferSize)) {}

Audio_Reader::~Audio_Reader() {
  if (File) File->Close();
}

ANY_Tags Audio_Reader::GetTags() { return ANY_Tags(); }

bool Audio_Reader::Open(const std::u16string& path) {
  Close();
  if (path.empty() || !File) return false;
  return File->Open(path, false);
}

void Audio_Reader::Close() {
  if (File) File->Close();
  IsOpen = false;
}

Audio_StreamParameters Audio_Reader::GetStreamParameters() const { return {}; }

void Audio_Reader::ResetProgress() {
  ProgressTicks = 0;
  if (OnProgress && File) OnProgress(0, File->Size);
}

void Audio_Reader::StepProgress(bool final) {
  if (!final) {
    ++ProgressTicks;
    if (ProgressStep != 0 && ProgressTicks % ProgressStep != 0) return;
  }
  if (OnProgress && File) OnProgress(final ? File->Size : File->Tell(), File->Size);
}
