/*
 * Produces one output at a time in the order OpenOutput, BeginStream, Write, CloseOutput. The
 * stream's parameters come from the reader's header values, which is why OpenOutput refuses
 * without them. The ID3v1 tag is prepared at opening but kept until the frames are complete, as it
 * belongs behind them.
 */
#include "audio/tta/TTA_Writer.h"

#include <limits>

#include "platform/TempFiles.h"

TTA_Writer::TTA_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      TTA_Reader(readMode, readBufferSize) {}

TTA_Writer::~TTA_Writer() = default;

bool TTA_Writer::OpenOutput(const std::u16string& path, const ANY_Tags* tags) {
  // An encoder left from an earlier output is dropped before the writer is opened on another path.
  ResetOutput();
  OutputID3v1Tags.Clear();
  OutputID3v2Tags.Clear();
  CBinFileWriter* out = Output();
  if (!InfoRead || !out || path.empty() || !out->Open(path, false)) return false;
  if (tags && tags->WriteID3v1) OutputID3v1Tags.FromAny(tags);
  if (tags && tags->WriteID3v2) {
    OutputID3v2Tags.FromAny(tags);
    // A failed tag write shows when the output is closed.
    if (!OutputID3v2Tags.IsEmpty()) OutputID3v2Tags.WritePrepared(out, nullptr);
    OutputID3v2Tags.Clear();
  }
  return true;
}

void TTA_Writer::BeginStream(uint32_t samples) {
  Encoder = std::make_unique<TTALib::TTAEncoder>(Output(), static_cast<uint16_t>(Format), static_cast<uint16_t>(Channels),
                                                 static_cast<uint16_t>(BitsPerSample), SampleRate, samples);
}

void TTA_Writer::Write(const int32_t* samples, uint32_t n) {
  if (Encoder && samples) Encoder->CompressBlock(samples, n);
}

void TTA_Writer::ResetOutput() { Encoder.reset(); }

bool TTA_Writer::WriteID3v1() {
  CBinFileWriter* out = Output();
  // Having no tag to write counts as success.
  if (OutputID3v1Tags.IsEmpty()) return true;
  return out->Seek(0, 2) && OutputID3v1Tags.WritePrepared(out, nullptr);
}

bool TTA_Writer::CloseOutput() {
  if (!Encoder || !Output() || !Output()->IsOpen) {
    ResetOutput();
    return false;
  }
  bool ok = true;
  try {
    Encoder->Finish();
  } catch (const TTALib::TTAException&) {
    ok = false;
  }
  // The encoder must live until here, because MoveFrames takes the new head and the offsets from
  // it.
  if (ok) ok = Encoder->HeadFits() ? WriteID3v1() : MoveFrames();
  ResetOutput();
  return ok;
}

// Copies the bytes before the stream, the new head and the frames in turn. If the stream starts at
// 1000, the frames at 1100 and the new head has 120 bytes, the frames land at 1120.
bool TTA_Writer::MoveFrames() {
  CBinFileWriter* out = Output();
  // The path is copied because out is opened on another file below.
  const std::u16string path = out->Path;
  const int64_t prefix = Encoder->StreamStart();
  const int64_t framesStart = Encoder->FramesStart();
  // This relies on Finish leaving the output positioned behind the last frame.
  const int64_t frames = out->Tell() - framesStart;
  const std::vector<uint8_t> head = Encoder->StreamHead();
  // The output is closed before it is opened again for reading, so that its last bytes are in the
  // file.
  if (!out->Close() || frames < 0 || head.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  const std::u16string moved = TempNameBeside(path);
  if (moved.empty()) return false;
  auto in = CreateBinFileReader(FileIO_Posix, 0);
  const int length = static_cast<int>(head.size());
  bool ok = in && in->Open(path, false) && out->Open(moved, false) && out->CopyFrom(*in, prefix) == prefix &&
            out->Write(head.data(), length) == length && in->Seek(framesStart, 0) &&
            out->CopyFrom(*in, frames) == frames && WriteID3v1();
  if (in) in->Close();
  // Close stands first so that it runs even after a failed copy; the rename happens only when all
  // went well.
  ok = out->Close() && ok && RenameFile(moved, path);
  // On failure only the new file is removed.
  if (!ok) RemoveFile(moved);
  return ok;
}
