/*
 * Opens a TTA file that may carry ID3 tags around its stream and hands out its properties and
 * decoded frames. Open reads the tags first, because a leading ID3v2 tag moves the stream's start,
 * then builds the Decoder there and runs a quick Scan for the properties. A full Scan also walks
 * the frames with a separate tester on the same input and keeps the verdict in CrcError.
 */
#include "audio/tta/TTA_Reader.h"

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Refusal.h"

TTA_Reader::TTA_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 10;
}

TTA_Reader::~TTA_Reader() { TTA_Reader::Close(); }

void TTA_Reader::Reset() {
  Decoder.reset();
  CrcError = Tested = HasID3v1 = HasID3v2 = InfoRead = false;
  ID3v1Tags.Clear();
  ID3v2Tags.Clear();
  ID3v1Range = ID3v2Range = TagRange{};
  ID3v2Unread.clear();
  ID3v2Further.clear();
  Format = SampleRate = Channels = BitsPerSample = DataLength = 0;
  Duration = Ratio = 0.0;
}

void TTA_Reader::Close() {
  // Reset drops the Decoder, which holds a bare pointer to the input, before the base class
  // closes.
  Reset();
  Audio_Reader::Close();
}

int64_t TTA_Reader::StreamStart() const { return HasID3v2 ? AfterID3v2Tags(ID3v2Range, ID3v2Further) : 0; }

bool TTA_Reader::SeekStreamStart() { return InputFile->Seek(StreamStart(), 0); }

bool TTA_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  HasID3v2 = ReadLeadingID3v2(in, "TTA1", ID3v2Tags, ID3v2Range, TagSearchTries, ID3v2Unread, ID3v2Further);
  HasID3v1 = in.Seek(0, 2) && ID3v1Tags.Read(&in, &ID3v1Range, TagDirection::Backward, TagSearchTries);
  const auto refuse = [this, &in] {
    const int64_t end = HasID3v1 ? ID3v1Range.Start : in.Size;
    // The header and its checksum at least.
    constexpr int64_t headerBytes = TTALib::TTAHeader::Size + 4;
    return Refuse(ReasonForRefusal(in, StreamStart(), end, HasID3v1 || HasID3v2, Audio_FileKind::Tta, headerBytes));
  };
  // Reading the tags has moved the file position, and the Decoder expects to be built at the
  // header.
  if (!SeekStreamStart()) return refuse();
  try {
    Decoder = std::make_unique<TTALib::TTADecoder>(&in);
  } catch (const TTALib::TTAException&) {
    return refuse();
  }
  Scan(true);
  IsOpen = true;
  return true;
}

// True means trouble, the reverse of Open: no Decoder, or damage found by this or an earlier full
// test.
bool TTA_Reader::Scan(bool quick) {
  if (!Decoder) return true;
  if (!InfoRead) {
    const TTALib::TTAHeader& h = Decoder->Header();
    Format = h.Format;
    SampleRate = h.SampleRate;
    Channels = h.Channels;
    BitsPerSample = h.BitsPerSample;
    DataLength = h.DataLength;
    Duration = SampleRate ? static_cast<double>(DataLength) * 1000.0 / SampleRate : 0.0;
    const double pcmBytes = static_cast<double>(DataLength) * Channels * (BitsPerSample >> 3);
    // The whole file counts, tags included: 2400 bytes for 1000 stereo 16-bit samples (4000 bytes)
    // give 0.6.
    Ratio = pcmBytes > 0 ? static_cast<double>(InputFile->Size) / pcmBytes : 0.0;
    InfoRead = true;
  }
  if (!quick && !Tested) {
    ResetProgress();
    const int64_t saved = InputFile->Tell();
    // Damage is assumed until the walk ends without an exception, so a failed seek counts as an
    // error too.
    CrcError = true;
    try {
      TTALib::TTATester tester(InputFile.get());
      if (SeekStreamStart()) {
        tester.ReadHeader();
        while (tester.NextFrame()) StepProgress(false);
        CrcError = false;
      }
    } catch (const TTALib::TTAException&) {
      CrcError = true;
    }
    InputFile->Seek(saved, 0);
    StepProgress(true);
    // Later full scans reuse the result until Reset clears it.
    Tested = true;
  }
  return !InfoRead || CrcError;
}

Audio_StreamParameters TTA_Reader::GetStreamParameters() const {
  if (!Decoder) return {};
  return Audio_StreamParameters{Format, SampleRate, Channels, BitsPerSample, {}};
}

uint32_t TTA_Reader::DecodeFrame(const int32_t*& samples) {
  // Without a Decoder the caller gets a null pointer and a count of 0.
  samples = nullptr;
  return Decoder ? Decoder->DecodeFrame(samples) : 0;
}
