#include "audio/mpc/MPC_Writer.h"

#include <algorithm>

#include "audio/mpc/MPC_Words.h"

namespace {

// Words held before they are written.
constexpr size_t PendingLimit = 16384;

}  // namespace

MPC_Writer::MPC_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      MPC_Reader(readMode, readBufferSize) {
  Pending.resize(PendingLimit + FrameWords + 8);
}

MPC_Writer::~MPC_Writer() = default;

void MPC_Writer::ResetWriter() {
  FramesWritten = 0;
  LastFrameSamples = FrameSamples;
  Word = 0;
  FreeBits = 32;
  PendingWords = 0;
  ClosingFrame.clear();
  ClosingLength = 0;
  OutputState = MPC_ScaleState{};
  HasTrackHeader = false;
  TrackID3v1.Clear();
  TrackApe.Clear();
}

uint32_t* MPC_Writer::PendingRoom(size_t words) {
  if (PendingWords + words > Pending.size()) Pending.resize(PendingWords + words);
  return Pending.data() + PendingWords;
}

void MPC_Writer::PutBits(int64_t n, const uint32_t* words) {
  uint32_t* out = PendingRoom(static_cast<size_t>(n / 32 + 1));
  while (n > 0) {
    const int chunk = n < 32 ? static_cast<int>(n) : 32;
    const uint32_t value = chunk == 32 ? *words : *words & ((1u << chunk) - 1);
    ++words;
    if (chunk < FreeBits) {
      Word |= value << (FreeBits - chunk);
      FreeBits -= chunk;
    } else {
      const int spill = chunk - FreeBits;  // 0..31: bits that go into the next word
      *out++ = Word | value >> spill;
      ++PendingWords;
      Word = spill == 0 ? 0 : value << (32 - spill);
      FreeBits = 32 - spill;
    }
    n -= chunk;
  }
}

void MPC_Writer::PutSpan(const MPC_BitSpan& bits) {
  if (bits.Length <= 0) return;
  const int held = 32 - FreeBits;  // bits of Word taken already
  const int64_t total = held + bits.Length;
  const int64_t full = total / 32;  // words completed
  const int rest = static_cast<int>(total % 32);
  const uint32_t head = held == 0 ? bits.Peek32(0) : Word | bits.Peek32(0) >> held;
  if (full == 0) {
    Word = head & ~(0xFFFFFFFFu >> rest);
    FreeBits = 32 - rest;
    return;
  }
  uint32_t* out = PendingRoom(static_cast<size_t>(full));
  out[0] = head;
  // Word k after the first holds the span's bits from 32k - held on: from one word of the
  // source and the next, shifted alike.
  const int64_t from = bits.Offset + 32 - held;
  const uint32_t* in = bits.Words + (from >> 5);
  const int shift = static_cast<int>(from & 31);
  if (shift == 0) {
    std::copy(in, in + (full - 1), out + 1);
  } else {
    for (int64_t k = 1; k < full; ++k) out[k] = in[k - 1] << shift | in[k] >> (32 - shift);
  }
  PendingWords += static_cast<size_t>(full);
  Word = rest == 0 ? 0 : bits.Peek32(32 * full - held) & ~(0xFFFFFFFFu >> rest);
  FreeBits = 32 - rest;
}

bool MPC_Writer::WritePending() {
  CBinFileWriter* out = Output();
  bool written = out && out->IsOpen;
  if (written && PendingWords > 0) {
    if constexpr (std::endian::native == std::endian::big) {
      for (size_t i = 0; i < PendingWords; ++i) Pending[i] = MPC_LittleEndianWord(Pending[i]);
    }
    const int bytes = static_cast<int>(PendingWords * 4);
    written = out->Write(Pending.data(), bytes) == bytes;
  }
  PendingWords = 0;
  return written;
}

bool MPC_Writer::FlushBits() {
  if (FreeBits < 32) {
    *PendingRoom(1) = Word;
    ++PendingWords;
  }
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

bool MPC_Writer::Rewrites(const MPC_FrameUnit& frame, const MPC_BitSpan& bits, int& length) {
  length = frame.Length;
  // The frame after one copied as it is finds the output's decoder where the source's was.
  if (OutputState == *frame.Before) {
    OutputState = frame.After;
    return false;
  }
  const MPC_ScaleState from = OutputState;
  OutputState = frame.After;
  if (from.Serves(*frame.Before, TrackHeader.MaxBand)) return false;
  if (mpcframe::Rewrite(bits, TrackHeader.MaxBand, TrackHeader.MidSide, *frame.Before, from, Rewritten, length,
                        OutputState)) {
    return true;
  }
  // Copied as it is, its decoder state in the output is not the source's.
  length = frame.Length;
  OutputState.Forget();
  return false;
}

SplitStatus MPC_Writer::WriteFrame(const MPC_FrameUnit& frame, const MPC_BitSpan& bits) {
  CBinFileWriter* out = Output();
  if (!HasTrackHeader || !out || !out->IsOpen || frame.Length <= 0) return SplitStatus::OutputFailed;
  if (FramesWritten >= FrameLimit) return SplitStatus::TooLarge;
  ++FramesWritten;
  int length = 0;
  const bool rewritten = Rewrites(frame, bits, length);
  const uint32_t field = static_cast<uint32_t>(length);
  PutBits(20, &field);
  if (rewritten) PutBits(length, Rewritten.data());
  else PutSpan(bits);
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
  if (PendingWords >= PendingLimit && !WritePending()) return SplitStatus::OutputFailed;
  return SplitStatus::Ok;
}

void MPC_Writer::SetClosingFrame(const MPC_FrameUnit& next, const MPC_BitSpan& bits) {
  // A damaged frame would end the track with noise or a decoder's error: silence does better.
  if (!HasTrackHeader || next.Length <= 0 || next.Damaged || LastFrameSamples != FrameSamples) return;
  const MPC_ScaleState state = OutputState;
  int length = 0;
  if (Rewrites(next, bits, length)) {
    ClosingFrame.assign(Rewritten.begin(), Rewritten.begin() + (length + 31) / 32);
  } else {
    ClosingFrame.resize(static_cast<size_t>(length + 31) / 32);
    bits.ToChunks(ClosingFrame.data());
  }
  OutputState = state;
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
