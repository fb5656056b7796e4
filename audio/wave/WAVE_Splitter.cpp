/*
 * Turns ranges of sample frames into byte stretches of the open input and writes each track as a
 * complete file. StartTrack resets the counters and writes provisional headers, CopyRange clips a
 * range and hands it to CopyStretch, and FinishTrack pads the data and rewrites the headers from
 * the final counters. BytesWritten and SamplesWritten carry the state between these calls, so that
 * order matters. FormatChunk, FactChunk, DataHeader and HasFact here describe the output and hide
 * the reader's members of the same names.
 */
#include "audio/wave/WAVE_Splitter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "baselib/ByteOrder.h"
#include "baselib/files/ReserveSpace.h"

// The virtual bases are initialised here, by the most derived class; the arguments WAVE_Writer's
// constructor names for them are ignored.
WAVE_Splitter::WAVE_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      WAVE_Reader(readMode, readBufferSize),
      WAVE_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

WAVE_Splitter::~WAVE_Splitter() = default;

std::unique_ptr<Audio_Splitter> WAVE_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                      int writeBufferSize) {
  return std::make_unique<WAVE_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void WAVE_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByRanges(sheet, addGaps); }

SplitStatus WAVE_Splitter::PrepareFile() { return IsCuttable() ? SplitStatus::Ok : SplitStatus::CannotCut; }

int64_t WAVE_Splitter::GetSampleTotal() { return SampleCount; }

SplitStatus WAVE_Splitter::CopyRange(int64_t first, int64_t end) {
  if (BlockAlign == 0) return SplitStatus::InputDamaged;
  // A data chunk cut off with its file, or a sample count (from a fact chunk) beyond the
  // data: the track is copied up to the last whole sample frame there is. A streamed file's
  // size that was never filled in (all bits set) says nothing.
  const int64_t whole = DataSize() / BlockAlign;
  const uint32_t declared = ReadLE32(WAVE_Reader::DataHeader.data() + 4);
  // Needed besides end > whole: when SampleCount does not exceed whole, a shortened last track
  // would otherwise go unreported.
  const bool cutOff = Truncated && declared != 0xFFFFFFFFu && end >= static_cast<int64_t>(SampleCount);
  // With BlockAlign 4 and 1002 data bytes, whole is 250: a range 200 to 300 becomes 200 to 250,
  // copying 200 bytes from byte 800 of the data. A range starting at 250 or later copies nothing
  // and still returns Ok.
  if (end > whole || cutOff) {
    end = std::min(end, whole);
    NoteEndsEarly(std::max(first, end));
    if (end <= first) return SplitStatus::Ok;
  }
  const uint64_t offset = static_cast<uint64_t>(first) * BlockAlign;
  const uint64_t length = static_cast<uint64_t>(end - first) * BlockAlign;
  return CopyStretch(DataPosition + 8 + static_cast<int64_t>(offset), static_cast<int64_t>(length), end - first);
}

std::unique_ptr<Audio_Splitter> WAVE_Splitter::NewTrackCutter() {
  return std::make_unique<WAVE_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
}

SplitStatus WAVE_Splitter::CopyStretch(int64_t offset, int64_t length, int64_t samples) {
  CBinFileReader* in = Input();
  CBinFileWriter* out = Output();
  if (!in || !out || !IsOpen || !out->IsOpen) return SplitStatus::OutputFailed;
  const uint64_t total = BytesWritten + static_cast<uint64_t>(length);
  // Checked before anything is copied, pad byte included. With a 16-byte fmt body and no fact
  // chunk the headers take 44 bytes, so the RIFF size is 36 plus the padded data, and 4294967258
  // data bytes are the most that fit.
  if (HeaderBytes() - 8 + total + (total & 1) > RiffSizeLimit) return SplitStatus::TooLarge;
  if (!in->Seek(offset, 0)) return SplitStatus::InputDamaged;
  // The stretch's length is known: its blocks are taken at once, which spares the file
  // system its work per page.
  ReserveSpace(*out, length);
  while (length > 0) {
    if (StopRequested()) return SplitStatus::Stopped;
    const int64_t run = std::min<int64_t>(length, CopyRunSize);
    const int64_t moved = out->CopyFrom(*in, run);
    // A partial run counts too; a negative result adds nothing.
    BytesWritten += static_cast<uint64_t>(std::max<int64_t>(moved, 0));
    // Short: the input ended early (damaged or changed), or the output could not take it.
    if (moved < run)
      return in->IsEOF() || in->Tell() >= in->GetSize() ? SplitStatus::InputDamaged : SplitStatus::OutputFailed;
    length -= run;
    StepProgress(false);
  }
  SamplesWritten += static_cast<uint64_t>(samples);
  return SplitStatus::Ok;
}

bool WAVE_Splitter::StartTrack(const std::u16string& path) {
  HasFact = WAVE_Reader::HasFact;
  SamplesWritten = 0;
  BytesWritten = 0;
  FormatChunk = WAVE_Reader::FormatChunk;
  CBinFileWriter* out = Output();
  if (!out || !out->Open(path, false)) return false;
  return WriteHeaders();
}

SplitStatus WAVE_Splitter::FinishTrack() {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen) return SplitStatus::OutputFailed;
  // The pad byte of an odd data size lies outside the data size.
  const uint8_t pad = 0;
  // The pad must go out before the seek, while the output still stands at the end of the data.
  if ((BytesWritten & 1) != 0 && out->Write(&pad, 1) != 1) return SplitStatus::OutputFailed;
  // The rewrite covers exactly the provisional headers, because FormatChunk and HasFact, which set
  // their length, stay unchanged since StartTrack.
  if (!out->Seek(0, 0) || !WriteHeaders()) return SplitStatus::OutputFailed;
  return SplitStatus::Ok;
}

// Must agree with what WriteHeaders emits: an 18-byte fmt body with a fact chunk gives 12 + 8 + 18
// + 12 + 8 = 58.
uint64_t WAVE_Splitter::HeaderBytes() const {
  const uint32_t formatSize = ReadLE32(FormatChunk.data() + 4);
  return 12 + 8 + formatSize + (formatSize & 1) + (HasFact ? 12 : 0) + 8;
}

bool WAVE_Splitter::WriteHeaders() {
  const uint32_t formatSize = ReadLE32(FormatChunk.data() + 4);
  std::memcpy(RiffHeader.data(), "RIFF", 4);
  WriteLE32(RiffHeader.data() + 4, HeaderBytes() - 8 + BytesWritten + (BytesWritten & 1));
  std::memcpy(RiffHeader.data() + 8, "WAVE", 4);
  std::memcpy(FactChunk.data(), "fact", 4);
  WriteLE32(FactChunk.data() + 4, 4);
  WriteLE32(FactChunk.data() + 8, SamplesWritten);
  std::memcpy(DataHeader.data(), "data", 4);
  WriteLE32(DataHeader.data() + 4, BytesWritten);

  std::vector<uint8_t> headers(RiffHeader.begin(), RiffHeader.end());
  headers.insert(headers.end(), FormatChunk.begin(), FormatChunk.begin() + 8 + formatSize);
  if ((formatSize & 1) != 0) headers.push_back(0);
  if (HasFact) headers.insert(headers.end(), FactChunk.begin(), FactChunk.end());
  headers.insert(headers.end(), DataHeader.begin(), DataHeader.end());
  const int size = static_cast<int>(headers.size());
  return Output()->Write(headers.data(), size) == size;
}
