#include "audio/mpc/MPC_Writer.h"

#include "audio/mpc/MPC_Words.h"

namespace {

// Words held before they are written.
constexpr size_t PendingLimit = 16384;

}  // namespace

MPC_Writer::MPC_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      MPC_Reader(readMode, readBufferSize) {
  Pending.reserve(PendingLimit + FrameWords + 8);
}

MPC_Writer::~MPC_Writer() = default;

void MPC_Writer::ResetWriter() {
  FramesWritten = 0;
  LastFrameSamples = FrameSamples;
  Word = 0;
  FreeBits = 32;
  Pending.clear();
  ClosingFrame.clear();
  ClosingLength = 0;
  OutputState = MPC_ScaleState{};
  HasTrackHeader = false;
  TrackID3v1.Clear();
  TrackApe.Clear();
}

void MPC_Writer::PutBits(int64_t n, const uint32_t* words) {
  while (n > 0) {
    const int chunk = n < 32 ? static_cast<int>(n) : 32;
    const uint32_t value = chunk == 32 ? *words : *words & ((1u << chunk) - 1);
    ++words;
    if (chunk < FreeBits) {
      Word |= value << (FreeBits - chunk);
      FreeBits -= chunk;
    } else {
      const int spill = chunk - FreeBits;  // 0..31: bits that go into the next word
      Pending.push_back(Word | value >> spill);
      Word = spill == 0 ? 0 : value << (32 - spill);
      FreeBits = 32 - spill;
    }
    n -= chunk;
  }
}

bool MPC_Writer::WritePending() {
  CBinFileWriter* out = Output();
  bool written = out && out->IsOpen;
  if (written && !Pending.empty()) {
    if constexpr (std::endian::native == std::endian::big) {
      for (uint32_t& w : Pending) w = MPC_LittleEndianWord(w);
    }
    const int bytes = static_cast<int>(Pending.size() * 4);
    written = out->Write(Pending.data(), bytes) == bytes;
  }
  Pending.clear();
  return written;
}

bool MPC_Writer::FlushBits() {
  if (FreeBits < 32) Pending.push_back(Word);
  Word = 0;
  FreeBits = 32;
  return WritePending();
}

bool MPC_Writer::WriteHeader(bool withEncoderVersion) {
  CBinFileWriter* out = Output();
  if (!HasTrackHeader || !out || !out->IsOpen) return false;
  MPC_StreamHeader header = TrackHeader;
  header.FrameCount = FramesWritten;
  header.TitlePeak = 0;
  header.TitleGain = 0;
  header.LastFrameLength = LastFrameSamples;
  header.TrueGapless = true;
  uint8_t bytes[MPC_StreamHeader::Size];
  header.Render(bytes);
  if (out->Write(bytes, MPC_StreamHeader::Size) != MPC_StreamHeader::Size) return false;
  if (withEncoderVersion) {
    const uint32_t version = static_cast<uint32_t>(TrackEncoderVersion);
    PutBits(8, &version);
  }
  return true;
}

bool MPC_Writer::StartTrack(const std::u16string& path, const ANY_Tags& tags) {
  ResetWriter();
  CBinFileWriter* out = Output();
  if (!HeaderRead || !out || path.empty() || !out->Open(path, false)) return false;
  TrackHeader = Header;
  TrackEncoderVersion = EncoderVersion;
  HasTrackHeader = true;
  if (!WriteHeader(true)) return false;
  if (tags.WriteID3v1 != 0) TrackID3v1.FromAny(&tags);
  if (tags.WriteApe != 0) TrackApe.FromAny(&tags);
  return true;
}

const uint32_t* MPC_Writer::FrameFor(const MPC_FrameUnit& frame, int& length) {
  length = frame.Length;
  const uint32_t* bits = frame.Bits.data();
  const MPC_ScaleState from = OutputState;
  OutputState = frame.After;
  if (from.Serves(frame.Before, TrackHeader.MaxBand)) return bits;
  if (mpcframe::Rewrite(frame.Bits.data(), frame.Length, TrackHeader.MaxBand, TrackHeader.MidSide, frame.Before, from,
                        Rewritten, length, OutputState)) {
    return Rewritten.data();
  }
  // Copied as it is, its decoder state in the output is not the source's.
  length = frame.Length;
  OutputState.Forget();
  return bits;
}

