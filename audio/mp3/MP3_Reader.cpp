#include "audio/mp3/MP3_Reader.h"

#include <algorithm>
#include <cstring>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Refusal.h"
#include "audio/mp3/CVbriHeader.h"
#include "audio/mp3/MP3FrameHeader.h"
#include "baselib/ByteOrder.h"

namespace {

// The smallest frame there is (Layer I at 32 kbit/s and 48 kHz).
constexpr int64_t MinimumFrameBytes = 32;

// 0x100 MPEG 1, 0x200 MPEG 2, 0x205 MPEG 2.5, of a header's version field.
uint16_t VersionCodeOf(int version) {
  switch (version) {
    case MP3FrameInfo::VersionMpeg1:
      return 0x100;
    case MP3FrameInfo::VersionMpeg2:
      return 0x200;
    default:
      return 0x205;
  }
}

}  // namespace

MP3_Reader::MP3_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 2500;
  Reset();
}

MP3_Reader::~MP3_Reader() { MP3_Reader::Close(); }

void MP3_Reader::Reset() {
  ID3v1Range = ID3v2Range = LyricsRange = TagRange{};
  HasID3v1 = HasID3v2 = HasLyrics = false;
  ID3v2Unread.clear();
  ID3v2Further.clear();
  AudioStart = AudioEnd = -1;
  VbrKind = VbrNone;
  HeaderFrameCount = -1;
  EncoderTag.reset();
  MissingFrames = 0;
  VbrFramePosition = FirstFramePosition = -1;
  VbrFrame = FirstFrame = MP3FrameInfo{};
  Scanned = IsVbr = false;
  Duration = AverageBitRate = 0.0;
  SampleRate = 0;
  VersionCode = LayerNumber = 0;
  FrameCount = 0;
  SampleCount = 0;
  Gaps = std::vector<MP3GapRecord>();
  Walk.Attach(nullptr, 0);
  WalkPosition = -1;
}

void MP3_Reader::Close() {
  Reset();
  Audio_Reader::Close();
}

ANY_Tags MP3_Reader::GetTags() {
  if (HasID3v2 && !ID3v2.IsEmpty()) return ID3v2.ToAny();
  if (HasID3v1 && !ID3v1.IsEmpty()) return ID3v1.ToAny();
  return ANY_Tags();
}

void MP3_Reader::ReadTags() {
  CBinFileReader& in = *InputFile;
  // The ID3v1 record and a Lyrics3 block before it end the audio; an ID3v2 tag begins it.
  if (in.Seek(AudioEnd, 0) && ID3v1.Read(&in, &ID3v1Range, TagDirection::Backward, TagSearchTries)) {
    HasID3v1 = true;
    AudioEnd = ID3v1Range.Start;
  }
  // A tag the class cannot read is stepped over: its texts are lost, the audio is not.
  if (in.Seek(AudioStart, 0) && ReadID3v2Forward(in, ID3v2, ID3v2Range, TagSearchTries, ID3v2Unread)) {
    HasID3v2 = true;
    ID3v2Further = FurtherID3v2(in, ID3v2Range);
    AudioStart = AfterID3v2Tags(ID3v2Range, ID3v2Further);
  }
  if (in.Seek(AudioEnd, 0) && Lyrics.Read(&in, &LyricsRange, TagDirection::Backward, TagSearchTries)) {
    HasLyrics = true;
    AudioEnd = LyricsRange.Start;
  }
}

bool MP3_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  AudioStart = 0;
  AudioEnd = InputFile->Size;
  ReadTags();
  Walk.Attach(InputFile.get(), AudioEnd);

  MP3FrameInfo candidate;
  int64_t position = -1;
  if (!FindFirstFrame(candidate, position) || !DetectVbrHeader(candidate, position) || !SeekAudio()) {
    const bool tagged = HasID3v1 || HasID3v2 || HasLyrics;
    return Refuse(ReasonForRefusal(*InputFile, AudioStart, AudioEnd, tagged, Audio_FileKind::Mpeg, MinimumFrameBytes));
  }
  IsOpen = true;
  return true;
}

bool MP3_Reader::PeekHeader(int64_t position, uint32_t& h) {
  uint8_t bytes[4];
  if (position < AudioStart || position > AudioEnd - 4 || !InputFile->Seek(position, 0)) return false;
  if (InputFile->Read(bytes, 4) != 4) return false;
  h = FrameHeaderValue(bytes);
  return true;
}

