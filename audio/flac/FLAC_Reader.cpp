/*
 * Takes a file from its leading tag through the metadata to the first frame, and later measures it
 * by a scan. Open runs the steps in a fixed order, because each starts where the one before left
 * the input, and any failure ends in Refuse. Scan then fills the duration, the counts and the
 * error list, either from STREAMINFO or by walking the frames, and PrintInfo hands the whole
 * reader to the report. The frame functions share one input position, so a scan moves the place
 * from which FindFrame goes on.
 */
#include "audio/flac/FLAC_Reader.h"

#include <cstring>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Refusal.h"
#include "audio/flac/FLAC_Report.h"

namespace {

constexpr uint32_t FormatCode = 0x664C6143;  // "fLaC"

}  // namespace

FLAC_Reader::FLAC_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = ProgressEveryFrames;
  // The callback captures this reader, which owns Frames, so the captured pointer lives as long as
  // the callback does.
  Frames.StopRequested = [this] { return ReadStopRequested(); };
  Reset();
}

FLAC_Reader::~FLAC_Reader() = default;

// Forgets what was learned about a file, scan results included, but leaves the input itself alone;
// Close calls this before the base class closes.
void FLAC_Reader::Reset() {
  Frames.ResetStream();
  ReportedVariable = false;
  Duration = 0.0;
  FrameCount = 0;
  SampleCount = 0;
  Errors.clear();
  ErrorTotal = 0;
  Scanned = FullyScanned = false;
  Metadata.Clear();
  ID3v2Tags.Clear();
  VorbisTags.Clear();
  HasID3v2 = HasVorbisComment = false;
  ID3v2Range = TagRange{};
  ID3v2Unread.clear();
  ID3v2Further.clear();
  VorbisRange = TagRange{};
  FirstFrame = FLAC_FrameHeader{};
  MetadataEnd = 0;
  StreamInfo = FLAC_StreamInfo{};
}

ANY_Tags FLAC_Reader::GetTags() {
  if (HasVorbisComment && !VorbisTags.IsEmpty()) return VorbisTags.ToAny();
  if (HasID3v2 && !ID3v2Tags.IsEmpty()) return ID3v2Tags.ToAny();
  return Audio_Reader::GetTags();
}

bool FLAC_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  if (!SkipLeadingTag() || !Metadata.Read(in)) return Refuse(RefusalReason());
  // Taken before ReadComments, which seeks back into the comment blocks; the search for the first
  // frame returns to this place.
  MetadataEnd = in.Tell();
  ReadComments();
  if (HasStreamInfo()) {
    StreamInfo = Metadata.StreamInfos.front();
    // Set before the search, since header parsing is given these stream values.
    Frames.StreamValues = {static_cast<int32_t>(StreamInfo.MaxBlockSize()),
                           static_cast<int32_t>(StreamInfo.SampleRate()),
                           static_cast<int32_t>(StreamInfo.BitsPerSample())};
  }
  // Whole metadata and no frame after it: the file holds no audio.
  const bool afterMetadata = in.Seek(MetadataEnd, 0);
  if (!afterMetadata || !Frames.FindFrame(in, FirstFrame, true))
    return Refuse(afterMetadata ? u"The file holds FLAC metadata but no audio frames." : RefusalReason());
  Frames.FirstBlockSize = FirstFrame.BlockSize;
  // A first frame with the blocking bit set says so for the whole stream.
  Frames.VariableBlockSize = (HasStreamInfo() && StreamInfo.MinBlockSize() != StreamInfo.MaxBlockSize()) ||
                             (FirstFrame.Header & FLAC_FrameHeader::BlockingBit) != 0;
  // Only StreamInfo is filled in, not the metadata list, so HasStreamInfo still tells whether the
  // file had a block of its own.
  if (!HasStreamInfo()) MakeStreamInfo();
  IsOpen = true;
  return true;
}

bool FLAC_Reader::SkipLeadingTag() {
  CBinFileReader& in = *InputFile;
  // Seeks and reads in one step; on success the input stands right after the marker, where the
  // metadata walk has to begin.
  const auto markerAt = [&in](int64_t position) {
    char marker[4];
    return in.Seek(position, 0) && in.Read(marker, 4) == 4 && std::memcmp(marker, "fLaC", 4) == 0;
  };
  HasID3v2 = ReadLeadingID3v2(in, "fLaC", ID3v2Tags, ID3v2Range, 1024, ID3v2Unread, ID3v2Further);
  return markerAt(HasID3v2 ? AfterID3v2Tags(ID3v2Range, ID3v2Further) : 0);
}

std::u16string FLAC_Reader::RefusalReason() {
  const int64_t start = HasID3v2 ? AfterID3v2Tags(ID3v2Range, ID3v2Further) : 0;
  // "fLaC" and a whole STREAMINFO block, then a frame header.
  constexpr int64_t leastBytes = 4 + 4 + FLAC_StreamInfo::BodySize + 6;
  return ReasonForRefusal(*InputFile, start, InputFile->Size, HasID3v2, Audio_FileKind::Flac, leastBytes);
}

void FLAC_Reader::ReadComments() {
  // Each comment block is read inside its own length; the last one read decides.
  for (const FLAC_BlockHeader& block : Metadata.Comments) {
    // Position is that of the block header, so the body starts 4 bytes later. A block that cannot
    // be reached leaves the earlier result standing.
    if (!InputFile->Seek(block.Position + 4, 0)) continue;
    HasVorbisComment = VorbisTags.ReadBlock(InputFile.get(), &VorbisRange, block.Length());
  }
}