SplitStatus MPC_Writer::WriteFrame(const MPC_FrameUnit& frame) {
  CBinFileWriter* out = Output();
  if (!HasTrackHeader || !out || !out->IsOpen || frame.Length <= 0) return SplitStatus::OutputFailed;
  if (FramesWritten >= FrameLimit) return SplitStatus::TooLarge;
  ++FramesWritten;
  int length = 0;
  const uint32_t* bits = FrameFor(frame, length);
  const uint32_t field = static_cast<uint32_t>(length);
  PutBits(20, &field);
  PutBits(length, bits);
  // Only the frame that ends the source's stream is short; one that follows it (a track
  // that goes on into the next FILE) makes the output whole frames again. A source without
  // the gapless flag plays all but the synthesis delay of its last frame.
  LastFrameSamples = FrameSamples;
  if (frame.EndsStream) {
    LastFrameSamples = TrackHeader.TrueGapless ? (frame.EndSamples != 0 ? frame.EndSamples : FrameSamples)
                                               : FrameSamples - SynthesisDelay;
  }
  ClosingFrame.clear();
  ClosingLength = 0;
  if (frame.EndsStream && TrackHeader.TrueGapless && frame.ExtraLength > 0) {
    ClosingFrame.assign(frame.Extra.begin(), frame.Extra.begin() + (frame.ExtraLength + 31) / 32);
    ClosingLength = frame.ExtraLength;
  }
  if (Pending.size() >= PendingLimit && !WritePending()) return SplitStatus::OutputFailed;
  return SplitStatus::Ok;
}

void MPC_Writer::SetClosingFrame(const MPC_FrameUnit& next) {
  // A damaged frame would end the track with noise or a decoder's error: silence does better.
  if (!HasTrackHeader || next.Length <= 0 || next.Damaged || LastFrameSamples != FrameSamples) return;
  const MPC_ScaleState state = OutputState;
  int length = 0;
  const uint32_t* bits = FrameFor(next, length);
  OutputState = state;
  ClosingFrame.assign(bits, bits + (length + 31) / 32);
  ClosingLength = length;
}

void MPC_Writer::PutClosingFrame() {
  if (ClosingLength > 0) {
    const uint32_t field = static_cast<uint32_t>(ClosingLength);
    PutBits(20, &field);
    PutBits(ClosingLength, ClosingFrame.data());
    return;
  }
  // Silence: both channels' first band without resolution (8 zero bits), then one bit per
  // channel for each further band up to the maximum, saying "no change".
  const int ones = 2 * TrackHeader.MaxBand;
  const uint32_t field = static_cast<uint32_t>(8 + ones);
  const uint32_t zeros = 0;
  PutBits(20, &field);
  PutBits(8, &zeros);
  for (int left = ones; left > 0; left -= 32) {
    const uint32_t run = left >= 32 ? 0xFFFFFFFFu : (1u << left) - 1;
    PutBits(left >= 32 ? 32 : left, &run);
  }
}

SplitStatus MPC_Writer::FinishTrack() {
  CBinFileWriter* out = Output();
  SplitStatus status = SplitStatus::OutputFailed;
  if (HasTrackHeader && out && out->IsOpen) {
    const uint32_t end = static_cast<uint32_t>(LastFrameSamples);
    PutBits(EndFieldBits, &end);
    if (LastFrameSamples + SynthesisDelay > FrameSamples) PutClosingFrame();
    bool written = FlushBits();
    // A failed tag write shows when the output is closed.
    if (!TrackApe.IsEmpty()) TrackApe.WritePrepared(out, nullptr);
    if (!TrackID3v1.IsEmpty()) TrackID3v1.WritePrepared(out, nullptr);
    const int64_t fileEnd = out->Tell();
    written = written && out->Seek(0, 0) && WriteHeader(false) && out->Seek(fileEnd, 0);
    status = written ? SplitStatus::Ok : SplitStatus::OutputFailed;
  }
  ResetWriter();
  return status;
}