bool MP3_Reader::IsFrameAt(uint32_t header, int64_t position, bool sameKind, MP3FrameInfo& info) const {
  if ((header & 0xFFE00000u) != 0xFFE00000u) return false;
  MP3FrameInfo& decoded = Decoded[(header >> 9) & 1];
  if (decoded.Header != header) DecodeFrameHeader(header, decoded);
  if (!decoded.Valid || decoded.FrameSize > AudioEnd - position || (sameKind && !decoded.SameKind(FirstFrame)))
    return false;
  info = decoded;
  return true;
}

bool MP3_Reader::FindFrame(MP3FrameInfo& out, bool sameKind) {
  CBinFileReader* in = InputFile.get();
  if (!in || !in->IsOpen) return false;
  int64_t at = 0;
  return FindFrameFrom(in->Tell(), sameKind, out, at) && in->Seek(at + 4, 0);
}

bool MP3_Reader::FindFrameFrom(int64_t from, bool sameKind, MP3FrameInfo& out, int64_t& at) {
  if (from < 0 || from > AudioEnd - 4) return false;
  // Frames mostly follow each other: look right here first.
  const uint8_t* here = Walk.At(from, 4);
  if (!here) return false;
  if (IsFrameAt(FrameHeaderValue(here), from, sameKind, out)) {
    at = from;
    return true;
  }
  return SearchFrame(from + 1, sameKind, out, at);
}

bool MP3_Reader::SearchFrame(int64_t from, bool sameKind, MP3FrameInfo& out, int64_t& at) {
  // Lost sync: search the bytes for the first byte of a header, so that long runs of other
  // bytes (zeros, a picture) cost no more than reading them. A stop is asked for now and then.
  constexpr int StopStep = 65536;
  for (int64_t p = from;;) {
    if (p > AudioEnd - 4 || ReadStopRequested()) return false;
    int held = 0;
    const uint8_t* begin = Walk.From(p, 4, held);
    if (!begin) return false;
    held = std::min(held, StopStep);
    const uint8_t* end = begin + held - 3;
    for (const uint8_t* b = begin; b < end; ++b) {
      b = static_cast<const uint8_t*>(std::memchr(b, 0xFF, static_cast<size_t>(end - b)));
      if (!b) break;
      const int64_t position = p + (b - begin);
      if (IsFrameAt(FrameHeaderValue(b), position, sameKind, out)) {
        at = position;
        return true;
      }
    }
    p += held - 3;
  }
}

bool MP3_Reader::FindFirstFrame(MP3FrameInfo& candidate, int64_t& position) {
  for (int64_t from = AudioStart; from <= AudioEnd - 4; from = position + 1) {
    if (!InputFile->Seek(from, 0) || !FindFrame(candidate, false)) return false;
    position = InputFile->Tell() - 4;
    // A header is taken for a frame only when a frame of its kind follows right after it.
    uint32_t h = 0;
    MP3FrameInfo following;
    if (PeekHeader(position + candidate.FrameSize, h) && DecodeFrameHeader(h, following) &&
        following.SameKind(candidate)) {
      return true;
    }
  }
  return false;
}

bool MP3_Reader::DetectVbrHeader(const MP3FrameInfo& candidate, int64_t position) {
  FrameBuffer.fill(0);
  if (candidate.FrameSize > FrameBufferSize || !InputFile->Seek(position, 0) ||
      InputFile->Read(FrameBuffer.data(), candidate.FrameSize) != candidate.FrameSize) {
    return false;
  }
  const uint8_t* tag = FrameBuffer.data() + XingTagOffset(candidate);
  const size_t frameSize = static_cast<size_t>(candidate.FrameSize);
  if (std::memcmp(tag, "Xing", 4) == 0) {
    VbrKind = VbrXing;
  } else if (std::memcmp(tag, "Info", 4) == 0) {
    VbrKind = VbrInfo;
  } else if (CVbriHeader::Find(FrameBuffer.data(), frameSize)) {
    VbrKind = VbrVbri;
    HeaderFrameCount = CVbriHeader::FrameCount(FrameBuffer.data(), frameSize);
  }
  // The Xing and Info headers give the frame count when their first flag says so.
  const size_t tagAt = static_cast<size_t>(tag - FrameBuffer.data());
  if ((VbrKind == VbrXing || VbrKind == VbrInfo) && tagAt + 12 <= frameSize && (ReadBE32(tag + 4) & 1) != 0)
    HeaderFrameCount = ReadBE32(tag + 8);
  if ((VbrKind == VbrXing || VbrKind == VbrInfo) && candidate.Layer() == MP3FrameInfo::LayerIII)
    EncoderTag = FindEncoderTag(FrameBuffer.data(), frameSize, tagAt);
  if (VbrKind == VbrNone) {
    FirstFrame = candidate;
    FirstFramePosition = position;
    return true;
  }
  // The header frame carries no audio: the audio begins with the next frame.
  VbrFrame = candidate;
  VbrFramePosition = position;
  MP3FrameInfo first;
  if (!FindFrame(first, false)) return false;
  FirstFrame = first;
  FirstFramePosition = InputFile->Tell() - 4;
  return true;
}