void FLAC_Reader::MakeStreamInfo() {
  const uint32_t block = static_cast<uint32_t>(FirstFrame.BlockSize);
  StreamInfo.Header.Word = FLAC_BlockHeader::MakeWord(false, FLAC_BlockHeader::StreamInfoType, FLAC_StreamInfo::BodySize);
  StreamInfo.Header.Position = 0;
  StreamInfo.SetFields(block, block, 0, 0, static_cast<uint32_t>(FirstFrame.SampleRate),
                       static_cast<uint32_t>(FirstFrame.Channels), static_cast<uint32_t>(FirstFrame.BitsPerSample), 0);
}

void FLAC_Reader::Close() {
  Reset();
  Audio_Reader::Close();
}

Audio_StreamParameters FLAC_Reader::GetStreamParameters() const {
  if (!IsOpen) return {};
  Audio_StreamParameters p;
  p.Format = FormatCode;
  // Values that are zero or negative become 0, as a negative one would turn into a huge number
  // when cast to unsigned.
  p.SampleRate = FirstFrame.SampleRate > 0 ? static_cast<uint32_t>(FirstFrame.SampleRate) : 0;
  p.Channels = FirstFrame.Channels > 0 ? static_cast<uint32_t>(FirstFrame.Channels) : 0;
  p.BitsPerSample = FirstFrame.BitsPerSample > 0 ? static_cast<uint32_t>(FirstFrame.BitsPerSample) : 0;
  return p;
}

bool FLAC_Reader::RewindFrames() {
  Frames.DifferingBlocks = 0;
  return InputFile && InputFile->Seek(FirstFrame.Position, 0);
}

bool FLAC_Reader::FindFrame(FLAC_FrameHeader& h, bool resync) {
  return IsOpen && Frames.FindFrame(*InputFile, h, resync);
}

FLAC_FrameStatus FLAC_Reader::CheckFrame(const FLAC_FrameHeader& h) { return Frames.CheckFrame(h); }

bool FLAC_Reader::Scan(bool quick) {
  // A full scan answers later calls of both kinds; a quick one answers quick calls, and a full
  // request after it measures again.
  if (Scanned && (FullyScanned || quick)) return ErrorTotal > 0;
  Duration = 0.0;
  FrameCount = 0;
  SampleCount = 0;
  Errors.clear();
  ErrorTotal = 0;
  ResetProgress();
  // A STREAMINFO total of 0 means the length is unknown: the frames tell it.
  if (quick && HasStreamInfo() && StreamInfo.TotalSamples() > 0) {
    SampleCount = StreamInfo.TotalSamples();
    // The factor 1000 gives milliseconds: 441000 samples at 44100 Hz are 10000.
    if (FirstFrame.SampleRate > 0) Duration = static_cast<double>(SampleCount) * 1000.0 / FirstFrame.SampleRate;
  } else if (!WalkFrames()) {
    // Stopped: nothing of the walk is kept as the file's measure.
    Duration = 0.0;
    FrameCount = 0;
    SampleCount = 0;
    return ErrorTotal > 0;
  } else {
    // Also set when a quick request had to walk for lack of a total, so a full scan asked for
    // later does not repeat the walk.
    FullyScanned = true;
  }
  StepProgress(true);
  ReportedVariable = Frames.VariableBlockSize;
  Scanned = true;
  return ErrorTotal > 0;
}

bool FLAC_Reader::WalkFrames() {
  // With nothing to walk, this counts as a finished walk of zero frames; false is kept for a stop
  // request.
  if (!IsOpen || !RewindFrames()) return true;
  int64_t predicted = FirstFrame.Position;
  uint32_t frames = 0;
  FLAC_FrameHeader h;
  while (Frames.FindFrame(*InputFile, h, true)) {
    const FLAC_FrameStatus status = Frames.CheckFrame(h);
    ++frames;
    // A frame is recorded once even if it is both misplaced and damaged. One expected at byte 1000
    // and found at 1012 is listed with a distance of 12, and its status may still be Valid.
    if (h.Position != predicted || status != FLAC_FrameStatus::Valid) {
      ++ErrorTotal;
      if (Errors.size() < MaxListedErrors) {
        Errors.push_back({static_cast<int32_t>(frames), h.Position - predicted, status});
      }
    }
    // Must follow CheckFrame, which moves the input through the frame. It is updated after a bad
    // frame too, so one gap is not counted again for the frames behind it.
    predicted = InputFile->Tell();
    if (h.BlockSize > 0) {
      SampleCount += static_cast<uint64_t>(h.BlockSize);
      // A rate of 0 gives the frame no duration.
      if (h.SampleRate > 0) Duration += h.BlockSize * 1000.0 / h.SampleRate;
    }
    StepProgress(false);
    // A long file (a day of audio) is stopped within a moment; asking costs a call.
    if ((frames & 15) == 0 && ReadStopRequested()) {
      FrameCount = frames;
      return false;
    }
  }
  FrameCount = frames;
  return true;
}

bool FLAC_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  // The scan comes first because the report prints its stored results; the return value is the
  // same with or without an output.
  const bool damaged = Scan(!checkErrors);
  if (out) FLAC_Report::Print(*this, *out, checkErrors);
  return damaged;
}