bool MP3_Reader::SeekAudio() {
  if (!InputFile || FirstFramePosition < 0 || !InputFile->Seek(FirstFramePosition, 0)) return false;
  WalkPosition = FirstFramePosition;
  return true;
}

int64_t MP3_Reader::ProgressPosition() const {
  return WalkPosition >= 0 ? WalkPosition : Audio_Reader::ProgressPosition();
}

bool MP3_Reader::Scan(bool) {
  if (Scanned || !IsOpen) return !IsOpen || ErrorCount() > 0;
  ResetProgress();
  SeekAudio();
  int64_t bitRateSum = 0;
  const bool stopped = !CountFrames(bitRateSum);
  StepProgress(true);
  Scanned = true;
  SampleRate = FirstFrame.SampleRate;
  Duration = SampleRate > 0 ? static_cast<double>(SampleCount) * 1000.0 / SampleRate : 0.0;
  AverageBitRate = FrameCount > 0 ? static_cast<double>(bitRateSum) / FrameCount : 0.0;
  VersionCode = VersionCodeOf(FirstFrame.Version());
  LayerNumber = static_cast<uint16_t>(FirstFrame.LayerNumber());
  // A file shorter than its VBR header says lost its end. Some encoders count the header
  // frame itself, so one frame less is no damage.
  if (!stopped && HeaderFrameCount > FrameCount + 1) MissingFrames = HeaderFrameCount - FrameCount;
  return ErrorCount() > 0;
}

bool MP3_Reader::CountFrames(int64_t& bitRateSum) {
  int64_t expected = FirstFramePosition;
  MP3FrameInfo frame;
  const auto count = [&](const MP3FrameInfo& f) {
    if (f.BitRate != FirstFrame.BitRate) IsVbr = true;
    bitRateSum += f.BitRate;
    SampleCount += f.SamplesPerFrame;
    ++FrameCount;
  };
  for (;;) {
    int64_t at = 0;
    if (!FindFrameFrom(expected, true, frame, at)) {
      // A last frame cut short by the end of the file or by a trailing tag is counted as
      // other readers count it, though a split never copies it.
      uint32_t h = 0;
      if (PeekHeader(expected, h) && DecodeFrameHeader(h, frame) && frame.SameKind(FirstFrame)) count(frame);
      return true;
    }
    if (at != expected) {
      Gaps.push_back(MP3GapRecord{FrameCount, expected, at - expected,
                                  static_cast<double>(SampleCount) * 1000.0 / FirstFrame.SampleRate});
    }
    count(frame);
    // The frame lies inside the audio, so the next one is never past the file's end.
    const int64_t next = at + frame.FrameSize;
    if (next >= AudioEnd) return true;
    // A long run of frames can be stopped too (asked now and then: it costs a call).
    if ((FrameCount & 1023) == 0 && ReadStopRequested()) return false;
    WalkPosition = next;
    StepProgress(false);
    expected = next;
  }
}

Audio_StreamParameters MP3_Reader::GetStreamParameters() const {
  Audio_StreamParameters parameters;
  if (!IsOpen) return parameters;
  parameters.Format = static_cast<uint32_t>(FirstFrame.Version() << 2 | FirstFrame.Layer());
  parameters.SampleRate = static_cast<uint32_t>(FirstFrame.SampleRate);
  parameters.Channels = static_cast<uint32_t>(FirstFrame.Channels());
  // Joint stereo, dual channel and stereo differ: a track goes on only in the same mode.
  parameters.Details = {static_cast<uint8_t>(FirstFrame.ChannelMode())};
  return parameters;
}
